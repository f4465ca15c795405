// The maker-generic engine against a maker device of the HART simulator over a
// pseudo-terminal.

#include "HartOstTestUtil.h"

#include "HARTOstGenMBlock.h"
#include "VMTContainer.h"
#include "VMTContainerV3.h"

#include <gtest/gtest.h>

using namespace hartenginetest;
using namespace hartosttest;

// Every test gets its own simulator with one maker device, and an exchanger on the simulator's
// port. Engines from Engine() are walked through their prepared batches over that line, and the
// tests then compare two sides: what the engine stored from the replies, and what Maker() shows in
// the device. Round trips read back with a second, fresh engine, so a value found there can only
// have come from the device.
class HARTOstGenericSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FSim.Start()) << FSim.ErrorString().toStdString();
        THartSimDevice d = OstSimDevice({{3, 1.0}, {7, 0.0}, {12, 0.0}});
        d.Maker->Parameters[7].Attribute = hartost::attrUInt32;
        // Copied after the attribute of parameter 7 is set, so the defaults carry it too; the
        // factory reset test later expects parameter 3 to return to the 1.0 held here.
        d.Maker->DefaultParameters = d.Maker->Parameters;
        d.Maker->Password = 1111;
        d.Maker->Level = 2.75f;
        d.Maker->LevelUnit = 45;
        d.Maker->SetSensorTable({{4.0f, 0.0f, 39, 0, 0}, {20.0f, 10.0f, 39, 0, 0}});
        d.Variables[0].Value = 6.0f;
        FDevice = FSim.AddDevice(d);
        FLine = std::make_unique<TTestExchanger>(FSim.PortName());
        ASSERT_TRUE(FLine->IsOpen());
    }
    void TearDown() override
    {
        // The exchanger goes first, so the line is closed before the simulator behind it stops.
        FLine.reset();
        FSim.Stop();
    }
    TWalkResult Walk(THART_Generic &e)
    {
        return WalkBatch(e, [this](THART_Generic &x) { return FLine->Exchange(x); });
    }
    template <class T = THART_OstGeneric>
    std::unique_ptr<T> Engine()
    {
        auto e = OstEngine<T>();
        // Matches the password set in the device; without it the 130 that opens a write batch
        // would be refused, as the old password is after a change.
        e->SetPassword(1111);
        return e;
    }
    // Returns a copy, so each check has to call it again to see the device's present state.
    THartSimMaker Maker() const { return *FSim.Device(FDevice).Maker; }

    THartSimulator FSim;
    int FDevice = -1;
    std::unique_ptr<TTestExchanger> FLine;
};

TEST_F(HARTOstGenericSim, MeasurementBatchFillsTheBlock)
{
    auto e = Engine();
    e->PrepareMeasBatch();
    const TWalkResult r = Walk(*e);
    ASSERT_FALSE(r.EndedByError());
    EXPECT_EQ(r.Sent, (std::vector<uint16_t>{1, 2, 3, 128, 129}));
    const THART_OstGenericMeasBlock *m = e->GetMeasBlock();
    EXPECT_EQ(m->PV(), 6.0f);
    EXPECT_EQ(m->LEV(), 2.75f);
    EXPECT_EQ(m->SV(), 2.75f);
    EXPECT_TRUE(m->PV_Valid());
    EXPECT_EQ(m->ModeState(), 1);
    EXPECT_TRUE(e->UserPSWIsPresent());
    EXPECT_FALSE(e->DeviceIsRemoteMode());
}

TEST_F(HARTOstGenericSim, ParametersWrittenAndReadBackAreEqualWithRemoteModeOnlyInBetween)
{
    auto e = Engine();
    std::vector<std::pair<int, bool>> remote; // command, remote mode after its reply
    e->SetParam(3, 4.5);
    e->SetParam(7, 123456.0);
    e->SetParamChecked(3, true);
    e->SetParamChecked(7, true);
    e->PrepareParamWriteBatch();
    // The callback samples the engine's remote state as each reply is reported: on after the
    // entering 130 and both 132s, off after the last 130.
    e->SetOnChange([&](QObject *, uint8_t cmd) { remote.emplace_back(cmd, e->DeviceIsRemoteMode()); });
    ASSERT_FALSE(Walk(*e).EndedByError());
    EXPECT_EQ(remote, (std::vector<std::pair<int, bool>>{{130, true}, {132, true}, {132, true}, {130, false}}));
    EXPECT_FALSE(Maker().InRemoteMode());

    auto reader = Engine();
    reader->SetParamChecked(3, true);
    reader->SetParamChecked(7, true);
    reader->PrepareParamReadBatch();
    ASSERT_FALSE(Walk(*reader).EndedByError());
    EXPECT_EQ(reader->GetParam(3).Value, 4.5);
    // 132 carries the value as a single; 123456 is below 2^24, so it is exact there and comes back
    // unchanged through the unsigned integer of parameter 7.
    EXPECT_EQ(reader->GetParam(7).Value, 123456.0);
    EXPECT_EQ(reader->GetParam(7).Attrib, hartost::attrUInt32);
    EXPECT_FALSE(reader->DeviceIsRemoteMode());
}

TEST_F(HARTOstGenericSim, VMTableRoundTrips)
{
    auto e = Engine();
    e->SetNewVMTTableModeOn(true);
    TVMTableItems_V3 *t = e->NewVMT_Table()->VMTable();
    // All values are exact in single precision, so the doubles read back can be compared for
    // equality.
    t->AddNewItem(0.5, 10.0, QString());
    t->AddNewItem(1.25, 40.0, QString());
    t->AddNewItem(2.0, 75.5, QString());
    e->PrepareVMTWriteBatch();
    ASSERT_FALSE(Walk(*e).EndedByError());
    EXPECT_EQ(Maker().VMTPairCount(), 3);

    auto reader = Engine();
    reader->SetNewVMTTableModeOn(true);
    reader->PrepareVMTReadBatch();
    ASSERT_FALSE(Walk(*reader).EndedByError());
    const TVMTableItems_V3 *back = reader->NewVMT_Table()->VMTable();
    ASSERT_EQ(back->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back->GetItem(i)->InputValue(), t->GetItem(i)->InputValue());
        EXPECT_EQ(back->GetItem(i)->OutputValue(), t->GetItem(i)->OutputValue());
    }
}

TEST_F(HARTOstGenericSim, OlderVMTableRoundTrips)
{
    auto e = Engine();
    // The V3 mode is off in a new engine, so the batches use the older table without any switch.
    e->VMT_Table()->AddNewItem(0.25f, 5.0f, QString());
    e->VMT_Table()->AddNewItem(3.0f, 60.0f, QString());
    e->PrepareVMTWriteBatch();
    ASSERT_FALSE(Walk(*e).EndedByError());

    auto reader = Engine();
    reader->PrepareVMTReadBatch();
    ASSERT_FALSE(Walk(*reader).EndedByError());
    const TVMTHolder *back = reader->VMT_Table();
    ASSERT_EQ(back->GetTableSize(), 2);
    EXPECT_EQ(back->GetItem(0)->InputValue(), 0.25f);
    EXPECT_EQ(back->GetItem(1)->OutputValue(), 60.0f);
    EXPECT_TRUE(back->GetItem(1)->ValueOkValid());
}

TEST_F(HARTOstGenericSim, AfterAPasswordChangeTheNewPasswordWritesAndTheOldIsRefused)
{
    auto e = Engine();
    e->SetNewPassword(2468);
    e->PreparePasswordWriteBatch();
    ASSERT_FALSE(Walk(*e).EndedByError());
    EXPECT_EQ(Maker().Password, 2468);
    EXPECT_FALSE(Maker().InRemoteMode());

    // No SetPassword in between: the accepted 139 has already replaced the engine's password, so
    // the next 130 goes out with 2468.
    e->SetParam(3, 8.0);
    e->SetParamChecked(3, true);
    e->PrepareParamWriteBatch();
    ASSERT_FALSE(Walk(*e).EndedByError());
    EXPECT_EQ(Maker().Parameters[3].Value, 8.0);

    auto old = Engine(); // still the old password
    old->SetParamChecked(3, true);
    old->PrepareParamWriteBatch();
    const TWalkResult r = Walk(*old);
    // The refused 130 ends the walk, so no 132 follows. This engine's own parameter 3 is still 0,
    // so a write that slipped through would have replaced the 8.0.
    EXPECT_EQ(r.Sent, (std::vector<uint16_t>{130}));
    EXPECT_EQ(r.Results.back(), cerr_FRAMEERROR);
    EXPECT_EQ(old->LastResponseCodes().ResponsesCMD, 16);
    EXPECT_EQ(Maker().Parameters[3].Value, 8.0);
}

TEST_F(HARTOstGenericSim, ConfirmedIdChangeIsAnsweredUnderTheNewId)
{
    auto e = Engine<THART_OstGenericWithID>();
    ASSERT_TRUE(e->PrepareWriteOstDevID(0x00ABCD));
    const TWalkResult r = Walk(*e);
    ASSERT_FALSE(r.EndedByError());
    // The closing 130 comes after the id has changed, so it has to go to the new address to be
    // answered.
    EXPECT_EQ(r.Sent, (std::vector<uint16_t>{130, 140, 130}));
    EXPECT_EQ(FSim.Device(FDevice).DeviceID, 0x00ABCDu);
    EXPECT_EQ(e->GetDeviceIDData().DevID, 0x00ABCDu);
    EXPECT_FALSE(Maker().InRemoteMode());
    ASSERT_TRUE(e->RdDevVar_Vol());
    EXPECT_EQ(FLine->Exchange(*e), cerr_OK);
}

TEST_F(HARTOstGenericSim, WrongAccessCodeKeepsTheOldIdWorking)
{
    auto e = Engine<THART_OstGenericWithID>();
    ASSERT_TRUE(e->EnterRemote());
    ASSERT_EQ(FLine->Exchange(*e), cerr_OK);
    ASSERT_TRUE(e->WriteOstDevIDCmd140(0x1111, 0x00ABCD));
    EXPECT_EQ(FLine->Exchange(*e), cerr_FRAMEERROR);
    // A refused 140 must leave the engine's address alone, or the exit below would reach no
    // device.
    EXPECT_EQ(e->GetDeviceIDData().DevID, Hart5Key.DevID);
    ASSERT_TRUE(e->ExitRemote());
    EXPECT_EQ(FLine->Exchange(*e), cerr_OK);
    EXPECT_FALSE(Maker().InRemoteMode());
    EXPECT_EQ(FSim.Device(FDevice).DeviceID, Hart5Key.DevID);
}

TEST_F(HARTOstGenericSim, SensorPointRoundTrips)
{
    auto e = Engine();
    e->SetSensorCalibAutoExitOn(true);
    e->SetSensorCalibItem(1, 19.5f, 9.75f);
    e->PrepareCalTableOneItemWriteBatch(1, false, false);
    const TWalkResult r = Walk(*e);
    ASSERT_FALSE(r.EndedByError());
    // 151 writes the point, 150 reads it back, the second 130 leaves the remote mode and 128
    // closes the batch.
    EXPECT_EQ(r.Sent, (std::vector<uint16_t>{130, 151, 150, 130, 128}));
    EXPECT_FALSE(Maker().InRemoteMode());
    ASSERT_EQ(Maker().SensorTable.size(), 2u);
    EXPECT_EQ(Maker().SensorTable[1].UnCal, 19.5f);

    auto reader = Engine();
    reader->PrepareCalTableReadBatch();
    ASSERT_FALSE(Walk(*reader).EndedByError());
    uint8_t total = 0;
    const THART_OstGenSENSItem p = reader->GetSensorCalibItem(1, total);
    EXPECT_EQ(total, 2);
    EXPECT_EQ(p.UnCal, 19.5f);
    EXPECT_EQ(p.Output, 9.75f);
    // Only the index and two floats go out with 151, so unit 39 is the one the device already held
    // for this point.
    EXPECT_EQ(p.Dim, GetHARTUnitStrByCode(39));
}

TEST_F(HARTOstGenericSim, FactoryResetReturnsItsResultByte)
{
    FSim.ModifyDevice(FDevice, [](THartSimDevice &d) {
        d.Maker->FactoryResetResult = 0x42;
        // Moved off its default, so that the 1.0 found afterwards proves the reset ran.
        d.Maker->Parameters[3].Value = 99.0;
    });
    auto e = Engine();
    ASSERT_TRUE(e->PrepareFactoryResetWithClearUserLockAndLoadDefault());
    ASSERT_FALSE(Walk(*e).EndedByError());
    EXPECT_EQ(e->GetFactoryResetState(), 0x42);
    EXPECT_EQ(Maker().Parameters[3].Value, 1.0);
    EXPECT_EQ(Maker().Password, 0);
}
