/*
 * Builds command frames for a modem and turns its replies into settings. Commands take two forms:
 * a single binary byte with a checksum, or an "AT+" text; where a command has both,
 * FSendAndGetMsgBluetooth picks one. ProcessReceivedData matches a reply to the last command sent
 * and hands it to ParseReply, which updates the two settings objects and notifies. The
 * configuration setters themselves ask the engine to send, so FProcessingProgress is held while a
 * reply is handled and makes the send methods return false; without it, storing a received value
 * would send a new command.
 */
#include "KUL702CommandEngine.h"
#include "FlagScope.h"

#include <QList>

namespace {

// Sets a flag for a scope and puts the previous value back, also when a
// handler called inside raises.
constexpr uint16_t ReplyErrorBit = 0x8000;   // an "ER" or unexpected text
constexpr uint16_t IllegalBaudErrorFlag = 0x08; // error flag 3: the speed bits are not valid
// Limits in characters. IsBLEModulNewCmdType chooses between the new and old values when replies
// are cut; a name that is sent gets the longer limit only if IsBLEModulCapable holds as well.
constexpr int32_t NewTypeNameLength = 26;
constexpr int32_t OldTypeNameLength = 10;
constexpr int32_t NewTypePINLength = 6;
constexpr int32_t OldTypePINLength = 4;
constexpr int32_t ModulTypeLength = 16;

QByteArray Ascii(const char *text)
{
    return QByteArray(text);
}

} // namespace

// ================================================= TKUL702CmdEConfigSettings

TKUL702CmdEConfigSettings::TKUL702CmdEConfigSettings(TKUL702CommandEngine *aKUL702CommandEngine, QObject *AOwner)
    : TPersistent(AOwner ? AOwner : aKUL702CommandEngine), FOwnerCommandEngine(aKUL702CommandEngine)
{
    // Init writes the fields directly and does not go through the setters, so nothing calls back
    // into the engine, whose constructor may still be running at this point.
    Init();
}

// Puts the defaults in place silently: no change handler runs and nothing is sent. FUpdateCount is
// not touched, so an update that is open stays open.
void TKUL702CmdEConfigSettings::Init()
{
    FOperatingMode = kulMMode_HART;
    FSerIntfBaudSettings = kulServIntfBaudRate38400;
    FLPRSSettings = kulLPRSMode_RSOnlyOff;
    FBluetoothModulMode = kulBTMode_Off;
    FChangedConfSettings = false;
}

// Stores the value, notifies if it differs, then asks the engine to send the whole configuration.
// The send is attempted even for an unchanged value, so setting the same mode again repeats the
// command. The other three setters follow the same pattern.
void TKUL702CmdEConfigSettings::SetOperatingMode(TKUL702ModemMode Value)
{
    if (FOperatingMode != Value) {
        FOperatingMode = Value;
        Changed();
    }
    SendToEngine();
}

void TKUL702CmdEConfigSettings::SetServiceInterfaceBaudSettings(TKUL702SerIntfBaud Value)
{
    if (FSerIntfBaudSettings != Value) {
        FSerIntfBaudSettings = Value;
        Changed();
    }
    SendToEngine();
}

// Over the Bluetooth link this is the one setting of the four that is transmitted;
// SendCompleteConfigSettings leaves the rest out there.
void TKUL702CmdEConfigSettings::SetLPRSSettings(TKUL702LPRSMode Value)
{
    if (FLPRSSettings != Value) {
        FLPRSSettings = Value;
        Changed();
    }
    SendToEngine();
}

// Also called by SetCommunicationModeState, which holds FProcessingProgress so that this setter
// stores and notifies without sending.
void TKUL702CmdEConfigSettings::SetBluetoothModuleMode(TKUL702BluetoothModulMode Value)
{
    if (FBluetoothModulMode != Value) {
        FBluetoothModulMode = Value;
        Changed();
    }
    SendToEngine();
}

// Passes this object's own values, not those of the engine's FConfigSettings. The result is
// dropped: when the engine refuses, the value stays stored here and goes out with a later complete
// send. An open BeginUpdate does not hold sends back, so three setter calls in one update make
// three send attempts.
void TKUL702CmdEConfigSettings::SendToEngine()
{
    if (FOwnerCommandEngine)
        FOwnerCommandEngine->SendCompleteConfigSettings(this);
}

void TKUL702CmdEConfigSettings::Changed()
{
    // The flag is set even while an update is open; EndUpdate reads it to decide whether the
    // postponed notification is due.
    FChangedConfSettings = true;
    if (FUpdateCount == 0 && FOnConfigSettingsChanged)
        FOnConfigSettingsChanged(this);
}

// Updates nest by count. The outermost call clears the change flag, so changes that were already
// notified before the update are not reported again at its end.
void TKUL702CmdEConfigSettings::BeginUpdate()
{
    if (FUpdateCount++ == 0) {
        FChangedConfSettings = false;
        if (FOnBeginUpdate)
            FOnBeginUpdate(this);
    }
}

void TKUL702CmdEConfigSettings::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored; a negative count would make the next
    // BeginUpdate miss its zero test.
    if (FUpdateCount <= 0)
        return;
    // The count drops before the handlers run, so a setter called from FOnConfigSettingsChanged
    // notifies at once instead of being postponed.
    if (--FUpdateCount == 0) {
        if (FChangedConfSettings && FOnConfigSettingsChanged)
            FOnConfigSettingsChanged(this);
        FChangedConfSettings = false;
        if (FOnEndUpdate)
            FOnEndUpdate(this);
    }
}

bool TKUL702CmdEConfigSettings::IsEqual(const TKUL702CmdEConfigSettings *aEConfigSettings) const
{
    return aEConfigSettings && aEConfigSettings->FOperatingMode == FOperatingMode
           && aEConfigSettings->FSerIntfBaudSettings == FSerIntfBaudSettings
           && aEConfigSettings->FLPRSSettings == FLPRSSettings
           && aEConfigSettings->FBluetoothModulMode == FBluetoothModulMode;
}

// Copies field by field, past the setters, so the destination neither notifies nor sends. Its
// owner engine, handlers and update count stay its own. Another destination type, or null, goes to
// the base class.
void TKUL702CmdEConfigSettings::AssignTo(TPersistent *Dest)
{
    if (auto *dest = qobject_cast<TKUL702CmdEConfigSettings *>(Dest)) {
        dest->FOperatingMode = FOperatingMode;
        dest->FSerIntfBaudSettings = FSerIntfBaudSettings;
        dest->FLPRSSettings = FLPRSSettings;
        dest->FBluetoothModulMode = FBluetoothModulMode;
        return;
    }
    TPersistent::AssignTo(Dest);
}

// ========================================== TKUL702BTModulAdditionalSettings

TKUL702BTModulAdditionalSettings::TKUL702BTModulAdditionalSettings(TKUL702CommandEngine *aKUL702CommandEngine,
                                                                   QObject *AOwner)
    : TPersistent(AOwner ? AOwner : aKUL702CommandEngine), FOwnerCommandEngine(aKUL702CommandEngine)
{
    Init();
}

// Restores the name, type and PIN without notifying. The name separator keeps its current value.
void TKUL702BTModulAdditionalSettings::Init()
{
    FBluetoothModulAdditionalName.clear();
    FBluetoothModulType.clear();
    FBluetoothModulPINPSW = QString::fromLatin1(KUL702FactoryDefaultBTPIN);
}

// The prefix belongs to modules that are not BLE capable; for BLE capable ones the additional name
// is already the full name.
QString TKUL702BTModulAdditionalSettings::BTModulName() const
{
    if (FOwnerCommandEngine && FOwnerCommandEngine->IsBLEModulCapable())
        return FBluetoothModulAdditionalName;
    return QString::fromLatin1(KUL702BTModulNamePrefix) + FBluetoothModulAdditionalName;
}

// Returns one field of a separated name, counted from 0. With ';' as separator, "A;B;C" has
// separators at 1 and 3: field 0 is "A", field 1 starts at 2 with length 1 and gives "B", field 2
// is "C", and field 3 gives an empty string.
QString TKUL702BTModulAdditionalSettings::NameField(const QString &aName, QChar aSeparator, int32_t aField)
{
    QList<qsizetype> separators;
    for (qsizetype i = 0; i < aName.size(); ++i)
        if (aName.at(i) == aSeparator)
            separators.append(i);
    const qsizetype count = separators.size();
    // A name without a separator has no fields at all, so even field 0 comes back empty and not as
    // the whole name.
    if (count == 0 || aField < 0 || aField > count)
        return QString();
    if (aField == 0)
        return aName.left(separators.first());
    if (aField == count)
        return aName.mid(separators.last() + 1);
    const qsizetype start = separators.at(aField - 1) + 1;
    return aName.mid(start, separators.at(aField) - start);
}

QString TKUL702BTModulAdditionalSettings::GetNameField(int32_t aField) const
{
    return NameField(FBluetoothModulAdditionalName, FBLENameStringSeparator, aField);
}

void TKUL702BTModulAdditionalSettings::SetBLENameStr(const QString &Value)
{
    if (Value == GetBLENameStr())
        return;
    // Field 2 is replaced where it stands; a text equal to it elsewhere in the
    // name stays untouched.
    QString name = FBluetoothModulAdditionalName;
    QList<qsizetype> separators;
    for (qsizetype i = 0; i < name.size(); ++i)
        if (name.at(i) == FBLENameStringSeparator)
            separators.append(i);
    // Field 2 needs two separators in front of it, so missing ones are appended. "A" with ';'
    // becomes "A;;", and setting "X" then gives "A;;X".
    while (separators.size() < 2) {
        name += FBLENameStringSeparator;
        separators.append(name.size() - 1);
    }
    // The field runs from behind the second separator to the third, or to the end of the name. In
    // "A;B;C;D" that is position 4 up to 5, so setting "X" gives "A;B;X;D" and later fields
    // survive.
    const qsizetype start = separators.at(1) + 1;
    const qsizetype end = separators.size() > 2 ? separators.at(2) : name.size();
    name.replace(start, end - start, Value);
    SetBTModulAdditionalName(name);
}

// Stores the text at full length; the cut to the module's limit is made when the name is sent.
// Unlike the configuration setters, the setters of this class never start a transmission, they
// just notify.
void TKUL702BTModulAdditionalSettings::SetBTModulAdditionalName(const QString &Value)
{
    if (FBluetoothModulAdditionalName == Value)
        return;
    FBluetoothModulAdditionalName = Value;
    Changed();
}

void TKUL702BTModulAdditionalSettings::SetPINCode(const QString &Value)
{
    if (FBluetoothModulPINPSW == Value)
        return;
    FBluetoothModulPINPSW = Value;
    Changed();
}

void TKUL702BTModulAdditionalSettings::SetBluetoothModulType(const QString &Value)
{
    if (FBluetoothModulType == Value)
        return;
    FBluetoothModulType = Value;
    Changed();
}

// Inside an update the notification is postponed: the flag stays set and the outermost EndUpdate
// reports all changes with one call.
void TKUL702BTModulAdditionalSettings::Changed()
{
    FChangedSettings = true;
    if (FUpdateCount == 0 && FOnChanged)
        FOnChanged(this);
}

void TKUL702BTModulAdditionalSettings::BeginUpdate()
{
    if (FUpdateCount++ == 0) {
        FChangedSettings = false;
        if (FOnBeginUpdate)
            FOnBeginUpdate(this);
    }
}

void TKUL702BTModulAdditionalSettings::EndUpdate()
{
    if (FUpdateCount <= 0)
        return;
    if (--FUpdateCount == 0) {
        if (FChangedSettings && FOnChanged)
            FOnChanged(this);
        FChangedSettings = false;
        if (FOnEndUpdate)
            FOnEndUpdate(this);
    }
}

// Compares name and PIN. The module type is not part of the comparison, although AssignTo copies
// it, so two objects with different types can still be equal.
bool TKUL702BTModulAdditionalSettings::IsEqual(const TKUL702BTModulAdditionalSettings *aBTMASettings) const
{
    return aBTMASettings && aBTMASettings->FBluetoothModulAdditionalName == FBluetoothModulAdditionalName
           && aBTMASettings->FBluetoothModulPINPSW == FBluetoothModulPINPSW;
}

// Copies the separator together with the name, because the name's fields can be found again only
// with the separator they were built with. No handler of the destination runs.
void TKUL702BTModulAdditionalSettings::AssignTo(TPersistent *Dest)
{
    if (auto *dest = qobject_cast<TKUL702BTModulAdditionalSettings *>(Dest)) {
        dest->FBluetoothModulAdditionalName = FBluetoothModulAdditionalName;
        dest->FBluetoothModulPINPSW = FBluetoothModulPINPSW;
        dest->FBluetoothModulType = FBluetoothModulType;
        dest->FBLENameStringSeparator = FBLENameStringSeparator;
        return;
    }
    TPersistent::AssignTo(Dest);
}

// ====================================================== TKUL702CommandEngine

TKUL702CommandEngine::TKUL702CommandEngine(QObject *AOwner)
    : TBaseCommandEngine(AOwner),
      FConfigSettings(new TKUL702CmdEConfigSettings(this)),
      FBTModulASettings(new TKUL702BTModulAdditionalSettings(this))
{
}

TKUL702CommandEngine::~TKUL702CommandEngine() = default;

void TKUL702CommandEngine::Init()
{
    // The base class is reset first, then this class's own state. Both settings objects are reset
    // in place, so pointers to them stay valid.
    TBaseCommandEngine::Init();
    FFWVersion = {};
    FConfigSettings->Init();
    FBTModulASettings->Init();
    FCommunicationMode = kulCommMode_USBSerialPort;
    FModemTurnOffSuccessed = false;
    FFindModemBTSuccessed = false;
    FLastBinaryStatus = 0;
}

// Copies the values into the engine's own object; the caller's pointer is not kept. Null is
// ignored.
void TKUL702CommandEngine::SetConfigSettings(TKUL702CmdEConfigSettings *Value)
{
    if (Value)
        FConfigSettings->Assign(Value);
}

void TKUL702CommandEngine::SetBTModulAdditionalSettings(TKUL702BTModulAdditionalSettings *Value)
{
    if (Value)
        FBTModulASettings->Assign(Value);
}

// Switches the link the engine assumes, without sending anything. ParseReply calls it once the
// modem has confirmed a switch.
void TKUL702CommandEngine::SetCommunicationModeState(TKUL702CommunicationMode aCommSt)
{
    // Blocks the send that SetBluetoothModuleMode would otherwise trigger. Called from within
    // reply handling, the scope restores the flag to true, so the outer block stays in force.
    TFlagScope processing(FProcessingProgress);
    switch (aCommSt) {
    case kulCommMode_USBSerialPort:
        // The link state is changed before the setting, so a change handler started by the setter
        // already sees the new mode.
        FCommunicationMode = kulCommMode_USBSerialPort;
        FSendAndGetMsgBluetooth = false;
        FConfigSettings->SetBluetoothModuleMode(kulBTMode_Off);
        break;
    case kulCommMode_BTSerialPort:
        FCommunicationMode = kulCommMode_BTSerialPort;
        FSendAndGetMsgBluetooth = true;
        FConfigSettings->SetBluetoothModuleMode(kulBTMode_On);
        break;
    }
}

// Versions above 72 use the new form and those below the old one. At exactly 72, bit 0 of
// FLastBinaryStatus decides, which is bit 5 of the status byte: clear means new. That value is
// remembered from a binary reply because a text reply wipes FErrStat.
bool TKUL702CommandEngine::IsBLEModulNewCmdType() const
{
    const int32_t version = FWVersionInDec();
    return version > 72 || (version == 72 && (FLastBinaryStatus & 0x0001) == 0);
}

// ------------------------------------------------------------------ framing

uint8_t TKUL702CommandEngine::EncodeConfigByte(TKUL702ModemMode aOperatingMode, TKUL702SerIntfBaud aServIntfBaud,
                                               TKUL702LPRSMode aLPRSSettings,
                                               TKUL702BluetoothModulMode aBluetoothModuleMode)
{
    // Layout: bits 0-1 operating mode, bit 2 Bluetooth, bits 3-4 LPRS, bits 5-7 speed. HART
    // (0x01), Bluetooth on (0x04), RSOnlyOn (0x08) and speed value 5 (0xA0) give 0xAD.
    // DecodeConfigValues reads the same layout, so both must change together.
    uint8_t value = 0;
    if (aOperatingMode == kulMMode_HART)
        value |= 0x01;
    else if (aOperatingMode == kulMMode_ServiceIntf)
        value |= 0x02;
    if (aBluetoothModuleMode == kulBTMode_On)
        value |= 0x04;
    // RSOnlyOff and LoopPowerOffRSOff both leave bits 3 and 4 clear, so the byte cannot tell them
    // apart; decoding yields LoopPowerOffRSOff for either.
    if (aLPRSSettings == kulLPRSMode_RSOnlyOn)
        value |= 0x08;
    else if (aLPRSSettings == kulLPRSMode_LoopPowerOnRSOn)
        value |= 0x10;
    value |= uint8_t((uint32_t(aServIntfBaud) & 0x07) << 5);
    return value;
}

void TKUL702CommandEngine::BeginFrame(uint8_t aCmd)
{
    TBaseCommandEngine::BeginFrame(aCmd);
    // Each frame starts as a binary one. Code that needs the text form must set the flag after
    // this call, or it is lost.
    FSendMoreTwoByteCmd = false;
}

// Writes the modulo-256 sum of the frame bytes behind the last one and returns 1; FOutgoingIndex
// itself is not moved here. For the one-byte frame 0x07 the checksum is 0x07 again. Returns -1,
// with nothing written, for an empty or full frame, on the Bluetooth link and for commands marked
// as text.
int32_t TKUL702CommandEngine::PutChecksum()
{
    if (FOutgoingIndex == 0 || FSendAndGetMsgBluetooth || FSendMoreTwoByteCmd
        || FOutgoingIndex >= CommandEngineFrameBufferSize)
        return -1;
    uint8_t sum = 0;
    for (uint16_t i = 0; i < FOutgoingIndex; ++i)
        sum = uint8_t(sum + FOutgoingFrame[i]);
    FOutgoingFrame[FOutgoingIndex] = sum;
    return 1;
}

TCommandEngineFrameError TKUL702CommandEngine::CheckInboundFrame()
{
    const TCommandEngineFrameError base = TBaseCommandEngine::CheckInboundFrame();
    if (base == scfErr_NoFrame)
        return base;
    // A reply carries no command number, so it is taken as the answer to the command sent last. A
    // second command sent before the reply arrives would get the wrong parser.
    FCmdReceived = FCmdTransmitted;
    FByteCountReceived = FInboundIndex;
    // Text replies have no status byte and no checksum. The old error state is cleared so that it
    // cannot block parsing. Two characters count as the regular length; a longer text such as a
    // name reports scfErr_Length, which ProcessReceivedData accepts.
    if (IsTextForm()) {
        FErrStat = {};
        return FInboundIndex == 2 ? scfErr_None : scfErr_Length;
    }
    // Bytes missing from a short reply read as 0 (the inbound frame is zeroed).
    const uint8_t status = FInboundFrame[1];
    // A binary reply is data, status, checksum. The status byte splits into five error bits and
    // three status bits: 0x88 gives Error 0x08 and Status 4, which StatusBit(7) reads as set.
    FErrStat.Error = status & 0x1F;
    FErrStat.Status = status >> 5;
    FLastReceivedCRC = FInboundFrame[2];
    // The cast keeps the low eight bits, matching a one-byte checksum: 0xF0 + 0x20 = 0x110 becomes
    // 0x10.
    FLastCalcCRC = uint8_t(FInboundFrame[0] + FInboundFrame[1]);
    if (FLastReceivedCRC != FLastCalcCRC)
        return scfErr_CRC;
    // Stored only after the checksum matched, so a damaged reply cannot change the choice made in
    // IsBLEModulNewCmdType.
    FLastBinaryStatus = FErrStat.Status;
    const uint16_t received = FInboundIndex;
    // From here on the index counts data bytes, without status and checksum. Three received bytes
    // leave 1; one or two leave 0, which ParseReply rejects as a reply without data.
    FInboundIndex = received >= 2 ? uint16_t(received - 2) : 0;
    return received == 3 ? scfErr_None : scfErr_Length;
}

TCommandEngineCommError TKUL702CommandEngine::ProcessReceivedData(const uint8_t *aBuffer, int32_t aCount)
{
    // Held through parsing and all notifications. A handler that tries to send from inside a
    // notification therefore gets false and has to send later.
    TFlagScope processing(FProcessingProgress);
    const TCommandEngineCommError base = TBaseCommandEngine::ProcessReceivedData(aBuffer, aCount);
    if (base != SCmErr_OK)
        return base;
    // A length error is let through because text replies vary in length; ParseReply does its own
    // check for too little data. If the modem reported an error in the five error bits, the reply
    // is not parsed and the settings stay as they are.
    if ((FLastFrameError == scfErr_None || FLastFrameError == scfErr_Length) && FErrStat.Error == 0) {
        // A copy, because parsing can begin a new frame and runs handlers, while the test below
        // must still see the command that was answered.
        const uint8_t cmd = FCmdReceived;
        bool known = true;
        const bool parsed = ParseReply(cmd, known);
        if (!known)
            FLastCommError = SCmErr_UNKOWNCMD;
        else if (!parsed)
            FLastCommError = SCmErr_SLAVEERROR;
        else if (cmd != KUL702Cmd::TurnOff && cmd != KUL702Cmd::BTTurnOff)
            FModemTurnOffSuccessed = false;
    }
    LogProcessResult();
    return FLastCommError;
}

// ----------------------------------------------------------------- building

bool TKUL702CommandEngine::BuildBinaryCmd(uint8_t aCmdNum, uint8_t aCode)
{
    BeginFrame(aCmdNum);
    PutByte(aCode);
    EndFrame();
    return true;
}

bool TKUL702CommandEngine::BuildTextCmd(uint8_t aCmdNum, const QByteArray &aText)
{
    BeginFrame(aCmdNum);
    // These commands are text even on the USB link. The mark has to come after BeginFrame, which
    // clears it, and before the frame is closed, since PutChecksum reads it. The test is a numeric
    // range, so a new code placed between SetBTName and GetBTType becomes a text command too.
    if ((aCmdNum >= KUL702Cmd::SetBTName && aCmdNum <= KUL702Cmd::GetBTType)
        || aCmdNum == KUL702Cmd::FindBTModemGreeting)
        FSendMoreTwoByteCmd = true;
    PutBytes(aText);
    EndFrame();
    return true;
}

bool TKUL702CommandEngine::SendConfigCmd(uint8_t aCmdNum, TKUL702ModemMode aOperatingMode,
                                         TKUL702SerIntfBaud aServIntfBaud, TKUL702LPRSMode aLPRSSettings,
                                         TKUL702BluetoothModulMode aBluetoothModuleMode)
{
    // The configuration byte exists on the USB link alone. On the Bluetooth link the
    // single-setting commands that come through here return false.
    if (FProcessingProgress || FSendAndGetMsgBluetooth)
        return false;
    return BuildBinaryCmd(aCmdNum,
                          EncodeConfigByte(aOperatingMode, aServIntfBaud, aLPRSSettings, aBluetoothModuleMode));
}

bool TKUL702CommandEngine::SendCMDResetDevice()
{
    if (FProcessingProgress || FSendAndGetMsgBluetooth)
        return false;
    return BuildBinaryCmd(KUL702Cmd::ResetDevice, 0x00);
}

// Asks for the same state in two forms. The command number differs by link because the replies do:
// a configuration byte on one, a two-letter token on the other.
bool TKUL702CommandEngine::SendCMDGetStatus()
{
    if (FProcessingProgress)
        return false;
    if (FSendAndGetMsgBluetooth)
        return BuildTextCmd(KUL702Cmd::BTGetStatus, Ascii("AT+S?"));
    return BuildBinaryCmd(KUL702Cmd::GetStatus, 0x04);
}

bool TKUL702CommandEngine::SendCMDReadFWVersion()
{
    if (FProcessingProgress)
        return false;
    if (FSendAndGetMsgBluetooth)
        return BuildTextCmd(KUL702Cmd::BTReadFWVersion, Ascii("AT+V?"));
    return BuildBinaryCmd(KUL702Cmd::ReadFWVersion, 0x07);
}

// Sends the given mode together with the other current settings, since the byte always carries all
// four. The parameter is not stored here; FConfigSettings changes when the reply is decoded.
bool TKUL702CommandEngine::SendCMDSetModemOperatingMode(TKUL702ModemMode aModemOpMode)
{
    const TKUL702CmdEConfigSettings &c = *FConfigSettings;
    return SendConfigCmd(KUL702Cmd::SetOperatingMode, aModemOpMode, c.ServiceInterfaceBaudSettings(),
                         c.LPRSSettings(), c.BluetoothModuleMode());
}

bool TKUL702CommandEngine::SendCMDSetServiceInterfaceBaud(TKUL702SerIntfBaud aServIntfBaud)
{
    const TKUL702CmdEConfigSettings &c = *FConfigSettings;
    return SendConfigCmd(KUL702Cmd::SetServIntfBaud, c.OperatingMode(), aServIntfBaud, c.LPRSSettings(),
                         c.BluetoothModuleMode());
}

// Picks the command from the requested value: own texts over Bluetooth, a configuration byte under
// the SetRSOnly or SetLoopPower number over USB.
bool TKUL702CommandEngine::SendCMDSetModemLPRSSettings(TKUL702LPRSMode aLPRSSettings)
{
    if (FProcessingProgress)
        return false;
    const TKUL702CmdEConfigSettings &c = *FConfigSettings;
    uint8_t usbCmd = 0;
    switch (aLPRSSettings) {
    case kulLPRSMode_RSOnlyOff:
        // Both off values send the same text but keep different command numbers. The "OK" reply
        // does not say what was switched, so ParseReply uses the number to store the right value.
        if (FSendAndGetMsgBluetooth)
            return BuildTextCmd(KUL702Cmd::BTRSOnlyOff, Ascii("AT+OF"));
        usbCmd = KUL702Cmd::SetRSOnly;
        break;
    case kulLPRSMode_RSOnlyOn:
        if (FSendAndGetMsgBluetooth)
            return BuildTextCmd(KUL702Cmd::BTRSOnlyOn, Ascii("AT+RS"));
        usbCmd = KUL702Cmd::SetRSOnly;
        break;
    case kulLPRSMode_LoopPowerOffRSOff:
        if (FSendAndGetMsgBluetooth)
            return BuildTextCmd(KUL702Cmd::BTLoopPowerOff, Ascii("AT+OF"));
        usbCmd = KUL702Cmd::SetLoopPower;
        break;
    case kulLPRSMode_LoopPowerOnRSOn:
        if (FSendAndGetMsgBluetooth)
            return BuildTextCmd(KUL702Cmd::BTLoopPowerOn, Ascii("AT+LP"));
        usbCmd = KUL702Cmd::SetLoopPower;
        break;
    default:
        return false;
    }
    return SendConfigCmd(usbCmd, c.OperatingMode(), c.ServiceInterfaceBaudSettings(), aLPRSSettings,
                         c.BluetoothModuleMode());
}

bool TKUL702CommandEngine::SendCompleteConfigSettings(TKUL702ModemMode aOperatingMode,
                                                      TKUL702SerIntfBaud aServIntfBaund,
                                                      TKUL702LPRSMode aLPRSSettings,
                                                      TKUL702BluetoothModulMode aBluetoothModuleMode)
{
    if (FProcessingProgress)
        return false;
    // The text commands cover the LPRS setting; mode, speed and Bluetooth state are not sent on
    // this link, and the result tells nothing about them.
    if (FSendAndGetMsgBluetooth)
        return SendCMDSetModemLPRSSettings(aLPRSSettings);
    return SendConfigCmd(KUL702Cmd::CompleteConfig, aOperatingMode, aServIntfBaund, aLPRSSettings,
                         aBluetoothModuleMode);
}

bool TKUL702CommandEngine::SendCompleteConfigSettings(const TKUL702CmdEConfigSettings *aConfigSettings)
{
    if (FProcessingProgress || !aConfigSettings)
        return false;
    return SendCompleteConfigSettings(aConfigSettings->OperatingMode(), aConfigSettings->ServiceInterfaceBaudSettings(),
                                      aConfigSettings->LPRSSettings(), aConfigSettings->BluetoothModuleMode());
}

bool TKUL702CommandEngine::SendCompleteConfigSettings()
{
    return SendCompleteConfigSettings(FConfigSettings);
}

bool TKUL702CommandEngine::SendCMDSwitchCommunicationMode(TKUL702CommunicationMode aCommunicationMode)
{
    switch (aCommunicationMode) {
    case kulCommMode_USBSerialPort: return SendCMDSwitchToUsbSerialCommMode();
    case kulCommMode_BTSerialPort: return SendCMDSwitchToBTSerialCommMode();
    }
    return false;
}

// Only asks for the switch. The engine keeps the USB form until the reply confirms it, because
// that reply still arrives in the binary form.
bool TKUL702CommandEngine::SendCMDSwitchToBTSerialCommMode()
{
    if (FProcessingProgress || FSendAndGetMsgBluetooth)
        return false;
    return BuildBinaryCmd(KUL702Cmd::SwitchToBTSerial, 0x03);
}

// The counterpart, valid on the Bluetooth link alone. FSendAndGetMsgBluetooth stays set until "OK"
// has been read as text.
bool TKUL702CommandEngine::SendCMDSwitchToUsbSerialCommMode()
{
    if (FProcessingProgress || !FSendAndGetMsgBluetooth)
        return false;
    return BuildTextCmd(KUL702Cmd::BTSwitchToUsbSerial, Ascii("AT+SU"));
}

// The value is kept even where it cannot go out now, so a later send carries it.
bool TKUL702CommandEngine::SendCMDSetBTModuleName(const QString &aBTModuleName)
{
    FBTModulASettings->SetBTModulAdditionalName(aBTModuleName);
    return SendCMDSetBTModuleName();
}

bool TKUL702CommandEngine::SendCMDSetBTModuleName()
{
    if (FProcessingProgress || FSendAndGetMsgBluetooth)
        return false;
    const bool newType = IsBLEModulNewCmdType();
    // The longer name needs both a BLE capable module and the new command type. A module with just
    // the new type gets 10 characters, but still the line end added below. The cut affects the
    // sent text, not the stored name.
    const int32_t length = (IsBLEModulCapable() && newType) ? NewTypeNameLength : OldTypeNameLength;
    QByteArray text = Ascii("AT+N=") + FBTModulASettings->BTModulAdditionalName().left(length).toLatin1();
    if (newType)
        text += '\n';
    return BuildTextCmd(KUL702Cmd::SetBTName, text);
}

bool TKUL702CommandEngine::SendCMDGetBTModuleName()
{
    if (FProcessingProgress)
        return false;
    return BuildTextCmd(KUL702Cmd::GetBTName, Ascii("AT+N?"));
}

bool TKUL702CommandEngine::SendCMDSetBTModulePSW(const QString &aBTModulePSW)
{
    // A PIN that is too long is refused before anything changes. One that passes is stored even if
    // it cannot be sent now, so false does not mean that the old PIN is still in place.
    if (aBTModulePSW.size() > MaxPINLength)
        return false;
    FBTModulASettings->SetPINCode(aBTModulePSW);
    if (FProcessingProgress || FSendAndGetMsgBluetooth)
        return false;
    return BuildTextCmd(KUL702Cmd::SetBTPIN, Ascii("AT+P=") + FBTModulASettings->PINCode().toLatin1());
}

bool TKUL702CommandEngine::SendCMDGetBTModulePSW()
{
    if (FProcessingProgress)
        return false;
    return BuildTextCmd(KUL702Cmd::GetBTPIN, Ascii("AT+P?"));
}

bool TKUL702CommandEngine::SendCMDModemTurnOff()
{
    if (FProcessingProgress)
        return false;
    // The text is the same on both links; the number differs and ParseReply treats the two alike.
    // FModemTurnOffSuccessed becomes true when "OK" arrives, not here.
    return BuildTextCmd(FSendAndGetMsgBluetooth ? KUL702Cmd::BTTurnOff : KUL702Cmd::TurnOff, Ascii("AT+MO"));
}

bool TKUL702CommandEngine::SendCMDFindBTModem()
{
    if (FProcessingProgress || FSendAndGetMsgBluetooth)
        return false;
    // Cleared before sending, so a success from an earlier search is not mistaken for this one.
    // The search needs two replies: "OK" first, then the greeting "HI", which sets the flag.
    FFindModemBTSuccessed = false;
    return BuildTextCmd(KUL702Cmd::FindBTModem, Ascii("AT+FB"));
}

bool TKUL702CommandEngine::SendCMDSetBTModulOn()
{
    const TKUL702CmdEConfigSettings &c = *FConfigSettings;
    return SendConfigCmd(KUL702Cmd::SetBTModul, c.OperatingMode(), c.ServiceInterfaceBaudSettings(),
                         c.LPRSSettings(), kulBTMode_On);
}

bool TKUL702CommandEngine::SendCmdSetBTModulOff()
{
    const TKUL702CmdEConfigSettings &c = *FConfigSettings;
    return SendConfigCmd(KUL702Cmd::SetBTModul, c.OperatingMode(), c.ServiceInterfaceBaudSettings(),
                         c.LPRSSettings(), kulBTMode_Off);
}

bool TKUL702CommandEngine::SendCMDGetBTModuleType()
{
    if (FProcessingProgress)
        return false;
    return BuildTextCmd(KUL702Cmd::GetBTType, Ascii("AT+T?"));
}

// Maps a command number and one parameter to the send methods. A negative parameter means the
// currently stored setting; for the on/off commands 1 is on and any other value from 0 up is off.
bool TKUL702CommandEngine::SendCmd(uint8_t aCmdNum, int32_t aCmdParam0)
{
    if (FProcessingProgress)
        return false;
    const TKUL702CmdEConfigSettings &c = *FConfigSettings;
    const bool bt = FSendAndGetMsgBluetooth;
    switch (aCmdNum) {
    case KUL702Cmd::ResetDevice: return SendCMDResetDevice();
    case KUL702Cmd::GetStatus: return SendCMDGetStatus();
    case KUL702Cmd::ReadFWVersion: return SendCMDReadFWVersion();
    case KUL702Cmd::SetOperatingMode:
        return SendCMDSetModemOperatingMode(aCmdParam0 < 0 ? c.OperatingMode() : TKUL702ModemMode(aCmdParam0));
    case KUL702Cmd::SetServIntfBaud:
        return SendCMDSetServiceInterfaceBaud(aCmdParam0 < 0 ? c.ServiceInterfaceBaudSettings()
                                                             : TKUL702SerIntfBaud(aCmdParam0));
    case KUL702Cmd::SetRSOnly:
        // With a negative parameter the stored LPRS value also picks the number that goes out: if
        // it is one of the loop power values, the command is sent as SetLoopPower.
        if (aCmdParam0 < 0)
            return SendCMDSetModemLPRSSettings(c.LPRSSettings());
        return SendCMDSetModemLPRSSettings(aCmdParam0 == 1 ? kulLPRSMode_RSOnlyOn : kulLPRSMode_RSOnlyOff);
    case KUL702Cmd::SetLoopPower:
        if (aCmdParam0 < 0)
            return SendCMDSetModemLPRSSettings(c.LPRSSettings());
        return SendCMDSetModemLPRSSettings(aCmdParam0 == 1 ? kulLPRSMode_LoopPowerOnRSOn
                                                           : kulLPRSMode_LoopPowerOffRSOff);
    case KUL702Cmd::SetBTModul: {
        if (bt)
            return false;
        const bool on = aCmdParam0 < 0 ? c.BluetoothModuleMode() == kulBTMode_On : aCmdParam0 == 1;
        return on ? SendCMDSetBTModulOn() : SendCmdSetBTModulOff();
    }
    case KUL702Cmd::SwitchToBTSerial:
        return bt ? false : SendCMDSwitchToBTSerialCommMode();
    case KUL702Cmd::SetBTName: return SendCMDSetBTModuleName();
    case KUL702Cmd::SetBTPIN:
        // Numbers of up to six digits are taken as the PIN, anything else sends the stored one.
        // Leading zeros cannot be expressed: 123 is sent as "123", so a PIN like "0123" has to be
        // given as text.
        if (aCmdParam0 < 0 || aCmdParam0 > 999999)
            return SendCMDSetBTModulePSW(FBTModulASettings->PINCode());
        return SendCMDSetBTModulePSW(QString::number(aCmdParam0));
    case KUL702Cmd::FindBTModem: return SendCMDFindBTModem();
    case KUL702Cmd::TurnOff: return SendCMDModemTurnOff();
    case KUL702Cmd::GetBTName: return SendCMDGetBTModuleName();
    case KUL702Cmd::GetBTPIN: return SendCMDGetBTModulePSW();
    case KUL702Cmd::GetBTType: return SendCMDGetBTModuleType();
    // The commands of the Bluetooth serial link.
    case KUL702Cmd::BTGetStatus: return bt && SendCMDGetStatus();
    case KUL702Cmd::BTReadFWVersion: return bt && SendCMDReadFWVersion();
    case KUL702Cmd::BTRSOnlyOn: return bt && SendCMDSetModemLPRSSettings(kulLPRSMode_RSOnlyOn);
    case KUL702Cmd::BTRSOnlyOff: return bt && SendCMDSetModemLPRSSettings(kulLPRSMode_RSOnlyOff);
    case KUL702Cmd::BTLoopPowerOn: return bt && SendCMDSetModemLPRSSettings(kulLPRSMode_LoopPowerOnRSOn);
    case KUL702Cmd::BTLoopPowerOff: return bt && SendCMDSetModemLPRSSettings(kulLPRSMode_LoopPowerOffRSOff);
    case KUL702Cmd::BTSwitchToUsbSerial: return SendCMDSwitchToUsbSerialCommMode();
    case KUL702Cmd::BTTurnOff: return bt && SendCMDModemTurnOff();
    default: return false;
    }
}

// ------------------------------------------------------------------ parsing

bool TKUL702CommandEngine::StatusBit(int aBit) const
{
    return (FErrStat.Status >> (aBit - 5)) & 0x01;
}

// Marks a refused or unexpected text reply. The bit lies above the five error bits of a binary
// status byte, so the two kinds can be told apart. The parser still returns true in these cases,
// so FLastCommError does not show the refusal.
void TKUL702CommandEngine::SetErrorBit()
{
    FErrStat.Error |= ReplyErrorBit;
}

// Collects the text up to a line end and skips zero bytes, so 'O', 'K', 0 and 'O', 'K', '\n' both
// give "OK". Fewer than two received bytes count as no answer. The text can still be shorter than
// two characters if zeros or an early line end were among them.
bool TKUL702CommandEngine::ReplyText(QString &aText) const
{
    aText.clear();
    if (FInboundIndex < 2)
        return false;
    for (uint16_t i = 0; i < FInboundIndex; ++i) {
        const uint8_t b = FInboundFrame[i];
        if (b == 0)
            continue;
        if (b == '\n')
            break;
        aText += QChar::fromLatin1(char(b));
    }
    return true;
}

void TKUL702CommandEngine::DecodeConfigByte(uint8_t aData)
{
    // One update: each changed value notifies once at its end. Not closed from
    // a destructor, because the closing notification may raise.
    FConfigSettings->BeginUpdate();
    try {
        DecodeConfigValues(aData);
    } catch (...) {
        FConfigSettings->EndUpdate();
        throw;
    }
    // Stands outside the try block on purpose: if its notification raises, the catch branch does
    // not close the same update a second time.
    FConfigSettings->EndUpdate();
}

// Reverses EncodeConfigByte. 0xAD gives mode bits 01 for HART, bit 2 set for Bluetooth on, LPRS
// bits 01 for RSOnlyOn and speed 5. The setters used here try to send, which fails while
// FProcessingProgress is held by ProcessReceivedData.
void TKUL702CommandEngine::DecodeConfigValues(uint8_t aData)
{
    switch (aData & 0x03) {
    case 0x01: FConfigSettings->SetOperatingMode(kulMMode_HART); break;
    case 0x02: FConfigSettings->SetOperatingMode(kulMMode_ServiceIntf); break;
    default: break; // 00 and 11 leave the mode
    }
    FConfigSettings->SetBluetoothModuleMode((aData & 0x04) ? kulBTMode_On : kulBTMode_Off);
    switch ((aData >> 3) & 0x03) {
    case 0: FConfigSettings->SetLPRSSettings(kulLPRSMode_LoopPowerOffRSOff); break;
    case 1: FConfigSettings->SetLPRSSettings(kulLPRSMode_RSOnlyOn); break;
    case 2: FConfigSettings->SetLPRSSettings(kulLPRSMode_LoopPowerOnRSOn); break;
    default: break; // 11 leaves the value
    }
    // With the speed error flag set, the current speed is kept. Otherwise three bits can hold
    // values above the highest defined speed; those fall back to 38400 so that no undefined enum
    // value is stored.
    if ((FErrStat.Error & IllegalBaudErrorFlag) == 0) {
        const uint8_t speed = aData >> 5;
        FConfigSettings->SetServiceInterfaceBaudSettings(speed <= kulServIntfBaudRate921600 ? TKUL702SerIntfBaud(speed)
                                                                                           : kulServIntfBaudRate38400);
    }
}

// Applies a reply to the settings. aKnown turns false for a command number without a parser; a
// false result with aKnown true means the reply was too short. ProcessReceivedData turns the two
// into different errors.
bool TKUL702CommandEngine::ParseReply(uint8_t aCmd, bool &aKnown)
{
    aKnown = true;
    const bool binary = !IsTextForm();
    const bool hasData = FInboundIndex >= 1;
    const uint8_t data = FInboundFrame[0];

    if (binary) {
        switch (aCmd) {
        case KUL702Cmd::ResetDevice:
            if (!hasData)
                return false;
            DecodeConfigByte(data);
            if (StatusBit(6))
                NotifyChanged();
            return true;
        case KUL702Cmd::GetStatus:
            if (!hasData)
                return false;
            DecodeConfigByte(data);
            // The configuration is taken over in any case; status bit 7 just decides whether the
            // engine's own notification follows.
            if (!StatusBit(7))
                NotifyChanged();
            return true;
        case KUL702Cmd::ReadFWVersion:
            if (!hasData)
                return false;
            // Bit 7 set says that the data byte is a version, with the tens as major and the ones
            // as minor number: 72 gives 7 and 2. With the bit clear, the stored version stays and
            // the reply still counts as parsed.
            if (StatusBit(7)) {
                FFWVersion.MajorVer = data / 10;
                FFWVersion.MinorVer = data % 10;
                NotifyChanged();
            }
            return true;
        case KUL702Cmd::SetOperatingMode:
        case KUL702Cmd::SetServIntfBaud:
        case KUL702Cmd::SetRSOnly:
        case KUL702Cmd::SetLoopPower:
        case KUL702Cmd::SetBTModul:
            if (!hasData)
                return false;
            if (!StatusBit(7)) {
                DecodeConfigByte(data);
                NotifyChanged();
            }
            return true;
        case KUL702Cmd::SwitchToBTSerial:
            if (!hasData)
                return false;
            if (!StatusBit(7) && (FErrStat.Error & 0x07) == 0) {
                // The byte is decoded before the mode changes. In the other order, a clear
                // Bluetooth bit in it would undo the kulBTMode_On that SetCommunicationModeState
                // sets.
                DecodeConfigByte(data);
                SetCommunicationModeState(kulCommMode_BTSerialPort);
                NotifyChanged();
            }
            return true;
        case KUL702Cmd::CompleteConfig:
            if (!hasData)
                return false;
            // The same data byte has two meanings: a configuration when bit 7 is clear, a firmware
            // version when it is set. Decoding a version as a configuration would overwrite all
            // the settings with nonsense.
            if (!StatusBit(7)) {
                DecodeConfigByte(data);
            } else {
                FFWVersion.MajorVer = data / 10;
                FFWVersion.MinorVer = data % 10;
            }
            NotifyChanged();
            return true;
        // Numbers without a binary case go on to the text switch below.
        default:
            break;
        }
    }

    // Text replies: the first two characters are the answer token.
    auto text = [this](QString &t) { return ReplyText(t); };
    QString reply;
    switch (aCmd) {
    case KUL702Cmd::SetBTName:
        // A reply that is neither "OK" nor "ER" changes nothing here and sets no error bit, yet
        // counts as parsed. The PIN case below behaves the same way.
        if (!text(reply))
            return false;
        if (reply.left(2) == QLatin1String("OK")) {
            FBTModulASettings->ClearChangedState();
            NotifyChanged();
        } else if (reply.left(2) == QLatin1String("ER")) {
            SetErrorBit();
        }
        return true;
    case KUL702Cmd::SetBTPIN:
        if (!text(reply))
            return false;
        if (reply.left(2) == QLatin1String("OK"))
            NotifyChanged();
        else if (reply.left(2) == QLatin1String("ER"))
            SetErrorBit();
        return true;
    case KUL702Cmd::FindBTModem:
        if (!text(reply))
            return false;
        if (reply.left(2) == QLatin1String("OK")) {
            // The module's greeting on the paired port is the next reply; nothing is sent for it.
            BeginFrame(KUL702Cmd::FindBTModemGreeting);
            // BeginFrame has just cleared the flag; it is set again so that the greeting is read
            // as text.
            FSendMoreTwoByteCmd = true;
            NotifyChanged();
        } else {
            SetErrorBit();
        }
        return true;
    case KUL702Cmd::FindBTModemGreeting:
        if (!text(reply))
            return false;
        if (reply.left(2) == QLatin1String("HI")) {
            FFindModemBTSuccessed = true;
            NotifyChanged();
        } else {
            FFindModemBTSuccessed = false;
            SetErrorBit();
        }
        return true;
    case KUL702Cmd::TurnOff:
    case KUL702Cmd::BTTurnOff:
        if (!text(reply))
            return false;
        if (reply.left(2) == QLatin1String("OK")) {
            FModemTurnOffSuccessed = true;
            NotifyChanged();
        } else {
            FModemTurnOffSuccessed = false;
            SetErrorBit();
        }
        return true;
    case KUL702Cmd::GetBTName:
    case KUL702Cmd::GetBTPIN:
    case KUL702Cmd::GetBTType: {
        if (!text(reply))
            return false;
        // The whole reply is compared, not its first two letters, because a valid name such as
        // "ERNA" also begins with "ER".
        if (reply == QLatin1String("ER")) {
            SetErrorBit();
            return true;
        }
        const bool newType = IsBLEModulNewCmdType();
        if (aCmd == KUL702Cmd::GetBTName)
            FBTModulASettings->SetBTModulAdditionalName(reply.left(newType ? NewTypeNameLength : OldTypeNameLength));
        else if (aCmd == KUL702Cmd::GetBTPIN)
            FBTModulASettings->SetPINCode(reply.left(newType ? NewTypePINLength : OldTypePINLength));
        else
            FBTModulASettings->SetBluetoothModulType(reply.left(ModulTypeLength));
        // Comes after the setter, which marks the settings as changed although the value was just
        // read from the module.
        FBTModulASettings->ClearChangedState();
        NotifyChanged();
        return true;
    }
    case KUL702Cmd::BTGetStatus: {
        if (!text(reply))
            return false;
        const QString token = reply.left(2);
        // "OF" does not say which of the two off values applies, so LoopPowerOffRSOff is stored,
        // as in the binary decoding. An unknown token leaves the setting alone. The notification
        // follows in every case, also after "ER".
        if (token == QLatin1String("RS"))
            FConfigSettings->SetLPRSSettings(kulLPRSMode_RSOnlyOn);
        else if (token == QLatin1String("LP"))
            FConfigSettings->SetLPRSSettings(kulLPRSMode_LoopPowerOnRSOn);
        else if (token == QLatin1String("OF"))
            FConfigSettings->SetLPRSSettings(kulLPRSMode_LoopPowerOffRSOff);
        else if (token == QLatin1String("ER"))
            SetErrorBit();
        NotifyChanged();
        return true;
    }
    case KUL702Cmd::BTReadFWVersion: {
        if (!text(reply))
            return false;
        // The first two characters must both be digits: "72" gives 7 and 2, while "7.2" fails at
        // the dot and sets the error bit. The stored version is kept on failure.
        if (reply.size() >= 2 && reply.at(0).isDigit() && reply.at(1).isDigit()) {
            FFWVersion.MajorVer = uint8_t(reply.at(0).digitValue());
            FFWVersion.MinorVer = uint8_t(reply.at(1).digitValue());
            NotifyChanged();
        } else {
            SetErrorBit(); // "ER" or anything that is not a version
        }
        return true;
    }
    case KUL702Cmd::BTRSOnlyOn:
    case KUL702Cmd::BTRSOnlyOff:
    case KUL702Cmd::BTLoopPowerOn:
    case KUL702Cmd::BTLoopPowerOff:
    case KUL702Cmd::BTSwitchToUsbSerial: {
        if (!text(reply))
            return false;
        const QString token = reply.left(2);
        if (token == QLatin1String("OK")) {
            // The settings change only now that the modem has confirmed the command. The default
            // branch is BTSwitchToUsbSerial, the one number left of the five; after it, commands
            // with two forms go out in binary again.
            switch (aCmd) {
            case KUL702Cmd::BTRSOnlyOn: FConfigSettings->SetLPRSSettings(kulLPRSMode_RSOnlyOn); break;
            case KUL702Cmd::BTRSOnlyOff: FConfigSettings->SetLPRSSettings(kulLPRSMode_RSOnlyOff); break;
            case KUL702Cmd::BTLoopPowerOn: FConfigSettings->SetLPRSSettings(kulLPRSMode_LoopPowerOnRSOn); break;
            case KUL702Cmd::BTLoopPowerOff: FConfigSettings->SetLPRSSettings(kulLPRSMode_LoopPowerOffRSOff); break;
            default: SetCommunicationModeState(kulCommMode_USBSerialPort); break;
            }
            NotifyChanged();
        } else if (token == QLatin1String("ER")) {
            SetErrorBit();
        }
        return true;
    }
    default:
        aKnown = false;
        return false;
    }
}
