/*
 * Drives the add-network dialog through its own widgets and checks what it shows, what it asks and
 * what it leaves in its settings. The fixture joins a port list, a set of default settings and the
 * form; a test adds ports, refreshes the form, selects a port and clicks. Values travel from the
 * defaults into the form's working settings, from there into the fields, and back to the defaults
 * when saving is ticked. Message boxes are answered by a scripted service, so an expected message
 * has to be registered before the click that raises it. A selection comes after the refresh that
 * builds the choice.
 */
#include "AddNetworkForm.h"

#include "CommPortListHolder.h"
#include "CommPortListItems.h"
#include "FakeCommPortListSystem.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "NodeNetworkSettingsHolder.h"
#include "ScriptedDialogService.h"

#include <QCheckBox>
#include <QLayout>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// One row for AddPorts. Group and Compatible decide in which modes the port is listed; Used and
// OutUsed lead to two different questions when OK is clicked on the port.
struct TAddNetworkPort
{
    const char *Name;
    int32_t Group;
    bool Compatible; // one of the maker's USB modems
    bool Used;
    bool OutUsed;
};

// The form works on plain pointers to the list and the defaults, which the fixture owns and must
// keep alive for as long as the form exists.
class AddNetworkFormTest : public ::testing::Test
{
protected:
    // The list and the defaults are built before the form that is given them. Called a second time
    // while a form exists, it would replace both under that form, so such a caller drops the form
    // first.
    void SetUp() override
    {
        FList = std::make_unique<TCommunicationPortList>(nullptr, testutil::FakeCommPortListSystem());
        FDefaults.reset(new TNodeNetworkSettingsHolder);
        FForm = std::make_unique<TAddNetworkForm>();
        FForm->SetCommunicationPortList(FList.get());
        FForm->SetDefaultNetworkSettings(FDefaults.get());
    }

    // Appends to the list and does not clear it or refresh the form, so the combo box shows the
    // new ports after the caller's next refresh.
    void AddPorts(std::initializer_list<TAddNetworkPort> aPorts)
    {
        for (const TAddNetworkPort &p : aPorts) {
            TCommunicationPortListItem *item = FList->ComportListItems()->Add();
            item->SetComportNev(QString::fromLatin1(p.Name));
            item->SetCaption(QStringLiteral("Port ") + p.Name);
            item->SetGroupID(p.Group);
            item->SetOstUSBModem(p.Compatible);
            item->SetUsed(p.Used);
            item->SetOutUsed(p.OutUsed);
        }
    }

    // Cuts each combo line at the separator and keeps the last part, the port name. With the
    // captions of AddPorts, a line made of "Port ttyS0", the separator and "ttyS0" gives "ttyS0".
    QStringList Listed() const
    {
        QStringList names;
        for (const QString &line : FForm->ComportComboBox()->Items())
            names << line.section(FForm->ComportComboBox()->CaptionValueSeparator(), -1);
        return names;
    }

    // Writes to the form's working settings, not to the defaults, and then refreshes, because the
    // port filter is applied when the choice is rebuilt. Both values are set first so that one
    // refresh sees the pair.
    void SetMode(int32_t aMode, bool aOnlyCompatible)
    {
        FForm->AktNetworkSettings()->SetShowOnlyCompatible(aOnlyCompatible);
        FForm->AktNetworkSettings()->SetSelectedCommunicationMode(TCommunicationMode(aMode));
        FForm->RefreshAllNetworkSettingsFromOut();
    }

    // Members are destroyed in reverse order of declaration, so the form goes before the defaults
    // and the list it points to. Keep FForm below those two.
    std::unique_ptr<TCommunicationPortList> FList;
    std::unique_ptr<TNodeNetworkSettingsHolder> FDefaults;
    std::unique_ptr<TAddNetworkForm> FForm;
    TScriptedDialogService FDialogs;
};

// Mode 0 lists group 1000, mode 1 group 2000, and mode 2 groups 1000 and 6000 without the
// compatible ports. That is why mode 2 limited to compatible ports gives an empty choice.
TEST_F(AddNetworkFormTest, PortFilterByModeAndCompatibility)
{
    AddPorts({{"ttyS0", 1000, false, false, false},
              {"ttyUSB0", 1000, true, false, false},
              {"ble0", 2000, true, false, false},
              {"spec0", 6000, false, false, false}});
    struct TCase
    {
        int32_t Mode;
        bool OnlyCompatible;
        QStringList Expected;
    };
    const TCase cases[] = {
        {0, false, {"ttyS0", "ttyUSB0"}}, {0, true, {"ttyUSB0"}},
        {1, false, {"ble0"}},             {1, true, {"ble0"}},
        {2, false, {"ttyS0", "spec0"}},   {2, true, {}},
    };
    for (const TCase &c : cases) {
        SetMode(c.Mode, c.OnlyCompatible);
        EXPECT_EQ(Listed(), c.Expected) << "mode " << c.Mode << " compatible " << c.OnlyCompatible;
    }
    // The last case left the choice empty; without this step ttyS0 could not be selected below.
    SetMode(2, false);
    // The refresh may leave no port selected, and then the state of the box is not judged. After
    // the explicit selection below it has to be visible.
    EXPECT_TRUE(FForm->ModBusAdditionalSettingsGomb()->isVisibleTo(FForm.get()) ||
                !FForm->SelectedComPortListItem());
    FForm->SetSelectedComPort(QStringLiteral("ttyS0"));
    EXPECT_TRUE(FForm->ModBusAdditionalSettingsGomb()->isVisibleTo(FForm.get()));
    EXPECT_FALSE(FForm->TimeOutSpinEdit()->isEnabled());
    EXPECT_FALSE(FForm->GapTimeSpinEdit()->isEnabled());
}

// OK needs a selected port. Without one it shows a message, and the port in the list must stay
// unmarked.
TEST_F(AddNetworkFormTest, OkWithoutChoiceWarnsAndStays)
{
    AddPorts({{"ttyS0", 1000, false, false, false}});
    FForm->RefreshAllNetworkSettingsFromOut();
    FDialogs.ExpectMessageDlg(mrOk, QStringLiteral("Please select a communication channel!"));
    FForm->OkGomb()->click();
    EXPECT_TRUE(FDialogs.AllAnsweredAsScripted());
    // Rejected is also the result of a QDialog that has not been closed yet, so this shows that
    // nothing was accepted, not that the dialog closed.
    EXPECT_EQ(FForm->result(), QDialog::Rejected);
    EXPECT_FALSE(FList->ComportNameIsUsed(QStringLiteral("ttyS0")));
}

// For a port in use, Yes means that the user wants to choose another one and the dialog stays
// open; No gives up and closes it as rejected. The wording depends on whether the list marks the
// port as Used or as OutUsed.
TEST_F(AddNetworkFormTest, OkOnPortsInUse)
{
    AddPorts({{"ttyS0", 1000, false, true, false},
              {"ttyS1", 1000, false, false, true},
              {"ttyS2", 1000, false, false, false}});
    FForm->RefreshAllNetworkSettingsFromOut();
    struct TCase
    {
        const char *Port;
        TModalResult Answer;
        const char *TextPart;
        bool Closed;
    };
    const TCase cases[] = {
        {"ttyS0", mrYes, "already in use!", false},
        {"ttyS0", mrNo, "already in use!", true},
        {"ttyS1", mrYes, "this port use by another program!", false},
        {"ttyS1", mrNo, "this port use by another program!", true},
    };
    for (const TCase &c : cases) {
        int closes = 0;
        // Counts closings of this round alone: the counter is new in each round and the handler
        // that refers to it is replaced with it.
        FForm->SetOnAfterClosedForm([&](QObject *, TCloseAction &) { ++closes; });
        FForm->SetSelectedComPort(QString::fromLatin1(c.Port));
        FDialogs.ExpectMessageDlg(c.Answer, QString::fromLatin1(c.TextPart));
        FForm->OkGomb()->click();
        EXPECT_TRUE(FDialogs.AllAnsweredAsScripted()) << c.Port;
        EXPECT_EQ(closes, c.Closed ? 1 : 0) << c.Port;
        if (c.Closed) {
            // Checked for the closing cases alone, because the result says something about this
            // click only if the click closed the dialog.
            EXPECT_EQ(FForm->result(), QDialog::Rejected);
        }
        // The scripted text is just a part of the message; this checks the end of the text that
        // was really shown.
        EXPECT_TRUE(FDialogs.Requests().back().Text.endsWith(QStringLiteral("\r\nChoose another port?")));
    }
}

// OK checks what the network would work with, and refuses what cannot work.
TEST_F(AddNetworkFormTest, OkRefusesATimeOrAddressRangeThatCannotWork)
{
    AddPorts({{"ttyS2", 1000, false, false, false}});
    // Each Set spoils one thing on top of fresh settings, so the message can come from that value
    // alone. The least time-out is written as a subtraction because 2147483648 does not fit a
    // 32-bit int.
    const struct
    {
        const char *Name;
        std::function<void(TNodeNetworkSettingsHolder *)> Set;
        const char *Text;
    } cases[] = {
        {"the least time-out", [](TNodeNetworkSettingsHolder *s) { s->SetCycleTime(-2147483647 - 1); },
         "The timeout time of -2147483648 msec cannot work!\r\nGive a timeout time of 1 to 5000 msec."},
        {"a time-out of 0", [](TNodeNetworkSettingsHolder *s) { s->SetCycleTime(0); },
         "The timeout time of 0 msec cannot work!"},
        {"a time-out above its range", [](TNodeNetworkSettingsHolder *s) { s->SetCycleTime(5001); },
         "The timeout time of 5001 msec cannot work!"},
        {"a negative cycle time", [](TNodeNetworkSettingsHolder *s) { s->SetGapTime(-1); },
         "The cycle time of -1 msec cannot work!"},
        {"a cycle time below its range", [](TNodeNetworkSettingsHolder *s) { s->SetGapTime(15); },
         "The cycle time of 15 msec cannot work!\r\nGive a cycle time of 300 to 2000 msec."},
        {"a cycle time above its range", [](TNodeNetworkSettingsHolder *s) { s->SetGapTime(2001); },
         "The cycle time of 2001 msec cannot work!"},
        {"a retry count above its range", [](TNodeNetworkSettingsHolder *s) { s->SetMaxRetryCount(6); },
         "The retry count of 6 cannot work!\r\nGive a retry count of 0 to 5."},
        {"a start address after the end address",
         [](TNodeNetworkSettingsHolder *s) {
             // Both addresses lie within 0 to 63; it is their order that makes OK refuse them.
             s->SetSDStartAddress(20);
             s->SetSDEndAddress(10);
         },
         "The detection address range 20 to 10 cannot work!\r\nGive addresses of 0 to 63, the start address not "
         "above the end address."},
        {"an end address beyond the highest", [](TNodeNetworkSettingsHolder *s) { s->SetSDEndAddress(251); },
         "The detection address range 0 to 251 cannot work!"},
    };
    int closes = 0;
    FForm->SetOnAfterClosedForm([&](QObject *, TCloseAction &) { ++closes; });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Wipes the value of the previous case. A retry count of 6 left over, for example, could
        // bring up its own message in the address cases.
        FDefaults->Init(tComMode_SerialUsb);
        c.Set(FDefaults.get());
        // Carries the defaults into the form's working settings, which are what OK checks. A
        // change made to FDefaults after this line would not be part of the case.
        FForm->RefreshNetworkSettings();
        // Without a selected port OK would ask for a communication channel and not get as far as
        // the value under test.
        FForm->SetSelectedComPort(QStringLiteral("ttyS2"));
        closes = 0;
        FDialogs.ExpectMessageDlg(mrOk, QString::fromUtf8(c.Text));
        FForm->OkGomb()->click();
        EXPECT_TRUE(FDialogs.AllAnsweredAsScripted());
        EXPECT_EQ(closes, 0);
        // A refused OK must not reserve the port, or the next try would be told that the port is
        // in use.
        EXPECT_FALSE(FList->ComportNameIsUsed(QStringLiteral("ttyS2")));
    }
    // Without special detection the address range and the retry count are not used.
    FDefaults->Init(tComMode_SerialUsb);
    FDefaults->SetSpecialDetectOn(false);
    FDefaults->SetSDStartAddress(20);
    FDefaults->SetSDEndAddress(10);
    // With special detection on, both the range 20 to 10 and a count of 9, above the limit of 5,
    // would be refused.
    FDefaults->SetMaxRetryCount(9);
    FForm->RefreshNetworkSettings();
    FForm->SetSelectedComPort(QStringLiteral("ttyS2"));
    FForm->OkGomb()->click();
    // No message was scripted for this click, so OK has to pass without asking anything.
    EXPECT_TRUE(FDialogs.AllAnsweredAsScripted());
    // The last round set the counter to 0 and did not close, so 1 stands for this click.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(FForm->result(), QDialog::Accepted);
    // The handler refers to the local counter, and the form outlives this function's locals, so it
    // is taken off before they go.
    FForm->SetOnAfterClosedForm(nullptr);
}

// Every field with a range shows what the network holds, also outside the range (it
// showed the range's nearest end, a value the network does not use).
TEST_F(AddNetworkFormTest, EveryRangedFieldShowsTheHeldValueEvenOutsideItsRange)
{
    AddPorts({{"ttyS2", 1000, false, false, false}});
    // Set puts a value into the defaults and Field picks the spin edit that must show it after the
    // refresh, with Shown as the unchanged number.
    const struct
    {
        const char *Name;
        std::function<void(TNodeNetworkSettingsHolder *)> Set;
        std::function<TMySpinEdit *(TAddNetworkForm *)> Field;
        int32_t Shown;
    } cases[] = {
        {"timeout 6000", [](TNodeNetworkSettingsHolder *s) { s->SetCycleTime(6000); },
         [](TAddNetworkForm *f) { return f->TimeOutSpinEdit(); }, 6000},
        {"cycle time 15", [](TNodeNetworkSettingsHolder *s) { s->SetGapTime(15); },
         [](TAddNetworkForm *f) { return f->GapTimeSpinEdit(); }, 15},
        {"cycle time 2500", [](TNodeNetworkSettingsHolder *s) { s->SetGapTime(2500); },
         [](TAddNetworkForm *f) { return f->GapTimeSpinEdit(); }, 2500},
        {"start address 70", [](TNodeNetworkSettingsHolder *s) { s->SetSDStartAddress(70); },
         [](TAddNetworkForm *f) { return f->StartAddressSpinEdit(); }, 70},
        {"end address 10 below start 20",
         [](TNodeNetworkSettingsHolder *s) {
             // The end field takes its minimum from the start address, as SpinEditRules checks, so
             // 10 lies below the field's own range here although it is a valid address.
             s->SetSDStartAddress(20);
             s->SetSDEndAddress(10);
         },
         [](TAddNetworkForm *f) { return f->EndAddressSpinEdit(); }, 10},
        {"retry count 9", [](TNodeNetworkSettingsHolder *s) { s->SetMaxRetryCount(9); },
         [](TAddNetworkForm *f) { return f->MaxRetryCountSpinEdit(); }, 9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        FDefaults->Init(tComMode_SerialUsb);
        c.Set(FDefaults.get());
        FForm->RefreshNetworkSettings();
        EXPECT_EQ(c.Field(FForm.get())->IntegerValue(), c.Shown);
    }
}

// A time-out typed as 0 is not taken (the network keeps its time), so OK refuses it with
// the reason instead of closing with a field that shows a time the network does not use;
// a time it takes closes the dialog. A field the mode disables shows the held time.
TEST_F(AddNetworkFormTest, ATimeoutTypedAsZeroIsRefusedAtOkWithItsReason)
{
    AddPorts({{"ttyS2", 1000, false, false, false}});
    // The fresh settings hold a time-out of 800, the value the checks below expect to survive the
    // typed 0.
    FDefaults->Init(tComMode_SerialUsb);
    FForm->RefreshNetworkSettings();
    FForm->SetSelectedComPort(QStringLiteral("ttyS2"));
    int closes = 0;
    FForm->SetOnAfterClosedForm([&](QObject *, TCloseAction &) { ++closes; });
    TMySpinEdit *timeout = FForm->TimeOutSpinEdit();
    // Goes through key events, as a user does, and not through SetIntegerValue. Selecting
    // everything first makes the keys replace the old number; without it they would be added to
    // it.
    const auto type = [](TMySpinEdit *aSpin, const char *aText) {
        aSpin->selectAll();
        QTest::keyClicks(aSpin, QString::fromLatin1(aText));
    };

    type(timeout, "0");
    // From here the field and the settings differ: the field reads 0 while the settings still hold
    // 800. OK has to notice the field's value, since the held one is valid.
    ASSERT_EQ(timeout->IntegerValue(), 0);
    EXPECT_EQ(FForm->AktNetworkSettings()->CycleTime(), 800);
    FDialogs.ExpectMessageDlg(
        mrOk, QStringLiteral("The timeout time of 0 msec cannot work!\r\nGive a timeout time of 1 to 5000 msec."));
    FForm->OkGomb()->click();
    EXPECT_TRUE(FDialogs.AllAnsweredAsScripted());
    EXPECT_EQ(closes, 0);
    EXPECT_FALSE(FList->ComportNameIsUsed(QStringLiteral("ttyS2")));

    // Leaves an untaken 0 in the field again, so that the mode change below has something to
    // replace.
    type(timeout, "0");
    FForm->AktNetworkSettings()->SetSelectedCommunicationMode(TCommunicationMode(2)); // the gateway's own times apply
    // No refresh is called: the new mode and this selection must be enough to disable the field
    // and bring back the held 800 in place of the typed 0.
    FForm->SetSelectedComPort(QStringLiteral("ttyS2"));
    ASSERT_TRUE(FForm->ModBusAdditionalSettingsGomb()->isVisibleTo(FForm.get()));
    EXPECT_FALSE(timeout->isEnabled());
    EXPECT_EQ(timeout->IntegerValue(), 800);
    FForm->AktNetworkSettings()->SetSelectedCommunicationMode(TCommunicationMode(0));
    FForm->SetSelectedComPort(QStringLiteral("ttyS2"));
    ASSERT_TRUE(timeout->isEnabled());

    // Lies within 1 to 5000, so it reaches the settings, and OK closes without a message.
    type(timeout, "1500");
    FForm->OkGomb()->click();
    EXPECT_TRUE(FDialogs.AllAnsweredAsScripted());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(FForm->result(), QDialog::Accepted);
    EXPECT_EQ(FForm->AktNetworkSettings()->CycleTime(), 1500);
    FForm->SetOnAfterClosedForm(nullptr);
}

// A time typed over the whole field is the time OK applies: 800 into the cycle time
// (300..2000) is 800, and 6000 into the time-out (up to 5000) becomes 5000 once the
// field is confirmed, not while it is typed.
TEST_F(AddNetworkFormTest, OkAppliesTheTimeTyped)
{
    const struct
    {
        const char *Name;
        // Field and Held are pointers to member functions, so one loop can compare a spin edit
        // with the setting behind it for both times.
        TMySpinEdit *(TAddNetworkForm::*Field)() const;
        int32_t (TNodeNetworkSettingsHolder::*Held)() const;
        const char *Typed;
        int32_t Applied;
    } cases[] = {
        {"cycle time 800", &TAddNetworkForm::GapTimeSpinEdit, &TNodeNetworkSettingsHolder::GapTime, "800", 800},
        {"cycle time 500", &TAddNetworkForm::GapTimeSpinEdit, &TNodeNetworkSettingsHolder::GapTime, "500", 500},
        {"cycle time 1000", &TAddNetworkForm::GapTimeSpinEdit, &TNodeNetworkSettingsHolder::GapTime, "1000", 1000},
        {"time-out 6000", &TAddNetworkForm::TimeOutSpinEdit, &TNodeNetworkSettingsHolder::CycleTime, "6000", 5000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // The form holds plain pointers to the list and the defaults, and SetUp replaces those
        // before it replaces the form; it would otherwise destroy them under a living form.
        FForm.reset(); // a new dialog on a new list for each case
        SetUp();
        AddPorts({{"ttyS2", 1000, false, false, false}});
        FDefaults->Init(tComMode_SerialUsb);
        FForm->RefreshNetworkSettings();
        FForm->SetSelectedComPort(QStringLiteral("ttyS2"));
        TMySpinEdit *field = (FForm.get()->*c.Field)();
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(c.Typed));
        // Read before OK, this shows that typing alone does not correct the text: 6000 still
        // stands there as 6000.
        EXPECT_EQ(field->text(), QString::fromLatin1(c.Typed));
        FForm->OkGomb()->click();
        EXPECT_TRUE(FDialogs.AllAnsweredAsScripted());
        EXPECT_EQ(FForm->result(), QDialog::Accepted);
        // Field and settings must agree after OK. For 6000 both have to read 5000, so the dialog
        // does not close on a number that the network does not use.
        EXPECT_EQ(field->IntegerValue(), c.Applied);
        EXPECT_EQ((FForm->AktNetworkSettings()->*c.Held)(), c.Applied);
    }
}

// In the gateway mode the time fields are disabled and show the network's held times;
// OK checks only what the user can edit there, and leaves the held times as they are.
TEST_F(AddNetworkFormTest, InTheGatewayModeOkDoesNotCheckTheHeldTimesTheUserCannotEdit)
{
    AddPorts({{"ttyS2", 1000, false, false, false}});
    // The same kind of times is refused in the serial mode. Here each pair must pass OK unchanged,
    // including the -1.
    const struct
    {
        const char *Name;
        int32_t CycleTime;
        int32_t GapTime;
    } cases[] = {
        {"a time-out of 0", 0, 500},
        {"a time-out above its range", 6000, 500},
        {"a cycle time below its range", 800, 15},
        {"both outside their ranges", -1, 2500},
    };
    int closes = 0;
    FForm->SetOnAfterClosedForm([&](QObject *, TCloseAction &) { ++closes; });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        FDefaults->Init(tComMode_SerialUsb);
        // Mode 2 lists no compatible ports, so with the filter on the choice would be empty and
        // ttyS2 could not be selected.
        FDefaults->SetShowOnlyCompatible(false);
        FDefaults->SetSelectedCommunicationMode(TCommunicationMode(2));
        FDefaults->SetCycleTime(c.CycleTime);
        FDefaults->SetGapTime(c.GapTime);
        FForm->RefreshNetworkSettings();
        FForm->SetSelectedComPort(QStringLiteral("ttyS2"));
        // These assertions stop the test if the fields can be edited, because the rest holds just
        // for times the user cannot reach.
        ASSERT_TRUE(FForm->ModBusAdditionalSettingsGomb()->isVisibleTo(FForm.get()));
        ASSERT_FALSE(FForm->TimeOutSpinEdit()->isEnabled());
        ASSERT_FALSE(FForm->GapTimeSpinEdit()->isEnabled());
        EXPECT_EQ(FForm->TimeOutSpinEdit()->IntegerValue(), c.CycleTime);
        EXPECT_EQ(FForm->GapTimeSpinEdit()->IntegerValue(), c.GapTime);
        closes = 0;
        FForm->OkGomb()->click();
        EXPECT_TRUE(FDialogs.AllAnsweredAsScripted());
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(FForm->result(), QDialog::Accepted);
        EXPECT_EQ(FForm->AktNetworkSettings()->CycleTime(), c.CycleTime);
        EXPECT_EQ(FForm->AktNetworkSettings()->GapTime(), c.GapTime);
        // The accepted OK marked the port as used. Left so, the next round would get the question
        // about a port in use, which is not scripted.
        FList->SetComportNameUsedState(QStringLiteral("ttyS2"), false);
    }
    FForm->SetOnAfterClosedForm(nullptr);
}

// Follows one value through saving and clearing: 1234 goes from the working settings into the
// defaults at OK, and clearing replaces it in both.
TEST_F(AddNetworkFormTest, SaveAndClearDefaults)
{
    AddPorts({{"ttyS2", 1000, false, false, false}});
    FForm->RefreshAllNetworkSettingsFromOut();
    FForm->SetSelectedComPort(QStringLiteral("ttyS2"));
    // Within the range of 300 to 2000, so OK accepts it, and different from the initial value, so
    // the later check can tell that clearing took effect.
    FForm->AktNetworkSettings()->SetGapTime(1234);
    FForm->SaveSettingsAsDefaultCheckBox()->setChecked(true);
    FForm->OkGomb()->click();
    EXPECT_EQ(FForm->result(), QDialog::Accepted);
    EXPECT_TRUE(FList->ComportNameIsUsed(QStringLiteral("ttyS2")));
    EXPECT_EQ(FDefaults->GapTime(), 1234);
    EXPECT_EQ(FDefaults->SelectedComPort(), QStringLiteral("ttyS2"));
    EXPECT_TRUE(FDefaults->ChangedSettings());
    // Lowered by hand so that the next check proves that clearing raises the flag itself and does
    // not just find it raised by the save.
    FDefaults->SetChangedSettings(false);
    FForm->ClearDefaultSettingsGomb()->click();
    EXPECT_TRUE(FDefaults->ChangedSettings());
    EXPECT_NE(FDefaults->GapTime(), 1234);
    // Clearing must reach the open form as well, or its next OK would still work with 1234.
    EXPECT_EQ(FForm->AktNetworkSettings()->GapTime(), FDefaults->GapTime());
}

// The two buttons are not independent: pressing one can move the other. The form sends the wanted
// pair to a handler and shows it if the handler agrees; otherwise it goes back to the last
// confirmed pair.
TEST_F(AddNetworkFormTest, LoopPowerAndResistorSwitches)
{
    AddPorts({{"ttyUSB0", 1000, true, false, false}});
    TCommunicationPortListItem *item = FList->ComportListItems()->Items(0);
    item->SetHasMoreModemSettings(true);
    item->SetEnabledMoreModemSettings(true);
    FForm->RefreshAllNetworkSettingsFromOut();
    FForm->SetSelectedComPort(QStringLiteral("ttyUSB0"));
    QPushButton *lp = FForm->SelModemSettingsLPOnGomb();
    QPushButton *rs = FForm->SelModemSettingsRSOnGomb();
    ASSERT_TRUE(lp->isVisibleTo(FForm.get()));
    struct TRow
    {
        // The Start pair is the confirmed state before the click, Answer is what the handler
        // returns, and the Shown pair is what the buttons display afterwards.
        bool StartLP, StartRS, PressLP, Answer, ShownLP, ShownRS;
        int Sent;
    };
    const TRow rows[] = {
        {false, false, true, true, true, true, 3},    // LP down: both down, (on, on)
        {true, true, true, true, false, false, 0},    // LP up: both up, (off, off)
        {false, false, false, true, false, true, 1},  // RS down with LP up: (off, on)
        {true, true, false, true, false, true, 1},    // RS up with both confirmed on: (off, on)
        {false, true, false, true, false, false, 0},  // RS up with LP up: (off, off)
        {false, false, true, false, false, false, 3}, // refused: the confirmed states again
    };
    for (const TRow &r : rows) {
        // Stays -1 if the handler is not called; 0 cannot serve for that, because it is the valid
        // command (off, off).
        int sent = -1;
        // Sets the confirmed pair anew for each row, so a row does not depend on how the previous
        // one ended.
        FForm->UpadateRSLPButtonsStates(r.StartLP, r.StartRS);
        FForm->SetOnMoreModemSettingsSendCmd([&](QObject *, const QString &port, int32_t, bool aLP, bool aRS) {
            EXPECT_EQ(port, QStringLiteral("ttyUSB0"));
            // Packs the pair into one number: (on, on) is 2 + 1 = 3, (off, on) is 1 and (off, off)
            // is 0.
            sent = int(aLP) * 2 + int(aRS);
            return r.Answer;
        });
        (r.PressLP ? lp : rs)->click();
        EXPECT_EQ(lp->isChecked(), r.ShownLP);
        EXPECT_EQ(rs->isChecked(), r.ShownRS);
        EXPECT_EQ(sent, r.Sent);
    }
}

// The handler of the modem button returns a code and can change the port through its reference
// argument. Code 0 changes nothing, 1 and 3 take the port and accept, 2 takes it and stays open,
// and -2 rejects and keeps the old selection.
TEST_F(AddNetworkFormTest, ModemButtonResults)
{
    AddPorts({{"ttyUSB0", 1000, true, false, false}, {"ttyUSB1", 1000, true, false, false}});
    TCommunicationPortListItem *item = FList->ComportListItems()->Items(0);
    item->SetHasMoreModemSettings(true);
    item->SetEnabledMoreModemSettings(true);
    FForm->RefreshAllNetworkSettingsFromOut();
    struct TCase
    {
        int32_t Result;
        const char *Returned;
        const char *Selected;
        int Closed; // -1 open, else the dialog's result
    };
    const TCase cases[] = {
        {0, "gone", "ttyUSB0", -1}, {1, "ttyUSB1", "ttyUSB1", QDialog::Accepted},
        {2, "ttyUSB1", "ttyUSB1", -1}, {3, "ttyUSB1", "ttyUSB1", QDialog::Accepted},
        {-2, "ttyUSB1", "ttyUSB0", QDialog::Rejected},
    };
    for (const TCase &c : cases) {
        // An accepted case can leave this port marked as used, so it is freed before the next case
        // selects it.
        FList->SetComportNameUsedState(QStringLiteral("ttyUSB1"), false);
        // QDialog uses 0 for Rejected and 1 for Accepted, so -1 that is still there after the
        // click shows that the dialog was not closed.
        FForm->setResult(-1);
        FForm->SetOnClickMoreModemSettingsGomb([&](QObject *, QString &port, int32_t) {
            port = QString::fromLatin1(c.Returned);
            return c.Result;
        });
        // Earlier cases can leave ttyUSB1 selected, but the modem settings were enabled on ttyUSB0
        // alone.
        FForm->SetSelectedComPort(QStringLiteral("ttyUSB0"));
        // A click on a disabled button does nothing, and the case would then fail with a
        // misleading result.
        ASSERT_TRUE(FForm->SelectedModemSettingsGomb()->isEnabled());
        FForm->SelectedModemSettingsGomb()->click();
        EXPECT_EQ(FForm->SelectedComPort(), QString::fromLatin1(c.Selected)) << c.Result;
        EXPECT_EQ(FForm->result(), c.Closed) << c.Result;
    }
}

// Setting a field by code passes its value on to the settings, except for a time-out of 0, which
// is dropped. A start address of 7 raises the lowest end address to 7, and node 3 appears in the
// title with two digits.
TEST_F(AddNetworkFormTest, SpinEditRules)
{
    FForm->RefreshAllNetworkSettingsFromOut();
    const int32_t before = FForm->AktNetworkSettings()->CycleTime();
    FForm->TimeOutSpinEdit()->SetIntegerValue(0);
    EXPECT_EQ(FForm->AktNetworkSettings()->CycleTime(), before);
    FForm->TimeOutSpinEdit()->SetIntegerValue(1500);
    EXPECT_EQ(FForm->AktNetworkSettings()->CycleTime(), 1500);
    FForm->StartAddressSpinEdit()->SetIntegerValue(7);
    EXPECT_EQ(FForm->EndAddressSpinEdit()->MinValue(), 7);
    EXPECT_EQ(FForm->windowTitle(), QStringLiteral("Add networks..."));
    FForm->SetNodeID(3);
    EXPECT_EQ(FForm->windowTitle(), QStringLiteral("Node settings [Node 03]"));
}

TEST_F(AddNetworkFormTest, ALongPortNameLeavesTheDialogOnTheScreen)
{
    // A simulator's link path of 80 characters, captioned as the port list captions an
    // additional port ("path [path]"): the choice shows it with its middle left out and
    // gives it whole in its hint; the dialog stays within a 1280 pixel screen.
    const std::string name = "/tmp/hartsim-" + std::string(67, 'x');
    // The caption holds the name twice: 80 + 2 + 80 + 1 = 163 characters.
    const QString caption = QString::fromStdString(name + " [" + name + "]");
    FForm->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FForm->SelfRefreshProgress(); }, 5000));
    // The fake system lists no port: the port comes after the first refresh.
    AddPorts({{name.c_str(), 1000, false, false, false}});
    // AddPorts gave the port a caption with "Port " in front; it is replaced before the refresh
    // below puts it into the choice.
    FList->ComportListItems()->Items(0)->SetCaption(caption);
    TMyBaseComboBox *combo = FForm->ComportComboBox();
    for (const bool more : {false, true}) {
        SCOPED_TRACE(more);
        FForm->AktNetworkSettings()->SetMoreModeOn(more);
        FForm->RefreshAllNetworkSettingsFromOut();
        FForm->SetSelectedComPort(QString::fromStdString(name));
        // Runs the event loop for a moment so that pending layout changes are done before the
        // width is measured.
        QTest::qWait(50);
        EXPECT_EQ(combo->FieldText(), caption);
        // Within a 1280 pixel screen with a window frame around it.
        EXPECT_LE(FForm->frameGeometry().width(), 1280 - 8);
        // FieldText keeps the whole caption, while the drawn text has to be shorter. Its end must
        // still be there, which shows that the cut was not made at the end.
        EXPECT_NE(combo->ShownFieldText(), caption);
        EXPECT_TRUE(combo->ShownFieldText().endsWith(QStringLiteral("xxx]")));
    }
    EXPECT_EQ(combo->toolTip(), QStringLiteral("Select communication channel"));
    FForm->hide();
}

} // namespace

// Saves pictures of the dialog (less and more) when VERIMO_SHOT_DIR is set.
TEST_F(AddNetworkFormTest, Screenshots)
{
    // Skipped unless the variable names a folder, so a normal run writes no files.
    const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP();
    AddPorts({{"ttyUSB0", 1000, true, false, false}});
    TCommunicationPortListItem *item = FList->ComportListItems()->Items(0);
    item->SetHasMoreModemSettings(true);
    item->SetEnabledMoreModemSettings(true);
    // Code 0 keeps the dialog open and its selection as it is.
    FForm->SetOnClickMoreModemSettingsGomb([](QObject *, QString &, int32_t) { return 0; });
    FForm->RefreshAllNetworkSettingsFromOut();
    FForm->SetSelectedComPort(QStringLiteral("ttyUSB0"));
    FForm->SetSpecialDetectModeEnabledAndVisible(true);
    FForm->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !FForm->SelfRefreshProgress(); }, 5000));
    // The fake system lists no port: the refresh emptied the list.
    AddPorts({{"ttyUSB0", 1000, true, false, false}});
    // The flags belonged to the item that the refresh removed, so the new item needs them again.
    // The pointer taken before show() must not be used from here on.
    FList->ComportListItems()->Items(0)->SetHasMoreModemSettings(true);
    FList->ComportListItems()->Items(0)->SetEnabledMoreModemSettings(true);
    FForm->RefreshAllNetworkSettingsFromOut();
    // Gives the event loop time to lay out and paint before the picture is taken.
    QTest::qWait(100);
    FForm->grab().save(dir + "/addnetwork_less.png");
    FForm->MoreLessSettingsGomb()->click();
    QTest::qWait(100);
    FForm->grab().save(dir + "/addnetwork_more.png");
    FForm->hide();
}

// Showing the dialog starts a refresh of the port list. While it runs, OK must do nothing, even
// with a port selected, but Cancel has to work at once.
TEST_F(AddNetworkFormTest, CancelClosesDuringRefreshAndOkWaits)
{
    AddPorts({{"ttyS2", 1000, false, false, false}});
    int shown = 0;
    FForm->SetOnAfterShowForm([&](QObject *) { ++shown; });
    // exec() blocks until the dialog closes, so the clicks are queued beforehand and run inside
    // its event loop. A direct call would come before the dialog is shown.
    QMetaObject::invokeMethod(
        FForm.get(),
        [&] {
            EXPECT_TRUE(FForm->SelfRefreshProgress());
            FForm->SetSelectedComPort(QStringLiteral("ttyS2"));
            FForm->OkGomb()->click(); // OK waits for the refresh's end
            EXPECT_TRUE(FForm->isVisible());
            FForm->CancelGomb()->click();
        },
        Qt::QueuedConnection);
    // Returns because of the Cancel in the queued call. If OK had closed the dialog first, the
    // visibility check in that call would fail.
    EXPECT_EQ(FForm->exec(), QDialog::Rejected);
    EXPECT_EQ(shown, 1);
    // The late end of the refresh only clears the flags.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !FForm->SelfRefreshProgress(); }, 5000));
    // The refresh that ends after the closing must not bring the dialog back.
    EXPECT_FALSE(FForm->isVisible());
}
