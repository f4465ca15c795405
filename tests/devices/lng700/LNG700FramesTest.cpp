// The LNG700 parameter frames, the sensor frames and their colour ranges.

#include "LNG700MeasBlock.h"
#include "LNG700ParamFrames.h"
#include "LNG700SensorFrames.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace {

// One parameter change as a frame reported it. Record fills a list of these and the tests compare
// them with ==, so parameter, digit, value and the order of reports all count. The float is
// compared exactly, which works here because the expected values are whole numbers.
struct TReported
{
    int Param;
    int Digit;
    float Value;
    bool operator==(const TReported &o) const
    {
        return std::tie(Param, Digit, Value) == std::tie(o.Param, o.Digit, o.Value);
    }
};

// Hooks the frame's change handler to a new vector and returns it. The caller owns the vector and
// wraps it in a unique_ptr. The handler holds just the bare pointer, so the vector must stay alive
// while the frame can still report.
template <class TFrame> std::vector<TReported> *Record(TFrame &aFrame)
{
    auto *log = new std::vector<TReported>;
    aFrame.SetOnChangeParamValue([log](QObject *, uint8_t p, uint16_t d, float v) { log->push_back({p, d, v}); });
    return log;
}

// Plays a user's pick. In Qt, setCurrentIndex does not emit activated, so the helper emits it
// itself, after the index is set, so that a handler reading the combo finds the new entry.
void Choose(QComboBox *aCombo, int aIndex)
{
    aCombo->setCurrentIndex(aIndex);
    emit aCombo->activated(aIndex);
}

// Row 0 holds the mode names, and row i + 1 the sensor choices of mode i. With row 2 alone filled,
// mode 1 is the one that offers a sensor; modes 0, 2 and 3 have an empty list.
TMultiStrings ModeTable()
{
    QStringList sensors;
    for (int i = 1; i <= 15; ++i)
        sensors << QStringLiteral("Sensor %1").arg(i, 2, 10, QLatin1Char('0'));
    return {{"Average", "Selected Sensor", "Maximum", "Minimum"}, {}, sensors, {}, {}};
}

} // namespace

// ================================================================ colour ranges

TEST(LNG700ColourRanges, TheRangeTestIsAPureFunctionOfItsLimits)
{
    struct Case
    {
        float Lower, Upper, Value;
        bool In;
    };
    // Both ends belong to the range: 10 is in 0..10 and 10.1 is not, and -40 is in -40..27. An
    // upper limit of 0 under a lower limit of 30.2 means no upper limit, so 1000 matches.
    const Case cases[] = {
        {0, 0, 0, false},    {0, 0, 5, false},     // both limits 0 match nothing
        {0, 10, 0, true},    {0, 10, -0.1f, false}, {0, 10, 10, true}, {0, 10, 10.1f, false}, // lower 0 is real
        {30.2f, 0, 1000, true}, {30.2f, 0, 30.15f, false},                                   // open upward
        {-40, 27, -40, true}, {-40, 27, -40.1f, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TTempDependColorProvinceItem::ValueIsInLimints(c.Lower, c.Upper, c.Value), c.In)
            << c.Lower << ".." << c.Upper << " " << c.Value;
}

TEST(LNG700ColourRanges, TheFactoryRangesColourByTemperature)
{
    TTempDependColorProvinceItems ranges;
    ranges.SetCount(4);
    // A limit other than 0, so that the 0 expected after the factory reset shows that the fourth
    // range was really cleared.
    ranges.GetItem(3)->SetLowerLimit(100);
    ranges.SetColorToFactoryDefaultColor();
    // The f suffix matters: 30.1 as a double differs from the single the range holds, and the
    // comparison would fail.
    EXPECT_EQ(ranges.GetItem(1)->UpperLimit(), 30.1f); // kept as singles
    EXPECT_EQ(ranges.GetItem(2)->LowerLimit(), 30.2f);
    EXPECT_EQ(ranges.GetItem(3)->LowerLimit(), 0.0f);  // beyond the third: reset
    // The user defaults are colours that no factory range uses, so a value that matches no range
    // can be told from one that does.
    ranges.SetUserDefaultFontColorTo(clNavy);
    ranges.SetUserDefaultBackColorTo(clSilver);
    struct Case
    {
        float Value;
        TColor Font, Back;
    };
    // 30.15 falls into the gap between 30.1 and 30.2 and gets the user defaults, as does -50,
    // below the ranges. 20.0 does match a range, the one with the plain window colours.
    const Case cases[] = {
        {28.5f, clBlack, clYellow},   {31.0f, clBlack, clRed},     {20.0f, clWindowText, clBtnFace},
        {30.15f, clNavy, clSilver},   {-50.0f, clNavy, clSilver},
    };
    for (const Case &c : cases) {
        TColor font = 0, back = 0;
        ranges.ColorsOf(c.Value, font, back);
        EXPECT_EQ(font, c.Font) << c.Value;
        EXPECT_EQ(back, c.Back) << c.Value;
    }
}

TEST(LNG700ColourRanges, CountFollowsTheMaximum)
{
    TTempDependColorProvinceItems ranges;
    ranges.SetCount(5);
    EXPECT_EQ(ranges.Count(), 5);
    // Lowering the maximum below the count drops the surplus: 5 items become 3. After that the
    // list is full, adding gives nullptr, and index 3 is past the end.
    ranges.SetMaxItemNum(3);
    EXPECT_EQ(ranges.Count(), 3);
    EXPECT_EQ(ranges.AddNewItem(), nullptr);
    EXPECT_EQ(ranges.Items(3), nullptr);
    // A maximum of 0 makes the list report full but removes nothing, unlike the cut from 5 to 3
    // above.
    ranges.SetMaxItemNum(0);
    EXPECT_TRUE(ranges.IsFull());
    EXPECT_EQ(ranges.Count(), 3);
}

// ================================================================ sensor frames

TEST(LNG700SensorFrames, SevenSensorsInThreeColumnsGoThreeThreeOneColumnByColumn)
{
    // Seven sensors in three columns need 3 rows, and a column is filled downwards before the next
    // begins. Index 3 thus opens the second column at x = 8 + 160 = 168, and index 6 stands alone
    // in the third at 328.
    const std::vector<QRect> ltr = LNG700SensorCells(7, 3, 8, 15, 160, 27, false, 493);
    ASSERT_EQ(ltr.size(), 7u);
    const std::vector<QPoint> expected = {{8, 15},   {8, 42},   {8, 69},  {168, 15},
                                          {168, 42}, {168, 69}, {328, 15}};
    const std::vector<QRect> rtl = LNG700SensorCells(7, 3, 8, 15, 160, 27, true, 493);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(ltr[i].topLeft(), expected[i]) << i;
        EXPECT_EQ(ltr[i].size(), QSize(160, 27));
        // Right to left mirrors x within the total width of 493 and leaves y alone: the first
        // column moves from 8 to 493 - 8 - 160 = 325, the last from 328 to 5.
        EXPECT_EQ(rtl[i].topLeft(), QPoint(493 - expected[i].x() - 160, expected[i].y())) << i;
    }
}

TEST(LNG700SensorFrames, TheFrameArrangesItsCellsAndSizesItsPanelByColumns)
{
    TLNG700TempSensorsFrm frame;
    // The frame is never shown, so isVisible would be false for its children in any case.
    // isVisibleTo asks whether the label would appear if the frame did.
    EXPECT_TRUE(frame.NotFoundLabel()->isVisibleTo(&frame));
    EXPECT_EQ(frame.TempSensorsGroupBox()->height(), 40);
    frame.SetTempSensorNum(7);
    // A negative count is ignored here and the seven sensors stay.
    frame.SetTempSensorNum(-1);
    ASSERT_EQ(frame.TempSensorNum(), 7);
    EXPECT_FALSE(frame.NotFoundLabel()->isVisibleTo(&frame));
    // No column count has been set yet, so this also pins the default of three columns. Object
    // names count from 0 and captions from 1, hence TSen_6 beside Sensor 07.
    EXPECT_EQ(frame.SensorFrame(3)->geometry().topLeft(), QPoint(168, 15));
    EXPECT_EQ(frame.SensorFrame(6)->objectName(), QStringLiteral("TSen_6"));
    EXPECT_EQ(frame.SensorFrame(6)->CaptionLabel()->text(), QStringLiteral("Sensor 07:"));
    // The statistics panel gets lower as the box gets wider, by 23 for each added column.
    for (const auto &[columns, height] : {std::pair{1, 74}, std::pair{2, 51}, std::pair{3, 28}}) {
        frame.SetTempSensorColumnsNum(columns);
        EXPECT_EQ(frame.StatisticsPanel()->height(), height) << columns;
        EXPECT_EQ(frame.TempSensorsGroupBox()->width(), columns * 160 + 8 + 5);
        // Rounds up, giving 7, 4 and 3 rows for one, two and three columns. With three, the box is
        // 28 + 15 + 3 * 27 + 15 = 139 high and 3 * 160 + 13 = 493 wide.
        const int rows = (7 + columns - 1) / columns;
        EXPECT_EQ(frame.TempSensorsGroupBox()->height(), height + 15 + rows * 27 + 15) << columns;
        EXPECT_EQ(frame.size(), frame.TempSensorsGroupBox()->size());
    }
    // The loop ended with three columns, so the box is 493 wide and the first sensor moves to x =
    // 325.
    frame.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(frame.SensorFrame(0)->geometry().x(), 3 * 160 + 13 - 8 - 160);
    frame.SetTempSensorNum(2);
    EXPECT_EQ(frame.TempSensorNum(), 2);
}

TEST(LNG700SensorFrames, CellsShowValuesErrorsAndTheSelectedSensor)
{
    // The expected texts have a decimal point, so the default locale is fixed before the frame
    // formats anything.
    QLocale::setDefault(QLocale::c());
    TTempSensorItemsMB sensors;
    sensors.BeginUpdate();
    sensors.SetSensorNumber(3);
    sensors.SetTempUnitCode(32);
    for (int i = 0; i < 3; ++i)
        sensors.Items(i)->SetValue(float(20 + i) + 0.3f);
    // With sensor 2 in error, 20.3 and 22.3 remain for the statistics, so the minimum is sensor 1
    // and the maximum shows 22.3.
    sensors.Items(1)->SetSensErrorOn(true);
    // The selected sensor is numbered from 1, so 3 means Items(2), whose caption turns bold.
    sensors.SetSelectedSensorIndex(3);
    sensors.EndUpdate();

    // Declared after the sensors and so destroyed before them, because the frame keeps the pointer
    // it is given and reads it again in RefreshFromSensors.
    TLNG700TempSensorsFrm frame;
    frame.SetTempSensors(&sensors);
    ASSERT_EQ(frame.TempSensorNum(), 3);
    EXPECT_EQ(frame.SensorFrame(0)->ValueLabel()->text(), QStringLiteral("20.3 °C"));
    EXPECT_EQ(frame.SensorFrame(1)->ValueLabel()->text(), QStringLiteral("Sens. Err."));
    EXPECT_FALSE(frame.SensorFrame(0)->CaptionLabel()->font().bold());
    EXPECT_TRUE(frame.SensorFrame(2)->CaptionLabel()->font().bold());
    EXPECT_EQ(frame.MinimumCaption()->text(), QStringLiteral("Minimum (01):"));
    EXPECT_EQ(frame.MaximumValue()->text(), QStringLiteral("22.3 °C"));

    frame.SetTemperatureDependColorMode(true);
    // 28.5 lies in the yellow factory range.
    sensors.Items(0)->SetValue(28.5f);
    frame.RefreshFromSensors();
    EXPECT_EQ(frame.SensorFrame(0)->ShownFontColor(), clBlack);
    EXPECT_EQ(frame.SensorFrame(0)->ShownBackColor(), clYellow);

    frame.ClearAllTempSensorValues();
    EXPECT_EQ(frame.SensorFrame(0)->ValueLabel()->text(), QStringLiteral("-"));
    // -1000 is the value a cell holds when it has no reading; the label then shows a dash.
    EXPECT_EQ(frame.SensorFrame(0)->SensorValue(), -1000.0f);
    EXPECT_EQ(frame.AverageValue()->text(), QStringLiteral("-"));
    EXPECT_EQ(frame.MinimumCaption()->text(), QStringLiteral("Minimum ( - ):"));
}

// ================================================================ parameter frames

TEST(LNG700ParamFrames, ManualEnablesOnlyTheFixedCurrentAndReportsDigitTwo)
{
    TOutputsFrame_LNG700_2Wire frame;
    std::unique_ptr<std::vector<TReported>> log(Record(frame));
    // Values set by code, as when a device is read, must not come back as changes, so the log
    // stays empty until a choice is made.
    frame.SetOutputValueFor4mA(-40);
    frame.SetFixOutputCurrent(12);
    EXPECT_TRUE(log->empty());
    EXPECT_FALSE(frame.FixCurrentEdit()->isEnabled());
    Choose(frame.GeneratorModeCombo(), 1);
    EXPECT_TRUE(frame.FixCurrentEdit()->isEnabled());
    EXPECT_FALSE(frame.OutputValueFor4mA_SpinEdit->isEnabled());
    EXPECT_FALSE(frame.OutputValueFor20mA_SpinEdit->isEnabled());
    // Choosing the generator mode reports digit 2 of parameter 12; the error indication below
    // shares that parameter and reports digit 1. In both the value is the combo index.
    EXPECT_EQ(*log, (std::vector<TReported>{{12, 2, 1}}));
    Choose(frame.ErrorIndication_Combobox, 2);
    EXPECT_EQ(log->back(), (TReported{12, 1, 2}));
}

TEST(LNG700ParamFrames, TheSensorComboReportsItsNumberAndRemembersItAcrossRefills)
{
    std::unique_ptr<TMeasureConfigFrame_LNG700_2Wire> frame(CreateDeviceFrame<TMeasureConfigFrame_LNG700_2Wire>());
    std::unique_ptr<std::vector<TReported>> log(Record(*frame));
    const TMultiStrings table = ModeTable();
    frame->SetMeresiModAndMeasureUnitItemsTable(&table);
    // Sensors are numbered from 1, so sensor 5 is combo index 4. The number is remembered apart
    // from what the combo can show, which the steps below rely on.
    frame->SetSelectedSensorIndex(5);
    frame->SetMeasurementModeIndex(0); // no sensor list: disabled, remembered
    EXPECT_FALSE(frame->SelectedSensorCombo()->isEnabled());
    frame->SetMeasurementModeIndex(1);
    EXPECT_EQ(frame->SelectedSensorCombo()->currentIndex(), 4);
    frame->SetSensorNum(3); // cannot show sensor 5: the first, still remembering 5
    EXPECT_EQ(frame->SelectedSensorCombo()->count(), 3);
    EXPECT_EQ(frame->SelectedSensorCombo()->currentIndex(), 0);
    // A count of -1 lifts the limit of three, and the remembered sensor 5 is shown again.
    frame->SetSensorNum(-1);
    EXPECT_EQ(frame->SelectedSensorCombo()->currentIndex(), 4);
    EXPECT_TRUE(log->empty());

    // Index 2 is reported as sensor 3, whereas a mode is reported as its plain index.
    Choose(frame->SelectedSensorCombo(), 2);
    EXPECT_EQ(*log, (std::vector<TReported>{{3, 1111, 3}}));
    log->clear();
    Choose(frame->MeasureModeCombo(), 3);
    EXPECT_EQ(*log, (std::vector<TReported>{{1, 1, 3}}));
    log->clear();
    // Entering the mode with a sensor list sends two reports, the remembered sensor first and the
    // mode after it. The vector comparison fixes that order.
    Choose(frame->MeasureModeCombo(), 1);
    EXPECT_EQ(*log, (std::vector<TReported>{{3, 1111, 3}, {1, 1, 1}}));
}

// A mode without a sensor choice makes P03 moot, but the list shows the sensor the device
// holds, greyed (none while it is not known), and a mode chosen reports no sensor.
TEST(LNG700ParamFrames, InAModeWithoutASensorChoiceTheHeldSensorShowsGreyed)
{
    std::unique_ptr<TMeasureConfigFrame_LNG700_2Wire> frame(CreateDeviceFrame<TMeasureConfigFrame_LNG700_2Wire>());
    std::unique_ptr<std::vector<TReported>> log(Record(*frame));
    const TMultiStrings table = ModeTable();
    frame->SetMeresiModAndMeasureUnitItemsTable(&table);
    TMyBaseComboBox *sensors = frame->SelectedSensorCombo();
    frame->SetMeasurementModeIndex(2);
    EXPECT_FALSE(sensors->isEnabled());
    EXPECT_EQ(sensors->currentIndex(), -1);
    frame->SetSelectedSensorIndex(1);
    // Mode 2 comes again because the first time no sensor was known and the list showed nothing.
    for (int mode : {2, 0, 3}) {
        SCOPED_TRACE(mode);
        frame->SetMeasurementModeIndex(mode);
        EXPECT_FALSE(sensors->isEnabled());
        EXPECT_EQ(sensors->currentText(), QStringLiteral("Sensor 01"));
    }
    EXPECT_TRUE(log->empty());
    Choose(frame->MeasureModeCombo(), 0);
    EXPECT_EQ(*log, (std::vector<TReported>{{1, 1, 0}}));
}

TEST(LNG700ParamFrames, UnitAndDampingReportTheirParameters)
{
    TApplication_Frame_LNG700_2Wire application;
    std::unique_ptr<std::vector<TReported>> log(Record(application));
    QString unit;
    application.SetOnChangeEngineeringUnit([&unit](QObject *, int32_t, const QString &u) { unit = u; });
    // The first row names the one unit system and the second holds its units, so index 1 gives °F.
    const TMultiStrings units = {{"Metric (EU) and Imperial (US)"}, {"°C", "°F"}, {"°F"}};
    application.SetCalcSystemAndEngUnitsTable(&units);
    Choose(application.EngineeringUnits_ComboBox(), 1);
    EXPECT_EQ(unit, QStringLiteral("°F"));
    Choose(application.OperatingMode_ComboBox(), 0);
    // The operating mode is reported as index + 1. The unit chosen before went to its own handler
    // and left no entry here.
    EXPECT_EQ(*log, (std::vector<TReported>{{2, 1, 1}}));

    std::unique_ptr<TMeasureOptimalizeFrame_LNG700_2Wire> optimise(
        CreateDeviceFrame<TMeasureOptimalizeFrame_LNG700_2Wire>());
    std::unique_ptr<std::vector<TReported>> damping(Record(*optimise));
    optimise->SetDampingTime(7);
    EXPECT_TRUE(damping->empty());
    // SetDampingTime stays silent, but a change made in the edit itself counts as the user's and
    // is reported.
    optimise->DampingEdit()->SetValue(12);
    EXPECT_EQ(damping->back(), (TReported{20, 0, 12}));
    EXPECT_EQ(optimise->GetDampingTime(), 12);
}
