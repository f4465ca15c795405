/*
 * Supplies the status names by position, the list index being the bit number: index 7 is "Relay
 * state". Inserting or removing an entry would shift the names of the bits after it.
 */
#include "Kx800StatusBitNames.h"

QStringList Kx800CommonStatusBitNames()
{
    return {QStringLiteral("Calc. Mode 0"),
            QStringLiteral("Calc. Mode 1"),
            QStringLiteral("Calc. Mode 2"),
            QStringLiteral("Manual Programming mode"),
            QStringLiteral("Remote Programming mode"),
            QStringLiteral("Simulation mode is active"),
            QStringLiteral("User Secret Code is present"),
            QStringLiteral("Relay state"),
            QStringLiteral("Device is locked by USC"),
            QStringLiteral("Factory Locked"),
            QStringLiteral("SAP detected"),
            QStringLiteral("-")};
}
