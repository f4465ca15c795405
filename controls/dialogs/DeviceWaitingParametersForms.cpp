/*
 * Shows one progress window with a caption, a message line, a bar and a Cancel button, and keeps a
 * program-wide pointer to it. Show resets the bar and the texts for a new task, Update then moves
 * it along, and Cancel or Escape leads to the abort handler. The pointer is set and read through
 * the two free functions at the end; it does not own the form.
 */
#include "DeviceWaitingParametersForms.h"

#include "WaitFormPlacement.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TDeviceWaitingParameterForm::TDeviceWaitingParameterForm(QWidget *AOwner)
    : TOwnerClosedForm(AOwner, WaitFormWindowFlags)
{
    setObjectName(QStringLiteral("DeviceWaitingParameterForm"));
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("JvGroupBox1"));
    auto *pleaseWait = new QLabel(tr("Please wait!"), group);
    pleaseWait->setObjectName(QStringLiteral("PleaseWaitLabel"));
    FMessageLabel = new QLabel(group);
    FMessageLabel->setObjectName(QStringLiteral("MessageLabel"));
    FProgressBar = new QProgressBar(group);
    FProgressBar->setObjectName(QStringLiteral("ScanningNetworkProgressBar"));
    FProgressBar->setTextVisible(false);
    FAbortButton = new QPushButton(tr("Cancel"), this);
    FAbortButton->setObjectName(QStringLiteral("BitBtn_Abort"));
    connect(FAbortButton, &QPushButton::clicked, this, [this] { CancelClick(); });

    auto *inner = new QVBoxLayout(group);
    inner->addWidget(pleaseWait);
    inner->addWidget(FMessageLabel);
    inner->addWidget(FProgressBar);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FAbortButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    // Taken after the layout is installed, so that the height hint covers the group and the button
    // row.
    resize(380, sizeHint().height());
}

void TDeviceWaitingParameterForm::Show(const QString &Caption, const QString &Message, int Maximum)
{
    FProgressBar->setMaximum(Maximum);
    FProgressBar->setValue(0);
    setWindowTitle(Caption);
    FMessageLabel->setText(Message);
    show();
    FormRepozToOwnerForm(this, WaitFormOwnerForm(this), fp_Center);
}

void TDeviceWaitingParameterForm::Update(const QString &Message, int Position)
{
    // An empty message keeps the previous text, so a caller can move the bar alone.
    if (!Message.isEmpty())
        FMessageLabel->setText(Message);
    FProgressBar->setValue(Position);
}

void TDeviceWaitingParameterForm::CancelClick() { WaitFormAbortRequest(FMessageLabel, FAbortRequest, this); }



void TDeviceWaitingParameterForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Goes through the button instead of calling CancelClick directly, so Escape does nothing
        // while the button is disabled.
        FAbortButton->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

namespace {

QPointer<TDeviceWaitingParameterForm> &ProgramDeviceWaitingParameterForm()
{
    // QPointer turns null by itself when the form is destroyed, so readers get null instead of a
    // dangling pointer.
    static QPointer<TDeviceWaitingParameterForm> form;
    return form;
}

} // namespace

TDeviceWaitingParameterForm *DeviceWaitingParameterForm()
{
    return ProgramDeviceWaitingParameterForm();
}

void SetDeviceWaitingParameterForm(TDeviceWaitingParameterForm *aForm)
{
    // Replaces the pointer only; a form registered before is not deleted.
    ProgramDeviceWaitingParameterForm() = aForm;
}
