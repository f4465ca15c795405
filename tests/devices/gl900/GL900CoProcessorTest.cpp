// Command 229 of the GL900: the request frames, the reply layouts with their aliases
// and minimum lengths, and the co-processor holders.

#include "GL900HRPManagementDataHolders.h"
#include "GL900TestUtil.h"

#include <map>

namespace gl900coprocessortest {

using namespace gl900test;

// Counts the notifications of each holder.
struct TNotices
{
    // Keyed by the holder's address. An entry appears with the first notification, so an empty map
    // means that no watched holder has reported a change.
    std::map<const void *, int> Count;
    void Watch(TBasePropertyHolderObj *h)
    {
        h->SetOnChanged([this, h](QObject *) { ++Count[h]; });
    }
};

// The nested holders are watched one by one besides their parent, so a count shows which level
// reported and how often.
void WatchAll(THRPManagementDataHolder_GL900 *m, TNotices &n)
{
    n.Watch(m);
    n.Watch(m->MeasedValues());
    n.Watch(m->Counters());
    n.Watch(m->CalibrationsSettings());
    n.Watch(m->CalibrationsSettings()->PVCurrentOutCal());
    n.Watch(m->CalibrationsSettings()->SVCurrentOutCal());
}

// aBytes includes the code byte, so Body(3, 5) gives 03 01 02 03 04. The rising values make the
// content differ from a zeroed holder.
QByteArray Body(uint8_t aCode, int aBytes)
{
    QByteArray b(1, char(aCode));
    for (int i = 1; i < aBytes; ++i)
        b.append(char(i));
    return b;
}

TEST(GL900CoProcessor, RequestsCarryTheValueOnlyForSVFunctions)
{
    auto e = Engine();
    ASSERT_TRUE(e->SendHRPManagementCmd_CMD229(45, 4.0f, -1.0f));
    // 2d is function 45 and 40800000 is 4.0 as a big-endian float; the third argument does not
    // appear in the request.
    EXPECT_EQ(RequestData(*e).toHex(), QByteArray("2d40800000"));
    ASSERT_TRUE(e->SendHRPCommand_ReadCounters());
    EXPECT_EQ(RequestData(*e).toHex(), QByteArray("01"));
    ASSERT_TRUE(e->ExitFixCurrentModeSV());
    // Leaving the fixed current is function 40, hexadecimal 28, sent with the value 0.0.
    EXPECT_EQ(RequestData(*e).toHex(), QByteArray("2800000000"));
}

TEST(GL900CoProcessor, EveryLayoutIsRefusedOneByteShortOfItsMinimum)
{
    struct TCase
    {
        uint8_t Code;
        int Minimum;
    };
    // The minimum counts the code byte: code 3 carries two 16-bit words, so 1 + 4 = 5. Code 7 has
    // no layout of its own; its two bytes are accepted, but the holder stays invalid.
    const TCase cases[] = {{0, 20},    {1, 19},    {0x55, 19}, {0xAA, 19}, {2, 21},    {4, 21},   {3, 5},
                           {0x80, 5},  {0x85, 5},  {0x8A, 5},  {0xF5, 5},  {0xF6, 5},  {0xFA, 5}, {40, 5},
                           {45, 5},    {46, 5},    {7, 2}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(int(c.Code));
        EXPECT_EQ(THART_OstGL900::HRPReplyMinimumBytes(c.Code), c.Minimum);
        // A new engine for each code, so that Valid starts out false and a reply from the case
        // before can't hide a failure.
        auto e = Engine();
        THRPManagementDataHolder_GL900 *m = e->HRPManagementDataHolder();
        TNotices n;
        WatchAll(m, n);
        // A reply that is too short must be refused before anything is stored: no notification and
        // no valid mark.
        EXPECT_EQ(Reply(*e, 229, Body(c.Code, c.Minimum - 1)), cerr_UNKOWNCMD);
        EXPECT_TRUE(n.Count.empty());
        EXPECT_FALSE(m->Valid());
        EXPECT_EQ(Reply(*e, 229, Body(c.Code, c.Minimum)), cerr_OK);
        EXPECT_EQ(m->Valid(), c.Code != 7);
        // However many fields a reply fills, a holder that notifies does so once, after the reply
        // as a whole.
        for (const auto &[holder, count] : n.Count)
            EXPECT_EQ(count, 1);
    }
}

TEST(GL900CoProcessor, LayoutsStoreTheirFields)
{
    auto e = Engine();
    THRPManagementDataHolder_GL900 *m = e->HRPManagementDataHolder();
    ASSERT_EQ(Reply(*e, 229, QByteArray::fromHex("030A5C0081")), cerr_OK);
    EXPECT_EQ(m->StatusFlags(), 0x0A5C);
    EXPECT_EQ(m->ControlFlags(), 0x0081);
    EXPECT_TRUE(m->Valid());

    // The temperature is signed: FFF6 reads as -10. With the code, the version byte and nine
    // 16-bit words the reply is 20 bytes long, exactly the minimum.
    ASSERT_EQ(Reply(*e, 229, QByteArray::fromHex("0007FFF6") + U16(24000) + U16(3300) + U16(3000) + U16(1500) +
                                 U16(10) + U16(11) + U16(100) + U16(101)),
              cerr_OK);
    EXPECT_EQ(m->FWVersion(), 7);
    EXPECT_EQ(m->MeasedValues()->Temperature(), -10.0);
    EXPECT_EQ(m->MeasedValues()->LoopVoltageInmV(), 24000);
    EXPECT_EQ(m->MeasedValues()->RelaySenseInmV(), 11);
    EXPECT_EQ(m->Counters()->HARTRxCounter(), 100);
    EXPECT_EQ(m->Counters()->HARTTxCounter(), 101);
    EXPECT_TRUE(m->MeasedValues()->Valid());

    // Nine words of 10 to 90 follow the code, so each counter has its own value and a shifted
    // field would show.
    QByteArray counters(1, char(0xAA));
    for (uint16_t i = 1; i <= 9; ++i)
        counters += U16(i * 10);
    ASSERT_EQ(Reply(*e, 229, counters), cerr_OK);
    EXPECT_EQ(m->Counters()->HARTRxCounter(), 10);
    EXPECT_EQ(m->Counters()->RelayFaultCounter(), 90);

    ASSERT_EQ(Reply(*e, 229, QByteArray(1, char(4)) + F(4.0f) + F(20.0f) + F(12.0f) + F(12.5f) + U16(800) + U16(4000)),
              cerr_OK);
    const THRPCurrentCalibrationDataHolder *sv = m->CalibrationsSettings()->SVCurrentOutCal();
    EXPECT_EQ(sv->SetPoint20mA(), 20.0);
    EXPECT_EQ(sv->CurrentBySPI(), 12.5);
    EXPECT_EQ(sv->us20mA(), 4000);
    EXPECT_TRUE(sv->Valid());
    // Code 4 fills the SV half alone, so the PV half stays invalid, and so do the settings that
    // hold both.
    EXPECT_FALSE(m->CalibrationsSettings()->PVCurrentOutCal()->Valid());
    EXPECT_FALSE(m->CalibrationsSettings()->Valid());
}

TEST(GL900CoProcessor, FixedCurrentOffFlagFollowsTheHeldValue)
{
    auto e = Engine();
    const THRPCalibrationDataHolder_GL900 *cal = e->HRPManagementDataHolder()->CalibrationsSettings();
    // The flag is set when a reply changes the held value and cleared when it repeats it: the
    // first 12.0 sets it, the second clears it, and 0.0 sets it again.
    const std::pair<float, bool> steps[] = {{12.0f, true}, {12.0f, false}, {0.0f, true}};
    for (const auto &[value, off] : steps) {
        ASSERT_EQ(Reply(*e, 229, QByteArray(1, char(40)) + F(value)), cerr_OK);
        EXPECT_EQ(cal->SVFixedCurrentModeOff(), off);
        EXPECT_EQ(cal->SVFixedCurrentValue(), value);
    }
    // Sent twice, since the held value is 0.0 after the table: the first reply changes it and the
    // second confirms it.
    ASSERT_EQ(Reply(*e, 229, QByteArray(1, char(40)) + F(12.0f)), cerr_OK);
    ASSERT_EQ(Reply(*e, 229, QByteArray(1, char(40)) + F(12.0f)), cerr_OK);
    EXPECT_EQ(e->GetFixedCurrentValueSV(), 12.0);
    ASSERT_EQ(Reply(*e, 229, QByteArray(1, char(45)) + F(4.0f)), cerr_OK);
    ASSERT_EQ(Reply(*e, 229, QByteArray(1, char(46)) + F(20.0f)), cerr_OK);
    EXPECT_EQ(cal->SV4mAValue(), 4.0);
    EXPECT_EQ(cal->SV20mAValue(), 20.0);
    EXPECT_TRUE(cal->Valid());
}

TEST(GL900CoProcessor, ClearAllCountersKeepsOrClearsValidAndAlwaysNotifies)
{
    for (const bool clearValid : {false, true}) {
        std::unique_ptr<THRPCountersDataHolder_GL900> c(NewObject<THRPCountersDataHolder_GL900>(nullptr));
        c->SetValid(true);
        // Set before the handler is attached, so this change is not among the counted notices.
        c->SetHARTRxCounter(5);
        int notices = 0;
        c->SetOnChanged([&](QObject *) { ++notices; });
        c->ClearAllCounters(clearValid);
        EXPECT_EQ(c->HARTRxCounter(), 0);
        EXPECT_EQ(c->Valid(), !clearValid);
        EXPECT_EQ(notices, 1);
        // The counters are already zero, yet clearing them must notify again; a holder that
        // reported only real changes would stop at 1.
        c->ClearAllCounters(clearValid);
        EXPECT_EQ(notices, 2);
    }
}

TEST(GL900CoProcessor, SubHolderSettersCopyContent)
{
    std::unique_ptr<THRPManagementDataHolder_GL900> a(NewObject<THRPManagementDataHolder_GL900>(nullptr));
    std::unique_ptr<THRPCountersDataHolder_GL900> other(NewObject<THRPCountersDataHolder_GL900>(nullptr));
    other->SetRelayCycleCounter(33);
    // Kept to show that the setter copies the values into the holder already owned. The pointer
    // stays the same, and other still belongs to the test.
    THRPCountersDataHolder_GL900 *owned = a->Counters();
    int notices = 0;
    a->SetOnChanged([&](QObject *) { ++notices; });
    a->SetCounters(other.get());
    EXPECT_EQ(a->Counters(), owned);
    EXPECT_EQ(owned->RelayCycleCounter(), 33);
    EXPECT_EQ(notices, 1);
    // Handing the holder its own counters or null changes nothing and must not notify.
    a->SetCounters(owned);
    a->SetCounters(nullptr);
    EXPECT_EQ(notices, 1);

    std::unique_ptr<THRPManagementDataHolder_GL900> b(NewObject<THRPManagementDataHolder_GL900>(nullptr));
    a->SetStatusAndControlFlagsValues(1, 2);
    // Assign must reach the nested holders too: the 33 copied into a's counters arrives in b's.
    b->Assign(a.get());
    EXPECT_EQ(b->ControlFlags(), 2);
    EXPECT_EQ(b->Counters()->RelayCycleCounter(), 33);
}

} // namespace gl900coprocessortest
