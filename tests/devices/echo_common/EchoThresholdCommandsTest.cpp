// Threshold management command 154 on the echo transmitter layer, through the
// Kx700Pro engine and its KMQ700 twin (one table for both): the requests by firmware,
// the little-endian set body and its refusals, the replies into the descriptor, the
// spread over the info items 3000..3056 and the threshold batches.

#include "../BatchStepsTestUtil.h"

#include "EchoInfoStorageHolder.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapItems.h"
#include "HARTOstKMQ700.h"
#include "HARTOstKx700Pro.h"
#include "HartEngineTestUtil.h"
#include "ThresholdCurveDescriptor.h"
#include "ThresholdFrameFields.h"
#include "ThresholdMapItems.h"

#include <QtEndian>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

// Named: the unity build puts this file beside the other tests' helpers.
namespace echothresholdtest {

using namespace hartenginetest;

const TDevice Kx700ProKey{true, 3, 0x000303, 0x97, 0x970D, 2, 7};
const TDevice KMQ700Key{true, 4, 0x000404, 0x97, 0x9710, 1, 7};

// The engine the running test case takes: the Kx700Pro's or the KMQ700's.
bool GKMQ700Engine = false;

struct EchoThresholdCommands : ::testing::TestWithParam<bool>
{
    void SetUp() override { GKMQ700Engine = GetParam(); }
};

std::unique_ptr<THART_OstKx700Pro> Engine(double aP96)
{
    std::unique_ptr<THART_OstKx700Pro> e(GKMQ700Engine ? NewObject<THART_OstKMQ700>(nullptr)
                                                       : NewObject<THART_OstKx700Pro>(nullptr));
    e->SetDeviceIDData(GKMQ700Engine ? KMQ700Key : Kx700ProKey);
    e->SetParam(96, aP96);
    return e;
}

TComError Reply(THART_Generic &e, uint16_t cmd, const QByteArray &data)
{
    e.FCmdTransmitted = cmd;
    return ReplyLong(e, cmd, data);
}

TThresholdSettingsItems *MainOf(TTHSettingsType *aSet)
{
    return aSet->MainThresholdSettings()->ThresholdSettingsItems();
}

TThresholdSettingsItems *MasksOf(TTHSettingsType *aSet)
{
    return aSet->MaskThresholdSettings()->ThresholdSettingsItems();
}

// The fixture's active set, known as a read leaves it: gain 2.0 (code 0), threshold
// offset 100; start AD 1000 with ADC offset 50, mid AD 0, end AD 4095 with ADC offset
// -3000; the first mask disabled at 3.0 m with AD 300 and width 0.5 m.
// Without aWithGain no multiplier is given (gain 1.0).
void FillActiveSet(TThresholdCurveDescriptorSettings &d, bool aWithGain = true)
{
    d.SetValid(true);
    d.SetGain(0);
    d.SetThresholdOffsetValue(100);
    TTHSettingsType *set = d.CurrentActiveSet();
    set->SetEnabled(true);
    if (aWithGain)
        set->SetGainMultiplier(0, 2.0);
    const struct
    {
        uint16_t ADC;
        int32_t Offset;
        double Distance;
    } points[] = {{1000, 50, 1.0}, {0, 0, 4.0}, {4095, -3000, 8.0}};
    for (int k = 0; k < 3; ++k) {
        TThresholdSettingsItem *p = MainOf(set)->GetItem(k);
        p->SetADCValue(points[k].ADC);
        p->SetADCOffset(points[k].Offset);
        p->SetDistValue(points[k].Distance);
    }
    TThresholdSettingsItem *mask = MasksOf(set)->GetItem(0);
    mask->SetEnabled(false);
    mask->SetDistValue(3.0);
    mask->SetADCValue(300);
    mask->SetDistWidthValue(0.5);
}

QByteArray U16LE(uint16_t v)
{
    QByteArray b(2, 0);
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray FloatLE(float v)
{
    QByteArray b(4, 0);
    qToLittleEndian(std::bit_cast<uint32_t>(v), b.data());
    return b;
}

// A read reply of 99 data bytes: the error and status words, the code, InitedValue 1,
// enabled, Fix 0, TxPk 100, gain code aGainCode, the multipliers (aGain/0/0/0 unless
// given; multipliers 2..4 are the start, mid and end ADC offsets), automatic values, the
// main points and the masks as given.
QByteArray ReadReply(uint8_t aCode, float aGain, std::array<std::pair<float, uint16_t>, 3> aMain,
                     std::array<std::tuple<float, uint16_t, float>, 4> aMasks, uint16_t aGainCode = 0,
                     std::optional<std::array<float, 4>> aMultipliers = std::nullopt)
{
    QByteArray d = QByteArray::fromHex("00000000");
    d.append(char(aCode));
    d += U16LE(1) + U16LE(1) + U16LE(0) + U16LE(100) + U16LE(aGainCode);
    for (float m : aMultipliers.value_or(std::array<float, 4>{aGain, 0, 0, 0}))
        d += FloatLE(m);
    d += U16LE(10) + U16LE(20) + FloatLE(0.5f) + U16LE(300);
    for (const auto &[distance, ad] : aMain)
        d += FloatLE(distance) + U16LE(ad);
    for (const auto &[distance, ad, width] : aMasks)
        d += FloatLE(distance) + U16LE(ad) + FloatLE(width);
    return d;
}

const std::array<std::pair<float, uint16_t>, 3> Main{{{1.0f, 100}, {4.0f, 500}, {8.0f, 50}}};
const std::array<std::tuple<float, uint16_t, float>, 4> Masks{
    {{2.0f, 30, 0.2f}, {0.0f, 40, 0.1f}, {5.0f, 20, 0.3f}, {6.0f, 10, 0.4f}}};

TEST_P(EchoThresholdCommands, FunctionCodesFollowTheFirmware)
{
    const struct
    {
        const char *Name;
        bool (THART_OstEchoTransmitter::*Builder)();
        uint8_t At207;
        uint8_t At208;
    } cases[] = {
        {"active", &THART_OstEchoTransmitter::ThresholdManagementCmd_ReadCurrentActiveSet, 0, 0},
        {"user", &THART_OstEchoTransmitter::ThresholdManagementCmd_ReadUserSet, 1, 1},
        {"calibration", &THART_OstEchoTransmitter::ThresholdManagementCmd_ReadCalibrationDataSet, 1, 2},
        {"factory default", &THART_OstEchoTransmitter::ThresholdManagementCmd_ReadFactoryDefaultDataSet, 2, 3},
        {"store user", &THART_OstEchoTransmitter::ThresholdManagementCmd_StoreToUserSet, 32, 32},
        {"store calibration", &THART_OstEchoTransmitter::ThresholdManagementCmd_StoreToCalSet, 33, 33},
        {"init calibration", &THART_OstEchoTransmitter::ThresholdManagementCmd_InitFromCalSet, 65, 65},
        {"init factory", &THART_OstEchoTransmitter::ThresholdManagementCmd_InitFromFactoryDefaultSet, 66, 66},
        {"clear user", &THART_OstEchoTransmitter::ThresholdManagementCmd_ClearUserEEArea, 128, 128},
        {"clear all", &THART_OstEchoTransmitter::ThresholdManagementCmd_ClearAllEEArea, 138, 138},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        for (const auto &[fw, code] : {std::pair{207.0, c.At207}, std::pair{208.0, c.At208}}) {
            auto e = Engine(fw);
            ASSERT_TRUE(((*e).*c.Builder)());
            EXPECT_EQ(RequestData(*e), QByteArray(1, char(code))) << fw;
        }
    }
}

TEST_P(EchoThresholdCommands, WriteBodyIsLittleEndianWithTheDeviceADHeldToItsRange)
{
    auto e = Engine(208);
    FillActiveSet(*e->ThresholdCurveDescriptorSettings());
    ASSERT_TRUE(e->ThresholdManagementCmd_WriteCurrentActiveSet());
    const QByteArray d = RequestData(*e);
    ASSERT_EQ(d.size(), 95);
    EXPECT_EQ(d.left(11).toHex(), QByteArray("10" "0000" "0100" "0000" "0000" "0000"));
    // The multiplier the set holds (2.0); the three never given go as a fresh device's 0.
    EXPECT_EQ(d.mid(11, 16).toHex(), QByteArray("00000040") + QByteArray(24, '0'));
    // (1000 - 100) / 2 - 50 = 400; a negative AD is 0; above 4095 is 4095.
    EXPECT_EQ(d.mid(37, 18).toHex(), (FloatLE(1.0f) + U16LE(400) + FloatLE(4.0f) + U16LE(0) + FloatLE(8.0f) +
                                      U16LE(4095)).toHex());
    EXPECT_EQ(d.mid(41, 2).toHex(), QByteArray("9001"));
    // The disabled mask: distance 0.0, its AD (300 - 100) / 2 and its width.
    EXPECT_EQ(d.mid(55, 10).toHex(), (FloatLE(0.0f) + U16LE(100) + FloatLE(0.5f)).toHex());
}

// A function 16 request against a read reply (its code at data offset 4), field by field:
// one line a field that differs.
std::vector<std::string> WrittenOtherwiseThanRead(const QByteArray &aReply, const QByteArray &aRequest)
{
    THartSimK700ThresholdSet read, written;
    EXPECT_TRUE(thresholdframe::SetOfFrame(aReply, 4, read));
    EXPECT_TRUE(thresholdframe::SetOfFrame(aRequest, 0, written));
    return thresholdframe::FieldsChanged(read, written);
}

using TFields = std::vector<std::string>;
const std::array<float, 4> DeviceMultipliers{1.0f, 2.111f, 4.4f, 8.927f};

// The multipliers a read gave go back as read, whatever the gain code selects; one no
// read or file gave goes as a fresh device's: 1, 0, 0, 0.
TEST_P(EchoThresholdCommands, TheGainMultipliersGoBackAsReadAndAsAFreshDevicesWhenNeverGiven)
{
    for (const uint16_t gainCode : {uint16_t(0), uint16_t(1)}) {
        SCOPED_TRACE(gainCode);
        auto e = Engine(208);
        const QByteArray reply = ReadReply(0, 0, Main, Masks, gainCode, DeviceMultipliers);
        ASSERT_EQ(Reply(*e, 154, reply), cerr_OK);
        e->SetEnabledInitCurrentActiveSetFromUser(true);
        ASSERT_TRUE(e->ThresholdManagementCmd_WriteCurrentActiveSet());
        EXPECT_EQ(WrittenOtherwiseThanRead(reply, RequestData(*e)), TFields{});
    }

    auto never = Engine(208);
    FillActiveSet(*never->ThresholdCurveDescriptorSettings(), false);
    ASSERT_TRUE(never->ThresholdManagementCmd_WriteCurrentActiveSet());
    EXPECT_EQ(RequestData(*never).mid(11, 16).toHex(), QByteArray("0000803f") + QByteArray(24, '0'));
}

// At gain code 1 (multiplier 2.111; the start, mid and end ADC offsets 2, 4 and 8) no
// device AD converts to the program's scale and back unchanged. What nobody moved goes
// back with the device's own AD value; a point moved is converted, truncated; moved back
// to where the read put it, it goes with the device's own again.
TEST_P(EchoThresholdCommands, WhatNobodyMovedGoesBackWithTheDevicesADAtAFractionalGain)
{
    // Above full scale too: AD 4000 at gain 2.0 stands at 4095 in the program, which
    // converts back to 2047.
    {
        auto high = Engine(208);
        const QByteArray reply = ReadReply(0, 2.0f, {{{1.0f, 4000}, {4.0f, 500}, {8.0f, 50}}}, Masks);
        ASSERT_EQ(Reply(*high, 154, reply), cerr_OK);
        ASSERT_EQ(MainOf(high->ThresholdCurveDescriptorSettings()->UserSettingsSet())->FoundItemByTSItemID(1)->ADCValue(),
                  4095);
        high->SetEnabledInitCurrentActiveSetFromUser(true);
        ASSERT_TRUE(high->ThresholdManagementCmd_WriteCurrentActiveSet());
        QByteArray request = RequestData(*high);
        request.replace(11, 16, reply.mid(15, 16)); // the multipliers aside
        EXPECT_EQ(WrittenOtherwiseThanRead(reply, request), TFields{});
    }

    auto e = Engine(208);
    const QByteArray reply = ReadReply(0, 0, Main, Masks, 1, DeviceMultipliers);
    ASSERT_EQ(Reply(*e, 154, reply), cerr_OK);
    TTHSettingsType *user = e->ThresholdCurveDescriptorSettings()->UserSettingsSet();
    ASSERT_EQ(MainOf(user)->FoundItemByTSItemID(1)->ADCValue(), 213) << "AD 100: Trunc(211.1) + 2";
    e->SetEnabledInitCurrentActiveSetFromUser(true);
    // Multipliers as read: only the points' device values are looked at here.
    const auto written = [&] {
        EXPECT_TRUE(e->ThresholdManagementCmd_WriteCurrentActiveSet());
        QByteArray request = RequestData(*e);
        request.replace(11, 16, reply.mid(15, 16));
        return WrittenOtherwiseThanRead(reply, request);
    };
    EXPECT_EQ(written(), TFields{});

    TThresholdSettingsItem *mid = MainOf(user)->FoundItemByTSItemID(2);
    const uint16_t asRead = mid->ADCValue();
    mid->SetADCValue(2115);
    EXPECT_EQ(written(), TFields{"Points[1].AD: 500 -> 997"}) << "Trunc(2115 / 2.111 = 1001.9) - 4";
    mid->SetADCValue(asRead);
    EXPECT_EQ(written(), TFields{});
}

TEST_P(EchoThresholdCommands, ASetThatCannotBeSentBuildsNoFrameAndNoBatch)
{
    const struct
    {
        const char *Name;
        std::function<void(TThresholdCurveDescriptorSettings &)> Spoil;
    } spoils[] = {
        // Neither read from the device nor loaded from a file: its values are nobody's.
        {"never read", [](TThresholdCurveDescriptorSettings &d) { d.SetValid(false); }},
        {"no end point",
         [](TThresholdCurveDescriptorSettings &d) {
             for (TTHSettingsType *set : {d.CurrentActiveSet(), d.UserSettingsSet()}) {
                 MainOf(set)->SetMinItemCount(0);
                 MainOf(set)->SetItemCountSize(2);
             }
         }},
        {"NaN threshold offset", [](TThresholdCurveDescriptorSettings &d) { d.SetThresholdOffsetValue(NAN); }},
        {"NaN gain", [](TThresholdCurveDescriptorSettings &d) {
             for (TTHSettingsType *set : {d.CurrentActiveSet(), d.UserSettingsSet()})
                 set->SetGainMultiplier(0, NAN);
         }},
        // Every real goes out as a single: beyond what one holds it would be infinity.
        {"a mid distance of 1e300", [](TThresholdCurveDescriptorSettings &d) {
             for (TTHSettingsType *set : {d.CurrentActiveSet(), d.UserSettingsSet()})
                 MainOf(set)->GetItem(1)->SetDistValue(1e300);
         }},
        {"an enabled mask at a NaN distance", [](TThresholdCurveDescriptorSettings &d) {
             for (TTHSettingsType *set : {d.CurrentActiveSet(), d.UserSettingsSet()}) {
                 MasksOf(set)->GetItem(0)->SetEnabled(true);
                 MasksOf(set)->GetItem(0)->SetDistValue(NAN);
             }
         }},
        {"a mask width of -1e39", [](TThresholdCurveDescriptorSettings &d) {
             for (TTHSettingsType *set : {d.CurrentActiveSet(), d.UserSettingsSet()})
                 MasksOf(set)->GetItem(0)->SetDistWidthValue(-1e39);
         }},
        {"a gain multiplier of 1e300", [](TThresholdCurveDescriptorSettings &d) {
             for (TTHSettingsType *set : {d.CurrentActiveSet(), d.UserSettingsSet()})
                 set->SetGainMultiplier(3, 1e300);
         }},
        {"an automatic width of 1e39", [](TThresholdCurveDescriptorSettings &d) {
             for (TTHSettingsType *set : {d.CurrentActiveSet(), d.UserSettingsSet()})
                 set->SetAut_width_abs(1e39);
         }},
    };
    const struct
    {
        const char *Name;
        std::function<bool(THART_OstKx700Pro &)> Prepare;
    } batches[] = {
        {"descriptor write", [](auto &t) { return t.PrepareWriteTresholdCurveDescriptorInfo(); }},
        {"active set", [](auto &t) { return t.PrepareWriteTresholdCurveDescriptorInfoToActiveSetWithNotSave(false); }},
        {"user", [](auto &t) { return t.PrepareWriteTresholdCurveDescriptorInfoToUser(); }},
        {"calibration", [](auto &t) { return t.PrepareWriteTresholdCurveDescriptorInfoToCal(); }},
        {"user and calibration", [](auto &t) { return t.PrepareWriteTresholdCurveDescriptorInfoToUserAndCalSet(); }},
        {"user and calibration appended",
         [](auto &t) { return t.AddToBatchWriteTresholdCurveDescriptorInfoToUserAndCalSet(); }},
    };
    for (const auto &spoil : spoils) {
        SCOPED_TRACE(spoil.Name);
        auto e = Engine(208);
        TThresholdCurveDescriptorSettings &d = *e->ThresholdCurveDescriptorSettings();
        FillActiveSet(d);
        d.CopyCurrentActiveSetToUser();
        spoil.Spoil(d);
        EXPECT_FALSE(e->ThresholdWriteSetNotSendableReasonFromUser().isEmpty());
        EXPECT_FALSE(e->ThresholdManagementCmd_WriteCurrentActiveSet());
        EXPECT_TRUE(e->GetOutgoingFrame().isEmpty());
        for (const auto &batch : batches) {
            SCOPED_TRACE(batch.Name);
            e->ClearBatchList();
            e->AddBatchItem([&e] { return e->RdDevVar_Vol(); }); // a list it does not clear keeps its items
            const size_t before = e->BatchList().size();
            EXPECT_FALSE(batch.Prepare(*e));
            EXPECT_LE(e->BatchList().size(), before);
        }
    }
}

// The refusal names the value the device cannot take; a disabled mask goes out at
// distance 0.0 whatever it holds, so its distance never refuses a set.
TEST_P(EchoThresholdCommands, ARealTooLargeForASingleIsNamedAndADisabledMasksDistanceIsNotSent)
{
    auto e = Engine(208);
    TThresholdCurveDescriptorSettings &d = *e->ThresholdCurveDescriptorSettings();
    FillActiveSet(d);
    MasksOf(d.CurrentActiveSet())->GetItem(0)->SetDistValue(1e300); // disabled
    MainOf(d.CurrentActiveSet())->GetItem(1)->SetCaptionName(QStringLiteral("Main threshold - Mid Point"));
    d.CopyCurrentActiveSetToUser();
    EXPECT_TRUE(e->ThresholdWriteSetNotSendableReasonFromUser().isEmpty());
    ASSERT_TRUE(e->ThresholdManagementCmd_WriteCurrentActiveSet());
    EXPECT_FALSE(e->GetOutgoingFrame().contains(FloatLE(std::numeric_limits<float>::infinity())));

    MainOf(d.UserSettingsSet())->GetItem(1)->SetDistValue(1e300);
    EXPECT_EQ(e->ThresholdWriteSetNotSendableReasonFromUser(),
              QStringLiteral("The distance of \"Main threshold - Mid Point\" (1e+300) cannot be sent: the device "
                             "takes numbers from -3.402823e+38 to 3.402823e+38 only."));
}

TEST_P(EchoThresholdCommands, ShortRepliesAreRefused)
{
    auto e = Engine(208);
    int notified = 0;
    e->SetOnChange([&](QObject *, uint8_t) { ++notified; });
    const QByteArray full = ReadReply(0, 1.0f, Main, Masks);
    ASSERT_EQ(full.size(), 99);
    EXPECT_EQ(Reply(*e, 154, full.left(4)), cerr_UNKOWNCMD); // inbound 7
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(Reply(*e, 154, full.left(98)), cerr_UNKOWNCMD); // inbound 101
    EXPECT_EQ(notified, 0);
    EXPECT_FALSE(e->ThresholdCurveDescriptorSettings()->Valid());
    EXPECT_EQ(Reply(*e, 154, full), cerr_OK); // inbound 102
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(e->ThresholdCurveDescriptorSettings()->Valid());
}

TEST_P(EchoThresholdCommands, ReadRepliesFillTheSetTheFirmwareNames)
{
    const struct
    {
        double Fw;
        uint8_t Code;
        TSetType Target;
    } cases[] = {{207, 1, tSType_CalSet}, {207, 2, tSType_FactDefSet}, {208, 1, tSType_UserSet},
                 {208, 2, tSType_CalSet}, {208, 3, tSType_FactDefSet}, {208, 0, tSType_CActiveSet}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Fw << "/" << int(c.Code));
        auto e = Engine(c.Fw);
        TThresholdCurveDescriptorSettings &d = *e->ThresholdCurveDescriptorSettings();
        // Another calibration gain shows which gain a user set takes: its own.
        d.CalSettingsSet()->SetGainMultiplier(0, 3.0);
        ASSERT_EQ(Reply(*e, 154, ReadReply(c.Code, 10.0f, Main, Masks)), cerr_OK);
        TTHSettingsType *set = d.Set(c.Target);
        EXPECT_DOUBLE_EQ(set->GainMultiplier(0), 10.0);
        EXPECT_EQ(set->Aut_width_rel(), 10);
        EXPECT_EQ(set->Aut_height_abs(), 300);
        // Device AD 100 with gain 10 and offset 0 is 1000; 500 is held to 4095.
        EXPECT_EQ(MainOf(set)->FoundItemByTSItemID(1)->ADCValue(), 1000);
        EXPECT_EQ(MainOf(set)->FoundItemByTSItemID(1)->DevADCValue(), 100);
        EXPECT_EQ(MainOf(set)->FoundItemByTSItemID(2)->ADCValue(), 4095);
        EXPECT_DOUBLE_EQ(MainOf(set)->FoundItemByTSItemID(3)->DistValue(), 8.0);
        // A mask at distance 0 is not valid and disabled.
        const TThresholdSettingsItem *empty = MasksOf(set)->FoundItemByTSItemID(5);
        EXPECT_FALSE(empty->GetValueOkValid());
        EXPECT_FALSE(empty->Enabled());
        // (The threshold map computation, which runs after a read of the user set,
        // disables masks outside echo map 0, which is empty here.)
        EXPECT_TRUE(MasksOf(set)->FoundItemByTSItemID(4)->GetValueOkValid());
        EXPECT_DOUBLE_EQ(MasksOf(set)->FoundItemByTSItemID(6)->DistWidthValue(), double(0.3f));
        EXPECT_TRUE(d.Valid());
        if (c.Target == tSType_CActiveSet) {
            // A function 0 read also replaces the user set.
            EXPECT_EQ(MainOf(d.UserSettingsSet())->FoundItemByTSItemID(1)->ADCValue(), 1000);
        }
    }
}

TEST_P(EchoThresholdCommands, TheThresholdItemIsTheOffsetAndMinusOneIsNone)
{
    for (const auto &[p34, offset] : {std::pair{-1.0, 0.0}, std::pair{12.5, 12.5}}) {
        auto e = Engine(208);
        TEchoMapInfoParamItem *item =
            e->EchoInfoStorageHolder()->EchoInfoParameters()->FindItemByParamNumberID(34);
        ASSERT_NE(item, nullptr);
        item->SetValue(p34);
        ASSERT_EQ(Reply(*e, 154, ReadReply(0, 1.0f, Main, Masks)), cerr_OK);
        EXPECT_DOUBLE_EQ(e->ThresholdCurveDescriptorSettings()->ThresholdOffsetValue(), offset) << p34;
    }
}

TEST_P(EchoThresholdCommands, AFunctionZeroReadLeavesNoPointOnAFreedSettingsItem)
{
    // A threshold map over 200 samples whose points are tied to the user set's items,
    // and a copy of it that no computation rebuilds.
    auto e = Engine(208);
    TEchoInfoStorageHolder *storage = e->EchoInfoStorageHolder();
    TEchoMapItems *echo = storage->EchoMap(0);
    echo->SetOneSampleDistanceValue(0.05);
    echo->SetOneSampleDistanceValueUnitCode(45);
    echo->SetOneSampleDistValid(true);
    for (int i = 0; i < 200; ++i)
        echo->AddNewItem(uint16_t(100), i * 0.05, 10.0);
    ASSERT_EQ(Reply(*e, 154, ReadReply(0, 1.0f, Main, Masks)), cerr_OK);
    TThresholdMapItems *map = storage->ThresholdMap();
    ASSERT_GT(map->Count(), 0);
    TThresholdMapItems *copy = storage->InterfaceThresholdMap();
    copy->Assign(map);
    std::vector<int32_t> tied;
    for (int32_t i = 0; i < copy->Count(); ++i)
        if (copy->GetItem(i)->ThresholdSettingsItem())
            tied.push_back(i);
    ASSERT_FALSE(tied.empty());

    // The read assigns the sets anew: the old items go, the points let go of them.
    ASSERT_EQ(Reply(*e, 154, ReadReply(0, 1.0f, Main, Masks)), cerr_OK);
    TTHSettingsType *user = e->ThresholdCurveDescriptorSettings()->UserSettingsSet();
    const auto inUserSet = [&](const TThresholdSettingsItem *aItem) {
        for (TThresholdSettingsItems *items : {MainOf(user), MasksOf(user)})
            for (int32_t k = 0; k < items->Count(); ++k)
                if (items->GetItem(k) == aItem)
                    return true;
        return false;
    };
    for (int32_t i : tied) {
        const TThresholdMapItem *p = copy->GetItem(i);
        EXPECT_TRUE(!p->ThresholdSettingsItem() || inUserSet(p->ThresholdSettingsItem())) << i;
        EXPECT_NE(p->ThreholdSettingsItemID(), -1) << i;
    }
    ASSERT_GT(map->Count(), 0);
    for (int32_t i = 0; i < map->Count(); ++i) {
        const TThresholdSettingsItem *item = map->GetItem(i)->ThresholdSettingsItem();
        EXPECT_TRUE(!item || inUserSet(item)) << i;
    }
}

TEST_P(EchoThresholdCommands, ANonFiniteGainEndsTheParseWithItsClosingSteps)
{
    for (float gain : {NAN, INFINITY}) {
        SCOPED_TRACE(gain);
        auto e = Engine(208);
        int notified = 0;
        e->SetOnChange([&](QObject *, uint8_t) { ++notified; });
        EXPECT_EQ(Reply(*e, 154, ReadReply(0, gain, Main, Masks)), cerr_UNKOWNCMD);
        EXPECT_EQ(notified, 1);
        EXPECT_FALSE(e->ThresholdCurveDescriptorSettings()->Valid());
    }
    // A NaN distance is kept: present, enabled, at no sample.
    auto e = Engine(208);
    auto masks = Masks;
    std::get<0>(masks[0]) = NAN;
    ASSERT_EQ(Reply(*e, 154, ReadReply(0, 1.0f, Main, masks)), cerr_OK);
    const TThresholdSettingsItem *mask =
        MasksOf(e->ThresholdCurveDescriptorSettings()->CurrentActiveSet())->FoundItemByTSItemID(4);
    EXPECT_TRUE(std::isnan(mask->DistValue()));
    EXPECT_TRUE(mask->Enabled());
    EXPECT_EQ(mask->DistCoarse(), 0xFFFF);
}

TEST_P(EchoThresholdCommands, AcknowledgementsMarkTheirSetDownloaded)
{
    const struct
    {
        uint8_t Code;
        TSetType Marked;
    } cases[] = {{16, tSType_CActiveSet}, {32, tSType_UserSet}, {33, tSType_CalSet}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Code));
        auto e = Engine(208);
        TThresholdCurveDescriptorSettings &d = *e->ThresholdCurveDescriptorSettings();
        FillActiveSet(d);
        ASSERT_EQ(Reply(*e, 154, QByteArray::fromHex("00000000") + QByteArray(1, char(c.Code))), cerr_OK);
        EXPECT_TRUE(MainOf(d.Set(c.Marked))->IsAllItemDownloadedOk());
        EXPECT_FALSE(MasksOf(d.Set(c.Marked))->IsAnyItemModified());
        if (c.Code == 33) {
            // The active set was copied into the calibration set first.
            EXPECT_EQ(MainOf(d.CalSettingsSet())->GetItem(0)->ADCValue(), 1000);
        }
    }
    // Clearing the user area is unknown before firmware 2.08, after the notification.
    auto old = Engine(207);
    int notified = 0;
    old->SetOnChange([&](QObject *, uint8_t) { ++notified; });
    EXPECT_EQ(Reply(*old, 154, QByteArray::fromHex("0000000080")), cerr_UNKOWNCMD);
    EXPECT_EQ(notified, 1);
}

TEST_P(EchoThresholdCommands, TheDescriptorSpreadsOverTheInfoItems)
{
    auto e = Engine(208);
    ASSERT_EQ(Reply(*e, 154, ReadReply(2, 4.0f, Main, Masks)), cerr_OK); // the calibration set
    ASSERT_EQ(Reply(*e, 154, ReadReply(1, 2.0f, Main, Masks)), cerr_OK); // the user set
    TEchoMapInfoParamItems *info = e->EchoInfoStorageHolder()->EchoInfoParameters();
    const auto value = [info](int32_t aParam) {
        const TEchoMapInfoParamItem *item = info->FindItemByParamNumberID(aParam);
        EXPECT_NE(item, nullptr) << aParam;
        return item ? item->Value() : NAN;
    };
    const struct
    {
        int32_t Param;
        double Value;
    } rows[] = {
        {3000, 1},   {3001, 100}, {3002, 0},   {3003, 2.0}, {3007, 4.0}, {3011, 10},   {3012, 20},
        {3013, 0.5}, {3015, 300}, {3016, 10},  {3019, 300}, {3020, 0},   {3022, 100},  {3024, 500},
        {3026, 50},  {3028, 100}, {3035, 30},  {3038, 40},  {3041, 20},  {3044, 10},   {3047, 30},
        {3056, 10},
    };
    for (const auto &row : rows)
        EXPECT_DOUBLE_EQ(value(row.Param), row.Value) << row.Param;
}

// The batch as text: requests as "command" or "command/selector" (130: its mode; 154:
// its function), steps as "?", page loops as "*" and separators as "|".
std::vector<std::string> Steps(THART_Generic &e)
{
    return devicetest::BatchStepTexts(
        e, {.Separator = "|", .Control = "?", .NotBuilt = "-", .PageLoop = "*", .WithSelector = {130, 154}});
}

TEST_P(EchoThresholdCommands, BatchesInAndOutOfCalibrationOperation)
{
    using S = std::vector<std::string>;
    const struct
    {
        const char *Name;
        bool CalOperation;
        std::function<bool(THART_OstKx700Pro &)> Prepare;
        std::vector<std::string> Steps;
    } cases[] = {
        {"descriptor read", false, [](auto &t) { t.PrepareReadTresholdCurveDescriptorInfo(); return true; },
         S{"?", "?", "*", "?", "|", "154/0"}},
        {"descriptor write", false, [](auto &t) { return t.PrepareWriteTresholdCurveDescriptorInfo(); },
         S{"128", "?", "130/1", "154/16", "154/32", "130/0"}},
        {"descriptor write in calibration", true, [](auto &t) { return t.PrepareWriteTresholdCurveDescriptorInfo(); },
         S{"128", "?", "130/85", "154/16", "154/32"}},
        {"active set not saved", false,
         [](auto &t) { return t.PrepareWriteTresholdCurveDescriptorInfoToActiveSetWithNotSave(false); },
         S{"128", "?", "130/1", "154/16", "130/0"}},
        {"user", false, [](auto &t) { return t.PrepareWriteTresholdCurveDescriptorInfoToUser(); },
         S{"128", "?", "130/1", "154/16", "154/32", "130/0"}},
        {"calibration", false, [](auto &t) { return t.PrepareWriteTresholdCurveDescriptorInfoToCal(); },
         S{"128", "?", "130/85", "154/16", "154/33", "154/2", "130/0"}},
        {"init from calibration", false, [](auto &t) { return t.PrepareInitThresholdCurveDescriptorInfoToCalSet(); },
         S{"128", "?", "130/1", "154/65", "130/0", "?", "?", "*", "?", "|", "154/0"}},
        {"init from factory default", true,
         [](auto &t) { return t.PrepareInitThresholdCurveDescriptorInfoToFactDefaultSet(); },
         S{"128", "?", "130/85", "154/66", "154/2", "?", "?", "*", "?", "|", "154/0"}},
        {"user and calibration", false,
         [](auto &t) { return t.PrepareWriteTresholdCurveDescriptorInfoToUserAndCalSet(); },
         S{"128", "?", "130/85", "154/16", "154/32", "154/33", "154/2", "130/0"}},
        {"clear user area", false,
         [](auto &t) { t.ClearBatchList(); return t.PrepareClearThresholdCurveDescriptorUserEEArea(); },
         S{"128", "?", "130/85", "154/128", "130/0"}},
        {"clear all in calibration", true,
         [](auto &t) { t.ClearBatchList(); return t.PrepareClearThresholdCurveDescriptorAllEEArea(); },
         S{"128", "?", "130/85", "154/138"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto e = Engine(208);
        FillActiveSet(*e->ThresholdCurveDescriptorSettings());
        e->ThresholdCurveDescriptorSettings()->CopyCurrentActiveSetToUser();
        e->SetDeviceCalUzemMod(c.CalOperation);
        EXPECT_TRUE(c.Prepare(*e));
        EXPECT_EQ(Steps(*e), c.Steps);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, EchoThresholdCommands, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &aInfo) {
                             return std::string(aInfo.param ? "KMQ700" : "Kx700Pro");
                         });

} // namespace echothresholdtest
