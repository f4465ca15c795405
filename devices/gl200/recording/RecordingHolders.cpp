/*
 * Keeps a loaded record file in memory as a list of samples, each owning its data part and an
 * optional configuration part, and beside it the header's recording info. The list holds samples
 * by unique_ptr, so a sample pointer stays good while others are added or deleted and ends with
 * its own sample. Setters of the recording info meet in Store, which marks the info valid and
 * notifies, while InitValues and AssignTo write the fields directly.
 */
#include "RecordingHolders.h"

#include "GL200AdditionalStatus.h"
#include "HARTOstGL200.h"
#include "OscilloscopeDataHolderForDorvex.h"
#include "ParameterHolder.h"
#include "VMTContainer.h"

TRecordingOneConfigDataItem::TRecordingOneConfigDataItem()
    : FParameterItems(std::make_unique<TParameterHolder>())
    , FVMTItems(std::make_unique<TVMTHolder>())
{
}

// Defined here because unique_ptr needs the complete types to delete them, and the header only
// declares them.
TRecordingOneConfigDataItem::~TRecordingOneConfigDataItem() = default;

TRecordingOneDataItem::TRecordingOneDataItem()
    : FMeasValues(NewObject<THART_OstGL200MeasBlock>())
    , FMarkersValues(NewObject<TAdditionalTransmitterStatusAndErrorGL200>())
    , FOscilloData(NewObject<TOscilloscopeDataHolderForDorvex>())
{
}

TRecordingOneDataItem::~TRecordingOneDataItem() = default;

TRecordingRecordItem::TRecordingRecordItem(bool aCreateConfigData, TDateTime aDateTime, int32_t aIndexID)
    : FRecordingDateTime(aDateTime)
    , FIndexID(aIndexID)
    , FData(std::make_unique<TRecordingOneDataItem>())
{
    if (aCreateConfigData)
        AddConfigData();
}

TRecordingRecordItem::~TRecordingRecordItem() = default;

TRecordingOneConfigDataItem *TRecordingRecordItem::AddConfigData()
{
    // A repeated call answers the existing object, so values already filled in and pointers
    // already handed out survive.
    if (!FConfigData)
        FConfigData = std::make_unique<TRecordingOneConfigDataItem>();
    return FConfigData.get();
}

TRecordingRecordItem *TRecordingRecordItems::GetItem(int32_t aIndex) const
{
    // The range is tested before the cast: -1 as size_t would be a huge index.
    return aIndex >= 0 && aIndex < GetCount() ? FItems[size_t(aIndex)].get() : nullptr;
}

void TRecordingRecordItems::SetItem(int32_t aIndex, std::unique_ptr<TRecordingRecordItem> aItem)
{
    // A null item is refused, so the list never holds one and FindRecordItem can dereference each
    // entry. A refused item is destroyed with the parameter.
    if (aIndex >= 0 && aIndex < GetCount() && aItem)
        FItems[size_t(aIndex)] = std::move(aItem);
}

TRecordingRecordItem *TRecordingRecordItems::AddNewItem(int32_t aIndexID, bool aCreateConfigData, TDateTime aDateTime)
{
    // The item's constructor takes these arguments in another order.
    FItems.push_back(std::make_unique<TRecordingRecordItem>(aCreateConfigData, aDateTime, aIndexID));
    return FItems.back().get();
}

bool TRecordingRecordItems::DelItem(int32_t aIndex)
{
    if (aIndex < 0 || aIndex >= GetCount())
        return false;
    // Later samples move down one: after deleting index 2, the old index 3 answers at 2 with its
    // IndexID unchanged.
    FItems.erase(FItems.begin() + aIndex);
    return true;
}

void TRecordingRecordItems::DelAllItem()
{
    FItems.clear();
}

TRecordingRecordItem *TRecordingRecordItems::FindRecordItem(TDateTime aDateTime) const
{
    for (const auto &item : FItems)
        if (item->RecordingDateTime() == aDateTime)
            return item.get();
    return nullptr;
}

TRecordingFileInfo::TRecordingFileInfo(QObject *AOwner) : TMyComponent(AOwner)
{
    InitValues();
}

void TRecordingFileInfo::InitValues()
{
    FStartRecordingDateTime = 0;
    FEndRecordingDateTime = 0;
    FRecordingTimeSlice = 1;
    FRecordingOptions = 0;
    FRecordingComments.clear();
    FRecordingConfigBlockNum = 0;
    FRecordingDataBlockNum = 0;
    FValidOk = false;
}

void TRecordingFileInfo::AssignTo(TPersistent *Dest)
{
    auto *d = qobject_cast<TRecordingFileInfo *>(Dest);
    if (!d) {
        TMyComponent::AssignTo(Dest);
        return;
    }
    // Copied past Store, so the target's OnChanged is not called and its handler stays its own.
    d->FStartRecordingDateTime = FStartRecordingDateTime;
    d->FEndRecordingDateTime = FEndRecordingDateTime;
    d->FRecordingTimeSlice = FRecordingTimeSlice;
    d->FRecordingOptions = FRecordingOptions;
    d->FRecordingComments = FRecordingComments;
    d->FRecordingConfigBlockNum = FRecordingConfigBlockNum;
    d->FRecordingDataBlockNum = FRecordingDataBlockNum;
    d->FValidOk = FValidOk;
}

template <class T>
void TRecordingFileInfo::Store(T &aField, const T &aValue)
{
    if (aField == aValue)
        return;
    aField = aValue;
    // Value and flag are set before the call, so a handler reads the new state.
    FValidOk = true;
    if (FOnChanged)
        FOnChanged(this);
}

void TRecordingFileInfo::SetStartDateTime(TDateTime aValue) { Store(FStartRecordingDateTime, aValue); }
void TRecordingFileInfo::SetEndDateTime(TDateTime aValue) { Store(FEndRecordingDateTime, aValue); }
void TRecordingFileInfo::SetTimeSlice(uint16_t aValue) { Store(FRecordingTimeSlice, aValue); }
void TRecordingFileInfo::SetOptions(int32_t aValue) { Store(FRecordingOptions, aValue); }
void TRecordingFileInfo::SetComments(const QString &aValue) { Store(FRecordingComments, aValue); }
void TRecordingFileInfo::SetConfigBlocksNumber(int32_t aValue) { Store(FRecordingConfigBlockNum, aValue); }
void TRecordingFileInfo::SetDataBlocksNumber(int32_t aValue) { Store(FRecordingDataBlockNum, aValue); }
