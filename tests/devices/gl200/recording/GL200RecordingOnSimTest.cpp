// The GL200 recording from the program's device list on the simulator: the device
// list's "Recording" command opens the GL200 window, the network's first cycle takes
// the first sample, samples follow the simulator's level, and a background recording
// keeps its window, which the recording status bar shows again, and goes on while a
// programming window reads the device on the same line.

#include "GL200OnSim.h"

#include "AboutForm.h"
#include "AppVersion.h"
#include "CRC32Generator.h"
#include "DevHartOstGL200.h"
#include "GL200Shots.h"
#include "HARTGenericPrgWForm.h"
#include "HARTOstGL200.h"
#include "GL200Frames.h"
#include "HARTOstGL200PrgWForm.h"
#include "HartSimGL200.h"
#include "RecordingSettingsFormOstGL200.h"
#include "RecordingWindowClock.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <vector>

namespace {

struct GL200RecordingOnSim : gl200test::TGL200MainFormOnSim, recordingtest::TRecordingWindowClock
{
    QTemporaryDir Dir;
    QString Path;

    void Open()
    {
        OpenExampleGL200();
        Path = Dir.filePath(QStringLiteral("tank.dat"));
    }
    // A background recording into Path, started from the device list's "Recording" with
    // the window's clock taken over; false when the command did not run.
    bool StartBackgroundRecording(QPointer<TRecordingSettingsFormOstGL200> &aForm)
    {
        testutil::DriveNextModal([&](QDialog *d) {
            aForm = dynamic_cast<TRecordingSettingsFormOstGL200 *>(d);
            ASSERT_NE(aForm, nullptr);
            TakeOverClock(aForm);
            aForm->SetFilePath(Path);
            aForm->findChild<QCheckBox *>(QStringLiteral("RecordingBackgroundCheckBox"))->setChecked(true);
            aForm->findChild<QPushButton *>(QStringLiteral("StartRecordingGomb"))->click();
        });
        return RunListCommand(QStringLiteral("Recording"), 0);
    }
    float EngineLevel() const { return GL200->Engine()->GetMeasBlock()->PV(); }
    // The file's stored checksum against one computed with its text empty.
    static void ExpectChecksumGood(pugi::xml_document &aDoc)
    {
        pugi::xml_node crc = aDoc.document_element().child("Header").child("CRC_Checksum");
        const QString stored = QString::fromUtf8(crc.text().get());
        crc.text().set("");
        TCRC_Generator generator;
        EXPECT_FALSE(stored.isEmpty());
        EXPECT_EQ(stored, generator.GetXmlCRC32InHex(&aDoc, QString()));
    }
    // The PV of each data block of the file.
    static std::vector<float> RecordedLevels(const pugi::xml_document &aDoc)
    {
        std::vector<float> levels;
        for (pugi::xml_node b : aDoc.document_element().child("DataBlocks").children("DataBlocksItem"))
            levels.push_back(b.child("MeasureValues").child("PV").attribute("Value").as_float());
        return levels;
    }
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
    ASSERT_TRUE(StartBackgroundRecording(form));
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

TEST_F(GL200RecordingOnSim, ABackgroundRecordingGoesOnWhileTheProgrammingWindowReadsOnTheSameLine)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    Net()->SetRecordingSuspendReTime(1);
    QPointer<TRecordingSettingsFormOstGL200> form;
    ASSERT_TRUE(StartBackgroundRecording(form));
    ASSERT_FALSE(form.isNull());
    EXPECT_FALSE(form->isVisible());
    // Once the recording has read the device through.
    ASSERT_TRUE(testutil::waitFor([this] { return Net()->RecordingFirstCycleEnd(); }, 60000));

    // "Device Settings" while the recording runs: the recording gives the line to the
    // window's first read, and a sample that falls due meanwhile is still written.
    bool read = false;
    auto ran = testutil::DriveNextModal(
        [&](QDialog *d) {
            auto *w = qobject_cast<THARTOstGL200PrgWForm *>(d);
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(Net()->RecordingSuspended());
            ASSERT_TRUE(Idle(60000));
            QCoreApplication::processEvents();
            EXPECT_FLOAT_EQ(w->MeasureConfigFrm()->GetTankHeight(), 3000.0f);
            EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
            read = true;
            Seconds(form, 60);
            EXPECT_EQ(form->Schedule().Writer().DataBlocksNum(), 2);
            EXPECT_TRUE(form->RecordingProgress());
            w->done(THARTGenericPrgWForm::mrNo);
        },
        60000);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Device Settings"), 0));
    ASSERT_TRUE(*ran);
    ASSERT_TRUE(read);

    // Closed, the line goes back to the recording, which follows the level again.
    ASSERT_TRUE(testutil::waitFor([this] { return !Net()->RecordingSuspended() && Net()->RecordingProgressReally(); },
                                  60000));
    ModifySim([](THartSimGL200State &s) { s.Level = 1650; });
    ASSERT_TRUE(testutil::waitFor([this] { return EngineLevel() > 1649.0f; }, 60000)) << EngineLevel();
    Seconds(form, 60);
    EXPECT_EQ(form->Schedule().Writer().DataBlocksNum(), 3);
    form->findChild<QPushButton *>(QStringLiteral("StopRecordingGomb"))->click();
    EXPECT_FALSE(Net()->RecordingIsProgress());

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(Path.toStdString().c_str()));
    const std::vector<float> levels = RecordedLevels(doc);
    // The first sample of a silent start precedes any read of the line; the one taken
    // while the window read is what the recording had read before it gave way.
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_NEAR(levels[1], 1250.0f, 0.01);
    EXPECT_NEAR(levels[2], 1650.0f, 0.01);
    ExpectChecksumGood(doc);
}
