// The page-table engine's echo transfer: command 136 and the echo pages, the
// conversions, the echo file header and the echo read batches.

#include "HartPageTableTestUtil.h"

#include "DevIdentDataHolder.h"
#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapInfoParameters.h"
#include "EchoMapItems.h"
#include "EchoValueConversions.h"
#include "HARTEncoding.h"

#include <cmath>
#include <limits>

using namespace hartenginetest;
using namespace hartpagetest;
using hartosttest::TOstInProcessDevice;

namespace {

// Goes through the engine's own WriteFloat, so the bytes have the order the engine reads, and a
// NaN can be sent as well.
QByteArray EchoF(float v)
{
    uint8_t t[4];
    WriteFloat(t, v);
    return QByteArray(reinterpret_cast<const char *>(t), 4);
}

// Command 136 reply: ES zero, size, number, peak, unit, distance, amplitude.
QByteArray EchoPairReply(uint8_t aSize, uint8_t aNumber, float aDist, float aAmpl, uint8_t aUnit = 45)
{
    // The reply is 16 bytes long: four leading bytes, four single-byte fields and two floats.
    return QByteArray(4, '\0') + char(aSize) + char(aNumber) + char(1) + char(aUnit) + EchoF(aDist) + EchoF(aAmpl);
}

// The size byte is that of the whole list, not of this page. The reply is 9 header bytes and ten
// slots of 8 bytes, 89 in all.
QByteArray EchoListPage(uint8_t aPage, uint8_t aSize, const std::vector<std::pair<float, float>> &aEchoes)
{
    QByteArray out = QByteArray(4, '\0') + char(3) + char(aPage) + char(aSize) + char(2) + char(45);
    // All ten slots are sent even if fewer echoes are given; the rest are zero, so the length of a
    // page does not depend on its content.
    for (size_t i = 0; i < 10; ++i) {
        const auto e = i < aEchoes.size() ? aEchoes[i] : std::pair<float, float>{0, 0};
        out += EchoF(e.first) + EchoF(e.second);
    }
    return out;
}

// A map page whose samples are all aSample.
QByteArray EchoMapPage(uint8_t aTable, uint8_t aPage, uint16_t aTotal, uint16_t aSample = 0x123)
{
    QByteArray out = QByteArray(4, '\0') + char(aTable) + char(aPage) + char(aTotal >> 8) + char(aTotal & 0xFF);
    // Two 12-bit samples share three bytes: the low byte of the first, a byte with the high four
    // bits of both, and the low byte of the second. 0x123 becomes 23 11 23. The empty QByteArray
    // in front makes each + append a byte; two chars alone would be added as integers. Forty pairs
    // make the 80 samples of a page.
    for (int j = 0; j < 40; ++j)
        out += QByteArray() + char(aSample & 0xFF) + char((aSample >> 8) | ((aSample >> 8) << 4)) + char(aSample & 0xFF);
    return out;
}

TEchoMapInfoParamItems *EchoInfos(TPageTableTestEngine &e)
{
    return e.EchoInfoStorageHolder()->EchoInfoParameters();
}

// Adds the item in use with a value and unit, as if it had been read. The map conversions take
// their parameters from these items, while the tests of the dB conversion set FParamTable
// directly.
void AddEchoInfo(TPageTableTestEngine &e, int32_t aNumber, double aValue, uint8_t aUnit = 0, int32_t aGroup = 1)
{
    TEchoMapInfoParamItem *p = EchoInfos(e)->AddNew(aNumber, pdst_NotSegmented, true, nullptr,
                                                    QStringLiteral("P%1").arg(aNumber), aGroup, 0xC0FF);
    p->SetValue(aValue);
    p->SetValueUnitCode(aUnit);
}

// Without this call the engine has no usable velocity and leaves the sample distance as it was.
void SetVelocity(TPageTableTestEngine &e, double aValue, uint8_t aUnit)
{
    TEchoMapInfoParamItem *v = e.EchoInfoStorageHolder()->EchoMapParamInfos()->GetParamItem(12);
    v->SetUsedOn(true);
    v->SetValue(aValue);
    v->SetValueUnitCode(aUnit);
}

// The request has to be built first, because the reply is checked against the table and page that
// were asked for.
TComError ReadMapPage(TPageTableTestEngine &e, uint8_t aTable, uint8_t aPage, uint16_t aTotal)
{
    EXPECT_TRUE(e.ReadTableByPageCmd144(aTable, aPage));
    return ReplyLong(e, 144, EchoMapPage(aTable, aPage, aTotal));
}

} // namespace

// The middle byte 0x34 gives its low four bits to the first sample and its high four to the
// second: 0x412 = 1042 and 0x356 = 854.
TEST(HARTOstGenWithRWTableEcho, UnpacksTwelveBitPairs)
{
    const uint8_t bytes[] = {0x12, 0x34, 0x56};
    uint16_t a = 0, b = 0;
    THART_OstGenWithRWTableCmds::Unpack12BitSamplePair(bytes, a, b);
    EXPECT_EQ(a, 1042);
    EXPECT_EQ(b, 854);
    // In the form with flags the lowest bit of each sample is its flag and is cleared from the
    // value. 0x413 gives 1042 with the flag set, and 0x356 stays 854 with the flag clear.
    const uint8_t odd[] = {0x13, 0x34, 0x56};
    // Both flags start with the opposite of the expected result, so each must really be written.
    bool fa = false, fb = true;
    THART_OstGenWithRWTableCmds::Unpack12BitSamplePairWithFlags(odd, a, fa, b, fb);
    EXPECT_EQ(a, 1042);
    EXPECT_TRUE(fa);
    EXPECT_EQ(b, 854);
    EXPECT_FALSE(fb);
}

TEST(HARTOstGenWithRWTableEcho, EchoListByPairs)
{
    auto e = PageEngine(120);
    TEchoInfoStorageHolder *s = e->EchoInfoStorageHolder();
    TEchoListItems *list = s->EchoList();
    // Parameter 68 is the AD value at 0 dB. An echo of 20 dB is ten times that, hence the 10000
    // below.
    e->FParamTable[68].Value = 1000;
    // Number 0 asks for the size. Its reply sizes the list and raises the refresh flag, which
    // stays up until the last pair, here number 2 of 2, has arrived.
    ASSERT_TRUE(e->RdEchoListPairCmd136(0));
    ASSERT_EQ(ReplyLong(*e, 136, EchoPairReply(2, 0, 0, 0)), cerr_OK);
    EXPECT_TRUE(s->RefreshFlag());
    ASSERT_EQ(list->Count(), 2);
    ASSERT_TRUE(e->RdEchoListPairCmd136(1));
    ASSERT_EQ(ReplyLong(*e, 136, EchoPairReply(2, 1, std::nanf(""), 20)), cerr_OK);
    const TEchoListItem *first = list->GetItem(0);
    EXPECT_TRUE(first->GetValueOkValid()); // a NaN distance from 136 is still valid
    EXPECT_EQ(first->AmplADValue(), 10000);
    EXPECT_EQ(first->DistUnitCode(), 45);
    EXPECT_EQ(first->AmplUnitCode(), 244);
    ASSERT_TRUE(e->RdEchoListPairCmd136(2));
    ASSERT_EQ(ReplyLong(*e, 136, EchoPairReply(2, 2, 3.5f, 0)), cerr_OK);
    EXPECT_DOUBLE_EQ(list->GetItem(1)->DistValue(), 3.5);
    EXPECT_FALSE(s->RefreshFlag());
    // A pair beyond the size just received stores only the size.
    ASSERT_TRUE(e->RdEchoListPairCmd136(5));
    ASSERT_EQ(ReplyLong(*e, 136, EchoPairReply(1, 5, 9, 9)), cerr_OK);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_NE(list->GetItem(0)->DistValue(), 9);
    // Short reply: refused, nothing stored.
    ASSERT_TRUE(e->RdEchoListPairCmd136(0));
    // One byte short of the full 16. The size of 4 in it must not be taken over either.
    EXPECT_EQ(ReplyLong(*e, 136, EchoPairReply(4, 0, 0, 0).left(15)), cerr_UNKOWNCMD);
    EXPECT_EQ(list->Count(), 1);
}

TEST(HARTOstGenWithRWTableEcho, EchoListPages)
{
    auto e = PageEngine(120);
    TEchoListItems *list = e->EchoInfoStorageHolder()->EchoList();
    ASSERT_TRUE(e->ReadTableByPageCmd144(3, 0));
    ASSERT_EQ(ReplyLong(*e, 144, EchoListPage(0, 12, {{1.5f, 10}, {std::nanf(""), 11}})), cerr_OK);
    // Twelve echoes at ten to a page make two pages. The list has its full size after page 0,
    // before the last two echoes are known.
    EXPECT_EQ(e->PossibleTablePageCount(), 2);
    ASSERT_EQ(list->Count(), 12);
    EXPECT_TRUE(list->GetItem(0)->GetValueOkValid());
    EXPECT_EQ(list->GetItem(0)->NoIndex(), 1);
    EXPECT_FALSE(list->GetItem(1)->GetValueOkValid()); // a NaN distance from a page is not valid
    EXPECT_EQ(list->DistUnitCode(), 45);
    ASSERT_TRUE(e->ReadTableByPageCmd144(3, 1));
    ASSERT_EQ(ReplyLong(*e, 144, EchoListPage(1, 12, {{7, 1}, {8, 2}, {9, 3}})), cerr_OK);
    // The second slot of page 1 is item 10 + 1 = 11. The third echo sent on that page would be
    // item 12, past the size of 12, and must be ignored.
    EXPECT_DOUBLE_EQ(list->GetItem(11)->DistValue(), 8);
    EXPECT_EQ(list->GetItem(11)->NoIndex(), 12);
    ASSERT_TRUE(e->ReadTableByPageCmd144(3, 0));
    // A full list page has 89 bytes, so 88 is the longest reply that must be refused.
    EXPECT_EQ(ReplyLong(*e, 144, EchoListPage(0, 12, {}).left(88)), cerr_UNKOWNCMD);
}

TEST(HARTOstGenWithRWTableEcho, MapPagesAndSampleDistances)
{
    auto e = PageEngine(120);
    TEchoMapItems *lf = e->EchoInfoStorageHolder()->EchoMap(0);
    SetVelocity(*e, 340, 21);
    // The fractions are there on purpose: the amplitude check below expects 100 and 3000, so both
    // limits are cut to whole numbers and not rounded.
    AddEchoInfo(*e, 67, 100.7);
    AddEchoInfo(*e, 68, 3000.2);
    // A total of zero is a proper answer for an empty map, not an error.
    ASSERT_EQ(ReadMapPage(*e, 4, 0, 0), cerr_OK);
    EXPECT_EQ(lf->Count(), 0);
    // One sample more than a page holds, so the map needs two pages, and the second one adds a
    // single sample although its reply carries 80.
    ASSERT_EQ(ReadMapPage(*e, 4, 0, 81), cerr_OK);
    EXPECT_EQ(e->PossibleTablePageCount(), 2);
    EXPECT_EQ(lf->Count(), 80);
    // The signal goes there and back, hence half of velocity times sample time.
    const double one = 340 * (hartpage::ShortSampleTimeInUSec / 1e6) / 2;
    EXPECT_DOUBLE_EQ(lf->OneSampleDistanceValue(), one);
    EXPECT_EQ(lf->OneSampleDistanceValueUnitCode(), 45);
    ASSERT_EQ(ReadMapPage(*e, 4, 1, 81), cerr_OK);
    ASSERT_EQ(lf->Count(), 81);
    EXPECT_EQ(lf->GetItem(80)->ADValue(), 0x123);
    EXPECT_DOUBLE_EQ(lf->GetItem(80)->AmplValue(), NormValueToDBByTable(0x123, 100, 3000, 0));
    EXPECT_NEAR(lf->GetItem(80)->DistValue(), 80 * one, 1e-9);
    // A page that does not continue the map adds nothing.
    ASSERT_EQ(ReadMapPage(*e, 4, 1, 81), cerr_OK);
    // Page 1 begins at sample 80, but the map already holds 81, so the repeated page is accepted
    // and its samples are dropped.
    EXPECT_EQ(lf->Count(), 81);
}

TEST(HARTOstGenWithRWTableEcho, OneSampleDistanceCases)
{
    const double t = hartpage::ShortSampleTimeInUSec / 1e6;
    struct Case
    {
        const char *name;
        uint8_t velocityUnit;
        std::vector<std::pair<int32_t, double>> infos; // in degrees Celsius
        double expected;
    };
    // Parameter 3 picks the source of the temperature: 7 if it is not zero, 64 if it is. The
    // temperature goes to the factor in tenths of a degree, cut towards zero: -10.06 becomes -100,
    // where rounding would give -101. The ft/s case differs from the first by the factor 0.3048
    // alone.
    const std::vector<Case> cases = {
        {"m/s, no parameter 3", 21, {}, 340 * t / 2},
        {"ft/s", 20, {}, 340 * t / 2 * 0.3048},
        {"parameter 3 set: temperature from 7", 21, {{3, 1}, {7, 25.0}, {64, 50.0}},
         340 * t / 2 * TempToVelocityFactor(250)},
        {"parameter 3 NaN counts as set", 21, {{3, std::nan("")}, {7, 25.0}, {64, 50.0}},
         340 * t / 2 * TempToVelocityFactor(250)},
        {"parameter 3 zero: temperature from 64", 21, {{3, 0}, {7, 25.0}, {64, -10.06}},
         340 * t / 2 * TempToVelocityFactor(-100)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto e = PageEngine(120);
        SetVelocity(*e, 340, c.velocityUnit);
        for (const auto &[n, v] : c.infos)
            AddEchoInfo(*e, n, v, n == 3 ? 0 : 32);
        ASSERT_EQ(ReadMapPage(*e, 4, 0, 1), cerr_OK);
        EXPECT_NEAR(e->EchoInfoStorageHolder()->EchoMap(0)->OneSampleDistanceValue(), c.expected, c.expected * 1e-4);
    }
    // No usable velocity: the previous distance stays.
    auto e = PageEngine(120);
    TEchoMapItems *lf = e->EchoInfoStorageHolder()->EchoMap(0);
    lf->SetOneSampleDistanceValue(0.25);
    // The page itself is still accepted; a missing or NaN velocity merely leaves the distance
    // unchanged.
    ASSERT_EQ(ReadMapPage(*e, 4, 0, 1), cerr_OK);
    EXPECT_DOUBLE_EQ(lf->OneSampleDistanceValue(), 0.25);
    SetVelocity(*e, std::nan(""), 21);
    ASSERT_EQ(ReadMapPage(*e, 4, 0, 1), cerr_OK);
    EXPECT_DOUBLE_EQ(lf->OneSampleDistanceValue(), 0.25);
}

TEST(HARTOstGenWithRWTableEcho, SampleDistanceAddsTheHardwareOffset)
{
    auto e = PageEngine(120);
    EXPECT_DOUBLE_EQ(e->CalcEchoMapSampleDistance(10, 45, 45, 0.5), 5.0);
    AddEchoInfo(*e, 98, 1234);
    // Parameter 98 is a code that HWCodeToOffset turns into a distance, which is added once to
    // index times sample distance. The next check shows that it is added in metres, before the
    // conversion to centimetres.
    EXPECT_DOUBLE_EQ(e->CalcEchoMapSampleDistance(10, 45, 45, 0.5), 5.0 + HWCodeToOffset(1234));
    EXPECT_NEAR(e->CalcEchoMapSampleDistance(1, 45, 48, 1), (1 + HWCodeToOffset(1234)) * 100, 1e-6); // m -> cm
}

TEST(HARTOstGenWithRWTableEcho, AmplitudeToADValue)
{
    auto e = PageEngine(120);
    e->FParamTable[68].Value = 1000;
    // The result is parameter 68 times 10 to the power dB / 20. 60 dB would give 1000000 and is
    // held at 65535; a negative result or a NaN gives 0.
    EXPECT_EQ(e->AmplDBToADValue(20), 10000);
    EXPECT_EQ(e->AmplDBToADValue(0), 1000);
    EXPECT_EQ(e->AmplDBToADValue(60), 65535);
    EXPECT_EQ(e->AmplDBToADValue(std::nan("")), 0);
    e->FParamTable[68].Value = -5;
    EXPECT_EQ(e->AmplDBToADValue(0), 0);
    e->FParamTable[68].Value = 2.5; // halves go to even
    EXPECT_EQ(e->AmplDBToADValue(0), 2);
    e->FParamTable[68].Value = 3.5;
    EXPECT_EQ(e->AmplDBToADValue(0), 4);
}

TEST(HARTOstGenWithRWTableEcho, DistanceToSampleIndex)
{
    auto e = PageEngine(120);
    EXPECT_EQ(e->DistanceToSampleIndex(45, 45, 1.25, 0.5), 2); // 2.5 -> 2
    EXPECT_EQ(e->DistanceToSampleIndex(45, 45, 1.75, 0.5), 4); // 3.5 -> 4
    // The distance is converted to the unit of the sample distance first: 100 cm is 1 m, and 1 /
    // 0.5 = 2.
    EXPECT_EQ(e->DistanceToSampleIndex(48, 45, 100, 0.5), 2);  // cm
    EXPECT_EQ(e->DistanceToSampleIndex(45, 45, 1, 0), -1);
    EXPECT_EQ(e->DistanceToSampleIndex(45, 45, std::nan(""), 0.5), -1);
    EXPECT_EQ(e->DistanceToSampleIndex(45, 45, 1, std::nan("")), -1);
    // The quotient overflows to infinity, which must be caught before it is turned into an
    // integer. As with zero and NaN above, -1 says that there is no sample.
    EXPECT_EQ(e->DistanceToSampleIndex(45, 45, 1e300, 1e-300), -1);
    EXPECT_EQ(e->DistanceToSampleIndex(45, 32, 1, 0.5), -1); // no conversion
}

TEST(HARTOstGenWithRWTableEcho, FinalPassTakesTheHighestNeighbour)
{
    auto e = PageEngine(120);
    TEchoInfoStorageHolder *s = e->EchoInfoStorageHolder();
    TEchoMapItems *lf = s->EchoMap(0);
    // With one metre per sample the distance of an echo is its index. The items' own distances can
    // stay zero, since the index is worked out from the sample distance.
    lf->SetOneSampleDistanceValue(1);
    lf->SetOneSampleDistanceValueUnitCode(45);
    for (uint16_t ad : {10, 50, 5, 40, 7})
        lf->AddNewItem(ad, 0.0, 0.0);
    TEchoListItems *list = s->EchoList();
    list->SetTableSize(2);
    for (int i = 0; i < 2; ++i) {
        list->GetItem(i)->SetDistUnit(QStringLiteral("m"), 45);
        list->GetItem(i)->SetAmplValue(0);
    }
    list->GetItem(0)->SetDistValue(2); // both neighbours higher: the left one
    // Index 4 is the last sample, so there is no right neighbour to look at. Its own value is 7
    // and the left one is 40.
    list->GetItem(1)->SetDistValue(4); // the left neighbour only
    e->FParamTable[68].Value = 1000;
    // Without the final pass the value comes from the amplitude alone: 0 dB with parameter 68 at
    // 1000. With it, the map's samples around the echo replace that value.
    ASSERT_TRUE(e->ReCalcEchoListAmplADValues(false));
    EXPECT_EQ(list->GetItem(0)->AmplADValue(), 1000);
    ASSERT_TRUE(e->ReCalcEchoListAmplADValues(true));
    EXPECT_EQ(list->GetItem(0)->AmplADValue(), 50);
    EXPECT_EQ(list->GetItem(1)->AmplADValue(), 40);
}

TEST(HARTOstGenWithRWTableEcho, XmlHeader)
{
    auto e = PageEngine(120);
    TDeviceIdentData *ident = e->DeviceIdentData();
    ident->SetTypeID(201);
    ident->SetSubTypeID(3);
    ident->SetDevID(123456);
    pugi::xml_document doc;
    pugi::xml_node header = doc.append_child("Header");
    ASSERT_TRUE(e->AddExtendedDataToXMLHeader(header));
    EXPECT_EQ(header.child("DeviceIdentifyInfo").child("DevTypeID").text().as_int(), 201);
    EXPECT_EQ(header.child("DeviceIdentifyInfo").child("DevSubTypeID").text().as_int(), 3);
    EXPECT_EQ(header.child("DeviceIdentifyInfo").child("DevID").text().as_int(), 123456);
    EXPECT_FALSE(header.child("FwInfoData")); // all versions zero
    TDevInfoDevStaticControllersFwVersionsType fw;
    fw.MainCFwVer.MajorVer = 1;
    fw.MainCFwVer.MinorVer = 23;
    fw.MainCFwVer.SpecVer = 4;
    fw.SubC02Used = true;
    fw.SubC02FwVer.MajorVer = 2;
    fw.SubC02FwVer.MinorVer = 5;
    fw.SubC02FwVer.SpecVer = 1;
    // A version without its used flag must not show up, so Sub03C is missing below just like
    // Sub01C, which was never set.
    fw.SubC03FwVer.MajorVer = 9; // not used
    ident->SetDevFwInfo(fw);
    pugi::xml_node second = doc.append_child("Header2");
    ASSERT_TRUE(e->AddExtendedDataToXMLHeader(second));
    pugi::xml_node info = second.child("FwInfoData");
    // The text is SpecVer, a colon, then MajorVer and MinorVer joined by a point.
    EXPECT_STREQ(info.attribute("MainC").value(), "4:1.23");
    EXPECT_STREQ(info.attribute("Sub02C").value(), "1:2.5");
    EXPECT_FALSE(info.attribute("Sub01C"));
    EXPECT_FALSE(info.attribute("Sub03C"));
    // An empty node has nowhere to put the data, so the call returns false.
    EXPECT_FALSE(e->AddExtendedDataToXMLHeader(pugi::xml_node()));
    // The storage asks the engine through its header event when it saves a file.
    TEchoInfoStorageHolder *s = e->EchoInfoStorageHolder();
    pugi::xml_node third = doc.append_child("Header3");
    // The engine has connected itself to the storage's event; nothing in this test sets it.
    ASSERT_TRUE(s->OnAddExtendedDataToXMLHeader());
    EXPECT_TRUE(s->OnAddExtendedDataToXMLHeader()(s, third));
    EXPECT_TRUE(third.child("DeviceIdentifyInfo"));
}
