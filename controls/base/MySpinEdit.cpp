#include "MySpinEdit.h"
#include "MySpinEditHeldValue.h"
#include "WheelFocusRule.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QWheelEvent>

#include <cmath>

namespace {

// The Windows three-dimensional edit border the button geometry is given against.
constexpr int SpinEditBorder = 2;

QRect SpinEditRectLTRB(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

TMyBaseSpinEdit::TMyBaseSpinEdit(QWidget *parent) : TMyCustomMaskEditEx(parent)
{
    SetStepsByWheel(this);
    RecreateButton();
    FontChanged();
}

TMyBaseSpinEdit::~TMyBaseSpinEdit()
{
    // No change processing while the buttons go.
    FChanging = true;
}

const TMySpinEditValueRules &TMyBaseSpinEdit::Rules() const
{
    FRules.Settings = TFormatSettings::Current();
    return FRules;
}

double TMyBaseSpinEdit::Value() const
{
    return FTypedUnchecked ? ClampToLimits(GetValue()) : GetValue();
}

int32_t TMyBaseSpinEdit::IntegerValue() const
{
    return TMySpinEditValueRules::IntegerValueOf(Value(), MinValue());
}

void TMyBaseSpinEdit::SetTextKeepModified(const QString &text)
{
    const bool modified = isModified();
    if (text != this->text())
        setText(text);
    setModified(modified);
}

void TMyBaseSpinEdit::ShowTextWithoutValue(const QString &text)
{
    FTypedUnchecked = false;
    FChanging = true;
    setText(text);
    setModified(false);
    FChanging = false;
    // No value is shown: whatever the user types next is a change, also the value that
    // stood here before.
    FOldValue = std::nan("");
    FTextWithoutValue = text;
}

bool TMyBaseSpinEdit::ShowsNoValue() const
{
    return !FTextWithoutValue.isNull() && text() == FTextWithoutValue;
}

// ---- limits and kinds ----------------------------------------------------------

// The check of a limit follows it automatically while its automatic flag is on:
// a limit that becomes nonzero switches its check on, one that becomes zero
// switches it off when the other limit is zero too; the other check goes along
// when this one was in its automatic state before.
void TMyBaseSpinEdit::SetLimit(double &limit, double value, bool minimum)
{
    if (limit == value)
        return;
    const double before = Value();
    const bool wasZero = limit == 0;
    const bool autoBefore = FRules.MinValue != 0 || FRules.MaxValue != 0;
    limit = value;
    bool &check = minimum ? FRules.CheckMinValue : FRules.CheckMaxValue;
    bool &otherCheck = minimum ? FRules.CheckMaxValue : FRules.CheckMinValue;
    const bool autoFlag = minimum ? FAutoCheckMin : FAutoCheckMax;
    const bool otherAutoFlag = minimum ? FAutoCheckMax : FAutoCheckMin;
    if (wasZero != (value == 0) && autoFlag) {
        const bool wasAutomatic = check == autoBefore;
        check = FRules.MinValue != 0 || FRules.MaxValue != 0;
        if (wasAutomatic && otherAutoFlag)
            otherCheck = check;
    }
    SetValue(before);
}

void TMyBaseSpinEdit::SetMinValue(double v)
{
    SetLimit(FRules.MinValue, v, true);
}

void TMyBaseSpinEdit::SetMaxValue(double v)
{
    SetLimit(FRules.MaxValue, v, false);
}

void TMyBaseSpinEdit::SetCheckMinValue(bool v)
{
    const double before = Value();
    FRules.CheckMinValue = v || FRules.MinValue != 0;
    SetValue(before);
}

void TMyBaseSpinEdit::SetCheckMaxValue(bool v)
{
    const double before = Value();
    FRules.CheckMaxValue = v || FRules.MaxValue != 0;
    SetValue(before);
}

void TMyBaseSpinEdit::SetDecimal(uint8_t v)
{
    const double before = Value();
    FRules.Decimal = v;
    SetValue(before);
}

void TMyBaseSpinEdit::SetValueType(TMySpinValueType v)
{
    if (FRules.ValueType == v)
        return;
    const double before = Value();
    FRules.ValueType = v;
    if (v != vtFloat) {
        FIncrement = TMySpinEditValueRules::RoundTiesEven(FIncrement);
        if (FIncrement == 0)
            FIncrement = 1;
    }
    if (v == vtHex)
        FRules.Thousands = false;
    SetValue(before);
}

void TMyBaseSpinEdit::SetDisplayFormat(const QString &v)
{
    const double before = Value();
    FRules.DisplayFormat = v;
    SetValue(before);
}

void TMyBaseSpinEdit::SetThousands(bool v)
{
    const double before = Value();
    FRules.Thousands = v && FRules.ValueType != vtHex;
    SetValue(before);
}

// ---- button --------------------------------------------------------------------

void TMyBaseSpinEdit::SetShowButton(bool v)
{
    if (FShowButton == v)
        return;
    FShowButton = v;
    RecreateButton();
}

void TMyBaseSpinEdit::SetButtonKind(TMySpinButtonKind v)
{
    if (FButtonKind == v)
        return;
    FButtonKind = v;
    RecreateButton();
}

void TMyBaseSpinEdit::RecreateButton()
{
    delete FUpDown;
    delete FButtonHolder;
    FUpDown = nullptr;
    FButtonHolder = nullptr;
    FSpinButton = nullptr;
    if (FShowButton && FButtonKind == mysbkStandard) {
        FUpDown = new TMyUpDown(this);
        FUpDown->SetOnClick([this](QObject *, TUDBtnType button) { UpDownClick(button); });
        FUpDown->show();
    } else if (FShowButton) {
        FButtonHolder = new QWidget(this);
        FSpinButton = new TMySpinButton(FButtonHolder);
        FSpinButton->SetButtonStyle(FButtonKind == mysbkClassic ? mysbsClassic : mysbsDefault);
        FSpinButton->SetFocusControl(this);
        FSpinButton->SetOnTopClick([this](QObject *) { StepUp(); });
        FSpinButton->SetOnBottomClick([this](QObject *) { StepDown(); });
        FButtonHolder->show();
    }
    ResizeButton();
    SetEditRect();
}

void TMyBaseSpinEdit::ResizeButton()
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int border = hasFrame() ? SpinEditBorder : 0;
    const int w = width();
    const int h = height();
    const int dw = DefaultSpinButtonWidth();
    if (FUpDown) {
        FUpDown->setGeometry(rtl ? border : w - border - dw, border, dw, h - 2 * border);
        return;
    }
    if (!FButtonHolder)
        return;
    const bool diagonal = FButtonKind == mysbkDiagonal;
    // In the client area inside the border, as the geometry is given.
    QRect r = border ? (diagonal ? QRect(w - h - 1, -1, h - 3, h - 3) : QRect(w - dw - 4, -1, dw, h - 3))
                     : (diagonal ? QRect(w - h, 0, h, h) : QRect(w - dw, 0, dw, h));
    if (rtl)
        r = border ? SpinEditRectLTRB(-1, r.top(), -1 + r.width(), r.bottom() + 1)
                   : SpinEditRectLTRB(0, r.top(), r.width(), r.bottom() + 1);
    FButtonHolder->setGeometry(r.translated(border, border));
    FSpinButton->setGeometry(1, 1, r.width() - 1, r.height() - 1);
}

void TMyBaseSpinEdit::SetEditRect()
{
    int buttonWidth = FUpDown ? FUpDown->width() : FSpinButton ? FSpinButton->width() : DefaultSpinButtonWidth();
    if (!FShowButton)
        buttonWidth = 0;
    if (layoutDirection() == Qt::RightToLeft)
        setTextMargins(buttonWidth ? buttonWidth + 1 : 0, 0, 0, 0);
    else
        setTextMargins(0, 0, buttonWidth ? buttonWidth + 2 : 0, 0);
}

void TMyBaseSpinEdit::BoundsChanged()
{
    ResizeButton();
    SetEditRect();
    TMyCustomMaskEditEx::BoundsChanged();
}

void TMyBaseSpinEdit::FontChanged()
{
    // Border lines above and below plus the font's height.
    setMinimumHeight(4 + QFontMetrics(font()).height() + 1);
    SetEditRect();
    TMyCustomMaskEditEx::FontChanged();
}

void TMyBaseSpinEdit::EnabledChanged()
{
    ResizeButton();
    TMyCustomMaskEditEx::EnabledChanged();
}

void TMyBaseSpinEdit::changeEvent(QEvent *e)
{
    TMyCustomMaskEditEx::changeEvent(e);
    if (e->type() == QEvent::LayoutDirectionChange) {
        ResizeButton();
        SetEditRect();
    }
}

void TMyBaseSpinEdit::UpDownClick(TUDBtnType Button)
{
    if ((focusPolicy() & Qt::TabFocus) && isEnabled() && isVisible())
        setFocus(Qt::OtherFocusReason);
    if (Button == btNext)
        StepUp();
    else
        StepDown();
}

// ---- change processing, steps --------------------------------------------------

void TMyBaseSpinEdit::TextChanged()
{
    ProcessChange();
    TMyCustomMaskEditEx::TextChanged();
}

void TMyBaseSpinEdit::ProcessChange()
{
    if (FChanging)
        return;
    FChanging = true;
    const QString typed = text();
    FNegativeSign = typed.startsWith(QLatin1Char('-'));
    const int caret = cursorPosition();
    if (FCheckOptions.testFlag(coCheckOnChange)) {
        // The user's edits (the modified flag) wait for leaving or confirming; a text the
        // program sets is clamped at once. A text emptied to type anew stays empty: shown
        // as the minimum, the next digit would go in front of it.
        if (isModified()) {
            FTypedUnchecked = true;
            if (!typed.trimmed().isEmpty())
                ShowTypedValue(GetValue());
        } else {
            SetValue(ClampToLimits(Value()));
        }
    }
    FChanging = false;
    FNegativeSign = false;
    setCursorPosition(caret);
    // A lone sign shows as "-0": the zero is selected so that the next digit
    // replaces it ("-" then "5" gives -5, not -50).
    if (typed == QLatin1String("-") && caret == 1 && text().size() > 1 && text().at(1) == QLatin1Char('0'))
        setSelection(1, 1);
    const double value = Value();
    if (value == FOldValue)
        return;
    if (Thousands() && cursorPosition() == caret) {
        const QChar ts = Rules().Settings.ThousandSeparator;
        setCursorPosition(caret + int(text().left(caret).count(ts)) - int(typed.left(caret).count(ts)));
    }
    FOldValue = value;
    if (FOnChange)
        FOnChange(this);
}

void TMyBaseSpinEdit::Step(double delta, const TNotifyEvent &after)
{
    if (isReadOnly()) {
        ErrorBeep();
        return;
    }
    const QString before = text();
    FChanging = true;
    SetValue(Value() + delta);
    FChanging = false;
    if (text().compare(before, Qt::CaseInsensitive) != 0) {
        setModified(true);
        ProcessChange();
    }
    if (after)
        after(this);
}

void TMyBaseSpinEdit::StepUp()
{
    Step(FIncrement, FOnTopClick);
}

void TMyBaseSpinEdit::StepDown()
{
    Step(-FIncrement, FOnBottomClick);
}

void TMyBaseSpinEdit::wheelEvent(QWheelEvent *e)
{
    if (e->angleDelta().y() > 0)
        StepUp();
    else
        StepDown();
    e->accept();
}

// ---- focus ---------------------------------------------------------------------

void TMyBaseSpinEdit::ShowFocusedFormat()
{
    if (ShowsNoValue())
        return;
    if (ValueType() == vtFloat && FSpinFocused && !DisplayFormat().isEmpty())
        SetTextKeepModified(Rules().FocusedText(GetValue()));
}

void TMyBaseSpinEdit::FocusReceived(QFocusEvent *e)
{
    TMyCustomMaskEditEx::FocusReceived(e);
    const bool wasFocused = FSpinFocused;
    FSpinFocused = true;
    update();
    // Coming back from another window is no entering.
    if (wasFocused && e->reason() == Qt::ActiveWindowFocusReason)
        return;
    ShowFocusedFormat();
    if (FAutoSelect && !(QGuiApplication::mouseButtons() & Qt::LeftButton))
        selectAll();
    if (FOnEnter)
        FOnEnter(this);
}

void TMyBaseSpinEdit::FocusLost(QFocusEvent *e)
{
    TMyCustomMaskEditEx::FocusLost(e);
    const bool crop = FCheckOptions.testFlag(coCropBeyondLimit);
    // Another window or a popup took the focus: the edit is not left, and what the user
    // is typing waits for it.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) {
        if (crop && FCheckOptions.testFlag(coCheckOnExit) && !ShowsNoValue() && !FTypedUnchecked)
            SetValue(ClampToLimits(Value()));
        return;
    }
    Leave();
}

void TMyBaseSpinEdit::Leave()
{
    FSpinFocused = false;
    update();
    if (!TakeTypedValue())
        return;
    if (FOnExit)
        FOnExit(this);
}

bool TMyBaseSpinEdit::TakeTypedValue()
{
    // Nothing typed over a text without value: there is no number to check.
    const bool exitCheck = FCheckOptions.testFlag(coCheckOnExit) && !ShowsNoValue();
    if (!exitCheck && !FTypedUnchecked)
        return true;
    const double typed = GetValue();
    if (exitCheck) {
        try {
            CheckLimits(!FCheckOptions.testFlag(coCropBeyondLimit), typed);
        } catch (const ERangeError &error) {
            RefuseLeave(error.Message());
            return false;
        }
    }
    SetValue(ClampToLimits(typed));
    return true;
}

// The edit keeps the focus: it takes it back and the error is shown, both after
// the focus change has finished.
void TMyBaseSpinEdit::RefuseLeave(const QString &message)
{
    FSpinFocused = true;
    selectAll();
    QMetaObject::invokeMethod(
        this,
        [this, message] {
            if (isEnabled() && isVisible())
                setFocus(Qt::OtherFocusReason);
            ShowControlError(ERangeError(message));
        },
        Qt::QueuedConnection);
}

// ---- keys ----------------------------------------------------------------------

bool TMyBaseSpinEdit::ClipboardCommandAllowed(TMyClipboardCommand Command) const
{
    if ((Command == mccPaste || Command == mccCut) && (!FEditorEnabled || isReadOnly()))
        return false;
    return TMyCustomMaskEditEx::ClipboardCommandAllowed(Command);
}

bool TMyBaseSpinEdit::AcceptsChar(QChar Key) const
{
    const ushort code = Key.unicode();
    if (!FEditorEnabled)
        return code < 32 && code != 8;
    if (code < 32 || (Key >= QLatin1Char('0') && Key <= QLatin1Char('9')) || Key == QLatin1Char('+')
        || Key == QLatin1Char('-'))
        return true;
    const TFormatSettings &fs = Rules().Settings;
    const QString t = text();
    if (ValueType() == vtFloat) {
        const bool pointIsThousands = Thousands() && fs.ThousandSeparator == QLatin1Char('.');
        if (!t.contains(fs.DecimalSeparator)
            && (Key == fs.DecimalSeparator || (Key == QLatin1Char('.') && !pointIsThousands)))
            return true;
        if ((Key == QLatin1Char('E') || Key == QLatin1Char('e')) && !t.toUpper().contains(QLatin1Char('E')))
            return true;
    }
    if (ValueType() == vtHex)
        return (Key >= QLatin1Char('A') && Key <= QLatin1Char('F')) || (Key >= QLatin1Char('a') && Key <= QLatin1Char('f'));
    return false;
}

void TMyBaseSpinEdit::keyPressEvent(QKeyEvent *e)
{
    if (KeyPressHandled(e)) {
        e->accept();
        return;
    }
    TMyCustomMaskEditEx::keyPressEvent(e);
}

// Steps, caret moves over the decimal separator and typed characters; false
// leaves the key to the edit.
bool TMyBaseSpinEdit::KeyPressHandled(QKeyEvent *e)
{
    const int key = e->key();
    if (FArrowKeys && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        key == Qt::Key_Up ? StepUp() : StepDown();
        return true;
    }
    // Enter confirms the typed value before it goes on to the window (its default
    // button); a refused one stays to be mended.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !TakeTypedValue())
        return true;
    const QChar ds = Rules().Settings.DecimalSeparator;
    const QString t = text();
    const int caret = cursorPosition();
    // Next to the decimal separator the caret steps over it: deleting it would
    // turn 1.00 into 100.00. A selection is deleted as usual.
    const bool selected = hasSelectedText();
    if (key == Qt::Key_Delete && !selected && caret < t.size() && t.at(caret) == ds) {
        cursorForward(false);
        return true;
    }
    if (key == Qt::Key_Backspace && !selected && caret > 0 && t.at(caret - 1) == ds) {
        cursorBackward(false);
        return true;
    }
    if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && !FEditorEnabled) {
        ErrorBeep();
        return true;
    }
    // Control and Meta chords are shortcuts, not typed characters.
    const QString typed = e->text();
    const bool chord = e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (chord || typed.size() != 1 || typed.at(0).unicode() < 32 || typed.at(0).unicode() == 127)
        return false;
    return TypedCharHandled(e, typed.at(0));
}

bool TMyBaseSpinEdit::TypedCharHandled(QKeyEvent *e, QChar typed)
{
    const TFormatSettings &fs = Rules().Settings;
    QChar key = typed;
    if (key == QLatin1Char('.') && !(Thousands() && fs.ThousandSeparator == QLatin1Char('.')))
        key = fs.DecimalSeparator;
    const qsizetype existing = text().indexOf(fs.DecimalSeparator);
    if (ValueType() == vtFloat && key == fs.DecimalSeparator && existing >= 0) {
        setCursorPosition(int(existing) + 1);
        return true;
    }
    if (!AcceptsChar(key)) {
        ErrorBeep();
        return true;
    }
    if (key == typed || isReadOnly())
        return false;
    insert(QString(key));
    return true;
}

// ---- text and value ------------------------------------------------------------

TMyCustomSpinEdit::TMyCustomSpinEdit(QWidget *parent) : TMyBaseSpinEdit(parent)
{
    setText(QStringLiteral("0"));
}

double TMyCustomSpinEdit::GetValue() const
{
    return Rules().ValueFromText(text());
}

void TMyCustomSpinEdit::DoSetValue(double v)
{
    SetTextKeepModified(Rules().TextFromValue(ClampToLimits(v), NegativeSign()));
    ShowFocusedFormat();
}

void TMyCustomSpinEdit::ShowTypedValue(double v)
{
    SetTextKeepModified(Rules().TextFromValue(v, NegativeSign()));
    ShowFocusedFormat();
}

bool TakeTypedSpinValues(QWidget *aWindow)
{
    if (!aWindow)
        return true;
    for (TMyBaseSpinEdit *spin : aWindow->findChildren<TMyBaseSpinEdit *>())
        if ((spin->HoldsTypedValue() || spin->SpinFocused()) && !spin->TakeTypedValue())
            return false;
    return true;
}

// ---- a held value beyond the limits ----------------------------------------------

namespace {

// The mark of a held value beyond the limits: the text it showed, and the hint and
// colours the edit had before. It restores them once another text shows.
class THeldValueMark : public QObject
{
public:
    THeldValueMark(TMyBaseSpinEdit *aSpin, const QString &aText)
        : QObject(aSpin), Text(aText), Hint(aSpin->toolTip()), Palette(aSpin->palette())
    {
        setObjectName(QStringLiteral("HeldValueMark"));
        connect(aSpin, &QLineEdit::textChanged, this, [this, aSpin](const QString &aNow) {
            if (aNow != Text)
                Restore(aSpin);
        });
    }
    void Restore(TMyBaseSpinEdit *aSpin)
    {
        aSpin->setToolTip(Hint);
        aSpin->setPalette(Palette);
        deleteLater();
        setParent(nullptr);
    }

    QString Text;
    QString Hint;
    QPalette Palette;
};

THeldValueMark *MarkOf(const TMyBaseSpinEdit *aSpin)
{
    return aSpin->findChild<THeldValueMark *>(QStringLiteral("HeldValueMark"), Qt::FindDirectChildrenOnly);
}

} // namespace

void ShowSpinValueAsHeld(TMyBaseSpinEdit *aSpin, double aValue)
{
    if (!aSpin)
        return;
    if (THeldValueMark *mark = MarkOf(aSpin))
        mark->Restore(aSpin);
    TMySpinEditValueRules rules;
    rules.ValueType = aSpin->ValueType();
    rules.MinValue = aSpin->MinValue();
    rules.MaxValue = aSpin->MaxValue();
    rules.CheckMinValue = aSpin->CheckMinValue();
    rules.CheckMaxValue = aSpin->CheckMaxValue();
    rules.Decimal = aSpin->Decimal();
    rules.DisplayFormat = aSpin->DisplayFormat();
    rules.Thousands = aSpin->Thousands();
    rules.Settings = TFormatSettings::Current();
    if (!std::isfinite(aValue) || rules.ClampToLimits(aValue) == aValue) {
        aSpin->SetValue(aValue);
        return;
    }
    // Clamped, the text would claim a value the device does not hold, and the next Send
    // would write it.
    const QString text = rules.TextFromValue(aValue, aValue < 0);
    aSpin->ShowTextWithoutValue(text);
    new THeldValueMark(aSpin, text);
    const QString low = rules.CheckMinValue ? rules.TextFromValue(rules.MinValue, rules.MinValue < 0) : QStringLiteral("-");
    const QString high = rules.CheckMaxValue ? rules.TextFromValue(rules.MaxValue, rules.MaxValue < 0) : QStringLiteral("-");
    aSpin->setToolTip(TMyBaseSpinEdit::tr("The device holds %1, outside the range %2 ... %3").arg(text, low, high));
    QPalette marked = aSpin->palette();
    marked.setColor(QPalette::Text, Qt::red);
    aSpin->setPalette(marked);
}

bool SpinShowsValueBeyondLimits(const TMyBaseSpinEdit *aSpin)
{
    const THeldValueMark *mark = aSpin ? MarkOf(aSpin) : nullptr;
    return mark && aSpin->ShowsNoValue() && aSpin->text() == mark->Text;
}
