// The GL200 recording from the program's device list on the simulator: the device
// list's "Recording" command opens the GL200 window, the network's first cycle takes
// the first sample, samples follow the simulator's level, and a background recording
// keeps its window, which the recording status bar shows again; the recorded file opens
// in the record viewer from the main window's Tools menu.

#include "GL200OnSim.h"

#include "AboutForm.h"
#include "AppVersion.h"
#include "CRC32Generator.h"
#include "DevHartOstGL200.h"
#include "GL200Shots.h"
#include "HARTOstGL200.h"
#include "GL200RecordingViewerForm.h"
#include "HartSimGL200.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "RecordingSettingsFormOstGL200.h"
#include "RecordingViewerForms.h"
#include "RecordingViewerSubWindows.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTableView>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace {

struct GL200RecordingOnSim : gl200test::TGL200MainFormOnSim
{
    QTemporaryDir Dir;
    QString Path;
    TDateTime Clock = 0;

    void Open()
    {
        OpenExampleGL200();
        Path = Dir.filePath(QStringLiteral("tank.dat"));
    }
    // The window's clock is the test's; its one-second timers are driven here.
    void TakeOverClock(TRecordingSettingsFormOstGL200 *aForm)
    {
        Clock = Now();
        aForm->Schedule().SetClock([this] { return Clock; });
        for (QTimer *t : aForm->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly))
            t->blockSignals(true);
    }
    // Seconds of the sample clock as its timer would run them.
    void Seconds(TRecordingSettingsFormOstGL200 *aForm, int aSeconds)
    {
        for (int i = 0; i < aSeconds && aForm->RecordingProgress(); ++i) {
            Clock += 1.0 / 86400;
            aForm->Schedule().SampleClockStep();
        }
    }
    float EngineLevel() const { return GL200->Engine()->GetMeasBlock()->PV(); }
};

} // namespace

TEST_F(GL200RecordingOnSim, ANormalRecordingSamplesFromTheFirstCycleAndFollowsTheLevel)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    bool shown = false;
    testutil::DriveNextModal([&](QDialog *d) {
        auto *form = dynamic_cast<TRecordingSettingsFormOstGL200 *>(d);
        ASSERT_NE(form, nullptr);
        shown = true;
        TakeOverClock(form);
        form->SetFilePath(Path);
        form->findChild<QPushButton *>(QStringLiteral("StartRecordingGomb"))->click();
        ASSERT_TRUE(form->RecordingProgress());
        // The network's first complete cycle takes the first sample.
        ASSERT_TRUE(testutil::waitFor([form] { return form->Schedule().Writer().DataBlocksNum() == 1; }, 20000));
        EXPECT_EQ(form->RecordProgressState(), rsWaitForTimerExpiredTimeSlice);
        gl200test::ShotOf(form, QStringLiteral("recording_on_sim"));
        ModifySim([](THartSimGL200State &s) { s.Level = 1700; });
        ASSERT_TRUE(testutil::waitFor([this] { return EngineLevel() > 1699.0f; }, 20000)) << EngineLevel();
        Seconds(form, 60);
        EXPECT_EQ(form->Schedule().Writer().DataBlocksNum(), 2);
        form->findChild<QPushButton *>(QStringLiteral("StopRecordingGomb"))->click();
        EXPECT_FALSE(form->RecordingProgress());
        form->reject();
    });
    ASSERT_TRUE(RunListCommand(QStringLiteral("Recording"), 0));
    ASSERT_TRUE(shown);
    EXPECT_FALSE(List->RecordingWindowKept());
    EXPECT_FALSE(Net()->RecordingIsProgress());

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(Path.toStdString().c_str()));
    const pugi::xml_node root = doc.document_element();
    std::vector<float> levels;
    for (pugi::xml_node b : root.child("DataBlocks").children("DataBlocksItem"))
        levels.push_back(b.child("MeasureValues").child("PV").attribute("Value").as_float());
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_NEAR(levels[0], 1250.0f, 0.01);
    EXPECT_NEAR(levels[1], 1700.0f, 0.01);
    EXPECT_TRUE(root.child("DataBlocks").first_child().child("OscilloData"));
    EXPECT_TRUE(root.child("DataBlocks").first_child().child("AdditionalStatusData").child("Item").attribute("Values"));
    EXPECT_TRUE(root.child("ConfigurationBlocks"));
    pugi::xml_node crc = root.child("Header").child("CRC_Checksum");
    const QString stored = QString::fromUtf8(crc.text().get());
    crc.text().set("");
    TCRC_Generator generator;
    EXPECT_EQ(stored, generator.GetXmlCRC32InHex(&doc, QString()));
}

TEST_F(GL200RecordingOnSim, ABackgroundRecordingKeepsItsWindowWhichTheStatusBarShowsAgain)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    QPointer<TRecordingSettingsFormOstGL200> form;
    testutil::DriveNextModal([&](QDialog *d) {
        form = dynamic_cast<TRecordingSettingsFormOstGL200 *>(d);
        ASSERT_NE(form, nullptr);
        TakeOverClock(form);
        form->SetFilePath(Path);
        form->findChild<QCheckBox *>(QStringLiteral("RecordingBackgroundCheckBox"))->setChecked(true);
        form->findChild<QPushButton *>(QStringLiteral("StartRecordingGomb"))->click();
    });
    ASSERT_TRUE(RunListCommand(QStringLiteral("Recording"), 0));
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(List->RecordingWindowKept());
    EXPECT_TRUE(form->RecordingProgress());
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(List->RecordingStatusBar->isHidden());
    EXPECT_EQ(form->Schedule().Writer().DataBlocksNum(), 1); // silent: sampled at once
    ASSERT_TRUE(testutil::waitFor([this] { return Net()->RecordingIsProgress(); }, 10000));

    ModifySim([](THartSimGL200State &s) { s.Level = 1600; });
    ASSERT_TRUE(testutil::waitFor([this] { return EngineLevel() > 1599.0f; }, 20000)) << EngineLevel();
    Seconds(form, 60);
    EXPECT_EQ(form->Schedule().Writer().DataBlocksNum(), 2);

    bool again = false;
    testutil::DriveNextModal([&](QDialog *d) {
        again = d == form.data();
        form->findChild<QToolButton *>(QStringLiteral("RFormCaptionButton"))->click();
    });
    QTest::mouseDClick(List->RecordingStatusBar, Qt::LeftButton);
    EXPECT_TRUE(again);
    EXPECT_TRUE(List->RecordingWindowKept());
    EXPECT_TRUE(form->RecordingProgress());

    form->findChild<QPushButton *>(QStringLiteral("StopRecordingGomb"))->click();
    EXPECT_FALSE(Net()->RecordingIsProgress());
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(Path.toStdString().c_str()));
    EXPECT_STREQ(doc.document_element().child("Header").child("RecordingInfo").child("DataBlocksNumber").text().get(),
                 "2");
    EXPECT_NEAR(doc.document_element().child("DataBlocks").last_child().child("MeasureValues").child("PV").attribute("Value").as_float(),
                1600.0f, 0.01);
}

TEST_F(GL200RecordingOnSim, TheCaptionAndTheAboutBoxShowTheVersionTheRecordFilesCarry)
{
    Create();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(GetAppFileVersionStr(), QStringLiteral("2.1.0.0"));
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Verimo - V2.1.0.0"));
    ASSERT_NE(Form->AboutForm(), nullptr);
    EXPECT_TRUE(Form->AboutForm()->VersionText().contains(QStringLiteral("2.1.0.0")))
        << Form->AboutForm()->VersionText().toStdString();
}

TEST_F(GL200RecordingOnSim, ARecordingWithAParameterChangeOpensInTheRecordViewerAndPlaysItsLevels)
{
    TRecordingVStartLoadingForm::SetMinimumShowTime(0);
    const auto restore = qScopeGuard([] { TRecordingVStartLoadingForm::SetMinimumShowTime(1000); });
    Open();
    ASSERT_FALSE(HasFatalFailure());
    const float levels[] = {1300, 1450, 1600};
    testutil::DriveNextModal([&](QDialog *d) {
        auto *form = dynamic_cast<TRecordingSettingsFormOstGL200 *>(d);
        ASSERT_NE(form, nullptr);
        TakeOverClock(form);
        form->SetFilePath(Path);
        ModifySim([&](THartSimGL200State &s) { s.Level = levels[0]; });
        ASSERT_TRUE(testutil::waitFor([&] { return std::abs(EngineLevel() - levels[0]) < 0.5f; }, 20000));
        form->findChild<QPushButton *>(QStringLiteral("StartRecordingGomb"))->click();
        ASSERT_TRUE(testutil::waitFor([form] { return form->Schedule().Writer().DataBlocksNum() == 1; }, 20000));
        for (int i = 1; i < 3; ++i) {
            ModifySim([&](THartSimGL200State &s) { s.Level = levels[i]; });
            ASSERT_TRUE(testutil::waitFor([&] { return std::abs(EngineLevel() - levels[i]) < 0.5f; }, 20000));
            if (i == 2) {
                // A parameter the device answered anew before the third sample.
                TParameterItems *params = GL200->Engine()->ParameterData()->Parameters();
                const TDateTime before = params->LastChangedTimeStamp();
                while (Now() <= before) {
                }
                params->GetItemByPID(5)->AssignValueFromDevice(4321.0f);
            }
            Seconds(form, 60);
        }
        EXPECT_EQ(form->Schedule().Writer().DataBlocksNum(), 3);
        form->findChild<QPushButton *>(QStringLiteral("StopRecordingGomb"))->click();
        form->reject();
    });
    ASSERT_TRUE(RunListCommand(QStringLiteral("Recording"), 0));

    // Tools > "Show Record File Viewer", then its Open.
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
    EXPECT_EQ(rows->index(0, 2).data().toString(), QStringLiteral("true"));
    EXPECT_EQ(rows->index(1, 2).data().toString(), QStringLiteral("false"));
    EXPECT_EQ(rows->index(2, 2).data().toString(), QStringLiteral("true"));
    EXPECT_TRUE(viewer->Action_ShowOscilloscope->isEnabled());

    // Playing shows the recorded levels in the measured-values window.
    viewer->Action_ShowMeasValues->trigger();
    ASSERT_TRUE(viewer->IsMeasWindowVisible());
    std::vector<QString> shown{viewer->MeasForm()->PrimaryValueStaticText->text()};
    QObject::connect(viewer->RecordDataListView->selectionModel(), &QItemSelectionModel::currentRowChanged, viewer,
                     [&] { shown.push_back(viewer->MeasForm()->PrimaryValueStaticText->text()); });
    viewer->SetPlayBackSpeed(20);
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Reached the end of the list!"));
    viewer->Action_PlayForward->trigger();
    ASSERT_TRUE(testutil::waitFor([viewer] { return viewer->PlayState() == PMS_PlayStop; }));
    ASSERT_EQ(shown.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(shown[size_t(i)].startsWith(QString::number(double(levels[i]), 'f', 3))) << shown[size_t(i)].toStdString();
    gl200test::ShotOf(viewer, QStringLiteral("record_viewer_on_sim"));
    gl200test::ShotOf(viewer->MeasForm(), QStringLiteral("record_viewer_meas_on_sim"));

    // A truncated copy is refused with its message and leaves the viewer empty.
    const QString cut = Dir.filePath(QStringLiteral("cut.dat"));
    {
        QFile in(Path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QFile out(cut);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(in.readAll().chopped(200));
    }
    Dialogs.ExpectOpenFile(cut);
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The file format is unknown!"));
    viewer->close();
    viewer->Action_OpenAndLoadFile->trigger();
    EXPECT_EQ(viewer->Records().GetCount(), 0);
    EXPECT_EQ(viewer->PageControl->currentWidget(), viewer->EmptyPage);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}
