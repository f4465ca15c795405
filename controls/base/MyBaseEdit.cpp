/*
 * Adds the edit's extra behaviour mostly by running a short step before or after the base class's
 * handler. Focus changes switch the placeholder on and off, a tool-tip event may be taken over to
 * show clipped text, and input in one edit empties the others of its group. That clearing starts
 * from a key press, the menu's paste, a middle-button release or a change of group. The colours
 * live in the widget's palette, not in fields.
 */
#include "MyBaseEdit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleOptionFrame>

TMyBaseEdit::TMyBaseEdit(QWidget *parent) : TMyCustomEditEx(parent) {}

// ---- empty value ----------------------------------------------------------------

void TMyBaseEdit::SetEmptyValue(const QString &Value)
{
    // Stored before the branch, because EmptyValueExit reads the field.
    FEmptyValue = Value;
    if (hasFocus())
        EmptyValueEnter();
    else
        EmptyValueExit();
}

void TMyBaseEdit::SetEmptyFontColor(const QColor &Value)
{
    QPalette p = palette();
    p.setColor(QPalette::PlaceholderText, Value);
    setPalette(p);
}

// Qt paints the placeholder also while focused; it is there only while unfocused.
void TMyBaseEdit::EmptyValueEnter()
{
    setPlaceholderText(QString());
}

void TMyBaseEdit::EmptyValueExit()
{
    setPlaceholderText(FEmptyValue);
}

void TMyBaseEdit::FocusReceived(QFocusEvent *e)
{
    TMyCustomEditEx::FocusReceived(e);
    EmptyValueEnter();
}

void TMyBaseEdit::FocusLost(QFocusEvent *e)
{
    TMyCustomEditEx::FocusLost(e);
    EmptyValueExit();
}

// ---- disabled look --------------------------------------------------------------

void TMyBaseEdit::SetDisabledRole(QPalette::ColorRole Role, const QColor &Value)
{
    QPalette p = palette();
    // Only the disabled group of a palette copy changes, so the enabled look keeps its colours.
    p.setColor(QPalette::Disabled, Role, Value);
    setPalette(p);
}

void TMyBaseEdit::SetDisabledColor(const QColor &Value)
{
    SetDisabledRole(QPalette::Base, Value);
}

void TMyBaseEdit::SetDisabledTextColor(const QColor &Value)
{
    SetDisabledRole(QPalette::Text, Value);
}

// ---- flat, hot track ------------------------------------------------------------

void TMyBaseEdit::SetHotTrack(bool Value)
{
    // Goes through the virtual SetFlat, so a derived class sees the change. Turning hot tracking
    // off also brings the frame back, even if Flat had been set separately.
    FHotTrack = Value;
    SetFlat(Value);
}

// With hot tracking the selection is set again as the mouse comes and goes, so
// the flat edit repaints it.
void TMyBaseEdit::MouseEntered()
{
    // selectionStart is -1 without a selection; the cursor position then stands in with length 0,
    // so the cursor stays put. With "cd" selected in "abcdef" the call is setSelection(2, 2).
    if (FHotTrack)
        setSelection(selectionStart() < 0 ? cursorPosition() : selectionStart(), int(selectedText().size()));
    TMyCustomEditEx::MouseEntered();
}

void TMyBaseEdit::MouseLeft()
{
    if (FHotTrack)
        setSelection(selectionStart() < 0 ? cursorPosition() : selectionStart(), int(selectedText().size()));
    TMyCustomEditEx::MouseLeft();
}

// ---- clipboard and groups -------------------------------------------------------

void TMyBaseEdit::SetClipboardCommands(TMyClipboardCommands Value)
{
    // An unchanged set leaves the read-only state alone, even if it was set directly.
    if (Value == ClipboardCommands())
        return;
    TMyCustomEditEx::SetClipboardCommands(Value);
    // Copy is masked out and the rest tested: copy alone leaves nothing, so the edit becomes
    // read-only, while copy with paste leaves paste and keeps it writable.
    setReadOnly((Value & ~TMyClipboardCommands(mccCopy)) == TMyClipboardCommands());
}

bool TMyBaseEdit::ClipboardCommandAllowed(TMyClipboardCommand Command) const
{
    // Read-only overrides the command set: only copy is still passed on to the base check.
    if (Command != mccCopy && isReadOnly())
        return false;
    return TMyCustomEditEx::ClipboardCommandAllowed(Command);
}

void TMyBaseEdit::SetGroupIndex(int Value)
{
    if (Value == FGroupIndex)
        return;
    // Must be stored before the clearing, which compares siblings against it. Leaving a group with
    // -1 clears nothing.
    FGroupIndex = Value;
    ClearGroupSiblings();
}

void TMyBaseEdit::ClearGroupSiblings()
{
    if (FGroupIndex == -1)
        return;
    // The search covers nested children of the top-level window. Emptying a sibling does not call
    // its ClearGroupSiblings, so edits cannot clear each other in a loop.
    for (TMyBaseEdit *sibling : window()->findChildren<TMyBaseEdit *>())
        if (sibling != this && sibling->FGroupIndex == FGroupIndex)
            sibling->clear();
}

void TMyBaseEdit::TextChanged()
{
    TMyCustomEditEx::TextChanged();
    if (FOnChange)
        FOnChange(this);
}

void TMyBaseEdit::ErrorBeep()
{
    if (FBeepOnError)
        MyBeep();
}

void TMyBaseEdit::keyPressEvent(QKeyEvent *e)
{
    // Runs before the key is examined, so a cursor key clears the siblings too.
    ClearGroupSiblings();
    TMyCustomEditEx::keyPressEvent(e);
}

void TMyBaseEdit::contextMenuEvent(QContextMenuEvent *e)
{
    // The menu is owned here and exec blocks until it closes, so it outlives the choice. The paste
    // action is found by object name; without one, nothing is connected.
    std::unique_ptr<QMenu> menu = CreateClipboardMenu();
    if (auto *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste")))
        connect(paste, &QAction::triggered, this, [this] { ClearGroupSiblings(); });
    menu->exec(e->globalPos());
}

void TMyBaseEdit::mouseReleaseEvent(QMouseEvent *e)
{
    TMyCustomEditEx::mouseReleaseEvent(e);
    // The middle button pastes the selection (X11).
    if (e->button() == Qt::MiddleButton && ClipboardCommandAllowed(mccPaste))
        ClearGroupSiblings();
}

// ---- auto hint ------------------------------------------------------------------

bool TMyBaseEdit::TextClipped() const
{
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    const QRect room = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this);
    return fontMetrics().horizontalAdvance(text()) > room.width();
}

bool TMyBaseEdit::event(QEvent *e)
{
    // Other echo modes are excluded so that a masked text is not revealed by its hint. A text that
    // fits goes on to the base class and its ordinary tool-tip.
    if (e->type() == QEvent::ToolTip && FAutoHint && echoMode() == QLineEdit::Normal && TextClipped()) {
        ShowAutoHint(static_cast<QHelpEvent *>(e));
        return true;
    }
    return TMyCustomEditEx::event(e);
}

// The whole text, just below the edit's left edge.
void TMyBaseEdit::ShowAutoHint(QHelpEvent *e)
{
    TMyHintInfo info;
    info.HintControl = this;
    info.CursorPos = e->globalPos();
    // An explicit position replaces the default below the cursor; for an edit 24 high it is the
    // local point (-2, 22).
    info.HintPos = mapToGlobal(QPoint(-2, height() - 2));
    info.HintStr = text();
    if (PrepareHint(info))
        ShowControlHint(info);
}
