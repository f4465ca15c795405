/*
 * Maps relay and flume settings to picture resource names; it keeps no state and loads nothing,
 * and an empty string stands for no picture.
 */
#include "EchoFramePictures.h"

namespace echopictures {

namespace {
constexpr int32_t RelayFunctionHysteresis = 0;
constexpr int32_t RelayFunctionWindow = 1;
constexpr int32_t PalmerBowlusFirstSize = 100;
constexpr int32_t PalmerBowlusLastSize = 108;
const QString FlumePrefix = QStringLiteral("PharshallCsatornaKepek_");
} // namespace

QString RelayDiagramName(const QString &aPrefix, int32_t aMode, int32_t aFunction, double aEN, double aDEN,
                         int32_t aPrimaryValueMode, int32_t aFlowPulseMode)
{
    // The number is padded to two digits, so 7 becomes "_07".
    const auto named = [&aPrefix](int aNumber) {
        return aPrefix + QStringLiteral("_%1").arg(aNumber, 2, 10, QLatin1Char('0'));
    };
    // Tested first, so in the flow-pulse mode neither the function nor EN and DEN have any
    // influence.
    if (aMode == aFlowPulseMode)
        return named(7);
    if (aMode != aPrimaryValueMode)
        return QString();
    // Values that do not compare count as EN above DEN.
    const bool enAtOrBelow = aEN <= aDEN;
    // Equal values take the second picture of a pair: EN 4 and DEN 4 with function 1 give "_04".
    switch (aFunction) {
    case RelayFunctionHysteresis: return named(enAtOrBelow ? 2 : 1);
    case RelayFunctionWindow: return named(enAtOrBelow ? 4 : 3);
    default: return named(0);
    }
}

QString FlumePictureName(int32_t aFlumeType)
{
    if (aFlumeType >= 0 && aFlumeType <= 8)
        return FlumePrefix + QStringLiteral("00_08");
    if (aFlumeType == 10 || (aFlumeType >= PalmerBowlusFirstSize && aFlumeType <= PalmerBowlusLastSize))
        return FlumePrefix + QStringLiteral("10");
    // The prefix already ends in an underscore, so type 12 only appends "12" and type 9 appends
    // "09".
    if (aFlumeType == 9 || (aFlumeType >= 11 && aFlumeType <= 20))
        return FlumePrefix + QStringLiteral("%1").arg(aFlumeType, 2, 10, QLatin1Char('0'));
    return QString();
}

} // namespace echopictures
