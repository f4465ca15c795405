/*
 * Keeps the computer's picture of a GL200: the parameter image, the volume table, the oscilloscope
 * and history buffers, and the unit codes now in force. Values from the device enter the image
 * through SetFromDevice and SetTextFromDevice, which also note the parameter number as received.
 * The image holds units as a system with an index, while commands use single unit codes, and a
 * group of methods translates both ways. PrepareParamsForWrite turns marked service units into the
 * customer parameters and refreshes the damping and range fields, and CheckParameterValues judges
 * whether the image is consistent. Init brings the buffers, units and password back to their
 * starting state.
 */
#include "HARTOstGL200.h"

#include "DevIdentDataHolder.h"

#include "HARTEncoding.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "VMTContainer.h"

#include <QPointer>
#include <cmath>

namespace {

constexpr uint8_t OptionalUnit = gl200::OptionalLengthUnitCode;
// Named separately because MMPerUnit answers 0 for millimetres, just as it does for a code it does
// not know.
constexpr uint8_t MillimetreCode = 49;

// Millimetres per unit of the fixed length units; 0 for a code without one.
float MMPerUnit(uint8_t aCode)
{
    switch (aCode) {
    case 44: return 304.8f;
    case 45: return 1000.0f;
    case 47: return 25.4f;
    case 48: return 10.0f;
    default: return 0.0f;
    }
}

// Volume unit codes by system (P00) and index (P02).
constexpr uint8_t MetricVolumes[] = {43, 41, 19, 61, 62};
// Code 41 stands here at index 5 and in the metric list at index 1, so the code alone does not
// tell the system; see ParamsFromVolumeUnitCode.
constexpr uint8_t ImperialVolumes[] = {112, 40, 46, 130, 65, 41};
// The metric codes followed by the first five imperial ones; the sixth, 41, is already there at
// index 1.
constexpr uint8_t OptionalVolumes[] = {43, 41, 19, 61, 62, 112, 40, 46, 130, 65};

// A lasting blank record, so that TransmitterVarInfo can return a reference for a code it does not
// hold.
const TGL200TransmitterVarInfo NoVariable;

} // namespace

THART_OstGL200::THART_OstGL200(QObject *AOwner) : THART_Generic(AOwner)
{
    FOscilloscopeDORVEXField = NewObject<TOscilloscopeDataHolderForDorvex>(this);
    FVMTTable = new TVMTHolder(this);
    FVMTTable->SetTableMaxSize(gl200::VolumeTableMaxPoints);
    FVMTTable->SetTableSize(0);
    // The table starts empty in millimetres and cubic metres, the same units that Init sets by
    // code.
    FVMTTable->SetInputAndOutputDimUnit(QStringLiteral("mm"), QStringLiteral("m3"));
    FNeedReadParamsAtReadOscData = true;
}

THART_OstGL200::~THART_OstGL200()
{
    FParamTable = nullptr;
}

void THART_OstGL200::AfterConstruction()
{
    THART_Generic::AfterConstruction();
    TDevice ident = GetDeviceIDData();
    ident.DevFactID = gl200::ManufacturerID;
    ident.DevTypeID = gl200::DeviceType;
    FDeviceIdentificationData->SetFactoryID(ident.DevFactID);
    FDeviceIdentificationData->SetTypeID(ident.DevTypeID);
}

void THART_OstGL200::Init()
{
    THART_Generic::Init();
    FOutgoingFrame.fill(0);
    FInboundFrame.fill(0);
    FLaddress = THART_Laddress();
    if (FVMTTable)
        FVMTTable->DelAllItems();
    // Init can run without a parameter table, so both pointers are tested before use.
    if (FParamTable && FParamTable->Parameters())
        FParamTable->Parameters()->AllValuesChangedOKAndClearCheckedState();
    FOsc1WindowData = TOsc1WindowItems();
    FStatusHistoryField = TStatusHistory();
    FMeasureStatusHistoryField = TMeasureStatusHistory();
    // The length and volume codes in force until others are derived from the image.
    ffUnitsCode_Hossz = 49;
    ffUnitsCode_Terfogat = 43;
    SetServicePasswordToDefault();
}

void THART_OstGL200::AllocMeasBlock()
{
    FMeasBlock = NewObject<THART_OstGL200MeasBlock>(this);
}

void THART_OstGL200::AllocAdditionalTransmitterStatusHolder(int32_t)
{
    FAdditionalTransmitterStatus = NewObject<TAdditionalTransmitterStatusAndErrorGL200>(this);
}

bool THART_OstGL200::StatusHolderFitsHARTRev(const TBaseStatusAndErrorHolder *aHolder, int32_t) const
{
    // The GL200's holder serves every revision the device reports.
    return aHolder && aHolder->inherits("TAdditionalTransmitterStatusAndErrorGL200");
}

THART_OstGL200MeasBlock *THART_OstGL200::GetMeasBlock() const
{
    // The cast gives null when the block is missing or of another class, so callers have to test
    // the result.
    return qobject_cast<THART_OstGL200MeasBlock *>(FMeasBlock);
}

TAdditionalTransmitterStatusAndErrorGL200 *THART_OstGL200::GetAdditionalTransmitterStatusAndErrorGL200() const
{
    return qobject_cast<TAdditionalTransmitterStatusAndErrorGL200 *>(FAdditionalTransmitterStatus);
}

const TGL200TransmitterVarInfo &THART_OstGL200::TransmitterVarInfo(uint8_t aVarCode) const
{
    // The code is used directly as the array index. Codes outside 1 to 4 get the blank record,
    // never an element beyond the array.
    return aVarCode >= 1 && aVarCode <= 4 ? FTransmitterVars[aVarCode] : NoVariable;
}

// --- the parameter image ---

TParameterItem *THART_OstGL200::Item(int aP) const
{
    // The helpers below reach the image through this lookup, so a missing table, or a number the
    // list lacks, arrives there as null.
    if (!FParamTable || !FParamTable->Parameters())
        return nullptr;
    return FParamTable->Parameters()->GetItemByPID(aP);
}

// A missing parameter reads as 0, which the caller cannot tell from a stored 0; where that
// matters, ask Item instead.
float THART_OstGL200::PValue(int aP) const
{
    const TParameterItem *p = Item(aP);
    return p ? p->Value() : 0.0f;
}

int THART_OstGL200::PInt(int aP) const
{
    const float v = PValue(aP);
    // The limit keeps the conversion to int defined; a NaN, an infinity or a magnitude from 1e9
    // upwards gives -1. Fractions are cut, so 2.9 becomes 2. A parameter that is missing gives 0
    // and not -1, because PValue has already answered 0.
    return std::isfinite(v) && std::fabs(v) < 1e9f ? int(v) : -1;
}

QString THART_OstGL200::PText(int aP) const
{
    const TParameterItem *p = Item(aP);
    return p ? p->ValueInStr() : QString();
}

bool THART_OstGL200::PMarked(int aP) const
{
    const TParameterItem *p = Item(aP);
    return p && p->CheckedForDownloadUpload();
}

void THART_OstGL200::SetPMarked(int aP, bool aMarked) const
{
    if (TParameterItem *p = Item(aP))
        p->SetCheckedForDownloadUpload(aMarked);
}

void THART_OstGL200::SetFromDevice(int aP, float aValue) const
{
    TParameterItem *p = Item(aP);
    if (!p)
        return;
    // Noted only once the item is known to exist, so a number the list lacks is never reported as
    // received.
    FParametersFromDevice.insert(aP);
    p->AssignValueFromDevice(aValue);
    p->ValueChangeOK();
}

std::function<bool(int32_t aP)> THART_OstGL200::ParameterFromDeviceQuery()
{
    // The function may outlive the engine. QPointer becomes null when the engine is destroyed, and
    // the query then answers false instead of reaching a dead object.
    return [engine = QPointer<THART_OstGL200>(this)](int32_t aP) { return engine && engine->ParameterFromDevice(aP); };
}

void THART_OstGL200::SetTextFromDevice(int aP, const QString &aText) const
{
    TParameterItem *p = Item(aP);
    if (!p)
        return;
    FParametersFromDevice.insert(aP);
    p->SetValueInStr(aText);
    p->ValueChangeOK();
}

// Code and text are set together so that they cannot disagree. The text is resolved at this
// moment, which for the optional unit means the name P03 holds now.
void THART_OstGL200::SetUnitOf(int aP, uint8_t aCode) const
{
    if (TParameterItem *p = Item(aP)) {
        p->SetValueUnitDimCode(aCode);
        p->SetValueUnitDim(GetDim(aCode));
    }
}

// --- units ---

QString THART_OstGL200::GetDim(uint8_t Code) const
{
    // The optional unit bears the name the user gave it in P03. When the list has no P03, the
    // generic name for the code is used.
    if (Code == OptionalUnit && Item(3))
        return PText(gl200::POptionalUnitName);
    return THART_Generic::GetDim(Code);
}

uint8_t THART_OstGL200::LengthUnitCodeFromParams() const
{
    const int system = PInt(gl200::PEngineeringSystem);
    const int index = PInt(gl200::PLengthUnit);
    // P01 counts within the system chosen by P00: with P00 = 0 and P01 = 1 the code is 48, while
    // with P00 = 1 and P01 = 1 it is 44.
    if (system == 0 && index >= 0 && index <= 2)
        return uint8_t(index == 0 ? 45 : index == 1 ? 48 : 49);
    if (system == 1 && (index == 0 || index == 1))
        return uint8_t(index == 0 ? 47 : 44);
    // The optional system has a single length unit, so P01 plays no part in it.
    if (system == 2)
        return OptionalUnit;
    return uint8_t(index);
}

uint8_t THART_OstGL200::VolumeUnitCodeFromParams(int aIndex) const
{
    const int system = PInt(gl200::PEngineeringSystem);
    // Each index is checked against its own list, as the lists differ in length: index 5 is valid
    // for the imperial system but not for the metric one. With P00 = 1, index 2 gives 46.
    if (system == 0 && aIndex >= 0 && aIndex < int(std::size(MetricVolumes)))
        return MetricVolumes[aIndex];
    if (system == 1 && aIndex >= 0 && aIndex < int(std::size(ImperialVolumes)))
        return ImperialVolumes[aIndex];
    if (system == 2 && aIndex >= 0 && aIndex < int(std::size(OptionalVolumes)))
        return OptionalVolumes[aIndex];
    // An unknown system or an index outside its list keeps the volume unit now in force.
    return ffUnitsCode_Terfogat;
}

// The inverse of LengthUnitCodeFromParams: 47 gives system 1 and index 0. For an unknown code the
// answer is false and both outputs keep what the caller put there.
bool THART_OstGL200::ParamsFromLengthUnitCode(uint8_t aCode, int &aSystem, int &aIndex) const
{
    switch (aCode) {
    case 45: aSystem = 0; aIndex = 0; return true;
    case 48: aSystem = 0; aIndex = 1; return true;
    case 49: aSystem = 0; aIndex = 2; return true;
    case 47: aSystem = 1; aIndex = 0; return true;
    case 44: aSystem = 1; aIndex = 1; return true;
    case OptionalUnit: aSystem = 2; aIndex = 0; return true;
    default: return false;
    }
}

bool THART_OstGL200::ParamsFromVolumeUnitCode(uint8_t aCode, int &aSystem, int &aIndex) const
{
    switch (aCode) {
    case 43: aSystem = 0; aIndex = 0; return true;
    case 41:
        // Code 41 belongs to two systems, so the P00 in the image decides: imperial gives index 5,
        // anything else metric index 1. Callers that change the length unit as well must therefore
        // set P00 before they ask.
        if (PInt(gl200::PEngineeringSystem) == 1) {
            aSystem = 1;
            aIndex = 5;
        } else {
            aSystem = 0;
            aIndex = 1;
        }
        return true;
    case 19: aSystem = 0; aIndex = 2; return true;
    case 61: aSystem = 0; aIndex = 3; return true;
    case 62: aSystem = 0; aIndex = 4; return true;
    case 112: aSystem = 1; aIndex = 0; return true;
    case 40: aSystem = 1; aIndex = 1; return true;
    case 46: aSystem = 1; aIndex = 2; return true;
    case 130: aSystem = 1; aIndex = 3; return true;
    case 65: aSystem = 1; aIndex = 4; return true;
    default: return false;
    }
}

float THART_OstGL200::ConvertFromMM(float aValue, uint8_t aCode) const
{
    float perUnit = MMPerUnit(aCode);
    if (aCode == OptionalUnit) {
        const float factor = PValue(gl200::POptionalUnitFactor);
        // P04 says how many millimetres make one optional unit. A zero, negative or non-finite
        // factor counts as 1, which leaves the number unchanged and avoids a division by zero.
        perUnit = factor > 0.0f && std::isfinite(factor) ? factor : 1.0f;
    }
    // With code 47, 2540 mm gives 100. Millimetres and unknown codes have no factor and return the
    // value as it came.
    return perUnit > 0.0f ? aValue / perUnit : aValue;
}

bool THART_OstGL200::LengthUnitConvertsToMM(uint8_t aCode)
{
    // Tells a real conversion from a value merely passed through, which the result of ConvertToMM
    // does not show. The optional unit counts as convertible whatever its factor is.
    return aCode == MillimetreCode || aCode == OptionalUnit || MMPerUnit(aCode) > 0.0f;
}

float THART_OstGL200::ConvertToMM(float aValue, uint8_t aCode) const
{
    float perUnit = MMPerUnit(aCode);
    if (aCode == OptionalUnit) {
        const float factor = PValue(gl200::POptionalUnitFactor);
        perUnit = factor > 0.0f && std::isfinite(factor) ? factor : 1.0f;
    }
    // The inverse of ConvertFromMM, with the same treatment of missing factors: 1.5 with code 45
    // gives 1500 mm.
    return perUnit > 0.0f ? aValue * perUnit : aValue;
}

// --- passwords, gains, windows ---

void THART_OstGL200::SetServicePassword(uint16_t aPassword)
{
    FServicePassword = aPassword;
    // A newly given password starts as not accepted, whereas SetServicePasswordToDefault takes the
    // default one as accepted at once.
    FServicePasswordOK = false;
}

void THART_OstGL200::SetServicePasswordToDefault()
{
    FServicePassword = gl200::DefaultServicePassword;
    FServicePasswordOK = true;
}

TDynMagnGains THART_OstGL200::GetDynamicMagGainsValues() const
{
    TDynMagnGains g;
    g.AmplitudeOfLevelPulse = PValue(gl200::PLevelPulseAmplitude);
    const int gain = PInt(gl200::PLevelPulseGain);
    // A gain that does not fit a byte, including the -1 PInt gives for an unusable value, is
    // reported as 0 and not wrapped round.
    g.GainOfLevelPulse = uint8_t(gain >= 0 && gain <= 255 ? gain : 0);
    return g;
}

bool THART_OstGL200::GetOscWindow(uint8_t aWindow, uint8_t aFrame, std::array<uint8_t, 20> &aData,
                                  uint8_t &aLastWindow) const
{
    // On a refusal neither output is touched, so the caller has to look at the result before using
    // them.
    if (aWindow > 9 || aWindow > FOsc1WindowData.WindowNum || aFrame > 4)
        return false;
    // A window is 100 bytes long, made of five frames of 20. Window 3, frame 2 starts at 340, and
    // the highest permitted pair, 9 and 4, ends at byte 999.
    const size_t at = size_t(aWindow) * 100 + size_t(aFrame) * 20;
    std::copy_n(FOsc1WindowData.WItems.begin() + std::ptrdiff_t(at), 20, aData.begin());
    aLastWindow = FLastDigWindowIndex;
    return true;
}

// --- status history ---

std::array<TStatusHistoryType_oneRecord, 24> THART_OstGL200::GetStatusHistoryField() const
{
    std::array<TStatusHistoryType_oneRecord, 24> r{};
    for (size_t i = 0; i < r.size(); ++i) {
        const uint8_t b = FStatusHistoryField.Data[i];
        // The top two bits are the error type and the lower six its status bits: 0x85 gives type 2
        // and status 5.
        r[i].ErrorType = TStatusErrorType(b >> 6);
        r[i].ErStatus = uint8_t(b & 0x3F);
    }
    return r;
}

std::array<TMeasureStatusType, 24> THART_OstGL200::GetMeasureStatusHistoryField() const
{
    std::array<TMeasureStatusType, 24> r{};
    for (size_t i = 0; i < r.size(); ++i) {
        switch (FMeasureStatusHistoryField.Data[i]) {
        case 1: r[i] = tFullTank; break;
        case 2: r[i] = tEmptyTank; break;
        case 4: r[i] = tLevelLost; break;
        // Only 1, 2 and 4 have a meaning of their own here; 0, 3 and any other byte count as a
        // normal level.
        default: r[i] = tLevelNormal; break;
        }
    }
    return r;
}

namespace {
bool Bit(uint8_t aByte, int aBit)
{
    return ((aByte >> aBit) & 1) != 0;
}
} // namespace

THadwareErStatus THART_OstGL200::GetHardwareStatusHistory(uint8_t s)
{
    // The bits fill the members by position, bit 0 first. The order of the members in the
    // structure is therefore part of the decoding, and moving one would exchange two errors
    // without any compile error. The three decoders below work in the same way.
    return {Bit(s, 0), Bit(s, 1), Bit(s, 2), Bit(s, 3), Bit(s, 4), Bit(s, 5)};
}

TVoltageErStatus THART_OstGL200::GetVoltageStatusHistory(uint8_t s)
{
    return {Bit(s, 0), Bit(s, 1), Bit(s, 2), Bit(s, 3)};
}

TChecksumErStatus THART_OstGL200::GetChecksumStatusHistory(uint8_t s)
{
    return {Bit(s, 0), Bit(s, 1), Bit(s, 2), Bit(s, 3)};
}

TPulsesErStatus THART_OstGL200::GetPulsesStatusHistory(uint8_t s)
{
    return {Bit(s, 0), Bit(s, 1), Bit(s, 2), Bit(s, 3), Bit(s, 4)};
}

// --- checks ---

int THART_OstGL200::CheckParameterValues() const
{
    // Both ends belong to the range. A NaN fails each comparison, so a value that is not a number
    // is reported as wrong.
    auto in = [](float x, float a, float b) { return a <= x && x <= b; };
    // A length in the optional unit without a usable factor cannot be converted.
    if (PInt(gl200::PEngineeringSystem) == 2 && !(PValue(gl200::POptionalUnitFactor) > 0.0f))
        return 9;
    if (!in(PValue(gl200::PTankHeight), 0, 60000))
        return 1;
    // The order matters from here on, because each value becomes the limit of the next: the probe
    // length bounds the dead zone, and the dead zone bounds the detection delay. With a probe of
    // 3000, a dead zone of 200 and a delay of 250, the answer is 4.
    if (!in(PValue(gl200::PProbeLength), 0, 27000))
        return 2;
    if (!in(PValue(gl200::PDeadZone), 0, PValue(gl200::PProbeLength)))
        return 3;
    if (!in(PValue(gl200::PDetectionDelay), 0, PValue(gl200::PDeadZone)))
        return 4;
    const int outputMode = PInt(gl200::PCurrentOutputMode);
    const TVMTItem *last = FVMTTable ? FVMTTable->GetLastItem() : nullptr;
    // In output modes 3 and 4 the current follows the volume, so the last table point has to lie
    // between the 4 mA and 20 mA values. In other modes, or without any table point, the tank
    // height takes its place.
    if (outputMode >= 3 && outputMode <= 4 && last) {
        if (!in(last->OutputValue(), PValue(gl200::PValueFor4mA), PValue(gl200::PValueFor20mA)))
            return 6;
    } else if (!in(PValue(gl200::PTankHeight), PValue(gl200::PValueFor4mA), PValue(gl200::PValueFor20mA))) {
        return 7;
    }
    // The test above has already shown that the 4 mA value does not exceed the 20 mA value, so
    // what is caught here is a negative 4 mA value.
    if (!in(PValue(gl200::PValueFor4mA), 0, PValue(gl200::PValueFor20mA)))
        return 8;
    return 0;
}

bool THART_OstGL200::CheckParameterValuesIsWrong(int &aCode) const
{
    aCode = CheckParameterValues();
    return aCode != 0;
}

bool THART_OstGL200::CheckParameterValuesIsWrong(QString &aMessage) const
{
    const int code = CheckParameterValues();
    // For code 0 the message is set to an empty text, so an old message in the caller's variable
    // does not survive a successful check.
    aMessage = GetWrongParameterValuesErrorMessagesStr(code);
    return code != 0;
}

bool THART_OstGL200::CheckParameterValuesIsWrong(int &aCode, QString &aMessage) const
{
    aCode = CheckParameterValues();
    aMessage = GetWrongParameterValuesErrorMessagesStr(aCode);
    return aCode != 0;
}

QString THART_OstGL200::GetWrongParameterValuesErrorMessagesStr(int aCode)
{
    QString text;
    switch (aCode) {
    case 0: return QString();
    case 1: text = tr("The given height of the tank is not correct!"); break;
    case 2: text = tr("The specified probe length is not correct!"); break;
    case 3: text = tr("The specified dead zone is not correct!"); break;
    case 4: text = tr("The specified detection delay is not correct!"); break;
    case 5: text = tr("The specified threshold distance is not correct!"); break;
    case 6:
    // Codes 6 and 7 differ only in what was compared, the last table point or the tank height, so
    // they share one text.
    case 7: text = tr("The assignment value of 20mA is not correct!"); break;
    case 8: text = tr("The assignment value of 4mA is not correct!"); break;
    case 9: text = tr("The given conversion factor of the optional unit is not correct!"); break;
    default: return tr("Unknown error...");
    }
    return text + QStringLiteral("\r\n") + tr("Please check the value!");
}

// --- write preparation and unit change ---

void THART_OstGL200::PrepareParamsForWrite()
{
    int system = 0;
    int index = 0;
    // P80 holds a unit code that has to be expressed by P00 and P01: 47 puts 1 into P00 and 0 into
    // P01, and those two are marked in its place.
    if (PMarked(gl200::PServiceLengthUnit)) {
        if (ParamsFromLengthUnitCode(uint8_t(PInt(gl200::PServiceLengthUnit)), system, index)) {
            if (TParameterItem *p = Item(0))
                p->AssignValueChecked(float(system));
            if (TParameterItem *p = Item(1))
                p->AssignValueChecked(float(index));
            SetPMarked(gl200::PEngineeringSystem, true);
            SetPMarked(gl200::PLengthUnit, true);
        }
        // The mark goes even when the code has no translation, so P80 itself does not stay marked
        // for the write.
        SetPMarked(gl200::PServiceLengthUnit, false);
    }
    // The volume follows the length because code 41 is resolved by P00, which the step above may
    // just have changed.
    if (PMarked(gl200::PServiceVolumeUnit)) {
        if (ParamsFromVolumeUnitCode(uint8_t(PInt(gl200::PServiceVolumeUnit)), system, index)) {
            if (TParameterItem *p = Item(0))
                p->AssignValueChecked(float(system));
            if (TParameterItem *p = Item(2))
                p->AssignValueChecked(float(index));
            SetPMarked(gl200::PEngineeringSystem, true);
            SetPMarked(gl200::PVolumeUnit, true);
        }
        SetPMarked(gl200::PServiceVolumeUnit, false);
    }
    if (PMarked(gl200::PDampingTime))
        FDamping = PValue(gl200::PDampingTime);
    // Both ends are taken over even if only one is marked, because the range is kept as one
    // record. Starting from a copy preserves its other members.
    if (PMarked(gl200::PValueFor4mA) || PMarked(gl200::PValueFor20mA)) {
        THART_RdWrPVRangeValue range = FPVRangeValue;
        range.Lower = PValue(gl200::PValueFor4mA);
        range.Upper = PValue(gl200::PValueFor20mA);
        // The unit of the range follows the output mode: length for 0 to 2, volume for 3 and 4.
        // Any other mode, including an unusable one read as -1, leaves the unit as it was.
        const int mode = PInt(gl200::PCurrentOutputMode);
        if (mode >= 0 && mode <= 2)
            range.RangeUnitCode = LengthUnitCodeFromParams();
        else if (mode == 3 || mode == 4)
            range.RangeUnitCode = ffUnitsCode_Terfogat;
        FPVRangeValue = range;
    }
}

bool THART_OstGL200::ApplyNewUnitCodes()
{
    int lengthSystem = 0, lengthIndex = 0, volumeSystem = 0, volumeIndex = 0;
    const bool lengthOk = ParamsFromLengthUnitCode(FNewDistUnitCode, lengthSystem, lengthIndex);
    if (lengthOk) {
        SetFromDevice(gl200::PEngineeringSystem, float(lengthSystem));
        SetFromDevice(gl200::PLengthUnit, float(lengthIndex));
    }
    // This must come after P00 has received the system of the length: with length code 44 and
    // volume code 41, P00 is 1 by now and the volume becomes index 5 instead of metric index 1.
    const bool volumeOk = ParamsFromVolumeUnitCode(FNewVolUnitCode, volumeSystem, volumeIndex);
    if (volumeOk) {
        SetFromDevice(gl200::PEngineeringSystem, float(volumeSystem));
        SetFromDevice(gl200::PVolumeUnit, float(volumeIndex));
    }
    // The service parameters take the codes as they are, even when one of them could not be
    // translated.
    SetFromDevice(gl200::PServiceLengthUnit, float(FNewDistUnitCode));
    SetFromDevice(gl200::PServiceVolumeUnit, float(FNewVolUnitCode));
    // On failure the unit codes in force stay unchanged, although the half that could be
    // translated is already in the image.
    if (!lengthOk || !volumeOk)
        return false;
    // The codes are derived again from the image and not copied from the request, so they agree
    // with what P00 to P02 now say.
    ffUnitsCode_Hossz = LengthUnitCodeFromParams();
    ffUnitsCode_Terfogat = VolumeUnitCodeFromParams(PInt(gl200::PVolumeUnit));
    return true;
}

// --- command names ---

QString THART_OstGL200::GetCommandNameStr(uint8_t command_code) const
{
    const int tableSize = FVMTTable ? FVMTTable->GetTableSize() : 0;
    // Pads both numbers to two digits, so 20 and 5 appear as "20/05".
    auto two = [](int a, int b) {
        return QStringLiteral("%1/%2").arg(a, 2, 10, QLatin1Char('0')).arg(b, 2, 10, QLatin1Char('0'));
    };
    switch (command_code) {
    case 132: return tr("Read Parameter");
    case 133: return tr("Write Parameter");
    case 134: return tr("Read « Customer » pairs parameters (%1)").arg(FLastRDWRIndex);
    case 135: return tr("Write « Customer » pairs parameters (%1)").arg(FLastRDWRIndex);
    case 137: return tr("Set/Reset « Customer » password");
    // The size of the table comes first, then the point counted from 1: with 12 points and index 0
    // the text shows "12/01".
    case 140: return tr("Read volume table point (%1)").arg(two(tableSize, FLastRDWRIndex + 1));
    case 141: return tr("Write volume table point (%1)").arg(two(tableSize, FLastRDWRIndex + 1));
    case 142: return tr("Read point number of volume table");
    case 143: return tr("Write point number of volume table");
    case 148: return tr("Get Dynamic Magnitudes Gains");
    case 151: return tr("Input Distance");
    case 156: return tr("Read information on pulses");
    case 159: return tr("Get authorisation as Specialist");
    case 160: return tr("Read Identification numbers (%1)").arg(FLastTransNum);
    case 161: return tr("Write Identification numbers (%1)").arg(FLastTransNum);
    case 162: return tr("Read non float service items");
    case 163: return tr("Write non float service items");
    case 164: return tr("Read factory pairs parameters (%1)").arg(FLastRDWRIndex);
    case 165: return tr("Write factory pairs parameters (%1)").arg(FLastRDWRIndex);
    // Each of the two operations under its own name, so the progress shows the right one.
    case 171: return tr("Reset Customer/Factory parameters in EEPROM");
    case 174: return tr("Probe length automatic search");
    case 175: return tr("Offset automatic calculation");
    case 176: return tr("Oscilloscope function");
    case 177: return tr("Set Small/Large Window");
    case 179: return tr("VCO Calibration and voltages calculation");
    case 180: return tr("Read Status History");
    case 182: return tr("Read Measure Status History");
    case 184:
        // Transaction 0 is named without numbers; the later ones show the number of blocks
        // followed by the last index.
        if (FLastTransNum == 0)
            return tr("Read Oscilloscope data...");
        return tr("Read Oscilloscope data points(%1/%2)")
            .arg(FOscilloscopeDORVEXField->NumberOfBlocks())
            .arg(FLastRDWRIndex);
    // Codes without a GL200 name of their own fall back to the generic names.
    default: return THART_Generic::GetCommandNameStr(command_code);
    }
}
