#pragma once

#include "BaseEventLink.h"
#include "DateTimeUtils.h"
#include "EventLinkList.h"
#include "OwnedRecordList.h"
#include "Persistent.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <vector>

class TVMTHolder;

// What changed in a point of the first-generation linearisation table.
enum TVMTItemChangedList : uint8_t {
    vmcAll = 0,
    vmcInputValue = 1,
    vmcInputDim = 2,
    vmcOutputValue = 3,
    vmcOutputDim = 4,
    vmcStatus = 5,
    vmcSelectedState = 6,
    vmcValidState = 7,
    vmcMyNoIndex = 8,
};

namespace VMTContainer {

// The first-generation table's own check result; the table itself gives 0 to 4.
enum TTableCheckError : uint8_t {
    tce_NoError = 0,
    tce_TableIsEmpty = 1,
    tce_TableItemsIsAllZero = 2,
    tce_TableInputFieldsNotMonotonIncrescen = 3,
    tce_TableOutputFieldsNotMonotonIncrescen = 4,
    tce_TableFirstItemIsZero = 5,
    tce_TableIsWrongErrorNotDefined = 6,
};

struct TUnitCodeText
{
    uint16_t Code;
    const char *Text;
};

// The unit texts these older tables show; they differ from the HART unit table's.
inline constexpr std::array<TUnitCodeText, 135> UnitCodeTexts{{
    {1, ""},           {2, ""},           {3, ""},           {4, ""},           {5, "Hgmm"},
    {6, ""},           {7, "Bar"},        {8, "mBar"},       {9, ""},           {10, ""},
    {11, ""},          {12, ""},          {13, ""},          {14, ""},          {15, "cuft/min"},
    {16, "gal/min"},   {17, "liter/min"}, {18, "gal/min"},   {19, "cum/hour"},  {20, "ft/s"},
    {21, "m/s"},       {22, "gal/s"},     {23, ""},          {24, "liter/s"},   {25, ""},
    {26, "cuft/sec"},  {27, "cuft/day"},  {28, "cum/sec"},   {29, "cum/day"},   {30, "gal/hour"},
    {31, "gal/day"},   {32, "degC"},      {33, "degF"},      {34, "degR"},      {35, "gradK"},
    {36, "mV"},        {37, "Ohm"},       {38, "Hz"},        {39, "mA"},        {40, "gal"},
    {41, "liter"},     {42, "gal"},       {43, "cum"},       {44, "ft"},        {45, "m"},
    {46, ""},          {47, "inch"},      {48, "cm"},        {49, "mm"},        {50, "min"},
    {51, "sec"},       {52, "hour"},      {53, "day"},       {54, ""},          {55, ""},
    {56, ""},          {57, "%"},         {58, "V"},         {59, "pH"},        {60, "gram"},
    {61, "kg"},        {62, "t"},         {63, "lb"},        {64, "t"},         {65, "t"},
    {70, ""},          {71, ""},          {72, ""},          {73, ""},          {74, ""},
    {75, ""},          {76, ""},          {77, "t/min"},     {78, "t/hour"},    {79, "t/day"},
    {80, "lb/sec"},    {81, "lb/min"},    {82, "lb/hour"},   {83, "lb/day"},    {84, "t/min"},
    {85, "t/hour"},    {86, "t/day"},     {87, "t/hour"},    {88, "t/day"},     {89, ""},
    {90, ""},          {91, ""},          {92, "kg/cum"},    {93, ""},          {94, ""},
    {95, ""},          {96, ""},          {97, ""},          {98, ""},          {99, ""},
    {100, ""},         {101, ""},         {102, ""},         {103, ""},         {104, ""},
    {105, ""},         {106, ""},         {107, ""},         {108, ""},         {109, ""},
    {110, ""},         {111, ""},         {112, "cuft"},     {113, ""},         {120, ""},
    {130, ""},         {131, ""},         {132, ""},         {133, ""},         {134, ""},
    {135, ""},         {136, ""},         {137, ""},         {138, "liter/hour"}, {139, "ppm"},
    {150, ""},         {151, ""},         {152, ""},         {153, ""},         {160, ""},
    {235, ""},         {236, ""},         {237, ""},         {238, "ftH2O"},    {239, "mmH2O"},
    {240, "liter/day"}, {241, ""},        {242, ""},         {243, ""},         {245, ""},
}};

} // namespace VMTContainer

// The unit text of a code in these tables: empty for a code without one, "dB" for 244.
QString UnitCodeToUnitStr(uint16_t aUnitCode);

using TVMTDataChangedEvent = std::function<void(QObject *Sender, TVMTItemChangedList WhichChanged)>;

// One point of the first-generation linearisation table: an input and an output
// value (single precision) with unit text and HART unit code each, a status text
// and the valid and selected marks. A point lives in at most one table, which owns
// it; every change reaches the table first, then the point's OnChanged.
class TVMTItem : public TPersistent
{
    Q_OBJECT
public:
    // A point outside any table; tables make theirs with Add.
    explicit TVMTItem(QObject *AOwner = nullptr);
    // Leaves its table first.
    ~TVMTItem() override;

    // Into another point: number, values, units, status, valid, selected and both
    // time stamps (not the auto-unit flag); then a vmcAll change of the target.
    void AssignTo(TPersistent *Dest) override;

    TVMTHolder *VMTHolder() const { return FVMTHolder; }
    // Position in the table; -1 without one.
    int32_t GetIndex() const;
    // Moves the point inside its table (clamped), then a vmcAll change.
    void SetIndex(int32_t Value);
    QString GetDisplayName() const;
    QString GetNamePath() const;

    void BeginUpdate();
    void EndUpdate();
    bool UpdateInProgress() const { return FUpdate.Open(); }

    int32_t NoIndex() const { return FNoIndex; }
    void SetNoIndex(int32_t Value);
    float InputValue() const { return FInputValue; }
    // A differing value (NaN always differs) is stored and makes the point valid.
    void SetInputValue(float Value);
    QString InputDimStr() const { return FInputDimStr; }
    // Refused while the texts follow the codes.
    void SetInputDimStr(const QString &Value);
    uint8_t InputDimCode() const { return FInputDimCode; }
    // With the auto unit on, the text follows.
    void SetInputDimCode(uint8_t Value);
    void SetInputDimUnit(const QString &Text, uint8_t Code);
    void SetInputDimUnit(const QString &Text) { SetInputDimStr(Text); }
    void SetInputDimUnit(uint8_t Code) { SetInputDimCode(Code); }
    float OutputValue() const { return FOutputValue; }
    void SetOutputValue(float Value);
    QString OutputDimStr() const { return FOutputDimStr; }
    void SetOutputDimStr(const QString &Value);
    uint8_t OutputDimCode() const { return FOutputDimCode; }
    void SetOutputDimCode(uint8_t Value);
    void SetOutputDimUnit(const QString &Text, uint8_t Code);
    void SetOutputDimUnit(const QString &Text) { SetOutputDimStr(Text); }
    void SetOutputDimUnit(uint8_t Code) { SetOutputDimCode(Code); }
    QString Status() const { return FStatus; }
    void SetStatus(const QString &Value);
    bool ValueOkValid() const { return FValueOkValid; }
    void SetValueOkValid(bool Value);
    bool Selected() const { return FSelected; }
    void SetSelected(bool Value);
    TDateTime LastChangedTimeStamp() const { return FLastChangedTimeStamp; }
    TDateTime LastValueChangedTimeStamp() const { return FLastValueChangedTimeStamp; }
    bool AutoUnitByUnitCodeOn() const { return FAutoUnitByUnitCodeOn; }
    // Switching on first sets each text from its code where the code is not 0.
    void SetAutoUnitByUnitCodeOn(bool Value);

    // Values 0, texts empty, codes 0, status empty, not valid; one vmcAll change.
    void ClearValues();

    const TVMTDataChangedEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TVMTDataChangedEvent Value) { FOnChanged = std::move(Value); }

private:
    friend class TVMTHolder;

    void Changed(TVMTItemChangedList aWhich);
    void SetDimUnit(QString &aText, uint8_t &aCode, const QString &aNewText, uint8_t aNewCode,
                    TVMTItemChangedList aWhich);

    TVMTHolder *FVMTHolder = nullptr;
    // The table's hook; set while the point is in a table.
    TVMTDataChangedEvent FHolderHook;
    TRecordUpdateBracket FUpdate;
    TVMTDataChangedEvent FOnChanged;
    int32_t FNoIndex = -1;
    float FInputValue = 0;
    QString FInputDimStr;
    uint8_t FInputDimCode = 0;
    float FOutputValue = 0;
    QString FOutputDimStr;
    uint8_t FOutputDimCode = 0;
    QString FStatus;
    bool FValueOkValid = false;
    bool FSelected = false;
    TDateTime FLastChangedTimeStamp = 0;
    TDateTime FLastValueChangedTimeStamp = 0;
    bool FAutoUnitByUnitCodeOn = false;
};

using TVMTItemChangedEvent = std::function<void(QObject *Sender, int32_t ChangedItemIndexID, TVMTItem *Item)>;
using TVMTItemDelEvent = std::function<void(QObject *Sender, int32_t ItemIndexID)>;
using TVMTItemSelectedEvent = std::function<void(QObject *Sender, TVMTItem *Item)>;
using TVMTCheckTableIsOkEvent =
    std::function<void(QObject *Sender, bool &TableIsOk, VMTContainer::TTableCheckError &TableErrorState,
                       TVMTItem *&FirstWrongItem)>;
using TVMTItemsProgressEvent = std::function<void(QObject *Sender, int32_t TotalSize, int32_t ProgressPoz)>;
using TVMTLoadSavedCompleteEvent = std::function<void(QObject *Sender, int32_t LoadedSavedNum)>;

// Observer link of a first-generation linearisation table. The observer creates
// it with itself as owner and registers it; the table never owns it. OnChanged,
// OnBeginUpdate, OnEndUpdate and OnEnabledChanged come from the base link.
// Events carry the point only for the call: an observer must not keep it.
class TVMTHolderEventsLink : public TBaseEventLink
{
    Q_OBJECT
public:
    explicit TVMTHolderEventsLink(QObject *AOwner = nullptr) : TBaseEventLink(AOwner) {}

    const TVMTItemChangedEvent &OnItemChanged() const { return FOnItemChanged; }
    void SetOnItemChanged(TVMTItemChangedEvent Value) { FOnItemChanged = std::move(Value); }
    const TVMTItemChangedEvent &OnAddItem() const { return FOnAddItem; }
    void SetOnAddItem(TVMTItemChangedEvent Value) { FOnAddItem = std::move(Value); }
    const TVMTItemChangedEvent &OnInsertItem() const { return FOnInsertItem; }
    void SetOnInsertItem(TVMTItemChangedEvent Value) { FOnInsertItem = std::move(Value); }
    const TVMTItemDelEvent &OnDelItem() const { return FOnDelItem; }
    void SetOnDelItem(TVMTItemDelEvent Value) { FOnDelItem = std::move(Value); }
    const TVMTItemSelectedEvent &OnSelectedItem() const { return FOnSelectedItem; }
    void SetOnSelectedItem(TVMTItemSelectedEvent Value) { FOnSelectedItem = std::move(Value); }

private:
    TVMTItemChangedEvent FOnItemChanged;
    TVMTItemChangedEvent FOnAddItem;
    TVMTItemChangedEvent FOnInsertItem;
    TVMTItemDelEvent FOnDelItem;
    TVMTItemSelectedEvent FOnSelectedItem;
};

// The first-generation linearisation table: the level-to-volume points older
// transmitters store, with size limits, editing, a monotonicity check and the
// table XML node other documents embed. Observers are told through registered
// links first, then through the table's own events; add, insert, delete and
// table-changed notifications wait for the outermost EndUpdate, which sends one
// table change when anything changed. Main thread only.
class TVMTHolder : public TPersistent
{
    Q_OBJECT
public:
    explicit TVMTHolder(QObject *AOwner = nullptr);
    ~TVMTHolder() override;

    // From another table in one bracket: maximum, size, each point's contents,
    // units, time stamps, valid and auto-unit flags. Anything else is refused.
    void Assign(TPersistent *Source) override;

    // The check; TableError receives the verdict, the wrong point is selected
    // when asked and the check failed.
    virtual bool TableCheckIsOk(VMTContainer::TTableCheckError &TableError, bool SelectFirstWrongItem);
    virtual bool TableCheckIsOk(bool SelectFirstWrongItem);

    // ---- points
    // A new point at the end numbered with the new count; null when full.
    TVMTItem *Add();
    // As Add, moved to Index when Index is below the count before.
    TVMTItem *Insert(int32_t Index);
    void DelItem(int32_t Index);
    void DelAllItems();
    void DelAllSelectedItems();
    // Deletes the points whose value is not valid.
    void DelEmptyItems();
    void ClearAllSelectedItemsValue();
    void ClearAllItemsValue();
    void ReNumbering();
    bool MoveItemUp(TVMTItem *WhichItem, uint16_t StepUp);
    bool MoveItemUp(int32_t ItemNoIndex, uint16_t StepUp);
    bool MoveItemDown(TVMTItem *WhichItem, uint16_t StepDown);
    bool MoveItemDown(int32_t ItemNoIndex, uint16_t StepDown);
    TVMTItem *FoundItem(int32_t ItemNoIndex) const;
    void SelectAll();
    void DeSelectAll();
    void SelectInvert();
    TVMTItem *GetItem(int32_t Index) const;
    // Copies Point's contents into the point at Index; out of range ignored.
    void SetItem(int32_t Index, TVMTItem *Point);
    TVMTItem *AddNewItem(float InputValue, float OutputValue, const QString &Status);
    bool AddNewItemIsSuccess(float InputValue, float OutputValue, const QString &Status);
    TVMTItem *InsertNewItem(int32_t aIndex, float InputValue, float OutputValue, const QString &Status);
    bool InsertNewItemIsSuccess(int32_t aIndex, float InputValue, float OutputValue, const QString &Status);
    bool UpdateItem(int32_t aIndex, float InputValue, const QString &InputDimStr, uint8_t InputDimCode,
                    float OutputValue, const QString &OutputDimStr, uint8_t OutputDimCode, const QString &Status);
    // With the table's unit codes.
    bool UpdateItem(int32_t aIndex, float InputValue, const QString &InputDimStr, float OutputValue,
                    const QString &OutputDimStr, const QString &Status);
    int32_t GetValidItemNum() const;
    TVMTItem *GetItemWhereMaxInputValue() const;
    TVMTItem *GetItemWhereMaxOutputValue() const;
    TVMTItem *GetFirstItem() const { return GetItem(0); }
    TVMTItem *GetLastItem() const { return GetItem(GetTableSize() - 1); }

    // ---- size
    bool TableIsFull() const;
    bool TableIsEmpty() const { return FItems.Empty(); }
    int32_t GetTableSize() const { return FItems.Size(); }
    void SetTableSize(int32_t Value);
    int32_t TableMaxSize() const { return FTableMaxSize; }
    void SetTableMaxSize(int32_t Value);

    // ---- table-level units (the first point's while there is one)
    QString InputDimStr() const;
    void SetInputDimStr(const QString &Value);
    uint8_t InputDimCode() const;
    void SetInputDimCode(uint8_t Value);
    QString OutputDimStr() const;
    void SetOutputDimStr(const QString &Value);
    uint8_t OutputDimCode() const;
    void SetOutputDimCode(uint8_t Value);
    void SetInputAndOutputDimUnit(const QString &InputDimStr, uint8_t InputDimCode, const QString &OutputDimStr,
                                  uint8_t OutputDimCode);
    void SetInputAndOutputDimUnit(const QString &InputDimStr, const QString &OutputDimStr);
    void SetInputAndOutputDimUnit(uint8_t InputDimCode, uint8_t OutputDimCode);

    // ---- state
    void BeginUpdate();
    void EndUpdate();
    bool UpdateInProgress() const { return FUpdateCount > 0; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool Valid() const { return FValid; }
    void SetValidState(bool aValid) { FValid = aValid; }
    bool AutoUnitDimByUnitCode() const { return FAutoUnitByUnitCodeOn; }
    void SetAutoUnitDimByUnitCode(bool Value);
    bool AutoRemoveEmptyItemsBeforeCheckTable() const { return FAutoRemoveEmptyItemsBeforeCheck; }
    void SetAutoRemoveEmptyItemsBeforeCheckTable(bool Value) { FAutoRemoveEmptyItemsBeforeCheck = Value; }
    TDateTime ChangedTimeStamp() const { return FChangedTimeStamp; }
    TDateTime ValuesChangedTimeStamp() const { return FValuesChangedTimeStamp; }

    bool RegisterLink(TVMTHolderEventsLink *Item) { return FEventLinks.Register(Item); }
    bool UnRegisterLink(TVMTHolderEventsLink *Item) { return FEventLinks.Unregister(Item); }

    // ---- the table node ('.' decimals; '.' and ',' read)
    // Record_Number, units and one "Item" per valid point; false when nothing is written.
    bool GetValuesInXmlNode(pugi::xml_node aXmlRootItem);
    // Replaces the points with the node's when at least one point reads; true when
    // every child read and their number is Record_Number.
    bool LoadValuesFromXmlNode(const pugi::xml_node &aXmlRootItem);

    // The loaders' last step: in one bracket this table's points are freed and
    // Source's move here with its table-level units; Source is left empty.
    void TakeItemsFrom(TVMTHolder &Source);

    // ---- events
    const TVMTItemChangedEvent &OnItemChanged() const { return FOnItemChanged; }
    void SetOnItemChanged(TVMTItemChangedEvent Value) { FOnItemChanged = std::move(Value); }
    const TVMTItemChangedEvent &OnItemAdd() const { return FOnItemAdd; }
    void SetOnItemAdd(TVMTItemChangedEvent Value) { FOnItemAdd = std::move(Value); }
    const TVMTItemChangedEvent &OnItemInsert() const { return FOnItemInsert; }
    void SetOnItemInsert(TVMTItemChangedEvent Value) { FOnItemInsert = std::move(Value); }
    const TVMTItemDelEvent &OnItemDel() const { return FOnItemDel; }
    void SetOnItemDel(TVMTItemDelEvent Value) { FOnItemDel = std::move(Value); }
    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }
    const TNotifyEvent &OnBeginUpdate() const { return FOnBeginUpdate; }
    void SetOnBeginUpdate(TNotifyEvent Value) { FOnBeginUpdate = std::move(Value); }
    const TNotifyEvent &OnEndUpdate() const { return FOnEndUpdate; }
    void SetOnEndUpdate(TNotifyEvent Value) { FOnEndUpdate = std::move(Value); }
    const TVMTCheckTableIsOkEvent &OnTableCheckIsOk() const { return FOnTableCheckIsOk; }
    void SetOnTableCheckIsOk(TVMTCheckTableIsOkEvent Value) { FOnTableCheckIsOk = std::move(Value); }
    const TNotifyEvent &OnSaveStart() const { return FOnSaveStart; }
    void SetOnSaveStart(TNotifyEvent Value) { FOnSaveStart = std::move(Value); }
    const TVMTItemsProgressEvent &OnSaveProgress() const { return FOnSaveProgress; }
    void SetOnSaveProgress(TVMTItemsProgressEvent Value) { FOnSaveProgress = std::move(Value); }
    const TVMTLoadSavedCompleteEvent &OnSaveComplete() const { return FOnSaveComplete; }
    void SetOnSaveComplete(TVMTLoadSavedCompleteEvent Value) { FOnSaveComplete = std::move(Value); }
    const TNotifyEvent &OnLoadStart() const { return FOnLoadStart; }
    void SetOnLoadStart(TNotifyEvent Value) { FOnLoadStart = std::move(Value); }
    const TVMTItemsProgressEvent &OnLoadProgress() const { return FOnLoadProgress; }
    void SetOnLoadProgress(TVMTItemsProgressEvent Value) { FOnLoadProgress = std::move(Value); }
    const TVMTLoadSavedCompleteEvent &OnLoadComplete() const { return FOnLoadComplete; }
    void SetOnLoadComplete(TVMTLoadSavedCompleteEvent Value) { FOnLoadComplete = std::move(Value); }

private:
    friend class TVMTItem;

    // A point of this table changed.
    void ItemChanged(TVMTItem *aItem, TVMTItemChangedList aWhich);
    // Takes the point out of the list without freeing it; its former position.
    int32_t DetachItem(TVMTItem *aItem);
    void AttachItem(std::unique_ptr<TVMTItem> aItem, int32_t aIndex);
    void FreeItemAt(int32_t aIndex);
    bool MoveItemTo(TVMTItem *aItem, int32_t aNewIndex);
    bool MoveItemBy(TVMTItem *aItem, int32_t aDelta);
    // The table change now, or at the outermost EndUpdate.
    void DoChanged();
    void DoItemAdded(int32_t aIndex, TVMTItem *aItem, bool aInserted);
    void DoItemDeleted(int32_t aIndex);
    template <class F>
    void ForEachItem(F &&Visit) const
    {
        FItems.ForEach(Visit);
    }
    // The check itself (steps before the OnTableCheckIsOk event).
    bool CheckPoints(VMTContainer::TTableCheckError &aError, TVMTItem *&aWrong);

    int32_t FUpdateCount = 0;
    bool FChanged = false;
    TOwnedRecordList<TVMTItem> FItems;
    TEventLinkList<TVMTHolderEventsLink> FEventLinks;
    int32_t FTableMaxSize = -1;
    mutable QString FInputDimStr;
    mutable uint8_t FInputDimCode = 0;
    mutable QString FOutputDimStr;
    mutable uint8_t FOutputDimCode = 0;
    TDateTime FChangedTimeStamp = 0;
    TDateTime FValuesChangedTimeStamp = 0;
    bool FValid = false;
    bool FEnabled = true;
    bool FAutoUnitByUnitCodeOn = false;
    bool FAutoRemoveEmptyItemsBeforeCheck = true;
    bool FDestroying = false;

    TVMTItemChangedEvent FOnItemChanged;
    TVMTItemChangedEvent FOnItemAdd;
    TVMTItemChangedEvent FOnItemInsert;
    TVMTItemDelEvent FOnItemDel;
    TNotifyEvent FOnChanged;
    TNotifyEvent FOnBeginUpdate;
    TNotifyEvent FOnEndUpdate;
    TVMTCheckTableIsOkEvent FOnTableCheckIsOk;
    TNotifyEvent FOnSaveStart;
    TVMTItemsProgressEvent FOnSaveProgress;
    TVMTLoadSavedCompleteEvent FOnSaveComplete;
    TNotifyEvent FOnLoadStart;
    TVMTItemsProgressEvent FOnLoadProgress;
    TVMTLoadSavedCompleteEvent FOnLoadComplete;
};
