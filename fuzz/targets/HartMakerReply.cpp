// The maker-generic HART engine's reply dispatch: a fuzzed reply to a fuzzed maker (or
// generic) command, through Process as the transport hands it over, on a fresh engine
// each time; the engine's tables must stay inside their bounds whatever the reply says.
//
// Input: flags (bit 0: the engine takes command 140, bit 1: the V3 VM table is active,
// bit 2: the reply comes from the device id a command 140 asked for, bit 3: the payload
// is the whole received block rather than reply data, bit 4: P00 is parameter 0 and its
// read is in flight, bit 5: the engine carries sub-commands in command 200 and the index
// is the sub-command in flight, bit 6: the page-table engine answers instead, and the
// table and page of its last page request follow the index, bit 7: the older echo map
// pair engine answers instead), the command, response
// code, device status, the current index (FLastRDWRIndex, and for the page-table engine
// also the feature field written), then the payload.

#include "FuzzSupport.h"

#include "HARTFrame.h"
#include "HARTOstGenMBlock.h"
#include "BaseSubCommandEngine.h"
#include "FeaturesFlagsHolder.h"
#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapHolder.h"
#include "EchoMapItems.h"
#include "HARTOstGenWithEchoMap.h"
#include "HARTOstGenWithRWTableCommands.h"
#include "HARTOstGeneric.h"
#include "Persistent.h"
#include "SubCommandCarriage.h"
#include "SubCommandDataHolders.h"
#include "VMTContainerV3.h"

#include <memory>

namespace {

const TDevice HartMakerReplyKey{true, 0, 0x123456, 0x97, 0x10, 2, 5};
constexpr uint32_t HartMakerReplyNewID = 0x00ABCD;

class THartMakerReplyEngine : public THART_OstGeneric
{
public:
    using THART_OstGeneric::THART_OstGeneric;
    bool Takes140 = false;
    bool DeviceIsSupportedWriteDevIDCmd140() const override { return Takes140; }

    // With a sub-command engine, replies to command 200 go through the carriage.
    void CarrySubCommands(uint8_t aSubCommand)
    {
        Sub = NewObject<TBaseSubCommandEngine>(this);
        auto *storage = NewObject<TBaseSubCommandEngineDataHoldersStorage>(this);
        Sub->SetDataHolderStorage(storage);
        storage->DeviceCalibrationData()->SetCalibrationPointNumber(3);
        Sub->SubCommandExecute(aSubCommand, 1);
        Carriage = std::make_unique<TSubCommand200Carriage>(this, Sub);
    }
    using THART_OstGeneric::Process;
    TComError Process(const uint8_t *Buffer, int Count) override
    {
        const TComError result = THART_OstGeneric::Process(Buffer, Count);
        return Carriage ? Carriage->ProcessReply(result) : result;
    }

    TBaseSubCommandEngine *Sub = nullptr; // owned (child)
    std::unique_ptr<TSubCommand200Carriage> Carriage;
};

// A page-table family engine: page mode, sweep control and feature flags on, a feature
// holder of 34 bytes with fields below and from index 10.
class THartPageReplyEngine : public THART_OstGenWithRWTableCmds
{
public:
    using THART_OstGenWithRWTableCmds::THART_OstGenWithRWTableCmds;
    bool RdFwVersionParamForBatch() override { return RdParam(96); }
    uint8_t TakeOverFwVersionInfo() override { return hartbatch::bcNext; }
    bool IsFastTableByPageReadWriteModeSupported() const override { return true; }
    bool IsDevSweepControlRWSupported() const override { return true; }
    bool IsDevFeatureFlagsRWSupported() const override { return true; }
    TDevFeatureFlagsHolder *CreateDevFeatureFlagsHolder() override
    {
        TDevFeatureFlagsHolder *h = THART_OstGenWithRWTableCmds::CreateDevFeatureFlagsHolder();
        h->SetByteCounts(34);
        h->FeatureFlagsDigits()->AddNewItem(1, 1, 0, 3, 4, true, true, QStringLiteral("D1"));
        h->FeatureFlagsDigits()->AddNewItem(2, 10, 4, 7, 4, true, true, QStringLiteral("D2"));
        h->FeatureFlagsDigits()->AddNewItem(3, 33, 27, 3, 4, true, true, QStringLiteral("D3"));
        return h;
    }
};

// What a window reads of the page-table engine after a reply.
void HartPageReplyReadBack(THART_OstGenWithRWTableCmds &aEngine)
{
    const TSweepControlDataSettingsHolder *h = aEngine.SweepControlDataSettings();
    (void)h->GetChangedUserSettingsList();
    (void)aEngine.GetCommandNameStr(144);
    FUZZ_CHECK(aEngine.LastTableSuccessRWPageIndex() >= -1 && aEngine.LastTableSuccessRWPageIndex() <= 255);
    uint8_t b = 0;
    for (uint8_t i = 0; i < 34; ++i)
        (void)aEngine.DevFeatureFlagsHolder()->GetValue(i, b);
    TEchoInfoStorageHolder *s = aEngine.EchoInfoStorageHolder();
    FUZZ_CHECK(s->EchoList()->Count() <= 255);
    for (int k = 0; k < 4; ++k)
        FUZZ_CHECK(s->EchoMap(k)->Count() <= 65535);
    FUZZ_CHECK(aEngine.ReCalcEchoListAmplADValues(true));
    (void)aEngine.GetCommandNameStr(136);
}

QByteArray HartMakerReplyFrame(const THART_OstGeneric &aEngine, bool aFromNewID, uint16_t aCommand, uint8_t aCode,
                               uint8_t aStatus, const QByteArray &aData);

// The older echo map engine with the record of the index in flight.
int HartEchoMapReplyRun(uint8_t aFlags, uint8_t aCommand, uint8_t aCode, uint8_t aStatus, uint8_t aIndex,
                        const QByteArray &aPayload)
{
    std::unique_ptr<THART_OstGenWithEchoMap> engine(NewObject<THART_OstGenWithEchoMap>(nullptr));
    engine->SetDeviceIDData(HartMakerReplyKey);
    engine->RdEchoMapPair(aIndex);
    engine->FCmdTransmitted = aCommand;
    const QByteArray block =
        (aFlags & 8) ? aPayload : HartMakerReplyFrame(*engine, false, aCommand, aCode, aStatus, aPayload);
    FUZZ_CHECK(engine->Process(block) <= cerr_SLAVEERROR);
    FUZZ_CHECK(engine->EchoMap()->GetTableSize() <= 255);
    (void)engine->GetCommandNameStr(136);
    (void)engine->EchoMapParamsRDEndControl();
    return 0;
}

QByteArray HartMakerReplyFrame(const THART_OstGeneric &aEngine, bool aFromNewID, uint16_t aCommand, uint8_t aCode,
                               uint8_t aStatus, const QByteArray &aData)
{
    THARTFrame f;
    f.Kind = THARTFrameKind::Reply;
    f.LongFrame = true;
    f.Laddress = aEngine.FLaddress;
    if (aFromNewID)
        f.Laddress = THART_Laddress::FromV5(0x97, 0x10, HartMakerReplyNewID);
    f.Laddress.Bytes[0] &= 0x3F;
    f.Command = aCommand;
    f.ResponseCode = aCode;
    f.DeviceStatus = aStatus;
    f.Data = aData.left(0xFF - 4);
    return BuildHARTFrame(f);
}

// Everything a window would read after a reply.
void HartMakerReplyReadBack(THART_OstGeneric &aEngine)
{
    for (int i = 0; i < hartost::ParamCount; ++i)
        (void)aEngine.GetParam(i).Status;
    uint8_t total = 0;
    for (uint8_t i = 0; i < hartost::SensorPointCount; ++i)
        (void)aEngine.GetSensorCalibItem(i, total).Dim;
    (void)aEngine.GetLastReceivedCommandNameStr();
    (void)aEngine.GetFactoryResetState();
    (void)aEngine.DeviceIsLocked();
    THART_OstGenericMeasBlock *m = aEngine.GetMeasBlock();
    (void)m->GetModeStateInStr();
    (void)m->GetStatusStateInStr();
    (void)m->PV_Valid();
    const TVMTableItems_V3 *t = aEngine.NewVMT_Table()->VMTable();
    FUZZ_CHECK(t->Count() <= hartost::VMTMaxPairs);
    for (int32_t i = 0; i < t->Count(); ++i)
        (void)t->GetItem(i)->InputValue();
    FUZZ_CHECK((aEngine.GetDeviceIDData().DevID & ~0xFFFFFFu) == 0);
}

// The page-table engine after its request of the table and page, with the feature
// field of the index written last.
int HartPageReplyRun(uint8_t aFlags, uint8_t aCommand, uint8_t aCode, uint8_t aStatus, uint8_t aIndex,
                     fuzz::TInput &aInput)
{
    const uint8_t table = aInput.Byte();
    const uint8_t page = aInput.Byte();
    const QByteArray payload = aInput.Rest();
    std::unique_ptr<THartPageReplyEngine> engine(NewObject<THartPageReplyEngine>(nullptr));
    engine->SetNewVMTTableModeOn((aFlags & 2) != 0);
    engine->SetDeviceIDData(HartMakerReplyKey);
    engine->ReadTableByPageCmd144(table, page);
    engine->SetFeatureFlags_Cmd206(0, aIndex, 0);
    engine->FCmdTransmitted = aCommand;
    engine->FLastRDWRIndex = aIndex;
    const QByteArray block =
        (aFlags & 8) ? payload : HartMakerReplyFrame(*engine, false, aCommand, aCode, aStatus, payload);
    FUZZ_CHECK(engine->Process(block) <= cerr_SLAVEERROR);
    HartMakerReplyReadBack(*engine);
    HartPageReplyReadBack(*engine);
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    fuzz::TInput input(aData, aSize);
    const uint8_t flags = input.Byte();
    const uint8_t command = input.Byte();
    const uint8_t code = input.Byte();
    const uint8_t status = input.Byte();
    const uint8_t index = input.Byte();
    if (flags & 128)
        return HartEchoMapReplyRun(flags, command, code, status, index, input.Rest());
    if (flags & 64)
        return HartPageReplyRun(flags, command, code, status, index, input);
    const QByteArray payload = input.Rest();

    std::unique_ptr<THartMakerReplyEngine> engine(NewObject<THartMakerReplyEngine>(nullptr));
    engine->Takes140 = (flags & 1) != 0;
    engine->SetNewVMTTableModeOn((flags & 2) != 0);
    engine->SetDeviceIDData(HartMakerReplyKey);
    engine->FNewDeviceDevID = HartMakerReplyNewID;
    engine->FCmdTransmitted = command;
    engine->FLastRDWRIndex = index;
    if (flags & 32)
        engine->CarrySubCommands(index);
    if (flags & 16) {
        engine->FP00NumberID = 0;
        engine->FSpecP00ParamItem.Checked = true;
    }

    const QByteArray block =
        (flags & 8) ? payload : HartMakerReplyFrame(*engine, (flags & 4) != 0, command, code, status, payload);
    const TComError result = engine->Process(block);
    FUZZ_CHECK(result <= cerr_SLAVEERROR);
    HartMakerReplyReadBack(*engine);
    return 0;
}
