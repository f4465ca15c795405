#pragma once

#include "HARTOstGenericPrgWForm.h"
#include "StringHolder.h"

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;
class TAdditionalTransStatusErrorEventLink;
class TApplication_Frame_HR200;
class THART_OstHR200;
class TMyBaseComboBox;
class TMySpinEdit;
class TOutputsFrame_HR200;
class TStatusBitCheckList;

// The programming window of the HR200: the maker-generic pages and, in profile mode,
// the "Application", "Outputs", "Output and PV" and "Temperature Sensor" pages filled
// from the parameter container. P97 (the firmware version) switches the new firmware
// mode, which decides the pages, the unit table and the groups shown; in it an upload
// first checks the 4-20 mA range against the sensor range (P20, P21) and the minimum
// span (P22, P23), then sends the range in mbar (P2, P3) in place of P0 and P1. The
// special page shows the command 48 status and the error counters of sub-command 4.
// Create it with THARTGenericPrgWForm::Create<THARTOstHR200PrgWForm>(engine, parameters, index).
class THARTOstHR200PrgWForm : public THARTOstGenericPrgWForm
{
    Q_OBJECT
public:
    ~THARTOstHR200PrgWForm() override;

    THART_OstHR200 *HR200Engine() const;
    bool NewFWModeOn() const { return FNewFWModeOn; }
    // Switches the pages and groups by the firmware version (rounded to two decimals);
    // nothing happens while the mode stays.
    void SetNewFWMode(bool aOn, double aVersion);
    // The range check of an upload: true outside new firmware mode; false without P20-P23,
    // for a range outside the sensor range or a span below the minimum (with its error
    // box when asked); a span below the warning limit passes with a warning box.
    bool CheckOutputRange(bool aShowMessages);
    // The upload conversion: true outside new firmware mode; false without P0-P3 or P10;
    // a changed P0 or P1 goes as P2 and P3 in mbar, P0 and P1 stay unsent.
    bool ConvertRangeForUpload();
    bool PrepareUploadChangedSettingsBatch() override;

    void DoDeviceChangedPrgWF(QObject *Sender, uint8_t ChangedDeviceIndex, TSystemStatus SystemState,
                              TRetryErrorMode &RetryReSendMode) override;

    // --- user actions ---
    void AdditionalStatusRefreshClick();
    void ErrorCountersRefreshClick();
    void DensityWriteClick();

    // --- pages and controls ---
    TApplication_Frame_HR200 *ApplicationFrm() const { return FApplicationFrm; }
    TOutputsFrame_HR200 *OutputsFrm() const { return FOutputsFrm; }
    QWidget *ApplicationPage() const { return FApplicationPage; }
    QWidget *OutputsPage() const { return FOutputsPage; }
    QWidget *OutputAndPVPage() const { return FOutputAndPVPage; }
    QWidget *TempSensorPage() const { return FTempSensorPage; }
    QGroupBox *TempCompGroup() const { return FTempCompGroup; }
    QGroupBox *DensityGroup() const { return FDensityGroup; }
    QGroupBox *DampingGroup() const { return FDampingGroup; }
    QGroupBox *AdditionalStatusGroup() const { return FAdditionalStatusGroup; }
    QGroupBox *ErrorCountersGroup() const { return FErrorCountersGroup; }
    TMyBaseComboBox *TempCompModeComboBox() const { return FTempCompModeComboBox; }
    TMyBaseComboBox *TempSensorUnitCodeCBox() const { return FTempSensorUnitCodeCBox; }
    TMySpinEdit *DensityEdit() const { return FDensityEdit; }
    TMySpinEdit *OutputAndPVDensityEdit() const { return FOutputAndPVDensityEdit; }
    TMySpinEdit *OutputsDampingSPE() const { return FOutputsDampingSPE; }
    TMySpinEdit *OutputAndPVDampingSPE() const { return FOutputAndPVDampingSPE; }
    TStatusBitCheckList *AdditionalStatusList() const { return FAdditionalStatusList; }
    QLabel *ErrorCodesLabel() const { return FErrorCodesLabel; }
    QLabel *ErrorCounterLabel(int aIndex) const { return FCounterLabels[size_t(aIndex)]; }
    QPushButton *AdditionalStatusRefreshGomb() const { return FAdditionalStatusRefresh; }
    QPushButton *ErrorCountersRefreshGomb() const { return FErrorCountersRefresh; }
    // The basic pages in their order (whether listed or not).
    QList<QWidget *> BasicPages() const { return FBasicPages; }
    // The basic pages the tree lists now.
    QList<QWidget *> ListedBasicPages() const;

    static QStringList AdditionalStatusTexts();
    static QStringList ErrorCounterCaptions();
    static QString OutsideRangeText();
    static QString SpanTooSmallText();
    static QString SpanCloseToMinimumText();

protected:
    friend class THARTGenericPrgWForm; // Create runs the two construction phases
    THARTOstHR200PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder);
    void Init() override;

    void UpdateProfileFields() override;
    void RefreshAllParameterItems() override;
    void UpdateFieldsFromParameter(int aIndex, const THART_OstGenericParamItem &aRecord) override;
    void TreeItemSelected(int aAbsIndex) override;

private:
    void BuildHR200Pages();
    void BuildSpecialPanels();
    void BindFrames();
    void CalcSystemChanged(bool aMetric);
    void EngineeringUnitChanged(int32_t aCode, const QString &aUnit);
    void ApplyUnitTable(bool aNewFirmware, double aVersion);
    void SetParamUsed(int aNumber, bool aUsed);
    bool ParamUsed(int aNumber) const;
    void RefreshDensityFields();
    void RefreshDampingFields();
    void ShowAdditionalStatus();
    void ShowErrorCounters();
    void MarkForUpload(int aNumber);
    void SetPageListed(QWidget *aPage, bool aListed);

    bool FNewFWModeOn = false;
    bool FFieldsRefreshing = false; // the fields take the container's values
    TAdditionalTransStatusErrorEventLink *FAdditionalStatusLink = nullptr; // child
    TStringHolder *FOperatingMode = nullptr;                               // child
    TMultiStrings FOpModeMERandME;
    TMultiStrings FOpModeMERandME_V2;
    TMultiStrings FOpModeMERandME_V3;

    TApplication_Frame_HR200 *FApplicationFrm = nullptr;
    TOutputsFrame_HR200 *FOutputsFrm = nullptr;
    QWidget *FApplicationPage = nullptr;
    QWidget *FOutputsPage = nullptr;
    QWidget *FOutputAndPVPage = nullptr;
    QWidget *FTempSensorPage = nullptr;
    QList<QWidget *> FBasicPages;
    QGroupBox *FTempCompGroup = nullptr;
    QGroupBox *FDensityGroup = nullptr;
    QGroupBox *FDampingGroup = nullptr;
    QGroupBox *FAdditionalStatusGroup = nullptr;
    QGroupBox *FErrorCountersGroup = nullptr;
    TMyBaseComboBox *FTempCompModeComboBox = nullptr;
    TMyBaseComboBox *FTempSensorUnitCodeCBox = nullptr;
    TMySpinEdit *FDensityEdit = nullptr;
    TMySpinEdit *FOutputAndPVDensityEdit = nullptr;
    QLabel *FDensityUnit = nullptr;
    QPushButton *FDensityWriteGomb = nullptr;
    QLabel *FOutputAndPVDensityUnit = nullptr;
    TMySpinEdit *FOutputsDampingSPE = nullptr;
    TMySpinEdit *FOutputAndPVDampingSPE = nullptr;
    TStatusBitCheckList *FAdditionalStatusList = nullptr;
    QLabel *FErrorCodesLabel = nullptr;
    std::array<QLabel *, 21> FCounterLabels{};
    QPushButton *FAdditionalStatusRefresh = nullptr;
    QPushButton *FErrorCountersRefresh = nullptr;
};
