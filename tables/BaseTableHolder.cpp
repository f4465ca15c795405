/*
 * Keeps tables of rows whose values carry a validity, an edit state and a status, and checks
 * whether the rows stand in a usable order. Row setters ignore equal values, store a real
 * difference and announce it, with several steps bracketed by WithinUpdate. The table passes
 * events to its links first and to its own handler after them. Once no update is in progress it
 * may run the automatic check, whose result goes into the table's valid state. That check walks
 * neighbouring rows through GetItemsRelation() and can select the wrong row it finds.
 */
#include "BaseTableHolder.h"

#include "Exceptions.h"
#include "UnitCodeTableComp.h"
#include "WithinUpdate.h"

#include <algorithm>

// ================================================================ TBaseTableItem

TBaseTableItem::TBaseTableItem() = default;

void TBaseTableItem::Create(TMyCollection *Collection)
{
    TBaseItem::Create(Collection);
    FAutoUnitByUnitCodeOn = false;
}

void TBaseTableItem::InitValues()
{
    TBaseItem::InitValues();
    FNoIndex = -1;
    FItemState = BTItemS_UnInitialized;
    FSelected = false;
    FChecked = false;
    FStatus.clear();
}

void TBaseTableItem::AssignTo(TPersistent *Dest)
{
    if (auto *dest = dynamic_cast<TBaseTableItem *>(Dest)) {
        dest->FNoIndex = FNoIndex;
        dest->FItemState = FItemState;
        dest->FStatus = FStatus;
        dest->FSelected = FSelected;
        dest->FChecked = FChecked;
        dest->FAutoUnitByUnitCodeOn = FAutoUnitByUnitCodeOn;
        // The three state flags are read through the getters, so the destination stores what the
        // source reports rather than its raw fields. Everything here is written directly and
        // announces nothing by itself.
        dest->FValueValidState = GetValueValidState();
        dest->FValueChangedState = GetValueChangedState();
        dest->FValueInsecureState = GetValueInsecureState();
    }
    TBaseItem::AssignTo(Dest);
}

void TBaseTableItem::Changed(bool AllItems)
{
    TBaseItem::Changed(AllItems);
    if (FUpdateCount == 0 && FOnChanged) {
        // The handler is copied before the call, so it may replace or clear FOnChanged while it
        // runs.
        const TTableItemChangedEvent handler = FOnChanged;
        handler(this, Index());
    }
}

TBaseTableItems *TBaseTableItem::Table() const
{
    return qobject_cast<TBaseTableItems *>(Collection());
}

void TBaseTableItem::SelectedChanged()
{
    Changed(false);
    if (TBaseTableItems *table = Table())
        table->ItemSelected(this);
}

void TBaseTableItem::ClearItemValue()
{
    WithinUpdate(*this, [&] {
        SetValueOkValid(false);
        SetStatus(QString());
        // Set last, so the row ends uninitialised whatever the two setters above have done to its
        // state.
        FItemState = BTItemS_UnInitialized;
    });
}

// The first edit of an uninitialised row makes it "new, changed" even if the value is not valid
// yet; a later edit moves it on to "changed" only once the row is valid. In the numbers of
// GetItemState() that is 0 to 1, then 1 to 2. Downloaded (3) and refused (5) rows also go to 2
// when valid; the other states stay.
void TBaseTableItem::UpdateItemStateOnValueChange()
{
    switch (FItemState) {
    case BTItemS_UnInitialized:
        SetItemState(BTItemS_NewItemValueChanged);
        break;
    case BTItemS_NewItemValueChanged:
    case BTItemS_ItemValueDownloadedOk:
    case BTItemS_ItemValueWrong:
        if (GetValueOkValid())
            SetItemState(BTItemS_ItemValueChanged);
        break;
    default:
        break;
    }
}

bool TBaseTableItem::GetItemDownloaded() const
{
    // An edit through SetRowValue() ends this either way: a valid row moves to the changed state,
    // and an invalid one fails the second test.
    return FItemState == BTItemS_ItemValueDownloadedOk && GetValueOkValid();
}

bool TBaseTableItem::RefreshValueValidState()
{
    const bool valid = GetValueOkValid();
    SetValueValidState(valid);
    return valid;
}

int32_t TBaseTableItem::GetItemState() const
{
    // Spelled out so that the numbers given to callers do not depend on the order of the
    // enumeration.
    switch (FItemState) {
    case BTItemS_UnInitialized:
        return 0;
    case BTItemS_NewItemValueChanged:
        return 1;
    case BTItemS_ItemValueChanged:
        return 2;
    case BTItemS_ItemValueDownloadedOk:
        return 3;
    case BTItemS_ItemValueOk:
        return 4;
    case BTItemS_ItemValueWrong:
        return 5;
    default:
        return -1;
    }
}

void TBaseTableItem::SetItemOk()
{
    // A row already in this state is left alone entirely; its validity is not set again.
    if (FItemState == BTItemS_ItemValueOk)
        return;
    WithinUpdate(*this, [&] {
        SetValueOkValid(true);
        SetItemState(BTItemS_ItemValueOk);
    });
}

void TBaseTableItem::SetItemValueWrong()
{
    if (FItemState == BTItemS_ItemValueWrong)
        return;
    // The value is present; the device refused it.
    WithinUpdate(*this, [&] {
        SetValueOkValid(true);
        SetItemState(BTItemS_ItemValueWrong);
    });
}

void TBaseTableItem::SetItemOkDownloaded()
{
    if (FItemState == BTItemS_ItemValueDownloadedOk)
        return;
    WithinUpdate(*this, [&] {
        SetValueOkValid(true);
        SetItemState(BTItemS_ItemValueDownloadedOk);
    });
}

void TBaseTableItem::SetItemState(TBaseTableItemItemState Value)
{
    if (Value == FItemState)
        return;
    FItemState = Value;
    Changed(false);
}

void TBaseTableItem::SetNoIndex(int32_t Value)
{
    if (Value < -1 || Value == FNoIndex)
        return;
    FNoIndex = Value;
    Changed(false);
}

void TBaseTableItem::SetSelected(bool Value)
{
    if (Value == FSelected)
        return;
    FSelected = Value;
    SelectedChanged();
}

void TBaseTableItem::SetChecked(bool Value)
{
    if (Value == FChecked)
        return;
    FChecked = Value;
    Changed(false);
}

void TBaseTableItem::SetStatus(const QString &Value)
{
    if (Value == FStatus)
        return;
    FStatus = Value;
    Changed(false);
}

void TBaseTableItem::SetAutoUnitStrByUnitCodeOn(bool Value)
{
    if (Value == FAutoUnitByUnitCodeOn)
        return;
    AutoUnitModeChanging(Value);
    FAutoUnitByUnitCodeOn = Value;
}

void TBaseTableItem::SetUnitCodeTableComp(TCustomUnitCodeTableComp *Value)
{
    if (Value == FUnitCodeToUnitStrConverter.data())
        return;
    FUnitCodeToUnitStrConverter = Value;
    UnitCodeTableChanged();
}

void TBaseTableItem::SetValueValidState(bool Value)
{
    if (Value == FValueValidState)
        return;
    FValueValidState = Value;
    Changed(false);
}

void TBaseTableItem::SetValueChangedState(bool Value)
{
    if (Value == FValueChangedState)
        return;
    FValueChangedState = Value;
    Changed(false);
}

TBaseTableItemModificationStates TBaseTableItem::GetModificationState() const
{
    // The order is the priority: a row that is both invalid and changed reports invalid, and
    // insecure hides both.
    if (GetValueInsecureState())
        return tiMSt_Insecure;
    if (!GetValueValidState())
        return tiMSt_Invalid;
    return GetValueChangedState() ? tiMSt_Modified : tiMSt_NoIndication;
}

// Field and Valid refer to the row's own members: Valid is not an input but the flag to be set
// true along with the value, or null if there is none. A value that does not differ under
// TableValuesDiffer() changes nothing, the flag included.
void TBaseTableItem::SetRowValue(double &Field, double Value, bool *Valid)
{
    if (!TableValuesDiffer(Field, Value))
        return;
    WithinUpdate(*this, [&] {
        Field = Value;
        if (Valid)
            SetRowValueValid(*Valid, true);
        // Follows the validity flag because the state step asks GetValueOkValid(); asked earlier,
        // a value just made valid would still count as invalid and the row could miss its changed
        // state.
        UpdateItemStateOnValueChange();
        RefreshValueValidState();
        ValueChanged();
    });
}

void TBaseTableItem::SetRowValueValid(bool &Field, bool Value)
{
    if (Field == Value)
        return;
    Field = Value;
    RefreshValueValidState();
    ValidChanged();
}

void TBaseTableItem::SetRowUnitStr(QString &Field, const QString &Value)
{
    // In automatic mode the text follows the unit code, so a text from outside is ignored.
    if (FAutoUnitByUnitCodeOn || Field == Value)
        return;
    Field = Value;
    Changed(false);
}

void TBaseTableItem::SetRowUnitCode(uint8_t &Code, QString &Text, uint8_t Value)
{
    if (Code == Value)
        return;
    Code = Value;
    // Written straight to Text because SetRowUnitStr() refuses changes in automatic mode. With the
    // mode off or no converter the code changes and the old text stays.
    if (FAutoUnitByUnitCodeOn && FUnitCodeToUnitStrConverter)
        Text = FUnitCodeToUnitStrConverter->GetUnitStrByUnitCode(Value);
    Changed(false);
}

QString TBaseTableItem::UnitStrOf(uint8_t Code) const
{
    return FUnitCodeToUnitStrConverter ? FUnitCodeToUnitStrConverter->GetUnitStrByUnitCode(Code) : QString();
}

// ================================================================ auto-check settings

void TBaseTableAutoTableCheckSettings::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TBaseTableAutoTableCheckSettings *>(Dest);
    if (!dest) {
        TPersistent::AssignTo(Dest);
        return;
    }
    dest->SetMode(FMode);
    dest->SetSelectFirstWrongItem(FSelectFirstWrongItem);
    dest->SetEmptyTableIsValid(FEmptyTableIsValid);
    dest->SetCheckTableSize(FCheckTableSize);
    dest->SetUsedSavedTableItems(FUsedSavedTableItems);
}

// ================================================================ TBaseTableItems

TBaseTableItems::TBaseTableItems(QObject *AOwner, TMyCollectionItemClass ItemClass)
    : TBaseItems(AOwner, std::move(ItemClass))
{
    // Asks the stored class, since the parameter has already been moved from. Refusing other
    // classes here lets the table treat its items as table rows.
    const QMetaObject *meta = FMyCollectionItemClass.MetaObject();
    if (!meta || !meta->inherits(&TBaseTableItem::staticMetaObject))
        throw EListError(QStringLiteral("A table holds rows of a table row class"));
    FAutoTableCheckSettings = new TBaseTableAutoTableCheckSettings(this);
    FAutoTableCheckSettings->SetOnChanged([this](QObject *) { AutoTableCheckSettingsChanged(); });
    SetEnabled(true);
    FSavedTableItemsLink = new TBaseTableEventLinks(this);
    FSavedTableItemsLink->SetOnChanged([this](QObject *) { SavedTableChanged(); });
    FSavedTableItemsLink->SetOnBeforeDestroy([this](QObject *Sender) {
        if (Sender == FSavedTableItems.data())
            FSavedTableItems = nullptr;
    });
}

TBaseTableItems::~TBaseTableItems()
{
    // Listeners are told first, while the table is still whole. The link is then taken back from
    // the saved table, which would otherwise keep one whose callbacks point into a destroyed
    // table.
    DeliverBeforeDestroy();
    if (TBaseTableItems *saved = FSavedTableItems.data())
        saved->UnRegisterLink(FSavedTableItemsLink);
    FSavedTableItems = nullptr;
    FEventLinks.Free();
}

void TBaseTableItems::DeliverBeforeDestroy()
{
    FEventLinks.DeliverBeforeDestroy(this);
}

void TBaseTableItems::Assign(TPersistent *Source)
{
    auto *source = dynamic_cast<TBaseTableItems *>(Source);
    if (!source) {
        TBaseItems::Assign(Source);
        return;
    }
    // Has to precede the clearing below, or assigning a table to itself would empty it.
    if (source == this)
        return;
    WithinUpdate(*this, [&] {
        TMyCollection::Clear();
        FEnabled = source->FEnabled;
        FTableMaxSize = source->FTableMaxSize;
        FTableMinSize = source->FTableMinSize;
        FSavedTableSize = source->GetSavedTableSize();
        FAutoUnitByUnitCodeOn = source->FAutoUnitByUnitCodeOn;
        FAutoRemoveEmptyItemsBeforeCheck = source->FAutoRemoveEmptyItemsBeforeCheck;
        FChangedTimeStamp = source->FChangedTimeStamp;
        FValueChangedTimeStamp = source->FValueChangedTimeStamp;
        FDuplicates = source->FDuplicates;
        for (int32_t i = 0; i < source->Count(); ++i)
            AddFromOtherItem(source->GetItem(i));
        // The states are set after the rows, so events from adding them cannot overwrite the
        // copied values. Event handlers and the reference to the saved table are not copied here.
        FModified = true;
        FTableItemsValidState = source->GetTableItemsValidState();
        FTableItemsChangedState = source->GetTableItemsChangedState();
        FTableItemsInsecureState = source->GetTableItemsInsecureState();
        FAutoTableCheckSettings->Assign(source->FAutoTableCheckSettings);
    });
}

void TBaseTableItems::Update(TMyCollectionItem *Item)
{
    // The time stamps are taken over before anyone is told, so listeners already read the new
    // ones. Without a row there is nothing to deliver, and only the base update and the modified
    // mark remain.
    if (auto *row = qobject_cast<TBaseTableItem *>(Item)) {
        FChangedTimeStamp = row->LastChangedTime();
        FValueChangedTimeStamp = row->LastValueChangedTime();
        FEventLinks.Deliver(&TBaseTableEventLinks::OnItemChanged, this, row);
        if (const TBaseTableItemChangedEvent handler = FOnItemChanged)
            handler(this, row);
    }
    TBaseItems::Update(Item);
    FModified = true;
}

void TBaseTableItems::Notify(TMyCollectionItem *Item, TCollectionNotification Action)
{
    auto *row = qobject_cast<TBaseTableItem *>(Item);
    if (Action == TCollectionNotification::cnAdded) {
        FEventLinks.Deliver(&TBaseTableEventLinks::OnAddOrInsertItem, this, row);
        if (const TBaseTableItemChangedEvent handler = FOnItemAdd)
            handler(this, row);
    } else {
        FEventLinks.Deliver(&TBaseTableEventLinks::OnDelItem, this, row);
        if (const TBaseTableItemDelEvent handler = FOnItemDel)
            handler(this, row);
    }
    FModified = true;
}

void TBaseTableItems::DoBeginUpdate()
{
    FEventLinks.Deliver(&TBaseTableEventLinks::OnBeginUpdate, this);
    if (const TNotifyEvent handler = FOnBeginUpdate)
        handler(this);
}

void TBaseTableItems::DoEndUpdate()
{
    FEventLinks.Deliver(&TBaseTableEventLinks::OnEndUpdate, this);
    if (const TNotifyEvent handler = FOnEndUpdate)
        handler(this);
}

void TBaseTableItems::DoChanged()
{
    // The collection calls this for every change; inside a bracket the change waits
    // for the outermost EndUpdate.
    if (UpdateInProgress())
        return;
    // Runs before the listeners are told, so the valid state they read already includes this
    // check.
    RunAutoTableCheck();
    FEventLinks.Deliver(&TBaseTableEventLinks::OnChanged, this);
    if (const TNotifyEvent handler = FOnChanged)
        handler(this);
}

bool TBaseTableItems::AllRowsValid() const
{
    // An empty table counts as valid here, which is why RunAutoTableCheck() asks about it
    // separately.
    for (int32_t i = 0; i < Count(); ++i)
        if (!GetItem(i)->GetValueOkValid())
            return false;
    return true;
}

void TBaseTableItems::RunAutoTableCheck()
{
    if (FAutoTableCheckingProgress || FAutoTableCheckSettings->Mode() != tacMode_CheckOnAfterChanged)
        return;
    // An empty table is checked only if it may be valid, a filled one only when every row is
    // valid. Otherwise the result of the last check stays, so half-entered rows do not produce an
    // order error.
    if (Count() == 0 ? !FAutoTableCheckSettings->EmptyTableIsValid() : !AllRowsValid())
        return;
    // The check may select rows, which comes back here; the guard stops a second run.
    FAutoTableCheckingProgress = true;
    try {
        TTableCheckError error = tce_NoError;
        const bool ok = TableCheckIsOk(error, FAutoTableCheckSettings->SelectFirstWrongItem());
        // An empty table never yields ok by itself, but it gets here only where it is allowed: ok
        // is false, the error is tce_TableIsEmpty, and the stored result becomes true.
        FTableCheckIsOkATAutoTableChecking = ok || error == tce_TableIsEmpty;
    } catch (...) {
        // Without this reset an exception would leave the guard set and block every later
        // automatic check.
        FAutoTableCheckingProgress = false;
        throw;
    }
    FAutoTableCheckingProgress = false;
}

void TBaseTableItems::AutoTableCheckSettingsChanged()
{
    // With the check off nothing would renew the result, and an old failure would keep the table
    // invalid for good.
    if (FAutoTableCheckSettings->Mode() == tacMode_CheckOff)
        FTableCheckIsOkATAutoTableChecking = true;
}

void TBaseTableItems::SavedTableChanged()
{
    if (FAutoTableCheckSettings->UsedSavedTableItems())
        DoChanged();
}

void TBaseTableItems::SetAutoTableCheckSettings(TBaseTableAutoTableCheckSettings *Value)
{
    // Copies the settings into the table's own object; the caller keeps Value, and null is
    // ignored.
    if (Value && Value != FAutoTableCheckSettings)
        FAutoTableCheckSettings->Assign(Value);
}

void TBaseTableItems::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    FEventLinks.Deliver(&TBaseTableEventLinks::OnEnabledChanged, this);
    if (const TNotifyEvent handler = FOnEnabledStateChanged)
        handler(this);
}

bool TBaseTableItems::ItemsDiffer(TBaseTableItem *ItemA, TBaseTableItem *ItemB) const
{
    if (!ItemA || !ItemB)
        return ItemA != ItemB;
    return ItemA->NoIndex() != ItemB->NoIndex();
}

void TBaseTableItems::ItemSelected(TBaseTableItem *Item)
{
    if (!Item)
        return;
    FEventLinks.Deliver(&TBaseTableEventLinks::OnSelectedItem, this, Item);
    if (const TBaseTableItemSelectedEvent handler = FOnItemSelected)
        handler(this, Item);
}

// ---------------------------------------------------------------- indication

bool TBaseTableItems::GetTableItemsValidState() const
{
    return FTableItemsValidState && FTableCheckIsOkATAutoTableChecking;
}

bool TBaseTableItems::GetTableItemsChangedState() const
{
    // Two separate reasons make a table changed: rows that differ from the saved table, or a
    // different row count. With a saved size of 5 and 4 rows it is changed even without a saved
    // table, provided CheckTableSize is on.
    if (FAutoTableCheckSettings->UsedSavedTableItems() && FSavedTableItems && !TablesCompareIsOk())
        return true;
    return FAutoTableCheckSettings->CheckTableSize() && GetSavedTableSize() != Count();
}

TBaseTableModificationStates TBaseTableItems::GetModificationState() const
{
    if (GetTableItemsInsecureState())
        return tMSt_Insecure;
    if (!GetTableItemsValidState())
        return tMSt_Invalid;
    return GetTableItemsChangedState() ? tMSt_Modified : tMSt_NoIndication;
}

// ---------------------------------------------------------------- the check

namespace {

TTableCheckError TableCheckErrorOfRelation(int32_t aRelation)
{
    switch (aRelation) {
    case 7:
        return tce_TableInputFieldsNotMonotonIncrescen;
    case 8:
        return tce_TableInputFieldsNotMonotonDecreasing;
    case 11:
        return tce_TableOutputFieldsNotMonotonIncrescen;
    case 12:
        return tce_TableOutputFieldsNotMonotonDecreasing;
    case 14:
        return tce_TableIsWrongShowErrorCode;
    default:
        return tce_TableIsWrongErrorNotDefined;
    }
}

bool TableRelationIsZeroRow(int32_t aRelation)
{
    return aRelation == 2 || aRelation == 6 || aRelation == 10;
}

} // namespace

bool TBaseTableItems::TableCheckIsOk(bool SelectFirstWrongItem)
{
    TTableCheckError error = tce_NoError;
    return TableCheckIsOk(error, SelectFirstWrongItem);
}

bool TBaseTableItems::TableCheckIsOk(TTableCheckError &TableError, bool SelectFirstWrongItem)
{
    TableError = tce_NoError;
    bool isOk = false;
    int32_t code = 0;
    TBaseTableItem *wrong = nullptr;
    try {
        // Done before the first row is fetched, so the default wrong row cannot be one that is
        // removed here.
        if (FAutoRemoveEmptyItemsBeforeCheck)
            DelEmptyItems();
        wrong = FirstItem();
        if (Count() == 0) {
            TableError = tce_TableIsEmpty;
        } else if (FOnCheckBefore) {
            // This handler replaces the built-in order check. The result starts as false, so a
            // handler that sets nothing leaves the table failed without an error. An empty table
            // never reaches it.
            const TBaseTableCheckTableIsOkBeforeEvent handler = FOnCheckBefore;
            handler(this, isOk, TableError, code, wrong);
        } else if (Count() == 1) {
            // One row never makes a table; a row that is "all zero" says so.
            if (GetItemsRelation(wrong, nullptr) != TableRelationInOrder)
                TableError = tce_TableItemsIsAllZero;
        } else {
            CheckRowOrder(isOk, TableError, wrong);
        }
    } catch (...) {
        // The error is still stored and the after-check handler still called before the exception
        // goes on.
        FinishTableCheck(isOk, TableError, code, wrong, SelectFirstWrongItem);
        throw;
    }
    FinishTableCheck(isOk, TableError, code, wrong, SelectFirstWrongItem);
    return isOk;
}

// Walks the neighbouring pairs and stops at the first that is not in order. A wrong pair fails the
// table and names its second row; an end-of-scan pair leaves the rows behind it uncompared, and
// the table passes if an ordered pair came before. Expects at least two rows, as TableCheckIsOk()
// ensures.
void TBaseTableItems::CheckRowOrder(bool &IsOk, TTableCheckError &Error, TBaseTableItem *&WrongItem)
{
    bool notYetOrdered = true;
    bool scanning = true;
    int32_t endPair = 0;
    for (int32_t i = 0; i + 1 < Count(); ++i) {
        endPair = i;
        // Only the low seven bits tell the relation; 0x88, for example, is read as 8.
        const int32_t relation = GetItemsRelation(GetItem(i), GetItem(i + 1)) & 0x7F;
        if (relation == TableRelationInOrder) {
            notYetOrdered = false;
            continue;
        }
        if (relation == TableRelationEndScan)
            break;
        WrongItem = GetItem(i + 1);
        if (TableRelationIsZeroRow(relation)) {
            Error = tce_TableIsWrongErrorNotDefined;
            scanning = false;
            break;
        }
        Error = TableCheckErrorOfRelation(relation);
        notYetOrdered = false;
        scanning = false;
        break;
    }
    // Reached only when the very first pair ended the scan, so endPair is 0 and every row is
    // looked at alone. Three rows that each give 2 fail as all zero, with the first row as the
    // wrong one; if one of them gives something else, the table passes.
    if (notYetOrdered && scanning) {
        // The first pair ended the scan: the table fails when every row is "zero".
        bool allZero = true;
        for (int32_t i = endPair; i < Count() && allZero; ++i)
            allZero = TableRelationIsZeroRow(GetItemsRelation(GetItem(i), nullptr));
        if (allZero) {
            Error = tce_TableItemsIsAllZero;
            WrongItem = FirstItem();
            scanning = false;
        } else {
            notYetOrdered = false;
        }
    }
    if (scanning && !notYetOrdered) {
        IsOk = true;
        Error = tce_NoError;
    }
}

void TBaseTableItems::FinishTableCheck(bool &IsOk, TTableCheckError &Error, int32_t &Code, TBaseTableItem *&WrongItem,
                                       bool SelectFirstWrongItem)
{
    // Everything is handed over by reference before it is stored, so this handler has the last
    // word on result, error and wrong row.
    if (FOnCheckAfter) {
        const TBaseTableCheckTableIsOkEvent handler = FOnCheckAfter;
        handler(this, IsOk, Error, Code, WrongItem);
    }
    FTableCheckError = Error;
    // With "show error code" the code a handler set is the one to show.
    FTableCheckErrorCode = Error == tce_TableIsWrongShowErrorCode ? Code : static_cast<int32_t>(Error);
    // The owner test matters because a handler may have put in a row of another table. Clearing
    // the selection first leaves the wrong row as the one selected.
    if ((!IsOk || Error != tce_NoError) && SelectFirstWrongItem && WrongItem && WrongItem->Collection() == this) {
        DeSelectAll();
        WrongItem->SetSelected(true);
    }
}
