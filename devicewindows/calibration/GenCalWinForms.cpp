#include "GenCalWinForms.h"

#include "ModalWindowPlacement.h"

#include <QHideEvent>
#include <QShowEvent>

TGenericCalWForm::TGenericCalWForm(QObject *AOwner, TParameterHolder *aParameterHolder, QWidget *parent)
    : QDialog(parent), FOwner(AOwner), FParameterHolder(aParameterHolder)
{
    setObjectName(QStringLiteral("TGenericCalWForm"));
}

TGenericCalWForm::~TGenericCalWForm()
{
    FParameterHolder = nullptr;
    FireClosed();
}

void TGenericCalWForm::FireClosed()
{
    if (FClosedFired)
        return;
    FClosedFired = true;
    if (FOnCalWindowClosed)
        FOnCalWindowClosed(this);
    if (FWinClosed)
        FWinClosed();
}

int TGenericCalWForm::ShowDeviceCalWindow(uint8_t dev_index)
{
    FMyDeviceSAddress = dev_index;
    return exec();
}

void TGenericCalWForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restored from minimised by the window system: no new show, no second
    // opening read.
    if (event->spontaneous())
        return;
    if (FOnCalWindowShow)
        FOnCalWindowShow(this);
    if (FWinShow)
        FWinShow();
    // The first time over the window it was opened from, clear of the main window's menu and
    // button bars, which the user goes back to after calibrating.
    if (!FPlaced) {
        FPlaced = true;
        CentreModalWindowOverOpener(this);
    }
    InstallNetworkHandlers();
    FHandlersInstalled = true;
    // The opening work waits until the window is on screen.
    QMetaObject::invokeMethod(this, [this] { DoCalWindowAfterShow(); }, Qt::QueuedConnection);
}

void TGenericCalWForm::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (FWinClose && !event->spontaneous())
        FWinClose();
}

void TGenericCalWForm::DoCalWindowAfterShow()
{
    if (FOnAfterShow)
        FOnAfterShow(this);
}

void TGenericCalWForm::ReleaseNetworkHandlers()
{
    if (!FHandlersInstalled)
        return;
    FHandlersInstalled = false;
    RemoveNetworkHandlers();
}
