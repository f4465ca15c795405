// The network's window operations the list uses: a device's windows open and close
// through the network, so that polling and a running recording follow what is shown.

#include "NodeListForm.h"

#include "HARTNetwork.h"

namespace {
// Device indexes travel to the network as uint8_t, so the range is checked before the cast:
// unchecked, row 256 would turn into device 0 and row -1, which means no selection, into device
// 255.
bool IsDeviceIndex(int32_t r)
{
    return r >= 0 && r < 256;
}
} // namespace

void TNodeListForm::RouteShowMeasWindow(int32_t r)
{
    // The null test and the range test come first. Without a network, or with a row out of range,
    // the request is dropped silently.
    if (FHartNetworks && IsDeviceIndex(r))
        FHartNetworks->ShowDeviceMeroAblak(uint8_t(r), MeasWindowRect());
}

void TNodeListForm::RouteHideMeasWindow(int32_t r)
{
    if (FHartNetworks && IsDeviceIndex(r))
        FHartNetworks->HideDeviceMeroAblak(uint8_t(r));
}

void TNodeListForm::RouteHideAllMeasWindows()
{
    if (FHartNetworks)
        FHartNetworks->HideAllDeviceMeroAblak();
}

void TNodeListForm::RouteShowProgWindow(int32_t r)
{
    if (FHartNetworks && IsDeviceIndex(r))
        FHartNetworks->ShowDeviceProgAblak(uint8_t(r));
}

void TNodeListForm::RouteShowCalWindow(int32_t r)
{
    if (FHartNetworks && IsDeviceIndex(r))
        FHartNetworks->ShowDeviceCalAblak(uint8_t(r));
}

void TNodeListForm::RouteShowTrendWindow(int32_t r)
{
    if (FHartNetworks && IsDeviceIndex(r))
        FHartNetworks->ShowDeviceTrendAblak(uint8_t(r));
}

// aFree is handed on unchanged. Only the network acts on it here.
void TNodeListForm::RouteCloseTrendWindow(int32_t r, bool aFree)
{
    if (FHartNetworks && IsDeviceIndex(r))
        FHartNetworks->CloseDeviceTrendAblak(uint8_t(r), aFree);
}

void TNodeListForm::RouteCloseAllTrendWindows(bool aFree)
{
    if (FHartNetworks)
        FHartNetworks->CloseAllDeviceTrendAblak(aFree);
}

int32_t TNodeListForm::MeasWindowNumbers() const
{
    // Without a network the count is 0, so callers need no null test.
    return FHartNetworks ? FHartNetworks->GetMeasWindowNumbers() : 0;
}

int32_t TNodeListForm::VisibleTrendWindowNumbers() const
{
    return FHartNetworks ? FHartNetworks->GetVisibleTrendWindowNumbers() : 0;
}

bool TNodeListForm::DeviceCalibrateIsEnabled(int32_t r) const
{
    // The short circuit keeps the order: network present, index in range, then the cast and the
    // call.
    return FHartNetworks && IsDeviceIndex(r) && FHartNetworks->DeviceCalibrateIsEnabled(uint8_t(r));
}
