// The GL200's parameter editor against the simulator's GL200 through the real network:
// it reads every setting, a download learns the device's status first, a table-less
// file clears the device's table before the write, and a write-protected device is
// unlocked with the customer password (or told that the password was wrong).

#include "DevHartOstGL200.h"
#include "DeviceUserPasswordUnlockForms.h"
#include "GL200EngineFixture.h"
#include "GL200ParameterEditorForm.h"
#include "GL200ParameterFile.h"
#include "HartNetworkTestUtil.h"
#include "HartSimGL200.h"
#include "HartSimPersonality.h"
#include "ModalDialogHelper.h"
#include "ParameterHolder.h"
#include "ScriptedDialogService.h"
#include "VMTContainer.h"

#include <QLineEdit>
#include <QMutex>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace hartnettest;
using namespace gl200test;

namespace {

const QString Password = QStringLiteral("EUREUREUR");

struct GL200ParameterEditorOnSim : TSimLineNetworkTest
{
    TDev_HartOstGL200 *Device = nullptr;
    std::unique_ptr<TDevOstGL200ParameterEditorForm> Editor;
    TScriptedDialogService Dialogs;
    QTemporaryDir Dir;
    mutable QMutex Lock;
    QList<int> Commands; // every request the simulator received, in order

    void Start(bool aProtected = false)
    {
        Dialogs.OnUnexpected = [](const TScriptedDialogService::TRequest &r) {
            ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
        };
        THartSimDevice d;
        ASSERT_TRUE(ApplyHartSimPersonality(d, QStringLiteral("gl200")));
        d.DeviceID = GL200Device.DevID;
        THartSimGL200State &s = *d.State<THartSimGL200State>();
        s.VolumeTable = {{0, 0}, {1000, 2.5f}, {2000, 6}, {3000, 10}};
        if (aProtected) {
            s.CustomerPassword = Password;
            d.WriteProtected = true;
        }
        Sim.AddDevice(d);
        StartLine();
        if (HasFatalFailure())
            return;
        Rec.OnErrorDecision = [](const QString &, TRetryErrorMode) { return rt_errMode_EndError; };
        Device = Net->AddController<TDev_HartOstGL200>(GL200Device);
        Editor.reset(NewObject<TDevOstGL200ParameterEditorForm>(Net.get(), Device));
        ASSERT_TRUE(Editor->NetworkEventsBorrowed());
        Editor->ReadParametersFromDevice();
        ASSERT_TRUE(WaitIdle(60000));
        ASSERT_EQ(Device->Engine()->VMTTable()->GetTableSize(), 4);
        Sim.SetFaultScript([this](int, const THARTFrame &request, int) -> std::optional<THartSimFault> {
            QMutexLocker locker(&Lock);
            Commands.append(request.Command);
            return std::nullopt;
        });
    }
    void TearDown() override
    {
        Sim.SetFaultScript({});
        Editor.reset();
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
        TSimLineNetworkTest::TearDown();
    }
    TParameterItem *P(int aP) const { return Device->DeviceParameterHolder()->Parameters()->GetItemByPID(aP); }
    THartSimGL200State SimState() const { return *Sim.Device(0).State<THartSimGL200State>(); }
    QList<int> Sent() const
    {
        QMutexLocker locker(&Lock);
        return Commands;
    }
    // A file of this device's settings with P05 = aTankHeight and P21 = aP21 (the table's
    // pairs travel only when P21 is above 0).
    QString SettingsFile(float aTankHeight, float aP21)
    {
        const float height = P(5)->Value();
        const float points = P(21)->Value();
        P(5)->AssignValueFromDevice(aTankHeight);
        P(21)->AssignValueFromDevice(aP21);
        const QString file = Dir.filePath(QStringLiteral("gl200.par"));
        EXPECT_EQ(Editor->SaveToFile(file), 1);
        EXPECT_TRUE(Editor->LastSaveSucceeded());
        P(5)->AssignValueFromDevice(height);
        P(21)->AssignValueFromDevice(points);
        return file;
    }
    // Loads the file into the image (no download) and starts the window's download.
    void LoadAndDownload(const QString &aFile)
    {
        ASSERT_EQ(Editor->LoadFromFile(false, aFile), 1);
        {
            QMutexLocker locker(&Lock);
            Commands.clear();
        }
        Editor->DownloadParametersToDevice();
    }
    // The password dialog, in text mode, given aText; it opens after the load and the
    // status read, which take their time on a loaded machine.
    static std::shared_ptr<bool> EnterPassword(const QString &aText)
    {
        return testutil::DriveNextModal(
            [aText](QDialog *d) {
                auto *form = qobject_cast<TOpenDevicePasswordForm *>(d);
                ASSERT_NE(form, nullptr);
                EXPECT_FALSE(form->PasswordFormModeIsNumberMode());
                form->Entry(0)->setText(aText);
                form->OkClick();
            },
            60000);
    }
    // Until no batch runs and none waits to follow.
    bool DownloadEnded()
    {
        return testutil::waitFor([this] { return !Editor->DownloadPending(); }, 60000) && WaitIdle(60000);
    }
};

} // namespace

TEST_F(GL200ParameterEditorOnSim, AFileWithoutATableEmptiesItAndTheDownloadClearsTheDevicesTableBeforeTheWrite)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const QString file = SettingsFile(2600, 0);
    LoadAndDownload(file);
    EXPECT_EQ(Device->Engine()->VMTTable()->GetTableSize(), 0);
    ASSERT_TRUE(DownloadEnded());

    const QList<int> sent = Sent();
    // The status first (command 15), then the table's point count set to 0 (143), then
    // the settings (133..135).
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.first(), 15);
    const qsizetype clear = sent.indexOf(143);
    ASSERT_GE(clear, 0);
    for (int write : {133, 134, 135})
        if (const qsizetype at = sent.indexOf(write); at >= 0) {
            EXPECT_LT(clear, at) << write;
        }
    EXPECT_FALSE(sent.contains(141)) << "no table point is written";
    const THartSimGL200State s = SimState();
    EXPECT_TRUE(s.VolumeTable.empty());
    EXPECT_FLOAT_EQ(s.Params.at(5), 2600.0f);
}

TEST_F(GL200ParameterEditorOnSim, AWriteProtectedDownloadAsksRunsThePasswordBatchTestsAgainAndWrites)
{
    Start(true);
    ASSERT_FALSE(HasFatalFailure());
    const QString file = SettingsFile(2700, 4);
    Dialogs.ExpectMessageDlg(mrYes, TDevOstGL200ParameterEditorForm::UnlockQuestionText());
    auto asked = EnterPassword(Password.toLower());
    LoadAndDownload(file);
    ASSERT_TRUE(DownloadEnded());
    EXPECT_TRUE(*asked);

    const QList<int> sent = Sent();
    const qsizetype password = sent.indexOf(137);
    ASSERT_GE(password, 0);
    // Tested again after the password: the write follows a second status read.
    EXPECT_GE(sent.indexOf(15, password), 0);
    EXPECT_GT(sent.indexOf(135), password) << "the tank height's pair is written after it";
    const THartSimGL200State s = SimState();
    EXPECT_FALSE(Sim.Device(0).WriteProtected);
    EXPECT_FLOAT_EQ(s.Params.at(5), 2700.0f);
    EXPECT_EQ(s.VolumeTable.size(), 4u);
}

TEST_F(GL200ParameterEditorOnSim, AWrongPasswordIsToldAndNothingIsWritten)
{
    Start(true);
    ASSERT_FALSE(HasFatalFailure());
    const float height = SimState().Params.at(5);
    const QString file = SettingsFile(2700, 4);
    Dialogs.ExpectMessageDlg(mrYes, TDevOstGL200ParameterEditorForm::UnlockQuestionText());
    Dialogs.ExpectMessageDlg(mrOk, TDevOstGL200ParameterEditorForm::UnlockFailedText());
    auto asked = EnterPassword(QStringLiteral("RRRRRRRRR"));
    LoadAndDownload(file);
    ASSERT_TRUE(DownloadEnded());
    EXPECT_TRUE(*asked);
    ASSERT_TRUE(testutil::waitFor([this] { return Dialogs.AllAnsweredAsScripted(); }, 5000));

    EXPECT_TRUE(Sim.Device(0).WriteProtected);
    EXPECT_FLOAT_EQ(SimState().Params.at(5), height);
    EXPECT_FALSE(Sent().contains(135));
    EXPECT_TRUE(Editor->ContentPanel()->isEnabled());
}

TEST_F(GL200ParameterEditorOnSim, DecliningTheUnlockSendsNothingMore)
{
    Start(true);
    ASSERT_FALSE(HasFatalFailure());
    const QString file = SettingsFile(2700, 4);
    Dialogs.ExpectMessageDlg(mrNo, TDevOstGL200ParameterEditorForm::UnlockQuestionText());
    LoadAndDownload(file);
    ASSERT_TRUE(DownloadEnded());
    const QList<int> sent = Sent();
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.first(), 15);
    for (int write : {133, 134, 135, 137, 141, 143})
        EXPECT_FALSE(sent.contains(write)) << write;
    EXPECT_TRUE(Sim.Device(0).WriteProtected);
}
