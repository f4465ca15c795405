#pragma once

#include "MyComponent.h"

#include <QString>
#include <cstdint>
#include <pugixml.hpp>

class QIODevice;

// CRC-32 (reflected polynomial 0xEDB88320, start 0xFFFFFFFF, final complement)
// over bytes, 16-bit texts, streams, files and XML node trees, with 8-digit
// upper-case hex text. A thin layer over zlib's crc32.
//
// The running value of the ReCountCRC forms is the raw register (not yet
// complemented): start it at 0xFFFFFFFF and finish with LongwordToHex(.., true)
// or by complementing it.
//
// The Get... forms answer 0 for "could not compute" (no stream, missing or
// unreadable file, no node); the Try... forms tell that case apart, so a
// checksum of 0 never validates data that could not be read.
class TCRC_Generator : public TMyComponent
{
    Q_OBJECT
public:
    explicit TCRC_Generator(QObject *AOwner = nullptr);

    uint32_t ReCountCRC(uint8_t b, uint32_t crc) const;
    // The low byte first, then the high byte.
    uint32_t ReCountCRC(QChar c, uint32_t crc) const;
    // Every character of the text through the character form.
    uint32_t ReCountCRC(const QString &s, uint32_t crc) const;

    // Eight upper-case hex digits, most significant first; with invert the value
    // is complemented first.
    static QString LongwordToHex(uint32_t value, bool invert);
    // The text read as hexadecimal (an optional leading "$"); 0 for an empty or
    // invalid text.
    static uint32_t HexToLongword(const QString &text);
    // As HexToLongword, false for an empty or invalid text.
    static bool TryHexToLongword(const QString &text, uint32_t &value);

    // The whole stream, from its start; its position is restored afterwards.
    uint32_t GetStreamCRC32(QIODevice *stream) const;
    bool TryGetStreamCRC32(QIODevice *stream, uint32_t &crc) const;
    uint32_t GetFileCRC32(const QString &fileName) const;
    bool TryGetFileCRC32(const QString &fileName, uint32_t &crc) const;
    QString GetFileCRC32InHex(const QString &fileName, const QString &prefix) const;

    // Attribute values and texts of the node's descendants in document order;
    // names, and the start node's own attributes and text, are not covered.
    uint32_t GetXmlNodeCRC32(const pugi::xml_node &node) const;
    QString GetXmlNodeCRC32InHex(const pugi::xml_node &node, const QString &prefix) const;
    // As GetXmlNodeCRC32 from the document element.
    uint32_t GetXmlCRC32(const pugi::xml_document *doc) const;
    QString GetXmlCRC32InHex(const pugi::xml_document *doc, const QString &prefix) const;

private:
    uint32_t WalkXmlNode(const pugi::xml_node &node, uint32_t crc) const;
};
