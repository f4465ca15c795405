// The flat parameter list XML: the list document, the value node of a recording and the
// value exchange text, each loaded into a container with known content.
//
// Input: one selector byte (0: list document, 1: value node, 2: value node that may add
// parameters, 3: value text), then the document.

#include "FuzzSupport.h"
#include "FuzzParameters.h"
#include "FuzzXml.h"

#include "Exceptions.h"
#include "ParameterHolder.h"

#include <QBuffer>
#include <pugixml.hpp>

namespace {

constexpr const char *ParameterListRoot = "Verimo_Parameter_Settings_Data_Block";

int32_t ParameterListLoad(TParameterHolder &aHolder, const QByteArray &aBytes)
{
    return fuzz::LoadFromBytes(aBytes, [&](QIODevice *aStream) { return aHolder.LoadFromStream(aStream); });
}

// A list the loader must refuse as a whole leaves the container as it was; a loaded
// list saves and loads back to the same list.
void ParameterListDocument(const QByteArray &aBytes)
{
    TParameterHolder holder;
    fuzz::FillSampleParameters(holder);
    const QByteArray before = fuzz::ParameterSnapshot(holder);
    pugi::xml_document doc;
    const bool usable = doc.load_buffer(aBytes.constData(), size_t(aBytes.size()), pugi::parse_default,
                                        pugi::encoding_auto) &&
                        doc.child(ParameterListRoot).child("Parameters_Data");
    ParameterListLoad(holder, aBytes);
    if (!usable) {
        FUZZ_CHECK_EQ(fuzz::ParameterSnapshot(holder), before);
        return;
    }
    QBuffer saved;
    saved.open(QIODevice::ReadWrite);
    holder.SaveToStream(&saved);
    if (holder.Parameters()->Count() == 0)
        return; // an empty list writes nothing
    TParameterHolder again;
    FUZZ_CHECK_EQ(ParameterListLoad(again, saved.data()), holder.Parameters()->Count());
    FUZZ_CHECK_EQ(fuzz::ParameterSnapshot(again), fuzz::ParameterSnapshot(holder));
}

// All or nothing: a refused value node changes nothing; an applied one reads back.
void ParameterListValueNode(const QByteArray &aBytes, bool aCreate)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(aBytes.constData(), size_t(aBytes.size())))
        return;
    TParameterHolder holder;
    fuzz::FillSampleParameters(holder);
    const QByteArray before = fuzz::ParameterSnapshot(holder);
    if (!holder.LoadParameterValuesFromXmlNode(doc.document_element(), aCreate)) {
        FUZZ_CHECK_EQ(fuzz::ParameterSnapshot(holder), before);
        return;
    }
    const QByteArray loaded = fuzz::ParameterSnapshot(holder);
    pugi::xml_document written;
    FUZZ_CHECK(holder.GetParameterValuesInXmlNode(written.append_child("Values"), 0xFF));
    FUZZ_CHECK(holder.LoadParameterValuesFromXmlNode(written.document_element(), false));
    FUZZ_CHECK_EQ(fuzz::ParameterSnapshot(holder), loaded);
}

void ParameterListValueText(const QByteArray &aBytes)
{
    TParameterHolder holder;
    fuzz::FillSampleParameters(holder);
    try {
        holder.Parameters()->LoadParametersFromXML_STR(QString::fromUtf8(aBytes), QStringLiteral("Values"));
    } catch (const EConvertError &) {
        return; // not XML: refused with the parser's message
    }
    QString text;
    if (holder.Parameters()->SaveParametersToXML_STR(text, QStringLiteral("Values")) > 0) {
        const QByteArray loaded = fuzz::ParameterSnapshot(holder);
        holder.Parameters()->LoadParametersFromXML_STR(text, QStringLiteral("Values"));
        FUZZ_CHECK_EQ(fuzz::ParameterSnapshot(holder), loaded);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    fuzz::TInput input(aData, aSize);
    const uint8_t selector = input.Byte() % 4;
    const QByteArray bytes = input.Rest();
    switch (selector) {
    case 0: ParameterListDocument(bytes); break;
    case 1: ParameterListValueNode(bytes, false); break;
    case 2: ParameterListValueNode(bytes, true); break;
    default: ParameterListValueText(bytes); break;
    }
    return 0;
}
