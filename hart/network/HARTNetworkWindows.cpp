/*
 * Shows, hides and closes each device's windows by device index, and keeps the polling list in
 * step with them. Each entry point first looks up the device's controller and does nothing, or
 * gives a neutral answer, when there is none. Measurement windows change the list directly, while
 * trend windows do so mostly through events installed before they are created. Closing a trend
 * window that holds data goes through a question, with polling paused when the network itself
 * starts the close. The last programming and calibration indexes are kept in members, because the
 * closed events and later lookups read them.
 */
#include "HARTNetwork.h"

#include "DevHartGeneric.h"
#include "DialogService.h"
#include "Format.h"

// A device's windows opened and closed through its network: polling follows the
// measurement and trend windows, a silent recording gives the line to the programming
// and calibration windows, and the network logs and reports those two.

QString TBaseHARTNetwork::TrendCloseQuestionText()
{
    // The single %s is filled by the callers through Format with the text of DeviceWindowIdText,
    // so a translation has to keep exactly that one placeholder.
    return tr("Are you sure to close the window (%s)? Any unsaved data will be lost!\r\nIf you just want to hide "
              "the window, select \"No\"!");
}

// Builds the name shown in the close question; an index without a device gives an empty text. The
// precisions pad with zeros: FMyID 5 with the ids 0x17, 0x2 and 0x1234 reads "Node [05] -
// [17.02.001234]".
QString TBaseHARTNetwork::DeviceWindowIdText(uint8_t dev_index) const
{
    const THART_Generic *engine = GetDevice(dev_index);
    if (!engine)
        return {};
    const TDevice id = engine->GetDeviceIDData();
    return Format(QStringLiteral("Node [%0.2d] - [%0.2x.%0.2x.%0.6x]"), {FMyID, id.DevFactID, id.DevTypeID, id.DevID},
                  TFormatSettings::Invariant());
}

void TBaseHARTNetwork::LogDeviceWindow(const QString &aText, int32_t aDevIndex)
{
    // The range is checked on the signed value before it is narrowed: cast directly, -1 would
    // become 255 and 300 would become 44, naming a wrong device. Without a device the line is
    // still logged, with empty parentheses.
    THART_Generic *engine = aDevIndex >= 0 && aDevIndex < GetDeviceCount() ? GetDevice(uint8_t(aDevIndex)) : nullptr;
    Log(QStringLiteral("SYS"), aText + QStringLiteral(" (") + (engine ? DeviceIdText(engine) : QString()) + QLatin1Char(')'),
        LogClass_AutoByClassName);
}

// ============================================================ measurement windows

void TBaseHARTNetwork::ShowDeviceMeroAblak(uint8_t dev_index, const QRect &myRect)
{
    TDev_HartGeneric *controller = GetDevice_(dev_index);
    if (!controller)
        return;
    // A window the user closed is only hidden: it comes back in front.
    if (IDevMeasWindow *shown = controller->DeviceMeasWin()) {
        shown->ShowAndRaise();
        UpdatePollingList(dev_index, true, pit_MeasWinItem);
        return;
    }
    // The device is listed only once the window has really been shown, so a failed creation leaves
    // no polling entry behind.
    if (controller->ShowDevMeasWin(myRect.left(), myRect.top(), myRect.width(), myRect.height()))
        UpdatePollingList(dev_index, true, pit_MeasWinItem);
}

void TBaseHARTNetwork::HideDeviceMeroAblak(uint8_t dev_index)
{
    TDev_HartGeneric *controller = GetDevice_(dev_index);
    if (!controller)
        return;
    // A device without a measurement window has no measurement part to give up:
    // removing one would take its trend window's entry instead.
    const TPollingListItem *item = FoundPollingListItemByDevIndexID(dev_index);
    // A combined entry counts as well, since the measurement part is one of the two reasons it
    // stands for.
    const bool measListed = item && (item->fItemType == pit_MeasWinItem || item->fItemType == pit_MeasTrendWinItem);
    if (controller->DeviceMeasWin() || measListed)
        UpdatePollingList(dev_index, false, pit_MeasWinItem);
    controller->CloseDevMeasWin();
    // Counted after the close, so a window the controller has freed no longer holds polling up.
    // Hidden trend windows do not count either: with no measurement window and two hidden trends,
    // polling stops.
    if (FPollingInProgress && GetMeasWindowNumbers() == 0 && GetVisibleTrendWindowNumbers() == 0)
        DevicesPollingStop();
}

void TBaseHARTNetwork::HideAllDeviceMeroAblak()
{
    // Polling is told to stop before the first window goes, rather than being left to the check in
    // the last HideDeviceMeroAblak.
    DevicesPollingStop();
    for (int32_t i = 0; i < GetDeviceCount(); ++i)
        HideDeviceMeroAblak(uint8_t(i));
}

// Counts the windows that exist, hidden ones included. The loop uses each entry of FDevices
// directly, so the list must hold no null.
int32_t TBaseHARTNetwork::GetMeasWindowNumbers() const
{
    int32_t n = 0;
    for (const TDev_HartGeneric *controller : FDevices)
        n += controller->DeviceMeasWin() ? 1 : 0;
    return n;
}

int32_t TBaseHARTNetwork::GetTrendWindowNumbers() const
{
    int32_t n = 0;
    for (const TDev_HartGeneric *controller : FDevices)
        n += controller->DeviceTrendWin() ? 1 : 0;
    return n;
}

int32_t TBaseHARTNetwork::GetVisibleTrendWindowNumbers() const
{
    int32_t n = 0;
    // Existing is not enough here: the window must also be showing, which sets this count apart
    // from GetTrendWindowNumbers.
    for (const TDev_HartGeneric *controller : FDevices)
        n += controller->DeviceTrendWin() && controller->DeviceTrendWin()->Showing() ? 1 : 0;
    return n;
}

// ============================================================ programming and calibration windows

// The windows run modally: a silent recording stays suspended, its idle check held
// off, until the window has closed.
void TBaseHARTNetwork::ShowDeviceProgAblak(uint8_t dev_index)
{
    TDev_HartGeneric *controller = GetDevice_(dev_index);
    if (!controller)
        return;
    SuspendSilentRecording(false);
    // Set before the window is shown, because the closed handler below reads this member for its
    // log line and GetDevicePrgWin uses it to find the window.
    FLasDevProgWinIndex = dev_index;
    LogDeviceWindow(QStringLiteral("Open device prog. window..."), dev_index);
    controller->SetOnPrgWinShow([this](QObject *Sender, int32_t NodeID, int32_t DevID) {
        DeliverToLinks(&THARTNetworkEventLinks::FOnDevProgWinShow, Sender, NodeID, DevID);
        // The handler is called through a local copy, which stays valid even if the call replaces
        // or clears the member.
        if (const TProgWinShowEvent handler = FOnDevProgWinShow)
            handler(Sender, NodeID, DevID);
    });
    // Must be installed before the show call, which returns only when the modal window has already
    // closed.
    controller->SetOnPrgWinClosed([this](QObject *Sender, int32_t NodeID, int32_t DevID) {
        LogDeviceWindow(QStringLiteral("Close device prog. window..."), FLasDevProgWinIndex);
        DeliverToLinks(&THARTNetworkEventLinks::FOnDevProgWinClose, Sender, NodeID, DevID);
        if (const TProgWinCloseEvent handler = FOnDevProgWinClose)
            handler(Sender, NodeID, DevID);
    });
    controller->ShowDevProgWin();
    ResumeSilentRecording();
}

// The close line names the calibration window's own device, whatever programming
// window was shown last.
void TBaseHARTNetwork::ShowDeviceCalAblak(uint8_t dev_index)
{
    TDev_HartGeneric *controller = GetDevice_(dev_index);
    if (!controller)
        return;
    SuspendSilentRecording(false);
    // Kept apart from the programming index, so opening one kind of window does not change the
    // device named when the other closes.
    FLasDevCalWinIndex = dev_index;
    LogDeviceWindow(QStringLiteral("Open device cal. window..."), dev_index);
    controller->SetOnCalWinShow([this](QObject *Sender, int32_t NodeID, int32_t DevID) {
        DeliverToLinks(&THARTNetworkEventLinks::FOnDevCalWinShow, Sender, NodeID, DevID);
        if (const TCalWinShowEvent handler = FOnDevCalWinShow)
            handler(Sender, NodeID, DevID);
    });
    controller->SetOnCalWinClosed([this](QObject *Sender, int32_t NodeID, int32_t DevID) {
        LogDeviceWindow(QStringLiteral("Close device cal. window..."), FLasDevCalWinIndex);
        DeliverToLinks(&THARTNetworkEventLinks::FOnDevCalWinClose, Sender, NodeID, DevID);
        if (const TCalWinCloseEvent handler = FOnDevCalWinClose)
            handler(Sender, NodeID, DevID);
    });
    // Blocks until the window has closed; the resume has to stay after it, or the recording would
    // take the line back while the calibration is using it.
    controller->ShowDevUserCalWin();
    ResumeSilentRecording();
}

IDevProgWindow *TBaseHARTNetwork::GetDevicePrgWin() const
{
    // The remembered index is tested against the present device count, as the list may have become
    // shorter since the window was shown.
    const TDev_HartGeneric *controller =
        FLasDevProgWinIndex >= 0 && FLasDevProgWinIndex < GetDeviceCount() ? GetDevice_(uint8_t(FLasDevProgWinIndex)) : nullptr;
    return controller ? controller->DeviceProgWin() : nullptr;
}

bool TBaseHARTNetwork::DeviceCalibrateIsEnabled(uint8_t dev_index) const
{
    const TDev_HartGeneric *controller = GetDevice_(dev_index);
    return controller && controller->DeviceCalibrateIsExist();
}

// ============================================================ trend windows

void TBaseHARTNetwork::ShowDeviceTrendAblak(uint8_t dev_index)
{
    TDev_HartGeneric *controller = GetDevice_(dev_index);
    if (!controller)
        return;
    // An existing window already has its handlers, so it is only shown again. The polling list is
    // not touched on this path; that is left to the show event.
    if (IDevTrendWindow *window = controller->DeviceTrendWin()) {
        window->Show();
        return;
    }
    // Installed before ShowDevTrendWin so that the first show is already heard. The handlers
    // capture the index by value and ignore the ids the event brings, so they go on meaning the
    // position the device has now.
    controller->SetOnTrendWinShow([this, dev_index](QObject *, int32_t, int32_t) { TrendWinShown(dev_index); });
    controller->SetOnTrendWinClose([this, dev_index](QObject *, int32_t, int32_t) { TrendWinClose(dev_index); });
    controller->SetOnTrendWinClosed([this, dev_index](QObject *, int32_t, int32_t) { TrendWinClosed(dev_index); });
    controller->SetOnTrendWinHide([this, dev_index](QObject *, int32_t, int32_t) { TrendWinHidden(dev_index); });
    // The close question is attached to the window itself and so has to wait until one exists; a
    // null result means there is nothing to attach it to.
    if (IDevTrendWindow *window = controller->ShowDevTrendWin())
        window->SetOnTrendWinCloseAction(
            [this](IDevTrendWindow *aWindow, TTrendWinCloseSettings &aAction) { TrendWinCloseQuery(aWindow, aAction); });
}

void TBaseHARTNetwork::TrendWinShown(uint8_t aDevIndex)
{
    UpdatePollingList(aDevIndex, true, pit_TrendWinItem);
}

void TBaseHARTNetwork::TrendWinClose(uint8_t aDevIndex)
{
    UpdatePollingList(aDevIndex, false, pit_TrendWinItem);
    // The limit is one, not zero, because the window being closed can still be counted: a count of
    // 1 is then this last window, while 2 means another one remains and polling goes on.
    if (FPollingInProgress && GetMeasWindowNumbers() == 0 && GetTrendWindowNumbers() <= 1)
        DevicesPollingStop();
}

void TBaseHARTNetwork::TrendWinClosed(uint8_t aDevIndex)
{
    // Tells CloseTrendWindowOf that this event has run and has already taken the device out of the
    // list.
    FTrendWinClosedSeen = true;
    UpdatePollingList(aDevIndex, false, pit_TrendWinItem);
}

void TBaseHARTNetwork::TrendWinHidden(uint8_t)
{
    if (!FPollingInProgress || GetMeasWindowNumbers() > 0 || GetVisibleTrendWindowNumbers() > 0)
        return;
    // Entries marked fItem_del no longer count as work. One unmarked entry, such as a device
    // listed without a window, is enough to keep polling running.
    for (const auto &item : FPollingList)
        if (!item->fItem_del)
            return;
    DevicesPollingStopAtOnce();
}

int32_t TBaseHARTNetwork::DeviceIndexOfTrendWindow(const IDevTrendWindow *aWindow) const
{
    // The null test matters: a device without a trend window also answers null, so a null aWindow
    // would otherwise match the first such device.
    for (int32_t i = 0; i < FDevices.size(); ++i)
        if (aWindow && FDevices.at(i)->DeviceTrendWin() == aWindow)
            return i;
    return -1;
}

// The user closes a trend window that is to be freed while it holds data: free, hide
// instead, or keep it.
void TBaseHARTNetwork::TrendWinCloseQuery(IDevTrendWindow *aWindow, TTrendWinCloseSettings &aAction)
{
    // Only a close that would free a window with data is questioned; in the other cases aAction
    // keeps the value it came with.
    if (!aWindow || aAction != twcs_WinCloseFree || aWindow->IsTrendEmpty())
        return;
    const int32_t dev = DeviceIndexOfTrendWindow(aWindow);
    const QString text = Format(TrendCloseQuestionText(), {dev >= 0 ? DeviceWindowIdText(uint8_t(dev)) : QString()},
                                TFormatSettings::Invariant());
    const TModalResult answer = DialogService().MessageDlg(text, mtWarning, mbYesNoCancel);
    if (answer == mrYes)
        aAction = twcs_WinCloseFree;
    else if (answer == mrNo)
        aAction = twcs_WinCloseHide;
    else
        aAction = twcs_None;
}

// Answers true only when this call asked for the pause. If polling is idle, paused or about to
// pause, the answer is false, and ResumePollingAfterQuestion then leaves a pause requested
// elsewhere alone.
bool TBaseHARTNetwork::PausePollingForQuestion()
{
    if (!FPollingInProgress || FPollingIsPaused || FPollingPauseRequest)
        return false;
    DevicesPollingPause();
    return true;
}

// A pause not yet honoured (no reply came while the question was open) is withdrawn,
// or polling would stop at the next reply and stay paused.
void TBaseHARTNetwork::ResumePollingAfterQuestion(bool aPaused)
{
    // Polling may have ended while the question was open, and then there is nothing to resume.
    if (!aPaused || !FPollingInProgress)
        return;
    if (FPollingIsPaused)
        DevicesPollingResume();
    else
        FPollingPauseRequest = false;
}

// Hidden, the device leaves the polling list; freed, its closed event took it out.
// A window the controller keeps stays listed.
void TBaseHARTNetwork::CloseTrendWindowOf(uint8_t aDevIndex, bool aFree)
{
    TDev_HartGeneric *controller = GetDevice_(aDevIndex);
    if (!controller || !controller->DeviceTrendWin())
        return;
    // Cleared first, so that afterwards the flag speaks of this close and not of an earlier one.
    FTrendWinClosedSeen = false;
    if (!controller->CloseDevTrendWin(aFree))
        return;
    // Two cases still need the entry removed here: the window exists but is hidden, or it is gone
    // without its closed event having been seen. Freed with the event, the entry has already been
    // dealt with.
    if (controller->DeviceTrendWin() || !FTrendWinClosedSeen)
        UpdatePollingList(aDevIndex, false, pit_TrendWinItem);
}

void TBaseHARTNetwork::CloseDeviceTrendAblak(uint8_t dev_index, bool Win_Free_AT_Close)
{
    TDev_HartGeneric *controller = GetDevice_(dev_index);
    IDevTrendWindow *window = controller ? controller->DeviceTrendWin() : nullptr;
    if (!window)
        return;
    // The window's own setting can turn a request to hide into a free, and so bring up the
    // question, but it never turns a free into a hide.
    bool free = Win_Free_AT_Close || window->CloseSetting() == twcs_WinCloseFree;
    if (free && !window->IsTrendEmpty()) {
        const bool paused = PausePollingForQuestion();
        const TModalResult answer = DialogService().MessageDlg(
            Format(TrendCloseQuestionText(), {DeviceWindowIdText(dev_index)}, TFormatSettings::Invariant()), mtWarning,
            mbYesNoCancel);
        // Resumed before the answer is looked at, so cancelling does not leave polling paused.
        ResumePollingAfterQuestion(paused);
        if (answer != mrYes && answer != mrNo)
            return;
        // "No" still closes the window, but hides it and keeps its data.
        free = answer == mrYes;
    }
    CloseTrendWindowOf(dev_index, free);
}

// One answer holds for the windows after it that are not asked about.
void TBaseHARTNetwork::CloseAllDeviceSideWindows()
{
    for (int32_t i = 0; i < GetDeviceCount(); ++i)
        if (TDev_HartGeneric *controller = GetDevice_(uint8_t(i))) {
            controller->CloseDevStatusWin();
            controller->CloseDevMarkersWin();
        }
}

void TBaseHARTNetwork::CloseAllDeviceTrendAblak(bool Win_Free_AT_Close)
{
    // One pause covers the questions of the whole loop, so both ways out have to hand it back.
    // Without a visible trend window no pause is made.
    const bool paused = GetVisibleTrendWindowNumbers() > 0 && PausePollingForQuestion();
    bool free = Win_Free_AT_Close;
    bool toAll = false;
    for (int32_t i = 0; i < GetDeviceCount(); ++i) {
        TDev_HartGeneric *controller = GetDevice_(uint8_t(i));
        IDevTrendWindow *window = controller ? controller->DeviceTrendWin() : nullptr;
        if (!window)
            continue;
        // Example, starting with free false: window 0 holds data, is set to free and gets "Yes",
        // so free becomes true. Window 1 with data is now asked about too, even if set to hide,
        // while an empty window 2 is freed without a question.
        if (!toAll && !window->IsTrendEmpty() && (free || window->CloseSetting() == twcs_WinCloseFree)) {
            const TModalResult answer = DialogService().MessageDlg(
                Format(TrendCloseQuestionText(), {DeviceWindowIdText(uint8_t(i))}, TFormatSettings::Invariant()),
                mtWarning, mbYesAllNoAllCancel);
            switch (answer) {
            case mrYes: free = true; break;
            case mrNo: free = false; break;
            case mrYesToAll:
                free = true;
                toAll = true;
                break;
            case mrNoToAll:
                free = false;
                toAll = true;
                break;
            // Cancel ends the whole run: windows already handled stay closed, this one and those
            // after it are left as they are.
            default: ResumePollingAfterQuestion(paused); return;
            }
        }
        CloseTrendWindowOf(uint8_t(i), free);
    }
    ResumePollingAfterQuestion(paused);
}

// ============================================================ echo map and factory calibration windows

bool TBaseHARTNetwork::IsDeviceEchoMapSupported(uint8_t aDevIndex) const
{
    // Like the other yes/no queries below, this answers false for an index without a device, so a
    // caller cannot tell a missing device from a missing feature.
    const TDev_HartGeneric *controller = GetDevice_(aDevIndex);
    return controller && controller->IsDeviceSupportedEchoMapWindow();
}

bool TBaseHARTNetwork::IsDeviceEchoMapCreatedOk(uint8_t aDevIndex) const
{
    const TDev_HartGeneric *controller = GetDevice_(aDevIndex);
    return controller && controller->IsDeviceEchoMapCreatedOk();
}

void TBaseHARTNetwork::ShowDeviceEchoMapAblak(uint8_t aDevIndex)
{
    if (TDev_HartGeneric *controller = GetDevice_(aDevIndex))
        controller->ShowDevEchoMapWin();
}

void TBaseHARTNetwork::CloseDeviceEchoMapAblak(uint8_t aDevIndex, bool aWinFreeAtClose)
{
    if (TDev_HartGeneric *controller = GetDevice_(aDevIndex))
        controller->CloseDevEchoMapWin(aWinFreeAtClose);
}

bool TBaseHARTNetwork::IsDeviceHasFactoryCalWindow(uint8_t aDevIndex) const
{
    const TDev_HartGeneric *controller = GetDevice_(aDevIndex);
    return controller && controller->IsDeviceHasFactoryCalWindow();
}

bool TBaseHARTNetwork::IsDeviceSupportedFactoryCalWindow(uint8_t aDevIndex) const
{
    const TDev_HartGeneric *controller = GetDevice_(aDevIndex);
    return controller && controller->IsDeviceSupportedFactoryCalWindow();
}

bool TBaseHARTNetwork::IsDeviceShowingFactoryCalWindow(uint8_t aDevIndex) const
{
    const TDev_HartGeneric *controller = GetDevice_(aDevIndex);
    return controller && controller->IsDeviceShowingFactoryCalWindow();
}

bool TBaseHARTNetwork::IsDeviceFactoryCalWindowShowEnabled(uint8_t aDevIndex) const
{
    const TDev_HartGeneric *controller = GetDevice_(aDevIndex);
    return controller && controller->IsDeviceFactoryCalWindowShowEnabled();
}

bool TBaseHARTNetwork::IsDeviceFactoryCalWinCreatedOk(uint8_t aDevIndex) const
{
    const TDev_HartGeneric *controller = GetDevice_(aDevIndex);
    return controller && controller->IsDeviceFactoryCalWinCreatedOk();
}

int32_t TBaseHARTNetwork::ShowDeviceFactoryCalWinModal(uint8_t aDevIndex)
{
    TDev_HartGeneric *controller = GetDevice_(aDevIndex);
    // Here -1 stands for no device; any other outcome is passed on as the controller gives it.
    return controller ? controller->ShowDeviceFactoryCalWinModal() : -1;
}

void TBaseHARTNetwork::ShowDeviceFactoryCalWinNormal(uint8_t aDevIndex)
{
    if (TDev_HartGeneric *controller = GetDevice_(aDevIndex))
        controller->ShowDeviceFactoryCalWinNormal();
}

void TBaseHARTNetwork::CloseDeviceFactoryCalWin(uint8_t aDevIndex, bool aFreeAndDestroyWindow)
{
    if (TDev_HartGeneric *controller = GetDevice_(aDevIndex))
        controller->CloseDeviceFactoryCalWin(aFreeAndDestroyWindow);
}
