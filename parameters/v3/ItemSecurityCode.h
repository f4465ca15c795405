#pragma once

#include "ParameterItem.h"

#include <cstdint>

// The 16-bit security code of a V3 parameter item:
//   bits 0..7   visible / editable for the normal, super, calibration and service
//               user (even bit visible, odd bit editable)
//   bits 8..13  not used (they only count in the "no user bit set" test)
//   bit 14      write access: the value may be written to the device
//   bit 15      read access: the value may be read from the device
// A code whose bits 0..13 are all 0 is visible to and editable by every user.
// Each element's number is its code bit.
enum TParamAccessLevel : uint8_t {
    pALev_NUserVisible = 0,
    pALev_NUserEditable = 1,
    pALev_SUserVisible = 2,
    pALev_SUserEditable = 3,
    pALev_CalUserVisible = 4,
    pALev_CalUserEditable = 5,
    pALev_ServiceUserVisible = 6,
    pALev_ServiceUserEditable = 7,
    paLev_AllUserWriteAccess = 14,
    paLev_AllUserReadAccess = 15,
};
using TParamAccessLevels = TParamSet<TParamAccessLevel, uint16_t>;

inline constexpr uint16_t ParamSecurity_UserBits = 0x3FFF;    // bits 0..13
inline constexpr uint16_t ParamSecurity_AccessSetBits = 0xC0FF; // bits of TParamAccessLevels
inline constexpr uint16_t ParamSecurity_WriteAccess = 0x4000;
inline constexpr uint16_t ParamSecurity_ReadAccess = 0x8000;

enum TUserTypeAccessLevel : uint8_t {
    uALev_NUser = 0,
    uALev_SUser = 1,
    uALev_CalUser = 2,
    uALev_ServiceUser = 3,
    uALev_Special = 4,
};

// The modification state of an item as controls show it.
enum TParameterModificationStates : uint8_t {
    pMSt_Insecure = 0,
    pMSt_Invalid = 1,
    pMSt_Modified = 2,
    pMSt_NoIndication = 3,
};

// The mask of one user class ($C003, $C00C, $C030, $C0C0); 0 for any other type.
// The type is taken modulo 128.
uint16_t GetUserTypeSecurityMask(uint8_t aUserType);
