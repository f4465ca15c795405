// The device list's own identification after Detect All, on the main window against
// the simulator: without any further command every device found has its firmware
// version and factory table read, which the echo diagram and the programming
// window's choice depend on.

#include "MainFormOnSim.h"

#include "DevIdentDataHolder.h"
#include "HARTGeneric.h"

namespace {

struct IdentificationAfterDetect : mainformsim::TMainFormOnSim
{
};

TEST_F(IdentificationAfterDetect, DetectAllReadsEveryDevicesFirmwareVersionAndFactoryTable)
{
    ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(T400_EXAMPLE_FILE)));
    Create();
    AddNetwork();
    ASSERT_TRUE(List->DownloadAutomatikDeviceInfoTagAndMessage());
    DetectAll(4);
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        THART_Generic *e = Controller(r)->DeviceHARTEngine();
        ASSERT_NE(e, nullptr);
        const TDevInfoFwVersionType &fw = e->DeviceIdentData()->DevFwInfo().MainCFwVer;
        EXPECT_EQ(fw.MajorVer, 3);
        EXPECT_EQ(fw.MinorVer, 15);
        EXPECT_TRUE(Net()->IsDeviceEchoMapSupported(uint8_t(r)));
    }
    // The factory table gives the first device its sub type.
    EXPECT_EQ(Controller(0)->DeviceHARTEngine()->DeviceIdentData()->SubTypeID(), 1);
    EXPECT_EQ(Controller(0)->DeviceHARTEngine()->DeviceIdentData()->SubTypeName(), QStringLiteral("TRx400"));
    EXPECT_TRUE(NodeLogLines().filter(QStringLiteral("refused")).isEmpty()) << NodeLogLines().join('\n').toStdString();
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

} // namespace
