// The shared echo device data: the variables holder's setter rule, update notices,
// time stamp and assignment; the measurement block's take-over, texts and level by the
// holder's age and the mode; the 700-series feature flags and error masks.

#include "DateTimeUtils.h"
#include "EchoDevErrorMasksHolders.h"
#include "K700DeviceData.h"
#include "KMQ700DeviceData.h"
#include "Kx700ProDeviceData.h"
#include "Persistent.h"

#include <gtest/gtest.h>
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

// Checks the 700-series device data objects on their own, with no line or network behind them.
// Records go into a variables holder inside one update bracket, and the holder's change notice
// carries them on to a measurement block bound to it. Test clocks replace the holder's time
// source, because the stamp left at the end of an update decides which level the block reports.
// The flag and mask holders stand apart from that path and are checked as fixed tables that refuse
// additions.
template <class T> std::unique_ptr<T> Make()
{
    // The object is created without an owner, so the unique_ptr is the one that deletes it.
    return std::unique_ptr<T>(NewObject<T>(nullptr));
}

// Fills a holder as one command 141 record does.
void FillRecord(TOstKR700VariablesExtHolder &h, double aDist)
{
    h.BeginUpdate();
    h.SetErrorAndStatusBits(THART_ERRSTAT{0, 0x4001});
    h.SetPVValue(1.5);
    h.SetLevDistValueUnitStr(QStringLiteral("m"));
    h.SetLevDistValueUnitCode(45);
    h.SetLevelValue(2.5);
    h.SetDistValue(aDist);
    h.SetSensorTempValueUnitStr(QStringLiteral("degC"));
    h.SetSensorTempValueUnitCode(32);
    h.SetSensorTempValue(21.5);
    h.SetOutputCurrentValue(12.0);
    h.SetTOT1Int(7);
    h.EndUpdate();
}

TEST(EchoVariablesExtHolder, StartsWithTheRecordDefaults)
{
    // No record has been set yet, so these are the holder's own starting values. A time stamp of 0
    // means no update has ended so far.
    auto h = Make<TOstKR700VariablesExtHolder>();
    EXPECT_EQ(h->PVValueUnitCode(), 45);
    EXPECT_EQ(h->LevDistValueUnitCode(), 45);
    EXPECT_EQ(h->SensorTempValueUnitCode(), 32);
    EXPECT_EQ(h->OutputCurrentValueUnitCode(), 39);
    EXPECT_EQ(h->TOTUnitCode(), 0);
    EXPECT_FALSE(h->PVValueUnitStr().isEmpty());
    EXPECT_EQ(h->LastUpdateTime(), 0);
}

TEST(EchoVariablesExtHolder, ARepeatedRecordChangesNothingButStillEndsItsUpdateAndStampsTheTime)
{
    auto h = Make<TOstKR700VariablesExtHolder>();
    double clock = 100;
    // The lambda reads clock by reference, so assigning a new value to clock later moves the
    // holder's time without setting it again.
    h->SetClock([&] { return clock; });
    int changed = 0;
    int ended = 0;
    h->SetOnChanged([&](QObject *) { ++changed; });
    h->SetOnEndUpdate([&](QObject *) { ++ended; });
    FillRecord(*h, 4.0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(h->LastUpdateTime(), 100);
    clock = 200;
    // All values equal those already held, so the change count stays at 1. The end notice and the
    // stamp depend on the bracket closing, not on a difference, which lets a reader tell a live
    // but steady device from a silent one.
    FillRecord(*h, 4.0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(h->LastUpdateTime(), 200);
}

TEST(EchoVariablesExtHolder, ANaNAlwaysCountsAsAChange)
{
    auto h = Make<TOstKR700VariablesExtHolder>();
    int changed = 0;
    h->SetOnChanged([&](QObject *) { ++changed; });
    // There is no update bracket here, so each setter that sees a change notifies at once. NaN
    // compares unequal to itself, so the second NaN counts too: first NaN 1, second NaN 2, 1.0
    // makes 3, and the repeated 1.0 adds nothing.
    h->SetPVValue(NAN);
    h->SetPVValue(NAN);
    h->SetPVValue(1.0);
    h->SetPVValue(1.0);
    EXPECT_EQ(changed, 3);
}

TEST(EchoVariablesExtHolder, StableAndNoEchoComeFromTheirBits)
{
    auto h = Make<TOstKR700VariablesExtHolder>();
    EXPECT_FALSE(h->IsValueStableValid());
    EXPECT_FALSE(h->IsNoEcho());
    // Both answers were false on the fresh holder, so the bits set here are what turns them true.
    h->SetErrorAndStatusBits(THART_ERRSTAT{0x0001, 0x4000});
    EXPECT_TRUE(h->IsValueStableValid());
    EXPECT_TRUE(h->IsNoEcho());
}

TEST(EchoVariablesExtHolder, AssignToCopiesEverythingButTheTimeStampAndRefusesAnotherClass)
{
    auto from = Make<TOstKR700VariablesExtHolder>();
    from->SetClock([] { return 55.0; });
    FillRecord(*from, 9.0);
    auto to = Make<TOstKR700VariablesExtHolder>();
    int changed = 0;
    to->SetOnChanged([&](QObject *) { ++changed; });
    // The target sends one notice for the whole copy, not one per value.
    from->AssignTo(to.get());
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(to->DistValue(), 9.0);
    EXPECT_EQ(to->TOT1Int(), 7u);
    EXPECT_EQ(to->ErrorAndStatusBits(), from->ErrorAndStatusBits());
    EXPECT_EQ(to->SensorTempValueUnitStr(), QStringLiteral("degC"));
    // The source was stamped 55 when its record ended. The target keeps 0, since the copy is not
    // an update received from a device.
    EXPECT_EQ(to->LastUpdateTime(), 0);

    // The holder classes of the other members are refused with an exception, even though they hold
    // the same kind of data.
    auto other = Make<TOstKV700VariablesExtHolder>();
    EXPECT_ANY_THROW(from->AssignTo(other.get()));
    auto kx = Make<TOstKx700ProVariablesExtHolder>();
    EXPECT_ANY_THROW(from->AssignTo(kx.get()));
}

TEST(EchoMeasBlock, TakesTheHolderOverOnItsChangeInTheOrderOfTheSteps)
{
    auto h = Make<TOstKR700VariablesExtHolder>();
    auto block = Make<THART_OstKR700MeasBlock>();
    EXPECT_FALSE(block->GetRelayPresent());
    // Binding puts the block's own handler into the holder's OnChanged slot. A test that set its
    // own handler there afterwards would cut the block off.
    block->SetVariablesExtHolder(h.get());
    EXPECT_TRUE(bool(h->OnChanged()));
    int blockChanges = 0;
    block->SetOnChanged([&](QObject *) { ++blockChanges; });
    FillRecord(*h, 4.0);
    // The holder's single notice for the bracket gives a single notice of the block, so a listener
    // sees the complete record and no half-filled state.
    EXPECT_EQ(blockChanges, 1);
    EXPECT_EQ(block->GetES(), (THART_ERRSTAT{0, 0x4001}));
    EXPECT_FLOAT_EQ(block->PV(), 1.5f);
    EXPECT_FLOAT_EQ(block->Current(), 12.0f);
    EXPECT_FLOAT_EQ(block->LEV(), 2.5f);
    EXPECT_FLOAT_EQ(block->Dist(), 4.0f);
    EXPECT_EQ(block->LEVDistUnit(), QStringLiteral("m"));
    EXPECT_EQ(block->DistUnit(), QStringLiteral("m"));
    EXPECT_EQ(block->GetDistUnitCode(), 45);
    EXPECT_FLOAT_EQ(block->SensorTemperature(), 21.5f);
    EXPECT_EQ(block->SensorTemperatureUnitCode(), 32);
    // The holder was given the text "degC", yet the block answers "°C": it does not pass the
    // holder's temperature text through, unlike the "m" above.
    EXPECT_EQ(block->SensorTemperatureUnit(), QStringLiteral("°C"));
    // The block goes first while the holder lives on. Its destructor must clear the handler, or
    // the holder's next change would call into a deleted block.
    block.reset();
    EXPECT_FALSE(bool(h->OnChanged()));
}

TEST(EchoMeasBlock, ModeTextsByTheModeBitsAndNoneFromFiveOn)
{
    struct TCase
    {
        uint16_t Status;
        const char *Long;
        const char *Short;
    };
    const TCase cases[] = {{0, "Distance", "Dist"}, {1, "Level", "Lev"}, {2, "Volume", "Vol"}, {3, "Mass", "Mass"},
                           {4, "Flow", "Flow"},     {5, "", ""},         {6, "", ""},         {7, "", ""}};
    auto block = Make<THART_OstKV700MeasBlock>();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Status);
        // The mode sits in the low bits of the status word, the second field. No holder is bound,
        // so the block's texts depend on what SetES stores.
        block->SetES(THART_ERRSTAT{0, c.Status});
        EXPECT_EQ(block->GetModeStateInStr(), QString::fromLatin1(c.Long));
        EXPECT_EQ(block->GetShortModeStateInStr(), QString::fromLatin1(c.Short));
    }
}

// The level line of the measurement window (Level()) in each of the eight modes after a
// record of the bound holder stamped after the block took it over (the holder is newer)
// or long before (older). The block holds PV 10, SV 11, TV 12; the record's level is 2.5.
template <class TBlock, class THolder> std::array<float, 8> LevelInEachMode(bool aHolderNewer)
{
    // The holder is declared before the block, so it is destroyed after it and is still there when
    // the block unhooks itself.
    auto holder = Make<THolder>();
    auto block = Make<TBlock>();
    block->SetVariablesExtHolder(holder.get());
    // Now() + 1.0 stays ahead of the moment of binding however long the loop runs, while 1.0 lies
    // far behind it.
    const TDateTime stamp = aHolderNewer ? Now() + 1.0 : 1.0;
    holder->SetClock([stamp] { return stamp; });
    std::array<float, 8> levels{};
    for (uint16_t mode = 0; mode < levels.size(); ++mode) {
        // The record has no SV or TV, so they are put into the block directly, before the update
        // whose notice makes the block take over the rest.
        block->SetSV(11.0f);
        block->SetTV(12.0f);
        holder->BeginUpdate();
        // From mode 1 on, PV and level repeat, and the mode bits are the one difference that
        // triggers the take-over. The mode check after the update proves that it happened.
        holder->SetErrorAndStatusBits(THART_ERRSTAT{0, mode});
        holder->SetPVValue(10.0);
        holder->SetLevelValue(2.5);
        holder->EndUpdate();
        EXPECT_EQ(block->GetModeState(), mode);
        levels[mode] = block->Level();
    }
    return levels;
}

TEST(EchoMeasBlock, ANewerHolderGivesItsLevelInEveryModeAnOlderOneTheLevelByTheMode)
{
    using TLevels = std::array<float, 8>;
    const TLevels stored{2.5f, 2.5f, 2.5f, 2.5f, 2.5f, 2.5f, 2.5f, 2.5f};
    // The KR700 has no level by mode; the KV700 answers 0 where the mode has no level,
    // the Kx700Pro (and the KMQ700 on it) the stored level.
    EXPECT_EQ((LevelInEachMode<THART_OstKR700MeasBlock, TOstKR700VariablesExtHolder>(true)), stored);
    EXPECT_EQ((LevelInEachMode<THART_OstKR700MeasBlock, TOstKR700VariablesExtHolder>(false)), stored);
    EXPECT_EQ((LevelInEachMode<THART_OstKV700MeasBlock, TOstKV700VariablesExtHolder>(true)), stored);
    // Read by index, mode 1 gives PV 10, modes 3 and 5 give SV 11, mode 6 gives TV 12, and modes
    // 0, 2, 4 and 7 have no level.
    EXPECT_EQ((LevelInEachMode<THART_OstKV700MeasBlock, TOstKV700VariablesExtHolder>(false)),
              (TLevels{0.0f, 10.0f, 0.0f, 11.0f, 0.0f, 11.0f, 12.0f, 0.0f}));
    // The same choice by mode as for the KV700, with the stored 2.5 in place of 0 in modes 0, 2, 4
    // and 7.
    const TLevels kx700ByMode{2.5f, 10.0f, 2.5f, 11.0f, 2.5f, 11.0f, 12.0f, 2.5f};
    EXPECT_EQ((LevelInEachMode<THART_OstKx700ProMeasBlock, TOstKx700ProVariablesExtHolder>(true)), stored);
    EXPECT_EQ((LevelInEachMode<THART_OstKx700ProMeasBlock, TOstKx700ProVariablesExtHolder>(false)), kx700ByMode);
    EXPECT_EQ((LevelInEachMode<THART_OstKMQ700MeasBlock, TOstKMQ700VariablesExtHolder>(true)), stored);
    EXPECT_EQ((LevelInEachMode<THART_OstKMQ700MeasBlock, TOstKMQ700VariablesExtHolder>(false)), kx700ByMode);
}

TEST(EchoDevFeatureFlagsHolder, FlowMeasureModeByDigitOne)
{
    auto flags = std::make_unique<TKR700DevFeatureFlagsHolder>();
    EXPECT_EQ(flags->ByteCounts(), 4);
    EXPECT_EQ(flags->FeatureFlagsBits()->Count(), 0);
    ASSERT_EQ(flags->FeatureFlagsDigits()->Count(), 1);
    TFeatureDigitsItem *item = flags->FeatureFlagsDigits()->FoundItemByDigitID(1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->RWIndex(), 1);
    // Start 3 and width 2 mean the digit covers bits 3 and 4. The sense is inverted: value 0
    // stands for enabled flow and 1 for disabled.
    EXPECT_EQ(item->BitStartIndex(), 3);
    EXPECT_EQ(item->BitsWidth(), 2);
    EXPECT_EQ(item->GetNameFromSelectedVNListByValue(0), QStringLiteral("Enabled flow"));
    EXPECT_EQ(item->GetNameFromSelectedVNListByValue(1), QStringLiteral("Disabled flow"));
    // Adding is locked.
    EXPECT_EQ(flags->FeatureFlagsDigits()->Add(), nullptr);
    EXPECT_EQ(flags->FeatureFlagsBits()->Add(), nullptr);

    item->SetValue(0);
    EXPECT_TRUE(flags->IsFlowMeasureModeEnabled());
    item->SetValue(1);
    EXPECT_FALSE(flags->IsFlowMeasureModeEnabled());
    // With the digit gone the answer is false. A missing item must not be read as value 0, which
    // would mean enabled.
    flags->FeatureFlagsDigits()->Clear();
    EXPECT_FALSE(flags->IsFlowMeasureModeEnabled());
}

TEST(EchoDevErrorMasksHolder, SixteenNamedBitsWithTheirClassesAndHints)
{
    struct TCase
    {
        uint8_t Byte;
        uint8_t Bit;
        int32_t Class;
        const char *Caption;
        const char *Hint;
    };
    // A sample of the sixteen bits, taken from both bytes and both classes. Captions and hints are
    // compared exactly, so a text changed in the holder must be changed here as well.
    const TCase cases[] = {
        {0, 0, 2, "No echo", ""},
        {0, 1, 2, "EEPROM comm. error (HW error)", "Communication problems on SPI bus. EEPROM chip test failure!"},
        {0, 7, 1, "EEPROM was unitialized Factory defaulted",
         "EEPROM signature was corrupted. Factory default loaded on all blocks."},
        {1, 4, 1, "Calculation overflow or display formating error", ""},
        {1, 6, 1, "Internal integrity error", "Parameter, power, other"},
        {1, 7, 2, "Sensor power faliure",
         "Sensor puffer voltage charge timed out. Supply voltage may be too low or other HW failure (ex.: no sensor "
         "attached)"},
    };
    // The three members are checked through their common base against one table, so a bit that
    // differs in one of them fails here.
    std::unique_ptr<TEcho700DevErrorMasksHolder> holders[] = {std::make_unique<TKR700DevErrorMasksHolder>(),
                                                              std::make_unique<TKV700DevErrorMasksHolder>(),
                                                              std::make_unique<TKx700ProDevErrorMasksHolder>()};
    for (const auto &holder : holders) {
        TErrorMasksBitsItems *bits = holder->ErrorMasksBits();
        // Two bytes of eight bits each. A wrong count ends the test at once, leaving the remaining
        // holders unchecked.
        ASSERT_EQ(bits->Count(), 16);
        for (const TCase &c : cases) {
            SCOPED_TRACE(c.Caption);
            TErrorMasksBitsItem *item = bits->FoundItemByByteAndBitIndex(c.Byte, c.Bit);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->ErrorClassID(), c.Class);
            EXPECT_EQ(item->CaptionName(), QString::fromLatin1(c.Caption));
            EXPECT_EQ(item->CommentHintInfo(), QString::fromLatin1(c.Hint));
            EXPECT_TRUE(item->UsedOn());
            EXPECT_TRUE(item->Enabled());
        }
        EXPECT_EQ(bits->Add(), nullptr);
    }
}

} // namespace
