// The trend archive's first-line reader and the decisions taken on it, over any file
// content: the line ends with CR LF and holds no line end before it, the read position
// is restored, the line is at most 64 KiB, and opening the file for appending either
// accepts it (the file is left untouched) or refuses it with the unsuitable-format code.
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
    FUZZ_CHECK(code == arcOk || code == arcUnsuitable || (content.isEmpty() && code == arcCannotWrite));
    if (!content.isEmpty()) {
        FUZZ_CHECK(!newFile);
        FUZZ_CHECK_EQ(code == arcOk, ArchiveFirstLineAccepted(headerOn, line, header, QLatin1Char(';')));
        if (code == arcOk)
            FUZZ_CHECK_EQ(file.StartPos(), int64_t(content.size()));
    }
    file.Close();
    QFile check(path);
    FUZZ_CHECK(check.open(QIODevice::ReadOnly));
    FUZZ_CHECK(content.isEmpty() ? true : check.readAll() == content);
    return 0;
}
