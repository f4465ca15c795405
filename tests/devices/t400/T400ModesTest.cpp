// The operating modes and device tests of the T400 (and the GL900 row of the same
// layer): the batches as step rows, the coarse constants of command 202 and the reply
// lengths of 180, 182, 183, 137 and 202.

#include "../echo_common/EchoEngineTestUtil.h"

#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapItems.h"
#include "FeaturesFlagsHolder.h"
#include "HARTOstT400.h"
#include "HartEngineTestUtil.h"
#include "ThresholdCurveDescriptor.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace t400modestest {

using namespace hartenginetest;
using TRows = std::vector<std::string>;

using TGL900Row = echoenginetest::TAsGL900<THART_OstT400>;

// The default argument lets tests write Engine() for the T400 and Engine<TGL900Row>() for the
// GL900. Both are made with the same key, so a difference between their batches comes from the
// engine type alone.
template <class T = THART_OstT400> std::unique_ptr<T> Engine()
{
    return echoenginetest::MakeEngine<T>(echoenginetest::T400Key);
}

// A step row is the command number, then a space and the request data in hex when there is any.
// The tests compare these strings exactly, so the case of the hex digits and the spacing matter.
const std::string Status128 = "128";
const std::string Status48 = "48";
// The modes share command 130 and differ only in the last of its three data bytes: 01 enters
// remote mode, 00 leaves it, 02 cancels, 55 enters factory calibration and aa diagnostic mode.
const std::string EnterRemote = "130 000001";
const std::string ExitRemote = "130 000000";
const std::string CancelRemote = "130 000002";
const std::string EnterFactoryCal = "130 000055";
const std::string EnterDiag = "130 0000aa";
// The data is the current in mA as a single-precision float, high byte first: 12.0 is 41400000.
const std::string Fix12 = "40 41400000";
const std::string Fix0 = "40 00000000";

// Joins the parts in the order given and keeps repeats, so the status pair can stand both before
// and after a step, as the real batches have it.
TRows Concat(std::initializer_list<TRows> aParts)
{
    TRows out;
    for (const TRows &p : aParts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct TCase
{
    const char *Name;
    // Takes the base engine by reference, so one lambda type serves both engines. The lambdas drop
    // the result of the Prepare call, so a refused preparation shows up only as rows that differ.
    std::function<void(THART_OstT400 &)> Prepare;
    TRows Expected;
    // Last and defaulted, so a T400 case leaves it out and a GL900 case ends with true.
    bool GL900 = false;
};

// Each case gets a fresh engine, fills its batch and compares the complete row list, so an extra,
// missing or reordered step fails. No device answers here.
TEST(T400Modes, BatchesAsStepRows)
{
    const TRows status{Status128, Status48};
    // In the simulation case the data of 180 splits into 0001 (mode), 0005, 40000000 (2.0),
    // 41000000 (8.0) and 003c (60), which are P84 to P88. In the reset cases the first data byte
    // of 191 is the reset number: 0a is 10, 0b is 11 and 55 is 85.
    const TCase cases[] = {
        {"fixed current 12 mA via 40", [](THART_OstT400 &e) { e.PrepareEnterFixCurrentMode(12.0f); }, {Fix12}},
        {"fixed current off via 40", [](THART_OstT400 &e) { e.PrepareExitFixCurrentMode(); }, {Fix0}},
        {"fixed current 12 mA via P8/P12",
         [](THART_OstT400 &e) {
             // Command 40 is the default way, as the two cases above show. With it off, the
             // current goes out as parameter writes inside remote mode: 08 is P8 with 12.0 and 0c
             // is P12 with 10.0 (41200000).
             e.SetEnabledUseCmd040AtFixCurrentMode(false);
             e.PrepareEnterFixCurrentMode(12.0f);
         },
         {"ctl", EnterRemote, "132 0841400000", "132 0c41200000", ExitRemote}},
        {"fixed current 0 via P8/P12",
         [](THART_OstT400 &e) {
             // At zero current P12 is written as 0 too, not as the 10.0 that goes with a current
             // of 12 mA.
             e.SetEnabledUseCmd040AtFixCurrentMode(false);
             e.PrepareEnterFixCurrentMode(0.0f);
         },
         {"ctl", EnterRemote, "132 0800000000", "132 0c00000000", ExitRemote}},
        {"a NaN fixed current sends 0",
         [](THART_OstT400 &e) {
             // The expected rows are the same as for 0.0, so a NaN never reaches the request
             // bytes.
             e.SetEnabledUseCmd040AtFixCurrentMode(false);
             e.PrepareEnterFixCurrentMode(NAN);
         },
         {"ctl", EnterRemote, "132 0800000000", "132 0c00000000", ExitRemote}},
        {"factory calibration without the defaults, 12 mA",
         [](THART_OstT400 &e) {
             // Loading the defaults is on unless switched off here. It adds many parameter reads,
             // which a test of its own covers below.
             e.SetEnabledLoadDefaultAtEnterCalMode(false);
             e.PrepareEnterFactoryCalModeWithFixCurrentMode(12.0f);
         },
         Concat({status, {Fix12}, status, {"ctl", EnterFactoryCal}})},
        {"factory calibration without the defaults or a current",
         [](THART_OstT400 &e) {
             // A current of 0 drops the command 40 step together with the second status pair that
             // would follow it.
             e.SetEnabledLoadDefaultAtEnterCalMode(false);
             e.PrepareEnterFactoryCalModeWithFixCurrentMode(0.0f);
         },
         Concat({status, {"ctl", EnterFactoryCal}})},
        {"leaving factory calibration with save", [](THART_OstT400 &e) { e.PrepareExitFactoryCalModeWithSave(); },
         Concat({status, {ExitRemote}})},
        {"leaving factory calibration with cancel", [](THART_OstT400 &e) { e.PrepareExitFactoryCalModeWithCancel(); },
         Concat({status, {CancelRemote}, status})},
        {"diagnostic mode with a current, no flag reset",
         [](THART_OstT400 &e) { e.PrepareEnterDiagModeWithFixCurrentMode(false, 12.0f); },
         Concat({status, {Fix12}, status, {"ctl", EnterDiag}})},
        {"GL900 diagnostic mode takes no flag reset",
         [](THART_OstT400 &e) { e.PrepareEnterDiagModeWithFixCurrentMode(true, 0.0f); },
         Concat({status, {"ctl", EnterDiag}}), true},
        {"leaving diagnostic mode", [](THART_OstT400 &e) { e.PrepareExitDiagModeWithCancel(); },
         Concat({status, {CancelRemote}, status})},
        {"simulation on: P84..P88 in parameter order",
         [](THART_OstT400 &e) { e.PrepareEnterExitSimulationMode(1, 5, 2.0f, 8.0f, 60); },
         Concat({{EnterRemote, "180 000100054000000041000000003c"}, {ExitRemote}, status})},
        {"relay test mode 3: status twice, no relay command",
         [](THART_OstT400 &e) { e.PrepareRelayTestMode(3, true, true); }, Concat({status, status})},
        {"relay test mode 1 in any mode", [](THART_OstT400 &e) { e.PrepareRelayTestMode(1, true, false); },
         Concat({status, {"183 01"}, status})},
        {"GL900 relay test inside calibration mode, left with save",
         [](THART_OstT400 &e) { e.PrepareRelayTestMode(1, true, true); },
         Concat({status, {"ctl", EnterFactoryCal, "183 01"}, status, {ExitRemote}}), true},
        {"GL900 relay test mode 3 left with cancel", [](THART_OstT400 &e) { e.PrepareRelayTestMode(3, true, false); },
         Concat({status, {"ctl", EnterFactoryCal}, status, {CancelRemote}}), true},
        {"TOT1 clear", [](THART_OstT400 &e) { e.PrepareTOT1ClearBatch(); }, {EnterRemote, "137", ExitRemote}},
        {"reset 10: the user set from the calibration set, read back",
         [](THART_OstT400 &e) { e.PrepareFactoryResetWithOverwriteUserThresholdWithCalTh(); },
         {EnterDiag, "191 0a7e19", ExitRemote, "202", "144 0c00"}},
        {"GL900 reset 10 checks the map unit last",
         [](THART_OstT400 &e) { e.PrepareFactoryResetWithOverwriteUserThresholdWithCalTh(); },
         {EnterDiag, "191 0a7e19", ExitRemote, "ctl", "202", "144 0c00", "ctl"}, true},
        {"reset 11: both sets from the firmware defaults, read back",
         [](THART_OstT400 &e) { e.PrepareFactoryResetWithCalAndUserThresholdDataWithFWDefaults(); },
         {EnterDiag, "191 0b7e19", ExitRemote, "202", "144 0c00"}},
        {"reset 85: everything", [](THART_OstT400 &e) { e.PrepareFactoryResetWithFullFactoryReset(); },
         {EnterDiag, "191 557e19", ExitRemote}},
    };
    for (const TCase &c : cases) {
        // Names the case in a failure message, since all cases share the one comparison below.
        SCOPED_TRACE(c.Name);
        std::unique_ptr<THART_OstT400> e;
        if (c.GL900)
            e = Engine<TGL900Row>();
        else
            e = Engine();
        c.Prepare(*e);
        EXPECT_EQ(BatchStepRows(*e), c.Expected);
    }
}

// The number of parameter reads is left open: the test fixes the eight leading rows and the two
// closing ones, and asks only that a read lies between them.
TEST(T400Modes, FactoryCalibrationLoadsTheDefaultsAndReadsTheParametersBack)
{
    auto e = Engine();
    e->PrepareEnterFactoryCalModeWithFixCurrentMode(0.0f);
    const TRows rows = BatchStepRows(*e);
    const TRows head{Status128, Status48, "ctl", CancelRemote, "ctl", EnterRemote, "135 01", ExitRemote};
    // Strictly more than 8 + 2 rows, so at least one row lies in the middle. It must be an ASSERT,
    // because the iterator ranges below would be invalid on a shorter list.
    ASSERT_GT(rows.size(), head.size() + 2);
    EXPECT_EQ(TRows(rows.begin(), rows.begin() + std::ptrdiff_t(head.size())), head);
    EXPECT_EQ(TRows(rows.end() - 2, rows.end()), (TRows{"ctl", EnterFactoryCal}));
    // Between them the parameter reads.
    const TRows reads(rows.begin() + std::ptrdiff_t(head.size()), rows.end() - 2);
    // A search from the back limited to position 0 is a prefix test, so the data after the command
    // number does not matter. One matching row is enough.
    EXPECT_TRUE(std::any_of(reads.begin(), reads.end(), [](const std::string &r) {
        return r.rfind("131", 0) == 0 || r.rfind("144 00", 0) == 0;
    }));
}

TEST(T400Modes, DiagnosticModeResetsFeatureDigit11AndWritesTheChangedFlags)
{
    auto e = Engine();
    TFeatureDigitsItems *digits = e->DevFeatureFlagsHolder()->FeatureFlagsDigits();
    TFeatureDigitsItem *digit = digits ? digits->FoundItemByDigitID(11) : nullptr;
    ASSERT_NE(digit, nullptr);
    // Set to a non-zero value first, so that the 0 checked below can only come from the
    // preparation.
    digit->SetValue(1);
    ASSERT_TRUE(e->PrepareEnterDiagModeWithFixCurrentMode(true, 0.0f));
    // The digit is already 0 before any step of the batch has run: the preparation itself changes
    // it, and the batch then carries the change to the device.
    EXPECT_EQ(digit->Value(), 0);
    const TRows rows = BatchStepRows(*e);
    // The status pair and the two closing rows make four, the complete batch when no flag is
    // reset. A fifth row is therefore needed for the flag write.
    ASSERT_GT(rows.size(), 4u);
    EXPECT_EQ(TRows(rows.begin(), rows.begin() + 2), (TRows{Status128, Status48}));
    EXPECT_EQ(TRows(rows.end() - 2, rows.end()), (TRows{"ctl", EnterDiag}));
}

TEST(T400Modes, LeavingSimulationSendsModeZeroWithTheStoredValues)
{
    auto e = Engine();
    ASSERT_TRUE(e->PrepareEnterExitSimulationMode(2, 5, 2.0f, 8.0f, 60));
    EXPECT_EQ(e->GetAllParameters()[86].Value, 2.0); // the lower value
    EXPECT_EQ(e->GetAllParameters()[87].Value, 8.0); // the upper value
    ASSERT_TRUE(e->PrepareExitSimulationMode());
    // Only the mode differs from what was entered: it was 2 and goes out as 0000, while 5, 2.0,
    // 8.0 and 60 are sent again from the stored parameters.
    EXPECT_EQ(BatchStepRows(*e).at(1), "180 000000054000000041000000003c");
    EXPECT_TRUE(e->IsSimulationModeSupported());
}

TEST(T400Modes, TheSerialNumberGoesAloneAndTheGL900AppendsIt)
{
    auto t400 = Engine();
    auto gl900 = Engine<TGL900Row>();
    // The cast gives both list entries the same pointer type, without which the braced list has no
    // deducible element type.
    for (THART_OstT400 *e : {t400.get(), static_cast<THART_OstT400 *>(gl900.get())}) {
        e->ClearBatchList();
        // Puts a step in the batch beforehand, to show which engine discards it. The pointer is
        // captured by value because the stored step can run after this loop variable is gone.
        e->AddBatchItem([e] { return e->RdDevVar_Vol(); });
        ASSERT_TRUE(e->PrepareWriteOnlyOstrandSerialNumber());
    }
    const TRows t = BatchStepRows(*t400);
    const TRows g = BatchStepRows(*gl900);
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(g.size(), t.size() + 1);
    EXPECT_EQ(g.front(), Status128);
    // Apart from the step queued beforehand, the GL900 rows equal those of the T400, whose
    // preparation starts from an empty batch.
    EXPECT_EQ(TRows(g.begin() + 1, g.end()), t);
    EXPECT_TRUE(std::any_of(t.begin(), t.end(), [](const std::string &r) { return r.rfind("171 02", 0) == 0; }));
}

TEST(T400Modes, TheGL900EmptiesMapZeroOnAUnitChange)
{
    auto e = Engine<TGL900Row>();
    TEchoMapItems *map = e->EchoInfoStorageHolder()->EchoMap(0);
    map->SetDistAndAmplUnit(QStringLiteral("m"), 45, QStringLiteral("dB"), 244);
    for (int i = 0; i < 5; ++i)
        map->AddNewItem(uint16_t(100), i * 0.1, 10.0);
    // The same unit code as the map's, so the five items stay. Code 44 further down differs and
    // empties the map. The step returns bcNext both times, so the batch goes on either way.
    e->ThresholdCurveDescriptorSettings()->SetDistanceUnitCode(45);
    EXPECT_EQ(e->ClearEchoMapOnUnitChangeControl(), hartbatch::bcNext);
    EXPECT_EQ(map->Count(), 5);
    e->ThresholdCurveDescriptorSettings()->SetDistanceUnitCode(44);
    EXPECT_EQ(e->ClearEchoMapOnUnitChangeControl(), hartbatch::bcNext);
    EXPECT_EQ(map->Count(), 0);
    EXPECT_FALSE(e->EchoInfoStorageHolder()->RefreshFlag());
}

// --- replies ---

QByteArray Coarse(float aRise, float aPerSample, float aPerSample2, float aOffset, uint32_t aMultiplier)
{
    // Four leading bytes, four floats and a 32-bit integer make 24 bytes, the minimum length for a
    // 202 reply. The padding to eight hex digits keeps the integer four bytes long: 4 becomes
    // 00000004.
    return Bytes("00000000") + F(aRise) + F(aPerSample) + F(aPerSample2) + F(aOffset) +
           QByteArray::fromHex(QByteArray::number(aMultiplier, 16).rightJustified(8, '0'));
}

TEST(T400Modes, TheCoarseConstantsGiveTheOneSampleDistanceAndTheMapDistances)
{
    auto e = Engine();
    TEchoInfoStorageHolder *storage = e->EchoInfoStorageHolder();
    // The distance unit is set on the echo list before the reply. The same code 45 is then
    // expected on the map and on P2027.
    storage->EchoList()->SetDistUnitCode(45);
    TEchoMapItems *map = storage->EchoMap(0);
    for (int i = 0; i < 12; ++i)
        map->AddNewItem(uint16_t(100), 0.0, 0.0);
    ASSERT_TRUE(e->ReadSweepControl_Cmd202());
    const TEchoMapInfoParamItems *info = storage->EchoInfoParameters();
    // Sending the command alone does not mark the constants valid; the accepted reply does.
    EXPECT_FALSE(info->FindItemByParamNumberID(2027)->ValueValid());
    ASSERT_EQ(ReplyLong(*e, 202, Coarse(4, 0.0125f, 0.0125f, 1, 4)), cerr_OK);
    EXPECT_TRUE(map->OneSampleDistValid());
    EXPECT_FLOAT_EQ(map->OneSampleDistanceValue(), 0.0125);
    EXPECT_EQ(map->OneSampleDistanceValueUnitCode(), 45);
    EXPECT_EQ(info->FindItemByParamNumberID(2030)->Value(), 4);
    EXPECT_EQ(info->FindItemByParamNumberID(2027)->ValueUnitCode(), 45);
    EXPECT_TRUE(info->FindItemByParamNumberID(2029)->ValueValid());
    // (i - 4) * 0.0125 + 1.
    EXPECT_NEAR(map->GetItem(10)->DistValue(), 1.075, 1e-6);
    EXPECT_TRUE(map->GetItem(10)->DistValueValid());

    // P2027 0 keeps the scale as it was.
    ASSERT_TRUE(e->ReadSweepControl_Cmd202());
    ASSERT_EQ(ReplyLong(*e, 202, Coarse(4, 0, 0, 1, 4)), cerr_OK);
    // A per-sample distance of 0 would collapse the map to a single distance, so the reply is
    // accepted but the earlier 0.0125 stays in force and valid.
    EXPECT_FLOAT_EQ(map->OneSampleDistanceValue(), 0.0125);
    EXPECT_TRUE(map->OneSampleDistValid());
}

TEST(T400Modes, TheGL900ReadsNoDisplayMultiplier)
{
    auto e = Engine<TGL900Row>();
    TEchoMapInfoParamItem *p2030 = e->EchoInfoStorageHolder()->EchoInfoParameters()->FindItemByParamNumberID(2030);
    ASSERT_NE(p2030, nullptr);
    // A value unlike the 4 in the reply, so an overwrite would be noticed. The check of P2027
    // afterwards proves that the rest of the reply was taken.
    p2030->SetValue(7);
    ASSERT_TRUE(e->ReadSweepControl_Cmd202());
    ASSERT_EQ(ReplyLong(*e, 202, Coarse(4, 0.0125f, 0.0125f, 1, 4)), cerr_OK);
    EXPECT_EQ(p2030->Value(), 7);
    EXPECT_EQ(e->EchoInfoStorageHolder()->EchoInfoParameters()->FindItemByParamNumberID(2027)->Value(), 0.0125f);
}

TEST(T400Modes, RepliesShorterThanTheirMinimumAreRefused)
{
    const struct
    {
        uint16_t Command;
        int MinData;
        std::function<bool(THART_OstT400 &)> Send;
    } cases[] = {
        {180, 18, [](THART_OstT400 &e) { return e.WrSimulationCmd180(); }},
        {183, 4, [](THART_OstT400 &e) { return e.WriteRelayTestOnRelayOnline(); }},
        {137, 4, [](THART_OstT400 &e) { return e.ClearTOT1(); }},
        {202, 24, [](THART_OstT400 &e) { return e.ReadSweepControl_Cmd202(); }},
        {182, 0, [](THART_OstT400 &e) { return e.SetHARTTestSignalMode1200HzIn10Sec(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Command);
        // Tries one byte too few and then the exact minimum. For 180 these are 17, refused, and
        // 18, accepted.
        for (int n : {c.MinData - 1, c.MinData}) {
            // Command 182 has a minimum of 0, so there is no shorter reply to try and only the
            // empty one is checked.
            if (n < 0)
                continue;
            // A new engine for each length, so a refused reply cannot influence the next attempt.
            auto e = Engine();
            ASSERT_TRUE(c.Send(*e));
            EXPECT_EQ(ReplyLong(*e, c.Command, QByteArray(n, '\0')) == cerr_OK, n == c.MinData) << n;
        }
    }
}

} // namespace t400modestest
