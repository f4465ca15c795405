#pragma once

#include "DeviceFrameEvents.h"
#include "StringHolder.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class TApplication_Frame;
class THARTOstGenericPrgWForm;
class TMeasureOptimalizeFrame;
class TModeUnitConfigFrame;
class TOutputsFrame;

// The window's tables a member's application and measurement pages show.
struct TOstProfileTables
{
    const TMultiStrings *CalcSystemAndUnits = nullptr;
    const TStringHolder *OperatingModes = nullptr;
    const TMultiStrings *MeasureModesAndUnits = nullptr;
    int32_t MeasureModeCount = 0;
};

// The four profile pages a member's programming window binds alike, with its tables.
struct TOstProfilePages
{
    TApplication_Frame *Application = nullptr;
    TModeUnitConfigFrame *MeasureConfig = nullptr;
    TOutputsFrame *Outputs = nullptr;
    TMeasureOptimalizeFrame *MeasureOptimalize = nullptr;
    TOstProfileTables Tables;
};

// The pages of a member's window by the accessors every member window has.
template <class TWindow> TOstProfilePages OstProfilePagesOf(const TWindow &aWindow, const TOstProfileTables &aTables)
{
    return {aWindow.ApplicationFrm(), aWindow.MeasureConfigFrm(), aWindow.OutputsFrm(), aWindow.MeasureOptimalizeFrm(),
            aTables};
}

// What a measurement mode sets: the outputs page's unit and the linearisation table's
// input and output units (an empty optional: left as it is).
struct TOstModeUnits
{
    std::optional<QString> OutputsUnit{};
    std::optional<QString> VMTInputUnit{};
    std::optional<QString> VMTOutputUnit{};
};
// The units of a mode, with the engineering unit and the measurement page's volume or
// mass unit.
using TOstUnitsForMode =
    std::function<TOstModeUnits(int32_t aMode, const QString &aEngineeringUnit, const QString &aVolumeMassUnit)>;
// A distance or level mode: the engineering unit on the outputs page and as the table's
// input; a volume, mass or flow mode: the measurement page's unit there and as its output.
inline TOstModeUnits OstEngineeringUnitMode(const QString &aUnit) { return {aUnit, aUnit, std::nullopt}; }
inline TOstModeUnits OstVolumeMassUnitMode(const QString &aUnit) { return {aUnit, std::nullopt, aUnit}; }

// The profile pages of a member's window bound to it, and the unit handling they share:
// a calculation system chosen on the application page becomes the window's, with the
// page's unit on the window's marked labels and the system on the measurement and
// optimisation pages; an engineering unit goes to the marked labels and both pages;
// each ends with the unit chain, which sets what the measurement mode gives. Make it
// once the window has its pages; the window outlives it.
class TOstProfileBinding
{
public:
    TOstProfileBinding(THARTOstGenericPrgWForm *aWindow, const TOstProfilePages &aPages,
                       TOstUnitsForMode aUnitsForMode);

    // Sets the pages' events and tables, the measurement page's mode count before its
    // table: an edit on any page goes to aChange, on the measurement page followed by the
    // unit chain; a mode change runs aModeChanged (may be empty), then the unit chain.
    void Bind(const TChange_Event &aChange, const std::function<void(int32_t aMode)> &aModeChanged = {});

    // A page whose lengths are in the engineering unit (the tank's dimensions): the unit
    // chain gives it the application page's unit through aSetUnit, and its unit labels
    // aLabels show the state of the parameter that unit comes from.
    void AddLengthUnitPage(std::function<void(const QString &aUnit)> aSetUnit, const QList<QLabel *> &aLabels);

    void CalcSystemChanged(bool aMetric);
    void EngineeringUnitChanged(const QString &aUnit);
    void RefreshUnits();

private:
    THARTOstGenericPrgWForm *FWindow;
    TOstProfilePages FPages;
    TOstUnitsForMode FUnitsForMode;
    std::vector<std::function<void(const QString &)>> FLengthUnitPages;
};
