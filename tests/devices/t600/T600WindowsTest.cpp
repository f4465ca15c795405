// The T600 controller and its registration, its four frames, the programming window on
// the network over the scripted line (answered by the simulator's T600 model), the trend
// window fed by a network whose polling state the test sets, and the status window.

#include "Chart.h"
#include "ChartSeries.h"
#include "DevHartOstT600.h"
#include "DevHartWindows.h"
#include "DevIdentFrames.h"
#include "DeviceParameterEditorAndViewerForms.h"
#include "DeviceRegistry.h"
#include "DeviceUserPasswordUnlockForms.h"
#include "HARTOstT600.h"
#include "HARTOstT600MBlock.h"
#include "HARTOstT600PrgWForm.h"
#include "HARTOstT600Windows.h"
#include "HartNetworkTestUtil.h"
#include "HartSimConfig.h"
#include "ModalDialogHelper.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "PollingParameterHolder.h"
#include "ScriptedDialogService.h"
#include "StatusBitCheckList.h"
#include "T600Devices.h"
#include "T600Frames.h"
#include "T600UiWindows.h"
#include "../DeviceRegistryGuard.h"
#include "../FamilyPrgWindowFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>

#include <gtest/gtest.h>

using namespace hartnettest;

namespace {

// The 12 in the key is the same number that the offline viewer lists in its line "T600=12".
TDevice T600Key() { return TDevice{true, 1, 0x000600, 151, 12, 1, 5}; }

// One reported parameter change. The float is compared exactly, so an expected value has to be the
// very float that the frame sends.
struct TChange
{
    uint8_t Param;
    // Digit 0 stands for the whole value. Other numbers count decimal places from the right, so 2
    // is the tens digit of the parameter and 4 the thousands digit.
    uint16_t Digit;
    float Value;
    bool operator==(const TChange &o) const { return Param == o.Param && Digit == o.Digit && Value == o.Value; }
};

// Records a frame's OnChangeParamValue.
struct TChanges
{
    std::vector<TChange> List;
    // The handler keeps a pointer to this recorder, so the recorder must stay where it is for as
    // long as the frame can still report a change.
    TChange_Event Event()
    {
        return [this](QObject *, uint8_t p, uint16_t d, float v) { List.push_back({p, d, v}); };
    }
};

// Qt emits activated only when a person picks an entry, not when setCurrentIndex is called from
// code. The signal is therefore emitted by hand, after the index is set, so that a handler reading
// the combo finds the new choice.
void UserPicks(QComboBox *aCombo, int aIndex)
{
    aCombo->setCurrentIndex(aIndex);
    emit aCombo->activated(aIndex);
}

} // namespace

// ---------------------------------------------------------------- controller

TEST(T600Controller, TheRegistryRowGivesTheT600ControllerWithItsEngineNamesAndList)
{
    // The guard has to stand before the registration, so that the controller class added below is
    // taken out again when the test ends.
    const devicetest::TRegistrationGuard registration({TDev_HartOstT600::RegistryClassName()},
                                                      devicetest::TRegistrationGuard::KeepFactory);
    RegisterT600Devices();
    TNetFixture fix(false);
    std::unique_ptr<TDev_HartGeneric> c(TDeviceRegistry::Create(T600Key(), &fix.Net, 0, 0));
    ASSERT_NE(c, nullptr);
    auto *t600 = dynamic_cast<TDev_HartOstT600 *>(c.get());
    ASSERT_NE(t600, nullptr);
    ASSERT_NE(t600->Engine(), nullptr);
    EXPECT_EQ(t600->Engine()->GetClassName(), QStringLiteral("HART_OstT600"));
    EXPECT_EQ(c->GetClassName(), QStringLiteral("OstT600_Device"));
    EXPECT_EQ(c->GetParameterListResName(), QStringLiteral("DevOstT600_ParameterList"));
    // The list loads whole.
    const TParameterItems *items = c->DeviceParameterHolder()->Parameters();
    // The loop below names 24 numbers while the list holds 29 items, so an item added or removed
    // can break this count even when each looked-up number is still found.
    EXPECT_EQ(items->Count(), 29);
    for (int p : {0, 1, 2, 4, 5, 8, 10, 11, 12, 20, 25, 26, 27, 29, 32, 35, 37, 40, 47, 49, 74, 96, 97, 98})
        EXPECT_NE(items->GetItemByPID(uint16_t(p)), nullptr) << p;
    // A resource that cannot be loaded leaves its trace in the line's log, so the log is searched
    // as well as the list.
    for (const QString &line : fix.Line.LogLines())
        EXPECT_FALSE(line.contains(QStringLiteral("Resource not found"))) << line.toStdString();
    // The controller was given the address of the fixture's network, so it is released while that
    // network still exists.
    c.reset();
}

TEST(T600Controller, TheOfflineViewerWithT600ChosenMakesTheT600ControllerWithItsList)
{
    const devicetest::TRegistrationGuard registration({TDev_HartOstT600::RegistryClassName()},
                                                      devicetest::TRegistrationGuard::KeepFactory);
    RegisterT600Devices();
    {
        // Made before the viewer, so that it is in place for a dialog from the viewer's
        // construction onwards and outlives the viewer.
        TScriptedDialogService dialogs;
        std::unique_ptr<TDeviceParameterEditorViewerForm> viewer(NewObject<TDeviceParameterEditorViewerForm>());
        const QStringList lines = viewer->DeviceType_ComboBox->Items();
        // The entry is looked up by its full text and not by position, so other device types may
        // be added around it. A missing entry gives -1 and stops the test here.
        const int index = int(lines.indexOf(QStringLiteral("T600=12")));
        ASSERT_GE(index, 0);
        viewer->DeviceType_ComboBox->SetItemIndex(index);
        emit viewer->DeviceType_ComboBox->activated(index);
        // Choosing the type is only the first half; the checks on the device come after this
        // click.
        viewer->ApplyGomb->click();
        ASSERT_NE(viewer->Device(), nullptr);
        EXPECT_NE(dynamic_cast<TDev_HartOstT600 *>(viewer->Device()), nullptr);
        EXPECT_EQ(viewer->LoadedDeviceType_StaticText->text(), QStringLiteral("T600"));
        EXPECT_EQ(viewer->Device()->DeviceParameterHolder()->Parameters()->Count(), 29);
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    }
}

// ---------------------------------------------------------------- frames

TEST(T600Frames, AnEchoLossDelayBelow20ShowsOffAndTheNextEditSendsZero)
{
    TMeasureOptimalizeFrame_T600 frame;
    TChanges changes;
    frame.SetOnChangeParamValue(changes.Event());
    frame.SetEnabledEchoLossDelayTime(true);
    // 15 lies under the limit of 20, so the frame treats the delay as switched off: the box is
    // unticked and the getter returns 0, not 15. Setting it from code reports no change.
    frame.SetEchoLossDelayTime(15);
    EXPECT_FALSE(frame.EchoLossDelayTimeOnOffCheckBox()->isChecked());
    EXPECT_FALSE(frame.EchoLossDelayTimeValueSP()->isEnabled());
    EXPECT_EQ(frame.EchoLossDelayTime(), 0);
    EXPECT_TRUE(changes.List.empty());
    // The edit is disabled, yet a value set from code still runs its change handler. What goes out
    // is the effective delay, which is 0 while the box is unticked, and not the 60 in the edit.
    frame.EchoLossDelayTimeValueSP()->SetValue(60);
    ASSERT_FALSE(changes.List.empty());
    EXPECT_EQ(changes.List.back(), (TChange{37, 0, 0.0f}));

    // 20 is the smallest value that counts as switched on, so the limit itself belongs to the
    // valid range.
    for (int value : {20, 120}) {
        frame.SetEchoLossDelayTime(value);
        EXPECT_TRUE(frame.EchoLossDelayTimeOnOffCheckBox()->isChecked()) << value;
        EXPECT_TRUE(frame.EchoLossDelayTimeValueSP()->isEnabled()) << value;
        EXPECT_EQ(frame.EchoLossDelayTime(), value);
    }
    // The list is emptied so that the count after the click covers that click alone.
    changes.List.clear();
    frame.EchoLossDelayTimeOnOffCheckBox()->click(); // off
    ASSERT_EQ(changes.List.size(), 1u);
    EXPECT_EQ(changes.List.back(), (TChange{37, 0, 0.0f}));
    EXPECT_FALSE(frame.EchoLossDelayTimeValueSP()->isEnabled());
    // The edit kept 120 from the last setter call while the box was off, so ticking the box sends
    // 120 again without a new entry.
    frame.EchoLossDelayTimeOnOffCheckBox()->click(); // on again: the edit's value
    EXPECT_EQ(changes.List.back(), (TChange{37, 0, 120.0f}));
    // Disabled, the edit stays off whatever the box holds.
    frame.SetEnabledEchoLossDelayTime(false);
    EXPECT_FALSE(frame.EchoLossDelayTimeValueSP()->isEnabled());
}

TEST(T600Frames, ManualEnablesOnlyTheFixedCurrentAndSendsTheTensDigit)
{
    TOutputsFrame_T600 frame;
    TChanges changes;
    frame.SetOnChangeParamValue(changes.Event());
    // The fixed current starts disabled, before a mode has been picked.
    EXPECT_FALSE(frame.FixOutputCurrentValue_SpinEdit()->isEnabled());
    // Index 1 is the manual mode. It swaps the enabled edits: the fixed current opens, and the 4
    // mA and 20 mA values close because they have no part in a fixed output.
    UserPicks(frame.CurrenGeneratorMode_ComboBox(), 1);
    EXPECT_TRUE(frame.FixOutputCurrentValue_SpinEdit()->isEnabled());
    EXPECT_FALSE(frame.OutputValueFor4mA_SpinEdit()->isEnabled());
    EXPECT_FALSE(frame.OutputValueFor20mA_SpinEdit()->isEnabled());
    ASSERT_EQ(changes.List.size(), 1u);
    // The mode is only one digit of P12, so the change names digit 2 and carries the combo index
    // instead of a whole P12 value.
    EXPECT_EQ(changes.List.back(), (TChange{12, 2, 1.0f}));
    UserPicks(frame.CurrenGeneratorMode_ComboBox(), 0);
    EXPECT_FALSE(frame.FixOutputCurrentValue_SpinEdit()->isEnabled());
    EXPECT_TRUE(frame.OutputValueFor4mA_SpinEdit()->isEnabled());
    EXPECT_EQ(changes.List.back(), (TChange{12, 2, 0.0f}));
    // The setter applies the rule and sends nothing.
    changes.List.clear();
    // Loading a value from the device goes through setters such as this one. If it reported a
    // change, merely reading a device would mark its settings as edited.
    frame.SetCurrentGeneratorMode_ItemIndex(1);
    EXPECT_TRUE(frame.FixOutputCurrentValue_SpinEdit()->isEnabled());
    EXPECT_TRUE(changes.List.empty());
    EXPECT_DOUBLE_EQ(frame.FixOutputCurrentValue_SpinEdit()->MaxValue(), 22.0);
    EXPECT_EQ(frame.ErrorIndication_Combobox()->itemText(0), QStringLiteral("Hold - last measured value"));
}

TEST(T600Frames, TheEngineeringUnitSetsTheDecimalsOfP04AndP05)
{
    TMeasureConfigFrame_T600 frame;
    // One row for each unit. Both distances must follow the unit together: with "cm" each shows
    // one decimal, with "m" three.
    const struct
    {
        const char *Unit;
        int Decimals;
    } cases[] = {{"mm", 0}, {"cm", 1}, {"m", 3}, {"ft", 3}, {"inch", 3}};
    for (const auto &c : cases) {
        frame.SetMertekegyseg(QString::fromLatin1(c.Unit));
        EXPECT_EQ(frame.MaximalisMeresiTavolsagSpinEdit()->Decimal(), c.Decimals) << c.Unit;
        EXPECT_EQ(frame.DeadZone_SpinEdit()->Decimal(), c.Decimals) << c.Unit;
    }
}

TEST(T600Frames, ACalculationSystemChangeSendsTheUnitBeforeTheSystem)
{
    TApplication_Frame_T600 frame;
    const TMultiStrings table = T600CalcSystemAndUnitsTable();
    // The frame is handed the address of the table, and below that of the mode list, so both have
    // to stay alive through the picks that follow.
    frame.SetCalcSystemAndEngUnitsTable(&table);
    TStringHolder modes;
    modes.SetStrings({QStringLiteral("Normal Mode"), QStringLiteral("Demo Mode")});
    frame.SetOperatingModeTable(&modes);
    frame.SetCalculationSystem_ItemIndex(0);
    frame.SetEngineeringUnits_ItemIndex(2); // "mm"
    TChanges changes;
    // Attached only after the starting values are set, so the list can hold nothing but what the
    // pick causes.
    frame.SetOnChangeParamValue(changes.Event());
    // One pick leads to two reports, because the unit list belongs to the calculation system and a
    // new system brings a new unit with it.
    UserPicks(frame.CalculationSystem_ComboBox(), 1);
    ASSERT_EQ(changes.List.size(), 2u);
    // The unit is P00's tens digit and has to come first; the system, its hundreds digit, follows.
    // Only the place of the unit is checked here, its value is left open.
    EXPECT_EQ(changes.List[0].Param, 0);
    EXPECT_EQ(changes.List[0].Digit, 2);
    EXPECT_EQ(changes.List[1], (TChange{0, 3, 1.0f}));
    // The operating mode is P00's thousands digit.
    changes.List.clear();
    UserPicks(frame.OperatingMode_ComboBox(), 1);
    ASSERT_EQ(changes.List.size(), 1u);
    EXPECT_EQ(changes.List[0], (TChange{0, 4, 1.0f}));
}

TEST(T600Frames, ClearNeedsAnImageAndSavingPossible)
{
    TMeasureOptimalizeFrame_T600 frame;
    // Save follows Possible alone and the text follows Present alone, while Clear needs both. The
    // second row shows the difference: an image is there, but without Possible it cannot be
    // cleared.
    const struct
    {
        bool Possible;
        bool Present;
        bool Save;
        bool Clear;
        const char *Text;
    } cases[] = {{false, false, false, false, "Not Present"},
                 {false, true, false, false, "Present"},
                 {true, false, true, false, "Not Present"},
                 {true, true, true, true, "Present"}};
    for (const auto &c : cases) {
        frame.SetBackGroundSavePossible(c.Possible);
        frame.SetBackGroundPresent(c.Present);
        EXPECT_EQ(frame.BackgroundSave_Gomb()->isEnabled(), c.Save) << c.Possible << c.Present;
        EXPECT_EQ(frame.BackgoundClear_Gomb()->isEnabled(), c.Clear) << c.Possible << c.Present;
        EXPECT_EQ(frame.BackgroundStateValueLabel()->text(), QString::fromLatin1(c.Text));
    }
    // The frame is still in the state of the last row, with saving possible and an image present.
    // The click on Save below depends on that too, since a disabled button ignores clicks.
    EXPECT_EQ(frame.BackgroundStateValueLabel()->palette().color(QPalette::Window), QColor(Qt::green));
    int saves = 0;
    // Saving is reported through its own callback and not as a parameter change, so it is counted
    // separately.
    frame.OnSaveBackGroundEchoImg = [&saves] { ++saves; };
    frame.BackgroundSave_Gomb()->click();
    EXPECT_EQ(saves, 1);
    TChanges changes;
    frame.SetOnChangeParamValue(changes.Event());
    // The tick box is the ones digit of P35, so the change carries digit 1 and the value 1.
    frame.UsingSavedBkGImg_CheckBox()->click();
    ASSERT_EQ(changes.List.size(), 1u);
    EXPECT_EQ(changes.List[0], (TChange{35, 1, 1.0f}));
}

// ---------------------------------------------------------------- programming window

namespace {

// Opens the programming window on a simulated device loaded from the T600 example file. The
// registration function is handed to the base, which the tests then use through Show, Make, Fix
// and Engine.
struct TT600Window : devicetest::TFamilyPrgWindow<TDev_HartOstT600, THARTOstT600PrgWForm>
{
    TT600Window() : TFamilyPrgWindow(T600_EXAMPLE_FILE, 0, RegisterT600UiWindows) {}
    // The device's P97 as the window reads it.
    void ReadP97(THARTOstT600PrgWForm *w, double aValue)
    {
        Fix.Sim.Maker->Parameters[97].Value = aValue;
        ASSERT_TRUE(Items()->SetPValueATDigit(97, 0, float(aValue)));
        w->UpdateDeviceAllFields();
        THART_OstGenericParamItem p97 = Engine()->GetParam(97);
        p97.Value = aValue;
        Engine()->SetParam(97, aValue);
    }
};

} // namespace

TEST(T600PrgWForm, TheFirmwareDecidesTheBackgroundButtonsAndTheEchoLossDelay)
{
    TT600Window f;
    ASSERT_TRUE(f.Show([&](THARTOstT600PrgWForm *w) {
        // The checks run inside the callback, because the window is only available there.
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Ostrand T600 - BrambleVANE"));
        EXPECT_EQ(w->Page(THARTGenericPrgWForm::pg_Device)->windowTitle(), QStringLiteral("Device (T600 - BrambleVANE)"));
        EXPECT_EQ(w->DeviceInfoBox()->DeviceName(), QStringLiteral("T-600"));
        EXPECT_FALSE(w->DeviceInfoBox()->DevicePicture().isNull());
        EXPECT_EQ(w->DeviceInfoBox()->DeviceSW_Version(), QStringLiteral("3:1.56"));
        EXPECT_EQ(w->BasicPages().size(), 6);
        TMeasureOptimalizeFrame_T600 *opt = w->MeasureOptimalizeFrm();
        // The rows sit on both sides of two limits: saving starts at firmware 119 and the echo
        // loss delay at 125. So 118 against 119 and 124 against 125 each change exactly one
        // answer.
        const struct
        {
            double P97;
            bool Save;
            bool Delay;
        } cases[] = {{118, false, false}, {119, true, false}, {124, true, false}, {125, true, true}};
        for (const auto &c : cases) {
            SCOPED_TRACE(c.P97);
            // The firmware is changed in the simulated device and not in the window, so the new
            // number has to travel through a full read before the frame can follow it.
            f.Fix.Sim.Maker->Parameters[97].Value = c.P97;
            w->ReadAllParamsFromDevice();
            ASSERT_TRUE(f.Fix.WaitIdle(10000));
            // The line being idle does not mean the window is up to date; events still waiting in
            // the queue are delivered first.
            QCoreApplication::processEvents();
            EXPECT_EQ(opt->BackgroundSave_Gomb()->isEnabled(), c.Save);
            // Clear stays disabled in each row, even where Save is enabled, because the device
            // holds no image yet.
            EXPECT_FALSE(opt->BackgoundClear_Gomb()->isEnabled());
            EXPECT_EQ(opt->EnabledEchoLossDelayTime(), c.Delay);
            // The example's P37 of 30 shows only from 125 on.
            EXPECT_EQ(opt->EchoLossDelayTimeOnOffCheckBox()->isChecked(), c.Delay);
            EXPECT_EQ(opt->EchoLossDelayTimeValueSP()->isEnabled(), c.Delay);
        }
    }));
    // The last two digits are the hundredths, the one before them the whole version, and the
    // thousands stand before the colon: 3156 gives 3, 1 and 56. With 125 nothing is left for the
    // front, which shows 0.
    EXPECT_EQ(THARTOstT600PrgWForm::SoftwareVersionText(3156), QStringLiteral("3:1.56"));
    EXPECT_EQ(THARTOstT600PrgWForm::SoftwareVersionText(125), QStringLiteral("0:1.25"));
    EXPECT_EQ(THARTOstT600PrgWForm::HardwareVersionText(1203), QStringLiteral("1203"));
    // The fraction is cut and not rounded, so 7.9 gives 7, and the number is filled with zeros to
    // four places.
    EXPECT_EQ(THARTOstT600PrgWForm::HardwareVersionText(7.9), QStringLiteral("0007"));
}

// A read that brought the delay (P37 30) but not the firmware (P97) shows the device's
// delay, ticked, not the off state of a firmware without it.
TEST(T600PrgWForm, AnEchoLossDelayReadWithoutTheFirmwareShowsTheDevicesDelay)
{
    TT600Window f;
    // Removed before the window opens, so its first read already goes without the firmware number.
    f.Fix.Sim.Maker->Parameters.erase(97);
    ASSERT_TRUE(f.Show([&](THARTOstT600PrgWForm *w) {
        TMeasureOptimalizeFrame_T600 *opt = w->MeasureOptimalizeFrm();
        EXPECT_TRUE(opt->EchoLossDelayTimeOnOffCheckBox()->isChecked());
        EXPECT_EQ(opt->EchoLossDelayTimeValueSP()->Value(), 30.0);
        // The getter is checked besides the edit, because it would return 0 if the delay were
        // taken as switched off.
        EXPECT_EQ(opt->EchoLossDelayTime(), 30);
    }));
}

TEST(T600PrgWForm, ALockedDeviceAsksThePasswordAndCancelStartsNoBatch)
{
    TT600Window f;
    // Password and lock bits are set before the window opens, so the engine learns of the lock
    // from its normal reading. The assertion on DeviceIsLocked makes sure of it before the dialog
    // is expected.
    f.Fix.Sim.Maker->Password = 1234;
    f.Fix.Sim.Maker->StatusBits |= hartost::stUserLock | hartost::stUserPassword;
    ASSERT_TRUE(f.Show([&](THARTOstT600PrgWForm *w) {
        ASSERT_TRUE(f.Engine()->DeviceIsLocked());
        // The number of commands written so far is the yardstick: after a cancelled password it
        // must not have grown.
        const int before = int(f.Fix.Line.WrittenCommands().size());
        // The answer to the dialog has to be prepared before the call that opens it, because a
        // modal dialog does not return until it is closed.
        auto asked = testutil::DriveNextModal([](QDialog *d) {
            EXPECT_NE(qobject_cast<TOpenDevicePasswordForm *>(d), nullptr);
            d->reject();
        });
        // The handler is called directly, so the test does not depend on whether the Save button
        // is enabled.
        w->MeasureOptimalizeFrm_SaveBkgGombEventHandler();
        // A batch started by mistake gets time to reach the line before the commands are counted.
        f.Fix.WaitIdle();
        // Without this check the test would also pass if no password had been asked for at all.
        EXPECT_TRUE(*asked);
        EXPECT_EQ(int(f.Fix.Line.WrittenCommands().size()), before);
    }));
    // The simulated device is asked as well: its P49 must still be 0 after the window has closed.
    EXPECT_DOUBLE_EQ(f.Fix.Sim.Maker->Parameters[49].Value, 0.0);
}

TEST(T600PrgWForm, TheBatchEndReadsTheBitIntoTheBackgroundState)
{
    TT600Window f;
    ASSERT_TRUE(f.Show([&](THARTOstT600PrgWForm *w) {
        TMeasureOptimalizeFrame_T600 *opt = w->MeasureOptimalizeFrm();
        EXPECT_EQ(opt->BackgroundStateValueLabel()->text(), QStringLiteral("Not Present"));
        // The click starts a batch that writes to the device and reads back. The label may change
        // only from what the device reports at the end, hence the wait before it is checked.
        opt->BackgroundSave_Gomb()->click();
        ASSERT_TRUE(f.Fix.WaitIdle(10000));
        QCoreApplication::processEvents();
        EXPECT_EQ(opt->BackgroundStateValueLabel()->text(), QStringLiteral("Present"));
        // The image just saved enables Clear, and the second half of the test needs that for its
        // click.
        EXPECT_TRUE(opt->BackgoundClear_Gomb()->isEnabled());
        opt->BackgoundClear_Gomb()->click();
        ASSERT_TRUE(f.Fix.WaitIdle(10000));
        QCoreApplication::processEvents();
        EXPECT_EQ(opt->BackgroundStateValueLabel()->text(), QStringLiteral("Not Present"));
    }));
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

TEST(T600PrgWForm, TheUnitChainFollowsTheMeasurementMode)
{
    TT600Window f;
    // The window is made without Show here: the unit chain is worked out from the combos alone.
    THARTOstT600PrgWForm *w = f.Make();
    UserPicks(w->ApplicationFrm()->CalculationSystem_ComboBox(), 0);
    UserPicks(w->ApplicationFrm()->EngineeringUnits_ComboBox(), 1); // "cm"
    // Level and distance modes, 0 and 1, hand on the engineering unit "cm" chosen above. Modes 2
    // and 3 have units of their own, and entry 0 of their lists is "m3" and "tons".
    const struct
    {
        int Mode;
        const char *Unit;
    } cases[] = {{0, "cm"}, {1, "cm"}, {2, "m3"}, {3, "tons"}};
    for (const auto &c : cases) {
        // The mode is picked before the unit, since the mode decides what entry 0 of the unit list
        // means.
        UserPicks(w->MeasureConfigFrm()->MeasurementMode_ComboBox(), c.Mode);
        UserPicks(w->MeasureConfigFrm()->MeasurementUnit_Combobox(), 0);
        w->RefreshUnitChain();
        EXPECT_EQ(w->OutputsFrm()->GetMertekegyseg(), QString::fromLatin1(c.Unit)) << c.Mode;
    }
    EXPECT_EQ(w->MeasureConfigFrm()->MeasurementMode_ComboBox()->count(), 4);
}

// ---------------------------------------------------------------- trend window

namespace {

// Drives the trend window without a line: Cycle fills the engine's measured block by hand, sets
// the polling state on the network and then calls the window's update.
struct TT600Trend
{
    TPollingStateNetwork Net;
    TDev_HartOstT600 *Controller = nullptr;
    THARTOstT600TrendWindow *W = nullptr;

    TT600Trend()
    {
        // The window has to be registered before ShowDevTrendWin, which gets it from the factory.
        RegisterT600UiWindows();
        Controller = Net.AddController<TDev_HartOstT600>(T600Key());
        W = dynamic_cast<THARTOstT600TrendWindow *>(Controller->ShowDevTrendWin());
    }
    // The factory is shared by the whole test program, so it is emptied for the tests that follow.
    ~TT600Trend() { TDevWindowFactory::Instance() = TDevWindowFactory{}; }
    THART_OstT600 *Engine() const { return Controller->Engine(); }
    // The polling entry of P74, shared by the legend, which ticks it, and the trend curve, which
    // draws its value.
    TPollingParamItem *SNR() const { return Engine()->PollingParameterHolder()->PollingParameterTable()->FoundItem(74); }
    TChart *Chart() const { return W->TrendChart(); }
    int Points(int aSeries) const { return Chart()->Series(aSeries)->Count(); }
    double LastY(int aSeries) const
    {
        const TChartSeries *s = Chart()->Series(aSeries);
        // An empty series gives a number that no test uses as a value, so a missing point fails
        // the comparison instead of reading outside the series.
        return s->Count() ? s->YValue(s->Count() - 1) : -12345;
    }
    // A cycle in state aState, with the block and P74 as given.
    void Cycle(int32_t aState, uint16_t aError = 0)
    {
        THART_ERRSTAT es;
        es.error = aError;
        es.status = 1;
        THART_OstT600MeasBlock *m = Engine()->GetMeasBlock();
        m->SetES(es);
        m->SetPV(2.5f);
        m->SetPVUnitANDUnitCode(QStringLiteral("m"), 45);
        m->SetCurrent(8.0f);
        // The window checks the network's polling flag besides the state passed to it, so the
        // network must be set before the update.
        Net.SetPolling(true, aState);
        W->UpdateMeasValues(int(aState));
    }
};

} // namespace

TEST(T600TrendWindow, TheSNRAxisAndSeriesAndOnlyStates12And13AddPoints)
{
    TT600Trend f;
    ASSERT_NE(f.W, nullptr);
    EXPECT_EQ(f.W->LeftManginInPixel(), 20);
    ASSERT_EQ(f.Chart()->CustomAxisCount(), 1);
    EXPECT_EQ(f.Chart()->CustomAxis(0)->PositionPixels(), -75);
    EXPECT_TRUE(f.Chart()->CustomAxis(0)->Title().startsWith(QStringLiteral("P74-SNR")));
    ASSERT_EQ(f.W->SNRSeriesIndex(), 2);
    EXPECT_EQ(f.Chart()->Series(2)->Name(), QStringLiteral("Series_SNR"));
    EXPECT_FALSE(f.Chart()->Series(2)->Active());
    // States 11 and 14 are the direct neighbours of 12 and 13, so a range that is one too wide
    // would show here.
    for (int32_t state : {0, 5, 11, 14}) {
        f.Cycle(state);
        EXPECT_EQ(f.Points(0), 0) << state;
    }
    f.Cycle(12);
    EXPECT_EQ(f.Points(0), 1);
    f.Cycle(13);
    EXPECT_EQ(f.Points(0), 2);
    EXPECT_EQ(f.Points(1), 2);
    // Series 1 is the output current, which Cycle sets to 8 mA.
    EXPECT_DOUBLE_EQ(f.LastY(1), 8.0);
    // State 12 would add a point, but polling is off, so both counts have to stay as they are.
    f.Net.SetPolling(false, 12);
    f.W->UpdateMeasValues(12);
    EXPECT_EQ(f.Points(0), 2);
}

TEST(T600TrendWindow, TheLegendSwitchesP74AndClosingUnchecksEveryItem)
{
    TT600Trend f;
    TChartSeries *snr = f.Chart()->Series(f.W->SNRSeriesIndex());
    // SetActive alone does not tell the window anything. The chart's legend handler is called by
    // hand afterwards, and it copies the visible state of the curve to the tick of P74.
    snr->SetActive(true);
    f.Chart()->OnClickLegend(f.Chart());
    EXPECT_TRUE(f.SNR()->Checked());
    snr->SetActive(false);
    f.Chart()->OnClickLegend(f.Chart());
    EXPECT_FALSE(f.SNR()->Checked());
    // Ticked once more, so that closing the window has something to untick.
    snr->SetActive(true);
    f.Chart()->OnClickLegend(f.Chart());
    ASSERT_TRUE(f.SNR()->Checked());
    f.Net.CloseDeviceTrendAblak(0, true);
    QCoreApplication::processEvents();
    // Qt does not carry out deferred deletion in a plain processEvents call, so these events are
    // sent explicitly. Only then can the controller's window pointer be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.Controller->DeviceTrendWin(), nullptr);
    EXPECT_EQ(f.Engine()->PollingParameterHolder()->PollingParameterTable()->GetCheckedItemCount(), 0);
}

TEST(T600TrendWindow, AnInvalidPVStillAddsItsPointAndAP74NotReadIsAGap)
{
    TT600Trend f;
    // Ticked, given a value and marked valid by hand, as if P74 had been polled in this cycle.
    f.SNR()->SetChecked(true);
    f.SNR()->SetValue(18.5);
    f.SNR()->SetValidValue(true);
    f.Cycle(12, 0x0001); // PV not valid by the error word
    EXPECT_EQ(f.W->PrimaryValueLabel->text(), QStringLiteral("Not valid"));
    // An invalid PV changes the label only; the point is still added.
    EXPECT_EQ(f.Points(0), 1);
    EXPECT_DOUBLE_EQ(f.LastY(2), 18.5);
    // Not read in this cycle: a gap, not last cycle's value.
    f.SNR()->SetValidValue(false);
    f.Cycle(12);
    // The gap is itself a point with NaN as its value, so the count rises to 2 as it does for a
    // measured value.
    EXPECT_EQ(f.Points(2), 2);
    EXPECT_TRUE(std::isnan(f.LastY(2)));
    EXPECT_TRUE(f.W->PrimaryValueLabel->text().startsWith(QStringLiteral("2.500 m (Lev)")))
        << f.W->PrimaryValueLabel->text().toStdString();
}

// ---------------------------------------------------------------- status window

TEST(T600StatusWindow, ItsColoursAndBitNames)
{
    TOstT600DeviceStatusANDErrorForm form(nullptr, 0, 0);
    // Called by hand because the form is built directly on the stack.
    form.AfterConstruction();
    for (int bit = 0; bit < 16; ++bit) {
        EXPECT_EQ(form.FDeviceStatusArrayColor[size_t(bit)], clLime) << bit;
        // Errors 0 to 7 are red and the upper ones yellow, except bit 10, which has no colour.
        const TColor error = bit < 8 ? clRed : bit == 10 ? clNone : clYellow;
        EXPECT_EQ(form.FDeviceErrorArrayColor[size_t(bit)], error) << bit;
        EXPECT_EQ(form.StatusList()->item(bit)->text(), TOstT600DeviceStatusANDErrorForm::StatusBitNames()[bit]);
        EXPECT_EQ(form.ErrorList()->item(bit)->text(), TOstT600DeviceStatusANDErrorForm::ErrorBitNames()[bit]);
    }
    THART_ERRSTAT word;
    // Status 0x9000 sets bits 15 and 12. Error 0x0501 sets bits 10, 8 and 0, one from each of the
    // three colour groups.
    word.status = 0x9000;
    word.error = 0x0501;
    form.ShowDeviceStatusAndErrors(word);
    EXPECT_EQ(form.StatusList()->PaintedColor(12), clLime);
    EXPECT_EQ(form.StatusList()->item(15)->text(), QStringLiteral("BKG image present"));
    EXPECT_EQ(form.ErrorList()->PaintedColor(0), clRed);
    EXPECT_EQ(form.ErrorList()->PaintedColor(8), clYellow);
    // Bit 10 is set in the word, but it is painted with its own entry clNone and so stays without
    // colour.
    EXPECT_EQ(form.ErrorList()->PaintedColor(10), clNone);
    EXPECT_EQ(form.ErrorList()->item(0)->text(), QStringLiteral("No echo"));
}

TEST(T600Frames, TheOptimisationEditsSendTheirParameters)
{
    TMeasureOptimalizeFrame_T600 frame;
    TChanges changes;
    frame.SetOnChangeParamValue(changes.Event());
    frame.ThresholdValue_SpinEdit()->SetValue(4.5);
    frame.Damping_SpinEdit()->SetValue(12);
    frame.LevelElevationRate_SpinEdit()->SetValue(2.5);
    frame.LevelDescentRate_SpinEdit()->SetValue(1.5);
    frame.SpecificGravity_SpinEdit()->SetValue(1.2);
    UserPicks(frame.EchoException_Combobox(), 2);
    // The list is compared as a whole, so the order of the edits counts, and so does a report sent
    // twice. The five numbers go out as whole values with digit 0, the echo exception as the ones
    // digit of P25.
    const std::vector<TChange> expected = {{29, 0, 4.5f}, {20, 0, 12.0f}, {26, 0, 2.5f}, {27, 0, 1.5f},
                                           {32, 0, 1.2f}, {25, 1, 2.0f}};
    EXPECT_EQ(changes.List, expected);
    EXPECT_EQ(frame.GetDampingTime(), 12);
    // The second calculation system measures in feet, so the rate label has to change with it.
    frame.SetCalcSystemType(1);
    EXPECT_EQ(frame.LevelElevationRateUnitLabel()->text(), QStringLiteral("ft/h"));
}
