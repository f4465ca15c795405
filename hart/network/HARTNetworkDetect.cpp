#include "HARTNetwork.h"

#include "ComEngine.h"
#include "DevHartGeneric.h"
#include "DevIdentDataHolder.h"
#include "Format.h"

// Detection over the polling addresses: a temporary generic engine walks its
// identification batch (command 0, then tag/descriptor/date and message of a device
// that answered) once per address, with the single batch's walk. Every new device
// gets a controller from the factory. A device is known by its full unique id
// (manufacturer, type and 24-bit id): two devices may share the 24-bit id.

namespace {
constexpr uint8_t HARTNetworkDetect_MaxAddress = 63;
constexpr uint8_t HARTNetworkDetect_Busy = 32;

bool HARTNetworkDetect_IsIdentCmd(uint16_t aCmd)
{
    return aCmd == 0 || aCmd == 11 || aCmd == 21;
}
} // namespace

void TBaseHARTNetwork::Detect(uint8_t aMaxAddress)
{
    FMaxDetectIndex = std::min(aMaxAddress, HARTNetworkDetect_MaxAddress);
    FSpecialDetectModeNoClearDevList = false;
    StartDetect();
}

void TBaseHARTNetwork::SpecialDetect(uint8_t MaxRetryNum, bool OnlyFirstDetectOn, uint8_t start_cim, uint8_t end_cim,
                                     bool aNoClearDeviceListBeforeStarDetect)
{
    if (end_cim < start_cim || start_cim > HARTNetworkDetect_MaxAddress)
        return;
    end_cim = std::min(end_cim, HARTNetworkDetect_MaxAddress);
    FSpecialDetectKezdoCim = start_cim;
    FSpecialDetectVegCim = end_cim;
    FSpecialDetectMetodOn = true;
    FSpecialDetectMaxRetryNum = MaxRetryNum;
    FMaxDetectIndex = end_cim;
    FSpecialDetectModeNoClearDevList = aNoClearDeviceListBeforeStarDetect;
    FSpecialDetectOnlyFirstDetectOn = OnlyFirstDetectOn;
    StartDetect();
}

// Only a running scan is cancelled: a watchdog armed with nothing to cancel would
// fire into whatever starts next.
void TBaseHARTNetwork::DetectCancel()
{
    if (!FDetectInProgress)
        return;
    FDetectStopRequest = true;
    ArmTimeOutTimer();
}

void TBaseHARTNetwork::CancelEndDetectByTimeOut()
{
    if (!FDetectInProgress)
        return;
    DiscardExchange();
    CancelEndDetect();
}

void TBaseHARTNetwork::SetDeviceIDPossibleZeroModeEnabled(bool Value)
{
    if (Value == FDevIDPossibleZeroModeOn)
        return;
    FDevIDPossibleZeroModeOn = Value;
    for (int i = 0; i < FDevices.size(); ++i)
        if (THART_Generic *engine = GetDevice(uint8_t(i)))
            engine->SetDevIDIsPossibleZeroModeOn(Value);
}

void TBaseHARTNetwork::SetDevIDPossibleZeroModeATDevIndex(int32_t devIndex, bool enabled)
{
    if (devIndex < 0 || devIndex >= FDevices.size())
        return;
    if (THART_Generic *engine = GetDevice(uint8_t(devIndex)))
        engine->SetDevIDIsPossibleZeroModeOn(enabled);
}

bool TBaseHARTNetwork::GetDevIDPossibleZeroModeATDevIndex(int32_t devIndex) const
{
    if (devIndex < 0 || devIndex >= FDevices.size())
        return false;
    const THART_Generic *engine = GetDevice(uint8_t(devIndex));
    return engine && engine->DevIDIsPossibleZeroModeOn();
}

// ============================================================ the scan

// A scan or multi-device batch starts only on a quiet, idle line: a second exchange
// must never overlap one in flight, nor another operation's walk.
bool TBaseHARTNetwork::LineBusyForMultiWork() const
{
    const bool idle = FSystemStatus == sys_stat_IDLE || FSystemStatus == sys_stat_IDLE_BUT_AutoRepeatTimerActive;
    return !idle || FDetectInProgress || FBatchInProgress || FBatchRunning || FExchangeInFlight
           || FLeaveRemotePending;
}

void TBaseHARTNetwork::StartDetect()
{
    StopAutoTimerRepeatMode();
    StopRecordingAtOnce();
    if (LineBusyForMultiWork()) {
        Log(QStringLiteral("ERR"), QStringLiteral("Detect refused: the line is busy!"), LogClass_AutoByClassName);
        return;
    }
    FDetectStopRequest = false;
    if (!FSpecialDetectModeNoClearDevList) {
        FPollingList.clear(); // its items name devices by index: none outlives the list
        Devices_FreeAll();
    }
    detectindex = 0;
    batchcmdindex = 0;
    if (IHartLineTransport *line = ComEngine())
        line->SetMaxRetryCount(FSpecialDetectMaxRetryNum);
    BindComEngineHandlers({[this](const QByteArray &frame) { OnDetectReceived(frame); },
                           [this](TComFault fault, const QString &text) { OnDetectError(fault, text); },
                           [this](const QString &text) { AbortDetect(text); }});
    HART_DeviceForDetection = NewObject<THART_Generic>(this);
    HART_DeviceForDetection->SetDevIDIsPossibleZeroModeOn(FDevIDPossibleZeroModeOn);
    detectindex = FSpecialDetectKezdoCim;
    FDetectInProgress = true;
    FWalkOwner = walkDetect;
    SetSystemStatus(sys_stat_DETECTING);
    DeliverToLinks(&THARTNetworkEventLinks::FOnDeviceSearchingStart, this, int32_t(detectindex),
                   FSpecialDetectMetodOn);
    if (const TDeviceSearchingStartEvent handler = FOnDeviceSearchingStart)
        handler(this, int32_t(detectindex), FSpecialDetectMetodOn);
    if (FDetectInProgress)
        DetectAddress();
}

// The identification batch of the address detectindex, up to its first request.
void TBaseHARTNetwork::DetectAddress()
{
    THART_Generic *det = HART_DeviceForDetection;
    // The texts of the device at the previous address must not pass to a new device
    // whose own texts are not read.
    det->SetTag(QString());
    det->SetDescriptor(QString());
    det->SetMessage(QString());
    det->SetDate(0);
    det->DeviceIdentData()->SetLongTag(QString());
    det->PrepareReadCmd000AndDevIDInfos(detectindex, FMaxDetectIndex);
    DetectProgress(detectindex, f_searching);
    FAktCmdBatchCommandNum = int32_t(det->BatchList().size());
    FAktCmdBatchIndexNum = 0;
    batchcmdindex = 0;
    if (!PreWalk(det->BatchList())) {
        DetectNextAddress();
        return;
    }
    SendItem();
}

void TBaseHARTNetwork::DetectNextAddress()
{
    if (!FDetectInProgress)
        return;
    if (FDetectStopRequest && DetectCancelConfirmed()) {
        CancelEndDetect();
        return;
    }
    if ((!FOnlyFirstDetect || FDevices.isEmpty()) && detectindex < FMaxDetectIndex) {
        ++detectindex;
        if (FSpecialDetectMetodOn
            && (detectindex > FSpecialDetectVegCim || (FSpecialDetectOnlyFirstDetectOn && !FDevices.isEmpty()))) {
            EndDetect();
            return;
        }
        DetectAddress();
        return;
    }
    EndDetect();
}

// A requested cancel stands unless the one who answers (the handler, else the links,
// the last answer standing) keeps the scan going.
bool TBaseHARTNetwork::DetectCancelConfirmed()
{
    StopTimeOutTimer();
    bool enabled = true;
    AskHandlerOrLinks(FOnCancelOfDetect, &THARTNetworkEventLinks::FOnDeviceSearchingCancel, this,
                      uint8_t(GetDeviceCount()), enabled);
    FDetectStopRequest = enabled;
    return enabled;
}

// The total is always the highest polling address, also for a special scan.
void TBaseHARTNetwork::DetectProgress(uint8_t aPosition, TFoundTypes aKind, const QString &aText)
{
    if (FDetectStopRequest)
        return;
    DeliverToLinks(&THARTNetworkEventLinks::FOnDeviceSearchingProgress, this, int32_t(aPosition),
                   int32_t(HARTNetworkDetect_MaxAddress), aKind, aText);
    if (const TDeviceSearchingProgressEvent handler = FOnDeviceSearchingProgress)
        handler(this, int32_t(aPosition), int32_t(HARTNetworkDetect_MaxAddress), aKind, aText);
    FDetectStateProgress = aKind;
}

void TBaseHARTNetwork::RaiseErrorOfDetect(const QString &aText, bool aProcessEnd)
{
    const auto count = uint8_t(GetDeviceCount());
    DeliverToLinks(&THARTNetworkEventLinks::FOnErrorOfDetect, this, count, aText, aProcessEnd);
    if (const TErrorOfDetectEvent handler = FOnErrorOfDetect)
        handler(this, count, aText, aProcessEnd);
}

// ============================================================ replies

void TBaseHARTNetwork::OnDetectReceived(const QByteArray &aFrame)
{
    THART_Generic *det = HART_DeviceForDetection;
    if (!FDetectInProgress || !det)
        return;
    const TComError result = det->Process(aFrame);
    TakeProcessedReply(result, det);
    if (result != cerr_OK) {
        DetectReplyFailed(result, det);
        return;
    }
    RefreshKnownDevice(det);
    if (HARTNetworkDetect_IsIdentCmd(det->FCmdReceived)) {
        DetectFoundDevice(det);
    } else {
        DetectProgress(detectindex, f_searching, det->GetLastReceivedCommandNameStr());
        if (TDev_HartGeneric *known = FindDeviceByUniqueId(det->GetDeviceIDData()))
            RaiseDeviceChanged(known->DeviceHARTEngine(), FSystemStatus);
    }
    if (FDetectInProgress)
        DoNextBatchStep(true);
}

// A damaged or busy reply is asked again up to the limit; any other failure gives
// the address up.
void TBaseHARTNetwork::DetectReplyFailed(TComError aResult, THART_Generic *aDet)
{
    if (HARTNetworkDetect_IsIdentCmd(aDet->FCmdReceived))
        DetectProgress(detectindex, f_notfound);
    if (aResult == cerr_FRAMEERROR) {
        const THART_FRAMERROR frameError = aDet->GetLastFrameError();
        const bool named = frameError == hferr_CRC || frameError == hferr_LEN
                           || (frameError == hferr_NONE
                               && aDet->LastResponseCodes().ResponsesCMD == HARTNetworkDetect_Busy);
        Log(QStringLiteral("FERR"),
            named ? QStringLiteral("HART: ") + HARTFrameErrorStr(frameError) : QStringLiteral("FRAMEERROR!"),
            LogClass_AutoByClassName);
        if (ReplyIsRefusal(aDet)) {
            // The device's answer stands: the request is not asked again, the walk goes on.
            RaiseErrorOfDetect(HartDeviceText(aDet), false);
            DoNextBatchStep(true);
            return;
        }
        if (TransportReSendNum() <= FMaxReSendRetryNum) {
            TransportReSend();
            return;
        }
        RaiseErrorOfDetect(QStringLiteral("Frame error"), false);
    } else {
        Log(QStringLiteral("ERR"), QStringLiteral("Error by device detect..."), LogClass_AutoByClassName);
        RaiseErrorOfDetect(QStringLiteral("Unknow error"), false);
    }
    DetectNextAddress();
}

void TBaseHARTNetwork::DetectFoundDevice(THART_Generic *aDet)
{
    const TDevice id = aDet->GetDeviceIDData();
    const QString idText = Format(QStringLiteral("Found device (%0.2x.%0.2x.%0.6x)..."),
                                  {id.DevFactID, id.DevTypeID, id.DevID}, TFormatSettings::Invariant());
    switch (AddDetectedDevice()) {
    case det_Added:
        DetectProgress(detectindex, f_found);
        Log(QStringLiteral("SYS"), idText, LogClass_AutoByClassName);
        // The texts of a device whose id is 0 cannot be addressed unless zero mode is on.
        if (id.DevID == 0 && !FDevIDPossibleZeroModeOn)
            aDet->ClearReadCmd000SuccessfullOkState();
        break;
    case det_AlreadyInList:
        DetectProgress(detectindex, f_found_but_not_supported);
        Log(QStringLiteral("SYS"), idText + QStringLiteral(", but this is already in the list!"), LogClass_Warning);
        if (id.DevID == 0 && !FDevIDPossibleZeroModeOn)
            aDet->ClearReadCmd000SuccessfullOkState();
        break;
    case det_NotSupported:
        DetectProgress(detectindex, f_found_but_not_supported);
        aDet->ClearReadCmd000SuccessfullOkState();
        Log(QStringLiteral("SYS"), idText + QStringLiteral(", but not supported!"), LogClass_AutoByClassName);
        break;
    }
}

// A device already in the list takes the texts the scan read from it.
void TBaseHARTNetwork::RefreshKnownDevice(THART_Generic *aDet)
{
    TDev_HartGeneric *known = FindDeviceByUniqueId(aDet->GetDeviceIDData());
    THART_Generic *engine = known ? known->DeviceHARTEngine() : nullptr;
    if (!engine)
        return;
    engine->SetReceivedTransmittedCmdNum(aDet->FCmdReceived, aDet->FCmdTransmitted);
    const bool tag = aDet->FReadCmd000TagDateRdSuccessfull;
    const bool message = aDet->FReadCmd000MsgRdSuccessfull;
    if (tag) {
        engine->SetTag(aDet->GetTag());
        engine->SetDescriptor(aDet->GetDescriptor());
        engine->SetDate(aDet->GetDate());
    }
    if (message)
        engine->SetMessage(aDet->GetMessage());
    if (tag || message)
        RaiseDeviceChanged(engine, FSystemStatus);
}

TDev_HartGeneric *TBaseHARTNetwork::FindDeviceByUniqueId(const TDevice &aId) const
{
    for (TDev_HartGeneric *controller : FDevices) {
        const THART_Generic *engine = controller->DeviceHARTEngine();
        if (!engine)
            continue;
        const TDevice d = engine->GetDeviceIDData();
        if (d.DevID == aId.DevID && d.DevFactID == aId.DevFactID && d.DevTypeID == aId.DevTypeID)
            return controller;
    }
    return nullptr;
}

TBaseHARTNetwork::TDetectAddResult TBaseHARTNetwork::AddDetectedDevice()
{
    THART_Generic *det = HART_DeviceForDetection;
    const TDevice id = det->GetDeviceIDData();
    if (FindDeviceByUniqueId(id))
        return det_AlreadyInList;
    const int32_t index = GetDeviceCount();
    TDev_HartGeneric *controller = CreateDeviceController(id, index);
    THART_Generic *engine = controller ? controller->DeviceHARTEngine() : nullptr;
    if (!engine) {
        delete controller;
        return det_NotSupported;
    }
    engine->SetDeviceIDData(id);
    engine->CopyUniqueIDDataFromOther(det);
    engine->SetIndex(uint8_t(index));
    engine->SetDevIDIsPossibleZeroModeOn(FDevIDPossibleZeroModeOn);
    engine->SetReceivedTransmittedCmdNum(det->FCmdReceived, det->FCmdTransmitted);
    Devices_Append(controller);
    return det_Added;
}

void TBaseHARTNetwork::OnDetectError(TComFault aFault, const QString &aText)
{
    if (!FDetectInProgress)
        return;
    if (aFault != comf_NoAnswer) {
        AbortDetect(aText);
        return;
    }
    RaiseErrorOfDetect(QStringLiteral("No answer"), false);
    DetectProgress(detectindex, f_notfound);
    DetectNextAddress();
}

// ============================================================ ends

// Every end of a scan is raised on an idle line: its listeners start the next work
// on it at once (the device list its tag reading), which a busy line would refuse.

// An aborted scan forgets its special settings as an ended one does, so that the
// next plain scan covers its own range.
void TBaseHARTNetwork::AbortDetect(const QString &aText)
{
    if (!FDetectInProgress)
        return;
    FinishDetect();
    SetSystemStatus(sys_stat_IDLE);
    RaiseErrorOfDetect(aText, true);
}

void TBaseHARTNetwork::FinishDetect()
{
    DiscardExchange();
    StopTimeOutTimer();
    delete HART_DeviceForDetection;
    HART_DeviceForDetection = nullptr;
    FWalkOwner = walkSingle;
    BindSingleBatchHandlers();
    FDetectInProgress = false;
    FDetectStopRequest = false;
    FSpecialDetectKezdoCim = 0;
    FSpecialDetectVegCim = HARTNetworkDetect_MaxAddress;
    FSpecialDetectMetodOn = false;
    FSpecialDetectMaxRetryNum = 1;
    FSpecialDetectOnlyFirstDetectOn = false;
}

void TBaseHARTNetwork::EndDetect()
{
    if (!FDetectInProgress)
        return;
    FinishDetect();
    SetSystemStatus(sys_stat_IDLE);
    const auto count = uint8_t(GetDeviceCount());
    DeliverToLinks(&THARTNetworkEventLinks::FOnEndOfDetect, this, count);
    if (const TNEndOfDetectEvent handler = FOnEndOfDetect)
        handler(this, count);
}

void TBaseHARTNetwork::CancelEndDetect()
{
    if (!FDetectInProgress)
        return;
    FinishDetect();
    SetSystemStatus(sys_stat_IDLE);
    const auto count = uint8_t(GetDeviceCount());
    DeliverToLinks(&THARTNetworkEventLinks::FOnDeviceSearchingEndCancel, this, count);
    if (const TDeviceSearchingEndCancelEvent handler = FOnCancelEndOfDetect)
        handler(this, count);
}
