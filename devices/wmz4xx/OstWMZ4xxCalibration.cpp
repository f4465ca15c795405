/*
 * Works out the numbers and checks of a user calibration as free functions that keep no state
 * between calls. A K coefficient code selects the full scale, which limits the target, and the
 * settling band. The target and the uncorrected reading then give the 1024-fold correction factor.
 * After the device has been written and read back, the two data storages are compared until the
 * first difference.
 */
#include "OstWMZ4xxCalibration.h"

#include "FormatSettings.h"
#include "OstWMZ4xxSubCommandEngine.h"

#include <QtGlobal>
#include <cmath>
#include <pwd.h>
#include <unistd.h>

namespace wmz4xxcal {

double FullScaleOfKCode(uint16_t aKCode)
{
    switch (aKCode) {
    case 1:
        return 2000;
    case 2:
        return 200;
    case 3:
        return 20;
    default:
        return 3000;
    }
}

double SettlingBandOfKCode(uint16_t aKCode)
{
    switch (aKCode) {
    case 1:
        return 100;
    case 2:
        return 10;
    case 3:
        return 1;
    default:
        return 5;
    }
}

double MaximumTargetOfKCode(uint16_t aKCode)
{
    const double f = FullScaleOfKCode(aKCode);
    return f + 0.1 * f;
}

// Only the upper limit is tested. For code 2 it is 200 + 20 = 220, compared as 220000. A target of
// 0 or below passes here, and KCorrection1024 refuses it.
bool IsTargetAccepted(double aTarget, uint16_t aKCode)
{
    // The spin edit has three decimals: compare in thousandths so 220 passes and
    // 220.001 does not, whatever the binary rounding.
    return std::llround(aTarget * 1000.0) <= std::llround(MaximumTargetOfKCode(aKCode) * 1000.0);
}

std::optional<uint16_t> KCorrection1024(double aTarget, double aUncorrected)
{
    // Written as a negated comparison so that a NaN is refused along with 0 and negative values.
    if (!(aUncorrected > 0.0))
        return std::nullopt;
    // A factor of 1 is 1024: target 100 with an uncorrected 80 gives 1.25, sent as 1280.
    const double scaled = std::trunc(1024.0 * (aTarget / aUncorrected));
    // The range must be tested before the cast, because converting a double outside the uint16_t
    // range is undefined. A ratio below 1/1024 truncates to 0 and is refused here.
    if (!(scaled > 0.0) || scaled > 65535.0)
        return std::nullopt;
    return uint16_t(scaled);
}

QString LoginUserName()
{
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    for (const char *var : {"LOGNAME", "USER"}) {
        const QString v = qEnvironmentVariable(var);
        if (!v.isEmpty())
            return v;
    }
    return QStringLiteral("Unknown");
}

// Works on UTF-16 units: U+00E9 stays, U+0151 becomes one "?", and a character stored as a
// surrogate pair becomes two.
QString WireSafeUserName(const QString &aName)
{
    QString out = aName;
    for (QChar &c : out)
        if (c.unicode() > 0xFF)
            c = u'?';
    return out;
}

namespace {

// Ok turns false at the first mismatch and stays so, which keeps later checks from overwriting the
// line already written.
struct TVerifier
{
    QString &Line;
    bool Ok = true;

    template <class T>
    void Check(const char *aName, const T &aSent, const T &aRead)
    {
        if (Ok && !(aSent == aRead)) {
            Ok = false;
            Line = QStringLiteral("%1 :-> Send: %2; Read: %3").arg(QLatin1String(aName), Text(aSent), Text(aRead));
        }
    }
    static QString Text(const QString &v) { return v; }
    template <class T>
    static QString Text(const T &v)
    {
        return QString::number(v);
    }
};


} // namespace

// The order of the checks decides which difference is reported. Tag, part number, user ID, K
// coefficients 1 and 2, and the Negyszog and forced-current values are not compared as such. Both
// storages need their holders created, since the pointers are used unchecked.
bool VerifyCalibrationData(const TOstWMZ4xxSubCommandEngineDataHoldersStorage &aSent,
                           const TOstWMZ4xxSubCommandEngineDataHoldersStorage &aRead, QString &aLine)
{
    aLine.clear();
    TVerifier v{aLine};
    const auto *si = aSent.DeviceIdentification();
    const auto *ri = aRead.DeviceIdentification();
    const auto *su = aSent.DeviceCalibrationUserInfo();
    const auto *ru = aRead.DeviceCalibrationUserInfo();
    const auto *sc = aSent.DeviceCalibrationData();
    const auto *rc = aRead.DeviceCalibrationData();
    const TFormatSettings fs = TFormatSettings::Current();
    // Compares the day alone, whereas stampCheck below compares the whole value with its time.
    auto dayCheck = [&](const char *name, TDateTime a, TDateTime b) {
        if (v.Ok && DateOf(a) != DateOf(b)) {
            v.Ok = false;
            aLine = QStringLiteral("%1 :-> Send: %2; Read: %3").arg(QLatin1String(name), DateToStr(a, fs), DateToStr(b, fs));
        }
    };
    auto stampCheck = [&](const char *name, TDateTime a, TDateTime b) {
        if (v.Ok && a != b) {
            v.Ok = false;
            aLine = QStringLiteral("%1 :-> Send: %2; Read: %3")
                        .arg(QLatin1String(name), DateTimeToStr(a, fs), DateTimeToStr(b, fs));
        }
    };
    v.Check("DevID", si->IdentificationNumber(), ri->IdentificationNumber());
    v.Check("PollingAddress", uint32_t(si->PollingAddress()), uint32_t(ri->PollingAddress()));
    v.Check("Message", si->Message(), ri->Message());
    v.Check("Destcriptor", si->Destcriptor(), ri->Destcriptor());
    dayCheck("Date", si->Date(), ri->Date());
    v.Check("Final Assembly Number", si->FinalAssemblyNumber(), ri->FinalAssemblyNumber());
    v.Check("Ostrand Serial Number", si->OstrandSerialNumber(), ri->OstrandSerialNumber());
    stampCheck("Calibration Date", su->Date(), ru->Date());
    v.Check("Calibration User Name", su->UserName(), ru->UserName());
    // Sent 2 and read back 3, 3, 3 passes; read back 3, 1, 1 is reported.
    if (v.Ok && sc->KCoefficient0() != rc->KCoefficient0() && !rc->IsKCoefficientValueEQ())
        v.Check("KCoefficient", uint32_t(sc->KCoefficient0()), uint32_t(rc->KCoefficient0()));
    v.Check("KCorrectionValue", uint32_t(sc->KCoefficient0_1024Value()), uint32_t(rc->KCoefficient0_1024Value()));
    v.Check("CurrentLoopPWM4mAValue", uint32_t(sc->CurrentLoopPWMValue4mA()), uint32_t(rc->CurrentLoopPWMValue4mA()));
    v.Check("CurrentLoopPWM20mAValue", uint32_t(sc->CurrentLoopPWMValue20mA()),
            uint32_t(rc->CurrentLoopPWMValue20mA()));
    v.Check("LowerRange4mAValue", sc->PVLowerRange4mAValue(), rc->PVLowerRange4mAValue());
    v.Check("UpperRange20mAValue", sc->PVUpperRange20mAValue(), rc->PVUpperRange20mAValue());
    return v.Ok;
}

} // namespace wmz4xxcal
