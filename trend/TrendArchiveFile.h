#pragma once

#include "FormatSettings.h"

#include <QFile>
#include <QString>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

class QIODevice;
class TArchiveSettings;

// The CSV archive of a trend: UTF-8 without a byte order mark, lines ended by CR LF,
// an optional header line, then one line per trend record.

// What the archive reads of the chart: series i holds the points of data field i;
// series 0 is the PV, whose X values (ascending) give the records.
class ITrendArchiveSource
{
public:
    virtual ~ITrendArchiveSource() = default;
    virtual int SeriesCount() const = 0;
    virtual int PointCount(int Series) const = 0;
    virtual double XValue(int Series, int Index) const = 0;
    virtual double YValue(int Series, int Index) const = 0;
};

// Error codes of the archive file operations.
enum : int {
    arcOk = 0,
    arcCannotOpen = -1,
    arcCannotCreate = -2,
    arcCannotWrite = -3,
    arcUnsuitable = -4,
    arcCannotRead = -5,
    // The file's last record line is cut off (the recording that wrote it was stopped
    // part-way): nothing is appended behind a broken record.
    arcCutLastLine = -6,
};
QString GetArchiveErrorText(int Code);
// The first word of the header line.
QString ArchiveTimeStampText();

// The formats one save or recording writes with, prepared once.
struct TArchiveLineFormat
{
    TFormatSettings DateFormat;   // the program's separators, the CSV date and time formats
    TFormatSettings NumberFormat; // the CSV decimal separator
    QString DateTimePattern;      // date format, a blank, time format
    QChar ListSeparator;
    std::vector<int> ActiveFields; // indexes of the active data fields, in order
    // The time stamp text of the last record: records of one second share it.
    mutable double LastX = std::numeric_limits<double>::quiet_NaN();
    mutable QString LastXText;
};
TArchiveLineFormat PrepareArchiveLineFormat(const TArchiveSettings &Settings);

// The header line with its CR LF. PVSeriesName and PVModeText (empty: none) give the
// PV column its mode part.
QString BuildArchiveHeaderLine(const TArchiveSettings &Settings, const QString &PVSeriesName,
                               const QString &PVModeText);
// The line of record Index (a PV point) with its CR LF; empty when Index is out of
// range. Points sharing one X pair up in order: the n-th PV point at an X takes the
// n-th point of each series at that X, or "null" when there is none (or it is a gap).
QString BuildArchiveRecordLine(const TArchiveLineFormat &Format, const ITrendArchiveSource &Source, int Index);

// Whether a file whose first line is FirstLine (with its CR LF) may be appended to.
bool ArchiveFirstLineAccepted(bool HeaderOn, const QString &FirstLine, const QString &FreshHeader, QChar ListSeparator);

// What an open file needs when the header settings changed since it was opened.
enum class TArchiveHeaderChange { None, Refuse, Rewrite, Empty };
TArchiveHeaderChange ArchiveHeaderChangeOf(bool HeaderOn, const QString &FreshHeader, const QString &AktHeader,
                                           int64_t FileSize);

// The first line of Device (up to its line end, at most 64 KiB) and CR LF; the
// position is restored. False when nothing could be read.
bool ReadArchiveFirstLine(QIODevice &Device, QString &Line);

// Bytes available to the user in the folder of Path (the program's folder when
// Path is empty); -1 when unknown. Tests replace the query.
using TArchiveFreeSpaceQuery = std::function<int64_t(const QString &Folder)>;
int64_t ArchiveFreeSpace(const QString &Path);
// Answers the query it replaced; an empty one restores the system query.
TArchiveFreeSpaceQuery SetArchiveFreeSpaceQuery(TArchiveFreeSpaceQuery Query);

// The open archive file: kept open for reading and writing between recordings and
// saves; records go at the current position.
class TTrendArchiveFile
{
public:
    bool IsOpen() const { return FFile.isOpen(); }
    QString FileName() const { return FFile.fileName(); }
    // Opens Path, or checks the open file against the current header settings;
    // answers an error code. NewFile tells that counters start again (an empty file).
    int Open(const QString &Path, bool HeaderOn, const QString &FreshHeader, QChar ListSeparator, bool &NewFile);
    void Close();
    // The header line the file carries (with CR LF), empty when none.
    QString HeaderStr() const { return FHeaderStr; }
    // Where this trend's records start.
    int64_t StartPos() const { return FStartPos; }
    // Back to StartPos; the next write cuts the file there, so no old record stays
    // behind a shorter new trend.
    bool Rewind();
    // One record, written at once (recording: each record reaches the file as it comes).
    bool WriteLine(const QString &Line);
    // Many records (a whole-trend save): lines gather in memory and reach the file a
    // block of BufferBytes at a time, in one write each, with the bytes WriteLine would
    // write. False when the block that Line completed could not be written; that block's
    // lines are then not in the file (DroppedLines), the records before it stay.
    static constexpr int BufferBytes = 64 * 1024;
    bool BufferLine(const QString &Line);
    // Writes the gathered lines; false as BufferLine. Flush and WriteLine write them first.
    bool WriteBuffer();
    // After BufferLine or WriteBuffer answered false: the lines given to BufferLine that
    // are not in the file (the refused Line included).
    int DroppedLines() const { return FDroppedLines; }
    bool Flush();
    int64_t Size() const;

private:
    // Adds the LF a last line ended by a lone CR lacks (the header line alone may lack its
    // whole line end); a record line cut elsewhere answers arcCutLastLine and the file
    // stays as it was. The position ends at the file's end.
    int EndLastLine();
    bool WriteBytes(const QByteArray &Bytes);
    void DropBuffer();

    QFile FFile;
    QByteArray FBuffer;
    int FBufferedLines = 0;
    int FDroppedLines = 0;
    QString FHeaderStr;
    int64_t FStartPos = 0;
    bool FCutPending = false;
};
