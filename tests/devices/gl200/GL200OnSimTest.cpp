// The GL200 engine against the simulator's GL200 over a pseudo-terminal, through the
// real transport engine and network: the start-info batch, a parameter write, the echo
// curve, the recording walk and a reply one byte short.

#include "GL200EngineFixture.h"
#include "GL200OnSim.h"

#include "DevHartGeneric.h"
#include "HartNetworkTestUtil.h"
#include "HartSimGL200.h"
#include "HartSimPersonality.h"

#include <gtest/gtest.h>

using namespace hartnettest;
using namespace gl200test;

namespace {

// The engine with every reply's outcome kept.
class TObservedGL200 : public THART_OstGL200
{
public:
    using THART_OstGL200::THART_OstGL200;
    using THART_OstGL200::Process;
    // Pairs of command number and result in order of arrival. The list is never cleared here, so
    // it covers the engine's whole life.
    QList<QPair<int, TComError>> Outcomes;
    TComError Process(const uint8_t *Buffer, int Count) override
    {
        // The base class runs first because the command number is read from FCmdReceived after it
        // has handled the buffer; the result is passed on unchanged, so the engine behaves as
        // without the recording.
        const TComError r = THART_OstGL200::Process(Buffer, Count);
        Outcomes.append({int(FCmdReceived), r});
        return r;
    }
};

// Until the GL200's own controller comes: the generic controller with the GL200 engine
// on the GL200 parameter list, able to record.
class TGL200TestController : public TDev_HartGeneric
{
public:
    using TDev_HartGeneric::TDev_HartGeneric;
    bool IsDeviceHasRecordingMode() const override { return true; }
    QString GetParameterListResName() const override { return QStringLiteral("DevOstGL200_ParameterList"); }
    // The static cast holds because CreateDeviceHARTEngine below creates exactly this type;
    // changing one means changing the other.
    TObservedGL200 *Engine() const { return static_cast<TObservedGL200 *>(DeviceHARTEngine()); }

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override { FDeviceHARTEngine = NewObject<TObservedGL200>(AOwner); }
};

struct GL200OnSim : TGL200SimLineTest<TGL200TestController>
{
    void Start(const std::function<void(THartSimDevice &, THartSimGL200State &)> &aSetUp = {})
    {
        // The defaults are set before aSetUp runs, so a test can override any of them, as the case
        // with EchoBlocks 0 does. They differ from an empty device, so values that match them must
        // have been read.
        StartGL200([&](THartSimDevice &d, THartSimGL200State &s) {
            s.Level = 1250;
            s.VolumeTable = {{0, 0}, {1000, 2.5f}, {2000, 6}, {3000, 10}};
            s.StatusHistory[0] = 0xC5;
            s.LevelStatus = 0x05;
            s.Errors[0] = 0x20;
            s.EchoBlocks = 4;
            if (aSetUp)
                aSetUp(d, s);
        });
        // A failed ASSERT in StartGL200 leaves that function alone, so the failure is checked here
        // before Controller, possibly still null, is used.
        if (HasFatalFailure())
            return;
        // Connects the engine to the parameter image that P() reads, so it has to happen before a
        // batch is run.
        Engine()->SetParameterData(Controller->DeviceParameterHolder());
    }
    TObservedGL200 *Engine() const { return Controller->Engine(); }

    // Runs the engine's batch list as one single batch and waits for its end.
    bool RunBatch()
    {
        // The count is taken before the start, so an end that arrives quickly is not missed. A
        // batch that fails also counts as ended: true means finished and idle, and tests that need
        // success look for "end 0" as well.
        const int ends = Rec.Ends;
        Net->StartSingleBatchCommandList(0, sys_stat_BatchReading);
        return testutil::waitFor([&] { return Rec.Ends > ends; }, 60000) && WaitIdle();
    }
};

TEST_F(GL200OnSim, TheStartInfoBatchLeavesImageTableAndHoldersAsTheDeviceHasThem)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Engine()->PrepareStartInfoBatch();
    ASSERT_TRUE(RunBatch());
    EXPECT_EQ(Rec.Only(QStringLiteral("end")).last(), QStringLiteral("end 0"));
    // SimState returns a copy, so it is taken after the batch and does not follow later changes in
    // the simulator.
    const THartSimGL200State s = SimState();
    for (int p : {5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 72}) {
        SCOPED_TRACE(p);
        EXPECT_FLOAT_EQ(P(p)->Value(), s.Params.at(p));
    }
    // Lengths in millimetres, the unit the device reports; P10 converted into it.
    EXPECT_FLOAT_EQ(P(80)->Value(), 49.0f);
    EXPECT_FLOAT_EQ(P(0)->Value(), 0.0f);
    EXPECT_FLOAT_EQ(P(1)->Value(), 2.0f);
    EXPECT_FLOAT_EQ(P(10)->Value(), s.Params.at(10));
    EXPECT_EQ(P(3)->ValueInStr(), s.Texts.at(3));
    for (int p : {73, 74, 75, 76, 77}) {
        EXPECT_EQ(P(p)->ValueInStr(), s.Texts.at(p)) << p;
    }
    // The size is asserted before the loop, so GetItem is not asked for rows the table lacks.
    ASSERT_EQ(Engine()->VMTTable()->GetTableSize(), int(s.VolumeTable.size()));
    for (int i = 0; i < int(s.VolumeTable.size()); ++i) {
        EXPECT_FLOAT_EQ(Engine()->VMTTable()->GetItem(i)->InputValue(), s.VolumeTable[size_t(i)].first) << i;
        EXPECT_FLOAT_EQ(Engine()->VMTTable()->GetItem(i)->OutputValue(), s.VolumeTable[size_t(i)].second) << i;
    }
    EXPECT_FLOAT_EQ(P(21)->Value(), 4.0f);
    const TAdditionalTransmitterStatusAndErrorGL200 *status = Engine()->GetAdditionalTransmitterStatusAndErrorGL200();
    // These flags come from the bytes set in Start: level status 0x05 gives TankFull and
    // LevelLost, and the first error byte 0x20 gives OffsetError.
    EXPECT_TRUE(status->LevelStatus().TankFull);
    EXPECT_TRUE(status->LevelStatus().LevelLost);
    EXPECT_TRUE(status->HardwareErrors().OffsetError);
    // The start-info batch has already brought the parameters, so a curve read after it need not
    // fetch them again.
    EXPECT_FALSE(Engine()->NeedReadParamsAtReadOscData());
}

TEST_F(GL200OnSim, AParameterWriteWithTheTableReadsBackEqual)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Engine()->PrepareStartInfoBatch();
    ASSERT_TRUE(RunBatch());

    // Clearing every mark first limits the write to the three parameters marked in the loop below.
    Controller->DeviceParameterHolder()->Parameters()->ClearAll_DownloadUploadCheckedState();
    for (auto [p, v] : {std::pair{5, 2500.0f}, std::pair{7, 2800.0f}, std::pair{13, 4.0f}}) {
        P(p)->AssignValueChecked(v);
        P(p)->SetCheckedForDownloadUpload(true);
    }
    // Row 1 starts as 1000 with output 2.5, so 3.25 in the simulator's table proves that the row
    // was written.
    Engine()->VMTTable()->GetItem(1)->SetOutputValue(3.25f);
    // AddBatchTo_ParamWriteBatch adds to the list, so the list is emptied first; its argument true
    // takes the volume table along.
    Engine()->ClearBatchList();
    Engine()->AddBatchTo_ParamWriteBatch(true);
    ASSERT_TRUE(RunBatch());
    EXPECT_EQ(Rec.Only(QStringLiteral("end")).last(), QStringLiteral("end 0"));
    const THartSimGL200State s = SimState();
    EXPECT_FLOAT_EQ(s.Params.at(5), 2500.0f);
    EXPECT_FLOAT_EQ(s.Params.at(7), 2800.0f);
    EXPECT_FLOAT_EQ(s.Params.at(13), 4.0f);
    EXPECT_FLOAT_EQ(s.VolumeTable[1].second, 3.25f);

    // Read back into a clean image.
    for (int p : {5, 7, 13})
        P(p)->AssignValueFromDevice(0);
    // The local copies are zeroed, so the values expected after the second read can come from the
    // device alone.
    Engine()->VMTTable()->GetItem(1)->SetOutputValue(0);
    Engine()->PrepareStartInfoBatch();
    ASSERT_TRUE(RunBatch());
    EXPECT_FLOAT_EQ(P(5)->Value(), 2500.0f);
    EXPECT_FLOAT_EQ(P(7)->Value(), 2800.0f);
    EXPECT_FLOAT_EQ(P(13)->Value(), 4.0f);
    EXPECT_FLOAT_EQ(Engine()->VMTTable()->GetItem(1)->OutputValue(), 3.25f);
}

TEST_F(GL200OnSim, TheOscilloscopeReadGetsEveryBlockWithTheLevelPeak)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    // No start-info batch has run in this test, so this one has to bring the parameters along with
    // the curve.
    Engine()->PrepareOscDataReadWithNeededParamsBatch();
    ASSERT_TRUE(RunBatch());
    TOscilloscopeDataHolderForDorvex *osc = Engine()->OscilloscopeDORVEX();
    // NumberOfBlocks is the count the device announced and BlocksNumber the count actually held; a
    // complete read makes them equal.
    ASSERT_EQ(osc->NumberOfBlocks(), 4);
    ASSERT_EQ(osc->BlocksNumber(), 4);
    EXPECT_TRUE(osc->Valid());
    EXPECT_FALSE(osc->IsRefreshingProgress());
    for (int i = 0; i < 4; ++i) {
        // Blocks are stored from index 0 but numbered from 1 by the device.
        EXPECT_EQ(osc->GetBlocks(i)->BlockIndexNum, i + 1);
    }
    // The reference pulse at gain 3, at the probe's top: the measuring offset of 263 mm
    // puts it 13 samples of 20 mm into the curve.
    EXPECT_EQ(osc->GetBlocks(0)->Points[13], 200 * (3 + 1) / 4 > 255 ? 255 : 200);
    EXPECT_EQ(osc->LengthUnitCode(), 49);
    EXPECT_FLOAT_EQ(osc->DistanceBetween2PointInMM(), 20.0f);
}

TEST_F(GL200OnSim, ARecordingCycleLeavesEveryGroupValid)
{
    struct C
    {
        const char *Name;
        std::function<void(THartSimDevice &, THartSimGL200State &)> SetUp;
        // What one failing group may cost: the table alone when 142 stays silent, the curve alone
        // when the device has no blocks. Parameters and measured values must be valid in each
        // case.
        bool TableValid, CurveValid;
    };
    const std::vector<C> cases = {
        {"all answered", {}, true, true},
        {"142 silent", [](THartSimDevice &d, THartSimGL200State &) {
             THartSimFault f;
             f.Silent = true;
             d.Faults[142] = f;
         }, false, true},
        {"no blocks", [](THartSimDevice &, THartSimGL200State &s) { s.EchoBlocks = 0; }, true, false},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case takes down the previous line and empties the simulator before starting again.
        // The test framework calls TearDown once more at the end, so it has to bear repeated
        // calls.
        TearDown();
        Sim.ClearDevices();
        Start(c.SetUp);
        ASSERT_FALSE(HasFatalFailure());
        // The table is marked invalid beforehand, so a valid state afterwards has to come from the
        // recording cycle.
        Engine()->VMTTable()->SetValidState(false);
        ASSERT_TRUE(Net->StartRecordingNow(RecordingMode_SilentBackground, 1, 0));
        // Recording would go on with further cycles, so the test waits for the end of the first
        // one and then stops it.
        ASSERT_TRUE(testutil::waitFor([&] { return Net->RecordingFirstCycleEnd(); }, 60000));
        Net->StopRecording(-1, false);
        EXPECT_TRUE(WaitIdle(20000));
        EXPECT_TRUE(Controller->DeviceParameterHolder()->Parameters()->Valid());
        EXPECT_EQ(Engine()->VMTTable()->Valid(), c.TableValid);
        EXPECT_TRUE(Engine()->MeasBlock()->Valid());
        EXPECT_EQ(Engine()->OscilloscopeDORVEX()->Valid(), c.CurveValid);
        if (c.CurveValid) {
            EXPECT_EQ(Engine()->OscilloscopeDORVEX()->BlocksNumber(), 4);
        }
    }
}

TEST_F(GL200OnSim, AReplyOneByteShortIsRefusedAndChangesNothing)
{
    struct C
    {
        int Command;
        // Fills the batch list with a read that uses Command. The items keep a reference to the
        // engine, which therefore has to outlive the batch.
        std::function<void(THART_OstGL200 &)> Batch;
    };
    const std::vector<C> cases = {
        {134, [](THART_OstGL200 &e) { e.ClearBatchList(); e.AddBatchItem([&e] { return e.RdParamPairs(0); }); }},
        {142, [](THART_OstGL200 &e) { e.PrepareVMTReadBatch(); }},
        {160, [](THART_OstGL200 &e) { e.ClearBatchList(); e.AddBatchItem([&e] { return e.RdIdentificationNumbers(3); }); }},
        {184, [](THART_OstGL200 &e) { e.PrepareOscDataReadBatch(); }},
        {48, [](THART_OstGL200 &e) { e.PrepareGetDeviceStatusBatch(); }},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.Command);
        TearDown();
        Sim.ClearDevices();
        // The simulator cuts one byte from its replies to this command, while other commands
        // answer in full.
        Start([&](THartSimDevice &, THartSimGL200State &s) { s.Shorten[c.Command] = 1; });
        ASSERT_FALSE(HasFatalFailure());
        // The values are noted after the start and before the batch, so the comparison does not
        // depend on what the image holds by default.
        const float p05 = P(5)->Value();
        const float p72 = P(72)->Value();
        const int table = Engine()->VMTTable()->GetTableSize();
        const int blocks = Engine()->OscilloscopeDORVEX()->NumberOfBlocks();
        const uint8_t levelStatus = Engine()->GetAdditionalTransmitterStatusAndErrorGL200()->LevelStatus().LevelStatus;
        c.Batch(*Engine());
        // This asserts that the batch ended, not that it succeeded; the refusal itself is looked
        // up in Outcomes.
        ASSERT_TRUE(RunBatch());
        ASSERT_FALSE(Engine()->Outcomes.isEmpty());
        bool refused = false;
        // Other replies in the batch may be accepted, so it is enough that one reply to the
        // shortened command gave cerr_SLAVEERROR.
        for (const auto &[command, outcome] : Engine()->Outcomes)
            refused = refused || (command == c.Command && outcome == cerr_SLAVEERROR);
        EXPECT_TRUE(refused);
        // Every noted value is compared in every case, so a short reply that spills into another
        // group's data is caught too.
        EXPECT_FLOAT_EQ(P(5)->Value(), p05);
        EXPECT_FLOAT_EQ(P(72)->Value(), p72);
        EXPECT_EQ(Engine()->VMTTable()->GetTableSize(), table);
        EXPECT_EQ(Engine()->OscilloscopeDORVEX()->NumberOfBlocks(), blocks);
        EXPECT_EQ(Engine()->GetAdditionalTransmitterStatusAndErrorGL200()->LevelStatus().LevelStatus, levelStatus);
    }
}

} // namespace
