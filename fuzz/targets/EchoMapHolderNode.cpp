// The older echo map table node: a node that does not read whole leaves the table as
// it was, an accepted one holds Record_Number records, and what it brought in goes
// through the node and back unchanged, selected peak included.
//
// Input: one selector byte (bit 0 switches the automatic unit text on, bits 1-2 pick
// the maximum table size: none, 0, 2 or 64), then the XML whose document element is
// the node.

#include "FuzzSupport.h"

#include "EchoMapHolder.h"

#include <array>
#include <memory>

namespace {

const std::array<int32_t, 4> EchoMapNodeMaxSizes{-1, 0, 2, 64};

QByteArray EchoMapNodeSnapshot(const EchoMapHolder::TEchoMapHolder &aHolder)
{
    QByteArray out = QByteArray::number(aHolder.GetSelectedPeakIndex()) + '\n';
    for (int32_t i = 0; i < aHolder.GetTableSize(); ++i) {
        const EchoMapHolder::TEchoMapItem *p = aHolder.GetItem(i);
        out += QByteArray::number(p->NoIndex()) + ';' + QByteArray::number(double(p->DistValue()), 'g', 9) + ';'
               + QByteArray::number(double(p->AmplValue()), 'g', 9) + ';' + p->DistUnitStr().toUtf8() + ';'
               + QByteArray::number(p->DistUnitCode()) + ';' + p->AmplUnitStr().toUtf8() + ';'
               + QByteArray::number(p->AmplUnitCode()) + ';' + QByteArray::number(p->IndexSPeak()) + ';'
               + QByteArray::number(p->ValueValidOk()) + '\n';
    }
    return out;
}

std::unique_ptr<EchoMapHolder::TEchoMapHolder> EchoMapNodeHolder(uint8_t aSelector)
{
    auto holder = std::make_unique<EchoMapHolder::TEchoMapHolder>();
    holder->SetTableMaxSize(EchoMapNodeMaxSizes[(aSelector >> 1) & 3]);
    holder->SetAutoUnitDimByUnitCode((aSelector & 1) != 0);
    return holder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    fuzz::TInput input(aData, aSize);
    const uint8_t selector = input.Byte();
    const QByteArray bytes = input.Rest();
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.constData(), size_t(bytes.size())))
        return 0;
    const pugi::xml_node node = doc.document_element();

    std::unique_ptr<EchoMapHolder::TEchoMapHolder> holder = EchoMapNodeHolder(selector);
    holder->AddNewItem(1.f, QStringLiteral("m"), 45, -2.f, QStringLiteral("dB"), 244, -1, QString());
    holder->AddNewItem(2.f, QStringLiteral("m"), 45, -4.f, QStringLiteral("dB"), 244, -1, QString());
    const QByteArray before = EchoMapNodeSnapshot(*holder);
    if (!holder->LoadValuesFromXmlNode(node)) {
        FUZZ_CHECK_EQ(EchoMapNodeSnapshot(*holder), before);
        return 0;
    }
    FUZZ_CHECK(holder->GetTableSize() == node.attribute("Record_Number").as_int());

    pugi::xml_document out;
    if (holder->GetValuesInXmlNode(out.append_child("EchoMap"))) {
        std::unique_ptr<EchoMapHolder::TEchoMapHolder> back = EchoMapNodeHolder(selector);
        FUZZ_CHECK(back->LoadValuesFromXmlNode(out.first_child()));
        FUZZ_CHECK_EQ(EchoMapNodeSnapshot(*back), EchoMapNodeSnapshot(*holder));
    }
    return 0;
}
