/*
 * Lists FTDI chips through sysfs and works on one selected chip at a time. Opening only records
 * the matching device in FOpenDevice; the chip itself is taken through the backend inside
 * WithChip, for one operation, and given back afterwards. Latency timer and selective suspend go
 * through sysfs and leave the tty with its driver. A selected device must be closed before another
 * is opened, since opening twice and closing without an open device both throw. Chip access
 * depends on F_DLLFile_OkJelenVan, which the constructor sets once.
 */
#include "FTDIAccess.h"

#include "DevicePortHold.h"
#include "Exceptions.h"
#include "LibFtdiChipBackend.h"

#include <QtDebug>

namespace {

constexpr uint8_t CbusBitBangMode = 0x20;

// Texts go to the chip layer as single-byte text; one that single bytes cannot carry
// would name another device.
QString CheckAnsi(const QString &aText)
{
    // A character above U+00FF does not survive the round trip through Latin-1, so "é" passes and
    // "€" throws.
    if (QString::fromLatin1(aText.toLatin1()) != aText)
        throw EConvertError(QStringLiteral("Conversion from string to PAnsiChar failed!"));
    return aText;
}

} // namespace

TFTDIChipClass::TFTDIChipClass(QObject *AOwner)
    : TFTDIChipClass(AOwner, std::make_unique<TLibFtdiChipBackend>(), QStringLiteral("/sys"))
{
}

TFTDIChipClass::TFTDIChipClass(QObject *AOwner, std::unique_ptr<TFtdiChipBackend> aBackend, const QString &aSysfsRoot)
    : TMyBaseComponent(AOwner), FBackend(std::move(aBackend)), FSysfs(aSysfsRoot)
{
    FDeviceList = new TFTDI_DeviceNodeItems(this);
    // A null backend is accepted and counts as unavailable, just like one that could not start.
    F_DLLFile_OkJelenVan = FBackend && FBackend->Available();
    if (!F_DLLFile_OkJelenVan)
        qInfo("FTDI chip access unavailable: libftdi could not be started");
    FSuspendedItems = new TFTDI_DeviceNodeItems(this);
    FEEPROM_Datas = new TFTDI_EEPROM_Data(this);
}

TFTDIChipClass::~TFTDIChipClass() = default;

QString TFTDIChipClass::VersionText(uint32_t aVersion)
{
    QString text = QStringLiteral("%1").arg(aVersion, 8, 16, QLatin1Char('0'));
    text.insert(2, QLatin1Char('.'));
    text.insert(5, QLatin1Char('.'));
    text.insert(8, QLatin1Char('.'));
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('0') && text.at(i) != QLatin1Char('.'))
            return text.mid(i);
    }
    return text;
}

// ------------------------------------------------------------------ listing

bool TFTDIChipClass::CreateDeviceInfoList()
{
    if (!F_DLLFile_OkJelenVan)
        return false;
    const std::vector<TFtdiUsbDevice> devices = FSysfs.Enumerate();
    // With no chip found the method returns before SetCount, so FDeviceList still holds the
    // previous listing.
    if (devices.empty())
        return false;
    // Entries are matched to chips by position only: entry i takes the i-th chip of this
    // enumeration.
    FDeviceList->SetCount(int32_t(devices.size()));
    for (int32_t i = 0; i < int32_t(devices.size()); ++i) {
        const TFtdiUsbDevice &device = devices[size_t(i)];
        TFTDI_DeviceNodeItem *node = FDeviceList->Items(i);
        // Flags are stored before the test below, so a held chip's entry shows that it is held
        // while its other fields stay old.
        node->SetFlags(device.Flags);
        // A chip away from its serial driver is held by another program: its entry keeps
        // what the previous listing found.
        if (device.Flags & FTDI_FLAGS_OPENED)
            continue;
        node->SetDeviceType(FTDIChipTypeFromCode(device.ChipType));
        node->SetID(device.ID());
        node->SetLocID(device.LocationID);
        node->SetSerialNumber(device.SerialNumber);
        node->SetDescription(device.Description);
        node->SetDeviceHandle(0);
        node->SetVID(device.VendorID);
        node->SetPID(device.ProductID);
        node->SetComportName(device.TtyName);
    }
    return true;
}

// Counts by a new enumeration and leaves FDeviceList alone. Held chips are included; 0 means no
// chip, -1 means no chip access.
int32_t TFTDIChipClass::GetDeviceCount()
{
    if (!F_DLLFile_OkJelenVan)
        return -1;
    return int32_t(FSysfs.Enumerate().size());
}

bool TFTDIChipClass::DeviceIsPresentByDescription(const QString &DeviceDescription)
{
    if (!F_DLLFile_OkJelenVan)
        return false;
    const QString description = CheckAnsi(DeviceDescription);
    // A matching chip that is held does not count as present, because OpenFound would skip it as
    // well.
    for (const TFtdiUsbDevice &device : FSysfs.Enumerate())
        if (device.Description == description && !(device.Flags & FTDI_FLAGS_OPENED))
            return true;
    return false;
}

bool TFTDIChipClass::DeviceIsPresentBySerialNumber(const QString &DeviceSerialNumber)
{
    if (!F_DLLFile_OkJelenVan)
        return false;
    const QString serial = CheckAnsi(DeviceSerialNumber);
    for (const TFtdiUsbDevice &device : FSysfs.Enumerate())
        if (device.SerialNumber == serial && !(device.Flags & FTDI_FLAGS_OPENED))
            return true;
    return false;
}

bool TFTDIChipClass::DeviceIsPresentByLocation(uint32_t DeviceLocation)
{
    if (!F_DLLFile_OkJelenVan)
        return false;
    for (const TFtdiUsbDevice &device : FSysfs.Enumerate())
        if (device.LocationID == DeviceLocation && !(device.Flags & FTDI_FLAGS_OPENED))
            return true;
    return false;
}

// ------------------------------------------------------------------ open and close

void TFTDIChipClass::RequireNotOpen(const char *aOperation) const
{
    if (FConnected)
        throw Exception(QStringLiteral("TFTDIChipClass.%1: Already open").arg(QLatin1String(aOperation)));
}

// Common path of the open methods: selects the first chip that matches and is not held, without
// touching the hardware. Without chip access it answers false before the check for an open device,
// so it does not throw then.
bool TFTDIChipClass::OpenFound(const char *aOperation, const std::function<bool(const TFtdiUsbDevice &)> &aMatch)
{
    if (!F_DLLFile_OkJelenVan)
        return false;
    RequireNotOpen(aOperation);
    for (const TFtdiUsbDevice &device : FSysfs.Enumerate()) {
        // aMatch must run first for every chip, because the matcher of OpenDeviceByIndex counts
        // its calls. Testing the flag first would leave held chips uncounted and shift the index.
        if (!aMatch(device) || (device.Flags & FTDI_FLAGS_OPENED))
            continue;
        FOpenDevice = device;
        FConnected = true;
        FConnectedComportName = device.TtyName;
        return true;
    }
    return false;
}

// The index counts held chips too, in enumeration order. If chip 1 is held, index 1 answers false
// instead of moving on to chip 2; a negative index matches nothing.
bool TFTDIChipClass::OpenDeviceByIndex(int32_t DevItemIndex)
{
    int32_t index = 0;
    return OpenFound("OpenDeviceByIndex", [&](const TFtdiUsbDevice &) { return index++ == DevItemIndex; });
}

bool TFTDIChipClass::OpenDeviceByDescription(const QString &DeviceDescription)
{
    if (!F_DLLFile_OkJelenVan)
        return false;
    // OpenFound repeats this check; here it makes an already open device be reported before
    // CheckAnsi can throw over the text.
    RequireNotOpen("OpenDeviceByDescription");
    const QString description = CheckAnsi(DeviceDescription);
    return OpenFound("OpenDeviceByDescription",
                     [&](const TFtdiUsbDevice &aDevice) { return aDevice.Description == description; });
}

bool TFTDIChipClass::OpenDeviceBySerialNumber(const QString &DeviceSerialNumber)
{
    if (!F_DLLFile_OkJelenVan)
        return false;
    RequireNotOpen("OpenDeviceBySerialNumber");
    const QString serial = CheckAnsi(DeviceSerialNumber);
    return OpenFound("OpenDeviceBySerialNumber",
                     [&](const TFtdiUsbDevice &aDevice) { return aDevice.SerialNumber == serial; });
}

bool TFTDIChipClass::OpenDeviceByDeviceLocation(uint32_t DeviceLocation)
{
    return OpenFound("OpenDeviceByLocation",
                     [&](const TFtdiUsbDevice &aDevice) { return aDevice.LocationID == DeviceLocation; });
}

bool TFTDIChipClass::OpenDeviceByPortName(const QString &aPorName)
{
    if (!F_DLLFile_OkJelenVan)
        return false;
    RequireNotOpen("OpenDeviceByPortName");
    if (aPorName.isEmpty())
        return false;
    // The stored listing is tried first and refreshed only when it lacks the port. An outdated
    // entry does no harm, as OpenFound enumerates again and answers false when the tty is gone.
    if (!FDeviceList->FoundItemByComportName(aPorName)) {
        RefreshDeviceInfoList();
        if (!FDeviceList->FoundItemByComportName(aPorName))
            return false;
    }
    // The tty names the interface itself; a serial number may be missing or shared.
    return OpenFound("OpenDeviceByPortName", [&](const TFtdiUsbDevice &aDevice) { return aDevice.TtyName == aPorName; });
}

// Only forgets the selected device. No backend call is needed, since WithChip closes the chip
// after its operation.
void TFTDIChipClass::CloseDevice()
{
    if (!F_DLLFile_OkJelenVan)
        return;
    if (!FConnected)
        throw Exception(QStringLiteral("TFTDIChipClass.CloseDevice: Not open"));
    FConnected = false;
    FConnectedComportName.clear();
    FOpenDevice = TFtdiUsbDevice();
}

// ------------------------------------------------------------------ operations

bool TFTDIChipClass::WithChip(const char *aWhat, const std::function<bool(TFtdiChipBackend &)> &aOperation)
{
    if (!F_DLLFile_OkJelenVan || !FConnected)
        return false;
    const QString tty = FOpenDevice.TtyName;
    // The hold must be in place before Open, because taking the chip from its serial driver makes
    // the tty disappear and TDeviceNotifier would report that as a removal.
    TDevicePortHold::Hold(tty);
    const bool opened = FBackend->Open(FOpenDevice);
    const bool ok = opened && aOperation(*FBackend);
    // The error text is fetched before Close, while it still belongs to the failed step.
    if (!ok)
        qWarning("FTDI %s on %s failed: %s", aWhat, qPrintable(FOpenDevice.SysName), qPrintable(FBackend->LastError()));
    if (opened)
        FBackend->Close();
    // Without an open the tty never left, so no event of it is ours.
    TDevicePortHold::Release(tty, opened ? TDevicePortHold::DefaultGraceMs : 0);
    return ok;
}

bool TFTDIChipClass::ResetDevice()
{
    return WithChip("reset", [](TFtdiChipBackend &aChip) { return aChip.ResetDevice(); });
}

bool TFTDIChipClass::CycleDevice()
{
    return WithChip("port cycle", [](TFtdiChipBackend &aChip) { return aChip.CyclePort(); });
}

// Written through sysfs instead of WithChip, so the serial port does not go away and may stay in
// use.
bool TFTDIChipClass::SetLatencyTimer(uint8_t msec)
{
    if (!F_DLLFile_OkJelenVan || !FConnected)
        return false;
    return FSysfs.WriteLatencyTimer(FOpenDevice, msec);
}

bool TFTDIChipClass::GetLatencyTimer(uint8_t &aLatencyTime)
{
    if (!F_DLLFile_OkJelenVan || !FConnected)
        return false;
    return FSysfs.ReadLatencyTimer(FOpenDevice, aLatencyTime);
}

bool TFTDIChipClass::SetResetPipeRetryCount(uint32_t dwCount)
{
    return false;
}

int32_t TFTDIChipClass::GetComPortNum()
{
    if (!F_DLLFile_OkJelenVan)
        return -1;
    if (!FConnected)
        throw Exception(QStringLiteral("TFTDIChipClass.GetComPortNum: Not open"));
    // Walks back over the trailing digits of the tty name: for "ttyUSB12" start stops behind the
    // "B" and the number is 12. A name without trailing digits leaves an empty text, which does
    // not convert and gives -1.
    qsizetype start = FConnectedComportName.size();
    while (start > 0 && FConnectedComportName.at(start - 1).isDigit())
        --start;
    bool ok = false;
    const int32_t number = FConnectedComportName.mid(start).toInt(&ok);
    return ok ? number : -1;
}

// Answers from the record taken at opening, without asking the chip. When it answers false the
// arguments are left unchanged.
bool TFTDIChipClass::GetDeviceInfo(uint32_t &aDeviceType, uint16_t &aVID, uint16_t &aPID, QString &aSerialNumber,
                                   QString &aDescription)
{
    if (!F_DLLFile_OkJelenVan || !FConnected)
        return false;
    aDeviceType = FOpenDevice.ChipType;
    aVID = FOpenDevice.VendorID;
    aPID = FOpenDevice.ProductID;
    aSerialNumber = FOpenDevice.SerialNumber;
    aDescription = FOpenDevice.Description;
    return true;
}

QString TFTDIChipClass::GetDeviceDriverVer()
{
    if (!F_DLLFile_OkJelenVan)
        return {};
    // With no device selected, at least one chip must be attached before a driver version is
    // given.
    if (!FConnected && FSysfs.Enumerate().empty())
        return {};
    const uint32_t version = FBackend->DriverVersion();
    return version ? VersionText(version) : QString();
}

QString TFTDIChipClass::GetDeviceLibVer()
{
    if (!F_DLLFile_OkJelenVan)
        return {};
    const uint32_t version = FBackend->LibraryVersion();
    return version ? VersionText(version) : QString();
}

bool TFTDIChipClass::ReadSettingsEEPROMData()
{
    // The chip is read into a copy, so a failed read leaves FEEPROM_Datas and its valid flag as
    // they were.
    TFTDI_Program_Data data = FEEPROM_Datas->EEPROMData();
    TFtdiEepromTexts texts;
    if (!WithChip("EEPROM read", [&](TFtdiChipBackend &aChip) { return aChip.ReadEEPROM(data, texts); }))
        return false;
    // A shortened text is only logged; the data still counts as valid and the read as successful.
    if (!FEEPROM_Datas->SetChipData(data, texts))
        qWarning("FTDI EEPROM of %s: a text longer than the image holds was cut", qPrintable(FOpenDevice.SysName));
    FEEPROM_Datas->SetValid(true);
    return true;
}

bool TFTDIChipClass::WriteSettingsEEPROMData()
{
    if (!F_DLLFile_OkJelenVan)
        return false;
    const TFTDI_Program_Data data = FEEPROM_Datas->EEPROMData();
    const TFtdiEepromTexts texts = FEEPROM_Datas->ChipTexts();
    const bool ok = WithChip("EEPROM program", [&](TFtdiChipBackend &aChip) { return aChip.ProgramEEPROM(data, texts); });
    // A failure is recorded too, including the one WithChip answers when no device is open.
    // Without chip access the method has already returned and the old result stays.
    FEEPROM_Datas->SetWriteSuccessfull(ok);
    return ok;
}

bool TFTDIChipClass::GetBitMode(uint8_t &aBitMode)
{
    // The value delivered comes from ReadPins: it is the state of the pins, not the mode last set
    // by SetBitMode.
    return WithChip("pin read", [&](TFtdiChipBackend &aChip) { return aChip.ReadPins(aBitMode); });
}

bool TFTDIChipClass::SetBitMode(uint8_t aMask, uint8_t aEnable)
{
    return WithChip("bit mode", [&](TFtdiChipBackend &aChip) { return aChip.SetBitMode(aMask, aEnable); });
}

bool TFTDIChipClass::WriteBitBangValueByPortName(const QString &aComPortName, uint8_t aEnable, uint8_t aData)
{
    if (!F_DLLFile_OkJelenVan)
        return false;
    // Another open port is closed first, since opening throws while a device is open. If the
    // wanted port is already open it is used as it is.
    if (FConnected && FConnectedComportName != aComPortName)
        CloseDevice();
    if (!FConnected && !OpenDeviceByPortName(aComPortName))
        return false;
    // The mask carries the pin directions in its high half and the output levels in its low half:
    // aEnable 0x03 and aData 0x01 give 0x31. Bits above the lowest four are dropped from both
    // arguments.
    const bool ok = SetBitMode(uint8_t((aData & 0x0F) | (aEnable << 4)), CbusBitBangMode);
    // Closes the device whatever the result, even when the caller had opened it before this call.
    CloseDevice();
    return ok;
}

bool TFTDIChipClass::ReadBitBangValueByPortName(const QString &aComPortName, uint8_t &aData)
{
    if (!F_DLLFile_OkJelenVan)
        return false;
    if (FConnected && FConnectedComportName != aComPortName)
        CloseDevice();
    if (!FConnected && !OpenDeviceByPortName(aComPortName))
        return false;
    // Unlike the write, this leaves the port open, so another read of the same port needs no
    // search. CloseDevice must be called before a different device is opened with an Open method.
    return GetBitMode(aData);
}

// ------------------------------------------------------------------ selective suspend

bool TFTDIChipClass::ChangeSelectiveSuspend(bool aEnabled, int32_t aIdleTimeOutInSec, bool &aChanged)
{
    aChanged = false;
    bool autoSuspend = false;
    if (!FSysfs.ReadAutoSuspend(FOpenDevice, autoSuspend))
        return false;
    bool ok = true;
    // Only 5 to 3600 seconds are taken, written in milliseconds: 10 becomes 10000. Any other
    // value, such as the 0 passed by the short overload, keeps the present delay.
    if (aIdleTimeOutInSec > 4 && aIdleTimeOutInSec <= 3600) {
        int32_t delay = 0;
        if (FSysfs.ReadAutoSuspendDelay(FOpenDevice, delay) && delay != aIdleTimeOutInSec * 1000)
            ok = FSysfs.WriteAutoSuspendDelay(FOpenDevice, aIdleTimeOutInSec * 1000);
    }

    // The serial number is the key, so suspending the same chip again updates its entry instead of
    // adding a second one.
    TFTDI_DeviceNodeItem *item = FSuspendedItems->FoundItemBySerialNumber(FOpenDevice.SerialNumber);
    if (!item)
        item = FSuspendedItems->AddNewItem();
    item->SetComportName(FOpenDevice.TtyName);
    item->SetSerialNumber(FOpenDevice.SerialNumber);
    item->SetPID(FOpenDevice.ProductID);
    item->SetVID(FOpenDevice.VendorID);
    item->SetDeviceType(FTDIChipTypeFromCode(FOpenDevice.ChipType));
    item->SetDescription(FOpenDevice.Description);
    FLastSuspendedItem = item;

    if (aEnabled == autoSuspend)
        return ok;
    // A refused write (the power files usually need a udev rule or root) changes nothing.
    if (!FSysfs.WriteAutoSuspend(FOpenDevice, aEnabled)) {
        qWarning("FTDI selective suspend of %s: power/control cannot be written", qPrintable(FOpenDevice.SysName));
        return false;
    }
    aChanged = true;
    // A chip no longer suspended leaves the list. FLastSuspendedItem pointed at the deleted entry
    // and has to move to the one now last.
    if (!aEnabled) {
        FSuspendedItems->Delete(FLastSuspendedItem->Index());
        FLastSuspendedItem = FSuspendedItems->LastItem();
    }
    return ok;
}

bool TFTDIChipClass::SetEnableSelectiveSuspend(bool aEnabled, int32_t aIdleTimeOutInSec, bool aSetImmediately)
{
    if (!F_DLLFile_OkJelenVan)
        return false;
    bool openedHere = false;
    // Disabling with no device open selects the last suspended chip again by its serial number.
    // Enabling has no such fallback and answers false without an open device.
    if (!aEnabled && FLastSuspendedItem && !FConnected && !FLastSuspendedItem->SerialNumber().isEmpty())
        openedHere = OpenDeviceBySerialNumber(FLastSuspendedItem->SerialNumber());
    bool result = false;
    if (FConnected) {
        bool changed = false;
        result = ChangeSelectiveSuspend(aEnabled, aIdleTimeOutInSec, changed);
        // The kernel applies the setting at once; no port reset is needed to take it.
        if (aSetImmediately && changed)
            CloseDevice();
    }
    // aSetImmediately may already have closed the device above, and a second CloseDevice would
    // throw, hence the test of FConnected.
    if (openedHere && FConnected)
        CloseDevice();
    return result;
}

bool TFTDIChipClass::SetEnableSelectiveSuspend(bool aEnabled, bool aSetImmediately)
{
    return SetEnableSelectiveSuspend(aEnabled, 0, aSetImmediately);
}

bool TFTDIChipClass::EnabledSelectiveSuspend(bool aSetImmediately)
{
    return SetEnableSelectiveSuspend(true, aSetImmediately);
}

bool TFTDIChipClass::EnabledSelectiveSuspend(const QString &aSerialNumber, bool aSetImmediately)
{
    if (!F_DLLFile_OkJelenVan || aSerialNumber.isEmpty())
        return false;
    // Any open device is given up first, even the wanted one, because opening by serial number
    // throws while one is open.
    if (FConnected)
        CloseDevice();
    if (!OpenDeviceBySerialNumber(aSerialNumber))
        return false;
    // The chip stays selected afterwards unless aSetImmediately is set and the setting really
    // changed.
    return SetEnableSelectiveSuspend(true, aSetImmediately);
}

bool TFTDIChipClass::DisableSelectiveSuspend(bool aSetImmediately)
{
    return SetEnableSelectiveSuspend(false, aSetImmediately);
}

bool TFTDIChipClass::DisableSelectiveSuspend(const QString &aComPortName, const QString &aSerialNumber,
                                             bool aSetImmediately)
{
    // Makes the named chip the last suspended one, which the next call opens by serial number when
    // no device is open.
    SetLastSuspendedItem(aComPortName, aSerialNumber);
    return SetEnableSelectiveSuspend(false, aSetImmediately);
}

// Enters a chip as suspended from its names alone, without looking for it or touching its power
// setting. With either text empty nothing changes and the previous last item remains.
bool TFTDIChipClass::SetLastSuspendedItem(const QString &aComPortName, const QString &aSerialNumber)
{
    if (aComPortName.isEmpty() || aSerialNumber.isEmpty())
        return false;
    TFTDI_DeviceNodeItem *item = FSuspendedItems->FoundItemBySerialNumber(aSerialNumber);
    if (!item)
        item = FSuspendedItems->AddNewItem();
    item->SetSerialNumber(aSerialNumber);
    item->SetComportName(aComPortName);
    // Description, type and IDs are not known here and get neutral values, also in an entry that
    // already existed; ChangeSelectiveSuspend fills them in from the opened device.
    item->SetDescription(QString());
    item->SetDeviceType(ftdiDevice232R);
    item->SetVID(0);
    item->SetPID(0);
    FLastSuspendedItem = item;
    return true;
}
