#pragma once

#include "GenericMeasWForm.h"

class QLabel;

// The measurement window of the GL200: PV, loop current, SV, TV and QV, and the level
// status of the additional status holder (byte 6) under them; a lost level turns the
// primary value yellow. Create it, then AfterConstruction.
class THARTOstGL200MeasWForm : public TGenericMeasWFormGenGraphic
{
    Q_OBJECT
public:
    THARTOstGL200MeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID, int32_t mwLeft, int32_t mwTop,
                           int32_t mwWidth, int32_t mwHeight);
    void UpdateMeasValueInWindow() override;

    // The primary value's background: clYellow while the level is lost, else clBtnFace.
    TColor PrimaryValueColor() const { return FPrimaryValueColor; }

    QLabel *PrimaryValueStaticText = nullptr;
    QLabel *CurrentValueStaticText = nullptr;
    QLabel *SECVALStaticText = nullptr;
    QLabel *TVStaticText = nullptr;
    QLabel *QVStaticText = nullptr;
    QLabel *StatusStaticText = nullptr;

private:
    void SetPrimaryValueColor(TColor aColor);
    TColor FPrimaryValueColor = clBtnFace;
};
