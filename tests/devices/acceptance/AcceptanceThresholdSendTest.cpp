// The acceptance suite's threshold Send: in the programming window of every echo device
// that holds threshold sets, "Refresh Threshold settings" and then "Send Threshold
// settings" without an edit write the set read, byte for byte; or nothing is written and
// a box says why. Each device is held to it with the set its example gives it and with
// sets whose items a read marks not valid (a point beyond the device's range, a multiplier
// it would not take, masks that are off but hold values) or whose values only their bytes
// tell (a signalling NaN, a negative zero, an AD value beyond the device's).

#include "AcceptanceFixture.h"

#include "EchoTransmitterPrgWForm.h"
#include "HARTOstEchoTransmitter.h"
#include "HartSimGL900.h"
#include "HartSimK700.h"
#include "HartSimT400.h"
#include "ThresholdFrames.h"

#include <QPushButton>

#include <bit>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace acceptancethresholdtest {

using namespace acceptance;

// The set a device's threshold page reads: the user set of page table 12 (T400, GL900),
// the active set of command 154 (Kx700Pro, KMQ700); none for another device.
THartSimK700ThresholdSet *SetTheWindowReads(THartSimDevice &aDevice)
{
    if (auto *t400 = aDevice.State<THartSimT400State>())
        return &t400->Echo700.UserSet;
    if (auto *gl900 = aDevice.State<THartSimGL900State>())
        return &gl900->T400.Echo700.UserSet;
    if (auto *k700 = aDevice.State<THartSimK700State>())
        return &k700->ActiveSet;
    return nullptr;
}

bool HoldsThresholdSets(const TExampleDevice &aDevice)
{
    for (const char *personality : {"t400", "gl900", "kx700pro", "kmq700"})
        if (aDevice.Personality == QLatin1String(personality))
            return true;
    return false;
}

struct TPlantedSet
{
    const char *Name;
    std::function<void(THartSimK700ThresholdSet &)> Plant; // none: the example's set
};

const std::vector<TPlantedSet> &PlantedSets()
{
    static const std::vector<TPlantedSet> sets = {
        {"the example's set", {}},
        {"items marked not valid",
         [](THartSimK700ThresholdSet &s) {
             s.Points[1] = {300.0f, 900};
             s.Gain = 3;
             s.GainMultipliers[3] = 50.0f;
             s.Masks[1] = {0.0f, 1500, 0.6f};
             s.Masks[2] = {0.0f, 0, 0.3f};
         }},
        {"values only their bytes tell",
         [](THartSimK700ThresholdSet &s) {
             s.Points[2].Distance = std::bit_cast<float>(0x7FA00001u); // a signalling NaN
             s.Masks[1] = {-0.0f, 700, 0.3f};
             s.Masks[2] = {9.0f, 5000, 0.2f};
         }},
    };
    return sets;
}

std::string Hex(const QByteArray &aBytes) { return aBytes.toHex(' ').toStdString(); }

} // namespace acceptancethresholdtest

void acceptance::TAcceptanceOnSim::CheckThresholdSendsAsRead()
{
    using namespace acceptancethresholdtest;
    for (const TExampleDevice &device : Devices) {
        if (!HoldsThresholdSets(device))
            continue;
        for (const TPlantedSet &planted : PlantedSets()) {
            SCOPED_TRACE(Name(device) + ", " + planted.Name);
            const THartSimDevice before = Sim.Device(device.SimIndex);
            if (planted.Plant)
                Sim.ModifyDevice(device.SimIndex, [&planted](THartSimDevice &d) {
                    if (THartSimK700ThresholdSet *set = SetTheWindowReads(d))
                        planted.Plant(*set);
                });
            InProgrammingWindow(device, [&](THARTGenericPrgWForm *aWindow) {
                auto *w = dynamic_cast<THARTOstEchoTransmitterPrgWForm *>(aWindow);
                ASSERT_NE(w, nullptr) << "no threshold page";
                std::vector<TThresholdFrame> read;
                {
                    TThresholdRepliesHeard heard(Sim, device.SimIndex);
                    w->findChild<QPushButton *>(QStringLiteral("RefreshThresholdSettingsGomb"))->click();
                    ASSERT_TRUE(testutil::waitFor([&] { return !heard.Frames().empty() && Idle(10); }, 30000))
                        << "no threshold set read";
                    read = heard.Frames();
                }
                QCoreApplication::processEvents();
                // A set the engine would not send is said so, and nothing goes out.
                THART_OstEchoTransmitter *e = w->EchoEngine();
                const QString why = e->HasThresholdDescriptorPage() ? QString()
                                                                    : e->ThresholdWriteSetNotSendableReasonFromUser();
                if (!why.isEmpty())
                    Dialogs.ExpectMessageDlg(mrOk, why);
                ClearRequests();
                w->SendThresholdSettingsGomb()->click();
                ASSERT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0 && Idle(10); }, 30000));
                QCoreApplication::processEvents();
                std::vector<TThresholdFrame> written;
                for (const TReceivedRequest &r : Requests())
                    if (r.SimIndex == device.SimIndex)
                        if (std::optional<TThresholdFrame> frame = ThresholdFrameOf(r.Command, r.Data, false))
                            written.push_back(*frame);
                if (!why.isEmpty()) {
                    EXPECT_TRUE(written.empty()) << "refused (" << why.toStdString() << "), yet written";
                    return;
                }
                ASSERT_FALSE(written.empty()) << "Send wrote no threshold set and said nothing";
                for (const TThresholdFrame &sent : written) {
                    if (sent.Bytes == read.back().Bytes)
                        continue;
                    std::string fields;
                    for (const std::string &field : thresholdframe::FieldsChanged(read.back().Set, sent.Set))
                        fields += "\n  " + field;
                    ADD_FAILURE() << "written otherwise than read:\n  read    " << Hex(read.back().Bytes)
                                  << "\n  written " << Hex(sent.Bytes) << fields;
                }
            });
            Sim.ModifyDevice(device.SimIndex, [&before](THartSimDevice &d) { d = before; });
            ASSERT_TRUE(Idle(30000));
        }
    }
}
