// Page table 12 of the T400 (and the GL900 row of the same layer): the 95-byte
// little-endian descriptor page read into the user set and built from it, the
// multiplier and distance limits, the write reply and the descriptor batches.

#include "../BatchStepsTestUtil.h"
#include "../echo_common/EchoEngineTestUtil.h"
#include "../echo_common/ThresholdFrameFields.h"

#include "EchoInfoStorageHolder.h"
#include "EchoMapInfoParamItems.h"
#include "HARTOstT400.h"
#include "HartEngineTestUtil.h"
#include "ThresholdCurveDescriptor.h"

#include <QtEndian>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace t400descriptorpagetest {

using namespace hartenginetest;

using TGL900Row = echoenginetest::TAsGL900<THART_OstT400>;

template <class T = THART_OstT400> std::unique_ptr<T> Engine()
{
    auto e = echoenginetest::MakeEngine<T>(echoenginetest::T400Key);
    // The main threshold offset (info item 34) at 0.
    if (TEchoMapInfoParamItem *offset = e->EchoInfoStorageHolder()->EchoInfoParameters()->FindItemByParamNumberID(34))
        offset->SetValue(0);
    return e;
}

struct TPoint
{
    float Distance;
    uint16_t AD;
    float Width = 0;
};

struct TPage
{
    uint8_t Unit = 45;
    uint16_t Gain = 0;
    float Multipliers[4] = {1.0f, 2.111f, 4.4f, 8.927f};
    TPoint Main[3] = {{1.0f, 100}, {4.0f, 200}, {8.0f, 300}};
    TPoint Masks[4] = {{2.0f, 400, 0.5f}, {0.0f, 0, 0.0f}, {0.0f, 0, 0.0f}, {0.0f, 0, 0.0f}};
};

void U16(QByteArray &b, uint16_t v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

void F32(QByteArray &b, float v)
{
    char c[4];
    qToLittleEndian(std::bit_cast<uint32_t>(v), c);
    b.append(c, 4);
}

QByteArray PageBytes(const TPage &p)
{
    QByteArray b;
    b.append(char(p.Unit));
    U16(b, 7);  // inited
    U16(b, 1);  // enabled
    U16(b, 3);  // fix
    U16(b, 90); // tx peak
    U16(b, p.Gain);
    for (float m : p.Multipliers)
        F32(b, m);
    U16(b, 11);
    U16(b, 12);
    F32(b, 1.5f);
    U16(b, 13);
    for (const TPoint &pt : p.Main) {
        F32(b, pt.Distance);
        U16(b, pt.AD);
    }
    for (const TPoint &m : p.Masks) {
        F32(b, m.Distance);
        U16(b, m.AD);
        F32(b, m.Width);
    }
    return b;
}

// Asks for page 0 of table 12 and answers it with the page (cut to aBytes when given).
bool ReadPage(THART_OstT400 &e, const QByteArray &aPage, int aBytes = -1)
{
    EXPECT_TRUE(e.RdThresholdCurveDescriptorPageForBatch());
    QByteArray data(4, 0);
    data[3] = 1;
    data.append(char(12));
    data.append(char(0));
    data.append(aBytes < 0 ? aPage : aPage.left(aBytes));
    e.FCmdTransmitted = 144;
    return ReplyLong(e, 144, data) == cerr_OK;
}

// The page a write of table 12 sends (without its table and page bytes); empty when
// nothing is built.
QByteArray WrittenPage(THART_OstT400 &e)
{
    if (!e.WrThresholdCurveDescriptorPageForBatch())
        return {};
    return RequestData(e).mid(2);
}

TTHSettingsType *User(THART_OstT400 &e) { return e.ThresholdCurveDescriptorSettings()->UserSettingsSet(); }
TThresholdSettingsItems *MainOf(THART_OstT400 &e) { return User(e)->MainThresholdSettings()->ThresholdSettingsItems(); }
TThresholdSettingsItems *MasksOf(THART_OstT400 &e) { return User(e)->MaskThresholdSettings()->ThresholdSettingsItems(); }

std::vector<std::string> Steps(THART_Generic &e) { return devicetest::BatchStepTexts(e); }

TEST(T400DescriptorPage, APageReadIsWrittenBackByteForByte)
{
    auto e = Engine();
    // Gain 1.0 and masks alike: nothing truncates and the mask sort cannot reorder.
    TPage p;
    for (TPoint &m : p.Masks)
        m = {2.0f, 400, 0.5f};
    const QByteArray page = PageBytes(p);
    ASSERT_EQ(page.size(), 95);
    ASSERT_TRUE(ReadPage(*e, page));
    EXPECT_TRUE(e->ThresholdCurveDescriptorSettings()->Valid());
    EXPECT_TRUE(MainOf(*e)->FoundItemByTSItemID(1)->ValueOkValid());
    EXPECT_EQ(WrittenPage(*e).toHex().toStdString(), page.toHex().toStdString());
}

TEST(T400DescriptorPage, AByteCountBelow103IsRefusedAndChangesNothing)
{
    auto e = Engine();
    const QByteArray page = PageBytes(TPage{});
    EXPECT_FALSE(ReadPage(*e, page, 94)); // byte count 102
    EXPECT_FALSE(e->ThresholdCurveDescriptorSettings()->Valid());
    EXPECT_TRUE(ReadPage(*e, page, 95)); // byte count 103
    EXPECT_TRUE(e->ThresholdCurveDescriptorSettings()->Valid());
}

TEST(T400DescriptorPage, AnUnacceptableMultiplierLeavesEveryPointNotValidWithADC0)
{
    const struct
    {
        float Multiplier;
        bool Valid;
    } rows[] = {{21.0f, true}, {21.0001f, false}, {0.0f, false}, {-1.0f, false}};
    for (const auto &row : rows) {
        auto e = Engine();
        TPage p;
        p.Multipliers[0] = row.Multiplier;
        ASSERT_TRUE(ReadPage(*e, PageBytes(p)));
        EXPECT_EQ(User(*e)->Valid(), row.Valid) << row.Multiplier;
        for (int32_t id = 1; id <= 3; ++id) {
            const TThresholdSettingsItem *pt = MainOf(*e)->FoundItemByTSItemID(id);
            EXPECT_EQ(pt->ValueOkValid(), row.Valid) << row.Multiplier << " point " << id;
            if (!row.Valid) {
                EXPECT_EQ(pt->ADCValue(), 0) << row.Multiplier;
                EXPECT_EQ(pt->DevADCValue(), p.Main[id - 1].AD) << row.Multiplier;
            }
        }
        EXPECT_EQ(MasksOf(*e)->FoundItemByTSItemID(4)->ValueOkValid(), row.Valid) << row.Multiplier;
    }
}

TEST(T400DescriptorPage, DistancesAreCheckedInMetresAndStoredInTheirUnit)
{
    const struct
    {
        uint8_t Unit;
        float Distance;
        bool Good;
    } rows[] = {{45, 250.0f, true}, {45, 250.01f, false}, {45, -10.0f, true},
                {44, 820.0f, true},  {44, 821.0f, false}, {45, std::numeric_limits<float>::quiet_NaN(), false}};
    for (const auto &row : rows) {
        auto e = Engine();
        TPage p;
        p.Unit = row.Unit;
        p.Main[2].Distance = row.Distance;
        ASSERT_TRUE(ReadPage(*e, PageBytes(p)));
        const TThresholdSettingsItem *end = MainOf(*e)->FoundItemByTSItemID(3);
        EXPECT_EQ(end->ValueOkValid(), row.Good) << row.Distance;
        EXPECT_EQ(User(*e)->MainThresholdSettings()->Valid(), row.Good) << row.Distance;
        EXPECT_EQ(end->DistValueUnitCode(), row.Unit);
        if (!std::isnan(row.Distance)) {
            EXPECT_FLOAT_EQ(float(end->DistValue()), row.Distance);
        }
    }
}

// At gain code 1 (multiplier 2.111) a device AD value of 100 reads as 211, and an
// amplitude goes back truncated: 211 would go as 99, 2110 (999.5) goes as 999. A point
// nobody moved goes back with the device's own value, 100.
TEST(T400DescriptorPage, BothDirectionsTruncateAtTheSelectedGain)
{
    auto e = Engine();
    TPage p;
    p.Gain = 1; // multiplier 2 = 2.111
    p.Main[0].AD = 100;
    ASSERT_TRUE(ReadPage(*e, PageBytes(p)));
    TThresholdSettingsItem *start = MainOf(*e)->FoundItemByTSItemID(1);
    EXPECT_EQ(start->ADCValue(), 211);
    EXPECT_EQ(THART_OstT400::ThresholdDeviceAD(211, 0, 2.111, 0), std::optional<uint16_t>(99));
    const auto startAD = [&e] { return qFromLittleEndian<uint16_t>(WrittenPage(*e).constData() + 41); };
    EXPECT_EQ(startAD(), 100) << "not moved: as read";
    start->SetADCValue(2110);
    EXPECT_EQ(startAD(), 999);

    // Gain code 5 selects no multiplier.
    auto e5 = Engine();
    p.Gain = 5;
    ASSERT_TRUE(ReadPage(*e5, PageBytes(p)));
    EXPECT_EQ(MainOf(*e5)->FoundItemByTSItemID(1)->ADCValue(), 100);
    EXPECT_EQ(qFromLittleEndian<uint16_t>(WrittenPage(*e5).constData() + 41), 100);
    MainOf(*e5)->FoundItemByTSItemID(1)->SetADCValue(150);
    EXPECT_EQ(qFromLittleEndian<uint16_t>(WrittenPage(*e5).constData() + 41), 150);
}

// A page read at a fractional gain goes back field for field as read: each point and
// mask with the device's own AD value, a point above full scale (AD 3000, which stands
// at 4095 in the program) and a point stored not valid (beyond 250 m, its ADC value 0)
// too.
TEST(T400DescriptorPage, APageReadAtAFractionalGainIsWrittenBackAsRead)
{
    for (const uint16_t gain : {uint16_t(1), uint16_t(2), uint16_t(3)}) {
        SCOPED_TRACE(gain);
        auto e = Engine();
        TPage p;
        p.Gain = gain;
        p.Main[1] = {4.0f, 3000};
        p.Main[2] = {300.0f, 300};
        p.Masks[0] = {6.0f, 333, 0.4f};
        p.Masks[2] = {3.0f, 1000, 0.3f};
        const QByteArray page = PageBytes(p);
        ASSERT_TRUE(ReadPage(*e, page));
        ASSERT_FALSE(MainOf(*e)->FoundItemByTSItemID(3)->ValueOkValid());
        const QByteArray written = WrittenPage(*e);
        ASSERT_EQ(written.size(), page.size());
        EXPECT_EQ(written[0], page[0]) << "the distance unit";
        THartSimK700ThresholdSet read, sent;
        ASSERT_TRUE(thresholdframe::SetOfFrame(page, 0, read));
        ASSERT_TRUE(thresholdframe::SetOfFrame(written, 0, sent));
        EXPECT_EQ(thresholdframe::FieldsChanged(read, sent), std::vector<std::string>{});
    }
}

TEST(T400DescriptorPage, WrittenValuesAreHeldToTheirLimits)
{
    auto e = Engine();
    ASSERT_TRUE(ReadPage(*e, PageBytes(TPage{})));
    TThresholdCurveDescriptorSettings *d = e->ThresholdCurveDescriptorSettings();
    d->SetThresholdOffsetValue(50);
    MainOf(*e)->FoundItemByTSItemID(1)->SetDistValue(-200000);
    MainOf(*e)->FoundItemByTSItemID(1)->SetADCValue(10); // below the offset
    MainOf(*e)->FoundItemByTSItemID(2)->SetDistValue(300000);
    User(*e)->SetGainMultiplier(2, 0.0);
    MasksOf(*e)->FoundItemByTSItemID(4)->SetEnabled(false); // the first slot's mask
    const QByteArray sent = WrittenPage(*e);
    ASSERT_EQ(sent.size(), 95);
    const auto f = [&sent](int at) { return std::bit_cast<float>(qFromLittleEndian<uint32_t>(sent.constData() + at)); };
    const auto u = [&sent](int at) { return qFromLittleEndian<uint16_t>(sent.constData() + at); };
    EXPECT_EQ(f(37), 0.0f);
    EXPECT_EQ(u(41), 0);
    EXPECT_EQ(f(43), 250000.0f);
    // A multiplier the device would not take goes as the set holds it, never as a default
    // nobody gave, and the set keeps it.
    EXPECT_EQ(f(19), 0.0f);
    EXPECT_EQ(User(*e)->GainMultiplier(2), 0.0);
    // The disabled mask: distance 0 with its AD and width.
    const TThresholdSettingsItem *mask = MasksOf(*e)->FoundItemByTSItemID(4);
    EXPECT_EQ(f(55), 0.0f);
    EXPECT_EQ(u(59), mask->ADCValue() < 50 ? 0 : mask->ADCValue() - 50);
    EXPECT_FLOAT_EQ(f(61), float(mask->DistWidthValue()));
    // An AD beyond 4095 is sent as 4095.
    d->SetThresholdOffsetValue(-5000);
    const QByteArray high = WrittenPage(*e);
    ASSERT_EQ(high.size(), 95);
    EXPECT_EQ(qFromLittleEndian<uint16_t>(high.constData() + 47), 4095);
}

// The automatic width goes out as a single as it stands: one that a single cannot hold
// builds no page (and no write batch) instead of reaching the device as infinity.
TEST(T400DescriptorPage, AnAutomaticWidthASingleCannotHoldBuildsNoPage)
{
    for (const double width : {1e39, -1e300, double(NAN), double(INFINITY)}) {
        SCOPED_TRACE(width);
        auto e = Engine();
        ASSERT_TRUE(ReadPage(*e, PageBytes(TPage{})));
        User(*e)->SetAut_width_abs(width);
        EXPECT_TRUE(WrittenPage(*e).isEmpty());
        EXPECT_FALSE(e->PrepareWriteTresholdCurveDescriptorInfo());
    }
    auto e = Engine();
    ASSERT_TRUE(ReadPage(*e, PageBytes(TPage{})));
    User(*e)->SetAut_width_abs(double(std::numeric_limits<float>::max()));
    EXPECT_EQ(WrittenPage(*e).size(), 95);
    EXPECT_TRUE(e->PrepareWriteTresholdCurveDescriptorInfo());
}

TEST(T400DescriptorPage, AWriteReplyMarksTheUserSetDownloadedAndLeavesTheCalibrationItems)
{
    auto e = Engine();
    TEchoMapInfoParamItems *info = e->EchoInfoStorageHolder()->EchoInfoParameters();
    info->FindItemByParamNumberID(3007)->SetValue(42);
    ASSERT_TRUE(ReadPage(*e, PageBytes(TPage{})));
    EXPECT_EQ(info->FindItemByParamNumberID(3007)->Value(), 42);
    EXPECT_EQ(info->FindItemByParamNumberID(3022)->Value(), 100);
    MainOf(*e)->FoundItemByTSItemID(1)->SetModified(true);
    ASSERT_FALSE(WrittenPage(*e).isEmpty());
    QByteArray data(4, 0);
    data.append(char(12));
    data.append(char(0));
    e->FCmdTransmitted = 145;
    ASSERT_EQ(ReplyLong(*e, 145, data), cerr_OK);
    EXPECT_FALSE(MainOf(*e)->FoundItemByTSItemID(1)->Modified());
    EXPECT_TRUE(MainOf(*e)->IsAllItemDownloadedOk());
    EXPECT_EQ(info->FindItemByParamNumberID(3007)->Value(), 42);
}

TEST(T400DescriptorPage, TheBatchesReadAndWritePage12AndAnUnbuildableSetSendsNothing)
{
    auto t400 = Engine();
    auto gl900 = Engine<TGL900Row>();
    for (THART_OstT400 *e : {t400.get(), static_cast<THART_OstT400 *>(gl900.get())}) {
        ASSERT_TRUE(ReadPage(*e, PageBytes(TPage{})));
        e->PrepareReadTresholdCurveDescriptorInfo();
        const std::vector<std::string> read = e == t400.get() ? std::vector<std::string>{"202", "144/12"}
                                                              : std::vector<std::string>{"ctl", "202", "144/12"};
        EXPECT_EQ(Steps(*e), read);
        ASSERT_TRUE(e->PrepareWriteTresholdCurveDescriptorInfo());
        EXPECT_EQ(Steps(*e), (std::vector<std::string>{"130/1", "145/12", "130/0"}));

        // A threshold offset without a number gives no device AD: nothing is appended
        // and no frame is built.
        e->ThresholdCurveDescriptorSettings()->SetThresholdOffsetValue(std::numeric_limits<double>::quiet_NaN());
        e->ClearBatchList();
        EXPECT_FALSE(e->AddBatchTo_WriteTresholdCurveDescriptorInfo());
        EXPECT_TRUE(e->BatchList().empty());
        EXPECT_FALSE(e->WrThresholdCurveDescriptorPageForBatch());
        THARTFrame f;
        EXPECT_NE(ParseHARTFrame(e->GetOutgoingFrame(), f), hferr_NONE);
    }
}

} // namespace t400descriptorpagetest
