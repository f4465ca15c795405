/*
 * Shows the progress of an address scan as a row of text cells and a progress bar. InitState lays
 * out the cells and has to run before UpdateLabelsAndProgressBar, which rewrites one cell inside
 * FFoundDeviceStr and hands the whole string to the label. The button and Esc both end in
 * AbortClick, which tells the owner's handler and closes nothing itself.
 */
#include "ScanningNetworkForm.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TScanningNetworkForm::TScanningNetworkForm(QWidget *AOwner) : QDialog(AOwner)
{
    setWindowTitle(tr("Scanning network..."));
    auto *layout = new QVBoxLayout(this);
    FGroupBox = new QGroupBox(this);
    auto *box = new QVBoxLayout(FGroupBox);
    box->addWidget(new QLabel(tr("Scanning network..."), FGroupBox));
    box->addWidget(new QLabel(tr("Please wait..."), FGroupBox));
    FMessageScanningLabel = new QLabel(FGroupBox);
    box->addWidget(FMessageScanningLabel);
    FFoundDeviceMsgLabel = new QLabel(FGroupBox);
    // Fixed pitch keeps the cells under each other while they fill.
    FFoundDeviceMsgLabel->setFont(QFont(QStringLiteral("Monospace")));
    FFoundDeviceMsgLabel->setWordWrap(false);
    box->addWidget(FFoundDeviceMsgLabel);
    FProgressBar = new QProgressBar(FGroupBox);
    FProgressBar->setRange(0, 15);
    FProgressBar->setValue(0);
    box->addWidget(FProgressBar);
    layout->addWidget(FGroupBox);
    FAbortGomb = new QPushButton(tr("Abort"), this);
    connect(FAbortGomb, &QPushButton::clicked, this, [this] { AbortClick(); });
    layout->addWidget(FAbortGomb, 0, Qt::AlignHCenter);
    setMinimumWidth(360);
}

void TScanningNetworkForm::InitState(int32_t aMaxPosition)
{
    // An aMaxPosition of 15 gives 16 cells, 48 characters; a negative one gives an empty string.
    FFoundDeviceStr.clear();
    for (int32_t i = 0; i <= aMaxPosition; ++i)
        FFoundDeviceStr += QStringLiteral("__ ");
    FFoundDeviceMsgLabel->setText(FFoundDeviceStr);
    FProgressBar->setRange(0, qMax(0, aMaxPosition));
    FProgressBar->setValue(0);
    if (isVisible())
        adjustSize();
}

void TScanningNetworkForm::UpdateLabelsAndProgressBar(const QString &aMessage, int32_t aPosition, int32_t aState)
{
    FMessageScanningLabel->setText(aMessage);
    FProgressBar->setValue(aPosition);
    // With 48 characters, position 15 starts at 45 and fits, while 16 starts at 48 and is left
    // out. The message and the bar have been updated by then.
    const qsizetype at = qsizetype(aPosition) * 3;
    if (aPosition < 0 || at + 2 > FFoundDeviceStr.size())
        return;
    QString cell = QStringLiteral("__");
    if (aState == 1)
        cell = QStringLiteral("xx");
    else if (aState == 2)
        cell = QString::asprintf("%02d", int(aPosition)).right(2);
    // The cell is two characters in each case (position 100 would give "00"), so the cells after
    // it keep their places.
    FFoundDeviceStr.replace(at, 2, cell);
    FFoundDeviceMsgLabel->setText(FFoundDeviceStr);
}

void TScanningNetworkForm::UpdateLabels(const QString &aMessage) { FMessageScanningLabel->setText(aMessage); }

void TScanningNetworkForm::ShowFormCenterOnOwner()
{
    const bool wasVisible = isVisible();
    if (wasVisible)
        hide();
    QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    // Without an owner the window centres on its own frame and so stays about where it is.
    // Example: an owner at x 100, 800 wide, puts a 360 wide window at 100 + 220 = 320.
    const QRect area = owner ? owner->frameGeometry() : frameGeometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    if (wasVisible) {
        show();
        activateWindow();
        setFocus();
    }
}

void TScanningNetworkForm::reject() { AbortClick(); }

void TScanningNetworkForm::AbortClick()
{
    // With no handler set, neither the button nor Esc does anything.
    if (!FOnAbortScanning)
        return;
    FMessageScanningLabel->setText(tr("The aborting in progress..."));
    FOnAbortScanning(this);
}
