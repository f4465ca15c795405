#pragma once

#include "CRC32Generator.h"
#include "DevFajlSaveLoadSettings.h"
#include "SaveAndLoaders.h"
#include "VMTContainerV3.h"
#include "VMTFileLines.h"

#include <QByteArray>
#include <QPointer>

// Which rows a linearisation file takes.
enum TSLVMTMode : uint8_t {
    tvmtslMode_All = 0,   // every row, with its saved copy
    tvmtslMode_Valid = 1, // valid rows, with the user pair in user mode
};

// Settings of the linearisation files.
class TVMTSLSettings : public TDeviceFajlSaveLoadSettings
{
    Q_OBJECT
public:
    explicit TVMTSLSettings(QObject *AOwner = nullptr);

    // Also the save mode and AddDevInfoOn into other linearisation settings.
    void AssignTo(TPersistent *Dest) override;
    // The text layout is read only: default types below it.
    bool CheckDefaultSaveFileType(TDefaultSaveFajlTypes Value) const override { return Value < dsft_TEXTFile; }
    bool CheckDefaultLoadFileType(TDefaultLoadFajlTypes Value) const override { return Value < dlft_TEXTFile; }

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
// older layouts). Error codes are those of the parameter files (parfile::).
//
// Saves are built whole in memory and written atomically: a refused, empty or
// failed save leaves an existing file as it was. Loads read into a scratch table
// and replace the holder's table only when at least one row was appended and the
// file passed its checks. Numbers use the formats the file records; nothing
// process-wide is switched. Main thread only.
class TVMTSaveAndLoaderVMTV3 : public TSaveAndLoader
{
    Q_OBJECT
public:
    explicit TVMTSaveAndLoaderVMTV3(QObject *AOwner = nullptr);

    TVMTableHolder_V3 *SavingVMTHolder() const { return FDiderozeVMTHolder.data(); }
    // Not owned; forgotten when freed.
    void SetSavingVMTHolder(TVMTableHolder_V3 *Value) { FDiderozeVMTHolder = Value; }
    TVMTSLSettings *SaveAndLoadSettings() const { return FSaveLoadSettings; }

    // The rows written (0 on failure). A name without extension gets ".lin".
    int32_t SaveToFile(const QString &aFileNameWithPath, bool aIfFileExitOwerride);
    // The rows appended to the table (0 on failure).
    int32_t LoadFromFile(const QString &aFileNameWithPath);

    // By extension, case-insensitive: DefaultFileExt 1, ".xml" 2, ".csv" 3, ".txt" 4, else 0.
    TVMTFileType GetFileTypeByExt(const QString &aFileName) const;
    // -1 without a holder; the rows the save mode takes.
    int32_t GetItemsToSaveNum() const;

    // The documents a save writes (for tests and other writers); 0 when refused.
    int32_t BuildXmlFile(QByteArray &aBytes);
    int32_t BuildCsvFile(QByteArray &aBytes);
    // Reads a document of the type into the holder's table; the rows appended.
    int32_t ReadFileBytes(const QByteArray &aBytes, TVMTFileType aType);

    // The checksum step of one row: its device input and output as single
    // precision, least significant byte first.
    static uint32_t AddItemCrc(const TVMTableItem_V3 &aItem, uint32_t aCrc);

private:
    TVMTFileType ChooseSaveLayout(const QString &aFileName) const;
    // The number to write, or 0 with the error set; then the first progress.
    int32_t BeginWriter();
    void EndWriter(int32_t aSelected, int32_t aWritten);
    bool RowIsWritten(const TVMTableItem_V3 *aItem) const;
    int32_t ReadXml(const QByteArray &aBytes);
    int32_t ReadLines(const QByteArray &aBytes, bool aCsv);
    // The load ends with a code: the table stays; completion (0) when asked.
    int32_t RefuseLoad(int32_t aCode, bool aComplete);
    // Replaces the table with the scratch rows; the rows appended.
    int32_t ApplyScratch(TVMTableItems_V3 &aScratch, int32_t aAppended);

    TCRC_Generator *FCRCGenerator = nullptr; // owned (Qt child)
    QPointer<TVMTableHolder_V3> FDiderozeVMTHolder;
    TVMTSLSettings *FSaveLoadSettings = nullptr; // owned (Qt child)
};
