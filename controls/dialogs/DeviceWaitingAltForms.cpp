#include "DeviceWaitingAltForms.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int DeviceWaitHeightWithCancel = 180;
constexpr int DeviceWaitHeightWithoutCancel = 143;
constexpr int DeviceWaitWidth = 380;
} // namespace

TDeviceHozzaferesForm::TDeviceHozzaferesForm(QWidget *AOwner, bool Embedded)
    : TOwnerClosedForm(AOwner, Embedded ? Qt::Widget : WaitFormWindowFlags),
      FEmbedded(Embedded)
{
    setObjectName(QStringLiteral("DeviceHozzaferesForm"));
    auto *bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameShape(QFrame::StyledPanel);
    FMessageTitleLabel = new QLabel(tr("Device read/write progress..."), bevel);
    FMessageTitleLabel->setObjectName(QStringLiteral("MessageTitleLabel"));
    FMessageTitleLabel->setAlignment(Qt::AlignCenter);
    QFont bold = FMessageTitleLabel->font();
    bold.setBold(true);
    FMessageTitleLabel->setFont(bold);
    FWaitLabel = new QLabel(tr("Please wait!"), bevel);
    FWaitLabel->setObjectName(QStringLiteral("WaitLabel"));
    FProgressBar = new QProgressBar(bevel);
    FProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    FProgressBar->setTextVisible(false);
    FMessageLabel = new QLabel(bevel);
    FMessageLabel->setObjectName(QStringLiteral("MessageLabel"));
    FMessageLabel->setAlignment(Qt::AlignCenter);
    FCancelGomb = new QPushButton(tr("Cancel"), this);
    FCancelGomb->setObjectName(QStringLiteral("CancelGomb"));
    connect(FCancelGomb, &QPushButton::clicked, this, [this] { CancelClick(); });

    auto *inner = new QVBoxLayout(bevel);
    inner->addWidget(FMessageTitleLabel);
    inner->addWidget(FWaitLabel);
    inner->addWidget(FProgressBar);
    inner->addWidget(FMessageLabel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FCancelGomb);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bevel);
    layout->addLayout(buttons);
    if (!FEmbedded) {
        resize(DeviceWaitWidth, DeviceWaitHeightWithCancel);
        // Only the height is pinned, after resize() has given the starting width;
        // SetCancelAbortGombVisible later changes the pinned value.
        setFixedHeight(DeviceWaitHeightWithCancel);
    }
}

void TDeviceHozzaferesForm::SetMessageTitle(const QString &Title)
{
    FMessageTitleLabel->setText(Title.isEmpty() ? tr("Device read / write in progress...") : Title);
}

void TDeviceHozzaferesForm::SetProgressBarState(int Maximum, bool Visible)
{
    // With a maximum of 0 the range is empty and Qt draws a busy indicator instead of a filled
    // share.
    FProgressBar->setMaximum(Maximum);
    FProgressBar->setValue(0);
    FProgressBar->setVisible(Visible);
}

void TDeviceHozzaferesForm::Show()
{
    FProgressBar->setValue(0);
    if (!FixMessageStr.isEmpty())
        FMessageLabel->setText(FixMessageStr);
    show();
}

void TDeviceHozzaferesForm::SetMessageStr(const QString &Message)
{
    // With "A" pending, Show displays "A", the first message "B" sent here still displays "A", and
    // the next message "C" displays "C".
    FMessageLabel->setText(FixMessageStr.isEmpty() ? Message : FixMessageStr);
    FixMessageStr.clear();
}

void TDeviceHozzaferesForm::UpdateForm(const QString &Message, int Position, int Maximum)
{
    SetMessageStr(Message);
    if (BarShown()) {
        // The maximum goes first because QProgressBar ignores a value outside its range: going
        // from a maximum of 10 to position 50 of 100, the 50 would be lost in the other order.
        FProgressBar->setMaximum(Maximum);
        FProgressBar->setValue(Position);
    }
    // Paints at once instead of waiting for the event loop, so progress appears even while the
    // caller keeps the GUI thread busy.
    repaint();
}

void TDeviceHozzaferesForm::UpdateForm(const QString &Message, int Position)
{
    SetMessageStr(Message);
    // The maximum stays as it was, so a position beyond it leaves the bar unchanged.
    if (BarShown())
        FProgressBar->setValue(Position);
}

void TDeviceHozzaferesForm::UpdateProgressbarMax(int Maximum)
{
    if (BarShown())
        FProgressBar->setMaximum(Maximum);
}

void TDeviceHozzaferesForm::UpdateProgressBar(int Maximum, int Position)
{
    if (!BarShown())
        return;
    FProgressBar->setMaximum(Maximum);
    FProgressBar->setValue(Position);
}

// The bar's own state, whether or not the form is on screen.
bool TDeviceHozzaferesForm::BarShown() const { return !FProgressBar->isHidden(); }

void TDeviceHozzaferesForm::SetCancelAbortGombVisible(bool Value)
{
    FCancelGombEnabled = Value;
    FCancelGomb->setVisible(Value);
    // The window shrinks by 37 pixels when the button row is hidden, from 180 to 143.
    if (!FEmbedded)
        setFixedHeight(Value ? DeviceWaitHeightWithCancel : DeviceWaitHeightWithoutCancel);
}

void TDeviceHozzaferesForm::SetOwnerFormPozSettings(TFormPozType Value)
{
    if (Value == FOwnerFormPoz)
        return;
    // Stored even when the form is hidden or has no owner form, so the next ShowInOwnerFormPoz
    // uses it.
    FOwnerFormPoz = Value;
    if (QWidget *owner = WaitFormOwnerForm(this); owner && isVisible())
        FormRepozToOwnerFormPoz(owner, FOwnerFormPoz);
}

void TDeviceHozzaferesForm::ShowInOwnerFormPoz()
{
    QWidget *owner = WaitFormOwnerForm(this);
    // Without an owner form the form is not shown at all; Show() is the call that works without
    // one.
    if (!owner)
        return;
    Show();
    FormRepozToOwnerFormPoz(owner, FOwnerFormPoz);
}

void TDeviceHozzaferesForm::FormRepozToOwnerFormPoz(QWidget *OwnerForm, int Poz)
{
    if (!FEmbedded)
        FormRepozToOwnerForm(this, OwnerForm, Poz);
}

void TDeviceHozzaferesForm::CancelClick() { WaitFormAbortRequest(FMessageLabel, FAbortRequest, this); }



void TDeviceHozzaferesForm::keyPressEvent(QKeyEvent *event)
{
    // Embedded without a handler, Escape belongs to the window around the form.
    if (event->key() == Qt::Key_Escape && (FAbortRequest || !FEmbedded)) {
        CancelClick();
        // Accepted so that the key does not travel on to the parent widget.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
