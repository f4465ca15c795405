/*
 * Turns property changes and read/write calls into calls on a replaceable backend, and backend
 * notifications into events. A setter marks what has changed, and EndUpdate pushes it to the open
 * port, at once when no update bracket is open; while the port is closed, changes are only stored,
 * because Open pushes the full set. Faults pass through RaiseBackendError, which reports them and
 * closes the port when the device is lost. Since such a close can happen inside almost any backend
 * call, multi-step methods test FConnected again between steps.
 */
#include "ComPort.h"

#include "QtComPortBackend.h"

#include <QSerialPortInfo>
#include <algorithm>
#include <cerrno>

namespace {

// Indexed by TBaudRate, so the order must match the enumeration: br9600 has the value 7 and
// kBaudValues[7] is 9600. Slot 0 belongs to brCustom, which has no rate of its own.
constexpr int32_t kBaudValues[] = {
    0, 110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200,
    128000, 256000, 500000, 1000000, 1500000, 2000000, 3000000};
// Catches a rate added to only one of the two lists. It checks the count, not the order.
static_assert(std::size(kBaudValues) == br3000000 + 1);

TCustomComPort::TBackendFactory &BackendFactory()
{
    // A function-local static is constructed on first use, so a port created during static
    // initialisation still finds a valid, empty factory.
    static TCustomComPort::TBackendFactory factory;
    return factory;
}

} // namespace

QString TComLineSettings::ToString() const
{
    // StopBits is in tenths, so 10 prints as 1 and 15 as 1.5; any other value prints as 2.
    QString s = QStringLiteral("%1,%2,%3,%4")
                    .arg(BaudRate)
                    .arg(DataBits)
                    .arg(QLatin1Char(Parity))
                    .arg(StopBits == 10 ? QStringLiteral("1")
                                        : StopBits == 15 ? QStringLiteral("1.5") : QStringLiteral("2"));
    if (Flow == flowHardware)
        s += QStringLiteral(",hw");
    else if (Flow == flowSoftware)
        s += QStringLiteral(",sw");
    return s;
}

QString ComExceptionMessage(TComException kind)
{
    switch (kind) {
    case CE_OpenFailed: return QStringLiteral("Unable to open the port");
    case CE_WriteFailed: return QStringLiteral("WriteFile function failed");
    case CE_ReadFailed: return QStringLiteral("ReadFile function failed");
    case CE_PurgeFailed: return QStringLiteral("PurgeComm function failed");
    case CE_SetStateFailed: return QStringLiteral("Unable to apply the line settings");
    case CE_EscapeComFailed: return QStringLiteral("Unable to change a modem control line");
    }
    // Reached only by a value outside the enumeration, which gets an empty message.
    return QString();
}

int32_t BaudRateToInt(TBaudRate baudRate)
{
    const int i = int(baudRate);
    // The range check covers integers cast to TBaudRate; they give 0 like brCustom instead of
    // reading past the table.
    return i >= 0 && i < int(std::size(kBaudValues)) ? kBaudValues[i] : 0;
}

TBaudRate IntToBaudRate(int32_t baud)
{
    // Starts after the brCustom slot. 9600 is found at index 7 and gives br9600, while 12345
    // matches nothing and gives brCustom.
    for (int i = 1; i < int(std::size(kBaudValues)); ++i)
        if (kBaudValues[i] == baud)
            return TBaudRate(i);
    return brCustom;
}

// --- TComParity

void TComParity::Changed()
{
    // Without a handler the object is a plain value holder, usable as a source for Assign.
    if (OnChange)
        OnChange(this);
}

// Each setter notifies only on a real change, so writing the same value again does not reprogram
// an open port.
void TComParity::SetBits(TParityBits v) { if (FBits != v) { FBits = v; Changed(); } }
void TComParity::SetCheck(bool v) { if (FCheck != v) { FCheck = v; Changed(); } }
void TComParity::SetReplace(bool v) { if (FReplace != v) { FReplace = v; Changed(); } }
void TComParity::SetReplaceChar(char v) { if (FReplaceChar != v) { FReplaceChar = v; Changed(); } }

bool TComParity::SameAs(const TComParity &o) const
{
    return FBits == o.FBits && FCheck == o.FCheck && FReplace == o.FReplace
           && FReplaceChar == o.FReplaceChar;
}

void TComParity::Assign(const TComParity *source)
{
    if (!source || source == this || SameAs(*source))
        return;
    // The fields are written directly because the setters would notify once per field and let the
    // port apply a half-copied state. OnChange itself is not copied.
    FBits = source->FBits;
    FCheck = source->FCheck;
    FReplace = source->FReplace;
    FReplaceChar = source->FReplaceChar;
    Changed();
}

// --- TComBuffer

void TComBuffer::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TComBuffer::SetInputSize(int32_t v) { if (FInputSize != v) { FInputSize = v; Changed(); } }
void TComBuffer::SetOutputSize(int32_t v) { if (FOutputSize != v) { FOutputSize = v; Changed(); } }

bool TComBuffer::SameAs(const TComBuffer &o) const
{
    return FInputSize == o.FInputSize && FOutputSize == o.FOutputSize;
}

void TComBuffer::Assign(const TComBuffer *source)
{
    if (!source || source == this || SameAs(*source))
        return;
    FInputSize = source->FInputSize;
    FOutputSize = source->FOutputSize;
    Changed();
}

// --- TComFlowControl

void TComFlowControl::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TComFlowControl::SetOutCTSFlow(bool v) { if (FOutCTSFlow != v) { FOutCTSFlow = v; Changed(); } }
void TComFlowControl::SetOutDSRFlow(bool v) { if (FOutDSRFlow != v) { FOutDSRFlow = v; Changed(); } }
void TComFlowControl::SetControlDTR(TDTRFlowControl v) { if (FControlDTR != v) { FControlDTR = v; Changed(); } }
void TComFlowControl::SetControlRTS(TRTSFlowControl v) { if (FControlRTS != v) { FControlRTS = v; Changed(); } }
void TComFlowControl::SetXonXoffOut(bool v) { if (FXonXoffOut != v) { FXonXoffOut = v; Changed(); } }
void TComFlowControl::SetXonXoffIn(bool v) { if (FXonXoffIn != v) { FXonXoffIn = v; Changed(); } }

bool TComFlowControl::SameAs(const TComFlowControl &o) const
{
    return FOutCTSFlow == o.FOutCTSFlow && FOutDSRFlow == o.FOutDSRFlow
           && FControlDTR == o.FControlDTR && FControlRTS == o.FControlRTS
           && FXonXoffOut == o.FXonXoffOut && FXonXoffIn == o.FXonXoffIn;
}

void TComFlowControl::Assign(const TComFlowControl *source)
{
    if (!source || source == this || SameAs(*source))
        return;
    // Copying everything before the single notification lets new DTR and RTS modes reach the port
    // in one pass, together with the matching flow control.
    FOutCTSFlow = source->FOutCTSFlow;
    FOutDSRFlow = source->FOutDSRFlow;
    FControlDTR = source->FControlDTR;
    FControlRTS = source->FControlRTS;
    FXonXoffOut = source->FXonXoffOut;
    FXonXoffIn = source->FXonXoffIn;
    Changed();
}

// --- TCustomComPort

TCustomComPort::TCustomComPort(QObject *owner)
    : QObject(owner),
      FParity(new TComParity(this)),
      FBuffer(new TComBuffer(this)),
      FFlowControl(new TComFlowControl(this))
{
    // The three setting objects are children of the port and are deleted with it, so the captured
    // pointer stays valid for them.
    FParity->OnChange = [this](QObject *) { SettingsChanged(true); };
    FBuffer->OnChange = [this](QObject *) { SettingsChanged(false); };
    FFlowControl->OnChange = [this](QObject *) {
        // Must be set before SettingsChanged, which may run EndUpdate immediately and would
        // otherwise miss the control lines.
        FControlPending = true;
        SettingsChanged(true);
    };
    const auto &factory = BackendFactory();
    // The factory is consulted once per port, here; changing it later affects only ports
    // constructed afterwards.
    InstallBackend(factory ? factory() : std::make_unique<TQtComPortBackend>());
}

TCustomComPort::~TCustomComPort()
{
    // Runs without notification: in a destructor the virtual hooks would no longer reach a
    // subclass, and handlers would see a half-destroyed port.
    CloseBackend(false);
}

void TCustomComPort::SetBackendFactory(TBackendFactory factory)
{
    BackendFactory() = std::move(factory);
}

void TCustomComPort::SetBackend(std::unique_ptr<TComPortBackend> backend)
{
    // Replacing the backend destroys the old one, so this is refused while it carries an open
    // connection.
    if (FConnected || !backend)
        return;
    InstallBackend(std::move(backend));
}

void TCustomComPort::InstallBackend(std::unique_ptr<TComPortBackend> backend)
{
    // The backend must not be null, since its callbacks are set right away. The port owns it, so
    // the callbacks can hold a plain pointer back to the port.
    FBackend = std::move(backend);
    FBackend->OnReadyRead = [this] { BackendReadyRead(); };
    FBackend->OnTxEmpty = [this] { BackendTxEmpty(); };
    FBackend->OnError = [this](const TComBackendError &e) { BackendError(e); };
}

int32_t TCustomComPort::EffectiveBaudRate() const
{
    return FBaudRate == brCustom ? FCustomBaudRate : BaudRateToInt(FBaudRate);
}

TComLineSettings TCustomComPort::LineSettings() const
{
    TComLineSettings s;
    s.BaudRate = EffectiveBaudRate();
    // dbFive is 0 and dbEight is 3, which gives 5 to 8 bits.
    s.DataBits = 5 + int32_t(FDataBits);
    // In the order of TParityBits; the clamp keeps a value cast from outside the enumeration
    // within the array.
    static const char parities[] = {'N', 'O', 'E', 'M', 'S'};
    s.Parity = parities[std::clamp(int(FParity->Bits()), 0, 4)];
    s.StopBits = FStopBits == sbOneStopBit ? 10 : FStopBits == sbOne5StopBits ? 15 : 20;
    // Software flow control wins when both kinds are configured. rtsToggle alone leaves Flow at
    // flowNone, because Write handles RTS itself.
    if (FFlowControl->XonXoffIn() || FFlowControl->XonXoffOut())
        s.Flow = TComLineSettings::flowSoftware;
    else if (FFlowControl->OutCTSFlow() || FFlowControl->ControlRTS() == rtsHandshake)
        s.Flow = TComLineSettings::flowHardware;
    return s;
}

void TCustomComPort::SetPort(const QString &name)
{
    if (name == FPort)
        return;
    // Stored before the reopen, so the close events already see the new name in Port().
    FPort = name;
    if (!FConnected)
        return;
    if (FUpdateCount > 0) {
        // Inside an update bracket the reopen waits for the outermost EndUpdate, so a new name and
        // new settings cost one reopen.
        FReopenPending = true;
        return;
    }
    Close();
    Open();
}

void TCustomComPort::SetBaudRate(TBaudRate v)
{
    if (FBaudRate != v) {
        FBaudRate = v;
        SettingsChanged(true);
    }
}

void TCustomComPort::SetCustomBaudRate(int32_t v)
{
    if (FCustomBaudRate != v) {
        FCustomBaudRate = v;
        if (FBaudRate == brCustom) // otherwise the line does not use it
            SettingsChanged(true);
    }
}

void TCustomComPort::SetDataBits(TDataBits v)
{
    if (FDataBits != v) {
        FDataBits = v;
        SettingsChanged(true);
    }
}

void TCustomComPort::SetStopBits(TStopBits v)
{
    if (FStopBits != v) {
        FStopBits = v;
        SettingsChanged(true);
    }
}

void TCustomComPort::SettingsChanged(bool line)
{
    if (line)
        FLinePending = true;
    else
        FBufferPending = true;
    if (FUpdateCount == 0)
        EndUpdate(); // applies what is pending at once
}

void TCustomComPort::BeginUpdate()
{
    ++FUpdateCount;
}

void TCustomComPort::EndUpdate()
{
    // The guard lets SettingsChanged call this without a matching BeginUpdate, and keeps a surplus
    // EndUpdate from driving the count negative.
    if (FUpdateCount > 0)
        --FUpdateCount;
    if (FUpdateCount > 0)
        return;
    const bool reopen = FReopenPending, line = FLinePending, control = FControlPending,
               buffer = FBufferPending;
    // Cleared before anything is applied, so a change made by a handler during the calls below
    // sets its own flags and they are not wiped afterwards.
    FReopenPending = FLinePending = FControlPending = FBufferPending = false;
    if (!FConnected || FOpening)
        return; // Open applies everything
    // A reopen pushes line settings, control lines and buffer sizes itself, so the other flags
    // need no separate handling.
    if (reopen) {
        Close();
        Open();
        return;
    }
    if (line)
        ApplyLineSettings();
    // A device lost in the previous step has closed the port by now, hence the new test of
    // FConnected here and below.
    if (control && FConnected)
        ApplyControlLines();
    if (buffer && FConnected)
        ApplyBuffer();
}

void TCustomComPort::ApplyLineSettings()
{
    if (!FConnected)
        return;
    if (!FBackend->SetLineSettings(LineSettings()))
        RaiseBackendError(CE_SetStateFailed, FBackend->LastError());
}

void TCustomComPort::ApplyBuffer()
{
    // Linux sizes the tty queues itself; the hook is where subclasses learn of the change.
}

// DTR and RTS take the level their control mode asks for when the port opens
// and when the mode changes; in between the program drives them.
void TCustomComPort::ApplyControlLines()
{
    const TDTRFlowControl dtr = FFlowControl->ControlDTR();
    const TRTSFlowControl rts = FFlowControl->ControlRTS();
    const bool first = FOpening;
    // Changing only XonXoffIn also leads here; comparing with the last applied mode keeps a DTR
    // level set by the program from being overwritten. An opening port has no level to keep, so it
    // is always set.
    if (first || dtr != FAppliedDTRControl) {
        FAppliedDTRControl = dtr;
        // dtrEnable and dtrHandshake both raise the line.
        SetDTR(dtr != dtrDisable);
    }
    if (FConnected && (first || rts != FAppliedRTSControl)) {
        FAppliedRTSControl = rts;
        // rtsToggle starts with RTS low; Write raises it for each transmission.
        if (rts != rtsHandshake) // the driver drives RTS under hardware flow control
            SetRTS(rts == rtsEnable);
    }
}

void TCustomComPort::Open()
{
    if (FConnected || FOpening)
        return;
    // Runs before the name is checked, so a handler can still set or change the port name.
    DoBeforeOpen();
    TComBackendError error;
    if (FPort.isEmpty()) {
        error.Code = ENOENT;
        error.Text = QStringLiteral("No port name");
        RaiseBackendError(CE_OpenFailed, error);
        return;
    }
    if (!FBackend->Open(FPort, error)) {
        RaiseBackendError(CE_OpenFailed, error);
        return;
    }
    // FConnected must be true before the settings are applied, since the apply steps do nothing on
    // a closed port. FOpening makes ApplyControlLines set both lines whatever mode was applied
    // before, and clearing FLossRaised lets a new loss be reported.
    FConnected = true;
    FOpening = true;
    FLossRaised = false;
    FReopenPending = FLinePending = FControlPending = FBufferPending = false;
    ApplyLineSettings();
    if (FConnected)
        ApplyControlLines();
    if (FConnected)
        ApplyBuffer();
    FOpening = false;
    if (!FConnected)
        return; // a fault while applying the settings closed the port
    DoAfterOpen();
}

void TCustomComPort::Close()
{
    // FClosing makes a Close called from OnBeforeClose a no-op while the outer close finishes.
    if (!FConnected || FClosing)
        return;
    CloseBackend(true);
}

void TCustomComPort::CloseBackend(bool notify)
{
    if (!FConnected) {
        if (FBackend && FBackend->IsOpen())
            FBackend->Close();
        return;
    }
    FClosing = true;
    // The port is still connected here, so a handler can send last bytes.
    if (notify)
        DoBeforeClose();
    FBackend->Close();
    // Both flags are reset before OnAfterClose, so its handler sees a closed port and, unless an
    // Open is still in progress, may open it again.
    FConnected = false;
    FClosing = false;
    if (notify)
        DoAfterClose();
}

int32_t TCustomComPort::Write(const void *buffer, int32_t count)
{
    if (!FConnected || !buffer || count <= 0)
        return 0;
    const bool toggle = FFlowControl->ControlRTS() == rtsToggle;
    if (toggle)
        SetRTS(true);
    const int64_t written = FBackend->Write(static_cast<const char *>(buffer), count);
    if (written < 0) {
        // Copied before SetRTS, which may replace the backend's last error. RTS is dropped only if
        // the device is still there; the caller gets 0, and the reason goes to OnException.
        const TComBackendError error = FBackend->LastError();
        if (toggle && FConnected && !error.Lost)
            SetRTS(false);
        RaiseBackendError(CE_WriteFailed, error);
        return 0;
    }
    if (toggle && FConnected) {
        // Bits per character at the line rate, with room for a slow driver;
        // a stalled line must not hold the caller for long.
        const TComLineSettings s = LineSettings();
        // Start bit, data bits, optional parity bit and stop bits rounded up: 8N1 gives 1 + 8 + 0
        // + 1 = 10, and 1.5 stop bits count as (15 + 9) / 10 = 2.
        const int64_t bits = 1 + s.DataBits + (s.Parity == 'N' ? 0 : 1) + (s.StopBits + 9) / 10;
        const int64_t ms = s.BaudRate > 0 ? written * bits * 1000 / s.BaudRate : 0;
        // Example: 960 bytes of 10 bits at 9600 baud take 1000 ms, so the limit is 2500 ms, and no
        // wait exceeds 60000 ms. RTS drops afterwards even if the wait timed out.
        FBackend->Drain(int(std::min<int64_t>(2 * ms + 500, 60000)));
        if (FConnected)
            SetRTS(false);
    }
    // May be less than count when the backend takes only part; sending the rest is up to the
    // caller.
    return int32_t(written);
}

int32_t TCustomComPort::Read(void *buffer, int32_t count)
{
    if (!FConnected || !buffer || count <= 0)
        return 0;
    const int64_t n = FBackend->Read(static_cast<char *>(buffer), count);
    // A backend failure reads as 0, the same as no data.
    return n > 0 ? int32_t(n) : 0;
}

int32_t TCustomComPort::ReadStr(QByteArray &data, int32_t count)
{
    // Sized for the full request first, then cut to what was read; earlier content is lost. A
    // negative count gives an empty array and 0.
    data.resize(std::max(count, 0));
    const int32_t n = Read(data.data(), count);
    data.resize(n);
    return n;
}

int32_t TCustomComPort::InputCount() const
{
    // Capped before narrowing, so a count beyond the 32-bit range does not turn negative.
    return FConnected ? int32_t(std::min<int64_t>(FBackend->BytesAvailable(), INT32_MAX)) : 0;
}

int32_t TCustomComPort::ArrivedCount() const
{
    return FConnected ? int32_t(std::min<int64_t>(FBackend->BytesArrived(), INT32_MAX)) : 0;
}

int32_t TCustomComPort::OutputCount() const
{
    return FConnected ? int32_t(std::min<int64_t>(FBackend->BytesToWrite(), INT32_MAX)) : 0;
}

void TCustomComPort::ClearBuffer(bool input, bool output)
{
    // With neither direction chosen the backend is not called.
    if (!FConnected || (!input && !output))
        return;
    if (!FBackend->Purge(input, output))
        RaiseBackendError(CE_PurgeFailed, FBackend->LastError());
}

bool TCustomComPort::SetDTR(bool on)
{
    if (!FConnected)
        return false;
    if (FBackend->SetDTR(on))
        return true;
    RaiseBackendError(CE_EscapeComFailed, FBackend->LastError());
    return false;
}

bool TCustomComPort::SetRTS(bool on)
{
    // Under rtsHandshake the driver owns the line, so the request is refused with false and no
    // exception is raised.
    if (!FConnected || FFlowControl->ControlRTS() == rtsHandshake)
        return false;
    if (FBackend->SetRTS(on))
        return true;
    RaiseBackendError(CE_EscapeComFailed, FBackend->LastError());
    return false;
}

void TCustomComPort::EnumComPorts(QStringList &ports)
{
    ports.clear();
    const auto infos = QSerialPortInfo::availablePorts();
    // systemLocation gives the full device path, such as /dev/ttyUSB0. The sort is by plain text,
    // so ttyUSB10 comes before ttyUSB2.
    for (const QSerialPortInfo &info : infos)
        ports.append(info.systemLocation());
    ports.sort();
}

void TCustomComPort::BackendReadyRead()
{
    // With evRxChar masked the bytes are not discarded; they stay in the backend for Read.
    if (!FConnected || !FEvents.testFlag(evRxChar))
        return;
    // This is everything waiting, not just the latest arrival, and may be 0 if the data was
    // already read.
    const int32_t count = InputCount();
    if (count > 0)
        DoRxChar(count);
}

void TCustomComPort::BackendTxEmpty()
{
    if (FConnected && FEvents.testFlag(evTxEmpty))
        DoTxEmpty();
}

void TCustomComPort::BackendError(const TComBackendError &error)
{
    // Drops a notification that arrives after the port was closed.
    if (!FConnected)
        return;
    RaiseBackendError(error.OnRead ? CE_ReadFailed : CE_WriteFailed, error);
}

// A lost device is reported once and closes the port: every later call would
// fail the same way until the port is opened again.
//
// Callers recognise a lost port by the read, write and purge messages, so a
// loss found while setting the line or a control line reads as a failed write.
void TCustomComPort::RaiseBackendError(TComException kind, const TComBackendError &error)
{
    if (error.Lost) {
        if (FLossRaised)
            return;
        // Set before the handler runs, so a further call it makes on the dead device does not
        // report the loss again.
        FLossRaised = true;
        if (kind != CE_ReadFailed && kind != CE_WriteFailed && kind != CE_PurgeFailed)
            kind = CE_WriteFailed;
    }
    // Reported before closing, so OnException comes ahead of the close events and its handler
    // still sees a connected port. The handler may close the port itself, hence the check that
    // follows.
    DoException(kind, error.Code, error.Text);
    if (error.Lost && FConnected)
        Close();
}

void TCustomComPort::DoBeforeOpen() { if (OnBeforeOpen) OnBeforeOpen(this); }
void TCustomComPort::DoAfterOpen() { if (OnAfterOpen) OnAfterOpen(this); }
void TCustomComPort::DoBeforeClose() { if (OnBeforeClose) OnBeforeClose(this); }
void TCustomComPort::DoAfterClose() { if (OnAfterClose) OnAfterClose(this); }
void TCustomComPort::DoRxChar(int32_t count) { if (OnRxChar) OnRxChar(this, count); }
void TCustomComPort::DoTxEmpty() { if (OnTxEmpty) OnTxEmpty(this); }

void TCustomComPort::DoException(TComException kind, int64_t winError, const QString &winMessage)
{
    // Passes both the fixed message for the kind, which callers can match, and the backend's own
    // code and text.
    if (OnException)
        OnException(this, kind, ComExceptionMessage(kind), winError, winMessage);
}
