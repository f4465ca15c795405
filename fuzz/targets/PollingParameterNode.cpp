// The polling parameter node: a load that fails leaves the target table as it was and
// the last loaded count at -1; an accepted one holds RecordCount items, and what it
// brought in goes through the node and back unchanged.
//
// Input: the XML whose document element holds the "PollingParameters" node.

#include "FuzzSupport.h"

#include "PollingParameterHolder.h"

namespace {

QByteArray PollingParameterNodeSnapshot(const TPollingParamItems &aItems)
{
    QByteArray out;
    for (int32_t i = 0; i < aItems.Count(); ++i) {
        const TPollingParamItem *p = aItems.GetItem(i);
        out += QByteArray::number(p->NumberID()) + ';' + p->CaptionName().toUtf8() + ';'
               + QByteArray::number(p->Value(), 'g', 17) + ';' + p->ValueUnitStr().toUtf8() + ';'
               + QByteArray::number(p->ValueUnitCode()) + ';' + QByteArray::number(p->GroupID()) + '\n';
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QByteArray bytes = fuzz::Bytes(aData, aSize);
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.constData(), size_t(bytes.size())))
        return 0;
    const pugi::xml_node root = doc.document_element();
    const QString name = QStringLiteral("PollingParameters");

    TPollingParameterHolder holder;
    holder.PollingParameterTable()->AddNewItem(5, QStringLiteral("kept"), 1.5, 45, QStringLiteral("m"), 0);
    const QByteArray before = PollingParameterNodeSnapshot(*holder.PollingParameterTable());
    if (!holder.GetParametersFromXMLNode(root, nullptr, name)) {
        FUZZ_CHECK_EQ(PollingParameterNodeSnapshot(*holder.PollingParameterTable()), before);
        return 0;
    }
    FUZZ_CHECK(holder.LastLoadedPNum() == holder.PollingParameterTable()->Count());

    pugi::xml_document out;
    pugi::xml_node outRoot = out.append_child("Device");
    FUZZ_CHECK(holder.AddParametersToXMLNode(outRoot, name));
    TPollingParameterHolder back;
    FUZZ_CHECK(back.GetParametersFromXMLNode(outRoot, nullptr, name));
    FUZZ_CHECK_EQ(PollingParameterNodeSnapshot(*back.PollingParameterTable()),
                  PollingParameterNodeSnapshot(*holder.PollingParameterTable()));
    return 0;
}
