#include "BluetoothEnumerator.h"
#include "CommPortListHolder.h"
#include "FakeBLEBackend.h"
#include "FakeDeviceEventSource.h"
#include "FakeFtdiChipBackend.h"
#include "KUL702TComPort.h"
#include "ModemSimulator.h"
#include "TestUtil.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>


// The port list against simulated modems over pseudo-terminals: the status test of a
// Bluetooth serial modem and the pairing of USB modems with it. The Bluetooth stack is
// a fake that binds the simulator's Bluetooth pseudo-terminal to the modem's address.

namespace {

const QString TankAddress = QStringLiteral("00:1A:7D:DA:71:13");

struct TPortListOnModems : ::testing::Test
{
    TModemSimulator SimA;
    TModemSimulator SimB;
    QTemporaryDir Dir;
    std::unique_ptr<TCommunicationPortList> List;
    TFakeSerialPortEnumerator *Ports = nullptr;
    TFakeBluetoothEnumerator *Bluetooth = nullptr;
    QObject LinkOwner;
    QStringList Events;

    void SetUp() override
    {
        ASSERT_TRUE(SimA.Start()) << SimA.ErrorString().toStdString();
        ASSERT_TRUE(SimB.Start()) << SimB.ErrorString().toStdString();
        for (TModemSimulator *sim : {&SimA, &SimB}) {
            sim->State().FWMinor = 0; // 7.0: a Bluetooth serial module, not Bluetooth LE
            sim->State().BTModulOn = false;
        }
        ASSERT_TRUE(Dir.isValid());
        TCommPortListSystem system;
        auto ports = std::make_unique<TFakeSerialPortEnumerator>();
        Ports = ports.get();
        system.PortEnumerator = std::move(ports);
        auto chip = std::make_unique<TFakeFtdiChipBackend>();
        chip->IsAvailable = false; // no chip library: the tests give the USB side its recognition
        system.FtdiBackend = std::move(chip);
        system.FtdiSysfsRoot = Dir.path();
        system.DeviceEventSource = [] { return std::make_unique<TFakeDeviceEventSource>(); };
        auto bluetooth = std::make_unique<TFakeBluetoothEnumerator>();
        Bluetooth = bluetooth.get();
        system.BluetoothEnumerator = std::move(bluetooth);
        system.BLEBackend = std::make_unique<TFakeBLEBackend>();
        List = std::make_unique<TCommunicationPortList>(nullptr, std::move(system));

        auto *link = new TCommPortListEventLink(&LinkOwner);
        link->SetOnStartUpdateCommList([this](QObject *) { Events << QStringLiteral("start"); });
        link->SetOnEndUpdateCommList([this](QObject *) { Events << QStringLiteral("end"); });
        link->SetOnUpdateProgressCommList([this](QObject *, const QString &, TCommUpdateProgressStates aState) {
            if (aState != prst_Wait)
                Events << QString::number(aState);
        });
        List->RegisterEventLink(link);

        // Short waits where the modem's own timing is not what a test is about; the
        // Bluetooth link without parity, as a pseudo-terminal carries none.
        TKUL702ComPort *port = List->BTPairSearchComPort();
        port->SetCommandGapTime(60);
        TKUL702PortTimings timings;
        timings.FindBTTimeOut = 250;
        timings.FindBTReadyWait = 80;
        timings.FindBTGap = 40;
        port->SetTimings(timings);
        port->CommandEngineBTComPortSettings()->Parity()->SetBits(prNone);
    }

    void TearDown() override { List.reset(); }

    // The Bluetooth modem KUL702-BT Tank is sim's Bluetooth port.
    void TankIs(const TModemSimulator &aSim)
    {
        Bluetooth->SetDevices({{TankAddress, QStringLiteral("KUL702-BT Tank"), true}});
        Bluetooth->SetSerialPorts({{aSim.BtPortName(), TankAddress}});
    }

    TCommunicationPortListItem *Item(const QString &aName) const
    {
        return List->ComportListItems()->FoundItemByComportNev(aName);
    }

    static QList<QByteArray> Requests(const TModemSimulator &aSim, TModemSimRequest::TPort aPort)
    {
        QList<QByteArray> result;
        for (const TModemSimRequest &r : aSim.Requests())
            if (r.Port == aPort)
                result << r.Bytes;
        return result;
    }
};

} // namespace

TEST_F(TPortListOnModems, BluetoothModemThatAnswersItsStatusMayBeConfigured)
{
    SimA.State().Link = TModemSimulator::LinkBluetooth; // reached over Bluetooth only
    TankIs(SimA);
    Ports->SetPorts({{SimA.BtPortName(), PortDeviceName_Bluetooth}});
    // The build runs on a worker: the modem port is worked from the list's thread.
    List->RefreshComportListAndUSBModemToListWithThread(false, true, false, false, false);
    ASSERT_TRUE(testutil::waitFor([&] { return List->BackgroundWorker() == nullptr; }, 20000));

    const TCommunicationPortListItem *tank = Item(SimA.BtPortName());
    ASSERT_TRUE(tank);
    EXPECT_TRUE(tank->OstBTModem());
    EXPECT_TRUE(tank->EnabledMoreModemSettings());
    EXPECT_TRUE(tank->TestRefreshCompleted());
    EXPECT_TRUE(Events.contains("20"));
    EXPECT_TRUE(Events.contains("21"));
    EXPECT_EQ(Requests(SimA, TModemSimRequest::BtPort), QList<QByteArray>{"AT+S?"});
    EXPECT_TRUE(Requests(SimA, TModemSimRequest::UsbPort).isEmpty());
    EXPECT_FALSE(List->BTPairSearchComPort()->Connected());
}

TEST_F(TPortListOnModems, SilentBluetoothModemIsListedButNotOfferedForConfiguration)
{
    SimA.State().Link = TModemSimulator::LinkBluetooth;
    TModemSimFault silent;
    silent.Silent = true;
    SimA.SetFault(silent);
    TankIs(SimA);
    Ports->SetPorts({{SimA.BtPortName(), PortDeviceName_Bluetooth}});
    List->RefreshComportListAndUSBModemToList(false, true, false, false, false);

    const TCommunicationPortListItem *tank = Item(SimA.BtPortName());
    ASSERT_TRUE(tank);
    EXPECT_TRUE(tank->OstBTModem());
    EXPECT_FALSE(tank->EnabledMoreModemSettings());
    const qsizetype test = Events.indexOf("20");
    ASSERT_GE(test, 0);
    EXPECT_EQ(Events.at(test + 1), QStringLiteral("22"));
    EXPECT_GE(Requests(SimA, TModemSimRequest::BtPort).count("AT+S?"), 1);
}

TEST_F(TPortListOnModems, FirstUsbModemThatConfirmsTheBluetoothPortBecomesItsSibling)
{
    // The list is sorted by port name: the modem listed first is the foreign one.
    const bool aFirst = QString::compare(SimA.UsbPortName(), SimB.UsbPortName(), Qt::CaseInsensitive) < 0;
    TModemSimulator &foreign = aFirst ? SimA : SimB;
    TModemSimulator &own = aFirst ? SimB : SimA;
    const QString late = QStringLiteral("/dev/pts/zzz"); // listed after both, never opened
    TankIs(own);
    Ports->SetPorts({{foreign.UsbPortName(), QStringLiteral("usbserial")},
                     {own.UsbPortName(), QStringLiteral("usbserial")},
                     {own.BtPortName(), PortDeviceName_Bluetooth},
                     {late, QStringLiteral("usbserial")}});
    List->RefreshComportListAndUSBModemToList(false, true, false, false, false);
    ASSERT_TRUE(Item(own.BtPortName()) && Item(own.BtPortName())->OstBTModem());
    // The USB side as the chip recognition makes it: new KUL702-4 modems.
    for (const QString &name : {foreign.UsbPortName(), own.UsbPortName(), late}) {
        TCommunicationPortListItem *item = Item(name);
        ASSERT_TRUE(item);
        ASSERT_TRUE(item->ItemIsNew());
        item->SetOstUSBModem(true);
        item->SetTypeID(100);
        item->SetSubTypeID(2);
    }
    foreign.ClearHistory();
    own.ClearHistory();
    Events.clear();

    List->RefreshBlueToothComportPairList();

    EXPECT_EQ(Events, QStringList({"start", "28",
                                   "30", "32", // the foreign modem does not greet on the port
                                   "30", "31", // the own one does
                                   "30",       // the port is paired already: not tried
                                   "29", "end"}));
    EXPECT_EQ(Item(own.UsbPortName())->SiblingComportNev(), own.BtPortName());
    EXPECT_EQ(Item(own.BtPortName())->SiblingComportNev(), own.UsbPortName());
    EXPECT_EQ(Item(foreign.UsbPortName())->SiblingComportNev(), QString());
    EXPECT_EQ(Item(late)->SiblingComportNev(), QString());
    EXPECT_EQ(Requests(foreign, TModemSimRequest::UsbPort).count("AT+FB"), 3);
    EXPECT_EQ(Requests(own, TModemSimRequest::UsbPort).count("AT+FB"), 1);
    EXPECT_EQ(own.GreetingCount(), 1);
    EXPECT_FALSE(own.State().BTModulOn) << "the test switched the module on, and off again";
    EXPECT_FALSE(List->BTPairSearchComPort()->Connected());
    EXPECT_FALSE(List->IsRefreshUpdateProgress());
}
