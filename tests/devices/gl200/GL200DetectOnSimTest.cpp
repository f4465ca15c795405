// The GL200 in the program's main window: Detect All over the simulator's pty finds the
// example device as manufacturer 69, type 236, and the device registry's GL200 row
// makes the controller registered under its class name: the GL200 controller with the
// program's registration, or any other registered in its place.

#include "../DeviceRegistryGuard.h"
#include "MainFormOnSim.h"

#include "DevHartOstGL200.h"
#include "DevIdentDataHolder.h"
#include "DeviceRegistry.h"
#include "HARTOstGL200.h"
#include "HartSimGL200.h"
#include "OstGL200DeviceStatusANDErrorForm.h"
#include "OstGL200MarkersForm.h"
#include "StatusBitCheckList.h"

#include <QPushButton>

namespace {

// The key that ties the registry's row to a factory. Both the replaced and the program's
// registration are looked up under it.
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
        // The first test later casts the controller's engine to this type, so it must be the GL200
        // engine that is stored in FDeviceHARTEngine, not a generic one.
        auto *engine = NewObject<THART_OstGL200>(AOwner);
        FDeviceHARTEngine = engine;
    }
};

// The guard is a member, so it exists before a test body can replace the factory, and it is
// destroyed after TearDown has run. That keeps a replaced registration from reaching the next
// test.
struct GL200DetectOnSim : mainformsim::TMainFormOnSim
{
    // Put back after the main window's own tear-down.
    const devicetest::TRegistrationGuard Registration{{GL200ClassName}, devicetest::TRegistrationGuard::KeepFactory};
};

TEST_F(GL200DetectOnSim, DetectAllFindsTheGL200AndMakesItsRegisteredController)
{
    // Checks the registry's row by itself first, from manufacturer, type and revision. If the row
    // is wrong the test stops here, before a simulator or window is involved.
    TDevice ident;
    ident.DevFactID = gl200::ManufacturerID;
    ident.DevTypeID = gl200::DeviceType;
    ident.DevHARTType = 5;
    ASSERT_EQ(TDeviceRegistry::IntendedClassName(ident), GL200ClassName);
    // Has to come before DetectAll, since the controller is made from whatever factory is
    // registered when the device is found.
    TDeviceRegistry::RegisterClass(GL200ClassName, [](QObject *AOwner, int32_t NodeID, int32_t DevID) {
        return NewObject<TGL200DetectController>(AOwner, NodeID, DevID);
    });
    ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(GL200_EXAMPLE_FILE)));
    ASSERT_EQ(Sim.Device(0).Personality, QStringLiteral("gl200"));
    Create();
    AddNetwork();
    DetectAll(1);
    TDev_HartGeneric *controller = Controller(0);
    // The cast succeeds only for the class of this file, which proves that the replaced factory
    // was used and not the program's own.
    ASSERT_NE(dynamic_cast<TGL200DetectController *>(controller), nullptr);
    auto *engine = dynamic_cast<THART_OstGL200 *>(controller->DeviceHARTEngine());
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->DeviceIdentData()->FactoryID(), gl200::ManufacturerID);
    EXPECT_EQ(engine->DeviceIdentData()->TypeID(), gl200::DeviceType);
    EXPECT_EQ(engine->GetDeviceIDData().DevID, 0x000200u);
    EXPECT_EQ(List->Row(0)->text(TNodeListForm::colTag), QStringLiteral("GL-200"));
    EXPECT_NE(engine->GetAdditionalTransmitterStatusAndErrorGL200(), nullptr);
    // The main window goes inside the test body, before the fixture's tear-down and the guard's
    // restore.
    Form.reset();
}

TEST_F(GL200DetectOnSim, WithTheProgramsRegistrationTheGL200GetsItsOwnController)
{
    // Needs the program's own factory, so it also depends on the guard having put it back if the
    // replacing test ran earlier.
    ASSERT_TRUE(TDeviceRegistry::IsClassRegistered(GL200ClassName));
    ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(GL200_EXAMPLE_FILE)));
    Create();
    AddNetwork();
    DetectAll(1);
    auto *controller = dynamic_cast<TDev_HartOstGL200 *>(Controller(0));
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetClassName(), QStringLiteral("OstGL200_Device"));
    ASSERT_NE(controller->Engine(), nullptr);
    // A comparison of pointers: engine and controller must share one parameter holder, or values
    // read by the engine would not appear in the controller.
    EXPECT_EQ(controller->Engine()->ParameterData(), controller->DeviceParameterHolder());
    EXPECT_EQ(List->Row(0)->text(TNodeListForm::colTag), QStringLiteral("GL-200"));
    Form.reset();
}

TEST_F(GL200DetectOnSim, TheStatusWindowsRefreshReadsTheSimulatorsBitsAndTheMarkersRecordThem)
{
    ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(GL200_EXAMPLE_FILE)));
    // The bits are set before the window exists, so every read the program makes sees the same
    // state. Six error bytes and the level byte are given, with zeros among them to show that an
    // unset group stays empty.
    Sim.ModifyDevice(0, [](THartSimDevice &d) {
        THartSimGL200State &s = *d.State<THartSimGL200State>();
        s.Errors = {0x20, 0x03, 0, 0x04, 0, 0x01};
        s.LevelStatus = 0x05;
    });
    Create();
    AddNetwork();
    DetectAll(1);
    auto *controller = dynamic_cast<TDev_HartOstGL200 *>(Controller(0));
    ASSERT_NE(controller, nullptr);
    auto *markers = dynamic_cast<TOstGL200MarkersForm *>(controller->MarkersWin());
    ASSERT_NE(markers, nullptr);
    // Counted before the status window opens, as the base for the comparison after the refresh.
    const int samples = markers->AktElemSzam();
    controller->ShowDevStatusWin();
    auto *status = dynamic_cast<TOstGL200DeviceStatusANDErrorForm *>(controller->DeviceStatusWin());
    ASSERT_NE(status, nullptr);
    // The click must start from a quiet line with the button enabled, and the bits may be read
    // only when the exchange it starts is over.
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(status->RefreshButton()->isEnabled());
    status->RefreshButton()->click();
    ASSERT_TRUE(Idle());
    // One check list per byte: lists 0 to 5 hold the error bytes in order, list 6 the level
    // status. Errors[1] = 0x03, for example, must show as 0x03 in list 1.
    const uint32_t expected[] = {0x20, 0x03, 0, 0x04, 0, 0x01, 0x05};
    for (int g = 0; g < 7; ++g) {
        EXPECT_EQ(status->CheckList(g)->Bits(), expected[g]) << g;
    }
    // Only growth is asked for, because the number of samples taken along the way is not fixed
    // here.
    EXPECT_GT(markers->AktElemSzam(), samples);
    controller->CloseDevStatusWin();
    Form.reset();
}

} // namespace
