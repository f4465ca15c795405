/*
 * Builds the header and record lines of a CSV trend archive and appends them to a file.
 * PrepareArchiveLineFormat takes a snapshot of the settings, from which BuildArchiveRecordLine
 * makes one line per sample of series 0. Open compares an existing file's first line with the
 * fresh header and accepts or refuses it before anything is appended. Lines reach the disk through
 * WriteLine at once or through BufferLine in blocks; both end in WriteBytes, which removes a
 * partly written block again.
 */
#include "TrendArchiveFile.h"

#include "DateTimeUtils.h"
#include "Format.h"
#include "TrendArchive.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {
// The most ReadArchiveFirstLine reads in search of a line end; a longer first line is returned cut
// at this length.
constexpr int64_t FirstLineCap = 64 * 1024;

TArchiveFreeSpaceQuery &FreeSpaceQuery()
{
    // Empty until SetArchiveFreeSpaceQuery fills it; while empty, ArchiveFreeSpace asks the
    // system.
    static TArchiveFreeSpaceQuery query;
    return query;
}

int64_t SystemFreeSpace(const QString &Folder)
{
    const QStorageInfo info(Folder);
    if (!info.isValid() || !info.isReady())
        return -1;
    return info.bytesAvailable();
}
// The text FloatToStrF(Value, ffFixed, 18, 4) gives, appended without a temporary: the
// shortest decimal form that reads back as Value, rounded half away from zero to four
// decimals ("%0.4f" of the program's formatter). False for what that formatter writes in
// another form (not finite, 1E18 and beyond): the caller formats those itself.
bool AppendFourDecimals(QString &Out, double Value, QChar DecimalSeparator)
{
    // Both false returns come before anything is appended, so the caller can add its own text to
    // an unchanged Out.
    if (!std::isfinite(Value))
        return false;
    // |Value| = 0.Digits x 10^Exponent, no trailing zeros; no digits is zero.
    char digits[32];
    int count = 0;
    int exponent = 0;
    if (Value != 0) {
        char text[64];
        // Gives the shortest digits that read back as the same double: 12.34567 becomes
        // "1.234567e+01", stored as digits 1234567 with exponent 2.
        const auto res = std::to_chars(text, text + sizeof text, std::fabs(Value), std::chars_format::scientific);
        const char *p = text;
        for (; p < res.ptr && *p != 'e'; ++p)
            if (*p != '.')
                digits[count++] = *p;
        int exp10 = 0;
        ++p;
        // from_chars accepts a minus sign but not a plus, so the plus is skipped by hand.
        if (p < res.ptr && *p == '+')
            ++p;
        std::from_chars(p, res.ptr, exp10);
        exponent = exp10 + 1;
        while (count > 0 && digits[count - 1] == '0')
            --count;
    }
    // 1E18 is 0.1 x 10^19, so its exponent is 19.
    if (exponent > 18)
        return false;
    // The digits that reach the fourth decimal, at most 18. For 12.34567 this is 6: the seventh
    // digit, 7, rounds the rest up to 123457, written "12.3457". For 0.00005 it is 0, and the 5
    // alone decides that the result is "0.0001".
    const int keep = std::min(18, exponent + 4);
    // The value is below 0.00001, too small to round up to 0.0001.
    if (keep < 0) {
        count = 0;
    } else if (count > keep) {
        const bool up = digits[keep] >= '5';
        count = keep;
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[i] == '9')
                --i;
            // Only nines were kept, so the carry makes a new leading digit: 9.99996 becomes digit
            // 1 with exponent 2, written "10.0000".
            if (i < 0) {
                digits[0] = '1';
                count = 1;
                ++exponent;
            } else {
                ++digits[i];
                count = i + 1;
            }
        }
        while (count > 0 && digits[count - 1] == '0')
            --count;
    }
    // Rounded to nothing: the exponent is reset so that "0.0000" comes out, and the sign test
    // below leaves out the minus, so -0.00001 gives "0.0000" too.
    if (count == 0)
        exponent = 0;
    char text[48];
    int n = 0;
    if (count > 0 && std::signbit(Value))
        text[n++] = '-';
    if (exponent <= 0) {
        text[n++] = '0';
    } else {
        for (int i = 0; i < exponent; ++i)
            text[n++] = i < count ? digits[i] : '0';
    }
    Out += QLatin1StringView(text, n);
    Out += DecimalSeparator;
    char fraction[4];
    for (int i = 0; i < 4; ++i) {
        const int at = exponent + i; // digit index of decimal place i + 1
        // A negative index is a zero between the decimal separator and the first digit: 0.0123 has
        // exponent -1, so its first decimal is '0'.
        fraction[i] = at >= 0 && at < count ? digits[at] : '0';
    }
    Out += QLatin1StringView(fraction, 4);
    return true;
}

} // namespace

QString GetArchiveErrorText(int Code)
{
    switch (Code) {
    case arcCannotOpen:
        return QCoreApplication::translate("TrendArchive",
                                           "Error! Could not open the file! Check the file or choose another file!");
    case arcCannotCreate:
        return QCoreApplication::translate(
            "TrendArchive",
            "Error! Failed to create file!\r\nCheck the drive, the available space and your authority! And try again!");
    case arcCannotWrite:
        return QCoreApplication::translate("TrendArchive", "Error! Unable to write to disk, check the disk drive!");
    case arcUnsuitable:
        return QCoreApplication::translate(
            "TrendArchive", "Selected archive file has unsuitable format! Please select another file for archiving!");
    case arcCannotRead:
        return QCoreApplication::translate("TrendArchive",
                                           "Error! The selected file can not be read! Please select another file.");
    case arcCutLastLine:
        // The general text comes first, then the reason.
        return GetArchiveErrorText(arcUnsuitable) + QStringLiteral("\r\n")
               + QCoreApplication::translate("TrendArchive", "Its last record is cut off: the recording that wrote "
                                                             "it was stopped part-way.");
    // A code without a text of its own, arcOk among them, gives an empty string.
    default:
        return QString();
    }
}

QString ArchiveTimeStampText()
{
    return QCoreApplication::translate("TrendArchive", "Time stamp");
}

TArchiveLineFormat PrepareArchiveLineFormat(const TArchiveSettings &Settings)
{
    const TCSV_FileSettings *csv = Settings.CSV_FileSettings();
    TArchiveLineFormat f;
    f.DateFormat = TFormatSettings::Current();
    f.NumberFormat = TFormatSettings::Invariant();
    f.NumberFormat.DecimalSeparator = csv->DecimalSeparator();
    f.DateTimePattern = csv->DateFormat() + QLatin1Char(' ') + csv->TimeFormat();
    f.ListSeparator = csv->ListItemSeparator();
    const TDataFieldsMapping *map = Settings.DataFieldsMap();
    // The positions are fixed here: after fields are added, removed or switched on or off, a new
    // format must be prepared for the records to follow. Position i is also the series index the
    // record line reads.
    for (int i = 0; i < map->Count(); ++i)
        if (map->GetItem(i)->Active())
            f.ActiveFields.push_back(i);
    return f;
}

QString BuildArchiveHeaderLine(const TArchiveSettings &Settings, const QString &PVSeriesName,
                               const QString &PVModeText)
{
    const TCSV_FileSettings *csv = Settings.CSV_FileSettings();
    const QChar sep = csv->ListItemSeparator();
    // The date and time patterns are part of the header text, so changing either makes the header
    // differ from the one in an existing file.
    QString line = ArchiveTimeStampText()
                   + QStringLiteral(" [%1 %2]").arg(csv->DateFormat(), csv->TimeFormat());
    const TDataFieldsMapping *map = Settings.DataFieldsMap();
    const bool withUnit = Settings.AttachUnitToDataFieldHeader();
    for (int i = 0; i < map->Count(); ++i) {
        const TMappingDataFieldsItem *item = map->GetItem(i);
        if (!item->Active())
            continue;
        line += sep;
        line += item->FieldValue();
        // A field titled "Temp" with unit "C" gives "Temp [C]"; if it belongs to the PV series and
        // the mode text is "Auto", it becomes "Temp [C] - (Auto)".
        if (withUnit && !item->MeasureUnit().isEmpty())
            line += QStringLiteral(" [") + item->MeasureUnit() + QLatin1Char(']');
        if (!PVModeText.isEmpty() && !PVSeriesName.isEmpty() && item->SeriesName() == PVSeriesName)
            line += QStringLiteral(" - (") + PVModeText + QLatin1Char(')');
    }
    return line + QStringLiteral("\r\n");
}

QString BuildArchiveRecordLine(const TArchiveLineFormat &Format, const ITrendArchiveSource &Source, int Index)
{
    // An empty line means no record; WriteLine and BufferLine both return false for it.
    if (Source.SeriesCount() < 1 || Index < 0 || Index >= Source.PointCount(0))
        return QString();
    const double x = Source.XValue(0, Index);
    // Points of one second share their X: the n-th PV point there pairs with the
    // n-th point of every other series there.
    int nth = 0;
    // Counts the earlier points with the same X: if points 5, 6 and 7 share it, Index 7 gives 2.
    for (int j = Index - 1; j >= 0 && Source.XValue(0, j) == x; --j)
        ++nth;
    QString line;
    // Points that share a time reuse the formatted text. The cache is changed through a const
    // Format, so one format must not serve two threads at the same time.
    if (x == Format.LastX) {
        line = Format.LastXText;
    } else {
        try {
            line = FormatDateTime(Format.DateTimePattern, x, Format.DateFormat);
        } catch (...) {
            return QString();
        }
        // Stored only after the formatting succeeded, so LastX and LastXText stay a matching pair.
        Format.LastX = x;
        Format.LastXText = line;
    }
    line.reserve(line.size() + int(Format.ActiveFields.size()) * 12 + 2);
    for (int field : Format.ActiveFields) {
        line += Format.ListSeparator;
        double y = std::nan("");
        if (field == 0) {
            y = Source.YValue(0, Index);
        } else if (field < Source.SeriesCount()) {
            // Finds the first point of the series whose X is not below x. This needs the X values
            // of a series in ascending order.
            int lo = 0, hi = Source.PointCount(field);
            const int count = hi;
            // Series recorded with the PV have their first point at X where the PV has: the
            // search only runs for those that do not.
            const int guess = Index - nth;
            // The guess is right only if it is the first point at x, hence the look at the point
            // before it. With Index 7 and nth 2 it tries point 5.
            if (guess < count && Source.XValue(field, guess) == x && (guess == 0 || Source.XValue(field, guess - 1) < x))
                lo = hi = guess;
            while (lo < hi) {
                const int mid = lo + (hi - lo) / 2;
                if (Source.XValue(field, mid) < x)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            // The series may have fewer points at x than the PV. If its points 3 and 4 lie there
            // and nth is 2, point 5 has another X or does not exist, and the column stays "null".
            const int p = lo + nth;
            if (p < count && Source.XValue(field, p) == x)
                y = Source.YValue(field, p);
        }
        // Covers a missing point and a stored NaN alike, so the columns keep their places.
        if (std::isnan(y))
            line += QLatin1String("null");
        else if (!AppendFourDecimals(line, y, Format.NumberFormat.DecimalSeparator))
            line += FloatToStrF(y, TFloatFormat::ffFixed, 18, 4, Format.NumberFormat); // as "%0.4f" gives it
    }
    line += QLatin1String("\r\n");
    return line;
}

bool ArchiveFirstLineAccepted(bool HeaderOn, const QString &FirstLine, const QString &FreshHeader, QChar ListSeparator)
{
    // The match must be exact, including the titles, units, separators and line end.
    if (HeaderOn)
        return FirstLine == FreshHeader;
    const int sepPos = FirstLine.indexOf(ListSeparator);
    // Without a separator there is no first column to judge, so the line is accepted.
    if (sepPos < 0)
        return true;
    // A header's first column names the time stamp.
    return !FirstLine.left(sepPos).contains(ArchiveTimeStampText());
}

TArchiveHeaderChange ArchiveHeaderChangeOf(bool HeaderOn, const QString &FreshHeader, const QString &AktHeader,
                                           int64_t FileSize)
{
    const bool changed = HeaderOn ? FreshHeader != AktHeader : !AktHeader.isEmpty();
    if (!changed)
        return TArchiveHeaderChange::None;
    // The header may be replaced only when the file holds nothing else; records written under the
    // old header would no longer fit their columns. File size counts bytes, so the header is
    // measured in UTF-8, where a degree sign takes two.
    if (FileSize != int64_t(AktHeader.toUtf8().size()))
        return TArchiveHeaderChange::Refuse;
    return HeaderOn ? TArchiveHeaderChange::Rewrite : TArchiveHeaderChange::Empty;
}

bool ReadArchiveFirstLine(QIODevice &Device, QString &Line)
{
    const int64_t oldPos = Device.pos();
    // A sequential device cannot go back: it is read from where it stands, and what is read here
    // is used up.
    if (!Device.isSequential() && !Device.seek(0))
        return false;
    QByteArray bytes;
    while (bytes.size() < FirstLineCap) {
        char buffer[4096];
        const int64_t want = std::min<int64_t>(int64_t(sizeof buffer), FirstLineCap - bytes.size());
        const int64_t got = Device.read(buffer, want);
        if (got <= 0)
            break;
        const int64_t before = bytes.size();
        bytes.append(buffer, qsizetype(got));
        // Only the newly added bytes are searched; the earlier ones held no line end.
        if (bytes.indexOf('\n', before) >= 0)
            break;
    }
    if (!Device.isSequential())
        Device.seek(oldPos);
    // Anything read holds a first line, an empty one too ("\r\n" then): such a file is
    // judged by its line like any other, not refused as unreadable.
    if (bytes.isEmpty())
        return false;
    const int end = bytes.indexOf('\n');
    if (end >= 0)
        bytes.truncate(end);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    // A first line ending in "\n", in "\r\n" or in nothing gives the same result, so it can be
    // compared directly with a header from BuildArchiveHeaderLine.
    Line = QString::fromUtf8(bytes) + QStringLiteral("\r\n");
    return true;
}

int64_t ArchiveFreeSpace(const QString &Path)
{
    const QString folder = Path.isEmpty() ? QCoreApplication::applicationDirPath() : QFileInfo(Path).absolutePath();
    // An installed query replaces the system's answer entirely.
    if (const TArchiveFreeSpaceQuery &query = FreeSpaceQuery())
        return query(folder);
    return SystemFreeSpace(folder);
}

TArchiveFreeSpaceQuery SetArchiveFreeSpaceQuery(TArchiveFreeSpaceQuery Query)
{
    // Returns the previous query so the caller can put it back; an empty one restores the system's
    // answer.
    return std::exchange(FreeSpaceQuery(), std::move(Query));
}

int TTrendArchiveFile::Open(const QString &Path, bool HeaderOn, const QString &FreshHeader, QChar ListSeparator,
                            bool &NewFile)
{
    NewFile = false;
    // With a file already open, Path is not looked at; only a header change matters. Turning the
    // header on for a file opened without one is such a change: it is written if the file is empty
    // and refused if records exist.
    if (FFile.isOpen()) {
        switch (ArchiveHeaderChangeOf(HeaderOn, FreshHeader, FHeaderStr, Size())) {
        case TArchiveHeaderChange::None:
            return arcOk;
        case TArchiveHeaderChange::Refuse:
            Close();
            return arcUnsuitable;
        case TArchiveHeaderChange::Rewrite:
        case TArchiveHeaderChange::Empty: {
            const bool rewrite = HeaderOn;
            // The file held just its old header, or nothing, so emptying it loses no records.
            bool ok = FFile.resize(0) && FFile.seek(0);
            if (ok && rewrite)
                ok = FFile.write(FreshHeader.toUtf8()) >= 0 && FFile.flush();
            if (!ok) {
                Close();
                return arcCannotWrite;
            }
            FHeaderStr = rewrite ? FreshHeader : QString();
            FStartPos = FFile.pos();
            // The position Rewind left no longer applies to the emptied file.
            FCutPending = false;
            return arcOk;
        }
        }
        return arcOk;
    }

    FHeaderStr.clear();
    FCutPending = false;
    FFile.setFileName(Path);
    const QFileInfo info(Path);
    // Unbuffered: a record that does not reach the disk whole is known at once and cut
    // away, rather than left half-written behind the buffer.
    if (info.exists()) {
        if (info.isDir() || !FFile.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            return arcCannotOpen;
    } else if (!FFile.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        return arcCannotCreate;
    }

    if (FFile.size() > 0) {
        QString first;
        if (!ReadArchiveFirstLine(FFile, first)) {
            Close();
            return arcCannotRead;
        }
        if (!ArchiveFirstLineAccepted(HeaderOn, first, FreshHeader, ListSeparator)) {
            Close();
            return arcUnsuitable;
        }
        // Without the header option nothing is remembered, and an empty FHeaderStr stands for "no
        // header" in later calls.
        if (HeaderOn)
            FHeaderStr = first;
        if (!FFile.seek(FFile.size())) {
            Close();
            return arcCannotRead;
        }
        // The next record starts on a line of its own, never behind a cut one.
        if (const int ended = EndLastLine(); ended != arcOk) {
            Close();
            return ended;
        }
        // Lies behind the records already present, so Rewind takes back only what was written
        // after this Open.
        FStartPos = FFile.pos();
        return arcOk;
    }

    if (HeaderOn) {
        if (FFile.write(FreshHeader.toUtf8()) < 0 || !FFile.flush()) {
            Close();
            return arcCannotWrite;
        }
        FHeaderStr = FreshHeader;
    }
    // An existing file of zero bytes counts as new too.
    NewFile = true;
    FStartPos = FFile.pos();
    return arcOk;
}

void TTrendArchiveFile::Close()
{
    if (FFile.isOpen())
        FFile.close();
    FCutPending = false;
    // Lines still in the buffer are discarded, not written; call Flush first to keep them.
    DropBuffer();
}

bool TTrendArchiveFile::Rewind()
{
    DropBuffer();
    if (!FFile.isOpen() || !FFile.seek(FStartPos))
        return false;
    // The records behind FStartPos stay on disk until the next write cuts them off, so a Rewind
    // with no write after it leaves the file as it was.
    FCutPending = true;
    return true;
}

void TTrendArchiveFile::DropBuffer()
{
    FBuffer.clear();
    FBufferedLines = 0;
}

int TTrendArchiveFile::EndLastLine()
{
    const int64_t size = FFile.size();
    // An empty file has no last byte to check; the position only has to be at its end.
    if (size <= 0 || !FFile.seek(size - 1))
        return FFile.seek(std::max<int64_t>(size, 0)) ? arcOk : arcCannotRead;
    char last = 0;
    if (!FFile.getChar(&last) || !FFile.seek(size))
        return arcCannotRead;
    if (last == '\n')
        return arcOk;
    // The first line was found equal to the header: when it is all the file holds, it is
    // whole and only its line end is missing.
    const bool headerOnly = !FHeaderStr.isEmpty() && size < FHeaderStr.toUtf8().size();
    // A '\r' at the end shows the line was complete but for its '\n'. With any other ending, a
    // record may have lost digits or columns, so the file is refused rather than continued.
    if (last != '\r' && !headerOnly)
        return arcCutLastLine;
    const QByteArray end = last == '\r' ? QByteArray("\n") : QByteArray("\r\n");
    return FFile.write(end) == end.size() ? arcOk : arcCannotWrite;
}

bool TTrendArchiveFile::WriteBytes(const QByteArray &Bytes)
{
    if (FCutPending) {
        const int64_t pos = FFile.pos();
        // Cuts away what Rewind gave up. If this fails, FCutPending stays set and the next write
        // tries again.
        if (!FFile.resize(pos) || !FFile.seek(pos))
            return false;
        FCutPending = false;
    }
    const int64_t before = FFile.pos();
    if (FFile.write(Bytes) == Bytes.size())
        return true;
    // A full disk stopped the write part-way: the cut records go, the records before stay.
    if (FFile.resize(before))
        FFile.seek(before);
    return false;
}

bool TTrendArchiveFile::WriteLine(const QString &Line)
{
    // The buffered lines go first to keep the records in order; if they cannot be written, Line is
    // not written either.
    if (!FFile.isOpen() || Line.isEmpty() || !WriteBuffer())
        return false;
    return WriteBytes(Line.toUtf8());
}

bool TTrendArchiveFile::BufferLine(const QString &Line)
{
    if (!FFile.isOpen()) {
        // The lines gathered so far are lost together with this one.
        FDroppedLines = FBufferedLines + 1;
        DropBuffer();
        return false;
    }
    if (Line.isEmpty()) {
        // No record: the ones gathered before it still go to the file.
        FDroppedLines = (WriteBuffer() ? 0 : FDroppedLines) + 1;
        return false;
    }
    if (FBuffer.isEmpty())
        FBuffer.reserve(BufferBytes + 1024);
    FBuffer += Line.toUtf8();
    ++FBufferedLines;
    // True may only mean that the line is gathered; a write error shows up on the call that fills
    // the buffer or in Flush.
    return FBuffer.size() < BufferBytes || WriteBuffer();
}

bool TTrendArchiveFile::WriteBuffer()
{
    if (!FFile.isOpen())
        return false;
    const bool ok = FBuffer.isEmpty() || WriteBytes(FBuffer);
    // The buffer is emptied even after a failure, so its lines are not tried again; FDroppedLines
    // tells how many were lost.
    FDroppedLines = ok ? 0 : FBufferedLines;
    DropBuffer();
    return ok;
}

bool TTrendArchiveFile::Flush()
{
    return WriteBuffer() && FFile.flush();
}

int64_t TTrendArchiveFile::Size() const
{
    // Lines still in the buffer are not counted.
    return FFile.isOpen() ? int64_t(FFile.size()) : -1;
}
