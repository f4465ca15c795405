// Every family whose relay is a hardware option, without a line: its measured values
// show no relay until the device has told its hardware code (P98); the measurement
// batch reads the code first (command 131, a read), once, and its relay digit (the tens
// digit, the second hexadecimal digit of a hexadecimal code) tells the relay by the
// family's own digits. A definite refusal ends the asking with no relay shown.

#include "HartOstTestUtil.h"

#include "HARTOstGL900.h"
#include "HARTOstGenMBlock.h"
#include "HARTOstKMQ700.h"
#include "HARTOstKR700.h"
#include "HARTOstKV700.h"
#include "HARTOstKx700Pro.h"
#include "HARTOstKx800.h"
#include "HARTOstT400.h"
#include "HARTOstWxxxxx.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace hartenginetest;

namespace {

using hartosttest::OstMember;

struct TFamily
{
    const char *Name;
    std::function<std::unique_ptr<THART_OstGeneric>()> Make;
    // Hardware codes (decimal) with a relay and without one.
    std::vector<double> Relay;
    std::vector<double> NoRelay;
};

template <class T> std::function<std::unique_ptr<THART_OstGeneric>()> Maker()
{
    return [] { return std::unique_ptr<THART_OstGeneric>(OstMember<T>().release()); };
}

const std::vector<TFamily> &Families()
{
    static const std::vector<TFamily> families = {
        {"KL800", Maker<THART_OstKL800>(), {1310, 1330}, {1300, 1320, 1350}},
        {"KM800", Maker<THART_OstKM800>(), {1310}, {1320}},
        {"KR800", Maker<THART_OstKR800>(), {1330}, {1340}},
        {"KV800", Maker<THART_OstKV800>(), {1310}, {1300}},
        {"KR700", Maker<THART_OstKR700>(), {2410, 2450}, {2430, 2468}},
        {"KV700", Maker<THART_OstKV700>(), {12510}, {12567}},
        {"Kx700Pro", Maker<THART_OstKx700Pro>(), {2418, 2430, 2450}, {2400, 2470}},
        {"KMQ700", Maker<THART_OstKMQ700>(), {2418}, {2468}},
        {"T400", Maker<THART_OstT400>(), {4311, 4351}, {4301, 4371}},
        {"GL900", Maker<THART_OstGL900>(), {10, 30, 50, 70}, {0, 20, 40, 60}},
        {"WVR600", Maker<THART_OstWVR600>(), {1310, 1330}, {1320}},
    };
    return families;
}

// A command 131 reply of P98: error and status words, the number, attribute, unit and
// the value (an unsigned 32-bit integer for attribute 17, else a single).
QByteArray HwCodeReply(double aCode, uint8_t aAttribute = 1)
{
    QByteArray value;
    if (aAttribute == 17) {
        const auto v = uint32_t(aCode);
        value = QByteArray(1, char(v >> 24)) + char(v >> 16) + char(v >> 8) + char(v);
    } else {
        value = F(float(aCode));
    }
    return Bytes("0000 0000 62") + char(aAttribute) + char(0) + value;
}

// The first step of a fresh measurement batch: the request it built, and whether the
// step sends anything.
uint16_t FirstStepCommand(THART_OstGeneric &e)
{
    e.PrepareMeasBatch();
    if (e.BatchList().empty() || !e.BatchList()[0].QueryFnc() || e.GetOutgoingFrame().isEmpty())
        return 0;
    return RequestCommand(e);
}

} // namespace

TEST(RelayFromHardwareCode, NoFamilyShowsARelayBeforeTheDeviceToldItsHardwareCode)
{
    for (const TFamily &f : Families()) {
        SCOPED_TRACE(f.Name);
        auto e = f.Make();
        ASSERT_NE(e->GetMeasBlock(), nullptr);
        EXPECT_TRUE(e->HwCodeTellsRelay());
        EXPECT_FALSE(e->GetMeasBlock()->GetRelayPresent());
        EXPECT_FALSE(e->HwCodeAnswered());
    }
}

TEST(RelayFromHardwareCode, TheMeasurementBatchReadsTheCodeOnceAndItsRelayDigitTellsTheRelay)
{
    for (const TFamily &f : Families()) {
        for (const bool relay : {true, false}) {
            for (const double code : relay ? f.Relay : f.NoRelay) {
                SCOPED_TRACE(std::string(f.Name) + " P98 " + std::to_string(code));
                auto e = f.Make();
                ASSERT_EQ(FirstStepCommand(*e), 131);
                EXPECT_EQ(RequestData(*e).toHex(), QByteArray("62"));
                ReplyLong(*e, 131, HwCodeReply(code));
                EXPECT_TRUE(e->HwCodeAnswered());
                EXPECT_EQ(e->GetMeasBlock()->GetRelayPresent(), relay);
                // Answered: the step sends nothing in the next cycles.
                EXPECT_NE(FirstStepCommand(*e), 131);
            }
        }
    }
}

// A hexadecimal code (attribute 17) holds the relay in its second hexadecimal digit: the
// GL900's 0x50 is a relay with the second current output, 0x40 the output alone, and a
// letter is no relay digit.
TEST(RelayFromHardwareCode, AHexadecimalCodeHoldsTheRelayInItsSecondHexadecimalDigit)
{
    const struct
    {
        double Code;
        bool Relay;
    } cases[] = {{0x50, true}, {0x40, false}, {0x70, true}, {0x1A0, false}, {0x10, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Code);
        auto e = OstMember<THART_OstGL900>();
        ASSERT_EQ(FirstStepCommand(*e), 131);
        ReplyLong(*e, 131, HwCodeReply(c.Code, 17));
        EXPECT_EQ(e->GetMeasBlock()->GetRelayPresent(), c.Relay);
    }
}

// A definite refusal ends the asking with no relay shown, and to the measurement batch it
// is an answer (a device without the code polls without a fault); a busy device is asked
// again. A read of P98 of another batch keeps its refusal.
TEST(RelayFromHardwareCode, ADefiniteRefusalEndsTheAskingWithoutAPollingFaultAndBusyAsksAgain)
{
    for (const TFamily &f : Families()) {
        for (const auto &[rc, answered] : {std::pair<uint8_t, bool>{2, true}, {32, false}}) {
            SCOPED_TRACE(std::string(f.Name) + " response code " + std::to_string(rc));
            auto e = f.Make();
            ASSERT_EQ(FirstStepCommand(*e), 131);
            EXPECT_EQ(ReplyLong(*e, 131, QByteArray(), rc) == cerr_OK, answered);
            EXPECT_EQ(e->HwCodeAnswered(), answered);
            EXPECT_FALSE(e->GetMeasBlock()->GetRelayPresent());
            EXPECT_EQ(FirstStepCommand(*e) == 131, !answered);
        }
        SCOPED_TRACE(std::string(f.Name) + " read by another batch");
        auto e = f.Make();
        ASSERT_TRUE(e->RdParam(98));
        EXPECT_NE(ReplyLong(*e, 131, QByteArray(), 2), cerr_OK);
        EXPECT_TRUE(e->HwCodeAnswered());
    }
}
