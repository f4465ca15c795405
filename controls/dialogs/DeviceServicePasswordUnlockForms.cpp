#include "DeviceServicePasswordUnlockForms.h"

#include "PasswordSyntax.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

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

    auto *inner = new QVBoxLayout(FGroup);
    inner->addWidget(label1);
    inner->addWidget(label2);
    inner->addWidget(edit);
    inner->addWidget(FHidePass);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FOkGomb);
    buttons->addWidget(FCancelGomb);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FGroup);
    layout->addLayout(buttons);
}

void TOpenDeviceServicePasswordForm::OkClick()
{
    const std::optional<uint16_t> number = PasswordNumberOf(Entry(0)->text());
    FPasswordNum = number.value_or(0);
    if (!number)
        return Refuse(WrongNumberPasswordMessage(), Entry(0));
    accept();
}
