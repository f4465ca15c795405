#pragma once

// The line taken away while a window waits for a device's answer: the request the script
// picks is held unanswered until the test stops the simulator, and the device list tells
// the lost port once, in English. Or a device that falls silent in the middle of a read.

#include "MainFormOnSim.h"

#include "ComEngine.h"

#include <atomic>
#include <memory>
#include <functional>
#include <optional>

namespace mainformsim {

constexpr const char *PortLostText = "The communication port disappeared or no longer exists!";

class TLineLoss
{
public:
    explicit TLineLoss(TMainFormOnSim &aFixture) : F(aFixture) {}
    ~TLineLoss() { F.Sim.SetFaultScript({}); }

    // The next request of a device (by its index) that aPicks takes waits for its answer
    // long enough for the test to stop the simulator.
    void HoldNext(std::function<bool(int, const THARTFrame &)> aPicks)
    {
        FPicks = std::move(aPicks);
        F.Sim.SetFaultScript([this](int aIndex, const THARTFrame &request, int) -> std::optional<THartSimFault> {
            if (FHeld || !FPicks(aIndex, request))
                return std::nullopt;
            FHeld = true;
            THartSimFault silent;
            silent.Silent = true;
            return silent;
        });
        if (auto *engine = dynamic_cast<TComEngine *>(F.Net()->ComEngine()))
            engine->SetWaitTimeout(10000);
    }
    // Once the request is held: the simulator goes, and the device list has told it.
    void LoseTheLineWhileHeld()
    {
        ASSERT_TRUE(testutil::waitFor([this] { return FHeld.load(); }, 20000));
        F.Sim.Stop();
        ASSERT_TRUE(testutil::waitFor(
            [this] { return F.List->IsFormDisabledAtModemError() && F.Dialogs.PendingCount() == 0; }, 15000));
        QCoreApplication::processEvents(); // a second box would be queued behind the first
    }
    // The next programming window's first read is cut: the request aPicks takes is held,
    // the line lost while it waits, the window closed, and the device list's box answered.
    // Answers whether the window came.
    std::shared_ptr<bool> LoseTheLineInTheNextWindowsRead(std::function<bool(int, const THARTFrame &)> aPicks)
    {
        HoldNext(std::move(aPicks));
        F.Dialogs.ExpectMessageDlg(mrOk, QString::fromLatin1(PortLostText));
        return testutil::DriveNextModal(
            [this](QDialog *d) {
                LoseTheLineWhileHeld();
                d->done(THARTGenericPrgWForm::mrNo);
            },
            60000);
    }
    // Of all the boxes, the one after the aBoxesBefore the test had scripted is the
    // device list's English port-lost box, and no other came.
    void ExpectOneBoxInEnglish(size_t aBoxesBefore)
    {
        EXPECT_TRUE(F.Dialogs.AllAnsweredAsScripted());
        ASSERT_EQ(F.Dialogs.Requests().size(), aBoxesBefore + 1);
        EXPECT_TRUE(F.Dialogs.Requests().back().Text.startsWith(QLatin1String(PortLostText)))
            << F.Dialogs.Requests().back().Text.toStdString();
    }

private:
    TMainFormOnSim &F;
    std::atomic<bool> FHeld{false};
    std::function<bool(int, const THARTFrame &)> FPicks;
};

// The row's device falls silent at its first request for a parameter numbered aFirst or
// above (its parameter page, or the parameter alone) and stays silent until the script is
// cleared: a parameter read cut in its middle, the parameters before aFirst read.
inline void SilenceFromParameter(TMainFormOnSim &aFixture, int aRow, int aFirst)
{
    constexpr int paramsPerPage = 10;
    auto cut = std::make_shared<std::atomic<bool>>(false);
    aFixture.Sim.SetFaultScript(
        [aRow, aFirst, cut](int aIndex, const THARTFrame &r, int) -> std::optional<THartSimFault> {
            if (aIndex != aRow)
                return std::nullopt;
            const bool page = r.Command == 144 && r.Data.size() >= 2 && (uint8_t(r.Data[1]) + 1) * paramsPerPage > aFirst;
            const bool single = r.Command == 131 && !r.Data.isEmpty() && uint8_t(r.Data[0]) >= aFirst;
            if (page || single)
                *cut = true;
            if (!*cut)
                return std::nullopt;
            THartSimFault silent;
            silent.Silent = true;
            return silent;
        });
}

} // namespace mainformsim
