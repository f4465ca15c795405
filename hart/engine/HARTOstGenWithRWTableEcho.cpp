// The page-table engine's echo transfer: command 136 and the echo list and echo map
// pages, the conversions between sample index, distance, AD value and decibel, and
// the engine's part of the echo file header.

#include "HARTOstGenWithRWTableCommands.h"

#include "DevIdentDataHolder.h"
#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapInfoParameters.h"
#include "EchoMapItems.h"
#include "EchoValueConversions.h"
#include "HARTEncoding.h"
#include "HARTValueConverter.h"

#include <bit>
#include <cfenv>
#include <cmath>
#include <limits>

namespace {
// Reply data bytes after the response code and status (byte count - 2).
constexpr int EchoPairDataBytes = 18 - 2;
// 89 bytes: nine bytes of header, then ten echoes of eight bytes each.
constexpr int EchoListPageDataBytes = 91 - 2;
// 128 bytes: eight bytes of header, then 40 groups of three bytes, each holding two samples.
constexpr int EchoMapPageDataBytes = 130 - 2;
constexpr int EchoSamplesPerPage = 80;
constexpr int EchoListPerPage = 10;
constexpr uint8_t UnitCodeDB = 244;
constexpr uint8_t UnitCodeMetre = 45;
constexpr uint8_t UnitCodeFeet = 44;
// RefreshOneSampleDistance pairs each velocity unit with its length unit: 21 goes with 45, and 20
// with 44.
constexpr uint8_t UnitCodeMetrePerSecond = 21;
constexpr uint8_t UnitCodeFeetPerSecond = 20;
constexpr uint8_t UnitCodeCelsius = 32;
// Position of the sound velocity in the info parameter list.
constexpr int SoundVelocityPosition = 12;

// The float as sent: an echo whose distance is not a number is kept as such (the
// shared reader turns a NaN into 0).
double EchoReplyFloat(const uint8_t *p)
{
    // The bits are reinterpreted, not converted as a number: the bytes 41 20 00 00 give 10.0.
    return double(std::bit_cast<float>(SwapLong(p)));
}

QString EchoDBText()
{
    return QStringLiteral("dB");
}
} // namespace

// --- samples ---

void THART_OstGenWithRWTableCmds::Unpack12BitSamplePair(const uint8_t *aBytes, uint16_t &aFirst, uint16_t &aSecond)
{
    // Byte 1 is shared: its low half holds the top four bits of the first sample, its high half
    // those of the second. The bytes 34 A2 5B (hex) give 0x234 and 0xA5B.
    aFirst = uint16_t(aBytes[0] + 256 * (aBytes[1] & 0x0F));
    aSecond = uint16_t(aBytes[2] + 256 * (aBytes[1] >> 4));
}

void THART_OstGenWithRWTableCmds::Unpack12BitSamplePairWithFlags(const uint8_t *aBytes, uint16_t &aFirst,
                                                                 bool &aFirstFlag, uint16_t &aSecond, bool &aSecondFlag)
{
    Unpack12BitSamplePair(aBytes, aFirst, aSecond);
    // The flags must be read before bit 0 is cleared below. The samples keep their 12-bit scale
    // and become even: 0x235 gives true and 0x234.
    aFirstFlag = (aFirst & 1) != 0;
    aSecondFlag = (aSecond & 1) != 0;
    aFirst &= uint16_t(~1u);
    aSecond &= uint16_t(~1u);
}

// --- command 136 ---

bool THART_OstGenWithRWTableCmds::RdEchoListPairCmd136(uint8_t aPairIndex)
{
    if (!BeginLongRequest(136))
        return false;
    // The reply parser relies on this index to know which pair has arrived. Pair 0 is the header
    // of the list, pair n the n-th echo. It is set only once the request could be begun.
    FLastRDWRIndex = aPairIndex;
    Put8bit(aPairIndex);
    return EndRequest(true);
}

bool THART_OstGenWithRWTableCmds::Process_RdEchoListPairCmd136()
{
    return StoreEchoListPair(TEchoListPairZero::ClearValues);
}

bool THART_OstGenWithRWTableCmds::StoreEchoListPair(TEchoListPairZero aPairZero)
{
    // A short reply is refused before anything is stored, so the list keeps its state.
    if (ReplyDataCount() < EchoPairDataBytes || !FEchoInfoStorageHolder)
        return false;
    const uint8_t *d = ReplyData();
    FErrStat = ReplyES(d);
    TEchoListItems *list = FEchoInfoStorageHolder->EchoList();
    if (FLastRDWRIndex == 0) {
        // Marks the storage as being refreshed from the header pair until the last pair has come
        // in.
        FEchoInfoStorageHolder->SetRefreshFlag();
        if (aPairZero == TEchoListPairZero::ClearValues) {
            list->ClearAllItemsValue();
        } else {
            list->BeginUpdate();
            for (int32_t i = 0; i < list->Count(); ++i)
                list->GetItem(i)->SetValueOkValid(false);
            list->EndUpdate();
        }
    }
    list->BeginUpdate();
    // The size has to be set before the item is looked up, so that the item of this pair can
    // exist.
    list->SetTableSize(d[4]);
    // Pair 3 goes into item 2. Pair 0 and an empty list carry no echo, and an index without an
    // item gives null; then only the size is taken over.
    TEchoListItem *item = (d[4] != 0 && FLastRDWRIndex != 0) ? list->GetItem(FLastRDWRIndex - 1) : nullptr;
    if (item) {
        // Read once, because both the decibel value and the AD value come from it.
        const double ampl = EchoReplyFloat(d + 12);
        item->BeginUpdate();
        item->SetStatus(FHARTErrorStr);
        item->SetNoIndex(d[5]);
        item->SetIndexSPeak(d[6]);
        item->SetDistUnit(GetDim(d[7]), d[7]);
        item->SetDistValue(EchoReplyFloat(d + 8));
        item->SetAmplUnit(EchoDBText(), UnitCodeDB);
        item->SetAmplValue(ampl);
        item->SetAmplADValue(AmplDBToADValue(ampl));
        item->SetValueOkValid(true);
        item->EndUpdate();
    }
    list->EndUpdate();
    // The last pair ends the refresh. In an empty list pair 0 is also the last one (0 == 0), so
    // the flag set above is cleared at once. When parameters are read in the same process, the
    // flag is left set here.
    if (list->Count() == FLastRDWRIndex && !FReadParamtersAtEchoReadingProcess)
        FEchoInfoStorageHolder->ClearRefreshFlag();
    DoOnChange();
    return true;
}

// --- table pages ---

bool THART_OstGenWithRWTableCmds::Process_RdEchoListPage()
{
    if (ReplyDataCount() < EchoListPageDataBytes || !FEchoInfoStorageHolder)
        return false;
    const uint8_t *d = ReplyData();
    const uint8_t size = d[6];
    TEchoListItems *list = FEchoInfoStorageHolder->EchoList();
    // Confirmed page 0 starts a new list: old values go, and the page count is the size divided by
    // ten, rounded up. 23 echoes give (23 + 9) / 10 = 3 pages.
    if (FLastTableSuccessRWPageIndex == 0) {
        list->ClearAllItemsValue();
        FPossibleTablePageCount = (size + EchoListPerPage - 1) / EchoListPerPage;
    }
    list->BeginUpdate();
    // Precedes the loop because GetItem finds only echoes that the list already holds.
    list->SetTableSize(size);
    list->SetDistAndAmplUnit(GetDim(d[8]), d[8], EchoDBText(), UnitCodeDB);
    const int first = FLastTableRWPageIndex * EchoListPerPage;
    for (int i = 0; i < EchoListPerPage; ++i) {
        // The last page is usually only partly used. In a list of 23 echoes, page 2 fills items 20
        // to 22 and stops at 23.
        TEchoListItem *item = list->GetItem(first + i);
        if (!item)
            break;
        // Each echo takes eight bytes, distance first and then amplitude: echo 2 of the page has
        // them at offsets 25 and 29.
        const double dist = EchoReplyFloat(d + 9 + 8 * i);
        const double ampl = EchoReplyFloat(d + 13 + 8 * i);
        item->BeginUpdate();
        item->SetStatus(FHARTErrorStr);
        // The number is counted from the position, starting at 1, as the page does not give one
        // per echo. Peak index and distance unit are likewise sent once and apply to the whole
        // page.
        item->SetNoIndex(first + i + 1);
        item->SetIndexSPeak(d[7]);
        item->SetDistUnit(GetDim(d[8]), d[8]);
        item->SetDistValue(dist);
        item->SetAmplUnit(EchoDBText(), UnitCodeDB);
        item->SetAmplValue(ampl);
        item->SetAmplADValue(AmplDBToADValue(ampl));
        // A slot whose distance is NaN or infinite is stored but marked not valid. This works only
        // because EchoReplyFloat keeps the NaN.
        item->SetValueOkValid(std::isfinite(dist));
        item->EndUpdate();
    }
    list->EndUpdate();
    return true;
}

double THART_OstGenWithRWTableCmds::EchoInfoValue(int32_t aParamNumber, bool &aFound) const
{
    const TEchoMapInfoParamItems *items = FEchoInfoStorageHolder ? FEchoInfoStorageHolder->EchoInfoParameters() : nullptr;
    const TEchoMapInfoParamItem *item = items ? items->FindItemByParamNumberID(aParamNumber) : nullptr;
    // Tells a parameter that is missing from one whose value is 0, since both return 0.0.
    aFound = item != nullptr;
    return item ? item->GetValueInFloat() : 0.0;
}

void THART_OstGenWithRWTableCmds::RefreshOneSampleDistance(int aMap)
{
    // The storage is not tested here: the caller must have checked it, as StoreEchoMapPage does.
    TEchoMapItems *map = FEchoInfoStorageHolder->EchoMap(aMap);
    const TEchoMapInfoParameters *infos = FEchoInfoStorageHolder->EchoMapParamInfos();
    const TEchoMapInfoParamItem *velocity = infos ? infos->GetParamItem(SoundVelocityPosition) : nullptr;
    // Without a usable velocity the map keeps the distance it had.
    if (!map || !velocity || !velocity->UsedOn() || !std::isfinite(velocity->GetValueInFloat()))
        return;
    // The length unit follows from the velocity unit; any other unit becomes 0, and if the
    // converter refuses that, the map is left unchanged.
    const uint8_t velocityUnit = velocity->ValueUnitCode();
    const uint8_t lengthUnit = velocityUnit == UnitCodeMetrePerSecond ? UnitCodeMetre
                               : velocityUnit == UnitCodeFeetPerSecond ? UnitCodeFeet
                                                                        : 0;
    // Scaled to seconds last: velocity and sample time multiply exactly in the usual cases.
    const double half = velocity->GetValueInFloat() * map->SampleTimeInUSec() / 2.0 / 1000000.0;
    // The velocity is halved because the echo travels out and back. At 340 m/s and 97.65625 µs one
    // sample is 340 * 97.65625 / 2 / 1000000 = 0.0166015625 m.
    double metres = 0;
    if (!FValueUnitConverter->ConvertValueByUnitCode(half, lengthUnit, UnitCodeMetre, metres, -1))
        return;
    // Stays 1.0, meaning no temperature correction, when parameter 3 or the chosen temperature is
    // missing or cannot be used.
    double factor = 1.0;
    bool has3 = false;
    const double p3 = EchoInfoValue(3, has3);
    if (has3) {
        // Parameter 3 selects which parameter supplies the temperature: 64 when it is 0, otherwise
        // 7.
        const int32_t number = p3 != 0 ? 7 : 64; // a NaN is not 0
        const TEchoMapInfoParamItem *temp = FEchoInfoStorageHolder->EchoInfoParameters()->FindItemByParamNumberID(number);
        // The factor is looked up by whole tenths of a degree, cut towards zero: 20.57 gives 205.
        // The limit of 1e8 keeps ten times the value within int32_t, as a larger one could not be
        // cast.
        double celsius = 0;
        if (temp && FValueUnitConverter->ConvertValueByUnitCode(temp->GetValueInFloat(), temp->ValueUnitCode(),
                                                                UnitCodeCelsius, celsius, -1)
            && std::isfinite(celsius) && std::fabs(celsius) < 1e8)
            factor = TempToVelocityFactor(int32_t(std::trunc(10.0 * celsius)));
    }
    // Value and unit are set together, since StoreEchoMapPage hands both to
    // CalcEchoMapSampleDistance for every sample.
    map->SetOneSampleDistanceValue(metres * factor);
    map->SetOneSampleDistanceValueUnitCode(UnitCodeMetre);
    map->SetOneSampleDistValid(true);
}

bool THART_OstGenWithRWTableCmds::StoreEchoMapPage(int aMap)
{
    TEchoMapItems *map = FEchoInfoStorageHolder ? FEchoInfoStorageHolder->EchoMap(aMap) : nullptr;
    if (ReplyDataCount() < EchoMapPageDataBytes || !map)
        return false;
    const uint8_t *d = ReplyData();
    // The sample count is sent high byte first: 4 and 0 mean 1024 samples, which make (1024 + 79)
    // / 80 = 13 pages.
    const int32_t total = (int32_t(d[6]) << 8) | d[7];
    const int32_t first = int32_t(FLastTableRWPageIndex) * EchoSamplesPerPage;
    // Confirmed page 0 restarts the map. The one-sample distance is refreshed now because the loop
    // below computes every sample's distance from it.
    if (FLastTableSuccessRWPageIndex == 0) {
        map->DelAllItems();
        FPossibleTablePageCount = (total + EchoSamplesPerPage - 1) / EchoSamplesPerPage;
        RefreshOneSampleDistance(aMap);
    }
    const TEchoListItems *list = FEchoInfoStorageHolder->EchoList();
    map->BeginUpdate();
    // The map takes its distance unit from the echo list, and the samples below are converted to
    // that same unit.
    map->SetDistAndAmplUnit(list->DistUnitStr(), list->DistUnitCode(), EchoDBText(), UnitCodeDB);
    bool hasLo = false, hasHi = false;
    const double lo = EchoInfoValue(67, hasLo);
    const double hi = EchoInfoValue(68, hasHi);
    // Both parameters must be present and finite. Otherwise both bounds are 0; the finite test
    // also keeps NaN away from the cast to uint16_t below.
    const bool bounds = hasLo && hasHi && std::isfinite(lo) && std::isfinite(hi);
    const auto bound = [](double v) { return uint16_t(std::clamp(std::trunc(v), 0.0, 65535.0)); };
    const uint16_t adLo = bounds ? bound(lo) : 0, adHi = bounds ? bound(hi) : 0;
    // A page that does not continue the map exactly (one was skipped or came twice)
    // would shift every later sample: it adds nothing.
    for (int j = 0; j < EchoSamplesPerPage / 2 && map->Count() == first + 2 * j; ++j) {
        // A pair is unpacked whole even when only its first sample still belongs to the map.
        uint16_t s[2];
        Unpack12BitSamplePair(d + 8 + 3 * j, s[0], s[1]);
        // Cuts off the unused rest of the last page. With 1024 samples, page 12 starts at 960 and
        // adds 64; the outer loop then ends because the count no longer grows.
        for (int n = 0; n < 2 && first + 2 * j + n < total; ++n) {
            // The current count is the index of the sample about to be added, so the distance has
            // to be computed before AddNewItem.
            const double dist = CalcEchoMapSampleDistance(map->Count(), map->OneSampleDistanceValueUnitCode(),
                                                          list->DistUnitCode(), map->OneSampleDistanceValue());
            map->AddNewItem(s[n], dist, NormValueToDBByTable(s[n], adLo, adHi, 0));
        }
    }
    map->EndUpdate();
    return true;
}

// --- conversions ---

double THART_OstGenWithRWTableCmds::CalcEchoMapSampleDistance(int32_t aSampleIndex, uint8_t aFromUnitCode,
                                                              uint8_t aToUnitCode, double aSampleDistance)
{
    double d = double(aSampleIndex) * aSampleDistance;
    bool has98 = false;
    const double code = EchoInfoValue(98, has98);
    // The offset is added in the source unit, before the conversion, and is left out when
    // parameter 98 is not in the list.
    if (has98)
        d += HWCodeToOffset(float(code));
    // When the units cannot be converted, the caller gets the distance in the source unit and no
    // sign of the failure.
    double out = d;
    return FValueUnitConverter->ConvertValueByUnitCode(d, aFromUnitCode, aToUnitCode, out, -1) ? out : d;
}

int32_t THART_OstGenWithRWTableCmds::DistanceToSampleIndex(uint8_t aDistUnitCode, uint8_t aMapUnitCode,
                                                           double aDistance, double aSampleDistance)
{
    // Guards the division. A NaN sample distance passes this comparison and is caught by the
    // finite test on the quotient.
    if (aSampleDistance <= 0)
        return -1;
    double converted = 0;
    if (!FValueUnitConverter->ConvertValueByUnitCode(aDistance, aDistUnitCode, aMapUnitCode, converted, -1))
        return -1;
    // Rounds to the nearest sample: 1.0 m at 0.0166015625 m per sample is 60.2, so index 60. A
    // quotient of exactly 2.5 gives 2.
    const double q = EchoRoundHalfEven(converted / aSampleDistance);
    // The range has to be checked before the cast, which is undefined for values that int32_t
    // cannot hold. A slightly negative quotient such as -0.4 has already become zero and counts as
    // sample 0.
    if (!std::isfinite(q) || q < 0 || q > double(std::numeric_limits<int32_t>::max()))
        return -1;
    return int32_t(q);
}

uint16_t THART_OstGenWithRWTableCmds::AmplDBToADValue(double aAmplInDB)
{
    // The reference is parameter 68 of the engine's own table, not of the echo info list. With
    // 2000 there, 0 dB gives 2000 and -20 dB gives 200.
    const double v = EchoRoundHalfEven(FParamTable[68].Value * std::pow(10.0, aAmplInDB / 20.0));
    // Must come before the clamp, which lets NaN through to the cast. An infinite result is held
    // to 65535.
    if (std::isnan(v))
        return 0;
    return uint16_t(std::clamp(v, 0.0, 65535.0));
}

bool THART_OstGenWithRWTableCmds::ReCalcEchoListAmplADValues(bool aFinalPass)
{
    if (!FEchoInfoStorageHolder)
        return false;
    TEchoListItems *list = FEchoInfoStorageHolder->EchoList();
    // Only map 0 is consulted, and only in the final pass. Otherwise each echo gets the AD value
    // computed from its decibels.
    const TEchoMapItems *lf = FEchoInfoStorageHolder->EchoMap(0);
    list->BeginUpdate();
    for (int32_t i = 0; i < list->Count(); ++i) {
        TEchoListItem *echo = list->GetItem(i);
        // The fallback, kept when the echo's distance has no sample in the map.
        uint16_t ad = AmplDBToADValue(echo->AmplValue());
        const int32_t s = (aFinalPass && lf) ? DistanceToSampleIndex(echo->DistUnitCode(),
                                                                     lf->OneSampleDistanceValueUnitCode(),
                                                                     echo->DistValue(), lf->OneSampleDistanceValue())
                                             : -1;
        if (const TEchoMapItem *at = s >= 0 ? lf->GetItem(s) : nullptr) {
            // Looks one sample to each side for a higher value, as the rounded index can miss the
            // peak by one. Both neighbours are compared with the middle sample and not with each
            // other: 200, 100, 300 gives 200. Equal values keep the middle one.
            const TEchoMapItem *chosen = at;
            const TEchoMapItem *right = lf->GetItem(s + 1);
            // Sample 0 has no left neighbour, and a missing right one is null; both cases are
            // skipped.
            const TEchoMapItem *left = s > 0 ? lf->GetItem(s - 1) : nullptr;
            if (right && right->ADValue() > at->ADValue())
                chosen = right;
            if (left && left->ADValue() > at->ADValue()) // the left neighbour wins
                chosen = left;
            ad = chosen->ADValue();
        }
        echo->SetAmplADValue(ad);
    }
    list->EndUpdate();
    return true;
}

// --- echo file header ---

bool THART_OstGenWithRWTableCmds::AddExtendedDataToXMLHeader(pugi::xml_node aHeader)
{
    const TDeviceIdentData *ident = DeviceIdentData();
    // Nothing has been appended yet when this fails, so the header stays as it was.
    if (!aHeader || !ident)
        return false;
    pugi::xml_node id = aHeader.append_child("DeviceIdentifyInfo");
    id.append_child("DevTypeID").text().set(unsigned(ident->TypeID()));
    id.append_child("DevSubTypeID").text().set(unsigned(ident->SubTypeID()));
    id.append_child("DevID").text().set(unsigned(ident->DevID()));
    const TDevInfoDevStaticControllersFwVersionsType &fw = ident->DevFwInfo();
    const auto text = [](const TDevInfoFwVersionType &v) {
        return QStringLiteral("%1:%2.%3").arg(v.SpecVer).arg(v.MajorVer).arg(v.MinorVer).toStdString();
    };
    // A main version of all zeros is taken as not known. The header then holds the identity alone,
    // which still counts as success.
    if (fw.MainCFwVer.MajorVer == 0 && fw.MainCFwVer.MinorVer == 0 && fw.MainCFwVer.SpecVer == 0)
        return true;
    pugi::xml_node info = aHeader.append_child("FwInfoData");
    info.append_attribute("MainC").set_value(text(fw.MainCFwVer).c_str());
    // Each used flag is paired with its version, so the loop below can handle the four
    // sub-controllers alike. The pointers refer to the identity data and are used only within this
    // call.
    const std::pair<bool, const TDevInfoFwVersionType *> subs[] = {{fw.SubC01Used, &fw.SubC01FwVer},
                                                                   {fw.SubC02Used, &fw.SubC02FwVer},
                                                                   {fw.SubC03Used, &fw.SubC03FwVer},
                                                                   {fw.SubC04Used, &fw.SubC04FwVer}};
    // The attribute names are numbered from 1 with two digits, Sub01C to Sub04C. An unused
    // controller gets no attribute, so the numbers may have gaps.
    for (int i = 0; i < 4; ++i)
        if (subs[i].first)
            info.append_attribute(QStringLiteral("Sub%1C").arg(i + 1, 2, 10, QLatin1Char('0')).toLatin1().constData())
                .set_value(text(*subs[i].second).c_str());
    return true;
}

double EchoRoundHalfEven(double v)
{
    // nearbyint follows the current rounding mode, so the mode is set for this one call and then
    // put back; otherwise the caller's later arithmetic would round differently. 2.5 gives 2 and
    // 3.5 gives 4. NaN and infinity pass through, so callers test the result before casting it.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    std::fesetround(mode);
    return r;
}
