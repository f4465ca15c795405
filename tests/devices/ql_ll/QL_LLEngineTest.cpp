// The QL_QF and LL_LF engines: their batches, the reply no layer takes as a slave
// error, the mode and status texts, and the registry rows.

#include "../MeasBlockTestUtil.h"
#include "DevHartOstQL_LL.h"
#include "DevIdentDataHolder.h"
#include "DeviceRegistry.h"
#include "HARTOstQL_LL.h"
#include "HartEngineTestUtil.h"
#include "QL_LLDevices.h"

#include <gtest/gtest.h>

using namespace hartenginetest;

namespace {

// Builds a bare engine, with no network or window, and gives it an identity before use. The type
// field comes from the class's own DeviceTypeID, so the literal 21 and 20 checked below also pin
// those constants.
template <class T> std::unique_ptr<T> NewTwin()
{
    std::unique_ptr<T> e(NewObject<T>(nullptr));
    e->SetDeviceIDData(TDevice{true, 0, 0x001501, 151, T::DeviceTypeID, 1, 5});
    return e;
}


} // namespace

TEST(QL_LLEngine, TheTwinsReadTheirBatchesAndCallLeftRepliesSlaveErrors)
{
    auto ql = NewTwin<THART_OstQL_QF>();
    auto ll = NewTwin<THART_OstLL_LF>();
    EXPECT_EQ(ql->DeviceIdentData()->TypeID(), 21);
    EXPECT_EQ(ll->DeviceIdentData()->TypeID(), 20);
    EXPECT_EQ(ql->GetClassName(), QStringLiteral("HART_OstQL_QF"));
    EXPECT_EQ(ll->GetClassName(), QStringLiteral("HART_OstLL_LF"));
    // The casts to the common base give the list one element type, so both engines go through
    // exactly the same checks.
    for (THART_OstQL_LL *e : {static_cast<THART_OstQL_LL *>(ql.get()), static_cast<THART_OstQL_LL *>(ll.get())}) {
        e->PrepareMeasBatch();
        EXPECT_EQ(BatchCommands(*e), (std::vector<std::string>{"1", "2", "128"}));
        // The AddBatchTo_ methods add to the list that is there. Without clearing, the commands 1,
        // 2 and 128 of the measuring batch would still stand before the status batch.
        e->ClearBatchList();
        e->AddBatchTo_GetDeviceStatusBatch();
        EXPECT_EQ(BatchCommands(*e), (std::vector<std::string>{"128"}));
        e->ClearBatchList();
        e->AddBatchTo_StartInfoBatch();
        EXPECT_EQ(BatchCommands(*e), (std::vector<std::string>{"15", "128"}));
        // A command no layer takes, and a maker reply too short for its parser.
        e->SetReceivedTransmittedCmdNum(0, 199);
        EXPECT_EQ(ReplyLong(*e, 199, Bytes("00")), cerr_SLAVEERROR);
        // The read is started before its reply is handed in, so that the 128 reply meets an engine
        // that has asked for it.
        e->RdDevVar_Vol();
        EXPECT_EQ(ReplyLong(*e, 128, Bytes("0000")), cerr_SLAVEERROR);
    }
}

TEST(QL_LLEngine, StatusAndModeTexts)
{
    // "Ok" needs a word of zero: 0x0008 sets only a bit without a text and gives an empty string
    // instead. 0x0005 sets bits 0 and 2, and the text of bit 0, Err0, wins over the Err3 that
    // 0x0004 gives alone.
    const devicetest::TBlockTextCase cases[] = {
        {0, "Ok", ""},
        {0x0008, "", ""},
        {0x0005, "Err0 -> Sensor error or exceeding default range by more than 10%", "Err0"},
        {0x0004, "Err3 -> Programming error: same value in P0 and P1", "Err3"},
        {0x0002, "Err1 -> Memory error", "Err1"}};
    auto e = NewTwin<THART_OstQL_QF>();
    devicetest::ExpectStatusTexts(*e->MeasBlock(), cases);
    // Mode 1 reads differently on the two twins, and mode 3 has a text on QL_QF only. A mode
    // without a text gives empty strings in both the long and the short form.
    const struct
    {
        uint16_t Mode;
        const char *QL;
        const char *QLShort;
        const char *LL;
        const char *LLShort;
    } modes[] = {{1, "Pressure", "Press.", "Temperature", "Temp."}, {3, "Level", "Lev", "", ""}, {4, "", "", "", ""}};
    auto ll = NewTwin<THART_OstLL_LF>();
    for (const auto &m : modes) {
        SCOPED_TRACE(m.Mode);
        // The mode is the second field of THART_ERRSTAT; the error word before it stays 0.
        e->MeasBlock()->SetES(THART_ERRSTAT{0, m.Mode});
        ll->MeasBlock()->SetES(THART_ERRSTAT{0, m.Mode});
        EXPECT_EQ(e->MeasBlock()->GetModeStateInStr(), QString::fromUtf8(m.QL));
        EXPECT_EQ(e->MeasBlock()->GetShortModeStateInStr(), QString::fromUtf8(m.QLShort));
        EXPECT_EQ(ll->MeasBlock()->GetModeStateInStr(), QString::fromUtf8(m.LL));
        EXPECT_EQ(ll->MeasBlock()->GetShortModeStateInStr(), QString::fromUtf8(m.LLShort));
    }
}

TEST(QL_LLDevices, TheRegistryRowsGiveTheTwinsTheirControllersAndLists)
{
    // The rows must be in the registry before Create is called, since it finds the controller
    // through them.
    RegisterQL_LLDevices();
    const struct
    {
        // 0x15 and 0x14 are the 21 and 20 of the engine test. Only the type differs between the
        // two identities built below, so it alone decides which controller comes back.
        uint16_t Type;
        const char *List;
        const char *Class;
    } rows[] = {{0x15, "DevOstQL_QF_ParameterList", "OstQL_QF_Device"},
                {0x14, "DevOstLL_LF_ParameterList", "OstLL_LF_Device"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Type);
        TDevice ident{true, 0, 0x0001, 151, row.Type, 1, 5};
        std::unique_ptr<TDev_HartGeneric> c(TDeviceRegistry::Create(ident, nullptr, 1, 0));
        // The cast goes to the twins' common base and so fits both rows; the class name and the
        // list name below tell which twin it is.
        auto *twin = qobject_cast<TDev_HartOstQL_LL *>(c.get());
        ASSERT_NE(twin, nullptr);
        ASSERT_NE(twin->Engine(), nullptr);
        EXPECT_EQ(twin->Engine()->DeviceIdentData()->TypeID(), row.Type);
        EXPECT_EQ(twin->GetParameterListResName(), QString::fromLatin1(row.List));
        EXPECT_EQ(twin->GetClassName(), QString::fromLatin1(row.Class));
    }
}
