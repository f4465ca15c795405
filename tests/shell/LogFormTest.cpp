/*
 * Tests the log window, TLogForm, from the recording of a line to its display, copying, saving and
 * automatic appending to a file. Lines enter through Add_Log into a model that fills whether or
 * not the form is shown, and the checks read them back through the list views, the clipboard or
 * the written file. Dialogs are answered by a TScriptedDialogService whose expectations must be
 * queued before the click that raises them. The scrolling tests also depend on the real cursor
 * position, so they place the cursor themselves before adding lines.
 */
#include "LogForm.h"
#include "LogTableModel.h"

#include "ScriptedDialogService.h"
#include "TestUtil.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QHeaderView>
#include <QPalette>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The date is fixed because the list and the files show the time alone; At(12, 0, 1) appears as
// "12:00:01".
TDateTime At(uint16_t h, uint16_t n, uint16_t s)
{
    return EncodeDateTime(2024, 5, 17, h, n, s, 0);
}

std::unique_ptr<TLogForm> MakeForm(int32_t nodeId = 0)
{
    return std::make_unique<TLogForm>(nullptr, false, nodeId);
}

// Gives rows 0 to 2, one second apart. The second and third lines leave their class to be worked
// out from the class name, while the first states it outright.
void AddThree(TLogForm &form)
{
    form.Add_Log(QStringLiteral("SYS"), QStringLiteral("Port opened"), LogClass_None, At(12, 0, 1));
    form.Add_Log(QStringLiteral("STX"), QStringLiteral("OutFrame: 02 80 00 [00]"), LogClass_AutoByClassName, At(12, 0, 2));
    form.Add_Log(QStringLiteral("ACK"), QStringLiteral("InputFrame: 06 80"), LogClass_AutoByClassName, At(12, 0, 3));
}

} // namespace

TEST(LogForm, RecordsLinesWhileHidden)
{
    auto form = MakeForm();
    ASSERT_FALSE(form->isVisible());
    AddThree(*form);
    // The form was never shown, so the model and the view's row count must both follow Add_Log
    // without any painting or layout.
    EXPECT_EQ(form->LogModel()->Count(), 3);
    EXPECT_EQ(form->ListViewComLog->model()->rowCount(), 3);
    EXPECT_EQ(form->ListViewComLog->model()->index(1, 2).data().toString(), QStringLiteral("OutFrame: 02 80 00 [00]"));
}

TEST(LogForm, StartsWithCaptionSizeAndOnlyTheCommunicationList)
{
    // The node id decides the caption: -1 gives the bare title, while 3 is padded to two digits as
    // "Node [03]".
    auto system = MakeForm(-1);
    EXPECT_EQ(system->windowTitle(), QStringLiteral("Log Window"));
    EXPECT_TRUE(system->AddFormTitle().isEmpty());
    auto network = MakeForm(3);
    EXPECT_EQ(network->windowTitle(), QStringLiteral("Log Window - Node [03]"));
    EXPECT_EQ(network->LogFormID(), 3);
    EXPECT_EQ(network->size(), QSize(400, 140));

    // The form is not shown in this test, so isVisible would be false in any case; isVisibleTo
    // tells whether the tab bar would appear once the form does.
    EXPECT_FALSE(network->LogFormPageControl->tabBar()->isVisibleTo(network.get()));
    EXPECT_EQ(network->LogFormPageControl->currentWidget(), network->TabSheetComLog);
    QHeaderView *header = network->ListViewComLog->header();
    const QAbstractItemModel *m = network->ListViewComLog->model();
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Systime"));
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Class"));
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Message"));
    EXPECT_EQ(header->sectionSize(0), 90);
    EXPECT_EQ(header->sectionSize(1), 70);
    EXPECT_EQ(network->ListViewErrorLog->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Source"));
}

TEST(LogForm, ColoursRowsByClass)
{
    const QPalette palette = QGuiApplication::palette();
    // The plain and grey backgrounds are taken from the running palette, because their colours
    // depend on the platform's style; the signal colours are fixed RGB values.
    const QColor window = palette.color(QPalette::Base), face = palette.color(QPalette::Button);
    struct TCase
    {
        uint8_t Class;
        QColor Background;
        QColor Text;
    };
    // The bare numbers 9 and 200 check that a class value without colours of its own falls back to
    // black on the plain background, as LogClass_None does.
    const TCase cases[] = {
        {LogClass_None, window, Qt::black},          {LogClass_STX, window, QColor(0, 0, 255)},
        {LogClass_FERR, QColor(255, 0, 0), Qt::black}, {LogClass_ERR, QColor(255, 0, 0), Qt::black},
        {LogClass_ACK, window, QColor(0, 128, 0)},   {LogClass_Retry, face, QColor(0, 0, 255)},
        {LogClass_Failure, face, QColor(128, 0, 0)}, {LogClass_Warning, QColor(255, 255, 0), Qt::black},
        {9, window, Qt::black},                      {200, window, Qt::black},
    };
    auto form = MakeForm();
    // Lines are added in table order, so a row number in the list is also the index into cases.
    for (const TCase &c : cases)
        form->Add_Log(QStringLiteral("X"), QStringLiteral("m"), TLogClassType(c.Class));
    const QAbstractItemModel *m = form->ListViewComLog->model();
    for (int row = 0; row < int(std::size(cases)); ++row) {
        const QModelIndex index = m->index(row, 2);
        EXPECT_EQ(index.data(Qt::BackgroundRole).value<QBrush>().color(), cases[row].Background) << int(cases[row].Class);
        EXPECT_EQ(index.data(Qt::ForegroundRole).value<QBrush>().color(), cases[row].Text) << int(cases[row].Class);
        // The class must come back unchanged even where the colours fell back, so 200 is still 200
        // here.
        EXPECT_EQ(index.data(TLogTableModel::ClassTypeRole).toInt(), cases[row].Class);
    }
    EXPECT_EQ(m->index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
}

TEST(LogForm, CopiesSelectedLinesTopDown)
{
    auto form = MakeForm();
    AddThree(*form);
    QApplication::clipboard()->setText(QStringLiteral("untouched"));
    // Copying with an empty selection must leave the clipboard as it was and not replace it with
    // empty text.
    form->CopyClick();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("untouched")) << "nothing selected";

    QItemSelectionModel *sel = form->ListViewComLog->selectionModel();
    const QAbstractItemModel *m = form->ListViewComLog->model();
    // Row 2 is selected before row 0, yet the copy must follow list order: 12:00:01 comes first,
    // then 12:00:03, and the unselected row 1 is missing.
    sel->select(m->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->select(m->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    form->CopyClick();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("12:00:01\tSYS\tPort opened\r\n12:00:03\tACK\tInputFrame: 06 80\r\n"));

    // Select all, then Ctrl+C on the list.
    form->show();
    // The key clicks below go to the list as a user's would, so the window must be up and the list
    // focused first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->ListViewComLog->setFocus();
    QTest::keyClick(form->ListViewComLog, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(sel->selectedRows().size(), 3);
    QTest::keyClick(form->ListViewComLog, Qt::Key_C, Qt::ControlModifier);
    // Each copied line ends in a line break, the last one included, so three selected rows give
    // three breaks.
    EXPECT_EQ(QApplication::clipboard()->text().count(QStringLiteral("\r\n")), 3);
}

TEST(LogForm, PopupEntriesNeedLines)
{
    auto form = MakeForm();
    // The entries' states are brought up to date by this call, so it is repeated after the lines
    // are added. Clear stays enabled on an empty list, unlike the other three.
    form->UpdatePopupMenu();
    EXPECT_TRUE(form->ClearItem->isEnabled());
    EXPECT_FALSE(form->CopyItem->isEnabled());
    EXPECT_FALSE(form->SelectAllItem->isEnabled());
    EXPECT_FALSE(form->SaveToFileItem->isEnabled());
    AddThree(*form);
    form->UpdatePopupMenu();
    EXPECT_TRUE(form->CopyItem->isEnabled());
    EXPECT_TRUE(form->SelectAllItem->isEnabled());
    EXPECT_TRUE(form->SaveToFileItem->isEnabled());
    form->ClearClick();
    EXPECT_EQ(form->ListViewComLog->model()->rowCount(), 0);
}

TEST(LogForm, SaveToFileAsksBeforeOverwritingAndRemembersTheName)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("existing.txt"));
    ASSERT_TRUE(testutil::writeFile(existing, "keep me"));
    auto form = MakeForm();
    AddThree(*form);

    {
        TScriptedDialogService dialogs;
        dialogs.ExpectSaveFile(dir.filePath(QStringLiteral("existing.log"))); // becomes existing.txt
        // Answering No leads back to the file dialog and does not end the save, which is why a
        // second file request is scripted and then cancelled.
        dialogs.ExpectMessageDlg(mrNo, QStringLiteral("The file already exists!"));
        dialogs.ExpectSaveFile(QString()); // cancelled
        form->SaveToFileClick();
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
        EXPECT_EQ(testutil::readFile(existing), QByteArray("keep me"));
    }
    {
        TScriptedDialogService dialogs;
        // A name without an extension gets .txt as well, so this again reaches existing.txt and
        // raises the overwrite question.
        dialogs.ExpectSaveFile(dir.filePath(QStringLiteral("existing")));
        dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Overwrite?"));
        dialogs.ExpectShowMessage(QStringLiteral("Save successful."));
        form->SaveToFileClick();
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
        // The file starts with the column header, followed by the listed lines in the same
        // tab-separated form as a copy.
        EXPECT_TRUE(testutil::readFile(existing).startsWith("System Time\tClass\tMessage\r\n12:00:01\tSYS"));
        EXPECT_EQ(dialogs.Requests().front().FileOptions.DefaultExt, QStringLiteral("txt"));
        EXPECT_EQ(dialogs.Requests().front().FileOptions.Filter, QStringLiteral("Text file|*.txt"));
    }
    // A plain save also sets the name that automatic appending offers later; the cancelled attempt
    // before it plays no part.
    EXPECT_EQ(form->LogModel()->AutoAppendToFileFileNameWithPath(), existing);

    auto empty = MakeForm();
    TScriptedDialogService none;
    empty->SaveToFileClick(); // nothing to save: no dialog
    EXPECT_TRUE(none.Requests().empty());
}

TEST(LogForm, AutoAppendToANewFileThenOffThenContinued)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("append.txt"));
    auto form = MakeForm();
    // This line is listed before appending starts and must still reach the file, because a new
    // file first receives the header and what the list already holds.
    form->Add_Log(QStringLiteral("SYS"), QStringLiteral("one"), LogClass_None, At(1, 0, 0));
    {
        TScriptedDialogService dialogs;
        dialogs.ExpectSaveFile(file);
        form->AutoAppendToFileClick();
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    }
    EXPECT_TRUE(form->LogModel()->AutoAppendToFileModeOn());
    EXPECT_TRUE(form->AutoAppendToFileItem->isChecked());
    form->Add_Log(QStringLiteral("SYS"), QStringLiteral("two"), LogClass_None, At(1, 0, 1));

    form->AutoAppendToFileClick(); // off, no dialog
    EXPECT_FALSE(form->LogModel()->AutoAppendToFileModeOn());
    EXPECT_FALSE(form->AutoAppendToFileItem->isChecked());
    form->Add_Log(QStringLiteral("SYS"), QStringLiteral("not appended"), LogClass_None, At(1, 0, 2));
    {
        TScriptedDialogService dialogs;
        // With a file name remembered, switching on again asks about that file and raises no file
        // dialog; Yes continues it.
        dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Last used file is: ") + file);
        form->AutoAppendToFileClick();
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    }
    form->Add_Log(QStringLiteral("SYS"), QStringLiteral("three"), LogClass_None, At(1, 0, 3));
    // "one" and "two" come from the first period and "three" from the second. The line logged at
    // 01:00:02 is missing because continuing does not catch up on what was logged while appending
    // was off.
    EXPECT_EQ(testutil::readFile(file), QByteArray("System Time\tClass\tMessage\r\n"
                                                   "01:00:00\tSYS\tone\r\n"
                                                   "01:00:01\tSYS\ttwo\r\n"
                                                   "01:00:03\tSYS\tthree\r\n"));
}

TEST(LogForm, AutoAppendToAnExistingFileKeepsOrRecreatesIt)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("old.txt"));
    const QByteArray old = "System Time\tClass\tMessage\r\n00:00:01\tSYS\tearlier\r\n";
    // No keeps the old file and appends just what is logged from then on, so "listed" is left out.
    // Yes starts the file afresh with the header, the listed line and the new one.
    for (TModalResult answer : {mrNo, mrYes}) {
        // Rewritten in each pass, since the pass before has changed the file.
        ASSERT_TRUE(testutil::writeFile(file, old));
        auto form = MakeForm();
        form->Add_Log(QStringLiteral("SYS"), QStringLiteral("listed"), LogClass_None, At(2, 0, 0));
        TScriptedDialogService dialogs;
        dialogs.ExpectSaveFile(file);
        dialogs.ExpectMessageDlg(answer, QStringLiteral("Overwrite?"));
        form->AutoAppendToFileClick();
        ASSERT_TRUE(dialogs.AllAnsweredAsScripted());
        ASSERT_TRUE(form->LogModel()->AutoAppendToFileModeOn());
        form->Add_Log(QStringLiteral("SYS"), QStringLiteral("new"), LogClass_None, At(2, 0, 1));
        if (answer == mrNo)
            EXPECT_EQ(testutil::readFile(file), old + "02:00:01\tSYS\tnew\r\n");
        else
            EXPECT_EQ(testutil::readFile(file), QByteArray("System Time\tClass\tMessage\r\n"
                                                           "02:00:00\tSYS\tlisted\r\n"
                                                           "02:00:01\tSYS\tnew\r\n"));
    }
}

TEST(LogForm, AutoAppendRefusesAFileWithoutTheHeader)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(testutil::writeFile(file, "my own notes\r\n"));
    auto form = MakeForm();
    TScriptedDialogService dialogs;
    dialogs.ExpectSaveFile(file);
    // No asks to keep the file and append to it, but its first line is not the log header. The
    // form must then report failure, leave appending off, remember no name and not touch the
    // content.
    dialogs.ExpectMessageDlg(mrNo, QStringLiteral("Overwrite?"));
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Create or open the specified file failed!"));
    form->AutoAppendToFileClick();
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    EXPECT_FALSE(form->LogModel()->AutoAppendToFileModeOn());
    EXPECT_FALSE(form->AutoAppendToFileItem->isChecked());
    EXPECT_TRUE(form->LogModel()->AutoAppendToFileFileNameWithPath().isEmpty());
    EXPECT_EQ(testutil::readFile(file), QByteArray("my own notes\r\n"));
}

TEST(LogForm, NewLinesScrollUnlessTheMouseRestsOverTheList)
{
    auto form = MakeForm();
    form->resize(400, 200);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // A point 300 pixels beyond the window's lower right corner, so that the cursor is clearly off
    // the list.
    const QPoint away = form->frameGeometry().bottomRight() + QPoint(300, 300);
    QCursor::setPos(away);
    QScrollBar *bar = form->ListViewComLog->verticalScrollBar();
    for (int i = 0; i < 400; ++i)
        form->Add_Log(QStringLiteral("SYS"), QString::number(i), LogClass_None);
    // The range must exceed 3000 so that the positions 1000 and 2000 checked below are real steps
    // and not the end of the range.
    ASSERT_GT(bar->maximum(), 3000);
    EXPECT_EQ(bar->value(), bar->maximum());

    // With the cursor 20 pixels inside the list the view must hold still, so a reader at position
    // 0 stays there when a line arrives.
    QCursor::setPos(form->ListViewComLog->viewport()->mapToGlobal(QPoint(20, 20)));
    EXPECT_TRUE(form->DisabledScrollToEnd());
    bar->setValue(0);
    form->Add_Log(QStringLiteral("SYS"), QStringLiteral("quiet"), LogClass_None);
    EXPECT_EQ(bar->value(), 0);

    QCursor::setPos(away);
    EXPECT_FALSE(form->DisabledScrollToEnd());
    form->Add_Log(QStringLiteral("SYS"), QStringLiteral("a"), LogClass_None);
    // After the pause the view does not jump to the end but advances by 1000 for each added line:
    // from 0 to 1000, then 2000. The ten further lines bring it to the maximum, where it stops.
    EXPECT_EQ(bar->value(), 1000);
    form->Add_Log(QStringLiteral("SYS"), QStringLiteral("b"), LogClass_None);
    EXPECT_EQ(bar->value(), 2000);
    for (int i = 0; i < 10; ++i)
        form->Add_Log(QStringLiteral("SYS"), QStringLiteral("c"), LogClass_None);
    EXPECT_EQ(bar->value(), bar->maximum());
}

// The mouse went over the list and its leave never came (the window was hidden or
// docked meanwhile): the view still follows once the mouse is elsewhere.
TEST(LogForm, AnEnterWhoseLeaveWasLostDoesNotStopTheViewFollowing)
{
    auto form = MakeForm();
    form->resize(400, 200);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QCursor::setPos(form->frameGeometry().bottomRight() + QPoint(300, 300));
    // The event is sent by hand while the cursor is really elsewhere, and no leave follows. The
    // form must therefore go by where the cursor is and not by the last enter it saw.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(form->ListViewComLog, &enter);
    QScrollBar *bar = form->ListViewComLog->verticalScrollBar();
    for (int i = 0; i < 400; ++i)
        form->Add_Log(QStringLiteral("SYS"), QString::number(i), LogClass_None);
    ASSERT_GT(bar->maximum(), 3000);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST(LogForm, LinesAddedWhileHiddenAreInViewWhenShown)
{
    auto form = MakeForm();
    for (int i = 0; i < 300; ++i)
        form->Add_Log(QStringLiteral("SYS"), QString::number(i), LogClass_None);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QScrollBar *bar = form->ListViewComLog->verticalScrollBar();
    // Scrolling may settle only after the window has handled its events, hence the wait. Asking
    // for a maximum above 0 keeps an unfilled range, where 0 equals 0, from passing.
    EXPECT_TRUE(testutil::waitFor([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));
}

TEST(LogForm, ClosingHidesAndReportsTheCloseAction)
{
    auto form = MakeForm();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    int calls = 0;
    TCloseAction seen = caNone;
    // The handler receives the action by reference and copies it before changing anything, so seen
    // holds the form's own proposal, which must be caHide.
    form->SetOnLogFormClose([&](QObject *sender, TCloseAction &action) {
        ++calls;
        seen = action;
        EXPECT_EQ(sender, form.get());
    });
    EXPECT_TRUE(form->close());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, caHide);
    EXPECT_FALSE(form->isVisible());
    // Closing hides the form without destroying it, and it must go on recording afterwards.
    form->Add_Log(QStringLiteral("SYS"), QStringLiteral("after close"), LogClass_None);
    EXPECT_EQ(form->LogModel()->Count(), 1);
}

TEST(LogForm, ErrorViewShowsBothTabsWithAnEmptiedErrorList)
{
    auto form = MakeForm();
    // An error line goes into the error list even while that view is off; the count of 1 here
    // gives ShowErrorView something to empty.
    form->Add_Log(QStringLiteral("ERR"), QStringLiteral("before"), LogClass_AutoByClassName);
    ASSERT_EQ(form->ListViewErrorLog->model()->rowCount(), 1);
    form->ShowErrorView();
    EXPECT_TRUE(form->ErrorLogVisible());
    EXPECT_EQ(form->ListViewErrorLog->model()->rowCount(), 0);
    QTabWidget *tabs = form->LogFormPageControl;
    EXPECT_TRUE(tabs->tabBar()->isVisibleTo(form.get()));
    EXPECT_TRUE(tabs->isTabVisible(tabs->indexOf(form->TabSheetErrorLog)));
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(form->TabSheetDebug)));

    // Warnings are collected in the error list too, with the class name in the Source column and
    // the text in column 2.
    form->Add_Log(QStringLiteral("Warning"), QStringLiteral("w"), LogClass_AutoByClassName);
    const QAbstractItemModel *errors = form->ListViewErrorLog->model();
    ASSERT_EQ(errors->rowCount(), 1);
    EXPECT_EQ(errors->index(0, 1).data().toString(), QStringLiteral("Warning"));
    EXPECT_EQ(errors->index(0, 2).data().toString(), QStringLiteral("w"));

    // The error tab is made current first, so that hiding the view has to switch back to the
    // communication list.
    tabs->setCurrentWidget(form->TabSheetErrorLog);
    form->HideErrorView();
    EXPECT_FALSE(form->ErrorLogVisible());
    EXPECT_FALSE(tabs->tabBar()->isVisibleTo(form.get()));
    EXPECT_EQ(tabs->currentWidget(), form->TabSheetComLog);
    // The clear entry must work on the error list even after its tab has been hidden.
    form->ErrorLogClearItem->trigger();
    EXPECT_EQ(errors->rowCount(), 0);
}

TEST(LogForm, MessageColumnTakesTheRestOfTheWidth)
{
    auto form = MakeForm();
    // 300 characters are far wider than the window, so a column sized to its content would bring
    // up a horizontal scroll bar.
    form->Add_Log(QStringLiteral("STX"), QString(300, QLatin1Char('A')), LogClass_AutoByClassName);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QHeaderView *header = form->ListViewComLog->header();
    // Computed anew at each call because the viewport's width can change while the layout settles.
    // A viewport of 380 with columns of 90 and 70 would leave 220 for the message.
    const auto rest = [&] { return form->ListViewComLog->viewport()->width() - header->sectionSize(0) - header->sectionSize(1); };
    EXPECT_TRUE(testutil::waitFor([&] { return header->sectionSize(2) == rest(); }))
        << header->sectionSize(2) << " vs " << rest();
    EXPECT_EQ(form->ListViewComLog->horizontalScrollBar()->maximum(), 0);
}
