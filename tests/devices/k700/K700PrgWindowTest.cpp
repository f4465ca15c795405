// The KR700 and KV700 programming windows over the scripted line, answered by the
// simulator's example devices: Device Settings opens the family's window, the TOT1
// clear, the fast page key, and the simulation group sending the trip points to the parameters they belong to.

#include "DevHartOstK700.h"
#include "DevHartWindows.h"
#include "FastPageRWMode.h"
#include "HARTOstKR700.h"
#include "HartNetworkTestUtil.h"
#include "HartSimConfig.h"
#include "HartSimK700.h"
#include "K700PrgWindows.h"
#include "K700UiWindows.h"
#include "LoggerFrames.h"
#include "ModalDialogHelper.h"
#include "MyBaseComboBox.h"
#include "ScriptedDialogService.h"
#include "../PrgWindowTestUtil.h"

#include <QGroupBox>
#include <QPushButton>
#include <QShortcut>

#include <gtest/gtest.h>

using namespace hartnettest;

namespace {

// Indexes of the example file's devices.
constexpr int SimKR700 = 0;
constexpr int SimKV700 = 1;

struct TK700PrgWindow
{
    TNetFixture Fix{false};
    TScriptedDialogService Dialogs;
    IDialogService *PreviousDialogs = nullptr;
    TDev_HARTOstK700 *Controller = nullptr;

    explicit TK700PrgWindow(int aDevice)
    {
        PreviousDialogs = SetDialogService(&Dialogs);
        RegisterK700UiWindows();
        THartSimConfig config;
        QString error;
        EXPECT_TRUE(LoadHartSimConfig(QStringLiteral(K700_EXAMPLE_FILE), config, &error)) << error.toStdString();
        Fix.Sim = config.Devices.at(size_t(aDevice));
        const TDevice key{true, Fix.Sim.PollingAddress, Fix.Sim.DeviceID, Fix.Sim.ManufacturerID,
                          Fix.Sim.DeviceType, 1, 5};
        if (aDevice == SimKV700)
            Controller = Fix.Net.AddController<TDev_HARTOstKV700>(key);
        else
            Controller = Fix.Net.AddController<TDev_HARTOstKR700>(key);
    }
    ~TK700PrgWindow()
    {
        TDevWindowFactory::Instance() = TDevWindowFactory{};
        SetDialogService(PreviousDialogs);
    }
    // Opens the window as Device Settings does and runs aBody once its first read ended.
    bool Show(const std::function<void(THARTOstKR700PrgWForm *)> &aBody)
    {
        return devicetest::ShowPrgWindow(Fix, Controller, aBody);
    }
    int Count(uint16_t aCmd) const { return int(Fix.Line.WrittenCommands().count(aCmd)); }
};

} // namespace

TEST(K700PrgWindow, DeviceSettingsOpensTheFamilysWindowWithItsCaption)
{
    const struct
    {
        int Device;
        bool KV;
        const char *Caption;
    } cases[] = {
        {SimKR700, false, "Ostrand KR700 - Calder VANE"},
        {SimKV700, true, "Ostrand KV700 - Sorrel VANE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Caption);
        TK700PrgWindow f(c.Device);
        ASSERT_TRUE(f.Show([&](THARTOstKR700PrgWForm *w) {
            EXPECT_EQ(qobject_cast<THARTOstKV700PrgWForm *>(w) != nullptr, c.KV);
            EXPECT_EQ(w->windowTitle(), QString::fromLatin1(c.Caption));
            // Nothing simulates: the group stays hidden after the first read.
            EXPECT_FALSE(w->SimulationGroupShown());
        }));
    }
}

TEST(K700PrgWindow, ActivatingSimulationSendsTheLowerTripPointToP86AndTheUpperToP87)
{
    TK700PrgWindow f(SimKR700);
    ASSERT_TRUE(f.Show([&](THARTOstKR700PrgWForm *w) {
        w->SetUserSecurityLevel(51);
        w->SetUserSecurityLevel(17);
        ASSERT_TRUE(w->SimulationGroupShown());
        TSzimulaciosSettingsFrame *frame = w->SzimulaciosFrm();
        // Without a mode only the warning.
        frame->SimulationModeComboBox()->setCurrentIndex(-1);
        f.Dialogs.ExpectMessageDlg(mrOk, THARTOstKR700PrgWForm::SelectSimulationModeText());
        w->SimulationModeOnGomb()->click();
        f.Fix.WaitIdle();
        EXPECT_EQ(f.Count(180), 0);

        frame->SetSimMode(1);
        frame->SetSimCycleTime(20);
        frame->SetSimLowerValue(1.5);
        frame->SetSimUpperValue(7.25);
        w->SimulationModeOnGomb()->click();
        ASSERT_TRUE(f.Fix.WaitIdle());
        EXPECT_EQ(f.Count(180), 1);
        EXPECT_DOUBLE_EQ(f.Fix.Sim.Maker->Parameters.at(84).Value, 1);
        EXPECT_DOUBLE_EQ(f.Fix.Sim.Maker->Parameters.at(86).Value, 1.5);
        EXPECT_DOUBLE_EQ(f.Fix.Sim.Maker->Parameters.at(87).Value, 7.25);

        // Read back from the device, the frame shows them where they were entered.
        frame->SetSimLowerValue(0);
        frame->SetSimUpperValue(0);
        w->SimModeRefreshParamValuesFromDevGomb()->click();
        ASSERT_TRUE(f.Fix.WaitIdle());
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(frame->SimLowerValue(), 1.5);
        EXPECT_DOUBLE_EQ(frame->SimUpperValue(), 7.25);

        w->SimulationModeOffGomb()->click();
        ASSERT_TRUE(f.Fix.WaitIdle());
        EXPECT_EQ(f.Count(180), 2);
        EXPECT_DOUBLE_EQ(f.Fix.Sim.Maker->Parameters.at(84).Value, 0);
    }));
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

TEST(K700PrgWindow, ClearTOT1AsksAndOnYesClearsTheDevicesTotaliser)
{
    TK700PrgWindow f(SimKR700);
    const auto tot1 = [&f] { return f.Fix.Sim.State<THartSimK700State>()->Tot1; };
    ASSERT_GT(tot1(), 0.0);
    ASSERT_TRUE(f.Show([&](THARTOstKR700PrgWForm *w) {
        f.Dialogs.ExpectMessageDlg(mrNo, THARTOstKR700PrgWForm::ClearTOT1QuestionText());
        w->ClearTOT1Gomb()->click();
        f.Fix.WaitIdle();
        EXPECT_EQ(f.Count(137), 0);
        EXPECT_GT(tot1(), 0.0);

        f.Dialogs.ExpectMessageDlg(mrYes, THARTOstKR700PrgWForm::ClearTOT1QuestionText());
        w->ClearTOT1Gomb()->click();
        ASSERT_TRUE(f.Fix.WaitIdle());
        EXPECT_EQ(f.Count(137), 1);
        EXPECT_EQ(tot1(), 0.0);
    }));
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

TEST(K700PrgWindow, FastPageModeStartsAsTheMainWindowsChoiceAndCtrlShiftAltFTogglesIt)
{
    SetFastPageRWModeHook([] { return false; });
    TK700PrgWindow f(SimKR700);
    ASSERT_TRUE(f.Show([&](THARTOstKR700PrgWForm *w) {
        THART_OstK700Common *e = w->K700Engine();
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(e->IsFastTableByPageReadWriteModeSupported());
        EXPECT_FALSE(e->UserFastTableByPageReadWriteModeEnabled());
        const QKeySequence keys(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_F);
        QShortcut *key = nullptr;
        for (QShortcut *s : w->findChildren<QShortcut *>())
            if (s->key() == keys)
                key = s;
        ASSERT_NE(key, nullptr);
        f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Fast table reading mode"));
        emit key->activated();
        EXPECT_TRUE(e->UserFastTableByPageReadWriteModeEnabled());
        f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Fast table reading mode off."));
        emit key->activated();
        EXPECT_FALSE(e->UserFastTableByPageReadWriteModeEnabled());
    }));
    SetFastPageRWModeHook({});
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}
