#pragma once

#include "myLocalSettingsInfo.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The settings of a trend window's CSV archive: the file, its number and date
// formats, and which chart series go into which column.

enum TArchiveSettingsSaveFileModes : uint8_t { sfMode_none_def = 0, sfMode_CSV = 1, sfMode_EDF = 2 };

// The CSV file's path and formats; the formats start as the user's and change only
// through the validating setters.
class TCSV_FileSettings : public TMyLocalSettingsInfo
{
    Q_OBJECT
public:
    explicit TCSV_FileSettings(QObject *AOwner = nullptr);
    QString FilePath() const { return FFilePath; }
    void SetFilePath(const QString &Value) { FFilePath = Value; }

private:
    QString FFilePath;
};

class TMappingDataFieldsItem;
using TMappingDataFieldItemChangedEvent = std::function<void(TMappingDataFieldsItem *Sender, int32_t ChangedIndexID)>;

// One archived data field: one chart series.
class TMappingDataFieldsItem
{
public:
    QString FieldName() const { return FFieldName; } // shown in the field list
    void SetFieldName(const QString &Value);
    QString FieldValue() const { return FFieldValue; } // the column title
    void SetFieldValue(const QString &Value);
    QString MeasureUnit() const { return FFieldMUnit; }
    void SetMeasureUnit(const QString &Value);
    bool Active() const { return FFieldActive; }
    void SetActive(bool Value);
    QString SeriesName() const { return FSeriesName; }
    void SetSeriesName(const QString &Value);
    // Given when the item joins a mapping (its count then); never renumbered.
    int32_t IndexID() const { return FIndex; }
    // Copies the values (not the id).
    void Assign(const TMappingDataFieldsItem &Source);

    TMappingDataFieldItemChangedEvent OnChanged;

private:
    friend class TDataFieldsMapping;
    template <typename T> void Set(T &Field, const T &Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        if (OnChanged)
            OnChanged(this, FIndex);
    }
    QString FFieldName, FFieldValue, FFieldMUnit, FSeriesName;
    bool FFieldActive = true;
    int32_t FIndex = -1;
};

// An observer of a mapping.
struct TDataFieldItemLinks
{
    std::function<void(QObject *Sender, TMappingDataFieldsItem *Item)> OnChangedItem;
    std::function<void(QObject *Sender, TMappingDataFieldsItem *NewItem)> OnAddItem;
    std::function<void(QObject *Sender, int32_t DelItemID, const QString &DelItemName)> OnDelItem;
};

// The ordered data fields; item i describes chart series i.
class TDataFieldsMapping : public QObject
{
    Q_OBJECT
public:
    explicit TDataFieldsMapping(QObject *AOwner = nullptr) : QObject(AOwner) {}
    ~TDataFieldsMapping() override;

    TMappingDataFieldsItem *AddItem();
    bool DelItem(int ItemIndex);
    void DelAllItem();
    TMappingDataFieldsItem *GetItem(int ItemIndex) const;
    void SetItem(int ItemIndex, const TMappingDataFieldsItem &Item);
    int Count() const { return int(FItems.size()); }
    void SetAllActive();
    void SetAllInActive();
    void SetAllInvert();
    TMappingDataFieldsItem *GetItemByFieldName(const QString &FieldName) const;
    TMappingDataFieldsItem *GetItemBySeriesName(const QString &aSeriesName) const;
    // Once per link; links are not owned.
    void RegisterLink(TDataFieldItemLinks *ALink);
    void UnRegisterLink(TDataFieldItemLinks *ALink);

private:
    void ItemChanged(TMappingDataFieldsItem *Item);
    std::vector<std::unique_ptr<TMappingDataFieldsItem>> FItems;
    std::vector<TDataFieldItemLinks *> FLinks;
};

// Everything the archive writer needs: mode, field mapping, CSV settings and the
// header options.
class TArchiveSettings : public QObject
{
    Q_OBJECT
public:
    explicit TArchiveSettings(QObject *AOwner = nullptr);

    TArchiveSettingsSaveFileModes FileSaveMode() const { return FSaveFileMode; }
    void SetFileSaveMode(TArchiveSettingsSaveFileModes Value) { FSaveFileMode = Value; }
    // The CSV path in the CSV mode, else empty.
    QString FilePath() const;
    TDataFieldsMapping *DataFieldsMap() const { return FDataFieldsMap; }
    TCSV_FileSettings *CSV_FileSettings() const { return FCSVFileSettings; }
    bool IncludeDateFieldHeader() const { return FIncludeDataFieldHeaderOn; }
    void SetIncludeDateFieldHeader(bool Value) { FIncludeDataFieldHeaderOn = Value; }
    // Only while the header is included.
    bool AttachUnitToDataFieldHeader() const { return FAttachUnitToDataFieldOn && FIncludeDataFieldHeaderOn; }
    void SetAttachUnitToDataFieldHeader(bool Value) { FAttachUnitToDataFieldOn = Value; }
    // The estimate of one record line the free-space checks use.
    int64_t ArchiveLineSizeEstimate() const { return 10 * int64_t(FDataFieldsMap->Count()) + 20; }

private:
    TArchiveSettingsSaveFileModes FSaveFileMode = sfMode_none_def;
    TDataFieldsMapping *FDataFieldsMap;   // Qt child
    TCSV_FileSettings *FCSVFileSettings;  // Qt child
    bool FIncludeDataFieldHeaderOn = true;
    bool FAttachUnitToDataFieldOn = true;
};
