/*
 * Implements a non-editable combo box whose lines may be plain text or caption=value pairs,
 * showing the caption while the program works with the value. A user's pick reaches Change through
 * the activated signal; a value set by the program goes through DoCaptionValueChanged, which calls
 * Change only if so configured. While the list is open, the box tracks the highlighted line and
 * shows hints for the lines. Painting and the tooltip share FieldText and ShownFieldText, so they
 * agree on what is cut short. In read-only mode the input handlers swallow whatever would open the
 * list or alter the selection.
 */
#include "MyBaseComboBox.h"

#include "CaptionValueLines.h"
#include "FormatSettings.h"
#include "MyHintWindow.h"
#include "Format.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include <cmath>

namespace {

// Shows the caption part of caption=value lines in the open list.
class TMyComboCaptionDelegate : public QStyledItemDelegate
{
public:
    explicit TMyComboCaptionDelegate(TMyBaseCustomComboBox *combo) : QStyledItemDelegate(combo), FCombo(combo) {}

    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        // Only the drawn text changes; itemText still returns the whole line, which the value
        // lookups need.
        if (!FCombo->CaptionValueMode())
            return QStyledItemDelegate::displayText(value, locale);
        return ShownCaptionOfLine(value.toString(), FCombo->CaptionValueSeparator());
    }

private:
    TMyBaseCustomComboBox *FCombo;
};

// Width the item hints wrap at, and how far below the cursor they stand.
constexpr int ComboItemHintMaxWidth = 150;
constexpr int ComboItemHintGapY = 25;

// Returns -1 for empty, unreadable or non-finite text, so a line whose value really is -1 looks
// the same to the caller.
double ComboTextToFloat(const QString &text)
{
    double value = 0;
    if (text.isEmpty() || !TryStrToFloat(text, value, TFormatSettings::Current()) || !std::isfinite(value))
        return -1;
    return value;
}

} // namespace

TMyBaseCustomComboBox::TMyBaseCustomComboBox(QWidget *parent)
    : TMyCustomComboBoxEx(parent), FEmptyFontColor(palette().color(QPalette::PlaceholderText)),
      FItemHintWindow(new TMyHintWindow(this))
{
    setEditable(false);
    setItemDelegate(new TMyComboCaptionDelegate(this));
    FItemHintWindow->SetMaxWidth(ComboItemHintMaxWidth);
    // Mouse moves over the lines arrive at the viewport, not at the view, so both are watched.
    view()->viewport()->installEventFilter(this);
    view()->installEventFilter(this);
    // Qt emits activated for a user's choice and not for setCurrentIndex, so selecting a line from
    // code does not run Change by this route.
    connect(this, &QComboBox::activated, this, [this] { Change(); });
    connect(this, &QComboBox::highlighted, this, [this](int index) {
        if (FPopupOpen)
            SetDropDownFocusedIndex(index);
    });
}

TMyBaseCustomComboBox::~TMyBaseCustomComboBox()
{
    // The list's viewport goes with the box; no hint for it any more.
    if (QAbstractItemView *v = view()) {
        v->viewport()->removeEventFilter(this);
        v->removeEventFilter(this);
    }
}

// ---- lines --------------------------------------------------------------------

QStringList TMyBaseCustomComboBox::Items() const
{
    QStringList lines;
    for (int i = 0; i < count(); ++i)
        lines.append(itemText(i));
    return lines;
}

void TMyBaseCustomComboBox::SetItems(const QStringList &Lines)
{
    // Filling an empty QComboBox selects its first line by itself. Signals stay blocked until that
    // is undone below, so a refill ends silently with no line selected and the caller must choose
    // one again.
    const QSignalBlocker quiet(this);
    clear();
    addItems(Lines);
    setCurrentIndex(-1);
    update();
}

// ---- caption/value ------------------------------------------------------------

void TMyBaseCustomComboBox::SetCaptionValueMode(bool Value)
{
    FCaptionValueMode = Value;
    update();
}

void TMyBaseCustomComboBox::SetCaptionValueSeparator(QChar Value)
{
    FSeparator = Value;
    update();
}

void TMyBaseCustomComboBox::SetCaptionValueMultiValueSeparator(const QString &Value)
{
    FMultiSeparator = Value;
    update();
}

void TMyBaseCustomComboBox::SetShowItemHint(bool Value)
{
    FShowItemHint = Value;
    // With the flag off, mouse moves no longer update the hint, so one already on screen has to be
    // closed here.
    if (!Value)
        HideItemHint();
    update();
}

// Gives the first of several values: "Both=1;2" reads as "1" when ";" is the multi-value
// separator. The result is empty outside caption/value mode and when no line is selected.
QString TMyBaseCustomComboBox::CaptionValue() const
{
    if (!FCaptionValueMode || currentIndex() < 0)
        return QString();
    return FirstValueOfLine(currentText(), FSeparator, FMultiSeparator);
}

void TMyBaseCustomComboBox::SetCaptionValue(const QString &Value)
{
    // Setting the value already shown ends here, without any callback.
    if (!FCaptionValueMode || count() == 0 || Value == CaptionValue())
        return;
    if (!Value.isEmpty() || currentIndex() < 0) {
        const int found = IndexOfLineWithValue(Items(), Value, FSeparator, FMultiSeparator);
        // A value that no line has leaves the selection as it was, yet the callbacks below still
        // run. A caller that needs to know must read CaptionValue back.
        if (found >= 0)
            setCurrentIndex(found);
    } else {
        // An empty Value clears the selection instead of searching for a line with an empty value.
        setCurrentIndex(-1);
    }
    DoCaptionValueChanged();
}

double TMyBaseCustomComboBox::GetCaptionValueInFloat() const
{
    return FCaptionValueMode ? ComboTextToFloat(CaptionValue()) : -1;
}

// The number is found by its text, so a line holding "1.50" is not matched by a number formatted
// as "1.5".
void TMyBaseCustomComboBox::SetCaptionValueInFloat(double Value)
{
    if (FCaptionValueMode)
        SetCaptionValue(CaptionValueTextOfFloat(Value));
}

int32_t TMyBaseCustomComboBox::GetCaptionValueInInteger() const
{
    // Fractions are cut toward zero, so 2.9 gives 2. Text that is no number arrives here as -1 and
    // stays -1.
    return static_cast<int32_t>(std::trunc(GetCaptionValueInFloat()));
}

void TMyBaseCustomComboBox::SetCaptionValueInInteger(int32_t Value)
{
    if (FCaptionValueMode)
        SetCaptionValue(QString::number(Value));
}

// Unlike the painted text, this does not fall back to the whole line: "=5" gives an empty caption.
QString TMyBaseCustomComboBox::Caption() const
{
    return FCaptionValueMode ? CaptionOfLine(currentText(), FSeparator) : currentText();
}

void TMyBaseCustomComboBox::SetCaption(const QString &Value)
{
    if (!FCaptionValueMode || count() == 0) {
        // Here a text that is not found clears the selection, as findText returns -1. In
        // caption/value mode an unknown caption leaves the selection alone. Neither path calls
        // DoCaptionValueChanged.
        setCurrentIndex(findText(Value, Qt::MatchExactly | Qt::MatchCaseSensitive));
        return;
    }
    if (!Value.isEmpty() || currentIndex() < 0) {
        const int found = IndexOfLineWithCaption(Items(), Value, FSeparator);
        if (found >= 0)
            setCurrentIndex(found);
    } else {
        setCurrentIndex(-1);
    }
}

// The value callback runs before the general one, so an OnChange handler can rely on what the
// former has set up.
void TMyBaseCustomComboBox::DoCaptionValueChanged()
{
    if (FOnCaptionValueChanged)
        FOnCaptionValueChanged(this);
    if (FChangeAfterCaptionValue)
        Change();
}

void TMyBaseCustomComboBox::Change()
{
    if (FOnChange)
        FOnChange(this);
}

// ---- the open list ------------------------------------------------------------

QString TMyBaseCustomComboBox::GetDropDownFocusedItemCaptionValue() const
{
    const int index = GetDropDownFocusedItemIndex();
    if (!FCaptionValueMode || index < 0 || index >= count())
        return QString();
    // Returns the whole value part, "1;2" for "Both=1;2", where CaptionValue would give just "1".
    return ValueOfLine(itemText(index), FSeparator);
}

double TMyBaseCustomComboBox::GetDropDownFocusedItemCaptionValueInFloat() const
{
    return ComboTextToFloat(GetDropDownFocusedItemCaptionValue());
}

int32_t TMyBaseCustomComboBox::GetDropDownFocusedItemCaptionValueInInteger() const
{
    return static_cast<int32_t>(std::trunc(GetDropDownFocusedItemCaptionValueInFloat()));
}

void TMyBaseCustomComboBox::SetDropDownFocusedIndex(int Index)
{
    // The highlighted signal and showPopup can both report the same line; this keeps it from being
    // announced twice.
    if (Index == FDropDownFocusedIndex)
        return;
    FDropDownFocusedIndex = Index;
    DoDropDownFocusedItemChanged();
}

void TMyBaseCustomComboBox::DoDropDownFocusedItemChanged()
{
    if (FOnDropDownFocusedItemChanged)
        FOnDropDownFocusedItemChanged(this);
}

void TMyBaseCustomComboBox::showPopup()
{
    if (FReadOnly)
        return;
    view()->setMinimumWidth(FDropDownWidth);
    // Set before the base call, because the highlighted handler ignores lines while this is false.
    FPopupOpen = true;
    TMyCustomComboBoxEx::showPopup();
    // The list opens on the selected line without announcing it.
    SetDropDownFocusedIndex(view()->currentIndex().row());
}

void TMyBaseCustomComboBox::hidePopup()
{
    HideItemHint();
    TMyCustomComboBoxEx::hidePopup();
    FPopupOpen = false;
    // Assigned directly rather than through the setter, so closing the list does not run the
    // focused-item callback. The next opening then announces its line afresh.
    FDropDownFocusedIndex = -1;
}

bool TMyBaseCustomComboBox::event(QEvent *e)
{
    // A field that shows its text cut short gives it whole below its own hint.
    if (e->type() == QEvent::ToolTip) {
        const QString whole = FieldText();
        if (!whole.isEmpty() && ShownFieldText() != whole) {
            TMyHintInfo info;
            info.HintControl = this;
            info.CursorPos = static_cast<QHelpEvent *>(e)->globalPos();
            info.HintStr = toolTip().isEmpty() ? whole : toolTip() + QLatin1Char('\n') + whole;
            if (PrepareHint(info))
                ShowControlHint(info);
            // Handled even if PrepareHint declines, so the ordinary tooltip does not appear
            // instead.
            return true;
        }
    }
    return TMyCustomComboBoxEx::event(e);
}

bool TMyBaseCustomComboBox::eventFilter(QObject *watched, QEvent *e)
{
    QWidget *viewport = view()->viewport();
    if (watched == viewport && e->type() == QEvent::MouseMove && FShowItemHint)
        ShowItemHintAt(static_cast<QMouseEvent *>(e)->position().toPoint());
    else if ((watched == viewport || watched == view()) && (e->type() == QEvent::Leave || e->type() == QEvent::Hide))
        HideItemHint();
    // Events are only observed here; the base class still decides whether they are consumed.
    return TMyCustomComboBoxEx::eventFilter(watched, e);
}

// The hint of the line under the cursor (list coordinates), placed from the
// box's own origin and the cursor, below it by the hint's height and a gap.
void TMyBaseCustomComboBox::ShowItemHintAt(QPoint ListPos)
{
    const int row = view()->indexAt(ListPos).row();
    // The hints may be fewer than the lines, and indexAt gives row -1 between or below them; both
    // cases count as no hint.
    const QString hint = row >= 0 && row < FItemsHints.size() ? FItemsHints.at(row) : QString();
    if (hint.isEmpty()) {
        HideItemHint();
        return;
    }
    const QRect size = FItemHintWindow->CalcHintRect(ComboItemHintMaxWidth, hint);
    // With the cursor at (10, 30) in the list and a hint 16 high, the point lies at (10, 71) from
    // the box's origin: 30 + 16 + 25.
    const QPoint at = mapToGlobal(QPoint(0, 0)) + ListPos + QPoint(0, size.height() + ComboItemHintGapY);
    FItemHintWindow->ShowHint(hint, at, Qt::AlignRight);
}

void TMyBaseCustomComboBox::HideItemHint()
{
    FItemHintWindow->ReleaseHint();
}

// ---- empty value and painting -------------------------------------------------

void TMyBaseCustomComboBox::SetEmptyValue(const QString &Value)
{
    FEmptyValue = Value;
    update();
}

void TMyBaseCustomComboBox::SetEmptyFontColor(const QColor &Value)
{
    FEmptyFontColor = Value;
    update();
}

bool TMyBaseCustomComboBox::EmptyValueShown() const
{
    // The empty text gives way while the box has focus, so a focused box without a selection shows
    // blank.
    return currentIndex() < 0 && !EmptyText().isEmpty() && !hasFocus();
}

QString TMyBaseCustomComboBox::FieldText() const
{
    if (EmptyValueShown())
        return EmptyText();
    if (FCaptionValueMode && currentIndex() >= 0)
        return ShownCaptionOfLine(currentText(), FSeparator);
    return currentText();
}

int TMyBaseCustomComboBox::FieldTextRoom() const
{
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // The style draws the text inset by a pixel each side, after the icon.
    int room = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this).width() - 2;
    if (!opt.currentIcon.isNull())
        room -= opt.iconSize.width() + 4;
    return room;
}

QString TMyBaseCustomComboBox::ShownFieldText() const
{
    return fontMetrics().elidedText(FieldText(), Qt::ElideMiddle, FieldTextRoom());
}

void TMyBaseCustomComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    // A text of the derived box's own (a value not read) keeps the text colour.
    if (EmptyValueShown() && EmptyText() == FEmptyValue) {
        // Both roles are set because styles differ in which one they draw the label with.
        opt.palette.setColor(QPalette::ButtonText, FEmptyFontColor);
        opt.palette.setColor(QPalette::Text, FEmptyFontColor);
    }
    // A text wider than the field loses its middle rather than its end.
    opt.currentText = ShownFieldText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
    // Ended before the frame is drawn, as a widget can have only one active painter and
    // PaintHighlightFrame is given the widget, not this painter.
    painter.end();
    if (DotNetHighlighting())
        PaintHighlightFrame(this, Highlighted());
}

// ---- read-only and wheel ------------------------------------------------------

// Every key that would open the list or change the selection: arrows, paging,
// F4, space, Backspace and typed characters (the list's keyboard search).
bool TMyBaseCustomComboBox::ReadOnlyBlocksKey(const QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_F4:
    case Qt::Key_Space:
    case Qt::Key_Backspace:
        return true;
    default:
        break;
    }
    const QString typed = e->text();
    // Control characters below 32 pass, so Tab (9) can still move the focus and Escape (27) still
    // reaches the dialog. Ctrl combinations pass too, unless their key is in the list above.
    return !typed.isEmpty() && typed.at(0).unicode() >= 32 && !(e->modifiers() & Qt::ControlModifier);
}

void TMyBaseCustomComboBox::keyPressEvent(QKeyEvent *e)
{
    if (FReadOnly && ReadOnlyBlocksKey(e)) {
        // Accepting the event keeps the blocked key from travelling on to the parent widget.
        e->accept();
        return;
    }
    TMyCustomComboBoxEx::keyPressEvent(e);
}

// A change by wheel would be a change the read-only box never writes.
void TMyBaseCustomComboBox::wheelEvent(QWheelEvent *e)
{
    if (FReadOnly || !FUseMouseWheelOn) {
        // The accepted event goes no further, so an enclosing scroll area does not move either.
        e->accept();
        return;
    }
    TMyCustomComboBoxEx::wheelEvent(e);
}

void TMyBaseCustomComboBox::mousePressEvent(QMouseEvent *e)
{
    if (FReadOnly) {
        // A read-only box can still be focused by a click where its focus policy allows it; only
        // the opening of the list is held back.
        if (focusPolicy() & Qt::ClickFocus)
            setFocus(Qt::MouseFocusReason);
        e->accept();
        return;
    }
    TMyCustomComboBoxEx::mousePressEvent(e);
}

void TMyBaseCustomComboBox::mouseDoubleClickEvent(QMouseEvent *e)
{
    // The second press of a double-click arrives as this event, not as a mouse press, so it needs
    // the same block.
    if (FReadOnly) {
        e->accept();
        return;
    }
    TMyCustomComboBoxEx::mouseDoubleClickEvent(e);
}
