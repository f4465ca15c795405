#pragma once

#include "EchoParamFrames.h"

// The resource name prefix of the GL900's relay diagrams.
inline constexpr const char *GL900RelayDiagramPrefix = "GL900ReleFunkcio";

// The GL900's outputs page: the echo families' outputs frame with the GL900's relay
// diagrams and the relay's inverted setting, without the startup mode and the pulse
// rows. The inverted setting only redraws the diagram.
class TOutputsFrameGL900 : public TEchoRelayOutputsFrame
{
    Q_OBJECT
public:
    explicit TOutputsFrameGL900(QWidget *parent = nullptr);

    TMyPHComboBoxForDTM *RelayInvertedValue() const { return FRelayInverted; }
    void RelayInvertedValueValueObjChange() { RelayModeValueValueObjChange(); }

private:
    TMyPHComboBoxForDTM *FRelayInverted; // owned (child)
};
