/*
 * Checks how a settings object that names a parameter by number and digit finds its item in a
 * TParameterHolderV3, follows the item's changes and lets go of it again. The tests add items to
 * the holder's Parameters() and then set number and holder in either order, since both orders must
 * end in the same binding. ActualVersion() comes from the bound item while there is one and from
 * the last written value otherwise. Item link counts and objects freed in both orders show that
 * the connection is undone from whichever side ends first.
 */
#include "PHV3BindingSettings.h"

#include "ParameterHolderV3.h"
#include "TypedParamItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Version is the item's value cut to a whole number, with 0 for values that give no usable
// version: 12.9 gives 12, while -3.0, -5 and NAN give 0.
struct VersionCase
{
    TRParamType Type;
    double Value;
    int32_t Version;
};

class VersionFromItem : public ::testing::TestWithParam<VersionCase>
{
};

} // namespace

TEST_P(VersionFromItem, IsTheNonNegativeWholeValue)
{
    const VersionCase c = GetParam();
    TParameterHolderV3 holder;
    TBaseParamItem *item = holder.Parameters()->Add(1, c.Type, 396, pst_NotSegmented);
    item->SetValueAsFloat(c.Value);
    TParameterHolderCompPHSettings settings;
    // With 55 written first, a result of 0 for NAN or a negative value must come from the item; a
    // fall back to the written version would show 55.
    settings.SetActualVersion(55);
    settings.SetParameterNumberID(396);
    settings.SetParameterHolder(&holder);
    EXPECT_EQ(settings.ParameterItem(), item);
    EXPECT_EQ(settings.ActualVersion(), c.Version);
}

INSTANTIATE_TEST_SUITE_P(PHV3BindingSettings, VersionFromItem,
                         ::testing::Values(VersionCase{ptype_Float, 12.9, 12}, VersionCase{ptype_Float, -3.0, 0},
                                           VersionCase{ptype_Float, NAN, 0}, VersionCase{ptype_Integer, 307, 307},
                                           VersionCase{ptype_Integer, -5, 0}, VersionCase{ptype_Byte, 200, 200}));

TEST(PHV3BindingSettings, TextItemGivesNoVersion)
{
    TParameterHolderV3 holder;
    auto *text = static_cast<TStringParamItem *>(holder.Parameters()->Add(1, ptype_String, 396, pst_NotSegmented));
    // The text would parse as 12, so the expected 0 shows that the item's kind decides and not its
    // content.
    text->SetValue(QStringLiteral("12"));
    TParameterHolderCompPHSettings settings;
    settings.SetParameterNumberID(396);
    settings.SetParameterHolder(&holder);
    EXPECT_EQ(settings.ParameterItem(), text);
    EXPECT_EQ(settings.ActualVersion(), 0);
}

TEST(PHV3BindingSettings, WithoutItemTheWrittenVersionCountsAndBindingSwitchesToTheItem)
{
    TParameterHolderV3 holder;
    auto *fw = static_cast<TFloatParamItem *>(holder.Parameters()->Add(1, ptype_Float, 396, pst_NotSegmented));
    fw->SetValue(12.9);
    TParameterHolderCompPHSettings settings;
    int changes = 0;
    settings.SetOnChanged([&](QObject *s) {
        // The sender is the settings object itself, not the item or the holder that caused the
        // change.
        EXPECT_EQ(s, &settings);
        ++changes;
    });
    settings.SetParameterHolder(&holder);
    settings.SetActualVersion(40);
    EXPECT_EQ(settings.ActualVersion(), 40);
    // This count covers both calls above: attaching the holder while no number is set raises
    // nothing, and writing 40 raises one change.
    EXPECT_EQ(changes, 1);
    settings.SetActualVersion(40);
    EXPECT_EQ(changes, 1);

    settings.SetParameterNumberID(396); // own change, then the version taken from the item
    EXPECT_EQ(settings.ActualVersion(), 12);
    EXPECT_EQ(changes, 3);

    settings.SetParameterNumberID(1000); // no such parameter: the fixed value again
    EXPECT_EQ(settings.ParameterItem(), nullptr);
    // Reading through the item did not overwrite the written version, so 40 is back as soon as the
    // lookup finds nothing.
    EXPECT_EQ(settings.ActualVersion(), 40);
}

TEST(PHV3BindingSettings, ItemChangesReachTheSettingsOnlyWhenTheVersionChanges)
{
    TParameterHolderV3 holder;
    auto *fw = static_cast<TFloatParamItem *>(holder.Parameters()->Add(1, ptype_Float, 396, pst_NotSegmented));
    fw->SetValue(12.9);
    TParameterHolderCompPHSettings settings;
    settings.SetParameterNumberID(396);
    settings.SetParameterHolder(&holder);
    int changes = 0;
    // The handler is attached after the binding, so the changes raised by binding are not in the
    // count.
    settings.SetOnChanged([&](QObject *) { ++changes; });

    // 12.9 and 12.1 are both cut to 12, so the item's change stops at the settings; 13.0 moves the
    // version to 13 and passes on.
    fw->SetValue(12.1);
    EXPECT_EQ(changes, 0);
    fw->SetValue(13.0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(settings.ActualVersion(), 13);
}

TEST(PHV3BindingSettings, DigitSelectsTheSegment)
{
    TParameterHolderV3 holder;
    // Both items share number 40, so the number alone does not pick one and the digit has to.
    TBaseParamItem *a = holder.Parameters()->Add(1, ptype_Segmented, 40, pst_SegmentedA);
    TBaseParamItem *c = holder.Parameters()->Add(2, ptype_Segmented, 40, pst_SegmentedC);
    TParameterHolderOneParamSettings settings;
    settings.SetParameterHolder(&holder);
    settings.SetParameterNumberID(40);
    EXPECT_EQ(settings.ParameterItem(), nullptr); // no not-segmented item of P40
    settings.SetParameterDigit(pdst_DigitC);
    EXPECT_EQ(settings.ParameterItem(), c);
    settings.SetParameterDigit(pdst_DigitA);
    EXPECT_EQ(settings.ParameterItem(), a);
    // A segmented item is a byte item, so the byte getter returns it and the integer getter gives
    // null.
    EXPECT_EQ(settings.ByteParamItem(), a);
    EXPECT_EQ(settings.IntegerParamItem(), nullptr);
    // Moving from digit C to A must also move the link; a count left on c would keep the settings
    // listening to the old item.
    EXPECT_EQ(c->LinkCount(), 0);
    EXPECT_EQ(a->LinkCount(), 1);
}

TEST(PHV3BindingSettings, TypedItemAccessMatchesTheValueType)
{
    TParameterHolderV3 holder;
    TBaseParamItem *f = holder.Parameters()->Add(1, ptype_Float, 5, pst_NotSegmented);
    TParameterHolderOneParamSettings settings;
    settings.SetParameterHolder(&holder);
    settings.SetParameterNumberID(5);
    EXPECT_EQ(settings.FloatParamItem(), f);
    EXPECT_EQ(settings.IntegerParamItem(), nullptr);
    EXPECT_EQ(settings.ByteParamItem(), nullptr);
    EXPECT_EQ(settings.StringParamItem(), nullptr);
}

namespace {

// Counts the item changes it hears and writes back into its item once.
class TCountingSettings : public TParameterHolderOneParamSettings
{
public:
    int Calls = 0;
    // Raised on entry to the hook and lowered on exit, so a nested call would leave MaxDepth at 2.
    int Depth = 0;
    int MaxDepth = 0;

protected:
    void DoParameterItemChanged() override
    {
        ++Calls;
        ++Depth;
        MaxDepth = std::max(MaxDepth, Depth);
        // The getter gives null when no float item is bound, so it is tested before Value() is
        // read.
        if (TFloatParamItem *f = FloatParamItem(); f && f->Value() < 0)
            f->SetValue(0); // its change is not heard here again
        --Depth;
    }
};

} // namespace

TEST(PHV3BindingSettings, HookRunsOnEveryItemChangeWithoutReentry)
{
    TParameterHolderV3 holder;
    auto *f = static_cast<TFloatParamItem *>(holder.Parameters()->Add(1, ptype_Float, 5, pst_NotSegmented));
    int itemChanges = 0;
    // A second, independent listener on the same item supplies the number of events that the
    // hook's call count is compared with.
    TParamItemEventLink counter;
    counter.SetOnChanged([&](QObject *) { ++itemChanges; });
    f->RegisterLink(&counter);

    TCountingSettings settings;
    settings.SetParameterNumberID(5);
    EXPECT_EQ(settings.Calls, 0); // no holder yet
    settings.SetParameterHolder(&holder);
    EXPECT_EQ(settings.Calls, 1); // binding refreshes

    // Restarted after the binding, so the hook's total is the 1 call from binding plus the events
    // of the next write. How many events one write raises is left open.
    itemChanges = 0;
    f->SetValue(3);
    EXPECT_GT(itemChanges, 0);
    EXPECT_EQ(settings.Calls, 1 + itemChanges);

    // The hook answers -1 by writing 0 from inside the item's own notification. The value ends at
    // 0 and the depth stays at 1.
    f->SetValue(-1);
    EXPECT_EQ(f->Value(), 0);
    EXPECT_EQ(settings.MaxDepth, 1);
    f->UnRegisterLink(&counter);
}

TEST(PHV3BindingSettings, DestroyedHolderLeavesTheSettingsUnbound)
{
    // Both settings are declared outside the block so that they outlive the holder they point to.
    TParameterHolderCompPHSettings settings;
    TParameterHolderOneParamSettings one;
    {
        auto holder = std::make_unique<TParameterHolderV3>();
        auto *fw = static_cast<TFloatParamItem *>(holder->Parameters()->Add(1, ptype_Float, 396, pst_NotSegmented));
        fw->SetValue(21);
        settings.SetParameterNumberID(396);
        settings.SetParameterHolder(holder.get());
        one.SetParameterNumberID(396);
        one.SetParameterHolder(holder.get());
        EXPECT_EQ(settings.ActualVersion(), 21);
    }
    EXPECT_EQ(settings.ParameterHolder(), nullptr);
    EXPECT_EQ(settings.ParameterItem(), nullptr);
    EXPECT_EQ(one.ParameterHolder(), nullptr);
    EXPECT_EQ(one.FloatParamItem(), nullptr);
    // No version was ever written here, so 0 shows that the 21 read from the item is not kept.
    EXPECT_EQ(settings.ActualVersion(), 0);
    settings.SetParameterNumberID(7); // still works unbound
    EXPECT_EQ(settings.ParameterItem(), nullptr);
}

TEST(PHV3BindingSettings, SettingsFreedBeforeTheirItemLeaveIt)
{
    TParameterHolderV3 holder;
    TBaseParamItem *f = holder.Parameters()->Add(1, ptype_Float, 5, pst_NotSegmented);
    {
        // The opposite lifetime: the settings end first and must take their link off an item that
        // lives on.
        TParameterHolderOneParamSettings settings;
        settings.SetParameterHolder(&holder);
        settings.SetParameterNumberID(5);
        EXPECT_EQ(f->LinkCount(), 1);
    }
    EXPECT_EQ(f->LinkCount(), 0);
}

TEST(PHV3BindingSettings, AssignCopiesTheBindingAndTheFixedVersion)
{
    TParameterHolderCompPHSettings source;
    source.SetParameterNumberID(396);
    source.SetParameterDigit(pdst_DigitB);
    source.SetInitAtLoad(true);
    source.SetActualVersion(9);
    source.SetParameterItemID(4);

    TParameterHolderCompPHSettings dest;
    int changes = 0;
    dest.SetOnChanged([&](QObject *) { ++changes; });
    dest.Assign(&source);
    // Five copied properties arrive as a single notification.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(dest.ParameterNumberID(), 396);
    EXPECT_EQ(dest.ParameterDigit(), pdst_DigitB);
    EXPECT_TRUE(dest.InitAtLoad());
    EXPECT_EQ(dest.ActualVersion(), 9);
    EXPECT_EQ(dest.ParameterItemID(), 4);
}

TEST(PHV3BindingSettings, OwnerHolderBindsAtOnce)
{
    TParameterHolderV3 holder;
    auto *own = new TParameterHolderOneParamSettings(&holder);
    // The constructor argument is enough to bind; SetParameterHolder is not called.
    EXPECT_EQ(own->ParameterHolder(), &holder);
    // The object name is the class name without its leading T.
    EXPECT_EQ(own->objectName(), QStringLiteral("ParameterHolderOneParamSettings"));
    EXPECT_EQ(holder.ActualVersionCPHSettings()->objectName(), QStringLiteral("ParameterHolderCompPHSettings"));
}
