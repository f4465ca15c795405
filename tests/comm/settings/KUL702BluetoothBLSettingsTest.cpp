/*
 * Checks the settings object of the KUL702 Bluetooth link: its defaults, when it reports a change,
 * and how it copies itself. Setters report through the OnChanged handler only for a different
 * value, BeginUpdate and EndUpdate gather several changes into one report, and Assign copies the
 * values with a single report. Objects made without a parent are held by unique_ptr.
 */
#include "KUL702BluetoothBLSettings.h"

#include "ComPort.h"
#include "Exceptions.h"
#include "SLComportSettings.h"

#include <gtest/gtest.h>

namespace {
const QUuid kModemService(QStringLiteral("{78561101-B19C-45A0-9762-34807607F5A2}"));
}

TEST(KUL702BluetoothBLSettings, NewObjectHasTheLinkDefaults)
{
    TComPort port;
    // The port becomes the QObject parent and deletes the settings in its destructor, so this
    // pointer must not be deleted here.
    auto *s = NewObject<TKUL702BluetoothBLSettings>(&port);
    EXPECT_EQ(s->ComPort(), &port);
    EXPECT_EQ(s->parent(), &port);
    EXPECT_TRUE(s->DeviceIdentifier().isEmpty());
    EXPECT_TRUE(s->IsServiceUUIDEmpty());
    EXPECT_TRUE(s->ReadCharacteristicUUID().isNull());
    EXPECT_TRUE(s->WriteCharacteristicUUID().isNull());
    EXPECT_EQ(s->MaxDiscoveryTimeInMiliSec(), 2500);
    EXPECT_TRUE(s->EnabledAutoReConnect());
    EXPECT_EQ(s->TimeOutTimeInMiliSec(), 2500);
    // TMyBluetoothBLSettings starts with 10 instead; the two classes do not share this default.
    EXPECT_EQ(s->GapTimeInMiliSec(), 100);
    EXPECT_FALSE(s->EnabledServiceFilter());
    EXPECT_FALSE(s->ClosePortAfterFinishCmd());
}

TEST(KUL702BluetoothBLSettings, SettersNotifyOnlyOnADifferentValueAndBracketsGiveOne)
{
    std::unique_ptr<TKUL702BluetoothBLSettings> s(NewObject<TKUL702BluetoothBLSettings>());
    int changes = 0;
    s->SetOnChanged([&](QObject *) { ++changes; });
    s->SetSelectedServiceUUID(QUuid(kModemService.toString())); // a different object, a new value
    EXPECT_EQ(changes, 1);
    s->SetSelectedServiceUUID(kModemService); // the same GUID by value
    // 100 and true are the defaults, so neither call counts as a change.
    s->SetGapTimeInMiliSec(100);
    s->SetEnabledAutoReConnect(true);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(s->IsServiceUUIDEmpty());

    // Three real changes inside the bracket leave the count at 1; EndUpdate raises it once, to 2.
    s->BeginUpdate();
    s->SetDeviceIdentifier(QStringLiteral("C4:7F:51:00:12:34"));
    s->SetTimeOutTimeInMiliSec(4000);
    s->SetClosePortAfterFinishCmd(true);
    EXPECT_EQ(changes, 1);
    s->EndUpdate();
    EXPECT_EQ(changes, 2);
}

TEST(KUL702BluetoothBLSettings, AssignCopiesAllValuesWithOneNotification)
{
    std::unique_ptr<TKUL702BluetoothBLSettings> a(NewObject<TKUL702BluetoothBLSettings>());
    std::unique_ptr<TKUL702BluetoothBLSettings> b(NewObject<TKUL702BluetoothBLSettings>());
    // All ten values differ from the defaults b starts with, so a field left out of the copy fails
    // its check below.
    a->SetDeviceIdentifier(QStringLiteral("dev-1"));
    a->SetSelectedServiceUUID(kModemService);
    a->SetReadCharacteristicUUID(QUuid(QStringLiteral("{78562001-B19C-45A0-9762-34807607F5A2}")));
    a->SetWriteCharacteristicUUID(QUuid(QStringLiteral("{78562002-B19C-45A0-9762-34807607F5A2}")));
    a->SetMaxDiscoveryTimeInMiliSec(5000);
    a->SetEnabledAutoReConnect(false);
    a->SetTimeOutTimeInMiliSec(3000);
    a->SetGapTimeInMiliSec(50);
    a->SetEnabledServiceFilter(true);
    a->SetClosePortAfterFinishCmd(true);

    int changes = 0;
    b->SetOnChanged([&](QObject *) { ++changes; });
    b->Assign(a.get());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(b->DeviceIdentifier(), QStringLiteral("dev-1"));
    EXPECT_EQ(b->SelectedServiceUUID(), kModemService);
    EXPECT_EQ(b->ReadCharacteristicUUID(), a->ReadCharacteristicUUID());
    EXPECT_EQ(b->WriteCharacteristicUUID(), a->WriteCharacteristicUUID());
    EXPECT_EQ(b->MaxDiscoveryTimeInMiliSec(), 5000);
    EXPECT_FALSE(b->EnabledAutoReConnect());
    EXPECT_EQ(b->TimeOutTimeInMiliSec(), 3000);
    EXPECT_EQ(b->GapTimeInMiliSec(), 50);
    EXPECT_TRUE(b->EnabledServiceFilter());
    EXPECT_TRUE(b->ClosePortAfterFinishCmd());

    std::unique_ptr<TSLComportSettings> serial(NewObject<TSLComportSettings>());
    // Copying between different settings classes throws in both directions rather than copying the
    // fields they have in common.
    EXPECT_THROW(serial->Assign(a.get()), EAssignError);
    EXPECT_THROW(a->Assign(serial.get()), EAssignError);
}
