#pragma once

#include "MyBaseEdit.h"
#include "PHEditorT.h"

// An edit bound to one item of a V3 holder. Shows the item's value text (with
// its unit while unfocused), writes what is typed into the item on every change
// (ImmediatelyRefreshFromEdit) or on Enter and on leaving, and keeps a refused
// text in the not-valid font; a typing that ends refused (Enter, leaving) leaves the
// item its value from before it, leaving keeps the focus and the user is told why
// (TPHEditorT). On float items it keeps one decimal separator and
// one sign at the start, types "." as the decimal separator, stops at the
// item's decimals and trims trailing zeros of the fraction on leaving.
// Enter (once the text is taken) and Escape go on to the dialog (default and cancel buttons).
class TMyPHEditCustom : public TPHEditorT<TMyBaseEdit>
{
    Q_OBJECT
public:
    explicit TMyPHEditCustom(QWidget *parent = nullptr);

    // The text without the unit the edit appended.
    QString Text() const override { return EditorText(); }
    void UpdateFromParameter() override;

protected:
    // Without an item every character; integer and byte items digits and signs;
    // float items also one decimal separator and one exponent mark; string items
    // every character. Control characters always, characters above 255 never.
    virtual bool IsCharAllowed(QChar Key) const;

    void WriteValue(TBaseParamItem *Item) override;
    void Left() override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    bool FloatItem() const;
    QString ItemText(TBaseParamItem *Item);
    bool TypedCharHandled(QChar Typed);
    bool FloatKeyDropped(QChar &Key);
    bool SeparatorStepHandled(const QKeyEvent *e);
};

// The value edit of the composite parameter row: it shows the row's settings
// (external from the start) and leaves the unit and the hints to the row.
class TValueEdit : public TMyPHEditCustom
{
    Q_OBJECT
public:
    explicit TValueEdit(QWidget *parent = nullptr);
};
