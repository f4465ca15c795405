/*
 * Holds the identity record of one HART device and keeps its linked values consistent: names with
 * ids, serial number with device id, polling address with its upper limit. A typical setter leaves
 * early when the value is unchanged, otherwise stores it, updates what depends on it and ends in
 * DoChanged, which marks the record valid and calls the handler. Plain fields share StoreAndNotify
 * for this. Resetting and copying write the fields directly instead, so no lookup or limit check
 * runs halfway through. Names and ids are translated by lookup functions that take both the
 * manufacturer and the type id, so a change to one id can alter both names.
 */
#include "DevIdentDataHolder.h"

#include "Exceptions.h"
#include "HARTNameTables.h"

#include <cmath>

TDeviceIdentData::TDeviceIdentData(QObject *AOwner) : QObject(AOwner)
{
    // InitDefaults does not touch these two flags, so a later reset through it keeps whatever
    // completion mode the owner has chosen.
    FAutoFindFactoryNameByFactID = true;
    FAutoFindDeviceTypeNameByTypeID = true;
    InitDefaults();
}

// Writes the fields directly, so the handler is not called and the record ends up not valid. The
// manufacturer name is looked up here whatever the completion flag says.
void TDeviceIdentData::InitDefaults()
{
    FDeviceHARTRev = 5;
    FDeviceOrigFactoryID = hartnames::MakerFactoryID;
    FDeviceFactoryID = hartnames::MakerFactoryID;
    FDeviceFactoryName = GetFactoryStrByID(hartnames::MakerFactoryID, 0);
    FDeviceTypeID = 0;
    FDeviceTypeName.clear();
    FDeviceDevID = 0;
    FDeviceSerialNumber.clear();
    FDeviceSerNumEQDevID = true;
    FDeviceFinalAssemblyNumber = 0;
    FDeviceTag.clear();
    FDeviceLongTag.clear();
    FDeviceDescriptor.clear();
    FDeviceMessages.clear();
    FDeviceDate = 0;
    FDeviceShortAddress = 0;
    FMaxPossibleDevShortAddress = 63;
    FDeviceSubTypeID = 0;
    FDeviceSubTypeName.clear();
    FPrivateLabelDistributorCode = 0;
    FDevFwInfo = TDevInfoDevStaticControllersFwVersionsType();
    FDevicePartNumber.clear();
    FDeviceElteroSzam.clear();
    FDeviceSensorSerialNumber.clear();
    FOkValid = false;
}

void TDeviceIdentData::ClearInit()
{
    // Both flags must be off for the wipe; with either one on, only the validity is dropped. Even
    // the full wipe keeps the HART revision, device id, final assembly number, subtype,
    // distributor code and address limit.
    if (!FAutoFindFactoryNameByFactID && !FAutoFindDeviceTypeNameByTypeID) {
        FDeviceFactoryID = 0;
        FDeviceOrigFactoryID = 0;
        FDeviceTypeID = 0;
        FDeviceFactoryName.clear();
        FDeviceTypeName.clear();
        FDeviceSerialNumber.clear();
        FDeviceTag.clear();
        FDeviceLongTag.clear();
        FDeviceDescriptor.clear();
        FDeviceMessages.clear();
        FDeviceDate = 0;
        FDeviceShortAddress = 0;
        FDevFwInfo = TDevInfoDevStaticControllersFwVersionsType();
        FDevicePartNumber.clear();
        FDeviceElteroSzam.clear();
        FDeviceSensorSerialNumber.clear();
    }
    FOkValid = false;
}

void TDeviceIdentData::AssignTo(QObject *Dest) const
{
    auto *d = qobject_cast<TDeviceIdentData *>(Dest);
    if (!d)
        RaiseAssignError(this, Dest);
    // Copying onto itself ends here, before the handler call, so it causes no notification.
    if (d == this)
        return;
    // Direct writes rather than setters: the target's own completion flags and address limit could
    // otherwise reject or rewrite values, and its handler would run once per field on a
    // half-copied record.
    d->FDeviceHARTRev = FDeviceHARTRev;
    d->FDeviceFactoryID = FDeviceFactoryID;
    d->FDeviceOrigFactoryID = FDeviceOrigFactoryID;
    d->FDeviceFactoryName = FDeviceFactoryName;
    d->FDeviceTypeID = FDeviceTypeID;
    d->FDeviceTypeName = FDeviceTypeName;
    d->FDeviceDevID = FDeviceDevID;
    // Takes the effective serial number: while it is tied to the device id, the stored text may
    // lag behind, and the getter builds it from the id.
    d->FDeviceSerialNumber = GetSerialNumber();
    d->FDeviceSerNumEQDevID = FDeviceSerNumEQDevID;
    d->FDeviceTag = FDeviceTag;
    d->FDeviceLongTag = FDeviceLongTag;
    d->FDeviceDescriptor = FDeviceDescriptor;
    d->FDeviceMessages = FDeviceMessages;
    d->FDeviceDate = FDeviceDate;
    d->FDeviceShortAddress = FDeviceShortAddress;
    d->FDeviceFinalAssemblyNumber = FDeviceFinalAssemblyNumber;
    d->FDeviceSubTypeID = FDeviceSubTypeID;
    d->FDeviceSubTypeName = FDeviceSubTypeName;
    d->FMaxPossibleDevShortAddress = FMaxPossibleDevShortAddress;
    d->FPrivateLabelDistributorCode = FPrivateLabelDistributorCode;
    d->FDevFwInfo = FDevFwInfo;
    d->FDevicePartNumber = FDevicePartNumber;
    d->FDeviceElteroSzam = FDeviceElteroSzam;
    d->FDeviceSensorSerialNumber = FDeviceSensorSerialNumber;
    // The copy keeps the source's validity: a copy of cleared data is not valid.
    d->FOkValid = FOkValid;
    // Calls the handler directly because DoChanged would set the validity flag and overwrite the
    // one just copied.
    if (d->FOnChanged)
        d->FOnChanged(d);
}

void TDeviceIdentData::Assign(const QObject *Source)
{
    const auto *s = qobject_cast<const TDeviceIdentData *>(Source);
    if (!s)
        RaiseAssignError(Source, this);
    s->AssignTo(this);
}

// The flag is set before the call, so a handler that asks Valid() already gets true.
void TDeviceIdentData::DoChanged()
{
    FOkValid = true;
    if (FOnChanged)
        FOnChanged(this);
}

// Storing an equal value does nothing at all: setting an empty tag on a fresh record neither
// notifies nor makes it valid.
template <typename T> void TDeviceIdentData::StoreAndNotify(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    DoChanged();
}

// Switching completion on refreshes the name at once and notifies only if it differs; switching it
// off leaves the current name in place.
void TDeviceIdentData::SetFactoryNameAutoComplementByFactoryID(bool Value)
{
    FAutoFindFactoryNameByFactID = Value;
    if (Value) {
        const QString name = GetFactoryStrByID(FDeviceFactoryID, FDeviceTypeID);
        if (name != FDeviceFactoryName) {
            FDeviceFactoryName = name;
            DoChanged();
        }
    }
}

void TDeviceIdentData::SetDeviceTypeNameAutoComplementByDeviceTypeID(bool Value)
{
    FAutoFindDeviceTypeNameByTypeID = Value;
    if (Value) {
        const QString name = GetDevTypeStrByID(FDeviceTypeID, FDeviceFactoryID);
        if (name != FDeviceTypeName) {
            FDeviceTypeName = name;
            DoChanged();
        }
    }
}

// Keeps the address within the limit by pulling it down: with address 20, a new limit of 15 makes
// the address 15. Notifying is left to the callers, so that one change gives one event.
void TDeviceIdentData::SetMaxShortAddressNoNotify(uint8_t Value)
{
    FMaxPossibleDevShortAddress = Value;
    if (FDeviceShortAddress > FMaxPossibleDevShortAddress)
        FDeviceShortAddress = FMaxPossibleDevShortAddress;
}

void TDeviceIdentData::SetDeviceHARTRev(int32_t Value)
{
    if (Value == FDeviceHARTRev)
        return;
    FDeviceHARTRev = Value;
    // HART 5 devices answer at polling addresses 0..15, later revisions at 0..63.
    const uint8_t max = Value > 5 ? 63 : 15;
    if (FMaxPossibleDevShortAddress != max)
        SetMaxShortAddressNoNotify(max);
    DoChanged();
}

void TDeviceIdentData::SetMaxPossibleDevShortAddress(uint8_t Value)
{
    if (Value == FMaxPossibleDevShortAddress)
        return;
    // Must be worked out before the call below, which clamps the address and so removes the
    // difference. With address 40 and a new limit of 15 this is true and the handler runs; with
    // address 10 only the limit changes, silently.
    const bool lowers = FDeviceShortAddress > Value;
    SetMaxShortAddressNoNotify(Value);
    if (lowers)
        DoChanged();
}

// An address above the limit is ignored, not clamped: with limit 15, a request for 20 keeps the
// old address.
void TDeviceIdentData::SetShortAddress(uint8_t Value)
{
    if (Value > FMaxPossibleDevShortAddress)
        return;
    StoreAndNotify(FDeviceShortAddress, Value);
}

// Independent of the other manufacturer id: no name is looked up from it.
void TDeviceIdentData::SetOrigFactoryID(uint16_t Value) { StoreAndNotify(FDeviceOrigFactoryID, Value); }

void TDeviceIdentData::SetFactoryID(uint16_t Value)
{
    if (Value == FDeviceFactoryID)
        return;
    FDeviceFactoryID = Value;
    // The new id is already stored, as both lookups read it. An id of 0 leaves the manufacturer
    // name as it was, and SetFactoryName then accepts a name even with completion on.
    if (FAutoFindFactoryNameByFactID && FDeviceFactoryID != 0)
        FDeviceFactoryName = GetFactoryStrByID(FDeviceFactoryID, FDeviceTypeID);
    if (FAutoFindDeviceTypeNameByTypeID && FDeviceTypeID != 0)
        FDeviceTypeName = GetDevTypeStrByID(FDeviceTypeID, FDeviceFactoryID);
    DoChanged();
}

void TDeviceIdentData::SetFactoryName(const QString &Value)
{
    if (Value == FDeviceFactoryName)
        return;
    // While the name follows the id, only the id sets it.
    if (FAutoFindFactoryNameByFactID && FDeviceFactoryID != 0)
        return;
    FDeviceFactoryName = Value;
    // Several manufacturer ids carry the same name: a name that is already the current
    // id's own keeps the id, which the device gave and its long address carries.
    const bool namesCurrentID =
        FDeviceFactoryID != 0
        && (QString::compare(GetFactoryStrByID(FDeviceFactoryID, FDeviceTypeID), Value, Qt::CaseInsensitive) == 0
            || QString::compare(GetLabelingFactoryStrByID(FDeviceFactoryID, FDeviceTypeID), Value, Qt::CaseInsensitive)
                   == 0);
    // A lookup result of 0 counts as no match: the name is kept as given and the id stays.
    if (const uint16_t id = GetFactoryIDByStr(Value, FDeviceTypeID); id != 0 && !namesCurrentID)
        FDeviceFactoryID = id;
    DoChanged();
}

void TDeviceIdentData::SetTypeID(uint16_t Value)
{
    if (Value == FDeviceTypeID)
        return;
    // Stored before the lookups below, which read the field and would otherwise return names for
    // the old type.
    FDeviceTypeID = Value;
    // The manufacturer name depends on the type too (the labelled GL200).
    if (FAutoFindFactoryNameByFactID)
        FDeviceFactoryName = GetFactoryStrByID(FDeviceFactoryID, FDeviceTypeID);
    if (FAutoFindDeviceTypeNameByTypeID)
        FDeviceTypeName = GetDevTypeStrByID(FDeviceTypeID, FDeviceFactoryID);
    DoChanged();
}

void TDeviceIdentData::SetTypeName(const QString &Value)
{
    if (Value == FDeviceTypeName)
        return;
    // While completion is on, a nonzero type id owns the name and the request is dropped; with
    // type id 0 a name is accepted and may supply the id below.
    if (FAutoFindDeviceTypeNameByTypeID && FDeviceTypeID != 0)
        return;
    FDeviceTypeName = Value;
    if (const uint16_t id = GetDevTypeIDByStr(Value, FDeviceFactoryID); id != 0)
        FDeviceTypeID = id;
    DoChanged();
}

void TDeviceIdentData::SetDevID(uint32_t Value)
{
    if (Value == FDeviceDevID)
        return;
    FDeviceDevID = Value;
    if (FDeviceSerNumEQDevID)
        FDeviceSerialNumber = QString::number(FDeviceDevID);
    DoChanged();
}

// While tied to the device id, the text is built from it in decimal, so after InitDefaults the
// result is "0" although the stored text is empty.
QString TDeviceIdentData::GetSerialNumber() const
{
    return FDeviceSerNumEQDevID ? QString::number(FDeviceDevID) : FDeviceSerialNumber;
}

void TDeviceIdentData::SetSerialNumber(const QString &Value)
{
    // The device id decides the serial number in this mode, so a separate text is ignored until
    // the tie is switched off.
    if (FDeviceSerNumEQDevID)
        return;
    StoreAndNotify(FDeviceSerialNumber, Value);
}

// Switching the tie on replaces the stored text with the id's digits, so a serial number set
// earlier is lost. Switching it off again leaves those digits as the starting text.
void TDeviceIdentData::SetDevSerialNumberEQDevID(bool Value)
{
    FDeviceSerNumEQDevID = Value;
    if (Value)
        FDeviceSerialNumber = QString::number(FDeviceDevID);
}

void TDeviceIdentData::SetFinalAssemblyNumber(uint32_t Value) { StoreAndNotify(FDeviceFinalAssemblyNumber, Value); }
void TDeviceIdentData::SetTag(const QString &Value) { StoreAndNotify(FDeviceTag, Value); }
void TDeviceIdentData::SetLongTag(const QString &Value) { StoreAndNotify(FDeviceLongTag, Value); }
void TDeviceIdentData::SetDescriptor(const QString &Value) { StoreAndNotify(FDeviceDescriptor, Value); }
void TDeviceIdentData::SetMessages(const QString &Value) { StoreAndNotify(FDeviceMessages, Value); }

// A NaN never equals anything, so it always counts as a change.
void TDeviceIdentData::SetDate(TDateTime Value) { StoreAndNotify(FDeviceDate, Value); }

namespace {
// The zeros are the answer for a value that is no date, since no real month or day is 0.
struct TIdentDate
{
    uint16_t Year = 0;
    uint16_t Month = 0;
    uint16_t Day = 0;
};

// Year, month and day of a date; 0 for a value that is no date (NaN, out of range).
TIdentDate DecodeIdentDate(TDateTime value)
{
    TIdentDate date;
    // The check comes first so that DecodeDate is called only with a finite value inside the
    // supported range; otherwise the zeros stand.
    if (std::isfinite(value) && value >= MinDateTime && value <= MaxDateTime)
        DecodeDate(value, date.Year, date.Month, date.Day);
    return date;
}
} // namespace

int32_t TDeviceIdentData::GetDateYear() const { return DecodeIdentDate(FDeviceDate).Year; }
int32_t TDeviceIdentData::GetDateMonth() const { return DecodeIdentDate(FDeviceDate).Month; }
int32_t TDeviceIdentData::GetDateDay() const { return DecodeIdentDate(FDeviceDate).Day; }

// Subtype id and name are stored separately; neither is looked up from the other.
void TDeviceIdentData::SetSubTypeID(uint16_t Value) { StoreAndNotify(FDeviceSubTypeID, Value); }
void TDeviceIdentData::SetSubTypeName(const QString &Value) { StoreAndNotify(FDeviceSubTypeName, Value); }

void TDeviceIdentData::SetPrivateLabelDistributorCode(uint16_t Value)
{
    StoreAndNotify(FPrivateLabelDistributorCode, Value);
}

void TDeviceIdentData::SetDevFwInfo(const TDevInfoDevStaticControllersFwVersionsType &Value)
{
    // The comparison covers every member of the record, so a differing version of a sub-controller
    // marked unused still counts as a change.
    StoreAndNotify(FDevFwInfo, Value);
}

void TDeviceIdentData::SetDevicePartNumber(const QString &Value) { StoreAndNotify(FDevicePartNumber, Value); }
void TDeviceIdentData::SetDeviceElteroSzam(const QString &Value) { StoreAndNotify(FDeviceElteroSzam, Value); }

void TDeviceIdentData::SetDeviceSensorSerialNumber(const QString &Value)
{
    StoreAndNotify(FDeviceSensorSerialNumber, Value);
}
