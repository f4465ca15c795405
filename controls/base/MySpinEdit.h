#pragma once

#include "MySpinButton.h"
#include "MySpinEditValueRules.h"
#include "MyStdCtrls.h"

enum TMySpinButtonKind : uint8_t {
    mysbkStandard, // an up-down
    mysbkDiagonal, // the diagonal two-part spin button
    mysbkClassic,  // the spin button in two halves one above the other
};

// A numeric edit with a spin button at its right edge. It holds the limits,
// steps, keyboard and focus rules; the derived class turns text into a value
// and back. Every text change is re-read and re-formatted at once (with
// coCheckOnChange), and OnChange fires only when the number changed. A text the
// program sets is moved inside the limits at once; what the user types is checked
// against them only when the user leaves the edit or confirms it (Enter,
// TakeTypedValue): cropped digit by digit, 800 typed into 300..2000 would become 300
// at the "8" and 2000 at the last "0". Meanwhile Value is the typed value moved
// inside the limits. Unparsable text never raises: it reads as MinValue.
class TMyBaseSpinEdit : public TMyCustomMaskEditEx
{
    Q_OBJECT
public:
    explicit TMyBaseSpinEdit(QWidget *parent = nullptr);
    ~TMyBaseSpinEdit() override;

    double Value() const;
    // The value clamped to the limits becomes the text.
    void SetValue(double v)
    {
        FTypedUnchecked = false;
        DoSetValue(v);
    }
    // What the user typed, checked against the limits as leaving the edit checks it:
    // moved inside them, or (coCheckOnExit without coCropBeyondLimit) refused with the
    // reason, the edit keeping the focus. False when refused. What a window runs before
    // it takes the values of its edits (OK), as the focus may still be in one.
    bool TakeTypedValue();
    // The text is what the user typed and has not been checked against the limits yet.
    bool HoldsTypedValue() const { return FTypedUnchecked; }
    // The value truncated toward zero and saturated to 32 bits.
    int32_t IntegerValue() const;
    void SetIntegerValue(int32_t v) { SetValue(v); }
    // A text that stands for no value ("-" of a value not read): shown as it is, neither
    // read as a number nor reformatted, and no change; the focus coming and going leaves
    // it. The next SetValue, or the user's typing, shows a value.
    void ShowTextWithoutValue(const QString &text);
    // The text shown is the one ShowTextWithoutValue gave.
    bool ShowsNoValue() const;

    double MinValue() const { return FRules.MinValue; }
    // A change between zero and nonzero switches the checks automatically (see
    // the implementation); the value is clamped again.
    void SetMinValue(double v);
    double MaxValue() const { return FRules.MaxValue; }
    void SetMaxValue(double v);
    bool CheckMinValue() const { return FRules.CheckMinValue; }
    // Stays on while MinValue is not zero.
    void SetCheckMinValue(bool v);
    bool CheckMaxValue() const { return FRules.CheckMaxValue; }
    void SetCheckMaxValue(bool v);
    TMyCheckOptions CheckOptions() const { return FCheckOptions; }
    void SetCheckOptions(TMyCheckOptions v) { FCheckOptions = v; }
    double Increment() const { return FIncrement; }
    void SetIncrement(double v) { FIncrement = v; }
    uint8_t Decimal() const { return FRules.Decimal; }
    void SetDecimal(uint8_t v);
    TMySpinValueType ValueType() const { return FRules.ValueType; }
    // Integer kinds round Increment (0 becomes 1); hex clears Thousands.
    virtual void SetValueType(TMySpinValueType v);
    QString DisplayFormat() const { return FRules.DisplayFormat; }
    void SetDisplayFormat(const QString &v);
    bool Thousands() const { return FRules.Thousands; }
    // Always off for hex.
    void SetThousands(bool v);
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool v) { FEditorEnabled = v; }
    bool ArrowKeys() const { return FArrowKeys; }
    void SetArrowKeys(bool v) { FArrowKeys = v; }
    bool ShowButton() const { return FShowButton; }
    void SetShowButton(bool v);
    TMySpinButtonKind ButtonKind() const { return FButtonKind; }
    void SetButtonKind(TMySpinButtonKind v);
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool v) { FAutoSelect = v; }

    const TNotifyEvent &OnTopClick() const { return FOnTopClick; }
    void SetOnTopClick(TNotifyEvent v) { FOnTopClick = std::move(v); }
    const TNotifyEvent &OnBottomClick() const { return FOnBottomClick; }
    void SetOnBottomClick(TNotifyEvent v) { FOnBottomClick = std::move(v); }
    // Fires when a text change changed the number.
    const TNotifyEvent &OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent v) { FOnChange = std::move(v); }
    const TNotifyEvent &OnEnter() const { return FOnEnter; }
    void SetOnEnter(TNotifyEvent v) { FOnEnter = std::move(v); }
    // Not fired when leaving was refused for a value out of range.
    const TNotifyEvent &OnExit() const { return FOnExit; }
    void SetOnExit(TNotifyEvent v) { FOnExit = std::move(v); }

    // One step up or down (buttons, arrow keys, wheel); a read-only edit only beeps.
    virtual void StepUp();
    virtual void StepDown();
    // Where a derived class changes how the limits apply.
    virtual double ClampToLimits(double v) const { return Rules().ClampToLimits(v); }
    virtual double CheckLimits(bool RaiseOnError, double v) const { return Rules().CheckLimits(RaiseOnError, v); }

    TMySpinButton *SpinButton() const { return FSpinButton; }
    TMyUpDown *UpDown() const { return FUpDown; }
    QWidget *ButtonHolder() const { return FButtonHolder; }
    // The up-down's click: takes the focus, then steps.
    void UpDownClick(TUDBtnType Button);
    // Whether the edit counts as focused (kept through a refused exit).
    bool SpinFocused() const { return FSpinFocused; }

protected:
    // The value of the text as it stands.
    virtual double GetValue() const = 0;
    virtual void DoSetValue(double v) = 0;
    // The text for what the user typed: reformatted, not moved inside the limits.
    virtual void ShowTypedValue(double v) = 0;
    // While focused, a float with a DisplayFormat shows Decimal decimals.
    virtual void ShowFocusedFormat();
    virtual bool AcceptsChar(QChar Key) const;
    // The rules with the user's current separators.
    const TMySpinEditValueRules &Rules() const;
    bool NegativeSign() const { return FNegativeSign; }
    // Sets the text keeping the modified flag.
    void SetTextKeepModified(const QString &text);

    void TextChanged() override;
    void FocusReceived(QFocusEvent *e) override;
    void FocusLost(QFocusEvent *e) override;
    void BoundsChanged() override;
    void FontChanged() override;
    void EnabledChanged() override;
    bool ClipboardCommandAllowed(TMyClipboardCommand Command) const override;
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void RecreateButton();
    void ResizeButton();
    void SetEditRect();
    // The change processing of a text change.
    void ProcessChange();
    void Step(double delta, const TNotifyEvent &after);
    // Leaving the edit (focus to another control of the window).
    void Leave();
    void RefuseLeave(const QString &message);
    bool KeyPressHandled(QKeyEvent *e);
    bool TypedCharHandled(QKeyEvent *e, QChar typed);
    void SetLimit(double &limit, double value, bool minimum);

    mutable TMySpinEditValueRules FRules;
    TMyCheckOptions FCheckOptions{coCheckOnChange | coCheckOnExit | coCropBeyondLimit};
    double FIncrement = 1;
    bool FEditorEnabled = true;
    bool FArrowKeys = true;
    bool FShowButton = true;
    TMySpinButtonKind FButtonKind = mysbkDiagonal;
    bool FAutoSelect = true;
    bool FAutoCheckMin = true;
    bool FAutoCheckMax = true;
    double FOldValue = 0;
    QString FTextWithoutValue; // the last text given for no value (null: none yet)
    bool FSpinFocused = false;
    bool FNegativeSign = false;
    bool FChanging = false;
    bool FTypedUnchecked = false; // see HoldsTypedValue
    TNotifyEvent FOnTopClick;
    TNotifyEvent FOnBottomClick;
    TNotifyEvent FOnChange;
    TNotifyEvent FOnEnter;
    TNotifyEvent FOnExit;
    TMyUpDown *FUpDown = nullptr;         // owned (child)
    QWidget *FButtonHolder = nullptr;     // owned (child)
    TMySpinButton *FSpinButton = nullptr; // owned (child of the holder)
};

// The spin edit's text and value rules: text "0" at construction.
class TMyCustomSpinEdit : public TMyBaseSpinEdit
{
    Q_OBJECT
public:
    explicit TMyCustomSpinEdit(QWidget *parent = nullptr);

protected:
    double GetValue() const override;
    void DoSetValue(double v) override;
    void ShowTypedValue(double v) override;
};

// Every spin edit of the window takes what the user typed (TakeTypedValue); false
// when one refuses it (its reason is shown, the focus goes to it).
bool TakeTypedSpinValues(QWidget *aWindow);

class TMySpinEdit : public TMyCustomSpinEdit
{
    Q_OBJECT
public:
    explicit TMySpinEdit(QWidget *parent = nullptr) : TMyCustomSpinEdit(parent) {}
};
