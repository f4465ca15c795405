// The logger reader's two info frames, with a filled holder and without one.

#include "GalleryPages.h"

#include "DeviceInfoRQJ2xxx.h"
#include "RQJ2xxxDevInfoFrames.h"
#include "RQJ2xxxTrLogInfoFrames.h"
#include "TransmitterDevInfo_RQJ2xxx.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QWidget *CreateLoggerInfoFramesPage()
{
    auto *page = new QWidget;
    auto *columns = new QHBoxLayout(page);
    // The second pass leaves both frames without data, so the page shows their empty look beside
    // the filled one.
    for (bool withHolder : {true, false}) {
        auto *box = new QGroupBox(withHolder ? QStringLiteral("With holders") : QStringLiteral("Without holders"));
        auto *rows = new QVBoxLayout(box);
        auto *devInfo = new TRQJ2xxDevInfoFrame;
        auto *trInfo = new TRQJ2xxxTrLogInfoFrame;
        rows->addWidget(devInfo);
        rows->addWidget(trInfo);
        rows->addStretch(1);
        columns->addWidget(box);
        // Skips only the data: the frames are already in the layout, so both columns have the same
        // structure.
        if (!withHolder)
            continue;
        // The holders belong to the page and go with it.
        auto *info = NewObject<TDeviceInfo_RQJ2xxx>(page);
        info->SetDevTypeCodeStr(QStringLiteral("RQJ200-H"));
        info->SetDevSerialNumber(QStringLiteral("23110042"));
        info->SetSW_Version(0x010107);
        info->SetHW_Version(0x0203);
        // The frame receives the object after its fields are filled, so it has complete data from
        // the start.
        devInfo->SetDeviceInfo(info);
        auto *tr = NewObject<TTransmitterDevInfo_RQJ2xxx>(page);
        tr->SetLoggerReadAddress(0x1A2B00);
        tr->SetLoggerWriteAddress(0xC35000);
        tr->SetDevTypeCode(0x3B);
        // The second byte repeats the type code 0x3B set just above; change the two together.
        tr->SetDevLongAddress({0x26, 0x3B, 0x00, 0x12, 0x34});
        tr->SetLoggerOverlaped(true);
        // Marks the values as valid once they are all in place and before the frame gets them.
        tr->SetValuesValid(true);
        trInfo->SetTransmitterLoggerInfo(tr);
    }
    return page;
}

// Runs at program start and hands over the function, not a finished page.
const bool LoggerGalleryRegistered = AddGalleryPages({
    {QStringLiteral("logger-info-frames"), CreateLoggerInfoFramesPage},
});

} // namespace
