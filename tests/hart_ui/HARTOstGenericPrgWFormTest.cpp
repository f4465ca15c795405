/*
 * Runs the maker's programming window against a simulated device and checks three sides of each
 * action: the commands on the line, the values and marks in the parameter holder, and what the
 * window shows. Show opens the window through the controller and runs the test's body inside the
 * modal dialog after the first read, while Make builds a window without opening it. Boxes and file
 * dialogs are announced through f.Dialogs, and password dialogs through AnswerPassword, before the
 * action that raises them. A test that needs a refusal, a damaged reply or a dead line replaces
 * f.Line.Responder. After an action that causes traffic, WaitIdle has to come before the result is
 * read.
 */
#include "HartUiTestUtil.h"

#include "DevIdentFrames.h"
#include "DeviceUserPasswordUnlockForms.h"
#include "FamilyWindowHooks.h"
#include "HARTOstGenWithRWTableCommands.h"
#include "HARTOstGenericPrgWForm.h"
#include "MySpinEdit.h"
#include "ParameterDeviceReply.h"
#include "ParameterHolder.h"
#include "Parameters_frame.h"
#include "SetSecurityPSWForms.h"
#include "StringHolder.h"
#include "VMTContainer.h"
#include "VMTFrame.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

using namespace hartuitest;

namespace {

// A maker engine that offers the device-id write.
class TOst140Engine : public THART_OstGeneric
{
public:
    using THART_OstGeneric::THART_OstGeneric;
    // The window's device-id controls are tested with this engine; TOstFixture f(true) selects it.
    bool DeviceIsSupportedWriteDevIDCmd140() const override { return true; }
};

// A page-table engine with the two firmware steps it leaves open.
class TOstPageEngine : public THART_OstGenWithRWTableCmds
{
public:
    using THART_OstGenWithRWTableCmds::THART_OstGenWithRWTableCmds;
    // The version step of a batch reads parameter 96, which is why the page tests below give the
    // simulated device a parameter 96.
    bool RdFwVersionParamForBatch() override { return RdParam(96); }
    // Takes nothing over from the reply and lets the batch go on to its next step.
    uint8_t TakeOverFwVersionInfo() override { return hartbatch::bcNext; }
};

// The window with a count of its synchronisation notes.
class TTestOstPrgWForm : public THARTOstGenericPrgWForm
{
public:
    using THARTOstGenericPrgWForm::THARTOstGenericPrgWForm;
    // The notes in the order they came, each packed into one number by WMParametersSynchronized
    // below. Comparing the whole list also shows that no further note was sent.
    QList<int> Synchronized;
    using THARTOstGenericPrgWForm::SetVMTInputUnit;
    using THARTOstGenericPrgWForm::SetVMTOutputUnit;
    // When set, the table check answers this code and row instead of the frame.
    std::optional<std::pair<int32_t, int32_t>> ScriptedCheck;
    // What a family window's fill does with its controls' change handlers.
    std::function<void()> OnFill;
    using THARTOstGenericPrgWForm::FillAllParameterItems;
    using THARTOstGenericPrgWForm::FillProfileFields;

protected:
    void UpdateProfileFields() override
    {
        // Plays the part of a control whose change handler fires while the fields are being
        // filled. Without a handler set, this override does nothing.
        if (OnFill)
            OnFill();
    }
    void RefreshAllParameterItems() override
    {
        // The base class fills its rows first, so the handler runs at the end of the fill but
        // still inside it, where a write must have no effect.
        THARTOstGenericPrgWForm::RefreshAllParameterItems();
        if (OnFill)
            OnFill();
    }
    void WMParametersSynchronized(TParametersSyncKind aKind, TParametersSyncMarks aMarks) override
    {
        // Kind and marks share one number: kind 2 with marks 3 is stored as 23, kind 1 with marks
        // 3 as 13, and kind 0 with marks 3 as plain 3. The tests compare with these numbers.
        Synchronized << aKind * 10 + aMarks;
    }
    bool CheckVMTTableOfFrame(int32_t &aCode, int32_t &aRow) const override
    {
        // Without a script the frame's own check decides. With one, the check always fails with
        // the given code and row, so a test can see the window's reaction to a code whatever the
        // table holds.
        if (!ScriptedCheck)
            return THARTOstGenericPrgWForm::CheckVMTTableOfFrame(aCode, aRow);
        aCode = ScriptedCheck->first;
        aRow = ScriptedCheck->second;
        return false;
    }
    // Create is a member of THARTGenericPrgWForm and builds this class; friendship lets it reach
    // the protected members declared here.
    friend class THARTGenericPrgWForm;
};

// Adds one parameter to the holder, with value 1 and the number text padded to two digits, so 1
// becomes "P01" and 97 stays "P97". An unused one goes in through Add instead of AddUsed. The
// returned item belongs to the holder's list.
TParameterItem *OstAdd(TParameterHolder *holder, int number, TParamItemBesorolasType group, bool used = true,
                       bool readOnly = false)
{
    TParameterItem *item = used ? holder->Parameters()->AddUsed() : holder->Parameters()->Add();
    item->SetParameterNumberID(number);
    item->SetNumStr(QStringLiteral("P%1").arg(number, 2, 10, QLatin1Char('0')));
    item->SetParamGroup(group);
    item->SetValueType(t_pvalue_single);
    // High enough that 99999, typed in a later test, is refused by the device and not by this
    // limit.
    item->SetMaxValue(100000);
    item->SetValue(1);
    item->SetReadOnlyParameter(readOnly);
    // Comes last, so that the value set above counts as accepted and the item does not start out
    // as edited.
    item->ValueChangeOK();
    return item;
}

// A network with one simulated device, its engine and a holder with a small set of parameters,
// plus two ways to get a window. The pointers are views of objects kept elsewhere; of the windows,
// only the one made by Make is owned here, through Owned.
struct TOstFixture : TPrgWinFixture
{
    THART_OstGeneric *Ost = nullptr;
    TParameterHolder *Holder = nullptr;
    // The current window, set by Make or by the factory function during Show. Show resets it to
    // null at its end, so a test must not use it after that.
    TTestOstPrgWForm *W = nullptr;

    enum TKind { Plain, DevId, PageTable };
    // Lets a test write f(true) for the engine with the device-id write. A TKind argument matches
    // the other constructor exactly and is not turned into a bool.
    explicit TOstFixture(bool devId = false) : TOstFixture(devId ? DevId : Plain) {}
    // The base class calls the function given here to create the engine, so the kind must be known
    // before this constructor's body runs. The body then fills the simulated device and the
    // holder.
    explicit TOstFixture(TKind kind)
        : TPrgWinFixture(Hart5Key, [kind](hartnettest::TTestNetwork &n, const TDevice &key) -> THART_Generic * {
              if (kind == DevId)
                  return n.AddDevice<TOst140Engine>(key);
              if (kind == PageTable)
                  return n.AddDevice<TOstPageEngine>(key);
              return n.AddDevice<THART_OstGeneric>(key);
          })
    {
        Ost = qobject_cast<THART_OstGeneric *>(Engine);
        THartSimMaker maker;
        // None of these values is 1, the value every item in the holder starts with, so a 12.5 in
        // the holder proves that it was read from the device. Number 4 is missing here on purpose
        // of the set below: its item is unused.
        maker.SetParameters({{1, {12.5, 45, 0}}, {2, {3, 0, 0}}, {3, {9, 0, 0}}, {97, {215, 0, 0}}, {98, {7, 0, 0}}});
        Sim.Maker = maker;
        Holder = Controller->DeviceParameterHolder();
        // The items differ in group, use and read-only state to show which ones a read selects. Of
        // the six, a read of the settings takes 1, 2, 97 and 98: number 3 is a calibration item
        // and number 4 is unused.
        OstAdd(Holder, 1, pt_Normal);
        OstAdd(Holder, 2, pt_Normal, true, true);
        OstAdd(Holder, 3, pt_Calibrate);
        OstAdd(Holder, 4, pt_Normal, false);
        OstAdd(Holder, 97, pt_Info);
        OstAdd(Holder, 98, pt_Info);
        // The factory is a single shared object and the function captures this fixture, so it may
        // be called only while the fixture lives. Each new TOstFixture puts its own function in
        // place.
        TDevWindowFactory::Instance().GenericProgWin = [this](THART_Generic *owner, int32_t, int32_t dev,
                                                              TParameterHolder *params) -> IDevProgWindow * {
            W = THARTGenericPrgWForm::Create<TTestOstPrgWForm>(owner, params, uint8_t(dev));
            W->SetDownloadSettingATFormShow(Download);
            return W;
        };
    }
    // What the window reads when it opens, as a set of bits. The factory function looks at it only
    // when the window is created, so a test can change it after building the fixture and before
    // Show. The default reads the status and no parameters.
    uint8_t Download = THARTGenericPrgWForm::DwnlSet(t_dwnl_status);
    // Holds only windows from Make. As the last data member it is destroyed first, before the base
    // part of the fixture that the window was built on.
    std::unique_ptr<TTestOstPrgWForm> Owned;

    // A window made here (not shown through the controller); freed by the fixture.
    TTestOstPrgWForm *Make()
    {
        // Builds the window for device 0 without opening it, so no first read runs and the command
        // list stays empty until the test itself sends something. A second call frees the window
        // of the first.
        W = THARTGenericPrgWForm::Create<TTestOstPrgWForm>(Engine, Holder, 0);
        Owned.reset(W);
        return W;
    }
    // Opens the window from the controller, as the device list does, and runs aBody
    // in it once the first read ended.
    bool Show(const std::function<void(TTestOstPrgWForm *)> &aBody)
    {
        // Has to be set up before ShowDevProgWin, which does not return until the modal window is
        // closed. The function given here runs inside that window's event loop.
        auto ran = testutil::DriveNextModal([&](QDialog *) {
            WaitIdle();
            QCoreApplication::processEvents();
            // A device in manual mode makes the window close by itself after the first read. The
            // body is then skipped, but Show still returns true because the dialog did come.
            if (!W->isVisible())
                return;
            aBody(W);
            if (W->isVisible()) {
                // Lets traffic started by the body end before the window closes. Without the
                // done() after it, the modal loop would go on and the test would hang. A body that
                // closed the window itself skips both.
                WaitIdle();
                W->done(THARTGenericPrgWForm::mrNo);
            }
        });
        Controller->ShowDevProgWin();
        W = nullptr;
        return *ran;
    }
    int Count(uint16_t cmd) const { return int(Commands().count(cmd)); }
    // A negative count from the list is taken as no marks.
    int32_t Marks() const { return std::max(0, Holder->Parameters()->GetDownloadUploadCheckedNum()); }
};

// Answers the next password dialog with a number (an empty one cancels); the flag
// tells whether the dialog came.
std::shared_ptr<bool> AnswerPassword(const QString &aPassword)
{
    // Must be called before the action that asks for the password, since the dialog blocks the
    // caller. The returned flag can be read once that action is over.
    return testutil::DriveNextModal([aPassword](QDialog *d) {
        auto *p = qobject_cast<TPasswordDialogBase *>(d);
        ASSERT_NE(p, nullptr);
        if (aPassword.isEmpty()) {
            p->reject();
            return;
        }
        // Fills fields until Entry gives null, so the same helper serves a dialog with one field
        // and one that wants the password twice.
        for (int i = 0; p->Entry(i); ++i)
            p->Entry(i)->setText(aPassword);
        p->OkGomb()->click();
    });
}

} // namespace

// Opening with the default setting causes traffic, but none of it is command 131, the parameter
// read. The Send button stays off because nothing was edited.
TEST(HARTOstGenericPrgWForm, DefaultFirstReadIsOneStatusBatchWithoutParameters)
{
    TOstFixture f;
    ASSERT_TRUE(f.Show([&](TTestOstPrgWForm *w) {
        EXPECT_FALSE(w->SendGomb()->isEnabled());
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Ostrand Generic Device..."));
    }));
    EXPECT_FALSE(f.Commands().isEmpty());
    EXPECT_EQ(f.Count(131), 0);
}

// A read marks parameters while it runs, and an upload writes what is marked. The marks therefore
// have to be gone at the end, or values just read would go back to the device.
TEST(HARTOstGenericPrgWForm, FirstReadWithSettingsReadsTheSelectedParametersAndMarksNothing)
{
    TOstFixture f;
    f.Download = THARTGenericPrgWForm::DwnlSet(t_dwnl_status) | THARTGenericPrgWForm::DwnlSet(t_dwnl_pr_settings);
    ASSERT_TRUE(f.Show([&](TTestOstPrgWForm *w) {
        EXPECT_FALSE(w->SendGomb()->isEnabled());
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
        EXPECT_EQ(f.Marks(), 0);
        EXPECT_FLOAT_EQ(f.Holder->Parameters()->GetItemByPID(1)->Value(), 12.5f);
        // One note, kind 1, which stands for the first read including the settings; a later plain
        // read of all parameters gives 23 instead.
        EXPECT_EQ(w->Synchronized, QList<int>({13}));
    }));
    // P1, P2 (read-only but classification 1), P97, P98; not the calibration or unused one.
    EXPECT_EQ(f.Count(131), 4);
}

// Follows one edit all the way: it marks the item and enables Send, the confirmed upload sends a
// single command 132, and the simulated device stores 42. Only then do the change flag, the mark
// and the button go back.
TEST(HARTOstGenericPrgWForm, ParameterWriteSendsTheEditedValueAndAcceptsIt)
{
    TOstFixture f;
    ASSERT_TRUE(f.Show([&](TTestOstPrgWForm *w) {
        w->SetParamValueAtDigit(1, 0, 42.0f);
        EXPECT_TRUE(w->ParameterItemChanged());
        EXPECT_TRUE(w->SendGomb()->isEnabled());
        // The box has to be announced before the click, because the click raises it before any
        // command is sent.
        f.Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
        w->SendGomb()->click();
        ASSERT_TRUE(f.WaitIdle());
        QCoreApplication::processEvents();
        EXPECT_FALSE(w->ParameterItemChanged());
        EXPECT_FALSE(w->SendGomb()->isEnabled());
        EXPECT_EQ(f.Marks(), 0);
        EXPECT_EQ(w->Synchronized, QList<int>({23}));
    }));
    EXPECT_EQ(f.Count(132), 1);
    EXPECT_DOUBLE_EQ(f.Sim.Maker->Parameters.at(1).Value, 42.0);
}

// A control's change handler that runs while the window fills from the container (a
// list that cannot show the device's value) writes nothing; the same write by the user
// marks the parameter.
TEST(HARTOstGenericPrgWForm, AFillFromTheContainerWritesNothingButAUserEditMarks)
{
    TOstFixture f;
    ASSERT_TRUE(f.Show([&](TTestOstPrgWForm *w) {
        TParameterItem *p1 = f.Holder->Parameters()->GetItemByPID(1);
        const float held = p1->Value();
        // If the holder already had 77, an unchanged value after the fills would prove nothing.
        ASSERT_NE(held, 77.0f);
        w->OnFill = [w] { w->SetParamValueAtDigit(1, 0, 77.0f); };
        // Both ways of filling are tried, since they reach the handler through different
        // overrides: the profile fields through UpdateProfileFields, the parameter list through
        // RefreshAllParameterItems.
        for (auto fill : {&TTestOstPrgWForm::FillProfileFields, &TTestOstPrgWForm::FillAllParameterItems}) {
            (w->*fill)();
            EXPECT_FLOAT_EQ(p1->Value(), held);
            EXPECT_FALSE(p1->CheckedForDownloadUpload());
            EXPECT_EQ(f.Marks(), 0);
            EXPECT_FALSE(w->ParameterItemChanged());
        }
        // Taken away first, so that the write below is an edit made outside a fill and the only
        // one that can set the mark.
        w->OnFill = nullptr;
        w->SetParamValueAtDigit(1, 0, 77.0f);
        EXPECT_FLOAT_EQ(p1->Value(), 77.0f);
        EXPECT_TRUE(p1->CheckedForDownloadUpload());
        EXPECT_EQ(f.Marks(), 1);
        EXPECT_TRUE(w->ParameterItemChanged());
    }));
}

TEST(HARTOstGenericPrgWForm, LockedDeviceAsksThePasswordAndCancelSendsNothing)
{
    TOstFixture f;
    // Set before Show, because the window learns that the device is locked from its first status
    // read.
    f.Sim.Maker->Password = 1234;
    ASSERT_TRUE(f.Show([&](TTestOstPrgWForm *w) {
        EXPECT_TRUE(f.Ost->DeviceIsLocked());
        EXPECT_TRUE(w->ClearPasswordGomb()->isEnabled());
        EXPECT_EQ(w->DeviceStatusPanelStr(), QStringLiteral("User PSW present, Device is locked"));
        w->SetParamValueAtDigit(1, 0, 42.0f);
        const int before = f.Commands().size();
        f.Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
        // An empty password cancels the dialog.
        AnswerPassword(QString());
        w->SendGomb()->click();
        f.WaitIdle();
        // Compares the number of all commands, not just writes, so not even the command that
        // enters the password may go out after a cancel.
        EXPECT_EQ(f.Commands().size(), before);
        // Cancelling loses nothing: the edited 42 stays pending and can be sent again.
        EXPECT_TRUE(w->ParameterItemChanged());
    }));
    EXPECT_EQ(f.Count(132), 0);
}

TEST(HARTOstGenericPrgWForm, PasswordChangeAndClearRunEnterWriteAndLeave)
{
    TOstFixture f;
    f.Sim.Maker->Password = 1234;
    ASSERT_TRUE(f.Show([&](TTestOstPrgWForm *w) {
        const int before = f.Commands().size();
        // Changing the password takes two dialogs, first the old password and then the new one
        // twice. The answer to the second is set up inside the answer to the first, so that it
        // meets the second dialog and not the first.
        testutil::DriveNextModal([](QDialog *d) {
            auto *open = qobject_cast<TOpenDevicePasswordForm *>(d);
            ASSERT_NE(open, nullptr);
            open->Entry(0)->setText(QStringLiteral("1234"));
            open->OkGomb()->click();
            // The new password is asked once this dialog has gone.
            testutil::DriveNextModal([](QDialog *d2) {
                auto *p = qobject_cast<TSetDeviceSecurityPSW *>(d2);
                ASSERT_NE(p, nullptr);
                p->Entry(0)->setText(QStringLiteral("4321"));
                p->Entry(1)->setText(QStringLiteral("4321"));
                p->OkGomb()->click();
            });
        });
        w->ChangePasswordClick();
        ASSERT_TRUE(f.WaitIdle());
        // Only the commands since the click are compared: 130 enters the password, 139 writes the
        // new one and 130 leaves again. The order matters, as the write needs the password to be
        // entered.
        EXPECT_EQ(f.Commands().mid(before), QList<uint16_t>({130, 139, 130}));
        EXPECT_EQ(f.Sim.Maker->Password, 4321);
        // Uses the new password, which shows that the change is in force before it is cleared.
        AnswerPassword(QStringLiteral("4321"));
        w->ClearPasswordClick();
        ASSERT_TRUE(f.WaitIdle());
    }));
    // In the simulated device a password of 0 means that none is set.
    EXPECT_EQ(f.Sim.Maker->Password, 0);
}

TEST(HARTOstGenericPrgWForm, RefusedParameterWriteShowsItsMessageAndKeepsNoRefusedValue)
{
    TOstFixture f;
    ASSERT_TRUE(f.Show([&](TTestOstPrgWForm *w) {
        // Refuses each command 132 with code 3 and answers the rest as the simulated device would.
        // The window shows this code as "PARAMETER TOO LARGE!" in the row.
        f.Line.Responder = [&f](const QByteArray &request, int) {
            THARTFrame r;
            ParseHARTFrame(request, r);
            if (r.Command == 132)
                return hartnettest::CodedReply(f.Sim, request, 3);
            return hartnettest::TFakeOutcome::Answer(hartnettest::SimReplyTo(f.Sim, request));
        };
        // Opening with the default setting read no parameters, so this is still the 1 from the
        // fixture and not the device's 12.5.
        const float before = f.Holder->Parameters()->GetItemByPID(1)->Value();
        w->SetParamValueAtDigit(1, 0, 99999.0f);
        f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Value set for > P1 < not accapted by device!"));
        f.Holder->Parameters()->GetItemByPID(1)->SetCheckedForDownloadUpload(true);
        w->ParametersFrameSendClick();
        ASSERT_TRUE(f.WaitIdle(10000));
        // The refused value is not kept: the item holds its value from before the typing.
        const TParameterItem *p1 = f.Holder->Parameters()->GetItemByPID(1);
        EXPECT_EQ(p1->Status(), QStringLiteral("PARAMETER TOO LARGE!"));
        // The typed 99999 is dropped together with its mark. If it stayed, the list would show a
        // value the device never took, and the next upload would try it again.
        EXPECT_FLOAT_EQ(p1->Value(), before);
        EXPECT_FALSE(p1->CheckedForDownloadUpload());
        EXPECT_FALSE(w->ParameterItemChanged());
    }));
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

TEST(HARTOstGenericPrgWForm, UpdateParameterItemBeyond201ChangesNothing)
{
    TOstFixture f;
    f.Make();
    f.W->UpdateParameterItem(202);
    // Nothing has been read in this window, so updating number 97 leaves the version text at its
    // four zeros as well.
    f.W->UpdateParameterItem(97);
    EXPECT_EQ(f.W->DeviceInfoBox()->DeviceSW_Version(), QStringLiteral("0000"));
}

TEST(HARTOstGenericPrgWForm, StatusPanelTexts)
{
    // Password and status bits go in, the panel text comes out. Bit 0x0020 adds the line about the
    // simulation, so 0x0021 gives two lines, and bit 0x0008 is the manual mode. A password other
    // than 0 changes "unlocked" to the text with "User PSW present".
    const struct { uint16_t Bits; uint16_t Password; const char *Text; } cases[] = {
        {0x0001, 0, "Device is unlocked"},
        {0x0001, 5, "User PSW present, Device is locked"},
        {0x0021, 0, "Device is unlocked\nSimulation is active!"},
        {0x0029, 5, "Remote mode locked by manual menu!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        TOstFixture f;
        f.Sim.Maker->StatusBits = c.Bits;
        f.Sim.Maker->Password = c.Password;
        if (c.Bits & 0x0008)
            f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Remote mode locked by manual menu!"));
        QString shown;
        f.Show([&](TTestOstPrgWForm *w) { shown = w->DeviceStatusPanelStr(); });
        // In manual mode the window has closed before the body could run, so there is no panel
        // text to compare; the box announced above stands for that case.
        if (!(c.Bits & 0x0008)) {
            EXPECT_EQ(shown, QString::fromLatin1(c.Text));
        }
    }
}

TEST(HARTOstGenericPrgWForm, ManualModeAtOpeningClosesTheWindowAfterTheWarning)
{
    TOstFixture f;
    // The manual mode bit 0x0008 together with 0x0001, which the ordinary cases of the status test
    // have as well.
    f.Sim.Maker->StatusBits = 0x0009;
    f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Remote mode locked by manual menu!\nPlease exit"));
    bool ranBody = false;
    QString shown;
    // The window closes by itself once the status read ended; the body never runs.
    ASSERT_TRUE(f.Show([&](TTestOstPrgWForm *) { ranBody = true; }));
    EXPECT_FALSE(ranBody);
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

TEST(HARTOstGenericPrgWForm, TwoAddressingRefreshesLeaveOnePartNumber)
{
    TOstFixture f;
    f.Make();
    f.Engine->DeviceIdentData()->SetDevicePartNumber(QStringLiteral("AB-12"));
    f.W->DeviceInfoBox()->SetDeviceName(QStringLiteral("Level meter"));
    // The part number is added in brackets behind the name. The second call finds it there already
    // and must not add it again, which would give "Level meter (AB-12) (AB-12)".
    f.W->UpdateAddressingFields();
    f.W->UpdateAddressingFields();
    EXPECT_EQ(f.W->DeviceInfoBox()->DeviceName(), QStringLiteral("Level meter (AB-12)"));
}

TEST(HARTOstGenericPrgWForm, DeviceIdWriteOnlyAtLevel127)
{
    TOstFixture f(true);
    f.Make();
    f.W->SetUserSecurityLevel(126);
    // The window is never opened in this test, so isVisible() would be false in either case.
    // isHidden() tells whether the button itself was hidden.
    EXPECT_TRUE(f.W->DeviceIDWrGomb()->isHidden());
    EXPECT_FALSE(f.W->DeviceIDEdit()->isEnabled());
    // The level reaches the engine too: the factory mode is among its remote mode settings at 127
    // and not at 126.
    EXPECT_FALSE(f.Ost->UserRemoteModeSettings().Contains(tRemMEnT_FactCalMode));
    f.W->SetUserSecurityLevel(127);
    EXPECT_FALSE(f.W->DeviceIDWrGomb()->isHidden());
    EXPECT_TRUE(f.W->DeviceIDEdit()->isEnabled());
    EXPECT_TRUE(f.Ost->UserRemoteModeSettings().Contains(tRemMEnT_FactCalMode));
}

TEST(HARTOstGenericPrgWForm, DeviceIdOutside24BitsIsRefusedAndNothingIsSent)
{
    // The two values just outside the allowed range. A device id has 24 bits, so the largest is
    // 16777215, and 16777216 is one too many; 0 is refused as well.
    for (double value : {0.0, 16777216.0}) {
        SCOPED_TRACE(value);
        TOstFixture f(true);
        f.Make();
        f.W->SetUserSecurityLevel(127);
        // The edit field has a limit of its own. Raising it lets 16777216 reach the check behind
        // the button instead of being held back in the field.
        f.W->DeviceIDEdit()->SetMaxValue(1e9);
        f.W->DeviceIDEdit()->SetValue(value);
        f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Invalid Device ID!"));
        f.W->DeviceIDWrGomb()->click();
        // A window from Make sends nothing by itself, so the whole command list has to be empty.
        EXPECT_TRUE(f.Commands().isEmpty());
        EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
    }
}

TEST(HARTOstGenericPrgWForm, DeviceIdWriteAcceptedAndRefused)
{
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused);
        TOstFixture f(true);
        // Without support for the write, the simulated device refuses it, and the window reports
        // that in a box.
        f.Sim.Maker->WriteDevIDSupported = !refused;
        const uint32_t oldId = f.Engine->DeviceIdentData()->DevID();
        ASSERT_TRUE(f.Show([&](TTestOstPrgWForm *w) {
            w->SetUserSecurityLevel(127);
            w->DeviceIDEdit()->SetValue(0x2468);
            if (refused)
                f.Dialogs.ExpectMessageDlg(mrOk);
            w->DeviceIDWrGomb()->click();
            ASSERT_TRUE(f.WaitIdle());
        }));
        EXPECT_GE(f.Count(140), 1);
        // The engine and the simulated device must agree in both outcomes: 0x2468 when accepted,
        // the old id when refused. An engine that took the new id too early would address a device
        // that does not answer to it.
        EXPECT_EQ(f.Engine->DeviceIdentData()->DevID(), refused ? oldId : 0x2468u);
        EXPECT_EQ(f.Sim.DeviceID, refused ? oldId : 0x2468u);
    }
}

TEST(HARTOstGenericPrgWForm, SettingsFileSavedAndLoadedBackMarksTheValuesChanged)
{
    TOstFixture f;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.par"));
    f.Make();
    f.Holder->Parameters()->GetItemByPID(1)->SetValue(33);
    // Makes 33 an accepted value, so that saving starts without a pending change and the checks
    // after it show what saving itself does.
    f.Holder->Parameters()->GetItemByPID(1)->ValueChangeOK();
    f.Dialogs.ExpectSaveFile(file);
    f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("saved successfully"));
    f.W->SaveToFileAction()->trigger();
    EXPECT_EQ(f.Marks(), 0);
    EXPECT_FALSE(f.W->IsAnyDevSettingsGroupChanged());

    // Another accepted value, so that the 33 found after loading can only come from the file.
    f.Holder->Parameters()->GetItemByPID(1)->SetValue(5);
    f.Holder->Parameters()->GetItemByPID(1)->ValueChangeOK();
    f.Dialogs.ExpectOpenFile(file); // the parameter editor loads it without notices
    f.W->LoadFromFileAction()->trigger();
    EXPECT_FLOAT_EQ(f.Holder->Parameters()->GetItemByPID(1)->Value(), 33.0f);
    // A loaded value counts as an edit: it differs from what was accepted before and is ready for
    // Send, but nothing has been written to the device yet.
    EXPECT_TRUE(f.W->ParameterItemChanged());
    EXPECT_TRUE(f.W->SendGomb()->isEnabled());
    EXPECT_FALSE(f.W->IsLoadFileUpdating());
    EXPECT_TRUE(f.W->GetLastDevSettingsLoadFromFileIsOk());
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}


TEST(HARTOstGenericPrgWForm, UploadDecidesAboutAnEditedTable)
{
    // An empty table asks nothing. A row of zeros brings a warning, where OK stops the upload and
    // Ignore goes on without the table. A good table brings a question: Yes queues the table, No
    // goes on and drops the edit, Cancel stops and keeps it. With Yes the table still counts as
    // edited, because the flag is cleared only when the write has ended.
    const struct { std::vector<std::pair<float, float>> Pairs; const char *Question; TModalResult Answer;
                   bool Result; bool StillEdited; bool TableWritten; } cases[] = {
        {{}, nullptr, mrNone, true, false, false},
        {{{0, 0}}, "but the filling is not correct!", mrOk, false, true, false},
        {{{0, 0}}, "but the filling is not correct!", mrIgnore, true, false, false},
        {{{1, 10}, {2, 20}}, "The VMT table has been modified", mrYes, true, true, true},
        {{{1, 10}, {2, 20}}, "The VMT table has been modified", mrNo, true, false, false},
        {{{1, 10}, {2, 20}}, "The VMT table has been modified", mrCancel, false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Pairs.size() << " " << c.Answer);
        TOstFixture f;
        f.Make();
        TVMTHolder *table = f.Ost->VMT_Table();
        table->DelAllItems();
        for (const auto &[in, out] : c.Pairs)
            table->AddNewItem(in, out, QString());
        QCoreApplication::processEvents();
        // Adding rows to the engine's table is not yet an edit by the user. This call reports one,
        // as the frame does when a row is changed.
        f.W->OldVMTFrame()->OnVMTItemChange(f.W->OldVMTFrame());
        f.Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
        if (c.Question)
            f.Dialogs.ExpectMessageDlg(c.Answer, QString::fromLatin1(c.Question));
        EXPECT_EQ(f.W->PrepareUploadChangedSettingsBatch(), c.Result);
        EXPECT_EQ(f.W->VMTItemSettingsChanged(), c.StillEdited);
        // The call only fills the batch list and sends nothing, so a list that is not empty means
        // that the table was queued.
        EXPECT_EQ(!f.Ost->IsBatchListEmpty(), c.TableWritten);
        EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
    }
}

TEST(HARTOstGenericPrgWForm, TableCheckMessagesBeforeASend)
{
    // In the last row the input falls from 2 to 1, so the message names row 2 against row 1 as
    // "[2/1]". An empty table fails the check too, but without a message.
    const struct { std::vector<std::pair<float, float>> Pairs; const char *Message; } cases[] = {
        {{}, nullptr},
        {{{0, 0}}, "The table contains values of only 0.0 items!"},
        {{{2, 10}, {1, 20}}, "The table values are not strictly monotone increasing! [2/1]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Pairs.size());
        TOstFixture f;
        f.Make();
        TVMTHolder *table = f.Ost->VMT_Table();
        table->DelAllItems();
        for (const auto &[in, out] : c.Pairs)
            table->AddNewItem(in, out, QString());
        QCoreApplication::processEvents();
        if (c.Message)
            f.Dialogs.ExpectMessageDlg(mrOk, QString::fromLatin1(c.Message));
        EXPECT_FALSE(f.W->CheckVMTTableBeforeSend());
        EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
        // Counting the boxes also proves that the empty table stayed silent.
        EXPECT_TRUE(f.Dialogs.Requests().size() == (c.Message ? 1u : 0u));
    }
}

TEST(HARTOstGenericPrgWForm, MakerControllerOpensTheMakerWindow)
{
    // Uses a controller of the maker's type instead of TOstFixture, so the test window class is
    // not involved and the controller itself leads to the window.
    TPrgWinFixture f(Hart5Key, [](hartnettest::TTestNetwork &n, const TDevice &key) {
        return n.AddController<TDev_HartOstGeneric>(key)->DeviceHARTEngine();
    });
    f.Sim.Maker = THartSimMaker{};
    bool maker = false;
    ASSERT_TRUE(f.Run([&](THARTGenericPrgWForm *w) {
        // Stored in a variable outside, because the window exists only while this function runs
        // inside the modal dialog.
        maker = qobject_cast<THARTOstGenericPrgWForm *>(w) != nullptr;
        f.WaitIdle();
    }));
    EXPECT_TRUE(maker);
}

TEST(HARTOstGenericPrgWForm, AParameterPageUpdatesOnlyTheRowsWhoseAttributeTheEngineHolds)
{
    TOstFixture f(TOstFixture::PageTable);
    // Numbers 1 and 2 lie on page 0 and 96 and 97 on another one. Number 3 has an item in the
    // holder but no parameter on the device.
    f.Sim.Maker->SetParameters({{1, {12.5, 45, 1}}, {2, {3, 0, 1}}, {96, {100, 0, 1}}, {97, {215, 0, 1}}});
    ASSERT_TRUE(f.Show([&](TTestOstPrgWForm *w) {
        auto *pages = qobject_cast<THART_OstGenWithRWTableCmds *>(f.Ost);
        ASSERT_NE(pages, nullptr);
        // Queues the read of one page; SendOneCmd below sends it. The values the page brings are
        // passed on to the holder when the answer comes.
        ASSERT_TRUE(pages->ReadTableByPageCmd144(0, 0));
        f.Net.SendOneCmd(0);
        ASSERT_TRUE(f.WaitIdle());
        EXPECT_FLOAT_EQ(f.Holder->Parameters()->GetItemByPID(1)->Value(), 12.5f);
        EXPECT_FLOAT_EQ(f.Holder->Parameters()->GetItemByPID(2)->Value(), 3.0f);
        EXPECT_FLOAT_EQ(f.Holder->Parameters()->GetItemByPID(3)->Value(), 1.0f); // absent on the device
        EXPECT_FLOAT_EQ(f.Holder->Parameters()->GetItemByPID(97)->Value(), 1.0f); // not on page 0
        (void)w;
    }));
    // One command brought both P1 and P2, where single reads would have taken two.
    EXPECT_EQ(f.Count(144), 1);
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

TEST(HARTOstGenericPrgWForm, AFailedParameterReadEndsWithReadFailed)
{
    TOstFixture f;
    ASSERT_TRUE(f.Show([&](TTestOstPrgWForm *w) {
        // Every parameter read is answered with code 16, so the batch fails at its first
        // parameter, while other commands still work.
        f.Line.Responder = [&f](const QByteArray &request, int) {
            THARTFrame r;
            ParseHARTFrame(request, r);
            if (r.Command == 131)
                return hartnettest::CodedReply(f.Sim, request, 16);
            return hartnettest::TFakeOutcome::Answer(hartnettest::SimReplyTo(f.Sim, request));
        };
        f.Dialogs.ExpectMessageDlg(mrOk);
        w->ReadAllParamsFromDevice();
        ASSERT_TRUE(f.WaitIdle(10000));
        QCoreApplication::processEvents();
        // Kind 0 is the note for a failed read. A note of 23 would tell the window that its values
        // match the device.
        EXPECT_EQ(w->Synchronized, QList<int>({3}));
        EXPECT_EQ(f.Marks(), 0);
        EXPECT_FALSE(f.Holder->Parameters()->GetItemByPID(1)->Status().isEmpty());
    }));
}

TEST(HARTOstGenericPrgWForm, TableUnitsGoToTheEnginesTable)
{
    TOstFixture f;
    f.Make();
    // Text and code travel as a pair, and the two sides get different pairs, so a mix-up of input
    // and output would show.
    f.W->SetVMTInputUnit(QStringLiteral("m"), 45);
    f.W->SetVMTOutputUnit(QStringLiteral("m3"), 43);
    EXPECT_EQ(f.Ost->VMT_Table()->InputDimStr(), QStringLiteral("m"));
    EXPECT_EQ(f.Ost->VMT_Table()->InputDimCode(), 45);
    EXPECT_EQ(f.Ost->VMT_Table()->OutputDimStr(), QStringLiteral("m3"));
    EXPECT_EQ(f.Ost->VMT_Table()->OutputDimCode(), 43);
}

TEST(HARTOstGenericPrgWForm, EveryWritePathAsksThePasswordOfALockedDeviceAndCancelSendsNothing)
{
    // One way to start a password-protected action. Run is the click itself, and Before prepares
    // what that click needs; it can be left empty, and the loop below then skips it.
    struct TPath
    {
        const char *Name;
        std::function<void(TOstFixture &, TTestOstPrgWForm *)> Before; // questions before the password
        std::function<void(TTestOstPrgWForm *)> Run;
    };
    const TPath paths[] = {
        {"parameter send",
         [](TOstFixture &f, TTestOstPrgWForm *) { f.Holder->Parameters()->GetItemByPID(1)->SetCheckedForDownloadUpload(true); },
         [](TTestOstPrgWForm *w) { w->ParametersFrameSendClick(); }},
        {"upload",
         [](TOstFixture &f, TTestOstPrgWForm *w) {
             w->SetParamValueAtDigit(1, 0, 42.0f);
             f.Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
         },
         [](TTestOstPrgWForm *w) { w->SendGomb()->click(); }},
        {"table read", {}, [](TTestOstPrgWForm *w) { w->VMTFrameGetClick(); }},
        {"table send",
         [](TOstFixture &f, TTestOstPrgWForm *) {
             f.Ost->VMT_Table()->AddNewItem(1, 10, QString());
             f.Ost->VMT_Table()->AddNewItem(2, 20, QString());
             QCoreApplication::processEvents();
         },
         [](TTestOstPrgWForm *w) { w->VMTFrameSendClick(); }},
        {"table delete all",
         [](TOstFixture &f, TTestOstPrgWForm *) {
             f.Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("delete the entire table contents"));
         },
         [](TTestOstPrgWForm *w) {
             // Starts as true, so the false expected below must come from the handler, which
             // reports that the table was not deleted.
             bool made = true;
             w->VMTFrameDelAllClick(made);
             EXPECT_FALSE(made);
         }},
        {"default load",
         [](TOstFixture &f, TTestOstPrgWForm *) {
             f.Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("reset to the default values"));
         },
         [](TTestOstPrgWForm *w) {
             // The same here: the handler has to turn this to false, or the frame would take the
             // defaults as loaded.
             bool setDefault = true;
             w->ParametersFrameDefaultClick(setDefault);
             EXPECT_FALSE(setDefault);
         }},
        {"password change", {}, [](TTestOstPrgWForm *w) { w->ChangePasswordClick(); }},
    };
    for (const TPath &path : paths) {
        SCOPED_TRACE(path.Name);
        TOstFixture f;
        f.Sim.Maker->Password = 1234;
        ASSERT_TRUE(f.Show([&](TTestOstPrgWForm *w) {
            // On an unlocked device no password dialog would come and the rest of the round would
            // prove nothing.
            ASSERT_TRUE(f.Ost->DeviceIsLocked());
            if (path.Before)
                path.Before(f, w);
            // Taken after Before, so that only the tested action can change the count.
            const int before = int(f.Commands().size());
            auto asked = AnswerPassword(QString());
            path.Run(w);
            f.WaitIdle();
            // Needed next to the count: an action that did nothing at all would send no command
            // either, but it would not have asked.
            EXPECT_TRUE(*asked);
            EXPECT_EQ(int(f.Commands().size()), before);
            // No batch may be left that would still run: either the list is empty or the network
            // is at rest.
            EXPECT_TRUE(f.Ost->IsBatchListEmpty() || f.Net.GetSystemStatus() == sys_stat_IDLE);
        }));
        EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
    }
}

TEST(HARTOstGenericPrgWForm, AnUnlockedDeviceWritesWithoutAPasswordAndClearPasswordIsOff)
{
    TOstFixture f;
    ASSERT_TRUE(f.Show([&](TTestOstPrgWForm *w) {
        EXPECT_FALSE(f.Ost->DeviceIsLocked());
        EXPECT_FALSE(w->ClearPasswordGomb()->isEnabled());
        EXPECT_EQ(w->DeviceStatusPanelStr(), QStringLiteral("Device is unlocked"));
        f.Holder->Parameters()->GetItemByPID(1)->SetValue(7);
        // The item is marked by hand because SetValue was called on it directly and not through
        // the window's own edit.
        f.Holder->Parameters()->GetItemByPID(1)->SetCheckedForDownloadUpload(true);
        w->ParametersFrameSendClick(); // a password dialog here would block the test
        ASSERT_TRUE(f.WaitIdle());
    }));
    EXPECT_EQ(f.Count(132), 1);
    EXPECT_DOUBLE_EQ(f.Sim.Maker->Parameters.at(1).Value, 7.0);
}

TEST(HARTOstGenericPrgWForm, ClearPasswordRunsEnterWriteAndLeave)
{
    TOstFixture f;
    f.Sim.Maker->Password = 1234;
    ASSERT_TRUE(f.Show([&](TTestOstPrgWForm *w) {
        const int before = int(f.Commands().size());
        auto asked = AnswerPassword(QStringLiteral("1234"));
        w->ClearPasswordClick();
        ASSERT_TRUE(f.WaitIdle());
        EXPECT_TRUE(*asked);
        // Clearing takes the same three steps as changing: enter, write, leave. Only the written
        // password differs, and the simulated device ends with 0.
        EXPECT_EQ(f.Commands().mid(before), QList<uint16_t>({130, 139, 130}));
    }));
    EXPECT_EQ(f.Sim.Maker->Password, 0);
}

TEST(HARTOstGenericPrgWForm, TableCheckCodesGiveTheirMessagesAndSelectTheRow)
{
    // Rows count from 1 and the selected index from 0, so row 3 with code 2 selects index 2, and
    // its message names the row and the one before it, "[3/2]". Code -2 selects the first row
    // although its row number is 3. Code 255 gives no message and selects nothing, but the check
    // still fails.
    const struct { int32_t Code; int32_t Row; const char *Message; int Selected; } cases[] = {
        {-1, 1, "The table contains values of only 0.0 items! \n Please check the values", 0},
        {-2, 3, "The first table element is zero (0)!\nPlease check your values!", 0},
        {2, 3, "The table values are not strictly monotone increasing! [3/2] \nPlease check your values!", 2},
        {255, -1, nullptr, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Code);
        TOstFixture f;
        f.Make();
        TVMTHolder *table = f.Ost->VMT_Table();
        table->DelAllItems();
        // These rows rise strictly, from 1/10 to 3/30, so the failures below come from the
        // scripted code and not from the table's content.
        for (int i = 1; i <= 3; ++i)
            table->AddNewItem(float(i), float(10 * i), QString());
        QCoreApplication::processEvents();
        QTreeWidget *view = f.W->OldVMTFrame()->VMT_TableListView();
        ASSERT_NE(view, nullptr);
        // Clears the selection first, so that a selected row afterwards is the work of the check.
        view->setCurrentItem(nullptr);
        f.W->ScriptedCheck = std::make_pair(c.Code, c.Row);
        if (c.Message)
            f.Dialogs.ExpectMessageDlg(mrOk, QString::fromLatin1(c.Message));
        EXPECT_FALSE(f.W->CheckVMTTableBeforeSend());
        // A refused table is not sent either.
        f.W->VMTFrameSendClick();
        if (c.Message)
            f.Dialogs.ExpectMessageDlg(mrOk, QString::fromLatin1(c.Message));
        EXPECT_TRUE(f.Commands().isEmpty());
        EXPECT_EQ(f.Dialogs.Requests().size(), c.Message ? 2u : 0u);
        EXPECT_EQ(view->currentItem() ? view->indexOfTopLevelItem(view->currentItem()) : -1, c.Selected);
    }
}

TEST(HARTOstGenericPrgWForm, AFailedFrameMarksTheRowWithTheFrameError)
{
    TOstFixture f;
    ASSERT_TRUE(f.Show([&](TTestOstPrgWForm *w) {
        f.Line.Responder = [&f](const QByteArray &request, int) {
            THARTFrame r;
            ParseHARTFrame(request, r);
            QByteArray reply = hartnettest::SimReplyTo(f.Sim, request);
            // The last byte of a HART frame is its checksum. XOR with a value other than zero is
            // certain to change it, so the reply arrives but cannot be accepted.
            if (r.Command == 131)
                reply[reply.size() - 1] = char(reply.at(reply.size() - 1) ^ 0x5A); // a wrong checksum
            return hartnettest::TFakeOutcome::Answer(reply);
        };
        for (int i = 0; i < 4; ++i)
            f.Dialogs.ExpectMessageDlg(mrOk);
        f.Holder->Parameters()->GetItemByPID(1)->SetCheckedForDownloadUpload(true);
        w->ParametersFrameGetClick();
        ASSERT_TRUE(f.WaitIdle(10000));
        const QString status = f.Holder->Parameters()->GetItemByPID(1)->Status();
        EXPECT_TRUE(status.startsWith(QStringLiteral("HART: "))) << status.toStdString();
        EXPECT_TRUE(status.endsWith(QStringLiteral(" error"))) << status.toStdString();
        // The text between "HART: " and " error" names the frame error. "OK" there would mean that
        // the row got the state of a good frame.
        EXPECT_NE(status, QStringLiteral("HART: OK error"));
    }));
}

TEST(HARTOstGenericPrgWForm, NoSelectedParameterStartsNoParameterRead)
{
    TOstFixture f;
    // Only an unused item and a calibration item left to read.
    for (int number : {1, 2, 97, 98})
        f.Holder->Parameters()->GetItemByPID(number)->SetUsed(false);
    f.Download = THARTGenericPrgWForm::DwnlSet(t_dwnl_status) | THARTGenericPrgWForm::DwnlSet(t_dwnl_pr_settings);
    ASSERT_TRUE(f.Show([&](TTestOstPrgWForm *w) {
        const int before = int(f.Commands().size());
        w->ReadAllParamsFromDevice();
        f.WaitIdle();
        EXPECT_EQ(int(f.Commands().size()), before);
        // With nothing selected, no batch may be started. An empty one that never ended would keep
        // the network busy and block later actions.
        EXPECT_EQ(f.Net.GetSystemStatus(), sys_stat_IDLE);
        w->RefreshClick();
        f.WaitIdle();
        EXPECT_EQ(int(f.Commands().size()), before);
    }));
    EXPECT_EQ(f.Count(131), 0);
}

TEST(HARTOstGenericPrgWForm, BatchEndsClearTheirFlagsAndReportTheSynchronisation)
{
    TOstFixture f;
    ASSERT_TRUE(f.Show([&](TTestOstPrgWForm *w) {
        // Waits for the line and then handles pending events, so that each block below sees the
        // finished state of its own batch and not the middle of the one before.
        auto settle = [&] {
            EXPECT_TRUE(f.WaitIdle());
            QCoreApplication::processEvents();
        };
        // A full read: values accepted, marks cleared, "settings read" is not claimed.
        w->ReadAllParamsFromDevice();
        settle();
        EXPECT_EQ(w->Synchronized, QList<int>({23}));
        EXPECT_EQ(f.Marks(), 0);
        EXPECT_EQ(f.Count(131), 4);

        // A table write clears the table flag and, with no parameter checked, the change.
        f.Ost->VMT_Table()->AddNewItem(1, 10, QString());
        f.Ost->VMT_Table()->AddNewItem(2, 20, QString());
        QCoreApplication::processEvents();
        // Sets the table's change flag as an edit in the frame does, so that there is a flag for
        // the send to clear.
        w->OldVMTFrame()->OnVMTItemChange(w->OldVMTFrame());
        EXPECT_TRUE(w->VMTItemSettingsChanged());
        EXPECT_TRUE(w->IsAnyDevSettingsGroupChanged());
        w->VMTFrameSendClick();
        settle();
        EXPECT_FALSE(w->VMTItemSettingsChanged());
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
        // Still the one note of the read: writing the table says nothing about the parameters and
        // adds none.
        EXPECT_EQ(w->Synchronized, QList<int>({23}));

        // A default load ends as a settings write: both flags cleared, values written.
        w->SetParamValueAtDigit(1, 0, 8.0f);
        // Parameter and table both count as changed now, since the default load has to clear both
        // flags.
        w->OldVMTFrame()->OnVMTItemChange(w->OldVMTFrame());
        f.Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("reset to the default values"));
        bool setDefault = true;
        w->ParametersFrameDefaultClick(setDefault);
        settle();
        EXPECT_TRUE(setDefault);
        EXPECT_FALSE(w->ParameterItemChanged());
        EXPECT_FALSE(w->VMTItemSettingsChanged());
        // The second 23 comes from the default load, which is reported like a read or write of all
        // values.
        EXPECT_EQ(w->Synchronized, QList<int>({23, 23}));
        EXPECT_EQ(f.Marks(), 0);
    }));
    EXPECT_EQ(f.Count(135), 1);
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

TEST(HARTOstGenericPrgWForm, AFailedSettingsReadOfADeviceInManualModeClosesSilently)
{
    TOstFixture f;
    f.Sim.Maker->StatusBits = 0x0009;
    f.Download = THARTGenericPrgWForm::DwnlSet(t_dwnl_status) | THARTGenericPrgWForm::DwnlSet(t_dwnl_pr_settings);
    // Set before Show, because the read that has to fail is part of opening the window.
    f.Line.Responder = [&f](const QByteArray &request, int) {
        THARTFrame r;
        ParseHARTFrame(request, r);
        if (r.Command == 131)
            return hartnettest::CodedReply(f.Sim, request, 16);
        return hartnettest::TFakeOutcome::Answer(hartnettest::SimReplyTo(f.Sim, request));
    };
    f.Dialogs.ExpectMessageDlg(mrOk); // the failed read's own error
    bool ranBody = false;
    ASSERT_TRUE(f.Show([&](TTestOstPrgWForm *) { ranBody = true; }));
    // The window closed by itself before the body's turn, as the manual mode bit demands, although
    // the settings read had failed.
    EXPECT_FALSE(ranBody);
    // The read's error and no warning of its own at the end.
    EXPECT_EQ(f.Dialogs.Requests().size(), 1u);
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
    // No mark of the failed read is left for a later upload.
    EXPECT_EQ(f.Marks(), 0);
}

TEST(HARTOstGenericPrgWForm, SavingAllParametersLeavesNoMarkForALaterUpload)
{
    TOstFixture f;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("all.par"));
    f.Make();
    // With this option on, the file takes in parameters that a normal save leaves out. They are
    // marked for the save, and these marks are what must not stay behind.
    f.W->SaveAllParamsAction()->setChecked(true);
    f.Dialogs.ExpectSaveFile(file);
    f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("saved successfully"));
    f.W->SaveToFileAction()->trigger();
    EXPECT_EQ(f.Marks(), 0);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    // The calibration row went into the file too.
    EXPECT_TRUE(text.contains("ID=\"3\"")) << text.toStdString();
    // A later upload finds nothing marked to write.
    f.Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
    f.W->SetParamValueAtDigit(1, 0, 9.0f);
    EXPECT_TRUE(f.W->PrepareUploadChangedSettingsBatch());
    // Only the P1 edited above. Marks left over from the save would raise this number and send
    // values nobody changed.
    EXPECT_EQ(f.Ost->GetParamCheckedNum(), 1);
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

TEST(HARTOstGenericPrgWForm, PagesAndCaptions)
{
    TOstFixture f;
    f.Make();
    EXPECT_EQ(f.W->windowTitle(), QStringLiteral("Ostrand Generic Device..."));
    EXPECT_EQ(f.W->Page(0)->windowTitle(), QStringLiteral("Device (HART OstGeneric)"));
    EXPECT_EQ(f.W->ParametersPage()->windowTitle(), QStringLiteral("Parameters"));
    EXPECT_EQ(f.W->VMTPage()->windowTitle(), QStringLiteral("Linearisation table (VMT)"));
    EXPECT_EQ(f.W->SpecialPage()->windowTitle(), QStringLiteral("Special"));
    // The older table kind: only the older frame exists.
    EXPECT_NE(f.W->OldVMTFrame(), nullptr);
    EXPECT_EQ(f.W->VMTFrame(), nullptr);
    auto *box = f.W->DevIDAndInfoFrame()->findChild<QGroupBox *>(QStringLiteral("PollingAddressGroupBox"));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->findChild<QLabel *>(), nullptr);
    EXPECT_EQ(box->findChild<QLabel *>()->text(), QStringLiteral("HART Device Short Address:"));
    QStringList groups;
    // findChildren also looks into nested widgets, so the comparison below fails for any further
    // group box on the page and for a changed order.
    for (QGroupBox *g : f.W->SpecialPage()->findChildren<QGroupBox *>())
        groups << g->title();
    EXPECT_EQ(groups, QStringList({"Security", "Device Restart", "Special settings", "Load default settings"}));
}

TEST(HARTOstGenericPrgWForm, ACancelledReadClearsTheMarksAndReportsItsKind)
{
    // Cancelled during the first read with settings: "settings read"; later, a plain
    // parameter read: "read failed".
    TOstFixture f;
    f.Download = THARTGenericPrgWForm::DwnlSet(t_dwnl_status) | THARTGenericPrgWForm::DwnlSet(t_dwnl_pr_settings);
    // Allows one cancel at a time. The responder clears it at the first parameter read, so the
    // requests after that are answered normally; setting it again below arms it for the second
    // read.
    bool cancelOnRead = true;
    f.Line.Responder = [&](const QByteArray &request, int) {
        THARTFrame r;
        ParseHARTFrame(request, r);
        if (r.Command == 131 && cancelOnRead) {
            cancelOnRead = false;
            // The question has to be announced immediately before the cancel, which raises it. The
            // request at hand still gets its answer.
            f.Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure abort the current process?"));
            f.Net.CancelSingleBatch();
        }
        return hartnettest::TFakeOutcome::Answer(hartnettest::SimReplyTo(f.Sim, request));
    };
    ASSERT_TRUE(f.Show([&](TTestOstPrgWForm *w) {
        QCoreApplication::processEvents();
        EXPECT_EQ(w->Synchronized, QList<int>({13}));
        EXPECT_EQ(f.Marks(), 0);
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
        // The first read had four parameters to fetch, so a single 131 shows that the cancel took
        // effect after the first one.
        EXPECT_EQ(f.Count(131), 1);
        cancelOnRead = true;
        w->ReadAllParamsFromDevice();
        EXPECT_TRUE(f.WaitIdle());
        QCoreApplication::processEvents();
        // The two cancelled reads differ in kind: 13 for the read at opening and 3 for the later
        // one, which counts as failed.
        EXPECT_EQ(w->Synchronized, QList<int>({13, 3}));
        EXPECT_EQ(f.Marks(), 0);
    }));
    EXPECT_EQ(f.Count(131), 2);
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

TEST(HARTOstGenericPrgWForm, TheDeviceInfoBoxShowsThePictureRegisteredForTheWindowOrItsNearestBase)
{
    // The picture to compare with. If it could not be loaded, the comparisons below would have no
    // meaning, so the test stops here.
    const QImage device = PictureFromResource(QStringLiteral("Device")).toImage();
    ASSERT_FALSE(device.isNull());
    // (class name, picture name): what the families registered; the window is a
    // THARTOstGenericPrgWForm, which derives from THARTGenericProfilePrgWForm.
    const struct
    {
        // The window's own class is looked up before its base, and the first class found decides.
        // In the fourth case the own class has a picture name that does not exist, and the base's
        // good picture is not used instead. A class outside the window's line has no effect.
        QList<std::pair<QString, QString>> Registered;
        bool Shown;
    } cases[] = {
        {{}, false},
        {{{QStringLiteral("THARTOstGenericPrgWForm"), QStringLiteral("Device")}}, true},
        {{{QStringLiteral("THARTGenericProfilePrgWForm"), QStringLiteral("Device")}}, true},
        {{{QStringLiteral("THARTOstGenericPrgWForm"), QStringLiteral("NoSuchPicture")},
          {QStringLiteral("THARTGenericProfilePrgWForm"), QStringLiteral("Device")}},
         false},
        {{{QStringLiteral("TSomeOtherFamilyPrgWForm"), QStringLiteral("Device")}}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Registered.isEmpty() ? std::string() : c.Registered.first().first.toStdString());
        // The hooks are one shared object, so each case starts from empty ones. They must be
        // filled before the window is made, since it takes its picture from them.
        TFamilyWindowHooks::Instance() = TFamilyWindowHooks{};
        for (const auto &[cls, picture] : c.Registered)
            TFamilyWindowHooks::Instance().DevicePictures.insert(cls, picture);
        TOstFixture f;
        f.Make();
        const QPixmap shown = f.W->DeviceInfoBox()->DevicePicture();
        EXPECT_EQ(!shown.isNull(), c.Shown);
        if (c.Shown) {
            EXPECT_EQ(shown.toImage(), device);
        }
    }
    // Leaves no registered picture behind for the tests that run after this one.
    TFamilyWindowHooks::Instance() = TFamilyWindowHooks{};
}

namespace {

// How a parameter batch of the window ends early on the scripted line: the port goes
// (the device list's own box tells that, the window shows none), or the device stops
// answering (the window's error report says what the batch left out).
struct TEarlyEnd
{
    const char *Name;
    // Also decides how many boxes a test expects, since the window reports a silent device itself
    // but not a lost port.
    bool PortLost;
};
// Some tests pick an entry by its index, 0 for the lost port and 1 for the silent device, so the
// order must stay.
constexpr TEarlyEnd EarlyEnds[] = {{"port lost", true}, {"no answer", false}};

// Answers as the simulated device does until the aCut-th request of aCommand; from that one
// on the line ends as aEnd says.
hartnettest::TFakeLineTransport::TResponder CutAt(TOstFixture &f, uint16_t aCommand, int aCut, const TEarlyEnd &aEnd)
{
    // The two counters live in the returned function, so each call of CutAt starts counting from
    // zero. The fixture is held by reference and must outlive the function.
    return [&f, aCommand, aCut, aEnd, seen = 0, cut = false](const QByteArray &request, int) mutable {
        THARTFrame r;
        ParseHARTFrame(request, r);
        // Only requests of aCommand are counted, repeats included. With 131 and 3, two reads are
        // answered and the third is not; from then on the cut stays, for other commands too.
        if (r.Command == aCommand && ++seen == aCut)
            cut = true;
        if (!cut)
            return hartnettest::TFakeOutcome::Answer(hartnettest::SimReplyTo(f.Sim, request));
        return aEnd.PortLost ? hartnettest::TFakeOutcome::PortLost() : hartnettest::TFakeOutcome::NoAnswer();
    };
}

// The parameters frame's value and status columns of a parameter's row.
QString RowText(THARTOstGenericPrgWForm *w, int aNumber, int aColumn)
{
    // A number without a row gives a text of its own instead of a null access, so a failed
    // comparison says what was missing.
    const TParameterListRow *row = w->ParametersFrame()->RowOfNumber(aNumber);
    return row ? row->text(aColumn) : QStringLiteral("(no row)");
}
// Column 1 holds the value and column 3 the status.
QString RowValue(THARTOstGenericPrgWForm *w, int aNumber) { return RowText(w, aNumber, 1); }
QString RowStatus(THARTOstGenericPrgWForm *w, int aNumber) { return RowText(w, aNumber, 3); }

} // namespace

// The first read at opening cut after two of its four parameters: the two it brought show
// the device's values, the two it did not show as not read ("-"), not the values the
// container kept from before, and the one report of the ending (none of the window's own
// for a lost port) says that the read ended early.
TEST(HARTOstGenericPrgWForm, AFirstReadThatEndsEarlyShowsWhatItLeftOutAsNotRead)
{
    for (const TEarlyEnd &end : EarlyEnds) {
        SCOPED_TRACE(end.Name);
        TOstFixture f;
        f.Download = THARTGenericPrgWForm::DwnlSet(t_dwnl_status) | THARTGenericPrgWForm::DwnlSet(t_dwnl_pr_settings);
        f.Line.Responder = CutAt(f, 131, 3, end); // P1, P2 read; P97 and P98 not
        // Announced only for the silent device. A box shown for a lost port would be an
        // unannounced one and would raise the count checked at the end.
        if (!end.PortLost)
            f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The read ended early: 2 parameter value(s) were not read"));
        ASSERT_TRUE(f.Show([&](TTestOstPrgWForm *w) {
            QCoreApplication::processEvents();
            TParameterItems *items = f.Holder->Parameters();
            EXPECT_FLOAT_EQ(items->GetItemByPID(1)->Value(), 12.5f);
            EXPECT_NE(RowValue(w, 1), QStringLiteral("-"));
            for (int number : {97, 98}) {
                SCOPED_TRACE(number);
                EXPECT_TRUE(ParameterValueNotRead(*items->GetItemByPID(number)));
                EXPECT_EQ(RowValue(w, number), QStringLiteral("-"));
                EXPECT_EQ(RowStatus(w, number), TParameterBatchOutcome::NotReadText());
            }
            for (int number : {1, 2})
                EXPECT_FALSE(ParameterValueNotRead(*items->GetItemByPID(number))) << number;
            // Nothing of the cut read is left marked for a later upload.
            EXPECT_EQ(f.Marks(), 0);
            // A read that brings the value shows it again.
            f.Line.Responder = [&f](const QByteArray &request, int) {
                return hartnettest::TFakeOutcome::Answer(hartnettest::SimReplyTo(f.Sim, request));
            };
            w->ReadAllParamsFromDevice();
            ASSERT_TRUE(f.WaitIdle());
            EXPECT_FALSE(ParameterValueNotRead(*items->GetItemByPID(97)));
            EXPECT_FLOAT_EQ(items->GetItemByPID(97)->Value(), 215.0f);
            EXPECT_NE(RowValue(w, 97), QStringLiteral("-"));
        }));
        EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
        // Nothing else may ask or report here, so the count is the report alone or none.
        EXPECT_EQ(f.Dialogs.Requests().size(), end.PortLost ? 0U : 1U);
    }
}

// A read cut in the middle after the window had read everything: the values it missed are
// still the ones this window read, so the list keeps them (as the window's pages do) rather
// than showing "-", and the report says which it kept.
TEST(HARTOstGenericPrgWForm, ARereadThatEndsEarlyKeepsTheValuesTheWindowReadBefore)
{
    TOstFixture f;
    f.Download = THARTGenericPrgWForm::DwnlSet(t_dwnl_status) | THARTGenericPrgWForm::DwnlSet(t_dwnl_pr_settings);
    ASSERT_TRUE(f.Show([&](TTestOstPrgWForm *w) {
        QCoreApplication::processEvents();
        TParameterItems *items = f.Holder->Parameters();
        // The cut is set only now, after the read at opening has brought all four values; the
        // third request in the second read is P97.
        f.Line.Responder = CutAt(f, 131, 3, EarlyEnds[1]); // P1, P2 read again; P97 and P98 not
        f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The read ended early: 2 parameter value(s) were not read. "
                                                        "2 of them show the value this window read before"));
        w->ReadAllParamsFromDevice();
        ASSERT_TRUE(f.WaitIdle(10000));
        QCoreApplication::processEvents();
        for (int number : {97, 98}) {
            SCOPED_TRACE(number);
            EXPECT_FALSE(ParameterValueNotRead(*items->GetItemByPID(number)));
            EXPECT_NE(RowValue(w, number), QStringLiteral("-"));
        }
        // The 215 from the first read is still there, while the holder itself began with 1.
        EXPECT_FLOAT_EQ(items->GetItemByPID(97)->Value(), 215.0f);
    }));
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

// A Send of P1 and P3 cut after the device acknowledged P1: P1 is accepted (no longer
// marked), P3 stays marked with its reason, the one report of the ending says which went
// and which not (none of the window's own for a lost port, and never "not accepted by the
// device" for a write the device never answered), and the next Send writes only P3.
TEST(HARTOstGenericPrgWForm, ASendThatEndsEarlyKeepsWhatTheDeviceDidNotAcknowledgeMarked)
{
    for (const TEarlyEnd &end : EarlyEnds) {
        SCOPED_TRACE(end.Name);
        TOstFixture f;
        ASSERT_TRUE(f.Show([&](TTestOstPrgWForm *w) {
            TParameterItems *items = f.Holder->Parameters();
            w->SetParamValueAtDigit(1, 0, 42.0f);
            // A calibration item is left out of a read of all settings, but once edited it is
            // marked and sent like the others.
            w->SetParamValueAtDigit(3, 0, 77.0f);
            // The first write, P1, is acknowledged. The second, P3, ends the line.
            f.Line.Responder = CutAt(f, 132, 2, end);
            f.Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
            if (!end.PortLost)
                f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The Send ended early.\r\nWritten to the device: P01\r\n"
                                                                "Not written, still marked for the next Send: P03"));
            w->SendGomb()->click();
            ASSERT_TRUE(f.WaitIdle(10000));
            QCoreApplication::processEvents();
            EXPECT_DOUBLE_EQ(f.Sim.Maker->Parameters.at(1).Value, 42.0);
            // The device keeps its first value, 9, because the request for 77 was never carried
            // out.
            EXPECT_DOUBLE_EQ(f.Sim.Maker->Parameters.at(3).Value, 9.0);
            const TParameterItem *p1 = items->GetItemByPID(1);
            EXPECT_FALSE(p1->Checked());
            EXPECT_FALSE(p1->CheckedForDownloadUpload());
            EXPECT_FALSE(p1->ValueChanged());
            const TParameterItem *p3 = items->GetItemByPID(3);
            EXPECT_TRUE(p3->Checked());
            // Mark and change flag both have to stay: they keep Send enabled and make the next
            // batch pick this parameter up.
            EXPECT_TRUE(p3->CheckedForDownloadUpload());
            EXPECT_TRUE(p3->ValueChanged());
            EXPECT_EQ(RowStatus(w, 3), TParameterBatchOutcome::NotWrittenText());
            // The rows show it: P01's tick goes, P03's stays.
            EXPECT_EQ(w->ParametersFrame()->RowOfNumber(1)->checkState(0), Qt::Unchecked);
            EXPECT_EQ(w->ParametersFrame()->RowOfNumber(3)->checkState(0), Qt::Checked);
            EXPECT_TRUE(w->ParameterItemChanged());
            EXPECT_TRUE(w->SendGomb()->isEnabled());
            EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());

            // The next Send writes what stayed marked, and only that.
            f.Line.Responder = [&f](const QByteArray &request, int) {
                return hartnettest::TFakeOutcome::Answer(hartnettest::SimReplyTo(f.Sim, request));
            };
            // Counted here because the first Send has already used command 132, possibly with
            // repeats to a silent device. One more than this means that P1 was not written a
            // second time.
            const int written = f.Count(132);
            f.Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
            w->SendGomb()->click();
            ASSERT_TRUE(f.WaitIdle());
            QCoreApplication::processEvents();
            EXPECT_EQ(f.Count(132), written + 1);
            EXPECT_DOUBLE_EQ(f.Sim.Maker->Parameters.at(3).Value, 77.0);
            EXPECT_FALSE(w->ParameterItemChanged());
        }));
        EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
        // Both Sends ask for confirmation, which makes two; the silent device adds the report of
        // the early end.
        EXPECT_EQ(f.Dialogs.Requests().size(), end.PortLost ? 2U : 3U);
    }
}

// A read by parameter pages cut after its first page: the page answered for all its
// numbers, also one the device has no parameter of; of what the device holds, only the
// page not read shows as not read. The one it does not hold is not held, not "not read":
// the page that answered says so.
TEST(HARTOstGenericPrgWForm, AParameterPageReadCutAfterItsFirstPageShowsOnlyTheOtherPageAsNotRead)
{
    TOstFixture f(TOstFixture::PageTable);
    f.Sim.Maker->SetParameters({{1, {12.5, 45, 1}}, {2, {3, 0, 1}}, {96, {100, 0, 1}}, {97, {215, 0, 1}}});
    ASSERT_TRUE(f.Show([&](TTestOstPrgWForm *w) {
        auto *pages = qobject_cast<THART_OstGenWithRWTableCmds *>(f.Ost);
        ASSERT_NE(pages, nullptr);
        TParameterItems *items = f.Holder->Parameters();
        // The batch is started by hand here, so the test does what the window would do before a
        // read: it clears the engine's old marks and then sets each number in both the holder and
        // the engine.
        f.Ost->ClearParamTableChecked();
        for (int number : {1, 3, 97}) {
            items->GetItemByPID(number)->SetCheckedForDownloadUpload(true);
            f.Ost->SetParamChecked(uint8_t(number), true);
        }
        // Number 1 and number 3 share the first page, which is answered; the request for the page
        // with 97 meets the lost port.
        f.Line.Responder = CutAt(f, 144, 2, EarlyEnds[0]);
        // Fills the batch list from the marks set above, so it has to come after them and before
        // the start of the batch.
        pages->PrepareParamReadBatchWFTPg();
        ASSERT_TRUE(f.Net.StartSingleBatchCommandList(0, sys_stat_GETParams));
        ASSERT_TRUE(f.WaitIdle());
        QCoreApplication::processEvents();
        // The second request did go out and is counted, although no answer came.
        EXPECT_EQ(f.Count(144), 2);
        EXPECT_FALSE(ParameterValueNotRead(*items->GetItemByPID(1)));
        const TParameterItem *absent = items->GetItemByPID(3);
        // The page that should contain number 3 was answered without it, so the device does not
        // have it. That is a different state from not read, but the value is unknown in both.
        EXPECT_TRUE(ParameterNotHeld(*absent));
        EXPECT_FALSE(ParameterValueNotRead(*absent));
        EXPECT_TRUE(ParameterValueUnknown(*absent));
        EXPECT_TRUE(ParameterValueNotRead(*items->GetItemByPID(97)));
        EXPECT_FALSE(ParameterNotHeld(*items->GetItemByPID(97)));
        EXPECT_EQ(RowValue(w, 97), QStringLiteral("-"));
    }));
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

// A read by parameter pages cut after its first page, after the engine's table was filled
// by a full read the window did not see: the first parameter of the page not read was not
// read either. It shows as not read ("-") and the report counts it.
TEST(HARTOstGenericPrgWForm, AParameterPageReadCutAfterAFullReadLeavesTheNextPagesFirstParameterNotRead)
{
    TOstFixture f(TOstFixture::PageTable);
    f.Sim.Maker->SetParameters({{1, {12.5, 45, 1}}, {10, {4, 0, 1}}, {96, {100, 0, 1}}, {97, {215, 0, 1}}});
    // The fixture has no item 10, the first number of the second page, so it is added here.
    OstAdd(f.Holder, 10, pt_Normal);
    auto *pages = qobject_cast<THART_OstGenWithRWTableCmds *>(f.Ost);
    ASSERT_NE(pages, nullptr);
    TParameterItems *items = f.Holder->Parameters();
    // Used twice, once for the full read and once for the one that is cut, so both runs ask for
    // the same three numbers from three different pages.
    const auto readPages = [&] {
        f.Ost->ClearParamTableChecked();
        for (int number : {1, 10, 97}) {
            items->GetItemByPID(number)->SetCheckedForDownloadUpload(true);
            f.Ost->SetParamChecked(uint8_t(number), true);
        }
        pages->PrepareParamReadBatchWFTPg();
        ASSERT_TRUE(f.Net.StartSingleBatchCommandList(0, sys_stat_GETParams));
        ASSERT_TRUE(f.WaitIdle());
    };
    // Runs before any window exists. It fills the engine's table, but the window opened later has
    // not read these values itself.
    readPages();
    ASSERT_EQ(f.Count(144), 3);
    // The engine now holds an entry for number 10. It stays there during the cut read, so such an
    // entry alone is no proof that the last read brought the value.
    ASSERT_NE(f.Ost->GetParam(10).Attrib, 0);
    ASSERT_TRUE(f.Show([&](TTestOstPrgWForm *w) {
        // The count starts anew here, whatever was read before: the page with number 1 is
        // answered, and those with 10 and 97 are not, which makes the two in the report.
        f.Line.Responder = CutAt(f, 144, 2, EarlyEnds[1]);
        f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The read ended early: 2 parameter value(s) were not read and "
                                                        "are shown as not read"));
        readPages();
        QCoreApplication::processEvents();
        EXPECT_FALSE(ParameterValueNotRead(*items->GetItemByPID(1)));
        for (int number : {10, 97}) {
            SCOPED_TRACE(number);
            EXPECT_TRUE(ParameterValueNotRead(*items->GetItemByPID(number)));
            EXPECT_EQ(RowValue(w, number), QStringLiteral("-"));
        }
    }));
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}
