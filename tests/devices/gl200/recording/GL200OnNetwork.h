#pragma once

// A GL200 controller on an offline network with fake windows, a temporary folder and a
// clock the test moves: what the recording tests start from.

#include "DevHartOstGL200.h"
#include "DevHartTestUtil.h"
#include "HartNetworkTestUtil.h"
#include "RecordingTestUtil.h"

#include <QTemporaryDir>

namespace recordingtest {

struct TGL200OnNetwork
{
    devharttest::TFakeWindows Windows;
    hartnettest::TNetFixture Fix{false};
    TDev_HartOstGL200 *Controller = nullptr;
    QTemporaryDir Dir;
    TTestClock Clock;

    explicit TGL200OnNetwork(uint32_t aDevId)
    {
        Controller = Fix.Net.AddController<TDev_HartOstGL200>(TDevice{true, 0, aDevId, 69, 236, 1, 5});
    }
};

} // namespace recordingtest
