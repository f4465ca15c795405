#pragma once

#include "DateTimeUtils.h"
#include "FormatSettings.h"

#include <QString>
#include <cstdint>
#include <pugixml.hpp>

class TDeviceIdentData;
class TMyLocalSettingsInfo;

// What the "Header" element of the program's XML data files (parameter files,
// linearisation tables, ...) carries, in this order: Title, Version (optional),
// ModuleVersion, LocalSettings, Creation, DeviceDatas (optional), Record_Number
// and an empty CRC_Checksum the writer fills last.
struct TFileHeaderWriteSettings
{
    QString Title;
    bool VersionOn = true;
    QString Version;
    // Files without a module version (the markers file) switch it off.
    bool ModuleVersionOn = true;
    QString ModuleVersion;
    // The formats recorded in "LocalSettings"; null records the user's current ones.
    const TMyLocalSettingsInfo *LocalSettings = nullptr;
    // Formats the creation time and the device date.
    TFormatSettings Format;
    TDateTime Creation = 0;
    // "DeviceDatas" from this identity (an empty one when null) when on.
    bool DeviceDatasOn = false;
    const TDeviceIdentData *DeviceInfo = nullptr;
    // The table files' form of "DeviceDatas": without "DevID" and "FwInfoData".
    bool ShortDeviceDatas = false;
    int32_t RecordNumber = 0;
};

// Appends "Header" to Root; answers its empty "CRC_Checksum" element.
pugi::xml_node WriteFileHeader(pugi::xml_node Root, const TFileHeaderWriteSettings &Settings);

// What a reader takes from "Header".
struct TFileHeaderInfo
{
    QString Title;
    QString Version;
    QString ModuleVersion;
    // The user's settings with the file's separators and formats over them.
    TFormatSettings Format;
    bool HasCreation = false;
    TDateTime Creation = 0;
    bool HasDeviceDatas = false;
    // -1 when missing or not a number.
    int32_t RecordNumber = -1;
    // False when "CRC_Checksum" is missing or not hexadecimal: never a valid checksum.
    bool CrcReadable = false;
    // "CRC_Checksum" is there with a text: the file claims a checksum.
    bool CrcPresent = false;
    uint32_t StoredCrc = 0;
};

// The "Version" of the older single-file layouts (WriteOlderFileHeader), and the version of
// the files older still that carry neither module version nor local settings: both were
// written before files carried a checksum.
inline constexpr char OlderLayoutVersion[] = "DTM Verimo2.1.2.42 szerint";
inline constexpr char PreLocalSettingsVersion[] = "2.0.0.0";
// Whether a header read is of a layout or version older than checksums, so that its file
// carries none by its age and not because it was taken out.
bool FileHeaderPredatesChecksum(const TFileHeaderInfo &Info);

// Reads Header into Info (not "DeviceDatas": see below). Refuses (false) when a present
// "Version" is empty while VersionIncluded, when "ModuleVersion" is missing or
// empty, or when "LocalSettings" does not read - the last two unless "Version" is
// LegacyVersion, whose files then read with Fallback's formats. Files written without a
// module version (the markers file) pass ModuleVersionRequired false.
bool ReadFileHeader(const pugi::xml_node &Header, bool VersionIncluded, const QString &LegacyVersion,
                    const TFormatSettings &Fallback, TFileHeaderInfo &Info, bool ModuleVersionRequired = true);
// Header's "DeviceDatas" into Info, dates with Format; each value that does not
// read is skipped. Nothing without the element.
void ReadFileHeaderDeviceDatas(const pugi::xml_node &Header, TDeviceIdentData &Info, const TFormatSettings &Format);

// The element as the file has it, for the message of a refused file: <Item ID="3" Value="x">,
// cut after 120 characters.
QString XmlElementPlace(const pugi::xml_node &Node);
// "<Record_Number>text</Record_Number>" of a file's "Header" as the file has it (a long
// text cut), for the message of a refused file; empty without the element.
QString HeaderRecordNumberPlace(const pugi::xml_node &Header);

// The header of the older single-file layouts, in this order: Title (when not
// empty), Version "DTM Verimo2.1.2.42 szerint", ModuleVersion, LocalSettings (','
// decimals, the user's list separator, date format and separators, TimeFormat),
// Creation (when on), DeviceDatas of the maker (151 "OSTRAND") with the given
// type and DeviceDate as "yyyy.mm.dd.", Record_Number, an empty CRC_Checksum (when on).
struct TOlderFileHeaderSettings
{
    QString Title;
    QString ModuleVersion;
    QString TimeFormat;
    bool CreationOn = false;
    TDateTime Creation = 0;
    int32_t TypeID = 0;
    QString TypeName;
    TDateTime DeviceDate = 0;
    int32_t RecordNumber = 0;
    bool CrcOn = false;
};
void WriteOlderFileHeader(pugi::xml_node Root, const TOlderFileHeaderSettings &Settings);
