/*
 * Turns raw parameter values into what the programming windows use: access types, version texts,
 * converted units and read requests. The version functions cut digits by position out of padded
 * text; the main version and the bracket replace only their own half, so they can be set in either
 * order. The unit functions go through litres, gallons or metres and leave aNewValue alone on
 * failure. Nothing is stored between calls.
 */
#include "EchoPrgRules.h"

#include "HARTValueConverter.h"
#include "ManufacturerUnitTable.h"

#include <QStringList>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace echoprg {

TUserTypeAccessLevel UserTypeForLevel(uint8_t aLevel)
{
    // Tested from the highest threshold down, so each test needs only a lower bound.
    if (aLevel >= 127)
        return uALev_ServiceUser;
    if (aLevel >= 119)
        return uALev_CalUser;
    if (aLevel >= 51)
        return uALev_SUser;
    return uALev_NUser;
}

QString FourDigitText(double aValue)
{
    // Checked before the cast, because casting NaN, infinity or a value outside the integer's
    // range is undefined.
    if (!std::isfinite(aValue) || std::fabs(aValue) > 2e9)
        return {};
    // The cast drops the fraction, so callers that want rounding do it first. The width is a
    // minimum and counts the sign: 57 gives 0057, 12345 stays whole, -1 gives -001.
    return QString::asprintf("%04lld", static_cast<long long>(aValue));
}

namespace {

// The leading blank is part of the search, so a bracket written straight after a character is not
// found.
const QString Bracket = QStringLiteral(" (");

} // namespace

QString VersionBracketPart(const QString &aCurrent)
{
    const qsizetype bracket = aCurrent.indexOf(Bracket);
    return bracket < 0 ? QStringLiteral(" ()") : aCurrent.mid(bracket);
}

namespace {

// aInner in brackets: replaces the bracket of aCurrent, or is the whole text.
QString WithBracket(const QString &aCurrent, const QString &aInner)
{
    const QString text = Bracket + aInner + QLatin1Char(')');
    const qsizetype bracket = aCurrent.indexOf(Bracket);
    return bracket < 0 ? text : aCurrent.left(bracket) + text;
}

} // namespace

QString SoftwareVersionWithCoProc(const QString &aCurrent, double aP95)
{
    const QString d = FourDigitText(std::nearbyint(aP95));
    // Only a rejected value gives so short a text. 1234 puts 1.2 in the bracket; 57 is padded to
    // 0057 and puts 0.0 there.
    if (d.size() < 2)
        return aCurrent;
    return WithBracket(aCurrent, d.left(1) + QLatin1Char('.') + d.mid(1, 1));
}

QString SoftwareVersionWithCoProcPair(const QString &aCurrent, double aP95)
{
    const double rounded = std::nearbyint(aP95);
    // The negated range also turns NaN away, and it guarantees the four digits that the indexing
    // below relies on.
    if (!(rounded >= 0 && rounded <= 9999))
        return aCurrent;
    const QString d = FourDigitText(rounded);
    return WithBracket(aCurrent, QStringLiteral("%1.%2 : %3.%4").arg(d[0]).arg(d[1]).arg(d[2]).arg(d[3]));
}

QString SoftwareVersionWithMainFw(const QString &aCurrent, int aSpec, int aMajor, int aMinor)
{
    return QString::asprintf("%d:%d.%02d", aSpec, aMajor, aMinor) + VersionBracketPart(aCurrent);
}

QString HardwareVersionText(double aP98)
{
    const QString d = FourDigitText(std::trunc(aP98));
    if (d.size() < 4)
        return {};
    // From five characters on, the first two form one number and those after the fifth are
    // ignored: 12345 splits into 12, 3, 4, 5 and gives c345.
    const QStringList parts = d.size() == 4 ? QStringList{d.mid(0, 1), d.mid(1, 1), d.mid(2, 1), d.mid(3, 1)}
                                            : QStringList{d.mid(0, 2), d.mid(2, 1), d.mid(3, 1), d.mid(4, 1)};
    QString text;
    for (const QString &part : parts)
        text += QString::number(uint8_t(part.toInt()), 16); // a negative number wraps: -1 gives ff
    return text;
}

bool RelayShownForHwDigit(int32_t aDigit) { return aDigit == 1 || aDigit == 3 || aDigit == 5; }

TAttributedValue HexCodeReadAsDecimal(double aValue, int32_t aAttribute)
{
    const TAttributedValue raw{aAttribute, aValue};
    if (aAttribute != 17)
        return raw;
    // 2^63 itself does not fit; NaN fails both comparisons.
    if (!(aValue > -9223372036854775808.0 && aValue < 9223372036854775808.0))
        return raw;
    // A negative value has its top bit set here, so its digits contain letters or exceed 32 bits
    // and the read below fails.
    const auto bits = static_cast<unsigned long long>(static_cast<long long>(aValue));
    bool ok = false;
    // 8455 prints as 2107 and is read as 2107; 10 prints with an a, which base 10 refuses, so raw
    // is returned.
    const int32_t read = QString::asprintf("%016llx", bits).toInt(&ok, 10);
    return ok ? TAttributedValue{1, double(read)} : raw;
}

bool FirmwareVersionHundredths(double aValue, int32_t aAttribute, double &aHundredths)
{
    if (!std::isfinite(aValue) || std::fabs(aValue) > 4294967295.0)
        return false;
    const auto whole = static_cast<long long>(aValue);
    // Padding makes positions 5 to 7 exist. They count from the left, so a decimal value longer
    // than eight digits has its sixth to eighth digits read, not its last three.
    const QString text = aAttribute == 17 ? QString::asprintf("%08x", static_cast<unsigned>(whole))
                                          : QString::asprintf("%08lld", whole);
    if (text.size() < 8)
        return false;
    bool majorOk = false, minorOk = false;
    const int major = text.mid(5, 1).toInt(&majorOk, 10);
    const int minor = text.mid(6, 2).toInt(&minorOk, 10);
    // The characters are checked themselves because toInt also accepts signs and blanks.
    if (!majorOk || !minorOk || !text[5].isDigit() || !text[6].isDigit() || !text[7].isDigit())
        return false;
    // The text 00000123 has major 1 and minor 23 and gives 123.
    aHundredths = major * 100 + minor;
    return true;
}

namespace {

struct TSpeedRow
{
    uint16_t From;
    uint16_t To;
    // The two cross factors are not exact inverses: 1 metre per hour converted to feet and back
    // gives about 1.00001.
    double (*Convert)(double);
};

// Metres and feet per hour with the maker's own factors.
const std::array<TSpeedRow, 4> SpeedRows = {{
    {UnitMetresPerHour, UnitMetresPerHour, [](double v) { return v; }},
    {UnitFeetPerHour, UnitFeetPerHour, [](double v) { return v; }},
    {UnitMetresPerHour, UnitFeetPerHour, [](double v) { return v / 0.0254 / 12; }},
    {UnitFeetPerHour, UnitMetresPerHour, [](double v) { return v / 0.0032808 / 1000; }},
}};

constexpr uint16_t UnitLitres = 41;
constexpr uint16_t UnitGallons = 40;

} // namespace

void FillMakerUnitTable(THMSUnitCodeTableOneDevice &aTable, const QString &aCaption, uint16_t aTypeID,
                        bool aWithOptionalName)
{
    THMSUnitCodeTableItem *table = aTable.UnitCodeTable();
    table->SetCaption(aCaption);
    table->SetDevManufactoryID(151);
    table->SetDevTypeID(aTypeID);
    THMSUnitCodeTItems *items = table->TableItems();
    // Emptied first, so that filling the table again does not append the codes twice.
    items->Clear();
    const struct
    {
        uint16_t Code;
        const char *Text;
        const char *LongName;
    } rows[] = {{240, "liter/day", ""}, {241, "kg/m3", ""},     {242, "msec", ""},
                {243, "ft/hour", ""},   {244, "dB", ""},        {245, "MLiters", "million liters"},
                {246, "MGallons", "million gallons"},           {UnitOptionalName, UnitOptionalNameDefault, ""}};
    for (const auto &row : rows)
        if (aWithOptionalName || row.Code != UnitOptionalName)
            items->AddNew(row.Code, QString::fromUtf8(row.Text), QString::fromUtf8(row.LongName), QString());
}

namespace {

// Million litres and gallons through litres and gallons, the rest by the general
// converter on aTable; aNewValue only changes on success.
void ConvertThroughMillions(TCustomUnitCodeTableComp *aTable, double aValue, uint16_t aOldCode, uint16_t aNewCode,
                            double &aNewValue, bool &aConverted)
{
    std::unique_ptr<TOstHARTValueConverter> general(NewObject<TOstHARTValueConverter>(nullptr));
    general->SetUnitCodeTable(aTable);

    double value = aValue;
    uint16_t from = aOldCode;
    // Millions are expanded before the converter sees them: 2.5 under code 245 becomes 2500000
    // under code 41.
    if (from == UnitMillionLitres || from == UnitMillionGallons) {
        from = from == UnitMillionLitres ? UnitLitres : UnitGallons;
        value *= 1000000;
    }
    // Collected apart from aNewValue, which must survive a refusal. A target in millions is asked
    // for in litres or gallons and then divided, so 3000000 litres end as 3 under code 245.
    double converted = 0;
    if (aNewCode == UnitMillionLitres || aNewCode == UnitMillionGallons) {
        aConverted = general->ConvertValueByUnitCode(
            value, from, aNewCode == UnitMillionLitres ? UnitLitres : UnitGallons, converted, -1);
        if (aConverted)
            converted /= 1000000;
    } else {
        aConverted = general->ConvertValueByUnitCode(value, from, aNewCode, converted, -1);
    }
    if (aConverted)
        aNewValue = converted;
}

constexpr uint16_t UnitMetres = 45;

} // namespace

void MakerSpecificConvert(TCustomUnitCodeTableComp *aTable, double aValue, uint16_t aOldCode, uint16_t aNewCode,
                          double &aNewValue, bool &aConverted)
{
    // This has to run first because it overwrites aConverted; run second, it could cancel a speed
    // result already found. The speed table then starts again from the original value and codes.
    ConvertThroughMillions(aTable, aValue, aOldCode, aNewCode, aNewValue, aConverted);
    SpeedTableConvert(aValue, aOldCode, aNewCode, aNewValue, aConverted);
}

void SpeedTableConvert(double aValue, uint16_t aOldCode, uint16_t aNewCode, double &aNewValue, bool &aConverted)
{
    if (aOldCode != UnitMetresPerHour && aOldCode != UnitFeetPerHour)
        return;
    for (const TSpeedRow &row : SpeedRows) {
        // After a successful conversion only the 120 to 120 row may still answer, putting aValue
        // itself back as the result.
        if (aConverted && !(row.From == UnitMetresPerHour && row.To == UnitMetresPerHour))
            continue;
        if (row.From == aOldCode && row.To == aNewCode) {
            aNewValue = row.Convert(aValue);
            aConverted = true;
            return;
        }
    }
}

TEchoFrameRequest EchoFrameRequestForCode(int32_t aCode, bool aSweepEditMode)
{
    TEchoFrameRequest r;
    switch (aCode) {
    case 0: r.Kind = TEchoFrameRequest::StopRepeat; break;
    case 1:
    case 2:
        r.Kind = TEchoFrameRequest::ListsAndMaps;
        r.ReadAllInfoParams = aCode == 1;
        // Only the repeated read in sweep edit mode does not return to measuring; code 1 does so
        // even in that mode.
        r.ReturnToMeasuring = !(aSweepEditMode && aCode == 2);
        r.StartWithAnalysisOff = aSweepEditMode;
        r.Repeat = aCode == 2;
        break;
    case 101:
    case 102:
        r.Kind = TEchoFrameRequest::ListOnly;
        r.Repeat = aCode == 102;
        break;
    default: break;
    }
    return r;
}

void MakerSpecificConvertWithCustomUnit(TCustomUnitCodeTableComp *aTable, std::optional<double> aFactor, double aValue,
                                        uint16_t aOldCode, uint16_t aNewCode, double &aNewValue, bool &aConverted)
{
    double value = aValue;
    uint16_t from = aOldCode;
    // The custom unit is undone before any lookup: with a factor of 4, a value of 10 becomes 2.5
    // metres and continues under code 45.
    if (from == UnitOptionalName) {
        // Its formula divides by the factor: without a usable one there is no value in metres.
        if (!aFactor || *aFactor == 0 || !std::isfinite(*aFactor)) {
            aConverted = false;
            return;
        }
        value /= *aFactor;
        from = UnitMetres;
    }
    if (aNewCode != UnitOptionalName) {
        ConvertThroughMillions(aTable, value, from, aNewCode, aNewValue, aConverted);
        return;
    }
    // Towards 249 the converter's target is metres and the factor comes last, so a failed
    // conversion scales nothing. From 249 to 249 the value takes both steps.
    ConvertThroughMillions(aTable, value, from, UnitMetres, aNewValue, aConverted);
    if (aConverted && aFactor)
        aNewValue *= *aFactor;
}

} // namespace echoprg
