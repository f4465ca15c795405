/*
 * Checks how the command engine builds requests, decodes replies, reports changes and refuses
 * sends, and how its two settings classes behave, with no device attached. The fixture owns an
 * engine and records its outgoing frames, change notifications and log texts; a test sends a
 * command, hands back reply bytes and compares the resulting state. That order matters, because
 * the engine decodes a reply by the number of the last command sent. A table loop that replaces
 * the engine must attach the recorders again through SetUp. The last group of tests uses the
 * settings objects alone, without an engine.
 */
#include "KUL702CommandEngine.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A binary reply: data, status and their 8-bit sum.
QByteArray Bin(uint8_t data, uint8_t status)
{
    QByteArray bytes;
    bytes.append(char(data));
    bytes.append(char(status));
    // The addition runs in int, so the cast back to uint8_t drops a carry. Bin(72, 0xA0) gives 48
    // A0 E8, while 0xD1 with 0x80 would end in 0x51.
    bytes.append(char(uint8_t(data + status)));
    return bytes;
}

// Turns hex digits into bytes, so "4E004F" becomes three bytes. It serves for expected binary
// requests and for replies with a wrong sum, which Bin cannot build.
QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(hex);
}

// Holds one engine and what came out of it. The helpers keep the tests to a send, a reply and a
// comparison.
struct TKulFixture : ::testing::Test
{
    // Exists before SetUp runs and is replaced by several table loops. The handlers belong to the
    // engine object, so a new one has none until SetUp is called again.
    std::unique_ptr<TKUL702CommandEngine> E{NewObject<TKUL702CommandEngine>()};
    // Requests in the order they were assembled. SetUp does not empty the list, so a test that
    // counts frames clears it first or compares with an earlier size.
    QList<QByteArray> Frames;
    // Counts the engine's own change notifications. Handlers set on the settings objects are
    // separate and do not add to it.
    int Notifies = 0;
    QStringList Log;

    // Besides the call by the test framework, table loops call this by hand after replacing E. It
    // only attaches handlers and resets none of the recorders.
    void SetUp() override
    {
        E->SetOnOutgoingFrameAssembledComplete(
            [this](QObject *, const QByteArray &frame, int32_t) { Frames.append(frame); });
        E->SetOnChanged([this](QObject *) { ++Notifies; });
        E->SetOnLogMsg([this](QObject *, const QString &, const QString &text, int32_t) { Log.append(text); });
    }

    // Gives an empty array when nothing was sent, since last() needs a non-empty list. A refused
    // send can therefore be compared with an empty expected frame.
    QByteArray LastFrame() const { return Frames.isEmpty() ? QByteArray() : Frames.last(); }

    // Plays the modem's side. The bytes are read as the answer to the last transmitted command, so
    // a send has to come first, and the change handlers run before this returns.
    TCommandEngineCommError Reply(const QByteArray &bytes)
    {
        return E->ProcessReceivedData(reinterpret_cast<const uint8_t *>(bytes.constData()), int32_t(bytes.size()));
    }

    // Firmware major.minor read through command 2, with status bit 5 as given.
    void SetFirmware(uint8_t major, uint8_t minor, bool statusBit5 = false)
    {
        // A failing ASSERT here leaves only this helper, not the calling test. The request has to
        // go out first so that the reply is read as the answer to command 2.
        ASSERT_TRUE(E->SendCMDReadFWVersion());
        // Status bit 7 marks the data byte as a version; without it the version stays unread.
        // Firmware 7.2 travels as 72, so the reply is 48 80 C8, or 48 A0 E8 with bit 5 set.
        ASSERT_EQ(Reply(Bin(uint8_t(major * 10 + minor), statusBit5 ? 0xA0 : 0x80)), SCmErr_OK);
    }

    // Stored configuration without sending anything.
    void StoreConfig(TKUL702ModemMode mode, TKUL702SerIntfBaud baud, TKUL702LPRSMode lprs,
                     TKUL702BluetoothModulMode bt)
    {
        // This object has no engine, so its setters only fill in values. The same setters on the
        // engine's own settings object would send a frame on each call.
        TKUL702CmdEConfigSettings values(nullptr);
        values.SetOperatingMode(mode);
        values.SetServiceInterfaceBaudSettings(baud);
        values.SetLPRSSettings(lprs);
        values.SetBluetoothModuleMode(bt);
        E->SetConfigSettings(&values);
    }

    // Compares all four values with non-fatal checks, so one run shows each value that differs.
    // The text in what names the situation in the failure message.
    void ExpectConfig(TKUL702ModemMode mode, TKUL702SerIntfBaud baud, TKUL702LPRSMode lprs,
                      TKUL702BluetoothModulMode bt, const char *what)
    {
        const TKUL702CmdEConfigSettings *c = E->ConfigSettings();
        EXPECT_EQ(c->OperatingMode(), mode) << what;
        EXPECT_EQ(c->ServiceInterfaceBaudSettings(), baud) << what;
        EXPECT_EQ(c->LPRSSettings(), lprs) << what;
        EXPECT_EQ(c->BluetoothModuleMode(), bt) << what;
    }
};

using TSend = std::function<bool(TKUL702CommandEngine &)>;

// One row of the request table: the state to set up, the call to make and the exact bytes
// expected.
struct TRequestCase
{
    const char *Name;
    bool Bluetooth;     // on the Bluetooth serial link
    uint8_t FwVersion;  // major*10+minor read before (0: none)
    // Runs on the engine of the row's own loop pass, after the firmware and link have been set.
    TSend Send;
    QByteArray Frame;   // empty: refused
    // The engine's number for the request, which decides how the reply is decoded. It is -1 in
    // refused rows, where it is not compared.
    int CmdNum;
};

} // namespace

// ----------------------------------------------------------------- requests

TEST_F(TKulFixture, EveryCommandBuildsItsExactRequest)
{
    // The inner lambda runs long after this call has returned, so it must copy the four arguments;
    // captured references would dangle.
    const auto cfg = [](TKUL702ModemMode m, TKUL702SerIntfBaud b, TKUL702LPRSMode l, TKUL702BluetoothModulMode bt) {
        return [=](TKUL702CommandEngine &e) { return e.SendCompleteConfigSettings(m, b, l, bt); };
    };
    // Has 30 characters, more than either command set takes. The older set keeps 10 of them,
    // ABCDEFGHIJ, and the newer one keeps 26, which is exactly the alphabet.
    const QString longName = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
    // Bits 0-1 hold the mode, bit 2 the module, bits 3-4 LPRS and bits 5-7 the speed. A new engine
    // stands at 01, and a single setting changes only its own bits: speed code 5 is A0, giving A1,
    // and RS only on adds 08, giving 09. The complete configuration 4E is 40 for speed code 2, 08
    // for RS only on, 04 for module on and 02 for the service interface.
    const TRequestCase cases[] = {
        // USB serial link: one byte and its sum
        {"reset", false, 0, [](auto &e) { return e.SendCMDResetDevice(); }, Hex("0000"), 0},
        {"status", false, 0, [](auto &e) { return e.SendCMDGetStatus(); }, Hex("0404"), 1},
        {"firmware", false, 0, [](auto &e) { return e.SendCMDReadFWVersion(); }, Hex("0707"), 2},
        {"mode service", false, 0, [](auto &e) { return e.SendCMDSetModemOperatingMode(kulMMode_ServiceIntf); },
         Hex("0202"), 3},
        {"mode HART", false, 0, [](auto &e) { return e.SendCMDSetModemOperatingMode(kulMMode_HART); }, Hex("0101"), 3},
        {"mode other", false, 0, [](auto &e) { return e.SendCMDSetModemOperatingMode(TKUL702ModemMode(2)); },
         Hex("0000"), 3},
        {"baud 921600", false, 0, [](auto &e) { return e.SendCMDSetServiceInterfaceBaud(kulServIntfBaudRate921600); },
         Hex("A1A1"), 4},
        {"RS only on", false, 0, [](auto &e) { return e.SendCMDSetModemLPRSSettings(kulLPRSMode_RSOnlyOn); },
         Hex("0909"), 5},
        {"RS only off", false, 0, [](auto &e) { return e.SendCMDSetModemLPRSSettings(kulLPRSMode_RSOnlyOff); },
         Hex("0101"), 5},
        {"loop power on", false, 0,
         [](auto &e) { return e.SendCMDSetModemLPRSSettings(kulLPRSMode_LoopPowerOnRSOn); }, Hex("1111"), 6},
        {"loop power off", false, 0,
         [](auto &e) { return e.SendCMDSetModemLPRSSettings(kulLPRSMode_LoopPowerOffRSOff); }, Hex("0101"), 6},
        {"LPRS other", false, 0, [](auto &e) { return e.SendCMDSetModemLPRSSettings(TKUL702LPRSMode(4)); },
         QByteArray(), -1},
        {"module on", false, 0, [](auto &e) { return e.SendCMDSetBTModulOn(); }, Hex("0505"), 7},
        {"module off", false, 0, [](auto &e) { return e.SendCmdSetBTModulOff(); }, Hex("0101"), 7},
        {"to Bluetooth link", false, 0, [](auto &e) { return e.SendCMDSwitchToBTSerialCommMode(); }, Hex("0303"), 8},
        {"switch mode BT", false, 0,
         [](auto &e) { return e.SendCMDSwitchCommunicationMode(kulCommMode_BTSerialPort); }, Hex("0303"), 8},
        {"complete config", false, 0,
         cfg(kulMMode_ServiceIntf, kulServIntfBaudRate115200, kulLPRSMode_RSOnlyOn, kulBTMode_On), Hex("4E4E"), 255},
        {"complete config stored", false, 0, [](auto &e) { return e.SendCompleteConfigSettings(); }, Hex("0101"), 255},
        {"complete config null", false, 0, [](auto &e) { return e.SendCompleteConfigSettings(nullptr); },
         QByteArray(), -1},
        // USB serial link: texts to the Bluetooth module
        {"name old type", false, 0, [](auto &e) { return e.SendCMDSetBTModuleName(QStringLiteral("ABC")); },
         "AT+N=ABC", 9},
        {"name new type", false, 73, [](auto &e) { return e.SendCMDSetBTModuleName(QStringLiteral("ABC")); },
         "AT+N=ABC\n", 9},
        {"name cut to 10", false, 70, [&](auto &e) { return e.SendCMDSetBTModuleName(longName); }, "AT+N=ABCDEFGHIJ",
         9},
        {"name cut to 26", false, 73, [&](auto &e) { return e.SendCMDSetBTModuleName(longName); },
         "AT+N=ABCDEFGHIJKLMNOPQRSTUVWXYZ\n", 9},
        {"PIN", false, 0, [](auto &e) { return e.SendCMDSetBTModulePSW(QStringLiteral("4321")); }, "AT+P=4321", 10},
        {"PIN of 6", false, 0, [](auto &e) { return e.SendCMDSetBTModulePSW(QStringLiteral("654321")); },
         "AT+P=654321", 10},
        {"PIN of 7", false, 0, [](auto &e) { return e.SendCMDSetBTModulePSW(QStringLiteral("7654321")); },
         QByteArray(), -1},
        {"find", false, 0, [](auto &e) { return e.SendCMDFindBTModem(); }, "AT+FB", 11},
        {"turn off", false, 0, [](auto &e) { return e.SendCMDModemTurnOff(); }, "AT+MO", 12},
        {"get name", false, 0, [](auto &e) { return e.SendCMDGetBTModuleName(); }, "AT+N?", 13},
        {"get PIN", false, 0, [](auto &e) { return e.SendCMDGetBTModulePSW(); }, "AT+P?", 14},
        {"get type", false, 0, [](auto &e) { return e.SendCMDGetBTModuleType(); }, "AT+T?", 15},
        {"to USB on USB", false, 0, [](auto &e) { return e.SendCMDSwitchToUsbSerialCommMode(); }, QByteArray(), -1},
        // Bluetooth serial link: texts only
        {"BT status", true, 0, [](auto &e) { return e.SendCMDGetStatus(); }, "AT+S?", 101},
        {"BT firmware", true, 0, [](auto &e) { return e.SendCMDReadFWVersion(); }, "AT+V?", 102},
        {"BT RS only on", true, 0, [](auto &e) { return e.SendCMDSetModemLPRSSettings(kulLPRSMode_RSOnlyOn); },
         "AT+RS", 105},
        {"BT RS only off", true, 0, [](auto &e) { return e.SendCMDSetModemLPRSSettings(kulLPRSMode_RSOnlyOff); },
         "AT+OF", 205},
        {"BT loop power on", true, 0,
         [](auto &e) { return e.SendCMDSetModemLPRSSettings(kulLPRSMode_LoopPowerOnRSOn); }, "AT+LP", 106},
        {"BT loop power off", true, 0,
         [](auto &e) { return e.SendCMDSetModemLPRSSettings(kulLPRSMode_LoopPowerOffRSOff); }, "AT+OF", 206},
        {"BT complete config", true, 0,
         cfg(kulMMode_ServiceIntf, kulServIntfBaudRate115200, kulLPRSMode_LoopPowerOnRSOn, kulBTMode_On), "AT+LP",
         106},
        {"BT to USB", true, 0, [](auto &e) { return e.SendCMDSwitchToUsbSerialCommMode(); }, "AT+SU", 108},
        {"BT switch mode USB", true, 0,
         [](auto &e) { return e.SendCMDSwitchCommunicationMode(kulCommMode_USBSerialPort); }, "AT+SU", 108},
        {"BT turn off", true, 0, [](auto &e) { return e.SendCMDModemTurnOff(); }, "AT+MO", 112},
        {"BT get name", true, 0, [](auto &e) { return e.SendCMDGetBTModuleName(); }, "AT+N?", 13},
        {"BT get type", true, 0, [](auto &e) { return e.SendCMDGetBTModuleType(); }, "AT+T?", 15},
        // refused on the Bluetooth serial link
        {"BT reset", true, 0, [](auto &e) { return e.SendCMDResetDevice(); }, QByteArray(), -1},
        {"BT mode", true, 0, [](auto &e) { return e.SendCMDSetModemOperatingMode(kulMMode_HART); }, QByteArray(), -1},
        {"BT baud", true, 0, [](auto &e) { return e.SendCMDSetServiceInterfaceBaud(kulServIntfBaudRate38400); },
         QByteArray(), -1},
        {"BT module on", true, 0, [](auto &e) { return e.SendCMDSetBTModulOn(); }, QByteArray(), -1},
        {"BT module off", true, 0, [](auto &e) { return e.SendCmdSetBTModulOff(); }, QByteArray(), -1},
        {"BT to BT", true, 0, [](auto &e) { return e.SendCMDSwitchToBTSerialCommMode(); }, QByteArray(), -1},
        {"BT set name", true, 0, [](auto &e) { return e.SendCMDSetBTModuleName(QStringLiteral("X")); }, QByteArray(),
         -1},
        {"BT set PIN", true, 0, [](auto &e) { return e.SendCMDSetBTModulePSW(QStringLiteral("1111")); }, QByteArray(),
         -1},
        {"BT find", true, 0, [](auto &e) { return e.SendCMDFindBTModem(); }, QByteArray(), -1},
    };
    for (const TRequestCase &c : cases) {
        // A new engine for each row keeps a firmware version, link or stored value from leaking
        // into the next one.
        E = std::unique_ptr<TKUL702CommandEngine>(NewObject<TKUL702CommandEngine>());
        SetUp();
        // Zero skips the read and leaves the engine without a version, which selects the older
        // module command set: a 10-character name and no line feed at the end. Value 73 splits
        // into 7 and 3.
        if (c.FwVersion)
            SetFirmware(c.FwVersion / 10, c.FwVersion % 10);
        // Comes after the firmware step, because SetFirmware answers with a binary reply, which
        // belongs to the USB form of the command.
        if (c.Bluetooth)
            E->SetCommunicationModeState(kulCommMode_BTSerialPort);
        // Drops the firmware request, so that the count below sees just the frame of the tested
        // call.
        Frames.clear();
        const bool sent = c.Send(*E);
        // A refused call must return false and also leave no frame behind. The checks further down
        // describe a sent command and do not apply.
        if (c.Frame.isEmpty()) {
            EXPECT_FALSE(sent) << c.Name;
            EXPECT_TRUE(Frames.isEmpty()) << c.Name;
            continue;
        }
        EXPECT_TRUE(sent) << c.Name;
        ASSERT_EQ(Frames.size(), 1) << c.Name;
        // Comparing as spaced hex keeps binary bytes and the line feed readable in a failure
        // message.
        EXPECT_EQ(LastFrame().toHex(' '), c.Frame.toHex(' ')) << c.Name;
        EXPECT_EQ(E->LastTransmittedCmdNum(), c.CmdNum) << c.Name;
        EXPECT_EQ(E->OutgoingFrameActualSize(), c.Frame.size()) << c.Name;
    }
}

// SendCmd chooses a command by number. The rows share one engine and their order counts: a PIN
// sent with a parameter is stored, so the rows that expect the PIN 2468 stand before those that
// replace it.
TEST_F(TKulFixture, SendCmdTakesTheParameterOrTheStoredValue)
{
    // Each value differs from that of a new engine, so a frame built from defaults instead of
    // stored values shows up at once.
    StoreConfig(kulMMode_ServiceIntf, kulServIntfBaudRate57600, kulLPRSMode_LoopPowerOnRSOn, kulBTMode_On);
    E->BTModulAdditionalSettings()->SetBTModulAdditionalName(QStringLiteral("NM"));
    E->BTModulAdditionalSettings()->SetPINCode(QStringLiteral("2468"));
    struct TCase
    {
        uint8_t Cmd;
        // A value of -1 takes the stored setting. For command 5 only 1 means on, so 0 and 9 both
        // clear bits 3-4 and turn 36 into 26. Commands 1 and 2 ignore it, and 8 sends 03 whatever
        // is stored. For command 10, a number above 999999 falls back to the stored PIN.
        int32_t Param;
        QByteArray Frame; // empty: refused
    };
    // Stored: service interface (10), module on (04), loop power on (10 in bits 3-4), 57600 (001 in bits 5-7).
    const TCase cases[] = {
        {0, -1, Hex("0000")},        {1, 5, Hex("0404")},         {2, 0, Hex("0707")},
        {3, -1, Hex("3636")},        {3, 0, Hex("3535")},         {4, -1, Hex("3636")},
        {4, 5, Hex("B6B6")},         {5, -1, Hex("3636")},        {5, 1, Hex("2E2E")},
        {5, 0, Hex("2626")},         {5, 9, Hex("2626")},         {6, -1, Hex("3636")},
        {6, 1, Hex("3636")},         {6, 0, Hex("2626")},         {7, -1, Hex("3636")},
        {7, 1, Hex("3636")},         {7, 0, Hex("3232")},         {8, -1, Hex("0303")},
        {9, -1, "AT+N=NM"},          {10, -1, "AT+P=2468"},       {10, 1000000, "AT+P=2468"},
        {10, 98765, "AT+P=98765"},   {10, 999999, "AT+P=999999"}, {11, -1, "AT+FB"},
        {12, -1, "AT+MO"},           {13, -1, "AT+N?"},           {14, -1, "AT+P?"},
        {15, -1, "AT+T?"},           {16, -1, QByteArray()},      {101, -1, QByteArray()},
        {102, -1, QByteArray()},     {105, -1, QByteArray()},     {106, -1, QByteArray()},
        {108, -1, QByteArray()},     {112, -1, QByteArray()},     {205, -1, QByteArray()},
        {206, -1, QByteArray()},     {255, -1, QByteArray()},     {111, -1, QByteArray()},
    };
    for (const TCase &c : cases) {
        // Without this, a refused row would find the frame of the row before it in LastFrame.
        Frames.clear();
        const bool sent = E->SendCmd(c.Cmd, c.Param);
        EXPECT_EQ(sent, !c.Frame.isEmpty()) << int(c.Cmd) << "/" << c.Param;
        EXPECT_EQ(LastFrame().toHex(' '), c.Frame.toHex(' ')) << int(c.Cmd) << "/" << c.Param;
    }
    EXPECT_EQ(E->BTModulAdditionalSettings()->PINCode(), "999999") << "a sent PIN is stored";
}

// Numbers from 101 upwards are the Bluetooth forms, which the USB test above sees refused. Here
// both forms work where a text exists: 5 with parameter 1 and 105 both give AT+RS. Commands
// without a text, such as 0, 3 and 7, are refused.
TEST_F(TKulFixture, SendCmdOnTheBluetoothLinkBuildsOnlyItsTexts)
{
    E->SetCommunicationModeState(kulCommMode_BTSerialPort);
    struct TCase
    {
        uint8_t Cmd;
        int32_t Param;
        QByteArray Frame;
    };
    // AT+OF is shared by 5 and 6 with parameter 0 and by 205 and 206. The text does not tell which
    // setting was turned off, so the command number has to carry that until the reply arrives.
    const TCase cases[] = {
        {0, -1, QByteArray()}, {1, -1, "AT+S?"},      {2, -1, "AT+V?"},   {3, 1, QByteArray()},
        {5, 1, "AT+RS"},       {5, 0, "AT+OF"},       {6, 1, "AT+LP"},    {6, 0, "AT+OF"},
        {7, 1, QByteArray()},  {8, -1, QByteArray()}, {9, -1, QByteArray()}, {10, -1, QByteArray()},
        {11, -1, QByteArray()}, {12, -1, "AT+MO"},    {13, -1, "AT+N?"},  {101, -1, "AT+S?"},
        {102, -1, "AT+V?"},    {105, -1, "AT+RS"},    {205, -1, "AT+OF"}, {106, -1, "AT+LP"},
        {206, -1, "AT+OF"},    {108, -1, "AT+SU"},    {112, -1, "AT+MO"},
    };
    for (const TCase &c : cases) {
        Frames.clear();
        EXPECT_EQ(E->SendCmd(c.Cmd, c.Param), !c.Frame.isEmpty()) << int(c.Cmd);
        EXPECT_EQ(LastFrame(), c.Frame) << int(c.Cmd);
    }
}

// ------------------------------------------------------------------ replies

namespace {

// One row of the USB reply table: a command, the bytes that answer it and everything the engine
// should report afterwards.
struct TReplyCase
{
    const char *Name;
    TSend Send;
    QByteArray Reply;
    // The overall verdict. It stays SCmErr_OK when the modem itself reports an error in a
    // well-formed reply; that error appears in ErrorWord.
    TCommandEngineCommError Comm;
    // Independent of Comm: a reply with one byte too many records scfErr_Length and is still
    // decoded, with SCmErr_OK.
    TCommandEngineFrameError Frame;
    // Is 1 when status bit 0 is set in a binary reply and 0x8000 when the module answers ER.
    uint16_t ErrorWord;
    // Notifications caused by the reply alone. Zero does not mean that nothing was stored: status
    // 0x80 on a status reply stores all four values silently.
    int Notifies;
    // Looks at the decoded state. It may be null where the verdicts are enough, so the loop tests
    // it before the call.
    std::function<void(TKUL702CommandEngine &)> Check;
};

} // namespace

// Runs each USB command against good, refused and damaged replies. Settings come from the reply
// and not from the send: module on answered with status 0x80 leaves the configuration as it was.
TEST_F(TKulFixture, EveryReplyIsDecodedIntoTheSettings)
{
    // Passes its argument on unchanged and only fixes the type of the generic lambda. It sets no
    // link; the rows run over USB because a new engine starts there.
    const auto usb = [](std::function<bool(TKUL702CommandEngine &)> f) { return f; };
    // Builds a check of all four configuration values, copied into the inner lambda because it
    // runs after this one has returned.
    const auto cfg = [](TKUL702ModemMode m, TKUL702SerIntfBaud b, TKUL702LPRSMode l, TKUL702BluetoothModulMode bt) {
        return [=](TKUL702CommandEngine &e) {
            const TKUL702CmdEConfigSettings *c = e.ConfigSettings();
            EXPECT_EQ(c->OperatingMode(), m);
            EXPECT_EQ(c->ServiceInterfaceBaudSettings(), b);
            EXPECT_EQ(c->LPRSSettings(), l);
            EXPECT_EQ(c->BluetoothModuleMode(), bt);
        };
    };
    // The configuration of a new engine. Rows use it where a reply must leave the settings alone.
    const auto defaults = cfg(kulMMode_HART, kulServIntfBaudRate38400, kulLPRSMode_RSOnlyOff, kulBTMode_Off);
    // The version is one decimal number, major times 10 plus minor, so 7.1 reads as 71. It stays 0
    // until a version has been accepted.
    const auto fw = [](int dec) { return [=](TKUL702CommandEngine &e) { EXPECT_EQ(e.FWVersionInDec(), dec); }; };
    const auto status = usb([](auto &e) { return e.SendCMDGetStatus(); });
    // Data 4E decodes to the service interface, module on, RS only on and 115200. In 1B the mode
    // and LPRS bits are both 11, which match no setting, so those two keep their values. In D1 the
    // speed code is 6, read as 38400. LPRS bits 00 decode to loop power off with RS off, which is
    // why replies such as 06 or 02 move LPRS away from its starting value.
    const TReplyCase cases[] = {
        {"status", status, Bin(0x4E, 0x00), SCmErr_OK, scfErr_None, 0, 1,
         cfg(kulMMode_ServiceIntf, kulServIntfBaudRate115200, kulLPRSMode_RSOnlyOn, kulBTMode_On)},
        {"status bad sum", status, Hex("4E004F"), SCmErr_FRAMEERROR, scfErr_CRC, 0, 0, defaults},
        {"status error flag", status, Bin(0x4E, 0x01), SCmErr_OK, scfErr_None, 1, 0, defaults},
        {"status with 4 bytes", status, Bin(0x4E, 0x00) + Hex("00"), SCmErr_OK, scfErr_Length, 0, 1,
         cfg(kulMMode_ServiceIntf, kulServIntfBaudRate115200, kulLPRSMode_RSOnlyOn, kulBTMode_On)},
        {"status 11 bits leave mode and LPRS", status, Bin(0x1B, 0x00), SCmErr_OK, scfErr_None, 0, 1, defaults},
        {"status speed 6 is 38400", status, Bin(0xD1, 0x00), SCmErr_OK, scfErr_None, 0, 1,
         cfg(kulMMode_HART, kulServIntfBaudRate38400, kulLPRSMode_LoopPowerOnRSOn, kulBTMode_Off)},
        {"status with version flag notifies not", status, Bin(0x4E, 0x80), SCmErr_OK, scfErr_None, 0, 0,
         cfg(kulMMode_ServiceIntf, kulServIntfBaudRate115200, kulLPRSMode_RSOnlyOn, kulBTMode_On)},
        {"status one byte", status, Hex("00"), SCmErr_SLAVEERROR, scfErr_Length, 0, 0, defaults},
        {"status nothing", status, QByteArray(), SCmErr_FRAMEERROR, scfErr_NoFrame, 0, 0, defaults},
        {"reset done", usb([](auto &e) { return e.SendCMDResetDevice(); }), Bin(0x06, 0x40), SCmErr_OK, scfErr_None,
         0, 1, cfg(kulMMode_ServiceIntf, kulServIntfBaudRate38400, kulLPRSMode_LoopPowerOffRSOff, kulBTMode_On)},
        {"reset quiet", usb([](auto &e) { return e.SendCMDResetDevice(); }), Bin(0x06, 0x00), SCmErr_OK, scfErr_None,
         0, 0, cfg(kulMMode_ServiceIntf, kulServIntfBaudRate38400, kulLPRSMode_LoopPowerOffRSOff, kulBTMode_On)},
        {"firmware 7.1", usb([](auto &e) { return e.SendCMDReadFWVersion(); }), Bin(71, 0x80), SCmErr_OK,
         scfErr_None, 0, 1, fw(71)},
        {"firmware without flag", usb([](auto &e) { return e.SendCMDReadFWVersion(); }), Bin(71, 0x00), SCmErr_OK,
         scfErr_None, 0, 0, fw(0)},
        {"set mode", usb([](auto &e) { return e.SendCMDSetModemOperatingMode(kulMMode_ServiceIntf); }),
         Bin(0x02, 0x00), SCmErr_OK, scfErr_None, 0, 1,
         cfg(kulMMode_ServiceIntf, kulServIntfBaudRate38400, kulLPRSMode_LoopPowerOffRSOff, kulBTMode_Off)},
        {"set baud", usb([](auto &e) { return e.SendCMDSetServiceInterfaceBaud(kulServIntfBaudRate460800); }),
         Bin(0x81, 0x00), SCmErr_OK, scfErr_None, 0, 1,
         cfg(kulMMode_HART, kulServIntfBaudRate460800, kulLPRSMode_LoopPowerOffRSOff, kulBTMode_Off)},
        {"set RS only", usb([](auto &e) { return e.SendCMDSetModemLPRSSettings(kulLPRSMode_RSOnlyOn); }),
         Bin(0x09, 0x00), SCmErr_OK, scfErr_None, 0, 1,
         cfg(kulMMode_HART, kulServIntfBaudRate38400, kulLPRSMode_RSOnlyOn, kulBTMode_Off)},
        {"set loop power", usb([](auto &e) { return e.SendCMDSetModemLPRSSettings(kulLPRSMode_LoopPowerOnRSOn); }),
         Bin(0x11, 0x00), SCmErr_OK, scfErr_None, 0, 1,
         cfg(kulMMode_HART, kulServIntfBaudRate38400, kulLPRSMode_LoopPowerOnRSOn, kulBTMode_Off)},
        {"set module on", usb([](auto &e) { return e.SendCMDSetBTModulOn(); }), Bin(0x05, 0x00), SCmErr_OK,
         scfErr_None, 0, 1, cfg(kulMMode_HART, kulServIntfBaudRate38400, kulLPRSMode_LoopPowerOffRSOff, kulBTMode_On)},
        {"set with version flag", usb([](auto &e) { return e.SendCMDSetBTModulOn(); }), Bin(0x05, 0x80), SCmErr_OK,
         scfErr_None, 0, 0, defaults},
        {"complete config", usb([](auto &e) { return e.SendCompleteConfigSettings(); }), Bin(0x4E, 0x00), SCmErr_OK,
         scfErr_None, 0, 1, cfg(kulMMode_ServiceIntf, kulServIntfBaudRate115200, kulLPRSMode_RSOnlyOn, kulBTMode_On)},
        {"complete config gives version", usb([](auto &e) { return e.SendCompleteConfigSettings(); }), Bin(73, 0x80),
         SCmErr_OK, scfErr_None, 0, 1, fw(73)},
        {"to Bluetooth", usb([](auto &e) { return e.SendCMDSwitchToBTSerialCommMode(); }), Bin(0x05, 0x00),
         SCmErr_OK, scfErr_None, 0, 1,
         [](TKUL702CommandEngine &e) {
             // One accepted reply moves three things together: the link mode, the flag that
             // selects text commands and the module state. With status 0x80 the link stays on USB.
             EXPECT_EQ(e.CommunicationMode(), kulCommMode_BTSerialPort);
             EXPECT_TRUE(e.SendCommandThroughBluetooth());
             EXPECT_EQ(e.ConfigSettings()->BluetoothModuleMode(), kulBTMode_On);
         }},
        {"to Bluetooth refused", usb([](auto &e) { return e.SendCMDSwitchToBTSerialCommMode(); }), Bin(0x05, 0x80),
         SCmErr_OK, scfErr_None, 0, 0,
         [](TKUL702CommandEngine &e) { EXPECT_EQ(e.CommunicationMode(), kulCommMode_USBSerialPort); }},
        // texts to the module over USB
        {"set name ok", usb([](auto &e) { return e.SendCMDSetBTModuleName(QStringLiteral("N1")); }), "OK", SCmErr_OK,
         scfErr_None, 0, 1,
         [](TKUL702CommandEngine &e) { EXPECT_FALSE(e.BTModulAdditionalSettings()->IsChanged()); }},
        {"set name er", usb([](auto &e) { return e.SendCMDSetBTModuleName(QStringLiteral("N1")); }), "ER", SCmErr_OK,
         scfErr_None, 0x8000, 0, nullptr},
        {"set PIN ok", usb([](auto &e) { return e.SendCMDSetBTModulePSW(QStringLiteral("1357")); }), "OK", SCmErr_OK,
         scfErr_None, 0, 1, nullptr},
        {"set PIN er", usb([](auto &e) { return e.SendCMDSetBTModulePSW(QStringLiteral("1357")); }), "ER", SCmErr_OK,
         scfErr_None, 0x8000, 0, nullptr},
        {"set PIN zero bytes skipped", usb([](auto &e) { return e.SendCMDSetBTModulePSW(QStringLiteral("1")); }),
         QByteArray("\0O\0K", 4), SCmErr_OK, scfErr_Length, 0, 1, nullptr},
        {"set PIN one byte", usb([](auto &e) { return e.SendCMDSetBTModulePSW(QStringLiteral("1")); }), "O",
         SCmErr_SLAVEERROR, scfErr_Length, 0, 0, nullptr},
        {"find er", usb([](auto &e) { return e.SendCMDFindBTModem(); }), "ER", SCmErr_OK, scfErr_None, 0x8000, 0,
         [](TKUL702CommandEngine &e) { EXPECT_EQ(e.LastTransmittedCmdNum(), 11); }},
        {"turn off ok", usb([](auto &e) { return e.SendCMDModemTurnOff(); }), "OK", SCmErr_OK, scfErr_None, 0, 1,
         [](TKUL702CommandEngine &e) { EXPECT_TRUE(e.ModemTurnOffSuccesfulled()); }},
        {"turn off er", usb([](auto &e) { return e.SendCMDModemTurnOff(); }), "ER", SCmErr_OK, scfErr_None, 0x8000, 0,
         [](TKUL702CommandEngine &e) { EXPECT_FALSE(e.ModemTurnOffSuccesfulled()); }},
        {"get name", usb([](auto &e) { return e.SendCMDGetBTModuleName(); }), "ABCDEFGHIJKLM\n", SCmErr_OK,
         scfErr_Length, 0, 1,
         [](TKUL702CommandEngine &e) {
             // No firmware was read, so the older limit applies and the 13 letters are cut to 10.
             // The length error is recorded, but the name is still taken.
             EXPECT_EQ(e.BTModulAdditionalSettings()->BTModulAdditionalName(), "ABCDEFGHIJ") << "old type: 10";
             // A name read from the module already matches it, so it does not count as an edit.
             EXPECT_FALSE(e.BTModulAdditionalSettings()->IsChanged());
         }},
        {"get name er", usb([](auto &e) { return e.SendCMDGetBTModuleName(); }), "ER", SCmErr_OK, scfErr_None,
         0x8000, 0,
         [](TKUL702CommandEngine &e) { EXPECT_EQ(e.BTModulAdditionalSettings()->BTModulAdditionalName(), ""); }},
        {"get PIN", usb([](auto &e) { return e.SendCMDGetBTModulePSW(); }), "987654", SCmErr_OK, scfErr_Length, 0, 1,
         [](TKUL702CommandEngine &e) { EXPECT_EQ(e.BTModulAdditionalSettings()->PINCode(), "9876") << "old type: 4"; }},
        {"get type", usb([](auto &e) { return e.SendCMDGetBTModuleType(); }), "0123456789ABCDEFGHIJ", SCmErr_OK,
         scfErr_Length, 0, 1,
         [](TKUL702CommandEngine &e) {
             // The reply has 20 characters, of which the first 16 are kept.
             EXPECT_EQ(e.BTModulAdditionalSettings()->BluetoothModulType(), "0123456789ABCDEF");
         }},
    };
    for (const TReplyCase &c : cases) {
        E = std::unique_ptr<TKUL702CommandEngine>(NewObject<TKUL702CommandEngine>());
        SetUp();
        // The command must really go out, because its number selects the parser for the reply.
        ASSERT_TRUE(c.Send(*E)) << c.Name;
        // Drops whatever the send itself reported, so that the count belongs to the reply.
        Notifies = 0;
        // The frames of earlier rows are still in the list, so only the difference to this size
        // has meaning.
        const int framesBefore = int(Frames.size());
        EXPECT_EQ(Reply(c.Reply), c.Comm) << c.Name;
        EXPECT_EQ(E->LastCommError(), c.Comm) << c.Name;
        EXPECT_EQ(E->LastFrameError(), c.Frame) << c.Name;
        EXPECT_EQ(E->ErrorAndStatus().Error, c.ErrorWord) << c.Name;
        EXPECT_EQ(Notifies, c.Notifies) << c.Name;
        EXPECT_EQ(Frames.size(), framesBefore) << c.Name << ": a reply sends nothing back";
        // A flag left set would make the engine refuse every later send.
        EXPECT_FALSE(E->ProcessingProgress()) << c.Name;
        if (c.Check) {
            // The checks inside the lambda do not know their row, so the trace adds its name to
            // their failure messages.
            SCOPED_TRACE(c.Name);
            c.Check(*E);
        }
    }
}

// Over Bluetooth the replies are texts without a sum. OK does not say what was switched, so the
// result follows from the command number: 205 stores RS only off, while 206 stores loop power off
// with RS off.
TEST_F(TKulFixture, BluetoothLinkRepliesAreDecoded)
{
    struct TCase
    {
        const char *Name;
        uint8_t Cmd;
        QByteArray Reply;
        // Zero for an accepted text and 0x8000 for ER, which also leaves the settings as they were
        // and notifies nobody.
        uint16_t ErrorWord;
        int Notifies;
        std::function<void(TKUL702CommandEngine &)> Check;
    };
    const auto lprs = [](TKUL702LPRSMode m) {
        return [=](TKUL702CommandEngine &e) { EXPECT_EQ(e.ConfigSettings()->LPRSSettings(), m); };
    };
    // The version arrives as the two digits 72 instead of one byte. A status text other than RS,
    // LP or OF, such as XY, counts as RS only off and still notifies.
    const TCase cases[] = {
        {"status RS", 101, "RS", 0, 1, lprs(kulLPRSMode_RSOnlyOn)},
        {"status LP", 101, "LP", 0, 1, lprs(kulLPRSMode_LoopPowerOnRSOn)},
        {"status OF", 101, "OF", 0, 1, lprs(kulLPRSMode_LoopPowerOffRSOff)},
        {"status other", 101, "XY", 0, 1, lprs(kulLPRSMode_RSOnlyOff)},
        {"version", 102, "72", 0, 1, [](auto &e) { EXPECT_EQ(e.FWVersionInDec(), 72); }},
        {"version er", 102, "ER", 0x8000, 0, [](auto &e) { EXPECT_EQ(e.FWVersionInDec(), 0); }},
        {"RS on", 105, "OK", 0, 1, lprs(kulLPRSMode_RSOnlyOn)},
        {"RS on er", 105, "ER", 0x8000, 0, lprs(kulLPRSMode_RSOnlyOff)},
        {"RS off", 205, "OK", 0, 1, lprs(kulLPRSMode_RSOnlyOff)},
        {"LP on", 106, "OK", 0, 1, lprs(kulLPRSMode_LoopPowerOnRSOn)},
        {"LP off", 206, "OK", 0, 1, lprs(kulLPRSMode_LoopPowerOffRSOff)},
        {"to USB", 108, "OK", 0, 1,
         [](auto &e) {
             // Mirrors the switch to Bluetooth: link mode, text flag and module state change
             // together, and ER leaves the link on Bluetooth.
             EXPECT_EQ(e.CommunicationMode(), kulCommMode_USBSerialPort);
             EXPECT_FALSE(e.SendCommandThroughBluetooth());
             EXPECT_EQ(e.ConfigSettings()->BluetoothModuleMode(), kulBTMode_Off);
         }},
        {"to USB er", 108, "ER", 0x8000, 0,
         [](auto &e) { EXPECT_EQ(e.CommunicationMode(), kulCommMode_BTSerialPort); }},
        {"turn off", 112, "OK", 0, 1, [](auto &e) { EXPECT_TRUE(e.ModemTurnOffSuccesfulled()); }},
    };
    for (const TCase &c : cases) {
        E = std::unique_ptr<TKUL702CommandEngine>(NewObject<TKUL702CommandEngine>());
        SetUp();
        // Has to come before the send, since the numbers from 101 upwards are refused on the USB
        // link.
        E->SetCommunicationModeState(kulCommMode_BTSerialPort);
        ASSERT_TRUE(E->SendCmd(c.Cmd, -1)) << c.Name;
        // Clears what the link change and the send may have counted.
        Notifies = 0;
        EXPECT_EQ(Reply(c.Reply), SCmErr_OK) << c.Name;
        EXPECT_EQ(E->LastFrameError(), scfErr_None) << c.Name;
        EXPECT_EQ(E->ErrorAndStatus().Error, c.ErrorWord) << c.Name;
        EXPECT_EQ(Notifies, c.Notifies) << c.Name;
        SCOPED_TRACE(c.Name);
        c.Check(*E);
    }
}

// A damaged reply must not touch the configuration, the version or the link, whichever command it
// answers.
TEST_F(TKulFixture, ReplyWithBadChecksumChangesNothing)
{
    // Chosen so that data 4E would change all four values; if the damaged reply were decoded, the
    // comparison at the end would show it.
    StoreConfig(kulMMode_HART, kulServIntfBaudRate57600, kulLPRSMode_LoopPowerOnRSOn, kulBTMode_Off);
    SetFirmware(7, 2);
    int settingsChanges = 0;
    E->ConfigSettings()->SetOnChanged([&](QObject *) { ++settingsChanges; });
    // SetFirmware has already notified once, so the count starts again here.
    Notifies = 0;
    for (const TSend &send : {TSend([](auto &e) { return e.SendCMDGetStatus(); }),
                              TSend([](auto &e) { return e.SendCMDReadFWVersion(); }),
                              TSend([](auto &e) { return e.SendCMDSwitchToBTSerialCommMode(); }),
                              TSend([](auto &e) { return e.SendCompleteConfigSettings(); })}) {
        ASSERT_TRUE(send(*E));
        // The sum of 4E and 00 is 4E, so the 4F at the end is wrong by one.
        EXPECT_EQ(Reply(Hex("4E004F")), SCmErr_FRAMEERROR);
        EXPECT_EQ(E->LastFrameError(), scfErr_CRC);
        // The decoder refuses such bytes when called directly too, so the rule does not depend on
        // ProcessReceivedData having looked first. The right sum for 4E 80 would be CE.
        EXPECT_FALSE(E->ExecuteProcessRecivedData(Hex("4E804F")));
    }
    EXPECT_EQ(settingsChanges, 0);
    EXPECT_EQ(Notifies, 0);
    EXPECT_EQ(E->FWVersionInDec(), 72);
    EXPECT_EQ(E->CommunicationMode(), kulCommMode_USBSerialPort);
    ExpectConfig(kulMMode_HART, kulServIntfBaudRate57600, kulLPRSMode_LoopPowerOnRSOn, kulBTMode_Off, "after CRC errors");
}

// A fourth byte alone is only a length error and the reply is still decoded. With a wrong sum in
// the third byte, the reply is rejected and the checksum error is the one reported.
TEST_F(TKulFixture, CrcMismatchWinsOverALengthError)
{
    ASSERT_TRUE(E->SendCMDGetStatus());
    EXPECT_EQ(Reply(Hex("4E004F00")), SCmErr_FRAMEERROR);
    EXPECT_EQ(E->LastFrameError(), scfErr_CRC);
}

// The summary has to be the last log text of a processed reply, whether it was binary or text.
TEST_F(TKulFixture, VerdictLineFollowsEveryParsedReply)
{
    ASSERT_TRUE(E->SendCMDGetStatus());
    Reply(Bin(0x01, 0x20));
    // Guards Log.last() below, which needs a non-empty list.
    ASSERT_FALSE(Log.isEmpty());
    EXPECT_EQ(Log.last(), "Processing... -> CommError: Ok - None; FrameError: None; SendCmd: 1; ReceivedCmd: 1; "
                          "Response error codes: 0, 1");
    ASSERT_TRUE(E->SendCMDModemTurnOff());
    Reply("ER");
    // The first response code is the error word in decimal: ER sets 0x8000, which prints as 32768.
    // CommError stays Ok, because the exchange itself worked.
    EXPECT_EQ(Log.last(), "Processing... -> CommError: Ok - None; FrameError: None; SendCmd: 12; ReceivedCmd: 12; "
                          "Response error codes: 32768, 0");
}

// Finding the modem takes two replies to one request: OK accepts the command and HI is the
// greeting that completes it. Only the second one sets the success flag.
TEST_F(TKulFixture, FindModemTakesTheGreetingAsTheSecondReply)
{
    ASSERT_TRUE(E->SendCMDFindBTModem());
    // Removes the AT+FB request, so that a frame created by the first reply would stand out.
    Frames.clear();
    EXPECT_EQ(Reply("OK"), SCmErr_OK);
    // The engine moves on to number 111 by itself, so that the next bytes are read as the greeting
    // and not as another answer to 11.
    EXPECT_EQ(E->LastTransmittedCmdNum(), 111);
    EXPECT_TRUE(Frames.isEmpty()) << "nothing is sent for the greeting";
    QByteArray unused;
    int32_t count = 0;
    // Moving to 111 prepares no request either, so a caller that polls for output finds nothing to
    // send.
    EXPECT_FALSE(E->GetOutgoingFrame(unused, count));
    EXPECT_FALSE(E->FindModemBTSuccessed());
    EXPECT_EQ(Reply("HI"), SCmErr_OK);
    EXPECT_TRUE(E->FindModemBTSuccessed());
    EXPECT_EQ(E->LastReceivedCmdNum(), 111);

    ASSERT_TRUE(E->SendCMDFindBTModem());
    EXPECT_FALSE(E->FindModemBTSuccessed()) << "a new find clears the result";
    Reply("OK");
    // Any verdict on the greeting itself is in the error word: XX arrives correctly, so the call
    // returns Ok, but 0x8000 is set and the flag stays false.
    EXPECT_EQ(Reply("XX"), SCmErr_OK);
    EXPECT_FALSE(E->FindModemBTSuccessed());
    EXPECT_EQ(E->ErrorAndStatus().Error, 0x8000);
    E->ClearFindModemBTSuccessedState();
    EXPECT_FALSE(E->FindModemBTSuccessed());
}

// The result describes the latest reply only, so it has to be read before another command is
// answered. Here an ordinary status reply clears it.
TEST_F(TKulFixture, TurnOffResultIsClearedByTheNextParsedReply)
{
    ASSERT_TRUE(E->SendCMDModemTurnOff());
    Reply("OK");
    ASSERT_TRUE(E->ModemTurnOffSuccesfulled());
    ASSERT_TRUE(E->SendCMDGetStatus());
    Reply(Bin(0x01, 0x00));
    EXPECT_FALSE(E->ModemTurnOffSuccesfulled());
}

TEST_F(TKulFixture, ReplyToACommandWithoutParserIsAnUnknownCommand)
{
    // Opens and closes a frame by hand under a number that has no parser. The reply below has a
    // correct sum, so the error comes from the number and not from the bytes.
    E->BeginFrame(77);
    E->EndFrame();
    EXPECT_EQ(Reply(Bin(0x01, 0x00)), SCmErr_UNKOWNCMD);
}

// ------------------------------------------------------------------- rules

TEST_F(TKulFixture, CommandSetOfFirmware72FollowsTheLastBinaryStatus)
{
    EXPECT_FALSE(E->IsBLEModulNewCmdType()) << "no firmware read";
    SetFirmware(7, 2, false);
    EXPECT_TRUE(E->IsBLEModulNewCmdType());
    ASSERT_TRUE(E->SendCMDGetStatus());
    Reply(Bin(0x01, 0x20)); // status bit 5 set
    EXPECT_FALSE(E->IsBLEModulNewCmdType());
    // Text replies carry no status byte, so the bit from the last valid binary reply must stay in
    // force.
    ASSERT_TRUE(E->SendCMDGetBTModuleType());
    Reply("TYPE"); // a text reply clears the words but is no binary status
    EXPECT_FALSE(E->IsBLEModulNewCmdType());
    ASSERT_TRUE(E->SendCMDGetStatus());
    // Bit 5 is clear in this reply. If it counted in spite of the wrong sum, the answer would flip
    // to the new set.
    Reply(Hex("010000")); // bad sum: its status does not count
    EXPECT_FALSE(E->IsBLEModulNewCmdType());
    ASSERT_TRUE(E->SendCMDGetStatus());
    Reply(Bin(0x01, 0x00));
    EXPECT_TRUE(E->IsBLEModulNewCmdType());

    // Bit 5 is set on purpose, the value that selects the old set on 7.2. The 7.1 check below uses
    // the clear bit for the same reason.
    SetFirmware(7, 3, true);
    EXPECT_TRUE(E->IsBLEModulNewCmdType()) << "7.3 always";
    SetFirmware(7, 1, false);
    EXPECT_FALSE(E->IsBLEModulNewCmdType());
    EXPECT_TRUE(E->IsBLEModulCapable());
    SetFirmware(7, 0, false);
    EXPECT_FALSE(E->IsBLEModulCapable());
}

TEST_F(TKulFixture, ModuleNameCarriesThePrefixUntilTheModemIsBluetoothLECapable)
{
    // The stored text never holds the prefix. BTModulName adds it when read, so the same X7
    // appears as KUL702-BTX7 on 7.0 and as X7 from 7.1 on.
    E->BTModulAdditionalSettings()->SetBTModulAdditionalName(QStringLiteral("X7"));
    SetFirmware(7, 0);
    EXPECT_EQ(E->BTModulAdditionalSettings()->BTModulName(), "KUL702-BTX7");
    ASSERT_TRUE(E->SendCMDReadFWVersion());
    Reply(Bin(71, 0x80)); // "status 0x80 to command 2 and data 71"
    EXPECT_EQ(E->FWVersion().MajorVer, 7);
    EXPECT_EQ(E->FWVersion().MinorVer, 1);
    EXPECT_EQ(E->BTModulAdditionalSettings()->BTModulName(), "X7");
    // Without an engine there is no firmware version to ask, so the prefix is used.
    TKUL702BTModulAdditionalSettings loose(nullptr);
    loose.SetBTModulAdditionalName(QStringLiteral("Y"));
    EXPECT_EQ(loose.BTModulName(), "KUL702-BTY") << "without engine";
}

TEST_F(TKulFixture, PinLengthLimits)
{
    EXPECT_EQ(E->BTModulAdditionalSettings()->PINCode(), QString::fromLatin1(KUL702FactoryDefaultBTPIN));
    EXPECT_EQ(QString::fromLatin1(KUL702FactoryDefaultBTPIN).size(), 4);
    Frames.clear();
    // Seven digits are one too many, so the call sends nothing and keeps the old PIN.
    EXPECT_FALSE(E->SendCMDSetBTModulePSW(QStringLiteral("1234567")));
    EXPECT_TRUE(Frames.isEmpty());
    EXPECT_EQ(E->BTModulAdditionalSettings()->PINCode(), QString::fromLatin1(KUL702FactoryDefaultBTPIN))
        << "a refused PIN is not stored";
    // SendCmd treats an unusable number differently from a PIN that is too long: above 999999 or
    // below zero it sends the stored PIN and returns true.
    EXPECT_TRUE(E->SendCmd(10, 1000000));
    EXPECT_EQ(LastFrame(), "AT+P=" + QByteArray(KUL702FactoryDefaultBTPIN));
    EXPECT_TRUE(E->SendCmd(10, -5));
    EXPECT_EQ(LastFrame(), "AT+P=" + QByteArray(KUL702FactoryDefaultBTPIN));

    // What the module gives back is cut to its command set's length.
    SetFirmware(7, 3);
    ASSERT_TRUE(E->SendCMDGetBTModulePSW());
    // Firmware 7.3 uses the new command set, which keeps 6 of the 8 digits. The older set keeps 4.
    Reply("12345678");
    EXPECT_EQ(E->BTModulAdditionalSettings()->PINCode(), "123456");
}

// A name or PIN that cannot go out now is still kept, so the next send carries it.
TEST_F(TKulFixture, NameAndPinAreStoredWhereTheyCannotBeSent)
{
    TKUL702BTModulAdditionalSettings *bt = E->BTModulAdditionalSettings();
    // On the Bluetooth link neither text may be sent, which gives the first of the two refusals
    // tested here.
    E->SetCommunicationModeState(kulCommMode_BTSerialPort);
    Frames.clear();
    EXPECT_FALSE(E->SendCMDSetBTModuleName(QStringLiteral("LINK")));
    EXPECT_FALSE(E->SendCMDSetBTModulePSW(QStringLiteral("2222")));
    EXPECT_TRUE(Frames.isEmpty());
    EXPECT_EQ(bt->BTModulAdditionalName(), "LINK");
    EXPECT_EQ(bt->PINCode(), "2222");

    E->SetCommunicationModeState(kulCommMode_USBSerialPort);
    // Starts as true, so the check below also fails if the handler never runs.
    bool sentInside = true;
    // Takes the place of the fixture's counter and runs while the reply is still being processed,
    // which is the second reason for a refusal.
    E->SetOnChanged([&](QObject *) {
        sentInside = E->SendCMDSetBTModuleName(QStringLiteral("BUSY"));
        // With |= the PIN call runs whatever the name call returned, and a success of either one
        // stays visible.
        sentInside |= E->SendCMDSetBTModulePSW(QStringLiteral("3333"));
    });
    ASSERT_TRUE(E->SendCMDGetStatus());
    Reply(Bin(0x01, 0x00));
    EXPECT_FALSE(sentInside);
    EXPECT_EQ(bt->BTModulAdditionalName(), "BUSY");
    EXPECT_EQ(bt->PINCode(), "3333");
    // Removes the handler before the next send, so that it cannot store its values again.
    E->SetOnChanged(nullptr);
    // Called without a name, it sends the stored one, here the name refused inside the handler. No
    // line feed follows, because no firmware was read.
    ASSERT_TRUE(E->SendCMDSetBTModuleName());
    EXPECT_EQ(LastFrame(), "AT+N=BUSY");
}

// A change handler runs in the middle of reply processing. A send from there would replace the
// command number that the running decode depends on, so the engine has to turn down each way of
// sending until it is done.
TEST_F(TKulFixture, EverySendIsRefusedWhileAReplyIsProcessed)
{
    // The handler only collects the answers. They are compared after Reply has returned, when
    // processing is over.
    std::vector<std::pair<QString, bool>> results;
    int framesInside = 0;
    E->SetOnChanged([&](QObject *) {
        const int before = int(Frames.size());
        TKUL702CommandEngine &e = *E;
        const std::vector<std::pair<QString, TSend>> sends = {
            {"SendCMDResetDevice", [](auto &x) { return x.SendCMDResetDevice(); }},
            {"SendCMDGetStatus", [](auto &x) { return x.SendCMDGetStatus(); }},
            {"SendCMDReadFWVersion", [](auto &x) { return x.SendCMDReadFWVersion(); }},
            {"SendCMDSetModemOperatingMode", [](auto &x) { return x.SendCMDSetModemOperatingMode(kulMMode_HART); }},
            {"SendCMDSetServiceInterfaceBaud",
             [](auto &x) { return x.SendCMDSetServiceInterfaceBaud(kulServIntfBaudRate38400); }},
            {"SendCMDSetModemLPRSSettings", [](auto &x) { return x.SendCMDSetModemLPRSSettings(kulLPRSMode_RSOnlyOn); }},
            {"SendCompleteConfigSettings(4)",
             [](auto &x) {
                 return x.SendCompleteConfigSettings(kulMMode_HART, kulServIntfBaudRate38400, kulLPRSMode_RSOnlyOn,
                                                     kulBTMode_On);
             }},
            {"SendCompleteConfigSettings(obj)", [](auto &x) { return x.SendCompleteConfigSettings(x.ConfigSettings()); }},
            {"SendCompleteConfigSettings()", [](auto &x) { return x.SendCompleteConfigSettings(); }},
            {"SendCMDSwitchCommunicationMode",
             [](auto &x) { return x.SendCMDSwitchCommunicationMode(kulCommMode_BTSerialPort); }},
            {"SendCMDSwitchToBTSerialCommMode", [](auto &x) { return x.SendCMDSwitchToBTSerialCommMode(); }},
            {"SendCMDSwitchToUsbSerialCommMode", [](auto &x) { return x.SendCMDSwitchToUsbSerialCommMode(); }},
            {"SendCMDSetBTModuleName(n)", [](auto &x) { return x.SendCMDSetBTModuleName(QStringLiteral("Z")); }},
            {"SendCMDSetBTModuleName()", [](auto &x) { return x.SendCMDSetBTModuleName(); }},
            {"SendCMDGetBTModuleName", [](auto &x) { return x.SendCMDGetBTModuleName(); }},
            {"SendCMDSetBTModulePSW", [](auto &x) { return x.SendCMDSetBTModulePSW(QStringLiteral("1111")); }},
            {"SendCMDGetBTModulePSW", [](auto &x) { return x.SendCMDGetBTModulePSW(); }},
            {"SendCMDModemTurnOff", [](auto &x) { return x.SendCMDModemTurnOff(); }},
            {"SendCMDFindBTModem", [](auto &x) { return x.SendCMDFindBTModem(); }},
            {"SendCMDSetBTModulOn", [](auto &x) { return x.SendCMDSetBTModulOn(); }},
            {"SendCmdSetBTModulOff", [](auto &x) { return x.SendCmdSetBTModulOff(); }},
            {"SendCMDGetBTModuleType", [](auto &x) { return x.SendCMDGetBTModuleType(); }},
        };
        EXPECT_TRUE(e.ProcessingProgress());
        for (const auto &[name, send] : sends)
            results.emplace_back(name, send(e));
        // Tries all 256 numbers, with and without a command behind them. The counter is an int
        // because a uint8_t would wrap from 255 to 0 and the loop would not end.
        for (int cmd = 0; cmd < 256; ++cmd)
            results.emplace_back(QStringLiteral("SendCmd(%1)").arg(cmd), e.SendCmd(uint8_t(cmd), -1));
        // A setter has no result to collect, so only the frame count below shows that it sent
        // nothing.
        e.ConfigSettings()->SetOperatingMode(kulMMode_ServiceIntf); // would send the whole configuration
        // Adds up the difference, so the total stays right if the handler runs more than once.
        framesInside += int(Frames.size()) - before;
    });
    ASSERT_TRUE(E->SendCMDGetStatus());
    Reply(Bin(0x01, 0x00));
    // An empty list would mean that the handler never ran, and the loop below would pass without
    // checking anything.
    ASSERT_FALSE(results.empty());
    for (const auto &[name, sent] : results) {
        EXPECT_FALSE(sent) << name.toStdString();
    }
    EXPECT_EQ(framesInside, 0);
    EXPECT_FALSE(E->ProcessingProgress());
    EXPECT_TRUE(E->SendCMDGetStatus()) << "accepted again afterwards";
}

TEST_F(TKulFixture, ProcessingFlagAndDecodeUpdateCloseWhenAHandlerRaises)
{
    // Set on the settings object, so the exception leaves from inside the decode, while both the
    // processing flag and the update bracket are in use.
    E->ConfigSettings()->SetOnChanged([](QObject *) { throw std::runtime_error("listener failed"); });
    ASSERT_TRUE(E->SendCMDGetStatus());
    EXPECT_THROW(Reply(Bin(0x4E, 0x00)), std::runtime_error);
    // Both have to close while the exception passes through. A flag left set would refuse all
    // later sends, and an update left open would hold back later change notifications.
    EXPECT_FALSE(E->ProcessingProgress());
    EXPECT_FALSE(E->ConfigSettings()->IsUpdating());
    // Removes the throwing handler, so that the last send shows the engine is usable again.
    E->ConfigSettings()->SetOnChanged(nullptr);
    EXPECT_TRUE(E->SendCMDGetStatus());
}

// The setters of the engine's own settings object act as commands: each call sends the whole
// configuration under number 255, even when the value stays the same.
TEST_F(TKulFixture, SettingAConfigurationValueAlwaysSendsTheWholeConfiguration)
{
    Frames.clear();
    E->ConfigSettings()->SetOperatingMode(kulMMode_HART); // unchanged value
    ASSERT_EQ(Frames.size(), 1);
    EXPECT_EQ(LastFrame(), Hex("0101"));
    EXPECT_EQ(E->LastTransmittedCmdNum(), 255);
    // The values add up from call to call, starting at 01: speed code 3 adds 60 for 61, module on
    // adds 04 for 65, and RS only on adds 08 for 6D.
    E->ConfigSettings()->SetServiceInterfaceBaudSettings(kulServIntfBaudRate230400);
    EXPECT_EQ(LastFrame(), Hex("6161"));
    E->ConfigSettings()->SetBluetoothModuleMode(kulBTMode_On);
    EXPECT_EQ(LastFrame(), Hex("6565"));
    E->ConfigSettings()->SetLPRSSettings(kulLPRSMode_RSOnlyOn);
    EXPECT_EQ(LastFrame(), Hex("6D6D"));
    EXPECT_EQ(Frames.size(), 4);
}

// Decoding writes the same settings object whose setters normally send. One update bracket around
// the four values gives listeners a single change, and no configuration goes back to the modem.
TEST_F(TKulFixture, DecodingNotifiesTheSettingsOnceAndSendsNothing)
{
    int changes = 0, begins = 0, ends = 0;
    TKUL702CmdEConfigSettings *c = E->ConfigSettings();
    c->SetOnChanged([&](QObject *) { ++changes; });
    c->SetOnBeginUpdate([&](QObject *) { ++begins; });
    c->SetOnEndUpdate([&](QObject *) { ++ends; });
    ASSERT_TRUE(E->SendCMDGetStatus());
    const int frames = int(Frames.size());
    Reply(Bin(0x4E, 0x00)); // four values change
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(Frames.size(), frames);
}

// Records a link change made elsewhere. It sets the mode, the text flag and the module state, but
// sends nothing and leaves no processing flag behind.
TEST_F(TKulFixture, CommunicationModeStateSwitchesTheLinkWithoutSending)
{
    Frames.clear();
    E->SetCommunicationModeState(kulCommMode_BTSerialPort);
    EXPECT_TRUE(E->SendCommandThroughBluetooth());
    EXPECT_EQ(E->ConfigSettings()->BluetoothModuleMode(), kulBTMode_On);
    // Link mode and text flag are separate values: Init returns the mode to USB and leaves the
    // flag alone. Only the SetCommunicationModeState call below brings them together again.
    E->Init();
    EXPECT_EQ(E->CommunicationMode(), kulCommMode_USBSerialPort);
    EXPECT_TRUE(E->SendCommandThroughBluetooth()) << "Init leaves the messaging flag";
    E->SetCommunicationModeState(kulCommMode_USBSerialPort);
    EXPECT_FALSE(E->SendCommandThroughBluetooth());
    EXPECT_EQ(E->ConfigSettings()->BluetoothModuleMode(), kulBTMode_Off);
    EXPECT_TRUE(Frames.isEmpty());
    EXPECT_FALSE(E->ProcessingProgress());
}

// ----------------------------------------------------------------- settings

TEST(KUL702BTModulSettings, NameFieldsSplitAtTheSeparator)
{
    struct TCase
    {
        const char *Name;
        const char *Fields[4];
    };
    const TCase cases[] = {
        {"A*B*C", {"A", "B", "C", ""}},
        {"ABC", {"", "", "", ""}},
        {"A*B", {"A", "B", "", ""}},
        {"*B*", {"", "B", "", ""}},
        {"P*S*BLE*X", {"P", "S", "BLE", "X"}},
    };
    for (const TCase &c : cases)
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(TKUL702BTModulAdditionalSettings::NameField(QString::fromLatin1(c.Name), QLatin1Char('*'), k),
                      QString::fromLatin1(c.Fields[k]))
                << c.Name << " field " << k;
        }
    TKUL702BTModulAdditionalSettings s(nullptr);
    // Field 0 is the part number, field 1 the serial number and field 2 the BLE name.
    s.SetBTModulAdditionalName(QStringLiteral("PN-1*00042*MyBLE"));
    EXPECT_EQ(s.GetPartNumberTypeCodeStr(), "PN-1");
    EXPECT_EQ(s.GetSerialNumberStr(), "00042");
    EXPECT_EQ(s.BLENameStr(), "MyBLE");
}

// The field is found by its position and not by its text, so an equal text in field 1 survives.
// Missing separators are added: P*S becomes P*S*X, and an empty name becomes **X.
TEST(KUL702BTModulSettings, WritingTheBLENameReplacesField2InPlace)
{
    struct TCase
    {
        const char *Before;
        const char *Value;
        const char *After;
    };
    const TCase cases[] = {
        {"P*S*OLD", "NEW", "P*S*NEW"},
        {"P*OLD*OLD", "X", "P*OLD*X"}, // the same text in field 1 stays
        {"P*S*B*D", "X", "P*S*X*D"},
        {"P*S", "X", "P*S*X"},
        {"", "X", "**X"},
        {"P*S*SAME", "SAME", "P*S*SAME"},
    };
    for (const TCase &c : cases) {
        TKUL702BTModulAdditionalSettings s(nullptr);
        s.SetBTModulAdditionalName(QString::fromLatin1(c.Before));
        int changes = 0;
        // Attached after the starting name is set, so only the write to the BLE name is counted.
        s.SetOnChanged([&](QObject *) { ++changes; });
        s.SetBLENameStr(QString::fromLatin1(c.Value));
        EXPECT_EQ(s.BTModulAdditionalName(), QString::fromLatin1(c.After)) << c.Before;
        // Expects no notification when the whole name stays the same, as in the SAME row, and one
        // otherwise.
        EXPECT_EQ(changes, QString::fromLatin1(c.Before) == QString::fromLatin1(c.After) ? 0 : 1) << c.Before;
    }
}

TEST(KUL702BTModulSettings, SettersNotifyOnChangeAndUpdatesBracketThem)
{
    TKUL702BTModulAdditionalSettings s(nullptr);
    int changes = 0;
    s.SetOnChanged([&](QObject *) { ++changes; });
    s.SetPINCode(QString::fromLatin1(KUL702FactoryDefaultBTPIN));
    // A null QString compares equal to the empty starting name, so this is no change.
    s.SetBTModulAdditionalName(QString());
    EXPECT_EQ(changes, 0);
    s.SetPINCode(QStringLiteral("0000"));
    EXPECT_EQ(changes, 1);
    // The notification leaves the changed mark set; it stays until ClearChangedState is called.
    EXPECT_TRUE(s.IsChanged());
    s.ClearChangedState();
    EXPECT_FALSE(s.IsChanged());
    // Updates nest. The first EndUpdate only closes the inner level, so the count stays at 1; the
    // second reports both changes together and raises it to 2.
    s.BeginUpdate();
    s.BeginUpdate();
    s.SetBTModulAdditionalName(QStringLiteral("A"));
    s.SetBluetoothModulType(QStringLiteral("T"));
    s.EndUpdate();
    EXPECT_EQ(changes, 1);
    s.EndUpdate();
    EXPECT_EQ(changes, 2);

    TKUL702BTModulAdditionalSettings copy(nullptr);
    EXPECT_FALSE(copy.IsEqual(&s));
    // A null argument is allowed and simply counts as not equal.
    EXPECT_FALSE(copy.IsEqual(nullptr));
    copy.Assign(&s);
    EXPECT_TRUE(copy.IsEqual(&s));
    EXPECT_EQ(copy.BluetoothModulType(), "T");
}

TEST(KUL702ConfigSettings, ChangesNotifyOnceAndAssignIsSilent)
{
    TKUL702CmdEConfigSettings s(nullptr);
    int changes = 0;
    s.SetOnChanged([&](QObject *) { ++changes; });
    // This is already the starting value. Without an engine, setting it again has no effect,
    // whereas the engine's own settings object would send a frame.
    s.SetLPRSSettings(kulLPRSMode_RSOnlyOff);
    EXPECT_EQ(changes, 0);
    s.BeginUpdate();
    s.SetLPRSSettings(kulLPRSMode_RSOnlyOn);
    s.SetOperatingMode(kulMMode_ServiceIntf);
    EXPECT_TRUE(s.IsUpdating());
    // Two values have changed by now, but the notification waits until the update closes.
    EXPECT_EQ(changes, 0);
    s.EndUpdate();
    EXPECT_EQ(changes, 1);
    // Unlike the Bluetooth settings, this class no longer counts as changed once EndUpdate has
    // notified.
    EXPECT_FALSE(s.IsChanged());

    TKUL702CmdEConfigSettings copy(nullptr);
    int copyChanges = 0;
    copy.SetOnChanged([&](QObject *) { ++copyChanges; });
    EXPECT_FALSE(copy.IsEqual(&s));
    // Copies values that differ from the target's own without calling its handler, so code that
    // needs to react to an Assign must do so itself.
    copy.Assign(&s);
    EXPECT_TRUE(copy.IsEqual(&s));
    EXPECT_EQ(copyChanges, 0);
    EXPECT_FALSE(s.IsEqual(nullptr));
}
