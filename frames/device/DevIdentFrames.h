#pragma once

#include "DateTimeUtils.h"
#include "Persistent.h"

#include <QPixmap>
#include <QWidget>
#include <functional>

class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class TMyBaseEdit;
class TMySpinEdit;

using TDevAddressChangedEvent = std::function<void(QObject *Sender, uint8_t new_address)>;
using TDevStringChangedEvent = std::function<void(QObject *Sender, const QString &new_string_value)>;
using TDevDateChangedEvent = std::function<void(QObject *Sender, TDateTime new_Date)>;

// The HART identification page: polling address, tag, descriptor, date,
// message and long tag, with "Refresh" buttons that ask the window to read them
// again. The window owns the values; the frame shows them and reports edits.
class TDevIDAndInfo_Frame : public QWidget
{
    Q_OBJECT
public:
    explicit TDevIDAndInfo_Frame(QWidget *parent = nullptr);

    uint8_t DevAddress() const;
    void SetDevAddress(uint8_t Value);
    uint8_t DevMaxPossibleAddress() const;
    void SetDevMaxPossibleAddress(uint8_t Value);
    QString DevTag() const;
    void SetDevTag(const QString &Value);
    QString DevDesctription() const;
    void SetDevDesctription(const QString &Value);
    QString DevMessage() const;
    void SetDevMessage(const QString &Value);
    QString DevLongTag() const;
    void SetDevLongTag(const QString &Value);
    TDateTime DevDate() const;
    // A value the picker cannot show (NaN, infinite, out of its range) puts
    // the current date and time there instead, silently.
    void SetDevDate(TDateTime Value);
    bool DevLongTagUseable() const;
    void SetDevLongTagUseable(bool Value);

    void SetOnDevAddressChanged(TDevAddressChangedEvent Value) { FOnDevAddressChanged = std::move(Value); }
    void SetOnDevTagChanged(TDevStringChangedEvent Value) { FOnDevTagChanged = std::move(Value); }
    void SetOnDevDestriptionChanged(TDevStringChangedEvent Value) { FOnDevDestriptionChanged = std::move(Value); }
    void SetOnDevMessageChanged(TDevStringChangedEvent Value) { FOnDevMessageChanged = std::move(Value); }
    void SetOnDevLongTagChanged(TDevStringChangedEvent Value) { FOnDevLongTagChanged = std::move(Value); }
    void SetOnDevDateChanged(TDevDateChangedEvent Value) { FOnDevDateChanged = std::move(Value); }
    void SetOnTagDestrDateRefreshButtonClick(TNotifyEvent Value) { FOnTagRefresh = std::move(Value); }
    void SetOnMessageRefreshButtonClick(TNotifyEvent Value) { FOnMessageRefresh = std::move(Value); }
    void SetOnLongTagRefreshButtonClick(TNotifyEvent Value) { FOnLongTagRefresh = std::move(Value); }

    TMySpinEdit *PollingAddress() const { return FAddress; }
    TMyBaseEdit *TagEdit() const { return FTag; }
    TMyBaseEdit *DesctriptorEdit() const { return FDescriptor; }
    TMyBaseEdit *MessageEdit() const { return FMessage; }
    TMyBaseEdit *DeviceLongTagEdit() const { return FLongTag; }
    QDateTimeEdit *DateTimePicker() const { return FDate; }
    QPushButton *ReadTagAndDescriptorGomb() const { return FReadTag; }
    QPushButton *ReadMessageGomb() const { return FReadMessage; }
    QPushButton *ReadDevLongTagGomb() const { return FReadLongTag; }

private:
    void SetEditText(TMyBaseEdit *Edit, const QString &Value);
    void ConnectEdit(TMyBaseEdit *Edit, TDevStringChangedEvent TDevIDAndInfo_Frame::*Event);
    QGroupBox *BuildAddressGroup();
    QGroupBox *BuildTagGroup();

    bool FEventChangeDisabled = false;
    // The controls below are owned (children).
    TMySpinEdit *FAddress;
    TMyBaseEdit *FTag;
    TMyBaseEdit *FDescriptor;
    TMyBaseEdit *FMessage;
    TMyBaseEdit *FLongTag;
    QDateTimeEdit *FDate;
    QPushButton *FReadTag;
    QPushButton *FReadMessage;
    QPushButton *FReadLongTag;
    QGroupBox *FLongTagGroup;
    TDevAddressChangedEvent FOnDevAddressChanged;
    TDevStringChangedEvent FOnDevTagChanged;
    TDevStringChangedEvent FOnDevDestriptionChanged;
    TDevStringChangedEvent FOnDevMessageChanged;
    TDevStringChangedEvent FOnDevLongTagChanged;
    TDevDateChangedEvent FOnDevDateChanged;
    TNotifyEvent FOnTagRefresh;
    TNotifyEvent FOnMessageRefresh;
    TNotifyEvent FOnLongTagRefresh;
};

// A read-only box with the device's name, maker, serial number, date, versions
// and picture.
class TDeviceInfoBox : public QWidget
{
    Q_OBJECT
public:
    explicit TDeviceInfoBox(QWidget *parent = nullptr);

    QString DeviceName() const { return FDeviceName; }
    void SetDeviceName(const QString &Value);
    QString DeviceFactoryName() const { return FDeviceManufactory; }
    void SetDeviceFactoryName(const QString &Value);
    QString DeviceSerialNumber() const { return FDeviceSerialNum; }
    void SetDeviceSerialNumber(const QString &Value);
    QString DeviceHW_Version() const { return FDeviceHWVerzio; }
    void SetDeviceHW_Version(const QString &Value);
    QString DeviceSW_Version() const { return FDeviceSWFWVerzio; }
    void SetDeviceSW_Version(const QString &Value);
    // The date text as shown.
    QString DeviceDate() const;
    void SetDeviceDate(const QString &Value);
    TDateTime GetDeviceDate() const { return FDeviceDate; }
    // Shows the short date in the user's format; a date that cannot be shown
    // leaves the text empty.
    void SetDeviceDate(TDateTime Value);
    QPixmap DevicePicture() const;
    void SetDevicePicture(const QPixmap &Value);

    QLabel *DeviceName_StaticText() const { return FNameText; }
    QLabel *DeviceDate_StaticText() const { return FDateText; }
    QLabel *DeviceImage() const { return FImage; }

private:
    QString FDeviceName;
    QString FDeviceSerialNum;
    QString FDeviceManufactory;
    QString FDeviceHWVerzio;
    QString FDeviceSWFWVerzio;
    TDateTime FDeviceDate = 0;
    // The controls below are owned (children).
    QLabel *FNameText;
    QLabel *FManufacturerText;
    QLabel *FSerialText;
    QLabel *FDateText;
    QLabel *FHWText;
    QLabel *FSWText;
    QLabel *FImage;
};
