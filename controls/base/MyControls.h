#pragma once

#include "Persistent.h"

#include <QColor>
#include <QEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

class TMyHintWindow;

// The two choices of HintColor besides a plain colour. clHintDefault takes the hint
// colour of the nearest ancestor control that has one, else the application's
// tool-tip colour; clHintNone takes the application's tool-tip colour.
inline const QColor clHintDefault{};
inline const QColor clHintNone{0, 0, 0, 0};

// Makes the hint window a control's tool-tips show in (the design's hint window class).
using TMyHintWindowClass = std::function<TMyHintWindow *()>;

// What a control's tool-tip is about to show; PrepareHint may change it.
struct TMyHintInfo
{
    QWidget *HintControl = nullptr;
    QPoint CursorPos; // screen
    // Where the hint's top-left corner goes (screen); none: below the cursor.
    std::optional<QPoint> HintPos;
    QString HintStr;
    QColor HintColor;
    TMyHintWindowClass HintWindowClass;
};

// The hint colour a control keeps; see clHintDefault and clHintNone.
class TMyHintColorOwner
{
public:
    virtual ~TMyHintColorOwner() = default;
    QColor HintColor() const { return FHintColor; }
    void SetHintColor(const QColor &Value) { FHintColor = Value; }

private:
    QColor FHintColor = clHintDefault;
};

// The colour the hint of control shows in, resolving clHintDefault and clHintNone.
QColor ResolveHintColor(const QWidget *control);
// The application's tool-tip background.
QColor ApplicationHintColor();

// Shows the tool-tip text beside the cursor in a hint window of the info's class
// (a shared one without a class) until HideControlHint or the control is left.
void ShowControlHint(const TMyHintInfo &info);
// Hides the shown tool-tip; with a control, only when it belongs to that control.
void HideControlHint(const QWidget *control = nullptr);
// The tool-tip window shown now, or null.
TMyHintWindow *ShownControlHint();

// Every control sounds its error beep through one replaceable function (tests
// count beeps). Null restores the system beep; answers the previous function.
using TMyBeepFunction = std::function<void()>;
TMyBeepFunction SetMyBeepFunction(TMyBeepFunction beep);
void MyBeep();

// The application's error display for a failure no caller can take: an error
// box through the dialog service (tests script it).
void ShowControlError(const std::exception &error);

// Draws the highlight frame over the whole control: an outer ring in the
// highlight colour (grey when not highlighted) and an inner one in the highlight
// colour (the control's own background colour when not highlighted).
void PaintHighlightFrame(QWidget *control, bool highlighted);
inline const QColor MyHighlightColor{0, 56, 115};

// The shared behaviour of the program's base controls over a Qt widget class:
// Qt events become overridable operations and events (mouse enter and leave,
// focus, bounds, visibility, enabled state, font and palette), tool-tips show in
// the program's hint window with the control's HintColor, and an optional
// highlight frame is painted after the widget's own paint.
template <class TBase>
class TMyControlExT : public TBase, public TMyHintColorOwner
{
public:
    explicit TMyControlExT(QWidget *parent = nullptr) : TBase(parent) {}

    bool MouseOver() const { return FMouseOver; }
    const TMyHintWindowClass &HintWindowClass() const { return FHintWindowClass; }
    void SetHintWindowClass(TMyHintWindowClass Value) { FHintWindowClass = std::move(Value); }

    const TNotifyEvent &OnMouseEnter() const { return FOnMouseEnter; }
    void SetOnMouseEnter(TNotifyEvent Value) { FOnMouseEnter = std::move(Value); }
    const TNotifyEvent &OnMouseLeave() const { return FOnMouseLeave; }
    void SetOnMouseLeave(TNotifyEvent Value) { FOnMouseLeave = std::move(Value); }
    const TNotifyEvent &OnParentColorChange() const { return FOnParentColorChange; }
    void SetOnParentColorChange(TNotifyEvent Value) { FOnParentColorChange = std::move(Value); }
    const TNotifyEvent &OnVisibleChanged() const { return FOnVisibleChanged; }
    void SetOnVisibleChanged(TNotifyEvent Value) { FOnVisibleChanged = std::move(Value); }
    const TNotifyEvent &OnEnabledChanged() const { return FOnEnabledChanged; }
    void SetOnEnabledChanged(TNotifyEvent Value) { FOnEnabledChanged = std::move(Value); }

    // VisibleChanged follows every change of the control's own shown/hidden state.
    void setVisible(bool visible) override
    {
        const bool wasHidden = this->isHidden();
        TBase::setVisible(visible);
        if (wasHidden != this->isHidden())
            VisibleChanged();
    }

protected:
    virtual void VisibleChanged() { Fire(FOnVisibleChanged); }
    virtual void EnabledChanged() { Fire(FOnEnabledChanged); }
    // After a resize or move.
    virtual void BoundsChanged() {}
    // The defaults let the widget handle the focus event.
    virtual void FocusReceived(QFocusEvent *e) { TBase::event(e); }
    virtual void FocusLost(QFocusEvent *e) { TBase::event(e); }
    virtual void FontChanged() {}
    // The font or palette changed because the parent's did (it is not the control's own).
    virtual void ParentFontChanged() {}
    virtual void ColorChanged() {}
    virtual void ParentColorChanged() { Fire(FOnParentColorChange); }
    virtual void CursorChanged() {}
    virtual void ShowingChanged() {}
    virtual void MouseEntered()
    {
        FMouseOver = true;
        Fire(FOnMouseEnter);
    }
    virtual void MouseLeft()
    {
        FMouseOver = false;
        Fire(FOnMouseLeave);
    }
    // Fills in the hint colour and window class; false keeps the hint hidden.
    virtual bool PrepareHint(TMyHintInfo &Info)
    {
        Info.HintColor = ResolveHintColor(this);
        if (FHintWindowClass)
            Info.HintWindowClass = FHintWindowClass;
        return true;
    }

    // The highlight frame; the classes that have one publish these.
    bool DotNetHighlighting() const { return FDotNetHighlighting; }
    void SetDotNetHighlighting(bool Value)
    {
        if (FDotNetHighlighting == Value)
            return;
        FDotNetHighlighting = Value;
        this->update();
    }
    // Has the focus or the mouse over it.
    bool Highlighted() const { return FFocused || FMouseOver; }

    bool event(QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::FocusIn:
            FFocused = true;
            FocusReceived(static_cast<QFocusEvent *>(e));
            RepaintHighlight();
            return true;
        case QEvent::FocusOut:
            FFocused = false;
            FocusLost(static_cast<QFocusEvent *>(e));
            RepaintHighlight();
            return true;
        case QEvent::ToolTip:
            ShowToolTip(static_cast<QHelpEvent *>(e));
            return true;
        default:
            break;
        }
        const bool result = TBase::event(e);
        AfterEvent(e);
        return result;
    }

    void paintEvent(QPaintEvent *e) override
    {
        TBase::paintEvent(e);
        if (FDotNetHighlighting)
            PaintHighlightFrame(this, Highlighted());
    }

private:
    void Fire(const TNotifyEvent &Event)
    {
        if (Event)
            Event(this);
    }

    void RepaintHighlight()
    {
        if (FDotNetHighlighting)
            this->update();
    }

    void AfterEvent(QEvent *e)
    {
        switch (e->type()) {
        case QEvent::Enter:
            MouseEntered();
            RepaintHighlight();
            break;
        case QEvent::Leave:
            HideControlHint(this);
            MouseLeft();
            RepaintHighlight();
            break;
        case QEvent::Resize:
        case QEvent::Move:
            BoundsChanged();
            break;
        case QEvent::EnabledChange:
            EnabledChanged();
            break;
        case QEvent::FontChange:
            if (!this->testAttribute(Qt::WA_SetFont))
                ParentFontChanged();
            FontChanged();
            break;
        case QEvent::PaletteChange:
            if (!this->testAttribute(Qt::WA_SetPalette))
                ParentColorChanged();
            ColorChanged();
            break;
        case QEvent::CursorChange:
            CursorChanged();
            break;
        case QEvent::Show:
        case QEvent::Hide:
            ShowingChanged();
            break;
        default:
            break;
        }
    }

    void ShowToolTip(QHelpEvent *e)
    {
        TMyHintInfo info;
        info.HintControl = this;
        info.CursorPos = e->globalPos();
        info.HintStr = this->toolTip();
        if (!info.HintStr.isEmpty() && PrepareHint(info))
            ShowControlHint(info);
        else
            HideControlHint(this);
    }

    TMyHintWindowClass FHintWindowClass;
    TNotifyEvent FOnMouseEnter;
    TNotifyEvent FOnMouseLeave;
    TNotifyEvent FOnParentColorChange;
    TNotifyEvent FOnVisibleChanged;
    TNotifyEvent FOnEnabledChanged;
    bool FMouseOver = false;
    bool FFocused = false;
    bool FDotNetHighlighting = false;
};

// A plain widget with the shared behaviour; the spin button derives from it.
class TMyGraphicControlEx : public TMyControlExT<QWidget>
{
    Q_OBJECT
public:
    explicit TMyGraphicControlEx(QWidget *parent = nullptr) : TMyControlExT<QWidget>(parent) {}
};

// A label with the shared behaviour and three queries about its caption.
class TMyCustomLabelEx : public TMyControlExT<QLabel>
{
    Q_OBJECT
public:
    explicit TMyCustomLabelEx(QWidget *parent = nullptr) : TMyControlExT<QLabel>(parent) {}

    // The caption does not fit the label (room for "..." kept on the right).
    bool IsTextClipped() const;
    // The caption holds a carriage return followed by a line feed.
    bool IsTextMultiLine() const;
    bool IsWordWrap() const { return wordWrap(); }
};

class TMyBaseLabel : public TMyCustomLabelEx
{
    Q_OBJECT
public:
    explicit TMyBaseLabel(QWidget *parent = nullptr) : TMyCustomLabelEx(parent) {}
};
