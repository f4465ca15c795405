/*
 * Declares the window that reads a data logger through a chosen port, plus three functions that
 * turn numeric codes into display text. Around one logger component and one port object the window
 * gathers the port list, the working and default settings, the display frames and the state of a
 * running read. A read reports through LogReadStart(), LogReadProcessing() and ErrorAtReadLog(),
 * and the last group of fields holds its progress. Port list refreshes are tracked apart from
 * that, in FRefreshModeState and FSelfRefreshProgress. The port list and the default settings come
 * from outside and are held in QPointer.
 */
#pragma once

#include "CommPortListHolder.h"
#include "NodeNetworkSettingsHolder.h"
#include "RQJ2xxxComp.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>

// These types appear below only as pointers, so forward declarations are enough here. Code that
// calls into an object obtained from one of the getters has to include that type's own header.
class QAction;
class QHBoxLayout;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;
class QToolButton;
class TDeviceHozzaferesForm;
class THARTUnitCodeTableComp;
class TKUL703ComPort;
class TLogFormV2;
class TLogItemsViewerFrame;
class TLoggerDataReadProgressForm;
class TMyBaseCustomComboBox;
class TOstDefHMSUnitCodeTableOneDevice;
class TOstHARTValueConverter;
class TRQJ2xxDevInfoFrame;
class TRQJ2xxxTrLogInfoFrame;
class TValueListStatisticClass;

// The logger's enumeration names without their prefixes, as the status bar shows them.
QString RQJ2xxxErrorName(TRQJ2xxxCommandSendError aError);
QString KUL703ErrorName(int32_t aCode); // the code taken modulo 128
QString KUL703StateName(int32_t aState);

// The window in which a user picks a port and a mode, connects to the data
// logger, reads its identity, memory information and records (whole, the part
// not read yet, or a range; normal or fast; by pages or sectors), watches the
// progress with a remaining-time estimate, decides on retries after read
// errors, saves the records as CSV and erases the logger memory.
class TRQJ2xLoggerReaderForm : public QWidget
{
    Q_OBJECT
public:
    explicit TRQJ2xLoggerReaderForm(QWidget *aParent = nullptr);
    ~TRQJ2xLoggerReaderForm() override;

    // --- properties
    TCommunicationPortList *CommunicationPortList() const { return FCommunationPortLista.data(); }
    // The list is kept in a QPointer, so the getter above answers null once the list has been
    // destroyed elsewhere; callers must be ready for that.
    void SetCommunicationPortList(TCommunicationPortList *aValue);
    TNodeNetworkSettingsHolder *NetworkSettings() const { return FAktNetworkSettings; }
    void SetNetworkSettings(TNodeNetworkSettingsHolder *aValue);
    // Only the pointer changes here: the working settings are not reloaded by this call. The
    // holder stays with its owner, and the QPointer behind it turns null when the holder is
    // destroyed.
    void SetDefaultNetworkSettings(TNodeNetworkSettingsHolder *aValue) { FDefaultNetworkSettings = aValue; }
    QString SelectedComPort() const;
    void SetSelectedComPort(const QString &aValue);
    bool DebugLogOn() const { return FDebugLogOn; }
    void SetDebugLogOn(bool aValue);
    TRQJ2xxxComp *RQJ2xxxComp() const { return FRQJ2xxxComp; }
    void SetRQJ2xxxComp(TRQJ2xxxComp *aValue);
    // A borrowed pointer: the window owns the port and offers no setter to replace it, so do not
    // delete it or keep it beyond the window's life.
    TKUL703ComPort *KUL703ComPort() const { return FKUL703ComPort; }
    void RefreshNetworkSettings();
    void RefreshAllNetworkSettingsFromOut();
    void CloseWithoutQuery();

    // --- controls (tests and the main window look at them)
    QComboBox *CommunicationModeComboBox() const { return FModeBox; }
    TMyBaseCustomComboBox *Comport_ComboBox() const { return FPortBox; }
    QCheckBox *AutoComportListaRefreshCheckBox() const { return FAutoRefreshBox; }
    QCheckBox *ShowOnlyCompatiblePortsCheckBox() const { return FCompatibleBox; }
    QCheckBox *SectorReadModeOnCheckBox() const { return FSectorBox; }
    QCheckBox *SpecReadFastModeOnCheckBox() const { return FSpecFastBox; }
    QSpinBox *StartAddrSPE() const { return FStartAddr; }
    QSpinBox *EndAddrSPE() const { return FEndAddr; }
    QLabel *ConnectedStateValueLabel() const { return FConnectedLabel; }
    // aIndex goes straight into the six-entry array without a check, so it must be 0 to 5.
    QLabel *StatusPanel(int aIndex) const { return FPanels[aIndex]; }
    TLogItemsViewerFrame *LogItemsViewerFrm() const { return FViewer; }
    TLogFormV2 *DebugLogForm() const { return FDebugLogForm; }
    TLoggerDataReadProgressForm *LoggerDataReadProgressForm() const { return FLoggerDataReadProgressForm; }
    TDeviceHozzaferesForm *WaitForm() const { return FFolyamatJelzoForm; }
    QAction *Action(const QString &aName) const;

    // --- reading (the component's events; tests feed them directly)
    void LogReadStart();
    void LogReadProcessing(int32_t aTotal, int32_t aPosition);
    void ElapsedTimerTick();
    bool ErrorAtReadLog();
    // Hands out the window's own object, not a copy, so a change made through this pointer changes
    // the statistic the window works with.
    TValueListStatisticClass *ValueStatistic() const { return FValueStatistic; }
    int32_t LoggerReadRemaningTimeInSec() const { return FLoggerReadRemaningTimeInSec; }
    uint32_t LoggerReadElapsedTimeInSec() const { return FLoggerReadElapsedTimeInSec; }
    bool LogReadAlwaysRetryOnAtError() const { return FLogReadAlwaysRetryOnAtError; }
    int32_t LogReadErrorCount() const { return FLogReadErrorCount; }
    bool LastReadedLogSaved() const { return FLastReadedLogSaved; }
    // The read-error question; answers the read-error form's result. Replaceable (tests).
    std::function<int(const QString &aMessage, bool aYesToAllVisible)> AskReadError;
    // The pause before an automatic retry, in ms (tests shorten it).
    int32_t AlwaysRetryPauseMs = 2000;

    // --- refresh requests 1 to 6 of the port list
    void RequestRefresh(uint8_t aState);
    void FillPortBox();
    uint8_t RefreshModeState() const { return FRefreshModeState; } // 0 while none runs
    bool SelfRefreshProgress() const { return FSelfRefreshProgress; }

    // Both hooks are empty until somebody sets them. Calling an empty std::function throws
    // std::bad_function_call, so each call needs a test first.
    std::function<void(QObject *)> OnAfterShowForm;
    std::function<void(QObject *)> OnAfterClosedForm;

protected:
    // By Qt's rule, answering true stops the event before it reaches the watched object; false
    // lets it go on.
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;
    void showEvent(QShowEvent *aEvent) override;
    void closeEvent(QCloseEvent *aEvent) override;
    void resizeEvent(QResizeEvent *aEvent) override;

private:
    void BuildControls();
    void BuildActions();
    void HookComponentLink();
    void HookKUL703Port();
    void UpdateActionsByConnection();
    void AddLog(const QString &aMessage);
    void ConnectAction();
    void SaveLogDataToFile();
    void EraseLogMemory();
    void ReleaseUsedMark();
    void ShowOverrunNotice();
    void RefreshStatusLabels();
    void ShowWait(const QString &aMessage);
    void CloseWait();
    void ListUpdateStarted();
    void ListUpdateEnded();
    void DevicesArrived();
    void DevicesRemoved();
    void ProposePortAfterRefresh(uint8_t aState);
    void StartRead(bool aFast, bool aFromLast);

    // settings and port list
    TNodeNetworkSettingsHolder *FAktNetworkSettings = nullptr; // owned
    QPointer<TNodeNetworkSettingsHolder> FDefaultNetworkSettings;
    QPointer<TCommunicationPortList> FCommunationPortLista;
    TCommPortListEventLink *FCommPortListEventLink = nullptr; // owned
    QString FBelepoComport;
    bool FSelfRefreshProgress = false;
    uint8_t FRefreshModeState = 0;
    bool FMoreModemSettingsActive = false;
    bool FFilling = false;
    bool FClosingWithoutQuery = false;

    // parts
    TRQJ2xxxComp *FRQJ2xxxComp = nullptr;
    // The component can also be handed in through SetRQJ2xxxComp(), so its ownership is a run-time
    // state, unlike that of the link and the port next to it.
    bool FOwnComp = false;
    TEventLinkRQJ2xxx *FRQJ2xxxEventLink = nullptr; // owned
    TKUL703ComPort *FKUL703ComPort = nullptr;        // owned
    THARTUnitCodeTableComp *FDefHARTUnitCodeTable = nullptr;
    TOstDefHMSUnitCodeTableOneDevice *FMakerUnitTable = nullptr;
    TOstHARTValueConverter *FOstHARTValueConverter = nullptr;
    TDeviceHozzaferesForm *FFolyamatJelzoForm = nullptr;
    TLoggerDataReadProgressForm *FLoggerDataReadProgressForm = nullptr;
    TLogFormV2 *FDebugLogForm = nullptr;
    TValueListStatisticClass *FValueStatistic = nullptr;
    QTimer *FElapsedTimer = nullptr;

    // controls
    QComboBox *FModeBox = nullptr;
    TMyBaseCustomComboBox *FPortBox = nullptr;
    QToolButton *FRefreshButton = nullptr;
    QCheckBox *FAutoRefreshBox = nullptr;
    QCheckBox *FCompatibleBox = nullptr;
    QLabel *FComStatusLabel = nullptr;
    QLabel *FComErrorLabel = nullptr;
    QLabel *FStatusLabel = nullptr;
    QLabel *FConnectedLabel = nullptr;
    TRQJ2xxDevInfoFrame *FDevInfoFrm = nullptr;
    TRQJ2xxxTrLogInfoFrame *FTrLogInfoFrm = nullptr;
    QCheckBox *FSectorBox = nullptr;
    QSpinBox *FStartAddr = nullptr;
    QSpinBox *FEndAddr = nullptr;
    QCheckBox *FSpecFastBox = nullptr;
    TLogItemsViewerFrame *FViewer = nullptr;
    // The empty braces set all six pointers to null, so StatusPanel() answers null rather than
    // garbage before the labels are built.
    QLabel *FPanels[6] = {};
    // A list of raw pointers deletes nothing when it goes away, so the lifetime of the actions
    // must come from elsewhere, such as a QObject parent.
    QList<QAction *> FActions;
    QHBoxLayout *FButtonsRow = nullptr;
    QPushButton *FConnectButton = nullptr;
    QPushButton *FDisconnectButton = nullptr;
    QString FFlashingPort;

    // reading
    bool FDebugLogOn = false;
    bool FShowUnitCodeOn = false;
    int32_t FLogReadMaxErrorCount = 3;
    int32_t FLogReadErrorCount = 0;
    bool FLogReadAlwaysRetryEnabledAtError = true;
    bool FLogReadAlwaysRetryOnAtError = false;
    bool FLogReadCancel = false;
    bool FReading = false;
    bool FEnabledRemaningTimer = true;
    // In seconds, while QElapsedTimer::elapsed() answers milliseconds: the 5 here corresponds to
    // 5000 on FCalcClock, so convert before comparing the two.
    uint16_t FReCalcTimeInSec = 5;
    uint32_t FLoggerReadElapsedTimeInSec = 0;
    // Signed, unlike the elapsed time above. Mixing the two in one expression converts this one to
    // unsigned, where -1 becomes 4294967295, so cast before subtracting or comparing.
    int32_t FLoggerReadRemaningTimeInSec = 0;
    // Invalid until start() is called on it; a time taken from it before that has no meaning.
    QElapsedTimer FCalcClock;
    bool FCalcStarted = false;
    int32_t FCalcLastReadPageIndex = 0;
    int32_t FTotalPages = 0;
    // Starts at -1, which differs from every page index counted from 0, so page 0 can be told from
    // "no page yet".
    int32_t FCurrentPage = -1;
    // Starts true, so a window that has read nothing does not report unsaved records through
    // LastReadedLogSaved().
    bool FLastReadedLogSaved = true;
    bool FLastListWasTransmitterInfo = false;
};
