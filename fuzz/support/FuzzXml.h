#pragma once

#include <QBuffer>
#include <QByteArray>
#include <pugixml.hpp>

// Helpers of the targets that read XML forms or load from a stream.
namespace fuzz {

// The node as unindented text.
inline QByteArray XmlText(const pugi::xml_node &aNode)
{
    struct TWriter final : pugi::xml_writer
    {
        void write(const void *aData, size_t aSize) override
        {
            Bytes.append(static_cast<const char *>(aData), qsizetype(aSize));
        }
        QByteArray Bytes;
    } writer;
    aNode.print(writer, "", pugi::format_raw);
    return writer.Bytes;
}

// Runs aLoad on a read-only stream over the bytes and answers what it answered.
template <class TLoad>
auto LoadFromBytes(const QByteArray &aBytes, TLoad &&aLoad)
{
    QByteArray copy = aBytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return aLoad(&buffer);
}

} // namespace fuzz
