/*
 * Runs the same checks over several settings classes for serial links by means of typed tests. One
 * suite covers the timeouts and brackets of the Modbus and eTarn holders, the other the line
 * settings that TSLComportSettings has as well: copying between holders, loading from a TComPort
 * and applying back to one. A class added to a type list gets that suite's tests without further
 * code, provided it has the methods they call.
 */
#include "MyETarnIntfSettings.h"
#include "MyPLModbusSettings.h"
#include "SLComportSettings.h"

#include "FakeComPortBackend.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

template <class T>
std::unique_ptr<T> Make()
{
    // No parent is given, so the unique_ptr owns the object.
    return std::unique_ptr<T>(NewObject<T>());
}

} // namespace

// The Modbus and eTarn link holders behave alike; the table of each is tested once.
template <class T>
class LinkSettings : public ::testing::Test
{
};
using LinkSettingsTypes = ::testing::Types<TMyPLModbusSettings, TMyETarnIntfSettings>;
TYPED_TEST_SUITE(LinkSettings, LinkSettingsTypes);

// What every serial-line holder shares (the line, the port name, their copy from and
// to a port, the assign) behaves alike in the three.
template <class T>
class SerialLineSettings : public ::testing::Test
{
};
using SerialLineSettingsTypes = ::testing::Types<TMyPLModbusSettings, TMyETarnIntfSettings, TSLComportSettings>;
TYPED_TEST_SUITE(SerialLineSettings, SerialLineSettingsTypes);

TYPED_TEST(LinkSettings, NotifiesADifferentValueOnceAndInsideABracketAtItsEnd)
{
    auto s = Make<TypeParam>();
    int changes = 0;
    s->SetOnChanged([&](QObject *) { ++changes; });
    // 3000 is the default of both holders, so this is no change. From here the count goes to 1
    // with 2000, to 2 for the whole bracket, and to 3 with the parity.
    s->SetTimeOutTimeInMiliSec(3000);
    EXPECT_EQ(changes, 0);
    s->SetTimeOutTimeInMiliSec(2000);
    EXPECT_EQ(changes, 1);
    s->BeginUpdate();
    s->SetTimeOutTimeInMiliSec(1000);
    s->SetGapTimeInMiliSec(10);
    EXPECT_EQ(changes, 1);
    s->EndUpdate();
    EXPECT_EQ(changes, 2);
    s->Parity()->SetBits(prEven); // the owned parity object reports through the holder
    EXPECT_EQ(changes, 3);
}

TYPED_TEST(SerialLineSettings, AssignOfAnEqualObjectStillNotifiesOnce)
{
    auto a = Make<TypeParam>();
    auto b = Make<TypeParam>();
    int changes = 0;
    b->SetOnChanged([&](QObject *) { ++changes; });
    // Both objects are equal at this point; Assign reports without comparing.
    b->Assign(a.get());
    EXPECT_EQ(changes, 1);
    a->SetPort(QStringLiteral("/dev/ttyS4"));
    a->Parity()->SetBits(prNone);
    a->SetPortAutoApplyOn(false);
    b->Assign(a.get());
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(b->Port(), QStringLiteral("/dev/ttyS4"));
    EXPECT_EQ(b->Parity()->Bits(), prNone);
    EXPECT_FALSE(b->PortAutoApplyOn());
}

TYPED_TEST(SerialLineSettings, LoadsFromAPortWithOneNotificationAndAppliesBack)
{
    TComPort port;
    // The backend is replaced before the port gets its name, so the test needs no real device of
    // that name.
    port.SetBackend(std::make_unique<TFakeComPortBackend>());
    port.SetPort(QStringLiteral("/dev/ttyUSB7"));
    port.SetBaudRate(br1200);
    port.Parity()->SetBits(prEven);
    port.SetStopBits(sbTwoStopBits);
    port.SetDataBits(dbSeven);

    auto s = Make<TypeParam>();
    int changes = 0;
    s->SetOnChanged([&](QObject *) { ++changes; });
    // A null port is refused without a report: the count checked after the next call is still 1,
    // although that call copies five values.
    EXPECT_FALSE(s->LoadFromComport(nullptr));
    EXPECT_TRUE(s->LoadFromComport(&port));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(s->BaudRate(), br1200);
    EXPECT_EQ(s->Parity()->Bits(), prEven);
    EXPECT_EQ(s->StopBits(), sbTwoStopBits);
    EXPECT_EQ(s->DataBits(), dbSeven);
    EXPECT_EQ(s->Port(), QStringLiteral("/dev/ttyUSB7"));

    TComPort other;
    other.SetBackend(std::make_unique<TFakeComPortBackend>());
    other.SetPort(QStringLiteral("/dev/ttyUSB9"));
    // PortAutoApplyOn governs only the port name; baud rate and parity are applied either way.
    // Switched on again, the next call also moves the name from ttyUSB9 to ttyUSB7.
    s->SetPortAutoApplyOn(false);
    EXPECT_TRUE(bool(s->ApplyToComport(&other)));
    EXPECT_EQ(other.BaudRate(), br1200);
    EXPECT_EQ(other.Parity()->Bits(), prEven);
    EXPECT_EQ(other.Port(), QStringLiteral("/dev/ttyUSB9")) << "name kept without PortAutoApplyOn";
    s->SetPortAutoApplyOn(true);
    s->ApplyToComport(&other);
    EXPECT_EQ(other.Port(), QStringLiteral("/dev/ttyUSB7"));
    EXPECT_FALSE(bool(s->ApplyToComport(nullptr)));
    EXPECT_FALSE(bool(s->ApplyPortNameToComport(nullptr)));
}
