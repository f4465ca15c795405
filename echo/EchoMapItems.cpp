/*
 * Keeps the samples of one echo map in order, fills them and tells observers about changes. The
 * AddNewItem and InsertNewItem forms pack their arguments into a TSampleFill and go through
 * InsertFilled, the UpdateItem forms through UpdateFilled; both end in FillSample. Updates nest,
 * so the steps of one operation join into one change notice at the outermost end, while item
 * notices go out at once. The window info counts its own updates and passes its changes on to the
 * map. Adding a sample also sets the unit-code table shared by the samples of all maps.
 */
#include "EchoMapItems.h"

#include "WithinUpdate.h"

#include <algorithm>

namespace {

double EchoMapItemsSelectedValue(const TEchoMapItem *aItem, TEchoMapItemsFGSettings aWhichValue)
{
    switch (aWhichValue) {
    case tEMIF_ByDist:
        return aItem->DistValue();
    case tEMIF_ByAmpl:
        return aItem->AmplValue();
    default:
        // The AD value also serves any setting other than the two above; a uint16_t fits a double
        // exactly.
        return aItem->ADValue();
    }
}

} // namespace

// ================================================================ TEchoMapWinInfo

void TEchoMapWinInfo::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TEchoMapWinInfo *>(Dest);
    if (!dest) {
        TPersistent::AssignTo(Dest);
        return;
    }
    dest->FUplDwlChecked = FUplDwlChecked;
    dest->FValueOkValid = FValueOkValid;
    dest->FWinStartPozIndex = FWinStartPozIndex;
    dest->FWinWidthItemCount = FWinWidthItemCount;
    dest->FWinStartPozDist = FWinStartPozDist;
    dest->FWinWidthInDist = FWinWidthInDist;
    dest->FDistUnitCode = FDistUnitCode;
    dest->FHeight = FHeight;
    dest->FHeightUnitCode = FHeightUnitCode;
    // Reported even if no field differed. The target's handler and update count are its own and
    // are not copied; inside an update of the target the notice waits for its outermost EndUpdate.
    dest->Changed();
}

void TEchoMapWinInfo::BeginUpdate()
{
    // Only the outermost call clears the mark, so a nested update cannot lose a change made before
    // it.
    if (FUpdateCount == 0)
        FChanged = false;
    ++FUpdateCount;
}

void TEchoMapWinInfo::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored, which keeps the count from going
    // negative.
    if (FUpdateCount <= 0)
        return;
    --FUpdateCount;
    // The count is already 0 here, so Changed delivers. Two nested updates with three changed
    // fields give one call, at the second EndUpdate.
    if (FUpdateCount == 0 && FChanged)
        Changed();
}

void TEchoMapWinInfo::Changed()
{
    FChanged = true;
    if (FUpdateCount == 0 && FOnChanged) {
        // The copy keeps the running handler alive if it replaces OnChanged through SetOnChanged.
        const TNotifyEvent handler = FOnChanged;
        handler(this);
    }
}

// ================================================================ TEchoMapItems

TEchoMapItems::TEchoMapItems(QObject *AOwner) : TBaseItems(AOwner, TMyCollectionItemClass::Of<TEchoMapItem>())
{
    FEchoMapWinInfo = new TEchoMapWinInfo(this);
    // A change of the window is a change of the map.
    FEchoMapWinInfo->SetOnChanged([this](QObject *) { Changed(); });
}

TEchoMapItems::~TEchoMapItems()
{
    // Deleted while the map is still whole, because its handler calls back into the map; as a Qt
    // child it would otherwise last until the QObject base is destroyed.
    delete FEchoMapWinInfo;
    FEchoMapWinInfo = nullptr;
    FLinks.Free();
}

void TEchoMapItems::Assign(TPersistent *Source)
{
    auto *source = dynamic_cast<TEchoMapItems *>(Source);
    if (!source) {
        TBaseItems::Assign(Source);
        return;
    }
    // Without this return DelAllItems would empty the source before it is copied.
    if (source == this)
        return;
    WithinUpdate(*this, [&] {
        DelAllItems();
        FUplDwlChecked = source->FUplDwlChecked;
        // Goes through the setter so that a difference reaches the observers; the plain
        // assignments around it send nothing themselves.
        SetEnabled(source->FEnabled);
        FAutoUnitDimByUnitCode = source->FAutoUnitDimByUnitCode;
        CopyListUnitsFrom(*source);
        FSampleTimeInUSec = source->FSampleTimeInUSec;
        FOneSampleDistanceValue = source->FOneSampleDistanceValue;
        FOneSampleDistanceValueUnitCode = source->FOneSampleDistanceValueUnitCode;
        FOneSampleDistValid = source->FOneSampleDistValid;
        FIndexOfSampleAtZeroDistance = source->FIndexOfSampleAtZeroDistance;
        FSiblingEchoMapItems = source->FSiblingEchoMapItems;
        FEchoMapWinInfo->Assign(source->FEchoMapWinInfo);
        // Plain adds: a copy leaves the shared unit table as it is.
        for (int32_t i = 0; i < source->Count(); ++i) {
            auto *item = static_cast<TEchoMapItem *>(TBaseItems::Add());
            // Set before the copy: the new sample's codes are still 0, so switching on looks up no
            // text, and the copy then writes texts and codes directly.
            item->SetAutoUnitStrByUnitCodeOn(FAutoUnitDimByUnitCode);
            item->Assign(source->GetItem(i));
        }
        // Needed for the case of two empty maps, where no sample notice sets the flag.
        FModified = true;
    });
}

void TEchoMapItems::Update(TMyCollectionItem *Item)
{
    DeliverItemChanged(this, Item);
    // A call that names no sample leaves Modified as it is.
    if (Item)
        FModified = true;
    TBaseItems::Update(Item);
}

void TEchoMapItems::Notify(TMyCollectionItem *Item, TCollectionNotification Action)
{
    DeliverItemNotify(this, Item, Action);
    // Set after the delivery, so a handler that clears Modified during the notice finds it set
    // again afterwards.
    FModified = true;
}

void TEchoMapItems::DoChanged()
{
    // Called for every change; inside an update the outermost EndUpdate delivers.
    if (!UpdateInProgress())
        DeliverChanged(this);
}

// ---------------------------------------------------------------- samples

TEchoMapItem *TEchoMapItems::GetItem(int32_t aIndex) const
{
    // The cast relies on the constructor, which registers TEchoMapItem as the item class of the
    // collection.
    return static_cast<TEchoMapItem *>(TBaseItems::GetItem(aIndex));
}

void TEchoMapItems::PrepareNewItem(TEchoMapItem *aItem)
{
    // The units come first, while the new sample's automatic mode is still off; once it is on,
    // SetUnitStr refuses texts.
    ApplyDefaultUnits(aItem);
    aItem->SetAutoUnitStrByUnitCodeOn(FAutoUnitDimByUnitCode);
    // Runs at each Add, so the map that added last decides the table for the samples of every map.
    TBaseEchoMapItem::SetUnitCodeTableComp(UnitCodeTableComp());
}

TEchoMapItem *TEchoMapItems::Add()
{
    TEchoMapItem *item = nullptr;
    WithinUpdate(*this, [&] {
        item = static_cast<TEchoMapItem *>(TBaseItems::Add());
        PrepareNewItem(item);
    });
    return item;
}

TEchoMapItem *TEchoMapItems::Insert(int32_t aIndex)
{
    // Refused before anything is added, so a bad position leaves no stray sample.
    if (aIndex < 0 || aIndex > Count())
        return nullptr;
    TEchoMapItem *item = nullptr;
    WithinUpdate(*this, [&] {
        // The sample is appended and then moved, so observers hear of it while it is still last.
        // With 3 samples, index 1 moves it from 3 to 1, and index 3 is where it already stands.
        item = Add();
        MoveGivenItem(item, aIndex);
    });
    return item;
}

bool TEchoMapItems::AddFromOtherItem(TEchoMapItem *aOtherItem)
{
    if (!aOtherItem)
        return false;
    // The copy comes after Add and so replaces the map's default units with those of the other
    // sample; the automatic unit flag stays the map's.
    WithinUpdate(*this, [&] { Add()->Assign(aOtherItem); });
    return true;
}

void TEchoMapItems::DelAllItems()
{
    WithinUpdate(*this, [&] {
        // Each deletion moves the rest forward, so index 0 stays valid until the map is empty.
        // Every sample still gets its own removal notice.
        while (Count() > 0)
            Delete(0);
    });
}

bool TEchoMapItems::MoveItemUp(TEchoMapItem *aWhichItem, uint16_t aStepUp)
{
    const int32_t position = IndexOf(aWhichItem);
    if (position < 0 || aStepUp == 0)
        return false;
    // The step is widened to a signed type so the difference may go below 0: position 2 with step
    // 5 gives -3, which is raised to 0.
    return MoveGivenItem(aWhichItem, std::max(0, position - int32_t(aStepUp)));
}

bool TEchoMapItems::MoveItemDown(TEchoMapItem *aWhichItem, uint16_t aStepDown)
{
    const int32_t position = IndexOf(aWhichItem);
    if (position < 0 || aStepDown == 0)
        return false;
    // With 10 samples, position 7 and step 5 give 12, which is limited to the last index, 9.
    return MoveGivenItem(aWhichItem, std::min(Count() - 1, position + int32_t(aStepDown)));
}

// ---------------------------------------------------------------- filling samples

TEchoMapItems::TSampleFill TEchoMapItems::MapUnitsFill(uint16_t aADValue, double aDistValue,
                                                       double aAmplValue) const
{
    // The units are read from the map at the time of the call, so a later change of the map's
    // units does not reach this fill.
    return {aDistValue, DistUnitStr(), DistUnitCode(), aAmplValue, AmplUnitStr(), AmplUnitCode(), aADValue, true};
}

void TEchoMapItems::FillSample(TEchoMapItem *aItem, const TSampleFill &aFill)
{
    WithinUpdate(*aItem, [&] {
        aItem->SetDistValue(aFill.DistValue);
        // Text goes before code for both units. With automatic units off, both are stored as
        // given; with them on, the text is refused and a differing code fetches its own from the
        // shared table.
        aItem->SetDistUnitStr(aFill.DistUnitStr);
        aItem->SetDistUnitCode(aFill.DistUnitCode);
        aItem->SetAmplValue(aFill.AmplValue);
        aItem->SetAmplUnitStr(aFill.AmplUnitStr);
        aItem->SetAmplUnitCode(aFill.AmplUnitCode);
        if (aFill.WithADValue)
            aItem->SetADValue(aFill.ADValue);
        // Marks the sample valid once its values are in place, and sets DistValueValid along with
        // the base flag.
        aItem->SetValueOkValid(true);
    });
}

TEchoMapItem *TEchoMapItems::InsertFilled(int32_t aIndex, const TSampleFill &aFill)
{
    // Checked before Insert, since Insert answers null for such an index and FillSample would then
    // dereference it.
    if (aIndex < 0 || aIndex > Count())
        return nullptr;
    TEchoMapItem *item = nullptr;
    WithinUpdate(*this, [&] {
        item = Insert(aIndex);
        FillSample(item, aFill);
    });
    return item;
}

bool TEchoMapItems::UpdateFilled(int32_t aIndex, const TSampleFill &aFill)
{
    TEchoMapItem *item = GetItem(aIndex);
    if (!item)
        return false;
    TSampleFill fill = aFill;
    // Forced off here because MapUnitsFill always sets it; the sample keeps its ADValue through
    // every UpdateItem form.
    fill.WithADValue = false;
    WithinUpdate(*this, [&] { FillSample(item, fill); });
    return true;
}

TEchoMapItem *TEchoMapItems::AddNewItem(double aDistValue, uint8_t aDistValueUnitCode, double aAmplValue,
                                        uint8_t aAmplValueUnitCode)
{
    // Count() is the highest index InsertFilled accepts and means append.
    return InsertFilled(Count(),
                        {aDistValue, QString(), aDistValueUnitCode, aAmplValue, QString(), aAmplValueUnitCode, 0, true});
}

TEchoMapItem *TEchoMapItems::AddNewItem(double aDistValue, const QString &aDistValueUnitStr, double aAmplValue,
                                        const QString &aAmplValueUnitStr)
{
    // These texts last only if the map's automatic units are off; with them on, the sample refuses
    // them and goes by its code.
    return InsertFilled(Count(), {aDistValue, aDistValueUnitStr, 0, aAmplValue, aAmplValueUnitStr, 0, 0, true});
}

TEchoMapItem *TEchoMapItems::AddNewItem(double aDistValue, const QString &aDistValueUnitStr,
                                        uint8_t aDistValueUnitCode, double aAmplValue,
                                        const QString &aAmplValueUnitStr, uint8_t aAmplValueUnitCode,
                                        uint16_t aADValue)
{
    return InsertNewItem(Count(), aDistValue, aDistValueUnitStr, aDistValueUnitCode, aAmplValue, aAmplValueUnitStr,
                         aAmplValueUnitCode, aADValue);
}

TEchoMapItem *TEchoMapItems::AddNewItem(double aDistValue, double aAmplValue)
{
    return InsertFilled(Count(), MapUnitsFill(0, aDistValue, aAmplValue));
}

TEchoMapItem *TEchoMapItems::AddNewItem(uint16_t aADValue, double aDistValue, double aAmplValue)
{
    return InsertFilled(Count(), MapUnitsFill(aADValue, aDistValue, aAmplValue));
}

TEchoMapItem *TEchoMapItems::InsertNewItem(int32_t aIndex, double aDistValue, const QString &aDistValueUnitStr,
                                           uint8_t aDistValueUnitCode, double aAmplValue,
                                           const QString &aAmplValueUnitStr, uint8_t aAmplValueUnitCode,
                                           uint16_t aADValue)
{
    return InsertFilled(aIndex, {aDistValue, aDistValueUnitStr, aDistValueUnitCode, aAmplValue, aAmplValueUnitStr,
                                 aAmplValueUnitCode, aADValue, true});
}

TEchoMapItem *TEchoMapItems::InsertNewItem(int32_t aIndex, double aDistValue, double aAmplValue)
{
    return InsertFilled(aIndex, MapUnitsFill(0, aDistValue, aAmplValue));
}

TEchoMapItem *TEchoMapItems::InsertNewItem(int32_t aIndex, uint16_t aADValue, double aDistValue, double aAmplValue)
{
    return InsertFilled(aIndex, MapUnitsFill(aADValue, aDistValue, aAmplValue));
}

bool TEchoMapItems::UpdateItem(int32_t aIndex, double aDistValue, uint8_t aDistValueUnitCode, double aAmplValue,
                               uint8_t aAmplValueUnitCode)
{
    return UpdateFilled(aIndex,
                        {aDistValue, QString(), aDistValueUnitCode, aAmplValue, QString(), aAmplValueUnitCode, 0, false});
}

bool TEchoMapItems::UpdateItem(int32_t aIndex, double aDistValue, const QString &aDistValueUnitStr,
                               double aAmplValue, const QString &aAmplValueUnitStr)
{
    return UpdateFilled(aIndex, {aDistValue, aDistValueUnitStr, 0, aAmplValue, aAmplValueUnitStr, 0, 0, false});
}

bool TEchoMapItems::UpdateItem(int32_t aIndex, double aDistValue, const QString &aDistValueUnitStr,
                               uint8_t aDistValueUnitCode, double aAmplValue, const QString &aAmplValueUnitStr,
                               uint8_t aAmplValueUnitCode)
{
    return UpdateFilled(aIndex, {aDistValue, aDistValueUnitStr, aDistValueUnitCode, aAmplValue, aAmplValueUnitStr,
                                 aAmplValueUnitCode, 0, false});
}

bool TEchoMapItems::UpdateItem(int32_t aIndex, double aDistValue, double aAmplValue)
{
    // The 0 is never written, as UpdateFilled leaves ADValue out. The sample's own units are
    // replaced by the map's.
    return UpdateFilled(aIndex, MapUnitsFill(0, aDistValue, aAmplValue));
}

// ---------------------------------------------------------------- refresh flag

void TEchoMapItems::SetRefreshFlag()
{
    if (!FRefreshFlag) {
        // Stored before the delivery, so a handler that reads RefreshFlag sees the new state. A
        // second call in a row skips this block and sends only OnSetRefreshFlag.
        FRefreshFlag = true;
        DeliverToAll(&TEchoMapItemsEventLinks::OnRefreshFlagChanged, FOnRefreshFlagChanged, static_cast<QObject *>(this), true);
    }
    DeliverToAll(&TEchoMapItemsEventLinks::OnSetRefreshFlag, FOnSetRefreshFlag, static_cast<QObject *>(this));
}

void TEchoMapItems::ClearRefreshFlag()
{
    // On a flag that is already clear only OnClearRefreshFlag goes out.
    if (FRefreshFlag) {
        FRefreshFlag = false;
        DeliverToAll(&TEchoMapItemsEventLinks::OnRefreshFlagChanged, FOnRefreshFlagChanged, static_cast<QObject *>(this), false);
    }
    DeliverToAll(&TEchoMapItemsEventLinks::OnClearRefreshFlag, FOnClearRefreshFlag, static_cast<QObject *>(this));
}

// ---------------------------------------------------------------- extremes and geometry

template <class TLess>
TEchoMapItem *TEchoMapItems::ExtremeItem(TEchoMapItemsFGSettings aWhichValue, TLess Replaces) const
{
    // Null for an empty map; the loop then does not run, so the null is never read.
    TEchoMapItem *candidate = FirstItem();
    for (int32_t i = 0; i < Count(); ++i) {
        TEchoMapItem *item = GetItem(i);
        // Equal values do not replace, so the first of them wins: the minimum of 4, 2, 2, 7 is the
        // sample at index 1. With 3, NaN, 5 the NaN replaces 3 and 5 replaces the NaN, so 5 is the
        // answer.
        if (Replaces(EchoMapItemsSelectedValue(item, aWhichValue), EchoMapItemsSelectedValue(candidate, aWhichValue)))
            candidate = item;
    }
    return candidate;
}

TEchoMapItem *TEchoMapItems::GetMinItemBy(TEchoMapItemsFGSettings aWhichValue) const
{
    // Strictly smaller, or unordered (a NaN on either side).
    return ExtremeItem(aWhichValue, [](double aValue, double aCandidate) { return !(aValue >= aCandidate); });
}

TEchoMapItem *TEchoMapItems::GetMaxItemBy(TEchoMapItemsFGSettings aWhichValue) const
{
    // Differs from a plain greater-than only for a NaN, which makes the comparison false and so
    // replaces the candidate.
    return ExtremeItem(aWhichValue, [](double aValue, double aCandidate) { return !(aValue <= aCandidate); });
}

double TEchoMapItems::GetSampleAtZeroDistance() const
{
    const TEchoMapItem *item = GetItem(FIndexOfSampleAtZeroDistance);
    // A sample whose stored distance is -1.0 gives the same answer as no sample.
    return item ? item->DistValue() : -1.0;
}

// ---------------------------------------------------------------- settings

void TEchoMapItems::SetUplDwlChecked(bool Value)
{
    if (Value == FUplDwlChecked)
        return;
    FUplDwlChecked = Value;
    Changed();
}

void TEchoMapItems::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    // Changed is not called here, unlike in SetUplDwlChecked, so the switch by itself is no
    // collection change.
    DeliverEnabledChanged(this, FOnEnabledStateChanged);
}

void TEchoMapItems::SetSiblingEchoMapItems(TEchoMapItems *Value)
{
    if (Value == FSiblingEchoMapItems.data())
        return;
    // Sets one direction only; the other map's sibling reference is not touched.
    FSiblingEchoMapItems = Value;
    Changed();
}

void TEchoMapItems::SetEchoMapWinInfo(TEchoMapWinInfo *aValue)
{
    // The values are copied and the pointer stays, so the owned object keeps the handler that the
    // constructor attached.
    if (aValue && aValue != FEchoMapWinInfo)
        FEchoMapWinInfo->Assign(aValue);
}

void TEchoMapItems::SetAutoUnitDimByUnitCode(bool aValue)
{
    // Kept in the map as well, for samples added later. Switching on refetches the texts of
    // non-zero codes when a table is shared; switching off leaves the texts as they are.
    FAutoUnitDimByUnitCode = aValue;
    WithinUpdate(*this, [&] {
        for (int32_t i = 0; i < Count(); ++i)
            GetItem(i)->SetAutoUnitStrByUnitCodeOn(aValue);
    });
}

void TEchoMapItems::SetUnitCodeTableComp(TCustomUnitCodeTableComp *aValue)
{
    FUnitCodeTableComp = aValue;
    WithinUpdate(*this, [&] {
        // Every pass sets the same static pointer. In an empty map nothing is handed on, and the
        // shared table changes only with the next Add. Texts already stored in the samples are not
        // looked up again.
        for (int32_t i = 0; i < Count(); ++i)
            GetItem(i)->SetUnitCodeTableComp(aValue);
    });
}
