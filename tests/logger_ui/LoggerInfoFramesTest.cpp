/*
 * Checks that two label frames mirror the data object they are given: values appear when it is
 * attached, follow later changes, and fall back to a dash when it is detached. The tests fill an
 * object, hand it to a frame and read the texts, tooltips and progress bar. Some setters are
 * grouped between BeginUpdate and EndUpdate, while single ones are expected to show without it.
 */
#include "DeviceInfoRQJ2xxx.h"
#include "RQJ2xxxDevInfoFrames.h"
#include "RQJ2xxxTrLogInfoFrames.h"
#include "TransmitterDevInfo_RQJ2xxx.h"

#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(LoggerDevInfoFrame, ShowsTheHolderAndFollowsItsChanges)
{
    TRQJ2xxDevInfoFrame frame;
    EXPECT_EQ(frame.DevTypeValue()->text(), QStringLiteral("-"));
    std::unique_ptr<TDeviceInfo_RQJ2xxx> info(NewObject<TDeviceInfo_RQJ2xxx>());
    info->SetDevTypeCodeStr(QStringLiteral("RQJ200"));
    info->SetSW_Version(0x010107);
    frame.SetDeviceInfo(info.get());
    EXPECT_EQ(frame.DevTypeValue()->text(), QStringLiteral("RQJ200"));
    // The three bytes of 0x010107 are shown as 1, 1 and 07, the last one with two digits.
    EXPECT_EQ(frame.FwVersionValue()->text(), QStringLiteral("1:1.07"));
    // A value not yet set in an attached object shows as empty text; the dash is for no object at
    // all.
    EXPECT_EQ(frame.HwVersionValue()->text(), QString());
    info->SetDevSerialNumber(QStringLiteral("S-42"));
    info->SetHW_Version(0x0203);
    EXPECT_EQ(frame.SerialNumberValue()->text(), QStringLiteral("S-42"));
    EXPECT_EQ(frame.HwVersionValue()->text(), QStringLiteral("0203"));
    frame.SetDeviceInfo(nullptr);
    for (QLabel *value : {frame.DevTypeValue(), frame.SerialNumberValue(), frame.FwVersionValue(), frame.HwVersionValue()})
        EXPECT_EQ(value->text(), QStringLiteral("-"));
    // The object lives on after being detached, so a change now shows whether the frame still
    // listens.
    info->SetDevSerialNumber(QStringLiteral("other"));
    EXPECT_EQ(frame.SerialNumberValue()->text(), QStringLiteral("-"));
}

TEST(LoggerTrLogInfoFrame, ShowsAddressesOverrunAndMemoryUse)
{
    TRQJ2xxxTrLogInfoFrame frame;
    EXPECT_EQ(frame.ReadAddressValue()->text(), QStringLiteral("-"));
    EXPECT_FALSE(frame.MemoryUsedBar()->isTextVisible());
    std::unique_ptr<TTransmitterDevInfo_RQJ2xxx> info(NewObject<TTransmitterDevInfo_RQJ2xxx>());
    frame.SetTransmitterLoggerInfo(info.get());
    info->BeginUpdate();
    info->SetLoggerReadAddress(0xAB00);
    info->SetLoggerWriteAddress(0x1000000);
    info->SetDevTypeCode(0x3B);
    info->SetValuesValid(true);
    info->EndUpdate();
    EXPECT_EQ(frame.ReadAddressValue()->text(), QStringLiteral("AB00"));
    EXPECT_EQ(frame.WriteAddressValue()->text(), QStringLiteral("1000000"));
    EXPECT_EQ(frame.DevTypeValue()->text(), QStringLiteral("3B"));
    EXPECT_EQ(frame.DevTypeValue()->toolTip(), QString()); // no long address
    EXPECT_EQ(frame.OverrunValue()->text(), QStringLiteral("No"));
    // 0x1000000 of 0x2000000 bytes is half. The read address is not subtracted: less 0xAB00 the
    // result would be about 49.87%.
    EXPECT_EQ(frame.MemoryUsedBar()->value(), 50);
    EXPECT_EQ(frame.MemoryUsedBar()->text(), QStringLiteral("50.000%"));

    info->SetDevLongAddress({0x26, 0x2A, 0, 0, 1});
    EXPECT_EQ(frame.DevTypeValue()->toolTip(), QStringLiteral("HLongAddr: 26.2A.00.00.01"));
    // Once the log has overrun, the whole memory counts as used, so the bar text goes to 100%
    // although the write address is unchanged.
    info->SetLoggerOverlaped(true);
    EXPECT_EQ(frame.OverrunValue()->text(), QStringLiteral("Yes!"));
    EXPECT_EQ(frame.OverrunValue()->palette().color(QPalette::Window), QColor(Qt::yellow));
    EXPECT_FALSE(frame.OverrunValue()->toolTip().isEmpty());
    EXPECT_EQ(frame.MemoryUsedBar()->text(), QStringLiteral("100.000%"));

    frame.SetTransmitterLoggerInfo(nullptr);
    EXPECT_EQ(frame.OverrunValue()->text(), QStringLiteral("-"));
    EXPECT_EQ(frame.OverrunValue()->toolTip(), QString());
    EXPECT_EQ(frame.MemoryUsedBar()->value(), 0);
    EXPECT_FALSE(frame.MemoryUsedBar()->isTextVisible());
}

TEST(LoggerTrLogInfoFrame, MemoryUseTextKeepsTheFractionOfAPercent)
{
    TRQJ2xxxTrLogInfoFrame frame;
    std::unique_ptr<TTransmitterDevInfo_RQJ2xxx> info(NewObject<TTransmitterDevInfo_RQJ2xxx>());
    frame.SetTransmitterLoggerInfo(info.get());
    info->BeginUpdate();
    info->SetLoggerWriteAddress(0x2E00); // of the 0x2000000 bytes: 0.0351 %
    info->SetValuesValid(true);
    info->EndUpdate();
    // The bar holds whole percents, so 0.035 leaves it at 0 and only the text shows that something
    // is stored.
    EXPECT_EQ(frame.MemoryUsedBar()->value(), 0);
    EXPECT_EQ(frame.MemoryUsedBar()->text(), QStringLiteral("0.035%"));
    info->SetLoggerWriteAddress(0x1400000); // 62.5 %
    EXPECT_EQ(frame.MemoryUsedBar()->text(), QStringLiteral("62.500%"));
}

} // namespace
