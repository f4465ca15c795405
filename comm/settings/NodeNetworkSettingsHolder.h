#pragma once

#include "NodeNetworkSettingsHolderTypes.h"
#include "Persistent.h"

#include <QString>
#include <cstdint>

class TMyPLModbusSettings;
class TMyETarnIntfSettings;
class TBPropHEventLink;

// The ranges the add-network dialog offers, to which the settings file's default network
// values are held: the transport's wait time-out (CycleTime) and gap time in ms, and the
// retries.
inline constexpr int32_t NetworkCycleTimeMin = 1;
inline constexpr int32_t NetworkCycleTimeMax = 5000;
inline constexpr int32_t NetworkGapTimeMin = 300;
inline constexpr int32_t NetworkGapTimeMax = 2000;
inline constexpr int32_t NetworkMaxRetryCountMax = 5;

// The settings one network is created from: communication mode and port, the
// transport's cycle and gap times, the detection address range and mode, the
// retry count, the port list filters of the add-network dialog, and the owned
// link settings of the Modbus gateway and the eTarn adapter.
//
// Every setter stores a differing value and marks the holder changed: OnChanged
// at once, or once when the outermost BeginUpdate/EndUpdate bracket closes. A
// change of either link holder marks this holder changed as well.
class TNodeNetworkSettingsHolder : public TPersistent
{
    Q_OBJECT
public:
    // The owner is the Qt parent. Starts with Init(tComMode_SerialUsb).
    explicit TNodeNetworkSettingsHolder(QObject *AOwner = nullptr);
    ~TNodeNetworkSettingsHolder() override;

    QObject *Owner() const { return FOwner; }
    QObject *GetOwner() const override { return FOwner; }

    // The defaults, in one bracket; ChangedSettings is left as it is.
    void Init(TCommunicationMode aMode);

    void BeginUpdate();
    // Nothing without a matching BeginUpdate.
    void EndUpdate();
    bool UpdateInProgress() const { return FUpdateCount > 0; }
    // Marks the holder changed (OnChanged now, or at the end of the open bracket).
    void Changed();

    // Mode 2 hands the selected port to the Modbus holder, mode 3 to the eTarn holder.
    TCommunicationMode SelectedCommunicationMode() const { return FSelectedCommunicationMode; }
    void SetSelectedCommunicationMode(TCommunicationMode Value);
    // Compared case-sensitively; in mode 2 or 3 also given to that mode's link holder.
    QString SelectedComPort() const { return FSelectedComPort; }
    void SetSelectedComPort(const QString &Value);
    int32_t CycleTime() const { return FCycleTime; } // ms: the transport's wait time-out
    void SetCycleTime(int32_t Value);
    int32_t GapTime() const { return FGapTime; } // ms
    void SetGapTime(int32_t Value);
    bool SpecialDetectOn() const { return FSpecialDetectOn; } // detection only in the range
    void SetSpecialDetectOn(bool Value);
    uint8_t SDStartAddress() const { return FSDStartAddress; }
    void SetSDStartAddress(uint8_t Value);
    uint8_t SDEndAddress() const { return FSDEndAddress; }
    void SetSDEndAddress(uint8_t Value);
    uint8_t MaxRetryCount() const { return FMaxRetryCount; }
    void SetMaxRetryCount(uint8_t Value);
    uint8_t MaxPossibleSAddress() const { return FMaxPossibleSAddress; }
    void SetMaxPossibleSAddress(uint8_t Value);
    bool OnlyFirstDetect() const { return FOnlyFirstDetect; }
    void SetOnlyFirstDetect(bool Value);
    bool FullAddressRangeOn() const { return FFullAddressRangeOn; } // 0..63 instead of 0..15
    void SetFullAddressRangeOn(bool Value);
    // Owned; the setters copy the given holder in (nothing for null or the owned one).
    TMyPLModbusSettings *ModBusSettings() const { return FModBusSettingsHolder; }
    void SetModBusSettings(TMyPLModbusSettings *Value);
    TMyETarnIntfSettings *ETarnIntfSettings() const { return FETarnIntfSettingsHolder; }
    void SetETarnIntfSettings(TMyETarnIntfSettings *Value);
    bool MoreModeOn() const { return FMoreModeOn; }
    void SetMoreModeOn(bool Value);
    bool AutoRefreshComportList() const { return FAutoRefreshComportList; }
    void SetAutoRefreshComportList(bool Value);
    bool ShowOnlyCompatible() const { return FShowOnlyCompatible; }
    void SetShowOnlyCompatible(bool Value);
    bool ShowOnlyOstCompatible() const { return FShowOnlyOstCompatible; }
    void SetShowOnlyOstCompatible(bool Value);
    bool UsedAndVisibleShortCaption() const { return FUsedAndVisibleShortCaption; }
    void SetUsedAndVisibleShortCaption(bool Value);
    // The defaults were changed and are to be written at close.
    bool ChangedSettings() const { return FChangedSettings; }
    void SetChangedSettings(bool Value);

    void SetEndAddressToMaxPossible();
    // Highest polling address of a detection: MaxPossibleSAddress with full range on
    // and special detection off; otherwise the end address, but at least 15.
    uint8_t GetAktMaxSAddressBy() const;
    // 15 below HART revision 7, else 63.
    static uint8_t GetAktMaxSAddressByHARTType(uint8_t aHARTRevision);
    // Highest address of a detection over all addresses: 63 with full range on, else 15.
    uint8_t GetAktMaxSAddressByFullRangeSettings() const;

    // Into another TNodeNetworkSettingsHolder: every setting except ChangedSettings,
    // both link holders, then the destination is marked changed (one OnChanged).
    // Other destinations: the cannot-assign error.
    void AssignTo(TPersistent *Dest) override;

    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }
    const TNotifyEvent &OnBeginUpdate() const { return FOnBeginUpdate; }
    void SetOnBeginUpdate(TNotifyEvent Value) { FOnBeginUpdate = std::move(Value); }
    const TNotifyEvent &OnEndUpdate() const { return FOnEndUpdate; }
    void SetOnEndUpdate(TNotifyEvent Value) { FOnEndUpdate = std::move(Value); }

private:
    template <class T>
    void SetField(T &Field, const T &Value);

    QObject *FOwner = nullptr;
    int32_t FUpdateCount = 0;
    bool FAnyChanged = false;
    TNotifyEvent FOnChanged;
    TNotifyEvent FOnBeginUpdate;
    TNotifyEvent FOnEndUpdate;
    TCommunicationMode FSelectedCommunicationMode = tComMode_SerialUsb;
    QString FSelectedComPort;
    int32_t FCycleTime = 800;
    int32_t FGapTime = 800;
    bool FSpecialDetectOn = true;
    uint8_t FSDStartAddress = 0;
    uint8_t FSDEndAddress = 15;
    uint8_t FMaxRetryCount = 1;
    uint8_t FMaxPossibleSAddress = 63;
    bool FOnlyFirstDetect = true;
    bool FFullAddressRangeOn = false;
    TMyPLModbusSettings *FModBusSettingsHolder = nullptr;      // owned (child)
    TMyETarnIntfSettings *FETarnIntfSettingsHolder = nullptr;  // owned (child)
    bool FMoreModeOn = false;
    bool FAutoRefreshComportList = true;
    bool FShowOnlyCompatible = false;
    bool FShowOnlyOstCompatible = false;
    bool FUsedAndVisibleShortCaption = false;
    bool FChangedSettings = false;
    TBPropHEventLink *FSubHoldersLink = nullptr; // owned (child)
};
