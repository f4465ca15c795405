#include "FuzzParameters.h"

#include "ParameterHolder.h"
#include "ParameterItem.h"

#include <QBuffer>
#include <pugixml.hpp>

namespace {

TParameterItem *FuzzParametersAdd(TParameterItems *aItems, int32_t aNumber, TParamValueType aType, float aValue,
                                  const QString &aText = QString())
{
    TParameterItem *p = aItems->AddUsed();
    p->SetParameterNumberID(aNumber);
    p->SetValueType(aType);
    if (aType == t_pvalue_string || aType == t_pvalue_string4)
        p->SetValueInStr(aText);
    else
        p->SetValue(aValue);
    return p;
}

struct TFuzzParametersWriter final : pugi::xml_writer
{
    void write(const void *aData, size_t aSize) override
    {
        Bytes.append(static_cast<const char *>(aData), qsizetype(aSize));
    }
    QByteArray Bytes;
};

} // namespace

namespace fuzz {

void FillSampleParameters(TParameterHolder &aHolder)
{
    TParameterItems *items = aHolder.Parameters();
    TParameterItem *first = FuzzParametersAdd(items, 1, t_pvalue_single, 12.25f);
    first->SetMaxValue(100);
    first->SetMaxValueCheck(true);
    FuzzParametersAdd(items, 2, t_pvalue_integer, 42);
    FuzzParametersAdd(items, 3, t_pvalue_string4, 0, QStringLiteral("ABCD"));
    FuzzParametersAdd(items, 4, t_pvalue_string, 0, QStringLiteral("text"));
    FuzzParametersAdd(items, 5, t_pvalue_single, -0.1f);
    items->ValuesChangedOK();
}

QByteArray ParameterSnapshot(const TParameterHolder &aHolder)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    aHolder.SaveToStream(&buffer);
    pugi::xml_document doc;
    if (!doc.load_buffer(buffer.data().constData(), size_t(buffer.data().size())))
        return buffer.data();
    TFuzzParametersWriter writer;
    doc.document_element().child("Parameters_Data").print(writer, "", pugi::format_raw);
    return writer.Bytes;
}

} // namespace fuzz
