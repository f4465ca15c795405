#pragma once

// What the GL200 controller needs of its windows beyond the generic window interfaces.
// No widgets here: devices_gl200_ui implements them and registers its makers in the
// window factory's maps.

#include "DevHartWindows.h"

#include <cstdint>
#include <functional>

class TOscilloscopeDataHolderForDorvex;
class TParameterHolder;

// The asked gain of an oscilloscope refresh: 0..3 is the window's gain choice, 4 "Auto"
// (the engine then takes the level pulse's gain).
using TOscRefreshRequest = std::function<void(uint8_t aAskedGainIndex)>;
// A threshold request of the oscilloscope: 0 starts editing (returned unchanged), 2
// saves the edited threshold to the device.
using TOscThresholdRequest = std::function<void(int &aRequest)>;
// Whether the device has given the value of a parameter.
using TOscParameterRead = std::function<bool(int32_t aParameter)>;

namespace gl200 {
constexpr int OscThresholdStartEdit = 0;
constexpr int OscThresholdSave = 2;
constexpr uint8_t OscAutoGainIndex = 4;
} // namespace gl200

// The GL200's oscilloscope, in the controller's echo map slot. It shows the engine's
// curve holder and parameters only while it is shown.
class IGL200OscilloscopeWindow : public IDevEchoMapWindow
{
public:
    virtual void SetOscDataHolder(TOscilloscopeDataHolderForDorvex *aHolder) = 0;
    virtual void SetParameterHolder(TParameterHolder *aHolder) = 0;
    // Which of the parameter holder's values the device gave: the others show "-".
    virtual void SetParameterReadQuery(TOscParameterRead Value) = 0;
    // The refresh button is disabled from a refresh request until the batch ends.
    virtual void SetRefreshGombDisabled(bool Value) = 0;
    // Binds the window's data-change events to the holder again before a new read.
    virtual void RebindOscDataEvents() = 0;
    // Re-reads the curve when the window's auto-refresh box is ticked.
    virtual void AutoRefreshOscilloDiagramData() = 0;
    virtual void SetOnRefreshRequest(TOscRefreshRequest Value) = 0;
    virtual void SetOnThresholdRequest(TOscThresholdRequest Value) = 0;
    // Brings the window to the front with the keyboard focus.
    virtual void FocusWindow() = 0;

    // The generic refresh event carries no gain: the GL200 uses SetOnRefreshRequest.
    void SetRefreshEnabled(bool Value) override { SetRefreshGombDisabled(!Value); }
};

// The GL200 programming window's refreshes after the GL200 commands. Empty defaults: a
// programming window that shows none of these fields (the generic one) has nothing
// to do.
class IGL200ProgWindowUpdates
{
public:
    virtual ~IGL200ProgWindowUpdates() = default;
    virtual void UpdateOutputinfoCMD015() {}
    virtual void UpdateTransVarInfoCMD054() {}
    virtual void UpdateCustomerParamters() {}
    virtual void UpdateCustomerParamtersPairs(uint8_t aIndex) { (void)aIndex; }
    virtual void UpdateVMTItemNumberFields() {}
    virtual void UpdateDynamicMagnitudesGainsFields() {}
    virtual void UpdateIdentificationFields(uint8_t aTransNum) { (void)aTransNum; }
    virtual void UpdateNonFloatServiceItemsFields() {}
    virtual void UpdateFactoryPairs(uint8_t aIndex) { (void)aIndex; }
};
