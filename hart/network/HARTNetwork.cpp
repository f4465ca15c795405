/*
 * Holds the core of a HART network: its controllers, the transport line they share, the system
 * state, the log lines and the cancelling of running work. SetComEngine binds a line and
 * ReleaseTransport unbinds it; logging and reply handling reach it through ComEngine, which may
 * answer null. FSystemStatus decides what a cancel means: CancelInProgressProcess picks the
 * routine for the running process, and if the cancel timer runs out first, TimeOutTimerFired picks
 * the forced end from the same state. A controller's position in FDevices is the index the lookups
 * take.
 */
#include "HARTNetwork.h"

#include "DevHartGeneric.h"
#include "DeviceRegistry.h"
#include "Exceptions.h"
#include "FlagScope.h"
#include "Format.h"

#include <QTimer>

QString TBaseHARTNetwork::ManualMenuLockText()
{
    return tr("Remote mode locked by manual menu!\r\nPlease exit from the device's manual menu\r\nand try again!");
}

QString TBaseHARTNetwork::SlaveEngineErrorText()
{
    return QStringLiteral("HART ENGINE SLAVE ERROR!");
}

void TBaseHARTNetwork::RaiseDeviceChanged(THART_Generic *aEngine, TSystemStatus aState)
{
    // The links hear of the change before the single handler does.
    DeliverToLinks(&THARTNetworkEventLinks::FOnDeviceChanged, this, aEngine, aState);
    // The handler is called through a local copy, so it may replace or clear FOnDeviceChanged
    // while it runs.
    if (const TNDeviceChangedEvent handler = FOnDeviceChanged)
        handler(this, aEngine, aState);
}

void TBaseHARTNetwork::RaiseFrameError(THART_Generic *aEngine, TSystemStatus aState)
{
    DeliverToLinks(&THARTNetworkEventLinks::FOnFrameError, this, aEngine, aState);
    if (const TNDeviceChangedEvent handler = FOnFrameError)
        handler(this, aEngine, aState);
}

QString TBaseHARTNetwork::NotUnderstoodReplyText(uint16_t aCommand)
{
    return QStringLiteral("The device's reply to command %1 was not understood (too short or malformed) and is "
                          "refused!")
        .arg(aCommand);
}

QString TBaseHARTNetwork::TimeOutHaltText()
{
    return QStringLiteral("ERROR: HALT PROGRESS @ TIME OUT!");
}

// Sets up the three timers and the recording command list as children of the network, so Qt
// deletes them with it. No timer is started here: the first is a single shot for cancels, the
// other two tick once a second while they run.
TBaseHARTNetwork::TBaseHARTNetwork(QObject *AOwner, int32_t myNID)
    : TMyComponent(AOwner), FMyID(myNID), FOwner(AOwner)
{
    FTimeOutTimer_CancelTime = new QTimer(this);
    FTimeOutTimer_CancelTime->setSingleShot(true);
    connect(FTimeOutTimer_CancelTime, &QTimer::timeout, this, [this] { TimeOutTimerFired(); });
    FAutoRepeatTimer = new QTimer(this);
    FAutoRepeatTimer->setInterval(1000);
    connect(FAutoRepeatTimer, &QTimer::timeout, this, [this] { AutoRepeatTick(); });
    FRecordingCmdList = new TRecordingCmdList(this);
    FRecordingIDLECheckerTimer = new QTimer(this);
    FRecordingIDLECheckerTimer->setInterval(1000);
    connect(FRecordingIDLECheckerTimer, &QTimer::timeout, this, [this] { RecordingIdleCheckTick(); });
}

TBaseHARTNetwork::~TBaseHARTNetwork()
{
    // The order matters: the timers stop first so that no tick reaches a half-dismantled network,
    // then the line lets go of its callbacks, and only then are the controllers freed.
    FTimeOutTimer_CancelTime->stop();
    FAutoRepeatTimer->stop();
    FRecordingIDLECheckerTimer->stop();
    ReleaseTransport();
    Devices_FreeAll();
    FEventLinks.Free();
}

// The transport outlives no network binding: its events must not call a freed network.
void TBaseHARTNetwork::ReleaseTransport()
{
    // Taken through ComEngine rather than the raw pointer, so a line object that has already been
    // destroyed is not touched; the fields below are reset in either case.
    IHartLineTransport *line = ComEngine();
    if (line) {
        // The exchange is dropped before the callbacks are removed and while the line is still
        // bound.
        DiscardExchange();
        line->SetOnReceived(nullptr);
        line->SetOnError(nullptr);
        line->SetOnErrorByDataSend(nullptr);
        line->SetOnLineLost(nullptr);
    }
    FExchangeInFlight = false;
    FComEngine = nullptr;
    FComEngineObject = nullptr;
    FComEngineTracked = false;
}

IHartLineTransport *TBaseHARTNetwork::ComEngine() const
{
    // A line that is a QObject is watched, and null is answered once it has been deleted. A line
    // that is not one cannot be watched, so whoever owns it has to unbind it before freeing it.
    return FComEngineTracked && FComEngineObject.isNull() ? nullptr : FComEngine;
}

void TBaseHARTNetwork::SetComEngine(IHartLineTransport *Value)
{
    if (Value == FComEngine)
        return;
    // The old line must be released while FComEngine still points to it; assigning first would
    // leave its callbacks aimed at this network.
    ReleaseTransport();
    FComEngine = Value;
    FComEngineObject = dynamic_cast<QObject *>(Value);
    // Notes whether the line could be watched at all. Otherwise a null FComEngineObject could mean
    // either a deleted line or one that is not a QObject.
    FComEngineTracked = !FComEngineObject.isNull();
    if (FComEngine)
        BindSingleBatchHandlers();
}

// The base network knows only the maker-generic and the generic controller.
TDev_HartGeneric *TBaseHARTNetwork::CreateDeviceController(const TDevice &Ident, int32_t DevIndex)
{
    if (Ident.DevFactID == 151)
        return TDeviceRegistry::NewOstGeneric(this, FMyID, DevIndex);
    return TDeviceRegistry::NewGeneric(this, FMyID, DevIndex);
}

TDev_HartGeneric *THARTNetwork::CreateDeviceController(const TDevice &Ident, int32_t DevIndex)
{
    // Through the registry a device can get the class of its own type, not just one of the two
    // fallbacks.
    return TDeviceRegistry::Create(Ident, this, FMyID, DevIndex);
}

// ============================================================ device list

void TBaseHARTNetwork::Devices_FreeAll()
{
    // The list is emptied before the controllers are deleted, so anything that looks up a device
    // during their destruction finds none instead of one half gone.
    const QList<TDev_HartGeneric *> devices = FDevices;
    FDevices.clear();
    qDeleteAll(devices);
}

// Takes the controller over as a QObject child. Null and a controller already in the list are
// ignored, so no device appears twice and Devices_FreeAll deletes each one once.
void TBaseHARTNetwork::Devices_Append(TDev_HartGeneric *aController)
{
    if (!aController || FDevices.contains(aController))
        return;
    if (aController->parent() != this)
        aController->setParent(this);
    FDevices.append(aController);
}

TDev_HartGeneric *TBaseHARTNetwork::GetDevice_(uint8_t index) const
{
    // An index past the end gives null, so callers test the answer instead of the range.
    return index < FDevices.size() ? FDevices.at(index) : nullptr;
}

THART_Generic *TBaseHARTNetwork::GetDevice(uint8_t index) const
{
    const TDev_HartGeneric *controller = GetDevice_(index);
    return controller ? controller->DeviceHARTEngine() : nullptr;
}

// Compares the device id alone, not manufacturer or type; controllers without an engine are passed
// over and the first match in list order is answered.
THART_Generic *TBaseHARTNetwork::GetDeviceByDevID(uint32_t aDevID) const
{
    for (const TDev_HartGeneric *controller : FDevices)
        if (THART_Generic *engine = controller->DeviceHARTEngine())
            if (engine->GetDeviceIDData().DevID == aDevID)
                return engine;
    return nullptr;
}

bool TBaseHARTNetwork::DevicePollingAddressIsUsed(uint8_t KeresendoSAddress, uint8_t AktAdr) const
{
    for (int i = 0; i < FDevices.size(); ++i) {
        // AktAdr is compared with the list index, not with an address, and leaves out the device
        // being asked for. With devices at addresses 0, 3 and 5, address 3 is free for index 1,
        // which holds it, but used for index 2.
        if (i == AktAdr)
            continue;
        const THART_Generic *engine = FDevices.at(i)->DeviceHARTEngine();
        if (engine && engine->GetDeviceIDData().Saddress == KeresendoSAddress)
            return true;
    }
    return false;
}

void TBaseHARTNetwork::ClearBatchListOf(uint8_t index)
{
    if (THART_Generic *engine = GetDevice(index))
        engine->ClearBatchList();
}

// ============================================================ state and links

void TBaseHARTNetwork::SetSystemStatus(TSystemStatus value)
{
    // Stored before anyone is told, so a receiver that reads the state during the notification
    // sees the new value.
    FSystemStatus = value;
    DeliverToLinks(&THARTNetworkEventLinks::FOnSystemStateChanged, this, int32_t(value));
    if (const TSystemStateChangedEvent handler = FOnSystemStateChangedEvent)
        handler(this, int32_t(value));
    if (value == sys_stat_IDLE)
        StartRecordingIdleCheckIfNeeded();
}

// Turns an exception from an event link into a log line. It is rethrown only to learn its type;
// one of unknown type keeps the "?".
void TBaseHARTNetwork::LinkExceptionSwallowed(std::exception_ptr aError)
{
    QString text = QStringLiteral("?");
    try {
        std::rethrow_exception(aError);
    } catch (const Exception &e) {
        text = e.Message();
    } catch (const std::exception &e) {
        text = QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    Log(QStringLiteral("ERR"), QStringLiteral("Event link error: ") + text, LogClass_AutoByClassName);
}

// ============================================================ log

void TBaseHARTNetwork::Log(const QString &aClass, const QString &aMsg, TLogClassType aLevel)
{
    // Without a line, or with a line that has no log, the message is dropped silently.
    IHartLineTransport *line = ComEngine();
    if (TLogModel *log = line ? line->LogForm() : nullptr)
        log->Add_Log(aClass, aMsg, aLevel);
}

// "97.10.123456": manufacturer, device type and 24-bit device id.
QString TBaseHARTNetwork::DeviceIdText(THART_Generic *aEngine)
{
    const TDevice id = aEngine->GetDeviceIDData();
    return Format(QStringLiteral("%0.2x.%0.2x.%0.6x"), {id.DevFactID, id.DevTypeID, id.DevID},
                  TFormatSettings::Invariant());
}

// A scan's probe goes by polling address: the identity its engine holds is the one of
// the last device found, not of whatever may answer there.
QString TBaseHARTNetwork::ExchangeDeviceText(THART_Generic *aEngine, bool aReplyTaken)
{
    const QByteArray request = aEngine->GetOutgoingFrame();
    const auto *bytes = reinterpret_cast<const uint8_t *>(request.constData());
    const int delimiter = FindHARTDelimiter(bytes, int(request.size()));
    // A short-address request whose reply was not taken is named by its polling address: the byte
    // after the delimiter carries it in the low six bits, so 0x83 gives address 3. All other
    // exchanges are named by the engine's identity.
    if (!aReplyTaken && delimiter >= 0 && bytes[delimiter] == HART_DELIM_STX_SHORT)
        return QStringLiteral("address %1").arg(bytes[delimiter + 1] & 0x3F);
    return DeviceIdText(aEngine);
}

bool TBaseHARTNetwork::LogWanted() const
{
    const IHartLineTransport *line = ComEngine();
    return line && line->LogForm();
}

// The frame lines are only put together when a log takes them: every exchange
// writes two of them.
void TBaseHARTNetwork::LogSending(THART_Generic *aEngine)
{
    if (!LogWanted())
        return;
    Log(QStringLiteral("STX"),
        QStringLiteral("Sending... Device: ") + ExchangeDeviceText(aEngine, false)
            + Format(QStringLiteral(" - Cmd: %d "), {aEngine->FCmdTransmitted}, TFormatSettings::Invariant()),
        LogClass_AutoByClassName);
}

void TBaseHARTNetwork::TakeProcessedReply(TComError aResult, THART_Generic *aEngine)
{
    // The line is told of a refusal only when the frame itself was faulty. A well-formed reply
    // that carries a device error code was received properly and is merely logged.
    if (aResult != cerr_OK && aEngine->GetLastFrameError() != hferr_NONE)
        if (IHartLineTransport *line = ComEngine())
            line->AnswerRefused();
    LogProcessedReply(aResult, aEngine);
}

void TBaseHARTNetwork::LogProcessedReply(TComError aResult, THART_Generic *aEngine)
{
    if (!LogWanted())
        return;
    const TFormatSettings &fs = TFormatSettings::Invariant();
    const THART_ResponsesCode_ErrorStatus codes = aEngine->LastResponseCodes();
    const THART_FRAMERROR frameError = aEngine->GetLastFrameError();
    const QString head = QStringLiteral("Processing ... Device: ") + ExchangeDeviceText(aEngine, aResult == cerr_OK)
                         + QStringLiteral(", HART: ")
                         + HARTFrameErrorStr(frameError) + QStringLiteral(", ");
    const QString status = aEngine->FHARTErrorStr;
    const int cmd = aEngine->FCmdReceived;
    const QString errCodes = Format(QStringLiteral("; Response Err.Codes: %d, %d, %d"),
                                    {codes.Com_Error, codes.ResponsesCMD, codes.Status}, fs);
    // The slave error is tested before the frame error, so such a reply gets this line even if its
    // frame was faulty too.
    if (aResult == cerr_SLAVEERROR) {
        Log(QStringLiteral("FERR"),
            head + QStringLiteral("SLAVE ENGINE ERROR,  Device: ") + status
                + Format(QStringLiteral(" -> Cmd: %d"), {cmd}, fs) + errCodes,
            LogClass_AutoByClassName);
    } else if (aResult != cerr_OK && frameError == hferr_CRC) {
        // After a CRC error the received command number may itself be corrupted, hence the
        // question marks and no response codes.
        Log(QStringLiteral("FERR"),
            head + QStringLiteral("Device: ") + status + Format(QStringLiteral(" -> Cmd: ?? %d ??"), {cmd}, fs),
            LogClass_AutoByClassName);
    } else if (aResult != cerr_OK) {
        // Response code 32 in a sound frame means the device is busy, which is logged as a warning
        // rather than at the class's usual level.
        const bool busy = frameError == hferr_NONE && codes.ResponsesCMD == 32;
        Log(QStringLiteral("FERR"),
            head + QStringLiteral("Device: ") + status + Format(QStringLiteral(" -> Cmd: %d"), {cmd}, fs) + errCodes,
            busy ? LogClass_Warning : LogClass_AutoByClassName);
    } else {
        // A reply that was accepted despite a frame error is still logged as processed, but as a
        // warning.
        Log(QStringLiteral("SYS"),
            head + QStringLiteral("Device: ") + status + Format(QStringLiteral(" -> Cmd: %d"), {cmd}, fs),
            aEngine->GetLastFrameError() != hferr_NONE ? LogClass_Warning : LogClass_AutoByClassName);
    }
}

// ============================================================ cancel

void TBaseHARTNetwork::CancelInProgressProcess()
{
    // States not listed, idle among them, have nothing to cancel here and are ignored.
    switch (FSystemStatus) {
    case sys_stat_DETECTING: DetectCancel(); break;
    case sys_stat_GETDevINFO: CancelMultiBatchProgress(); break;
    case sys_stat_NetworkPolling:
    case sys_stat_NetworkPollingIsPaused: DevicesPollingStop(); break;
    case sys_stat_GETParams: GetParamsCancel(); break;
    case sys_stat_SendParams: SendParamsCancel(); break;
    case sys_stat_OneCMD: CancelSingleBatch(); break;
    case sys_stat_RecordingNormalMode:
    case sys_stat_RecordingSilentMode: StopRecordingAtOnce(); break;
    default: break;
    }
}

void TBaseHARTNetwork::TerminatedInProgressProcess()
{
    // Only polling is ended here, paused or not; other states are left alone. The flag scope spans
    // the stop, so code run by it can tell a lost port from a user's stop.
    if (FSystemStatus == sys_stat_NetworkPolling || FSystemStatus == sys_stat_NetworkPollingIsPaused) {
        const TFlagScope portLost(FPollingEndByPortLost);
        DevicesPollingStopAtOnce();
    }
}

// Only a running batch is cancelled: a watchdog armed with nothing to cancel would
// fire into whatever starts next.
void TBaseHARTNetwork::CancelSingleBatch()
{
    // (while its cancel question waits for the answer, that answer decides)
    if (!FBatchRunning || FOneDeviceCmdCancelDecisionPending)
        return;
    FOneDeviceCmdCancelRequest = true;
    // With a decision pending no reply will come to notice the request, so the batch is ended at
    // once and no timer is needed.
    if (FOneDeviceCmdDecisionPending) {
        // Nothing is in flight that could honour the cancel.
        FOneDeviceCmdDecisionPending = false;
        CancelEndSingleBatch();
        return;
    }
    // The request flag waits for the exchange in flight; the timer forces the end if that takes
    // too long.
    ArmTimeOutTimer();
}

void TBaseHARTNetwork::ArmTimeOutTimer()
{
    // A timer already running is not restarted, so repeated cancels cannot keep pushing the forced
    // end away.
    if (FTimeOutTimer_Progress)
        return;
    FTimeOutTimer_Progress = true;
    FTimeOutTimer_CancelTime->start(int(FTimeOutTimer_TimeOutValue));
}

void TBaseHARTNetwork::StopTimeOutTimer()
{
    FTimeOutTimer_Progress = false;
    FTimeOutTimer_CancelTime->stop();
}

// A cancel that no reply honoured in time: the forced end abandons the exchange in
// flight, so its late outcome cannot reach whatever runs next.
void TBaseHARTNetwork::TimeOutTimerFired()
{
    // A timeout that arrives after StopTimeOutTimer has cleared the flag is ignored.
    if (!FTimeOutTimer_Progress)
        return;
    // Disarmed before the forced end, so that a cancel started from there can arm the timer anew.
    StopTimeOutTimer();
    Log(QStringLiteral("SYS"), TimeOutHaltText(), LogClass_AutoByClassName);
    switch (FSystemStatus) {
    case sys_stat_IDLE_BUT_AutoRepeatTimerActive: StopAutoTimerRepeatMode(); break;
    case sys_stat_DETECTING: CancelEndDetectByTimeOut(); break;
    case sys_stat_GETDevINFO:
        // Without a running multi batch this state is handled like a single command and falls
        // through to the default branch.
        if (MultiBatchInProgress()) {
            EndMultiBatchByTimeOut();
            break;
        }
        [[fallthrough]];
    default:
        if (FSystemStatus == sys_stat_NetworkPolling || FSystemStatus == sys_stat_NetworkPollingIsPaused) {
            DevicesPollingStopAtOnce();
        } else if (FSystemStatus == sys_stat_RecordingNormalMode || FSystemStatus == sys_stat_RecordingSilentMode) {
            // Polling and recording have their own immediate stop; the two branches below discard
            // the exchange themselves before they end the batch.
            StopRecordingAtOnce();
        } else if (FLeaveRemotePending) {
            // While leaving remote mode is pending the batch takes its ordinary finish instead of
            // the cancelled one used below.
            DiscardExchange();
            FinishSingleBatch();
        } else {
            DiscardExchange();
            CancelEndSingleBatch();
        }
        break;
    }
}
