// The T400's device data: its status and mode texts, the holder's notifications, time
// stamp and assignment, the block's take-over and sensor temperature, the level status
// and the feature flags.

#include "../MeasBlockTestUtil.h"
#include "Persistent.h"
#include "T400DeviceData.h"

#include <gtest/gtest.h>
#include <cmath>
#include <memory>

namespace t400datatest {

// Makes an object with no owner, so the returned pointer alone deletes it.
template <class T> std::unique_ptr<T> Make()
{
    return std::unique_ptr<T>(NewObject<T>(nullptr));
}

TEST(T400MeasBlock, StatusTextsFollowTheLowestSetBit)
{
    // Each row is a status word, its long text and its short text. 0x0003 has bits 0 and 1 set and
    // shows only the text of bit 0; 0x8200 has bits 9 and 15 and shows that of bit 9. Bit 15 alone
    // has a long text but an empty short one, which is why its long text begins with the arrow.
    const devicetest::TBlockTextCase cases[] = {
        {0x0000, "Ok", ""},
        {0x0003, "No Echo (Err2) -> No echo", "No Echo (Err2)"},
        {0x8200, "Err5 -> TANK full", "Err5"},
        {0x8000, " -> Sensor power faliure", ""},
    };
    devicetest::ExpectStatusTexts(*Make<THART_OstT400MeasBlock>(), cases);
}

TEST(T400MeasBlock, ModeTextsIncludeUllageVolumeAndNoneAboveIt)
{
    // Modes 6 and 7 have no text, long or short. 0x4006 carries bit 14 on top of mode 6, and
    // GetModeState below has to return 6 for it, so the high bit must not leak into the mode
    // number.
    const devicetest::TBlockTextCase cases[] = {{0, "Distance", "Dist"}, {1, "Level", "Lev"},
                                                {5, "Ullage volume", "UVol"}, {0x4006, "", ""}, {7, "", ""}};
    auto block = Make<THART_OstT400MeasBlock>();
    devicetest::ExpectModeTexts(*block, cases);
    block->SetES(THART_ERRSTAT{0, 0x4006});
    EXPECT_EQ(block->GetModeState(), 6);
    auto holder = Make<TOstT400VariablesExtHolder>();
    holder->SetErrorAndStatusBits(THART_ERRSTAT{0, 0x4006});
    EXPECT_TRUE(holder->IsValueStableValid());
}

// A NaN compares unequal even to itself, so a setter that skips equal values still sees a change.
// The two NaN calls give 2 changes; of the two calls with 1.5 only the first counts, which makes
// 3.
TEST(T400VariablesExtHolder, ANaNAlwaysNotifiesAndAnEqualNumberOnlyOnce)
{
    auto holder = Make<TOstT400VariablesExtHolder>();
    int changes = 0;
    holder->SetOnChanged([&](QObject *) { ++changes; });
    holder->SetPVValue(std::nan(""));
    holder->SetPVValue(std::nan(""));
    EXPECT_EQ(changes, 2);
    holder->SetPVValue(1.5);
    holder->SetPVValue(1.5);
    EXPECT_EQ(changes, 3);
}

// 0x100000000 and 0x200000000 both have zero in their low 32 bits, so a comparison cut to 32 bits
// would take them for equal. The repeated TOT1 counts once and the two different TOT2 values count
// twice, 3 in all.
TEST(T400VariablesExtHolder, SixtyFourBitTotalisersCompareWhole)
{
    auto holder = Make<TOstT400VariablesExtHolder>();
    int changes = 0;
    holder->SetOnChanged([&](QObject *) { ++changes; });
    holder->SetTOT1Int64MiliLiter(0x100000000ull);
    holder->SetTOT1Int64MiliLiter(0x100000000ull);
    holder->SetTOT2Int64MiliLiter(0x100000000ull);
    holder->SetTOT2Int64MiliLiter(0x200000000ull);
    EXPECT_EQ(changes, 3);
}

TEST(T400VariablesExtHolder, NestedUpdatesStampTheTimeOnceAtTheOutermostEnd)
{
    auto holder = Make<TOstT400VariablesExtHolder>();
    int stamps = 0;
    // The clock returns its own call count, so a stamp of TDateTime(1) also proves that it was
    // asked just once.
    holder->SetClock([&] { return TDateTime(++stamps); });
    holder->SetPVValue(2); // outside an update: no stamp
    EXPECT_EQ(stamps, 0);
    holder->BeginUpdate();
    holder->BeginUpdate();
    holder->SetPVValue(3);
    holder->EndUpdate();
    // The inner EndUpdate only lowers the nesting depth; the value set inside the pair is not
    // stamped until the outer one.
    EXPECT_EQ(stamps, 0);
    holder->EndUpdate();
    EXPECT_EQ(stamps, 1);
    EXPECT_EQ(holder->LastUpdateTime(), TDateTime(1));
}

TEST(T400VariablesExtHolder, AssignToKeepsTheTargetsTimeAndRefusesOtherClasses)
{
    auto source = Make<TOstT400VariablesExtHolder>();
    auto target = Make<TOstT400VariablesExtHolder>();
    // The two clocks differ, so the time found on the target at the end tells whose stamp it is.
    source->SetClock([] { return TDateTime(10); });
    target->SetClock([] { return TDateTime(20); });
    source->BeginUpdate();
    source->SetSVValue(4.5);
    source->SetQVValue(7);
    source->SetPCountFuresz(12);
    source->SetTOT2Int64MiliLiter(99);
    source->EndUpdate();
    // An empty update is enough to stamp the target with 20. Without it there would be no time of
    // its own for AssignTo to preserve.
    target->BeginUpdate();
    target->EndUpdate();
    // The handler is attached after that stamp, so it counts the assignment alone. Several values
    // differ, yet they arrive as one notification.
    int changes = 0;
    target->SetOnChanged([&](QObject *) { ++changes; });
    source->AssignTo(target.get());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(target->SVValue(), 4.5);
    EXPECT_EQ(target->QVValue(), 7);
    EXPECT_EQ(target->PCountFuresz(), 12);
    EXPECT_EQ(target->TOT2Int64MiliLiter(), 99u);
    EXPECT_EQ(target->LastUpdateTime(), TDateTime(20));

    auto other = Make<TOstEchoVariablesExtHolder>();
    EXPECT_ANY_THROW(source->AssignTo(other.get()));
}

TEST(T400VariablesExtHolder, StartsWithTheRecordsDefaults)
{
    auto holder = Make<TOstT400VariablesExtHolder>();
    EXPECT_EQ(holder->PVValueUnitCode(), 45);
    EXPECT_EQ(holder->SensorTempValueUnitCode(), 32);
    EXPECT_EQ(holder->OutputCurrentValueUnitCode(), 39);
    EXPECT_EQ(holder->PTTempValueUnitCode(), 32);
    EXPECT_EQ(holder->PTTempValueUnitStr(), QStringLiteral("°C"));
    EXPECT_FALSE(holder->PCountFureszValid());
}

TEST(T400MeasBlock, TakesSVAndTheTotalisersOverAndReadsTheSensorTemperatureFromTheHolder)
{
    auto holder = Make<TOstT400VariablesExtHolder>();
    auto block = Make<THART_OstT400MeasBlock>();
    // Without a holder the temperature and its unit code read as 0 instead of failing.
    EXPECT_EQ(block->SensorTemperature(), 0.0f);
    EXPECT_EQ(block->SensorTemperatureUnitCode(), 0);
    block->SetVariablesExtHolder(holder.get());
    block->SetSensorTemp(99); // changes nothing on this block
    // From here on only the holder is written. The block's getters below must return the same
    // numbers with no further call on the block, including the totalisers, which are compared as
    // doubles.
    holder->BeginUpdate();
    holder->SetSVValue(2.5);
    holder->SetSVValueUnitCode(45);
    holder->SetLevelValue(6.5);
    holder->SetDistValue(1.25);
    holder->SetTOTUnitCode(41);
    holder->SetTOT1(1234.5);
    holder->SetTOT2(6.5);
    holder->SetSensorTempValue(21.5);
    holder->EndUpdate();
    EXPECT_FLOAT_EQ(block->SV(), 2.5f);
    EXPECT_FLOAT_EQ(block->GetLEV(), 6.5f);
    EXPECT_FLOAT_EQ(block->Dist(), 1.25f);
    EXPECT_DOUBLE_EQ(block->GetTOT1(), 1234.5);
    EXPECT_DOUBLE_EQ(block->GetTOT2(), 6.5);
    EXPECT_FLOAT_EQ(block->SensorTemperature(), 21.5f);

    struct TCase
    {
        uint8_t Code;
        const char *Unit;
    };
    // The unit text follows the holder's code: 32 and 33 have texts of their own, while 34 falls
    // back to the text set as the QV unit. The made-up "qv" makes that fallback visible.
    block->SetQVUnit(QStringLiteral("qv"));
    for (const TCase &c : {TCase{32, "°C"}, TCase{33, "°F"}, TCase{34, "qv"}}) {
        SCOPED_TRACE(c.Code);
        holder->SetSensorTempValueUnitCode(c.Code);
        EXPECT_EQ(block->SensorTemperatureUnit(), QString::fromUtf8(c.Unit));
    }
}

TEST(AdditionalDevStatusAndErrorT400, LevelStatusIsByteZeroBitByBit)
{
    auto status = Make<TAdditionalDevStatusAndErrorT400>();
    // 0x05 is binary 101, so bits 0 and 2 are set: tank full and level lost. Bit 1, tank empty,
    // stays clear, and so does bit 7, read through the array.
    status->SetDevStatusByteIndex(0, 0x05);
    const TTransAddST_LevelStatus s = status->LevelStatus();
    EXPECT_TRUE(s.TankFull());
    EXPECT_FALSE(s.TankEmpty());
    EXPECT_TRUE(s.LevelLost());
    EXPECT_FALSE(s.LevelStatus[7]);
}

TEST(T400DevFeatureFlagsHolder, FiveBytesAndTwoLockedDigitsInByteFour)
{
    auto flags = Make<TT400DevFeatureFlagsHolder>();
    EXPECT_EQ(flags->ByteCounts(), 5);
    EXPECT_EQ(flags->FeatureFlagsBits()->Count(), 0);
    ASSERT_EQ(flags->FeatureFlagsDigits()->Count(), 2);
    // Both lists are locked, so Add returns null and their counts cannot grow from outside.
    EXPECT_EQ(flags->FeatureFlagsDigits()->Add(), nullptr);
    EXPECT_EQ(flags->FeatureFlagsBits()->Add(), nullptr);

    // 0x0E is binary 1110. The low pair of bits, 10, gives digit 10 the value 2, and the next
    // pair, 11, gives digit 11 the value 3.
    ASSERT_TRUE(flags->SetByteValue(4, 0x0E));
    TFeatureDigitsItem *ble = flags->FeatureFlagsDigits()->FoundItemByDigitID(10);
    TFeatureDigitsItem *p00a = flags->FeatureFlagsDigits()->FoundItemByDigitID(11);
    ASSERT_NE(ble, nullptr);
    ASSERT_NE(p00a, nullptr);
    EXPECT_EQ(ble->CaptionName(), QStringLiteral("BLE default mode"));
    EXPECT_EQ(p00a->CaptionName(), QStringLiteral("P00a default value"));
    EXPECT_EQ(ble->Value(), 2);
    EXPECT_EQ(ble->GetNameFromSelectedVNListBySelfValue(), QStringLiteral("Always OFF"));
    EXPECT_EQ(p00a->Value(), 3);
    // The value 3 has no entry in this digit's name list, and the lookup answers with an empty
    // string; the value itself is still kept.
    EXPECT_EQ(p00a->GetNameFromSelectedVNListBySelfValue(), QString());
}

} // namespace t400datatest
