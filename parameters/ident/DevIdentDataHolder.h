#pragma once

#include "DateTimeUtils.h" // TDateTime

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

// Firmware version of one controller of a device.
struct TDevInfoFwVersionType
{
    uint16_t MajorVer = 0;
    uint16_t MinorVer = 0;
    uint16_t ReleaseVer = 0;
    uint16_t BuildVer = 0;
    uint16_t SpecVer = 0;

    bool operator==(const TDevInfoFwVersionType &) const = default;
};

// Firmware versions of a device's main controller and up to four sub-controllers.
struct TDevInfoDevStaticControllersFwVersionsType
{
    TDevInfoFwVersionType MainCFwVer;
    bool SubC01Used = false;
    TDevInfoFwVersionType SubC01FwVer;
    bool SubC02Used = false;
    TDevInfoFwVersionType SubC02FwVer;
    bool SubC03Used = false;
    TDevInfoFwVersionType SubC03FwVer;
    bool SubC04Used = false;
    TDevInfoFwVersionType SubC04FwVer;

    bool operator==(const TDevInfoDevStaticControllersFwVersionsType &) const = default;
};

// What identifies one HART device: manufacturer and device type with their names,
// HART revision, device id and serial number, texts, date, polling address and
// firmware versions. Every effective change marks the data valid and calls OnChanged.
//
// With automatic completion on (the default), the manufacturer and device type names
// follow their ids through the first name tables; engines switch it off and set the
// names themselves.
class TDeviceIdentData : public QObject
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;

    explicit TDeviceIdentData(QObject *AOwner = nullptr);

    void InitDefaults();
    // Marks the data not valid; with both automatic completions off also clears the ids,
    // names, texts, date, polling address and firmware record. No notification.
    void ClearInit();
    // Copies everything but the automatic-completion flags and the event into Dest, a
    // TDeviceIdentData (anything else raises EAssignError), which then notifies.
    void AssignTo(QObject *Dest) const;
    void Assign(const QObject *Source);

    // --- properties ---
    bool FactoryNameAutoComplementByFactoryID() const { return FAutoFindFactoryNameByFactID; }
    void SetFactoryNameAutoComplementByFactoryID(bool Value);
    bool DeviceTypeNameAutoComplementByDeviceTypeID() const { return FAutoFindDeviceTypeNameByTypeID; }
    void SetDeviceTypeNameAutoComplementByDeviceTypeID(bool Value);

    int32_t DeviceHARTRev() const { return FDeviceHARTRev; }
    void SetDeviceHARTRev(int32_t Value);
    uint16_t OrigFactoryID() const { return FDeviceOrigFactoryID; }
    void SetOrigFactoryID(uint16_t Value);
    uint16_t FactoryID() const { return FDeviceFactoryID; }
    void SetFactoryID(uint16_t Value);
    QString FactoryName() const { return FDeviceFactoryName; }
    void SetFactoryName(const QString &Value);
    uint16_t TypeID() const { return FDeviceTypeID; }
    void SetTypeID(uint16_t Value);
    QString TypeName() const { return FDeviceTypeName; }
    void SetTypeName(const QString &Value);
    uint32_t DevID() const { return FDeviceDevID; }
    void SetDevID(uint32_t Value);
    QString GetSerialNumber() const;
    QString SerialNumber() const { return GetSerialNumber(); }
    void SetSerialNumber(const QString &Value);
    bool DevSerialNumberEQDevID() const { return FDeviceSerNumEQDevID; }
    void SetDevSerialNumberEQDevID(bool Value);
    uint32_t FinalAssemblyNumber() const { return FDeviceFinalAssemblyNumber; }
    void SetFinalAssemblyNumber(uint32_t Value);
    QString Tag() const { return FDeviceTag; }
    void SetTag(const QString &Value);
    QString LongTag() const { return FDeviceLongTag; }
    void SetLongTag(const QString &Value);
    QString Descriptor() const { return FDeviceDescriptor; }
    void SetDescriptor(const QString &Value);
    QString Messages() const { return FDeviceMessages; }
    void SetMessages(const QString &Value);
    TDateTime Date() const { return FDeviceDate; }
    void SetDate(TDateTime Value);
    int32_t GetDateYear() const;
    int32_t GetDateMonth() const;
    int32_t GetDateDay() const;
    uint8_t ShortAddress() const { return FDeviceShortAddress; }
    void SetShortAddress(uint8_t Value);
    uint8_t MaxPossibleDevShortAddress() const { return FMaxPossibleDevShortAddress; }
    void SetMaxPossibleDevShortAddress(uint8_t Value);
    uint16_t SubTypeID() const { return FDeviceSubTypeID; }
    void SetSubTypeID(uint16_t Value);
    QString SubTypeName() const { return FDeviceSubTypeName; }
    void SetSubTypeName(const QString &Value);
    uint16_t PrivateLabelDistributorCode() const { return FPrivateLabelDistributorCode; }
    void SetPrivateLabelDistributorCode(uint16_t Value);
    const TDevInfoDevStaticControllersFwVersionsType &DevFwInfo() const { return FDevFwInfo; }
    void SetDevFwInfo(const TDevInfoDevStaticControllersFwVersionsType &Value);
    QString DevicePartNumber() const { return FDevicePartNumber; }
    void SetDevicePartNumber(const QString &Value);
    QString DeviceElteroSzam() const { return FDeviceElteroSzam; }
    void SetDeviceElteroSzam(const QString &Value);
    QString DeviceSensorSerialNumber() const { return FDeviceSensorSerialNumber; }
    void SetDeviceSensorSerialNumber(const QString &Value);
    bool Valid() const { return FOkValid; }

    TNotifyEvent OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

protected:
    // Marks the data valid and calls OnChanged.
    virtual void DoChanged();

private:
    void SetMaxShortAddressNoNotify(uint8_t Value);
    template <typename T> void StoreAndNotify(T &field, const T &value);

    int32_t FDeviceHARTRev = 5;
    uint16_t FDeviceOrigFactoryID = 151;
    uint16_t FDeviceFactoryID = 151;
    QString FDeviceFactoryName;
    uint16_t FDeviceTypeID = 0;
    QString FDeviceTypeName;
    uint32_t FDeviceDevID = 0;
    QString FDeviceSerialNumber;
    bool FDeviceSerNumEQDevID = true;
    uint32_t FDeviceFinalAssemblyNumber = 0;
    QString FDeviceTag;
    QString FDeviceLongTag;
    QString FDeviceDescriptor;
    QString FDeviceMessages;
    TDateTime FDeviceDate = 0;
    uint8_t FDeviceShortAddress = 0;
    uint8_t FMaxPossibleDevShortAddress = 63;
    uint16_t FDeviceSubTypeID = 0;
    QString FDeviceSubTypeName;
    uint16_t FPrivateLabelDistributorCode = 0;
    TDevInfoDevStaticControllersFwVersionsType FDevFwInfo;
    QString FDevicePartNumber;
    QString FDeviceElteroSzam;
    QString FDeviceSensorSerialNumber;
    bool FOkValid = false;
    bool FAutoFindFactoryNameByFactID = true;
    bool FAutoFindDeviceTypeNameByTypeID = true;
    TNotifyEvent FOnChanged;
};
