#pragma once

#include "DeviceFrameEvents.h"
#include "StringHolder.h"

#include <QString>
#include <cstdint>
#include <functional>

class TApplication_Frame;
class TMeasureConfigFrame;
class TMeasureOptimalizeFrame;
class TOutputsFrame;

// The four profile pages a member's programming window binds alike, with the window's
// tables the application and measurement pages show.
struct TOstProfilePages
{
    TApplication_Frame *Application = nullptr;
    TMeasureConfigFrame *MeasureConfig = nullptr;
    TOutputsFrame *Outputs = nullptr;
    TMeasureOptimalizeFrame *MeasureOptimalize = nullptr;
    const TMultiStrings *CalcSystemAndUnits = nullptr;
    const TStringHolder *OperatingModes = nullptr;
    const TMultiStrings *MeasureModesAndUnits = nullptr;
    int32_t MeasureModeCount = 0;
};

// What the window does on the pages' events: a parameter edit on any of the four; the
// calculation system or the engineering unit chosen; the unit refresh after an edit
// or a mode change on the measurement page, and before it what a mode change alone
// does (may be left empty).
struct TOstProfileHandlers
{
    TChange_Event ParamChanged;
    std::function<void(bool aMetric)> CalcSystemChanged;
    std::function<void(const QString &aUnit)> EngineeringUnitChanged;
    std::function<void()> RefreshUnits;
    std::function<void(int32_t aMode)> MeasureModeChanged;
};

// Sets the pages' events and tables, the measurement page's mode count before its table.
void BindOstProfilePages(const TOstProfilePages &aPages, const TOstProfileHandlers &aHandlers);
