// The KMQ700 found by the main window's Detect All on the simulator playing
// kmq700.json: a controller registered under its class makes the KMQ700 engine, whose
// identification ends with the basic factory table.

#include "../DeviceRegistryGuard.h"

#include "MainFormOnSim.h"

#include "DevIdentDataHolder.h"
#include "DeviceFactoryIDTablesDataHolder.h"
#include "DeviceRegistry.h"
#include "HARTOstKMQ700.h"

namespace kmq700onmainformtest {

const QString KMQ700Class = QStringLiteral("TDev_HARTOstKMQ700");

// A controller that makes the KMQ700 engine, as the family's controller will.
class TKMQ700TestController : public TDev_HartOstGeneric
{
public:
    using TDev_HartOstGeneric::TDev_HartOstGeneric;
    THART_OstKMQ700 *Engine() const { return dynamic_cast<THART_OstKMQ700 *>(FDeviceHARTEngine.data()); }

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override { FDeviceHARTEngine = NewObject<THART_OstKMQ700>(AOwner); }
};

struct KMQ700OnMainForm : mainformsim::TMainFormOnSim
{
};

TEST_F(KMQ700OnMainForm, DetectAllMakesTheKMQ700EngineThroughItsRegisteredClass)
{
    const devicetest::TRegistrationGuard registration({KMQ700Class}, devicetest::TRegistrationGuard::KeepFactory);
    TDeviceRegistry::RegisterControllerClass<TKMQ700TestController>(KMQ700Class);
    ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(KMQ700_EXAMPLE_FILE)));
    Create();
    AddNetwork();
    DetectAll(1);
    auto *controller = dynamic_cast<TKMQ700TestController *>(Controller(0));
    ASSERT_NE(controller, nullptr);
    THART_OstKMQ700 *e = controller->Engine();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(TDeviceRegistry::IntendedClassName(e->GetDeviceIDData()), KMQ700Class);
    EXPECT_EQ(e->GetClassName(), QStringLiteral("HART_OstKMQ700"));
    StopPolling();
    ASSERT_TRUE(Idle());
    // The device's identification ends with the basic factory table: the sub type by
    // the feature code's bit 0.
    Net()->GetTagsMessage();
    ASSERT_TRUE(Idle(20000));
    EXPECT_TRUE(e->FactoryIDTables()->Valid());
    EXPECT_EQ(e->DeviceIdentData()->SubTypeName(), QStringLiteral("KV700"));
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    Form.reset();
}

} // namespace kmq700onmainformtest
