/*
 * Packs an XML element's content into Base64 text and unpacks it again. Both directions finish
 * their fallible work on a separate document before they clear the element, so a refusal leaves it
 * as it was. Attributes are dropped on packing and do not come back.
 */
#include "EchoXmlPacking.h"

#include <sstream>

QByteArray EchoBase64Lines(const QByteArray &Data)
{
    const QByteArray flat = Data.toBase64();
    QByteArray lines;
    // 100 bytes become 136 characters, so lines of 76 and 60; empty data gives an empty result
    // without a line break.
    for (qsizetype i = 0; i < flat.size(); i += 76) {
        if (i > 0)
            lines += "\r\n";
        lines += flat.mid(i, 76);
    }
    return lines;
}

bool EncodeXmlNodeItems(pugi::xml_node aNode)
{
    if (!aNode || aNode.type() != pugi::node_element)
        return false;
    pugi::xml_document copy;
    pugi::xml_node element = copy.append_copy(aNode);
    while (pugi::xml_attribute a = element.first_attribute())
        element.remove_attribute(a);
    std::ostringstream text;
    // Raw format and no declaration keep added whitespace and a prolog out of the payload.
    copy.save(text, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    const std::string xml = text.str();
    while (aNode.first_child())
        aNode.remove_child(aNode.first_child());
    while (pugi::xml_attribute a = aNode.first_attribute())
        aNode.remove_attribute(a);
    const QByteArray packed = EchoBase64Lines(QByteArray(xml.data(), qsizetype(xml.size())));
    aNode.text().set(packed.constData());
    return true;
}

bool DecodeXmlNodeItems(pugi::xml_node aNode)
{
    if (!aNode || aNode.type() != pugi::node_element)
        return false;
    QByteArray payload(aNode.text().get());
    payload.replace("\r", "").replace("\n", "");
    if (payload.isEmpty())
        return false;
    const auto decoded = QByteArray::fromBase64Encoding(payload, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    pugi::xml_document doc;
    if (!doc.load_buffer(decoded.decoded.constData(), size_t(decoded.decoded.size()), EchoXmlParseOptions, pugi::encoding_utf8))
        return false;
    // The root is only the wrapper written by the packing; its children move up into aNode.
    pugi::xml_node root = doc.document_element();
    if (!root)
        return false;
    while (aNode.first_child())
        aNode.remove_child(aNode.first_child());
    while (pugi::xml_attribute a = aNode.first_attribute())
        aNode.remove_attribute(a);
    for (pugi::xml_node child : root.children())
        if (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata)
            aNode.append_copy(child);
    return true;
}
