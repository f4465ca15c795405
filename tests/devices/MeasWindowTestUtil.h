#pragma once

// What the measurement-window tests of the maker's families share: a family's window
// opened by its controller on the scripted line, and the level bar with its markers
// checked from a table of cases.

#include "HartNetworkTestUtil.h"

#include "HARTGenericMeasWForm.h"

#include <QLocale>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <functional>
#include <span>

namespace devicetest {

// A family's measurement window (TForm) opened by its controller (TControllerBase) on the
// scripted line, closed at the end of the test. The test registers the family's windows.
template <class TControllerBase, class TForm> struct TMeasWindowTest : ::testing::Test
{
    hartnettest::TNetFixture Fix{false};
    TControllerBase *Controller = nullptr;

    // The controller of class TCtrl for aKey shows its window, in the C locale; aFill puts
    // the test's values into the engine, which the window then shows. Null where the window
    // is no TForm.
    template <class TCtrl> TForm *OpenMeasWindow(const TDevice &aKey, const std::function<void()> &aFill)
    {
        QLocale::setDefault(QLocale::c());
        Controller = Fix.Net.template AddController<TCtrl>(aKey);
        auto *w = dynamic_cast<TForm *>(Controller->ShowDevMeasWin(0, 0, 320, 300));
        if (w) {
            aFill();
            w->UpdateMeasValueInWindow();
        }
        return w;
    }
    auto *Engine() const { return Controller->Engine(); }
    void TearDown() override
    {
        if (Controller)
            Controller->CloseDevMeasWin();
    }
};

// A level percentage and what the window's level bar and markers show for it.
struct TLevelBarCase
{
    float Percent;
    int Bar;
    bool Over, Under;
};

// Each case's percentage, given the engine by aSetPercent, sets the bar and the over 100
// and under 0 markers.
inline void ExpectLevelBar(THARTOstGenericMeasWForm *aWindow, const std::function<void(float)> &aSetPercent,
                           std::span<const TLevelBarCase> aCases)
{
    for (const TLevelBarCase &c : aCases) {
        SCOPED_TRACE(c.Percent);
        aSetPercent(c.Percent);
        aWindow->UpdateMeasValueInWindow();
        EXPECT_EQ(aWindow->LevelBar->value(), c.Bar);
        EXPECT_EQ(aWindow->Over100MarkerOn(), c.Over);
        EXPECT_EQ(aWindow->Less0MarkerOn(), c.Under);
    }
}

} // namespace devicetest
