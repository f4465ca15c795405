// The KR700 and KV700 profile table without the window: each row's parameter value
// reaches its page, a missing parameter gives -1 for a digit and 0 for a value, the
// KV700 reads the flow method from P40's two rightmost digits, and the mode table
// without "Flow".

#include "BaseFrames.h"
#include "DeviceFrameEvents.h"
#include "K700Frames.h"
#include "K700ProfileFields.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "TankFlowFrames.h"
#include "VMTOnOffFrame.h"

#include <QLocale>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Carries parameter values through the profile table to real settings pages and reads them back,
// then checks the functions that turn parameters into version texts and a relay flag.
// TProfilePages builds the pages without their window and puts the choice tables on them first.
// Set fills the parameter holder, and Frames lends the pages out together with two callbacks that
// record their arguments. K700ApplyProfileFields moves the values, so the holder has to be filled
// before that call.
struct TProfilePages
{
    // The pages are given the addresses of these tables. Members are destroyed in reverse order of
    // declaration, so keeping the tables above the pages makes them outlive the pages.
    TMultiStrings Systems = K700CalcSystemAndUnitsTable();
    TMultiStrings Modes = K700MeasureModeAndUnitsTable();
    TStringHolder Operating;
    std::unique_ptr<TApplication_Frame> Application = std::make_unique<TApplication_Frame>();
    std::unique_ptr<TMeasureConfigFrameKx700> Config{CreateDeviceFrame<TMeasureConfigFrameKx700>()};
    std::unique_ptr<TOutputsFrameKx700> Outputs{CreateDeviceFrame<TOutputsFrameKx700>()};
    std::unique_ptr<TMeasureOptimalizeFrameKx700> Optimalize{CreateDeviceFrame<TMeasureOptimalizeFrameKx700>()};
    std::unique_ptr<TTankSiloAlakFrame> TankSilo = std::make_unique<TTankSiloAlakFrame>();
    std::unique_ptr<TAramlasMeresFrameKx700> Flow = std::make_unique<TAramlasMeresFrameKx700>();
    std::unique_ptr<TVMTOnOffWithRightPanel> VMT = std::make_unique<TVMTOnOffWithRightPanel>();
    QStringList MarkedLabels;
    std::vector<int32_t> TabModes;
    TParameterHolder Holder;

    TProfilePages()
    {
        QLocale::setDefault(QLocale::c());
        Operating.SetStrings(K700OperatingModes());
        Application->SetCalcSystemAndEngUnitsTable(&Systems);
        Application->SetOperatingModeTable(&Operating);
        Config->SetMeresModNum(5);
        Config->SetMeresiModAndMeasureUnitItemsTable(&Modes);
    }
    // The returned pointers are borrowed and both callbacks capture this, so the result must not
    // be used after this object is gone. Copies of it still write to the same two lists.
    TK700ProfileFrames Frames()
    {
        TK700ProfileFrames f;
        f.Application = Application.get();
        f.MeasureConfig = Config.get();
        f.Outputs = Outputs.get();
        f.Optimalize = Optimalize.get();
        f.TankSilo = TankSilo.get();
        f.FlowKx700 = Flow.get();
        f.VMT = VMT.get();
        f.MarkedLabels = [this](const QString &u) { MarkedLabels << u; };
        f.EnableTabsByMeasurementMode = [this](int32_t m) { TabModes.push_back(m); };
        return f;
    }
    // Adds the parameter when it is absent, otherwise overwrites it, so setting a number twice
    // leaves one item. A fresh item needs its number before a later lookup can find it.
    void Set(uint16_t aParam, float aValue)
    {
        TParameterItem *item = Holder.Parameters()->GetItemByPID(aParam);
        if (!item) {
            item = Holder.Parameters()->AddUsed();
            item->SetParameterNumberID(aParam);
        }
        item->SetValue(aValue);
    }
};

} // namespace

TEST(K700ProfileFields, EachRowsParameterValueReachesItsPage)
{
    TProfilePages p;
    // P0: operating mode 0, engineering unit 1, calculation system 1 (imperial: "inch").
    const std::vector<std::pair<uint16_t, float>> values = {
        {0, 110}, {1, 3},    {2, 11},  {3, 1},    {4, 12.5f}, {5, 0.4f}, {6, 9},   {7, 18},  {8, 6.5f},
        {10, 1},  {11, 9},   {12, 11}, {14, 3.5f}, {15, 2.5f}, {16, 7.9f}, {17, 2}, {20, 60}, {22, 1},
        {23, 2},  {24, 2},   {25, 1},  {26, 1.5f}, {27, 2.5f}, {28, 2},  {29, 0.7f}, {31, 340}, {32, 1.2f},
        {40, 21}, {41, 1.1f}, {42, 2.2f}, {43, 3.3f}, {44, 4.4f}, {45, 5.5f}, {46, 0.5f}, {47, 1},
    };
    for (const auto &[param, value] : values)
        p.Set(param, value);
    K700ApplyProfileFields(*p.Holder.Parameters(), p.Frames(), false);

    EXPECT_EQ(p.Application->OperatingMode_ItemIndex(), 0);
    EXPECT_EQ(p.Application->CalculationSystem_ItemIndex(), 1);
    EXPECT_EQ(p.Application->EngineeringUnits_ItemIndex(), 1);
    // Calling last() needs a non-empty list, so this check stops the test. Earlier labels are not
    // compared, whereas TabModes below must hold exactly one entry.
    ASSERT_FALSE(p.MarkedLabels.isEmpty());
    EXPECT_EQ(p.MarkedLabels.last(), QStringLiteral("inch"));
    EXPECT_EQ(p.Optimalize->CalcSystemType(), 1);
    EXPECT_EQ(p.Config->MertekEgysegRendszerType(), 1);
    EXPECT_EQ(p.Config->MeasurementModeIndex(), 3);
    EXPECT_EQ(p.TabModes, std::vector<int32_t>{3});
    EXPECT_EQ(p.Config->TemperatureMode_ItemIndex(), 1);
    EXPECT_EQ(p.Config->MeasureUnitIndex(), 1);
    EXPECT_EQ(p.Optimalize->TempCompMode(), 1);
    EXPECT_FLOAT_EQ(p.Config->P4_Value(), 12.5f);
    EXPECT_FLOAT_EQ(p.Config->P5_Value(), 0.4f);
    EXPECT_FLOAT_EQ(p.Config->P6_Value(), 9);
    EXPECT_FLOAT_EQ(p.Optimalize->TempCompManualValue(), 18);
    EXPECT_FLOAT_EQ(p.Outputs->FixOutputCurrent(), 6.5f);
    EXPECT_FLOAT_EQ(p.Outputs->OutputValueFor4mA(), 1);
    EXPECT_FLOAT_EQ(p.Outputs->OutputValueFor20mA(), 9);
    EXPECT_EQ(p.Outputs->ErrorIndication_ItemIndex(), 1);
    EXPECT_EQ(p.Outputs->CurrentGeneratorMode_ItemIndex(), 1);
    EXPECT_FLOAT_EQ(p.Outputs->RelayMeghuzasiErtek(), 3.5f);
    EXPECT_FLOAT_EQ(p.Outputs->RelayElengedesiErtek(), 2.5f);
    // P16 is 7.9 and the page holds 7: the fraction is cut off, not rounded to 8.
    EXPECT_EQ(p.Outputs->RelayKesleltetesiErtek(), 7);
    EXPECT_EQ(p.Optimalize->GetDampingTime(), 60);
    EXPECT_EQ(p.Optimalize->DomeTopTankCompensation_ItemIndex(), 1);
    EXPECT_EQ(p.Optimalize->RezsuSzog_ItemIndex(), 2);
    EXPECT_EQ(p.Optimalize->TartgetTrackingSpeed_ItemIndex(), 2);
    EXPECT_EQ(p.Optimalize->EchoException_ItemIndex(), 1);
    EXPECT_FLOAT_EQ(p.Optimalize->LevelElevationRate(), 1.5f);
    EXPECT_FLOAT_EQ(p.Optimalize->LevelDescentRate(), 2.5f);
    EXPECT_EQ(p.Optimalize->EchoLossHandling_ItemIndex(), 2);
    EXPECT_FLOAT_EQ(p.Optimalize->DistanceObject1(), 0.7f);
    EXPECT_FLOAT_EQ(p.Optimalize->SoundVelocityAt20C(), 340);
    // P40 is 21 and feeds both tank choices by digit: 1 from the ones, 2 from the tens. The flow
    // page further down takes 21 as one number.
    EXPECT_EQ(p.TankSilo->TartalyAlak_ItemIndex(), 1);
    EXPECT_EQ(p.TankSilo->TartalyAlak_b_ItemIndex(), 2);
    // Sizes count from 0 and their parameters from P41, so index 4 reads 5.5 from P45.
    EXPECT_FLOAT_EQ(p.TankSilo->TartalySiloMeret(0), 1.1f);
    EXPECT_FLOAT_EQ(p.TankSilo->TartalySiloMeret(4), 5.5f);
    EXPECT_EQ(p.Flow->AramlasMeresModszerei_ItemIndex(), 21);
    EXPECT_FLOAT_EQ(p.Flow->P41_Value(), 1.1f);
    EXPECT_FLOAT_EQ(p.Flow->P42_Value(), 2.2f);
    EXPECT_FLOAT_EQ(p.Flow->P46_Value(), 0.5f);
    EXPECT_EQ(p.VMT->Linearizalas_ItemIndex(), 1);
}

// Digit 0 marks a row that takes the whole value. In the other rows 0 can be a real choice, such
// as operating mode 0 above, so a missing parameter needs -1 to be told apart from it.
TEST(K700ProfileFields, AMissingParameterGivesMinusOneForADigitAndZeroForAValue)
{
    TParameterHolder empty;
    for (bool kv : {false, true})
        for (const TK700ProfileRow &row : K700ProfileRows(kv))
            EXPECT_EQ(K700ProfileValue(*empty.Parameters(), row), row.Digit == 0 ? 0.0 : -1.0)
                << row.Param << " " << row.Digit;
}

TEST(K700ProfileFields, TheKV700ReadsTheFlowMethodFromTheTwoRightmostDigitsOfP40)
{
    TProfilePages p;
    p.Set(40, 2112);
    // Rows that take a single digit of P40 are skipped, which leaves the flow method's row. The
    // result -2 means that no such row exists and differs from the missing-parameter results 0 and
    // -1.
    const auto method = [&](bool kv) {
        for (const TK700ProfileRow &row : K700ProfileRows(kv))
            if (row.Param == 40 && row.Digit != 1 && row.Digit != 2)
                return K700ProfileValue(*p.Holder.Parameters(), row);
        return -2.0;
    };
    // The value has four digits so that the two readings differ: whole it is 2112, and its two
    // rightmost digits give 12. A value such as 21 would read the same both ways.
    EXPECT_EQ(method(false), 2112);
    EXPECT_EQ(method(true), 12);
}

// The first list holds the mode names, and the unit lists follow in one block per unit system, in
// the order of the names. Four modes and two blocks make 1 + 2 * 4 = 9 lists.
TEST(K700ProfileFields, TheModeTableWithoutFlowDropsTheModeAndItsUnitLists)
{
    const TMultiStrings full = K700MeasureModeAndUnitsTable();
    const TMultiStrings copy = K700WithoutFlowMode(full);
    EXPECT_EQ(copy.front(), (QStringList{QStringLiteral("Distance"), QStringLiteral("Level"), QStringLiteral("Volume"),
                                         QStringLiteral("Mass")}));
    ASSERT_EQ(copy.size(), 9u);
    // Each block keeps its units in place: imperial volume is 1 + 4 + 2.
    EXPECT_EQ(copy[3], full[3]);
    EXPECT_EQ(copy[1 + 4 + 2], (QStringList{QStringLiteral("ft3"), QStringLiteral("gallon")}));
    // A table already without the mode passes through unchanged, so a repeated call does no harm.
    EXPECT_EQ(K700WithoutFlowMode(copy), copy);
}

TEST(K700VersionTexts, SoftwareAndHardwareVersionsFromP95P96AndP98)
{
    const QString p96 = K700SoftwareVersionWithP96(QString(), 2156);
    // 2156 splits by decimal place into 2, 1 and 56. The empty bracket keeps the place for P95,
    // whose 5678 becomes 5.6 and 7.8.
    EXPECT_EQ(p96, QStringLiteral("2:1.56 ()"));
    EXPECT_EQ(K700SoftwareVersionWithP95(p96, 5678), QStringLiteral("2:1.56 (5.6 : 7.8)"));
    // Either order gives the same text; a second P96 keeps the bracket.
    EXPECT_EQ(K700SoftwareVersionWithP96(K700SoftwareVersionWithP95(QString(), 5678), 2156),
              QStringLiteral("2:1.56 (5.6 : 7.8)"));
    EXPECT_EQ(K700SoftwareVersionWithP95(QString(), 1202.5), QStringLiteral(" (1.2 : 0.2)")); // halves to even
    EXPECT_EQ(KV700SoftwareVersionWithMainFw(QString(), 1, 3, 2), QStringLiteral("1:3.02 ()"));

    // The expected texts fit a number zero-filled to five characters: the first two are shown as a
    // hex number, the next three are copied. 12567 gives 12 = c, then 567; 2 is 00002, so 0 and
    // 002; -1234 begins with -1, shown as ff; 123456 gives c and 345, and its 6 is dropped.
    const struct
    {
        double P98;
        const char *Text;
    } hardware[] = {{12567, "c567"}, {2468, "2468"}, {2, "0002"}, {-1234, "ff234"}, {123456, "c345"}};
    for (const auto &c : hardware)
        EXPECT_EQ(K700HardwareVersionText(c.P98), QString::fromLatin1(c.Text)) << c.P98;
}

// The second digit is counted from the right: 2450 has 5 there and 12 has 1, while 12567 has 6 and
// 2400 has 0. A one-digit value such as 2 counts as having 0 in that place.
TEST(K700VersionTexts, TheRelayIsPresentWhenP98sSecondDigitIs1Or5)
{
    const struct
    {
        double P98;
        bool Relay;
    } cases[] = {{12, true}, {10, true}, {2450, true}, {2400, false}, {2, false}, {12567, false}, {1234, false}};
    for (const auto &c : cases)
        EXPECT_EQ(K700RelayPresent(c.P98), c.Relay) << c.P98;
}
