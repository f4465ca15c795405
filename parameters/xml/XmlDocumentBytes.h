#pragma once

#include <QByteArray>
#include <pugixml.hpp>

// The document's UTF-8 text as pugixml writes it with the indent and format flags
// given; the stored files depend on these bytes. A size hint (a large document's last
// size) spares the copies of a growing buffer.
inline QByteArray XmlDocumentBytes(const pugi::xml_document &aDoc, const char *aIndent, unsigned aFlags,
                                   qsizetype aSizeHint = 0)
{
    struct TByteArrayWriter final : pugi::xml_writer
    {
        void write(const void *aData, size_t aSize) override
        {
            Bytes.append(static_cast<const char *>(aData), qsizetype(aSize));
        }
        QByteArray Bytes;
    } writer;
    writer.Bytes.reserve(aSizeHint);
    aDoc.save(writer, aIndent, aFlags, pugi::encoding_utf8);
    return writer.Bytes;
}
