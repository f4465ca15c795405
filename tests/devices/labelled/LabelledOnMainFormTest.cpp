// The simulator's partner-labelled devices (labelled.json) in the program's main window:
// Detect All finds them, their identification names them by their partner types, and Device
// Settings opens each one's partner programming window over its base device's engine.

#include "MainFormOnSim.h"

#include "DevIdentDataHolder.h"
#include "DevIdentFrames.h"
#include "DeviceRegistry.h"
#include "HARTOstGenericPrgWForm.h"
#include "LabelledDevices.h"
#include "LabelledPrgWindows.h"

#include <QTreeWidgetItem>

namespace {

struct LabelledOnMainForm : mainformsim::TMainFormOnSim
{
    void SetUp() override
    {
        TMainFormOnSim::SetUp();
        EndAddress = 6;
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
    for (int row = 0; row < int(partners.size()); ++row) {
        const TLabelledPartner &p = partners[size_t(row)];
        SCOPED_TRACE(p.ControllerClass.toStdString());
        const TPartnerWindowTexts *texts = PartnerWindowTexts(p.ProgWindowClass);
        ASSERT_NE(texts, nullptr);
        TDev_HartGeneric *controller = Controller(row);
        ASSERT_NE(controller, nullptr);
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
