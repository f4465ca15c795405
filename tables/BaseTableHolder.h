#pragma once

#include "BaseEventLink.h"
#include "BaseItem.h"
#include "EventLinkList.h"
#include "ManufacturerUnitTable.h" // TDuplicates
#include "MyComponent.h"
#include "UnitCodeTableComp.h"

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>

class TBaseTableItem;
class TBaseTableItems;

// Row states; stored as ordinals, so the order is fixed.
enum TBaseTableItemItemState : uint8_t {
    BTItemS_NotDefined = 0,
    BTItemS_UnInitialized = 1,
    BTItemS_NewItemValueChanged = 2,
    BTItemS_ItemValueChanged = 3,
    BTItemS_ItemValueOk = 4,
    BTItemS_ItemValueDownloadedOk = 5,
    BTItemS_ItemValueWrong = 6,
};

// Result of a table check; stored as ordinals, so the order is fixed.
enum TTableCheckError : uint8_t {
    tce_NoError = 0,
    tce_TableIsEmpty = 1,
    tce_TableItemsIsAllZero = 2,
    tce_TableFieldsNotMonotonIncrescen = 3,
    tce_TableInputFieldsNotMonotonIncrescen = 4,
    tce_TableOutputFieldsNotMonotonIncrescen = 5,
    tce_TableInputFieldsNotMonotonDecreasing = 6,
    tce_TableOutputFieldsNotMonotonDecreasing = 7,
    tce_TableFirstItemIsZero = 8,
    tce_TableFirstItemIsNotZero = 9,
    tce_TableIsWrongErrorNotDefined = 10,
    tce_TableIsWrongShowErrorCode = 11,
};

enum TBaseTableItemModificationStates : uint8_t { tiMSt_Insecure, tiMSt_Invalid, tiMSt_Modified, tiMSt_NoIndication };
enum TBaseTableModificationStates : uint8_t { tMSt_Insecure, tMSt_Invalid, tMSt_Modified, tMSt_NoIndication };
enum TBaseTableAutoTableCheckMode : uint8_t { tacMode_CheckOff, tacMode_CheckOnAfterChanged };

using TTableItemChangedEvent = std::function<void(QObject *Sender, int32_t ItemIndexID)>;
using TBaseTableItemChangedEvent = std::function<void(QObject *Sender, TBaseTableItem *Item)>;
using TBaseTableItemDelEvent = std::function<void(QObject *Sender, TBaseTableItem *DeleteItem)>;
using TBaseTableItemSelectedEvent = std::function<void(QObject *Sender, TBaseTableItem *SelectedItem)>;
// The four values are in/out: a handler may change the verdict.
using TBaseTableCheckTableIsOkEvent =
    std::function<void(QObject *Sender, bool &TableIsOk, TTableCheckError &TableErrorState, int32_t &TableErrorCode,
                       TBaseTableItem *&FirstWrongItem)>;
using TBaseTableCheckTableIsOkBeforeEvent = TBaseTableCheckTableIsOkEvent;
using TBaseTableHolderProgressEvent = std::function<void(QObject *Sender, int32_t TotalSize, int32_t ProgressPoz)>;
using TBaseTableHolderLoadSavedCompleteEvent = std::function<void(QObject *Sender, int32_t NumberOfItems)>;

// Relation codes a table's GetItemsRelation answers for a pair of neighbour rows.
inline constexpr int32_t TableRelationInOrder = 0;
inline constexpr int32_t TableRelationEndScan = 1;
inline constexpr int32_t TableRelationInputNotIncreasing = 7;
inline constexpr int32_t TableRelationOutputNotIncreasing = 11;

// One value of a row: the value, whether it is present, its unit text and HART
// unit code. Tables with several values per row keep one per value.
struct TTableRowValue
{
    double Value = 0;
    bool Valid = false;
    QString UnitStr;
    uint8_t UnitCode = 0;
};

// Value, unit text and unit code of one value handed to a table's point operations.
struct TTablePointValue
{
    double Value = 0;
    QString UnitStr;
    uint8_t UnitCode = 0;
};

// True when the two differ; an unordered pair (a NaN) always differs.
inline bool TableValuesDiffer(double A, double B)
{
    return !(A == B);
}

// One row of a point table: number, selection and check marks, status text, the
// row state that follows a row through editing, download and upload, and the
// indication flags. Subclasses add the values.
//
// Row states: InitValues and ClearItemValue give BTItemS_UnInitialized; a value
// change steps it (UpdateItemStateOnValueChange); SetItemOk, SetItemOkDownloaded and
// SetItemValueWrong set theirs and mark the value present.
class TBaseTableItem : public TBaseItem
{
    Q_OBJECT
public:
    TBaseTableItem();

    // The base item construction, then automatic unit texts off.
    void Create(TMyCollection *Collection) override;
    // Into another table row: number, state, status, marks, auto-unit flag and the
    // three indication flags without events, then the base item copy.
    void AssignTo(TPersistent *Dest) override;
    // The base handling; then, outside a bracket, OnChanged with the row's position.
    void Changed(bool AllItems) override;

    // Changed, then the owning table's ItemSelected.
    virtual void SelectedChanged();
    // In one bracket: value not valid, status empty, state BTItemS_UnInitialized.
    virtual void ClearItemValue();
    // Uninitialised rows become new-and-changed; new, downloaded and wrong rows
    // with a valid value become changed; every other state stays.
    virtual void UpdateItemStateOnValueChange();
    virtual bool GetItemStateDownloaded() const { return FItemState == BTItemS_ItemValueDownloadedOk; }
    // Downloaded and the value valid.
    virtual bool GetItemDownloaded() const;
    virtual bool GetValueValidState() const { return FValueValidState; }
    virtual bool GetValueChangedState() const { return FValueChangedState; }
    virtual bool GetValueInsecureState() const { return FValueInsecureState; }
    // The valid indication takes the value-valid flag; answers it.
    virtual bool RefreshValueValidState();
    // Subclasses restore / accept their saved values; false here.
    virtual bool SetValueToSaved() { return false; }
    virtual bool SetValueOkSaved() { return false; }
    // Display code of the state: uninitialised 0, new 1, changed 2, downloaded 3,
    // ok 4, wrong 5, anything else -1.
    virtual int32_t GetItemState() const;
    // Nothing when the row already has the state; otherwise, in one bracket, the
    // value becomes valid and the state is set.
    virtual void SetItemOk();
    virtual void SetItemValueWrong();
    virtual void SetItemOkDownloaded();

    TBaseTableItemItemState ItemState() const { return FItemState; }
    // A differing state is stored, then Changed.
    void SetItemState(TBaseTableItemItemState Value);
    bool ItemDownloaded() const { return GetItemDownloaded(); }
    bool ItemOkAndDownloaded() const { return GetItemDownloaded(); }
    int32_t NoIndex() const { return FNoIndex; }
    // Values below -1 are refused.
    void SetNoIndex(int32_t Value);
    bool Selected() const { return FSelected; }
    void SetSelected(bool Value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    QString Status() const { return FStatus; }
    void SetStatus(const QString &Value);
    bool AutoUnitStrByUnitCodeOn() const { return FAutoUnitByUnitCodeOn; }
    // AutoUnitModeChanging with the new value first, then stored.
    void SetAutoUnitStrByUnitCodeOn(bool Value);
    TCustomUnitCodeTableComp *UnitCodeTableComp() const { return FUnitCodeToUnitStrConverter.data(); }
    void SetUnitCodeTableComp(TCustomUnitCodeTableComp *Value);
    void SetValueValidState(bool Value);
    void SetValueChangedState(bool Value);
    TBaseTableItemModificationStates GetModificationState() const;
    TDateTime LastChangedTime() const { return LastChangedTimeStamp(); }
    TDateTime LastValueChangedTime() const { return LastValueChangedTimeStamp(); }
    // The owning collection when it is a table, else null.
    TBaseTableItems *Table() const;

    const TTableItemChangedEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TTableItemChangedEvent Value) { FOnChanged = std::move(Value); }

protected:
    // Number -1, state uninitialised, no marks, empty status.
    void InitValues() override;
    // Called with the new value before the automatic unit flag changes.
    virtual void AutoUnitModeChanging(bool NewValue) {}
    // Called after the row got another unit-code table.
    virtual void UnitCodeTableChanged() {}

    // Helpers of the value setters of subclasses.
    // A differing value: in one bracket store it, mark Valid present (when given),
    // step the state, refresh the indication and report a value change.
    void SetRowValue(double &Field, double Value, bool *Valid);
    // A differing flag: store, refresh the indication, ValidChanged.
    void SetRowValueValid(bool &Field, bool Value);
    // Refused while unit texts follow the codes; a differing text: store, Changed.
    void SetRowUnitStr(QString &Field, const QString &Value);
    // A differing code: store; with automatic unit texts and a unit-code table the
    // text follows it; Changed.
    void SetRowUnitCode(uint8_t &Code, QString &Text, uint8_t Value);
    // The unit-code table's text of a code, empty without a table.
    QString UnitStrOf(uint8_t Code) const;

    TTableItemChangedEvent FOnChanged;
    TBaseTableItemItemState FItemState = BTItemS_UnInitialized;
    int32_t FNoIndex = -1;
    bool FSelected = false;
    bool FChecked = false;
    QString FStatus;
    bool FAutoUnitByUnitCodeOn = false;
    QPointer<TCustomUnitCodeTableComp> FUnitCodeToUnitStrConverter; // not owned
    bool FValueValidState = false;
    bool FValueChangedState = false;
    bool FValueInsecureState = false;
};

// Settings of the check a table runs after every change.
class TBaseTableAutoTableCheckSettings : public TPersistent
{
    Q_OBJECT
public:
    explicit TBaseTableAutoTableCheckSettings(QObject *AOwner = nullptr) : TPersistent(AOwner) {}

    // Into other settings through their setters.
    void AssignTo(TPersistent *Dest) override;

    TBaseTableAutoTableCheckMode Mode() const { return FMode; }
    void SetMode(TBaseTableAutoTableCheckMode Value) { Store(FMode, Value); }
    bool SelectFirstWrongItem() const { return FSelectFirstWrongItem; }
    void SetSelectFirstWrongItem(bool Value) { Store(FSelectFirstWrongItem, Value); }
    bool EmptyTableIsValid() const { return FEmptyTableIsValid; }
    void SetEmptyTableIsValid(bool Value) { Store(FEmptyTableIsValid, Value); }
    bool CheckTableSize() const { return FCheckTableSize; }
    void SetCheckTableSize(bool Value) { Store(FCheckTableSize, Value); }
    bool UsedSavedTableItems() const { return FUsedSavedTableItems; }
    void SetUsedSavedTableItems(bool Value) { Store(FUsedSavedTableItems, Value); }

    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

private:
    template <class T>
    void Store(T &Field, T Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        if (TNotifyEvent handler = FOnChanged)
            handler(this);
    }

    TBaseTableAutoTableCheckMode FMode = tacMode_CheckOff;
    bool FSelectFirstWrongItem = false;
    bool FEmptyTableIsValid = false;
    bool FCheckTableSize = false;
    bool FUsedSavedTableItems = true;
    TNotifyEvent FOnChanged;
};

// Observer link of a table; the observer owns it.
class TBaseTableEventLinks : public TBaseEventLink
{
    Q_OBJECT
public:
    explicit TBaseTableEventLinks(QObject *AOwner = nullptr) : TBaseEventLink(AOwner) {}

    const TBaseTableItemChangedEvent &OnItemChanged() const { return FOnItemChanged; }
    void SetOnItemChanged(TBaseTableItemChangedEvent Value) { FOnItemChanged = std::move(Value); }
    const TBaseTableItemChangedEvent &OnAddOrInsertItem() const { return FOnAddOrInsertItem; }
    void SetOnAddOrInsertItem(TBaseTableItemChangedEvent Value) { FOnAddOrInsertItem = std::move(Value); }
    const TBaseTableItemDelEvent &OnDelItem() const { return FOnDelItem; }
    void SetOnDelItem(TBaseTableItemDelEvent Value) { FOnDelItem = std::move(Value); }
    const TBaseTableItemSelectedEvent &OnSelectedItem() const { return FOnSelectedItem; }
    void SetOnSelectedItem(TBaseTableItemSelectedEvent Value) { FOnSelectedItem = std::move(Value); }
    const TNotifyEvent &OnEndDownloadProcess() const { return FOnEndDownloadProcess; }
    void SetOnEndDownloadProcess(TNotifyEvent Value) { FOnEndDownloadProcess = std::move(Value); }
    const TNotifyEvent &OnEndUploadProcess() const { return FOnEndUploadProcess; }
    void SetOnEndUploadProcess(TNotifyEvent Value) { FOnEndUploadProcess = std::move(Value); }

private:
    TBaseTableItemChangedEvent FOnItemChanged;
    TBaseTableItemChangedEvent FOnAddOrInsertItem;
    TBaseTableItemDelEvent FOnDelItem;
    TBaseTableItemSelectedEvent FOnSelectedItem;
    TNotifyEvent FOnEndDownloadProcess;
    TNotifyEvent FOnEndUploadProcess;
};

// A table of point rows: size limits, selection and check marks, a check with
// typed error codes, an automatic check after every change, a comparison with a
// saved copy, and observer notification.
//
// Events go to the links first (registration order), then to the table's own
// event. Changes inside a bracket are held back: the outermost EndUpdate delivers
// one DoChanged (with the automatic check) before OnEndUpdate. Refusals are
// results (null, false), never exceptions. When the table goes it sends
// OnBeforeDestroy once to its links. Main thread only.
class TBaseTableItems : public TBaseItems
{
    Q_OBJECT
public:
    TBaseTableItems(QObject *AOwner, TMyCollectionItemClass ItemClass);
    ~TBaseTableItems() override;

    // From another table, in one bracket: cleared fully, then the settings, every
    // row (AddFromOtherItem), the indication flags and the check settings.
    void Assign(TPersistent *Source) override;
    // With a row: its time stamps, then OnItemChanged; then the collection's update
    // (DoChanged at once); then Modified.
    void Update(TMyCollectionItem *Item) override;

    bool Enabled() const { return FEnabled; }
    // A differing value is stored, then OnEnabledChanged / OnEnabledStateChanged.
    virtual void SetEnabled(bool Value);

    // ---- the hooks of a subclass
    // Prepares a fresh row (table-level units); false for no row.
    virtual bool InitNewItem(TBaseTableItem *Item) = 0;
    // Relation code of a row and its next row (the next may be absent).
    virtual int32_t GetItemsRelation(TBaseTableItem *Item, TBaseTableItem *NextItem) = 0;
    // True when exactly one is absent, or the numbers differ.
    virtual bool ItemsDiffer(TBaseTableItem *ItemA, TBaseTableItem *ItemB) const;
    // OnSelectedItem / OnItemSelected for a row.
    virtual void ItemSelected(TBaseTableItem *Item);

    // ---- indication and checks
    virtual bool GetTableItemsValidState() const;
    virtual bool GetTableItemsChangedState() const;
    virtual bool GetTableItemsInsecureState() const { return FTableItemsInsecureState; }
    TBaseTableModificationStates GetModificationState() const;
    // The table check; answers whether the table is good, TableError its verdict.
    virtual bool TableCheckIsOk(TTableCheckError &TableError, bool SelectFirstWrongItem);
    bool TableCheckIsOk(bool SelectFirstWrongItem);
    // Both given, equal row counts and no differing pair at one position.
    virtual bool TablesCompareIsOk(TBaseTableItems *ATableItems, TBaseTableItems *BTableItems) const;
    bool TablesCompareIsOk(TBaseTableItems *BTableItems) const { return TablesCompareIsOk(Self(), BTableItems); }
    // Against the saved copy; false without one.
    bool TablesCompareIsOk() const;
    virtual bool SetTableAllItemsValueToSaved();
    virtual bool SetTableAllItemsValueOkSaved();
    TTableCheckError TableCheckError() const { return FTableCheckError; }
    int32_t TableCheckErrorCode() const { return FTableCheckErrorCode; }
    bool TableCheckIsOkATAutoTableChecking() const { return FTableCheckIsOkATAutoTableChecking; }
    TBaseTableAutoTableCheckSettings *AutoTableCheckSettings() const { return FAutoTableCheckSettings; }
    void SetAutoTableCheckSettings(TBaseTableAutoTableCheckSettings *Value);

    // ---- rows
    // Null when full; else a row at the end with the table's auto-unit flag, the
    // new row count as number, and the table's unit-code table.
    TBaseTableItem *Add();
    // Add, then the copy of aOtherItem; false without a row or when full.
    bool AddFromOtherItem(TBaseTableItem *aOtherItem);
    // The plain collection insertion: no size check, number -1.
    TBaseTableItem *Insert(int32_t Index);
    // Refused (false) at the minimum size or out of range.
    bool Delete(int32_t Index);
    bool DelItem(int32_t Index) { return Delete(Index); }
    // Deletes from the front down to the minimum size.
    void DelAllItems();
    void DelAllSelectedItems();
    // Deletes the rows whose value is not valid.
    void DelEmptyItems();
    void ClearAllSelectedItemsValue();
    void ClearAllItemsValue();
    // New position = position - StepUp (at least 0) / + StepDown (at most the last).
    bool MoveItemUp(TBaseTableItem *WhichItem, uint16_t StepUp);
    bool MoveItemUp(int32_t ItemNoIndex, uint16_t StepUp) { return MoveItemUp(FoundItem(ItemNoIndex), StepUp); }
    bool MoveItemDown(TBaseTableItem *WhichItem, uint16_t StepDown);
    bool MoveItemDown(int32_t ItemNoIndex, uint16_t StepDown)
    {
        return MoveItemDown(FoundItem(ItemNoIndex), StepDown);
    }
    // The first row with that number, null when none.
    TBaseTableItem *FoundItem(int32_t ItemNoIndex) const;
    TBaseTableItem *GetItem(int32_t Index) const;
    void SetItem(int32_t Index, TBaseTableItem *Value) { TMyCollection::SetItem(Index, Value); }
    TBaseTableItem *FirstItem() const { return GetItem(0); }
    TBaseTableItem *LastItem() const { return GetItem(Count() - 1); }
    int32_t GetDownloadedItemNum() const;
    int32_t GetDownloadedOkItemNum() const { return GetDownloadedItemNum(); }
    int32_t GetCheckedItemNum() const;
    int32_t GetValidItemNum() const;
    // Numbers 1..n in list order.
    void ReNumbering();
    void SelectAll();
    void DeSelectAll();
    void SelectInvert();
    void CheckedAll();
    void UnCheckedAll();
    void CheckedInvert();

    // ---- size
    bool TableIsFull() const;
    bool TableIsEmpty() const;
    bool TableIsReallyEmpty() const { return Count() == 0; }
    bool TableIsMinimalSize() const;
    void SetTableSize(int32_t Value);
    int32_t TableMaxSize() const { return FTableMaxSize; }
    void SetTableMaxSize(int32_t Value);
    int32_t TableMinSize() const { return FTableMinSize; }
    void SetTableMinSize(int32_t Value);
    int32_t GetSavedTableSize() const;
    void SetSavedTableSize(int32_t Value) { FSavedTableSize = Value; }

    // ---- settings
    bool AutoUnitDimByUnitCode() const { return FAutoUnitByUnitCodeOn; }
    void SetAutoUnitDimByUnitCode(bool Value);
    TCustomUnitCodeTableComp *UnitCodeTableComp() const { return FUnitCodeToUnitStrConverter.data(); }
    void SetUnitCodeTableComp(TCustomUnitCodeTableComp *Value);
    TBaseTableItems *SavedTableItems() const { return FSavedTableItems.data(); }
    void SetSavedTableItems(TBaseTableItems *Value);
    bool UsedSavedTableItems() const { return FUsedSavedTableItems; }
    void SetUsedSavedTableItems(bool Value) { FUsedSavedTableItems = Value; }
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
    bool AutoRemoveEmptyItemsBeforeCheck() const { return FAutoRemoveEmptyItemsBeforeCheck; }
    void SetAutoRemoveEmptyItemsBeforeCheck(bool Value) { FAutoRemoveEmptyItemsBeforeCheck = Value; }
    void SetModified(bool Value) { FModified = Value; }
    // Modified and the table has rows.
    bool GetModified() const { return FModified && Count() > 0; }
    TDateTime ChangedTimeStamp() const { return FChangedTimeStamp; }
    TDateTime ValueChangedTimeStamp() const { return FValueChangedTimeStamp; }
    bool DownloadProcessEndOk() const { return FEndDownloadProcessOk; }
    bool UploadProcessEndOk() const { return FEndUploadProcessOk; }
    void SetAndSendEndDownloadProcessEvent(bool aProcessOkEnd);
    void SetAndSendEndUploadProcessEvent(bool aProcessOkEnd);

    // ---- observers (not owned)
    void RegisterLink(TBaseTableEventLinks *Item) { FEventLinks.Register(Item); }
    void UnRegisterLink(TBaseTableEventLinks *Item) { FEventLinks.Unregister(Item); }
    int32_t LinkCount() const { return FEventLinks.Count(); }

    // ---- own events
    const TBaseTableItemChangedEvent &OnItemChanged() const { return FOnItemChanged; }
    void SetOnItemChanged(TBaseTableItemChangedEvent Value) { FOnItemChanged = std::move(Value); }
    const TBaseTableItemChangedEvent &OnItemAdd() const { return FOnItemAdd; }
    void SetOnItemAdd(TBaseTableItemChangedEvent Value) { FOnItemAdd = std::move(Value); }
    const TBaseTableItemDelEvent &OnItemDel() const { return FOnItemDel; }
    void SetOnItemDel(TBaseTableItemDelEvent Value) { FOnItemDel = std::move(Value); }
    const TBaseTableItemSelectedEvent &OnItemSelected() const { return FOnItemSelected; }
    void SetOnItemSelected(TBaseTableItemSelectedEvent Value) { FOnItemSelected = std::move(Value); }
    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }
    const TNotifyEvent &OnBeginUpdate() const { return FOnBeginUpdate; }
    void SetOnBeginUpdate(TNotifyEvent Value) { FOnBeginUpdate = std::move(Value); }
    const TNotifyEvent &OnEndUpdate() const { return FOnEndUpdate; }
    void SetOnEndUpdate(TNotifyEvent Value) { FOnEndUpdate = std::move(Value); }
    const TNotifyEvent &OnEndDownloadProcess() const { return FOnEndDownloadProcess; }
    void SetOnEndDownloadProcess(TNotifyEvent Value) { FOnEndDownloadProcess = std::move(Value); }
    const TNotifyEvent &OnEndUploadProcess() const { return FOnEndUploadProcess; }
    void SetOnEndUploadProcess(TNotifyEvent Value) { FOnEndUploadProcess = std::move(Value); }
    const TNotifyEvent &OnEnabledStateChanged() const { return FOnEnabledStateChanged; }
    void SetOnEnabledStateChanged(TNotifyEvent Value) { FOnEnabledStateChanged = std::move(Value); }
    const TBaseTableCheckTableIsOkBeforeEvent &OnCheckTableBeforeSelfCheck() const { return FOnCheckBefore; }
    void SetOnCheckTableBeforeSelfCheck(TBaseTableCheckTableIsOkBeforeEvent Value) { FOnCheckBefore = std::move(Value); }
    const TBaseTableCheckTableIsOkEvent &OnCheckTableAfterSelfCheck() const { return FOnCheckAfter; }
    void SetOnCheckTableAfterSelfCheck(TBaseTableCheckTableIsOkEvent Value) { FOnCheckAfter = std::move(Value); }

protected:
    // Added rows: OnAddOrInsertItem / OnItemAdd; leaving rows: OnDelItem / OnItemDel;
    // always Modified.
    void Notify(TMyCollectionItem *Item, TCollectionNotification Action) override;
    void DoBeginUpdate() override;
    void DoEndUpdate() override;
    // Nothing inside a bracket; else the automatic check, then OnChanged.
    void DoChanged() override;
    // OnBeforeDestroy to the links, once; subclasses call it first in their
    // destructor, before they release what the links may look at.
    void DeliverBeforeDestroy();
    TBaseTableItems *Self() const { return const_cast<TBaseTableItems *>(this); }

    TEventLinkList<TBaseTableEventLinks> FEventLinks;
    int32_t FTableMaxSize = -1;
    int32_t FTableMinSize = 0;
    int32_t FSavedTableSize = 0;
    TDateTime FChangedTimeStamp = 0;
    TDateTime FValueChangedTimeStamp = 0;
    bool FEnabled = false;
    bool FModified = false;
    bool FAutoUnitByUnitCodeOn = false;
    bool FAutoRemoveEmptyItemsBeforeCheck = true;
    TDuplicates FDuplicates = dupAccept;
    bool FEndDownloadProcessOk = false;
    bool FEndUploadProcessOk = false;
    int32_t FTableCheckErrorCode = 0;
    TTableCheckError FTableCheckError = tce_NoError;
    bool FTableItemsValidState = true;
    bool FTableItemsChangedState = false;
    bool FTableItemsInsecureState = false;
    TBaseTableAutoTableCheckSettings *FAutoTableCheckSettings = nullptr; // owned (Qt child)
    bool FTableCheckIsOkATAutoTableChecking = true;
    bool FAutoTableCheckingProgress = false;
    QPointer<TCustomUnitCodeTableComp> FUnitCodeToUnitStrConverter; // not owned
    QPointer<TBaseTableItems> FSavedTableItems;                      // not owned
    TBaseTableEventLinks *FSavedTableItemsLink = nullptr;            // owned (Qt child)
    bool FUsedSavedTableItems = true;

private:
    // The rule steps of the check on two or more rows; fills the verdict.
    void CheckRowOrder(bool &IsOk, TTableCheckError &Error, TBaseTableItem *&WrongItem);
    void FinishTableCheck(bool &IsOk, TTableCheckError &Error, int32_t &Code, TBaseTableItem *&WrongItem,
                          bool SelectFirstWrongItem);
    bool AllRowsValid() const;
    void RunAutoTableCheck();
    void AutoTableCheckSettingsChanged();
    void SavedTableChanged();
    // Deletes, from the end, every row Test accepts (refusals at the minimum size stay).
    template <class F>
    void DeleteRowsWhere(F &&Test);
    template <class F>
    void ForEachRow(F &&Visit);

    TBaseTableItemChangedEvent FOnItemChanged;
    TBaseTableItemChangedEvent FOnItemAdd;
    TBaseTableItemDelEvent FOnItemDel;
    TBaseTableItemSelectedEvent FOnItemSelected;
    TNotifyEvent FOnChanged;
    TNotifyEvent FOnBeginUpdate;
    TNotifyEvent FOnEndUpdate;
    TNotifyEvent FOnEndDownloadProcess;
    TNotifyEvent FOnEndUploadProcess;
    TNotifyEvent FOnEnabledStateChanged;
    TBaseTableCheckTableIsOkBeforeEvent FOnCheckBefore;
    TBaseTableCheckTableIsOkEvent FOnCheckAfter;
};

// A component that owns one table and raises load and save events for the file
// code of its subclasses. Create holders with NewObject<T>(owner): the table comes
// from CreateTableItems in AfterConstruction. Main thread only.
class TCustomBaseTableHolder : public TMyComponent
{
    Q_OBJECT
public:
    explicit TCustomBaseTableHolder(QObject *AOwner = nullptr);
    // Frees the table.
    ~TCustomBaseTableHolder() override;

    void AfterConstruction() override;
    // From another table holder only Enabled; anything else is refused.
    void Assign(TPersistent *Source) override;

    // The table's unit-code table (null without a table).
    TCustomUnitCodeTableComp *GetUnitCodeTableComp() const;
    // Passes it to the table, which forgets it when the component is freed.
    virtual void SetUnitCodeTableComp(TCustomUnitCodeTableComp *Value);
    // The table's enabled flag; false without a table.
    virtual bool GetEnabled() const;
    virtual void SetEnabled(bool Value);
    virtual void RegisterLink(TBaseTableEventLinks *Link);
    virtual void UnRegisterLink(TBaseTableEventLinks *Link);

    TCustomBaseTableHolder *SavedTableHolder() const { return FSavedTableHolder.data(); }
    // The table's saved copy becomes that holder's table (none for null).
    void SetSavedTableHolder(TCustomBaseTableHolder *Value);
    bool Valid() const { return FValid; }
    void SetValidState(bool aValue) { FValid = aValue; }
    TBaseTableItems *BaseTableItems() const { return FBaseTableItems; }
    // Assigns the given table into the owned one.
    void SetBaseTableItems(TBaseTableItems *Value);

    const TNotifyEvent &OnLoadStart() const { return FOnLoadStart; }
    void SetOnLoadStart(TNotifyEvent Value) { FOnLoadStart = std::move(Value); }
    const TBaseTableHolderProgressEvent &OnLoadProgress() const { return FOnLoadProgressItems; }
    void SetOnLoadProgress(TBaseTableHolderProgressEvent Value) { FOnLoadProgressItems = std::move(Value); }
    const TBaseTableHolderLoadSavedCompleteEvent &OnLoadComplete() const { return FOnLoadComplete; }
    void SetOnLoadComplete(TBaseTableHolderLoadSavedCompleteEvent Value) { FOnLoadComplete = std::move(Value); }
    const TNotifyEvent &OnSaveStart() const { return FOnSaveStart; }
    void SetOnSaveStart(TNotifyEvent Value) { FOnSaveStart = std::move(Value); }
    const TBaseTableHolderProgressEvent &OnSaveProgress() const { return FOnSaveProgressItems; }
    void SetOnSaveProgress(TBaseTableHolderProgressEvent Value) { FOnSaveProgressItems = std::move(Value); }
    const TBaseTableHolderLoadSavedCompleteEvent &OnSaveComplete() const { return FOnSaveComplete; }
    void SetOnSaveComplete(TBaseTableHolderLoadSavedCompleteEvent Value) { FOnSaveComplete = std::move(Value); }

    void DoLoadStart();
    void DoLoadProgressItems(int32_t TotalSize, int32_t ProgressPoz);
    void DoLoadComplete(int32_t NumberOfItems);
    void DoSaveStart();
    void DoSaveProgressItems(int32_t TotalSize, int32_t ProgressPoz);
    void DoSaveComplete(int32_t NumberOfItems);

protected:
    // The table the holder owns (its Qt parent is the holder); may be null.
    virtual TBaseTableItems *CreateTableItems() = 0;
    // Frees the table now; subclasses whose destructors still use it call it last.
    void FreeTableItems();

    bool FValid = false;
    TBaseTableItems *FBaseTableItems = nullptr; // owned

private:
    TNotifyEvent FOnLoadStart;
    TBaseTableHolderProgressEvent FOnLoadProgressItems;
    TBaseTableHolderLoadSavedCompleteEvent FOnLoadComplete;
    TNotifyEvent FOnSaveStart;
    TBaseTableHolderProgressEvent FOnSaveProgressItems;
    TBaseTableHolderLoadSavedCompleteEvent FOnSaveComplete;
    QPointer<TCustomBaseTableHolder> FSavedTableHolder; // not owned
};

// The designer form of the holder; owns no table.
class TBaseTableHolder : public TCustomBaseTableHolder
{
    Q_OBJECT
public:
    explicit TBaseTableHolder(QObject *AOwner = nullptr) : TCustomBaseTableHolder(AOwner) {}

protected:
    TBaseTableItems *CreateTableItems() override { return nullptr; }
};
