#pragma once

#include "VMTContainer.h"
#include "VMTFileSaveAndLoader.h"

#include <QByteArray>
#include <QPointer>
#include <memory>

// Which points a first-generation linearisation file takes.
enum TSaved_VMT_ITEM_TYPE : uint8_t {
    svmt_All = 0,
    svmt_Valid = 1, // only points whose value is valid
};

// Settings of the first-generation linearisation files.
class TVMTSaveLoadSettingsClass : public TVMTFileSettings
{
    Q_OBJECT
public:
    explicit TVMTSaveLoadSettingsClass(QObject *AOwner = nullptr) : TVMTFileSettings(AOwner) {}

    // Also the save mode into other settings of this class.
    void AssignTo(TPersistent *Dest) override;

    TSaved_VMT_ITEM_TYPE SaveModeSettings() const { return FSaveMode; }
    void SetSaveModeSettings(TSaved_VMT_ITEM_TYPE Value) { FSaveMode = Value; }

private:
    TSaved_VMT_ITEM_TYPE FSaveMode = svmt_Valid;
};

// Writes a first-generation linearisation table to a file and reads it back: the
// system file (".lin", XML with the connected device), plain XML (".xml"), CSV
// (".csv") and the text layout (read only). The save and load rules are those of
// TVMTFileSaveAndLoaderBase; points keep the units the file gives them.
class TVMTSaveAndLoader : public TVMTFileSaveAndLoaderBase
{
    Q_OBJECT
public:
    explicit TVMTSaveAndLoader(QObject *AOwner = nullptr);
    ~TVMTSaveAndLoader() override;

    TVMTHolder *SavingVMTHolder() const { return FSavingVMTHolder.data(); }
    // Not owned; forgotten when freed.
    void SetSavingVMTHolder(TVMTHolder *Value) { FSavingVMTHolder = Value; }
    TVMTSaveLoadSettingsClass *SaveAndLoadSettings() const { return FSaveLoadSettings; }

    // -1 without a table; the points the save mode takes.
    int32_t GetItemsToSaveNum() const;
    int32_t ReadFileBytes(const QByteArray &aBytes, TVMTFileType aType) override;

protected:
    TDeviceFajlSaveLoadSettings *FileSettings() const override { return FSaveLoadSettings; }
    bool HasTable() const override { return FSavingVMTHolder; }
    int32_t TableCount() const override { return FSavingVMTHolder->GetTableSize(); }
    int32_t ItemsToSave() const override { return GetItemsToSaveNum(); }
    void TableUnitTexts(QString &aInput, QString &aOutput) const override;
    bool WrittenPoint(int32_t aIndex, double &aInput, double &aOutput) const override;
    TVMTFileType ChooseSaveLayout(const QString &aFileName) const override;
    int32_t BuildFile(TVMTFileType aLayout, QByteArray &aBytes) override;
    void BeginLinesScratch(const QString &aInputUnit, const QString &aOutputUnit) override;
    bool AppendLinesRow(const TVMTLineRow &aRow) override;
    void EndLinesScratch() override;
    void ApplyLinesScratch() override;

private:
    bool PointIsWritten(const TVMTItem *aItem) const;
    int32_t BuildXmlFile(bool aSystemFile, QByteArray &aBytes);
    int32_t ReadXml(const QByteArray &aBytes, bool aSystemFile);
    // An empty table with the limits and unit mode of the bound one.
    std::unique_ptr<TVMTHolder> NewScratch() const;

    QPointer<TVMTHolder> FSavingVMTHolder;
    TVMTSaveLoadSettingsClass *FSaveLoadSettings = nullptr; // owned (Qt child)
    std::unique_ptr<TVMTHolder> FLinesScratch;
};
