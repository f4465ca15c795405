#pragma once

#include "BaseLoadedFileInfoHolder.h"
#include "DateTimeUtils.h"
#include "DevIdentDataHolder.h"
#include "FormatSettings.h"
#include "RecordingHolders.h"
#include "myLocalSettingsInfo.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <pugixml.hpp>

class TAdditionalTransmitterStatusAndErrorGL200;

// What the record viewer recognises in a file.
enum TFileTypes : uint8_t {
    ft_NotDefined = 0,
    ft_Error = 1,
    ft_UnknowFile = 2,
    ft_VMTFile = 3,
    ft_ParameterFile = 4,
    ft_EchoMapFile = 5,
    ft_MarkersFile = 6,
    ft_RecordFile = 7,
};

// Why IdentifyFile did not recognise a file.
enum class TFileRefusal : uint8_t {
    None,
    Unreadable, // missing, a folder, or not to be opened
    TooLarge,   // larger than RecordFileMaxSize: refused before it is read
    NotXml,     // the first line is no XML declaration
    OtherRoot,  // XML of another kind
    CutShort,   // the XML ends before its elements do: the file was cut off
    Damaged,    // XML that does not parse for another reason
};

// The largest record or markers file the viewer reads: a recording of a month, one
// sample a minute with the echo curve, stays well below it.
constexpr qint64 RecordFileMaxSize = 256ll * 1024 * 1024;

// A missing, oversized or unparsable file is ft_Error; a file whose first line is no XML
// declaration, or whose root is neither a record nor a markers file, ft_UnknowFile.
// The size and the head (declaration and root element) are checked before the file is
// read whole. With aKeep and a type above ft_UnknowFile the parsed document is left in
// aKeep; aWhy, when given, gets the reason of a type below ft_VMTFile (else None), and
// aDetail, for a file refused as Damaged, what the XML parser found and at which byte.
TFileTypes IdentifyFile(const QString &aPath, pugi::xml_document *aKeep = nullptr, TFileRefusal *aWhy = nullptr,
                        QString *aDetail = nullptr);
QString FileTypeName(TFileTypes aType);

// Record files before this version carry no checksum a reader can rely on.
bool IsVersionExemptFromChecksum(const QString &aVersion);

// How a record file's checksum compares.
enum class TRecordChecksum : uint8_t {
    Good,
    Exempt,    // an old version: not compared
    NotClosed, // empty: the recording never ended (crash, power loss)
    Wrong,
};

// The progress of a load: the position, the maximum (0: none) and what runs.
using TRecordLoadProgress = std::function<void(int32_t aPosition, int32_t aMaximum, const QString &aMessage)>;

// Reads record files and markers files into the viewer's holders. Dates, times and
// numbers are read with the formats the file names in its LocalSettings, whatever the
// user's locale; nothing process-wide is switched.
class TRecordFileReader
{
public:
    static constexpr const char *RecordRootName = "Verimo_Record_Data_file";
    static constexpr const char *MarkersRootName = "Verimo_Markers_Data_File";

    TRecordFileReader();

    // Empties the file info, the device data, the checksum and the recording info.
    void ClearHeader();
    // Reads Header into the holders and empties CRC_Checksum's text for the checksum
    // check; true only when every required part was read.
    bool LoadRecordFileHeader(pugi::xml_document &aDoc);
    // After LoadRecordFileHeader.
    TRecordChecksum CheckRecordFileChecksum(const pugi::xml_document &aDoc) const;

    struct TLoadResult
    {
        bool Ok = false;
        // The user declined an unclosed recording: no error shown.
        bool Declined = false;
        // Loaded although its checksum could not be verified.
        bool Unverified = false;
        // The whole message for the user ("Recording data load error!" ...).
        QString Error;
    };
    // Header, checksum and blocks into aItems (emptied first; emptied again on failure).
    // aAskUnclosed is asked whether to load a file without checksum (false without it).
    TLoadResult LoadRecordFile(pugi::xml_document &aDoc, TRecordingRecordItems &aItems,
                               const std::function<bool()> &aAskUnclosed = {},
                               const TRecordLoadProgress &aProgress = {});

    // The markers file: header, then each item's status bytes and date-time to aAdd.
    // False with the user's message in Error; the header's failure is "Header load error!".
    using TAddMarkers = std::function<void(TAdditionalTransmitterStatusAndErrorGL200 &aStatus, TDateTime aDateTime)>;
    bool LoadMarkersFile(const pugi::xml_document &aDoc, const TAddMarkers &aAdd, QString &aError,
                         const TRecordLoadProgress &aProgress = {});

    TLoadedFileInfo &FileInfo() { return FLoadedFileInfo; }
    const TMyLocalSettingsInfo &LocalSettings() const { return FLoadedDataLocalSettings; }
    TDeviceIdentData &DeviceIdentData() { return FLoadedDataDeviceIdentData; }
    TRecordingFileInfo &RecordingInfo() { return FRecordingFileAdatok; }
    uint32_t CRCChecksum() const { return FLoadedDataCRCChecksum; }
    int32_t MarkersFileRecordNumber() const { return FLoadedMarkersFileRecordNumber; }
    // The formats of the loaded file.
    TFormatSettings FileFormat() const { return FFormat; }
    // The wall clock for the dates a file lacks (tests inject theirs).
    void SetClock(std::function<TDateTime()> aClock) { FClock = std::move(aClock); }

private:
    bool ReadDataBlocks(const pugi::xml_node &aBlocks, TRecordingRecordItems &aItems, QString &aSpecific,
                        const TRecordLoadProgress &aProgress, int32_t aMaximum, int32_t &aPosition) const;
    bool ReadConfigBlocks(const pugi::xml_node &aBlocks, TRecordingRecordItems &aItems, QString &aSpecific,
                          const TRecordLoadProgress &aProgress, int32_t aMaximum, int32_t &aPosition) const;
    bool ReadDeviceDatas(const pugi::xml_node &aDatas, bool aShortAddress);
    bool ReadDateTimeAttributes(const pugi::xml_node &aNode, TDateTime &aValue) const;

    TLoadedFileInfo FLoadedFileInfo;
    TMyLocalSettingsInfo FLoadedDataLocalSettings;
    TDeviceIdentData FLoadedDataDeviceIdentData;
    TRecordingFileInfo FRecordingFileAdatok;
    uint32_t FLoadedDataCRCChecksum = 0;
    bool FChecksumEmpty = false;
    int32_t FLoadedMarkersFileRecordNumber = 0;
    TFormatSettings FFormat;
    std::function<TDateTime()> FClock;
};
