/*
 * Sets new identification values in an engine while remembering the old ones, so that they can be
 * put back. Each write saves the current value through Hold and then sets the new one; the flags
 * in FHeld tell which entries of FValues count. Confirm drops flags by command number, and
 * RestoreUnconfirmed writes back whatever is still flagged and then forgets it. The identification
 * is reached through Ident, which gives null once the engine is gone, so writes then have no
 * effect.
 */
#include "HARTIdentWriteKeeper.h"

#include "DevIdentDataHolder.h"
#include "HARTGeneric.h"

#include <algorithm>

THARTIdentWriteKeeper::THARTIdentWriteKeeper(THART_Generic *aEngine) : FEngine(aEngine), FEngineGuard(aEngine) {}

void THARTIdentWriteKeeper::SetEngine(THART_Generic *aEngine)
{
    FEngine = aEngine;
    FEngineGuard = aEngine;
    // Values saved from the previous engine must not be restored into the identification of the
    // new one.
    Clear();
}

TDeviceIdentData *THARTIdentWriteKeeper::Ident() const
{
    // FEngine is a plain pointer and would dangle after the engine's destruction. The guard turns
    // null by itself, so it has to be asked before FEngine is used.
    return FEngineGuard ? FEngine->DeviceIdentData() : nullptr;
}

void THARTIdentWriteKeeper::Hold(THARTIdentWriteField aField)
{
    const TDeviceIdentData *id = Ident();
    // The bounds test stands before the array access. Returning when already held protects the
    // device's value: with tag A, writing B and then C still holds A, and not the unconfirmed B.
    if (!id || aField >= iwf_Count || FHeld[aField])
        return;
    switch (aField) {
    case iwf_PollingAddress: FValues.PollingAddress = id->ShortAddress(); break;
    case iwf_FinalAssemblyNumber: FValues.FinalAssemblyNumber = id->FinalAssemblyNumber(); break;
    case iwf_Tag: FValues.Tag = id->Tag(); break;
    case iwf_Descriptor: FValues.Descriptor = id->Descriptor(); break;
    case iwf_Date: FValues.Date = id->Date(); break;
    case iwf_Message: FValues.Message = id->Messages(); break;
    case iwf_LongTag: FValues.LongTag = id->LongTag(); break;
    default: return;
    }
    FHeld[aField] = true;
}

void THARTIdentWriteKeeper::WritePollingAddress(uint8_t aValue)
{
    Hold(iwf_PollingAddress);
    if (TDeviceIdentData *id = Ident())
        id->SetShortAddress(aValue);
}

void THARTIdentWriteKeeper::WriteFinalAssemblyNumber(uint32_t aValue)
{
    Hold(iwf_FinalAssemblyNumber);
    if (TDeviceIdentData *id = Ident())
        id->SetFinalAssemblyNumber(aValue);
}

void THARTIdentWriteKeeper::WriteTag(const QString &aValue)
{
    Hold(iwf_Tag);
    if (TDeviceIdentData *id = Ident())
        id->SetTag(aValue);
}

void THARTIdentWriteKeeper::WriteDescriptor(const QString &aValue)
{
    Hold(iwf_Descriptor);
    if (TDeviceIdentData *id = Ident())
        id->SetDescriptor(aValue);
}

void THARTIdentWriteKeeper::WriteDate(TDateTime aValue)
{
    Hold(iwf_Date);
    if (TDeviceIdentData *id = Ident())
        id->SetDate(aValue);
}

void THARTIdentWriteKeeper::WriteMessage(const QString &aValue)
{
    Hold(iwf_Message);
    if (TDeviceIdentData *id = Ident())
        id->SetMessages(aValue);
}

void THARTIdentWriteKeeper::WriteLongTag(const QString &aValue)
{
    Hold(iwf_LongTag);
    if (TDeviceIdentData *id = Ident())
        id->SetLongTag(aValue);
}

void THARTIdentWriteKeeper::Confirm(uint16_t aCommand)
{
    switch (aCommand) {
    case 6: FHeld[iwf_PollingAddress] = false; break;
    case 19: FHeld[iwf_FinalAssemblyNumber] = false; break;
    // One reply settles all three fields, because command 18 always carries them together.
    case 18: FHeld[iwf_Tag] = FHeld[iwf_Descriptor] = FHeld[iwf_Date] = false; break;
    case 17: FHeld[iwf_Message] = false; break;
    case 22: FHeld[iwf_LongTag] = false; break;
    default: break;
    }
}

bool THARTIdentWriteKeeper::RestoreUnconfirmed()
{
    if (!AnyHeld())
        return false;
    TDeviceIdentData *id = Ident();
    if (!id) {
        // With the engine gone there is nowhere to put the values, so they are dropped and the
        // caller is told that nothing was restored.
        Clear();
        return false;
    }
    if (FHeld[iwf_PollingAddress])
        id->SetShortAddress(FValues.PollingAddress);
    if (FHeld[iwf_FinalAssemblyNumber])
        id->SetFinalAssemblyNumber(FValues.FinalAssemblyNumber);
    if (FHeld[iwf_Tag])
        id->SetTag(FValues.Tag);
    if (FHeld[iwf_Descriptor])
        id->SetDescriptor(FValues.Descriptor);
    if (FHeld[iwf_Date])
        id->SetDate(FValues.Date);
    if (FHeld[iwf_Message])
        id->SetMessages(FValues.Message);
    if (FHeld[iwf_LongTag])
        id->SetLongTag(FValues.LongTag);
    // Forgetting the values makes a second call return false and keeps it from overwriting
    // anything set since.
    Clear();
    return true;
}

void THARTIdentWriteKeeper::Clear()
{
    FHeld.fill(false);
    FValues = {};
}

bool THARTIdentWriteKeeper::AnyHeld() const
{
    return std::any_of(FHeld.begin(), FHeld.end(), [](bool h) { return h; });
}
