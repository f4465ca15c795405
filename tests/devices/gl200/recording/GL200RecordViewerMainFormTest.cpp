// The record viewer from the program's main window: Tools > "Show Record File Viewer"
// with the program's registration, one viewer kept, emptied at close and freed with the
// program; without a registered viewer the entry stays hidden.

#include "MainFormOnSim.h"

#include "GL200RecordingViewerForm.h"
#include "RecordFileFixtures.h"
#include "RecordingViewerForms.h"

#include <QMenu>
#include <QPointer>

namespace {

struct GL200RecordViewerInMainForm : mainformsim::TMainFormOnSim
{
    void SetUp() override
    {
        TMainFormOnSim::SetUp();
        TRecordingVStartLoadingForm::SetMinimumShowTime(0);
    }
    void TearDown() override
    {
        TMainFormOnSim::TearDown();
        TRecordingVStartLoadingForm::SetMinimumShowTime(1000);
    }
    bool ToolsShowsChecked() const
    {
        emit Form->ToolsMenu()->aboutToShow();
        return Form->MainFormAction_RecordViewer->isChecked();
    }
};

} // namespace

TEST_F(GL200RecordViewerInMainForm, ToolsShowsOneViewerThatClosingEmptiesAndTheProgramFrees)
{
    Create();
    QAction *action = Form->MainFormAction_RecordViewer;
    ASSERT_TRUE(action->isVisible());
    EXPECT_FALSE(ToolsShowsChecked());
    action->trigger();
    QPointer<TGL200RecordingViewerForm> viewer = qobject_cast<TGL200RecordingViewerForm *>(Form->RecordViewer());
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(viewer->ClearAndInitAtClose());
    EXPECT_TRUE(ToolsShowsChecked());

    const QString path = Folder.filePath(QStringLiteral("rec.dat"));
    ASSERT_TRUE(recordingtest::WriteFixtureRecording(path, recordingtest::FixtureRecording(3)));
    viewer->InfoShowAutoCheckBox->setChecked(false);
    viewer->OpenAndLoadFile(path);
    ASSERT_EQ(viewer->Records().GetCount(), 3);
    viewer->close();
    EXPECT_EQ(viewer->Records().GetCount(), 0);
    EXPECT_TRUE(viewer->FilePathEdit->text().isEmpty());
    EXPECT_FALSE(ToolsShowsChecked());

    // A second use shows the same viewer.
    action->trigger();
    EXPECT_EQ(Form->RecordViewer(), viewer.data());
    EXPECT_TRUE(viewer->isVisible());
    Form.reset();
    EXPECT_TRUE(viewer.isNull());
}

TEST_F(GL200RecordViewerInMainForm, WithoutARegisteredViewerTheEntryStaysHidden)
{
    TFamilyWindowHooks::Instance().RecordViewer = nullptr;
    Create();
    EXPECT_FALSE(Form->MainFormAction_RecordViewer->isVisible());
    Form->MainFormAction_RecordViewer->trigger();
    EXPECT_EQ(Form->RecordViewer(), nullptr);
}
