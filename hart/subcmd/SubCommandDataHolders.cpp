/*
 * Resets, copies and checks the values kept by the sub-command holders. Each Init puts the plain
 * fields to their defaults by direct writes, without SetField or Changed. Each AssignTo gives
 * SubCmdHolderCopy a lambda that writes the destination's fields, and turns to the inherited
 * AssignTo when the destination is of another class. Setters that need more than SetField are here
 * as well: they cut a name, parse a date, resize or copy the point table, or check a counter's
 * position.
 */
#include "SubCommandDataHolders.h"

#include "CalTableContainer3.h"
#include "Exceptions.h"
#include "Format.h"
#include "FormatSettings.h"
#include "ParameterNItems.h"

#include <algorithm>
#include <iterator>

// --- identification ---

void TDeviceIdentificationHolderToSubCommandEngine::Init()
{
    FDeviceIdentNumber = 0;
    FDevicePollingAddress = 0;
    FDeviceMessage.clear();
    FDeviceTag.clear();
    FDeviceLongTag.clear();
    FDeviceDescriptor.clear();
    FDeviceDate = 0;
    FDeviceFinalAssemblyNum = 0;
    FDeviceOstSerialNumber.clear();
    FDeviceCikkszam.clear();
    // The one text that a reset does not empty: it gets a fixed default name.
    FDeviceLabeledFactoryName = QStringLiteral("Ostrand");
    FDeviceIsLabeles = false;
    FDeviceSWVersionMajor = FDeviceSWVersionMinor = 0;
    FDeviceBuildDate.clear();
    FDeviceBuildTime.clear();
    FDeviceBuildDateTime = 0;
    FDeviceSWVersionSpecVer = FDeviceSWVersionSubVer = FDeviceSWVersionBuildV = 0;
    FDeviceElteroSzam.clear();
    FDeviceSensorSerialNumber.clear();
    FDeviceLabeledName.clear();
}

// The lambda lists the fields by hand. A new field has to be added here and in Init as well as in
// the class; one that is left out keeps the destination's old value without any error.
void TDeviceIdentificationHolderToSubCommandEngine::AssignTo(TPersistent *Dest)
{
    using T = TDeviceIdentificationHolderToSubCommandEngine;
    if (!SubCmdHolderCopy<T>(Dest, [this](T &d) {
            d.FDeviceIdentNumber = FDeviceIdentNumber;
            d.FDevicePollingAddress = FDevicePollingAddress;
            d.FDeviceMessage = FDeviceMessage;
            d.FDeviceTag = FDeviceTag;
            d.FDeviceLongTag = FDeviceLongTag;
            d.FDeviceDescriptor = FDeviceDescriptor;
            d.FDeviceDate = FDeviceDate;
            d.FDeviceFinalAssemblyNum = FDeviceFinalAssemblyNum;
            d.FDeviceOstSerialNumber = FDeviceOstSerialNumber;
            d.FDeviceCikkszam = FDeviceCikkszam;
            d.FDeviceLabeledFactoryName = FDeviceLabeledFactoryName;
            d.FDeviceIsLabeles = FDeviceIsLabeles;
            d.FDeviceSWVersionMajor = FDeviceSWVersionMajor;
            d.FDeviceSWVersionMinor = FDeviceSWVersionMinor;
            d.FDeviceBuildDate = FDeviceBuildDate;
            d.FDeviceBuildTime = FDeviceBuildTime;
            d.FDeviceBuildDateTime = FDeviceBuildDateTime;
            d.FDeviceSWVersionSpecVer = FDeviceSWVersionSpecVer;
            d.FDeviceSWVersionSubVer = FDeviceSWVersionSubVer;
            d.FDeviceSWVersionBuildV = FDeviceSWVersionBuildV;
            d.FDeviceElteroSzam = FDeviceElteroSzam;
            d.FDeviceSensorSerialNumber = FDeviceSensorSerialNumber;
            d.FDeviceLabeledName = FDeviceLabeledName;
        }))
        TBasePropertyHolderToSubCommandEngine::AssignTo(Dest);
}

// --- calibration user ---

void TCalibrationUserDataHolderToSubCommandEngine::Init()
{
    FCalibrationUserName.clear();
    FCalibrationDate = 0;
    FCalibrationUserID = 0;
    FCalibrationUserOtherIDData.clear();
    FCalibrationUserAliasName.clear();
    FCalibrationUserBemeroKod = 0;
}

void TCalibrationUserDataHolderToSubCommandEngine::AssignTo(TPersistent *Dest)
{
    using T = TCalibrationUserDataHolderToSubCommandEngine;
    if (!SubCmdHolderCopy<T>(Dest, [this](T &d) {
            d.FCalibrationUserName = FCalibrationUserName;
            // Copied as the number and not as text, so a fraction of a second is kept.
            d.FCalibrationDate = FCalibrationDate;
            d.FCalibrationUserID = FCalibrationUserID;
            d.FCalibrationUserOtherIDData = FCalibrationUserOtherIDData;
            d.FCalibrationUserAliasName = FCalibrationUserAliasName;
            d.FCalibrationUserBemeroKod = FCalibrationUserBemeroKod;
        }))
        TBasePropertyHolderToSubCommandEngine::AssignTo(Dest);
}

void TCalibrationUserDataHolderToSubCommandEngine::SetUserName(const QString &v)
{
    // This compares the uncut text. A 20-character text gets past it, is cut to 16 and is compared
    // again in SetField, so if those 16 equal the stored name nothing changes and nothing is
    // reported.
    if (v == FCalibrationUserName)
        return;
    SetField(FCalibrationUserName, v.left(UserNameLength));
}

QString TCalibrationUserDataHolderToSubCommandEngine::DateInStr() const
{
    // Here mm is the month and nn the minutes. The invariant settings keep the text independent of
    // the user's locale.
    return FormatDateTime(QStringLiteral("yyyymmddhhnnss"), FCalibrationDate, TFormatSettings::Invariant());
}

void TCalibrationUserDataHolderToSubCommandEngine::SetDateInStr(const QString &v)
{
    // DateInStr has whole seconds only, so a text naming the second already stored returns here
    // and leaves a stored fraction of a second untouched.
    if (v.size() != 14 || v == DateInStr())
        return;
    // Year, month, day, hour, minute and second: "20240315143005" gives 2024, 3, 15, 14, 30 and 5.
    static constexpr int Starts[6] = {0, 4, 6, 8, 10, 12};
    static constexpr int Lengths[6] = {4, 2, 2, 2, 2, 2};
    int32_t f[6] = {};
    for (int i = 0; i < 6; ++i)
        if (!TryStrToInt(v.mid(Starts[i], Lengths[i]), f[i]))
            return;
    TDateTime date = 0, time = 0;
    // The encoders take 16-bit values. A field such as "-1" parses as a number, and the cast would
    // turn it into 65535, so the range of all six is tested before the first cast is reached.
    const auto in16 = [](int32_t x) { return x >= 0 && x <= 0xFFFF; };
    if (!std::all_of(std::begin(f), std::end(f), in16) || !TryEncodeDate(uint16_t(f[0]), uint16_t(f[1]), uint16_t(f[2]), date) ||
        !TryEncodeTime(uint16_t(f[3]), uint16_t(f[4]), uint16_t(f[5]), 0, time))
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(v));
    // The date supplies whole days and the time a fraction of a day, so the sum is one moment:
    // 14:30:05 adds about 0.604.
    SetDate(date + time);
}

// --- factory defaults ---

void TFactoryDefaultSettingsHolderToSubCommandEngine::Init()
{
    FPVDampingValue = FPVUpperRangeValue = FPVLowerRangeValue = 0;
    FPVUnitCode = FSVUnitCode = FTVUnitCode = FQVUnitCode = 0;
}

void TFactoryDefaultSettingsHolderToSubCommandEngine::AssignTo(TPersistent *Dest)
{
    using T = TFactoryDefaultSettingsHolderToSubCommandEngine;
    if (!SubCmdHolderCopy<T>(Dest, [this](T &d) {
            d.FPVDampingValue = FPVDampingValue;
            d.FPVUpperRangeValue = FPVUpperRangeValue;
            d.FPVLowerRangeValue = FPVLowerRangeValue;
            d.FPVUnitCode = FPVUnitCode;
            d.FSVUnitCode = FSVUnitCode;
            d.FTVUnitCode = FTVUnitCode;
            d.FQVUnitCode = FQVUnitCode;
        }))
        TBasePropertyHolderToSubCommandEngine::AssignTo(Dest);
}

// --- calibration data ---

void TCalibrationDataHolderToSubCommandEngine::AfterConstruction()
{
    FCalibrationPointsTable = NewObject<TCalTableHolder_V3>(this);
    TBasePropertyHolderToSubCommandEngine::AfterConstruction();
}

void TCalibrationDataHolderToSubCommandEngine::Init()
{
    FCurrentLoopPWMValue_4mA = FCurrentLoopPWMValue_20mA = FForcedLoopCurrentPWMValue = 0;
    FForcedLoopCurrentPWMStatus = 0;
    FCalibrationPointNumber = 0;
    // Init can also run on a holder that has no table yet. Emptying an existing table keeps its
    // count in step with the zero stored above.
    if (FCalibrationPointsTable)
        FCalibrationPointsTable->CalTable()->DelAllItems();
}

uint8_t TCalibrationDataHolderToSubCommandEngine::CalibrationPointNumber() const
{
    // The table's own count comes first, because rows can be added or removed without passing
    // through SetCalibrationPointNumber. The result is one byte, so it is exact up to 255 points.
    return FCalibrationPointsTable ? uint8_t(FCalibrationPointsTable->CalTable()->Count()) : FCalibrationPointNumber;
}

void TCalibrationDataHolderToSubCommandEngine::SetCalibrationPointNumber(uint8_t v)
{
    if (v == FCalibrationPointNumber)
        return;
    FCalibrationPointNumber = v;
    // A table that already has the wanted size is not resized. With 0 stored and 5 rows present,
    // setting 5 stores the number, leaves the rows alone and still reports the change.
    if (FCalibrationPointsTable && FCalibrationPointsTable->CalTable()->Count() != v)
        FCalibrationPointsTable->CalTable()->SetTableSize(v);
    Changed();
}

void TCalibrationDataHolderToSubCommandEngine::SetCalibrationPointsTable(TCalTableHolder_V3 *v)
{
    // Null and the holder's own table bring no new content, so both return without Changed.
    if (!v || v == FCalibrationPointsTable)
        return;
    FCalibrationPointsTable->Assign(v);
    Changed();
}

void TCalibrationDataHolderToSubCommandEngine::AssignTo(TPersistent *Dest)
{
    using T = TCalibrationDataHolderToSubCommandEngine;
    if (!SubCmdHolderCopy<T>(Dest, [this](T &d) {
            d.FCurrentLoopPWMValue_4mA = FCurrentLoopPWMValue_4mA;
            d.FCurrentLoopPWMValue_20mA = FCurrentLoopPWMValue_20mA;
            d.FForcedLoopCurrentPWMValue = FForcedLoopCurrentPWMValue;
            d.FForcedLoopCurrentPWMStatus = FForcedLoopCurrentPWMStatus;
            // The count of the table and not the stored field, so that the number matches the rows
            // copied next.
            d.FCalibrationPointNumber = CalibrationPointNumber();
            // Only the content moves; each holder keeps its own table object. The destination's
            // table must exist, which is so once its AfterConstruction has run.
            d.FCalibrationPointsTable->Assign(FCalibrationPointsTable);
        }))
        TBasePropertyHolderToSubCommandEngine::AssignTo(Dest);
}

// --- test settings ---

void TTestSettingsHolderToSubCommandEngine::Init()
{
    FFSKFreqSelect = 0;
    // The only setting that is not zero after a reset; the member's initializer has the same
    // value.
    FFSKDelayTimeInSec = 10;
    FForcedLoopCurrentValue = FReadCurrentValue = FTestCurrentValue = 0;
    FReadCurrentValueAccepted = 0;
}

void TTestSettingsHolderToSubCommandEngine::AssignTo(TPersistent *Dest)
{
    using T = TTestSettingsHolderToSubCommandEngine;
    if (!SubCmdHolderCopy<T>(Dest, [this](T &d) {
            d.FFSKFreqSelect = FFSKFreqSelect;
            d.FFSKDelayTimeInSec = FFSKDelayTimeInSec;
            d.FForcedLoopCurrentValue = FForcedLoopCurrentValue;
            d.FReadCurrentValue = FReadCurrentValue;
            d.FReadCurrentValueAccepted = FReadCurrentValueAccepted;
            d.FTestCurrentValue = FTestCurrentValue;
        }))
        TBasePropertyHolderToSubCommandEngine::AssignTo(Dest);
}

// --- sensor info ---

void TDeviceSensorInfoHolderToSubCommandEngine::Init()
{
    FSensorType = 0;
    FSensorSerialNumberInfo.clear();
}

void TDeviceSensorInfoHolderToSubCommandEngine::AssignTo(TPersistent *Dest)
{
    using T = TDeviceSensorInfoHolderToSubCommandEngine;
    if (!SubCmdHolderCopy<T>(Dest, [this](T &d) {
            d.FSensorType = FSensorType;
            d.FSensorSerialNumberInfo = FSensorSerialNumberInfo;
        }))
        TBasePropertyHolderToSubCommandEngine::AssignTo(Dest);
}

// --- error counters ---

void TErrorCountersHolderToSubCommandEngine::Init() { FCounters.fill(0); }

int16_t TErrorCountersHolderToSubCommandEngine::Counter(int aCounter) const
{
    // Valid positions are 0 to 20. Both -1 and 21 read 0, which a caller cannot tell from a
    // counter that stands at zero.
    return aCounter >= 0 && aCounter < CounterCount ? FCounters[size_t(aCounter)] : int16_t(0);
}

void TErrorCountersHolderToSubCommandEngine::SetCounter(int aCounter, int16_t v)
{
    // The test comes before the index is converted to size_t, where -1 would become a huge
    // position.
    if (aCounter >= 0 && aCounter < CounterCount)
        SetField(FCounters[size_t(aCounter)], v);
}

void TErrorCountersHolderToSubCommandEngine::AssignTo(TPersistent *Dest)
{
    using T = TErrorCountersHolderToSubCommandEngine;
    // The whole array goes over in one assignment, not just the first BasicCounterCount positions.
    if (!SubCmdHolderCopy<T>(Dest, [this](T &d) { d.FCounters = FCounters; }))
        TBasePropertyHolderToSubCommandEngine::AssignTo(Dest);
}
