// The WMZ4xx controller, its registration and its windows.

#include "../DeviceRegistryGuard.h"

#include "DevHartOstWMZ4xx.h"
#include "DevHartTestUtil.h"
#include "DeviceParameterEditorAndViewerForms.h"
#include "DeviceRegistry.h"
#include "Format.h"
#include "HARTNetwork.h"
#include "HARTOstWMZ4xx.h"
#include "HARTOstWMZ4xxWindows.h"
#include "HartNetworkTestUtil.h"
#include "MyBaseComboBox.h"
#include "ParameterHolder.h"
#include "ParameterList_frame.h"
#include "ScriptedDialogService.h"
#include "WMZ4xxDevices.h"
#include "WMZ4xxUiWindows.h"

#include "Chart.h"
#include "ChartAxis.h"
#include "ChartSeries.h"
#include "GenTrendWindow.h"

#include <cmath>

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace hartnettest;
using namespace devharttest;

namespace {

// The 31 is the number in the viewer's line "WMZ-400=31". The trend test also gives the simulator
// the type and ID from this key, so that it answers as this device.
const TDevice WmzControllerKey{true, 0, 0x04D201, 151, 31, 1, 5};

// The controller class registered for the test, and removed again at its end.
struct TWmzRegistration : devicetest::TRegistrationGuard
{
    // The base guard is built before the body runs, so it is already in place when the class is
    // registered.
    TWmzRegistration() : TRegistrationGuard({TDev_HartOstWMZ4xx::RegistryClassName()}, KeepFactory)
    {
        RegisterWMZ4xxDevices();
    }
};

} // namespace

TEST(WMZ4xxController, TheRegistryGivesTheRowItsControllerWithoutAListOrStatusWindow)
{
    TWmzRegistration registration;
    TNetFixture fix(false);
    // The registry hands over a plain pointer. The test owns the controller and deletes it at the
    // end, while the network it refers to is still there.
    TDev_HartGeneric *c = TDeviceRegistry::Create(WmzControllerKey, &fix.Net, 0, 0);
    ASSERT_NE(c, nullptr);
    auto *wmz = dynamic_cast<TDev_HartOstWMZ4xx *>(c);
    ASSERT_NE(wmz, nullptr);
    EXPECT_NE(wmz->Engine(), nullptr);
    EXPECT_EQ(c->GetClassName(), QStringLiteral("OstWMZ4xx_Device"));
    // This controller has no parameter list: the resource name is empty and the holder counts 0
    // items. The log check below makes sure that the empty name is not searched for as a resource.
    EXPECT_EQ(c->GetParameterListResName(), QString());
    EXPECT_FALSE(c->IsDeviceHasStatusWindow());
    EXPECT_TRUE(c->DeviceCalibrateIsExist());
    EXPECT_EQ(c->DeviceParameterHolder()->Parameters()->Count(), 0);
    for (const QString &line : fix.Line.LogLines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("Resource not found"))) << line.toStdString();
    }
    delete c;
}

TEST(WMZ4xxController, ASecondUserCalibrationRequestWhileTheWizardIsOpenDoesNothing)
{
    TNetFixture fix(false);
    TFakeWindows windows;
    int made = 0;
    TDevWindowFactory::Instance().UserCalWins.insert(
        TDev_HartOstWMZ4xx::UserCalWindowName(),
        [&](THART_Generic *, int32_t, int32_t, TParameterHolder *) -> IDevUserCalWindow * {
            ++made;
            return windows.Cal = new TFakeCalWin(windows.Log);
        });
    auto *c = fix.Net.AddController<TDev_HartOstWMZ4xx>(WmzControllerKey);
    int nestedMade = -1;
    // The first request runs from start to end on its own, which shows that the factory works and
    // sets made to 1.
    c->ShowDevUserCalWin();
    ASSERT_NE(windows.Cal, nullptr);
    EXPECT_EQ(made, 1);
    // Shown again from inside its modal run.
    windows.Cal = nullptr;
    TDevWindowFactory::Instance().UserCalWins[TDev_HartOstWMZ4xx::UserCalWindowName()] =
        [&](THART_Generic *, int32_t, int32_t, TParameterHolder *) -> IDevUserCalWindow * {
        ++made;
        auto *w = new TFakeCalWin(windows.Log);
        // Runs while the outer window is in its modal loop, which is the moment when a second
        // request could come in.
        w->OnModal = [&](TFakeCalWin &) {
            c->ShowDevUserCalWin();
            // The outer window was the second one made, so the counter stands at 2. Had the
            // request inside produced another window, it would read 3.
            nestedMade = made;
            return devwin::mrOk;
        };
        return w;
    };
    c->ShowDevUserCalWin();
    EXPECT_EQ(nestedMade, 2);
    EXPECT_EQ(made, 2);
    // The pointer has to be empty again, otherwise the controller would refuse later requests too.
    EXPECT_EQ(c->GetUserCalWindow(), nullptr); // freed at its end
    // The two factory functions hold references to local variables of this test, so they have to
    // be removed before those variables go out of scope.
    TDevWindowFactory::Instance() = TDevWindowFactory{};
}

TEST(WMZ4xxController, WithoutItsWindowsRegisteredNoWindowIsMade)
{
    TNetFixture fix(false);
    // Emptied first, so the result does not depend on what an earlier test registered.
    TDevWindowFactory::Instance() = TDevWindowFactory{};
    auto *c = fix.Net.AddController<TDev_HartOstWMZ4xx>(WmzControllerKey);
    EXPECT_EQ(c->ShowDevMeasWin(0, 0, 300, 200), nullptr);
    EXPECT_EQ(c->ShowDevTrendWin(), nullptr);
    // This call returns nothing, so the stored window pointer shows whether one was made.
    c->ShowDevUserCalWin();
    EXPECT_EQ(c->GetUserCalWindow(), nullptr);
}

TEST(WMZ4xxController, TheOfflineViewerWithWMZ400ChosenMakesTheControllerAndAnEmptyList)
{
    TWmzRegistration registration;
    TScriptedDialogService dialogs;
    std::unique_ptr<TDeviceParameterEditorViewerForm> viewer(NewObject<TDeviceParameterEditorViewerForm>());
    const QStringList lines = viewer->DeviceType_ComboBox->Items();
    // The text has to match the viewer's line exactly, number included.
    const int index = int(lines.indexOf(QStringLiteral("WMZ-400=31")));
    ASSERT_GT(index, 0);
    viewer->DeviceType_ComboBox->SetItemIndex(index);
    emit viewer->DeviceType_ComboBox->activated(index);
    viewer->ApplyGomb->click();
    ASSERT_NE(viewer->Device(), nullptr);
    EXPECT_NE(dynamic_cast<TDev_HartOstWMZ4xx *>(viewer->Device()), nullptr);
    EXPECT_EQ(viewer->LoadedDeviceType_StaticText->text(), QStringLiteral("WMZ-400"));
    // No list belongs to this device, so the frame has to show 0 parameters instead of keeping or
    // inventing rows.
    EXPECT_EQ(viewer->ParameterListFrame()->AktParameterNum(), 0);
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

// ---------------------------------------------------------------- windows

namespace {

// Each test gets a fresh network with one controller, and the windows are registered before a test
// asks for one. TearDown empties the shared factory again.
struct WMZ4xxWindows : ::testing::Test
{
    TNetFixture Fix{false};
    TDev_HartOstWMZ4xx *Controller = nullptr;
    THART_OstWMZ4xx *Engine = nullptr;

    void SetUp() override
    {
        RegisterWMZ4xxUiWindows();
        Controller = Fix.Net.AddController<TDev_HartOstWMZ4xx>(WmzControllerKey);
        Engine = Controller->Engine();
    }
    // The device's answers, after the window opened: a window shows only what came since.
    void Answer()
    {
        auto *block = Engine->GetMeasBlock();
        // The values are set between BeginUpdate and EndUpdate, so they belong together as one
        // answer.
        block->BeginUpdate();
        block->SetPV(1.23456f);
        block->SetPVUnit(QStringLiteral("mS/cm"));
        block->SetCurrent(12.5f);
        block->SetPercent(53.125f);
        block->SetSV(21.55f);
        block->SetSVUnit(QStringLiteral("°C"));
        block->SetTV(2.0f);
        block->SetTVUnit(QStringLiteral("x"));
        block->SetQV(3.0f);
        block->SetQVUnit(QStringLiteral("y"));
        block->EndUpdate();
    }
    void TearDown() override { TDevWindowFactory::Instance() = TDevWindowFactory{}; }
};

} // namespace

TEST_F(WMZ4xxWindows, TheMeasurementWindowShowsItsFiveFieldsInTheirFormats)
{
    auto *w = dynamic_cast<THARTOstWMZ4xxMeasWForm *>(Controller->ShowDevMeasWin(0, 0, 320, 260));
    ASSERT_NE(w, nullptr);
    // This update comes before Answer on purpose: with no data since the window opened, the field
    // shows a dash and not an old or zero value.
    w->UpdateMeasValueInWindow();
    EXPECT_EQ(w->PrimaryValueStaticText->text(), QStringLiteral("-")) << "nothing came since the window opened";
    Answer();
    w->UpdateMeasValueInWindow();
    // The expected texts are built with the machine's own settings, so the test also passes where
    // the decimal sign is a comma.
    const TFormatSettings fs = TFormatSettings::Current();
    EXPECT_EQ(w->PrimaryValueStaticText->text(), Format(QStringLiteral("%0.3f %s"), {1.23456f, QStringLiteral("mS/cm")}, fs));
    EXPECT_EQ(w->CurrentValueStaticText->text(), Format(QStringLiteral("%f mA, %f %%"), {12.5f, 53.125f}, fs));
    EXPECT_EQ(w->SECVALStaticText->text(), Format(QStringLiteral("%0.3f %s"), {21.55f, QStringLiteral("°C")}, fs));
    EXPECT_EQ(w->TVStaticText->text(), Format(QStringLiteral("%0.3f %s"), {2.0f, QStringLiteral("x")}, fs));
    EXPECT_EQ(w->QVStaticText->text(), Format(QStringLiteral("%0.3f %s"), {3.0f, QStringLiteral("y")}, fs));
    // The time differs from run to run, so only its length of eight characters is checked.
    EXPECT_EQ(w->LastUpdateValueLabel->text().size(), 8);
    // A picture of the window is saved only when the variable names a folder; otherwise the test
    // writes no file.
    if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty())
        w->grab().save(dir + QStringLiteral("/wmz4xx_meas_window.png"));
    Controller->CloseDevMeasWin();
}

TEST(WMZ4xxTrendWindow, PointsOnlyInAnsweredCyclesAndAnInvalidPVStillAddsItsPoint)
{
    TNetFixture f(false);
    // With the C locale the decimal sign is a point, which the comparison with "1.500 " further
    // down needs.
    QLocale::setDefault(QLocale::c());
    f.Sim.DeviceType = WmzControllerKey.DevTypeID;
    f.Sim.DeviceID = WmzControllerKey.DevID;
    f.Sim.Variables[0].Value = 1.5f;
    RegisterWMZ4xxUiWindows();
    auto *c = f.Net.AddController<TDev_HartOstWMZ4xx>(WmzControllerKey);
    // The polling progress is passed to the trend window by hand. The window is looked up at each
    // report, so a device without an open trend window is simply skipped.
    f.Net.SetOnPollingProgress([&f](QObject *, int32_t dev, int32_t, int32_t state) {
        if (auto *w = dynamic_cast<TGenTrendWindow *>(f.Net.GetDevice_(uint8_t(dev))->DeviceTrendWin()))
            w->UpdateMeasValues(int(state));
    });
    f.Net.ShowDeviceTrendAblak(0);
    auto *w = dynamic_cast<THARTOstWMZ4xx_TrendWindow *>(c->DeviceTrendWin());
    ASSERT_NE(w, nullptr);
    TChart *chart = w->TrendChart();
    ASSERT_EQ(chart->CustomAxisCount(), 1);
    EXPECT_TRUE(chart->CustomAxis(0)->Title().startsWith(QStringLiteral("Temperature")));
    EXPECT_EQ(chart->CustomAxis(0)->PositionPixels(), -55);
    EXPECT_FALSE(chart->CustomAxis(0)->OtherSide());
    ASSERT_EQ(chart->SeriesCount(), 3);
    EXPECT_EQ(chart->Series(2)->Name(), QStringLiteral("Series_Temp"));
    EXPECT_TRUE(chart->Series(2)->Active());
    EXPECT_EQ(chart->Series(2)->Color(), clBlue);
    // The temperature curve must hang on the extra axis; on the shared one its scale would mix
    // with the other curves.
    EXPECT_EQ(chart->Series(2)->VertAxis(), chart->CustomAxis(0));

    w->UpdateMeasValues(12); // not polling: nothing
    EXPECT_EQ(chart->Series(0)->Count(), 0);
    // Starts one polling cycle and waits until the line is quiet. If the cycle cannot be started,
    // the wait is skipped and the result is false.
    auto cycle = [&f] { return f.Net.DevicePollingOn_ONECycle() && f.WaitIdle(5000); };
    ASSERT_TRUE(cycle());
    // A cycle reports several states on its way, but each curve may gain only one point from it.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(chart->Series(i)->Count(), 1) << i;
    }
    EXPECT_TRUE(w->PrimaryValueStaticText->text().startsWith(QStringLiteral("1.500 ")));
    EXPECT_TRUE(w->CurrentValueStaticText->text().endsWith(QStringLiteral(" mA")));
    // The simulator now sends NaN as the PV. The curve still gets its second point, while the
    // label says that the value is not valid.
    f.Sim.Variables[0].Value = std::nanf("");
    ASSERT_TRUE(cycle());
    EXPECT_EQ(chart->Series(0)->Count(), 2);
    EXPECT_EQ(w->PrimaryValueStaticText->text(), QStringLiteral("Not valid"));
    if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty())
        w->grab().save(dir + QStringLiteral("/wmz4xx_trend_window.png"));
    // Polling is stopped and the line allowed to go quiet before the factory is emptied and the
    // fixture goes away.
    f.Net.DevicesPollingStop();
    f.WaitIdle();
    TDevWindowFactory::Instance() = TDevWindowFactory{};
}

TEST_F(WMZ4xxWindows, TheProgrammingWindowIsTheMakersWithItsOwnCaptions)
{
    // The window is taken straight from the factory and not through the controller, so the test
    // owns it and the smart pointer below deletes it.
    IDevProgWindow *made = TDevWindowFactory::Make(TDevWindowFactory::Instance().ProgWins,
                                                   TDev_HartOstWMZ4xx::ProgWindowName(), static_cast<THART_Generic *>(Engine),
                                                   0, 0, Controller->DeviceParameterHolder());
    std::unique_ptr<THARTOstWMZ4xxPrgWForm> w(dynamic_cast<THARTOstWMZ4xxPrgWForm *>(made));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Ostrand WMZ-4xx Velmora"));
    EXPECT_EQ(w->Page(THARTGenericPrgWForm::pg_Device)->windowTitle(), QStringLiteral("Device (WMZ400 - Velmora)"));
    EXPECT_TRUE(w->RootElemTabSheetOn());
    EXPECT_FALSE(w->ProfileModeOn());
    // A window that was only just made must not claim unsaved changes.
    EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
}
