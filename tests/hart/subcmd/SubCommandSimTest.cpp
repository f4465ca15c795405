// The sub-command layer carried in command 200, against a device of the HART
// simulator over a pseudo-terminal.

#include "SubCommandTestUtil.h"

#include "../HartOstTestUtil.h"
#include "CalTableContainer3.h"
#include "DateTimeUtils.h"
#include "HARTEncoding.h"
#include "ParameterNItems.h"
#include "SubCommandCarriage.h"

#include <gtest/gtest.h>

using namespace hartenginetest;
using namespace hartosttest;
using namespace subcmdtest;

// A maker engine of a compact family: it carries sub-commands in command 200.
class TSubCmdMakerEngine : public THART_OstGeneric
{
public:
    using THART_OstGeneric::THART_OstGeneric;
    // The base class sets itself up first, then the sub-command engine gets its storage and log,
    // and the carriage comes last because it ties this engine to Sub. Both children take this
    // engine as parent, so nothing here deletes them.
    void AfterConstruction() override
    {
        THART_OstGeneric::AfterConstruction();
        Sub = NewObject<TBaseSubCommandEngine>(this);
        Storage = NewObject<TBaseSubCommandEngineDataHoldersStorage>(this);
        Sub->SetDataHolderStorage(Storage);
        Sub->SetLogForm(&Log);
        Carriage = std::make_unique<TSubCommand200Carriage>(this, Sub);
    }
    using THART_OstGeneric::Process;
    TComError Process(const uint8_t *Buffer, int Count) override
    {
        // The base class handles the HART reply first, and its result is passed on to the
        // carriage, whose answer becomes the result of Process. That is how a fault inside the
        // sub-command frame reaches the caller as a TComError even when command 200 itself was
        // answered.
        return Carriage->ProcessReply(THART_OstGeneric::Process(Buffer, Count));
    }

    TLogModel Log;
    TBaseSubCommandEngine *Sub = nullptr;                     // owned (child)
    TBaseSubCommandEngineDataHoldersStorage *Storage = nullptr; // owned (child)
    // As a member it is destroyed before the base class deletes its children, so the carriage goes
    // while Sub still exists.
    std::unique_ptr<TSubCommand200Carriage> Carriage;
};

class SubCommandSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FSim.Start()) << FSim.ErrorString().toStdString();
        THartSimDevice d = OstSimDevice();
        THartSimSubCmd s;
        // Numbers in a record are low byte first: 56 34 12 is read back as 0x123456.
        s.Record[10] = Hex("563412");
        s.Record[16] = Hex("04");
        // Packed ASCII puts four characters in three bytes, so the message is padded to its full
        // 32 characters and takes 24 bytes. The padding does not show up in the value read back.
        s.Record[18] = PackASCIIStrToBytes(QStringLiteral("HELLO WORLD").leftJustified(32, ' '));
        s.Record[20] = PackASCIIStrToBytes(QStringLiteral("TANK 1  "));
        s.Record[22] = PackASCIIStrToBytes(QStringLiteral("DESCRIPTOR").leftJustified(16, ' '));
        // Day, month and year since 1900: 0C is 12, 05 is May and 7B is 123, which gives 12 May
        // 2023.
        s.Record[24] = Hex("0C057B");
        s.Record[26] = Hex("030201");
        s.Record[48] = QByteArray("SER-42          ");
        s.Record[50] = Hex("0203") + QByteArray("Jan 02 2024") + QByteArray("08:30:00");
        // Fills 21 two-byte counters, low byte first, with 1 to 21. Byte 40 gets 40 / 2 + 1 = 21
        // and byte 41 gets 0, so counter 20 reads 21.
        for (int i = 0; i < 42; ++i)
            s.Record[4][i] = char(i % 2 ? 0 : i / 2 + 1);
        s.Points[1] = {10.0f, 300};
        s.Parameters[1] = 0x8001;
        d.SubCmd = s;
        FDevice = FSim.AddDevice(d);
        FLine = std::make_unique<TTestExchanger>(FSim.PortName());
        ASSERT_TRUE(FLine->IsOpen());
        FEngine.reset(NewObject<TSubCmdMakerEngine>(nullptr));
        // Without these id bytes there is no long address and the carriage refuses every request,
        // so they are set before any test runs.
        FEngine->SetDeviceIDData(Hart5Key);
    }
    void TearDown() override
    {
        // The exchanger has the simulator's port open, so it is closed before the simulator stops.
        FLine.reset();
        FSim.Stop();
    }
    // Builds the request and, if that works, exchanges it over the line. A refused request returns
    // cerr_WRONGCMD without touching the line, so a test can tell it from a fault in the reply.
    TComError Run(uint16_t aCode, uint8_t aIndex = 0, uint16_t aParamB = 0)
    {
        if (!FEngine->Carriage->Request(aCode, aIndex, aParamB))
            return cerr_WRONGCMD;
        return FLine->Exchange(*FEngine);
    }

    THartSimulator FSim;
    int FDevice = -1;
    std::unique_ptr<TTestExchanger> FLine;
    std::unique_ptr<TSubCmdMakerEngine> FEngine;
};

TEST_F(SubCommandSim, ReadsEqualTheDevicesRecord)
{
    int changes = 0;
    FEngine->SetOnChange([&](QObject *, uint8_t cmd) { changes += cmd == 200; });
    // The table gets its three points before the exchange, so that point 1, read by code 8 below,
    // has an item to land in.
    FEngine->Storage->DeviceCalibrationData()->SetCalibrationPointNumber(3);
    for (uint16_t code : {10, 16, 18, 20, 22, 24, 26, 48, 50, 4}) {
        EXPECT_EQ(Run(code), cerr_OK) << code;
    }
    EXPECT_EQ(Run(8, 1), cerr_OK);
    EXPECT_EQ(Run(49, 1), cerr_OK);
    // Ten codes in the loop plus codes 8 and 49 make twelve exchanges, with one notification for
    // command 200 each.
    EXPECT_EQ(changes, 12);

    auto *id = FEngine->Storage->DeviceIdentification();
    EXPECT_EQ(id->IdentificationNumber(), 0x123456u);
    EXPECT_EQ(id->PollingAddress(), 4);
    EXPECT_EQ(id->Message(), QStringLiteral("HELLO WORLD"));
    EXPECT_EQ(id->Tag(), QStringLiteral("TANK 1"));
    EXPECT_EQ(id->Destcriptor(), QStringLiteral("DESCRIPTOR"));
    EXPECT_EQ(id->Date(), EncodeDate(2023, 5, 12));
    EXPECT_EQ(id->FinalAssemblyNumber(), 0x010203u);
    EXPECT_EQ(id->OstrandSerialNumber(), QStringLiteral("SER-42"));
    EXPECT_EQ(id->BuildDateTime(), EncodeDateTime(2024, 1, 2, 8, 30, 0, 0));
    EXPECT_EQ(FEngine->Storage->DeviceErrorCounters()->Counter(20), 21);
    TCalTableItem_V3 *p = FEngine->Storage->DeviceCalibrationData()->CalibrationPointsTable()->CalTable()->GetItem(1);
    EXPECT_DOUBLE_EQ(p->TargetValue(), 10.0);
    EXPECT_DOUBLE_EQ(p->SourceValue(), 300.0);
    EXPECT_EQ(FEngine->Storage->DeviceParameters()->ParameterNTable()->FoundItemByParameterNum(1)->Value(), 0x8001);
}

TEST_F(SubCommandSim, TagMessageAndDateWrittenAndReadBack)
{
    auto *id = FEngine->Storage->DeviceIdentification();
    id->SetTag(QStringLiteral("LT-101"));
    id->SetMessage(QStringLiteral("NEW MESSAGE"));
    id->SetDate(EncodeDate(2025, 7, 30));
    for (uint16_t code : {19, 17, 23}) {
        ASSERT_EQ(Run(code), cerr_OK) << code;
    }
    // A second engine starts with empty storage, so the values checked below can only have come
    // from the device and not from what the first engine was told to write.
    std::unique_ptr<TSubCmdMakerEngine> other(NewObject<TSubCmdMakerEngine>(nullptr));
    other->SetDeviceIDData(Hart5Key);
    for (uint16_t code : {20, 18, 24}) {
        ASSERT_TRUE(other->Carriage->Request(code, 0));
        ASSERT_EQ(FLine->Exchange(*other), cerr_OK) << code;
    }
    EXPECT_EQ(other->Storage->DeviceIdentification()->Tag(), QStringLiteral("LT-101"));
    EXPECT_EQ(other->Storage->DeviceIdentification()->Message(), QStringLiteral("NEW MESSAGE"));
    EXPECT_EQ(other->Storage->DeviceIdentification()->Date(), EncodeDate(2025, 7, 30));
}

TEST_F(SubCommandSim, StatusBitsAndFaults)
{
    EXPECT_EQ(Run(0), cerr_OK); // enter code 0 on both sides
    EXPECT_TRUE(FEngine->Sub->IsCalibrationModeOn());
    EXPECT_EQ(Run(72, 1, 0x00FF), cerr_OK);
    EXPECT_TRUE(FEngine->Sub->IsCalibrationCleared());

    FSim.ModifyDevice(FDevice, [](THartSimDevice &d) { d.SubCmd->Faults[16].ReversedCRC = true; });
    // The faults in this test all end in the same cerr_SLAVEERROR; where the last log line is
    // checked, it is what tells them apart.
    EXPECT_EQ(Run(16), cerr_SLAVEERROR);
    EXPECT_TRUE(FEngine->Log.Line(FEngine->Log.Count() - 1).Message.contains(QLatin1String("CRC Error")));
    // Assigning the whole record replaces the previous fault, so one member is set at a time and
    // the earlier reversed CRC does not hide this case.
    FSim.ModifyDevice(FDevice, [](THartSimDevice &d) { d.SubCmd->Faults[16] = {false, true, 0, false}; });
    EXPECT_EQ(Run(16), cerr_SLAVEERROR);
    EXPECT_TRUE(FEngine->Log.Line(FEngine->Log.Count() - 1).Message.contains(QLatin1String("Wrong CMD")));
    FSim.ModifyDevice(FDevice, [](THartSimDevice &d) { d.SubCmd->Faults[16] = {false, false, 2, false}; });
    EXPECT_EQ(Run(16), cerr_SLAVEERROR);
    FSim.ModifyDevice(FDevice, [](THartSimDevice &d) { d.SubCmd->Faults[16] = {false, false, 0, true}; });
    EXPECT_EQ(Run(16), cerr_SLAVEERROR);
    EXPECT_TRUE(FEngine->Log.Line(FEngine->Log.Count() - 1).Message.contains(QLatin1String("Frame error")));
}

TEST(SubCommandCarriage, NothingIsBuiltWhenEitherLayerRefuses)
{
    std::unique_ptr<TSubCmdMakerEngine> e(NewObject<TSubCmdMakerEngine>(nullptr));
    EXPECT_FALSE(e->Carriage->Request(16, 0)); // no usable long address
    e->SetDeviceIDData(Hart5Key);
    ASSERT_TRUE(e->Carriage->Request(16, 0));
    EXPECT_FALSE(e->Carriage->Request(59, 0)); // no such sub-command
    EXPECT_TRUE(e->GetOutgoingFrame().isEmpty()); // the earlier request is not sent again
    ASSERT_TRUE(e->Carriage->Request(1, 0));
    THARTFrame request;
    ASSERT_EQ(ParseHARTFrame(e->GetOutgoingFrame(), request), hferr_NONE);
    EXPECT_EQ(request.Command, 200);
    // The data field of command 200 holds the complete sub-command frame, which starts with the
    // sub-command code, here 1.
    EXPECT_EQ(request.Data, Hex("01000020"));
    // A reply to another command is left to the maker layer.
    EXPECT_EQ(e->Carriage->ProcessReply(cerr_OK), cerr_OK);
}
