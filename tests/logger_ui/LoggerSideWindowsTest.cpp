/*
 * Checks four windows of the logger program by calling their methods and reading back what they
 * show or write. The viewer tests fill a holder with value sets, hand it to the frame and compare
 * the texts that its model returns. The log window tests add lines, save them as rich text and
 * compare the bytes, with file dialogs answered from a script. The progress and read-error forms
 * are driven by method calls, mouse clicks and key presses, and their labels, counters or results
 * are compared.
 */
#include "LogFormV2Forms.h"
#include "LogItemsViewerFrames.h"
#include "LoggerDataReadProgressForms.h"
#include "LogModel.h"
#include "RQJLogItems.h"
#include "RtfWriter.h"
#include "ScriptedDialogService.h"
#include "TestUtil.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// ------------------------------------------------------------------ viewer

struct TViewerFrame : ::testing::Test
{
    // Members are destroyed in reverse order, so the frame goes before the holder whose raw
    // pointer it was given.
    std::unique_ptr<TRQJLogItemsTableHolder> Holder{NewObject<TRQJLogItemsTableHolder>()};
    TLogItemsViewerFrame Frame;

    // The single page is created on the first call and reused afterwards. Each set is stamped one
    // second after the one before, since 1/86400 of a day is a second: the first gets 45000.5, the
    // second 45000.5 + 1/86400. aFill runs after the stamp, so it may replace the time, and the
    // item is then added with that value.
    TOneRQJLogTypeItem *AddSet(const std::function<void(TRQJLogValueSet &)> &aFill)
    {
        TOneRQJPageLogItems *table = Holder->GetLogItemsTable();
        if (table->Count() == 0)
            table->AddNewItem(1, 0xFF, 0, 45000.0);
        TRQJLogValueSet d;
        d.AktDateTime = 45000.5 + table->GetItem(0)->LogItems()->Count() / 86400.0;
        aFill(d);
        return table->AddNewLogItem(1, d, 0, d.AktDateTime);
    }
    // The column count is read at each call, so the list gets shorter once unit columns are gone
    // and the indexes of later values move.
    QStringList Row(int aRow) const
    {
        QStringList r;
        for (int c = 0; c < Frame.Model()->columnCount(); ++c)
            r << Frame.Model()->index(aRow, c).data().toString();
        return r;
    }
};

TEST_F(TViewerFrame, ValuesShowWithTwoDecimalsAndAMissingValueAsDashes)
{
    // Index 1 is left unfilled on purpose: it is the missing value that has to show as a dash
    // between two present ones.
    TOneRQJLogTypeItem *set = AddSet([](TRQJLogValueSet &d) {
        d.Values[0] = {1.23456, 45, QString(), true};
        d.Values[2] = {7, 45, QString(), true};
    });
    // The sets above carry no unit text, so the "m" expected in column 3 can only come from this
    // call.
    set->SetValueUnitStr(TRQJLogSource(0), QStringLiteral("m"));
    Frame.SetRQJLogItemsTableHolder(Holder.get());
    ASSERT_EQ(Frame.Model()->rowCount(), 1);
    // Value n stands in column 2 + 2n and its unit in the next one, so index 0 is at 2, index 1 at
    // 4 and index 2 at 6.
    const QStringList row = Row(0);
    EXPECT_EQ(row.at(0), QStringLiteral("01"));
    EXPECT_EQ(row.at(2), QStringLiteral("1.23"));
    EXPECT_EQ(row.at(3), QStringLiteral("m"));
    EXPECT_EQ(row.at(4), QStringLiteral("-")) << "SV missing";
    EXPECT_EQ(row.at(5), QStringLiteral("-")) << "and its unit cell";
    EXPECT_EQ(row.at(6), QStringLiteral("7.00"));
    EXPECT_EQ(Frame.Model()->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("SV"));
    EXPECT_EQ(row.last(), QStringLiteral("-")) << "no error bits";
}

TEST_F(TViewerFrame, UnitColumnsGoWhenSwitchedOffAndDoNotComeBack)
{
    AddSet([](TRQJLogValueSet &d) { d.Values[0] = {2, 45, QStringLiteral("m"), true}; });
    Frame.SetRQJLogItemsTableHolder(Holder.get());
    const int all = Frame.Model()->columnCount();
    Frame.SetShowUnitStrOn(false);
    // Seven unit columns disappear, so the values close up: column 3, which held the unit of the
    // first value, now holds the second value, and that one was never filled.
    EXPECT_EQ(Frame.Model()->columnCount(), all - 7);
    EXPECT_EQ(Row(0).at(3), QStringLiteral("-")) << "SV follows PV without its unit";
    Frame.SetShowUnitStrOn(true);
    EXPECT_EQ(Frame.Model()->columnCount(), all - 7);
}

TEST_F(TViewerFrame, ARawEightByteTotaliserShowsWithTheFourByteModeOff)
{
    // The set carries two different readings for the same totaliser, 123.456 and a 64-bit integer,
    // so the displayed text tells which one the model chose.
    AddSet([](TRQJLogValueSet &d) {
        d.Values[rqjsTOT1] = {123.456, 41, QStringLiteral("l"), true};
        d.TOTsValueIs64Bit = true;
        d.TOT1Value64Bit = 123456789012ull;
    });
    Frame.SetRQJLogItemsTableHolder(Holder.get());
    // Four value and unit pairs follow the two leading columns, which puts this totaliser in
    // column 10.
    const int tot1 = 2 + 4 * 2;
    EXPECT_EQ(Row(0).at(tot1), QStringLiteral("123.46"));
    // The expectation above holds without any call, so the four-byte display is the default and
    // has to be switched off to see the 64-bit number.
    Frame.SetTotForcedShow4ByteModeOn(false);
    EXPECT_EQ(Row(0).at(tot1), QStringLiteral("123456789012"));
}

TEST_F(TViewerFrame, AHundredThousandRowsAreBuiltOnlyAsShown)
{
    TOneRQJPageLogItems *table = Holder->GetLogItemsTable();
    table->AddNewItem(1, 0x01, 0, 45000.0);
    TRQJLogValueSet d;
    d.Values[0] = {1, 45, QStringLiteral("m"), true};
    TOneRQJLogTypeItems *items = table->GetItem(0)->LogItems();
    // The items go straight into the page's list, one second apart, so the stamps run over a
    // little more than one day.
    for (int i = 0; i < 100000; ++i) {
        d.AktDateTime = 45000.0 + i / 86400.0;
        items->AddNewItem(i + 1, d);
    }
    // The window size limits how many rows fit on the screen, and showing it and processing events
    // lets the view ask for them. Without that the build count could stay at zero.
    Frame.resize(800, 400);
    Frame.SetRQJLogItemsTableHolder(Holder.get());
    Frame.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(Frame.Model()->rowCount(), 100000);
    const int32_t built = Frame.Model()->RowBuildCount();
    EXPECT_GT(built, 0);
    // The limit is 10000 rows, far above what fits in a height of 400, so differences in font or
    // row height do not matter.
    EXPECT_LT(built, 100000 / 10) << "only the rows on screen";
}

// ------------------------------------------------------------------ log window

TEST(LogFormV2, ClassWordsAndFormats)
{
    TLogFormV2 log;
    struct TRow { QString Class; int32_t Type; int32_t Id; int32_t Format; };
    // The order of the rows matters: the SYS line with Id 5 takes over the STX format of the line
    // above it, while the next SYS line with Id -1 falls back to none. "Err" shows that the case
    // of the class word is ignored, and the last row that an explicit type wins over the class
    // name.
    const TRow rows[] = {
        {QStringLiteral("RQJ2xxx_FERR"), LogClass_AutoByClassName, -1, LogClass_FERR}, // FERR before ERR
        {QStringLiteral("RQJ2xxx_Err"), LogClass_AutoByClassName, -1, LogClass_ERR},
        {QStringLiteral("RQJ2xxx_STX"), LogClass_AutoByClassName, -1, LogClass_STX},
        {QStringLiteral("RQJ2xxx_SYS"), LogClass_AutoByClassName, 5, LogClass_STX}, // keeps the line before
        {QStringLiteral("RQJ2xxx_SYS"), LogClass_AutoByClassName, -1, LogClass_None},
        {QStringLiteral("RQJ2xxx_RETRY"), LogClass_AutoByClassName, -1, LogClass_Retry},
        {QStringLiteral("x"), LogClass_Warning, -1, LogClass_Warning},
    };
    for (const TRow &r : rows)
        log.AddLog(r.Class, QStringLiteral("msg"), r.Type, r.Id);
    // The log begins with a header line, so entry i of the table is found at line i + 1.
    ASSERT_EQ(log.LineCount(), int(std::size(rows)) + 1);
    EXPECT_EQ(log.LineText(0), QStringLiteral("System time\tClass\t\tMessage"));
    for (int i = 0; i < int(std::size(rows)); ++i)
        EXPECT_EQ(log.LineClass(i + 1), rows[i].Format) << rows[i].Class.toStdString();
    EXPECT_TRUE(log.LineText(1).endsWith(QStringLiteral("\tRQJ2xxx_FERR\t\tmsg")));
    EXPECT_EQ(TLogFormV2::LineBackground(LogClass_ERR), QColor(Qt::red));
    EXPECT_EQ(TLogFormV2::LineForeground(LogClass_ACK), QColor(0, 128, 0));
    EXPECT_TRUE(log.Action_SaveToFile()->isEnabled());
    log.ClearLog();
    EXPECT_FALSE(log.Action_SaveToFile()->isEnabled());
    EXPECT_FALSE(log.Action_AutoApendToFile()->isEnabled());
}

TEST(LogFormV2, SavesRichTextWithTheLineColours)
{
    QTemporaryDir dir;
    TLogFormV2 log;
    // Braces and the backslash are control characters in rich text, so the message has to be
    // escaped when it is written.
    log.AddLog(QStringLiteral("ERR"), QStringLiteral("broken {frame} \\ here"), LogClass_AutoByClassName, -1);
    log.AddLog(QStringLiteral("ACK"), QStringLiteral("fine"), LogClass_AutoByClassName, -1);
    const QString name = dir.filePath(QStringLiteral("log.rtf"));
    ASSERT_TRUE(log.SaveToFile(name, false));
    const QByteArray rtf = testutil::readFile(name);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("\\red255\\green0\\blue0;")) << "the error background";
    EXPECT_TRUE(rtf.contains("\\red0\\green128\\blue0;")) << "the acknowledge text colour";
    // In the file itself this reads \{frame\} followed by a doubled backslash, and the line ends
    // with a paragraph mark.
    EXPECT_TRUE(rtf.contains("broken \\{frame\\} \\\\ here\\par"));
    EXPECT_EQ(rtf.count("\\par\r\n"), 3) << "header and two lines";
    EXPECT_FALSE(log.SaveToFile(name, false)) << "no overwrite unless agreed";
    // A direct SaveToFile leaves the remembered path empty even though the first save succeeded;
    // in the dialog test below it is filled by SaveToFileAction.
    EXPECT_TRUE(log.LastSavedFileNamePath().isEmpty());
}

TEST(LogFormV2, TheSavedFileReadsBackWithUnrtf)
{
    QTemporaryDir dir;
    TLogFormV2 log;
    log.AddLog(QStringLiteral("ERR"), QStringLiteral("broken {frame} \\ here"), LogClass_AutoByClassName, -1);
    log.AddLog(QStringLiteral("ACK"), QStringLiteral("fine"), LogClass_AutoByClassName, -1);
    const QString name = dir.filePath(QStringLiteral("log.rtf"));
    ASSERT_TRUE(log.SaveToFile(name, false));
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    // The skip comes after the save has been asserted, so that part is checked even where the tool
    // is absent.
    if (unrtf.isEmpty())
        GTEST_SKIP() << "unrtf is not installed: the read-back part is left out";
    QProcess p;
    p.start(unrtf, {QStringLiteral("--text"), name});
    ASSERT_TRUE(p.waitForFinished(10000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("broken {frame} \\ here"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("fine")));
}

TEST(LogFormV2, TheOverwriteQuestionsCancelShowsTheDialogAgainAndTheAutomaticNameHasTheTime)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("log.rtf"));
    ASSERT_TRUE(testutil::writeFile(name, "old"));
    TLogFormV2 log;
    log.AddLog(QStringLiteral("SYS"), QStringLiteral("line"), LogClass_AutoByClassName, -1);
    TScriptedDialogService dialogs;
    // The answers are consumed in the order given. The name log.txt becomes log.rtf, which already
    // exists, hence the overwrite question; Cancel brings the file dialog back, and "other" is
    // then saved as other.rtf.
    dialogs.ExpectSaveFile(dir.filePath(QStringLiteral("log.txt")));
    dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("The file already exists!\r\nOverwrite?"));
    dialogs.ExpectSaveFile(dir.filePath(QStringLiteral("other")));
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Saving data to file has been completed successfully!"));
    int saved = 0;
    log.OnSaveFileSuccesfull = [&](QObject *) { ++saved; };
    log.SaveToFileAction();
    EXPECT_EQ(dialogs.PendingCount(), 0u);
    EXPECT_TRUE(dialogs.Unexpected().empty());
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(testutil::readFile(name), QByteArray("old"));
    EXPECT_EQ(log.LastSavedFileNamePath(), dir.filePath(QStringLiteral("other.rtf")));

    log.SetDefaultSavePath(dir.path() + QLatin1Char('/'));
    // The parts of the time are padded to two digits and the milliseconds do not appear, so
    // 7:08:09 gives 07_08_09.
    EXPECT_EQ(log.AutoFileName(EncodeDateTime(2026, 12, 13, 7, 8, 9, 0)),
              dir.path() + QStringLiteral("/Log_DataFile_2026_12_13_07_08_09.rtf"));
}

// ------------------------------------------------------------------ progress and error forms

TEST(LoggerProgressForm, BarTextTimesAndTheBackgroundButton)
{
    QWidget owner;
    TLoggerDataReadProgressForm form(&owner);
    form.SetProgressBarState(200, true);
    form.ShowProgress();
    // Position 50 of 200 gives 25.0%, and 3725 seconds are 3600 + 2 * 60 + 5, shown as 1:02:05.
    form.UpdateForm(QStringLiteral("reading"), 200, 50, 4, 3725);
    EXPECT_EQ(form.FolyamatProgressBar()->format(), QStringLiteral("25.0%"));
    EXPECT_EQ(form.ElapsedLabel()->text(), QStringLiteral("Elapsed time: 0:00:04"));
    EXPECT_EQ(form.RemainingLabel()->text(), QStringLiteral("Estimated Time Remaining: 1:02:05"));
    EXPECT_TRUE(form.SetToMinimizeBackgroundGomb()->isHidden()) << "4 s";
    // The shorter call leaves out the maximum, so the 200 set before stays. Five elapsed seconds
    // are the limit at which the background button appears, and a remaining time of 0 leaves the
    // label without a value.
    form.UpdateForm(QStringLiteral("reading"), 51, 5, 0);
    EXPECT_FALSE(form.SetToMinimizeBackgroundGomb()->isHidden()) << "5 s";
    EXPECT_EQ(form.RemainingLabel()->text(), QStringLiteral("Estimated Time Remaining:"));
    form.SetMinimizeGombEnabled(false);
    EXPECT_TRUE(form.SetToMinimizeBackgroundGomb()->isHidden());

    // The fixed text replaces just the next message: the first SetMessageStr uses it up and the
    // second one shows its own text.
    form.SetFixMessageOneCycle(QStringLiteral("fixed"));
    form.SetMessageStr(QStringLiteral("given"));
    EXPECT_EQ(form.MessageLabel()->text(), QStringLiteral("fixed"));
    form.SetMessageStr(QStringLiteral("given"));
    EXPECT_EQ(form.MessageLabel()->text(), QStringLiteral("given"));
    form.SetMessageTitle(QString());
    EXPECT_EQ(form.MessageTitleLabel()->text(), QStringLiteral("Device read / write in progress..."));
}

TEST(LoggerProgressForm, CancelAndEscAbortAndAltF4IsSwallowed)
{
    TLoggerDataReadProgressForm form;
    // Both the button and Esc raise the count, so Alt+F4 must leave it at 2 as well as keep the
    // window open.
    int aborts = 0;
    form.OnAbortDevice = [&](QObject *) { ++aborts; };
    form.ShowProgress();
    QTest::mouseClick(form.CancelGomb(), Qt::LeftButton);
    EXPECT_EQ(aborts, 1);
    EXPECT_EQ(form.MessageLabel()->text(), QStringLiteral("The aborting in progress"));
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(aborts, 2);
    QTest::keyClick(&form, Qt::Key_F4, Qt::AltModifier);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(aborts, 2);
}

TEST(LoggerReadErrorForm, ButtonsAndEscGiveTheirAnswers)
{
    struct TRow { std::function<void(TLoggerReadErrorQVForm &)> Act; int Answer; };
    const TRow rows[] = {
        {[](TLoggerReadErrorQVForm &f) { f.IgenUjraGomb()->click(); }, TLoggerReadErrorQVForm::raYes},
        {[](TLoggerReadErrorQVForm &f) { f.MegsemAbortGomb()->click(); }, TLoggerReadErrorQVForm::raCancel},
        {[](TLoggerReadErrorQVForm &f) { f.MindenkeppenFolytatGomb()->click(); }, TLoggerReadErrorQVForm::raYesToAll},
        {[](TLoggerReadErrorQVForm &f) { QTest::keyClick(&f, Qt::Key_Escape); }, TLoggerReadErrorQVForm::raCancel},
    };
    for (const TRow &row : rows) {
        TLoggerReadErrorQVForm form;
        form.SetMessageTitle(QStringLiteral("Error reading data"));
        // exec() blocks until the dialog ends, so the action is queued beforehand and runs inside
        // the dialog's own event loop. The captured references stay valid because exec() returns
        // before the loop pass ends.
        QTimer::singleShot(0, &form, [&] { row.Act(form); });
        EXPECT_EQ(form.exec(), row.Answer);
    }
}

} // namespace
