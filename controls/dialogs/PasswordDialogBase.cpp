/*
 * Provides the common frame of the password dialogs: the entries, a "Hide password" box, OK and
 * Cancel. A derived constructor adds its entries first, then calls ChainEntries, which links them
 * and hides their text, and puts the widgets into a layout. OK calls the derived OkClick, which
 * decides between accept() and Refuse, while Cancel rejects directly. The entries are emptied at
 * each show the program makes, so text put into them before that is lost.
 */
#include "PasswordDialogBase.h"

#include "PasswordSyntax.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TPasswordDialogBase::TPasswordDialogBase(QWidget *AOwner, const QString &Caption)
    : QDialog(AOwner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(Caption);
    FGroup = new QGroupBox(this);
    FGroup->setObjectName(QStringLiteral("JvGroupBox1"));
    FHidePass = new QCheckBox(tr("Hide password"), FGroup);
    FHidePass->setObjectName(QStringLiteral("HidePass"));
    connect(FHidePass, &QCheckBox::toggled, this, [this](bool on) { SetPasswordHide(on); });
    FOkGomb = new QPushButton(tr("OK"), this);
    FOkGomb->setObjectName(QStringLiteral("OkGomb"));
    FCancelGomb = new QPushButton(tr("Cancel"), this);
    FCancelGomb->setObjectName(QStringLiteral("CancelGomb"));
    // Enter goes through the entries' own chain, never straight to a default button.
    FCancelGomb->setAutoDefault(false);
    connect(FOkGomb, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(FCancelGomb, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(360);
}

QLineEdit *TPasswordDialogBase::AddEntry(const QString &Name, bool UpperCase)
{
    auto *edit = new QLineEdit(FGroup);
    edit->setObjectName(Name);
    if (UpperCase)
        PasswordEntry::MakeUpperCase(edit);
    FEntries.append(edit);
    return edit;
}

void TPasswordDialogBase::LayOutOneEntry(QWidget *Top, QWidget *Caption, QLineEdit *Edit)
{
    // Sets the layouts of both the group and the dialog, so it is to be called once per dialog: a
    // widget takes no second layout while it has one.
    auto *inner = new QVBoxLayout(FGroup);
    inner->addWidget(Top);
    inner->addWidget(Caption);
    inner->addWidget(Edit);
    inner->addWidget(FHidePass);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FOkGomb);
    buttons->addWidget(FCancelGomb);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FGroup);
    layout->addLayout(buttons);
}

void TPasswordDialogBase::ChainEntries()
{
    // Each entry passes the focus to the next and the last one to OK: with two entries, 0 leads to
    // 1 and 1 leads to OK. Entries added after this call are not linked.
    for (qsizetype i = 0; i < FEntries.size(); ++i)
        PasswordEntry::EnterMovesFocus(FEntries[i], i + 1 < FEntries.size() ? static_cast<QWidget *>(FEntries[i + 1]) : FOkGomb);
    SetPasswordHide(true);
}

void TPasswordDialogBase::SetPasswordHide(bool Value)
{
    for (QLineEdit *edit : FEntries)
        edit->setEchoMode(Value ? QLineEdit::Password : QLineEdit::Normal);
    // setChecked emits toggled, which calls this method again with the same value; the comparison
    // then finds the box already matching and ends the recursion.
    if (FHidePass->isChecked() != Value)
        FHidePass->setChecked(Value);
}

bool TPasswordDialogBase::PasswordHide() const { return FHidePass->isChecked(); }

void TPasswordDialogBase::Refuse(const QString &Message, QLineEdit *FocusEntry)
{
    PasswordEntry::Warn(Message);
    // Focus returns to the entry after the warning so that the user can correct it; null leaves
    // the focus where it is.
    if (FocusEntry)
        FocusEntry->setFocus(Qt::OtherFocusReason);
}

void TPasswordDialogBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimised window, and
    // must not wipe what the user has typed.
    if (event->spontaneous())
        return;
    for (QLineEdit *edit : FEntries)
        edit->clear();
    if (!FEntries.isEmpty())
        FEntries.first()->setFocus(Qt::OtherFocusReason);
}
