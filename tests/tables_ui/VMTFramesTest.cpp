/*
 * These tests drive the table frames, the pair editor and the on/off frame as real widgets and
 * check what reaches the table, the buttons and the files. A test builds a holder with rows,
 * attaches it to a frame by raw pointer, acts on the frame, then reads the holder's table back.
 * File and message boxes are answered from a script, so the answers must be queued, in the order
 * the boxes come, before the call that opens them. The file tests share one fixture, whose three
 * known pairs are what the expected texts, counts and line places are built on.
 */
#include "FileSizeLimit.h"
#include "ModalDialogHelper.h"
#include "MyPHCheckBox.h"
#include "MyBaseControlForDTM.h"
#include "MyDTMSubControls.h"
#include "MySpinEdit.h"
#include "ParameterSaveAndLoaders.h"
#include "ScriptedDialogService.h"
#include "TestUtil.h"
#include "VMTFramesTestUtil.h"
#include "VMTOnOffFramesV3.h"
#include "VMTPairCheck.h"
#include "VMTSaveAndLoaderVMTV3.h"
#include "VMTableListView.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace vmtframetest;

namespace {

// Rows are appended in list order, so the second pair is GetItem(1), and an empty list gives an
// enabled holder with no rows. The caller keeps ownership, since frames get only the raw pointer.
std::unique_ptr<TVMTableHolder_V3> FramesHolder(std::initializer_list<std::pair<double, double>> Pairs)
{
    std::unique_ptr<TVMTableHolder_V3> h(NewObject<TVMTableHolder_V3>());
    h->SetEnabled(true);
    for (auto [in, out] : Pairs)
        h->VMTable()->AddNewItem(in, out, QString());
    return h;
}

// Get, Send, Del All, Load, Save: enabled or not.
std::array<bool, 5> FramesButtons(const TVMTButtonPanel *P)
{
    return {P->VMT_LekerGomb()->isEnabled(), P->VMT_ElkuldGomb()->isEnabled(), P->VMT_DelAllGomb()->isEnabled(),
            P->VMT_BetoltGomb()->isEnabled(), P->VMT_MentesGomb()->isEnabled()};
}

// A frame with a known device (151, type 12) and a folder for its files.
struct FilesFixture
{
    QTemporaryDir Dir;
    // Info and Holder stand before Frame because members are destroyed in reverse order: the
    // frame, which is given pointers to both, goes first.
    TDeviceIdentData Info;
    // Other tests rely on exactly these pairs: the "3" in Record_Number, the CSV text "2.00;20.00"
    // and the row count of 3 after a load.
    std::unique_ptr<TVMTableHolder_V3> Holder = FramesHolder({{1, 10}, {2, 20}, {3, 30}});
    TVMT_FrameV3 Frame;
    TScriptedDialogService Dialogs;
    int Changes = 0;

    FilesFixture()
    {
        Info.SetFactoryNameAutoComplementByFactoryID(false);
        Info.SetDeviceTypeNameAutoComplementByDeviceTypeID(false);
        Info.SetFactoryID(151);
        Info.SetTypeID(12);
        Frame.SetVMT_DeviceInfo(&Info);
        Frame.SetVMT_Holders(Holder.get());
        // Set after the holder is attached, so nothing raised by attaching is counted. The lambda
        // keeps this fixture's address, so a fixture must not be copied or moved.
        Frame.OnVMTItemChange = [this](QObject *) { ++Changes; };
    }
    QString Path(const char *Name) const { return Dir.filePath(QLatin1String(Name)); }
    // Queues the answer of the save box, then saves. Filter 1 ends in a .lin file and 2 in a .csv.
    // Name must not exist yet in Dir, since the overwrite question is not scripted here.
    bool Save(const char *Name, int32_t Filter = 1)
    {
        Dialogs.ExpectSaveFile(Path(Name), Filter);
        return Frame.VMTSaveToFile(true);
    }
};

} // namespace

// ---- buttons --------------------------------------------------------------------

TEST(VMTFrames, ButtonStatesFollowHolderRowsListAndDelAllFlag)
{
    TVMT_FrameV3 frame;
    const TVMTButtonPanel *p = frame.VMTListJobbPanel();
    using B = std::array<bool, 5>;
    EXPECT_EQ(FramesButtons(p), (B{false, false, false, false, false}));
    EXPECT_FALSE(frame.VMTableListView()->isEnabled());
    auto empty = FramesHolder({});
    frame.SetVMT_Holders(empty.get());
    // Get and Load need only a holder, while Send and Save also need at least one row.
    EXPECT_EQ(FramesButtons(p), (B{true, false, false, true, false}));
    auto rows = FramesHolder({{1, 1}, {2, 2}});
    frame.SetVMT_Holders(rows.get());
    // Del All stays off although there are rows: it waits for its own flag, which is set next.
    EXPECT_EQ(FramesButtons(p), (B{true, true, false, true, true}));
    frame.SetDelAllGombEnabled(true);
    EXPECT_EQ(FramesButtons(p), (B{true, true, true, true, true}));
    frame.SetListEnabled(false);
    // A disabled list gives the same buttons as an empty table. Del All goes off too, though its
    // flag is still set.
    EXPECT_EQ(FramesButtons(p), (B{true, false, false, true, false}));
    frame.SetListEnabled(true);
    rows->VMTable()->DelAllItems(); // the table's change reaches the buttons
    // The Del All flag and the list are both on again here, so the disabled buttons can come only
    // from the table having become empty.
    EXPECT_EQ(FramesButtons(p), (B{true, false, false, true, false}));
    frame.SetVMT_Holders(nullptr);
    EXPECT_EQ(FramesButtons(p), (B{false, false, false, false, false}));
}

TEST(VMTFrames, SendDropsEmptyRowsAndRaisesOnlyWithRowsLeft)
{
    TVMT_FrameV3 frame;
    auto holder = FramesHolder({});
    // Add() makes rows without values. VMTSend removes such rows first and then looks at what is
    // left, so two of them end as a count of 0 and no event.
    holder->VMTable()->Add();
    holder->VMTable()->Add();
    frame.SetVMT_Holders(holder.get());
    int sends = 0;
    frame.OnVMTSendButton = [&](QObject *) { ++sends; };
    frame.VMTSend();
    EXPECT_EQ(sends, 0);
    EXPECT_EQ(holder->VMTable()->Count(), 0);
    // A row with values survives the send, but its status text is cleared, so an old result does
    // not stand beside a new send.
    holder->VMTable()->AddNewItem(1.0, 2.0, QStringLiteral("old status"));
    frame.VMTSend();
    EXPECT_EQ(sends, 1);
    EXPECT_EQ(holder->VMTable()->GetItem(0)->Status(), QString());
}

TEST(VMTFrames, DelAllKeepsRowsWhenTheOwnerRefuses)
{
    TVMT_FrameV3 frame;
    auto holder = FramesHolder({{1, 1}, {2, 2}});
    frame.SetVMT_Holders(holder.get());
    // The handler answers through the reference: go set to false stops the deletion before a row
    // is touched.
    frame.OnVMTDelAllButton = [](QObject *, bool &go) { go = false; };
    frame.VMTDelAll();
    EXPECT_EQ(holder->VMTable()->Count(), 2);
    // With no handler there is nobody to refuse, so the same call empties the table.
    frame.OnVMTDelAllButton = nullptr;
    frame.VMTDelAll();
    EXPECT_EQ(holder->VMTable()->Count(), 0);
}

TEST(VMTFrames, FrameLeavesTheTableWhenDestroyedOrTheHolderGoes)
{
    auto holder = FramesHolder({{1, 1}});
    // The count is taken before a frame exists and compared with itself later, so the test does
    // not depend on how many links a holder's table has of its own.
    const int32_t before = holder->VMTable()->LinkCount();
    {
        TVMT_FrameV3 frame;
        frame.SetVMT_Holders(holder.get());
        EXPECT_GT(holder->VMTable()->LinkCount(), before);
    }
    EXPECT_EQ(holder->VMTable()->LinkCount(), before);
    TVMT_FrameV3 frame;
    frame.SetVMT_Holders(holder.get());
    // Here the holder dies while the frame is still attached. The frame must drop its pointer and
    // refresh its buttons, and a later check must answer with VMTCheck_NoHolder instead of
    // reaching into the deleted table.
    holder.reset();
    EXPECT_EQ(frame.VMT_Holders(), nullptr);
    EXPECT_FALSE(frame.VMTListJobbPanel()->VMT_LekerGomb()->isEnabled());
    int32_t code = 0, row = 0;
    EXPECT_FALSE(frame.CheckVMTTable(code, row));
    EXPECT_EQ(code, VMTCheck_NoHolder);
}

// ---- files ----------------------------------------------------------------------

TEST(VMTFrames, SaveForcesTheExtensionOfTheChosenFilter)
{
    FilesFixture f;
    // An extension that does not fit the filter is replaced (a.txt becomes a.lin), and a missing
    // one is added (b becomes b.csv).
    EXPECT_TRUE(f.Save("a.txt", 1));
    EXPECT_TRUE(QFile::exists(f.Path("a.lin")));
    EXPECT_TRUE(f.Save("b", 2));
    EXPECT_TRUE(QFile::exists(f.Path("b.csv")));
    EXPECT_EQ(f.Dialogs.Requests().front().FileOptions.Title, QStringLiteral("Save VMT list to file..."));
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

TEST(VMTFrames, CancelAtOverwriteReopensAndCancellingWritesNothing)
{
    FilesFixture f;
    ASSERT_TRUE(f.Save("a.lin"));
    const QByteArray before = testutil::readFile(f.Path("a.lin"));
    // The fourth row makes the table differ from the file, so a write that should not happen would
    // change the bytes compared at the end.
    f.Holder->VMTable()->AddNewItem(4.0, 40.0, QString());
    // The script follows the loop of the save: a.lin is chosen, the overwrite question is
    // cancelled, the file box opens again, and the empty path cancels that one. Only then does the
    // save return false.
    f.Dialogs.ExpectSaveFile(f.Path("a.lin"), 1);
    f.Dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("The file already exists!"));
    f.Dialogs.ExpectSaveFile(QString());
    EXPECT_FALSE(f.Frame.VMTSaveToFile(true));
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
    EXPECT_EQ(testutil::readFile(f.Path("a.lin")), before);
}

// A save that cannot write its file (a full disk here) says why, as the system gives it,
// under the window's line; the file there stays as it was.
TEST(VMTFrames, AFailedSaveSaysTheSystemsReasonAndKeepsTheOldFile)
{
    FilesFixture f;
    ASSERT_TRUE(f.Save("a.lin"));
    const QByteArray before = testutil::readFile(f.Path("a.lin"));
    f.Holder->VMTable()->AddNewItem(4.0, 40.0, QString());
    f.Dialogs.ExpectSaveFile(f.Path("a.lin"), 1);
    // Yes to the overwrite lets the save go on to the writing, so the failure comes from there and
    // not from a refusal.
    f.Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("The file already exists!"));
    f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The file saving failed!\r\nFile too large"));
    {
        // The limit object lives only in this block, around the one save that has to fail. The
        // first save above needed to succeed, and the comparison below runs after the limit object
        // is gone.
        TFileSizeLimit limit(64);
        ASSERT_TRUE(limit.Ok());
        EXPECT_FALSE(f.Frame.VMTSaveToFile(true));
    }
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
    EXPECT_EQ(testutil::readFile(f.Path("a.lin")), before);
}

TEST(VMTFrames, GoodLoadReplacesTheRowsAndRaisesItemChange)
{
    FilesFixture f;
    ASSERT_TRUE(f.Save("a.lin"));
    // The table is emptied so that the three rows below can come only from the file, and Changes
    // is zeroed afterwards so that the emptying itself is not counted.
    f.Holder->VMTable()->DelAllItems();
    f.Changes = 0;
    f.Dialogs.ExpectOpenFile(f.Path("a.lin"));
    EXPECT_TRUE(f.Frame.VMTLoadFromFile(true));
    EXPECT_EQ(f.Holder->VMTable()->Count(), 3);
    // At least one, not exactly one: the number of events a load raises is left open.
    EXPECT_GE(f.Changes, 1);
    // The loader must not hold on to the holder once the load is over, as the holder may be
    // deleted before the frame.
    EXPECT_EQ(f.Frame.VMTSaveLoaders()->SavingVMTHolder(), nullptr);
}

TEST(VMTFrames, FileOfAnotherDeviceLoadsOnlyAfterYes)
{
    for (TModalResult answer : {mrYes, mrNo}) {
        SCOPED_TRACE(answer);
        FilesFixture f;
        ASSERT_TRUE(f.Save("a.lin"));
        f.Holder->VMTable()->DelAllItems();
        // The frame was given a pointer to Info, so changing the type after the save is enough:
        // the file says 12 and the current device says 13.
        f.Info.SetTypeID(13);
        f.Dialogs.ExpectOpenFile(f.Path("a.lin"));
        f.Dialogs.ExpectMessageDlg(answer, QStringLiteral("The device type does not match the current one!"));
        EXPECT_EQ(f.Frame.VMTLoadFromFile(true), answer == mrYes);
        EXPECT_EQ(f.Holder->VMTable()->Count(), answer == mrYes ? 3 : 0);
        EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted()); // No: no failure box
    }
}

TEST(VMTFrames, DamagedFileWarnsAndLeavesTheTable)
{
    FilesFixture f;
    // The XML ends with both elements still open, so it cannot be parsed to its end.
    ASSERT_TRUE(testutil::writeFile(f.Path("bad.lin"), QByteArray("<VMT_Settings_File><Header>")));
    f.Dialogs.ExpectOpenFile(f.Path("bad.lin"));
    f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The file failed to load!\r\nCheck the file!"));
    EXPECT_FALSE(f.Frame.VMTLoadFromFile(true));
    EXPECT_EQ(f.Holder->VMTable()->Count(), 3);
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
    // An empty path stands for a cancelled file box. The load returns false as it does for a bad
    // file, but without a message.
    f.Dialogs.ExpectOpenFile(QString());
    EXPECT_FALSE(f.Frame.VMTLoadFromFile(true)); // cancelled: no box
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

namespace {

// "<Record_Number>3</Record_Number>" of a saved file with another text; a null text
// removes the element.
QByteArray WithRecordNumber(QByteArray File, const char *Text)
{
    const QByteArray saved = "<Record_Number>3</Record_Number>";
    // If the saved form of the element ever changes, replace() would find nothing and hand back an
    // undamaged file. This check makes that show up as a failure here.
    EXPECT_TRUE(File.contains(saved));
    return File.replace(saved, Text ? "<Record_Number>" + QByteArray(Text) + "</Record_Number>" : QByteArray());
}

// A saved file without its last "Item", or without every one.
QByteArray WithoutItems(QByteArray File, bool All)
{
    // Cuts from the last "<Item " through its closing "/>", the 2 being the length of that mark.
    // With All the search runs again until it finds nothing. Otherwise -1 ends the loop after one
    // cut, so items 1 to 3 become 1 and 2.
    for (qsizetype at = File.lastIndexOf("<Item "); at >= 0; at = All ? File.lastIndexOf("<Item ") : -1)
        File.remove(at, File.indexOf("/>", at) + 2 - at);
    return File;
}

} // namespace

// A damaged table file is refused with its reason and, where one is known, the place in
// the file that refused it; the table stays as it was. The .lin files were written for
// another device type: a file refused for its damage asks nothing about that first.
TEST(VMTFrames, ADamagedFileIsRefusedWithItsReasonBeforeAnyDeviceQuestion)
{
    struct Case
    {
        const char *Name;
        const char *File;                     // "a.lin" or "a.csv", as the frame saved it
        std::function<QByteArray(QByteArray)> Damage;
        const char *Reason;
        const char *Place;                    // "": none shown
        int32_t MaxSize = -1;                 // the table's, at the load
    };
    const Case cases[] = {
        {"count larger than the points", "a.lin",
         [](QByteArray b) { return WithoutItems(WithRecordNumber(b, "2147483647"), false); },
         "The file holds fewer values than its header says.", "<Record_Number>2147483647</Record_Number>"},
        {"count smaller than the points", "a.lin", [](QByteArray b) { return WithRecordNumber(b, "1"); },
         "The file holds more values than its header says.", "<Record_Number>1</Record_Number>"},
        {"count negative", "a.lin", [](QByteArray b) { return WithRecordNumber(b, "-5"); },
         "The file's header does not give a valid number of values.", "<Record_Number>-5</Record_Number>"},
        {"count no number", "a.lin", [](QByteArray b) { return WithRecordNumber(b, "2,147,483,647"); },
         "The file's header does not give a valid number of values.",
         "<Record_Number>2,147,483,647</Record_Number>"},
        {"count beyond any table", "a.lin", [](QByteArray b) { return WithRecordNumber(b, "99999999999"); },
         "The file's header does not give a valid number of values.", "<Record_Number>99999999999</Record_Number>"},
        {"count missing", "a.lin", [](QByteArray b) { return WithRecordNumber(b, nullptr); },
         "The file's header does not give a valid number of values.", ""},
        {"count without points", "a.lin", [](QByteArray b) { return WithoutItems(b, true); },
         "The file holds no values.", ""},
        {"cut", "a.lin", [](QByteArray b) { return b.left(b.size() / 2); }, "The file's layout is damaged.", ""},
        {"unreadable value", "a.lin", [](QByteArray b) { return b.replace("OutputValue=\"20\"", "OutputValue=\"2x\""); },
         "A value in the file does not read.", "<Item ID=\"2\""},
        {"csv unreadable number", "a.csv", [](QByteArray b) { return b.replace("2.00;20.00", "2.00;2x"); },
         "A value in the file does not read.", "line 3: 2.00;2x"},
        {"csv more points than the table takes", "a.csv", [](QByteArray b) { return b + "4.00;40.00\r\n"; },
         "The table does not take every value of the file.", "line 5: 4.00;40.00", 3},
        {"a point of 1e300, the checksum deleted", "a.lin",
         [](QByteArray b) {
             // Removes the whole checksum element, 15 being the length of "</CRC_Checksum>". The
             // value 1e300 parses as a double, yet the load must refuse it, and must name item 2
             // as the reason rather than the absent checksum.
             const qsizetype at = b.indexOf("<CRC_Checksum>");
             b.remove(at, b.indexOf("</CRC_Checksum>") + 15 - at);
             return b.replace("OutputValue=\"20\"", "OutputValue=\"1e300\"");
         },
         "A value in the file does not read.", "<Item ID=\"2\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        FilesFixture f;
        const bool csv = QByteArray(c.File).endsWith(".csv");
        ASSERT_TRUE(f.Save(c.File, csv ? 2 : 1));
        ASSERT_TRUE(testutil::writeFile(f.Path(c.File), c.Damage(testutil::readFile(f.Path(c.File)))));
        // Set only after the save, so the limit bears on the load alone.
        f.Holder->VMTable()->SetTableMaxSize(c.MaxSize);
        // The file now also belongs to another device type. Only one message box is scripted, so a
        // device question coming before or beside the refusal would break the script.
        f.Info.SetTypeID(13);
        f.Changes = 0;
        f.Dialogs.ExpectOpenFile(f.Path(c.File));
        // The scripted text ends with the reason. The place that follows it in the box is checked
        // separately below.
        f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The file failed to load!\r\nCheck the file!\r\n")
                                             + QString::fromUtf8(c.Reason));
        EXPECT_FALSE(f.Frame.VMTLoadFromFile(true));
        EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
        ASSERT_FALSE(f.Dialogs.Requests().empty());
        // An empty Place is contained in any text, so for those cases this line demands nothing.
        EXPECT_TRUE(f.Dialogs.Requests().back().Text.contains(QString::fromUtf8(c.Place)))
            << f.Dialogs.Requests().back().Text.toStdString();
        ASSERT_EQ(f.Holder->VMTable()->Count(), 3);
        // With the count, this shows that the old rows are still there: a load that got partway
        // would have changed the rows or raised a change.
        EXPECT_EQ(f.Holder->VMTable()->GetItem(1)->InputValue(), 2.0);
        EXPECT_EQ(f.Changes, 0);
    }
}

// A table file the program wrote while the checksum was off carries none: the window asks
// before it takes it, says why when the user declines, and loads it when the user takes it.
TEST(VMTFrames, AFileWithoutAChecksumLoadsWhenTheUserTakesItAtTheQuestion)
{
    FilesFixture f;
    // The setting is off only for the save, which leaves an empty checksum element. It is on again
    // before the load, as that is when a file without a checksum raises the question.
    f.Frame.VMTSaveLoaders()->SaveAndLoadSettings()->SetCRCCheckSumOn(false);
    ASSERT_TRUE(f.Save("off.lin"));
    f.Frame.VMTSaveLoaders()->SaveAndLoadSettings()->SetCRCCheckSumOn(true);
    ASSERT_TRUE(testutil::readFile(f.Path("off.lin")).contains("<CRC_Checksum />"));
    // Makes the table differ from the file, where this value is 2.0: 2.5 afterwards means nothing
    // was loaded, 2.0 means the file was.
    f.Holder->VMTable()->GetItem(1)->SetInputValue(2.5);
    f.Changes = 0;

    f.Dialogs.ExpectOpenFile(f.Path("off.lin"));
    f.Dialogs.ExpectMessageDlg(mrNo, parfile::NoChecksumQuestionText());
    // Declining here is followed by a failure box with the reason, unlike a No to the device
    // question, which ends the load silently.
    f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The file failed to load!\r\nCheck the file!\r\n"
                                                    "The file carries no checksum.\n<CRC_Checksum>"));
    EXPECT_FALSE(f.Frame.VMTLoadFromFile(true));
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
    EXPECT_EQ(f.Holder->VMTable()->GetItem(1)->InputValue(), 2.5);
    EXPECT_EQ(f.Changes, 0);

    // The same file is asked about again: the earlier No is not remembered.
    f.Dialogs.ExpectOpenFile(f.Path("off.lin"));
    f.Dialogs.ExpectMessageDlg(mrYes, parfile::NoChecksumQuestionText());
    EXPECT_TRUE(f.Frame.VMTLoadFromFile(true));
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
    ASSERT_EQ(f.Holder->VMTable()->Count(), 3);
    EXPECT_EQ(f.Holder->VMTable()->GetItem(1)->InputValue(), 2.0);
}

// A CSV whose points go back (a spreadsheet's row out of order) loads as the file has it,
// and the user is told at once which point a send would refuse.
TEST(VMTFrames, ALoadedCsvWhosePointsGoBackSaysWhichPoint)
{
    FilesFixture f;
    ASSERT_TRUE(f.Save("a.csv", 2));
    QList<QByteArray> lines = testutil::readFile(f.Path("a.csv")).split('\n');
    ASSERT_GE(lines.size(), 4);
    ASSERT_TRUE(lines[2].startsWith('2'));
    lines[2].replace(0, 1, "-5");
    ASSERT_TRUE(testutil::writeFile(f.Path("a.csv"), lines.join('\n')));
    f.Dialogs.ExpectOpenFile(f.Path("a.csv"));
    // The inputs are now 1, -5, 3, and points are counted from 1, so point 2 is the first that is
    // not above the one before it. The message is only a notice: the load still succeeds and keeps
    // -5.
    f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The input values do not rise strictly at point 2."));
    EXPECT_TRUE(f.Frame.VMTLoadFromFile(true));
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
    ASSERT_EQ(f.Holder->VMTable()->Count(), 3);
    EXPECT_EQ(f.Holder->VMTable()->GetItem(1)->InputValue(), -5.0);

    // A text file's empty point (0, 0) is loaded as not valid; a send drops it, so it is
    // no fault to tell.
    ASSERT_TRUE(testutil::writeFile(f.Path("b.txt"), ";Verimo Linarisation table\r\n1 10 \r\n0 0 \r\n2 20 \r\n"));
    // No message box is scripted for this load. The inputs 1, 0, 2 would fall at point 2 if the
    // empty row counted, but without it 1 to 2 rises. The row itself stays in the table, hence
    // three rows.
    f.Dialogs.ExpectOpenFile(f.Path("b.txt"));
    EXPECT_TRUE(f.Frame.VMTLoadFromFile(true));
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
    EXPECT_EQ(f.Holder->VMTable()->Count(), 3);
}

// ---- pair editor ----------------------------------------------------------------

TEST(VMTFrames, PairEditorShowsTheModeAndSwitchesToTheDevicePair)
{
    auto holder = FramesHolder({});
    // The first two numbers are the device pair and the next two the user pair.
    TVMTableItem_V3 *row = holder->VMTable()->AddNewItemWithUserData(1.0, 2.0, 30.0, 40.0, QString());
    row->SetNoIndex(3);
    TV3VMTEditForm form;
    form.SetEditItem(row);
    EXPECT_EQ(form.ItemNameValueLabel()->text(), QStringLiteral("No. 03 [Device data]"));
    // isHidden() is used because the form is never shown in this test, and isVisible() would be
    // false for every child.
    EXPECT_TRUE(form.DevValueEditModeOnCheckBox()->isHidden());
    form.SetVMTDataMode(tvmtd_UserData);
    EXPECT_EQ(form.ItemNameValueLabel()->text(), QStringLiteral("No. 03 [User data]"));
    EXPECT_DOUBLE_EQ(form.SourceValueSpE()->Value(), 30.0);
    EXPECT_FALSE(form.DevValueEditModeOnCheckBox()->isHidden());
    // The box is offered only in user data mode. Ticking it turns the form to the device pair, so
    // the label and the shown value both change, from 30 to 1.
    form.DevValueEditModeOnCheckBox()->click();
    EXPECT_EQ(form.ItemNameValueLabel()->text(), QStringLiteral("No. 03 [Device data]"));
    EXPECT_DOUBLE_EQ(form.SourceValueSpE()->Value(), 1.0);
    form.SourceValueSpE()->SetValue(1.5);
    form.OutputValueSpE()->SetValue(2.5);
    row->SetStatus(QStringLiteral("old"));
    // Ok writes to the pair shown at that moment, here the device pair. The user pair stays at 30,
    // and since the values changed, the old status is cleared.
    form.OkGomb()->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(row->InputValue(), 1.5);
    EXPECT_DOUBLE_EQ(row->OutputValue(), 2.5);
    EXPECT_DOUBLE_EQ(row->UserInputValue(), 30.0);
    EXPECT_EQ(row->Status(), QString());
    EXPECT_EQ(row->ItemState(), BTItemS_ItemValueOk);
}

TEST(VMTFrames, PairEditorOkInUserDataModeWritesTheUserPair)
{
    auto holder = FramesHolder({});
    TVMTableItem_V3 *row = holder->VMTable()->AddNewItemWithUserData(1.0, 2.0, 30.0, 40.0, QString());
    TV3VMTEditForm form;
    form.SetEditItem(row);
    // The box is left unticked here, so Ok writes to the user pair and the device pair keeps 1 and
    // 2.
    form.SetVMTDataMode(tvmtd_UserData);
    form.SourceValueSpE()->SetValue(31.5);
    form.OutputValueSpE()->SetValue(41.25);
    form.OkGomb()->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(row->UserInputValue(), 31.5);
    EXPECT_DOUBLE_EQ(row->UserOutputValue(), 41.25);
    EXPECT_DOUBLE_EQ(row->InputValue(), 1.0);
    EXPECT_DOUBLE_EQ(row->OutputValue(), 2.0);
}

TEST(VMTFrames, PairEditorLeavesAnUneditedValueExactAndAnUneditedPairUnchanged)
{
    for (const TVMTDataMode mode : {tvmtd_DevData, tvmtd_UserData}) {
        SCOPED_TRACE(int(mode));
        auto holder = FramesHolder({});
        // Five decimals are more than the editor shows: 1.23456 appears with three. Writing the
        // shown number back would lose digits, so the checks below compare exactly, with
        // EXPECT_EQ.
        TVMTableItem_V3 *row = holder->VMTable()->AddNewItemWithUserData(1.23456, 2.34567, 3.45678, 4.56789, QString());
        row->SetStatus(QStringLiteral("kept"));
        // Gives the row a state that an edit would reset. If Ok without an edit wrote anything,
        // the state and the "kept" status would be lost.
        row->SetItemOkDownloaded();
        TV3VMTEditForm form;
        form.SetEditItem(row);
        form.SetVMTDataMode(mode);
        form.OkGomb()->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(row->ItemState(), BTItemS_ItemValueDownloadedOk);
        EXPECT_EQ(row->Status(), QStringLiteral("kept"));
        EXPECT_EQ(row->InputValue(), 1.23456);
        EXPECT_EQ(row->UserOutputValue(), 4.56789);

        // Only the output edited: the source keeps its digits beyond the three shown.
        TV3VMTEditForm second;
        second.SetEditItem(row);
        second.SetVMTDataMode(mode);
        second.OutputValueSpE()->SetValue(9.5);
        second.OkGomb()->click();
        const bool dev = mode == tvmtd_DevData;
        EXPECT_EQ(row->Value(dev ? vmtv_Input : vmtv_UserInput), dev ? 1.23456 : 3.45678);
        EXPECT_EQ(row->Value(dev ? vmtv_Output : vmtv_UserOutput), 9.5);
        // A real edit of one value is enough to take the row out of its downloaded state.
        EXPECT_EQ(row->ItemState(), BTItemS_ItemValueOk);
    }
}

TEST(VMTFrames, PairEditorKeysWalkToOkAndEscapeCancels)
{
    auto holder = FramesHolder({{1, 2}});
    TV3VMTEditForm form;
    form.SetEditItem(holder->VMTable()->GetItem(0));
    form.show();
    QApplication::setActiveWindow(&form);
    // Keyboard focus is given only in an active window, so the focus checks must wait for the
    // activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_TRUE(form.SourceValueSpE()->hasFocus());
    // Return moves from the source to the output and then to the Ok button. It does not accept the
    // form on the way, which is why the form must still be visible afterwards.
    QTest::keyClick(form.SourceValueSpE(), Qt::Key_Return);
    EXPECT_TRUE(form.OutputValueSpE()->hasFocus());
    QTest::keyClick(form.OutputValueSpE(), Qt::Key_Return);
    EXPECT_TRUE(form.OkGomb()->hasFocus());
    EXPECT_TRUE(form.isVisible());
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST(VMTFrames, ListEditOpensThePairEditorOnTheFramesPair)
{
    TVMT_FrameV3 frame;
    auto holder = FramesHolder({{1, 2}, {3, 4}});
    frame.SetVMT_Holders(holder.get());
    // Edit mode and a selected row are set up before StartEditItem, which then opens the editor on
    // the selected row, here the second one.
    frame.VMTableListView()->SetEditModeOn(true);
    frame.VMTableListView()->SetSelected(1);
    // This has to be set up before StartEditItem, because a modal dialog does not return until it
    // is closed. The flag checked afterwards shows that a dialog did open.
    auto ran = testutil::DriveNextModal([](QDialog *d) {
        auto *form = qobject_cast<TV3VMTEditForm *>(d);
        ASSERT_NE(form, nullptr);
        form->OutputValueSpE()->SetValue(5.0);
        form->OkGomb()->click();
    });
    frame.VMTableListView()->StartEditItem();
    EXPECT_TRUE(*ran);
    EXPECT_DOUBLE_EQ(holder->VMTable()->GetItem(1)->OutputValue(), 5.0);
}

// ---- on/off frame ---------------------------------------------------------------

TEST(VMTFrames, OnOffSwitchEnablesListAndPanelAndShowsTheWarningWhenAsked)
{
    for (bool msg : {true, false}) {
        SCOPED_TRACE(msg);
        TUserDataParams p;
        auto *mode = FrameParam<TIntegerParamItem>(*p.Params, 20, ptype_Integer, 110);
        mode->SetValue(0);
        auto holder = UserRowsHolder({{1, 10}});
        TVMT_OnOffWitRPanelListWTP_FrameV3 frame;
        frame.SetMsgLabelVisible(msg);
        // The check box finds its parameter by the number 110, the same as given to the integer
        // parameter above, so its settings are made before the parameter holder is attached.
        frame.VMTOnStateCheckBox()->CPHSettings()->SetParameterDigit(pdst_NotSegmented);
        frame.VMTOnStateCheckBox()->CPHSettings()->SetParameterNumberID(110);
        frame.SetVMT_Holders(holder.get());
        frame.SetParameterHolder(p.Params.get());
        // The parameter is 0, so the frame starts switched off: Send is disabled although the
        // holder has a row to send.
        EXPECT_FALSE(frame.ListEnabled());
        EXPECT_FALSE(frame.VMTCalcGomb()->isEnabled());
        EXPECT_FALSE(frame.VMTListJobbPanel()->VMT_ElkuldGomb()->isEnabled());
        frame.VMTOnStateCheckBox()->click();
        EXPECT_EQ(mode->Value(), 1);
        EXPECT_TRUE(frame.ListEnabled());
        EXPECT_TRUE(frame.VMTCalcGomb()->isEnabled());
        EXPECT_TRUE(frame.VMTListJobbPanel()->VMT_ElkuldGomb()->isEnabled());
        // The warning needs both the switch on and the label allowed. Switching off hides it again
        // in either case.
        EXPECT_EQ(!frame.Top0MsgGroupBox()->isHidden(), msg);
        frame.VMTOnStateCheckBox()->click();
        EXPECT_EQ(mode->Value(), 0);
        EXPECT_FALSE(frame.ListEnabled());
        EXPECT_TRUE(frame.Top0MsgGroupBox()->isHidden());
    }
}

// The total volume row lays its parts out from the left by itself; however narrow the
// frame is made, the layout keeps the row as wide as its unit reaches, whatever unit.
TEST(VMTFrames, TheTotalVolumeRowNeverCutsItsUnit)
{
    TVMTListWTPanel_FrameV3 frame;
    frame.resize(200, 300);
    frame.show();
    TMyPHSpinEditForDTM *row = frame.TotalTankVolumeSPE();
    for (const char *unit : {"m3", "ft3", "ImpGal", "Million litres per tank"}) {
        SCOPED_TRACE(unit);
        row->UnitLabel()->SetText(QString::fromLatin1(unit));
        // The new unit text takes effect through the layout, which works from the event loop, so
        // the condition is polled for up to 5000 ms instead of being read once. QRect::right() is
        // the last pixel inside, so the width must be greater than it, not equal.
        ASSERT_TRUE(testutil::waitFor([&] {
            return row->width() > row->UnitLabel()->geometry().right() &&
                   row->rect().contains(row->UnitLabel()->geometry());
        }, 5000)) << row->width() << " " << row->UnitLabel()->geometry().right();
        EXPECT_TRUE(row->rect().contains(row->ValueObject()->geometry()));
    }
}
