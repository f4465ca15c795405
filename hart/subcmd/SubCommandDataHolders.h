/*
 * Keeps in memory the values that a sub-command engine exchanges with a device, grouped by subject
 * into holders. Single values go in through setters built on SetField, whole holders through
 * AssignTo, which shares SubCmdHolderCopy so that a bulk copy is reported once. Two storage
 * classes own the holders: the base one has the identification and a modified flag, and the one
 * derived from it adds calibration, factory defaults, parameters, test settings, sensor data and
 * error counters. Construction has two steps, the constructor and then AfterConstruction, and a
 * holder is ready for use only after the second.
 */
#pragma once

#include "BasePropertyHolderToSubCommandEngine.h"
#include "DateTimeUtils.h"
#include "MyComponent.h"

#include <QString>
#include <array>
#include <cstdint>

// Copies into a destination of the holder's own class and reports it once; false when
// the destination is of another class. The sub-command holders' AssignTo share it.
template <class T, class F>
bool SubCmdHolderCopy(TPersistent *Dest, F &&Copy)
{
    // The cast gives null for a null destination and also accepts a descendant of T, in which case
    // the fields of T are copied and whatever the descendant adds stays as it was. T needs
    // Q_OBJECT for this to work.
    T *d = qobject_cast<T *>(Dest);
    if (!d)
        return false;
    // The caller's lambda does the writing because it is created inside a member function of T and
    // may therefore reach the private fields, which this free function may not.
    Copy(*d);
    // Called after the last field is written, so code reached through Changed reads the complete
    // new set and not a mix of old and new values.
    d->Changed();
    return true;
}

// Only pointers to these two classes are used below, so their names are enough here. Code that
// calls their methods has to include their own headers.
class TCalTableHolder_V3;
class TParameterNHolderToSubCommandEngine;

// The holders of the values the sub-command engine sends and receives. Every setter
// stores only a differing value and then calls Changed; create them with
// NewObject<T>(owner). AssignTo copies every field into a holder of the same class and
// calls the destination's Changed once; other destinations get the assign error.

// Identification of the device.
class TDeviceIdentificationHolderToSubCommandEngine : public TBasePropertyHolderToSubCommandEngine
{
    Q_OBJECT
public:
    using TBasePropertyHolderToSubCommandEngine::TBasePropertyHolderToSubCommandEngine;
    void AssignTo(TPersistent *Dest) override;

    uint32_t IdentificationNumber() const { return FDeviceIdentNumber; }
    void SetIdentificationNumber(uint32_t v) { SetField(FDeviceIdentNumber, v); }
    // Any byte value is stored. A limit on valid addresses has to come from the caller.
    uint8_t PollingAddress() const { return FDevicePollingAddress; }
    void SetPollingAddress(uint8_t v) { SetField(FDevicePollingAddress, v); }
    // This and the other texts of the class are stored at full length. They are not cut here to
    // the width of a field in a frame, in contrast to the user name in the calibration user
    // holder.
    QString Message() const { return FDeviceMessage; }
    void SetMessage(const QString &v) { SetField(FDeviceMessage, v); }
    QString Tag() const { return FDeviceTag; }
    void SetTag(const QString &v) { SetField(FDeviceTag, v); }
    QString LongTag() const { return FDeviceLongTag; }
    void SetLongTag(const QString &v) { SetField(FDeviceLongTag, v); }
    QString Destcriptor() const { return FDeviceDescriptor; }
    void SetDestcriptor(const QString &v) { SetField(FDeviceDescriptor, v); }
    TDateTime Date() const { return FDeviceDate; }
    void SetDate(TDateTime v) { SetField(FDeviceDate, v); }
    uint32_t FinalAssemblyNumber() const { return FDeviceFinalAssemblyNum; }
    void SetFinalAssemblyNumber(uint32_t v) { SetField(FDeviceFinalAssemblyNum, v); }
    QString OstrandSerialNumber() const { return FDeviceOstSerialNumber; }
    void SetOstrandSerialNumber(const QString &v) { SetField(FDeviceOstSerialNumber, v); }
    QString PartNumber() const { return FDeviceCikkszam; }
    void SetPartNumber(const QString &v) { SetField(FDeviceCikkszam, v); }
    QString LabeledFactoryName() const { return FDeviceLabeledFactoryName; }
    void SetLabeledFactoryName(const QString &v) { SetField(FDeviceLabeledFactoryName, v); }
    bool DeviceLabeles() const { return FDeviceIsLabeles; }
    void SetDeviceLabeles(bool v) { SetField(FDeviceIsLabeles, v); }
    uint8_t SWVersionMajor() const { return FDeviceSWVersionMajor; }
    void SetSWVersionMajor(uint8_t v) { SetField(FDeviceSWVersionMajor, v); }
    uint8_t SWVersionMinor() const { return FDeviceSWVersionMinor; }
    void SetSWVersionMinor(uint8_t v) { SetField(FDeviceSWVersionMinor, v); }
    // The build date and build time texts and BuildDateTime are three separate values. Setting one
    // does not update the others, so a caller that learns a new build moment has to set all of
    // them to keep them in agreement.
    QString BuildDateStr() const { return FDeviceBuildDate; }
    void SetBuildDateStr(const QString &v) { SetField(FDeviceBuildDate, v); }
    QString BuildTimeStr() const { return FDeviceBuildTime; }
    void SetBuildTimeStr(const QString &v) { SetField(FDeviceBuildTime, v); }
    TDateTime BuildDateTime() const { return FDeviceBuildDateTime; }
    void SetBuildDateTime(TDateTime v) { SetField(FDeviceBuildDateTime, v); }
    // Enters SWVersionLWWithSpecVer only; SWVersion and SWVersionLW leave it out.
    uint8_t SWVersionSpecVer() const { return FDeviceSWVersionSpecVer; }
    void SetSWVersionSpecVer(uint8_t v) { SetField(FDeviceSWVersionSpecVer, v); }
    // SubVer and BuildVer enter SWVersionLW only, so two devices that differ just in these have
    // the same SWVersion.
    uint8_t SWVersionSubVer() const { return FDeviceSWVersionSubVer; }
    void SetSWVersionSubVer(uint8_t v) { SetField(FDeviceSWVersionSubVer, v); }
    uint8_t SWVersionBuildVer() const { return FDeviceSWVersionBuildV; }
    void SetSWVersionBuildVer(uint8_t v) { SetField(FDeviceSWVersionBuildV, v); }
    QString ElteroSzam() const { return FDeviceElteroSzam; }
    void SetElteroSzam(const QString &v) { SetField(FDeviceElteroSzam, v); }
    QString SensorSerialNumber() const { return FDeviceSensorSerialNumber; }
    void SetSensorSerialNumber(const QString &v) { SetField(FDeviceSensorSerialNumber, v); }
    QString LabeledName() const { return FDeviceLabeledName; }
    void SetLabeledName(const QString &v) { SetField(FDeviceLabeledName, v); }

    // Major * 256 + Minor.
    uint32_t SWVersion() const { return uint32_t(FDeviceSWVersionMajor) << 8 | FDeviceSWVersionMinor; }
    // Major, Minor, SubVer, BuildVer from the most significant byte down.
    uint32_t SWVersionLW() const
    {
        // Major 2, Minor 5, SubVer 1 and BuildVer 7 give 0x02050107. For the same device SWVersion
        // is 0x0205, or 517, and with SpecVer 3 SWVersionLWWithSpecVer is 0x00030205. The casts
        // come before the shifts because a byte is promoted to signed int, and a Major of 128 or
        // more shifted by 24 would not fit there.
        return uint32_t(FDeviceSWVersionMajor) << 24 | uint32_t(FDeviceSWVersionMinor) << 16 |
               uint32_t(FDeviceSWVersionSubVer) << 8 | FDeviceSWVersionBuildV;
    }
    // SpecVer * 65536 + Major * 256 + Minor.
    uint32_t SWVersionLWWithSpecVer() const { return uint32_t(FDeviceSWVersionSpecVer) << 16 | SWVersion(); }

protected:
    void Init() override;

private:
    // The initializers give the numbers a defined value from the constructor on, before Init has
    // run.
    uint32_t FDeviceIdentNumber = 0;
    uint8_t FDevicePollingAddress = 0;
    QString FDeviceMessage;
    QString FDeviceTag;
    QString FDeviceLongTag;
    QString FDeviceDescriptor;
    TDateTime FDeviceDate = 0;
    uint32_t FDeviceFinalAssemblyNum = 0;
    QString FDeviceOstSerialNumber;
    QString FDeviceCikkszam;
    // Empty after the constructor; the default text comes from Init, so the two states differ for
    // this member.
    QString FDeviceLabeledFactoryName;
    bool FDeviceIsLabeles = false;
    uint8_t FDeviceSWVersionMajor = 0;
    uint8_t FDeviceSWVersionMinor = 0;
    QString FDeviceBuildDate;
    QString FDeviceBuildTime;
    TDateTime FDeviceBuildDateTime = 0;
    uint8_t FDeviceSWVersionSpecVer = 0;
    uint8_t FDeviceSWVersionSubVer = 0;
    uint8_t FDeviceSWVersionBuildV = 0;
    QString FDeviceElteroSzam;
    QString FDeviceSensorSerialNumber;
    QString FDeviceLabeledName;
};

// Who calibrated the device, and when.
class TCalibrationUserDataHolderToSubCommandEngine : public TBasePropertyHolderToSubCommandEngine
{
    Q_OBJECT
public:
    // Counted in QString units of 16 bits, so a character outside the basic Unicode plane takes
    // two of the 16 places.
    static constexpr int UserNameLength = 16;

    using TBasePropertyHolderToSubCommandEngine::TBasePropertyHolderToSubCommandEngine;
    void AssignTo(TPersistent *Dest) override;

    QString UserName() const { return FCalibrationUserName; }
    // A differing text is cut to its first 16 characters and stored.
    void SetUserName(const QString &v);
    // The date is a count of days whose fraction is the time of day. Init sets it to 0, which is
    // also a real moment in this scale, so a holder that was never filled still yields a date
    // text.
    TDateTime Date() const { return FCalibrationDate; }
    // SetDateInStr ends in this setter, so a date given as text is compared and reported just like
    // one given as a number.
    void SetDate(TDateTime v) { SetField(FCalibrationDate, v); }
    // Date as "yyyymmddhhnnss".
    QString DateInStr() const;
    // An equal text, a text not 14 characters long or one whose six fields are not
    // all integers: nothing. Fields that form no valid date or time raise
    // EConvertError and the date keeps its value.
    void SetDateInStr(const QString &v);
    // A number of its own beside the name, the alias and the other ID data: the setters do not
    // look one another up, so a change of user means setting each of them.
    int32_t UserID() const { return FCalibrationUserID; }
    void SetUserID(int32_t v) { SetField(FCalibrationUserID, v); }
    QString UserOtherIDData() const { return FCalibrationUserOtherIDData; }
    void SetUserOtherIDData(const QString &v) { SetField(FCalibrationUserOtherIDData, v); }
    QString UserAliasName() const { return FCalibrationUserAliasName; }
    void SetUserAliasName(const QString &v) { SetField(FCalibrationUserAliasName, v); }
    int32_t UserBemeroKod() const { return FCalibrationUserBemeroKod; }
    void SetUserBemeroKod(int32_t v) { SetField(FCalibrationUserBemeroKod, v); }

protected:
    void Init() override;

private:
    QString FCalibrationUserName;
    TDateTime FCalibrationDate = 0;
    int32_t FCalibrationUserID = 0;
    QString FCalibrationUserOtherIDData;
    QString FCalibrationUserAliasName;
    int32_t FCalibrationUserBemeroKod = 0;
};

// Factory defaults of the primary variable and the unit codes of the dynamic variables.
class TFactoryDefaultSettingsHolderToSubCommandEngine : public TBasePropertyHolderToSubCommandEngine
{
    Q_OBJECT
public:
    using TBasePropertyHolderToSubCommandEngine::TBasePropertyHolderToSubCommandEngine;
    void AssignTo(TPersistent *Dest) override;

    // The factory values are plain stored numbers. Setting them here changes this holder only;
    // nothing is sent to a device.
    float PVDampingValue() const { return FPVDampingValue; }
    void SetPVDampingValue(float v) { SetField(FPVDampingValue, v); }
    // Upper and lower range are stored as given and are not compared with each other. Setting both
    // takes two calls, and after the first one Changed can be seen with a new upper and an old
    // lower value.
    float PVUpperRangeValue() const { return FPVUpperRangeValue; }
    void SetPVUpperRangeValue(float v) { SetField(FPVUpperRangeValue, v); }
    float PVLowerRangeValue() const { return FPVLowerRangeValue; }
    void SetPVLowerRangeValue(float v) { SetField(FPVLowerRangeValue, v); }
    // A new unit code does not convert the damping or range values above. If the unit changes, the
    // caller has to set the range values in the new unit too.
    uint8_t PVUnitCode() const { return FPVUnitCode; }
    void SetPVUnitCode(uint8_t v) { SetField(FPVUnitCode, v); }
    uint8_t SVUnitCode() const { return FSVUnitCode; }
    void SetSVUnitCode(uint8_t v) { SetField(FSVUnitCode, v); }
    uint8_t TVUnitCode() const { return FTVUnitCode; }
    void SetTVUnitCode(uint8_t v) { SetField(FTVUnitCode, v); }
    uint8_t QVUnitCode() const { return FQVUnitCode; }
    void SetQVUnitCode(uint8_t v) { SetField(FQVUnitCode, v); }

protected:
    void Init() override;

private:
    float FPVDampingValue = 0;
    float FPVUpperRangeValue = 0;
    float FPVLowerRangeValue = 0;
    uint8_t FPVUnitCode = 0;
    uint8_t FSVUnitCode = 0;
    uint8_t FTVUnitCode = 0;
    uint8_t FQVUnitCode = 0;
};

// Loop current calibration and the calibration points (an owned table holder).
class TCalibrationDataHolderToSubCommandEngine : public TBasePropertyHolderToSubCommandEngine
{
    Q_OBJECT
public:
    using TBasePropertyHolderToSubCommandEngine::TBasePropertyHolderToSubCommandEngine;
    // The table first, so that Init can empty it.
    void AfterConstruction() override;
    // The destination keeps its own table object and takes over the content, so later changes to
    // one holder's table do not show in the other.
    void AssignTo(TPersistent *Dest) override;

    int16_t CurrentLoopPWMValue4mA() const { return FCurrentLoopPWMValue_4mA; }
    void SetCurrentLoopPWMValue4mA(int16_t v) { SetField(FCurrentLoopPWMValue_4mA, v); }
    int16_t CurrentLoopPWMValue20mA() const { return FCurrentLoopPWMValue_20mA; }
    void SetCurrentLoopPWMValue20mA(int16_t v) { SetField(FCurrentLoopPWMValue_20mA, v); }
    // The forced value and its status are set by separate calls, each with its own Changed, so
    // between the two calls a reader can meet the new value beside the old status.
    int16_t ForcedLoopCurrentPWMValue() const { return FForcedLoopCurrentPWMValue; }
    void SetForcedLoopCurrentPWMValue(int16_t v) { SetField(FForcedLoopCurrentPWMValue, v); }
    uint8_t ForcedLoopCurrentPWMStatus() const { return FForcedLoopCurrentPWMStatus; }
    void SetForcedLoopCurrentPWMStatus(uint8_t v) { SetField(FForcedLoopCurrentPWMStatus, v); }
    // The number of points of the table (the stored number without a table).
    uint8_t CalibrationPointNumber() const;
    // A differing number is stored, the table resized to it, then one Changed.
    void SetCalibrationPointNumber(uint8_t v);
    // Null until AfterConstruction has run. Rows added through this pointer do not pass through
    // SetCalibrationPointNumber, yet CalibrationPointNumber follows them because it asks the
    // table. The holder remains the owner, so callers must not delete the table.
    TCalTableHolder_V3 *CalibrationPointsTable() const { return FCalibrationPointsTable; }
    // The owned table copies the given one (which is not kept), then Changed.
    void SetCalibrationPointsTable(TCalTableHolder_V3 *v);

protected:
    void Init() override;

private:
    int16_t FCurrentLoopPWMValue_4mA = 0;
    int16_t FCurrentLoopPWMValue_20mA = 0;
    int16_t FForcedLoopCurrentPWMValue = 0;
    uint8_t FForcedLoopCurrentPWMStatus = 0;
    // Holds the number last set, copied in or reset. CalibrationPointNumber returns it only while
    // there is no table.
    uint8_t FCalibrationPointNumber = 0;
    // Starts as null because it is created in AfterConstruction and not in the constructor, which
    // is why Init and the point number methods test it.
    TCalTableHolder_V3 *FCalibrationPointsTable = nullptr; // owned (child)
};

// Test and FSK settings.
class TTestSettingsHolderToSubCommandEngine : public TBasePropertyHolderToSubCommandEngine
{
    Q_OBJECT
public:
    using TBasePropertyHolderToSubCommandEngine::TBasePropertyHolderToSubCommandEngine;
    void AssignTo(TPersistent *Dest) override;

    uint8_t FSKFrequencySelect() const { return FFSKFreqSelect; }
    void SetFSKFrequencySelect(uint8_t v) { SetField(FFSKFreqSelect, v); }
    // Whole seconds in a signed 16-bit value, so 32767, a little over nine hours, is the longest
    // delay. Negative values are not turned away.
    int16_t FSKDelayTimeInSec() const { return FFSKDelayTimeInSec; }
    void SetFSKDelayTimeInSec(int16_t v) { SetField(FFSKDelayTimeInSec, v); }
    // The forced, the read and the test current are three independent values; setting one leaves
    // the other two as they were.
    float ForcedLoopCurrentValue() const { return FForcedLoopCurrentValue; }
    void SetForcedLoopCurrentValue(float v) { SetField(FForcedLoopCurrentValue, v); }
    float ReadCurrentValue() const { return FReadCurrentValue; }
    void SetReadCurrentValue(float v) { SetField(FReadCurrentValue, v); }
    // Kept as the raw byte and not as a bool, so values other than 0 and 1 come back unchanged.
    uint8_t ReadCurrentValueAcceptedByte() const { return FReadCurrentValueAccepted; }
    void SetReadCurrentValueAcceptedByte(uint8_t v) { SetField(FReadCurrentValueAccepted, v); }
    float TestCurrentValue() const { return FTestCurrentValue; }
    void SetTestCurrentValue(float v) { SetField(FTestCurrentValue, v); }

protected:
    void Init() override;

private:
    uint8_t FFSKFreqSelect = 0;
    // Equal to the default in Init. If one is changed the other must follow, or the delay would
    // depend on whether Init has run.
    int16_t FFSKDelayTimeInSec = 10;
    float FForcedLoopCurrentValue = 0;
    float FReadCurrentValue = 0;
    uint8_t FReadCurrentValueAccepted = 0;
    float FTestCurrentValue = 0;
};

// Sensor type and serial text.
class TDeviceSensorInfoHolderToSubCommandEngine : public TBasePropertyHolderToSubCommandEngine
{
    Q_OBJECT
public:
    using TBasePropertyHolderToSubCommandEngine::TBasePropertyHolderToSubCommandEngine;
    void AssignTo(TPersistent *Dest) override;

    // The code is stored without a check against known types, so readers must be ready for any
    // byte value.
    uint8_t SensorType() const { return FSensorType; }
    void SetSensorType(uint8_t v) { SetField(FSensorType, v); }
    // Separate from SensorSerialNumber in the identification holder: neither setter touches the
    // other text.
    QString SerialNumberInfo() const { return FSensorSerialNumberInfo; }
    void SetSerialNumberInfo(const QString &v) { SetField(FSensorSerialNumberInfo, v); }

protected:
    void Init() override;

private:
    uint8_t FSensorType = 0;
    QString FSensorSerialNumberInfo;
};

// The device's 21 error counters, in the order sub-command 4 carries them.
class TErrorCountersHolderToSubCommandEngine : public TBasePropertyHolderToSubCommandEngine
{
    Q_OBJECT
public:
    // Sets the array size and the bound that Counter and SetCounter test. It has to equal the
    // number of positions listed in TCounter, whose last one is 20.
    static constexpr int CounterCount = 21;
    // Counters the short form of the reply carries.
    static constexpr int BasicCounterCount = 13;
    // Positions of the counters.
    enum TCounter {
        // No values are written out, so the positions run from 0 for ecF0ErrorCounter to 20 for
        // ecErrorCntSaveU_PA. The first 13 end with ecF0toUserCounter at 12. Since the order
        // follows the reply, a name put in the middle would move every later counter to another
        // place in the data.
        ecF0ErrorCounter, ecF1ErrorCounter, ecU0ErrorCounter, ecU1ErrorCounter, ecF0toF1Counter,
        ecF1toF0Counter, ecU0toU1Counter, ecU1toU0Counter, ecF0_F1_FailCounter, ecU0_U1_FailCounter,
        ecF0_F1_NotEqCounter, ecU0_U1_NotEqCounter, ecF0toUserCounter, ecErrorCntPrevCmdPA_6,
        ecErrorCntPrevCmdPA_6_InTime, ecErrorCntPrevCmdNoPA_6, ecErrorCntPrevCmdPA_130,
        ecErrorCntPrevCmdPA_130_In_Time, ecErrorCntPrevCmdNoPA_130, ecHART_PA_always_0, ecErrorCntSaveU_PA,
    };

    using TBasePropertyHolderToSubCommandEngine::TBasePropertyHolderToSubCommandEngine;
    void AssignTo(TPersistent *Dest) override;

    // Out-of-range counters read 0 and are not written.
    int16_t Counter(int aCounter) const;
    // Each call reports its own change, so filling the counters one by one can call Changed up to
    // 21 times, while AssignTo reports the whole set once.
    void SetCounter(int aCounter, int16_t v);
    // The named pairs from here on are Counter and SetCounter with a fixed position. They share
    // the one array, so a value set by position is read by name and the other way round.
    int16_t F0ErrorCounter() const { return Counter(ecF0ErrorCounter); }
    void SetF0ErrorCounter(int16_t v) { SetCounter(ecF0ErrorCounter, v); }
    int16_t F1ErrorCounter() const { return Counter(ecF1ErrorCounter); }
    void SetF1ErrorCounter(int16_t v) { SetCounter(ecF1ErrorCounter, v); }
    int16_t U0ErrorCounter() const { return Counter(ecU0ErrorCounter); }
    void SetU0ErrorCounter(int16_t v) { SetCounter(ecU0ErrorCounter, v); }
    int16_t U1ErrorCounter() const { return Counter(ecU1ErrorCounter); }
    void SetU1ErrorCounter(int16_t v) { SetCounter(ecU1ErrorCounter, v); }
    int16_t F0toF1Counter() const { return Counter(ecF0toF1Counter); }
    void SetF0toF1Counter(int16_t v) { SetCounter(ecF0toF1Counter, v); }
    int16_t F1toF0Counter() const { return Counter(ecF1toF0Counter); }
    void SetF1toF0Counter(int16_t v) { SetCounter(ecF1toF0Counter, v); }
    int16_t U0toU1Counter() const { return Counter(ecU0toU1Counter); }
    void SetU0toU1Counter(int16_t v) { SetCounter(ecU0toU1Counter, v); }
    int16_t U1toU0Counter() const { return Counter(ecU1toU0Counter); }
    void SetU1toU0Counter(int16_t v) { SetCounter(ecU1toU0Counter, v); }
    int16_t F0_F1_FailCounter() const { return Counter(ecF0_F1_FailCounter); }
    void SetF0_F1_FailCounter(int16_t v) { SetCounter(ecF0_F1_FailCounter, v); }
    int16_t U0_U1_FailCounter() const { return Counter(ecU0_U1_FailCounter); }
    void SetU0_U1_FailCounter(int16_t v) { SetCounter(ecU0_U1_FailCounter, v); }
    int16_t F0_F1_NotEqCounter() const { return Counter(ecF0_F1_NotEqCounter); }
    void SetF0_F1_NotEqCounter(int16_t v) { SetCounter(ecF0_F1_NotEqCounter, v); }
    int16_t U0_U1_NotEqCounter() const { return Counter(ecU0_U1_NotEqCounter); }
    void SetU0_U1_NotEqCounter(int16_t v) { SetCounter(ecU0_U1_NotEqCounter, v); }
    int16_t F0toUserCounter() const { return Counter(ecF0toUserCounter); }
    void SetF0toUserCounter(int16_t v) { SetCounter(ecF0toUserCounter, v); }
    // Position 13, the first one beyond BasicCounterCount. This counter and those after it are not
    // part of the short form.
    int16_t ErrorCntPrevCmdPA_6() const { return Counter(ecErrorCntPrevCmdPA_6); }
    void SetErrorCntPrevCmdPA_6(int16_t v) { SetCounter(ecErrorCntPrevCmdPA_6, v); }
    int16_t ErrorCntPrevCmdPA_6_InTime() const { return Counter(ecErrorCntPrevCmdPA_6_InTime); }
    void SetErrorCntPrevCmdPA_6_InTime(int16_t v) { SetCounter(ecErrorCntPrevCmdPA_6_InTime, v); }
    int16_t ErrorCntPrevCmdNoPA_6() const { return Counter(ecErrorCntPrevCmdNoPA_6); }
    void SetErrorCntPrevCmdNoPA_6(int16_t v) { SetCounter(ecErrorCntPrevCmdNoPA_6, v); }
    int16_t ErrorCntPrevCmdPA_130() const { return Counter(ecErrorCntPrevCmdPA_130); }
    void SetErrorCntPrevCmdPA_130(int16_t v) { SetCounter(ecErrorCntPrevCmdPA_130, v); }
    int16_t ErrorCntPrevCmdPA_130_In_Time() const { return Counter(ecErrorCntPrevCmdPA_130_In_Time); }
    void SetErrorCntPrevCmdPA_130_In_Time(int16_t v) { SetCounter(ecErrorCntPrevCmdPA_130_In_Time, v); }
    int16_t ErrorCntPrevCmdNoPA_130() const { return Counter(ecErrorCntPrevCmdNoPA_130); }
    void SetErrorCntPrevCmdNoPA_130(int16_t v) { SetCounter(ecErrorCntPrevCmdNoPA_130, v); }
    // Nothing here holds this counter at 0 despite its name: position 19 stores and returns
    // whatever is set.
    int16_t HART_PA_always_0() const { return Counter(ecHART_PA_always_0); }
    void SetHART_PA_always_0(int16_t v) { SetCounter(ecHART_PA_always_0, v); }
    int16_t ErrorCntSaveU_PA() const { return Counter(ecErrorCntSaveU_PA); }
    void SetErrorCntSaveU_PA(int16_t v) { SetCounter(ecErrorCntSaveU_PA, v); }

protected:
    void Init() override;

private:
    // The empty braces set all positions to 0, so the counters read 0 even before Init.
    std::array<int16_t, CounterCount> FCounters{};
};

// The identification holder and the modified flag of every storage.
class TBaseBSubCommandEngineDataHoldersStorage : public TMyComponent
{
    Q_OBJECT
public:
    explicit TBaseBSubCommandEngineDataHoldersStorage(QObject *AOwner = nullptr);
    void AfterConstruction() override;
    // From a storage of the same class: every holder from its counterpart and the
    // modified flag; anything else: the inherited assignment.
    void Assign(TPersistent *Source) override;

    // Virtual together with SetModified, so that a descendant with more holders can answer for
    // them too. A class that overrides one should override the other, or the value set and the
    // value read may not agree.
    virtual bool GetModified() const;
    virtual void SetModified(bool Value);
    // Not virtual itself, but it calls GetModified, so a descendant's answer is given even through
    // a pointer to this base class.
    bool Modified() const { return GetModified(); }

    // The storage owns the holder, so the pointer is good only as long as the storage lives and
    // must not be deleted by the caller.
    TDeviceIdentificationHolderToSubCommandEngine *DeviceIdentification() const { return FDeviceIdentificationHolder; }

protected:
    // The base storage's own flag. Descendants can reach it directly, but other code should go
    // through SetModified so that an override is not passed by.
    bool FModified = false;
    TDeviceIdentificationHolderToSubCommandEngine *FDeviceIdentificationHolder = nullptr; // owned (child)
};

// Every holder of the command-200 layer, with the numbered parameters.
class TBaseSubCommandEngineDataHoldersStorage : public TBaseBSubCommandEngineDataHoldersStorage
{
    Q_OBJECT
public:
    using TBaseBSubCommandEngineDataHoldersStorage::TBaseBSubCommandEngineDataHoldersStorage;
    // The constructors are inherited and leave the holder pointers of this class null. The holders
    // can be made properly only after construction, when a virtual call such as
    // CreateErrorCountersHolder also reaches a family storage's override; inside a base
    // constructor it would not.
    void AfterConstruction() override;
    void Assign(TPersistent *Source) override;

    // Reached through Modified as well, so callers that know only the base storage get this
    // class's answer.
    bool GetModified() const override;
    void SetModified(bool Value) override;

    TCalibrationUserDataHolderToSubCommandEngine *DeviceCalibrationUserInfo() const
    {
        return FDeviceCalibrationUserInfoHolder;
    }
    TCalibrationDataHolderToSubCommandEngine *DeviceCalibrationData() const { return FDeviceCalibrationDataHolder; }
    TFactoryDefaultSettingsHolderToSubCommandEngine *DeviceFactoryDefaultSettings() const
    {
        return FDeviceFactoryDefaultSettingsHolder;
    }
    // The class of this holder is only named in this header; include ParameterNItems.h to use its
    // methods.
    TParameterNHolderToSubCommandEngine *DeviceParameters() const { return FDeviceParametersNHolder; }
    TTestSettingsHolderToSubCommandEngine *DeviceTestSettings() const { return FDeviceTestSettingsHolder; }
    TDeviceSensorInfoHolderToSubCommandEngine *DeviceSensorInfo() const { return FDeviceSensorInfoHolder; }
    // Typed as the base counters holder even when a family storage made a descendant, so code that
    // needs the descendant's additions has to cast.
    TErrorCountersHolderToSubCommandEngine *DeviceErrorCounters() const { return FDeviceErrorCountersHolder; }

protected:
    // A new error counters holder owned by the storage; a family storage may return a
    // descendant.
    virtual TErrorCountersHolderToSubCommandEngine *CreateErrorCountersHolder();

    // The holder pointers start as null, so an access before AfterConstruction has completed has
    // no object behind it.
    TCalibrationUserDataHolderToSubCommandEngine *FDeviceCalibrationUserInfoHolder = nullptr;       // owned
    TCalibrationDataHolderToSubCommandEngine *FDeviceCalibrationDataHolder = nullptr;               // owned
    TFactoryDefaultSettingsHolderToSubCommandEngine *FDeviceFactoryDefaultSettingsHolder = nullptr; // owned
    TParameterNHolderToSubCommandEngine *FDeviceParametersNHolder = nullptr;                        // owned
    TTestSettingsHolderToSubCommandEngine *FDeviceTestSettingsHolder = nullptr;                     // owned
    TDeviceSensorInfoHolderToSubCommandEngine *FDeviceSensorInfoHolder = nullptr;                   // owned
    TErrorCountersHolderToSubCommandEngine *FDeviceErrorCountersHolder = nullptr;                   // owned
};
