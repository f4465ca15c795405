// The acceptance suite's read: for every device of every example file, the programming
// window opens from the device list and reads; no value the user could change is shown
// not valid or empty unless the simulated device itself reports it so, and Send is not
// offered before anything was edited.

#include "AcceptanceFixture.h"
#include "ShownValues.h"

#include <QPushButton>

namespace acceptancereadtest {

using namespace acceptance;

// Values a simulated device itself reports not valid or empty: file, tag, "page /
// caption". (None today: every example holds what such a device holds.)
struct TReportedByDevice
{
    const char *File;
    const char *Tag;
    const char *Key;
};
constexpr TReportedByDevice ReportedByDevice[] = {{"", "", ""}};

bool IsReportedByDevice(const std::string &aFile, const QString &aTag, const QString &aKey)
{
    for (const auto &r : ReportedByDevice)
        if (aFile == r.File && aTag == QLatin1String(r.Tag) && aKey == QLatin1String(r.Key))
            return true;
    return false;
}

using AcceptanceRead = TAcceptanceOnSim;

TEST_P(AcceptanceRead, EveryDeviceOpensItsProgrammingWindowWithEveryValueShownAndNothingToSend)
{
    OpenExample();
    ASSERT_FALSE(HasFatalFailure());
    for (const TExampleDevice &device : Devices) {
        SCOPED_TRACE(Name(device));
        InProgrammingWindow(device, [&](THARTGenericPrgWForm *w) {
            const std::vector<TShownValue> values = ShownValues(w);
            EXPECT_FALSE(values.empty());
            for (const TShownValue &v : values) {
                if (!v.Enabled || IsReportedByDevice(GetParam(), device.Tag, v.Key()))
                    continue;
                EXPECT_FALSE(v.NotValid) << v.Describe();
                EXPECT_FALSE(v.Text.trimmed().isEmpty()) << v.Describe();
            }
            EXPECT_FALSE(w->SendGomb()->isVisible() && w->SendGomb()->isEnabled());
            Shot(w, QStringLiteral("acceptance-read-%1-%2.png")
                        .arg(QString::fromStdString(ExampleTestName({GetParam(), 0})), device.Tag));
        });
    }
    for (const auto &r : Dialogs.Unexpected())
        ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Examples, AcceptanceRead, ::testing::ValuesIn(ExampleFileNames()), ExampleTestName);

} // namespace acceptancereadtest
