/*
 * Asks for a device password in one entry that is read as a number or as text, depending on a mode
 * flag. The constructor sets the mode last because doing so limits the entry that AddEntry made.
 * OkClick reads the same flag to pick the check, and a refused entry leaves the dialog open.
 */
#include "DeviceUserPasswordUnlockForms.h"

#include "PasswordSyntax.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

TOpenDevicePasswordForm::TOpenDevicePasswordForm(QWidget *AOwner, bool NumberMode)
    : TPasswordDialogBase(AOwner, tr("Device password..."))
{
    setObjectName(QStringLiteral("OpenDevicePasswordForm"));
    auto *label1 = new QLabel(tr("The device is protected by passwords!"), FGroup);
    label1->setObjectName(QStringLiteral("JvLabel1"));
    label1->setAlignment(Qt::AlignCenter);
    auto *label2 = new QLabel(tr("The password needed to access:"), FGroup);
    label2->setObjectName(QStringLiteral("JvLabel2"));
    QLineEdit *edit = AddEntry(QStringLiteral("PasswordEdit"));
    ChainEntries();

    LayOutOneEntry(label1, label2, edit);
    SetPasswordFormModeIsNumberMode(NumberMode);
}

void TOpenDevicePasswordForm::SetPasswordFormModeIsNumberMode(bool Value)
{
    FPasswordIsNumModeORStringMode = Value;
    // Lowering the limit also cuts text already in the entry.
    Entry(0)->setMaxLength(Value ? PasswordNumMaxLength : PasswordTextLength);
}

void TOpenDevicePasswordForm::OkClick()
{
    const QString entry = Entry(0)->text();
    if (FPasswordIsNumModeORStringMode) {
        const std::optional<uint16_t> number = PasswordNumberOf(entry);
        FPasswordNum = number.value_or(0);
        if (!number)
            return Refuse(WrongNumberPasswordMessage(), Entry(0));
        // Padded with zeros to four decimal digits, so 42 is stored as "0042".
        FPasswordStr = QStringLiteral("%1").arg(*number, 4, 10, QLatin1Char('0'));
    } else {
        if (!IsTextModePassword(entry)) {
            FPasswordStr.clear();
            return Refuse(WrongTextPasswordMessage(), Entry(0));
        }
        FPasswordStr = entry.toUpper();
    }
    accept();
}
