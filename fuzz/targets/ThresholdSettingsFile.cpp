// The threshold settings file reader (CRC check off, so the value readers and the
// Base64 unpacking are reached): any input loads or is refused, a refused input
// leaves the descriptor exactly as it was and says why, the answer is the sets the file
// holds, and what a load brought in saves (plain or packed) and loads back equal under
// the checksum the save wrote. What the loader promises of the values it took: every
// distance in the descriptor's distance unit (the unit a write carries); an item the
// device's read marked not valid, and the multipliers of a set so marked, kept as they were
// given (only numbers a single holds: a write sends them back as they are); every other
// value within what its item may hold and the device takes (the ranges the echo
// transmitters' engine gives).
// Saved, loaded into the same descriptor and saved again, it gives the same file but
// for its creation time and checksum.

#include "FuzzSupport.h"
#include "HARTValueConverter.h"
#include "ThresholdCurveDescriptor.h"

#include <QBuffer>
#include <QRegularExpression>
#include <cfloat>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Everything the file carries, as text.
std::string ThsFileFuzzState(TThresholdCurveDescriptorSettings &aDescriptor)
{
    pugi::xml_document doc;
    pugi::xml_node node = doc.append_child("State");
    aDescriptor.GetThresholdCurveDescriptorSettingsInXmlNode(node, TSetTypes(0x0F));
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

QByteArray ThsFileFuzzSave(TThresholdCurveDescriptorSettings &aDescriptor, bool aEncode)
{
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    FUZZ_CHECK(aDescriptor.SaveToStream(&out, TSetTypes(0x0F), aEncode) > 0);
    return out.data();
}

// The file without what differs from save to save: the creation time and the checksum.
QString ThsFileFuzzWithoutTimeAndChecksum(const QByteArray &aFile)
{
    static const QRegularExpression creation(QStringLiteral("<Creation [^>]*>"));
    static const QRegularExpression crc(QStringLiteral("<CRC>[^<]*</CRC>"));
    return QString::fromUtf8(aFile).replace(creation, QString()).replace(crc, QString());
}

// The distance units taken: the length units, and the fresh descriptor's 0 a file without
// its unit keeps.
bool ThsFileFuzzUnitTaken(uint8_t aUnit)
{
    return aUnit == 0 || aUnit == 44 || aUnit == 45 || aUnit == 47 || aUnit == 48 || aUnit == 49;
}

// The ranges the echo transmitters' engine gives its descriptor.
TThresholdValueRanges ThsFileFuzzRanges()
{
    TThresholdValueRanges ranges;
    ranges.DistMinMetres = -10.0;
    ranges.DistMaxMetres = 250.0;
    ranges.MaxAD = 4095;
    ranges.MultiplierAcceptable = [](int, double m) { return m > 0.0 && m <= 30.0; };
    ranges.MaxGainCode = 3;
    ranges.DistUnitAcceptable = [](uint8_t aUnit) { return ThsFileFuzzUnitTaken(aUnit); };
    return ranges;
}

bool ThsFileFuzzFits(double aValue)
{
    return std::isfinite(aValue) && std::fabs(aValue) <= double(FLT_MAX);
}

// A distance in metres; one of a unit that does not convert (kept only by a descriptor
// without a unit yet) as it stands, as the loader compares it.
double ThsFileFuzzMetres(double aValue, uint8_t aUnit)
{
    double metres = aValue;
    THARTValueConverter converter;
    converter.SetUnitCodeTable(nullptr);
    if (aUnit != 45 && !converter.ConvertValueByUnitCode(aValue, aUnit, 45, metres, -1))
        metres = aValue;
    return metres;
}

// What the loader promises of every set it took (see the top).
void ThsFileFuzzCheckValues(const TThresholdCurveDescriptorSettings &aDescriptor)
{
    FUZZ_CHECK(ThsFileFuzzFits(aDescriptor.ThresholdOffsetValue()));
    FUZZ_CHECK(aDescriptor.Gain() <= 3);
    const uint8_t unit = aDescriptor.DistanceUnitCode();
    FUZZ_CHECK(ThsFileFuzzUnitTaken(unit));
    for (int t = 0; t < 4; ++t) {
        const TTHSettingsType *set = aDescriptor.Set(TSetType(t));
        for (int i = 0; i < 4; ++i) {
            const double m = set->GainMultiplier(i);
            // A set marked not valid keeps the multipliers the device would not take.
            FUZZ_CHECK(ThsFileFuzzFits(m));
            if (set->Valid())
                FUZZ_CHECK(m == 0.0 || (m > 0.0 && m <= 30.0));
        }
        FUZZ_CHECK(ThsFileFuzzFits(set->Aut_width_abs()));
        for (const TThresholdSettings *list : {set->MainThresholdSettings(), set->MaskThresholdSettings()})
            for (int32_t k = 0; k < list->ThresholdSettingsItems()->Count(); ++k) {
                const TThresholdSettingsItem *item = list->ThresholdSettingsItems()->GetItem(k);
                if (unit != 0)
                    FUZZ_CHECK_EQ(int(item->DistValueUnitCode()), int(unit));
                FUZZ_CHECK(ThsFileFuzzFits(item->AmplValue()));
                for (double d : {item->DistValue(), item->DistWidthValue()})
                    FUZZ_CHECK(ThsFileFuzzFits(d));
                // An item marked not valid holds what it was given; only its numbers are numbers.
                if (!item->ValueOkValid())
                    continue;
                FUZZ_CHECK(item->ADCValue() <= 4095 && item->DevADCValue() <= 4095);
                for (double d : {item->DistValue(), item->DistWidthValue()}) {
                    // Checked in metres before a conversion into the descriptor's unit.
                    const double m = ThsFileFuzzMetres(d, item->DistValueUnitCode());
                    FUZZ_CHECK(m >= -10.0 - 1e-9 && m <= 250.0 + 1e-9);
                }
            }
    }
}

// The set nodes the input's data node holds, 0 when it does not parse that far.
int ThsFileFuzzSetsHeld(const uint8_t *aData, size_t aSize)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(aData, aSize))
        return -1; // packed or damaged: not counted here
    const pugi::xml_node data = doc.child("ThresholdCurveDSettingsDataBlock")
                                    .child("THCDSRoot")
                                    .child("ThresholdCurveDescriptorSettings")
                                    .child("ThCDSettingsData");
    if (!data)
        return -1;
    int held = 0;
    for (const char *name : {"CurrentActiveSet", "FactoryDefaultSettingsSet", "CalSettingsSet", "UserSettingsSet"})
        held += data.child(name) ? 1 : 0;
    return held;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    std::unique_ptr<TThresholdCurveDescriptorSettings> descriptor(
        NewObject<TThresholdCurveDescriptorSettings>());
    descriptor->UserSettingsSet()->SetGainMultiplier(1, 2.5);
    descriptor->SetValueRanges(ThsFileFuzzRanges());
    // Every input starts from the same descriptor: its state is taken once.
    static const std::string before = ThsFileFuzzState(*descriptor);

    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char *>(aData), qsizetype(aSize));
    buffer.open(QIODevice::ReadOnly);
    const int32_t sets = descriptor->LoadFromStream(&buffer, false, true);
    if (sets == 0) {
        FUZZ_CHECK(ThsFileFuzzState(*descriptor) == before);
        FUZZ_CHECK(!descriptor->LastLoadError().isEmpty());
        return 0;
    }
    FUZZ_CHECK_MSG(descriptor->LastLoadError().isEmpty(), descriptor->LastLoadError());
    FUZZ_CHECK(sets >= 1 && sets <= 4);
    if (const int held = ThsFileFuzzSetsHeld(aData, aSize); held >= 0)
        FUZZ_CHECK_EQ(sets, held);
    ThsFileFuzzCheckValues(*descriptor);

    // Every set saves and loads back equal into a fresh descriptor, its checksum checked.
    const bool encode = aSize % 2 == 1;
    const std::string loaded = ThsFileFuzzState(*descriptor);
    QBuffer out;
    out.setData(ThsFileFuzzSave(*descriptor, encode));
    out.open(QIODevice::ReadOnly);
    std::unique_ptr<TThresholdCurveDescriptorSettings> second(NewObject<TThresholdCurveDescriptorSettings>());
    FUZZ_CHECK_MSG(second->LoadFromStream(&out, true, true) > 0, second->LastLoadError());
    FUZZ_CHECK(ThsFileFuzzState(*second) == loaded);

    // Loaded back into the descriptor that saved it, it saves the same file again.
    const QByteArray saved = out.data();
    out.seek(0);
    FUZZ_CHECK_MSG(descriptor->LoadFromStream(&out, true, true) > 0, descriptor->LastLoadError());
    FUZZ_CHECK_EQ(ThsFileFuzzWithoutTimeAndChecksum(ThsFileFuzzSave(*descriptor, encode)),
                  ThsFileFuzzWithoutTimeAndChecksum(saved));
    return 0;
}
