/*
 * Checks the user and version state that a TParameterHolderV3 keeps and how it tells others about
 * changes. Tests set the user type, security mask, version or check switches, and HolderLog writes
 * down the notifications in order of arrival, registered links before the holder's own handlers.
 * The version then decides whether items and device parameters count as usable, and it can be
 * bound to a parameter item whose value replaces the written one. The remaining tests cover
 * loading, assignment, and what is left when a referenced component or the holder itself is freed.
 */
#include "ParameterHolderV3.h"

#include "FirmwareVersionLimits.h"
#include "HARTUnitCodeTable.h"
#include "ParamItemTestUtil.h"
#include "PHV3BindingSettings.h"
#include "V3HolderTestUtil.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

namespace {

// Records the holder's user-level and version notifications, links first.
struct HolderLog
{
    QStringList Lines;
    TParameterItemsPHV3EventLink Link;

    // The handlers capture this, so a log has to stay at one address; a copy's handlers would
    // still write to the first object.
    explicit HolderLog(TParameterHolderV3 &holder)
    {
        Link.SetOnUserSecurityLevelChanged([this](QObject *) { Lines << QStringLiteral("link user"); });
        Link.SetOnVersionCInfoChanged([this](QObject *) { Lines << QStringLiteral("link version"); });
        holder.RegisterLink(&Link);
        holder.SetOnUserSecurityLevelChanged([this](QObject *) { Lines << QStringLiteral("user"); });
        holder.SetOnActualVersionChanged([this](QObject *) { Lines << QStringLiteral("version"); });
    }
};

// A version rule that lets an item be used and edited from aMin on.
void UsableFrom(TBaseParamItem *item, uint32_t aMin)
{
    // Just the lower limit is switched on, and it is inclusive: with aMin 300, version 200 fails
    // and version 300 passes.
    TVersionLimitMaxMinItem *rule = item->VersionLimits()->Add();
    rule->SetMinValue(aMin);
    rule->SetMinValueCheckOn(true);
}

} // namespace

TEST(ParameterHolderV3, NewHolderDefaults)
{
    TParameterHolderV3 holder;
    EXPECT_EQ(holder.ActualUserTypeAccessLevel(), uALev_NUser);
    EXPECT_EQ(holder.ActualUserSecurityLevel(), 49155);
    EXPECT_FALSE(holder.CheckOnUserSecurityLevel());
    EXPECT_FALSE(holder.CheckOnActualVersion());
    EXPECT_EQ(holder.PHModuleVersionStr(), QStringLiteral("4.7.0"));
    EXPECT_EQ(holder.LastLoadedPHModuleVersionStr(), QStringLiteral("0.0.0"));
    EXPECT_TRUE(holder.Enabled());
    EXPECT_EQ(holder.Duplicates(), dupIgnore);
    EXPECT_EQ(holder.ActualVersion(), 0u);
    ASSERT_NE(holder.ActualVersionCPHSettings(), nullptr);
    // The holder's own version settings come already bound to it, so a test has to give them no
    // more than a parameter number.
    EXPECT_EQ(holder.ActualVersionCPHSettings()->ParameterHolder(), &holder);
    EXPECT_EQ(holder.Parameters()->Count(), 0);
}

struct UserTypeCase
{
    TUserTypeAccessLevel Type;
    uint16_t Mask;
};

class HolderUserType : public ::testing::TestWithParam<UserTypeCase>
{
};

TEST_P(HolderUserType, BringsItsMaskAndNotifiesOnce)
{
    TParameterHolderV3 holder;
    HolderLog log(holder);
    holder.SetActualUserTypeAccessLevel(GetParam().Type);
    EXPECT_EQ(holder.ActualUserSecurityLevel(), GetParam().Mask);
    EXPECT_EQ(log.Lines, QStringList({"link user", "user"}));
    log.Lines.clear();
    // Setting the type it already has must raise nothing, or listeners would refresh without
    // cause.
    holder.SetActualUserTypeAccessLevel(GetParam().Type);
    EXPECT_TRUE(log.Lines.isEmpty());
}

// In hex the masks are 0xC00C, 0xC030 (49200) and 0xC0C0: the two top bits plus a pair of bits
// that sits two places higher from row to row. The 49155 of a new holder is 0xC003, with the pair
// at the bottom.
INSTANTIATE_TEST_SUITE_P(ParameterHolderV3, HolderUserType,
                         ::testing::Values(UserTypeCase{uALev_SUser, 0xC00C}, UserTypeCase{uALev_CalUser, 49200},
                                           UserTypeCase{uALev_ServiceUser, 0xC0C0}));

TEST(ParameterHolderV3, SecurityMaskIsWritableOnlyForTheSpecialUser)
{
    TParameterHolderV3 holder;
    HolderLog log(holder);
    holder.SetActualUserTypeAccessLevel(uALev_SUser);
    log.Lines.clear();
    // For a user type other than the special one the mask follows from the type, so this write is
    // dropped without a notification.
    holder.SetActualUserSecurityLevel(2500);
    EXPECT_EQ(holder.ActualUserSecurityLevel(), 0xC00C);
    EXPECT_TRUE(log.Lines.isEmpty());

    // Switching to the special user keeps the previous type's mask until it is written.
    holder.SetActualUserTypeAccessLevel(uALev_Special);
    EXPECT_EQ(holder.ActualUserSecurityLevel(), 0xC00C);
    log.Lines.clear();
    holder.SetActualUserSecurityLevel(2500);
    EXPECT_EQ(holder.ActualUserSecurityLevel(), 2500);
    EXPECT_EQ(log.Lines, QStringList({"link user", "user"}));
    log.Lines.clear();
    // Repeating the current mask and the current type is silent, which the empty log below
    // confirms.
    holder.SetActualUserSecurityLevel(2500);
    holder.SetActualUserTypeAccessLevel(uALev_Special);
    EXPECT_EQ(holder.ActualUserSecurityLevel(), 2500);
    EXPECT_TRUE(log.Lines.isEmpty());

    // The second call changes nothing, so the log holds one pair of lines rather than two.
    holder.SetCheckOnUserSecurityLevel(true);
    holder.SetCheckOnUserSecurityLevel(true);
    EXPECT_EQ(log.Lines, QStringList({"link user", "user"}));
}

TEST(ParameterHolderV3, VersionAnswersFollowTheCheckAndEveryItem)
{
    TParameterHolderV3 holder;
    TParameterItemsPHV3 *items = holder.Parameters();
    TBaseParamItem *whole = items->Add(1, ptype_Float, 4, pst_NotSegmented);
    TBaseParamItem *a = items->Add(2, ptype_Segmented, 7, pst_SegmentedA);
    TBaseParamItem *c = items->Add(3, ptype_Segmented, 7, pst_SegmentedC);
    // The limits go on the whole item and on segment C, while segment A has none. Number 7
    // therefore has one segment that passes at version 200 and one that fails.
    UsableFrom(whole, 300);
    UsableFrom(c, 300);
    TRealParamItem *p4 = items->RealParameterItems()->GetItemByParamNumberID(4);
    TRealParamItem *p7 = items->RealParameterItems()->GetItemByParamNumberID(7);
    ASSERT_NE(p7, nullptr);
    holder.SetActualVersion(200);

    // Check off: everything is usable and editable whatever the limits.
    EXPECT_TRUE(holder.GetVersionUseable(whole));
    EXPECT_TRUE(holder.GetVersionUseAndEditable(p7));
    // The cast picks the overload, since a bare nullptr would fit both the item and the device
    // parameter version.
    EXPECT_TRUE(holder.GetVersionEditable(static_cast<TBaseParamItem *>(nullptr)));

    HolderLog log(holder);
    holder.SetCheckOnActualVersion(true);
    EXPECT_EQ(log.Lines, QStringList({"link version", "version"}));
    // A null item or device parameter counts as allowed even with the check on, so callers need no
    // null test of their own.
    EXPECT_TRUE(holder.GetVersionEditable(static_cast<TBaseParamItem *>(nullptr)));
    EXPECT_TRUE(holder.GetVersionUseable(static_cast<TRealParamItem *>(nullptr)));
    EXPECT_FALSE(holder.GetVersionUseable(whole));
    EXPECT_FALSE(holder.GetVersionEditable(p4));
    EXPECT_TRUE(holder.GetVersionUseable(a));
    // One failing segment makes the whole segmented device parameter unusable.
    EXPECT_FALSE(holder.GetVersionUseable(p7));
    EXPECT_FALSE(holder.GetVersionEditable(p7));
    EXPECT_FALSE(holder.GetVersionUseAndEditable(p7));

    log.Lines.clear();
    // 300 equals the lower limit of both rules, so number 7 and number 4 become usable at exactly
    // this version.
    holder.SetActualVersion(300);
    EXPECT_EQ(log.Lines, QStringList({"link version", "version"}));
    EXPECT_TRUE(holder.GetVersionUseable(p7));
    EXPECT_TRUE(holder.GetVersionUseAndEditable(p4));
}

TEST(ParameterHolderV3, ActualVersionFollowsTheBoundParameter)
{
    TParameterHolderV3 holder;
    auto *fw = static_cast<TFloatParamItem *>(holder.Parameters()->Add(327, ptype_Float, 396, pst_NotSegmented));
    fw->SetValue(307.6);
    HolderLog log(holder);
    // The item with number 396 already exists, but the version settings do not name it yet, so the
    // written 5 counts.
    holder.SetActualVersion(5);
    EXPECT_EQ(holder.ActualVersion(), 5u);
    log.Lines.clear();

    holder.ActualVersionCPHSettings()->SetParameterNumberID(396);
    // 307.6 is cut to 307 and takes the place of the written 5.
    EXPECT_EQ(holder.ActualVersion(), 307u);
    // The test asks just whether the line is there, because binding may notify more than once; the
    // later item change is held to exactly one pair.
    EXPECT_TRUE(log.Lines.contains(QStringLiteral("version")));
    log.Lines.clear();
    fw->SetValue(308.2);
    EXPECT_EQ(holder.ActualVersion(), 308u);
    EXPECT_EQ(log.Lines, QStringList({"link version", "version"}));
}

TEST(ParameterHolderV3, LoadedBindsTheVersionParameterOfANewDefinition)
{
    v3holdertest::TFixedClockHolder source;
    auto *fw = static_cast<TFloatParamItem *>(source.Parameters()->Add(327, ptype_Float, 396, pst_NotSegmented));
    fw->SetValue(412);
    // The saved document carries the item with number 396 and its value 412, which the second
    // holder lacks so far.
    const QByteArray doc = v3holdertest::SaveToBytes(source);

    TParameterHolderV3 holder;
    holder.ActualVersionCPHSettings()->SetParameterNumberID(396);
    holder.ActualVersionCPHSettings()->SetInitAtLoad(true);
    holder.SetActualVersion(3);
    // The number is named before any such item exists, so the written 3 still counts.
    EXPECT_EQ(holder.ActualVersion(), 3u);
    ASSERT_EQ(v3holdertest::LoadFromBytes(holder, doc), 1);
    // Loaded() follows a successful load; after both steps the version comes from the loaded item,
    // 412 instead of 3.
    holder.Loaded();
    EXPECT_EQ(holder.ActualVersion(), 412u);
}

TEST(ParameterHolderV3, FreedUnitTableLeavesNoReference)
{
    TParameterHolderV3 holder;
    TBaseParamItem *item = holder.Parameters()->Add(1, ptype_Float, 1, pst_NotSegmented);
    auto table = std::make_unique<THARTUnitCodeTableComp>();
    auto converter = v3test::MakeConverter();
    holder.SetUnitCodeTableComp(table.get());
    // Both components are set after the item was added, so the holder has to hand them on to items
    // it already has.
    holder.SetValueConverterComp(converter.get());
    EXPECT_EQ(item->UnitCodeTableComp(), table.get());
    EXPECT_EQ(item->ValueConverterComp(), converter.get());
    // The components are freed without being taken off the holder first, so the holder and its
    // item must both drop their pointers by themselves.
    table.reset();
    converter.reset();
    EXPECT_EQ(holder.UnitCodeTableComp(), nullptr);
    EXPECT_EQ(holder.ValueConverterComp(), nullptr);
    EXPECT_EQ(item->UnitCodeTableComp(), nullptr);
    EXPECT_EQ(item->ValueConverterComp(), nullptr);
}

TEST(ParameterHolderV3, AssignCopiesUserSettingsWithoutNotifying)
{
    TParameterHolderV3 source;
    source.SetActualUserTypeAccessLevel(uALev_Special);
    // The special type has to be set before this write, since the mask is ignored for other types
    // and 1234 would be lost.
    source.SetActualUserSecurityLevel(1234);
    source.SetCheckOnUserSecurityLevel(true);
    source.SetCheckOnActualVersion(true);
    source.SetActualVersion(77);
    source.Parameters()->Add(3, ptype_Integer, 9, pst_NotSegmented);

    TParameterHolderV3 dest;
    HolderLog log(dest);
    dest.Assign(&source);
    // Just the holder's own user handler is required to stay quiet; version lines may appear.
    EXPECT_FALSE(log.Lines.contains(QStringLiteral("user")));
    EXPECT_EQ(dest.ActualUserTypeAccessLevel(), uALev_Special);
    EXPECT_EQ(dest.ActualUserSecurityLevel(), 1234);
    EXPECT_TRUE(dest.CheckOnUserSecurityLevel());
    EXPECT_TRUE(dest.CheckOnActualVersion());
    EXPECT_EQ(dest.ActualVersion(), 77u);
    EXPECT_NE(dest.Parameters()->GetItemIntegerType(3), nullptr);
}

TEST(ParameterHolderV3, CollectionLinksHearTheEndOfTheHolder)
{
    int destroyed = 0;
    // The link is declared outside the block so that it is still there to hear the holder end.
    TParameterItemsPHV3EventLink link;
    link.SetOnBeforeDestroy([&](QObject *) { ++destroyed; });
    {
        TParameterHolderV3 holder;
        auto *fw = static_cast<TFloatParamItem *>(holder.Parameters()->Add(1, ptype_Float, 396, pst_NotSegmented));
        fw->SetValue(10);
        // Binding the version gives the holder a tie to one of its own items during teardown; the
        // end must still be announced exactly once.
        holder.ActualVersionCPHSettings()->SetParameterNumberID(396);
        holder.RegisterLink(&link);
    }
    EXPECT_EQ(destroyed, 1);
}
