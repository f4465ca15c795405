/*
 * Builds the adapter port and ties it to its command engine, its wanted settings and the catch
 * timer through callbacks. Outgoing frames, changes and log messages of the engine pass through
 * the port, while changes to the wanted settings can trigger a send of their own. The hooks give
 * the command-mode layer its reply times, its way to send list steps and its actions after
 * opening. When a list ends, the notifications and line changes here carry the outcome to
 * listeners and to the user's port settings. The destructor detaches the callbacks before the
 * children go.
 */
#include "KUL703TComPort.h"
#include "FlagScope.h"

#include "MyTimer.h"

#include <QPointer>
#include <algorithm>
#include <cstring>
#include <iterator>

// ================================================================ TKUL703EventLink

void TKUL703EventLink::AssignTo(TPersistent *Dest)
{
    // For a Dest of another class the cast gives null, and only the base class part runs.
    if (auto *dest = qobject_cast<TKUL703EventLink *>(Dest)) {
        AssignCmdModeEventsTo(dest);
        dest->FOnBridgeModeChanged = FOnBridgeModeChanged;
        dest->FOnEnteredProgramedMode = FOnEnteredProgramedMode;
    }
    TBaseEventLink::AssignTo(Dest);
}

// ============================================================ TCustomComportKUL703

TCustomComportKUL703::TCustomComportKUL703(QObject *AOwner) : TCustomComportCmdMode(AOwner)
{
    FGapTime = 420;
    FTimeOutTime = 420;
    FDevSubTypeID = -1;

    FCatchTimer = new TMyTimer(this);
    FCatchTimer->SetEnabled(false);
    FCatchTimer->SetThreaded(true);
    FCatchTimer->SetInterval(1000);
    // The timer stays off until CatchSend arms it, and its interval is set anew for each phase, so
    // the 1000 here is only a starting value.
    FCatchTimer->SetOnTimer([this](QObject *) { CatchTimerTick(); });

    FCommandEngine = NewObject<TKUL703CommandEngine>(this);
    FCommandEngine->SetOnOutgoingFrameAssembledComplete(
        [this](QObject *, const QByteArray &aFrame, int32_t aCount) { EngineFrameAssembled(aFrame, aCount); });
    FCommandEngine->SetOnChanged([this](QObject *) { EngineChanged(); });
    FCommandEngine->SetOnLogMsg([this](QObject *, const QString &aClass, const QString &aMsg, int32_t aType) {
        LogMsg(aClass, aMsg, aType);
    });

    InitCommandSettings(FCommandEngineComPortSettings, br9600, prNone);
    {
        // Marks the load as the port's own change of the settings. The surrounding block limits
        // the flag to this one call.
        TFlagScope sync(FUserComPortSettingsChanging);
        FUserComPortSettings->LoadFromComport(this);
    }

    FAdditionalConfigSettings = new TKUL703CmdEConfigSettings(nullptr, this);
    FAdditionalConfigSettings->OnChanged = [this](QObject *) {
        // Both conditions matter: PrepareList sets the second flag while it fills in the wanted
        // values, so those changes travel in the command list and do not also trigger a full
        // configuration send.
        if (FCommandSendSettings.testFlag(CmdSendSet_SendImmediately) && !FTempDisableApplyCommandSettings)
            SendAllAdditionalConfigSettingsTo();
    };
}

TCustomComportKUL703::~TCustomComportKUL703()
{
    // The callbacks capture this, but the child objects are deleted only later, in the QObject
    // destructor, when the members of this class are already gone. They must be detached here so
    // that no late tick or engine event reaches a half-destroyed port.
    BeginDestroy();
    OnBridgeModeChanged = nullptr;
    OnEnteredProgramedMode = nullptr;
    OnCatchCmdError = nullptr;
    OnCatchBufferReceived = nullptr;
    FCatchTimer->SetOnTimer(nullptr);
    FCatchTimer->SetEnabled(false);
    FCommandEngine->SetOnOutgoingFrameAssembledComplete(nullptr);
    FCommandEngine->SetOnChanged(nullptr);
    FCommandEngine->SetOnLogMsg(nullptr);
    FAdditionalConfigSettings->OnChanged = nullptr;
}

// -------------------------------------------------------------------- settings

void TCustomComportKUL703::SetAdditionalConfigSettings(TKUL703CmdEConfigSettings *Value)
{
    // Copies into the existing object and never takes over the pointer, so the OnChanged handler
    // and the ownership stay intact. Null and the object itself are ignored.
    if (Value && Value != FAdditionalConfigSettings)
        FAdditionalConfigSettings->Assign(Value);
}

namespace {

QString ApiText(const TKUL703ApiAndBootloaderVersion &v)
{
    if (v.Major == 0 && v.Minor == 0 && v.PatchNumber == 0)
        return QStringLiteral("??");
    return QStringLiteral("%1.%2 (%3)").arg(v.Major).arg(v.Minor).arg(v.PatchNumber);
}

// The rate in a setting's name; 0 for the custom and unsupported settings.
int32_t RateOf(TKUL703IntfBaud aSetting)
{
    // Indexed by the enumeration value, so the order must follow TKUL703IntfBaud: index 12 gives
    // 115200. A value past the end gives 0, which MoveUserLineTo treats as no rate.
    static constexpr int32_t Rates[] = {0,      0,      9600,   11520,  12500,  19200,   23040,  25000,
                                        38400,  41666,  57600,  62500,  115200, 125000,  208333, 230400,
                                        250000, 312500, 460800, 500000, 1000000, 2000000};
    const auto i = size_t(aSetting);
    return i < std::size(Rates) ? Rates[i] : 0;
}

} // namespace

QString TCustomComportKUL703::FWVersionInStr() const
{
    const TKUL703FWVersion v = FWVersion();
    if (v.MajorVer == 0 && v.MinorVer == 0)
        return QStringLiteral("??");
    return QStringLiteral("%1.%2").arg(v.MajorVer).arg(v.MinorVer);
}

QString TCustomComportKUL703::ApiVersionInStr() const
{
    return ApiText(ApiVersion());
}

QString TCustomComportKUL703::BootloaderVersionInStr() const
{
    return ApiText(BootloaderVersion());
}

// ------------------------------------------------------------ command-mode hooks

int32_t TCustomComportKUL703::CommandReplyTimeOut(uint8_t aCmdNum, int32_t aDefault)
{
    switch (aCmdNum) {
    case 0:
    case 4:
    case 5:
    case 6:
    case 7:
        return 3000;
    case 16:
    case 31:
    case 32:
        return 5000;
    default:
        return aDefault;
    }
}

int32_t TCustomComportKUL703::CommandReplyGap(uint8_t aCmdNum, int32_t aDefault)
{
    return aCmdNum == 16 ? 500 : aDefault;
}

int32_t TCustomComportKUL703::ReplyGap() const
{
    // The gap follows the command sent last, so a reply to command 16 may pause for 500 ms before
    // it counts as finished, while others use FGapTime.
    return CommandReplyGap(FCommandEngine->LastTransmittedCmdNum(), FGapTime);
}

bool TCustomComportKUL703::SendStepCmd(uint8_t aCmdNum, int32_t aQueryValue)
{
    // Goes straight to the engine. The port's own SendCmd would refuse the step as busy, because a
    // list is running at this moment.
    return FCommandEngine->SendCmd(aCmdNum, aQueryValue);
}

bool TCustomComportKUL703::AutoCloseWanted() const
{
    // The port closes itself only in communication mode 0; in any other mode it stays open even
    // with the option set.
    return FCommandEngine->CommunicationMode() == 0
           && FCommandSendSettings.testFlag(CmdSendSet_ClosePortAutoAfterSendFinish);
}

void TCustomComportKUL703::AfterOpenCommands()
{
    if (FCatchBufferModeOn)
        return;
    // Reading version and status takes precedence: if both options are set, the settings are not
    // sent. This read waits for its list, so opening can take up to OperationWaitTime.
    if (FCommandSendSettings.testFlag(CmdSendSet_ReadFWVerAndStatusAfterOpen))
        SendReadFwVerAndStatusCmdTo(true);
    else if (FCommandSendSettings.testFlag(CmdSendSet_SendSettingsAfterOpen))
        SendAllAdditionalConfigSettingsTo();
}

// ------------------------------------------------------------- notifications

void TCustomComportKUL703::NotifyBridgeModeChanged(TKUL703BridgeMode aMode)
{
    DeliverToLinks(LinkEvent(&TKUL703EventLink::FOnBridgeModeChanged), aMode);
    if (OnBridgeModeChanged)
        OnBridgeModeChanged(this, aMode);
}

void TCustomComportKUL703::NotifyEnteredProgramedMode(bool aEntered, TKUL703PrModesType aMode)
{
    DeliverToLinks(LinkEvent(&TKUL703EventLink::FOnEnteredProgramedMode), aEntered, aMode);
    if (OnEnteredProgramedMode)
        OnEnteredProgramedMode(this, aEntered, aMode);
}

// ---------------------------------------------------------------- user line

bool TCustomComportKUL703::MoveUserLineTo(TKUL703IntfBaud aSetting, int32_t aCustomRate)
{
    int32_t rate = RateOf(aSetting);
    // The table holds 0 for the custom setting, so the caller's rate is used instead. A rate of 0
    // or less is refused before any setting is touched.
    if (aSetting == kulIntfBRCustom)
        rate = aCustomRate;
    if (rate <= 0)
        return false;
    const TBaudRate baud = IntToBaudRate(rate);
    // The update bracket joins the rate and the custom rate into one change, so the line is not
    // switched with only half of the new values. The custom rate is written only when
    // IntToBaudRate finds no standard value.
    FUserComPortSettings->BeginUpdate();
    FUserComPortSettings->SetBaudRate(baud);
    if (baud == brCustom)
        FUserComPortSettings->SetCustomBaudRate(rate);
    FUserComPortSettings->EndUpdate();
    return true;
}

bool TCustomComportKUL703::ChangeUserPortBaudToBridgeBaud()
{
    return MoveUserLineTo(FAdditionalConfigSettings->BridgeModeBaudSettings(),
                          int32_t(FAdditionalConfigSettings->BridgeModeCustomBaudRate()));
}

bool TCustomComportKUL703::ChangeUserPortBaudToAdditionalBaud()
{
    // No custom rate applies to programming modes. Passing -1 makes MoveUserLineTo return false
    // for the custom setting and leave the line alone.
    return MoveUserLineTo(FAdditionalConfigSettings->BaudSettings(), -1);
}
