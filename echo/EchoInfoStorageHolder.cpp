/*
 * Holds echo data in one component: an echo list, echo maps, two threshold maps, a parameter list
 * and a distance value. Assign takes over another holder's content, while CopyValuesTo writes
 * values into a target and finds its maps and parameters by id. Events go through the links first
 * and then to the holder's own handler. Edits of threshold points change the settings behind a
 * point and, if asked, call StartReCalcThresholdMaps, which leaves the recalculation to the
 * handlers. Saving and loading share one scheme of nested progress counters, and XML packing
 * preserves an element's attributes.
 */
#include "EchoInfoStorageHolder.h"

#include "EchoXmlPacking.h"
#include "Exceptions.h"
#include "ParameterHolderV3.h"
#include "UnitCodeTableComp.h"
#include "WithinUpdate.h"

#include <QStringList>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// The position in this table is the map index. The constructor's loop and the range check in
// EchoMapsItem use the same count of 4, so the three have to change together.
const char *const EInfoSHMapCaptions[4] = {"LF-EchoMap", "SF-EchoMap", "LW-EchoMap", "SW-EchoMap"};

QString EInfoSHVersionText(const TEInfoSHVersionType &v)
{
    return QStringLiteral("%1.%2.%3").arg(v.MajorVer).arg(v.MinorVer).arg(v.ReleaseVer);
}

// The calibration items' values into the user items of the same index.
bool EInfoSHCopyCalItems(TThresholdSettingsItems *aUser, TThresholdSettingsItems *aCal)
{
    // Becomes true as soon as one pair of items was copied, so the caller can tell a real reset
    // from one that found nothing to copy.
    bool copied = false;
    for (int32_t i = 0; i < aUser->Count(); ++i) {
        TThresholdSettingsItem *user = aUser->GetItem(i);
        TThresholdSettingsItem *cal = aCal->GetItem(i);
        // An index for which either set yields no item is passed over. With three user items and
        // no calibration item for index 2, items 0 and 1 are overwritten, item 2 keeps its values
        // and the result is still true.
        if (!user || !cal)
            continue;
        // One update block per item puts the whole group of setters inside a single change of that
        // item.
        WithinUpdate(*user, [&] {
            user->SetEnabled(cal->Enabled());
            user->SetADCValue(cal->ADCValue());
            user->SetDistCoarse(cal->DistCoarse());
            user->SetWidthCoarse(cal->WidthCoarse());
            user->SetDistValue(cal->DistValue());
            user->SetDistValueUnitCode(cal->DistValueUnitCode());
            user->SetDistValueUnitStr(cal->DistValueUnitStr());
            user->SetDistWidthValue(cal->DistWidthValue());
            user->SetAmplValue(cal->AmplValue());
            user->SetAmplValueUnitCode(cal->AmplValueUnitCode());
            user->SetAmplValueUnitStr(cal->AmplValueUnitStr());
            // Has to stay the last setter, so that the item ends up unmodified whatever the
            // setters above did to the flag.
            user->SetModified(false);
        });
        copied = true;
    }
    return copied;
}

} // namespace

// ================================================================ life

TEchoInfoStorageHolder::TEchoInfoStorageHolder(QObject *AOwner) : TMyComponent(AOwner)
{
    FEchoList = new TEchoListItems(this);
    FEchoMaps = new TEchoMapsItems(this);
    // The maps get the numbers 1 to 4, one more than their index. The sibling calls below use
    // these numbers, not the index: 1 with 3 joins the LF and LW maps, 2 with 4 the SF and SW
    // maps.
    for (int32_t i = 0; i < 4; ++i)
        FEchoMaps->AddNewItem(i + 1, QString::fromLatin1(EInfoSHMapCaptions[i]));
    FEchoMaps->SetItemSibling(1, 3);
    FEchoMaps->SetItemSibling(2, 4);
    FEchoMapParamInfos = new TEchoMapInfoParameters(this);
    FEchoMapParamInfos->setObjectName(QStringLiteral("EchoInfoParameters"));
    // Passes a change in the parameter list on as the holder's own event, with the holder as
    // sender. The callback captures this, which is why the destructor takes it out again.
    FEchoMapParamInfos->SetOnChanged([this](QObject *) {
        FireEvent(&TEchoInfoSHEventLink::OnParamInfoChanged, FOnParamInfoChanged, static_cast<QObject *>(this));
    });
    FThresholdMap = new TThresholdMapItems(this);
    FInterfaceThresholdMap = new TThresholdMapItems(this);
}

// The order matters: callbacks are cut off first, then the links are freed, and the data objects
// go after that. Pointers are cleared after each delete so that no later step finds a dangling
// one.
TEchoInfoStorageHolder::~TEchoInfoStorageHolder()
{
    // Detaching the parameter holder further down may still change the list. Without this line the
    // callback could then fire through links that are already freed.
    FEchoMapParamInfos->SetOnChanged(nullptr);
    FLinks.Free();
    delete FEchoMaps;
    FEchoMaps = nullptr;
    // Possible even though the echo maps are gone, because for nullptr the setter returns before
    // it gets to ApplyUnitCodeTable, which walks FEchoMaps.
    SetParameterHolder(nullptr);
    // Cleared directly and not through SetUnitCodeTableComp, since that setter would go on to
    // ApplyUnitCodeTable and use the deleted maps.
    FUnitCodeTableComp = nullptr;
    delete FThresholdMap;
    FThresholdMap = nullptr;
    delete FInterfaceThresholdMap;
    FInterfaceThresholdMap = nullptr;
    delete FEchoList;
    FEchoList = nullptr;
    FDescriptor = nullptr;
}

// LinkEvent selects the event on each link, and OwnEvent is the matching handler of the holder
// itself. The links are served before the holder's handler.
template <class TGetter, class TOwn, class... Args>
void TEchoInfoStorageHolder::FireEvent(TGetter LinkEvent, const TOwn &OwnEvent, const Args &...args)
{
    FLinks.Deliver(LinkEvent, args...);
    if (OwnEvent) {
        // The call runs on a copy, so a handler may replace or clear the holder's event while it
        // is running without destroying the function object being executed.
        TOwn handler = OwnEvent;
        handler(args...);
    }
}

// Copies content into the objects this holder already owns. The parameter holder, the unit code
// table, the event handlers, the refresh flag and the progress counters stay as they are. A source
// of another type is left to the base class.
void TEchoInfoStorageHolder::Assign(TPersistent *Source)
{
    auto *src = qobject_cast<TEchoInfoStorageHolder *>(Source);
    if (!src) {
        TMyComponent::Assign(Source);
        return;
    }
    // Assigning a holder to itself would make the lists below copy from themselves.
    if (src == this)
        return;
    FEchoList->Assign(src->FEchoList);
    AssignEchoMaps(src->FEchoMaps);
    FThresholdMap->Assign(src->FThresholdMap);
    FInterfaceThresholdMap->Assign(src->FInterfaceThresholdMap);
    // The items only: the component's own assignment would also take the source's
    // parameter holder, and a loaded file's holder has none.
    FEchoMapParamInfos->SetEchoMapInfoParameters(src->EchoInfoParameters());
    SetMDistValue(src->FMDistValue);
    FMDistValueValid = src->FMDistValueValid;
    FMDistValueUnitStr = src->FMDistValueUnitStr;
    FMDistValueUnitCode = src->FMDistValueUnitCode;
    // The descriptor's content is copied, not the pointer. If either side has none, or both share
    // the same one, nothing happens, so a holder without a descriptor stays without one.
    if (FDescriptor && src->FDescriptor && FDescriptor != src->FDescriptor)
        FDescriptor->Assign(src->FDescriptor.data());
}

// Entry by entry while both sets have the same entries, so the map objects that
// observers hold stay; the sibling links then point into this set, not the source's.
void TEchoInfoStorageHolder::AssignEchoMaps(TEchoMapsItems *aSource)
{
    if (aSource->Count() != FEchoMaps->Count()) {
        FEchoMaps->Assign(aSource);
    } else {
        // One block around the loop groups the changes of the entries into one update of the set.
        WithinUpdate(*FEchoMaps, [&] {
            for (int32_t i = 0; i < FEchoMaps->Count(); ++i)
                FEchoMaps->GetItem(i)->Assign(aSource->GetItem(i));
        });
    }
    // Translates each sibling link by position. If the source's entry 0 has the map of its entry 2
    // as sibling, the search stops matching at k = 2 and entry 0 here gets the map of this set's
    // entry 2.
    for (int32_t i = 0; i < FEchoMaps->Count() && i < aSource->Count(); ++i) {
        TEchoMapItems *sibling = aSource->GetItem(i)->EchoMap()->SiblingEchoMapItems();
        // Stays null when the source map has no sibling or its sibling is not in the source set,
        // and the link here is then cleared.
        TEchoMapItems *own = nullptr;
        for (int32_t k = 0; k < aSource->Count() && sibling; ++k)
            if (aSource->GetItem(k)->EchoMap() == sibling && k < FEchoMaps->Count())
                own = FEchoMaps->GetItem(k)->EchoMap();
        FEchoMaps->GetItem(i)->EchoMap()->SetSiblingEchoMapItems(own);
    }
}

// ================================================================ properties

void TEchoInfoStorageHolder::SetEchoList(TEchoListItems *Value)
{
    // The setter copies the content and does not keep the pointer, so Value remains the caller's.
    // Null and the holder's own list are ignored. The other setters for owned objects follow the
    // same rule.
    if (Value && Value != FEchoList)
        FEchoList->Assign(Value);
}

void TEchoInfoStorageHolder::SetEchoMaps(TEchoMapsItems *Value)
{
    if (Value && Value != FEchoMaps)
        FEchoMaps->Assign(Value);
}

TEchoMapsItem *TEchoInfoStorageHolder::EchoMapsItem(int32_t aIndex) const
{
    // Gives nullptr outside 0 to 3. EchoMap and both indexed setters build on this check, so a
    // wrong index there reads as null or is ignored.
    return aIndex >= 0 && aIndex < 4 ? FEchoMaps->GetItem(aIndex) : nullptr;
}

void TEchoInfoStorageHolder::SetEchoMapsItem(int32_t aIndex, TEchoMapsItem *Value)
{
    TEchoMapsItem *entry = EchoMapsItem(aIndex);
    if (entry && Value && Value != entry)
        entry->Assign(Value);
}

TEchoMapItems *TEchoInfoStorageHolder::EchoMap(int32_t aIndex) const
{
    TEchoMapsItem *entry = EchoMapsItem(aIndex);
    return entry ? entry->EchoMap() : nullptr;
}

void TEchoInfoStorageHolder::SetEchoMap(int32_t aIndex, TEchoMapItems *Value)
{
    TEchoMapItems *map = EchoMap(aIndex);
    if (map && Value && Value != map)
        map->Assign(Value);
}

void TEchoInfoStorageHolder::SetThresholdMap(TThresholdMapItems *Value)
{
    if (Value && Value != FThresholdMap)
        FThresholdMap->Assign(Value);
}

void TEchoInfoStorageHolder::SetInterfaceThresholdMap(TThresholdMapItems *Value)
{
    if (Value && Value != FInterfaceThresholdMap)
        FInterfaceThresholdMap->Assign(Value);
}

TEchoMapInfoParamItems *TEchoInfoStorageHolder::EchoInfoParameters() const
{
    return FEchoMapParamInfos->EchoMapInfoParameters();
}

void TEchoInfoStorageHolder::SetEchoInfoParameters(TEchoMapInfoParamItems *Value)
{
    if (Value)
        FEchoMapParamInfos->SetEchoMapInfoParameters(Value);
}

void TEchoInfoStorageHolder::SetEchoMapParamInfos(TEchoMapInfoParameters *Value)
{
    if (Value && Value != FEchoMapParamInfos)
        FEchoMapParamInfos->Assign(Value);
}

void TEchoInfoStorageHolder::SetParameterHolder(TParameterHolderV3 *Value)
{
    if (FParameterHolder == Value)
        return;
    // The parameter list has to let go of the old holder before FParameterHolder changes and the
    // new one is attached.
    if (FParameterHolder)
        FEchoMapParamInfos->SetParameterHolder(nullptr);
    FParameterHolder = Value;
    if (!Value)
        return;
    FEchoMapParamInfos->SetParameterHolder(Value);
    // The holder's table is taken only while none is set. After a change from one parameter holder
    // to another, the table adopted first, or one set explicitly, stays in use.
    if (!FUnitCodeTableComp && Value->UnitCodeTableComp())
        SetUnitCodeTableComp(Value->UnitCodeTableComp());
}

void TEchoInfoStorageHolder::SetUnitCodeTableComp(TCustomUnitCodeTableComp *Value)
{
    if (FUnitCodeTableComp == Value)
        return;
    // Stored before it is handed on. A null Value is handed on too, which takes the table away
    // from the echo list and the maps.
    FUnitCodeTableComp = Value;
    ApplyUnitCodeTable(Value);
}

void TEchoInfoStorageHolder::ApplyUnitCodeTable(TCustomUnitCodeTableComp *aTable)
{
    FEchoList->SetUnitCodeTableComp(aTable);
    for (int32_t i = 0; i < FEchoMaps->Count(); ++i)
        if (TEchoMapItems *map = FEchoMaps->GetItem(i)->EchoMap())
            map->SetUnitCodeTableComp(aTable);
}

void TEchoInfoStorageHolder::SetMDistValue(double Value)
{
    if (FMDistValue == Value) // a NaN never equals, so it is always stored
        return;
    FMDistValue = Value;
}

QString TEchoInfoStorageHolder::ModuleVersionStr() const
{
    return EInfoSHVersionText(GetModuleVersion());
}

QString TEchoInfoStorageHolder::LastLoadedModuleVersionStr() const
{
    return EInfoSHVersionText(FLastLoadedModuleVersion);
}

// Accepts text with at least three numbers separated by dots and writes Version only on success.
// "3.1.7" gives 3, 1, 7, 0, while "3.1" is refused for having two parts.
bool TEchoInfoStorageHolder::StrToModuleVersion(const QString &aText, TEInfoSHVersionType &Version)
{
    const QStringList parts = aText.trimmed().split(u'.');
    if (parts.size() < 3)
        return false;
    int16_t values[4] = {0, 0, 0, 0};
    for (qsizetype i = 0; i < 4 && i < parts.size(); ++i) {
        bool ok = false;
        const int v = parts[i].toInt(&ok);
        // toInt reads a wider range than the 16-bit fields hold, so the range is checked before
        // the cast. "3.1.40000" is refused, since 40000 is above 32767.
        const bool fits = ok && v >= INT16_MIN && v <= INT16_MAX;
        // The first three parts must be valid, but the fourth is optional: "3.1.7.x" still
        // succeeds, with 0 in the last place. Parts after the fourth are not looked at.
        if (!fits && i < 3)
            return false;
        values[i] = fits ? int16_t(v) : int16_t(0);
    }
    Version = {values[0], values[1], values[2], values[3]};
    return true;
}

// ================================================================ events

void TEchoInfoStorageHolder::SetRefreshFlag()
{
    // The changed event fires only when the flag really switches, the set event below on every
    // call. The flag is stored first, so a handler that reads it already sees the new state.
    // ClearRefreshFlag mirrors this.
    if (!FRefreshFlag) {
        FRefreshFlag = true;
        FireEvent(&TEchoInfoSHEventLink::OnRefreshFlagChanged, FOnRefreshFlagChanged, static_cast<QObject *>(this),
                  true);
    }
    FireEvent(&TEchoInfoSHEventLink::OnSetRefreshFlag, FOnSetRefreshFlag, static_cast<QObject *>(this));
}

void TEchoInfoStorageHolder::ClearRefreshFlag()
{
    if (FRefreshFlag) {
        FRefreshFlag = false;
        FireEvent(&TEchoInfoSHEventLink::OnRefreshFlagChanged, FOnRefreshFlagChanged, static_cast<QObject *>(this),
                  false);
    }
    FireEvent(&TEchoInfoSHEventLink::OnClearRefreshFlag, FOnClearRefreshFlag, static_cast<QObject *>(this));
}

// Asks the listeners to recalculate and reports whether there was one to ask. The result says
// nothing about how the recalculation went.
bool TEchoInfoStorageHolder::StartReCalcThresholdMaps()
{
    bool handled = false;
    FLinks.ForEach([&](TEchoInfoSHEventLink *link) {
        // Taken into a local first, so the test and the call use the same handler even if the
        // link's event is changed during the call.
        TNotifyEvent handler = link->OnStartReCalcThreholdMaps();
        if (handler) {
            handled = true;
            handler(this);
        }
    });
    if (FOnStartReCalcThreholdMaps) {
        handled = true;
        TNotifyEvent handler = FOnStartReCalcThreholdMaps;
        handler(this);
    }
    // The end event follows after the start handlers have returned, and it is left out when nobody
    // handled the start.
    if (handled)
        FireEvent(&TEchoInfoSHEventLink::OnEndReCalcThresholdMaps, FOnEndReCalcThresholdMaps,
                  static_cast<QObject *>(this));
    return handled;
}

// Calls the link handlers and then the holder's own. Each answer replaces the one before, so the
// last handler called decides: if a link returns true and the holder's own handler false, the
// result is false. With no handler it is false.
bool TEchoInfoStorageHolder::ApplyThresholdCurveDescriptorSettingsTo()
{
    bool result = false;
    FLinks.ForEach([&](TEchoInfoSHEventLink *link) {
        TEchoInfoSHApplyThresholdCurveDescriptorSettingsToEvent handler =
            link->OnApplyThresholdCurveDescriptorSettingsTo();
        if (handler)
            result = handler(this);
    });
    if (FOnApplyThresholdCurveDescriptorSettingsTo) {
        TEchoInfoSHApplyThresholdCurveDescriptorSettingsToEvent handler = FOnApplyThresholdCurveDescriptorSettingsTo;
        result = handler(this);
    }
    return result;
}

// ================================================================ threshold points

TThresholdMapItem *TEchoInfoStorageHolder::EditablePoint(int32_t aIndex) const
{
    TThresholdMapItem *point = FThresholdMap->GetItem(aIndex);
    // Turns a missing point and one that may not be edited into the same nullptr, so the editing
    // methods need a single test.
    return point && point->EditableThisPoint() ? point : nullptr;
}

bool TEchoInfoStorageHolder::DelCurrentThresholdMaskPoint(int32_t aSelectedThPointIndex,
                                                          bool aReCalcThresholdMapsEnabled)
{
    TThresholdMapItem *point = EditablePoint(aSelectedThPointIndex);
    TThresholdSettingsItem *item = point ? point->ThresholdSettingsItem() : nullptr;
    // Only points whose settings item belongs to group 2 can be deleted here. For others nothing
    // is changed and no recalculation starts.
    if (!item || item->ThGroupID() != 2)
        return false;
    // The settings item is switched off, not removed, and the point in FThresholdMap is not
    // touched here. A caller that passes false for the recalculation has to start it later to
    // bring the map in line.
    item->SetEnabled(false);
    if (aReCalcThresholdMapsEnabled)
        StartReCalcThresholdMaps();
    return true;
}

bool TEchoInfoStorageHolder::IsPossibleAddNewThresholdMaskPoint() const
{
    if (!FDescriptor)
        return false;
    TThresholdSettingsItems *mask = FDescriptor->UserSettingsSet()->MaskThresholdSettings()->ThresholdSettingsItems();
    // Tells whether the user mask set still has room. Without a descriptor there is no set to add
    // to, so the answer is then false.
    return !mask->IsUsedItemCountMax();
}

bool TEchoInfoStorageHolder::AddToNewThreholdMaskPoint(uint16_t aDistCoarse, uint16_t aADCValue,
                                                       uint16_t aWidthCoarse, double aDistValue,
                                                       bool aReCalcThresholdMapsEnabled)
{
    if (!FDescriptor)
        return false;
    TThresholdSettingsItems *mask = FDescriptor->UserSettingsSet()->MaskThresholdSettings()->ThresholdSettingsItems();
    // The list itself decides whether it reuses an item or adds one. If it refuses, the maps are
    // not recalculated.
    if (!mask->ReInitAndOrAddItem(aDistCoarse, aADCValue, aWidthCoarse, aDistValue))
        return false;
    if (aReCalcThresholdMapsEnabled)
        StartReCalcThresholdMaps();
    return true;
}

bool TEchoInfoStorageHolder::SetCurrentThresholdPointLockedStateTo(int32_t aSelectedThPointIndex, bool aLockedState,
                                                                   bool aReCalcThresholdMapsEnabled)
{
    TThresholdMapItem *point = EditablePoint(aSelectedThPointIndex);
    if (!point)
        return false;
    point->SetLocked(aLockedState);
    if (aReCalcThresholdMapsEnabled)
        StartReCalcThresholdMaps();
    return true;
}

bool TEchoInfoStorageHolder::GetCurrentThresholdPointLockedState(int32_t aSelectedThPointIndex) const
{
    // Reads the point directly and not through EditablePoint, so the state of a point that cannot
    // be edited is reported too. False can also mean that there is no such point.
    TThresholdMapItem *point = FThresholdMap->GetItem(aSelectedThPointIndex);
    return point && point->Locked();
}

// Overwrites the user's main and mask items with the calibration items of the same index. Needs a
// descriptor, and returns true if at least one item was copied.
bool TEchoInfoStorageHolder::SetResetUserThresholdSetToCalSet()
{
    if (!FDescriptor)
        return false;
    TTHSettingsType *user = FDescriptor->UserSettingsSet();
    TTHSettingsType *cal = FDescriptor->CalSettingsSet();
    TThresholdSettings *mainSet = user->MainThresholdSettings();
    TThresholdSettings *maskSet = user->MaskThresholdSettings();
    bool copied = false;
    // Closed in the order main items, main settings, mask items, mask settings,
    // also when a step throws.
    WithinUpdate(*maskSet, [&] {
        WithinUpdate(*maskSet->ThresholdSettingsItems(), [&] {
            WithinUpdate(*mainSet, [&] {
                WithinUpdate(*mainSet->ThresholdSettingsItems(), [&] {
                    copied = EInfoSHCopyCalItems(mainSet->ThresholdSettingsItems(),
                                                 cal->MainThresholdSettings()->ThresholdSettingsItems());
                    // The call stands to the left of || on purpose: with copied first, a
                    // successful main copy would short-circuit and the mask items would be
                    // skipped.
                    copied = EInfoSHCopyCalItems(maskSet->ThresholdSettingsItems(),
                                                 cal->MaskThresholdSettings()->ThresholdSettingsItems()) ||
                             copied;
                });
            });
        });
    });
    // Runs after the four update blocks are closed, so the handlers work on finished settings.
    if (copied)
        StartReCalcThresholdMaps();
    return copied;
}

// ================================================================ values copy

bool TEchoInfoStorageHolder::CopyValuesTo(TEchoInfoStorageHolder *aTarget) const
{
    if (!aTarget)
        return false;
    aTarget->SetMDistValue(FMDistValue);
    aTarget->SetMDistValueValid(FMDistValueValid);
    aTarget->SetMDistValueUnitStr(FMDistValueUnitStr);
    aTarget->SetMDistValueUnitCode(FMDistValueUnitCode);

    TEchoListItems *list = aTarget->FEchoList;
    WithinUpdate(*list, [&] {
        // Emptied before refilling, so that the new echoes do not join the old ones. The units are
        // set ahead of the items.
        list->Clear();
        list->SetDistAndAmplUnit(FEchoList->DistUnitStr(), FEchoList->DistUnitCode(), FEchoList->AmplUnitStr(),
                                 FEchoList->AmplUnitCode());
        for (int32_t i = 0; i < FEchoList->Count(); ++i)
            list->AddFromOtherItem(FEchoList->GetItem(i));
    });

    TEchoMapsItems *maps = aTarget->FEchoMaps;
    WithinUpdate(*maps, [&] {
        maps->ClearAllItemsEchoMap();
        for (int32_t i = 0; i < FEchoMaps->Count(); ++i) {
            TEchoMapsItem *source = FEchoMaps->GetItem(i);
            // Matched by id, not by position, so the two sets may be ordered differently. A source
            // map whose id the target lacks is skipped.
            TEchoMapsItem *target = maps->FindItemByID(source->EItemID());
            if (!target)
                continue;
            TEchoMapItems *from = source->EchoMap();
            TEchoMapItems *to = target->EchoMap();
            WithinUpdate(*target, [&] {
                WithinUpdate(*to, [&] {
                    to->SetDistAndAmplUnit(from->DistUnitStr(), from->DistUnitCode(), from->AmplUnitStr(),
                                           from->AmplUnitCode());
                    to->SetSampleTimeInUSec(from->SampleTimeInUSec());
                    to->SetOneSampleDistanceValue(from->OneSampleDistanceValue());
                    to->SetOneSampleDistanceValueUnitCode(from->OneSampleDistanceValueUnitCode());
                    TEchoMapWinInfo *w = to->EchoMapWinInfo();
                    const TEchoMapWinInfo *s = from->EchoMapWinInfo();
                    // The window data has its own update block inside those of the map and its
                    // entry. The blocks close from the inside out, so the window is complete
                    // before the map's update ends.
                    WithinUpdate(*w, [&] {
                        w->SetValueOkValid(s->ValueOkValid());
                        w->SetStartPozIndex(s->StartPozIndex());
                        w->SetWidthItemCount(s->WidthItemCount());
                        w->SetStartPozDist(s->StartPozDist());
                        w->SetWidthInDist(s->WidthInDist());
                        w->SetDistUnitCode(s->DistUnitCode());
                        w->SetHeight(s->Height());
                        w->SetHeightUnitCode(s->HeightUnitCode());
                    });
                    for (int32_t k = 0; k < from->Count(); ++k)
                        to->AddFromOtherItem(from->GetItem(k));
                });
            });
        }
    });

    TEchoMapInfoParameters *infos = aTarget->FEchoMapParamInfos;
    WithinUpdate(*infos, [&] {
        TEchoMapInfoParamItems *own = EchoInfoParameters();
        for (int32_t i = 0; i < own->Count(); ++i) {
            TEchoMapInfoParamItem *from = own->GetItem(i);
            // A parameter is identified by its number together with its digit type. One without a
            // counterpart in the target is skipped, and target parameters without a source keep
            // their values.
            TEchoMapInfoParamItem *to = aTarget->EchoInfoParameters()->FindItemByParamNumberIDAndDigitType(
                from->ItemNumberID(), from->ItemDigit());
            if (!to)
                continue;
            WithinUpdate(*to, [&] {
                to->SetValue(from->Value());
                to->SetValueInStr(from->ValueInStr());
                to->SetValueUnit(from->ValueUnit());
                to->SetValueUnitCode(from->ValueUnitCode());
            });
        }
    });

    // Both threshold maps take the same steps, so the loop runs over pairs of source and target.
    // The items go in after the units and sample data are set and the old items are deleted.
    for (auto [from, to] : {std::pair{FThresholdMap, aTarget->FThresholdMap},
                            std::pair{FInterfaceThresholdMap, aTarget->FInterfaceThresholdMap}}) {
        WithinUpdate(*to, [&] {
            to->SetDistAndAmplUnit(from->DistUnitStr(), from->DistUnitCode(), from->AmplUnitStr(),
                                   from->AmplUnitCode());
            to->SetSampleTimeInUSec(from->SampleTimeInUSec());
            to->SetOneSampleDistanceValue(from->OneSampleDistanceValue());
            to->SetOneSampleDistanceValueUnitCode(from->OneSampleDistanceValueUnitCode());
            to->DelAllItems();
            for (int32_t k = 0; k < from->Count(); ++k)
                to->AddFromOtherItem(from->GetItem(k));
        });
    }
    return true;
}

// ================================================================ progress

// Begin: the first (outermost) block resets the counters, takes n as the total
// and reports the start. Step: the block counter grows. End: the outermost block
// reports completion with the running total; an inner one sets the block counter
// to n and adds n to the running total.
void TEchoInfoStorageHolder::BeginProgress(TProgressCounters &c, const TProgressEvents &e, int32_t n)
{
    c.LastAktCount = n;
    if (c.UpdateCount == 0) {
        c.AktCount = 0;
        c.AllCount = 0;
        c.ItemCount = n;
        if (e.Start)
            e.Start(this);
    }
    ++c.UpdateCount;
}

void TEchoInfoStorageHolder::ProgressStep(TProgressCounters &c, const TProgressEvents &e, int32_t k)
{
    c.AktCount += k;
    if (e.Progress)
        e.Progress(this, c.ItemCount, c.AktCount);
}

void TEchoInfoStorageHolder::EndProgress(TProgressCounters &c, const TProgressEvents &e, int32_t n)
{
    // An End without a Begin is ignored. Otherwise the depth would go below zero and the next
    // Begin would no longer count as the outermost.
    if (c.UpdateCount == 0)
        return;
    if (--c.UpdateCount == 0) {
        if (e.Complete)
            e.Complete(this, c.AllCount);
        return;
    }
    c.AktCount = n;
    c.AllCount += n;
    if (e.Progress)
        e.Progress(this, c.ItemCount, c.AllCount);
}

// Saving and loading each have their own counters and handlers, so the nesting of one does not
// disturb the other. Each Begin needs a matching End, or completion is not reported.
void TEchoInfoStorageHolder::BeginSaveProgress(int32_t n)
{
    BeginProgress(FSave, SaveEvents(), n);
}

void TEchoInfoStorageHolder::SaveProgressStep(int32_t k)
{
    ProgressStep(FSave, SaveEvents(), k);
}

void TEchoInfoStorageHolder::EndSaveProgress(int32_t n)
{
    EndProgress(FSave, SaveEvents(), n);
}

void TEchoInfoStorageHolder::BeginLoadProgress(int32_t n)
{
    BeginProgress(FLoad, LoadEvents(), n);
}

void TEchoInfoStorageHolder::LoadProgressStep(int32_t k)
{
    ProgressStep(FLoad, LoadEvents(), k);
}

void TEchoInfoStorageHolder::EndLoadProgress(int32_t n)
{
    EndProgress(FLoad, LoadEvents(), n);
}

// Replaces the total while a load is under way and reports the unchanged step count against it. It
// has to come after the outermost BeginLoadProgress, which would overwrite the total with its own
// n.
void TEchoInfoStorageHolder::SetLoadProgressTotal(int32_t n)
{
    FLoad.ItemCount = n;
    if (FOnLoadProgress)
        FOnLoadProgress(this, n, FLoad.AktCount);
}

// ================================================================ hooks

bool TEchoInfoStorageHolder::AddOtherDataToXmlNode(pugi::xml_node aNode)
{
    // Adds nothing to the node. The result only tells whether the node exists, and an empty node
    // gives false.
    return bool(aNode);
}

bool TEchoInfoStorageHolder::ReadOtherDataFromXmlNode(pugi::xml_node aNode)
{
    return bool(aNode);
}

namespace {

// The element's own attributes, to be put back after packing or unpacking.
std::vector<std::pair<std::string, std::string>> EInfoSHAttributes(const pugi::xml_node &aNode)
{
    std::vector<std::pair<std::string, std::string>> result;
    for (pugi::xml_attribute a = aNode.first_attribute(); a; a = a.next_attribute())
        result.emplace_back(a.name(), a.value());
    return result;
}

void EInfoSHRestoreAttributes(pugi::xml_node aNode, const std::vector<std::pair<std::string, std::string>> &aAttrs)
{
    for (const auto &[name, value] : aAttrs)
        if (!aNode.attribute(name.c_str()))
            aNode.append_attribute(name.c_str()).set_value(value.c_str());
}

} // namespace

// The element keeps its own attributes (Encoded, and the descriptor data's values)
// both ways: only its children are packed.
bool TEchoInfoStorageHolder::EncodeXmlNodeItems(pugi::xml_node aNode)
{
    const auto attrs = EInfoSHAttributes(aNode);
    // The leading :: selects the free function. Without it the method would call itself without
    // end. The decoding below needs it for the same reason.
    if (!::EncodeXmlNodeItems(aNode))
        return false;
    EInfoSHRestoreAttributes(aNode, attrs);
    return true;
}

bool TEchoInfoStorageHolder::DecodeXmlNodeItems(pugi::xml_node aNode)
{
    const auto attrs = EInfoSHAttributes(aNode);
    if (!::DecodeXmlNodeItems(aNode))
        return false;
    EInfoSHRestoreAttributes(aNode, attrs);
    return true;
}
