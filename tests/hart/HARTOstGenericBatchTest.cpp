// The maker-generic engine's batches, walked against a maker device of the simulator
// answered in-process: which requests go out, in which order, with which modes.

#include "HartOstTestUtil.h"

#include "HARTEncoding.h"
#include "HARTOstGenMBlock.h"
#include "VMTContainer.h"
#include "VMTContainerV3.h"

#include <gtest/gtest.h>

using namespace hartenginetest;
using namespace hartosttest;

namespace {

// Walks the whole batch and returns the device's record of requests. That record is not cleared
// here, so a test that walks twice on one device has to empty device.Requests in between, or the
// first walk's requests appear again.
QStringList OstWalk(THART_OstGeneric &e, TOstInProcessDevice &device)
{
    const TWalkResult r = WalkBatch(e, device.Exchange());
    EXPECT_FALSE(r.EndedByError());
    return device.Sent();
}

} // namespace

TEST(HARTOstGenericBatch, ParameterReadSendsTheCheckedEntriesInOrder)
{
    TOstInProcessDevice device(OstSimDevice({{3, 1.25}, {7, 2.5}}));
    auto e = OstEngine();
    e->PrepareParamReadBatch();
    EXPECT_TRUE(OstWalk(*e, device).isEmpty());
    e->SetParamChecked(7, true);
    // Checked in reverse on purpose of the expectation below: the requests follow the parameter
    // numbers and not the order of the checks.
    e->SetParamChecked(3, true);
    e->PrepareParamReadBatch();
    EXPECT_EQ(OstWalk(*e, device), (QStringList{"131/3", "131/7"}));
    EXPECT_EQ(e->GetParam(3).Value, 1.25);
    EXPECT_EQ(e->GetParam(7).Value, 2.5);
}

// P00 is handled apart from the other parameters. The batch reads it first; when the device has
// another value, it is written in a remote session of its own, and the rest follows in a second
// session. When the values agree, that first session is left out.
TEST(HARTOstGenericBatch, WriteWithP00WritesItOnlyWhenTheDeviceDiffers)
{
    struct TCase
    {
        const char *Name;
        double DeviceP00;
        QStringList Expected;
    };
    // The engine holds 1.0 for P00. A device with 1.0 needs four requests; one with 2.0 needs
    // three more, 130/1, 132/0 and 130/0, before parameter 5 is written.
    const TCase cases[] = {
        {"equal", 1.0, {"131/0", "130/1", "132/5", "130/0"}},
        {"different", 2.0, {"131/0", "130/1", "132/0", "130/0", "130/1", "132/5", "130/0"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TOstInProcessDevice device(OstSimDevice({{0, c.DeviceP00}, {5, 0.0}}));
        auto e = OstEngine();
        // Tells the engine which parameter number is P00. It has to be set before the batch is
        // prepared.
        e->FP00NumberID = 0;
        e->SetParam(0, 1.0);
        e->SetParam(5, 6.5);
        e->SetParamChecked(0, true);
        e->SetParamChecked(5, true);
        e->PrepareParamWriteBatch();
        EXPECT_EQ(OstWalk(*e, device), c.Expected);
        EXPECT_EQ(device.Device.Maker->Parameters[0].Value, 1.0);
        EXPECT_EQ(device.Device.Maker->Parameters[5].Value, 6.5);
        EXPECT_FALSE(device.Device.Maker->InRemoteMode());
    }
}

// With no other parameter checked there is nothing to write after P00, so the comparing read 131/0
// is dropped and the value is written in one session, just like any other parameter.
TEST(HARTOstGenericBatch, OnlyP00CheckedIsAnOrdinaryWrite)
{
    TOstInProcessDevice device(OstSimDevice({{0, 2.0}}));
    auto e = OstEngine();
    e->FP00NumberID = 0;
    e->SetParamChecked(0, true);
    e->PrepareParamWriteBatch();
    EXPECT_EQ(OstWalk(*e, device), (QStringList{"130/1", "132/0", "130/0"}));
}

// One remote mode is chosen for the whole batch. It depends on the checked parameters and on the
// modes the user allows: 52 together with 3 gives mode 85 if factory calibration is allowed, and
// otherwise the normal mode 1.
TEST(HARTOstGenericBatch, WriteEntersTheRemoteModeTheUserAllows)
{
    struct TCase
    {
        const char *Name;
        TRemoteModeEnTypes User;
        std::vector<uint8_t> Checked;
        QString Enter;
    };
    const TCase cases[] = {
        {"sensor mode not supported by default", {tRemMEnT_NormalMode}, {55, 86}, "130/1"},
        {"factory calibration not allowed", {tRemMEnT_NormalMode}, {3, 52}, "130/1"},
        {"factory calibration allowed", {tRemMEnT_NormalMode, tRemMEnT_FactCalMode}, {3, 52}, "130/85"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TOstInProcessDevice device(OstSimDevice({{3, 0}, {52, 0}, {55, 0}, {86, 0}}));
        auto e = OstEngine();
        e->SetUserRemoteModeSettings(c.User);
        for (uint8_t p : c.Checked)
            e->SetParamChecked(p, true);
        e->PrepareParamWriteBatch();
        const QStringList sent = OstWalk(*e, device);
        // Enter, two writes, leave: the parameters share one session even though their numbers
        // alone would suggest different modes.
        ASSERT_EQ(sent.size(), 4);
        EXPECT_EQ(sent.front(), c.Enter);
        EXPECT_EQ(sent.back(), QStringLiteral("130/0"));
    }
}

TEST(HARTOstGenericBatch, NothingCheckedWritesNothing)
{
    TOstInProcessDevice device(OstSimDevice());
    auto e = OstEngine();
    e->PrepareParamWriteBatch();
    // Not even the remote mode is entered, so the device stays untouched.
    EXPECT_TRUE(OstWalk(*e, device).isEmpty());
}

TEST(HARTOstGenericBatch, VMTableWriteSendsTheValidPairsAndAClosingPair)
{
    for (const bool v3 : {false, true}) {
        SCOPED_TRACE(v3 ? "V3 table" : "older table");
        TOstInProcessDevice device(OstSimDevice());
        // Old contents in six places, more than the write sends. They show why a closing pair is
        // needed: without it the device would take the old fourth pair as part of the new table.
        for (int i = 0; i < 6; ++i)
            device.Device.Maker->VMTable[size_t(i)] = {float(i + 10), float(i + 10)};
        auto e = OstEngine();
        e->SetNewVMTTableModeOn(v3);
        if (v3) {
            TVMTableItems_V3 *t = e->NewVMT_Table()->VMTable();
            t->AddNewItem(0.5, 1.0, QString());
            t->AddNewItem(1.0, 2.0, QString());
            t->Add(); // empty: removed before the write
            t->AddNewItem(2.0, 4.0, QString());
        } else {
            TVMTHolder *t = e->VMT_Table();
            t->AddNewItem(0.5f, 1.0f, QString());
            t->AddNewItem(1.0f, 2.0f, QString());
            t->Add();
            t->AddNewItem(2.0f, 4.0f, QString());
        }
        e->PrepareVMTWriteBatch();
        // Command 134 counts from 1, so 134/1 fills VMTable[0]. Three valid pairs are followed by
        // a zero pair as 134/4, which marks the end of the table.
        EXPECT_EQ(OstWalk(*e, device), (QStringList{"130/1", "134/1", "134/2", "134/3", "134/4", "130/0"}));
        // The empty row is removed from the engine's own table too, which shrinks from four rows
        // to three before the write.
        EXPECT_EQ(v3 ? e->NewVMT_Table()->VMTable()->Count() : e->VMT_Table()->GetTableSize(), 3);
        const THartSimMaker &m = *device.Device.Maker;
        EXPECT_EQ(m.VMTPairCount(), 3);
        EXPECT_EQ(m.VMTable[2].Input, 2.0f);
        EXPECT_EQ(m.VMTable[2].Output, 4.0f);
        EXPECT_TRUE(m.VMTable[3].IsZero());
    }
}

TEST(HARTOstGenericBatch, VMTableWriteOfAFullTableHasNoClosingPair)
{
    TOstInProcessDevice device(OstSimDevice());
    auto e = OstEngine();
    e->SetNewVMTTableModeOn(true);
    // A limit of two makes the table full. There is no place left for a closing pair, and none is
    // needed, since the size itself ends the table.
    e->SetVMTTableMaxSize(2);
    TVMTableItems_V3 *t = e->NewVMT_Table()->VMTable();
    t->AddNewItem(1.0, 1.0, QString());
    t->AddNewItem(2.0, 2.0, QString());
    e->PrepareVMTWriteBatch();
    EXPECT_EQ(OstWalk(*e, device), (QStringList{"130/1", "134/1", "134/2", "130/0"}));
}

// The device's table is not emptied completely: one pair is written to place 1 and a closing zero
// pair to place 2, which leaves a table of one pair. The older contents behind it no longer count.
TEST(HARTOstGenericBatch, VMTableDeleteAllLeavesOnePairInTheDevice)
{
    for (const bool v3 : {false, true}) {
        SCOPED_TRACE(v3 ? "V3 table" : "older table");
        TOstInProcessDevice device(OstSimDevice());
        for (int i = 0; i < 5; ++i)
            device.Device.Maker->VMTable[size_t(i)] = {float(i + 10), float(i + 10)};
        auto e = OstEngine();
        e->SetNewVMTTableModeOn(v3);
        if (v3)
            e->NewVMT_Table()->VMTable()->AddNewItem(5.0, 5.0, QString());
        else
            e->VMT_Table()->AddNewItem(5.0f, 5.0f, QString());
        ASSERT_TRUE(e->PrepareVMTDelAllItemBatch());
        EXPECT_EQ(v3 ? e->NewVMT_Table()->VMTable()->Count() : e->VMT_Table()->GetTableSize(), 1);
        EXPECT_EQ(OstWalk(*e, device), (QStringList{"130/1", "134/1", "134/2", "130/0"}));
        EXPECT_EQ(device.Device.Maker->VMTPairCount(), 1);
        // The pair written has the input 1.0, not the 5.0 of the engine's table, so the delete
        // does not depend on what the user had entered.
        EXPECT_EQ(device.Device.Maker->VMTable[0].Input, 1.0f);
        // The reply to the closing pair (zeros, one pair in the device) is not taken
        // for the pair before it.
        EXPECT_EQ(v3 ? e->NewVMT_Table()->VMTable()->GetItem(0)->InputValue() : e->VMT_Table()->GetItem(0)->InputValue(),
                  5.0);
    }
}

TEST(HARTOstGenericBatch, VMTableReadFillsTheV3TableAndReportsTheEnd)
{
    TOstInProcessDevice device(OstSimDevice());
    device.Device.Maker->VMTable[0] = {0.5f, 10.0f};
    device.Device.Maker->VMTable[1] = {1.5f, 30.0f};
    auto e = OstEngine();
    e->SetNewVMTTableModeOn(true);
    int ends = 0;
    TVMTableItems_V3 *t = e->NewVMT_Table()->VMTable();
    // The callback has to be in place before the walk, because the end of the download is reported
    // during it. The counter shows that this happens exactly once.
    t->SetOnEndDownloadProcess([&ends](QObject *) { ++ends; });
    e->PrepareVMTReadBatch();
    // The third read meets the empty pair behind the last one. It ends the loop and is not stored,
    // so the table has two rows.
    EXPECT_EQ(OstWalk(*e, device), (QStringList{"133/0", "133/1", "133/2"}));
    ASSERT_EQ(t->Count(), 2);
    EXPECT_EQ(t->GetItem(1)->InputValue(), 1.5);
    EXPECT_EQ(t->GetItem(1)->OutputValue(), 30.0);
    EXPECT_EQ(t->GetItem(1)->UserOutputValue(), 30.0);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(t->DownloadProcessEndOk());
}

// The session is opened with the old password and has to be closed with the new one, since the
// device has switched in between. The engine therefore takes over the new password right after
// command 139 and not at the end of the batch.
TEST(HARTOstGenericBatch, PasswordChangeClosesWithTheNewPassword)
{
    TOstInProcessDevice device(OstSimDevice());
    device.Device.Maker->Password = 1111;
    auto e = OstEngine();
    e->SetPassword(1111);
    e->SetNewPassword(2468);
    e->PreparePasswordWriteBatch();
    EXPECT_EQ(OstWalk(*e, device), (QStringList{"130/1", "139", "130/0"}));
    // The password is sent with one decimal digit in each half byte: 2468 becomes the bytes 24 and
    // 68 in hexadecimal.
    EXPECT_EQ(device.Requests.back().Data.left(2).toHex(), QByteArray("2468"));
    EXPECT_EQ(e->GetPassword(), 2468);
    EXPECT_EQ(device.Device.Maker->Password, 2468);
    EXPECT_FALSE(device.Device.Maker->InRemoteMode());
}

TEST(HARTOstGenericBatch, FactoryResetInSensorModeKeepsTheResultByte)
{
    TOstInProcessDevice device(OstSimDevice());
    device.Device.Maker->FactoryResetResult = 0x33;
    auto e = OstEngine();
    ASSERT_TRUE(e->PrepareFactoryResetWithClearUserLock());
    EXPECT_EQ(OstWalk(*e, device), (QStringList{"130/170", "191/1", "130/0"}));
    // The result comes with the reply to command 191; the closing 130/0 must not overwrite it.
    EXPECT_EQ(e->GetFactoryResetState(), 0x33);
    EXPECT_EQ(device.Device.Maker->LastFactoryResetMode, 1);
}

TEST(HARTOstGenericBatch, SensorOnePointWriteEntersAndLeavesAsAsked)
{
    struct TCase
    {
        const char *Name;
        bool InCalMode;
        bool AutoExit;
        bool Learn;
        QStringList Expected;
    };
    // Learning adds 128 to the point number in command 151: point 2 is sent as 130, and as plain 2
    // otherwise. The first row ends without 130/0 because the automatic exit is off; the second
    // skips the entry because the mode is already active.
    const TCase cases[] = {
        {"enters calibration, stays", false, false, true, {"130/85", "151/130", "153/1", "150/2", "128"}},
        {"already in calibration, leaves", true, true, false, {"151/2", "153/1", "150/2", "130/0", "128"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TOstInProcessDevice device(OstSimDevice());
        // Two points, 0 and 1, are present. Writing point 2 therefore appends one, and the total
        // read back becomes 3.
        device.Device.Maker->SetSensorTable({{4.0f, 0.0f, 39, 0, 0}, {20.0f, 10.0f, 39, 0, 0}});
        device.Device.Variables[0].Value = 7.25f;
        if (c.InCalMode)
            device.Device.Maker->RemoteMode = 85;
        auto e = OstEngine();
        // The engine judges the mode by the last status it has seen, not by asking the device.
        // Both sides have to be set, or the engine would send 130/85 again.
        if (c.InCalMode)
            e->FErrStat.status = hartost::stCalibrationMode;
        e->SetSensorCalibAutoExitOn(c.AutoExit);
        e->SetSensorCalibItem(2, 12.0f, 5.0f);
        e->PrepareCalTableOneItemWriteBatch(2, c.Learn, true);
        EXPECT_EQ(OstWalk(*e, device), c.Expected);
        uint8_t total = 0;
        const THART_OstGenSENSItem p = e->GetSensorCalibItem(2, total);
        EXPECT_EQ(total, 3);
        // When learning, the uncalibrated value is the one the device measures, 7.25, and the 12.0
        // entered by the user is replaced. Command 150 at the end of the batch brings it back into
        // the engine.
        EXPECT_EQ(p.UnCal, c.Learn ? device.Device.PV().Value : 12.0f);
        EXPECT_EQ(p.Output, 5.0f);
        EXPECT_EQ(device.Device.Maker->LastClearSensorInfoMode, 1);
    }
}

TEST(HARTOstGenericBatch, SensorTableReadWalksEveryPoint)
{
    TOstInProcessDevice device(OstSimDevice());
    device.Device.Maker->SetSensorTable({{4.0f, 0.0f, 39, 0, 0}, {12.0f, 5.0f, 39, 0, 0}, {20.0f, 10.0f, 39, 0, 0}});
    auto e = OstEngine();
    e->PrepareCalTableReadBatch();
    // The loop stops at the total reported with the points, so three points take three requests
    // and there is no extra read to find the end.
    EXPECT_EQ(OstWalk(*e, device), (QStringList{"150/0", "150/1", "150/2"}));
    uint8_t total = 0;
    EXPECT_EQ(e->GetSensorCalibItem(2, total).UnCal, 20.0f);
    EXPECT_EQ(total, 3);
}

TEST(HARTOstGenericBatch, MeasurementAndStatusBatches)
{
    TOstInProcessDevice device(OstSimDevice());
    device.Device.Maker->Level = 3.5f;
    device.Device.Maker->Totalizer1 = 12.0f;
    auto e = OstEngine();
    e->PrepareMeasBatch();
    EXPECT_EQ(OstWalk(*e, device), (QStringList{"1", "2", "3", "128", "129"}));
    EXPECT_EQ(e->GetMeasBlock()->LEV(), 3.5f);
    EXPECT_EQ(e->GetMeasBlock()->TOT1(), 12.0);
    // The record keeps growing over the walks, so it is emptied before the next batch is checked.
    device.Requests.clear();
    e->PrepareGetDeviceStatusBatch();
    EXPECT_EQ(OstWalk(*e, device), (QStringList{"128"}));
    e->PrepareStartInfoBatch();
    // For this engine the start information needs no request, and preparing it also removes the
    // steps of the batch before.
    EXPECT_TRUE(e->IsBatchListEmpty());
}

TEST(HARTOstGenericBatch, LoadDefaultAndFailureCurrent)
{
    TOstInProcessDevice device(OstSimDevice({{12, 0}}));
    auto e = OstEngine();
    e->PrepareLoadDefaultBatch(3);
    EXPECT_EQ(OstWalk(*e, device), (QStringList{"130/1", "135", "130/0"}));
    EXPECT_EQ(device.Device.Maker->LastLoadDefaultMode, 3);
    device.Requests.clear();
    // Writes 2 to parameter 12 without any parameter being checked, so the user's selection does
    // not matter here.
    e->PrepareSetHibaAram22mABatch();
    EXPECT_EQ(OstWalk(*e, device), (QStringList{"130/1", "132/12", "130/0"}));
    EXPECT_EQ(device.Device.Maker->Parameters[12].Value, 2.0);
}

TEST(HARTOstGenericBatch, DeviceIdBatchNeedsADeviceThatTakesIt)
{
    auto plain = OstEngine();
    plain->PrepareMeasBatch();
    EXPECT_FALSE(plain->PrepareWriteOstDevID(0x42));
    // A refusal must leave the measurement batch prepared above as it was. The list would be empty
    // if the engine cleared it before finding out that it cannot write an identifier.
    EXPECT_FALSE(plain->IsBatchListEmpty()); // nothing prepared, nothing cleared

    TOstInProcessDevice device(OstSimDevice());
    auto e = OstEngine<THART_OstGenericWithID>();
    ASSERT_TRUE(e->PrepareWriteOstDevID(0x00ABCD));
    EXPECT_EQ(OstWalk(*e, device), (QStringList{"130/1", "140", "130/0"}));
    // Both sides are compared: the engine takes over the new identifier and the device has stored
    // the same one.
    EXPECT_EQ(e->GetDeviceIDData().DevID, 0x00ABCDu);
    EXPECT_EQ(device.Device.DeviceID, 0x00ABCDu);
}
