#pragma once

#include <QStringList>

// The status bits 0-11 of the Kx800 members, which the T600 reports the same way.
QStringList Kx800CommonStatusBitNames();
