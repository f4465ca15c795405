#pragma once

#include "BaseTableHolder.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class QIODevice;
class TOneRQJLogTypeItems;
class TOneRQJPageLogItem;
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

// Everything one value set of a log record holds: what a value set is read as and
// given as.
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

// The seven unit texts of a value set, one per source.
using TRQJLogUnitTexts = std::array<QString, RQJLogValueSourceCount>;

// One value set of a log record: a row of a page's log items. A logger's full memory
// holds one and a half million of them, so a value set is no object of the collection
// framework: it is stored compactly in its table's pool (its address stays until it is
// deleted or the table is cleared), its unit texts shared through the table.
class TOneRQJLogTypeItem
{
public:
    // Every field, read out.
    TRQJLogValueSet Data() const;
    // Stores every field of aData (IDs and unit texts included).
    void SetData(const TRQJLogValueSet &aData);
    // Into another value set: every field, the no-index too.
    void AssignTo(TOneRQJLogTypeItem *Dest) const;
    // Time, every value, code, text and flag zeroed.
    void InitAndClearValues();
    // The page's log items it belongs to.
    TOneRQJLogTypeItems *Collection() const { return FOwner; }

    int32_t NoIndex() const { return FNoIndex; }
    void SetNoIndex(int32_t Value) { FNoIndex = Value; }
    uint32_t GroupID() const { return FGroupID; }
    void SetGroupID(uint32_t Value) { FGroupID = Value; }
    uint32_t PageID() const { return FPageID; }
    void SetPageID(uint32_t Value) { FPageID = Value; }
    uint32_t LogItemID() const { return FLogItemID; }
    void SetLogItemID(uint32_t Value) { FLogItemID = Value; }
    double AktDateTime() const { return FAktDateTime; }
    void SetAktDateTime(double Value);

    TRQJLogValue Value(TRQJLogSource aSource) const;
    void SetValue(TRQJLogSource aSource, double Value) { FValues[aSource] = Value; }
    void SetValueUnitCode(TRQJLogSource aSource, uint8_t Value) { FUnitCodes[aSource] = Value; }
    void SetValueUnitStr(TRQJLogSource aSource, const QString &Value);
    void SetValueOn(TRQJLogSource aSource, bool Value);
    bool TOTsValueIs64Bit() const { return FTOTsValueIs64Bit; }
    void SetTOTsValueIs64Bit(bool Value) { FTOTsValueIs64Bit = Value; }
    uint64_t TOT1Value64Bit() const { return FTOT1Value64Bit; }
    void SetTOT1Value64Bit(uint64_t Value) { FTOT1Value64Bit = Value; }
    uint64_t TOT2Value64Bit() const { return FTOT2Value64Bit; }
    void SetTOT2Value64Bit(uint64_t Value) { FTOT2Value64Bit = Value; }
    uint16_t ErrorsBits() const { return FErrorsBits; }
    void SetErrorsBits(uint16_t Value) { FErrorsBits = Value; }
    bool ErrorsBitsOn() const { return FErrorsBitsOn; }
    void SetErrorsBitsOn(bool Value) { FErrorsBitsOn = Value; }

private:
    friend class TOneRQJLogTypeItems;
    friend class TOneRQJPageLogItems;
    bool IsOn(int aSource) const { return (FOnBits >> aSource) & 1u; }
    // The fields only, not the owner.
    void CopyFields(const TOneRQJLogTypeItem &aSource);
    // Every field of aData but the unit texts.
    void SetFieldsButUnitTexts(const TRQJLogValueSet &aData);
    TOneRQJPageLogItems *Table() const;

    TOneRQJLogTypeItems *FOwner = nullptr;
    double FAktDateTime = 0;
    std::array<double, RQJLogValueSourceCount> FValues{};
    uint64_t FTOT1Value64Bit = 0;
    uint64_t FTOT2Value64Bit = 0;
    uint32_t FGroupID = 0xFFFFFFFFu;
    uint32_t FPageID = 0xFFFFFFFFu;
    uint32_t FLogItemID = 0xFFFFFFFFu;
    int32_t FNoIndex = -1;
    uint32_t FUnitTexts = 0; // the table's unit texts entry (0: every text empty)
    std::array<uint8_t, RQJLogValueSourceCount> FUnitCodes{};
    uint8_t FOnBits = 0; // bit s: source s recorded
    uint16_t FErrorsBits = 0;
    bool FTOTsValueIs64Bit = false;
    bool FErrorsBitsOn = false;
};

// The value sets of one page (head record), in page order.
class TOneRQJLogTypeItems
{
public:
    TOneRQJLogTypeItems(TOneRQJPageLogItems *aTable, TOneRQJPageLogItem *aPage) : FTable(aTable), FPage(aPage) {}
    ~TOneRQJLogTypeItems();
    TOneRQJLogTypeItems(const TOneRQJLogTypeItems &) = delete;
    TOneRQJLogTypeItems &operator=(const TOneRQJLogTypeItems &) = delete;

    int32_t Count() const { return int32_t(FItems.size()); }
    // Null when out of range.
    TOneRQJLogTypeItem *GetItem(int32_t Index) const;
    TOneRQJLogTypeItem *FirstItem() const { return GetItem(0); }
    TOneRQJLogTypeItem *LastItem() const { return GetItem(Count() - 1); }
    TOneRQJPageLogItem *Page() const { return FPage; }
    TOneRQJPageLogItems *Table() const { return FTable; }

    // An empty value set at the end, no-index = the new count.
    TOneRQJLogTypeItem *Add();
    // An empty value set at Index (no-index -1); null out of range.
    TOneRQJLogTypeItem *Insert(int32_t Index);
    // Add, then a copy of aOtherItem's fields; false without one.
    bool AddFromOtherItem(const TOneRQJLogTypeItem *aOtherItem);
    // False when either position is out of range or they are the same.
    bool MoveItem(int32_t Index, int32_t NewIndex);
    // Frees the value set at Index; false when out of range.
    bool Delete(int32_t Index);
    void Clear();
    // Every value set of aSource, copied.
    void Assign(const TOneRQJLogTypeItems &aSource);
    // By time, ascending; a NaN counts as smaller.
    void Sort();

    TOneRQJLogTypeItem *FoundItemByItemNoIndex(int32_t aNoIndex) const;
    // A value set with every field of aData, no-index aNoIndex.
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

private:
    friend class TOneRQJPageLogItems;
    TOneRQJLogTypeItem *NewItem();

    TOneRQJPageLogItems *FTable;
    TOneRQJPageLogItem *FPage;
    std::vector<TOneRQJLogTypeItem *> FItems; // in the table's pool
};

// One head record: its time, source settings and the value sets recorded under it.
class TOneRQJPageLogItem
{
public:
    explicit TOneRQJPageLogItem(TOneRQJPageLogItems *aTable) : FLogItems(aTable, this) {}

    // Into another page: every field and a copy of every value set.
    void AssignTo(TOneRQJPageLogItem *Dest) const;

    int32_t NoIndex() const { return FNoIndex; }
    void SetNoIndex(int32_t Value) { FNoIndex = Value; }
    uint32_t GroupID() const { return FGroupID; }
    void SetGroupID(uint32_t Value) { FGroupID = Value; }
    int32_t PageID() const { return FPageID; }
    void SetPageID(int32_t Value) { FPageID = Value; }
    double AktDateTime() const { return FAktDateTime; }
    void SetAktDateTime(double Value) { FAktDateTime = Value; }
    uint8_t LogSourceSettings() const { return FLogSourceSettings; }
    void SetLogSourceSettings(uint8_t Value) { FLogSourceSettings = Value; }
    TOneRQJLogTypeItems *LogItems() { return &FLogItems; }
    const TOneRQJLogTypeItems *LogItems() const { return &FLogItems; }

    bool IsSourceOn(int aBit) const { return (FLogSourceSettings >> aBit) & 1u; }
    bool IsPVSourceOn() const { return IsSourceOn(0); }
    bool IsSVSourceOn() const { return IsSourceOn(1); }
    bool IsTVSourceOn() const { return IsSourceOn(2); }
    bool IsQVSourceOn() const { return IsSourceOn(3); }
    bool IsTOT1SourceOn() const { return IsSourceOn(4); }
    bool IsTOT2SourceOn() const { return IsSourceOn(5); }
    bool IsCurrentSourceOn() const { return IsSourceOn(6); }
    bool IsErrorBitsSourceOn() const { return IsSourceOn(7); }

private:
    friend class TOneRQJPageLogItems;
    TOneRQJLogTypeItems FLogItems;
    double FAktDateTime = 0;
    uint32_t FGroupID = 0xFFFFFFFFu;
    int32_t FPageID = -1;
    int32_t FNoIndex = -1;
    uint8_t FLogSourceSettings = 0;
};

// The record table: head records (pages) in read order, each with its value sets. It
// owns the value sets' pool and the unit texts they share; a time index beside the
// table, built on the first look-up, answers FindLogItemByDateTime in constant time.
class TOneRQJPageLogItems
{
public:
    TOneRQJPageLogItems();
    ~TOneRQJPageLogItems();
    TOneRQJPageLogItems(const TOneRQJPageLogItems &) = delete;
    TOneRQJPageLogItems &operator=(const TOneRQJPageLogItems &) = delete;

    // Every page and value set of aSource copied, with its page numbering.
    void Assign(const TOneRQJPageLogItems &aSource);

    int32_t Count() const { return int32_t(FPages.size()); }
    // Null when out of range.
    TOneRQJPageLogItem *GetItem(int32_t Index) const;
    // Every page and value set freed (the page numbering stays).
    void Clear();
    // Frees the page at Index with its value sets; false when out of range.
    bool Delete(int32_t Index);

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

    // Where the unit texts of new value sets come from (not owned).
    TCustomUnitCodeTableComp *UnitCodeTableComp() const { return FUnitCodeTable.data(); }
    void SetUnitCodeTableComp(TCustomUnitCodeTableComp *aValue);

private:
    friend class TOneRQJLogTypeItem;
    friend class TOneRQJLogTypeItems;

    // The pool of value sets: blocks of fixed size, freed value sets reused.
    TOneRQJLogTypeItem *NewValueSet(TOneRQJLogTypeItems *aOwner);
    void FreeValueSet(TOneRQJLogTypeItem *aItem);
    // The entry of these unit texts (0 for seven empty ones), added when new.
    uint32_t UnitTextsEntry(const TRQJLogUnitTexts &aTexts);
    const TRQJLogUnitTexts &UnitTexts(uint32_t aEntry) const { return FUnitTexts[aEntry]; }
    // The entry of the unit-code table's texts for these seven codes.
    uint32_t UnitTextsEntryOfCodes(const std::array<uint8_t, RQJLogValueSourceCount> &aCodes);
    void IndexTime(TOneRQJLogTypeItem *aItem) const;

    std::vector<std::unique_ptr<TOneRQJPageLogItem>> FPages;
    std::vector<std::unique_ptr<TOneRQJLogTypeItem[]>> FPoolBlocks;
    int32_t FPoolBlockUsed = 0; // value sets handed out of the last block
    std::vector<TOneRQJLogTypeItem *> FPoolFree;
    std::vector<TRQJLogUnitTexts> FUnitTexts{TRQJLogUnitTexts()};
    QHash<QString, uint32_t> FUnitTextsEntries; // by the seven texts joined
    // The entry of the last seven codes asked for (a read's value sets of one page
    // mostly share their codes); asked again for a new page.
    bool FCodesCacheValid = false;
    uint64_t FCodesCacheKey = 0;
    uint32_t FCodesCacheEntry = 0;
    bool FClearing = false; // the whole pool goes: value sets are not handed back
    QPointer<TCustomUnitCodeTableComp> FUnitCodeTable;
    int32_t FLastPageID = -1;
    bool FAutoAddNewItemEnabled = true;
    mutable std::unordered_map<double, TOneRQJLogTypeItem *> FTimeIndex;
    mutable bool FTimeIndexValid = false; // built on the first look-up
};

// The record table of a logger read with its CSV export. The flat list refers to the
// table's value sets (it is rebuilt from the table and only read).
class TRQJLogItemsTableHolder : public TCustomBaseTableHolder
{
    Q_OBJECT
public:
    explicit TRQJLogItemsTableHolder(QObject *AOwner = nullptr);
    ~TRQJLogItemsTableHolder() override;

    TOneRQJPageLogItems *GetLogItemsTable() const { return FLogItemsTable.get(); }
    // Assigns the contents of aValue.
    void SetLogItemsTable(TOneRQJPageLogItems *aValue);
    void SetUnitCodeTableComp(TCustomUnitCodeTableComp *Value) override;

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
    // The record table is no table of the collection framework: the holder keeps its own.
    TBaseTableItems *CreateTableItems() override { return nullptr; }

private:
    std::unique_ptr<TOneRQJPageLogItems> FLogItemsTable;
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
