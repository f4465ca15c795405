#pragma once

#include "BaseEventLink.h"
#include "DateTimeUtils.h"
#include "EchoMapParametersInfos.h"
#include "EventLinkList.h"
#include "OwnedRecordList.h"
#include "Persistent.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <pugixml.hpp>

// The echo map table of the older device generation: (distance, amplitude) pairs
// read one per device command. Its record shares its name with the newer echo map
// sample (TEchoMapItem of EchoMapItem.h), so this unit's classes live in a
// namespace of their own.
namespace EchoMapHolder {

class TEchoMapHolder;

// What changed in a record; the holder hears every change with its code.
enum TEchoMapItemChange : uint8_t {
    emiGeneral = 0, // clear, assign, move, end of the record's update
    emiNoIndex = 1,
    emiDistValue = 2,
    emiDistUnit = 3,
    emiAmplValue = 4,
    emiAmplUnit = 5,
    emiIndexSPeak = 6,
    emiStatus = 7,
    emiSelected = 8,
    emiValid = 9,
};

using TEchoMapItemDataChangedEvent = std::function<void(QObject *Sender, int32_t Index)>;

// One (distance, amplitude) pair with its units, the selected peak index the
// device reports, a status text and the valid and selected marks. A record lives
// in at most one holder, which owns it.
//
// Every change reaches the holder at once, also inside the record's own update;
// OnDataChanged fires only outside it, and the outermost EndUpdate reports one
// emiGeneral change when anything changed.
class TEchoMapItem : public TPersistent
{
    Q_OBJECT
public:
    // A record outside any holder; holders make theirs with Add.
    explicit TEchoMapItem(QObject *AOwner = nullptr);
    // Leaves its holder first (item deleted with its former index).
    ~TEchoMapItem() override;

    // Into another record: number, values, units, selected peak index, status,
    // valid and selected marks and the change time; then an emiGeneral change of
    // the target. Any other destination raises the cannot-assign error.
    void AssignTo(TPersistent *Dest) override;

    TEchoMapHolder *Holder() const { return FHolder; }
    // The place in the holder's list; -1 without a holder.
    int32_t GetIndex() const;
    // Moves the record within its holder (clamped), then an emiGeneral change.
    void SetIndex(int32_t Value);
    // "<holder name>[<index>]", or the class name without a holder.
    QString GetNamePath() const;

    void BeginUpdate();
    void EndUpdate();
    bool UpdateInProgress() const { return FUpdate.Open(); }

    int32_t NoIndex() const { return FNoIndex; }
    void SetNoIndex(int32_t Value);
    float DistValue() const { return FDistValue; }
    // A differing value (NaN always differs) is stored and marks the record valid.
    void SetDistValue(float Value);
    QString DistUnitStr() const { return FDistUnitStr; }
    // Ignored while the texts follow the codes.
    void SetDistUnitStr(const QString &Value);
    uint8_t DistUnitCode() const { return FDistUnitCode; }
    // With the automatic unit text on, the text follows.
    void SetDistUnitCode(uint8_t Value);
    // Both parts, one unit change.
    void SetDistUnit(const QString &Text, uint8_t Code);
    float AmplValue() const { return FAmplValue; }
    void SetAmplValue(float Value);
    QString AmplUnitStr() const { return FAmplUnitStr; }
    void SetAmplUnitStr(const QString &Value);
    uint8_t AmplUnitCode() const { return FAmplUnitCode; }
    void SetAmplUnitCode(uint8_t Value);
    void SetAmplUnit(const QString &Text, uint8_t Code);
    int32_t IndexSPeak() const { return FIndexSPeak; }
    void SetIndexSPeak(int32_t Value);
    QString Status() const { return FStatus; }
    void SetStatus(const QString &Value);
    bool ValueValidOk() const { return FValueValidOk; }
    void SetValueValidOk(bool Value);
    bool Selected() const { return FSelected; }
    void SetSelected(bool Value);
    TDateTime LastChangedTime() const { return FLastChangedTime; }
    bool AutoUnitDimByUnitCode() const { return FAutoUnitDimByUnitCode; }
    // Switching on first derives each text from its code where the code is not 0.
    void SetAutoUnitDimByUnitCode(bool Value);

    // The selected peak is the record whose index equals its IndexSPeak (not -1).
    bool IsSelectedPeak() const;
    // On: IndexSPeak becomes the record's own index; off: -1.
    void SetSelectedPeak(bool Value);

    // The creation values of everything but the number; one emiGeneral change.
    void ClearValue();

    const TEchoMapItemDataChangedEvent &OnDataChanged() const { return FOnDataChanged; }
    void SetOnDataChanged(TEchoMapItemDataChangedEvent Value) { FOnDataChanged = std::move(Value); }

private:
    friend class TEchoMapHolder;

    void Changed(TEchoMapItemChange aWhich);
    void SetUnit(QString &aText, uint8_t &aCode, const QString &aNewText, uint8_t aNewCode, TEchoMapItemChange aWhich);
    void SetUnitText(QString &aText, const QString &aNewText, TEchoMapItemChange aWhich);
    void SetUnitCode(QString &aText, uint8_t &aCode, uint8_t aNewCode, TEchoMapItemChange aWhich);
    void SetValue(float &aValue, float aNewValue, TEchoMapItemChange aWhich);

    TEchoMapHolder *FHolder = nullptr;
    TRecordUpdateBracket FUpdate;
    TEchoMapItemDataChangedEvent FOnDataChanged;
    int32_t FNoIndex = -1;
    float FDistValue = 0;
    QString FDistUnitStr;
    uint8_t FDistUnitCode = 0;
    float FAmplValue = 0;
    QString FAmplUnitStr = QStringLiteral("dB");
    uint8_t FAmplUnitCode = 244;
    int32_t FIndexSPeak = -1;
    QString FStatus;
    bool FValueValidOk = false;
    bool FSelected = false;
    TDateTime FLastChangedTime = 0;
    bool FAutoUnitDimByUnitCode = false;
};

using TEchoMapItemChangedEvent = std::function<void(QObject *Sender, int32_t Index, TEchoMapItem *Item)>;
using TEchoMapItemDelEvent = std::function<void(QObject *Sender, int32_t Index)>;
using TEchoMapItemSelectedEvent = std::function<void(QObject *Sender, TEchoMapItem *Item)>;
using TEchoMapParamInfoChangedEvent = std::function<void(QObject *Sender, int32_t ParamID)>;
using TEchoMapRefreshFlagChangedEvent = std::function<void(QObject *Sender, bool NewState)>;
using TEchoMapProgressEvent = std::function<void(QObject *Sender, int32_t Total, int32_t Done)>;
using TEchoMapCompleteEvent = std::function<void(QObject *Sender, int32_t Count)>;

// Observer link of an older echo map holder. The observer creates it with itself
// as owner and registers it; the holder never owns it. OnChanged, OnBeginUpdate
// and OnEndUpdate come from the base link. Events carry the record only for the
// call: an observer must not keep it.
class TEchomapEventsLink : public TBaseEventLink
{
    Q_OBJECT
public:
    explicit TEchomapEventsLink(QObject *AOwner = nullptr) : TBaseEventLink(AOwner) {}

    const TEchoMapItemChangedEvent &OnItemChanged() const { return FOnItemChanged; }
    void SetOnItemChanged(TEchoMapItemChangedEvent Value) { FOnItemChanged = std::move(Value); }
    const TEchoMapItemChangedEvent &OnItemAdd() const { return FOnItemAdd; }
    void SetOnItemAdd(TEchoMapItemChangedEvent Value) { FOnItemAdd = std::move(Value); }
    const TEchoMapItemChangedEvent &OnItemInsert() const { return FOnItemInsert; }
    void SetOnItemInsert(TEchoMapItemChangedEvent Value) { FOnItemInsert = std::move(Value); }
    const TEchoMapItemDelEvent &OnItemDel() const { return FOnItemDel; }
    void SetOnItemDel(TEchoMapItemDelEvent Value) { FOnItemDel = std::move(Value); }
    const TEchoMapItemSelectedEvent &OnItemSelected() const { return FOnItemSelected; }
    void SetOnItemSelected(TEchoMapItemSelectedEvent Value) { FOnItemSelected = std::move(Value); }
    // Published name of the enabled-state callback.
    const TNotifyEvent &OnEnabledStateChanged() const { return FOnEnabledChanged; }
    void SetOnEnabledStateChanged(TNotifyEvent Value) { FOnEnabledChanged = std::move(Value); }
    const TEchoMapParamInfoChangedEvent &OnParamInfoChanged() const { return FOnParamInfoChanged; }
    void SetOnParamInfoChanged(TEchoMapParamInfoChangedEvent Value) { FOnParamInfoChanged = std::move(Value); }
    const TNotifyEvent &OnSetRefreshFlag() const { return FOnSetRefreshFlag; }
    void SetOnSetRefreshFlag(TNotifyEvent Value) { FOnSetRefreshFlag = std::move(Value); }
    const TNotifyEvent &OnClearRefreshFlag() const { return FOnClearRefreshFlag; }
    void SetOnClearRefreshFlag(TNotifyEvent Value) { FOnClearRefreshFlag = std::move(Value); }
    const TEchoMapRefreshFlagChangedEvent &OnRefreshFlagChanged() const { return FOnRefreshFlagChanged; }
    void SetOnRefreshFlagChanged(TEchoMapRefreshFlagChangedEvent Value) { FOnRefreshFlagChanged = std::move(Value); }

private:
    TEchoMapItemChangedEvent FOnItemChanged;
    TEchoMapItemChangedEvent FOnItemAdd;
    TEchoMapItemChangedEvent FOnItemInsert;
    TEchoMapItemDelEvent FOnItemDel;
    TEchoMapItemSelectedEvent FOnItemSelected;
    TEchoMapParamInfoChangedEvent FOnParamInfoChanged;
    TNotifyEvent FOnSetRefreshFlag;
    TNotifyEvent FOnClearRefreshFlag;
    TEchoMapRefreshFlagChangedEvent FOnRefreshFlagChanged;
};

// The older echo map table with the device parameter values its chart needs.
// The engine owns and fills it; windows and savers observe and read it.
//
// Notices go to the registered links in registration order, then to the holder's
// own event. Inside BeginUpdate/EndUpdate the changed, item and parameter-info
// notices wait (the outermost EndUpdate sends one changed and one parameter-info
// change with id -1 when any happened); the holder's own OnParamInfoChanged fires
// at once all the same. Added, inserted and deleted records do not mark the table
// changed. Main thread only.
class TEchoMapHolder : public TPersistent
{
    Q_OBJECT
public:
    explicit TEchoMapHolder(QObject *AOwner = nullptr);
    ~TEchoMapHolder() override;

    // From another holder in one update: its maximum (taken as it is), its size,
    // each record's contents, LastChanged and Valid. Anything else is refused.
    void Assign(TPersistent *Source) override;

    // ---- records
    // A new record at the end numbered with the new size; null when full.
    TEchoMapItem *Add();
    // As Add, moved to Index when that is inside the list; item inserted.
    TEchoMapItem *Insert(int32_t Index);
    // Appends a copy; false for no record or a full table.
    bool AddFromOtherItem(TEchoMapItem *Item);
    void DelItem(int32_t Index);
    // Every record, then one changed notice.
    void DelAllItems();
    void DelAllSelectedItems();
    // Deletes the records not valid.
    void DelEmptyItems();
    void ClearAllItemsValue();
    void ClearAllSelectedItemsValue();
    bool MoveItemUp(TEchoMapItem *Item, uint16_t Step);
    bool MoveItemUp(int32_t ItemNoIndex, uint16_t Step);
    bool MoveItemDown(TEchoMapItem *Item, uint16_t Step);
    bool MoveItemDown(int32_t ItemNoIndex, uint16_t Step);
    // The first record bearing the number, or null.
    TEchoMapItem *FoundItem(int32_t ItemNoIndex) const;
    void SelectAll();
    void DeSelectAll();
    void SelectInvert();
    TEchoMapItem *GetItem(int32_t Index) const { return FItems.At(Index); }
    // Assigns Item to the record at Index; out of range or no record: nothing.
    void SetItem(int32_t Index, TEchoMapItem *Item);
    TEchoMapItem *GetFirstItem() const { return GetItem(0); }
    TEchoMapItem *GetLastItem() const { return GetItem(GetTableSize() - 1); }

    // ---- the add, insert and update families: number (table size + 1 unless
    // given), selected peak index, values, units, status and valid, in one record
    // update. Missing unit parts are empty or 0.
    TEchoMapItem *AddNewItem(float DistValue, uint8_t DistUnitCode, float AmplValue, uint8_t AmplUnitCode,
                             int32_t IndexSPeak, const QString &Status);
    TEchoMapItem *AddNewItem(float DistValue, const QString &DistUnitStr, float AmplValue, const QString &AmplUnitStr,
                             int32_t IndexSPeak, const QString &Status);
    TEchoMapItem *AddNewItem(float DistValue, const QString &DistUnitStr, uint8_t DistUnitCode, float AmplValue,
                             const QString &AmplUnitStr, uint8_t AmplUnitCode, int32_t IndexSPeak,
                             const QString &Status);
    TEchoMapItem *AddNewItem(int32_t NoIndex, float DistValue, const QString &DistUnitStr, uint8_t DistUnitCode,
                             float AmplValue, const QString &AmplUnitStr, uint8_t AmplUnitCode, int32_t IndexSPeak,
                             const QString &Status);
    bool AddNewItemIsSuccess(float DistValue, const QString &DistUnitStr, uint8_t DistUnitCode, float AmplValue,
                             const QString &AmplUnitStr, uint8_t AmplUnitCode, int32_t IndexSPeak,
                             const QString &Status);
    TEchoMapItem *InsertNewItem(int32_t Index, float DistValue, uint8_t DistUnitCode, float AmplValue,
                                uint8_t AmplUnitCode, int32_t IndexSPeak, const QString &Status);
    TEchoMapItem *InsertNewItem(int32_t Index, float DistValue, const QString &DistUnitStr, float AmplValue,
                                const QString &AmplUnitStr, int32_t IndexSPeak, const QString &Status);
    TEchoMapItem *InsertNewItem(int32_t Index, float DistValue, const QString &DistUnitStr, uint8_t DistUnitCode,
                                float AmplValue, const QString &AmplUnitStr, uint8_t AmplUnitCode,
                                int32_t IndexSPeak, const QString &Status);
    TEchoMapItem *InsertNewItem(int32_t Index, int32_t NoIndex, float DistValue, const QString &DistUnitStr,
                                uint8_t DistUnitCode, float AmplValue, const QString &AmplUnitStr,
                                uint8_t AmplUnitCode, int32_t IndexSPeak, const QString &Status);
    bool InsertNewItemIsSuccess(int32_t Index, float DistValue, const QString &DistUnitStr, uint8_t DistUnitCode,
                                float AmplValue, const QString &AmplUnitStr, uint8_t AmplUnitCode,
                                int32_t IndexSPeak, const QString &Status);
    // 1, or 0 for an index out of range. The short forms keep the record's number.
    int32_t UpdateItem(int32_t Index, float DistValue, uint8_t DistUnitCode, float AmplValue, uint8_t AmplUnitCode,
                       int32_t IndexSPeak, const QString &Status);
    int32_t UpdateItem(int32_t Index, float DistValue, const QString &DistUnitStr, float AmplValue,
                       const QString &AmplUnitStr, int32_t IndexSPeak, const QString &Status);
    int32_t UpdateItem(int32_t Index, float DistValue, const QString &DistUnitStr, uint8_t DistUnitCode,
                       float AmplValue, const QString &AmplUnitStr, uint8_t AmplUnitCode, int32_t IndexSPeak,
                       const QString &Status);
    int32_t UpdateItem(int32_t Index, int32_t NoIndex, float DistValue, const QString &DistUnitStr,
                       uint8_t DistUnitCode, float AmplValue, const QString &AmplUnitStr, uint8_t AmplUnitCode,
                       int32_t IndexSPeak, const QString &Status);

    // ---- selected peak, counts and the table's units (the first record's)
    TEchoMapItem *GetSelectedPeakItem() const;
    int32_t GetSelectedPeakIndex() const;
    int32_t GetSelectedPeakNoIndex() const;
    int32_t CountValidItems() const;
    QString GetDistUnitStr() const;
    uint8_t GetDistUnitCode() const;
    QString GetAmplUnitStr() const;
    uint8_t GetAmplUnitCode() const;

    // ---- size
    bool TableIsFull() const { return RecordTableIsFull(FTableMaxSize, GetTableSize()); }
    bool TableIsEmpty() const { return FItems.Empty(); }
    int32_t GetTableSize() const { return FItems.Size(); }
    // Frees from the end or adds at the end in one update; nothing for a negative
    // size, the current one, a maximum of 0 or a positive maximum below it.
    void SetTableSize(int32_t Value);
    int32_t GetTableMaxSize() const { return FTableMaxSize; }
    // -1 no limit, 0 refuses every record; a positive maximum below the size shrinks.
    void SetTableMaxSize(int32_t Value);

    // ---- state
    void BeginUpdate();
    void EndUpdate();
    bool UpdateInProgress() const { return FUpdateCount > 0; }
    TDateTime LastChanged() const { return FLastChanged; }
    bool Valid() const { return FValid; }
    void SetValidState(bool Value) { FValid = Value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool AutoUnitDimByUnitCode() const { return FAutoUnitDimByUnitCode; }
    // Passed to every record in one update.
    void SetAutoUnitDimByUnitCode(bool Value);
    TEchoMapParametersInfos *EchoMapParamInfos() const { return FEchoMapParamInfos; }
    bool RefreshFlag() const { return FRefreshFlag; }
    // Set while the engine reads the echo map: refresh flag changed (true) when it
    // was clear, then always set refresh flag. ClearRefreshFlag mirrors it.
    void SetRefreshFlag();
    void ClearRefreshFlag();

    bool RegisterLink(TEchomapEventsLink *Link) { return FEventLinks.Register(Link); }
    bool UnRegisterLink(TEchomapEventsLink *Link) { return FEventLinks.Unregister(Link); }

    // ---- the table as an XML node ('.' decimals written; '.' and ',' read)
    // Record_Number, the first record's units, Selected_Peak (record number) and
    // one "Item" per valid record; false when nothing is written.
    bool GetValuesInXmlNode(pugi::xml_node Node);
    // Replaces the records with the node's only when every child reads and their
    // number is Record_Number; otherwise false and the table stays as it was.
    bool LoadValuesFromXmlNode(const pugi::xml_node &Node);

    // ---- events
    const TEchoMapItemChangedEvent &OnItemChanged() const { return FOnItemChanged; }
    void SetOnItemChanged(TEchoMapItemChangedEvent Value) { FOnItemChanged = std::move(Value); }
    const TEchoMapItemChangedEvent &OnItemAdd() const { return FOnItemAdd; }
    void SetOnItemAdd(TEchoMapItemChangedEvent Value) { FOnItemAdd = std::move(Value); }
    const TEchoMapItemChangedEvent &OnItemInsert() const { return FOnItemInsert; }
    void SetOnItemInsert(TEchoMapItemChangedEvent Value) { FOnItemInsert = std::move(Value); }
    const TEchoMapItemDelEvent &OnItemDel() const { return FOnItemDel; }
    void SetOnItemDel(TEchoMapItemDelEvent Value) { FOnItemDel = std::move(Value); }
    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }
    const TNotifyEvent &OnBeginUpdate() const { return FOnBeginUpdate; }
    void SetOnBeginUpdate(TNotifyEvent Value) { FOnBeginUpdate = std::move(Value); }
    const TNotifyEvent &OnEndUpdate() const { return FOnEndUpdate; }
    void SetOnEndUpdate(TNotifyEvent Value) { FOnEndUpdate = std::move(Value); }
    const TEchoMapParamInfoChangedEvent &OnParamInfoChanged() const { return FOnParamInfoChanged; }
    void SetOnParamInfoChanged(TEchoMapParamInfoChangedEvent Value) { FOnParamInfoChanged = std::move(Value); }
    const TNotifyEvent &OnSetRefreshFlag() const { return FOnSetRefreshFlag; }
    void SetOnSetRefreshFlag(TNotifyEvent Value) { FOnSetRefreshFlag = std::move(Value); }
    const TNotifyEvent &OnClearRefreshFlag() const { return FOnClearRefreshFlag; }
    void SetOnClearRefreshFlag(TNotifyEvent Value) { FOnClearRefreshFlag = std::move(Value); }
    const TEchoMapRefreshFlagChangedEvent &OnRefreshFlagChanged() const { return FOnRefreshFlagChanged; }
    void SetOnRefreshFlagChanged(TEchoMapRefreshFlagChangedEvent Value) { FOnRefreshFlagChanged = std::move(Value); }
    const TNotifyEvent &OnSaveStart() const { return FOnSaveStart; }
    void SetOnSaveStart(TNotifyEvent Value) { FOnSaveStart = std::move(Value); }
    const TEchoMapProgressEvent &OnSaveProgress() const { return FOnSaveProgress; }
    void SetOnSaveProgress(TEchoMapProgressEvent Value) { FOnSaveProgress = std::move(Value); }
    const TEchoMapCompleteEvent &OnSaveComplete() const { return FOnSaveComplete; }
    void SetOnSaveComplete(TEchoMapCompleteEvent Value) { FOnSaveComplete = std::move(Value); }
    const TNotifyEvent &OnLoadStart() const { return FOnLoadStart; }
    void SetOnLoadStart(TNotifyEvent Value) { FOnLoadStart = std::move(Value); }
    const TEchoMapProgressEvent &OnLoadProgress() const { return FOnLoadProgress; }
    void SetOnLoadProgress(TEchoMapProgressEvent Value) { FOnLoadProgress = std::move(Value); }
    const TEchoMapCompleteEvent &OnLoadComplete() const { return FOnLoadComplete; }
    void SetOnLoadComplete(TEchoMapCompleteEvent Value) { FOnLoadComplete = std::move(Value); }

private:
    friend class TEchoMapItem;

    // A record of this holder changed (from the record).
    void RecordChanged(TEchoMapItem *aItem, TEchoMapItemChange aWhich);
    // A record frees itself: out of the list, item deleted.
    void RecordFreed(TEchoMapItem *aItem);
    bool MoveRecordTo(TEchoMapItem *aItem, int32_t aNewIndex);
    bool MoveRecordBy(TEchoMapItem *aItem, int32_t aDelta);
    void Attach(std::unique_ptr<TEchoMapItem> aItem, int32_t aIndex);
    void FreeItemAt(int32_t aIndex);
    std::unique_ptr<TEchoMapItem> NewRecord() const;
    // Fills a record of the families in one record update.
    static void WriteRecord(TEchoMapItem *aItem, int32_t aNoIndex, float aDist, const QString &aDistText,
                            uint8_t aDistCode, float aAmpl, const QString &aAmplText, uint8_t aAmplCode,
                            int32_t aIndexSPeak, const QString &aStatus);
    void DeleteWhere(const std::function<bool(const TEchoMapItem *)> &aMatch);

    void DoChanged();
    void DoItemChanged(int32_t aIndex, TEchoMapItem *aItem);
    void DoItemAdded(int32_t aIndex, TEchoMapItem *aItem, bool aInserted);
    void DoItemDeleted(int32_t aIndex);
    void DoParamInfoChanged(int32_t aParamID);
    void DoRefreshFlag(bool aSet);
    void SendParamInfoChanged(int32_t aParamID);

    int32_t FUpdateCount = 0;
    bool FChanged = false;
    TOwnedRecordList<TEchoMapItem> FItems;
    TEventLinkList<TEchomapEventsLink> FEventLinks;
    int32_t FTableMaxSize = -1;
    TDateTime FLastChanged = 0;
    bool FValid = false;
    bool FEnabled = true;
    bool FAutoUnitDimByUnitCode = false;
    TEchoMapParametersInfos *FEchoMapParamInfos = nullptr; // owned (Qt child)
    bool FParamInfoChanged = false;
    bool FRefreshFlag = false;

    TEchoMapItemChangedEvent FOnItemChanged;
    TEchoMapItemChangedEvent FOnItemAdd;
    TEchoMapItemChangedEvent FOnItemInsert;
    TEchoMapItemDelEvent FOnItemDel;
    TNotifyEvent FOnChanged;
    TNotifyEvent FOnBeginUpdate;
    TNotifyEvent FOnEndUpdate;
    TEchoMapParamInfoChangedEvent FOnParamInfoChanged;
    TNotifyEvent FOnSetRefreshFlag;
    TNotifyEvent FOnClearRefreshFlag;
    TEchoMapRefreshFlagChangedEvent FOnRefreshFlagChanged;
    TNotifyEvent FOnSaveStart;
    TEchoMapProgressEvent FOnSaveProgress;
    TEchoMapCompleteEvent FOnSaveComplete;
    TNotifyEvent FOnLoadStart;
    TEchoMapProgressEvent FOnLoadProgress;
    TEchoMapCompleteEvent FOnLoadComplete;
};

} // namespace EchoMapHolder
