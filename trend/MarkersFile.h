#pragma once

#include "DateTimeUtils.h"
#include "DevFajlSaveLoadSettings.h"

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <vector>

class TDeviceIdentData;
class TMyLocalSettingsInfo;

// File settings of the markers data file: "Markers Diagram Data file", ".dat", the
// system file type by default, CRC on. Only the automatic, system, XML and CSV kinds
// are accepted as default types.
class TMarkersDiagramSaveLoadSettingsClass : public TDeviceFajlSaveLoadSettings
{
    Q_OBJECT
public:
    explicit TMarkersDiagramSaveLoadSettingsClass(QObject *AOwner = nullptr);

    bool CheckDefaultSaveFileType(TDefaultSaveFajlTypes Value) const override;
    bool CheckDefaultLoadFileType(TDefaultLoadFajlTypes Value) const override;
};

// One marker as the chart holds it: its bit position in the status record
// (ByteID × 8 + BitID) and one value per sample (1 set, anything else clear).
struct TMarkersFileColumn
{
    int32_t Tag = 0;
    std::vector<double> Values;
};

// The samples to save: the sample times (the first marker's X values), the markers,
// how many samples are held and the size of one status record.
struct TMarkersFileSamples
{
    std::vector<double> Times;
    std::vector<TMarkersFileColumn> Columns;
    int32_t SampleCount = 0;
    int32_t RecordSizeInByte = 0;
};

// The status record of sample Index: RecordSizeInByte bytes (none when not positive),
// bit Tag mod 8 of byte Tag div 8 set where the marker's value is 1. A marker whose
// byte lies outside the record is left out. False when there is no marker or Index
// is not below the first marker's value count.
bool BuildMarkerRecord(const TMarkersFileSamples &Samples, int32_t Index, QByteArray &Record);

struct TMarkersFileWriteInput
{
    const TMarkersFileSamples *Samples = nullptr;
    const TDeviceFajlSaveLoadSettings *Settings = nullptr;
    // Numbers, dates and times of the file; recorded in "LocalSettings".
    const TMyLocalSettingsInfo *LocalSettings = nullptr;
    // "DeviceDatas" is written only with an identification.
    const TDeviceIdentData *DeviceInfo = nullptr;
    TDateTime Creation = 0;
    // After each sample: its index.
    std::function<void(int32_t Index)> OnProgress;
};

struct TMarkersFileDocument
{
    QByteArray Bytes;         // the whole UTF-8 document
    int32_t ItemsWritten = 0; // "Record_Number"
};

// The markers data file as bytes: root "Verimo_Markers_Data_File" with "Header" and
// "Markers_Data", one "Item" per sample whose record builds, guarded by a CRC-32 over
// the written records. Nothing is written anywhere: the caller saves the bytes.
TMarkersFileDocument BuildMarkersFileDocument(const TMarkersFileWriteInput &Input);
