/*
 * Drives the reader component while a simulated logger answers, and checks the requests, errors,
 * log lines and list results that come out. On the serial side a timer picks request frames out of
 * the written bytes, asks the model for an answer and feeds it back, after a hook that can spoil
 * or drop it. On the Bluetooth side a write goes to the model and the answer returns as
 * notifications in pieces. Handlers installed in SetUp collect results in fixture fields, so a
 * typical test starts an operation, waits until the component is idle and then compares.
 */
#include "BLECentral.h"
#include "BLEModemGatt.h"
#include "FakeBLEBackend.h"
#include "FakeComPortBackend.h"
#include "LoggerSimModel.h"
#include "MyBluetoothBLSettings.h"
#include "RQJ2xxxCommandEngine.h"
#include "RQJ2xxxComp.h"
#include "RQJ2xxxPortSettings.h"
#include "RQJLogItems.h"
#include "TestUtil.h"
#include "TransmitterDevInfo_RQJ2xxx.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QRegularExpression>
#include <QTimer>
#include <functional>
#include <memory>

// The reader component's transport on a scripted serial line and on the fake
// Bluetooth LE radio hosting the simulated logger's byte-level model.

namespace {

// Makes inherited transport steps callable from the tests, so that they can force an engine state
// or run a command list they have built themselves.
class TTestComp : public TRQJ2xxxComp
{
public:
    using TCustomRQJ2xxxComp::BLEReceived;
    using TCustomRQJ2xxxComp::RunStartedList;
    using TCustomRQJ2xxxComp::SendEngineCmd;
    using TCustomRQJ2xxxComp::SetCommandEngineState;
    using TCustomRQJ2xxxComp::StartCmdList;
    int32_t RxCount() const { return FCmdRxCount; }
    // Sets only the flag, with no connection made, so that the serial tests can send device
    // commands without a connect sequence first.
    void MarkConnected() { FDeviceConnected = true; }
};

// ------------------------------------------------------------------ serial line

// The logger model answers every request frame the component writes to the
// scripted line, through Responder (which may change or drop the answer).
struct TReaderOnLine : ::testing::Test
{
    TLoggerSimModel Model;
    std::unique_ptr<TTestComp> Comp;
    TFakeComPortBackend *Line = nullptr;
    // Offset in Line->Written up to which requests have been served; the written bytes themselves
    // are left in place.
    qsizetype Taken = 0;
    QList<QByteArray> Requests;
    std::function<QByteArray(const QByteArray &request, const QByteArray &answer)> Responder;
    QTimer Poll;
    QStringList Log;
    QList<TRQJ2xxxCommandSendError> Errors;
    QList<int32_t> Sent; // command numbers, as each goes on the line
    QList<bool> ListEnds;

    void SetUp() override
    {
        TLoggerSimModel::TFill fill;
        fill.Count = 50;
        Model.Fill(fill);
        Comp = std::make_unique<TTestComp>();
        Comp->SetComMode(tComMode_SerialUsb);
        Comp->SetTimeOutTime(20);
        Comp->SetGapTime(20);
        auto line = std::make_unique<TFakeComPortBackend>();
        Line = line.get();
        Comp->ComPort()->SetBackend(std::move(line));
        Comp->CommandEngineComPortSettings()->SetPort(QStringLiteral("ttyFAKE0"));
        Comp->OnLogMsgEvent = [this](QObject *, const QString &c, const QString &m, int32_t) { Log << c + ": " + m; };
        Comp->OnCommandEngineError = [this](QObject *, TRQJ2xxxCommandSendError e) { Errors << e; };
        Comp->OnCommandListProcessEnd = [this](QObject *, bool ok) { ListEnds << ok; };
        // The engine enters Wait once a command has gone out, so noting the number here gives the
        // order of sends, repeats included.
        Comp->OnCommandEngineStateChanged = [this](QObject *, TRQJ2xxxCommandEngineState s) {
            if (s == RQJ2x_cmest_Wait)
                Sent << Comp->GetLastTransmittedCmdNum();
        };
        // Serve runs from the event loop and not from inside the component's write, so an answer
        // arrives later, as on a real line.
        Poll.setInterval(2);
        QObject::connect(&Poll, &QTimer::timeout, [this] { Serve(); });
        Poll.start();
    }

    // Cuts complete requests off the written stream; a partial one stays beyond Taken and is
    // looked at again on the next tick.
    void Serve()
    {
        while (Line && Line->Written.size() > Taken) {
            const QByteArray rest = Line->Written.mid(Taken);
            if (rest.size() < 2)
                return;
            // Low byte first, and the two CRC bytes are not counted: a length of 7 means a frame
            // of 9 bytes.
            const int length = uint8_t(rest[0]) | (uint8_t(rest[1]) << 8);
            if (rest.size() < length + 2)
                return;
            const QByteArray request = rest.left(length + 2);
            // Moved on before the answer is delivered, so that a request written in response is
            // found at the new offset and none is served twice.
            Taken += request.size();
            Requests << request;
            QByteArray answer = Model.Answer(request);
            if (Responder)
                answer = Responder(request, answer);
            if (!answer.isEmpty() && Line->IsOpen())
                Line->Receive(answer);
        }
    }

    bool AwaitIdle(int ms = 5000) { return testutil::waitFor([&] { return !Comp->IsDeviceBusy(); }, ms); }
    QString Trail() const { return Log.join('\n'); }
};

// Bluetooth gets longer limits for some commands only: 29 rises from 800 to 10000 and 1, 10 and 28
// rise to 2500, while 18, 19 and 20 keep their serial values.
TEST(ReaderComp, ReplyTimeOutsByCommandAndMode)
{
    struct TRow { uint16_t Cmd; int32_t Serial; int32_t Ble; };
    const TRow rows[] = {{18, 2000, 2000}, {19, 2000, 2000}, {20, 800, 800}, {29, 800, 10000},
                         {1, 800, 2500},   {10, 800, 2500},  {28, 800, 2500}};
    TRQJ2xxxComp comp;
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Cmd);
        comp.SetComMode(tComMode_SerialUsb);
        EXPECT_EQ(comp.ReplyTimeOut(row.Cmd), row.Serial);
        comp.SetComMode(tComMode_KUL703ETarnConnect);
        EXPECT_EQ(comp.ReplyTimeOut(row.Cmd), row.Serial);
        comp.SetComMode(tComMode_Bluetooth);
        EXPECT_EQ(comp.ReplyTimeOut(row.Cmd), row.Ble);
    }
}

TEST_F(TReaderOnLine, APageReplyIsTakenAtItsMinimumCountWithoutTheGap)
{
    // Ten minutes each, so the engine can only become idle within the wait below by recognising
    // the complete reply from its byte count.
    Comp->SetGapTime(600000);
    Comp->SetTimeOutTime(600000);
    ASSERT_TRUE(Comp->SendEngineCmd(RQJ2xCmd_ReadLoggerPage, 0));
    ASSERT_TRUE(testutil::waitFor([&] { return Comp->IsCommandEngineIdleState(); })) << "waited for the gap";
    EXPECT_EQ(Comp->CommandEngine()->GetLastReceivedCmdNum(), RQJ2xCmd_ReadLoggerPage);
    EXPECT_EQ(Log.filter(QStringLiteral("ACK: ")).size(), 1);
}

// Seven sends are the first one and six repeats, hence six RETRY lines. The error is raised once,
// after the last repeat, and leaves the engine idle.
TEST_F(TReaderOnLine, SilenceGivesSevenSendsThenNoAnswerAndError3)
{
    Responder = [](const QByteArray &, const QByteArray &) { return QByteArray(); };
    ASSERT_TRUE(Comp->SendEngineCmd(RQJ2xCmd_ReadDataTable));
    ASSERT_TRUE(testutil::waitFor([&] { return !Errors.isEmpty(); })) << Trail().toStdString();
    EXPECT_EQ(Requests.size(), 7);
    EXPECT_EQ(Log.filter(QRegularExpression(QStringLiteral("^RETRY: "))).size(), 6);
    EXPECT_TRUE(Log.contains(QStringLiteral("Err: No answer!")));
    EXPECT_EQ(Errors, QList<TRQJ2xxxCommandSendError>{RQJ2x_csErr_NoAnswerTimeOut});
    EXPECT_TRUE(Comp->IsCommandEngineIdleState());
}

TEST_F(TReaderOnLine, ACrcErrorResendsTheSameStepAtMostSixTimes)
{
    // XOR with a non-zero value always changes the byte, so the check fails whatever the CRC was;
    // the rest of the answer stays intact.
    Responder = [](const QByteArray &, QByteArray answer) {
        answer[answer.size() - 1] = char(answer[answer.size() - 1] ^ 0x5A);
        return answer;
    };
    Comp->MarkConnected();
    ASSERT_TRUE(Comp->SendReadConnectedTransmitterDevInfoCmd());
    ASSERT_TRUE(AwaitIdle()) << Trail().toStdString();
    ASSERT_EQ(Requests.size(), 7) << Trail().toStdString();
    for (const QByteArray &r : Requests)
        EXPECT_EQ(r, Requests.first());
    EXPECT_EQ(ListEnds, QList<bool>{false});
}

TEST_F(TReaderOnLine, EveryStepOfAListHasItsOwnSixCrcRetries)
{
    // The first six answers to each request come with a spoilt CRC, the seventh whole.
    QHash<QByteArray, int> answered;
    // Counting by request bytes gives each step its own tally. With a retry budget shared by the
    // whole list, the first step would use up all six and the second would fail at its first bad
    // CRC; here both get through, with 2 times 7 requests.
    Responder = [&answered](const QByteArray &request, QByteArray answer) {
        if (++answered[request] <= 6)
            answer[answer.size() - 1] = char(answer[answer.size() - 1] ^ 0x5A);
        return answer;
    };
    Comp->MarkConnected();
    ASSERT_TRUE(Comp->SendEraseLogMemoryCmd()); // erase, then the device information
    ASSERT_TRUE(AwaitIdle()) << Trail().toStdString();
    EXPECT_EQ(answered.size(), 2);
    EXPECT_EQ(Requests.size(), 14) << Trail().toStdString();
    EXPECT_EQ(ListEnds, QList<bool>{true});
}

TEST_F(TReaderOnLine, SendingWhileReceivingIsRefusedAsBusy)
{
    // The state is forced, with no exchange running, so the refusal depends on the engine state
    // alone and nothing may reach the line.
    Comp->SetCommandEngineState(RQJ2x_cmest_Rx);
    EXPECT_FALSE(Comp->SendEngineCmd(RQJ2xCmd_ReadDataTable));
    EXPECT_TRUE(Log.contains(QStringLiteral("Err: Device is busy!")));
    EXPECT_EQ(Errors, QList<TRQJ2xxxCommandSendError>{RQJ2x_csErr_DeviceBusy});
    EXPECT_TRUE(Line->Written.isEmpty());
}

TEST_F(TReaderOnLine, ASerialReplyBeyondTheBufferEndsAsADamagedFrameAndIsAskedAgain)
{
    int replies = 0;
    // Adding a whole buffer's length overflows it whatever the size of the answer, so the test
    // still holds if RxBufferSize changes.
    Responder = [&](const QByteArray &, const QByteArray &answer) {
        // The first answer runs on past the receive buffer.
        return ++replies == 1 ? answer + QByteArray(TCustomRQJ2xxxComp::RxBufferSize, char(0x55)) : answer;
    };
    Comp->MarkConnected();
    ASSERT_TRUE(Comp->SendReadConnectedTransmitterDevInfoCmd());
    ASSERT_TRUE(AwaitIdle()) << Trail().toStdString();
    EXPECT_EQ(Requests.size(), 2);
    EXPECT_EQ(Log.filter(QStringLiteral("SUB_CMD: Received frame")).size(), 1) << "nothing of the damaged reply was parsed";
    EXPECT_EQ(Log.filter(QStringLiteral("Receive buffer overflow")).size(), 1);
    EXPECT_EQ(ListEnds, QList<bool>{true});
    EXPECT_TRUE(Comp->GetTransmitterInfo()->ValuesValid());
}

// Command 10 never gets an answer, so its error function runs, and the number that returns picks
// the next step. The list is query 10, query 5, a separator, query 1 and an end function; a result
// of -2 therefore jumps over 5 and sends 10 and 1.
TEST_F(TReaderOnLine, ErrorFunctionResultsDecideWhatGoesNext)
{
    struct TRow { int32_t Result; QList<int32_t> Sent; bool EndFlag; bool ListOk; };
    const TRow rows[] = {
        {0, {10, 5, 1}, true, true},    // step done, on with the next
        {-4, {10, 10, 5, 1}, true, true}, // the same request again
        {-3, {10, 5, 1}, true, true},   // the search goes on from the step
        {-2, {10, 1}, true, true},      // on at the next separator, the steps passed count as done
        {-1, {10}, false, false},       // end functions, cancelled
        {-10, {10}, false, false},      // end functions, ended
    };
    // With no automatic repeats, a second 10 in Sent can come only from the result -4.
    Comp->SetMaxRetryCount(0);
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Result);
        Sent.clear();
        ListEnds.clear();
        // Serve has already passed the request to the model, so LastCommand is the number of the
        // request now being answered.
        Responder = [this](const QByteArray &, const QByteArray &answer) {
            return Model.LastCommand() == 10 ? QByteArray() : answer;
        };
        int calls = 0;
        QList<bool> endFlags;
        TCmdSchedulerItems *items = Comp->DeviceCmdList()->CmdSchedulerItems();
        // Built anew for each row, because the functions capture calls, endFlags and row by
        // reference and these end with the pass.
        items->ClearAndInitLastSItem();
        items->AddNewQueryFnc(10, -1, 2000, nullptr, nullptr, [&](TBaseSchedulerItem *, TScdItemResponseCodes) {
            // Only the first call gives the row's result. For -4 the repeated request times out
            // too, and the 0 then moves on, which gives 10, 10, 5, 1 and not an endless loop.
            return ++calls == 1 ? row.Result : 0;
        });
        items->AddNewQueryFnc(5, -1, 0, nullptr, nullptr, nullptr);
        items->AddNewSeparatorFnc(20, 0, [](TBaseSchedulerItem *) { return 0; });
        items->AddNewQueryFnc(1, -1, 0, nullptr, nullptr, nullptr);
        items->AddNewEndFnc(1, [&](TBaseSchedulerItem *, bool &ok) { endFlags << ok; }, 0);
        ASSERT_TRUE(Comp->StartCmdList());
        ASSERT_TRUE(Comp->RunStartedList(RQJ2x_st_GETDevINFO));
        ASSERT_TRUE(AwaitIdle()) << Trail().toStdString();
        EXPECT_EQ(Sent, row.Sent);
        ASSERT_FALSE(endFlags.isEmpty());
        EXPECT_EQ(endFlags.first(), row.EndFlag);
        EXPECT_EQ(ListEnds, QList<bool>{row.ListOk});
    }
}

// Each event is written down by the link and by the component's own handler, so the list must fall
// into pairs, link first.
TEST_F(TReaderOnLine, LinksHearEachEventBeforeTheComponent)
{
    QStringList order;
    TEventLinkRQJ2xxx link;
    link.OnCommandEngineStateChanged = [&](QObject *, TRQJ2xxxCommandEngineState s) {
        order << QStringLiteral("link state %1").arg(RQJ2xxxCommandEngineStateText(s));
    };
    link.OnSystemStatusChanged = [&](QObject *) { order << QStringLiteral("link status"); };
    Comp->RegisterEventLink(&link);
    Comp->OnCommandEngineStateChanged = [&](QObject *, TRQJ2xxxCommandEngineState s) {
        order << QStringLiteral("own state %1").arg(RQJ2xxxCommandEngineStateText(s));
    };
    Comp->OnSystemStatusChanged = [&](QObject *) { order << QStringLiteral("own status"); };
    Comp->MarkConnected();
    ASSERT_TRUE(Comp->SendReadConnectedTransmitterDevInfoCmd());
    ASSERT_TRUE(AwaitIdle());
    ASSERT_GE(order.size(), 4);
    for (int i = 0; i + 1 < order.size(); i += 2) {
        EXPECT_TRUE(order[i].startsWith(QStringLiteral("link"))) << order.join('\n').toStdString();
        // Cutting off "link " and "own " leaves the same text, such as "state Tx", when both heard
        // the same event.
        EXPECT_EQ(order[i].mid(5), order[i + 1].mid(4));
    }
    QStringList states;
    for (const QString &o : order)
        if (o.startsWith(QStringLiteral("own state")))
            states << o.mid(10);
    EXPECT_EQ(states.mid(0, 4), (QStringList{QStringLiteral("Tx"), QStringLiteral("Wait"), QStringLiteral("Rx"),
                                             QStringLiteral("Ready")}));
    EXPECT_EQ(order.count(QStringLiteral("own status")), 2) << "info reading, then idle";
    // The link is a local and the component outlives it, so it must be taken off before the test
    // returns.
    Comp->UnRegisterEventLink(&link);
}

TEST_F(TReaderOnLine, ALostPortEndsTheRunningListWithItsEndFunctions)
{
    Responder = [](const QByteArray &, const QByteArray &) { return QByteArray(); };
    // Long enough that the lost port, and not a missing answer, is what ends the list.
    Comp->SetTimeOutTime(5000);
    Comp->MarkConnected();
    ASSERT_TRUE(Comp->SendEraseLogMemoryCmd());
    ASSERT_TRUE(testutil::waitFor([&] { return !Requests.isEmpty(); }));
    Line->Lose();
    ASSERT_TRUE(AwaitIdle()) << Trail().toStdString();
    EXPECT_EQ(ListEnds, QList<bool>{false});
    EXPECT_EQ(Log.filter(QStringLiteral("Err: Exception Error: ComportMsg: ")).size(), 1) << Trail().toStdString();
    EXPECT_TRUE(Comp->IsCommandEngineIdleState());
}

// ------------------------------------------------------------------ Bluetooth LE

const QString kLogger = QStringLiteral("C4:7F:51:00:00:27");
const QBluetoothUuid kNotify(BLEModemNotifyCharacteristicUUID);

struct TReaderOverBle : ::testing::Test
{
    TLoggerSimModel Model;
    std::shared_ptr<TFakeBLEEnvironment> Env = std::make_shared<TFakeBLEEnvironment>();
    std::unique_ptr<TTestComp> Comp;
    // Largest piece of an answer per notification: 600 bytes go out as 244, 244 and 112.
    int NotifySize = 244;
    QStringList Log;
    QList<TRQJ2xxxCommandSendError> Errors;
    QList<bool> ReadEnds;

    void SetUp() override
    {
        TLoggerSimModel::TFill fill;
        fill.Sources = 0x11;
        fill.Values = {1.5, 0, 0, 0, 100, 0, 0};
        fill.Steps = {0.5, 0, 0, 0, 1, 0, 0};
        fill.Units = {45, 0, 0, 0, 41, 0, 0};
        fill.Count = 100;
        Model.Fill(fill);
        Env->Peripherals = {TFakeBLEPeripheral::Modem(kLogger, QStringLiteral("RQJ200 logger"))};
        Env->OnWrite = [this](const QString &id, const QBluetoothUuid &, const QByteArray &value) {
            const QByteArray answer = Model.Feed(value);
            for (qsizetype i = 0; i < answer.size(); i += NotifySize)
                Env->Notify(id, kNotify, answer.mid(i, NotifySize));
        };
        // The factory is in place only while the component is constructed, which is when its
        // Bluetooth central must pick up the fake radio; it is taken back right after so that it
        // does not leak into other tests.
        TBLECentral::SetBackendFactory([e = Env] { return std::make_unique<TFakeBLEBackend>(e); });
        Comp = std::make_unique<TTestComp>();
        TBLECentral::SetBackendFactory(nullptr);
        Comp->SetComMode(tComMode_Bluetooth);
        // The tests that act during discovery fire their timers at 20 and 50 ms and count on this
        // 150 ms limit.
        Comp->BluetoothBLSettings()->SetMaxDiscoveryTimeInMiliSec(150);
        Comp->OnLogMsgEvent = [this](QObject *, const QString &c, const QString &m, int32_t) { Log << c + ": " + m; };
        Comp->OnCommandEngineError = [this](QObject *, TRQJ2xxxCommandSendError e) { Errors << e; };
        Comp->OnLogReadProcessdEnd = [this](QObject *, bool ok) { ReadEnds << ok; };
    }
    // The handlers write to Log, Errors and ReadEnds, which are declared after Comp and so would
    // be destroyed before it. Dropping the component first keeps late events off dead fields.
    void TearDown() override { Comp.reset(); }

    bool AwaitIdle(int ms = 10000) { return testutil::waitFor([&] { return !Comp->IsDeviceBusy(); }, ms); }
    QString Trail() const { return Log.join('\n'); }
    TFakeBLEPeripheral &Logger() { return Env->Peripherals.first(); }
};

TEST_F(TReaderOverBle, ConnectsAndReadsASectorThroughFragments)
{
    Model.FragmentSize = 456;
    Comp->Connect(kLogger);
    ASSERT_TRUE(AwaitIdle()) << Trail().toStdString();
    ASSERT_TRUE(Comp->Connected()) << Trail().toStdString();
    EXPECT_EQ(Comp->GetDeviceInfo() != nullptr, true);
    ASSERT_TRUE(Comp->SendReadLogMemoryCmd(false, false, true, false));
    ASSERT_TRUE(AwaitIdle(20000)) << Trail().toStdString();
    EXPECT_EQ(ReadEnds, QList<bool>{true}) << Trail().toStdString();
    EXPECT_EQ(Comp->CommandEngine()->ReadRecordCount(), 100u);
    EXPECT_TRUE(Errors.isEmpty());
}

// A row breaks one thing in the fake radio. The specific cause must be the first error, and the
// general report that no device is connected the last.
TEST_F(TReaderOverBle, EachFailureOfTheLinkHasItsErrorAndLogText)
{
    struct TRow
    {
        TRQJ2xxxCommandSendError Error;
        QString Text;
        std::function<void(TReaderOverBle &)> Script;
    };
    // The scripts rely on the order of the modem's characteristics: index 0 carries notifications
    // and the last, index 1, takes writes. Refusing notify on 0 thus gives the read error, and
    // read-only properties on 1 give the write error.
    const QList<TRow> rows = {
        {RQJ2x_csErr_BLE_Error_DevNotPaired, QStringLiteral("Err: Selected Bluetooth BLE device is not paired!"),
         [](TReaderOverBle &t) { t.Logger().Paired = false; }},
        {RQJ2x_csErr_BLE_Error_StartDiscoveryError,
         QStringLiteral("Err: Start discover services Selected Bluetooth BLE device is not possible!"),
         [](TReaderOverBle &t) {
             // The radio goes away between the device discovery and the connection.
             t.Env->DiscoveryEnd = TFakeBLEEnvironment::deAtTimeout;
             // Lands inside the 150 ms discovery, so the scan still starts and only the connection
             // finds no adapter. Comp as context cancels the timer if the component goes first.
             QTimer::singleShot(50, t.Comp.get(), [&t] { t.Env->AdapterPresent = false; });
         }},
        {RQJ2x_csErr_BLE_Error_SelectedBLENotFound,
         QStringLiteral("Err: Not found selected Bluetooth BLE device! (Identifier: ") + kLogger + QLatin1Char(')'),
         [](TReaderOverBle &t) { t.Logger().Identifier = QStringLiteral("00:11:22:33:44:55"); }},
        {RQJ2x_csErr_BLE_Error_NotFoundBLEDevices, QStringLiteral("Err: Not found Bluetooth BLE devices! Devices count: 0!"),
         [](TReaderOverBle &t) { t.Env->Peripherals.clear(); }},
        {RQJ2x_csErr_BLE_Error_ReadCharasteristicError,
         QStringLiteral("Err: Error \"Read Characteristic\" notify. Notify error!"),
         [](TReaderOverBle &t) { t.Logger().Services[0].Characteristics[0].NotifyRefused = true; }},
        {RQJ2x_csErr_BLE_Error_WriteCharasteristicError,
         QStringLiteral("Err: Error \"Write Characteristic\" notify. Notify error!"),
         [](TReaderOverBle &t) { t.Logger().Services[0].Characteristics[1].Properties = cpRead; }},
        {RQJ2x_csErr_BLE_Error_CharacteristicObjIsNil,
         QStringLiteral("Err: Error read \"Characteristic\" obj. Read or/and write Characteristic is nil!"),
         [](TReaderOverBle &t) { t.Logger().Services[0].Characteristics.removeLast(); }},
        {RQJ2x_csErr_BLE_Error_SelectedServicesIsNil,
         QStringLiteral("Err: Selected service is nil! (Service id: ")
             + QUuid(BLEModemServiceUUID).toString().toUpper() + QLatin1Char(')'),
         [](TReaderOverBle &t) { t.Logger().Services[0].UUID = QBluetoothUuid(QUuid::createUuid()); }},
        {RQJ2x_csErr_BLE_Error_NotFoundBLEServices, QStringLiteral("Err: Not found BLE services! Services count: 0!"),
         [](TReaderOverBle &t) { t.Logger().Services.clear(); }},
    };
    // A copy of the intact list, put back before each row, because scripts change or even clear
    // Env->Peripherals.
    const auto pristine = Env->Peripherals;
    for (const TRow &row : rows) {
        SCOPED_TRACE(int(row.Error));
        Env->Peripherals = pristine;
        Env->AdapterPresent = true;
        Env->DiscoveryEnd = TFakeBLEEnvironment::deAtOnce;
        row.Script(*this);
        Errors.clear();
        Log.clear();
        int failed = 0;
        Comp->OnDeviceConnectingFailed = [&](QObject *) { ++failed; };
        Comp->Connect(kLogger);
        ASSERT_TRUE(AwaitIdle()) << Trail().toStdString();
        EXPECT_FALSE(Comp->Connected());
        ASSERT_FALSE(Errors.isEmpty()) << Trail().toStdString();
        EXPECT_EQ(Errors.first(), row.Error) << Trail().toStdString();
        EXPECT_EQ(Errors.last(), RQJ2x_csErr_BLE_Error_NotConnectedBLEDevices);
        EXPECT_TRUE(Log.contains(row.Text)) << Trail().toStdString();
        EXPECT_TRUE(Log.contains(QStringLiteral("Err: Not connected Bluetooth BLE device!")));
        EXPECT_GE(failed, 1);
    }
}

// The checks follow Disconnect with no wait, so the component must count the link as closed before
// the call returns. The second pass has a device that stays connected and expects the same result.
TEST_F(TReaderOverBle, DisconnectEndsTheLinkEvenWhenTheDeviceHoldsOn)
{
    for (bool holdsOn : {false, true}) {
        SCOPED_TRACE(holdsOn);
        Logger().StaysConnected = holdsOn;
        Comp->Connect(kLogger);
        ASSERT_TRUE(AwaitIdle()) << Trail().toStdString();
        ASSERT_TRUE(Comp->Connected());
        Log.clear();
        Comp->Disconnect();
        EXPECT_FALSE(Comp->Connected());
        EXPECT_FALSE(Comp->BLELink()->IsConnected());
        EXPECT_FALSE(Comp->IsDeviceBusy());
        EXPECT_TRUE(Log.contains(QStringLiteral("SYS: Close BLE connect (ID: ") + kLogger + QLatin1Char(')'))) << Trail().toStdString();
    }
}

// Discovery runs until its 150 ms limit, so the calls at 20 ms fall into the first connect. Both
// are refused, which gives two busy errors; readRefused stays false if the timer never fired.
TEST_F(TReaderOverBle, ASecondOperationDuringTheConnectWaitIsRefusedAsBusy)
{
    Env->DiscoveryEnd = TFakeBLEEnvironment::deAtTimeout;
    bool readRefused = false;
    QTimer::singleShot(20, Comp.get(), [&] {
        Comp->Connect(kLogger);
        readRefused = !Comp->SendReadLogMemoryCmd(false, false, false, false);
    });
    Comp->Connect(kLogger);
    ASSERT_TRUE(AwaitIdle()) << Trail().toStdString();
    EXPECT_TRUE(readRefused);
    EXPECT_TRUE(Log.contains(QStringLiteral("Err: Device is busy! @Connect"))) << Trail().toStdString();
    EXPECT_EQ(Errors.mid(0, 2), (QList<TRQJ2xxxCommandSendError>{RQJ2x_csErr_DeviceBusy, RQJ2x_csErr_DeviceBusy}));
    EXPECT_TRUE(Comp->Connected()) << "the first connect goes on";
}

// The buffer holds 8000 bytes but not 8500. The 500 that do not fit replace the old content, so
// the count is 500; the next 100 are added as usual, giving 600.
TEST_F(TReaderOverBle, ANotificationBeyondTheBufferRestartsIt)
{
    Comp->SetCommandEngineState(RQJ2x_cmest_Wait);
    Comp->BLEReceived(QByteArray(8000, char(0x11)));
    EXPECT_EQ(Comp->CommandEngineState(), RQJ2x_cmest_Rx);
    EXPECT_EQ(Comp->RxCount(), 8000);
    Comp->BLEReceived(QByteArray(500, char(0x22)));
    EXPECT_EQ(Comp->RxCount(), 500);
    Comp->BLEReceived(QByteArray(100, char(0x33)));
    EXPECT_EQ(Comp->RxCount(), 600);
}

} // namespace
