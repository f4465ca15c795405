// The LNG700 measured-value block: its sensors, their statistics and the block's texts.

#include "LNG700MeasBlock.h"
#include "Persistent.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// One sensor's reading for SetReadings. Its place in the list gives the sensor number, counted
// from 1.
struct TSensorReading
{
    float Value;
    bool Error;
};

std::unique_ptr<THART_OstLNG700MeasBlock> NewBlock()
{
    return std::unique_ptr<THART_OstLNG700MeasBlock>(NewObject<THART_OstLNG700MeasBlock>(nullptr));
}

// Sets the count first, since Items(i) must exist before it is filled. Count, values and error
// flags go in as one update, so the statistics are checked against the finished set. Callers must
// stay within the 15 sensors the list can hold.
void SetReadings(TTempSensorItemsMB &aSensors, const std::vector<TSensorReading> &aReadings)
{
    aSensors.BeginUpdate();
    aSensors.SetSensorNumber(uint8_t(aReadings.size()));
    for (size_t i = 0; i < aReadings.size(); ++i) {
        aSensors.Items(int(i))->SetValue(aReadings[i].Value);
        aSensors.Items(int(i))->SetSensErrorOn(aReadings[i].Error);
    }
    aSensors.EndUpdate();
}

} // namespace

TEST(LNG700Sensors, CountStopsAtFifteenNumberedAndCaptionedInOrder)
{
    auto block = NewBlock();
    TTempSensorItemsMB *sensors = block->TempSensors();
    // Asks for more than the list takes; the count stops at 15 without failing.
    sensors->SetCount(20);
    ASSERT_EQ(sensors->Count(), 15);
    EXPECT_TRUE(sensors->IsFull());
    EXPECT_EQ(sensors->AddNewSensor(), nullptr);
    for (int i = 0; i < 15; ++i) {
        // Items counts from 0, but SensorIndex and the caption count from 1, so Items(0) is Sensor
        // 01. Index 15 is therefore just past the end, where GetSensor gives nullptr and DelSensor
        // false.
        EXPECT_EQ(sensors->Items(i)->SensorIndex(), uint32_t(i + 1));
        EXPECT_EQ(sensors->Items(i)->Caption(), QStringLiteral("Sensor %1").arg(i + 1, 2, 10, QLatin1Char('0')));
    }
    EXPECT_EQ(sensors->GetSensor(15), nullptr);
    EXPECT_FALSE(sensors->DelSensor(15));
}

TEST(LNG700Sensors, StatisticsLeaveSensorsInErrorOut)
{
    struct TCase
    {
        const char *Name;
        std::vector<TSensorReading> Readings;
        float Max;
        int32_t MaxNumber;
        float Min;
        int32_t MinNumber;
        float Average;
    };
    // The sensor in error holds the highest value in the first two cases, so counting it would
    // show at once. In the first, 25.5 is left out and the average is (20 + 19) / 2 = 19.5.
    // Numbers keep the sensor's place in the whole list, so the minimum is sensor 3, not 2.
    const TCase cases[] = {
        {"middle in error", {{20.0f, false}, {25.5f, true}, {19.0f, false}}, 20.0f, 1, 19.0f, 3, 19.5f},
        {"first in error above all", {{90.0f, true}, {20.0f, false}, {10.0f, false}}, 20.0f, 2, 10.0f, 3, 15.0f},
        {"ties keep the earlier", {{5.0f, false}, {5.0f, false}}, 5.0f, 1, 5.0f, 1, 5.0f},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // A new block for each case, so that no position or average carries over from the one
        // before.
        auto block = NewBlock();
        SetReadings(*block->TempSensors(), c.Readings);
        EXPECT_FLOAT_EQ(block->MaxTemperature(), c.Max);
        EXPECT_EQ(block->MaxTemperatureSensorIndex(), c.MaxNumber);
        EXPECT_FLOAT_EQ(block->MinTemperature(), c.Min);
        EXPECT_EQ(block->MinTemperatureSensorIndex(), c.MinNumber);
        EXPECT_FLOAT_EQ(block->AVGTemperature(), c.Average);
    }
}

TEST(LNG700Sensors, AllInErrorGivesNoPositionsAndAverageZero)
{
    auto block = NewBlock();
    // Good readings first, so that positions exist which the second call has to take back to -1.
    SetReadings(*block->TempSensors(), {{20.0f, false}, {30.0f, false}});
    SetReadings(*block->TempSensors(), {{20.0f, true}, {30.0f, true}});
    EXPECT_EQ(block->MaxTemperatureSensorIndex(), -1);
    EXPECT_EQ(block->MinTemperatureSensorIndex(), -1);
    EXPECT_FLOAT_EQ(block->AVGTemperature(), 0.0f);
}

TEST(LNG700Sensors, PositionsFollowEveryCountChange)
{
    auto block = NewBlock();
    TTempSensorItemsMB *sensors = block->TempSensors();
    SetReadings(*sensors, {{1, false}, {2, false}, {3, false}, {4, false}, {9, false}});
    ASSERT_EQ(block->MaxTemperatureSensorIndex(), 5);

    struct TCase
    {
        int Count;
        int32_t MaxNumber;
        int32_t MinNumber;
        float Average;
    };
    // Cutting to 3 drops the 9 that was the maximum, so sensor 3 takes over and the average is (1
    // + 2 + 3) / 3 = 2. With no sensors left, the positions are -1 and the average is 0 rather
    // than a division by zero.
    for (const TCase &c : {TCase{3, 3, 1, 2.0f}, TCase{0, -1, -1, 0.0f}}) {
        SCOPED_TRACE(c.Count);
        sensors->SetCount(c.Count);
        EXPECT_EQ(block->MaxTemperatureSensorIndex(), c.MaxNumber);
        EXPECT_EQ(block->MinTemperatureSensorIndex(), c.MinNumber);
        EXPECT_FLOAT_EQ(block->AVGTemperature(), c.Average);
    }
    // The mode text never names a sensor that is gone.
    block->SetES({0, 2});
    // With the maximum's position at -1, the text drops the number in brackets that it has when a
    // sensor holds the maximum.
    EXPECT_EQ(block->GetModeStateInStr(), QStringLiteral("Maximum"));
}

TEST(LNG700Sensors, UnitCodeChangeSwitchesEveryDisplayUnitWithOneNotice)
{
    auto block = NewBlock();
    TTempSensorItemsMB *sensors = block->TempSensors();
    // Unit and count are set before the handler is attached, so the counter sees the change from
    // 32 to 33 alone. Four sensors change their unit, yet one notice comes.
    sensors->SetTempUnitCode(32);
    sensors->SetCount(4);
    int notices = 0;
    sensors->SetOnChanged([&notices](QObject *) { ++notices; });
    sensors->SetTempUnitCode(33);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(sensors->GetTempUnitStrKonverted(), QStringLiteral("°F"));
    for (int i = 0; i < sensors->Count(); ++i)
        EXPECT_EQ(sensors->Items(i)->ValueUnitKonverted(), QStringLiteral("°F"));
}

TEST(LNG700Sensors, LinkLeavesTheSensorWhenItsObserverGoes)
{
    auto block = NewBlock();
    block->TempSensors()->SetCount(1);
    TOneTempSensorItemMB *sensor = block->TempSensors()->Items(0);
    int calls = 0;
    {
        TOneTempSensorMBEventsLink link;
        // Adds the sensor's number, which is 1 here, so the sum equals the number of calls. A link
        // registered twice that was also called twice would give 2.
        link.SetOnChange([&calls](QObject *, int32_t aIndex) { calls += aIndex; });
        sensor->RegisterLink(&link);
        sensor->RegisterLink(&link);
        EXPECT_EQ(sensor->LinkCount(), 1);
        sensor->SetValue(12.5f);
        EXPECT_EQ(calls, 1);
    }
    // The link went out of scope above and took itself off the sensor, so the next change calls
    // nothing.
    EXPECT_EQ(sensor->LinkCount(), 0);
    sensor->SetValue(13.5f);
    EXPECT_EQ(calls, 1);

    // A sensor that goes first leaves its links free to go later.
    auto link = std::make_unique<TOneTempSensorMBEventsLink>();
    block->TempSensors()->Items(0)->RegisterLink(link.get());
    // Removing the sensor also leaves the pointer named sensor dangling; it must not be used from
    // here on. The link outlives its sensor, and its destruction must not reach back to it.
    block->TempSensors()->SetCount(0);
    link.reset();
}

TEST(LNG700MeasBlock, PVValidityAndTexts)
{
    auto block = NewBlock();
    block->SetES({0, 0});
    // No error bit is set, so -500 is invalid by its value alone.
    block->SetPV(-500.0f);
    EXPECT_FALSE(block->PV_Valid());
    block->SetPV(21.0f);
    EXPECT_TRUE(block->PV_Valid());

    struct TCase
    {
        uint16_t Error;
        const char *Short;
        const char *Long;
        bool PVValid;
    };
    // The PV stays at 21 throughout, so validity depends on the error word alone. 0x0801 also
    // contains the short circuit bit 0x0800, but the text for 0x0001 wins. 0x0200 has a text and
    // still leaves the PV valid. 0x8000 gives no text, not even Ok.
    const TCase cases[] = {
        {0x0000, "", "Ok", true},
        {0x0801, "Err2", "Err2 -> No input signal (Sensor not found)", false},
        {0x0800, "Sens. Short Circ.", "Sens. Short Circ. -> Sensor short circuit", false},
        {0x0200, "Sens. Mult. Addr.", "Sens. Mult. Addr. -> Sensor multiple address", true},
        {0x8000, "", "", true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Error);
        block->SetES({c.Error, 0});
        EXPECT_EQ(block->GetShortStatusStateInStr(), QString::fromUtf8(c.Short));
        EXPECT_EQ(block->GetStatusStateInStr(), QString::fromUtf8(c.Long));
        EXPECT_EQ(block->PV_Valid(), c.PVValid);
    }
}

TEST(LNG700MeasBlock, ModeTextsNameTheirSensor)
{
    auto block = NewBlock();
    TTempSensorItemsMB *sensors = block->TempSensors();
    // Readings and selection are chosen so that the modes name different sensors: maximum 2,
    // minimum 1, selected 3. A text that took the wrong position would show.
    SetReadings(*sensors, {{10, false}, {30, false}, {20, false}});
    sensors->SetSelectedSensorIndex(3);
    EXPECT_TRUE(sensors->Items(2)->Selected());
    struct TCase
    {
        uint16_t Mode;
        const char *Long;
        const char *Short;
    };
    // Average belongs to no single sensor and has no number. Mode 5 is unknown and gives empty
    // texts.
    const TCase cases[] = {
        {0, "Average", "Avg"},
        {1, "Selected sensor (3)", "S. Sens (3)"},
        {2, "Maximum (2)", "Max (2)"},
        {3, "Minimum (1)", "Min (1)"},
        {5, "", ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Mode);
        block->SetES({0, c.Mode});
        EXPECT_EQ(block->GetModeStateInStr(), QString::fromUtf8(c.Long));
        EXPECT_EQ(block->GetShortModeStateInStr(), QString::fromUtf8(c.Short));
    }
}

TEST(LNG700MeasBlock, PVUnitCodeGivesTheTemperatureText)
{
    auto block = NewBlock();
    // Both codes are set in turn, so the second call is a real change whatever unit a new block
    // starts with.
    block->SetPVUnitCode(33);
    EXPECT_EQ(block->PVUnit(), QStringLiteral("°F"));
    block->SetPVUnitCode(32);
    EXPECT_EQ(block->PVUnit(), QStringLiteral("°C"));
}

TEST(LNG700MeasBlock, ClearValuesEmptiesTheSensorsWithoutNotice)
{
    auto block = NewBlock();
    block->TempSensors()->SetCount(3);
    // Sensors and warning bits start out non-empty so that clearing them can be seen. The handler
    // is attached after this setup, so any notice counted would come from ClearValues.
    block->SetWarningBits(5);
    int notices = 0;
    block->SetOnChanged([&notices](QObject *) { ++notices; });
    block->ClearValues();
    EXPECT_EQ(block->TempSensors()->Count(), 0);
    EXPECT_EQ(block->WarningBits(), 0);
    EXPECT_EQ(notices, 0);
}
