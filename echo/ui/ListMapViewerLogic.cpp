/*
 * Turns the stored echo maps, echo list, threshold data and device parameters into plain points,
 * labels and axis limits for the viewer's charts. The microvolt drawing gain-corrects and converts
 * AD values and looks for a peak near each echo row, while the AD-increment drawing takes the
 * stored values as they are. EchoViewerThresholdLine decodes the parameters, finds a start sample,
 * builds a staircase of levels and scales it like the microvolt curve. Sample indexes are shared
 * by the AD values, the rounded distances and the gain curve, so these must stay in map order.
 * Input that cannot be used gives an empty result, -1 or nullopt.
 */
#include "ListMapViewerLogic.h"

#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapInfoParameters.h"
#include "EchoMapItems.h"
#include "EchoValueConversions.h"
#include "Format.h"
#include "FormatSettings.h"
#include "HARTValueConverter.h"
#include "ThresholdMapItems.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <pugixml.hpp>

namespace {

QString ViewerText(const char *text) { return QCoreApplication::translate("TListMapViewerForm", text); }

// Whole numbers that an int64 holds exactly, well inside its range.
constexpr double IntegerLimit = 9.0e15;

// Must be asked before a double is cast to int64_t: converting a NaN, an infinity or a value the
// type cannot hold is undefined in C++.
bool InIntegerRange(double v) { return std::isfinite(v) && std::fabs(v) < IntegerLimit; }

// "%0.0f m\r%0.2f dB" for millimetres, else three decimals.
QString EchoLabel(double distance, uint8_t distUnitCode, const QString &distUnit, double amplitude,
                  const QString &amplUnit)
{
    const QString format = distUnitCode == 49 ? QStringLiteral("%0.0f %s\r%0.2f %s")
                                              : QStringLiteral("%0.3f %s\r%0.2f %s");
    // The values have to follow the placeholder order of both formats: distance, its unit,
    // amplitude, its unit.
    return Format(format, {distance, distUnit, amplitude, amplUnit}, TFormatSettings::Current());
}

QString SelectedPeakSuffix(const TEchoInfoStorageHolder &storage, uint8_t distUnitCode, bool withMeasuredDistance)
{
    QString text = QStringLiteral("\r") + ViewerText("Selected peak");
    if (withMeasuredDistance && storage.MDistValueValid()) {
        const QString format = distUnitCode == 49 ? QStringLiteral("\r(%0.0f %s)") : QStringLiteral("\r(%0.3f %s)");
        text += Format(format, {storage.MDistValue(), storage.MDistValueUnitStr()}, TFormatSettings::Current());
    }
    return text;
}

// Finds a parameter by its position in the list, whereas InfoNumber goes by the parameter's
// number; the two keys are not interchangeable. A storage without the list gives nullptr, so
// callers have just one pointer to test.
TEchoMapInfoParamItem *InfoAt(const TEchoInfoStorageHolder &storage, int32_t position)
{
    TEchoMapInfoParameters *infos = storage.EchoMapParamInfos();
    return infos ? infos->GetParamItem(position) : nullptr;
}

TEchoMapInfoParamItem *InfoNumber(const TEchoInfoStorageHolder &storage, int32_t number)
{
    TEchoMapInfoParamItems *items = storage.EchoInfoParameters();
    return items ? items->FindItemByParamNumberID(number) : nullptr;
}

// The distances of echo map 0 as drawn.
std::vector<double> MapDistances(const TEchoMapItems *map)
{
    // Holds one entry per sample in map order, so an index into this vector is also a sample
    // index. The peak search results and the staircase points are looked up here on that basis.
    std::vector<double> out;
    if (!map)
        return out;
    const uint8_t code = map->DistUnitCode();
    out.reserve(size_t(map->Count()));
    for (int32_t i = 0; i < map->Count(); ++i)
        out.push_back(EchoViewerRoundDist(map->GetItem(i)->DistValue(), code));
    return out;
}

} // namespace

bool EchoViewerIsADIncType(int32_t devTypeID) { return devTypeID == 38716 || devTypeID == 38718; }

double EchoViewerRoundDist(double distance, uint8_t unitCode)
{
    if (!std::isfinite(distance))
        return distance;
    // Rounding happens on whole units of the last shown digit. With any code other than 49,
    // 1.23456 becomes 1234.56, then 1235, then 1.235; with code 49, 2.5 becomes 2 because halves
    // go to the even neighbour.
    const double scale = unitCode == 49 ? 1.0 : 1000.0;
    const double scaled = distance * scale;
    // A huge finite distance can overflow when multiplied by 1000; it is then returned unrounded
    // instead of as infinity.
    if (!std::isfinite(scaled))
        return distance;
    // The default rounding mode takes halves to even.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(scaled) / scale;
    // fesetround changes the mode for later floating-point work in this thread too, so the
    // caller's mode has to be put back before returning.
    std::fesetround(saved);
    return rounded;
}

uint16_t TEchoGainCorrection::CurveValue(int32_t index) const
{
    // A zero curve does not switch the correction off: with On set and no hardware code, Corrected
    // still lifts values below Floor up to Floor.
    if (!On || !HwCode)
        return 0;
    // The index is clamped before it is narrowed to 16 bits; without that, sample 70000 would wrap
    // round to 4464 and fetch the wrong part of the curve.
    return HWCodeToCurveValue(uint16_t(std::clamp(index, 0, 0xFFFF)), false, *HwCode);
}

uint16_t TEchoGainCorrection::Corrected(uint16_t ad, int32_t index) const
{
    if (!On)
        return ad;
    const uint16_t c = CurveValue(index);
    // With a curve value of 120 and a Floor of 50, an AD value of 500 exceeds 170 and gives 380,
    // while 160 does not and gives 50. The test also guarantees that the subtraction cannot go
    // below zero.
    return int32_t(ad) > int32_t(c) + int32_t(Floor) ? uint16_t(ad - c) : Floor;
}

TEchoGainCorrection EchoViewerGainCorrection(const TEchoInfoStorageHolder &storage, bool on)
{
    TEchoGainCorrection g;
    g.On = on;
    // A hardware code that is not a finite number counts as missing.
    if (TEchoMapInfoParamItem *p98 = InfoNumber(storage, 98)) {
        const double value = p98->GetValueInFloat();
        if (std::isfinite(value))
            g.HwCode = float(std::trunc(value));
    }
    // Without a map or a lowest sample, Floor keeps its default of 0.
    if (TEchoMapItems *map = storage.EchoMap(0))
        if (TEchoMapItem *lowest = map->GetMinItemBy(tEMIF_ByADInc))
            g.Floor = lowest->ADValue();
    return g;
}

double EchoViewerMicroVolt(int64_t adLevel, double uvDiv)
{
    // Clamping has to come before the cast to 16 bits, which would otherwise turn a level of -1
    // into 65535.
    return ADIncToMicroVolt(uint16_t(std::clamp<int64_t>(adLevel, 0, 0xFFFF)), 0) / uvDiv;
}

int32_t EchoViewerPeakSearch(const std::vector<uint16_t> &ad, double rowDist, double sampleDist)
{
    if (ad.empty() || !std::isfinite(sampleDist) || sampleDist == 0.0 || !std::isfinite(rowDist))
        return -1;
    const double quotient = rowDist / sampleDist;
    // Bounding the quotient keeps the cast to int64_t defined and leaves room for the offsets of 5
    // around the nominal sample.
    if (!std::isfinite(quotient) || std::fabs(quotient) > double(std::numeric_limits<int32_t>::max() - 16))
        return -1;
    const int64_t count = int64_t(ad.size());
    const int64_t k = int64_t(std::trunc(quotient));
    int64_t first = k - 5;
    // With 100 samples, k = 50 searches 45 to 54 and k = 2 searches 0 to 6. For k = 200 the start
    // of 195 lies beyond the end and moves back to 95, so the last five samples are searched.
    if (first < 0)
        first = 0;
    else if (first > count - 1)
        first = std::max<int64_t>(count - 5, 0);
    // For a k of -5 or less, end is not above 0 while first is 0, so the loop does not run and the
    // answer is -1.
    const int64_t end = std::min(k + 5, count);
    int32_t best = -1;
    // The strict comparison keeps the earliest of several equal peaks. Zero values never qualify,
    // so a window of zeros also gives -1.
    for (int64_t i = first; i < end; ++i)
        if (ad[size_t(i)] > 0 && (best < 0 || ad[size_t(i)] > ad[size_t(best)]))
            best = int32_t(i);
    return best;
}

// Works in three passes: the samples fill the map series and the AD list, the peak search writes
// into the rows, and the last pass reads the rows back for plotting. The second must precede the
// third, which draws the ExtraValue and AmplADValue just stored. A row without a peak is drawn
// with the values it already held.
TEchoViewerDrawing EchoViewerMicroVoltDrawing(TEchoInfoStorageHolder &storage, const TEchoViewerSettings &settings,
                                              THARTValueConverter *converter, bool withAD)
{
    TEchoViewerDrawing d;
    d.AmplUnit = QStringLiteral("uV");
    TEchoMapItems *map = storage.EchoMap(0);
    TEchoListItems *list = storage.EchoList();
    if (!map || !list)
        return d;
    const uint8_t mapCode = map->DistUnitCode();
    d.DistUnit = map->DistUnitStr();
    d.BottomIncrement = mapCode == 49 ? 1.0 : 0.001;
    const TEchoGainCorrection gain = EchoViewerGainCorrection(storage, settings.DistGainModeOn);
    TEchoMapInfoParamItem *deadZone = InfoAt(storage, 1);
    const std::vector<double> distances = MapDistances(map);
    std::vector<uint16_t> ad;
    ad.reserve(distances.size());

    for (int32_t i = 0; i < map->Count(); ++i) {
        TEchoMapItem *sample = map->GetItem(i);
        const double distance = distances[size_t(i)];
        // Collected before the visibility test below, so samples hidden from the curve still take
        // part in the peak search and the indexes match the map.
        ad.push_back(sample->ADValue());
        if (withAD)
            d.EchoMapAD.push_back({distance, double(sample->ADValue()),
                                   Format(QStringLiteral("%0.3f, %d"), {sample->DistValue(), i},
                                          TFormatSettings::Current())});
        const double v = EchoViewerMicroVolt(gain.Corrected(sample->ADValue(), i), settings.UVoltDiv);
        bool drawn = settings.ShowAdoJel;
        // Hides samples closer than the dead zone plus the offset. A dead zone of 0.25 with an
        // offset of 0.25 leaves out a sample at 0.499 and draws one at 0.500. With ShowAdoJel off
        // and no dead zone parameter in use, the echo map series stays empty.
        if (!drawn && deadZone && deadZone->UsedOn())
            drawn = deadZone->GetValueInFloat() + settings.NotShowAdoJelOffszetDist <= distance;
        if (drawn)
            d.EchoMap.push_back({distance, v, QString(), false});
    }

    // Echo list amplitudes: the peak of echo map 0 near each row.
    double sampleDist = std::numeric_limits<double>::quiet_NaN();
    double converted = 0;
    // The sample spacing has to be in the list's unit because the search divides a row's distance
    // by it. Without a converter, or when the conversion fails, sampleDist stays NaN; the search
    // then answers -1 and no row is changed.
    if (converter && converter->ConvertValueByUnitCode(map->OneSampleDistanceValue(),
                                                       map->OneSampleDistanceValueUnitCode(), list->DistUnitCode(),
                                                       converted))
        sampleDist = converted;
    for (int32_t r = 0; r < list->Count(); ++r) {
        TEchoListItem *row = list->GetItem(r);
        const int32_t peak = EchoViewerPeakSearch(ad, row->DistValue(), sampleDist);
        if (peak < 0)
            continue;
        row->SetExtraValue(EchoViewerMicroVolt(gain.Corrected(ad[size_t(peak)], peak), settings.UVoltDiv));
        row->SetExtraValue2(distances[size_t(peak)]);
        // The row gets the uncorrected AD value here, while ExtraValue above holds the
        // gain-corrected microvolts of the same sample.
        row->SetAmplADValue(ad[size_t(peak)]);
    }

    for (int32_t r = 0; r < list->Count(); ++r) {
        TEchoListItem *row = list->GetItem(r);
        const uint8_t code = row->DistUnitCode();
        const double distance = EchoViewerRoundDist(row->DistValue(), mapCode);
        QString label = EchoLabel(distance, code, row->DistUnitStr(), row->AmplValue(), row->AmplUnitStr());
        const bool selected = row->IsSelectedPeak();
        if (selected)
            label += SelectedPeakSuffix(storage, code, true);
        d.EchoList.push_back({distance, row->ExtraValue(), label, selected});
        if (withAD)
            d.EchoListAD.push_back({distance, double(row->AmplADValue()), label, selected});
    }
    return d;
}

// Unlike the microvolt drawing, this one applies no gain correction, runs no peak search and
// writes nothing into the rows.
TEchoViewerDrawing EchoViewerADIncDrawing(const TEchoInfoStorageHolder &storage, const TEchoViewerSettings &settings,
                                          bool withAD)
{
    TEchoViewerDrawing d;
    d.AmplUnit = QStringLiteral("ADInc.");
    TEchoMapItems *map = storage.EchoMap(0);
    TEchoListItems *list = storage.EchoList();
    if (!map || !list)
        return d;
    const uint8_t mapCode = map->DistUnitCode();
    d.DistUnit = map->DistUnitStr();
    d.BottomIncrement = mapCode == 49 ? 1.0 : 0.001;
    for (int32_t i = 0; i < map->Count(); ++i) {
        TEchoMapItem *sample = map->GetItem(i);
        const double distance = EchoViewerRoundDist(sample->DistValue(), mapCode);
        const double value = sample->ADValue();
        if (withAD)
            d.EchoMapAD.push_back({distance, value, QString(), false});
        // With ShowAdoJel off, drawing starts just after the zero-distance sample: if its index is
        // 12, sample 13 is the first one in the curve.
        if (settings.ShowAdoJel || i > map->IndexOfSampleAtZeroDistance())
            d.EchoMap.push_back({distance, value, QString(), false});
    }
    if (TThresholdMapItems *threshold = storage.ThresholdMap())
        for (int32_t i = 0; i < threshold->Count(); ++i) {
            TThresholdMapItem *point = threshold->GetItem(i);
            if (!point || !point->Visible())
                continue;
            const QString label = EchoLabel(point->DistValue(), point->DistUnitCode(), point->DistUnitStr(),
                                            point->AmplValue(), point->AmplUnitStr());
            d.Threshold.push_back({point->DistValue(), point->AmplValue(), label, false});
            if (withAD)
                d.ThresholdAD.push_back({point->DistValue(), double(point->ADValue()), label, false});
        }
    for (int32_t r = 0; r < list->Count(); ++r) {
        TEchoListItem *row = list->GetItem(r);
        const uint8_t code = row->DistUnitCode();
        const double distance = EchoViewerRoundDist(row->DistValue(), code);
        QString label = EchoLabel(distance, code, row->DistUnitStr(), row->AmplValue(), row->AmplUnitStr());
        const bool selected = row->IsSelectedPeak();
        if (selected)
            label += SelectedPeakSuffix(storage, code, false);
        d.EchoList.push_back({distance, double(row->AmplADValue()), label, selected});
        if (withAD)
            d.EchoListAD.push_back({distance, row->AmplValue(), label, selected});
    }
    return d;
}

std::optional<TEchoViewerRange> EchoViewerBottomRange(const std::vector<TEchoViewerPoint> &echoMap,
                                                      double barsMaxX, bool mapHasSamples, bool adIncDrawing)
{
    TEchoViewerRange range;
    if (mapHasSamples && !echoMap.empty()) {
        // Starting from opposite infinities means that a map without one finite X leaves them in
        // place, and the finite test at the end then returns nullopt.
        double lo = std::numeric_limits<double>::infinity();
        double hi = -lo;
        for (const TEchoViewerPoint &p : echoMap)
            if (std::isfinite(p.X)) {
                lo = std::min(lo, p.X);
                hi = std::max(hi, p.X);
            }
        // Distances from -0.2 to 10 give -0.21 to 12 in the AD-increment drawing and 0 to 12 in
        // the microvolt drawing.
        range = {adIncDrawing ? 1.05 * lo : 0.0, 1.2 * hi};
    } else {
        // With no samples or no visible point, the echo bars alone decide the width of the axis.
        range = {0.0, 1.2 * barsMaxX};
    }
    // An empty or unusable range leaves the axis to follow its data.
    if (!std::isfinite(range.Minimum) || !std::isfinite(range.Maximum) || !(range.Maximum > range.Minimum))
        return std::nullopt;
    return range;
}

std::optional<double> EchoViewerLeftAxisMaximum(double highest, double increment)
{
    if (!std::isfinite(highest) || !(highest > 0))
        return std::nullopt;
    // A zero, negative or non-finite increment is replaced by 1, since the next line divides by
    // it.
    const double step = std::isfinite(increment) && increment > 0 ? increment : 1.0;
    // For a highest point of 10 and an increment of 5, 16 / 5 = 3.2 is rounded up to 4 steps,
    // which gives 20.
    const double maximum = std::ceil(highest * 1.6 / step) * step;
    return std::isfinite(maximum) ? std::optional<double>(maximum) : std::nullopt;
}

std::vector<TEchoViewerAxisLabel> EchoViewerAxisLabels(const TEchoInfoStorageHolder &storage, bool adIncDrawing)
{
    std::vector<TEchoViewerAxisLabel> out;
    // QT_TRANSLATE_NOOP only marks the literals for the translation tools; ViewerText does the
    // lookup below. The order of the texts must match parameter positions 0 and 1, the second
    // being the dead zone that the microvolt drawing also reads.
    const char *texts[2] = {adIncDrawing ? QT_TRANSLATE_NOOP("TListMapViewerForm", "Zero-level Distance (P%0.2d=%0.3f%s)")
                                         : QT_TRANSLATE_NOOP("TListMapViewerForm", "Max. Distance (P%0.2d=%0.3f%s)"),
                            QT_TRANSLATE_NOOP("TListMapViewerForm", "Dead zone\r(Min. Distance, P%0.2d=%0.3f%s)")};
    for (int32_t position = 0; position < 2; ++position) {
        TEchoMapInfoParamItem *item = InfoAt(storage, position);
        if (!item || !item->UsedOn())
            continue;
        const double value = item->GetValueInFloat();
        out.push_back({value, Format(ViewerText(texts[position]), {item->ItemNumberID(), value, item->ValueUnit()},
                                     TFormatSettings::Current())});
    }
    return out;
}

// The four digits set, in order, the step length N, the floor Lmin, the step height and the start
// level. Code "1234" with p67 = 300 and p68 = 4000 gives L0 = 1250 + 1000 = 2250, Step = 100, N =
// 8 and Lmin = 300 + 100 + 100 = 500.
std::optional<TEchoThresholdParams> EchoThresholdParamsFrom(const QString &codeText, double p67, double p68,
                                                            bool p82InUse, double p82, double startDist)
{
    if (codeText.size() <= 3)
        return std::nullopt;
    int64_t digit[4] = {};
    for (int k = 0; k < 4; ++k) {
        // The text is locale formatted, so a group separator within the first four characters
        // makes the code unusable; whatever follows them is ignored.
        const QChar c = codeText.at(k);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        digit[k] = c.unicode() - '0';
    }
    if (!std::isfinite(p67) || !std::isfinite(p68))
        return std::nullopt;
    TEchoThresholdParams p;
    // The minimum of 900 applies before the digit's share is added: p68 = 3000 gives 375, which is
    // raised to 900, and a last digit of 4 then makes 1900.
    const double start = std::max(std::trunc(p68 * 0.875 - 2250.0), 900.0) + 250.0 * double(digit[3]);
    if (!std::isfinite(start))
        return std::nullopt;
    // Kept in 16 bits, as the device holds it.
    p.L0 = uint16_t(int64_t(std::fmod(start, 65536.0)) & 0xFFFF);
    // An odd whole part of p82 turns proximity on, so 3.7 counts as 3 and does. Using fmod on the
    // double avoids casting a value that may not fit an integer.
    p.Proximity = p82InUse && std::isfinite(p82) && std::fmod(std::trunc(p82), 2.0) != 0.0;
    // Proximity lowers the start level to seven eighths, rounded down: 2250 becomes 1968.
    if (p.Proximity)
        p.L0 = uint16_t(std::trunc(p.L0 * 0.875));
    p.Step = 25 * (digit[2] + 1);
    p.N = 4 * (digit[0] + 1);
    const double floor = std::trunc(p67 + 100.0 + 50.0 * double(digit[1]));
    if (!InIntegerRange(floor))
        return std::nullopt;
    p.Lmin = int64_t(floor);
    p.StartDist = startDist;
    return p;
}

int32_t EchoThresholdStartSample(const std::vector<double> &distances, double startDist)
{
    // Written as i + 1 < size() because size() - 1 would wrap round to a huge number for an empty
    // vector.
    for (size_t i = 0; i + 1 < distances.size(); ++i)
        if (distances[i] >= startDist)
            return int32_t(i);
    return -1;
}

// With L0 = 1000, Step = 100, N = 4, Lmin = 850, start 0 and enough map points, samples 0 to 3 lie
// at 1000, and sample 3 gets a second point at 900. Sample 7 likewise drops from 900 to 850, as
// 800 would be below the floor. Two points on one sample draw the vertical edge.
std::vector<TEchoLevelPoint> EchoThresholdStaircase(int32_t sampleCount, int32_t start, int32_t echoMapPoints,
                                                    const TEchoThresholdParams &p)
{
    std::vector<TEchoLevelPoint> out;
    if (start < 0 || start >= sampleCount || p.N <= 0)
        return out;
    const int64_t l0 = p.L0;
    int64_t g = l0;
    int64_t e = l0;
    for (int32_t f = start; f < sampleCount; ++f) {
        out.push_back({f, g});
        // The first sample only emits L0, and once g has reached Lmin the remaining samples just
        // repeat that level.
        if (!(g > p.Lmin && f > start))
            continue;
        g = l0 - p.Step * ((f - start) / p.N);
        if (g < p.Lmin) {
            // Both levels are set together so that the e != g test below adds no further edge.
            g = e = p.Lmin;
        } else if (int64_t(f) + 1 < int64_t(echoMapPoints) - 1) {
            // The next sample's level, so that the edge falls on the step's last
            // sample; never below the floor.
            e = std::max(l0 - p.Step * ((f - start + 1) / p.N), p.Lmin);
        }
        if (e != g) {
            out.push_back({f, e});
            g = e;
        }
    }
    return out;
}

TEchoViewerThreshold EchoViewerThresholdLine(const TEchoInfoStorageHolder &storage,
                                             const TEchoViewerSettings &settings, int32_t echoMapPoints, bool withAD)
{
    TEchoViewerThreshold t;
    TEchoMapInfoParamItem *code = InfoAt(storage, 5);
    TEchoMapInfoParamItem *p67 = InfoNumber(storage, 67);
    TEchoMapInfoParamItem *p68 = InfoNumber(storage, 68);
    TEchoMapInfoParamItem *p82 = InfoNumber(storage, 82);
    if (!code || !code->UsedOn() || !p67 || !p68 || !p82)
        return t;
    // The code is needed as text because its digits are evaluated one by one.
    const QString text = FloatToStr(code->GetValueInFloat(), TFormatSettings::Current());
    TEchoMapInfoParamItem *block = InfoAt(storage, 11);
    const std::optional<TEchoThresholdParams> p =
        EchoThresholdParamsFrom(text, p67->GetValueInFloat(), p68->GetValueInFloat(), p82->UsedOn(),
                                p82->GetValueInFloat(), block ? block->GetValueInFloat() : 0.0);
    if (!p)
        return t;
    // Set before the line is built, so Drawn can be true with an empty Line, namely when no sample
    // reaches the start distance.
    t.Drawn = true;
    t.Proximity = p->Proximity;
    const std::vector<double> distances = MapDistances(storage.EchoMap(0));
    const int32_t start = EchoThresholdStartSample(distances, p->StartDist);
    const TEchoGainCorrection gain = EchoViewerGainCorrection(storage, settings.DistGainModeOn);
    bool atFloor = false;
    for (const TEchoLevelPoint &point : EchoThresholdStaircase(int32_t(distances.size()), start, echoMapPoints, *p)) {
        double y = double(point.Level);
        // Mode 0 plots the staircase in raw AD levels; any other mode applies the gain curve and
        // converts to microvolts, matching the echo curve.
        if (settings.ThresholdLineLogOrLinMode != 0) {
            int64_t level = point.Level;
            if (gain.On) {
                const int64_t c = gain.CurveValue(point.Sample);
                // Level 900 with Lmin = 500 and a curve value of 300 gives 600; with a curve value
                // of 450 the result would fall to the floor, so 500 is used. From then on atFloor
                // holds the line at Lmin, even if the curve value later shrinks.
                if (!atFloor && point.Level > c + p->Lmin) {
                    level = point.Level - c;
                } else {
                    level = p->Lmin;
                    atFloor = true;
                }
            }
            y = EchoViewerMicroVolt(level, settings.UVoltDiv);
        }
        const double x = distances[size_t(point.Sample)];
        t.Line.push_back({x, y, QString(), false});
        if (withAD)
            t.LineAD.push_back({x, double(point.Level), QString(), false});
    }
    return t;
}

bool EchoViewerReadIdentification(pugi::xml_node header, TEchoViewerIdentification &ident)
{
    // A missing header or element counts as success and leaves ident untouched; false is reserved
    // for text that does not parse.
    const pugi::xml_node info = header ? header.child("DeviceIdentifyInfo") : pugi::xml_node();
    if (!info)
        return true;
    // The target is written only after the conversion succeeds, so a bad number leaves the earlier
    // value in place.
    auto read = [](pugi::xml_node element, std::optional<int32_t> &target) {
        if (!element)
            return true;
        int32_t value = 0;
        if (!TryStrToInt(QString::fromUtf8(element.text().get()).trimmed(), value))
            return false;
        target = value;
        return true;
    };
    // The first failure stops the reading: a bad DevTypeID leaves DevID unread, but a bad DevID
    // does not undo a DevTypeID already stored.
    return read(info.child("DevTypeID"), ident.DevTypeID) && read(info.child("DevID"), ident.DevID);
}

bool IsEchoDataFileArgument(const QStringList &arguments)
{
    // The comparison is case sensitive, so "echo.DAT" is not accepted, and neither are two file
    // names at once.
    return arguments.size() == 1 && arguments.first().endsWith(QLatin1String(".dat"));
}
