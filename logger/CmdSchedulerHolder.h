#pragma once

#include "BaseItem.h"
#include "MyComponent.h"

#include <QString>
#include <cstdint>
#include <functional>

// The logger reader's step lists: every job (connect, identity, reading the
// memory page by page, erase, storing the read position) is a list of logger
// requests with decision points between them. The list sends nothing: it
// keeps the selection, selects the next step by its rules, marks steps
// succeeded or failed, counts the requests a job will send and runs the end
// functions. The reader component builds and runs the lists; NextRequest is
// the contract it runs them by.
//
// A convention of its own, apart from the HART batches and the adapter's
// TSimpleCmdItems: hence the Scd prefix on its function types.

enum TScdItemType : int32_t {
    ScdIt_QueryFnc = 0,     // a request
    ScdIt_IndexFnc = 1,     // a request whose parameter an index function iterates
    ScdIt_ControlFnc = 2,
    ScdIt_SeparatorFnc = 3,
    ScdIt_EndFnc = 4
};

enum TScdItemRequestDataType : int32_t { ScdIReDt_Integer = 0, ScdIReDt_String = 1 };

enum TScdItemEStateType : int32_t { ScdISt_NotDef = 0, ScdISt_OkSuccessed = 1, ScdISt_ErrorNotSuccessed = 2 };

struct TScdItemResponseCodes
{
    uint8_t CommunicationError = 0;
    uint8_t CommandResponse = 0;
    uint8_t DeviceStatus = 0;
    bool operator==(const TScdItemResponseCodes &) const = default;
};

class TBaseSchedulerItem;
class TCmdSchedulerItems;

// Each gets the step as sender.
using TScdQueryFunctionType = std::function<int32_t(TBaseSchedulerItem *Sender)>;
using TScdControlFunctionType = std::function<int32_t(TBaseSchedulerItem *Sender)>;
using TScdSeparatorFunctionType = std::function<int32_t(TBaseSchedulerItem *Sender)>;
// The next parameter; -1 when exhausted.
using TScdIndexFunctionNumberType = std::function<int32_t(TBaseSchedulerItem *Sender, int32_t aLastResultValue)>;
// The next text parameter; empty when exhausted.
using TScdIndexFunctionStringType =
    std::function<QString(TBaseSchedulerItem *Sender, const QString &aLastResultValue)>;
using TScdErrorFunctionType = std::function<int32_t(TBaseSchedulerItem *Sender, TScdItemResponseCodes aResponseCodes)>;
// May change the flag.
using TScdEndFunctionType = std::function<void(TBaseSchedulerItem *Sender, bool &aEndOkNoError)>;

// Results of the Execute... operations when the function is missing.
inline constexpr int32_t ScdNoQueryFnc = -100;
inline constexpr int32_t ScdNoControlFnc = -101;
inline constexpr int32_t ScdNoIndexFnc = -102;
inline constexpr int32_t ScdNoSeparatorFnc = -103;
inline constexpr int32_t ScdNoErrorFnc = -104;
inline constexpr int32_t ScdNoEndFnc = -105;

class TBaseSchedulerItem : public TBaseItem
{
    Q_OBJECT
public:
    TBaseSchedulerItem() = default;

    TScdItemType ItemType() const { return FItemType; }
    void SetItemType(TScdItemType Value);
    int32_t GroupID() const { return FItemGroupID; }
    void SetGroupID(int32_t Value) { FItemGroupID = Value; }
    bool Enabled() const { return FEnabledState; }
    void SetEnabled(bool Value);
    bool AutoIndexFncIncModeOn() const { return FAutoIndexIncrementModeOn; }
    void SetAutoIndexFncIncModeOn(bool Value);
    int32_t RequestCommandNumber() const { return FRequestCmdNum; }
    void SetRequestCommandNumber(int32_t Value);
    TScdItemRequestDataType RequestDataType() const { return FRequestDataType; }
    void SetRequestDataType(TScdItemRequestDataType Value);
    // With an index number function in automatic mode: the last index result,
    // which the function then advances; else the stored parameter.
    virtual int32_t RequestDataByte();
    void SetRequestDataByte(int32_t Value);
    // The same with the text function.
    virtual QString RequestDataStr();
    void SetRequestDataStr(const QString &Value);
    int32_t LastIndexNumFncResult() const { return FLastIndexNum; }
    void SetLastIndexNumFncResult(int32_t Value) { FLastIndexNum = Value; }
    QString LastIndexStrFncResult() const { return FLastIndexStr; }
    void SetLastIndexStrFncResult(const QString &Value) { FLastIndexStr = Value; }

    const TScdQueryFunctionType &QueryFnc() const { return FQueryFnc; }
    void SetQueryFnc(TScdQueryFunctionType Value) { FQueryFnc = std::move(Value); }
    const TScdControlFunctionType &ControlFnc() const { return FControlFnc; }
    void SetControlFnc(TScdControlFunctionType Value) { FControlFnc = std::move(Value); }
    const TScdIndexFunctionNumberType &IndexNumberFnc() const { return FIndexNumberFnc; }
    void SetIndexNumberFnc(TScdIndexFunctionNumberType Value) { FIndexNumberFnc = std::move(Value); }
    const TScdIndexFunctionStringType &IndexStrFnc() const { return FIndexStrFnc; }
    void SetIndexStrFnc(TScdIndexFunctionStringType Value) { FIndexStrFnc = std::move(Value); }
    const TScdSeparatorFunctionType &SeparatorFnc() const { return FSeparatorFnc; }
    void SetSeparatorFnc(TScdSeparatorFunctionType Value) { FSeparatorFnc = std::move(Value); }
    const TScdErrorFunctionType &ErrorFnc() const { return FErrorFnc; }
    void SetErrorFnc(TScdErrorFunctionType Value) { FErrorFnc = std::move(Value); }
    const TScdEndFunctionType &EndFnc() const { return FEndFnc; }
    void SetEndFnc(TScdEndFunctionType Value) { FEndFnc = std::move(Value); }

    TScdItemResponseCodes ResponseCodes() const { return FResponseCodes; }
    TScdItemEStateType SuccessedErrorState() const { return FItemErrorState; }
    bool CalcAddOk() const { return FCalcAddOk; }
    void SetCalcAddOk(bool Value) { FCalcAddOk = Value; }

    bool IsQueryFncPresent() const { return bool(FQueryFnc); }
    bool IsControlFncPresent() const { return bool(FControlFnc); }
    bool IsIndexFncPresent() const { return bool(FIndexNumberFnc) || bool(FIndexStrFnc); }
    bool IsSeparatorFncPresent() const { return bool(FSeparatorFnc); }
    bool IsErrorFncPresent() const { return bool(FErrorFnc); }
    bool IsEndFncPresent() const { return bool(FEndFnc); }

    // The function's result; each but the query marks the step succeeded first.
    // Without the function: the ScdNo... constant.
    int32_t ExecuteQueryFnc();
    int32_t ExecuteControlFnc();
    int32_t ExecuteSeparatorFnc();
    int32_t ExecuteErrorFnc();
    // Advances the last index result (copied into the parameter when asked); -1 when exhausted, else 0.
    int32_t ExecuteIndexFnc(bool aCopyResultToRequestData);
    // 0 when the flag is true after the end function, else -1.
    int32_t ExecuteEndFnc(bool &aEndOkNoError);

    void SetResponseCodes(uint8_t aCommunicationError, uint8_t aCommandResponse, uint8_t aDeviceStatus);
    void InitResponseCodes();
    void SetEStateSuccessedState() { SetEState(ScdISt_OkSuccessed); }
    void SetEStateErrorState() { SetEState(ScdISt_ErrorNotSuccessed); }
    void InitEState() { SetEState(ScdISt_NotDef); }
    void SetEState(TScdItemEStateType aState);
    virtual bool IsCmdSuccessfullOk() const { return FItemErrorState == ScdISt_OkSuccessed; }
    void ClearLastIndexFncResultValues();
    void CopyLastIndexNStrToRequestData();

    // The owning list; null when the collection is of another class.
    TCmdSchedulerItems *MyCmdSchedulerItems() const;
    TBaseSchedulerItem *GetNextSelectedItem() const;
    TBaseSchedulerItem *GetNextSeparatorItem(int32_t aLastIndex, int32_t aCmdNum, int32_t aGroupID) const;
    TBaseSchedulerItem *GetNextNPluszNItem(int32_t aStepNNum) const;

    // Into a TBaseSchedulerItem: every field, then the base item's values.
    void AssignTo(TPersistent *Dest) override;

protected:
    void InitValues() override;

private:
    TScdItemType FItemType = ScdIt_QueryFnc;
    int32_t FItemGroupID = 0;
    bool FEnabledState = true;
    bool FAutoIndexIncrementModeOn = false;
    int32_t FRequestCmdNum = 0;
    TScdItemRequestDataType FRequestDataType = ScdIReDt_Integer;
    int32_t FRequestDataByte = 0;
    QString FRequestDataStr;
    int32_t FLastIndexNum = -1;
    QString FLastIndexStr;
    TScdQueryFunctionType FQueryFnc;
    TScdControlFunctionType FControlFnc;
    TScdIndexFunctionNumberType FIndexNumberFnc;
    TScdIndexFunctionStringType FIndexStrFnc;
    TScdSeparatorFunctionType FSeparatorFnc;
    TScdErrorFunctionType FErrorFnc;
    TScdEndFunctionType FEndFnc;
    TScdItemResponseCodes FResponseCodes;
    TScdItemEStateType FItemErrorState = ScdISt_NotDef;
    bool FCalcAddOk = false;
};

class TCmdSchedulerItem : public TBaseSchedulerItem
{
    Q_OBJECT
public:
    TCmdSchedulerItem() = default;
};

// The request the runner sends next: the step and the parameter read from it.
struct TScdRequest
{
    TBaseSchedulerItem *Item = nullptr; // null: the list ends
    int32_t CmdNum = 0;
    TScdItemRequestDataType DataType = ScdIReDt_Integer;
    int32_t Value = 0;
    QString Text;
};

class TCmdSchedulerItems : public TBaseItems
{
    Q_OBJECT
public:
    explicit TCmdSchedulerItems(QObject *AOwner = nullptr);

    TCmdSchedulerItem *GetItem(int32_t Index) const;
    TCmdSchedulerItem *Items(int32_t Index) const { return GetItem(Index); }
    void SetItem(int32_t Index, TCmdSchedulerItem *Value);
    TCmdSchedulerItem *FirstItem() const;
    TCmdSchedulerItem *LastItem() const;

    int32_t CmdStepNumber() const { return FAllCmdStepNumber; }
    int32_t LastGroupID() const { return FLastGroupID; }
    void InitLastGroupID() { FLastGroupID = -1; }

    // --- adding (group 0: the group of the step added last)
    TCmdSchedulerItem *AddNewQueryFnc(int32_t aCmdNum, int32_t aRequestDataByte, int32_t aGroupID,
                                      TScdQueryFunctionType aQueryFnc, TScdIndexFunctionNumberType aIndexNumberFnc,
                                      TScdErrorFunctionType aErrorFnc);
    TCmdSchedulerItem *AddNewQueryFnc(int32_t aCmdNum, const QString &aRequestDataStr, int32_t aGroupID,
                                      TScdQueryFunctionType aQueryFnc, TScdIndexFunctionStringType aIndexStrFnc,
                                      TScdErrorFunctionType aErrorFnc);
    TCmdSchedulerItem *InsertNewQueryFnc(int32_t aIndex, int32_t aCmdNum, int32_t aRequestDataByte, int32_t aGroupID,
                                         TScdQueryFunctionType aQueryFnc, TScdIndexFunctionNumberType aIndexNumberFnc,
                                         TScdErrorFunctionType aErrorFnc);
    TCmdSchedulerItem *InsertNewQueryFnc(int32_t aIndex, int32_t aCmdNum, const QString &aRequestDataStr,
                                         int32_t aGroupID, TScdQueryFunctionType aQueryFnc,
                                         TScdIndexFunctionStringType aIndexStrFnc, TScdErrorFunctionType aErrorFnc);
    // Null without an index function.
    TCmdSchedulerItem *AddNewIndexFnc(int32_t aCmdNum, int32_t aRequestDataByte,
                                      TScdIndexFunctionNumberType aIndexNumberFnc, int32_t aGroupID,
                                      TScdQueryFunctionType aQueryFnc, TScdErrorFunctionType aErrorFnc);
    TCmdSchedulerItem *AddNewIndexFnc(int32_t aCmdNum, const QString &aRequestDataStr,
                                      TScdIndexFunctionStringType aIndexStrFnc, int32_t aGroupID,
                                      TScdQueryFunctionType aQueryFnc, TScdErrorFunctionType aErrorFnc);
    // Null without a function.
    TCmdSchedulerItem *AddNewControlFnc(int32_t aCmdNum, TScdControlFunctionType aControlFnc, int32_t aGroupID);
    TCmdSchedulerItem *AddNewSeparatorFnc(int32_t aCmdNum, int32_t aGroupID, TScdSeparatorFunctionType aSeparatorFnc);
    TCmdSchedulerItem *AddNewEndFnc(int32_t aCmdNum, TScdEndFunctionType aEndFnc, int32_t aGroupID);
    // Appends a copy of a TCmdSchedulerItem; false for anything else.
    bool AddFromOtherItem(TMyCollectionItem *aOtherItem);
    void Assign(TPersistent *Source) override;

    void Clear();
    void ClearAndInitLastSItem();

    // --- selection
    int32_t LastSelectedItemIndex() const { return FLastSelectedItemIndex; }
    // Through the property: the collection is notified.
    void SetLastSelectedItemIndex(int32_t Value);
    TCmdSchedulerItem *LastSelectedItem() const { return GetItem(FLastSelectedItemIndex); }
    void InitLastSelectedItem() { FLastSelectedItemIndex = -1; }
    TCmdSchedulerItem *GetNextSelectedItem() const;
    TCmdSchedulerItem *StepNextSelectedItem();
    TCmdSchedulerItem *GetNextSeparatorItem(int32_t aLastIndex, int32_t aCmdNum, int32_t aGroupID,
                                            bool aChangeItemSErState, TScdItemEStateType aNewSuccessedErrorState);
    TCmdSchedulerItem *GetNextSeparatorItem(int32_t aLastIndex, int32_t aCmdNum, int32_t aGroupID) const;
    TCmdSchedulerItem *StepNextSeparatorItem(int32_t aLastIndex, int32_t aCmdNum, int32_t aGroupID,
                                             bool aChangeItemSErState, TScdItemEStateType aNewSuccessedErrorState);
    TCmdSchedulerItem *StepNextSeparatorItem(bool aChangeItemSErState, TScdItemEStateType aNewSuccessedErrorState);
    TCmdSchedulerItem *GetNextNPluszNItem(int32_t aStepNNum) const;
    TCmdSchedulerItem *StepNextNPluszNItem(int32_t aStepNNum, bool aChangeItemSErState,
                                           TScdItemEStateType aNewSuccessedErrorState);

    // --- run state
    void InitLastIndexFncResultValues();
    void InitResponseCodes();
    void InitEStates();
    bool IsAllCmdSuccessfullProcessed(int32_t aGroupID, int32_t aCmdNum) const;
    bool IsAllCmdSuccessfullProcessed(int32_t aGroupID) const { return IsAllCmdSuccessfullProcessed(aGroupID, -1); }
    bool ExecuteAllEndFunctions(int32_t aGroupID, int32_t aCmdNum, bool &aEndOkNoError, uint16_t aStartIndex);
    bool ExecuteAllEndFunctionFromItem(TBaseSchedulerItem *aFromItem, bool &aEndOkNoError, bool aCheckGroupID,
                                       bool aCheckCmdNum);
    bool ExecuteAllEndFunctionsFromLastSelectedItem(bool &aEndOkNoError, bool aCheckGroupID, bool aCheckCmdNum);

    // --- step counting
    int32_t CalculateStepNumber(bool aCalcInIndexFnc);
    int32_t CalculateStepNumberFromLastAddOkAndAdd(bool aCalcInIndexFnc);
    int32_t AddCmdStepNumber(int32_t aValue);
    int32_t DecCmdStepNumber(int32_t aValue);

    // --- the run contract
    // From the selection on, runs the decision steps until a request is to be
    // sent; its step is then selected. aJustAnswered is the step whose reply
    // came last (null at the start). A null Item ends the list.
    TScdRequest NextRequest(TBaseSchedulerItem *aJustAnswered);

private:
    TCmdSchedulerItem *NewStep(int32_t aIndex, TScdItemType aType, int32_t aCmdNum, int32_t aGroupID);
    int32_t TakeGroup(int32_t aGroupID);
    bool Matches(const TBaseSchedulerItem *aItem, int32_t aGroupID, int32_t aCmdNum) const;
    int32_t CountFrom(int32_t aFrom, bool aCalcInIndexFnc);
    static int32_t IndexCallCount(TBaseSchedulerItem *aItem);
    // The decision a selected step makes: a request, the next step to look at, or the end.
    enum class TStepOutcome { Send, Next, Moved, End };
    TStepOutcome Decide(TCmdSchedulerItem *aItem, TBaseSchedulerItem *aJustAnswered, TScdRequest &aRequest);

    int32_t FAllCmdStepNumber = 0;
    int32_t FLastSelectedItemIndex = -1;
    int32_t FLastGroupID = -1;
};

// Owns one step list.
class TCmdSchedulerHolder : public TMyComponent
{
    Q_OBJECT
public:
    explicit TCmdSchedulerHolder(QObject *AOwner = nullptr);

    TCmdSchedulerItems *CmdSchedulerItems() const { return FCmdSchedulerItems; }
    // Copies the given list into the holder's.
    void SetCmdSchedulerItems(TCmdSchedulerItems *Value);
    // Inside one update of the list: the last index results, the selection, the
    // response codes and the states of all steps back to their start.
    void InitStart();

private:
    TCmdSchedulerItems *FCmdSchedulerItems = nullptr; // owned (child)
};
