// The GL200 in the program's main window: Detect All over the simulator's pty finds the
// example device as manufacturer 69, type 236, and the device registry's GL200 row
// makes the controller registered under its class name: the GL200 controller with the
// program's registration, or any other registered in its place.

#include "MainFormOnSim.h"

#include "DevHartOstGL200.h"
#include "DevIdentDataHolder.h"
#include "DeviceRegistry.h"
#include "HARTOstGL200.h"

namespace {

const QString GL200ClassName = QStringLiteral("TDev_HartOstGL200");

// A controller registered in the GL200's place: the generic controller with the GL200
// engine.
class TGL200DetectController : public TDev_HartGeneric
{
public:
    using TDev_HartGeneric::TDev_HartGeneric;
    QString GetParameterListResName() const override { return QStringLiteral("DevOstGL200_ParameterList"); }

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override
    {
        auto *engine = NewObject<THART_OstGL200>(AOwner);
        FDeviceHARTEngine = engine;
    }
};

struct GL200DetectOnSim : mainformsim::TMainFormOnSim
{
    void TearDown() override
    {
        TMainFormOnSim::TearDown();
        TDeviceRegistry::RegisterClass(GL200ClassName, {});
    }
};

TEST_F(GL200DetectOnSim, DetectAllFindsTheGL200AndMakesItsRegisteredController)
{
    TDevice ident;
    ident.DevFactID = gl200::ManufacturerID;
    ident.DevTypeID = gl200::DeviceType;
    ident.DevHARTType = 5;
    ASSERT_EQ(TDeviceRegistry::IntendedClassName(ident), GL200ClassName);
    TDeviceRegistry::RegisterClass(GL200ClassName, [](QObject *AOwner, int32_t NodeID, int32_t DevID) {
        return NewObject<TGL200DetectController>(AOwner, NodeID, DevID);
    });
    ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(GL200_EXAMPLE_FILE)));
    ASSERT_EQ(Sim.Device(0).Personality, QStringLiteral("gl200"));
    Create();
    AddNetwork();
    DetectAll(1);
    TDev_HartGeneric *controller = Controller(0);
    ASSERT_NE(dynamic_cast<TGL200DetectController *>(controller), nullptr);
    auto *engine = dynamic_cast<THART_OstGL200 *>(controller->DeviceHARTEngine());
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->DeviceIdentData()->FactoryID(), gl200::ManufacturerID);
    EXPECT_EQ(engine->DeviceIdentData()->TypeID(), gl200::DeviceType);
    EXPECT_EQ(engine->GetDeviceIDData().DevID, 0x000200u);
    EXPECT_EQ(List->Row(0)->text(TNodeListForm::colTag), QStringLiteral("GL-200"));
    EXPECT_NE(engine->GetAdditionalTransmitterStatusAndErrorGL200(), nullptr);
    Form.reset();
}

TEST_F(GL200DetectOnSim, WithTheProgramsRegistrationTheGL200GetsItsOwnController)
{
    ASSERT_TRUE(TDeviceRegistry::IsClassRegistered(GL200ClassName));
    ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(GL200_EXAMPLE_FILE)));
    Create();
    AddNetwork();
    DetectAll(1);
    auto *controller = dynamic_cast<TDev_HartOstGL200 *>(Controller(0));
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetClassName(), QStringLiteral("OstGL200_Device"));
    ASSERT_NE(controller->Engine(), nullptr);
    EXPECT_EQ(controller->Engine()->ParameterData(), controller->DeviceParameterHolder());
    EXPECT_EQ(List->Row(0)->text(TNodeListForm::colTag), QStringLiteral("GL-200"));
    Form.reset();
}

} // namespace
