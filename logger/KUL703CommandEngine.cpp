/*
 * Turns numbered commands into checksummed frames for the adapter and mirrors its replies in a
 * settings record. Commands pass through SendCmd or SendNamed to Build, which writes prefix and
 * command byte. Replies enter at ProcessReceivedData, are checked and decoded by CheckInboundFrame
 * and DecodeStatus, and are then judged by the command they answer. The record's setters can send
 * commands themselves, so FProcessingProgress must be set while a reply is decoded. The firmware
 * version has to be known before the bootloader or API version is asked for.
 */
#include "KUL703CommandEngine.h"

#include "FlagScope.h"

namespace {

constexpr uint8_t KUL703CommandPrefix = 0x35;

// Command byte of an engine command number; false for numbers without one.
bool KUL703CommandByte(uint8_t aCmdNum, uint8_t aDevBaudCode, uint8_t &aByte)
{
    // Bits 5 to 7 carry the baud code: 3 becomes 0x60, so command 6 gives 0x62. Higher bits of the
    // argument are dropped.
    const uint8_t code = uint8_t((aDevBaudCode & 0x07) << 5);
    switch (aCmdNum) {
    case 0: aByte = 0x00; return true;
    case 1: aByte = 0x05; return true;
    case 2: aByte = 0x07; return true;
    case 3: aByte = 0x01; return true;
    case 4: aByte = 0x03; return true;
    case 5: aByte = 0x04; return true;
    case 6: aByte = code | 0x02; return true;
    case 7: aByte = code | 0x06; return true;
    case 33: aByte = 0x0D; return true;
    case 34: aByte = 0x0E; return true;
    default: break;
    }
    for (const TKUL703ProgModeRow &row : KUL703ProgModeTable())
        if (row.Command == aCmdNum) {
            // Bit 4 marks a programming command and bits 0 to 3 name the MCU: baud code 2 with
            // MCUCode 3 gives 0x40 | 0x10 | 0x03 = 0x53.
            aByte = uint8_t(code | 0x10 | (row.MCUCode & 0x0F));
            return true;
        }
    return false;
}

bool TakesDevBaudCode(uint8_t aCmdNum)
{
    return aCmdNum == 6 || aCmdNum == 7 || (aCmdNum >= 16 && aCmdNum <= 19) || (aCmdNum >= 30 && aCmdNum <= 32);
}

} // namespace

// ------------------------------------------------------ TKUL703CmdEConfigSettings

TKUL703CmdEConfigSettings::TKUL703CmdEConfigSettings(TKUL703CommandEngine *aCommandEngine, QObject *parent)
    : TPersistent(parent), FOwnerCommandEngine(aCommandEngine)
{
    Init();
}

// Writes the fields directly, so it raises no event and sends nothing. The two EnabledChangeBaud
// flags and the update nesting depth keep their values.
void TKUL703CmdEConfigSettings::Init()
{
    FOperatingMode = kulMMode_AdapterModeOn;
    FTargetPowerMode = kulPWMode_TargetPowerOff;
    FBridgeMode = kulBridgeMode_Off;
    FSerIntfBaudSettings = kulIntfBR9600;
    FBridgeModeBaudSettings = kulIntfBR9600;
    FBridgeModeCustomBaudRate = 0;
    FDevBaudratesByte = 0;
    FDevSelMCUTypeByte = 0;
    FSelProgMode = kulmodes_Adapter;
    FChangedConfSettings = false;
    FKUL703UzemMode = 0;
}

void TKUL703CmdEConfigSettings::AssignTo(TPersistent *Dest)
{
    // The fields are written past the setters; going through them would make an engine-owned
    // destination send commands in the middle of the copy.
    auto *d = qobject_cast<TKUL703CmdEConfigSettings *>(Dest);
    if (!d) {
        TPersistent::AssignTo(Dest);
        return;
    }
    d->FOperatingMode = FOperatingMode;
    d->FTargetPowerMode = FTargetPowerMode;
    d->FBridgeMode = FBridgeMode;
    d->FSerIntfBaudSettings = FSerIntfBaudSettings;
    d->FDevBaudratesByte = FDevBaudratesByte;
    d->FDevSelMCUTypeByte = FDevSelMCUTypeByte;
    d->FSelProgMode = FSelProgMode;
    d->FBridgeModeBaudSettings = FBridgeModeBaudSettings;
    d->FBridgeModeCustomBaudRate = FBridgeModeCustomBaudRate;
    d->FEnabledChangeBaudAtSetBridgeModeOnSuccess = FEnabledChangeBaudAtSetBridgeModeOnSuccess;
    d->FEnabledChangeBaudAtSetProgModeOnSuccess = FEnabledChangeBaudAtSetProgModeOnSuccess;
}

bool TKUL703CmdEConfigSettings::IsEqual(const TKUL703CmdEConfigSettings *aOther) const
{
    return aOther && FOperatingMode == aOther->FOperatingMode && FSerIntfBaudSettings == aOther->FSerIntfBaudSettings
           && FTargetPowerMode == aOther->FTargetPowerMode && FBridgeMode == aOther->FBridgeMode
           && FDevBaudratesByte == aOther->FDevBaudratesByte && FDevSelMCUTypeByte == aOther->FDevSelMCUTypeByte;
}

// Sends even when the value is unchanged, because SendByOwner runs whether or not StoreOnly stored
// anything. The command is built from the whole record, so the fields the new mode needs have to
// be stored beforehand.
void TKUL703CmdEConfigSettings::SetOperatingMode(TKUL703UzemMode aValue)
{
    StoreAndSend(FOperatingMode, aValue);
}

void TKUL703CmdEConfigSettings::SetTargetPowerMode(TKUL703TargetPWMode aValue)
{
    StoreAndSend(FTargetPowerMode, aValue);
}

void TKUL703CmdEConfigSettings::SetBridgeMode(TKUL703BridgeMode aValue)
{
    StoreAndSend(FBridgeMode, aValue);
}

void TKUL703CmdEConfigSettings::SetBaudSettings(TKUL703IntfBaud aValue)
{
    StoreAndSend(FSerIntfBaudSettings, aValue);
}

void TKUL703CmdEConfigSettings::SetBaudRatesByte(uint8_t aValue)
{
    StoreAndSend(FDevBaudratesByte, aValue);
}

void TKUL703CmdEConfigSettings::SetSelectedMCUTypeByte(uint8_t aValue)
{
    StoreAndSend(FDevSelMCUTypeByte, aValue);
}

// Outside an update the mark stays set until ClearChangedFlage, Init or the next outermost
// BeginUpdate. Inside one the event waits for EndUpdate.
void TKUL703CmdEConfigSettings::MarkChanged()
{
    FChangedConfSettings = true;
    if (FUpdateCount == 0 && OnChanged)
        OnChanged(this);
}

// DecodeStatus writes reported values through the sending setters; without the ProcessingProgress
// test a status reply would trigger new commands to the adapter.
void TKUL703CmdEConfigSettings::SendByOwner()
{
    if (FOwnerCommandEngine && !FOwnerCommandEngine->ProcessingProgress())
        FOwnerCommandEngine->SendCompleteConfigSettings();
}

void TKUL703CmdEConfigSettings::BeginUpdate()
{
    if (FUpdateCount++ == 0) {
        FChangedConfSettings = false;
        if (OnBeginUpdate)
            OnBeginUpdate(this);
    }
}

void TKUL703CmdEConfigSettings::EndUpdate()
{
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount > 0)
        return;
    if (FChangedConfSettings && OnChanged)
        OnChanged(this);
    // Cleared after OnChanged, so that handler still sees IsChanged, while the OnEndUpdate handler
    // no longer does.
    FChangedConfSettings = false;
    if (OnEndUpdate)
        OnEndUpdate(this);
}

// ----------------------------------------------------------- TKUL703CommandEngine

TKUL703CommandEngine::TKUL703CommandEngine(QObject *AOwner) : TBaseCommandEngine(AOwner)
{
    FConfigSettings = new TKUL703CmdEConfigSettings(this, this);
}

void TKUL703CommandEngine::Init()
{
    TBaseCommandEngine::Init();
    FFWVersion = {};
    FBootloaderVersion = {};
    FApiVersion = {};
    if (FConfigSettings)
        FConfigSettings->Init();
    FCommunicationMode = 0;
    FLastStatusQverySuccessfullOk = false;
    FLastEnterProgModeOnSuccessfullOk = false;
}

void TKUL703CommandEngine::Build(uint8_t aCmdNum, uint8_t aCommandByte)
{
    if (aCmdNum == 1)
        FLastStatusQverySuccessfullOk = false;
    if (aCmdNum >= 16 && aCmdNum <= 19)
        FLastEnterProgModeOnSuccessfullOk = false;
    BeginFrame(aCmdNum);
    PutByte(KUL703CommandPrefix);
    PutByte(aCommandByte);
    EndFrame();
}

bool TKUL703CommandEngine::SendNamed(uint8_t aCmdNum)
{
    uint8_t byte = 0;
    if (FProcessingProgress || !KUL703CommandByte(aCmdNum, 0, byte))
        return false;
    Build(aCmdNum, byte);
    return true;
}

bool TKUL703CommandEngine::SendCmd(uint8_t aCmdNum, int32_t aCmdParam0)
{
    if (aCmdNum <= 3)
        return SendNamed(aCmdNum);
    // A negative parameter selects the baud code stored in the record; otherwise the parameter's
    // low three bits count. With 3 stored, command 6 goes out as 0x62 by default but as 0x02 with
    // parameter 0.
    const uint8_t code = TakesDevBaudCode(aCmdNum)
                             ? uint8_t(aCmdParam0 <= -1 ? FConfigSettings->BaudRatesByte() : (aCmdParam0 & 0x07))
                             : 0;
    uint8_t byte = 0;
    if (!KUL703CommandByte(aCmdNum, code, byte))
        return false;
    Build(aCmdNum, byte);
    return true;
}

bool TKUL703CommandEngine::SendCMDSetBridgeMode(TKUL703BridgeMode aBridgeMode, TKUL703IntfBaud aBaudSettings)
{
    if (FProcessingProgress)
        return false;
    switch (aBridgeMode) {
    case kulBridgeMode_Off:
        // This setter stores without sending; a sending one would come back here through
        // SendCompleteConfigSettings.
        FConfigSettings->SetBridgeModeBaudSettings(aBaudSettings);
        return SendCmd(0);
    case kulBridgeMode_NormalBridgeModeOn:
        FConfigSettings->SetBridgeModeBaudSettings(aBaudSettings);
        // The explicit 0 keeps SendCmd from taking the stored baud code, so the command byte is
        // plain 0x02. The chosen baud setting stays in the record and isn't part of the command.
        return SendCmd(6, 0);
    case kulBridgeMode_AUXBrigeModeOn:
        FConfigSettings->SetBridgeModeBaudSettings(aBaudSettings);
        return SendCmd(7, 0);
    }
    return false;
}

bool TKUL703CommandEngine::SendCMDSetProgammingMode(TKUL703PrModesType aSelectedProgMode, TKUL703IntfBaud aBaudsSettings)
{
    if (FProcessingProgress)
        return false;
    uint8_t code = 0;
    if (!KUL703DevBaudCodeOf(aSelectedProgMode, aBaudsSettings, code))
        return false;
    for (const TKUL703ProgModeRow &row : KUL703ProgModeTable())
        if (row.Mode == aSelectedProgMode)
            return SendCmd(row.Command, code);
    return false;
}

bool TKUL703CommandEngine::SendCompleteConfigSettings(TKUL703UzemMode aOperatingMode,
                                                      TKUL703TargetPWMode aTargetPowerMode,
                                                      TKUL703BridgeMode aBridgeMode, TKUL703IntfBaud aBaudSettings,
                                                      TKUL703PrModesType aSelPrMode)
{
    if (FProcessingProgress)
        return false;
    // One command per call: the operating mode picks which of the other arguments are used.
    // Adapter mode looks at target power alone and sends command byte 0x04 for off or 0x03
    // otherwise.
    switch (aOperatingMode) {
    case kulMMode_AdapterModeOn: return SendCmd(aTargetPowerMode == kulPWMode_TargetPowerOff ? 5 : 4);
    case kulMMode_BridgeModeOn: return SendCMDSetBridgeMode(aBridgeMode, aBaudSettings);
    case kulMMode_ProgramingModeOn: return SendCMDSetProgammingMode(aSelPrMode, aBaudSettings);
    }
    return false;
}

bool TKUL703CommandEngine::SendCompleteConfigSettings(const TKUL703CmdEConfigSettings *aConfigSettings)
{
    if (!aConfigSettings)
        return false;
    return SendCompleteConfigSettings(aConfigSettings->OperatingMode(), aConfigSettings->TargetPowerMode(),
                                      aConfigSettings->BridgeMode(), aConfigSettings->BaudSettings(),
                                      aConfigSettings->SelectedProgMode());
}

int32_t TKUL703CommandEngine::GetMinimalByteCountAtCmd() const
{
    return FCmdTransmitted == 6 || FCmdTransmitted == 7 || FCmdTransmitted == 16 ? 4 : -1;
}

void TKUL703CommandEngine::SetCommunicationModeState(bool aCommSt)
{
    TFlagScope busy(FProcessingProgress);
    if (!aCommSt)
        FCommunicationMode = 0;
}

int32_t TKUL703CommandEngine::PutChecksum()
{
    if (FOutgoingIndex >= CommandEngineFrameBufferSize)
        return -1;
    uint8_t sum = 0;
    // Adds the bytes written so far modulo 256: 0x35 + 0x05 gives 0x3A for a status query. The sum
    // goes behind them, and FOutgoingIndex isn't moved on here.
    for (uint16_t i = 0; i < FOutgoingIndex; ++i)
        sum = uint8_t(sum + FOutgoingFrame[i]);
    FOutgoingFrame[FOutgoingIndex] = sum;
    return 1;
}

bool TKUL703CommandEngine::VersionReplyExpected() const
{
    // From firmware 3.0 (30) on, the three bytes are the version itself. With 2.9 (29) the reply
    // is decoded as status and ProcessReceivedData doesn't accept it.
    return (FCmdTransmitted == 33 || FCmdTransmitted == 34) && FWVersionInDec() >= 30;
}

TCommandEngineFrameError TKUL703CommandEngine::CheckInboundFrame()
{
    // Cleared before the base check, so a rejected frame doesn't leave the results of the previous
    // reply behind.
    FLengthDiffered = false;
    FWasStatusReply = false;
    FLeftAfterTriple = 0;
    const TCommandEngineFrameError base = TBaseCommandEngine::CheckInboundFrame();
    if (base != scfErr_None)
        return base;
    // A longer reply is still checked and decoded by its first four bytes, so settings may change
    // before scfErr_Length is returned.
    FLengthDiffered = FInboundIndex != 4;
    // The reply carries no command number, so it is taken to answer the last command sent.
    FCmdReceived = FCmdTransmitted;
    FByteCountReceived = FInboundIndex;
    if (FInboundIndex < 4) {
        // The sum's place holds no byte of this reply: a checksum failure, nothing read.
        FLastReceivedCRC = 0;
        FLastCalcCRC = 0;
        return scfErr_CRC;
    }
    FLastReceivedCRC = FInboundFrame[3];
    FLastCalcCRC = uint8_t(FInboundFrame[0] + FInboundFrame[1] + FInboundFrame[2]);
    if (FLastReceivedCRC != FLastCalcCRC)
        return scfErr_CRC;
    FReplyBytes[0] = FInboundFrame[0];
    FReplyBytes[1] = FInboundFrame[1];
    FReplyBytes[2] = FInboundFrame[2];
    // A bootloader or API version reply keeps its whole count, 4; other replies drop to 1.
    // ProcessReceivedData asks for at least 3 for commands 33 and 34 and at least 1 for the rest.
    FLeftAfterTriple = FInboundIndex;
    if (!VersionReplyExpected()) {
        FWasStatusReply = DecodeStatus();
        FLeftAfterTriple = FInboundIndex - 3;
    }
    return FLengthDiffered ? scfErr_Length : scfErr_None;
}

bool TKUL703CommandEngine::DecodeStatus()
{
    const uint8_t b0 = FReplyBytes[0];
    const uint8_t b1 = FReplyBytes[1];
    const uint8_t b2 = FReplyBytes[2];
    FErrStat.Error = b1;
    FErrStat.Status = uint16_t(b2 << 8);
    // With bit 7 set, b0 is a firmware version instead of status bits: 31 means 3.1. Status then
    // keeps a zero low byte.
    if (b2 & 0x80) {
        FFWVersion.MajorVer = uint8_t(b0 / 10);
        FFWVersion.MinorVer = uint8_t(b0 % 10);
        return false;
    }
    FErrStat.Status = uint16_t(FErrStat.Status + b0);
    const uint16_t status = FErrStat.Status;
    TKUL703CmdEConfigSettings *c = FConfigSettings;
    // Grouping the writes gives at most one OnChanged. Example: b0 0x6A with b1 and b2 0 sets baud
    // code 3, normal bridge mode and target power on.
    c->BeginUpdate();
    c->SetBaudRatesByte(uint8_t((b0 >> 5) & 0x07));
    c->SetSelectedMCUTypeByte(uint8_t(b2 & 0x0F));
    // With error bit 3 or 7 set, the former baud setting is kept.
    if (!(b1 & 0x88))
        c->SetBaudSettings(KUL703BaudSettingOf(uint8_t(b2 & 0x0F), uint8_t((b0 >> 5) & 0x07)));
    // Programming outranks bridge mode, and the bridge mode then keeps its former value.
    if (status & 0x0010) {
        c->SetOperatingMode(kulMMode_ProgramingModeOn);
    } else if (status & 0x0002) {
        c->SetOperatingMode(kulMMode_BridgeModeOn);
        c->SetBridgeMode(status & 0x0004 ? kulBridgeMode_AUXBrigeModeOn : kulBridgeMode_NormalBridgeModeOn);
    } else {
        c->SetOperatingMode(kulMMode_AdapterModeOn);
        c->SetBridgeMode(kulBridgeMode_Off);
    }
    c->SetTargetPowerMode(!(status & 0x2000) && (status & 0x0008) ? kulPWMode_TargetPowerOn
                                                                   : kulPWMode_TargetPowerOff);
    c->SetSelectedProgMode(KUL703ProgModeOf(uint8_t(b2 & 0x0F)));
    c->EndUpdate();
    NotifyChanged();
    return true;
}

TCommandEngineCommError TKUL703CommandEngine::ProcessReceivedData(const uint8_t *aBuffer, int32_t aCount)
{
    // Set before the base call, since decoding a reply goes through setters that would otherwise
    // send.
    TFlagScope busy(FProcessingProgress);
    const TCommandEngineCommError base = TBaseCommandEngine::ProcessReceivedData(aBuffer, aCount);
    if (base != SCmErr_OK) {
        LogProcessResult();
        return base;
    }
    const uint8_t cmd = FCmdReceived;
    bool known = true;
    bool accepted = FLeftAfterTriple >= 1;
    switch (cmd) {
    case 0:
        if (accepted && (FErrStat.Status & 0x4000))
            NotifyChanged();
        break;
    case 1:
        if (accepted) {
            FLastStatusQverySuccessfullOk = true;
            // DecodeStatus has notified already, but before the success flag was set; this call
            // lets listeners see it.
            if (FWasStatusReply)
                NotifyChanged();
        }
        break;
    case 2:
        // DecodeStatus stores a firmware version without notifying, so listeners hear of it here.
        if (accepted && !FWasStatusReply && (FReplyBytes[2] & 0x80)) {
            FFWVersion.MajorVer = uint8_t(FReplyBytes[0] / 10);
            FFWVersion.MinorVer = uint8_t(FReplyBytes[0] % 10);
            NotifyChanged();
        }
        break;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 30:
    case 31:
    case 32:
        if (accepted && FWasStatusReply)
            NotifyChanged();
        break;
    case 16:
    case 17:
    case 18:
    case 19:
        if (accepted) {
            // A reply with a nonzero error byte is still accepted as an answer, but leaves this
            // flag false.
            FLastEnterProgModeOnSuccessfullOk = FReplyBytes[1] == 0;
            if (FWasStatusReply)
                NotifyChanged();
        }
        break;
    case 33:
    case 34:
        accepted = FLeftAfterTriple >= 3;
        if (accepted) {
            TKUL703ApiAndBootloaderVersion &v = cmd == 33 ? FBootloaderVersion : FApiVersion;
            v.Major = FReplyBytes[0];
            v.Minor = FReplyBytes[1];
            v.PatchNumber = FReplyBytes[2];
            NotifyChanged();
        }
        break;
    default:
        known = false;
        break;
    }
    // An unlisted command outranks an unaccepted reply. If neither applies, FLastCommError stays
    // as the base call left it.
    if (!known)
        FLastCommError = SCmErr_UNKOWNCMD;
    else if (!accepted)
        FLastCommError = SCmErr_SLAVEERROR;
    LogProcessResult();
    return FLastCommError;
}
