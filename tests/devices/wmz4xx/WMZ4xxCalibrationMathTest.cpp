// The arithmetic and the checks of the WMZ4xx user calibration: target limits,
// the correction written to the device, the user name and the verification.

#include "OstWMZ4xxCalibration.h"
#include "OstWMZ4xxSubCommandEngine.h"
#include "Persistent.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>
#include <memory>

using namespace wmz4xxcal;

TEST(WMZ4xxCalibrationMath, TheKCodeGivesFullScaleAndSettlingBand)
{
    // For codes 1 to 3 the band is a twentieth of full scale, such as 10 for 200. Codes outside
    // that range, here 0 and 7, share the fallback of 3000 and 5, which does not keep that ratio.
    const struct
    {
        uint16_t Code;
        double FullScale, Band;
    } rows[] = {{1, 2000, 100}, {2, 200, 10}, {3, 20, 1}, {0, 3000, 5}, {7, 3000, 5}};
    for (const auto &r : rows) {
        EXPECT_EQ(FullScaleOfKCode(r.Code), r.FullScale) << r.Code;
        EXPECT_EQ(SettlingBandOfKCode(r.Code), r.Band) << r.Code;
    }
}

TEST(WMZ4xxCalibrationMath, TheTargetMayReachTenPercentAboveFullScale)
{
    // Code 2 has a full scale of 200, so the limit is 220, and the limit itself is still accepted.
    // Code 0 uses the fallback of 3000 and ends at 3300.
    EXPECT_TRUE(IsTargetAccepted(220.0, 2));
    EXPECT_FALSE(IsTargetAccepted(220.001, 2));
    EXPECT_TRUE(IsTargetAccepted(2200.0, 1));
    EXPECT_FALSE(IsTargetAccepted(3300.001, 0));
}

TEST(WMZ4xxCalibrationMath, TheCorrectionIsCutTowardZeroAndRefusedWhenItCannotBeSent)
{
    // The factor goes out in steps of 1/1024: 1100 / 1000 * 1024 is 1126.4, and the fraction is
    // dropped.
    EXPECT_EQ(KCorrection1024(1100.0, 1000.0), std::optional<uint16_t>(1126));
    EXPECT_EQ(KCorrection1024(1000.0, 1000.0), std::optional<uint16_t>(1024));
    // 63.999... fits, 64 does not: 65536 has no room in sixteen bits.
    EXPECT_EQ(KCorrection1024(63.999, 1.0), std::optional<uint16_t>(65534));
    EXPECT_EQ(KCorrection1024(64.0, 1.0), std::nullopt);
    // A divisor of zero or below gives no usable factor, and neither does a target of zero, so
    // each of them is refused instead of sent.
    EXPECT_EQ(KCorrection1024(1100.0, 0.0), std::nullopt);
    EXPECT_EQ(KCorrection1024(1100.0, -3.0), std::nullopt);
    EXPECT_EQ(KCorrection1024(0.0, 1000.0), std::nullopt);
}

TEST(WMZ4xxCalibrationMath, TheUserNameKeepsOnlyWhatTheWireCarries)
{
    EXPECT_EQ(WireSafeUserName(QStringLiteral("J\u00f6rg")), QStringLiteral("J\u00f6rg"));
    EXPECT_EQ(WireSafeUserName(QStringLiteral("\u0141ukasz \u4e2d")), QStringLiteral("?ukasz ?"));
    // The name the user logged on with.
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name) {
        EXPECT_EQ(LoginUserName(), QString::fromLocal8Bit(pw->pw_name));
    }
    EXPECT_FALSE(LoginUserName().isEmpty());
}

namespace {

using TStorage = TOstWMZ4xxSubCommandEngineDataHoldersStorage;

// Each call builds a new storage with the same contents, so a test can change one field on one
// side and know that it is the only difference.
std::unique_ptr<TStorage> CalibratedStorage()
{
    std::unique_ptr<TStorage> s{NewObject<TStorage>(nullptr)};
    s->DeviceIdentification()->SetIdentificationNumber(0x123456);
    s->DeviceIdentification()->SetMessage(QStringLiteral("LINE 4"));
    s->DeviceCalibrationUserInfo()->SetUserName(QStringLiteral("service"));
    s->DeviceCalibrationUserInfo()->SetDate(46000.5);
    s->DeviceCalibrationData()->SetKCoefficient0(2);
    s->DeviceCalibrationData()->SetKCoefficient1(2);
    s->DeviceCalibrationData()->SetKCoefficient2(2);
    s->DeviceCalibrationData()->SetKCoefficient0_1024Value(1126);
    s->DeviceCalibrationData()->SetPVUpperRange20mAValue(200000);
    return s;
}

} // namespace

TEST(WMZ4xxCalibrationMath, VerificationNamesTheFirstDifference)
{
    auto sent = CalibratedStorage();
    QString line;
    {
        auto read = CalibratedStorage();
        EXPECT_TRUE(VerifyCalibrationData(*sent, *read, line));
        EXPECT_TRUE(line.isEmpty());
    }
    {
        auto read = CalibratedStorage();
        read->DeviceCalibrationData()->SetKCoefficient0_1024Value(1100);
        // Two fields differ now, yet the line names only the correction value, because checking
        // stops at the first difference.
        read->DeviceCalibrationData()->SetPVUpperRange20mAValue(1);
        EXPECT_FALSE(VerifyCalibrationData(*sent, *read, line));
        EXPECT_EQ(line, QStringLiteral("KCorrectionValue :-> Send: 1126; Read: 1100"));
    }
    {
        auto read = CalibratedStorage();
        // Dates are counted in days, so 1/86400 is one second. For the user's calibration date
        // even that is a difference.
        read->DeviceCalibrationUserInfo()->SetDate(46000.5 + 1.0 / 86400.0);
        EXPECT_FALSE(VerifyCalibrationData(*sent, *read, line));
        EXPECT_TRUE(line.startsWith(QStringLiteral("Calibration Date :-> Send: "))) << line.toStdString();
    }
    {
        // The device's day matters, not its time.
        auto read = CalibratedStorage();
        // Quarter and three quarters of a day are 6:00 and 18:00 of the same day, 46000.
        sent->DeviceIdentification()->SetDate(46000.25);
        read->DeviceIdentification()->SetDate(46000.75);
        EXPECT_TRUE(VerifyCalibrationData(*sent, *read, line)) << line.toStdString();
    }
}

TEST(WMZ4xxCalibrationMath, AnotherKCodePassesOnlyWhileTheDevicesThreeCoefficientsAgree)
{
    auto sent = CalibratedStorage();
    auto read = CalibratedStorage();
    QString line;
    for (auto *c : {read->DeviceCalibrationData()}) {
        c->SetKCoefficient0(3);
        c->SetKCoefficient1(3);
        c->SetKCoefficient2(3);
    }
    // The device answers 3 where 2 was sent, and this still passes, because its three coefficients
    // are equal.
    EXPECT_TRUE(VerifyCalibrationData(*sent, *read, line)) << line.toStdString();
    read->DeviceCalibrationData()->SetKCoefficient2(1);
    EXPECT_FALSE(VerifyCalibrationData(*sent, *read, line));
    // With 3, 3 and 1 the agreement is gone. The message shows the first coefficient, 3, and not
    // the 1 that broke it.
    EXPECT_EQ(line, QStringLiteral("KCoefficient :-> Send: 2; Read: 3"));
}
