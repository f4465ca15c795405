// The GL900 engine end to end: the main window, the real network and the simulator
// playing the example set-up gl900.json (a GL900 at address 3) over its pseudo-terminal.

#include "MainFormOnSim.h"

#include "DevHartOstGL900.h"
#include "DevIdentDataHolder.h"
#include "DeviceRegistry.h"
#include "GL900DeviceData.h"
#include "GL900HRPManagementDataHolders.h"
#include "HARTOstGL900.h"
#include "HWDiagnosticDataHolders.h"
#include "HartSimGL900.h"

#include <QTemporaryDir>

namespace gl900onsimtest {

struct GL900OnSim : mainformsim::TMainFormOnSim
{
    void SetUp() override
    {
        TMainFormOnSim::SetUp();
        ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(GL900_EXAMPLE_FILE)));
    }
    bool Run(THART_Generic *aEngine)
    {
        if (!aEngine || aEngine->IsBatchListEmpty())
            return false;
        Net()->StartSingleBatchCommandList(aEngine->Index(), sys_stat_ReadingDeviceData);
        return Idle(20000);
    }
};

TEST_F(GL900OnSim, IdentifiesPollsWritesDiagnosticRowsAndFixesTheSecondOutput)
{
    Create();
    AddNetwork();
    DetectAll(1);
    auto *controller = dynamic_cast<TDev_HARTOstGL900 *>(Controller(0));
    ASSERT_NE(controller, nullptr);
    THART_OstGL900 *e = controller->Engine();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetDeviceIDData().Saddress, 3);
    StopPolling();

    // Identification: firmware 3.16 (P96) reads the basic table, 3.15 does not (the
    // firmware test reads P96 once, so the second round reads the new P96 first).
    ResetAsked();
    e->PrepareIdentBatch();
    ASSERT_TRUE(Run(e));
    EXPECT_EQ(e->DeviceIdentData()->DevFwInfo().MainCFwVer.MinorVer, 16);
    EXPECT_EQ(Asked(0, 170), 1);
    Sim.ModifyDevice(0, [](THartSimDevice &d) {
        auto p = d.Maker->Parameters;
        p[96].Value = 2315;
        d.Maker->SetParameters(p);
    });
    e->ClearBatchList();
    e->AddBatchItem([e] { return e->RdParam(96); });
    ASSERT_TRUE(Run(e));
    ResetAsked();
    e->PrepareIdentBatch();
    ASSERT_TRUE(Run(e));
    EXPECT_EQ(e->DeviceIdentData()->DevFwInfo().MainCFwVer.MinorVer, 15);
    EXPECT_EQ(Asked(0, 170), 0);

    // Polling: PV, SV and level, with the counters of the 62-byte record.
    e->PrepareMeasBatch();
    ASSERT_TRUE(Run(e));
    EXPECT_FLOAT_EQ(e->GetMeasBlock()->PV(), 4.2f);
    EXPECT_FLOAT_EQ(e->GetMeasBlock()->SV(), 4.2f);
    EXPECT_FLOAT_EQ(e->GetGL900MeasBlock()->Level(), 4.2f);
    EXPECT_TRUE(e->VariablesExtHolder()->RCWCLWRValid());
    EXPECT_EQ(e->VariablesExtHolder()->RestartCounter(), 4);

    // Three table 20 readings appended to a file: the header and three rows.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("diag.csv"));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(e->PrepareReadHWDiagnosticPageBatch());
        ASSERT_TRUE(Run(e));
        ASSERT_TRUE(e->HWDiagnosticData()->Valid());
        ASSERT_TRUE(e->HWDiagnosticData()->AppendToCSVFile(file, Now(), false, QString()));
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[3].split(QLatin1Char(';'))[1], QStringLiteral("00003"));
    EXPECT_EQ(lines[1].split(QLatin1Char(';'))[6], QStringLiteral("3.01 V"));

    // The second output fixed at 4 mA reaches the simulator, with the 4 mA trim.
    ASSERT_TRUE(e->PrepareEnterFixCurrentModeSVWithClearBatch(4.0f));
    ASSERT_TRUE(Run(e));
    Sim.ModifyDevice(0, [](THartSimDevice &d) {
        EXPECT_EQ(d.State<THartSimGL900State>()->SVFixedCurrent, 4.0f);
        EXPECT_EQ(d.State<THartSimGL900State>()->SV4mA, 4.0f);
    });
    EXPECT_EQ(e->HRPManagementDataHolder()->CalibrationsSettings()->SV4mAValue(), 4.0);
    Form.reset();
}

} // namespace gl900onsimtest
