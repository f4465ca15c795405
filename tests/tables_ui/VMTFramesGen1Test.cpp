/*
 * Drives the VMT frames and their point editor as a user would and checks the table, the list's
 * texts, the button states and the events raised. A table is built with known points and bound to
 * a frame by plain pointer; the frame then follows the table's notifications, so tests change
 * either side and read the other. Modal dialogs need their answer prepared before the command that
 * opens them: the point editor through a callback for the next modal dialog, file and message
 * dialogs through a scripted service. The file tests share a fixture with a temporary folder,
 * device data, a three-point table and that service.
 */
#include "FileSizeLimit.h"
#include "ModalDialogHelper.h"
#include "MySpinEdit.h"
#include "ScriptedDialogService.h"
#include "TestUtil.h"
#include "VMTEditForm.h"
#include "VMTOnOffFrame.h"
#include "VMTPairCheck.h"
#include "VMTSaveAndLoaders.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// NaN compares false with every number, itself included, so a check that just looks for "not
// greater than the last value" would let it pass. The check cases below expect it to be refused.
constexpr float Gen1NaN = std::numeric_limits<float>::quiet_NaN();

// A table in metres (45) and litres (41) with valid points.
std::unique_ptr<TVMTHolder> Gen1Table(std::initializer_list<std::pair<float, float>> Points, int32_t MaxSize = -1)
{
    auto h = std::make_unique<TVMTHolder>();
    // The limit and the units are set before the points are added, and the default of -1 leaves
    // room for the tests that add more points later. The caller owns the table and must keep it
    // while a frame is to show it.
    h->SetTableMaxSize(MaxSize);
    h->SetInputAndOutputDimUnit(QStringLiteral("m"), 45, QStringLiteral("l"), 41);
    for (auto [in, out] : Points)
        h->AddNewItem(in, out, QString());
    return h;
}

QStringList Gen1Column(const TVMTList_Frame &Frame, int Column)
{
    // Reads the texts from the list widget and not from the table, so a missed refresh shows up.
    // Column 0 is the point's number, 1 the input, 2 its unit, 3 the output and 5 the status.
    QStringList out;
    for (int r = 0; r < Frame.VMT_TableListView()->topLevelItemCount(); ++r)
        out << Frame.VMT_TableListView()->topLevelItem(r)->text(Column);
    return out;
}

void Gen1Select(TVMTList_Frame &Frame, std::initializer_list<int> Rows)
{
    // The old selection is dropped first, so exactly the given rows end up selected. Rows count
    // from 0 here, unlike the point numbers that SelectVMTItem takes, which start at 1.
    Frame.VMT_TableListView()->clearSelection();
    for (int r : Rows)
        Frame.VMT_TableListView()->topLevelItem(r)->setSelected(true);
}

// Get, Send, Del All, Load, Save: enabled or not.
std::array<bool, 5> Gen1Buttons(const TVMTButtonPanel *P)
{
    return {P->VMT_LekerGomb()->isEnabled(), P->VMT_ElkuldGomb()->isEnabled(), P->VMT_DelAllGomb()->isEnabled(),
            P->VMT_BetoltGomb()->isEnabled(), P->VMT_MentesGomb()->isEnabled()};
}

// The editor that opens next: its number text, then the values typed and "Ok".
std::shared_ptr<bool> Gen1AnswerEditor(float In, float Out, QString *Name = nullptr, QDialog **Seen = nullptr)
{
    // Call this before the action that opens the editor, because that action does not return until
    // the dialog closes. The callback keeps copies of the pointers Name and Seen, so what they
    // point at must live until then. Tests check the returned flag to know that an editor really
    // came up.
    return testutil::DriveNextModal([=](QDialog *d) {
        auto *form = qobject_cast<TVMTEditForm *>(d);
        ASSERT_NE(form, nullptr);
        if (Name)
            *Name = form->ValuesPairName();
        if (Seen)
            *Seen = d;
        form->SourceEdit()->SetValue(In);
        form->OutputEdit()->SetValue(Out);
        form->OkButton()->click();
    });
}

} // namespace

// ---- the check before sending ---------------------------------------------------

TEST(VMTFramesGen1, CheckVMTTableCases)
{
    // Row is the number of the failing point, counted from 1, or -1 when no single point is to
    // blame, as with a good table or an empty one.
    struct Case
    {
        const char *Name;
        std::vector<std::pair<float, float>> Points;
        bool ZerosAllowed;
        bool Ok;
        int32_t Code, Row;
    };
    // Inputs 2, 1 fail at point 2, where the fall is seen. A lone point has no neighbour to be
    // compared with, so just its input counts: 3 passes, 0 and NaN do not. With zeros allowed,
    // outputs 0, 0, 5 pass, while 0, 0, 0, 5 are refused with point 4 reported, the first one
    // after the zeros.
    const Case cases[] = {
        {"rising", {{1, 5}, {2, 7}}, false, true, 0, -1},
        {"input falls", {{2, 7}, {1, 9}}, false, false, VMTCheck_InputNotRising, 2},
        {"single zero input", {{0, 5}}, false, false, VMTCheck_ZeroOnly, 1},
        {"single point", {{3, 5}}, false, true, 0, -1},
        {"single NaN input", {{Gen1NaN, 5}}, false, false, VMTCheck_ZeroOnly, 1},
        {"NaN output in a pair", {{1, 5}, {2, Gen1NaN}}, false, false, VMTCheck_OutputNotRising, 2},
        {"zero outputs allowed first", {{0, 0}, {1, 0}, {2, 5}}, true, true, 0, -1},
        // A NaN output fails at its row although zeros are allowed before it.
        {"zero then NaN output", {{0, 0}, {1, Gen1NaN}}, true, false, VMTCheck_OutputNotRising, 2},
        // The output falls from 2 to 0 at the third point: that pair fails.
        {"output falls to zero later", {{0, 1}, {1, 2}, {2, 0}, {3, 5}}, true, false, VMTCheck_OutputNotRising, 3},
        {"zero output later", {{0, 0}, {1, 0}, {2, 0}, {3, 5}}, true, false, VMTCheck_OutputNotRising, 4},
        {"empty", {}, false, false, VMTCheck_EmptyTable, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        auto table = std::make_unique<TVMTHolder>();
        for (auto [in, out] : c.Points)
            table->AddNewItem(in, out, QString());
        TVMTList_Frame frame;
        frame.SetLehetNullaKetOutElem(c.ZerosAllowed);
        frame.SetVMT_Holders(table.get());
        // Both start at a value that no case expects, so a check that leaves one of them unwritten
        // fails the comparison.
        int32_t code = 99, row = 99;
        EXPECT_EQ(frame.CheckVMTTable(code, row), c.Ok);
        EXPECT_EQ(code, c.Code);
        EXPECT_EQ(row, c.Row);
    }
    // A frame without a table gives the same answer as one with an empty table.
    TVMTList_Frame unbound;
    int32_t code = 0, row = 0;
    EXPECT_FALSE(unbound.CheckVMTTable(code, row));
    EXPECT_EQ(code, VMTCheck_EmptyTable);
}

// ---- list and commands ----------------------------------------------------------

TEST(VMTFramesGen1, ListFollowsEveryTableNotification)
{
    // Nothing here asks the frame to refresh: each change is made on the table alone and has to
    // reach the list through the table's own notifications.
    auto table = Gen1Table({{1, 10}, {2, 20}});
    TVMTList_Frame frame;
    frame.SetVMT_Holders(table.get());
    EXPECT_EQ(Gen1Column(frame, 0), QStringList({"01", "02"}));
    EXPECT_EQ(Gen1Column(frame, 1), QStringList({"1.000", "2.000"}));
    EXPECT_EQ(Gen1Column(frame, 2), QStringList({"m", "m"}));
    table->AddNewItem(3, 30, QString());
    table->InsertNewItem(0, 0.5f, 5, QString());
    EXPECT_EQ(Gen1Column(frame, 1), QStringList({"0.500", "1.000", "2.000", "3.000"}));
    // After the insert at the front, index 1 is the point 1/10. Its values go blank while its row
    // stays, and once the first row is deleted, the blank row is at the top.
    table->GetItem(1)->SetValueOkValid(false);
    EXPECT_EQ(Gen1Column(frame, 3), QStringList({"5.000", "", "20.000", "30.000"}));
    table->DelItem(0);
    EXPECT_EQ(Gen1Column(frame, 1), QStringList({"", "2.000", "3.000"}));
    EXPECT_EQ(frame.RowPoint(1), table->GetItem(1));
    table->DelAllItems();
    EXPECT_EQ(frame.VMT_TableListView()->topLevelItemCount(), 0);
    // The frame does not own the table. When the table is destroyed, the frame has to drop its
    // pointer and switch its commands off.
    table.reset();
    EXPECT_EQ(frame.VMT_Holders(), nullptr);
    EXPECT_FALSE(frame.GombokEnabled());
}

// Sending first tidies the table and then calls the owner, so the handler already sees the final
// points. Of three points the invalid first one goes, the other two become 01 and 02, and the
// status "Wrong" is gone.
TEST(VMTFramesGen1, SendDropsInvalidPointsRenumbersAndClearsStatuses)
{
    auto table = Gen1Table({{1, 10}, {2, 20}, {3, 30}});
    table->GetItem(0)->SetValueOkValid(false);
    table->GetItem(2)->SetStatus(QStringLiteral("Wrong"));
    TVMT_Frame frame;
    frame.SetVMT_Holders(table.get());
    QStringList seen;
    int changes = 0;
    frame.OnVMTItemChange = [&](QObject *) { ++changes; };
    // The list's texts are taken inside the handler, because the order matters here: looking after
    // VMTSend returns would not show whether the tidying came before the call.
    frame.OnVMTSendButton = [&](QObject *) {
        seen = Gen1Column(frame, 0) + Gen1Column(frame, 5);
        EXPECT_EQ(table->GetItem(1)->Status(), QString());
    };
    frame.VMTSend();
    EXPECT_EQ(table->GetTableSize(), 2);
    EXPECT_EQ(seen, QStringList({"01", "02", "", ""}));
    EXPECT_EQ(changes, 1);

    // With no valid point left, the tidying empties the table, and the owner is then not asked to
    // send at all.
    for (int32_t i = 0; i < table->GetTableSize(); ++i)
        table->GetItem(i)->SetValueOkValid(false);
    bool fired = false;
    frame.OnVMTSendButton = [&](QObject *) { fired = true; };
    frame.VMTSend();
    EXPECT_EQ(table->GetTableSize(), 0);
    EXPECT_FALSE(fired);
}

TEST(VMTFramesGen1, AddOnAFullTableWarns)
{
    // The table is created already full, with a limit of 2 and two points, so the add command must
    // end in the warning without opening the editor.
    auto table = Gen1Table({{1, 10}, {2, 20}}, 2);
    TVMTList_Frame frame;
    frame.SetVMT_Holders(table.get());
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("You can not add more items, reached the maximum number of items!"));
    frame.VMTAddItem();
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    EXPECT_EQ(table->GetTableSize(), 2);
    // The menu entries are brought up to date by this call, so the tests make it before they read
    // an entry's state.
    frame.UpdatePopupState();
    EXPECT_FALSE(frame.PopupAction("AddNewItem1")->isEnabled());
    EXPECT_FALSE(frame.PopupAction("InsertNewItem1")->isEnabled());
}

TEST(VMTFramesGen1, EditWritesTheValuesWithTheTablesUnitCodes)
{
    auto table = Gen1Table({{1, 10}, {2, 20}});
    // This point's input unit code differs from the table's 45. Accepting the editor has to write
    // the table's code back, together with the new values, and clear the old status.
    table->GetItem(1)->SetInputDimUnit(QStringLiteral("m"), 49);
    table->GetItem(1)->SetStatus(QStringLiteral("old"));
    TVMTList_Frame frame;
    frame.SetVMT_Holders(table.get());
    int changes = 0;
    frame.OnVMTItemChange = [&](QObject *) { ++changes; };
    Gen1Select(frame, {1});
    QString name;
    // The answer is prepared before the key press, since Return opens the modal editor and blocks
    // until it closes.
    auto ran = Gen1AnswerEditor(2.5f, 25, &name);
    QTest::keyClick(frame.VMT_TableListView(), Qt::Key_Return);
    ASSERT_TRUE(*ran);
    EXPECT_EQ(name, QStringLiteral("No. 02"));
    TVMTItem *p = table->GetItem(1);
    EXPECT_FLOAT_EQ(p->InputValue(), 2.5f);
    EXPECT_FLOAT_EQ(p->OutputValue(), 25.0f);
    EXPECT_EQ(p->InputDimCode(), 45);
    EXPECT_EQ(p->OutputDimCode(), 41);
    EXPECT_EQ(p->Status(), QString());
    EXPECT_TRUE(p->ValueOkValid());
    EXPECT_EQ(changes, 1);
}

TEST(VMTFramesGen1, InsertUsesTheSharedEditorAndRenumbersTheCaptions)
{
    auto table = Gen1Table({{1, 10}, {2, 20}, {3, 30}});
    // The odd number tells the possible sources of the caption apart: the editor says 04, the
    // count of three plus one, and not 08 after the highest number or 02 after the position. Once
    // inserted, the points are numbered 01 to 04 and the 7 is gone.
    table->GetItem(2)->SetNoIndex(7);
    TVMTList_Frame frame;
    frame.SetVMT_Holders(table.get());
    TVMTEditForm shared;
    SetSharedVMTEditForm(&shared);
    Gen1Select(frame, {1});
    QString name;
    QDialog *seen = nullptr;
    auto ran = Gen1AnswerEditor(1.5f, 15, &name, &seen);
    frame.VMTInsertItem();
    // The shared editor is a local object behind a global pointer, so the pointer is reset before
    // the first ASSERT, which could leave the function early and let later tests use a destroyed
    // form.
    SetSharedVMTEditForm(nullptr);
    ASSERT_TRUE(*ran);
    EXPECT_EQ(seen, &shared);
    EXPECT_EQ(name, QStringLiteral("No. 04"));
    EXPECT_FLOAT_EQ(table->GetItem(1)->InputValue(), 1.5f);
    EXPECT_EQ(Gen1Column(frame, 0), QStringList({"01", "02", "03", "04"}));
}

// Delete marks the selected points invalid and Ctrl+Delete removes them, and the change event
// comes once for each point: two for rows 0 and 2, two more for rows 1 and 3. The rows that remain
// are the two cleared before, hence the blank texts.
TEST(VMTFramesGen1, DeleteClearsAndCtrlDeleteDeletesTheSelectedPoints)
{
    auto table = Gen1Table({{1, 10}, {2, 20}, {3, 30}, {4, 40}});
    TVMTList_Frame frame;
    frame.SetVMT_Holders(table.get());
    int changes = 0;
    frame.OnVMTItemChange = [&](QObject *) { ++changes; };
    Gen1Select(frame, {0, 2});
    QTest::keyClick(frame.VMT_TableListView(), Qt::Key_Delete);
    EXPECT_EQ(table->GetTableSize(), 4);
    EXPECT_FALSE(table->GetItem(0)->ValueOkValid());
    EXPECT_FALSE(table->GetItem(2)->ValueOkValid());
    EXPECT_TRUE(table->GetItem(1)->ValueOkValid());
    EXPECT_EQ(changes, 2);
    Gen1Select(frame, {1, 3});
    QTest::keyClick(frame.VMT_TableListView(), Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(table->GetTableSize(), 2);
    EXPECT_EQ(Gen1Column(frame, 1), QStringList({"", ""}));
    EXPECT_EQ(changes, 4);
}

TEST(VMTFramesGen1, PopupStatesFollowRowsSelectionAndCommandsFlag)
{
    auto table = Gen1Table({{1, 10}, {2, 20}});
    TVMTList_Frame frame;
    auto enabled = [&](const char *Name) { return frame.PopupAction(Name)->isEnabled(); };
    // Without a table, the device and file commands and adding are off, whatever the flags say.
    frame.UpdatePopupState();
    for (const char *name : {"GetVMT1", "LoadVMT1", "SendVMT1", "SaveVMT1", "DelAllVMT1", "AddNewItem1"}) {
        EXPECT_FALSE(enabled(name)) << name;
    }

    frame.SetVMT_Holders(table.get());
    Gen1Select(frame, {0, 1});
    frame.UpdatePopupState();
    // Editing needs exactly one selected point, so it is off with two and comes on below with one.
    // Deleting all on the device also waits for its own switch, SetDelAllGombEnabled.
    EXPECT_FALSE(enabled("EditItem1"));
    for (const char *name : {"AddNewItem1", "InsertNewItem1", "DeleteContents1", "DeleteItems1", "SelectAll1",
                             "DeselectAll1", "SelectInvert1", "DeleteAllContents1", "DeleteEmptyItems1",
                             "Renumbering1", "GetVMT1", "SendVMT1", "LoadVMT1", "SaveVMT1"})
        EXPECT_TRUE(enabled(name)) << name;
    for (const char *name : {"MoveUp1", "MoveDown1", "SortAscending1", "DelAllVMT1"}) {
        EXPECT_FALSE(enabled(name)) << name;
    }
    Gen1Select(frame, {1});
    frame.SetDelAllGombEnabled(true);
    frame.UpdatePopupState();
    EXPECT_TRUE(enabled("EditItem1"));
    EXPECT_TRUE(enabled("DelAllVMT1"));

    // This flag governs the device and file commands alone; editing the points in the list stays
    // possible.
    frame.SetGombokEnabled(false);
    frame.UpdatePopupState();
    for (const char *name : {"GetVMT1", "LoadVMT1", "SendVMT1", "SaveVMT1", "DelAllVMT1"}) {
        EXPECT_FALSE(enabled(name)) << name;
    }
    EXPECT_TRUE(enabled("EditItem1"));

    frame.SetGombokEnabled(true);
    // An empty table switches off what needs points, such as editing, sending and saving. Adding,
    // inserting, getting, loading and deleting all on the device remain, since they make sense
    // without points.
    table->DelAllItems();
    frame.UpdatePopupState();
    for (const char *name : {"EditItem1", "DeleteContents1", "SelectAll1", "Renumbering1", "SendVMT1", "SaveVMT1"}) {
        EXPECT_FALSE(enabled(name)) << name;
    }
    for (const char *name : {"AddNewItem1", "InsertNewItem1", "GetVMT1", "LoadVMT1", "DelAllVMT1"}) {
        EXPECT_TRUE(enabled(name)) << name;
    }
}

TEST(VMTFramesGen1, GetInvalidatesThePointsAndDelAllAsksTheOwner)
{
    auto table = Gen1Table({{1, 10}, {2, 20}});
    TVMT_Frame frame;
    frame.SetVMT_Holders(table.get());
    int gets = 0;
    // The points are already invalid when the owner is called, so old values cannot pass for
    // freshly read ones. With nothing valid left, the Send button goes off as well.
    frame.OnVMTGetButton = [&](QObject *) {
        ++gets;
        EXPECT_EQ(table->GetValidItemNum(), 0);
    };
    frame.VMTGet();
    EXPECT_EQ(gets, 1);
    EXPECT_FALSE(frame.VMTJobb_Panel()->VMT_ElkuldGomb()->isEnabled());

    // A fresh table is needed, because the get above left the first one without valid points and a
    // refused deletion could not be seen there.
    auto other = Gen1Table({{1, 10}});
    frame.SetVMT_Holders(other.get());
    // The handler can forbid the deletion through its argument, and the point then stays valid.
    // With no handler set, the command goes ahead and invalidates the point.
    frame.OnVMTDelAllButton = [](QObject *, bool &DelEnabled) { DelEnabled = false; };
    frame.VMTDelAll();
    EXPECT_TRUE(other->GetItem(0)->ValueOkValid());
    frame.OnVMTDelAllButton = nullptr;
    frame.VMTDelAll();
    EXPECT_FALSE(other->GetItem(0)->ValueOkValid());
}

TEST(VMTFramesGen1, LeftPanelButtonsFollowTableRowsAndFlag)
{
    using B = std::array<bool, 5>;
    // Binding a table with a point turns on four buttons; Del All waits for its own switch. Taking
    // the table away turns the five off again, although that switch is still on.
    TVMT_Frame frame;
    EXPECT_EQ(frame.VMTJobb_Panel()->DeviceGroupBox()->title(), QStringLiteral("VMT"));
    EXPECT_EQ(Gen1Buttons(frame.VMTJobb_Panel()), (B{false, false, false, false, false}));
    auto table = Gen1Table({{1, 10}});
    frame.SetVMT_Holders(table.get());
    EXPECT_EQ(Gen1Buttons(frame.VMTJobb_Panel()), (B{true, true, false, true, true}));
    frame.SetDelAllGombEnabled(true);
    EXPECT_EQ(Gen1Buttons(frame.VMTJobb_Panel()), (B{true, true, true, true, true}));
    frame.SetVMT_Holders(nullptr);
    EXPECT_EQ(Gen1Buttons(frame.VMTJobb_Panel()), (B{false, false, false, false, false}));
}

// ---- files ------------------------------------------------------------------------

namespace {

// Everything one file test needs. Info and Table are declared before Frame, which holds plain
// pointers to both, so they outlive it. The temporary folder is removed with the object, so no
// test finds another's files.
struct Gen1Files
{
    QTemporaryDir Dir;
    TDeviceIdentData Info;
    std::unique_ptr<TVMTHolder> Table = Gen1Table({{1, 10}, {2, 20}, {3, 30}});
    TVMT_Frame Frame;
    TScriptedDialogService Dialogs;

    Gen1Files()
    {
        Info.SetFactoryNameAutoComplementByFactoryID(false);
        Info.SetDeviceTypeNameAutoComplementByDeviceTypeID(false);
        Info.SetFactoryID(151);
        Info.SetTypeID(12);
        Frame.SetVMT_DeviceInfo(&Info);
        Frame.SetVMT_Holders(Table.get());
    }
    QString Path(const char *Name) const { return Dir.filePath(QLatin1String(Name)); }
    // The dialog's answer is queued first, then the save runs. Filter 1 writes a .lin file and
    // filter 2 a .csv file, whatever extension Name has.
    void Save(const char *Name, int32_t Filter = 1)
    {
        Dialogs.ExpectSaveFile(Path(Name), Filter);
        Frame.VMTSaveToFile();
    }
};

} // namespace

TEST(VMTFramesGen1, SaveForcesTheFiltersExtensionAndCancelAtOverwriteAsksAgain)
{
    Gen1Files f;
    // The chosen filter wins over the typed extension: a.txt with filter 1 becomes a.lin, and
    // b.lin with filter 2 becomes b.csv.
    f.Save("a.txt", 1);
    EXPECT_TRUE(QFile::exists(f.Path("a.lin")));
    f.Save("b.lin", 2);
    EXPECT_TRUE(QFile::exists(f.Path("b.csv")));
    EXPECT_EQ(f.Dialogs.Requests().front().FileOptions.Title, QStringLiteral("Save VMT list to file..."));
    const QByteArray before = testutil::readFile(f.Path("a.lin"));
    f.Table->AddNewItem(4, 40, QString());
    // Cancel at the overwrite question leads back to the file dialog and does not end the save, so
    // a second file name is scripted. The table has a fourth point by now, so an overwritten a.lin
    // would differ from the bytes read before.
    f.Dialogs.ExpectSaveFile(f.Path("a.lin"), 1);
    f.Dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("The file already exists!\r\nOverwrite?"));
    f.Dialogs.ExpectSaveFile(f.Path("c.lin"), 1);
    f.Frame.VMTSaveToFile();
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
    EXPECT_EQ(testutil::readFile(f.Path("a.lin")), before);
    EXPECT_TRUE(QFile::exists(f.Path("c.lin")));
    EXPECT_EQ(f.Frame.VMTSaveLoaders()->SavingVMTHolder(), nullptr);
}

// A save that cannot write its file (a full disk here) says so with the system's reason,
// as the other table frames do; the file there stays as it was.
TEST(VMTFramesGen1, AFailedSaveSaysTheSystemsReasonAndKeepsTheOldFile)
{
    Gen1Files f;
    f.Save("a.lin");
    const QByteArray before = testutil::readFile(f.Path("a.lin"));
    // An empty file would make the comparison at the end meaningless, so the test stops here if
    // the first save wrote nothing.
    ASSERT_FALSE(before.isEmpty());
    f.Table->AddNewItem(4, 40, QString());
    f.Dialogs.ExpectSaveFile(f.Path("a.lin"), 1);
    f.Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("The file already exists!"));
    f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The file saving failed!\r\nFile too large"));
    {
        // The limit object lives just for this block, around the one save that has to fail; the
        // file is read back after it is gone.
        TFileSizeLimit limit(64);
        ASSERT_TRUE(limit.Ok());
        f.Frame.VMTSaveToFile();
    }
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
    EXPECT_EQ(testutil::readFile(f.Path("a.lin")), before);
    EXPECT_EQ(f.Frame.VMTSaveLoaders()->SavingVMTHolder(), nullptr);
}

TEST(VMTFramesGen1, LoadOfAnotherDeviceAnsweredNoGivesNoWarning)
{
    for (TModalResult answer : {mrYes, mrNo}) {
        SCOPED_TRACE(answer);
        Gen1Files f;
        f.Save("a.lin");
        // The table is emptied before the change handler is set, so the handler counts the load
        // alone, and three points afterwards can have come only from the file.
        f.Table->DelAllItems();
        int changes = 0;
        f.Frame.OnVMTItemChange = [&](QObject *) { ++changes; };
        // The file was saved for type 12, so loading it as type 13 raises the question. Yes loads
        // three points with one change event; No leaves the table empty, with no event and no
        // further message.
        f.Info.SetTypeID(13);
        f.Dialogs.ExpectOpenFile(f.Path("a.lin"));
        f.Dialogs.ExpectMessageDlg(answer, QStringLiteral("The device type does not match the current one!"));
        f.Frame.VMTLoadFromFile();
        EXPECT_EQ(f.Table->GetTableSize(), answer == mrYes ? 3 : 0);
        EXPECT_EQ(changes, answer == mrYes ? 1 : 0);
        EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
    }
}

TEST(VMTFramesGen1, DamagedFileShowsTheLoadWarningAndKeepsTheTable)
{
    Gen1Files f;
    // The text breaks off inside the header, with its elements still open. The load has to fail
    // before the table is touched, so the three points and their texts stay.
    ASSERT_TRUE(testutil::writeFile(f.Path("bad.lin"), QByteArray("<VMT_Settings_File><Header>")));
    f.Dialogs.ExpectOpenFile(f.Path("bad.lin"));
    f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The file failed to load!\r\nCheck the file!"));
    f.Frame.VMTLoadFromFile();
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
    EXPECT_EQ(f.Table->GetTableSize(), 3);
    EXPECT_EQ(Gen1Column(f.Frame, 1), QStringList({"1.000", "2.000", "3.000"}));
    EXPECT_EQ(f.Dialogs.Requests().front().FileOptions.Title, QStringLiteral("Load VMT list from file..."));
}

// A file whose header counts more points than it holds is refused with the reason and
// what the header says; a file of another device type refused for its damage asks nothing
// about that first; the table stays.
TEST(VMTFramesGen1, AFileCountingMorePointsThanItHoldsIsRefusedWithTheReasonBeforeAnyDeviceQuestion)
{
    Gen1Files f;
    f.Save("a.lin");
    QByteArray lin = testutil::readFile(f.Path("a.lin"));
    ASSERT_TRUE(lin.contains("<Record_Number>3</Record_Number>"));
    // The header now claims the largest signed 32-bit count, while one of the three items is cut
    // out below. The length removed runs from "<Item " up to and including its "/>", hence the +
    // 2.
    lin.replace("<Record_Number>3</Record_Number>", "<Record_Number>2147483647</Record_Number>");
    const qsizetype last = lin.lastIndexOf("<Item ");
    lin.remove(last, lin.indexOf("/>", last) + 2 - last);
    ASSERT_TRUE(testutil::writeFile(f.Path("a.lin"), lin));
    // The type would now raise the device question too, but no answer is scripted for it: the
    // damage has to be found and reported first.
    f.Info.SetTypeID(13);
    f.Dialogs.ExpectOpenFile(f.Path("a.lin"));
    f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The file failed to load!\r\nCheck the file!\r\nThe file holds "
                                                    "fewer values than its header says.\n"
                                                    "<Record_Number>2147483647</Record_Number>"));
    f.Frame.VMTLoadFromFile();
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
    EXPECT_EQ(f.Table->GetTableSize(), 3);
}

// A CSV whose points go back loads as the file has it, and the user is told at once which
// point a send would refuse.
TEST(VMTFramesGen1, ALoadedCsvWhosePointsGoBackSaysWhichPoint)
{
    Gen1Files f;
    f.Save("a.csv", 2);
    QList<QByteArray> lines = testutil::readFile(f.Path("a.csv")).split('\n');
    ASSERT_GE(lines.size(), 4);
    // One line stands before the points, so index 2 is point 2, whose input starts with the digit
    // 2. Swapping that digit for -5 gives inputs 1, -5, 3, and the fall from 1 to -5 is reported
    // at point 2.
    ASSERT_TRUE(lines[2].startsWith('2'));
    lines[2].replace(0, 1, "-5");
    ASSERT_TRUE(testutil::writeFile(f.Path("a.csv"), lines.join('\n')));
    f.Dialogs.ExpectOpenFile(f.Path("a.csv"));
    f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The input values do not rise strictly at point 2."));
    f.Frame.VMTLoadFromFile();
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
    EXPECT_EQ(Gen1Column(f.Frame, 1), QStringList({"1.000", "-5.000", "3.000"}));
}

// ---- linearisation on/off ---------------------------------------------------------

TEST(VMTFramesGen1, UserSwitchRaisesLinItemThenParameter47AndCodeWritesOnlyLinItem)
{
    // Both handlers write to one list, so the order of the events is checked as well. A key press
    // by the user gives the index event and then the parameter event with the new index as its
    // value; setting the index from code gives the index event alone.
    TVMTOnOffList_Frame frame;
    QStringList events;
    frame.OnChangeLinItemIndex = [&](QObject *, int32_t Index) { events << QStringLiteral("lin %1").arg(Index); };
    frame.OnChangeParamValue = [&](QObject *, uint8_t Param, uint16_t Digit, float Value) {
        events << QStringLiteral("param %1 %2 %3").arg(Param).arg(Digit).arg(Value);
    };
    QComboBox *combo = frame.LinearizalasEnabled_Combobox();
    ASSERT_EQ(combo->currentIndex(), 1);
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(events, QStringList({"lin 0", "param 47 1 0"}));
    events.clear();
    frame.SetLinearizalas_ItemIndex(1);
    EXPECT_EQ(events, QStringList({"lin 1"}));
    EXPECT_EQ(frame.Linearizalas_ItemIndex(), 1);
}

TEST(VMTFramesGen1, DisabledSettingsHideOrDisableTheList)
{
    // Settings says what switching the linearisation off does to the list: dset_Visible hides it
    // and dset_Enabled disables it, independently, so the list can be hidden yet enabled, or shown
    // yet disabled. Switching it back on undoes both.
    struct Case
    {
        TDisabledSetings Settings;
        bool Hidden, Enabled;
    };
    for (const Case &c : {Case{{dset_Visible, dset_Enabled}, true, false}, Case{{dset_Visible}, true, true},
                          Case{{dset_Enabled}, false, false}, Case{{}, false, true}}) {
        TVMTOnOffList_Frame frame;
        auto table = Gen1Table({{1, 10}});
        frame.SetVMT_Holders(table.get());
        frame.SetDisabledSetings(c.Settings);
        frame.SetLinearizalas_ItemIndex(0);
        // The frame itself is not shown, so isVisible would be false in every case; isHidden tells
        // whether the group box was hidden explicitly.
        EXPECT_EQ(frame.VMTList_GroupBox()->isHidden(), c.Hidden);
        EXPECT_EQ(frame.VMTEnabled(), c.Enabled);
        EXPECT_EQ(frame.VMT_TableListView()->isEnabled(), c.Enabled);
        frame.SetLinearizalas_ItemIndex(1);
        EXPECT_FALSE(frame.VMTList_GroupBox()->isHidden());
        EXPECT_TRUE(frame.VMTEnabled());
    }
}

TEST(VMTFramesGen1, RightPanelButtonsNeedTheLinearisationOn)
{
    using B = std::array<bool, 5>;
    TVMTOnOffWithRightPanel frame;
    auto table = Gen1Table({{1, 10}, {2, 20}});
    frame.SetVMT_Holders(table.get());
    frame.SetDelAllGombEnabled(true);
    EXPECT_EQ(Gen1Buttons(frame.VMTJobb_Panel()), (B{true, true, true, true, true}));
    // Switching the linearisation off takes the device commands with it, so all five buttons go
    // off. Turning the commands back on by hand brings back Get and Load, but Send, Del All and
    // Save stay off until the linearisation is on again.
    frame.SetLinearizalas_ItemIndex(0);
    EXPECT_EQ(Gen1Buttons(frame.VMTJobb_Panel()), (B{false, false, false, false, false}));
    frame.SetGombokEnabled(true); // the device commands on, the linearisation still off
    EXPECT_EQ(Gen1Buttons(frame.VMTJobb_Panel()), (B{true, false, false, true, false}));
    frame.SetLinearizalas_ItemIndex(1);
    EXPECT_EQ(Gen1Buttons(frame.VMTJobb_Panel()), (B{true, true, true, true, true}));
}

// ---- point editor -----------------------------------------------------------------

TEST(VMTFramesGen1, PointEditorKeysWalkToOkAndEscapeCancels)
{
    TVMTEditForm form;
    form.SetSourceName(QStringLiteral("Level"));
    EXPECT_EQ(form.SourceGroupBox()->title(), QStringLiteral("Level"));
    form.SetValuesPairName(QStringLiteral("No. 03"));
    EXPECT_EQ(form.ItemNameText()->text(), QStringLiteral("No. 03"));
    form.show();
    QApplication::setActiveWindow(&form);
    // Focus is given to widgets of the active window, so the focus checks below would mean nothing
    // before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_TRUE(form.SourceEdit()->hasFocus());
    // Return moves on from the source to the output and then to the Ok button. It must not accept
    // the form on the way, which is why the form has to be visible still; Escape then closes it as
    // rejected.
    QTest::keyClick(form.SourceEdit(), Qt::Key_Return);
    EXPECT_TRUE(form.OutputEdit()->hasFocus());
    QTest::keyClick(form.OutputEdit(), Qt::Key_Return);
    EXPECT_TRUE(form.OkButton()->hasFocus());
    EXPECT_TRUE(form.isVisible());
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST(VMTFramesGen1, SelectVMTItemSelectsOneShownRowAndVMTEnabledColoursTheList)
{
    auto table = Gen1Table({{1, 10}, {2, 20}, {3, 30}});
    TVMTList_Frame frame;
    frame.SetVMT_Holders(table.get());
    frame.SelectVMTItem(2); // hidden: ignored
    EXPECT_TRUE(frame.VMT_TableListView()->selectedItems().isEmpty());
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // Two rows are selected so that an ignored call can be told from one that clears the
    // selection. With three points, the numbers 0 and 4 lie just outside and change nothing, while
    // 2 replaces the selection with the second row.
    Gen1Select(frame, {0, 2});
    for (int32_t outside : {0, 4})
        frame.SelectVMTItem(outside);
    EXPECT_EQ(frame.VMT_TableListView()->selectedItems().size(), 2);
    frame.SelectVMTItem(2);
    ASSERT_EQ(frame.VMT_TableListView()->selectedItems().size(), 1);
    EXPECT_EQ(frame.VMT_TableListView()->currentItem(), frame.VMT_TableListView()->topLevelItem(1));

    // The colour is remembered before the list is disabled, so the test can ask for the very same
    // one afterwards without naming it. The frame's commands go off and on together with the list.
    const QColor enabled = frame.VMT_TableListView()->palette().color(QPalette::Base);
    frame.SetVMTEnabled(false);
    EXPECT_FALSE(frame.VMT_TableListView()->isEnabled());
    EXPECT_NE(frame.VMT_TableListView()->palette().color(QPalette::Base), enabled);
    EXPECT_FALSE(frame.GombokEnabled());
    frame.SetVMTEnabled(true);
    EXPECT_EQ(frame.VMT_TableListView()->palette().color(QPalette::Base), enabled);
    EXPECT_TRUE(frame.GombokEnabled());
}

TEST(VMTFramesGen1, DoubleClickEditsAndCancelChangesNothing)
{
    auto table = Gen1Table({{1, 10}, {2, 20}});
    TVMTList_Frame frame;
    frame.SetVMT_Holders(table.get());
    int changes = 0;
    frame.OnVMTItemChange = [&](QObject *) { ++changes; };
    Gen1Select(frame, {0});
    // A new value is typed before the dialog is rejected, so the test would notice an editor that
    // writes to the point at once. The input must still be 1, with no change event raised.
    auto ran = testutil::DriveNextModal([](QDialog *d) {
        static_cast<TVMTEditForm *>(d)->SourceEdit()->SetValue(9.0);
        d->reject();
    });
    QTreeWidget *list = frame.VMT_TableListView();
    // The signal is emitted directly, so the test does not depend on where the row is drawn or on
    // the frame being shown.
    emit list->itemDoubleClicked(list->topLevelItem(0), 0);
    ASSERT_TRUE(*ran);
    EXPECT_FLOAT_EQ(table->GetItem(0)->InputValue(), 1.0f);
    EXPECT_EQ(changes, 0);
}
