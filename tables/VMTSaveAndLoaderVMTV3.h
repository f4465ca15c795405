#pragma once

#include "DevFajlSaveLoadSettings.h"
#include "VMTContainerV3.h"
#include "VMTFileSaveAndLoader.h"

#include <QByteArray>
#include <QPointer>
#include <memory>

// Which rows a linearisation file takes.
enum TSLVMTMode : uint8_t {
    tvmtslMode_All = 0,   // every row, with its saved copy
    tvmtslMode_Valid = 1, // valid rows, with the user pair in user mode
};

// Settings of the linearisation files.
class TVMTSLSettings : public TVMTFileSettings
{
    Q_OBJECT
public:
    explicit TVMTSLSettings(QObject *AOwner = nullptr) : TVMTFileSettings(AOwner) {}

    // Also the save mode and AddDevInfoOn into other linearisation settings.
    void AssignTo(TPersistent *Dest) override;

    TSLVMTMode SaveModeSettings() const { return FSaveMode; }
    void SetSaveModeSettings(TSLVMTMode Value) { FSaveMode = Value; }
    // The XML file carries the device identity and a file without one is refused.
    bool AddDevInfoOn() const { return FAddDevInfoOn; }
    void SetAddDevInfoOn(bool Value) { FAddDevInfoOn = Value; }

private:
    TSLVMTMode FSaveMode = tvmtslMode_Valid;
    bool FAddDevInfoOn = true;
};

// Writes a linearisation table holder to a file (XML layout for ".lin" and
// ".xml", CSV) and reads it back (XML, CSV, text, the first-generation and the
// older layouts). Error codes are those of the parameter files (parfile::); the
// save and load rules are those of TVMTFileSaveAndLoaderBase.
class TVMTSaveAndLoaderVMTV3 : public TVMTFileSaveAndLoaderBase
{
    Q_OBJECT
public:
    explicit TVMTSaveAndLoaderVMTV3(QObject *AOwner = nullptr);
    ~TVMTSaveAndLoaderVMTV3() override;

    TVMTableHolder_V3 *SavingVMTHolder() const { return FDiderozeVMTHolder.data(); }
    // Not owned; forgotten when freed.
    void SetSavingVMTHolder(TVMTableHolder_V3 *Value) { FDiderozeVMTHolder = Value; }
    TVMTSLSettings *SaveAndLoadSettings() const { return FSaveLoadSettings; }

    // By extension, case-insensitive: DefaultFileExt 1, ".xml" 2, ".csv" 3, ".txt" 4, else 0.
    TVMTFileType GetFileTypeByExt(const QString &aFileName) const override;
    // -1 without a holder; the rows the save mode takes.
    int32_t GetItemsToSaveNum() const;

    // The documents a save writes (for tests and other writers); 0 when refused.
    int32_t BuildXmlFile(QByteArray &aBytes);
    int32_t ReadFileBytes(const QByteArray &aBytes, TVMTFileType aType) override;

protected:
    TDeviceFajlSaveLoadSettings *FileSettings() const override { return FSaveLoadSettings; }
    bool HasTable() const override { return FDiderozeVMTHolder && FDiderozeVMTHolder->VMTable(); }
    int32_t TableCount() const override { return FDiderozeVMTHolder->VMTable()->Count(); }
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
    bool RowIsWritten(const TVMTableItem_V3 *aItem) const;
    int32_t ReadXml(const QByteArray &aBytes);
    // The checksum step of one row: its device input and output.
    uint32_t AddItemCrc(const TVMTableItem_V3 &aItem, uint32_t aCrc) const;

    QPointer<TVMTableHolder_V3> FDiderozeVMTHolder;
    TVMTSLSettings *FSaveLoadSettings = nullptr; // owned (Qt child)
    // The table a CSV or text read fills, with the units of its header.
    std::unique_ptr<TVMTableItems_V3> FLinesScratch;
    QString FLinesInputUnit;
    QString FLinesOutputUnit;
};
