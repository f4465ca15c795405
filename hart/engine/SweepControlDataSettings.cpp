/*
 * Implements two parallel records of the same 16 sweep settings, one with device values and one
 * with the user's edits. A single macro table ties each identifier to its typed accessors and
 * expands into the switches of SettingValue and SetSettingValue in both classes. Comparing,
 * copying and resetting then become loops over the identifiers 0 to 15 with double as the common
 * type. The holder owns the user record, which exists only once AfterConstruction has run. Holder
 * fields outside the table are reset and copied by hand.
 */
#include "SweepControlDataSettings.h"

#include <cmath>

// The 16 settings in identifier order; each pair of names is the typed getter and
// setter of both records.
#define SWEEP_SETTINGS(X)                                                                                              \
    X(tUSwC_Frequency, FrequencyInHz, uint32_t)                                                                        \
    X(tUSC_AverageNumber, AverageNumber, uint8_t)                                                                      \
    X(tUSwC_LongSweepLengthInMSec, LongSweepLengthInMSec, double)                                                      \
    X(tUSwC_LongWindowPosInSampleCount, LongWindowPosInSampleCount, uint32_t)                                          \
    X(tUSwC_LongEOSweepDampingInUSec, EOLongSweepDampingInUSec, double)                                                \
    X(tUSwC_LongDrivePulseCount, LongDrivePulseCount, uint8_t)                                                         \
    X(tUSwC_LongDeplPulseCount, LongDeplPulseCount, uint8_t)                                                           \
    X(tUSwC_LongSweepEnergyInPercent, LongSweepEnergyInPercent, uint8_t)                                               \
    X(tUSwC_LongFixGain, LongFixGain, uint8_t)                                                                         \
    X(tUSwC_ShortSweepLengthInMSec, ShortSweepLengthInMSec, double)                                                    \
    X(tUSwC_ShortWindowPosInSampleCount, ShortWindowPosInSampleCount, uint32_t)                                        \
    X(tUSwC_ShortEOSweepDampingInUSec, EOShortSweepDampingInUSec, double)                                              \
    X(tUSwC_ShortDrivePulseCount, ShortDrivePulseCount, uint8_t)                                                       \
    X(tUSwC_ShortDeplPulseCount, ShortDeplPulseCount, uint8_t)                                                         \
    X(tUSwC_ShortSweepEnergyInPercent, ShortSweepEnergyInPercent, uint8_t)                                             \
    X(tUSwC_ShortFixGain, ShortFixGain, uint8_t)

// The getter name is looked up in the class where the macro expands, so one table serves both
// records. A double holds each uint32_t and uint8_t exactly, so nothing is lost on the way out.
#define SWEEP_GET_CASE(id, name, type)                                                                                 \
    case id: return double(name());
// Casts back to the setting's own type before calling the setter: 8.0 for AverageNumber becomes
// uint8_t 8. The value has to fit that type, since converting an out-of-range double to an integer
// is undefined in C++.
#define SWEEP_SET_CASE(id, name, type)                                                                                 \
    case id: Set##name(type(aValue)); return;

namespace {
// Both sides are values of the same setting type: only a NaN makes equal values differ.
bool SweepValuesDiffer(double aUser, double aDev) { return !(aUser == aDev); }
} // namespace

// ---------------------------------------------------------------- user record

double TUserSweepControlDataSettings::SettingValue(TUSwChangedType aType) const
{
    // Each case returns, so the line after the switch is reached only by an identifier that is not
    // in the table.
    switch (aType) { SWEEP_SETTINGS(SWEEP_GET_CASE) }
    return 0;
}

void TUserSweepControlDataSettings::SetSettingValue(TUSwChangedType aType, double aValue)
{
    // An identifier outside the table matches no case and changes nothing.
    switch (aType) { SWEEP_SETTINGS(SWEEP_SET_CASE) }
}

void TUserSweepControlDataSettings::Init()
{
    TBasePropertyHolderToSubCommandEngine::Init();
    // The cast from the loop counter relies on the identifiers running from 0 to 15 without gaps.
    // Going through the setters means only values that were not already 0 are signalled.
    for (int i = 0; i < SweepSettingCount; ++i)
        SetSettingValue(TUSwChangedType(i), 0);
}

void TUserSweepControlDataSettings::AssignTo(TPersistent *Dest)
{
    // A target of another type is left to the base class, which gets the untouched pointer.
    auto *dest = dynamic_cast<TUserSweepControlDataSettings *>(Dest);
    if (!dest) {
        TBasePropertyHolderToSubCommandEngine::AssignTo(Dest);
        return;
    }
    dest->BeginUpdate();
    // Copied as a plain field because edit mode is not one of the 16 settings and the loop below
    // would miss it.
    dest->FEditModeEnabled = FEditModeEnabled;
    for (int i = 0; i < SweepSettingCount; ++i)
        dest->SetSettingValue(TUSwChangedType(i), SettingValue(TUSwChangedType(i)));
    // Called even when no value differed, so a target whose edit mode alone has changed is still
    // notified.
    dest->Changed();
    dest->EndUpdate();
}

// ---------------------------------------------------------------- holder

TSweepControlDataSettingsHolder::TSweepControlDataSettingsHolder(QObject *AOwner)
    : TBasePropertyHolderToSubCommandEngine(AOwner)
{
}

TSweepControlDataSettingsHolder::~TSweepControlDataSettingsHolder()
{
    // The record was created without an owner, so nothing else in this class hierarchy is asked to
    // free it. Deleting null is harmless if AfterConstruction never ran.
    delete FUserSweepControlDataSettings;
}

void TSweepControlDataSettingsHolder::AfterConstruction()
{
    // The user record has no owner and its changes stay its own: a window editing it
    // must not look like a device reply to the holder's observers.
    FUserSweepControlDataSettings = NewObject<TUserSweepControlDataSettings>(nullptr);
    // The empty handler is what cuts the link: the record still calls Changed, but the call ends
    // here.
    FUserSweepControlDataSettings->SetOnChanged([](QObject *) {});
    // The base step comes last, so whatever it calls already finds the user record in place.
    TBasePropertyHolderToSubCommandEngine::AfterConstruction();
}

void TSweepControlDataSettingsHolder::Init()
{
    TBasePropertyHolderToSubCommandEngine::Init();
    FErrorAndStatusBits = {};
    FSensorIndex = 0;
    // Resets the 16 table settings through their setters; the fields below are not in the table
    // and are cleared directly, without a signal of their own.
    for (int i = 0; i < SweepSettingCount; ++i)
        SetSettingValue(TUSwChangedType(i), 0);
    FLongWindowPosInDistance = FShortWindowPosInDistance = 0;
    FLongWindowPosDistanceUnitCode = FShortWindowPosDistanceUnitCode = 0;
    FLongDistanceValueValid = FShortDistanceValueValid = false;
    FLongSamplingOffseInUSec = FShortSamplingOffsetInUSec = 0;
    FLastUpdateTime = 0;
    // This flag goes back to true, the same as its initial value in the class, not to false like
    // the other flags.
    FUplDwnChecked = true;
    // Init may be called before AfterConstruction has made the record, so null is skipped here.
    if (FUserSweepControlDataSettings)
        FUserSweepControlDataSettings->Init();
}

void TSweepControlDataSettingsHolder::DoEndUpdate()
{
    TBasePropertyHolderToSubCommandEngine::DoEndUpdate();
    // The stamp is set after the base notification, so an observer that reads LastUpdateTime
    // during it still sees the previous one.
    FLastUpdateTime = Now();
}

double TSweepControlDataSettingsHolder::SettingValue(TUSwChangedType aType) const
{
    switch (aType) { SWEEP_SETTINGS(SWEEP_GET_CASE) }
    return 0;
}

void TSweepControlDataSettingsHolder::SetSettingValue(TUSwChangedType aType, double aValue)
{
    switch (aType) { SWEEP_SETTINGS(SWEEP_SET_CASE) }
}

void TSweepControlDataSettingsHolder::SetUserSweepControlSettings(TUserSweepControlDataSettings *Value)
{
    // Assigning the own record to itself or passing null does nothing. Otherwise the contents are
    // copied and the caller keeps ownership of Value.
    if (Value && Value != FUserSweepControlDataSettings)
        FUserSweepControlDataSettings->Assign(Value);
}

bool TSweepControlDataSettingsHolder::IsThisUserSettingsChanged(uint8_t aUserSettingsID) const
{
    // 0x85 becomes 5, the LongDrivePulseCount setting, while 0x90 becomes 16 and is rejected by
    // the range test below.
    const uint8_t id = aUserSettingsID & 0x7F;
    if (!FUserSweepControlDataSettings || id >= SweepSettingCount)
        return false;
    const auto type = TUSwChangedType(id);
    // The comparison is exact, with no tolerance: a double that differs only in its last bit
    // counts as changed.
    return SweepValuesDiffer(FUserSweepControlDataSettings->SettingValue(type), SettingValue(type));
}

bool TSweepControlDataSettingsHolder::IsAnyUserSettingsChanged() const
{
    // Stops at the first difference, so this is cheaper than building the full set when only yes
    // or no is needed.
    for (uint8_t i = 0; i < SweepSettingCount; ++i)
        if (IsThisUserSettingsChanged(i))
            return true;
    return false;
}

TUSwChangedTypes TSweepControlDataSettingsHolder::GetChangedUserSettingsList() const
{
    TUSwChangedTypes set;
    // If only Frequency (0) and LongWindowPosInSampleCount (3) differ, the set becomes 1 | 8 = 9.
    for (uint8_t i = 0; i < SweepSettingCount; ++i)
        if (IsThisUserSettingsChanged(i))
            set |= SweepSetting(TUSwChangedType(i));
    return set;
}

void TSweepControlDataSettingsHolder::SetSelectedUserSettingsToDev(TUSwChangedType aUserSettingsID)
{
    // Copies through the typed setter, so an equal value raises no signal on the holder.
    if (FUserSweepControlDataSettings)
        SetSettingValue(aUserSettingsID, FUserSweepControlDataSettings->SettingValue(aUserSettingsID));
}

void TSweepControlDataSettingsHolder::SetSelectedDevSettingsToUser(TUSwChangedType aUserSettingsID)
{
    if (FUserSweepControlDataSettings)
        FUserSweepControlDataSettings->SetSettingValue(aUserSettingsID, SettingValue(aUserSettingsID));
}

void TSweepControlDataSettingsHolder::SetAllUserSettingsToDev()
{
    // The bracket lets the 16 single copies count as one update of the holder.
    BeginUpdate();
    for (int i = 0; i < SweepSettingCount; ++i)
        SetSelectedUserSettingsToDev(TUSwChangedType(i));
    EndUpdate();
}

void TSweepControlDataSettingsHolder::SetAllDevSettingsToUser()
{
    // The record is used here without a null test, so this may be called only after
    // AfterConstruction. The bracket is on the user record because that is the side being written.
    FUserSweepControlDataSettings->BeginUpdate();
    for (int i = 0; i < SweepSettingCount; ++i)
        SetSelectedDevSettingsToUser(TUSwChangedType(i));
    FUserSweepControlDataSettings->EndUpdate();
}

void TSweepControlDataSettingsHolder::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TSweepControlDataSettingsHolder *>(Dest);
    if (!dest) {
        TBasePropertyHolderToSubCommandEngine::AssignTo(Dest);
        return;
    }
    // Fields are written directly rather than by setters, so the target does not signal a
    // half-copied state. A new device field has to be added to this list by hand, as the macro
    // table does not cover it.
    dest->FUplDwnChecked = FUplDwnChecked;
    dest->FErrorAndStatusBits = FErrorAndStatusBits;
    dest->FSensorIndex = FSensorIndex;
    dest->FFrequencyInHz = FFrequencyInHz;
    dest->FAverageNumber = FAverageNumber;
    dest->FLongSweepLengthInMSec = FLongSweepLengthInMSec;
    dest->FLongWindowPosInSampleCount = FLongWindowPosInSampleCount;
    dest->FLongWindowPosInDistance = FLongWindowPosInDistance;
    dest->FLongWindowPosDistanceUnitCode = FLongWindowPosDistanceUnitCode;
    dest->FLongDistanceValueValid = FLongDistanceValueValid;
    dest->FEOLongSweepDampingInUSec = FEOLongSweepDampingInUSec;
    dest->FLongDrivePulseCount = FLongDrivePulseCount;
    dest->FLongDeplPulseCount = FLongDeplPulseCount;
    dest->FLongSweepEnergyInPercent = FLongSweepEnergyInPercent;
    dest->FLongFixGain = FLongFixGain;
    dest->FShortSweepLengthInMSec = FShortSweepLengthInMSec;
    dest->FShortWindowPosInSampleCount = FShortWindowPosInSampleCount;
    dest->FShortWindowPosInDistance = FShortWindowPosInDistance;
    dest->FShortWindowPosDistanceUnitCode = FShortWindowPosDistanceUnitCode;
    dest->FShortDistanceValueValid = FShortDistanceValueValid;
    dest->FEOShortSweepDampingInUSec = FEOShortSweepDampingInUSec;
    dest->FShortDrivePulseCount = FShortDrivePulseCount;
    dest->FShortDeplPulseCount = FShortDeplPulseCount;
    dest->FShortSweepEnergyInPercent = FShortSweepEnergyInPercent;
    dest->FShortFixGain = FShortFixGain;
    dest->FLongSamplingOffseInUSec = FLongSamplingOffseInUSec;
    dest->FShortSamplingOffsetInUSec = FShortSamplingOffsetInUSec;
    // The source's stamp is carried over, so the copy shows when the source was updated, not when
    // it was copied.
    dest->FLastUpdateTime = FLastUpdateTime;
    // Copies the contents of the user record; each holder keeps its own object, so the two never
    // share or double-free one.
    dest->FUserSweepControlDataSettings->Assign(FUserSweepControlDataSettings);
    // Comes last so that observers of the target read the complete new state, user values
    // included.
    dest->Changed();
}

#undef SWEEP_GET_CASE
#undef SWEEP_SET_CASE
#undef SWEEP_SETTINGS
