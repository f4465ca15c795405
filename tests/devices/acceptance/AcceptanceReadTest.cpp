// The acceptance suite's read: for every device of every example file, the programming
// window opens from the device list and reads; no value the user could change is shown
// not valid or empty unless the simulated device itself reports it so, and Send is not
// offered before anything was edited. The same window then holds the shown values
// (AcceptanceShownTest.cpp).

#include "AcceptanceFixture.h"
#include "ShownValues.h"

#include "DevIdentFrames.h"

#include <QPushButton>

namespace acceptancereadtest {

using namespace acceptance;

// Values a simulated device itself reports not valid or empty, or that no device holds:
// file, tag, "page / caption".
struct TReportedByDevice
{
    const char *File;
    const char *Tag;
    const char *Key;
};
constexpr TReportedByDevice ReportedByDevice[] = {
    // The GL900's custom unit name (P510) lies beyond the one-byte parameter numbers a device
    // is read by: the window holds it, empty until the user names the unit.
    {"gl900.json", "GL-900", "Application / Units name:"},
};

// Known pending: values the windows of today still show empty on their own example, not
// yet mended (each is either a value the example does not hold yet or a control the
// family's window shows that its pages do not have). Listed here so the rest of the
// suite holds; a row is removed as it is mended.
constexpr TReportedByDevice KnownPending[] = {{"", "", ""}};

bool IsKnownPending(const std::string &aFile, const QString &aTag, const QString &aKey)
{
    for (const auto &r : KnownPending)
        if (aFile == r.File && aTag == QLatin1String(r.Tag) && aKey == QLatin1String(r.Key))
            return true;
    return false;
}

bool IsReportedByDevice(const std::string &aFile, const QString &aTag, const QString &aKey)
{
    for (const auto &r : ReportedByDevice)
        if (aFile == r.File && aTag == QLatin1String(r.Tag) && aKey == QLatin1String(r.Key))
            return true;
    return false;
}

// Devices whose window is the maker's or the generic one: no family picture stands for them.
constexpr const char *WithoutFamilyPicture[] = {"echo-and-subcommands.json"};

bool FamilyPictureExpected(const std::string &aFile)
{
    return std::none_of(std::begin(WithoutFamilyPicture), std::end(WithoutFamilyPicture),
                        [&](const char *f) { return aFile == f; });
}

// The identification texts a device may hold empty: shown empty when the device's is.
bool DeviceTextEmpty(const THartSimDevice &aDevice, const TShownValue &aValue)
{
    const QString name = aValue.Control->objectName();
    if (name.contains(QLatin1String("LongTag")))
        return aDevice.LongTag.trimmed().isEmpty();
    if (name.contains(QLatin1String("Message")))
        return aDevice.Message.trimmed().isEmpty();
    if (name.contains(QLatin1String("Descriptor")))
        return aDevice.Descriptor.trimmed().isEmpty();
    return false;
}

} // namespace acceptancereadtest

void acceptance::TAcceptanceOnSim::CheckRead()
{
    using namespace acceptancereadtest;
    for (const TExampleDevice &device : Devices) {
        SCOPED_TRACE(Name(device));
        // A maker's device of a type the program does not know refuses the window's status
        // read: the window says once that it shows what the universal commands give.
        const bool refuses = RefusesMakerCommands(Sim.Device(device.SimIndex));
        if (refuses)
            Dialogs.ExpectMessageDlg(mrOk, QLatin1String(MakerCommandsRefusedBox));
        InProgrammingWindow(device, [&](THARTGenericPrgWForm *w) {
            if (refuses) {
                EXPECT_EQ(Dialogs.PendingCount(), 0u)
                    << "the window did not say the device refuses the maker's commands";
            }
            const std::vector<TShownValue> values = ShownValues(w);
            EXPECT_FALSE(values.empty());
            for (const TShownValue &v : values)
                ReadShown[device.Row][v.Key()] = {v.Text, v.Unit};
            for (const TShownValue &v : values) {
                if (!v.Enabled || IsReportedByDevice(GetParam(), device.Tag, v.Key())
                    || IsKnownPending(GetParam(), device.Tag, v.Key()))
                    continue;
                EXPECT_FALSE(v.NotValid) << v.Describe();
                if (!DeviceTextEmpty(Sim.Device(device.SimIndex), v)) {
                    EXPECT_FALSE(v.Text.trimmed().isEmpty()) << v.Describe();
                }
            }
            EXPECT_FALSE(w->SendGomb()->isVisible() && w->SendGomb()->isEnabled());
            // The information page shows the device's picture.
            if (const auto *box = w->findChild<TDeviceInfoBox *>(); box && FamilyPictureExpected(GetParam())) {
                EXPECT_FALSE(box->DevicePicture().isNull()) << "no device picture on the information page";
            }
            Shot(w, QStringLiteral("acceptance-read-%1-%2.png")
                        .arg(QString::fromStdString(ExampleTestName({GetParam(), 0})), device.Tag));
            CheckShown(device, w);
        });
    }
}
