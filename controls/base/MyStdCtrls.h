#pragma once

#include "MyControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFlags>
#include <QLineEdit>

#include <memory>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMenu;

// The clipboard commands an edit lets through.
enum TMyClipboardCommand : uint8_t { mccCopy = 1, mccCut = 2, mccPaste = 4, mccClear = 8, mccUndo = 16 };
Q_DECLARE_FLAGS(TMyClipboardCommands, TMyClipboardCommand)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMyClipboardCommands)
inline constexpr TMyClipboardCommands AllMyClipboardCommands{mccCopy | mccCut | mccPaste | mccClear | mccUndo};

// An edit with the shared behaviour, the highlight frame and a clipboard filter:
// a command not in ClipboardCommands does nothing, whichever way it is asked
// for: its standard key sequence, its context-menu action, and for paste also
// the middle-button paste and drops. Clear is the context menu's "Delete" and
// the Delete key on a selection; Redo counts as undo.
class TMyCustomEditEx : public TMyControlExT<QLineEdit>
{
    Q_OBJECT
public:
    explicit TMyCustomEditEx(QWidget *parent = nullptr);

    using TMyControlExT<QLineEdit>::DotNetHighlighting;
    using TMyControlExT<QLineEdit>::SetDotNetHighlighting;

    TMyClipboardCommands ClipboardCommands() const { return FClipboardCommands; }
    virtual void SetClipboardCommands(TMyClipboardCommands Value) { FClipboardCommands = Value; }

    // The standard context menu with the refused commands switched off; the
    // caller owns it.
    std::unique_ptr<QMenu> CreateClipboardMenu();
    // The command a key press asks for; empty for any other key.
    static TMyClipboardCommands ClipboardCommandOfKey(const QKeyEvent *e, bool hasSelection);

protected:
    // Whether the command may run now.
    virtual bool ClipboardCommandAllowed(TMyClipboardCommand Command) const
    {
        return FClipboardCommands.testFlag(Command);
    }
    // Runs on every text change, typed or set.
    virtual void TextChanged() {}

    void keyPressEvent(QKeyEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    TMyClipboardCommands FClipboardCommands = AllMyClipboardCommands;
};

// The edit with an optional input mask (QLineEdit::setInputMask) and the error
// beep that refused input sounds.
class TMyCustomMaskEditEx : public TMyCustomEditEx
{
    Q_OBJECT
public:
    explicit TMyCustomMaskEditEx(QWidget *parent = nullptr) : TMyCustomEditEx(parent) {}

    bool BeepOnError() const { return FBeepOnError; }
    virtual void SetBeepOnError(bool Value) { FBeepOnError = Value; }
    // Sounds MyBeep when BeepOnError is on.
    void ErrorBeep();

private:
    bool FBeepOnError = true;
};

class TMyCustomComboBoxEx : public TMyControlExT<QComboBox>
{
    Q_OBJECT
public:
    explicit TMyCustomComboBoxEx(QWidget *parent = nullptr);

    using TMyControlExT<QComboBox>::DotNetHighlighting;
    using TMyControlExT<QComboBox>::SetDotNetHighlighting;

protected:
    // Runs on every change of the shown text.
    virtual void TextChanged() {}
};

// A check box with the shared behaviour. As a tri-state box it cycles
// unchecked, partly checked, checked (Qt's order).
class TMyCustomCheckBoxEx : public TMyControlExT<QCheckBox>
{
    Q_OBJECT
public:
    explicit TMyCustomCheckBoxEx(QWidget *parent = nullptr) : TMyControlExT<QCheckBox>(parent) {}

    using TMyControlExT<QCheckBox>::DotNetHighlighting;
    using TMyControlExT<QCheckBox>::SetDotNetHighlighting;
};

class TMyBaseCheckBox : public TMyCustomCheckBoxEx
{
    Q_OBJECT
public:
    explicit TMyBaseCheckBox(QWidget *parent = nullptr) : TMyCustomCheckBoxEx(parent) {}
};
