#pragma once

#include <QUuid>

// The GATT layout of the maker's modems with a Bluetooth LE module: requests are
// written to one characteristic of the modem service, answers arrive as
// notifications of another.
inline constexpr QUuid BLEModemServiceUUID{0x78561101, 0xB19C, 0x45A0, 0x97, 0x62,
                                           0x34, 0x80, 0x76, 0x07, 0xF5, 0xA2};
inline constexpr QUuid BLEModemNotifyCharacteristicUUID{0x78562001, 0xB19C, 0x45A0, 0x97, 0x62,
                                                        0x34, 0x80, 0x76, 0x07, 0xF5, 0xA2};
inline constexpr QUuid BLEModemWriteCharacteristicUUID{0x78562002, 0xB19C, 0x45A0, 0x97, 0x62,
                                                       0x34, 0x80, 0x76, 0x07, 0xF5, 0xA2};
