/*
 * Checks that the command engine can talk to the logger model over a Bluetooth LE link whose
 * replies come back in pieces. SetUp puts the model behind a fake radio environment and connects a
 * TBLEGattLink to it. In Run, SendCmd writes a frame to the link, the environment feeds it to the
 * model and notifies the answer, and the gathered bytes go to the engine once enough have arrived.
 * Requests 10 and 18 come before the memory reads.
 */
#include "BLECentral.h"
#include "BLEGattLink.h"
#include "BLEModemGatt.h"
#include "DeviceInfoRQJ2xxx.h"
#include "FakeBLEBackend.h"
#include "LoggerSimModel.h"
#include "RQJ2xxxCommandEngine.h"
#include "RQJLogItems.h"
#include "TestUtil.h"
#include "TransmitterDevInfo_RQJ2xxx.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kLogger = QStringLiteral("C4:7F:51:00:00:27");
const QBluetoothUuid kNotify(BLEModemNotifyCharacteristicUUID);

// The logger's byte-level peer behind the fake radio: every write goes to the model,
// its answer comes back as notifications of at most NotifySize bytes, as a Bluetooth LE
// module passes a long reply on. The engine's requests go out through the GATT link.
class LoggerOverBle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TLoggerSimModel::TFill fill;
        fill.Sources = 0x11; // PV and TOT1
        fill.Values = {1.5, 0, 0, 0, 100, 0, 0};
        // Record n holds the value plus n steps: for n = 1 PV is 1.5 + 0.5 = 2.0 and TOT1 is 100 +
        // 1 = 101. The two set bits of 0x11, 0 and 4, are also the indexes used in these arrays.
        fill.Steps = {0.5, 0, 0, 0, 1, 0, 0};
        fill.Units = {45, 0, 0, 0, 41, 0, 0};
        fill.Count = 100;
        model.Fill(fill);

        env->Peripherals = {TFakeBLEPeripheral::Modem(kLogger, QStringLiteral("RQJ200 logger"))};
        env->OnWrite = [this](const QString &id, const QBluetoothUuid &, const QByteArray &value) {
            const QByteArray answer = model.Feed(value);
            for (qsizetype i = 0; i < answer.size(); i += NotifySize)
                env->Notify(id, kNotify, answer.mid(i, NotifySize));
        };
        TBLECentral::SetBackendFactory([e = env] { return std::make_unique<TFakeBLEBackend>(e); });
        link = std::make_unique<TBLEGattLink>();
        // The fake backend is needed just while the link is built; clearing the factory at once
        // keeps it from reaching objects created later.
        TBLECentral::SetBackendFactory(nullptr);
        link->Settings = [] {
            TBLEGattLinkSettings s;
            s.DeviceIdentifier = kLogger;
            s.SelectedServiceUUID = BLEModemServiceUUID;
            s.ReadCharacteristicUUID = BLEModemNotifyCharacteristicUUID;
            s.WriteCharacteristicUUID = BLEModemWriteCharacteristicUUID;
            s.MaxDiscoveryTimeInMiliSec = 150;
            return s;
        };
        link->OnConnectingEnd = [this](bool aConnected) { connected = aConnected; };
        link->OnReceived = [this](const QByteArray &aBytes) {
            received += aBytes;
            ++notifications;
        };

        engine.reset(NewObject<TRQJ2xxxCommandEngine>());
        engine->SetOnOutgoingFrameAssembledComplete([this](QObject *, const QByteArray &frame, int32_t) {
            // Emptied before the write, since the answer may arrive while Write is still running.
            received.clear();
            notifications = 0;
            link->Write(frame);
        });

        ASSERT_TRUE(link->StartAttempt(false));
        ASSERT_TRUE(testutil::waitFor([&] { return connected; }));
        ASSERT_TRUE(link->IsUsable());
    }
    void TearDown() override
    {
        // The engine goes first because its callback writes to the link. The link is released here
        // too, since member destruction alone would destroy received, which its callback appends
        // to, before the link itself.
        engine.reset();
        link.reset();
    }

    // Sends the request, waits for the reply's bytes and hands them to the engine as one
    // received block.
    bool Run(uint16_t cmd, int32_t param, int expected)
    {
        engine->SendCmd(cmd, param);
        // expected is the full reply length: too small a number hands the engine a cut frame, too
        // large a one waits until the time is up and fails.
        if (!testutil::waitFor([&] { return received.size() >= expected; }))
            return false;
        return engine->ExecuteProcessRecivedData(received);
    }

    int NotifySize = 20;
    TLoggerSimModel model;
    std::shared_ptr<TFakeBLEEnvironment> env = std::make_shared<TFakeBLEEnvironment>();
    std::unique_ptr<TBLEGattLink> link;
    std::unique_ptr<TRQJ2xxxCommandEngine> engine;
    bool connected = false;
    QByteArray received;
    int notifications = 0;
};

} // namespace

TEST_F(LoggerOverBle, IdentityAndTransmitterInfoArriveInNotificationsAndParse)
{
    ASSERT_TRUE(Run(1, -1, 2 + 3 + 6 + 3 + 7 + 2));
    // With 20 bytes a notification the 23-byte reply comes as 20 and 3.
    EXPECT_GT(notifications, 1) << "the reply came in pieces";
    EXPECT_EQ(engine->DeviceInfo()->DevTypeCode(), QStringLiteral("RQJ200"));
    EXPECT_EQ(engine->DeviceInfo()->DevSerialNumber(), QStringLiteral("SIM0001"));
    ASSERT_TRUE(Run(10, -1, 2 + 30 + 11 + 2));
    EXPECT_EQ(engine->TransmitterDevInfo()->DevTypeCode(), 13);
    EXPECT_EQ(engine->TransmitterDevInfo()->LoggerWriteAddress(), model.State().WriteAddress);
    EXPECT_EQ(model.LastCommand(), 10);
}

TEST_F(LoggerOverBle, PagesReadOneByOneFillTheRecordTable)
{
    ASSERT_TRUE(Run(10, -1, 2 + 30 + 11 + 2));
    ASSERT_TRUE(Run(18, -1, 8));
    ASSERT_TRUE(engine->LoggerReadStartOkSuccessfull());
    // A page reply is 263 bytes: 256 of memory and 7 around them.
    ASSERT_TRUE(Run(28, 0, 263));
    ASSERT_TRUE(Run(28, 256, 263));
    EXPECT_EQ(engine->LogItemsTableHolder()->GetLogItemsTable()->Count(), 2);
    EXPECT_GT(engine->ReadRecordCount(), 0u);
}

TEST_F(LoggerOverBle, ASectorInFragmentsParsesOnceInSectorMode)
{
    model.FragmentSize = 456;
    NotifySize = 244;
    engine->SetBLESectorOlvasasModeOn(true);
    ASSERT_TRUE(Run(10, -1, 2 + 30 + 11 + 2));
    ASSERT_TRUE(Run(18, -1, 8));
    // 4213 bytes at 244 a notification make 18 notifications, the last with 65 bytes.
    ASSERT_TRUE(Run(30, 0, 4213));
    EXPECT_EQ(received.size(), engine->GetMinimalByteCountAtCmd());
    EXPECT_EQ(engine->ReadRecordCount(), 100u);
    const TOneRQJLogTypeItem *item =
        engine->LogItemsTableHolder()->GetLogItemsTable()->GetItem(0)->LogItems()->GetItem(1);
    ASSERT_NE(item, nullptr);
    EXPECT_DOUBLE_EQ(item->Value(rqjsPV).Value, 2.0);
    EXPECT_DOUBLE_EQ(item->Value(rqjsTOT1).Value, 101.0);
}
