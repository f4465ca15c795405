#pragma once

#include "CalTableContainer.h"

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>

class QAction;
class QGroupBox;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TCalItemEditForm;

// (Sender, row index, Succesed): true on entry; the window answers false to refuse.
using TCalTableGombEvents = std::function<void(QObject *Sender, int32_t index, bool &Succesed)>;
using TCalTableSelectedItemsEvents =
    std::function<void(QObject *Sender, bool selected_item, int32_t item_index, TCalTableOneItem *item)>;

// The points of a first-generation calibration table in a list, with Edit, Add,
// Delete, Reset and Refresh commands in its popup menu. The frame follows the
// holder through its own link; edits and additions go straight into the holder's
// points, while deleting a downloaded point, resetting and refreshing are left to
// the owning window through the events. A cancelled edit of a freshly added point
// takes the point back out.
class TCalibrationTableFrame : public QWidget
{
    Q_OBJECT
public:
    // State icons of the rows.
    enum TCalTableImage { ImgDownloaded = 0, ImgChanged = 4, ImgNew = 5 };

    explicit TCalibrationTableFrame(QWidget *parent = nullptr);
    ~TCalibrationTableFrame() override;

    TCalTableHolder *CalTableHolder() const { return FCalTableHolder; }
    void SetCalTableHolder(TCalTableHolder *Value);
    bool ShowExtraValues() const { return FExtraValueShowEnabled; }
    void SetShowExtraValues(bool Value);
    bool ReadOnlyMode() const { return FReadOnlyModeOn; }
    void SetReadOnlyMode(bool Value);
    bool ManualEditModeOn() const { return FManualEditMode; }
    void SetManualEditModeOn(bool Value) { FManualEditMode = Value; }
    float PossibleEditMinSourceValue() const { return FPossibleEditMinSourceValue; }
    void SetPossibleEditMinSourceValue(float Value) { FPossibleEditMinSourceValue = Value; }
    float PossibleEditMaxSourceValue() const { return FPossibleEditMaxSourceValue; }
    void SetPossibleEditMaxSourceValue(float Value) { FPossibleEditMaxSourceValue = Value; }
    float PossibleEditMinTargetValue() const { return FPossibleEditMinTargetValue; }
    void SetPossibleEditMinTargetValue(float Value) { FPossibleEditMinTargetValue = Value; }
    float PossibleEditMaxTargetValue() const { return FPossibleEditMaxTargetValue; }
    void SetPossibleEditMaxTargetValue(float Value) { FPossibleEditMaxTargetValue = Value; }

    // After an edit was confirmed and written (for a new point false takes it back).
    void SetOnEditANDAddGomb(TCalTableGombEvents Value) { FOnEditAddGomb = std::move(Value); }
    // After a delete was confirmed: the row of a downloaded point, or -1 once removed.
    void SetOnDelGomb(TCalTableGombEvents Value) { FOnDelGomb = std::move(Value); }
    // Before a reset (index 255); false keeps the table.
    void SetOnDefaultGomb(TCalTableGombEvents Value) { FOnDefaultGomb = std::move(Value); }
    void SetOnRefreshGomb(std::function<void(QObject *Sender)> Value) { FOnRefreshGomb = std::move(Value); }
    void SetOnItemSelectedChanged(TCalTableSelectedItemsEvents Value) { FOnItemSelected = std::move(Value); }

    // Sets the enabled state of the commands.
    virtual void UpdateCommandStates();
    // Edits the point of a row in the dialog; true when confirmed and the window agreed.
    bool EditTableItem(int32_t index);
    // The value offered for a row whose target is not known yet.
    float SuggestedValue(int32_t index) const;

    // The commands (menu entries, buttons and keys run these).
    void EditItem1Click();
    void AddNewItem1Click();
    void DeleteItem1Click();
    void ResetCalibrationTable1Click();
    void RefreshCalibrationTable1Click();

    QTreeWidget *CalibrationTable_ListView() const { return FListView; }
    QGroupBox *CalibrationTableGroupBox() const { return FGroupBox; }
    QMenu *CalTablePopupMenu() const { return FPopupMenu; }
    QAction *EditItem1() const { return FEditItem1; }
    QAction *AddNewItem1() const { return FAddNewItem1; }
    QAction *DeleteItem1() const { return FDeleteItem1; }
    QAction *ResetCalibrationTable1() const { return FResetCalibrationTable1; }
    QAction *RefreshCalibrationTable1() const { return FRefreshCalibrationTable1; }
    TCalItemEditForm *EditForm() const { return FMyEditForm; }
    // The state icon index of a row, -1 for none.
    int RowImageIndex(int row) const;
    // Whether the popup opens on a right click (not in read-only mode).
    bool PopupAutoOpen() const { return !FReadOnlyModeOn; }
    int SelectedRow() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    QWidget *BottomArea() const { return FBottomArea; }

private:
    void FillList();
    void AppendRow(int32_t index, TCalTableOneItem *item);
    void UpdateRow(int32_t index, TCalTableOneItem *item);
    void DeleteRow(int32_t index);
    void WriteRow(QTreeWidgetItem *row, int32_t index, TCalTableOneItem *item);
    void TakeFocus();
    void SelectionChanged();
    void HolderDestroyed();

    bool FExtraValueShowEnabled = false;
    TCalItemEditForm *FMyEditForm = nullptr; // child
    float FPossibleEditMinSourceValue = 0;
    float FPossibleEditMaxSourceValue = 0;
    float FPossibleEditMinTargetValue = 0;
    float FPossibleEditMaxTargetValue = 0;
    TCalTableGombEvents FOnDefaultGomb;
    TCalTableGombEvents FOnEditAddGomb;
    TCalTableGombEvents FOnDelGomb;
    std::function<void(QObject *Sender)> FOnRefreshGomb;
    TCalTableSelectedItemsEvents FOnItemSelected;
    bool FManualEditMode = false;
    bool FReadOnlyModeOn = false;
    QPointer<TCalTableHolder> FCalTableHolder;
    TCalTableEventsLink *FCalTEventLink = nullptr; // child

    QGroupBox *FGroupBox = nullptr;   // child
    QTreeWidget *FListView = nullptr; // child
    QWidget *FBottomArea = nullptr;   // child, holds the button row of the subclass
    QMenu *FPopupMenu = nullptr;      // child
    QAction *FEditItem1 = nullptr;
    QAction *FAddNewItem1 = nullptr;
    QAction *FDeleteItem1 = nullptr;
    QAction *FResetCalibrationTable1 = nullptr;
    QAction *FRefreshCalibrationTable1 = nullptr;
};
