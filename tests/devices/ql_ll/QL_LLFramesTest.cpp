// The twins' application frame: the P10 code from the three lists, showing a code, and
// what a user's choice reports.

#include "MyBaseComboBox.h"
#include "QL_LLFrames.h"
#include "StringHolder.h"

#include <gtest/gtest.h>

namespace {

// One reported change. The defaulted comparison lets whole vectors be compared, so an extra,
// missing or reordered report fails a test.
struct TReport
{
    int Param;
    int Digit;
    float Value;
    bool operator==(const TReport &) const = default;
};

// A frame with the window's tables and a record of its reports and unit events.
struct TAppFrame
{
    // Table and Modes are handed to the frame by address. They are declared before Frame, so they
    // are destroyed after it.
    TMultiStrings Table;
    TStringHolder Modes;
    std::unique_ptr<TApplication_Frame_QL_LL> Frame;
    std::vector<TReport> Reports;
    std::vector<std::pair<int, QString>> UnitEvents;

    // Row 0 of the table names the calculation systems and the rows after it hold the unit lists.
    // For QL_QF the row is the code plus 1: code 3, level and imperial, leads to row 4, "ft".
    explicit TAppFrame(TQL_LLFamily aFamily)
    {
        const bool ql = aFamily == TQL_LLFamily::QL_QF;
        Table = ql ? TMultiStrings{{"Metric (EU)", "Imperial (US)"}, {"Bar, mBar"}, {"Psi"}, {"m"}, {"ft"}}
                   : TMultiStrings{{"Metric (EU) and Imperial (US)"}, {"°C", "°F"}, {"°F"}};
        Modes.SetStrings(ql ? QStringList{"Pressure measurement", "Level measurement (Hydrostatic pressure)"}
                            : QStringList{"Temperature measurement"});
        Frame = std::make_unique<TApplication_Frame_QL_LL>(nullptr, aFamily);
        // The handlers capture this, so a TAppFrame has to stay where it was built.
        Frame->SetOnChangeParamValue(
            [this](QObject *, uint8_t p, uint16_t d, float v) { Reports.push_back({p, d, v}); });
        Frame->SetOnChangeEngineeringUnit(
            [this](QObject *, int32_t code, const QString &unit) { UnitEvents.emplace_back(code, unit); });
        Frame->SetOperatingModeTable(&Modes);
        Frame->SetCalcSystemAndEngUnitsTable(&Table);
        // The handlers are already connected while the tables are filled. Clearing here leaves a
        // test with only the reports it causes itself.
        Reports.clear();
        UnitEvents.clear();
    }
};

// In Qt, setCurrentIndex does not emit activated, which belongs to a user's choice, so the signal
// is sent by hand after the index is set.
void UserPicks(QComboBox *aCombo, int aIndex)
{
    aCombo->setCurrentIndex(aIndex);
    emit aCombo->activated(aIndex);
}

} // namespace

TEST(QL_QFApplicationFrame, TheCodeTableAndAnyOtherChoice)
{
    const struct
    {
        // The code is twice the mode plus the system: mode 1 and system 0 give 2. A unit index
        // other than 0, a mode past the list or a mode of -1, nothing selected, gives -1.
        int Mode, System, Unit, Code;
    } cases[] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {1, 0, 0, 2}, {1, 1, 0, 3}, {1, 1, 1, -1}, {2, 0, 0, -1}, {-1, 0, 0, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(TApplication_Frame_QL_LL::QL_QFCode(c.Mode, c.System, c.Unit), c.Code);
}

// Showing a code runs the unit change with events allowed: the frame reports the shown
// code (the window's fill bracket keeps such a report from the parameter).
TEST(QL_QFApplicationFrame, Code3SelectsLevelImperialAndFeet)
{
    TAppFrame f(TQL_LLFamily::QL_QF);
    f.Frame->SetP10Value(3);
    EXPECT_EQ(f.Frame->OperatingMode_ComboBox()->currentIndex(), 1);
    EXPECT_EQ(f.Frame->CalculationSystem_ComboBox()->currentText(), QStringLiteral("Imperial (US)"));
    EXPECT_EQ(f.Frame->EngineeringUnits_ComboBox()->currentText(), QStringLiteral("ft"));
    EXPECT_EQ(f.Frame->Mertekegyseg(), QStringLiteral("ft"));
    EXPECT_EQ(f.Frame->GetP10Value(), 3);
    EXPECT_EQ(f.Reports, (std::vector<TReport>{{10, 1, 3}}));
}

TEST(QL_QFApplicationFrame, PressureToLevelUnderMetricReportsCode2AndTheUnitEvent)
{
    TAppFrame f(TQL_LLFamily::QL_QF);
    f.Frame->SetP10Value(0);
    // Showing code 0 may raise unit events of its own. They are dropped so that front() below is
    // the first event of the user's choice.
    f.UnitEvents.clear();
    UserPicks(f.Frame->OperatingMode_ComboBox(), 1);
    // Searches instead of comparing the whole list, because showing code 0 and the steps of the
    // mode change may leave other reports beside this one.
    EXPECT_NE(std::find(f.Reports.begin(), f.Reports.end(), TReport{10, 1, 2}), f.Reports.end());
    ASSERT_FALSE(f.UnitEvents.empty());
    EXPECT_EQ(f.UnitEvents.front(), std::make_pair(2, QStringLiteral("m")));
}

TEST(QL_QFApplicationFrame, ACodeTheListsCannotShowLeavesThemAsTheyWereAndReportsTheirCode)
{
    TAppFrame f(TQL_LLFamily::QL_QF);
    // Code 1 puts the lists in a state other than their first entries, so lists left alone can be
    // told from lists reset. The refused 7 is then answered with a report of 1, the code still
    // shown.
    f.Frame->SetP10Value(1);
    f.Reports.clear();
    f.Frame->SetP10Value(7);
    EXPECT_EQ(f.Reports, (std::vector<TReport>{{10, 1, 1}}));
    EXPECT_EQ(f.Frame->CalculationSystem_ComboBox()->currentText(), QStringLiteral("Imperial (US)"));
    EXPECT_EQ(f.Frame->EngineeringUnits_ComboBox()->currentText(), QStringLiteral("Psi"));
    EXPECT_EQ(f.Frame->GetP10Value(), 1);
}

TEST(LL_LFApplicationFrame, TheCodeIsTheUnitIndexAndTheSystemListIsDisabled)
{
    TAppFrame f(TQL_LLFamily::LL_LF);
    EXPECT_FALSE(f.Frame->CalculationSystem_ComboBox()->isEnabled());
    EXPECT_FALSE(f.Frame->OperatingMode_ComboBox()->isEnabled());
    f.Frame->SetP10Value(1);
    EXPECT_EQ(f.Frame->EngineeringUnits_ComboBox()->currentText(), QStringLiteral("°F"));
    EXPECT_EQ(f.Frame->GetP10Value(), 1);
    f.Reports.clear();
    UserPicks(f.Frame->EngineeringUnits_ComboBox(), 0);
    EXPECT_EQ(f.Reports, (std::vector<TReport>{{10, 1, 0}}));
    // The unit list has the indexes 0 and 1, so code 5 leaves it with no selection. QL_QF differs
    // here: it keeps its previous choice when a code cannot be shown.
    f.Frame->SetP10Value(5);
    EXPECT_EQ(f.Frame->EngineeringUnits_ComboBox()->currentIndex(), -1);
}
