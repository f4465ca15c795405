/*
 * Checks the settings object of the general Bluetooth link: defaults, change reports, update
 * brackets and copying. A table drives the setters through the same sequence, from the current
 * value to another one and then to that one again, so that each must report exactly one change.
 * Assign differs from the setters: it reports even when nothing differs. GUIDs are compared by
 * value throughout, whatever text they were parsed from.
 */
#include "MyBluetoothBLSettings.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

using TSettingsPtr = std::unique_ptr<TMyBluetoothBLSettings>;

// The object has no parent, so the returned pointer is its sole owner.
TSettingsPtr Make()
{
    return TSettingsPtr(NewObject<TMyBluetoothBLSettings>());
}

const QUuid kService(QStringLiteral("{78561101-B19C-45A0-9762-34807607F5A2}"));
const QUuid kRead(QStringLiteral("{78562001-B19C-45A0-9762-34807607F5A2}"));
const QUuid kWrite(QStringLiteral("{78562002-B19C-45A0-9762-34807607F5A2}"));

} // namespace

TEST(MyBluetoothBLSettings, InitGivesTheLinkDefaults)
{
    auto s = Make();
    EXPECT_TRUE(s->DeviceIdentifier().isEmpty());
    EXPECT_TRUE(s->SelectedServiceUUID().isNull());
    EXPECT_TRUE(s->ReadCharacteristicUUID().isNull());
    EXPECT_TRUE(s->WriteCharacteristicUUID().isNull());
    EXPECT_EQ(s->MaxDiscoveryTimeInMiliSec(), 2500u);
    EXPECT_TRUE(s->EnabledAutoReConnect());
    EXPECT_EQ(s->TimeOutTimeInMiliSec(), 2500u);
    // A shorter gap than the 100 that TKUL702BluetoothBLSettings starts with.
    EXPECT_EQ(s->GapTimeInMiliSec(), 10u);
    EXPECT_FALSE(s->EnabledServiceFilter());
    EXPECT_FALSE(s->Modified());
}

// Each setter: its current value fires nothing, another value fires once.
TEST(MyBluetoothBLSettings, EverySetterNotifiesOnlyADifferentValue)
{
    using TSet = std::function<void(TMyBluetoothBLSettings &, bool other)>;
    // Set writes the default for false and a different value for true. The false value must follow
    // the defaults checked above: if a default changes and the table does not, the first call
    // already reports a change. The row for EnabledAutoReConnect passes !o because its default is
    // true.
    const struct
    {
        const char *Name;
        TSet Set;
    } cases[] = {
        {"DeviceIdentifier", [](auto &s, bool o) { s.SetDeviceIdentifier(o ? QStringLiteral("C4:7F:51:00:12:34") : QString()); }},
        {"SelectedServiceUUID", [](auto &s, bool o) { s.SetSelectedServiceUUID(o ? kService : QUuid()); }},
        {"ReadCharacteristicUUID", [](auto &s, bool o) { s.SetReadCharacteristicUUID(o ? kRead : QUuid()); }},
        {"WriteCharacteristicUUID", [](auto &s, bool o) { s.SetWriteCharacteristicUUID(o ? kWrite : QUuid()); }},
        {"MaxDiscoveryTimeInMiliSec", [](auto &s, bool o) { s.SetMaxDiscoveryTimeInMiliSec(o ? 4000 : 2500); }},
        {"EnabledAutoReConnect", [](auto &s, bool o) { s.SetEnabledAutoReConnect(!o); }},
        {"TimeOutTimeInMiliSec", [](auto &s, bool o) { s.SetTimeOutTimeInMiliSec(o ? 1000 : 2500); }},
        {"GapTimeInMiliSec", [](auto &s, bool o) { s.SetGapTimeInMiliSec(o ? 100 : 10); }},
        {"EnabledServiceFilter", [](auto &s, bool o) { s.SetEnabledServiceFilter(o); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh object for each row, so that the count and Modified start clean and no earlier
        // setter can influence the result.
        auto s = Make();
        int changes = 0;
        s->SetOnChanged([&](QObject *sender) {
            // The handler receives the settings object itself, so one handler can serve several
            // objects and tell them apart.
            EXPECT_EQ(sender, s.get());
            ++changes;
        });
        c.Set(*s, false);
        EXPECT_EQ(changes, 0);
        c.Set(*s, true);
        EXPECT_EQ(changes, 1);
        c.Set(*s, true);
        EXPECT_EQ(changes, 1);
        // Modified starts false and is set by the one real change; reporting that change does not
        // clear it.
        EXPECT_TRUE(s->Modified());
    }
}

TEST(MyBluetoothBLSettings, ChangesInsideAnUpdateNotifyOnceAtItsEnd)
{
    auto s = Make();
    int changes = 0;
    s->SetOnChanged([&](QObject *) { ++changes; });
    s->BeginUpdate();
    s->SetTimeOutTimeInMiliSec(1000);
    s->SetGapTimeInMiliSec(20);
    s->SetDeviceIdentifier(QStringLiteral("dev"));
    // Three values have changed by now, but the report is held back until EndUpdate.
    EXPECT_EQ(changes, 0);
    s->EndUpdate();
    EXPECT_EQ(changes, 1);
}

TEST(MyBluetoothBLSettings, AssignCopiesEveryFieldAndNotifiesOnceEvenWhenEqual)
{
    auto a = Make();
    auto b = Make();
    int changes = 0;
    b->SetOnChanged([&](QObject *) { ++changes; });
    // Both objects still hold the defaults here, so a listener must not take a report as proof
    // that a value differs.
    b->Assign(a.get());
    EXPECT_EQ(changes, 1) << "an identical source still notifies";

    // Nine values that differ from the defaults in b, so each check below shows that its field was
    // really copied. Changing the source alone reports nothing on b; the second Assign brings the
    // count from 1 to 2.
    a->SetDeviceIdentifier(QStringLiteral("C4:7F:51:00:12:34"));
    a->SetSelectedServiceUUID(kService);
    a->SetReadCharacteristicUUID(kRead);
    a->SetWriteCharacteristicUUID(kWrite);
    a->SetMaxDiscoveryTimeInMiliSec(5000);
    a->SetEnabledAutoReConnect(false);
    a->SetTimeOutTimeInMiliSec(3000);
    a->SetGapTimeInMiliSec(50);
    a->SetEnabledServiceFilter(true);
    b->Assign(a.get());
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(b->DeviceIdentifier(), QStringLiteral("C4:7F:51:00:12:34"));
    EXPECT_EQ(b->SelectedServiceUUID(), kService);
    EXPECT_EQ(b->ReadCharacteristicUUID(), kRead);
    EXPECT_EQ(b->WriteCharacteristicUUID(), kWrite);
    EXPECT_EQ(b->MaxDiscoveryTimeInMiliSec(), 5000u);
    EXPECT_FALSE(b->EnabledAutoReConnect());
    EXPECT_EQ(b->TimeOutTimeInMiliSec(), 3000u);
    EXPECT_EQ(b->GapTimeInMiliSec(), 50u);
    EXPECT_TRUE(b->EnabledServiceFilter());
}

TEST(MyBluetoothBLSettings, ServiceUUIDIsEmptyUntilTheEngineSetsIt)
{
    auto s = Make();
    EXPECT_TRUE(s->IsServiceUUIDEmpty());
    s->SetSelectedServiceUUID(QUuid(kService.toString())); // compared as a GUID, not as an object
    EXPECT_FALSE(s->IsServiceUUIDEmpty());
    int changes = 0;
    // Attached after the first change, so the count covers only the call below.
    s->SetOnChanged([&](QObject *) { ++changes; });
    // Without braces and in lower case this text still parses to the GUID already set, so it is no
    // change.
    s->SetSelectedServiceUUID(QUuid(QStringLiteral("78561101-b19c-45a0-9762-34807607f5a2")));
    EXPECT_EQ(changes, 0);
}
