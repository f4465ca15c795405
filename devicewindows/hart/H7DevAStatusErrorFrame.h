#pragma once

#include "StatusHolderFollower.h"
#include "BaseAStatusErrors.h"

#include <QMap>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <cstdint>

class QLabel;

class TRollOutSection;
class TStatusBitCheckList;

// The additional device status of a HART 7 device (command 48), one roll-out per
// byte: its value in hexadecimal and, where the standard names them, its bits. The
// holder is not owned: the frame hears when it goes and forgets it; every completed
// update of the holder refreshes the frame.
class TH7DevAStatusErrorFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TH7DevAStatusErrorFrame(QWidget *aParent = nullptr);

    // Binds a holder (null unbinds and clears the frame); the same holder does nothing.
    void SetDeviceErrorAndStatus(TBaseStatusAndErrorHolder *aHolder);
    TBaseStatusAndErrorHolder *DeviceErrorAndStatus() const { return FHolder.Holder(); }
    // Every value back to "-", then the bound holder's bytes.
    void RefreshFrame();

    // The controls of a byte of the holder (null when the byte has none).
    QLabel *ValueLabel(int aByteIndex) const { return FValueLabels.value(aByteIndex); }
    TStatusBitCheckList *CheckList(int aByteIndex) const { return FCheckLists.value(aByteIndex); }
    TRollOutSection *RollOut(int aByteIndex) const { return FRollOuts.value(aByteIndex); }
    // A device-specific byte ("Status 0:" to "Status 5:" are bytes 0 to 5) with the
    // device's bit texts, bit 0 first ("-" for an unused bit; none: the value only);
    // its roll-out is enabled.
    void SetDeviceSpecificBits(int aByteIndex, const QStringList &aBits);

private:
    void CreateControls();
    TRollOutSection *AddByteRollOut(QWidget *aParent, const QString &aCaption, int aByteIndex,
                                    const QStringList &aBits);
    void AddBitList(TRollOutSection *aSection, int aByteIndex, const QStringList &aBits);
    void ClearFrame();

    TStatusHolderFollower FHolder{this, [this] { RefreshFrame(); }, [this] { ClearFrame(); }};
    QMap<int, QLabel *> FValueLabels;
    QMap<int, TStatusBitCheckList *> FCheckLists;
    QMap<int, TRollOutSection *> FRollOuts;
};
