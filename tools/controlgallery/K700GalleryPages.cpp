/*
 * Supplies the sample echo shared with other gallery pages, and registers factories for parameter
 * frames, echo, measurement, trend and status windows of the 700 series. Frames get their values
 * through setters. The measurement and trend windows need an engine, which GalleryEngine fills
 * before the window is built on it. Every factory returns a new widget, and helper objects such as
 * storages and engines are tied to that widget so that they go when it goes.
 */
#include "GalleryPages.h"
#include "GalleryEchoData.h"
#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapItems.h"
#include "HARTOstKR700.h"
#include "HARTOstKV700.h"
#include "K700DeviceData.h"
#include "K700EchoWindows.h"
#include "K700Frames.h"
#include "K700Windows.h"
#include "Persistent.h"
#include "PollingParameterHolder.h"

#include <cmath>

// A KR700-like echo: 600 samples of 5 mm, two echoes, the threshold code 2413.
void FillGalleryEcho(TEchoInfoStorageHolder &aStorage)
{
    // Expects a freshly made storage: index 1 below means the echo at 2.105 m only if the list was
    // empty before.
    TEchoListItems *list = aStorage.EchoList();
    list->SetDistAndAmplUnit(QStringLiteral("m"), 45, QStringLiteral("dB"), 244);
    list->AddNewItem(1.2, 22.5, QString());
    list->AddNewItem(2.105, 38.75, QString());
    list->GetItem(1)->SetSelectedPeak(true);
    TEchoMapItems *map = aStorage.EchoMap(0);
    map->SetDistAndAmplUnit(QStringLiteral("m"), 45, QStringLiteral("dB"), 244);
    map->SetOneSampleDistanceValue(0.005);
    map->SetOneSampleDistanceValueUnitCode(45);
    map->SetOneSampleDistValid(true);
    for (int k = 0; k < 600; ++k) {
        const double x = 0.005 * k;
        // A rippling floor of 220 to 300 plus a burst that fades from 1800 as k grows. The sum
        // stays above zero, so the logarithm below is defined, and far below 65535, so the cast to
        // uint16_t cannot overflow.
        double ad = 260 + 40 * std::sin(k * 0.3) + 1800 * std::exp(-k / 25.0);
        // Two bells sit on the floor at the distances of the listed echoes. At k = 240, x is 1.2 m
        // and ad is about 1170, stored with about 61.4 dB; at k = 421, x is 2.105 m and ad is
        // about 1783.
        ad += 900 * std::exp(-std::pow((x - 1.2) / 0.03, 2)) + 1500 * std::exp(-std::pow((x - 2.105) / 0.03, 2));
        map->AddNewItem(uint16_t(ad), x, 20 * std::log10(ad));
    }
    TEchoMapInfoParamItems *p = aStorage.EchoInfoParameters();
    const double values[13] = {2.8, 0.25, 0.1, 0, 2.8, 2413, 2, 2.1, 40, 1, 30, 0.3, 343};
    // These 13 items are not created here, so the storage must already hold them. Indexes 0 to 4
    // and 7 get metres; 5, 6 and 8 to 12 get an empty unit.
    for (int i = 0; i < 13; ++i) {
        p->GetItem(i)->SetValue(values[i]);
        p->GetItem(i)->SetValueUnit(i == 5 || i == 6 || i >= 8 ? QString() : QStringLiteral("m"));
        p->GetItem(i)->SetValueValid(true);
    }
    p->AddNew(67, pdst_NotSegmented, true, nullptr, QStringLiteral("Threshold minimum"), 1, 0xC0FF)->SetValue(200);
    p->AddNew(68, pdst_NotSegmented, true, nullptr, QStringLiteral("Threshold maximum"), 1, 0xC0FF)->SetValue(4000);
    // The Kx700Pro pages look this item up by its number 82 and overwrite its value, so it has to
    // be added here.
    p->AddNew(82, pdst_NotSegmented, true, nullptr, QStringLiteral("Gain"), 1, 0xC0FF)->SetValue(2);
    // The same distance as the selected echo, so the measured value and the echo list agree.
    aStorage.SetMDistValue(2.105);
    aStorage.SetMDistValueValid(true);
    aStorage.SetMDistValueUnitStr(QStringLiteral("m"));
}

namespace {

// Mind the argument order: the relay mode comes first and the relay function second, though the
// setters run the other way round.
QWidget *GalleryKx700OutputsPage(int32_t aMode, int32_t aFunction)
{
    auto *frame = CreateDeviceFrame<TOutputsFrameKx700>();
    frame->SetCurrentGeneratorMode_ItemIndex(0);
    frame->SetErrorIndication_ItemIndex(1);
    frame->SetOutputValueFor4mA(0.3f);
    frame->SetOutputValueFor20mA(8.0f);
    frame->SetFixOutputCurrent(12.0f);
    frame->SetRelayFunction_ItemIndex(aFunction);
    frame->SetRelayMukodesiMod_ItemIndex(aMode);
    frame->SetRelayMeghuzasiErtek(5.0f);
    frame->SetRelayElengedesiErtek(4.0f);
    frame->SetFlowPulsePerM3(1);
    frame->resize(720, 520);
    return frame;
}

QWidget *GalleryKx700OptimisationPage()
{
    auto *frame = CreateDeviceFrame<TMeasureOptimalizeFrameKx700>();
    frame->SetDampingTime(60);
    frame->SetDomeTopTankCompensation_ItemIndex(0);
    frame->SetRezsuSzog_ItemIndex(1);
    frame->SetEchoException_ItemIndex(0);
    frame->SetEchoLossHandling_ItemIndex(0);
    frame->SetLevelElevationRate(1.5f);
    frame->SetLevelDescentRate(1.5f);
    frame->SetDistanceObject1(0.0f);
    frame->SetSoundVelocityAt20C(343.8f);
    frame->SetSpecificGravity(1.0f);
    frame->SetTempCompMode(1);
    frame->SetTempCompManualValue(20.0f);
    frame->resize(780, 560);
    return frame;
}

// The page with the window's table (the table lives with it).
class TGalleryKx700ConfigPage : public TMeasureConfigFrameKx700
{
public:
    // Kept out of the constructor, so it runs after CreateDeviceFrame has returned the finished
    // frame.
    void Fill()
    {
        const QStringList fix = {QString(EmptyFixText)};
        // The first row names five modes and the five rows after it hold their units in the same
        // order. Mode index 1 is therefore Level, whose row has a single entry, so unit index 0 is
        // the only one that fits.
        FTable = {{QStringLiteral("Distance"), QStringLiteral("Level"), QStringLiteral("Volume"),
                   QStringLiteral("Mass"), QStringLiteral("Flow")},
                  fix,
                  fix,
                  {QStringLiteral("m3"), QStringLiteral("l")},
                  {QStringLiteral("m3\\t"), QStringLiteral("l\\kg")},
                  {QStringLiteral("m3/time"), QStringLiteral("l/time")}};
        SetMeresModNum(5);
        // The frame is given the table's address, so the table has to be a member and not a local
        // of Fill().
        SetMeresiModAndMeasureUnitItemsTable(&FTable);
        SetMeasurementModeIndex(1);
        SetMeasureUnitIndex(0);
        SetTimeMode_ItemIndex(2);
        SetTemperatureMode_ItemIndex(0);
        SetP4_Value(8.0f);
        SetP5_Value(0.3f);
        SetP6_Value(0.0f);
    }

private:
    TMultiStrings FTable;
};

QWidget *GalleryKx700ConfigPage()
{
    auto *frame = CreateDeviceFrame<TGalleryKx700ConfigPage>();
    frame->Fill();
    frame->resize(780, 560);
    return frame;
}

QWidget *GalleryKx700FlowPage()
{
    auto *frame = new TAramlasMeresFrameKx700;
    frame->SetDevFwVerzio(134.0f);
    frame->SetAramlasMeresModszerei_ItemIndex(16);
    frame->SetP41_Value(0.5f);
    frame->SetP42_Value(1.2f);
    frame->SetP46_Value(2.0f);
    frame->resize(720, 460);
    return frame;
}

QWidget *GalleryKR700EchoWindow(uint8_t aLevel)
{
    auto *w = new TKR700EchoListMapWForm;
    w->Init();
    auto *storage = new TEchoInfoStorageHolder(w);
    FillGalleryEcho(*storage);
    w->SetEnabledSelfFileSaveLoadMethods(true);
    w->SetEchoInfoStorageHolder(storage);
    w->SetUserSecurityLevel(aLevel);
    // Without the window flag the form can be placed inside a gallery page instead of opening as a
    // window of its own.
    w->setWindowFlag(Qt::Window, false);
    return w;
}

// Works for an engine type whose GetMeasBlock() offers these setters. The values are set directly,
// so no device has to answer.
template <class TEngine> TEngine *GalleryEngine(QObject *aOwner)
{
    auto *e = NewObject<TEngine>(aOwner);
    auto *block = e->GetMeasBlock();
    block->SetPVUnit(QStringLiteral("m"));
    block->SetPV(1.2345f);
    block->SetCurrent(12.5f);
    block->SetLEVUnitANDUnitCode(QStringLiteral("m"), 45);
    block->SetLEV(2.5f);
    block->SetTOTUnitANDUnitCode(QStringLiteral("m3"), 43);
    block->SetTOT1(1250.5);
    block->SetTOT2(17.25);
    block->SetES({0, 0x4001});
    return e;
}

QWidget *GalleryKR700MeasWindow()
{
    // The window's constructor needs the engine, so the window cannot own it yet. This plain
    // object stands in as owner until the window exists.
    auto *holder = new QObject;
    auto *e = GalleryEngine<THART_OstKR700>(holder);
    e->FErrStat.status = hartost::stSimulation;
    auto *w = new THARTOstKR700MeasWForm(e, 0, 1, 0, 0, 460, 360);
    w->AfterConstruction();
    // From here the engine goes with the window. Qt deletes children in the base widget's
    // destructor, so the window's own destructor still finds the engine alive.
    holder->setParent(w);
    w->UpdateMeasValueInWindow();
    return w;
}

QWidget *GalleryKR700TrendWindow()
{
    auto *holder = new QObject;
    auto *e = GalleryEngine<THART_OstKR700>(holder);
    // Ticked before the window is created, so that it starts with both parameters chosen. The
    // results are used unchecked: 72 and 77 must be in the polling table.
    for (int number : {72, 77})
        e->PollingParameterHolder()->PollingParameterTable()->FoundItem(number)->SetChecked(true);
    auto *w = NewObject<THARTOstKR700TrendWindow>(e, 0, 1);
    holder->setParent(w);
    w->resize(900, 520);
    return w;
}

// Serves both status forms, which share the constructor arguments and the status call. The form is
// made with a null first argument, and the two status words come straight from here.
template <class TForm> QWidget *GalleryStatusWindow()
{
    auto *w = new TForm(nullptr, 0, 1);
    w->AfterConstruction();
    w->ShowDeviceStatusAndErrors({0x8081, 0x4021});
    return w;
}

const bool k700PagesRegistered = AddGalleryPages({
    {QStringLiteral("k700_outputs_hysteresis"), [] { return GalleryKx700OutputsPage(1, 0); }},
    {QStringLiteral("k700_outputs_flow_pulse"), [] { return GalleryKx700OutputsPage(4, 0); }},
    {QStringLiteral("k700_measure_optimalization"), [] { return GalleryKx700OptimisationPage(); }},
    {QStringLiteral("k700_measure_configuration"), [] { return GalleryKx700ConfigPage(); }},
    {QStringLiteral("k700_flow"), [] { return GalleryKx700FlowPage(); }},
    {QStringLiteral("k700_echo_window_level51"), [] { return GalleryKR700EchoWindow(51); }},
    {QStringLiteral("k700_meas_window_simulation"), [] { return GalleryKR700MeasWindow(); }},
    {QStringLiteral("k700_trend_window"), [] { return GalleryKR700TrendWindow(); }},
    {QStringLiteral("k700_status_window_kr700"), [] { return GalleryStatusWindow<TOstKR700DeviceStatusANDErrorForm>(); }},
    {QStringLiteral("k700_status_window_kv700"), [] { return GalleryStatusWindow<TOstKV700DeviceStatusANDErrorForm>(); }},
});

} // namespace
