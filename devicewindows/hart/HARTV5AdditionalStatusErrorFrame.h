#pragma once

#include "StatusHolderFollower.h"
#include "BaseAStatusErrors.h"

#include <QMap>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <cstdint>

class QLabel;


// The additional status of a HART 5 (or 6) device: operating modes, analog outputs
// saturated and fixed, and the 17 device-specific status bytes, all in hexadecimal.
// The holder is not owned: the frame hears when it goes and forgets it; every
// completed update of the holder refreshes the frame.
class THARTV5AdditionalStatusErrorFrame : public QWidget
{
    Q_OBJECT
public:
    // The tag of the four labels that are filled by name, not by a status byte index.
    static constexpr int NamedLabelTag = -10;

    explicit THARTV5AdditionalStatusErrorFrame(QWidget *aParent = nullptr);

    // Binds a holder (null unbinds and clears the frame); the same holder does nothing.
    void SetDeviceErrorAndStatus(TBaseStatusAndErrorHolder *aHolder);
    TBaseStatusAndErrorHolder *DeviceErrorAndStatus() const { return FHolder.Holder(); }
    void RefreshFrame();

    // The narrowest the frame is useful at, and the width that shows every field.
    int MinimumFrameWidth() const;
    int MaximumFrameWidth() const;

    QLabel *OperatingMode1Value = nullptr;
    QLabel *OperatingMode2Value = nullptr;
    QLabel *AnalogOutputSaturatedValue = nullptr;
    QLabel *AnalogOutputFixedValue = nullptr;
    // "Status n" (0..16).
    QLabel *StatusValue(int aIndex) const { return FStatusLabels.value(aIndex); }

private:
    void CreateControls();
    void ClearFrame();
    QList<QLabel *> AllValueLabels() const;

    TStatusHolderFollower FHolder{this, [this] { RefreshFrame(); }, [this] { ClearFrame(); }};
    QMap<int, QLabel *> FStatusLabels;
};
