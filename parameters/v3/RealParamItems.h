#pragma once

#include "BaseItem.h"
#include "BaseParamItem.h"
#include "Exceptions.h"
#include "ParameterItem.h"

#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class TRealParamItem;

// A sub-item was taken as the item class of its device parameter's layout and is of
// another class.
class EInvalidCast : public Exception
{
public:
    EInvalidCast() : Exception(QStringLiteral("Invalid class typecast")) {}
};

// Result of the last download or upload of a device parameter.
enum TRealParamUploadDownloadState : uint8_t {
    rpUDS_NotDef = 0,
    rpUDS_UplDwnOkSuccess = 1,
    rpUDS_ErrorDwnUplButValueNotEq = 2,
    rpUDS_ErrorWriteProtected = 3,
    rpUDS_ErrorInvalidSelection = 4,
    rpUDS_ErrorUnknownError = 5,
};
using TRealParamUploadDownloadStates = TParamSet<TRealParamUploadDownloadState, uint8_t>;

using TRealParamItemEvent = std::function<void(QObject *Sender, TRealParamItem *Item)>;

// One device parameter as the device and the parameter files see it: one number with
// one value, made of one typed V3 item or of up to four digit segments (byte items)
// A, B, C and D. It never owns its sub-items: the V3 item collection does and
// attaches and detaches them; a sub-item knows its device parameter through
// MyRealParamItem.
//
// Positions 0..3 are the single sub-item or segment A, then segments B, C, D.
// Values by layout: ptype_Segmented A + 10B + 100C + 1000D (one digit each, D takes
// the remaining digits); ptype_Segmented_DC_BA A + 100C (A the two low digits);
// ptype_Segmented_D_C_BA A + 100C + 1000D. Absent segments count as 0.
//
// Two-phase construction: New() (or Create on a default-built item) stores the
// number and layout, then runs the base item construction and joins the collection.
class TRealParamItem : public TBaseItem, public TRealParamItemIntf
{
    Q_OBJECT
public:
    TRealParamItem();
    ~TRealParamItem() override;

    // A new device parameter in Collection (may be null: free-standing, the caller owns it).
    static TRealParamItem *New(TMyCollection *Collection, int32_t aParamNumberID, TRParamType aParamType);

    using TBaseItem::Create;
    // Number -1, layout ptype_Float.
    void Create(TMyCollection *Collection) override;
    virtual void Create(TMyCollection *Collection, int32_t aParamNumberID, TRParamType aParamType);

    // Into another device parameter: number, layout, name, description, the four
    // sub-item references (not owned, not re-pointed at Dest), status text and
    // number, upload/download state; then the base item copy.
    void AssignTo(TPersistent *Dest) override;
    // "P05", "P05_SEGMENTED_D_BA" (letters of the present segments from D down to A);
    // empty without a number.
    QString GetDisplayName() const override;
    // The item's own update, then the same on its present sub-items. EndUpdate ends
    // exactly the sub-items its matching BeginUpdate opened (still alive), so a
    // sub-item attached or removed meanwhile is never left in an open update.
    void BeginUpdate() override;
    void EndUpdate() override;

    // ---- identity and texts
    int32_t ParameterNumberID() const { return FParamNumberID; }
    TRParamType ParameterType() const { return FParamType; }
    bool IsSegmented() const;
    // Whether a layout splits its value into byte segments.
    static bool IsSegmentedLayout(TRParamType aType);
    QString CaptionName() const { return FNameCaption; }
    void SetCaptionName(const QString &Value);
    QString Description() const { return FDescription; }
    void SetDescription(const QString &Value);
    QString StatusStr() const { return FStatusStr; }
    void SetStatusStr(const QString &Value);
    int32_t StatusIndex() const { return FStatusIndex; }
    void SetStatusIndex(int32_t Value);
    TRealParamUploadDownloadState UploadDownloadState() const { return FUploadDownloadState; }
    void SetUploadDownloadState(TRealParamUploadDownloadState aValue);
    bool ValueChangeingProgress() const override { return FValueChangeingProgress; }
    uint8_t SegmentedSize() const { return FSegmentedSize; }

    // ---- sub-items
    // The single sub-item (single layouts), null for the segmented ones.
    TBaseParamItem *Parameter() const;
    // Ignored when unchanged or segmented: position 0 := Value, 1..3 cleared, Value
    // points at this device parameter, Changed.
    void SetParameter(TBaseParamItem *Value);
    // Segments by position 0..3 (segmented layouts; null for the single ones).
    TBaseParamItem *Parameter_A_Segment() const { return GetSegment(0); }
    TBaseParamItem *Parameter_B_Segment() const { return GetSegment(1); }
    TBaseParamItem *Parameter_C_Segment() const { return GetSegment(2); }
    TBaseParamItem *Parameter_D_Segment() const { return GetSegment(3); }
    void SetParameter_A_Segment(TBaseParamItem *Value) { SetSegment(0, Value); }
    void SetParameter_B_Segment(TBaseParamItem *Value) { SetSegment(1, Value); }
    void SetParameter_C_Segment(TBaseParamItem *Value) { SetSegment(2, Value); }
    void SetParameter_D_Segment(TBaseParamItem *Value) { SetSegment(3, Value); }
    // The segment at a position for the segmented layouts, null otherwise.
    TBaseParamItem *GetSegment(int32_t aPosition) const;
    // Ignored when unchanged or for the single layouts.
    void SetSegment(int32_t aPosition, TBaseParamItem *Value);

    bool IsAssignedEmpty() const;
    bool IsAssignedDigit(int32_t aParamDigit) const;
    bool ParameterItemIsIn(const TBaseParamItem *aParameterItem, int32_t &WhichDigit) const;
    // False when the position is empty; otherwise the sub-item leaves (no longer
    // points here), Changed, true.
    bool RemoveSubitemFromSegment(int32_t Which);
    // The same, then the sub-item is freed (deleted from its collection).
    bool DelSubitemFromSegment(int32_t Which);
    // The sub-item at a position (any layout), null outside 0..3.
    TBaseParamItem *GetParamSubItem(int32_t aSubItemDigitIndex) const;
    // Segmented layouts with a segment there: the byte is assigned, Changed, true.
    bool SetValueATDigit(int32_t aParamDigit, uint8_t new_value);
    bool GetValueATDigit(int32_t aParamDigit, uint8_t &value) const;

    // ---- value
    double Value() const;
    // Distributes the value to the sub-items inside one update.
    void SetValue(double x);
    QString ValueInStr() const;
    void SetValueInStr(const QString &Value);
    // The value (or text) set with every sub-item's refusal of wrong values switched
    // off for the time of the assignment.
    void SetForcedValue(double aValue);
    void SetForcedValue(const QString &aValue);

    // ---- marks and state (from the present sub-items)
    TParamItemGroupType ParamGroup() const;
    void SetParamGroup(TParamItemGroupType Value);
    bool Used() const;
    bool Enabled() const;
    bool Checked() const;
    void SetChecked(bool Value);
    bool UplDwnChecked() const;
    void SetUplDwnChecked(bool Value);
    int32_t Attribute() const;
    void SetAttribute(int32_t Value);
    bool ReadOnly() const;
    bool WriteOnly() const;
    bool ValueValid() const;
    bool ValueChanged() const;
    bool ValueInsecure() const;
    // Some present sub-item holds no value of the device's (TBaseParamItem::ValueNotRead).
    bool ValueNotRead() const;
    // On every present sub-item, inside one update.
    void SetValueNotRead(bool Value);

    // ---- security
    bool IsReadAccess() const;
    bool IsWriteAccess() const;
    bool IsVisibleMe(uint16_t user_security_level) const;
    bool IsEditableMe(uint16_t user_security_level) const;
    bool IsReadableMe(uint16_t user_security_level) const;
    bool IsWriteableMe(uint16_t user_security_level) const;

    // ---- units (through the sub-item at position 0)
    QString ValueUnit() const;
    void SetValueUnit(const QString &Value);
    QString GetValueUnitForced() const;
    uint8_t ValueUnitCode() const;
    void SetValueUnitCode(uint8_t Value);
    bool ValueUnitVisible() const;
    void SetValueUnitVisible(bool Value);
    bool AutoValueUnitByValueUnitCodeOn() const;
    void SetAutoValueUnitByValueUnitCodeOn(bool Value);

    // ---- whole-value operations (each inside one update, over the present sub-items)
    void SetValueToSaved();
    void SetValueToDefault();
    void SetValueToDefaultWithUnit();
    void SetValueToLast();
    void SetValueOkSaved();
    void SetValueToFirstLimitOkValue();

    // Drops the sub-item whose identity is aKey without touching it (it is being
    // destroyed), then Changed.
    void ForgetSubItemIdentity(const void *aKey);
    // True once the device parameter's destruction has begun.
    bool FreeingInProgress() const { return FFreeing; }

protected:
    void InitValues() override;
    void FreeValues() override;

private:
    struct TSubItemRef
    {
        TBaseParamItem *Item = nullptr;
        QPointer<QObject> Guard; // tells whether the sub-item still exists
        const void *Key = nullptr; // identity, comparable while the sub-item is destroyed
        TBaseParamItem *Get() const { return Guard ? Item : nullptr; }
    };

    void StoreSubItem(int32_t aPosition, TBaseParamItem *Value);
    void ReleaseSubItem(int32_t aPosition);
    void ForgetSubItems();
    void RecountSegments();
    TBaseParamItem *Sub(int32_t aPosition) const;
    // The sub-item at a position taken as the item class of the layout (EInvalidCast
    // when it is of another class); null when absent.
    TBaseParamItem *SubAsLayoutClass(int32_t aPosition) const;
    std::vector<TBaseParamItem *> PresentSubItems() const;
    bool AllPresent(bool (TBaseParamItem::*Test)() const) const;
    bool AnyPresent(bool (TBaseParamItem::*Test)() const) const;
    bool LastUntilFalse(const std::function<bool(TBaseParamItem *)> &Test) const;
    bool TrailingFrom(bool (TBaseParamItem::*Test)() const) const;
    void DistributeDigits(int64_t v);
    void AssignedSubItem(TBaseParamItem *Item);
    template <class F>
    void ForEachPresentAsLayoutClass(F &&Body);
    // Reset on every present sub-item that is not read-only, inside one update.
    void ResetWritableSubItems(void (TBaseParamItem::*Reset)());
    // Runs Body inside one update with ValueChangeingProgress set.
    template <class F>
    void WhileChangingValue(F &&Body);
    // Runs Assign inside one update with every present sub-item's refusal of wrong
    // values switched off, restored afterwards (also on failure).
    template <class F>
    void WithWrongValuesAllowed(F &&Assign);
    // A differing Value goes to every present sub-item inside one update, with a
    // change per sub-item.
    template <class T>
    void SetOnPresent(const T &Value, const T &Current, void (TBaseParamItem::*Setter)(T));
    // A differing Value goes to the single layout's sub-item (as the layout's item
    // class), then a change; nothing for the segmented layouts.
    template <class T>
    void SetOnSingle(const T &Value, const T &Current, void (TBaseParamItem::*Setter)(T));

    int32_t FParamNumberID = -1;
    TRParamType FParamType = ptype_Float;
    QString FNameCaption;
    QString FDescription;
    std::array<TSubItemRef, 4> FParamSegments;
    uint8_t FSegmentedSize = 0;
    QString FStatusStr;
    int32_t FStatusIndex = 0;
    bool FValueChangeingProgress = false;
    TRealParamUploadDownloadState FUploadDownloadState = rpUDS_NotDef;
    bool FFreeing = false;
    // One group per open BeginUpdate: the sub-items it opened.
    std::vector<std::vector<QPointer<TBaseParamItem>>> FOpenedSubItems;
};

// All device parameters of a V3 holder, looked up by parameter number.
//
// Events (sender: the list): OnItemAdd after a device parameter joined; OnItemDel
// when one is being deleted or extracted; OnItemChanged for every change a device
// parameter reports; OnBeginUpdate/OnEndUpdate for the outermost update; OnChanged for
// every change outside an update and once at the outermost EndUpdate.
class TRealParamItems : public TBaseItems
{
    Q_OBJECT
public:
    explicit TRealParamItems(QObject *AOwner);
    ~TRealParamItems() override;

    int32_t LastParamNumberID() const { return FLastParamNumberID; }
    bool AutoDelEmptyItem() const { return FDelEmptyItemOn; }
    void SetAutoDelEmptyItem(bool Value) { FDelEmptyItemOn = Value; }

    // Null when the number is below 0 or already present.
    TRealParamItem *Add(int32_t aParamNumberID, TRParamType aParamType);
    // Add, then moved to Index (a position outside the list raises EListError; the
    // device parameter stays at the end).
    TRealParamItem *Insert(int32_t Index, int32_t aParamNumberID, TRParamType aParamType);
    bool Delete(int32_t Index);
    bool DeleteItem(int32_t aParamNumberID);
    // Deletes every device parameter (each reports OnItemDel) inside one update.
    void DelAllItems();
    TRealParamItem *GetItem(int32_t Index) const;
    void SetItem(int32_t Index, TRealParamItem *Value) { TMyCollection::SetItem(Index, Value); }
    TRealParamItem *Items(int32_t Index) const { return GetItem(Index); }
    TRealParamItem *FirstItem() const { return GetItem(0); }
    TRealParamItem *LastItem() const { return GetItem(Count() - 1); }

    TRealParamItem *GetItemByParamNumberID(int32_t aParamNumberID) const;
    bool ItemIsExist(int32_t aParamNumberID) const { return GetItemByParamNumberID(aParamNumberID) != nullptr; }
    // It exists and has no sub-item.
    bool ItemIsEmpty(int32_t aParamNumberID) const;
    bool SetParameterValue(int32_t aParamNumberID, double aParameterValue);
    bool SetParameterValue(int32_t aParamNumberID, const QString &aParameterValue);

    // Attaches a sub-item to the device parameter of its number (made when there is
    // none); answers whether it was attached. An attached item stays as it is.
    bool AddParamFromSubItem(TBaseParamItem *aParamSubItem);
    // Detaches it; with AutoDelEmptyItem a device parameter left empty (and not in
    // an update) is deleted. Answers whether it was detached.
    bool RemoveParamFromSubItem(TBaseParamItem *aParamSubItem);
    // Drops every reference to a sub-item known only by identity (it is being
    // destroyed and cannot be asked anything).
    void ForgetSubItem(const void *aKey);

    bool DwnlUplCheckedParamNumberID(int32_t aParamNumberID, bool aDwnlUplSelected);
    // Number of device parameters marked for download/upload; -1 when none.
    int32_t GetDwnlUplSCount() const;
    void SetAllItemDwnlUplStatusState(TRealParamUploadDownloadState aDwnlUplStatusState, bool aOnlyDwnlUplSelected);
    void ClearAllItemDwnlUplStatusState(bool aOnlyDwnlUplSelected);
    int32_t CountDwnlUplStatusStateItems(TRealParamUploadDownloadStates aWhichCount, bool aOnlyDwnlUplSelected) const;

    void Update(TMyCollectionItem *Item) override;

    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }
    const TNotifyEvent &OnBeginUpdate() const { return FOnBeginUpdate; }
    void SetOnBeginUpdate(TNotifyEvent Value) { FOnBeginUpdate = std::move(Value); }
    const TNotifyEvent &OnEndUpdate() const { return FOnEndUpdate; }
    void SetOnEndUpdate(TNotifyEvent Value) { FOnEndUpdate = std::move(Value); }
    const TRealParamItemEvent &OnItemChanged() const { return FOnItemChanged; }
    void SetOnItemChanged(TRealParamItemEvent Value) { FOnItemChanged = std::move(Value); }
    const TRealParamItemEvent &OnItemAdd() const { return FOnAddItem; }
    void SetOnItemAdd(TRealParamItemEvent Value) { FOnAddItem = std::move(Value); }
    const TRealParamItemEvent &OnItemDel() const { return FOnDelItem; }
    void SetOnItemDel(TRealParamItemEvent Value) { FOnDelItem = std::move(Value); }

protected:
    void Notify(TMyCollectionItem *Item, TCollectionNotification Action) override;
    void DoBeginUpdate() override;
    void DoEndUpdate() override;
    void DoChanged() override;

private:
    int32_t FLastParamNumberID = -1;
    bool FDelEmptyItemOn = false;
    TNotifyEvent FOnChanged;
    TNotifyEvent FOnBeginUpdate;
    TNotifyEvent FOnEndUpdate;
    TRealParamItemEvent FOnItemChanged;
    TRealParamItemEvent FOnAddItem;
    TRealParamItemEvent FOnDelItem;
};
