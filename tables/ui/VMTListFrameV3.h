#pragma once

#include "BaseEventLink.h"
#include "DevIdentDataHolder.h"
#include "VMTContainerV3.h"
#include "VMTEditFormV3.h"
#include "VMTFrameEvents.h"
#include "VMTPointLimits.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QGroupBox;
class QVBoxLayout;
class TBaseTableEventLinks;
class TBaseTableItems;
class TDeviceIdentData;
class TVMTableListView;
class TVMTSaveAndLoaderVMTV3;


// The frame of a second-generation linearisation table: a list view bound to a
// table holder, the table's file save/loader and the button routines (read, send,
// delete all, load, save) that owners and the button-panel frames call. The frame
// never talks to the device: owners read, check (CheckVMTTable) and write through
// its events. The holder and the device identity are not owned; the frame's link
// leaves the table on unbind and destruction. Main thread only.
class TVMTList_FrameV3 : public QWidget
{
    Q_OBJECT
public:
    explicit TVMTList_FrameV3(QWidget *Parent = nullptr);
    ~TVMTList_FrameV3() override;

    TVMTableHolder_V3 *VMT_Holders() const { return FVMTHolder.data(); }
    // Detaches the old holder, binds the new one; buttons follow.
    void SetVMT_Holders(TVMTableHolder_V3 *Value);
    TDeviceIdentData *VMT_DeviceInfo() const { return FDeviceInfo.data(); }
    // Also the identity the file save/loader writes and checks.
    void SetVMT_DeviceInfo(TDeviceIdentData *Value);
    // The table's device input (output) unit text; empty without a holder.
    QString InputDim() const;
    void SetInputDim(const QString &Value);
    QString OutputDim() const;
    void SetOutputDim(const QString &Value);
    bool DelAllGombEnabled() const { return FDeleteGombEnabled; }
    void SetDelAllGombEnabled(bool Value);
    TVMTDataMode VMTDataMode() const { return FVMTDataMode; }
    void SetVMTDataMode(TVMTDataMode Value) { FVMTDataMode = Value; }
    bool LehetNullaKetOutElem() const { return FLehetNullaKetOutElem; }
    void SetLehetNullaKetOutElem(bool Value) { FLehetNullaKetOutElem = Value; }
    // 1-based; ignored outside the rows or while the frame is disabled or hidden.
    void SelectVMTItem(int32_t Index);
    bool ListEnabled() const;
    void SetListEnabled(bool Value);

    // ---- button routines
    void VMTGet();
    // Drops empty rows, renumbers, clears the status texts; raises the send event
    // when rows remain.
    void VMTSend();
    void VMTDelAll();
    // False when cancelled, refused or failed; messages only with ShowMessages.
    bool VMTLoadFromFile(bool ShowMessages);
    bool VMTSaveToFile(bool ShowMessages);

    // ---- virtual slots
    virtual void RefreshGombStates();
    virtual void ApplySendSaveGombState(bool Enabled) {}
    virtual void ApplyDelAllGombState(bool Enabled) {}
    virtual void ApplyGombokEnabled(bool Enabled) {}
    virtual void VMTBeginUpdate() {}
    virtual void VMTEndUpdate() {}
    virtual void VMTEndDownloadProcess() {}
    virtual void VMTListEnabledChanged(bool Enabled);
    // The check before sending (see CheckVMTPairs), with the point limits.
    virtual bool CheckVMTTable(int32_t &ErrorCode, int32_t &ErrorHely);
    // What the device takes as a point, as the owning window knows it: a file load
    // refuses a point outside them (the table stays), the check before sending names it.
    const TVMTPointLimits &VMTPointLimits() const { return FPointLimits; }
    void SetVMTPointLimits(const TVMTPointLimits &Value) { FPointLimits = Value; }
    // Why the row (1-based) is outside the point limits; empty when it is not.
    QString VMTPointFaultText(int32_t Row) const;
    // The limits, told in the table's unit texts where the owner gave none.
    TVMTPointLimits PointLimitsInTableUnits() const;

    TVMTableListView *VMTableListView() const { return FVMTableListView; }
    QGroupBox *VMTList_GroupBox() const { return FVMTList_GroupBox; }
    TVMTSaveAndLoaderVMTV3 *VMTSaveLoaders() const { return FVMTSaveLoaders; }

    TNotifyEvent OnVMTItemChange;
    TDownloadStart_Event OnVMTGetButton;
    TUploadStart_Event OnVMTSendButton;
    TDeleteAll_Event OnVMTDelAllButton;

    // The send/save and delete-all states from the table and the list.
    void UpdateSendSaveState();
    void UpdateDelAllState();

protected:
    // Called after a holder was bound (not after unbinding).
    virtual void VMTHolderBound() {}
    bool TableHasRows() const;
    // The layouts subclasses add to: the left panel above the list group, the
    // list group above the list view, and the frame's row (left panel first).
    QVBoxLayout *ListPanelLayout() const { return FListPanelLayout; }
    QVBoxLayout *ListGroupLayout() const { return FListGroupLayout; }
    QLayout *FrameLayout() const { return layout(); }

    bool FGombokEnabled = false;
    bool FDeleteGombEnabled = false;

private:
    void Detach();
    void ApplyListEnabled();
    void TableChanged();
    void AskDeviceMismatch(bool &LoadingContinue);
    bool EditRow(TVMTableItem_V3 *Row);
    QString ChooseSaveFile(bool &Overwrite);
    void WarnIf(bool ShowMessages, const QString &Text);
    // After a load: the check before sending, told when it fails.
    void WarnIfLoadedTableFails(bool ShowMessages);

    QPointer<TDeviceIdentData> FDeviceInfo;  // not owned
    QPointer<TVMTableHolder_V3> FVMTHolder;  // not owned
    QPointer<TBaseTableItems> FLinkedTable;  // where the link is registered
    TBaseTableEventLinks *FLinkVMTHolder;    // owned (child)
    TVMTSaveAndLoaderVMTV3 *FVMTSaveLoaders; // owned (child)
    TVMTPointLimits FPointLimits;
    TVMTDataMode FVMTDataMode = tvmtd_DevData;
    bool FLehetNullaKetOutElem = false;
    bool FListOn = true; // the owner's wish (SetListEnabled)
    QWidget *FListGroupBoxPanel;      // children
    QVBoxLayout *FListPanelLayout;
    QGroupBox *FVMTList_GroupBox;
    QVBoxLayout *FListGroupLayout;
    TVMTableListView *FVMTableListView;
};
