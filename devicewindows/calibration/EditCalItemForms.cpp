/*
 * Builds and runs a small modal dialog with a target value field and, in manual mode, a source
 * value field below it. The caller sets units, limits and values through the accessors, which pass
 * straight to the spin edits and labels, so the widgets hold the data and the dialog keeps no
 * copy. The value keys and the OK button go through one event filter that leads Enter from field
 * to field. Closing ends in done, which reduces the result to 1 or 2.
 */
#include "EditCalItemForms.h"

#include "MySpinEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

TMySpinEdit *NewCalValueSpinEdit(QWidget *parent)
{
    auto *edit = new TMySpinEdit(parent);
    edit->SetValueType(vtFloat);
    edit->SetDecimal(2);
    edit->setAlignment(Qt::AlignRight);
    edit->setMinimumWidth(110);
    return edit;
}

// Hands the new spin edit and unit label back through the two reference parameters. Both are
// children of the group, so they live as long as it does and the caller must not delete them.
QGroupBox *NewCalValueGroup(QWidget *parent, const QString &caption, TMySpinEdit *&edit, QLabel *&unit)
{
    auto *group = new QGroupBox(parent);
    auto *row = new QHBoxLayout(group);
    auto *label = new QLabel(caption, group);
    edit = NewCalValueSpinEdit(group);
    unit = new QLabel(QStringLiteral("pH"), group);
    unit->setMinimumWidth(30);
    row->addWidget(label);
    row->addStretch(1);
    row->addWidget(edit);
    row->addWidget(unit);
    return group;
}

} // namespace

TCalItemEditForm::TCalItemEditForm(QWidget *AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("TCalItemEditForm"));
    auto *layout = new QVBoxLayout(this);
    // The fixed size constraint ties the dialog to the layout's size hint, so it grows and shrinks
    // by itself when the source group is shown or hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    FTargetGroupBox = NewCalValueGroup(this, tr("Buffer Value (Target Value):"), FBufferValueSpinEdit,
                                       FBufferValueUnitLabel);
    FBufferValueSpinEdit->setToolTip(
        tr("Field Enter the pH value of the buffer solution corrected to the actual temperature"));
    FSourceGroupBox = NewCalValueGroup(this, tr("Source Value:"), FSourceValueSpinEdit, FSourceValueUnitLabel);
    FSourceGroupBox->setVisible(false);
    layout->addWidget(FTargetGroupBox);
    layout->addWidget(FSourceGroupBox);

    auto *bottom = new QHBoxLayout;
    FOkGomb = new QPushButton(tr("OK"), this);
    FCancelGomb = new QPushButton(tr("Cancel"), this);
    // Only a click (or Enter on the focused button) confirms.
    for (QPushButton *b : {FOkGomb, FCancelGomb}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    bottom->addStretch(1);
    bottom->addWidget(FOkGomb);
    bottom->addWidget(FCancelGomb);
    layout->addLayout(bottom);
    // The results are the literal 1 and 2, not Qt's Accepted and Rejected: Rejected is 0, which
    // callers of ShowModal never get.
    connect(FOkGomb, &QPushButton::clicked, this, [this] { done(1); });
    connect(FCancelGomb, &QPushButton::clicked, this, [this] { done(2); });
    FBufferValueSpinEdit->installEventFilter(this);
    FSourceValueSpinEdit->installEventFilter(this);
    FOkGomb->installEventFilter(this);
}

float TCalItemEditForm::CalItemTargetValue() const { return float(FBufferValueSpinEdit->Value()); }
void TCalItemEditForm::SetCalItemTargetValue(float Value) { FBufferValueSpinEdit->SetValue(Value); }
QString TCalItemEditForm::CalItemTargetValueUnit() const { return FBufferValueUnitLabel->text(); }
void TCalItemEditForm::SetCalItemTargetValueUnit(const QString &Value) { FBufferValueUnitLabel->setText(Value); }
float TCalItemEditForm::CalItemSourceValue() const { return float(FSourceValueSpinEdit->Value()); }
void TCalItemEditForm::SetCalItemSourceValue(float Value) { FSourceValueSpinEdit->SetValue(Value); }
QString TCalItemEditForm::CalItemSourceValueUnit() const { return FSourceValueUnitLabel->text(); }
void TCalItemEditForm::SetCalItemSourceValueUnit(const QString &Value) { FSourceValueUnitLabel->setText(Value); }
float TCalItemEditForm::CalItemTargetValueMax() const { return float(FBufferValueSpinEdit->MaxValue()); }
void TCalItemEditForm::SetCalItemTargetValueMax(float Value) { FBufferValueSpinEdit->SetMaxValue(Value); }
float TCalItemEditForm::CalItemTargetValueMin() const { return float(FBufferValueSpinEdit->MinValue()); }
void TCalItemEditForm::SetCalItemTargetValueMin(float Value) { FBufferValueSpinEdit->SetMinValue(Value); }
float TCalItemEditForm::CalItemSourceValueMax() const { return float(FSourceValueSpinEdit->MaxValue()); }
void TCalItemEditForm::SetCalItemSourceValueMax(float Value) { FSourceValueSpinEdit->SetMaxValue(Value); }
float TCalItemEditForm::CalItemSourceValueMin() const { return float(FSourceValueSpinEdit->MinValue()); }
void TCalItemEditForm::SetCalItemSourceValueMin(float Value) { FSourceValueSpinEdit->SetMinValue(Value); }

void TCalItemEditForm::SetManualEditMode(bool Value)
{
    // The early return is right from the start because the constructor hides the source group
    // while the flag is still false.
    if (Value == FManualEditMode)
        return;
    FManualEditMode = Value;
    FSourceGroupBox->setVisible(Value);
}

void TCalItemEditForm::done(int r)
{
    // Escape reaches this through QDialog::reject with result 0, which leaves as 2, the same as
    // the Cancel button; 1 and 2 pass unchanged.
    QDialog::done(r == 1 || r == 2 ? r : 2);
}

void TCalItemEditForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FSourceGroupBox->setVisible(FManualEditMode);
    // Editing starts in the target field at each showing, wherever the focus was when the dialog
    // last closed.
    FBufferValueSpinEdit->setFocus();
}

bool TCalItemEditForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The Enter key of the numeric keypad carries KeypadModifier, so that bit is masked out
        // before the test. Enter with Shift, Ctrl or Alt does not count and takes the normal
        // route.
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                           && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (enter && watched == FBufferValueSpinEdit) {
            // Outside manual mode the source field is hidden and cannot take the focus, so the
            // step goes directly to OK.
            if (FManualEditMode)
                FSourceValueSpinEdit->setFocus();
            else
                FOkGomb->setFocus();
            // Returning true swallows the key, so neither the spin edit nor the dialog acts on the
            // same Enter.
            return true;
        }
        if (enter && watched == FSourceValueSpinEdit) {
            FOkGomb->setFocus();
            return true;
        }
        if (enter && watched == FOkGomb) {
            // Clicking from here makes Enter on the focused button work although auto-default is
            // off. It closes the dialog through the clicked connection with result 1.
            FOkGomb->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
