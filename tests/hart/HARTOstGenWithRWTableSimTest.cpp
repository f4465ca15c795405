// The page-table engine against a maker device of the HART simulator over a
// pseudo-terminal.

#include "HartPageTableTestUtil.h"

#include "VMTContainer.h"

#include <gtest/gtest.h>

using namespace hartenginetest;
using namespace hartpagetest;

class HARTOstGenWithRWTableSim : public ::testing::Test
{
protected:
    void Start(THartSimDevice d)
    {
        ASSERT_TRUE(FSim.Start()) << FSim.ErrorString().toStdString();
        FDevice = FSim.AddDevice(d);
        FLine = std::make_unique<TTestExchanger>(FSim.PortName());
        ASSERT_TRUE(FLine->IsOpen());
    }
    // The exchanger holds the simulator's port open, so it goes before the simulator is stopped.
    void TearDown() override
    {
        FLine.reset();
        FSim.Stop();
    }
    TWalkResult Walk(THART_Generic &e)
    {
        return WalkBatch(e, [this](THART_Generic &x) { return FLine->Exchange(x); });
    }
    // Returns a copy of the device's state at this moment. Later exchanges do not show in it, so
    // take it after the walk that is to be checked.
    THartSimMaker Maker() const { return *FSim.Device(FDevice).Maker; }

    THartSimulator FSim;
    int FDevice = -1;
    std::unique_ptr<TTestExchanger> FLine;
};

namespace {

// Every seventh parameter has a value, which spreads a few numbers over many pages. Parameter 14
// is an unsigned integer above the signed 32-bit range, so reading it as signed would show. The 25
// is the number of linearisation entries.
THartSimDevice PageSimLineDevice(int aFirmware)
{
    std::initializer_list<std::pair<uint8_t, double>> none = {};
    THartSimDevice d = PageSimDevice(aFirmware, none, 25);
    for (int p = 0; p < 150; p += 7)
        d.Maker->Parameters[uint8_t(p)] = THartSimMakerParam{p * 1.25, 45, 0};
    d.Maker->Parameters[14].Attribute = hartost::attrUInt32;
    d.Maker->Parameters[14].Value = 3000000000.0;
    d.Maker->DefaultParameters = d.Maker->Parameters;
    d.Maker->PageTables.Sweep = THartSimSweepRecord{1, 40000, 4, 30, 100, 5, 3, 4, 80, 7, 12, 60, 6, 2, 1, 50, 9, 10, 25};
    return d;
}

// Earlier ticks are cleared first, so the batch reads these parameters and no others.
void PageSimRead(THART_OstGeneric &e, std::initializer_list<uint8_t> aParams)
{
    e.ClearParamTableChecked();
    for (uint8_t p : aParams)
        e.SetParamChecked(p, true);
    e.PrepareParamReadBatch();
}

} // namespace

TEST_F(HARTOstGenWithRWTableSim, ParametersByPagesAndOneByOneEqualTheDevice)
{
    Start(PageSimLineDevice(120));
    // Version 0 means not yet known, so the engine asks for the firmware before it chooses between
    // pages and single reads.
    auto e = PageEngine(0);
    const std::initializer_list<uint8_t> twelve = {0, 7, 14, 21, 28, 35, 42, 49, 56, 63, 70, 77};
    PageSimRead(*e, twelve);
    TWalkResult r = Walk(*e);
    EXPECT_FALSE(r.EndedByError());
    EXPECT_EQ(r.Sent.front(), 131); // the firmware test
    // At ten numbers to a page the twelve parameters fall on pages 0 to 7, which makes eight
    // requests.
    EXPECT_EQ(std::count(r.Sent.begin(), r.Sent.end(), uint16_t(144)), 8);
    const THartSimMaker maker = Maker();
    for (uint8_t p : twelve) {
        const THartSimMakerParam &dev = maker.Parameters.at(p);
        // Values travel as 32-bit floats, so the device's double is narrowed before comparing; the
        // integer parameter 14 must match exactly.
        EXPECT_DOUBLE_EQ(e->GetParam(p).Value, p == 14 ? dev.Value : double(float(dev.Value))) << int(p);
    }
    PageSimRead(*e, {84, 91, 98});
    r = Walk(*e);
    // Three parameters are too few for pages and go one by one. The version is known by now, so no
    // extra 131 comes first.
    EXPECT_EQ(r.Sent, (std::vector<uint16_t>{131, 131, 131}));
    for (uint8_t p : {84, 91, 98}) {
        EXPECT_DOUBLE_EQ(e->GetParam(p).Value, double(float(p * 1.25))) << int(p);
    }
}

TEST_F(HARTOstGenWithRWTableSim, FirmwareDecidesPageMode)
{
    Start(PageSimLineDevice(114));
    auto e = PageEngine(0);
    PageSimRead(*e, {0, 7, 14, 21, 28, 35});
    const TWalkResult r = Walk(*e);
    // One 131 for the firmware and six for the parameters. With 114 the engine stays with single
    // reads, though the device could be asked for more.
    EXPECT_EQ(r.Sent, (std::vector<uint16_t>{131, 131, 131, 131, 131, 131, 131}));
    EXPECT_EQ(e->FwVersion, 114);
    EXPECT_FALSE(e->IsPossibleUsedFastTableByPageReadWriteMode());
}

TEST_F(HARTOstGenWithRWTableSim, LinearisationTableByPages)
{
    Start(PageSimLineDevice(120));
    auto e = PageEngine(120);
    e->PrepareVMTReadBatch();
    const TWalkResult r = Walk(*e);
    EXPECT_EQ(r.Sent, (std::vector<uint16_t>{144, 144, 144}));
    EXPECT_FALSE(r.EndedByError());
    ASSERT_EQ(e->VMT_Table()->GetTableSize(), 25);
    EXPECT_EQ(e->VMT_Table()->GetItem(24)->InputValue(), 25.0f);
    EXPECT_EQ(e->VMT_Table()->GetItem(24)->OutputValue(), 250.0f);
}

TEST_F(HARTOstGenWithRWTableSim, SweepSettingsReadWrittenAndReadBack)
{
    Start(PageSimLineDevice(120));
    auto e = PageEngine(120);
    // The settings must be read first: the write batch is built from the user values that differ
    // from those read.
    ASSERT_TRUE(e->ReadSweepControl_Cmd202());
    ASSERT_EQ(FLine->Exchange(*e), cerr_OK);
    TSweepControlDataSettingsHolder *h = e->SweepControlDataSettings();
    EXPECT_EQ(h->FrequencyInHz(), 40000u);
    EXPECT_DOUBLE_EQ(h->ShortSamplingOffsetInUSec(), 2.5);
    h->UserSweepControlSettings()->SetLongWindowPosInSampleCount(140);
    h->UserSweepControlSettings()->SetShortDeplPulseCount(2);
    ASSERT_TRUE(e->PrepareWriteChangedSweepControlSettingsWriteBatch());
    const TWalkResult r = Walk(*e);
    EXPECT_FALSE(r.EndedByError());
    // The two changed values make two 203 writes, framed by 130 at both ends, and the device must
    // be out of remote mode afterwards.
    EXPECT_EQ(r.Sent, (std::vector<uint16_t>{130, 201, 203, 203, 130}));
    EXPECT_EQ(Maker().RemoteMode, 0);
    // A second engine has none of the written values in memory, so what it shows can come from the
    // device alone.
    auto fresh = PageEngine(120);
    ASSERT_TRUE(fresh->ReadSweepControl_Cmd202());
    ASSERT_EQ(FLine->Exchange(*fresh), cerr_OK);
    EXPECT_EQ(fresh->SweepControlDataSettings()->LongWindowPosInSampleCount(), 140u);
    EXPECT_EQ(fresh->SweepControlDataSettings()->ShortDeplPulseCount(), 2);
    EXPECT_FALSE(h->IsAnyUserSettingsChanged());
}

TEST_F(HARTOstGenWithRWTableSim, OneFeatureFieldWritten)
{
    Start(PageSimLineDevice(120));
    auto e = PageEngine(120);
    // The flags are read before one is changed, so that the change is measured against the
    // device's state.
    ASSERT_TRUE(e->ReadFeatureFlags());
    ASSERT_EQ(FLine->Exchange(*e), cerr_OK);
    TDevFeatureFlagsHolder *h = e->DevFeatureFlagsHolder();
    EXPECT_TRUE(h->UsedOn());
    h->FeatureFlagsDigits()->FoundItemByDigitID(2)->SetValue(9);
    ASSERT_TRUE(e->PrepareWriteSelectedFeatureFlagsSettingsWriteBatch(10, true));
    const TWalkResult r = Walk(*e);
    EXPECT_EQ(r.Sent, (std::vector<uint16_t>{130, 206, 130}));
    EXPECT_FALSE(r.EndedByError());
    // The digit with ID 2 is stored in byte 4, the index used for the two state checks below:
    // after the write the byte is no longer modified and is marked as downloaded.
    EXPECT_EQ(Maker().PageTables.FeatureBytes[4], 9);
    EXPECT_FALSE(h->IsSelectedByteModified(4));
    EXPECT_TRUE(h->IsSelectedByteDownloadedOk(4));
}
