// The HR200 windows: the application and outputs frames, the programming window with its
// firmware modes, range check and upload conversion over the scripted line (answered by
// the simulator's hr200 model), the trend window fed by a network whose polling state
// the test sets, and the status window.

#include "../PrgWindowTestUtil.h"
#include "Chart.h"
#include "ChartSeries.h"
#include "DevHartOstHR200.h"
#include "DevHartWindows.h"
#include "HARTOstHR200.h"
#include "HARTOstHR200PrgWForm.h"
#include "HARTOstHR200Windows.h"
#include "DevIdentFrames.h"
#include "HR200Example.h"
#include "HR200Frames.h"
#include "HR200Units.h"
#include "HR200SubCommandEngine.h"
#include "HR200UiWindows.h"
#include "HartNetworkTestUtil.h"
#include "HartSimConfig.h"
#include "ModalDialogHelper.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "PageControls.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "ScriptedDialogService.h"
#include "StatusBitCheckList.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cmath>

#include <gtest/gtest.h>

using namespace hartnettest;
using namespace hr200example;

namespace {

// One reported parameter change. Digit 0 means the whole value, as for P1, while P10 is reported
// at digit 1. Values compare exactly, so an expected value should come from the same calculation
// as the reported one.
struct TChange
{
    uint8_t Param;
    uint16_t Digit;
    float Value;
    bool operator==(const TChange &o) const { return Param == o.Param && Digit == o.Digit && Value == o.Value; }
};

// What a frame reports, in order: parameter changes and the unit and system events.
struct TFrameLog
{
    // Changes holds the parameter reports alone. Events holds a text for reports of all three
    // kinds, so their order relative to each other can be checked.
    std::vector<TChange> Changes;
    QStringList Events;
    // The callbacks keep a pointer to this log, so it must stay in place as long as the frame can
    // report. Whatever was set on the frame before Bind is not in the log.
    void Bind(TApplication_Frame &aFrame)
    {
        aFrame.SetOnChangeParamValue([this](QObject *, uint8_t p, uint16_t d, float v) {
            Changes.push_back({p, d, v});
            Events << QStringLiteral("P%1.%2=%3").arg(p).arg(d).arg(double(v));
        });
        aFrame.SetOnChangeEngineeringUnit(
            [this](QObject *, int32_t code, const QString &unit) { Events << QStringLiteral("unit %1 %2").arg(code).arg(unit); });
        aFrame.SetOnChangeCalcSystemMode(
            [this](QObject *, bool metric) { Events << QStringLiteral("system %1").arg(metric ? 1 : 0); });
    }
};

// Acts as a user's choice. QComboBox emits activated only for user interaction, not for
// setCurrentIndex, so the signal is emitted by hand; without it, handlers listening for a user's
// choice would not run.
void UserPicks(QComboBox *aCombo, int aIndex)
{
    aCombo->setCurrentIndex(aIndex);
    emit aCombo->activated(aIndex);
}

// The unit table of the newer firmware (stride 2).
TMultiStrings V3Table()
{
    // Row 0 names the calculation systems. The units follow at row 1 + 2 * mode + system, so level
    // (1) in metric (0) is row 3 with its three units, and level in US (1) is row 4 with ftH2O.
    return {{QStringLiteral("Metric (EU)"), QStringLiteral("Imperial (US)")},
            {QStringLiteral("mBar")},
            {QStringLiteral("psi")},
            {QStringLiteral("mmH2O"), QStringLiteral("cmH2O"), QStringLiteral("mH2O")},
            {QStringLiteral("ftH2O")}};
}

// The application frame over the newer firmware's unit table, as the window sets it up.
struct TV3ApplicationFrame
{
    // The frame is given pointers to Table and Modes, so both are declared before it: members are
    // destroyed in reverse order and the frame goes first.
    TMultiStrings Table = V3Table();
    TStringHolder Modes;
    TApplication_Frame_HR200 Frame;
    TV3ApplicationFrame()
    {
        Modes.SetStrings({QStringLiteral("Pressure"), QStringLiteral("Level")});
        Frame.SetOperatingModeTable(&Modes);
        // The stride says how many unit rows belong to one operating mode, here one for metric and
        // one for US.
        Frame.SetLepesTav(2);
        Frame.SetCalcSystemAndEngUnitsTable(&Table);
    }
};

} // namespace

// ---------------------------------------------------------------- frames

TEST(HR200Frames, TheP10CodeTableGoesBothWays)
{
    // Each row pairs a P10 code with the positions in the three lists. Code 4, for example, is
    // level (1), metric (0) and the second unit, cmH2O. The same rows drive the static functions
    // and then the frame.
    const struct
    {
        int32_t Code, Mode, System, Unit;
    } rows[] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {2, 1, 0, 0}, {3, 1, 1, 0}, {4, 1, 0, 1}, {5, 1, 0, 2}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.Code);
        EXPECT_EQ(TApplication_Frame_HR200::P10Code(r.Mode, r.System, r.Unit), r.Code);
        // Starting from -1 shows that P10Choice really writes its outputs, since 0 is a valid
        // position.
        int32_t m = -1, s = -1, u = -1;
        EXPECT_TRUE(TApplication_Frame_HR200::P10Choice(r.Code, m, s, u));
        EXPECT_EQ(m, r.Mode);
        EXPECT_EQ(s, r.System);
        EXPECT_EQ(u, r.Unit);
    }
    // Combinations without a line give -1: pressure in metric has only mBar, and level in US has
    // only ftH2O, so neither has a unit at position 1.
    EXPECT_EQ(TApplication_Frame_HR200::P10Code(0, 0, 1), -1);
    EXPECT_EQ(TApplication_Frame_HR200::P10Code(1, 1, 1), -1);
    int32_t m = -1, s = -1, u = -1;
    EXPECT_FALSE(TApplication_Frame_HR200::P10Choice(9, m, s, u));
    // A refused code still sets the outputs, all to 0. Had they been left alone, the sum would be
    // -3.
    EXPECT_EQ(m + s + u, 0);

    // On the frame: a code selects its lists, an unknown code selects 0/0/0.
    TV3ApplicationFrame v3;
    TApplication_Frame_HR200 &frame = v3.Frame;
    TFrameLog log;
    log.Bind(frame);
    for (const auto &r : rows) {
        frame.SetP10Value(r.Code);
        EXPECT_EQ(frame.GetP10Value(), r.Code);
    }
    frame.SetP10Value(5);
    EXPECT_EQ(frame.Mertekegyseg(), QStringLiteral("mH2O"));
    // A code none of the six is the device's all the same: no line, no unit of the lists'.
    frame.SetP10Value(77);
    // With an unknown code the frame has no choice to encode, so the getter gives -1 and not 77.
    // The device's code survives only as the text the list shows.
    EXPECT_EQ(frame.GetP10Value(), -1);
    EXPECT_EQ(frame.EngineeringUnits_ComboBox()->FieldText(), QStringLiteral("77"));
    EXPECT_EQ(frame.Mertekegyseg(), QStringLiteral("-"));
    // A code write reports no parameter.
    EXPECT_TRUE(log.Changes.empty());
}

TEST(HR200Frames, SwitchingModeOrSystemReportsTheCodeThenTheEventsInOrder)
{
    TV3ApplicationFrame v3;
    TApplication_Frame_HR200 &frame = v3.Frame;
    // The starting code is set before the log is bound, so the log begins with the user's first
    // choice.
    frame.SetP10Value(0);
    TFrameLog log;
    log.Bind(frame);

    // The unit numbers in the events run like the P10 codes: 2 is mmH2O, 3 ftH2O and 5 mH2O.
    UserPicks(frame.OperatingMode_ComboBox(), 1); // level, metric: mmH2O
    // The unit and the code are each reported twice, both times with the settled value 2, so a
    // receiver sees no code from between the two list changes. The calculation system comes last.
    EXPECT_EQ(log.Events, (QStringList{QStringLiteral("unit 2 mmH2O"), QStringLiteral("unit 2 mmH2O"),
                                       QStringLiteral("P10.1=2"), QStringLiteral("P10.1=2"),
                                       QStringLiteral("system 1")}));
    log.Events.clear();
    UserPicks(frame.CalculationSystem_ComboBox(), 1); // level, US: ftH2O
    EXPECT_EQ(log.Events.last(), QStringLiteral("system 0"));
    // Only the presence of code 3 is asked for here, not how often it is reported.
    EXPECT_TRUE(log.Events.contains(QStringLiteral("P10.1=3")));
    EXPECT_EQ(frame.GetP10Value(), 3);
    log.Events.clear();
    UserPicks(frame.CalculationSystem_ComboBox(), 0);
    UserPicks(frame.EngineeringUnits_ComboBox(), 2); // mH2O
    // Only the last two events belong to the unit choice; those before it come from the switch
    // back to metric. A unit choice reports no calculation system.
    EXPECT_EQ(log.Events.mid(log.Events.size() - 2),
              (QStringList{QStringLiteral("unit 5 mH2O"), QStringLiteral("P10.1=5")}));
}

TEST(HR200Frames, ANewUnitCodeConvertsBothValuesAndReportsThem)
{
    TOutputsFrame_HR200 frame;
    std::vector<TChange> changes;
    frame.SetOnChangeParamValue([&](QObject *, uint8_t p, uint16_t d, float v) { changes.push_back({p, d, v}); });
    // Sets the starting unit without converting. The values typed next are therefore in mbar, and
    // the change to psi below is the first conversion.
    frame.TakeMertekegysegCodeUnconverted(0);
    frame.SetOutputValueFor4mA(0);
    frame.SetOutputValueFor20mA(1000);
    frame.SetMertekegysegCode(1); // mbar -> psi
    // The factor is looked up as [from][to]: 1000 times about 0.01450377 gives 14.50377. The
    // comparison is exact because the frame multiplies by the same single-precision factor.
    EXPECT_EQ(frame.OutputValueFor20mA(), 1000 * hr200units::FactorTable()[0][1]);
    EXPECT_NEAR(frame.OutputValueFor20mA(), 14.50377f, 1e-5);
    EXPECT_EQ(frame.OutputValueFor4mA(), 0.0f);
    // The edit field rounds to 14.504, but the frame goes on holding the full value, so what is
    // shown is not what a later conversion starts from.
    EXPECT_NEAR(frame.OutputValueFor20mA_SpinEdit()->Value(), 14.504, 1e-9); // three decimals shown
    // Only P1 is reported. The value for 4 mA was 0 and is 0 in psi too, so there was no change of
    // P0 to tell.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], (TChange{1, 0, frame.OutputValueFor20mA()}));

    // Equal codes, or a code outside 0-5, leave the values.
    for (int32_t code : {1, 9, 0}) {
        changes.clear();
        const float before = frame.OutputValueFor20mA();
        frame.SetMertekegysegCode(code);
        // The step to 0 starts from code 9, which has no factor. The value therefore has to stay
        // at 14.50377 and not return to 1000 mbar; the check after the loop covers it.
        if (code == 0)
            continue; // from 9: outside the table
        EXPECT_EQ(frame.OutputValueFor20mA(), before) << code;
        EXPECT_TRUE(changes.empty()) << code;
    }
    EXPECT_NEAR(frame.OutputValueFor20mA(), 14.50377f, 1e-5);
    // A fill's code takes no conversion.
    frame.TakeMertekegysegCodeUnconverted(5);
    EXPECT_NEAR(frame.OutputValueFor20mA(), 14.50377f, 1e-5);
    frame.SetErrorIndicationFieldOn(false);
    // isHidden tells whether the widget itself was hidden, so it works although this frame is
    // never shown. The opposite of isVisible would be true here in any case.
    EXPECT_TRUE(frame.ErrorIndication_Combobox()->isHidden());
    EXPECT_TRUE(frame.ErrorIndicationLabel()->isHidden());
}

// ---------------------------------------------------------------- programming window

namespace {

// Brings together the network on the scripted line, one example device and its controller. Make
// builds the window without showing it, so a test supplies the parameters itself. Show opens it
// through the controller, and the first read fills it from the simulator.
struct THR200Window
{
    TNetFixture Fix{false};
    TScriptedDialogService Dialogs;
    TDev_HartOstHR200 *Controller = nullptr;
    std::unique_ptr<THARTOstHR200PrgWForm> Owned;

    explicit THR200Window(int aDevice = NewFirmwareDevice)
    {
        // The window classes have to be in the factory before a controller can open one. The
        // factory is shared by the whole process, and the destructor empties it again.
        RegisterHR200UiWindows();
        Controller = Fix.Net.AddController<TDev_HartOstHR200>(
            Fix.SimulateExampleDevice(QStringLiteral(HR200_EXAMPLE_FILE), aDevice));
    }
    ~THR200Window()
    {
        // The window points to the controller's engine and parameters, so it goes first, while the
        // network and controller still exist. Only then is the shared factory replaced by an empty
        // one for the next test.
        Owned.reset();
        TDevWindowFactory::Instance() = TDevWindowFactory{};
    }
    THART_OstHR200 *Engine() const { return Controller->Engine(); }
    TParameterItems *Items() const { return Controller->DeviceParameterHolder()->Parameters(); }
    // Looks up by parameter number, not by position in the list; the two need not agree, as the
    // list can have gaps.
    TParameterItem *Item(int aNumber) const { return Items()->GetItemByPID(aNumber); }
    // Sets the value the way a device read does, not as a user's edit. A test that needs the
    // parameter marked for sending marks it separately.
    void SetItem(int aNumber, float aValue) const { Item(aNumber)->AssignValueFromDevice(aValue); }
    // No read runs here, so the window stays in its initial old-firmware layout even when the
    // example device has P97 2.14. A test that needs the new layout calls SetNewFWMode.
    THARTOstHR200PrgWForm *Make()
    {
        Owned.reset(THARTGenericPrgWForm::Create<THARTOstHR200PrgWForm>(Engine(), Controller->DeviceParameterHolder(),
                                                                        0));
        return Owned.get();
    }
    // Shows the window through its controller (the first read runs) and runs aBody in it.
    bool Show(const std::function<void(THARTOstHR200PrgWForm *)> &aBody)
    {
        return devicetest::ShowPrgWindow(Fix, Controller, aBody);
    }
    // The range in the outputs frame, in the unit of code aCode, as the user typed it.
    void TypeRange(THARTOstHR200PrgWForm *w, int32_t aCode, float aLo, float aHi)
    {
        // The code goes in before the values, because a change of unit can convert what the frame
        // holds. In this order 1000 typed with code 2 stays 1000 mmH2O.
        w->ApplicationFrm()->SetP10Value(aCode);
        w->OutputsFrm()->SetOutputValueFor4mA(aLo);
        w->OutputsFrm()->SetOutputValueFor20mA(aHi);
    }
};

} // namespace

TEST(HR200PrgWForm, TheFirmwareVersionDecidesPagesUnitTableAndGroups)
{
    THR200Window f;
    THARTOstHR200PrgWForm *w = f.Make();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Ostrand - HR200 CORVELLA H"));
    // Construction: the old-firmware layout, with the error indication.
    EXPECT_FALSE(w->NewFWModeOn());
    EXPECT_TRUE(w->OutputsFrm()->ErrorIndicationFieldOn());
    EXPECT_FALSE(w->ListedBasicPages().contains(w->OutputAndPVPage()));
    EXPECT_FALSE(w->ListedBasicPages().contains(w->TempSensorPage()));
    EXPECT_TRUE(w->AdditionalStatusGroup()->isHidden());
    EXPECT_TRUE(w->ErrorCountersGroup()->isHidden());

    // Each row gives a version and the parts it must have. The temperature sensor page and damping
    // appear at 2.02, the longer unit table at 2.06, temperature compensation at 2.12 and density
    // at 2.14. The row with 2.139999 must match the one for 2.14; without rounding it would lose
    // the density group.
    const struct
    {
        double Version;
        bool TempSensor, V3, Damping, TempComp, Density;
    } cases[] = {
        {2.0, false, false, false, false, false},  {2.02, true, false, true, false, false},
        {2.06, true, true, true, false, false},    {2.10, true, true, true, false, false},
        {2.12, true, true, true, true, false},     {2.14, true, true, true, true, true},
        {2.139999, true, true, true, true, true}, // rounded to two decimals
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Version);
        // Going back to the old firmware before each version makes every row start from the same
        // layout, so nothing shown for the row before can pass as this version's.
        w->SetNewFWMode(false, 1.99);
        w->SetNewFWMode(true, c.Version);
        EXPECT_TRUE(w->NewFWModeOn());
        EXPECT_TRUE(w->ListedBasicPages().contains(w->OutputAndPVPage()));
        EXPECT_EQ(w->ListedBasicPages().contains(w->TempSensorPage()), c.TempSensor);
        // A parameter's Used flag has to go with its controls: P11 with the temperature sensor
        // page, P24 with damping and P5 with density.
        EXPECT_EQ(f.Item(11)->Used(), c.TempSensor);
        // Code 2 is level in metric, where the tables differ in length: the newer one offers
        // mmH2O, cmH2O and mH2O, the older one a single unit. The number of lines thus tells which
        // table is in use.
        w->ApplicationFrm()->SetP10Value(2);
        EXPECT_EQ(w->ApplicationFrm()->EngineeringUnits_ComboBox()->count(), c.V3 ? 3 : 1);
        EXPECT_EQ(!w->DampingGroup()->isHidden(), c.Damping);
        EXPECT_EQ(f.Item(24)->Used(), c.Damping);
        EXPECT_EQ(!w->TempCompGroup()->isHidden(), c.TempComp);
        EXPECT_EQ(!w->DensityGroup()->isHidden(), c.Density);
        EXPECT_EQ(f.Item(5)->Used(), c.Density);
        EXPECT_FALSE(w->OutputsFrm()->ErrorIndicationFieldOn());
        EXPECT_FALSE(w->AdditionalStatusGroup()->isHidden());
        EXPECT_FALSE(w->ErrorCountersGroup()->isHidden());
    }
    // Back to the old firmware: the old layout.
    w->SetNewFWMode(false, 1.99);
    EXPECT_TRUE(w->OutputsFrm()->ErrorIndicationFieldOn());
    EXPECT_FALSE(w->ListedBasicPages().contains(w->OutputAndPVPage()));
    EXPECT_TRUE(w->DensityGroup()->isHidden());
    EXPECT_TRUE(w->TempCompGroup()->isHidden());
    // The old table knows one calculation system only, so the list shrinks from two lines to one.
    EXPECT_EQ(w->ApplicationFrm()->CalculationSystem_ComboBox()->count(), 1);
}

// The older firmware's error indication list shows digit 1 of P12 as read from the
// device and a choice changes that digit only, marked for Send.
TEST(HR200PrgWForm, TheErrorIndicationListShowsAndSetsDigitOneOfP12)
{
    THR200Window f(OldFirmwareDevice);
    // The value is set in the simulator before Show, because the window's first read picks it up
    // from there.
    f.Fix.Sim.Maker->Parameters[12].Value = 1; // "21mA"
    ASSERT_TRUE(f.Show([&](THARTOstHR200PrgWForm *w) {
        ASSERT_FALSE(w->NewFWModeOn());
        TMyBaseComboBox *list = w->OutputsFrm()->ErrorIndication_Combobox();
        EXPECT_EQ(list->currentIndex(), 1);
        EXPECT_EQ(list->currentText(), QStringLiteral("21mA"));
        // Filling the list from the device must not count as a user's change, or an untouched
        // window would offer to send P12.
        EXPECT_FALSE(f.Item(12)->CheckedForDownloadUpload());
        UserPicks(list, 0);
        EXPECT_EQ(f.Item(12)->Value(), 0.0f);
        EXPECT_EQ(f.Items()->GetPValueATDigitInteger(12, 1), 0);
        EXPECT_TRUE(f.Item(12)->CheckedForDownloadUpload());
    }));
}

// Codes the lists have no line for (P10 7, P12 digit 1 5): every list shows the device's
// code, marked, no line and no unit of the lists'; nothing is marked for Send, and a line
// chosen in one of the three P10 lists makes no code of the others.
TEST(HR200PrgWForm, CodesNoLineHasShowAsTheDevicesMarked)
{
    THR200Window f(OldFirmwareDevice);
    f.Fix.Sim.Maker->Parameters[10].Value = 7;
    f.Fix.Sim.Maker->Parameters[12].Value = 5;
    ASSERT_TRUE(f.Show([&](THARTOstHR200PrgWForm *w) {
        TApplication_Frame_HR200 *application = w->ApplicationFrm();
        // The three lists together stand for one P10 code. When that code has no line, none of
        // them can show its own part, so each shows the whole code 7.
        for (TMyBaseComboBox *list : {application->OperatingMode_ComboBox(), application->CalculationSystem_ComboBox(),
                                      application->EngineeringUnits_ComboBox()}) {
            EXPECT_EQ(list->currentIndex(), -1) << list->objectName().toStdString();
            EXPECT_EQ(list->FieldText(), QStringLiteral("7")) << list->objectName().toStdString();
        }
        TMyBaseComboBox *errorIndication = w->OutputsFrm()->ErrorIndication_Combobox();
        EXPECT_EQ(errorIndication->currentIndex(), -1);
        EXPECT_EQ(errorIndication->FieldText(), QStringLiteral("5"));
        EXPECT_EQ(w->OutputsFrm()->MertekegysegLabel00()->text(), QStringLiteral("-"));
        EXPECT_FALSE(f.Item(10)->CheckedForDownloadUpload());
        EXPECT_FALSE(f.Item(12)->CheckedForDownloadUpload());
        // With nothing marked there is nothing to send, so codes unknown to the lists do not
        // enable Send by themselves.
        EXPECT_FALSE(w->SendGomb()->isEnabled());

        // Choosing a mode is not enough here: the system and unit lists still have no line, so no
        // code can be formed. P10 keeps the device's 7 and stays unmarked.
        UserPicks(application->OperatingMode_ComboBox(), 1);
        EXPECT_EQ(application->OperatingMode_ComboBox()->FieldText(), QStringLiteral("7"));
        EXPECT_EQ(f.Item(10)->Value(), 7.0f);
        EXPECT_FALSE(f.Item(10)->CheckedForDownloadUpload());
        // P12's digit has a list of its own, so a single choice already gives a complete value and
        // replaces the unknown one.
        UserPicks(errorIndication, 0);
        EXPECT_EQ(f.Items()->GetPValueATDigitInteger(12, 1), 0);
        EXPECT_TRUE(f.Item(12)->CheckedForDownloadUpload());
    }));
}

// A temperature unit the list has no line for (P11 34) shows as the device's, marked, and
// is not marked for Send; a line chosen is.
TEST(HR200PrgWForm, ATemperatureUnitNoLineHasShowsAsTheDevicesMarked)
{
    THR200Window f;
    f.Fix.Sim.Maker->Parameters[11].Value = 34;
    ASSERT_TRUE(f.Show([&](THARTOstHR200PrgWForm *w) {
        TMyBaseComboBox *list = w->TempSensorUnitCodeCBox();
        EXPECT_EQ(list->currentIndex(), -1);
        EXPECT_EQ(list->FieldText(), QStringLiteral("34"));
        EXPECT_TRUE(pagecontrols::ListShowsHeldWithoutLine(list));
        EXPECT_FALSE(f.Item(11)->CheckedForDownloadUpload());
        UserPicks(list, 1);
        EXPECT_EQ(list->FieldText(), QStringLiteral("Fahrenheit"));
        EXPECT_EQ(f.Item(11)->Value(), 33.0f);
        EXPECT_TRUE(f.Item(11)->CheckedForDownloadUpload());
    }));
}

TEST(HR200PrgWForm, TheRangeCheckRefusesOutsideAndTooSmallSpansAndWarnsNearTheMinimum)
{
    THR200Window f;
    THARTOstHR200PrgWForm *w = f.Make();
    // P20 and P21 bound the measuring range, 0 to 1000 mbar. P22 is the smallest span as a
    // fraction of it, 0.1 or 100 mbar, and P23 the fraction below which a warning comes, 0.2 or
    // 200 mbar. A span of 50 is refused, 150 passes with a warning and 500 passes silently.
    f.SetItem(20, 0);
    f.SetItem(21, 1000);
    f.SetItem(22, 0.1f);
    f.SetItem(23, 0.2f);
    // Outside new firmware mode nothing is checked.
    f.TypeRange(w, 0, 1100, 1200);
    // The range lies wholly above the limit of 1000 and still passes, because the check applies to
    // the new firmware only.
    EXPECT_TRUE(w->CheckOutputRange(true));
    w->SetNewFWMode(true, 2.14);
    const struct
    {
        int32_t Code;
        float Lo, Hi;
        bool Passes;
        TMsgDlgType Box; // mtCustom: none
        const char *TextPart;
    } cases[] = {
        {0, 0, 50, false, mtError, "The possible minimum span value of full scale is 10.00 %."},
        {0, 0, 150, true, mtWarning, "close to the minimum possible span value"},
        {0, 0, 500, true, mtCustom, ""},
        {0, 1100, 1200, false, mtError, "outside of the possible measuring range"},
        // In mmH2O: 0-1000 mmH2O is 98 mbar, below the 100 mbar minimum.
        {2, 0, 1000, false, mtError, "span value is too small"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Lo << "-" << c.Hi);
        f.TypeRange(w, c.Code, c.Lo, c.Hi);
        // The dialog service keeps the requests of all cases, so each case compares with the count
        // from just before its own check.
        const size_t before = f.Dialogs.Requests().size();
        EXPECT_EQ(w->CheckOutputRange(true), c.Passes);
        const auto &requests = f.Dialogs.Requests();
        if (c.Box == mtCustom) {
            EXPECT_EQ(requests.size(), before);
            continue;
        }
        // Fatal on purpose: the lines below read the last request, which without a new box would
        // be that of an earlier case.
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back().Type, c.Box);
        EXPECT_TRUE(requests.back().Text.contains(QString::fromLatin1(c.TextPart)))
            << requests.back().Text.toStdString();
    }
    // Without messages nothing is shown.
    f.TypeRange(w, 0, 0, 50);
    size_t before = f.Dialogs.Requests().size();
    // The argument only silences the boxes; the verdict on the 50 mbar span stays the same.
    EXPECT_FALSE(w->CheckOutputRange(false));
    EXPECT_EQ(f.Dialogs.Requests().size(), before);

    // A list without P23: the upload stops without a word.
    f.TypeRange(w, 0, 0, 500);
    // Delete takes a position, so the parameter number is translated first.
    f.Items()->Delete(f.Items()->GetItemIndexByPID(23));
    before = f.Dialogs.Requests().size();
    // The range 0 to 500 is good in itself. It fails only because the limit in P23 cannot be read,
    // and a range that cannot be checked is not uploaded.
    EXPECT_FALSE(w->CheckOutputRange(true));
    EXPECT_FALSE(w->PrepareUploadChangedSettingsBatch());
    EXPECT_EQ(f.Dialogs.Requests().size(), before);
}

TEST(HR200PrgWForm, TheUploadSendsTheRangeInMbarInP2AndP3AndLeavesP0Unsent)
{
    THR200Window f;
    THARTOstHR200PrgWForm *w = f.Make();
    w->SetNewFWMode(true, 2.14);
    f.SetItem(10, 2); // mmH2O
    // 100 mmH2O times 0.0980665 is 9.80665 mbar, the value expected in P2 below.
    f.SetItem(0, 100);
    f.Item(0)->SetChecked(true);
    f.Item(0)->SetCheckedForDownloadUpload(true);
    // One marked end is enough: only P0 was marked, yet P2 and P3 are both converted and marked,
    // so the device gets a complete range. The mark on P0 is taken away, as its value is in the
    // display unit.
    ASSERT_TRUE(w->ConvertRangeForUpload());
    EXPECT_EQ(f.Item(2)->Value(), 9.80665f);
    EXPECT_FALSE(f.Item(0)->CheckedForDownloadUpload());
    EXPECT_FALSE(f.Item(1)->CheckedForDownloadUpload());
    EXPECT_TRUE(f.Item(2)->CheckedForDownloadUpload());
    EXPECT_TRUE(f.Item(3)->CheckedForDownloadUpload());
    EXPECT_EQ(f.Item(3)->Value(), hr200units::ToMilliBar(f.Item(1)->Value(), 2));

    // Nothing marked: nothing converted.
    f.Item(2)->SetCheckedForDownloadUpload(false);
    // The first call already cleared the mark on P0, so with these two cleared as well no part of
    // the range is marked. The second call then succeeds without doing anything: having nothing to
    // convert is not an error.
    f.Item(3)->SetCheckedForDownloadUpload(false);
    ASSERT_TRUE(w->ConvertRangeForUpload());
    EXPECT_FALSE(f.Item(2)->CheckedForDownloadUpload());
}

TEST(HR200PrgWForm, AnUploadWithATooSmallSpanIsRefusedAndAfterCorrectionTheDeviceHoldsTheRangeInMbar)
{
    THR200Window f;
    int written = 0;
    ASSERT_TRUE(f.Show([&](THARTOstHR200PrgWForm *w) {
        ASSERT_TRUE(w->NewFWModeOn()); // the example's P97 is 2.14
        EXPECT_EQ(w->DeviceInfoBox()->DeviceSW_Version(), QStringLiteral("2.14"));
        // Taken after the window's first read, so that the counts below cover only what the upload
        // sends. It is declared outside the lambda because it is needed again once the window has
        // closed.
        written = int(f.Fix.Line.WrittenCommands().size());
        f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("10.00 %"));
        w->OutputsFrm()->OutputValueFor20mA_SpinEdit()->SetValue(50);
        // The check runs while the batch is being prepared, so a refused range puts no command on
        // the line, as the next line confirms.
        EXPECT_FALSE(w->PrepareUploadChangedSettingsBatch());
        EXPECT_EQ(int(f.Fix.Line.WrittenCommands().size()), written);
        w->OutputsFrm()->OutputValueFor20mA_SpinEdit()->SetValue(600);
        f.Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("upload new settings"));
        // Preparing asks the user's question and builds the batch; sending begins only with
        // StartUploadBatch. The question's answer therefore has to be scripted before this call.
        ASSERT_TRUE(w->PrepareUploadChangedSettingsBatch());
        w->StartUploadBatch();
        ASSERT_TRUE(f.Fix.WaitIdle(10000));
        QCoreApplication::processEvents();
    }));
    EXPECT_DOUBLE_EQ(f.Fix.Sim.Maker->Parameters[3].Value, 600.0);
    // P2 and P3 written, P0 and P1 not: the device keeps P1 (mbar here) with the range.
    EXPECT_EQ(f.Fix.Line.WrittenCommands().mid(written).count(132), 2);
    EXPECT_DOUBLE_EQ(f.Fix.Sim.Maker->Parameters[1].Value, 600.0);
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

TEST(HR200PrgWForm, ARefreshAfterTheDeviceChangedItsUnitLeavesP0AndP1UnmarkedAndAsTheDeviceHasThem)
{
    THR200Window f;
    ASSERT_TRUE(f.Show([&](THARTOstHR200PrgWForm *w) {
        ASSERT_EQ(f.Item(10)->Value(), 0.0f);
        EXPECT_EQ(w->OutputsFrm()->OutputValueFor20mA(), 1000.0f);
        // What the outputs frame reports goes on to the window, and is recorded.
        std::vector<TChange> reported;
        // Setting this callback replaces the one in place, so it passes each report on to the
        // window after recording it. Without that, a reported value would no longer reach the
        // parameters and the marks checked below would prove nothing.
        w->OutputsFrm()->SetOnChangeParamValue([&](QObject *, uint8_t p, uint16_t d, float v) {
            reported.push_back({p, d, v});
            w->SetParamValueAtDigit(p, d, v);
        });
        // The device changes to psi and its range with it.
        f.Fix.Sim.Maker->Parameters[10].Value = 1;
        // 14.5 differs slightly from 14.50377, which converting the old 1000 mbar would give. The
        // value in the frame thus shows whether it was read or calculated.
        f.Fix.Sim.Maker->Parameters[1].Value = 14.5;
        w->ReadAllParamsFromDevice();
        ASSERT_TRUE(f.Fix.WaitIdle(10000));
        QCoreApplication::processEvents();
        EXPECT_EQ(w->ApplicationFrm()->GetP10Value(), 1);
        EXPECT_EQ(w->OutputsFrm()->OutputValueFor20mA(), 14.5f);
        EXPECT_EQ(w->OutputsFrm()->OutputValueFor4mA(), 0.0f);
        for (int p : {0, 1}) {
            EXPECT_FALSE(f.Item(p)->Checked()) << p;
            // A converted value would have been reported as a change and marked, and the next Send
            // would have written back a range the user never touched.
            EXPECT_FALSE(f.Item(p)->CheckedForDownloadUpload()) << p;
        }
        EXPECT_EQ(f.Item(1)->Value(), 14.5f);
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
        // The fill converted nothing: the frame reported no value.
        EXPECT_TRUE(reported.empty());
    }));
}

// The density's "Write" sends P5 through Send, as it stands or as typed, with Send's
// question: it never looks pressed while nothing goes out. Without P5 in use it is off.
TEST(HR200PrgWForm, TheDensityWriteSendsP5AsReadOrTypedAfterSendsQuestionAndIsOffWithoutP5)
{
    THR200Window f;
    ASSERT_TRUE(f.Show([&](THARTOstHR200PrgWForm *w) {
        // The button is found by its object name, so renaming it in the window breaks this test.
        auto *write = w->findChild<QPushButton *>(QStringLiteral("DensityWriteGomb"));
        ASSERT_NE(write, nullptr);
        ASSERT_FALSE(w->DensityGroup()->isHidden()); // the example's P97 is 2.14
        EXPECT_EQ(w->DensityEdit()->text(), QStringLiteral("1.000"));
        ASSERT_TRUE(write->isEnabled());
        // Presses the button, waits until the line is quiet and returns how many parameter writes
        // (command 132) went out. A scripted answer has to be ready before each press that leads
        // to the question.
        const auto press = [&] {
            const int written = int(f.Fix.Line.WrittenCommands().size());
            write->click();
            EXPECT_TRUE(f.Fix.WaitIdle(10000));
            QCoreApplication::processEvents();
            return f.Fix.Line.WrittenCommands().mid(written).count(132);
        };
        // The device's value is moved away from the 1.000 in the window. Writing the unedited
        // value then makes a visible difference: 3.0 has to become 1.0 again.
        f.Fix.Sim.Maker->Parameters[5].Value = 3.0;
        f.Dialogs.ExpectMessageDlg(mrNo, QStringLiteral("upload new settings"));
        // Answering No leaves the device alone, and the button can be used again right away.
        EXPECT_EQ(press(), 0);
        f.Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("upload new settings"));
        EXPECT_EQ(press(), 1);
        EXPECT_DOUBLE_EQ(f.Fix.Sim.Maker->Parameters[5].Value, 1.0);
        EXPECT_FALSE(w->SendGomb()->isEnabled());

        w->DensityEdit()->setFocus();
        w->DensityEdit()->selectAll();
        QTest::keyClicks(w->DensityEdit(), QStringLiteral("1.250"));
        // Return ends the editing, so the typed text is taken over as P5 before the button is
        // pressed.
        QTest::keyClick(w->DensityEdit(), Qt::Key_Return);
        f.Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("upload new settings"));
        EXPECT_EQ(press(), 1);
        EXPECT_DOUBLE_EQ(f.Fix.Sim.Maker->Parameters[5].Value, 1.25);

        // The old firmware has no density: the button is off with its group.
        w->SetNewFWMode(false, 1.99);
        // 2.12 is new firmware but still without density, so the button must be off here too, not
        // just in the old layout.
        w->SetNewFWMode(true, 2.12);
        EXPECT_FALSE(f.Item(5)->Used());
        EXPECT_FALSE(write->isEnabled());
        // A click on a disabled QPushButton does nothing, so no question appears and no answer is
        // scripted.
        EXPECT_EQ(press(), 0);
    }));
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

TEST(HR200PrgWForm, TheErrorCountersShowOnlyAnErrorFreeReplyAndRefreshWaitsForAnIdleNetwork)
{
    THR200Window f;
    ASSERT_TRUE(f.Show([&](THARTOstHR200PrgWForm *w) {
        w->ErrorCountersRefreshGomb()->click();
        ASSERT_TRUE(f.Fix.WaitIdle(10000));
        QCoreApplication::processEvents();
        EXPECT_EQ(w->ErrorCounterLabel(0)->text(), QStringLiteral("5"));
        EXPECT_EQ(w->ErrorCounterLabel(3)->text(), QStringLiteral("2"));

        // An error word with the data: the counters stay as shown.
        f.Fix.Sim.SubCmd->Record[4][0] = 9;
        // The reply carries data, now with 9 in the first counter, together with an error word.
        // Showing 9 would mean the error had been overlooked.
        f.Fix.Sim.SubCmd->Faults[4].ErrorWithData = true;
        w->ErrorCountersRefreshGomb()->click();
        f.Fix.WaitIdle(10000);
        QCoreApplication::processEvents();
        EXPECT_EQ(w->ErrorCounterLabel(0)->text(), QStringLiteral("5"));

        // While the network is busy neither Refresh sends anything.
        f.Fix.Sim.SubCmd->Faults.clear();
        f.Engine()->PrepareMeasBatch();
        // The count is taken before the batch starts, so the commands looked at below are those of
        // the batch and whatever the two clicks might add.
        const int written = int(f.Fix.Line.WrittenCommands().size());
        // The measuring batch is started and not waited for, so both clicks meet a busy network.
        // Afterwards only command 128 may be on the line; a counter read would have gone out as
        // command 200.
        f.Fix.Net.StartSingleBatchCommandList(0, sys_stat_ReadingDeviceData);
        w->ErrorCountersRefreshGomb()->click();
        w->AdditionalStatusRefreshGomb()->click();
        f.Fix.WaitIdle(10000);
        for (uint16_t cmd : f.Fix.Line.WrittenCommands().mid(written))
            EXPECT_EQ(cmd, 128);
    }));
}

// ---------------------------------------------------------------- trend window

TEST(HR200TrendWindow, OnlyAnsweredCyclesAddPointsAndAnInvalidPVStillAddsAllThree)
{
    RegisterHR200UiWindows();
    TPollingStateNetwork net;
    // This network sends nothing by itself: the test plays the polling by setting the state and
    // filling the measurement block.
    auto *c = net.AddController<TDev_HartOstHR200>(TDevice{true, 1, 0x00C801, 151, 30, 1, 5});
    auto *w = dynamic_cast<THARTOstHR200TrendWindow *>(c->ShowDevTrendWin());
    ASSERT_NE(w, nullptr);
    TChart *chart = w->TrendChart();
    ASSERT_EQ(chart->CustomAxisCount(), 1);
    ASSERT_GE(chart->SeriesCount(), 3);
    EXPECT_EQ(chart->Series(2)->Name(), QStringLiteral("Series_SV"));
    THART_OstHR200MeasBlock *m = c->Engine()->MeasBlock();
    // Plays one polling cycle: the block is filled first, then the polling state is set, and only
    // then is the window told to update, since it draws on both. The same values are used each
    // time, so a difference in the result comes from the state or the error word.
    const auto cycle = [&](int32_t aState, uint16_t aError) {
        THART_ERRSTAT es;
        es.error = aError;
        es.status = 1;
        m->SetES(es);
        m->SetPV(412.5f);
        m->SetPVUnitANDUnitCode(QStringLiteral("mbar"), 8);
        m->SetCurrent(10.6f);
        // The unit text is deliberately meaningless. The label must still end in °C, which shows
        // that the window goes by code 32 and not by the text.
        m->SetSensorTempValueUnitANDUnitCode(QStringLiteral("x"), 32);
        m->SetSensorTempValue(21.5f);
        net.SetPolling(true, aState);
        w->UpdateMeasValues(int(aState));
    };
    // These states do not stand for an answered cycle. Although the block holds good values, no
    // point may be added; otherwise old readings would be drawn as new ones.
    for (int32_t state : {0, 5, 11, 14})
        cycle(state, 0);
    EXPECT_EQ(chart->Series(0)->Count(), 0);
    cycle(12, 0);
    cycle(13, 0);
    EXPECT_EQ(chart->Series(2)->Count(), 2);
    EXPECT_EQ(w->SVValueLabel->text().left(4), QStringLiteral("21.5"));
    EXPECT_TRUE(w->SVValueLabel->text().endsWith(QStringLiteral("°C")));
    // Bit 0 of the error word makes the primary value invalid, and both labels say so. The chart
    // still gets a point in each of the three series, so they stay equally long.
    cycle(12, 0x0001); // sensor error: PV not valid
    EXPECT_EQ(w->PrimaryValueLabel->text(), QStringLiteral("Not valid"));
    EXPECT_EQ(w->SVValueLabel->text(), QStringLiteral("-"));
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(chart->Series(s)->Count(), 3) << s;
    // This test does without THR200Window, whose destructor would empty the shared factory, so it
    // has to do that itself.
    TDevWindowFactory::Instance() = TDevWindowFactory{};
}

// ---------------------------------------------------------------- status window

TEST(HR200StatusWindow, ItsColoursAndBitNames)
{
    TOstHR200DeviceStatusANDErrorForm form(nullptr, 0, 0);
    // A separate step after the constructor; the colours and bit names are read only once it has
    // run.
    form.AfterConstruction();
    for (int bit = 0; bit < 16; ++bit) {
        EXPECT_EQ(form.FDeviceStatusArrayColor[size_t(bit)], clLime) << bit;
        // Bit 3 is the one error shown in yellow; the other fifteen are red.
        EXPECT_EQ(form.FDeviceErrorArrayColor[size_t(bit)], bit == 3 ? clYellow : clRed) << bit;
        EXPECT_EQ(form.StatusList()->item(bit)->text(), TOstHR200DeviceStatusANDErrorForm::StatusBitNames()[bit]);
        EXPECT_EQ(form.ErrorList()->item(bit)->text(), TOstHR200DeviceStatusANDErrorForm::ErrorBitNames()[bit]);
    }
    EXPECT_EQ(form.StatusList()->item(4)->text(), QStringLiteral("Remote Programming mode"));
    EXPECT_EQ(form.StatusList()->item(3)->text(), QStringLiteral("-"));
    EXPECT_EQ(form.ErrorList()->item(12)->text(), QStringLiteral("Parameter Error"));
    THART_ERRSTAT word;
    // 0x0011 sets status bits 0 and 4, and 0x1008 sets error bits 3 and 12. Bit 0 of the error
    // word stays clear, so its line must have no colour.
    word.status = 0x0011;
    word.error = 0x1008;
    form.ShowDeviceStatusAndErrors(word);
    EXPECT_EQ(form.StatusList()->PaintedColor(4), clLime);
    EXPECT_EQ(form.ErrorList()->PaintedColor(3), clYellow);
    EXPECT_EQ(form.ErrorList()->PaintedColor(12), clRed);
    EXPECT_EQ(form.ErrorList()->PaintedColor(0), clNone);
}
