#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

// The events of the device pages. pszam is the device parameter number (0 for
// the application page's own combos), digit_num the digit of the parameter (or
// the kind of change) and pvalue the new value (an item index as a float).
using TChange_Event = std::function<void(QObject *Sender, uint8_t pszam, uint16_t digit_num, float pvalue)>;
using TChange_Event_CSMode = std::function<void(QObject *Sender, bool CMode_MetricOn)>;
using TChange_Event_EUnit = std::function<void(QObject *Sender, int32_t EUnitCode, const QString &EUnit)>;
using TSpecificGravityChangedEvent = std::function<void(QObject *Sender, float NewValue)>;
using TChange_EventMeasureMode = std::function<void(QObject *Sender, int32_t AktMeasureModeIndex)>;

// What every page's DoChange does: the event, unless a code write is running.
inline void RaiseChangeEvent(const TChange_Event &Event, bool Disabled, QObject *Sender, uint8_t pszam,
                             uint16_t digit_num, float pvalue)
{
    if (Event && !Disabled)
        Event(Sender, pszam, digit_num, pvalue);
}

// Sets a page's change-suppression flag for a code write and puts back the
// value it had, so a write nested in another write's apply hook does not let
// the outer write's control changes through.
class TEventChangeGuard
{
public:
    explicit TEventChangeGuard(bool &Flag) : FFlag(Flag), FOld(Flag) { FFlag = true; }
    ~TEventChangeGuard() { FFlag = FOld; }
    TEventChangeGuard(const TEventChangeGuard &) = delete;
    TEventChangeGuard &operator=(const TEventChangeGuard &) = delete;

private:
    bool &FFlag;
    bool FOld;
};

// Clears the flag for a call that must report (a handler run from another
// handler) and puts the old value back.
class TEventChangeEnabler
{
public:
    explicit TEventChangeEnabler(bool &Flag) : FFlag(Flag), FOld(Flag) { FFlag = false; }
    ~TEventChangeEnabler() { FFlag = FOld; }
    TEventChangeEnabler(const TEventChangeEnabler &) = delete;
    TEventChangeEnabler &operator=(const TEventChangeEnabler &) = delete;

private:
    bool &FFlag;
    bool FOld;
};

// Pages whose hooks run while they are built are made in two steps: the
// constructor, then Init() once the most derived class exists.
template <class TFrame, class... TArgs>
TFrame *CreateDeviceFrame(TArgs &&...args)
{
    auto *frame = new TFrame(std::forward<TArgs>(args)...);
    frame->Init();
    return frame;
}
