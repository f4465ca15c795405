// The NOU700 engine: its batches by calibration operating mode, its texts, the command
// 200 names and refusals, the command 48 holder, and the maker serial number read at
// identification from the simulator.

#include "../MeasBlockTestUtil.h"
#include "DevHartOstNOU700.h"
#include "DevIdentDataHolder.h"
#include "DeviceRegistry.h"
#include "HARTOstNOU700.h"
#include "HartEngineTestUtil.h"
#include "HartSimConfig.h"
#include "NOU700Devices.h"
#include "SubCommandDataHolders.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace hartenginetest;

namespace {

// DeviceTypeID is 32, or 0x20, which is the type in the registry row 151x20 tested further down.
const TDevice NOU700Key{true, 0, 0x000701, 151, THART_OstNOU700::DeviceTypeID, 1, 5};

// Gives an engine without a controller or a line, already identified as a NOU700. The caller owns
// it.
std::unique_ptr<THART_OstNOU700> NewNOU700()
{
    std::unique_ptr<THART_OstNOU700> e(NewObject<THART_OstNOU700>(nullptr, nullptr));
    e->SetDeviceIDData(NOU700Key);
    return e;
}


} // namespace

TEST(NOU700Engine, ConstructionSetsTypeP00AnEmptyTableAndAUsedCommand48Holder)
{
    auto e = NewNOU700();
    EXPECT_EQ(e->DeviceIdentData()->TypeID(), 32);
    EXPECT_EQ(e->GetClassName(), QStringLiteral("HART_OstNOU700"));
    EXPECT_FALSE(e->DeviceCalUzemModOn());
    EXPECT_FALSE(e->DeviceIdentData()->DevSerialNumberEQDevID());
    ASSERT_NE(e->GetAdditionalDevStatusAndError(), nullptr);
    EXPECT_TRUE(e->GetAdditionalDevStatusAndError()->UsedOn());
    ASSERT_NE(e->UserSubCommandEngine(), nullptr);
    // The sub-command engine must write into the very storage that this engine hands out. With two
    // separate storages a serial number that was read would never be found.
    EXPECT_EQ(e->UserSubCommandEngine()->GetDataHolderStorage(), e->UserSubCommandDataStorage());
    EXPECT_EQ(e->UserSubCommandEngine()->FactoryEnterPassword(), 0u);
    EXPECT_FALSE(e->MeasBlock()->RelayPresent());
}

TEST(NOU700Engine, TheMeasurementBatchFollowsTheCalibrationOperatingMode)
{
    // In the calibration operating mode commands 2 and 3 are left out, while the additional status
    // (48) and the values (128) are still read.
    const struct
    {
        bool CalMode;
        std::vector<std::string> Expected;
    } cases[] = {{true, {"48", "128"}}, {false, {"48", "2", "128", "3"}}};
    // One engine serves both cases, so preparing a batch has to replace the previous one. If it
    // appended, the second list would still begin with the first case's commands.
    auto e = NewNOU700();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.CalMode);
        e->SetDeviceCalUzemMod(c.CalMode);
        e->PrepareMeasBatch();
        EXPECT_EQ(BatchCommands(*e), c.Expected);
    }
    // Cleared first, so that the list holds only what the next call adds. The status batch asks
    // for the same two commands as above but in the opposite order.
    e->ClearBatchList();
    e->AddBatchTo_GetDeviceStatusBatch();
    EXPECT_EQ(BatchCommands(*e), (std::vector<std::string>{"128", "48"}));
}

TEST(NOU700Engine, ModeAndStatusTexts)
{
    // Each row holds the status word, the full text and the short text. The text does not add up
    // bit by bit: 0x8000 alone is a calibration error, but 0x8001 is a missing input signal or
    // sensor error. Likewise 0x0002 gives only its number, while 0x0006 is a memory error. A word
    // without a short text starts directly with the arrow.
    const devicetest::TBlockTextCase cases[] = {{0, "Ok", ""},
                                                {0x0002, " -> Error: 2", ""},
                                                {0x0800, "Temp. sens. err. -> Temp. Sensor Error", "Temp. sens. err."},
                                                {0x8001, "Err2 -> No Input Signal, Sensor Error", "Err2"},
                                                {0x0006, " -> Memory Error", ""},
                                                {0x8000, "Cal. err. -> Calibration Error", "Cal. err."}};
    auto e = NewNOU700();
    devicetest::ExpectStatusTexts(*e->MeasBlock(), cases, 1);
    // A mode number outside the known two gives empty texts rather than a wrong name.
    const devicetest::TBlockTextCase modes[] = {{0, "Distance", "Dist"}, {1, "Level", "Lev"}, {2, "", ""}};
    devicetest::ExpectModeTexts(*e->MeasBlock(), modes);
}

TEST(NOU700Engine, Command200IsNamedBySubCommandAndIndexAndRefusalsAreSlaveErrors)
{
    auto e = NewNOU700();
    // A sub-command travels inside command 200, so asking for sub-command 48 makes 200 the command
    // sent.
    ASSERT_TRUE(e->UserSubCommandRequest(48, 0, 0));
    EXPECT_EQ(e->FCmdTransmitted, 200);
    const int32_t index = e->UserSubCommandEngine()->LastRWIndex();
    // A negative index means that the request has none, and the name then leaves that part out.
    // Otherwise it is padded to two digits, so index 3 reads "Index: 03".
    EXPECT_EQ(e->GetCommandNameStr(200), index < 0 ? QStringLiteral("D.F.C.C. (SubC.: 48)")
                                                   : QStringLiteral("D.F.C.C. (SubC.: 48; Index: %1)")
                                                         .arg(index, 2, 10, QLatin1Char('0')));
    // Commands other than 200 keep the name given by the maker's generic engine.
    EXPECT_EQ(e->GetCommandNameStr(1), THART_OstGeneric(nullptr).GetCommandNameStr(1));
    // A sub-command reply with a spoilt CRC: refused, the storage keeps no serial number.
    EXPECT_EQ(ReplyLong(*e, 200, Bytes("0000000030020000FFFF")), cerr_SLAVEERROR);
    EXPECT_TRUE(e->UserSubCommandDataStorage()->DeviceIdentification()->OstrandSerialNumber().isEmpty());
    // Any other command the maker layer leaves is refused too.
    e->SetReceivedTransmittedCmdNum(0, 199);
    EXPECT_EQ(ReplyLong(*e, 199, Bytes("00")), cerr_SLAVEERROR);
}

TEST(NOU700Engine, TheCommand48HolderNamesTheHR200BitsAndTheErrorCode)
{
    auto e = NewNOU700();
    TAdditionalTransmitterStatusAndErrorNOU700 *holder = e->GetAdditionalDevStatusAndError();
    // Bytes 0 and 1 carry single error bits. Bytes 2 and 3 form the error code with the high byte
    // first, so 0x01 and 0x02 read as 0x0102.
    holder->SetByte(0, 0x02);
    holder->SetByte(1, 0x80);
    holder->SetByte(2, 0x01);
    holder->SetByte(3, 0x02);
    EXPECT_TRUE(holder->Byte00Bit(TAdditionalTransmitterStatusAndErrorNOU700::ErrorU0U1Fail));
    EXPECT_TRUE(holder->Byte01Bit(TAdditionalTransmitterStatusAndErrorNOU700::ErrorU1To0));
    EXPECT_EQ(holder->GetErrorCodes(), 0x0102);
}

TEST(NOU700Devices, TheRegistryGivesRow151x20TheNOU700ControllerWithItsHolder)
{
    RegisterNOU700Devices();
    TDevice ident = NOU700Key;
    // The pointer owns the controller, and nou below is only a typed view of it.
    std::unique_ptr<TDev_HartGeneric> c(TDeviceRegistry::Create(ident, nullptr, 1, 0));
    auto *nou = qobject_cast<TDev_HartOstNOU700 *>(c.get());
    ASSERT_NE(nou, nullptr);
    ASSERT_NE(nou->Engine(), nullptr);
    // Engine and controller must share one parameter holder, or values read by the engine would
    // not reach the controller's windows.
    EXPECT_EQ(nou->Engine()->DeviceParametersHolder(), nou->DeviceParameterHolder());
    EXPECT_EQ(nou->GetParameterListResName(), QStringLiteral("DevOstNOU700_ParameterList"));
    EXPECT_EQ(nou->GetClassName(), QStringLiteral("OstNOU700_Device"));
}

namespace {

class NOU700OnTheLine : public TSimFileLineTest
{
protected:
    void SetUp() override { StartSimFromFile(QStringLiteral(NOU700_EXAMPLE_FILE)); }
    std::unique_ptr<THART_OstNOU700> Engine()
    {
        // The identity is taken from the simulated device itself, so the requests are addressed to
        // a device that answers. Each call makes a fresh engine that knows nothing from earlier
        // walks.
        const THartSimDevice d = Sim.Device(0);
        std::unique_ptr<THART_OstNOU700> e(NewObject<THART_OstNOU700>(nullptr, nullptr));
        e->SetDeviceIDData(TDevice{true, d.PollingAddress, d.DeviceID, d.ManufacturerID, d.DeviceType, 1, 5});
        return e;
    }
};

bool SentCommand(const TWalkResult &aWalk, uint16_t aCommand)
{
    return std::find(aWalk.Sent.begin(), aWalk.Sent.end(), aCommand) != aWalk.Sent.end();
}

} // namespace

TEST_F(NOU700OnTheLine, IdentificationReadsTheMakerSerialNumberOnceAndAnEmptyOneAgain)
{
    struct TCase
    {
        QString SimSerial;
        QString Shown;
        bool AskedAgain;
    };
    const TCase cases[] = {{QStringLiteral("NOU7-1512-0042"), QStringLiteral("NOU7-1512-0042"), false},
                           {QString(), QString(), true}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.SimSerial.toStdString());
        Sim.ModifyDevice(0, [&](THartSimDevice &d) {
            // The record is 16 characters long, padded with spaces on the right. The 14 characters
            // of the first case get two spaces, and the empty serial number becomes 16 spaces,
            // which must be shown as empty.
            d.SubCmd->Record[48] = c.SimSerial.toLatin1().leftJustified(16, ' ');
        });
        auto e = Engine();
        e->PrepareIdentBatch();
        const TWalkResult first = Walk(*e);
        ASSERT_FALSE(first.EndedByError());
        EXPECT_TRUE(SentCommand(first, 200));
        EXPECT_EQ(e->DeviceIdentData()->SerialNumber(), c.Shown);
        // Unlike the HR200, an empty number leaves "serial number equals device id" off.
        EXPECT_FALSE(e->DeviceIdentData()->DevSerialNumberEQDevID());
        // The second batch is prepared on the same engine, so what the first walk stored decides
        // its contents. A known serial number makes command 200 unnecessary, while an empty one is
        // asked for again.
        e->PrepareIdentBatch();
        const TWalkResult second = Walk(*e);
        ASSERT_FALSE(second.EndedByError());
        EXPECT_EQ(SentCommand(second, 200), c.AskedAgain);
    }
}

TEST_F(NOU700OnTheLine, TheMeasurementBatchReadsValuesAndTheCommand48Status)
{
    auto e = Engine();
    e->PrepareMeasBatch();
    const TWalkResult walk = Walk(*e);
    ASSERT_FALSE(walk.EndedByError());
    // The order matters as well as the set: the additional status is fetched before the values.
    EXPECT_EQ(walk.Sent, (std::vector<uint16_t>{48, 2, 128, 3}));
    EXPECT_FLOAT_EQ(e->MeasBlock()->PV(), 2.125f);
    EXPECT_EQ(e->MeasBlock()->GetStatusStateInStr(), QStringLiteral("Temp. sens. err. -> Temp. Sensor Error"));
    EXPECT_EQ(e->GetAdditionalDevStatusAndError()->GetErrorCodes(), 0x0102);
}
