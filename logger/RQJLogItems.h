#pragma once

#include "BaseTableHolder.h"

#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <unordered_map>

class QIODevice;
class TOneRQJPageLogItems;

// The sources a logger records, in the order of their fields in a log record.
enum TRQJLogSource : uint8_t {
    rqjsPV = 0,
    rqjsSV = 1,
    rqjsTV = 2,
    rqjsQV = 3,
    rqjsTOT1 = 4,
    rqjsTOT2 = 5,
    rqjsCurrent = 6,
};
inline constexpr int RQJLogValueSourceCount = 7;
// Bit of the error bits in a head record's source settings (bits 0..6 are the sources above).
inline constexpr uint8_t RQJLogErrorBitsSourceBit = 7;

// One recorded value: the value, its HART unit code and text, and whether it was recorded.
struct TRQJLogValue
{
    double Value = 0;
    uint8_t UnitCode = 0;
    QString UnitStr;
    bool On = false;
};

// Everything one value set of a log record holds.
struct TRQJLogValueSet
{
    uint32_t GroupID = 0xFFFFFFFFu;
    uint32_t PageID = 0xFFFFFFFFu;
    uint32_t LogItemID = 0xFFFFFFFFu;
    double AktDateTime = 0; // the record's time, UTC
    std::array<TRQJLogValue, RQJLogValueSourceCount> Values;
    bool TOTsValueIs64Bit = false;
    uint64_t TOT1Value64Bit = 0; // raw 8-byte totalisers
    uint64_t TOT2Value64Bit = 0;
    uint16_t ErrorsBits = 0;
    bool ErrorsBitsOn = false;
};

// One value set of a log record: a row of a page's log items.
class TOneRQJLogTypeItem : public TBaseTableItem
{
    Q_OBJECT
public:
    TOneRQJLogTypeItem() = default;

    // Into another value set: every field, then the base copy.
    void AssignTo(TPersistent *Dest) override;
    // Time, every value, code, text and flag zeroed; marked changed.
    void InitAndClearValues();

    const TRQJLogValueSet &Data() const { return FData; }
    // Stores every field of aData (IDs included) in one update.
    void SetData(const TRQJLogValueSet &aData);

    uint32_t GroupID() const { return FData.GroupID; }
    void SetGroupID(uint32_t Value) { Store(FData.GroupID, Value); }
    uint32_t PageID() const { return FData.PageID; }
    void SetPageID(uint32_t Value) { Store(FData.PageID, Value); }
    uint32_t LogItemID() const { return FData.LogItemID; }
    void SetLogItemID(uint32_t Value) { Store(FData.LogItemID, Value); }
    double AktDateTime() const { return FData.AktDateTime; }
    void SetAktDateTime(double Value);

    const TRQJLogValue &Value(TRQJLogSource aSource) const { return FData.Values[aSource]; }
    void SetValue(TRQJLogSource aSource, double Value);
    void SetValueUnitCode(TRQJLogSource aSource, uint8_t Value) { Store(FData.Values[aSource].UnitCode, Value); }
    void SetValueUnitStr(TRQJLogSource aSource, const QString &Value) { Store(FData.Values[aSource].UnitStr, Value); }
    void SetValueOn(TRQJLogSource aSource, bool Value) { Store(FData.Values[aSource].On, Value); }
    bool TOTsValueIs64Bit() const { return FData.TOTsValueIs64Bit; }
    void SetTOTsValueIs64Bit(bool Value) { Store(FData.TOTsValueIs64Bit, Value); }
    uint64_t TOT1Value64Bit() const { return FData.TOT1Value64Bit; }
    void SetTOT1Value64Bit(uint64_t Value) { Store(FData.TOT1Value64Bit, Value); }
    uint64_t TOT2Value64Bit() const { return FData.TOT2Value64Bit; }
    void SetTOT2Value64Bit(uint64_t Value) { Store(FData.TOT2Value64Bit, Value); }
    uint16_t ErrorsBits() const { return FData.ErrorsBits; }
    void SetErrorsBits(uint16_t Value) { Store(FData.ErrorsBits, Value); }
    bool ErrorsBitsOn() const { return FData.ErrorsBitsOn; }
    void SetErrorsBitsOn(bool Value) { Store(FData.ErrorsBitsOn, Value); }

protected:
    void InitValues() override;

private:
    template <class T>
    void Store(T &Field, const T &Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        Changed(false);
    }
    // The page table's time index no longer holds.
    void TimeChanged();

    TRQJLogValueSet FData;
};

// The value sets of one page (head record).
class TOneRQJLogTypeItems : public TBaseTableItems
{
    Q_OBJECT
public:
    explicit TOneRQJLogTypeItems(QObject *AOwner = nullptr);

    bool InitNewItem(TBaseTableItem *) override { return true; }
    int32_t GetItemsRelation(TBaseTableItem *, TBaseTableItem *) override { return TableRelationInOrder; }

    TOneRQJLogTypeItem *GetItem(int32_t Index) const;
    TOneRQJLogTypeItem *FirstItem() const { return GetItem(0); }
    TOneRQJLogTypeItem *LastItem() const { return GetItem(Count() - 1); }
    TOneRQJLogTypeItem *FoundItemByItemNoIndex(int32_t aNoIndex) const;
    // A value set with every field of aData, no-index aNoIndex, marked valid.
    TOneRQJLogTypeItem *AddNewItem(int32_t aNoIndex, const TRQJLogValueSet &aData);
    // The same with the unit texts taken from the unit-code table and no-index = size + 1.
    TOneRQJLogTypeItem *AddNewItem(const TRQJLogValueSet &aData);
    TOneRQJLogTypeItem *InsertNewItem(int32_t aIndex, const TRQJLogValueSet &aData);
    // Overwrites the values of the value set with that no-index; false when there is none.
    bool UpdateItem(int32_t aNoIndex, const TRQJLogValueSet &aData);
    // -1: every value set; else those of that group.
    int32_t GetItemCount(int32_t aGroupID) const;

    // The unit texts of aData's codes through the table's unit-code table (empty without one).
    void FillUnitTexts(TRQJLogValueSet &aData) const;

protected:
    // By time, ascending; a NaN counts as smaller.
    int CompareItems(TMyCollectionItem *Item1, TMyCollectionItem *Item2) override;
    void Notify(TMyCollectionItem *Item, TCollectionNotification Action) override;

private:
    friend class TOneRQJLogTypeItem;
    TOneRQJPageLogItems *PagesTable() const;
};

// One head record: its time, source settings and the value sets recorded under it.
class TOneRQJPageLogItem : public TBaseTableItem
{
    Q_OBJECT
public:
    TOneRQJPageLogItem();

    void AssignTo(TPersistent *Dest) override;

    uint32_t GroupID() const { return FGroupID; }
    void SetGroupID(uint32_t Value);
    int32_t PageID() const { return FPageID; }
    void SetPageID(int32_t Value);
    double AktDateTime() const { return FAktDateTime; }
    void SetAktDateTime(double Value);
    uint8_t LogSourceSettings() const { return FLogSourceSettings; }
    void SetLogSourceSettings(uint8_t Value);
    TOneRQJLogTypeItems *LogItems() const { return FLogItems; }

    bool IsSourceOn(int aBit) const { return (FLogSourceSettings >> aBit) & 1u; }
    bool IsPVSourceOn() const { return IsSourceOn(0); }
    bool IsSVSourceOn() const { return IsSourceOn(1); }
    bool IsTVSourceOn() const { return IsSourceOn(2); }
    bool IsQVSourceOn() const { return IsSourceOn(3); }
    bool IsTOT1SourceOn() const { return IsSourceOn(4); }
    bool IsTOT2SourceOn() const { return IsSourceOn(5); }
    bool IsCurrentSourceOn() const { return IsSourceOn(6); }
    bool IsErrorBitsSourceOn() const { return IsSourceOn(7); }

protected:
    void InitValues() override;
    void UnitCodeTableChanged() override;

private:
    uint32_t FGroupID = 0xFFFFFFFFu;
    int32_t FPageID = -1;
    double FAktDateTime = 0;
    uint8_t FLogSourceSettings = 0;
    TOneRQJLogTypeItems *FLogItems = nullptr; // owned (Qt child)
};

// The record table: head records (pages) in read order, each with its value sets.
// A time index beside the table answers FindLogItemByDateTime in constant time.
class TOneRQJPageLogItems : public TBaseTableItems
{
    Q_OBJECT
public:
    explicit TOneRQJPageLogItems(QObject *AOwner = nullptr);

    bool InitNewItem(TBaseTableItem *) override { return true; }
    int32_t GetItemsRelation(TBaseTableItem *, TBaseTableItem *) override { return TableRelationInOrder; }
    void Assign(TPersistent *Source) override;

    TOneRQJPageLogItem *GetItem(int32_t Index) const;
    int32_t LastPageID() const { return FLastPageID; }
    // FLastPageID + 1; stored when aSaveAndIncNextValueTo.
    int32_t GetNextLastPageID(bool aSaveAndIncNextValueTo);
    void ClearLastPageID(int32_t aValue = 0) { FLastPageID = aValue; }
    void SetLastPageID(int32_t aValue) { FLastPageID = aValue; }
    bool AutoAddNewItemEnabled() const { return FAutoAddNewItemEnabled; }
    void SetAutoAddNewItemEnabled(bool aValue) { FAutoAddNewItemEnabled = aValue; }

    TOneRQJPageLogItem *FoundItemByPageID(int32_t aPageID) const;
    TOneRQJPageLogItem *AddNewItem(int32_t aNoIndex, int32_t aPageID, uint32_t aGroupID, uint8_t aSourceSettings,
                                   double aDateTime);
    // No-index = size + 1.
    TOneRQJPageLogItem *AddNewItem(int32_t aPageID, uint8_t aSourceSettings, uint32_t aGroupID, double aDateTime);
    TOneRQJPageLogItem *InsertNewItem(int32_t aIndex, int32_t aPageID, uint32_t aGroupID, uint8_t aSourceSettings,
                                      double aDateTime);
    // A value set without values.
    TOneRQJLogTypeItem *AddNewLogItem(int32_t aPageID, uint32_t aGroupID, double aDateTime);
    // A value set with the values of aData.
    TOneRQJLogTypeItem *AddNewLogItem(int32_t aPageID, const TRQJLogValueSet &aData, uint32_t aGroupID,
                                      double aDateTime);
    TOneRQJLogTypeItem *AddNewLogItemFromLogTypeItem(int32_t aPageID, const TOneRQJLogTypeItem *aItem,
                                                     uint32_t aGroupID, double aDateTime);
    // The first value set (pages in order) with exactly that time, or null.
    TOneRQJLogTypeItem *FindLogItemByDateTime(double aDateTime) const;
    // -1: pages + every value set; else per page of the group 1 + its value sets of the group.
    int32_t GetItemCount(int32_t aGroupID) const;
    // Every page's value sets by time, then the pages by time.
    void Sort();

    void InvalidateTimeIndex() { FTimeIndexValid = false; }

protected:
    int CompareItems(TMyCollectionItem *Item1, TMyCollectionItem *Item2) override;
    void Notify(TMyCollectionItem *Item, TCollectionNotification Action) override;

private:
    void IndexTime(TOneRQJLogTypeItem *aItem) const;

    int32_t FLastPageID = -1;
    bool FAutoAddNewItemEnabled = true;
    mutable std::unordered_map<double, TOneRQJLogTypeItem *> FTimeIndex;
    mutable bool FTimeIndexValid = true;
};

// The record table of a logger read with its CSV export. The flat list refers to the
// table's value sets (it is rebuilt from the table and only read).
class TRQJLogItemsTableHolder : public TCustomBaseTableHolder
{
    Q_OBJECT
public:
    explicit TRQJLogItemsTableHolder(QObject *AOwner = nullptr) : TCustomBaseTableHolder(AOwner) {}

    TOneRQJPageLogItems *GetLogItemsTable() const;
    void SetLogItemsTable(TOneRQJPageLogItems *aValue);

    bool IncludeSettingsToFileFirstLine() const { return FIncludeSettingsToFileFirstLine; }
    void SetIncludeSettingsToFileFirstLine(bool aValue) { FIncludeSettingsToFileFirstLine = aValue; }
    QChar DecimalSeparator() const { return FDecimalSeparator; }
    // Only ',' and '.' are taken.
    void SetDecimalSeparator(QChar aValue);
    QString CSVItemSeparator() const { return FCSVItemSeparator; }
    void SetCSVItemSeparator(const QString &aValue) { FCSVItemSeparator = aValue; }
    QString DateTimeFormat() const { return FDateTimeFormat; }
    void SetDateTimeFormat(const QString &aValue) { FDateTimeFormat = aValue; }
    uint8_t DecimalNumCount() const { return FDecimalNumCount; }
    void SetDecimalNumCount(uint8_t aValue) { FDecimalNumCount = aValue; }
    bool ShowUnitStrOn() const { return FShowUnitStrOn; }
    void SetShowUnitStrOn(bool aValue) { FShowUnitStrOn = aValue; }
    bool SHowUnitCodeOn() const { return FSHowUnitCodeOn; }
    void SetSHowUnitCodeOn(bool aValue) { FSHowUnitCodeOn = aValue; }
    bool TotForcedShow4ByteModeOn() const { return FTotForcedShow4ByteModeOn; }
    void SetTotForcedShow4ByteModeOn(bool aValue) { FTotForcedShow4ByteModeOn = aValue; }

    // Every value set of every page, in table order.
    void RefreshCollectedRQJLogTypeItems();
    const QList<TOneRQJLogTypeItem *> &CollectedRQJLogTypeItems() const { return FCollectedRQJLogTypeItems; }

    // The rows written; 0 without a stream or when writing failed.
    int32_t SaveToStreamCSV(QIODevice *aStream, bool aSorted);
    // 0 without a name or when writing failed; -1 for an existing file without aOverwrite
    // (the file is left as it was). The file is replaced whole.
    int32_t SaveToCSVFile(const QString &aFileName, bool aOverwrite, bool aSorted);
    // The old content plus the export, replaced whole; 0 without a name, -1 on failure.
    int32_t AppendToCSVFile(const QString &aFileName, bool aSorted);
    // The export as text.
    QByteArray ComposeCSV(bool aSorted, int32_t &aRowCount);

protected:
    TBaseTableItems *CreateTableItems() override;

private:
    bool FIncludeSettingsToFileFirstLine = false;
    QChar FDecimalSeparator = QLatin1Char(',');
    QString FCSVItemSeparator = QStringLiteral(";");
    QString FDateTimeFormat = QStringLiteral("YYYY.MM.DD hh:nn:ss");
    uint8_t FDecimalNumCount = 0;
    bool FShowUnitStrOn = true;
    bool FSHowUnitCodeOn = true;
    bool FTotForcedShow4ByteModeOn = true;
    QList<TOneRQJLogTypeItem *> FCollectedRQJLogTypeItems;
};
