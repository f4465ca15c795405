#pragma once

#include "EchoV3PrgWForm.h"
#include "ParameterItem.h"
#include "ParameterItemsPHV3.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <vector>

class QGroupBox;
class QHBoxLayout;
class QPushButton;
class TBasePropertyHolderEventLink;
class TBaseThresholdCurveDescriptorSettings;
class TDevTankSiloFrame;
class TMyBaseComboBox;
class TEchoSimulationGroup;
class TEchoThresholdListMapFrame;
class THART_OstEchoTransmitter;
class TKx700ProDevErrorMasksHolder;
class TMyErrorMasksCheckBox;
class TMyPHSpinEditForDTM;
class TThresholdSettingsListView;
class TVMT_OnOffWitRPanelListWTP_FrameV3;

// The building blocks of the echo transmitters' profile pages: rows bound to one
// parameter (or digit) of the V3 model, in groups on scrolling pages.
namespace echoprgpages {

QStringList Lines(std::initializer_list<const char *> aLines);

// One bound row of a profile page.
struct TProfileRow
{
    const char *Name;
    QString Caption;
    int32_t Param;
    TParamDigitSType Digit; // pdst_NotSegmented: a number row
    int Decimals = 3;
    QStringList List = {};  // the form's list; fixed when Fixed
    bool Fixed = false;
    bool Disabled = false;
    QString Hint = QString();
    bool CheckUsed = true;  // off: the row stays shown whatever the item's used state
};

// The row of a form table whose ClassName is aClassName; the table's first row for an
// unknown name.
template <class TRow> const TRow &FormRowOf(const std::vector<TRow> &aRows, const char *aClassName)
{
    for (const TRow &row : aRows)
        if (qstrcmp(row.ClassName, aClassName) == 0)
            return row;
    return aRows.front();
}

// A push button named aName that runs aClick.
QPushButton *NewButton(QWidget *aParent, const QString &aCaption, const QString &aName, std::function<void()> aClick);

// A group of rows; every row is also appended to aAll.
QWidget *AddRows(QWidget *aParent, const QString &aGroup, const std::vector<TProfileRow> &aRows,
                 QList<QWidget *> &aAll);
// The inner widget of a page, which scrolls with the window's pages; Finish closes it
// with a stretch.
QWidget *ScrollPage(QWidget *aPage);
void Finish(QWidget *aInner);

} // namespace echoprgpages

// The programming window of the echo transmitters that keep threshold curves (T400,
// Kx700Pro, KMQ700): the V3 window with the threshold settings page, the echo map
// page, the error mask page, the Special page's simulation group and the batches they
// start on the transmitter engine. The family adds its profile pages and its own
// groups, and says which echo page it shows.
class THARTOstEchoTransmitterPrgWForm : public THARTOstEchoV3PrgWForm
{
    Q_OBJECT
public:
    THART_OstEchoTransmitter *EchoEngine() const;

    // --- threshold settings page
    QWidget *ThresholdPage() const { return FThresholdPage; }
    TThresholdSettingsListView *MainThresholdSettingsLV() const { return FMainLV; }
    TThresholdSettingsListView *MaskThresholdSettingsLV() const { return FMaskLV; }
    QPushButton *SendThresholdSettingsGomb() const { return FSendThresholdGomb; }
    QPushButton *ResetThresholdSettingsGomb() const { return FResetThresholdGomb; }
    void RefreshThresholdSettingsGombClick();
    void SendThresholdSettingsGombClick();
    // A threshold write the engine did not prepare: why, when the set is known and holds
    // a value the device cannot take.
    void ShowThresholdSetNotSent();
    virtual void ResetThresholdSettingsGombClick() {}
    void LoadThresholdSettingsFromFileGombClick();
    void SaveThresholdSettingsToFileGombClick();
    static QString ThresholdFileFilter();
    static QString ThresholdLoadFailedText();
    static QString ThresholdSaveFailedText();
    static QString FileExistsText();
    // The hint of a threshold send button while the sets are not read.
    static QString ThresholdSetNotReadText();

    // --- echo map page
    QWidget *EchoMapPage() const { return FEchoMapPage; }
    TEchoThresholdListMapFrame *EchoFrame() const { return FEchoFrm; }
    void EchoFrameGetGombEvent(int aCode);

    // --- error mask page: its groups in their order (the first is P39's)
    QWidget *ErrorMaskPage() const { return FErrorMaskPage; }
    TKx700ProDevErrorMasksHolder *ErrorMasksP39() const { return MaskGroup(0).Holder; }
    const QList<TMyErrorMasksCheckBox *> &ErrorMaskBoxesP39() const { return MaskGroup(0).Boxes; }
    TMyPHSpinEditForDTM *ErrorMaskValueSPE() const { return MaskGroup(0).Spin; }

    // --- special page
    TEchoSimulationGroup *SimulationGroup() const { return FSimGroup; }
    // The factory reset group: null on a window without one.
    QGroupBox *FactoryResetGroup() const { return FFactoryResetGroup; }
    TMyBaseComboBox *ResetModeComboBox() const { return FResetMode; }
    void SendFactoryResetGombClick();
    // The mode the reset sends: the value of the selected line; -1 without one.
    int SelectedResetMode() const;
    static QStringList ResetModes();

    // The flow page's flume and weir types, the maker's own flumes first.
    static QStringList FlumeTypes(bool aWithoutMakerWord);

    ~THARTOstEchoTransmitterPrgWForm() override;

protected:
    THARTOstEchoTransmitterPrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder);

    // One group of error-mask check boxes with the spin edit of its parameter.
    struct TErrorMaskGroup
    {
        TKx700ProDevErrorMasksHolder *Holder = nullptr; // child
        TMyPHSpinEditForDTM *Spin = nullptr;
        QGroupBox *BoxGroup = nullptr;
        QList<TMyErrorMasksCheckBox *> Boxes;
    };
    const TErrorMaskGroup &MaskGroup(size_t aIndex) const { return FMaskGroups.at(aIndex); }

    // --- building, in the family's page order
    void BuildThresholdPage(const QString &aCaption);
    // Puts a button that sends the threshold sets into a row under the threshold page's
    // buttons; it is enabled as "Send Threshold settings" is.
    void AddThresholdSendButton(QPushButton *aButton);
    void BuildEchoMapPage(TEchoThresholdListMapFrame *aFrame);
    void BuildErrorMaskPage();
    // A column of the error mask page: the spin edit (disabled until the model allows
    // it) over the boxes of the bits in aOrder, each with its holder's caption.
    void AddErrorMaskGroup(int32_t aParam, uint32_t aDefault, const QString &aValueCaption,
                           const QString &aGroupCaption, const char *aSpinName, std::initializer_list<int> aOrder);
    // The error mask groups of the page-table transmitters (T400, GL900): the field
    // communication mask P39 and the relay mask P38.
    void AddPageTableErrorMaskGroups();
    // The simulation group at the top of the Special page, with the modes listed.
    void BuildSimulationGroup(const QStringList &aModes);
    // The simulation modes of the page-table transmitters (T400, GL900).
    static QStringList PageTableSimulationModes();
    // The factory reset group (hidden until a service level) under the simulation
    // group, its send button captioned aSendCaption.
    void BuildFactoryResetGroup(const QString &aSendCaption);
    // The echo page's events and engine data, the threshold lists, the error mask
    // holders and the OC-Table frame with the window's table handlers.
    void BindEchoPages(TVMT_OnOffWitRPanelListWTP_FrameV3 *aOCTFrame);
    // The parameters of the tank page's rows (P40 digits, P41..P45) and of the OC-Table's
    // calculation mode and column lists; the calculation mode shows its two values as a
    // fixed list, or the model's value names.
    void BindTankAndTableFrames(TDevTankSiloFrame *aTank, TVMT_OnOffWitRPanelListWTP_FrameV3 *aOCT,
                                bool aCalcModeFixed);
    void RefreshSimulationFieldsFromDevice();
    // The list's items of the simulation parameters the engine's next read takes are marked
    // for it, so that what the read brings of them and what it leaves out count as for the rest.
    void MarkSimulationParametersForRead();
    // The echo page's reset request.
    virtual void EchoFrameResetRequested() { ResetThresholdSettingsGombClick(); }

    bool ShowSimulationParameter(int aIndex, double aValue) override;
    void MainFirmwareRead() override;
    void SimulationUnitChanged(const QString &aUnit) override;

    void ApplyUserSecurityLevel(uint8_t Value) override;
    void BeforeFirstSettingsRead() override;
    void BeforeParamsReadBatchStart() override;
    void DoDeviceChangedPrgWF(QObject *Sender, uint8_t ChangedDeviceIndex, TSystemStatus SystemState,
                              TRetryErrorMode &RetryReSendMode) override;
    void DoDeviceErrorPrgWF(QObject *Sender, uint8_t ChangedDeviceIndex, TSystemStatus SystemState,
                            TRetryErrorMode &RetryReSendMode) override;
    void DoOneDeviceCMDStart(QObject *Sender, uint8_t Dev_index_send_cmd, uint8_t dev_batch_count_num,
                             TSystemStatus SystemStatus) override;
    void DoOneDeviceCMDEnd(QObject *Sender, bool ProgressEnd_EndError) override;
    void DoOneDeviceCMDEndCancel(QObject *Sender, uint8_t DevIndex, uint8_t Count, uint8_t Index) override;
    void UpdateDeviceStatusPanelFromHART_ErrANDStat() override;
    void UpdateProfileFields() override { RefreshUnitDependentTexts(); }
    void RefreshAllParameterItems() override;
    void AutoUpdateStopped() override;

private:
    void AllowEchoMapsByFastPageMode();
    void ShowThresholdSetState();

    QWidget *FThresholdPage = nullptr;
    TThresholdSettingsListView *FMainLV = nullptr;
    TThresholdSettingsListView *FMaskLV = nullptr;
    QHBoxLayout *FThresholdButtons = nullptr;
    QHBoxLayout *FExtraThresholdButtons = nullptr;
    QPushButton *FSendThresholdGomb = nullptr;
    QPushButton *FSaveThresholdGomb = nullptr;
    QList<QPushButton *> FThresholdSendButtons;
    QPushButton *FResetThresholdGomb = nullptr;
    QPointer<TBaseThresholdCurveDescriptorSettings> FThresholdDescriptor;
    TBasePropertyHolderEventLink *FThresholdDescriptorLink = nullptr; // child
    QWidget *FEchoMapPage = nullptr;
    TEchoThresholdListMapFrame *FEchoFrm = nullptr;
    QWidget *FErrorMaskPage = nullptr;
    std::vector<TErrorMaskGroup> FMaskGroups;
    TEchoSimulationGroup *FSimGroup = nullptr;
    QGroupBox *FFactoryResetGroup = nullptr;
    TMyBaseComboBox *FResetMode = nullptr;
};
