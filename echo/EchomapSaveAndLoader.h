#pragma once

#include "CRC32Generator.h"
#include "DevFajlSaveLoadSettings.h"
#include "EchoMapHolder.h"
#include "SaveAndLoaders.h"

#include <QByteArray>
#include <QPointer>
#include <cstdint>

// Which records an older echo map file takes.
enum TSaved_EchoMap_ITEM_TYPE : uint8_t {
    sEchoMap_All = 0,
    sEchoMap_Valid = 1, // only records holding a read value
};

// Settings of the older echo map files: title, the system file's extension ".map"
// and default file types up to CSV (no text layout).
class TEchoMapSaveSettingsClass : public TDeviceFajlSaveLoadSettings
{
    Q_OBJECT
public:
    explicit TEchoMapSaveSettingsClass(QObject *AOwner = nullptr);

    // Also the save mode into other settings of this class.
    void AssignTo(TPersistent *Dest) override;

    bool CheckDefaultSaveFileType(TDefaultSaveFajlTypes Value) const override { return Value < dsft_TEXTFile; }
    bool CheckDefaultLoadFileType(TDefaultLoadFajlTypes Value) const override { return Value < dlft_TEXTFile; }

    TSaved_EchoMap_ITEM_TYPE SaveModeSettings() const { return FSaveMode; }
    void SetSaveModeSettings(TSaved_EchoMap_ITEM_TYPE Value) { FSaveMode = Value; }

private:
    TSaved_EchoMap_ITEM_TYPE FSaveMode = sEchoMap_Valid;
};

// Writes an older echo map table to a file, never reads one back: the system file
// (".map", XML with the device), plain XML (".xml", without it) and CSV (".csv")
// in the user's format snapshot.
//
// A save is built whole in memory and written atomically only when it succeeded:
// a refused, empty or failed save leaves an existing file byte for byte as it was.
// Every failure sets its code (parfile::) with OnSaveError; OnSaveCompleted ends
// every run. Main thread only.
class TEchomapSaveAndLoader : public TSaveAndLoader
{
    Q_OBJECT
public:
    explicit TEchomapSaveAndLoader(QObject *AOwner = nullptr);

    EchoMapHolder::TEchoMapHolder *SavingEchomapHolder() const { return FSavingEchomapHolder.data(); }
    // Not owned; forgotten when freed.
    void SetSavingEchomapHolder(EchoMapHolder::TEchoMapHolder *Value) { FSavingEchomapHolder = Value; }
    TEchoMapSaveSettingsClass *SaveAndLoadSettings() const { return FSaveAndLoadSettings; }

    // -1 without a table, else the records the save mode takes.
    int32_t GetItemsToSaveNum() const;
    // The records written, 0 on failure. A name without extension is saved under
    // the name with ".map" appended; an existing file of the final name is -506
    // unless overwriting. The form follows the default save type, or by extension:
    // ".xml" XML, ".csv" CSV, anything else the system file.
    int32_t SaveToFile(const QString &aFileName, bool aIfFileExitOwerride);

private:
    enum class TEchomapFileForm { SysDef, Xml, Csv };

    TEchomapFileForm ChooseForm(const QString &aFileName) const;
    bool RecordIsSaved(const EchoMapHolder::TEchoMapItem *aItem) const;
    int32_t SaveToTarget(const QString &aTarget, bool aIfFileExitOwerride);
    // The whole document of the form; the records written, 0 when refused.
    int32_t BuildXmlFile(bool aSystemFile, QByteArray &aBytes);
    int32_t BuildCsvFile(QByteArray &aBytes);
    // The running CRC register over one written record: list index (int32),
    // distance and amplitude (float32), little-endian.
    uint32_t RecordCrc(int32_t aIndex, const EchoMapHolder::TEchoMapItem *aItem, uint32_t aCrc) const;

    QPointer<EchoMapHolder::TEchoMapHolder> FSavingEchomapHolder;
    TEchoMapSaveSettingsClass *FSaveAndLoadSettings = nullptr; // owned (Qt child)
    TCRC_Generator *FCRCGenerator = nullptr;                   // owned (Qt child)
};
