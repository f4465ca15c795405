// The maker unit table: the one-device table document, and the unit code list element it
// holds. A refused document changes nothing; a loaded table saves and loads back equal;
// the list keeps its size limit and duplicate rule whatever it reads.
//
// Input: one selector byte (0: table document, 1: unit code list element), then the XML.

#include "FuzzSupport.h"
#include "FuzzXml.h"

#include "ManufacturerUnitTable.h"

#include <QBuffer>
#include <QSet>
#include <pugixml.hpp>

namespace {

// Compares by what GetValuesInXmlNode writes, so a field the writer leaves out can differ without
// any check here noticing.
QByteArray UnitCodeListSnapshot(const THMSUnitCodeTItems &aItems)
{
    pugi::xml_document doc;
    aItems.GetValuesInXmlNode(doc.append_child("TItems"));
    return fuzz::XmlText(doc);
}

// Puts both IDs and the caption ahead of the list text, so a change to the table's identity shows
// even when its entries are equal.
QByteArray UnitCodeTableSnapshot(const THMSUnitCodeTableOneDevice &aTable)
{
    const THMSUnitCodeTableItem *t = aTable.UnitCodeTable();
    return QByteArray::number(t->DevManufactoryID()) + ' ' + QByteArray::number(t->DevTypeID()) + ' ' +
           t->Caption().toUtf8() + ' ' + UnitCodeListSnapshot(*t->TableItems());
}

int32_t UnitCodeTableLoad(THMSUnitCodeTableOneDevice &aTable, const QByteArray &aBytes)
{
    return fuzz::LoadFromBytes(aBytes, [&](QIODevice *aStream) { return aTable.LoadFromStream(aStream); });
}

void UnitCodeTableDocument(const QByteArray &aBytes)
{
    TOstDefHMSUnitCodeTableOneDevice table;
    const QByteArray before = UnitCodeTableSnapshot(table);
    const int32_t loaded = UnitCodeTableLoad(table, aBytes);
    // A result of 0 can mean a refusal or a table without entries. With entries still present it
    // counts as a refusal and nothing may have changed; with none, the round trip below runs and
    // must return 0 again.
    if (loaded == 0 && table.UnitCodeTable()->TableItems()->Count() != 0) {
        FUZZ_CHECK_EQ(UnitCodeTableSnapshot(table), before);
        return;
    }
    QBuffer saved;
    saved.open(QIODevice::ReadWrite);
    table.SaveToStream(&saved);
    THMSUnitCodeTableOneDevice again;
    // QBuffer::data() gives the whole document whatever the write position, so no seek is needed.
    FUZZ_CHECK_EQ(UnitCodeTableLoad(again, saved.data()), loaded);
    FUZZ_CHECK_EQ(UnitCodeTableSnapshot(again), UnitCodeTableSnapshot(table));
}

void UnitCodeTableList(const QByteArray &aBytes)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(aBytes.constData(), size_t(aBytes.size())))
        return;
    THMSUnitCodeTItems items;
    // Gives the load a list that already holds code 240. Its result is ignored because the checks
    // below must hold either way.
    items.AddNew(240, QStringLiteral("liter/day"), QString(), QString());
    items.LoadValuesFromXmlNode(doc.document_element());
    // A maximum of zero or less counts as no limit.
    FUZZ_CHECK(items.MaxItemsNum() <= 0 || items.Count() <= items.MaxItemsNum());
    QSet<uint16_t> codes;
    for (int32_t i = 0; i < items.Count(); ++i) {
        FUZZ_CHECK(items.GetItem(i)->UnitCode() < 256);
        codes.insert(items.GetItem(i)->UnitCode());
    }
    // The set merges equal codes: 240, 240 and 17 give size 2 against a count of 3, which fails
    // unless duplicates are accepted.
    if (items.Duplicates() != dupAccept)
        FUZZ_CHECK_EQ(codes.size(), items.Count());

    const QByteArray loaded = UnitCodeListSnapshot(items);
    pugi::xml_document written;
    FUZZ_CHECK(items.GetValuesInXmlNode(written.append_child("TItems")));
    THMSUnitCodeTItems again;
    FUZZ_CHECK(again.LoadValuesFromXmlNode(written.document_element()));
    FUZZ_CHECK_EQ(UnitCodeListSnapshot(again), loaded);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    fuzz::TInput input(aData, aSize);
    // Any byte picks a mode by parity: 6 gives the table document, 7 the list.
    const uint8_t selector = input.Byte() % 2;
    const QByteArray bytes = input.Rest();
    if (selector == 0)
        UnitCodeTableDocument(bytes);
    else
        UnitCodeTableList(bytes);
    return 0;
}
