/*
 * Builds two small dialogs, one that edits a single number and one that asks before a critical
 * change. For the first, the caller sets name, value, unit and integer mode, runs it, then reads
 * the result code and GetParameterValue. The entry lives in the spin edit until OkClick copies it
 * back and compares it with the old value. Both dialogs set the focus when shown, so that the
 * keyboard starts at the intended control.
 */
#include "ParameterEditForms.h"

#include "MySpinEdit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

TParameterEditForm::TParameterEditForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Edit parameter value"));
    auto *group = new QGroupBox(tr("Parameters value"), this);
    ParameterNevLabel = new QLabel(group);
    ParameterValueSpinEdit = new TMySpinEdit(group);
    ParameterValueSpinEdit->SetValueType(vtFloat);
    ParameterValueSpinEdit->SetDecimal(3);
    ParameterValueSpinEdit->setMinimumWidth(120);
    // Lets eventFilter see Enter before the spin edit does.
    ParameterValueSpinEdit->installEventFilter(this);
    ParameterDim_Label = new QLabel(group);
    auto *groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(ParameterNevLabel);
    groupLayout->addWidget(ParameterValueSpinEdit, 1);
    groupLayout->addWidget(ParameterDim_Label);

    EditHexadecimalModeCheckBox = new QCheckBox(tr("Hexadecimal"), this);
    EditHexadecimalModeCheckBox->setToolTip(tr("Edit value in hexadecimal"));
    // Matches the initial float mode; SetParameterIsIntNum(true) brings the box into view.
    EditHexadecimalModeCheckBox->hide();
    ParameterEditBitBtn_OK = new QPushButton(tr("Ok"), this);
    ParameterEditBitBtn_Cancel = new QPushButton(tr("Cancel"), this);
    ParameterEditBitBtn_OK->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(EditHexadecimalModeCheckBox);
    buttons->addStretch();
    buttons->addWidget(ParameterEditBitBtn_OK);
    buttons->addWidget(ParameterEditBitBtn_Cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    connect(EditHexadecimalModeCheckBox, &QCheckBox::toggled, this, [this] { ApplyHexMode(); });
    connect(ParameterEditBitBtn_OK, &QPushButton::clicked, this, &TParameterEditForm::OkClick);
    connect(ParameterEditBitBtn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TParameterEditForm::SetParameterName(const QString &aName)
{
    Fparameter_name = aName;
    // A name such as "P12 Offset" is labelled "P12 ="; the tooltip carries the full name.
    ParameterNevLabel->setText(aName.left(3) + QStringLiteral(" ="));
    ParameterValueSpinEdit->setToolTip(aName);
}

void TParameterEditForm::SetParameterValue(float aValue)
{
    // Setting both fields means GetParameterValue gives the starting value when the dialog is
    // cancelled, since only OkClick changes it afterwards.
    FParameterValue = aValue;
    FParameterOldValue = aValue;
    ParameterValueSpinEdit->SetValue(aValue);
}

void TParameterEditForm::SetParameterDim(const QString &aDim)
{
    Fparameter_dim = aDim;
    ParameterDim_Label->setText(aDim);
}

void TParameterEditForm::SetParameterIsIntNum(bool aInt)
{
    FParamIsInt = aInt;
    EditHexadecimalModeCheckBox->setVisible(aInt);
    // Called directly because showing or hiding the box does not emit toggled. The box keeps its
    // tick while hidden, so a return to integer mode resumes hexadecimal entry if it was ticked.
    ApplyHexMode();
}

// Integer mode: hexadecimal or decimal integer entry, keeping the value; float
// mode always takes float entry.
void TParameterEditForm::ApplyHexMode()
{
    // The number is read before the entry type changes; a nonzero one is put back afterwards in
    // the new notation, so 255 appears as hexadecimal FF once the box is ticked.
    const double value = ParameterValueSpinEdit->Value();
    if (!FParamIsInt)
        ParameterValueSpinEdit->SetValueType(vtFloat);
    else
        ParameterValueSpinEdit->SetValueType(EditHexadecimalModeCheckBox->isChecked() ? vtHex : vtInteger);
    if (value != 0)
        ParameterValueSpinEdit->SetValue(value);
}

void TParameterEditForm::OkClick()
{
    // Narrowed to float before the comparison because the old value is a float: a double 0.1
    // differs from the float 0.1, and an untouched entry would look changed.
    FParameterValue = static_cast<float>(ParameterValueSpinEdit->Value());
    // NaN is unequal even to itself, so a NaN entry is reported as changed also when the old value
    // was NaN.
    const bool changed = std::isnan(FParameterValue) || FParameterValue != FParameterOldValue;
    // ResultUnchanged is neither Accepted nor Rejected, so the caller can tell an unchanged Ok
    // from a cancel.
    done(changed ? QDialog::Accepted : ResultUnchanged);
}

bool TParameterEditForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ParameterValueSpinEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The first Enter only moves the focus to Ok, and a second one presses it. Returning true
        // stops the key here; otherwise it could travel on to the dialog and trigger the default
        // button at once.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ParameterEditBitBtn_OK->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TParameterEditForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ParameterValueSpinEdit->setFocus();
}

TUserFigyKritikusParamChangeForm::TUserFigyKritikusParamChangeForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Attention..."));
    auto *heading = new QLabel(tr("Attention!"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    // Scales the font's own size, so 10 points become 14.
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    heading->setFont(bold);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading, 0, Qt::AlignHCenter);
    for (const QString &line :
         {tr("You want to change the critical parameters of the measurement system. Are you sure to continue?"),
          tr("If you want to change the calibration and the critical parameters, click the \"Yes\" button."),
          tr("If not, click \"No\" to exit!")}) {
        auto *label = new QLabel(line, this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    YesGomb = new QPushButton(tr("Yes"), this);
    NoGomb = new QPushButton(tr("No"), this);
    // Enter must not confirm by accident, so the refusing button is the default.
    NoGomb->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(YesGomb);
    buttons->addWidget(NoGomb);
    buttons->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(420);
    connect(YesGomb, &QPushButton::clicked, this, &QDialog::accept);
    connect(NoGomb, &QPushButton::clicked, this, &QDialog::reject);
}

void TUserFigyKritikusParamChangeForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // "Yes" was created first and so comes first in the tab order. Without this it could take the
    // focus, and a focused button answers to Enter in place of the default one.
    NoGomb->setFocus();
}
