#pragma once

#include "HARTOstGeneric.h"
#include "ParameterListRows.h"

#include <QFrame>
#include <QHash>
#include <functional>
#include <vector>

class QAction;
class QGroupBox;
class QMenu;
class QPushButton;
class QTreeWidget;
class TDeviceIdentData;
class TParameterHolder;
class TParameterHolderEventLinks;
class TParameterSaveAndLoader;

// The checked parameter list of a flat parameter holder from which the user
// reads ("Get"), writes ("Send") and resets ("Load default") parameters and
// saves or loads them to or from a parameter file. The frame never talks to the
// device: it marks the parameters concerned and raises an event; the window
// runs the batch and reports each reply through UpdateParameterItem or
// UpdateParameterItemATError.
class TParameters_Frame : public QFrame
{
    Q_OBJECT
public:
    using TChange_Event = std::function<void(QObject *Sender, uint8_t pszam, float pvalue)>;
    using TDownloadStart_Event = std::function<void(QObject *Sender)>;
    using TUploadStart_Event = std::function<void(QObject *Sender)>;
    using TDefaultStart_Event = std::function<void(QObject *Sender, bool &SetDefaultValue)>;

    explicit TParameters_Frame(QWidget *parent = nullptr);
    ~TParameters_Frame() override;

    TParameterHolder *ParameterHolder() const { return FParameterHolder; }
    void SetParameterHolder(TParameterHolder *aHolder);
    TDeviceIdentData *DeviceInfo() const { return FDeviceInfo; }
    void SetDeviceInfo(TDeviceIdentData *aInfo);
    uint8_t UserSecurityLevel() const { return FUserSecurityLevel; }
    void SetUserSecurityLevel(uint8_t aLevel);
    bool GroupOnParameters() const { return FGroupViewOn; }
    void SetGroupOnParameters(bool aOn);
    bool DefaultGombUseable() const { return FDefaultGombEnabled; }
    void SetDefaultGombUseable(bool aOn);

    int GetParamCheckedNum() const;
    // A reply for one parameter. The device's value is stored even outside the
    // program's limits; such a value is flagged too low / too high and stays
    // marked changed, so it is never shown as confirmed.
    void UpdateParameterItem(uint8_t aNumber, const THART_OstGenericParamItem &aReply);
    void UpdateParameterItemATError(uint8_t aNumber, const QString &aError);
    // The device refused the parameter's read as one it does not hold: its row shows "-",
    // greyed, with the device's text, and takes no tick.
    void UpdateParameterItemNotHeld(uint8_t aNumber, const QString &aText);
    void RefreshAllParameterItemFromParametersHolder();
    void UpdateAllParameterItemFromParametersHolderAtUsedState();
    TParameterItem *GetParameterItemATPIndexNum(int32_t aNumber) const;

    void ParametersGetButtonClick();
    void ParametersSendButtonClick();
    void ParametersDefaultButtonClick();
    void EditSelectedParameter();
    void ResetSelectedParameter(bool aToDefault);
    // Save dialog with the forced extension and the overwrite question; false
    // when the user closed it.
    bool ShowSaveDialogAndGetSaveFileName(QString &aFileName);
    void SaveParamToFileExecute(const QString &aFileName);
    // Saves the parameters of the rows aWanted picks and says how it went; the rows keep
    // their ticks and nothing stays marked for a transfer. A value not read is left out.
    using TRowWanted = std::function<bool(const TParameterListRow *, const TParameterItem *)>;
    void SaveParametersToFile(const QString &aFileName, const TRowWanted &aWanted);
    bool LoadParamFromFileExecute();

    const std::vector<TParameterListRow *> &Rows() const { return FRows; }
    TParameterListRow *RowOfNumber(int32_t aNumber) const;
    QTreeWidget *ParameterListView() const { return FListView; }
    QMenu *ParameterPopupMenu() const { return FPopupMenu; }
    TParameterSaveAndLoader *ParameterSaveAndLoader() const { return FParameterSaveAndLoader; }
    // Sets the entries' states as the popup does before it opens.
    void UpdatePopupEntries();

    QPushButton *ParameterekLekerGomb = nullptr;
    QPushButton *ParameterekKuldesGomb = nullptr;
    QPushButton *ParameterekDefaultraGomb = nullptr;
    QPushButton *LoadParameterersFromFileGomb = nullptr;
    QPushButton *SaveParamterersToFileGomb = nullptr;
    QAction *SelectAllItem = nullptr;
    QAction *DeselectAllItem = nullptr;
    QAction *SelectInvertItem = nullptr;
    QAction *SelectParamsItem = nullptr;
    QAction *SelectInfoParamsItem = nullptr;
    QAction *EditParametersItem = nullptr;
    QAction *SetDefaultValueItem = nullptr;
    QAction *SetLastValueItem = nullptr;

    TChange_Event OnParametersChange;
    TDownloadStart_Event OnParametersGetButton;
    TUploadStart_Event OnParametersSendButton;
    TDefaultStart_Event OnParametersDefaultButton;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QGroupBox *CreateButtonPanel();
    void CreatePopupMenu();
    void BuildRows(bool aFresh);
    void AddRow(TParameterItem *aItem, bool aFresh);
    // aReply: the device's reply for the parameter has just come, whose status the row shows.
    void RefreshRow(TParameterItem *aItem, bool aReply);
    // A row of a parameter the device does not hold is greyed and takes no tick.
    void ShowRowHeld(TParameterListRow *aRow, const TParameterItem *aItem);
    void ClearRowStatus(TParameterListRow *aRow);
    void SetRowValueText(TParameterListRow *aRow, const QString &aText);
    void SetRowChecked(TParameterListRow *aRow, bool aChecked);
    void OnRowChanged(QTreeWidgetItem *aRow, int aColumn);
    void FollowCheckedRows();
    void ClearStatusOfCheckedRows();
    void SelectRows(const std::function<bool(TParameterListRow *)> &aWanted);
    TParameterListRow *SelectedRow() const;
    TParameterItem *ItemOfRow(const TParameterListRow *aRow) const;
    bool WarnNotEditable(TParameterItem *aItem) const;
    bool AskCriticalChange(TParameterItem *aItem);
    void ClearRows();

    uint8_t FUserSecurityLevel = 17;
    bool FGroupViewOn = true;
    TParameterHolder *FParameterHolder = nullptr;
    TParameterHolderEventLinks *FParameterHolderEventLink = nullptr;
    TDeviceIdentData *FDeviceInfo = nullptr;
    bool FDefaultGombEnabled = true;
    bool FUpdatingProgress = false;
    // While the rows are built again: the status each parameter's row showed.
    QHash<int32_t, QString> FShownStatus;
    bool FWritingRows = false;
    QMetaObject::Connection FHolderDestroyed;

    QTreeWidget *FListView = nullptr;
    QMenu *FPopupMenu = nullptr;
    TParameterSaveAndLoader *FParameterSaveAndLoader = nullptr;
    std::vector<TParameterListRow *> FRows;
    TParameterGroupHeaders FGroupHeaders;
};
