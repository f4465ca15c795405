/*
 * Shows a logger's identity in four labels and keeps them current. The frame registers one event
 * link with the holder it is given, and each change or end of update reported there runs
 * Refresh(), which rewrites all four values.
 */
#include "RQJ2xxxDevInfoFrames.h"

#include "BaseEventLink.h"
#include "DeviceInfoRQJ2xxx.h"
#include "RQJ2xxxInfoFrameParts.h"

TRQJ2xxDevInfoFrame::TRQJ2xxDevInfoFrame(QWidget *parent) : QFrame(parent)
{
    auto *grid = new QGridLayout(this);
    const QString captions[4] = {tr("Device type:"), tr("Serial number:"), tr("Fw. ver.:"), tr("Hw. ver.:")};
    for (int i = 0; i < 4; ++i)
        FValues[i] = RQJ2xxxInfoFrameParts::AddRow(grid, i, captions[i]);
    grid->setRowStretch(4, 1);
    FLink = new TBasePropetyHolderEventLink(this);
    FLink->SetOnChanged([this](QObject *) { Refresh(); });
    FLink->SetOnEndUpdate([this](QObject *) { Refresh(); });
}

TRQJ2xxDevInfoFrame::~TRQJ2xxDevInfoFrame()
{
    // Takes the link off the holder while the link still exists; otherwise the holder would keep a
    // pointer to a deleted link. The labels are still alive here, so the Refresh() this causes can
    // write to them.
    SetDeviceInfo(nullptr);
}

void TRQJ2xxDevInfoFrame::SetDeviceInfo(TDeviceInfo_RQJ2xxx *aValue)
{
    if (FDeviceInfo == aValue)
        return;
    // Must come before the pointer is overwritten, or the old holder would go on refreshing this
    // frame.
    if (FDeviceInfo)
        FDeviceInfo->UnregisterEventLink(FLink);
    FDeviceInfo = aValue;
    if (FDeviceInfo)
        FDeviceInfo->RegisterEventLink(FLink);
    Refresh();
}

void TRQJ2xxDevInfoFrame::SetDeviceConnectedState(bool aValue)
{
    if (FDeviceConnectedState == aValue)
        return;
    FDeviceConnectedState = aValue;
    Refresh();
}

void TRQJ2xxDevInfoFrame::Init()
{
    for (QLabel *value : FValues)
        value->setText(QStringLiteral("-"));
}

void TRQJ2xxDevInfoFrame::Refresh()
{
    if (!FDeviceInfo) {
        Init();
        return;
    }
    FValues[0]->setText(FDeviceInfo->DevTypeCode());
    FValues[1]->setText(FDeviceInfo->DevSerialNumber());
    FValues[2]->setText(FDeviceInfo->SW_VersionInStr());
    FValues[3]->setText(FDeviceInfo->HW_VersionInStr());
}
