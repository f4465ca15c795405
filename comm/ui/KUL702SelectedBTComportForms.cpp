/*
 * Shows a dialog that offers a list of ports and gives back the value part of the chosen line. A
 * caller fills the list, may name a port beforehand, and reads the result from the combo box
 * itself. The wanted name is also kept apart in FSelectedComPort, so that it outlives a refill of
 * the list. OK closes the dialog only when the chosen line yields a value; Cancel is wired by the
 * shared button row.
 */
#include "KUL702SelectedBTComportForms.h"

#include "DialogService.h"
#include "ModemDialogButtons.h"
#include "MyBaseComboBox.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TKUL702SelectedBTPortForm::TKUL702SelectedBTPortForm(QWidget *AOwner) : QDialog(AOwner)
{
    setWindowTitle(tr("Selected Bluetooth Comport..."));
    auto *layout = new QVBoxLayout(this);
    auto *textGroup = new QGroupBox(this);
    auto *textLayout = new QVBoxLayout(textGroup);
    auto *text = new QLabel(
        tr("Please select from the list of Bluetooth communications port which they subsequently want to use!"),
        textGroup);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    QFont bold = text->font();
    bold.setBold(true);
    text->setFont(bold);
    textLayout->addWidget(text);
    layout->addWidget(textGroup);
    auto *comboGroup = new QGroupBox(this);
    auto *form = new QFormLayout(comboGroup);
    FCombo = new TMyBaseComboBox(comboGroup);
    FCombo->SetCaptionValueMode(true);
    FCombo->SetShowItemHint(true);
    FCombo->SetChangedEventOnAfterCaptionValueChanged(true);
    FCombo->setMinimumWidth(280);
    FCombo->SetOnChange([this](QObject *) { FSelectedComPort = FCombo->CaptionValue(); });
    FCombo->installEventFilter(this);
    form->addRow(tr("Selected Comport:"), FCombo);
    layout->addWidget(comboGroup);
    auto *buttons = ModemDialogOkCancelRow(this, tr("Ok"), tr("Cancel"), FOkGomb, FCancelGomb);
    layout->addLayout(buttons);
    connect(FOkGomb, &QPushButton::clicked, this, [this] { OkClick(); });
    resize(420, sizeHint().height());
}

QString TKUL702SelectedBTPortForm::SelectedComPort() const
{
    if (FCombo->count() == 0 || FCombo->ItemIndex() < 0)
        return QString();
    return FCombo->CaptionValue();
}

void TKUL702SelectedBTPortForm::SetSelectedComPort(const QString &Value)
{
    // The order matters: this call can run OnChange, which overwrites FSelectedComPort with what
    // the box shows, and that is empty when nothing is selected. Storing Value afterwards keeps a
    // name that no line has yet for the next refill.
    FCombo->SetCaptionValue(Value);
    FSelectedComPort = Value;
}

QStringList TKUL702SelectedBTPortForm::ComPortItemsList() const { return FCombo->Items(); }

void TKUL702SelectedBTPortForm::SetComPortItemsList(const QStringList &Value)
{
    // Must be a copy: SetSelectedComPort takes a reference, and OnChange may rewrite
    // FSelectedComPort while that call is still running.
    const QString stored = FSelectedComPort;
    FCombo->SetItems(Value);
    if (Value.isEmpty())
        FCombo->SetItemIndex(-1);
    else
        SetSelectedComPort(stored);
}

QStringList TKUL702SelectedBTPortForm::ComPortItemsHintsList() const { return FCombo->ItemsHints(); }

void TKUL702SelectedBTPortForm::SetComPortItemsHintsList(const QStringList &Value) { FCombo->SetItemsHints(Value); }

void TKUL702SelectedBTPortForm::OkClick()
{
    if (!SelectedComPort().isEmpty()) {
        accept();
        return;
    }
    DialogService().MessageDlg(tr("Please select Comport!"), mtWarning, {mbOK});
    FCombo->setFocus();
}

void TKUL702SelectedBTPortForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimizing, and
    // must not touch choice or focus.
    if (event->spontaneous())
        return;
    if (FCombo->count() == 1 && FCombo->ItemIndex() < 0) {
        FCombo->SetItemIndex(0);
        // Copied by hand, as the box runs OnChange for a user's pick or SetCaptionValue.
        FSelectedComPort = FCombo->CaptionValue();
    }
    FCombo->setFocus();
}

bool TKUL702SelectedBTPortForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FCombo && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && key->modifiers() == Qt::NoModifier) {
            if (!SelectedComPort().isEmpty())
                FOkGomb->click();
            // Consumed even with no port chosen, so Enter then does nothing.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
