// The windows a device opens beside the device list (measurement, trend, status, echo
// diagram, markers) open shown and active, and stay in front of the main window: the
// window manager keeps a window over the one it belongs to, so a click in the main
// window (pressing Polling there) or a dialog closing over it does not bury them.
// Stacking itself is the window manager's; what holds it here is that each window is of
// a dialog kind (X11 names an owner only for those) belonging to the main window.

#include "AcceptanceFixture.h"

#include "DevHartGeneric.h"

#include <QApplication>
#include <QWindow>

#include <algorithm>
#include <set>

namespace windowsinfronttest {

using namespace acceptance;

// Whether the window manager keeps aWindow in front of aMain.
bool KeptInFrontOf(const QWidget *aWindow, const QWidget *aMain)
{
    const QWindow *handle = aWindow->windowHandle();
    const bool dialogKind = aWindow->windowType() == Qt::Dialog || aWindow->windowType() == Qt::Tool;
    return dialogKind && handle && aMain->windowHandle() && handle->transientParent() == aMain->windowHandle();
}

// The top-level windows that became the active window while it lives.
class TActivations : public QObject
{
public:
    TActivations() { qApp->installEventFilter(this); }
    ~TActivations() override { qApp->removeEventFilter(this); }
    bool Activated(QWidget *aWindow) const { return FActivated.count(aWindow) > 0; }

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override
    {
        if (aEvent->type() == QEvent::WindowActivate && aWatched->isWidgetType()
            && static_cast<QWidget *>(aWatched)->isWindow())
            FActivated.insert(static_cast<QWidget *>(aWatched));
        return false;
    }

private:
    std::set<QWidget *> FActivated;
};

struct WindowsInFront : TAcceptanceOnSim
{
    // The user works in the main window again (a click in the device list).
    void BackToMainWindow()
    {
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }
    // The windows a non-modal command of the row brings up, opened from the main window:
    // one of them became the active window, and each stays in front of the main window.
    void CheckOpensInFront(const TExampleDevice &aDevice, const char *aCommand, bool aPoll)
    {
        SCOPED_TRACE(aCommand);
        BackToMainWindow();
        const std::set<QWidget *> before = Shown();
        const TActivations activations;
        if (!RunRowCommand(QString::fromLatin1(aCommand), aDevice.Row))
            return;
        if (aPoll) {
            TDev_HartGeneric *c = Controller(aDevice.Row);
            ASSERT_TRUE(PollUntil(aDevice.Row, [c] { return c->DeviceMeasWin() != nullptr; }, 15000));
            StopPolling();
        }
        Settle();
        std::vector<QWidget *> opened;
        for (QWidget *w : Shown())
            if (!before.count(w) && w != Form.get())
                opened.push_back(w);
        for (QWidget *w : opened)
            EXPECT_TRUE(KeptInFrontOf(w, Form.get())) << w->windowTitle().toStdString();
        if (!opened.empty()) {
            EXPECT_TRUE(std::any_of(opened.begin(), opened.end(), [&](QWidget *w) { return activations.Activated(w); }))
                << "none became active: " << opened.front()->windowTitle().toStdString();
        }
        for (QWidget *w : opened)
            w->close();
        if (aPoll)
            List->Row(aDevice.Row)->setCheckState(0, Qt::Unchecked);
        Settle();
    }
};

TEST_P(WindowsInFront, EveryWindowADeviceOpensBesideTheListOpensActiveAndInFrontOfTheMainWindow)
{
    OpenExample();
    ASSERT_FALSE(HasFatalFailure());
    for (const TExampleDevice &device : Devices) {
        SCOPED_TRACE(Name(device));
        CheckOpensInFront(device, "Measuring window On", true);
        CheckOpensInFront(device, "Trend On", false);
        CheckOpensInFront(device, "Show Device Status Window", false);
        CheckOpensInFront(device, "Echo Diagram", false);
        CheckOpensInFront(device, "Markers", false);
        ASSERT_FALSE(HasFatalFailure());
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, WindowsInFront, ::testing::ValuesIn(ExampleFileNames()), ExampleTestName);

// The users' journey on KR-721: Trend On, then Polling pressed in the main window, then
// the programming window opened and closed over it. The trend window stays shown, not
// minimised, in front of the main window throughout, beside the measurement window that
// Polling brings up active.
using TrendWindowInFront = WindowsInFront;

TEST_P(TrendWindowInFront, StaysInFrontThroughPollingAndADialogClosingOverTheMainWindow)
{
    OpenExample();
    ASSERT_FALSE(HasFatalFailure());
    const auto kr = DeviceOfRow("KR-721");
    ASSERT_NE(kr, Devices.end());
    TDev_HartGeneric *c = Controller(kr->Row);
    BackToMainWindow();
    ASSERT_TRUE(RunRowCommand(QStringLiteral("Trend On"), kr->Row));
    auto *trend = dynamic_cast<QWidget *>(c->DeviceTrendWin());
    ASSERT_NE(trend, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(trend));
    EXPECT_TRUE(KeptInFrontOf(trend, Form.get()));

    BackToMainWindow();
    ASSERT_TRUE(PollUntil(kr->Row, [c] { return c->DeviceMeasWin() != nullptr; }, 15000));
    auto *meas = dynamic_cast<QWidget *>(c->DeviceMeasWin());
    ASSERT_NE(meas, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowActive(meas));
    for (QWidget *w : {trend, meas}) {
        EXPECT_TRUE(w->isVisible() && !w->isMinimized()) << w->windowTitle().toStdString();
        EXPECT_TRUE(KeptInFrontOf(w, Form.get())) << w->windowTitle().toStdString();
    }
    StopPolling();

    InProgrammingWindow(*kr, [](THARTGenericPrgWForm *) {});
    Settle();
    for (QWidget *w : {trend, meas}) {
        EXPECT_TRUE(w->isVisible() && !w->isMinimized()) << w->windowTitle().toStdString();
        EXPECT_TRUE(KeptInFrontOf(w, Form.get())) << w->windowTitle().toStdString();
    }
    ExpectNoUnexpectedDialogs();
}

INSTANTIATE_TEST_SUITE_P(Kx700Pro, TrendWindowInFront, ::testing::Values(std::string("kx700pro.json")),
                         ExampleTestName);

} // namespace windowsinfronttest
