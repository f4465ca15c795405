/*
 * Defines the identifiers of 16 sweep settings, a bit set over them, and two records that hold a
 * value for each. The user record is a plain editable copy; the holder keeps the device values
 * together with extra fields that have no user counterpart, and owns one user record. Typical
 * flow: device values are stored in the holder, copied to the user record with
 * SetAllDevSettingsToUser, edited there, then compared with GetChangedUserSettingsList. Both
 * records use the same accessor names so that one table can drive them.
 */
#pragma once

#include "BasePropertyHolderToSubCommandEngine.h"
#include "DateTimeUtils.h"
#include "HARTOstTypes.h"

#include <QFlags>
#include <cstdint>

// The sweep settings a user can change, in the order of their set bits.
enum TUSwChangedType : uint8_t {
    // The number serves as switch key, loop index and bit position at once, so a new entry in the
    // middle would shift the bits of all later settings.
    tUSwC_Frequency = 0,
    tUSC_AverageNumber,
    tUSwC_LongSweepLengthInMSec,
    tUSwC_LongWindowPosInSampleCount,
    tUSwC_LongEOSweepDampingInUSec,
    tUSwC_LongDrivePulseCount,
    tUSwC_LongDeplPulseCount,
    tUSwC_LongSweepEnergyInPercent,
    tUSwC_LongFixGain,
    tUSwC_ShortSweepLengthInMSec,
    tUSwC_ShortWindowPosInSampleCount,
    tUSwC_ShortEOSweepDampingInUSec,
    tUSwC_ShortDrivePulseCount,
    tUSwC_ShortDeplPulseCount,
    tUSwC_ShortSweepEnergyInPercent,
    // Value 15, the highest bit that fits the 16-bit set below.
    tUSwC_ShortFixGain,
};
// Has to match the number of enumerators above, as the loops over the settings run up to it. A
// 17th setting would also need a set type wider than uint16_t.
constexpr int SweepSettingCount = 16;

// A set of sweep settings: bit n for setting n.
enum TUSwChangedBit : uint16_t {};
using TUSwChangedTypes = QFlags<TUSwChangedBit>;
// Setting 3 gives 1 << 3 = 8 and setting 15 gives 32768. The mask with 15 keeps the shift in range
// but also wraps: 16 would yield bit 0, the Frequency bit, so callers pass only values below 16.
inline TUSwChangedTypes SweepSetting(TUSwChangedType aType)
{
    return TUSwChangedTypes::fromInt(uint16_t(1u << (uint8_t(aType) & 15)));
}
// The argument becomes a single bit, so testing for some flag here is the same as testing for that
// one. The wrap of SweepSetting applies here as well.
inline bool SweepSetHas(TUSwChangedTypes aSet, TUSwChangedType aType) { return aSet.testAnyFlags(SweepSetting(aType)); }

// The sweep settings as the user edits them. Setters store a differing value (a NaN
// always differs) and call Changed. Create with NewObject.
class TUserSweepControlDataSettings : public TBasePropertyHolderToSubCommandEngine
{
    Q_OBJECT
public:
    explicit TUserSweepControlDataSettings(QObject *AOwner = nullptr) : TBasePropertyHolderToSubCommandEngine(AOwner) {}

    bool EditModeEnabled() const { return FEditModeEnabled; }
    // A plain store: unlike the setting accessors below, switching edit mode does not call
    // Changed.
    void SetEditModeEnabled(bool Value) { FEditModeEnabled = Value; }
    // This getter and its setter, like those of the other 15 settings, must keep the same name and
    // type as in the holder, since the macro table generates calls to both from one entry.
    uint32_t FrequencyInHz() const { return FUserFrequencyInHz; }
    // Storing 50000 twice signals once; the second call finds the value equal and stays quiet.
    void SetFrequencyInHz(uint32_t Value) { SetField(FUserFrequencyInHz, Value); }
    uint8_t AverageNumber() const { return FUserAverageNumber; }
    void SetAverageNumber(uint8_t Value) { SetField(FUserAverageNumber, Value); }
    double LongSweepLengthInMSec() const { return FUserLongSweepLengthInMSec; }
    // Because a NaN differs from itself, storing NaN repeatedly signals each time.
    void SetLongSweepLengthInMSec(double Value) { SetField(FUserLongSweepLengthInMSec, Value); }
    uint32_t LongWindowPosInSampleCount() const { return FUserLongWindowPosInSampleCount; }
    void SetLongWindowPosInSampleCount(uint32_t Value) { SetField(FUserLongWindowPosInSampleCount, Value); }
    // EO stands first in the accessor name but after Long in the identifier
    // tUSwC_LongEOSweepDampingInUSec; the table links the two spellings.
    double EOLongSweepDampingInUSec() const { return FUserEOLongSweepDampingInUSec; }
    void SetEOLongSweepDampingInUSec(double Value) { SetField(FUserEOLongSweepDampingInUSec, Value); }
    uint8_t LongDrivePulseCount() const { return FUserLongDrivePulseCount; }
    void SetLongDrivePulseCount(uint8_t Value) { SetField(FUserLongDrivePulseCount, Value); }
    uint8_t LongDeplPulseCount() const { return FUserLongDeplPulseCount; }
    void SetLongDeplPulseCount(uint8_t Value) { SetField(FUserLongDeplPulseCount, Value); }
    uint8_t LongSweepEnergyInPercent() const { return FUserLongSweepEnergyInPercent; }
    // No limit is applied here: the whole uint8_t range 0 to 255 is accepted, so a caller that
    // wants at most 100 checks before the call.
    void SetLongSweepEnergyInPercent(uint8_t Value) { SetField(FUserLongSweepEnergyInPercent, Value); }
    uint8_t LongFixGain() const { return FUserLongFixGain; }
    void SetLongFixGain(uint8_t Value) { SetField(FUserLongFixGain, Value); }
    double ShortSweepLengthInMSec() const { return FUserShortSweepLengthInMSec; }
    void SetShortSweepLengthInMSec(double Value) { SetField(FUserShortSweepLengthInMSec, Value); }
    uint32_t ShortWindowPosInSampleCount() const { return FUserShortWindowPosInSampleCount; }
    void SetShortWindowPosInSampleCount(uint32_t Value) { SetField(FUserShortWindowPosInSampleCount, Value); }
    double EOShortSweepDampingInUSec() const { return FUserEOShortSweepDampingInUSec; }
    void SetEOShortSweepDampingInUSec(double Value) { SetField(FUserEOShortSweepDampingInUSec, Value); }
    uint8_t ShortDrivePulseCount() const { return FUserShortDrivePulseCount; }
    void SetShortDrivePulseCount(uint8_t Value) { SetField(FUserShortDrivePulseCount, Value); }
    uint8_t ShortDeplPulseCount() const { return FUserShortDeplPulseCount; }
    void SetShortDeplPulseCount(uint8_t Value) { SetField(FUserShortDeplPulseCount, Value); }
    uint8_t ShortSweepEnergyInPercent() const { return FUserShortSweepEnergyInPercent; }
    void SetShortSweepEnergyInPercent(uint8_t Value) { SetField(FUserShortSweepEnergyInPercent, Value); }
    uint8_t ShortFixGain() const { return FUserShortFixGain; }
    void SetShortFixGain(uint8_t Value) { SetField(FUserShortFixGain, Value); }

    // One setting as a double (every setting fits one exactly); 0 for an identifier
    // above 15. The setter goes through the typed setter of the setting.
    double SettingValue(TUSwChangedType aType) const;
    // For integer settings the fraction is cut off: 12.7 for AverageNumber is stored as 12. The
    // value has to lie in the range of the setting's type, and an identifier above 15 is ignored.
    void SetSettingValue(TUSwChangedType aType, double aValue);

    // To another user record only: EditModeEnabled and the 16 values, then Changed on it.
    void AssignTo(TPersistent *Dest) override;

    // Every value 0; EditModeEnabled is left as it is.
    void Init() override;

private:
    // Not one of the 16 settings, so it takes no part in the comparison with the device values.
    bool FEditModeEnabled = false;
    // The initial values match what Init sets, so a new record and a reset one hold the same
    // settings.
    uint32_t FUserFrequencyInHz = 0;
    uint8_t FUserAverageNumber = 0;
    double FUserLongSweepLengthInMSec = 0;
    uint32_t FUserLongWindowPosInSampleCount = 0;
    double FUserEOLongSweepDampingInUSec = 0;
    uint8_t FUserLongDrivePulseCount = 0;
    uint8_t FUserLongDeplPulseCount = 0;
    uint8_t FUserLongSweepEnergyInPercent = 0;
    uint8_t FUserLongFixGain = 0;
    double FUserShortSweepLengthInMSec = 0;
    uint32_t FUserShortWindowPosInSampleCount = 0;
    double FUserEOShortSweepDampingInUSec = 0;
    uint8_t FUserShortDrivePulseCount = 0;
    uint8_t FUserShortDeplPulseCount = 0;
    uint8_t FUserShortSweepEnergyInPercent = 0;
    uint8_t FUserShortFixGain = 0;
};

// The sweep settings the device reported (command 202) with the user's record beside
// them: compares the two per setting, copies either way and lists the changed ones.
// Edits of the user record are not forwarded to this holder's links. Every closed
// update stamps LastUpdateTime. Create with NewObject.
class TSweepControlDataSettingsHolder : public TBasePropertyHolderToSubCommandEngine
{
    Q_OBJECT
public:
    // Leaves the user record null; it is created in AfterConstruction, which is why a bare
    // constructor call is not enough.
    explicit TSweepControlDataSettingsHolder(QObject *AOwner = nullptr);
    // Frees the user record, so pointers obtained from UserSweepControlSettings end with the
    // holder.
    ~TSweepControlDataSettingsHolder() override;
    // Creates the user record, gives it an empty change handler and only then runs the base step.
    void AfterConstruction() override;

    THART_ERRSTAT ErrorAndStatusBits() const { return FErrorAndStatusBits; }
    void SetErrorAndStatusBits(THART_ERRSTAT Value) { SetField(FErrorAndStatusBits, Value); }
    uint8_t SensorIndex() const { return FSensorIndex; }
    // The sensor index is not in the settings table, so comparing with the user record and copying
    // to it pass it by.
    void SetSensorIndex(uint8_t Value) { SetField(FSensorIndex, Value); }
    uint32_t FrequencyInHz() const { return FFrequencyInHz; }
    // SetSettingValue and the copies from the user record also end up in this setter, so both
    // paths follow the same rule of signalling only a real change.
    void SetFrequencyInHz(uint32_t Value) { SetField(FFrequencyInHz, Value); }
    uint8_t AverageNumber() const { return FAverageNumber; }
    void SetAverageNumber(uint8_t Value) { SetField(FAverageNumber, Value); }
    double LongSweepLengthInMSec() const { return FLongSweepLengthInMSec; }
    void SetLongSweepLengthInMSec(double Value) { SetField(FLongSweepLengthInMSec, Value); }
    uint32_t LongWindowPosInSampleCount() const { return FLongWindowPosInSampleCount; }
    void SetLongWindowPosInSampleCount(uint32_t Value) { SetField(FLongWindowPosInSampleCount, Value); }
    double LongWindowPosInDistance() const { return FLongWindowPosInDistance; }
    // Stored independently of the sample count: neither setter recalculates or invalidates the
    // other, so whoever writes a new window position updates the distance, unit and valid flag as
    // well.
    void SetLongWindowPosInDistance(double Value) { SetField(FLongWindowPosInDistance, Value); }
    uint8_t LongWindowDistanceUnitCode() const { return FLongWindowPosDistanceUnitCode; }
    void SetLongWindowDistanceUnitCode(uint8_t Value) { SetField(FLongWindowPosDistanceUnitCode, Value); }
    bool LongWindowPosDistanceValueValid() const { return FLongDistanceValueValid; }
    // The flag is only stored. LongWindowPosInDistance returns its number regardless, so readers
    // test the flag first.
    void SetLongWindowPosDistanceValueValid(bool Value) { SetField(FLongDistanceValueValid, Value); }
    double EOLongSweepDampingInUSec() const { return FEOLongSweepDampingInUSec; }
    void SetEOLongSweepDampingInUSec(double Value) { SetField(FEOLongSweepDampingInUSec, Value); }
    uint8_t LongDrivePulseCount() const { return FLongDrivePulseCount; }
    void SetLongDrivePulseCount(uint8_t Value) { SetField(FLongDrivePulseCount, Value); }
    uint8_t LongDeplPulseCount() const { return FLongDeplPulseCount; }
    void SetLongDeplPulseCount(uint8_t Value) { SetField(FLongDeplPulseCount, Value); }
    uint8_t LongSweepEnergyInPercent() const { return FLongSweepEnergyInPercent; }
    void SetLongSweepEnergyInPercent(uint8_t Value) { SetField(FLongSweepEnergyInPercent, Value); }
    uint8_t LongFixGain() const { return FLongFixGain; }
    void SetLongFixGain(uint8_t Value) { SetField(FLongFixGain, Value); }
    double ShortSweepLengthInMSec() const { return FShortSweepLengthInMSec; }
    void SetShortSweepLengthInMSec(double Value) { SetField(FShortSweepLengthInMSec, Value); }
    uint32_t ShortWindowPosInSampleCount() const { return FShortWindowPosInSampleCount; }
    void SetShortWindowPosInSampleCount(uint32_t Value) { SetField(FShortWindowPosInSampleCount, Value); }
    double ShortWindowPosInDistance() const { return FShortWindowPosInDistance; }
    void SetShortWindowPosInDistance(double Value) { SetField(FShortWindowPosInDistance, Value); }
    uint8_t ShortWindowDistanceUnitCode() const { return FShortWindowPosDistanceUnitCode; }
    void SetShortWindowDistanceUnitCode(uint8_t Value) { SetField(FShortWindowPosDistanceUnitCode, Value); }
    bool ShortWindowPosDistanceValueValid() const { return FShortDistanceValueValid; }
    // Separate from the flag of the long window, so one distance can be valid while the other is
    // not.
    void SetShortWindowPosDistanceValueValid(bool Value) { SetField(FShortDistanceValueValid, Value); }
    double EOShortSweepDampingInUSec() const { return FEOShortSweepDampingInUSec; }
    void SetEOShortSweepDampingInUSec(double Value) { SetField(FEOShortSweepDampingInUSec, Value); }
    uint8_t ShortDrivePulseCount() const { return FShortDrivePulseCount; }
    void SetShortDrivePulseCount(uint8_t Value) { SetField(FShortDrivePulseCount, Value); }
    uint8_t ShortDeplPulseCount() const { return FShortDeplPulseCount; }
    void SetShortDeplPulseCount(uint8_t Value) { SetField(FShortDeplPulseCount, Value); }
    uint8_t ShortSweepEnergyInPercent() const { return FShortSweepEnergyInPercent; }
    void SetShortSweepEnergyInPercent(uint8_t Value) { SetField(FShortSweepEnergyInPercent, Value); }
    uint8_t ShortFixGain() const { return FShortFixGain; }
    void SetShortFixGain(uint8_t Value) { SetField(FShortFixGain, Value); }
    double LongSamplingOffsetInUSec() const { return FLongSamplingOffseInUSec; }
    // Has no counterpart in the user record, so SetAllUserSettingsToDev and
    // SetAllDevSettingsToUser leave it alone.
    void SetLongSamplingOffsetInUSec(double Value) { SetField(FLongSamplingOffseInUSec, Value); }
    double ShortSamplingOffsetInUSec() const { return FShortSamplingOffsetInUSec; }
    void SetShortSamplingOffsetInUSec(double Value) { SetField(FShortSamplingOffsetInUSec, Value); }
    // There is no setter: the stamp is changed only by Init, by DoEndUpdate and by an assignment
    // from another holder.
    TDateTime LastUpdateTime() const { return FLastUpdateTime; }
    bool UplDwlChecked() const { return FUplDwnChecked; }
    // Signals like a setting but is not one of the 16; it starts as true and Init puts it back to
    // true.
    void SetUplDwlChecked(bool Value) { SetField(FUplDwnChecked, Value); }

    // The holder keeps ownership, so callers may edit the record but must not delete it. Null
    // until AfterConstruction has run.
    TUserSweepControlDataSettings *UserSweepControlSettings() const { return FUserSweepControlDataSettings; }
    // Another record (not null, not the own one) is assigned into the own record.
    void SetUserSweepControlSettings(TUserSweepControlDataSettings *Value);

    // The device value of a setting as a double; 0 above 15. The setter goes through
    // the typed setter.
    double SettingValue(TUSwChangedType aType) const;
    // Writes the device side of the pair, so the user value stays as it was and the setting may
    // now count as changed.
    void SetSettingValue(TUSwChangedType aType, double aValue);

    // The user value differs from the device value (a NaN on either side differs).
    // Bit 7 of the identifier is cleared first; above 15: false.
    bool IsThisUserSettingsChanged(uint8_t aUserSettingsID) const;
    // False when there is no user record, since each single comparison is false then.
    bool IsAnyUserSettingsChanged() const;
    // Bits follow TUSwChangedType, so SweepSetHas can test the result. Empty when nothing differs
    // or there is no user record.
    TUSwChangedTypes GetChangedUserSettingsList() const;
    // Overwrites the stored device value with the user's, after which the setting no longer counts
    // as changed unless it is NaN. Does nothing without a user record.
    void SetSelectedUserSettingsToDev(TUSwChangedType aUserSettingsID);
    // The opposite direction: the user's edit of this setting is replaced by the device value.
    // Holder observers are not told, as the record's handler is empty.
    void SetSelectedDevSettingsToUser(TUSwChangedType aUserSettingsID);
    // All 16, inside one update of this holder / of the user record.
    void SetAllUserSettingsToDev();
    // Discards all pending edits: afterwards the list of changed settings is empty, except for
    // values that are NaN. Edit mode is not touched.
    void SetAllDevSettingsToUser();

    // To another holder only: every device field, the stamps, the user record.
    void AssignTo(TPersistent *Dest) override;

protected:
    // Protected here but public in the user record, because the holder's Init has to call the
    // record's Init from outside that class.
    void Init() override;
    // The base notification, then LastUpdateTime := now.
    void DoEndUpdate() override;

private:
    // The only field without an initializer here; Init assigns it a value-initialized one.
    THART_ERRSTAT FErrorAndStatusBits;
    uint8_t FSensorIndex = 0;
    uint32_t FFrequencyInHz = 0;
    uint8_t FAverageNumber = 0;
    double FLongSweepLengthInMSec = 0;
    uint32_t FLongWindowPosInSampleCount = 0;
    // The distance, its unit code and its valid flag belong together, and all three are reset by
    // Init and copied by AssignTo outside the settings table.
    double FLongWindowPosInDistance = 0;
    uint8_t FLongWindowPosDistanceUnitCode = 0;
    bool FLongDistanceValueValid = false;
    double FEOLongSweepDampingInUSec = 0;
    uint8_t FLongDrivePulseCount = 0;
    uint8_t FLongDeplPulseCount = 0;
    uint8_t FLongSweepEnergyInPercent = 0;
    uint8_t FLongFixGain = 0;
    double FShortSweepLengthInMSec = 0;
    uint32_t FShortWindowPosInSampleCount = 0;
    double FShortWindowPosInDistance = 0;
    uint8_t FShortWindowPosDistanceUnitCode = 0;
    bool FShortDistanceValueValid = false;
    double FEOShortSweepDampingInUSec = 0;
    uint8_t FShortDrivePulseCount = 0;
    uint8_t FShortDeplPulseCount = 0;
    uint8_t FShortSweepEnergyInPercent = 0;
    uint8_t FShortFixGain = 0;
    // The field name lacks a letter that its accessor LongSamplingOffsetInUSec has; Init and
    // AssignTo use this spelling.
    double FLongSamplingOffseInUSec = 0;
    double FShortSamplingOffsetInUSec = 0;
    // Stays 0 until an update closes or another holder is assigned, so 0 means no update has been
    // stamped yet.
    TDateTime FLastUpdateTime = 0;
    bool FUplDwnChecked = true;
    // Set once in AfterConstruction and never replaced: SetUserSweepControlSettings and AssignTo
    // copy into the same object, so a window holding the pointer keeps seeing current values while
    // the holder lives.
    TUserSweepControlDataSettings *FUserSweepControlDataSettings = nullptr; // owned
};
