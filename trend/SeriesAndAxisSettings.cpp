/*
 * Holds the marker definitions of a chart as a collection of items, where an item pairs an axis
 * settings object with a series settings object and a bit in the status record. Copying runs
 * through AssignTo: a matching destination takes the fields, another type is handed to the base
 * class. The item copies into the destination's own settings objects, so no pointer is shared
 * between items. The holder copies whole collections the same way through Assign.
 */
#include "SeriesAndAxisSettings.h"

void TAxisSettings::AssignTo(TPersistent *Dest)
{
    auto *d = dynamic_cast<TAxisSettings *>(Dest);
    // The cast also gives null for a null Dest, which then goes to the base as well.
    if (!d) {
        TPersistent::AssignTo(Dest);
        return;
    }
    d->FAxisName = FAxisName;
    d->FAxisCaption = FAxisCaption;
    d->FAxisColor = FAxisColor;
    d->FAxisIndexID = FAxisIndexID;
}

void TSeriesSettings::AssignTo(TPersistent *Dest)
{
    auto *d = dynamic_cast<TSeriesSettings *>(Dest);
    if (!d) {
        TPersistent::AssignTo(Dest);
        return;
    }
    d->FSeriesName = FSeriesName;
    d->FSeriesTitle = FSeriesTitle;
    d->FSeriesColor = FSeriesColor;
    d->FSeriesWidth = FSeriesWidth;
    d->FSeriesIndexID = FSeriesIndexID;
}

TSeriesAndAxisSettingsItem::TSeriesAndAxisSettingsItem()
    : FAxisSettings(new TAxisSettings(this)), FSeriesSettings(new TSeriesSettings(this))
{
}

TSeriesAndAxisSettingsItem::~TSeriesAndAxisSettingsItem() = default;

void TSeriesAndAxisSettingsItem::Create(TMyCollection *Collection)
{
    TMyCollectionItem::Create(Collection);
    // Read after the base Create, which takes the Collection. The names are not updated later: an
    // item created with Index 3 stays "Axis_3" and "Series_3" after a move to another place.
    const QString index = QString::number(Index());
    FAxisSettings->SetName(QStringLiteral("Axis_") + index);
    FSeriesSettings->SetName(QStringLiteral("Series_") + index);
    FSeriesSettings->SetWidth(1);
    FSeriesSettings->SetColor(clRed);
}

void TSeriesAndAxisSettingsItem::AssignTo(TPersistent *Dest)
{
    auto *d = dynamic_cast<TSeriesAndAxisSettingsItem *>(Dest);
    if (!d) {
        TMyCollectionItem::AssignTo(Dest);
        return;
    }
    // The names are copied too, so a copy within one collection leaves two items with the same
    // series name.
    d->FAxisSettings->Assign(FAxisSettings);
    d->FSeriesSettings->Assign(FSeriesSettings);
    d->FByteID = FByteID;
    d->FBitIDInByte = FBitIDInByte;
}

QString TSeriesAndAxisSettingsItem::GetDisplayName() const
{
    // Index 7 gives "07"; 123 keeps its three digits.
    return QStringLiteral("SeriesAndAxisSettingsItem_%1").arg(Index(), 2, 10, QLatin1Char('0'));
}

void TSeriesAndAxisSettingsItem::SetAxisSettings(TAxisSettings *Value)
{
    FAxisSettings->Assign(Value);
}

void TSeriesAndAxisSettingsItem::SetSeriesSettings(TSeriesSettings *Value)
{
    FSeriesSettings->Assign(Value);
}

void TSeriesAndAxisSettingsItem::SetBitID(uint8_t Value)
{
    // A bit of 8 would give the same BitPosition as bit 0 of the next byte: 2 × 8 + 8 equals 3 × 8
    // + 0.
    if (Value <= 7)
        FBitIDInByte = Value;
}

TSeriesAndAxisSettingsItems::TSeriesAndAxisSettingsItems(QObject *AOwner, TMyCollectionItemClass ItemClass)
    : TMyOwnedCollection(AOwner, std::move(ItemClass))
{
}

TSeriesAndAxisSettingsItems::~TSeriesAndAxisSettingsItems()
{
    // Runs while the derived part of the collection still exists; in the base destructor it is
    // already gone.
    Clear();
}

TSeriesAndAxisSettingsItem *TSeriesAndAxisSettingsItems::GetItem(int32_t Index) const
{
    // The cast is unchecked: the ItemClass given to the constructor must create this item type or
    // one derived from it.
    return static_cast<TSeriesAndAxisSettingsItem *>(TMyCollection::GetItem(Index));
}

TSeriesAndAxisSettingsItem *TSeriesAndAxisSettingsItems::Add()
{
    return static_cast<TSeriesAndAxisSettingsItem *>(TMyCollection::Add());
}

TSeriesAndAxisSettingsItem *TSeriesAndAxisSettingsItems::Insert(int32_t Index)
{
    return static_cast<TSeriesAndAxisSettingsItem *>(TMyCollection::Insert(Index));
}

TSeriesAndAxisSettingsHolder::TSeriesAndAxisSettingsHolder(QObject *AOwner)
    : TMyComponent(AOwner), FSeriesAndAxisSettingsItems(new TSeriesAndAxisSettingsItems(this))
{
    FSeriesAndAxisSettingsItems->setParent(this);
}

TSeriesAndAxisSettingsHolder::~TSeriesAndAxisSettingsHolder() = default;

void TSeriesAndAxisSettingsHolder::SetSeriesAndAxisSettings(TSeriesAndAxisSettingsItems *Value)
{
    FSeriesAndAxisSettingsItems->Assign(Value);
}

void TSeriesAndAxisSettingsHolder::Assign(TPersistent *Source)
{
    if (auto *s = dynamic_cast<TSeriesAndAxisSettingsHolder *>(Source)) {
        SetSeriesAndAxisSettings(s->FSeriesAndAxisSettingsItems);
        return;
    }
    TMyComponent::Assign(Source);
}
