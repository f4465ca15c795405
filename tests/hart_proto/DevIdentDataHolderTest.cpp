/*
 * Checks how a device identification keeps its dependent fields in step and reports its changes.
 * Names follow the factory and type ids, the serial number follows the device id, and the polling
 * address stays within a maximum set by the HART revision; flags switch the first two couplings
 * off. The tests drive the setters through a small wrapper that counts notifications, and many set
 * the counter back to 0 after their preparation so that it covers just the step under test. The
 * later tests cover clearing and copying an identification.
 */
#include "DateTimeUtils.h"
#include "DevIdentDataHolder.h"
#include "Exceptions.h"
#include "HARTNameTables.h"

#include "HartTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
// An identification that counts its change notifications.
struct TIdent
{
    QObject owner;
    // The owner deletes it as its QObject parent, so there is no delete here. The owner must stay
    // declared first, because it is used to construct this member.
    TDeviceIdentData *ident = new TDeviceIdentData(&owner);
    int changes = 0;
    TIdent()
    {
        // Set after construction, so the counter covers what a test does and not the filling in of
        // the defaults. The sender check makes sure observers are handed the identification
        // itself.
        ident->SetOnChanged([this](QObject *sender) {
            EXPECT_EQ(sender, ident);
            ++changes;
        });
    }
    // Lets a test write d-> for the identification and d. for the counter and the owner.
    TDeviceIdentData *operator->() const { return ident; }
};
} // namespace

TEST(DevIdentData, NewIdentificationHasTheDefaults)
{
    TIdent d;
    EXPECT_EQ(d->parent(), &d.owner);
    EXPECT_EQ(d->DeviceHARTRev(), 5);
    EXPECT_EQ(d->FactoryID(), 151);
    EXPECT_EQ(d->OrigFactoryID(), 151);
    EXPECT_EQ(d->FactoryName(), QStringLiteral("Ostrand"));
    EXPECT_EQ(d->TypeID(), 0);
    EXPECT_TRUE(d->TypeName().isEmpty());
    EXPECT_EQ(d->DevID(), 0u);
    EXPECT_TRUE(d->DevSerialNumberEQDevID());
    EXPECT_EQ(d->GetSerialNumber(), QStringLiteral("0"));
    EXPECT_EQ(d->ShortAddress(), 0);
    EXPECT_EQ(d->MaxPossibleDevShortAddress(), 63);
    EXPECT_EQ(d->DevFwInfo(), TDevInfoDevStaticControllersFwVersionsType());
    EXPECT_FALSE(d->Valid());
    EXPECT_TRUE(d->FactoryNameAutoComplementByFactoryID());
    EXPECT_TRUE(d->DeviceTypeNameAutoComplementByDeviceTypeID());
    // None of the getters above may count as a change.
    EXPECT_EQ(d.changes, 0);
}

TEST(DevIdentData, HARTRevisionSetsTheHighestPollingAddress)
{
    TIdent d;
    // Address 20 is accepted although the default revision is 5, because a new identification
    // starts with a maximum of 63. The limit of 15 comes in when the revision is changed to 5
    // below.
    d->SetShortAddress(20);
    EXPECT_EQ(d->ShortAddress(), 20);
    d->SetDeviceHARTRev(6);
    EXPECT_EQ(d->MaxPossibleDevShortAddress(), 63);
    EXPECT_EQ(d->ShortAddress(), 20);
    // The lower maximum of 15 pulls the address down from 20, and both changes together give a
    // single notification. Raising the maximum again later does not bring the old address back.
    d->SetDeviceHARTRev(5);
    EXPECT_EQ(d->MaxPossibleDevShortAddress(), 15);
    EXPECT_EQ(d->ShortAddress(), 15);
    d->SetShortAddress(16); // above the maximum: ignored
    EXPECT_EQ(d->ShortAddress(), 15);
    d->SetShortAddress(3);
    EXPECT_EQ(d->ShortAddress(), 3);
    d->SetDeviceHARTRev(7);
    EXPECT_EQ(d->MaxPossibleDevShortAddress(), 63);
    EXPECT_EQ(d.changes, 5); // 20, rev 6, rev 5, 3, rev 7
}

TEST(DevIdentData, LoweringTheMaximumNotifiesOnlyWhenItMovesTheAddress)
{
    TIdent d;
    d->SetShortAddress(10);
    d.changes = 0;
    // The maximum drops from 63 to 40, still above address 10, so observers hear nothing. An
    // observer that shows the maximum cannot rely on the notification.
    d->SetMaxPossibleDevShortAddress(40);
    EXPECT_EQ(d.changes, 0);
    // Now 10 no longer fits, the address becomes 5, and that move is what is reported.
    d->SetMaxPossibleDevShortAddress(5);
    EXPECT_EQ(d->ShortAddress(), 5);
    EXPECT_EQ(d.changes, 1);
}

TEST(DevIdentData, ManufacturerAndTypeNamesFollowTheIds)
{
    TIdent d;
    d->SetFactoryID(69);
    EXPECT_EQ(d->FactoryName(), QStringLiteral("Vantorre"));
    // Names depend on both ids together: 69 alone gives Vantorre, while 69 with type 236 gives the
    // maker's name. The factory id itself stays 69, so it must not be worked out from the
    // displayed name.
    d->SetTypeID(236); // the labelled GL200: the maker's name and type
    EXPECT_EQ(d->FactoryName(), QStringLiteral("Ostrand"));
    EXPECT_EQ(d->TypeName(), QStringLiteral("GL200"));
    EXPECT_EQ(d->FactoryID(), 69);
    d->SetFactoryID(151);
    EXPECT_EQ(d->TypeName(), QStringLiteral("GL200"));
    d->SetTypeID(4);
    EXPECT_EQ(d->TypeName(), QStringLiteral("KR800"));
    // The type id is still 4, but under factory 7 it has no name, so the old KR800 must be cleared
    // and not left standing.
    d->SetFactoryID(7);
    EXPECT_EQ(d->FactoryName(), QStringLiteral("Bell Microsensor"));
    EXPECT_TRUE(d->TypeName().isEmpty()); // not a maker's device
    // Five setter calls give five notifications, even where one call changes an id and both names.
    EXPECT_EQ(d.changes, 5);
    EXPECT_TRUE(d->Valid());
}

TEST(DevIdentData, NamesAreSetOnlyWhileTheyDoNotFollowTheIds)
{
    TIdent d;
    // Ignored without a notification while the name follows the id. The single change counted
    // below comes from the type name, which is open to a setter here because type id 0 gives it
    // nothing to follow.
    d->SetFactoryName(QStringLiteral("Someone"));
    d->SetTypeName(QStringLiteral("Something")); // type id 0: accepted
    EXPECT_EQ(d->FactoryName(), QStringLiteral("Ostrand"));
    EXPECT_EQ(d->TypeName(), QStringLiteral("Something"));
    EXPECT_EQ(d.changes, 1);

    d->SetFactoryNameAutoComplementByFactoryID(false);
    d->SetDeviceTypeNameAutoComplementByDeviceTypeID(false);
    // With following off the link runs the other way, from name to id. The search ignores case,
    // but the text is kept as it was given.
    d->SetFactoryName(QStringLiteral("bell microsensor")); // found: the id follows the name
    EXPECT_EQ(d->FactoryID(), 7);
    EXPECT_EQ(d->FactoryName(), QStringLiteral("bell microsensor"));
    d->SetFactoryName(QStringLiteral("Someone")); // not found: the id stays
    EXPECT_EQ(d->FactoryID(), 7);
    EXPECT_EQ(d->FactoryName(), QStringLiteral("Someone"));
    d->SetFactoryID(151); // completion off: the name stays
    EXPECT_EQ(d->FactoryName(), QStringLiteral("Someone"));
    // The factory id is 151 again by now, and under it KR800 is type 4.
    d->SetTypeName(QStringLiteral("kr800"));
    EXPECT_EQ(d->TypeID(), 4);

    d.changes = 0;
    // Switching a flag on looks the name up at once and does not wait for the next id change. Id
    // 151 turns "Someone" into "Ostrand" and type 4 turns "kr800" into "KR800", so each switch
    // changes a text and notifies once.
    d->SetFactoryNameAutoComplementByFactoryID(true);
    EXPECT_EQ(d->FactoryName(), QStringLiteral("Ostrand"));
    d->SetDeviceTypeNameAutoComplementByDeviceTypeID(true);
    EXPECT_EQ(d->TypeName(), QStringLiteral("KR800"));
    EXPECT_EQ(d.changes, 2);
    d->SetFactoryNameAutoComplementByFactoryID(true); // nothing to change
    EXPECT_EQ(d.changes, 2);
}

TEST(DevIdentData, SerialNumberFollowsTheDeviceId)
{
    TIdent d;
    // The serial number is the device id written in decimal.
    d->SetDevID(255);
    EXPECT_EQ(d->GetSerialNumber(), QStringLiteral("255"));
    d->SetSerialNumber(QStringLiteral("SN-1")); // ignored while it follows the id
    EXPECT_EQ(d->GetSerialNumber(), QStringLiteral("255"));
    EXPECT_EQ(d.changes, 1);

    d->SetDevSerialNumberEQDevID(false);
    d->SetSerialNumber(QStringLiteral("SN-1"));
    EXPECT_EQ(d->GetSerialNumber(), QStringLiteral("SN-1"));
    d->SetDevID(256);
    EXPECT_EQ(d->GetSerialNumber(), QStringLiteral("SN-1"));
    d.changes = 0;
    // The text read back changes from SN-1 to 256, the current id, but observers are not told.
    // Code that displays the serial number has to read it again after this switch.
    d->SetDevSerialNumberEQDevID(true); // no notification
    EXPECT_EQ(d->GetSerialNumber(), QStringLiteral("256"));
    EXPECT_EQ(d.changes, 0);
}

TEST(DevIdentData, EveryEffectiveChangeNotifiesOnce)
{
    TIdent d;
    TDevInfoDevStaticControllersFwVersionsType fw;
    fw.SubC03Used = true;
    fw.SubC03FwVer.BuildVer = 7;
    // Each value must differ from that of a new identification, otherwise the first call would
    // change nothing and count 0. Keep to this when adding a setter.
    const std::function<void()> setters[] = {
        [&] { d->SetOrigFactoryID(5); },         [&] { d->SetTag(QStringLiteral("LT-101")); },
        [&] { d->SetLongTag(QStringLiteral("long")); }, [&] { d->SetDescriptor(QStringLiteral("desc")); },
        [&] { d->SetMessages(QStringLiteral("msg")); }, [&] { d->SetDate(45000.0); },
        [&] { d->SetFinalAssemblyNumber(123); },  [&] { d->SetSubTypeID(2); },
        [&] { d->SetSubTypeName(QStringLiteral("sub")); }, [&] { d->SetPrivateLabelDistributorCode(9); },
        [&] { d->SetDevFwInfo(fw); },             [&] { d->SetDevicePartNumber(QStringLiteral("P")); },
        [&] { d->SetDeviceElteroSzam(QStringLiteral("E")); },
        [&] { d->SetDeviceSensorSerialNumber(QStringLiteral("S")); },
    };
    int i = 0;
    for (const auto &set : setters) {
        // The counter is reset once per setter and not between its two calls, so a count that is
        // still 1 at the end proves that the repeated value was ignored. The index i names the
        // failing setter.
        d.changes = 0;
        set();
        EXPECT_EQ(d.changes, 1) << i;
        set(); // the same value again
        EXPECT_EQ(d.changes, 1) << i;
        ++i;
    }
    EXPECT_TRUE(d->Valid());
    EXPECT_EQ(d->DevFwInfo().SubC03FwVer.BuildVer, 7);
}

TEST(DevIdentData, NaNDateAlwaysCountsAsAChange)
{
    TIdent d;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN compares unequal even to itself, so the test for an unchanged value cannot hold and both
    // calls notify. The year of such a date reads as 0.
    d->SetDate(nan);
    d->SetDate(nan);
    EXPECT_EQ(d.changes, 2);
    EXPECT_EQ(d->GetDateYear(), 0);
    // The fraction 0.75 is the time 18:00, which must not shift the day: 29 February also checks
    // the leap year.
    d->SetDate(EncodeDate(2024, 2, 29) + 0.75);
    EXPECT_EQ(d->GetDateYear(), 2024);
    EXPECT_EQ(d->GetDateMonth(), 2);
    EXPECT_EQ(d->GetDateDay(), 29);
}

TEST(DevIdentData, ClearInitClearsOnlyWhenNamesDoNotFollowIds)
{
    TIdent d;
    d->SetTag(QStringLiteral("T"));
    // With both names following their ids, only the valid mark is taken away and the data stays.
    d->ClearInit();
    EXPECT_FALSE(d->Valid());
    EXPECT_EQ(d->Tag(), QStringLiteral("T"));
    EXPECT_EQ(d->FactoryID(), 151);

    d->SetFactoryNameAutoComplementByFactoryID(false);
    d->SetDeviceTypeNameAutoComplementByDeviceTypeID(false);
    d->SetTypeID(4);
    d->SetShortAddress(9);
    d->SetDevSerialNumberEQDevID(false);
    d->SetSerialNumber(QStringLiteral("SN"));
    d.changes = 0;
    // With both flags off the fields are really emptied. The factory ids become 0 and not the 151
    // of a new identification, and all of it happens without a notification, so an observer has to
    // be refreshed by the caller.
    d->ClearInit();
    EXPECT_EQ(d.changes, 0);
    EXPECT_FALSE(d->Valid());
    EXPECT_EQ(d->FactoryID(), 0);
    EXPECT_EQ(d->OrigFactoryID(), 0);
    EXPECT_EQ(d->TypeID(), 0);
    EXPECT_TRUE(d->FactoryName().isEmpty());
    EXPECT_TRUE(d->Tag().isEmpty());
    EXPECT_TRUE(d->GetSerialNumber().isEmpty());
    EXPECT_EQ(d->ShortAddress(), 0);
}

TEST(DevIdentData, AssignToCopiesEverythingButTheCompletionFlags)
{
    TIdent src;
    src->SetDeviceHARTRev(7);
    src->SetFactoryID(7);
    // A type id wider than one byte would come out changed if the copy narrowed it.
    src->SetTypeID(0x1234);
    src->SetDevID(0xABCDEF);
    src->SetTag(QStringLiteral("TAG"));
    src->SetShortAddress(40);
    TDevInfoDevStaticControllersFwVersionsType fw;
    fw.MainCFwVer.MajorVer = 3;
    src->SetDevFwInfo(fw);

    TIdent dst;
    // Source and destination differ in this flag, so the check at the end can show that the
    // destination kept its own.
    dst->SetFactoryNameAutoComplementByFactoryID(false);
    // The whole copy is one change for observers, however many fields differ. Address 40 arrives
    // intact because the maximum of 63 applies in the destination as well.
    src->AssignTo(dst.ident);
    EXPECT_EQ(dst.changes, 1);
    EXPECT_EQ(dst->DeviceHARTRev(), 7);
    EXPECT_EQ(dst->FactoryID(), 7);
    EXPECT_EQ(dst->FactoryName(), QStringLiteral("Bell Microsensor"));
    EXPECT_EQ(dst->TypeID(), 0x1234);
    EXPECT_EQ(dst->GetSerialNumber(), QString::number(0xABCDEF));
    EXPECT_EQ(dst->Tag(), QStringLiteral("TAG"));
    EXPECT_EQ(dst->ShortAddress(), 40);
    EXPECT_EQ(dst->MaxPossibleDevShortAddress(), 63);
    EXPECT_EQ(dst->DevFwInfo(), fw);
    EXPECT_TRUE(dst->Valid());
    EXPECT_FALSE(dst->FactoryNameAutoComplementByFactoryID());

    // Copying cleared data gives data that is not valid.
    TIdent fresh;
    fresh->AssignTo(dst.ident);
    EXPECT_FALSE(dst->Valid());
}

TEST(DevIdentData, AssignToAnotherClassRaisesAnAssignError)
{
    TIdent d;
    QObject other;
    // Both directions are checked: a plain QObject is neither a destination nor a source for an
    // identification.
    EXPECT_THROW(d->AssignTo(&other), EAssignError);
    EXPECT_THROW(d->Assign(&other), EAssignError);
}

// Several manufacturer ids carry one name: the name of the id a device gave keeps that
// id (the long address is built from it), another name still moves the id.
TEST(DevIdentData, ANameSharedByManufacturersKeepsTheIdTheDeviceGave)
{
    TIdent d;
    // A name that follows its id would ignore SetFactoryName, so following must be off for the
    // search from name to id to run at all.
    d->SetFactoryNameAutoComplementByFactoryID(false);
    d->SetFactoryID(26);
    d->SetFactoryName(GetFactoryStrByID(26, 0));
    EXPECT_EQ(d->FactoryID(), 26);
    d->SetFactoryName(QStringLiteral("bell microsensor"));
    EXPECT_EQ(d->FactoryID(), 7);
}
