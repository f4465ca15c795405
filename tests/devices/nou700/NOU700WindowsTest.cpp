// The NOU700 windows off the line: the trend window's polling states and PV text, and
// the outputs page filled straight from the parameter container, its edits written back
// to their own parameters.

#include "Chart.h"
#include "ChartSeries.h"
#include "DevHartOstNOU700.h"
#include "DevHartWindows.h"
#include "HARTOstNOU700.h"
#include "HARTOstNOU700Windows.h"
#include "HartNetworkTestUtil.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "NOU700Frames.h"
#include "NOU700UiWindows.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace hartnettest;

namespace {

// Both parts of this file create their controller from this one identity. The fifth field is the
// device type, 32 here.
TDevice WindowDeviceKey() { return TDevice{true, 1, 0x000701, 151, 32, 1, 5}; }

} // namespace

TEST(NOU700TrendWindow, OnlyStates12And13AddPointsAndAnEmptyModeLeavesThePVTextBare)
{
    // Registration has to come before the window is asked for. The factory is one shared instance,
    // so the test puts an empty one back at its end and other tests start without these windows.
    RegisterNOU700UiWindows();
    TPollingStateNetwork net;
    auto *c = net.AddController<TDev_HartOstNOU700>(WindowDeviceKey());
    // The cast gives null both for no window and for a window of another class, so the assertion
    // below covers the two cases before w is used.
    auto *w = dynamic_cast<THARTOstNOU700TrendWindow *>(c->ShowDevTrendWin());
    ASSERT_NE(w, nullptr);
    TChart *chart = w->TrendChart();
    ASSERT_GE(chart->SeriesCount(), 3);
    THART_OstNOU700MeasBlock *m = c->Engine()->MeasBlock();
    // One polling cycle by hand: the measuring block is filled first, then the network gets its
    // polling state, and only then is the window told to update with that same state. The measured
    // values stay the same, so state and mode alone decide the outcome. 2.125 and 3.875 are exact
    // in a float, which keeps the text and the double comparison free of rounding.
    const auto cycle = [&](int32_t aState, uint16_t aMode) {
        m->SetES(THART_ERRSTAT{0, aMode});
        m->SetPV(2.125f);
        m->SetPVUnitANDUnitCode(QStringLiteral("m"), 45);
        m->SetCurrent(9.7f);
        m->SetLEVUnitANDUnitCode(QStringLiteral("m"), 45);
        m->SetLEV(3.875f);
        net.SetPolling(true, aState);
        w->UpdateMeasValues(int(aState));
    };
    // The list holds 11 and 14, the direct neighbours of the accepted states. The mode is a valid
    // 1 throughout, so only the state can be the reason that no point appears.
    for (int32_t state : {0, 5, 11, 14})
        cycle(state, 1);
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(chart->Series(s)->Count(), 0) << s;
    // Mode 1 adds "(Lev)" and mode 0 adds "(Dist)"; mode 2 has no short text, and then the
    // brackets are left out as well.
    const struct
    {
        int32_t State;
        uint16_t Mode;
        const char *PV;
    } cases[] = {{12, 1, "2.125 m (Lev)"}, {13, 0, "2.125 m (Dist)"}, {12, 2, "2.125 m"}};
    // The chart is not cleared between the cases, so the expected count grows 1, 2, 3.
    int points = 0;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.Mode);
        cycle(k.State, k.Mode);
        ++points;
        EXPECT_EQ(w->PrimaryValueLabel->text(), QString::fromUtf8(k.PV));
        // An accepted cycle adds one point to each of the three series, which keeps them equally
        // long.
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(chart->Series(s)->Count(), points) << s;
    }
    // 3.875 was given only to SetLEV, while the PV was 2.125 and the current 9.7, so this value
    // shows that series 2 carries the level.
    EXPECT_DOUBLE_EQ(chart->Series(2)->YValue(0), 3.875);
    TDevWindowFactory::Instance() = TDevWindowFactory{};
}

// The NOU700 programming window on a network of one controller, its parameters at hand.
class NOU700PrgWForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterNOU700UiWindows();
        c = net.AddController<TDev_HartOstNOU700>(WindowDeviceKey());
        // The window gets the engine and the parameter holder of the same controller. What it
        // writes can therefore be read back through items, which points into that holder.
        w.reset(THARTGenericPrgWForm::Create<THARTOstNOU700PrgWForm>(c->Engine(), c->DeviceParameterHolder(), 0));
        ASSERT_NE(w, nullptr);
        items = c->DeviceParameterHolder()->Parameters();
    }
    void TearDown() override
    {
        // The window goes first, while the controller whose engine and parameters it was built on
        // still exists.
        w.reset();
        TDevWindowFactory::Instance() = TDevWindowFactory{};
    }

    // Declared first and so destroyed last, after the window. c and items are plain pointers that
    // the fixture does not delete.
    TTestNetwork net;
    TDev_HartOstNOU700 *c = nullptr;
    std::unique_ptr<THARTOstNOU700PrgWForm> w;
    TParameterItems *items = nullptr;
};

TEST_F(NOU700PrgWForm, TheOutputsPageShowsP12AsTheContainerHoldsIt)
{
    // P12: digit 1 the error indication, digit 2 the current generator mode.
    const struct
    {
        // Digit 1 is the units digit: 12 gives 2, the third indication "22mA", and a tens digit of
        // 1, "Manual". The value 10 against 1 shows that the two digits are not swapped.
        float P12;
        const char *Indication;
        const char *Generator;
    } cases[] = {{0, "Hold - last measured value", "Automatic"},
                 {10, "Hold - last measured value", "Manual"},
                 {1, "3.8mA", "Automatic"},
                 {12, "22mA", "Manual"}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.P12);
        // Digit 0 addresses the whole value, so one call sets both digits. The controls follow
        // only with UpdateDeviceAllFields.
        ASSERT_TRUE(items->SetPValueATDigit(12, 0, k.P12));
        w->UpdateDeviceAllFields();
        TOutputsFrame_NOU700 *outputs = w->NOU700OutputsFrm();
        EXPECT_EQ(outputs->ErrorIndication_Combobox->currentText(), QString::fromUtf8(k.Indication));
        EXPECT_EQ(outputs->CurrentGeneratorMode_ComboBox->currentText(), QString::fromUtf8(k.Generator));
        // Filling the page from the container must not count as a user's edit, or an untouched
        // window would report changes.
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
    }
}

TEST_F(NOU700PrgWForm, TheCurrentAssignmentsShowP10AndP11AndEachEditChangesItsOwn)
{
    // The two values differ, so a page that swapped P10 and P11 would fail the checks below.
    ASSERT_TRUE(items->SetPValueATDigit(10, 0, 0.5f));
    ASSERT_TRUE(items->SetPValueATDigit(11, 0, 4.5f));
    w->UpdateDeviceAllFields();
    TOutputsFrame_NOU700 *outputs = w->NOU700OutputsFrm();
    EXPECT_DOUBLE_EQ(outputs->OutputValueFor4mA_SpinEdit->Value(), 0.5);
    EXPECT_DOUBLE_EQ(outputs->OutputValueFor20mA_SpinEdit->Value(), 4.5);
    EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());

    // Reads the container and not the spin edit, so the checks show that the edit went through the
    // window to its parameter.
    const auto value = [this](uint16_t aParam) { return float(items->GetItemByPID(aParam)->Value()); };
    // After each edit the other parameter is checked too: P10 stays 0.5 while P11 becomes 5.0,
    // then P11 stays 5.0 while P10 becomes 1.0.
    outputs->OutputValueFor20mA_SpinEdit->SetValue(5.0);
    EXPECT_FLOAT_EQ(value(11), 5.0f);
    EXPECT_FLOAT_EQ(value(10), 0.5f);
    outputs->OutputValueFor4mA_SpinEdit->SetValue(1.0);
    EXPECT_FLOAT_EQ(value(10), 1.0f);
    EXPECT_FLOAT_EQ(value(11), 5.0f);
}
