/*
 * Gives the names and colours for a sixteen-bit error word, where the position in either list is
 * the bit number. The two lists have to stay in step.
 */
#include "OstVMTErrorBits.h"

QStringList OstVMTErrorBitNames(const QString &aBit0)
{
    // The "-" entry holds the place of bit 10; without it the later names would each move down one
    // bit.
    return {aBit0,
            QStringLiteral("Hardware failure (EEPROM Com. Err.)"),
            QStringLiteral("Incorrect checksum (EEPROM Chk Err.)"),
            QStringLiteral("VMT Input error"),
            QStringLiteral("VMT Output error"),
            QStringLiteral("VMT Size error"),
            QStringLiteral("VMT Input over range"),
            QStringLiteral("Hardware failure (AC COM. Err.)"),
            QStringLiteral("Signal in F.D.B"),
            QStringLiteral("Signal in N.D.B"),
            QStringLiteral("-"),
            QStringLiteral("Temperature sensor error"),
            QStringLiteral("Math Overload"),
            QStringLiteral("Relay error"),
            QStringLiteral("Integrity error"),
            QStringLiteral("Calibration error")};
}

std::array<TColor, 16> OstVMTErrorColors()
{
    std::array<TColor, 16> colors{};
    // So bit 7 is red, 8 and 9 yellow, 10 has no colour and 11 to 15 are yellow.
    for (size_t i = 0; i < colors.size(); ++i)
        colors[i] = i < 8 ? clRed : i == 10 ? clNone : clYellow;
    return colors;
}
