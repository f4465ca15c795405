#pragma once

#include "VMTContainer.h"
#include "VMTFrameEvents.h"
#include "VMTPointLimits.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAction;
class QGroupBox;
class QHBoxLayout;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class TDeviceIdentData;
class TVMTEditForm;
class TVMTSaveAndLoader;

using TChangeVMT_Event = std::function<void(QObject *Sender)>;

// The frame of a first-generation linearisation table: a list of the points
// (one row per point, the point in the row's data) with a popup menu and keys
// for editing, file load and save, and the events through which the owning
// window reads the table from the device, sends it and deletes it there. The
// frame never talks to the device; owners call CheckVMTTable before sending.
// The table and the device identity are not owned. Main thread only.
class TVMTList_Frame : public QWidget
{
    Q_OBJECT
public:
    explicit TVMTList_Frame(QWidget *Parent = nullptr);
    ~TVMTList_Frame() override;

    TVMTHolder *VMT_Holders() const { return FVMTHolder.data(); }
    void SetVMT_Holders(TVMTHolder *Value);
    TDeviceIdentData *VMT_DeviceInfo() const;
    // Also the identity the file save/loader writes and checks.
    void SetVMT_DeviceInfo(TDeviceIdentData *Value);
    bool DelAllGombEnabled() const { return FDelAllGombEnabled; }
    void SetDelAllGombEnabled(bool Value);
    bool GombokEnabled() const { return FGombokEnabled; }
    bool LehetNullaKetOutElem() const { return FLehetNullaKetOutElem; }
    void SetLehetNullaKetOutElem(bool Value) { FLehetNullaKetOutElem = Value; }
    // The table-level unit texts; empty without a table.
    QString InputDim() const;
    void SetInputDim(const QString &Value);
    QString OutputDim() const;
    void SetOutputDim(const QString &Value);
    bool VMTEnabled() const { return FVMTEnabled; }
    // A new value enables or colours the list and switches the device and file
    // commands (which stay off while no table is bound).
    void SetVMTEnabled(bool Value);
    // 1-based; ignored outside the rows or while the frame is disabled or hidden.
    void SelectVMTItem(int32_t Index);
    // Empties every point's status text and the "Status" column.
    void ClearItemStatuses();

    // ---- virtual slots
    virtual void ApplySendSaveGombState(bool Value) {}
    virtual void ApplyDelAllGombState(bool Value) {}
    virtual void ApplyGombokEnabled(bool Value) {}
    // The check before sending over the filled rows (see CheckVMTPairs): 255
    // without filled rows, -255 without a table.
    virtual bool CheckVMTTable(int32_t &ErrorCode, int32_t &ErrorHely);
    // What the device takes as a point, as the owning window knows it: a file load
    // refuses a point outside them (the table stays), the check before sending names it.
    const TVMTPointLimits &VMTPointLimits() const { return FPointLimits; }
    void SetVMTPointLimits(const TVMTPointLimits &Value) { FPointLimits = Value; }
    // Why the point at the row (1-based) is outside the point limits; empty when it is not.
    QString VMTPointFaultText(int32_t Row) const;
    // The limits, told in the table's unit texts where the owner gave none.
    TVMTPointLimits PointLimitsInTableUnits() const;

    void RefreshSendSaveGombState();
    void RefreshDelAllGombState();
    void SetGombokEnabled(bool Value);

    // ---- commands (menu, keys, buttons)
    void VMTEditItem();
    void VMTAddItem();
    void VMTInsertItem();
    void VMTClearSelectedItems();
    void VMTDeleteSelectedItems();
    void VMTClearAllItems();
    void VMTDeleteEmptyItems();
    void VMTSelectAll();
    void VMTDeselectAll();
    void VMTSelectInvert();
    void VMTRenumbering();
    // Virtual: a family's frame may send or read only some points.
    virtual void VMTGet();
    virtual void VMTSend();
    void VMTDelAll();
    void VMTLoadFromFile();
    void VMTSaveToFile();
    // Enables the popup's entries as the list, the table and the flags stand
    // (run when the menu opens).
    void UpdatePopupState();

    QTreeWidget *VMT_TableListView() const { return FList; }
    QMenu *VMTPopupMenu() const { return FPopup; }
    // The popup entry with the object name, e.g. "EditItem1"; null when none.
    QAction *PopupAction(const char *Name) const;
    QGroupBox *VMTList_GroupBox() const { return FListGroup; }
    TVMTSaveAndLoader *VMTSaveLoaders() const { return FVMTSaveLoaders; }
    // The point a row shows; null when the row no longer matches the table.
    TVMTItem *RowPoint(int Row) const;
    // Rows whose "Source" or "Output" cell is not empty.
    int FilledRowCount() const;

    TChangeVMT_Event OnVMTItemChange;
    TDownloadStart_Event OnVMTGetButton;
    TUploadStart_Event OnVMTSendButton;
    TDeleteAll_Event OnVMTDelAllButton;

protected:
    bool eventFilter(QObject *Watched, QEvent *e) override;
    // The frame's rows top to bottom: the top layout (above everything), the
    // row of panels (left panel, list panel) and the list panel's row (the
    // "VMT list" group, then a right panel).
    QVBoxLayout *TopLayout() const { return FTopLayout; }
    QHBoxLayout *FrameRow() const { return FFrameRow; }
    QHBoxLayout *ListPanelRow() const { return FListPanelRow; }

private:
    void BuildPopup();
    QAction *AddPopup(const char *Name, const QString &Caption, void (TVMTList_Frame::*Command)());
    void Unbind();
    void HolderDestroyed();
    void ApplyListEnabled();
    void Rebuild();
    void FitColumns();
    void FillRow(QTreeWidgetItem *Row, int Index, TVMTItem *Point);
    QTreeWidgetItem *NewRow(int Index, TVMTItem *Point);
    void PointChanged(int32_t Index, TVMTItem *Point);
    void PointAdded(int32_t Index, TVMTItem *Point);
    void PointDeleted(int32_t Index);
    void ItemChangeEvent();
    QList<int> SelectedRowIndexes() const;
    // The shared editor, or the frame's own when there is none.
    TVMTEditForm *Editor();
    // Opens the editor for a new point; its values when "Ok".
    bool EditNewPoint(float &Input, float &Output);
    void AddOrInsert(bool Insert);
    void AskDeviceMismatch(bool &LoadingContinue);
    QString ChooseSaveFile(bool &Overwrite);

    QPointer<TVMTHolder> FVMTHolder;           // not owned
    QPointer<TDeviceIdentData> FDeviceInfo;    // not owned
    QMetaObject::Connection FHolderDestroyed;
    TVMTHolderEventsLink *FLink;               // owned (child)
    TVMTSaveAndLoader *FVMTSaveLoaders;        // owned (child)
    QPointer<TVMTEditForm> FOwnEditForm;       // owned (child), made when needed
    QColor FEnabledColor, FDisabledColor;
    bool FVMTEnabled = true;
    bool FDelAllGombEnabled = false;
    bool FGombokEnabled = false;
    bool FLehetNullaKetOutElem = false;
    TVMTPointLimits FPointLimits;
    QVBoxLayout *FTopLayout;                   // layouts and children
    QHBoxLayout *FFrameRow;
    QWidget *FListPanel;
    QHBoxLayout *FListPanelRow;
    QGroupBox *FListGroup;
    QTreeWidget *FList;
    QMenu *FPopup;
};
