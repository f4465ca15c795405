/*
 * Measures, places and shows a tool-tip window beside an owner control, and a variant whose text
 * comes from a parameter item. CalcHintRect sizes the text, OwnerHintPlacement or the
 * CalcOwnerHintRect hook moves that size beside the owner, and ActivateHint clamps the result to
 * the screen and shows it. Line breaks are reduced to plain line feeds for measuring and for
 * display alike, so that the two agree. The item variant listens through an event link, which
 * moves along when the item is exchanged and is unregistered before the window goes.
 */
#include "MyHintWindow.h"

#include "BaseEventLink.h"
#include "BaseNotValidHintSettings.h"
#include "BaseParamItem.h"
#include "ParamItemHintText.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolTip>

#include <algorithm>
#include <cstdlib>

namespace {

// A rectangle from its left, top, right and bottom edges (right and bottom exclusive).
QRect HintRectLTRB(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

// Room around the text inside the window's one-pixel border.
constexpr int HintMarginX = 4;
constexpr int HintMarginY = 2;

} // namespace

// For a corner at (300, 200), an owner 100 wide and a hint of 60 by 20, AlignLeft starts at x 200,
// AlignHCenter at 220 (d = 20) and any other alignment at 300, each with its top at 200. With
// AlignHCenter a hint 160 wide gets d = 30 and starts at 230.
QRect OwnerHintPlacement(Qt::Alignment align, QPoint ownerBottomRight, int ownerWidth, const QRect &r)
{
    const int px = ownerBottomRight.x();
    const int py = ownerBottomRight.y();
    const int rLeft = r.left();
    const int rRight = r.left() + r.width();
    const int rTop = r.top();
    const int rBottom = r.top() + r.height();
    if (align & Qt::AlignLeft)
        return HintRectLTRB(px - ownerWidth, py + rTop, px - ownerWidth + rRight, py + rBottom);
    if (align & Qt::AlignHCenter) {
        const int d = std::abs((ownerWidth - (rRight - rLeft)) / 2);
        return HintRectLTRB(px - ownerWidth + d, py + rTop, px - ownerWidth + rRight + d, py + rBottom);
    }
    return HintRectLTRB(px + rLeft, py + rTop, px + rRight, py + rBottom);
}

QRect KeepHintOnScreen(const QRect &rect, const QRect &available)
{
    if (!available.isValid())
        return rect;
    QRect r = rect;
    // The outer max wins over the min, so a hint larger than the screen keeps its left and top
    // edges visible. On a screen from 0 to 1920, a hint 200 wide at 1800 moves to 1720.
    r.moveLeft(std::max(available.left(), std::min(r.left(), available.left() + available.width() - r.width())));
    r.moveTop(std::max(available.top(), std::min(r.top(), available.top() + available.height() - r.height())));
    return r;
}

TMyHintWindow::TMyHintWindow(QWidget *owner) : QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setWordWrap(true);
    // Plain text keeps markup characters literal, as CalcHintRect measures them.
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setMargin(0);
    setContentsMargins(HintMarginX, HintMarginY, HintMarginX, HintMarginY);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setPalette(QToolTip::palette());
    hide();
}

void TMyHintWindow::SetColor(const QColor &Value)
{
    QPalette p = palette();
    p.setColor(QPalette::ToolTipBase, Value);
    setPalette(p);
}

QColor TMyHintWindow::Color() const
{
    return palette().color(QPalette::ToolTipBase);
}

QRect TMyHintWindow::CalcHintRect(int maxWidth, const QString &text) const
{
    const int frame = 2 * frameWidth();
    // A maximum width of 200 leaves 190 for the text after the two border pixels and the margins;
    // the lower bound of 1 keeps the wrapping width positive for tiny maximum widths.
    const int textWidth = std::max(1, maxWidth - frame - 2 * HintMarginX);
    const QRect bounds = fontMetrics().boundingRect(QRect(0, 0, textWidth, 100000),
                                                    Qt::TextWordWrap | Qt::TextExpandTabs, text);
    return QRect(0, 0, bounds.width() + frame + 2 * HintMarginX + 1, bounds.height() + frame + 2 * HintMarginY);
}

QRect TMyHintWindow::OwnerHintRect(const QString &text)
{
    QWidget *owner = OwnerControl();
    if (!owner)
        return QRect();
    const QRect r = CalcHintRect(FMaxWidth, QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    QRect placed;
    if (!CalcOwnerHintRect(r, placed))
        placed = OwnerHintPlacement(FAlignToOwner, owner->mapToGlobal(QPoint(owner->width(), owner->height())),
                                    owner->width(), r);
    return placed;
}

void TMyHintWindow::ActivateHint(const QRect &rect, const QString &text)
{
    // Stored before the check for an empty rectangle, so HintText reports the text even when there
    // is no owner to show it beside. The stored text keeps its original line breaks.
    FHintText = text;
    if (rect.isEmpty())
        return;
    // Without an owner the screen is the one under the hint's corner; screenAt gives null for a
    // point outside every screen, hence the fallback to the primary one.
    QScreen *screen = OwnerControl() ? OwnerControl()->screen() : QGuiApplication::screenAt(rect.topLeft());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    setText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    setGeometry(KeepHintOnScreen(rect, screen ? screen->availableGeometry() : QRect()));
    show();
    raise();
}

void TMyHintWindow::ShowOwnerHint()
{
    const QString text = GetOwnerHintText();
    if (!text.isEmpty())
        ActivateHint(OwnerHintRect(text), text);
}

void TMyHintWindow::ShowHint(const QString &Message, QPoint Point, Qt::Alignment align)
{
    if (Message.isEmpty())
        return;
    const QRect r = CalcHintRect(FMaxWidth, QString(Message).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    // Here width() is still the width from before ActivateHint resizes the window for this
    // message.
    ActivateHint(OwnerHintPlacement(align ? align : FAlignToOwner, Point, width(), r), Message);
}

void TMyHintWindow::ApplySettingsFromHintSettings(const TBaseNotValidHintSettings *Settings)
{
    if (!Settings)
        return;
    SetColor(Settings->Color());
    setFont(Settings->Font().Font);
    // Read after SetColor, so that the copy already holds the new background and setPalette does
    // not undo it.
    QPalette p = palette();
    p.setColor(QPalette::ToolTipText, Settings->Font().Color);
    setPalette(p);
    FMaxWidth = Settings->MaxWidth();
    FAlignToOwner = Settings->AlignTo();
    update();
}

TMyParamItemHintWindow::TMyParamItemHintWindow(QWidget *owner)
    : TMyHintWindow(owner), FParameterItemLink(new TParamItemEventLink(this))
{
    FParameterItemLink->SetOnChanged([this](QObject *) { ItemChanged(); });
}

TMyParamItemHintWindow::~TMyParamItemHintWindow()
{
    // The link is a child of this window and is deleted later, by the QObject destructor, so the
    // item lets go of it while it still exists.
    if (FParameterItem)
        FParameterItem->UnRegisterLink(FParameterItemLink);
}

void TMyParamItemHintWindow::SetParameterItem(TBaseParamItem *Value)
{
    if (FParameterItem == Value)
        return;
    // A vanishing item has already let its links go.
    if (FParameterItem)
        FParameterItem->UnRegisterLink(FParameterItemLink);
    FParameterItem = Value;
    if (FParameterItem)
        FParameterItem->RegisterLink(FParameterItemLink);
    FCurrentHintText = BuildHintText();
}

void TMyParamItemHintWindow::ApplySettingsFromHintSettings(const TBaseNotValidHintSettings *Settings)
{
    TMyHintWindow::ApplySettingsFromHintSettings(Settings);
    if (!Settings)
        return;
    FShowUnitStr = Settings->ShowUnitStrEnabled();
    FShowUnitInParamItemUnit = Settings->ShowUnitInParamItemUnit();
}

QString TMyParamItemHintWindow::BuildNotValidText()
{
    // The leading :: reaches the free function; inside the class the plain name would find this
    // method instead.
    return ::BuildNotValidText(FParameterItem, TLimitHintOptions{FShowUnitStr, FShowUnitInParamItemUnit});
}

QString TMyParamItemHintWindow::BuildHintText()
{
    if (!FParameterItem || FParameterItem->ValueValid())
        return QString();
    return BuildNotValidText();
}

void TMyParamItemHintWindow::ShowOwnerParamHint()
{
    const QString text = BuildHintText();
    ActivateHint(OwnerHintRect(text), text);
}

void TMyParamItemHintWindow::ShowNotValidValueNotAssignedHint()
{
    // Uses BuildNotValidText rather than BuildHintText, which would give an empty text for a valid
    // value.
    const QString text =
        BuildNotValidText() + QStringLiteral("\r\n") + tr("Not assigned to parameter item!");
    ActivateHint(OwnerHintRect(text), text);
}

void TMyParamItemHintWindow::ItemChanged()
{
    // Rebuilt before the visibility is looked at, so the text is current in a hidden window too. A
    // visible window is measured and placed again, because the new text may need another size; a
    // hidden one is not opened.
    FCurrentHintText = BuildHintText();
    if (!FParameterItem || FParameterItem->ValueValid())
        hide();
    else if (isVisible())
        ActivateHint(OwnerHintRect(FCurrentHintText), FCurrentHintText);
}
