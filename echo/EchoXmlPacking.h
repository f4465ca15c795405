#pragma once

#include <QByteArray>
#include <QIODevice>
#include <pugixml.hpp>

// The Base64 packing of an XML element that the echo data file and the threshold
// settings file share.

// Parse options of the echo file readers: end-of-line normalisation off, so the raw
// CR LF of the Base64 lines (and "&#13;") read back as written and the CRC holds.
inline constexpr unsigned EchoXmlParseOptions = pugi::parse_default & ~pugi::parse_eol;

// Replaces the element's content by the Base64 text (76-character lines joined by
// CR LF, '=' padding) of the UTF-8 XML of a copy of it without attributes; the
// element's own attributes go too. False for no element.
bool EncodeXmlNodeItems(pugi::xml_node aNode);
// Reverses it: the text (line breaks dropped, strictly decoded) is parsed and a copy
// of every non-text child of its root element is appended; the element's text,
// children and attributes go first. False, the element untouched, for no element,
// an empty text, a bad payload or XML that does not parse.
bool DecodeXmlNodeItems(pugi::xml_node aNode);

// Base64 of Data in 76-character lines joined by CR LF.
QByteArray EchoBase64Lines(const QByteArray &Data);

// A pugixml writer into a QIODevice that remembers a short write.
struct TEchoXmlDeviceWriter : pugi::xml_writer
{
    explicit TEchoXmlDeviceWriter(QIODevice *aDevice) : Device(aDevice) {}
    void write(const void *data, size_t size) override
    {
        if (Device->write(static_cast<const char *>(data), qint64(size)) != qint64(size))
            Failed = true;
    }
    QIODevice *Device;
    bool Failed = false;
};
