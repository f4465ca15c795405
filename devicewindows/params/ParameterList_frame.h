#pragma once

#include "ParameterListRows.h"

#include <QFrame>
#include <functional>
#include <vector>

class QAction;
class QGroupBox;
class QMenu;
class QTreeWidget;
class TParameterHolder;
class TParameterHolderEventLinks;

// The parameters of a flat parameter holder with value, unit and state, grouped
// by kind. It follows the holder live through the holder's collection events,
// offers its operations as category-switched actions and edits one parameter
// at a time. Reading from and writing to devices and files is the window's job.
class TParameterList_Frame : public QFrame
{
    Q_OBJECT
public:
    static constexpr const char *SelectCategory = "SelectCategory";
    static constexpr const char *EditCategory = "EditCategory";
    static constexpr const char *SaveLoadCategory = "SaveLoad";

    explicit TParameterList_Frame(QWidget *parent = nullptr);
    ~TParameterList_Frame() override;

    TParameterHolder *ParameterHolder() const { return FParameterHolder; }
    void SetParameterHolder(TParameterHolder *aHolder);
    uint8_t UserSecurityLevel() const { return FUserSecurityLevel; }
    void SetUserSecurityLevel(uint8_t aLevel);
    bool GroupViewMode() const { return FGroupViewModeOn; }
    void SetGroupViewMode(bool aOn);
    bool ShowStatesImages() const { return FVisibleStatesImages; }
    void SetShowStatesImages(bool aOn);
    bool ParametersEditable() const { return FEditableParameters; }
    void SetParametersEditable(bool aOn);
    // The number of parameter rows; 0 without a holder.
    int AktParameterNum() const;
    void SetFocusParameterListView();

    // The row of a parameter, or null.
    TParameterListRow *RowOfItem(const TParameterItem *aItem) const;
    const std::vector<TParameterListRow *> &Rows() const { return FRows; }
    // The group header row of a group id (0..4), or null.
    QTreeWidgetItem *GroupHeader(int aGroupId) const;

    QTreeWidget *ParameterListView() const { return FListView; }
    QMenu *ParameterPopupMenu() const { return FPopupMenu; }
    QGroupBox *ParametersListGroup() const { return FListGroup; }

    QAction *Action_SelectAll = nullptr;
    QAction *Action_DeselectAll = nullptr;
    QAction *Action_SelectInvert = nullptr;
    QAction *Action_SelectAllParam = nullptr;
    QAction *Action_SelectAllInfoParam = nullptr;
    QAction *Action_GroupViewModeOn = nullptr;
    QAction *Action_EditParameters = nullptr;
    QAction *Action_SetDefaultValue = nullptr;
    QAction *Action_SetLastValue = nullptr;
    QAction *Action_SaveToFile = nullptr;
    QAction *Action_LoadFromFile = nullptr;

    // Row operations, also reached through the actions and the list.
    void EditSelectedParameter();
    void ResetSelectedParameter(bool aToDefault);

    // The row group of a parameter kind (0 parameters .. 4 other).
    static int GroupIdOf(const TParameterItem *aItem);

protected:
    // Called when ParametersEditable changes; derived frames react here.
    virtual void ApplyParametersEditable(bool aEditable);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateActions();
    void CreatePopupMenu();
    QAction *NewAction(const char *aCategory, const QString &aCaption);
    void SwitchCategory(const char *aCategory, bool aOn);
    void FollowRowCountForSelect();
    void ApplyGroupView();

    void Rebuild();
    void ClearRows();
    void AddRow(TParameterItem *aItem);
    void WriteRow(TParameterListRow *aRow, TParameterItem *aItem);
    void UpdateRow(TParameterListRow *aRow, TParameterItem *aItem);
    void RemoveRow(TParameterListRow *aRow);
    void RemoveRowsOfFreedItems();
    void Resynchronise();
    TParameterListRow *RowOfNumber(int32_t aNumber) const;
    TParameterListRow *SelectedRow() const;
    TParameterItem *SelectedEditableItem() const;
    bool WarnNotEditable(TParameterItem *aItem);

    void OnItemChanged(TParameterItem *aItem);
    void OnRowChanged(QTreeWidgetItem *aRow, int aColumn);
    void OnSelectionChanged();
    void SelectRows(const std::function<bool(TParameterListRow *)> &aWanted);
    void HolderDestroyed();

    bool FEditableParameters = false;
    bool FGroupViewModeOn = true;
    uint8_t FUserSecurityLevel = 17;
    TParameterHolder *FParameterHolder = nullptr;
    TParameterHolderEventLinks *FParamHolderEventsLink = nullptr;
    bool FSelectPossibleModeOn = true;
    bool FEditPossible = true;
    bool FVisibleStatesImages = false;
    bool FWritingRows = false;
    QMetaObject::Connection FHolderDestroyed;

    QGroupBox *FListGroup = nullptr;
    QTreeWidget *FListView = nullptr;
    QMenu *FPopupMenu = nullptr;
    std::vector<QAction *> FActions;
    std::vector<TParameterListRow *> FRows;
    TParameterGroupHeaders FGroupHeaders;
};
