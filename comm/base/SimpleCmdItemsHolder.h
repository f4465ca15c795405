#pragma once

#include "MyCollection.h"

#include <cstdint>
#include <functional>

// Steps of a command sequence: each names a command and carries up to three
// callbacks. Running a list (which step runs when, what the control answers
// mean) belongs to the runner that owns the list.

enum TSimpleCmdItemType : int32_t {
    SCmdIt_QueryFnc = 0,   // sends the step's command
    SCmdIt_ControlFnc = 1, // decides how the sequence goes on
    SCmdIt_EndFnc = 2      // closes the sequence
};

using TQFunctionType = std::function<bool()>;
using TControlFunctionType = std::function<int32_t()>;
using TEndFunctionType = std::function<int32_t()>;

class TSimpleCmdItem : public TMyCollectionItem
{
    Q_OBJECT
public:
    TSimpleCmdItem() = default;

    TSimpleCmdItemType ItemType() const { return FItemType; }
    void SetItemType(TSimpleCmdItemType Value);
    int16_t CmdNum() const { return FCmdNum; }
    void SetCmdNum(int16_t Value);
    // Reading the parameter marks the step executed: a runner reads it when it
    // sends the step's command.
    int32_t QueryPValue();
    void SetQueryPValue(int32_t Value);
    int32_t ErrorCode() const { return FErrorCode; }
    void SetErrorCode(int32_t Value);
    bool Executed() const { return FExecuted; }
    void SetExecuted(bool Value) { FExecuted = Value; }

    const TQFunctionType &QueryFnc() const { return FQueryFnc; }
    void SetQueryFnc(TQFunctionType Value) { FQueryFnc = std::move(Value); }
    const TControlFunctionType &ControlFnc() const { return FControlFnc; }
    void SetControlFnc(TControlFunctionType Value) { FControlFnc = std::move(Value); }
    const TEndFunctionType &EndFnc() const { return FEndFnc; }
    void SetEndFnc(TEndFunctionType Value) { FEndFnc = std::move(Value); }

    // Each marks the step executed. Without a method: false, -1000, -2000.
    bool ExecuteQueryFnc();
    int32_t ExecuteControlFnc();
    int32_t ExecuteEndFnc();

    // From another TSimpleCmdItem every field is copied.
    void AssignTo(TPersistent *Dest) override;

private:
    TSimpleCmdItemType FItemType = SCmdIt_QueryFnc;
    int16_t FCmdNum = 0;
    TQFunctionType FQueryFnc;
    TControlFunctionType FControlFnc;
    TEndFunctionType FEndFnc;
    int32_t FQueryPValue = -1;
    int32_t FErrorCode = -1; // 0 = success
    bool FExecuted = false;
};

class TSimpleCmdItems : public TMyOwnedCollection
{
    Q_OBJECT
public:
    explicit TSimpleCmdItems(QObject *AOwner = nullptr);

    // Null when Index is out of range.
    TSimpleCmdItem *GetItem(int32_t Index) const;
    TSimpleCmdItem *Items(int32_t Index) const { return GetItem(Index); }
    // Assigns Value to the step at Index; out of range is ignored.
    void SetItem(int32_t Index, TSimpleCmdItem *Value);
    TSimpleCmdItem *Add();
    TSimpleCmdItem *Insert(int32_t Index);
    // Null when the list is empty.
    TSimpleCmdItem *FirstItem() const;
    TSimpleCmdItem *LastItem() const;

    TSimpleCmdItem *AddNewCmdItem(int16_t aCmdNum, TQFunctionType aQueryFnc, int32_t aQueryPValue);
    TSimpleCmdItem *InsertNewCmdItem(int32_t aIndex, int16_t aCmdNum, TQFunctionType aQueryFnc,
                                     int32_t aQueryPValue);
    TSimpleCmdItem *AddNewControlItem(int16_t aCmdNum, TControlFunctionType aControlFnc);
    TSimpleCmdItem *InsertNewControlItem(int32_t aIndex, int16_t aCmdNum, TControlFunctionType aControlFnc);
    TSimpleCmdItem *AddNewEndItem(int16_t aCmdNum, TEndFunctionType aEndFnc, TControlFunctionType aControlFnc,
                                  TQFunctionType aQueryFnc, int32_t aQueryPValue);

    // At least one step, and every step that is neither a control nor an end
    // step has error code 0.
    bool IsAllItemExecuteSuccessed() const;
};
