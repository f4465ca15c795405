/*
 * Runs a logger session from one window: choose a port, connect, read the memory, view the items,
 * save them as CSV or erase the device. Named QActions send commands to FRQJ2xxxComp, and its
 * answers arrive through the callbacks on FRQJ2xxxEventLink, which update the labels and drive the
 * wait and read progress dialogs. The chosen mode and port live in FAktNetworkSettings, and
 * FillPortBox rebuilds the combo box from them and the port list. FReading, FBelepoComport and
 * FRefreshModeState link the steps: a read in progress, the port this window marked as used, and
 * the list refresh under way. The window is disabled while it waits or reads, so every such start
 * relies on an end callback to enable it again.
 */
#include "RQJ2xLoggerReaderForms.h"

#include "CommPortListHolder.h"
#include "CommPortListItems.h"
#include "DateTimeUtils.h"
#include "DeviceInfoRQJ2xxx.h"
#include "DeviceWaitingAltForms.h"
#include "DialogService.h"
#include "FormatSettings.h"
#include "HARTUnitCodeTable.h"
#include "HARTValueConverter.h"
#include "KUL703TComPort.h"
#include "LogFormV2Forms.h"
#include "LogItemsViewerFrames.h"
#include "LoggerDataReadProgressForms.h"
#include "ManufacturerUnitTable.h"
#include "MyBaseComboBox.h"
#include "NodeNetworkSettingsHolder.h"
#include "RQJ2xxxCommandEngine.h"
#include "RQJ2xxxDevInfoFrames.h"
#include "RQJ2xxxTrLogInfoFrames.h"
#include "RQJ2xxxUserSettings.h"
#include "RQJLogItems.h"
#include "SaveFileChoice.h"
#include "SolvaryErrorStatusInfosRQJ2xxx.h"
#include "TransmitterDevInfo_RQJ2xxx.h"
#include "ValueStatisticClass.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Indexed directly by the error value, so inserting or moving an entry changes the name shown for
// the codes behind it.
const char *const LoggerErrorNames[] = {
    "NoErrorCmdSuccessfull", "DevicePortNotOpen", "DeviceBusy", "NoAnswerTimeOut", "UnknowCommand",
    "CommandLengthError", "CommandChecksumError", "IllegalCommandError", "IllegalBaudError", "NoDataFrameToSend",
    "SendDataNotSuccessfull", "FrameError", "CommandSlaveError", "NotCompatibleDevice", "DevAnsweredErrorSeeErrorCode",
    "ThisCmdNotImplementedThisCommMode", "UnknownError", "ImTryOpenPortButErrorAtOpen", "DeviceConnectedYet",
    "DeviceNotConnected", "NotExistAnyComPort", "SimulationModeActive", "WrongDMComMMode", "BridgeModeOnError",
    "BLE_Error_DevNotPaired", "BLE_Error_StartDiscoveryError", "BLE_Error_SelectedBLENotFound",
    "BLE_Error_NotFoundBLEDevices", "BLE_Error_NotConnectedBLEDevices", "BLE_Error_ReadCharasteristicError",
    "BLE_Error_WriteCharasteristicError", "BLE_Error_CharacteristicObjIsNil", "BLE_Error_SelectedServicesIsNil",
    "BLE_Error_NotFoundBLEServices"};

// The adapter's codes have their own, shorter table: 0 to 17 have names, higher ones are shown as
// numbers.
const char *const KUL703ErrorNames[] = {
    "NoErrorCmdSuccessfull", "DevicePortNotOpen", "DeviceBusy", "NoAnswerTimeOut", "UnknowCommand",
    "CommandLengthError", "CommandChecksumError", "IllegalCommandError", "IllegalBaudError", "NoDataFrameToSend",
    "SendDataNotSuccessfull", "FrameError", "CommandSlaveError", "NotCompatibleDevice", "DevAnsweredErrorSeeErrorCode",
    "ThisCmdNotImplementedThisCommMode", "UnknownError", "ImTryOpenPortButErrorAtOpen"};

const char *const KUL703StateNames[] = {"Idle", "Tx", "Wait", "Rx", "Ready", "TimeOut", "Failed", "IdleNextCmd",
                                         "WaitBTFound", "WaitSwitchToBTSerialCommMode", "WaitConnectTo"};

// Local time with milliseconds; hh counts 00 to 23 because the pattern has no AM/PM marker.
QString Now24() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss.zzz")); }

} // namespace

QString RQJ2xxxErrorName(TRQJ2xxxCommandSendError aError)
{
    // The cast to size_t would turn a negative value into a huge one, so a single comparison
    // covers both ends of the table. Values without a name are printed as numbers.
    return size_t(aError) < std::size(LoggerErrorNames) ? QString::fromLatin1(LoggerErrorNames[aError]) : QString::number(aError);
}

QString KUL703ErrorName(int32_t aCode)
{
    // Reduces the code to 0..127 before the lookup. The remainder of a negative number is negative
    // in C++, hence the second step: 131 gives 3, and -125 gives -125 + 128 = 3, both
    // "NoAnswerTimeOut". A reduced code beyond the table is printed in its reduced form, so 150
    // reads "22".
    const int32_t c = ((aCode % 128) + 128) % 128;
    return size_t(c) < std::size(KUL703ErrorNames) ? QString::fromLatin1(KUL703ErrorNames[c]) : QString::number(c);
}

QString KUL703StateName(int32_t aState)
{
    // Unlike the error codes, states are not reduced; a negative or unlisted one is shown as its
    // plain number.
    return aState >= 0 && size_t(aState) < std::size(KUL703StateNames) ? QString::fromLatin1(KUL703StateNames[aState])
                                                                        : QString::number(aState);
}

// ================================================================== life

TRQJ2xLoggerReaderForm::TRQJ2xLoggerReaderForm(QWidget *aParent) : QWidget(aParent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Solvary - RJJ2xxx logger reader"));
    FAktNetworkSettings = NewObject<TNodeNetworkSettingsHolder>(this);
    FAktNetworkSettings->Init(tComMode_KUL703ETarnConnect);
    FAktNetworkSettings->SetShowOnlyCompatible(false);

    // The link is only prepared here. It starts to receive events once SetCommunicationPortList
    // registers it with a list.
    FCommPortListEventLink = new TCommPortListEventLink(this);
    FCommPortListEventLink->SetOnStartUpdateCommList([this](QObject *) { ListUpdateStarted(); });
    FCommPortListEventLink->SetOnEndUpdateCommList([this](QObject *) { ListUpdateEnded(); });
    FCommPortListEventLink->SetOnDevicesArrived([this](QObject *) { DevicesArrived(); });
    FCommPortListEventLink->SetOnDevicesRemoved([this](QObject *) { DevicesRemoved(); });

    FDefHARTUnitCodeTable = new THARTUnitCodeTableComp(this);
    FMakerUnitTable = new TOstDefHMSUnitCodeTableOneDevice(this);
    // The converter looks units up in the HART table, and that table gets the maker's own table
    // attached, so both lookups are wired before any component uses them.
    FDefHARTUnitCodeTable->SetManufacturerSpecificUnitCodeTable(FMakerUnitTable);
    FOstHARTValueConverter = new TOstHARTValueConverter(this);
    FOstHARTValueConverter->SetUnitCodeTable(FDefHARTUnitCodeTable);

    FKUL703ComPort = new TKUL703ComPort(this);
    FValueStatistic = new TValueListStatisticClass(this);
    FValueStatistic->SetListMaxWindowSize(10);
    FValueStatistic->InitState();
    FElapsedTimer = new QTimer(this);
    // ElapsedTimerTick adds one second per tick, so this interval must stay at 1000 ms for the
    // times to be right.
    FElapsedTimer->setInterval(1000);
    connect(FElapsedTimer, &QTimer::timeout, this, [this] { ElapsedTimerTick(); });

    // Controls come first: BuildActions adds its buttons to FButtonsRow, wires the Connect and
    // Disconnect buttons, and ends by enabling or disabling widgets made here.
    BuildControls();
    BuildActions();

    FFolyamatJelzoForm = new TDeviceHozzaferesForm(this);
    FFolyamatJelzoForm->SetCancelAbortGombVisible(false);
    FLoggerDataReadProgressForm = new TLoggerDataReadProgressForm(this);
    FLoggerDataReadProgressForm->SetTimeValueStatLabelsEnabled(FEnabledRemaningTimer);
    FLoggerDataReadProgressForm->OnAbortDevice = [this](QObject *) {
        // The flag ends the retry pause in ErrorAtReadLog, while the call below asks the component
        // itself to stop. OnLogReadCancelQuery can take the flag back if the user decides to go
        // on.
        FLogReadCancel = true;
        if (FRQJ2xxxComp)
            FRQJ2xxxComp->CancelCurrentProcess();
    };
    FLoggerDataReadProgressForm->OnMinizmizeGombEvent = [this](QObject *) {
        // The window is locked during a read and has to be enabled before it is minimized.
        // resizeEvent locks it again and brings the progress dialog back if that is hidden while
        // the read still runs.
        setEnabled(true);
        showMinimized();
    };
    FDebugLogForm = new TLogFormV2(this);

    FRQJ2xxxEventLink = new TEventLinkRQJ2xxx(this);
    HookComponentLink();
    HookKUL703Port();
    // Set before the component is handed over. SetRQJ2xxxComp clears the flag only when it
    // replaces an earlier component, and there is none yet, so the flag survives the call and
    // marks this component as the form's own.
    FOwnComp = true;
    SetRQJ2xxxComp(new TRQJ2xxxComp(this));
}

TRQJ2xLoggerReaderForm::~TRQJ2xLoggerReaderForm()
{
    // The callbacks on this link capture the form, so the list must let go of it before the form
    // is gone.
    if (FCommunationPortLista)
        FCommunationPortLista->UnRegisterEventLink(FCommPortListEventLink);
    if (!FFlashingPort.isEmpty() && FKUL703ComPort)
        FKUL703ComPort->FlashingDTROff();
    if (FRQJ2xxxComp) {
        // Unregistered before the delete, so that nothing the component reports during its
        // teardown reaches callbacks of a form that is being destroyed. A component supplied from
        // outside is only unlinked; its owner keeps it.
        FRQJ2xxxComp->UnRegisterEventLink(FRQJ2xxxEventLink);
        if (FOwnComp)
            delete FRQJ2xxxComp;
        FRQJ2xxxComp = nullptr;
    }
}

// ================================================================== controls

void TRQJ2xLoggerReaderForm::BuildControls()
{
    resize(1000, 680);
    auto *connection = new QGroupBox(QStringLiteral("Connection"), this);
    FModeBox = new QComboBox(connection);
    FModeBox->setObjectName(QStringLiteral("CommunicationModeComboBox"));
    // Each row carries its mode as item data. Handlers and RefreshAllNetworkSettingsFromOut go by
    // that data, so rows can be reordered as long as the initial index below still matches.
    FModeBox->addItem(QStringLiteral("Serial / USB"), int(tComMode_SerialUsb));
    FModeBox->addItem(QStringLiteral("KUL703 Communication Adapter"), int(tComMode_KUL703ETarnConnect));
    FModeBox->addItem(QStringLiteral("Bluetooth LE"), int(tComMode_Bluetooth));
    // Row 1 is the mode FAktNetworkSettings was initialized with. It is set before the change
    // handler is connected, so nothing is written back here.
    FModeBox->setCurrentIndex(1);
    FPortBox = new TMyBaseCustomComboBox(connection);
    FPortBox->setObjectName(QStringLiteral("Comport_ComboBox"));
    // In this mode an entry holds a caption and a port name joined by a separator, and
    // CaptionValue() stands for the port part.
    FPortBox->SetCaptionValueMode(true);
    FPortBox->setMinimumWidth(260);
    FRefreshButton = new QToolButton(connection);
    FRefreshButton->setObjectName(QStringLiteral("RefreshSpeedButton"));
    FRefreshButton->setText(QStringLiteral("Refresh"));
    FRefreshButton->setCheckable(true);
    FAutoRefreshBox = new QCheckBox(QStringLiteral("Auto refresh port list"), connection);
    FCompatibleBox = new QCheckBox(QStringLiteral("Show only compatible ports"), connection);
    auto *connectButton = new QPushButton(QStringLiteral("Connect"), connection);
    connectButton->setObjectName(QStringLiteral("ConnectButton"));
    auto *disconnectButton = new QPushButton(QStringLiteral("Disconnect"), connection);
    FConnectedLabel = new QLabel(QStringLiteral("-"), connection);
    FConnectedLabel->setObjectName(QStringLiteral("ConnectedStateValueLabel"));
    auto *cl = new QGridLayout(connection);
    cl->addWidget(new QLabel(QStringLiteral("Mode:"), connection), 0, 0);
    cl->addWidget(FModeBox, 0, 1);
    cl->addWidget(new QLabel(QStringLiteral("Port:"), connection), 1, 0);
    cl->addWidget(FPortBox, 1, 1);
    cl->addWidget(FRefreshButton, 1, 2);
    cl->addWidget(FAutoRefreshBox, 2, 1);
    cl->addWidget(FCompatibleBox, 3, 1);
    cl->addWidget(connectButton, 0, 3);
    cl->addWidget(disconnectButton, 1, 3);
    cl->addWidget(new QLabel(QStringLiteral("State:"), connection), 2, 2);
    cl->addWidget(FConnectedLabel, 2, 3);

    auto *status = new QGroupBox(QStringLiteral("Logger status"), this);
    FComStatusLabel = new QLabel(QStringLiteral("-"), status);
    FComErrorLabel = new QLabel(QStringLiteral("-"), status);
    FStatusLabel = new QLabel(QStringLiteral("-"), status);
    auto *sl = new QFormLayout(status);
    sl->addRow(QStringLiteral("Com. status:"), FComStatusLabel);
    sl->addRow(QStringLiteral("Error:"), FComErrorLabel);
    sl->addRow(QStringLiteral("Status:"), FStatusLabel);

    FDevInfoFrm = new TRQJ2xxDevInfoFrame(this);
    FTrLogInfoFrm = new TRQJ2xxxTrLogInfoFrame(this);

    auto *reading = new QGroupBox(QStringLiteral("Reading"), this);
    FSectorBox = new QCheckBox(QStringLiteral("Sector read mode on"), reading);
    FSectorBox->setChecked(true);
    FStartAddr = new QSpinBox(reading);
    FEndAddr = new QSpinBox(reading);
    for (QSpinBox *b : {FStartAddr, FEndAddr}) {
        // A QSpinBox goes from 0 to 99 by default, so the range must be widened before addresses
        // can be entered. The upper end, 0x2000000, is 33554432 and fits the int the box works
        // with.
        b->setRange(0, 0x2000000);
        b->setDisplayIntegerBase(16);
        b->setPrefix(QStringLiteral("0x"));
    }
    FSpecFastBox = new QCheckBox(QStringLiteral("Fast read On"), reading);
    auto *rl = new QGridLayout(reading);
    rl->addWidget(FSectorBox, 0, 0, 1, 2);
    rl->addWidget(new QLabel(QStringLiteral("Start address:"), reading), 1, 0);
    rl->addWidget(FStartAddr, 1, 1);
    rl->addWidget(new QLabel(QStringLiteral("End address:"), reading), 2, 0);
    rl->addWidget(FEndAddr, 2, 1);
    rl->addWidget(FSpecFastBox, 3, 0, 1, 2);

    FViewer = new TLogItemsViewerFrame(this);
    FViewer->setObjectName(QStringLiteral("LogItemsViewerFrm"));

    auto *bar = new QStatusBar(this);
    // The callbacks write to these panels by index: 0 adapter state, 1 adapter error, 2 port
    // opened or closed, 3 logger command state, 4 logger error. The last one takes the remaining
    // width.
    for (int i = 0; i < 6; ++i) {
        FPanels[i] = new QLabel(this);
        FPanels[i]->setMinimumWidth(i == 5 ? 60 : 130);
        bar->addWidget(FPanels[i], i == 5 ? 1 : 0);
    }

    auto *top = new QHBoxLayout;
    top->addWidget(connection);
    top->addWidget(status);
    auto *infos = new QHBoxLayout;
    infos->addWidget(FDevInfoFrm);
    infos->addWidget(FTrLogInfoFrm);
    infos->addWidget(reading);
    FButtonsRow = new QHBoxLayout;
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(infos);
    layout->addLayout(FButtonsRow);
    layout->addWidget(FViewer, 1);
    layout->addWidget(bar);
    FConnectButton = connectButton;
    FDisconnectButton = disconnectButton;

    // Changing the mode changes which ports qualify, so the port box is filled again. While
    // FFilling is set, the change comes from the program and the settings already hold the value.
    connect(FModeBox, &QComboBox::currentIndexChanged, this, [this] {
        if (FFilling)
            return;
        FAktNetworkSettings->SetSelectedCommunicationMode(TCommunicationMode(FModeBox->currentData().toInt()));
        FillPortBox();
    });
    // Clearing and refilling the box also changes its index. Without the FFilling test, each
    // refill would overwrite the stored port with whatever the box holds at that moment.
    connect(FPortBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!FFilling)
            FAktNetworkSettings->SetSelectedComPort(FPortBox->CaptionValue());
    });
    connect(FAutoRefreshBox, &QCheckBox::toggled, this, [this](bool aOn) { FAktNetworkSettings->SetAutoRefreshComportList(aOn); });
    connect(FCompatibleBox, &QCheckBox::toggled, this, [this](bool aOn) {
        FAktNetworkSettings->SetShowOnlyCompatible(aOn);
        FillPortBox();
    });
    connect(FRefreshButton, &QToolButton::clicked, this, [this] { RequestRefresh(1); });
    // The port under the open drop-down list flashes its DTR line.
    connect(FPortBox, &QComboBox::highlighted, this, [this](int aIndex) {
        // highlighted() reports the row under the pointer or the key focus, not the selected one,
        // so the port is cut from that row's text: everything behind the first separator. For
        // caption "Adapter" and port "COM3" that is "COM3".
        const QString port = FPortBox->itemText(aIndex).section(FPortBox->CaptionValueSeparator(), 1);
        if (port.isEmpty() || port == FFlashingPort || !FCommunationPortLista)
            return;
        // Only one port flashes at a time, so the previous one is switched off before the new one
        // starts.
        if (!FFlashingPort.isEmpty())
            FCommunationPortLista->SetDTRBlinking(FFlashingPort, false);
        FFlashingPort = port;
        FCommunationPortLista->SetDTRBlinking(port, true);
    });
    // The view is watched because its Hide event marks the closing of the list, whether or not an
    // entry was picked.
    FPortBox->view()->installEventFilter(this);
}

bool TRQJ2xLoggerReaderForm::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    // Ends the flashing when the drop-down list closes. The name is cleared as well; otherwise the
    // same port would count as already flashing when the list is opened again and would stay dark.
    // The event is then passed on as usual.
    if (aWatched == FPortBox->view() && aEvent->type() == QEvent::Hide && !FFlashingPort.isEmpty()) {
        if (FCommunationPortLista)
            FCommunationPortLista->SetDTRBlinking(FFlashingPort, false);
        FFlashingPort.clear();
    }
    return QWidget::eventFilter(aWatched, aEvent);
}

// ================================================================== actions

QAction *TRQJ2xLoggerReaderForm::Action(const QString &aName) const
{
    // Names are compared exactly, and an unknown one gives a null pointer. Renaming an action
    // therefore means changing the places that look it up by its literal name.
    for (QAction *a : FActions)
        if (a->objectName() == aName)
            return a;
    return nullptr;
}

void TRQJ2xLoggerReaderForm::BuildActions()
{
    // Creates an action, stores its name and category, and adds it to FActions. An empty aDo
    // leaves the action without a triggered handler, which suits checkable entries that react to
    // toggled instead. With aButton set it also gets a button in the row below the info boxes.
    auto add = [this](const QString &aName, const QString &aCaption, const QString &aCategory,
                      std::function<void()> aDo, bool aButton) {
        auto *a = new QAction(aCaption, this);
        a->setObjectName(aName);
        // The category decides what UpdateActionsByConnection does with the action, so a command
        // that needs a connected logger must have one starting with "LoggerSettings".
        a->setProperty("category", aCategory);
        if (aDo)
            connect(a, &QAction::triggered, this, [aDo] { aDo(); });
        FActions << a;
        if (aButton) {
            auto *b = new QToolButton(this);
            // A tool button takes its text and enabled state from its default action, so the
            // buttons need no separate updating.
            b->setDefaultAction(a);
            FButtonsRow->addWidget(b);
        }
        return a;
    };
    QAction *connectAction = add(QStringLiteral("Action_ConnectToRQJ2xxx"), QStringLiteral("Connect"), QStringLiteral("ComPSettings"),
                                 [this] { ConnectAction(); }, false);
    QAction *disconnectAction = add(QStringLiteral("Action_DisconnectFromRQJ2xxx"), QStringLiteral("Disconnect"),
                                    QStringLiteral("ComPSettings"), [this] { if (FRQJ2xxxComp) FRQJ2xxxComp->Disconnect(); }, false);
    // The push buttons trigger the actions instead of calling the code directly, so both ways in
    // share one handler.
    connect(FConnectButton, &QPushButton::clicked, connectAction, &QAction::trigger);
    connect(FDisconnectButton, &QPushButton::clicked, disconnectAction, &QAction::trigger);
    add(QStringLiteral("Action_RefreshLoggerInfo"), QStringLiteral("Refresh Logger Info"), QStringLiteral("LoggerSettings"),
        [this] { FRQJ2xxxComp->SendReadConnectedTransmitterDevInfoCmd(); }, true);
    add(QStringLiteral("Action_ReadRQJ2xxxDeviceInfo"), QStringLiteral("Read Device Info"), QStringLiteral("LoggerSettings"),
        [this] { FRQJ2xxxComp->SendReadDevInfoCmd(); }, true);
    add(QStringLiteral("Action_ReadLogMemoryNormal"), QStringLiteral("Read Log. Memory"), QStringLiteral("LoggerSettings"),
        [this] { StartRead(false, false); }, true);
    add(QStringLiteral("Action_ReadLogMemoryFast"), QStringLiteral("Read Log. Memory fast"), QStringLiteral("LoggerSettingsExt"),
        [this] { StartRead(true, false); }, false);
    add(QStringLiteral("Action_ReadLogMemoryNormalFromLastReadedAdr"), QStringLiteral("Read Log. Memory - Not Readed"),
        QStringLiteral("LoggerSettings"), [this] { StartRead(false, true); }, true);
    add(QStringLiteral("Action_ReadLogMemoryFastFromLastReadedAdr"), QStringLiteral("Read Log. Memory fast - Not Readed"),
        QStringLiteral("LoggerSettingsExt"), [this] { StartRead(true, true); }, false);
    add(QStringLiteral("Action_StartSpecLogMemoryRead"), QStringLiteral("Spec. Log. Read start"), QStringLiteral("LoggerSettingsExt"),
        [this] {
            // Addresses, sector mode and speed are taken from the "Reading" box at the moment the
            // action is triggered.
            FRQJ2xxxComp->SpecMemRead_SendReadLogMemoryCmd(uint32_t(FStartAddr->value()), uint32_t(FEndAddr->value()),
                                                           FSectorBox->isChecked(), FSpecFastBox->isChecked());
        },
        true);
    add(QStringLiteral("Action_EraseLogMemory"), QStringLiteral("Erase Log. Memory"), QStringLiteral("LoggerSettings"),
        [this] { EraseLogMemory(); }, true);
    add(QStringLiteral("Action_CancelReadLogMemory"), QStringLiteral("Cancel Read Log. Memory"), QStringLiteral("LoggerSettings"),
        [this] { FRQJ2xxxComp->SendTerminateLoggerReadCmd(); }, false);
    add(QStringLiteral("Action_SaveLogDataToFile"), QStringLiteral("Save Log. Data to file..."), QString(),
        [this] { SaveLogDataToFile(); }, true);
    add(QStringLiteral("Action_SectorReadModeOnOff"), QStringLiteral("Sector read mode on"), QStringLiteral("LoggerSettingsExt"), {}, false);
    add(QStringLiteral("Action_FastReadModeOnSpecLogRead"), QStringLiteral("Fast read On"), QStringLiteral("LoggerSettingsExt"), {}, false);
    QAction *debug = add(QStringLiteral("Action_DebugLogOn"), QStringLiteral("Debug Log On"), QString(), {}, false);
    debug->setCheckable(true);
    connect(debug, &QAction::toggled, this, [this](bool aOn) { SetDebugLogOn(aOn); });
    add(QStringLiteral("Action_ShowDebugLogForm"), QStringLiteral("Show Debug Log Form"), QString(),
        [this] { FDebugLogForm->show(); FDebugLogForm->raise(); }, false);
    QAction *powerOn = add(QStringLiteral("Action_AutoPowerOnEnabled"), QStringLiteral("Auto Power On"), QStringLiteral("ComPSettings"), {}, false);
    QAction *powerOff = add(QStringLiteral("Action_AutoPowerOffEnabled"), QStringLiteral("Auto Power Off"), QStringLiteral("ComPSettings"), {}, false);
    powerOn->setCheckable(true);
    powerOn->setChecked(true);
    powerOff->setCheckable(true);
    connect(powerOn, &QAction::toggled, this, [this](bool aOn) { if (FRQJ2xxxComp) FRQJ2xxxComp->SetEnabledPowerSupplyOnIfNeed(aOn); });
    connect(powerOff, &QAction::toggled, this, [this](bool aOn) { if (FRQJ2xxxComp) FRQJ2xxxComp->SetEnabledPowerSupplyOffIfNeed(aOn); });
    FButtonsRow->addStretch();

    setContextMenuPolicy(Qt::CustomContextMenu);
    // The action pointers are captured by value because the locals of this function are gone when
    // the menu opens; the actions themselves live on as children of the form.
    connect(this, &QWidget::customContextMenuRequested, this, [=, this](const QPoint &aPos) {
        // The component's setting can change without the menu, for instance when SetRQJ2xxxComp
        // turns it on, so the tick is brought up to date just before the menu is shown.
        if (FRQJ2xxxComp)
            powerOn->setChecked(FRQJ2xxxComp->EnabledPowerSupplyOnIfNeed());
        QMenu menu(this);
        menu.addAction(debug);
        menu.addAction(Action(QStringLiteral("Action_ShowDebugLogForm")));
        menu.addAction(powerOn);
        menu.addAction(powerOff);
        menu.exec(mapToGlobal(aPos));
    });
    // No component is set at this point, so the logger actions start out disabled.
    UpdateActionsByConnection();
}

void TRQJ2xLoggerReaderForm::UpdateActionsByConnection()
{
    // The single place where the connection state is turned into enabled widgets. It has to run
    // after each connect, failure or disconnect, as nothing else updates these states.
    const bool connected = FRQJ2xxxComp && FRQJ2xxxComp->Connected();
    for (QAction *a : FActions) {
        const QString category = a->property("category").toString();
        // The prefix test covers "LoggerSettings" and "LoggerSettingsExt". Port actions and those
        // without a category are left alone here; Connect is handled by name further down.
        if (category.startsWith(QStringLiteral("LoggerSettings")))
            a->setEnabled(connected);
    }
    // Mode, port and refresh are locked while connected, so the selection on screen keeps matching
    // the open connection.
    for (QWidget *w : std::initializer_list<QWidget *>{FModeBox, FPortBox, FRefreshButton})
        w->setEnabled(!connected);
    if (QAction *c = Action(QStringLiteral("Action_ConnectToRQJ2xxx")))
        c->setEnabled(!connected);
    FConnectButton->setEnabled(!connected);
}

void TRQJ2xLoggerReaderForm::AddLog(const QString &aMessage)
{
    // Messages are dropped while logging is off; they are not kept for later.
    if (FDebugLogOn)
        FDebugLogForm->AddLog(QString(), aMessage, LogClass_AutoByClassName, -1);
}

void TRQJ2xLoggerReaderForm::SetDebugLogOn(bool aValue)
{
    FDebugLogOn = aValue;
    if (FRQJ2xxxComp)
        FRQJ2xxxComp->SetShowCommandEngineLogOn(aValue);
    FKUL703ComPort->SetShowCommandEngineLogOn(aValue);
    // setChecked emits toggled, which calls this method again. The comparison ends that loop:
    // switching on from code sets the tick, the second call finds it already equal and stops.
    if (QAction *a = Action(QStringLiteral("Action_DebugLogOn")); a && a->isChecked() != aValue)
        a->setChecked(aValue);
}

// ================================================================== component

void TRQJ2xLoggerReaderForm::SetRQJ2xxxComp(TRQJ2xxxComp *aValue)
{
    // Setting the same component again must not run the teardown below, which would disconnect it.
    if (aValue == FRQJ2xxxComp)
        return;
    if (TRQJ2xxxComp *old = FRQJ2xxxComp) {
        // Unlinked first, so the Disconnect() below no longer reports to this form. That is why
        // the label is reset by hand further down.
        old->UnRegisterEventLink(FRQJ2xxxEventLink);
        old->SetUnitCodeTableComp(nullptr);
        old->SetValueConverterComp(nullptr);
        old->Disconnect();
        FDevInfoFrm->SetDeviceInfo(nullptr);
        FTrLogInfoFrm->SetTransmitterLoggerInfo(nullptr);
        // Comes after Disconnect(), so the port is still attached while the connection is being
        // closed.
        old->SetComPort(nullptr);
        FConnectedLabel->setText(QStringLiteral("-"));
        FViewer->SetRQJLogItemsTableHolder(nullptr);
        // Deletes the component only if this form made it and is still its parent. deleteLater
        // keeps it alive until control is back in the event loop, so a change made inside one of
        // its own callbacks does not destroy a running object.
        if (FOwnComp && old->parent() == this)
            old->deleteLater();
        // From here on the component counts as someone else's, so the destructor will only unlink
        // it.
        FOwnComp = false;
    }
    FRQJ2xxxComp = aValue;
    if (!aValue)
        return;
    // Registered before anything else, so changes made by the following setup calls can already be
    // reported.
    aValue->RegisterEventLink(FRQJ2xxxEventLink);
    aValue->SetUnitCodeTableComp(FDefHARTUnitCodeTable);
    aValue->SetValueConverterComp(FOstHARTValueConverter);
    FDevInfoFrm->SetDeviceInfo(aValue->GetDeviceInfo());
    FTrLogInfoFrm->SetTransmitterLoggerInfo(aValue->GetTransmitterInfo());
    aValue->SetComPort(FKUL703ComPort);
    aValue->SetShowCommandEngineLogOn(FDebugLogOn);
    aValue->SetEnabledPowerSupplyOnIfNeed(true);
    aValue->GetLogItemsTable()->SetSHowUnitCodeOn(FShowUnitCodeOn);
    // The component may come in already connected, and then no connecting event would set this
    // label.
    FConnectedLabel->setText(aValue->Connected() ? QStringLiteral("Connected") : QStringLiteral("Disconnected"));
    // The viewer shows the item table owned by the component, so it has to be pointed at a new
    // table with each change of component.
    FViewer->SetRQJLogItemsTableHolder(aValue->GetLogItemsTable());
    UpdateActionsByConnection();
}

void TRQJ2xLoggerReaderForm::HookKUL703Port()
{
    TKUL703ComPort *p = FKUL703ComPort;
    p->OnAfterOpen = [this](QObject *) { FPanels[2]->setText(QStringLiteral("Port opened. (") + FKUL703ComPort->Port() + QLatin1Char(')')); };
    p->OnAfterClose = [this](QObject *) { FPanels[2]->setText(QStringLiteral("Port closed.")); };
    p->OnCommandEngineError = [this](QObject *, TCommandSendError e) {
        FPanels[1]->setText(KUL703ErrorName(e));
        // Uses the same reduction as KUL703ErrorName: 0 and 128 both count as success and raise no
        // message, while the panel is updated in either case.
        if (e % 128 != 0)
            QueueMessageDlg(this, QStringLiteral("Communication adapter Error!\r\nError: ") + KUL703ErrorName(e), mtWarning, {mbOK});
    };
    p->OnCommandEngineStateChanged = [this](QObject *, TCommandEngineState s) { FPanels[0]->setText(KUL703StateName(s)); };
    p->OnCommandSuccessfull = [this](QObject *, uint16_t) { FPanels[1]->clear(); };
    p->OnLogMsg = [this](QObject *, const QString &, const QString &aMsg, int32_t) {
        if (FDebugLogOn)
            FDebugLogForm->AddLog(QStringLiteral("KUL703"), aMsg, LogClass_AutoByClassName, -1);
    };
}

void TRQJ2xLoggerReaderForm::ShowWait(const QString &aMessage)
{
    // The text is replaced on every call, but the dialog is shown and centred only if it is not
    // open yet. A second call during a connection therefore changes the words without making the
    // dialog jump.
    FFolyamatJelzoForm->SetMessageStr(aMessage);
    if (!FFolyamatJelzoForm->isVisible()) {
        FFolyamatJelzoForm->Show();
        FFolyamatJelzoForm->move(geometry().center() - FFolyamatJelzoForm->rect().center());
    }
    // Blocks input until CloseWait. Every path that calls ShowWait has to reach CloseWait, or the
    // window stays locked.
    setEnabled(false);
}

void TRQJ2xLoggerReaderForm::CloseWait()
{
    if (FFolyamatJelzoForm->isVisible())
        FFolyamatJelzoForm->hide();
    // Enabled without regard to the dialog's state, because callers use this method even when no
    // wait dialog is showing.
    setEnabled(true);
}

void TRQJ2xLoggerReaderForm::ShowOverrunNotice()
{
    // The flag comes from the transmitter info object and is as recent as the last time that info
    // was read, so the callers ask right after connecting or after a fresh info read.
    if (FRQJ2xxxComp && FRQJ2xxxComp->GetTransmitterInfo()->LoggerOverRun())
        QueueMessageDlg(this,
                        QStringLiteral("The logger memory is already full, it is recommended to delete it after the complete "
                                       "reading.\r\nEach new saved data overwrites the oldest saved data.\r\nCircular saving "
                                       "is in progress!"),
                        mtInformation, {mbOK});
}

void TRQJ2xLoggerReaderForm::RefreshStatusLabels()
{
    if (!FRQJ2xxxComp)
        return;
    const TSolvaryErrorStatusInfo_RQJ2xxx *s = FRQJ2xxxComp->GetSolvaryErrorStatusInfo();
    // Hexadecimal with fixed width: two digits for the communication status and the error, four
    // for the status. A value of 5 reads "05" above and "0005" below.
    FComStatusLabel->setText(QString::asprintf("%02X", unsigned(s->ComStatus())));
    FComErrorLabel->setText(QString::asprintf("%02X", unsigned(s->Error())));
    FStatusLabel->setText(QString::asprintf("%04X", unsigned(s->Status())));
}

void TRQJ2xLoggerReaderForm::ReleaseUsedMark()
{
    // Frees only the port this window marked itself. The name is cleared in any case, so a second
    // call does nothing.
    if (FCommunationPortLista && !FBelepoComport.isEmpty())
        FCommunationPortLista->SetComportNameUsedState(FBelepoComport, false);
    FBelepoComport.clear();
}

void TRQJ2xLoggerReaderForm::HookComponentLink()
{
    TEventLinkRQJ2xxx *l = FRQJ2xxxEventLink;
    l->OnConnecting = [this](QObject *) { ShowWait(QStringLiteral("Connecting...")); };
    l->OnEndConnecting = [this](QObject *, bool aConnected, const QString &) {
        if (!aConnected) {
            FConnectedLabel->setText(QStringLiteral("Disconnected"));
            AddLog(QStringLiteral("Device NOT connected, connecting error!"));
        } else {
            FConnectedLabel->setText(QStringLiteral("Connected"));
            const TDeviceInfo_RQJ2xxx *d = FRQJ2xxxComp->GetDeviceInfo();
            AddLog(QStringLiteral("Device connected: ") + Now24());
            AddLog(QStringLiteral("Dev. info: "));
            AddLog(QStringLiteral("Sw. ver: ") + d->SW_VersionInStr());
            AddLog(QStringLiteral("Hw. ver: ") + d->HW_VersionInStr());
            AddLog(QStringLiteral("Type: ") + d->DevTypeCode());
            AddLog(QStringLiteral("Serial number: ") + d->DevSerialNumber());
            AddLog(QString());
        }
        // The actions are updated and the window is enabled before the overrun notice is raised,
        // so the notice appears over a usable window. A failure does not free the port mark here;
        // OnConnectingFailed and OnDisconnected do that.
        UpdateActionsByConnection();
        CloseWait();
        if (aConnected)
            ShowOverrunNotice();
    };
    l->OnDisconnecting = [this](QObject *) {
        AddLog(QStringLiteral("Disconnecting start...: ") + Now24());
        ShowWait(QStringLiteral("Disconnecting..."));
    };
    l->OnDisconnected = [this](QObject *) {
        CloseWait();
        FConnectedLabel->setText(QStringLiteral("Disconnected"));
        AddLog(QStringLiteral("Disconnected"));
        // Without this the port would stay marked as used, and the next user of the list would
        // find it taken.
        ReleaseUsedMark();
        UpdateActionsByConnection();
    };
    l->OnConnectingFailed = [this](QObject *) {
        CloseWait();
        ReleaseUsedMark();
        UpdateActionsByConnection();
        AddLog(QStringLiteral("Connection to the device failed!"));
        QueueMessageDlg(this, QStringLiteral("Connection to the device failed!"), mtError, {mbOK});
    };
    l->OnCommandEngineError = [this](QObject *, TRQJ2xxxCommandSendError e) {
        FPanels[4]->setText(RQJ2xxxErrorName(e));
        // During a read the error only goes to the panel. ErrorAtReadLog deals with failures
        // there, and a message for each of them would cover the retries.
        if (!FReading && e != RQJ2x_csErr_NoErrorCmdSuccessfull)
            QueueMessageDlg(this, QStringLiteral("RQJ2xxx command send Error!\r\nError: ") + RQJ2xxxErrorName(e), mtWarning, {mbOK});
    };
    l->OnCommandEngineStateChanged = [this](QObject *, TRQJ2xxxCommandEngineState s) {
        FPanels[3]->setText(RQJ2xxxCommandEngineStateText(s));
        // The status bytes are fetched on each change of state, which keeps the three labels in
        // step without a timer.
        RefreshStatusLabels();
    };
    l->OnCommandSuccessfull = [this](QObject *, uint16_t) { FPanels[4]->clear(); };
    l->OnCommandListStartProcess = [this](QObject *, int32_t aCount) {
        // A list of commands can run inside a read or a connection. Reads have their own progress
        // dialog, and an open wait dialog such as "Connecting..." is kept, so only a list running
        // by itself opens the dialog here.
        FLastListWasTransmitterInfo = false;
        if (FReading || FFolyamatJelzoForm->isVisible())
            return;
        FFolyamatJelzoForm->SetMessageTitle(QString());
        FFolyamatJelzoForm->SetMessageStr(QString());
        FFolyamatJelzoForm->SetCancelAbortGombVisible(false);
        FFolyamatJelzoForm->SetProgressBarState(std::max(aCount, 1), true);
        FFolyamatJelzoForm->Show();
    };
    l->OnCommandListProcessing = [this](QObject *, int32_t aPosition) {
        if (FReading || !FFolyamatJelzoForm->isVisible())
            return;
        const int32_t count = FRQJ2xxxComp->DeviceCmdList()->CmdSchedulerItems()->CmdStepNumber();
        // For position 3 of 12 and last command 5 the text is "3\12 -> Cmd: 5".
        FFolyamatJelzoForm->UpdateForm(QStringLiteral("%1\\%2 -> Cmd: %3").arg(aPosition).arg(count).arg(FRQJ2xxxComp->GetLastReceivedCmdNum()),
                                       aPosition);
    };
    l->OnCommandListProcessEnd = [this](QObject *, bool aSuccess) {
        if (FReading)
            return;
        CloseWait();
        // The notice is raised only when the list succeeded, its last command was the transmitter
        // info and the status still says so. Other lists end without it.
        if (aSuccess && FRQJ2xxxComp->GetLastReceivedCmdNum() == RQJ2xCmd_ReadTransmitterDevInfo
            && FRQJ2xxxComp->SystemStatus() == RQJ2x_st_GETDevINFO)
            ShowOverrunNotice();
    };
    l->OnSystemStatusChanged = [this](QObject *) {
        // The transmitter-info list ends with the status going idle: remember what ran.
        if (FRQJ2xxxComp->SystemStatus() == RQJ2x_st_GETDevINFO)
            FLastListWasTransmitterInfo = true;
    };
    l->OnLogReadStart = [this](QObject *) { LogReadStart(); };
    l->OnLogReadProcessing = [this](QObject *, int32_t aTotal, int32_t aPosition) { LogReadProcessing(aTotal, aPosition); };
    l->OnLogReadProcessdEnd = [this](QObject *, bool) {
        // The cleanup is the same for every outcome, as the success flag is not looked at.
        // FReading is cleared before the dialog is hidden, since resizeEvent would otherwise show
        // it again. The viewer is refreshed last, with whatever items the table then holds.
        FElapsedTimer->stop();
        FReading = false;
        setEnabled(true);
        AddLog(QStringLiteral("Log reading END."));
        FLoggerDataReadProgressForm->hide();
        FViewer->UpdateTableHolderItems();
    };
    l->OnLogReadCancelQuery = [this](QObject *, bool &aCancel) {
        aCancel = DialogService().MessageDlg(QStringLiteral("Are you sure you want to cancel reading logger data?"),
                                             mtConfirmation, {mbYes, mbCancel})
            == mrYes;
        // If the user decides to go on, the "aborting" text put up by the Cancel button has to go.
        // The assignment below also takes back the FLogReadCancel set by that button; left on, it
        // would end the next retry pause as a cancel.
        if (!aCancel)
            FLoggerDataReadProgressForm->SetMessageStr(QString());
        FLogReadCancel = aCancel;
    };
    l->OnErrorAtReadLog = [this](QObject *, bool &aRetry) { aRetry = ErrorAtReadLog(); };
    l->OnBLEStartConnecting = [this](QObject *) {
        // The BLE messages only change the text of a wait dialog that is already open; they do not
        // open one.
        if (FFolyamatJelzoForm->isVisible())
            FFolyamatJelzoForm->SetMessageStr(QStringLiteral("Connecting BLE..."));
    };
    l->OnBLEEndConnceting = [this](QObject *, bool aConnected, const QString &aId) {
        if (FFolyamatJelzoForm->isVisible())
            FFolyamatJelzoForm->SetMessageStr(aConnected ? QStringLiteral("BLE Connected") : QStringLiteral("BLE Disconnected!"));
        AddLog(aConnected ? QStringLiteral("BLE Device connected: ") + Now24() + QStringLiteral(" BLENameID: ") + aId
                          : QStringLiteral("BLE Device NOT connected / not possible connect! ") + Now24()
                                + QStringLiteral(" BLENameID: ") + aId);
    };
    l->OnBLEStartDisconnecting = [this](QObject *) {
        AddLog(QStringLiteral("BLE disconnecting start...: ") + Now24());
        if (FFolyamatJelzoForm->isVisible())
            FFolyamatJelzoForm->SetMessageStr(QStringLiteral("Disconnecting BLE..."));
    };
    l->OnLogMsg = [this](QObject *, const QString &aClass, const QString &aMsg, int32_t) {
        if (FDebugLogOn)
            FDebugLogForm->AddLog(QStringLiteral("RQJ2xxx_") + aClass, aMsg, LogClass_AutoByClassName, -1);
    };
}

// ================================================================== connecting

void TRQJ2xLoggerReaderForm::ConnectAction()
{
    // Checks the selected port, marks it as used and starts the connection; the result comes
    // through the link's callbacks. Each check that fails ends the action before anything is
    // marked.
    if (!FCommunationPortLista)
        return;
    const QString port = SelectedComPort();
    if (port.isEmpty()) {
        DialogService().MessageDlg(QStringLiteral("Please select a communication channel!"), mtWarning, {mbOK});
        return;
    }
    // An entry that has vanished from the list or is disabled ends the action without a message.
    TCommunicationPortListItem *entry = FCommunationPortLista->ComportListItems()->FoundItemByComportNev(port);
    if (!entry || entry->Disabled())
        return;
    // A used entry is acceptable only if this window marked it, as after an earlier attempt; the
    // mark then stays as it is. Any other used port belongs to a different part of the program.
    // Answering Yes just moves the focus to the port box, and the connection is not started either
    // way.
    if (entry->Used()) {
        if (entry->ComportNev() != FBelepoComport) {
            if (DialogService().MessageDlg(QStringLiteral("The selected com port (%1) already in use!").arg(port)
                                               + QStringLiteral("\r\nChoose another port?"),
                                           mtConfirmation, {mbYes, mbNo})
                == mrYes)
                FPortBox->setFocus();
            return;
        }
    } else if (FAktNetworkSettings->SelectedCommunicationMode() != tComMode_Bluetooth
               && FCommunationPortLista->ComportUsedByOther(port)) {
        // Here the port is free inside the program but held by another one. Bluetooth entries are
        // not tested for this.
        if (DialogService().MessageDlg(QStringLiteral("The selected com port (%1) already in use, this port use by another program!").arg(port)
                                           + QStringLiteral("\r\nChoose another port?"),
                                       mtConfirmation, {mbYes, mbNo})
            == mrYes)
            FPortBox->setFocus();
        return;
    } else {
        // This window marks at most one port. Going from COM3 to COM5 frees COM3 first and then
        // marks COM5, so COM3 does not stay blocked for others.
        if (!FBelepoComport.isEmpty() && FBelepoComport != port) {
            if (FCommunationPortLista->ComportNameIsUsed(FBelepoComport))
                FCommunationPortLista->SetComportNameUsedState(FBelepoComport, false);
            FBelepoComport.clear();
        }
        FCommunationPortLista->SetComportNameUsedState(port, true);
        FBelepoComport = port;
    }
    // The adapter port gets the type and description of the entry before it is opened.
    FKUL703ComPort->SetDevSubTypeID(entry->SubTypeID());
    FKUL703ComPort->SetDevDescription(entry->DescriptionAndCaptionName());
    if (FRQJ2xxxComp->Connected())
        return;
    // Closes a port that may still be open from before, so the new mode and name start from a
    // closed one.
    FKUL703ComPort->Close();
    FRQJ2xxxComp->SetComMode(FAktNetworkSettings->SelectedCommunicationMode());
    ShowWait(QStringLiteral("Connecting..."));
    // A Bluetooth connection is made by the device identifier if the entry has one; in all other
    // cases the port name is used.
    const QString name = FAktNetworkSettings->SelectedCommunicationMode() == tComMode_Bluetooth && !entry->BLEIdentifier().isEmpty()
        ? entry->BLEIdentifier()
        : entry->ComportNev();
    FRQJ2xxxComp->Connect(name);
    // A connect refused before its list started leaves the window usable.
    if (!FRQJ2xxxComp->IsDeviceBusy() && !FRQJ2xxxComp->Connected())
        CloseWait();
}

// ================================================================== reading

void TRQJ2xLoggerReaderForm::StartRead(bool aFast, bool aFromLast)
{
    // The four read actions differ only in speed and in whether they continue from the last page
    // read. The sector setting comes from the check box, and progress arrives through the
    // OnLogRead callbacks.
    FRQJ2xxxComp->SendReadLogMemoryCmd(aFast, aFromLast, FSectorBox->isChecked(), false);
}

void TRQJ2xLoggerReaderForm::LogReadStart()
{
    // Resets everything one read accumulates, so times, averages and errors of the previous read
    // do not leak into the new one. The timer is stopped before it is started again, which gives
    // the first second its full length.
    FElapsedTimer->stop();
    FLoggerReadElapsedTimeInSec = 0;
    FLoggerReadRemaningTimeInSec = 0;
    if (FEnabledRemaningTimer)
        FElapsedTimer->start();
    FCalcStarted = false;
    FValueStatistic->InitState();
    FCalcLastReadPageIndex = 0;
    FTotalPages = 0;
    // -1 means no page has been reported yet; ElapsedTimerTick then counts all pages as remaining.
    FCurrentPage = -1;
    FLogReadErrorCount = 0;
    FLogReadAlwaysRetryOnAtError = false;
    // Cleared at the start and not at the end, so items from a read that broke off also count as
    // unsaved when the window is closed.
    FLastReadedLogSaved = false;
    FLogReadCancel = false;
    // Set before any dialog is shown, because the command list callbacks test it to keep the wait
    // dialog away during a read.
    FReading = true;
    AddLog(QStringLiteral("Log reading start..."));
    FLoggerDataReadProgressForm->SetMessageTitle(QStringLiteral("Reading log data..."));
    FLoggerDataReadProgressForm->SetMessageStr(QStringLiteral(" "));
    FLoggerDataReadProgressForm->SetCancelAbortGombVisible(true);
    // 100 is a provisional maximum; the first LogReadProcessing call brings the real total.
    FLoggerDataReadProgressForm->SetProgressBarState(100, true);
    FLoggerDataReadProgressForm->ShowProgress();
    setEnabled(false);
    // Disabling a widget also disables its children, the child dialogs included. The progress
    // dialog has to be enabled again afterwards, or its Cancel button would not react.
    FLoggerDataReadProgressForm->setEnabled(true);
}

void TRQJ2xLoggerReaderForm::LogReadProcessing(int32_t aTotal, int32_t aPosition)
{
    if (FEnabledRemaningTimer) {
        // Measures the time between two reports; the first report only starts the clock. Going
        // from page 10 to page 14 in 200 ms gives 200 / 4 = 50 ms per page, and that value feeds
        // the average used for the remaining time.
        if (FCalcStarted) {
            const qint64 elapsedNs = FCalcClock.nsecsElapsed();
            // A repeated position would divide by zero, so it adds no value.
            if (aPosition != FCalcLastReadPageIndex) {
                const double msPerPage = double(elapsedNs) / 1e6 / double(aPosition - FCalcLastReadPageIndex);
                FValueStatistic->AddORRefreshValue(float(msPerPage));
            }
            FCalcClock.restart();
        } else {
            FCalcClock.start();
            FCalcStarted = true;
        }
    }
    FCalcLastReadPageIndex = aPosition;
    FTotalPages = aTotal;
    FCurrentPage = aPosition;
    // A page that arrives ends the run of failures, so the error limit counts failures in a row
    // and not over the whole read.
    FLogReadErrorCount = 0;
    // The remaining time is signed. Without the lower bound of 0, a negative value would become a
    // huge number of seconds in the conversion.
    FLoggerDataReadProgressForm->UpdateForm(QStringLiteral(" "), aTotal, aPosition, FLoggerReadElapsedTimeInSec,
                                            uint32_t(std::max(FLoggerReadRemaningTimeInSec, 0)));
}

void TRQJ2xLoggerReaderForm::ElapsedTimerTick()
{
    if (!FEnabledRemaningTimer) {
        FElapsedTimer->stop();
        return;
    }
    ++FLoggerReadElapsedTimeInSec;
    // Between two recalculations the estimate simply counts down, so the display moves every
    // second and stops at 0.
    if (FLoggerReadRemaningTimeInSec > 0)
        --FLoggerReadRemaningTimeInSec;
    // With a value of 5, the estimate is renewed at 5, 10, 15 seconds and so on. The test for more
    // than 0 also keeps the modulo from dividing by zero.
    if (FReCalcTimeInSec > 0 && FLoggerReadElapsedTimeInSec % FReCalcTimeInSec == 0) {
        const int32_t remainingPages = FCurrentPage < 0 ? FTotalPages : FTotalPages - FCurrentPage;
        // Pages left times average milliseconds per page: at page 400 of 1000 with 50 ms each, 600
        // * 50 / 1000 gives 30 seconds.
        FLoggerReadRemaningTimeInSec = int32_t(double(remainingPages) * double(FValueStatistic->Average()) / 1000.0);
    }
    FLoggerDataReadProgressForm->SetTimes(FLoggerReadElapsedTimeInSec, uint32_t(std::max(FLoggerReadRemaningTimeInSec, 0)));
}

// The answer to a no-answer failure during a read: quiet retries up to the
// limit (or always, once the user said so, after a pause); then the question.
bool TRQJ2xLoggerReaderForm::ErrorAtReadLog()
{
    ++FLogReadErrorCount;
    // With a limit of 3, failures 1 to 3 are retried without a word and the fourth brings up the
    // question.
    if (FLogReadErrorCount <= FLogReadMaxErrorCount && !FLogReadAlwaysRetryOnAtError)
        return true;
    if (FLogReadAlwaysRetryOnAtError) {
        // The loop below processes events, and one of them may delete this form. The guarded
        // pointer becomes null in that case, and no member may be touched after it does.
        QPointer<TRQJ2xLoggerReaderForm> self(this);
        QElapsedTimer pause;
        pause.start();
        QEventLoop loop;
        QTimer poll;
        connect(&poll, &QTimer::timeout, &loop, [&] {
            // Checked every 10 ms: form gone, read cancelled, or pause over. The null test stands
            // first because the second condition reads a member.
            if (!self || FLogReadCancel || pause.elapsed() >= AlwaysRetryPauseMs)
                loop.quit();
        });
        poll.start(10);
        // A local event loop instead of a sleep keeps the progress dialog alive, so its Cancel
        // button can still cut the pause short.
        loop.exec();
        if (!self)
            return false;
        // The pause ends either by time, which means another try, or by a cancel, which means
        // giving up.
        return !FLogReadCancel;
    }
    // Time spent on the question should not count as reading time, so the clock is stopped until
    // it is answered.
    FElapsedTimer->stop();
    const QString name = FRQJ2xxxComp ? RQJ2xxxErrorName(FRQJ2xxxComp->LastCommandSendError()) : QString();
    const QString message = QStringLiteral("Error while reading log data. Error reason: %1\r\nDo you want to retry reading / "
                                           "continue reading log data from the last read data block?")
                                .arg(name);
    int answer = TLoggerReadErrorQVForm::raCancel;
    // If this callback is set, it answers in place of the dialog and has to return one of the
    // TAnswer codes.
    if (AskReadError) {
        answer = AskReadError(message, FLogReadAlwaysRetryEnabledAtError);
    } else {
        TLoggerReadErrorQVForm form(this);
        form.SetMessageTitle(QStringLiteral("Error reading data"));
        form.SetMessageStr(message);
        // The "ignore errors" choice is offered only if the setting allows it.
        form.MindenkeppenFolytatGomb()->setVisible(FLogReadAlwaysRetryEnabledAtError);
        answer = form.exec();
    }
    // The read may have ended while the question was open, so the clock goes on only if one is
    // still running. It continues from the seconds counted so far.
    if (FEnabledRemaningTimer && FReading)
        FElapsedTimer->start();
    bool retry = false;
    // This answer switches later failures to the pause-and-retry branch above, for the rest of
    // this read. LogReadStart resets it.
    if (answer == TLoggerReadErrorQVForm::raYesToAll) {
        FLogReadAlwaysRetryOnAtError = true;
        retry = true;
    } else if (answer == TLoggerReadErrorQVForm::raYes) {
        retry = true;
    } else {
        // Whatever is neither of the two Yes codes counts as a cancel, including a result of 0.
        FLogReadCancel = true;
    }
    // A Yes grants a full new set of silent retries before the question comes again.
    if (retry)
        FLogReadErrorCount = 0;
    return retry;
}

// ================================================================== saving and erasing

void TRQJ2xLoggerReaderForm::SaveLogDataToFile()
{
    // Without a component or without items there is nothing to write, and the user is told so
    // before a file dialog opens.
    TRQJLogItemsTableHolder *holder = FRQJ2xxxComp ? FRQJ2xxxComp->GetLogItemsTable() : nullptr;
    if (!holder || holder->GetLogItemsTable()->Count() == 0) {
        DialogService().MessageDlg(QStringLiteral("There is no log data to save!\r\nPlease read the logger data from the device!"),
                                   mtWarning, {mbOK});
        return;
    }
    TFileDialogOptions options;
    options.Filter = QStringLiteral("CSV file|*.csv");
    options.DefaultExt = QStringLiteral("csv");
    // The chosen name is given the .csv extension, and an existing file brings up the overwrite
    // question.
    const TSaveFileChoice choice =
        ChooseFileToSave(options, OverwriteOrChooseAgain(QStringLiteral("The file already exists!\r\nOverwrite?")),
                         [](const TFileDialogResult &r) { return WithExtension(r.FileName, QStringLiteral(".csv")); });
    if (!choice.Chosen())
        return;
    FFolyamatJelzoForm->SetMessageTitle(QStringLiteral("Saving log data to file in progress..."));
    FFolyamatJelzoForm->SetProgressBarState(1000, true);
    FFolyamatJelzoForm->Show();
    // The file is written during this call, which is why the dialog can be hidden directly after
    // it.
    const int32_t result = holder->SaveToCSVFile(choice.FileName, true, false);
    FFolyamatJelzoForm->hide();
    // Only a positive result is a success. Zero and negative values are shown as the error code
    // and leave the items marked as unsaved.
    if (result > 0) {
        // Lets closeEvent skip its question about unsaved data.
        FLastReadedLogSaved = true;
        DialogService().MessageDlg(QStringLiteral("Saving log data to file has been completed successfully!"), mtInformation, {mbOK});
    } else {
        DialogService().MessageDlg(QStringLiteral("Error saving log data to file, file saving failed!\r\nError code:")
                                       + QLatin1Char(' ') + QString::number(result),
                                   mtError, {mbOK});
    }
}

void TRQJ2xLoggerReaderForm::EraseLogMemory()
{
    // Only an explicit Yes sends the command. Items already read into the viewer are not touched
    // here.
    if (DialogService().MessageDlg(
            QStringLiteral("Are you sure you want to delete the logger memory?\r\nThis operation cannot be undone later!"),
            mtConfirmation, {mbYes, mbCancel})
        == mrYes)
        FRQJ2xxxComp->SendEraseLogMemoryCmd();
}

// ================================================================== settings and port list

void TRQJ2xLoggerReaderForm::SetCommunicationPortList(TCommunicationPortList *aValue)
{
    if (FCommunationPortLista == aValue)
        return;
    // The link is moved from the old list to the new one, so the form does not react to a list it
    // no longer shows. With a null list the port box ends up empty.
    if (FCommunationPortLista)
        FCommunationPortLista->UnRegisterEventLink(FCommPortListEventLink);
    FCommunationPortLista = aValue;
    if (aValue)
        aValue->RegisterEventLink(FCommPortListEventLink);
    FillPortBox();
}

void TRQJ2xLoggerReaderForm::SetNetworkSettings(TNodeNetworkSettingsHolder *aValue)
{
    // The values are passed on to the form's own settings object, which stays in use. With a null
    // argument only the controls are brought up to date.
    if (aValue)
        aValue->AssignTo(FAktNetworkSettings);
    RefreshAllNetworkSettingsFromOut();
}

void TRQJ2xLoggerReaderForm::RefreshNetworkSettings()
{
    FBelepoComport.clear();
    // The defaults apply if there are any; otherwise the settings start over in serial/USB mode.
    if (FDefaultNetworkSettings)
        FDefaultNetworkSettings->AssignTo(FAktNetworkSettings);
    else
        FAktNetworkSettings->Init(tComMode_SerialUsb);
    RefreshAllNetworkSettingsFromOut();
}

void TRQJ2xLoggerReaderForm::RefreshAllNetworkSettingsFromOut()
{
    // Copies the settings to the controls. FFilling keeps the mode handler from writing the mode
    // back and filling the port box while the settings are only half shown; the filling follows at
    // the end.
    FFilling = true;
    // findData gives -1 for a mode the box does not offer, and the row shown then stays as it was.
    const int mode = FModeBox->findData(int(FAktNetworkSettings->SelectedCommunicationMode()));
    if (mode >= 0)
        FModeBox->setCurrentIndex(mode);
    FAutoRefreshBox->setChecked(FAktNetworkSettings->AutoRefreshComportList());
    FCompatibleBox->setChecked(FAktNetworkSettings->ShowOnlyCompatible());
    FFilling = false;
    FillPortBox();
}

// The settings hold the selection, not the combo box, so it survives a refill and can name a port
// that is not in the list at the moment.
QString TRQJ2xLoggerReaderForm::SelectedComPort() const { return FAktNetworkSettings->SelectedComPort(); }

void TRQJ2xLoggerReaderForm::SetSelectedComPort(const QString &aValue)
{
    // The name is stored even if the list does not know it; the box then shows no selection.
    // Should the port turn up later, FillPortBox can select it again.
    FAktNetworkSettings->SetSelectedComPort(aValue);
    FFilling = true;
    const bool known = FCommunationPortLista && FCommunationPortLista->ComportListItems()->FoundItemByComportNev(aValue);
    if (known)
        FPortBox->SetCaptionValue(aValue);
    else
        FPortBox->setCurrentIndex(-1);
    FFilling = false;
}

// The port list's entries of the mode (and filter), then the selection again.
void TRQJ2xLoggerReaderForm::FillPortBox()
{
    FFilling = true;
    FPortBox->clear();
    if (FCommunationPortLista) {
        TCommunicationPortListItems *items = FCommunationPortLista->ComportListItems();
        const bool onlyCompatible = FAktNetworkSettings->ShowOnlyCompatible();
        // First marks the entries that fit the mode as visible, and the loop below then collects
        // them. The marks are kept in the list's own items, so they have to be set anew on each
        // fill. The "only compatible" setting matters in two of the modes.
        switch (FAktNetworkSettings->SelectedCommunicationMode()) {
        case tComMode_SerialUsb: items->SetVisibleOnAll(1000); break;
        case tComMode_Bluetooth: items->SetVisibleOnAll(2000); break;
        case tComMode_KUL703ETarnConnect:
            onlyCompatible ? items->SetVisibleOnOnlyCompatible(6000) : items->SetVisibleOnAll(6000);
            break;
        case tComMode_ModBusOverPlur:
            onlyCompatible ? items->SetVisibleOnOnlyCompatible(5000) : items->SetVisibleOnOnlyNotCompatible(5000);
            break;
        default: items->SetAllItemVisibleState(false, -1); break;
        }
        QStringList lines;
        QStringList hints;
        const QString sep(FPortBox->CaptionValueSeparator());
        for (int32_t i = 0; i < items->Count(); ++i) {
            const TCommunicationPortListItem *e = items->GetItem(i);
            if (e->Disabled() || !e->Visible())
                continue;
            // Caption and port are joined the way the box expects them. Hints are added in the
            // same pass, so both lists keep the same order and length.
            lines << e->Caption() + sep + e->ComportNev();
            hints << e->AliasName();
        }
        FPortBox->SetItems(lines);
        FPortBox->SetItemsHints(hints);
    }
    const QString selected = SelectedComPort();
    // Deselects first, so a stored port that is no longer listed does not leave an unrelated row
    // selected.
    FPortBox->setCurrentIndex(-1);
    if (!selected.isEmpty())
        FPortBox->SetCaptionValue(selected);
    FFilling = false;
}

void TRQJ2xLoggerReaderForm::RequestRefresh(uint8_t aState)
{
    // A state other than 0 means a refresh is under way; a further request is dropped, not queued.
    if (!FCommunationPortLista || FRefreshModeState != 0)
        return;
    // Set before the start, since ListUpdateEnded reads the state to decide what to propose, and
    // closeEvent refuses to close while the flag is on.
    FRefreshModeState = aState;
    FSelfRefreshProgress = true;
    const bool ble = FAktNetworkSettings->SelectedCommunicationMode() == tComMode_Bluetooth;
    bool started = false;
    // 1 comes from the Refresh button or from showing the window with no port chosen, 2 from a Yes
    // to the new-modem question, 4 from an arrival with automatic refresh, 5 from a removal, and 6
    // from showing the window with a port already chosen.
    switch (aState) {
    case 1: started = ble ? FCommunationPortLista->RefreshComportListAndUSBModemToListWithThread(true, true, false, false, true)
                          : FCommunationPortLista->RefreshComportListAndUSBModemToListWithThread(true, true, false, true, true);
        break;
    case 2:
    case 3: started = FCommunationPortLista->RefreshComportListAndUSBModemToListWithThread(true, true, false, false, true); break;
    case 4:
    case 5: started = FCommunationPortLista->RefreshComportListAndUSBModemToListWithThread(true, true, false, false, false); break;
    case 6:
        // In Bluetooth mode a chosen device is simply shown again without a new search, so the
        // state is released at once.
        if (ble) {
            FRefreshModeState = 0;
            FSelfRefreshProgress = false;
            SetSelectedComPort(SelectedComPort());
            return;
        }
        started = FCommunationPortLista->RefreshComportListAndUSBModemToListWithThread(false, true, false, false, true);
        break;
    default: break;
    }
    // If nothing was started, the state has to be released here, or every later request would be
    // turned away at the top.
    if (!started) {
        FRefreshModeState = 0;
        FSelfRefreshProgress = false;
    }
}

void TRQJ2xLoggerReaderForm::ListUpdateStarted()
{
    // Done in the callback and not in RequestRefresh, so the button also shows updates that
    // something else started on this list. The window is locked only if it is the active one.
    FRefreshButton->setChecked(true);
    FRefreshButton->setEnabled(false);
    if (isActiveWindow())
        setEnabled(false);
}

void TRQJ2xLoggerReaderForm::ListUpdateEnded()
{
    // The box gets the new entries first, because the proposal at the end can only select a port
    // that is listed. The Refresh button stays disabled while a logger is connected.
    FillPortBox();
    setEnabled(true);
    FRefreshButton->setEnabled(!(FRQJ2xxxComp && FRQJ2xxxComp->Connected()));
    FRefreshButton->setChecked(false);
    // The state is copied and cleared before the proposal, which ends this refresh and lets new
    // requests in. An update started elsewhere arrives with state 0 and proposes nothing.
    const uint8_t state = FRefreshModeState;
    FRefreshModeState = 0;
    FSelfRefreshProgress = false;
    ProposePortAfterRefresh(state);
}

// Chooses a port to suggest after a refresh, depending on what caused it. A selection that already
// suits the mode is kept, and only unused ports are asked for as replacements.
void TRQJ2xLoggerReaderForm::ProposePortAfterRefresh(uint8_t aState)
{
    if (!FCommunationPortLista)
        return;
    TCommunicationPortListItems *items = FCommunationPortLista->ComportListItems();
    const TCommunicationMode mode = FAktNetworkSettings->SelectedCommunicationMode();
    const bool connected = FRQJ2xxxComp && FRQJ2xxxComp->Connected();
    const TCommunicationPortListItem *selected = items->FoundItemByComportNev(SelectedComPort());
    const bool makerModem = selected && (selected->OstUSBModem() || selected->OstBTModem());
    // An empty name means no candidate was found; the present selection is then left alone.
    auto propose = [&](const QString &aPort) {
        if (!aPort.isEmpty())
            SetSelectedComPort(aPort);
    };
    switch (aState) {
    case 1:
        // With automatic selection switched off, a refresh by button only renews the list.
        if (!FCommunationPortLista->AutoSelectOstrandModem())
            break;
        if (mode == tComMode_Bluetooth) {
            // In Bluetooth mode both kinds of Bluetooth modem are accepted as they are; anything
            // else is replaced by the first free BLE modem.
            if (!selected || !(selected->OstBLEModem() || selected->OstBTModem()))
                propose(FCommunationPortLista->GetFirstUnUsedOstrandBLEModemComportName());
            if (items->BLEPairedCount() == 0)
                QueueMessageDlg(this, QStringLiteral("Paired device not found!"), mtWarning, {mbOK});
        } else if (mode == tComMode_KUL703ETarnConnect) {
            if (!selected || !selected->OstSpecInterface())
                propose(FCommunationPortLista->GetFirstUnUsedOstrandSpecInterfaceComportName());
        } else if (!selected || !makerModem) {
            propose(FCommunationPortLista->GetFirstUnUsedOstrandModemComportName());
        }
        break;
    case 2:
    case 4:
        // After an arrival, a maker's modem or a port in use is kept. The special interface is
        // looked for only in adapter mode and while not connected.
        if (mode != tComMode_KUL703ETarnConnect || connected) {
            if (!(selected && (makerModem || selected->Used())))
                propose(FCommunationPortLista->GetFirstUnUsedOstrandModemComportName());
        } else if (!selected || !selected->OstSpecInterface()) {
            propose(FCommunationPortLista->GetFirstUnUsedOstrandSpecInterfaceComportName());
        }
        break;
    case 5:
        // A name without an entry means the chosen port has just been removed. An open connection
        // is then ended and the selection cleared. Other removals change nothing.
        if (isVisible() && !FMoreModemSettingsActive && !SelectedComPort().isEmpty() && !selected) {
            if (connected) {
                CloseWait();
                FRQJ2xxxComp->Disconnect();
            }
            SetSelectedComPort(QString());
        }
        break;
    case 6:
        // The window takes over a chosen port that is already marked as used, so ConnectAction
        // treats the mark as its own and does not report the port as taken.
        if (selected && selected->Used())
            FBelepoComport = selected->ComportNev();
        SetSelectedComPort(SelectedComPort());
        FPortBox->setFocus();
        break;
    default: break;
    }
}

void TRQJ2xLoggerReaderForm::DevicesArrived()
{
    // A refresh that is already running, or a list that refreshes itself on device changes, will
    // cover the new device, so nothing is started here.
    if (!FCommunationPortLista || FCommunationPortLista->IsRefreshUpdateProgress() || FSelfRefreshProgress
        || FCommunationPortLista->AutoRefreshComportListDeviceArriveOrRemove())
        return;
    if (FAutoRefreshBox->isChecked()) {
        RequestRefresh(4);
        return;
    }
    // Only the active window asks, so one new device does not bring up the question in windows in
    // the background.
    if (!isActiveWindow())
        return;
    QueueMessageDlg(this, QStringLiteral("New modem connected!\r\nDo you want to update the list of communication ports?"),
                    mtConfirmation, {mbYes, mbNo}, [this](TModalResult r) {
                        if (r == mrYes)
                            RequestRefresh(2);
                    });
}

void TRQJ2xLoggerReaderForm::DevicesRemoved()
{
    if (!FCommunationPortLista || FCommunationPortLista->IsRefreshUpdateProgress() || FSelfRefreshProgress
        || FCommunationPortLista->AutoRefreshComportListDeviceArriveOrRemove())
        return;
    // A removal needs no question, since a port that is gone cannot stay selected; state 5 handles
    // that case.
    RequestRefresh(5);
}

// ================================================================== show and close

void TRQJ2xLoggerReaderForm::showEvent(QShowEvent *aEvent)
{
    QWidget::showEvent(aEvent);
    // With a port already chosen, the refresh only confirms it; without one, it looks for a port
    // to propose.
    RequestRefresh(SelectedComPort().isEmpty() ? 1 : 6);
    // After the window is on screen.
    QMetaObject::invokeMethod(this, [this] { if (OnAfterShowForm) OnAfterShowForm(this); }, Qt::QueuedConnection);
}

// The program ends: no question, and a running list refresh does not hold the window.
void TRQJ2xLoggerReaderForm::CloseWithoutQuery()
{
    // Counting the data as saved makes closeEvent skip its question.
    FLastReadedLogSaved = true;
    FClosingWithoutQuery = true;
    close();
    // Reset because closing a window normally just hides it, and a later close by the user has to
    // follow the usual rules again.
    FClosingWithoutQuery = false;
}

void TRQJ2xLoggerReaderForm::closeEvent(QCloseEvent *aEvent)
{
    // While a refresh started by this window is running, the user's close is refused; it can be
    // repeated once the refresh ends.
    if (FSelfRefreshProgress && !FClosingWithoutQuery) {
        aEvent->ignore();
        return;
    }
    TRQJLogItemsTableHolder *holder = FRQJ2xxxComp ? FRQJ2xxxComp->GetLogItemsTable() : nullptr;
    // The question appears only if there are items and they were not saved since the read.
    // Anything but Yes keeps the window open with its data.
    if (holder && holder->GetLogItemsTable()->Count() > 0 && !FLastReadedLogSaved) {
        if (DialogService().MessageDlg(
                QStringLiteral("The last read log data was not saved to a file, if you exit without saving the read data "
                               "will be lost!\r\nAre you sure you want to exit the logger reading program?"),
                mtConfirmation, {mbYes, mbCancel})
            != mrYes) {
            aEvent->ignore();
            return;
        }
        // The discarded items are removed and the viewer refreshed, so a window that is shown
        // again starts empty and does not ask about them a second time.
        holder->GetLogItemsTable()->Clear();
        holder->GetLogItemsTable()->ClearLastPageID(0);
        FViewer->UpdateTableHolderItems();
    }
    // Runs after the question, so an answer that keeps the window open also keeps the connection.
    if (FRQJ2xxxComp)
        FRQJ2xxxComp->Disconnect();
    aEvent->accept();
    if (OnAfterClosedForm)
        OnAfterClosedForm(this);
}

void TRQJ2xLoggerReaderForm::resizeEvent(QResizeEvent *aEvent)
{
    QWidget::resizeEvent(aEvent);
    // Restores the locked state of a running read when the window is sized again after
    // "Background" and the progress dialog is hidden. The pointer is tested because a resize can
    // come before the constructor has made the dialog.
    if (FReading && !isMinimized() && FLoggerDataReadProgressForm && FLoggerDataReadProgressForm->isHidden()) {
        setEnabled(false);
        FLoggerDataReadProgressForm->show();
    }
}
