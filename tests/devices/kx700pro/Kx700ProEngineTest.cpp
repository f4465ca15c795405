// The Kx700Pro engine with scripted replies through its own dispatch: construction,
// identification, polling with the 64-bit totalisers and the firmware decoding.

#include "../BatchStepsTestUtil.h"

#include "DevIdentDataHolder.h"
#include "DeviceFactoryIDTablesDataHolder.h"
#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapItems.h"
#include "HARTOstKx700Pro.h"
#include "HartEngineTestUtil.h"
#include "Kx700ProDeviceData.h"
#include "PollingParameterHolder.h"
#include "EchoValueConversions.h"
#include "ThresholdCurveDescriptor.h"

#include <QtEndian>
#include <cmath>

namespace {

using namespace hartenginetest;

// The fifth field, 0x970D, is the value that DeviceIdentData()->TypeID() must return once Engine()
// has passed this key on.
const TDevice Kx700ProKey{true, 3, 0x000303, 0x97, 0x970D, 2, 7};

std::unique_ptr<THART_OstKx700Pro> Engine()
{
    std::unique_ptr<THART_OstKx700Pro> e(NewObject<THART_OstKx700Pro>(nullptr));
    e->SetDeviceIDData(Kx700ProKey);
    return e;
}

// Two big-endian words that open most replies here: error 0 and status 0x0020, which the tests
// compare with THART_ERRSTAT{0, 0x20}.
QByteArray ES() { return QByteArray::fromHex("00000020"); }

// Writes the count as eight bytes, most significant first, the order in which the 64-bit totaliser
// reply carries it. For example 4321 ends in the bytes 10 E1.
QByteArray U64(uint64_t v)
{
    QByteArray b(8, 0);
    qToBigEndian(v, b.data());
    return b;
}

// Records the command as the one transmitted before the reply goes in, so a test can feed a reply
// without having built the matching request.
TComError Reply(THART_Generic &e, uint16_t cmd, const QByteArray &data)
{
    e.FCmdTransmitted = cmd;
    return ReplyLong(e, cmd, data);
}

// The commands (with their first data byte, or -1) the request items of the batch build.
std::vector<std::pair<int, int>> BatchRequests(THART_Generic &e)
{
    std::vector<std::pair<int, int>> out;
    // Steps whose builder gave no frame are listed too, so a request missing from the result is
    // not in the batch at all. The byte goes through uint8_t because a signed 0xFF would otherwise
    // become -1 and look like a request without data.
    for (const devicetest::TBatchStep &step : devicetest::BatchSteps(e))
        if (step.Kind == devicetest::TBatchStep::Request || step.Kind == devicetest::TBatchStep::NoFrame)
            out.emplace_back(step.Command, step.Data.isEmpty() ? -1 : int(uint8_t(step.Data.at(0))));
    return out;
}

TEST(Kx700ProEngine, ConstructionSetsTheInfoItemsMapsPollingAndDescriptor)
{
    auto e = Engine();
    EXPECT_EQ(e->DeviceIdentData()->TypeID(), 0x970D);
    EXPECT_EQ(e->GetClassName(), QStringLiteral("HART_OstKx700Pro"));
    EXPECT_EQ(e->FP00NumberID, 0);
    EXPECT_TRUE(e->NewVMTTableModeOn());
    EXPECT_FALSE(e->DeviceIdentData()->DevSerialNumberEQDevID());
    struct TInfo
    {
        int32_t Param;
        int32_t Group;
        uint16_t Security;
        const char *Caption; // nullptr: not checked
    };
    // Parameters up to 82 belong to groups 1 and 2, the 3000 series to group 3. The two
    // calibration entries, 50 and 58, differ from the others in their security word, 0xC0F0.
    const TInfo infos[] = {
        {34, 1, 0xC0FF, nullptr},
        {31, 1, 0xC0FF, nullptr},
        {75, 2, 0xC0FF, nullptr},
        {67, 2, 0xC0FF, "Threshold min. value"},
        {82, 2, 0xC0FF, "Gain, near-far measurement"},
        {50, 1, 0xC0F0, "Current generator 4mA cal"},
        {58, 1, 0xC0F0, "Shooting energy settings"},
        {3000, 3, 0xC0FF, "ThS_Init"},
        {3013, 3, 0xC0FF, "ThS_UserSet_AutWidthAbs"},
        {3015, 3, 0xC0FF, "ThS_UserSet_AutHeightAbs"},
        {3046, 3, 0xC0FF, "ThS_CakSet_MaskTh1_WidthCoarse"},
        {3056, 3, 0xC0FF, "ThS_CalSet_MaskTh4_AdcVal"},
    };
    TEchoMapInfoParamItems *items = e->EchoInfoStorageHolder()->EchoInfoParameters();
    // Numbers 29 and 3014 must have no item at all, which is stricter than an item that exists
    // with UsedOn() false. Number 3014 lies between 3013 and 3015, which do exist, so the 3000
    // series has gaps and cannot be filled by counting up.
    EXPECT_EQ(items->FindItemByParamNumberID(29), nullptr);
    EXPECT_EQ(items->FindItemByParamNumberID(3014), nullptr);
    for (const TInfo &i : infos) {
        SCOPED_TRACE(i.Param);
        TEchoMapInfoParamItem *item = items->FindItemByParamNumberID(i.Param);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GroupID(), i.Group);
        EXPECT_EQ(item->SecurityLevel(), i.Security);
        EXPECT_TRUE(item->UsedOn());
        EXPECT_TRUE(item->UplDwnChecked());
        EXPECT_FALSE(item->SelectedToDownload());
        if (i.Caption) {
            EXPECT_EQ(item->Caption(), QString::fromLatin1(i.Caption));
        }
    }
    // Base items outside the used set are off.
    if (TEchoMapInfoParamItem *off = items->FindItemByParamNumberID(1)) {
        EXPECT_FALSE(off->UsedOn());
    }

    // Maps 0 and 1 take ten times as long per sample as maps 2 and 3. The value of map 0 is the
    // one the one-sample distance tests further down build on. Only map 0 starts out checked for
    // transfer.
    const double times[] = {97.65625, 97.65625, 9.765625, 9.765625};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(e->EchoInfoStorageHolder()->EchoMap(k)->SampleTimeInUSec(), times[k]);
        EXPECT_EQ(e->EchoInfoStorageHolder()->EchoMap(k)->UplDwlChecked(), k == 0);
    }
    TPollingParamItems *polling = e->PollingParameterHolder()->PollingParameterTable();
    // The polling table holds exactly P72 and P77, both unchecked, so a new engine does not ask
    // for them until they are selected.
    ASSERT_EQ(polling->Count(), 2);
    ASSERT_NE(polling->FoundItem(72), nullptr);
    ASSERT_NE(polling->FoundItem(77), nullptr);
    EXPECT_FALSE(polling->FoundItem(72)->Checked());
    EXPECT_FALSE(polling->FoundItem(77)->Checked());

    ASSERT_NE(e->ThresholdCurveDescriptorSettings(), nullptr);
    // The descriptor exists from construction but is not valid yet. The batch that saves threshold
    // sets depends on this flag and refuses to be built while it is false.
    EXPECT_FALSE(e->ThresholdCurveDescriptorSettings()->Valid());
    // Engine and echo storage must hand out the same object. With two copies, a change made
    // through one would not be seen through the other.
    EXPECT_EQ(e->EchoInfoStorageHolder()->ThresholdCurveDescriptorSettings(), e->ThresholdCurveDescriptorSettings());
    EXPECT_NE(e->VariablesExtHolder(), nullptr);
    EXPECT_NE(e->FactoryIDTables(), nullptr);
    EXPECT_NE(e->GetKx700ProMeasBlock(), nullptr);
    EXPECT_NE(e->DevFeatureFlagsHolder(), nullptr);
    EXPECT_NE(e->AdditionalDevStatusAndError(), nullptr);
    EXPECT_TRUE(e->DeviceIsSupportedWriteDevIDCmd140());
    EXPECT_EQ(e->GetCommandNameStr(170), QStringLiteral("Read ID Tables data"));
}

TEST(Kx700ProEngine, IdentificationEndsWithTheBasicTableAndCannotBeAborted)
{
    auto e = Engine();
    e->PrepareIdentBatch();
    ASSERT_FALSE(e->BatchList().empty());
    EXPECT_TRUE(e->FDisableAbortBatchListProcess);
    // The batch holds builders, not finished frames. QueryFnc has to run first, and only then do
    // RequestCommand and RequestData show what would be sent, here command 170 for table 0.
    const TBatchListItem &last = e->BatchList().back();
    ASSERT_TRUE(last.QueryFnc());
    EXPECT_EQ(RequestCommand(*e), 170);
    EXPECT_EQ(RequestData(*e).toHex(), QByteArray("00"));
}

TEST(Kx700ProEngine, AfterTheParameterReadTheStringsAreReadOnceAndSimulationParametersMarked)
{
    auto e = Engine();
    // The simulation status is set before the batch is built, because the marking of P84 to P88 is
    // looked at straight after building, without any further reply.
    e->FErrStat = THART_ERRSTAT{0, hartost::stSimulation};
    e->ClearBatchList();
    e->AddBatchTo_GetInfosAfterParamRDBatch();
    for (uint8_t p = 84; p <= 88; ++p)
        EXPECT_TRUE(e->GetParam(p).Checked) << int(p);
    ASSERT_GE(e->BatchList().size(), 2u);
    // The item before the last is a control step that decides at run time whether the string read
    // after it is sent. It answers bcNext while the strings are unread and bcSkipNext once they
    // have arrived, so the same batch does not read them twice.
    const TBatchListItem &skip = e->BatchList()[e->BatchList().size() - 2];
    ASSERT_TRUE(skip.ControlAndAnswerFnc);
    EXPECT_EQ(skip.ControlAndAnswerFnc(), hartbatch::bcNext);
    ASSERT_TRUE(e->BatchList().back().QueryFnc());
    EXPECT_EQ(RequestCommand(*e), 170);
    EXPECT_EQ(RequestData(*e).toHex(), QByteArray("0f"));
    // The reply is four status bytes, the table number 15 (0x0f, as in the request) and 64 string
    // bytes, 69 in all. Replacing three bytes at offset 5 writes the start of the first string
    // without changing the length, and the zeros after it are not part of the part number.
    QByteArray strings = ES() + char(15) + QByteArray(64, 0);
    strings.replace(5, 3, "ABC");
    ASSERT_EQ(Reply(*e, 170, strings), cerr_OK);
    EXPECT_EQ(e->FactoryIDTables()->PartNumber(), QStringLiteral("ABC"));
    EXPECT_EQ(skip.ControlAndAnswerFnc(), hartbatch::bcSkipNext);
}

TEST(Kx700ProEngine, PollingReadsTheTotalisersAs64BitCountsWhenEnabled)
{
    auto e = Engine();
    // Switching off the polling parameters leaves only the fixed requests, so the expected lists
    // do not depend on which of P72 and P77 are checked.
    e->SetEnabledReadPollingParametersAtPolling(false);
    e->PrepareMeasBatch();
    // The hardware code (P98) first, while the device has not answered it.
    EXPECT_EQ(BatchRequests(*e), (std::vector<std::pair<int, int>>{{131, 98}, {128, -1}, {129, -1}}));
    e->SetEnabledReadUInt64BitTOTs(true);
    // A second call replaces the batch and does not append to it, as three steps are expected
    // again. The only difference is command 129, which now carries the selector byte 1 and so asks
    // for the 64-bit form.
    e->PrepareMeasBatch();
    EXPECT_EQ(BatchRequests(*e), (std::vector<std::pair<int, int>>{{131, 98}, {128, -1}, {129, 1}}));
}

// The layout is the status words, two floats each with its unit byte in front, one unit byte
// shared by both totalisers, and then the two counts: 4 + 5 + 5 + 1 + 8 + 8 = 31 bytes.
QByteArray Tot64Reply(uint8_t aUnit, uint64_t aTot1, uint64_t aTot2)
{
    return ES() + char(45) + F(1.5f) + char(45) + F(2.5f) + char(aUnit) + U64(aTot1) + U64(aTot2);
}

TEST(Kx700ProEngine, The64BitTotalisersReachTheBlockConvertedOnlyWhenAsked)
{
    // The largest 64-bit value shows whether a count passes through a double on its way, since a
    // double cannot hold it exactly.
    const uint64_t all = std::numeric_limits<uint64_t>::max();
    const QByteArray full = Tot64Reply(41, all, 4321);
    // The inbound count that a reply is checked by is three higher than the number of data bytes,
    // so 34 stands for 31 bytes here. The same rule gives the lengths in the tests for commands
    // 141, 180, 136 and the test commands.
    ASSERT_EQ(full.size(), 34 - 3);

    // Conversion off: the counts change, the block's TOT1/TOT2 keep their values.
    auto e = Engine();
    THART_OstGenericMeasBlock *m = e->GetMeasBlock();
    m->SetTOTUnitANDUnitCode(QStringLiteral("L"), 41);
    // The values 7 and 8 are markers: they differ from both counts in the reply, so an unwanted
    // conversion would show.
    m->SetTOT1(7);
    m->SetTOT2(8);
    ASSERT_TRUE(e->RdDevVar_FlowExtTOT64());
    EXPECT_EQ(RequestData(*e).toHex(), QByteArray("01"));
    ASSERT_EQ(Reply(*e, 129, full), cerr_OK);
    EXPECT_EQ(m->GetTOT1UInt64(), all);
    EXPECT_EQ(m->GetTOT2UInt64(), 4321u);
    EXPECT_EQ(m->GetTOT1(), 7);
    EXPECT_EQ(m->GetTOT2(), 8);
    EXPECT_EQ(m->GetES(), (THART_ERRSTAT{0, 0x20}));

    // Conversion on: the counts as doubles, converted into the block's unit (litres).
    auto c = Engine();
    c->SetEnabledAutoTOTUnitConvert(true);
    // The block's unit code 41 equals the unit byte in the reply, so the conversion keeps the
    // number and what remains is the change to double.
    c->GetMeasBlock()->SetTOTUnitANDUnitCode(QStringLiteral("L"), 41);
    ASSERT_EQ(Reply(*c, 129, full), cerr_OK);
    EXPECT_EQ(c->GetMeasBlock()->GetTOT1UInt64(), all);
    // The count 2^64 - 1 has no exact double and rounds to 2^64, about 1.8446744073709552e19. The
    // integer count checked just before keeps the exact value.
    EXPECT_DOUBLE_EQ(c->GetMeasBlock()->GetTOT1(), 1.8446744073709552e19);
    EXPECT_DOUBLE_EQ(c->GetMeasBlock()->GetTOT2(), 4321.0);

    // One byte short of the 64-bit form: the plain 129 parser reads the floats.
    auto s = Engine();
    s->GetMeasBlock()->SetTOT1(7);
    // With 30 bytes the reply is still accepted, but as the plain form of command 129, so the
    // 64-bit count stays at 0. The length alone decides between the two forms.
    ASSERT_EQ(Reply(*s, 129, full.left(full.size() - 1)), cerr_OK);
    EXPECT_EQ(s->GetMeasBlock()->GetTOT1UInt64(), 0u);
}

TEST(Kx700ProEngine, Command141IsTakenFromSixtyAndOtherCommandsStayUnknown)
{
    auto e = Engine();
    // Four status bytes and 53 zeros make 57 data bytes, an inbound count of exactly 60. The
    // status words are 1 and 0x20, so they can be told from the empty status the engine starts
    // with.
    const QByteArray record = QByteArray::fromHex("00010020") + QByteArray(53, 0);
    EXPECT_EQ(Reply(*e, 141, record.left(record.size() - 1)), cerr_UNKOWNCMD);
    // A reply refused for its length must leave the status alone. Otherwise the caller would see
    // error and status words from a record that was never accepted.
    EXPECT_EQ(e->ErrStat(), THART_ERRSTAT{});
    EXPECT_EQ(Reply(*e, 141, record), cerr_OK);
    EXPECT_EQ(e->GetMeasBlock()->GetES(), (THART_ERRSTAT{1, 0x20}));
    EXPECT_EQ(Reply(*e, 155, ES()), cerr_UNKOWNCMD);
    EXPECT_EQ(Reply(*e, 154, ES() + QByteArray(40, 0)), cerr_UNKOWNCMD);
}

// Builds the read request first, so that the reply meets an engine which has asked for this
// parameter. The function returns void because ASSERT_EQ needs that, and a failed assertion ends
// only this helper and not the test that called it.
template <class T> void ReplyParam(T &e, uint8_t aIndex, uint8_t aAttrib, const QByteArray &aValue)
{
    e.RdParam(aIndex);
    ASSERT_EQ(Reply(e, 131, QByteArray(4, 0) + char(aIndex) + char(aAttrib) + char(0) + aValue), cerr_OK);
}

TEST(Kx700ProEngine, FirmwareFromP96AndP95)
{
    struct TCase
    {
        const char *Name;
        uint8_t Attrib;
        QByteArray Value;
        uint16_t Build, Spec, Major, Minor;
        bool At208;
    };
    QByteArray hex(4, 0);
    // The hexadecimal form is read digit by digit: 0x20240309 gives build 2024, major 3 and minor
    // 9. The decimal form is split at the hundreds, so 208 gives major 2 and minor 8 with build 0.
    qToBigEndian(uint32_t(0x20240309), hex.data());
    const TCase cases[] = {
        {"208 decimal", 2, F(208), 0, 0, 2, 8, true},
        {"207 decimal", 2, F(207), 0, 0, 2, 7, false},
        {"hex form", 17, hex, 2024, 0, 3, 9, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto e = Engine();
        ReplyParam(*e, 96, c.Attrib, c.Value);
        // P95 holds two sub-controller versions in one number. From 1020 the upper two digits, 10,
        // give version 1.0 for the first and the lower two, 20, give 2.0 for the second.
        e->SetParam(95, 1020);
        EXPECT_EQ(e->TakeOverFwVersionInfo(), hartbatch::bcNext);
        const TDevInfoDevStaticControllersFwVersionsType fw = e->DeviceIdentData()->DevFwInfo();
        EXPECT_EQ(fw.MainCFwVer.BuildVer, c.Build);
        EXPECT_EQ(fw.MainCFwVer.SpecVer, c.Spec);
        EXPECT_EQ(fw.MainCFwVer.MajorVer, c.Major);
        EXPECT_EQ(fw.MainCFwVer.MinorVer, c.Minor);
        EXPECT_EQ(fw.SubC01FwVer.MajorVer, 1);
        EXPECT_EQ(fw.SubC01FwVer.MinorVer, 0);
        EXPECT_EQ(fw.SubC02FwVer.MajorVer, 2);
        EXPECT_EQ(fw.SubC02FwVer.MinorVer, 0);
        EXPECT_TRUE(fw.SubC01Used);
        EXPECT_FALSE(fw.SubC03Used);
        EXPECT_EQ(e->IsFw208OrLater(), c.At208);
        // P82 stays in use for every version in the table, also for 2.07, so the 2.08 limit must
        // not switch this item off.
        EXPECT_TRUE(e->EchoInfoStorageHolder()->EchoInfoParameters()->FindItemByParamNumberID(82)->UsedOn());
    }
    // A NaN P96 counts as 2.08 or later and leaves the version as it was.
    auto e = Engine();
    ReplyParam(*e, 96, 2, F(208));
    e->TakeOverFwVersionInfo();
    // The version is first set to 2.08 from a good reply and remembered. That way an unusable P96
    // that cleared or changed it would be noticed, which an untouched engine could not show.
    const TDevInfoFwVersionType before = e->DeviceIdentData()->DevFwInfo().MainCFwVer;
    for (double bad : {double(NAN), 12345.0, -1.0}) {
        SCOPED_TRACE(bad);
        e->SetParam(96, bad);
        e->TakeOverFwVersionInfo();
        EXPECT_EQ(e->DeviceIdentData()->DevFwInfo().MainCFwVer, before);
    }
    // The loop ends with P96 at -1, so NaN has to be set again before the version check is asked
    // about it.
    e->SetParam(96, NAN);
    EXPECT_TRUE(e->IsFw208OrLater());
}

TEST(Kx700ProEngine, SweepControlReadMarksTheDescriptorItemsNotValid)
{
    auto e = Engine();
    TEchoMapInfoParamItem *item = e->EchoInfoStorageHolder()->EchoInfoParameters()->FindItemByParamNumberID(3001);
    ASSERT_NE(item, nullptr);
    // The item is made valid first so that the change can be seen. No reply is given: building the
    // request alone already has to mark the old value as out of date.
    item->SetValueValid(true);
    ASSERT_TRUE(e->ReadSweepControl_Cmd202());
    EXPECT_FALSE(item->ValueValid());
}

} // namespace

namespace {

// The product is halved because the sound travels to the target and back, so one sample time
// covers only half that path as distance: 343 * 97.65625e-6 / 2.
constexpr double OneSample = 0.016748046875; // 343 m/s over 97.65625 us, halved

TEchoMapInfoParamItem *Info(THART_OstKx700Pro &e, int32_t aNumber)
{
    return e.EchoInfoStorageHolder()->EchoInfoParameters()->FindItemByParamNumberID(aNumber);
}

// Sets the number and its unit code together, as the engine converts by the unit stored with the
// item. ASSERT_NE is the reason for the void return.
void SetInfo(THART_OstKx700Pro &e, int32_t aNumber, double aValue, uint8_t aUnit)
{
    TEchoMapInfoParamItem *item = Info(e, aNumber);
    ASSERT_NE(item, nullptr);
    item->SetValue(aValue);
    item->SetValueUnitCode(aUnit);
}

TEST(Kx700ProEngine, OneSampleDistanceFromVelocitySampleTimeAndTemperature)
{
    constexpr uint8_t Fahrenheit = 33;
    struct TCase
    {
        const char *Name;
        double Velocity;
        uint8_t VelocityUnit;
        std::vector<std::tuple<int32_t, double, uint8_t>> Infos;
        double Expected;
    };
    // P3 selects the temperature source: anything but zero, NaN included, takes P7, and zero takes
    // P64. Both are given in degrees Fahrenheit and differ, so a wrong choice changes the result.
    // 50 degF is 10 degC and 86 degF is 30 degC, and the factor takes tenths of a degree, hence
    // 100 and 300.
    const TCase cases[] = {
        {"m/s, factor 1 without a temperature", 343, 21, {}, OneSample},
        {"ft/s", 343, 20, {}, OneSample * 0.3048},
        {"P3 set: P7 from degF", 343, 21, {{3, 1, 0}, {7, 50, Fahrenheit}, {64, 86, Fahrenheit}},
         OneSample * TempToVelocityFactor(100)},
        {"P3 NaN counts as set", 343, 21, {{3, NAN, 0}, {7, 50, Fahrenheit}, {64, 86, Fahrenheit}},
         OneSample * TempToVelocityFactor(100)},
        {"P3 zero: P64 from degF", 343, 21, {{3, 0, 0}, {7, 50, Fahrenheit}, {64, 86, Fahrenheit}},
         OneSample * TempToVelocityFactor(300)},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto e = Engine();
        // These defaults must come before the case's own values, which overwrite them. NaN in P3
        // selects P7, and NaN there gives no temperature, so the factor stays 1.
        SetInfo(*e, 3, NAN, 0); // no usable temperature unless the case gives one
        SetInfo(*e, 7, NAN, 0);
        SetInfo(*e, 64, NAN, 0);
        SetInfo(*e, 31, c.Velocity, c.VelocityUnit);
        for (const auto &[n, v, u] : c.Infos)
            SetInfo(*e, n, v, u);
        e->CalcOneSampleDistance();
        const TEchoMapItems *map = e->EchoInfoStorageHolder()->EchoMap(0);
        EXPECT_TRUE(map->OneSampleDistValid());
        // The result is kept in metres (code 45) whatever the velocity's unit. For ft/s the factor
        // 0.3048 is therefore already inside the value.
        EXPECT_EQ(map->OneSampleDistanceValueUnitCode(), 45);
        if (c.Infos.empty() && c.VelocityUnit == 21)
            EXPECT_EQ(map->OneSampleDistanceValue(), c.Expected); // exactly
        else
            EXPECT_NEAR(map->OneSampleDistanceValue(), c.Expected, c.Expected * 2e-4);
    }
    // A velocity without a length unit keeps the previous distance.
    auto e = Engine();
    // The marker 0.25 is far from any distance that could be calculated here, so it survives only
    // if the calculation gives up before storing anything.
    e->EchoInfoStorageHolder()->EchoMap(0)->SetOneSampleDistanceValue(0.25);
    SetInfo(*e, 31, 343, 0);
    e->CalcOneSampleDistance();
    EXPECT_EQ(e->EchoInfoStorageHolder()->EchoMap(0)->OneSampleDistanceValue(), 0.25);
}

TEST(Kx700ProEngine, DistanceConversionsOnMapZero)
{
    constexpr uint8_t Metre = 45, Feet = 44;
    // Without a valid one-sample distance.
    auto n = Engine();
    // Each conversion has its own answer when no sample distance is known: an index comes back
    // unchanged, a width becomes 0 samples and a distance becomes index -1. Callers have to tell
    // -1 from the real index 0.
    EXPECT_EQ(n->SampleIndexToDistance(150, Metre), 150);
    EXPECT_EQ(n->WidthToSampleCount(Metre, 1.0), 0);
    EXPECT_EQ(n->DistanceToSampleIndex(Metre, 1.0), -1);
    EXPECT_EQ(n->DistanceToLFSampleIndex(Metre, 1.0), -1);

    auto e = Engine();
    TEchoMapItems *map = e->EchoInfoStorageHolder()->EchoMap(0);
    map->SetOneSampleDistanceValue(OneSample);
    map->SetOneSampleDistanceValueUnitCode(Metre);
    map->SetOneSampleDistValid(true);
    // P98 holds the hardware code, from which the engine takes a distance offset. The code 4100 is
    // chosen because its offset is above 0, so a conversion that leaves it out gives a wrong
    // result.
    SetInfo(*e, 98, 4100, 0);
    const double offset = HWCodeToOffset(4100);
    ASSERT_GT(offset, 0);
    EXPECT_DOUBLE_EQ(e->GetHWDistanceOffset(Metre), offset);

    struct TCase
    {
        const char *Name;
        std::function<double(THART_OstKx700Pro &)> Run;
        double Expected;
    };
    // An index becomes a distance by multiplying and then adding the offset, and the way back
    // subtracts the offset first. Distance 0 therefore lies before the first sample and gives -1.
    // Widths ignore the offset and drop the fraction, so 10.9 samples count as 10. A distance of
    // 1e6 m would need about 60 million samples, far beyond 65534.
    const TCase cases[] = {
        {"index to m", [](auto &t) { return t.SampleIndexToDistance(100, Metre); }, 100 * OneSample + offset},
        {"index to ft", [](auto &t) { return t.SampleIndexToDistance(100, Feet); }, (100 * OneSample + offset) / 0.3048},
        {"m to index", [&](auto &t) { return t.DistanceToSampleIndex(Metre, 100 * OneSample + offset); }, 100},
        {"ft to index", [&](auto &t) { return t.DistanceToSampleIndex(Feet, (100 * OneSample + offset) / 0.3048); },
         100},
        {"LF form", [&](auto &t) { return t.DistanceToLFSampleIndex(Metre, 7 * OneSample + offset); }, 7},
        {"distance 0", [](auto &t) { return t.DistanceToSampleIndex(Metre, 0); }, -1},
        {"beyond 65534", [](auto &t) { return t.DistanceToSampleIndex(Metre, 1e6); }, -1},
        {"NaN distance", [](auto &t) { return t.DistanceToSampleIndex(Metre, NAN); }, -1},
        {"width", [](auto &t) { return t.WidthToSampleCount(Metre, 10.9 * OneSample); }, 10},
        {"width in ft", [](auto &t) { return t.WidthToSampleCount(Feet, 10.9 * OneSample / 0.3048); }, 10},
        {"width 0", [](auto &t) { return t.WidthToSampleCount(Metre, 0); }, 0},
        {"width NaN", [](auto &t) { return t.WidthToSampleCount(Metre, NAN); }, 0},
        {"coarse alias", [](auto &t) { return t.DistWidthToCoarse(Metre, 3 * OneSample); }, 3},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The tolerance covers only floating-point error from the division by 0.3048. Indexes and
        // counts are whole numbers, so being off by one sample still fails.
        EXPECT_NEAR(c.Run(*e), c.Expected, 1e-9);
    }
    // Halves round to even (a hardware code without an offset keeps the halves exact).
    SetInfo(*e, 98, 5100, 0);
    ASSERT_EQ(e->GetHWDistanceOffset(Metre), 0);
    // An index is rounded to the nearest sample, unlike a width, which is cut off. At exactly half
    // the even neighbour wins: 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(e->DistanceToSampleIndex(Metre, 2.5 * OneSample), 2);
    EXPECT_EQ(e->DistanceToSampleIndex(Metre, 3.5 * OneSample), 4);
    // Without an offset, distance 0 is the first sample, while the same call gave -1 with code
    // 4100.
    EXPECT_EQ(e->DistanceToSampleIndex(Metre, 0), 0);

    // A one-sample distance that is not above 0 or not finite counts as none.
    for (double bad : {0.0, -1.0, double(NAN), double(INFINITY)}) {
        SCOPED_TRACE(bad);
        // The map's valid flag is still true from above, so the conversions must look at the value
        // itself as well as the flag before they divide by it.
        map->SetOneSampleDistanceValue(bad);
        EXPECT_EQ(e->DistanceToSampleIndex(Metre, 1.0), -1);
        EXPECT_EQ(e->WidthToSampleCount(Metre, 1.0), 0);
        EXPECT_EQ(e->SampleIndexToDistance(150, Metre), 150);
    }
}

} // namespace

namespace {

// P86 and P87 always get the same usable values, so a refusal in the tests below can only come
// from the mode, the cycle time or the overall time.
void SetSimulationParams(THART_OstKx700Pro &e, double aMode, double aCycle, double aOverall)
{
    e.SetParam(84, aMode);
    e.SetParam(85, aCycle);
    e.SetParam(86, 1.5);
    e.SetParam(87, 2.5);
    e.SetParam(88, aOverall);
}

TEST(Kx700ProEngine, SimulationRequestCarriesTheOverallTimeAndRefusesValuesWithoutA16BitForm)
{
    auto e = Engine();
    SetSimulationParams(*e, 1, 10, 60);
    ASSERT_TRUE(e->WriteSimulationFromParams());
    EXPECT_EQ(RequestCommand(*e), 180);
    // The 14 data bytes are the mode 1 and the cycle time 10 as 16-bit words, the floats 1.5 and
    // 2.5, and the overall time 60 (0x003c) as a last 16-bit word.
    EXPECT_EQ(RequestData(*e).toHex(), QByteArray("0001" "000a" "3fc00000" "40200000" "003c"));

    struct TCase
    {
        const char *Name;
        double Mode, Cycle, Overall;
    };
    // Mode, cycle time and overall time travel as unsigned 16-bit words, so NaN, infinity,
    // negative numbers and anything above 65535 have no form on the wire.
    const TCase refused[] = {
        {"P84 NaN", NAN, 10, 60},      {"P84 above 65535", 65536, 10, 60}, {"P85 negative", 1, -1, 60},
        {"P85 infinite", 1, INFINITY, 60}, {"P88 NaN", 1, 10, NAN},     {"P88 above 65535", 1, 10, 70000},
    };
    for (const TCase &c : refused) {
        SCOPED_TRACE(c.Name);
        auto r = Engine();
        SetSimulationParams(*r, c.Mode, c.Cycle, c.Overall);
        EXPECT_FALSE(r->WriteSimulationFromParams());
        // Leaving sends the stored cycle and overall times: with one unusable nothing
        // is built, so no batch enters remote mode and stops there.
        if (std::isfinite(c.Mode) && c.Mode <= 65535) {
            // The cases with an unusable P84 are left out here because leaving sends mode 0 in
            // place of the stored one, so only the cycle and overall times can stop it.
            EXPECT_FALSE(r->PrepareExitSimulationMode());
            EXPECT_TRUE(r->IsBatchListEmpty());
        }
    }
}

TEST(Kx700ProEngine, SimulationEnteredThenLeftKeepingTheOtherParameters)
{
    auto e = Engine();
    ASSERT_TRUE(e->PrepareEnterExitSimulationMode(2, 10, 1.5f, 2.5f, 60));
    std::vector<std::pair<int, int>> steps = BatchRequests(*e);
    ASSERT_EQ(steps.size(), 4u);
    // Command 130 shows a first data byte of 0 whichever of the modes 0 and 1 it asks for, so this
    // view cannot tell entering from leaving. The step texts further down show the mode itself.
    EXPECT_EQ(steps[0], (std::pair<int, int>{130, 0}));
    EXPECT_EQ(steps[1].first, 180);
    EXPECT_EQ(steps[2].first, 130);
    EXPECT_EQ(steps[3].first, 128);
    ASSERT_TRUE(e->BatchList()[1].QueryFnc());
    EXPECT_EQ(RequestData(*e).toHex(), QByteArray("0002" "000a" "3fc00000" "40200000" "003c"));

    // No reply is fed in between, so the cycle time, both floats and the overall time must come
    // from what entering has left in the engine. Only the mode word changes, from 2 to 0.
    ASSERT_TRUE(e->PrepareExitSimulationMode());
    ASSERT_TRUE(e->BatchList()[1].QueryFnc());
    EXPECT_EQ(RequestData(*e).toHex(), QByteArray("0000" "000a" "3fc00000" "40200000" "003c"));

    ASSERT_TRUE(e->PrepareReadSimulationParameters());
    for (uint8_t p = 84; p <= 88; ++p)
        EXPECT_TRUE(e->GetParam(p).Checked) << int(p);
}

TEST(Kx700ProEngine, SimulationReplyFromTwentyOneAndOneByteShortStoresNothing)
{
    const QByteArray reply = ES() + QByteArray::fromHex("0001" "000a") + F(1.5f) + F(2.5f) + QByteArray::fromHex("003c");
    // 4 + 2 + 2 + 4 + 4 + 2 gives 18 data bytes, an inbound count of 21.
    ASSERT_EQ(reply.size(), 21 - 3);
    auto e = Engine();
    // The marker 7 in P88, the last field of the reply, shows that a reply one byte short is
    // refused as a whole and not stored up to the missing byte.
    e->SetParam(88, 7);
    EXPECT_EQ(Reply(*e, 180, reply.left(reply.size() - 1)), cerr_UNKOWNCMD);
    EXPECT_EQ(e->GetParam(88).Value, 7);
    EXPECT_EQ(e->ErrStat(), THART_ERRSTAT{});
    EXPECT_EQ(Reply(*e, 180, reply), cerr_OK);
    EXPECT_EQ(e->GetParam(84).Value, 1);
    EXPECT_EQ(e->GetParam(85).Value, 10);
    EXPECT_EQ(e->GetParam(86).Value, 1.5);
    EXPECT_EQ(e->GetParam(87).Value, 2.5);
    EXPECT_EQ(e->GetParam(88).Value, 60);
}

TEST(Kx700ProEngine, TestCommandRequestsAndReplies)
{
    auto e = Engine();
    // The same engine builds all requests one after the other, so each builder must replace the
    // previous request completely. An empty Hex means that the command goes out without data.
    struct TRequest
    {
        const char *Name;
        std::function<bool(THART_OstKx700Pro &)> Build;
        uint8_t Command;
        const char *Hex;
    };
    const TRequest requests[] = {
        {"182 1200 Hz", [](auto &t) { return t.SetHARTTestSignalMode1200HzIn10Sec(); }, 182, "01"},
        {"182 2200 Hz", [](auto &t) { return t.SetHARTTestSignalMode2200HzIn10Sec(); }, 182, "00"},
        {"183 online", [](auto &t) { return t.WriteRelayTestGoOnline(); }, 183, "00"},
        {"183 relay off", [](auto &t) { return t.WriteRelayTestOffRelayOffile(); }, 183, "01"},
        {"183 relay on", [](auto &t) { return t.WriteRelayTestOnRelayOnline(); }, 183, "02"},
        {"148", [](auto &t) { return t.ReadDistanceTestBlock(); }, 148, ""},
        {"137", [](auto &t) { return t.ClearTOT1(); }, 137, ""},
    };
    for (const TRequest &r : requests) {
        SCOPED_TRACE(r.Name);
        ASSERT_TRUE(r.Build(*e));
        EXPECT_EQ(RequestCommand(*e), r.Command);
        EXPECT_EQ(RequestData(*e).toHex(), QByteArray(r.Hex));
    }

    struct TReply
    {
        uint8_t Command;
        int Inbound;
        bool ReachesBlock;
    };
    // Inbound counts of 7 and 41 mean 4 and 38 data bytes, so for 137 and 183 the status words are
    // the whole reply. The engine's own status is checked for all three commands, the measuring
    // block's only for 148 and 183.
    const TReply replies[] = {{137, 7, false}, {148, 41, true}, {183, 7, true}};
    for (const TReply &r : replies) {
        SCOPED_TRACE(int(r.Command));
        auto t = Engine();
        const QByteArray data = QByteArray::fromHex("00020020") + QByteArray(r.Inbound - 3 - 4, 0);
        EXPECT_EQ(Reply(*t, r.Command, data.left(data.size() - 1)), cerr_UNKOWNCMD);
        EXPECT_EQ(t->ErrStat(), THART_ERRSTAT{});
        EXPECT_EQ(Reply(*t, r.Command, data), cerr_OK);
        EXPECT_EQ(t->ErrStat(), (THART_ERRSTAT{2, 0x20}));
        if (r.ReachesBlock) {
            EXPECT_EQ(t->GetMeasBlock()->GetES(), (THART_ERRSTAT{2, 0x20}));
        }
    }
    // Command 182 is accepted even with no data at all, not even status words, unlike the commands
    // in the table above.
    EXPECT_EQ(Reply(*e, 182, QByteArray()), cerr_OK);

    e->PrepareTOT1ClearBatch();
    EXPECT_EQ(BatchRequests(*e), (std::vector<std::pair<int, int>>{{130, 0}, {137, -1}, {130, 0}}));
}

} // namespace

namespace {

// The batch's requests as "command" or "command/selector" (130: its mode; 154, 170,
// 171, 182, 183: their first data byte).
std::vector<std::string> Steps(THART_Generic &e)
{
    // Commands outside the WithSelector list appear as the bare number, so clearing TOT1 reads
    // "130/1", "137", "130/0".
    return devicetest::BatchStepTexts(
        e, {.Separator = nullptr, .Control = nullptr, .NotBuilt = nullptr, .WithSelector = {130, 154, 170, 171, 182, 183}});
}

TEST(Kx700ProEngine, TotaliserRelayTestAndFactoryTableBatches)
{
    // All cases run on this one engine, in order. A case that changes the calibration state, the
    // loads or the fixed current switch therefore has to put it back, or the batches after it
    // would differ.
    auto e = Engine();
    struct TCase
    {
        const char *Name;
        std::function<bool(THART_OstKx700Pro &)> Prepare;
        // The return value is compared separately from the steps because a false result does not
        // imply an empty list. Where the method returns nothing, the lambda supplies true.
        bool Built;
        std::vector<std::string> Steps;
    };
    using S = std::vector<std::string>;
    const auto ids = [](std::initializer_list<TFactoryIDTableType> t) { return FactoryIDTables(t); };
    const TCase cases[] = {
        {"TOT1 clear", [](auto &t) { t.PrepareTOT1ClearBatch(); return true; }, true, S{"130/1", "137", "130/0"}},
        {"TOT2 clear", [](auto &t) { return t.PrepareTOT2ClearBatch(); }, true, S{"130/1", "138", "130/0"}},
        {"TOT2 set", [](auto &t) { return t.PrepareTOT2SetToValueBatch(4321); }, true, S{"130/1", "138", "130/0"}},
        {"relay 0", [](auto &t) { return t.PrepareRelayTestMode(0, true, true); }, true,
         S{"128", "130/85", "183/0", "128", "130/0"}},
        {"relay 1", [](auto &t) { return t.PrepareRelayTestMode(1, true, false); }, true,
         S{"128", "130/85", "183/1", "128", "130/2"}},
        {"relay 2", [](auto &t) { return t.PrepareRelayTestMode(2, false, false); }, true,
         S{"128", "130/85", "183/2", "128"}},
        {"relay 7", [](auto &t) { return t.PrepareRelayTestMode(7, false, false); }, true, S{"128", "130/85", "128"}},
        {"read none", [](auto &t) { return t.PrepareRdFactoryIDTables({}); }, false, S{}},
        {"read version", [&](auto &t) { return t.PrepareRdFactoryIDTables(ids({tFactIDTable_ProgramVersion})); },
         true, S{"170/240"}},
        {"write none", [&](auto &t) { return t.PrepareWrFactoryIDTables(ids({}), false); }, false, S{}},
        {"write no string table", [&](auto &t) { return t.PrepareWrFactoryIDTables(ids({tFactIDTable_FlashID}), false); },
         false, S{"128", "130/85", "130/0"}},
        {"write two", [&](auto &t) {
             // Both tables are written inside one pair of mode changes, 130/85 before and 130/0
             // after, and not with a pair for each table.
             return t.PrepareWrFactoryIDTables(ids({tFactIDTable_SensorSerialNumber, tFactIDTable_ArticleNumber}),
                                               false);
         },
         true, S{"128", "130/85", "171/1", "171/8", "130/0"}},
        {"write in calibration operation", [&](auto &t) {
             // In calibration operation the batch ends without 130/0, so writing a table does not
             // take the device out of the mode it is working in.
             t.SetDeviceCalUzemMod(true);
             const bool built = t.PrepareWrFactoryIDTables(ids({tFactIDTable_SerialNumber}), false);
             t.SetDeviceCalUzemMod(false);
             return built;
         },
         true, S{"128", "130/85", "171/2"}},
        {"write forced exit", [&](auto &t) {
             // The second argument forces the closing 130/0 even in calibration operation, which
             // is the only difference from the case before.
             t.SetDeviceCalUzemMod(true);
             const bool built = t.PrepareWrFactoryIDTables(ids({tFactIDTable_SerialNumber}), true);
             t.SetDeviceCalUzemMod(false);
             return built;
         },
         true, S{"128", "130/85", "171/2", "130/0"}},
        {"serial number only", [](auto &t) { return t.PrepareWriteOnlyOstrandSerialNumber(); }, true,
         S{"128", "130/85", "171/2", "130/0"}},
        {"calibration polling", [](auto &t) {
             // With calibration operation and these switches on, polling enters mode 85 and then
             // reads with 136, 148 and 3 in place of the usual 128 and 129. Only the calibration
             // flag is put back; the polling switches stay on, so a case added later that calls
             // PrepareMeasBatch would start with them.
             t.SetDeviceCalUzemMod(true);
             t.SetEnabledEnterFactCalModeAtDevMeasPolling(true);
             t.SetEnabledReadEchomapAtPolling(true, -2);
             t.SetEnabledCmd003ReadAtPolling(true);
             t.PrepareMeasBatch();
             t.SetDeviceCalUzemMod(false);
             return true;
         },
         true, S{"130/85", "136", "148", "3"}},
        {"fixed current through P8 and P12", [](auto &t) { return t.PrepareEnterFixCurrentMode(12.0f); }, true,
         S{"130/1", "132", "132", "130/0"}},
        {"fixed current through command 40", [](auto &t) {
             // With this switch on, the single command 40 replaces the whole sequence of a mode
             // change, two writes with 132 and the change back.
             t.SetEnabledUseCmd040AtFixCurrentMode(true);
             const bool built = t.PrepareEnterFixCurrentMode(12.0f);
             t.SetEnabledUseCmd040AtFixCurrentMode(false);
             return built;
         },
         true, S{"40"}},
        {"calibration cancelled", [](auto &t) { t.PrepareExitFacotryCalModeWithCancel(); return true; }, true,
         S{"128", "130/2", "128"}},
        {"calibration entry with both loads", [](auto &t) { t.PrepareEnterFactoryCalModeWithFixCurrentMode(0); return true; },
         true, S{"128", "130/2", "130/1", "135", "130/0", "130/2", "130/85", "154/66", "130/0", "154/0", "130/85"}},
        {"calibration entry with the threshold load alone", [](auto &t) {
             // Both loads are on by default, as the case before shows. Turning this one off
             // removes exactly the block 130/1, 135, 130/0, 130/2 and leaves the threshold part
             // with the 154 requests as it was.
             t.SetEnabledLoadDefaultAtEnterCalMode(false);
             t.PrepareEnterFactoryCalModeWithFixCurrentMode(0);
             t.SetEnabledLoadDefaultAtEnterCalMode(true);
             return true;
         },
         true, S{"128", "130/2", "130/85", "154/66", "130/0", "154/0", "130/85"}},
        {"calibration entry without loads", [](auto &t) {
             // With both loads off nothing is left but the status read and the entry into mode 85.
             // Both switches go back on for the cases that follow.
             t.SetEnabledLoadDefaultAtEnterCalMode(false);
             t.SetEnabledLoadDefaultThresholdAtEnterCalMode(false);
             t.PrepareEnterFactoryCalModeWithFixCurrentMode(0);
             t.SetEnabledLoadDefaultAtEnterCalMode(true);
             t.SetEnabledLoadDefaultThresholdAtEnterCalMode(true);
             return true;
         },
         true, S{"128", "130/85"}},
        {"calibration left with save", [](auto &t) { return t.PrepareExitFactoryCalModeWithSave(false); }, true,
         S{"128", "130/0", "128", "130/0"}},
        // A threshold set never read from the device is not written into its calibration data.
        {"calibration left with save and threshold sets never read", [](auto &t) {
             // The flag is set to false explicitly so the case does not depend on what ran before
             // it. The empty list also shows that the refusal clears the steps of the previous
             // case.
             t.ThresholdCurveDescriptorSettings()->SetValid(false);
             return t.PrepareExitFactoryCalModeWithSave(true);
         },
         false, S{}},
        {"calibration left with save and the threshold sets", [](auto &t) {
             // Compared with the plain save, the block 130/85, four 154 requests, 130/0 and
             // another 128 is inserted before the final 130/0, so the threshold sets are handled
             // in a mode entry of their own.
             t.ThresholdCurveDescriptorSettings()->SetValid(true); // as read from the device
             return t.PrepareExitFactoryCalModeWithSave(true);
         },
         true, S{"128", "130/0", "128", "130/85", "154/16", "154/32", "154/33", "154/1", "130/0", "128", "130/0"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Prepare(*e), c.Built);
        EXPECT_EQ(Steps(*e), c.Steps);
    }
}

TEST(Kx700ProEngine, SerialNumberOnlyWriteSendsTheIdentificationsSerialNumber)
{
    auto e = Engine();
    e->DeviceIdentData()->SetSerialNumber(QStringLiteral("SN12345"));
    ASSERT_TRUE(e->PrepareWriteOnlyOstrandSerialNumber());
    // The number set in the identification data must also arrive in the factory tables, as the
    // batch is prepared from there.
    EXPECT_EQ(e->FactoryIDTables()->OstrandSerialNumber(), QStringLiteral("SN12345"));
    for (const devicetest::TBatchStep &step : devicetest::BatchSteps(*e)) {
        if (step.Kind == devicetest::TBatchStep::Request && step.Command == 171) {
            // The data is the table number 2, the seven characters and nine zero bytes (18
            // hexadecimal digits), so the string fills a fixed field of 16 bytes.
            EXPECT_EQ(step.Data.toHex(), QByteArray("02") + QByteArray("SN12345").toHex() + QByteArray(18, '0'));
        }
    }
}

} // namespace

namespace {

TEST(Kx700ProEngine, CalibrationPairRepliesCarryTheSelectedPeakFromNineteen)
{
    // Error and status words, the list size 3, pair number 1, selected peak 1, metres,
    // 2.5 m and 40 dB: 16 data bytes, an inbound count of 19.
    const QByteArray pair = ES() + QByteArray::fromHex("03010145") + QByteArray::fromHex("40200000") +
                            QByteArray::fromHex("42200000");
    auto e = Engine();
    e->SetDeviceCalUzemMod(true);
    // The index tells the engine which request of the list read is being answered. At 0 the
    // reply's list size of 3 gives the list its three rows. At 2, further down, the same bytes
    // must leave distance and amplitude in row 1.
    e->FLastRDWRIndex = 0;
    EXPECT_EQ(Reply(*e, 136, pair.left(pair.size() - 1)), cerr_UNKOWNCMD);
    // The value -1 means that no selected peak is known yet, and the short reply must not change
    // that.
    EXPECT_EQ(e->CalOperation().EchomapAktSPIndex(), -1);
    EXPECT_EQ(Reply(*e, 136, pair), cerr_OK);
    EXPECT_EQ(e->CalOperation().EchomapAktSPIndex(), 1);
    EXPECT_EQ(e->EchoInfoStorageHolder()->EchoList()->Count(), 3);
    e->FLastRDWRIndex = 2;
    ASSERT_EQ(Reply(*e, 136, pair), cerr_OK);
    const TEchoListItem *item = e->EchoInfoStorageHolder()->EchoList()->GetItem(1);
    ASSERT_NE(item, nullptr);
    EXPECT_DOUBLE_EQ(item->DistValue(), 2.5);
    EXPECT_DOUBLE_EQ(item->AmplValue(), 40.0);
    // The reply carries only the amplitude in dB. The AD value is worked out by the engine, so it
    // is compared with the engine's own conversion and not with a fixed number.
    EXPECT_EQ(item->AmplADValue(), e->AmplDBToADValue(40.0));
    // Outside calibration operation the selected peak stays as it was.
    e->SetDeviceCalUzemMod(false);
    e->FLastRDWRIndex = 0;
    QByteArray otherPeak = pair;
    // Offset 6 is the selected peak: four status bytes, then the list size at 4 and the pair
    // number at 5. With 2 in place of 1, a peak taken over outside calibration operation would
    // show.
    otherPeak[6] = 2;
    EXPECT_EQ(Reply(*e, 136, otherPeak), cerr_OK);
    EXPECT_EQ(e->CalOperation().EchomapAktSPIndex(), 1);
}

} // namespace
