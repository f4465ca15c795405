/*
 * Holds the behaviour that the echo transmitters share: converting between sample indexes and
 * distances, storing echo map pages, and reading or writing the factory identification tables and
 * totaliser 2. Requests are queued as batch items or sent directly, and their replies come back
 * through the parsers set in RegisterMakerReplyParsers. A factory table request leaves its
 * function index in FLastRDWRIndex, which its parser needs to know what arrived. Table texts go
 * into the holder and from there into the device identification data. EchoTraits switches the
 * details in which the devices differ.
 */
#include "HARTOstEchoTransmitter.h"

#include "DevIdentDataHolder.h"
#include "DeviceFactoryIDTablesDataHolder.h"
#include "EchoCalOperation.h"
#include "EchoInfoStorageHolder.h"
#include "EchoMapInfoParamItems.h"
#include "EchoListItems.h"
#include "EchoMapItems.h"
#include "EchoValueConversions.h"
#include "HARTValueConverter.h"
#include "OstReplyReader.h"
#include "ThresholdCurveDescriptor.h"

#include <algorithm>
#include <cmath>

namespace {
// Data bytes before a table: the error and status words and the mask.
constexpr int FactoryIDTableOffset = 5;
constexpr int ProgramVersionBytes = 76;
constexpr int FlashIDBytes = 16;
// Seven 16-bit fields and one single byte, found at reply offsets 5 to 19.
constexpr int BasicTableBytes = 15;
constexpr uint8_t UnitCodeMetre = 45;
constexpr uint8_t UnitCodeDB = 244;
// The info item whose value HWCodeToOffset turns into a distance offset in metres.
constexpr int32_t HWCodeParam = 98;
// The largest sample index a 16-bit coarse field holds; 65535 marks "no sample".
constexpr double MaxSampleIndex = 65534;
// The threshold descriptor items 3000..3056 with their captions. The devices have no
// 3014; the "CakSet" captions are the devices' own.
struct TDescriptorRow
{
    int32_t Param;
    const char *Caption;
};
constexpr TDescriptorRow DescriptorRows[] = {
    {3000, "ThS_Init"},
    {3001, "ThS_tx_pk_amplitude"},
    {3002, "ThS_Gain"},
    {3003, "ThS_UserSet_Gain_multipliers1"},
    {3004, "ThS_UserSet_Gain_multipliers2"},
    {3005, "ThS_UserSet_Gain_multipliers3"},
    {3006, "ThS_UserSet_Gain_multipliers4"},
    {3007, "ThS_CalSet_Gain_multipliers1"},
    {3008, "ThS_CalSet_Gain_multipliers2"},
    {3009, "ThS_CalSet_Gain_multipliers3"},
    {3010, "ThS_CalSet_Gain_multipliers4"},
    {3011, "ThS_UserSet_AutWidthRel"},
    {3012, "ThS_UserSet_AutHeightRel"},
    {3013, "ThS_UserSet_AutWidthAbs"},
    {3015, "ThS_UserSet_AutHeightAbs"},
    {3016, "ThS_CalSet_AutWidthRel"},
    {3017, "ThS_CalSet_AutHeightRel"},
    {3018, "ThS_CalSet_AutWidthAbs"},
    {3019, "ThS_CalSet_AutHeightAbs"},
    {3020, "ThS_Fix"},
    {3021, "ThS_UserSet_MainTh_Startpoint_DistCoarse"},
    {3022, "ThS_UserSet_MainTh_Startpoint_AdcVal"},
    {3023, "ThS_UserSet_MainTh_Midpoint_DistCoarse"},
    {3024, "ThS_UserSet_MainTh_Midpoint_AdcVal"},
    {3025, "ThS_UserSet_MainTh_Endpoint_DistCoarse"},
    {3026, "ThS_UserSet_MainTh_Endpoint_AdcVal"},
    {3027, "ThS_CalSet_MainTh_Startpoint_DistCoarse"},
    {3028, "ThS_CalSet_MainTh_Startpoint_AdcVal"},
    {3029, "ThS_CalSet_MainTh_Midpoint_DistCoarse"},
    {3030, "ThS_CalSet_MainTh_Midpoint_AdcVal"},
    {3031, "ThS_CalSet_MainTh_Endpoint_DistCoarse"},
    {3032, "ThS_CalSet_MainTh_Endpoint_AdcVal"},
    {3033, "ThS_UserSet_MaskTh1_DistCoarse"},
    {3034, "ThS_UserSet_MaskTh1_WidthCoarse"},
    {3035, "ThS_UserSet_MaskTh1_AdcVal"},
    {3036, "ThS_UserSet_MaskTh2_DistCoarse"},
    {3037, "ThS_UserSet_MaskTh2_WidthCoarse"},
    {3038, "ThS_UserSet_MaskTh2_AdcVal"},
    {3039, "ThS_UserSet_MaskTh3_DistCoarse"},
    {3040, "ThS_UserSet_MaskTh3_WidthCoarse"},
    {3041, "ThS_UserSet_MaskTh3_AdcVal"},
    {3042, "ThS_UserSet_MaskTh4_DistCoarse"},
    {3043, "ThS_UserSet_MaskTh4_WidthCoarse"},
    {3044, "ThS_UserSet_MaskTh4_AdcVal"},
    {3045, "ThS_CalSet_MaskTh1_DistCoarse"},
    {3046, "ThS_CakSet_MaskTh1_WidthCoarse"},
    {3047, "ThS_CalSet_MaskTh1_AdcVal"},
    {3048, "ThS_CakSet_MaskTh2_DistCoarse"},
    {3049, "ThS_CalSet_MaskTh2_WidthCoarse"},
    {3050, "ThS_CakSet_MaskTh2_AdcVal"},
    {3051, "ThS_CalSet_MaskTh3_DistCoarse"},
    {3052, "ThS_CalSet_MaskTh3_WidthCoarse"},
    {3053, "ThS_CakSet_MaskTh3_AdcVal"},
    {3054, "ThS_CalSet_MaskTh4_DistCoarse"},
    {3055, "ThS_CalSet_MaskTh4_WidthCoarse"},
    {3056, "ThS_CalSet_MaskTh4_AdcVal"},
};

} // namespace

// Each table type's value is its bit position, so types with the values 1 and 3 give 2 + 8 = 10.
// An empty list gives an empty set, and a repeated type changes nothing.
TFactoryIDTableTypes FactoryIDTables(std::initializer_list<TFactoryIDTableType> aTables)
{
    uint32_t bits = 0;
    for (TFactoryIDTableType t : aTables)
        bits |= 1u << t;
    return TFactoryIDTableTypes::fromInt(bits);
}

// The table holder and the threshold descriptor are not made here but in AfterConstruction; code
// that runs between the two must not count on them.
THART_OstEchoTransmitter::THART_OstEchoTransmitter(QObject *AOwner)
    : THART_OstEchoDeviceCommands(AOwner)
{
    CreateCalOperation();
}

THART_OstEchoTransmitter::~THART_OstEchoTransmitter()
{
    // Each field is emptied before its object is deleted, so whatever the deletion calls back into
    // finds null and not a half-destroyed object.
    TDeviceFactoryIDTablesDataHolder *holder = FFactoryIDTables;
    FFactoryIDTables = nullptr;
    delete holder;
    TThresholdCurveDescriptorSettings *descriptor = FThresholdCurveDescriptorSettings;
    FThresholdCurveDescriptorSettings = nullptr;
    // The storage was handed this descriptor in AfterConstruction and must let go of it before it
    // is deleted.
    if (FEchoInfoStorageHolder)
        FEchoInfoStorageHolder->SetThresholdCurveDescriptorSettings(nullptr);
    delete descriptor;
}

// Creates the table holder before the base class's step and the threshold descriptor after it. The
// descriptor starts out invalid and gets the limits that incoming values are checked against.
void THART_OstEchoTransmitter::AfterConstruction()
{
    FFactoryIDTables = NewObject<TDeviceFactoryIDTablesDataHolder>(this);
    THART_OstEchoDeviceCommands::AfterConstruction();
    FThresholdCurveDescriptorSettings = NewObject<TThresholdCurveDescriptorSettings>(this);
    FThresholdCurveDescriptorSettings->SetValid(false);
    // What a file may bring into the sets: what a read would take as good.
    TThresholdValueRanges ranges;
    ranges.DistMinMetres = ThDistanceMinMetres;
    ranges.DistMaxMetres = ThDistanceMaxMetres;
    ranges.MaxAD = uint16_t(ThMaxDeviceAD);
    // A device without the descriptor page accepts any multiplier. The check is made at each call,
    // so it follows the device's present state.
    ranges.MultiplierAcceptable = [this](int aIndex, double aMultiplier) {
        return !HasThresholdDescriptorPage() || GainMultiplierAcceptable(aIndex, aMultiplier);
    };
    // Gain codes 0..3 select the four multipliers; the device has no other.
    ranges.MaxGainCode = 3;
    // The descriptor page carries its distance unit; command 154 carries metres without one.
    ranges.DistUnitAcceptable = [this](uint8_t aUnit) {
        // Metres pass on every device. Another unit needs the descriptor page and a converter that
        // can turn 1.0 of it into metres.
        if (aUnit == ThDistanceUnitMetre)
            return true;
        double metres = 0;
        return HasThresholdDescriptorPage() && FValueUnitConverter
               && FValueUnitConverter->ConvertValueByUnitCode(1.0, aUnit, ThDistanceUnitMetre, metres, -1);
    };
    ranges.DistUnitText = [this](uint8_t aUnit) { return GetDim(aUnit); };
    ranges.DeviceReportedValuesStay = true;
    // Reads the flag when asked, not now, so a later device read is seen without setting the
    // ranges again.
    ranges.DeviceReportedValuesRead = [this] { return FThresholdDeviceValuesRead; };
    FThresholdCurveDescriptorSettings->SetValueRanges(std::move(ranges));
    // The storage gets only the pointer; this class deletes the descriptor and takes the pointer
    // back in its destructor.
    if (FEchoInfoStorageHolder)
        FEchoInfoStorageHolder->SetThresholdCurveDescriptorSettings(FThresholdCurveDescriptorSettings);
}

// Appends one info item per table row, in table order, all with the caller's group and security
// value. Nothing checks for existing items, so a second call on the same list goes through every
// row again.
void THART_OstEchoTransmitter::AddThresholdDescriptorInfoParams(TEchoMapInfoParamItems *aInfo, int32_t aGroup,
                                                                uint16_t aSecurity)
{
    for (const TDescriptorRow &row : DescriptorRows)
        aInfo->AddNew(row.Param, pdst_NotSegmented, true, nullptr, QString::fromLatin1(row.Caption), aGroup, aSecurity);
}

// Callers choose just the device type and the largest VMT table size; the other settings are the
// same for each of them.
void THART_OstEchoTransmitter::SetUpPageTableEngine(uint16_t aDeviceType, int32_t aVMTTableMaxSize)
{
    SetNewVMTTableModeOn(true);
    SetFastTableByPageReadWriteModeEnabled(true);
    FEnabledAutoCheckSupportedFastPageModesAtDevChanged = true;
    FDeviceIdentificationData->SetTypeID(aDeviceType);
    FDeviceIdentificationData->SetDevSerialNumberEQDevID(false);
    FP00NumberID = 0;
    SetVMTTableMaxSize(aVMTTableMaxSize);
}

// Sets the flags of the items present at the time of the call; items added later keep their own,
// so the list has to be filled first.
void THART_OstEchoTransmitter::TransferAllInfoParams(TEchoMapInfoParamItems *aInfo)
{
    for (int32_t i = 0; i < aInfo->Count(); ++i) {
        aInfo->GetItem(i)->SetUplDwnChecked(true);
        aInfo->GetItem(i)->SetSelectedToDownload(false);
    }
}

// --- distances ---

namespace {
// Echo map 0's one-sample distance when it is usable: valid, finite and above 0.
const TEchoMapItems *UsableMap0(const TEchoInfoStorageHolder *aStorage)
{
    const TEchoMapItems *map = aStorage ? aStorage->EchoMap(0) : nullptr;
    if (!map || !map->OneSampleDistValid())
        return nullptr;
    // Callers divide by this distance, so zero must not get through. A value that is not a number
    // or is infinite would spoil each index worked out from it.
    const double s = map->OneSampleDistanceValue();
    return std::isfinite(s) && s > 0 ? map : nullptr;
}
} // namespace

// Gives the offset already in the asked unit. A missing or unusable code and a failed conversion
// all give 0, so callers go on with unshifted distances and get no sign of the failure.
double THART_OstEchoTransmitter::GetHWDistanceOffset(uint8_t aUnitCode) const
{
    bool found = false;
    const double code = EchoInfoValue(HWCodeParam, found);
    if (!found || !std::isfinite(code))
        return 0;
    double out = 0;
    if (!FValueUnitConverter->ConvertValueByUnitCode(HWCodeToOffset(float(code)), UnitCodeMetre, aUnitCode, out, -1)
        || !std::isfinite(out))
        return 0;
    return out;
}

// Fetches the sweep scale and reports whether it is complete. The outputs are written even when
// the result is false, so callers must test it first.
bool THART_OstEchoTransmitter::SweepScale(double &aIndexOffset, double &aPerSample, double &aDistanceOffset) const
{
    bool has[4] = {false, false, false, false};
    aIndexOffset = EchoInfoValue(2026, has[0]);
    aPerSample = EchoInfoValue(2027, has[1]);
    // This item only has to be present; its value takes no part in the scale.
    EchoInfoValue(2028, has[2]);
    aDistanceOffset = EchoInfoValue(2029, has[3]);
    const TEchoMapItems *map = FEchoInfoStorageHolder ? FEchoInfoStorageHolder->EchoMap(0) : nullptr;
    return map && map->OneSampleDistValid() && has[0] && has[1] && has[2] && has[3];
}

// Turns a sample index into a distance in the asked unit, either by the device's sweep scale or by
// echo map 0's one-sample distance. Without a usable scale the index itself comes back as the
// distance, so the result alone does not tell whether it was scaled.
double THART_OstEchoTransmitter::SampleIndexToDistance(int32_t aSampleIndex, uint8_t aUnitCode) const
{
    if (EchoTraits().SweepScaleDistances) {
        double offset = 0, perSample = 0, distanceOffset = 0;
        if (!SweepScale(offset, perSample, distanceOffset))
            return aSampleIndex;
        const TEchoMapItems *map = FEchoInfoStorageHolder->EchoMap(0);
        double v = (aSampleIndex - offset) * perSample + distanceOffset;
        // Moves the scale so that the zero sample lies at 0. With an offset of 10, 0.5 per sample
        // and a distance offset of 2, index 20 gives 7 and zero index 14 gives 4, so the distance
        // is 3. An index of -1 means no zero sample is known.
        if (const int32_t zero = map->IndexOfSampleAtZeroDistance(); zero != -1)
            v -= (zero - offset) * perSample + distanceOffset;
        // Starts as the unconverted value, so a conversion that writes nothing leaves the distance
        // in the map's own unit.
        double out = v;
        FValueUnitConverter->ConvertValueByUnitCode(v, map->OneSampleDistanceValueUnitCode(), aUnitCode, out, -1);
        return out;
    }
    const TEchoMapItems *map = UsableMap0(FEchoInfoStorageHolder);
    if (!map)
        return aSampleIndex;
    double d = 0;
    if (!FValueUnitConverter->ConvertValueByUnitCode(double(aSampleIndex) * map->OneSampleDistanceValue(),
                                                     map->OneSampleDistanceValueUnitCode(), aUnitCode, d, -1))
        return aSampleIndex;
    // The offset is added after the conversion because it already comes in the target unit. At
    // 0.01 m per sample, index 100 is 1 m, or 1000 mm, before the offset in millimetres is added.
    return d + GetHWDistanceOffset(aUnitCode);
}

// Finds the sample nearest to a distance. Unlike SampleIndexToDistance it has a failure value: -1
// stands for no usable scale, a failed conversion or an index outside 0 to 65534.
int32_t THART_OstEchoTransmitter::DistanceToSampleIndex(uint8_t aUnitCode, double aDistance) const
{
    if (EchoTraits().SweepScaleDistances) {
        double offset = 0, perSample = 0, distanceOffset = 0;
        // A step of zero per sample cannot be divided by.
        if (!SweepScale(offset, perSample, distanceOffset) || perSample == 0)
            return -1;
        double d = 0;
        if (!FValueUnitConverter->ConvertValueByUnitCode(
                aDistance, aUnitCode, FEchoInfoStorageHolder->EchoMap(0)->OneSampleDistanceValueUnitCode(), d, -1))
            return -1;
        // The distance offset comes off before the division and the index offset goes on after it.
        // With 0.5 per sample, a distance offset of 2 and an index offset of 10, a distance of 7
        // gives 5 / 0.5 + 10 = 20.
        const double q = EchoRoundHalfEven((d - distanceOffset) / perSample + offset);
        if (!std::isfinite(q) || q < 0 || q > MaxSampleIndex)
            return -1;
        return int32_t(q);
    }
    const TEchoMapItems *map = UsableMap0(FEchoInfoStorageHolder);
    if (!map)
        return -1;
    const uint8_t u = map->OneSampleDistanceValueUnitCode();
    double d = 0;
    if (!FValueUnitConverter->ConvertValueByUnitCode(aDistance, aUnitCode, u, d, -1))
        return -1;
    // Both the distance and the hardware offset are in the map's unit here. At 0.005 m per sample
    // and an offset of 0.1 m, 1.1 m gives index 200.
    const double q = EchoRoundHalfEven((d - GetHWDistanceOffset(u)) / map->OneSampleDistanceValue());
    // The range is tested while the value is still a double, since converting an oversized or
    // non-numeric value to an integer is undefined.
    if (!std::isfinite(q) || q < 0 || q > MaxSampleIndex)
        return -1;
    return int32_t(q);
}

// A batch control: with a valid one-sample distance the item queued right after it is passed over.
// That item must therefore be the one that fetches the distance, with nothing put between them.
uint8_t THART_OstEchoTransmitter::SkipIfOneSampleDistValidControl() const
{
    const TEchoMapItems *map = FEchoInfoStorageHolder ? FEchoInfoStorageHolder->EchoMap(0) : nullptr;
    return map && map->OneSampleDistValid() ? hartbatch::bcSkipNext : hartbatch::bcNext;
}

// With the sweep scale, the source unit and the sample distance passed in are ignored; the scale
// comes from the info items and echo map 0 instead.
double THART_OstEchoTransmitter::CalcEchoMapSampleDistance(int32_t aSampleIndex, uint8_t aFromUnitCode,
                                                            uint8_t aToUnitCode, double aSampleDistance)
{
    if (!EchoTraits().SweepScaleDistances)
        return THART_OstEchoDeviceCommands::CalcEchoMapSampleDistance(aSampleIndex, aFromUnitCode, aToUnitCode,
                                                                      aSampleDistance);
    return SampleIndexToDistance(aSampleIndex, aToUnitCode);
}

// Joins the base class's four-argument form to the two-argument one above. With the sweep scale,
// the map unit and the sample distance are not used.
int32_t THART_OstEchoTransmitter::DistanceToSampleIndex(uint8_t aDistUnitCode, uint8_t aMapUnitCode,
                                                        double aDistance, double aSampleDistance)
{
    if (!EchoTraits().SweepScaleDistances)
        return THART_OstEchoDeviceCommands::DistanceToSampleIndex(aDistUnitCode, aMapUnitCode, aDistance,
                                                                  aSampleDistance);
    return DistanceToSampleIndex(aDistUnitCode, aDistance);
}

uint16_t THART_OstEchoTransmitter::AmplDBToADValue(double aAmplInDB)
{
    if (!EchoTraits().AmplDBByRatio)
        return THART_OstEchoDeviceCommands::AmplDBToADValue(aAmplInDB);
    // The ADC value at 0 dB, 125. Every 20 dB is a factor of ten: 20 dB gives 1250, and 60 dB
    // would give 125000 and is held at 65535.
    constexpr double ADAtZeroDB = 4000.0 / 32.0;
    const double v = EchoRoundHalfEven(ADAtZeroDB * std::pow(10.0, aAmplInDB / 20.0));
    // Clamping does not catch a value that is not a number, and converting one to an integer is
    // undefined.
    if (std::isnan(v))
        return 0;
    return uint16_t(std::clamp(v, 0.0, 65535.0));
}

// Devices that convert by ratio skip the final pass and report success; their earlier passes still
// go through the base class.
bool THART_OstEchoTransmitter::ReCalcEchoListAmplADValues(bool aFinalPass)
{
    if (EchoTraits().AmplDBByRatio && aFinalPass)
        return true;
    return THART_OstEchoDeviceCommands::ReCalcEchoListAmplADValues(aFinalPass);
}

// Gives the factor for the raw samples. A missing or non-finite value, and one whose whole part is
// 1 or less, gives 1.
uint16_t THART_OstEchoTransmitter::LFEchoMapMultiplier() const
{
    constexpr int32_t ParDisplayMultiplier = 2030;
    bool found = false;
    const double v = EchoInfoValue(ParDisplayMultiplier, found);
    if (!found || !std::isfinite(v) || !(std::trunc(v) > 1))
        return 1;
    // Keeps the lowest eight bits of the whole part: 3.7 gives 3 and 258 gives 2.
    return uint16_t(std::fmod(std::trunc(v), 256.0));
}

// Stores one page of the echo map. The reply carries the total sample count at byte 6 and, from
// byte 8, 40 pairs of 12-bit samples packed in three bytes each: 8 + 120 = 128 bytes.
bool THART_OstEchoTransmitter::Process_RdLFEchoMapPage()
{
    constexpr int PageDataBytes = 128;
    constexpr int SamplesPerPage = 80;
    constexpr uint8_t DBTable = 2;
    TEchoMapItems *map = FEchoInfoStorageHolder ? FEchoInfoStorageHolder->EchoMap(0) : nullptr;
    // The sample bytes are read below through a plain pointer, so the full page length has to be
    // certain first.
    if (ReplyDataCount() < PageDataBytes || !map)
        return false;
    const TEchoMemberTraits &member = EchoTraits();
    const TOstReplyReader r(ReplyData(), ReplyDataCount());
    const int32_t total = r.U16(6).value_or(0);
    const int32_t first = int32_t(FLastTableRWPageIndex) * SamplesPerPage;
    // Nothing stored yet means a new map: the old samples and the zero index go, and the
    // one-sample distance is worked out before the distances below need it.
    if (FLastTableSuccessRWPageIndex == 0) {
        map->DelAllItems();
        map->SetIndexOfSampleAtZeroDistance(-1);
        // Rounds up so that a part-filled last page counts: 1000 samples need 13 pages.
        FPossibleTablePageCount = (total + SamplesPerPage - 1) / SamplesPerPage;
        StartLFEchoMapTransfer();
        CalcOneSampleDistance();
    }
    const TEchoListItems *list = FEchoInfoStorageHolder->EchoList();
    const uint8_t unit = list->DistUnitCode();
    uint16_t adLo = 0, adHi = 0;
    // The conversion needs both bounds from items 67 and 68. If either is missing, both become 0.
    if (member.EchoMapDBByTable) {
        bool hasLo = false, hasHi = false;
        const double lo = EchoInfoValue(67, hasLo);
        const double hi = EchoInfoValue(68, hasHi);
        const auto bound = [&](double v) {
            return hasLo && hasHi && std::isfinite(v) ? uint16_t(std::clamp(std::trunc(v), 0.0, 65535.0))
                                                      : uint16_t(0);
        };
        adLo = bound(lo);
        adHi = bound(hi);
    }
    const uint16_t multiplier = member.EchoMapScaledByDisplayMultiplier ? LFEchoMapMultiplier() : uint16_t(1);
    const bool distValid = map->OneSampleDistValid();
    map->BeginUpdate();
    map->SetDistAndAmplUnit(GetDim(unit), unit, QStringLiteral("dB"), UnitCodeDB);
    const uint8_t *d = ReplyData();
    // A pair is added only if the map holds exactly the samples before it. A repeated page or one
    // out of turn therefore adds nothing, though the reply still counts as handled. The same test
    // ends the loop after the last sample: with 81 in total, the second page adds one, and the
    // next pair would need 82.
    for (int g = 0; g < SamplesPerPage / 2 && map->Count() == first + 2 * g; ++g) {
        uint16_t s[2];
        bool negative[2] = {false, false};
        if (member.EchoMapSignedSamples)
            Unpack12BitSamplePairWithFlags(d + 8 + 3 * g, s[0], negative[0], s[1], negative[1]);
        else
            Unpack12BitSamplePair(d + 8 + 3 * g, s[0], s[1]);
        for (int n = 0; n < 2 && first + 2 * g + n < total; ++n) {
            // The present count is the index of the sample about to be appended, so this must come
            // before AddNewItem.
            const double distance = SampleIndexToDistance(map->Count(), unit);
            const bool db = member.EchoMapDBByTable;
            const uint16_t ad = uint16_t(uint32_t(multiplier) * s[n]);
            // The decibel value comes from the sample as received; the display multiplier affects
            // only the ADC value.
            if (TEchoMapItem *item = map->AddNewItem(ad, distance, db ? NormValueToDBByTable(s[n], adLo, adHi, DBTable) : 0.0)) {
                item->SetDistValueValid(distValid);
                item->SetNegativ(negative[n]);
            }
        }
    }
    map->EndUpdate();
    return true;
}

// Turns a width into whole samples, cutting off the rest: a width of 1.0 at 0.3 per sample gives
// 3. A width has no origin, so no distance offset is applied. Every failure gives 0, the same as a
// zero width.
int32_t THART_OstEchoTransmitter::WidthToSampleCount(uint8_t aUnitCode, double aWidth) const
{
    const TEchoMapItems *map = UsableMap0(FEchoInfoStorageHolder);
    if (aWidth == 0 || !map)
        return 0;
    double w = 0;
    if (!FValueUnitConverter->ConvertValueByUnitCode(aWidth, aUnitCode, map->OneSampleDistanceValueUnitCode(), w, -1))
        return 0;
    const double q = std::trunc(w / map->OneSampleDistanceValue());
    if (!std::isfinite(q) || q < 0 || q > MaxSampleIndex)
        return 0;
    return int32_t(q);
}

// The reverse of WidthToSampleCount: looks for a single-precision width that converts back to
// exactly this count, and gives 0 if there is none.
double THART_OstEchoTransmitter::SampleCountToWidth(uint8_t aUnitCode, int32_t aCount) const
{
    const TEchoMapItems *map = UsableMap0(FEchoInfoStorageHolder);
    double w = 0;
    if (aCount <= 0 || !map ||
        !FValueUnitConverter->ConvertValueByUnitCode(aCount * map->OneSampleDistanceValue(),
                                                     map->OneSampleDistanceValueUnitCode(), aUnitCode, w, -1) ||
        !std::isfinite(w) || std::abs(w) > 1e30)
        return 0;
    // The product may fall a hair short of the whole count: the next single up counts it.
    float single = float(w);
    // Four steps at most, so a count that cannot be reached does not hold the loop.
    for (int i = 0; i < 4 && WidthToSampleCount(aUnitCode, single) < aCount; ++i)
        single = std::nextafter(single, INFINITY);
    // Confirms the round trip. A count above 65534 always fails here, because WidthToSampleCount
    // gives 0 for it.
    return WidthToSampleCount(aUnitCode, single) == aCount ? double(single) : 0.0;
}

// --- factory identification table writes ---

bool THART_OstEchoTransmitter::WriteFactoryID_DevFactoryArticleNumber()
{
    // The text is taken from the holder when the batch step runs, not when it is queued, so a
    // change made in between is sent. This and the next four writers must pair each mask with its
    // own text, because the reply is stored by the mask.
    return WriteFactoryIDTables_CMD171(MaskArticleNumber, FFactoryIDTables->PartNumber());
}

bool THART_OstEchoTransmitter::WriteFactoryID_DevSerialNumber()
{
    return WriteFactoryIDTables_CMD171(MaskSerialNumber, FFactoryIDTables->OstrandSerialNumber());
}

bool THART_OstEchoTransmitter::WriteFactoryID_DevElteroSzam()
{
    return WriteFactoryIDTables_CMD171(MaskElteroSzam, FFactoryIDTables->ElteroSzam());
}

bool THART_OstEchoTransmitter::WriteFactoryID_DevSensorSerialNumber()
{
    return WriteFactoryIDTables_CMD171(MaskSensorSerialNumber, FFactoryIDTables->SensorSerialNumber());
}

bool THART_OstEchoTransmitter::WriteFactoryID_DevLabeledName()
{
    return WriteFactoryIDTables_CMD171(MaskLabeledName, FFactoryIDTables->LabeledName());
}

// Decides whether the next batch item runs. Version 3.15 counts as 315 and skips it, 3.16 counts
// as 316 and runs it. Devices without this firmware limit always go on.
uint8_t THART_OstEchoTransmitter::GoOnIfFwAbove315Control() const
{
    if (!EchoTraits().FactoryIDTablesAboveFw315)
        return hartbatch::bcNext;
    const TDevInfoFwVersionType main = FDeviceIdentificationData->DevFwInfo().MainCFwVer;
    return main.MajorVer * 100 + main.MinorVer > 315 ? hartbatch::bcNext : hartbatch::bcSkipNext;
}

// Once the tables are read, the next item is skipped whatever the firmware;
// Process_ReadFactoryIDTablesCmd170 sets that flag after the read of all four texts.
uint8_t THART_OstEchoTransmitter::SkipIfFactoryIDTablesReadOrOldFwControl() const
{
    return FDevFactoryIDTablesReadedOk ? hartbatch::bcSkipNext : GoOnIfFwAbove315Control();
}

// Appends the steps for writing the chosen tables: status, calibration mode if needed, the writes,
// then the exit. The result tells whether a write was queued, so it can be false although the list
// has grown.
bool THART_OstEchoTransmitter::AddBatchTo_WrFactoryIDTables(TFactoryIDTableTypes aWhichTables, bool aForcedExitCalMode)
{
    const auto has = [&](TFactoryIDTableType t) { return aWhichTables.testFlag(TFactoryIDTableBit(1u << t)); };
    // The order here is the order of the writes, whatever order the caller named the tables in.
    const std::pair<TFactoryIDTableType, bool (THART_OstEchoTransmitter::*)()> writes[] = {
        {tFactIDTable_ArticleNumber, &THART_OstEchoTransmitter::WriteFactoryID_DevFactoryArticleNumber},
        {tFactIDTable_SerialNumber, &THART_OstEchoTransmitter::WriteFactoryID_DevSerialNumber},
        {tFactIDTable_ElteroSzam, &THART_OstEchoTransmitter::WriteFactoryID_DevElteroSzam},
        {tFactIDTable_SensorSerialNumber, &THART_OstEchoTransmitter::WriteFactoryID_DevSensorSerialNumber},
        {tFactIDTable_LabeledName, &THART_OstEchoTransmitter::WriteFactoryID_DevLabeledName},
    };
    const bool labeled = EchoTraits().HasLabeledNameTable;
    const auto isWritten = [&](const auto &w) {
        return has(w.first) && (labeled || w.first != tFactIDTable_LabeledName);
    };
    // Any non-empty set brings the status and calibration-mode steps, also a set
    // without a writable table.
    if (aWhichTables.toInt() == 0)
        return false;
    AddBatchTo_GetDeviceStatusBatch();
    // Skips the EnterFactCalMode item that follows if the device is already in calibration mode.
    // It is decided when the batch runs, after the status step, so the two items must stay next to
    // each other.
    AddBatchItem({}, {}, [this] { return DeviceIsCalMode() ? hartbatch::bcSkipNext : hartbatch::bcNext; });
    AddBatchItem([this] { return EnterFactCalMode(); });
    bool added = false;
    for (const auto &w : writes)
        if (isWritten(w)) {
            // The method pointer is copied into the step, because the table it comes from is gone
            // by the time the batch runs.
            AddBatchItem([this, write = w.second] { return (this->*write)(); });
            added = true;
        }
    // Unlike the check above, this one is made while the batch is being built: a calibration mode
    // already on at that moment is left on unless the caller forces the exit.
    if (!DeviceCalUzemModOn() || aForcedExitCalMode)
        AddBatchItem([this] { return ExitRemote(); });
    return added;
}

// Starts from an empty list, so steps queued earlier are lost; AddBatchTo_WrFactoryIDTables on its
// own keeps them.
bool THART_OstEchoTransmitter::PrepareWrFactoryIDTables(TFactoryIDTableTypes aWhichTables, bool aForcedExitCalMode)
{
    ClearBatchList();
    return AddBatchTo_WrFactoryIDTables(aWhichTables, aForcedExitCalMode);
}

bool THART_OstEchoTransmitter::PrepareWriteOnlyOstrandSerialNumber()
{
    // The GL900 member appends to what the list holds.
    if (!EchoTraits().SerialNumberWriteAppends)
        ClearBatchList();
    if (!FFactoryIDTables)
        return false;
    // The writer takes its text from the holder, so the serial number in the identification data
    // has to be copied there first.
    FFactoryIDTables->SetOstrandSerialNumber(FDeviceIdentificationData->SerialNumber());
    return AddBatchTo_WrFactoryIDTables(::FactoryIDTables({tFactIDTable_SerialNumber}), true);
}

// A firmware value that is not a number counts as new firmware; the comparison alone would count
// it as old.
bool THART_OstEchoTransmitter::IsFw208OrLater() const
{
    const double fw = FParamTable[ParMainFwVersion].Value;
    return std::isnan(fw) || fw >= 208;
}

// Links each command number to the method that takes its reply. The request methods of a new
// command need an entry here as well.
void THART_OstEchoTransmitter::RegisterMakerReplyParsers()
{
    THART_OstEchoDeviceCommands::RegisterMakerReplyParsers();
    RegisterTestCommandParsers();
    RegisterMakerReplyParser(138, [this] { return Process_ClearAndSetTOT2Cmd138(); });
    RegisterMakerReplyParser(170, [this] { return Process_ReadFactoryIDTablesCmd170(); });
    RegisterMakerReplyParser(171, [this] { return Process_WriteFactoryIDTablesCmd171(); });
    RegisterMakerReplyParser(154, [this] { return Process_ThresholdManagementCmd154(); });
}

// --- factory identification tables ---

bool THART_OstEchoTransmitter::ReadFactoryIDTables_CMD170(uint8_t aFunkcioIndexBitMask)
{
    if (!BeginLongRequest(170))
        return false;
    // The parser chooses the table by this field and not by anything in the reply, so no other
    // request may change it before the reply is handled. A refused request leaves it as it was.
    FLastRDWRIndex = aFunkcioIndexBitMask;
    Put8bit(aFunkcioIndexBitMask);
    return EndRequest(true);
}

bool THART_OstEchoTransmitter::WriteFactoryIDTables_CMD171(uint8_t aFunkcioIndexBitMask, const QString &aIDString)
{
    if (!BeginLongRequest(171))
        return false;
    FLastRDWRIndex = aFunkcioIndexBitMask;
    Put8bit(aFunkcioIndexBitMask);
    // The field has a fixed width: longer text is cut and shorter text is filled with zeros. Text
    // that fills it exactly has no closing zero, which IDBytesToText allows for.
    const QString text = aIDString.left(IDStringBytes);
    for (int i = 0; i < IDStringBytes; ++i)
        Put8bit(i < text.size() ? uint8_t(text.at(i).unicode() & 0xFF) : 0);
    return EndRequest(true);
}

// Queues a single read per call. Asking for all four device texts gives one combined read, and any
// other table in the set is then left out.
bool THART_OstEchoTransmitter::PrepareRdFactoryIDTables(TFactoryIDTableTypes aWhichTables)
{
    ClearBatchList();
    const auto has = [&](TFactoryIDTableType t) { return aWhichTables.testFlag(TFactoryIDTableBit(1u << t)); };
    if (has(tFactIDTable_ArticleNumber) && has(tFactIDTable_SerialNumber) && has(tFactIDTable_ElteroSzam) &&
        has(tFactIDTable_SensorSerialNumber)) {
        AddBatchItem([this] { return ReadFactoryID_AllExluseBasic(); });
        return true;
    }
    // The GL900 reads its labelled name after the sensor serial number; the others
    // have no such table.
    static constexpr std::pair<TFactoryIDTableType, uint8_t> order[] = {
        {tFactIDTable_Basic, MaskBasic},
        {tFactIDTable_ArticleNumber, MaskArticleNumber},
        {tFactIDTable_SerialNumber, MaskSerialNumber},
        {tFactIDTable_ElteroSzam, MaskElteroSzam},
        {tFactIDTable_SensorSerialNumber, MaskSensorSerialNumber},
        {tFactIDTable_LabeledName, MaskLabeledName},
        {tFactIDTable_ProgramVersion, MaskProgramVersion},
        {tFactIDTable_FlashID, MaskFlashID},
    };
    const bool labeled = EchoTraits().HasLabeledNameTable;
    // Only the first chosen table in the order above is queued: asking for the serial number and
    // the flash ID reads the serial number. A set without a readable table leaves the list empty
    // and gives false.
    for (const auto &[table, mask] : order)
        if (has(table) && (labeled || table != tFactIDTable_LabeledName)) {
            const uint8_t m = mask;
            AddBatchItem([this, m] { return ReadFactoryIDTables_CMD170(m); });
            break;
        }
    return !IsBatchListEmpty();
}

// Ends the text at the first zero byte or at the field's full width: the bytes A, B, 0, C give
// "AB". Latin-1 maps each byte to one character, so no byte is refused.
QString THART_OstEchoTransmitter::IDBytesToText(const QByteArray &aBytes)
{
    QByteArray b = aBytes.left(IDStringBytes);
    const int zero = b.indexOf('\0');
    if (zero >= 0)
        b.truncate(zero);
    return QString::fromLatin1(b);
}

// Stores the table that the last read asked for. The length is checked before the holder is
// touched, so a short reply changes nothing.
bool THART_OstEchoTransmitter::Process_ReadFactoryIDTablesCmd170()
{
    const uint8_t mask = FLastRDWRIndex;
    int tableBytes = 0;
    switch (mask) {
    case MaskBasic: tableBytes = BasicTableBytes; break;
    case MaskArticleNumber:
    case MaskSerialNumber:
    case MaskElteroSzam:
    case MaskSensorSerialNumber: tableBytes = IDStringBytes; break;
    case MaskLabeledName: tableBytes = EchoTraits().HasLabeledNameTable ? IDStringBytes : 0; break;
    case MaskAllStrings: tableBytes = 4 * IDStringBytes; break;
    case MaskProgramVersion: tableBytes = ProgramVersionBytes; break;
    case MaskFlashID: tableBytes = FlashIDBytes; break;
    default: tableBytes = 0; break;
    }
    const TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto es = r.U32(0);
    const auto tables = r.Bytes(FactoryIDTableOffset, tableBytes);
    // The flash ID, for instance, needs 5 + 16 + 3 = 24 bytes. An index without a table needs just
    // 7.
    const int minimum = tableBytes > 0 ? FactoryIDTableOffset + tableBytes + 3 : 7;
    if (!es || !MakerReplyHas(minimum) || (tableBytes > 0 && !tables))
        return false;
    // A function index without a table of this member stores nothing.
    if (tableBytes > 0)
        FErrStat = THART_ERRSTAT::FromSwapped(*es);
    TDeviceFactoryIDTablesDataHolder *h = FFactoryIDTables;
    // This and the next helper read without a check of their own. They rely on the length test
    // above and may be used only in cases that have a table.
    const auto text = [&](int aIndex) { return IDBytesToText(tables->mid(aIndex * IDStringBytes, IDStringBytes)); };
    const auto u16 = [&](int aOffset) { return *r.U16(aOffset); };
    h->BeginUpdate();
    switch (mask) {
    case MaskBasic:
        h->SetP94WValue(u16(5));
        h->SetP95WValue(u16(7));
        h->SetP96WValue(u16(9));
        h->SetP98WValue(u16(11));
        h->SetP19Value(*r.U8(13));
        h->SetP18WValue(u16(14));
        h->SetHWFeatureSubCode(u16(16));
        h->SetFWFeatureSubCode(u16(18));
        h->SetValid(true);
        break;
    case MaskArticleNumber: h->SetPartNumber(text(0)); h->SetValid(true); break;
    case MaskSerialNumber: h->SetOstrandSerialNumber(text(0)); h->SetValid(true); break;
    case MaskElteroSzam: h->SetElteroSzam(text(0)); h->SetValid(true); break;
    case MaskSensorSerialNumber: h->SetSensorSerialNumber(text(0)); h->SetValid(true); break;
    case MaskLabeledName:
        if (tableBytes > 0) {
            h->SetLabeledName(text(0));
            h->SetValid(true);
        }
        break;
    case MaskAllStrings:
        h->SetPartNumber(text(0));
        h->SetOstrandSerialNumber(text(1));
        h->SetElteroSzam(text(2));
        h->SetSensorSerialNumber(text(3));
        h->SetValid(true);
        // Set only by the combined read, as a single table does not make the set complete.
        FDevFactoryIDTablesReadedOk = true;
        break;
    // This table and the flash ID are kept as raw bytes and do not make the holder valid by
    // themselves.
    case MaskProgramVersion: h->SetProgramVersionTableBytes(*tables); break;
    case MaskFlashID: h->SetFlashIDTableBytes(*tables); break;
    default: break;
    }
    // Copied to the identification data before the update ends and the change is announced, so
    // listeners to DoOnChange find both in step.
    FactoryIDTablesToIdentData();
    h->EndUpdate();
    DoOnChange();
    return true;
}

// Stores the text that the device sends back, not the one that was sent, so the holder shows what
// the device reports.
bool THART_OstEchoTransmitter::Process_WriteFactoryIDTablesCmd171()
{
    const uint8_t mask = FLastRDWRIndex;
    const TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto es = r.U32(0);
    const auto bytes = r.Bytes(FactoryIDTableOffset, IDStringBytes);
    if (!es || !bytes || !MakerReplyHas(FactoryIDTableOffset + IDStringBytes + 3))
        return false;
    TDeviceFactoryIDTablesDataHolder *h = FFactoryIDTables;
    const QString text = IDBytesToText(*bytes);
    h->BeginUpdate();
    // Only the reply to a text write is taken: one to any other function index stores
    // nothing and leaves the holder's state as it was.
    bool written = true;
    switch (mask) {
    case MaskArticleNumber: h->SetPartNumber(text); break;
    case MaskSerialNumber: h->SetOstrandSerialNumber(text); break;
    case MaskElteroSzam: h->SetElteroSzam(text); break;
    case MaskSensorSerialNumber: h->SetSensorSerialNumber(text); break;
    case MaskLabeledName:
        written = EchoTraits().HasLabeledNameTable;
        if (written)
            h->SetLabeledName(text);
        break;
    default: written = false; break;
    }
    if (written) {
        FErrStat = THART_ERRSTAT::FromSwapped(*es);
        h->SetValid(true);
    }
    // A text write brings no feature code, so the sub type is left alone, unlike after a read.
    FactoryIDTablesWrittenToIdentData();
    h->EndUpdate();
    // The holder now matches the device. This comes after the setters and EndUpdate so that a
    // modified mark they may leave does not remain.
    if (written)
        h->SetModified(false);
    DoOnChange();
    return true;
}

// Only the lowest bit counts: code 6 gives sub type 0 and code 7 gives 1, and the same number
// picks the name from the traits.
void THART_OstEchoTransmitter::SubTypeFromFeatureCode(uint16_t aFWFeatureSubCode, uint16_t &aID, QString &aName) const
{
    const bool bit0 = (aFWFeatureSubCode & 1) != 0;
    aID = bit0 ? 1 : 0;
    aName = QString::fromLatin1(EchoTraits().SubTypeNames[bit0 ? 1 : 0]);
}

// Works on the holder as a whole, not on the table just read: the sub type follows from the
// feature code the holder has at that moment. An invalid holder changes nothing.
void THART_OstEchoTransmitter::FactoryIDTablesToIdentData()
{
    if (!FFactoryIDTables || !FFactoryIDTables->Valid())
        return;
    uint16_t id = 0;
    QString name;
    SubTypeFromFeatureCode(FFactoryIDTables->FWFeatureSubCode(), id, name);
    FDeviceIdentificationData->SetSubTypeID(id);
    FDeviceIdentificationData->SetSubTypeName(name);
    FactoryIDTablesWrittenToIdentData();
}

// Copies the four texts of the combined read; the labelled name is not passed on.
void THART_OstEchoTransmitter::FactoryIDTablesWrittenToIdentData()
{
    if (!FFactoryIDTables || !FFactoryIDTables->Valid())
        return;
    FDeviceIdentificationData->SetDevicePartNumber(FFactoryIDTables->PartNumber());
    FDeviceIdentificationData->SetSerialNumber(FFactoryIDTables->OstrandSerialNumber());
    FDeviceIdentificationData->SetDeviceElteroSzam(FFactoryIDTables->ElteroSzam());
    FDeviceIdentificationData->SetDeviceSensorSerialNumber(FFactoryIDTables->SensorSerialNumber());
}

// --- totaliser 2 ---

bool THART_OstEchoTransmitter::ClearAndSetTOT2_CMD138(uint16_t aFactoryAccessCode, uint8_t aFunctionIndex,
                                                      uint64_t aNewTOT2ValueInLiter)
{
    if (!BeginLongRequest(138))
        return false;
    // The order of the fields is the layout of the request: access code, function index, then the
    // value in litres.
    Put16bit(aFactoryAccessCode);
    Put8bit(aFunctionIndex);
    PutU64bit(aNewTOT2ValueInLiter);
    return EndRequest(true);
}

// The clear command runs between entering and leaving remote mode, so the three steps must keep
// their order.
bool THART_OstEchoTransmitter::PrepareTOT2ClearBatch()
{
    ClearBatchList();
    AddBatchItem([this] { return EnterRemote(); });
    AddBatchItem([this] { return ClearTOT2(); });
    AddBatchItem([this] { return ExitRemote(); });
    return !IsBatchListEmpty();
}

bool THART_OstEchoTransmitter::PrepareTOT2SetToValueBatch(uint64_t aNewTOT2ValueInLiter)
{
    ClearBatchList();
    // The queued step takes no argument, so the value waits in this field until the batch runs.
    // Another call before then replaces it.
    FSetNewTOT2ValueInLiter = aNewTOT2ValueInLiter;
    AddBatchItem([this] { return EnterRemote(); });
    AddBatchItem([this] { return SetTOT2ValueTo(); });
    AddBatchItem([this] { return ExitRemote(); });
    return !IsBatchListEmpty();
}

// Takes only the status from the reply. The totaliser's new value is not read here, so a display
// of it needs a read of its own.
bool THART_OstEchoTransmitter::Process_ClearAndSetTOT2Cmd138()
{
    const TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto es = r.U32(0);
    if (!es || !MakerReplyHas(7))
        return false;
    FErrStat = THART_ERRSTAT::FromSwapped(*es);
    DoOnChange();
    return true;
}
