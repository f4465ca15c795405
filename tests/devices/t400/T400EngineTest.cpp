// The T400 engine with scripted replies through its own dispatch: construction, the
// batch step lists, the echo pair read of the calibration form, the command 141 record
// forms, the firmware decoding, the dispatch and command names, and the factory tables
// through the T400's and the GL900's rows of the echo transmitter layer.

#include "../BatchStepsTestUtil.h"
#include "../echo_common/EchoEngineTestUtil.h"

#include "BaseAStatusErrors.h"
#include "DevIdentDataHolder.h"
#include "DeviceFactoryIDTablesDataHolder.h"
#include "EchoCalOperation.h"
#include "EchoInfoStorageHolder.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapItems.h"
#include "HARTOstT400.h"
#include "HartEngineTestUtil.h"
#include "PollingParameterHolder.h"
#include "T400DeviceData.h"

#include <QtEndian>
#include <cmath>
#include <limits>
#include <string>

namespace t400enginetest {

using namespace hartenginetest;

using echoenginetest::T400Key;

// The engine with the page count of the table in progress open to the test.
class TPageCountEngine : public THART_OstT400
{
public:
    using THART_OstT400::THART_OstT400;
    using THART_OstT400::FAllReadableWriteablePageCount;
};

// A test that names no type gets the plain T400 engine. Naming a derived type, as the command name
// test does with TPageCountEngine, builds that class with the same device key.
template <class T = THART_OstT400> std::unique_ptr<T> Engine() { return echoenginetest::MakeEngine<T>(T400Key); }

// These four bytes lead the replies built here: the error word in bytes 0 and 1, the status word
// in bytes 2 and 3, both big-endian. The defaults give 00 00 00 01.
QByteArray ES(uint16_t aError = 0, uint16_t aStatus = 0x0001)
{
    QByteArray b(4, 0);
    qToBigEndian(aError, b.data());
    qToBigEndian(aStatus, b.data() + 2);
    return b;
}

// No request is sent in these tests, so the command is entered as the transmitted one before its
// reply is delivered. The result is the engine's own verdict, cerr_OK or cerr_UNKOWNCMD in the
// cases below.
TComError Reply(THART_Generic &e, uint16_t cmd, const QByteArray &data)
{
    e.FCmdTransmitted = cmd;
    return ReplyLong(e, cmd, data);
}

// The batch as text: "141", "170/0" (a request with its first data byte), "ctl", "sep";
// an indexed request is followed by "*".
std::vector<std::string> Steps(THART_Generic &e)
{
    return devicetest::BatchStepTexts(e, {.Separator = "sep", .IndexedMark = "*"});
}

std::vector<std::string> Tail(const std::vector<std::string> &v, size_t n)
{
    // The minimum keeps the start iterator inside the vector: asking for 2 steps of a 1-step list
    // returns that one step, and the comparison then fails normally instead of reading before the
    // beginning.
    return std::vector<std::string>(v.end() - std::ptrdiff_t(std::min(n, v.size())), v.end());
}

TEST(T400Engine, ConstructionSetsInfoItemsMapsPollingAndDefaults)
{
    auto e = Engine();
    EXPECT_EQ(e->DeviceIdentData()->TypeID(), 0x973C);
    EXPECT_EQ(e->GetClassName(), QStringLiteral("HART_OstT400"));
    EXPECT_EQ(e->FP00NumberID, 0);
    EXPECT_TRUE(e->NewVMTTableModeOn());
    EXPECT_FALSE(e->DeviceIdentData()->DevSerialNumberEQDevID());
    EXPECT_EQ(e->MaxPossibleThreholdADValue(), -1);
    EXPECT_TRUE(e->CalOperation().LoadDefaultAtEnterCalMode());
    EXPECT_TRUE(e->CalOperation().UseCMD040AtFixCurrentMode());
    EXPECT_FALSE(e->CalOperation().ReadEnabledEchoMapAtDevMeasPolling());
    EXPECT_FALSE(e->DeviceCalUzemModOn());

    TEchoMapInfoParamItems *items = e->EchoInfoStorageHolder()->EchoInfoParameters();
    // The position in the list and the parameter number are different keys: position 5 holds
    // number 34, while number 5 is a separate item. The loop below therefore looks items up by
    // number. The assertion stops the test before a null item is dereferenced.
    ASSERT_NE(items->GetItem(5), nullptr);
    EXPECT_EQ(items->GetItem(5)->ItemNumberID(), 34);
    struct TInfo
    {
        int32_t Param;
        int32_t Group; // -1: a base item, group not checked
        const char *Caption; // nullptr: not checked
    };
    // Numbers 67, 69, 79, 98 and those from 2026 up carry a group and are also checked for the
    // security level. A caption of "" is a real expectation of an empty text, unlike nullptr,
    // which skips the check.
    const TInfo used[] = {
        {4, -1, nullptr},
        {5, -1, "Min. distance"},
        {10, -1, nullptr},
        {11, -1, nullptr},
        {34, -1, nullptr},
        {70, -1, ""},
        {71, -1, ""},
        {72, -1, "Level Amplitude"},
        {73, -1, "Level position in the window"},
        {74, -1, ""},
        {75, -1, ""},
        {67, 2, "Delay of the Reference pulse"},
        {69, 2, "Reference position in the window"},
        {79, 2, "Gain of Level pulse"},
        {98, 1, ""},
        {2026, 3, "P2026_CoarseTxRiseLoc"},
        {2030, 3, "P2030_DisplayMultipiler"},
        {3000, 3, "ThS_Init"},
        {3015, 3, "ThS_UserSet_AutHeightAbs"},
        {3056, 3, "ThS_CalSet_MaskTh4_AdcVal"},
    };
    for (const TInfo &i : used) {
        SCOPED_TRACE(i.Param);
        TEchoMapInfoParamItem *item = items->FindItemByParamNumberID(i.Param);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->UsedOn());
        EXPECT_TRUE(item->UplDwnChecked());
        EXPECT_FALSE(item->SelectedToDownload());
        if (i.Group >= 0) {
            EXPECT_EQ(item->GroupID(), i.Group);
            EXPECT_EQ(item->SecurityLevel(), 0xC0FF);
        }
        if (i.Caption) {
            EXPECT_EQ(item->Caption(), QString::fromLatin1(i.Caption));
        }
    }
    // Number 3014 lies between 3000 and 3015, which both exist, so the items from 3000 up do not
    // form an unbroken range and a lookup for the gap has to return null.
    EXPECT_EQ(items->FindItemByParamNumberID(3014), nullptr);
    for (int32_t off : {1, 6, 31}) {
        // Either outcome is accepted for these numbers: the item may be missing from the list, or
        // present but switched off.
        if (TEchoMapInfoParamItem *item = items->FindItemByParamNumberID(off)) {
            EXPECT_FALSE(item->UsedOn()) << off;
        }
    }

    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(e->EchoInfoStorageHolder()->EchoMap(k)->SampleTimeInUSec(), 0.0);
        // Of the four echo maps, just map 0 starts out selected for transfer.
        EXPECT_EQ(e->EchoInfoStorageHolder()->EchoMap(k)->UplDwlChecked(), k == 0);
    }
    TPollingParamItems *polling = e->PollingParameterHolder()->PollingParameterTable();
    // The exact count together with the two lookups below fixes the whole table: it holds 72 and
    // 77 and nothing else. The assertion comes first because the loop relies on the table being
    // filled.
    ASSERT_EQ(polling->Count(), 2);
    for (int32_t p : {72, 77}) {
        SCOPED_TRACE(p);
        ASSERT_NE(polling->FoundItem(p), nullptr);
        EXPECT_TRUE(polling->FoundItem(p)->UplDwnl());
        EXPECT_FALSE(polling->FoundItem(p)->Checked());
    }
    EXPECT_NE(e->GetT400MeasBlock(), nullptr);
    EXPECT_EQ(e->GetT400MeasBlock()->VariablesExtHolder(), e->VariablesExtHolder());
    EXPECT_NE(e->DevFeatureFlagsHolder(), nullptr);
    EXPECT_NE(e->AdditionalDevStatusAndError(), nullptr);
    ASSERT_NE(e->ThresholdCurveDescriptorSettings(), nullptr);
    EXPECT_FALSE(e->ThresholdCurveDescriptorSettings()->Valid());
    // As bits, 1055759 is 0x101C0F (bits 0 to 3, 10 to 12 and 20) and 4096 is bit 12 alone, so the
    // one bit of the write set is also in the read set.
    EXPECT_EQ(e->GetSupportedPageReadTablesSet().toInt(), 1055759);
    EXPECT_EQ(e->GetSupportedPageWriteTablesSet().toInt(), 4096);
}

TEST(T400Engine, BatchStepLists)
{
    // Each case prepares a fresh engine and compares its batch as text. Tail is set where the list
    // has earlier steps that the case does not pin down; otherwise an extra, missing or reordered
    // step fails the case.
    struct TCase
    {
        const char *Name;
        std::function<void(THART_OstT400 &)> Prepare;
        std::vector<std::string> Expected; // the whole list, or its tail when Tail is set
        bool Tail;
    };
    const TCase cases[] = {
        {"identification ends with the basic table",
         [](THART_OstT400 &e) { e.PrepareIdentBatch(); },
         {"170/0"},
         true},
        {"measurement, normal form without polling parameters",
         [](THART_OstT400 &e) {
             // Without this the list would also carry the polling parameter reads, which the next
             // test looks at, and would not end at 141.
             e.SetEnabledReadPollingParametersAtPolling(false);
             e.PrepareMeasBatch();
         },
         {"131/98", "141"},
         false},
        {"measurement, calibration form with both options off",
         [](THART_OstT400 &e) {
             e.SetDeviceCalUzemMod(true);
             e.PrepareMeasBatch();
         },
         {"48", "141", "ctl", "3"},
         false},
        {"measurement, calibration form with factory mode entry and the pair read",
         [](THART_OstT400 &e) {
             e.SetDeviceCalUzemMod(true);
             e.CalOperation().SetEnabledEnterFactCalModeAtDevMeasPolling(true);
             // The end index -2 asks for the header and the selected peak's pair. The batch holds
             // a single indexed request for it, written "136/0*"; the later pair numbers come from
             // NextPairIndex, as PairRead shows.
             e.CalOperation().SetEnabledReadEchomapAtPolling(true, -2);
             e.PrepareMeasBatch();
         },
         {"ctl", "130/85", "ctl", "136/0*", "48", "141", "ctl", "3"},
         false},
        {"status", [](THART_OstT400 &e) {
             // The AddBatchTo methods append to the current list, so it is emptied first to leave
             // nothing but the steps under test.
             e.ClearBatchList();
             e.AddBatchTo_GetDeviceStatusBatch();
         },
         {"128", "48"}, false},
        {"after a parameter read: the four ID strings", [](THART_OstT400 &e) {
             e.ClearBatchList();
             e.AddBatchTo_GetInfosAfterParamRDBatch();
         },
         {"ctl", "170/15"}, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The options set by Prepare stay in the engine, so sharing one between cases would let
        // the calibration form leak into the next list.
        auto e = Engine();
        c.Prepare(*e);
        const std::vector<std::string> steps = Steps(*e);
        EXPECT_EQ(c.Tail ? Tail(steps, c.Expected.size()) : steps, c.Expected);
    }
}

TEST(T400Engine, IdentificationReadsTheFirmwareBeforeTheBasicTableAndNormalPollingThePollingParameters)
{
    auto e = Engine();
    e->PrepareIdentBatch();
    const std::vector<std::string> ident = Steps(*e);
    const auto fw = std::find(ident.begin(), ident.end(), "131/96");
    EXPECT_NE(fw, ident.end());
    // The distance must be below the last position, so something follows the firmware read. The
    // step list test fixes that last step as 170/0, which together gives the order. A missing
    // 131/96 fails here too, because its distance equals the list size.
    EXPECT_LT(fw - ident.begin(), std::ptrdiff_t(ident.size()) - 1);

    // Both polling items take part in the reads: the polling group follows 141.
    e->PrepareMeasBatch();
    const std::vector<std::string> meas = Steps(*e);
    // Four steps are the least that leave room for a polling read between 141 and the closing
    // separator. The check also guards the access to meas[1]. That the list begins with 131/98
    // shows the identification steps from before are gone.
    ASSERT_GT(meas.size(), 3u);
    EXPECT_EQ(meas.front(), "131/98"); // the hardware code, while the device has not answered it
    EXPECT_EQ(meas[1], "141");
    EXPECT_EQ(meas.back(), "sep");
}

TEST(T400Engine, AfterAParameterReadSimulationMarksP84ToP88AndTheStringsAreReadOnce)
{
    auto e = Engine();
    // The simulation bit must be in the last status before the batch is built, because the marking
    // of P84 to P88 is checked right after building, with no reply in between.
    e->FErrStat = THART_ERRSTAT{0, hartost::stSimulation};
    e->ClearBatchList();
    e->AddBatchTo_GetInfosAfterParamRDBatch();
    for (uint8_t p = 84; p <= 88; ++p)
        EXPECT_TRUE(e->GetParam(p).Checked) << int(p);
    // The list ends with a control step followed by 170/15, so the control step is the last but
    // one. It is copied, which keeps it usable whatever later happens to the list.
    const TBatchListItem skip = e->BatchList()[e->BatchList().size() - 2];
    ASSERT_TRUE(skip.IsControlItem());
    EXPECT_EQ(skip.ControlAndAnswerFnc(), hartbatch::bcNext);
    e->ReadFactoryID_AllExluseBasic();
    // The byte after the status is the table index, 15, matching the request 170/15; the 64
    // characters of string data follow.
    ASSERT_EQ(Reply(*e, 170, ES() + char(15) + QByteArray(64, 'x')), cerr_OK);
    EXPECT_TRUE(e->DevFactoryIDTablesReadedOk());
    // The same control step now answers differently because it looks at the engine when it runs,
    // not when the batch was built. Once the strings are in, it skips the request after it, so
    // they are not read again.
    EXPECT_EQ(skip.ControlAndAnswerFnc(), hartbatch::bcSkipNext);
}

// One echo list pair reply: the count, the pair number and the selected peak.
QByteArray Pair(uint8_t aCount, uint8_t aPair, uint8_t aSelected)
{
    return ES() + char(aCount) + char(aPair) + char(aSelected) + char(45) + F(1.0f * aPair) + F(-20.0f);
}

// Runs the calibration form's pair read against a device with aCount echoes and the
// selected peak aSelected; the pair indexes asked for, 255 last.
std::vector<int> PairRead(int32_t aEndIndex, uint8_t aCount, uint8_t aSelected, bool *aRefreshCleared = nullptr)
{
    auto e = Engine();
    e->SetDeviceCalUzemMod(true);
    e->CalOperation().SetEnabledReadEchomapAtPolling(true, aEndIndex);
    bool cleared = false;
    // The callback just records that the refresh flag was cleared; the caller checks this for each
    // read rule.
    e->EchoInfoStorageHolder()->SetOnClearRefreshFlag([&](QObject *) { cleared = true; });
    std::vector<int> asked{0};
    // The index in flight is set by hand, since no request for pair 0 has gone out.
    e->FLastRDWRIndex = 0;
    // The limit of ten replies makes a rule that never reaches 255 fail the comparison instead of
    // hanging the test.
    for (int guard = 0; guard < 10 && asked.back() != 255; ++guard) {
        const uint8_t pair = uint8_t(asked.back());
        EXPECT_EQ(Reply(*e, 136, Pair(aCount, pair, aSelected)), cerr_OK);
        asked.push_back(e->CalOperation().NextPairIndex());
    }
    if (aRefreshCleared)
        *aRefreshCleared = cleared;
    return asked;
}

TEST(T400Engine, PairReadRulesOfTheCalibrationForm)
{
    struct TCase
    {
        const char *Name;
        int32_t End;
        uint8_t Count;
        uint8_t Selected;
        std::vector<int> Asked;
    };
    // Peaks count from 0 but their pairs from 1, as pair 0 answers with the header. With -2 and
    // selected peak 1 the reads are therefore 0, then 1 + 1 = 2, then 255 for the end. With -1 and
    // two echoes they are 0, 1, 2, 255.
    const TCase cases[] = {
        {"-2: the header and the selected peak's pair", -2, 3, 1, {0, 2, 255}},
        {"-2 with no echo: the header only", -2, 0, 0, {0, 255}},
        {"-2 with selected peak 255: the read ends", -2, 3, 255, {0, 255}},
        {"-1: every pair", -1, 2, 0, {0, 1, 2, 255}},
        {"N: the pairs up to N", 1, 3, 0, {0, 1, 255}},
        {"N with no echo", 2, 0, 0, {0, 255}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        bool cleared = false;
        EXPECT_EQ(PairRead(c.End, c.Count, c.Selected, &cleared), c.Asked);
        // The flag has to be cleared in every case, also when the device reports no echo and the
        // read ends after the header.
        EXPECT_TRUE(cleared);
    }
}

// A command 141 record of aBytes data bytes with recognisable values.
QByteArray Record141(int aBytes, uint16_t aWarnings = 0x1234, float aPV = 2.5f)
{
    QByteArray b = ES(0, 0x4001);
    const auto u16 = [&](uint16_t v) { char x[2]; qToBigEndian(v, x); b.append(x, 2); };
    const auto u32 = [&](uint32_t v) { char x[4]; qToBigEndian(v, x); b.append(x, 4); };
    const auto u64 = [&](uint64_t v) { char x[8]; qToBigEndian(v, x); b.append(x, 8); };
    u16(aWarnings);
    b += char(45) + F(aPV);                 // 6 PV
    b += char(45) + F(3.5f);                // 11 SV
    b += char(45) + F(7.25f) + F(2.75f);    // 16 level, distance
    b += char(41);                          // 25 totaliser unit: litres
    u64(1234567);                           // 26 TOT1 in mL
    // The largest 64-bit value would turn into -1 if the totaliser were handled as signed anywhere
    // on its way.
    u64(std::numeric_limits<uint64_t>::max()); // 34 TOT2
    b += char(32) + F(21.5f);               // 42 sensor temperature
    b += F(12.0f);                          // 47 current
    b.append(char(50)).append(char(51));   // 51, 52 percentages
    u32(0x00010002);                        // 53 P01
    b += F(42.0f) + F(7.0f);                // 57 P72, 61 P76
    b += char(45) + F(0.125f);              // 65 P75
    b += char(3);                           // 70 time dimension
    u32(30);                                // 71 P30
    b += char(45) + F(8.5f);                // 75 TV
    b += char(43) + F(9.5f);                // 80 QV
    u16(777);                               // 85 counter
    b += F(-5.0f) + F(60.0f);               // 87, 91 temperatures
    EXPECT_EQ(b.size(), 95);
    return b.left(aBytes);
}

TEST(T400Engine, Command141RecordForms)
{
    struct TCase
    {
        int Bytes;
        bool Accepted;
        bool Ext;
        bool Full;
    };
    // The lengths sit on both sides of each limit. 57 bytes end with P01, 85 with QV and 95 with
    // the second temperature. One byte less cuts the last field, and the record falls back to the
    // next shorter form, or is refused at 56.
    const TCase cases[] = {{56, false, false, false}, {57, true, false, false}, {84, true, false, false},
                           {85, true, true, false},   {94, true, true, false},  {95, true, true, true}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Bytes);
        auto e = Engine();
        TOstT400VariablesExtHolder *h = e->VariablesExtHolder();
        ASSERT_EQ(Reply(*e, 141, Record141(c.Bytes)), c.Accepted ? cerr_OK : cerr_UNKOWNCMD);
        // A refused record must leave the holder and the measurement block at their initial
        // values, which is why both are checked before the loop moves on.
        EXPECT_EQ(h->PVValue(), c.Accepted ? 2.5 : 0.0);
        EXPECT_EQ(e->GetMeasBlock()->GetES(), c.Accepted ? (THART_ERRSTAT{0, 0x4001}) : THART_ERRSTAT{});
        if (!c.Accepted)
            continue;
        EXPECT_EQ(h->SVValue(), 3.5);
        EXPECT_EQ(h->LevelValue(), 7.25);
        EXPECT_EQ(h->DistValue(), 2.75);
        EXPECT_EQ(h->TOT1Int64MiliLiter(), 1234567u);
        // The totaliser travels in millilitres and is shown in the unit of byte 25, litres here:
        // 1234567 / 1000 = 1234.567.
        EXPECT_NEAR(h->TOT1(), 1234.567, 1e-9);
        EXPECT_EQ(h->SensorTempValue(), 21.5);
        EXPECT_EQ(h->OutputCurrentValue(), 12.0);
        // The record has no unit byte for the current, since its float starts directly at offset
        // 47. The code 39 is supplied by the holder.
        EXPECT_EQ(h->OutputCurrentValueUnitCode(), 39);
        EXPECT_EQ(h->SensorPercentRange(), 50);
        EXPECT_EQ(h->OutputPercentRange(), 51);
        EXPECT_EQ(h->P01ValuePVMode(), 0x00010002u);
        EXPECT_EQ(h->QVValue(), c.Ext ? 9.5 : 0.0);
        EXPECT_EQ(h->P72Value_SelectedPeakAmplIndB(), c.Ext ? 42.0 : 0.0);
        EXPECT_EQ(h->P30Value_TVQVMode(), c.Ext ? 30u : 0u);
        EXPECT_EQ(h->PCountFureszValid(), c.Full);
        EXPECT_EQ(h->PCountFuresz(), c.Full ? 777 : 0);
        EXPECT_EQ(h->PTMaxTempValue(), c.Full ? 60.0 : 0.0);
        // The block took the record over.
        EXPECT_FLOAT_EQ(e->GetT400MeasBlock()->SV(), 3.5f);
        EXPECT_FLOAT_EQ(e->GetT400MeasBlock()->Dist(), 2.75f);
        EXPECT_TRUE(e->GetMeasBlock()->GetPV_Valid());
    }
}

TEST(T400Engine, Command141ShorterFormsKeepTheExtensions)
{
    auto e = Engine();
    ASSERT_EQ(Reply(*e, 141, Record141(95)), cerr_OK);
    QByteArray basic = Record141(57);
    // Bytes 12 to 15 are the SV float behind its unit byte at 11. Changing it proves that the
    // second, shorter record was really taken.
    basic.replace(12, 4, F(4.5f));
    ASSERT_EQ(Reply(*e, 141, basic), cerr_OK);
    EXPECT_EQ(e->VariablesExtHolder()->SVValue(), 4.5);
    // TV, the temperature and the counter lie beyond byte 57, so the second record does not
    // contain them. They must keep the values of the first record rather than drop to zero.
    EXPECT_EQ(e->VariablesExtHolder()->TVValue(), 8.5);
    EXPECT_EQ(e->VariablesExtHolder()->PTMinTempValue(), -5.0);
    EXPECT_TRUE(e->VariablesExtHolder()->PCountFureszValid());
}

TEST(T400Engine, Command141LargestTotaliserStaysUnsignedAndANaNPVIsNotValid)
{
    auto e = Engine();
    ASSERT_EQ(Reply(*e, 141, Record141(57, 0xA55A, std::nanf(""))), cerr_OK);
    TOstT400VariablesExtHolder *h = e->VariablesExtHolder();
    EXPECT_EQ(h->TOT2Int64MiliLiter(), std::numeric_limits<uint64_t>::max());
    // The value is (2^64 - 1) / 1000. Doubles of this size are several units apart, so the
    // tolerance is wide, yet a signed reading near zero would still fail.
    EXPECT_NEAR(h->TOT2(), 1.8446744073709552e16, 1e3);
    EXPECT_EQ(h->PVValue(), 0.0);
    EXPECT_FALSE(e->GetMeasBlock()->GetPV_Valid());
    TAdditionalDevStatusAndErrorT400 *status = e->AdditionalDevStatusAndError();
    // The warning word sits in bytes 4 and 5 of the record, and the status object uses the same
    // positions: 0xA55A gives 0xA5 at 4 and 0x5A at 5.
    EXPECT_EQ(status->GetDevStatusByteIndex(4), 0xA5);
    EXPECT_EQ(status->GetDevStatusByteIndex(5), 0x5A);
    EXPECT_TRUE(status->UsedOn());
}

// RdParam comes first so that the reply meets a read in progress for the same index. The value
// starts at byte 7, after status, index, attribute and a zero byte, and its encoding must suit the
// attribute: the tests pair 2 with a float and 17 with a 32-bit integer. A failed assertion leaves
// just this helper, not the calling test.
template <class T> void ReplyParam(T &e, uint8_t aIndex, uint8_t aAttrib, const QByteArray &aValue)
{
    e.RdParam(aIndex);
    ASSERT_EQ(Reply(e, 131, QByteArray(4, 0) + char(aIndex) + char(aAttrib) + char(0) + aValue), cerr_OK);
}

QByteArray U32Bytes(uint32_t v)
{
    QByteArray b(4, 0);
    qToBigEndian(v, b.data());
    return b;
}

TEST(T400Engine, FirmwareDecoding)
{
    struct TCase
    {
        const char *Name;
        uint8_t Attrib;
        QByteArray Value;
        uint16_t Build, Spec, Major, Minor;
    };
    // Decimal 2315 splits into 2, 3 and 15, with no build number. In the hexadecimal form the
    // digits are read as they are written: 0x21537 gives 2, 1, 5 and 37, so the minor version is
    // 37 and not 0x37 = 55.
    const TCase cases[] = {
        {"decimal 2315", 2, F(2315), 0, 2, 3, 15},
        {"hexadecimal 0x21537", 17, U32Bytes(0x21537), 2, 1, 5, 37},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto e = Engine();
        ReplyParam(*e, 96, c.Attrib, c.Value);
        // The takeover runs as a batch control step, and bcNext lets the batch continue.
        EXPECT_EQ(e->TakeOverFwVersionInfo(), hartbatch::bcNext);
        const TDevInfoFwVersionType main = e->DeviceIdentData()->DevFwInfo().MainCFwVer;
        EXPECT_EQ(main.BuildVer, c.Build);
        EXPECT_EQ(main.SpecVer, c.Spec);
        EXPECT_EQ(main.MajorVer, c.Major);
        EXPECT_EQ(main.MinorVer, c.Minor);
    }

    auto e = Engine();
    // P95 carries two controllers with two digits each: 1020 is 10 and 20, thus 1.0 and 2.0. P94
    // gives the third from its last three digits: 9315 holds 315, thus 3.15.
    e->SetParam(95, 1020);
    e->SetParam(94, 9315);
    e->TakeOverFwVersionInfo();
    TDevInfoDevStaticControllersFwVersionsType fw = e->DeviceIdentData()->DevFwInfo();
    EXPECT_EQ(fw.SubC01FwVer.MajorVer, 1);
    EXPECT_EQ(fw.SubC01FwVer.MinorVer, 0);
    EXPECT_TRUE(fw.SubC01Used);
    EXPECT_EQ(fw.SubC02FwVer.MajorVer, 2);
    EXPECT_EQ(fw.SubC02FwVer.MinorVer, 0);
    EXPECT_TRUE(fw.SubC02Used);
    EXPECT_EQ(fw.SubC03FwVer.MajorVer, 3);
    EXPECT_EQ(fw.SubC03FwVer.MinorVer, 15);
    EXPECT_TRUE(fw.SubC03Used);
    EXPECT_FALSE(fw.SubC04Used);
    // Zero means no controller, so both that come from P95 lose their used mark.
    e->SetParam(95, 0);
    e->TakeOverFwVersionInfo();
    fw = e->DeviceIdentData()->DevFwInfo();
    EXPECT_FALSE(fw.SubC01Used);
    EXPECT_FALSE(fw.SubC02Used);

    // Values without a version form leave the fields as they were.
    ReplyParam(*e, 96, 2, F(121));
    e->TakeOverFwVersionInfo();
    const TDevInfoDevStaticControllersFwVersionsType before = e->DeviceIdentData()->DevFwInfo();
    // NaN, infinity, a five-digit number and a negative one have no version digits to split. The
    // snapshot is taken once before the loop, so a change by one bad value would also show up in
    // the following rounds.
    for (double bad : {double(NAN), double(INFINITY), 12345.0, -1.0}) {
        SCOPED_TRACE(bad);
        for (uint8_t p : {94, 95, 96})
            e->SetParam(p, bad);
        e->TakeOverFwVersionInfo();
        const TDevInfoDevStaticControllersFwVersionsType now = e->DeviceIdentData()->DevFwInfo();
        EXPECT_EQ(now.MainCFwVer, before.MainCFwVer);
        EXPECT_EQ(now.SubC03FwVer.MajorVer, before.SubC03FwVer.MajorVer);
        EXPECT_EQ(now.SubC03FwVer.MinorVer, before.SubC03FwVer.MinorVer);
    }
}

TEST(T400Engine, FeatureFlagsFromFirmware121)
{
    auto e = Engine();
    // The flags depend on the firmware number, with 121 as the first that supports them. The
    // answer follows the takeover, so the same engine changes from false to true.
    ReplyParam(*e, 96, 2, F(120));
    e->TakeOverFwVersionInfo();
    EXPECT_FALSE(e->IsDevFeatureFlagsRWSupported());
    ReplyParam(*e, 96, 2, F(121));
    e->TakeOverFwVersionInfo();
    EXPECT_TRUE(e->IsDevFeatureFlagsRWSupported());
}

TEST(T400Engine, DispatchAcceptsItsCommandsAndRefusesShortReplies)
{
    struct TCase
    {
        uint16_t Command;
        uint8_t Index; // in flight
        int Accepted;  // data bytes from which the reply is taken
    };
    // Each length is the exact limit: one byte less is refused. For 170 that means 19 bytes fail
    // and 20 pass. Where the limit is 4, the shorter reply already cuts into the status bytes.
    const TCase cases[] = {
        {137, 0, 4}, {180, 0, 18}, {182, 0, 0}, {183, 0, 4}, {170, 0, 20}, {171, 1, 21}, {191, 0, 4}, {141, 0, 57},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Command);
        auto e = Engine();
        // Command 182 takes even an empty reply, so it has no shorter length to try.
        if (c.Accepted > 0) {
            e->FLastRDWRIndex = c.Index;
            EXPECT_EQ(Reply(*e, c.Command, ES().leftJustified(c.Accepted - 1, '\0', true).left(c.Accepted - 1)),
                      cerr_UNKOWNCMD);
        }
        // The index is set again so that the second reply meets the same starting state as the
        // refused one.
        e->FLastRDWRIndex = c.Index;
        EXPECT_EQ(Reply(*e, c.Command, ES().leftJustified(c.Accepted, '\0', true).left(c.Accepted)), cerr_OK);
    }
    auto e = Engine();
    // The reply has its full status, so it is refused for the command number and not for its
    // length.
    EXPECT_EQ(Reply(*e, 155, ES()), cerr_UNKOWNCMD);
}

TEST(T400Engine, CommandNamesOfTheThresholdDescriptorPages)
{
    auto e = Engine<TPageCountEngine>();
    // The name of command 144 or 145 depends on the table and page in flight, here table 12, page
    // 3, so a read has to be started before asking for it.
    ASSERT_TRUE(e->ReadTableByPageCmd144(12, 3));
    e->FAllReadableWriteablePageCount = 0;
    EXPECT_EQ(e->GetCommandNameStr(144), QStringLiteral("Read threshold curve destriptor page (03)"));
    EXPECT_EQ(e->GetCommandNameStr(145), QStringLiteral("Write threshold curve destriptor page (03)"));
    // With a page count the name shows the count first and the current page second: 5 pages and
    // page 3 give (05/03). A count of 0 gives the single page form.
    e->FAllReadableWriteablePageCount = 5;
    EXPECT_EQ(e->GetCommandNameStr(144), QStringLiteral("Read threshold curve destriptor pages (05/03)"));
    EXPECT_EQ(e->GetCommandNameStr(145), QStringLiteral("Write threshold curve destriptor pages (05/03)"));
    EXPECT_EQ(e->GetCommandNameStr(170), QStringLiteral("Read ID Tables data"));
    EXPECT_EQ(e->GetCommandNameStr(171), QStringLiteral("Write ID Tables data"));
    EXPECT_EQ(e->GetCommandNameStr(180), QStringLiteral("Enter/Exit device simulation mode"));
    ASSERT_TRUE(e->ReadTableByPageCmd144(0, 1));
    EXPECT_NE(e->GetCommandNameStr(144), QStringLiteral("Read threshold curve destriptor page (01)"));
    // The descriptor is one page, whatever page loop ran before its read.
    e->FAllReadableWriteablePageCount = 7;
    e->PrepareReadTresholdCurveDescriptorInfo();
    ASSERT_FALSE(e->BatchList().empty());
    // Calling the last step's query function starts the descriptor read. It has to replace the
    // leftover count of 7 by 1, and the page is 0, so the name ends in (01/00).
    ASSERT_TRUE(e->BatchList().back().QueryFnc());
    EXPECT_EQ(e->GetCommandNameStr(144), QStringLiteral("Read threshold curve destriptor pages (01/00)"));
}

} // namespace t400enginetest
