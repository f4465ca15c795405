// The configuration commands of the generic engine against the HART field-device
// simulator: each write is read back from the device.

#include "HartEngineTestUtil.h"

#include "DevIdentDataHolder.h"
#include "HARTGenMBlock.h"
#include "HartSimulator.h"

#include <gtest/gtest.h>

using namespace hartenginetest;

namespace {

// The tests count on these numbers: polling address 0, the value 2.5 that becomes an upper range
// end, device ID 0x123456, and the lower limit -40, which the HART 7 device takes over.
// DynamicVariables lists variable codes starting with the PV, so {0, 1} makes variable 0 the PV.
THartSimDevice CmdHart5Device()
{
    THartSimDevice d;
    d.PollingAddress = 0;
    d.HARTRevision = 5;
    d.ManufacturerID = 0x97;
    d.DeviceType = 0x10;
    d.DeviceID = 0x123456;
    d.Tag = QStringLiteral("LT-101");
    d.Message = QStringLiteral("HELLO");
    d.Variables = {THartSimVariable{}, THartSimVariable{}};
    d.Variables[0].Value = 2.5f;
    d.Variables[0].UpperLimit = 20.0f;
    d.Variables[1].Code = 1;
    d.Variables[1].Unit = 32;
    d.Variables[1].Value = 21.5f;
    d.Variables[1].LowerLimit = -40.0f;
    d.DynamicVariables = {0, 1};
    return d;
}

// Starts from the HART 5 device, so whatever is not set here, such as the message and the
// manufacturer, is the same on both. Address 21 keeps the two apart on the shared line, and
// LoopCurrentMode 0 puts this one in multidrop, where it refuses a fixed current.
THartSimDevice CmdHart7Device()
{
    THartSimDevice d = CmdHart5Device();
    d.PollingAddress = 21;
    d.LoopCurrentMode = 0;
    d.HARTRevision = 7;
    d.DeviceType = 0xE2B4;
    d.DeviceID = 0x00ABCD;
    d.ConfigChangeCounter = 7;
    d.Tag = QStringLiteral("PT-202");
    d.LongTag = QStringLiteral("Level, tank 2");
    d.Variables.resize(4);
    d.Variables[1].Classification = 64;
    d.Variables[1].Family = 4;
    d.Variables[1].AcquisitionPeriod = 0x100;
    d.Variables[1].Properties = 1;
    d.Variables[2].Code = 2;
    d.Variables[2].Unit = 39;
    d.Variables[3].Code = 3;
    d.Variables[3].Unit = 57;
    d.DynamicVariables = {0, 1, 2, 3};
    return d;
}

class HARTGenericCommandsSim : public TSimLineTest
{
protected:
    void SetUp() override { StartSim(CmdHart5Device(), CmdHart7Device()); }

    // The device at a polling address, as the network adds a detected device.
    std::unique_ptr<THART_Generic> Detect(uint8_t address)
    {
        // Two engines are used: the first asks for the identity at the polling address, the second
        // gets the results. The returned engine thus knows its device but has made no exchange
        // itself.
        auto detector = NewEngine();
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns one. A failed detection therefore still yields an
        // engine.
        EXPECT_TRUE(detector->RdUniqueID(address));
        EXPECT_EQ(FLine->Exchange(*detector), cerr_OK);
        auto device = NewEngine();
        device->SetDeviceIDData(detector->GetDeviceIDData());
        device->CopyUniqueIDDataFromOther(detector.get());
        return device;
    }

    // Builds one request and exchanges it; cerr_WRONGCMD when it could not be built.
    TComError Send(THART_Generic &e, bool built) { return built ? FLine->Exchange(e) : cerr_WRONGCMD; }
};

} // namespace

// Goes full circle: values are set in one engine, written by a batch, checked in the simulator,
// then read by a second engine, so a value kept only in the first cannot pass.
TEST_F(HARTGenericCommandsSim, IdentificationWritesReadBack)
{
    auto e = Detect(21);
    // 40 characters, more than the 32 that command 17 carries, so the last 8 are cut: the device
    // ends up with "CALIBRATED 2025 BY THE SERVICE T".
    const QString message40 = QStringLiteral("CALIBRATED 2025 BY THE SERVICE TEAM OF X");
    e->SetTag(QStringLiteral("FT-9"));
    e->SetDescriptor(QStringLiteral("FLOW LINE THREE"));
    e->SetDate(EncodeDate(2025, 1, 31));
    e->SetMessage(message40);
    e->SetFinalAssNumber(0x0A0B0C);
    e->DeviceIdentData()->SetLongTag(QStringLiteral("Flow, line 3"));

    // The order of adding is the order of sending: 18 for tag, descriptor and date, 17 for the
    // message, 19 for the final assembly number, 22 for the long tag.
    e->ClearBatchList();
    e->AddBatchTo_WrTagDescDateBatch();
    e->AddBatchTo_WrMessageBatch();
    e->AddBatchTo_WrFinnalAssNBatch();
    e->AddBatchTo_IfNeedWrLongTagBatch();
    TWalkResult r = WalkBatch(*e, Exchange());
    EXPECT_EQ(r.Sent, (std::vector<uint16_t>{18, 17, 19, 22}));
    ASSERT_FALSE(r.EndedByError());

    const THartSimDevice sim = FSim.Device(FHart7);
    EXPECT_EQ(sim.Tag, QStringLiteral("FT-9"));
    EXPECT_EQ(sim.Descriptor, QStringLiteral("FLOW LINE THREE"));
    EXPECT_EQ(sim.Date, QDate(2025, 1, 31));
    EXPECT_EQ(sim.Message, message40.left(32));
    EXPECT_EQ(sim.FinalAssemblyNumber, 0x0A0B0Cu);
    EXPECT_EQ(sim.LongTag, QStringLiteral("Flow, line 3"));

    // A fresh engine reads the same values back.
    auto reader = Detect(21);
    reader->ClearBatchList();
    reader->AddBatchTo_RdTagDescDateBatch();
    reader->AddBatchTo_RdMessageBatch();
    reader->AddBatchTo_IfNeedRdLongTagBatch();
    reader->AddBatchItem([&] { return reader->RdFinallAssNum(); });
    r = WalkBatch(*reader, Exchange());
    ASSERT_FALSE(r.EndedByError());
    EXPECT_EQ(reader->GetTag(), e->GetTag());
    EXPECT_EQ(reader->GetDescriptor(), e->GetDescriptor());
    EXPECT_EQ(reader->GetDate(), e->GetDate());
    EXPECT_EQ(reader->GetMessage(), message40.left(32));
    EXPECT_EQ(reader->GetFinalAssNumber(), 0x0A0B0Cu);
    EXPECT_EQ(reader->DeviceIdentData()->LongTag(), QStringLiteral("Flow, line 3"));
}

// A fixed current at either end of the 4 to 20 mA range is followed by a trim: 4 sends 40 then 45,
// 20 sends 40 then 46, while 12 sends 40 alone. Each pass leaves the mode again, so the next
// starts with it off.
TEST_F(HARTGenericCommandsSim, FixedCurrentModeEnterTrimAndLeave)
{
    auto e = Detect(0);
    struct TCase
    {
        float Value;
        std::vector<uint16_t> Sent;
    };
    const TCase cases[] = {{4.0f, {40, 45}}, {20.0f, {40, 46}}, {12.0f, {40}}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Value);
        ASSERT_TRUE(e->PrepareEnterFixCurrentModeWithClearBatch(c.Value));
        const TWalkResult r = WalkBatch(*e, Exchange());
        EXPECT_EQ(r.Sent, c.Sent);
        ASSERT_FALSE(r.EndedByError());
        EXPECT_FLOAT_EQ(e->GetFixedCurrentValue(), c.Value);
        EXPECT_FLOAT_EQ(FSim.Device(FHart5).FixedCurrent, c.Value);
        ASSERT_EQ(Send(*e, e->RdCurrentPercentOfRange()), cerr_OK);
        EXPECT_FLOAT_EQ(e->MeasBlock()->Current(), c.Value);

        ASSERT_EQ(Send(*e, e->ExitFixCurrentMode()), cerr_OK);
        EXPECT_TRUE(e->FFixedCurrentModeOff);
        EXPECT_EQ(e->GetFixedCurrentValue(), 0.0f);
        EXPECT_EQ(FSim.Device(FHart5).FixedCurrent, 0.0f);
    }

    // A device in multidrop refuses the mode; the engine keeps it off.
    auto multidrop = Detect(21);
    // A refusal by the device comes back as cerr_FRAMEERROR; cerr_WRONGCMD would mean the request
    // was never built.
    EXPECT_EQ(Send(*multidrop, multidrop->EnterExitFixCurrentMode(12.0f)), cerr_FRAMEERROR);
    EXPECT_EQ(multidrop->GetFixedCurrentValue(), 0.0f);
}

TEST_F(HARTGenericCommandsSim, PollingAddressWriteMovesTheDevice)
{
    auto h5 = Detect(0);
    h5->DeviceIdentData()->SetShortAddress(3);
    h5->PrepareWrSAddressBatch();
    TWalkResult r = WalkBatch(*h5, Exchange());
    EXPECT_EQ(r.Sent, std::vector<uint16_t>{6});
    ASSERT_FALSE(r.EndedByError());
    EXPECT_EQ(h5->DeviceIdentData()->ShortAddress(), 3);
    EXPECT_EQ(h5->FLoopCurrentMode, 0);
    EXPECT_EQ(FSim.Device(FHart5).PollingAddress, 3);
    EXPECT_EQ(Detect(3)->GetDeviceIDData().DevID, 0x123456u);

    // HART 7: the loop current mode travels with the address and reads back by command 7.
    struct TCase
    {
        uint8_t Address;
        uint8_t Mode;
    };
    // The HART 5 device has left address 0 by now, so the HART 7 one can take it in the first pass
    // without two devices sharing an address. Address 0 goes with mode 1, address 5 with mode 0.
    auto h7 = Detect(21);
    for (const TCase c : {TCase{0, 1}, TCase{5, 0}}) {
        SCOPED_TRACE(int(c.Address));
        h7->DeviceIdentData()->SetShortAddress(c.Address);
        h7->PrepareWrSAddressBatch();
        ASSERT_FALSE(WalkBatch(*h7, Exchange()).EndedByError());
        EXPECT_EQ(FSim.Device(FHart7).PollingAddress, c.Address);
        EXPECT_EQ(FSim.Device(FHart7).LoopCurrentMode, c.Mode);
        // 63 and 9 are values the device does not hold; the reading has to overwrite both for the
        // checks to pass.
        h7->DeviceIdentData()->SetShortAddress(63);
        h7->FLoopCurrentMode = 9;
        ASSERT_EQ(Send(*h7, h7->ReadLoopConfiguration()), cerr_OK);
        EXPECT_EQ(h7->DeviceIdentData()->ShortAddress(), c.Address);
        EXPECT_EQ(h7->FLoopCurrentMode, c.Mode);
    }
}

TEST_F(HARTGenericCommandsSim, RangeDampingAndUnitsReadBackThroughOutputInfo)
{
    auto e = Detect(0);
    e->SetPVRangeValue({45, 8.0f, 1.0f});
    ASSERT_EQ(Send(*e, e->WrPVRangeValue()), cerr_OK);
    e->SetDamping(2.0f);
    ASSERT_EQ(Send(*e, e->WrDampingvalue()), cerr_OK);
    // Wipes the engine's own copy, so the 2.0 checked below can come only from the device.
    e->SetDamping(0.0f);
    ASSERT_EQ(Send(*e, e->RdPVOutputInfo()), cerr_OK);
    EXPECT_EQ(e->OutputInfo().PVrangeUnitCode, 45);
    EXPECT_FLOAT_EQ(e->OutputInfo().UpperRangeValue, 8.0f);
    EXPECT_FLOAT_EQ(e->OutputInfo().LowerRangeValue, 1.0f);
    EXPECT_FLOAT_EQ(e->Damping(), 2.0f);
    EXPECT_FALSE(e->DeviceIsWriteProtected());

    // The applied value becomes a range end.
    ASSERT_EQ(Send(*e, e->SetupUpperRangeValue()), cerr_OK);
    // The upper end has just been taken from the value 2.5; without this change the lower end
    // would get the same number.
    FSim.ModifyDevice(FHart5, [](THartSimDevice &d) { d.Variables[0].Value = 0.5f; });
    ASSERT_EQ(Send(*e, e->SetupLowerRangeValue()), cerr_OK);
    ASSERT_EQ(Send(*e, e->RdPVOutputInfo()), cerr_OK);
    EXPECT_FLOAT_EQ(e->OutputInfo().UpperRangeValue, 2.5f);
    EXPECT_FLOAT_EQ(e->OutputInfo().LowerRangeValue, 0.5f);

    ASSERT_EQ(Send(*e, e->WrPrimaryVariableUnits(44)), cerr_OK);
    ASSERT_EQ(Send(*e, e->SetPrimaryVariableZero()), cerr_OK);
    ASSERT_EQ(Send(*e, e->RdPrimaryVariable()), cerr_OK);
    EXPECT_EQ(e->MeasBlock()->PVUnitCode(), 44);
    EXPECT_EQ(e->MeasBlock()->PV(), 0.0f);
    ASSERT_EQ(Send(*e, e->RdPVOutputInfo()), cerr_OK);
    // Writing the PV unit also moves the range unit, from the 45 written at the start to 44.
    EXPECT_EQ(e->OutputInfo().PVrangeUnitCode, 44);

    // A write-protected device refuses writes; its output information says so.
    FSim.ModifyDevice(FHart5, [](THartSimDevice &d) { d.WriteProtected = true; });
    EXPECT_EQ(Send(*e, e->WrDampingvalue()), cerr_FRAMEERROR);
    // Response code 7 is the HART answer of a device in write-protect mode. It is checked before
    // the next exchange, which brings response codes of its own.
    EXPECT_EQ(e->LastResponseCodes().ResponsesCMD, 7);
    ASSERT_EQ(Send(*e, e->RdPVOutputInfo()), cerr_OK);
    EXPECT_TRUE(e->DeviceIsWriteProtected());
}

TEST_F(HARTGenericCommandsSim, VariableAssignmentsUnitsAndSerialNumbersReadBack)
{
    // HART 7: four codes out and back.
    auto h7 = Detect(21);
    h7->SetDynamicVarAssign(4, 1, 2, 3, 0);
    ASSERT_EQ(Send(*h7, h7->WrDynamicVarAssign()), cerr_OK);
    EXPECT_EQ(FSim.Device(FHart7).DynamicVariables, (std::vector<uint8_t>{1, 2, 3}));
    // Empties the engine's assignment so that the codes checked next must come from the reply.
    h7->SetDynamicVarAssign(0, 0);
    ASSERT_EQ(Send(*h7, h7->RdDynamicVarAssign()), cerr_OK);
    THART_RdDynamicVariableAssigments a;
    EXPECT_EQ(h7->GetDynamicVarAssign(a), 4);
    EXPECT_EQ(a.PV_VarCode, 1);
    EXPECT_EQ(a.SV_VarCode, 2);
    EXPECT_EQ(a.TV_VarCode, 3);
    EXPECT_EQ(a.TH_VarCode, 250); // the device reports the unused fourth as "not used"

    // HART 5: a device that reports as many codes as it has assigned.
    auto h5 = Detect(0);
    h5->SetDynamicVarAssign(2, 1);
    ASSERT_EQ(Send(*h5, h5->WrDynamicVarAssign()), cerr_OK);
    ASSERT_EQ(Send(*h5, h5->RdDynamicVarAssign()), cerr_OK);
    // The count tells how many codes were reported: one here, against four before. The struct is
    // the one already filled by the HART 7 check, so only the first code is looked at.
    EXPECT_EQ(h5->GetDynamicVarAssign(a), 1);
    EXPECT_EQ(a.PV_VarCode, 1);

    // Units of a device variable, read back with its information (HART 7 fields included).
    ASSERT_EQ(Send(*h7, h7->WrTransmitterVarUnits(1, 33)), cerr_OK);
    ASSERT_EQ(Send(*h7, h7->RdTransmitterVarInfo(1)), cerr_OK);
    const THART_RdTransmitterVarInfoDelphi &v = h7->GetTransmitterVarInfo();
    EXPECT_EQ(v.TransVarCode, 1);
    EXPECT_EQ(v.TransVarLimitUnits, 33);
    // Still the -40 set up with unit 32: the simulator changes the unit code without converting
    // the limit.
    EXPECT_FLOAT_EQ(v.TransVarLowerLimit, -40.0f);
    EXPECT_EQ(v.DeviceVariableClassificationCode, 64);
    EXPECT_EQ(v.DeviceVariableFamilyCode, 4);
    EXPECT_EQ(v.DeviceVariableAcquisitionPeriod, 0x100u);
    EXPECT_EQ(v.DeviceVariableProperties, 1);

    // The PV sensor serial number, read back with the sensor information.
    ASSERT_EQ(Send(*h7, h7->WrPVSensorSerialNumber(0x0A0B0C)), cerr_OK);
    ASSERT_EQ(Send(*h7, h7->RdPVSensorInfo()), cerr_OK);
    EXPECT_EQ(h7->SensorInfo().SerNum, 0x0A0B0Cu);
    // Depends on the order of the steps: the assignment made variable 1 the PV, and the unit write
    // gave it 33.
    EXPECT_EQ(h7->SensorInfo().UnitLimitSpan, h7->GetDim(33)); // PV is variable 1 now
}

TEST_F(HARTGenericCommandsSim, PreamblesConfigurationFlagAndDeviceControl)
{
    auto e = Detect(21);
    ASSERT_EQ(Send(*e, e->WrNumberOfResponsePreambles(8)), cerr_OK);
    // The preamble count is part of the identity reply, so the device has to be identified again
    // to see the new value.
    ASSERT_EQ(Send(*e, e->ReadUniqueIDWithLongAddress()), cerr_OK);
    EXPECT_EQ(e->FDevMinPreamblesNumFromSlave, 8);

    // A write raised the configuration-changed flag; resetting it needs the device's counter.
    ASSERT_EQ(Send(*e, e->EEPROM_Control(0)), cerr_OK);
    e->SetMessage(QStringLiteral("CHANGED"));
    ASSERT_EQ(Send(*e, e->WrMessage()), cerr_OK);
    EXPECT_TRUE(FSim.Device(FHart7).ConfigChanged[1]);
    // Taken from the device after the write, not assumed to be the 7 it started with, as a HART 7
    // device counts its configuration changes.
    const uint16_t counter = FSim.Device(FHart7).ConfigChangeCounter;
    // A counter that is one off is refused and the flag stays up. The cast is there because
    // counter + 1 is an int.
    EXPECT_EQ(Send(*e, e->ResetConfigChangedFlag(uint16_t(counter + 1))), cerr_FRAMEERROR);
    EXPECT_TRUE(FSim.Device(FHart7).ConfigChanged[1]);
    ASSERT_EQ(Send(*e, e->ResetConfigChangedFlag(counter)), cerr_OK);
    EXPECT_EQ(e->FDevConfigurationChangedCounter, counter);
    EXPECT_FALSE(FSim.Device(FHart7).ConfigChanged[1]);

    // A HART 5 device resets the flag without a counter.
    auto h5 = Detect(0);
    ASSERT_EQ(Send(*h5, h5->ResetConfigChangedFlag(0)), cerr_OK);
    ASSERT_EQ(Send(*h5, h5->PerformMasterReset()), cerr_OK);
    // The restart is reported in the status of a later reply, so a plain read has to follow the
    // reset before the bit is looked at.
    ASSERT_EQ(Send(*h5, h5->RdPrimaryVariable()), cerr_OK);
    EXPECT_TRUE(h5->LastResponseCodes().Status & 0x20); // cold start after the reset
}
