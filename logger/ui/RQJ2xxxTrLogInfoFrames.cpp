/*
 * Shows the logger memory's state: addresses, transmitter type, overrun and a usage bar. An event
 * link registered with the current holder runs Refresh() on each reported change, and without a
 * holder Init() puts the neutral look back. Because Refresh() can switch colours, hints and bar
 * text on, both methods also have to switch them off again.
 */
#include "RQJ2xxxTrLogInfoFrames.h"

#include "BaseEventLink.h"
#include "Format.h"
#include "FormatSettings.h"
#include "RQJ2xxxInfoFrameParts.h"
#include "TransmitterDevInfo_RQJ2xxx.h"

#include <QProgressBar>

namespace {

QString Hex(uint32_t value)
{
    return Format(QStringLiteral("%x"), {value}, TFormatSettings::Invariant());
}

const char *const BarStyle =
    "QProgressBar { border: 1px solid gray; text-align: center; }"
    "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 lime, stop:1 red); }";

} // namespace

TRQJ2xxxTrLogInfoFrame::TRQJ2xxxTrLogInfoFrame(QWidget *parent) : QFrame(parent)
{
    auto *grid = new QGridLayout(this);
    const QString captions[4] = {tr("Logger read address:"), tr("Logger write address:"),
                                 tr("Transmitter Device type:"), tr("Logger overrun:")};
    for (int i = 0; i < 4; ++i)
        FValues[i] = RQJ2xxxInfoFrameParts::AddRow(grid, i, captions[i]);
    grid->addWidget(new QLabel(tr("Logger memory used:")), 4, 0);
    FBar = new QProgressBar;
    FBar->setRange(0, 100);
    FBar->setStyleSheet(QString::fromLatin1(BarStyle));
    grid->addWidget(FBar, 4, 1);
    grid->setRowStretch(5, 1);
    FLink = new TBasePropetyHolderEventLink(this);
    FLink->SetOnChanged([this](QObject *) { Refresh(); });
    FLink->SetOnEndUpdate([this](QObject *) { Refresh(); });
    // The labels already start as "-", but the new bar still needs its percent text hidden.
    Init();
}

TRQJ2xxxTrLogInfoFrame::~TRQJ2xxxTrLogInfoFrame()
{
    // Unregisters the link before the QObject base deletes it as a child of this frame.
    SetTransmitterLoggerInfo(nullptr);
}

void TRQJ2xxxTrLogInfoFrame::SetTransmitterLoggerInfo(TTransmitterDevInfo_RQJ2xxx *aValue)
{
    if (FInfo == aValue)
        return;
    if (FInfo)
        FInfo->UnregisterEventLink(FLink);
    FInfo = aValue;
    if (FInfo)
        FInfo->RegisterEventLink(FLink);
    Refresh();
}

void TRQJ2xxxTrLogInfoFrame::Init()
{
    for (QLabel *value : FValues)
        value->setText(QStringLiteral("-"));
    FValues[2]->setToolTip(QString());
    // Drops the yellow a former overrun may have left, by going back to the frame's own palette.
    FValues[3]->setPalette(palette());
    FValues[3]->setToolTip(QString());
    FBar->setValue(0);
    // Refresh() writes the percentage into the format as fixed text, so setting the value to 0
    // would not remove the old number; hiding it does.
    FBar->setTextVisible(false);
}

void TRQJ2xxxTrLogInfoFrame::Refresh()
{
    if (!FInfo) {
        Init();
        return;
    }
    FValues[0]->setText(Hex(FInfo->LoggerReadAddress()));
    FValues[1]->setText(Hex(FInfo->LoggerWriteAddress()));
    FValues[2]->setText(Hex(uint32_t(FInfo->DevTypeCode())));
    if (FInfo->DevLongAddressValid()) {
        const TAssignedDevLongAddrRD a = FInfo->DevLongAddress();
        FValues[2]->setToolTip(QStringLiteral("HLongAddr: ")
                               + Format(QStringLiteral("%0.2x.%0.2x.%0.2x.%0.2x.%0.2x"),
                                        {a.LAByte0, a.LAByte1, a.LAByte2, a.LAByte3, a.LAByte4},
                                        TFormatSettings::Invariant()));
    } else {
        FValues[2]->setToolTip(QString());
    }
    if (FInfo->LoggerOverRun()) {
        FValues[3]->setText(tr("Yes!"));
        QPalette yellow = FValues[3]->palette();
        yellow.setColor(QPalette::Window, Qt::yellow);
        // The Window colour becomes visible because AddRow() turned on autoFillBackground for the
        // value labels.
        FValues[3]->setPalette(yellow);
        FValues[3]->setToolTip(tr("The logger memory is full! During saving, the oldest element is always "
                                  "overwritten when saving the new element!"));
    } else {
        FValues[3]->setText(tr("No"));
        FValues[3]->setPalette(palette());
        FValues[3]->setToolTip(QString());
    }
    // The cast cuts the fraction off: 0.25 leaves the bar at 0 while its text reads 0.250%, and
    // 99.9 moves it to 99.
    const double used = FInfo->GetLogMemUsedSizeInPercent();
    FBar->setValue(int(used));
    FBar->setTextVisible(true);
    // The bar moves in whole percents; the text keeps the fraction, so a nearly empty log does not read 0.
    FBar->setFormat(Format(QStringLiteral("%0.3f%%"), {used}, TFormatSettings::Invariant()));
}
