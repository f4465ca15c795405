#pragma once

#include "FTDIEEPROMData.h"
#include "FTDINodeItems.h"
#include "FtdiChipBackend.h"
#include "FtdiSysfs.h"
#include "MyBaseComponent.h"

#include <functional>
#include <memory>

// Access to the FTDI USB serial chips of the computer: the listing for the port list
// (chip type, identifiers, serial number, description and the tty of each chip, from
// sysfs), and chip operations for the rest of the program (EEPROM, CBUS pins, reset,
// latency timer, selective suspend).
//
// Opening a device selects it; the chip is taken from its serial driver only for the
// length of each chip operation and then given back, so its tty returns (the arrival
// watch is told to keep quiet about that). Without a usable chip library the object
// is inert: every operation answers its failure value.
class TFTDIChipClass : public TMyBaseComponent
{
    Q_OBJECT
public:
    // The system's sysfs and libftdi.
    explicit TFTDIChipClass(QObject *AOwner = nullptr);
    // Tests: a sysfs tree of their own and a scripted chip.
    TFTDIChipClass(QObject *AOwner, std::unique_ptr<TFtdiChipBackend> aBackend, const QString &aSysfsRoot);
    ~TFTDIChipClass() override;

    // aa.bb.cc.dd from eight hexadecimal digits, leading zeros and points dropped:
    // 0x00030215 gives "3.02.15"; 0 stays "00.00.00.00".
    static QString VersionText(uint32_t aVersion);

    bool CheckDllFileExists() const { return F_DLLFile_OkJelenVan; }

    // Listing.
    bool CreateDeviceInfoList();
    bool RefreshDeviceInfoList() { return CreateDeviceInfoList(); }
    int32_t GetDeviceCount();
    bool DeviceIsPresentByDescription(const QString &DeviceDescription);
    bool DeviceIsPresentBySerialNumber(const QString &DeviceSerialNumber);
    bool DeviceIsPresentByLocation(uint32_t DeviceLocation);

    // Open and close; opening while a device is open raises an error.
    bool OpenDeviceByIndex(int32_t DevItemIndex);
    bool OpenDeviceByDescription(const QString &DeviceDescription);
    bool OpenDeviceBySerialNumber(const QString &DeviceSerialNumber);
    bool OpenDeviceByDeviceLocation(uint32_t DeviceLocation);
    bool OpenDeviceByPortName(const QString &aPorName);
    void CloseDevice();

    // Operations on the open device.
    bool ResetDevice();
    bool CycleDevice();
    bool SetLatencyTimer(uint8_t msec);
    bool GetLatencyTimer(uint8_t &aLatencyTime);
    // The Windows driver's pipe retry count has no Linux counterpart: always false.
    bool SetResetPipeRetryCount(uint32_t dwCount);
    // The number of the open device's tty ("ttyUSB3" gives 3), -1 when it has none.
    int32_t GetComPortNum();
    bool GetDeviceInfo(uint32_t &aDeviceType, uint16_t &aVID, uint16_t &aPID, QString &aSerialNumber,
                       QString &aDescription);
    QString GetDeviceDriverVer();
    QString GetDeviceLibVer();
    bool ReadSettingsEEPROMData();
    bool WriteSettingsEEPROMData();
    bool GetBitMode(uint8_t &aBitMode);
    bool SetBitMode(uint8_t aMask, uint8_t aEnable);
    bool WriteBitBangValueByPortName(const QString &aComPortName, uint8_t aEnable, uint8_t aData);
    bool ReadBitBangValueByPortName(const QString &aComPortName, uint8_t &aData);

    // Selective suspend is the USB device's runtime power management in sysfs:
    // enabled is power/control "auto", disabled "on"; the idle time-out is
    // power/autosuspend_delay_ms. The kernel applies a change at once.
    bool SetEnableSelectiveSuspend(bool aEnabled, int32_t aIdleTimeOutInSec, bool aSetImmediately);
    bool SetEnableSelectiveSuspend(bool aEnabled, bool aSetImmediately);
    bool EnabledSelectiveSuspend(bool aSetImmediately);
    bool EnabledSelectiveSuspend(const QString &aSerialNumber, bool aSetImmediately);
    bool DisableSelectiveSuspend(bool aSetImmediately);
    bool DisableSelectiveSuspend(const QString &aComPortName, const QString &aSerialNumber, bool aSetImmediately);
    bool SetLastSuspendedItem(const QString &aComPortName, const QString &aSerialNumber);

    TFTDI_DeviceNodeItems *FTDI_DeviceInfoList() const { return FDeviceList; }
    bool Connected() const { return FConnected; }
    QString ConncetedComportName() const { return FConnectedComportName; }
    TFTDI_DeviceNodeItems *SuspendedItems() const { return FSuspendedItems; }
    TFTDI_EEPROM_Data *Settings_EEPROM_Data() const { return FEEPROM_Datas; }

private:
    bool OpenFound(const char *aOperation, const std::function<bool(const TFtdiUsbDevice &)> &aMatch);
    void RequireNotOpen(const char *aOperation) const;
    // Runs a chip operation on the open device with the chip taken from its serial driver.
    bool WithChip(const char *aWhat, const std::function<bool(TFtdiChipBackend &)> &aOperation);
    bool ChangeSelectiveSuspend(bool aEnabled, int32_t aIdleTimeOutInSec, bool &aChanged);

    std::unique_ptr<TFtdiChipBackend> FBackend;
    bool F_DLLFile_OkJelenVan = false;
    TFtdiSysfs FSysfs;
    TFTDI_DeviceNodeItems *FDeviceList = nullptr;
    TFtdiUsbDevice FOpenDevice;  // what the vendor's handle named: the selected chip
    bool FConnected = false;
    QString FConnectedComportName;
    TFTDI_DeviceNodeItems *FSuspendedItems = nullptr;
    TFTDI_DeviceNodeItem *FLastSuspendedItem = nullptr;
    TFTDI_EEPROM_Data *FEEPROM_Datas = nullptr;
};
