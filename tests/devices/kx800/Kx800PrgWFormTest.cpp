// The Kx800 programming windows on the network over the scripted line, answered by the
// simulator's Kx800 model with the example file's devices: the parameter map both ways,
// pages and units by mode, the hardware code, the TOT1 clear, the KV800's simulation and
// version fields, and the fill that writes nothing.

#include "DevHartOstKx800.h"
#include "DevHartWindows.h"
#include "DevIdentFrames.h"
#include "DeviceUserPasswordUnlockForms.h"
#include "EchoMapFrame.h"
#include "EchoTotalizerSimulationGroups.h"
#include "HARTOstKx800.h"
#include "HARTOstKx800PrgWForms.h"
#include "HartNetworkTestUtil.h"
#include "HartSimConfig.h"
#include "Kx800Frames.h"
#include "Kx800Members.h"
#include "Kx800UiWindows.h"
#include "LoggerFrames.h"
#include "ModalDialogHelper.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "ScriptedDialogService.h"
#include "VMTContainer.h"
#include "VMTOnOffFrame.h"
#include "../FamilyPrgWindowFixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

using namespace hartnettest;

namespace {

// Indexes of the example file's devices.
constexpr int WinKL800 = 0;
// These indexes have two uses: they select the device within the example file, and they pick the
// matching controller and window classes in the switches below, so they must stay in the order of
// the file.
constexpr int WinKM800 = 1;
constexpr int WinKV800 = 2;
constexpr int WinKR800 = 3;

// Pairs the family fixture with the Kx800 controller and window base classes. A test either builds
// a window directly with Make and sets parameter items by hand, or runs a body through Show and
// lets commands travel to the simulator.
struct TKx800Window : devicetest::TFamilyPrgWindow<TDev_HartOstKx800, THARTOstKx800PrgWForm>
{
    // The fixture calls the lambda to create the controller on its network, so the class has to
    // match the device that aDevice selects in the file. The index is captured by value because
    // the lambda is handed on to the base class. The default branch serves WinKR800.
    explicit TKx800Window(int aDevice)
        : TFamilyPrgWindow(KX800_EXAMPLE_FILE, aDevice, RegisterKx800UiWindows,
                           [aDevice](TNetFixture &aFix, const TDevice &aKey) -> TDev_HartOstKx800 * {
                               switch (aDevice) {
                               case WinKL800: return aFix.Net.AddController<TDev_HartOstKL800>(aKey);
                               case WinKM800: return aFix.Net.AddController<TDev_HartOstKM800>(aKey);
                               case WinKV800: return aFix.Net.AddController<TDev_HartOstKV800>(aKey);
                               default: return aFix.Net.AddController<TDev_HartOstKR800>(aKey);
                               }
                           })
    {
    }
    // Looks the item up by its P number, so Item(98) is P98. Tests that cannot count on the
    // parameter being there compare the result with nullptr first.
    TParameterItem *Item(uint16_t aParam) const { return Items()->GetItemByPID(aParam); }
};

// A digit a list can show for a row, and the number a spin edit takes.
double ShownValue(const TKx800MapRow &aRow)
{
    // A row with Digit 0 stands for the whole parameter and gets 2.5, so a lost fraction would
    // show. A row for one decimal digit gets 1. The mode and unit lists get 0, and the flow method
    // gets 11, which needs two digits.
    switch (aRow.Control) {
    case TKx800Control::OperatingMode:
    case TKx800Control::MeasuringUnit: return 0;
    case TKx800Control::FlowMethod: return 11; // tank shape 1, variant 1
    default: return aRow.Digit == 0 ? 2.5 : 1;
    }
}

// Qt emits activated for a user's choice but not for setCurrentIndex, so the signal is raised by
// hand after the index is set. It is raised even when the index does not change, which matters
// where a list already stands at 0.
void UserPicks(QComboBox *aCombo, int aIndex)
{
    aCombo->setCurrentIndex(aIndex);
    emit aCombo->activated(aIndex);
}

} // namespace

// ---------------------------------------------------------------- the map

struct TMemberCase
{
    // Device picks the window class and Bit picks the rows of the parameter map, so the two must
    // name the same member.
    int Device;
    TKx800MemberBit Bit;
};

class Kx800PrgWFormMap : public ::testing::TestWithParam<TMemberCase>
{
};

// Runs the map in both directions for one member. The parameter items are set first and the window
// is filled from them, then each control is changed and its row is read back through Kx800MapRead.
TEST_P(Kx800PrgWFormMap, EveryRowFillsItsControlAndTheControlWritesItsDigitBack)
{
    TKx800Window f(GetParam().Device);
    THARTOstKx800PrgWForm *w = nullptr;
    switch (GetParam().Device) {
    case WinKL800: w = f.Make<THARTOstKL800PrgWForm>(); break;
    case WinKM800: w = f.Make<THARTOstKM800PrgWForm>(); break;
    case WinKV800: w = f.Make<THARTOstKV800PrgWForm>(); break;
    default: w = f.Make<THARTOstKR800PrgWForm>(); break;
    }
    w->SetUserSecurityLevel(127);
    const std::vector<TKx800MapRow> rows = Kx800ParameterMapOf(GetParam().Bit);
    // All rows are stored before the fill, because several rows can be digits of the same
    // parameter. SetPValueATDigit places one digit, while SetValue replaces the whole number.
    for (const TKx800MapRow &row : rows) {
        TParameterItem *item = f.Item(row.Param);
        ASSERT_NE(item, nullptr) << "P" << row.Param;
        if (row.Digit == 0)
            item->SetValue(float(ShownValue(row)));
        else
            ASSERT_TRUE(f.Items()->SetPValueATDigit(row.Param, row.Digit, float(ShownValue(row))));
    }
    // Clears the marks left by preparing the values, so that the count checked after the fill can
    // come from the fill alone.
    f.Items()->ClearAll_DownloadUploadCheckedState();
    w->UpdateDeviceAllFields();
    for (const TKx800MapRow &row : rows)
        EXPECT_DOUBLE_EQ(w->ControlValue(row.Control), ShownValue(row)) << "P" << row.Param << " d" << row.Digit;
    EXPECT_EQ(f.Items()->GetDownloadUploadCheckedNum(), 0) << "the fill wrote";
    // Controls of rows the member does not have are not filled.
    for (const TKx800MapRow &row : Kx800ParameterMap())
        if (!(row.Members & GetParam().Bit) && w->ControlWidget(row.Control)) {
            // A combo box that was never filled has index -1, which makes it a clear witness.
            // Controls of other kinds are passed over here.
            if (auto *combo = qobject_cast<QComboBox *>(w->ControlWidget(row.Control))) {
                EXPECT_EQ(combo->currentIndex(), -1) << "P" << row.Param;
            }
        }

    for (const TKx800MapRow &row : rows) {
        QWidget *control = w->ControlWidget(row.Control);
        ASSERT_NE(control, nullptr);
        double expected = 0;
        if (auto *combo = qobject_cast<QComboBox *>(control)) {
            // The flow method moves from the filled 11 to 12 and the other digit lists from 1 to
            // 0, so the value read back differs from the one stored before. Mode and unit already
            // stand at 0 and are picked again.
            const int index = row.Control == TKx800Control::FlowMethod ? 12 : 0;
            UserPicks(combo, index);
            expected = index;
        } else if (auto *spin = qobject_cast<TMySpinEdit *>(control)) {
            spin->SetValue(3);
            expected = 3;
        }
        // Starts at a value that none of the expected results has, so a read that succeeds without
        // storing anything fails the comparison.
        double written = -1;
        ASSERT_TRUE(Kx800MapRead(*f.Items(), row, written));
        EXPECT_DOUBLE_EQ(written, expected) << "P" << row.Param << " d" << row.Digit;
    }
    EXPECT_TRUE(w->ParameterItemChanged());
}

// Runs the map test once for each of the four members, each with its own window class and its own
// member bit.
INSTANTIATE_TEST_SUITE_P(Members, Kx800PrgWFormMap,
                         ::testing::Values(TMemberCase{WinKL800, kmKL800}, TMemberCase{WinKM800, kmKM800},
                                           TMemberCase{WinKV800, kmKV800}, TMemberCase{WinKR800, kmKR800}));

// P1 digit 1 holds the measurement mode and P2 digit 2 the unit. Mode 3 leaves a list of two
// units, so the stored 7 has no entry to select and the index must become -1 without that -1 being
// written back to P2.
TEST(Kx800PrgWForm, AFillWithAUnitTheListCannotShowLeavesTheDevicesValueAndMarksNothing)
{
    TKx800Window f(WinKM800);
    THARTOstKx800PrgWForm *w = f.Make<THARTOstKM800PrgWForm>();
    ASSERT_TRUE(f.Items()->SetPValueATDigit(1, 1, 3)); // volume: two units
    ASSERT_TRUE(f.Items()->SetPValueATDigit(2, 2, 7)); // a unit beyond the list
    // Keeps the whole of P2 and not just its second digit, so a change to a neighbouring digit
    // would be noticed too.
    const float held = f.Item(2)->Value();
    f.Items()->ClearAll_DownloadUploadCheckedState();
    w->UpdateDeviceAllFields();
    EXPECT_EQ(w->MeasureConfigFrm()->MeasureUnitIndex(), -1);
    EXPECT_FLOAT_EQ(f.Item(2)->Value(), held);
    EXPECT_FALSE(f.Item(2)->CheckedForDownloadUpload());
    EXPECT_FALSE(w->ParameterItemChanged());
    // The user's choice of the same list writes the digit and marks it.
    UserPicks(w->MeasureConfigFrm()->MeasurementUnit_Combobox(), 1);
    // The pick of index 1 must replace the 7 in digit 2. Starting from -1 shows that the read
    // really delivered a digit.
    int32_t digit = -1;
    ASSERT_TRUE(f.Item(2)->GetValueATDigit(2, digit));
    EXPECT_EQ(digit, 1);
    EXPECT_TRUE(f.Item(2)->CheckedForDownloadUpload());
}

// The logger page's clock shows P37 (year), P38 (month, day) and P39 (hour, minute) as
// the fill finds them, marks nothing, and an edit of it writes its digits back.
TEST(Kx800PrgWForm, TheLoggerClockShowsTheDevicesDateAndTime)
{
    // Goes through the two members whose windows are tested with a logger page, using a fresh
    // fixture for each.
    for (const int device : {WinKV800, WinKR800}) {
        SCOPED_TRACE(device);
        TKx800Window f(device);
        // The two Make calls return pointers to different classes, so one branch is cast to the
        // common base to give the conditional expression a single type.
        THARTOstKx800PrgWForm *w = device == WinKV800 ? static_cast<THARTOstKx800PrgWForm *>(f.Make<THARTOstKV800PrgWForm>())
                                                      : f.Make<THARTOstKR800PrgWForm>();
        // The tens digit of P98 is 3 in 1330, which stands for relay and logger together in the
        // hardware code cases below.
        f.Item(98)->SetValue(1330); // with the logger
        f.Item(37)->SetValue(2026);
        // Month and day share one number as month * 100 + day, so 1213 is month 12, day 13. Hour
        // and minute are packed the same way, and 830 is 8:30 with no leading zero.
        f.Item(38)->SetValue(1213);
        f.Item(39)->SetValue(830);
        f.Items()->ClearAll_DownloadUploadCheckedState();
        w->UpdateDeviceAllFields();
        const TRTC_Type clock = w->LoggerFrm()->RTC_Value();
        EXPECT_EQ(clock.Year, 2026);
        EXPECT_EQ(clock.Mounth, 12);
        EXPECT_EQ(clock.Day, 13);
        EXPECT_EQ(clock.Hour, 8);
        EXPECT_EQ(clock.Minute, 30);
        // The day editor is reached by its object name, so renaming the widget makes the lookup
        // return null and stops the test here.
        auto *day = w->LoggerFrm()->findChild<TMySpinEdit *>(QStringLiteral("NapSpinEdit"));
        ASSERT_NE(day, nullptr);
        EXPECT_DOUBLE_EQ(day->Value(), 13);
        EXPECT_EQ(f.Items()->GetDownloadUploadCheckedNum(), 0) << "the fill wrote";
        // Editing the day alone has to rebuild the packed number: month 12 stays and 1213 becomes
        // 1214.
        day->SetValue(14);
        EXPECT_FLOAT_EQ(f.Item(38)->Value(), 1214);
    }
}

// ---------------------------------------------------------------- pages and units

TEST(Kx800PrgWForm, TheMeasurementModeEnablesTheVolumeAndFlowPagesAndChoosesTheOutputsUnit)
{
    TKx800Window f(WinKV800);
    THARTOstKx800PrgWForm *w = f.Make<THARTOstKV800PrgWForm>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Ostrand - KV800 Sorrel VANE"));
    EXPECT_EQ(w->Page(THARTGenericPrgWForm::pg_Device)->windowTitle(), QStringLiteral("Device (KV800 - Sorrel VANE)"));
    EXPECT_EQ(w->DeviceInfoBox()->DeviceName(), QStringLiteral("KV800 - Sorrel VANE"));
    EXPECT_EQ(w->BasicPages().size(), 8);
    ASSERT_NE(w->LoggerPage(), nullptr);

    UserPicks(w->ApplicationFrm()->CalculationSystem_ComboBox(), 0);
    UserPicks(w->ApplicationFrm()->EngineeringUnits_ComboBox(), 1); // "cm"
    w->MeasureOptimalizeFrm()->SetSpecificGravity(0);
    // Each case gives the mode index, whether the tank and flow pages are enabled, and the unit
    // the outputs page shows. An empty unit is expected for modes 2 and 4.
    struct
    {
        int Mode;
        bool Tank;
        bool Flow;
        const char *Unit;
    } const cases[] = {{0, false, false, "cm"}, {1, false, false, "cm"}, {2, false, false, ""},
                       {3, true, false, "m3"},  {4, true, false, ""},     {5, false, true, "m3/sec"}};
    for (const auto &c : cases) {
        // The time unit is set after the mode and the chain is refreshed last, so the output unit
        // is read with both in place. Time index 0 supplies the "sec" of "m3/sec" in mode 5.
        UserPicks(w->MeasureConfigFrm()->MeasurementMode_ComboBox(), c.Mode);
        w->MeasureConfigFrm()->SetTimeMode_ItemIndex(0);
        w->RefreshUnitChain();
        EXPECT_EQ(w->TankSiloPage()->isEnabled(), c.Tank) << c.Mode;
        EXPECT_EQ(w->FlowPage()->isEnabled(), c.Flow) << c.Mode;
        EXPECT_EQ(w->OutputsFrm()->GetMertekegyseg(), QString::fromLatin1(c.Unit)) << c.Mode;
    }
    // Another value changes nothing.
    w->EnablePagesForMeasureMode(9);
    // The last case was mode 5, which left the flow page enabled, so an unknown mode must leave it
    // that way.
    EXPECT_TRUE(w->FlowPage()->isEnabled());
    // The density turns the volume unit into the mass unit.
    UserPicks(w->MeasureConfigFrm()->MeasurementMode_ComboBox(), 3);
    // The earlier cases ran with density 0, which keeps "m3" for mode 3. Entering 1.2 must carry
    // through to the outputs page through the editor's own signal, since the test does not refresh
    // the chain here.
    w->MeasureOptimalizeFrm()->SpecificGravity_SpinEdit()->SetValue(1.2);
    EXPECT_EQ(w->OutputsFrm()->GetMertekegyseg(), QStringLiteral("tons"));
}

// Index 1 of the list selects feet and index 0 metres. The choice made on the application page has
// to reach the window's own mode, the measurement page and the optimisation page, and then has to
// be undone when the list goes back.
TEST(Kx800PrgWForm, TheCalculationSystemFollowsTheApplicationPageIntoTheWindowAndThePages)
{
    TKx800Window f(WinKM800);
    THARTOstKx800PrgWForm *w = f.Make<THARTOstKM800PrgWForm>();
    UserPicks(w->ApplicationFrm()->CalculationSystem_ComboBox(), 1);
    EXPECT_EQ(w->SystemCalculationMode(), 1);
    EXPECT_EQ(w->MeasureConfigFrm()->MertekEgysegRendszerType(), 1);
    EXPECT_EQ(w->MeasureOptimalizeFrm()->HangTerjedesLabel()->text(), QStringLiteral("ft"));
    EXPECT_EQ(w->ApplicationFrm()->Mertekegyseg(), QStringLiteral("ft"));
    // The unit labels carry the value 666 in their "tag" property. Counting those that read "ft"
    // shows that all three were changed, and a new tagged label on this page changes the expected
    // count.
    const QList<QLabel *> marked = w->MeasureConfigFrm()->findChildren<QLabel *>();
    int ft = 0;
    for (QLabel *l : marked)
        if (l->property("tag").toInt() == 666 && l->text() == QStringLiteral("ft"))
            ++ft;
    EXPECT_EQ(ft, 3);
    UserPicks(w->ApplicationFrm()->CalculationSystem_ComboBox(), 0);
    EXPECT_EQ(w->SystemCalculationMode(), 0);
    EXPECT_EQ(w->MeasureOptimalizeFrm()->HangTerjedesLabel()->text(), QStringLiteral("m"));
}

// ---------------------------------------------------------------- hardware code

struct THwCase
{
    // Tens is the tens digit placed into P98. Relay and Logger say which boxes that digit must
    // bring up on the given member.
    int Device;
    int Tens;
    bool Relay;
    bool Logger;
};

class Kx800PrgWFormHwCode : public ::testing::TestWithParam<THwCase>
{
};

// Setting P98 alone has to switch the boxes, since no fill is called afterwards. Where there is a
// logger page, the logger parameters must also be marked as used or unused to match.
TEST_P(Kx800PrgWFormHwCode, TheTensDigitShowsTheRelayAndLoggerBoxesAndMarksTheLoggerParameters)
{
    const THwCase &c = GetParam();
    TKx800Window f(c.Device);
    THARTOstKx800PrgWForm *w = nullptr;
    switch (c.Device) {
    case WinKL800: w = f.Make<THARTOstKL800PrgWForm>(); break;
    case WinKM800: w = f.Make<THARTOstKM800PrgWForm>(); break;
    case WinKV800: w = f.Make<THARTOstKV800PrgWForm>(); break;
    default: w = f.Make<THARTOstKR800PrgWForm>(); break;
    }
    TParameterItem *hw = f.Item(98);
    ASSERT_NE(hw, nullptr);
    // Only the tens digit varies: Tens 3 gives 1035 and Tens 0 gives 1005. The other digits are
    // fixed and have no part in the expectations.
    hw->SetValue(float(1000 + 10 * c.Tens + 5));
    EXPECT_EQ(w->OutputsFrm()->RelayBoxVisible(), c.Relay);
    // A window without a logger page has nothing further to check, so its cases end after the
    // relay box.
    if (!w->LoggerFrm())
        return;
    EXPECT_EQ(w->LoggerFrm()->LoggerBoxVisible(), c.Logger);
    // Covers P34 to P39 and skips numbers the member has no item for.
    for (uint16_t p = 34; p <= 39; ++p)
        if (TParameterItem *item = f.Item(p)) {
            EXPECT_EQ(item->Used(), c.Logger) << "P" << p;
        }
}

// The same digit can mean different things by member: 2 brings no box on the KM800 but the logger
// on the KV800 and KR800, while 3 brings both boxes on those two. The KM800's relay case uses
// digit 1.
INSTANTIATE_TEST_SUITE_P(Members, Kx800PrgWFormHwCode,
                         ::testing::Values(THwCase{WinKL800, 0, false, false}, THwCase{WinKL800, 3, true, false},
                                           THwCase{WinKM800, 2, false, false}, THwCase{WinKM800, 1, true, false},
                                           THwCase{WinKV800, 0, false, false}, THwCase{WinKV800, 2, false, true},
                                           THwCase{WinKV800, 3, true, true}, THwCase{WinKR800, 0, false, false},
                                           THwCase{WinKR800, 2, false, true}, THwCase{WinKR800, 3, true, true}));

// ---------------------------------------------------------------- TOT1 clear

TEST(Kx800PrgWForm, ClearingTOT1AsksFirstAndReachesTheDeviceOnlyWithYes)
{
    // Show runs the body with the window on the scripted line, so the clicks below lead to real
    // commands to the simulator.
    TKx800Window f(WinKM800);
    ASSERT_TRUE(f.Show([&](THARTOstKx800PrgWForm *w) {
        const int before = f.Count(137);
        // The answer has to be queued before the click, because the question is asked while the
        // click is being handled.
        f.Dialogs.ExpectMessageDlg(mrNo, TEchoTotalizerGroup::ClearTOT1QuestionText());
        w->ClearTOT1Gomb()->click();
        // Waiting before the count gives a wrongly sent command the time to reach the line.
        f.Fix.WaitIdle();
        EXPECT_EQ(f.Count(137), before);
        EXPECT_EQ(w->ClearTOT1Gomb()->toolTip(), QStringLiteral("Clear Totalizer TOT1"));

        f.Dialogs.ExpectMessageDlg(mrYes, TEchoTotalizerGroup::ClearTOT1QuestionText());
        w->ClearTOT1Gomb()->click();
        ASSERT_TRUE(f.Fix.WaitIdle());
        // Compares with the count taken at the start, so the Yes must add exactly one command 137
        // and the earlier No none.
        EXPECT_EQ(f.Count(137), before + 1);
    }));
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
    EXPECT_EQ(f.Fix.Sim.Maker->Totalizer1, 0.0f);
}

TEST(Kx800PrgWForm, ALockedDeviceAsksThePasswordBeforeTheTOT1ClearAndCancelSendsNothing)
{
    TKx800Window f(WinKM800);
    // The lock is set on the simulator before Show, so the engine already knows it as a device
    // state when the body runs.
    f.Fix.Sim.Maker->Password = 1234;
    f.Fix.Sim.Maker->StatusBits |= hartost::stUserLock;
    ASSERT_TRUE(f.Show([&](THARTOstKx800PrgWForm *w) {
        ASSERT_TRUE(f.Engine()->DeviceIsLocked());
        // Counts every command written, not just 137, so that a cancelled password cannot leave
        // any other command on the line either.
        const int before = int(f.Fix.Line.WrittenCommands().size());
        f.Dialogs.ExpectMessageDlg(mrYes, TEchoTotalizerGroup::ClearTOT1QuestionText());
        // The handler must be in place before the click, because the password form is modal and
        // the click does not return until it closes. The handler rejects the form, and the
        // returned flag tells whether it came up at all.
        auto asked = testutil::DriveNextModal([](QDialog *d) {
            EXPECT_NE(qobject_cast<TOpenDevicePasswordForm *>(d), nullptr);
            d->reject();
        });
        w->ClearTOT1Gomb()->click();
        f.Fix.WaitIdle();
        EXPECT_TRUE(*asked);
        EXPECT_EQ(int(f.Fix.Line.WrittenCommands().size()), before);
    }));
    EXPECT_EQ(f.Count(137), 0);
}

// ---------------------------------------------------------------- KV800

TEST(Kx800PrgWForm, KV800ActivatingWithoutAModeWarnsAndSendsNothing)
{
    TKx800Window f(WinKV800);
    ASSERT_TRUE(f.Show([&](THARTOstKx800PrgWForm *base) {
        auto *w = qobject_cast<THARTOstKV800PrgWForm *>(base);
        ASSERT_NE(w, nullptr);
        // Mode -1 stands for an empty list and 0 for "Off". Neither is a simulation to start, so
        // each must bring the warning and leave the count of command 180 alone.
        for (int mode : {-1, 0}) {
            w->SzimulaciosFrm()->SetSimMode(mode);
            if (mode < 0)
                w->SzimulaciosFrm()->SimulationModeComboBox()->setCurrentIndex(-1);
            const int before = f.Count(180);
            f.Dialogs.ExpectMessageDlg(mrOk, TEchoSimulationGroup::SelectSimulationModeText());
            w->SimulationModeOnGomb()->click();
            f.Fix.WaitIdle();
            EXPECT_EQ(f.Count(180), before) << mode;
        }
        // A mode goes out with its values and the device simulates.
        w->SzimulaciosFrm()->SetSimMode(2);
        w->SzimulaciosFrm()->SetSimLowerValue(4.5);
        w->SimulationModeOnGomb()->click();
        ASSERT_TRUE(f.Fix.WaitIdle());
        // The count is still 1 in total, which also confirms that the two refused attempts sent
        // nothing. The lower value arrives in P86.
        EXPECT_EQ(f.Count(180), 1);
        EXPECT_DOUBLE_EQ(f.Fix.Sim.Maker->Parameters.at(86).Value, 4.5);
        EXPECT_NE(f.Fix.Sim.Maker->StatusBits & hartost::stSimulation, 0);
        w->SimulationModeOffGomb()->click();
        ASSERT_TRUE(f.Fix.WaitIdle());
        EXPECT_EQ(f.Count(180), 2);
        EXPECT_EQ(f.Fix.Sim.Maker->StatusBits & hartost::stSimulation, 0);
    }));
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

// Level 17 shows the simulation group as the result of a level change, and a later refresh of the
// parameter rows hides it again. At level 51 the same switch of view leaves it shown.
TEST(Kx800PrgWForm, KV800LevelSeventeenShowsTheSimulationGroupAfterALevelChangeNotAfterARefresh)
{
    TKx800Window f(WinKV800);
    auto *w = f.Make<THARTOstKV800PrgWForm>();
    EXPECT_FALSE(f.Engine()->SimulationIsActive());
    // Goes through 51 first so that setting 17 is a real change of level.
    w->SetUserSecurityLevel(51);
    w->SetUserSecurityLevel(17);
    EXPECT_TRUE(w->SimulationGroupShown());
    w->UpdateDeviceAllFields();
    w->SetBasicAdvancedMode(false); // the advanced view refreshes every parameter row
    EXPECT_FALSE(w->SimulationGroupShown());
    w->SetUserSecurityLevel(51);
    // Switches to basic and back, so that the advanced view refreshes its rows once more, this
    // time at level 51.
    w->SetBasicAdvancedMode(true);
    w->SetBasicAdvancedMode(false);
    EXPECT_TRUE(w->SimulationGroupShown());
    EXPECT_EQ(TEchoSimulationGroup::SimulationReadHint(),
              QStringLiteral("Update the simulation parameter values \u200B\u200Bfrom the device"));
    EXPECT_EQ(w->SimModeRefreshParamValuesFromDevGomb()->toolTip(), TEchoSimulationGroup::SimulationReadHint());
}

// The software number splits by decimal places: 3156 gives 3, then 1, then 56. A fraction is
// rounded first, so 3155.6 reads the same, and 42 fills the missing places with zeros.
TEST(Kx800PrgWForm, KV800VersionFieldsFromP97AndP98)
{
    EXPECT_EQ(THARTOstKV800PrgWForm::SoftwareVersionText(3156), QStringLiteral("3:1.56"));
    EXPECT_EQ(THARTOstKV800PrgWForm::SoftwareVersionText(3155.6), QStringLiteral("3:1.56"));
    EXPECT_EQ(THARTOstKV800PrgWForm::SoftwareVersionText(42), QStringLiteral("0:0.42"));
    EXPECT_EQ(THARTOstKV800PrgWForm::HardwareVersionText(1234), QStringLiteral("1234"));
    // The hardware text has four places. Above 9999 the thousands become one letter, so 12345 is
    // 12 thousands, written c, followed by 345. Small numbers are padded with zeros and a negative
    // one gives a dash.
    EXPECT_EQ(THARTOstKV800PrgWForm::HardwareVersionText(12345), QStringLiteral("c345"));
    EXPECT_EQ(THARTOstKV800PrgWForm::HardwareVersionText(7), QStringLiteral("0007"));
    EXPECT_EQ(THARTOstKV800PrgWForm::HardwareVersionText(-3), QStringLiteral("-"));

    TKx800Window f(WinKV800);
    ASSERT_TRUE(f.Show([&](THARTOstKx800PrgWForm *w) {
        // The example's KV800 holds P97 3160 and P98 1330.
        EXPECT_EQ(w->DeviceInfoBox()->DeviceSW_Version(), QStringLiteral("3:1.60"));
        EXPECT_EQ(w->DeviceInfoBox()->DeviceHW_Version(), QStringLiteral("1330"));
    }));
}

// ---------------------------------------------------------------- echo map

TEST(Kx800PrgWForm, TheEchoMapPageReadsOnceRepeatsAndStopsTheRepetition)
{
    TKx800Window f(WinKM800);
    ASSERT_TRUE(f.Show([&](THARTOstKx800PrgWForm *w) {
        TEchoMapFrame *page = w->EchoMapFrm();
        ASSERT_NE(page->EchoMapHolder(), nullptr);
        EXPECT_EQ(page->ListModel()->rowCount(), 0);
        // The handler behind the page's button is called directly with the mode, so the test does
        // not depend on the button's own state.
        w->EchoMapFrmOnGetButton(TEchoMapFrame::lmReadOnce);
        ASSERT_TRUE(f.Fix.WaitIdle());
        EXPECT_EQ(page->ListModel()->rowCount(), 3); // the example's three echoes

        w->EchoMapFrmOnGetButton(TEchoMapFrame::lmStartAuto);
        EXPECT_TRUE(f.Fix.Net.AutoRepeatModeActive());
        w->EchoMapFrmOnGetButton(TEchoMapFrame::lmStop);
        EXPECT_FALSE(f.Fix.Net.AutoRepeatModeActive());
        f.Fix.WaitIdle();
        // Lets queued events run after the stop, so that the button's state is read once the page
        // has settled.
        QCoreApplication::processEvents();
        EXPECT_TRUE(page->GetButton()->isEnabled());
    }));
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

// ---------------------------------------------------------------- linearisation units

TEST(Kx800PrgWForm, TheUnitChainGivesTheLinearisationTableItsInputOrOutputUnitByMode)
{
    TKx800Window f(WinKV800);
    THARTOstKx800PrgWForm *w = f.Make<THARTOstKV800PrgWForm>();
    UserPicks(w->ApplicationFrm()->CalculationSystem_ComboBox(), 0);
    UserPicks(w->ApplicationFrm()->EngineeringUnits_ComboBox(), 1); // "cm"
    w->MeasureOptimalizeFrm()->SetSpecificGravity(0);
    TVMTHolder *table = f.Engine()->VMT_Table();
    ASSERT_NE(table, nullptr);
    // "before" marks a side of the table that the mode must leave untouched. Length modes write
    // the input unit, and volume and flow write the output unit.
    struct
    {
        int Mode;
        const char *Input;  // the table's input unit after the mode
        const char *Output; // and its output unit
    } const cases[] = {
        {0, "cm", "before"}, // distance: the length unit is the table's input
        {1, "cm", "before"}, // level
        {2, "before", "before"},
        {4, "before", "before"},
        {3, "before", "m3"}, // volume: the volume unit is the table's output
        {5, "before", "m3/sec"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Mode);
        // Both units and both codes are reset in every round, so a value left by the previous mode
        // cannot pass for a new one. The code 99 plays the same part for the numbers as "before"
        // does for the texts.
        table->SetInputDimStr(QStringLiteral("before"));
        table->SetInputDimCode(99);
        table->SetOutputDimStr(QStringLiteral("before"));
        table->SetOutputDimCode(99);
        UserPicks(w->MeasureConfigFrm()->MeasurementMode_ComboBox(), c.Mode);
        w->MeasureConfigFrm()->SetTimeMode_ItemIndex(0);
        w->RefreshUnitChain();
        EXPECT_EQ(table->InputDimStr(), QString::fromLatin1(c.Input));
        EXPECT_EQ(table->OutputDimStr(), QString::fromLatin1(c.Output));
        // Where the chain writes a unit it also writes code 0, and where it does not the 99 must
        // survive.
        EXPECT_EQ(table->InputDimCode(), std::strcmp(c.Input, "before") == 0 ? 99 : 0);
        EXPECT_EQ(table->OutputDimCode(), std::strcmp(c.Output, "before") == 0 ? 99 : 0);
    }
}

// Follows the values back from the device's reply into the frame, after switching on and after
// switching off.
TEST(Kx800PrgWForm, KV800TheSimulationFrameShowsWhatTheDeviceAnsweredToCommand180)
{
    TKx800Window f(WinKV800);
    ASSERT_TRUE(f.Show([&](THARTOstKx800PrgWForm *base) {
        auto *w = qobject_cast<THARTOstKV800PrgWForm *>(base);
        ASSERT_NE(w, nullptr);
        w->SzimulaciosFrm()->SetSimMode(2);
        w->SzimulaciosFrm()->SetSimLowerValue(4.5);
        w->SimulationModeOnGomb()->click();
        ASSERT_TRUE(f.Fix.WaitIdle());
        EXPECT_EQ(w->SzimulaciosFrm()->SimMode(), 2);
        EXPECT_DOUBLE_EQ(w->SzimulaciosFrm()->SimLowerValue(), 4.5);
        // Disabling sends mode 0; the device's answer puts the frame back to "Off".
        const int before = f.Count(180);
        w->SimulationModeOffGomb()->click();
        ASSERT_TRUE(f.Fix.WaitIdle());
        EXPECT_EQ(f.Count(180), before + 1);
        EXPECT_EQ(w->SzimulaciosFrm()->SimMode(), 0);
        // Switching off changes the mode but keeps the lower value that was in use.
        EXPECT_DOUBLE_EQ(w->SzimulaciosFrm()->SimLowerValue(), 4.5);
    }));
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}
