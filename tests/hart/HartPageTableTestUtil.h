#pragma once

// Helpers of the page-table engine's tests: a family engine as the echo-processing
// families build it, a simulator device with page tables, and a readable record of
// the requests.

#include "HartOstTestUtil.h"

#include "FeaturesFlagsHolder.h"
#include "HARTOstGenWithRWTableCommands.h"

namespace hartpagetest {

using hartenginetest::Hart5Key;

// The firmware version is parameter 96, read with command 131: page mode from 115
// on, with the read set {0..3} below 120 and {0..6} from 120; sweep control always;
// feature flags from 115 on unless switched off. Its feature flag holder has 34
// bytes and three fields of four bits: digit 1 (index 1, byte 0, bits 3..0), digit 2
// (index 10, byte 4, bits 3..0) and digit 3 (index 11, byte 5, bits 7..4).
class TPageTableTestEngine : public THART_OstGenWithRWTableCmds
{
public:
    using THART_OstGenWithRWTableCmds::THART_OstGenWithRWTableCmds;

    int FwVersion = 0;
    bool FeatureFlagsOn = true;

    bool RdFwVersionParamForBatch() override { return RdParam(96); }
    uint8_t TakeOverFwVersionInfo() override
    {
        if (GetParam(96).Value > 0)
            FwVersion = int(GetParam(96).Value);
        return hartbatch::bcNext;
    }
    bool IsFastTableByPageReadWriteModeSupported() const override { return FwVersion >= 115; }
    TFastPageTableSupportedModes GetSupportedPageReadTablesSet() const override
    {
        return FwVersion >= 120 ? FastPageModes({0, 1, 2, 3, 4, 5, 6}) : FastPageModes({0, 1, 2, 3});
    }
    bool IsDevSweepControlRWSupported() const override { return true; }
    bool IsDevFeatureFlagsRWSupported() const override { return FeatureFlagsOn && FwVersion >= 115; }
    TDevFeatureFlagsHolder *CreateDevFeatureFlagsHolder() override
    {
        TDevFeatureFlagsHolder *h = THART_OstGenWithRWTableCmds::CreateDevFeatureFlagsHolder();
        h->SetByteCounts(34);
        h->FeatureFlagsDigits()->AddNewItem(1, 1, 0, 3, 4, true, true, QStringLiteral("Digit 1"));
        h->FeatureFlagsDigits()->AddNewItem(2, 10, 4, 3, 4, true, true, QStringLiteral("Digit 2"));
        h->FeatureFlagsDigits()->AddNewItem(3, 11, 5, 7, 4, true, true, QStringLiteral("Digit 3"));
        return h;
    }
    // For the tests of the protected parts.
    using THART_OstGenWithRWTableCmds::FParamTable;
};

inline std::unique_ptr<TPageTableTestEngine> PageEngine(int aFwVersion = 0)
{
    auto e = hartosttest::OstEngine<TPageTableTestEngine>();
    e->FwVersion = aFwVersion;
    return e;
}

// A maker device with the firmware version in parameter 96, the given float
// parameters and a VM table of aPairs pairs (i + 1, 10 (i + 1)).
inline THartSimDevice PageSimDevice(int aFwVersion, std::initializer_list<std::pair<uint8_t, double>> aParams = {},
                                    int aPairs = 0)
{
    THartSimDevice d = hartosttest::OstSimDevice(aParams);
    d.Maker->Parameters[96] = THartSimMakerParam{double(aFwVersion), 0, hartost::attrUInt32};
    d.Maker->DefaultParameters = d.Maker->Parameters;
    for (int i = 0; i < aPairs && i < THartSimMaker::VMTPairs; ++i)
        d.Maker->VMTable[size_t(i)] = THartSimVMTPair{float(i + 1), float(10 * (i + 1))};
    return d;
}

// "144/0/3", "203/136", "131/5": a request's command and its selecting bytes.
inline QString PageDescribe(const THARTFrame &r)
{
    const auto byte = [&r](int i) { return r.Data.size() > i ? int(uint8_t(r.Data[i])) : -1; };
    switch (r.Command) {
    case 144: case 145: return QStringLiteral("%1/%2/%3").arg(r.Command).arg(byte(0)).arg(byte(1));
    case 201: case 203: return QStringLiteral("%1/%2").arg(r.Command).arg(byte(0));
    case 206: return QStringLiteral("206/%1").arg(byte(2));
    default: return hartosttest::OstDescribe(r);
    }
}

inline QStringList PageSent(const std::vector<THARTFrame> &aRequests)
{
    QStringList out;
    for (const THARTFrame &r : aRequests)
        out << PageDescribe(r);
    return out;
}

// Walks the engine's batch against the in-process device; the walk goes on after a
// refused reply, as a window that answers "go on" makes the network do.
inline QStringList PageWalk(THART_Generic &e, hartosttest::TOstInProcessDevice &device, bool aGoOnAfterError = false)
{
    device.Requests.clear();
    const hartenginetest::TWalkResult r = hartenginetest::WalkBatch(e, [&](THART_Generic &x) {
        const TComError c = device(x);
        return aGoOnAfterError ? cerr_OK : c;
    });
    EXPECT_FALSE(r.Refused);
    return PageSent(device.Requests);
}

} // namespace hartpagetest
