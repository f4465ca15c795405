/*
 * Holds what differs between the four members as data, so that one programming window can serve
 * them all. One table describes each member; the other ties a device parameter, or some digits of
 * it, to a control and to the members that have it. The window filters the map by member, reads
 * each row's value with Kx800MapRead() and puts it into the row's control.
 */
#include "Kx800Members.h"

#include "ParameterHolder.h"
#include "ParameterItem.h"

const std::vector<TKx800MemberDescription> &Kx800Members()
{
    static const std::vector<TKx800MemberDescription> members = [] {
        const QStringList level = {QStringLiteral("Level measurement")};
        const QStringList volume = {QStringLiteral("m3\\tons"), QStringLiteral("litre\\tons")};
        const QStringList flow = {QStringLiteral("m3/time"), QStringLiteral("litre/time")};
        // The three flags are positional: KMKROutputs, DataLogger, SimulationGroup. The first two
        // must agree with the masks MR and VR of the parameter map, because those rows need
        // controls that exist only where the flag is set.
        return std::vector<TKx800MemberDescription>{
            {QStringLiteral("KL800"), kmKL800, QStringLiteral("Ostrand - KL800 Sorrel VANE"),
             QStringLiteral("KL800 - Sorrel VANE"), false, false, false,
             {QStringLiteral("Liquid level measurement"), QStringLiteral("Free flowing solids level measurement")},
             {QStringLiteral("m3\\-"), QStringLiteral("litre\\tons")}, flow},
            {QStringLiteral("KM800"), kmKM800, QStringLiteral("Ostrand - KM800 Calder VANE"),
             QStringLiteral("KM800 - Calder VANE"), true, false, false, level, volume, flow},
            {QStringLiteral("KV800"), kmKV800, QStringLiteral("Ostrand - KV800 Sorrel VANE"),
             QStringLiteral("KV800 - Sorrel VANE"), false, true, true, level,
             {QStringLiteral("m3\\tons"), QStringLiteral("liter\\tons")},
             {QStringLiteral("m3/time"), QStringLiteral("liter/time")}},
            {QStringLiteral("KR800"), kmKR800, QStringLiteral("Ostrand - KR800 Calder VANE"),
             QStringLiteral("KR800 - Calder VANE"), true, true, false, level, volume, flow},
        };
    }();
    return members;
}

const TKx800MemberDescription *Kx800Member(const QString &aName)
{
    // The match is exact and case-sensitive. The pointer leads into the static list, which is not
    // changed after it is built, so it stays valid.
    for (const TKx800MemberDescription &m : Kx800Members())
        if (m.Name == aName)
            return &m;
    return nullptr;
}

const std::vector<TKx800MapRow> &Kx800ParameterMap()
{
    using C = TKx800Control;
    // Each mask joins two member bits: LV is 0x01 | 0x04 = 0x05, and 0x05 & kmKM800 (0x02) is 0,
    // so such a row is left out for the KM800.
    constexpr uint8_t LV = kmKL800 | kmKV800;
    constexpr uint8_t MR = kmKM800 | kmKR800;
    constexpr uint8_t LM = kmKL800 | kmKM800;
    constexpr uint8_t VR = kmKV800 | kmKR800;
    // The window applies values in this order, so the calculation system (P0, digit 3) stands
    // before the engineering units (digit 2) that depend on it. A parameter may feed several
    // controls: P40 = 12 gives tank shape 2, shape variant 1 and flow method 12, and P41 and P42
    // go to both the tank and the flow page.
    static const std::vector<TKx800MapRow> map = {
        {0, 1, kmAll, C::OperatingMode},
        {0, 3, kmAll, C::CalculationSystem},
        {0, 2, kmAll, C::EngineeringUnits},
        {1, 1, kmAll, C::MeasurementMode},
        {1, 2, LV, C::BargraphMode},
        {2, 1, kmAll, C::TemperatureMode},
        {2, 2, kmAll, C::MeasuringUnit},
        {2, 3, kmAll, C::TimeMode},
        {3, 1, LV, C::Rounding},
        {4, 0, kmAll, C::P4Value},
        {5, 0, kmAll, C::P5Value},
        {6, 0, kmAll, C::P6Value},
        {8, 0, MR, C::FixedOutputCurrent},
        {10, 0, kmAll, C::Value4mA},
        {11, 0, kmAll, C::Value20mA},
        {12, 1, kmAll, C::CurrentErrorIndication},
        {13, 1, kmAll, C::RelayFunction},
        {14, 0, kmAll, C::RelayOperateValue},
        {15, 0, kmAll, C::RelayReleaseValue},
        {16, 1, kmAll, C::RelayPulseRate},
        {20, 1, kmAll, C::DampingTime},
        {22, 1, kmAll, C::DomeTopCompensation},
        {23, 1, LM, C::SlopeAngle},
        {24, 1, kmAll, C::TargetTrackingSpeed},
        {25, 1, kmAll, C::EchoException},
        {26, 0, kmAll, C::LevelRiseRate},
        {27, 0, kmAll, C::LevelDescentRate},
        {28, 1, kmAll, C::EchoLossHandling},
        {29, 0, kmAll, C::Object1Distance},
        {30, 0, kmKL800, C::Object2Distance},
        {31, 0, kmAll, C::SoundVelocity},
        {32, 0, kmAll, C::SpecificGravity},
        {33, 0, kmKL800, C::ManualEchoSelection},
        {34, 1, VR, C::LoggingMode},
        {34, 2, VR, C::ErrorLogging},
        {34, 3, VR, C::StatusLogging},
        {35, 0, VR, C::LoggerP35},
        {36, 0, VR, C::LoggerP36},
        {40, 1, kmAll, C::TankShape},
        {40, 2, kmAll, C::TankShapeVariant},
        {41, 0, kmAll, C::TankP41},
        {42, 0, kmAll, C::TankP42},
        {43, 0, kmAll, C::TankP43},
        {44, 0, kmAll, C::TankP44},
        {45, 0, kmAll, C::TankP45},
        {40, 11, kmAll, C::FlowMethod},
        {41, 0, kmAll, C::FlowP41},
        {42, 0, kmAll, C::FlowP42},
        {46, 0, kmAll, C::FlowP46},
        {47, 1, kmAll, C::Linearisation},
    };
    return map;
}

std::vector<TKx800MapRow> Kx800ParameterMapOf(TKx800MemberBit aMember)
{
    std::vector<TKx800MapRow> rows;
    for (const TKx800MapRow &row : Kx800ParameterMap())
        if (row.Members & aMember)
            rows.push_back(row);
    return rows;
}

bool Kx800MapRead(const TParameterItems &aItems, const TKx800MapRow &aRow, double &aValue)
{
    const TParameterItem *item = aItems.GetItemByPID(aRow.Param);
    if (!item)
        return false;
    if (aRow.Digit == 0) {
        aValue = item->Value();
        return true;
    }
    // The -1 start value and the test for a negative digit keep a failed reading from passing as
    // 0. aValue is written only on success; a value of 321 read with selector 2 gives 2.
    int32_t digit = -1;
    if (!item->GetValueATDigit(aRow.Digit, digit) || digit < 0)
        return false;
    aValue = digit;
    return true;
}
