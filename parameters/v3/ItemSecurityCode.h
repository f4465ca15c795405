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

// The rules of a security code, shared by every item kind that carries one.
bool SecurityCodeIsReadAccess(uint16_t aCode);
bool SecurityCodeIsWriteAccess(uint16_t aCode);
// Read access without write access.
bool SecurityCodeIsReadOnly(uint16_t aCode);
// Write access without read access.
bool SecurityCodeIsWriteOnly(uint16_t aCode);
// The code that SetReadOnly(aReadOnly) leaves: true sets bit 15 and clears bit 14;
// false on a read-only code clears bit 15 (write access is never implied); a code
// already in the asked state comes back unchanged.
uint16_t SecurityCodeWithReadOnly(uint16_t aCode, bool aReadOnly);
// The same for write-only: true sets bit 14 and clears bit 15; false on a
// write-only code clears bit 14.
uint16_t SecurityCodeWithWriteOnly(uint16_t aCode, bool aWriteOnly);
// The set view of bits 0..7, 14 and 15.
TParamAccessLevels SecurityCodeAccessLevels(uint16_t aCode);
// Bits 0..7, 14 and 15 taken from the set; bits 8..13 kept.
uint16_t SecurityCodeWithAccessLevels(uint16_t aCode, TParamAccessLevels aLevels);
// True when no user bit (0..13) is set, or when the code and the user mask share a
// visible (0, 2, 4, 6) / editable (1, 3, 5, 7) bit.
bool SecurityCodeIsVisibleMe(uint16_t aCode, uint16_t aUserSecurityLevel);
bool SecurityCodeIsEditableMe(uint16_t aCode, uint16_t aUserSecurityLevel);

// The current user's class and security mask, with the rule that ties them:
// every class but uALev_Special brings its own mask; a mask is set directly only
// under uALev_Special. The owner notifies when a setter answers true.
struct TActualUserSecurity
{
    TUserTypeAccessLevel UserType = uALev_NUser;
    uint16_t SecurityLevel = 0xC003;

    // A different class is stored (with its mask unless uALev_Special); answers
    // whether it was different.
    bool SetUserType(TUserTypeAccessLevel aValue);
    // Only under uALev_Special and for a different mask; answers whether stored.
    bool SetSecurityLevel(uint16_t aValue);
};
