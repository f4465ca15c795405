/*
 * Keeps two bounded line lists in memory, mirrors new lines to a text file and renders frame bytes
 * as text. Add_Log builds a line, stores it through AddToList, writes it to the append stream and
 * copies it to the error list when its class is in the chosen set. Changes to the lists are
 * bracketed by an OnListChanging and an OnListChanged call, so a view can follow them row by row.
 * Lines reach the file only after OpenAutoAppendFileStream has succeeded and while append mode is
 * on.
 */
#include "LogModel.h"

#include "AtomicFile.h"
#include "Format.h"
#include "FormatSettings.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

const QString TLogModel::FileHeader = QStringLiteral("System Time\tClass\tMessage");

TLogModel::TLogModel(QObject *AOwner) : QObject(AOwner) {}

TLogModel::~TLogModel()
{
    CloseAutoAppendFileStream();
}

TLogClassType TLogModel::ClassByClassName(const QString &aClassStr)
{
    struct TEntry
    {
        const char *Word;
        TLogClassType Class;
    };
    static constexpr TEntry Table[] = {
        {"STX", LogClass_STX},         {"FERR", LogClass_FERR},       {"ERR", LogClass_ERR},
        {"ACK", LogClass_ACK},         {"RETRY", LogClass_Retry},     {"FAILURE", LogClass_Failure},
        {"WARNING", LogClass_Warning},
    };
    const QString word = aClassStr.toUpper();
    for (const TEntry &entry : Table)
        if (word == QLatin1String(entry.Word))
            return entry.Class;
    return LogClass_None;
}

QString TLogModel::TimeText(TDateTime aTime)
{
    // The finite test comes first because NaN compares false with both limits and would slip
    // through them.
    if (!std::isfinite(aTime) || aTime < MinDateTime || aTime > MaxDateTime)
        aTime = Now();
    return FormatDateTime(QStringLiteral("hh:nn:ss"), aTime, TFormatSettings::Invariant());
}

void TLogModel::Add_Log(const QString &aClassStr, const QString &aMsg, TLogClassType aClassType)
{
    Add_Log(aClassStr, aMsg, aClassType, Now());
}

void TLogModel::Add_Log(const QString &aClassStr, const QString &aMsg, TLogClassType aClassType, TDateTime aTime)
{
    TLogLine line;
    line.TimeText = TimeText(aTime);
    line.ClassWord = aClassStr;
    line.Message = aMsg;
    line.ClassType = aClassType == LogClass_AutoByClassName ? ClassByClassName(aClassStr) : aClassType;

    // Count() is read before the insertion, so the flag follows the same condition by which
    // AddToList drops a line: 1001 lines held. Tested after the insertion, it would already be set
    // by the 1001st line, which displaces nothing.
    if (Count() > LogLineLimit)
        FLogIsFull = true;
    AddToList(TLogList::ComLog, line);

    if (FAutoAppendToFileModeOn && !FAutoAppendToFileFileNameWithPath.isEmpty() && FAutoAppendFileStream) {
        // One write per line: the file never ends inside a line we wrote.
        FAutoAppendFileStream->write(FileLine(line));
    }

    // The line is moved into the error list, so this has to stay its last use.
    if (FErrorInLogTypesList.Contains(line.ClassType))
        AddToList(TLogList::ErrorLog, std::move(line));
}

// Both lists keep the same bound, so a long session cannot grow the error list without end.
void TLogModel::AddToList(TLogList aList, TLogLine aLine)
{
    std::deque<TLogLine> &list = aList == TLogList::ComLog ? FComLog : FErrorLog;
    // With 1001 lines held, row 0 goes and the count falls to 1000, so the new line is announced
    // and stored as row 1000.
    if (int32_t(list.size()) > LogLineLimit) {
        Notify(FOnListChanging, aList, TLogListChange::Remove, 0, 0);
        list.pop_front();
        Notify(FOnListChanged, aList, TLogListChange::Remove, 0, 0);
    }
    const int32_t row = int32_t(list.size());
    Notify(FOnListChanging, aList, TLogListChange::Insert, row, row);
    list.push_back(std::move(aLine));
    Notify(FOnListChanged, aList, TLogListChange::Insert, row, row);
}

void TLogModel::Clear_Log()
{
    ClearList(TLogList::ComLog);
    FLogIsFull = false;
    ClearList(TLogList::ErrorLog);
}

void TLogModel::ClearErrorLog()
{
    ClearList(TLogList::ErrorLog);
}

void TLogModel::ClearList(TLogList aList)
{
    Notify(FOnListChanging, aList, TLogListChange::Reset, -1, -1);
    (aList == TLogList::ComLog ? FComLog : FErrorLog).clear();
    Notify(FOnListChanged, aList, TLogListChange::Reset, -1, -1);
}

void TLogModel::Notify(const TLogListChangeEvent &aEvent, TLogList aList, TLogListChange aChange, int32_t aFirst,
                       int32_t aLast)
{
    if (aEvent) {
        // The handler runs through a copy: aEvent refers to the member itself, and a listener that
        // replaces its event during the call would otherwise destroy the function being executed.
        TLogListChangeEvent handler = aEvent;
        handler(this, aList, aChange, aFirst, aLast);
    }
}

// --- frame dumps

namespace {
QString HexByte(uint8_t aByte)
{
    return IntToHex(aByte, 2);
}
} // namespace

void TLogModel::Dump_Log(const uint8_t *aBuffer, int32_t aCount, QString &aText)
{
    aText.clear();
    // A null buffer or a count of zero leaves the text empty. The bytes 02 80 00 give "02 80
    // [00]".
    for (int32_t j = 0; aBuffer && j < aCount; ++j) {
        if (j > 0)
            aText += QLatin1Char(' ');
        if (j == aCount - 1)
            aText += QLatin1Char('[') + HexByte(aBuffer[j]) + QLatin1Char(']');
        else
            aText += HexByte(aBuffer[j]);
    }
}

void TLogModel::RxDump_Log(const uint8_t *aBuffer, int32_t aCount, QString &aText)
{
    aText.clear();
    for (int32_t j = 0; aBuffer && j < aCount; ++j) {
        if (j > 0)
            aText += QLatin1Char(' ');
        const bool last = j == aCount - 1;
        // Four bytes FF FF 06 A1 give "[FF FF] 06 [A1]"; a single byte is first and last at once
        // and gives "[A1]".
        if (j == 0 || last)
            aText += QLatin1Char('[');
        aText += HexByte(aBuffer[j]);
        if (j == 1 || last)
            aText += QLatin1Char(']');
    }
}

void TLogModel::TXDumpLog(const uint8_t *aBuffer, int32_t aCount, QString &aText)
{
    Dump_Log(aBuffer, aCount, aText);
    // The prefix is put in front afterwards because Dump_Log clears the text it is given.
    aText.prepend(QStringLiteral("OutFrame: "));
}

void TLogModel::RXDumpLog(const uint8_t *aBuffer, int32_t aCount, QString &aText)
{
    aText = QStringLiteral("InputFrame: ");
    if (!aBuffer || aCount <= 0)
        return;

    // Start delimiter: the first byte after two preamble bytes that is no preamble byte.
    int32_t delimiter = -1;
    // The upper bound leaves at least one byte behind the delimiter.
    for (int32_t i = 2; i <= aCount - 2; ++i) {
        if (aBuffer[i - 2] == 0xFF && aBuffer[i - 1] == 0xFF && aBuffer[i] != 0xFF) {
            delimiter = i;
            break;
        }
    }
    // Byte count after the delimiter, the address (five bytes in a long-address frame,
    // bit 7 of the delimiter; one in a short one) and the command. Positions beyond the
    // given bytes get no marking.
    int64_t countPos = -1, lastDataPos = -1, checkPos = -1;
    // For FF FF 06 80 00 02 00 00 84 the delimiter is at 2 with bit 7 clear, so the count is at 2
    // + 3 = 5. Its value 2 puts the last data byte at 7 and the check byte at 8: "FF FF 06 80 00
    // >02< 00 >>00<< [84]".
    const int32_t countOffset = delimiter >= 0 && (aBuffer[delimiter] & 0x80) != 0 ? 7 : 3;
    if (delimiter >= 0 && delimiter + countOffset < aCount) {
        countPos = delimiter + countOffset;
        const int64_t n = aBuffer[countPos];
        lastDataPos = countPos + n;
        checkPos = countPos + n + 1;
    }

    for (int32_t j = 0; j < aCount; ++j) {
        if (j > 0)
            aText += QLatin1Char(' ');
        const QString hex = HexByte(aBuffer[j]);
        // The order of the tests matters: with a byte count of 0, lastDataPos equals countPos, and
        // the byte is marked as the count.
        if (j == countPos)
            aText += QLatin1Char('>') + hex + QLatin1Char('<');
        else if (j == lastDataPos)
            aText += QStringLiteral(">>") + hex + QStringLiteral("<<");
        else if (j == checkPos)
            aText += QLatin1Char('[') + hex + QLatin1Char(']');
        else
            aText += hex;
    }
}

QString TLogModel::TXDumpLog(const QByteArray &aFrame)
{
    QString text;
    TXDumpLog(reinterpret_cast<const uint8_t *>(aFrame.constData()), int32_t(aFrame.size()), text);
    return text;
}

QString TLogModel::RXDumpLog(const QByteArray &aFrame)
{
    QString text;
    RXDumpLog(reinterpret_cast<const uint8_t *>(aFrame.constData()), int32_t(aFrame.size()), text);
    return text;
}

// --- files

QByteArray TLogModel::FileLine(const TLogLine &aLine)
{
    return (aLine.TimeText + QLatin1Char('\t') + aLine.ClassWord + QLatin1Char('\t') + aLine.Message +
            QStringLiteral("\r\n"))
        .toLocal8Bit();
}

QByteArray TLogModel::ComLogFileText() const
{
    QByteArray text = (FileHeader + QStringLiteral("\r\n")).toLocal8Bit();
    for (const TLogLine &line : FComLog)
        text += FileLine(line);
    return text;
}

bool TLogModel::SaveComLogToFile(const QString &aFileName) const
{
    if (FComLog.empty() || aFileName.isEmpty())
        return false;
    return WriteFileAtomic(aFileName, ComLogFileText());
}

bool TLogModel::OpenAutoAppendFileStream()
{
    if (FAutoAppendFileStream)
        return true;
    const QString fileName = FAutoAppendToFileFileNameWithPath;
    if (fileName.isEmpty())
        return false;

    // A file created here starts with the lines logged so far. A continued file does not receive
    // them; it only gets lines added from now on.
    if (!QFileInfo::exists(fileName) || FAutoAppendFileOverWriteOn) {
        if (!WriteFileAtomic(fileName, ComLogFileText()))
            return false;
        // The file now is ours: opening it again later continues it rather than
        // wiping what was appended meanwhile.
        FAutoAppendFileOverWriteOn = false;
    } else {
        QFile existing(fileName);
        if (!existing.open(QIODevice::ReadOnly))
            return false;
        // The header may stand anywhere in the first 1024 bytes. A file without it is refused, so
        // text of another kind is not appended to.
        if (!existing.read(1024).contains(FileHeader.toLocal8Bit()))
            return false;
    }

    auto stream = std::make_unique<QFile>(fileName);
    // Unbuffered, so each write in Add_Log goes straight to the operating system without a flush.
    if (!stream->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    // The stream is stored only once it is open; a non-null pointer therefore means an open file
    // to Add_Log and AutoAppendFileStreamOpen.
    FAutoAppendFileStream = std::move(stream);
    return true;
}

void TLogModel::CloseAutoAppendFileStream()
{
    if (FAutoAppendFileStream) {
        FAutoAppendFileStream->close();
        FAutoAppendFileStream.reset();
    }
}
