/*
 * Holds a list of devices whose numeric ids and names are matched through lookup tables: setting
 * an id fetches its name, and setting a name fetches its id. Changes to an item are reported
 * through its OnChanged, which Add connects to the collection's ItemChanged. The collection owns
 * its items, so a pointer from Add, Insert or GetItem is valid until that item is deleted.
 * LoadCatalogue builds a separate collection from JSON and then copies it over the held one.
 */
#include "SupportedDeviceList.h"

#include "HARTNameTables.h"

#include <QFile>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

TSupportedDeviceItem::TSupportedDeviceItem()
    : FDeviceFactoryID(hartnames::MakerFactoryID),
      FDeviceFactoryName(GetFactoryStrByID(hartnames::MakerFactoryID, 0))
{
}

void TSupportedDeviceItem::Changed()
{
    if (OnChanged)
        OnChanged(this);
}

void TSupportedDeviceItem::SetFactoryID(uint16_t Value)
{
    if (Value == FDeviceFactoryID)
        return;
    FDeviceFactoryID = Value;
    // Id 0 is stored without a lookup, so the previous name stays.
    if (Value != 0)
        FDeviceFactoryName = GetFactoryStrByID(Value, FDeviceTypeID);
    Changed();
}

void TSupportedDeviceItem::SetFactoryName(const QString &Value)
{
    if (Value == FDeviceFactoryName)
        return;
    // A lookup result of 0 means no id was found: the old id stays while the new name is stored
    // anyway, so the two may then differ.
    if (const uint16_t id = GetFactoryIDByStr(Value, FDeviceTypeID); id != 0)
        FDeviceFactoryID = id;
    FDeviceFactoryName = Value;
    Changed();
}

void TSupportedDeviceItem::SetTypeID(uint16_t Value)
{
    if (Value == FDeviceTypeID)
        return;
    FDeviceTypeID = Value;
    if (Value != 0)
        FDeviceTypeName = GetDevTypeStrByID(Value, FDeviceFactoryID);
    Changed();
}

void TSupportedDeviceItem::SetTypeName(const QString &Value)
{
    if (Value == FDeviceTypeName)
        return;
    FDeviceTypeName = Value;
    if (const uint16_t id = GetDevTypeIDByStr(Value, FDeviceFactoryID); id != 0)
        FDeviceTypeID = id;
    Changed();
}

void TSupportedDeviceItem::SetShortDescriptor(const QStringList &Value)
{
    // Compares addresses, not contents: an equal list held in another object is still stored and
    // reported.
    if (&Value == &FDeviceShortDescript)
        return;
    FDeviceShortDescript = Value;
    Changed();
}

void TSupportedDeviceItem::SetLongDescriptor(const QStringList &Value)
{
    if (&Value == &FDeviceLongDescript)
        return;
    FDeviceLongDescript = Value;
    Changed();
}

void TSupportedDeviceItem::SetImage(const QImage &Value)
{
    FDeviceImage = Value;
    Changed();
}

// Empty parts get placeholders, so an item with neither name gives "Device_xxx_yyy".
QString TSupportedDeviceItem::DisplayName() const
{
    return QStringLiteral("Device_") +
           (FDeviceFactoryName.isEmpty() ? QStringLiteral("xxx_") : FDeviceFactoryName + QLatin1Char('_')) +
           (FDeviceTypeName.isEmpty() ? QStringLiteral("yyy") : FDeviceTypeName);
}

void TSupportedDeviceItem::Assign(const TSupportedDeviceItem &Source)
{
    if (&Source == this)
        return;
    // Fields are copied directly, not through the setters, so no lookup alters them and one change
    // is reported instead of several. OnChanged is not copied; the target keeps reporting to its
    // own collection.
    FDeviceFactoryID = Source.FDeviceFactoryID;
    FDeviceFactoryName = Source.FDeviceFactoryName;
    FDeviceTypeID = Source.FDeviceTypeID;
    FDeviceTypeName = Source.FDeviceTypeName;
    FDeviceShortDescript = Source.FDeviceShortDescript;
    FDeviceLongDescript = Source.FDeviceLongDescript;
    FDeviceImage = Source.FDeviceImage;
    Changed();
}

TSupportedDeviceItem *TSupportedDeviceItems::Add()
{
    FItems.push_back(std::make_unique<TSupportedDeviceItem>());
    TSupportedDeviceItem *item = FItems.back().get();
    item->OnChanged = [this](TSupportedDeviceItem *i) { ItemChanged(i); };
    return item;
}

TSupportedDeviceItem *TSupportedDeviceItems::Insert(int Index)
{
    Add();
    // Add has already raised the count, so the range is never empty. With three items before,
    // Index 99 becomes 3, the end, and -1 becomes 0.
    const int to = std::clamp(Index, 0, Count() - 1);
    // Only the owning pointer moves, so the item keeps its address and its OnChanged.
    auto item = std::move(FItems.back());
    FItems.pop_back();
    FItems.insert(FItems.begin() + to, std::move(item));
    return FItems[to].get();
}

void TSupportedDeviceItems::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    FItems[Index]->OnChanged = nullptr; // a deleted item notifies nobody
    FItems.erase(FItems.begin() + Index);
}

void TSupportedDeviceItems::Clear()
{
    // Deletes from the back so that no remaining items have to shift.
    while (Count() > 0)
        Delete(Count() - 1);
}

TSupportedDeviceItem *TSupportedDeviceItems::GetItem(int Index) const
{
    return Index >= 0 && Index < Count() ? FItems[Index].get() : nullptr;
}

void TSupportedDeviceItems::SetItem(int Index, const TSupportedDeviceItem &Value)
{
    if (TSupportedDeviceItem *item = GetItem(Index))
        item->Assign(Value);
}

void TSupportedDeviceItems::Assign(const TSupportedDeviceItems &Source)
{
    // Without this check Clear would empty the source before it was copied.
    if (&Source == this)
        return;
    Clear();
    for (const auto &it : Source.FItems)
        Add()->Assign(*it);
}

void TSupportedDeviceListHolder::SetSupportedDevices(const TSupportedDeviceItems &Value)
{
    FSupportedDevices.Assign(Value);
}

bool TSupportedDeviceListHolder::LoadCatalogue(const QString &aResourcePath)
{
    QFile file(aResourcePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    // Text that does not parse gives a null document and ends here too, with the held list
    // unchanged.
    if (!doc.isArray())
        return false;
    TSupportedDeviceItems items;
    for (const QJsonValue &v : doc.array()) {
        const QJsonObject o = v.toObject();
        TSupportedDeviceItem *item = items.Add();
        // A missing "factory" falls back to the maker's id. It is set before the type because the
        // type lookups depend on it.
        item->SetFactoryID(static_cast<uint16_t>(o.value("factory").toInt(hartnames::MakerFactoryID)));
        item->SetTypeID(static_cast<uint16_t>(o.value("type").toInt()));
        // Replaces the name just looked up from the type id; if the table knows this name, its id
        // also replaces the one from "type".
        item->SetTypeName(o.value("name").toString());
        item->SetShortDescriptor({o.value("short").toString()});
        item->SetLongDescriptor(o.value("long").toString().split(QLatin1Char('\n')));
        const QString picture = o.value("picture").toString();
        if (!picture.isEmpty())
            item->SetImage(QIcon(picture).pixmap(96, 96).toImage());
    }
    FSupportedDevices.Assign(items);
    return true;
}
