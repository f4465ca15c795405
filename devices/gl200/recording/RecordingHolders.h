#pragma once

#include "DateTimeUtils.h"
#include "MyComponent.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TAdditionalTransmitterStatusAndErrorGL200;
class THART_OstGL200MeasBlock;
class TOscilloscopeDataHolderForDorvex;
class TParameterHolder;
class TVMTHolder;

// One configuration block of a record file: the parameters a normal user sees and the
// volume table, as they were when the sample wrote the block.
class TRecordingOneConfigDataItem
{
public:
    TRecordingOneConfigDataItem();
    ~TRecordingOneConfigDataItem();
    TRecordingOneConfigDataItem(const TRecordingOneConfigDataItem &) = delete;
    TRecordingOneConfigDataItem &operator=(const TRecordingOneConfigDataItem &) = delete;

    TParameterHolder *ParameterItems() const { return FParameterItems.get(); }
    TVMTHolder *VMTItems() const { return FVMTItems.get(); }

private:
    std::unique_ptr<TParameterHolder> FParameterItems;
    std::unique_ptr<TVMTHolder> FVMTItems;
};

// One data block: the measured values, the status bytes the markers show and the echo curve.
class TRecordingOneDataItem
{
public:
    TRecordingOneDataItem();
    ~TRecordingOneDataItem();
    TRecordingOneDataItem(const TRecordingOneDataItem &) = delete;
    TRecordingOneDataItem &operator=(const TRecordingOneDataItem &) = delete;

    THART_OstGL200MeasBlock *MeasValues() const { return FMeasValues.get(); }
    TAdditionalTransmitterStatusAndErrorGL200 *MarkersValues() const { return FMarkersValues.get(); }
    TOscilloscopeDataHolderForDorvex *OscilloData() const { return FOscilloData.get(); }

private:
    std::unique_ptr<THART_OstGL200MeasBlock> FMeasValues;
    std::unique_ptr<TAdditionalTransmitterStatusAndErrorGL200> FMarkersValues;
    std::unique_ptr<TOscilloscopeDataHolderForDorvex> FOscilloData;
};

// One sample of a loaded record file: its running number in the file, its date-time,
// its data and, when the sample wrote one, its configuration.
class TRecordingRecordItem
{
public:
    TRecordingRecordItem(bool aCreateConfigData, TDateTime aDateTime, int32_t aIndexID);
    ~TRecordingRecordItem();
    TRecordingRecordItem(const TRecordingRecordItem &) = delete;
    TRecordingRecordItem &operator=(const TRecordingRecordItem &) = delete;

    TDateTime RecordingDateTime() const { return FRecordingDateTime; }
    int32_t IndexID() const { return FIndexID; }
    TRecordingOneConfigDataItem *ConfigData() const { return FConfigData.get(); }
    TRecordingOneDataItem *Data() const { return FData.get(); }
    // Creates the configuration once and answers it.
    TRecordingOneConfigDataItem *AddConfigData();
    bool ConfigDataIsPresent() const { return FConfigData != nullptr; }

private:
    TDateTime FRecordingDateTime = 0;
    int32_t FIndexID = 0;
    std::unique_ptr<TRecordingOneConfigDataItem> FConfigData;
    std::unique_ptr<TRecordingOneDataItem> FData;
};

// The samples of a loaded record file, in file order; owns them.
class TRecordingRecordItems
{
public:
    TRecordingRecordItems() = default;
    TRecordingRecordItems(const TRecordingRecordItems &) = delete;
    TRecordingRecordItems &operator=(const TRecordingRecordItems &) = delete;

    int32_t GetCount() const { return int32_t(FItems.size()); }
    // None outside 0..count-1.
    TRecordingRecordItem *GetItem(int32_t aIndex) const;
    // Replaces (and frees) the item at aIndex; ignored outside the list.
    void SetItem(int32_t aIndex, std::unique_ptr<TRecordingRecordItem> aItem);
    TRecordingRecordItem *AddNewItem(int32_t aIndexID, bool aCreateConfigData, TDateTime aDateTime);
    // Frees and removes the item; false outside the list.
    bool DelItem(int32_t aIndex);
    void DelAllItem();
    // The first item whose date-time equals aDateTime exactly, or none.
    TRecordingRecordItem *FindRecordItem(TDateTime aDateTime) const;

private:
    std::vector<std::unique_ptr<TRecordingRecordItem>> FItems;
};

// The recording info of a record file's header. Each setter stores a differing value,
// sets ValidOk and calls OnChanged; the same value changes nothing.
class TRecordingFileInfo : public TMyComponent
{
    Q_OBJECT
public:
    explicit TRecordingFileInfo(QObject *AOwner = nullptr);

    // Start and end 0, time slice 1, options 0, no comments, both counts 0, not valid.
    void InitValues();
    void AssignTo(TPersistent *Dest) override;

    TDateTime StartDateTime() const { return FStartRecordingDateTime; }
    TDateTime EndDateTime() const { return FEndRecordingDateTime; }
    uint16_t TimeSlice() const { return FRecordingTimeSlice; }
    int32_t Options() const { return FRecordingOptions; }
    QString Comments() const { return FRecordingComments; }
    int32_t ConfigBlocksNumber() const { return FRecordingConfigBlockNum; }
    int32_t DataBlocksNumber() const { return FRecordingDataBlockNum; }
    bool ValidOk() const { return FValidOk; }

    void SetStartDateTime(TDateTime aValue);
    void SetEndDateTime(TDateTime aValue);
    void SetTimeSlice(uint16_t aValue);
    void SetOptions(int32_t aValue);
    void SetComments(const QString &aValue);
    void SetConfigBlocksNumber(int32_t aValue);
    void SetDataBlocksNumber(int32_t aValue);

    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent aValue) { FOnChanged = std::move(aValue); }

private:
    template <class T>
    void Store(T &aField, const T &aValue);

    TDateTime FStartRecordingDateTime = 0;
    TDateTime FEndRecordingDateTime = 0;
    uint16_t FRecordingTimeSlice = 1;
    int32_t FRecordingOptions = 0;
    QString FRecordingComments;
    int32_t FRecordingConfigBlockNum = 0;
    int32_t FRecordingDataBlockNum = 0;
    bool FValidOk = false;
    TNotifyEvent FOnChanged;
};
