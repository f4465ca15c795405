/*
 * Checks how trend points become the text lines of a CSV archive and how these lines reach the
 * file. TArchiveSettings describes the columns; BuildArchiveHeaderLine and
 * PrepareArchiveLineFormat read it, and BuildArchiveRecordLine then turns one index of a point
 * source into a line. TTrendArchiveFile takes the header in Open, which decides whether an
 * existing file may be continued, and then the lines, either one by one with WriteLine or gathered
 * with BufferLine and finished with Flush. The failure tests lower the file size limit of the
 * process so that a write stops part-way, and check that only whole records remain.
 */
#include "TrendArchive.h"
#include "TrendArchiveFile.h"

#include "DateTimeUtils.h"
#include "Format.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <iterator>
#include <limits>
#include <sys/resource.h>

namespace {

// X holds the time stamps and Y the values at the same index, so the two must have equal length.
struct TSeriesData
{
    std::vector<double> X, Y;
};

// Serves points straight from memory. The count comes from X alone and no index is checked, so a Y
// shorter than X would be read past its end.
class TVectorSource : public ITrendArchiveSource
{
public:
    std::vector<TSeriesData> Series;
    int SeriesCount() const override { return int(Series.size()); }
    int PointCount(int s) const override { return int(Series[size_t(s)].X.size()); }
    double XValue(int s, int i) const override { return Series[size_t(s)].X[size_t(i)]; }
    double YValue(int s, int i) const override { return Series[size_t(s)].Y[size_t(i)]; }
};

// Settings with the program's defaults, hours as "hh", PV and Current.
void FillSettings(TArchiveSettings &s)
{
    s.SetFileSaveMode(sfMode_CSV);
    TCSV_FileSettings *csv = s.CSV_FileSettings();
    csv->InitDefaultLocalSettings();
    // A failed ASSERT in a helper leaves only the helper: the calling test would go on with
    // settings that have no fields.
    ASSERT_TRUE(csv->SetTimeFormat(QStringLiteral("hh:mm:ss")));
    TMappingDataFieldsItem *pv = s.DataFieldsMap()->AddItem();
    pv->SetFieldName(QStringLiteral("PV"));
    pv->SetFieldValue(QStringLiteral("PV"));
    pv->SetSeriesName(QStringLiteral("Series_PV"));
    pv->SetMeasureUnit(QStringLiteral("m"));
    TMappingDataFieldsItem *cur = s.DataFieldsMap()->AddItem();
    cur->SetFieldName(QStringLiteral("Current"));
    cur->SetFieldValue(QStringLiteral("Current"));
    cur->SetSeriesName(QStringLiteral("Series_Current"));
    cur->SetMeasureUnit(QStringLiteral("mA"));
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    // The marker text keeps a file that cannot be opened apart from an empty one, which some tests
    // expect.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is closed when f goes out of scope, so the bytes are in place for whatever opens
    // the path next.
    f.write(bytes);
}

// The file size limit of the process, standing in for a full disk while it lives.
class TFileSizeLimit
{
public:
    // The limit holds for the whole process, so an object of this class should live only around
    // the write under test. Set() tells whether the limit took effect; without it the write would
    // simply succeed.
    explicit TFileSizeLimit(int64_t Bytes)
    {
        getrlimit(RLIMIT_FSIZE, &FOld);
        // Crossing the limit raises SIGXFSZ, which ends the process by default. When it is
        // ignored, the write call reports an error instead and the code under test can react.
        FOldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = FOld;
        // Only the soft limit is lowered. The hard limit stays, which lets the destructor raise
        // the soft one again without special rights.
        tight.rlim_cur = rlim_t(Bytes);
        FSet = setrlimit(RLIMIT_FSIZE, &tight) == 0;
    }
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldSignal);
    }
    bool Set() const { return FSet; }

private:
    rlimit FOld{};
    void (*FOldSignal)(int) = nullptr;
    bool FSet = false;
};

// Computed on use: the date tables of another unit may not be set up during static initialisation.
double T0() { return EncodeDateTime(2026, 3, 4, 10, 20, 30, 0); }
// Times are counted in days, so one second is 1/86400.
const double Sec = 1.0 / 86400;

} // namespace

TEST(TrendArchive, MappingNotifiesLinksAndKeepsIds)
{
    TDataFieldsMapping map;
    std::vector<QString> log;
    TDataFieldItemLinks link;
    link.OnAddItem = [&](QObject *, TMappingDataFieldsItem *i) { log.push_back(QStringLiteral("add %1").arg(i->IndexID())); };
    link.OnChangedItem = [&](QObject *, TMappingDataFieldsItem *i) { log.push_back(QStringLiteral("chg %1").arg(i->IndexID())); };
    link.OnDelItem = [&](QObject *, int id, const QString &name) { log.push_back(QStringLiteral("del %1 %2").arg(id).arg(name)); };
    map.RegisterLink(&link);
    // The second registration of the same link must have no effect: the expected log below holds
    // each event once.
    map.RegisterLink(&link);
    map.AddItem()->SetFieldName(QStringLiteral("A"));
    map.AddItem()->SetFieldName(QStringLiteral("B"));
    map.GetItem(1)->SetFieldName(QStringLiteral("B")); // equal: no event
    EXPECT_TRUE(map.DelItem(0));
    // One item is left after the deletion, so index 1 is out of range and the call returns false
    // without an event.
    EXPECT_FALSE(map.DelItem(1));
    EXPECT_EQ(map.AddItem()->IndexID(), 2); // the count after adding, never renumbered
    map.SetAllInvert();
    EXPECT_FALSE(map.GetItem(0)->Active());
    EXPECT_EQ(map.GetItemByFieldName(QStringLiteral("B")), map.GetItem(0));
    // The item added last never got a field name, yet an empty name finds nothing.
    EXPECT_EQ(map.GetItemByFieldName(QString()), nullptr);
    // An item announces itself before it is named, hence "add" before "chg". B has kept ID 2 and
    // the item added after the deletion got 2 as well, so IDs are not unique; the last two entries
    // are the inversion reaching each of these items.
    const std::vector<QString> expected = {QStringLiteral("add 1"), QStringLiteral("chg 1"), QStringLiteral("add 2"),
                                           QStringLiteral("chg 2"), QStringLiteral("del 1 A"), QStringLiteral("add 2"),
                                           QStringLiteral("chg 2"), QStringLiteral("chg 2")};
    EXPECT_EQ(log, expected);
    map.UnRegisterLink(&link);
    map.DelAllItem();
    EXPECT_EQ(map.Count(), 0);
    // After the link is taken out, deleting the items leaves the log as it was.
    EXPECT_EQ(log.size(), expected.size());
}

TEST(TrendArchive, SettingsDefaults)
{
    TArchiveSettings s;
    EXPECT_EQ(s.FileSaveMode(), sfMode_none_def);
    s.CSV_FileSettings()->SetFilePath(QStringLiteral("/tmp/a.csv"));
    // The path is stored in the CSV settings but is only visible through the archive settings once
    // the CSV mode is chosen.
    EXPECT_EQ(s.FilePath(), QString());
    s.SetFileSaveMode(sfMode_CSV);
    EXPECT_EQ(s.FilePath(), QStringLiteral("/tmp/a.csv"));
    EXPECT_EQ(s.CSV_FileSettings()->LocalSettingsMode(), LSMode_Manual);
    EXPECT_TRUE(s.AttachUnitToDataFieldHeader());
    s.SetIncludeDateFieldHeader(false);
    // The unit is part of the header, so the option reads false as soon as the header is switched
    // off.
    EXPECT_FALSE(s.AttachUnitToDataFieldHeader());
    EXPECT_EQ(s.ArchiveLineSizeEstimate(), 20);
}

TEST(TrendArchive, HeaderAndRecordLines)
{
    TArchiveSettings s;
    FillSettings(s);
    // The series name picks the column that gets the extra text: Series_PV belongs to the first
    // field, so "(Lev)" appears there and the Current column has its unit alone.
    EXPECT_EQ(BuildArchiveHeaderLine(s, QStringLiteral("Series_PV"), QStringLiteral("Lev")),
              QStringLiteral("Time stamp [yyyy.mm.dd hh:mm:ss];PV [m] - (Lev);Current [mA]\r\n"));
    s.SetAttachUnitToDataFieldHeader(false);
    EXPECT_EQ(BuildArchiveHeaderLine(s, QStringLiteral("Series_PV"), QString()),
              QStringLiteral("Time stamp [yyyy.mm.dd hh:mm:ss];PV;Current\r\n"));

    TMappingDataFieldsItem *third = s.DataFieldsMap()->AddItem();
    third->SetFieldValue(QStringLiteral("SV"));
    TVectorSource src;
    // The second series has one point and the third has NaN as its second value, which gives two
    // different reasons for a missing number in record 1.
    src.Series = {{{T0(), T0() + Sec}, {1.5, -2.25}}, {{T0()}, {4.12345}}, {{T0(), T0() + Sec}, {7, std::nan("")}}};
    TArchiveLineFormat f = PrepareArchiveLineFormat(s);
    EXPECT_EQ(BuildArchiveRecordLine(f, src, 0), QStringLiteral("2026.03.04 10:20:30;1,5000;4,1235;7,0000\r\n"));
    // Both the absent point and the NaN are written as null, so the number of columns stays the
    // same in each row.
    EXPECT_EQ(BuildArchiveRecordLine(f, src, 1), QStringLiteral("2026.03.04 10:20:31;-2,2500;null;null\r\n"));
    // No series has a third point. The empty string tells the caller that there is no such record.
    EXPECT_EQ(BuildArchiveRecordLine(f, src, 2), QString());
    // Switching off the middle field drops its column, but the third field still reads the third
    // series: 7,0000 follows 1,5000. The format is prepared again after the change.
    s.DataFieldsMap()->GetItem(1)->SetActive(false);
    f = PrepareArchiveLineFormat(s);
    EXPECT_EQ(BuildArchiveRecordLine(f, src, 0), QStringLiteral("2026.03.04 10:20:30;1,5000;7,0000\r\n"));
}

TEST(TrendArchive, SameSecondPointsKeepTheirOwnValues)
{
    TArchiveSettings s;
    FillSettings(s);
    TVectorSource src;
    // The first two points share one time stamp. A lookup by time alone would give the same point
    // for both rows, whereas row 1 has to show 2 and 20.
    src.Series = {{{T0(), T0(), T0() + Sec}, {1, 2, 3}}, {{T0(), T0(), T0() + Sec}, {10, 20, 30}}};
    const TArchiveLineFormat f = PrepareArchiveLineFormat(s);
    EXPECT_DOUBLE_EQ(src.XValue(0, 0), T0());
    EXPECT_EQ(BuildArchiveRecordLine(f, src, 0), QStringLiteral("2026.03.04 10:20:30;1,0000;10,0000\r\n"));
    EXPECT_EQ(BuildArchiveRecordLine(f, src, 1), QStringLiteral("2026.03.04 10:20:30;2,0000;20,0000\r\n"));
    EXPECT_EQ(BuildArchiveRecordLine(f, src, 2), QStringLiteral("2026.03.04 10:20:31;3,0000;30,0000\r\n"));
}

TEST(TrendArchive, FirstLineDecisions)
{
    const QString header = QStringLiteral("Time stamp [yyyy.mm.dd hh:mm:ss];PV\r\n");
    // With the header on, the first line has to equal the expected header. With it off, a line
    // that looks like a header is refused and other lines pass; the last case contains the words
    // "Time stamp" but no separator and is accepted.
    const struct { bool HeaderOn; const char *First; bool Accepted; } cases[] = {
        {true, "Time stamp [yyyy.mm.dd hh:mm:ss];PV\r\n", true},
        {true, "Time stamp [yyyy.mm.dd hh:mm:ss];SV\r\n", false},
        {true, "2026.03.04 10:20:30;1,0000\r\n", false},
        {false, "Time stamp [yyyy.mm.dd hh:mm:ss];PV\r\n", false},
        {false, "2026.03.04 10:20:30;1,0000\r\n", true},
        {false, "no separator Time stamp\r\n", true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ArchiveFirstLineAccepted(c.HeaderOn, QString::fromUtf8(c.First), header, QLatin1Char(';')), c.Accepted)
            << c.HeaderOn << " " << c.First;
    }

    // "H\r\n" is 3 bytes long, so a size of 3 means that the file holds nothing but its header.
    // Only then, or when the file is empty, may the header be replaced or removed. At 40 bytes
    // there are records behind it and the change is refused, while at 50 bytes nothing has changed
    // and the size does not matter.
    const struct { bool HeaderOn; const char *Fresh, *Akt; int64_t Size; TArchiveHeaderChange Change; } changes[] = {
        {true, "H\r\n", "H\r\n", 50, TArchiveHeaderChange::None},
        {false, "H\r\n", "", 50, TArchiveHeaderChange::None},
        {true, "G\r\n", "H\r\n", 3, TArchiveHeaderChange::Rewrite},
        {true, "G\r\n", "", 0, TArchiveHeaderChange::Rewrite},
        {false, "H\r\n", "H\r\n", 3, TArchiveHeaderChange::Empty},
        {true, "G\r\n", "H\r\n", 40, TArchiveHeaderChange::Refuse},
        {false, "H\r\n", "H\r\n", 40, TArchiveHeaderChange::Refuse},
    };
    for (const auto &c : changes) {
        EXPECT_EQ(ArchiveHeaderChangeOf(c.HeaderOn, QString::fromUtf8(c.Fresh), QString::fromUtf8(c.Akt), c.Size), c.Change)
            << c.Fresh << " " << c.Akt << " " << c.Size;
    }
}

TEST(TrendArchive, FirstLineReadsPastOneKilobyte)
{
    const QByteArray longHeader = "Time stamp [x]" + QByteArray(3000, 'a') + "\r\nrest\r\n";
    QBuffer buffer;
    buffer.setData(longHeader);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    // The reader has to start at the beginning whatever the current position is, and to put that
    // position back: the whole line is returned and pos() is 5 again.
    buffer.seek(5);
    QString line;
    ASSERT_TRUE(ReadArchiveFirstLine(buffer, line));
    // "Time stamp [x]" has 14 characters; 3000 letters and the line end follow.
    EXPECT_EQ(line.size(), 14 + 3000 + 2);
    EXPECT_EQ(buffer.pos(), 5);
    QBuffer empty;
    ASSERT_TRUE(empty.open(QIODevice::ReadOnly));
    // A file without a byte has no first line, which is different from a first line that is empty.
    EXPECT_FALSE(ReadArchiveFirstLine(empty, line));
    // Whatever line end the file uses, LF, CR LF or a lone CR, the empty line comes back as CR LF,
    // so it can be compared with a header that ends the same way.
    for (const char *blank : {"\n\n", "\r\nrest\r\n", "\r"}) {
        QBuffer b;
        b.setData(blank);
        ASSERT_TRUE(b.open(QIODevice::ReadOnly));
        ASSERT_TRUE(ReadArchiveFirstLine(b, line)) << blank;
        EXPECT_EQ(line, QStringLiteral("\r\n"));
    }
}

TEST(TrendArchive, OpeningCases)
{
    QTemporaryDir dir;
    const QString header = QStringLiteral("Time stamp [yyyy.mm.dd hh:mm:ss];PV\r\n");
    const QByteArray rec = "2026.03.04 10:20:30;1,0000\r\n";
    const struct {
        const char *Name;
        const char *Content; // nullptr: no file
        bool HeaderOn;
        int Code;
        bool NewFile;
    } cases[] = {
        {"new.csv", nullptr, true, arcOk, true},
        {"equal.csv", "Time stamp [yyyy.mm.dd hh:mm:ss];PV\r\n2026.03.04 10:20:30;1,0000\r\n", true, arcOk, false},
        {"other.csv", "Time stamp [yyyy.mm.dd hh:mm:ss];SV\r\n", true, arcUnsuitable, false},
        {"hdr-off.csv", "Time stamp [yyyy.mm.dd hh:mm:ss];PV\r\n", false, arcUnsuitable, false},
        {"plain.csv", "2026.03.04 10:20:30;1,0000\r\n", false, arcOk, false},
        // An empty first line is a line: not a header, so refused only with the option on.
        {"blank-hdr.csv", "\n\n", true, arcUnsuitable, false},
        {"blank.csv", "\r\n2026.03.04 10:20:30;1,0000\r\n", false, arcOk, false},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.Name));
        if (c.Content)
            WriteAll(path, c.Content);
        TTrendArchiveFile file;
        bool newFile = false;
        EXPECT_EQ(file.Open(path, c.HeaderOn, header, QLatin1Char(';'), newFile), c.Code) << c.Name;
        EXPECT_EQ(newFile, c.NewFile) << c.Name;
        EXPECT_EQ(file.IsOpen(), c.Code == arcOk) << c.Name;
        if (c.Code == arcOk) {
            // The record goes behind the existing content, and closing the file puts it on disk
            // before the comparison. A new file begins with the header that Open wrote.
            EXPECT_TRUE(file.WriteLine(QString::fromLatin1(rec)));
            file.Close();
            const QByteArray before = c.Content ? QByteArray(c.Content) : header.toUtf8();
            EXPECT_EQ(ReadAll(path), before + rec) << c.Name;
        }
    }
    EXPECT_EQ(GetArchiveErrorText(arcUnsuitable),
              QStringLiteral("Selected archive file has unsuitable format! Please select another file for archiving!"));

    // A directory cannot be opened as a file, and a file in a folder that does not exist cannot be
    // created. /dev/full opens normally but fails each write for lack of space, so there the error
    // comes from writing the header.
    const struct { QString Path; int Code; } bad[] = {
        {dir.path(), arcCannotOpen},
        {dir.filePath(QStringLiteral("missing/a.csv")), arcCannotCreate},
        {QStringLiteral("/dev/full"), arcCannotWrite},
    };
    for (const auto &c : bad) {
        TTrendArchiveFile file;
        bool newFile = false;
        EXPECT_EQ(file.Open(c.Path, true, header, QLatin1Char(';'), newFile), c.Code) << c.Path.toStdString();
        EXPECT_FALSE(file.IsOpen());
    }
}

// Appending to an archive whose last line lost only its line end (or a header line its
// CR LF) completes the line and starts a new one; a record cut part-way refuses the file,
// saying so, and leaves it as it was: nothing is written behind a broken record.
TEST(TrendArchive, AppendAfterACutLastLineCompletesALineEndOrRefusesACutRecord)
{
    QTemporaryDir dir;
    const QString header = QStringLiteral("Time stamp [yyyy.mm.dd hh:mm:ss];PV\r\n");
    const QByteArray rec = "2026.03.04 10:20:31;2,0000\r\n";
    // What counts is whether the last line can be shown to be whole. A final CR proves that the
    // record before it was complete, so only the LF is added. A header without a line end is whole
    // because it equals the expected one. "1,00" without a line end may have lost digits and is
    // refused. A lone LF is accepted and kept as it is.
    const struct {
        const char *Content;
        int Code;
        const char *Expected; // with rec appended when the file was taken
    } cases[] = {
        {"Time stamp [yyyy.mm.dd hh:mm:ss];PV\r\n2026.03.", arcCutLastLine,
         "Time stamp [yyyy.mm.dd hh:mm:ss];PV\r\n2026.03."},
        {"Time stamp [yyyy.mm.dd hh:mm:ss];PV\r\n2026.03.04 10:20:30;1,00", arcCutLastLine,
         "Time stamp [yyyy.mm.dd hh:mm:ss];PV\r\n2026.03.04 10:20:30;1,00"},
        {"Time stamp [yyyy.mm.dd hh:mm:ss];PV\r\n2026.03.04 10:20:30;1\r", arcOk,
         "Time stamp [yyyy.mm.dd hh:mm:ss];PV\r\n2026.03.04 10:20:30;1\r\n"},
        {"Time stamp [yyyy.mm.dd hh:mm:ss];PV\n", arcOk, "Time stamp [yyyy.mm.dd hh:mm:ss];PV\n"},
        {"Time stamp [yyyy.mm.dd hh:mm:ss];PV", arcOk, "Time stamp [yyyy.mm.dd hh:mm:ss];PV\r\n"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Content);
        const QString path = dir.filePath(QStringLiteral("cut%1.csv").arg(n++));
        WriteAll(path, c.Content);
        TTrendArchiveFile file;
        bool newFile = false;
        ASSERT_EQ(file.Open(path, true, header, QLatin1Char(';'), newFile), c.Code);
        if (c.Code == arcOk) {
            ASSERT_TRUE(file.WriteLine(QString::fromLatin1(rec)));
            file.Close();
            EXPECT_EQ(ReadAll(path), QByteArray(c.Expected) + rec);
        } else {
            EXPECT_FALSE(file.IsOpen());
            EXPECT_EQ(ReadAll(path), QByteArray(c.Expected));
        }
    }
    EXPECT_EQ(GetArchiveErrorText(arcCutLastLine),
              QStringLiteral("Selected archive file has unsuitable format! Please select another file for archiving!"
                             "\r\nIts last record is cut off: the recording that wrote it was stopped part-way."));
}

// A record the disk takes only part of is cut away again: the archive ends with the last
// whole record. The file size limit of the process stands in for a full disk.
TEST(TrendArchive, RecordStoppedPartWayLeavesNoCutLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.csv"));
    const QString header = QStringLiteral("H;PV\r\n");
    TTrendArchiveFile file;
    bool newFile = false;
    ASSERT_EQ(file.Open(path, true, header, QLatin1Char(';'), newFile), arcOk);
    ASSERT_TRUE(file.WriteLine(QStringLiteral("2026.03.04 10:20:30;1,0000\r\n")));
    const int64_t whole = file.Size();
    bool written = true;
    {
        // The header takes 6 bytes and the record 28, so whole is 34. Ten bytes of the next record
        // still fit under the limit, which makes the write stop in the middle of the date.
        const TFileSizeLimit limit(whole + 10);
        ASSERT_TRUE(limit.Set());
        written = file.WriteLine(QStringLiteral("2026.03.04 10:20:31;2,0000\r\n"));
    }
    // The result is checked after the limit is lifted, so that output of the test itself cannot
    // run into it.
    EXPECT_FALSE(written);
    EXPECT_EQ(file.Size(), whole);
    // The next record has to start exactly where the last whole one ended. If the ten bytes had
    // stayed, they would stand in front of it in the same line.
    ASSERT_TRUE(file.WriteLine(QStringLiteral("2026.03.04 10:20:32;3,0000\r\n")));
    file.Close();
    EXPECT_EQ(ReadAll(path), QByteArray("H;PV\r\n2026.03.04 10:20:30;1,0000\r\n2026.03.04 10:20:32;3,0000\r\n"));
}

TEST(TrendArchive, ToggledHeaderOnAnOpenFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.csv"));
    const QString header = QStringLiteral("Time stamp [x];PV\r\n");
    const QString header2 = QStringLiteral("Time stamp [x];PV [m]\r\n");
    TTrendArchiveFile file;
    bool newFile = false;
    ASSERT_EQ(file.Open(path, true, header, QLatin1Char(';'), newFile), arcOk);
    // Opening the same path again on an open file applies changed header settings. It works as
    // long as the file holds no record: the header is rewritten, removed and written again in
    // turn.
    EXPECT_EQ(file.Open(path, true, header2, QLatin1Char(';'), newFile), arcOk); // rewritten
    EXPECT_EQ(ReadAll(path), header2.toUtf8());
    EXPECT_EQ(file.Open(path, false, header2, QLatin1Char(';'), newFile), arcOk); // emptied
    EXPECT_EQ(ReadAll(path), QByteArray());
    EXPECT_EQ(file.Open(path, true, header, QLatin1Char(';'), newFile), arcOk); // header again
    EXPECT_EQ(ReadAll(path), header.toUtf8());
    ASSERT_TRUE(file.WriteLine(QStringLiteral("r1\r\n")));
    // The record has to be in the file before the next Open, since the decision there depends on
    // what stands behind the header.
    ASSERT_TRUE(file.Flush());
    EXPECT_EQ(file.Open(path, false, header, QLatin1Char(';'), newFile), arcUnsuitable); // records present
    // The refusal also closes the file, although it was open and in use before.
    EXPECT_FALSE(file.IsOpen());
}

TEST(TrendArchive, RewindCutsTheOldTail)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.csv"));
    const QString header = QStringLiteral("H;PV\r\n");
    TTrendArchiveFile file;
    bool newFile = false;
    ASSERT_EQ(file.Open(path, true, header, QLatin1Char(';'), newFile), arcOk);
    for (const char *l : {"r1\r\n", "r2\r\n", "r3\r\n"}) {
        ASSERT_TRUE(file.WriteLine(QString::fromLatin1(l)));
    }
    // Rewinding goes back to the end of the header and drops what follows. Without the cut, n1
    // would only cover r1, which is just as long, and r2 and r3 would remain behind it.
    ASSERT_TRUE(file.Rewind());
    ASSERT_TRUE(file.WriteLine(QStringLiteral("n1\r\n")));
    ASSERT_TRUE(file.Flush());
    EXPECT_EQ(ReadAll(path), QByteArray("H;PV\r\nn1\r\n"));
}

TEST(TrendArchive, FreeSpaceQueryIsReplaceable)
{
    QString asked;
    // The setter returns the query used so far. It has to be put back below, because the lambda
    // refers to the local asked and would outlive it.
    const TArchiveFreeSpaceQuery old = SetArchiveFreeSpaceQuery([&](const QString &folder) {
        asked = folder;
        return int64_t(5000);
    });
    EXPECT_EQ(ArchiveFreeSpace(QStringLiteral("/tmp/x/a.csv")), 5000);
    // The query is given the folder and not the path of the archive.
    EXPECT_EQ(asked, QStringLiteral("/tmp/x"));
    SetArchiveFreeSpaceQuery(old);
    EXPECT_GT(ArchiveFreeSpace(QStringLiteral("/tmp/a.csv")), 0);
}

// A whole-trend save gathers its records into blocks: the file gets the bytes that one
// write per record gives, after a rewind too, whatever the record count against the block size.
TEST(TrendArchive, BufferedRecordsWriteTheBytesOfOneWritePerRecord)
{
    TArchiveSettings settings;
    FillSettings(settings);
    TVectorSource source;
    const int counts[] = {1, 3000, 20000};
    for (int count : counts) {
        SCOPED_TRACE(count);
        source.Series.assign(2, {});
        // Two neighbouring records share each second, because i / 2 is an integer division. The
        // pointer difference is the index of the series, so the values of the second series are
        // higher by 1.
        for (int i = 0; i < count; ++i) {
            for (TSeriesData &s : source.Series) {
                s.X.push_back(T0() + (i / 2) * Sec);
                s.Y.push_back(i * 0.25 + double(&s - source.Series.data()));
            }
        }
        const TArchiveLineFormat format = PrepareArchiveLineFormat(settings);
        const QString header = BuildArchiveHeaderLine(settings, QString(), QString());
        QTemporaryDir dir;
        QByteArray files[2];
        // The first pass writes each line at once and gives the reference; the second sends the
        // same lines through the buffer.
        for (int buffered = 0; buffered < 2; ++buffered) {
            const QString path = dir.filePath(QStringLiteral("a%1.csv").arg(buffered));
            TTrendArchiveFile file;
            bool newFile = false;
            ASSERT_EQ(file.Open(path, true, header, QLatin1Char(';'), newFile), arcOk);
            // An earlier save that the rewind cuts away.
            ASSERT_TRUE(file.WriteLine(QStringLiteral("old record\r\n")));
            ASSERT_TRUE(file.Rewind());
            for (int i = 0; i < count; ++i) {
                const QString line = BuildArchiveRecordLine(format, source, i);
                ASSERT_TRUE(buffered ? file.BufferLine(line) : file.WriteLine(line));
            }
            ASSERT_TRUE(file.Flush());
            // After the flush the size the object reports has to agree with the bytes that can be
            // read from disk.
            EXPECT_EQ(file.Size(), ReadAll(path).size());
            file.Close();
            files[buffered] = ReadAll(path);
        }
        EXPECT_EQ(files[1], files[0]);
        // One line end per record and one for the header; a leftover "old record" would add
        // another.
        EXPECT_EQ(files[0].count('\n'), count + 1);
    }
}

// A block the disk does not take whole is cut away: the file ends with the records before
// it, and the lines not written are counted, a refused record included.
TEST(TrendArchive, ABlockStoppedPartWayLeavesTheRecordsBefore)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.csv"));
    TTrendArchiveFile file;
    bool newFile = false;
    ASSERT_EQ(file.Open(path, true, QStringLiteral("H;PV\r\n"), QLatin1Char(';'), newFile), arcOk);
    const QString record = QStringLiteral("2026.03.04 10:20:30;1,0000\r\n");
    ASSERT_TRUE(file.BufferLine(record));
    // One record is written out by hand, so that whole marks a position behind a real record: 6 +
    // 28 = 34 bytes.
    ASSERT_TRUE(file.WriteBuffer());
    const int64_t whole = file.Size();
    // This is the number of records whose total first exceeds the buffer size, so the call that
    // brings the last of them needs the block to be written.
    const int perBlock = TTrendArchiveFile::BufferBytes / int(record.size()) + 1;
    int accepted = 0;
    {
        // The 1000 bytes have room for 35 records of 28 bytes and 20 bytes of the 36th. The size
        // still has to return to 34: a block is kept whole or not at all.
        const TFileSizeLimit limit(whole + 1000);
        ASSERT_TRUE(limit.Set());
        while (file.BufferLine(record))
            ++accepted;
    }
    // The calls before the failing one only filled the buffer and reported success. The failing
    // call is not accepted, but its record counts as dropped, hence the difference of one.
    EXPECT_EQ(accepted, perBlock - 1);
    EXPECT_EQ(file.DroppedLines(), perBlock);
    EXPECT_EQ(file.Size(), whole);
    ASSERT_TRUE(file.BufferLine(record));
    // An empty line, which is what BuildArchiveRecordLine gives for a missing record, is refused
    // and counted. The count is now 1 and no longer includes the lost block, and the record
    // buffered just before it is kept.
    EXPECT_FALSE(file.BufferLine(QString()));
    EXPECT_EQ(file.DroppedLines(), 1);
    EXPECT_EQ(file.Size(), whole + record.size());
    file.Close();
    // A closed file accepts no line. The count is 1 and not 2, so refusals do not add up over
    // separate failures.
    EXPECT_FALSE(file.BufferLine(record));
    EXPECT_EQ(file.DroppedLines(), 1);
}

// The record's numbers are "%0.4f" of the program's formatter, rounding and signs included.
TEST(TrendArchive, RecordNumbersAreTheFormattersFourDecimals)
{
    TArchiveSettings settings;
    FillSettings(settings);
    // With the second field off, a line has just one number behind the time stamp.
    settings.DataFieldsMap()->GetItem(1)->SetActive(false);
    // The list has both signs of zero, values close to half of the fourth decimal, small negative
    // values that may round to zero, and numbers with many digits. Infinity is expected as the
    // formatter writes it, unlike NaN, which becomes null.
    const double values[] = {0.0, -0.0, 1.23455, -1.23445, 2.5e-5, -4.9e-5, 12345678.98765, 1e20, -7.0,
                             std::numeric_limits<double>::infinity()};
    TVectorSource source;
    source.Series.assign(1, {});
    for (double v : values) {
        source.Series[0].X.push_back(T0());
        source.Series[0].Y.push_back(v);
    }
    const TArchiveLineFormat format = PrepareArchiveLineFormat(settings);
    for (int i = 0; i < int(std::size(values)); ++i) {
        const QString line = BuildArchiveRecordLine(format, source, i);
        EXPECT_EQ(line, QStringLiteral("2026.03.04 10:20:30;")
                            + Format(QStringLiteral("%0.4f"), {values[i]}, format.NumberFormat) + QStringLiteral("\r\n"))
            << values[i];
    }
}

// A whole-trend save writes, byte for byte, what the first writer of this file format wrote
// for the same trend (data/whole_save.csv): shared time stamps, gaps, series shorter than the
// PV, values from 1e-9 to 1e20 of both signs, halves at the fourth decimal and a decimal point.
TEST(TrendArchive, WholeSaveKeepsTheFirstWritersBytes)
{
    TArchiveSettings settings;
    FillSettings(settings);
    TMappingDataFieldsItem *third = settings.DataFieldsMap()->AddItem();
    third->SetFieldValue(QStringLiteral("Level"));
    third->SetSeriesName(QStringLiteral("Series_Level"));
    const double edges[] = {0.0,     -0.0,     0.00005,  -0.00005, 0.000049999, 1.99995,  -2.67505, 9.99995,
                            999.99995, 1e14,   123456789012345.67,   999999999999999.9, 1e15, 1e17 + 1, 1e18,
                            -1e19,   1e-9,     -1e-5,    0.1,      1.0 / 3,     2.0 / 3,  1234.56785};
    TVectorSource source;
    source.Series.assign(3, {});
    // The start value is fixed because the result is compared with a stored file. The edge values,
    // the formulas below and the order of the calls to next() all shape the data, so a change to
    // any of them makes the stored bytes unusable.
    uint64_t seed = 0x9E3779B97F4A7C15u;
    // The multiplication wraps at 64 bits, which is well defined for unsigned numbers. The shift
    // drops the 11 lowest bits and leaves 53, as many as a double holds exactly.
    const auto next = [&seed] {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        return seed >> 11;
    };
    const int records = 300;
    for (int i = 0; i < records; ++i) {
        const double x = T0() + (i / 3) * Sec; // three records share each second
        const double mantissa = double(next() % 10000000) / 1000000.0;
        // The mantissa lies below 10 and the exponent runs from -9 to 20. Odd records are
        // negative. Both random numbers are drawn for the first 22 records too, where the edge
        // values replace y in the first series.
        const double y = (i % 2 ? -1 : 1) * mantissa * std::pow(10.0, int(next() % 30) - 9);
        source.Series[0].X.push_back(x);
        source.Series[0].Y.push_back(i < int(std::size(edges)) ? edges[i] : y);
        // Points of this series do not line up with the record index: record 3 is its third point,
        // as record 2 has none. A gap arises in two ways, by a point left out and by a NaN at
        // multiples of 17.
        if (i % 3 != 2 && i < 250) { // a second's third point and the end missing, some gaps
            source.Series[1].X.push_back(x);
            source.Series[1].Y.push_back(i % 17 == 0 ? std::nan("") : y * 0.5 + 0.00005);
        }
        source.Series[2].X.push_back(x);
        // The values sit on halves of the fourth decimal, approached from both sides: record 1
        // gives 0.0001 + 0.00005 and record 2 gives 0.0002 - 0.00005, both 0.00015.
        source.Series[2].Y.push_back(i * 0.0001 + (i % 2 ? 0.00005 : -0.00005));
    }
    QTemporaryDir dir;
    QByteArray saves[2];
    for (int point = 0; point < 2; ++point) {
        const QChar separator = point ? QLatin1Char('.') : QLatin1Char(',');
        // The setter is called only when the separator really changes, so the assertion does not
        // depend on its answer to an equal value.
        if (settings.CSV_FileSettings()->DecimalSeparator() != separator) {
            ASSERT_TRUE(settings.CSV_FileSettings()->SetDecimalSeparator(separator));
        }
        const QString path = dir.filePath(QStringLiteral("save%1.csv").arg(point));
        TTrendArchiveFile file;
        bool newFile = false;
        ASSERT_EQ(file.Open(path, true, BuildArchiveHeaderLine(settings, QString(), QString()), QLatin1Char(';'),
                            newFile),
                  arcOk);
        // The format is prepared after the separator is chosen, since the number format it carries
        // decides how the decimals are written.
        const TArchiveLineFormat format = PrepareArchiveLineFormat(settings);
        for (int i = 0; i < records; ++i)
            ASSERT_TRUE(file.BufferLine(BuildArchiveRecordLine(format, source, i)));
        ASSERT_TRUE(file.Flush());
        file.Close();
        saves[point] = ReadAll(path);
    }
    // The environment variable names the folder with the test data. If it is unset the path points
    // to the root folder, and a file not found there shows up as a difference below.
    const QString data = QString::fromLocal8Bit(qgetenv("VERIMO_TEST_DATA"));
    // The stored file holds the two saves one after the other, first with the decimal comma and
    // then with the point, each with its own header.
    EXPECT_EQ(saves[0] + saves[1], ReadAll(data + QStringLiteral("/whole_save.csv")));
}

// Over many values of every magnitude, each digit pattern rounding either way, a record's
// number is the formatter's "%0.4f".
TEST(TrendArchive, RecordNumbersMatchTheFormatterAcrossMagnitudes)
{
    TArchiveSettings settings;
    FillSettings(settings);
    settings.DataFieldsMap()->GetItem(1)->SetActive(false);
    TVectorSource source;
    source.Series.assign(1, {});
    uint64_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        // The top four bits give 0 to 15, hence the added 1.
        const int digits = int(seed >> 60) + 1; // 1 to 16 significant digits
        const double mantissa = double((seed >> 8) % 10000000000000000u) / 1e16;
        // Rounding to a chosen number of digits yields short values as well as long ones: with 3
        // digits, 0.12345 becomes 0.123. The next step adds the sign and an exponent from -8 to
        // 19.
        const double rounded = std::round(mantissa * std::pow(10.0, digits)) / std::pow(10.0, digits);
        const double value = (i % 2 ? -rounded : rounded) * std::pow(10.0, int((seed >> 3) % 28) - 8);
        source.Series[0].X.push_back(T0() + i * Sec);
        source.Series[0].Y.push_back(value);
    }
    const TArchiveLineFormat format = PrepareArchiveLineFormat(settings);
    for (int i = 0; i < source.PointCount(0); ++i) {
        const QString line = BuildArchiveRecordLine(format, source, i);
        // Cuts the number out of the line: the text after the first separator, without the CR LF.
        // From "2026.03.04 10:20:30;1,5000\r\n" this leaves "1,5000".
        const QString number = line.mid(line.indexOf(QLatin1Char(';')) + 1).chopped(2);
        // The expected text comes from the formatter's fixed notation with four decimals and the
        // same number format as the record. The first mismatch ends the test and prints the value
        // concerned.
        ASSERT_EQ(number, FloatToStrF(source.Series[0].Y[size_t(i)], TFloatFormat::ffFixed, 18, 4, format.NumberFormat))
            << source.Series[0].Y[size_t(i)];
    }
}
