/*
 * Opens, shows and closes the tool windows of one device controller, holding at most one window of
 * each kind in a pointer that is null while there is none. A Show... method creates its window
 * when the pointer is null, ties the window's events to the controller and hands control to it.
 * The programming and user calibration windows run modally and are freed as soon as the modal call
 * returns. The other windows stay for the next showing until a close, a free or their own closed
 * event clears the pointer, so code that has just shown or closed one tests the pointer again
 * before using it.
 */
#include "DevHartGeneric.h"

#include "Exceptions.h"
#include "Format.h"
#include "HARTGenMBlock.h"
#include "HARTGeneric.h"
#include "HARTNetwork.h"
#include "ParameterHolder.h"

// The windows of a device controller: made by the Create... operations, shown,
// closed and forgotten here. No exception leaves these operations.

namespace {
// Gives the text of the exception being handled. The bare rethrow finds its type again, so this
// may be called only from inside a catch block; with no exception in flight the throw would end
// the program.
QString DevHartExceptionText()
{
    try {
        throw;
    } catch (const Exception &e) {
        // Project exceptions are tried first, so their QString message is taken as it is, without
        // the local 8-bit conversion that what() needs below.
        return e.Message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("?");
    }
}
} // namespace

void TDev_HartGeneric::LogWindowError(const QString &aText) const
{
    LogLine(QStringLiteral("ERR"), aText);
}

// ============================================================ generic makers

void TDev_HartGeneric::CreateDevProgWin()
{
    // An unset maker leaves FProgWindow null, and ShowDevProgWin then returns without a message.
    if (const auto &maker = TDevWindowFactory::Instance().GenericProgWin)
        FProgWindow = maker(FDeviceHARTEngine, FMyNodeID, FMyDevID, FDeviceParametersData);
}

void TDev_HartGeneric::CreateDevMeasWin(int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight)
{
    if (const auto &maker = TDevWindowFactory::Instance().GenericMeasWin)
        FMeasWindow = maker(FDeviceHARTEngine, FMyNodeID, FMyDevID, mwLeft, mwTop, mwWidth, mwHeight);
}

void TDev_HartGeneric::CreateDevTrendWin()
{
    if (const auto &maker = TDevWindowFactory::Instance().GenericTrendWin)
        FTrendWindow = maker(FDeviceHARTEngine, FMyNodeID, FMyDevID);
}

void TDev_HartGeneric::CreateDevUserCalWin()
{
    if (const auto &maker = TDevWindowFactory::Instance().GenericUserCalWin)
        FUserCalWindow = maker(FDeviceHARTEngine, FMyNodeID, FMyDevID, FDeviceParametersData);
}

void TDev_HartGeneric::CreateDevStatusWin()
{
    // The engine is tested before its revision is asked. A device below HART 7 gets no generic
    // status window, which ShowDevStatusWin reports in the log as a creation error.
    if (!FDeviceHARTEngine || !FDeviceHARTEngine->IsHART7OrLater())
        return;
    if (const auto &maker = TDevWindowFactory::Instance().H7GenStatusWin)
        FStatusWindow = maker(this, FMyNodeID, FMyDevID);
}

// ============================================================ programming window

void TDev_HartGeneric::ShowDevProgWin()
{
    // A window that is already open is left alone: a second call, for example from an event inside
    // the modal loop, must not start another loop on it.
    if (FProgWindow)
        return;
    CreateDevProgWin();
    if (!FProgWindow)
        return;
    // The controller's level goes in here and comes back in EndProgWin, so a change made in the
    // window is kept.
    FProgWindow->SetUserSecurityLevel(FUserSecurityLevel);
    FProgWindow->SetOnWinShow([this] { Fire(FOnPrgWinShow); });
    FProgWindow->SetOnWinClose([this] { Fire(FOnPrgWinClose); });
    FProgWindow->SetOnWinClosed([this] { Fire(FOnPrgWinClosed); });
    // Set before the modal call, because CloseDevProgWin may be reached from an event while the
    // loop runs and must then leave the freeing to this method.
    FProgWinModal = true;
    try {
        FProgWindow->ShowModalForDevice(uint8_t(FMyDevID));
    } catch (...) {
        LogWindowError(DevHartExceptionText());
    }
    // Reached after a normal end and after an exception alike, so neither the flag nor the window
    // is left over to block the next opening.
    FProgWinModal = false;
    EndProgWin();
}

// The window's level stays with the controller for the next opening.
void TDev_HartGeneric::EndProgWin()
{
    // The pointer is cleared before anything else, so whatever looks at FProgWindow during the
    // calls below finds no window, and a second call returns at once.
    IDevProgWindow *window = std::exchange(FProgWindow, nullptr);
    if (!window)
        return;
    // The level has to be read before the delete on the next line.
    SetUserSecurityLevel(window->UserSecurityLevel());
    delete window;
    ParametersUnchangedAndUnchecked();
}

// While the modal show runs, its end frees the window: freeing it here would pull it
// from under the running modal loop.
void TDev_HartGeneric::CloseDevProgWin()
{
    if (!FProgWindow)
        return;
    FProgWindow->EndModal(devwin::mrCancel);
    // Without a running modal show nobody else would free the window, so it is done here.
    if (!FProgWinModal)
        EndProgWin();
}

// ============================================================ user calibration window

void TDev_HartGeneric::ShowDevUserCalWin()
{
    // Same course as ShowDevProgWin: create, bind, run modally, then free, whether the show ended
    // normally or by an exception. Only the security level is missing, as this window is not given
    // one.
    if (!DeviceCalibrateIsExist() || FUserCalWindow)
        return;
    CreateDevUserCalWin();
    if (!FUserCalWindow)
        return;
    FUserCalWindow->SetOnWinClosed([this] { Fire(FOnCalWinClosed); });
    FUserCalWindow->SetOnWinShow([this] { Fire(FOnCalWinShow); });
    FUserCalWinModal = true;
    try {
        FUserCalWindow->ShowModalForDevice(uint8_t(FMyDevID));
    } catch (...) {
        LogWindowError(DevHartExceptionText());
    }
    FUserCalWinModal = false;
    EndUserCalWin();
}

// Does nothing when the window is already gone, so it can be called again; the parameter marks are
// reset only if a window was really freed.
void TDev_HartGeneric::EndUserCalWin()
{
    if (IDevUserCalWindow *window = std::exchange(FUserCalWindow, nullptr)) {
        delete window;
        ParametersUnchangedAndUnchecked();
    }
}

// Ends the modal loop with a cancel result. While ShowDevUserCalWin is still inside that loop it
// frees the window itself; otherwise it is freed here.
void TDev_HartGeneric::CloseDevUserCalWin()
{
    if (!FUserCalWindow)
        return;
    FUserCalWindow->EndModal(devwin::mrCancel);
    if (!FUserCalWinModal)
        EndUserCalWin();
}

// ============================================================ measurement window

IDevMeasWindow *TDev_HartGeneric::ShowDevMeasWin(int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight)
{
    // The position and size count only for a new window; an existing one is answered unchanged,
    // whatever values are passed. The answer is null when no maker is set.
    if (!FMeasWindow) {
        // The new window shows what the device answers it: nothing an earlier window,
        // a read or the identification brought counts as come.
        if (FDeviceHARTEngine && FDeviceHARTEngine->MeasBlock())
            FDeviceHARTEngine->MeasBlock()->ForgetWhatCame();
        CreateDevMeasWin(mwLeft, mwTop, mwWidth, mwHeight);
        if (FMeasWindow)
            FMeasWindow->SetMyDevHandleID(MyHandle());
    }
    return FMeasWindow;
}

void TDev_HartGeneric::CloseDevMeasWin()
{
    // The member is null before the destructor runs, and deleting null is harmless, so closing
    // twice does nothing the second time.
    delete std::exchange(FMeasWindow, nullptr);
}

// ============================================================ trend window

IDevTrendWindow *TDev_HartGeneric::ShowDevTrendWin()
{
    // The handlers are bound once, at creation; later calls only show the same window again.
    if (!FTrendWindow) {
        CreateDevTrendWin();
        if (!FTrendWindow)
            return nullptr;
        FTrendWindow->SetCloseSetting(twcs_WinCloseHide);
        FTrendWindow->SetOnTrendWinShow([this] { Fire(FOnTrendWinShow); });
        FTrendWindow->SetOnTrendWinClose([this] { Fire(FOnTrendWinClose); });
        // The event is fired before the pointer is cleared, so its receivers can still reach the
        // window through the controller. Clearing it makes the next ShowDevTrendWin create a new
        // one.
        FTrendWindow->SetOnTrendWinClosed([this] {
            Fire(FOnTrendWinClosed);
            FTrendWindow = nullptr;
        });
        FTrendWindow->SetOnTrendWinHide([this] { Fire(FOnTrendWinHide); });
    }
    FTrendWindow->Show();
    return FTrendWindow;
}

// Answers whether the request was carried out: hiding always succeeds, freeing succeeds if the
// window agrees, and without a window the answer is false.
bool TDev_HartGeneric::CloseDevTrendWin(bool FreeAndDestroyWindow)
{
    if (!FTrendWindow)
        return false;
    if (!FreeAndDestroyWindow) {
        FTrendWindow->Hide();
        return true;
    }
    // A refusal leaves the window and its pointer as they were, so the caller must not take the
    // window for gone.
    if (!FTrendWindow->ConfirmFree())
        return false;
    delete std::exchange(FTrendWindow, nullptr);
    return true;
}

// ============================================================ status window

void TDev_HartGeneric::ShowDevStatusWin()
{
    if (!IsDeviceHasStatusWindow())
        return;
    // Creation and binding happen once; a window kept from an earlier showing only gets fresh
    // status data below.
    if (!FStatusWindow) {
        CreateDevStatusWin();
        if (!FStatusWindow) {
            LogWindowError(StatusWinCreateErrorText());
            return;
        }
        BindStatusWindow();
    }
    PushStatusToStatusWin();
    // Refresh stays off while the window comes up. Afterwards it is allowed only if a network
    // exists and is idle; without a network it remains off.
    FStatusWindow->SetRefreshEnabled(false);
    FStatusWindow->Show();
    // The pointer is tested again because the closed event, if it came during Show, has set it to
    // null.
    if (FStatusWindow && Network())
        FStatusWindow->SetRefreshEnabled(NetworkIsIdle());
}

void TDev_HartGeneric::BindStatusWindow()
{
    FStatusWindow->SetOnClosedEvent([this] { FStatusWindow = nullptr; });
    // The measurement window is told only if it is on screen at that moment; it is looked up when
    // the event comes, since it may be opened or closed after this binding.
    FStatusWindow->SetOnCloseEvent([this] {
        if (FMeasWindow && FMeasWindow->Showing())
            FMeasWindow->GetDeviceStatusWinOn();
    });
    FStatusWindow->SetOnRefreshEvent([this](int32_t NodeID, int32_t DevID) {
        // A request that names another node or device index is ignored, so only this controller's
        // own device is read.
        if (NodeID == FMyNodeID && DevID == FMyDevID)
            StartDevStatusRefresh();
    });
}

void TDev_HartGeneric::CloseDevStatusWin()
{
    if (FStatusWindow)
        FStatusWindow->Close();
    // If Close raised the closed event, the pointer is already null and this call does nothing;
    // otherwise it frees the window.
    FreeStatusWindow();
}

void TDev_HartGeneric::FreeStatusWindow()
{
    if (IDevStatusWindow *window = std::exchange(FStatusWindow, nullptr)) {
        // The handlers are emptied before the delete, so that destroying the window cannot call
        // back into the controller.
        window->SetOnClosedEvent({});
        window->SetOnCloseEvent({});
        window->SetOnRefreshEvent({});
        delete window;
    }
}

// 1 shows and 0 closes, the same coding StatusWinShowingQuery answers with; other values are
// ignored.
void TDev_HartGeneric::StatusWinSwitch(int32_t aShowOrClose)
{
    if (aShowOrClose == 1)
        ShowDevStatusWin();
    else if (aShowOrClose == 0)
        CloseDevStatusWin();
}

int32_t TDev_HartGeneric::StatusWinShowingQuery()
{
    return FStatusWindow && FStatusWindow->Showing() ? 1 : 0;
}

// ============================================================ markers window

bool TDev_HartGeneric::IsDeviceShowingMarkersWindow() const
{
    return FMarkersWindow && FMarkersWindow->Showing();
}

void TDev_HartGeneric::ShowDevMarkersWin()
{
    if (!IsDeviceHasMarkersWindow())
        return;
    if (!FMarkersWindow) {
        CreateDevMarkersWin();
        if (!FMarkersWindow) {
            LogWindowError(MarkersWinCreateErrorText());
            return;
        }
        // CloseDevMarkersWin only asks the window to close; this handler is what makes the
        // controller forget it. Until the event comes, the same window is shown again.
        FMarkersWindow->SetOnWinClosed([this] { FMarkersWindow = nullptr; });
    }
    FMarkersWindow->Show();
}

void TDev_HartGeneric::CloseDevMarkersWin()
{
    if (FMarkersWindow)
        FMarkersWindow->Close();
}

// ============================================================ echo map window

bool TDev_HartGeneric::IsDeviceShowingEchoMapWindow() const
{
    return IsDeviceHasEchoMapWindow() && FEchoMapWindow && FEchoMapWindow->Showing();
}

void TDev_HartGeneric::ShowDevEchoMapWin()
{
    if (!IsDeviceHasEchoMapWindow())
        return;
    if (!FEchoMapWindow) {
        CreateDevEchoMapWin();
        if (!FEchoMapWindow) {
            LogWindowError(EchoMapWinCreateErrorText());
            return;
        }
    }
    // Only with both a network and an engine can the caption name the device: node 3, manufacturer
    // 151, type 16 and id 0x1234 give "Node [03] - [97.10.001234]" followed by the tag. It is set
    // at every showing, so a changed tag or identity appears.
    if (Network() && FDeviceHARTEngine) {
        FEchoMapWindow->SetRefreshEnabled(NetworkIsIdle());
        const TDevice id = FDeviceHARTEngine->GetDeviceIDData();
        FEchoMapWindow->SetCaption(Format(tr("Echo map - Node [%0.2d] - [%0.2x.%0.2x.%0.6x] %s"),
                                          {FMyNodeID, id.DevFactID, id.DevTypeID, id.DevID,
                                           FDeviceHARTEngine->GetTag()},
                                          TFormatSettings::Invariant()));
    } else {
        FEchoMapWindow->SetRefreshEnabled(true);
    }
    FEchoMapWindow->SetOnWinShow([] {});
    // Acts only if the window still counts as showing when the event comes, and passes false so
    // that the window is not deleted from within its own event.
    FEchoMapWindow->SetOnWinClosed([this] {
        if (FEchoMapWindow && FEchoMapWindow->Showing())
            CloseDevEchoMapWin(false);
    });
    FEchoMapWindow->SetOnRefreshGomb([this] { ReadDevEchoMapData(); });
    FEchoMapWindow->Show();
    // A window the user had minimized is brought back to its normal size, so that asking for it
    // makes it visible.
    if (FEchoMapWindow->IsMinimized())
        FEchoMapWindow->ShowNormal();
}

namespace {
// Ends a modal tool window with OK or closes a modeless one.
void DevHartCloseToolWindow(IDevToolWindow *aWindow)
{
    if (aWindow->IsModal())
        aWindow->SetModalResult(devwin::mrOk);
    else
        aWindow->Close();
}
} // namespace

// With false the window is closed but kept for the next showing; with true it is deleted as well.
void TDev_HartGeneric::CloseDevEchoMapWin(bool aFreeAndDestroyWindow)
{
    if (!FEchoMapWindow)
        return;
    DevHartCloseToolWindow(FEchoMapWindow);
    // Tested again after the close, since handlers may have run during it and cleared the pointer.
    if (aFreeAndDestroyWindow && FEchoMapWindow) {
        FEchoMapWindow->SetOnWinShow({});
        FEchoMapWindow->SetOnWinClosed({});
        delete std::exchange(FEchoMapWindow, nullptr);
    }
}

// ============================================================ factory calibration window

bool TDev_HartGeneric::IsDeviceShowingFactoryCalWindow() const
{
    return IsDeviceHasFactoryCalWindow() && FFactoryCalWin && FFactoryCalWin->Showing();
}

// Creates the window if needed and answers whether there is one to show; both showing methods rely
// on that answer before they use FFactoryCalWin.
bool TDev_HartGeneric::PrepareFactoryCalWin()
{
    if (!IsDeviceHasFactoryCalWindow())
        return false;
    if (!FFactoryCalWin) {
        CreateDeviceFactoryCalWin();
        if (!FFactoryCalWin) {
            LogWindowError(FactoryCalWinCreateErrorText());
            return false;
        }
    }
    // Only windows of this kind get the handlers; another kind is shown without them.
    if (FFactoryCalWin->IsCalWindowKind()) {
        FFactoryCalWin->SetOnWinShow([] {});
        FFactoryCalWin->SetOnWinClosed([this] {
            if (FFactoryCalWin && FFactoryCalWin->Showing())
                CloseDeviceFactoryCalWin(false);
        });
    }
    return true;
}

// Answers the window's modal result, or mrNone if there is no window or the show failed. The
// window is kept afterwards and used again by the next call.
int TDev_HartGeneric::ShowDeviceFactoryCalWinModal()
{
    if (!PrepareFactoryCalWin())
        return devwin::mrNone;
    try {
        return FFactoryCalWin->ShowModal();
    } catch (...) {
        LogWindowError(DevHartExceptionText());
        return devwin::mrNone;
    }
}

void TDev_HartGeneric::ShowDeviceFactoryCalWinNormal()
{
    if (PrepareFactoryCalWin())
        FFactoryCalWin->Show();
}

// Works as CloseDevEchoMapWin does: end or close, then on request empty the handlers and delete,
// testing the pointer again in between.
void TDev_HartGeneric::CloseDeviceFactoryCalWin(bool aFreeAndDestroyWindow)
{
    if (!FFactoryCalWin)
        return;
    DevHartCloseToolWindow(FFactoryCalWin);
    if (aFreeAndDestroyWindow && FFactoryCalWin) {
        FFactoryCalWin->SetOnWinShow({});
        FFactoryCalWin->SetOnWinClosed({});
        delete std::exchange(FFactoryCalWin, nullptr);
    }
}
