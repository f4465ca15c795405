// The T400 engine end to end: the main window, the real network and the simulator
// playing the example set-up t400.json (its first device a TR400 at address 0) over its pseudo-terminal.

#include "../DeviceRegistryGuard.h"

#include "MainFormOnSim.h"

#include "DevIdentDataHolder.h"
#include "DeviceFactoryIDTablesDataHolder.h"
#include "DeviceRegistry.h"
#include "EchoCalOperation.h"
#include "HARTOstT400.h"
#include "HartSimT400.h"
#include "T400DeviceData.h"

namespace t400onsimtest {

const QString T400Class = QStringLiteral("TDev_HARTOstT400");

// A controller that makes the T400 engine, as the family's device object will.
class TT400TestController : public TDev_HartOstGeneric
{
public:
    using TDev_HartOstGeneric::TDev_HartOstGeneric;
    THART_OstT400 *Engine() const { return dynamic_cast<THART_OstT400 *>(FDeviceHARTEngine.data()); }

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override { FDeviceHARTEngine = NewObject<THART_OstT400>(AOwner); }
};

// Registers the test controller and puts the registry back at its end.
struct TT400Registration : devicetest::TRegistrationGuard
{
    TT400Registration() : TRegistrationGuard({T400Class}, KeepFactory)
    {
        TDeviceRegistry::RegisterControllerClass<TT400TestController>(T400Class);
    }
};

struct T400OnSim : mainformsim::TMainFormOnSim
{
    void SetUp() override
    {
        TMainFormOnSim::SetUp();
        ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(T400_EXAMPLE_FILE)));
    }
    bool Run(THART_Generic *aEngine)
    {
        if (!aEngine || aEngine->IsBatchListEmpty())
            return false;
        Net()->StartSingleBatchCommandList(aEngine->Index(), sys_stat_ReadingDeviceData);
        return Idle(20000);
    }
    void SetRecord141(int aBytes)
    {
        Sim.ModifyDevice(0, [aBytes](THartSimDevice &d) { d.State<THartSimT400State>()->Record141 = aBytes; });
    }
};

TEST_F(T400OnSim, IdentifiesPollsTheThreeRecordFormsAndEndsTheCalibrationReadAtSelectedPeak255)
{
    TT400Registration registration;
    Create();
    AddNetwork();
    DetectAll(4);
    auto *controller = dynamic_cast<TT400TestController *>(Controller(0));
    ASSERT_NE(controller, nullptr);
    THART_OstT400 *e = controller->Engine();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(TDeviceRegistry::IntendedClassName(e->GetDeviceIDData()), T400Class);
    EXPECT_EQ(e->GetDeviceIDData().Saddress, 0);

    // Polling runs the normal form: the 95-byte record.
    List->Row(0)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(List->Action_PollingStartStop->isEnabled());
    List->Action_PollingStartStop->trigger();
    ASSERT_TRUE(testutil::waitFor([&] { return e->VariablesExtHolder()->PCountFureszValid(); }, 20000))
        << "141 requests " << Asked(0, 141) << ", all " << Asked(0) << ", polling "
        << Net()->GetPollingStateIsProgress() << ", PV " << e->GetMeasBlock()->PV();
    EXPECT_EQ(e->VariablesExtHolder()->PCountFuresz(), 3);
    EXPECT_EQ(e->VariablesExtHolder()->TOT1Int64MiliLiter(), 1520500u);
    StopPolling();
    ASSERT_TRUE(Idle());

    // Identification: the firmware test, then the basic table (TR: sub type 1).
    e->PrepareIdentBatch();
    ASSERT_TRUE(Run(e));
    EXPECT_EQ(e->DeviceIdentData()->DevFwInfo().MainCFwVer.MajorVer, 3);
    EXPECT_EQ(e->DeviceIdentData()->DevFwInfo().MainCFwVer.MinorVer, 15);
    EXPECT_TRUE(e->FactoryIDTables()->Valid());
    EXPECT_EQ(e->DeviceIdentData()->SubTypeID(), 1);
    EXPECT_EQ(e->DeviceIdentData()->SubTypeName(), QStringLiteral("TRx400"));

    // The shorter record forms: the extensions they lack keep their values.
    SetRecord141(85);
    e->VariablesExtHolder()->SetPCountFuresz(99);
    e->PrepareMeasBatch();
    ASSERT_TRUE(Run(e));
    EXPECT_EQ(e->VariablesExtHolder()->TVValue(), 12.5);
    EXPECT_EQ(e->VariablesExtHolder()->PCountFuresz(), 99);
    SetRecord141(57);
    e->VariablesExtHolder()->SetTVValue(-1);
    e->PrepareMeasBatch();
    ASSERT_TRUE(Run(e));
    EXPECT_EQ(e->VariablesExtHolder()->TVValue(), -1);
    EXPECT_FLOAT_EQ(float(e->VariablesExtHolder()->SensorTempValue()), 24.5f);

    // After parameter reads the four texts are read once.
    ResetAsked();
    for (int i = 0; i < 2; ++i) {
        e->ClearBatchList();
        e->AddBatchTo_GetInfosAfterParamRDBatch();
        ASSERT_TRUE(Run(e));
    }
    EXPECT_TRUE(e->DevFactoryIDTablesReadedOk());
    EXPECT_EQ(Asked(0, 170), 1);
    EXPECT_EQ(e->DeviceIdentData()->DevicePartNumber(), QStringLiteral("TR400-5-A"));
    EXPECT_EQ(e->DeviceIdentData()->SerialNumber(), QStringLiteral("OS-004711"));

    // The calibration form's pair read ends at a header with selected peak 255.
    Sim.ModifyDevice(0, [](THartSimDevice &d) { d.State<THartSimT400State>()->HeaderSelectedPeak255 = true; });
    e->SetDeviceCalUzemMod(true);
    e->CalOperation().SetEnabledReadEchomapAtPolling(true, -2);
    ResetAsked();
    e->PrepareMeasBatch();
    ASSERT_TRUE(Run(e));
    EXPECT_EQ(Asked(0, 136), 1);
    EXPECT_EQ(e->CalOperation().EchomapAktSPIndex(), 255);
    EXPECT_EQ(Asked(0, 48), 1);
    EXPECT_EQ(Asked(0, 141), 1);
    e->SetDeviceCalUzemMod(false);

    // A scripted short 141 reply is refused: the block keeps its values.
    const float pv = e->GetMeasBlock()->PV();
    Sim.RegisterCommand(0, 141, [](THartSimDevice &, const THARTFrame &) {
        return THartSimReply::Ok(QByteArray::fromHex("0000C001") + QByteArray(52, 7));
    });
    // The batch stops on the refused reply and the list says so, once.
    ASSERT_TRUE(Dialogs.Requests().empty());
    e->PrepareMeasBatch();
    Run(e);
    EXPECT_EQ(e->GetMeasBlock()->PV(), pv);
    EXPECT_EQ(e->VariablesExtHolder()->TVValue(), -1);
    ASSERT_TRUE(testutil::waitFor([&] { return !Dialogs.Requests().empty(); }, 5000));
    EXPECT_EQ(Dialogs.Requests().size(), 1u);
    EXPECT_TRUE(Dialogs.Requests().front().Text.startsWith(QLatin1String("Error")))
        << Dialogs.Requests().front().Text.toStdString();
    Form.reset();
}

} // namespace t400onsimtest
