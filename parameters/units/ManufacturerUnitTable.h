#pragma once

#include "BaseItem.h"
#include "HARTUnitCodeTableType.h"
#include "MyComponent.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include <pugixml.hpp>

class QIODevice;

// What adding an entry with a code already in the list does.
enum TDuplicates : int32_t { dupIgnore = 0, dupAccept = 1, dupError = 2 };

// One unit a manufacturer defines for its devices.
class THMSUnitCodeTItem : public TBaseItem
{
    Q_OBJECT
public:
    THMSUnitCodeTItem() = default;

    uint16_t UnitCode() const { return FUnitCode; }
    // Codes of 256 and above are ignored.
    void SetUnitCode(uint16_t Value);
    QString UnitStr() const { return FUnitStr; }
    void SetUnitStr(const QString &Value);
    QString LongName() const { return FUnitLongName; }
    void SetLongName(const QString &Value);
    QString Description() const { return FUnitDescription; }
    void SetDescription(const QString &Value);
    // Always hvucType_ManufacturerSpecific.
    THARTValueUnitClassType UnitClassType() const { return FUnitClassType; }

    // Copies code and the three texts inside one update of Dest.
    void AssignTo(TPersistent *Dest) override;
    // "UCItem_" and the code.
    QString GetDisplayName() const override;

protected:
    void InitValues() override;

private:
    uint16_t FUnitCode = 0;
    QString FUnitStr;
    QString FUnitLongName;
    QString FUnitDescription;
    THARTValueUnitClassType FUnitClassType = hvucType_ManufacturerSpecific;
};

// The units of one manufacturer's table, with a size limit and a duplicate rule.
class THMSUnitCodeTItems : public TBaseItems
{
    Q_OBJECT
public:
    explicit THMSUnitCodeTItems(QObject *AOwner = nullptr);

    // 0 or less: no limit.
    int32_t MaxItemsNum() const { return FMaxItemsNum; }
    void SetMaxItemsNum(int32_t Value);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value);
    // Fired once per change, or once at the end of an update.
    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

    THMSUnitCodeTItem *GetItem(int32_t Index) const;
    THMSUnitCodeTItem *Items(int32_t Index) const { return GetItem(Index); }
    THMSUnitCodeTItem *FirstItem() const;
    THMSUnitCodeTItem *LastItem() const;

    // The new entry, or nullptr when the code is already used (dupIgnore, dupError)
    // or the list is full. InsertNew also gives nullptr for a position outside 0..Count.
    THMSUnitCodeTItem *AddNew(uint16_t aUnitCode, const QString &aUnitStr, const QString &aUnitLongName,
                              const QString &aUnitDescription);
    THMSUnitCodeTItem *InsertNew(int32_t Index, uint16_t aUnitCode, const QString &aUnitStr,
                                 const QString &aUnitLongName, const QString &aUnitDescription);
    // A copy of another entry under the same rules; true when added.
    bool AddFromOtherItem(const THMSUnitCodeTItem *aOtherItem);

    // The first entry with the code, or nullptr.
    THMSUnitCodeTItem *FindItemByUnitCode(uint16_t aUnitCode) const;
    // The lowest code of 240 to 249 no entry uses; 0 when all ten are used.
    uint16_t GetNextFreeUnitCode() const;

    // From another entry list: inside one update, clear, copy the limit and the
    // duplicate rule, then every entry. Other sources: the collection's assignment.
    void Assign(TPersistent *Source) override;

    // Writes the list into aXmlRootItem: attributes "MaxItemsNum", "Duplicates",
    // "Record_Number", then one "Item" child per entry.
    bool GetValuesInXmlNode(pugi::xml_node aXmlRootItem) const;
    // Reads the list written above. False, with nothing changed, when one of the
    // three attributes is not a number in range; otherwise the list is replaced
    // by the entries read, and true when every child was a readable "Item" and
    // the number added equals "Record_Number".
    bool LoadValuesFromXmlNode(pugi::xml_node aXmlRootItem);

    bool GetAndFillUnitCodeListTo(QStringList *aStrings, bool aCaptionValueModeOn, QChar aCaptionValueSeparator,
                                  bool aClearItemsBeforeFill) const;

protected:
    void DoChanged() override;

private:
    // Whether an entry with the code may be added under the duplicate and size rules.
    bool CanAdd(uint16_t aUnitCode) const;

    int32_t FMaxItemsNum = 10;
    TDuplicates FDuplicates = dupIgnore;
    TNotifyEvent FOnChanged;
};

// The unit table of one device: manufacturer id, device type id and the entries.
class THMSUnitCodeTableItem : public TBaseItem
{
    Q_OBJECT
public:
    THMSUnitCodeTableItem();

    uint16_t DevManufactoryID() const { return FDevManufactoryID; }
    void SetDevManufactoryID(uint16_t Value);
    uint16_t DevTypeID() const { return FDevTypeID; }
    void SetDevTypeID(uint16_t Value);
    // Owned; setting copies the given list.
    THMSUnitCodeTItems *TableItems() const { return FDevUnitCodeTableItems; }
    void SetTableItems(THMSUnitCodeTItems *Value);
    // Changing the caption signals nothing.
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value) { FCaption = Value; }

    // Copies ids, entries and caption.
    void AssignTo(TPersistent *Dest) override;
    // "UCTableItem_<caption> (DMID: m, DTID: t)", or "UCTableItem_MID: m, TID: t" without a caption.
    QString GetDisplayName() const override;

protected:
    void InitValues() override;

private:
    uint16_t FDevManufactoryID = 0;
    uint16_t FDevTypeID = 0;
    THMSUnitCodeTItems *FDevUnitCodeTableItems; // Qt child
    QString FCaption;
};

using THMSUnitCodeTableProgressEvent = std::function<void(QObject *Sender, int32_t TotalSize, int32_t ProgressPoz)>;
using THMSUnitCodeTableLoadSavedCompleteEvent = std::function<void(QObject *Sender, int32_t NumberOfItems)>;

// A manufacturer-specific unit table component, kept as XML in files and streams.
class THMSBaseUnitCodeTable : public TMyComponent
{
    Q_OBJECT
public:
    explicit THMSBaseUnitCodeTable(QObject *AOwner = nullptr) : TMyComponent(AOwner) {}

    virtual THMSUnitCodeTItem *FindItemByUnitCode(uint16_t aUnitCode) const = 0;
    virtual THMSUnitCodeTItem *FindItemByUnitCode(uint16_t aUnitCode, uint16_t aDevManufactoryID,
                                                  uint16_t aDevTypeID) const = 0;
    virtual bool GetUnitStrByUnitCode(uint16_t aUnitCode, QString &aUnitStr) const = 0;
    virtual bool GetUnitStrByUnitCode(uint16_t aUnitCode, uint16_t aDevManufactoryID, uint16_t aDevTypeID,
                                      QString &aUnitStr) const = 0;
    // The text, empty when the table does not hold the code.
    QString GetUnitStrByUnitCode(uint16_t aUnitCode) const;
    // Replaces the device's whole content with the table document; 1 on success, else 0.
    virtual int32_t SaveToStream(QIODevice *aStream) = 0;
    // Reads a table document from the start of the device; the number of entries
    // taken, 0 (table unchanged) when the document is refused.
    virtual int32_t LoadFromStream(QIODevice *aStream) = 0;
    virtual bool GetAndFillUnitCodeListTo(QStringList *aStrings, bool aCaptionValueModeOn,
                                          QChar aCaptionValueSeparator, bool aClearItemsBeforeFill,
                                          uint16_t aDevManufactoryID, uint16_t aDevTypeID) const = 0;
    virtual bool GetAndFillUnitCodeListTo(QStringList *aStrings, bool aCaptionValueModeOn,
                                          QChar aCaptionValueSeparator, bool aClearItemsBeforeFill) const = 0;
    // Caption-value lines with '=', the list not cleared.
    virtual bool GetAndFillUnitCodeListTo(QStringList *aStrings) const;

    // 0 without a name, or when the file exists and aIfFileExitOwerWrite is off;
    // otherwise the result of SaveToStream. The file is replaced only as a whole
    // and only when the save succeeded.
    int32_t SaveToFile(const QString &aFileNameWithPath, bool aIfFileExitOwerWrite);
    // 0 without a name or file, or when it cannot be opened; otherwise LoadFromStream.
    int32_t LoadFromFile(const QString &aFileNameWithPath);

    const TNotifyEvent &OnLoadStart() const { return FOnLoadStart; }
    void SetOnLoadStart(TNotifyEvent Value) { FOnLoadStart = std::move(Value); }
    const THMSUnitCodeTableProgressEvent &OnLoadProgressItems() const { return FOnLoadProgressItems; }
    void SetOnLoadProgressItems(THMSUnitCodeTableProgressEvent Value) { FOnLoadProgressItems = std::move(Value); }
    const THMSUnitCodeTableLoadSavedCompleteEvent &OnLoadComplete() const { return FOnLoadComplete; }
    void SetOnLoadComplete(THMSUnitCodeTableLoadSavedCompleteEvent Value) { FOnLoadComplete = std::move(Value); }
    const TNotifyEvent &OnSaveStart() const { return FOnSaveStart; }
    void SetOnSaveStart(TNotifyEvent Value) { FOnSaveStart = std::move(Value); }
    const THMSUnitCodeTableProgressEvent &OnSaveProgressItems() const { return FOnSaveProgressItems; }
    void SetOnSaveProgressItems(THMSUnitCodeTableProgressEvent Value) { FOnSaveProgressItems = std::move(Value); }
    const THMSUnitCodeTableLoadSavedCompleteEvent &OnSaveComplete() const { return FOnSaveComplete; }
    void SetOnSaveComplete(THMSUnitCodeTableLoadSavedCompleteEvent Value) { FOnSaveComplete = std::move(Value); }

protected:
    TNotifyEvent FOnLoadStart;
    THMSUnitCodeTableProgressEvent FOnLoadProgressItems;
    THMSUnitCodeTableLoadSavedCompleteEvent FOnLoadComplete;
    TNotifyEvent FOnSaveStart;
    THMSUnitCodeTableProgressEvent FOnSaveProgressItems;
    THMSUnitCodeTableLoadSavedCompleteEvent FOnSaveComplete;
};

// The manufacturer-specific unit table of one device (manufacturer id and device type id).
class THMSUnitCodeTableOneDevice : public THMSBaseUnitCodeTable
{
    Q_OBJECT
public:
    explicit THMSUnitCodeTableOneDevice(QObject *AOwner = nullptr);
    ~THMSUnitCodeTableOneDevice() override;

    // Owned, outside any collection; setting copies the given table item.
    THMSUnitCodeTableItem *UnitCodeTable() const { return FHMSUnitCodeTable; }
    void SetUnitCodeTable(THMSUnitCodeTableItem *Value);

    using THMSBaseUnitCodeTable::GetAndFillUnitCodeListTo;
    using THMSBaseUnitCodeTable::GetUnitStrByUnitCode;
    // The forms with ids answer only for the table's own ids.
    THMSUnitCodeTItem *FindItemByUnitCode(uint16_t aUnitCode) const override;
    THMSUnitCodeTItem *FindItemByUnitCode(uint16_t aUnitCode, uint16_t aDevManufactoryID,
                                          uint16_t aDevTypeID) const override;
    bool GetUnitStrByUnitCode(uint16_t aUnitCode, QString &aUnitStr) const override;
    bool GetUnitStrByUnitCode(uint16_t aUnitCode, uint16_t aDevManufactoryID, uint16_t aDevTypeID,
                              QString &aUnitStr) const override;
    int32_t SaveToStream(QIODevice *aStream) override;
    int32_t LoadFromStream(QIODevice *aStream) override;
    bool GetAndFillUnitCodeListTo(QStringList *aStrings, bool aCaptionValueModeOn, QChar aCaptionValueSeparator,
                                  bool aClearItemsBeforeFill, uint16_t aDevManufactoryID,
                                  uint16_t aDevTypeID) const override;
    bool GetAndFillUnitCodeListTo(QStringList *aStrings, bool aCaptionValueModeOn, QChar aCaptionValueSeparator,
                                  bool aClearItemsBeforeFill) const override;

    // Into another one-device table: copies the table item.
    void AssignTo(TPersistent *Dest) override;

private:
    THMSUnitCodeTableItem *FHMSUnitCodeTable = nullptr; // owned, freed in the destructor
};

// The maker's default units: manufacturer id 151, device type id 0, codes 240 to 246.
class TOstDefHMSUnitCodeTableOneDevice : public THMSUnitCodeTableOneDevice
{
    Q_OBJECT
public:
    explicit TOstDefHMSUnitCodeTableOneDevice(QObject *AOwner = nullptr);
};
