#pragma once

#include "DateTimeUtils.h"

#include <QString>
#include <cstdint>
#include <optional>

class TOstWMZ4xxSubCommandEngineDataHoldersStorage;

// The arithmetic and checks of the WMZ4xx user calibration, apart from its window.
namespace wmz4xxcal {

// Full scale of the measuring range (µS) of a K coefficient code: 1 2000, 2 200,
// 3 20, any other 3000.
double FullScaleOfKCode(uint16_t aKCode);
// The band (µS) a reading must stay in to count as settled: 1 100, 2 10, 3 1,
// any other 5.
double SettlingBandOfKCode(uint16_t aKCode);
// Largest target the wizard accepts: 110 % of the full scale.
double MaximumTargetOfKCode(uint16_t aKCode);
bool IsTargetAccepted(double aTarget, uint16_t aKCode);

// K x 1024 for target / uncorrected, cut toward zero; nothing when it cannot be
// sent: an uncorrected value of 0 or below, or a result outside 1..65535.
std::optional<uint16_t> KCorrection1024(double aTarget, double aUncorrected);

// The POSIX login name of the user running the program; $LOGNAME or $USER when
// the password database has none; "Unknown" at last.
QString LoginUserName();
// The name as the device can hold it: every character the one-byte wire cannot
// carry (above U+00FF) becomes "?".
QString WireSafeUserName(const QString &aName);

// Compares what was sent with what the device read back, field by field; at the
// first difference aLine gets "<name> :-> Send: <sent>; Read: <read>" and the
// answer is false. The K coefficient code also passes when the device's three K
// coefficients are equal.
bool VerifyCalibrationData(const TOstWMZ4xxSubCommandEngineDataHoldersStorage &aSent,
                           const TOstWMZ4xxSubCommandEngineDataHoldersStorage &aRead, QString &aLine);

} // namespace wmz4xxcal
