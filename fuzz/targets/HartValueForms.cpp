// The XML forms of what a HART engine holds: the measured-value block and the additional
// status records of HART 5 and HART 7 devices. A refused element keeps the values; an
// accepted one writes and reads back equal.
//
// Input: one selector byte (0: measured values, 1: HART 5 status, 2: HART 7 status),
// then the XML.

#include "FuzzSupport.h"
#include "FuzzXml.h"

#include "HARTGenAStatusErrors.h"
#include "HARTGenMBlock.h"
#include "HARTV7GenAStatusErrors.h"
#include "Persistent.h"

#include <memory>
#include <pugixml.hpp>

namespace {

// Two blocks count as equal here when their XML text is equal, so a value the block does not write
// out is not compared.
QByteArray HartValueFormsMeas(const THART_GenericMeasBlock &aBlock)
{
    pugi::xml_document doc;
    aBlock.GetMeasValuesInXmlNode(doc.append_child("MeasValues"));
    return fuzz::XmlText(doc);
}

// The block gets known values first: on an empty block, a load that was refused halfway could go
// unnoticed.
void HartValueFormsMeasBlock(const pugi::xml_node &aNode)
{
    std::unique_ptr<THART_GenericMeasBlock> block(NewObject<THART_GenericMeasBlock>(nullptr));
    block->SetPV(1.5f);
    block->SetPVUnitANDUnitCode(QStringLiteral("m"), 45);
    block->SetCurrent(12.0f);
    const QByteArray before = HartValueFormsMeas(*block);
    if (!block->LoadMeasValuesFromXmlNode(aNode)) {
        // The setters above must not make the block valid by themselves, or this check would fail
        // on a refused element.
        FUZZ_CHECK(!block->Valid());
        FUZZ_CHECK_EQ(HartValueFormsMeas(*block), before);
        return;
    }
    const QByteArray loaded = HartValueFormsMeas(*block);
    pugi::xml_document written;
    FUZZ_CHECK(block->GetMeasValuesInXmlNode(written.append_child("MeasValues")));
    // The second load goes into a new block, so a value missing from the written XML cannot be
    // hidden by one left over from the first load.
    std::unique_ptr<THART_GenericMeasBlock> again(NewObject<THART_GenericMeasBlock>(nullptr));
    FUZZ_CHECK(again->LoadMeasValuesFromXmlNode(written.document_element()));
    FUZZ_CHECK_EQ(HartValueFormsMeas(*again), loaded);
}

// The count of used bytes leads the snapshot, so a load that changes only the count, and no status
// byte, still shows as a difference.
QByteArray HartValueFormsStatusBytes(const TBaseStatusAndErrorHolder &aHolder)
{
    QByteArray bytes(1, char(aHolder.UsedByteNum()));
    for (int32_t i = 0; i < TBaseStatusAndErrorHolder::StatusByteCount; ++i)
        bytes.append(char(aHolder.GetByteValue(i)));
    return bytes;
}

template <class THolder>
void HartValueFormsStatus(const pugi::xml_node &aNode)
{
    std::unique_ptr<THolder> holder(NewObject<THolder>(nullptr));
    // Two different non-zero bytes make a cleared, swapped or overwritten byte visible after a
    // refusal.
    holder->SetValueAndIncUsedByteNum(0, 0x12);
    holder->SetValueAndIncUsedByteNum(1, 0x34);
    const QByteArray before = HartValueFormsStatusBytes(*holder);
    if (!holder->LoadAStatusAndErrorValuesFromXmlNode(aNode)) {
        FUZZ_CHECK_EQ(HartValueFormsStatusBytes(*holder), before);
        return;
    }
    FUZZ_CHECK(holder->Valid());
    const QByteArray loaded = HartValueFormsStatusBytes(*holder);
    pugi::xml_document written;
    if (!holder->GetAStatusAndErrorValuesInXmlNode(written.append_child("Status")))
        return; // no byte in use: nothing to write
    std::unique_ptr<THolder> again(NewObject<THolder>(nullptr));
    FUZZ_CHECK(again->LoadAStatusAndErrorValuesFromXmlNode(written.document_element()));
    FUZZ_CHECK_EQ(HartValueFormsStatusBytes(*again), loaded);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    fuzz::TInput input(aData, aSize);
    // The remainder gives every byte value a form: 7 % 3 = 1 picks the HART 5 status, 255 % 3 = 0
    // the measured values.
    const uint8_t selector = input.Byte() % 3;
    const QByteArray bytes = input.Rest();
    pugi::xml_document doc;
    // pugixml also reports failure for text without a root element, so the forms below are handed
    // a real element.
    if (!doc.load_buffer(bytes.constData(), size_t(bytes.size())))
        return 0;
    const pugi::xml_node node = doc.document_element();
    switch (selector) {
    case 0: HartValueFormsMeasBlock(node); break;
    case 1: HartValueFormsStatus<TAdditionalTransmitterStatusAndError>(node); break;
    default: HartValueFormsStatus<TAdditionalDevStatusAndErrorHV7>(node); break;
    }
    return 0;
}
