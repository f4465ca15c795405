/*
 * Lets the user pick a current output value and reports it in mA through a callback. A choice in
 * the combo updates the enabled controls and, unless it is the manual entry, is reported at once;
 * a manual value waits for the output button or Enter. The second frame hides the combo behind
 * push buttons but keeps it as the store of the selection, so both variants share one path to the
 * callback. FDisableEvent mutes the change handlers while code, not the user, alters the controls.
 */
#include "CurrentOutTesztSettingsFrame.h"

#include "MyBaseComboBox.h"
#include "MySpinEdit.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

TCurrentOutTesztSettingsFrame::TCurrentOutTesztSettingsFrame(QWidget *aParent) : QWidget(aParent)
{
    setObjectName(QStringLiteral("CurrentOutTesztSettingsFrame"));
    auto *group = new QGroupBox(tr("Select Current output value"), this);
    FComboPanel = new QWidget(group);
    FCombo = new TMyBaseCustomComboBox(FComboPanel);
    FCombo->setObjectName(QStringLiteral("KimenetiAramValasztoCB"));
    FCombo->SetCaptionValueMode(true);
    // Each item is "caption=value". Only the caption is translated, so the number read back is the
    // same in every language. The last item's 255 is a marker, not a current, and has to equal
    // ManualValue; otherwise it would be reported as 255 mA.
    FCombo->SetItems({tr("Off (Force current output off)") + QStringLiteral("=0"), tr("4mA") + QStringLiteral("=4"),
                      tr("12mA") + QStringLiteral("=12"), tr("20mA") + QStringLiteral("=20"),
                      tr("Manual  value") + QStringLiteral("=255")});
    FCombo->SetOnChange([this](QObject *) { ComboChange(); });
    FManual = new TMySpinEdit(FComboPanel);
    FManual->setObjectName(QStringLiteral("KimenetiAramManualValueSPE"));
    FManual->SetValueType(vtFloat);
    FManual->SetDecimal(3);
    FManual->SetMaxValue(30);
    FManual->SetMinValue(0);
    FManual->SetCheckMaxValue(true);
    FManual->SetCheckOptions(coCheckOnExit | coCropBeyondLimit);
    FManual->SetValue(3.9);
    // The filter lets Enter in the edit act as the output button.
    FManual->installEventFilter(this);
    FManualLabel = new QLabel(tr("Manual value:"), FComboPanel);
    FOutputButton = new QPushButton(tr("Output selected current value"), FComboPanel);
    FOutputButton->setObjectName(QStringLiteral("TesztAramKiadGomb"));
    connect(FOutputButton, &QPushButton::clicked, this, &TCurrentOutTesztSettingsFrame::OutputButtonClick);
    auto *grid = new QGridLayout(FComboPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(tr("Selected value:"), FComboPanel), 0, 0);
    grid->addWidget(FCombo, 0, 1, 1, 2);
    grid->addWidget(FManualLabel, 1, 0);
    grid->addWidget(FManual, 1, 1);
    grid->addWidget(new QLabel(tr("mA"), FComboPanel), 1, 2);
    grid->addWidget(FOutputButton, 2, 0, 1, 3);
    auto *inner = new QVBoxLayout(group);
    inner->addWidget(FComboPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);
    // Called from a constructor, this runs the base version even when a derived frame is being
    // built, so the derived frame's buttons are not touched before they exist.
    InitState();
}

int TCurrentOutTesztSettingsFrame::ComboValue() const
{
    // -1 means that nothing is selected, which keeps it distinct from 0, the value of "Off".
    return FCombo->ItemIndex() < 0 ? -1 : FCombo->GetCaptionValueInInteger();
}

void TCurrentOutTesztSettingsFrame::SetComboValue(int aValue) { FCombo->SetCaptionValueInInteger(aValue); }

void TCurrentOutTesztSettingsFrame::UpdateControlsFromCombo()
{
    const int value = ComboValue();
    // The button is enabled for 4, 12, 20 and the manual entry, and disabled for "Off" (0) and for
    // no selection (-1). The manual edit and its label are enabled for the manual entry alone.
    FOutputButton->setEnabled(value > 0);
    const bool manual = value == ManualValue && FOutputButton->isEnabled();
    FManual->setEnabled(manual);
    FManualLabel->setEnabled(manual);
}

// Returns to "Off" without reporting it. The flag stops ComboChange from sending 0 through the
// callback, and because that also skips its control update, the update is called directly. A
// caller that wants the output switched off must call OutputButtonClick afterwards, as the reset
// button does.
void TCurrentOutTesztSettingsFrame::InitState()
{
    FDisableEvent = true;
    SetComboValue(0);
    UpdateControlsFromCombo();
    FDisableEvent = false;
}

void TCurrentOutTesztSettingsFrame::ComboChange()
{
    if (FDisableEvent)
        return;
    UpdateControlsFromCombo();
    const int value = ComboValue();
    if (value < 0)
        return;
    // "Off" is output as well, although its button stays disabled.
    if (value != ManualValue)
        OutputButtonClick();
}

void TCurrentOutTesztSettingsFrame::OutputButtonClick()
{
    const int value = ComboValue();
    // With no selection the controls are locked and 0 is reported, the same value as for "Off".
    if (value < 0) {
        FOutputButton->setEnabled(false);
        FManual->setEnabled(false);
        DoAramKiadChanged(0);
    } else if (value == ManualValue) {
        DoAramKiadChanged(float(FManual->Value()));
    } else {
        DoAramKiadChanged(float(value));
    }
}

void TCurrentOutTesztSettingsFrame::DoAramKiadChanged(float aValue)
{
    if (FOnAramKiadChangedEvent)
        FOnAramKiadChangedEvent(this, aValue);
}

bool TCurrentOutTesztSettingsFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FManual && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter on the numeric keypad carries the keypad modifier, so that one is ignored in the
        // test. Enter with Shift, Ctrl or Alt is not taken and goes on to the edit.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && !(key->modifiers() & ~Qt::KeypadModifier)) {
            // Clicking the button, rather than calling its handler, respects its state: a disabled
            // button ignores the click.
            FOutputButton->click();
            // The key is consumed here, so it does not also reach the edit or trigger a
            // surrounding dialog's default button.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- with buttons ----

TCurrentOutTesztSettingsWButtonsFrame::TCurrentOutTesztSettingsWButtonsFrame(QWidget *aParent)
    : TCurrentOutTesztSettingsFrame(aParent)
{
    setObjectName(QStringLiteral("CurrentOutTesztSettingsWButtonsFrame"));
    // The combo is only hidden: ComboValue and SetComboValue still work on it.
    FComboPanel->hide();
    FGroup = new QButtonGroup(this);
    FGroup->setExclusive(true);
    // The buttons take the combo's place in the group.
    QWidget *group = FComboPanel->parentWidget();
    auto *panel = new QWidget(group);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *line = new QFrame(panel);
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);
    const struct
    {
        QString Caption;
        int Tag;
    } buttons[] = {{tr("Select 4.0 mA"), 4000}, {tr("Select 12.0 mA"), 12000}, {tr("Select 20.0 mA"), 20000},
                   {tr("Reset current generator to default mode"), -1}};
    for (const auto &b : buttons) {
        auto *button = new QToolButton(panel);
        button->setText(b.Caption);
        // The tag is the current in microamps, so 4000 stands for 4 mA; -1 marks the reset button.
        button->setProperty("Tag", b.Tag);
        // Reset is an action, not a state: it cannot stay pressed and is kept out of the exclusive
        // group below.
        button->setCheckable(b.Tag > 0);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        if (b.Tag > 0)
            FGroup->addButton(button, b.Tag);
        else
            FReset = button;
        FButtons << button;
        layout->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, button] { SpeedButtonClick(button); });
    }
    group->layout()->addWidget(panel);
}

QToolButton *TCurrentOutTesztSettingsWButtonsFrame::SpeedButton(int aMicroAmps) const
{
    for (QToolButton *button : FButtons)
        if (button->property("Tag").toInt() == aMicroAmps)
            return button;
    return nullptr;
}

void TCurrentOutTesztSettingsWButtonsFrame::ReleaseAll()
{
    // There is no group until this class's constructor has created it.
    if (!FGroup)
        return;
    // An exclusive group keeps one button down: let go of exclusivity to release all.
    FGroup->setExclusive(false);
    for (QAbstractButton *button : FGroup->buttons())
        button->setChecked(false);
    FGroup->setExclusive(true);
}

// Also releases the buttons, since none of them stands for "Off".
void TCurrentOutTesztSettingsWButtonsFrame::InitState()
{
    TCurrentOutTesztSettingsFrame::InitState();
    ReleaseAll();
}

void TCurrentOutTesztSettingsWButtonsFrame::SpeedButtonClick(QToolButton *aButton)
{
    if (FDisableEvent)
        return;
    const int tag = aButton->property("Tag").toInt();
    if (tag < 0) {
        // InitState selects "Off" silently, so the explicit output call is what reports the 0.
        InitState();
        OutputButtonClick();
        return;
    }
    FDisableEvent = true;
    // Converts microamps to the combo's mA value: 12000 / 1000 selects the item with value 12. The
    // change event is muted so that the selection is not handled twice, once by the combo and once
    // by the direct ComboChange call below.
    SetComboValue(tag / 1000);
    FDisableEvent = false;
    ComboChange();
}

// Reports the value first, then makes the pressed button match it: 12 mA gives 12000 and presses
// that button, while 0 releases them all. A manual value presses none, even when it is exactly 4
// mA, because the combo then stands on the manual entry.
void TCurrentOutTesztSettingsWButtonsFrame::DoAramKiadChanged(float aValue)
{
    TCurrentOutTesztSettingsFrame::DoAramKiadChanged(aValue);
    const int c = int(std::trunc(double(aValue) * 1000));
    QToolButton *button = c != 0 && ComboValue() != ManualValue ? SpeedButton(c) : nullptr;
    if (!button) {
        ReleaseAll();
        return;
    }
    FDisableEvent = true;
    // The exclusive group releases the previously pressed button by itself. setChecked does not
    // emit clicked, so SpeedButtonClick is not run again.
    button->setChecked(true);
    FDisableEvent = false;
}
