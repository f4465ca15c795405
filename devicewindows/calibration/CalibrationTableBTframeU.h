/*
 * Declares a calibration table frame whose commands can also be reached by buttons. The base frame
 * keeps the rules for when a command is allowed, and this class only mirrors them and can hide the
 * button panel as a whole.
 */
#pragma once

#include "CalibrationTableframeU.h"

class QPushButton;

// The calibration table frame with a row of buttons for the five commands.
class TCalibrationTableBTFrame : public TCalibrationTableFrame
{
    Q_OBJECT
public:
    explicit TCalibrationTableBTFrame(QWidget *parent = nullptr);

    bool VisibleEditButtonsPanel() const { return FVisibleEditButtonsPanel; }
    void SetVisibleEditButtonsPanel(bool Value);
    // Must stay an override: the base frame calls it after row, selection and mode changes, and
    // that is how the buttons follow.
    void UpdateCommandStates() override;

    QWidget *Right_Panel() const { return FRightPanel; }
    QPushButton *TablazatDefaultraGomb() const { return FTablazatDefaultraGomb; }
    QPushButton *ElemTorleseGomb() const { return FElemTorleseGomb; }
    QPushButton *UjElemGomb() const { return FUjElemGomb; }
    QPushButton *EditGomb() const { return FEditGomb; }
    QPushButton *RefreshTableGomb() const { return FRefreshTableGomb; }

private:
    // Starts true because the panel is created without being hidden. The setter ignores an equal
    // value, so this flag and the panel must agree from the start.
    bool FVisibleEditButtonsPanel = true;
    QWidget *FRightPanel = nullptr;                  // child
    QPushButton *FTablazatDefaultraGomb = nullptr; // child
    QPushButton *FElemTorleseGomb = nullptr;       // child
    QPushButton *FUjElemGomb = nullptr;            // child
    QPushButton *FEditGomb = nullptr;              // child
    QPushButton *FRefreshTableGomb = nullptr;      // child
};
