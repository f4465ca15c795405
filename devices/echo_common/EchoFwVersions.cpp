/*
 * Splits version numbers that arrive as doubles by writing them as fixed-width text and cutting
 * that text by position. The leading zeros matter, since they keep each position's meaning for
 * small values. DecodeMainFw chooses the form by the attribute and hands the decimal one to
 * DecodeMainFwDecimal, which shares FourDigits with DecodeSubFw.
 */
#include "EchoFwVersions.h"

#include <QString>

#include <cmath>
#include <optional>

namespace {

// A number written as four decimal digits, nothing outside 0..9999 or not finite.
std::optional<QString> FourDigits(double aValue)
{
    // NaN would pass both range comparisons below and reach the conversion to int, which is
    // undefined for it.
    if (!std::isfinite(aValue))
        return std::nullopt;
    // Fractions are cut toward zero before the range test, so 9999.7 counts as 9999 and -0.5 as 0.
    const double t = std::trunc(aValue);
    if (t < 0 || t > 9999)
        return std::nullopt;
    return QStringLiteral("%1").arg(int(t), 4, 10, QLatin1Char('0'));
}

uint16_t Digit(const QString &s, int i)
{
    return uint16_t(s.at(i).digitValue());
}

} // namespace

namespace echofw {

void DecodeMainFwDecimal(double aP96, TDevInfoFwVersionType &aMain)
{
    const std::optional<QString> s = FourDigits(aP96);
    if (!s)
        return;
    aMain.SpecVer = Digit(*s, 0);
    aMain.MajorVer = Digit(*s, 1);
    aMain.MinorVer = uint16_t(s->mid(2, 2).toUShort());
}

void DecodeMainFw(double aP96, uint8_t aAttrib, TDevInfoFwVersionType &aMain)
{
    if (aAttrib == DecimalAttribute) {
        DecodeMainFwDecimal(aP96, aMain);
        return;
    }
    if (!std::isfinite(aP96))
        return;
    const double t = std::trunc(aP96);
    if (t < 0 || t > double(UINT32_MAX))
        return;
    // For example 0x01052115 gives "01052115": build 105, special 2, major 1, minor 15.
    const QString digits = QString::asprintf("%08x", unsigned(uint32_t(t)));
    struct TGroup
    {
        int From;
        int Length;
        uint16_t TDevInfoFwVersionType::*Field;
    };
    // The order decides what survives a letter, because groups already read stay written:
    // "0105A115" sets the build to 105 and leaves the other three fields as they were.
    static constexpr TGroup groups[] = {{0, 4, &TDevInfoFwVersionType::BuildVer},
                                        {4, 1, &TDevInfoFwVersionType::SpecVer},
                                        {5, 1, &TDevInfoFwVersionType::MajorVer},
                                        {6, 2, &TDevInfoFwVersionType::MinorVer}};
    for (const TGroup &g : groups) {
        bool ok = false;
        const uint16_t value = digits.mid(g.From, g.Length).toUShort(&ok, 10);
        if (!ok)
            return; // a group with a letter ends the decoding
        aMain.*g.Field = value;
    }
}

void DecodeSubFw(double aP95, TDevInfoDevStaticControllersFwVersionsType &aFw)
{
    // 1203 becomes 1.2 for the first controller and 0.3 for the second, both used; 1200 would mark
    // the second as not used.
    if (const std::optional<QString> s = FourDigits(aP95)) {
        aFw.SubC01FwVer.MajorVer = Digit(*s, 0);
        aFw.SubC01FwVer.MinorVer = Digit(*s, 1);
        aFw.SubC01Used = aFw.SubC01FwVer.MajorVer != 0 || aFw.SubC01FwVer.MinorVer != 0;
        aFw.SubC02FwVer.MajorVer = Digit(*s, 2);
        aFw.SubC02FwVer.MinorVer = Digit(*s, 3);
        aFw.SubC02Used = aFw.SubC02FwVer.MajorVer != 0 || aFw.SubC02FwVer.MinorVer != 0;
    }
    // Outside the condition, so these two flags are cleared even when P95 is rejected, while the
    // first two controllers then keep their flags and versions.
    aFw.SubC03Used = false;
    aFw.SubC04Used = false;
}

} // namespace echofw
