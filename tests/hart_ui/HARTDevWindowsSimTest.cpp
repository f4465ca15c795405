/*
 * Runs three simulated HART devices on a line, lets the network poll them and checks what arrives
 * in the windows opened through the network object. Values set in the simulated devices in SetUp
 * are the ones the tests later look for in labels, check lists and chart points. Polling and
 * window updates run through the event loop, so the tests wait with waitFor or WaitIdle before
 * they look at a result. Devices are addressed by their index in the network, which follows the
 * order of adding.
 */
#include "HartUiTestUtil.h"

#include "H7DevAStatusErrorFrame.h"
#include "Chart.h"
#include "ChartSeries.h"
#include "H7GenAStatusForm.h"
#include "HARTGenTrendWindow.h"
#include "HARTGenericMeasWForm.h"
#include "OstGenDeviceStatusANDErrorForm.h"
#include "StatusBitCheckList.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace hartuitest;

namespace {
// A maker device at polling address 2.
const TDevice MakerKey{true, 2, 0x000222, 0x97, 0x11, 2, 5};
} // namespace

// The measurement and status windows of generic and maker devices over a
// pseudo-terminal while the network polls.
class DevWindowsOnSimLine : public hartnettest::TSimLineNetworkTest
{
protected:
    // The simulated devices are put on the line before it starts, and the network then gets the
    // same keys in the same order. The tests rely on that order: index 0 is the HART 5 device, 1
    // the HART 7 device and 2 the maker device. The C locale fixes the decimal point that the
    // label checks expect.
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        RegisterHartUiWindows();
        THartSimDevice h5 = hartnettest::SimLineDevice(Hart5Key, 5);
        h5.Variables[0].Value = 1.23456f;
        THartSimDevice h7 = hartnettest::SimLineDevice(Hart7Key, 7);
        // Byte i holds i + 1, so a value seen in a field tells which byte it came from: byte 13 is
        // 0E.
        h7.AdditionalStatus = QByteArray::fromHex("0102030405060708090A0B0C0D0E");
        THartSimDevice maker = hartnettest::SimLineDevice(MakerKey, 5);
        maker.Maker = THartSimMaker{};
        // 0x8000 is bit 15 of the error word, and 0x0081 is bits 7 and 0 of the status word; the
        // maker test looks for these bit numbers.
        maker.Maker->ErrorWord = 0x8000;
        maker.Maker->StatusBits = 0x0081;
        Sim.AddDevice(h5);
        Sim.AddDevice(h7);
        Sim.AddDevice(maker);
        StartLine();
        Net->AddDevice(Hart5Key);
        Net->AddDevice(Hart7Key);
        Net->AddController<TDev_HartOstGeneric>(MakerKey);
    }
    // A test that ends early on a failed assertion can leave polling on, so it is stopped and
    // waited for before the base class takes the line down. The factory is one shared instance, so
    // the windows registered in SetUp are dropped here and don't reach the next test.
    void TearDown() override
    {
        if (Net && Net->GetPollingStateIsProgress()) {
            Net->DevicesPollingStop();
            WaitIdle();
        }
        TDevWindowFactory::Instance() = TDevWindowFactory{};
        hartnettest::TSimLineNetworkTest::TearDown();
    }
    // Gives null when no window was opened or when it is of another type than TForm, so the
    // callers assert on it before use.
    template <class TForm>
    TForm *OpenMeasWindow(uint8_t aDev)
    {
        Net->ShowDeviceMeroAblak(aDev, QRect(10, 10, 300, 200));
        return dynamic_cast<TForm *>(Net->GetDevice_(aDev)->DeviceMeasWin());
    }
    TScriptedDialogService Dialogs;
};

TEST_F(DevWindowsOnSimLine, MeasurementWindowShowsThePolledValues)
{
    auto *w = OpenMeasWindow<THARTGenericMeasWForm>(0);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(Net->DevicesPollingOn_ATMeasWindowMode());
    // 1.23456 is shown with three decimals as 1.235; the space at the end of the prefix makes sure
    // that no further digit follows.
    EXPECT_TRUE(testutil::waitFor([&] { return w->PrimaryValueLabel->text().startsWith(QStringLiteral("1.235 ")); },
                                  10000))
        << w->PrimaryValueLabel->text().toStdString();
    EXPECT_EQ(w->windowTitle().left(9), QStringLiteral("Node [07]"));
    Net->HideDeviceMeroAblak(0);
    EXPECT_EQ(Net->GetDevice_(0)->DeviceMeasWin(), nullptr);
}

TEST_F(DevWindowsOnSimLine, MakerWordsReachTheMakerStatusWindow)
{
    auto *w = OpenMeasWindow<THARTOstGenericMeasWForm>(2);
    ASSERT_NE(w, nullptr);
    w->ShowDeviceStatusCheckBox->click();
    auto *status = dynamic_cast<TOstGenDeviceStatusANDErrorForm *>(Net->GetDevice_(2)->DeviceStatusWin());
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(w->ShowDeviceStatusCheckBox->isChecked());
    ASSERT_TRUE(Net->DevicesPollingOn_ATMeasWindowMode());
    // Only this bit is waited for. The status bits are checked straight after it, so the test
    // expects them to be in the window by then.
    EXPECT_TRUE(testutil::waitFor([&] { return status->ErrorList()->IsChecked(15); }, 10000));
    EXPECT_TRUE(status->StatusList()->IsChecked(7));
    EXPECT_TRUE(status->StatusList()->IsChecked(0));
    EXPECT_FALSE(status->ErrorList()->IsChecked(0));
    // While polling the network is busy: no refresh.
    EXPECT_FALSE(status->RefreshButton()->isEnabled());
    EXPECT_TRUE(testutil::waitFor([&] { return w->LevelValueLabel->text() != QStringLiteral("-"); }, 10000));
    Net->DevicesPollingStop();
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(status->RefreshButton()->isEnabled());
    w->ShowDeviceStatusCheckBox->click();
    EXPECT_EQ(Net->GetDevice_(2)->DeviceStatusWin(), nullptr);
}

TEST_F(DevWindowsOnSimLine, Hart7StatusWindowRefreshReadsCommand48)
{
    auto *w = OpenMeasWindow<THARTGenericMeasWForm>(1);
    ASSERT_NE(w, nullptr);
    w->ShowDeviceStatusCheckBox->click();
    auto *status = dynamic_cast<TH7GenAStatusForm *>(Net->GetDevice_(1)->DeviceStatusWin());
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(status->RefreshButton()->isEnabled());
    // Counted only once the line is idle, since an exchange still running could raise the count
    // and hide a button that sends nothing.
    const int before = Asked(1, 48);
    status->RefreshButton()->click();
    ASSERT_TRUE(WaitIdle());
    // Byte 13 is the last one the device sends, so once it shows 0E the lower bytes can be checked
    // without another wait.
    EXPECT_TRUE(testutil::waitFor([&] { return status->StatusFrame()->ValueLabel(13)->text() == "0E"; }, 5000));
    EXPECT_GT(Asked(1, 48), before);
    EXPECT_EQ(status->StatusFrame()->ValueLabel(6)->text(), QStringLiteral("07"));
    EXPECT_EQ(status->StatusFrame()->CheckList(10)->Bits(), 0x0Bu);
    // Bytes the device did not send stay "-".
    EXPECT_EQ(status->StatusFrame()->ValueLabel(14)->text(), QStringLiteral("-"));
    EXPECT_FALSE(status->StatusFrame()->ValueLabel(14)->isEnabled());
}

TEST_F(DevWindowsOnSimLine, AHart5DeviceUnderTheGenericControllerHasNoStatusWindow)
{
    auto *w = OpenMeasWindow<THARTGenericMeasWForm>(0);
    ASSERT_NE(w, nullptr);
    w->ShowDeviceStatusCheckBox->click();
    EXPECT_EQ(Net->GetDevice_(0)->DeviceStatusWin(), nullptr);
    EXPECT_FALSE(w->ShowDeviceStatusCheckBox->isChecked());
}

TEST_F(DevWindowsOnSimLine, TrendGetsOnePointPerAnsweredCycleAndNoneWhileSilent)
{
    // The device list hands each polling progress to the device's trend window.
    Net->SetOnPollingProgress([this](QObject *, int32_t dev, int32_t, int32_t state) {
        // The cast gives null for a device without an open trend window, and its progress is then
        // skipped.
        if (auto *w = dynamic_cast<TGenTrendWindow *>(Net->GetDevice_(uint8_t(dev))->DeviceTrendWin()))
            w->UpdateMeasValues(int(state));
    });
    Net->ShowDeviceTrendAblak(0);
    auto *trend = dynamic_cast<THARTGenTrendWindow *>(Net->GetDevice_(0)->DeviceTrendWin());
    ASSERT_NE(trend, nullptr);
    for (int cycle = 1; cycle <= 2; ++cycle) {
        ASSERT_TRUE(Net->DevicePollingOn_ONECycle());
        ASSERT_TRUE(WaitIdle(10000));
        EXPECT_EQ(trend->TrendChart()->Series(0)->Count(), cycle);
    }
    EXPECT_NEAR(trend->TrendChart()->Series(0)->YValue(1), 1.23456, 1e-5);
    Sim.ModifyDevice(0, [](THartSimDevice &d) { d.Enabled = false; });
    ASSERT_TRUE(Net->DevicePollingOn_ONECycle());
    // Nobody answers in this cycle, so it ends by time-outs and gets 20 s instead of 10 s.
    ASSERT_TRUE(WaitIdle(20000));
    EXPECT_EQ(trend->TrendChart()->Series(0)->Count(), 2);
}
