/*
 * Gives the device status windows their shared behaviour: a caption made from the ids, a size that
 * follows the content, a remembered error and status word, a refresh gate and closing
 * notifications. The constructor stays minimal; AfterConstruction makes the virtual calls, so it
 * must run once the derived object is complete. From then on a new word passes through
 * SetDeviceStatusAndErrors to the derived window, and DoRefresh sends requests out with the stored
 * ids. Closing passes through done, which queues WMClosing.
 */
#include "GenDeviceStatusANDErrorForm.h"

#include "DevHartGeneric.h"
#include "Format.h"
#include "HARTGeneric.h"
#include "WindowPlacement.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QLayout>

TGenDeviceStatusANDErrorForm::TGenDeviceStatusANDErrorForm(QObject *AOwner, int32_t aNodeID, int32_t aDeviceID)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), FOwner(AOwner), FMyNodeID(aNodeID),
      FMyDeviceID(aDeviceID)
{
    setWindowTitle(tr("Device status..."));
    setModal(false);
    // A device window never keeps the program running once the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
}

TGenDeviceStatusANDErrorForm::~TGenDeviceStatusANDErrorForm()
{
    // The derived part is already destroyed here, so virtual functions no longer reach it.
    if (TNotifyEvent closed = std::move(OnClosed))
        closed(this);
}

void TGenDeviceStatusANDErrorForm::AfterConstruction()
{
    FFirstStartFrissit = false;
    // FRefreshEnabled starts false, so this is a change and RefreshEnabledChanged reaches the
    // derived window before InitWindow has run.
    SetRefreshEnabled(true);
    SetIDs(FMyNodeID, FMyDeviceID);
    InitWindow();
    // Sized to what the family window placed, and wide enough for its caption; never
    // smaller than its layout allows, larger only as the user makes it.
    if (auto *box = qobject_cast<QBoxLayout *>(layout()); box && box->direction() == QBoxLayout::TopToBottom)
        box->addStrut(CaptionWidth());
    if (layout())
        layout()->setSizeConstraint(QLayout::SetMinAndMaxSize);
    FollowContentSize();
}

void TGenDeviceStatusANDErrorForm::FollowContentSize()
{
    if (!layout())
        return;
    // Brings a pending layout up to date, so that the hint and the limits read next are current.
    layout()->activate();
    // The minimum is applied last and wins: a hint of 500, a maximum of 400 and a minimum of 450
    // give 450.
    const QSize wanted = sizeHint().boundedTo(maximumSize()).expandedTo(minimumSize());
    // A size the user dragged survives layout requests that ask for the same content size as
    // before.
    if (wanted == FContentSize)
        return;
    FContentSize = wanted;
    resize(wanted);
}

bool TGenDeviceStatusANDErrorForm::event(QEvent *aEvent)
{
    const bool handled = QDialog::event(aEvent);
    if (aEvent->type() == QEvent::LayoutRequest)
        FollowContentSize();
    return handled;
}

// The caption with the title bar's icon and buttons beside it.
int TGenDeviceStatusANDErrorForm::CaptionWidth() const
{
    constexpr int TitleBarExtras = 130;
    QFont captionFont = font();
    captionFont.setBold(true);
    return QFontMetrics(captionFont).horizontalAdvance(windowTitle()) + TitleBarExtras;
}

void TGenDeviceStatusANDErrorForm::Show() { ShowWindowInFront(this); }

TDev_HartGeneric *TGenDeviceStatusANDErrorForm::OwnerController() const
{
    return qobject_cast<TDev_HartGeneric *>(FOwner.data());
}

void TGenDeviceStatusANDErrorForm::SetIDs(int32_t aNodeID, int32_t aDeviceID)
{
    FMyNodeID = aNodeID;
    FMyDeviceID = aDeviceID;
    const TFormatSettings &fs = TFormatSettings::Invariant();
    const QString base = tr("Device Status...");
    TDev_HartGeneric *controller = OwnerController();
    if (controller && controller->DeviceHARTEngine()) {
        // Node 3 with ids 0x21, 0x05 and 0x001234 reads "Node [03] - [21.05.001234]".
        const TDevice id = controller->DeviceHARTEngine()->GetDeviceIDData();
        setWindowTitle(base + Format(QStringLiteral(" ( Node [%0.2d] - [%0.2x.%0.2x.%0.6x] )"),
                                     {aNodeID, id.DevFactID, id.DevTypeID, id.DevID}, fs));
    } else if (aNodeID != -1 && aDeviceID != -1) {
        setWindowTitle(base + Format(QStringLiteral(" ( Node [%0.2d] [%d] )"), {aNodeID, aDeviceID}, fs));
    }
}

void TGenDeviceStatusANDErrorForm::SetDeviceStatusAndErrors(const THART_ERRSTAT &aWord)
{
    // A first word equal to the default one is therefore not passed to ShowDeviceStatusAndErrors.
    if (aWord == FDeviceStatusAndErrors)
        return;
    FDeviceStatusAndErrors = aWord;
    ShowDeviceStatusAndErrors(aWord);
}

void TGenDeviceStatusANDErrorForm::SetRefreshEnabled(bool Value)
{
    if (FRefreshEnabled == Value)
        return;
    FRefreshEnabled = Value;
    RefreshEnabledChanged(Value);
}

void TGenDeviceStatusANDErrorForm::DoRefresh()
{
    if (!FRefreshEnabled)
        return;
    // Runs a copy, so a handler may replace OnRefreshEvent while it executes.
    if (TDeviceStatusRefreshEvent handler = OnRefreshEvent)
        handler(this, FMyNodeID, FMyDeviceID);
}

void TGenDeviceStatusANDErrorForm::SetOnCloseEvent(TDevWinNotify Value)
{
    // An empty Value must stay empty: wrapped in the lambda it would test as set and then be
    // called.
    OnCloseing = Value ? TNotifyEvent([Value](QObject *) { Value(); }) : TNotifyEvent();
}

void TGenDeviceStatusANDErrorForm::SetOnClosedEvent(TDevWinNotify Value)
{
    OnClosed = Value ? TNotifyEvent([Value](QObject *) { Value(); }) : TNotifyEvent();
}

void TGenDeviceStatusANDErrorForm::SetOnRefreshEvent(TDevWinRefreshRequest Value)
{
    OnRefreshEvent = Value ? TDeviceStatusRefreshEvent([Value](QObject *, int32_t Node, int32_t Dev) { Value(Node, Dev); })
                           : TDeviceStatusRefreshEvent();
}

void TGenDeviceStatusANDErrorForm::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    FollowContentSize();
    if (FFirstStartFrissit)
        return;
    FFirstStartFrissit = true;
    DoRefresh();
}

void TGenDeviceStatusANDErrorForm::done(int Result)
{
    QDialog::done(Result);
    // With this as the context, Qt drops the queued call if the window is destroyed first.
    QMetaObject::invokeMethod(this, [this] { WMClosing(); }, Qt::QueuedConnection);
}

// The handler may free the window: nothing of it is touched afterwards.
void TGenDeviceStatusANDErrorForm::WMClosing()
{
    // The local copy keeps the function alive even when it deletes the window.
    if (TNotifyEvent closing = OnCloseing)
        closing(this);
}
