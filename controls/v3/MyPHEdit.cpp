#include "MyPHEdit.h"

#include <QKeyEvent>

namespace {

constexpr int PHEditUnlimitedLength = 32767; // QLineEdit's own default

} // namespace

TMyPHEditCustom::TMyPHEditCustom(QWidget *parent) : TPHEditorT<TMyBaseEdit>(parent) {}

bool TMyPHEditCustom::FloatItem() const
{
    const TBaseParamItem *item = FBinding.Item();
    return FBinding.Holder() && item && item->ParameterType() == pvt_Float;
}

// ---- refresh --------------------------------------------------------------------

void TMyPHEditCustom::UpdateFromParameter()
{
    // The edit's own write is in progress: the typed text stays.
    if (FBinding.EventLocked())
        return;
    RefreshFrame([this](TBaseParamItem *item) {
        setText(ItemText(item));
        AppendUnit(item);
    });
}

QString TMyPHEditCustom::ItemText(TBaseParamItem *Item)
{
    TCompPHSettings *s = FBinding.Settings();
    if (s && s->CustomFormatModeOn())
        return s->ExecuteCustomFormatFunction(Item->ValueInStr(), Item);
    if (Item->ParameterType() == pvt_String)
        setMaxLength(Item->StrMaxLength() > 0 ? Item->StrMaxLength() : PHEditUnlimitedLength);
    if (Item->ParameterType() != pvt_Float || (s && s->CheckDecimalState()))
        return Item->ValueInStr();
    return Item->ValueInString();
}

// ---- write ----------------------------------------------------------------------

void TMyPHEditCustom::WriteValue(TBaseParamItem *Item)
{
    const TFlagScope lock(FBinding.EventLockedFlag());
    Item->SetValueInStr(Text());
    // The refresh is held back while the edit writes: the font follows here.
    FBinding.ApplyFont(Item->ValueValid());
}

void TMyPHEditCustom::Left()
{
    if (!FloatItem())
        return;
    const QString trimmed = PHTrimFractionZeros(Text(), TFormatSettings::Current().DecimalSeparator);
    if (trimmed != Text())
        setText(trimmed);
}

// ---- keys -----------------------------------------------------------------------

void TMyPHEditCustom::keyPressEvent(QKeyEvent *e)
{
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        // A refused text stays to be mended: Enter does not go on.
        if (key != Qt::Key_Escape && !ConfirmTyped()) {
            e->accept();
            return;
        }
        e->ignore(); // on to the dialog: its default or cancel button
        return;
    }
    if (FloatItem() && SeparatorStepHandled(e)) {
        e->accept();
        return;
    }
    const QString typed = e->text();
    const bool chord = e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (!chord && typed.size() == 1 && typed.at(0).unicode() >= 32 && typed.at(0).unicode() != 127
        && TypedCharHandled(typed.at(0))) {
        e->accept();
        return;
    }
    TPHEditorT<TMyBaseEdit>::keyPressEvent(e);
}

// Delete before and Backspace after the decimal separator step over it.
bool TMyPHEditCustom::SeparatorStepHandled(const QKeyEvent *e)
{
    if (hasSelectedText())
        return false;
    const QChar ds = TFormatSettings::Current().DecimalSeparator;
    const QString t = text();
    const int caret = cursorPosition();
    if (e->key() == Qt::Key_Delete && caret < t.size() && t.at(caret) == ds) {
        cursorForward(false);
        return true;
    }
    if (e->key() == Qt::Key_Backspace && caret > 0 && t.at(caret - 1) == ds) {
        cursorBackward(false);
        return true;
    }
    return false;
}

// True when the typed character was dealt with (dropped or inserted as another).
bool TMyPHEditCustom::TypedCharHandled(QChar Typed)
{
    QChar key = Typed;
    if (FloatItem() && FloatKeyDropped(key))
        return true;
    if (!IsCharAllowed(key)) {
        ErrorBeep();
        return true;
    }
    if (key == Typed)
        return false;
    if (!isReadOnly()) {
        ClearGroupSiblings();
        insert(QString(key));
    }
    return true;
}

// The float rules; Key may change ("." becomes the decimal separator: the edit
// never shows thousand separators, so a typed point can only mean decimals).
bool TMyPHEditCustom::FloatKeyDropped(QChar &Key)
{
    const QChar ds = TFormatSettings::Current().DecimalSeparator;
    const QString t = text();
    const int caret = cursorPosition();
    if (Key == QLatin1Char('.'))
        Key = ds;
    if (Key == ds || Key == QLatin1Char('+') || Key == QLatin1Char('-')) {
        const qsizetype existing = t.indexOf(Key);
        if (existing >= 0) {
            setCursorPosition(int(existing) + 1);
            return true;
        }
        return Key != ds && caret != 0; // a sign only at the start
    }
    const TCompPHSettings *s = FBinding.Settings();
    const qsizetype sep = t.indexOf(ds);
    if (Key.isDigit() && s && s->CheckDecimalState() && sep >= 0 && !hasSelectedText() && caret > sep
        && t.size() - sep > FBinding.Item()->DecimalNum()) {
        setCursorPosition(int(t.size()));
        return true;
    }
    return false;
}

bool TMyPHEditCustom::IsCharAllowed(QChar Key) const
{
    const TBaseParamItem *item = FBinding.Item();
    if (!FBinding.Holder() || !item || Key.unicode() < 32)
        return true;
    if (Key.unicode() > 255)
        return false;
    if (item->ParameterType() == pvt_String)
        return true;
    if ((Key >= QLatin1Char('0') && Key <= QLatin1Char('9')) || Key == QLatin1Char('+') || Key == QLatin1Char('-'))
        return true;
    if (item->ParameterType() != pvt_Float)
        return false;
    const TFormatSettings fs = TFormatSettings::Current();
    const QString t = text();
    if (!t.contains(fs.DecimalSeparator)
        && (Key == fs.DecimalSeparator || (Key == QLatin1Char('.') && fs.ThousandSeparator != QLatin1Char('.'))))
        return true;
    return (Key == QLatin1Char('E') || Key == QLatin1Char('e')) && !t.contains(QLatin1Char('E'), Qt::CaseInsensitive);
}

TValueEdit::TValueEdit(QWidget *parent) : TMyPHEditCustom(parent)
{
    SetUseExternalCPHSettings(true);
}
