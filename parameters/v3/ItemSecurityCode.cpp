#include "ItemSecurityCode.h"

#include "BaseParamItem.h"

namespace {

// Bits 0, 2, 4, 6 (visible) and 1, 3, 5, 7 (editable) of the four user classes.
constexpr uint16_t VisibleBits = 0x0055;
constexpr uint16_t EditableBits = 0x00AA;

bool UserTest(uint16_t Code, uint16_t Mask, uint16_t ClassBits)
{
    if ((Code & ParamSecurity_UserBits) == 0)
        return true;
    return (Code & Mask & ClassBits) != 0;
}

} // namespace

uint16_t GetUserTypeSecurityMask(uint8_t aUserType)
{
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

void TBaseParamItem::SetSecurityLevel(uint16_t Value)
{
    if (Value == FSecurityLevel)
        return;
    FSecurityLevel = Value;
    Changed(false);
}

TParamAccessLevels TBaseParamItem::SecurityAccessLevel() const
{
    return TParamAccessLevels::FromBits(FSecurityLevel & ParamSecurity_AccessSetBits);
}

void TBaseParamItem::SetSecurityAccessLevel(TParamAccessLevels Value)
{
    if (Value == SecurityAccessLevel())
        return;
    FSecurityLevel = uint16_t((FSecurityLevel & ~ParamSecurity_AccessSetBits) |
                              (Value.Bits() & ParamSecurity_AccessSetBits));
    Changed(false);
}

bool TBaseParamItem::IsReadAccess() const
{
    return (FSecurityLevel & ParamSecurity_ReadAccess) != 0;
}

bool TBaseParamItem::IsWriteAccess() const
{
    return (FSecurityLevel & ParamSecurity_WriteAccess) != 0;
}

bool TBaseParamItem::IsReadOnly() const
{
    return IsReadAccess() && !IsWriteAccess();
}

bool TBaseParamItem::IsWriteOnly() const
{
    return IsWriteAccess() && !IsReadAccess();
}

void TBaseParamItem::SetReadOnly(bool aReadOnly)
{
    if (IsReadOnly() == aReadOnly)
        return;
    if (aReadOnly)
        FSecurityLevel = uint16_t((FSecurityLevel | ParamSecurity_ReadAccess) & ~ParamSecurity_WriteAccess);
    else
        // A read-only item loses its read access rather than gaining write access:
        // giving write access is never implied.
        FSecurityLevel = uint16_t(FSecurityLevel & ~ParamSecurity_ReadAccess);
    Changed(false);
}

void TBaseParamItem::SetWriteOnly(bool aWriteOnly)
{
    if (IsWriteOnly() == aWriteOnly)
        return;
    if (aWriteOnly)
        FSecurityLevel = uint16_t((FSecurityLevel | ParamSecurity_WriteAccess) & ~ParamSecurity_ReadAccess);
    else
        FSecurityLevel = uint16_t(FSecurityLevel & ~ParamSecurity_WriteAccess);
    Changed(false);
}

bool TBaseParamItem::IsVisibleMe(uint16_t user_security_level) const
{
    return UserTest(FSecurityLevel, user_security_level, VisibleBits);
}

bool TBaseParamItem::IsEditableMe(uint16_t user_security_level) const
{
    return UserTest(FSecurityLevel, user_security_level, EditableBits);
}

bool TBaseParamItem::IsReadableMe(uint16_t user_security_level) const
{
    return IsVisibleMe(user_security_level) && IsReadAccess();
}

bool TBaseParamItem::IsWriteableMe(uint16_t user_security_level) const
{
    return IsEditableMe(user_security_level) && IsWriteAccess();
}

TParameterModificationStates TBaseParamItem::ModificationStates() const
{
    if (FValueInsecure)
        return pMSt_Insecure;
    if (!FValueValid)
        return pMSt_Invalid;
    if (!FChanged)
        return pMSt_NoIndication;
    return pMSt_Modified;
}
