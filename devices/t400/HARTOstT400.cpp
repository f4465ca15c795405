/*
 * Fits the page-table echo engine to the T400: the factory overrides create the T400's own holders
 * and measuring block, and typed getters cast the base class's pointers back to them.
 * StoreRecordFields() moves a command 141 record into the variables holder and converts the
 * totalisers. FMaxPossibleThreholdADValue links the echo and threshold steps: it is rebuilt from
 * echo map 0 when a read finishes, raised by the main threshold items, and read by
 * ThresholdInhibitLevel().
 */
#include "HARTOstT400.h"

#include "DevIdentDataHolder.h"
#include "EchoInfoStorageHolder.h"
#include "EchoMapItems.h"
#include "HARTValueConverter.h"
#include "OstReplyReader.h"
#include "T400DeviceData.h"
#include "ThresholdCurveDescriptor.h"

#include <array>
#include <cmath>

namespace {

constexpr uint8_t UnitCodeLitre = 41;
constexpr int FeatureFlagsFromFw = 120; // feature flags from main firmware 1.21

const std::array<THART_OstEchoPageTableTransmitter::TEchoInfoRow, 1> T400InfoRows{{
    {2030, 3, "P2030_DisplayMultipiler"},
}};
// QT_TRANSLATE_NOOP only marks the text for extraction and leaves the literal untranslated; the
// lookup has to use this same context name.
#define INFO_TR(text) QT_TRANSLATE_NOOP("THART_OstEchoPageTableTransmitter", text)
const std::array<THART_OstEchoPageTableTransmitter::TEchoInfoCaption, 7> T400Captions{{
    {5, INFO_TR("Min. distance")},
    {72, INFO_TR("Level Amplitude")},
    {73, INFO_TR("Level position in the window")},
    {70, ""},
    {71, ""},
    {74, ""},
    {75, ""},
}};
#undef INFO_TR

} // namespace

void THART_OstT400::AfterConstruction()
{
    THART_OstEchoPageTableTransmitter::AfterConstruction();
    FMaxPossibleThreholdADValue = -1;
}

std::span<const THART_OstEchoPageTableTransmitter::TEchoInfoRow> THART_OstT400::TrailingInfoRows() const
{
    return T400InfoRows;
}

std::span<const THART_OstEchoPageTableTransmitter::TEchoInfoCaption> THART_OstT400::BaseInfoCaptions() const
{
    return T400Captions;
}

TOstEchoPageTableVariablesExtHolder *THART_OstT400::CreateVariablesExtHolder()
{
    return NewObject<TOstT400VariablesExtHolder>(this);
}

void THART_OstT400::AllocMeasBlock()
{
    FMeasBlock = NewObject<THART_OstT400MeasBlock>(this);
}

void THART_OstT400::AllocAdditionalTransmitterStatusHolder(int32_t /*aHARTRev*/)
{
    FAdditionalTransmitterStatus = NewObject<TAdditionalDevStatusAndErrorT400>(this);
}

TDevFeatureFlagsHolder *THART_OstT400::CreateDevFeatureFlagsHolder()
{
    return NewObject<TT400DevFeatureFlagsHolder>(this);
}

THART_OstT400MeasBlock *THART_OstT400::GetT400MeasBlock() const
{
    return dynamic_cast<THART_OstT400MeasBlock *>(FMeasBlock);
}

TOstT400VariablesExtHolder *THART_OstT400::VariablesExtHolder() const
{
    // An unchecked cast, unlike the getters around it: it relies on CreateVariablesExtHolder()
    // making exactly this type.
    return static_cast<TOstT400VariablesExtHolder *>(FRecordHolder);
}

TT400DevFeatureFlagsHolder *THART_OstT400::DevFeatureFlagsHolder() const
{
    return dynamic_cast<TT400DevFeatureFlagsHolder *>(FFeatureFlagsSettingsHolder);
}

TAdditionalDevStatusAndErrorT400 *THART_OstT400::AdditionalDevStatusAndError() const
{
    return dynamic_cast<TAdditionalDevStatusAndErrorT400 *>(FAdditionalTransmitterStatus);
}

bool THART_OstT400::IsDevFeatureFlagsRWSupported() const
{
    if (!FDeviceIdentificationData)
        return false;
    const TDevInfoFwVersionType main = FDeviceIdentificationData->DevFwInfo().MainCFwVer;
    // Version 1.21 becomes 121 and passes, 1.20 becomes 120 and does not. The order holds while
    // the minor number stays below 100.
    return main.MajorVer * 100 + main.MinorVer > FeatureFlagsFromFw;
}

// --- echo reads ---

uint8_t THART_OstT400::FinishEchoListAndMapsRead()
{
    // Starting again from -1 lets a missing or empty map leave the level unknown instead of
    // keeping the last read's maximum.
    FMaxPossibleThreholdADValue = -1;
    if (const TEchoMapItems *map = FEchoInfoStorageHolder ? FEchoInfoStorageHolder->EchoMap(0) : nullptr)
        for (int32_t i = 0; i < map->Count(); ++i)
            if (const TEchoMapItem *item = map->GetItem(i))
                FMaxPossibleThreholdADValue = std::max<int32_t>(FMaxPossibleThreholdADValue, item->ADValue());
    // Called last, so that the base step already finds the new maximum.
    return THART_OstEchoPageTableTransmitter::FinishEchoListAndMapsRead();
}

uint16_t THART_OstT400::ThresholdInhibitLevel() const
{
    // -1 has to be caught before the product below, which would turn it into 65535 as uint16_t.
    if (FMaxPossibleThreholdADValue == -1)
        return uint16_t(ThMaxDeviceAD);
    return uint16_t(int64_t(std::trunc(1.1 * FMaxPossibleThreholdADValue)));
}

void THART_OstT400::BeforeThresholdMapPoints()
{
    if (!FThresholdCurveDescriptorSettings)
        return;
    const TThresholdSettingsItems *main =
        FThresholdCurveDescriptorSettings->UserSettingsSet()->MainThresholdSettings()->ThresholdSettingsItems();
    // This raises the maximum and never lowers it, so a main threshold item set above the
    // strongest echo does not end up above the inhibit level.
    for (int32_t i = 0; i < main->Count(); ++i)
        if (const TThresholdSettingsItem *p = main->GetItem(i); p->Enabled() && p->GetValueOkValid())
            FMaxPossibleThreholdADValue = std::max<int32_t>(FMaxPossibleThreholdADValue, p->ADCValue());
}

// --- replies ---

void THART_OstT400::StoreRecordFields(const TOstReplyReader &r)
{
    TOstT400VariablesExtHolder *h = VariablesExtHolder();
    const auto unitText = [this](uint8_t aCode) { return GetDim(aCode); };
    // Bytes 26 to 41 lie within the shortest record form too, so they need no length test.
    h->SetTOT1Int64MiliLiter(*r.U64(26));
    h->SetTOT2Int64MiliLiter(*r.U64(34));
    // The last value here starts at byte 81 and takes four, which makes exactly the 85 bytes
    // tested for. A shorter record leaves these fields as they were.
    if (r.Has(0, Record141Ext)) {
        h->SetP72Value_SelectedPeakAmplIndB(*r.Float(57));
        h->SetP76Value(*r.Float(61));
        h->SetP75UnitCode(*r.U8(65));
        h->SetP75Value_LevelChangeSpeed(*r.Float(66));
        h->SetP02CValue_TimeDimension(*r.U8(70));
        h->SetP30Value_TVQVMode(*r.U32(71));
        h->SetTVUnitCode(*r.U8(75));
        h->SetTVValue(*r.Float(76));
        h->SetQVUnitCode(*r.U8(80));
        h->SetQVValue(*r.Float(81));
    }
    if (r.Has(0, Record141Full)) {
        h->SetPCountFuresz(*r.U16(85));
        // Tells a received count of 0 from the 0 that Init() sets.
        h->SetPCountFureszValid(true);
        h->SetPTMinTempValue(*r.Float(87));
        h->SetPTMaxTempValue(*r.Float(91));
        // No unit byte is read for the two temperatures, so the unit is fixed here.
        h->SetPTTempValueUnitCode(echounits::DegC);
        h->SetPTTempValueUnitStr(unitText(echounits::DegC));
    }
    // The counts are unsigned millilitres; a unit the converter refuses keeps the
    // previous totaliser.
    const uint8_t totUnit = h->TOTUnitCode();
    // The unit code comes from the holder and is not set in this method, so it must be in place
    // before. Dividing as double keeps part litres: 1500 ml gives 1.5.
    double out = 0;
    if (FValueUnitConverter->ConvertValueByUnitCode(double(h->TOT1Int64MiliLiter()) / 1000.0, UnitCodeLitre, totUnit,
                                                    out, -1))
        h->SetTOT1(out);
    if (FValueUnitConverter->ConvertValueByUnitCode(double(h->TOT2Int64MiliLiter()) / 1000.0, UnitCodeLitre, totUnit,
                                                    out, -1))
        h->SetTOT2(out);
}
