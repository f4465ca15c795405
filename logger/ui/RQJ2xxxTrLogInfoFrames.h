#pragma once

#include "TransmitterDevInfo_RQJ2xxx.h"

#include <QFrame>
#include <QPointer>

class QLabel;
class QProgressBar;
class TBasePropetyHolderEventLink;

// The recorded transmitter and the logger memory: read and write addresses, the
// transmitter's device type (its long address as hint), overrun and memory use.
class TRQJ2xxxTrLogInfoFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TRQJ2xxxTrLogInfoFrame(QWidget *parent = nullptr);
    ~TRQJ2xxxTrLogInfoFrame() override;

    TTransmitterDevInfo_RQJ2xxx *TransmitterLoggerInfo() const { return FInfo.data(); }
    // Not owned: the frame follows the holder's changes until another one is set.
    void SetTransmitterLoggerInfo(TTransmitterDevInfo_RQJ2xxx *aValue);

    void Init();
    void Refresh();

    QLabel *ReadAddressValue() const { return FValues[0]; }
    QLabel *WriteAddressValue() const { return FValues[1]; }
    QLabel *DevTypeValue() const { return FValues[2]; }
    QLabel *OverrunValue() const { return FValues[3]; }
    QProgressBar *MemoryUsedBar() const { return FBar; }

private:
    QPointer<TTransmitterDevInfo_RQJ2xxx> FInfo;
    TBasePropetyHolderEventLink *FLink = nullptr; // owned
    QLabel *FValues[4] = {};
    QProgressBar *FBar = nullptr;
};
