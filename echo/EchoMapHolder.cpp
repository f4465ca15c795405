/*
 * Keeps a list of echo records and tells observers about changes on two levels. A record setter
 * that finds a difference stores it and calls the record's Changed, which stamps the time, passes
 * the change to the holder and then runs the record's own handler. The holder looks up the
 * record's position and notifies its event links first, its single handler second. While a holder
 * update is open, record changes are merely flagged, and the outermost EndUpdate reports them as
 * one OnChanged. Records and holder point at each other, so the order of detaching matters on
 * destruction.
 */
#include "EchoMapHolder.h"

#include "VMTContainer.h" // UnitCodeToUnitStr
#include "WithinUpdate.h"

namespace EchoMapHolder {

// ================================================================ record

TEchoMapItem::TEchoMapItem(QObject *AOwner) : TPersistent(AOwner) {}

TEchoMapItem::~TEchoMapItem()
{
    // A record deleted from outside reports itself to its holder. When the holder is the one
    // destroying it, FHolder is already null and this call is skipped.
    if (FHolder)
        FHolder->RecordFreed(this);
}

void TEchoMapItem::AssignTo(TPersistent *Dest)
{
    auto *dest = qobject_cast<TEchoMapItem *>(Dest);
    if (!dest) {
        TPersistent::AssignTo(Dest);
        return;
    }
    if (dest == this)
        return;
    // The fields are written directly instead of through the setters, so the target sends one
    // general notice and its text-follows-code flag can't refuse the copied unit texts. That flag,
    // the holder link and the handler stay the target's own.
    dest->FNoIndex = FNoIndex;
    dest->FDistValue = FDistValue;
    dest->FDistUnitStr = FDistUnitStr;
    dest->FDistUnitCode = FDistUnitCode;
    dest->FAmplValue = FAmplValue;
    dest->FAmplUnitStr = FAmplUnitStr;
    dest->FAmplUnitCode = FAmplUnitCode;
    dest->FIndexSPeak = FIndexSPeak;
    dest->FStatus = FStatus;
    dest->FValueValidOk = FValueValidOk;
    dest->FSelected = FSelected;
    dest->FLastChangedTime = FLastChangedTime;
    dest->Changed(emiGeneral);
}

int32_t TEchoMapItem::GetIndex() const
{
    return FHolder ? FHolder->FItems.IndexOf(this) : -1;
}

void TEchoMapItem::SetIndex(int32_t Value)
{
    if (FHolder && FHolder->MoveRecordTo(this, Value))
        Changed(emiGeneral);
}

QString TEchoMapItem::GetNamePath() const
{
    return OwnedRecordNamePath(FHolder, GetIndex(), "TEchoMapItem");
}

void TEchoMapItem::BeginUpdate()
{
    FUpdate.Begin();
}

void TEchoMapItem::EndUpdate()
{
    if (FUpdate.End())
        Changed(emiGeneral);
}

// Only the record's own handler waits for the record's update to close. The holder is told about
// each change at once, so batching its notices takes an update of the holder. The time stamp comes
// first because RecordChanged copies it.
void TEchoMapItem::Changed(TEchoMapItemChange aWhich)
{
    FUpdate.Changed = true;
    FLastChangedTime = Now();
    if (FHolder)
        FHolder->RecordChanged(this, aWhich);
    if (!FUpdate.Open())
        if (const TEchoMapItemDataChangedEvent handler = FOnDataChanged)
            handler(this, GetIndex());
}

void TEchoMapItem::SetNoIndex(int32_t Value)
{
    if (FNoIndex == Value)
        return;
    FNoIndex = Value;
    Changed(emiNoIndex);
}

// A differing value also makes the whole record valid, since distance and amplitude share one
// flag. An equal value changes nothing: after ClearValue, writing 0 sends no notice and the record
// stays not valid.
void TEchoMapItem::SetValue(float &aValue, float aNewValue, TEchoMapItemChange aWhich)
{
    if (aValue == aNewValue) // a NaN is never equal
        return;
    aValue = aNewValue;
    FValueValidOk = true;
    Changed(aWhich);
}

void TEchoMapItem::SetDistValue(float Value)
{
    SetValue(FDistValue, Value, emiDistValue);
}

void TEchoMapItem::SetAmplValue(float Value)
{
    SetValue(FAmplValue, Value, emiAmplValue);
}

void TEchoMapItem::SetUnitText(QString &aText, const QString &aNewText, TEchoMapItemChange aWhich)
{
    if (FAutoUnitDimByUnitCode || aText == aNewText)
        return;
    aText = aNewText;
    Changed(aWhich);
}

void TEchoMapItem::SetUnitCode(QString &aText, uint8_t &aCode, uint8_t aNewCode, TEchoMapItemChange aWhich)
{
    // An unchanged code returns before the text is looked up, so setting the same code again does
    // not refresh the text.
    if (aCode == aNewCode)
        return;
    aCode = aNewCode;
    if (FAutoUnitDimByUnitCode)
        aText = UnitCodeToUnitStr(aNewCode);
    Changed(aWhich);
}

void TEchoMapItem::SetUnit(QString &aText, uint8_t &aCode, const QString &aNewText, uint8_t aNewCode,
                           TEchoMapItemChange aWhich)
{
    // The text is settled before the comparison, so text and code together cause at most one
    // notice. While texts follow codes, the passed text is ignored in favour of the one belonging
    // to the code.
    const QString text = FAutoUnitDimByUnitCode ? UnitCodeToUnitStr(aNewCode) : aNewText;
    if (aText == text && aCode == aNewCode)
        return;
    aCode = aNewCode;
    aText = text;
    Changed(aWhich);
}

void TEchoMapItem::SetDistUnitStr(const QString &Value)
{
    SetUnitText(FDistUnitStr, Value, emiDistUnit);
}

void TEchoMapItem::SetDistUnitCode(uint8_t Value)
{
    SetUnitCode(FDistUnitStr, FDistUnitCode, Value, emiDistUnit);
}

void TEchoMapItem::SetDistUnit(const QString &Text, uint8_t Code)
{
    SetUnit(FDistUnitStr, FDistUnitCode, Text, Code, emiDistUnit);
}

void TEchoMapItem::SetAmplUnitStr(const QString &Value)
{
    SetUnitText(FAmplUnitStr, Value, emiAmplUnit);
}

void TEchoMapItem::SetAmplUnitCode(uint8_t Value)
{
    SetUnitCode(FAmplUnitStr, FAmplUnitCode, Value, emiAmplUnit);
}

void TEchoMapItem::SetAmplUnit(const QString &Text, uint8_t Code)
{
    SetUnit(FAmplUnitStr, FAmplUnitCode, Text, Code, emiAmplUnit);
}

void TEchoMapItem::SetIndexSPeak(int32_t Value)
{
    if (FIndexSPeak == Value)
        return;
    FIndexSPeak = Value;
    Changed(emiIndexSPeak);
}

void TEchoMapItem::SetStatus(const QString &Value)
{
    if (FStatus == Value)
        return;
    FStatus = Value;
    Changed(emiStatus);
}

void TEchoMapItem::SetValueValidOk(bool Value)
{
    if (FValueValidOk == Value)
        return;
    FValueValidOk = Value;
    Changed(emiValid);
}

void TEchoMapItem::SetSelected(bool Value)
{
    if (FSelected == Value)
        return;
    FSelected = Value;
    Changed(emiSelected);
}

void TEchoMapItem::SetAutoUnitDimByUnitCode(bool Value)
{
    // The texts must be set before the flag is stored, because SetUnitText refuses them once it is
    // on. A code of 0 keeps its present text, and switching off leaves both texts alone.
    if (Value && !FAutoUnitDimByUnitCode) {
        if (FDistUnitCode != 0)
            SetDistUnitStr(UnitCodeToUnitStr(FDistUnitCode));
        if (FAmplUnitCode != 0)
            SetAmplUnitStr(UnitCodeToUnitStr(FAmplUnitCode));
    }
    FAutoUnitDimByUnitCode = Value;
}

bool TEchoMapItem::IsSelectedPeak() const
{
    // The test for -1 is needed because GetIndex also answers -1 for a record without a holder; -1
    // == -1 would otherwise make such a record the selected echo.
    return FIndexSPeak != -1 && FIndexSPeak == GetIndex();
}

void TEchoMapItem::SetSelectedPeak(bool Value)
{
    SetIndexSPeak(Value ? GetIndex() : -1);
}

// Resets the fields directly and sends one general notice, so dropping FSelected here does not
// raise OnItemSelected. NoIndex and the text-follows-code flag are kept.
void TEchoMapItem::ClearValue()
{
    FDistValue = 0;
    FDistUnitStr.clear();
    FDistUnitCode = 0;
    FAmplValue = 0;
    FAmplUnitStr = QStringLiteral("dB");
    FAmplUnitCode = 244;
    FIndexSPeak = -1;
    FStatus.clear();
    FValueValidOk = false;
    FSelected = false;
    Changed(emiGeneral);
}

// ================================================================ holder: notices

TEchoMapHolder::TEchoMapHolder(QObject *AOwner) : TPersistent(AOwner)
{
    FEchoMapParamInfos = new TEchoMapParametersInfos(this);
    FEchoMapParamInfos->FHolderHook = [this](int32_t aParamID) { DoParamInfoChanged(aParamID); };
}

TEchoMapHolder::~TEchoMapHolder()
{
    // Observers are told first, while the records still exist. The hook captures this holder, so
    // it is removed before the holder's members go away.
    FEventLinks.DeliverBeforeDestroy(this);
    FEventLinks.Free();
    FEchoMapParamInfos->FHolderHook = nullptr;
    while (!FItems.Empty()) {
        std::unique_ptr<TEchoMapItem> item = FItems.Take(GetTableSize() - 1);
        // Cutting the link before the unique_ptr frees the record keeps its destructor from
        // calling RecordFreed on a holder that is being destroyed.
        item->FHolder = nullptr;
    }
}

void TEchoMapHolder::DoChanged()
{
    FChanged = true;
    if (FUpdateCount > 0)
        return;
    FEventLinks.Deliver(&TEchomapEventsLink::OnChanged, this);
    if (const TNotifyEvent handler = FOnChanged)
        handler(this);
}

// Sets the same flag as DoChanged, so a record changed inside an update surfaces as the closing
// OnChanged, without its position.
void TEchoMapHolder::DoItemChanged(int32_t aIndex, TEchoMapItem *aItem)
{
    FChanged = true;
    if (FUpdateCount > 0)
        return;
    FEventLinks.Deliver(&TEchomapEventsLink::OnItemChanged, this, aIndex, aItem);
    if (const TEchoMapItemChangedEvent handler = FOnItemChanged)
        handler(this, aIndex, aItem);
}

// Inside an update the notice is dropped, not postponed, and FChanged is not touched here.
// DoItemDeleted works the same way.
void TEchoMapHolder::DoItemAdded(int32_t aIndex, TEchoMapItem *aItem, bool aInserted)
{
    if (FUpdateCount > 0)
        return;
    FEventLinks.Deliver(aInserted ? &TEchomapEventsLink::OnItemInsert : &TEchomapEventsLink::OnItemAdd, this, aIndex,
                        aItem);
    if (const TEchoMapItemChangedEvent handler = aInserted ? FOnItemInsert : FOnItemAdd)
        handler(this, aIndex, aItem);
}

void TEchoMapHolder::DoItemDeleted(int32_t aIndex)
{
    if (FUpdateCount > 0)
        return;
    FEventLinks.Deliver(&TEchomapEventsLink::OnItemDel, this, aIndex);
    if (const TEchoMapItemDelEvent handler = FOnItemDel)
        handler(this, aIndex);
}

void TEchoMapHolder::DoParamInfoChanged(int32_t aParamID)
{
    FParamInfoChanged = true;
    if (FUpdateCount == 0)
        FEventLinks.Deliver(&TEchomapEventsLink::OnParamInfoChanged, this, aParamID);
    // The holder's own event does not wait for the end of an update.
    if (const TEchoMapParamInfoChangedEvent handler = FOnParamInfoChanged)
        handler(this, aParamID);
}

void TEchoMapHolder::BeginUpdate()
{
    // The count is already 1 when OnBeginUpdate goes out, so changes an observer makes in response
    // are collected too. The flags are cleared beforehand so that those changes are not lost.
    if (FUpdateCount++ > 0)
        return;
    FChanged = false;
    FParamInfoChanged = false;
    FEventLinks.Deliver(&TEchomapEventsLink::OnBeginUpdate, this);
    if (const TNotifyEvent handler = FOnBeginUpdate)
        handler(this);
}

void TEchoMapHolder::EndUpdate()
{
    // A call without an open update is ignored. The count is 0 from here on, which lets the calls
    // below deliver instead of just setting flags again.
    if (FUpdateCount == 0 || --FUpdateCount > 0)
        return;
    if (FChanged)
        DoChanged();
    // The id -1 stands for the whole update. If parameters 3 and 5 change inside one, the event
    // links get a single -1, while the holder's own handler gets 3, 5 and then -1.
    if (FParamInfoChanged)
        DoParamInfoChanged(-1);
    FChanged = false;
    FParamInfoChanged = false;
    FEventLinks.Deliver(&TEchomapEventsLink::OnEndUpdate, this);
    if (const TNotifyEvent handler = FOnEndUpdate)
        handler(this);
}

void TEchoMapHolder::RecordChanged(TEchoMapItem *aItem, TEchoMapItemChange aWhich)
{
    FLastChanged = aItem->FLastChangedTime;
    // A selection notice goes out at once, even inside an update; the item change that follows it
    // obeys the update count.
    if (aWhich == emiSelected)
        FEventLinks.Deliver(&TEchomapEventsLink::OnItemSelected, this, aItem);
    DoItemChanged(FItems.IndexOf(aItem), aItem);
}

void TEchoMapHolder::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    FEventLinks.Deliver(&TEchomapEventsLink::OnEnabledChanged, this);
}

void TEchoMapHolder::DoRefreshFlag(bool aSet)
{
    // The changed notice needs a real switch of the flag, while the set or clear notice below is
    // sent on each call. Setting a flag that is already set therefore still raises
    // OnSetRefreshFlag. Neither waits for an open update.
    if (FRefreshFlag != aSet) {
        FRefreshFlag = aSet;
        FEventLinks.Deliver(&TEchomapEventsLink::OnRefreshFlagChanged, this, aSet);
        if (const TEchoMapRefreshFlagChangedEvent handler = FOnRefreshFlagChanged)
            handler(this, aSet);
    }
    FEventLinks.Deliver(aSet ? &TEchomapEventsLink::OnSetRefreshFlag : &TEchomapEventsLink::OnClearRefreshFlag, this);
    if (const TNotifyEvent handler = aSet ? FOnSetRefreshFlag : FOnClearRefreshFlag)
        handler(this);
}

void TEchoMapHolder::SetRefreshFlag()
{
    DoRefreshFlag(true);
}

void TEchoMapHolder::ClearRefreshFlag()
{
    DoRefreshFlag(false);
}

void TEchoMapHolder::SetAutoUnitDimByUnitCode(bool Value)
{
    FAutoUnitDimByUnitCode = Value;
    WithinUpdate(*this, [&] { FItems.ForEach([&](TEchoMapItem *p) { p->SetAutoUnitDimByUnitCode(Value); }); });
}

void TEchoMapHolder::Assign(TPersistent *Source)
{
    auto *source = qobject_cast<TEchoMapHolder *>(Source);
    if (!source || source == this) {
        if (!source)
            TPersistent::Assign(Source);
        return;
    }
    WithinUpdate(*this, [&] {
        FTableMaxSize = source->FTableMaxSize;
        SetTableSize(source->GetTableSize());
        // Checking both sizes keeps the loop in range on either side, should the resize end at a
        // different size than the source's.
        for (int32_t i = 0; i < GetTableSize() && i < source->GetTableSize(); ++i)
            GetItem(i)->Assign(source->GetItem(i));
        // Must follow the row copies, because each row's change report writes its own time into
        // FLastChanged.
        FLastChanged = source->FLastChanged;
        FValid = source->FValid;
    });
}

} // namespace EchoMapHolder
