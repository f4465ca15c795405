/*
 * Checks the holder of all network settings, which owns one Modbus and one eTarn link holder.
 * Changes to its own values, and changes to the link holders made inside a bracket, lead to its
 * OnChanged report. BeginUpdate and EndUpdate frame a group of changes and have reports of their
 * own. The selected communication mode decides which link holder receives the selected port. The
 * tests also cover the highest address used for detection, resetting through Init, and copying
 * between holders.
 */
#include "NodeNetworkSettingsHolder.h"

#include "Exceptions.h"
#include "MyETarnIntfSettings.h"
#include "MyPLModbusSettings.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Records the holder's notifications in order.
struct TRecorder
{
    QStringList Events;
    // Replaces the holder's three handlers. They capture this, so the recorder must stay in place
    // for as long as the holder can report.
    void Attach(TNodeNetworkSettingsHolder &h)
    {
        h.SetOnChanged([this](QObject *) { Events << QStringLiteral("changed"); });
        h.SetOnBeginUpdate([this](QObject *) { Events << QStringLiteral("begin"); });
        h.SetOnEndUpdate([this](QObject *) { Events << QStringLiteral("end"); });
    }
};

} // namespace

TEST(NodeNetworkSettings, StartsWithTheDefaults)
{
    TNodeNetworkSettingsHolder h;
    EXPECT_EQ(h.SelectedCommunicationMode(), tComMode_SerialUsb);
    EXPECT_TRUE(h.SelectedComPort().isEmpty());
    EXPECT_EQ(h.CycleTime(), 800);
    EXPECT_EQ(h.GapTime(), 800);
    EXPECT_TRUE(h.SpecialDetectOn());
    EXPECT_EQ(h.SDStartAddress(), 0);
    EXPECT_EQ(h.SDEndAddress(), 15);
    EXPECT_EQ(h.MaxRetryCount(), 1);
    EXPECT_EQ(h.MaxPossibleSAddress(), 63);
    EXPECT_TRUE(h.OnlyFirstDetect());
    EXPECT_FALSE(h.FullAddressRangeOn());
    EXPECT_FALSE(h.MoreModeOn());
    EXPECT_TRUE(h.AutoRefreshComportList());
    EXPECT_FALSE(h.ShowOnlyCompatible());
    EXPECT_FALSE(h.ShowOnlyOstCompatible());
    EXPECT_FALSE(h.UsedAndVisibleShortCaption());
    EXPECT_FALSE(h.ChangedSettings());
    EXPECT_FALSE(h.UpdateInProgress());

    // The link holders belong to h, so these pointers are valid only while it exists.
    const TMyPLModbusSettings *mb = h.ModBusSettings();
    EXPECT_EQ(mb->DeviceMBusAddress(), 1);
    EXPECT_EQ(mb->TimeOutTimeInMiliSec(), 3000);
    EXPECT_EQ(mb->GapTimeInMiliSec(), 400);
    EXPECT_EQ(mb->MaxRetryCount(), 1u);
    EXPECT_EQ(mb->BaudRate(), br9600);
    EXPECT_EQ(mb->Parity()->Bits(), prOdd);
    EXPECT_EQ(mb->StopBits(), sbOneStopBit);
    EXPECT_EQ(mb->DataBits(), dbEight);
    EXPECT_TRUE(mb->PortAutoApplyOn());

    const TMyETarnIntfSettings *et = h.ETarnIntfSettings();
    EXPECT_EQ(et->TimeOutTimeInMiliSec(), 3000);
    EXPECT_EQ(et->GapTimeInMiliSec(), 400);
    EXPECT_EQ(et->MaxRetryCount(), 1);
    EXPECT_TRUE(et->AutoBaudEnabled());
    EXPECT_EQ(et->BaudRate(), br9600);
    EXPECT_EQ(et->CustomBaudRate(), 0);
    EXPECT_EQ(et->Parity()->Bits(), prOdd);
    EXPECT_EQ(et->StopBits(), sbOneStopBit);
    EXPECT_EQ(et->DataBits(), dbEight);
    EXPECT_TRUE(et->Port().isEmpty());
    EXPECT_TRUE(et->PortAutoApplyOn());
}

TEST(NodeNetworkSettings, SetterNotifiesOnlyADifferentValue)
{
    TNodeNetworkSettingsHolder h;
    TRecorder r;
    r.Attach(h);
    // The value is the default, as is the empty port below, so neither call is recorded.
    h.SetCycleTime(800);
    h.SetSelectedComPort(QString());
    EXPECT_TRUE(r.Events.isEmpty());
    h.SetCycleTime(500);
    h.SetSelectedComPort(QStringLiteral("/dev/ttyUSB0"));
    h.SetSelectedComPort(QStringLiteral("/dev/ttyusb0")); // case matters
    EXPECT_EQ(r.Events, QStringList({"changed", "changed", "changed"}));
}

TEST(NodeNetworkSettings, BracketGivesOneChangeThenEndUpdate)
{
    TNodeNetworkSettingsHolder h;
    TRecorder r;
    r.Attach(h);
    h.BeginUpdate();
    h.SetGapTime(100);
    h.SetSDEndAddress(40);
    h.ModBusSettings()->SetDeviceMBusAddress(7); // a link holder's change counts too
    // "begin" is reported at once, while the three changes wait, including the one made in the
    // Modbus holder.
    EXPECT_EQ(r.Events, QStringList({"begin"}));
    h.EndUpdate();
    // The order matters to listeners: the single "changed" comes before "end", so the new values
    // are announced before the update is declared finished.
    EXPECT_EQ(r.Events, QStringList({"begin", "changed", "end"}));

    r.Events.clear();
    // An unmatched EndUpdate must neither report nor upset the next bracket, which still gives its
    // own begin and end.
    h.EndUpdate(); // without BeginUpdate: nothing
    h.BeginUpdate();
    h.EndUpdate(); // nothing changed
    // A bracket without a change still reports its begin and end, but no "changed".
    EXPECT_EQ(r.Events, QStringList({"begin", "end"}));
}

TEST(NodeNetworkSettings, InitInsideAnOpenBracketNotifiesAtTheOuterEnd)
{
    TNodeNetworkSettingsHolder h;
    h.SetCycleTime(100);
    h.SetFullAddressRangeOn(true);
    h.ModBusSettings()->SetTimeOutTimeInMiliSec(1000);
    h.SetChangedSettings(true);
    // Attached after the setup, so the changes that move the holder away from its defaults are not
    // recorded.
    TRecorder r;
    r.Attach(h);

    h.BeginUpdate();
    // Init resets the values and selects the given mode. Inside the caller's bracket it adds no
    // begin, changed or end of its own, so the caller sees a single group.
    h.Init(tComMode_Bluetooth);
    EXPECT_EQ(r.Events, QStringList({"begin"}));
    h.EndUpdate();
    EXPECT_EQ(r.Events, QStringList({"begin", "changed", "end"}));

    EXPECT_EQ(h.SelectedCommunicationMode(), tComMode_Bluetooth);
    EXPECT_EQ(h.CycleTime(), 800);
    EXPECT_FALSE(h.FullAddressRangeOn());
    // The reset reaches into the link holders too: the timeout goes from 1000 back to 3000.
    EXPECT_EQ(h.ModBusSettings()->TimeOutTimeInMiliSec(), 3000);
    EXPECT_TRUE(h.ChangedSettings()) << "Init leaves ChangedSettings alone";
}

TEST(NodeNetworkSettings, PortGoesToTheLinkHolderOfModesTwoAndThree)
{
    TNodeNetworkSettingsHolder h;
    int modbusChanges = 0, holderChanges = 0;
    h.ModBusSettings()->SetOnChanged([&](QObject *) { ++modbusChanges; });
    h.SetOnChanged([&](QObject *) { ++holderChanges; });

    // Modes 0 and 1: the link holders keep their ports.
    h.SetSelectedComPort(QStringLiteral("/dev/ttyUSB0"));
    h.SetSelectedCommunicationMode(tComMode_Bluetooth);
    h.SetSelectedComPort(QStringLiteral("AA:BB:CC:DD:EE:FF"));
    EXPECT_TRUE(h.ModBusSettings()->Port().isEmpty());
    EXPECT_TRUE(h.ETarnIntfSettings()->Port().isEmpty());

    // Switching the mode hands over the port that was selected earlier; it need not be selected
    // again.
    h.SetSelectedCommunicationMode(tComMode_ModBusOverPlur);
    EXPECT_EQ(h.ModBusSettings()->Port(), QStringLiteral("AA:BB:CC:DD:EE:FF"));
    // Reset, so that only the next port selection is counted.
    modbusChanges = holderChanges = 0;
    h.SetSelectedComPort(QStringLiteral("/dev/ttyUSB1"));
    EXPECT_EQ(h.ModBusSettings()->Port(), QStringLiteral("/dev/ttyUSB1"));
    EXPECT_EQ(modbusChanges, 1);
    // Only a lower bound: the exact number of reports for one port selection is left open here.
    EXPECT_GE(holderChanges, 1);
    EXPECT_TRUE(h.ETarnIntfSettings()->Port().isEmpty());

    h.SetSelectedCommunicationMode(tComMode_KUL703ETarnConnect);
    EXPECT_EQ(h.ETarnIntfSettings()->Port(), QStringLiteral("/dev/ttyUSB1"));
    h.SetSelectedComPort(QStringLiteral("/dev/ttyUSB2"));
    EXPECT_EQ(h.ETarnIntfSettings()->Port(), QStringLiteral("/dev/ttyUSB2"));
    // The Modbus holder is no longer the selected one and keeps the last port it was given, so the
    // two link holders can hold different ports.
    EXPECT_EQ(h.ModBusSettings()->Port(), QStringLiteral("/dev/ttyUSB1"));
}

TEST(NodeNetworkSettings, HighestDetectionAddress)
{
    struct TCase
    {
        uint8_t End;
        bool FullRange;
        bool Special;
        uint8_t Expected;
    };
    // The end address is raised to at least 15: 7 gives 15, 16 stays 16. Full range gives 63 only
    // while special detection is off; with it on, the end address decides again, so 20 stays 20
    // and 7 becomes 15. With both switches off only end address 0 is tried, giving 15.
    const TCase cases[] = {
        {7, false, true, 15},  {0, false, false, 15}, {15, false, true, 15}, {16, false, true, 16},
        {40, false, true, 40}, {7, true, false, 63},  {20, true, true, 20},  {7, true, true, 15},
    };
    for (const TCase &c : cases) {
        TNodeNetworkSettingsHolder h;
        h.SetSDEndAddress(c.End);
        h.SetFullAddressRangeOn(c.FullRange);
        h.SetSpecialDetectOn(c.Special);
        // The cast makes the address print as a number; a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(h.GetAktMaxSAddressBy(), c.Expected) << int(c.End) << c.FullRange << c.Special;
        // This variant looks at the full-range switch alone and ignores the end address and
        // special detection.
        EXPECT_EQ(h.GetAktMaxSAddressByFullRangeSettings(), c.FullRange ? 63 : 15);
    }
    // The limit steps up between types 6 and 7, not between 5 and 6.
    EXPECT_EQ(TNodeNetworkSettingsHolder::GetAktMaxSAddressByHARTType(5), 15);
    EXPECT_EQ(TNodeNetworkSettingsHolder::GetAktMaxSAddressByHARTType(6), 15);
    EXPECT_EQ(TNodeNetworkSettingsHolder::GetAktMaxSAddressByHARTType(7), 63);

    TNodeNetworkSettingsHolder h;
    h.SetMaxPossibleSAddress(50);
    // Copies the maximum into the end address, replacing the default 15 with 50.
    h.SetEndAddressToMaxPossible();
    EXPECT_EQ(h.SDEndAddress(), 50);
}

TEST(NodeNetworkSettings, AssignCopiesAllButChangedSettingsWithOneNotification)
{
    TNodeNetworkSettingsHolder src;
    // Chosen before the port, so that the port also lands in the Modbus holder of the source,
    // where it is checked after the copy. Every value set here differs from its default, so a
    // field missing from the copy shows up.
    src.SetSelectedCommunicationMode(tComMode_ModBusOverPlur);
    src.SetSelectedComPort(QStringLiteral("/dev/ttyUSB3"));
    src.SetCycleTime(1200);
    src.SetGapTime(300);
    src.SetSpecialDetectOn(false);
    src.SetSDStartAddress(2);
    src.SetSDEndAddress(30);
    src.SetMaxRetryCount(3);
    src.SetMaxPossibleSAddress(40);
    src.SetOnlyFirstDetect(false);
    src.SetFullAddressRangeOn(true);
    src.SetMoreModeOn(true);
    src.SetAutoRefreshComportList(false);
    src.SetShowOnlyCompatible(true);
    src.SetShowOnlyOstCompatible(true);
    src.SetUsedAndVisibleShortCaption(true);
    src.SetChangedSettings(true);
    src.ModBusSettings()->SetDeviceMBusAddress(9);
    src.ETarnIntfSettings()->SetGapTimeInMiliSec(55);

    TNodeNetworkSettingsHolder dst;
    TRecorder r;
    r.Attach(dst);
    dst.Assign(&src);
    // Only "changed" is counted; begin and end reports are not restricted here. One report must
    // cover the holder's own values and those of both link holders.
    EXPECT_EQ(r.Events.count(QStringLiteral("changed")), 1);

    EXPECT_EQ(dst.SelectedCommunicationMode(), tComMode_ModBusOverPlur);
    EXPECT_EQ(dst.SelectedComPort(), QStringLiteral("/dev/ttyUSB3"));
    EXPECT_EQ(dst.CycleTime(), 1200);
    EXPECT_EQ(dst.GapTime(), 300);
    EXPECT_FALSE(dst.SpecialDetectOn());
    EXPECT_EQ(dst.SDStartAddress(), 2);
    EXPECT_EQ(dst.SDEndAddress(), 30);
    EXPECT_EQ(dst.MaxRetryCount(), 3);
    EXPECT_EQ(dst.MaxPossibleSAddress(), 40);
    EXPECT_FALSE(dst.OnlyFirstDetect());
    EXPECT_TRUE(dst.FullAddressRangeOn());
    EXPECT_TRUE(dst.MoreModeOn());
    EXPECT_FALSE(dst.AutoRefreshComportList());
    EXPECT_TRUE(dst.ShowOnlyCompatible());
    EXPECT_TRUE(dst.ShowOnlyOstCompatible());
    EXPECT_TRUE(dst.UsedAndVisibleShortCaption());
    EXPECT_FALSE(dst.ChangedSettings()) << "ChangedSettings is not copied";
    EXPECT_EQ(dst.ModBusSettings()->DeviceMBusAddress(), 9);
    EXPECT_EQ(dst.ModBusSettings()->Port(), QStringLiteral("/dev/ttyUSB3"));
    EXPECT_EQ(dst.ETarnIntfSettings()->GapTimeInMiliSec(), 55);
    // The destination keeps its own link holders and takes over just their values, so a later
    // change to the source does not reach it.
    EXPECT_NE(dst.ModBusSettings(), src.ModBusSettings()) << "copied, not shared";

    // An equal source still notifies once; the destination's ChangedSettings stays.
    dst.SetChangedSettings(true);
    r.Events.clear();
    dst.Assign(&src);
    EXPECT_EQ(r.Events.count(QStringLiteral("changed")), 1);
    EXPECT_TRUE(dst.ChangedSettings());
}

TEST(NodeNetworkSettings, AssignToAnotherClassIsRefused)
{
    TNodeNetworkSettingsHolder h;
    std::unique_ptr<TMyPLModbusSettings> other(NewObject<TMyPLModbusSettings>());
    // Both directions of the copy are tried: the holder writing into a foreign object and the
    // foreign object reading from the holder. Each must throw.
    EXPECT_THROW(h.AssignTo(other.get()), EAssignError);
    EXPECT_THROW(other->Assign(&h), EAssignError);
}

TEST(NodeNetworkSettings, LinkHolderSettersCopyTheGivenHolder)
{
    TNodeNetworkSettingsHolder h;
    int changes = 0;
    h.SetOnChanged([&](QObject *) { ++changes; });
    std::unique_ptr<TMyETarnIntfSettings> et(NewObject<TMyETarnIntfSettings>());
    et->SetBaudRate(br19200);
    et->Parity()->SetBits(prEven);
    // The setter copies the values into the holder's own object, and et stays with the caller.
    // Baud rate and parity both change, yet the holder reports once.
    h.SetETarnIntfSettings(et.get());
    EXPECT_EQ(h.ETarnIntfSettings()->BaudRate(), br19200);
    EXPECT_EQ(h.ETarnIntfSettings()->Parity()->Bits(), prEven);
    EXPECT_NE(h.ETarnIntfSettings(), et.get());
    EXPECT_EQ(changes, 1);

    // Null is ignored and leaves the existing link holder in place. Passing the holder's own
    // object is ignored as well, although Assign from an equal object would report; the count
    // therefore stays at 1.
    h.SetETarnIntfSettings(nullptr);
    h.SetModBusSettings(h.ModBusSettings());
    EXPECT_EQ(changes, 1);
}
