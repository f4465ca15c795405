/*
 * Shows a parameter's text in an edit and writes typed text back to it, and gives the static label
 * its sunken frame. A refresh runs under the binding's guard flag, and TextChanged writes only
 * while that flag is clear.
 */
#include "MyFlatLabels.h"

#include "ParameterItem.h"

TMyCustomStaticText::TMyCustomStaticText(QWidget *parent) : TFlatLabelT<TMyBaseLabel>(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

void TMyCustomEdit::RefreshFromParameter()
{
    if (!FBinding.Bound()) {
        update();
        return;
    }
    const TFlagScope guard(FBinding.GuardFlag());
    const TParameterItem *item = FBinding.Item();
    // The same text again would move the caret of a user typing.
    const QString shown = item && item->Used() ? item->ValueInStr() : QStringLiteral("-");
    if (text() != shown)
        setText(shown);
    if (item)
        setEnabled(item->Used());
}

void TMyCustomEdit::TextChanged()
{
    TFlatBoundT<TMyCustomEditEx>::TextChanged();
    TParameterItem *item = FBinding.Item();
    if (!FBinding.Guard() && item && item->Used())
        item->SetValueInStr(text());
}
