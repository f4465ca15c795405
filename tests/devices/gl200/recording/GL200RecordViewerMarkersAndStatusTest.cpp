// The record viewer's markers page after a markers file, and the status window following
// the selected record.

#include "RecordFileFixtures.h"

#include "GL200RecordingViewerForm.h"
#include "OstGL200DeviceStatusANDErrorForm.h"
#include "ProgramSettingsFile.h"
#include "RecordingViewerForms.h"
#include "RecordingViewerSubWindows.h"
#include "ScriptedDialogService.h"
#include "StatusBitCheckList.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QTemporaryDir>

using namespace recordingtest;

namespace {

struct GL200RecordViewerPages : ::testing::Test
{
    QTemporaryDir Dir;
    TScriptedDialogService Dialogs; // installed while it lives
    std::unique_ptr<TGL200RecordingViewerForm> Viewer;

    GL200RecordViewerPages()
    {
        SetSettingsFileNameWithPath(Dir.filePath(QStringLiteral("verimo.ini")));
        TRecordingVStartLoadingForm::SetMinimumShowTime(0);
        Viewer = std::make_unique<TGL200RecordingViewerForm>();
        Viewer->InfoShowAutoCheckBox->setChecked(false);
        Viewer->show();
    }
    ~GL200RecordViewerPages() override
    {
        Viewer.reset();
        SetSettingsFileNameWithPath(QString());
        TRecordingVStartLoadingForm::SetMinimumShowTime(1000);
    }
};

constexpr int LevelStatusGroup = 6;

} // namespace

TEST_F(GL200RecordViewerPages, AMarkersFileOpensTheMarkersPageWithItsButtonEnabled)
{
    EXPECT_FALSE(Viewer->ShowMarkersDiagramButton->isEnabled());
    const QString path = Dir.filePath(QStringLiteral("markers.dat"));
    WriteFixtureMarkers(path, 4, 4);
    Viewer->OpenAndLoadFile(path);
    ASSERT_EQ(Viewer->LoadedFileType(), ft_MarkersFile);
    EXPECT_TRUE(Viewer->ShowMarkersDiagramButton->isEnabled());
    EXPECT_TRUE(Viewer->MoreInfoButton->isEnabled());
    EXPECT_TRUE(Viewer->IsMarkesWindowVisible());

    // A markers file that fails to load leaves the button disabled.
    const QString broken = Dir.filePath(QStringLiteral("broken.dat"));
    WriteFixtureMarkers(broken, 4, 5);
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Markers data load error!"));
    Viewer->OpenAndLoadFile(broken);
    EXPECT_FALSE(Viewer->ShowMarkersDiagramButton->isEnabled());
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(GL200RecordViewerPages, TheStatusWindowShowsTheStatusOfEachSelectedRecord)
{
    TFixtureRecording rec = FixtureRecording(3);
    rec.Samples[1].LevelStatus = 0x01; // tank full
    rec.Samples[2].LevelStatus = 0x06; // tank empty, level lost
    const QString path = Dir.filePath(QStringLiteral("rec.dat"));
    ASSERT_TRUE(WriteFixtureRecording(path, rec));
    Viewer->OpenAndLoadFile(path);
    ASSERT_EQ(Viewer->LoadedFileType(), ft_RecordFile);
    Viewer->Action_ShowStatus->trigger();
    ASSERT_TRUE(Viewer->IsStatusWindowVisible());
    TRecordingVOstGL200DeviceStatusANDErrorForm *status = Viewer->StatusForm();
    EXPECT_EQ(status->CheckList(LevelStatusGroup)->Bits(), 0u);
    const struct
    {
        int Row;
        uint32_t Bits;
    } cases[] = {{2, 0x06}, {1, 0x01}, {0, 0x00}, {2, 0x06}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Row);
        Viewer->SelectRecord(c.Row);
        EXPECT_EQ(status->CheckList(LevelStatusGroup)->Bits(), c.Bits);
    }
}
