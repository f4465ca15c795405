#pragma once

// Helpers of the recording tests: a clock the test moves, the device identity a
// header describes, the document's texts in checksum order, and file snapshots.

#include "DateTimeUtils.h"
#include "DevIdentDataHolder.h"
#include "RecordFileWriter.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <pugixml.hpp>
#include <zlib.h>

namespace recordingtest {

// Whole seconds from a start, so that no rounding piles up over an hour of ticks.
struct TTestClock
{
    TDateTime Base = EncodeDateTime(2026, 3, 4, 10, 0, 0, 0);
    int64_t Elapsed = 0;
    TDateTime Value = Base;
    std::function<TDateTime()> Fn()
    {
        return [this] { return Value; };
    }
    void Seconds(int aSeconds)
    {
        Elapsed += aSeconds;
        Value = Base + double(Elapsed) / 86400.0;
    }
};

inline void FillIdent(TDeviceIdentData &d)
{
    d.SetFactoryNameAutoComplementByFactoryID(false);
    d.SetDeviceTypeNameAutoComplementByDeviceTypeID(false);
    d.SetFactoryID(69);
    d.SetFactoryName(QStringLiteral("Ostrand"));
    d.SetTypeID(236);
    d.SetTypeName(QStringLiteral("GL200"));
    d.SetDevID(0x123456);
    d.SetShortAddress(3);
    d.SetDate(EncodeDate(2024, 5, 6));
}

// Attribute values, then the text of elements holding only a text, depth first from
// below the root: what the record file's checksum covers.
inline void CollectTexts(const pugi::xml_node &aNode, QStringList &aTexts)
{
    for (pugi::xml_node c = aNode.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute())
            aTexts << QString::fromUtf8(a.value());
        const pugi::xml_node only = c.first_child();
        if (only && !only.next_sibling() && (only.type() == pugi::node_pcdata || only.type() == pugi::node_cdata))
            aTexts << QString::fromUtf8(only.value());
        CollectTexts(c, aTexts);
    }
}

// CRC-32 over the UTF-16LE bytes of the texts, by zlib.
inline uint32_t ZlibCrcOfTexts(const QStringList &aTexts)
{
    QByteArray bytes;
    for (const QString &t : aTexts)
        for (QChar ch : t) {
            bytes.append(char(ch.unicode() & 0xFF));
            bytes.append(char(ch.unicode() >> 8));
        }
    return uint32_t(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size())));
}

// The checksum a reader computes: CRC_Checksum emptied first.
inline uint32_t ZlibCrcOfFile(const QString &aPath, QString *aStored = nullptr)
{
    pugi::xml_document doc;
    QFile f(aPath);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = f.readAll();
    if (!doc.load_buffer(bytes.constData(), size_t(bytes.size())))
        return 0;
    pugi::xml_node crc = doc.document_element().child("Header").child("CRC_Checksum");
    if (aStored)
        *aStored = QString::fromUtf8(crc.text().get());
    crc.text().set("");
    QStringList texts;
    CollectTexts(doc.document_element(), texts);
    return ZlibCrcOfTexts(texts);
}

inline QByteArray FileBytes(const QString &aPath)
{
    QFile f(aPath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteBytes(const QString &aPath, const QByteArray &aBytes)
{
    QFile f(aPath);
    if (f.open(QIODevice::WriteOnly))
        f.write(aBytes);
}

// The element tree without whitespace between elements.
inline std::string Canonical(const QByteArray &aXml)
{
    pugi::xml_document doc;
    doc.load_buffer(aXml.constData(), size_t(aXml.size()));
    std::ostringstream out;
    doc.document_element().print(out, "", pugi::format_raw);
    return out.str();
}

} // namespace recordingtest
