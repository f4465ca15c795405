// Two devices of one maker with the same 24-bit device id and other device types
// (same-id-other-type.json): a device is known by its maker, type and id together, so
// Detect All lists both, each with its own tag.

#include "MainFormOnSim.h"

#include <QDir>

namespace sameidothertypesim {

using SameIdOtherTypeOnSim = mainformsim::TMainFormOnSim;

TEST_F(SameIdOtherTypeOnSim, DetectAllListsBothDevices)
{
    const QString file =
        QDir(qEnvironmentVariable("VERIMO_TEST_DATA")).filePath(QStringLiteral("same-id-other-type.json"));
    ASSERT_TRUE(StartSimulatorFromFile(file));
    Create();
    AddNetwork();
    List->Action_DeviceDetectingAll->trigger();
    ASSERT_TRUE(testutil::waitFor([this] { return List->RowCount() >= 2; }, 20000)) << List->RowCount();
    ASSERT_TRUE(Idle(120000));
    ASSERT_EQ(List->RowCount(), 2);
    QStringList tags;
    QSet<uint16_t> types;
    for (int row = 0; row < 2; ++row) {
        tags << List->Row(row)->text(TNodeListForm::colTag);
        const TDevice id = Controller(row)->DeviceHARTEngine()->GetDeviceIDData();
        EXPECT_EQ(id.DevFactID, 38);
        EXPECT_EQ(id.DevID, 0x000702u);
        types << id.DevTypeID;
    }
    EXPECT_EQ(tags, (QStringList{QStringLiteral("PT-201"), QStringLiteral("TT-202")}));
    EXPECT_EQ(types, (QSet<uint16_t>{0x2611, 0x2612}));
}

} // namespace sameidothertypesim
