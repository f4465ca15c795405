// The first-generation linearisation table as an XML node inside other documents.
#include "VMTContainer.h"

#include "TableXmlNumbers.h"
#include "V3XmlValues.h"
#include "WithinUpdate.h"

#include <cstring>

namespace {

// One "Item" child as the node reader takes it.
struct TVMTNodePoint
{
    int32_t ID = 0;
    float Input = 0;
    float Output = 0;
};

const QLatin1String VMTNodeSeparators(".,");

// A missing attribute comes back empty and tests false, so its text is never parsed and Value is
// left alone.
bool ReadVMTNodeSingle(const pugi::xml_node &Node, const char *Name, float &Value)
{
    const pugi::xml_attribute a = Node.attribute(Name);
    return a && ReadTableSingleText(QString::fromUtf8(a.value()), VMTNodeSeparators, Value);
}

// Accepts only a child named Item with all three attributes readable; any other child makes the
// caller stop.
bool ReadVMTNodePoint(const pugi::xml_node &Child, TVMTNodePoint &Point)
{
    return std::strcmp(Child.name(), "Item") == 0 && V3Xml::ReadInt(Child, "ID", Point.ID)
           && ReadVMTNodeSingle(Child, "InputValue", Point.Input) && ReadVMTNodeSingle(Child, "OutputValue", Point.Output);
}

} // namespace

bool TVMTHolder::GetValuesInXmlNode(pugi::xml_node aXmlRootItem)
{
    const int32_t valid = GetValidItemNum();
    if (!aXmlRootItem || valid == 0)
        return false;
    if (const TNotifyEvent handler = FOnSaveStart)
        handler(this);
    int32_t written = 0;
    try {
        // Announces the expected count; it is corrected below if fewer rows get written, say 5
        // expected and 4 written.
        V3Xml::SetInt(aXmlRootItem, "Record_Number", valid);
        V3Xml::SetText(aXmlRootItem, "InputUnit", InputDimStr());
        V3Xml::SetInt(aXmlRootItem, "InputUnitCode", InputDimCode());
        V3Xml::SetText(aXmlRootItem, "OutputUnit", OutputDimStr());
        V3Xml::SetInt(aXmlRootItem, "OutputUnitCode", OutputDimCode());
        ForEachItem([&](const TVMTItem *p) {
            if (p->ValueOkValid()) {
                pugi::xml_node item = aXmlRootItem.append_child("Item");
                V3Xml::SetInt(item, "ID", p->NoIndex());
                V3Xml::SetText(item, "InputValue", TableSingleText(p->InputValue(), QLatin1Char('.')));
                V3Xml::SetText(item, "OutputValue", TableSingleText(p->OutputValue(), QLatin1Char('.')));
                ++written;
            }
            // Progress fires for skipped rows too, with written unchanged.
            if (const TVMTItemsProgressEvent handler = FOnSaveProgress)
                handler(this, valid, written);
        });
        if (written > 0 && written < valid)
            V3Xml::SetInt(aXmlRootItem, "Record_Number", written);
    } catch (...) {
        // A throw reports 0 rows to FOnSaveComplete and returns false; children already appended
        // stay in the node.
        written = 0;
    }
    if (const TVMTLoadSavedCompleteEvent handler = FOnSaveComplete)
        handler(this, written);
    return written > 0;
}

bool TVMTHolder::LoadValuesFromXmlNode(const pugi::xml_node &aXmlRootItem)
{
    int32_t records = 0;
    QString inText;
    QString outText;
    uint8_t inCode = 0;
    uint8_t outCode = 0;
    // Fails before any event is sent or any row touched. The unit texts below are optional: their
    // results are not checked.
    if (!aXmlRootItem || !V3Xml::ReadInt(aXmlRootItem, "Record_Number", records)
        || !ReadTableXmlUnitCode(aXmlRootItem, "InputUnitCode", inCode)
        || !ReadTableXmlUnitCode(aXmlRootItem, "OutputUnitCode", outCode))
        return false;
    V3Xml::ReadText(aXmlRootItem, "InputUnit", inText);
    V3Xml::ReadText(aXmlRootItem, "OutputUnit", outText);
    if (const TNotifyEvent handler = FOnLoadStart)
        handler(this);
    // Read first: a node whose points do not read leaves the table as it was.
    std::vector<TVMTNodePoint> points;
    bool childFailed = false;
    for (pugi::xml_node child = aXmlRootItem.first_child(); child; child = child.next_sibling()) {
        TVMTNodePoint point;
        if (!ReadVMTNodePoint(child, point)) {
            // Reading ends at the first bad child, but the points before it are still loaded: if
            // the third of five fails, two rows replace the table and the result is false.
            childFailed = true;
            break;
        }
        points.push_back(point);
    }
    int32_t added = 0;
    // Without a point the old rows stay and FOnLoadComplete gets 0.
    if (!points.empty()) {
        const bool autoUnit = FAutoUnitByUnitCodeOn;
        WithinUpdate(*this, [&] {
            while (!FItems.Empty())
                FreeItemAt(GetTableSize() - 1);
            // Switched off so that the unit texts from the node are used as they stand instead of
            // following the codes; the former setting is put back, rows included, after the
            // bracket.
            SetAutoUnitDimByUnitCode(false);
            SetInputAndOutputDimUnit(inText, inCode, outText, outCode);
            for (const TVMTNodePoint &point : points) {
                // Should Add give null, the point is not counted and the final comparison with
                // records can fail.
                if (TVMTItem *item = Add()) {
                    WithinUpdate(*item, [&] {
                        item->SetNoIndex(point.ID);
                        item->SetInputValue(point.Input);
                        item->SetInputDimUnit(inText, inCode);
                        item->SetOutputValue(point.Output);
                        item->SetOutputDimUnit(outText, outCode);
                        item->SetValueOkValid(true);
                    });
                    ++added;
                }
                if (const TVMTItemsProgressEvent handler = FOnLoadProgress)
                    handler(this, records, added);
            }
        });
        SetAutoUnitDimByUnitCode(autoUnit);
    }
    if (const TVMTLoadSavedCompleteEvent handler = FOnLoadComplete)
        handler(this, added);
    // True needs every child read and the count to match: Record_Number 5 with 6 good items can
    // load all 6 rows yet answers false.
    return !points.empty() && !childFailed && added == records;
}
