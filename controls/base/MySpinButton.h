#pragma once

#include "MyControls.h"

#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QSize>

#include <functional>
#include <map>
#include <memory>
#include <tuple>

class QTimer;
class QToolButton;

enum TMySpinButtonStyle : uint8_t {
    mysbsDefault, // split along the diagonal from bottom-left to top-right
    mysbsClassic, // an upper and a lower half
};
enum TMySpinButtonState : uint8_t { mysbNotDown, mysbTopDown, mysbBottomDown };

// The width of the spin edit's buttons: the scroll bar width, at most 15.
int DefaultSpinButtonWidth();

// The four faces of spin buttons of one size and style, shared by every button
// that draws them: top pressed, bottom pressed, not pressed, disabled. Rendered
// at the first draw and again after the palette changed.
class TMySpinButtonBitmaps
{
public:
    TMySpinButtonBitmaps(QSize size, TMySpinButtonStyle style, bool customGlyphs);

    QSize Size() const { return FSize; }
    TMySpinButtonStyle Style() const { return FStyle; }
    bool CustomGlyphs() const { return FCustomGlyphs; }
    int ClientCount() const { return FClientCount; }
    // The face of the state (the disabled face when not enabled), rendered with
    // the palette when it is not yet or marked for re-rendering.
    const QPixmap &Face(TMySpinButtonState state, bool enabled, const QPalette &palette);
    void MarkReRender() { FReRender = true; }
    // Times the faces were rendered.
    int RenderCount() const { return FRenderCount; }

private:
    friend class TMySpinButtonBitmapsManager;
    void Render(const QPalette &palette);

    QSize FSize;
    TMySpinButtonStyle FStyle;
    bool FCustomGlyphs;
    int FClientCount = 0;
    bool FReRender = true;
    int FRenderCount = 0;
    QPixmap FTopDown;
    QPixmap FBottomDown;
    QPixmap FNotDown;
    QPixmap FDisabled;
};

// The one cache of spin button faces, alive while at least one spin button exists.
class TMySpinButtonBitmapsManager
{
public:
    // The cache, null while no spin button exists.
    static TMySpinButtonBitmapsManager *Instance();
    // A spin button comes and goes; the first creates the cache, the last frees it.
    static void AddClient();
    static void RemoveClient();

    // The face set of that key, created when missing; counts the caller as its client.
    TMySpinButtonBitmaps *WantButtons(QSize size, bool customGlyphs, TMySpinButtonStyle style);
    // The caller stops using the set; its last client frees it.
    void ReleaseButtons(TMySpinButtonBitmaps *set);
    int SetCount() const { return int(FSets.size()); }
    int ClientCount() const { return FClientCount; }

private:
    using TKey = std::tuple<int, int, int, bool>; // width, height, style, custom glyphs
    std::map<TKey, std::unique_ptr<TMySpinButtonBitmaps>> FSets;
    int FClientCount = 0;
};

// A two-part button: a press fires the click of the half under the mouse at
// once and repeats it, after InitRepeatPause and then every RepeatPause, while
// the mouse holds that half.
class TMySpinButton : public TMyGraphicControlEx
{
    Q_OBJECT
public:
    explicit TMySpinButton(QWidget *parent = nullptr);
    ~TMySpinButton() override;

    TMySpinButtonStyle ButtonStyle() const { return FButtonStyle; }
    void SetButtonStyle(TMySpinButtonStyle Value);
    QPixmap UpGlyph() const { return FUpGlyph; }
    void SetUpGlyph(const QPixmap &Value);
    QPixmap DownGlyph() const { return FDownGlyph; }
    void SetDownGlyph(const QPixmap &Value);
    // Takes the focus when the button is pressed; cleared when it is freed.
    QWidget *FocusControl() const { return FFocusControl; }
    void SetFocusControl(QWidget *Value) { FFocusControl = Value; }
    int InitRepeatPause() const { return FInitRepeatPause; }
    void SetInitRepeatPause(int Value) { FInitRepeatPause = Value; }
    int RepeatPause() const { return FRepeatPause; }
    void SetRepeatPause(int Value) { FRepeatPause = Value; }
    const TNotifyEvent &OnTopClick() const { return FOnTopClick; }
    void SetOnTopClick(TNotifyEvent Value) { FOnTopClick = std::move(Value); }
    const TNotifyEvent &OnBottomClick() const { return FOnBottomClick; }
    void SetOnBottomClick(TNotifyEvent Value) { FOnBottomClick = std::move(Value); }

    TMySpinButtonState State() const { return FState; }
    bool Dragging() const { return FDragging; }
    // The half of a button of that size and style at the point: for the diagonal
    // style the bottom half lies below the line from the bottom-left to the
    // top-right corner; a button without width or height has no halves.
    static TMySpinButtonState HalfAt(TMySpinButtonStyle style, QSize size, QPoint pos);
    // The repeat timer, created at the first press.
    QTimer *RepeatTimer() const { return FRepeatTimer; }
    // One tick of the repeat timer (tests call it instead of waiting).
    void RepeatTimerTick();
    // The face set drawn last, null before the first paint.
    TMySpinButtonBitmaps *FaceSet() const { return FFaceSet; }

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void changeEvent(QEvent *e) override;
    void EnabledChanged() override;

private:
    // Fires the half's click; an exception stops the repeat and is reported.
    // False when the click raised.
    bool Click(TMySpinButtonState half);
    void SetState(TMySpinButtonState Value);
    void StopRepeat();
    void DropFaceSet();
    void DrawCustomGlyphs(QPainter &painter);

    TMySpinButtonStyle FButtonStyle = mysbsDefault;
    QPixmap FUpGlyph;
    QPixmap FDownGlyph;
    QPointer<QWidget> FFocusControl;
    int FInitRepeatPause = 400;
    int FRepeatPause = 100;
    TNotifyEvent FOnTopClick;
    TNotifyEvent FOnBottomClick;
    TMySpinButtonState FState = mysbNotDown;
    TMySpinButtonState FLastHalf = mysbNotDown;
    bool FDragging = false;
    bool FLeftHeld = false;
    QTimer *FRepeatTimer = nullptr; // owned (child)
    TMySpinButtonBitmaps *FFaceSet = nullptr; // in the shared cache
};

// Which arrow of an up-down was clicked.
enum TUDBtnType : uint8_t { btNext, btPrev }; // up, down

// Two arrow buttons one above the other, DefaultSpinButtonWidth wide, that
// repeat while held.
class TMyUpDown : public QWidget
{
    Q_OBJECT
public:
    using TUDClickEvent = std::function<void(QObject *Sender, TUDBtnType Button)>;

    explicit TMyUpDown(QWidget *parent = nullptr);
    ~TMyUpDown() override;

    const TUDClickEvent &OnClick() const { return FOnClick; }
    void SetOnClick(TUDClickEvent Value) { FOnClick = std::move(Value); }
    QToolButton *UpButton() const { return FUp; }
    QToolButton *DownButton() const { return FDown; }

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void Click(TUDBtnType Button);

    QToolButton *FUp;   // owned (child)
    QToolButton *FDown; // owned (child)
    TUDClickEvent FOnClick;
};
