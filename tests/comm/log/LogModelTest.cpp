/*
 * Checks the communication log: a bounded list of classed and time-stamped lines, a second list
 * for errors and warnings, the hex dumps of sent and received frames, and the text files the log
 * writes. Lines enter through Add_Log, which settles the class, drops the oldest line when the
 * list is full, notifies the handlers and, in append mode, writes to the open file. For appending,
 * the tests set the file name, open the stream and only then switch the mode on. The dump
 * functions are static and need no log object.
 */
#include "LogModel.h"

#include "TestUtil.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The date is fixed because the log shows only the time of day.
TDateTime At(uint16_t h, uint16_t n, uint16_t s)
{
    return EncodeDateTime(2024, 5, 17, h, n, s, 0);
}

QString Tx(std::initializer_list<uint8_t> bytes)
{
    // The vector gives the dump a pointer and a length. For an empty list that pointer may be
    // null, so the dump has to go by the zero length.
    std::vector<uint8_t> b(bytes);
    QString text;
    TLogModel::TXDumpLog(b.data(), int32_t(b.size()), text);
    return text;
}

QString Rx(std::initializer_list<uint8_t> bytes)
{
    std::vector<uint8_t> b(bytes);
    QString text;
    TLogModel::RXDumpLog(b.data(), int32_t(b.size()), text);
    return text;
}

QString RxPlain(std::initializer_list<uint8_t> bytes)
{
    std::vector<uint8_t> b(bytes);
    QString text;
    TLogModel::RxDump_Log(b.data(), int32_t(b.size()), text);
    return text;
}

} // namespace

TEST(LogModel, KeepsAtMost1001LinesDroppingTheOldestAndSettingTheFullFlag)
{
    TLogModel log;
    for (int i = 0; i < 1001; ++i)
        log.Add_Log(QStringLiteral("SYS"), QString::number(i), LogClass_AutoByClassName);
    EXPECT_EQ(log.Count(), 1001);
    // Reaching 1001 lines is not yet full: the flag is set only once a line has been dropped.
    EXPECT_FALSE(log.LogIsFull());

    log.Add_Log(QStringLiteral("SYS"), QStringLiteral("1001"), LogClass_AutoByClassName);
    EXPECT_EQ(log.Count(), 1001);
    EXPECT_TRUE(log.LogIsFull());
    EXPECT_EQ(log.Line(0).Message, QStringLiteral("1"));
    EXPECT_EQ(log.Line(1000).Message, QStringLiteral("1001"));

    log.Clear_Log();
    EXPECT_EQ(log.Count(), 0);
    EXPECT_FALSE(log.LogIsFull());
}

TEST(LogModel, ReportsTheDroppedLineBeforeTheNewOne)
{
    TLogModel log;
    for (int i = 0; i < 1001; ++i)
        log.Add_Log(QStringLiteral("SYS"), QString(), LogClass_None);
    // Each entry records whether the call came before (true) or after (false) the change, the kind
    // of change and the first index. The handlers are set after the list has been filled, so only
    // the one overflowing line is recorded.
    std::vector<std::tuple<bool, TLogModel::TLogListChange, int32_t>> seen;
    log.SetOnListChanging([&](QObject *, TLogModel::TLogList, TLogModel::TLogListChange c, int32_t first, int32_t) {
        seen.emplace_back(true, c, first);
    });
    log.SetOnListChanged([&](QObject *, TLogModel::TLogList, TLogModel::TLogListChange c, int32_t first, int32_t) {
        seen.emplace_back(false, c, first);
    });
    log.Add_Log(QStringLiteral("SYS"), QString(), LogClass_None);
    using C = TLogModel::TLogListChange;
    // The removal is completed before the insertion is announced. With the oldest of 1001 lines
    // gone, 1000 remain, and the new line therefore goes to index 1000.
    const decltype(seen) expected{{true, C::Remove, 0}, {false, C::Remove, 0}, {true, C::Insert, 1000}, {false, C::Insert, 1000}};
    EXPECT_EQ(seen, expected);
}

TEST(LogModel, ResolvesTheClassFromTheWholeUpperCasedWord)
{
    // Case does not matter, but the whole word has to match: WARN is not taken as Warning, and the
    // trailing blank in "STX " is not trimmed. Words without a match get LogClass_None.
    const std::pair<const char *, TLogClassType> cases[] = {
        {"STX", LogClass_STX},     {"ferr", LogClass_FERR},      {"Err", LogClass_ERR},
        {"ACK", LogClass_ACK},     {"retry", LogClass_Retry},    {"Failure", LogClass_Failure},
        {"Warning", LogClass_Warning}, {"SYS", LogClass_None},   {"SUB_CMD", LogClass_None},
        {"WARN", LogClass_None},   {"STX ", LogClass_None},      {"", LogClass_None},
    };
    for (const auto &[word, expected] : cases) {
        TLogModel log;
        log.Add_Log(QString::fromLatin1(word), QStringLiteral("m"), LogClass_AutoByClassName);
        EXPECT_EQ(log.Line(0).ClassType, expected) << word;
        // The word itself is stored as it was passed in; upper-casing serves only the comparison.
        EXPECT_EQ(log.Line(0).ClassWord, QString::fromLatin1(word));
    }
}

TEST(LogModel, KeepsAnExplicitClassAndCopiesErrorClassesToTheErrorList)
{
    TLogModel log;
    log.Add_Log(QStringLiteral("Warning"), QStringLiteral("w"), LogClass_AutoByClassName);
    log.Add_Log(QStringLiteral("SYS"), QStringLiteral("s"), LogClass_AutoByClassName);
    // An explicit class wins over the word, in both directions: this SYS line goes to the error
    // list, while the FERR line passed as LogClass_ACK stays out of it.
    log.Add_Log(QStringLiteral("SYS"), QStringLiteral("explicit warning"), LogClass_Warning);
    log.Add_Log(QStringLiteral("FERR"), QStringLiteral("as ack"), LogClass_ACK);
    // A value outside the tested classes is stored unchanged and does not count as an error.
    log.Add_Log(QStringLiteral("X"), QStringLiteral("odd class"), TLogClassType(12));
    log.Add_Log(QStringLiteral("ERR"), QStringLiteral("e"), LogClass_AutoByClassName);

    ASSERT_EQ(log.Count(), 6);
    EXPECT_EQ(log.Line(0).ClassType, LogClass_Warning);
    EXPECT_EQ(log.Line(1).ClassType, LogClass_None);
    EXPECT_EQ(log.Line(2).ClassType, LogClass_Warning);
    EXPECT_EQ(log.Line(3).ClassType, LogClass_ACK);
    EXPECT_EQ(log.Line(4).ClassType, 12);

    ASSERT_EQ(log.ErrorCount(), 3);
    EXPECT_EQ(log.ErrorLine(0).Message, QStringLiteral("w"));
    EXPECT_EQ(log.ErrorLine(1).Message, QStringLiteral("explicit warning"));
    EXPECT_EQ(log.ErrorLine(2).ClassWord, QStringLiteral("ERR"));

    log.Clear_Log();
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST(LogModel, ErrorListIsBoundedLikeTheCommunicationList)
{
    TLogModel log;
    for (int i = 0; i < 1100; ++i)
        log.Add_Log(QStringLiteral("ERR"), QString::number(i), LogClass_AutoByClassName);
    EXPECT_EQ(log.ErrorCount(), 1001);
    // Of the 1100 lines numbered from 0, the oldest 99 are dropped (1100 - 1001), so number 99
    // comes first.
    EXPECT_EQ(log.ErrorLine(0).Message, QStringLiteral("99"));
}

TEST(LogModel, StampsLinesAsTwoDigitHoursMinutesSeconds)
{
    TLogModel log;
    log.Add_Log(QStringLiteral("SYS"), QString(), LogClass_None, At(7, 5, 9));
    log.Add_Log(QStringLiteral("SYS"), QString(), LogClass_None, At(23, 59, 59));
    log.Add_Log(QStringLiteral("SYS"), QString(), LogClass_None, At(0, 0, 0));
    log.Add_Log(QStringLiteral("SYS"), QString(), LogClass_None);
    // NaN is no usable time, yet the line must still get a well-formed clock text. For this line
    // and the one without a time only the pattern can be checked, not the value.
    log.Add_Log(QStringLiteral("SYS"), QString(), LogClass_None, std::nan(""));
    EXPECT_EQ(log.Line(0).TimeText, QStringLiteral("07:05:09"));
    EXPECT_EQ(log.Line(1).TimeText, QStringLiteral("23:59:59"));
    EXPECT_EQ(log.Line(2).TimeText, QStringLiteral("00:00:00"));
    const QRegularExpression clock(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
    EXPECT_TRUE(clock.match(log.Line(3).TimeText).hasMatch()) << log.Line(3).TimeText.toStdString();
    EXPECT_TRUE(clock.match(log.Line(4).TimeText).hasMatch()) << log.Line(4).TimeText.toStdString();
}

TEST(LogModel, TxDumpEnclosesTheLastByte)
{
    EXPECT_EQ(Tx({0x02, 0x80, 0x00, 0x00}), QStringLiteral("OutFrame: 02 80 00 [00]"));
    EXPECT_EQ(Tx({0xab, 0x0c}), QStringLiteral("OutFrame: AB [0C]"));
    EXPECT_EQ(Tx({0x7f}), QStringLiteral("OutFrame: [7F]"));
    // With no last byte there are no brackets, but the prefix keeps its trailing blank.
    EXPECT_EQ(Tx({}), QStringLiteral("OutFrame: "));
    EXPECT_EQ(TLogModel::TXDumpLog(QByteArray::fromHex("0280")), QStringLiteral("OutFrame: 02 [80]"));
    QString plain;
    const uint8_t bytes[] = {0x02, 0xfe, 0x10};
    TLogModel::Dump_Log(bytes, 3, plain);
    EXPECT_EQ(plain, QStringLiteral("02 FE [10]"));
}

// The count sits seven bytes after the delimiter. In the first frame the delimiter is at index 2
// and the count 02 at index 9, so the last data byte is at 11 and the check byte at 12. A third
// preamble byte moves the delimiter to 3 and the count to 10.
TEST(LogModel, RxDumpMarksCountLastDataByteAndCheckByteOfALongReply)
{
    // FF FF, delimiter 86, five address bytes, command 0C, count 02, two data bytes, check byte.
    EXPECT_EQ(Rx({0xFF, 0xFF, 0x86, 0xA6, 0x4E, 0x00, 0x00, 0x01, 0x0C, 0x02, 0x11, 0x22, 0x5B}),
              QStringLiteral("InputFrame: FF FF 86 A6 4E 00 00 01 0C >02< 11 >>22<< [5B]"));
    // Three preamble bytes: the delimiter is still the first non-FF after two FF.
    EXPECT_EQ(Rx({0xFF, 0xFF, 0xFF, 0x86, 0xA6, 0x4E, 0x00, 0x00, 0x01, 0x0C, 0x01, 0x33, 0x44}),
              QStringLiteral("InputFrame: FF FF FF 86 A6 4E 00 00 01 0C >01< >>33<< [44]"));
}

// With the one-byte address of a short frame the count sits three bytes after the delimiter, at
// index 5 here. In the second frame it is 0, so there is no last data byte to mark and the check
// byte follows directly.
TEST(LogModel, RxDumpOfAShortFrameMarksItsOwnByteCount)
{
    // FF FF, delimiter 06, address 80, command 00, count 02, two data bytes, check byte.
    EXPECT_EQ(Rx({0xFF, 0xFF, 0x06, 0x80, 0x00, 0x02, 0x00, 0x00, 0x84}),
              QStringLiteral("InputFrame: FF FF 06 80 00 >02< 00 >>00<< [84]"));
    // A short request (delimiter 02) alike.
    EXPECT_EQ(Rx({0xFF, 0xFF, 0x02, 0x80, 0x00, 0x00, 0x82}), QStringLiteral("InputFrame: FF FF 02 80 00 >00< [82]"));
}

// Each mark needs its position to exist. In the third case the count 09 at index 9 puts the last
// data byte at 18 and the check byte at 19, but only 11 bytes arrived, so the count alone is
// marked.
TEST(LogModel, RxDumpWithoutPreambleOrBeyondTheGivenBytesHasNoStrayMarkings)
{
    // No two leading FF: no markings.
    EXPECT_EQ(Rx({0xFF, 0x86, 0xA6, 0x4E, 0x00, 0x00, 0x01, 0x0C, 0x02, 0x11, 0x22, 0x5B}),
              QStringLiteral("InputFrame: FF 86 A6 4E 00 00 01 0C 02 11 22 5B"));
    // The count position lies beyond the bytes: none.
    EXPECT_EQ(Rx({0xFF, 0xFF, 0x86, 0xA6, 0x4E}), QStringLiteral("InputFrame: FF FF 86 A6 4E"));
    // The count promises more bytes than arrived: only what exists is marked.
    EXPECT_EQ(Rx({0xFF, 0xFF, 0x86, 0xA6, 0x4E, 0x00, 0x00, 0x01, 0x0C, 0x09, 0x11}),
              QStringLiteral("InputFrame: FF FF 86 A6 4E 00 00 01 0C >09< 11"));
    EXPECT_EQ(Rx({}), QStringLiteral("InputFrame: "));
    // After the preamble there is no delimiter to find, so the search has to stop at the end of
    // the bytes.
    EXPECT_EQ(Rx({0xFF, 0xFF}), QStringLiteral("InputFrame: FF FF"));
}

TEST(LogModel, PlainRxDumpBracketsTheFirstTwoAndTheLastByte)
{
    EXPECT_EQ(RxPlain({0x02, 0x80, 0x00, 0x00}), QStringLiteral("[02 80] 00 [00]"));
    // A single byte is both first and last, and it must appear once, in one pair of brackets.
    EXPECT_EQ(RxPlain({0x02}), QStringLiteral("[02]"));
    EXPECT_EQ(RxPlain({}), QString());
}

TEST(LogModel, SavesHeaderAndTabSeparatedLinesWithCrLf)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("log.txt"));
    TLogModel log;
    // An empty log is refused before the file is touched, so no file with a bare header is left
    // behind.
    EXPECT_FALSE(log.SaveComLogToFile(file)) << "nothing to save";
    EXPECT_FALSE(QFile::exists(file));

    log.Add_Log(QStringLiteral("SYS"), QStringLiteral("Port opened"), LogClass_None, At(10, 0, 1));
    log.Add_Log(QStringLiteral("STX"), QStringLiteral("OutFrame: 02 80 00 [00]"), LogClass_AutoByClassName, At(10, 0, 2));
    ASSERT_TRUE(log.SaveComLogToFile(file));
    EXPECT_EQ(testutil::readFile(file), QByteArray("System Time\tClass\tMessage\r\n"
                                                   "10:00:01\tSYS\tPort opened\r\n"
                                                   "10:00:02\tSTX\tOutFrame: 02 80 00 [00]\r\n"));

    // The log still holds two lines, so this failure comes from the missing folder, which is not
    // created.
    EXPECT_FALSE(log.SaveComLogToFile(dir.filePath(QStringLiteral("missing/sub/log.txt"))));
}

TEST(LogModel, AppendModeCreatesNewFileWithHeaderAndListThenAppendsEachLine)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("append.txt"));
    TLogModel log;
    // This line is added before the stream is opened. It reaches the file because opening a new
    // file writes the header and the whole list.
    log.Add_Log(QStringLiteral("SYS"), QStringLiteral("before"), LogClass_None, At(1, 2, 3));
    log.SetAutoAppendToFileFileNameWithPath(file);
    ASSERT_TRUE(log.OpenAutoAppendFileStream());
    log.SetAutoAppendToFileModeOn(true);
    log.Add_Log(QStringLiteral("ACK"), QStringLiteral("after"), LogClass_AutoByClassName, At(1, 2, 4));
    // The file is read while the stream is still open, so each added line has to be written out at
    // once and not kept in a buffer.
    EXPECT_EQ(testutil::readFile(file), QByteArray("System Time\tClass\tMessage\r\n"
                                                   "01:02:03\tSYS\tbefore\r\n"
                                                   "01:02:04\tACK\tafter\r\n"));

    // Mode off: lines stay in the list only.
    log.SetAutoAppendToFileModeOn(false);
    // The stream has not been closed; the mode switch alone keeps this line out.
    log.Add_Log(QStringLiteral("SYS"), QStringLiteral("not in file"), LogClass_None, At(1, 2, 5));
    EXPECT_FALSE(testutil::readFile(file).contains("not in file"));
}

TEST(LogModel, AppendToExistingFileContinuesOrRecreatesIt)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("existing.txt"));
    const QByteArray old = "System Time\tClass\tMessage\r\n09:00:00\tSYS\told line\r\n";

    for (bool overwrite : {false, true}) {
        // Both rounds start from the same old file. Without overwriting, only the line added after
        // opening is appended, and the listed one is left out. With overwriting, the old line is
        // gone and the listed one follows a new header.
        ASSERT_TRUE(testutil::writeFile(file, old));
        TLogModel log;
        log.Add_Log(QStringLiteral("SYS"), QStringLiteral("listed"), LogClass_None, At(9, 0, 1));
        log.SetAutoAppendToFileFileNameWithPath(file);
        log.SetAutoAppendFileOverWriteOn(overwrite);
        ASSERT_TRUE(log.OpenAutoAppendFileStream());
        log.SetAutoAppendToFileModeOn(true);
        log.Add_Log(QStringLiteral("SYS"), QStringLiteral("new"), LogClass_None, At(9, 0, 2));
        if (overwrite)
            EXPECT_EQ(testutil::readFile(file), QByteArray("System Time\tClass\tMessage\r\n"
                                                           "09:00:01\tSYS\tlisted\r\n"
                                                           "09:00:02\tSYS\tnew\r\n"));
        else
            EXPECT_EQ(testutil::readFile(file), old + "09:00:02\tSYS\tnew\r\n");
    }
}

TEST(LogModel, ReopeningARecreatedAppendFileContinuesIt)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("again.txt"));
    ASSERT_TRUE(testutil::writeFile(file, "System Time\tClass\tMessage\r\n"));
    TLogModel log;
    log.SetAutoAppendToFileFileNameWithPath(file);
    log.SetAutoAppendFileOverWriteOn(true);
    ASSERT_TRUE(log.OpenAutoAppendFileStream());
    log.SetAutoAppendToFileModeOn(true);
    log.Add_Log(QStringLiteral("SYS"), QStringLiteral("first session"), LogClass_None, At(8, 0, 0));
    log.SetAutoAppendToFileModeOn(false);
    log.CloseAutoAppendFileStream();

    // Emptying the list makes the result telling: if the second opening recreated the file, the
    // first session would be lost, as it could no longer be written from the list.
    log.Clear_Log();
    // Overwriting was switched on once and is not switched off here, yet this opening must
    // continue the file it recreated before.
    ASSERT_TRUE(log.OpenAutoAppendFileStream());
    log.SetAutoAppendToFileModeOn(true);
    log.Add_Log(QStringLiteral("SYS"), QStringLiteral("second session"), LogClass_None, At(8, 0, 1));
    EXPECT_EQ(testutil::readFile(file), QByteArray("System Time\tClass\tMessage\r\n"
                                                   "08:00:00\tSYS\tfirst session\r\n"
                                                   "08:00:01\tSYS\tsecond session\r\n"));
}

TEST(LogModel, RefusesAnAppendFileWithoutTheHeaderAndLeavesItUntouched)
{
    QTemporaryDir dir;
    const QString foreign = dir.filePath(QStringLiteral("foreign.txt"));
    // The header does occur in this file, but only after 1100 other bytes, beyond the part that is
    // searched. The file must be refused and stay as it is, byte for byte.
    const QByteArray content = QByteArray(1100, 'x') + "System Time\tClass\tMessage\r\n";
    ASSERT_TRUE(testutil::writeFile(foreign, content));
    TLogModel log;
    log.SetAutoAppendToFileFileNameWithPath(foreign);
    EXPECT_FALSE(log.OpenAutoAppendFileStream()) << "header only after the first 1024 bytes";
    EXPECT_FALSE(log.AutoAppendFileStreamOpen());
    EXPECT_EQ(testutil::readFile(foreign), content);

    // A missing folder and an empty name are ordinary failures: opening returns false and does not
    // throw.
    log.SetAutoAppendToFileFileNameWithPath(dir.filePath(QStringLiteral("no/such/dir/log.txt")));
    EXPECT_FALSE(log.OpenAutoAppendFileStream());
    log.SetAutoAppendToFileFileNameWithPath(QString());
    EXPECT_FALSE(log.OpenAutoAppendFileStream());
}
