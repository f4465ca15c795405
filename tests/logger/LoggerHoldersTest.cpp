/*
 * Checks the objects that hold device data by themselves, with no engine and no frames. Values go
 * in through setters, and the tests read back what is derived from them: version texts, identity
 * texts cut to length, memory use, totaliser width. Where a change callback is set, its calls are
 * counted, because listeners rely on one call for a real change and none for a repeated value. The
 * last two tests cover Assign, which copies one holder or event link to another.
 */
#include "DeviceInfoRQJ2xxx.h"
#include "RQJ2xxxTypes.h"
#include "RQJ2xxxUserSettings.h"
#include "TransmitterDevInfo_RQJ2xxx.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(LoggerDeviceInfo, SoftwareVersionTextAndNumber)
{
    struct Case
    {
        uint32_t version;
        const char *text;
        uint32_t number;
    };
    // The text shows the version's bytes in hex, the number is middle byte times 100 plus low
    // byte. So 0x010107 gives 1 * 100 + 7 = 107 and 0x020A06 gives 10 * 100 + 6 = 1006; the high
    // byte does not enter the number. Both 0 and 0xFFFFFF stand for an unknown version.
    const Case cases[] = {{0x010107u, "1:1.07", 107}, {0xFFFFFFu, "", 0}, {0u, "", 0}, {0x020A06u, "2:A.06", 1006}};
    std::unique_ptr<TDeviceInfo_RQJ2xxx> info(NewObject<TDeviceInfo_RQJ2xxx>());
    for (const Case &c : cases) {
        info->SetSW_Version(c.version);
        EXPECT_EQ(info->SW_VersionInStr(), QString::fromLatin1(c.text)) << std::hex << c.version;
        EXPECT_EQ(info->SW_VersionInNumber(), c.number) << std::hex << c.version;
    }
}

TEST(LoggerDeviceInfo, HardwareVersionShowsFourHexDigitsOrNothingWhenUnknown)
{
    std::unique_ptr<TDeviceInfo_RQJ2xxx> info(NewObject<TDeviceInfo_RQJ2xxx>());
    info->SetHW_Version(0x0203);
    EXPECT_EQ(info->HW_VersionInStr(), QStringLiteral("0203"));
    info->SetHW_Version(0xFFFFFF);
    EXPECT_EQ(info->HW_VersionInStr(), QString());
}

TEST(LoggerDeviceInfo, IdentityTextsAreCutToSixteenCharactersWithOneNotificationEach)
{
    std::unique_ptr<TDeviceInfo_RQJ2xxx> info(NewObject<TDeviceInfo_RQJ2xxx>());
    int changes = 0;
    info->SetOnChanged([&](QObject *) { ++changes; });
    info->SetDevSerialNumber(QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    EXPECT_EQ(info->DevSerialNumber(), QStringLiteral("ABCDEFGHIJKLMNOP"));
    // Differs from the first text only after the sixteenth character. The cut text equals the
    // stored one, so no second notification may come.
    info->SetDevSerialNumber(QStringLiteral("ABCDEFGHIJKLMNOPxyz"));
    EXPECT_EQ(changes, 1);
    std::unique_ptr<TUserSettings_RQJ2xxx> settings(NewObject<TUserSettings_RQJ2xxx>());
    settings->SetDevTypeCode(QStringLiteral("12345678901234567890"));
    EXPECT_EQ(settings->DevTypeCode(), QStringLiteral("1234567890123456"));
    EXPECT_TRUE(settings->SettingsChanged());
}

TEST(LoggerTransmitterInfo, MemoryUseInPercent)
{
    std::unique_ptr<TTransmitterDevInfo_RQJ2xxx> info(NewObject<TTransmitterDevInfo_RQJ2xxx>());
    info->SetLoggerWriteAddress(0x1000000);
    EXPECT_EQ(info->GetLogMemUsedSizeInPercent(), 0.0); // values not valid yet
    info->SetValuesValid(true);
    // No maximum address has been set, so 50 percent rests on the holder's initial maximum, which
    // must be twice the write address: 0x2000000.
    EXPECT_DOUBLE_EQ(info->GetLogMemUsedSizeInPercent(), 50.0);
    EXPECT_DOUBLE_EQ(info->GetLogMemFreeSizeInPercent(), 50.0);
    // Once the memory has wrapped round, it counts as full whatever the write address says.
    info->SetLoggerOverlaped(true);
    EXPECT_DOUBLE_EQ(info->GetLogMemUsedSizeInPercent(), 100.0);
    info->SetLoggerOverlaped(false);
    // A maximum of 0 must give 0 percent and not a division by zero.
    info->SetLoggerMaxAddress(0);
    EXPECT_EQ(info->GetLogMemUsedSizeInPercent(), 0.0);
}

TEST(LoggerTransmitterInfo, TotaliserWidthFollowsTheTransmitterType)
{
    std::unique_ptr<TTransmitterDevInfo_RQJ2xxx> info(NewObject<TTransmitterDevInfo_RQJ2xxx>());
    for (int type : {13, 14, 59, 60}) {
        info->SetDevTypeCode(type);
        EXPECT_EQ(info->GetTOTByteCount(), 8) << type;
    }
    // 12, 58 and 61 lie right beside the eight-byte types, so a comparison widened to a range
    // would be caught.
    for (int type : {0, 12, 58, 61}) {
        info->SetDevTypeCode(type);
        EXPECT_EQ(info->GetTOTByteCount(), 4) << type;
    }
}

TEST(LoggerTransmitterInfo, LongAddressIsValidWhenAnyByteIsSet)
{
    std::unique_ptr<TTransmitterDevInfo_RQJ2xxx> info(NewObject<TTransmitterDevInfo_RQJ2xxx>());
    EXPECT_FALSE(info->DevLongAddressValid());
    // Only the last byte is set, so a check that stops at an earlier byte would fail.
    info->SetDevLongAddress({0, 0, 0, 0, 1});
    EXPECT_TRUE(info->DevLongAddressValid());
}

TEST(LoggerUserSettings, AssignCopiesTextsAndAddressesWithOneChange)
{
    std::unique_ptr<TUserSettings_RQJ2xxx> a(NewObject<TUserSettings_RQJ2xxx>());
    std::unique_ptr<TUserSettings_RQJ2xxx> b(NewObject<TUserSettings_RQJ2xxx>());
    a->SetDevSerialNumber(QStringLiteral("S1"));
    a->SetLoggerReadAddress(0x100);
    a->SetAktRDLoggerPageAddress(0x200);
    int changes = 0;
    // Hooked up after the source is filled and just before Assign, so the count covers the copy
    // alone: three values, one notification.
    b->SetOnChanged([&](QObject *) { ++changes; });
    b->Assign(a.get());
    EXPECT_EQ(b->DevSerialNumber(), QStringLiteral("S1"));
    EXPECT_EQ(b->LoggerReadAddress(), 0x100u);
    EXPECT_EQ(b->AktRDLoggerPageAddress(), 0x200u);
    EXPECT_EQ(changes, 1);
}

TEST(LoggerEventLink, AssignCopiesTheReaderEventsAndTheBaseEvents)
{
    TEventLinkRQJ2xxx a;
    TEventLinkRQJ2xxx b;
    // Each event adds a different amount, so the total tells which one is missing: 1 + 10 + 5 +
    // 100 = 116.
    int hits = 0;
    a.OnLogReadStart = [&](QObject *) { ++hits; };
    a.OnBLEStartDisconnecting = [&](QObject *) { hits += 10; };
    a.OnCommandSuccessfull = [&](QObject *, uint16_t cmd) { hits += cmd; };
    a.SetOnChanged([&](QObject *) { hits += 100; });
    b.Assign(&a);
    b.OnLogReadStart(nullptr);
    b.OnBLEStartDisconnecting(nullptr);
    b.OnCommandSuccessfull(nullptr, 5);
    b.OnChanged()(nullptr);
    EXPECT_EQ(hits, 116);
}

} // namespace
