/*
 * Draws and runs a two-part spin button, and a simpler up-down pair made of two tool buttons. Spin
 * buttons share rendered faces through a counted cache: paintEvent asks the manager for the set
 * matching size, style and custom glyphs, and a change to one of these drops the set so that the
 * next paint fetches another. A press clicks once and starts a timer, whose ticks click again
 * while FState shows a pressed half. A spin button has to count itself in as a client before it
 * wants a set, and release its set before counting itself out.
 */
#include "MySpinButton.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QSvgRenderer>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

// The glyph pictures are linked in from a static library: their registration
// must be pulled in before the first use.
static void InitSpinGlyphResources()
{
    // The static initialiser runs once, however often glyphs are drawn. Q_INIT_RESOURCE cannot be
    // used inside a namespace, which is why this function stands outside the anonymous one.
    static const bool done = [] {
        Q_INIT_RESOURCE(controls);
        return true;
    }();
    (void)done;
}

namespace {

// Returns the owning pointer by reference, so that AddClient can fill it and RemoveClient can
// empty it.
std::unique_ptr<TMySpinButtonBitmapsManager> &SpinFacesManager()
{
    static std::unique_ptr<TMySpinButtonBitmapsManager> manager;
    return manager;
}

// One arrow glyph from the resources, drawn in colour.
QImage SpinGlyph(const char *name, const QColor &colour)
{
    InitSpinGlyphResources();
    QSvgRenderer renderer(QStringLiteral(":/controls/%1.svg").arg(QLatin1String(name)));
    QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    renderer.render(&p);
    // SourceIn keeps the alpha of what was drawn and replaces its colour, so the colours inside
    // the picture do not matter, only its shape.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), colour);
    return image;
}

// Draws image centred on centre.
void SpinDrawCentred(QPainter &p, const QImage &image, QPoint centre)
{
    p.drawImage(centre - QPoint(image.width() / 2, image.height() / 2), image);
}

// A box raised (light top-left, dark bottom-right) or sunken, with soft inner edges.
void SpinDrawBox(QPainter &p, const QRect &r, bool sunken, const QPalette &pal)
{
    const QColor outerTL = sunken ? pal.color(QPalette::Dark) : pal.color(QPalette::Light);
    const QColor outerBR = sunken ? pal.color(QPalette::Light) : pal.color(QPalette::Shadow);
    const QColor innerBR = sunken ? pal.color(QPalette::Midlight) : pal.color(QPalette::Dark);
    p.setPen(outerTL);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    // Drawn after the light edges, so the bottom-left and top-right corner pixels take this
    // colour.
    p.setPen(outerBR);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(innerBR);
    p.drawLine(r.bottomLeft() + QPoint(1, -1), r.bottomRight() + QPoint(-1, -1));
    p.drawLine(r.topRight() + QPoint(-1, 1), r.bottomRight() + QPoint(-1, -1));
}

// Where the glyphs go on a face of the size, style and state.
struct TSpinGlyphCentres
{
    QPoint Up;
    QPoint Down;
};

// On a classic 20 by 20 face the glyphs sit at (10, 5) and (10, 15), and the pressed one moves by
// a pixel each way. On a diagonal face of that size the upper one sits at (6, 6), or (7, 7) while
// pressed, and the lower one at (14, 14) in every state.
TSpinGlyphCentres SpinGlyphCentres(QSize size, TMySpinButtonStyle style, TMySpinButtonState state)
{
    const int w = size.width();
    const int h = size.height();
    if (style == mysbsClassic) {
        const int shiftTop = state == mysbTopDown ? 1 : 0;
        const int shiftBottom = state == mysbBottomDown ? 1 : 0;
        return {QPoint(w / 2 + shiftTop, h / 4 + shiftTop), QPoint(w / 2 + shiftBottom, h / 2 + h / 4 + shiftBottom)};
    }
    const int upShift = state == mysbTopDown ? 2 : 1;
    return {QPoint(w / 4 + upShift, h / 4 + upShift), QPoint(3 * w / 4 - 1, 3 * h / 4 - 1)};
}

void SpinDrawDiagonalFace(QPainter &p, QSize size, TMySpinButtonState state, const QPalette &pal)
{
    const QRect r(QPoint(0, 0), size - QSize(1, 1));
    // The top half's lower-right edge, the split, the bottom half's upper-left edge.
    const QColor upper = state == mysbTopDown ? pal.color(QPalette::Light) : pal.color(QPalette::Dark);
    const QColor lower = state == mysbBottomDown ? pal.color(QPalette::Dark) : pal.color(QPalette::Light);
    const QColor tl = state == mysbTopDown ? pal.color(QPalette::Dark) : pal.color(QPalette::Light);
    const QColor br = state == mysbBottomDown ? pal.color(QPalette::Light) : pal.color(QPalette::Shadow);
    p.setPen(tl);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(br);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    const QColor lines[3] = {upper, pal.color(QPalette::Shadow), lower};
    for (int i = 0; i < 3; ++i) {
        p.setPen(lines[i]);
        // Three parallel lines, one pixel apart, with the split in the middle. At 20 by 20
        // r.bottom() and r.right() are 18, so they run from (0, 17), (0, 18) and (0, 19) to (18,
        // -1), (18, 0) and (18, 1).
        p.drawLine(QPoint(0, r.bottom() + i - 1), QPoint(r.right(), i - 1));
    }
}

void SpinDrawClassicFace(QPainter &p, QSize size, TMySpinButtonState state, const QPalette &pal)
{
    const int half = size.height() / 2;
    SpinDrawBox(p, QRect(0, 0, size.width(), half), state == mysbTopDown, pal);
    // The lower box takes the odd pixel: a height of 21 gives 10 and 11.
    SpinDrawBox(p, QRect(0, half, size.width(), size.height() - half), state == mysbBottomDown, pal);
}

QPixmap SpinRenderFace(QSize size, TMySpinButtonStyle style, bool customGlyphs, TMySpinButtonState state,
                       bool enabled, const QPalette &pal)
{
    QPixmap face(size);
    face.fill(pal.color(QPalette::Button));
    QPainter p(&face);
    if (style == mysbsClassic)
        SpinDrawClassicFace(p, size, state, pal);
    else
        SpinDrawDiagonalFace(p, size, state, pal);
    // Faces for custom glyphs stay bare, because the set is shared by buttons whose pictures may
    // differ; each button paints its own on top in DrawCustomGlyphs.
    if (customGlyphs)
        return face;
    const QColor ink = pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    const TSpinGlyphCentres at = SpinGlyphCentres(size, style, state);
    const bool classic = style == mysbsClassic;
    const int half = size.height() / 2;
    // Clipping keeps a glyph taller than its half from running into the other one.
    if (classic)
        p.setClipRect(0, 0, size.width(), half);
    SpinDrawCentred(p, SpinGlyph(classic ? "MySpinUPPOLE" : "MySpinUP", ink), at.Up);
    if (classic)
        p.setClipRect(0, half, size.width(), size.height() - half);
    SpinDrawCentred(p, SpinGlyph(classic ? "MySpinDOWNPOLE" : "MySpinDOWN", ink), at.Down);
    return face;
}

// A grey copy of a custom glyph for the disabled button.
QImage SpinGreyGlyph(const QPixmap &glyph, const QPalette &pal)
{
    QImage image = glyph.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), pal.color(QPalette::Disabled, QPalette::ButtonText));
    return image;
}

} // namespace

int DefaultSpinButtonWidth()
{
    return std::min(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent), 15);
}

// ---- face sets ---------------------------------------------------------------

TMySpinButtonBitmaps::TMySpinButtonBitmaps(QSize size, TMySpinButtonStyle style, bool customGlyphs)
    : FSize(size), FStyle(style), FCustomGlyphs(customGlyphs)
{
}

const QPixmap &TMySpinButtonBitmaps::Face(TMySpinButtonState state, bool enabled, const QPalette &palette)
{
    // The palette counts only in the call that renders; later calls get the stored faces until
    // MarkReRender is called. The returned reference points into the set, so it must not outlive
    // it.
    if (FReRender)
        Render(palette);
    if (!enabled)
        return FDisabled;
    return state == mysbTopDown ? FTopDown : state == mysbBottomDown ? FBottomDown : FNotDown;
}

void TMySpinButtonBitmaps::Render(const QPalette &palette)
{
    FTopDown = SpinRenderFace(FSize, FStyle, FCustomGlyphs, mysbTopDown, true, palette);
    FBottomDown = SpinRenderFace(FSize, FStyle, FCustomGlyphs, mysbBottomDown, true, palette);
    FNotDown = SpinRenderFace(FSize, FStyle, FCustomGlyphs, mysbNotDown, true, palette);
    FDisabled = SpinRenderFace(FSize, FStyle, FCustomGlyphs, mysbNotDown, false, palette);
    FReRender = false;
    ++FRenderCount;
}

TMySpinButtonBitmapsManager *TMySpinButtonBitmapsManager::Instance()
{
    return SpinFacesManager().get();
}

void TMySpinButtonBitmapsManager::AddClient()
{
    if (!SpinFacesManager())
        SpinFacesManager() = std::make_unique<TMySpinButtonBitmapsManager>();
    ++SpinFacesManager()->FClientCount;
}

void TMySpinButtonBitmapsManager::RemoveClient()
{
    // Freeing the manager also frees every set still in the map, so a button must have dropped its
    // set by then.
    if (SpinFacesManager() && --SpinFacesManager()->FClientCount <= 0)
        SpinFacesManager().reset();
}

TMySpinButtonBitmaps *TMySpinButtonBitmapsManager::WantButtons(QSize size, bool customGlyphs,
                                                                TMySpinButtonStyle style)
{
    const TKey key{size.width(), size.height(), int(style), customGlyphs};
    // The index operator inserts an empty pointer for a new key, which is then filled in place.
    // The set lives on the heap, so the returned pointer stays valid while other keys come and go.
    // Each call needs its own ReleaseButtons.
    std::unique_ptr<TMySpinButtonBitmaps> &set = FSets[key];
    if (!set)
        set = std::make_unique<TMySpinButtonBitmaps>(size, style, customGlyphs);
    ++set->FClientCount;
    return set.get();
}

void TMySpinButtonBitmapsManager::ReleaseButtons(TMySpinButtonBitmaps *set)
{
    // The null test comes first, so the count is lowered only for a real set. With two buttons on
    // a set, the first release leaves 1 and returns, and the second reaches 0 and erases it.
    if (!set || --set->FClientCount > 0)
        return;
    FSets.erase(TKey{set->FSize.width(), set->FSize.height(), int(set->FStyle), set->FCustomGlyphs});
}

// ---- spin button ---------------------------------------------------------------

TMySpinButton::TMySpinButton(QWidget *parent) : TMyGraphicControlEx(parent)
{
    TMySpinButtonBitmapsManager::AddClient();
    // The face covers the whole widget, so Qt need not clear the background before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(20, 20);
}

TMySpinButton::~TMySpinButton()
{
    // The set goes back first, as RemoveClient may free the manager that owns it.
    DropFaceSet();
    TMySpinButtonBitmapsManager::RemoveClient();
}

void TMySpinButton::SetButtonStyle(TMySpinButtonStyle Value)
{
    if (FButtonStyle == Value)
        return;
    FButtonStyle = Value;
    DropFaceSet();
    update();
}

void TMySpinButton::SetUpGlyph(const QPixmap &Value)
{
    FUpGlyph = Value;
    // Whether a custom glyph exists is part of the cache key, so the old set may no longer fit.
    DropFaceSet();
    update();
}

void TMySpinButton::SetDownGlyph(const QPixmap &Value)
{
    FDownGlyph = Value;
    DropFaceSet();
    update();
}

void TMySpinButton::DropFaceSet()
{
    if (FFaceSet && TMySpinButtonBitmapsManager::Instance())
        TMySpinButtonBitmapsManager::Instance()->ReleaseButtons(FFaceSet);
    FFaceSet = nullptr;
}

TMySpinButtonState TMySpinButton::HalfAt(TMySpinButtonStyle style, QSize size, QPoint pos)
{
    const int w = size.width();
    const int h = size.height();
    if (w <= 0 || h <= 0)
        return mysbNotDown;
    if (style == mysbsClassic)
        return pos.y() > h / 2 ? mysbBottomDown : mysbTopDown;
    // The split falls from the bottom-left to the top-right corner. At 20 by 20 the point (5, 10)
    // is compared with 15 and belongs to the top, while (15, 10) is compared with 5 and belongs to
    // the bottom. The division is done in double because integers would turn 15 / 20 into 0 and
    // flatten the line.
    return pos.y() > h - (double(h) / double(w)) * pos.x() ? mysbBottomDown : mysbTopDown;
}

void TMySpinButton::SetState(TMySpinButtonState Value)
{
    if (FState == Value)
        return;
    FState = Value;
    update();
}

bool TMySpinButton::Click(TMySpinButtonState half)
{
    const TNotifyEvent &handler = half == mysbTopDown ? FOnTopClick : FOnBottomClick;
    if (!handler)
        return true;
    try {
        handler(this);
    } catch (const std::exception &error) {
        // The repeat ends before the error is reported, so no further ticks fire the failing
        // handler while the report is open.
        StopRepeat();
        ShowControlError(error);
        return false;
    }
    // The handler may run its own event loop, for instance in a dialog, and the mouse button may
    // be released meanwhile; the half is then shown as not pressed.
    if (!FLeftHeld)
        SetState(mysbNotDown);
    return true;
}

void TMySpinButton::StopRepeat()
{
    if (FRepeatTimer)
        FRepeatTimer->stop();
    FDragging = false;
    FLeftHeld = false;
    SetState(mysbNotDown);
}

void TMySpinButton::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !isEnabled())
        return;
    // The focus moves before the click, so an editor that reacts to losing it does so before the
    // handler runs.
    if (FFocusControl && FFocusControl->focusPolicy() != Qt::NoFocus && FFocusControl->isEnabled()
        && !FFocusControl->hasFocus())
        FFocusControl->setFocus(Qt::MouseFocusReason);
    if (FState != mysbNotDown)
        return;
    FLastHalf = HalfAt(FButtonStyle, size(), e->position().toPoint());
    if (FLastHalf == mysbNotDown)
        return;
    FLeftHeld = true;
    SetState(FLastHalf);
    if (!Click(FLastHalf))
        return;
    if (!FRepeatTimer) {
        FRepeatTimer = new QTimer(this);
        connect(FRepeatTimer, &QTimer::timeout, this, &TMySpinButton::RepeatTimerTick);
    }
    // Started after the first click, so the handler's own running time does not shorten the pause.
    // With the defaults and a quick handler, clicks come at about 0, 400, 500 and 600 ms.
    FRepeatTimer->start(FInitRepeatPause);
    FDragging = true;
}

void TMySpinButton::RepeatTimerTick()
{
    if (!FRepeatTimer)
        return;
    // Replaces the longer first pause, and lets a changed RepeatPause take effect at the next
    // tick.
    FRepeatTimer->setInterval(FRepeatPause);
    // A modal window opened by a click takes the mouse away from the button.
    QWidget *modal = QApplication::activeModalWidget();
    // The button's own window may itself be modal; only another modal window ends the repeat.
    if (!FDragging || (modal && modal != window())) {
        StopRepeat();
        return;
    }
    // While the mouse is off the pressed half the timer keeps running without clicking, and the
    // clicks resume when the mouse returns.
    if (FState != mysbNotDown)
        Click(FState);
}

void TMySpinButton::mouseMoveEvent(QMouseEvent *e)
{
    if (!FDragging)
        return;
    const QPoint pos = e->position().toPoint();
    TMySpinButtonState state = mysbNotDown;
    // The drag stays bound to the half that was pressed: moving onto the other one shows neither
    // as pressed.
    if (rect().contains(pos) && HalfAt(FButtonStyle, size(), pos) == FLastHalf)
        state = FLastHalf;
    SetState(state);
}

void TMySpinButton::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // Cleared even when no drag has begun, because the release can arrive while the first click's
    // handler is still running, and Click looks at this flag afterwards.
    FLeftHeld = false;
    if (!FDragging)
        return;
    FDragging = false;
    if (FRepeatTimer)
        FRepeatTimer->stop();
    if (rect().contains(e->position().toPoint())) {
        FLastHalf = mysbNotDown;
        FState = mysbNotDown;
        update();
    }
}

void TMySpinButton::paintEvent(QPaintEvent *)
{
    // A resize is noticed here, at the next paint, so sizes passed through without painting put no
    // sets into the cache.
    if (FFaceSet && FFaceSet->Size() != size())
        DropFaceSet();
    if (!FFaceSet)
        FFaceSet = TMySpinButtonBitmapsManager::Instance()->WantButtons(
            size(), !FUpGlyph.isNull() || !FDownGlyph.isNull(), FButtonStyle);
    QPainter painter(this);
    painter.drawPixmap(0, 0, FFaceSet->Face(FState, isEnabled(), palette()));
    DrawCustomGlyphs(painter);
}

void TMySpinButton::DrawCustomGlyphs(QPainter &painter)
{
    // With just one custom glyph set, the other half shows no arrow, as the face is already bare.
    if (FUpGlyph.isNull() && FDownGlyph.isNull())
        return;
    const TSpinGlyphCentres at = SpinGlyphCentres(size(), FButtonStyle, FState);
    const auto draw = [&](const QPixmap &glyph, QPoint centre) {
        if (glyph.isNull())
            return;
        const QImage image = isEnabled() ? glyph.toImage() : SpinGreyGlyph(glyph, palette());
        SpinDrawCentred(painter, image, centre);
    };
    draw(FUpGlyph, at.Up);
    draw(FDownGlyph, at.Down);
}

void TMySpinButton::changeEvent(QEvent *e)
{
    TMyGraphicControlEx::changeEvent(e);
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange) {
        // The mark is on the shared set, so other buttons using it also get the newly rendered
        // faces at their next paint.
        if (FFaceSet)
            FFaceSet->MarkReRender();
        update();
    }
}

void TMySpinButton::EnabledChanged()
{
    // Disabling a held button also ends its repeat and its pressed look.
    if (!isEnabled())
        StopRepeat();
    update();
    TMyGraphicControlEx::EnabledChanged();
}

// ---- up-down -------------------------------------------------------------------

TMyUpDown::TMyUpDown(QWidget *parent) : QWidget(parent), FUp(new QToolButton(this)), FDown(new QToolButton(this))
{
    const struct {
        QToolButton *Button;
        Qt::ArrowType Arrow;
        TUDBtnType Type;
    } buttons[] = {{FUp, Qt::UpArrow, btNext}, {FDown, Qt::DownArrow, btPrev}};
    for (const auto &b : buttons) {
        b.Button->setArrowType(b.Arrow);
        // A held tool button emits clicked at every repeat, so no timer is needed here.
        b.Button->setAutoRepeat(true);
        b.Button->setFocusPolicy(Qt::NoFocus);
        // Copied by value, since the table is gone by the time the button is clicked.
        const TUDBtnType type = b.Type;
        connect(b.Button, &QToolButton::clicked, this, [this, type] { Click(type); });
    }
    setFixedWidth(DefaultSpinButtonWidth());
}

TMyUpDown::~TMyUpDown()
{
    FOnClick = nullptr;
}

void TMyUpDown::Click(TUDBtnType Button)
{
    if (!FOnClick)
        return;
    // Qt does not support exceptions passing out of a slot into its signal code, so they are
    // reported here.
    try {
        FOnClick(this, Button);
    } catch (const std::exception &error) {
        ShowControlError(error);
    }
}

void TMyUpDown::resizeEvent(QResizeEvent *)
{
    // The down button takes the odd pixel, so no gap is left at the bottom.
    const int half = height() / 2;
    FUp->setGeometry(0, 0, width(), half);
    FDown->setGeometry(0, half, width(), height() - half);
}
