/*
 * Computes CRC-32 values over bytes, UTF-16 text, streams, files and XML trees, and turns them
 * into hex text and back. The data ends up in Feed, which takes and returns the raw register, so
 * the result of one call is the start value of the next. The stream and XML forms start the
 * register at 0xFFFFFFFF and complement it once at the end. The class keeps no state between
 * calls; the register travels only through arguments and results.
 */
#include "CRC32Generator.h"


#include <QFile>
#include <QIODevice>
#include <QSysInfo>
#include <zlib.h>

namespace {

// zlib keeps the complemented register at its interface.
uint32_t Feed(uint32_t crc, const void *data, size_t size)
{
    const auto *bytes = static_cast<const Bytef *>(data);
    // Raw 0xFFFFFFFF becomes 0, the value a zlib checksum starts from, and the return flips it
    // back; both flips are needed for calls to chain. With size 0 the loop is skipped and crc
    // comes back unchanged.
    uLong z = ~crc & 0xFFFFFFFFu;
    while (size > 0) {
        // zlib takes the length as uInt, which can be narrower than size_t, so a large block goes
        // in pieces of at most 1 GiB.
        const uInt chunk = size > 0x40000000u ? 0x40000000u : uInt(size);
        z = crc32(z, bytes, chunk);
        bytes += chunk;
        size -= chunk;
    }
    return ~uint32_t(z);
}

} // namespace

TCRC_Generator::TCRC_Generator(QObject *AOwner) : TMyComponent(AOwner) {}

uint32_t TCRC_Generator::ReCountCRC(uint8_t b, uint32_t crc) const
{
    return Feed(crc, &b, 1);
}

uint32_t TCRC_Generator::ReCountCRC(QChar c, uint32_t crc) const
{
    // 'A' (0x0041) gives the bytes 41 and 00 on any machine.
    const uint8_t bytes[2] = {uint8_t(c.unicode() & 0xFF), uint8_t(c.unicode() >> 8)};
    return Feed(crc, bytes, 2);
}

uint32_t TCRC_Generator::ReCountCRC(const QString &s, uint32_t crc) const
{
    // Each character low byte first: on a little-endian machine, the string as it is held.
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
        return Feed(crc, s.utf16(), size_t(s.size()) * 2);
    for (const QChar c : s)
        crc = ReCountCRC(c, crc);
    return crc;
}

QString TCRC_Generator::LongwordToHex(uint32_t value, bool invert)
{
    if (invert)
        value = ~value;
    // Zero-padded to eight digits: 0x1A2B gives "00001A2B".
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

bool TCRC_Generator::TryHexToLongword(const QString &text, uint32_t &value)
{
    value = 0;
    if (text.isEmpty())
        return false;
    const QString digits = text.startsWith(QLatin1Char('$')) ? text.mid(1) : text;
    if (digits.isEmpty() || digits.size() > 8)
        return false;
    // Base 16 in toUInt would also take a "0x" prefix or surrounding spaces, which this check
    // refuses. "$1F" gives 31, while "$" alone or nine digits fail above.
    for (const QChar c : digits)
        if (!c.isDigit() && !(c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F')))
            return false;
    bool ok = false;
    const uint v = digits.toUInt(&ok, 16);
    if (!ok)
        return false;
    value = v;
    return true;
}

uint32_t TCRC_Generator::HexToLongword(const QString &text)
{
    uint32_t value = 0;
    TryHexToLongword(text, value);
    return value;
}

bool TCRC_Generator::TryGetStreamCRC32(QIODevice *stream, uint32_t &crc) const
{
    crc = 0;
    // A sequential device has no position to rewind or restore, so it is refused.
    if (!stream || !stream->isReadable() || stream->isSequential())
        return false;
    const qint64 keep = stream->pos();
    bool ok = stream->seek(0);
    uint32_t running = 0xFFFFFFFFu;
    char buffer[1024];
    while (ok && !stream->atEnd()) {
        const qint64 n = stream->read(buffer, sizeof buffer);
        if (n < 0)
            ok = false;
        else if (n == 0)
            break;
        else
            running = Feed(running, buffer, size_t(n));
    }
    // Catches a loop left by a read of 0 bytes before the end, so that a partial checksum is not
    // reported as the whole. An empty stream passes and gives 0.
    if (ok && stream->pos() != stream->size())
        ok = false; // the stream ended early
    stream->seek(keep);
    if (!ok)
        return false;
    crc = ~running;
    return true;
}

uint32_t TCRC_Generator::GetStreamCRC32(QIODevice *stream) const
{
    uint32_t crc = 0;
    TryGetStreamCRC32(stream, crc);
    return crc;
}

bool TCRC_Generator::TryGetFileCRC32(const QString &fileName, uint32_t &crc) const
{
    crc = 0;
    QFile file(fileName);
    if (fileName.isEmpty() || !file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    return TryGetStreamCRC32(&file, crc);
}

uint32_t TCRC_Generator::GetFileCRC32(const QString &fileName) const
{
    uint32_t crc = 0;
    TryGetFileCRC32(fileName, crc);
    return crc;
}

QString TCRC_Generator::GetFileCRC32InHex(const QString &fileName, const QString &prefix) const
{
    return prefix + LongwordToHex(GetFileCRC32(fileName), false);
}

uint32_t TCRC_Generator::WalkXmlNode(const pugi::xml_node &node, uint32_t crc) const
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute())
            crc = ReCountCRC(QString::fromUtf8(a.value()), crc);
        // A text element: its one child is text.
        const pugi::xml_node first = child.first_child();
        // Text counts only as the sole child of its element. The recursion below meets the text
        // node again, but it has no attributes or children, so nothing is counted twice.
        if (first && !first.next_sibling()
            && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata))
            crc = ReCountCRC(QString::fromUtf8(first.value()), crc);
        if (first)
            crc = WalkXmlNode(child, crc);
    }
    return crc;
}

uint32_t TCRC_Generator::GetXmlNodeCRC32(const pugi::xml_node &node) const
{
    if (!node)
        return 0;
    return ~WalkXmlNode(node, 0xFFFFFFFFu);
}

QString TCRC_Generator::GetXmlNodeCRC32InHex(const pugi::xml_node &node, const QString &prefix) const
{
    return prefix + LongwordToHex(GetXmlNodeCRC32(node), false);
}

uint32_t TCRC_Generator::GetXmlCRC32(const pugi::xml_document *doc) const
{
    if (!doc)
        return 0;
    return GetXmlNodeCRC32(doc->document_element());
}

QString TCRC_Generator::GetXmlCRC32InHex(const pugi::xml_document *doc, const QString &prefix) const
{
    return prefix + LongwordToHex(GetXmlCRC32(doc), false);
}
