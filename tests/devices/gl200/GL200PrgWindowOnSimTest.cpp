// The GL200 programming window against the simulator's GL200 through the real network:
// the upload's volume table decisions, the table page's commands, the write protection,
// the "Special" page (probe length search, resets, user levels), the settings files,
// its own oscilloscope, and a device that stays silent when the window opens.

#include "BatchErrorQuestion.h"
#include "DevHartOstGL200.h"
#include "DevIdentDataHolder.h"
#include "DeviceServicePasswordUnlockForms.h"
#include "DeviceUserPasswordUnlockForms.h"
#include "GL200EngineFixture.h"
#include "GL200OnSim.h"
#include "GL200Frames.h"
#include "GL200ServiceSettingsModifyForm.h"
#include "GL200Shots.h"
#include "GL200UiWindows.h"
#include "HARTOstGL200.h"
#include "HARTOstGL200PrgWForm.h"
#include "HartNetworkTestUtil.h"
#include "HartSimGL200.h"
#include "HartSimPersonality.h"
#include "ModalDialogHelper.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "MyFlatEditors.h"
#include "OscilloscopeForm.h"
#include "ParameterBatchOutcome.h"
#include "ParameterHolder.h"
#include "../PrgWindowTestUtil.h"
#include "ScriptedDialogService.h"
#include "SetSecurityPSWForms.h"
#include "TimerProgressForm.h"
#include "VMTContainer.h"
#include "VMTEditForm.h"

#include <QApplication>
#include <atomic>
#include <memory>
#include <QTabWidget>
#include <QTimer>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace hartnettest;
using namespace gl200test;

namespace {

const QString WindowPassword = QStringLiteral("EUREUREUR");

struct GL200PrgWindowOnSim : TGL200SimLineTest<>
{
    using TSimLineNetworkTest::WaitIdle; // the window helper waits through it
    TDev_HartOstGL200 *Device = nullptr;
    TScriptedDialogService Dialogs;
    mutable QMutex Lock;
    QList<QPair<int, int>> Requests; // (command, first data byte) the simulator received

    void Start(const std::function<void(THartSimDevice &)> &aSetUp = {})
    {
        Dialogs.OnUnexpected = [](const TScriptedDialogService::TRequest &r) {
            ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
        };
        RegisterGL200UiWindows();
        StartGL200([&](THartSimDevice &d, THartSimGL200State &) {
            if (aSetUp)
                aSetUp(d);
        });
        if (HasFatalFailure())
            return;
        Device = Controller;
        Sim.SetFaultScript([this](int, const THARTFrame &request, int) -> std::optional<THartSimFault> {
            QMutexLocker locker(&Lock);
            Requests.append({request.Command, request.Data.isEmpty() ? -1 : int(uint8_t(request.Data[0]))});
            return std::nullopt;
        });
    }
    void TearDown() override
    {
        Sim.SetFaultScript({});
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
        TDevWindowFactory::Instance() = TDevWindowFactory{};
        TSimLineNetworkTest::TearDown();
    }
    bool Show(const std::function<void(THARTOstGL200PrgWForm *)> &aBody)
    {
        return devicetest::ShowPrgWindow(*this, Device, aBody);
    }
    QList<QPair<int, int>> TakeRequests()
    {
        QMutexLocker locker(&Lock);
        return std::exchange(Requests, {});
    }
    static bool Has(const QList<QPair<int, int>> &aRequests, int aCommand, int aFirstByte = -2)
    {
        for (const auto &[command, first] : aRequests)
            if (command == aCommand && (aFirstByte == -2 || first == aFirstByte))
                return true;
        return false;
    }
    TVMTHolder *Table() const { return Device->Engine()->VMTTable(); }
    void FillTable(std::initializer_list<std::pair<float, float>> aPoints)
    {
        TVMTHolder *table = Table();
        table->DelAllItems();
        for (const auto &[in, out] : aPoints)
            table->AddNewItem(in, out, QString());
    }
    // "Send", the generic upload question answered Yes, then the boxes aThen scripts.
    void Upload(THARTOstGL200PrgWForm *w, const std::function<void()> &aThen = {})
    {
        Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload new settings"));
        if (aThen)
            aThen();
        w->SendGomb()->setEnabled(true);
        w->SendGomb()->click();
    }
    void ChooseOutputMode(THARTOstGL200PrgWForm *w, int aMode)
    {
        TMyBaseComboBox *combo = w->OutputsFrm()->CurrentGeneratorMode_ComboBox();
        combo->setCurrentIndex(aMode);
        emit combo->activated(aMode);
    }
    // The device password dialog (text mode) given aText.
    static std::shared_ptr<bool> EnterPassword(const QString &aText)
    {
        return testutil::DriveNextModal(
            [aText](QDialog *d) {
                auto *form = qobject_cast<TOpenDevicePasswordForm *>(d);
                ASSERT_NE(form, nullptr);
                EXPECT_EQ(form->windowTitle(), QStringLiteral("Device password..."));
                EXPECT_FALSE(form->PasswordFormModeIsNumberMode());
                form->Entry(0)->setText(aText);
                form->OkClick();
            },
            30000);
    }
};

} // namespace

// Retry answers 2 in the "next" mode and 9 in any other; Cancel ends, Ignore goes on.
TEST(GL200PrgWindowErrors, RetryIsTwoWhileSteppingAndNineOtherwiseCancelEndsIgnoreGoesOn)
{
    const TBatchErrorTexts texts = THARTOstGL200PrgWForm::BatchErrorTexts();
    const struct
    {
        TRetryErrorMode Mode;
        TModalResult Answer;
        TRetryErrorMode Expected;
    } cases[] = {
        {rt_errMode_Next, mrRetry, rt_errMode_Retry},
        {rt_errMode_Next, mrIgnore, rt_errMode_Next},
        {rt_errMode_Next, mrCancel, rt_errMode_End},
        {rt_errMode_RetryIfNotUptoLimitQwery, mrRetry, rt_errMode_RetryClearRetryNumber},
        {rt_errMode_RetryIfNotUptoLimitQwery, mrCancel, rt_errMode_End},
        {rt_errMode_EndError, mrRetry, rt_errMode_RetryClearRetryNumber},
        {rt_errModeEndErrorAndShowErr, mrCancel, rt_errMode_End},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BatchErrorAnswer(c.Mode, c.Answer, texts), c.Expected) << int(c.Mode) << " " << int(c.Answer);
    // The ending mode only reports; the write-protection text stands for a protected refusal.
    THARTExchangeFault fault;
    EXPECT_EQ(BatchErrorQuestion(QStringLiteral("No answer!"), rt_errMode_immediately_end_process, texts, fault).Text,
              QStringLiteral("Error: No answer!"));
    EXPECT_EQ(BatchErrorQuestion(QStringLiteral("x"), rt_errMode_EndError, texts, fault).Buttons,
              (TMsgDlgButtons{mbCancel, mbRetry}));
}

// The upload's table decisions, one window: an empty table in volume mode is "not
// filled", a falling one "not correct", a 20 mA value above the last output "too high";
// a good table goes with the settings and the simulator holds both.
TEST_F(GL200PrgWindowOnSim, TheUploadChecksTheVolumeTableAgainstTheOutputModeAndWritesAGoodOne)
{
    Start([](THartSimDevice &d) {
        auto &s = *d.State<THartSimGL200State>();
        s.Params[11] = 1; // level
        s.VolumeTable.clear();
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Show([&](THARTOstGL200PrgWForm *w) {
        ASSERT_TRUE(Table()->TableIsEmpty());
        // Volume: the table switches on and the fill question opens its page on Yes.
        Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Fill the table now?"));
        ChooseOutputMode(w, 3);
        EXPECT_EQ(w->BasicPageControl()->currentWidget(), w->LinearizaciosVMTTabSheet());
        EXPECT_EQ(w->VMT_Frm()->GetLinearizalas_ItemIndex(), 1);
        EXPECT_TRUE(P(99)->Checked());
        EXPECT_TRUE(w->IsAnyDevSettingsGroupChanged());
        w->SelectTreeItem(1);

        Upload(w, [&] { Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("conversion table is not filled!")); });
        EXPECT_EQ(w->BasicPageControl()->currentWidget(), w->LinearizaciosVMTTabSheet());

        FillTable({{0, 0}, {1000, 5}, {800, 9}});
        Upload(w, [&] { Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("conversion table is not correct!")); });

        FillTable({{0, 0}, {1000, 5}, {2000, 9}});
        P(17)->SetValue(12);
        P(16)->SetValue(0);
        Upload(w, [&] { Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Assignment of 20 mA Value is too high!")); });
        ASSERT_TRUE(WaitIdle());
        EXPECT_FALSE(Has(TakeRequests(), 141)) << "nothing written after a refusal";
        EXPECT_TRUE(SimState().VolumeTable.empty());

        P(17)->SetValue(9);
        P(17)->SetChecked(true);
        TakeRequests();
        Upload(w);
        ASSERT_TRUE(WaitIdle(30000));
        const QList<QPair<int, int>> sent = TakeRequests();
        EXPECT_TRUE(Has(sent, 141, 2));
        EXPECT_TRUE(Has(sent, 143));
        const THartSimGL200State s = SimState();
        ASSERT_EQ(s.VolumeTable.size(), 3u);
        EXPECT_FLOAT_EQ(s.VolumeTable[2].second, 9.0f);
        EXPECT_FLOAT_EQ(s.Params.at(11), 3.0f);
        EXPECT_FALSE(P(99)->Checked()) << "the written table is the device's";
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
    }));
}

// A table edited while the output is "Level" asks the three-way question: Cancel sends
// nothing, No sends the settings without the table, Yes sends the table.
TEST_F(GL200PrgWindowOnSim, ATableEditedInLevelModeAsksWhetherToSendIt)
{
    Start([](THartSimDevice &d) {
        auto &s = *d.State<THartSimGL200State>();
        s.Params[11] = 1;
        s.VolumeTable = {{0, 0}, {1000, 2}};
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Show([&](THARTOstGL200PrgWForm *w) {
        // The user's edit of point 2 through the point editor.
        const auto editTable = [&] {
            QTreeWidget *list = w->VMT_Frm()->VMT_TableListView();
            ASSERT_GE(list->topLevelItemCount(), 2);
            list->setCurrentItem(list->topLevelItem(1));
            list->topLevelItem(1)->setSelected(true);
            auto edited = testutil::DriveNextModal([](QDialog *d) {
                auto *editor = qobject_cast<TVMTEditForm *>(d);
                ASSERT_NE(editor, nullptr);
                editor->SetOutputValue(4);
                editor->accept();
            });
            w->VMT_Frm()->VMTEditItem();
            ASSERT_TRUE(*edited);
            EXPECT_FLOAT_EQ(Table()->GetItem(1)->OutputValue(), 4.0f);
            ASSERT_TRUE(P(99)->Checked());
            EXPECT_EQ(P(21)->Value(), 2.0f);
        };
        editTable();
        P(5)->SetValue(2800);
        P(5)->SetChecked(true);
        TakeRequests();
        Upload(w, [&] { Dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("but not selected volume or ullage volume")); });
        ASSERT_TRUE(WaitIdle());
        EXPECT_TRUE(TakeRequests().isEmpty());

        Upload(w, [&] { Dialogs.ExpectMessageDlg(mrNo, QStringLiteral("but not selected volume or ullage volume")); });
        ASSERT_TRUE(WaitIdle(30000));
        QList<QPair<int, int>> sent = TakeRequests();
        EXPECT_TRUE(Has(sent, 135, 0)) << "the tank height pair";
        EXPECT_FALSE(Has(sent, 141));
        EXPECT_FLOAT_EQ(SimState().Params.at(5), 2800.0f);
        EXPECT_FLOAT_EQ(SimState().VolumeTable[1].second, 2.0f);

        editTable();
        Upload(w, [&] { Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("but not selected volume or ullage volume")); });
        ASSERT_TRUE(WaitIdle(30000));
        sent = TakeRequests();
        EXPECT_TRUE(Has(sent, 141));
        EXPECT_FLOAT_EQ(SimState().VolumeTable[1].second, 4.0f);
    }));
}

// The table page: Get reads the device's table; Del All is refused while a volume mode
// uses the table, otherwise asks and clears the device's table; a falling table is not
// sent and its point is named.
TEST_F(GL200PrgWindowOnSim, TheTablePageGetsSendsAndDeletesTheDevicesTable)
{
    Start([](THartSimDevice &d) {
        auto &s = *d.State<THartSimGL200State>();
        s.Params[11] = 1;
        s.VolumeTable = {{0, 0}, {1000, 2.5f}, {2000, 6}};
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Show([&](THARTOstGL200PrgWForm *w) {
        Table()->DelAllItems();
        w->VMTGetClick(false);
        ASSERT_TRUE(WaitIdle(30000));
        ASSERT_EQ(Table()->GetTableSize(), 3);
        EXPECT_FLOAT_EQ(Table()->GetItem(2)->OutputValue(), 6.0f);

        FillTable({{0, 0}, {1000, 5}, {900, 7}});
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("not strictly monotone increasing! [3/1]"));
        w->VMTSendClick(false);
        ASSERT_TRUE(WaitIdle());
        EXPECT_FALSE(Has(TakeRequests(), 141));

        FillTable({{0, 0}, {1000, 5}, {1900, 7}});
        w->VMTSendClick(false);
        ASSERT_TRUE(WaitIdle(30000));
        ASSERT_EQ(SimState().VolumeTable.size(), 3u);
        EXPECT_FLOAT_EQ(SimState().VolumeTable[2].first, 1900.0f);

        Dialogs.ExpectMessageDlg(mrNo, QStringLiteral("Fill the table now?"));
        ChooseOutputMode(w, 4);
        bool deleted = true;
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("can not be deleted because the table is in use!"));
        w->VMTDelAllClick(deleted);
        EXPECT_FALSE(deleted);
        ChooseOutputMode(w, 1);
        Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("deletes the entire table"));
        w->VMTDelAllClick(deleted);
        EXPECT_TRUE(deleted);
        ASSERT_TRUE(WaitIdle(30000));
        EXPECT_TRUE(SimState().VolumeTable.empty());
    }));
}

// A table file whose point 4 lies far above the 3000 mm tank (1e12 mm, saved by the
// page itself, checksum and all) is refused at the load with the point named: the page
// keeps the device's table and nothing is written. A table that holds such a point
// otherwise is refused by Send, naming it, and no table write (141) goes out.
TEST_F(GL200PrgWindowOnSim, ATablePointBeyondTheTankIsRefusedAtLoadAndBySendNamingIt)
{
    Start([](THartSimDevice &d) {
        auto &s = *d.State<THartSimGL200State>();
        s.Params[5] = 3000;
        s.Params[11] = 1;
        s.VolumeTable = {{0, 0}, {1000, 2.5f}, {2000, 6}, {3000, 10}};
    });
    ASSERT_FALSE(HasFatalFailure());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("beyond.lin"));
    ASSERT_TRUE(Show([&](THARTOstGL200PrgWForm *w) {
        const auto points = [this] {
            std::vector<std::pair<float, float>> out;
            for (int32_t i = 0; i < Table()->GetTableSize(); ++i)
                out.emplace_back(Table()->GetItem(i)->InputValue(), Table()->GetItem(i)->OutputValue());
            return out;
        };
        w->VMTGetClick(false);
        ASSERT_TRUE(WaitIdle(30000));
        FillTable({{0, 0}, {1000, 2.5f}, {2000, 6}, {1e12f, 10}});
        Dialogs.ExpectSaveFile(file);
        w->VMT_Frm()->VMTSaveToFile();
        ASSERT_TRUE(QFile::exists(file));
        w->VMTGetClick(false);
        ASSERT_TRUE(WaitIdle(30000));
        const auto read = points();
        ASSERT_EQ(read.size(), 4u);
        TakeRequests();

        Dialogs.ExpectOpenFile(file);
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Point 4: the input value 1E12 mm is outside what the device "
                                                      "measures (0 ... 3000 mm)."));
        w->VMT_Frm()->VMTLoadFromFile();
        EXPECT_EQ(points(), read) << "the table stays as the device gave it";
        ASSERT_TRUE(WaitIdle());
        EXPECT_FALSE(Has(TakeRequests(), 141));

        FillTable({{0, 0}, {1000, 2.5f}, {2000, 6}, {1e12f, 10}});
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Point 4: the input value 1E12 mm is outside"));
        w->VMTSendClick(false);
        ASSERT_TRUE(WaitIdle());
        EXPECT_FALSE(Has(TakeRequests(), 141)) << "a point beyond the tank is never sent";
        EXPECT_FLOAT_EQ(SimState().VolumeTable.back().first, 3000.0f);
    }));
}

// Write protection: the page shows it; "Clear write protect" unlocks with the password,
// "Set write protect" locks again; a table send on a locked device offers the unlock,
// and a wrong password is told.
TEST_F(GL200PrgWindowOnSim, TheWriteProtectionIsShownClearedSetAndOfferedBeforeATableSend)
{
    Start([](THartSimDevice &d) {
        d.State<THartSimGL200State>()->CustomerPassword = WindowPassword;
        d.WriteProtected = true;
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Show([&](THARTOstGL200PrgWForm *w) {
        EXPECT_EQ(w->UserSecurityPasswordStatusLabel()->text(), QStringLiteral("Active"));
        EXPECT_TRUE(w->ClearUserPasswordGomb()->isEnabled());
        EXPECT_FALSE(w->SetUserPasswordGomb()->isEnabled());
        EXPECT_EQ(w->DeviceStatusPanelStr(), QStringLiteral("Device write protected!"));

        // Before a table send: the question, then a wrong password.
        FillTable({{0, 0}, {1000, 5}});
        Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Unlock the unit now?"));
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Failed to unlock the write protection!"));
        auto wrong = EnterPassword(QStringLiteral("RRRRRRRRR"));
        w->VMTSendClick(false);
        ASSERT_TRUE(*wrong);
        ASSERT_TRUE(WaitIdle(30000));
        ASSERT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0; }, 10000));
        EXPECT_TRUE(Sim.Device(0).WriteProtected);
        EXPECT_FALSE(Has(TakeRequests(), 141));

        auto right = EnterPassword(WindowPassword);
        w->ClearUserPasswordGomb()->click();
        ASSERT_TRUE(*right);
        ASSERT_TRUE(WaitIdle(30000));
        EXPECT_FALSE(Sim.Device(0).WriteProtected);
        ASSERT_TRUE(testutil::waitFor([&] { return w->UserSecurityPasswordStatusLabel()->text() == "Not Active"; }, 10000));
        EXPECT_TRUE(w->SetUserPasswordGomb()->isEnabled());

        auto set = testutil::DriveNextModal(
            [](QDialog *d) {
                auto *form = qobject_cast<TSetDeviceSecurityPSW *>(d);
                ASSERT_NE(form, nullptr);
                EXPECT_EQ(form->windowTitle(), QStringLiteral("Device write protection..."));
                form->Entry(0)->setText(QStringLiteral("UUUUUUUUU"));
                if (form->Entry(1))
                    form->Entry(1)->setText(QStringLiteral("UUUUUUUUU"));
                form->OkClick();
            },
            30000);
        w->SetUserPasswordGomb()->click();
        ASSERT_TRUE(*set);
        ASSERT_TRUE(WaitIdle(30000));
        EXPECT_TRUE(Sim.Device(0).WriteProtected);
        EXPECT_EQ(SimState().CustomerPassword, QStringLiteral("UUUUUUUUU"));
    }));
}

// The probe length search: 174/0, the countdown, 174/1 shows the found length; "Save"
// writes it (P07 on the device). A search that finds no end is told so.
TEST_F(GL200PrgWindowOnSim, TheProbeSearchCountsDownReadsTheFoundLengthAndSavesIt)
{
    Start([](THartSimDevice &d) { d.State<THartSimGL200State>()->ProbeLengthSearch = 2750.0f; });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Show([&](THARTOstGL200PrgWForm *w) {
        w->SetProbeSearchSeconds(1);
        EXPECT_FALSE(w->AutoProbeLengthSaveGomb()->isEnabled());
        TakeRequests();
        testutil::TModalDrivenHere countdown;
        Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Start searching?"));
        w->SearchProbeLengthAutoGomb()->click();
        ASSERT_TRUE(testutil::waitFor([&] { return w->AutoProbeLengthSaveGomb()->isEnabled(); }, 30000));
        EXPECT_DOUBLE_EQ(w->ProbeLengthAutoCalc_SpinEdit()->Value(), 2750.0);
        const QList<QPair<int, int>> sent = TakeRequests();
        ASSERT_GE(sent.size(), 2);
        EXPECT_EQ(sent.first(), (QPair<int, int>{174, 0}));
        EXPECT_TRUE(Has(sent, 174, 1));

        w->ProbeLengthAutoCalc_SpinEdit()->SetValue(2700);
        w->AutoProbeLengthSaveGomb()->click();
        ASSERT_TRUE(WaitIdle(30000));
        EXPECT_FLOAT_EQ(SimState().Params.at(7), 2700.0f);
        EXPECT_FALSE(w->AutoProbeLengthSaveGomb()->isEnabled());
        EXPECT_FLOAT_EQ(w->MeasureConfigFrm()->GetProbeLength(), 2700.0f);

        ModifySim([](THartSimDevice &, THartSimGL200State &s) { s.ProbeLengthSearch.reset(); });
        Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Start searching?"));
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The end of probe was not found!"));
        w->SearchProbeLengthAutoGomb()->click();
        ASSERT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0 && WaitIdle(100); }, 30000));
    }));
}

// A reset of the ticked kinds restores the simulator's defaults (the customer reset sets
// address 0); with nothing ticked the user is asked to choose.
TEST_F(GL200PrgWindowOnSim, AResetOfTheTickedKindsRestoresTheDefaultsAndNothingTickedIsTold)
{
    Start([](THartSimDevice &d) {
        d.State<THartSimGL200State>()->Params[5] = 4321;
        d.PollingAddress = 0;
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Show([&](THARTOstGL200PrgWForm *w) {
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Please select which parameters you want to reset"));
        w->ResetSelectedGomb()->click();
        w->ResetUserParametersCB()->setChecked(true);
        Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure reset all (selected) Device Parameters"));
        w->ResetSelectedGomb()->click();
        EXPECT_FALSE(w->ResetUserParametersCB()->isChecked());
        ASSERT_TRUE(WaitIdle(30000));
        EXPECT_FLOAT_EQ(SimState().Params.at(5), 3000.0f);
        // "Auto refresh On": the settings are read again.
        ASSERT_TRUE(testutil::waitFor([&] { return WaitIdle(100) && w->MeasureConfigFrm()->GetTankHeight() == 3000.0f; },
                                      30000));
        EXPECT_EQ(Device->Engine()->DeviceIdentData()->ShortAddress(), 0);
    }));
}

// The user levels show and enable the reset boxes and the service group.
TEST_F(GL200PrgWindowOnSim, TheUserLevelsShowAndEnableTheResetBoxesAndTheServiceGroup)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    THARTOstGL200PrgWForm::ServiceSettingsWindow() = [](THARTOstGL200PrgWForm *) { return false; };
    ASSERT_TRUE(Show([&](THARTOstGL200PrgWForm *w) {
        w->SelectTreeItem(THARTGenericPrgWForm::PageTag(w->SpecialTabSheet()));
        const struct
        {
            uint8_t Level;
            bool FactoryVisible, FactoryEnabled, ServiceVisible, ServiceEnabled;
        } cases[] = {
            {17, false, false, false, false},
            {18, true, false, true, false},
            {126, true, false, true, false},
            {127, true, true, true, true},
        };
        for (const auto &c : cases) {
            w->SetUserSecurityLevel(c.Level);
            EXPECT_EQ(!w->ResetFactoryParametersCB()->isHidden(), c.FactoryVisible) << int(c.Level);
            EXPECT_EQ(w->ResetFactoryParametersCB()->isEnabled(), c.FactoryEnabled) << int(c.Level);
            EXPECT_EQ(!w->ServiceSettingsGroup()->isHidden(), c.ServiceVisible) << int(c.Level);
            EXPECT_EQ(w->ModifyServiceSettingsGomb()->isEnabled(), c.ServiceEnabled) << int(c.Level);
            EXPECT_TRUE(w->ResetUserParametersCB()->isEnabled());
            EXPECT_TRUE(w->ResetSelectedGomb()->isEnabled());
        }
        ShotOf(w, QStringLiteral("gl200_prg_special"));
        w->SetUserSecurityLevel(17);
    }));
    THARTOstGL200PrgWForm::ServiceSettingsWindow() = {};
    // Without the service window the button stays disabled at every level.
    ASSERT_TRUE(Show([&](THARTOstGL200PrgWForm *w) {
        w->SetUserSecurityLevel(127);
        EXPECT_FALSE(w->ModifyServiceSettingsGomb()->isEnabled());
        w->SetUserSecurityLevel(17);
    }));
}

// Settings saved to a file and loaded back mark the settings changed; the load brings
// the file's values into the pages.
TEST_F(GL200PrgWindowOnSim, SettingsSavedAndLoadedBackAreMarkedAsChanged)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("window.par"));
    ASSERT_TRUE(Show([&](THARTOstGL200PrgWForm *w) {
        w->MeasureConfigFrm()->TankHeight_SpinEdit()->SetValue(2222);
        Dialogs.ExpectSaveFile(file);
        w->SaveToFileAction()->trigger();
        ASSERT_TRUE(QFile::exists(file));
        P(5)->AssignValueFromDevice(3000);
        P(5)->SetChecked(false);
        P(5)->SetCheckedForDownloadUpload(false);
        w->ClearDevSettingsChanged();
        Dialogs.ExpectOpenFile(file);
        w->LoadFromFileAction()->trigger();
        EXPECT_TRUE(w->GetLastDevSettingsLoadFromFileIsOk());
        EXPECT_FLOAT_EQ(w->MeasureConfigFrm()->GetTankHeight(), 2222.0f);
        EXPECT_TRUE(w->IsAnyDevSettingsGroupChanged());
    }));
}

// The window's own oscilloscope reads the curve on Refresh and saves the threshold to
// the device's P09.
// The pulse echo amplitude and gain come only with the oscilloscope's read (command 148):
// the settings read leaves them as not read rather than showing 0 for the device's 1.2 and 2.
TEST_F(GL200PrgWindowOnSim, TheWindowsOwnOscilloscopeRefreshesAndSavesTheThreshold)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Show([&](THARTOstGL200PrgWForm *w) {
        TThresholdFrm_GL200 *threshold = w->MeasureOptimalizeFrm()->ThresholdFrm();
        EXPECT_EQ(threshold->PulseAmplitude_SpinEdit()->text(), QStringLiteral("-"));
        EXPECT_EQ(threshold->PulseGain_SpinEdit()->text(), QStringLiteral("-"));
        w->OscilloscopeGomb()->click();
        TOscilloscopeForm *osc = w->OscilloscopeDiagram();
        ASSERT_NE(osc, nullptr);
        ASSERT_TRUE(osc->isVisible());
        TakeRequests();
        osc->Action(QStringLiteral("RefreshAction"))->trigger();
        ASSERT_TRUE(WaitIdle(60000));
        EXPECT_TRUE(Has(TakeRequests(), 184));
        EXPECT_FALSE(osc->RefreshDisabled());
        EXPECT_EQ(threshold->PulseAmplitude_SpinEdit()->text(), QStringLiteral("1.200"));
        EXPECT_EQ(threshold->PulseGain_SpinEdit()->text(), QStringLiteral("2"));

        osc->ThresholdModifyAmplitudeGomb()->click();
        TMySpinEditJedi *edit = osc->ThresholdAmplitudeSpinEdit();
        ASSERT_TRUE(edit->isEnabled());
        edit->SetValue(640);
        QTest::keyClick(edit, Qt::Key_Return);
        ASSERT_TRUE(testutil::waitFor([&] { return SimState().Params.at(9) == 640.0f; }, 30000));
        // Written without error, the auto-refresh box ticked: the curve is read again.
        ASSERT_TRUE(testutil::waitFor([&] { return Has(TakeRequests(), 184); }, 60000));
        ASSERT_TRUE(WaitIdle(60000));
        osc->close();
    }));
}

// A Send of the tank height (pair 0 of command 135) and the dead zone (pair 2) that the
// device stops answering after it acknowledged the tank height: the user cancels the
// error question, the tank height is the device's and no longer marked, the dead zone
// stays marked with its reason, one message says which went and which did not, and the
// next Send writes only the dead zone.
TEST_F(GL200PrgWindowOnSim, ASendThatEndsEarlyKeepsWhatTheDeviceDidNotAcknowledgeMarked)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const auto simParam = [this](int aP) { return Sim.Device(0).State<THartSimGL200State>()->Params.at(aP); };
    ASSERT_TRUE(Show([&](THARTOstGL200PrgWForm *w) {
        const float height = simParam(gl200::PTankHeight);
        const float deadZone = simParam(gl200::PDeadZone);
        w->MeasureConfigFrm()->TankHeight_SpinEdit()->SetValue(2222);
        w->MeasureConfigFrm()->DeadZone_SpinEdit()->SetValue(280);
        ASSERT_TRUE(P(gl200::PTankHeight)->Checked());
        ASSERT_TRUE(P(gl200::PDeadZone)->Checked());
        Engine->SetWaitTimeout(30);
        const auto cut = std::make_shared<std::atomic<bool>>(true);
        Sim.SetFaultScript([this, cut](int, const THARTFrame &request, int) -> std::optional<THartSimFault> {
            const int first = request.Data.isEmpty() ? -1 : int(uint8_t(request.Data[0]));
            {
                QMutexLocker locker(&Lock);
                Requests.append({request.Command, first});
            }
            if (!*cut || request.Command != 135 || first != 2)
                return std::nullopt;
            THartSimFault silent;
            silent.Silent = true;
            return silent;
        });
        TakeRequests();
        Upload(w, [&] {
            Dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("Error: No answer!"));
            Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The Send ended early."));
        });
        ASSERT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0 && WaitIdle(100); }, 30000));
        QCoreApplication::processEvents();
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
        const QString told = Dialogs.Requests().back().Text;
        EXPECT_TRUE(told.contains(QStringLiteral("Written to the device: ") + P(gl200::PTankHeight)->ShortCaption()))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("Not written, still marked for the next Send: ")
                                  + P(gl200::PDeadZone)->ShortCaption()))
            << told.toStdString();
        EXPECT_NE(simParam(gl200::PTankHeight), height);
        EXPECT_EQ(simParam(gl200::PDeadZone), deadZone);
        EXPECT_FALSE(P(gl200::PTankHeight)->Checked());
        EXPECT_FALSE(P(gl200::PTankHeight)->ValueChanged());
        EXPECT_TRUE(P(gl200::PDeadZone)->Checked());
        EXPECT_TRUE(P(gl200::PDeadZone)->ValueChanged());
        EXPECT_EQ(P(gl200::PDeadZone)->Status(), TParameterBatchOutcome::NotWrittenText());
        EXPECT_TRUE(w->IsAnyDevSettingsGroupChanged());

        // The next Send writes what stayed marked, and only that.
        *cut = false;
        TakeRequests();
        Upload(w);
        ASSERT_TRUE(WaitIdle(30000));
        QCoreApplication::processEvents();
        const QList<QPair<int, int>> sent = TakeRequests();
        EXPECT_TRUE(Has(sent, 135, 2));
        EXPECT_FALSE(Has(sent, 135, 0));
        EXPECT_NE(simParam(gl200::PDeadZone), deadZone);
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
    }));
}

// A device silent when the window opens: the warning, and the window closes with
// modal result 2.
TEST_F(GL200PrgWindowOnSim, ASilentDeviceAtShowGivesTheWarningAndClosesWithResultTwo)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Engine->SetWaitTimeout(30);
    Sim.SetFaultScript([](int, const THARTFrame &, int) -> std::optional<THartSimFault> {
        THartSimFault silent;
        silent.Silent = true;
        return silent;
    });
    auto *w = THARTGenericPrgWForm::Create<THARTOstGL200PrgWForm>(Device->Engine(), Device->DeviceParameterHolder(),
                                                                     uint8_t(Device->MyDevID()));
    // Each command's error question, then the warning.
    Dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("Error: No answer!"));
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("download parameters failed!"));
    const int result = w->ShowModalForDevice(uint8_t(Device->MyDevID()));
    EXPECT_EQ(result, 2);
    EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
    delete w;
    ASSERT_TRUE(WaitIdle(30000));
}

// A first read the user cancels, without the close-on-failure flag: "The download was
// canceled!" and the window stays.
TEST_F(GL200PrgWindowOnSim, ACancelledFirstReadIsToldAndTheWindowStays)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Sim.SetFaultScript([](int, const THARTFrame &, int) -> std::optional<THartSimFault> {
        THartSimFault slow;
        slow.DelayMs = 150;
        return slow;
    });
    auto *w = THARTGenericPrgWForm::Create<THARTOstGL200PrgWForm>(Device->Engine(), Device->DeviceParameterHolder(),
                                                                     uint8_t(Device->MyDevID()));
    w->SetDownloadSettingATFormShow(THARTGenericPrgWForm::DwnlSet(t_dwnl_status) |
                                    THARTGenericPrgWForm::DwnlSet(t_dwnl_pr_settings));
    Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("abort the current process?"));
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The download was canceled!"));
    bool stayed = false;
    auto ran = testutil::DriveNextModal(
        [&](QDialog *d) {
            ASSERT_EQ(d, w);
            ASSERT_TRUE(testutil::waitFor([&] { return Net->GetSystemStatus() == sys_stat_ReadSettings; }, 10000));
            w->AbortBatch();
            ASSERT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0 && WaitIdle(100); }, 30000));
            QCoreApplication::processEvents();
            stayed = w->isVisible();
            w->done(THARTGenericPrgWForm::mrNo);
        },
        30000);
    w->ShowModalForDevice(uint8_t(Device->MyDevID()));
    EXPECT_TRUE(*ran);
    EXPECT_TRUE(stayed);
    delete w;
    Sim.SetFaultScript({});
    ASSERT_TRUE(WaitIdle(30000));
}

// "Modify" of the operating mode asks for the service code and sends command 159: the
// right code opens the mode, a wrong one is told and keeps it closed. The input distance
// "Search" sends 151 on an unprotected device and offers the password on a protected one.
TEST_F(GL200PrgWindowOnSim, TheServiceCodeOpensTheOperatingModeAndTheInputDistanceSearchSends151)
{
    Start([](THartSimDevice &d) { d.State<THartSimGL200State>()->ServicePassword = 1234; });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Show([&](THARTOstGL200PrgWForm *w) {
        const auto enterCode = [](const QString &aCode) {
            return testutil::DriveNextModal(
                [aCode](QDialog *d) {
                    auto *form = qobject_cast<TOpenDeviceServicePasswordForm *>(d);
                    ASSERT_NE(form, nullptr);
                    EXPECT_EQ(form->windowTitle(), QStringLiteral("Device Access password..."));
                    form->Entry(0)->setText(aCode);
                    form->OkClick();
                },
                30000);
        };
        QComboBox *mode = w->ApplicationFrm()->OperatingMode_ComboBox();
        EXPECT_FALSE(mode->isEnabled());
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The entered service code not correct!"));
        auto wrong = enterCode(QStringLiteral("4321"));
        w->ApplicationFrm()->OperatingModeModify_Button()->click();
        ASSERT_TRUE(*wrong);
        ASSERT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0 && WaitIdle(100); }, 30000));
        EXPECT_FALSE(mode->isEnabled());
        auto right = enterCode(QStringLiteral("1234"));
        w->ApplicationFrm()->OperatingModeModify_Button()->click();
        ASSERT_TRUE(*right);
        ASSERT_TRUE(testutil::waitFor([&] { return WaitIdle(100) && mode->isEnabled(); }, 30000));

        TakeRequests();
        // No read brings the input distance: the search waits for one typed.
        EXPECT_FALSE(w->MeasureOptimalizeFrm()->Search_Button()->isEnabled());
        w->MeasureOptimalizeFrm()->InputDistance_SpinEdit()->SetValue(1500);
        ASSERT_TRUE(w->MeasureOptimalizeFrm()->Search_Button()->isEnabled());
        w->MeasureOptimalizeFrm()->Search_Button()->click();
        ASSERT_TRUE(WaitIdle(30000));
        EXPECT_TRUE(Has(TakeRequests(), 151));
        EXPECT_FALSE(P(24)->Checked());

        ModifySim([](THartSimDevice &d, THartSimGL200State &s) {
            s.CustomerPassword = WindowPassword;
            d.WriteProtected = true;
        });
        // Command 15 tells the window of the protection.
        QPushButton *readOutputInfo = w->FindButton(QStringLiteral("OutputInfoRdGomb"));
        ASSERT_NE(readOutputInfo, nullptr);
        readOutputInfo->click();
        ASSERT_TRUE(WaitIdle(30000));
        ASSERT_TRUE(Device->Engine()->DeviceIsWriteProtected());
        {
            TakeRequests();
            auto password = testutil::DriveNextModal(
                [](QDialog *d) {
                    auto *form = qobject_cast<TOpenDevicePasswordForm *>(d);
                    ASSERT_NE(form, nullptr);
                    form->reject();
                },
                30000);
            w->MeasureOptimalizeFrm()->Search_Button()->click();
            ASSERT_TRUE(*password);
            ASSERT_TRUE(WaitIdle(30000));
            EXPECT_FALSE(Has(TakeRequests(), 151));
        }
    }));
}

// "Modify Service Settings" at the service level opens the GL200 service window over
// the programming window; it reads first and shows "Maintenance", and once it is closed
// the programming window's own batches run again.
TEST_F(GL200PrgWindowOnSim, ModifyServiceSettingsOpensTheServiceWindowOverTheProgrammingWindow)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    RegisterGL200UiWindows();
    ASSERT_TRUE(Show([&](THARTOstGL200PrgWForm *w) {
        w->SetUserSecurityLevel(127);
        ASSERT_TRUE(w->ModifyServiceSettingsGomb()->isEnabled());
        QString page;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *service = qobject_cast<TGL200ServiceSettingsModifyForm *>(top);
                if (!service || !service->isVisible() || !service->isEnabled() || !WaitIdle(10))
                    continue;
                QTabWidget *pages = service->ServiceSettingsPageControl();
                page = pages->tabText(pages->currentIndex());
                service->done(QDialog::Rejected);
            }
        });
        closer.start(100);
        const int reads = Asked(0, 132);
        w->ModifyServiceSettingsGomb()->click();
        closer.stop();
        EXPECT_EQ(page, QStringLiteral("Maintenance"));
        EXPECT_GT(Asked(0, 132), reads);
        const int again = Asked(0, 48);
        Device->Engine()->PrepareGetDeviceStatusBatch();
        ASSERT_TRUE(Net->StartSingleBatchCommandList(w->DevIndex(), sys_stat_GetDevSTATUS));
        EXPECT_TRUE(testutil::waitFor([&] { return Asked(0, 48) > again && WaitIdle(10); }, 30000));
        w->SetUserSecurityLevel(17);
        // The service window's reads leave nothing waiting for an upload: the window
        // closes without asking about changed settings.
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
        w->close();
        EXPECT_FALSE(w->isVisible());
    }));
    THARTOstGL200PrgWForm::ServiceSettingsWindow() = {};
}

// The basic/advanced switch fills the other pages: without an edit before it nothing
// counts as changed afterwards; an edit made before it stays marked for "Send".
TEST_F(GL200PrgWindowOnSim, TheModeSwitchAddsNoChangeOfItsOwnAndKeepsAnEarlierEdit)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Show([&](THARTOstGL200PrgWForm *w) {
        ASSERT_TRUE(w->ProfileModeOn());
        const bool basic = w->BasicAdvancedMode();
        for (int i = 0; i < 2; ++i) {
            w->ProfileSwitchClick();
            EXPECT_EQ(w->BasicAdvancedMode(), i == 0 ? !basic : basic);
            EXPECT_FALSE(w->IsChangeWhicheverDevSettings()) << i;
            EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged()) << i;
            for (int p : {5, 6, 7, 11, 17})
                EXPECT_FALSE(P(p)->ValueChanged() || P(p)->CheckedForDownloadUpload()) << "P" << p;
        }
        w->MeasureConfigFrm()->DeadZone_SpinEdit()->SetValue(280);
        ASSERT_TRUE(w->IsAnyDevSettingsGroupChanged());
        w->ProfileSwitchClick();
        EXPECT_TRUE(w->IsAnyDevSettingsGroupChanged());
        EXPECT_FLOAT_EQ(P(6)->Value(), 280.0f);
        EXPECT_TRUE(P(6)->CheckedForDownloadUpload());
        w->ProfileSwitchClick();
        EXPECT_TRUE(P(6)->CheckedForDownloadUpload());
    }));
}

// What the service window changed reaches the programming window: it reads all
// settings again once the service window reports a change, and shows them.
TEST_F(GL200PrgWindowOnSim, AChangeInTheServiceWindowIsReadBackIntoTheProgrammingWindow)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Show([&](THARTOstGL200PrgWForm *w) {
        w->SetUserSecurityLevel(127);
        ASSERT_TRUE(w->ModifyServiceSettingsGomb()->isEnabled());
        const float height = P(5)->Value();
        int step = 0;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *service = qobject_cast<TGL200ServiceSettingsModifyForm *>(top);
                if (!service || !service->isVisible() || !service->isEnabled() || !WaitIdle(10))
                    continue;
                if (step == 0) {
                    P(5)->SetValue(height + 500);
                    service->ApplyDownloadUpload();
                    step = 1;
                } else if (step == 1) {
                    EXPECT_TRUE(service->AnySettingsChanged());
                    TakeRequests();
                    service->done(QDialog::Rejected);
                    step = 2;
                }
            }
        });
        driver.start(100);
        w->ModifyServiceSettingsGomb()->click();
        driver.stop();
        ASSERT_EQ(step, 2);
        EXPECT_FLOAT_EQ(SimState().Params[5], height + 500);
        ASSERT_TRUE(WaitIdle(30000));
        EXPECT_TRUE(Has(TakeRequests(), 132)); // the all-settings read after the service window
        QCoreApplication::processEvents();
        EXPECT_FLOAT_EQ(w->MeasureConfigFrm()->GetTankHeight(), height + 500);
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
        w->SetUserSecurityLevel(17);
    }));
    THARTOstGL200PrgWForm::ServiceSettingsWindow() = {};
}
