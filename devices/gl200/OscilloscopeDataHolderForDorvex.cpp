/*
 * Keeps one echo curve in memory, reports changes through callbacks, and turns the curve into an
 * XML node and back. A setter compares with the stored value, stores the new one and then calls
 * Fire. Step and speed changes go on to RecomputeDistance, and unit changes to ReconvertDistance,
 * so the converted distance follows its millimetre source. Loading runs LoadChildren between
 * StartRefreshing and EndRefreshing and sets the valid flag last. Blocks are addressed by list
 * position, while a block also carries its own index number, and the two can differ.
 */
#include "OscilloscopeDataHolderForDorvex.h"

#include "Format.h"
#include "FormatSettings.h"
#include "HexDigit.h"
#include "TableXmlNumbers.h"

#include <cmath>
#include <cstring>
#include <exception>

namespace {

// Millimetres per unit of the length unit codes with a fixed factor; 0 for none.
double FixedMMPerUnit(uint8_t aCode)
{
    // The 0 is a marker and not a divisor: LengthUnitInMM turns it into 1, so an unknown code
    // leaves distances in millimetres. With code 47 a distance of 50.8 mm becomes 50.8 / 25.4 = 2.
    switch (aCode) {
    case 44: return 304.8;
    case 45: return 1000.0;
    case 47: return 25.4;
    case 48: return 10.0;
    default: return 0.0;
    }
}

// The one code whose size comes from FLengthUnitFactor. FixedMMPerUnit gives 0 for it, so
// LengthUnitInMM has to test for it separately.
constexpr uint8_t OptionalUnitCode = 240;

// A factor that is not above 0 (or not a number) would make every distance infinite:
// it counts as millimetres.
double UsableFactor(float aFactor)
{
    // The comparison is false for NaN, and isfinite also turns away infinity, which would shrink
    // distances to 0. So 0, -2 and NaN give 1.0, while 2.5 passes unchanged.
    return aFactor > 0.0f && std::isfinite(aFactor) ? double(aFactor) : 1.0;
}

QString FloatText(float aValue)
{
    // The invariant format keeps the user's locale out of the node. Element texts are read back
    // with '.' alone, so a decimal comma written here would break the load.
    return FloatToStr(double(aValue), TFormatSettings::Invariant());
}

QString DoubleText(double aValue)
{
    return FloatToStr(aValue, TFormatSettings::Invariant());
}

void SetText(pugi::xml_node aNode, const char *aName, const QString &aText)
{
    // pugixml copies the text, so the temporary UTF-8 bytes may go at the end of the statement.
    aNode.append_child(aName).text().set(aText.toUtf8().constData());
}

void SetAttr(pugi::xml_node aNode, const char *aName, const QString &aText)
{
    aNode.append_attribute(aName).set_value(aText.toUtf8().constData());
}

// Numbers read back: '.' in element texts; '.' or ',' in attributes.
const QString ElementSeparators = QStringLiteral(".");
const QString AttrSeparators = QStringLiteral(".,");

bool ReadFloat(const char *aText, const QString &aSeparators, float &aValue)
{
    return ReadTableSingleText(QString::fromUtf8(aText).trimmed(), aSeparators, aValue);
}

bool ReadInt(const char *aText, int aMin, int aMax, int &aValue)
{
    int32_t v = 0;
    // aValue is written only after the tests pass, so the caller's value survives text that does
    // not parse or lies outside the inclusive limits.
    if (!TryStrToInt(QString::fromUtf8(aText).trimmed(), v) || v < aMin || v > aMax)
        return false;
    aValue = v;
    return true;
}

bool ReadU8(const char *aText, uint8_t &aValue)
{
    int v = 0;
    // The range is tested before the narrowing cast: 256 is refused here, where the cast alone
    // would turn it into 0.
    if (!ReadInt(aText, 0, 255, v))
        return false;
    aValue = uint8_t(v);
    return true;
}

bool AttrFloat(pugi::xml_node aNode, const char *aName, float &aValue)
{
    const pugi::xml_attribute a = aNode.attribute(aName);
    // A missing attribute counts as a failed read. LoadChildren can therefore chain these calls
    // with || and stop at the first value that is absent or unreadable.
    return a && ReadFloat(a.value(), AttrSeparators, aValue);
}

bool AttrU8(pugi::xml_node aNode, const char *aName, uint8_t &aValue)
{
    const pugi::xml_attribute a = aNode.attribute(aName);
    return a && ReadU8(a.value(), aValue);
}

bool HexBlockText(const QString &aText, TPoints_OscFncDorvex &aData)
{
    // Two digits per sample are required exactly, 40 characters for 20 samples. A text starting
    // with 0A1F gives 10 for the first sample and 31 for the second.
    if (aText.size() != int(aData.size()) * 2)
        return false;
    for (size_t i = 0; i < aData.size(); ++i) {
        bool ok = false;
        const uint v = aText.mid(int(i) * 2, 2).toUInt(&ok, 16);
        if (!ok)
            return false;
        aData[i] = uint8_t(v);
    }
    return true;
}

// The writer's plain hex digits are read directly (a recording holds a quarter of a
// million blocks); any other text as a number text is read.
bool HexBlock(const char *aText, TPoints_OscFncDorvex &aData)
{
    if (std::strlen(aText) == aData.size() * 2) {
        bool plain = true;
        for (size_t i = 0; plain && i < aData.size(); ++i) {
            const int high = HexDigit(aText[2 * i]);
            const int low = HexDigit(aText[2 * i + 1]);
            plain = high >= 0 && low >= 0;
            // Stored before the loop looks at plain, so a bad digit leaves a meaningless byte
            // behind. HexBlockText then fills the array again from index 0, or fails and the
            // caller drops the data. For good digits, 7F gives 7 * 16 + 15 = 127.
            aData[i] = uint8_t(high * 16 + low);
        }
        if (plain)
            return true;
    }
    return HexBlockText(QString::fromUtf8(aText), aData);
}

} // namespace

TOscilloscopeDataHolderForDorvex::TOscilloscopeDataHolderForDorvex(QObject *AOwner) : TMyComponent(AOwner)
{
    // Both objects are owned by this holder, so the destructor has nothing to delete. They exist
    // for its whole life, and the XML methods dereference them without a test.
    FPulseInfo = new TPulsesInfo(this);
    FOtherParamInfo = new TOtherParamInfo(this);
}

TOscilloscopeDataHolderForDorvex::~TOscilloscopeDataHolderForDorvex() = default;

void TOscilloscopeDataHolderForDorvex::Fire(uint8_t aType)
{
    // The callback is optional and runs inside the setter, after the new value is stored. A
    // handler that calls a setter re-enters this object.
    if (OnDataChangedH)
        OnDataChangedH(this, aType);
}

void TOscilloscopeDataHolderForDorvex::SetAskedGainValue(uint8_t Value)
{
    if (Value == FAskedGainValue)
        return;
    FAskedGainValue = Value;
    Fire(ctAskedGain);
}

void TOscilloscopeDataHolderForDorvex::SetForcedGainValue(uint8_t Value)
{
    if (Value == FForcedGainValue)
        return;
    FForcedGainValue = Value;
    Fire(ctForcedGain);
}

void TOscilloscopeDataHolderForDorvex::SetStepInBetweenPoints(float Value)
{
    if (Value == FStepInBetweenPoints)
        return;
    FStepInBetweenPoints = Value;
    // The step is reported before the distance derived from it. During this call
    // DistanceBetween2Point still holds the old value; type 6 follows when CalSpeed is above 0.
    Fire(ctStepInBetweenPoints);
    RecomputeDistance();
}

void TOscilloscopeDataHolderForDorvex::SetThresholdValue(float Value)
{
    if (Value == FThresholdValue)
        return;
    FThresholdValue = Value;
    Fire(ctThresholdValue);
}

void TOscilloscopeDataHolderForDorvex::SetLevelAmplitude(float Value)
{
    if (Value == FLevelAmplitude)
        return;
    FLevelAmplitude = Value;
    Fire(ctLevelAmplitude);
}

void TOscilloscopeDataHolderForDorvex::SetNumberOfBlocks(uint8_t Value)
{
    if (Value == FNumberOfBlocks)
        return;
    FNumberOfBlocks = Value;
    Fire(ctNumberOfBlocks);
}

void TOscilloscopeDataHolderForDorvex::SetDistanceBetween2Point(float Value)
{
    if (Value == FDistanceBetween2Point)
        return;
    // Takes a value already in the length unit and leaves FDistanceBetween2PointInMM alone. A
    // later change of unit, or a new positive speed, replaces it with one derived from
    // millimetres.
    FDistanceBetween2Point = Value;
    Fire(ctDistanceBetween2Point);
}

void TOscilloscopeDataHolderForDorvex::SetLengthUnitCode(uint8_t Value)
{
    if (Value == FLengthUnitCode)
        return;
    FLengthUnitCode = Value;
    // Converted before the event, so a handler reads a distance that matches the new unit. No type
    // 6 is fired here: an observer that shows the distance has to react to type 7 as well.
    ReconvertDistance();
    Fire(ctLengthUnit);
}

void TOscilloscopeDataHolderForDorvex::SetLengthUnit(const QString &Value)
{
    if (Value == FLengthUnit)
        return;
    FLengthUnit = Value;
    Fire(ctLengthUnit);
}

void TOscilloscopeDataHolderForDorvex::SetLengthUnitFactor(float Value)
{
    // NaN is not equal to itself, so without the second test setting NaN again would count as a
    // change and fire each time.
    if (Value == FLengthUnitFactor || (std::isnan(Value) && std::isnan(FLengthUnitFactor)))
        return;
    FLengthUnitFactor = Value;
    ReconvertDistance();
    Fire(ctLengthUnit);
}

void TOscilloscopeDataHolderForDorvex::SetCalSpeed(float Value)
{
    if (Value == FCalSpeed)
        return;
    FCalSpeed = Value;
    // The speed has no change type of its own. Observers notice it through type 6 from
    // RecomputeDistance, and a speed that is not above 0 is stored silently.
    RecomputeDistance();
}

void TOscilloscopeDataHolderForDorvex::SetElecCalSpeed(float Value)
{
    FElecCalSpeed = Value;
    // The speed is the product of both parts, which may be set in either order. While one part is
    // still 0 the product is 0 and the distance stays as it was: 2 and then 0.5 give 0 first and 1
    // afterwards.
    SetCalSpeed(FElecCalSpeed * FMechCalSpeed);
}

void TOscilloscopeDataHolderForDorvex::SetMechCalSpeed(float Value)
{
    FMechCalSpeed = Value;
    SetCalSpeed(FElecCalSpeed * FMechCalSpeed);
}

double TOscilloscopeDataHolderForDorvex::LengthUnitInMM() const
{
    double perUnit = FixedMMPerUnit(FLengthUnitCode);
    if (FLengthUnitCode == OptionalUnitCode)
        perUnit = UsableFactor(FLengthUnitFactor);
    // Any 0 left from the table becomes 1 here, so the result is above 0 and the divisions in
    // ConvertDistanceInMMTo are defined.
    return perUnit > 0.0 ? perUnit : 1.0;
}

double TOscilloscopeDataHolderForDorvex::ConvertDistanceInMMTo(double aDistanceInMM)
{
    const double perUnit = LengthUnitInMM();
    // The threshold step is refreshed along with each conversion and so follows the unit: 2000 /
    // 1000 = 2 under code 45, 2000 / 10 = 200 under code 48.
    FDistanceThresholdLepcso = 2000.0 / perUnit;
    return aDistanceInMM / perUnit;
}

void TOscilloscopeDataHolderForDorvex::ReconvertDistance()
{
    // Starts from the millimetre value and not from the last converted one, so switching units
    // back and forth adds up no rounding. 100 mm gives 10 under code 48 and 0.1 under code 45.
    FDistanceBetween2Point = float(ConvertDistanceInMMTo(double(FDistanceBetween2PointInMM)));
}

void TOscilloscopeDataHolderForDorvex::RecomputeDistance()
{
    // Written as a negation so that NaN is caught too. Without a positive speed the old distances
    // stay and no event is fired. A step of 50 at speed 100 gives 0.5 mm.
    if (!(FCalSpeed > 0.0f))
        return;
    FDistanceBetween2PointInMM = FStepInBetweenPoints / FCalSpeed;
    FDistanceBetween2Point = float(ConvertDistanceInMMTo(double(FDistanceBetween2PointInMM)));
    Fire(ctDistanceBetween2Point);
}

void TOscilloscopeDataHolderForDorvex::AddOneBlockData(uint8_t aBlockIndex, const TPoints_OscFncDorvex &aData)
{
    int position = aBlockIndex;
    // An index past the end appends and leaves no gap: with 3 blocks held, 3 and 9 both land at
    // position 3. Indexes counted from 1 and arriving in order also append: 1 goes to position 0
    // of an empty list, 2 to position 1.
    if (position < int(FBlocks.size())) {
        FBlocks[size_t(position)] = {aBlockIndex, aData};
    } else {
        FBlocks.push_back({aBlockIndex, aData});
        position = int(FBlocks.size()) - 1;
    }
    FLastRefreshedBlockIndex = uint8_t(position);
    // Observers get the list position, which is what GetBlocks takes, and not the block's index
    // number.
    if (OnBlockDataChanged)
        OnBlockDataChanged(this, position);
}

void TOscilloscopeDataHolderForDorvex::ClearAllBlocksData()
{
    FBlocks.clear();
    // Without blocks the curve is no longer valid. No callback is fired, and
    // FLastRefreshedBlockIndex keeps its value.
    FValid = false;
}

const TBlock_DORVEX *TOscilloscopeDataHolderForDorvex::GetBlocks(int i) const
{
    // The pointer leads into the vector, so it holds only until a block is appended or the list is
    // cleared. A position outside the list gives null.
    return i >= 0 && i < int(FBlocks.size()) ? &FBlocks[size_t(i)] : nullptr;
}

void TOscilloscopeDataHolderForDorvex::SetBlocks(int i, const TBlock_DORVEX &aBlock)
{
    // Unlike AddOneBlockData this does not append, tells no observer and leaves
    // FLastRefreshedBlockIndex alone. A position outside the list is ignored.
    if (i < 0 || i >= int(FBlocks.size()))
        return;
    FBlocks[size_t(i)] = aBlock;
}

void TOscilloscopeDataHolderForDorvex::StartRefreshing()
{
    // A flag and not a counter: a nested start is ignored, and the first EndRefreshing closes the
    // bracket. The flag changes before the callback, so handlers see the new state.
    if (FRefreshing)
        return;
    FRefreshing = true;
    if (OnStartRefreshingData)
        OnStartRefreshingData(this);
}

void TOscilloscopeDataHolderForDorvex::EndRefreshing()
{
    if (!FRefreshing)
        return;
    FRefreshing = false;
    if (OnEndRefreshingData)
        OnEndRefreshingData(this);
}

bool TOscilloscopeDataHolderForDorvex::GetOscDataInXmlNode(pugi::xml_node aNode) const
{
    if (!aNode)
        return false;
    // Nodes are appended without looking for existing ones, so aNode should come in empty: the
    // loader takes the first child of each name.
    pugi::xml_node length = aNode.append_child("LengthData");
    if (!length)
        return false;
    SetAttr(length, "Unit", FLengthUnit);
    SetAttr(length, "UnitCode", QString::number(FLengthUnitCode));
    SetAttr(length, "UnitFactor", FloatText(FLengthUnitFactor));
    SetText(aNode, "CurrentGain", QString::number(FForcedGainValue));
    SetText(aNode, "ThresholdValue", FloatText(FThresholdValue));
    SetText(aNode, "LevelAmplitude", FloatText(FLevelAmplitude));
    SetText(aNode, "ThresholdStep", DoubleText(FDistanceThresholdLepcso));
    SetText(aNode, "Distance2Point", FloatText(FDistanceBetween2Point));

    const TPulsesInfo &p = *FPulseInfo;
    pugi::xml_node pulses = aNode.append_child("PulseInfos");
    // The spellings, DelayOFRefP included, are the keys LoadChildren looks up. One changed on a
    // single side makes the load return false.
    SetAttr(pulses, "DelayOFRefP", QString::number(p.DelayOfRefPulse));
    SetAttr(pulses, "RefPozInWin", QString::number(p.RefPozInWindow));
    SetAttr(pulses, "RefAmpl", FloatText(p.RefAmplitude));
    SetAttr(pulses, "NumOfRefLS", QString::number(p.NumOfRefATLStart));
    SetAttr(pulses, "FlWinNum", QString::number(p.FlangeWinNumber));
    SetAttr(pulses, "FlPozInWin", QString::number(p.FlangePozInWin));
    SetAttr(pulses, "FlAmpl", FloatText(p.FlangeAmplitude));
    SetAttr(pulses, "NumOfFlLS", QString::number(p.NumOfFlangeATLStart));
    SetAttr(pulses, "LevWinNum", QString::number(p.LevelWinNum));
    SetAttr(pulses, "LevPozInWin", QString::number(p.LevelPozInWin));
    SetAttr(pulses, "LevAmpl", FloatText(p.LevelAmplitude));
    SetAttr(pulses, "NumOfLevLS", QString::number(p.NumOfLevATLStart));

    const TOtherParamInfo &o = *FOtherParamInfo;
    pugi::xml_node other = aNode.append_child("OtherData");
    SetAttr(other, "ProbeLength", FloatText(o.ProbeLength_P7));
    SetAttr(other, "TankHeight", FloatText(o.TankHeight_P5));
    SetAttr(other, "ThresAmpl", FloatText(o.ThresholdAmplitude_P9));
    SetAttr(other, "ThresDist", FloatText(o.ThresholdDistance_P10));
    SetAttr(other, "AmplOfLevelP", FloatText(o.AmplitudeOfLevelPulse_P23));
    SetAttr(other, "GainOfLevelP", QString::number(o.GainOfLevelPulse_P22));
    SetAttr(other, "OffsetOfMeas", FloatText(o.OffsetOfMeasure_P45));
    SetAttr(other, "PeriodOfMeas", FloatText(o.PeriodOfMeasure_P46));

    // Taken from the list and not from FNumberOfBlocks, because LoadChildren compares it with the
    // number of items it reads.
    SetText(aNode, "BlockNumber", QString::number(FBlocks.size()));
    pugi::xml_node blocks = aNode.append_child("BlockDatas");
    for (const auto &block : FBlocks) {
        pugi::xml_node item = blocks.append_child("BlockItem");
        SetAttr(item, "ID", QString::number(block.BlockIndexNum));
        QString hex;
        // The leading zero matters: 10 has to become 0A and not A, or the text would fall short of
        // the length HexBlock asks for.
        for (uint8_t b : block.Points)
            hex += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        SetAttr(item, "Values", hex);
    }
    return true;
}

// Values are applied as they are read, so a failure further down leaves the earlier ones set and
// their callbacks fired. The false result is what marks the curve as unusable, through FValid.
bool TOscilloscopeDataHolderForDorvex::LoadChildren(pugi::xml_node aNode)
{
    const pugi::xml_node length = aNode.child("LengthData");
    if (!length)
        return false;
    uint8_t code = 0;
    float factor = 1.0f;
    // Code and factor are both read before a setter runs, so a damaged LengthData changes nothing.
    // The unit's text is not checked and may be empty.
    if (!AttrU8(length, "UnitCode", code) || !AttrFloat(length, "UnitFactor", factor))
        return false;
    SetLengthUnit(QString::fromUtf8(length.attribute("Unit").value()));
    SetLengthUnitCode(code);
    SetLengthUnitFactor(factor);
    // Fired even when no setter saw a change, so observers hear of the unit at least once per
    // load.
    Fire(ctLengthUnit);

    uint8_t gain = 0;
    const pugi::xml_node gainNode = aNode.child("CurrentGain");
    if (!gainNode || !ReadU8(gainNode.text().get(), gain))
        return false;
    SetForcedGainValue(gain);

    float value = 0;
    const pugi::xml_node threshold = aNode.child("ThresholdValue");
    if (!threshold || !ReadFloat(threshold.text().get(), ElementSeparators, value))
        return false;
    SetThresholdValue(value);
    const pugi::xml_node level = aNode.child("LevelAmplitude");
    if (!level || !ReadFloat(level.text().get(), ElementSeparators, value))
        return false;
    SetLevelAmplitude(value);
    const pugi::xml_node step = aNode.child("ThresholdStep");
    double stepValue = 0;
    if (!step || !ReadTableNumberText(QString::fromUtf8(step.text().get()).trimmed(), ElementSeparators, stepValue))
        return false;
    // Has to come after the unit setters, which recompute this member and the distance between
    // points. That way the stored values of both win.
    FDistanceThresholdLepcso = stepValue;
    const pugi::xml_node distance = aNode.child("Distance2Point");
    if (!distance || !ReadFloat(distance.text().get(), ElementSeparators, value))
        return false;
    SetDistanceBetween2Point(value);

    const pugi::xml_node pulses = aNode.child("PulseInfos");
    // Collected in a local first, so an attribute missing halfway leaves FPulseInfo whole.
    TPulsesInfoValues p;
    if (!pulses || !AttrU8(pulses, "DelayOFRefP", p.DelayOfRefPulse) || !AttrU8(pulses, "RefPozInWin", p.RefPozInWindow) ||
        !AttrFloat(pulses, "RefAmpl", p.RefAmplitude) || !AttrU8(pulses, "NumOfRefLS", p.NumOfRefATLStart) ||
        !AttrU8(pulses, "FlWinNum", p.FlangeWinNumber) || !AttrU8(pulses, "FlPozInWin", p.FlangePozInWin) ||
        !AttrFloat(pulses, "FlAmpl", p.FlangeAmplitude) || !AttrU8(pulses, "NumOfFlLS", p.NumOfFlangeATLStart) ||
        !AttrU8(pulses, "LevWinNum", p.LevelWinNum) || !AttrU8(pulses, "LevPozInWin", p.LevelPozInWin) ||
        !AttrFloat(pulses, "LevAmpl", p.LevelAmplitude) || !AttrU8(pulses, "NumOfLevLS", p.NumOfLevATLStart))
        return false;
    const pugi::xml_node other = aNode.child("OtherData");
    TOtherParamInfoValues o;
    if (!other || !AttrFloat(other, "ProbeLength", o.ProbeLength_P7) || !AttrFloat(other, "TankHeight", o.TankHeight_P5) ||
        !AttrFloat(other, "ThresAmpl", o.ThresholdAmplitude_P9) ||
        !AttrFloat(other, "ThresDist", o.ThresholdDistance_P10) ||
        !AttrFloat(other, "AmplOfLevelP", o.AmplitudeOfLevelPulse_P23) ||
        !AttrU8(other, "GainOfLevelP", o.GainOfLevelPulse_P22) ||
        !AttrFloat(other, "OffsetOfMeas", o.OffsetOfMeasure_P45) ||
        !AttrFloat(other, "PeriodOfMeas", o.PeriodOfMeasure_P46)) {
        // The pulse information read so far still applies.
        static_cast<TPulsesInfoValues &>(*FPulseInfo) = p;
        return false;
    }
    // The cast picks the plain value base: the QObject part of these classes cannot be assigned.
    static_cast<TPulsesInfoValues &>(*FPulseInfo) = p;
    static_cast<TOtherParamInfoValues &>(*FOtherParamInfo) = o;

    int expected = 0;
    const pugi::xml_node count = aNode.child("BlockNumber");
    if (!count || !ReadInt(count.text().get(), 0, 255, expected))
        return false;
    const pugi::xml_node blocks = aNode.child("BlockDatas");
    if (!blocks)
        return false;

    // The old blocks are dropped only now, so a failure before this point keeps them.
    ClearAllBlocksData();
    FBlocks.reserve(size_t(expected));
    int read = 0;
    bool ok = true;
    for (pugi::xml_node item = blocks.first_child(); item; item = item.next_sibling()) {
        if (item.type() != pugi::node_element)
            continue;
        uint8_t id = 0;
        TPoints_OscFncDorvex data{};
        const pugi::xml_attribute values = item.attribute("Values");
        if (!AttrU8(item, "ID", id) || !values || !HexBlock(values.value(), data)) {
            ok = false;
            break;
        }
        AddOneBlockData(id, data);
        // Counts items read and not list entries: an ID that lands on an occupied position
        // replaces that block and still counts.
        ++read;
    }
    // The blocks are taken whole or not at all: a bad item, or a count of 19 where 20 was
    // announced, empties the list.
    if (!ok || read != expected) {
        ClearAllBlocksData();
        return false;
    }
    return true;
}

bool TOscilloscopeDataHolderForDorvex::LoadOscDataFromXmlNode(pugi::xml_node aNode)
{
    FValid = false;
    StartRefreshing();
    bool result = false;
    try {
        result = aNode && LoadChildren(aNode);
    } catch (const std::exception &) {
        // Caught here so that EndRefreshing still runs and the refresh bracket does not stay open.
        result = false;
    }
    EndRefreshing();
    // Set after the bracket closes: a handler of OnEndRefreshingData still sees Valid() as false
    // and has to ask again after the load returns.
    FValid = result;
    return result;
}
