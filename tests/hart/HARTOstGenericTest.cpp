// The maker-generic engine: its state, the requests of the maker commands and what
// their replies store.

#include "HartOstTestUtil.h"

#include "DevIdentDataHolder.h"
#include "HARTEncoding.h"
#include "HARTOstGenMBlock.h"
#include "VMTContainer.h"
#include "VMTContainerV3.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace hartenginetest;
using namespace hartosttest;

namespace {

using TOstBuild = std::function<bool(THART_OstGeneric &)>;

// "82 97 10 12 34 56 <rest>": a request of the maker commands to Hart5Key.
QByteArray OstRequest(const char *rest)
{
    // 0x82 opens a long-address request, so rest begins at the command byte, followed by the data
    // length and the data: "80 00" is command 128 with no data, "83 01 03" is command 131 with the
    // one byte 3.
    return Request((QByteArray("82 97 10 12 34 56 ") + rest).constData());
}

// ES 0x0000/0x0011, then the bytes.
QByteArray OstES(const char *rest = "") { return Bytes((QByteArray("0000 0011 ") + rest).constData()); }

// Appends to the V3 table and leaves the V3 mode on, so a test that wants the older table must
// switch back afterwards. It returns void because the fatal ASSERT needs that; such a failure
// leaves only this helper, not the calling test.
void OstFillV3Table(THART_OstGeneric &e, std::initializer_list<std::pair<double, double>> pairs)
{
    e.SetNewVMTTableModeOn(true);
    TVMTableItems_V3 *t = e.NewVMT_Table()->VMTable();
    for (const auto &[in, out] : pairs) {
        ASSERT_NE(t->AddNewItem(in, out, QString()), nullptr);
    }
}

} // namespace

// --- state ---

TEST(HARTOstGeneric, CreationDefaults)
{
    std::unique_ptr<THART_OstGeneric> e(NewObject<THART_OstGeneric>(nullptr));
    EXPECT_EQ(e->GetClassName(), QStringLiteral("HART_OstGeneric"));
    EXPECT_EQ(e->DeviceIdentData()->FactoryID(), 151);
    EXPECT_EQ(e->GetParamCheckedNum(), 0);
    // 255 stands for no index, and below for no factory reset result yet; it lies above the valid
    // parameter indexes 0 to 201.
    EXPECT_EQ(e->GetFirstCheckedParam(), 255);
    EXPECT_EQ(e->GetFactoryResetState(), 255);
    EXPECT_EQ(e->UserRemoteModeSettings(), TRemoteModeEnTypes{tRemMEnT_NormalMode});
    EXPECT_EQ(e->FP00NumberID, -1);
    EXPECT_FALSE(e->NewVMTTableModeOn());
    EXPECT_TRUE(e->EnabledReadPollingParametersAtPolling());
    EXPECT_NE(e->GetMeasBlock(), nullptr);
    const TVMTableItems_V3 *t = e->NewVMT_Table()->VMTable();
    EXPECT_EQ(e->NewVMT_Table()->parent(), e.get());
    EXPECT_EQ(t->TableMaxSize(), 32);
    EXPECT_EQ(t->Count(), 0);
    EXPECT_EQ(t->InputValueUnitCode(), 45);
    EXPECT_EQ(t->OutputValueUnitCode(), 43);
    EXPECT_EQ(t->UserInputValueUnitCode(), 45);
    EXPECT_EQ(t->UserOutputValueUnitCode(), 43);
    EXPECT_EQ(t->InputValueUnitStr(), GetHARTUnitStrByCode(45));
    const TVMTHolder *older = e->VMT_Table();
    EXPECT_EQ(older->parent(), e.get());
    EXPECT_EQ(older->TableMaxSize(), 32);
    EXPECT_EQ(older->GetTableSize(), 0);
    EXPECT_EQ(older->InputDimStr(), GetHARTUnitStrByCode(45));
    EXPECT_EQ(older->OutputDimStr(), GetHARTUnitStrByCode(43));
}

TEST(HARTOstGeneric, CheckedParametersStayInsideTheTable)
{
    auto e = OstEngine();
    // The table holds the indexes 0 to 201. 202 is ignored without an error, and 201 is the last
    // one that can be checked.
    e->SetParamChecked(202, true);
    EXPECT_EQ(e->GetParamCheckedNum(), 0);
    e->SetParamChecked(201, true);
    // The search starts after the given index. 255 means none left and also maps to itself, so
    // feeding each result back in stays at the end.
    EXPECT_EQ(e->GetNextCheckedParam(200), 201);
    EXPECT_EQ(e->GetNextCheckedParam(201), 255);
    EXPECT_EQ(e->GetNextCheckedParam(255), 255);
    e->SetParamChecked(4, true);
    EXPECT_EQ(e->GetFirstCheckedParam(), 4);
    EXPECT_EQ(e->GetParamCheckedNum(), 2);
    e->ClearParamTableChecked();
    EXPECT_EQ(e->GetFirstCheckedParam(), 255);
    e->SetParam(-1, 5.0);
    e->SetParam(202, 5.0);
    EXPECT_EQ(e->GetParam(202).Value, 0.0);
    EXPECT_TRUE(e->GetParam(-1).Status.isEmpty());
    // Starts at 9 so that the 0 at the end shows the getter wrote the total, even for an index it
    // has no point for.
    uint8_t total = 9;
    // Points can be set up to 7; index 8 is dropped, and reading it gives a point with zeros.
    e->SetSensorCalibItem(8, 1.0f, 2.0f);
    e->SetSensorCalibItem(7, 1.0f, 2.0f);
    EXPECT_EQ(e->GetSensorCalibItem(8, total).UnCal, 0.0f);
    EXPECT_EQ(e->GetSensorCalibItem(7, total).Output, 2.0f);
    EXPECT_EQ(e->GetSensorCalibItem(11, total).UnCal, 0.0f);
    EXPECT_EQ(total, 0);
}

TEST(HARTOstGeneric, RemoteModeOfTheCheckedParameters)
{
    auto e = OstEngine();
    e->SetParamChecked(55, true);
    e->SetParamChecked(86, true);
    // Parameters 55 and 86 belong to different modes; with both checked the answer is the mode of
    // 86, and it becomes that of 55 once 86 is unchecked. 120 needs no special mode.
    EXPECT_EQ(e->GetCheckedParamsRemoteMode(), tRemMEnT_SensAndDiagMode);
    e->SetParamChecked(86, false);
    EXPECT_EQ(e->GetCheckedParamsRemoteMode(), tRemMEnT_FactCalMode);
    e->SetParamChecked(55, false);
    e->SetParamChecked(120, true);
    EXPECT_EQ(e->GetCheckedParamsRemoteMode(), tRemMEnT_NormalMode);
}

TEST(HARTOstGeneric, InitResetsTheTablesAndKeepsWhatSurvives)
{
    auto e = OstEngine();
    ASSERT_NE(e->VMT_Table()->AddNewItem(1, 1, QString()), nullptr);
    // The helper switches to the V3 mode, so the first Init empties that table and leaves the pair
    // in the older one.
    OstFillV3Table(*e, {{1, 1}, {2, 2}});
    e->SetParam(3, 7.0);
    e->SetParamChecked(3, true);
    e->SetPassword(1234);
    e->SetNewPassword(4321);
    e->FErrStat = {1, 2};
    e->FP00NumberID = 0;
    e->FNewDeviceDevID = 0x42;
    e->SetSensorCalibAutoExitOn(true);
    e->SetUserRemoteModeSettings({tRemMEnT_FactCalMode});
    ASSERT_TRUE(e->EnterFactCalMode());
    e->Init();
    EXPECT_EQ(e->NewVMT_Table()->VMTable()->Count(), 0);
    EXPECT_EQ(e->VMT_Table()->GetTableSize(), 1); // only the active table is emptied
    e->SetNewVMTTableModeOn(false);
    OstFillV3Table(*e, {{1, 1}});
    // The helper has just switched the V3 mode on again. Without this line Init would empty the V3
    // table a second time and the older one would keep its pair.
    e->SetNewVMTTableModeOn(false);
    e->Init();
    EXPECT_EQ(e->VMT_Table()->GetTableSize(), 0);
    EXPECT_EQ(e->NewVMT_Table()->VMTable()->Count(), 1);
    EXPECT_EQ(e->GetParam(3).Value, 0.0);
    EXPECT_EQ(e->GetParamCheckedNum(), 0);
    EXPECT_EQ(e->GetPassword(), 0);
    EXPECT_EQ(e->GetNewPassword(), 0);
    EXPECT_EQ(e->GetAktRemoteModeIndex(), 0);
    EXPECT_FALSE(e->FSensorCalibAutoExitOn);
    // The status words, the P00 number, the new device id and the user's remote mode settings
    // survive Init, while parameters, checks, passwords, the remote mode index and the auto exit
    // flag are reset.
    EXPECT_EQ(e->ErrStat(), (THART_ERRSTAT{1, 2}));
    EXPECT_EQ(e->FP00NumberID, 0);
    EXPECT_EQ(e->FNewDeviceDevID, 0x42u);
    EXPECT_EQ(e->UserRemoteModeSettings(), TRemoteModeEnTypes{tRemMEnT_FactCalMode});
}

// --- requests ---

TEST(HARTOstGeneric, BuildersSendTheExactRequestFrames)
{
    struct TCase
    {
        const char *Name;
        TOstBuild Build;
        QByteArray Expected;
    };
    // Several rules meet in these bytes. Passwords in 130 and 139 go as BCD, so 907 becomes 09 07,
    // while 191 sends its password as a plain number, 0x7E19 as 7E 19. Device ids are cut to 24
    // bits, so 0x01ABCDEF goes as AB CD EF, and an access code of 0 is left out, which shortens
    // the data from five bytes to three. The two delete steps both start from index 1: the (1, 1)
    // pair goes to index 1 and the closing zeros to index 2.
    const TCase cases[] = {
        {"128", [](THART_OstGeneric &e) { return e.RdDevVar_Vol(); }, OstRequest("80 00")},
        {"129", [](THART_OstGeneric &e) { return e.RdDevVar_Flow(); }, OstRequest("81 00")},
        {"130 password 1234 as BCD, mode 1", [](THART_OstGeneric &e) { return e.EnterExit(1234, 1); },
         OstRequest("82 03 12 34 01")},
        {"130 exit with the user's password", [](THART_OstGeneric &e) { e.SetPassword(907); return e.ExitRemote(); },
         OstRequest("82 03 09 07 00")},
        {"130 sensor calibration", [](THART_OstGeneric &e) { return e.EnterSensCalMode(); },
         OstRequest("82 03 00 00 AA")},
        {"131", [](THART_OstGeneric &e) { return e.RdParam(3); }, OstRequest("83 01 03")},
        {"131 P00", [](THART_OstGeneric &e) { e.FP00NumberID = 0; return e.RdSpecP00Param(); },
         OstRequest("83 01 00")},
        {"132 value as single", [](THART_OstGeneric &e) { e.SetParam(5, 1.5); return e.WrParam(5); },
         OstRequest("84 05 05 3F C0 00 00")},
        {"132 a counting parameter also goes as single",
         [](THART_OstGeneric &e) {
             // 65536 is 2^16, so as a single it is 47 80 00 00; sent as an integer it would be 00
             // 01 00 00.
             e.SetParam(9, 65536.0);
             return e.WrParam(9);
         },
         OstRequest("84 05 09 47 80 00 00")},
        {"133 table size", [](THART_OstGeneric &e) { return e.RdVMTPair(0); }, OstRequest("85 01 00")},
        {"134 a pair of the table",
         [](THART_OstGeneric &e) {
             // Pairs are counted from 1 in the request, so index 2 picks the second entry: 2.0 is
             // 40 00 00 00 and 20.0 is 41 A0 00 00.
             OstFillV3Table(e, {{1, 10}, {2, 20}});
             return e.WrVMTPair(2);
         },
         OstRequest("86 09 02 40 00 00 00 41 A0 00 00")},
        {"134 pair as (1, 1)", [](THART_OstGeneric &e) { e.FLastRDWRIndex = 1; return e.WrWMT1_1ValueItem(); },
         OstRequest("86 09 01 3F 80 00 00 3F 80 00 00")},
        {"134 closing pair after the table",
         [](THART_OstGeneric &e) {
             // The closing pair of zeros follows the last one, so three pairs put it at index 4.
             OstFillV3Table(e, {{1, 10}, {2, 20}, {3, 30}});
             return e.WrVMTZeroItem();
         },
         OstRequest("86 09 04 00 00 00 00 00 00 00 00")},
        {"134 a pair of the older table",
         [](THART_OstGeneric &e) {
             e.VMT_Table()->AddNewItem(3, 30, QString());
             return e.WrVMTPair(1);
         },
         OstRequest("86 09 01 40 40 00 00 41 F0 00 00")},
        {"134 closing pair of the delete", [](THART_OstGeneric &e) { e.FLastRDWRIndex = 1; return e.WrDelVMTZeroItem(); },
         OstRequest("86 09 02 00 00 00 00 00 00 00 00")},
        {"135", [](THART_OstGeneric &e) { return e.LdDefault(3); }, OstRequest("87 01 03")},
        {"139 new password as BCD", [](THART_OstGeneric &e) { e.SetNewPassword(4321); return e.WritePassword(); },
         OstRequest("8B 02 43 21")},
        {"140 with the access code", [](THART_OstGeneric &e) { return e.WriteOstDevIDCmd140(0x5A3C, 0xABCDEF); },
         OstRequest("8C 05 5A 3C AB CD EF")},
        {"140 without a code", [](THART_OstGeneric &e) { return e.WriteOstDevIDCmd140(0, 0x01ABCDEF); },
         OstRequest("8C 03 AB CD EF")},
        {"150", [](THART_OstGeneric &e) { return e.RdSensCalTableItem(4); }, OstRequest("96 01 04")},
        {"151 learn of point 3 sends 131",
         [](THART_OstGeneric &e) {
             // Learning is marked by adding 128 to the point's index: 3 becomes 131, or 0x83. 4.0
             // and 0.5 follow as singles.
             e.SetSensorCalibItem(3, 4.0f, 0.5f);
             return e.WrSensCalTableItem(3, true);
         },
         OstRequest("97 09 83 40 80 00 00 3F 00 00 00")},
        {"151 point 11 writes the values of point 3",
         [](THART_OstGeneric &e) {
             // Index 11 goes out as 0x0B, but its values are those of point 3; only that point is
             // filled here, so another source would not give 4.0 and 0.5.
             e.SetSensorCalibItem(3, 4.0f, 0.5f);
             return e.WrSensCalTableItem(11, false);
         },
         OstRequest("97 09 0B 40 80 00 00 3F 00 00 00")},
        {"152 restore", [](THART_OstGeneric &e) { return e.RestoreSensCalTable(); }, OstRequest("98 01 FF")},
        {"153 first calibration", [](THART_OstGeneric &e) { return e.ClearSensorInfo_FirstCalib(); },
         OstRequest("99 01 01")},
        {"191 mode, then the plain password", [](THART_OstGeneric &e) { return e.FactoryReset(0x7E19, 2); },
         OstRequest("BF 03 02 7E 19")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto e = OstEngine();
        EXPECT_TRUE(c.Build(*e));
        EXPECT_EQ(e->GetOutgoingFrame().toHex(' '), c.Expected.toHex(' '));
    }
}

TEST(HARTOstGeneric, RequestsThatCannotBeBuiltLeaveNothingToSend)
{
    struct TCase
    {
        const char *Name;
        bool WithAddress;
        TOstBuild Build;
    };
    const TCase cases[] = {
        {"no long address: 128", false, [](THART_OstGeneric &e) { return e.RdDevVar_Vol(); }},
        {"no long address: 130", false, [](THART_OstGeneric &e) { return e.EnterRemote(); }},
        {"no long address: 131", false, [](THART_OstGeneric &e) { return e.RdParam(1); }},
        {"no long address: 191", false, [](THART_OstGeneric &e) { return e.FactoryReset(1, 1); }},
        {"132 above the table", true, [](THART_OstGeneric &e) { return e.WrParam(202); }},
        {"134 pair 0", true, [](THART_OstGeneric &e) { OstFillV3Table(e, {{1, 1}}); return e.WrVMTPair(0); }},
        {"134 a pair the table lacks", true,
         [](THART_OstGeneric &e) { OstFillV3Table(e, {{1, 1}}); return e.WrVMTPair(2); }},
        {"134 closing pair of a full table", true,
         [](THART_OstGeneric &e) {
             // Two pairs fill a table whose limit is then lowered to 2, so the closing pair would
             // need index 3 and has no room.
             OstFillV3Table(e, {{1, 1}, {2, 2}});
             e.SetVMTTableMaxSize(2);
             return e.WrVMTZeroItem();
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto e = c.WithAddress ? OstEngine() : std::unique_ptr<THART_OstGeneric>(NewObject<THART_OstGeneric>(nullptr));
        // With an address this must succeed and leaves a frame behind. Without one it fails as
        // well, and the second half of the condition lets that pass.
        ASSERT_TRUE(e->RdDevVar_Flow() || !c.WithAddress); // an earlier request that must not go out again
        EXPECT_FALSE(c.Build(*e));
        // A failed builder has to clear the frame as well as return false, or the caller could
        // send the previous request in place of this one.
        EXPECT_TRUE(e->GetOutgoingFrame().isEmpty());
        EXPECT_FALSE(e->GetLastQueryErrorStr().isEmpty());
    }
}

TEST(HARTOstGeneric, BatchStepAtIndex255SendsNothing)
{
    auto e = OstEngine();
    ASSERT_TRUE(e->RdDevVar_Vol());
    // 255 is the end mark of a batch. The step then returns true with an empty frame, which tells
    // a finished batch apart from a request that could not be built and returns false.
    e->FLastRDWRIndex = 255;
    for (const TOstBuild &step : std::vector<TOstBuild>{
             [](THART_OstGeneric &x) { return x.RdParamForBatch(); },
             [](THART_OstGeneric &x) { return x.WrParamForBatch(); },
             [](THART_OstGeneric &x) { return x.RdVMTForBatch(); },
             [](THART_OstGeneric &x) { return x.WrVMTForBatch(); },
             [](THART_OstGeneric &x) { return x.RDCalTableItemForBatch(); },
             [](THART_OstGeneric &x) { return x.WRCalTableItemForBatch(); },
             [](THART_OstGeneric &x) { return x.WRCalTableItemForBathcLearn(); },
             [](THART_OstGeneric &x) { return x.DelCalTableItemForBatch(); }}) {
        // A fresh frame before each step, so an empty one afterwards was emptied by that step.
        ASSERT_TRUE(e->RdDevVar_Vol());
        EXPECT_TRUE(step(*e));
        EXPECT_TRUE(e->GetOutgoingFrame().isEmpty());
    }
}

TEST(HARTOstGeneric, CommandNamesFollowTheRemoteModeAndIndex)
{
    auto e = OstEngine();
    ASSERT_TRUE(e->EnterSensCalMode());
    EXPECT_EQ(e->GetCommandNameStr(130), QStringLiteral("Enter remote calibration mode..."));
    // The name of an exit depends on the mode being left. The first exit still knows the
    // calibration mode; the second finds it already left and falls back to programming.
    ASSERT_TRUE(e->ExitRemote());
    EXPECT_EQ(e->GetCommandNameStr(130), QStringLiteral("Exit remote calibration mode..."));
    ASSERT_TRUE(e->ExitRemote());
    EXPECT_EQ(e->GetCommandNameStr(130), QStringLiteral("Exit remote programming mode..."));
    // Mode 7 is neither an exit nor a mode with a name of its own, so the neutral text appears.
    ASSERT_TRUE(e->EnterExit(0, 7));
    EXPECT_EQ(e->GetCommandNameStr(130), QStringLiteral("Enter/Exit remote programming mode"));
    ASSERT_TRUE(e->RdParam(5));
    EXPECT_EQ(e->GetCommandNameStr(131), QStringLiteral("Read Parameter (P05)"));
    EXPECT_EQ(e->GetCommandNameStr(132), QStringLiteral("Write Parameter (P05)"));
    ASSERT_TRUE(e->RdVMTPair(0));
    EXPECT_EQ(e->GetCommandNameStr(133), QStringLiteral("Read single data pair from VM table, read table size..."));
    // The name shows the pair count and then the index, so the table has to be filled first: two
    // pairs and index 1 give 02/01. The closing pair takes index 3, one past the table, and gets
    // its own text.
    OstFillV3Table(*e, {{1, 1}, {2, 2}});
    ASSERT_TRUE(e->RdVMTPair(1));
    EXPECT_EQ(e->GetCommandNameStr(133), QStringLiteral("Read single data pair from VM table (02/01)"));
    ASSERT_TRUE(e->WrVMTZeroItem());
    EXPECT_EQ(e->GetCommandNameStr(134), QStringLiteral("Write single data pair to VM table (Closing item)"));
    EXPECT_EQ(e->GetCommandNameStr(191), QStringLiteral("Perform a Factory Reset"));
    EXPECT_EQ(e->GetCommandNameStr(171), QString());
    EXPECT_EQ(e->GetCommandNameStr(1), QStringLiteral("Read primary variable"));
}

// --- replies ---

TEST(HARTOstGeneric, RepliesAtTheirMinimumAreTakenAndOneByteShortAreRefused)
{
    struct TCase
    {
        uint16_t Cmd;
        // Counts three bytes more than the data handed to ReplyLong. Command 128 needs 25, so 22
        // data bytes: 4 of status words, two units of 1 and four values of 4.
        int Minimum;
        bool StoresStatus; // the response text is stored before the length test
    };
    const TCase cases[] = {{128, 25, false}, {129, 26, false}, {130, 7, false},  {131, 14, true},
                           {132, 14, true},  {133, 19, false}, {134, 19, false}, {135, 7, false},
                           {139, 9, false},  {140, 10, false}, {150, 23, true},  {151, 9, true},
                           {152, 8, false},  {153, 7, false},  {191, 8, false}};
    for (const TCase &c : cases) {
        for (const int missing : {0, 1}) {
            SCOPED_TRACE(QStringLiteral("command %1, %2 byte(s) short").arg(c.Cmd).arg(missing).toStdString());
            // The engine with id support is used because the plain one rejects even a full-length
            // reply to 140.
            auto e = OstEngine<THART_OstGenericWithID>();
            // No request is built, so the index and the command number are set by hand; entry 2 is
            // where a stored status would land.
            e->FLastRDWRIndex = 2;
            e->SetParamStatus(2, QStringLiteral("old"));
            // Marks that no zero-filled reply can produce: they stay after a short reply and
            // become zero after a full one.
            e->FErrStat = {0xAAAA, 0x5555};
            int changes = 0;
            e->SetOnChange([&changes](QObject *, uint8_t) { ++changes; });
            e->SetReceivedTransmittedCmdNum(c.Cmd, c.Cmd);
            const QByteArray data(c.Minimum - 3 - missing, '\0');
            const TComError r = ReplyLong(*e, c.Cmd, data);
            EXPECT_EQ(r, missing ? cerr_UNKOWNCMD : cerr_OK);
            EXPECT_EQ(changes, missing ? 0 : 1);
            if (missing) {
                EXPECT_EQ(e->ErrStat(), (THART_ERRSTAT{0xAAAA, 0x5555}));
                uint8_t total = 0;
                const QString status = c.Cmd < 150 ? e->GetParam(2).Status : e->GetSensorCalibItem(2, total).Status;
                // Sensor points start with an empty status, so 152, 153 and 191 must leave it
                // empty, while 150 and 151 have already written OK!, and 131 and 132 have replaced
                // "old". For the other commands below 150 the status is not compared.
                if (c.Cmd == 131 || c.Cmd == 132 || c.Cmd >= 150) {
                    EXPECT_EQ(status, c.StoresStatus ? QStringLiteral("OK!") : QString());
                }
                EXPECT_EQ(e->GetMeasBlock()->Valid(), false);
            } else {
                EXPECT_EQ(e->ErrStat(), THART_ERRSTAT{});
            }
        }
    }
}

TEST(HARTOstGeneric, MeasurementRepliesFillTheBlock)
{
    auto e = OstEngine();
    e->SetReceivedTransmittedCmdNum(128, 128);
    // Units precede their values: 0x2D is 45 for 1.5 and 0x2C is 44 for 2.5, then come the
    // percentage 50 and the current 12.
    ASSERT_EQ(ReplyLong(*e, 128, Bytes("0001 0085 2D") + F(1.5f) + Bytes("2C") + F(2.5f) + F(50.0f) + F(12.0f)), cerr_OK);
    const THART_OstGenericMeasBlock *m = e->GetMeasBlock();
    EXPECT_TRUE(m->Valid());
    EXPECT_EQ(e->ErrStat(), (THART_ERRSTAT{1, 0x85}));
    EXPECT_EQ(m->GetES(), (THART_ERRSTAT{1, 0x85}));
    EXPECT_FALSE(m->PV_Valid()); // error bit 0
    EXPECT_EQ(m->PV(), 1.5f);
    EXPECT_EQ(m->PVUnitCode(), 45);
    EXPECT_EQ(m->LEV(), 2.5f);
    EXPECT_EQ(m->SV(), 2.5f); // the level mirrored
    EXPECT_EQ(m->SVUnitCode(), 44);
    EXPECT_EQ(m->LEVpercent(), 50.0f);
    EXPECT_EQ(m->Current(), 12.0f);
    EXPECT_EQ(m->ModeState(), 5);

    e->SetReceivedTransmittedCmdNum(129, 129);
    ASSERT_EQ(ReplyLong(*e, 129, Bytes("0000 0001 2D") + F(1.0f) + Bytes("2C") + F(3.0f) + Bytes("28") + F(100.0f)
                                     + F(200.0f)),
              cerr_OK);
    // This reply has error word 0, so PV counts as valid again; the block is shared, and what 129
    // does not carry stays from 128.
    EXPECT_TRUE(m->PV_Valid());
    EXPECT_EQ(m->TOT1(), 100.0);
    EXPECT_EQ(m->TOT2(), 200.0);
    EXPECT_EQ(m->TOTUnitCode(), 0x28);
    EXPECT_EQ(m->LEVpercent(), 50.0f); // not in this reply
}

TEST(HARTOstGeneric, ParameterRepliesStoreIntoTheRequestedEntry)
{
    auto e = OstEngine();
    ASSERT_TRUE(e->RdParam(3));
    // The attribute 17 value travels as an unsigned integer; the reply's number is not used.
    ASSERT_EQ(ReplyLong(*e, 131, OstES("04 11 20 00 01 00 00")), cerr_OK);
    // 00 01 00 00 read as an integer is 65536; read as a single it would be a tiny number next to
    // zero.
    EXPECT_EQ(e->GetParam(3).Value, 65536.0);
    EXPECT_EQ(e->GetParam(3).Attrib, 17);
    EXPECT_EQ(e->GetParam(3).DimCode, 32);
    EXPECT_EQ(e->GetParam(3).Status, QStringLiteral("OK!"));
    EXPECT_EQ(e->GetParam(4).Value, 0.0);
    EXPECT_EQ(e->ErrStat(), (THART_ERRSTAT{0, 0x11}));

    // Number 250: status and ES only, and accepted.
    ASSERT_TRUE(e->RdParam(6));
    e->SetParam(6, 9.0);
    ASSERT_EQ(ReplyLong(*e, 131, Bytes("0001 0002 FA 00 20") + F(1.0f)), cerr_OK);
    EXPECT_EQ(e->GetParam(6).Value, 9.0);
    EXPECT_EQ(e->GetParam(6).Status, QStringLiteral("OK!"));
    EXPECT_EQ(e->ErrStat(), (THART_ERRSTAT{1, 2}));

    // An index above the table stores nothing but is accepted.
    ASSERT_TRUE(e->RdParam(230));
    ASSERT_EQ(ReplyLong(*e, 131, OstES("05 00 20") + F(1.0f)), cerr_OK);
    for (int i = 0; i < 202; ++i) {
        ASSERT_NE(e->GetParam(i).Value, 1.0);
    }
}

TEST(HARTOstGeneric, P00RepliesGoToTheDevicesCopy)
{
    auto e = OstEngine();
    // With the P00 number known, RdSpecP00Param diverts the reply into FSpecP00ParamItem, so
    // parameter 0 of the table keeps its 3.0.
    e->FP00NumberID = 0;
    e->SetParam(0, 3.0);
    ASSERT_TRUE(e->RdSpecP00Param());
    ASSERT_EQ(ReplyLong(*e, 131, OstES("00 00 2D") + F(4.0f)), cerr_OK);
    EXPECT_EQ(e->FSpecP00ParamItem.Value, 4.0);
    EXPECT_EQ(e->FSpecP00ParamItem.Status, QStringLiteral("OK!"));
    EXPECT_EQ(e->GetParam(0).Value, 3.0);
    // A 132 in between still reports into the copy; the next 131 ends that.
    ASSERT_TRUE(e->WrP00ParamForSpec());
    ASSERT_EQ(ReplyLong(*e, 132, OstES("00 00 2D") + F(3.0f)), cerr_OK);
    EXPECT_EQ(e->FSpecP00ParamItem.Value, 3.0);
    ASSERT_TRUE(e->RdParam(0));
    ASSERT_EQ(ReplyLong(*e, 131, OstES("00 00 2D") + F(5.0f)), cerr_OK);
    EXPECT_EQ(e->GetParam(0).Value, 5.0);
    EXPECT_EQ(e->FSpecP00ParamItem.Value, 3.0);
}

TEST(HARTOstGeneric, VMTableRepliesInV3Mode)
{
    auto e = OstEngine();
    e->SetNewVMTTableModeOn(true);
    TVMTableItems_V3 *t = e->NewVMT_Table()->VMTable();
    // Index 0 asks for the size: the byte 3 that follows the status words in the reply resizes the
    // table to three items.
    ASSERT_TRUE(e->RdVMTPair(0));
    ASSERT_EQ(ReplyLong(*e, 133, OstES("03 00 2D") + F(0) + Bytes("2B") + F(0)), cerr_OK);
    EXPECT_EQ(t->Count(), 3);
    EXPECT_TRUE(e->NewVMT_Table()->Valid());
    // Requests count pairs from 1 and the table from 0, so pair 2 lands in item 1.
    ASSERT_TRUE(e->RdVMTPair(2));
    ASSERT_EQ(ReplyLong(*e, 133, OstES("03 00 2C") + F(1.5f) + Bytes("28") + F(7.0f)), cerr_OK);
    const TVMTableItem_V3 *item = t->GetItem(1);
    EXPECT_EQ(item->InputValue(), 1.5);
    EXPECT_EQ(item->InputUnitCode(), 0x2C);
    EXPECT_EQ(item->OutputValue(), 7.0);
    EXPECT_EQ(item->OutputUnitCode(), 0x28);
    EXPECT_EQ(item->Status(), QStringLiteral("OK!"));
    EXPECT_TRUE(item->GetValueOkValid());
    EXPECT_TRUE(item->ItemDownloaded());

    // 134 keeps the size and updates only while the table is at least the device's size.
    ASSERT_TRUE(e->WrVMTPair(1));
    // The device reports 5 pairs against 3 here, so the reply is accepted but neither resizes the
    // table nor stores 9.0. With 3 reported below, the same values are stored.
    ASSERT_EQ(ReplyLong(*e, 134, OstES("05 00 2D") + F(9.0f) + Bytes("2B") + F(9.0f)), cerr_OK);
    EXPECT_EQ(t->Count(), 3);
    EXPECT_NE(t->GetItem(0)->InputValue(), 9.0);
    ASSERT_TRUE(e->WrVMTPair(1));
    ASSERT_EQ(ReplyLong(*e, 134, OstES("03 00 2D") + F(9.0f) + Bytes("2B") + F(9.0f)), cerr_OK);
    EXPECT_EQ(t->GetItem(0)->InputValue(), 9.0);
}

TEST(HARTOstGeneric, VMTableRepliesInOlderMode)
{
    auto e = OstEngine();
    TVMTHolder *t = e->VMT_Table();
    ASSERT_TRUE(e->RdVMTPair(0));
    ASSERT_EQ(ReplyLong(*e, 133, OstES("02 00 2D") + F(0) + Bytes("2B") + F(0)), cerr_OK);
    EXPECT_EQ(t->GetTableSize(), 2);
    EXPECT_TRUE(t->Valid());
    EXPECT_EQ(e->NewVMT_Table()->VMTable()->Count(), 0);
    ASSERT_TRUE(e->RdVMTPair(2));
    ASSERT_EQ(ReplyLong(*e, 133, OstES("02 00 2C") + F(1.5f) + Bytes("28") + F(7.0f)), cerr_OK);
    const TVMTItem *item = t->GetItem(1);
    EXPECT_EQ(item->InputValue(), 1.5f);
    EXPECT_EQ(item->InputDimStr(), GetHARTUnitStrByCode(0x2C));
    EXPECT_EQ(item->OutputValue(), 7.0f);
    EXPECT_EQ(item->OutputDimStr(), GetHARTUnitStrByCode(0x28));
    EXPECT_EQ(item->Status(), QStringLiteral("OK!"));
    EXPECT_TRUE(item->ValueOkValid());
    // A pair above the table stores nothing.
    ASSERT_TRUE(e->RdVMTPair(5));
    ASSERT_EQ(ReplyLong(*e, 133, OstES("02 00 2C") + F(9.0f) + Bytes("28") + F(9.0f)), cerr_OK);
    EXPECT_EQ(t->GetTableSize(), 2);
    ASSERT_TRUE(e->WrVMTPair(1));
    ASSERT_EQ(ReplyLong(*e, 134, OstES("03 00 2D") + F(9.0f) + Bytes("2B") + F(9.0f)), cerr_OK);
    EXPECT_NE(t->GetItem(0)->InputValue(), 9.0f);
    ASSERT_TRUE(e->WrVMTPair(1));
    ASSERT_EQ(ReplyLong(*e, 134, OstES("02 00 2D") + F(9.0f) + Bytes("2B") + F(9.0f)), cerr_OK);
    EXPECT_EQ(t->GetItem(0)->InputValue(), 9.0f);
}

TEST(HARTOstGeneric, PasswordIsTakenOnlyWithErrorWordZero)
{
    // The reply is accepted in both rounds, and only its error word decides: with 0 the engine's
    // own password becomes the new 2222, with 4 it stays 1111 although the reply echoes 2222.
    for (const char *es : {"0000 0040", "0004 0040"}) {
        SCOPED_TRACE(es);
        auto e = OstEngine();
        e->SetPassword(1111);
        e->SetNewPassword(2222);
        ASSERT_TRUE(e->WritePassword());
        ASSERT_EQ(ReplyLong(*e, 139, Bytes("2222") + Bytes(es)), cerr_OK);
        EXPECT_EQ(e->GetPassword(), QByteArray(es).startsWith("0000") ? 2222 : 1111);
    }
}

TEST(HARTOstGeneric, EnterReplyTellsWhetherTheDeviceIsLocked)
{
    auto e = OstEngine();
    std::vector<bool> told;
    // The flag says more than that a reply arrived. Both replies are accepted and carry 0x10, but
    // the first also has 0x40 set, which marks a locked device, so false is passed.
    e->SetOnEnterSuccess([&told](QObject *, bool ok) { told.push_back(ok); });
    ASSERT_TRUE(e->EnterRemote());
    ASSERT_EQ(ReplyLong(*e, 130, Bytes("0000 0050")), cerr_OK);
    ASSERT_TRUE(e->EnterRemote());
    ASSERT_EQ(ReplyLong(*e, 130, Bytes("0000 0010")), cerr_OK);
    EXPECT_EQ(told, (std::vector<bool>{false, true}));
    EXPECT_TRUE(e->DeviceIsRemoteMode());
    EXPECT_FALSE(e->DeviceIsLocked());
}

TEST(HARTOstGeneric, DeviceIdChangeTakesTheIdTheReplyReports)
{
    struct TCase
    {
        const char *Name;
        // What the device says its id is, which may differ from the 0x00ABCD requested; the engine
        // follows this one, not its own request.
        uint32_t ReplyId;
        bool FromNewAddress;
        uint32_t Expected;
    };
    const TCase cases[] = {
        {"confirmed from the old address", 0x00ABCD, false, 0x00ABCD},
        {"confirmed from the new address", 0x00ABCD, true, 0x00ABCD},
        {"another id reported", 0x000777, false, 0x000777},
        {"the old id reported", 0x123456, false, 0x123456},
        {"a zero id is no address", 0, false, 0x123456},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto e = OstEngine<THART_OstGenericWithID>();
        ASSERT_TRUE(e->WriteOstDevIDCmd140(hartost::WriteDevIDAccessCode, 0x00ABCD));
        // Until a reply reports it, the device keeps its id.
        EXPECT_EQ(e->GetDeviceIDData().DevID, 0x123456u);
        // The device may answer 140 from the old address or already from the new one, and the
        // engine has to take both.
        THART_Laddress from = e->FLaddress;
        if (c.FromNewAddress)
            from = THART_Laddress::FromV5(0x97, 0x10, 0x00ABCD);
        uint8_t id[3];
        WriteBE24(id, c.ReplyId);
        EXPECT_EQ(e->Process(LongReply(from, 140, OstES() + QByteArray(reinterpret_cast<char *>(id), 3))), cerr_OK);
        EXPECT_EQ(e->GetDeviceIDData().DevID, c.Expected);
        // The long address has to move with the id, or the next request would go to an address the
        // device has left.
        EXPECT_EQ(e->GetLongAddressDevID(), c.Expected);
    }
}

TEST(HARTOstGeneric, DeviceIdReplyOfADeviceWithoutTheCommandIsUnknown)
{
    auto e = OstEngine();
    // The plain engine can send 140 but does not handle its reply, so the id stays.
    ASSERT_TRUE(e->WriteOstDevIDCmd140(hartost::WriteDevIDAccessCode, 0x00ABCD));
    EXPECT_EQ(ReplyLong(*e, 140, OstES("00 AB CD")), cerr_UNKOWNCMD);
    EXPECT_EQ(e->GetDeviceIDData().DevID, 0x123456u);
    // A reply from an unrelated address is no reply of this device.
    auto withId = OstEngine<THART_OstGenericWithID>();
    ASSERT_TRUE(withId->WriteOstDevIDCmd140(hartost::WriteDevIDAccessCode, 0x00ABCD));
    // 0x00BEEF is neither the old id nor the requested one, so the frame is refused even by the
    // engine with id support.
    EXPECT_EQ(withId->Process(LongReply(THART_Laddress::FromV5(0x97, 0x10, 0x00BEEF), 140, OstES("00 BE EF"))),
              cerr_FRAMEERROR);
}

TEST(HARTOstGeneric, SensorRepliesStoreIntoTheCurrentPoint)
{
    auto e = OstEngine();
    ASSERT_TRUE(e->RdSensCalTableItem(2));
    ASSERT_EQ(ReplyLong(*e, 150, OstES("05 02 27") + F(4.0f) + F(0.5f) + Bytes("20") + F(21.0f)), cerr_OK);
    uint8_t total = 0;
    THART_OstGenSENSItem p = e->GetSensorCalibItem(2, total);
    EXPECT_EQ(total, 5);
    EXPECT_EQ(p.Index, 2);
    EXPECT_EQ(p.UnCal, 4.0f);
    EXPECT_EQ(p.Output, 0.5f);
    EXPECT_EQ(p.Extra, 21.0f);
    EXPECT_EQ(p.Status, QStringLiteral("OK!"));

    ASSERT_TRUE(e->WrSensCalTableItem(3, false));
    // The reply gives total 6 and index 5. The slot stays 3, the one requested; its Index field
    // and LastRDWRNewIndex take the 5.
    ASSERT_EQ(ReplyLong(*e, 151, OstES("06 05")), cerr_OK);
    EXPECT_EQ(e->LastRDWRNewIndex(), 5);
    EXPECT_EQ(e->GetSensorCalibItem(3, total).Index, 5);
    EXPECT_EQ(total, 6);

    // A point above 10: accepted, total and ES stored, no point touched.
    ASSERT_TRUE(e->RdSensCalTableItem(12));
    ASSERT_EQ(ReplyLong(*e, 150, Bytes("0000 0022 07 0C 27") + F(9.0f) + F(9.0f) + Bytes("20") + F(9.0f)), cerr_OK);
    EXPECT_EQ(e->SensorTable().Total, 7);
    for (const THART_OstGenSENSItem &item : e->SensorTable().Items) {
        EXPECT_NE(item.UnCal, 9.0f);
    }
    EXPECT_EQ(e->ErrStat(), (THART_ERRSTAT{0, 0x22}));

    ASSERT_TRUE(e->FactoryReset(hartost::FactoryResetPassword, 0));
    // Still 255 while no reply has come, so a caller can tell a pending reset from a result such
    // as 0x11.
    EXPECT_EQ(e->GetFactoryResetState(), 255);
    ASSERT_EQ(ReplyLong(*e, 191, OstES("11")), cerr_OK);
    EXPECT_EQ(e->GetFactoryResetState(), 0x11);
}

TEST(HARTOstGeneric, StatusQueriesReadTheWords)
{
    auto e = OstEngine();
    // One pair of words that makes the nine mode and lock queries below true at once.
    // DeviceCalibratingStatetOK works the other way round: it is false with these words and true
    // when they are clear.
    e->FErrStat = {0x8000, 0x2B78};
    EXPECT_TRUE(e->DeviceIsManualMode());
    EXPECT_TRUE(e->DeviceIsRemoteMode());
    EXPECT_TRUE(e->SimulationIsActive());
    EXPECT_TRUE(e->UserPSWIsPresent());
    EXPECT_TRUE(e->DeviceIsLocked());
    EXPECT_TRUE(e->DeviceIsUserLocked());
    EXPECT_TRUE(e->DeviceIsFactLocked());
    EXPECT_TRUE(e->DeviceIsDiagMode());
    EXPECT_TRUE(e->DeviceIsCalMode());
    EXPECT_FALSE(e->DeviceCalibratingStatetOK());
    e->FErrStat = {};
    EXPECT_FALSE(e->DeviceIsCalMode());
    EXPECT_TRUE(e->DeviceCalibratingStatetOK());
}
