/*
 * Runs the parameter editor against a simulated HART device over a pseudo-terminal, so a download
 * passes through the real transport, network and controller. A parameter file is loaded and
 * checked against the device's list, the user's answers come from scripted dialogs, and the result
 * is read in the simulator or back over the line. A recorder sits under the editor as the
 * network's event handlers. It shows who holds the handlers: while the editor has them the
 * recorder sees nothing, and afterwards batches must report to it again.
 */
#include "DeviceParameterEditorForms.h"
#include "DeviceParameterEditorTestUtil.h"
#include "DeviceUserPasswordUnlockForms.h"
#include "HartNetworkTestUtil.h"
#include "ModalDialogHelper.h"
#include "ParameterSaveAndLoaders.h"
#include "ScriptedDialogService.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace editortest;

namespace {

// The editor against the HART simulator on a pseudo-terminal: the real transport,
// the network and the maker-generic controller; the recorder's handlers underneath.
class DeviceParameterEditorSim : public hartnettest::TSimLineNetworkTest
{
protected:
    // Builds the line for one test. aChange alters the device description before the simulator
    // receives it, so the device already has its password or its reduced parameter set when the
    // line starts.
    void StartWith(const std::function<void(THartSimDevice &)> &aChange = {})
    {
        THartSimDevice d = EditorSimDevice();
        if (aChange)
            aChange(d);
        Sim.AddDevice(d);
        StartLine();
        Device = Net->AddController<TDev_HartOstGeneric>(EditorKey);
        AddEditorParams(Device->DeviceParameterHolder());
        Engine_ = static_cast<THART_OstGeneric *>(Device->DeviceHARTEngine());
    }
    // Reads parameters 1..4 back through the recorder's handlers.
    std::vector<double> ReadBack()
    {
        // Old ticks are cleared first, because the batch is made from the ticked parameters; with
        // one left over it would read more than 1 to 4.
        Engine_->ClearParamTableChecked();
        for (uint8_t n = 1; n <= 4; ++n)
            Engine_->SetParamChecked(n, true);
        Engine_->PrepareParamReadBatch();
        Net->StartSingleBatchCommandList(0, sys_stat_GETParams);
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(WaitIdle());
        std::vector<double> values;
        for (int n = 1; n <= 4; ++n)
            values.push_back(Engine_->GetParam(n).Value);
        return values;
    }
    // The engine does not know that the device is locked until a reply has told it, so this must
    // run before a test relies on DeviceIsLocked(). A failed ASSERT leaves this helper, not the
    // calling test.
    void LearnDeviceStatus()
    {
        Engine_->PrepareGetDeviceStatusBatch();
        Net->StartSingleBatchCommandList(0, sys_stat_GetDevSTATUS);
        ASSERT_TRUE(WaitIdle());
    }

    QTemporaryDir Dir;
    TDev_HartOstGeneric *Device = nullptr;
    THART_OstGeneric *Engine_ = nullptr;
};

} // namespace

TEST_F(DeviceParameterEditorSim, QuickDownloadAsksOnlyTheDownloadQuestionAndWritesTheFile)
{
    StartWith();
    const QString file = Dir.filePath(QStringLiteral("device.par"));
    ASSERT_TRUE(WriteParameterFile(file, 151, 10, {{1, 31}, {2, 32}, {3, 33}, {4, 34}}));
    TScriptedDialogService dialogs;
    // The quick download puts the result of the check and the question into one box, so a single
    // answer is scripted.
    dialogs.ExpectMessageDlg(mrYes, QStringLiteral("The checking parameters are completed succesfully!\nAre you sure "
                                                   "download new settings"));
    EXPECT_EQ(LoadParameterFileToDevice(Net.get(), Device, file), 1);
    // The call returns 1 once the batch has been started; the writing itself goes on until the
    // network is idle.
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    // The editor gave the handlers back before the batch: the window underneath saw it.
    const QStringList starts = Rec.Only(QStringLiteral("start"));
    ASSERT_EQ(starts.size(), 1);
    EXPECT_TRUE(starts[0].endsWith(QStringLiteral(" %1").arg(int(sys_stat_SendParams)))) << starts[0].toStdString();
    EXPECT_EQ(Rec.Only(QStringLiteral("end")), QStringList{QStringLiteral("end 0")});
    // ReadBack runs a batch of its own through the recorder, so it has to come after the start and
    // end checks above.
    EXPECT_EQ(ReadBack(), (std::vector<double>{31, 32, 33, 34}));
    // The file does not name parameter 5, and a download must leave such parameters as they are.
    EXPECT_DOUBLE_EQ(Sim.Device(0).Maker->Parameters.at(5).Value, 5.0);
}

TEST_F(DeviceParameterEditorSim, LockedDeviceAsksThePasswordAndWriteProtectionShowsThePasswordText)
{
    StartWith([](THartSimDevice &d) { d.Maker->Password = 4321; });
    // The device refuses the write even with the right password, so one download passes through
    // both the password question and the refusal text.
    Sim.SetFault(0, 132, THartSimFault{.ResponseCode = hartsim::rcWriteProtected});
    // This batch still reports to the recorder. Its start is the single one that the count inside
    // the block below finds.
    LearnDeviceStatus();
    ASSERT_TRUE(Engine_->DeviceIsLocked());
    const QString file = Dir.filePath(QStringLiteral("device.par"));
    ASSERT_TRUE(WriteParameterFile(file, 151, 10, {{1, 41}, {2, 42}}));

    TScriptedDialogService dialogs;
    {
        // The editor takes the handlers when it is made and returns them when this block destroys
        // it, so the checks after the block see the recorder installed again.
        std::unique_ptr<TDeviceParameterEditorForm> editor(NewObject<TDeviceParameterEditorForm>(Net.get(), Device));
        dialogs.ExpectOpenFile(file);
        dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The checking parameters are completed successfully!"));
        editor->LoadFromFileGomb->click();
        ASSERT_TRUE(editor->DownloadToDeviceGomb->isEnabled());
        dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure download new settings"));
        dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The device is password protected!"));
        // The driver must be in place before the click, because the click does not return while
        // the password window is open.
        auto asked = testutil::DriveNextModal([](QDialog *d) {
            auto *form = qobject_cast<TOpenDevicePasswordForm *>(d);
            ASSERT_NE(form, nullptr);
            form->Entry(0)->setText(QStringLiteral("4321"));
            form->OkClick();
        });
        editor->DownloadToDeviceGomb->click();
        EXPECT_TRUE(*asked);
        ASSERT_TRUE(WaitIdle());
        // The engine keeps the password that was entered although the device then refused the
        // write.
        EXPECT_EQ(Engine_->GetPassword(), 4321);
        EXPECT_TRUE(editor->ContentPanel()->isEnabled());
        // The editor held the handlers: the window underneath saw nothing of the write.
        EXPECT_EQ(Rec.Only(QStringLiteral("start")).size(), 1);
    }
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    // The file asked for 41; the device still holds its original 1.
    EXPECT_DOUBLE_EQ(Sim.Device(0).Maker->Parameters.at(1).Value, 1.0);
    // The handlers underneath are intact: the next batch reports to them.
    Sim.ClearFaults();
    const int ends = Rec.Ends;
    EXPECT_EQ(ReadBack(), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(Rec.Ends, ends + 1);
}

// A file that names a parameter of the device's list the device does not hold: the
// Download writes the others, and that one's row keeps the file's value and shows the
// device's refusal, its change not accepted.
TEST_F(DeviceParameterEditorSim, ADownloadOfAParameterTheDeviceRefusesShowsTheRefusalAndWritesTheOthers)
{
    StartWith([](THartSimDevice &d) {
        // The simulated device loses parameter 3 while the editor's list keeps it, so the file
        // passes the check and the refusal comes from the device during the write.
        std::map<uint8_t, THartSimMakerParam> held = d.Maker->Parameters;
        held.erase(3);
        d.Maker->SetParameters(held);
    });
    const QString file = Dir.filePath(QStringLiteral("device.par"));
    ASSERT_TRUE(WriteParameterFile(file, 151, 10, {{1, 31}, {2, 32}, {3, 33}, {4, 34}}));
    TScriptedDialogService dialogs;
    // These are the controller's own rows, which take over the file's values after a successful
    // check, and not the editor's temporary ones.
    TParameterItems *items = Device->DeviceParameterHolder()->Parameters();
    {
        std::unique_ptr<TDeviceParameterEditorForm> editor(NewObject<TDeviceParameterEditorForm>(Net.get(), Device));
        dialogs.ExpectOpenFile(file);
        dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The checking parameters are completed successfully!"));
        editor->LoadFromFileGomb->click();
        ASSERT_TRUE(editor->DownloadToDeviceGomb->isEnabled());
        dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure download new settings"));
        editor->DownloadToDeviceGomb->click();
        ASSERT_TRUE(WaitIdle());
        // Gives events still queued after the last reply a turn before the rows are read.
        QCoreApplication::processEvents();
        const TParameterItem *refused = items->GetItemByPID(3);
        EXPECT_FLOAT_EQ(refused->Value(), 33.0f);
        EXPECT_EQ(refused->StatusIndex(), pstDeviceError);
        EXPECT_EQ(refused->Status(), QStringLiteral("INVALID SELECTION!"));
        // The change stays marked because the device has not confirmed it; a confirmed row has the
        // mark cleared, as the loop below checks.
        EXPECT_TRUE(refused->ValueChanged());
        for (int number : {1, 2, 4}) {
            SCOPED_TRACE(number);
            EXPECT_EQ(items->GetItemByPID(number)->StatusIndex(), pstSavedOk);
            EXPECT_FALSE(items->GetItemByPID(number)->ValueChanged());
        }
    }
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    const std::map<uint8_t, THartSimMakerParam> held = Sim.Device(0).Maker->Parameters;
    // The refused write must not have created the parameter in the device either.
    EXPECT_EQ(held.count(3), 0U);
    for (const auto &[number, value] : {std::pair{1, 31.0}, {2, 32.0}, {4, 34.0}})
        EXPECT_DOUBLE_EQ(held.at(uint8_t(number)).Value, value) << number;
}
