#pragma once

#include "AtomicFile.h"
#include "DateTimeUtils.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <vector>

class TDeviceIdentData;
class TMyLocalSettingsInfo;
struct TFormatSettings;

// What the header of a record file describes besides the program and the formats.
struct TRecordHeaderInput
{
    const TDeviceIdentData *Device = nullptr; // may be null: the device elements stay empty
    TDateTime Start = 0;
    TDateTime End = 0;
    int32_t TimeSlice = 1;
    QString Comments;
    // Fills the Options element; false leaves it empty.
    std::function<bool(pugi::xml_node)> WriteOptions;
};

// The record file of one recording window: an XML document kept in memory while a
// recording runs. The file on disk always holds the document's bytes as a whole save
// writes them. A save that only appends blocks to the file's last element (a running
// recording's samples) writes the new blocks over the file's closing part, and the
// block counts over theirs, in place and synced: its cost follows the sample, not the
// recording, and a crash at any step leaves a complete document (the header's count
// at worst one behind, which no reader relies on). Any other change is written whole
// (atomically). Numbers, dates and times use the formats the document itself names in
// LocalSettings, never the user's locale.
class TRecordFileWriter
{
public:
    static constexpr const char *RootName = "Verimo_Record_Data_file";

    TRecordFileWriter();
    ~TRecordFileWriter();
    TRecordFileWriter(const TRecordFileWriter &) = delete;
    TRecordFileWriter &operator=(const TRecordFileWriter &) = delete;

    // The wall clock used for the creation time (tests inject theirs).
    void SetClock(std::function<TDateTime()> aClock) { FClock = std::move(aClock); }

    QString FilePath() const { return FFilePath; }
    // A different path closes an open document (saved first) and restarts the counters.
    void SetFilePath(const QString &aPath);
    bool FileOverwrite() const { return FFileOwerWrite; }
    void SetFileOverwrite(bool aValue) { FFileOwerWrite = aValue; }

    // Opens or creates the document for the path: a new document when no file exists
    // or overwriting was confirmed; else the file is loaded for appending and must be
    // a record file (FormatError() then answers true on refusal).
    bool OpenRecordFile();
    bool FormatError() const { return FFormatError; }
    bool IsOpen() const { return FXmlFile != nullptr; }
    // Rebuilds the header in place and saves; false without a document or when the save fails.
    bool WriteRecordFileHeader(const TRecordHeaderInput &aInput);
    pugi::xml_node AddConfigBlocksItem(TDateTime aSampleTime);
    pugi::xml_node AddDataBlocksItem(TDateTime aSampleTime);
    void IncConfigurationBlocksNumber(int32_t aIncrement);
    void IncDataBlocksNumber(int32_t aIncrement);
    void WriteRecordingEnd(TDateTime aEnd);
    // Writes the document when it changed since the last save; false when that write failed
    // (the file keeps its previous content and the document stays marked changed).
    bool SaveRecordFile();
    // Stores the checksum in CRC_Checksum and saves.
    bool WriteRecordFileChecksum();
    // Forgets the document (without saving); FileOverwrite goes back to false.
    void CloseRecordFile();

    bool IsNewerThanLastConfigBlock(TDateTime aTimeStamp) const { return aTimeStamp > FLastConfigBlocksSaveDateTime; }
    void SetLastConfigBlocksSaveDateTime(TDateTime aTimeStamp) { FLastConfigBlocksSaveDateTime = aTimeStamp; }
    TDateTime LastConfigBlocksSaveDateTime() const { return FLastConfigBlocksSaveDateTime; }

    int32_t ConfigurationBlocksNum() const { return FConfigurationBlocksNum; }
    int32_t DataBlocksNum() const { return FDataBlocksNum; }
    TDateTime EndTime() const { return FEndTime; }
    // Why the last save failed (empty after a good one).
    QString LastSaveError() const { return FLastSaveError; }

    pugi::xml_document *Document() const { return FXmlFile.get(); }
    const TMyLocalSettingsInfo &LocalSettings() const { return *FLocalSettings; }
    // The date-time text the file uses: date, "@", time.
    QString DateTimeText(TDateTime aValue) const;
    QString DateText(TDateTime aValue) const;
    QString TimeText(TDateTime aValue) const;

    // The document as written to disk (UTF-8 with its declaration, indented).
    static QByteArray DocumentBytes(const pugi::xml_document &aDoc, qsizetype aSizeHint = 0);

    // Tests: asked before each step of an in-place save (see PatchFileInPlace).
    void SetWriteStepHook(TFilePatchStep aHook) { FWriteStepHook = std::move(aHook); }

private:
    // Where the file on disk has the parts an appending save rewrites.
    struct TDiskLayout
    {
        bool Valid = false;
        qint64 Size = 0;
        qint64 TailOffset = 0; // the closing part: end tags of the last element and the root
        QByteArray Tail;
        pugi::xml_node AppendParent; // the root's last element, which the closing part ends
        qint64 CountOffset[2] = {-1, -1}; // texts of ConfigurationBlocksNumber, DataBlocksNumber
        QByteArray CountText[2];
    };
    void RememberDiskLayout(const QByteArray &aBytes);
    // False when the changes cannot be appended in place (aWriteFailed then tells
    // whether the file was touched without success).
    bool SaveByAppending(bool &aWriteFailed);
    void NeedWholeSave();
    TFormatSettings Formats() const;
    pugi::xml_node Header() const;
    pugi::xml_node AddBlocksItem(const char *aBlocks, const char *aItem, int32_t aId, TDateTime aSampleTime);
    void WriteCount(const char *aElement, int32_t aValue);

    std::unique_ptr<pugi::xml_document> FXmlFile;
    std::unique_ptr<TMyLocalSettingsInfo> FLocalSettings;
    std::function<TDateTime()> FClock;
    QString FFilePath;
    QString FLastSaveError;
    bool FFileOwerWrite = false;
    bool FFormatError = false;
    bool FModified = false;
    qsizetype FLastSaveSize = 0;
    TDiskLayout FDisk;
    bool FWholeSave = true;
    std::vector<pugi::xml_node> FAppended; // blocks added to FDisk.AppendParent since the last save
    TFilePatchStep FWriteStepHook;
    int32_t FConfigurationBlocksNum = 0;
    int32_t FDataBlocksNum = 0;
    TDateTime FLastConfigBlocksSaveDateTime = 0;
    TDateTime FEndTime = 0;
};
