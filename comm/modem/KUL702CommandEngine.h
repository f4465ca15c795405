#pragma once

#include "BaseCommandEngine.h"

#include <QChar>
#include <QString>
#include <cstdint>

// Configuration protocol of the KUL702 USB HART modem. Over the USB serial link
// a request is one command or configuration byte and its 8-bit sum, the reply
// data, status and sum. On the Bluetooth serial link, and for the commands to
// the Bluetooth module itself, requests are short "AT+..." texts without a
// checksum and replies two-character texts (a name, PIN or type is longer).

enum TKUL702ModemMode : int32_t { kulMMode_HART = 0, kulMMode_ServiceIntf = 1 };

enum TKUL702SerIntfBaud : int32_t {
    kulServIntfBaudRate38400 = 0,
    kulServIntfBaudRate57600 = 1,
    kulServIntfBaudRate115200 = 2,
    kulServIntfBaudRate230400 = 3,
    kulServIntfBaudRate460800 = 4,
    kulServIntfBaudRate921600 = 5
};

enum TKUL702LPRSMode : int32_t {
    kulLPRSMode_RSOnlyOff = 0,
    kulLPRSMode_RSOnlyOn = 1,
    kulLPRSMode_LoopPowerOffRSOff = 2,
    kulLPRSMode_LoopPowerOnRSOn = 3
};

enum TKUL702BluetoothModulMode : int32_t { kulBTMode_Off = 0, kulBTMode_On = 1 };

enum TKUL702CommunicationMode : int32_t { kulCommMode_USBSerialPort = 0, kulCommMode_BTSerialPort = 1 };

// Major and minor byte; VersionW is the two bytes as one word (major low).
struct TKUL702FWVersion
{
    uint8_t MajorVer = 0;
    uint8_t MinorVer = 0;
    uint16_t VersionW() const { return uint16_t(MajorVer | (MinorVer << 8)); }
};

// The Bluetooth module's PIN as it leaves the factory.
inline constexpr char KUL702FactoryDefaultBTPIN[] = "1234";
// Names of modules that are not Bluetooth LE capable are shown with this prefix.
inline constexpr char KUL702BTModulNamePrefix[] = "KUL702-BT";

// Configuration command numbers (the engine's numbering; the wire codes differ).
namespace KUL702Cmd {
enum : uint8_t {
    ResetDevice = 0,
    GetStatus = 1,
    ReadFWVersion = 2,
    SetOperatingMode = 3,
    SetServIntfBaud = 4,
    SetRSOnly = 5,
    SetLoopPower = 6,
    SetBTModul = 7,
    SwitchToBTSerial = 8,
    SetBTName = 9,
    SetBTPIN = 10,
    FindBTModem = 11,
    TurnOff = 12,
    GetBTName = 13,
    GetBTPIN = 14,
    GetBTType = 15,
    BTGetStatus = 101,
    BTReadFWVersion = 102,
    BTRSOnlyOn = 105,
    BTLoopPowerOn = 106,
    BTSwitchToUsbSerial = 108,
    FindBTModemGreeting = 111,
    BTTurnOff = 112,
    BTRSOnlyOff = 205,
    BTLoopPowerOff = 206,
    CompleteConfig = 255
};
} // namespace KUL702Cmd

class TKUL702CommandEngine;

// The modem configuration. Every setter asks the owner engine to send the
// whole configuration, also when the value did not change; the engine refuses
// while it processes a reply, so decoding a reply sends nothing back.
class TKUL702CmdEConfigSettings : public TPersistent
{
    Q_OBJECT
public:
    // The owner (Qt parent) is AOwner, or the engine when AOwner is null. An
    // object without engine only holds values.
    explicit TKUL702CmdEConfigSettings(TKUL702CommandEngine *aKUL702CommandEngine, QObject *AOwner = nullptr);

    // All four values 0, not changed.
    void Init();

    TKUL702ModemMode OperatingMode() const { return FOperatingMode; }
    void SetOperatingMode(TKUL702ModemMode Value);
    TKUL702SerIntfBaud ServiceInterfaceBaudSettings() const { return FSerIntfBaudSettings; }
    void SetServiceInterfaceBaudSettings(TKUL702SerIntfBaud Value);
    TKUL702LPRSMode LPRSSettings() const { return FLPRSSettings; }
    void SetLPRSSettings(TKUL702LPRSMode Value);
    TKUL702BluetoothModulMode BluetoothModuleMode() const { return FBluetoothModulMode; }
    void SetBluetoothModuleMode(TKUL702BluetoothModulMode Value);

    TKUL702CommandEngine *CommandEngine() const { return FOwnerCommandEngine; }
    bool IsChanged() const { return FChangedConfSettings; }
    bool IsUpdating() const { return FUpdateCount > 0; }

    // Nested; the outermost EndUpdate fires OnChanged once when something changed.
    void BeginUpdate();
    void EndUpdate();

    // All four values equal; false for null.
    bool IsEqual(const TKUL702CmdEConfigSettings *aEConfigSettings) const;
    // Into another such object: the four values, without notifications.
    void AssignTo(TPersistent *Dest) override;

    const TNotifyEvent &OnChanged() const { return FOnConfigSettingsChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnConfigSettingsChanged = std::move(Value); }
    const TNotifyEvent &OnBeginUpdate() const { return FOnBeginUpdate; }
    void SetOnBeginUpdate(TNotifyEvent Value) { FOnBeginUpdate = std::move(Value); }
    const TNotifyEvent &OnEndUpdate() const { return FOnEndUpdate; }
    void SetOnEndUpdate(TNotifyEvent Value) { FOnEndUpdate = std::move(Value); }

private:
    void Changed();
    void SendToEngine();

    TKUL702CommandEngine *FOwnerCommandEngine = nullptr;
    TKUL702ModemMode FOperatingMode = kulMMode_HART;
    TKUL702SerIntfBaud FSerIntfBaudSettings = kulServIntfBaudRate38400;
    TKUL702LPRSMode FLPRSSettings = kulLPRSMode_RSOnlyOff;
    TKUL702BluetoothModulMode FBluetoothModulMode = kulBTMode_Off;
    bool FChangedConfSettings = false;
    TNotifyEvent FOnConfigSettingsChanged;
    TNotifyEvent FOnBeginUpdate;
    TNotifyEvent FOnEndUpdate;
    int32_t FUpdateCount = 0;
};

// Name, PIN and type of the modem's Bluetooth module. The name is a record of
// fields separated by BLENameStringSeparator: part number and type code, serial
// number, Bluetooth LE name.
class TKUL702BTModulAdditionalSettings : public TPersistent
{
    Q_OBJECT
public:
    explicit TKUL702BTModulAdditionalSettings(TKUL702CommandEngine *aKUL702CommandEngine,
                                              QObject *AOwner = nullptr);

    // Name and type empty, PIN the factory default.
    void Init();

    // The stored name on a Bluetooth LE capable modem, else with the
    // KUL702BTModulNamePrefix in front.
    QString BTModulName() const;
    QString BLENameStr() const { return GetBLENameStr(); }
    // Replaces field 2 of the name; a name with fewer fields gets the missing
    // separators first.
    void SetBLENameStr(const QString &Value);
    QString BTModulAdditionalName() const { return FBluetoothModulAdditionalName; }
    void SetBTModulAdditionalName(const QString &Value);
    QString PINCode() const { return FBluetoothModulPINPSW; }
    void SetPINCode(const QString &Value);
    QString BluetoothModulType() const { return FBluetoothModulType; }
    void SetBluetoothModulType(const QString &Value);
    QChar BLENameStringSeparator() const { return FBLENameStringSeparator; }
    void SetBLENameStringSeparator(QChar Value) { FBLENameStringSeparator = Value; }

    QString GetPartNumberTypeCodeStr() const { return GetNameField(0); }
    QString GetSerialNumberStr() const { return GetNameField(1); }
    QString GetBLENameStr() const { return GetNameField(2); }
    // Field aField of the name: empty without separator or with fewer
    // separators than aField; the last field runs to the end.
    QString GetNameField(int32_t aField) const;
    static QString NameField(const QString &aName, QChar aSeparator, int32_t aField);

    TKUL702CommandEngine *CommandEngine() const { return FOwnerCommandEngine; }
    bool IsChanged() const { return FChangedSettings; }
    bool IsUpdating() const { return FUpdateCount > 0; }
    void ClearChangedState() { FChangedSettings = false; }

    void BeginUpdate();
    void EndUpdate();

    // Name and PIN equal; false for null.
    bool IsEqual(const TKUL702BTModulAdditionalSettings *aBTMASettings) const;
    // Into another such object: name, PIN, type and separator.
    void AssignTo(TPersistent *Dest) override;

    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }
    const TNotifyEvent &OnBeginUpdate() const { return FOnBeginUpdate; }
    void SetOnBeginUpdate(TNotifyEvent Value) { FOnBeginUpdate = std::move(Value); }
    const TNotifyEvent &OnEndUpdate() const { return FOnEndUpdate; }
    void SetOnEndUpdate(TNotifyEvent Value) { FOnEndUpdate = std::move(Value); }

private:
    void Changed();

    TKUL702CommandEngine *FOwnerCommandEngine = nullptr;
    QString FBluetoothModulAdditionalName;
    QString FBluetoothModulPINPSW;
    QString FBluetoothModulType;
    QChar FBLENameStringSeparator = QLatin1Char('*');
    bool FChangedSettings = false;
    TNotifyEvent FOnChanged;
    TNotifyEvent FOnBeginUpdate;
    TNotifyEvent FOnEndUpdate;
    int32_t FUpdateCount = 0;
};

// Builds the configuration commands and parses their replies into the two
// settings objects. Every SendCMD.../SendCmd operation answers false and
// builds nothing while a reply is being processed.
//
// Create with NewObject<TKUL702CommandEngine>(owner).
class TKUL702CommandEngine : public TBaseCommandEngine
{
    Q_OBJECT
public:
    explicit TKUL702CommandEngine(QObject *AOwner = nullptr);
    ~TKUL702CommandEngine() override;

    // Base Init, firmware 0, both settings' Init, USB serial link, success flags
    // cleared. The Bluetooth messaging flag stays as it is.
    void Init() override;

    // --- state
    TKUL702FWVersion FWVersion() const { return FFWVersion; }
    int32_t FWVersionInDec() const { return FFWVersion.MajorVer * 10 + FFWVersion.MinorVer; }
    TKUL702CmdEConfigSettings *ConfigSettings() const { return FConfigSettings; }
    void SetConfigSettings(TKUL702CmdEConfigSettings *Value);
    TKUL702BTModulAdditionalSettings *BTModulAdditionalSettings() const { return FBTModulASettings; }
    void SetBTModulAdditionalSettings(TKUL702BTModulAdditionalSettings *Value);
    // The modem is on its Bluetooth serial link: every command is a text.
    bool SendCommandThroughBluetooth() const { return FSendAndGetMsgBluetooth; }
    void SetSendCommandThroughBluetooth(bool Value) { FSendAndGetMsgBluetooth = Value; }
    TKUL702CommunicationMode CommunicationMode() const { return FCommunicationMode; }
    bool ProcessingProgress() const { return FProcessingProgress; }
    bool ModemTurnOffSuccesfulled() const { return FModemTurnOffSuccessed; }
    bool FindModemBTSuccessed() const { return FFindModemBTSuccessed; }

    // The link the modem is on; the module counts as on while on Bluetooth.
    // Sends nothing.
    void SetCommunicationModeState(TKUL702CommunicationMode aCommSt);
    void ClearFindModemBTSuccessedState() { FFindModemBTSuccessed = false; }
    // Firmware above 7.2, or exactly 7.2 while the last binary status had bit 5 clear.
    bool IsBLEModulNewCmdType() const;
    // Firmware 7.1 or later.
    bool IsBLEModulCapable() const { return FWVersionInDec() >= 71; }

    // --- commands (aCmdParam0 negative: the value held in the settings)
    bool SendCmd(uint8_t aCmdNum, int32_t aCmdParam0);
    bool SendCMDResetDevice();
    bool SendCMDGetStatus();
    bool SendCMDReadFWVersion();
    bool SendCMDSetModemOperatingMode(TKUL702ModemMode aModemOpMode);
    bool SendCMDSetServiceInterfaceBaud(TKUL702SerIntfBaud aServIntfBaud);
    bool SendCMDSetModemLPRSSettings(TKUL702LPRSMode aLPRSSettings);
    bool SendCompleteConfigSettings(TKUL702ModemMode aOperatingMode, TKUL702SerIntfBaud aServIntfBaund,
                                    TKUL702LPRSMode aLPRSSettings,
                                    TKUL702BluetoothModulMode aBluetoothModuleMode);
    bool SendCompleteConfigSettings(const TKUL702CmdEConfigSettings *aConfigSettings);
    bool SendCompleteConfigSettings();
    bool SendCMDSwitchCommunicationMode(TKUL702CommunicationMode aCommunicationMode);
    bool SendCMDSwitchToBTSerialCommMode();
    bool SendCMDSwitchToUsbSerialCommMode();
    bool SendCMDSetBTModuleName(const QString &aBTModuleName);
    bool SendCMDSetBTModuleName();
    bool SendCMDGetBTModuleName();
    // Refuses a PIN of more than 6 characters.
    bool SendCMDSetBTModulePSW(const QString &aBTModulePSW);
    bool SendCMDGetBTModulePSW();
    bool SendCMDModemTurnOff();
    bool SendCMDFindBTModem();
    bool SendCMDSetBTModulOn();
    bool SendCmdSetBTModulOff();
    bool SendCMDGetBTModuleType();

    // Configuration byte of a request: bits 0-1 mode (01 HART, 10 service
    // interface, 00 otherwise), bit 2 module on, bits 3-4 loop power / RS,
    // bits 5-7 service interface speed.
    static uint8_t EncodeConfigByte(TKUL702ModemMode aOperatingMode, TKUL702SerIntfBaud aServIntfBaud,
                                    TKUL702LPRSMode aLPRSSettings, TKUL702BluetoothModulMode aBluetoothModuleMode);

    void BeginFrame(uint8_t aCmd) override;
    int32_t PutChecksum() override;
    TCommandEngineFrameError CheckInboundFrame() override;
    TCommandEngineCommError ProcessReceivedData(const uint8_t *aBuffer, int32_t aCount) override;

    static constexpr int32_t MaxPINLength = 6;

protected:
    bool IsTextForm() const { return FSendAndGetMsgBluetooth || FSendMoreTwoByteCmd; }
    bool BuildBinaryCmd(uint8_t aCmdNum, uint8_t aCode);
    bool BuildTextCmd(uint8_t aCmdNum, const QByteArray &aText);
    bool SendConfigCmd(uint8_t aCmdNum, TKUL702ModemMode aOperatingMode, TKUL702SerIntfBaud aServIntfBaud,
                       TKUL702LPRSMode aLPRSSettings, TKUL702BluetoothModulMode aBluetoothModuleMode);

    // The parser of a reply; aKnown false when the command has none.
    bool ParseReply(uint8_t aCmd, bool &aKnown);
    bool ReplyText(QString &aText) const;
    bool StatusBit(int aBit) const; // status byte bit 5, 6 or 7
    void DecodeConfigByte(uint8_t aData);
    void DecodeConfigValues(uint8_t aData);
    void SetErrorBit();

    TKUL702FWVersion FFWVersion;
    TKUL702CmdEConfigSettings *FConfigSettings;
    TKUL702BTModulAdditionalSettings *FBTModulASettings;
    bool FSendAndGetMsgBluetooth = false;
    bool FSendMoreTwoByteCmd = false;
    bool FProcessingProgress = false;
    TKUL702CommunicationMode FCommunicationMode = kulCommMode_USBSerialPort;
    bool FModemTurnOffSuccessed = false;
    bool FFindModemBTSuccessed = false;
    // Status word of the last binary reply that passed its checksum: text
    // replies clear the error and status words, the command-set rule of 7.2
    // must still see the modem's last status.
    uint16_t FLastBinaryStatus = 0;
};
