// The GL900's measured values block and its command 141 holder.

#include "GL900DeviceData.h"

#include <gtest/gtest.h>

namespace gl900devicedatatest {

template <class T> std::unique_ptr<T> New()
{
    return std::unique_ptr<T>(NewObject<T>(nullptr));
}

TEST(GL900DeviceData, Bit9IsTheNearBlockingRange)
{
    auto b = New<THART_OstGL900MeasBlock>();
    b->SetES(THART_ERRSTAT{0x0200, 0});
    EXPECT_EQ(b->GetShortStatusStateInStr(), QStringLiteral("Err5"));
    EXPECT_EQ(b->GetStatusStateInStr(), QStringLiteral("Err5 -> Echo in near blocking range"));
}

TEST(GL900DeviceData, HolderUpdateCarriesTheSensorTemperatureIntoQV)
{
    auto h = New<TOstGL900VariablesExtHolder>();
    auto b = New<THART_OstGL900MeasBlock>();
    b->SetVariablesExtHolder(h.get());
    h->BeginUpdate();
    h->SetSensorTempValue(21.5);
    h->SetSensorTempValueUnitCode(32);
    h->SetSensorTempValueUnitStr(QStringLiteral("whatever"));
    h->SetSVValue(1.25);
    h->SetTOT1Int(99);
    h->EndUpdate();
    EXPECT_FLOAT_EQ(b->QV(), 21.5f);
    EXPECT_FLOAT_EQ(b->SensorTemperature(), 21.5f);
    EXPECT_EQ(b->SensorTemperatureUnit(), QStringLiteral("°C"));
    EXPECT_EQ(b->SensorTemperatureUnitCode(), 32);
    EXPECT_FLOAT_EQ(b->SV(), 1.25f);
    EXPECT_EQ(b->GetTOT1(), 0.0);
    b->SetVariablesExtHolder(nullptr);
}

TEST(GL900DeviceData, LevelIsNotCopiedIntoSV)
{
    auto b = New<THART_OstGL900MeasBlock>();
    EXPECT_FALSE(b->EnabledSetLevValueToSVValue());
    b->SetSV(1.0f);
    b->SetLEV(5.0f);
    EXPECT_FLOAT_EQ(b->SV(), 1.0f);
}

TEST(GL900DeviceData, AssignToCopiesCountersButNotTheTime)
{
    auto a = New<TOstGL900VariablesExtHolder>();
    auto c = New<TOstGL900VariablesExtHolder>();
    a->SetClock([] { return TDateTime(45000.5); });
    a->BeginUpdate();
    a->SetRestartCounter(4);
    a->SetWatchdogCounter(5);
    a->SetLastWatchdogReason(6);
    a->SetRCWCLWRValid(true);
    a->SetTOT2Fract(7);
    a->EndUpdate();
    ASSERT_EQ(a->LastUpdateTime(), TDateTime(45000.5));
    c->Assign(a.get());
    EXPECT_EQ(c->RestartCounter(), 4);
    EXPECT_EQ(c->WatchdogCounter(), 5);
    EXPECT_EQ(c->LastWatchdogReason(), 6);
    EXPECT_TRUE(c->RCWCLWRValid());
    EXPECT_EQ(c->TOT2Fract(), 7u);
    EXPECT_EQ(c->LastUpdateTime(), TDateTime(0));
}

} // namespace gl900devicedatatest
