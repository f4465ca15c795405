/*
 * Asks for a new device password twice and keeps it as a number and text, or as text alone,
 * depending on the mode. The constructor builds the entries through the base class, chains them,
 * lays them out and then applies the mode, which sets their length limit. OkClick runs the shared
 * pair check, stores the result and accepts, or shows the warning and leaves the dialog open. The
 * results are meant to be read after the dialog has closed with OK.
 */
#include "SetSecurityPSWForms.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSetDeviceSecurityPSW::TSetDeviceSecurityPSW(QWidget *AOwner, bool NumberMode)
    : TPasswordDialogBase(AOwner, tr("Device write protection..."))
{
    setObjectName(QStringLiteral("SetDeviceSecurityPSW"));
    FOkGomb->setText(tr("Save"));
    auto *label2 = new QLabel(tr("Password:"), FGroup);
    label2->setObjectName(QStringLiteral("JvLabel2"));
    auto *label1 = new QLabel(tr("Password retry:"), FGroup);
    label1->setObjectName(QStringLiteral("JvLabel1"));
    QLineEdit *edit1 = AddEntry(QStringLiteral("PasswordEdit1"));
    QLineEdit *edit2 = AddEntry(QStringLiteral("PasswordEdit2"));
    // Must follow both AddEntry calls, because it links the entries that exist at that moment.
    ChainEntries();

    auto *grid = new QGridLayout(FGroup);
    grid->addWidget(label2, 0, 0);
    grid->addWidget(edit1, 0, 1);
    grid->addWidget(FHidePass, 1, 1);
    grid->addWidget(label1, 2, 0);
    grid->addWidget(edit2, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(FCancelGomb);
    buttons->addStretch();
    buttons->addWidget(FOkGomb);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FGroup);
    layout->addLayout(buttons);
    // Comes after the entries are added, since the limit is set by walking FEntries.
    SetPasswordFormModeIsNumberMode(NumberMode);
}

void TSetDeviceSecurityPSW::SetPasswordFormModeIsNumberMode(bool Value)
{
    FPasswordIsNumModeORStringMode = Value;
    // QLineEdit cuts text that is already longer than a new limit, so going from text to number
    // mode can shorten what was typed.
    for (QLineEdit *edit : FEntries)
        edit->setMaxLength(Value ? PasswordNumMaxLength : PasswordTextLength);
}

void TSetDeviceSecurityPSW::OkClick()
{
    const QString entry = Entry(0)->text();
    FSyntaxErrCode = CheckNewPasswordPair(entry, Entry(1)->text(), FPasswordIsNumModeORStringMode);
    switch (FSyntaxErrCode) {
    case Syntax_ErrCode_Ok:
        if (FPasswordIsNumModeORStringMode) {
            // The dereference relies on the check above: Ok in number mode means that
            // PasswordNumberOf gave a value for this same entry.
            FPasswordNum = *PasswordNumberOf(entry);
            // Padding to four digits gives one spelling for each number: "7" and "0007" both
            // become "0007".
            FPasswordStr = QStringLiteral("%1").arg(FPasswordNum, 4, 10, QLatin1Char('0'));
        } else {
            FPasswordStr = entry.toUpper();
        }
        accept();
        return;
    case Syntax_ErrCode_NemSzam: FPasswordNum = 0; break;
    case Syntax_ErrCode_Nem_ERU_karakter: FPasswordStr.clear(); break;
    default: break;
    }
    // Only an empty second entry sends the focus there; the other refusals go back to the first.
    Refuse(SyntaxErrorMessage(FSyntaxErrCode), FSyntaxErrCode == Syntax_ErrCode_UresPSW2 ? Entry(1) : Entry(0));
}
