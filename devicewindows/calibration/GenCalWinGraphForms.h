#pragma once

#include "CalTableContainer.h"
#include "GenCalWinForms.h"
#include "HARTNetwork.h"
#include "HARTNetworkHandlerStack.h"

class QActionGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class THART_OstGeneric;
class TDeviceHozzaferesForm;
class TDeviceStatusBar;

// The page-wizard sensor calibration window that the analytical transmitter
// families derive: pages with Back, Next, Apply and Help, a first-generation
// calibration table, its own wait form, the connection status bar, a device status
// read when it opens, and close rules that protect unsaved or incorrect
// calibrations.
//
// The owner is the device's protocol engine; the network is the engine's owner.
// While shown the window installs its own exchange handlers on the network (it
// opens only while no other window holds them) and clears them all when it goes;
// the device list puts its own back on the window's closed event.
//
// Every way of closing (the buttons' modal results, Escape, the title bar) passes
// the close query first; Alt+F4 as a key is swallowed.
class TGenericCalWGraphForm : public TGenericCalWForm
{
    Q_OBJECT
public:
    TGenericCalWGraphForm(QObject *AOwner, TParameterHolder *aParameterHolder, QWidget *parent = nullptr);
    ~TGenericCalWGraphForm() override;

    THART_Generic *Engine() const;
    // The maker engine, or null for a device without one.
    THART_OstGeneric *OstEngine() const;
    TBaseHARTNetwork *HARTNetwork() const;

    // The status read again, only while the network is idle.
    void RequestDeviceStatus();
    void AbortBatch();
    void CancelQuery(QObject *Sender, uint8_t Dev_index_send_cmd, uint8_t dev_batch_count_num,
                     uint8_t akt_bacth_index, bool &EnabledCancel);
    // True when the window may close (asks the user where the calibration would be lost).
    bool FormCloseQuery();
    // Stops the network's polling.
    void FormClose();
    void BackGombClick();
    void NextGombClick();
    void SensorInfoTabSheetShow();

    // Closing with a result passes the close query; refused, the window stays.
    void done(int r) override;

    bool FormFirstShow() const { return FFormFirstShow; }
    bool CalModify() const { return FCalModify; }
    void SetCalModify(bool Value) { FCalModify = Value; }
    bool CancelOn() const { return FCancelOn; }
    bool CalPointSavedOK() const { return FCalPointSavedOK; }
    bool CloseFormProgressing() const { return FCloseFormProgressing; }
    void SetCloseFormProgressing(bool Value) { FCloseFormProgressing = Value; }

    TCalTableHolder *CalTableHolder() const { return FCalTableHolder; }
    TDeviceHozzaferesForm *DeviceHozzaferesForm() const { return FDeviceHozzaferesForm; }
    TDeviceStatusBar *DeviceStatusBar() const { return FDeviceStatusBar; }
    QTabWidget *Calibration_PageControl() const { return FPageControl; }
    QWidget *SensorInfoTabSheet() const { return FSensorInfoTabSheet; }
    QGroupBox *SensorInfoGroupBox() const { return FSensorInfoGroupBox; }
    QLabel *SensorInfoCalData_GradientHeaderPanel() const { return FSensorInfoHeader; }
    QPushButton *BackGomb() const { return FBackGomb; }
    QPushButton *NextGomb() const { return FNextGomb; }
    QPushButton *ApplyGomb() const { return FApplyGomb; }
    QPushButton *HelpGomb() const { return FHelpGomb; }
    QActionGroup *CalFormActionList() const { return FCalFormActionList; }

protected:
    void DoCalWindowAfterShow() override;
    void InstallNetworkHandlers() override;
    void RemoveNetworkHandlers() override;
    virtual void DoDeviceChangedPrgWF(QObject *, uint8_t, TSystemStatus, TRetryErrorMode &) {}
    virtual void DoDeviceErrorPrgWF(QObject *, uint8_t, TSystemStatus, TRetryErrorMode &) {}
    virtual void DoOneDeviceCMDStart(QObject *Sender, uint8_t Dev_index_send_cmd, uint8_t dev_batch_count_num,
                                     TSystemStatus SystemStatus);
    virtual void DoOneDeviceCMDEnd(QObject *Sender, bool ProgressEnd_EndError);
    virtual void DoOneDeviceCMDEndCancel(QObject *Sender, uint8_t Dev_index_send_cmd, uint8_t dev_batch_count_num,
                                         uint8_t akt_bacth_index);
    // The opening status read ended well: start the next batch (the wait form stays).
    virtual void ContinueAfterStatusRead() = 0;
    // A calibration write ended: whether the device took it.
    virtual bool CheckCalDataSaved() = 0;
    // Remote mode was left during a close: whether the window may close now.
    virtual bool CanCloseAfterRemoteExit() = 0;
    // The device's calibration is correct and was changed: whether the close asks
    // before the change is given up.
    virtual bool AskBeforeModifiedExit() = 0;
    // The device's calibration is not correct: whether it is incomplete.
    virtual bool IsCalibrationIncomplete() = 0;
    // A batch that enters remote mode ended well.
    virtual void DoRemoteModeEntered() = 0;

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Disables or enables the window; its wait form stays usable.
    void SetWindowEnabled(bool Value);
    // Ends the wait: window enabled, wait form closed, no abort request.
    void EndWait();

    bool FKilepesTiltva = false;
    bool FCalModify = false;
    bool FCancelOn = false;
    bool FCalPointSavedOK = false;
    bool FCloseFormProgressing = false;
    bool FFormFirstShow = false;

private:
    void StartStatusRead();
    void OneDeviceCMDProgress(bool Simple_CMD_QUERY_STATE_OR_ANSWER_STATE, uint8_t dev_batch_count_num,
                              uint8_t akt_bacth_index, uint8_t SendedRecivedCMD);
    void OneDeviceCMDError(const QString &ErrorMsg, TRetryErrorMode &RetryReSendMode);
    TSystemStatus NetworkState() const;

    TDeviceStatusBar *FDeviceStatusBar = nullptr;   // child
    QTabWidget *FPageControl = nullptr;             // child
    QWidget *FSensorInfoTabSheet = nullptr;         // child
    QGroupBox *FSensorInfoGroupBox = nullptr;       // child
    QLabel *FSensorInfoHeader = nullptr;            // child
    QPushButton *FBackGomb = nullptr;               // child
    QPushButton *FNextGomb = nullptr;               // child
    QPushButton *FApplyGomb = nullptr;              // child
    QPushButton *FHelpGomb = nullptr;               // child
    QActionGroup *FCalFormActionList = nullptr;     // child
    TCalTableHolder *FCalTableHolder = nullptr;     // child
    TDeviceHozzaferesForm *FDeviceHozzaferesForm = nullptr; // child window
};
