#include "K700ProfileFields.h"

#include "BaseFrames.h"
#include "EchoPrgRules.h"
#include "K700Frames.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "TankFlowFrames.h"
#include "VMTOnOffFrame.h"


#include <cmath>

namespace {

const QString Fix = QString(EmptyFixText);

int32_t Index(double aValue) { return int32_t(aValue); }

// The flow page of the member: the KR700's own, else the base one.
template <class TSet> void Flow(const TK700ProfileFrames &f, TSet aSet)
{
    if (f.FlowKx700)
        aSet(f.FlowKx700);
    else if (f.Flow)
        aSet(f.Flow);
}

using F = const TK700ProfileFrames &;

void FlowMethod(F f, double v)
{
    Flow(f, [v](auto *flow) { flow->SetAramlasMeresModszerei_ItemIndex(Index(v)); });
}

std::vector<TK700ProfileRow> Rows(uint16_t aFlowMethodDigit)
{
    return {
        {0, 1, [](F f, double v) { f.Application->SetOperatingMode_ItemIndex(Index(v)); }},
        {0, 3, [](F f, double v) { f.Application->SetCalculationSystem_ItemIndex(Index(v)); }},
        {0, 2,
         [](F f, double v) {
             f.Application->SetEngineeringUnits_ItemIndex(Index(v));
             if (f.MarkedLabels)
                 f.MarkedLabels(f.Application->Mertekegyseg());
             const int32_t system = f.Application->CalculationSystem_ItemIndex();
             f.Optimalize->SetCalcSystemType(system);
             f.MeasureConfig->SetMertekEgysegRendszerType(system);
         }},
        {1, 1,
         [](F f, double v) {
             f.MeasureConfig->SetMeasurementModeIndex(Index(v));
             if (f.EnableTabsByMeasurementMode)
                 f.EnableTabsByMeasurementMode(f.MeasureConfig->MeasurementModeIndex());
         }},
        {2, 1, [](F f, double v) { f.MeasureConfig->SetTemperatureMode_ItemIndex(Index(v)); }},
        {2, 2, [](F f, double v) { f.MeasureConfig->SetMeasureUnitIndex(Index(v)); }},
        {2, 3, [](F f, double v) { f.MeasureConfig->SetTimeMode_ItemIndex(Index(v)); }},
        {2, 4, [](F f, double v) { f.MeasureConfig->SetTOTUnit(Index(v)); }},
        {3, 1, [](F f, double v) { f.Optimalize->SetTempCompMode(Index(v)); }},
        {4, 0, [](F f, double v) { f.MeasureConfig->SetP4_Value(float(v)); }},
        {5, 0, [](F f, double v) { f.MeasureConfig->SetP5_Value(float(v)); }},
        {6, 0, [](F f, double v) { f.MeasureConfig->SetP6_Value(float(v)); }},
        {7, 0, [](F f, double v) { f.Optimalize->SetTempCompManualValue(float(v)); }},
        {8, 0, [](F f, double v) { f.Outputs->SetFixOutputCurrent(float(v)); }},
        {10, 0, [](F f, double v) { f.Outputs->SetOutputValueFor4mA(float(v)); }},
        {11, 0, [](F f, double v) { f.Outputs->SetOutputValueFor20mA(float(v)); }},
        {12, 1, [](F f, double v) { f.Outputs->SetErrorIndication_ItemIndex(Index(v)); }},
        {12, 2, [](F f, double v) { f.Outputs->SetCurrentGeneratorMode_ItemIndex(Index(v)); }},
        {13, 1, [](F f, double v) { f.Outputs->SetRelayMukodesiMod_ItemIndex(Index(v)); }},
        {13, 2, [](F f, double v) { f.Outputs->SetRelayFunction_ItemIndex(Index(v)); }},
        {13, 3, [](F f, double v) { f.Outputs->SetRelayInvertalas_ItemIndex(Index(v)); }},
        {14, 0, [](F f, double v) { f.Outputs->SetRelayMeghuzasiErtek(float(v)); }},
        {15, 0, [](F f, double v) { f.Outputs->SetRelayElengedesiErtek(float(v)); }},
        {16, 0, [](F f, double v) { f.Outputs->SetRelayKesleltetesiErtek(int32_t(std::trunc(v))); }},
        {17, 1, [](F f, double v) { f.Outputs->SetFlowPulsePerM3(Index(v)); }},
        {20, 1111, [](F f, double v) { f.Optimalize->SetDampingTime(Index(v)); }},
        {22, 1, [](F f, double v) { f.Optimalize->SetDomeTopTankCompensation_ItemIndex(Index(v)); }},
        {23, 1, [](F f, double v) { f.Optimalize->SetRezsuSzog_ItemIndex(Index(v)); }},
        {24, 1, [](F f, double v) { f.Optimalize->SetTartgetTrackingSpeed_ItemIndex(Index(v)); }},
        {25, 1, [](F f, double v) { f.Optimalize->SetEchoException_ItemIndex(Index(v)); }},
        {26, 0, [](F f, double v) { f.Optimalize->SetLevelElevationRate(float(v)); }},
        {27, 0, [](F f, double v) { f.Optimalize->SetLevelDescentRate(float(v)); }},
        {28, 1, [](F f, double v) { f.Optimalize->SetEchoLossHandling_ItemIndex(Index(v)); }},
        {29, 0, [](F f, double v) { f.Optimalize->SetDistanceObject1(float(v)); }},
        {31, 0, [](F f, double v) { f.Optimalize->SetSoundVelocityAt20C(float(v)); }},
        {32, 0, [](F f, double v) { f.Optimalize->SetSpecificGravity(float(v)); }},
        {40, 1, [](F f, double v) { f.TankSilo->SetTartalyAlak_ItemIndex(Index(v)); }},
        {40, 2, [](F f, double v) { f.TankSilo->SetTartalyAlak_b_ItemIndex(Index(v)); }},
        {41, 0, [](F f, double v) { f.TankSilo->SetTartalySiloMeret_P41(float(v)); }},
        {42, 0, [](F f, double v) { f.TankSilo->SetTartalySiloMeret_P42(float(v)); }},
        {43, 0, [](F f, double v) { f.TankSilo->SetTartalySiloMeret_P43(float(v)); }},
        {44, 0, [](F f, double v) { f.TankSilo->SetTartalySiloMeret_P44(float(v)); }},
        {45, 0, [](F f, double v) { f.TankSilo->SetTartalySiloMeret_P45(float(v)); }},
        {40, aFlowMethodDigit, FlowMethod},
        {41, 0, [](F f, double v) { Flow(f, [v](auto *flow) { flow->SetP41_Value(float(v)); }); }},
        {42, 0, [](F f, double v) { Flow(f, [v](auto *flow) { flow->SetP42_Value(float(v)); }); }},
        {46, 0, [](F f, double v) { Flow(f, [v](auto *flow) { flow->SetP46_Value(float(v)); }); }},
        {47, 1, [](F f, double v) { f.VMT->SetLinearizalas_ItemIndex(Index(v)); }},
    };
}

} // namespace

TMultiStrings K700MeasureModeAndUnitsTable()
{
    return {{QStringLiteral("Distance"), QStringLiteral("Level"), QStringLiteral("Volume"), QStringLiteral("Mass"),
             QStringLiteral("Flow")},
            // metric
            {Fix},
            {Fix},
            {QStringLiteral("m3"), QStringLiteral("liter")},
            {QStringLiteral("tons"), QStringLiteral("US tons")},
            {QStringLiteral("m3/time"), QStringLiteral("liter/time")},
            // US imperial
            {Fix},
            {Fix},
            {QStringLiteral("ft3"), QStringLiteral("gallon")},
            {QStringLiteral("US tons"), QStringLiteral("lb (pound)")},
            {QStringLiteral("ft3/time"), QStringLiteral("gallon/time")}};
}

TMultiStrings K700CalcSystemAndUnitsTable()
{
    return {{QStringLiteral("Metric (EU)"), QStringLiteral("Imperial (US)")},
            {QStringLiteral("m"), QStringLiteral("cm")},
            {QStringLiteral("ft"), QStringLiteral("inch")}};
}

QStringList K700OperatingModes() { return {QStringLiteral("Liquid level measurement")}; }

TMultiStrings K700WithoutFlowMode(const TMultiStrings &aTable)
{
    if (aTable.empty())
        return aTable;
    const auto modes = int(aTable.front().size());
    int flow = -1;
    for (int i = 0; i < modes && flow < 0; ++i)
        if (aTable.front()[i].compare(QStringLiteral("Flow"), Qt::CaseInsensitive) == 0)
            flow = i;
    if (flow < 0)
        return aTable;
    TMultiStrings copy;
    copy.push_back(aTable.front());
    copy.front().removeAt(flow);
    // The unit lists come in blocks of one list per mode: each block loses the flow's.
    for (int i = 1; i < int(aTable.size()); ++i)
        if ((i - 1) % modes != flow)
            copy.push_back(aTable[size_t(i)]);
    return copy;
}

const std::vector<TK700ProfileRow> &K700ProfileRows(bool aKV700)
{
    static const std::vector<TK700ProfileRow> kr = Rows(1111);
    static const std::vector<TK700ProfileRow> kv = Rows(11);
    return aKV700 ? kv : kr;
}

double K700ProfileValue(const TParameterItems &aItems, const TK700ProfileRow &aRow)
{
    const TParameterItem *item = aItems.GetItemByPID(aRow.Param);
    if (aRow.Digit == 0)
        return item ? double(item->Value()) : 0.0;
    int32_t digit = -1;
    if (!item || !item->GetValueATDigit(aRow.Digit, digit))
        return -1;
    return digit;
}

void K700ApplyProfileFields(const TParameterItems &aItems, const TK700ProfileFrames &aFrames, bool aKV700)
{
    for (const TK700ProfileRow &row : K700ProfileRows(aKV700))
        row.Apply(aFrames, K700ProfileValue(aItems, row));
}

namespace {

using echoprg::FourDigitText;

QString Before(const QString &aCurrent)
{
    const qsizetype bracket = aCurrent.indexOf(QStringLiteral(" ("));
    return bracket < 0 ? aCurrent : aCurrent.left(bracket);
}

} // namespace

QString K700SoftwareVersionWithP95(const QString &aCurrent, double aP95)
{
    const QString d = FourDigitText(std::nearbyint(aP95)); // halves to even
    if (d.size() < 4)
        return aCurrent;
    return Before(aCurrent) + QStringLiteral(" (%1.%2 : %3.%4)").arg(d[0]).arg(d[1]).arg(d[2]).arg(d[3]);
}

QString K700SoftwareVersionWithP96(const QString &aCurrent, double aP96)
{
    const QString d = FourDigitText(std::nearbyint(aP96));
    if (d.size() < 4)
        return aCurrent;
    return QStringLiteral("%1:%2.%3%4").arg(d[0]).arg(d[1]).arg(d[2]).arg(d[3]) + echoprg::VersionBracketPart(aCurrent);
}

QString KV700SoftwareVersionWithMainFw(const QString &aCurrent, int aSpec, int aMajor, int aMinor)
{
    return echoprg::SoftwareVersionWithMainFw(aCurrent, aSpec, aMajor, aMinor);
}

QString K700HardwareVersionText(double aP98) { return echoprg::HardwareVersionText(aP98); }

bool K700RelayPresent(double aP98)
{
    const QString d = FourDigitText(std::trunc(aP98));
    if (d.size() < 4 || !d.back().isDigit() || !d[d.size() - 2].isDigit())
        return false;
    const QChar second = d[d.size() - 2];
    return second == QLatin1Char('1') || second == QLatin1Char('5');
}
