// The Kx700Pro's programming frames: the outputs page with its own relay lists and the
// 700 series' relay diagrams, the measure optimisation page with the sound velocity
// table, and the tank and flow pages as the T400's.

#include "Kx700ProFrames.h"

#include "ModalDialogHelper.h"
#include "MyBaseControlForDTM.h"
#include "SoundVelocitySelectForm.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Picks by position in the list, not by the number after "=". Callers can pass a code because in
// their lists the two agree, as in "Metric=0", "Imperial=1".
void Select(TMyPHComboBoxForDTM *aRow, int aIndex) { aRow->ValueComboBox()->setCurrentIndex(aIndex); }

} // namespace

TEST(Kx700ProOutputsFrame, ListsItsFourRelayModesAndOnlyHysteresisWithoutStartupModeOrDelay)
{
    TOutputsFrameKx700Pro frame;
    // Compared as whole strings in this order, so the spelling counts, even the space before "=2".
    const QStringList modes = {QStringLiteral("Primary value (PV)=0"),
                               QStringLiteral("Relay is de-energised in case of Echo Loss=1"),
                               QStringLiteral("Relay is energised in case of Echo Loss =2"),
                               QStringLiteral("FLOW pulse=3")};
    EXPECT_EQ(frame.RelayModeValue()->ValueComboBox()->Items(), modes);
    EXPECT_EQ(frame.RelayFunctionValue()->ValueComboBox()->Items(), QStringList{QStringLiteral("Hysteresis=0")});
    EXPECT_EQ(frame.RecoveryMode(), nullptr);
    EXPECT_EQ(frame.RelayDelayTimeValue(), nullptr);
    // A null accessor alone would not rule out a row that was built but not handed out; the search
    // by object name does.
    EXPECT_EQ(frame.findChild<QWidget *>(QStringLiteral("RecoveryMode")), nullptr);
    EXPECT_EQ(frame.findChild<QWidget *>(QStringLiteral("RelayDelayTimeValue")), nullptr);
    ASSERT_NE(frame.RelayPulseFactorValue(), nullptr);
    EXPECT_EQ(frame.RelayPulseFactorValue()->CPHSettings()->ParameterNumberID(), 17);
    frame.SetRelayBoxVisible(false);
    EXPECT_FALSE(frame.RelayBoxVisible());
}

TEST(Kx700ProOutputsFrame, TheRelayDiagramFollowsTheModeAndTheValues)
{
    TOutputsFrameKx700Pro frame;
    struct TCase
    {
        // Under mode 0, EN 5 over DEN 4 gives _01, while 4 under 5 and the equal pair 4 and 4 give
        // _02: _01 needs EN strictly greater.
        int Mode;
        double EN;
        double DEN;
        const char *Picture;
    };
    // Modes 1 and 2 (echo loss) show nothing; flow pulse shows _07; under PV the only
    // function (hysteresis) gives _01 or _02, never the window comparator's _03/_04.
    const TCase cases[] = {{0, 5, 4, "Kx700ReleFunkcio_01"}, {0, 4, 5, "Kx700ReleFunkcio_02"},
                           {0, 4, 4, "Kx700ReleFunkcio_02"}, {1, 5, 4, ""},
                           {2, 5, 4, ""},                    {3, 5, 4, "Kx700ReleFunkcio_07"}};
    // Set once, as the cases vary only the mode and the two values.
    Select(frame.RelayFunctionValue(), 0);
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Mode << " " << c.EN << " " << c.DEN);
        frame.RelayParamValueEn()->ValueSpinEdit()->SetValue(c.EN);
        frame.RelayParamValueDen()->ValueSpinEdit()->SetValue(c.DEN);
        Select(frame.RelayModeValue(), c.Mode);
        // The second and third cases select mode 0 again, and Qt signals no index change for an
        // index already current. The direct call makes the frame handle the mode in every case,
        // after both values are in.
        frame.RelayModeValueValueObjChange();
        EXPECT_EQ(frame.RelayDiagramShown(), QLatin1String(c.Picture));
        // For "" the first character is the terminator, so the pixmap must be null; a named
        // picture must also have loaded, not just be named.
        EXPECT_EQ(frame.RelayDiagramImage()->pixmap().isNull(), !*c.Picture);
    }
}

TEST(Kx700ProMeasureOptimisationFrame, BindsItsParametersAndHidesTheCalculationSystem)
{
    TMeasureOptimalizeFrameKx700Pro frame;
    const std::pair<TMyBaseControlWithPHForDTM *, int> rows[] = {
        {frame.DomeTopTankCompensation(), 22}, {frame.Repose(), 23},           {frame.TargetTrackingSpeed(), 24},
        {frame.EchoSelectionMode(), 25},       {frame.EchoLossHandling(), 28}, {frame.SoundVelocity(), 31},
        {frame.NoEchoDelayTime(), 29},         {frame.CalcSystemPHComboBox(), 0},
        {frame.TemperatureCompensationValue(), 7}, {frame.TemperatureCompensationMode(), 3},
        {frame.DampingTime(), 20},             {frame.SpecificGravity(), 32}, {frame.LevelElevationRate(), 26},
        {frame.LevelDescentRate(), 27}};
    for (const auto &[row, parameter] : rows)
        EXPECT_EQ(row->CPHSettings()->ParameterNumberID(), parameter) << row->objectName().toStdString();
    // This row is bound to a single digit of parameter 0, so the number checked in the loop does
    // not fully identify it.
    EXPECT_EQ(frame.CalcSystemPHComboBox()->CPHSettings()->ParameterDigit(), pdst_DigitC);
    // The frame is never shown, so isVisible() would be false for every row; isHidden() tells an
    // explicitly hidden one apart.
    EXPECT_TRUE(frame.CalcSystemPHComboBox()->isHidden());
    EXPECT_EQ(frame.HangTerjedesSpeedGomb()->toolTip(), QStringLiteral("Sound velocity - material selection table"));
}

// The table opens in the calculation system's unit; OK puts the chosen velocity in, as
// shown (ft/s under the imperial system); Cancel keeps the value; the table goes either way.
TEST(Kx700ProMeasureOptimisationFrame, TheSoundVelocityTableFollowsTheCalculationSystemAndCancelKeepsTheValue)
{
    TMeasureOptimalizeFrameKx700Pro frame;
    // The row is hidden but still decides the table's unit. Both lines are supplied here so that
    // Select has an index 1 to choose.
    frame.CalcSystemPHComboBox()->ValueComboBox()->SetItems({QStringLiteral("Metric=0"), QStringLiteral("Imperial=1")});
    auto *velocity = frame.SoundVelocity()->ValueSpinEdit();
    struct TCase
    {
        int System;
        bool Ok;
        double Expected;
    };
    // The table's first row, as the unbound edit shows it (whole numbers).
    const double firstRow = THangTerjedeseSelectForm().AnyagLista()[0].Velocity;
    // The imperial figure is multiplied first and rounded once; rounding the metres first could
    // move it by more than a foot per second.
    const TCase cases[] = {{1, false, 1200},
                           {0, false, 1200},
                           {1, true, std::round(firstRow * THangTerjedeseSelectForm::FeetPerMetre)},
                           {0, true, std::round(firstRow)}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.System << " " << c.Ok);
        Select(frame.CalcSystemPHComboBox(), c.System);
        // Reset for each case, so that a velocity left by an earlier OK cannot affect the next
        // result.
        velocity->SetValue(1200);
        bool metres = !c.System;
        // Arranged before the click, because the click opens the modal table and the callback has
        // to close it.
        auto ran = testutil::DriveNextModal([&](QDialog *aDialog) {
            auto *table = qobject_cast<THangTerjedeseSelectForm *>(aDialog);
            // A failed ASSERT leaves only this callback, not the test.
            ASSERT_NE(table, nullptr);
            metres = table->DisplayMeterMode();
            // Selected in the Cancel cases too, which shows that a chosen row alone does not
            // change the value.
            table->HangTerjedeseListView()->setCurrentItem(table->HangTerjedeseListView()->topLevelItem(0));
            (c.Ok ? table->OkGomb() : table->CancelGomb())->click();
        });
        frame.HangTerjedesSpeedGomb()->click();
        // Without this the Cancel cases would pass even if no table had opened, since the edit
        // would still hold 1200.
        EXPECT_TRUE(*ran);
        EXPECT_EQ(metres, c.System == 0);
        EXPECT_DOUBLE_EQ(std::round(velocity->Value()), c.Expected);
        // A table that was merely closed would still be found among the frame's children and would
        // pile up with each click.
        EXPECT_TRUE(frame.findChildren<THangTerjedeseSelectForm *>().isEmpty());
    }
}

TEST(Kx700ProTankAndFlowFrames, FollowTheT400sPictureTablesWithoutACalculationModeRow)
{
    TKx700ProDevTankSiloFrame tank;
    EXPECT_EQ(tank.CalculationModeVMTOnOff(), nullptr);
    EXPECT_EQ(tank.findChild<QWidget *>(QStringLiteral("CalculationModeVMTOnOff")), nullptr);
    // Codes 0, 3 and 32 give names ending in their last digit (b0, b3, b2); 10, 20 and 40 give
    // names without such an ending.
    const std::pair<int, const char *> pictures[] = {{0, "allo_hengeres_domboru_b0"}, {3, "allo_hengeres_domboru_b3"},
                                                     {10, "allo_hengeres_kupos"},     {20, "allo_hasab_gula"},
                                                     {32, "fekvo_hengeres_b2"},       {40, "gomb"}};
    for (const auto &[code, name] : pictures)
        EXPECT_EQ(tank.TankPictureName(code), QLatin1String(name)) << code;

    TDevKx700ProFlowMeasFrame flow;
    EXPECT_EQ(flow.ParshallCsatorna()->CPHSettings()->ParameterNumberID(), 340);
    EXPECT_EQ(flow.DistanceBetweenTransducerfaceandLevel()->CPHSettings()->ParameterNumberID(), 46);
}
