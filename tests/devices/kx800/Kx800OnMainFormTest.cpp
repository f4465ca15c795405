// The Kx800 devices of the simulator's example file in the program's main window:
// Detect All finds the four members, the registry gives them the family's controllers
// and the network runs the Kx800 engines against the kx800 model.

#include "MainFormOnSim.h"

#include "DevHartOstKx800.h"
#include "DevIdentDataHolder.h"
#include "DeviceRegistry.h"
#include "HARTOstKx800.h"
#include "HARTOstKx800MBlock.h"
#include "HARTOstKx800Windows.h"
#include "StatusBitCheckList.h"
#include "PollingParameterHolder.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidgetItem>

namespace {

// The example file's devices: rows and simulator indexes 0 to 3 at addresses 1 to 4.
constexpr int KL800Row = 0;
constexpr int KV800Row = 2;

const char *const Kx800Classes[] = {"TDev_HartOstKL800", "TDev_HartOstKM800", "TDev_HartOstKV800",
                                    "TDev_HartOstKR800"};

struct Kx800OnMainForm : mainformsim::TMainFormOnSim
{
    void SetUp() override
    {
        TMainFormOnSim::SetUp();
        EndAddress = 4;
        ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(KX800_EXAMPLE_FILE)));
    }
    void TearDown() override
    {
        TMainFormOnSim::TearDown();
        for (const char *name : Kx800Classes)
            TDeviceRegistry::RegisterClass(QString::fromLatin1(name), {});
    }
    void Open()
    {
        Create();
        AddNetwork();
        DetectAll(4);
    }
    template <class TEngine> TEngine *Engine(int aRow) const
    {
        return dynamic_cast<TEngine *>(Controller(aRow)->DeviceHARTEngine());
    }
    // Runs the engine's prepared batch on the network until the line is idle again.
    void RunBatch(THART_Generic *aEngine, TSystemStatus aStatus)
    {
        ASSERT_FALSE(aEngine->IsBatchListEmpty());
        Net()->StartSingleBatchCommandList(aEngine->Index(), aStatus);
        ASSERT_TRUE(testutil::waitFor([this] { return Net()->GetSystemStatus() != sys_stat_IDLE; }, 2000)
                    || Idle());
        ASSERT_TRUE(Idle(20000));
    }
};

} // namespace

TEST_F(Kx800OnMainForm, DetectAllFindsTheFourMembersAndTheRegistryGivesThemTheirControllers)
{
    for (const char *name : Kx800Classes)
        ASSERT_TRUE(TDeviceRegistry::IsClassRegistered(QString::fromLatin1(name)));
    Open();
    const QStringList members = TDev_HartOstKx800::MemberNames();
    const QStringList tags = {"KL-801", "KM-802", "KV-803", "KR-804"};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(List->Row(row)->text(TNodeListForm::colAddress), QString::number(row + 1));
        EXPECT_EQ(List->Row(row)->text(TNodeListForm::colTag), tags[row]);
        TDev_HartGeneric *controller = Controller(row);
        ASSERT_NE(controller, nullptr);
        auto *kx = dynamic_cast<TDev_HartOstKx800 *>(controller);
        ASSERT_NE(kx, nullptr);
        EXPECT_EQ(kx->MemberName(), members[row]);
        EXPECT_EQ(controller->GetClassName(), QStringLiteral("Ost%1_Device").arg(members[row]));
        EXPECT_EQ(controller->DeviceHARTEngine()->GetDeviceIDData().DevTypeID, row + 1);
    }
    if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty())
        Form->grab().save(dir + QStringLiteral("/kx800_device_list.png"));
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(Kx800OnMainForm, TheNetworkRunsTheKx800EnginesAgainstTheSimulatedDevices)
{
    Open();
    ASSERT_NE(Engine<THART_OstKL800>(0), nullptr);
    ASSERT_NE(Engine<THART_OstKM800>(1), nullptr);
    ASSERT_NE(Engine<THART_OstKR800>(3), nullptr);
    auto *kl = Engine<THART_OstKL800>(KL800Row);
    auto *kv = Engine<THART_OstKV800>(KV800Row);
    ASSERT_NE(kv, nullptr);

    // TOT1 cleared, read back with command 129.
    kl->PrepareMeasBatch();
    RunBatch(kl, sys_stat_GETParams);
    EXPECT_EQ(kl->GetMeasBlock()->GetTOT1(), 1250.5);
    kl->PrepareTOT1ClearBatch();
    RunBatch(kl, sys_stat_DevicePrograming);
    EXPECT_EQ(Sim.Device(KL800Row).Maker->Totalizer1, 0.0f);
    kl->PrepareMeasBatch();
    RunBatch(kl, sys_stat_GETParams);
    EXPECT_EQ(kl->GetMeasBlock()->GetTOT1(), 0.0);

    // Simulation mode 2: status bit 5 and PV at P86; exit clears the bit.
    ASSERT_TRUE(kv->PrepareEnterExitSimulationMode(2, 20, 6.5f, 9.0f));
    RunBatch(kv, sys_stat_DevicePrograming);
    EXPECT_TRUE(kv->SimulationIsActive());
    EXPECT_EQ(kv->GetMeasBlock()->PV(), 6.5f);
    ASSERT_TRUE(kv->PrepareExitSimulationMode());
    RunBatch(kv, sys_stat_DevicePrograming);
    EXPECT_FALSE(kv->SimulationIsActive());
    EXPECT_EQ(Sim.Device(KV800Row).Maker->StatusBits & hartost::stSimulation, 0);

    // The firmware version from the device's P97.
    kv->PrepareIdentBatch();
    RunBatch(kv, sys_stat_GETDevINFO);
    const TDevInfoFwVersionType &fw = kv->DeviceIdentData()->DevFwInfo().MainCFwVer;
    EXPECT_EQ(fw.SpecVer, 3);
    EXPECT_EQ(fw.MajorVer, 1);
    EXPECT_EQ(fw.MinorVer, 60);

    // Polling the ticked KV800 reads P72 and P77 once they are checked.
    kv->PollingParameterHolder()->PollingParameterTable()->CheckedAll();
    Sim.ResetCounts();
    List->Row(KV800Row)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Polling"), KV800Row));
    ASSERT_TRUE(testutil::waitFor([this] { return Sim.RequestCount(KV800Row, 131) >= 2; }, 20000));
    StopPolling();
    EXPECT_EQ(kv->GetParam(72).Value, 41.5);
    EXPECT_EQ(kv->GetParam(77).Value, 3751.5);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(Kx800OnMainForm, PollingFillsTheMembersMeasurementWindowAndTheStatusWindowPaintsAnErrorBit)
{
    constexpr int KM800Row = 1;
    Sim.ModifyDevice(KM800Row, [](THartSimDevice &d) { d.Maker->ErrorWord = 0x0100; }); // bit 8: yellow
    Open();
    TDev_HartGeneric *km = Controller(KM800Row);
    ASSERT_NE(dynamic_cast<TDev_HartOstKM800 *>(km), nullptr);

    List->Row(KM800Row)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Polling"), KM800Row));
    auto *meas = dynamic_cast<THARTOstKM800MeasWForm *>(km->DeviceMeasWin());
    ASSERT_NE(meas, nullptr);
    ASSERT_TRUE(testutil::waitFor([&] { return meas->TotaliserValueLabel->text().startsWith(QStringLiteral("TOT1: ")); },
                                  20000));
    StopPolling();
    EXPECT_TRUE(meas->isVisible());
    EXPECT_TRUE(meas->TotaliserValueLabel->text().contains(QStringLiteral("; TOT2: ")))
        << meas->TotaliserValueLabel->text().toStdString();
    EXPECT_NE(meas->PrimaryValueLabel->text(), QStringLiteral("-"));
    // Command 128 carries the loop current.
    EXPECT_TRUE(meas->CurrentValueLabel->text().endsWith(QStringLiteral(" mA")))
        << meas->CurrentValueLabel->text().toStdString();
    if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty())
        meas->grab().save(dir + QStringLiteral("/kx800_km800_meas_window.png"));

    // The command is enabled as the row's popup menu opens.
    Select(KM800Row);
    List->DeviceListViewPopupMenuPopup();
    ASSERT_TRUE(RunListCommand(QStringLiteral("Show Device Status Window"), KM800Row));
    auto *status = dynamic_cast<TOstKM800DeviceStatusANDErrorForm *>(km->DeviceStatusWin());
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(Idle());
    status->RefreshButton()->click();
    ASSERT_TRUE(testutil::waitFor([&] { return status->ErrorList()->IsChecked(8); }, 20000));
    EXPECT_EQ(status->ErrorList()->PaintedColor(8), clYellow);
    EXPECT_EQ(status->ErrorList()->item(8)->text(), QStringLiteral("Signal in F.D.B."));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}
