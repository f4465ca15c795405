#pragma once

#include "CalTableContainer3.h"

#include <QString>
#include <vector>
#include <cstdint>
#include <pugixml.hpp>

class QIODevice;

// One row of the sensor offset table: the sensor's number (NoIndex), its reading
// (source), the temperature it should read (target), the offset (extra value, degrees
// Celsius) and the offset the device holds (saved offset). The offset's valid flag is
// the row's valid flag; rows change state only when told.
class TSensorOffsetCalTableItem : public TCalTableItem_V3
{
    Q_OBJECT
public:
    TSensorOffsetCalTableItem() = default;

    // The saved offset when the destination is an offset row, then the inherited copy.
    void AssignTo(TPersistent *Dest) override;
    void SetValueOkValid(bool Value) override;
    bool GetValueOkValid() const override;
    void UpdateItemStateOnValueChange() override {}

    double SavedOffsetValue() const { return FSavedOffsetValue; }
    // Stores a differing value (NaN always differs).
    void SetSavedOffsetValue(double Value);
    // The offset becomes the saved offset.
    void SetToValueToSavedOffsetValue() { SetSavedOffsetValue(ExtraValue()); }

protected:
    void InitValues() override;

private:
    double FSavedOffsetValue = 0;
};

// The rows of the sensor offset table.
class TSensorOffsetCalTableItems : public TCalTableItems_V3
{
    Q_OBJECT
public:
    explicit TSensorOffsetCalTableItems(QObject *AOwner = nullptr);

    TSensorOffsetCalTableItem *GetItem(int32_t Index) const
    {
        return static_cast<TSensorOffsetCalTableItem *>(TCalTableItems_V3::GetItem(Index));
    }
    void SetItem(int32_t Index, TSensorOffsetCalTableItem *Value) { TCalTableItems_V3::SetItem(Index, Value); }
    TSensorOffsetCalTableItem *Items(int32_t Index) const { return GetItem(Index); }

    // Two rows are equal when both exist with the same number, offset and offset unit
    // code; two missing rows are equal.
    bool ItemsDiffer(TBaseTableItem *ItemA, TBaseTableItem *ItemB) const override;
    // Every row's offset becomes its saved offset, in one bracket.
    void SetAllItemValueToSavedOffsetValue();
};

struct TSensOCalHVersionType
{
    int16_t MajorVer = 0;
    int16_t MinorVer = 0;
    int16_t ReleaseVer = 0;
    int16_t BuildVer = 0;
};

// The sensor offset table with its XML file (written with '.', read with '.' or ',').
// Every save or load failure gives 0 rows and leaves the table, and any file written
// before, as it was; the last failure's reason is kept for the user.
class TSensorOffsetCalTableHolder : public TCalTableHolder_V3
{
    Q_OBJECT
public:
    explicit TSensorOffsetCalTableHolder(QObject *AOwner = nullptr) : TCalTableHolder_V3(AOwner) {}

    // The largest offset the device takes either way, in degrees Celsius (the table's unit).
    static constexpr double MaxAbsOffset = 5.0;
    static constexpr uint8_t CelsiusUnitCode = 32;
    // A device reports its sensor count in one byte and numbers its sensors from 1.
    static constexpr int32_t MaxSensorNumber = 255;
    // What a file's rows may hold: a sensor number within 1..the device's sensor count
    // (1..MaxSensorNumber while it is not known), each number once and, for a known
    // device, in its place (the device takes offsets by place) and one row for each of
    // its sensors; an offset within +/-MaxAbsOffset; an offset unit code, when given, of
    // degrees Celsius, and a unit text of degrees Celsius ("°C", or a text the unit table
    // gives that code), listed as "°C".

    TSensorOffsetCalTableItems *OffsetCalTable() const
    {
        return static_cast<TSensorOffsetCalTableItems *>(FBaseTableItems);
    }
    // Assigns another table (nothing for the own table or null).
    void SetOffsetCalTable(TSensorOffsetCalTableItems *Value);

    static TSensOCalHVersionType GetModuleVersion() { return {1, 0, 0, 0}; }
    QString ModuleVersionStr() const { return VersionStr(GetModuleVersion()); }
    QString LastLoadedModuleVersionStr() const { return VersionStr(FLastLoadedModuleVersion); }
    TSensOCalHVersionType LastLoadedModuleVersion() const { return FLastLoadedModuleVersion; }
    int32_t AktLoadedItemCount() const { return FAktLoadedItemCount; }
    // "a.b.c[.d]": the first three parts integers, a fourth that is none reads 0.
    static bool ParseModuleVersion(const QString &aText, TSensOCalHVersionType &aVersion);

    // Record_Number, OffsetValueUnit, OffsetValueUnitCode and one Item per row (only the
    // checked rows with aOnlyCheckedItem); false when the table has rows and none was written.
    bool GetValuesInXmlNode(pugi::xml_node aXmlRootItem, bool aOnlyCheckedItem);
    // Replaces the rows with the node's; false, with the table unchanged, when an
    // attribute of the node does not read, a child is no readable Item or breaks the rule
    // above, or the count differs from Record_Number.
    bool LoadValuesFromXmlNode(const pugi::xml_node &aXmlRootItem);

    // The rows written; 0 (nothing written) without a stream or when nothing is to be written.
    int32_t SaveToStream(QIODevice *aStream, bool aOnlyCheckedItem);
    // The rows loaded; 0 with the table unchanged when the document is refused.
    // aSensorCount: the sensors of the device the table is for, -1 while not known.
    // aRowsByPlace: the rows must be in the sensors' places (row n for sensor n) although
    // the count is not known; with a known count they must be all the same.
    int32_t LoadFromStream(QIODevice *aStream, int32_t aSensorCount = -1, bool aRowsByPlace = false);
    // 0 for an empty name, an existing file without aIfFileExitOwerWrite or a failed
    // write (the old file stays byte-identical); else the rows written.
    int32_t SaveToFile(const QString &aFileNameWithPath, bool aIfFileExitOwerWrite, bool aOnlyCheckedItem);
    // 0 for an empty name, a missing or unreadable file or a refused document.
    int32_t LoadFromFile(const QString &aFileNameWithPath, int32_t aSensorCount = -1, bool aRowsByPlace = false);

    // The whole document as written, empty when there is nothing to write.
    QByteArray SaveToBytes(bool aOnlyCheckedItem, int32_t &aSaved);
    int32_t LoadFromBytes(const QByteArray &aBytes, int32_t aSensorCount = -1, bool aRowsByPlace = false);

    // Why the last load was refused, with the element that refused it on a line of its
    // own where there is one; empty after a load that was not refused.
    QString LastLoadErrorText() const;
    // Why the last save wrote nothing; empty after a save that wrote its rows.
    QString LastSaveErrorText() const { return FLastSaveReason; }

protected:
    TBaseTableItems *CreateTableItems() override;

private:
    static QString VersionStr(const TSensOCalHVersionType &aVersion);
    // Reads one Item into aRow; false, with the reason kept, for a node that is no Item,
    // has no integer ID or a present OffsetValue that is no number, or whose ID or offset
    // the table does not take. aPlace is the row's place in the table (0-based); aSeen
    // marks the sensors the rows before it named.
    bool LoadItemFromXmlNode(const pugi::xml_node &aNode, TSensorOffsetCalTableItem *aRow,
                             const QString &aUnit, uint8_t aUnitCode, int32_t aPlace, const std::vector<bool> &aSeen);
    // The load is refused: keeps why (and where) and answers false.
    bool RefuseLoad(const QString &aReason, const pugi::xml_node &aPlace = pugi::xml_node());
    int32_t RefuseSave(const QString &aReason);

    void BeginSave(uint32_t aCount);
    void SavedOne();
    void EndSave();
    void BeginLoad(uint32_t aCount);
    void LoadedOne();
    void EndLoad();

    int32_t FSaveUpdateCount = 0;
    int32_t FLoadUpdateCount = 0;
    uint32_t FSaveingItemCount = 0;
    int32_t FAktSavedItemCount = 0;
    int32_t FAllSavedItemCount = 0;
    uint32_t FLastAktSaveingItemCount = 0;
    uint32_t FLoadingItemCount = 0;
    int32_t FAktLoadedItemCount = 0;
    int32_t FAllLoadedItemCount = 0;
    uint32_t FLastAktLoadingItemCount = 0;
    TSensOCalHVersionType FLastLoadedModuleVersion;
    // The sensors of the device the running load is for (-1: not known).
    int32_t FLoadSensorCount = -1;
    // The running load's rows must stand in their sensors' places.
    bool FLoadRowsByPlace = false;
    // The number of rows the running load's file holds, for the reasons.
    int32_t FLoadFileRows = 0;
    QString FLastLoadReason;
    QString FLastLoadPlace;
    QString FLastSaveReason;
};
