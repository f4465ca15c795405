/*
 * Keeps track of the one tool-tip shown at a time and provides the beep, error box, highlight
 * frame and label measurements that controls share. ShowControlHint takes down the previous hint,
 * uses the shared window or makes one with the info's factory, and records the window and its
 * control in a static record. HideControlHint reads that record to decide whether to act and
 * whether to delete the window. These calls belong on the GUI thread, like other widget code.
 */
#include "MyControls.h"

#include "DialogService.h"
#include "Exceptions.h"
#include "MyHintWindow.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QToolTip>

namespace {

TMyBeepFunction &MyControlsBeep()
{
    static TMyBeepFunction beep;
    return beep;
}

// The tool-tip window shown now and the control it belongs to.
struct TMyControlsShownHint
{
    // Both pointers turn null by themselves when their object is destroyed, so the record never
    // dangles.
    QPointer<TMyHintWindow> Window;
    QPointer<QWidget> Control;
    bool Shared = false; // the shared window, kept for the next tool-tip
};

TMyControlsShownHint &MyControlsShownHint()
{
    static TMyControlsShownHint shown;
    return shown;
}

// The hint window that tool-tips without a window class share.
TMyHintWindow *MyControlsSharedHintWindow()
{
    static QPointer<TMyHintWindow> shared;
    // Created on first use, and again if the earlier window has been destroyed.
    if (!shared)
        shared = new TMyHintWindow(nullptr);
    return shared;
}

// How long a tool-tip stays when the mouse rests on its control.
constexpr int MyControlsHintHideMs = 10000;

} // namespace

QColor ApplicationHintColor()
{
    return QToolTip::palette().color(QPalette::ToolTipBase);
}

QColor ResolveHintColor(const QWidget *control)
{
    const auto *owner = dynamic_cast<const TMyHintColorOwner *>(control);
    const QColor color = owner ? owner->HintColor() : clHintDefault;
    // Tested before isValid, because clHintNone is itself a valid, fully transparent colour and
    // would otherwise be returned as it is.
    if (color == clHintNone)
        return ApplicationHintColor();
    if (color.isValid())
        return color;
    // Only clHintDefault, an invalid colour, gets here. The nearest ancestor that keeps a hint
    // colour resolves its own, which may climb further; a null control ends at the application's
    // colour.
    for (const QWidget *p = control ? control->parentWidget() : nullptr; p; p = p->parentWidget())
        if (dynamic_cast<const TMyHintColorOwner *>(p))
            return ResolveHintColor(p);
    return ApplicationHintColor();
}

void ShowControlHint(const TMyHintInfo &info)
{
    // Must come before Shared is overwritten: hiding reads the old value to decide whether the
    // previous window is deleted.
    HideControlHint();
    TMyControlsShownHint &shown = MyControlsShownHint();
    shown.Shared = !info.HintWindowClass;
    TMyHintWindow *window = shown.Shared ? MyControlsSharedHintWindow() : info.HintWindowClass();
    if (!window)
        return;
    shown.Window = window;
    shown.Control = info.HintControl;
    window->SetColor(info.HintColor);
    if (info.HintControl)
        window->setFont(info.HintControl->font());
    // Below the cursor, as tool-tips are, unless the control placed it.
    window->ShowHint(info.HintStr, info.HintPos.value_or(info.CursorPos + QPoint(0, 20)), Qt::AlignRight);
    QTimer::singleShot(MyControlsHintHideMs, window, [window] {
        if (MyControlsShownHint().Window == window)
            HideControlHint();
    });
}

void HideControlHint(const QWidget *control)
{
    TMyControlsShownHint &shown = MyControlsShownHint();
    // With a control given, a hint belonging to another control stays up.
    if (!shown.Window || (control && shown.Control != control))
        return;
    TMyHintWindow *window = shown.Window;
    // The record is cleared before the window is released, so code run by the release finds no
    // hint shown.
    shown.Window = nullptr;
    shown.Control = nullptr;
    window->ReleaseHint();
    if (!shown.Shared)
        window->deleteLater();
}

TMyHintWindow *ShownControlHint()
{
    return MyControlsShownHint().Window;
}

TMyBeepFunction SetMyBeepFunction(TMyBeepFunction beep)
{
    TMyBeepFunction previous = std::move(MyControlsBeep());
    MyControlsBeep() = std::move(beep);
    return previous;
}

void MyBeep()
{
    if (MyControlsBeep())
        MyControlsBeep()();
    else
        QApplication::beep();
}

void ShowControlError(const std::exception &error)
{
    // The program's own exceptions carry their message as a QString; the what() text of others is
    // read as UTF-8.
    const auto *own = dynamic_cast<const Exception *>(&error);
    DialogService().MessageDlg(own ? own->Message() : QString::fromUtf8(error.what()), mtError, TMsgDlgButtons{mbOK});
}

void PaintHighlightFrame(QWidget *control, bool highlighted)
{
    QPainter painter(control);
    const QRect r = control->rect();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(highlighted ? MyHighlightColor : QColor(128, 128, 128));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size,
    // hence the -1. In a 100 by 20 control the outer ring spans x 0 to 99 and the inner one 1 to
    // 98.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.setPen(highlighted ? MyHighlightColor : control->palette().color(control->backgroundRole()));
    painter.drawRect(r.adjusted(1, 1, -2, -2));
}

bool TMyCustomLabelEx::IsTextClipped() const
{
    const QFontMetrics fm(font());
    const QRect client = contentsRect();
    QRect room = client;
    room.setRight(room.right() - fm.horizontalAdvance(QStringLiteral("...")));
    const int flags = Qt::TextExpandTabs | (wordWrap() ? Qt::TextWordWrap : 0);
    const QRect measured = fm.boundingRect(room, flags, text());
    // The narrower room only affects where words wrap; the result is compared with the full area.
    // With 100 pixels and dots 9 wide, wrapping happens at 91, yet an unwrapped line of 95 still
    // fits.
    return measured.width() > client.width() || measured.height() > client.height();
}

bool TMyCustomLabelEx::IsTextMultiLine() const
{
    // A lone line feed or a wrapped line does not count.
    return text().contains(QLatin1String("\r\n"));
}
