// The KMQ700 engine with scripted replies through its own dispatch: what it sets up,
// its measurement forms, the 64-bit totalisers, totaliser 2, the reply lengths, the
// firmware rule, the one-sample distance and its calibration and test batches.

#include "DevIdentDataHolder.h"
#include "EchoInfoStorageHolder.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapItems.h"
#include "EchoValueConversions.h"
#include "HARTOstKMQ700.h"
#include "HartEngineTestUtil.h"
#include "KMQ700DeviceData.h"
#include "ThresholdCurveDescriptor.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <limits>

namespace kmq700enginetest {

using namespace hartenginetest;

const TDevice KMQ700Key{true, 4, 0x000404, 0x97, 0x9710, 1, 7};

std::unique_ptr<THART_OstKMQ700> Engine()
{
    std::unique_ptr<THART_OstKMQ700> e(NewObject<THART_OstKMQ700>(nullptr));
    e->SetDeviceIDData(KMQ700Key);
    return e;
}

QByteArray ES() { return QByteArray::fromHex("00000020"); }

TComError Reply(THART_Generic &e, uint16_t cmd, const QByteArray &data)
{
    e.FCmdTransmitted = cmd;
    return ReplyLong(e, cmd, data);
}

// The batch as rows: "ctl" for a control step, "130/<mode>" for remote mode steps,
// else the command with its request data in hex.
std::vector<std::string> Rows(THART_Generic &e)
{
    std::vector<std::string> rows = BatchStepRows(e);
    for (std::string &row : rows)
        if (row.rfind("130 ", 0) == 0)
            row = "130/" + std::to_string(std::stoi(row.substr(row.size() - 2), nullptr, 16));
    return rows;
}

TEST(KMQ700Engine, ConstructionSetsTypeInfoItemsMapsAndDefaults)
{
    auto e = Engine();
    EXPECT_EQ(e->DeviceIdentData()->TypeID(), 38672);
    EXPECT_EQ(e->GetClassName(), QStringLiteral("HART_OstKMQ700"));
    EXPECT_EQ(e->FP00NumberID, 0);
    EXPECT_TRUE(e->NewVMTTableModeOn());
    EXPECT_FALSE(e->DeviceIdentData()->DevSerialNumberEQDevID());
    EXPECT_NE(e->GetKMQ700MeasBlock(), nullptr);
    EXPECT_NE(e->KMQ700VariablesExtHolder(), nullptr);
    EXPECT_NE(e->KMQ700DevFeatureFlagsHolder(), nullptr);
    EXPECT_NE(e->AdditionalDevStatusAndError(), nullptr);
    EXPECT_FALSE(e->ThresholdCurveDescriptorSettings()->Valid());
    EXPECT_EQ(e->EchoInfoStorageHolder()->ThresholdCurveDescriptorSettings(), e->ThresholdCurveDescriptorSettings());
    EXPECT_FALSE(e->UseCMD040AtFixCurrentMode());
    EXPECT_TRUE(e->CalOperation().LoadDefaultAtEnterCalMode());
    EXPECT_TRUE(e->LoadDefaultThresholdAtEnterCalMode());
    EXPECT_EQ(e->CalOperation().EchomapReadEndIndex(), -2);
    EXPECT_FALSE(e->EnabledReadUInt64BitTOTs());
    EXPECT_FALSE(e->EnabledAutoTOTUnitConvert());
    EXPECT_EQ(e->GetCommandNameStr(154), QStringLiteral("Threshold management"));
    EXPECT_EQ(e->GetCommandNameStr(180), QStringLiteral("Enter/Exit device simulation mode"));

    TEchoMapInfoParamItems *info = e->EchoInfoStorageHolder()->EchoInfoParameters();
    EXPECT_EQ(info->GetItem(5)->ItemNumberID(), 34);
    struct TInfo
    {
        int32_t Param;
        uint16_t Security;
        int32_t Group;
        const char *Caption; // nullptr: the base item's
    };
    const TInfo rows[] = {
        {4, 0xC0FF, 1, nullptr},
        {31, 0xC0FF, 1, nullptr},
        {75, 0xC0FF, 2, nullptr},
        {67, 0xC0FF, 2, "Threshold min. value"},
        {68, 0xC0FF, 2, "Threshold max. value"},
        {64, 0xC0FF, 2, "Actual temperature"},
        {98, 0xC0FF, 1, "HW code"},
        {3, 0xC0FF, 1, "Compensations"},
        {7, 0xC0FF, 1, "Manual temperature compensation value"},
        {82, 0xC0FF, 2, "Gain, near-far measurement"},
        {50, 0xC0F0, 1, "Current generator 4mA cal"},
        {56, 0xC0F0, 1, "Temperatures used at P55"},
        {58, 0xC0F0, 1, "Shooting energy settings"},
        {3000, 0xC0FF, 3, nullptr},
        {3013, 0xC0FF, 3, nullptr},
        {3015, 0xC0FF, 3, nullptr},
        {3056, 0xC0FF, 3, nullptr},
    };
    for (const TInfo &r : rows) {
        SCOPED_TRACE(r.Param);
        TEchoMapInfoParamItem *item = info->FindItemByParamNumberID(r.Param);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->UsedOn());
        EXPECT_EQ(item->SecurityLevel(), r.Security);
        EXPECT_EQ(item->GroupID(), r.Group);
        EXPECT_TRUE(item->UplDwnChecked());
        EXPECT_FALSE(item->SelectedToDownload());
        if (r.Caption) {
            EXPECT_EQ(item->Caption(), QString::fromLatin1(r.Caption));
        }
    }
    EXPECT_EQ(info->FindItemByParamNumberID(3014), nullptr);
    const double times[] = {97.65625, 97.65625, 9.765625, 9.765625};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(e->EchoInfoStorageHolder()->EchoMap(k)->SampleTimeInUSec(), times[k]) << k;
        EXPECT_EQ(e->EchoInfoStorageHolder()->EchoMap(k)->UplDwlChecked(), k == 0) << k;
    }
}

TEST(KMQ700Engine, IdentificationEndsWithTheBasicTableAndCannotBeAborted)
{
    auto e = Engine();
    e->PrepareIdentBatch();
    EXPECT_TRUE(e->FDisableAbortBatchListProcess);
    EXPECT_EQ(Rows(*e).back(), "170 00");
}

TEST(KMQ700Engine, MeasurementBatchInBothForms)
{
    struct TCase
    {
        const char *Name;
        bool Cal, Tot64, Cmd3;
        std::vector<std::string> Rows;
        std::vector<uint16_t> Sent;
    };
    const TCase cases[] = {
        // The hardware code (P98) first, while the device has not answered it.
        {"normal", false, false, false, {"131 62", "128", "129"}, {131, 128, 129}},
        {"normal, 64-bit totalisers", false, true, false, {"131 62", "128", "129 01"}, {131, 128, 129}},
        {"calibration, command 3 on", true, false, true, {"148", "ctl", "3"}, {148, 3}},
        {"calibration, command 3 off", true, false, false, {"148", "ctl", "3"}, {148}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto e = Engine();
        e->SetEnabledReadPollingParametersAtPolling(false);
        e->SetDeviceCalUzemMod(c.Cal);
        e->SetEnabledReadUInt64BitTOTs(c.Tot64);
        e->SetEnabledCmd003ReadAtPolling(c.Cmd3);
        e->PrepareMeasBatch();
        EXPECT_EQ(Rows(*e), c.Rows);
        const TWalkResult walk = WalkBatch(*e, [](THART_Generic &g) {
            return Reply(g, g.FCmdTransmitted, QByteArray(4, 0) + QByteArray(60, 0));
        });
        EXPECT_EQ(walk.Sent, c.Sent);
    }
}

TEST(KMQ700Engine, LeavingCalibrationOperationClearsItsSwitchesAndCurrent)
{
    auto e = Engine();
    e->SetDeviceCalUzemMod(true);
    e->SetEnabledCmd003ReadAtPolling(true);
    e->SetEnabledParamWriteAtPolling(true);
    e->SetEnabledReadEchomapAtPolling(true, 3);
    e->SetEnabledEnterFactCalModeAtDevMeasPolling(true);
    e->PrepareEnterFixCurrentMode(12.0f);
    e->SetDeviceCalUzemMod(true); // unchanged: nothing else changes
    EXPECT_TRUE(e->CalOperation().ReadOnCmd003AtCalPolling());
    EXPECT_EQ(e->FixCurrentValueAtCalMode(), 12.0f);
    e->SetDeviceCalUzemMod(false);
    const TEchoCalOperation &cal = e->CalOperation();
    EXPECT_FALSE(cal.ReadOnCmd003AtCalPolling());
    EXPECT_FALSE(cal.WriteParameterEnabledAtDevMeasPolling());
    EXPECT_FALSE(cal.ReadEnabledEchoMapAtDevMeasPolling());
    EXPECT_FALSE(cal.EnabledEnterFactCalModeAtDevMeasPolling());
    EXPECT_EQ(e->FixCurrentValueAtCalMode(), 0.0f);
}

QByteArray U64(uint64_t v)
{
    QByteArray b(8, 0);
    qToBigEndian(v, b.data());
    return b;
}

QByteArray Tot64Reply(uint8_t aUnit, uint64_t aTot1, uint64_t aTot2)
{
    return ES() + char(45) + F(1.5f) + char(45) + F(2.5f) + char(aUnit) + U64(aTot1) + U64(aTot2);
}

TEST(KMQ700Engine, Command129In32And64BitForms)
{
    constexpr uint8_t Litre = 41, CubicMetre = 43;
    const uint64_t all = std::numeric_limits<uint64_t>::max();
    const QByteArray full = Tot64Reply(Litre, all, 4321);
    ASSERT_EQ(full.size(), 31);

    // 30 data bytes: the 32-bit parser; the 64-bit totalisers stay.
    auto s = Engine();
    s->GetMeasBlock()->SetTOT1UInt64(77, false);
    ASSERT_EQ(Reply(*s, 129, full.left(30)), cerr_OK);
    EXPECT_EQ(s->GetMeasBlock()->GetTOT1UInt64(), 77u);

    // Conversion off: the counts are also the floating totalisers, unsigned, in their unit.
    auto e = Engine();
    ASSERT_EQ(Reply(*e, 129, full), cerr_OK);
    THART_OstGenericMeasBlock *m = e->GetMeasBlock();
    EXPECT_EQ(m->GetTOT1UInt64(), all);
    EXPECT_DOUBLE_EQ(m->GetTOT1(), 1.8446744073709552e19);
    EXPECT_DOUBLE_EQ(m->GetTOT2(), 4321.0);
    EXPECT_EQ(m->GetTOTUnitCode(), Litre);

    // Conversion on: from the counts' unit into the block's (m3), which stays.
    auto c = Engine();
    c->SetEnabledAutoTOTUnitConvert(true);
    c->GetMeasBlock()->SetTOTUnitANDUnitCode(QStringLiteral("m3"), CubicMetre);
    ASSERT_EQ(Reply(*c, 129, full), cerr_OK);
    EXPECT_EQ(c->GetMeasBlock()->GetTOTUnitCode(), CubicMetre);
    EXPECT_NEAR(c->GetMeasBlock()->GetTOT1(), 1.8446744073709552e16, 1e3);
    EXPECT_GT(c->GetMeasBlock()->GetTOT1(), 0);
    EXPECT_NEAR(c->GetMeasBlock()->GetTOT2(), 4.321, 1e-9);
}

TEST(KMQ700Engine, Totaliser2SetTo5000LitresAndTheReplyWithTheWordsOnly)
{
    auto e = Engine();
    ASSERT_TRUE(e->PrepareTOT2SetToValueBatch(5000));
    const std::vector<std::string> rows{"130/1", "138 7e1955" "0000000000001388", "130/0"};
    EXPECT_EQ(Rows(*e), rows);
    int notified = 0;
    e->SetOnChange([&](QObject *, uint8_t) { ++notified; });
    EXPECT_EQ(Reply(*e, 138, ES()), cerr_OK);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(e->ErrStat(), (THART_ERRSTAT{0, 0x20}));
    EXPECT_EQ(Reply(*e, 137, ES()), cerr_OK);
    EXPECT_EQ(Reply(*e, 137, ES().left(3)), cerr_UNKOWNCMD);
}

TEST(KMQ700Engine, RepliesOf141And148NeedTheirLengths)
{
    for (const auto &[cmd, length] : {std::pair{141, 57}, std::pair{148, 38}}) {
        SCOPED_TRACE(cmd);
        auto e = Engine();
        const QByteArray reply = QByteArray::fromHex("00010020") + QByteArray(length - 4, 0);
        EXPECT_EQ(Reply(*e, uint16_t(cmd), reply.left(length - 1)), cerr_UNKOWNCMD);
        EXPECT_EQ(e->GetMeasBlock()->GetES(), THART_ERRSTAT{});
        EXPECT_EQ(Reply(*e, uint16_t(cmd), reply), cerr_OK);
        EXPECT_EQ(e->GetMeasBlock()->GetES(), (THART_ERRSTAT{1, 0x20}));
    }
}

TEST(KMQ700Engine, FirmwareRuleAtP96)
{
    for (const auto &[p96, later] : {std::pair{208.0, true}, std::pair{207.99, false}, std::pair{double(NAN), true}}) {
        auto e = Engine();
        e->SetParam(96, p96);
        EXPECT_EQ(e->IsFwVersion208OrLater(), later) << p96;
    }
    auto e = Engine();
    e->SetParam(96, 208);
    e->SetParam(95, 1020);
    e->TakeOverFwVersionInfo();
    const TDevInfoDevStaticControllersFwVersionsType fw = e->DeviceIdentData()->DevFwInfo();
    EXPECT_EQ(fw.SubC01FwVer.MajorVer, 1);
    EXPECT_EQ(fw.SubC02FwVer.MajorVer, 2);
    EXPECT_FALSE(fw.SubC03Used);
    EXPECT_FALSE(fw.SubC04Used);
    EXPECT_TRUE(e->EchoInfoStorageHolder()->EchoInfoParameters()->FindItemByParamNumberID(82)->UsedOn());
}

void SetInfo(THART_OstKMQ700 &e, int32_t aNumber, double aValue, uint8_t aUnit)
{
    TEchoMapInfoParamItem *item = e.EchoInfoStorageHolder()->EchoInfoParameters()->FindItemByParamNumberID(aNumber);
    ASSERT_NE(item, nullptr);
    item->SetValue(aValue);
    item->SetValueUnitCode(aUnit);
}

TEST(KMQ700Engine, OneSampleDistanceOfMapZero)
{
    constexpr double Base = 0.016748046875; // 343 m/s times 97.65625 us over 2
    struct TCase
    {
        const char *Name;
        double P3;
        double Expected;
    };
    // P7 is 50 degC, P64 10 degC.
    const TCase cases[] = {
        {"P3 set: P7", 1, Base * TempToVelocityFactor(500)},
        {"P3 NaN: P7", NAN, Base * TempToVelocityFactor(500)},
        {"P3 zero: P64", 0, Base * TempToVelocityFactor(100)},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto e = Engine();
        SetInfo(*e, 31, 343, 21);
        SetInfo(*e, 3, c.P3, 0);
        SetInfo(*e, 7, 50, 32);
        SetInfo(*e, 64, 10, 32);
        e->CalcOneSampleDistance();
        const TEchoMapItems *map = e->EchoInfoStorageHolder()->EchoMap(0);
        EXPECT_TRUE(map->OneSampleDistValid());
        EXPECT_EQ(map->OneSampleDistanceValueUnitCode(), 45);
        EXPECT_NEAR(map->OneSampleDistanceValue(), c.Expected, 1e-12);
    }
    // Without usable temperatures the factor is 1: exactly the base distance.
    auto e = Engine();
    SetInfo(*e, 31, 343, 21);
    SetInfo(*e, 3, NAN, 0);
    SetInfo(*e, 7, NAN, 0);
    SetInfo(*e, 64, NAN, 0);
    e->CalcOneSampleDistance();
    EXPECT_EQ(e->EchoInfoStorageHolder()->EchoMap(0)->OneSampleDistanceValue(), Base);
}

TEST(KMQ700Engine, CalibrationAndTestBatches)
{
    struct TCase
    {
        const char *Name;
        std::function<bool(THART_OstKMQ700 &)> Prepare;
        bool Built;
        std::vector<std::string> Rows;
    };
    const TCase cases[] = {
        {"relay test with mode state 3, exit", [](auto &t) { return t.PrepareRelayTestMode(3, true, true); }, true,
         {"128", "ctl", "130/85", "128", "130/0"}},
        {"relay test with mode state 3, cancel", [](auto &t) { return t.PrepareRelayTestMode(3, true, false); }, true,
         {"128", "ctl", "130/85", "128", "130/2"}},
        {"relay test on, staying", [](auto &t) { return t.PrepareRelayTestMode(2, false, false); }, true,
         {"128", "ctl", "130/85", "183 02", "128"}},
        {"factory calibration with both loads, current 0",
         [](auto &t) {
             t.PrepareEnterFactoryCalModeWithFixCurrentMode(0);
             return true;
         },
         true,
         {"128", "ctl", "130/2", "ctl", "130/1", "135 01", "130/0", "ctl", "130/2", "ctl", "130/85", "154 42",
          "130/0", "154 00", "ctl", "ctl", "130/85"}},
        {"factory calibration without loads, NaN current",
         [](auto &t) {
             t.SetEnabledLoadDefaultAtEnterCalMode(false);
             t.SetEnabledLoadDefaultThresholdAtEnterCalMode(false);
             t.PrepareEnterFactoryCalModeWithFixCurrentMode(NAN);
             return true;
         },
         true, {"128", "ctl", "130/85"}},
        {"calibration parameters and settings read",
         [](auto &t) {
             t.SetParam(96, 208);
             t.PrepareCalParamReadAndSettingsReadBatch();
             for (uint8_t p : {0, 1, 2, 4, 50, 58, 60, 66, 79, 81, 95, 96, 98})
                 EXPECT_TRUE(t.GetParam(p).Checked) << int(p);
             EXPECT_FALSE(t.GetParam(3).Checked);
             return true;
         },
         true,
         // Status; the parameter reads; message, tag, long tag, the four ID strings; the
         // descriptor read; the calibration set in factory calibration mode; cancel.
         {"128", "ctl", "ctl", "none", "ctl", "131 00", "12", "13", "20", "170 0f", "ctl", "ctl", "none", "ctl",
          "ctl", "154 00", "130/85", "154 02", "130/2"}},
        {"no diagnostic mode", [](auto &t) { return t.PrepareEnterDiagModeWithFixCurrentMode(false, 0); }, false, {}},
        {"no factory reset of the user set",
         [](auto &t) { return t.PrepareFactoryResetWithOverwriteUserThresholdWithCalTh(); }, false, {}},
        {"no factory reset of both sets",
         [](auto &t) { return t.PrepareFactoryResetWithCalAndUserThresholdDataWithFWDefaults(); }, false, {}},
        {"no full factory reset", [](auto &t) { return t.PrepareFactoryResetWithFullFactoryReset(); }, false, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto e = Engine();
        EXPECT_EQ(c.Prepare(*e), c.Built);
        EXPECT_EQ(Rows(*e), c.Rows);
    }
}

TEST(KMQ700Engine, AFixedCurrentThatIsNotANumberIsNeverSent)
{
    const auto writesP8 = [](THART_OstKMQ700 &e) {
        const std::vector<std::string> rows = Rows(e);
        return std::any_of(rows.begin(), rows.end(), [](const std::string &r) { return r.rfind("132 08", 0) == 0; });
    };
    auto e = Engine();
    e->SetEnabledLoadDefaultAtEnterCalMode(false);
    e->SetEnabledLoadDefaultThresholdAtEnterCalMode(false);
    e->PrepareEnterFactoryCalModeWithFixCurrentMode(12.0f);
    EXPECT_TRUE(writesP8(*e));
    EXPECT_EQ(e->FixCurrentValueAtCalMode(), 12.0f);
    e->PrepareEnterFactoryCalModeWithFixCurrentMode(NAN);
    EXPECT_FALSE(writesP8(*e));
    e->PrepareEnterFixCurrentMode(NAN);
    EXPECT_EQ(e->FixCurrentValueAtCalMode(), 0.0f);
    for (const std::string &row : Rows(*e))
        EXPECT_EQ(row.find("7fc00000"), std::string::npos) << row;
}

} // namespace kmq700enginetest
