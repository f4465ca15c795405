/*
 * Checks that identification values overwritten through the keeper can be brought back until a
 * command confirms them. The tests fill the engine's identification data, write new values through
 * the keeper, sometimes confirm a command, then restore and read the outcome from that same data
 * object. Keeper and tests share the data through the engine, so its lifetime matters, and the
 * last test ends it early.
 */
#include "HartEngineTestUtil.h"

#include "DevIdentDataHolder.h"
#include "HARTIdentWriteKeeper.h"

#include <gtest/gtest.h>

namespace {

struct TKeeperFixture
{
    // Declared first because the two members below are initialised from it, and destroyed last,
    // after the keeper.
    std::unique_ptr<THART_Generic> Engine = hartenginetest::EngineFor(hartenginetest::Hart7Key);
    TDeviceIdentData *Id = Engine->DeviceIdentData();
    THARTIdentWriteKeeper Keeper{Engine.get()};

    TKeeperFixture()
    {
        Id->SetShortAddress(2);
        Id->SetFinalAssemblyNumber(11);
        Id->SetTag(QStringLiteral("TAG"));
        Id->SetDescriptor(QStringLiteral("DESC"));
        Id->SetDate(EncodeDate(2020, 5, 6));
        Id->SetMessages(QStringLiteral("MSG"));
        Id->SetLongTag(QStringLiteral("long tag"));
    }
    void WriteAll()
    {
        // These values differ from the constructor's in all seven fields, so a restored field
        // cannot be mistaken for a kept one.
        Keeper.WritePollingAddress(9);
        Keeper.WriteFinalAssemblyNumber(99);
        Keeper.WriteTag(QStringLiteral("NEW"));
        Keeper.WriteDescriptor(QStringLiteral("NEWDESC"));
        Keeper.WriteDate(EncodeDate(2021, 1, 2));
        Keeper.WriteMessage(QStringLiteral("NEWMSG"));
        Keeper.WriteLongTag(QStringLiteral("new long tag"));
    }
};

} // namespace

TEST(HARTIdentWriteKeeper, UnconfirmedWritesGetTheHeldValuesBack)
{
    TKeeperFixture f;
    f.WriteAll();
    EXPECT_EQ(f.Id->Tag(), QStringLiteral("NEW")); // the request is built from it
    EXPECT_TRUE(f.Keeper.RestoreUnconfirmed());
    EXPECT_EQ(f.Id->ShortAddress(), 2);
    EXPECT_EQ(f.Id->FinalAssemblyNumber(), 11u);
    EXPECT_EQ(f.Id->Tag(), QStringLiteral("TAG"));
    EXPECT_EQ(f.Id->Descriptor(), QStringLiteral("DESC"));
    EXPECT_EQ(f.Id->Date(), EncodeDate(2020, 5, 6));
    EXPECT_EQ(f.Id->Messages(), QStringLiteral("MSG"));
    EXPECT_EQ(f.Id->LongTag(), QStringLiteral("long tag"));
    EXPECT_FALSE(f.Keeper.AnyHeld());
    // Nothing is held after the first restore, so the second has nothing to put back and returns
    // false.
    EXPECT_FALSE(f.Keeper.RestoreUnconfirmed());
}

TEST(HARTIdentWriteKeeper, ConfirmedCommandsKeepTheirFields)
{
    // Command 18 carries tag, descriptor and date together, so one confirmation releases three
    // fields. Command 13 only reads them and releases none.
    const struct { uint16_t Cmd; std::vector<THARTIdentWriteField> Kept; } cases[] = {
        {6, {iwf_PollingAddress}},
        {19, {iwf_FinalAssemblyNumber}},
        {18, {iwf_Tag, iwf_Descriptor, iwf_Date}},
        {17, {iwf_Message}},
        {22, {iwf_LongTag}},
        {13, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Cmd);
        TKeeperFixture f;
        f.WriteAll();
        f.Keeper.Confirm(c.Cmd);
        for (int field = 0; field < iwf_Count; ++field) {
            const bool kept = std::find(c.Kept.begin(), c.Kept.end(), field) != c.Kept.end();
            EXPECT_EQ(f.Keeper.IsHeld(THARTIdentWriteField(field)), !kept) << field;
        }
        f.Keeper.RestoreUnconfirmed();
        // With command 17 the message stays NEWMSG while the unconfirmed tag returns to TAG.
        EXPECT_EQ(f.Id->Messages(), c.Cmd == 17 ? QStringLiteral("NEWMSG") : QStringLiteral("MSG"));
        EXPECT_EQ(f.Id->Tag(), c.Cmd == 18 ? QStringLiteral("NEW") : QStringLiteral("TAG"));
    }
}

TEST(HARTIdentWriteKeeper, AFieldWrittenTwiceGivesBackTheFirstHeldValue)
{
    TKeeperFixture f;
    f.Keeper.WriteTag(QStringLiteral("A"));
    // If this write saved the current value again, the restore would give A instead of TAG.
    f.Keeper.WriteTag(QStringLiteral("B"));
    f.Keeper.RestoreUnconfirmed();
    EXPECT_EQ(f.Id->Tag(), QStringLiteral("TAG"));
}

TEST(HARTIdentWriteKeeper, AGoneEngineIsForgotten)
{
    auto engine = hartenginetest::EngineFor(hartenginetest::Hart5Key);
    THARTIdentWriteKeeper keeper(engine.get());
    keeper.WriteMessage(QStringLiteral("X"));
    // The keeper outlives its engine here, so it must drop both the pointer and the held message
    // rather than restore into a destroyed object.
    engine.reset();
    EXPECT_EQ(keeper.Engine(), nullptr);
    EXPECT_FALSE(keeper.RestoreUnconfirmed());
    EXPECT_FALSE(keeper.AnyHeld());
}
