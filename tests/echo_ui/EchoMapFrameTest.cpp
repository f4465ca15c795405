/*
 * Checks that TEchoMapFrame mirrors an echo map holder in its table, turns clicks into refresh
 * modes, saves through dialogs and opens a diagram window. The fixture attaches one holder to the
 * frame, and the tests then change only the holder and read the table model, so they depend on the
 * frame following the holder's notifications. Dialog answers are queued before the save command is
 * triggered. The last test replaces the holder with one it can destroy while the frame and its
 * window still use it.
 */
#include "EchoMapFrame.h"

#include "ChartSeries.h"
#include "EchoMapWindowForm.h"
#include "EchomapSaveAndLoader.h"
#include "MySpinEdit.h"
#include "ScriptedDialogService.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using FrameHolder = ::EchoMapHolder::TEchoMapHolder;

// Holder is declared before Frame and so outlives it. Modes collects the mode the frame reports
// during each get request.
struct TEchoMapFrameFixture : ::testing::Test
{
    QTemporaryDir Dir;
    TScriptedDialogService Dialogs;
    FrameHolder Holder;
    std::unique_ptr<TEchoMapFrame> Frame = std::make_unique<TEchoMapFrame>();
    QList<int> Modes;
    TEchoMapFrameFixture()
    {
        Frame->OnGetButton = [this](QObject *) { Modes << Frame->AutoRefreshMode(); };
        Frame->SetEchoMapHolder(&Holder);
    }
    // Record i gets distance 2 + i and amplitude -10 - i. The first record passes its own index as
    // the selected peak, the later ones pass -1, so only row 0 is marked.
    void Fill(int count)
    {
        for (int i = 0; i < count; ++i)
            Holder.AddNewItem(2.0f + i, QStringLiteral("m"), 45, -10.0f - i, QStringLiteral("dB"), 244,
                              i == 0 ? 0 : -1, QStringLiteral("ok"));
    }
    QString Cell(int row, int column) const
    {
        return Frame->ListModel()->index(row, column).data().toString();
    }
    QString Path(const char *name) const { return Dir.filePath(QLatin1String(name)); }
};

} // namespace

TEST_F(TEchoMapFrameFixture, RowsFollowTheHolder)
{
    EXPECT_FALSE(Frame->SaveAction()->isEnabled());
    EXPECT_EQ(Frame->PeriodEdit()->IntegerValue(), 10);
    EXPECT_EQ(Frame->AutoRefreshEchoMapTimeValue(), 10);
    // Column 6 holds the "*" of the selected peak. It is hidden in the view, but the model still
    // answers for it, which is what the check on Cell(0, 6) uses.
    EXPECT_TRUE(Frame->EchoMapListView()->isColumnHidden(6));
    Fill(2);
    ASSERT_EQ(Frame->ListModel()->rowCount(), 2);
    EXPECT_TRUE(Frame->SaveAction()->isEnabled());
    EXPECT_EQ(Cell(0, 0), QStringLiteral("01"));
    EXPECT_EQ(Cell(0, 1), QStringLiteral("2.00"));
    EXPECT_EQ(Cell(0, 3), QStringLiteral("-10.00"));
    EXPECT_EQ(Cell(0, 6), QStringLiteral("*"));
    EXPECT_TRUE(Frame->ListModel()->index(0, 2).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(Frame->ListModel()->index(1, 2).data(Qt::FontRole).value<QFont>().bold());
    Holder.UpdateItem(1, 7.5f, QStringLiteral("m"), -4, QStringLiteral("dB"), -1, QStringLiteral("weak"));
    EXPECT_EQ(Cell(1, 1), QStringLiteral("7.50"));
    // Goes in before the updated record, so the distances are now 2.00, 9.00 and 7.50.
    Holder.InsertNewItem(1, 9, QStringLiteral("m"), -1, QStringLiteral("dB"), -1, QStringLiteral("mid"));
    ASSERT_EQ(Frame->ListModel()->rowCount(), 3);
    EXPECT_EQ(Cell(1, 1), QStringLiteral("9.00"));
    // Deleting index 0 twice removes 2.00 and then 9.00, since the rows move up. The record "weak"
    // is left.
    Holder.DelItem(0);
    Holder.DelItem(0);
    ASSERT_EQ(Frame->ListModel()->rowCount(), 1);
    EXPECT_EQ(Cell(0, 5), QStringLiteral("weak"));
    Holder.DelAllItems();
    EXPECT_EQ(Frame->ListModel()->rowCount(), 0);
    EXPECT_FALSE(Frame->SaveAction()->isEnabled());
}

TEST_F(TEchoMapFrameFixture, GetModes)
{
    Fill(1);
    Frame->GetButton()->click();
    EXPECT_EQ(Modes, QList<int>{1});
    // A request marks the held values as not valid, and the table shows such a value as an empty
    // cell.
    EXPECT_FALSE(Holder.GetItem(0)->ValueValidOk());
    EXPECT_EQ(Cell(0, 1), QString());
    // Makes the button a latch: the next click starts with mode 2, the one after it stops with
    // mode 0, and the period is locked in between.
    Frame->AutoRefreshCheckBox()->setChecked(true);
    EXPECT_TRUE(Frame->GetButton()->isCheckable());
    Frame->GetButton()->click();
    EXPECT_FALSE(Frame->PeriodEdit()->isEnabled());
    EXPECT_FALSE(Frame->PeriodLabel()->isEnabled());
    EXPECT_FALSE(Frame->AutoRefreshCheckBox()->isEnabled());
    Frame->GetButton()->click();
    EXPECT_EQ(Modes, (QList<int>{1, 2, 0}));
    EXPECT_TRUE(Frame->PeriodEdit()->isEnabled());
    Frame->GetButton()->click();
    // Stops a running refresh from code instead of by a click; the button and the check box must
    // return to the same state.
    Frame->StopLekeres();
    EXPECT_FALSE(Frame->GetButton()->isChecked());
    EXPECT_TRUE(Frame->AutoRefreshCheckBox()->isEnabled());
    Frame->AutoRefreshCheckBox()->setChecked(false);
    EXPECT_FALSE(Frame->GetButton()->isCheckable());
}

TEST_F(TEchoMapFrameFixture, SaveExtensionsAndOverwrite)
{
    Fill(2);
    // The second argument is the chosen file type, and it decides the extension: type 1 turns
    // "first.txt" into "first.map", type 2 turns "second.map" into "second.csv".
    Dialogs.ExpectSaveFile(Path("first.txt"), 1);
    Frame->SaveAction()->trigger();
    EXPECT_TRUE(QFile::exists(Path("first.map")));
    Dialogs.ExpectSaveFile(Path("second.map"), 2);
    Frame->SaveAction()->trigger();
    EXPECT_TRUE(QFile::exists(Path("second.csv")));
    // Cancel on the question brings the dialog back; cancelling it ends the command.
    QFile::resize(Path("second.csv"), 0);
    Dialogs.ExpectSaveFile(Path("second.csv"), 2);
    Dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("The file already exists!"));
    Dialogs.ExpectSaveFile(QString());
    Frame->SaveAction()->trigger();
    // The file was cut to 0 bytes before, so any write would show in its size.
    EXPECT_EQ(QFileInfo(Path("second.csv")).size(), 0);
    Dialogs.ExpectSaveFile(Path("second.csv"), 2);
    Dialogs.ExpectMessageDlg(mrYes);
    Frame->SaveAction()->trigger();
    EXPECT_GT(QFileInfo(Path("second.csv")).size(), 0);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    // The saver must not keep the holder after the command, as the holder may be freed later.
    EXPECT_EQ(Frame->Saver()->SavingEchomapHolder(), nullptr);
}

TEST_F(TEchoMapFrameFixture, ShowDiagramAndFreedHolder)
{
    auto holder = std::make_unique<FrameHolder>();
    holder->AddNewItem(2.0f, QStringLiteral("m"), 45, -10.0f, QStringLiteral("dB"), 244, -1, QStringLiteral("ok"));
    Frame->SetEchoMapHolder(holder.get());
    Frame->ShowDiagramAction()->trigger();
    EXPECT_TRUE(Frame->EchoMapWindow()->isVisible());
    EXPECT_TRUE(Frame->EchoMapWindow()->isWindow());
    // One record gives two points, because a lone bar gets an extra point beside it.
    EXPECT_EQ(Frame->EchoMapWindow()->EchoMapBarSeries()->Count(), 2);
    Frame->SetShowNoiseSeriesInDiagram(false);
    EXPECT_FALSE(Frame->EchoMapWindow()->ShowNoiseSeries());
    // Frees the holder while the frame and the open window are attached. Both must let go of it
    // and show nothing, and saving must be off.
    holder.reset();
    EXPECT_EQ(Frame->ListModel()->rowCount(), 0);
    EXPECT_EQ(Frame->EchoMapWindow()->EchoMapBarSeries()->Count(), 0);
    EXPECT_FALSE(Frame->SaveAction()->isEnabled());
}
