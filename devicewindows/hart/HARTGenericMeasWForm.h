#pragma once

#include "GenericMeasWForm.h"

#include <bitset>
#include <initializer_list>

class QFormLayout;
class QLabel;
class QProgressBar;

// The commands whose replies have reached a measurement window since it opened: a
// field shows "-" until a command that carries its value has answered.
class TMeasWinAnsweredCommands
{
public:
    // The engine's last received command (the window refreshes after each answer).
    void Note(const THART_Generic *aEngine);
    bool Any(std::initializer_list<uint8_t> aCommands) const;

private:
    std::bitset<256> FAnswered;
};

// The measurement window of a HART device under the generic controller: PV, loop
// current with percent of range, SV, TV and QV of the device's measured-value block.
// Create it, then AfterConstruction.
class THARTGenericMeasWForm : public TGenericMeasWFormGenGraphic
{
    Q_OBJECT
public:
    THARTGenericMeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID, int32_t mwLeft, int32_t mwTop,
                          int32_t mwWidth, int32_t mwHeight);

    void UpdateMeasValueInWindow() override;
    // The box shows on only while the controller's status window shows.
    void ShowDeviceStatusWinState(bool on) override;

    QLabel *PrimaryValueLabel = nullptr;
    QLabel *CurrentValueLabel = nullptr;
    QLabel *SecondaryValueLabel = nullptr;
    QLabel *TVValueLabel = nullptr;
    QLabel *QVValueLabel = nullptr;

private:
    TMeasWinAnsweredCommands FAnswered;
};

// The measurement window of the maker's devices: PV, measurement mode, current, level
// with its percent on a bar and the over-100% and below-0% markers, the status, the
// totalisers and the relay. Create it, then AfterConstruction.
class THARTOstGenericMeasWForm : public TGenericMeasWFormGenGraphic
{
    Q_OBJECT
public:
    THARTOstGenericMeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID, int32_t mwLeft,
                             int32_t mwTop, int32_t mwWidth, int32_t mwHeight);

    void UpdateMeasValueInWindow() override;
    // The box shows on only while the controller's status window shows.
    void ShowDeviceStatusWinState(bool on) override;
    // After the device's first whole polling cycle, the maker's fields (mode, level,
    // status, totalisers) go when no maker command answered in it.
    void RefreshPollingState(uint32_t p_state) override;
    // The maker's fields show.
    bool MakerFieldsShown() const { return FMakerFieldsShown; }

    bool Over100MarkerOn() const { return FOver100On; }
    bool Less0MarkerOn() const { return FLess0On; }

    QLabel *PrimaryValueLabel = nullptr;
    QLabel *MeasModeValueLabel = nullptr;
    QLabel *CurrentValueLabel = nullptr;
    QLabel *LevelValueLabel = nullptr;
    QProgressBar *LevelBar = nullptr;
    QLabel *Over100Marker = nullptr;
    QLabel *Less0Marker = nullptr;
    QLabel *StatusValueLabel = nullptr;
    QLabel *TotaliserValueLabel = nullptr;

protected:
    // Lights the over-100% and below-0% markers (a family window that reads the level
    // percent elsewhere decides them itself).
    void SetLevelMarkers(bool aOver100, bool aLess0);
    // A family whose devices measure no level and count no totals leaves the level,
    // level percent and totaliser rows out for good: the maker's fields coming back
    // after a cycle does not show them again.
    void LeaveOutLevelRows();
    bool LevelRowsLeftOut() const { return FLevelRowsLeftOut; }

private:
    void SetMarker(QLabel *aMarker, bool aOn, TColor aColor);
    void ShowMakerFields(bool aOn);
    bool FOver100On = false;
    bool FLess0On = false;
    bool FMakerFieldsShown = true;
    bool FLevelRowsLeftOut = false;
    QFormLayout *FForm = nullptr;
    QWidget *FLevelBarRow = nullptr;
    TMeasWinAnsweredCommands FAnswered;
};

// A device without a status window (a HART 5 device under the generic controller)
// leaves the box off after the user ticked it.
bool MeasWinStatusWinShowing(TGenericMeasWForm *aForm, bool aOn);

// The level bar's position for a level percent: rounded, and kept within 0..100 (a bar
// ignores a value outside its range; the markers tell the rest).
int MeasWinLevelBarPosition(double aLevelPercent);
