#pragma once

#include "DateTimeUtils.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>

class QFile;

// Class number of a log line; it chooses the line's colours. Stored lines may
// carry any byte (one above LogClass_Warning is drawn like LogClass_None).
enum TLogClassType : uint8_t {
    LogClass_None = 0,
    LogClass_AutoByClassName = 1, // only an instruction to Add_Log; never stored
    LogClass_STX = 2,
    LogClass_FERR = 3,
    LogClass_ERR = 4,
    LogClass_ACK = 5,
    LogClass_Retry = 6,
    LogClass_Failure = 7,
    LogClass_Warning = 8,
};

// A set of class numbers 0..15.
class TLogClassTypeSets
{
public:
    constexpr TLogClassTypeSets() = default;
    constexpr TLogClassTypeSets(std::initializer_list<TLogClassType> classes)
    {
        for (TLogClassType c : classes)
            Include(c);
    }
    constexpr bool Contains(uint8_t aClass) const { return aClass < 16 && ((FBits >> aClass) & 1u) != 0; }
    constexpr void Include(uint8_t aClass)
    {
        if (aClass < 16)
            FBits = uint16_t(FBits | (1u << aClass));
    }
    constexpr void Exclude(uint8_t aClass)
    {
        if (aClass < 16)
            FBits = uint16_t(FBits & ~(1u << aClass));
    }
    constexpr uint16_t Bits() const { return FBits; }
    constexpr bool operator==(const TLogClassTypeSets &) const = default;

private:
    uint16_t FBits = 0;
};

// One line of a log list.
struct TLogLine
{
    QString TimeText;  // "hh:nn:ss"
    QString ClassWord; // "SYS", "STX", "ACK", ...
    QString Message;
    uint8_t ClassType = LogClass_None;
};

// The log of the program or of one network: the communication list, the error
// list, frame dump texts, saving as text and appending every new line to a text
// file. Communication code writes here; the log window only shows it. Lines are
// recorded whether or not any window shows them.
//
// GUI thread only: other threads reach it through the GUI thread.
class TLogModel : public QObject
{
    Q_OBJECT
public:
    // When a new line arrives while the list holds more than this many lines, the
    // oldest one is dropped: a list holds at most LogLineLimit + 1 lines.
    static constexpr int32_t LogLineLimit = 1000;
    // The first line of every log text file.
    static const QString FileHeader; // "System Time\tClass\tMessage"

    enum class TLogList : uint8_t { ComLog, ErrorLog };
    enum class TLogListChange : uint8_t { Insert, Remove, Reset };
    // Lines First..Last of List are inserted or removed (Reset: the list is emptied;
    // First and Last are -1).
    using TLogListChangeEvent =
        std::function<void(QObject *Sender, TLogList List, TLogListChange Change, int32_t First, int32_t Last)>;

    explicit TLogModel(QObject *AOwner = nullptr);
    ~TLogModel() override; // closes the append file

    // Adds a line stamped with the current time (or with aTime). With
    // LogClass_AutoByClassName the class is derived from the class word.
    void Add_Log(const QString &aClassStr, const QString &aMsg, TLogClassType aClassType);
    void Add_Log(const QString &aClassStr, const QString &aMsg, TLogClassType aClassType, TDateTime aTime);
    // Empties the communication list, clears LogIsFull, empties the error list.
    void Clear_Log();
    void ClearErrorLog();

    // A line had to be dropped for a new one since the last Clear_Log.
    bool LogIsFull() const { return FLogIsFull; }

    int32_t Count() const { return int32_t(FComLog.size()); }
    const TLogLine &Line(int32_t aIndex) const { return FComLog.at(std::size_t(aIndex)); }
    int32_t ErrorCount() const { return int32_t(FErrorLog.size()); }
    const TLogLine &ErrorLine(int32_t aIndex) const { return FErrorLog.at(std::size_t(aIndex)); }
    int32_t ListCount(TLogList aList) const { return aList == TLogList::ComLog ? Count() : ErrorCount(); }
    const TLogLine &ListLine(TLogList aList, int32_t aIndex) const
    {
        return aList == TLogList::ComLog ? Line(aIndex) : ErrorLine(aIndex);
    }

    // Classes whose lines are copied into the error list: {FERR, ERR, Warning}.
    TLogClassTypeSets ErrorInLogTypesList() const { return FErrorInLogTypesList; }
    void SetErrorInLogTypesList(TLogClassTypeSets Value) { FErrorInLogTypesList = Value; }

    // Class of a class word: upper-cased, compared whole; unknown words give LogClass_None.
    static TLogClassType ClassByClassName(const QString &aClassStr);
    // "hh:nn:ss", 24-hour clock. A time that is not a valid date gives the current time.
    static QString TimeText(TDateTime aTime);

    // Frame dumps, every byte as two upper-case hexadecimal digits. They add no line.
    // The bytes with the last one as "[xx]".
    static void Dump_Log(const uint8_t *aBuffer, int32_t aCount, QString &aText);
    // "[" before the first and the last byte, "]" after the second and the last one.
    static void RxDump_Log(const uint8_t *aBuffer, int32_t aCount, QString &aText);
    // "OutFrame: " and the Dump_Log text.
    static void TXDumpLog(const uint8_t *aBuffer, int32_t aCount, QString &aText);
    // "InputFrame: " and the bytes; in a HART frame after its preamble the byte count
    // (where the delimiter says: after a long or a short address) is written ">xx<",
    // the last data byte ">>xx<<" and the check byte "[xx]".
    static void RXDumpLog(const uint8_t *aBuffer, int32_t aCount, QString &aText);
    static QString TXDumpLog(const QByteArray &aFrame);
    static QString RXDumpLog(const QByteArray &aFrame);

    // The communication list as a log text file: header, then one line per list line
    // (time TAB class word TAB message), CR LF line ends, the system's 8-bit encoding.
    QByteArray ComLogFileText() const;
    // Writes ComLogFileText all or nothing; false without lines or when writing fails.
    bool SaveComLogToFile(const QString &aFileName) const;

    // Append mode: every new line also goes to the end of the append file.
    bool AutoAppendToFileModeOn() const { return FAutoAppendToFileModeOn; }
    void SetAutoAppendToFileModeOn(bool Value) { FAutoAppendToFileModeOn = Value; }
    QString AutoAppendToFileFileNameWithPath() const { return FAutoAppendToFileFileNameWithPath; }
    void SetAutoAppendToFileFileNameWithPath(const QString &Value) { FAutoAppendToFileFileNameWithPath = Value; }
    // The append file is to be created anew instead of continued.
    bool AutoAppendFileOverWriteOn() const { return FAutoAppendFileOverWriteOn; }
    void SetAutoAppendFileOverWriteOn(bool Value) { FAutoAppendFileOverWriteOn = Value; }
    bool AutoAppendFileStreamOpen() const { return FAutoAppendFileStream != nullptr; }
    // Opens the append file (true when already open). A missing file, or one to be
    // created anew, is written with the header and the current list; an existing one
    // is continued only when its first 1024 bytes hold the header. False on any
    // file error or without a file name.
    bool OpenAutoAppendFileStream();
    void CloseAutoAppendFileStream();

    const TLogListChangeEvent &OnListChanging() const { return FOnListChanging; }
    void SetOnListChanging(TLogListChangeEvent Value) { FOnListChanging = std::move(Value); }
    const TLogListChangeEvent &OnListChanged() const { return FOnListChanged; }
    void SetOnListChanged(TLogListChangeEvent Value) { FOnListChanged = std::move(Value); }

private:
    void AddToList(TLogList aList, TLogLine aLine);
    void ClearList(TLogList aList);
    void Notify(const TLogListChangeEvent &aEvent, TLogList aList, TLogListChange aChange, int32_t aFirst,
                int32_t aLast);
    static QByteArray FileLine(const TLogLine &aLine);

    std::deque<TLogLine> FComLog;
    std::deque<TLogLine> FErrorLog;
    bool FLogIsFull = false;
    TLogClassTypeSets FErrorInLogTypesList{LogClass_FERR, LogClass_ERR, LogClass_Warning};
    std::unique_ptr<QFile> FAutoAppendFileStream;
    bool FAutoAppendToFileModeOn = false;
    QString FAutoAppendToFileFileNameWithPath;
    bool FAutoAppendFileOverWriteOn = false;
    TLogListChangeEvent FOnListChanging;
    TLogListChangeEvent FOnListChanged;
};
