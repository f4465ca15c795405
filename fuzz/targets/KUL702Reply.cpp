// The USB HART modem's configuration replies, binary and AT+ text forms: a sequence of
// exchanges on one engine, each a request built by the engine and a fuzzed reply.
//
// Input: one byte (bit 0: the Bluetooth serial link, all commands as text), then
// exchanges of: command selector, command parameter, reply length, reply bytes.

#include "FuzzSupport.h"

#include "KUL702CommandEngine.h"
#include "Persistent.h"

#include <array>
#include <memory>

namespace {

constexpr std::array<uint8_t, 26> KUL702ReplyCommands{
    KUL702Cmd::ResetDevice,      KUL702Cmd::GetStatus,         KUL702Cmd::ReadFWVersion,
    KUL702Cmd::SetOperatingMode, KUL702Cmd::SetServIntfBaud,   KUL702Cmd::SetRSOnly,
    KUL702Cmd::SetLoopPower,     KUL702Cmd::SetBTModul,        KUL702Cmd::SwitchToBTSerial,
    KUL702Cmd::SetBTName,        KUL702Cmd::SetBTPIN,          KUL702Cmd::FindBTModem,
    KUL702Cmd::TurnOff,          KUL702Cmd::GetBTName,         KUL702Cmd::GetBTPIN,
    KUL702Cmd::GetBTType,        KUL702Cmd::BTGetStatus,       KUL702Cmd::BTReadFWVersion,
    KUL702Cmd::BTRSOnlyOn,       KUL702Cmd::BTLoopPowerOn,     KUL702Cmd::BTSwitchToUsbSerial,
    KUL702Cmd::FindBTModemGreeting, KUL702Cmd::BTTurnOff,      KUL702Cmd::BTRSOnlyOff,
    KUL702Cmd::BTLoopPowerOff,   KUL702Cmd::CompleteConfig};

// The decoded settings stay inside their value sets.
void KUL702ReplyCheckSettings(const TKUL702CommandEngine &aEngine)
{
    const TKUL702CmdEConfigSettings *c = aEngine.ConfigSettings();
    FUZZ_CHECK(c->OperatingMode() == kulMMode_HART || c->OperatingMode() == kulMMode_ServiceIntf);
    FUZZ_CHECK(c->ServiceInterfaceBaudSettings() >= kulServIntfBaudRate38400 &&
               c->ServiceInterfaceBaudSettings() <= kulServIntfBaudRate921600);
    FUZZ_CHECK(c->LPRSSettings() >= kulLPRSMode_RSOnlyOff && c->LPRSSettings() <= kulLPRSMode_LoopPowerOnRSOn);
    FUZZ_CHECK(c->BluetoothModuleMode() == kulBTMode_Off || c->BluetoothModuleMode() == kulBTMode_On);
    const TKUL702BTModulAdditionalSettings *bt = aEngine.BTModulAdditionalSettings();
    (void)bt->BTModulName();
    (void)bt->GetPartNumberTypeCodeStr();
    (void)bt->GetSerialNumberStr();
    (void)bt->GetBLENameStr();
    (void)aEngine.IsBLEModulNewCmdType();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    fuzz::TInput input(aData, aSize);
    const uint8_t flags = input.Byte();

    std::unique_ptr<TKUL702CommandEngine> engine(NewObject<TKUL702CommandEngine>(nullptr));
    engine->SetCommunicationModeState((flags & 1) ? kulCommMode_BTSerialPort : kulCommMode_USBSerialPort);
    engine->SetOnLogMsg([](QObject *, const QString &, const QString &, int32_t) {});
    // Decoding a reply must never send anything back.
    engine->SetOnOutgoingFrameAssembledComplete([&engine](QObject *, const QByteArray &, int32_t) {
        FUZZ_CHECK(!engine->ProcessingProgress());
    });
    for (int exchange = 0; exchange < 8 && input.Remaining() > 0; ++exchange) {
        const uint8_t command = KUL702ReplyCommands[input.Byte() % KUL702ReplyCommands.size()];
        const uint8_t parameter = input.Byte();
        const int length = input.Byte();
        QByteArray reply;
        for (int i = 0; i < length && input.Remaining() > 0; ++i)
            reply.append(char(input.Byte()));
        engine->SendCmd(command, parameter == 0xFF ? -1 : parameter);
        const bool ok = engine->ExecuteProcessRecivedData(reply);
        FUZZ_CHECK(!engine->ProcessingProgress());
        FUZZ_CHECK(ok == (engine->LastCommError() == SCmErr_OK));
        KUL702ReplyCheckSettings(*engine);
    }
    return 0;
}
