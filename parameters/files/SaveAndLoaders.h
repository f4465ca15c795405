#pragma once

#include "BaseLoadedFileInfoHolder.h"
#include "FileHeaderXml.h"
#include "DevIdentDataHolder.h"
#include "MyComponent.h"
#include "myLocalSettingsInfo.h"

#include <QPointer>

class TDeviceFajlSaveLoadSettings;
#include <cstdint>
#include <functional>

// Reads a date, time or date-time text that FormatDateTime wrote with Format and
// Settings (numbers, month and day names, separators, AM/PM marks); false, and
// Value unchanged, when the text does not match the format.
bool TryStrToDateTimeByFormat(const QString &Text, const QString &Format, const TFormatSettings &Settings,
                              TDateTime &Value);

// The extension with its dot, from the last '.' of the file name; empty when none.
QString ExtractFileExt(const QString &FileName);

using TSL_ProgressEvent = std::function<void(QObject *Sender, int32_t TotalSize, int32_t ProgressPoz)>;
using TSL_LoadSavedCompleteEvent = std::function<void(QObject *Sender, int32_t LoadedSavedNum, int32_t ErrorCode)>;
using TSL_LoadSaveErrorEvent = std::function<void(QObject *Sender, int32_t ErrorCode)>;
using TSL_LoadedDeviceInfoEvent = std::function<void(QObject *Sender, TDeviceIdentData *LoadedDeviceInfo)>;
using TSL_MatchLoadedDeviceInfoEvent = std::function<void(QObject *Sender, TDeviceIdentData *DeviceInfo,
                                                          TDeviceIdentData *LoadedDeviceInfo, bool &DevicesIsMatch)>;
using TSL_LoadedDeviceInfoAndSelectedNotMatchEvent =
    std::function<void(QObject *Sender, TDeviceIdentData *SelectedDeviceInfo, TDeviceIdentData *LoadedDeviceInfo,
                       bool &LoadingContinue)>;
using TSL_LoadingContinueEvent = std::function<void(QObject *Sender, bool &LoadingContinue)>;

// Base of every component that saves a device's data to a file and loads it
// back: the identity of the device the data belongs to, the identity and header
// read from the last loaded file, the number and date formats used in files, the
// last error codes, and the progress, completion, error and identity events.
//
// DeviceInfo and LocalSettings are owned when their Qt parent is this object and
// borrowed otherwise; a borrowed one that is freed is forgotten (the property
// then answers null) and never used afterwards.
class TSaveAndLoader : public TMyComponent
{
    Q_OBJECT
public:
    explicit TSaveAndLoader(QObject *AOwner = nullptr);
    ~TSaveAndLoader() override;

    // After the owner's settings are in place: refreshes the format snapshot.
    virtual void Loaded();

    TDeviceIdentData *DeviceInfo() const { return FDeviceInfo; }
    // Null installs a fresh owned identity; a previous owned one is freed.
    void SetDeviceInfo(TDeviceIdentData *Value);
    TMyLocalSettingsInfo *LocalSettings() const { return FLocalSettingsInfo; }
    // A given snapshot is stored and refreshed; null installs a fresh owned one
    // and switches the identity check off. A previous owned one is freed.
    void SetLocalSettings(TMyLocalSettingsInfo *Value);
    TDeviceIdentData *LoadedDeviceInfo() const { return FLoadedDeviceInfo; }
    TLoadedFileInfo *LoadedFileInfo() const { return FLoadedFileInfo; }
    bool MonitoringDeviceInfoIsMatchOn() const { return FCheckDeviceInfoEgyezes; }
    void SetMonitoringDeviceInfoIsMatchOn(bool Value) { FCheckDeviceInfoEgyezes = Value; }

    int32_t LastErrorCodeATSave() const { return FLastErrCode_AT_Save; }
    int32_t LastErrorCodeATLoad() const { return FLastErrCode_AT_Load; }
    // Why the last save could not write its file, as the system says it ("No space left
    // on device"); empty unless the last save error is -507.
    QString LastSaveErrorReason() const { return FLastSaveErrorReason; }
    // Where the last load found what refused the file (the item or line); empty when the
    // loader names none.
    QString LastLoadErrorPlace() const { return FLastLoadErrorPlace; }
    // Why the last load was refused where the code's own text does not say it; empty
    // when the code says it.
    QString LastLoadErrorReason() const { return FLastLoadErrorReason; }

    // Creates the loaded identity if missing, switches off its automatic name
    // completion and clears it.
    void ClearLoadedDeviceInfo();
    // False when either identity is missing; otherwise whether manufacturer and
    // device type ids agree, as OnLoadingDeviceInfoMatching leaves it.
    bool CheckLoadedDeviceIdentity(TDeviceIdentData *aLoadedDeviceInfo);
    // Whether a file of another device may load: true unless
    // OnLoadedDeviceInfoMismatch says otherwise.
    bool AskLoadedDevicesMismatch();
    // Whether a file without a checksum may load, its values checked as ever: yes when its
    // header shows a layout or version older than checksums (FileHeaderPredatesChecksum),
    // otherwise what OnLoadWithoutChecksum answers; no without the event, so that a file
    // whose checksum was taken out is not applied unasked.
    bool AcceptFileWithoutChecksum(const TFileHeaderInfo &Head);

    // ---- events
    const TSL_ProgressEvent &OnSaveProgress() const { return FOnSaveProgress; }
    void SetOnSaveProgress(TSL_ProgressEvent Value) { FOnSaveProgress = std::move(Value); }
    const TSL_LoadSavedCompleteEvent &OnSaveCompleted() const { return FOnSaveCompleted; }
    void SetOnSaveCompleted(TSL_LoadSavedCompleteEvent Value) { FOnSaveCompleted = std::move(Value); }
    const TSL_LoadSaveErrorEvent &OnSaveError() const { return FOnSaveError; }
    void SetOnSaveError(TSL_LoadSaveErrorEvent Value) { FOnSaveError = std::move(Value); }
    const TSL_ProgressEvent &OnLoadProgress() const { return FOnLoadProgress; }
    void SetOnLoadProgress(TSL_ProgressEvent Value) { FOnLoadProgress = std::move(Value); }
    const TSL_LoadSavedCompleteEvent &OnLoadCompleted() const { return FOnLoadCompleted; }
    void SetOnLoadCompleted(TSL_LoadSavedCompleteEvent Value) { FOnLoadCompleted = std::move(Value); }
    const TSL_LoadSaveErrorEvent &OnLoadError() const { return FOnLoadError; }
    void SetOnLoadError(TSL_LoadSaveErrorEvent Value) { FOnLoadError = std::move(Value); }
    const TSL_LoadedDeviceInfoEvent &OnLoadedDeviceInfo() const { return FOnLoadedDeviceInfo; }
    void SetOnLoadedDeviceInfo(TSL_LoadedDeviceInfoEvent Value) { FOnLoadedDeviceInfo = std::move(Value); }
    const TSL_MatchLoadedDeviceInfoEvent &OnLoadingDeviceInfoMatching() const { return FOnLoadingDeviceInfoMatching; }
    void SetOnLoadingDeviceInfoMatching(TSL_MatchLoadedDeviceInfoEvent Value)
    {
        FOnLoadingDeviceInfoMatching = std::move(Value);
    }
    const TSL_LoadedDeviceInfoAndSelectedNotMatchEvent &OnLoadedDeviceInfoMismatch() const
    {
        return FOnLoadedDeviceInfoMismatch;
    }
    void SetOnLoadedDeviceInfoMismatch(TSL_LoadedDeviceInfoAndSelectedNotMatchEvent Value)
    {
        FOnLoadedDeviceInfoMismatch = std::move(Value);
    }
    // Asked before a file of the current layout that carries no checksum (one written
    // while the checksum was off) is taken.
    const TSL_LoadingContinueEvent &OnLoadWithoutChecksum() const { return FOnLoadWithoutChecksum; }
    void SetOnLoadWithoutChecksum(TSL_LoadingContinueEvent Value) { FOnLoadWithoutChecksum = std::move(Value); }

protected:
    // Store the code and fire OnSaveError / OnLoadError.
    void SetSaveError(int32_t code);
    void SetLoadError(int32_t code);
    // The place of the load error just set (LastLoadErrorPlace).
    void SetLoadErrorPlace(const QString &place) { FLastLoadErrorPlace = place; }
    // The reason of the load error just set, in place of its code's text.
    void SetLoadErrorReason(const QString &reason) { FLastLoadErrorReason = reason; }
    // Store the code without an event.
    void ResetSaveError(int32_t code = 0)
    {
        FLastErrCode_AT_Save = code;
        FLastSaveErrorReason.clear();
    }
    // Writes the finished file all or nothing; on failure the save error is -507 and
    // LastSaveErrorReason holds the system's reason (the old file stays as it was).
    bool WriteSavedFile(const QString &Target, const QByteArray &Bytes);
    void ResetLoadError(int32_t code = 0)
    {
        FLastErrCode_AT_Load = code;
        FLastLoadErrorPlace.clear();
        FLastLoadErrorReason.clear();
    }
    // The first step of a save that counts its records: Selected of Total are to be
    // written (-1: there is no container). Below 1 it sets -500 (no container), -502
    // (an empty one) or -503 (none selected) and answers 0; otherwise it sends the
    // first progress (Total, 0) and answers Selected.
    int32_t BeginCountedSave(int32_t Selected, int32_t Total);
    // The verdict of a counted save: 0 when Written equals Selected, else -504
    // (fewer) or -505 (more).
    void EndCountedSave(int32_t Selected, int32_t Written);
    void DoSaveProgress(int32_t total, int32_t position);
    void DoLoadProgress(int32_t total, int32_t position);
    void DoSaveComplete(int32_t count);
    void DoLoadComplete(int32_t count);
    void DoLoadedDeviceInfo();

    // The format description of the snapshot, or of the user's current settings
    // when no snapshot is set.
    TFormatSettings SnapshotFormatSettings() const;
    // The "Header" of a file written now: title and version of Settings,
    // ModuleVersion, the local settings and the device identity; the caller sets
    // DeviceDatasOn, the device data form and the record count.
    TFileHeaderWriteSettings FileHeaderSettings(const TDeviceFajlSaveLoadSettings &Settings,
                                                const QString &ModuleVersion) const;
    // Title, versions and creation time of a header read go to LoadedFileInfo.
    void TakeLoadedFileHeader(const TFileHeaderInfo &Info);

private:
    QPointer<TDeviceIdentData> FDeviceInfo;
    QPointer<TMyLocalSettingsInfo> FLocalSettingsInfo;
    bool FCheckDeviceInfoEgyezes = true;
    TDeviceIdentData *FLoadedDeviceInfo = nullptr;
    TLoadedFileInfo *FLoadedFileInfo = nullptr;
    int32_t FLastErrCode_AT_Load = 0;
    int32_t FLastErrCode_AT_Save = 0;
    QString FLastSaveErrorReason;
    QString FLastLoadErrorPlace;
    QString FLastLoadErrorReason;

    TSL_ProgressEvent FOnSaveProgress;
    TSL_LoadSavedCompleteEvent FOnSaveCompleted;
    TSL_LoadSaveErrorEvent FOnSaveError;
    TSL_ProgressEvent FOnLoadProgress;
    TSL_LoadSavedCompleteEvent FOnLoadCompleted;
    TSL_LoadSaveErrorEvent FOnLoadError;
    TSL_LoadedDeviceInfoEvent FOnLoadedDeviceInfo;
    TSL_MatchLoadedDeviceInfoEvent FOnLoadingDeviceInfoMatching;
    TSL_LoadedDeviceInfoAndSelectedNotMatchEvent FOnLoadedDeviceInfoMismatch;
    TSL_LoadingContinueEvent FOnLoadWithoutChecksum;
};
