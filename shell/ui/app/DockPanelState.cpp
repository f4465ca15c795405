/*
 * Keeps a dock panel's floating size and keyboard focus across hiding and showing. The object is a
 * child of the panel and its event filter: a hide event saves the focus, the next show event gives
 * it back, and a resize updates the size while the panel floats. FRemembering links the two
 * halves, so a second save before a restore changes nothing.
 */
#include "DockPanelState.h"

#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QLineEdit>

TDockPanelState::TDockPanelState(QDockWidget *aPanel) : QObject(aPanel), FOriginalSize(aPanel->size())
{
    setObjectName(QStringLiteral("DockPanelState"));
    aPanel->installEventFilter(this);
}

TDockPanelState *TDockPanelState::Of(const QDockWidget *aPanel)
{
    // The empty name matches any object name; the search stays with the panel's direct children.
    return aPanel ? aPanel->findChild<TDockPanelState *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QDockWidget *TDockPanelState::Panel() const
{
    return static_cast<QDockWidget *>(parent());
}

void TDockPanelState::SaveDockFocus()
{
    if (FRemembering)
        return;
    // By the time of the hide the focus may have left the panel; its own last focused child is
    // then taken instead.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !Panel()->isAncestorOf(focus))
        focus = Panel()->focusWidget();
    if (!focus || !Panel()->isAncestorOf(focus))
        return;
    FRemembering = true;
    FFocusControl = focus;
    // -1 marks no selection, and RestoreDockFocus then sets only the cursor.
    FSelectionStart = -1;
    FSelectionLength = 0;
    if (auto *edit = qobject_cast<QLineEdit *>(focus)) {
        FSelectionStart = edit->selectionStart();
        FSelectionLength = int(edit->selectedText().size());
        FCursorPosition = edit->cursorPosition();
    }
}

void TDockPanelState::RestoreDockFocus()
{
    if (!FRemembering || !Panel()->isVisible())
        return;
    // Forgotten before the checks below, so a control that is deleted, hidden or disabled by now
    // does not block the next save.
    FRemembering = false;
    QWidget *control = FFocusControl;
    FFocusControl = nullptr;
    if (!control || !control->isVisible() || !control->isEnabled() || control->focusPolicy() == Qt::NoFocus)
        return;
    control->setFocus(Qt::OtherFocusReason);
    auto *edit = qobject_cast<QLineEdit *>(control);
    if (!edit)
        return;
    // Start 2, length 3, cursor 2 becomes setSelection(5, -3), which ends with the cursor at 2;
    // with the cursor at 5 it is setSelection(2, 3).
    if (FSelectionStart < 0)
        edit->setCursorPosition(FCursorPosition);
    else if (FCursorPosition == FSelectionStart) // selected backwards: the cursor stays in front
        edit->setSelection(FSelectionStart + FSelectionLength, -FSelectionLength);
    else
        edit->setSelection(FSelectionStart, FSelectionLength);
}

bool TDockPanelState::eventFilter(QObject *watched, QEvent *event)
{
    // While the panel is being destroyed it is no QDockWidget any more.
    if (watched == parent() && qobject_cast<QDockWidget *>(watched)) {
        switch (event->type()) {
        case QEvent::Hide:
            SaveDockFocus();
            break;
        case QEvent::Show:
            RestoreDockFocus();
            break;
        case QEvent::Resize:
            // Sizes taken while docked come from the main window's layout and must not replace the
            // floating size.
            if (Panel()->isFloating())
                FOriginalSize = Panel()->size();
            break;
        default:
            break;
        }
    }
    // The event is only observed and still reaches the panel.
    return QObject::eventFilter(watched, event);
}
