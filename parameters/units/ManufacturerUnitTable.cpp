/*
 * Holds a device's manufacturer-specific unit codes with their texts, and saves and loads them as
 * an XML document. A device table owns one table item, which owns an entry list; lookups and list
 * fills go down that chain, and copies between objects are made value by value under the entry
 * list's size and duplicate rules. Saving builds the whole document in memory before touching the
 * target device. Loading parses into a scratch table and copies it over the live one only when the
 * document was accepted. Start, progress and completion callbacks run synchronously inside the
 * stream methods, so the file methods, which delegate to those, trigger them too.
 */
#include "ManufacturerUnitTable.h"

#include "DateTimeUtils.h"
#include "Format.h"
#include "FormatSettings.h"
#include "UnitCodeTableComp.h"
#include "WithinUpdate.h"
#include "XmlDocumentBytes.h"

#include <QBuffer>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>
#include <cstring>
#include <memory>

namespace {

// Written by SaveToStream and looked up by LoadFromStream; changing it makes documents saved
// earlier unreadable, since a missing root refuses the load.
constexpr const char *CRootName = "Manufacturer_Specific_Unit_CODE_Table_Data_Block";
// Both bounds are inclusive and serve only the search for a free code. Entries themselves may
// carry codes from 0 to 255.
constexpr uint16_t CFirstMSpecCode = 240;
constexpr uint16_t CLastMSpecCode = 249;

// Frees an item made outside any collection through its virtual destructor hooks.
struct TItemFree
{
    void operator()(TMyCollectionItem *Item) const
    {
        if (Item)
            Item->Free();
    }
};
// Owns an item that belongs to no collection, so it is released on every way out of a scope,
// including the break in the middle of a load.
template <class T>
using TScratchItem = std::unique_ptr<T, TItemFree>;

// The result is a temporary. Calling constData() on it is fine within one full expression because
// pugixml copies the text it is given, but the pointer must not be stored.
QByteArray Utf8(const QString &Text)
{
    return Text.toUtf8();
}

QString FromUtf8(const char *Text)
{
    return QString::fromUtf8(Text);
}

// Reuses an attribute the node already has, so writing twice to the same node does not produce two
// attributes of one name.
pugi::xml_attribute SetAttr(pugi::xml_node Node, const char *Name)
{
    pugi::xml_attribute a = Node.attribute(Name);
    return a ? a : Node.append_attribute(Name);
}

// An integer attribute; false when it is missing or not a number.
bool ReadIntAttr(pugi::xml_node Node, const char *Name, int32_t &Value)
{
    // A null node yields a null attribute in pugixml, so callers may pass the result of a failed
    // child lookup and simply get false.
    const pugi::xml_attribute a = Node.attribute(Name);
    return a && TryStrToInt(FromUtf8(a.value()), Value);
}

// The text of a child element as a 16-bit id; 0 when missing or not a number in range.
uint16_t ReadIdText(pugi::xml_node Node, const char *Name)
{
    // Parsed as 32 bits so that the range can be checked before narrowing: "70000" gives 0 here,
    // where a bare cast would give 4464.
    int32_t v = 0;
    if (!TryStrToInt(FromUtf8(Node.child(Name).child_value()), v) || v < 0 || v > 0xFFFF)
        return 0;
    return static_cast<uint16_t>(v);
}

// One "Item" element into Entry; false when the node is not a readable item.
bool ReadItem(pugi::xml_node Node, THMSUnitCodeTItem &Entry)
{
    // Any other child makes the item unreadable, and the list loader stops there. Comments in the
    // document do no harm, because parse_default leaves them out of the tree.
    if (Node.type() != pugi::node_element || std::strcmp(Node.name(), "Item") != 0)
        return false;
    // The number must be present but is not stored; an entry's place in the list comes from its
    // position in the document.
    int32_t id = 0;
    if (!ReadIntAttr(Node, "ID", id))
        return false;
    if (const pugi::xml_attribute code = Node.attribute("UnitCode")) {
        // A code that is present but no unit code at all marks a damaged item.
        int32_t v = 0;
        // The range has to be checked here, because SetUnitCode drops values above 255 silently:
        // "300" would otherwise leave the entry with code 0 and still count as read. An absent
        // attribute is accepted and keeps the entry's current code.
        if (!TryStrToInt(FromUtf8(code.value()), v) || v < 0 || v > 255)
            return false;
        Entry.SetUnitCode(static_cast<uint16_t>(v));
    }
    // The texts are optional, and a missing one leaves the entry's value alone. "UnitClassType" is
    // written on save but not read back, as entries have a fixed class.
    if (const pugi::xml_attribute a = Node.attribute("UnitCodeStr"))
        Entry.SetUnitStr(FromUtf8(a.value()));
    if (const pugi::xml_attribute a = Node.attribute("UnitLongName"))
        Entry.SetLongName(FromUtf8(a.value()));
    if (const pugi::xml_attribute a = Node.attribute("UnitDescriptor"))
        Entry.SetDescription(FromUtf8(a.value()));
    return true;
}

// Replaces everything the device holds with Bytes.
bool ReplaceDeviceContent(QIODevice *Device, const QByteArray &Bytes)
{
    if (!Device || !Device->isOpen() || !Device->isWritable())
        return false;
    // The buffer's bytes are cleared directly, so the position must be put back to 0 before
    // writing.
    if (auto *buffer = qobject_cast<QBuffer *>(Device)) {
        buffer->buffer().clear();
        buffer->seek(0);
    } else if (auto *file = qobject_cast<QFileDevice *>(Device); file && !file->isSequential()) {
        // QSaveFile, used by SaveToFile, comes through this branch as well. It is still empty at
        // that point, so the resize is skipped.
        if (file->size() > 0 && !file->resize(0))
            return false;
        file->seek(0);
    } else if (!Device->isSequential()) {
        Device->seek(0);
    }
    // A short write counts as a failure, and so does the -1 that write returns on an error.
    return Device->write(Bytes) == Bytes.size();
}

} // namespace

// ---------------------------------------------------------------- THMSUnitCodeTItem

void THMSUnitCodeTItem::InitValues()
{
    // The fields are set directly rather than through the setters, so this part sends no change
    // signals of its own.
    TBaseItem::InitValues();
    FUnitCode = 0;
    FUnitStr.clear();
    FUnitLongName.clear();
    FUnitDescription.clear();
    FUnitClassType = hvucType_ManufacturerSpecific;
}

// An out-of-range value keeps the old code and gives no sign of it. The list's duplicate rule is
// not consulted here; it applies when entries are added.
void THMSUnitCodeTItem::SetUnitCode(uint16_t Value)
{
    if (Value > 255 || Value == FUnitCode)
        return;
    FUnitCode = Value;
    Changed(false);
}

void THMSUnitCodeTItem::SetUnitStr(const QString &Value)
{
    if (Value == FUnitStr)
        return;
    FUnitStr = Value;
    Changed(false);
}

void THMSUnitCodeTItem::SetLongName(const QString &Value)
{
    if (Value == FUnitLongName)
        return;
    FUnitLongName = Value;
    Changed(false);
}

void THMSUnitCodeTItem::SetDescription(const QString &Value)
{
    if (Value == FUnitDescription)
        return;
    FUnitDescription = Value;
    Changed(false);
}

// Writes through the setters of the target, so only values that differ signal a change, and the
// update pair groups those. The unit class is not copied because it is the same for both. A target
// of another type, or null, goes to the base class.
void THMSUnitCodeTItem::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<THMSUnitCodeTItem *>(Dest);
    if (!dest) {
        TBaseItem::AssignTo(Dest);
        return;
    }
    if (dest == this)
        return;
    dest->BeginUpdate();
    dest->SetUnitCode(FUnitCode);
    dest->SetUnitStr(FUnitStr);
    dest->SetLongName(FUnitLongName);
    dest->SetDescription(FUnitDescription);
    dest->EndUpdate();
}

QString THMSUnitCodeTItem::GetDisplayName() const
{
    return QStringLiteral("UCItem_") + QString::number(FUnitCode);
}

// ---------------------------------------------------------------- THMSUnitCodeTItems

THMSUnitCodeTItems::THMSUnitCodeTItems(QObject *AOwner)
    : TBaseItems(AOwner, TMyCollectionItemClass::Of<THMSUnitCodeTItem>())
{
}

// Lowering the limit removes nothing: a list of 7 entries given a limit of 5 keeps all 7 and
// refuses further additions.
void THMSUnitCodeTItems::SetMaxItemsNum(int32_t Value)
{
    if (Value == FMaxItemsNum)
        return;
    FMaxItemsNum = Value;
    Changed();
}

// Entries already present are not checked against the new rule; it governs later additions only.
void THMSUnitCodeTItems::SetDuplicates(TDuplicates Value)
{
    if (Value == FDuplicates)
        return;
    FDuplicates = Value;
    Changed();
}

// The unchecked cast relies on the constructor, which registers THMSUnitCodeTItem as the
// collection's item class. The same holds for FirstItem and LastItem.
THMSUnitCodeTItem *THMSUnitCodeTItems::GetItem(int32_t Index) const
{
    return static_cast<THMSUnitCodeTItem *>(TBaseItems::GetItem(Index));
}

THMSUnitCodeTItem *THMSUnitCodeTItems::FirstItem() const
{
    return static_cast<THMSUnitCodeTItem *>(TBaseItems::FirstItem());
}

THMSUnitCodeTItem *THMSUnitCodeTItems::LastItem() const
{
    return static_cast<THMSUnitCodeTItem *>(TBaseItems::LastItem());
}

// While an update is open the handler stays silent, which is how InsertNew, Assign and loading
// avoid one call per entry.
void THMSUnitCodeTItems::DoChanged()
{
    if (!UpdateInProgress() && FOnChanged)
        FOnChanged(this);
}

// dupIgnore and dupError act alike here: both refuse a code that is in use, without raising
// anything. With a limit of 10, the tenth entry is accepted at Count 9 and an eleventh is refused
// at Count 10.
bool THMSUnitCodeTItems::CanAdd(uint16_t aUnitCode) const
{
    if (FDuplicates != dupAccept && FindItemByUnitCode(aUnitCode))
        return false;
    return FMaxItemsNum < 1 || Count() < FMaxItemsNum;
}

THMSUnitCodeTItem *THMSUnitCodeTItems::AddNew(uint16_t aUnitCode, const QString &aUnitStr,
                                              const QString &aUnitLongName, const QString &aUnitDescription)
{
    return InsertNew(Count(), aUnitCode, aUnitStr, aUnitLongName, aUnitDescription);
}

THMSUnitCodeTItem *THMSUnitCodeTItems::InsertNew(int32_t Index, uint16_t aUnitCode, const QString &aUnitStr,
                                                 const QString &aUnitLongName, const QString &aUnitDescription)
{
    // All refusals happen before BeginUpdate, so a rejected entry causes no notification and
    // leaves no half-filled item behind.
    if (Index < 0 || Index > Count() || !CanAdd(aUnitCode))
        return nullptr;
    // One notification for the new entry and its values.
    BeginUpdate();
    auto *item = static_cast<THMSUnitCodeTItem *>(Index == Count() ? Add() : Insert(Index));
    // The inner update groups the item's four values, the outer one the list's change. They must
    // be closed in reverse order, on every path.
    item->BeginUpdate();
    item->SetUnitCode(aUnitCode);
    item->SetUnitStr(aUnitStr);
    item->SetLongName(aUnitLongName);
    item->SetDescription(aUnitDescription);
    item->EndUpdate();
    EndUpdate();
    return item;
}

// Copies the values into a new entry of this list; the source item stays with its owner. Both
// Assign and the XML loader add through here, so the size and duplicate rules apply to them as
// well.
bool THMSUnitCodeTItems::AddFromOtherItem(const THMSUnitCodeTItem *aOtherItem)
{
    if (!aOtherItem)
        return false;
    return AddNew(aOtherItem->UnitCode(), aOtherItem->UnitStr(), aOtherItem->LongName(),
                  aOtherItem->Description()) != nullptr;
}

// A linear search from the front, so under dupAccept the earliest of several entries with one code
// wins.
THMSUnitCodeTItem *THMSUnitCodeTItems::FindItemByUnitCode(uint16_t aUnitCode) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (THMSUnitCodeTItem *item = GetItem(i); item->UnitCode() == aUnitCode)
            return item;
    return nullptr;
}

// With 240 to 246 in use the answer is 247. The code is not reserved, so a second call before
// adding an entry gives the same one. 0 can stand for "none" because it lies outside the searched
// range.
uint16_t THMSUnitCodeTItems::GetNextFreeUnitCode() const
{
    for (uint16_t code = CFirstMSpecCode; code <= CLastMSpecCode; ++code)
        if (!FindItemByUnitCode(code))
            return code;
    return 0;
}

void THMSUnitCodeTItems::Assign(TPersistent *Source)
{
    auto *source = dynamic_cast<THMSUnitCodeTItems *>(Source);
    if (!source) {
        TBaseItems::Assign(Source);
        return;
    }
    // Without this check, assigning a list to itself would clear the source before it was copied.
    if (source == this)
        return;
    WithinUpdate(*this, [&] {
        Clear();
        // The limit and the duplicate rule must be taken over before the entries, since each entry
        // is added under them. If the source holds code 242 twice under dupAccept, a target still
        // on dupIgnore would lose the second one.
        SetMaxItemsNum(source->FMaxItemsNum);
        SetDuplicates(source->FDuplicates);
        for (int32_t i = 0; i < source->Count(); ++i)
            AddFromOtherItem(source->GetItem(i));
    });
}

bool THMSUnitCodeTItems::GetValuesInXmlNode(pugi::xml_node aXmlRootItem) const
{
    if (!aXmlRootItem || aXmlRootItem.type() != pugi::node_element)
        return false;
    SetAttr(aXmlRootItem, "MaxItemsNum").set_value(FMaxItemsNum);
    SetAttr(aXmlRootItem, "Duplicates").set_value(static_cast<int32_t>(FDuplicates));
    // The handle is kept because the count is written before the entries and may need correcting
    // after the loop.
    pugi::xml_attribute recordNumber = SetAttr(aXmlRootItem, "Record_Number");
    recordNumber.set_value(Count());
    int32_t written = 0;
    for (int32_t i = 0; i < Count(); ++i) {
        const THMSUnitCodeTItem *item = GetItem(i);
        pugi::xml_node node = aXmlRootItem.append_child("Item");
        if (!node)
            continue;
        node.append_attribute("ID").set_value(i);
        node.append_attribute("UnitCode").set_value(static_cast<unsigned>(item->UnitCode()));
        node.append_attribute("UnitCodeStr").set_value(Utf8(item->UnitStr()).constData());
        node.append_attribute("UnitLongName").set_value(Utf8(item->LongName()).constData());
        node.append_attribute("UnitDescriptor").set_value(Utf8(item->Description()).constData());
        node.append_attribute("UnitClassType").set_value(static_cast<int32_t>(item->UnitClassType()));
        ++written;
    }
    // Tested before the zero case so that an empty list, with 0 written of 0, counts as success.
    if (written == Count())
        return true;
    if (written == 0)
        return false;
    // Keeps the document consistent with itself: if 6 of 7 entries could be appended, it says 6,
    // the number the loader will compare against.
    recordNumber.set_value(written);
    return true;
}

bool THMSUnitCodeTItems::LoadValuesFromXmlNode(pugi::xml_node aXmlRootItem)
{
    int32_t maxItemsNum = 0;
    int32_t duplicates = 0;
    int32_t recordNumber = 0;
    // Everything that can refuse the list as a whole is checked before the update starts, so these
    // failures leave the present entries alone.
    if (!ReadIntAttr(aXmlRootItem, "MaxItemsNum", maxItemsNum) || !ReadIntAttr(aXmlRootItem, "Duplicates", duplicates)
        || !ReadIntAttr(aXmlRootItem, "Record_Number", recordNumber))
        return false;
    // The duplicate rule must be 0, 1 or 2 before it is cast to the enum. The limit needs no
    // check, as zero and negative values mean unlimited.
    if (duplicates < dupIgnore || duplicates > dupError || recordNumber < 0)
        return false;

    bool childFailed = false;
    int32_t added = 0;
    WithinUpdate(*this, [&] {
        Clear();
        SetMaxItemsNum(maxItemsNum);
        SetDuplicates(static_cast<TDuplicates>(duplicates));
        for (pugi::xml_node child : aXmlRootItem.children()) {
            // A fresh item for each child keeps an entry with missing attributes from inheriting
            // the values of the one before it.
            TScratchItem<THMSUnitCodeTItem> entry(TMyCollectionItem::CreateIn<THMSUnitCodeTItem>(nullptr));
            // Stops at the first damaged child but keeps the entries added before it, so a false
            // result can leave a partial list. LoadFromStream therefore calls this on a scratch
            // table.
            if (!ReadItem(child, *entry)) {
                childFailed = true;
                break;
            }
            if (AddFromOtherItem(entry.get()))
                ++added;
        }
    });
    // Entries refused by the duplicate or size rule are not counted. Seven items with
    // Record_Number 7, two of them sharing a code under dupIgnore, give 6 added and thus false.
    return !childFailed && added == recordNumber;
}

bool THMSUnitCodeTItems::GetAndFillUnitCodeListTo(QStringList *aStrings, bool aCaptionValueModeOn,
                                                  QChar aCaptionValueSeparator, bool aClearItemsBeforeFill) const
{
    if (!aStrings)
        return false;
    if (aClearItemsBeforeFill)
        aStrings->clear();
    for (int32_t i = 0; i < Count(); ++i) {
        const THMSUnitCodeTItem *item = GetItem(i);
        aStrings->append(UnitCodeListLine(item->UnitStr(), item->UnitCode(), aCaptionValueModeOn,
                                          aCaptionValueSeparator));
    }
    // Judges the whole string list, not just the lines added: with clearing off, lines that were
    // there before make the result true even for an empty table.
    return !aStrings->isEmpty();
}

// ---------------------------------------------------------------- THMSUnitCodeTableItem

THMSUnitCodeTableItem::THMSUnitCodeTableItem() : FDevUnitCodeTableItems(new THMSUnitCodeTItems(this)) {}

// Resets the two ids only; the entry list and the caption keep their contents.
void THMSUnitCodeTableItem::InitValues()
{
    TBaseItem::InitValues();
    FDevManufactoryID = 0;
    FDevTypeID = 0;
}

void THMSUnitCodeTableItem::SetDevManufactoryID(uint16_t Value)
{
    if (Value == FDevManufactoryID)
        return;
    FDevManufactoryID = Value;
    Changed(false);
}

void THMSUnitCodeTableItem::SetDevTypeID(uint16_t Value)
{
    if (Value == FDevTypeID)
        return;
    FDevTypeID = Value;
    Changed(false);
}

// Copies into the owned list instead of swapping pointers, so a pointer obtained from TableItems
// stays valid. Null is ignored.
void THMSUnitCodeTableItem::SetTableItems(THMSUnitCodeTItems *Value)
{
    if (Value)
        FDevUnitCodeTableItems->Assign(Value);
}

void THMSUnitCodeTableItem::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<THMSUnitCodeTableItem *>(Dest);
    if (!dest) {
        TBaseItem::AssignTo(Dest);
        return;
    }
    if (dest == this)
        return;
    WithinUpdate(*dest, [&] {
        dest->SetDevManufactoryID(FDevManufactoryID);
        dest->SetDevTypeID(FDevTypeID);
        // Brings along the size limit and the duplicate rule together with the entries.
        dest->FDevUnitCodeTableItems->Assign(FDevUnitCodeTableItems);
        dest->FCaption = FCaption;
    });
}

QString THMSUnitCodeTableItem::GetDisplayName() const
{
    if (!FCaption.isEmpty())
        return QStringLiteral("UCTableItem_%1 (DMID: %2, DTID: %3)").arg(FCaption).arg(FDevManufactoryID).arg(FDevTypeID);
    return QStringLiteral("UCTableItem_MID: %1, TID: %2").arg(FDevManufactoryID).arg(FDevTypeID);
}

// ---------------------------------------------------------------- THMSBaseUnitCodeTable

QString THMSBaseUnitCodeTable::GetUnitStrByUnitCode(uint16_t aUnitCode) const
{
    // Relies on the two-argument form leaving its output untouched when the code is not found.
    QString text;
    GetUnitStrByUnitCode(aUnitCode, text);
    return text;
}

bool THMSBaseUnitCodeTable::GetAndFillUnitCodeListTo(QStringList *aStrings) const
{
    return GetAndFillUnitCodeListTo(aStrings, true, QLatin1Char('='), false);
}

int32_t THMSBaseUnitCodeTable::SaveToFile(const QString &aFileNameWithPath, bool aIfFileExitOwerWrite)
{
    if (aFileNameWithPath.isEmpty())
        return 0;
    // Refusals up to the opening of the file return before SaveToStream, so no save callback fires
    // for them.
    if (QFileInfo::exists(aFileNameWithPath) && !aIfFileExitOwerWrite)
        return 0;
    // QSaveFile writes to a temporary file and puts it in place of the target on commit, so an
    // interrupted save does not damage the existing file.
    QSaveFile file(aFileNameWithPath);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    // The completion callback fires inside this call, before the commit. A handler must not expect
    // the new content at the target path yet, and the commit can still turn the result into 0.
    const int32_t result = SaveToStream(&file);
    // A failed save keeps the old file as it was.
    if (result <= 0 || !file.flush()) {
        file.cancelWriting();
        return 0;
    }
    return file.commit() ? result : 0;
}

int32_t THMSBaseUnitCodeTable::LoadFromFile(const QString &aFileNameWithPath)
{
    // isFile also turns away directories. As with saving, these early returns fire no callbacks.
    if (aFileNameWithPath.isEmpty() || !QFileInfo(aFileNameWithPath).isFile())
        return 0;
    QFile file(aFileNameWithPath);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return LoadFromStream(&file);
}

// ---------------------------------------------------------------- THMSUnitCodeTableOneDevice

THMSUnitCodeTableOneDevice::THMSUnitCodeTableOneDevice(QObject *AOwner)
    : THMSBaseUnitCodeTable(AOwner),
      FHMSUnitCodeTable(TMyCollectionItem::CreateIn<THMSUnitCodeTableItem>(nullptr))
{
}

THMSUnitCodeTableOneDevice::~THMSUnitCodeTableOneDevice()
{
    // The item was created without a collection, so nothing else releases it.
    FHMSUnitCodeTable->Free();
}

// The table item object stays the same and only its contents change, but its entries are rebuilt.
// Entry pointers from earlier lookups should not be kept across this call or a load.
void THMSUnitCodeTableOneDevice::SetUnitCodeTable(THMSUnitCodeTableItem *Value)
{
    if (Value && Value != FHMSUnitCodeTable)
        FHMSUnitCodeTable->Assign(Value);
}

THMSUnitCodeTItem *THMSUnitCodeTableOneDevice::FindItemByUnitCode(uint16_t aUnitCode) const
{
    return FHMSUnitCodeTable->TableItems()->FindItemByUnitCode(aUnitCode);
}

THMSUnitCodeTItem *THMSUnitCodeTableOneDevice::FindItemByUnitCode(uint16_t aUnitCode, uint16_t aDevManufactoryID,
                                                                  uint16_t aDevTypeID) const
{
    if (aDevManufactoryID != FHMSUnitCodeTable->DevManufactoryID() || aDevTypeID != FHMSUnitCodeTable->DevTypeID())
        return nullptr;
    return FindItemByUnitCode(aUnitCode);
}

bool THMSUnitCodeTableOneDevice::GetUnitStrByUnitCode(uint16_t aUnitCode, QString &aUnitStr) const
{
    const THMSUnitCodeTItem *item = FindItemByUnitCode(aUnitCode);
    if (!item)
        return false;
    aUnitStr = item->UnitStr();
    return true;
}

bool THMSUnitCodeTableOneDevice::GetUnitStrByUnitCode(uint16_t aUnitCode, uint16_t aDevManufactoryID,
                                                      uint16_t aDevTypeID, QString &aUnitStr) const
{
    const THMSUnitCodeTItem *item = FindItemByUnitCode(aUnitCode, aDevManufactoryID, aDevTypeID);
    if (!item)
        return false;
    aUnitStr = item->UnitStr();
    return true;
}

bool THMSUnitCodeTableOneDevice::GetAndFillUnitCodeListTo(QStringList *aStrings, bool aCaptionValueModeOn,
                                                          QChar aCaptionValueSeparator, bool aClearItemsBeforeFill,
                                                          uint16_t aDevManufactoryID, uint16_t aDevTypeID) const
{
    // Returns before the string list is touched, so with foreign ids it is not cleared even when
    // clearing was requested.
    if (aDevManufactoryID != FHMSUnitCodeTable->DevManufactoryID() || aDevTypeID != FHMSUnitCodeTable->DevTypeID())
        return false;
    return GetAndFillUnitCodeListTo(aStrings, aCaptionValueModeOn, aCaptionValueSeparator, aClearItemsBeforeFill);
}

bool THMSUnitCodeTableOneDevice::GetAndFillUnitCodeListTo(QStringList *aStrings, bool aCaptionValueModeOn,
                                                          QChar aCaptionValueSeparator,
                                                          bool aClearItemsBeforeFill) const
{
    return FHMSUnitCodeTable->TableItems()->GetAndFillUnitCodeListTo(aStrings, aCaptionValueModeOn,
                                                                     aCaptionValueSeparator, aClearItemsBeforeFill);
}

// Returns 1 for success rather than an entry count, unlike LoadFromStream. All three callbacks run
// even when the save fails, with 0 as the completion value.
int32_t THMSUnitCodeTableOneDevice::SaveToStream(QIODevice *aStream)
{
    if (FOnSaveStart)
        FOnSaveStart(this);
    const THMSUnitCodeTItems *items = FHMSUnitCodeTable->TableItems();

    // Only integers and texts are written, so no decimal separator is involved.
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version").set_value("1.0");
    decl.append_attribute("encoding").set_value("utf-8");
    pugi::xml_node root = doc.append_child(CRootName);
    pugi::xml_node header = root.append_child("Header");
    header.append_child("ModuleVersion").text().set("1.0.0");
    pugi::xml_node creation = header.append_child("Creation");
    const TDateTime now = Now();
    // Invariant settings keep the date and time text independent of the user's locale. On load
    // only the presence of "Header" matters; its contents are not read.
    const TFormatSettings &fs = TFormatSettings::Invariant();
    creation.append_attribute("Date").set_value(Utf8(FormatDateTime(DefaultDateFormat, now, fs)).constData());
    creation.append_attribute("Time").set_value(Utf8(FormatDateTime(DefaultTimeFormat, now, fs)).constData());
    // The element names from here on are the ones LoadFromStream looks up, so the two methods must
    // change together.
    pugi::xml_node data = root.append_child("UnitCodeTableData");
    data.append_child("DevManufactoryID").text().set(static_cast<unsigned>(FHMSUnitCodeTable->DevManufactoryID()));
    data.append_child("DevTypeID").text().set(static_cast<unsigned>(FHMSUnitCodeTable->DevTypeID()));
    data.append_child("Caption").text().set(Utf8(FHMSUnitCodeTable->Caption()).constData());
    const bool listWritten = items->GetValuesInXmlNode(data.append_child("TItems"));

    const QByteArray bytes = XmlDocumentBytes(doc, "  ", pugi::format_indent);
    // The list result is tested first: if the entries could not be written, the device keeps its
    // old content.
    const int32_t result = listWritten && ReplaceDeviceContent(aStream, bytes) ? 1 : 0;

    if (FOnSaveProgressItems)
        FOnSaveProgressItems(this, items->Count(), result);
    if (FOnSaveComplete)
        FOnSaveComplete(this, result);
    return result;
}

// The return value and the completion callback can differ. If the third item is damaged, the
// callback receives 2, the entries read so far, while the method returns 0 and the live table
// stays as it was.
int32_t THMSUnitCodeTableOneDevice::LoadFromStream(QIODevice *aStream)
{
    if (FOnLoadStart)
        FOnLoadStart(this);
    int32_t entriesRead = 0;
    int32_t result = 0;

    QByteArray bytes;
    bool readable = aStream && aStream->isOpen() && aStream->isReadable();
    // A random-access device is read from its beginning whatever its position; a sequential one
    // delivers what it has from where it stands.
    if (readable && !aStream->isSequential())
        readable = aStream->seek(0);
    if (readable)
        bytes = aStream->readAll();

    pugi::xml_document doc;
    // An unreadable device or a parse error ends in a null node, so one test below covers these
    // cases and a wrong root name.
    const pugi::xml_node root =
        readable && doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), pugi::parse_default)
            ? doc.child(CRootName)
            : pugi::xml_node();
    if (root && root.child("Header")) {
        const pugi::xml_node data = root.child("UnitCodeTableData");
        // A missing or out-of-range id becomes 0 and does not refuse the document; only the entry
        // list decides that.
        const uint16_t manufacturerId = ReadIdText(data, "DevManufactoryID");
        const uint16_t typeId = ReadIdText(data, "DevTypeID");
        const QString caption = FromUtf8(data.child("Caption").child_value());
        const pugi::xml_node tItems = data.child("TItems");
        int32_t recordNumber = 0;
        // This count is for the progress callback and the comparison below. A missing attribute is
        // also refused by LoadValuesFromXmlNode.
        if (!ReadIntAttr(tItems, "Record_Number", recordNumber))
            recordNumber = 0;

        // Read into a scratch table first: the live one changes only when all is good.
        TScratchItem<THMSUnitCodeTableItem> scratch(TMyCollectionItem::CreateIn<THMSUnitCodeTableItem>(nullptr));
        if (FOnLoadProgressItems)
            FOnLoadProgressItems(this, recordNumber, 0);
        const bool listRead = tItems && scratch->TableItems()->LoadValuesFromXmlNode(tItems);
        entriesRead = scratch->TableItems()->Count();
        if (FOnLoadProgressItems)
            FOnLoadProgressItems(this, recordNumber, entriesRead);

        // An empty list with Record_Number 0 passes and is applied too. The result is then 0, so
        // that value alone does not tell a refused document from an empty one.
        if (listRead && entriesRead == recordNumber) {
            FHMSUnitCodeTable->BeginUpdate();
            // Must come before the ids and the caption: the scratch item had only its entries
            // filled, and its zero ids and empty caption would overwrite values set earlier.
            FHMSUnitCodeTable->Assign(scratch.get());
            FHMSUnitCodeTable->SetDevManufactoryID(manufacturerId);
            FHMSUnitCodeTable->SetDevTypeID(typeId);
            FHMSUnitCodeTable->SetCaption(caption);
            FHMSUnitCodeTable->EndUpdate();
            result = entriesRead;
        }
    }

    if (FOnLoadComplete)
        FOnLoadComplete(this, entriesRead);
    return result;
}

void THMSUnitCodeTableOneDevice::AssignTo(TPersistent *Dest)
{
    if (auto *dest = dynamic_cast<THMSUnitCodeTableOneDevice *>(Dest)) {
        // Goes through SetUnitCodeTable, so the target keeps its own table item and receives a
        // copy. Callbacks are not copied here.
        dest->SetUnitCodeTable(FHMSUnitCodeTable);
        return;
    }
    THMSBaseUnitCodeTable::AssignTo(Dest);
}

// ---------------------------------------------------------------- TOstDefHMSUnitCodeTableOneDevice

TOstDefHMSUnitCodeTableOneDevice::TOstDefHMSUnitCodeTableOneDevice(QObject *AOwner)
    : THMSUnitCodeTableOneDevice(AOwner)
{
    // Fills the table that the base constructor has just created, and only while it has no
    // entries. The device type id is left at 0.
    THMSUnitCodeTItems *items = UnitCodeTable()->TableItems();
    if (items->Count() != 0)
        return;
    UnitCodeTable()->SetDevManufactoryID(151);
    items->Clear();
    // The seven entries fit the default limit of 10, and their codes must differ because the
    // default rule drops repeats; AddNew's result is not checked. Long names and descriptions stay
    // empty, and 247 to 249 remain free.
    items->AddNew(240, QStringLiteral("liter/day"), QString(), QString());
    items->AddNew(241, QStringLiteral("kg/m3"), QString(), QString());
    items->AddNew(242, QStringLiteral("msec"), QString(), QString());
    items->AddNew(243, QStringLiteral("ft/hour"), QString(), QString());
    items->AddNew(244, QStringLiteral("dB"), QString(), QString());
    items->AddNew(245, QStringLiteral("m/s2"), QString(), QString());
    items->AddNew(246, QStringLiteral("ft/s2"), QString(), QString());
}
