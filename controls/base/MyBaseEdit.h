#pragma once

#include "MyStdCtrls.h"

#include <QColor>

// The one-line edit the parameter edits derive from. Adds:
// - EmptyValue, painted in EmptyFontColor while the edit is empty and unfocused;
//   it is never the text, so a typed text equal to it stays what it is;
// - DisabledColor and DisabledTextColor: the background and text of the
//   palette's disabled group (the defaults are the platform's);
// - GroupIndex: edits of one window sharing an index other than -1 clear each
//   other on every key press and paste in one of them;
// - ClipboardCommands that hold nothing but copy make the edit read-only;
// - AutoHint: a text wider than the edit shows in full as its hint.
class TMyBaseEdit : public TMyCustomEditEx
{
    Q_OBJECT
public:
    explicit TMyBaseEdit(QWidget *parent = nullptr);

    // The text getter and setter derived edits change.
    virtual QString Text() const { return text(); }
    virtual void SetText(const QString &Value) { setText(Value); }
    bool IsEmpty() const { return Text().isEmpty(); }

    Qt::Alignment Alignment() const { return alignment() & Qt::AlignHorizontal_Mask; }
    void SetAlignment(Qt::Alignment Value) { setAlignment(Value | Qt::AlignVCenter); }
    QString EmptyValue() const { return FEmptyValue; }
    void SetEmptyValue(const QString &Value);
    QColor EmptyFontColor() const { return palette().color(QPalette::PlaceholderText); }
    void SetEmptyFontColor(const QColor &Value);
    QColor DisabledColor() const { return palette().color(QPalette::Disabled, QPalette::Base); }
    virtual void SetDisabledColor(const QColor &Value);
    QColor DisabledTextColor() const { return palette().color(QPalette::Disabled, QPalette::Text); }
    virtual void SetDisabledTextColor(const QColor &Value);
    int GroupIndex() const { return FGroupIndex; }
    // A new index clears the other edits of the new group.
    void SetGroupIndex(int Value);
    bool HotTrack() const { return FHotTrack; }
    // Also sets Flat.
    void SetHotTrack(bool Value);
    bool Flat() const { return !hasFrame(); }
    virtual void SetFlat(bool Value) { setFrame(!Value); }
    bool ParentFlat() const { return FParentFlat; }
    void SetParentFlat(bool Value) { FParentFlat = Value; }
    bool AutoHint() const { return FAutoHint; }
    void SetAutoHint(bool Value) { FAutoHint = Value; }
    // Kept with the form; no behaviour.
    bool UseFixedPopup() const { return FUseFixedPopup; }
    void SetUseFixedPopup(bool Value) { FUseFixedPopup = Value; }
    bool BeepOnError() const { return FBeepOnError; }
    virtual void SetBeepOnError(bool Value) { FBeepOnError = Value; }
    // Read-only when the set holds nothing but copy (or nothing), writable otherwise.
    void SetClipboardCommands(TMyClipboardCommands Value) override;

    // Fires on every change of the text, typed or set.
    const TNotifyEvent &OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

    // Empties the other edits of the window with the same GroupIndex (not -1).
    virtual void ClearGroupSiblings();
    // The beep derived edits sound on refused input (when BeepOnError).
    virtual void ErrorBeep();

protected:
    // The empty value hides while the edit has the focus and shows when it leaves.
    virtual void EmptyValueEnter();
    virtual void EmptyValueExit();
    // Whether the text is wider than the room the edit gives it.
    bool TextClipped() const;

    bool ClipboardCommandAllowed(TMyClipboardCommand Command) const override;
    // OnChange.
    void TextChanged() override;
    void FocusReceived(QFocusEvent *e) override;
    void FocusLost(QFocusEvent *e) override;
    void MouseEntered() override;
    void MouseLeft() override;
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void ShowAutoHint(QHelpEvent *e);
    void SetDisabledRole(QPalette::ColorRole Role, const QColor &Value);

    QString FEmptyValue;
    int FGroupIndex = -1;
    bool FHotTrack = false;
    bool FParentFlat = true;
    bool FAutoHint = false;
    bool FUseFixedPopup = true;
    bool FBeepOnError = false;
    TNotifyEvent FOnChange;
};
