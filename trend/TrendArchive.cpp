/*
 * Keeps the settings of a trend archive and tells observers when the field mapping changes. A
 * setter of a mapping item passes on only a real change, through the OnChanged handler that
 * AddItem installs; ItemChanged then calls the registered links. Adding and deleting items call
 * the links directly.
 */
#include "TrendArchive.h"

#include <algorithm>

TCSV_FileSettings::TCSV_FileSettings(QObject *AOwner) : TMyLocalSettingsInfo(AOwner)
{
    SetLocalSettingsMode(LSMode_Manual);
}

void TMappingDataFieldsItem::SetFieldName(const QString &Value) { Set(FFieldName, Value); }
void TMappingDataFieldsItem::SetFieldValue(const QString &Value) { Set(FFieldValue, Value); }
void TMappingDataFieldsItem::SetMeasureUnit(const QString &Value) { Set(FFieldMUnit, Value); }
void TMappingDataFieldsItem::SetActive(bool Value) { Set(FFieldActive, Value); }
void TMappingDataFieldsItem::SetSeriesName(const QString &Value) { Set(FSeriesName, Value); }

void TMappingDataFieldsItem::Assign(const TMappingDataFieldsItem &Source)
{
    // Going through the setters means up to five separate notifications, and an observer called on
    // the first sees an item that is only partly copied. OnChanged is not copied, so the item
    // stays tied to its own mapping.
    SetFieldName(Source.FFieldName);
    SetFieldValue(Source.FFieldValue);
    SetMeasureUnit(Source.FFieldMUnit);
    SetActive(Source.FFieldActive);
    SetSeriesName(Source.FSeriesName);
}

TDataFieldsMapping::~TDataFieldsMapping() = default;

TMappingDataFieldsItem *TDataFieldsMapping::AddItem()
{
    auto item = std::make_unique<TMappingDataFieldsItem>();
    TMappingDataFieldsItem *raw = item.get();
    FItems.push_back(std::move(item));
    // Taken after the push, so the first item gets id 1.
    raw->FIndex = Count();
    raw->OnChanged = [this](TMappingDataFieldsItem *Sender, int32_t) { ItemChanged(Sender); };
    // A callback may register or unregister links, which would upset a loop over FLinks itself. A
    // link removed during the round is still visited, so it must stay alive until the round ends.
    const auto links = FLinks;
    for (TDataFieldItemLinks *link : links)
        if (link->OnAddItem)
            link->OnAddItem(this, raw);
    return raw;
}

bool TDataFieldsMapping::DelItem(int ItemIndex)
{
    if (ItemIndex < 0 || ItemIndex >= Count())
        return false;
    // The erase destroys the item, so the id and name are saved first; observers run when Count is
    // already one lower.
    const int32_t id = FItems[size_t(ItemIndex)]->IndexID();
    const QString name = FItems[size_t(ItemIndex)]->FieldName();
    FItems.erase(FItems.begin() + ItemIndex);
    const auto links = FLinks;
    for (TDataFieldItemLinks *link : links)
        if (link->OnDelItem)
            link->OnDelItem(this, id, name);
    return true;
}

void TDataFieldsMapping::DelAllItem()
{
    while (Count() > 0)
        DelItem(0);
}

TMappingDataFieldsItem *TDataFieldsMapping::GetItem(int ItemIndex) const
{
    return ItemIndex >= 0 && ItemIndex < Count() ? FItems[size_t(ItemIndex)].get() : nullptr;
}

void TDataFieldsMapping::SetItem(int ItemIndex, const TMappingDataFieldsItem &Item)
{
    if (TMappingDataFieldsItem *item = GetItem(ItemIndex))
        item->Assign(Item);
}

void TDataFieldsMapping::SetAllActive()
{
    // Items already active cause no notification.
    for (auto &item : FItems)
        item->SetActive(true);
}

void TDataFieldsMapping::SetAllInActive()
{
    for (auto &item : FItems)
        item->SetActive(false);
}

void TDataFieldsMapping::SetAllInvert()
{
    for (auto &item : FItems)
        item->SetActive(!item->Active());
}

TMappingDataFieldsItem *TDataFieldsMapping::GetItemByFieldName(const QString &FieldName) const
{
    // An item's names start empty, so an empty search text would otherwise find an unnamed item.
    // With duplicate names the first item wins.
    if (FieldName.isEmpty())
        return nullptr;
    for (const auto &item : FItems)
        if (item->FieldName() == FieldName)
            return item.get();
    return nullptr;
}

TMappingDataFieldsItem *TDataFieldsMapping::GetItemBySeriesName(const QString &aSeriesName) const
{
    if (aSeriesName.isEmpty())
        return nullptr;
    for (const auto &item : FItems)
        if (item->SeriesName() == aSeriesName)
            return item.get();
    return nullptr;
}

void TDataFieldsMapping::RegisterLink(TDataFieldItemLinks *ALink)
{
    // A link entered twice would be called twice for one change.
    if (ALink && std::find(FLinks.begin(), FLinks.end(), ALink) == FLinks.end())
        FLinks.push_back(ALink);
}

void TDataFieldsMapping::UnRegisterLink(TDataFieldItemLinks *ALink)
{
    FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), ALink), FLinks.end());
}

void TDataFieldsMapping::ItemChanged(TMappingDataFieldsItem *Item)
{
    const auto links = FLinks;
    for (TDataFieldItemLinks *link : links)
        if (link->OnChangedItem)
            link->OnChangedItem(this, Item);
}

TArchiveSettings::TArchiveSettings(QObject *AOwner)
    : QObject(AOwner), FDataFieldsMap(new TDataFieldsMapping(this)), FCSVFileSettings(new TCSV_FileSettings(this))
{
}

QString TArchiveSettings::FilePath() const
{
    return FSaveFileMode == sfMode_CSV ? FCSVFileSettings->FilePath() : QString();
}
