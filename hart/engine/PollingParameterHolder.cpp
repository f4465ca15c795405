/*
 * Keeps a table of polled parameters, reports its changes to observers and converts it to and from
 * XML. An item setter stores a differing value and then reports it; the table's overrides of the
 * collection hooks pass events to the registered links and after them to the table's own handler.
 * Calls that take a parameter number go through FoundItem, and edits of several fields are
 * bracketed by BeginUpdate and EndUpdate. Loading fills a temporary table first and copies it over
 * the target only when the record count agrees.
 */
#include "PollingParameterHolder.h"

#include "Format.h"

#include <QLocale>

#include <cmath>

// ---------------------------------------------------------------- TPollingParamItem

void TPollingParamItem::InitValues()
{
    // Sets the same defaults as the field initialisers in the class, so a changed default has to
    // be changed in both places.
    TBaseItem::InitValues();
    FSelected = false;
    FChecked = true;
    FUplDwnlChecked = false;
    FValueValid = false;
    FParameterNumberID = -1;
    FValue = 0;
    FValueUnitCode = 0;
    FValueUnitStr.clear();
    FParamCaptionName.clear();
    FGroupID = -1;
}

void TPollingParamItem::AssignTo(TPersistent *Dest)
{
    // Writes the fields directly and not through the setters, so no field reports a change of its
    // own here. FOnChanged is not copied: a handler stays with its item. A new field has to be
    // added to this list, or copied and loaded tables lose it.
    if (auto *dest = dynamic_cast<TPollingParamItem *>(Dest)) {
        dest->FSelected = FSelected;
        dest->FChecked = FChecked;
        dest->FUplDwnlChecked = FUplDwnlChecked;
        dest->FParameterNumberID = FParameterNumberID;
        dest->FValue = FValue;
        dest->FValueValid = FValueValid;
        dest->FValueUnitCode = FValueUnitCode;
        dest->FValueUnitStr = FValueUnitStr;
        dest->FParamCaptionName = FParamCaptionName;
        dest->FGroupID = FGroupID;
    }
    TBaseItem::AssignTo(Dest);
}

void TPollingParamItem::Changed(bool AllItems)
{
    TBaseItem::Changed(AllItems);
    // The item's own handler stays silent while an update is open. It is called through a local
    // copy, so it may replace FOnChanged while it runs.
    if (!UpdateInProgress())
        if (const TPollingItemChangedEvent handler = FOnChanged)
            handler(this, Index());
}

void TPollingParamItem::SelectedChanged()
{
    // A selection change is reported twice, first as an ordinary item change and then as the
    // table's selection event. The second is not held back by an open update. An item outside such
    // a table sends only the first.
    Changed(false);
    if (auto *items = qobject_cast<TPollingParamItems *>(Collection()))
        items->DoSelectedItem(this);
}

template <class T>
void TPollingParamItem::Store(T &aField, const T &aValue)
{
    // An equal value is dropped without a report, so repeated polling of an unchanged field stays
    // quiet. The field is written before Changed runs, so handlers read the new value.
    if (aValue == aField)
        return;
    aField = aValue;
    Changed(false);
}

void TPollingParamItem::SetSelected(bool Value)
{
    // Does not use Store, because a change has to reach SelectedChanged for the table's selection
    // event to go out.
    if (Value == FSelected)
        return;
    FSelected = Value;
    SelectedChanged();
}

void TPollingParamItem::SetChecked(bool Value) { Store(FChecked, Value); }
void TPollingParamItem::SetUplDwnl(bool Value) { Store(FUplDwnlChecked, Value); }
void TPollingParamItem::SetValidValue(bool Value) { Store(FValueValid, Value); }
void TPollingParamItem::SetNumberID(int32_t Value) { Store(FParameterNumberID, Value); }
void TPollingParamItem::SetValueUnitCode(int32_t Value) { Store(FValueUnitCode, Value); }
void TPollingParamItem::SetValueUnitStr(const QString &Value) { Store(FValueUnitStr, Value); }
void TPollingParamItem::SetCaptionName(const QString &Value) { Store(FParamCaptionName, Value); }
void TPollingParamItem::SetGroupID(int32_t Value) { Store(FGroupID, Value); }

void TPollingParamItem::SetValue(double Value)
{
    if (Value == FValue) // a NaN on either side never compares equal
        return;
    FValue = Value;
    ValueChanged();
}

// ---------------------------------------------------------------- TPollingParamItems

TPollingParamItems::TPollingParamItems(QObject *AOwner)
    : TBaseItems(AOwner, TMyCollectionItemClass::Of<TPollingParamItem>())
{
}

TPollingParamItems::~TPollingParamItems() = default;

void TPollingParamItems::Assign(TPersistent *Source)
{
    // A source of another type is left to the base class.
    auto *source = dynamic_cast<TPollingParamItems *>(Source);
    if (!source) {
        TBaseItems::Assign(Source);
        return;
    }
    // The catch block closes the update before it throws on; an update left open would keep
    // DoChanged silent from then on.
    BeginUpdate();
    try {
        Clear();
        // Besides the items, the target takes over the source's add-on-update setting and its
        // enabled state.
        FAddNewItemATUpdateNotFound = source->FAddNewItemATUpdateNotFound;
        SetEnabled(source->FEnabled);
        for (int32_t i = 0; i < source->Count(); ++i)
            AddFromOtherItem(source->GetItem(i));
        SetModified(true);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

bool TPollingParamItems::AddFromOtherItem(TPollingParamItem *aOtherItem)
{
    if (!aOtherItem)
        return false;
    // The number is not compared with those already listed, so duplicates in a source table are
    // copied along, unlike in AddNewItem.
    Add()->Assign(aOtherItem);
    return true;
}

TPollingParamItem *TPollingParamItems::FoundItem(int32_t aParameterNumID) const
{
    // A linear scan, so each call by number costs up to one pass over the table. -1 finds an item
    // whose number was never set.
    for (int32_t i = 0; i < Count(); ++i)
        if (TPollingParamItem *item = GetItem(i); item && item->NumberID() == aParameterNumID)
            return item;
    return nullptr;
}

void TPollingParamItems::FillNew(TPollingParamItem *aItem, int32_t aNum, const QString *aCaption, double aValue,
                                 int32_t aUnitCode, const QString &aUnitStr, int32_t aGroupID)
{
    // The open update holds back the item's own handler until all fields are in, so it does not
    // see a new number beside an old value or unit.
    aItem->BeginUpdate();
    aItem->SetNumberID(aNum);
    // A null caption leaves the new item's caption empty.
    if (aCaption)
        aItem->SetCaptionName(*aCaption);
    aItem->SetValue(aValue);
    aItem->SetValueUnitCode(aUnitCode);
    aItem->SetValueUnitStr(aUnitStr);
    // A new item arrives together with a value, so it counts as valid at once.
    aItem->SetValidValue(true);
    aItem->SetGroupID(aGroupID);
    aItem->EndUpdate();
}

TPollingParamItem *TPollingParamItems::AddNewItem(int32_t aParameterNumID, const QString &aParameterCaptionName,
                                                  double aValue, int32_t aValueUnitCode, const QString &aValueUnitStr,
                                                  int32_t aGroupID)
{
    // Tested before Add, so a number already listed leaves the table as it was and sends no add
    // event.
    if (FoundItem(aParameterNumID))
        return nullptr;
    TPollingParamItem *item = Add();
    FillNew(item, aParameterNumID, &aParameterCaptionName, aValue, aValueUnitCode, aValueUnitStr, aGroupID);
    return item;
}

TPollingParamItem *TPollingParamItems::AddNewItem(int32_t aParameterNumID, double aValue, int32_t aValueUnitCode,
                                                  const QString &aValueUnitStr, int32_t aGroupID)
{
    if (FoundItem(aParameterNumID))
        return nullptr;
    TPollingParamItem *item = Add();
    FillNew(item, aParameterNumID, nullptr, aValue, aValueUnitCode, aValueUnitStr, aGroupID);
    return item;
}

TPollingParamItem *TPollingParamItems::InsertNewItem(int32_t aIndex, int32_t aParameterNumID,
                                                     const QString &aParameterCaptionName, double aValue,
                                                     int32_t aValueUnitCode, const QString &aValueUnitStr,
                                                     int32_t aGroupID)
{
    // The whole table is searched, not just the neighbourhood of aIndex, so an insert cannot bring
    // in a second item with the same number.
    if (FoundItem(aParameterNumID))
        return nullptr;
    TPollingParamItem *item = Insert(aIndex);
    FillNew(item, aParameterNumID, &aParameterCaptionName, aValue, aValueUnitCode, aValueUnitStr, aGroupID);
    return item;
}

bool TPollingParamItems::UpdateFound(int32_t aNum, const QString *aCaption, const double *aValue,
                                     int32_t aUnitCode, const QString &aUnitStr)
{
    TPollingParamItem *item = FoundItem(aNum);
    // An unknown number is an error for the caller unless the table was set to add such items.
    if (!item && !FAddNewItemATUpdateNotFound)
        return false;
    // An item added here keeps the default group -1, because an update carries no group.
    if (!item)
        item = Add();
    item->BeginUpdate();
    // No change for an item that was found; needed for one just added, which still has the number
    // -1.
    item->SetNumberID(aNum);
    if (aCaption)
        item->SetCaptionName(*aCaption);
    if (aValue)
        item->SetValue(*aValue);
    // For an item with code 5 and text "a", a call with 6 and "b" changes both, one with -2 and
    // "b" leaves 5 and changes the text, and one with -1 leaves both.
    if (aUnitCode >= 0)
        item->SetValueUnitCode(aUnitCode);
    if (aUnitCode >= 0 || aUnitCode <= -2)
        item->SetValueUnitStr(aUnitStr);
    // Each update that finds or adds an item marks it valid, also one that brings only a unit.
    item->SetValidValue(true);
    item->EndUpdate();
    return true;
}

bool TPollingParamItems::UpdateItem(int32_t aParameterNumID, const QString &aParameterCaptionName, double aValue,
                                    int32_t aValueUnitCode, const QString &aValueUnitStr)
{
    return UpdateFound(aParameterNumID, &aParameterCaptionName, &aValue, aValueUnitCode, aValueUnitStr);
}

bool TPollingParamItems::UpdateItem(int32_t aParameterNumID, double aValue, int32_t aValueUnitCode,
                                    const QString &aValueUnitStr)
{
    return UpdateFound(aParameterNumID, nullptr, &aValue, aValueUnitCode, aValueUnitStr);
}

bool TPollingParamItems::UpdateItemUnit(int32_t aParameterNumID, int32_t aValueUnitCode, const QString &aValueUnitStr)
{
    return UpdateFound(aParameterNumID, nullptr, nullptr, aValueUnitCode, aValueUnitStr);
}

float TPollingParamItems::GetValue(int32_t aParameterNumID) const
{
    const TPollingParamItem *item = FoundItem(aParameterNumID);
    // An unknown number reads as 0, just like a stored 0; a caller that must tell them apart uses
    // FoundItem. The stored double is narrowed to float here.
    return item ? float(item->Value()) : 0.0f;
}

QString TPollingParamItems::GetValueUnitStr(int32_t aParameterNumID) const
{
    const TPollingParamItem *item = FoundItem(aParameterNumID);
    return item ? item->ValueUnitStr() : QString();
}

void TPollingParamItems::SetAll(void (TPollingParamItem::*aSetter)(bool),
                                const std::function<bool(const TPollingParamItem *)> &aValue)
{
    // One update around the loop keeps DoChanged from running for each item. The new state is
    // asked for right before each item is set, so the invert calls see that item's old flag, and
    // setters skip items already in the wanted state.
    BeginUpdate();
    for (int32_t i = 0; i < Count(); ++i)
        if (TPollingParamItem *item = GetItem(i))
            (item->*aSetter)(aValue(item));
    EndUpdate();
}

int32_t TPollingParamItems::CountOf(bool (TPollingParamItem::*aGetter)() const) const
{
    int32_t n = 0;
    for (int32_t i = 0; i < Count(); ++i)
        if (const TPollingParamItem *item = GetItem(i); item && (item->*aGetter)())
            ++n;
    return n;
}

void TPollingParamItems::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    // Sent even while an update is open, unlike DoChanged; the flag is already set, so listeners
    // read the new state.
    FEventLinks.Deliver(&TBaseEventLink::OnEnabledChanged, this);
    if (const TNotifyEvent handler = FOnEnabledChanged)
        handler(this);
}

void TPollingParamItems::SetModified(bool Value)
{
    // Only a flip of the flag calls Changed. After the first edit further SetModified(true) calls
    // do nothing, until someone sets the flag back to false, which itself reports a change.
    if (Value == FModified)
        return;
    FModified = Value;
    Changed();
}

void TPollingParamItems::DeliverItem(const TPollingParamItemEvent &(TPollingParamTableEventLinks::*aLink)() const,
                                     const TPollingParamItemEvent &aOwn, TPollingParamItem *aItem)
{
    // aLink names the callback to fetch from each link, and the table goes along as sender. The
    // own handler runs from a copy, so it may replace itself during the call.
    FEventLinks.Deliver(aLink, this, aItem);
    if (const TPollingParamItemEvent handler = aOwn)
        handler(this, aItem);
}

void TPollingParamItems::Update(TMyCollectionItem *Item)
{
    TBaseItems::Update(Item);
    // Without an item, or with one of another type, only the base class acts: no item event goes
    // out and the table is not marked modified here.
    if (auto *item = qobject_cast<TPollingParamItem *>(Item)) {
        DeliverItem(&TPollingParamTableEventLinks::OnItemChanged, FOnItemChanged, item);
        SetModified(true);
    }
}

void TPollingParamItems::Notify(TMyCollectionItem *Item, TCollectionNotification Action)
{
    auto *item = qobject_cast<TPollingParamItem *>(Item);
    if (!item)
        return;
    // Each action other than cnAdded goes out as a deletion, so a further kind of action would
    // need a branch of its own.
    if (Action == TCollectionNotification::cnAdded)
        DeliverItem(&TPollingParamTableEventLinks::OnAddOrInsertItem, FOnAddItem, item);
    else
        DeliverItem(&TPollingParamTableEventLinks::OnDelItem, FOnDelItem, item);
    SetModified(true);
}

void TPollingParamItems::DoSelectedItem(TPollingParamItem *Item)
{
    DeliverItem(&TPollingParamTableEventLinks::OnSelectedItem, FOnSelectedItem, Item);
}

void TPollingParamItems::DoBeginUpdate()
{
    FEventLinks.Deliver(&TBaseEventLink::OnBeginUpdate, this);
    if (const TNotifyEvent handler = FOnBeginUpdate)
        handler(this);
}

void TPollingParamItems::DoEndUpdate()
{
    FEventLinks.Deliver(&TBaseEventLink::OnEndUpdate, this);
    if (const TNotifyEvent handler = FOnEndUpdate)
        handler(this);
}

void TPollingParamItems::DoChanged()
{
    // Held back while an update is open, so a bulk edit such as SetAll does not report the table
    // again and again.
    if (UpdateInProgress())
        return;
    FEventLinks.Deliver(&TBaseEventLink::OnChanged, this);
    if (const TNotifyEvent handler = FOnChanged)
        handler(this);
}

// ---------------------------------------------------------------- TPollingParameterHolder

TPollingParameterHolder::TPollingParameterHolder(QObject *AOwner)
    : TMyComponent(AOwner), FParamterTable(new TPollingParamItems(this))
{
}

// Nothing to delete here: the table was created with this holder as its owner and goes with it as
// a Qt child.
TPollingParameterHolder::~TPollingParameterHolder() = default;

void TPollingParameterHolder::Assign(TPersistent *Source)
{
    if (auto *source = dynamic_cast<TPollingParameterHolder *>(Source)) {
        // Copies the contents into the existing table, so links registered with it and pointers to
        // it stay good. FLastLoadedPNum is not copied.
        FParamterTable->Assign(source->FParamterTable);
        return;
    }
    TMyComponent::Assign(Source);
}

void TPollingParameterHolder::SetPollingParameterTable(TPollingParamItems *Value)
{
    // The own table is left out because Assign clears its target before copying, which would empty
    // the source too.
    if (Value && Value != FParamterTable)
        FParamterTable->Assign(Value);
}

void TPollingParameterHolder::SetEnabled(bool Value)
{
    if (FParamterTable)
        FParamterTable->SetEnabled(Value);
}

bool TPollingParameterHolder::AddParametersToXMLNode(pugi::xml_node aXMLRoot, const QString &aItemsRootName) const
{
    if (!aXMLRoot || aItemsRootName.isEmpty())
        return false;
    pugi::xml_node root = aXMLRoot.append_child(aItemsRootName.toUtf8().constData());
    if (!root)
        return false;
    pugi::xml_attribute count = root.append_attribute("RecordCount");
    // A placeholder that keeps the attribute on the element from the start; the real number is
    // known only after the loop.
    count.set_value(0);
    const TFormatSettings &fs = TFormatSettings::Invariant();
    int32_t written = 0;
    for (int32_t i = 0; i < FParamterTable->Count(); ++i) {
        const TPollingParamItem *item = FParamterTable->GetItem(i);
        // A null item or a failed append leaves an empty node and is skipped. It is then missing
        // from the written count, which makes the result false.
        pugi::xml_node node = item ? root.append_child("Item") : pugi::xml_node();
        if (!node)
            continue;
        // Selection, the two check flags and validity are not written, so they do not survive a
        // save and load.
        node.append_attribute("PID").set_value(item->NumberID());
        node.append_attribute("CaptionName").set_value(item->CaptionName().toUtf8().constData());
        // The shortest text that reads back the same double: a value survives a write and read.
        const double value = item->Value();
        // 0.1 is written as 0.1, without the digits of its binary rounding. Infinities and NaN go
        // to FloatToStr, with the same invariant settings the loader parses with, so the system's
        // decimal sign plays no part.
        const QString valueText =
            std::isfinite(value) ? QString::number(value, 'g', QLocale::FloatingPointShortest) : FloatToStr(value, fs);
        node.append_attribute("Value").set_value(valueText.toUtf8().constData());
        node.append_attribute("Unit").set_value(item->ValueUnitStr().toUtf8().constData());
        node.append_attribute("UnitCode").set_value(item->ValueUnitCode());
        node.append_attribute("Group").set_value(item->GroupID());
        ++written;
    }
    // The number of elements really written, not the table's count, since the loader compares it
    // with the items it could read.
    count.set_value(written);
    return written == FParamterTable->Count();
}

static bool PollingParameterHolder_ReadInt(const pugi::xml_node &aNode, const char *aName, int32_t &aValue)
{
    const pugi::xml_attribute a = aNode.attribute(aName);
    // A missing attribute fails before any parsing; blanks around the number are accepted.
    return a && TryStrToInt(QString::fromUtf8(a.value()).trimmed(), aValue);
}

// One "Item" element into a new item of aTable; false (nothing added) when an
// attribute is missing or unreadable.
static bool PollingParameterHolder_ReadItem(const pugi::xml_node &aNode, TPollingParamItems &aTable)
{
    int32_t pid = 0, unitCode = 0, group = 0;
    double value = 0;
    const pugi::xml_attribute caption = aNode.attribute("CaptionName");
    const pugi::xml_attribute unit = aNode.attribute("Unit");
    const pugi::xml_attribute valueText = aNode.attribute("Value");
    // Everything is parsed before Add, so a bad element never leaves a half-filled item to take
    // back. Caption and unit may be empty texts, but their attributes have to be there.
    if (!PollingParameterHolder_ReadInt(aNode, "PID", pid) || !PollingParameterHolder_ReadInt(aNode, "UnitCode", unitCode)
        || !PollingParameterHolder_ReadInt(aNode, "Group", group) || !caption || !unit || !valueText
        || !TryStrToFloat(QString::fromUtf8(valueText.value()).trimmed(), value, TFormatSettings::Invariant()))
        return false;
    TPollingParamItem *item = aTable.Add();
    // Validity is not set, so a loaded item counts as not valid until an update brings a value or
    // SetAllItemValidState is called.
    item->BeginUpdate();
    item->SetNumberID(pid);
    item->SetCaptionName(QString::fromUtf8(caption.value()));
    item->SetValue(value);
    item->SetValueUnitStr(QString::fromUtf8(unit.value()));
    item->SetValueUnitCode(unitCode);
    item->SetGroupID(group);
    item->EndUpdate();
    return true;
}

bool TPollingParameterHolder::GetParametersFromXMLNode(pugi::xml_node aXMLRoot, TPollingParamItems *aParameterTable,
                                                       const QString &aItemsRootName)
{
    if (!aXMLRoot || aItemsRootName.isEmpty())
        return false;
    const pugi::xml_node root = aXMLRoot.child(aItemsRootName.toUtf8().constData());
    int32_t recordCount = 0;
    if (!root || !PollingParameterHolder_ReadInt(root, "RecordCount", recordCount))
        return false;
    // Items are gathered in a local table, so a load that fails halfway leaves the target's items
    // and observers untouched.
    TPollingParamItems read;
    int32_t count = 0;
    // An unreadable element does not stop the loop but is not counted: with a RecordCount of 3 and
    // one bad element of three, count ends at 2 and the load is refused.
    for (pugi::xml_node node = root.child("Item"); node; node = node.next_sibling("Item"))
        count += PollingParameterHolder_ReadItem(node, read) ? 1 : 0;
    if (count != recordCount) {
        FLastLoadedPNum = -1;
        return false;
    }
    FLastLoadedPNum = count;
    // Assign copies these two settings as well, so a successful load leaves the target enabled and
    // with adding on update switched off, whatever it had before.
    read.SetEnabled(true);
    read.SetAddNewItemAtUpdate(false);
    (aParameterTable ? aParameterTable : FParamterTable)->Assign(&read);
    return true;
}
