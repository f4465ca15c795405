/*
 * Puts a permission check before the clipboard work of a line edit: key presses, the context menu,
 * middle-button paste and drops ask ClipboardCommandAllowed first. A refused event ends here, an
 * allowed one goes on to the base class. Direct calls such as paste() do not pass the check. The
 * edit and the combo box also lead Qt's text-change signals to a virtual TextChanged, so a derived
 * class overrides that instead of connecting.
 */
#include "MyStdCtrls.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>


TMyCustomEditEx::TMyCustomEditEx(QWidget *parent) : TMyControlExT<QLineEdit>(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this] { TextChanged(); });
}

TMyClipboardCommands TMyCustomEditEx::ClipboardCommandOfKey(const QKeyEvent *e, bool hasSelection)
{
    if (e->matches(QKeySequence::Copy))
        return mccCopy;
    if (e->matches(QKeySequence::Cut))
        return mccCut;
    if (e->matches(QKeySequence::Paste))
        return mccPaste;
    if (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo))
        return mccUndo;
    // Without a selection the Delete key removes one character and counts as ordinary editing, so
    // it is not filtered.
    if (hasSelection && e->matches(QKeySequence::Delete))
        return mccClear;
    return {};
}

void TMyCustomEditEx::keyPressEvent(QKeyEvent *e)
{
    const TMyClipboardCommands command = ClipboardCommandOfKey(e, hasSelectedText());
    // ClipboardCommandOfKey returns at most one flag, so the cast back to the enum is exact.
    if (command && !ClipboardCommandAllowed(TMyClipboardCommand(command.toInt()))) {
        // Accepting keeps the refused key from travelling on to the parent widget.
        e->accept();
        return;
    }
    TMyControlExT<QLineEdit>::keyPressEvent(e);
}

// Built here rather than from QLineEdit's standard menu, whose actions cannot be
// told apart reliably, so that every command goes through the filter.
std::unique_ptr<QMenu> TMyCustomEditEx::CreateClipboardMenu()
{
    // The parent link and the unique_ptr do not clash: deleting the menu also takes it off this
    // widget's list of children.
    auto menu = std::make_unique<QMenu>(this);
    const bool editable = !isReadOnly();
    // In a password echo mode this is false, which disables Cut and Copy; Delete tests
    // hasSelectedText() itself and stays available.
    const bool selection = hasSelectedText() && echoMode() == QLineEdit::Normal;
    const auto add = [&](const QString &text, const char *name, QKeySequence::StandardKey key,
                         TMyClipboardCommands command, bool possible, std::function<void()> run) {
        QAction *action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(QKeySequence(key));
        // An empty command, as Select All passes, is outside the filter. Permission is settled
        // while the menu is built, not when an action fires.
        const bool allowed = !command || ClipboardCommandAllowed(TMyClipboardCommand(command.toInt()));
        action->setEnabled(possible && allowed);
        // A refused action gets no handler, so it would do nothing even if it were enabled later.
        if (allowed)
            connect(action, &QAction::triggered, this, std::move(run));
    };
    add(tr("&Undo"), "edit-undo", QKeySequence::Undo, mccUndo, editable && isUndoAvailable(), [this] { undo(); });
    add(tr("&Redo"), "edit-redo", QKeySequence::Redo, mccUndo, editable && isRedoAvailable(), [this] { redo(); });
    menu->addSeparator();
    add(tr("Cu&t"), "edit-cut", QKeySequence::Cut, mccCut, editable && selection, [this] { cut(); });
    add(tr("&Copy"), "edit-copy", QKeySequence::Copy, mccCopy, selection, [this] { copy(); });
    add(tr("&Paste"), "edit-paste", QKeySequence::Paste, mccPaste,
        editable && !QGuiApplication::clipboard()->text().isEmpty(), [this] { paste(); });
    add(tr("Delete"), "edit-delete", QKeySequence::UnknownKey, mccClear, editable && hasSelectedText(),
        [this] { del(); });
    menu->addSeparator();
    add(tr("Select All"), "select-all", QKeySequence::SelectAll, {}, !text().isEmpty(), [this] { selectAll(); });
    return menu;
}

void TMyCustomEditEx::contextMenuEvent(QContextMenuEvent *e)
{
    std::unique_ptr<QMenu> menu = CreateClipboardMenu();
    // exec() blocks until the menu closes; only then does the unique_ptr delete it.
    menu->exec(e->globalPos());
}

void TMyCustomEditEx::mouseReleaseEvent(QMouseEvent *e)
{
    // X11 pastes the selection on a middle click.
    if (e->button() == Qt::MiddleButton && !ClipboardCommandAllowed(mccPaste)) {
        e->accept();
        return;
    }
    TMyControlExT<QLineEdit>::mouseReleaseEvent(e);
}

void TMyCustomEditEx::dragEnterEvent(QDragEnterEvent *e)
{
    if (!ClipboardCommandAllowed(mccPaste)) {
        e->ignore();
        return;
    }
    TMyControlExT<QLineEdit>::dragEnterEvent(e);
}

void TMyCustomEditEx::dragMoveEvent(QDragMoveEvent *e)
{
    // Asked again on each move and once more on the drop, because SetClipboardCommands may change
    // the answer during a drag.
    if (!ClipboardCommandAllowed(mccPaste)) {
        e->ignore();
        return;
    }
    TMyControlExT<QLineEdit>::dragMoveEvent(e);
}

void TMyCustomEditEx::dropEvent(QDropEvent *e)
{
    if (!ClipboardCommandAllowed(mccPaste)) {
        e->ignore();
        return;
    }
    TMyControlExT<QLineEdit>::dropEvent(e);
}

void TMyCustomMaskEditEx::ErrorBeep()
{
    if (FBeepOnError)
        MyBeep();
}

TMyCustomComboBoxEx::TMyCustomComboBoxEx(QWidget *parent) : TMyControlExT<QComboBox>(parent)
{
    connect(this, &QComboBox::currentTextChanged, this, [this] { TextChanged(); });
}
