// The GL200 as a user takes it through the program's main window on the simulator's
// pty: Detect All finds it beside a generic device; its programming window, opened by a
// double-click on the row, reads every page and uploads a new tank height and threshold
// distance; a normal recording takes a few clock-driven samples with a parameter change
// in between; Tools > "Show Record File Viewer" then opens the file, lists the samples,
// plays their levels and shows each sub-window with the recorded data; a truncated copy
// of the file is refused and leaves the viewer empty.

#include "GL200OnSim.h"

#include "DeviceRegistry.h"
#include "GL200Frames.h"
#include "GL200RecordingViewerForm.h"
#include "GL200Shots.h"
#include "HARTGenericPrgWForm.h"
#include "HARTOstGL200.h"
#include "HARTOstGL200PrgWForm.h"
#include "HartSimGL200.h"
#include "MySpinEdit.h"
#include "MyVMTListView.h"
#include "OscilloscopeDataHolderForDorvex.h"
#include "RecordingSettingsFormOstGL200.h"
#include "RecordingWindowClock.h"
#include "RecordingViewerForms.h"
#include "RecordingViewerSubWindows.h"
#include "VMTContainer.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <vector>

namespace {

// Generous: the line runs at the pace of a loaded machine, and only the wait gives.
constexpr int LineWaitMs = 90000;

struct GL200JourneyOnSim : gl200test::TGL200MainFormOnSim, recordingtest::TRecordingWindowClock
{
    QTemporaryDir Dir;
    QString Path = Dir.filePath(QStringLiteral("tank.dat"));

    void SetUp() override
    {
        TGL200MainFormOnSim::SetUp();
        TRecordingVStartLoadingForm::SetMinimumShowTime(0);
        Dialogs.OnUnexpected = [](const TScriptedDialogService::TRequest &r) {
            ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
        };
    }
    void TearDown() override
    {
        TGL200MainFormOnSim::TearDown();
        TRecordingVStartLoadingForm::SetMinimumShowTime(1000);
    }

    // The example file's GL200 at address 0 and a generic device at address 1, found by
    // Add Network and Detect All.
    void OpenBesideAGenericDevice()
    {
        THartSimConfig config;
        QString error;
        ASSERT_TRUE(LoadHartSimConfig(QStringLiteral(GL200_EXAMPLE_FILE), config, &error)) << error.toStdString();
        ApplyHartSimConfig(Sim, config);
        THartSimDevice generic;
        generic.PollingAddress = 1;
        generic.HARTRevision = 5;
        generic.ManufacturerID = 38;
        generic.DeviceType = 5;
        generic.DeviceID = 0x002601;
        generic.Tag = QStringLiteral("PT-102");
        Sim.AddDevice(generic);
        Sim.SetPaced(false);
        ASSERT_TRUE(StartSimulator());
        Create();
        AddNetwork();
        DetectAll(2);
        GL200 = dynamic_cast<TDev_HartOstGL200 *>(Controller(0));
        ASSERT_NE(GL200, nullptr);
    }
    THartSimGL200State SimState() const { return *Sim.Device(0).State<THartSimGL200State>(); }
    float EngineLevel() const { return GL200->Engine()->GetMeasBlock()->PV(); }

};

} // namespace

TEST_F(GL200JourneyOnSim, DetectProgramRecordAndViewTheRecording)
{
    OpenBesideAGenericDevice();
    ASSERT_FALSE(HasFatalFailure());

    // --- Detect All: the GL200's row and its registered controller; the other device is generic.
    const TDeviceIdentData *ident = GL200->Engine()->DeviceIdentData();
    EXPECT_EQ(ident->FactoryID(), 69);
    EXPECT_EQ(ident->TypeID(), 236);
    EXPECT_EQ(List->Row(0)->text(TNodeListForm::colDevType), QStringLiteral("236"));
    EXPECT_EQ(List->Row(0)->text(TNodeListForm::colTag), QStringLiteral("GL-200"));
    EXPECT_EQ(TDeviceRegistry::IntendedClassName(GL200->Engine()->GetDeviceIDData()), QStringLiteral("TDev_HartOstGL200"));
    EXPECT_EQ(dynamic_cast<TDev_HartOstGL200 *>(Controller(1)), nullptr);
    EXPECT_EQ(List->Row(1)->text(TNodeListForm::colTag), QStringLiteral("PT-102"));

    // --- Programming: a double-click opens the GL200 window, which reads every page; a
    // new tank height and threshold distance go to the device with "Send".
    bool programmed = false;
    auto ran = testutil::DriveNextModal(
        [&](QDialog *d) {
            auto *w = qobject_cast<THARTOstGL200PrgWForm *>(d);
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(Idle(LineWaitMs));
            QCoreApplication::processEvents();
            EXPECT_FLOAT_EQ(w->MeasureConfigFrm()->GetTankHeight(), 3000.0f);
            EXPECT_FLOAT_EQ(w->MeasureConfigFrm()->GetProbeLength(), 3000.0f);
            EXPECT_EQ(w->TagEdit()->text(), QStringLiteral("GL-200"));
            EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
            w->MeasureConfigFrm()->TankHeight_SpinEdit()->SetValue(2800);
            w->MeasureOptimalizeFrm()->ThresholdFrm()->ThresholdDistance_SpinEdit()->SetValue(420);
            ASSERT_TRUE(w->IsAnyDevSettingsGroupChanged());
            Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload new settings"));
            w->SendGomb()->setEnabled(true);
            w->SendGomb()->click();
            ASSERT_TRUE(Idle(LineWaitMs));
            programmed = true;
            w->done(THARTGenericPrgWForm::mrOk);
        },
        LineWaitMs);
    DoubleClick(0, TNodeListForm::colDate);
    ASSERT_TRUE(*ran);
    ASSERT_TRUE(programmed);
    ASSERT_TRUE(Idle());
    EXPECT_FLOAT_EQ(SimState().Params.at(5), 2800.0f);
    EXPECT_FLOAT_EQ(SimState().Params.at(10), 420.0f);

    // --- Recording: three samples in normal mode, the level moved before each, a
    // parameter answered anew before the third.
    const float levels[] = {1300, 1450, 1600};
    ModifySim([&](THartSimGL200State &s) { s.Level = levels[0]; });
    bool recorded = false;
    testutil::DriveNextModal(
        [&](QDialog *d) {
            auto *form = dynamic_cast<TRecordingSettingsFormOstGL200 *>(d);
            ASSERT_NE(form, nullptr);
            TakeOverClock(form);
            form->SetFilePath(Path);
            form->findChild<QPushButton *>(QStringLiteral("StartRecordingGomb"))->click();
            ASSERT_TRUE(form->RecordingProgress());
            // The network's first complete cycle takes the first sample.
            ASSERT_TRUE(testutil::waitFor([form] { return form->Schedule().Writer().DataBlocksNum() == 1; },
                                          LineWaitMs));
            for (int i = 1; i < 3; ++i) {
                ModifySim([&](THartSimGL200State &s) { s.Level = levels[i]; });
                ASSERT_TRUE(testutil::waitFor([&] { return std::abs(EngineLevel() - levels[i]) < 0.5f; }, LineWaitMs))
                    << EngineLevel();
                if (i == 2) {
                    TParameterItems *params = GL200->Engine()->ParameterData()->Parameters();
                    const TDateTime before = params->LastChangedTimeStamp();
                    ASSERT_TRUE(testutil::waitFor([before] { return Now() > before; }));
                    params->GetItemByPID(6)->AssignValueFromDevice(150.0f);
                }
                Seconds(form, 60);
            }
            EXPECT_EQ(form->Schedule().Writer().DataBlocksNum(), 3);
            form->findChild<QPushButton *>(QStringLiteral("StopRecordingGomb"))->click();
            recorded = !form->RecordingProgress();
            form->reject();
        },
        LineWaitMs);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Recording"), 0));
    ASSERT_TRUE(recorded);
    ASSERT_FALSE(Net()->RecordingIsProgress());

    // --- The viewer from Tools, and its Open.
    emit Form->ToolsMenu()->aboutToShow();
    ASSERT_TRUE(Form->MainFormAction_RecordViewer->isVisible());
    Form->MainFormAction_RecordViewer->trigger();
    auto *viewer = qobject_cast<TGL200RecordingViewerForm *>(Form->RecordViewer());
    ASSERT_NE(viewer, nullptr);
    viewer->InfoShowAutoCheckBox->setChecked(false);
    Dialogs.ExpectOpenFile(Path);
    viewer->Action_OpenAndLoadFile->trigger();
    ASSERT_EQ(viewer->LoadedFileType(), ft_RecordFile);
    EXPECT_FALSE(viewer->LoadedUnverified()); // the checksum is good
    ASSERT_EQ(viewer->Records().GetCount(), 3);
    const QAbstractItemModel *rows = viewer->RecordDataListView->model();
    const char *configChanged[] = {"true", "false", "true"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rows->index(i, 2).data().toString(), QLatin1String(configChanged[i])) << i;
    EXPECT_EQ(viewer->Reader().DeviceIdentData().Tag(), QStringLiteral("GL-200"));

    // Playing shows the recorded levels in the measured-values window.
    viewer->Action_ShowMeasValues->trigger();
    ASSERT_TRUE(viewer->IsMeasWindowVisible());
    std::vector<QString> shown{viewer->MeasForm()->PrimaryValueStaticText->text()};
    const QMetaObject::Connection follow =
        QObject::connect(viewer->RecordDataListView->selectionModel(), &QItemSelectionModel::currentRowChanged, viewer,
                         [&] { shown.push_back(viewer->MeasForm()->PrimaryValueStaticText->text()); });
    viewer->SetPlayBackSpeed(20);
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Reached the end of the list!"));
    viewer->Action_PlayForward->trigger();
    ASSERT_TRUE(testutil::waitFor([viewer] { return viewer->PlayState() == PMS_PlayStop; }, LineWaitMs));
    QObject::disconnect(follow);
    ASSERT_EQ(shown.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(shown[size_t(i)].startsWith(QString::number(double(levels[i]), 'f', 3)))
            << shown[size_t(i)].toStdString();

    // Every sub-window shows the record the list selects.
    viewer->SelectRecord(0);
    for (QAction *a : {viewer->Action_ShowStatus, viewer->Action_ShowMarkers, viewer->Action_ShowOscilloscope,
                       viewer->Action_ShowVMT, viewer->Action_ShowParameters})
        a->trigger();
    ASSERT_TRUE(viewer->IsStatusWindowVisible());
    ASSERT_TRUE(viewer->IsMarkesWindowVisible());
    ASSERT_TRUE(viewer->IsOscilloWindowVisible());
    ASSERT_TRUE(viewer->IsVMTWindowVisible());
    ASSERT_TRUE(viewer->IsParameterSettingsWindowVisible());
    const TRecordingRecordItem *first = viewer->Records().GetItem(0);
    EXPECT_GT(first->Data()->OscilloData()->BlocksNumber(), 0);
    EXPECT_EQ(viewer->VMTForm()->ListView()->VMTHolder(), first->ConfigData()->VMTItems());
    EXPECT_EQ(first->ConfigData()->VMTItems()->GetValidItemNum(), 4); // the example's table
    // The offline programming window shows what was uploaded before the recording.
    TRecordingVOstGL200PrgWForm *prg = viewer->ProgForm();
    EXPECT_FLOAT_EQ(prg->MeasureConfigFrm()->GetTankHeight(), 2800.0f);
    EXPECT_FLOAT_EQ(prg->MeasureOptimalizeFrm()->GetThresholdDistance(), 420.0f);
    EXPECT_FALSE(prg->SendGomb()->isVisible());
    viewer->SelectRecord(2);
    EXPECT_FLOAT_EQ(prg->MeasureConfigFrm()->GetDeadZone(), 150.0f); // the change before the third sample
    gl200test::ShotOf(viewer, QStringLiteral("journey_viewer"));
    for (QWidget *w : std::initializer_list<QWidget *>{viewer->MeasForm(), viewer->StatusForm(), viewer->MarkersForm(),
                                                       viewer->OscilloscopeForm(), viewer->VMTForm(), prg})
        gl200test::ShotOf(w, QStringLiteral("journey_") + QString::fromLatin1(w->metaObject()->className()));

    // --- A truncated copy is refused with its message and leaves the viewer empty.
    const QString cut = Dir.filePath(QStringLiteral("cut.dat"));
    {
        QFile in(Path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QFile out(cut);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(in.readAll().chopped(200));
    }
    Dialogs.ExpectOpenFile(cut);
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The file is cut short"));
    viewer->close();
    viewer->Action_OpenAndLoadFile->trigger();
    EXPECT_EQ(viewer->Records().GetCount(), 0);
    EXPECT_EQ(viewer->PageControl->currentWidget(), viewer->EmptyPage);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    Form.reset();
}

// The first click on Stop ends a recording, also one clicked before the network's first
// complete cycle took the first sample and one clicked after it: the window shows Start
// again, the network leaves recording and no sample follows.
TEST_F(GL200JourneyOnSim, TheFirstStopClickEndsTheRecording)
{
    OpenBesideAGenericDevice();
    ASSERT_FALSE(HasFatalFailure());
    for (const bool afterFirstSample : {false, true}) {
        SCOPED_TRACE(afterFirstSample);
        QFile::remove(Path);
        bool stopped = false;
        testutil::DriveNextModal(
            [&](QDialog *d) {
                auto *form = dynamic_cast<TRecordingSettingsFormOstGL200 *>(d);
                ASSERT_NE(form, nullptr);
                TakeOverClock(form);
                form->SetFilePath(Path);
                auto *start = form->findChild<QPushButton *>(QStringLiteral("StartRecordingGomb"));
                auto *stop = form->findChild<QPushButton *>(QStringLiteral("StopRecordingGomb"));
                start->click();
                ASSERT_TRUE(form->RecordingProgress());
                if (afterFirstSample) {
                    ASSERT_TRUE(testutil::waitFor(
                        [form] { return form->Schedule().Writer().DataBlocksNum() == 1; }, LineWaitMs));
                }
                ASSERT_TRUE(stop->isVisibleTo(form));
                QTest::mouseClick(stop, Qt::LeftButton);
                EXPECT_FALSE(form->RecordingProgress());
                EXPECT_TRUE(start->isVisibleTo(form));
                EXPECT_FALSE(stop->isVisibleTo(form));
                ASSERT_TRUE(testutil::waitFor([this] { return !Net()->RecordingIsProgress(); }, LineWaitMs));
                ASSERT_TRUE(Idle(LineWaitMs));
                EXPECT_FALSE(form->RecordingProgress());
                stopped = true;
                form->reject();
            },
            LineWaitMs);
        ASSERT_TRUE(RunListCommand(QStringLiteral("Recording"), 0));
        ASSERT_TRUE(stopped);
        EXPECT_FALSE(Net()->RecordingIsProgress());
    }
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    Form.reset();
}
