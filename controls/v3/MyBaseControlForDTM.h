#pragma once

#include "DTMLayout.h"
#include "MyDTMSubControls.h"
#include "MyPHComboBox.h"
#include "MyPHEdit.h"
#include "MyPHSpinEdit.h"
#include "PHBoundControlT.h"

#include <QPointer>
#include <QWidget>

// The row that shows one parameter: caption label, state image, value control
// and unit label, laid out by DTMArrange on every resize, part change and
// refresh. Enabled is the row's own property, handed to its parts (the row's
// widget itself stays enabled, so a caption with ForcedEnabledPropertyOn keeps
// its own state).
//
// Life: a designer class constructs the value control and hands it over with
// SetValueObject; the row owns all four parts (Qt children).
class TMyBaseControlForDTM : public QWidget
{
    Q_OBJECT
public:
    explicit TMyBaseControlForDTM(QWidget *parent = nullptr);

    TCaptionLabel *CaptionLabel() const { return FCaptionLabel; }
    TUnitLabel *UnitLabel() const { return FUnitLabel; }
    TMyStateImage *StateImage() const { return FStateImage; }
    QWidget *ValueObject() const { return FValueObj; }
    // Not owned; forms point every row at one shared list.
    TMyImageList *StateImageList() const { return FStateImageList.data(); }
    void SetStateImageList(TMyImageList *Value);

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value) { Store(FAlignment, Value); }
    TVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
    void SetVerticalAlignment(TVerticalAlignment Value) { Store(FVerticalAlignment, Value); }
    int OffsetX() const { return FOffsetX; }
    void SetOffsetX(int Value) { Store(FOffsetX, Value); }
    int OffsetY() const { return FOffsetY; }
    void SetOffsetY(int Value) { Store(FOffsetY, Value); }
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value) { Store(FBevelInner, Value); }
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value) { Store(FBevelOuter, Value); }
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int Value) { Store(FBevelWidth, Value); }
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int Value) { Store(FBorderWidth, Value); }
    // The parent's background shows through (no fill of the row's colour).
    bool ParentBackground() const { return FParentBackground; }
    void SetParentBackground(bool Value);
    bool Transparent() const { return FParentBackground; }
    void SetTransparent(bool Value) { SetParentBackground(Value); }
    TAlignment GetControlsAlignment() const { return FAlignment; }

    bool Enabled() const { return FEnabled; }
    // Hands the state to the parts (not to a caption whose enabled state is forced).
    void SetEnabled(bool Value);
    const TNotifyEvent &OnEnabledChanged() const { return FOnEnabledChanged; }
    void SetOnEnabledChanged(TNotifyEvent Value) { FOnEnabledChanged = std::move(Value); }
    const TNotifyEvent &OnVisibleChanged() const { return FOnVisibleChanged; }
    void SetOnVisibleChanged(TNotifyEvent Value) { FOnVisibleChanged = std::move(Value); }

    // The client rectangle inset by the border and once per bevel by BevelWidth.
    QRect AdjustClientRect() const;
    // Repaints and lays the parts out again.
    void Invalidate();
    virtual void ArrangeControls();
    // The base only updates the value control.
    virtual void UpdateFromParameter() { UpdateValueObject(); }
    void setVisible(bool visible) override;

protected:
    // Takes the value control (made by the designer class) as a part.
    void SetValueObject(QWidget *Value);
    virtual void UpdateValueObject() {}
    virtual void DoEnabledChanged();
    virtual void DoVisibleChanged();
    virtual void EnableValueObject(bool Value);

    void resizeEvent(QResizeEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    template <class T>
    void Store(T &Field, T Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        Invalidate();
    }
    TDTMLayoutInput LayoutInput() const;

    TAlignment FAlignment = taLeftJustify;
    TVerticalAlignment FVerticalAlignment = taAlignTop;
    int FOffsetX = 3;
    int FOffsetY = 0;
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvNone;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    bool FParentBackground = true;
    bool FEnabled = true;
    TCaptionLabel *FCaptionLabel; // owned (child)
    TUnitLabel *FUnitLabel;       // owned (child)
    QWidget *FValueObj = nullptr; // owned (child)
    TMyStateImage *FStateImage;   // owned (child)
    QPointer<TMyImageList> FStateImageList;
    TNotifyEvent FOnEnabledChanged;
    TNotifyEvent FOnVisibleChanged;
};

// Keeps the row at least as wide as its value control and shown unit reach, from now
// on: the row places its parts by itself from the left, so a narrower row cuts them
// off, and their widths change after the row is made (a unit chosen, a value control
// widened for its longest line).
void KeepDTMRowWidthToParts(TMyBaseControlForDTM *Row);

// The row bound to one item of a V3 holder: visibility and enabled state by the
// binding's rules, caption from the item (UsedParamItemCaption), state icon,
// unit text, and the not-valid hints beside the row. The value control shows
// the row's settings and holder and the bare value.
class TMyBaseControlWithPHForDTM : public TPHBoundControlT<TMyBaseControlForDTM, IParamHolderComponent>
{
    Q_OBJECT
public:
    explicit TMyBaseControlWithPHForDTM(QWidget *parent = nullptr);

    void UpdateFromParameter() override;

protected:
    // The icon the item's state asks for.
    virtual TMyImageIndexType StateIconType(const TBaseParamItem *Item) const;
    void ShowStateIcon(TMyImageIndexType Type);
    void UpdateUnitLabel(const TBaseParamItem *Item);

    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    bool ValueFocused() const;
};

// A designer class: the row with a value control of class TValue.
template <class TValue>
class TMyPHForDTMT : public TMyBaseControlWithPHForDTM
{
public:
    explicit TMyPHForDTMT(QWidget *parent) : TMyBaseControlWithPHForDTM(parent)
    {
        auto *value = new TValue(this);
        value->setObjectName(QStringLiteral("ValueObj"));
        SetValueObject(value);
        BindValue();
    }

protected:
    TValue *Value() const { return static_cast<TValue *>(ValueObject()); }
    // The row's settings and holder (nothing when they are the same already).
    void UpdateValueObject() override { BindValue(); }

private:
    void BindValue()
    {
        TValue *value = Value();
        if (value->CPHSettings() != CPHSettings())
            value->SetCPHSettings(CPHSettings());
        value->SetParameterHolder(GetParameterHolder());
    }
};

class TMyPHSpinEditForDTM : public TMyPHForDTMT<TValueSpinEdit>
{
    Q_OBJECT
public:
    explicit TMyPHSpinEditForDTM(QWidget *parent = nullptr) : TMyPHForDTMT<TValueSpinEdit>(parent) {}
    TValueSpinEdit *ValueSpinEdit() const { return Value(); }
};

class TMyPHEditForDTM : public TMyPHForDTMT<TValueEdit>
{
    Q_OBJECT
public:
    explicit TMyPHEditForDTM(QWidget *parent = nullptr) : TMyPHForDTMT<TValueEdit>(parent) {}
    TValueEdit *ValueEdit() const { return Value(); }
};

// The combo-box row shows the empty icon while its box has no lines and is
// disabled, and keeps such a box disabled when the row is enabled.
class TMyPHComboBoxForDTM : public TMyPHForDTMT<TValueComboBox>
{
    Q_OBJECT
public:
    explicit TMyPHComboBoxForDTM(QWidget *parent = nullptr);
    TValueComboBox *ValueComboBox() const { return Value(); }

protected:
    TMyImageIndexType StateIconType(const TBaseParamItem *Item) const override;
    void EnableValueObject(bool Value) override;

private:
    bool ComboEmptyAndDisabled() const;
    void ComboEnabledChanged();
};
