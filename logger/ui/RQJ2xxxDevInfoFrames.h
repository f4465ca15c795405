#pragma once

#include "DeviceInfoRQJ2xxx.h"

#include <QFrame>
#include <QPointer>

class QLabel;
class TBasePropetyHolderEventLink;

// The logger's identity: type code, serial number, firmware and hardware versions.
// Shows "-" in every value without a holder.
class TRQJ2xxDevInfoFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TRQJ2xxDevInfoFrame(QWidget *parent = nullptr);
    ~TRQJ2xxDevInfoFrame() override;

    TDeviceInfo_RQJ2xxx *DeviceInfo() const { return FDeviceInfo.data(); }
    // Not owned: the frame follows the holder's changes until another one is set.
    void SetDeviceInfo(TDeviceInfo_RQJ2xxx *aValue);
    bool DeviceConnectedState() const { return FDeviceConnectedState; }
    void SetDeviceConnectedState(bool aValue);

    void Init();
    void Refresh();

    QLabel *DevTypeValue() const { return FValues[0]; }
    QLabel *SerialNumberValue() const { return FValues[1]; }
    QLabel *FwVersionValue() const { return FValues[2]; }
    QLabel *HwVersionValue() const { return FValues[3]; }

private:
    QPointer<TDeviceInfo_RQJ2xxx> FDeviceInfo;
    TBasePropetyHolderEventLink *FLink = nullptr; // owned
    QLabel *FValues[4] = {};
    bool FDeviceConnectedState = false;
};
