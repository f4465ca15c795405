/*
 * Lets the user type a PIN twice and accepts the dialog once both entries pass CheckPINCode.
 * Return in the first edit leads to the second, and there it clicks Ok; OkClick then accepts or
 * shows which rule failed. The number is kept after the dialog closes, so the caller reads
 * PINCodeInStr after exec.
 */
#include "BTModulSetPINCodeForms.h"

#include "DialogService.h"
#include "ModemDialogButtons.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

TBTModulSetPINCodeForm::TBTModulSetPINCodeForm(QWidget *AOwner) : QDialog(AOwner)
{
    setWindowTitle(tr("Set PIN code..."));
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto *group = new QGroupBox(this);
    auto *grid = new QGridLayout(group);
    // The pattern also matches an empty text, so returnPressed comes from an empty edit as well;
    // that is why both handlers below test for it.
    auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    FPINCodeEdit = new QLineEdit(group);
    FRetryPINCodeEdit = new QLineEdit(group);
    for (QLineEdit *edit : {FPINCodeEdit, FRetryPINCodeEdit}) {
        edit->setMaxLength(4);
        edit->setValidator(digits);
        edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }")); // "*"

    }
    grid->addWidget(new QLabel(tr("Password:"), group), 0, 0);
    grid->addWidget(FPINCodeEdit, 0, 1);
    grid->addWidget(new QLabel(tr("Password retry:"), group), 1, 0);
    grid->addWidget(FRetryPINCodeEdit, 1, 1);
    FHideCheck = new QCheckBox(tr("Hide password"), group);
    grid->addWidget(FHideCheck, 2, 1);
    layout->addWidget(group);
    auto *buttons = ModemDialogOkCancelRow(this, tr("Ok"), tr("Cancel"), FOkGomb, FCancelGomb);
    layout->addLayout(buttons);

    // clicked comes from the user alone, so the setChecked in SetPasswordHide does not call back
    // here.
    connect(FHideCheck, &QCheckBox::clicked, this, [this](bool on) { SetPasswordHide(on); });
    connect(FPINCodeEdit, &QLineEdit::returnPressed, this, [this] {
        if (!FPINCodeEdit->text().isEmpty())
            FRetryPINCodeEdit->setFocus();
    });
    connect(FRetryPINCodeEdit, &QLineEdit::returnPressed, this, [this] {
        if (!FRetryPINCodeEdit->text().isEmpty())
            FOkGomb->click();
    });
    connect(FOkGomb, &QPushButton::clicked, this, [this] { OkClick(); });
    SetPasswordHide(true);
}

bool TBTModulSetPINCodeForm::PasswordHide() const { return FHideCheck->isChecked(); }

void TBTModulSetPINCodeForm::SetPasswordHide(bool Value)
{
    const QLineEdit::EchoMode mode = Value ? QLineEdit::Password : QLineEdit::Normal;
    FPINCodeEdit->setEchoMode(mode);
    FRetryPINCodeEdit->setEchoMode(mode);
    FHideCheck->setChecked(Value);
}

QString TBTModulSetPINCodeForm::PINCodeInStr() const
{
    // The number is padded again, so an entry of "42" becomes "0042".
    return QString::asprintf("%04u", unsigned(PINCode()));
}

uint8_t TBTModulSetPINCodeForm::CheckPINCode()
{
    const QString pin = FPINCodeEdit->text();
    const QString retry = FRetryPINCodeEdit->text();
    bool number = false;
    const uint32_t value = pin.toUInt(&number);
    // The texts are compared, not the numbers: "7" and "0007" count as a mismatch. Emptiness is
    // tested first, because an empty text is no number either.
    if (pin.isEmpty())
        FSyntaxErrCode = PINEmpty;
    else if (retry.isEmpty())
        FSyntaxErrCode = PINRetryEmpty;
    else if (pin != retry)
        FSyntaxErrCode = PINMismatch;
    else if (pin.size() > 4)
        FSyntaxErrCode = PINTooLong;
    else if (!number)
        FSyntaxErrCode = PINNotNumber;
    else
        FSyntaxErrCode = PINOk;
    // After the other errors the number of the last good check stays.
    if (FSyntaxErrCode == PINOk)
        FPasswordNum = value;
    else if (FSyntaxErrCode == PINNotNumber)
        FPasswordNum = 0;
    return FSyntaxErrCode;
}

void TBTModulSetPINCodeForm::OkClick()
{
    const uint8_t code = CheckPINCode();
    if (code == PINOk) {
        accept();
        return;
    }
    QString second;
    switch (code) {
    case PINMismatch: second = tr("The two passwords do not match!"); break;
    case PINNotNumber: second = tr("The password can only: be a number between 0000-9999!"); break;
    case PINTooLong: second = tr("The password length is max 4!"); break;
    // Serves both PINEmpty and PINRetryEmpty.
    default: second = tr("The input field can not be empty!"); break;
    }
    // The focus is set after the message is closed, on the retry edit if that was the empty one,
    // else on the first edit.
    DialogService().MessageDlg(tr("Wrong password input!") + QStringLiteral("\r\n") + second, mtWarning, {mbOK});
    (code == PINRetryEmpty ? FRetryPINCodeEdit : FPINCodeEdit)->setFocus();
}

void TBTModulSetPINCodeForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimized
    // window, and must not wipe digits already typed.
    if (event->spontaneous())
        return;
    FPINCodeEdit->clear();
    FRetryPINCodeEdit->clear();
    FPINCodeEdit->setFocus();
}
