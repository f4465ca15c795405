// The trend archive's first-line reader and the decisions taken on it, over any file
// content: the line ends with CR LF and holds no line end before it, the read position
// is restored, the line is at most 64 KiB, and opening the file for appending either
// accepts it (the file gains at most the line end its last line lacks) or refuses it,
// unchanged, as of an unsuitable format or as ending in a cut record. A file taken that
// a recording then wrote a record into is taken again by the next recording, as it is,
// its records starting behind that one.
//
// Input: byte 0 bit 0 header option; then the file content.

#include "FuzzSupport.h"
#include "TrendArchiveFile.h"

#include <QBuffer>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    fuzz::TInput in(aData, aSize);
    const bool headerOn = (in.Byte() & 1) != 0;
    const QByteArray content = in.Rest();
    const QString header = QStringLiteral("Time stamp [yyyy.mm.dd hh:mm:ss];PV [m];Current [mA]\r\n");

    QBuffer buffer;
    buffer.setData(content);
    FUZZ_CHECK(buffer.open(QIODevice::ReadOnly));
    buffer.seek(content.size() / 2);
    QString line;
    const bool read = ReadArchiveFirstLine(buffer, line);
    FUZZ_CHECK_EQ(buffer.pos(), qint64(content.size() / 2));
    if (read) {
        FUZZ_CHECK(line.endsWith(QStringLiteral("\r\n")));
        FUZZ_CHECK(!line.left(line.size() - 2).contains(QLatin1Char('\n')));
        FUZZ_CHECK(line.toUtf8().size() <= 64 * 1024 + 2 || line.contains(QChar::ReplacementCharacter));
    }

    const QString path = fuzz::WriteScratchFile(QStringLiteral("archive.csv"), content);
    TTrendArchiveFile file;
    bool newFile = false;
    const int code = file.Open(path, headerOn, header, QLatin1Char(';'), newFile);
    FUZZ_CHECK(code == arcOk || code == arcUnsuitable || code == arcCutLastLine
               || (content.isEmpty() && code == arcCannotWrite));
    // A file taken gains at most the line end its last line lacks.
    QByteArray expected = content;
    if (code == arcOk && !content.isEmpty() && !content.endsWith('\n'))
        expected += content.endsWith('\r') ? QByteArray("\n") : QByteArray("\r\n");
    if (!content.isEmpty()) {
        FUZZ_CHECK(!newFile);
        FUZZ_CHECK_EQ(code == arcOk || code == arcCutLastLine,
                      ArchiveFirstLineAccepted(headerOn, line, header, QLatin1Char(';')));
        if (code == arcOk)
            FUZZ_CHECK_EQ(file.StartPos(), int64_t(expected.size()));
    }
    file.Close();
    QFile check(path);
    FUZZ_CHECK(check.open(QIODevice::ReadOnly));
    if (!content.isEmpty())
        FUZZ_CHECK_EQ(check.readAll(), expected);
    check.close();
    if (code != arcOk)
        return 0;

    FUZZ_CHECK_EQ(file.Open(path, headerOn, header, QLatin1Char(';'), newFile), int(arcOk));
    const QString record = QStringLiteral("2026.03.04 10:00:00;1.5;4.2\r\n");
    FUZZ_CHECK(file.WriteLine(record));
    file.Close();
    FUZZ_CHECK(check.open(QIODevice::ReadOnly));
    const QByteArray recorded = check.readAll();
    check.close();
    FUZZ_CHECK(recorded.endsWith(record.toUtf8()));
    FUZZ_CHECK_EQ(file.Open(path, headerOn, header, QLatin1Char(';'), newFile), int(arcOk));
    FUZZ_CHECK(!newFile);
    FUZZ_CHECK_EQ(file.StartPos(), int64_t(recorded.size()));
    file.Close();
    FUZZ_CHECK(check.open(QIODevice::ReadOnly));
    FUZZ_CHECK_EQ(check.readAll(), recorded);
    return 0;
}
