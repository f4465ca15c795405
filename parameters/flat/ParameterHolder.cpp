/*
 * Keeps a device's parameters as an ordered collection, addressed by position or by parameter
 * number, together with the component that owns it. Look-ups and bulk changes walk the list
 * through a few visitor templates, while the items themselves hold and change the values and
 * flags. An item reports back through a handler installed when it is added or when ConnectItems
 * runs. That report moves the collection's time stamp and, with no update open, goes on to the
 * observers. The handler points at the collection, so it is removed before an item is deleted or
 * the collection goes.
 */
#include "ParameterHolder.h"

#include "Exceptions.h"

// ---------------------------------------------------------------- TParameterItems

TParameterItems::TParameterItems(QObject *AOwner)
    : TMyOwnedCollection(AOwner, TMyCollectionItemClass::Of<TParameterItem>())
{
}

TParameterItems::~TParameterItems()
{
    // The items outlive this part of the object; they must not report back into it.
    FParameterHolderEventLinks.Free();
    for (int32_t i = 0; i < Count(); ++i)
        if (TParameterItem *item = At(i))
            item->SetOnSpecChange(nullptr);
}

TParameterItem *TParameterItems::At(int32_t Index) const
{
    // The cast is unchecked. It relies on the item class given to the constructor and on AddItem,
    // which refuses an item of another class.
    return static_cast<TParameterItem *>(TMyCollection::GetItem(Index));
}

template <class F>
void TParameterItems::ForEachItem(F &&Visit) const
{
    // Count is read on every round: a callback may add or delete parameters.
    for (int32_t i = 0; i < Count(); ++i)
        if (TParameterItem *item = At(i))
            Visit(item);
}

template <class F>
void TParameterItems::ForEachUsedItem(F &&Visit) const
{
    // Used is tested as each item is reached, so a callback that changes it on a later item
    // affects whether that one is visited.
    for (int32_t i = 0; i < Count(); ++i)
        if (TParameterItem *item = At(i); item && item->Used())
            Visit(item);
}

template <class F>
int32_t TParameterItems::CountUsedWhere(F &&Counts) const
{
    int32_t n = 0;
    ForEachUsedItem([&](TParameterItem *p) { n += Counts(p) ? 1 : 0; });
    return n;
}

template <class F>
int32_t TParameterItems::VisitPID(uint16_t param_index_num, F &&Visit) const
{
    // The position is taken before Visit runs, so the answer is where the parameter stood then,
    // even if a callback moves it.
    const int32_t i = GetItemIndexByPID(param_index_num);
    if (i >= 0)
        Visit(At(i));
    return i;
}

TParameterItem *TParameterItems::GetItem(int32_t Index) const
{
    TParameterItem *item = At(Index);
    if (!item)
        Error(QStringLiteral("List index out of bounds (%d)"), Index);
    return item;
}

void TParameterItems::SetItem(int32_t Index, TParameterItem *Value)
{
    // Copies the settings into the item already at Index; the item object itself is not exchanged,
    // so pointers to it stay valid.
    GetItem(Index)->Assign(Value);
}

TParameterItem *TParameterItems::AddItem(bool aUsed)
{
    TMyCollectionItem *added = TMyCollection::Add();
    auto *item = qobject_cast<TParameterItem *>(added);
    // At casts without a check, so an item of another class is freed and refused here.
    if (!item) {
        added->Free();
        throw EListError(QStringLiteral("The parameter collection holds TParameterItem items only"));
    }
    // The number and Used are set while no handler is connected, so these first settings neither
    // move the time stamp nor reach OnItemChanged. NotifyAdd comes last, so observers receive an
    // item that is set up and already reporting.
    item->SetIndexID_SetByUser(item->Index());
    if (aUsed)
        item->SetUsed(true);
    ConnectItem(item);
    NotifyAdd(item->Index(), item);
    return item;
}

TParameterItem *TParameterItems::Add()
{
    return AddItem(false);
}

TParameterItem *TParameterItems::AddUsed()
{
    return AddItem(true);
}

TParameterItem *TParameterItems::Insert(int32_t Index)
{
    // The item is first appended and then moved, so observers get two events. Inserting at 0 into
    // a collection of three sends OnAddItem with index 3, then OnInsertItem with index 0.
    TParameterItem *item = Add();
    item->SetIndex(Index);
    NotifyInsert(item->Index(), item);
    return item;
}

void TParameterItems::Delete(int32_t Index)
{
    // GetItem raises for a bad index before anything is changed. Dropping the handler keeps the
    // item from reporting while it is being deleted.
    GetItem(Index)->SetOnSpecChange(nullptr);
    TMyCollection::Delete(Index);
    // Sent after the removal: Index now belongs to the following item, or equals Count when the
    // last one was deleted. Observers must not use it to fetch the deleted parameter.
    NotifyDel(Index);
}

void TParameterItems::ConnectItem(TParameterItem *Item)
{
    // Setting the handler replaces the previous one, so connecting an item again does not double
    // its reports.
    Item->SetOnSpecChange([this](QObject *Sender, int32_t chindex, TParamChangedState ChangeState, bool UpdateModeOn) {
        ParamItemSpecChange(Sender, chindex, ChangeState, UpdateModeOn);
    });
}

void TParameterItems::ConnectItems()
{
    ForEachItem([this](TParameterItem *item) { ConnectItem(item); });
}

// ---- look-ups

int32_t TParameterItems::GetItemIndexByPID(uint16_t param_index_num) const
{
    // The number is widened to int32_t before comparing, so 65535 is compared as 65535 and not as
    // -1.
    for (int32_t i = 0; i < Count(); ++i)
        if (At(i)->ParameterNumberID() == int32_t(param_index_num))
            return i;
    return -1;
}

bool TParameterItems::GetItemIsExist(uint16_t param_ID) const
{
    return GetItemIndexByPID(param_ID) >= 0;
}

TParameterItem *TParameterItems::GetItemByPID(int32_t pID) const
{
    // A negative number answers null without a search, even if some item carries that number.
    if (pID < 0)
        return nullptr;
    for (int32_t i = 0; i < Count(); ++i)
        if (At(i)->ParameterNumberID() == pID)
            return At(i);
    return nullptr;
}

bool TParameterItems::GetPValue(uint16_t param_index_num, float &value) const
{
    // When the parameter is missing, value keeps what the caller had in it.
    const int32_t i = GetItemIndexByPID(param_index_num);
    if (i < 0)
        return false;
    value = At(i)->Value();
    return true;
}

int32_t TParameterItems::SetPValue(uint16_t param_index_num, float new_value)
{
    return VisitPID(param_index_num, [&](TParameterItem *p) { p->AssignValueChecked(new_value); });
}

int32_t TParameterItems::SetPStrValue(uint16_t param_index_num, const QString &new_value)
{
    // The answer tells whether the parameter was found, not whether its text was accepted.
    return VisitPID(param_index_num, [&](TParameterItem *p) { p->SetValueInStr(new_value); });
}

int32_t TParameterItems::SetPStatus(uint16_t param_index_num, const QString &new_status)
{
    return VisitPID(param_index_num, [&](TParameterItem *p) { p->SetStatus(new_status); });
}

bool TParameterItems::SetPCheckedState(uint16_t param_index_num, bool param_checked)
{
    return VisitPID(param_index_num, [&](TParameterItem *p) { p->SetChecked(param_checked); }) >= 0;
}

bool TParameterItems::GetPCheckedState(uint16_t param_index_num) const
{
    const int32_t i = GetItemIndexByPID(param_index_num);
    // False stands for a missing parameter as well as an unticked one; GetItemIsExist tells them
    // apart.
    return i >= 0 && At(i)->Checked();
}

bool TParameterItems::GetPDwlUplCheckedState(uint16_t param_index_num) const
{
    const int32_t i = GetItemIndexByPID(param_index_num);
    return i >= 0 && At(i)->CheckedForDownloadUpload();
}

bool TParameterItems::SetPDwlUplCheckedState(uint16_t param_index_num, bool param_DwlUplChecked)
{
    const auto mark = [&](TParameterItem *p) { p->SetCheckedForDownloadUpload(param_DwlUplChecked); };
    return VisitPID(param_index_num, mark) >= 0;
}

bool TParameterItems::SetPChangedOK(uint16_t param_index_num)
{
    return VisitPID(param_index_num, [](TParameterItem *p) { p->ValueChangeOK(); }) >= 0;
}

bool TParameterItems::SetPChangedOKAndClearCheckedState(uint16_t param_index_num)
{
    return VisitPID(param_index_num, [](TParameterItem *p) { p->ValueChangeOKAndClearCheckedState(); }) >= 0;
}

bool TParameterItems::SetPValueATDigit(uint16_t param_index_num, uint16_t melyik_digit, float new_value)
{
    // A negative value is passed on for digit 0 alone: -5 with digit 0 goes to the item, -5 with
    // digit 2 is refused before the look-up.
    if (new_value < 0 && melyik_digit != 0)
        return false;
    const int32_t i = GetItemIndexByPID(param_index_num);
    return i >= 0 && At(i)->SetValueATDigit(melyik_digit, new_value);
}

bool TParameterItems::GetPValueATDigit(uint16_t param_index_num, uint16_t melyik_digit, int32_t &param_value) const
{
    const int32_t i = GetItemIndexByPID(param_index_num);
    if (i < 0) {
        param_value = -1;
        return false;
    }
    return At(i)->GetValueATDigit(melyik_digit, param_value);
}

int32_t TParameterItems::GetPValueATDigitInteger(uint16_t param_index_num, uint16_t melyik_digit) const
{
    int32_t value = -1;
    // A refusal by the item also answers -1, whatever it left in value.
    return GetPValueATDigit(param_index_num, melyik_digit, value) ? value : -1;
}

float TParameterItems::GetPValueATDigitSingle(uint16_t param_index_num) const
{
    const int32_t i = GetItemIndexByPID(param_index_num);
    // A missing parameter reads as 0, the same as a real value of 0. GetPValue is the call that
    // distinguishes the two.
    return i >= 0 ? At(i)->Value() : 0.0f;
}

QString TParameterItems::GetPValueATString(uint16_t param_index_num) const
{
    const int32_t i = GetItemIndexByPID(param_index_num);
    return i >= 0 ? At(i)->ValueInStr() : QString();
}

// ---- counts

int32_t TParameterItems::GetParamCheckedNum() const
{
    // Unused parameters do not count: with three items, two of them ticked and one of those
    // unused, the answer is 1. A filled collection without a match answers 0, not -1.
    return Count() == 0 ? -1 : CountUsedWhere([](TParameterItem *p) { return p->Checked(); });
}

int32_t TParameterItems::GetParamChangedNum() const
{
    return Count() == 0 ? -1 : CountUsedWhere([](TParameterItem *p) { return p->ValueChanged(); });
}

int32_t TParameterItems::GetDownloadUploadCheckedNum() const
{
    return Count() == 0 ? -1 : CountUsedWhere([](TParameterItem *p) { return p->CheckedForDownloadUpload(); });
}

int32_t TParameterItems::GetUsedParamNum() const
{
    return CountUsedWhere([](TParameterItem *) { return true; });
}

int32_t TParameterItems::GetNotReadOnlyItemNum() const
{
    return CountUsedWhere([](TParameterItem *p) { return !p->ReadOnlyParameter(); });
}

// ---- bulk operations

void TParameterItems::ResetValueToDefault()
{
    // Unused parameters are reset too, unlike in the operations built on ForEachUsedItem.
    ForEachItem([](TParameterItem *p) { p->ResetValueDefault(); });
}

void TParameterItems::ResetValueToLastOkValue()
{
    ForEachItem([](TParameterItem *p) { p->ResetValueToLastOkValue(); });
}

void TParameterItems::ValuesChangedOK()
{
    ForEachItem([](TParameterItem *p) { p->ValueChangeOK(); });
}

void TParameterItems::AllCheckedStateClear()
{
    ForEachItem([](TParameterItem *p) { p->SetChecked(false); });
}

void TParameterItems::AllValuesChangedOKAndClearCheckedState()
{
    ForEachItem([](TParameterItem *p) { p->ValueChangeOKAndClearCheckedState(); });
}

void TParameterItems::ClearAll_DownloadUploadCheckedState()
{
    ForEachItem([](TParameterItem *p) { p->SetCheckedForDownloadUpload(false); });
}

QStringList TParameterItems::UncheckNotWritable(uint8_t aUserSecurityLevel)
{
    QStringList refused;
    ForEachItem([&](TParameterItem *p) {
        // Leaves alone what is unused, neither ticked nor marked, or writable at this level. For
        // the rest both flags are cleared, even if just one was set, and the caption is listed
        // once.
        if (!p->Used() || (!p->Checked() && !p->CheckedForDownloadUpload()) || p->IsWritableMe(aUserSecurityLevel))
            return;
        p->SetChecked(false);
        p->SetCheckedForDownloadUpload(false);
        refused << p->ShortCaption();
    });
    return refused;
}

void TParameterItems::AllValuesChangedOKAndClearCheckedStateWhenDownloadUploadStateChecked()
{
    // Goes by the download/upload mark alone, so a marked parameter is accepted even when it is
    // unused or unticked.
    ForEachItem([](TParameterItem *p) {
        if (p->CheckedForDownloadUpload())
            p->ValueChangeOKAndClearCheckedState();
    });
}

void TParameterItems::ClearAllStatusStr()
{
    // Unused parameters keep their status text.
    ForEachUsedItem([](TParameterItem *p) { p->SetStatus(QString()); });
}

void TParameterItems::ClearAllStatusStrWhenChecked()
{
    ForEachUsedItem([](TParameterItem *p) {
        if (p->Checked())
            p->SetStatus(QString());
    });
}

void TParameterItems::ClearAllStatusIndex()
{
    ForEachUsedItem([](TParameterItem *p) { p->SetStatusIndex(-1); });
}

void TParameterItems::ClearAllStatusIndexWhenChecked()
{
    ForEachUsedItem([](TParameterItem *p) {
        if (p->Checked())
            p->SetStatusIndex(-1);
    });
}

namespace {
void ClearStatusStrAndIndex(TParameterItem *p)
{
    // The item's own bracket joins the text and the index into one update of that item.
    p->BeginUpdate();
    p->SetStatus(QString());
    p->SetStatusIndex(-1);
    p->EndUpdate();
}
} // namespace

void TParameterItems::ClearAllStatusStrAndIndex()
{
    ForEachUsedItem([](TParameterItem *p) { ClearStatusStrAndIndex(p); });
}

void TParameterItems::ClearAllStatusStrAndIndexWhenChecked()
{
    ForEachUsedItem([](TParameterItem *p) {
        if (p->Checked())
            ClearStatusStrAndIndex(p);
    });
}

void TParameterItems::CheckedAll()
{
    ForEachUsedItem([](TParameterItem *p) { p->SetChecked(true); });
}

void TParameterItems::UnCheckedAll()
{
    ForEachUsedItem([](TParameterItem *p) { p->SetChecked(false); });
}

void TParameterItems::CheckedAllByGroups(TParamItemBesorolasTypes aGroupsTypes)
{
    // Sets the tick both ways: used parameters outside the given groups lose theirs, so earlier
    // choices are replaced and not added to. An empty set of groups therefore unticks all used
    // parameters.
    ForEachUsedItem([&](TParameterItem *p) { p->SetChecked(aGroupsTypes.Contains(p->ParamGroup())); });
}

void TParameterItems::CheckedAllNOTReadOnly()
{
    // Read-only parameters are actively unticked here, not just skipped.
    ForEachUsedItem([](TParameterItem *p) { p->SetChecked(!p->ReadOnlyParameter()); });
}

void TParameterItems::CheckedAllNotReadOnlyByGroups(TParamItemBesorolasTypes aGroupsTypes)
{
    ForEachUsedItem(
        [&](TParameterItem *p) { p->SetChecked(!p->ReadOnlyParameter() && aGroupsTypes.Contains(p->ParamGroup())); });
}

void TParameterItems::CheckAllDwlUplByGroups(TParamItemBesorolasTypes aGroupsTypes)
{
    // Works on the download/upload mark; the tick in Checked stays as it was.
    ForEachUsedItem(
        [&](TParameterItem *p) { p->SetCheckedForDownloadUpload(aGroupsTypes.Contains(p->ParamGroup())); });
}

void TParameterItems::CheckAllDwnlUplNotReadOnlyByGroups(TParamItemBesorolasTypes aGroupsTypes)
{
    // A used parameter that is read-only or outside the groups loses an earlier mark.
    ForEachUsedItem([&](TParameterItem *p) {
        p->SetCheckedForDownloadUpload(!p->ReadOnlyParameter() && aGroupsTypes.Contains(p->ParamGroup()));
    });
}

// ---- notifications

void TParameterItems::ParamItemSpecChange(QObject *Sender, int32_t chindex, TParamChangedState, bool UpdateModeOn)
{
    auto *item = qobject_cast<TParameterItem *>(Sender);
    if (!item)
        return;
    // The mode answers two questions: whether this parameter may move the stamp, and which of its
    // times is taken. Under tsm_ExceptReadOnlyPValue a read-only parameter leaves the stamp as it
    // is, and another one sets it to its ValueChangedTime. The new time is not compared with the
    // old one, so the stamp follows the latest report.
    bool counts = true;
    bool valueTime = false;
    switch (FTimeStampMode) {
    case tsm_All: break;
    case tsm_ExceptReadOnly: counts = !item->ReadOnlyParameter(); break;
    case tsm_ExceptManual: counts = !item->LastChangedExcludedOn(); break;
    case tsm_AllPValue: valueTime = true; break;
    case tsm_ExceptReadOnlyPValue: counts = !item->ReadOnlyParameter(); valueTime = true; break;
    case tsm_ExceptManualPValue: counts = !item->LastChangedExcludedOn(); valueTime = true; break;
    }
    if (counts)
        FChangedTimeStamp = valueTime ? item->ValueChangedTime() : item->LastChanged();
    // The stamp has moved by now even if the event is held back, and a handler already reads the
    // new one. An open update of either the collection or the item suppresses the event;
    // suppressed item events are not sent later.
    if (FUpdateCount == 0 && !UpdateModeOn)
        NotifyItemChanged(chindex, item);
}

void TParameterItems::NotifyItemChanged(int32_t Index, TParameterItem *Item)
{
    FParameterHolderEventLinks.Deliver(&TParameterHolderEventLinks::OnItemChanged, static_cast<QObject *>(this), Index,
                                       Item);
    // The event is called through a copy, so a handler may replace or clear FOnItemChanged while
    // it runs.
    if (TParamItemsItemEvent event = FOnItemChanged)
        event(this, Index, Item);
}

void TParameterItems::NotifyAdd(int32_t Index, TParameterItem *Item)
{
    FParameterHolderEventLinks.Deliver(&TParameterHolderEventLinks::OnAddItem, static_cast<QObject *>(this), Index,
                                       Item);
    if (TParamItemsItemEvent event = FOnAddItem)
        event(this, Index, Item);
}

void TParameterItems::NotifyInsert(int32_t Index, TParameterItem *Item)
{
    FParameterHolderEventLinks.Deliver(&TParameterHolderEventLinks::OnInsertItem, static_cast<QObject *>(this), Index,
                                       Item);
    if (TParamItemsItemEvent event = FOnInsertItem)
        event(this, Index, Item);
}

void TParameterItems::NotifyDel(int32_t Index)
{
    // Carries the position alone, since the item no longer exists at this point.
    FParameterHolderEventLinks.Deliver(&TParameterHolderEventLinks::OnDelItem, static_cast<QObject *>(this), Index);
    if (TParamItemDelEvent event = FOnDelItem)
        event(this, Index);
}

void TParameterItems::NotifyChanged()
{
    FParameterHolderEventLinks.Deliver(&TParameterHolderEventLinks::OnChanged, static_cast<QObject *>(this));
    if (TNotifyEvent event = FOnChanged)
        event(this);
}

void TParameterItems::NotifyBeginUpdate()
{
    FParameterHolderEventLinks.Deliver(&TParameterHolderEventLinks::OnBeginUpdate, static_cast<QObject *>(this));
}

void TParameterItems::NotifyEndUpdate()
{
    FParameterHolderEventLinks.Deliver(&TParameterHolderEventLinks::OnEndUpdate, static_cast<QObject *>(this));
}

void TParameterItems::BeginUpdate()
{
    // Sent before the count goes up, so item changes made by an observer in this call are still
    // delivered one by one.
    if (FUpdateCount == 0)
        NotifyBeginUpdate();
    TMyOwnedCollection::BeginUpdate();
}

void TParameterItems::EndUpdate()
{
    // The guard keeps the count from going below zero. With two nested brackets the first call
    // takes it from 2 to 1 and sends nothing, the second takes it to 0 and reports.
    if (FUpdateCount > 0)
        TMyOwnedCollection::EndUpdate();
    if (FUpdateCount == 0) {
        // Observers see the collection change first and the end of the update after it, both with
        // the count already at 0.
        NotifyChanged();
        NotifyEndUpdate();
    }
}

// ---------------------------------------------------------------- TParameterHolder

TParameterHolder::TParameterHolder(QObject *AOwner) : TMyComponent(AOwner)
{
    FParameters = new TParameterItems(this);
}

TParameterHolder::~TParameterHolder()
{
    delete FParameters;
}

void TParameterHolder::SetParameters(TParameterItems *Value)
{
    if (Value == FParameters)
        return;
    // The copy goes into the existing collection, so pointers obtained from Parameters() stay
    // valid and Value remains the caller's.
    FParameters->Assign(Value);
    // Assigned parameters bypass Add: without this their changes reach nobody.
    FParameters->ConnectItems();
}

void TParameterHolder::Loaded()
{
    if (FInitLoadToDefault) {
        // The defaults must be in place before they are accepted, since accepting applies to the
        // values held at that moment. The event then runs with both steps done.
        FParameters->ResetValueToDefault();
        FParameters->ValuesChangedOK();
        if (TNotifyEvent event = FOnLoadComplete)
            event(this);
    }
    // Runs with or without the default loading, and after the event, so parameters its handler
    // brought in by assignment are connected as well.
    FParameters->ConnectItems();
}
