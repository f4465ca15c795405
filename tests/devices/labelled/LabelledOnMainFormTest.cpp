// The simulator's partner-labelled devices (labelled.json) in the program's main window:
// Detect All finds them, their identification names them by their partner types, and Device
// Settings opens each one's partner programming window over its base device's engine;
// the Carrow Fenn KV800's simulation reaches the device as the KV800's does.

#include "MainFormOnSim.h"

#include "DevIdentDataHolder.h"
#include "DevIdentFrames.h"
#include "DeviceRegistry.h"
#include "HARTOstGenericPrgWForm.h"
#include "HARTOstKx800PrgWForms.h"
#include "HARTOstNOU700Windows.h"
#include "HARTOstTypes.h"
#include "LoggerFrames.h"
#include "LabelledDevices.h"
#include "LabelledPrgWindows.h"

#include <QTreeWidgetItem>
#include <algorithm>
#include <set>

namespace {

struct LabelledOnMainForm : mainformsim::TMainFormOnSim
{
    void SetUp() override
    {
        TMainFormOnSim::SetUp();
        EndAddress = 7;
        ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(LABELLED_EXAMPLE_FILE)));
    }
};

} // namespace

TEST_F(LabelledOnMainForm, ThePartnerDevicesAreFoundNamedByTheirTypesAndOpenTheirPartnerWindows)
{
    const std::vector<TLabelledPartner> &partners = LabelledPartners();
    Create();
    AddNetwork();
    DetectAll(int(partners.size()));
    std::set<QString> seen;
    for (int row = 0; row < int(partners.size()); ++row) {
        // The example's devices by address; each partner once.
        TDev_HartGeneric *controller = Controller(row);
        ASSERT_NE(controller, nullptr);
        const TDevice key = controller->DeviceHARTEngine()->GetDeviceIDData();
        const auto found = std::find_if(partners.begin(), partners.end(), [&](const TLabelledPartner &c) {
            return c.Manufacturer == key.DevFactID && c.DeviceType == key.DevTypeID;
        });
        ASSERT_NE(found, partners.end()) << row;
        const TLabelledPartner &p = *found;
        EXPECT_TRUE(seen.insert(p.ControllerClass).second);
        SCOPED_TRACE(p.ControllerClass.toStdString());
        const TPartnerWindowTexts *texts = PartnerWindowTexts(p.ProgWindowClass);
        ASSERT_NE(texts, nullptr);
        // The list's type column holds the number; the identification names the type.
        EXPECT_EQ(List->Row(row)->text(TNodeListForm::colDevType), QString::number(p.DeviceType));
        EXPECT_EQ(controller->DeviceHARTEngine()->DeviceIdentData()->TypeName(), texts->DeviceName);
        EXPECT_EQ(TDeviceRegistry::IntendedClassName(controller->DeviceHARTEngine()->GetDeviceIDData()),
                  p.ControllerClass);

        bool checked = false;
        auto ran = testutil::DriveNextModal(
            [&](QDialog *d) {
                auto *w = dynamic_cast<THARTOstGenericPrgWForm *>(d);
                ASSERT_NE(w, nullptr);
                ASSERT_TRUE(Idle(30000));
                QCoreApplication::processEvents();
                EXPECT_EQ(QString::fromLatin1(w->metaObject()->className()), p.ProgWindowClass);
                EXPECT_EQ(w->windowTitle(), texts->Caption);
                EXPECT_EQ(w->DeviceInfoBox()->DeviceName(), texts->DeviceName);
                EXPECT_FALSE(w->DeviceInfoBox()->DevicePicture().isNull());
                // The QNKR200/700 is a KV800: its logger page and simulation work as the KV800's.
                if (auto *kv = dynamic_cast<THARTOstKV800PrgWForm *>(w); kv && p.Manufacturer == 14) {
                    EXPECT_NE(kv->LoggerFrm(), nullptr);
                    kv->SetUserSecurityLevel(51);
                    ASSERT_TRUE(kv->SimulationGroupShown());
                    kv->SzimulaciosFrm()->SetSimMode(2);
                    kv->SzimulaciosFrm()->SetSimLowerValue(5.5);
                    kv->SimulationModeOnGomb()->click();
                    ASSERT_TRUE(Idle(20000));
                    EXPECT_NE(Sim.Device(row).Maker->StatusBits & hartost::stSimulation, 0);
                    kv->SimulationModeOffGomb()->click();
                    ASSERT_TRUE(Idle(20000));
                    EXPECT_EQ(Sim.Device(row).Maker->StatusBits & hartost::stSimulation, 0);
                }
                // The HNK is a NOU700: its pages, and the serial number its engine took
                // through command 200.
                if (auto *nou = dynamic_cast<THARTOstNOU700PrgWForm *>(w)) {
                    EXPECT_NE(nou->NOU700ConfigFrm(), nullptr);
                    EXPECT_EQ(nou->DeviceInfoBox()->DeviceSerialNumber(), QStringLiteral("HNK-1512-0007"));
                }
                if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty())
                    w->grab().save(QStringLiteral("%1/labelled_onsim_%2.png").arg(dir, p.ProgWindowClass));
                checked = true;
                w->done(THARTGenericPrgWForm::mrNo);
            },
            60000);
        ASSERT_TRUE(RunListCommand(QStringLiteral("Device Settings"), row));
        ASSERT_TRUE(*ran);
        EXPECT_TRUE(checked);
        ASSERT_TRUE(Idle());
    }
    if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty())
        Form->grab().save(dir + QStringLiteral("/labelled_device_list.png"));
    for (const auto &r : Dialogs.Unexpected())
        ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}
