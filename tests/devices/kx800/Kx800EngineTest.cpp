// The Kx800 engines without a line: their replies, requests, batches, lock test and
// the KV800's simulation and firmware version.

#include "HartOstTestUtil.h"

#include "DevIdentDataHolder.h"
#include "HARTOstKx800.h"
#include "HARTOstKx800MBlock.h"
#include "PollingParameterHolder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace hartenginetest;

namespace {

using hartosttest::OstMember;

// The four members by name, as THART_OstKx800.
std::unique_ptr<THART_OstKx800> MemberNamed(const std::string &aName)
{
    if (aName == "KL800")
        return OstMember<THART_OstKL800>();
    if (aName == "KM800")
        return OstMember<THART_OstKM800>();
    if (aName == "KV800")
        return OstMember<THART_OstKV800>();
    // A name that matches none of the three above also ends here, so a misspelt member in a case
    // table is tested as a KR800 instead of failing.
    return OstMember<THART_OstKR800>();
}

const char *const Members[] = {"KL800", "KM800", "KV800", "KR800"};

// Error word 0x0102 and status word 0x0040 as a reply's first four data bytes.
QByteArray ES(const char *rest = "") { return Bytes((QByteArray("0102 0040 ") + rest).constData()); }

// A walk that answers every request with cerr_OK without a reply, keeping the requests.
struct TRecordingExchange
{
    // One frame per exchange in sending order, so Frames[1] is the second request of a batch.
    std::vector<QByteArray> Frames;
    TComError operator()(THART_Generic &e)
    {
        // The frame has to be taken during the exchange, because the next request of the batch
        // replaces the engine's outgoing frame.
        Frames.push_back(e.GetOutgoingFrame());
        // Since no reply is decoded, the walk stores no parameter, status or hardware code: the
        // engine keeps the state the test gave it.
        return cerr_OK;
    }
};

std::vector<uint16_t> Walked(THART_Generic &e)
{
    TRecordingExchange x;
    // The lambda holds x by reference, so the frames reach this x even if the callable is copied
    // on its way through the walk.
    return WalkBatch(e, [&x](THART_Generic &g) { return x(g); }).Sent;
}

} // namespace

TEST(Kx800Engine, MembersAreMadeWithTheirTypeBlockAndNames)
{
    const struct
    {
        const char *Member;
        uint16_t Type;
        const char *ClassName;
        bool Polling;
    } cases[] = {{"KL800", 1, "HART_OstKL800", false},
                 {"KM800", 2, "HART_OstKM800", false},
                 {"KV800", 3, "HART_OstKV800", true},
                 {"KR800", 4, "HART_OstKR800", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Member);
        auto e = MemberNamed(c.Member);
        EXPECT_EQ(e->DeviceIdentData()->TypeID(), c.Type);
        EXPECT_EQ(e->GetClassName(), QString::fromUtf8(c.ClassName));
        // A member starts with 0 here, whereas the plain base class checked below starts with -1.
        EXPECT_EQ(e->FP00NumberID, 0);
        ASSERT_NE(e->GetMeasBlock(), nullptr);
        // No relay is shown before the device's hardware code tells there is one.
        EXPECT_FALSE(e->GetMeasBlock()->GetRelayPresent());
        EXPECT_FALSE(e->HwCodeAnswered());
        EXPECT_EQ(e->HasPollingParameterHolder(), c.Polling);
        EXPECT_EQ(e->GetCommandNameStr(137), QStringLiteral("Clear TOT1"));
    }
    std::unique_ptr<THART_OstKx800> base(NewObject<THART_OstKx800>(nullptr));
    EXPECT_EQ(base->GetClassName(), QStringLiteral("HART_OstKx800"));
    EXPECT_EQ(base->FP00NumberID, -1);
    // The KV800 adds the name of command 180 and must still resolve the shared names, such as that
    // of 137.
    auto kv = OstMember<THART_OstKV800>();
    EXPECT_EQ(kv->GetCommandNameStr(180), QStringLiteral("Enter/Exit device simulation mode"));
    EXPECT_EQ(kv->GetCommandNameStr(137), QStringLiteral("Clear TOT1"));
}

TEST(Kx800Engine, KV800AndKR800ListTheEchoAmplitudeAndTOT1AsPollingParameters)
{
    for (const char *name : {"KV800", "KR800"}) {
        SCOPED_TRACE(name);
        auto e = MemberNamed(name);
        const TPollingParamItems *items = e->PollingParameterHolder()->PollingParameterTable();
        ASSERT_EQ(items->Count(), 2);
        EXPECT_EQ(items->GetItem(0)->NumberID(), 72);
        EXPECT_EQ(items->GetItem(0)->CaptionName(), QStringLiteral("Amplitude of the echo in the measuring window"));
        EXPECT_EQ(items->GetItem(0)->ValueUnitStr(), QStringLiteral("dB"));
        EXPECT_EQ(items->GetItem(1)->NumberID(), 77);
        EXPECT_EQ(items->GetItem(1)->CaptionName(), QStringLiteral("TOT1 volume flow totaliser"));
        EXPECT_TRUE(items->GetItem(1)->ValueUnitStr().isEmpty());
        EXPECT_EQ(items->GetUplDwnlItemCount(), 2);
        // Nothing is checked at first, so a test that expects polling parameters to be read has to
        // call CheckedAll() beforehand.
        EXPECT_EQ(items->GetCheckedItemCount(), 0);
        EXPECT_TRUE(e->EnabledReadPollingParametersAtPolling());
    }
}

TEST(Kx800Engine, ClearTOT1ReplyNeedsTheFourBytesOfTheErrorAndStatusWords)
{
    for (const char *name : Members) {
        SCOPED_TRACE(name);
        auto e = MemberNamed(name);
        std::vector<uint8_t> changes;
        // The callback gets the number of the command whose reply was accepted, so an empty list
        // means that no reply has been announced.
        e->SetOnChange([&changes](QObject *, uint8_t cmd) { changes.push_back(cmd); });
        ASSERT_TRUE(e->ClearTOT1());
        EXPECT_EQ(RequestData(e->GetOutgoingFrame()), QByteArray());
        // Three bytes cut the status word in half. The whole reply is refused: the complete error
        // word is not stored either, and no change is raised.
        EXPECT_EQ(ReplyLong(*e, 137, ES().left(3)), cerr_UNKOWNCMD);
        EXPECT_EQ(e->ErrStat(), THART_ERRSTAT{});
        EXPECT_TRUE(changes.empty());
        // The refused reply did not use up the request: a full reply to the same command is still
        // accepted without calling ClearTOT1() again.
        EXPECT_EQ(ReplyLong(*e, 137, ES()), cerr_OK);
        EXPECT_EQ(e->ErrStat(), (THART_ERRSTAT{0x0102, 0x0040}));
        EXPECT_EQ(changes, std::vector<uint8_t>{137});
    }
}

TEST(Kx800Engine, SimulationReplyOverwritesP84ToP87OnlyWithSixteenBytes)
{
    auto e = OstMember<THART_OstKV800>();
    // 7 occurs nowhere in the reply below, so a parameter that still reads 7 has not been
    // overwritten.
    for (int p = 84; p <= 87; ++p)
        e->SetParam(p, 7);
    // The sixteen bytes are the error and status words (4), the mode 0x0002 (2), the cycle time
    // 0x003C = 60 (2), the lower trip point 1.5 (4) and the upper one (4).
    const QByteArray full = ES("0002 003C") + F(1.5f) + Bytes("7FC00000"); // upper: a NaN
    ASSERT_EQ(full.size(), 16);
    // This only makes 180 the command awaiting a reply. The zeros it sends are not stored, as P84
    // to P87 still read 7 afterwards.
    ASSERT_TRUE(e->WrSimulationCmd180(0, 0, 0, 0));
    // Only the last byte of the upper trip point is missing, yet the mode, cycle time and lower
    // trip point, which arrived whole, must not be stored either. The length is thus checked
    // before the first parameter is written.
    EXPECT_EQ(ReplyLong(*e, 180, full.left(15)), cerr_UNKOWNCMD);
    for (int p = 84; p <= 87; ++p)
        EXPECT_EQ(e->GetParam(p).Value, 7) << p;
    EXPECT_EQ(e->ErrStat(), THART_ERRSTAT{});
    std::vector<uint8_t> changes;
    e->SetOnChange([&changes](QObject *, uint8_t cmd) { changes.push_back(cmd); });
    EXPECT_EQ(ReplyLong(*e, 180, full), cerr_OK);
    EXPECT_EQ(e->GetParam(84).Value, 2);
    EXPECT_EQ(e->GetParam(85).Value, 60);
    EXPECT_EQ(e->GetParam(86).Value, 1.5);
    // A NaN from the device is stored as 0. It neither stays a NaN nor leaves the earlier 7 in
    // place.
    EXPECT_EQ(e->GetParam(87).Value, 0);
    EXPECT_EQ(e->ErrStat(), (THART_ERRSTAT{0x0102, 0x0040}));
    EXPECT_EQ(changes, std::vector<uint8_t>{180});
    // The other members know no command 180.
    auto kl = OstMember<THART_OstKL800>();
    // The command is set by hand, without building a request, so that the full reply reaches this
    // member's own decoding of 180.
    kl->FCmdTransmitted = 180;
    EXPECT_EQ(ReplyLong(*kl, 180, full), cerr_UNKOWNCMD);
}

TEST(Kx800Engine, NoRequestWithoutALongAddress)
{
    // NewObject alone gives an engine without the long address, which the engines made by
    // OstMember have. Each request must then return false and leave the outgoing frame empty.
    std::unique_ptr<THART_OstKV800> e(NewObject<THART_OstKV800>(nullptr));
    EXPECT_FALSE(e->ClearTOT1());
    EXPECT_FALSE(e->WrSimulationCmd180(2, 10, 1, 2));
    EXPECT_FALSE(e->WrSimulationParamsCmd180());
    EXPECT_TRUE(e->GetOutgoingFrame().isEmpty());
}

TEST(Kx800Engine, SimulationRequestCarriesModeCycleTimeAndTripPoints)
{
    auto e = OstMember<THART_OstKV800>();
    // Both words travel high byte first and the trip points as big-endian singles: 1.0 is 3F800000
    // and -2.0 is C0000000. A negative trip point is allowed, unlike a negative mode or cycle
    // time.
    ASSERT_TRUE(e->WrSimulationCmd180(1, 0x1234, 1.0f, -2.0f));
    EXPECT_EQ(RequestData(e->GetOutgoingFrame()), Bytes("0001 1234 3F800000 C0000000"));
    e->SetParam(84, 2);
    e->SetParam(85, 300.9); // a fraction is cut
    e->SetParam(86, 0.5);
    e->SetParam(87, 4);
    ASSERT_TRUE(e->WrSimulationParamsCmd180());
    // 300.9 is cut to 300 = 0x012C, where rounding would have given 301 = 0x012D. The held doubles
    // 0.5 and 4 are narrowed to the singles 3F000000 and 40800000.
    EXPECT_EQ(RequestData(e->GetOutgoingFrame()), Bytes("0002 012C 3F000000 40800000"));
}

// The first step reads the hardware code (P98) while the device has not answered it.
TEST(Kx800Engine, MeasurementBatchesReadPollingParametersOnlyForKV800AndKR800WhileEnabled)
{
    // The leading 131 is the hardware code read that each case starts with. The two 131 at the end
    // read the two polling parameters, P72 and P77, so they appear only if the member has a holder
    // and reading is enabled.
    const struct
    {
        const char *Member;
        bool Enabled;
        std::vector<uint16_t> Sent;
    } cases[] = {{"KL800", true, {131, 128, 129}},
                 {"KM800", true, {131, 128, 129}},
                 {"KV800", true, {131, 128, 129, 131, 131}},
                 {"KR800", true, {131, 128, 129, 131, 131}},
                 {"KV800", false, {131, 128, 129}},
                 {"KR800", false, {131, 128, 129}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Member) + (c.Enabled ? " enabled" : " disabled"));
        auto e = MemberNamed(c.Member);
        e->SetEnabledReadPollingParametersAtPolling(c.Enabled);
        // KL800 and KM800 have no holder, so it must be asked for before the table is touched.
        // Checking both items leaves the enable flag as the only reason for a KV800 or KR800 to
        // skip them.
        if (e->HasPollingParameterHolder())
            e->PollingParameterHolder()->PollingParameterTable()->CheckedAll();
        e->PrepareMeasBatch();
        EXPECT_EQ(Walked(*e), c.Sent);
    }
}

TEST(Kx800Engine, TOT1ClearBatchEntersRemoteClearsAndExits)
{
    for (const char *name : Members) {
        SCOPED_TRACE(name);
        auto e = MemberNamed(name);
        e->SetPassword(1234);
        e->PrepareTOT1ClearBatch();
        EXPECT_EQ(e->LastRDWRIndex(), 0);
        TRecordingExchange x;
        const TWalkResult r = WalkBatch(*e, [&x](THART_Generic &g) { return x(g); });
        // The two 130 frame the clear: the first carries 01 to enter remote mode and the last 00
        // to leave it.
        EXPECT_EQ(r.Sent, (std::vector<uint16_t>{130, 137, 130}));
        // This has to stop the test on a wrong count, because the lines below index into Frames.
        ASSERT_EQ(x.Frames.size(), 3u);
        // The password goes out as its decimal digits, two to a byte: 1234 becomes the bytes 12
        // 34, not the binary 04 D2.
        EXPECT_EQ(RequestData(x.Frames[0]), Bytes("1234 01"));
        EXPECT_EQ(RequestData(x.Frames[2]), Bytes("1234 00"));
    }
}

TEST(Kx800Engine, EnteringSimulationStoresTheValuesAndExitingSendsModeZeroWithTheLastOnes)
{
    auto e = OstMember<THART_OstKV800>();
    ASSERT_TRUE(e->PrepareEnterExitSimulationMode(2, 30, 1.25f, 3.5f));
    // The values are stored while the batch is being prepared, before a single request has gone
    // out.
    EXPECT_EQ(e->GetParam(84).Value, 2);
    EXPECT_EQ(e->GetParam(85).Value, 30);
    EXPECT_EQ(e->GetParam(86).Value, 1.25);
    EXPECT_EQ(e->GetParam(87).Value, 3.5);
    TRecordingExchange enter;
    EXPECT_EQ(WalkBatch(*e, [&enter](THART_Generic &g) { return enter(g); }).Sent,
              (std::vector<uint16_t>{130, 180, 130, 128}));
    // Frame 1 is the 180 between the two 130. It carries mode 2, cycle time 30 = 0x001E, 1.25 =
    // 3FA00000 and 3.5 = 40600000.
    EXPECT_EQ(RequestData(enter.Frames[1]), Bytes("0002 001E 3FA00000 40600000"));

    // With mode 0 the other three arguments are ignored: 99, 9 and 9 show up neither in the
    // parameters nor in the frame checked below.
    ASSERT_TRUE(e->PrepareEnterExitSimulationMode(0, 99, 9, 9)); // exiting keeps P85..P87
    EXPECT_EQ(e->GetParam(84).Value, 0);
    EXPECT_EQ(e->GetParam(85).Value, 30);
    TRecordingExchange exit;
    EXPECT_EQ(WalkBatch(*e, [&exit](THART_Generic &g) { return exit(g); }).Sent,
              (std::vector<uint16_t>{130, 180, 130, 128}));
    EXPECT_EQ(RequestData(exit.Frames[1]), Bytes("0000 001E 3FA00000 40600000"));
    ASSERT_TRUE(e->PrepareExitSimulationMode());
    EXPECT_EQ(e->GetParam(86).Value, 1.25);
}

TEST(Kx800Engine, SimulationValuesThatCannotTravelBuildAndPrepareNothing)
{
    // The held values are doubles, so they can be NaN, infinite or too large for a single. 1e39,
    // for instance, is finite as a double but exceeds the largest single, about 3.4e38.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Held P84..P87 that the request cannot carry.
    const struct
    {
        const char *Name;
        double P84, P85, P86, P87;
    } held[] = {{"NaN mode", nan, 1, 0, 0},         {"negative mode", -1, 1, 0, 0},
                {"mode above 65535", 65536, 1, 0, 0}, {"NaN cycle time", 1, nan, 0, 0},
                {"negative cycle time", 1, -0.5, 0, 0}, {"cycle time above 65535", 1, 70000, 0, 0},
                {"infinite lower", 1, 1, -inf, 0},    {"NaN upper", 1, 1, 0, nan},
                {"upper beyond a single", 1, 1, 0, 1e39}};
    for (const auto &c : held) {
        SCOPED_TRACE(c.Name);
        auto e = OstMember<THART_OstKV800>();
        e->SetParam(84, c.P84);
        e->SetParam(85, c.P85);
        e->SetParam(86, c.P86);
        e->SetParam(87, c.P87);
        EXPECT_FALSE(e->WrSimulationParamsCmd180());
        EXPECT_TRUE(e->GetOutgoingFrame().isEmpty());
        EXPECT_FALSE(e->GetLastQueryErrorStr().isEmpty());
        // Exiting sends the held values: the batch refuses them before anything is sent.
        e->SetParam(84, 1);
        // This fills the batch list first, so that finding it empty below proves the refused
        // preparation discarded the old steps rather than leaving them to be sent.
        e->PrepareMeasBatch();
        // Exiting sends mode 0 whatever P84 held, so the three rows with a bad mode have nothing
        // left to refuse and are skipped. The comparison of P84 with itself is false only for NaN.
        if (c.P84 == c.P84 && c.P84 >= 0 && c.P84 <= 65535) {
            EXPECT_FALSE(e->PrepareExitSimulationMode());
            EXPECT_TRUE(e->IsBatchListEmpty());
            // A successful exit would have stored 0 here, so the 1 set above shows that the
            // refusal came before the first store.
            EXPECT_EQ(e->GetParam(84).Value, 1); // nothing stored
        }
    }
    // Trip points given that are not finite.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        auto e = OstMember<THART_OstKV800>();
        EXPECT_FALSE(e->PrepareEnterExitSimulationMode(2, 10, bad, 1));
        EXPECT_FALSE(e->PrepareEnterExitSimulationMode(1, 10, 1, bad));
        EXPECT_TRUE(e->IsBatchListEmpty());
        // The mode passed was valid and the bad trip point came after it, but the mode is not
        // stored either: all values are checked before one is written.
        EXPECT_EQ(e->GetParam(84).Value, 0);
        EXPECT_EQ(e->GetParam(86).Value, 0);
    }
}

TEST(Kx800Engine, ReadingSimulationParametersChecksP84ToP87Only)
{
    auto e = OstMember<THART_OstKV800>();
    // P3 is checked beforehand to show that the preparation clears earlier check marks; otherwise
    // it would be read along with the four.
    e->SetParamChecked(3, true);
    EXPECT_TRUE(e->PrepareReadSimulationParameters());
    TRecordingExchange x;
    WalkBatch(*e, [&x](THART_Generic &g) { return x(g); });
    QList<int> read;
    // A read request carries the parameter number as its first data byte. A frame without data
    // would add -1 to the list, so the comparison also proves that the batch holds nothing but
    // these four reads.
    for (const QByteArray &f : x.Frames)
        read << (RequestData(f).isEmpty() ? -1 : int(uint8_t(RequestData(f).at(0))));
    EXPECT_EQ(read, (QList<int>{84, 85, 86, 87}));
}

TEST(Kx800Engine, AfterAParameterReadAnActiveSimulationChecksItsParameters)
{
    auto e = OstMember<THART_OstKV800>();
    e->FErrStat = THART_ERRSTAT{0, 0};
    e->AddBatchTo_GetInfosAfterParamRDBatch();
    EXPECT_EQ(e->GetParamCheckedNum(), 0);
    // Only the simulation bit in the status word differs from the first call, which left all
    // parameters unchecked.
    e->FErrStat = THART_ERRSTAT{0, hartost::stSimulation};
    e->AddBatchTo_GetInfosAfterParamRDBatch();
    EXPECT_EQ(e->GetParamCheckedNum(), 4);
    for (int p = 84; p <= 87; ++p)
        EXPECT_TRUE(e->GetParam(p).Checked) << p;
}

TEST(Kx800Engine, OnlyKL800AndKV800AcceptTheDeviceIdReply)
{
    const struct
    {
        const char *Member;
        TComError Result;
    } cases[] = {{"KL800", cerr_OK}, {"KM800", cerr_UNKOWNCMD}, {"KV800", cerr_OK}, {"KR800", cerr_UNKOWNCMD}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Member);
        auto e = MemberNamed(c.Member);
        // All four members build this request, so the difference between them lies in decoding the
        // reply alone.
        ASSERT_TRUE(e->WriteOstDevIDCmd140(hartost::WriteDevIDAccessCode, 0x123456));
        EXPECT_EQ(ReplyLong(*e, 140, ES("12 34 56")), c.Result);
    }
}

TEST(Kx800Engine, LockedOnlyWithThePasswordAndAUserOrFactoryLock)
{
    // 0x0040 is the password bit, 0x0100 and 0x0200 are the two locks. A lock bit without the
    // password bit does not lock, nor does the password bit alone. The last row sets all the other
    // bits and must stay unlocked.
    const struct
    {
        uint16_t Status;
        bool Locked;
    } cases[] = {{0x0000, false}, {0x0040, false}, {0x0100, false}, {0x0200, false}, {0x0300, false},
                 {0x0140, true},  {0x0240, true},  {0x0340, true},  {0xFCBF & ~0x0040, false}};
    for (const auto &c : cases) {
        auto e = OstMember<THART_OstKL800>();
        e->FErrStat = THART_ERRSTAT{0, c.Status};
        EXPECT_EQ(e->DeviceIsLocked(), c.Locked) << std::hex << c.Status;
    }
}

namespace {

// The KV800's identification batch walked with P97 answered as the device holds it.
struct TFwWalk
{
    float P97 = 0;
    uint8_t Attribute = 0;
    // The commands of the latest run only: each Run() replaces the list.
    std::vector<uint16_t> Sent;

    void Run(THART_OstKV800 &e)
    {
        e.PrepareIdentBatch();
        Sent = WalkBatch(e, [this](THART_Generic &g) {
                   // Commands other than 131 succeed without a reply, so P97 is the only value the
                   // device appears to deliver.
                   if (g.FCmdTransmitted != 131)
                       return cerr_OK;
                   // After the two status words come the parameter number 0x61 = 97, the
                   // attribute, one more byte and the value as a single. The attribute decides
                   // later how the value is decoded.
                   const QByteArray data = Bytes("0000 0000 61") + QByteArray(1, char(Attribute)) + Bytes("00")
                       + F(P97);
                   return ReplyLong(g, 131, data);
               }).Sent;
    }
};

TDevInfoFwVersionType Version(uint16_t aMajor, uint16_t aMinor, uint16_t aRelease, uint16_t aBuild, uint16_t aSpec)
{
    return TDevInfoFwVersionType{aMajor, aMinor, aRelease, aBuild, aSpec};
}

} // namespace

TEST(Kx800Engine, FirmwareVersionIsDecodedFromP97ByItsAttribute)
{
    // Decimal 3156 splits into 3, 1 and 56: specification 3, major 1, minor 56. Hexadecimal
    // 0x00120345 gives build 12, major 3 and minor 45, its digits being read as decimal. The build
    // is converted first, so a letter in the major digits leaves the new build 12 but the old
    // major, minor and specification, while a letter in the build changes no number.
    const struct
    {
        const char *Name;
        uint8_t Attribute;
        float P97;
        TDevInfoFwVersionType Expected;
    } cases[] = {
        {"decimal", 1, 3156, Version(1, 56, 9, 9, 3)},
        {"decimal with leading zeros", 1, 42, Version(0, 42, 9, 9, 0)},
        {"hexadecimal", 0, float(0x00120345), Version(3, 45, 9, 12, 0)},
        {"a letter stops the conversion", 0, float(0x0012A345), Version(9, 9, 9, 12, 9)},
        {"a letter in the build", 0, float(0x00A20345), Version(9, 9, 9, 9, 9)},
        {"any attribute but 1 is hexadecimal", 2, float(0x00120345), Version(3, 45, 9, 12, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto e = OstMember<THART_OstKV800>();
        TDevInfoDevStaticControllersFwVersionsType before;
        // A field that still reads 9 afterwards was not written. The release number stays 9 in
        // each row, since P97 does not supply it.
        before.MainCFwVer = Version(9, 9, 9, 9, 9);
        before.SubC01Used = before.SubC02Used = before.SubC03Used = before.SubC04Used = true;
        e->DeviceIdentData()->SetDevFwInfo(before);
        TFwWalk walk{c.P97, c.Attribute, {}};
        walk.Run(*e);
        EXPECT_EQ(std::count(walk.Sent.begin(), walk.Sent.end(), uint16_t(131)), 1);
        const TDevInfoDevStaticControllersFwVersionsType &info = e->DeviceIdentData()->DevFwInfo();
        EXPECT_EQ(info.MainCFwVer, c.Expected);
        // The four flags are cleared in the rows where a letter stops the conversion as well, not
        // only after a complete one.
        EXPECT_FALSE(info.SubC01Used || info.SubC02Used || info.SubC03Used || info.SubC04Used);
        EXPECT_TRUE(e->SimModePossibleUseTested());
    }
}

TEST(Kx800Engine, ASecondIdentificationDecodesTheHeldP97WithoutReadingIt)
{
    auto e = OstMember<THART_OstKV800>();
    int notified = 0;
    e->DeviceIdentData()->SetOnChanged([&notified](QObject *) { ++notified; });
    TFwWalk first{3156, 1, {}};
    first.Run(*e);
    EXPECT_EQ(e->DeviceIdentData()->DevFwInfo().MainCFwVer.MinorVer, 56);
    const int afterFirst = notified;
    EXPECT_GT(afterFirst, 0);

    // 9999 would decode to minor version 99, so it would show up below if the device were asked
    // again.
    TFwWalk again{9999, 1, {}};
    again.Run(*e);
    EXPECT_EQ(std::count(again.Sent.begin(), again.Sent.end(), uint16_t(131)), 0);
    EXPECT_EQ(e->DeviceIdentData()->DevFwInfo().MainCFwVer.MinorVer, 56);
    EXPECT_EQ(notified, afterFirst); // the same record: no notification

    // The attribute 1 from the first reply still applies, so 2173 is read as decimal:
    // specification 2, major 1, minor 73. Release and build are 0 because this record was never
    // filled with other numbers.
    e->SetParam(97, 2173);
    again.Run(*e);
    EXPECT_EQ(e->DeviceIdentData()->DevFwInfo().MainCFwVer, Version(1, 73, 0, 0, 2));
    EXPECT_EQ(notified, afterFirst + 1);
}

TEST(Kx800Engine, AP97ThatIsNoWholeThirtyTwoBitNumberDecodesNothing)
{
    // 4294967296 is 2^32, the first whole number that no longer fits into 32 bits.
    for (double p97 : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1.0,
                       4294967296.0}) {
        SCOPED_TRACE(p97);
        auto e = OstMember<THART_OstKV800>();
        TDevInfoDevStaticControllersFwVersionsType before;
        before.MainCFwVer = Version(9, 9, 9, 9, 9);
        before.SubC01Used = true;
        e->DeviceIdentData()->SetDevFwInfo(before);
        e->SetParam(97, p97);
        // An unusable value is no error for the batch: the step returns bcNext all the same.
        EXPECT_EQ(e->DecodeFwVersionFromP97(), hartbatch::bcNext);
        // The whole record must be untouched, SubC01Used included. This differs from a conversion
        // stopped by a letter, which does clear the flags.
        EXPECT_EQ(e->DeviceIdentData()->DevFwInfo(), before);
    }
}
