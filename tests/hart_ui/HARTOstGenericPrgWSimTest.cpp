/*
 * Runs the maker's parameter window against a simulated device and checks each result both in the
 * window and in the simulator's own data. A test first calls Start, which builds the line, the
 * engine and the parameter list, then passes Run a body that works the window's controls while the
 * window is open. Dialog answers must be queued before the action that raises the dialog. The
 * device is read again after Run, when the window has closed, to see what really arrived there.
 */
#include "DevIdentFrames.h"
#include "HartUiTestUtil.h"

#include "DeviceUserPasswordUnlockForms.h"
#include "HARTOstGenericPrgWForm.h"
#include "MySpinEdit.h"
#include "ParameterHolder.h"
#include "ParameterSaveAndLoaders.h"
#include "SetSecurityPSWForms.h"
#include "VMTContainer.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace hartuitest;

// A maker engine that offers the device-id write.
class TOstSim140Engine : public THART_OstGeneric
{
public:
    using THART_OstGeneric::THART_OstGeneric;
    // Fixed to true so the window offers the write even when the simulated device refuses it;
    // acceptance is decided only by the simulator's WriteDevIDSupported.
    bool DeviceIsSupportedWriteDevIDCmd140() const override { return true; }
};

// The maker-generic window over a pseudo-terminal: the real transport engine and the
// simulator with one maker device at address 0.
class OstPrgWinOnSimLine : public hartnettest::TSimLineNetworkTest
{
protected:
    // Must run before Run or any use of Engine and Holder, which are null until then. Tests that
    // pass password 0 queue no password answer.
    void Start(bool aWriteDevIdSupported = true, uint16_t aPassword = 1234)
    {
        RegisterHartUiWindows();
        // The controller of the test network is the generic one: it gets the maker window.
        TDevWindowFactory::Instance().GenericProgWin = TDevWindowFactory::Instance().OstGenericProgWin;
        THartSimDevice d = hartnettest::SimLineDevice(Hart5Key, 5);
        THartSimMaker maker;
        // The first number of each entry is the value the tests read back: 12.5 for parameter 1, 3
        // for parameter 2, 215 for parameter 97.
        maker.SetParameters({{1, {12.5, 45, 0}}, {2, {3, 0, 0}}, {97, {215, 0, 0}}});
        maker.Password = aPassword;
        maker.WriteDevIDSupported = aWriteDevIdSupported;
        d.Maker = maker;
        Sim.AddDevice(d);
        StartLine();
        Engine = Net->AddDevice<TOstSim140Engine>(Hart5Key);
        TParameterHolder *holder = Net->GetDevice_(0)->DeviceParameterHolder();
        // The engine's list gets the same three numbers as the simulator. Padding to two digits
        // gives P01, P02 and P97, and the dialog checks below look for P02.
        for (int number : {1, 2, 97}) {
            TParameterItem *item = holder->Parameters()->AddUsed();
            item->SetParameterNumberID(number);
            item->SetNumStr(QStringLiteral("P%1").arg(number, 2, 10, QLatin1Char('0')));
            item->SetParamGroup(number == 97 ? pt_Info : pt_Normal);
            item->SetValueType(t_pvalue_single);
            item->SetMaxValue(100000);
            item->ValueChangeOK();
        }
        Holder = holder;
    }
    // The window factory is shared by the whole process, so it is put back to its default state;
    // otherwise later tests would still get the maker window.
    void TearDown() override
    {
        TDevWindowFactory::Instance() = TDevWindowFactory{};
        hartnettest::TSimLineNetworkTest::TearDown();
    }
    // The handler is armed before ShowDevProgWin, because that call opens the modal window the
    // handler has to catch. The result tells whether the handler ran, not whether the checks in
    // aBody passed. A failed ASSERT in aBody leaves only aBody, so the window is still closed.
    bool Run(const std::function<void(THARTOstGenericPrgWForm *)> &aBody)
    {
        auto ran = testutil::DriveNextModal([&](QDialog *d) {
            auto *w = qobject_cast<THARTOstGenericPrgWForm *>(d);
            ASSERT_NE(w, nullptr);
            // The body starts on an idle line, so traffic caused by opening the window cannot mix
            // with the exchanges the test starts itself.
            ASSERT_TRUE(WaitIdle());
            aBody(w);
            WaitIdle();
            w->done(THARTGenericPrgWForm::mrNo);
        }, 20000);
        Net->GetDevice_(0)->ShowDevProgWin();
        return *ran;
    }
    // Call this just before the click that asks for the password; one call answers one form. The
    // text is captured by value because the handler runs after this function has returned.
    static void Password(const QString &aPassword)
    {
        testutil::DriveNextModal([aPassword](QDialog *d) {
            auto *p = qobject_cast<TOpenDevicePasswordForm *>(d);
            ASSERT_NE(p, nullptr);
            p->Entry(0)->setText(aPassword);
            p->OkGomb()->click();
        });
    }

    // Answers message boxes and file choosers. The password forms are real modal windows and go
    // through DriveNextModal instead.
    TScriptedDialogService Dialogs;
    THART_OstGeneric *Engine = nullptr;
    TParameterHolder *Holder = nullptr;
};

TEST_F(OstPrgWinOnSimLine, ReadsWritesParametersTableAndPassword)
{
    Start();
    ASSERT_TRUE(Run([&](THARTOstGenericPrgWForm *w) {
        EXPECT_EQ(w->DeviceStatusPanelStr(), QStringLiteral("User PSW present, Device is locked"));
        // Parameter read.
        w->ReadAllParamsFromDevice();
        ASSERT_TRUE(WaitIdle());
        EXPECT_FLOAT_EQ(Holder->Parameters()->GetItemByPID(1)->Value(), 12.5f);
        // Parameter 97 holds 215, which the info box shows padded to four digits.
        EXPECT_EQ(w->DeviceInfoBox()->DeviceSW_Version(), QStringLiteral("0215"));
        // Parameter write with the password.
        w->SetParamValueAtDigit(1, 0, 77.0f);
        Password(QStringLiteral("1234"));
        w->ParametersFrameSendClick();
        ASSERT_TRUE(WaitIdle());
        EXPECT_FALSE(w->ParameterItemChanged());
        // Table write.
        TVMTHolder *table = Engine->VMT_Table();
        table->AddNewItem(1, 10, QString());
        table->AddNewItem(2, 20, QString());
        QCoreApplication::processEvents();
        // The earlier answer was used up by the parameter write, so the table write needs its own.
        Password(QStringLiteral("1234"));
        w->VMTFrameSendClick();
        ASSERT_TRUE(WaitIdle());
        // Password change.
        testutil::DriveNextModal([](QDialog *d) {
            auto *open = qobject_cast<TOpenDevicePasswordForm *>(d);
            ASSERT_NE(open, nullptr);
            open->Entry(0)->setText(QStringLiteral("1234"));
            open->OkGomb()->click();
            testutil::DriveNextModal([](QDialog *d2) {
                auto *p = qobject_cast<TSetDeviceSecurityPSW *>(d2);
                ASSERT_NE(p, nullptr);
                p->Entry(0)->setText(QStringLiteral("2222"));
                p->Entry(1)->setText(QStringLiteral("2222"));
                p->OkGomb()->click();
            });
        });
        w->ChangePasswordClick();
        ASSERT_TRUE(WaitIdle());
    }));
    const THartSimDevice d = Sim.Device(0);
    EXPECT_DOUBLE_EQ(d.Maker->Parameters.at(1).Value, 77.0);
    EXPECT_EQ(d.Maker->VMTPairCount(), 2);
    // Index 1 is the second pair added, (2, 20), so its output is 20.
    EXPECT_FLOAT_EQ(d.Maker->VMTable[1].Output, 20.0f);
    EXPECT_EQ(d.Maker->Password, 2222);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(OstPrgWinOnSimLine, DeviceIdWriteAcceptedMovesTheDevice)
{
    Start(true, 0);
    ASSERT_TRUE(Run([&](THARTOstGenericPrgWForm *w) {
        w->SetUserSecurityLevel(127);
        w->DeviceIDEdit()->SetValue(0x13579);
        w->DeviceIDWrGomb()->click();
        ASSERT_TRUE(WaitIdle());
    }));
    // Both sides must hold the new id: if only the device had changed, the engine would go on
    // calling an id that no longer answers.
    EXPECT_EQ(Sim.Device(0).DeviceID, 0x13579u);
    EXPECT_EQ(Engine->DeviceIdentData()->DevID(), 0x13579u);
}

TEST_F(OstPrgWinOnSimLine, DeviceIdWriteRefusedKeepsTheDeviceReachable)
{
    Start(false, 0);
    const uint32_t oldId = Hart5Key.DevID;
    ASSERT_TRUE(Run([&](THARTOstGenericPrgWForm *w) {
        w->SetUserSecurityLevel(127);
        w->DeviceIDEdit()->SetValue(0x13579);
        Dialogs.ExpectMessageDlg(mrOk);
        w->DeviceIDWrGomb()->click();
        ASSERT_TRUE(WaitIdle(20000));
        // The engine must hold the old id after the refusal, since the read that follows is
        // addressed with it.
        EXPECT_EQ(Engine->DeviceIdentData()->DevID(), oldId);
        // Still answering under the old id.
        w->ReadAllParamsFromDevice();
        ASSERT_TRUE(WaitIdle());
        EXPECT_FLOAT_EQ(Holder->Parameters()->GetItemByPID(1)->Value(), 12.5f);
    }));
    EXPECT_EQ(Sim.Device(0).DeviceID, oldId);
}

// A parameter file holding a parameter that the normal level may neither see nor edit:
// loading it in the window and sending writes the rest, never that one, and the user is
// told which parameter was left out.
TEST_F(OstPrgWinOnSimLine, FileLoadThenSendWritesNothingTheUserLevelForbids)
{
    Start(true, 0);
    Holder->Parameters()->GetItemByPID(2)->SetSecurityLevel(0x44); // calibration level only
    // The directory is deleted with this object, so it has to outlive Run, where the file is
    // loaded.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("forbidden.par"));
    {
        TParameterHolder source;
        // Both values differ from the device's 12.5 and 3, so a write of either one would show in
        // the final checks.
        for (auto [number, value] : {std::pair{1, 55.0f}, std::pair{2, 66.0f}}) {
            TParameterItem *item = source.Parameters()->AddUsed();
            item->SetParameterNumberID(number);
            item->SetValueType(t_pvalue_single);
            item->AssignValueChecked(value);
        }
        TParameterSaveAndLoader saver;
        saver.SetSaveLoadParameterHolder(&source);
        saver.SetDeviceInfo(Engine->DeviceIdentData());
        saver.SaveAndLoadSettings()->SetSavedModeSettings(SL_All_param);
        // Both parameters must be in the file, the forbidden one too; without it the load would
        // have nothing to leave out.
        ASSERT_EQ(saver.SaveToFile(file, true), 2);
    }
    // Queued in the order they appear: the file choice and the notice naming P02 during the load,
    // then the question raised by the send.
    Dialogs.ExpectOpenFile(file);
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("P02"));
    Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
    ASSERT_TRUE(Run([&](THARTOstGenericPrgWForm *w) {
        ASSERT_EQ(w->UserSecurityLevel(), UserSecurityLevel_Normal);
        w->LoadFromFileAction()->trigger();
        EXPECT_FALSE(Holder->Parameters()->GetItemByPID(2)->CheckedForDownloadUpload());
        // Clears the command counts, so the check after Run sees only what the send caused.
        ResetAsked();
        ASSERT_TRUE(w->SendGomb()->isEnabled());
        w->SendGomb()->click();
        ASSERT_TRUE(WaitIdle());
    }));
    // One write command for a file of two parameters: P01 went out and P02 did not.
    EXPECT_EQ(Asked(0, 132), 1);
    const THartSimDevice d = Sim.Device(0);
    EXPECT_DOUBLE_EQ(d.Maker->Parameters.at(1).Value, 55.0);
    EXPECT_DOUBLE_EQ(d.Maker->Parameters.at(2).Value, 3.0);
    for (const auto &r : Dialogs.Unexpected())
        ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

// The window's digit setter goes through the same check: a parameter the level may not
// edit keeps its value, is not marked for writing, and the user is told.
TEST_F(OstPrgWinOnSimLine, DigitSetterLeavesAParameterTheLevelMayNotEditUnchanged)
{
    Start(true, 0);
    TParameterItem *forbidden = Holder->Parameters()->GetItemByPID(2);
    forbidden->SetSecurityLevel(0x44);
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("P02"));
    ASSERT_TRUE(Run([&](THARTOstGenericPrgWForm *w) {
        // Taken from the open window's list instead of assuming 3, so the check holds whatever
        // value the list has at this point.
        const float before = forbidden->Value();
        w->SetParamValueAtDigit(2, 0, 9.0f);
        EXPECT_EQ(forbidden->Value(), before);
        EXPECT_FALSE(forbidden->CheckedForDownloadUpload());
        EXPECT_FALSE(w->ParameterItemChanged());
    }));
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

// A parameter the device refuses is told by its number, once the exchange's callback
// has returned; a write-protected device gets the password text instead.
TEST_F(OstPrgWinOnSimLine, ARefusedParameterWriteIsToldAfterTheExchange)
{
    Start(true, 0);
    struct Case { uint8_t code; const char *shown; };
    const Case cases[] = {
        {3, "Value set for > P1 < not accapted by device!"},
        {hartsim::rcWriteProtected, "The device is password protected!"},
    };
    ASSERT_TRUE(Run([&](THARTOstGenericPrgWForm *w) {
        hartnettest::TCallbackProbe probe(Net.get());
        std::vector<int> depths;
        // Notes how deep the network callbacks are nested when a dialog is requested. The lambda
        // refers to locals of this body, so it is removed before they go out of scope.
        Dialogs.OnRequest = [&](const TScriptedDialogService::TRequest &) { depths.push_back(probe.Depth()); };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.shown);
            depths.clear();
            THartSimFault refused;
            refused.ResponseCode = c.code;
            // Makes device 0 answer command 132, the parameter write, with this round's code. The
            // fault is cleared at the end of the round so the next one starts clean.
            Sim.SetFault(0, 132, refused);
            Dialogs.ExpectMessageDlg(mrOk, QString::fromLatin1(c.shown));
            w->SetParamValueAtDigit(1, 0, 77.0f);
            w->ParametersFrameSendClick();
            ASSERT_TRUE(WaitIdle());
            // The line can be idle before the message appears, because the message comes after the
            // exchange; the checks wait until it has been answered.
            ASSERT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0; }));
            // Exactly one dialog, requested at depth 0, meaning outside any callback.
            EXPECT_EQ(depths, std::vector<int>{0});
            EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
            Sim.ClearFaults();
        }
        Dialogs.OnRequest = nullptr;
    }));
    // Both attempts to write 77 were refused, so the device keeps its starting value.
    EXPECT_DOUBLE_EQ(Sim.Device(0).Maker->Parameters.at(1).Value, 12.5);
}
