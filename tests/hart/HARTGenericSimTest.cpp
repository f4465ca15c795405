// The engine against the HART field-device simulator over a pseudo-terminal.

#include "HartEngineTestUtil.h"

#include "DevIdentDataHolder.h"
#include "HARTGenAStatusErrors.h"
#include "HARTGenMBlock.h"
#include "HARTV7GenAStatusErrors.h"
#include "HartSimulator.h"

#include <gtest/gtest.h>

using namespace hartenginetest;

namespace {

// Starts from the simulator's default fault and lets the lambda change it, so a test states just
// the one field it needs and the rest keep their defaults.
THartSimFault Fault(const std::function<void(THartSimFault &)> &set)
{
    THartSimFault f;
    set(f);
    return f;
}

// The device at polling address 0. Its value 2.5 lies a quarter of the way up the range 0 to 10,
// so loop current and percent are neither zero nor full scale.
THartSimDevice Hart5Device()
{
    THartSimDevice d;
    d.PollingAddress = 0;
    d.HARTRevision = 5;
    d.ManufacturerID = 0x97;
    d.DeviceType = 0x10;
    d.DeviceID = 0x123456;
    d.SoftwareRevision = 3;
    d.Tag = QStringLiteral("LT-101");
    d.Descriptor = QStringLiteral("TANK ONE");
    d.Message = QStringLiteral("HELLO");
    d.Date = QDate(2024, 5, 17);
    // The first variable keeps its default code and unit; the tests expect that unit to read as
    // "m".
    d.Variables = {THartSimVariable{}, THartSimVariable{}};
    d.Variables[0].Value = 2.5f;
    d.Variables[0].UpperLimit = 20.0f;
    d.Variables[1].Code = 1;
    d.Variables[1].Unit = 32;
    d.Variables[1].Value = 21.5f;
    d.Variables[1].LowerLimit = -40.0f;
    // Two dynamic variables give a command 3 reply with PV and SV alone, which is why the HART 5
    // test expects an empty TV unit.
    d.DynamicVariables = {0, 1};
    d.RangeUnit = 45;
    d.UpperRange = 10.0f;
    d.LowerRange = 0.0f;
    return d;
}

// Starts as a copy of the HART 5 device, so whatever is not set here, such as descriptor, date and
// range, is the same in both. A change to Hart5Device therefore changes this device too.
THartSimDevice Hart7Device()
{
    THartSimDevice d = Hart5Device();
    // Above 15, the highest polling address of HART 5, so detection has to cope with the wider
    // HART 7 range.
    d.PollingAddress = 21;
    d.LoopCurrentMode = 0;
    d.HARTRevision = 7;
    d.ManufacturerID = 0x97;
    // Differs from the manufacturer 0x97 (151) so that the test can tell FactoryID from
    // OrigFactoryID.
    d.PrivateLabelDistributor = 113;
    d.DeviceType = 0xE2B4;
    d.DeviceID = 0x00ABCD;
    d.ResponsePreambles = 6;
    d.ConfigChangeCounter = 7;
    d.Tag = QStringLiteral("PT-202");
    d.LongTag = QStringLiteral("Level, tank 2");
    d.Message = QStringLiteral("SECOND DEVICE");
    // Growing the list keeps the first two variables from Hart5Device; the two new ones start from
    // defaults.
    d.Variables.resize(4);
    d.Variables[2].Code = 2;
    d.Variables[2].Unit = 39;
    d.Variables[2].Value = 7.0f;
    d.Variables[3].Code = 3;
    d.Variables[3].Unit = 57;
    d.Variables[3].Value = 42.0f;
    d.DynamicVariables = {0, 1, 2, 3};
    // Fourteen bytes, each one more than its index, so byte 13 must read back as 0x0E.
    d.AdditionalStatus = QByteArray::fromHex("0102030405060708090A0B0C0D0E");
    return d;
}

class HARTGenericSim : public TSimLineTest
{
protected:
    void SetUp() override { StartSim(Hart5Device(), Hart7Device()); }

    // Detection of one address, then a device engine made from what it found, as the
    // network adds a detected device.
    std::unique_ptr<THART_Generic> Detect(uint8_t address)
    {
        // First and last address are the same, so the batch asks exactly one address.
        auto detector = NewEngine();
        detector->PrepareReadCmd000AndDevIDInfos(address, address);
        const TWalkResult r = WalkBatch(*detector, Exchange());
        // EXPECT and not ASSERT: the fatal macros return without a value and cannot be used in a
        // function that returns the engine.
        EXPECT_FALSE(r.EndedByError());
        // Command 0 has to come first, because its reply supplies the long address that commands
        // 13 and 12 are sent to.
        EXPECT_EQ(r.Sent, (std::vector<uint16_t>{0, 13, 12}));
        EXPECT_TRUE(detector->FReadCmd000SuccessfullOk);
        EXPECT_TRUE(detector->FReadCmd000TagDateRdSuccessfull);
        EXPECT_TRUE(detector->FReadCmd000MsgRdSuccessfull);
        auto device = NewEngine();
        // The key sets revision and long address; the copy then adds what the key lacks, such as
        // texts, distributor and variable count. Both need the detector alive, and it is destroyed
        // on return.
        device->SetDeviceIDData(detector->GetDeviceIDData());
        device->CopyUniqueIDDataFromOther(detector.get());
        return device;
    }
};

} // namespace

TEST_F(HARTGenericSim, IdentifiesAndReadsAHart5Device)
{
    auto e = Detect(0);
    const TDeviceIdentData *id = e->DeviceIdentData();
    EXPECT_EQ(id->DeviceHARTRev(), 5);
    EXPECT_EQ(id->FactoryID(), 0x97);
    EXPECT_EQ(id->TypeID(), 0x10);
    EXPECT_EQ(id->DevID(), 0x123456u);
    EXPECT_EQ(id->Tag(), QStringLiteral("LT-101"));
    EXPECT_EQ(id->Descriptor(), QStringLiteral("TANK ONE"));
    EXPECT_EQ(id->Messages(), QStringLiteral("HELLO"));
    EXPECT_EQ(id->Date(), EncodeDate(2024, 5, 17));
    EXPECT_EQ(e->FDevSWRevisionLevel, 3);

    e->PrepareIdentBatch();
    TWalkResult r = WalkBatch(*e, Exchange());
    // No command 20 here: the long tag is read from the HART 7 device alone.
    EXPECT_EQ(r.Sent, (std::vector<uint16_t>{13, 12, 1}));
    EXPECT_FALSE(r.EndedByError());

    e->PrepareMeasBatch();
    r = WalkBatch(*e, Exchange());
    EXPECT_EQ(r.Sent, (std::vector<uint16_t>{1, 2, 3}));
    ASSERT_FALSE(r.EndedByError());
    // The expected current and percent come from the simulated device itself, so they follow its
    // range and value if Hart5Device is changed.
    const THartSimDevice sim = FSim.Device(FHart5);
    const THART_GenericMeasBlock *m = e->MeasBlock();
    EXPECT_TRUE(m->Valid());
    EXPECT_FLOAT_EQ(m->PV(), 2.5f);
    EXPECT_EQ(m->PVUnit(), QStringLiteral("m"));
    EXPECT_FLOAT_EQ(m->SV(), 21.5f);
    EXPECT_EQ(m->SVUnit(), QStringLiteral("degC"));
    EXPECT_EQ(m->TVUnit(), QString());
    EXPECT_FLOAT_EQ(m->Current(), sim.LoopCurrent());
    EXPECT_FLOAT_EQ(m->Percent(), sim.PercentOfRange());

    // A HART 5 device has no status batch; command 48 still reads its bytes.
    e->PrepareGetDeviceStatusBatch();
    EXPECT_TRUE(e->IsBatchListEmpty());
    ASSERT_TRUE(e->RdAllAdditionalTransmitteStatus());
    ASSERT_EQ(FLine->Exchange(*e), cerr_OK);
    EXPECT_EQ(e->AdditionalTransmitterStatusAndError()->UsedByteNum(), sim.AdditionalStatusBytes().size());
    // The holder's type follows the revision: this one for HART 5, TAdditionalDevStatusAndErrorHV7
    // for HART 7.
    EXPECT_NE(qobject_cast<TAdditionalTransmitterStatusAndError *>(e->AdditionalTransmitterStatusAndError()), nullptr);
}

TEST_F(HARTGenericSim, IdentifiesAndReadsAHart7Device)
{
    auto e = Detect(21);
    const TDeviceIdentData *id = e->DeviceIdentData();
    EXPECT_EQ(id->DeviceHARTRev(), 7);
    // With a private label the distributor counts as the factory, 113, while the real manufacturer
    // 0x97 is kept as OrigFactoryID.
    EXPECT_EQ(id->FactoryID(), 113);
    EXPECT_EQ(id->OrigFactoryID(), 0x97);
    EXPECT_EQ(id->TypeID(), 0xE2B4);
    EXPECT_EQ(id->DevID(), 0x00ABCDu);
    EXPECT_EQ(id->ShortAddress(), 21);
    EXPECT_EQ(id->Tag(), QStringLiteral("PT-202"));
    EXPECT_EQ(id->Messages(), QStringLiteral("SECOND DEVICE"));
    EXPECT_EQ(e->FDevMinPreamblesNumFromSlave, 6);
    EXPECT_EQ(e->FDevConfigurationChangedCounter, 7);
    EXPECT_EQ(e->DevMaxVariablesNum(), 4);

    e->PrepareIdentBatch();
    TWalkResult r = WalkBatch(*e, Exchange());
    EXPECT_EQ(r.Sent, (std::vector<uint16_t>{13, 12, 1, 20}));
    ASSERT_FALSE(r.EndedByError());
    // The pointer was taken before the batch ran and shows the new long tag, as the engine updates
    // its identification data in place.
    EXPECT_EQ(id->LongTag(), QStringLiteral("Level, tank 2"));

    e->PrepareMeasBatch();
    r = WalkBatch(*e, Exchange());
    ASSERT_FALSE(r.EndedByError());
    const THART_GenericMeasBlock *m = e->MeasBlock();
    EXPECT_FLOAT_EQ(m->PV(), 2.5f);
    EXPECT_FLOAT_EQ(m->SV(), 21.5f);
    EXPECT_FLOAT_EQ(m->TV(), 7.0f);
    EXPECT_EQ(m->TVUnit(), QStringLiteral("mA"));
    EXPECT_FLOAT_EQ(m->QV(), 42.0f);
    EXPECT_EQ(m->QVUnit(), QStringLiteral("%"));
    EXPECT_FLOAT_EQ(m->Current(), FSim.Device(FHart7).LoopCurrent());

    e->PrepareGetDeviceStatusBatch();
    r = WalkBatch(*e, Exchange());
    EXPECT_EQ(r.Sent, std::vector<uint16_t>{48});
    ASSERT_FALSE(r.EndedByError());
    TBaseStatusAndErrorHolder *h = e->AdditionalTransmitterStatusAndError();
    EXPECT_NE(qobject_cast<TAdditionalDevStatusAndErrorHV7 *>(h), nullptr);
    EXPECT_EQ(h->UsedByteNum(), 14);
    EXPECT_EQ(h->GetByteValue(13), 0x0E);
    EXPECT_TRUE(h->UsedOn());

    // The slot commands against the device's own variables.
    ASSERT_TRUE(e->ReadDeviceVariablesWithStatus(2, 1, 3));
    ASSERT_EQ(FLine->Exchange(*e), cerr_OK);
    // The first argument is the number of variables and the rest are their codes: here three
    // variables, 0, 1 and 2.
    ASSERT_TRUE(e->RDTransVars(3, 0, 1, 2));
    ASSERT_EQ(FLine->Exchange(*e), cerr_OK);
    ASSERT_TRUE(e->ReadDynamicVariableClassifications());
    EXPECT_EQ(FLine->Exchange(*e), cerr_OK);
}

// One engine goes through every failure in turn. No answer gives a time-out, a damaged frame or an
// error response code gives a frame error, and a sound frame with too little data gives a slave
// error. Each fault belongs to one device and command and is cleared before the next step, so that
// it cannot affect a later exchange.
TEST_F(HARTGenericSim, ExchangeResults)
{
    auto e = Detect(0);

    // A silent device: time-out.
    FSim.SetFault(FHart5, 1, Fault([](THartSimFault &f) { f.Silent = true; }));
    ASSERT_TRUE(e->RdPrimaryVariable());
    EXPECT_EQ(FLine->Exchange(*e), cerr_TIMEDOUT);
    FSim.ClearFaults();

    // A corrupted checksum: frame error.
    FSim.SetFault(FHart5, 1, Fault([](THartSimFault &f) { f.CorruptChecksum = true; }));
    ASSERT_TRUE(e->RdPrimaryVariable());
    EXPECT_EQ(FLine->Exchange(*e), cerr_FRAMEERROR);
    EXPECT_EQ(e->GetLastFrameErrorStr(), QStringLiteral("CRC"));
    FSim.ClearFaults();

    // A busy device: frame error with the device's text.
    FSim.SetFault(FHart5, 2, Fault([](THartSimFault &f) { f.ResponseCode = 32; }));
    ASSERT_TRUE(e->RdCurrentPercentOfRange());
    EXPECT_EQ(FLine->Exchange(*e), cerr_FRAMEERROR);
    EXPECT_EQ(e->FHARTErrorStr, QStringLiteral("DEVICE BUSY!"));
    FSim.ClearFaults();

    // A reply cut short: frame error, nothing parsed.
    FSim.SetFault(FHart5, 3, Fault([](THartSimFault &f) { f.TruncateBytes = 4; }));
    ASSERT_TRUE(e->RdCurrAndFourDVar());
    EXPECT_EQ(FLine->Exchange(*e), cerr_FRAMEERROR);
    EXPECT_EQ(e->GetLastFrameErrorStr(), QStringLiteral("LENGTH"));
    FSim.ClearFaults();

    // A command the device does not implement.
    ASSERT_TRUE(e->ReadLongTag());
    EXPECT_EQ(FLine->Exchange(*e), cerr_FRAMEERROR);
    EXPECT_EQ(e->FHARTErrorStr, QStringLiteral("COMMAND NOT IMPLEMENTED!"));

    // A device that answers with too little data: slave error.
    FSim.RegisterCommand(FHart5, 1, [](THartSimDevice &, const THARTFrame &) {
        // Three bytes, the unit and half of the float, where command 1 needs five. The frame
        // itself is correct, so the refusal comes from the parser.
        return THartSimReply::Ok(QByteArray::fromHex("2D3FC0"));
    });
    ASSERT_TRUE(e->RdPrimaryVariable());
    EXPECT_EQ(FLine->Exchange(*e), cerr_SLAVEERROR);

    // Still in step with the line afterwards.
    ASSERT_TRUE(e->RdCurrentPercentOfRange());
    // Command 2 is used because the short handler registered above still answers command 1.
    EXPECT_EQ(FLine->Exchange(*e), cerr_OK);
}

TEST_F(HARTGenericSim, IdentificationBatchOfASilentAddressEndsWithATimeOut)
{
    auto detector = NewEngine();
    detector->PrepareReadCmd000AndDevIDInfos(5, 5);
    const TWalkResult r = WalkBatch(*detector, Exchange());
    // No device sits at address 5. Without a successful command 0 the batch skips the two text
    // reads, so one request and one result remain.
    EXPECT_EQ(r.Sent, std::vector<uint16_t>{0});
    EXPECT_EQ(r.Results, std::vector<TComError>{cerr_TIMEDOUT});
    EXPECT_FALSE(detector->FReadCmd000SuccessfullOk);

    // With the texts switched off only command 0 is sent.
    detector->FEnabledReadDevIDInfosAtDetect = false;
    detector->PrepareReadCmd000AndDevIDInfos(0, 0);
    // Address 0 belongs to the HART 5 device, so command 0 succeeds and the missing commands 13
    // and 12 are due to the switch alone.
    const TWalkResult r0 = WalkBatch(*detector, Exchange());
    EXPECT_EQ(r0.Sent, std::vector<uint16_t>{0});
    EXPECT_FALSE(r0.EndedByError());
    EXPECT_EQ(detector->DeviceIdentData()->DevID(), 0x123456u);
}
