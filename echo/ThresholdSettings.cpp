/*
 * Keeps a list of threshold settings items together with a validity flag and an amplitude range,
 * and moves them to and from XML elements. Changes to the component and notices from its item list
 * meet in Changed, which an update count can hold back so that a group of changes ends in one
 * OnChanged. Saving writes the component's values as attributes of the root and one "Item" element
 * per settings item below "ItemsData". Loading goes the other way through a fresh scratch item per
 * element, so an element is judged as a whole before it reaches the list. FLastLoadError holds the
 * reason when a list load fails and is empty after one that succeeds.
 */
#include "ThresholdSettings.h"

#include "FileHeaderXml.h"
#include "V3XmlValues.h"
#include "WithinUpdate.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace {

// --- attribute values of one type

enum class TThsRead { Absent, Ok, Bad };

// The type of Value picks the conversion at compile time. Absent and Bad are kept apart because
// callers treat them differently: a missing attribute leaves the receiver's value alone, while one
// that does not convert can take a fallback or refuse the element.
template <class T>
TThsRead ThsRead(const pugi::xml_node &Node, const char *Name, T &Value)
{
    const pugi::xml_attribute a = Node.attribute(Name);
    if (!a)
        return TThsRead::Absent;
    bool ok = false;
    if constexpr (std::is_same_v<T, bool>) {
        ok = V3Xml::ReadBoolAnyCase(a, Value);
    } else if constexpr (std::is_same_v<T, double>) {
        ok = V3Xml::ReadReal(a, Value);
    } else if constexpr (std::is_same_v<T, QString>) {
        ok = V3Xml::ReadText(a, Value);
    } else {
        // The text is read at 64 bits with the limits of T passed along, and only a successful
        // read is narrowed. For uint8_t the limits are 0 and 255, so the cast never has to wrap a
        // larger number.
        int64_t v = 0;
        ok = V3Xml::ReadIntRange(a, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), v);
        if (ok)
            Value = T(v);
    }
    return ok ? TThsRead::Ok : TThsRead::Bad;
}

// Node is an element just appended: each of its attributes is written once.
template <class T>
void ThsWrite(pugi::xml_node Node, const char *Name, const T &Value)
{
    // Whatever is not bool, double or QString goes out as a 64-bit integer. That matters for
    // uint8_t unit codes, which must appear as numbers and not as characters.
    if constexpr (std::is_same_v<T, bool>)
        V3Xml::AddBool(Node, Name, Value);
    else if constexpr (std::is_same_v<T, double>)
        V3Xml::AddReal(Node, Name, Value);
    else if constexpr (std::is_same_v<T, QString>)
        V3Xml::AddText(Node, Name, Value);
    else
        V3Xml::AddInt(Node, Name, int64_t(Value));
}

// Reads an attribute when present into Item through Setter; a present attribute that
// does not convert sets OnBad, or nothing without one.
// Answers whether the attribute was present and did not convert.
template <class T, class TSetter>
bool ThsReadInto(const pugi::xml_node &Node, const char *Name, TThresholdSettingsItem *Item, TSetter Setter,
                 std::optional<T> OnBad = std::nullopt)
{
    // An absent attribute calls no setter at all, so Item keeps what it had. On a scratch item
    // that is the default value.
    T value{};
    const TThsRead r = ThsRead(Node, Name, value);
    if (r == TThsRead::Ok)
        std::invoke(Setter, Item, value);
    else if (r == TThsRead::Bad && OnBad)
        std::invoke(Setter, Item, *OnBad);
    return r == TThsRead::Bad;
}

// --- limit pairs, in the order of the "LimitSettings" element

// Calls Visit(stem, checkFlagFirst, getter, setter) for every limit pair in order.
template <class F>
void ThsForEachLimits(F &&Visit)
{
    using I = TThresholdSettingsItem;
    // The order of these calls is part of the file format: the reader stops at the first missing
    // limit attribute, so a pair moved or inserted here changes which limits are taken from
    // existing files. Only the first pair puts its check flag before the maximum. The visitor must
    // be generic, as the pairs differ in value type.
    Visit("ADC_Value", true, &I::ADCLimits, &I::SetADCLimits);
    Visit("DevADC_Value", false, &I::DevADCLimits, &I::SetDevADCLimits);
    Visit("ADC_OffsetValue", false, &I::ADCOffsetLimits, &I::SetADCOffsetLimits);
    Visit("AmplValue", false, &I::AmplLimits, &I::SetAmplLimits);
    Visit("DistCoarseValue", false, &I::DistCoarseLimits, &I::SetDistCoarseLimits);
    Visit("WidthCoarseValue", false, &I::WidthCoarseLimits, &I::SetWidthCoarseLimits);
    Visit("DistValue", false, &I::DistLimits, &I::SetDistLimits);
    Visit("DistWidthValue", false, &I::DistWidthLimits, &I::SetDistWidthLimits);
}

// The attribute names of one limit pair, made once per stem: every item of a file
// asks for all of them.
struct TThsLimitNames
{
    // Points at the string literal given in ThsForEachLimits, which lives as long as the program,
    // so nothing is copied or freed.
    const char *Stem;
    QByteArray Max, Min, MaxOn, MinOn;
};

// Finds the prepared names by the text of the stem. The reference stays valid because the table is
// static and does not change once it is built.
const TThsLimitNames &ThsLimitNamesOf(const char *Stem)
{
    // Built on the first call from the same list that drives reading and writing, so a new pair
    // there gets its names without a change here. "ADC_Value" gives "Max_ADC_Value",
    // "Min_ADC_Value", "Max_ADC_ValueCheckOn" and "Min_ADC_ValueCheckOn".
    static const std::vector<TThsLimitNames> all = [] {
        std::vector<TThsLimitNames> v;
        ThsForEachLimits([&](const char *stem, bool, auto, auto) {
            const QByteArray max = QByteArray("Max_") + stem, min = QByteArray("Min_") + stem;
            v.push_back({stem, max, min, max + "CheckOn", min + "CheckOn"});
        });
        return v;
    }();
    for (const TThsLimitNames &n : all)
        if (std::strcmp(n.Stem, Stem) == 0)
            return n;
    return all.front(); // (every stem comes from ThsForEachLimits)
}

// The four attributes of one limit pair in file order: (name, value or flag).
template <class T, class F>
bool ThsLimitAttrs(const char *Stem, bool CheckFlagFirst, TThLimits<T> &Limits, F &&Visit)
{
    // Visit answers whether to go on: the && chain stops at the first false, and the result tells
    // the caller whether all four attributes were handled. The reader relies on this to stop in
    // the middle of a pair, the writer answers true each time. Limits is passed by reference so
    // that the reader can fill it field by field.
    const TThsLimitNames &names = ThsLimitNamesOf(Stem);
    const QByteArray &max = names.Max, &min = names.Min, &maxOn = names.MaxOn, &minOn = names.MinOn;
    if (CheckFlagFirst)
        return Visit(maxOn, Limits.MaxCheckOn) && Visit(max, Limits.Max) && Visit(min, Limits.Min)
               && Visit(minOn, Limits.MinCheckOn);
    return Visit(max, Limits.Max) && Visit(maxOn, Limits.MaxCheckOn) && Visit(min, Limits.Min)
           && Visit(minOn, Limits.MinCheckOn);
}

void ThsWriteLimits(pugi::xml_node Node, const TThresholdSettingsItem &Item)
{
    // The visitor works on a copy of each pair, since ThsLimitAttrs takes a modifiable reference
    // and Item is const here.
    ThsForEachLimits([&](const char *stem, bool first, auto get, auto) {
        auto limits = std::invoke(get, Item);
        ThsLimitAttrs(stem, first, limits, [&](const QByteArray &name, const auto &value) {
            ThsWrite(Node, name.constData(), value);
            return true;
        });
    });
}

// Reads the limits up to the first missing or unreadable attribute; answers the name of
// the attribute that was present and did not read (empty when none).
QByteArray ThsReadLimits(const pugi::xml_node &Node, TThresholdSettingsItem *Item)
{
    // ThsForEachLimits cannot be left early, so this flag turns the remaining calls into no-ops
    // once an attribute is missing or does not read. If "Max_DistValue" is missing, the DistValue
    // and DistWidthValue pairs stay as they were, while the six pairs before them are taken.
    bool going = true;
    QByteArray bad;
    ThsForEachLimits([&](const char *stem, bool first, auto get, auto set) {
        if (!going)
            return;
        // Starting from the item's present pair means that fields after the stopping point go back
        // unchanged when the pair is set below.
        auto limits = std::invoke(get, *Item);
        going = ThsLimitAttrs(stem, first, limits, [&](const QByteArray &name, auto &value) {
            const TThsRead r = ThsRead(Node, name.constData(), value);
            // Set at most once, because a bad attribute also ends the reading. A missing attribute
            // ends it too but leaves the name empty, so strict loading accepts a shortened limit
            // list.
            if (r == TThsRead::Bad)
                bad = name;
            return r == TThsRead::Ok;
        });
        std::invoke(set, Item, limits); // the part read so far
    });
    return bad;
}

// Writes the plain values only; the limit pairs go into their own child element. The names here
// must match those in ThsReadItemValues, which looks attributes up by name, so their order matters
// only for the look of the file.
void ThsWriteItemValues(pugi::xml_node Node, const TThresholdSettingsItem &Item)
{
    // The item's place in its collection: the reader does not use it, and the platform
    // identifier grows with every refill of the collection (each load), so a file saved
    // after a load would differ from the one loaded.
    ThsWrite(Node, "ID", Item.Index());
    ThsWrite(Node, "TSItemID", Item.TSItemID());
    ThsWrite(Node, "ThGroupID", Item.ThGroupID());
    ThsWrite(Node, "Enabled", Item.Enabled());
    ThsWrite(Node, "CaptionName", Item.CaptionName());
    ThsWrite(Node, "Modified", Item.Modified());
    ThsWrite(Node, "DownloadedOk", Item.DownloadedOk());
    ThsWrite(Node, "Selected", Item.Selected());
    ThsWrite(Node, "ADCValue", Item.ADCValue());
    ThsWrite(Node, "DevADCValue", Item.DevADCValue());
    ThsWrite(Node, "AmplValue", Item.AmplValue());
    ThsWrite(Node, "AmplValueUnitCode", Item.AmplValueUnitCode());
    ThsWrite(Node, "AmplValueUnit", Item.AmplValueUnitStr());
    ThsWrite(Node, "DistCoarseValue", Item.DistCoarse());
    ThsWrite(Node, "WidthCoarseValue", Item.WidthCoarse());
    ThsWrite(Node, "DistValue", Item.DistValue());
    ThsWrite(Node, "DistValueUnitCode", Item.DistValueUnitCode());
    ThsWrite(Node, "DistValueUnit", Item.DistValueUnitStr());
    ThsWrite(Node, "DistWidthValue", Item.DistWidthValue());
    ThsWrite(Node, "ValueOkValid", Item.ValueOkValid());
    ThsWrite(Node, "Locked", Item.Locked());
    ThsWrite(Node, "Tag", Item.Tag());
    ThsWrite(Node, "AdcOffset", Item.ADCOffset());
}

// Answers the name of the first attribute that was present and did not read (its
// fallback was taken), or null when every present one read.
const char *ThsReadItemValues(const pugi::xml_node &Node, TThresholdSettingsItem *S)
{
    using I = TThresholdSettingsItem;
    // Reading carries on after a bad attribute so that a lenient caller still gets the remaining
    // values. Only the first bad name is kept, and being a literal it outlives the call.
    const char *bad = nullptr;
    const auto note = [&bad](bool aBad, const char *aName) {
        if (aBad && !bad)
            bad = aName;
    };
    // Where a fallback is given, a value that does not convert replaces the one in S: -1 for the
    // identifiers and the tag, false for flags, an empty text for the caption. Calls without a
    // fallback leave S as it was.
    note(ThsReadInto<int32_t>(Node, "Tag", S, &I::SetTag, -1), "Tag");
    note(ThsReadInto<int32_t>(Node, "TSItemID", S, &I::SetTSItemID, -1), "TSItemID");
    note(ThsReadInto<int32_t>(Node, "ThGroupID", S, &I::SetThGroupID, -1), "ThGroupID");
    note(ThsReadInto<bool>(Node, "Enabled", S, &I::SetEnabled, false), "Enabled");
    note(ThsReadInto<QString>(Node, "CaptionName", S, &I::SetCaptionName, QString()), "CaptionName");
    note(ThsReadInto<bool>(Node, "Modified", S, &I::SetModified), "Modified");
    note(ThsReadInto<bool>(Node, "DownloadedOk", S, &I::SetDownloadedOk), "DownloadedOk");
    note(ThsReadInto<bool>(Node, "Selected", S, &I::SetSelected), "Selected");
    note(ThsReadInto<uint16_t>(Node, "ADCValue", S, &I::SetADCValue), "ADCValue");
    note(ThsReadInto<uint16_t>(Node, "DevADCValue", S, &I::SetDevADCValue), "DevADCValue");
    note(ThsReadInto<int32_t>(Node, "AdcOffset", S, &I::SetADCOffset), "AdcOffset");
    note(ThsReadInto<double>(Node, "AmplValue", S, &I::SetAmplValue), "AmplValue");
    note(ThsReadInto<uint8_t>(Node, "AmplValueUnitCode", S, &I::SetAmplValueUnitCode), "AmplValueUnitCode");
    note(ThsReadInto<QString>(Node, "AmplValueUnit", S, &I::SetAmplValueUnitStr), "AmplValueUnit");
    note(ThsReadInto<uint16_t>(Node, "DistCoarseValue", S, &I::SetDistCoarse), "DistCoarseValue");
    note(ThsReadInto<uint16_t>(Node, "WidthCoarseValue", S, &I::SetWidthCoarse), "WidthCoarseValue");
    note(ThsReadInto<double>(Node, "DistValue", S, &I::SetDistValue), "DistValue");
    note(ThsReadInto<uint8_t>(Node, "DistValueUnitCode", S, &I::SetDistValueUnitCode), "DistValueUnitCode");
    note(ThsReadInto<QString>(Node, "DistValueUnit", S, &I::SetDistValueUnitStr), "DistValueUnit");
    note(ThsReadInto<double>(Node, "DistWidthValue", S, &I::SetDistWidthValue), "DistWidthValue");
    note(ThsReadInto<bool>(Node, "ValueOkValid", S, &I::SetValueOkValid, false), "ValueOkValid");
    note(ThsReadInto<bool>(Node, "Locked", S, &I::SetLocked, false), "Locked");
    return bad;
}

// Copies Source into Target through Target's setters, so Target's limits apply to
// the values before its own limits are replaced.
void ThsCopyThroughSetters(const TThresholdSettingsItem &Source, TThresholdSettingsItem *Target)
{
    Target->SetTag(Source.Tag());
    Target->SetTSItemID(Source.TSItemID());
    Target->SetDownloadedOk(Source.DownloadedOk());
    Target->SetSelected(Source.Selected());
    Target->SetThGroupID(Source.ThGroupID());
    Target->SetCaptionName(Source.CaptionName());
    Target->SetEnabled(Source.Enabled());
    Target->SetADCValue(Source.ADCValue());
    Target->SetDevADCValue(Source.DevADCValue());
    Target->SetADCOffset(Source.ADCOffset());
    Target->SetDistCoarse(Source.DistCoarse());
    Target->SetWidthCoarse(Source.WidthCoarse());
    Target->SetDistValue(Source.DistValue());
    Target->SetDistValueUnitStr(Source.DistValueUnitStr());
    Target->SetDistValueUnitCode(Source.DistValueUnitCode());
    Target->SetDistWidthValue(Source.DistWidthValue());
    Target->SetAmplValue(Source.AmplValue());
    Target->SetAmplValueUnitStr(Source.AmplValueUnitStr());
    Target->SetAmplValueUnitCode(Source.AmplValueUnitCode());
    Target->SetModified(Source.Modified());
    Target->SetValueOkValid(Source.ValueOkValid());
    Target->SetLocked(Source.Locked());
    // The limits go last. Moved up, they would already be in force when the values are set, and
    // the result for a value outside them could differ.
    ThsForEachLimits([&](const char *, bool, auto get, auto set) { std::invoke(set, Target, std::invoke(get, Source)); });
}

// A default item outside any collection: every limit off, so any value is stored.
std::unique_ptr<TThresholdSettingsItem> ThsScratchItem()
{
    // Owned by the pointer before Create runs, so the item is freed even if Create throws. The
    // null argument is what keeps it out of a collection.
    std::unique_ptr<TThresholdSettingsItem> item(new TThresholdSettingsItem());
    item->Create(nullptr);
    return item;
}

} // namespace

TThresholdSettings::TThresholdSettings(QObject *AOwner)
    : TMyComponent(AOwner),
      FThresholdSettingsItems(new TThresholdSettingsItems(this)),
      FItemsLink(new TThresholdSettingsItemsEventLink(this))
{
    // The callback is in place before the link is registered, so no notice from the collection can
    // arrive at a link without a handler.
    FItemsLink->SetOnChanged([this](QObject *) { ItemsChanged(); });
    FThresholdSettingsItems->RegisterLink(FItemsLink);
}

TThresholdSettings::~TThresholdSettings()
{
    // The collection goes with its items, silently: the link must not call back.
    FThresholdSettingsItems->UnRegisterLink(FItemsLink);
}

// Another TThresholdSettings receives the values inside one update, so its listeners hear of the
// whole copy at once. Other destinations, null included, are left to the base class.
void TThresholdSettings::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TThresholdSettings *>(Dest);
    if (!dest) {
        TMyComponent::AssignTo(Dest);
        return;
    }
    WithinUpdate(*dest, [&] {
        dest->SetValid(FValid);
        dest->FThresholdSettingsItems->Assign(FThresholdSettingsItems);
        dest->SetMaxADAmplValue(FMaxADAmplValue);
    });
}

// Copies the contents and keeps the component's own collection object, so the link registered in
// the constructor stays in force. Null and the own collection are ignored.
void TThresholdSettings::SetThresholdSettingsItems(TThresholdSettingsItems *Value)
{
    if (Value && Value != FThresholdSettingsItems)
        FThresholdSettingsItems->Assign(Value);
}

// Like the two range setters below, an equal value is dropped without a notice.
void TThresholdSettings::SetValid(bool Value)
{
    if (Value == FValid)
        return;
    FValid = Value;
    Changed();
}

// Stored without a look at the maximum, so the two range setters can be called in either order.
void TThresholdSettings::SetMinADAmplValue(int32_t Value)
{
    if (Value == FMinADAmplValue)
        return;
    FMinADAmplValue = Value;
    Changed();
}

void TThresholdSettings::SetMaxADAmplValue(int32_t Value)
{
    if (Value == FMaxADAmplValue)
        return;
    FMaxADAmplValue = Value;
    Changed();
}

// Only the outermost call clears the change flags; a nested one must keep what the enclosing
// update has recorded so far. Each call needs a matching EndUpdate, or notices stay held back.
void TThresholdSettings::BeginUpdate()
{
    if (FUpdateCount == 0) {
        FChanged = false;
        FSettingsChanged = false;
    }
    ++FUpdateCount;
}

void TThresholdSettings::EndUpdate()
{
    // A call without a matching BeginUpdate is ignored, which keeps the count from going negative.
    if (FUpdateCount <= 0)
        return;
    if (--FUpdateCount != 0)
        return;
    // The result is taken and the flags are cleared before the handler runs, so a handler that
    // changes the component or opens a new update starts from a clean state.
    const bool fire = FChanged || FSettingsChanged;
    FChanged = false;
    FSettingsChanged = false;
    if (fire && FOnChanged) {
        // Called through a local copy, so a handler that replaces FOnChanged does not destroy the
        // function object that is still running.
        TNotifyEvent handler = FOnChanged;
        handler(this);
    }
}

// Outside an update the handler is called at once. Inside one only the flag is set, and the
// outermost EndUpdate sends a single notice however many changes came in.
void TThresholdSettings::Changed()
{
    FChanged = true;
    if (FUpdateCount == 0 && FOnChanged) {
        TNotifyEvent handler = FOnChanged;
        handler(this);
    }
}

// Reached through the collection's link. The extra flag marks that the change came from the items,
// and the outward notice is the same OnChanged.
void TThresholdSettings::ItemsChanged()
{
    FSettingsChanged = true;
    Changed();
}

// Shifts the ADC value of each item and keeps the sum within the component's range. With a range
// of 0 to 4096, a value of 4000 and an offset of 200, the sum 4200 is cut to 4096. Answers false
// only for an empty list; true does not mean that a value changed.
bool TThresholdSettings::AddOffsetValueToAllItemADAmpl(int32_t aNewOffsetValue)
{
    TThresholdSettingsItems *items = FThresholdSettingsItems;
    if (items->Count() == 0)
        return false;
    // The component's amplitude range as one limit pair, truncating.
    const TThLimits<int64_t> range{FMaxADAmplValue, true, FMinADAmplValue, true};
    // Each changed item can send its own notice through the link; the update folds them into one
    // for the whole shift.
    WithinUpdate(*this, [&] {
        for (int32_t i = 0; i < items->Count(); ++i) {
            TThresholdSettingsItem *item = items->GetItem(i);
            // Added at 64 bits, because an offset near the int32_t limits would overflow a 32-bit
            // sum.
            int64_t sum = int64_t(item->ADCValue()) + aNewOffsetValue;
            range.Check(sum, true);
            // The range bounds are int32_t and may lie outside what an ADC value can hold, so the
            // sum is clamped to 0..65535 before the cast; otherwise 65536 would wrap to 0. The
            // setter then applies the item's own limits.
            item->SetADCValue(uint16_t(std::clamp<int64_t>(sum, 0, std::numeric_limits<uint16_t>::max())));
        }
    });
    return true;
}

// Appends one "Item" with its values as attributes and the limits in a "LimitSettings" child, the
// layout that ThsReadItemIntoScratch expects.
bool TThresholdSettings::SaveItemToXmlNode(pugi::xml_node aParent, TThresholdSettingsItem *aItem)
{
    if (!aParent || !aItem)
        return false;
    pugi::xml_node node = aParent.append_child("Item");
    if (!node)
        return false;
    ThsWriteItemValues(node, *aItem);
    pugi::xml_node limits = node.append_child("LimitSettings");
    if (!limits) {
        // Takes the half-written element out again, so that an item reported as not saved leaves
        // no trace in the list.
        aParent.remove_child(node);
        return false;
    }
    ThsWriteLimits(limits, *aItem);
    return true;
}

// The header values come from this component, the items from the list passed in, which need not be
// its own. The root should not hold an "ItemsData" yet: a new one is appended, while the loader
// takes the first it finds.
bool TThresholdSettings::GetThresholdSettingsItemsValuesInXmlNode(pugi::xml_node aXmlRootItem,
                                                                  TThresholdSettingsItems *aSaveItems)
{
    if (!aXmlRootItem || !aSaveItems)
        return false;
    try {
        const int32_t count = aSaveItems->Count();
        V3Xml::SetInt(aXmlRootItem, "RecordNumber", count);
        V3Xml::SetBool(aXmlRootItem, "Valid", FValid);
        V3Xml::SetInt(aXmlRootItem, "MaxADAmplValue", FMaxADAmplValue);
        V3Xml::SetInt(aXmlRootItem, "MinADAmplValue", FMinADAmplValue);
        pugi::xml_node data = aXmlRootItem.append_child("ItemsData");
        if (!data)
            return false;
        int32_t written = 0;
        for (int32_t i = 0; i < count; ++i)
            if (SaveItemToXmlNode(data, aSaveItems->GetItem(i)))
                ++written;
        // An empty list ends here with success, 0 written of 0; the check for nothing written
        // therefore concerns only lists that had items.
        if (written == count)
            return true;
        if (written == 0)
            return false;
        // The loader compares RecordNumber with the items it takes, so the number must match what
        // was really written. With 5 items of which 1 failed, the 5 set above becomes 4.
        V3Xml::SetInt(aXmlRootItem, "RecordNumber", written);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

namespace {

QString ThsText(const char *aText)
{
    return QCoreApplication::translate("TThresholdSettings", aText);
}

QString ThsBadValue(const pugi::xml_node &aNode, const char *aName)
{
    // The three texts go into one arg call, which replaces the markers in a single pass. Chained
    // calls would treat a "%2" inside the file's value as a marker.
    return ThsText("the value %1=\"%2\" does not read: %3")
        .arg(QString::fromUtf8(aName), QString::fromUtf8(aNode.attribute(aName).value()), XmlElementPlace(aNode));
}

// The first of the eight checked values that lies outside the item's own limits (as the
// file gives them), or null. The program's setters never store such a value.
const char *ThsValueOutsideLimits(TThresholdSettingsItem &aItem)
{
    // Copies, because Check takes its value by reference and can cut it to the range; here it is
    // only asked, with false. The names returned below are the XML attribute names, so the caller
    // can look up the original text in the element.
    uint16_t adc = aItem.ADCValue(), devAdc = aItem.DevADCValue(), dist = aItem.DistCoarse(),
             width = aItem.WidthCoarse();
    double distValue = aItem.DistValue(), widthValue = aItem.DistWidthValue(), ampl = aItem.AmplValue();
    int32_t offset = aItem.ADCOffset();
    if (!aItem.ADCLimits().Check(adc, false))
        return "ADCValue";
    if (!aItem.DevADCLimits().Check(devAdc, false))
        return "DevADCValue";
    if (!aItem.DistCoarseLimits().Check(dist, false))
        return "DistCoarseValue";
    if (!aItem.WidthCoarseLimits().Check(width, false))
        return "WidthCoarseValue";
    if (!aItem.DistLimits().Check(distValue, false))
        return "DistValue";
    if (!aItem.DistWidthLimits().Check(widthValue, false))
        return "DistWidthValue";
    if (!aItem.AmplLimits().Check(ampl, false))
        return "AmplValue";
    if (!aItem.ADCOffsetLimits().Check(offset, false))
        return "AdcOffset";
    return nullptr;
}

// An "Item" element into a scratch item (every limit off, outside any collection).
// Lenient (aWhy null): a value that does not read takes its default, as the reader of
// one item does. Strict (aWhy given): such a value, a limit that is there but does not
// read, or a value outside the item's own limits refuses the element, with the reason.
bool ThsReadItemIntoScratch(const pugi::xml_node &aNode, TThresholdSettingsItem *aScratch, QString *aWhy = nullptr)
{
    // Always answers false, so each refusal is a single return. The reason is stored only for a
    // strict caller.
    const auto refuse = [aWhy](const QString &aReason) {
        if (aWhy)
            *aWhy = aReason;
        return false;
    };
    if (!aNode || std::strcmp(aNode.name(), "Item") != 0)
        return refuse(ThsText("an element that is no item: %1").arg(XmlElementPlace(aNode)));
    int32_t id = 0;
    // The ID must be there and convert in both modes, although its number goes nowhere; an element
    // without it is refused.
    if (!V3Xml::ReadInt(aNode, "ID", id))
        return refuse(ThsText("an item without an ID that reads: %1").arg(XmlElementPlace(aNode))); // its value is not used
    try {
        const char *bad = ThsReadItemValues(aNode, aScratch);
        const pugi::xml_node limits = aNode.child("LimitSettings");
        // Without a "LimitSettings" child the limits of the scratch item stay off, and the range
        // check below then has nothing to object to.
        const QByteArray badLimit = limits ? ThsReadLimits(limits, aScratch) : QByteArray();
        if (!aWhy)
            return true;
        // From here on strict mode only. The reasons are tried in a fixed order: a value that does
        // not convert, then a limit that does not, then a value out of range. The range check has
        // to be last because it compares the values with limits that must both have been read.
        if (bad)
            return refuse(ThsBadValue(aNode, bad));
        if (!badLimit.isEmpty())
            return refuse(ThsBadValue(limits, badLimit.constData()));
        // This can still see a bad value because the scratch item took it with limits off. An
        // ADCValue of 900 under a switched-on maximum of 800 is stored as 900 and refused here.
        if (const char *outside = ThsValueOutsideLimits(*aScratch))
            return refuse(ThsText("the value %1=\"%2\" lies outside the item's limits: %3")
                              .arg(QString::fromUtf8(outside), QString::fromUtf8(aNode.attribute(outside).value()),
                                   XmlElementPlace(aNode)));
        return true;
    } catch (const std::exception &) {
        return refuse(ThsText("an item that does not read: %1").arg(XmlElementPlace(aNode)));
    }
}

} // namespace

// Reads leniently into a scratch item first, so a refused element leaves aTarget untouched. The
// copy then runs inside one update of the target, whose current limits apply to the incoming
// values.
bool TThresholdSettings::LoadItemFromXmlNode(const pugi::xml_node &aNode, TThresholdSettingsItem *aTarget)
{
    if (!aTarget)
        return false;
    std::unique_ptr<TThresholdSettingsItem> scratch = ThsScratchItem();
    if (!ThsReadItemIntoScratch(aNode, scratch.get()))
        return false;
    WithinUpdate(*aTarget, [&] { ThsCopyThroughSetters(*scratch, aTarget); });
    return true;
}

// Fills the list from the children of "ItemsData" and adds to aLoaded for each one taken. With
// aCopyDataToDirect the values go into items already in the list; otherwise the list is emptied
// and rebuilt. Neither mode is rolled back: items taken before a refused element stay.
bool TThresholdSettings::ReadItems(const pugi::xml_node &aItemsData, TThresholdSettingsItems *aLoadItems,
                                   bool aCopyDataToDirect, int32_t &aLoaded)
{
    bool ok = true;
    WithinUpdate(*aLoadItems, [&] {
        if (!aCopyDataToDirect)
            aLoadItems->Clear();
        for (pugi::xml_node node = aItemsData.first_child(); node; node = node.next_sibling()) {
            if (node.type() != pugi::node_element)
                continue; // comments, stray text
            // A fresh scratch item each time: a value the reader drops must not keep
            // the previous element's value. Read into it directly: a second scratch
            // copied through its setters (limits off, no collection) would store the same.
            std::unique_ptr<TThresholdSettingsItem> scratch = ThsScratchItem();
            // Passing the error text selects strict reading. The first refused element ends the
            // load, and its reason is already in FLastLoadError.
            if (!ThsReadItemIntoScratch(node, scratch.get(), &FLastLoadError)) {
                ok = false;
                break;
            }
            const bool taken = aCopyDataToDirect ? aLoadItems->CopyFromOtherItem(scratch.get())
                                                 : aLoadItems->AddFromOtherItem(scratch.get());
            // An element the list does not take is no reason to stop: ok stays true and only the
            // count falls short, which the caller compares with RecordNumber. The first such
            // reason is kept, later ones are dropped.
            if (taken)
                ++aLoaded;
            else if (FLastLoadError.isEmpty())
                FLastLoadError = aCopyDataToDirect
                                     ? ThsText("the list has no item with the TSItemID of %1").arg(XmlElementPlace(node))
                                     : ThsText("the list takes no further item: %1").arg(XmlElementPlace(node));
        }
    });
    return ok;
}

// Checks the header of the list before touching anything, then loads the items and last sets the
// component's own values. True requires that no element was refused and that the number taken
// equals RecordNumber.
bool TThresholdSettings::LoadThresholdSettingsItemsValuesFromXmlNode(const pugi::xml_node &aXmlRootItem,
                                                                     TThresholdSettingsItems *aLoadItems,
                                                                     bool aCopyDataToDirect)
{
    FLastLoadError.clear();
    if (!aXmlRootItem || !aLoadItems) {
        FLastLoadError = ThsText("the list is missing");
        return false;
    }
    // Stays at -1 when the load ends before the items are reached, which sets that case apart from
    // a load that took 0 items.
    FAktLoadedItemCount = -1;
    // These values apply when the optional header attributes are absent; an attribute that is
    // present but does not convert fails the load instead.
    int32_t recordNumber = 0, maxAmpl = 4096, minAmpl = 0;
    bool valid = false;
    if (!V3Xml::ReadInt(aXmlRootItem, "RecordNumber", recordNumber)) {
        FLastLoadError = V3Xml::HasAttr(aXmlRootItem, "RecordNumber")
                             ? ThsBadValue(aXmlRootItem, "RecordNumber")
                             : ThsText("the list says not how many items it holds (no RecordNumber): %1")
                                   .arg(XmlElementPlace(aXmlRootItem));
        return false;
    }
    // The three reads run while the list of pairs is built, before the first pass of the loop, and
    // fill the locals above. The loop only looks for the first failure, and the component's
    // members are still unchanged at that point.
    for (const auto &[name, bad] :
         {std::pair{"Valid", ThsRead(aXmlRootItem, "Valid", valid) == TThsRead::Bad},
          std::pair{"MaxADAmplValue", ThsRead(aXmlRootItem, "MaxADAmplValue", maxAmpl) == TThsRead::Bad},
          std::pair{"MinADAmplValue", ThsRead(aXmlRootItem, "MinADAmplValue", minAmpl) == TThsRead::Bad}})
        if (bad) {
            FLastLoadError = ThsBadValue(aXmlRootItem, name);
            return false;
        }
    const pugi::xml_node data = aXmlRootItem.child("ItemsData");
    if (!data) {
        FLastLoadError = ThsText("the list has no ItemsData element: %1").arg(XmlElementPlace(aXmlRootItem));
        return false;
    }
    int32_t loaded = 0;
    bool ok = false;
    try {
        ok = ReadItems(data, aLoadItems, aCopyDataToDirect, loaded);
    } catch (const std::exception &) {
        ok = false;
        if (FLastLoadError.isEmpty())
            FLastLoadError = ThsText("the list's items do not read");
    }
    // Runs even when the items failed to load, so the range and the flag follow the file once its
    // header has been read. The update limits this to one notice.
    WithinUpdate(*this, [&] {
        SetMinADAmplValue(minAmpl);
        SetMaxADAmplValue(maxAmpl);
        SetValid(valid);
    });
    FAktLoadedItemCount = loaded;
    if (ok && loaded != recordNumber && FLastLoadError.isEmpty())
        FLastLoadError =
            ThsText("the list holds %1 items where its RecordNumber says %2").arg(loaded).arg(recordNumber);
    // A reason may have been noted although the counts agree: with a RecordNumber of 4 and 5
    // elements of which the list took 4, the load succeeds, and the note about the fifth is
    // dropped so that a text always means failure.
    if (ok && loaded == recordNumber)
        FLastLoadError.clear();
    return ok && loaded == recordNumber;
}
