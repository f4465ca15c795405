// The Kx700Pro engine end to end: the main window, the real network and the simulator
// playing the example set-up k700.json (the Kx700Pro at address 3) over its
// pseudo-terminal.

#include "MainFormOnSim.h"

#include "DevIdentDataHolder.h"
#include "DeviceFactoryIDTablesDataHolder.h"
#include "DeviceRegistry.h"
#include "HARTOstKx700Pro.h"
#include "HartSimK700.h"

namespace {

constexpr int Kx700ProRow = 2; // address 3
const QString Kx700ProClass = QStringLiteral("TDev_HARTOstKx700Pro");

// A controller that makes the Kx700Pro engine, as the family's controller will.
class TKx700ProTestController : public TDev_HartOstGeneric
{
public:
    using TDev_HartOstGeneric::TDev_HartOstGeneric;
    THART_OstKx700Pro *Engine() const { return dynamic_cast<THART_OstKx700Pro *>(FDeviceHARTEngine.data()); }

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override
    {
        FDeviceHARTEngine = NewObject<THART_OstKx700Pro>(AOwner);
    }
};

// Registers the test controller and puts the registry back at its end.
struct TKx700ProRegistration
{
    TDeviceControllerMaker Previous = TDeviceRegistry::RegisteredMaker(Kx700ProClass);
    TKx700ProRegistration()
    {
        TDeviceRegistry::RegisterClass(Kx700ProClass, [](QObject *AOwner, int32_t NodeID, int32_t DevID) {
            return NewObject<TKx700ProTestController>(AOwner, NodeID, DevID);
        });
    }
    ~TKx700ProRegistration() { TDeviceRegistry::RegisterClass(Kx700ProClass, Previous); }
};

struct Kx700ProOnSim : mainformsim::TMainFormOnSim
{
    void SetUp() override
    {
        TMainFormOnSim::SetUp();
        ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(K700_EXAMPLE_FILE)));
    }
    bool Run(THART_Generic *aEngine)
    {
        if (!aEngine || aEngine->IsBatchListEmpty())
            return false;
        Net()->StartSingleBatchCommandList(aEngine->Index(), sys_stat_ReadingDeviceData);
        return Idle(20000);
    }
    THartSimDevice SimDevice(int aAddress)
    {
        for (int i = 0; i < 3; ++i)
            if (Sim.Device(i).PollingAddress == aAddress)
                return Sim.Device(i);
        return THartSimDevice{};
    }
};

TEST_F(Kx700ProOnSim, IdentifiesPollsTotalisersSimulatesAndWritesItsIDStrings)
{
    TKx700ProRegistration registration;
    Create();
    AddNetwork();
    DetectAll(3);
    auto *controller = dynamic_cast<TKx700ProTestController *>(Controller(Kx700ProRow));
    ASSERT_NE(controller, nullptr);
    THART_OstKx700Pro *e = controller->Engine();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(TDeviceRegistry::IntendedClassName(e->GetDeviceIDData()), Kx700ProClass);
    StopPolling();
    ASSERT_TRUE(Idle());
    Net()->GetTagsMessage();
    ASSERT_TRUE(Idle(20000));

    // Identification read the basic factory table: the sub type is set.
    EXPECT_TRUE(e->FactoryIDTables()->Valid());
    EXPECT_FALSE(e->DeviceIdentData()->SubTypeName().isEmpty());

    // The four strings, then the firmware.
    ASSERT_TRUE(e->PrepareRdFactoryIDTables(FactoryIDTables({tFactIDTable_ArticleNumber, tFactIDTable_SerialNumber,
                                                             tFactIDTable_ElteroSzam,
                                                             tFactIDTable_SensorSerialNumber})));
    ASSERT_TRUE(Run(e));
    EXPECT_TRUE(e->DevFactoryIDTablesReadedOk());
    EXPECT_EQ(e->DeviceIdentData()->DevicePartNumber(), QStringLiteral("KX700PRO-ART"));
    EXPECT_EQ(e->GetParam(96).Value, 208.0);
    EXPECT_TRUE(e->IsFw208OrLater());

    // TOT2 set on the device, then polled as a 64-bit count.
    ASSERT_TRUE(e->PrepareTOT2SetToValueBatch(4321));
    ASSERT_TRUE(Run(e));
    EXPECT_EQ(SimDevice(3).State<THartSimK700State>()->Tot2, 4321.0);
    e->SetEnabledReadUInt64BitTOTs(true);
    e->PrepareMeasBatch();
    ASSERT_TRUE(Run(e));
    EXPECT_EQ(e->GetMeasBlock()->GetTOT2UInt64(), 4321u);

    // Simulation: entered (bit 5), read back, left.
    ASSERT_TRUE(e->PrepareEnterExitSimulationMode(2, 30, 1.5f, 4.0f, 60));
    ASSERT_TRUE(Run(e));
    EXPECT_TRUE(e->SimulationIsActive());
    e->SetParam(88, 0);
    ASSERT_TRUE(e->PrepareReadSimulationParameters());
    ASSERT_TRUE(Run(e));
    EXPECT_EQ(e->GetParam(84).Value, 2.0);
    EXPECT_EQ(e->GetParam(88).Value, 60.0);
    ASSERT_TRUE(e->PrepareExitSimulationMode());
    ASSERT_TRUE(Run(e));
    EXPECT_FALSE(e->SimulationIsActive());
    EXPECT_EQ(e->GetParam(85).Value, 30.0);

    // An ID string written in factory calibration mode reads back equal.
    e->FactoryIDTables()->SetSensorSerialNumber(QStringLiteral("SN-NEW"));
    ASSERT_TRUE(e->PrepareWrFactoryIDTables(FactoryIDTables({tFactIDTable_SensorSerialNumber}), true));
    ASSERT_TRUE(Run(e));
    e->FactoryIDTables()->SetSensorSerialNumber(QString());
    ASSERT_TRUE(e->PrepareRdFactoryIDTables(FactoryIDTables({tFactIDTable_SensorSerialNumber})));
    ASSERT_TRUE(Run(e));
    EXPECT_EQ(e->FactoryIDTables()->SensorSerialNumber(), QStringLiteral("SN-NEW"));
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    Form.reset();
}

} // namespace
