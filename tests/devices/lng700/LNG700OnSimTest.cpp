// The 2-wire LNG700 engine against the simulator's lng700 personality over a
// pseudo-terminal, and the program's main window detecting the example file's devices.

#include "LNG700EngineTestUtil.h"
#include "MainFormOnSim.h"

#include "DeviceRegistry.h"
#include "HartSimLng700.h"
#include "LNG700MeasBlock.h"
#include "SensorOffsetCalTable.h"

#include <gtest/gtest.h>

using hartenginetest::TTestExchanger;
using hartenginetest::WalkBatch;

namespace {

// 151 and 18 are the DevFactID and DevTypeID that the detection test at the end also expects. The
// two keys differ only in their second and third fields, and they belong to Sim.Device(0) and
// Sim.Device(1).
const TDevice FourSensors{true, 0, 0x000701, 151, 18, 1, 5};
const TDevice SixteenRows{true, 1, 0x000702, 151, 18, 1, 5};

// Tests the engine without any window: a Prepare call fills the batch, Walk runs it over the line,
// and the walk's Sent lists the commands in the order they went out.
class LNG700OnSimLine : public hartenginetest::TSimFileLineTest
{
protected:
    void SetUp() override { StartSimFromFile(QStringLiteral(LNG700_EXAMPLE_FILE)); }
    // Gives a new engine with an empty table at each call. The identity is set directly, so no
    // detection has to run first.
    std::unique_ptr<THART_OstLNG700_2Wire> Engine(const TDevice &aKey)
    {
        std::unique_ptr<THART_OstLNG700_2Wire> e(NewObject<THART_OstLNG700_2Wire>(nullptr));
        e->SetDeviceIDData(aKey);
        return e;
    }
    std::vector<double> Offsets(const THART_OstLNG700_2Wire &e) const
    {
        std::vector<double> out;
        for (int32_t i = 0; i < e.OffsetTable()->Count(); ++i)
            out.push_back(e.OffsetTable()->GetItem(i)->ExtraValue());
        return out;
    }
    // The position counts from 0 and has to be below the sensor count, which is not checked here.
    float Sensor(const THART_OstLNG700_2Wire &e, int aPosition) const
    {
        return e.LNGMeasBlock()->TempSensors()->Items(aPosition)->Value();
    }

};

} // namespace

TEST_F(LNG700OnSimLine, CalibrationWritesOffsetsThatTheSensorsThenShow)
{
    auto e = Engine(FourSensors);
    e->PrepareReadTempSensorsValues();
    ASSERT_FALSE(Walk(*e).EndedByError());
    ASSERT_EQ(e->LNGMeasBlock()->TempSensors()->Count(), 4);
    EXPECT_FLOAT_EQ(Sensor(*e, 0), -48.2f);
    EXPECT_FLOAT_EQ(Sensor(*e, 3), -30.0f);

    // The same call is made twice in this test, and only the table differs. Here it is still
    // empty, so the mode command 130 goes out alone.
    e->PrepareEnterFactCalMode(true);
    auto walk = Walk(*e);
    ASSERT_FALSE(walk.EndedByError());
    EXPECT_EQ(walk.Sent, (std::vector<uint16_t>{130})); // an empty table has nothing to zero
    EXPECT_TRUE(e->DeviceIsCalMode());

    e->PrepareReadSensorOffsetTable();
    ASSERT_FALSE(Walk(*e).EndedByError());
    ASSERT_EQ(e->OffsetTable()->Count(), 4);
    e->PrepareEnterFactCalMode(true); // now zeroing has rows to send
    walk = Walk(*e);
    ASSERT_FALSE(walk.EndedByError());
    // With four rows in the table, a 143 now follows to write the zeros and a 141 to read the
    // table back.
    EXPECT_EQ(walk.Sent, (std::vector<uint16_t>{130, 143, 141}));

    // The values include a negative one and a zero, so that both sign and "no offset" make the
    // trip to the device and back.
    const std::vector<double> written{0.5, -0.3, 1.0, 0.0};
    for (int32_t i = 0; i < 4; ++i)
        e->OffsetTable()->GetItem(i)->SetExtraValue(written[size_t(i)]);
    ASSERT_TRUE(e->PrepareWriteSensorOffsetTable(false, false));
    walk = Walk(*e);
    ASSERT_FALSE(walk.EndedByError());
    EXPECT_EQ(walk.Sent, (std::vector<uint16_t>{128, 143, 141}));
    EXPECT_TRUE(e->WriteSensorOffsetTableEndSuccessful());

    // A second engine knows nothing of what was written, so its values can only have come from the
    // device.
    auto reader = Engine(FourSensors);
    reader->PrepareReadSensorOffsetTable();
    ASSERT_FALSE(Walk(*reader).EndedByError());
    EXPECT_EQ(Offsets(*reader), written);
    // -48.2 + 0.5 gives -47.7, while sensor 4 has offset 0.0 and keeps its -30.0. Reading the
    // offset table fills the sensor values too, so no separate read is needed.
    EXPECT_FLOAT_EQ(Sensor(*reader, 0), -47.7f);
    EXPECT_FLOAT_EQ(Sensor(*reader, 3), -30.0f);
    EXPECT_EQ(Sim.Device(0).State<THartSimLng700State>()->OffsetTenths, (std::vector<int16_t>{5, -3, 10, 0}));
}

TEST_F(LNG700OnSimLine, SixteenRowsAreReadByPages)
{
    auto e = Engine(SixteenRows);
    e->PrepareReadSensorOffsetTable();
    const auto walk = Walk(*e);
    ASSERT_FALSE(walk.EndedByError());
    // One 141 starts the read and two 142 fetch the rest. The last rows, 14 and 15, are compared
    // below because they fail first if a page is missed or put in the wrong place.
    EXPECT_EQ(walk.Sent, (std::vector<uint16_t>{141, 142, 142}));
    ASSERT_EQ(e->OffsetTable()->Count(), 16);
    EXPECT_DOUBLE_EQ(e->OffsetTable()->GetItem(0)->ExtraValue(), 0.1);
    EXPECT_DOUBLE_EQ(e->OffsetTable()->GetItem(14)->ExtraValue(), 0.5);
    EXPECT_DOUBLE_EQ(e->OffsetTable()->GetItem(15)->ExtraValue(), -0.4);
    // The number of sensors is not the number of rows: 16 offsets go with 15 sensors here. The
    // sensor at position 12 reports an error and still keeps its place in the list.
    EXPECT_EQ(e->LNGMeasBlock()->TempSensors()->Count(), 15);
    EXPECT_TRUE(e->LNGMeasBlock()->TempSensors()->Items(12)->SensErrorOn());
}

TEST_F(LNG700OnSimLine, AWriteOutsideCalibrationModeIsRefusedAndNothingIsDownloaded)
{
    auto e = Engine(SixteenRows);
    e->PrepareReadSensorOffsetTable();
    ASSERT_FALSE(Walk(*e).EndedByError());
    // Every row is changed and marked as edited, so that the write has something to send and a
    // wrongly set downloaded mark would show.
    for (int32_t i = 0; i < e->OffsetTable()->Count(); ++i) {
        e->OffsetTable()->GetItem(i)->SetExtraValue(1.0);
        e->OffsetTable()->GetItem(i)->SetItemOk(); // edited, not yet in the device
    }
    // The page loop of a write, without the calibration-mode entry before it.
    e->ClearBatchList();
    e->AddBatchItem({}, {}, [&e] { return e->StartTableWriteControl(); });
    // The first function sends the current page and the second moves on to the next, so the item
    // repeats itself while pages are left. The lambdas hold e by reference, so the batch has to be
    // walked while e lives.
    e->AddBatchItem([&e] { return e->WriteSensorOffsetTableActPage(); }, [&e] { return e->NextTablePageIndex(); });
    e->AddBatchItem({}, {}, [&e] { return e->TableWriteResultControl(); });
    const auto walk = Walk(*e);
    EXPECT_TRUE(walk.EndedByError());
    // A single 143 shows that the loop stops at the refusal and does not go on to the other pages.
    EXPECT_EQ(walk.Sent, (std::vector<uint16_t>{143}));
    EXPECT_EQ(e->LastResponseCodes().ResponsesCMD, hartsim::rcAccessRestricted);
    EXPECT_EQ(e->OffsetTable()->GetDownloadedOkItemNum(), 0);
    EXPECT_FALSE(e->WriteSensorOffsetTableEndSuccessful());
    // The device still holds 1, the 0.1 from the example file; an accepted write of 1.0 would have
    // left 10.
    EXPECT_EQ(Sim.Device(1).State<THartSimLng700State>()->OffsetTenths[0], 1);
}

TEST_F(LNG700OnSimLine, TheScriptedFaultAnswersAnotherOffsetThanItStored)
{
    Sim.ModifyDevice(0, [](THartSimDevice &d) { d.State<THartSimLng700State>()->Misreport143 = true; });
    auto e = Engine(FourSensors);
    e->PrepareReadSensorOffsetTable();
    ASSERT_FALSE(Walk(*e).EndedByError());
    e->OffsetTable()->GetItem(0)->SetExtraValue(0.4);
    // Calibration mode was not entered beforehand. As a write outside it is refused, the batch has
    // to enter the mode itself, and the last check shows that it is left again at the end.
    ASSERT_TRUE(e->PrepareWriteSensorOffsetTable(false, true));
    ASSERT_FALSE(Walk(*e).EndedByError());
    // The table takes over what the device answered and not what was sent: 0.4 went out and was
    // stored as 4, but the answer said 0.5. That difference is what a later check has to find.
    EXPECT_DOUBLE_EQ(e->OffsetTable()->GetItem(0)->ExtraValue(), 0.5); // as answered
    EXPECT_EQ(Sim.Device(0).State<THartSimLng700State>()->OffsetTenths[0], 4); // as stored
    EXPECT_FALSE(Sim.Device(0).Maker->InCalibrationMode());
}

struct LNG700OnMainForm : mainformsim::TMainFormOnSim
{
};

// Checks each detected row by its identity, by the class name the registry means for it, and by
// the name the created controller gives itself. The last two are different names for the same
// device kind, so both stand in the table.
TEST_F(LNG700OnMainForm, DetectAllFindsTheExampleDevicesAndTheRegistryGivesThemTheirControllers)
{
    ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(LNG700_EXAMPLE_FILE)));
    Create();
    AddNetwork();
    DetectAll(3);
    const struct
    {
        uint16_t Type;
        const char *Registry, *ClassName;
    } rows[] = {{18, "TDev_HartOstLNG700_2Wire", "OstLNG700_2Wire_Device"},
                {18, "TDev_HartOstLNG700_2Wire", "OstLNG700_2Wire_Device"},
                {19, "TDev_HartOstLNG700_3Wire", "OstLNG700_3Wire_Device"}};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        TDev_HartGeneric *device = Controller(row);
        ASSERT_NE(device, nullptr);
        const TDevice ident = device->DeviceHARTEngine()->GetDeviceIDData();
        EXPECT_EQ(ident.DevFactID, 151);
        EXPECT_EQ(ident.DevTypeID, rows[row].Type);
        EXPECT_EQ(TDeviceRegistry::IntendedClassName(ident), QString::fromLatin1(rows[row].Registry));
        EXPECT_EQ(device->GetClassName(), QString::fromLatin1(rows[row].ClassName));
    }
    // Looks through both logs after detection, because a missing resource is reported there and
    // would not fail any check above.
    for (const QString &line : NodeLogLines() + SystemLogLines())
        EXPECT_FALSE(line.contains(QStringLiteral("Resource not found"))) << line.toStdString();
}
