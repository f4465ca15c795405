// The GL900's measured values block and its command 141 holder.

#include "GL900DeviceData.h"

#include <gtest/gtest.h>

namespace gl900devicedatatest {

// Passes no owner to NewObject and puts the result in a unique_ptr, so a test's objects go at the
// end of its scope, the last declared first.
template <class T> std::unique_ptr<T> New()
{
    return std::unique_ptr<T>(NewObject<T>(nullptr));
}

// 0x0200 is 1 << 9. The long form is built from the short code, an arrow and the text, so both
// calls are checked on one error word.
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
    // The text is at odds with unit code 32 on purpose: the block must answer °C, which shows that
    // the holder's string is not what it reports for this variable.
    h->SetSensorTempValueUnitStr(QStringLiteral("whatever"));
    h->SetSVValue(1.25);
    // A value that must stay behind: the block's TOT1 is still 0.0 after the update, though the
    // holder has 99.
    h->SetTOT1Int(99);
    h->EndUpdate();
    EXPECT_FLOAT_EQ(b->QV(), 21.5f);
    EXPECT_FLOAT_EQ(b->SensorTemperature(), 21.5f);
    EXPECT_EQ(b->SensorTemperatureUnit(), QStringLiteral("°C"));
    EXPECT_EQ(b->SensorTemperatureUnitCode(), 32);
    EXPECT_FLOAT_EQ(b->SV(), 1.25f);
    EXPECT_EQ(b->GetTOT1(), 0.0);
    // Unbinds the holder while both objects still exist, so neither is destroyed with the link in
    // place.
    b->SetVariablesExtHolder(nullptr);
}

TEST(GL900DeviceData, LevelIsNotCopiedIntoSV)
{
    auto b = New<THART_OstGL900MeasBlock>();
    EXPECT_FALSE(b->EnabledSetLevValueToSVValue());
    // SV is set before LEV so that a copy would show: SV would then read 5.0 instead of 1.0.
    b->SetSV(1.0f);
    b->SetLEV(5.0f);
    EXPECT_FLOAT_EQ(b->SV(), 1.0f);
}

TEST(GL900DeviceData, AssignToCopiesCountersButNotTheTime)
{
    auto a = New<TOstGL900VariablesExtHolder>();
    auto c = New<TOstGL900VariablesExtHolder>();
    // A fixed clock makes the time stamp of the update predictable.
    a->SetClock([] { return TDateTime(45000.5); });
    a->BeginUpdate();
    a->SetRestartCounter(4);
    a->SetWatchdogCounter(5);
    a->SetLastWatchdogReason(6);
    a->SetRCWCLWRValid(true);
    a->SetTOT2Fract(7);
    a->EndUpdate();
    // Proves that the source has a time stamp; without it the check for 0 on the copy would pass
    // even if the time were copied.
    ASSERT_EQ(a->LastUpdateTime(), TDateTime(45000.5));
    c->Assign(a.get());
    EXPECT_EQ(c->RestartCounter(), 4);
    EXPECT_EQ(c->WatchdogCounter(), 5);
    EXPECT_EQ(c->LastWatchdogReason(), 6);
    EXPECT_TRUE(c->RCWCLWRValid());
    EXPECT_EQ(c->TOT2Fract(), 7u);
    EXPECT_EQ(c->LastUpdateTime(), TDateTime(0));
}


TEST(GL900DeviceData, EveryErrorBitHasItsShortCodeAndText)
{
    // Each of the 16 bits alone, no error at all, and one pair. 0x0C00 is 0x0400 with 0x0800, and
    // the lower one gives Sub0 rather than "t. Err".
    const struct
    {
        uint16_t Error;
        const char *Short;
        const char *Long;
    } cases[] = {
        {0x0000, "", "Ok"},
        {0x0001, "No Echo (Err2)", "No echo"},
        {0x0002, "Err3", "EEProm comm. error, HW error"},
        {0x0004, "Err16", "EEProm checksum error, Logical error in any block"},
        {0x0008, "Err13", "VM table error: L values monotonicity error"},
        {0x0010, "Err14", "VM table error: R values monotonicity error"},
        {0x0020, "Err12", "VM table error: Item count < 2"},
        {0x0040, "Err15", "VM table error: table overloaded"},
        {0x0080, "Err18", "EEPROM was uninitialized, Factory defaulted"},
        {0x0100, "Err7", "Long fall, Long finish"},
        {0x0200, "Err5", "Echo in near blocking range"},
        {0x0400, "Sub0", "Echo in far blocking range"},
        {0x0800, "t. Err", "Temperature sensor error"},
        {0x1000, "Err4", "Calculation overflow or display formating error"},
        {0x2000, "Err19", "Relay state update error"},
        {0x4000, "Err17", "Internal integrity error"},
        {0x8000, "", "Sensor power faliure"},
        {0x0C00, "Sub0", "Echo in far blocking range"}, // the lowest set bit wins
    };
    // One block serves all cases, so each SetES must fully replace the error word before it.
    auto b = New<THART_OstGL900MeasBlock>();
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.Error);
        b->SetES(THART_ERRSTAT{c.Error, 0});
        EXPECT_EQ(b->GetShortStatusStateInStr(), QString::fromLatin1(c.Short));
        // No error is the one case without an arrow. Bit 15 has an empty short code but keeps the
        // arrow, so its text begins with " -> ".
        const QString expected = c.Error == 0 ? QStringLiteral("Ok")
                                              : QString::fromLatin1(c.Short) + QStringLiteral(" -> ") +
                                                    QString::fromLatin1(c.Long);
        EXPECT_EQ(b->GetStatusStateInStr(), expected);
    }
}

TEST(GL900DeviceData, HolderUpdateCarriesEachVariableWithItsUnit)
{
    const struct
    {
        const char *Name;
        double PV, SV;
        uint8_t PVCode, SVCode;
        const char *PVUnit, *SVUnit;
    } cases[] = {
        {"metres and cubic metres", 2.5, 30.0, 45, 43, "m", "m3"},
        {"feet and litres", 8.2, 120.0, 44, 41, "ft", "l"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // A new holder and block for each case, so a value left from the metres case cannot pass
        // for one carried in the feet case.
        auto h = New<TOstGL900VariablesExtHolder>();
        auto b = New<THART_OstGL900MeasBlock>();
        b->SetVariablesExtHolder(h.get());
        h->BeginUpdate();
        h->SetPVValue(c.PV);
        h->SetPVValueUnitCode(c.PVCode);
        h->SetPVValueUnitStr(QString::fromLatin1(c.PVUnit));
        h->SetSVValue(c.SV);
        h->SetSVValueUnitCode(c.SVCode);
        h->SetSVValueUnitStr(QString::fromLatin1(c.SVUnit));
        h->EndUpdate();
        // The holder is given doubles and the block answers in single precision: 8.2 has no exact
        // binary form, so the expected value is narrowed to float first.
        EXPECT_FLOAT_EQ(b->PV(), float(c.PV));
        EXPECT_EQ(b->PVUnitCode(), c.PVCode);
        EXPECT_EQ(b->PVUnit(), QString::fromLatin1(c.PVUnit));
        EXPECT_FLOAT_EQ(b->SV(), float(c.SV));
        EXPECT_EQ(b->SVUnitCode(), c.SVCode);
        EXPECT_EQ(b->SVUnit(), QString::fromLatin1(c.SVUnit));
        b->SetVariablesExtHolder(nullptr);
    }
}

} // namespace gl900devicedatatest
