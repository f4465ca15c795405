/*
 * Finds, tests and pairs the Bluetooth modems of the port list and runs the Bluetooth LE scan.
 * RefreshBlueToothPortInfos takes the serial rows of KnownModemTable through SearchBTRegistry and
 * RecogniseBTModems, while RefreshBlueToothComportPairList asks USB modems which Bluetooth port is
 * theirs. Both use the one pair-search port and the one safety timer, so they start only while
 * these are idle. The scan is driven by events: StartBLEDiscovery arms a timer, and either
 * BLEEndDiscoverDevices or that timer ends the scan through EndBLEScan, with
 * FDiscoveringIsProgress as the shared flag.
 */
#include "CommPortListHolder.h"

#include "BLECentral.h"
#include "BluetoothEnumerator.h"
#include "ComEngine.h"
#include "KUL702TComPort.h"
#include "MyBluetoothBLSettings.h"
#include "MyTimer.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QtDebug>
#include <algorithm>
#include <exception>
#include <vector>

// The Bluetooth steps of a port list build: the Bluetooth serial ports of KUL702 modems
// (found from the devices the Bluetooth stack knows and the RFCOMM ttys bound to them),
// their status test and their pairing with the USB side of the same modem, and the
// Bluetooth LE scan whose paired devices join the list.
//
// The modem ports, the Bluetooth LE component, the timers and the entries live on the
// list's thread; a build on a worker reaches them through RunOnListThread only, and its
// waits hand their progress reports over while the list's thread does the work.

namespace {

const QString UnknownBLEDeviceName = QStringLiteral("Unknown");

// The longest time a modem gets for its answer. A wait polls about every WaitTurnMs, so 60 seconds
// are at most about 60000 / 10 = 6000 turns for a status test, and 120 seconds 12000 for a
// pairing.
constexpr int32_t BTStatusSafetySeconds = 60;
// Each wait passes its own number to StartSafetyTimer and again to StopSafetyTimer; the two calls
// must name the same one.
constexpr uint16_t SafetyPrc_BTStatus = 1;
constexpr int32_t BTPairSafetySeconds = 120;
constexpr uint16_t SafetyPrc_BTPair = 2;
constexpr int WaitTurnMs = 10;

// The type is checked besides the flag, which keeps USB modems of another type out of the pairing.
bool IsUSBModemOfMaker(const TCommunicationPortListItem *aItem)
{
    return aItem->OstUSBModem() && aItem->TypeID() == ModemType_KUL702USB;
}

bool IsBTModemOfMaker(const TCommunicationPortListItem *aItem)
{
    return aItem->OstBTModem() && aItem->TypeID() == ModemType_KUL702BT;
}

} // namespace

// ================================================================ waits

bool TCommunicationPortList::WorkerTerminated()
{
    // On the list's own thread the cast gives null and the answer is false, so a build that runs
    // there is not cut short by this test. The wait loops ask it each turn, because Terminate sets
    // a flag and does not stop the thread.
    auto *worker = qobject_cast<TCPLThread *>(QThread::currentThread());
    return worker && worker->Terminated();
}

// One turn of a wait loop: it reports the state, lets about 10 ms pass and returns, and the caller
// tests its end conditions again. A worker may simply sleep, since the list's thread goes on
// handling events meanwhile.
void TCommunicationPortList::WaitTurn(TCommUpdateProgressStates aState)
{
    SetProgressState(aState);
    if (QThread::currentThread() != thread()) {
        QThread::msleep(WaitTurnMs);
        return;
    }
    // The modem's reply, the timers and the Bluetooth LE events come through the event
    // loop of this thread. Re-entry is harmless: every build operation returns at once
    // while the bracket is open.
    QEventLoop loop;
    // The timer quits this local loop; without it exec() would have nothing here to make it
    // return.
    QTimer::singleShot(WaitTurnMs, &loop, &QEventLoop::quit);
    loop.exec();
}

// ================================================================ the pair-search port

bool TCommunicationPortList::PairSearchPortIdle()
{
    // The default is busy: should the lambda not run, the caller stays away from the port. A
    // running safety timer counts as busy too, because the status test and the pairing share it.
    bool idle = false;
    RunOnListThread([&] { idle = !FtempComportBTPairSearch->IsDeviceBusy() && !FSafetyTimer->Enabled(); });
    return idle;
}

// Runs on the way out of a test, also after an exception there. A failure to close is therefore
// logged and not passed on, and the result of the test stands.
void TCommunicationPortList::ClosePairSearchPort()
{
    RunOnListThread([this] {
        try {
            if (FtempComportBTPairSearch->Connected())
                FtempComportBTPairSearch->Close();
        } catch (const std::exception &error) {
            qWarning("The pair-search port could not be closed: %s", error.what());
        }
    });
}

// On the list's thread.
void TCommunicationPortList::PreparePairSearchPort(const QString &aPortName, int32_t aSubTypeID, bool aBluetoothLink)
{
    TKUL702ComPort *port = FtempComportBTPairSearch;
    // The port is closed before its link and name change, so that the next Open() uses the new
    // settings and not the connection to the last modem.
    if (port->Connected())
        port->Close();
    // The port remembers the link of its last modem (a status test leaves it on the
    // Bluetooth one); each modem is asked on its own link.
    port->CommandEngine()->SetCommunicationModeState(aBluetoothLink ? kulCommMode_BTSerialPort
                                                                    : kulCommMode_USBSerialPort);
    port->SetPort(aPortName);
    // The command engine has separate settings for each link. The name must go to those that match
    // the mode chosen above; the other link keeps the name it had.
    if (aBluetoothLink)
        port->CommandEngineBTComPortSettings()->SetPort(aPortName);
    else
        port->CommandEngineComPortSettings()->SetPort(aPortName);
    port->SetDevSubTypeID(aSubTypeID);
}

// ================================================================ Bluetooth serial ports

void TCommunicationPortList::NoticeOnce(std::atomic<bool> &aReported, const QString &aText)
{
    // exchange sets the flag and gives its old value in one step, so of two threads only the first
    // goes on. The flag goes up even when there is no handler; one attached later does not hear
    // this notice.
    if (aReported.exchange(true))
        return;
    if (FOnNotice)
        FOnNotice(aText);
}

// Looks for devices whose name contains aSearchBTName, with upper and lower case told apart, and
// keeps an entry for each serial port bound to them. The answer is the number of entries left in
// the list, or -1 when there is no list.
int32_t TCommunicationPortList::SearchBTRegistry(const QString &aSearchBTName,
                                                  TKUL702BTPortListItems *aFoundDevicesList, bool aClearList)
{
    if (!aFoundDevicesList)
        return -1;
    // The stack is asked here (it may block a while); the list changes on its thread.
    QList<TBluetoothDeviceEntry> devices;
    QList<TBluetoothSerialPortEntry> ports;
    // A computer without a Bluetooth stack says so once, in the program's log.
    if (!FBluetoothEnumerator->ListDevices(devices))
        NoticeOnce(FBluetoothDevicesNoticed,
                   QStringLiteral("The Bluetooth devices cannot be listed (no Bluetooth service on this computer)"));
    if (!FBluetoothEnumerator->ListSerialPorts(ports))
        NoticeOnce(FBluetoothPortsNoticed, QStringLiteral("The Bluetooth serial ports cannot be listed"));

    int32_t result = 0;
    RunOnListThread([&] {
        int32_t hits = 0;
        // One pass over the devices; hits counts on through both passes. A device whose address
        // cannot be parsed is no hit, as no serial port could be matched with it later.
        const auto addMatches = [&](bool aPairedOnly) {
            for (const TBluetoothDeviceEntry &device : devices) {
                uint64_t address = 0;
                if ((aPairedOnly && !device.Paired) || !device.Name.contains(aSearchBTName)
                    || !ParseBdAddr(device.Address, address))
                    continue;
                // Cleared at the first hit and not earlier, so the old entries are not dropped
                // here for a search that finds no device.
                if (hits++ == 0 && aClearList)
                    aFoundDevicesList->Clear();
                aFoundDevicesList->AddNewItem(device.Name, BdAddrToHex(address), QString());
            }
        };
        // The paired devices first; only when none fits, any device the stack knows.
        addMatches(true);
        // The second pass runs only at zero hits, so a paired device cannot be added twice by the
        // two passes.
        if (hits == 0)
            addMatches(false);

        // The serial ports bound to the devices; an entry without one goes.
        aFoundDevicesList->SetAllItemSelDelState(true);
        for (const TBluetoothSerialPortEntry &port : ports) {
            uint64_t address = 0;
            if (!ParseBdAddr(port.Address, address))
                continue;
            // Both addresses went through ParseBdAddr and BdAddrToHex, so the comparison as text
            // sees one spelling of the same address.
            const QString addressText = BdAddrToHex(address);
            for (int32_t i = 0; i < aFoundDevicesList->Count(); ++i) {
                TKUL702BTPortListItem *entry = aFoundDevicesList->Items(i);
                if (entry->BTAssocBdAddr() != addressText)
                    continue;
                if (entry->BTComPortName().isEmpty()) {
                    entry->SetBTComPortName(port.PortName);
                    entry->SetSelDel(false);
                } else {
                    // A second port of the same device: an entry of its own.
                    aFoundDevicesList->AddNewItem(entry->BTName(), entry->BTAssocBdAddr(), port.PortName);
                    // With two ports on one device, the first fills the empty entry and the second
                    // adds a copy with the same name and address. The break is needed because the
                    // loop reads Count() afresh: an appended copy would match as well, have a port
                    // already and add the next one, without end.
                    break;
                }
            }
        }
        // All entries were marked before the loop and the mark came off where a port was filled
        // in; what is still marked goes now.
        aFoundDevicesList->DelAllSelDelItem();
        result = aFoundDevicesList->Count();
    });
    return result;
}

// Renews the found devices and the port entries of the Bluetooth serial modems. It returns without
// a change while the pair-search port is in use, because RecogniseBTModems may need that port for
// a status test.
void TCommunicationPortList::RefreshBlueToothPortInfos()
{
    if (!PairSearchPortIdle())
        return;
    RunOnListThread([this] {
        FKUL702BTPortListItems->Clear();
        FCommPortListItems->BeginUpdate();
    });
    try {
        // Termination is tested before the search of each row, so a terminated worker does not
        // begin another query of the Bluetooth stack, which may block.
        for (const TKnownModemRow &row : KnownModemTable)
            if (row.DeviceType == KnownModemDevType_BTSerial && !WorkerTerminated()
                && SearchBTRegistry(PatternPrefix(row.Pattern()), FKUL702BTPortListItems, false) > 0)
                RecogniseBTModems(row);
    } catch (...) {
        // BeginUpdate and EndUpdate must stay in pairs, so the bracket is closed here before the
        // exception goes on to the caller.
        RunOnListThread([this] { FCommPortListItems->EndUpdate(); });
        throw;
    }
    RunOnListThread([this] { FCommPortListItems->EndUpdate(); });
}

// Works on each found device in three steps: recognise its port entry, ask the modem for its
// status, write the captions. The steps are separate hand-overs, so that on a worker the wait for
// the status does not hold up the list's thread.
void TCommunicationPortList::RecogniseBTModems(const TKnownModemRow &aRow)
{
    struct TFound
    {
        QString BTName;
        QString Port;
    };
    // Names and ports are copied out, so no pointer to a list entry is held across the waits
    // below, during which the list may change.
    std::vector<TFound> found;
    RunOnListThread([&] {
        for (int32_t i = 0; i < FKUL702BTPortListItems->Count(); ++i) {
            const TKUL702BTPortListItem *entry = FKUL702BTPortListItems->Items(i);
            found.push_back({entry->BTName(), entry->BTComPortName()});
        }
        FCommPortListItems->BeginUpdate();
    });
    const QString display = aRow.Display();
    try {
        for (const TFound &entry : found) {
            bool listed = false;
            bool test = false;
            int32_t subTypeID = -1;
            RunOnListThread([&] {
                TCommunicationPortListItem *item = FCommPortListItems->FoundItemByComportNev(entry.Port);
                // A port without an entry, or with one still marked Torlendo, is left alone:
                // listed stays false and the later steps are skipped.
                if (!item || item->Torlendo())
                    return;
                listed = true;
                item->SetBluetoothModem(true);
                item->SetOstBTModem(true);
                item->SetTypeID(aRow.TypeID);
                item->SetSubTypeID(aRow.SubTypeID);
                item->SetHasMoreModemSettings(aRow.HasMoreModemSettings);
                item->SetDescriptionAndCaptionName(StripCaptionPlaceholders(display));
                // A modem another program holds cannot be asked; one a network of ours
                // uses, or asked already, keeps what it had.
                if (!aRow.HasMoreModemSettings || item->OutUsed())
                    item->SetEnabledMoreModemSettings(false);
                else if (!item->Used() && !item->TestRefreshCompleted() && FAutoBTPairSearchEnabled)
                    test = true;
                subTypeID = item->SubTypeID();
            });
            if (!listed)
                continue;
            if (test)
                TestBTModemStatus(entry.Port, subTypeID);
            RunOnListThread([&] {
                // Looked up again by port, since the entry may have gone during the test.
                TCommunicationPortListItem *item = FCommPortListItems->FoundItemByComportNev(entry.Port);
                if (!item)
                    return;
                // Set whatever came of the test. While the mark stays, a silent modem does not
                // cost another wait of up to 60 seconds at the next refresh.
                if (test)
                    item->SetTestRefreshCompleted(true);
                item->SetDisabledModemDTRChanged(aRow.DisabledModemDTRChanged);
                item->SetCaption(BuildBTCaption(display, entry.Port, entry.BTName));
                item->SetAliasName(StripCaptionPlaceholders(display) + QStringLiteral(" (") + entry.BTName
                                   + QLatin1Char(')'));
                item->SetShortCaption(BuildShortCaption(aRow.ShortCaption(), entry.Port, entry.BTName));
            });
        }
    } catch (...) {
        RunOnListThread([this] { FCommPortListItems->EndUpdate(); });
        throw;
    }
    RunOnListThread([this] { FCommPortListItems->EndUpdate(); });
}

// Opens the port on its Bluetooth link, sends the status command and polls until the device is
// free, the time is up or the worker is terminated. Only an answer without error enables the
// further settings of the entry; a port that does not open counts as no answer. A std::exception
// is logged and goes no further, so the next modem still gets its turn.
void TCommunicationPortList::TestBTModemStatus(const QString &aPortName, int32_t aSubTypeID)
{
    SetProgressState(prst_TestUSBModemIsOstrandModem);
    try {
        bool opened = false;
        RunOnListThread([&] {
            PreparePairSearchPort(aPortName, aSubTypeID, true);
            FtempComportBTPairSearch->Open();
            opened = FtempComportBTPairSearch->Connected();
        });
        bool answered = false;
        if (opened) {
            RunOnListThread([this] { FtempComportBTPairSearch->SendReadStatusCmdToModem(); });
            StartSafetyTimer(BTStatusSafetySeconds, SafetyPrc_BTStatus);
            for (;;) {
                bool busy = false;
                RunOnListThread([&] { busy = FtempComportBTPairSearch->IsDeviceBusy(); });
                if (!busy || FSafetyTimerTimeOut.load() || WorkerTerminated())
                    break;
                WaitTurn(prst_Wait);
            }
            StopSafetyTimer(SafetyPrc_BTStatus);
            RunOnListThread([&] {
                const TKUL702ComPort *port = FtempComportBTPairSearch;
                // A wait that was cut off can leave the device busy, and an answer after the time
                // limit does not count. Of ErrorAndStatus only the low 16 bits must be zero:
                // 0x00010000 passes, 0x00000001 does not.
                answered = !port->IsDeviceBusy() && port->LastCommandSendError() == csErr_NoErrorCmdSuccessfull
                           && (port->ErrorAndStatus() & 0xFFFFu) == 0 && !FSafetyTimerTimeOut.load();
            });
        }
        RunOnListThread([&] {
            if (TCommunicationPortListItem *item = FCommPortListItems->FoundItemByComportNev(aPortName))
                item->SetEnabledMoreModemSettings(answered);
        });
        SetProgressState(answered ? prst_OstrandModemFound : prst_OstrandModemNotFound);
        if (!opened)
            qInfo("The Bluetooth modem port %s cannot be opened", qPrintable(aPortName));
    } catch (const std::exception &error) {
        qWarning("Status test of the Bluetooth modem on %s failed: %s", qPrintable(aPortName), error.what());
    }
    ClosePairSearchPort();
}

// ================================================================ pairing

void TCommunicationPortList::RefreshBlueToothComportPairList()
{
    // The flag keeps out a second pairing, which the event loop in WaitTurn could otherwise let
    // start while this one waits for a modem.
    if (FRefreshBTPortOsszerendelesProgress || !PairSearchPortIdle())
        return;
    BeginListUpdate();
    RunOnListThread([this] { FCommPortListItems->BeginUpdate(); });
    FRefreshBTPortOsszerendelesProgress = true;
    // Closes both brackets, the inner one first, and serves the normal way out as well as the
    // exception. The progress flag falls last, so no new pairing begins while the brackets are
    // still being closed.
    const auto close = [this] {
        RunOnListThread([this] { FCommPortListItems->EndUpdate(); });
        SetProgressState(prst_SearchEndUSBAndBTPair);
        EndListUpdate();
        FRefreshBTPortOsszerendelesProgress = false;
    };
    try {
        SetProgressState(prst_SearchUSBAndBTPair);
        PairUSBAndBTModems();
    } catch (...) {
        close();
        throw;
    }
    close();
}

void TCommunicationPortList::PairUSBAndBTModems()
{
    // The Bluetooth serial modems, each with the USB port it was matched with here.
    struct TBTModem
    {
        QString Port;
        QString Sibling;
    };
    std::vector<TBTModem> btModems;
    int32_t count = 0;
    RunOnListThread([&] {
        for (int32_t i = 0; i < FCommPortListItems->Count(); ++i) {
            const TCommunicationPortListItem *item = FCommPortListItems->Items(i);
            if (IsBTModemOfMaker(item))
                btModems.push_back({item->ComportNev(), item->SiblingComportNev()});
        }
        // Without a Bluetooth modem count stays 0, and the loop below has nothing to do.
        if (btModems.empty())
            return;
        // Forced: every unpaired USB modem is tried again.
        if (FKenyszeritettPortOsszerendelesBe)
            for (int32_t i = 0; i < FCommPortListItems->Count(); ++i) {
                TCommunicationPortListItem *item = FCommPortListItems->Items(i);
                // ItemIsNew is what lets a USB modem through to the test below; without the mark
                // the loop passes it by.
                if (!item->Torlendo() && !item->OutUsed() && IsUSBModemOfMaker(item)
                    && item->SiblingComportNev().isEmpty())
                    item->SetItemIsNew(true);
            }
        count = FCommPortListItems->Count();
    });

    // count was taken before the loop, but the list may shrink during the waits, so each round
    // tests its index again inside the hand-over. If usbPort is still empty after that, the entry
    // needs no test.
    for (int32_t i = 0; i < count && !WorkerTerminated(); ++i) {
        QString usbPort;
        int32_t subTypeID = -1;
        RunOnListThread([&] {
            if (i >= FCommPortListItems->Count())
                return;
            TCommunicationPortListItem *x = FCommPortListItems->Items(i);
            if (x->Torlendo() || x->OutUsed())
                return;
            if (!IsUSBModemOfMaker(x)) {
                // A new Bluetooth modem takes back the USB modem that still names it.
                if (IsBTModemOfMaker(x) && x->ItemIsNew() && x->SiblingComportNev().isEmpty()) {
                    TCommunicationPortListItem *y = FCommPortListItems->FoundItemBySiblingComportNev(x->ComportNev());
                    if (y && !y->OutUsed()) {
                        // A pair is stored on both sides, each entry naming the port of the other.
                        // If y is a USB modem, x gets the missing half back; an entry of another
                        // kind loses its link to x.
                        if (IsUSBModemOfMaker(y))
                            x->SetSiblingComportNev(y->ComportNev());
                        else
                            y->SetSiblingComportNev(QString());
                    }
                }
                return;
            }
            if (!x->ItemIsNew() || !x->SiblingComportNev().isEmpty())
                return;
            // The Bluetooth side may still hold the pair; then the link is restored without asking
            // the modem. Another kind of entry that names this port loses the link, unless it is
            // OutUsed, and the modem is tested.
            TCommunicationPortListItem *y = FCommPortListItems->FoundItemBySiblingComportNev(x->ComportNev());
            if (y && IsBTModemOfMaker(y) && !y->OutUsed()) {
                x->SetSiblingComportNev(y->ComportNev());
                return;
            }
            if (y && !y->OutUsed())
                y->SetSiblingComportNev(QString());
            usbPort = x->ComportNev();
            subTypeID = x->SubTypeID();
        });
        if (usbPort.isEmpty())
            continue;
        // Asks the USB modem about one Bluetooth port after another until one fits. Say the first
        // of three already has a sibling: it is passed over, the second is asked, and the third
        // only if the second did not fit.
        for (TBTModem &bt : btModems) {
            SetProgressState(prst_TestUSBAndBTPairIsOk);
            try {
                // The question goes out over the USB link; the Bluetooth port is only named in the
                // command that TryUSBBTPair sends. TryUSBBTPair closes the port again, so it is
                // set up for each attempt.
                RunOnListThread([&] { PreparePairSearchPort(usbPort, subTypeID, false); });
                if (!bt.Sibling.isEmpty())
                    continue;
                bool opened = false;
                const bool found = TryUSBBTPair(bt.Port, opened);
                if (!found) {
                    SetProgressState(prst_USBAndBTPairNotOkNotFound);
                    continue;
                }
                // Noted in the working copy too, so that USB modems later in the loop skip this
                // Bluetooth modem. The entries themselves are found again by port, as the list may
                // have changed during the test.
                bt.Sibling = usbPort;
                RunOnListThread([&] {
                    if (TCommunicationPortListItem *x = FCommPortListItems->FoundItemByComportNev(usbPort))
                        x->SetSiblingComportNev(bt.Port);
                    if (TCommunicationPortListItem *b = FCommPortListItems->FoundItemByComportNev(bt.Port))
                        b->SetSiblingComportNev(usbPort);
                });
                SetProgressState(prst_USBAndBTPairOkFound);
                break;
            } catch (const std::exception &error) {
                qWarning("Pairing test of %s with %s failed: %s", qPrintable(usbPort), qPrintable(bt.Port),
                         error.what());
                // The exception may have left the port open. It is closed, and this USB modem is
                // not asked about the remaining Bluetooth ports; the outer loop goes on with the
                // next entry.
                ClosePairSearchPort();
                break;
            }
        }
    }
}

// Expects the port as PreparePairSearchPort left it, sends the search for aBTPort and waits for
// its end. aOpened tells a port that did not open from a modem that found nothing, as the result
// is false for both.
bool TCommunicationPortList::TryUSBBTPair(const QString &aBTPort, bool &aOpened)
{
    bool ok = false;
    QString usbPort;
    RunOnListThread([&] {
        usbPort = FtempComportBTPairSearch->Port();
        FtempComportBTPairSearch->Open();
        aOpened = FtempComportBTPairSearch->Connected();
        if (!aOpened)
            return;
        // The answer of an earlier attempt must not count for this one.
        FtempComportBTPairSearch->CommandEngine()->ClearFindModemBTSuccessedState();
        ok = FtempComportBTPairSearch->SendFindBTModulCmdToModem(aBTPort);
    });
    if (!aOpened) {
        qInfo("The USB modem port %s cannot be opened", qPrintable(usbPort));
        return false;
    }
    StartSafetyTimer(BTPairSafetySeconds, SafetyPrc_BTPair);
    for (;;) {
        bool busy = false;
        RunOnListThread([&] { busy = FtempComportBTPairSearch->IsDeviceBusy(); });
        // If the command could not be sent, there is no answer to wait for, and !ok ends the loop
        // in its first round.
        if (!ok || !busy || FSafetyTimerTimeOut.load() || WorkerTerminated())
            break;
        WaitTurn(prst_Wait);
    }
    StopSafetyTimer(SafetyPrc_BTPair);
    bool found = false;
    RunOnListThread([&] {
        // The modem must report success itself. A device still busy or a time limit that has
        // passed gives false, even if a report came in late.
        found = ok && !FtempComportBTPairSearch->IsDeviceBusy() && FtempComportBTPairSearch->ModeBTFindSuccessfull()
                && !FSafetyTimerTimeOut.load();
    });
    ClosePairSearchPort();
    return found;
}

// ================================================================ Bluetooth device search

int32_t TCommunicationPortList::FindBlueToothDevices(const QString &aSearchBTName,
                                                     TKUL702BTPortListItems *aFoundDevicesList, bool aClearList,
                                                     bool aSearchBLEDevicesEnabled)
{
    // With 2 serial and 3 LE hits the result is 5; with 2 serial hits and a scan that did not
    // start (-4) it is 2; with no serial hit and -4 it is -4. A negative serial result means there
    // is no list to fill, so no scan is started.
    const int32_t serial = SearchBTRegistry(aSearchBTName, aFoundDevicesList, aClearList);
    if (serial < 0 || !aSearchBLEDevicesEnabled)
        return serial;
    // The LE search may clear the list only if the serial search left nothing in it; otherwise it
    // would wipe the hits just added.
    const int32_t ble = FindBLEModuls(aSearchBTName, aFoundDevicesList, serial == 0 && aClearList, false);
    if (ble > 0)
        return serial + ble;
    if (serial == 0 && ble < 0)
        return ble;
    return serial;
}

// Scans, waits for the end and copies the LE devices that fit the name, either as a whole or as a
// part of it. The result is the number of entries added, 0 when none fits, -1 without a list and
// -4 when no scan was started, for instance because one is already running.
int32_t TCommunicationPortList::FindBLEModuls(const QString &aName, TKUL702BTPortListItems *aFoundDevicesList,
                                              bool aClearList, bool aExactName)
{
    if (!aFoundDevicesList)
        return -1;
    RunOnListThread([&] {
        aFoundDevicesList->BeginUpdate();
        if (aClearList)
            aFoundDevicesList->Clear();
    });
    int32_t result = -4;
    try {
        if (RefreshBLEDevices(true)) {
            result = 0;
            RunOnListThread([&] {
                for (int32_t i = 0; i < FBLECommPortListItems->Count(); ++i) {
                    const TCommunicationPortListItem *device = FBLECommPortListItems->Items(i);
                    if (aExactName ? device->BLEName() != aName : !device->BLEName().contains(aName))
                        continue;
                    // The entry has an identifier but no port name. SearchBTRegistry removes
                    // entries without a port, so in a combined search the LE devices must be added
                    // after it has run.
                    aFoundDevicesList->AddNewItem(device->BLEName(), device->BLEIdentifier(), QString())
                        ->SetBLEModulType(true);
                    ++result;
                }
            });
        }
    } catch (...) {
        RunOnListThread([&] { aFoundDevicesList->EndUpdate(); });
        throw;
    }
    RunOnListThread([&] { aFoundDevicesList->EndUpdate(); });
    return result;
}

// ================================================================ Bluetooth LE scan

void TCommunicationPortList::RefreshBLEListToList()
{
    if (FRefreshUpdateProgress.load())
        return;
    BeginListUpdate();
    try {
        // Does not wait for the scan. A started scan holds a bracket of its own, so closing the
        // one opened here does not close that one.
        RefreshBLEDevices(false);
    } catch (...) {
        EndListUpdate();
        throw;
    }
    EndListUpdate();
}

// A started scan keeps the bracket it opens until the scan ends: the end of the
// discovery, or the discovery timer giving it up, closes it (EndBLEScan), once.
bool TCommunicationPortList::RefreshBLEDevices(bool aWaitForEnd)
{
    bool refused = true;
    RunOnListThread([&] { refused = !FBluetoothLE || FDiscoveringIsProgress.load(); });
    // A scan that is already running is not joined: the caller gets false and no second one
    // starts.
    if (refused || WorkerTerminated())
        return false;
    BeginListUpdate();
    bool started = false;
    try {
        // The start is reported before the component's first event can be handled.
        RunOnListThread([&] {
            FBluetoothLE->SetEnabled(true);
            started = FBluetoothLE->Enabled() && StartBLEDiscovery();
            if (started)
                SetProgressState(prst_SearchBluetoothBLEDevices);
        });
        if (!started) {
            // No adapter, or the stack refused: nothing to wait for.
            EndListUpdate();
            return false;
        }
        // The flag falls in EndBLEScan, after the found devices were taken over. A terminated
        // worker leaves the loop earlier; the scan then runs on, and its end closes the bracket.
        if (aWaitForEnd)
            while (FDiscoveringIsProgress.load() && !WorkerTerminated())
                WaitTurn(prst_WaitSearchBluetoothBLEDevices);
    } catch (const std::exception &error) {
        qWarning("The Bluetooth LE scan failed: %s", error.what());
        // The scan is given up here; its late end is ignored.
        RunOnListThread([this] {
            // Once the flag is down, BLEEndDiscoverDevices and EndBLEScan return before they touch
            // the bracket, which is why it is closed below.
            StopDiscoveryTimer();
            FDiscoveringIsProgress.store(false);
        });
        SetProgressState(prst_SearchEndBluetoothBLEDevices);
        EndListUpdate();
    }
    // True means that the scan was started, not that it ran to its proper end.
    return started;
}

bool TCommunicationPortList::StartBLEDiscovery()
{
    if (FDiscoveringIsProgress.load() || !FBluetoothLE || !FBluetoothBLSettings)
        return false;
    StopDiscoveryTimer();
    FDiscoveryTimerState = tBLEDisSt_Idle;
    FFoundedDeviceCount = 0;
    // The stack has no scan filter: the component drops the devices without the service.
    QList<QBluetoothUuid> filter;
    if (!FBluetoothBLSettings->IsServiceUUIDEmpty())
        filter.append(QBluetoothUuid(FBluetoothBLSettings->SelectedServiceUUID()));
    // The timer is armed before the discovery is asked for, and a refusal takes it back. The
    // progress flag rises only after the discovery was accepted, so a refused start leaves
    // EndBLEScan nothing to close.
    StartDiscoveryTimer(tBLEDisSt_WaitDiscoveryEnd);
    if (FBluetoothLE->DiscoverDevices(FBluetoothBLSettings->MaxDiscoveryTimeInMiliSec(), filter)) {
        FDiscoveringIsProgress.store(true);
        return true;
    }
    StopDiscoveryTimer();
    FDiscoveryTimerState = tBLEDisSt_Idle;
    return false;
}

void TCommunicationPortList::StartDiscoveryTimer(TBLEDiscoveryState aState)
{
    FDiscoveryTimerState = aState;
    // Switching off and on restarts the full interval. A setting of 0 becomes 1 ms, while 5000
    // stays 5000. As the cancellation gets the same time again, a scan set to 5000 ms is given up
    // after about 10 seconds at the latest.
    FDiscoveryTimer->SetEnabled(false);
    FDiscoveryTimer->SetInterval(std::max<uint32_t>(FBluetoothBLSettings->MaxDiscoveryTimeInMiliSec(), 1));
    FDiscoveryTimer->SetEnabled(true);
}

void TCommunicationPortList::StopDiscoveryTimer()
{
    FDiscoveryTimer->SetEnabled(false);
}

void TCommunicationPortList::DiscoveryTimerElapsed(QObject *)
{
    // Each arming is good for one call; the cancellation step below arms the timer again itself.
    StopDiscoveryTimer();
    if (!FBluetoothLE)
        return;
    switch (FDiscoveryTimerState) {
    case tBLEDisSt_WaitDiscoveryEnd:
        // The discovery did not end in time: it is cancelled, and the cancellation gets
        // the same time. A refused cancellation is given up by the timer.
        StartDiscoveryTimer(tBLEDisSt_WaitCancelEnd);
        try {
            // The new state and the timer are set before this call, so an end reported from within
            // it finds them and puts them back to idle.
            FBluetoothLE->CancelDiscovery();
        } catch (const std::exception &error) {
            qWarning("The Bluetooth LE discovery cannot be cancelled: %s", error.what());
            StopDiscoveryTimer();
            FDiscoveryTimerState = tBLEDisSt_Idle;
            EndBLEScan(true);
        }
        break;
    case tBLEDisSt_WaitCancelEnd:
        FDiscoveryTimerState = tBLEDisSt_Idle;
        qInfo("The Bluetooth LE discovery did not end; the scan is given up");
        EndBLEScan(true);
        break;
    default:
        break;
    }
}

// The end of the discovery and the timer can both lead here; exchange lets only the first through,
// so the bracket is not closed twice. aReportEnd is false for BLEEndDiscoverDevices, which has
// reported the end itself.
void TCommunicationPortList::EndBLEScan(bool aReportEnd)
{
    if (!FDiscoveringIsProgress.exchange(false))
        return;
    if (aReportEnd)
        SetProgressState(prst_SearchEndBluetoothBLEDevices);
    EndListUpdate();
}

namespace {

// The fields every Bluetooth LE entry has; a recognised modem gets its own afterwards.
void SetBLEEntry(TCommunicationPortListItem *aEntry, const TBLEDevice *aDevice)
{
    const QString id = aDevice->Identifier();
    // A device without a name still gets a readable caption: identifier X becomes X (Name:
    // Unknown).
    const QString name = aDevice->DeviceName().isEmpty() ? UnknownBLEDeviceName : aDevice->DeviceName();
    const QString caption = id + QStringLiteral(" (Name: ") + name + QLatin1Char(')');
    aEntry->SetTorlendo(false);
    aEntry->SetGroupID(CommPortGroup_BLEDevice);
    // The identifier is stored as ComportNev too, so the code that builds captions from ComportNev
    // works for LE entries as well.
    aEntry->SetComportNev(id);
    aEntry->SetBLEIdentifier(id);
    aEntry->SetBLEName(name);
    aEntry->SetBLEPaired(aDevice->IsPaired());
    aEntry->SetBLEBluetoothModem(true);
    aEntry->SetHasMoreModemSettings(false);
    aEntry->SetOstBLEModem(false);
    aEntry->SetCaption(caption);
    aEntry->SetAliasName(StripCaptionPlaceholders(caption));
    // What an earlier recognition gave a device that may have been renamed since.
    aEntry->SetTypeID(-1);
    aEntry->SetSubTypeID(-1);
    aEntry->SetEnabledMoreModemSettings(false);
    aEntry->SetDisabledModemDTRChanged(false);
    aEntry->SetDescriptionAndCaptionName(QString());
    aEntry->SetShortCaption(QString());
}

// Must run after SetBLEEntry: it replaces the neutral values set there and builds the captions
// from the name and ComportNev stored there.
void RecogniseBLEModem(TCommunicationPortListItem *aEntry, const TKnownModemRow &aRow)
{
    const QString display = aRow.Display();
    aEntry->SetOstBLEModem(true);
    aEntry->SetTypeID(aRow.TypeID);
    aEntry->SetSubTypeID(aRow.SubTypeID);
    aEntry->SetHasMoreModemSettings(aRow.HasMoreModemSettings);
    aEntry->SetDescriptionAndCaptionName(StripCaptionPlaceholders(display));
    aEntry->SetEnabledMoreModemSettings(aRow.HasMoreModemSettings && !aEntry->OutUsed());
    aEntry->SetDisabledModemDTRChanged(aRow.DisabledModemDTRChanged);
    aEntry->SetCaption(BuildBTCaption(display, aEntry->ComportNev(), aEntry->BLEName()));
    aEntry->SetAliasName(StripCaptionPlaceholders(display) + QStringLiteral(" (") + aEntry->BLEName()
                         + QLatin1Char(')'));
    aEntry->SetShortCaption(BuildShortCaption(aRow.ShortCaption(), aEntry->ComportNev(), aEntry->BLEName()));
}

} // namespace

// Takes the result of a scan into FBLECommPortListItems: all entries are marked, those still valid
// lose the mark, and the rest is deleted. When no device is reported, entries are neither deleted
// nor merged, and only the scan is ended.
void TCommunicationPortList::BLEEndDiscoverDevices(QObject *, const QList<TBLEDevice *> &aDeviceList)
{
    StopDiscoveryTimer();
    FDiscoveryTimerState = tBLEDisSt_Idle;
    // An end that arrives after the scan was given up is dropped here, as its bracket is closed
    // already.
    if (!FDiscoveringIsProgress.load())
        return;
    FBLECommPortListItems->SetAllItemTorlendoState(true);
    SetProgressState(prst_SearchEndBluetoothBLEDevices);
    if (!aDeviceList.isEmpty()) {
        FFoundedDeviceCount = int32_t(aDeviceList.size());
        SetProgressState(prst_FoundBluetoothBLEDevice);
        FBLECommPortListItems->BeginUpdate();
        try {
            for (const TBLEDevice *device : aDeviceList) {
                // A known identifier gets its entry filled again, so a device seen in two scans
                // does not appear twice.
                TCommunicationPortListItem *entry = FBLECommPortListItems->FoundItemByBLEIdentifier(
                    device->Identifier());
                SetBLEEntry(entry ? entry : FBLECommPortListItems->Add(), device);
            }
            // Devices of earlier scans stay, as long as they offer the selected service.
            const QUuid service = FBluetoothBLSettings->SelectedServiceUUID();
            for (const TBLEDevice *device : FBluetoothLE->DiscoveredDevices()) {
                if (!service.isNull() && !device->AdvertisedServiceUUIDs().contains(QBluetoothUuid(service)))
                    continue;
                TCommunicationPortListItem *entry = FBLECommPortListItems->FoundItemByBLEIdentifier(
                    device->Identifier());
                // A known entry keeps its fields and just loses the mark. If no service is
                // selected, the test above lets every discovered device through.
                if (entry)
                    entry->SetTorlendo(false);
                else
                    SetBLEEntry(FBLECommPortListItems->Add(), device);
            }
        } catch (const std::exception &error) {
            qWarning("The Bluetooth LE devices could not all be listed: %s", error.what());
        }
        for (int32_t i = 0; i < FBLECommPortListItems->Count(); ++i) {
            TCommunicationPortListItem *entry = FBLECommPortListItems->Items(i);
            if (entry->Torlendo())
                continue;
            // The loop has no break: when several rows fit the name, the last one in the table
            // decides, so the order of KnownModemTable matters.
            for (const TKnownModemRow &row : KnownModemTable)
                if (row.DeviceType == KnownModemDevType_BLE && entry->BLEName().contains(PatternPrefix(row.Pattern())))
                    RecogniseBLEModem(entry, row);
        }
        FBLECommPortListItems->DelAllTorlendoItem();
        FBLECommPortListItems->EndUpdate();
        MergeBLEDevicesToList();
    }
    // This comes last because a worker in RefreshBLEDevices waits for the flag that falls here,
    // and must find both lists finished.
    EndBLEScan(false);
}

void TCommunicationPortList::MergeBLEDevicesToList()
{
    if (!FBLECommPortListItems)
        return;
    RunOnListThread([this] {
        FCommPortListItems->BeginUpdate();
        // Marks the LE entries of the port list; those whose device is still known and paired lose
        // the mark below. The others stay marked, and nothing is deleted in this method.
        FCommPortListItems->SetAllBLEItemTorlendoState(true);
        for (int32_t i = 0; i < FBLECommPortListItems->Count(); ++i) {
            TCommunicationPortListItem *device = FBLECommPortListItems->Items(i);
            if (!device->BLEPaired())
                continue;
            TCommunicationPortListItem *entry = FCommPortListItems->FoundItemByBLEIdentifier(device->BLEIdentifier());
            // A network of ours may be using the modem: the copy keeps that.
            const bool used = entry && entry->Used();
            if (!entry)
                entry = FCommPortListItems->Add();
            // Assign takes over the state of the scan's entry, so the saved value of Used has to
            // be written back after it, not before.
            entry->Assign(device);
            entry->SetUsed(used);
            entry->SetTorlendo(false);
        }
        FCommPortListItems->EndUpdate();
    });
}
