// The older echo map holder as an XML node inside other documents.
#include "EchoMapHolder.h"

#include "TableXmlNumbers.h"
#include "V3XmlValues.h"
#include "WithinUpdate.h"

#include <cstring>
#include <memory>

namespace EchoMapHolder {

namespace {

// Both separators are accepted when a value is read; GetValuesInXmlNode writes with the point
// alone.
const QLatin1String EchoMapNodeSeparators(".,");

// What the node itself carries.
struct TEchoMapNodeHead
{
    // Must equal the number of records read in the end, or LoadValuesFromXmlNode refuses the node.
    int32_t Records = 0;
    QString DistText;
    uint8_t DistCode = 0;
    QString AmplText;
    uint8_t AmplCode = 0;
    int32_t SelectedPeakNo = -1; // a record number
};

// All six attributes are required. A failed read may leave Head half filled, so use it only after
// a true result.
bool ReadEchoMapNodeHead(const pugi::xml_node &Node, TEchoMapNodeHead &Head)
{
    return Node && V3Xml::ReadInt(Node, "Record_Number", Head.Records)
           && V3Xml::ReadText(Node, "Distance_Unit", Head.DistText)
           && V3Xml::ReadText(Node, "Amplitude_Unit", Head.AmplText)
           && V3Xml::ReadInt(Node, "Selected_Peak", Head.SelectedPeakNo)
           && ReadTableXmlUnitCode(Node, "Distance_UnitCode", Head.DistCode)
           && ReadTableXmlUnitCode(Node, "Amplitude_UnitCode", Head.AmplCode);
}

bool ReadEchoMapNodeSingle(const pugi::xml_node &Node, const char *Name, float &Value)
{
    // pugixml returns an empty handle for a missing attribute, which ends the read before its text
    // is parsed.
    const pugi::xml_attribute a = Node.attribute(Name);
    return a && ReadTableSingleText(QString::fromUtf8(a.value()), EchoMapNodeSeparators, Value);
}

// An "Item" child: its number and both values (its own units and selected peak
// give way to the node's).
bool ReadEchoMapNodeItem(const pugi::xml_node &Child, int32_t &NoIndex, float &Dist, float &Ampl)
{
    // The name test comes first, so a child of any other kind fails the read, and with it the
    // whole load.
    return std::strcmp(Child.name(), "Item") == 0 && V3Xml::ReadInt(Child, "ID", NoIndex)
           && ReadEchoMapNodeSingle(Child, "Distance_Value", Dist)
           && ReadEchoMapNodeSingle(Child, "Amplitude_Value", Ampl);
}

} // namespace

bool TEchoMapHolder::GetValuesInXmlNode(pugi::xml_node Node)
{
    // Counted before any event goes out: a refused node raises neither the start nor the complete
    // event.
    const int32_t valid = CountValidItems();
    if (!Node || valid == 0)
        return false;
    if (const TNotifyEvent handler = FOnSaveStart)
        handler(this);
    int32_t written = 0;
    // An exception, a progress handler's included, ends as a count of 0: the complete event still
    // goes out and the result is false.
    try {
        V3Xml::SetInt(Node, "Record_Number", valid);
        V3Xml::SetText(Node, "Distance_Unit", GetDistUnitStr());
        V3Xml::SetInt(Node, "Distance_UnitCode", GetDistUnitCode());
        V3Xml::SetText(Node, "Amplitude_Unit", GetAmplUnitStr());
        V3Xml::SetInt(Node, "Amplitude_UnitCode", GetAmplUnitCode());
        V3Xml::SetInt(Node, "Selected_Peak", GetSelectedPeakNoIndex());
        FItems.ForEach([&](const TEchoMapItem *p) {
            if (p->ValueValidOk()) {
                pugi::xml_node item = Node.append_child("Item");
                V3Xml::SetInt(item, "ID", p->NoIndex());
                V3Xml::SetText(item, "Distance_Value", TableSingleText(p->DistValue(), QLatin1Char('.')));
                V3Xml::SetText(item, "Amplitude_Value", TableSingleText(p->AmplValue(), QLatin1Char('.')));
                ++written;
            }
            // Raised for skipped items too. With three items, the middle one invalid, the handler
            // gets (2, 1), (2, 1), (2, 2).
            if (const TEchoMapProgressEvent handler = FOnSaveProgress)
                handler(this, valid, written);
        });
        // The loader compares Record_Number with the records it reads, so the count set beforehand
        // is corrected: 5 counted but 4 written becomes 4.
        if (written > 0 && written < valid)
            V3Xml::SetInt(Node, "Record_Number", written);
    } catch (...) {
        written = 0;
    }
    if (const TEchoMapCompleteEvent handler = FOnSaveComplete)
        handler(this, written);
    return written > 0;
}

bool TEchoMapHolder::LoadValuesFromXmlNode(const pugi::xml_node &Node)
{
    TEchoMapNodeHead head;
    if (!ReadEchoMapNodeHead(Node, head))
        return false;
    if (const TNotifyEvent handler = FOnLoadStart)
        handler(this);
    // Read into a scratch table: a node that does not read whole leaves this one as it was.
    auto scratch = std::make_unique<TEchoMapHolder>();
    // The scratch table needs this table's settings to take in records as this one would.
    scratch->SetTableMaxSize(FTableMaxSize);
    scratch->SetAutoUnitDimByUnitCode(FAutoUnitDimByUnitCode);
    bool childFailed = false;
    for (pugi::xml_node child = Node.first_child(); child; child = child.next_sibling()) {
        int32_t number = 0;
        float dist = 0;
        float ampl = 0;
        if (!ReadEchoMapNodeItem(child, number, dist, ampl)) {
            childFailed = true;
            break;
        }
        scratch->AddNewItem(number, dist, head.DistText, head.DistCode, ampl, head.AmplText, head.AmplCode, -1,
                            QString());
        if (const TEchoMapProgressEvent handler = FOnLoadProgress)
            handler(this, head.Records, scratch->GetTableSize());
    }
    // "Selected_Peak" names a record by its number; every record carries that record's index.
    const TEchoMapItem *peak = scratch->FoundItem(head.SelectedPeakNo);
    // Selected_Peak 7 found at index 3 gives every record 3; -1 or a number not in the table gives
    // -1.
    const int32_t peakIndex = head.SelectedPeakNo != -1 && peak ? peak->GetIndex() : -1;
    scratch->FItems.ForEach([&](TEchoMapItem *p) { p->SetIndexSPeak(peakIndex); });

    // Five declared and four read is refused. Zero declared with no children is accepted, which
    // empties this table and returns true.
    const bool accepted = !childFailed && scratch->GetTableSize() == head.Records;
    if (accepted)
        WithinUpdate(*this, [&] {
            DelAllItems();
            scratch->FItems.ForEach([&](TEchoMapItem *p) { AddFromOtherItem(p); });
        });
    if (const TEchoMapCompleteEvent handler = FOnLoadComplete)
        handler(this, accepted ? GetTableSize() : 0);
    return accepted;
}

} // namespace EchoMapHolder
