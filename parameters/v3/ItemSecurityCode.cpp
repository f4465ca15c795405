/*
 * Answers who may see, edit, read or write a parameter item, working from its 16-bit security
 * code. The free functions are pure: they take a code, test or rewrite its bits and return the
 * result. The item methods pass FSecurityLevel through them, and the setters call Changed(false)
 * when something differs. The user's side is a class with a mask in the same bit layout, which the
 * visible and editable tests compare with the code.
 */
#include "ItemSecurityCode.h"

#include "BaseParamItem.h"

namespace {

// Bits 0, 2, 4, 6 (visible) and 1, 3, 5, 7 (editable) of the four user classes.
constexpr uint16_t VisibleBits = 0x0055;
constexpr uint16_t EditableBits = 0x00AA;

bool UserTest(uint16_t Code, uint16_t Mask, uint16_t ClassBits)
{
    // A code without user bits passes whatever the mask is, even 0. Bits 8 to 13 count here but
    // belong to no class, so code 0x0100 gets past this shortcut and then matches nobody.
    if ((Code & ParamSecurity_UserBits) == 0)
        return true;
    // ClassBits also strips access bits 14 and 15, which the user masks carry as well. Code 0xC001
    // with mask 0xC003 leaves 1 for visible and 0 for editable.
    return (Code & Mask & ClassBits) != 0;
}

} // namespace

uint16_t GetUserTypeSecurityMask(uint8_t aUserType)
{
    // The modulo drops the top bit: 130 counts as 2 and gives 0xC030. uALev_Special lands in the
    // default and gets 0.
    switch (aUserType % 128) {
    case uALev_NUser:
        return 0xC003;
    case uALev_SUser:
        return 0xC00C;
    case uALev_CalUser:
        return 0xC030;
    case uALev_ServiceUser:
        return 0xC0C0;
    default:
        return 0;
    }
}

bool SecurityCodeIsReadAccess(uint16_t aCode)
{
    return (aCode & ParamSecurity_ReadAccess) != 0;
}

bool SecurityCodeIsWriteAccess(uint16_t aCode)
{
    return (aCode & ParamSecurity_WriteAccess) != 0;
}

bool SecurityCodeIsReadOnly(uint16_t aCode)
{
    return SecurityCodeIsReadAccess(aCode) && !SecurityCodeIsWriteAccess(aCode);
}

bool SecurityCodeIsWriteOnly(uint16_t aCode)
{
    return SecurityCodeIsWriteAccess(aCode) && !SecurityCodeIsReadAccess(aCode);
}

uint16_t SecurityCodeWithReadOnly(uint16_t aCode, bool aReadOnly)
{
    if (SecurityCodeIsReadOnly(aCode) == aReadOnly)
        return aCode;
    // Switching on and off again is no round trip: 0xC003 becomes 0x8003, and that becomes 0x0003
    // with neither access left.
    if (aReadOnly)
        return uint16_t((aCode | ParamSecurity_ReadAccess) & ~ParamSecurity_WriteAccess);
    // A read-only code loses its read access rather than gaining write access:
    // giving write access is never implied.
    return uint16_t(aCode & ~ParamSecurity_ReadAccess);
}

uint16_t SecurityCodeWithWriteOnly(uint16_t aCode, bool aWriteOnly)
{
    if (SecurityCodeIsWriteOnly(aCode) == aWriteOnly)
        return aCode;
    if (aWriteOnly)
        return uint16_t((aCode | ParamSecurity_WriteAccess) & ~ParamSecurity_ReadAccess);
    // Mirrors the read-only case: 0x4003 becomes 0x0003, not 0xC003.
    return uint16_t(aCode & ~ParamSecurity_WriteAccess);
}

TParamAccessLevels SecurityCodeAccessLevels(uint16_t aCode)
{
    return TParamAccessLevels::FromBits(aCode & ParamSecurity_AccessSetBits);
}

uint16_t SecurityCodeWithAccessLevels(uint16_t aCode, TParamAccessLevels aLevels)
{
    // Code 0x8103 with a set holding just bit 14 gives 0x0100 | 0x4000 = 0x4100; bit 8 survives.
    return uint16_t((aCode & ~ParamSecurity_AccessSetBits) | (aLevels.Bits() & ParamSecurity_AccessSetBits));
}

bool SecurityCodeIsVisibleMe(uint16_t aCode, uint16_t aUserSecurityLevel)
{
    return UserTest(aCode, aUserSecurityLevel, VisibleBits);
}

bool SecurityCodeIsEditableMe(uint16_t aCode, uint16_t aUserSecurityLevel)
{
    return UserTest(aCode, aUserSecurityLevel, EditableBits);
}

bool TActualUserSecurity::SetUserType(TUserTypeAccessLevel aValue)
{
    if (aValue == UserType)
        return false;
    UserType = aValue;
    // Entering uALev_Special keeps the previous class's mask as the starting value; leaving it
    // overwrites a mask set by hand.
    if (aValue != uALev_Special)
        SecurityLevel = GetUserTypeSecurityMask(aValue);
    return true;
}

bool TActualUserSecurity::SetSecurityLevel(uint16_t aValue)
{
    // False covers both a refused mask and an unchanged one, so the caller can't tell them apart.
    if (UserType != uALev_Special || aValue == SecurityLevel)
        return false;
    SecurityLevel = aValue;
    return true;
}

// ---------------------------------------------------------------- the V3 item

void TBaseParamItem::SetSecurityLevel(uint16_t Value)
{
    if (Value == FSecurityLevel)
        return;
    FSecurityLevel = Value;
    Changed(false);
}

TParamAccessLevels TBaseParamItem::SecurityAccessLevel() const
{
    return SecurityCodeAccessLevels(FSecurityLevel);
}

void TBaseParamItem::SetSecurityAccessLevel(TParamAccessLevels Value)
{
    if (Value == SecurityAccessLevel())
        return;
    FSecurityLevel = SecurityCodeWithAccessLevels(FSecurityLevel, Value);
    Changed(false);
}

bool TBaseParamItem::IsReadAccess() const
{
    return SecurityCodeIsReadAccess(FSecurityLevel);
}

bool TBaseParamItem::IsWriteAccess() const
{
    return SecurityCodeIsWriteAccess(FSecurityLevel);
}

bool TBaseParamItem::IsReadOnly() const
{
    return SecurityCodeIsReadOnly(FSecurityLevel);
}

bool TBaseParamItem::IsWriteOnly() const
{
    return SecurityCodeIsWriteOnly(FSecurityLevel);
}

void TBaseParamItem::SetReadOnly(bool aReadOnly)
{
    // Going through SetSecurityLevel means a code that comes back unchanged raises no Changed.
    SetSecurityLevel(SecurityCodeWithReadOnly(FSecurityLevel, aReadOnly));
}

void TBaseParamItem::SetWriteOnly(bool aWriteOnly)
{
    SetSecurityLevel(SecurityCodeWithWriteOnly(FSecurityLevel, aWriteOnly));
}

bool TBaseParamItem::IsVisibleMe(uint16_t user_security_level) const
{
    return SecurityCodeIsVisibleMe(FSecurityLevel, user_security_level);
}

bool TBaseParamItem::IsEditableMe(uint16_t user_security_level) const
{
    return SecurityCodeIsEditableMe(FSecurityLevel, user_security_level);
}

bool TBaseParamItem::IsReadableMe(uint16_t user_security_level) const
{
    // Editable doesn't imply visible: code 0x8002 with mask 0xC003 is editable, yet not readable
    // despite its read access bit.
    return IsVisibleMe(user_security_level) && IsReadAccess();
}

bool TBaseParamItem::IsWriteableMe(uint16_t user_security_level) const
{
    return IsEditableMe(user_security_level) && IsWriteAccess();
}

TParameterModificationStates TBaseParamItem::ModificationStates() const
{
    // The order sets the priority: a value that is both changed and invalid shows as invalid, and
    // insecure outranks both.
    if (FValueInsecure)
        return pMSt_Insecure;
    if (!FValueValid)
        return pMSt_Invalid;
    if (!FChanged)
        return pMSt_NoIndication;
    return pMSt_Modified;
}
