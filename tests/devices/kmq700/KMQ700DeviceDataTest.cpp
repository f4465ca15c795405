// The KMQ700's device data: its status and mode texts and the level by the mode without a
// bound holder, the sensor temperature in QV, and the flow switch of its feature flags.

#include "KMQ700DeviceData.h"
#include "Persistent.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// The block as the engine makes it, unbound: PV 3.2, SV 4.4, TV 5.5, stored level 1.0.
std::unique_ptr<THART_OstKMQ700MeasBlock> Block()
{
    // PV, SV, TV and the stored level all differ, so a level read later shows which of them it
    // came from. If SetLEV ran last, SV would be 1.0 and modes 3 and 5 could not be told from the
    // stored level.
    std::unique_ptr<THART_OstKMQ700MeasBlock> block(NewObject<THART_OstKMQ700MeasBlock>(nullptr));
    block->SetLEV(1.0f); // first: the stored level also becomes SV
    block->SetPV(3.2f);
    block->SetSV(4.4f);
    block->SetTV(5.5f);
    return block;
}

// The mode picks the source of the level: mode 1 takes PV (3.2), modes 3 and 5 take SV (4.4), mode
// 6 takes TV (5.5), and the rest give the stored 1.0. Modes from 5 up have no name.
TEST(KMQ700MeasBlock, StatusModeAndLevelFollowTheErrorAndStatusWords)
{
    struct TCase
    {
        uint16_t Error, Mode;
        const char *Long, *Short, *ModeText, *ModeShort;
        float Level;
    };
    // 0x0900 sets both 0x0100 and 0x0800 and reports Err7, although 0x0800 alone reports Pt. Err,
    // so the former takes precedence. 0x4000 and 0xC000 give empty texts, not "Ok".
    const TCase cases[] = {
        {0x0000, 0, "Ok", "", "Distance", "Dist", 1.0f},
        {0x4000, 1, "", "", "Level", "Lev", 3.2f},
        {0xC000, 2, "", "", "Volume", "Vol", 1.0f},
        {0x0900, 3, "Err7 -> \u201ELong\u201D ringdown", "Err7", "Mass", "Mass", 4.4f},
        {0x0001, 4, "No Echo (Err2) -> Echo loss (No echo received (no reflection))", "No Echo (Err2)", "Flow", "Flow",
         1.0f},
        {0x2000, 5, "Err19 -> Range adjustment failure", "Err19", "", "", 4.4f},
        {0x0800, 6, "Pt. Err -> Break in the temperature sensor circuit", "Pt. Err", "", "", 5.5f},
        {0x0000, 7, "Ok", "", "", "", 1.0f},
    };
    auto block = Block();
    EXPECT_FALSE(block->RelayPresent());
    // One block serves all cases, so each SetES must fully replace the state left by the case
    // before it.
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Mode);
        block->SetES(THART_ERRSTAT{c.Error, c.Mode});
        EXPECT_EQ(block->GetStatusStateInStr(), QString::fromUtf8(c.Long));
        EXPECT_EQ(block->GetShortStatusStateInStr(), QString::fromUtf8(c.Short));
        EXPECT_EQ(block->GetModeStateInStr(), QString::fromLatin1(c.ModeText));
        EXPECT_EQ(block->GetShortModeStateInStr(), QString::fromLatin1(c.ModeShort));
        EXPECT_FLOAT_EQ(block->LEV(), c.Level);
    }
}

TEST(KMQ700MeasBlock, SensorTemperatureIsCarriedInQV)
{
    auto block = Block();
    block->SetSensorTemp(21.5f);
    block->SetSensorTempUnitANDUnitCode(QStringLiteral("degF"), 33);
    EXPECT_FLOAT_EQ(block->QV(), 21.5f);
    EXPECT_FLOAT_EQ(block->SensorTemperature(), 21.5f);
    EXPECT_EQ(block->SensorTemperatureUnitCode(), 33);
    // The unit text does not come back as it was given: "degF" with code 33 reads as the degree
    // sign and F.
    EXPECT_EQ(block->SensorTemperatureUnit(), QStringLiteral("°F"));
}

TEST(KMQ700VariablesExtHolder, StartsInMetresDegreesAndMilliampere)
{
    // These are HART unit codes: 45 is metre, 32 degree Celsius and 39 milliampere.
    std::unique_ptr<TOstKMQ700VariablesExtHolder> holder(NewObject<TOstKMQ700VariablesExtHolder>(nullptr));
    EXPECT_EQ(holder->PVValueUnitCode(), 45);
    EXPECT_EQ(holder->LevDistValueUnitCode(), 45);
    EXPECT_EQ(holder->SensorTempValueUnitCode(), 32);
    EXPECT_EQ(holder->OutputCurrentValueUnitCode(), 39);
    EXPECT_EQ(holder->BaseValueUnitCode(), 0);
    EXPECT_EQ(holder->TOT1(), 0u);
}

TEST(KMQ700FeatureFlags, FlowMeasurementIsOffOnlyAtDigitValueOne)
{
    struct TCase
    {
        uint8_t Byte0;
        bool Enabled;
    };
    // The digit lies in bits 2 and 3 of byte 0. 0x04 gives 1, which switches flow off; 0x08 gives
    // 2 and 0x0C gives 3. 0x10 and 0xF3 have both bits clear and give 0, so the other bits have no
    // influence.
    const TCase cases[] = {{0x00, true}, {0x04, false}, {0x08, true}, {0x0C, true}, {0x10, true}, {0xF3, true}};
    std::unique_ptr<TKMQ700DevFeatureFlagsHolder> flags(NewObject<TKMQ700DevFeatureFlagsHolder>(nullptr));
    EXPECT_EQ(flags->FeatureFlagsBits()->Count(), 0);
    ASSERT_EQ(flags->FeatureFlagsDigits()->Count(), 1);
    const TFeatureDigitsItem *digit = flags->FeatureFlagsDigits()->FoundItemByDigitID(1);
    ASSERT_NE(digit, nullptr);
    EXPECT_EQ(digit->CaptionName(), QStringLiteral("Disable/Enable flow measurement"));
    // A further digit is turned down with a null result, so a caller cannot use the returned item
    // unchecked.
    EXPECT_EQ(flags->FeatureFlagsDigits()->AddNewItem(2, 2, 0, 0, 1, true, true, QStringLiteral("x")), nullptr);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Byte0);
        flags->SetByteValue(0, c.Byte0);
        EXPECT_EQ(flags->IsFlowMeasureModeEnabled(), c.Enabled);
    }
}

} // namespace
