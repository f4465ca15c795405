/*
 * Asks for the numeric service code in a single-entry dialog: the base class supplies the entry,
 * the buttons and the focus chain, and OkClick either stores the parsed number and accepts, or
 * refuses and leaves the dialog open.
 */
#include "DeviceServicePasswordUnlockForms.h"

#include "PasswordSyntax.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

TOpenDeviceServicePasswordForm::TOpenDeviceServicePasswordForm(QWidget *AOwner)
    : TPasswordDialogBase(AOwner, tr("Device Access password..."))
{
    setObjectName(QStringLiteral("OpenDeviceServicePasswordForm"));
    auto *label1 = new QLabel(tr("The device requires a password to access!\r\nEnter the service code!"), FGroup);
    label1->setObjectName(QStringLiteral("JvLabel1"));
    label1->setAlignment(Qt::AlignCenter);
    auto *label2 = new QLabel(tr("The service password is:"), FGroup);
    label2->setObjectName(QStringLiteral("JvLabel2"));
    QLineEdit *edit = AddEntry(QStringLiteral("PasswordEdit"));
    edit->setMaxLength(PasswordNumMaxLength);
    ChainEntries();

    LayOutOneEntry(label1, label2, edit);
}

void TOpenDeviceServicePasswordForm::OkClick()
{
    const std::optional<uint16_t> number = PasswordNumberOf(Entry(0)->text());
    // Stored before the check, so a refused entry leaves 0 here instead of the number from an
    // earlier OK.
    FPasswordNum = number.value_or(0);
    if (!number)
        return Refuse(WrongNumberPasswordMessage(), Entry(0));
    accept();
}
