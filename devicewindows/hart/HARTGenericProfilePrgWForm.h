#pragma once

#include "HARTGenericPrgWForm.h"

class QAction;
class QCheckBox;
class QShortcut;
class QToolButton;

// How a profile window's set-up ends beyond the common steps.
struct TProfileSetupEnd
{
    // The tree item selected in the basic view.
    int TreeItem = 0;
    // Every parameter value taken as read and nothing marked for sending, where filling
    // the pages touched them.
    bool ValuesTakenAsRead = false;
    // The settings read button enabled now; else it waits for the first fill.
    bool ReadButtonEnabled = true;
};

// The programming window with a second, simplified presentation of the same device:
// in profile mode a "basic" page set (the pages of a second page control on the
// "ProfileMode" page) beside the "advanced" one (the normal pages), the mode in the
// caption, load and save of settings files, a "Refresh" button and the user
// security level dialog. Derived windows fill in the file operations and the basic
// pages' refresh.
class THARTGenericProfilePrgWForm : public THARTGenericPrgWForm
{
    Q_OBJECT
public:
    ~THARTGenericProfilePrgWForm() override;

    bool ProfileModeOn() const { return FProfileModeOn; }
    void SetProfileModeOn(bool Value);
    bool BasicAdvancedMode() const { return FBasicAdvancedMode; }
    // True: basic mode.
    void SetBasicAdvancedMode(bool Value);
    bool ProfileModeSwitchEnabled() const { return FProfileSwitchEn; }
    void SetProfileModeSwitchEnabled(bool Value);
    bool ProfileModeSwitchVisible() const { return FProfileSwitchVisble; }
    void SetProfileModeSwitchVisible(bool Value);
    bool DownloadDeviceSettingsButtonOn() const { return FDeviceSettingsDownloadGombVisible; }
    void SetDownloadDeviceSettingsButtonOn(bool Value);
    bool DownloadDeviceSettingsButtonEnabled() const { return FDeviceSettingsDownloadGombEn; }
    void SetDownloadDeviceSettingsButtonEnabled(bool Value);
    bool ShowProfileModeStateInCaption() const { return FShowModeStateInCaption; }
    void SetShowProfileModeStateInCaption(bool Value);
    uint8_t SystemCalculationMode() const { return FMetricOrUSImperial; }
    void SetSystemCalculationMode(uint8_t Value) { FMetricOrUSImperial = Value; }
    bool EnabledUserSecurityLevelChange() const { return FEnabledUserSecurityLevelChange; }
    void SetEnabledUserSecurityLevelChange(bool Value) { FEnabledUserSecurityLevelChange = Value; }
    void SetSuperUserSecurityLevelPossible(bool Value) { FSuperUserSecurityLevelPossible = Value; }
    void SetCalUserSecurityLevelPossible(bool Value) { FCalUserSecurityLevelPossible = Value; }
    void SetServiceUserSecurityLevelPossible(bool Value) { FServiceUserSecurityLevelPossible = Value; }
    bool GetLastDevSettingsLoadFromFileIsOk() const { return FLastDevSettingsLoadFromFileIsOk; }
    void SetLastDevSettingsLoadFromFileIsOk(bool Value) { FLastDevSettingsLoadFromFileIsOk = Value; }
    void SetLastItemIndexATBasicMode(int32_t Value) { FLastItemIndexATBasicMode = Value; }
    int32_t LastItemIndexATBasicMode() const { return FLastItemIndexATBasicMode; }
    uint32_t LastItemIndexATAdvancedMode() const { return FLastItemIndexATAdvancedMode; }

    // Nesting of settings-file load sections: the first opening runs
    // OnLoadFileUpdateBegin, the last closing OnLoadFileUpdateEnd; an unmatched
    // closing does nothing.
    void BeginLoadFileUpdate();
    void EndLoadFileUpdate();
    bool IsLoadFileUpdating() const { return FLoadFileUpdateCount != 0; }

    // "Enter the service mode...": with OK the window takes the level chosen there.
    bool ShowUserSecurityLevelDialog();
    // The mode switch button's click (only while profile mode is on).
    void ProfileSwitchClick();

    void UpdateDeviceAllFields() override;

    // --- controls ---
    QStackedWidget *BasicPageControl() const { return FBasicPageControl; }
    QWidget *ProfileModePage() const { return FProfileModePage; }
    QWidget *CalibrationPage() const { return Page(pg_Calibration); }
    QPushButton *ProfileSwitchGomb() const { return FProfileSwitchGomb; }
    QPushButton *RefreshGomb() const { return FRefreshGomb; }
    QAction *LoadFromFileAction() const { return FLoadAction; }
    QAction *SaveToFileAction() const { return FSaveAction; }
    QAction *SaveAllParamsAction() const { return FSaveAllParamsAction; }
    // Adds a page to the basic page set.
    QWidget *AddBasicPage(const QString &aCaption, const QString &aHint = QString());
    // Places a page's frame over the whole page (small margins) and returns the page.
    static QWidget *FramePage(QWidget *aPage, QWidget *aFrame);
    // The end of a profile window's Init: the root page listed, profile mode on in the
    // basic view at tree item aTreeItem, the settings read button shown and enabled, and
    // nothing counted as changed. Public for the set-up helpers families share.
    void FinishProfileWindowSetup(int aTreeItem = 0);
    void FinishProfileWindowSetup(const TProfileSetupEnd &aEnd);

protected:
    friend class THARTGenericPrgWForm; // Create runs the two construction phases
    THARTGenericProfilePrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder);
    void Init() override;

    virtual void UpdateProfileFields() {}
    virtual void RefreshAllParameterItems() {}
    // The two above as the window's fill from the parameter container: while a fill
    // runs, change handlers that the filled controls fire write nothing back (a value
    // the lists cannot show must not replace the device's value).
    void FillProfileFields();
    void FillAllParameterItems();
    // After each of the two fills, still within it.
    virtual void FieldsFilled() {}
    bool FillingFromParameters() const { return FFillDepth > 0; }
    virtual void SaveDevSettingsToFile() = 0;
    virtual void LoadDevSettingsFromFile() = 0;
    virtual void OnLoadFileUpdateBegin() {}
    virtual void OnLoadFileUpdateEnd() {}
    // "Refresh": what to download from the device (nothing here).
    virtual void RefreshClick() {}
    // The mode switch itself (aToBasic: to basic mode); a derived window wraps it with
    // its own rules about the settings changed so far.
    virtual void DoProfileSwitch(bool aToBasic) { SetBasicAdvancedMode(aToBasic); }

    void ApplyUserSecurityLevel(uint8_t Value) override;
    void TreeItemSelected(int aAbsIndex) override;
    void ApplyBasicAdvancedMode();
    void UpdateModeStateInCaption();

private:
    void FollowSwitchButton();
    void FollowRefreshButton();
    void LevelDialogByKey();

    bool FProfileModeOn = false;
    bool FShowModeStateInCaption = false;
    bool FProfileSwitchEn = true;
    bool FProfileSwitchVisble = false;
    bool FBasicAdvancedMode = false;
    bool FDeviceSettingsDownloadGombVisible = false;
    bool FDeviceSettingsDownloadGombEn = false;
    int32_t FLastItemIndexATBasicMode = 1;
    uint32_t FLastItemIndexATAdvancedMode = 0;
    uint8_t FMetricOrUSImperial = 1;
    bool FEnabledUserSecurityLevelChange = false;
    bool FSuperUserSecurityLevelPossible = true;
    bool FCalUserSecurityLevelPossible = false;
    bool FServiceUserSecurityLevelPossible = false;
    bool FLastDevSettingsLoadFromFileIsOk = false;
    int32_t FLoadFileUpdateCount = 0;
    bool FCalibrationListed = true;

    QWidget *FProfileModePage = nullptr;
    QStackedWidget *FBasicPageControl = nullptr;
    QPushButton *FProfileSwitchGomb = nullptr;
    QPushButton *FRefreshGomb = nullptr;
    QToolButton *FLoadGomb = nullptr;
    QToolButton *FSaveGomb = nullptr;
    QCheckBox *FSaveAllParamsCheck = nullptr;
    QAction *FLoadAction = nullptr;
    QAction *FSaveAction = nullptr;
    QAction *FSaveAllParamsAction = nullptr;
    int FFillDepth = 0; // nested fills from the parameter container
};
