/*
 * Drives TEchoListMapFrame through its button, actions, diagram window and echo list, and compares
 * the outcome with fixed numbers and texts. The fixture joins an echo storage, a frame and
 * scripted dialog answers. The frame works on the storage by pointer, so a change made in the
 * storage has to reach the frame's commands and rows without a further call. The get handler logs
 * the refresh mode, which is how the tests see what a click asked for. Dialog answers must be
 * scripted before the call that opens the dialogs.
 */
#include "EchoListMapFrame.h"

#include "BaseListMapWForm.h"
#include "EchoListListView.h"
#include "EchoUiTestData.h"
#include "MySpinEdit.h"
#include "ScriptedDialogService.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Members are destroyed in reverse order, so the frame goes while the storage it points to and the
// dialog service still exist. Keep Storage above Frame for that reason.
struct TEchoFrameFixture : ::testing::Test
{
    QTemporaryDir Dir;
    TScriptedDialogService Dialogs;
    TEchoInfoStorageHolder Storage;
    std::unique_ptr<TEchoListMapFrame> Frame = std::make_unique<TEchoListMapFrame>();
    QList<int> Modes;
    TEchoFrameFixture()
    {
        // Reads the mode during the call, so Modes holds what a receiver of the request would see,
        // not the state the frame has afterwards.
        Frame->OnGetButton = [this](QObject *) { Modes << Frame->AutoRefreshModeIndex(); };
    }
    QString Path(const char *name) const { return Dir.filePath(QLatin1String(name)); }
    QAction *Act(const char *name) const { return Frame->Action(QLatin1String(name)); }
};

// Records what the window's interface is told.
struct TRecordingEventIntf : IEchoListMapSaveLoadEventIntf
{
    // Entries keep the order of the calls. QString::arg prints a bool as 1 or 0, hence texts such
    // as "Save 1" and "Load 0".
    QStringList Calls;
    void SaveEchoDataWithExtendedDataChanged(bool v) override { Calls << QStringLiteral("Full %1").arg(v); }
    void EchoSaveToFileEnabledChanged(bool v) override { Calls << QStringLiteral("Save %1").arg(v); }
    void EchoLoadFromFileEnabledChanged(bool v) override { Calls << QStringLiteral("Load %1").arg(v); }
};

// Four clicks give four modes: 101 while only the echo list can be read, 1 for a single read with
// echo maps possible, 2 when the automatic refresh starts and 0 when it stops.
TEST_F(TEchoFrameFixture, GetModes)
{
    EchoUiFillStorage(Storage, false);
    Frame->SetEchoInfoStorageHolder(&Storage);
    Frame->EchoMapLekerGomb()->click(); // Only Echo list is ticked at start
    Frame->SetEchoMapPossibleUseEnabled(true);
    Frame->EchoMapLekerGomb()->click();
    EXPECT_EQ(Modes, (QList<int>{101, 1}));
    // The handler delivers no new data, so after the request the old distance is still there but
    // marked not valid.
    EXPECT_FALSE(Storage.EchoList()->GetItem(0)->DistValueValid());
    // With automatic refresh on, the button latches: one click checks it and locks the period and
    // this action, the next click releases them.
    Act("Action_AutoRefresh")->trigger();
    Frame->EchoMapLekerGomb()->click();
    EXPECT_TRUE(Frame->EchoMapLekerGomb()->isChecked());
    EXPECT_FALSE(Frame->AutoRefreshTimeValueSPE()->isEnabled());
    EXPECT_FALSE(Act("Action_AutoRefresh")->isEnabled());
    Frame->EchoMapLekerGomb()->click();
    EXPECT_EQ(Modes, (QList<int>{101, 1, 2, 0}));
    EXPECT_TRUE(Frame->AutoRefreshTimeValueSPE()->isEnabled());
    EXPECT_FALSE(Frame->EchoMapLekerGomb()->isChecked());
    // No step sets a period, so 3 is the value the frame starts with, and starting and stopping
    // leave it alone.
    EXPECT_EQ(Frame->AutoRefreshTimeValue(), 3);
}

TEST_F(TEchoFrameFixture, ShowDiagramOpensTheWindowOnTheStorageAndItsRefreshRunsGet)
{
    Frame->SetEchoInfoStorageHolder(&Storage);
    Frame->SetEchoMapPossibleUseEnabled(true);
    Frame->SetRefreshEnabled(true);
    Act("Action_ShowDiagram")->trigger();
    TBaseListMapWForm *w = Frame->GetEchoListMapDiagramForm();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Frame->IsEchoMapDiagramShowing());
    EXPECT_EQ(w->EchoInfoStorageHolder(), &Storage);
    EXPECT_TRUE(w->isWindow());
    // The window's refresh must come out at the frame's get handler, here as one single read.
    w->ExecuteRefresh();
    EXPECT_EQ(Modes, (QList<int>{1}));
    // Echo maps not possible: the window goes, Only Echo list ticked and disabled, the warning shows.
    Frame->SetEchoMapPossibleUseEnabled(false);
    EXPECT_EQ(Frame->GetEchoListMapDiagramForm(), nullptr);
    EXPECT_TRUE(Act("Action_LoadOnlyEchoList")->isChecked());
    EXPECT_FALSE(Act("Action_LoadOnlyEchoList")->isEnabled());
    EXPECT_FALSE(Act("Action_ShowDiagram")->isEnabled());
    EXPECT_FALSE(Frame->WarningMsgEchoDrawNotSupportedLabel()->isHidden());
    EXPECT_TRUE(Frame->WarningMsgEchoDrawNotSupportedLabel()->text().contains(QStringLiteral("1.15")));
}

TEST_F(TEchoFrameFixture, EitherSideMayGoFirst)
{
    Frame->SetEchoInfoStorageHolder(&Storage);
    Frame->SetEchoMapPossibleUseEnabled(true);
    Frame->ShowEchoMapDiagram();
    // Deletes the window without telling the frame. The frame has to forget its pointer, or the
    // getter would hand out a dead window and the next show could not make a new one.
    delete Frame->GetEchoListMapDiagramForm();
    EXPECT_EQ(Frame->GetEchoListMapDiagramForm(), nullptr);
    EXPECT_FALSE(Frame->IsEchoMapDiagramShowing());
    Frame->ShowEchoMapDiagram();
    ASSERT_NE(Frame->GetEchoListMapDiagramForm(), nullptr);
    Frame.reset(); // takes its open window along
}

TEST_F(TEchoFrameFixture, SaveCommandFollowsTheData)
{
    TRecordingEventIntf intf;
    Frame->SetSaveLoadEventIntf(&intf);
    Frame->SetEchoInfoStorageHolder(&Storage);
    EXPECT_FALSE(Frame->GetEchoSaveToFileEnabled());
    // Only the storage is touched here. The save command turns on because the frame follows the
    // storage's changes.
    Storage.EchoList()->AddNewItem(1.0, 2.0, QString());
    EXPECT_TRUE(Frame->GetEchoSaveToFileEnabled());
    Frame->SetEchoLoadFromFileEnabled(false);
    EXPECT_EQ(intf.Calls.first(), QStringLiteral("Save 0"));
    // Checked by presence, not by position, so extra reports between the first and the last call
    // do not matter.
    EXPECT_TRUE(intf.Calls.contains(QStringLiteral("Save 1")));
    EXPECT_EQ(intf.Calls.last(), QStringLiteral("Load 0"));
    // intf is a local and dies before the fixture's frame, so it is detached first; otherwise the
    // frame would keep a pointer to a dead object.
    Frame->SetSaveLoadEventIntf(nullptr);
}

// Result codes of a save: 1 written, -1 dialog cancelled, -2 extended data incomplete, -3 file
// exists and nobody may be asked, -1003 no storage set.
TEST_F(TEchoFrameFixture, SaveResults)
{
    EXPECT_EQ(Frame->SaveEchoDataToFile(Path("a.dat"), false), -1003);
    EchoUiFillStorage(Storage, false);
    Frame->SetEchoInfoStorageHolder(&Storage);
    TRecordingEventIntf intf;
    Frame->SetSaveLoadEventIntf(&intf);
    // Full diagnostic with echo map 2 empty: nothing written.
    Frame->SetSaveEchoDataWithExtendedData(true);
    EXPECT_EQ(intf.Calls, (QStringList{"Full 1"}));
    EXPECT_EQ(Frame->SaveEchoDataToFile(Path("full.dat"), false), -2);
    EXPECT_FALSE(QFile::exists(Path("full.dat")));
    // Switched off again because the storage has no echo map samples, which is what made the
    // extended save fail with -2.
    Frame->SetSaveEchoDataWithExtendedData(false);
    // Cancelled dialog.
    Dialogs.ExpectSaveFile(QString());
    EXPECT_EQ(Frame->SaveEchoDataToFile(QString(), true), -1);
    // "x.txt" is saved as "x.dat".
    Dialogs.ExpectSaveFile(Path("x.txt"));
    Dialogs.ExpectShowMessage(QStringLiteral("Save successful!"));
    EXPECT_EQ(Frame->SaveEchoDataToFile(QString(), true), 1);
    EXPECT_TRUE(QFile::exists(Path("x.dat")));
    // Existing file without messages: untouched.
    QFile marker(Path("x.dat"));
    // The size before the refused save is the reference; an overwrite or a truncation that changes
    // the length would show.
    const qint64 size = marker.size();
    EXPECT_EQ(Frame->SaveEchoDataToFile(Path("x.dat"), false), -3);
    EXPECT_EQ(QFile(Path("x.dat")).size(), size);
    // Cancel asks again, then Yes overwrites.
    Dialogs.ExpectSaveFile(Path("x.dat"));
    Dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("Overwrite?"));
    Dialogs.ExpectSaveFile(Path("x.dat"));
    Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Overwrite?"));
    Dialogs.ExpectShowMessage(QStringLiteral("Save successful!"));
    EXPECT_EQ(Frame->SaveEchoDataToFile(QString(), true), 1);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    Frame->SetSaveLoadEventIntf(nullptr);
}

// A save that cannot be written tells the user, with the reason, instead of only logging it.
TEST_F(TEchoFrameFixture, FailedSaveTellsTheUserWhy)
{
    EchoUiFillStorage(Storage, false);
    Frame->SetEchoInfoStorageHolder(&Storage);
    QFile blocker(Path("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The parent "folder" is an ordinary file, so the file cannot be created whatever rights the
    // test runs with. The save then returns 0, apart from the negative codes for saves that were
    // refused or cancelled.
    const QString name = Path("blocker") + QStringLiteral("/echo.dat"); // a folder that is a file
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("could not be saved"));
    EXPECT_EQ(Frame->SaveEchoDataToFile(name, true), 0);
    // Stops the test here if there was no box, since front() on an empty list is undefined.
    ASSERT_EQ(Dialogs.Requests().size(), 1u);
    EXPECT_TRUE(Dialogs.Requests().front().Text.contains(QStringLiteral("echo.dat")));
    // Needed before the next check: QString::contains answers true for an empty text, so an empty
    // reason would pass unnoticed.
    EXPECT_FALSE(Storage.LastSaveError().isEmpty());
    EXPECT_TRUE(Dialogs.Requests().front().Text.contains(Storage.LastSaveError()));
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(TEchoFrameFixture, LoadResults)
{
    EXPECT_EQ(Frame->LoadEchoDataFromFile(Path("a.dat"), false), -1003);
    EchoUiFillStorage(Storage, true);
    Frame->SetEchoInfoStorageHolder(&Storage);
    // Written by the storage directly, so the load tests do not depend on the frame's save path.
    ASSERT_GT(Storage.SaveToFile(Path("good.dat"), false, true), 0);
    Dialogs.ExpectOpenFile(QString());
    EXPECT_EQ(Frame->LoadEchoDataFromFile(QString(), true), -1);
    // A flipped byte in the middle of the file: checksum error.
    QFile good(Path("good.dat"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    QByteArray bytes = good.readAll();
    // Starts the search at the item data, so the byte changed below is a stored value and not part
    // of the text before it.
    const qsizetype at = bytes.indexOf("ItemsData");
    ASSERT_GT(at, 0);
    QByteArray bad = bytes;
    // One digit replaces another, so the file keeps its length and form and only the checksum
    // disagrees. That gives -2, while a file without the format, like the junk below, gives -3.
    const qsizetype digit = bad.indexOf('1', at);
    bad[digit] = '2';
    QFile badFile(Path("bad.dat"));
    ASSERT_TRUE(badFile.open(QIODevice::WriteOnly));
    badFile.write(bad);
    badFile.close();
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Error loading file :incorrect checksum!\r\nLoading failed!"));
    EXPECT_EQ(Frame->LoadEchoDataFromFile(Path("bad.dat"), true), -2);
    QFile junk(Path("junk.dat"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not an echo file");
    junk.close();
    EXPECT_EQ(Frame->LoadEchoDataFromFile(Path("junk.dat"), false), -3);
    // Spoils the first distance, which the test data set to 1.0, so the value 1.0 after loading
    // can only come from the file.
    Storage.EchoList()->GetItem(0)->SetDistValue(42);
    Dialogs.ExpectShowMessage(QStringLiteral("Load successful!"));
    EXPECT_EQ(Frame->LoadEchoDataFromFile(Path("good.dat"), true), 1);
    EXPECT_DOUBLE_EQ(Storage.EchoList()->GetItem(0)->DistValue(), 1.0);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

// Echo i has distance 1 + i and amplitude 10 + i, so row 0 shows 1.00 and 10.00 and row 2 shows
// 3.00 and 12.00. The numbers from 1001 on are column ids, not positions.
TEST_F(TEchoFrameFixture, RowsOfTheEchoList)
{
    EchoUiFillStorage(Storage, false);
    Frame->SetEchoInfoStorageHolder(&Storage);
    TEchoListListView *lv = Frame->EchoListLV();
    ASSERT_EQ(lv->ItemCount(), 3);
    EXPECT_EQ(lv->ItemText(0, 1001), QStringLiteral("01"));
    EXPECT_EQ(lv->ItemText(0, 1003), QStringLiteral("1.00"));
    EXPECT_EQ(lv->ItemText(0, 1004), QStringLiteral("m"));
    EXPECT_EQ(lv->ItemText(0, 1005), QStringLiteral("10.00"));
    // The second echo is the selected peak: its row carries state image 1, while a row without the
    // mark answers -1.
    EXPECT_EQ(lv->ItemStateImage(1), 1);
    EXPECT_EQ(lv->ItemStateImage(0), -1);
    lv->SetDifferentFormatSettings(true);
    lv->SetDecimalNumDistance(3);
    EXPECT_EQ(lv->ItemText(0, 1003), QStringLiteral("1.000"));
    // A distance that is not valid shows "-" unless its flag is on.
    Storage.EchoList()->GetItem(2)->SetDistValueValid(false);
    EXPECT_EQ(lv->ItemText(2, 1003), QStringLiteral("-"));
    EXPECT_EQ(lv->ItemText(2, 1005), QStringLiteral("12.00"));
    lv->ShowSettings()->SetShowNotValidValue(true);
    lv->ShowSettings()->SetShowNotValidDistanceValue(true);
    // The stored 3.0 was hidden, not lost, and comes back with the three decimals set above.
    EXPECT_EQ(lv->ItemText(2, 1003), QStringLiteral("3.000"));
    // Edit mode: add accepted, insert refused.
    lv->SetEditModeOn(true);
    // The new item arrives with the list's unit already filled in. The handler may change it, and
    // accept decides whether it stays: the count goes from 3 to 4 with 7 at index 3.
    lv->OnUserAddItem = [](TCustomEchoListListView *, TEchoListItem *item, bool &accept) {
        EXPECT_EQ(item->DistUnitStr(), QStringLiteral("m"));
        item->SetDistValue(7);
        accept = true;
    };
    lv->OnUserInsertItem = [](TCustomEchoListListView *, TEchoListItem *, bool &accept) { accept = false; };
    lv->StartAddNewItem();
    ASSERT_EQ(Storage.EchoList()->Count(), 4);
    EXPECT_DOUBLE_EQ(Storage.EchoList()->GetItem(3)->DistValue(), 7);
    // Makes row 0 current, so the insert has a place to go and the unchanged count is due to the
    // handler's refusal.
    lv->setCurrentIndex(lv->model()->index(0, 0));
    lv->StartInsertNewItem();
    EXPECT_EQ(Storage.EchoList()->Count(), 4);
}

} // namespace
