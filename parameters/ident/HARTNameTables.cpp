/*
 * Turns HART manufacturer and device type ids into names and back, using constant tables searched
 * from front to back. The manufacturer list is defined elsewhere, while the device type tables are
 * here. Most public lookups first pass the id pair through EffectiveFactoryID, then pick a table,
 * and FindByID or FindByName does the search. The plain functions see the shorter tables and the
 * labelling ones the extended tables, so the same id can have a name in one set and none in the
 * other.
 */
#include "HARTNameTables.h"

#include <vector>

namespace hartnames {
// Generated at build time from resources/data/hart-manufacturers.tsv.
extern const THARTNameTableEntry HARTManufacturerEntries[];
// Must equal the length of HARTManufacturerEntries: HARTManufacturerTable builds its span from the
// two without a check.
extern const int HARTManufacturerEntryCount;
} // namespace hartnames

using namespace hartnames;

namespace {

const THARTNameTableEntry BrannickManufacturer = {BrannickFactoryID, "Brannick"};

// The first 21 entries are the first version; the labelling version adds the last three.
const THARTNameTableEntry MakerDevTypes[] = {
    {1, "KL800"},      {2, "KM800"},     {3, "KV800"},      {4, "KR800"},    {5, "ML400"},
    {6, "NL800"},      {7, "WVR600"},    {8, "WVB600"},     {9, "WVQ600"},   {10, "WVZ600"},
    {11, "NL700"},     {12, "T600"},     {18, "LNG700_V2"}, {19, "LNG700_V1"},
    {20, "LL/LF"},     {21, "QL/QF"},    {30, "HR200"},     {31, "WMZ-400"}, {236, "GL200"},
    {0x970D, "KR700"}, {32, "NOU700"},
    {0x973E, "GL900"}, {0x973C, "T400"}, {0x9710, "KMQ700"},
};
// Splits MakerDevTypes by position. An entry meant for both versions has to go before this point
// and raise the count; one added at the end is seen by the labelling lookups alone.
constexpr size_t MakerDevTypeFirstCount = 21;

// Several ids share a name here, for example 12 and 112 are both HBN. That is harmless because
// this table is searched by id only.
const THARTNameTableEntry BrannickDevTypes[] = {
    {3, "HAK-2"}, {4, "HAK-9"},     {12, "HBN"},     {30, "HLF"},     {11, "HNF"},
    {32, "HNK"},  {0x973C, "HBV"},  {0xD374, "HBV"}, {0xD375, "HBV"},
    // The ids the partner devices answer with themselves.
    {112, "HBN"}, {113, "HAK-2"},   {114, "HAK-9"},  {115, "HLF"},   {133, "HNF"}, {134, "HNK"},
};

const THARTNameTableEntry CarrowFennDevTypes[] = {
    {209, "QNKR200/700"}, {210, "QNKR10"},
};

// The labelling manufacturer table is the HART list followed by Brannick.
std::vector<THARTNameTableEntry> MakeLabelingManufacturers()
{
    const auto list = HARTManufacturerTable();
    std::vector<THARTNameTableEntry> all(list.begin(), list.end());
    all.push_back(BrannickManufacturer);
    return all;
}

// The result points into the table itself, so it stays valid as long as the table does. nullptr
// means no entry, which NameOf turns into an empty text.
const THARTNameTableEntry *FindByID(std::span<const THARTNameTableEntry> table, uint16_t id)
{
    for (const auto &e : table)
        if (e.ID == id)
            return &e;
    return nullptr;
}

const THARTNameTableEntry *FindByName(std::span<const THARTNameTableEntry> table, const QString &name)
{
    for (const auto &e : table)
        if (QString::compare(QString::fromUtf8(e.Name), name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

QString NameOf(const THARTNameTableEntry *e) { return e ? QString::fromUtf8(e->Name) : QString(); }

// The labelled GL200 counts as the maker's own device.
uint16_t EffectiveFactoryID(uint16_t factoryID, uint16_t devTypeID)
{
    // Both halves must match: 69 with 236 becomes 151, but 69 with type 1 stays 69, so other
    // devices of that manufacturer keep their own id.
    return factoryID == VantorreFactoryID && devTypeID == VantorreGL200TypeID ? MakerFactoryID : factoryID;
}

QString FactoryStr(std::span<const THARTNameTableEntry> table, uint16_t factoryID, uint16_t devTypeID)
{
    // Replaced before the search, so 69 with type 236 gives the name listed for 151.
    factoryID = EffectiveFactoryID(factoryID, devTypeID);
    if (const auto *e = FindByID(table, factoryID))
        return NameOf(e);
    if (devTypeID == 0)
        return QString();
    // Pads with zeros to two digits: an unlisted id 7 would give "07", while 211 keeps its three
    // digits.
    return QStringLiteral("%1").arg(factoryID, 2, 10, QLatin1Char('0'));
}

std::span<const THARTNameTableEntry> LabelingDevTypeTableOf(uint16_t factoryID)
{
    // The manufacturer has to be chosen before the type, because type ids overlap: 0x973C is T400
    // for 151 but HBV for 211. Any other manufacturer gets an empty span, in which FindByID finds
    // nothing.
    switch (factoryID) {
    case MakerFactoryID: return MakerLabelingDevTypeTable();
    case BrannickFactoryID: return BrannickDevTypeTable();
    case CarrowFennFactoryID: return CarrowFennDevTypeTable();
    default: return {};
    }
}

} // namespace

std::span<const THARTNameTableEntry> HARTManufacturerTable()
{
    return {HARTManufacturerEntries, static_cast<size_t>(HARTManufacturerEntryCount)};
}

std::span<const THARTNameTableEntry> HARTLabelingManufacturerTable()
{
    // Built once, on the first call, and kept in a static because the returned span only refers to
    // the vector's storage. A local vector would leave callers with a dangling span.
    static const std::vector<THARTNameTableEntry> table = MakeLabelingManufacturers();
    return table;
}

std::span<const THARTNameTableEntry> MakerDevTypeTable()
{
    // Cuts off the last three entries, so 0x973C with manufacturer 151 has no name here but is
    // T400 in the labelling table.
    return std::span<const THARTNameTableEntry>(MakerDevTypes).first(MakerDevTypeFirstCount);
}

std::span<const THARTNameTableEntry> MakerLabelingDevTypeTable() { return MakerDevTypes; }
std::span<const THARTNameTableEntry> BrannickDevTypeTable() { return BrannickDevTypes; }
std::span<const THARTNameTableEntry> CarrowFennDevTypeTable() { return CarrowFennDevTypes; }

QString GetFactoryStrByID(uint16_t aFactoryID, uint16_t aDevTypeID)
{
    return FactoryStr(HARTManufacturerTable(), aFactoryID, aDevTypeID);
}

QString GetLabelingFactoryStrByID(uint16_t aFactoryID, uint16_t aDevTypeID)
{
    return FactoryStr(HARTLabelingManufacturerTable(), aFactoryID, aDevTypeID);
}

uint16_t GetFactoryIDByStr(const QString &aName, uint16_t aDevTypeID)
{
    // The name listed for 69 together with type 236 gives 151, the reverse of what
    // EffectiveFactoryID does. With another type the same name goes through the ordinary search
    // below.
    if (aDevTypeID == VantorreGL200TypeID
        && QString::compare(NameOf(FindByID(HARTManufacturerTable(), VantorreFactoryID)), aName,
                            Qt::CaseInsensitive) == 0)
        return MakerFactoryID;
    const auto *e = FindByName(HARTManufacturerTable(), aName);
    return e ? e->ID : 0;
}

QString GetDevTypeStrByID(uint16_t aDevTypeID, uint16_t aFactoryID)
{
    if (EffectiveFactoryID(aFactoryID, aDevTypeID) != MakerFactoryID)
        return QString();
    return NameOf(FindByID(MakerDevTypeTable(), aDevTypeID));
}

bool IsMakerDevTypeID(uint16_t aDevTypeID, uint16_t aFactoryID)
{
    return EffectiveFactoryID(aFactoryID, aDevTypeID) == MakerFactoryID
           && FindByID(MakerDevTypeTable(), aDevTypeID) != nullptr;
}

uint16_t GetDevTypeIDByStr(const QString &aName, uint16_t aFactoryID)
{
    // The manufacturer is switched only when the name is that of type 236: 69 with "gl200" gives
    // 236, while 69 with "KL800" stops at the next check and gives 0.
    if (aFactoryID == VantorreFactoryID
        && QString::compare(NameOf(FindByID(MakerDevTypeTable(), VantorreGL200TypeID)), aName,
                            Qt::CaseInsensitive) == 0)
        aFactoryID = MakerFactoryID;
    if (aFactoryID != MakerFactoryID)
        return 0;
    const auto *e = FindByName(MakerDevTypeTable(), aName);
    return e ? e->ID : 0;
}

QString GetLabelingDevTypeStrByID(uint16_t aDevTypeID, uint16_t aFactoryID)
{
    // The effective id picks the table, so type 236 from manufacturer 69 is searched in the
    // maker's table and gives GL200.
    return NameOf(FindByID(LabelingDevTypeTableOf(EffectiveFactoryID(aFactoryID, aDevTypeID)), aDevTypeID));
}

bool IsLabelingDevTypeIDKnown(uint16_t aDevTypeID, uint16_t aFactoryID)
{
    return FindByID(LabelingDevTypeTableOf(EffectiveFactoryID(aFactoryID, aDevTypeID)), aDevTypeID) != nullptr;
}
