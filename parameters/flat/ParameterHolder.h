#pragma once

#include "FormatSettings.h"
#include "MyComponent.h"
#include "ParameterItem.h"

#include <QStringList>
#include <pugixml.hpp>

class QIODevice;

// The flat parameter collection of one device and the component that owns it and
// fills it from the device type's parameter list (unit parametercontener).

using TParamItemsItemEvent = std::function<void(QObject *Sender, int32_t ItemIndexID, TParameterItem *ParamItem)>;
using TParamItemDelEvent = std::function<void(QObject *Sender, int32_t ItemIndexID)>;

// Observer link of a TParameterItems. The observer creates (as Qt parent), owns and
// frees it.
class TParameterHolderEventLinks : public QObject
{
    Q_OBJECT
public:
    explicit TParameterHolderEventLinks(QObject *AOwner = nullptr) : QObject(AOwner) {}

    const TParamItemsItemEvent &OnItemChanged() const { return FOnItemChanged; }
    void SetOnItemChanged(TParamItemsItemEvent Value) { FOnItemChanged = std::move(Value); }
    const TParamItemsItemEvent &OnAddItem() const { return FOnAddItem; }
    void SetOnAddItem(TParamItemsItemEvent Value) { FOnAddItem = std::move(Value); }
    const TParamItemsItemEvent &OnInsertItem() const { return FOnInsertItem; }
    void SetOnInsertItem(TParamItemsItemEvent Value) { FOnInsertItem = std::move(Value); }
    const TParamItemDelEvent &OnDelItem() const { return FOnDelItem; }
    void SetOnDelItem(TParamItemDelEvent Value) { FOnDelItem = std::move(Value); }
    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }
    const TNotifyEvent &OnBeginUpdate() const { return FOnBeginUpdate; }
    void SetOnBeginUpdate(TNotifyEvent Value) { FOnBeginUpdate = std::move(Value); }
    const TNotifyEvent &OnEndUpdate() const { return FOnEndUpdate; }
    void SetOnEndUpdate(TNotifyEvent Value) { FOnEndUpdate = std::move(Value); }

private:
    TParamItemsItemEvent FOnItemChanged;
    TParamItemsItemEvent FOnAddItem;
    TParamItemsItemEvent FOnInsertItem;
    TParamItemDelEvent FOnDelItem;
    TNotifyEvent FOnChanged;
    TNotifyEvent FOnBeginUpdate;
    TNotifyEvent FOnEndUpdate;
};

// Which parameter changes move the collection's time stamp, and which time it takes.
enum TTimeStampMode : uint8_t {
    tsm_All = 0,
    tsm_ExceptReadOnly = 1,
    tsm_ExceptManual = 2,
    tsm_AllPValue = 3,
    tsm_ExceptReadOnlyPValue = 4,
    tsm_ExceptManualPValue = 5,
};

// The number format of the flat parameter list XML: numbers written with up to 15
// significant digits and "," as decimal separator, the form the compiled-in lists use.
const TFormatSettings &ParameterListFormatSettings();

// What the value-item reader found in one "Item" element.
struct TParamValueItemData
{
    int32_t ParamNumberID = -1;
    int32_t Group = 0;
    int32_t SLCode = 0;
    int32_t ValueType = 0;
    QString ValueStr;
    double Value = 0;
};

// Reads one value "Item" element ("ID", "Group", "SLCode", "Type", "Value"), numbers
// in Settings' format. False when the element is missing, is not an "Item", lacks
// "Type" or "Value", or a number does not convert.
bool ReadValueItem(const pugi::xml_node &Node, TParamValueItemData &Data, const TFormatSettings &Settings);

// The parameters of one device, in position order. Lookups by parameter number
// are linear, the first match wins, and they never raise; positional access out
// of range raises EListError.
//
// Notifications go to the registered links (in registration order), then to the
// collection's own event. Item changes are dropped while the collection's update
// is open; the outermost EndUpdate sends one OnChanged and one OnEndUpdate.
class TParameterItems : public TMyOwnedCollection
{
    Q_OBJECT
public:
    explicit TParameterItems(QObject *AOwner);
    ~TParameterItems() override;

    // ---- positional access (out of range: EListError)
    TParameterItem *GetItem(int32_t Index) const;
    void SetItem(int32_t Index, TParameterItem *Value);
    TParameterItem *Items(int32_t Index) const { return GetItem(Index); }

    // ---- adding and removing
    TParameterItem *Add();
    // As Add, with Used set before the change report is connected.
    TParameterItem *AddUsed();
    TParameterItem *Insert(int32_t Index);
    void Delete(int32_t Index);

    // ---- look-ups by parameter number
    int32_t GetItemIndexByPID(uint16_t param_index_num) const;
    bool GetItemIsExist(uint16_t param_ID) const;
    TParameterItem *GetItemByPID(int32_t pID) const;
    bool GetPValue(uint16_t param_index_num, float &value) const;
    // Guarded assignment; the position also when the value was refused, -1 when missing.
    int32_t SetPValue(uint16_t param_index_num, float new_value);
    int32_t SetPStrValue(uint16_t param_index_num, const QString &new_value);
    int32_t SetPStatus(uint16_t param_index_num, const QString &new_status);
    bool SetPCheckedState(uint16_t param_index_num, bool param_checked);
    bool GetPCheckedState(uint16_t param_index_num) const;
    bool GetPDwlUplCheckedState(uint16_t param_index_num) const;
    bool SetPDwlUplCheckedState(uint16_t param_index_num, bool param_DwlUplChecked);
    bool SetPChangedOK(uint16_t param_index_num);
    bool SetPChangedOKAndClearCheckedState(uint16_t param_index_num);
    bool SetPValueATDigit(uint16_t param_index_num, uint16_t melyik_digit, float new_value);
    bool GetPValueATDigit(uint16_t param_index_num, uint16_t melyik_digit, int32_t &param_value) const;
    int32_t GetPValueATDigitInteger(uint16_t param_index_num, uint16_t melyik_digit) const;
    float GetPValueATDigitSingle(uint16_t param_index_num) const;
    QString GetPValueATString(uint16_t param_index_num) const;

    // ---- counts (the first three answer -1 for an empty collection)
    int32_t GetParamCheckedNum() const;
    int32_t GetParamChangedNum() const;
    int32_t GetDownloadUploadCheckedNum() const;
    int32_t GetUsedParamNum() const;
    int32_t GetNotReadOnlyItemNum() const;

    // ---- bulk operations (each parameter notifies for itself)
    void ResetValueToDefault();
    void ResetValueToLastOkValue();
    void ValuesChangedOK();
    void AllCheckedStateClear();
    void AllValuesChangedOKAndClearCheckedState();
    void ClearAll_DownloadUploadCheckedState();
    // Unticks and unmarks every used parameter that is ticked or marked for writing but
    // not writable at the user's level; answers their captions, in position order.
    QStringList UncheckNotWritable(uint8_t aUserSecurityLevel);
    void AllValuesChangedOKAndClearCheckedStateWhenDownloadUploadStateChecked();
    void ClearAllStatusStr();
    void ClearAllStatusStrWhenChecked();
    void ClearAllStatusIndex();
    void ClearAllStatusIndexWhenChecked();
    void ClearAllStatusStrAndIndex();
    void ClearAllStatusStrAndIndexWhenChecked();
    void CheckedAll();
    void UnCheckedAll();
    void CheckedAllByGroups(TParamItemBesorolasTypes aGroupsTypes);
    void CheckedAllNOTReadOnly();
    void CheckedAllNotReadOnlyByGroups(TParamItemBesorolasTypes aGroupsTypes);
    void CheckAllDwlUplByGroups(TParamItemBesorolasTypes aGroupsTypes);
    void CheckAllDwnlUplNotReadOnlyByGroups(TParamItemBesorolasTypes aGroupsTypes);

    // ---- update bracket and observers
    void BeginUpdate() override;
    void EndUpdate() override;
    void RegisterLink(TParameterHolderEventLinks *aParameterEventLink) { FParameterHolderEventLinks.Register(aParameterEventLink); }
    void UnRegisterLink(TParameterHolderEventLinks *aParameterEventLink) { FParameterHolderEventLinks.Unregister(aParameterEventLink); }
    // Connects every parameter's change report to this collection (parameters made
    // by assignment bypass Add).
    void ConnectItems();

    TDateTime LastChangedTimeStamp() const { return FChangedTimeStamp; }
    TTimeStampMode LastChangedTimeStampMode() const { return FTimeStampMode; }
    void SetLastChangedTimeStampMode(TTimeStampMode Value) { FTimeStampMode = Value; }
    bool Valid() const { return FValid; }
    void SetValidState(bool aValid) { FValid = aValid; }

    // ---- value text exchange
    // A document text (not indented) with root root_item holding "Record_Number" and
    // "Parameters_Data" with one "Item" (ID, Type, Value) per used, writable parameter.
    // Answers the number of items written; 0 (and an empty text) when there is nothing
    // to write or root_item is not a valid element name.
    int32_t SaveParametersToXML_STR(QString &xml_str, const QString &root_item) const;
    // Applies the values of such a text to the used, writable parameters and marks them
    // for download/upload; answers the number of items whose parameter exists. A text
    // that does not parse raises EConvertError.
    int32_t LoadParametersFromXML_STR(const QString &xml_str, const QString &root_item);

    const TParamItemsItemEvent &OnItemChanged() const { return FOnItemChanged; }
    void SetOnItemChanged(TParamItemsItemEvent Value) { FOnItemChanged = std::move(Value); }
    const TParamItemsItemEvent &OnItemAdd() const { return FOnAddItem; }
    void SetOnItemAdd(TParamItemsItemEvent Value) { FOnAddItem = std::move(Value); }
    const TParamItemsItemEvent &OnItemInsert() const { return FOnInsertItem; }
    void SetOnItemInsert(TParamItemsItemEvent Value) { FOnInsertItem = std::move(Value); }
    const TParamItemDelEvent &OnItemDel() const { return FOnDelItem; }
    void SetOnItemDel(TParamItemDelEvent Value) { FOnDelItem = std::move(Value); }
    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

private:
    void ConnectItem(TParameterItem *Item);
    void ParamItemSpecChange(QObject *Sender, int32_t chindex, TParamChangedState ChangeState, bool UpdateModeOn);
    void NotifyItemChanged(int32_t Index, TParameterItem *Item);
    void NotifyAdd(int32_t Index, TParameterItem *Item);
    void NotifyInsert(int32_t Index, TParameterItem *Item);
    void NotifyDel(int32_t Index);
    void NotifyChanged();
    void NotifyBeginUpdate();
    void NotifyEndUpdate();
    // The parameter at Index without the range error (null out of range).
    TParameterItem *At(int32_t Index) const;
    TParameterItem *AddItem(bool aUsed);
    template <class F>
    void ForEachItem(F &&Visit) const;
    template <class F>
    void ForEachUsedItem(F &&Visit) const;
    // The number of used parameters Counts accepts.
    template <class F>
    int32_t CountUsedWhere(F &&Counts) const;
    // Runs Visit on the parameter with that number; answers its position, -1 when none.
    template <class F>
    int32_t VisitPID(uint16_t param_index_num, F &&Visit) const;

    TEventLinkList<TParameterHolderEventLinks> FParameterHolderEventLinks;
    TParamItemsItemEvent FOnItemChanged;
    TParamItemsItemEvent FOnAddItem;
    TParamItemsItemEvent FOnInsertItem;
    TParamItemDelEvent FOnDelItem;
    TNotifyEvent FOnChanged;
    TDateTime FChangedTimeStamp = 0;
    bool FValid = false;
    TTimeStampMode FTimeStampMode = tsm_All;
};

// The component that owns a device's TParameterItems and loads it from a parameter
// list. List XML numbers use ParameterListFormatSettings().
class TParameterHolder : public TMyComponent
{
    Q_OBJECT
public:
    explicit TParameterHolder(QObject *AOwner = nullptr);
    ~TParameterHolder() override;

    TParameterItems *Parameters() const { return FParameters; }
    // Copies another collection's parameters (not its own) and connects them.
    void SetParameters(TParameterItems *Value);
    bool LoadDefaultValueATInit() const { return FInitLoadToDefault; }
    void SetLoadDefaultValueATInit(bool Value) { FInitLoadToDefault = Value; }
    const TNotifyEvent &OnLoadInitDefaultValueComplete() const { return FOnLoadComplete; }
    void SetOnLoadInitDefaultValueComplete(TNotifyEvent Value) { FOnLoadComplete = std::move(Value); }

    // Run by the owner once the holder's settings are in place: with
    // LoadDefaultValueATInit, every value goes to its default and is accepted and
    // OnLoadInitDefaultValueComplete runs; then the parameters are connected.
    virtual void Loaded();

    // ---- parameter list document
    // Writes the list into aStream; answers the number of items (0 for no stream or an
    // empty collection). A stream that refuses the data raises EFileError.
    int32_t SaveToStream(QIODevice *aStream) const;
    // 0 for an empty name, or an existing file without IfFileExitOwerride; otherwise
    // replaces the file as a whole and answers SaveToStream's count.
    int32_t SaveToFile(const QString &File_Name, bool IfFileExitOwerride) const;
    // Rebuilds the collection from a list; answers the number of "Item" elements
    // accepted. A list that does not parse, lacks the root element or
    // "Parameters_Data" answers 0 and leaves the collection as it was.
    int32_t LoadFromStream(QIODevice *aStream);
    int32_t LoadFromFile(const QString &File_Name);
    // What the last LoadFromStream found wrong (not well-formed, missing elements,
    // repeated numbers, values outside the limits, unreadable attributes), one line
    // each; also written to the log.
    const QStringList &LastLoadMessages() const { return FLastLoadMessages; }

    // ---- value node of a recording
    // Record_Number and one Item (ID, Type, Value) per used parameter visible at
    // aSecurityLevel and not hidden. False for a null node or a failure.
    bool GetParameterValuesInXmlNode(pugi::xml_node aXmlRootItem, uint8_t aSecurityLevel) const;
    // Applies such a node inside one collection update; all or nothing: unless every
    // item was applied and their number matches Record_Number, the values before the
    // call come back and the answer is false.
    bool LoadParameterValuesFromXmlNode(pugi::xml_node aXmlRootItem, bool aCreateNotExistItem);

private:
    bool ReadListItem(const pugi::xml_node &Node);
    void Report(const QString &Message);

    TParameterItems *FParameters = nullptr;
    bool FInitLoadToDefault = false;
    TNotifyEvent FOnLoadComplete;
    QStringList FLastLoadMessages;
};
