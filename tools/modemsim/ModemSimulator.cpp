/*
 * Simulates a modem with a USB and a Bluetooth port, each a pseudo-terminal with its own input
 * buffer. ReadPty collects bytes, ParseInput cuts them into binary pairs or text commands, and
 * Dispatch records each one, drops it if the modem is off or on the other link, and otherwise has
 * it answered and passed to Send with a fault. Changes of link or power are attached to the answer
 * and run only after its last byte is written. Stop raises FGeneration so that timers started
 * earlier find their reply void.
 */
#include "ModemSimulator.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A text command without line feed (name, PIN) ends when the line stays quiet this long.
constexpr int TextGapMs = 20;
// Well above any command, so trimming to this size only hits input that could not be parsed in
// time.
constexpr qsizetype MaxPendingInput = 4096;

// Error flags of the status byte, as the simulated modem sets them.
constexpr uint8_t ErrUnknownCommand = 0x01;
// The error flags use the low five bits of the status byte; BinaryReply masks them so that they
// cannot reach the status flags above.
constexpr uint8_t ErrChecksum = 0x02;
constexpr uint8_t ErrNoModul = 0x04;
constexpr uint8_t ErrIllegalBaud = 0x08;

constexpr uint8_t StatusResetDone = 0x40;
constexpr uint8_t StatusVersionData = 0x80;

// These two carry text of free length after their first five characters, so five characters do not
// complete them as they do the others.
bool IsVariableTextCommand(const QByteArray &buffer)
{
    return buffer.startsWith("AT+N=") || buffer.startsWith("AT+P=");
}

// A speed that is not listed gives 0, as does a failed query in BaudRateOf.
int SpeedOf(speed_t speed)
{
    switch (speed) {
    case B300: return 300;
    case B600: return 600;
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    case B460800: return 460800;
    case B921600: return 921600;
    default: return 0;
    }
}

} // namespace

// One port with its descriptors, input buffer and quiet timer. Separate buffers keep a
// half-received command on one port from mixing with bytes of the other.
struct TModemSimulator::TPty
{
    TModemSimRequest::TPort Port = TModemSimRequest::UsbPort;
    int Master = -1;
    int Slave = -1; // kept open, so the master never sees a hang-up while the port is closed
    QString SlaveName;
    std::unique_ptr<QSocketNotifier> Notifier;
    QTimer Gap;
    QByteArray Rx;

    ~TPty()
    {
        // Stops watching the master before its descriptor is closed.
        Notifier.reset();
        if (Master >= 0)
            ::close(Master);
        if (Slave >= 0)
            ::close(Slave);
    }

    // On failure the text goes to the caller's string; descriptors already open are closed by the
    // destructor.
    bool Open(QString &error)
    {
        // Raw mode, because echo or line-end translation would alter binary replies and the line
        // feeds that end text commands.
        termios tio{};
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B1200);
        ::cfsetospeed(&tio, B1200);
        tio.c_cflag |= CLOCAL | CREAD;
        char name[128] = {};
        if (::openpty(&Master, &Slave, name, &tio, nullptr) != 0) {
            error = QStringLiteral("openpty failed: %1").arg(QString::fromLocal8Bit(::strerror(errno)));
            return false;
        }
        ::fcntl(Master, F_SETFL, ::fcntl(Master, F_GETFL) | O_NONBLOCK);
        ::fcntl(Master, F_SETFD, FD_CLOEXEC);
        ::fcntl(Slave, F_SETFD, FD_CLOEXEC);
        SlaveName = QString::fromLocal8Bit(name);
        return true;
    }
};

TModemSimulator::TModemSimulator(QObject *parent) : QObject(parent)
{
}

TModemSimulator::~TModemSimulator()
{
    Stop();
}

// Opens both ports or neither: the members are set only after both have succeeded, and a port
// opened before the other failed closes with its local pointer.
bool TModemSimulator::Start()
{
    Stop();
    auto usb = std::make_unique<TPty>();
    auto bt = std::make_unique<TPty>();
    usb->Port = TModemSimRequest::UsbPort;
    bt->Port = TModemSimRequest::BtPort;
    if (!usb->Open(FErrorString) || !bt->Open(FErrorString))
        return false;
    FUsb = std::move(usb);
    FBt = std::move(bt);
    // Connected after the move, which leaves the objects at the same address. The captured
    // pointers last as long as the notifier and timer that use them, since each port owns both.
    for (TPty *pty : {FUsb.get(), FBt.get()}) {
        pty->Notifier = std::make_unique<QSocketNotifier>(pty->Master, QSocketNotifier::Read);
        connect(pty->Notifier.get(), &QSocketNotifier::activated, this, [this, pty] { ReadPty(*pty); });
        pty->Gap.setSingleShot(true);
        pty->Gap.setInterval(TextGapMs);
        connect(&pty->Gap, &QTimer::timeout, this, [this, pty] { ParseInput(*pty, true); });
    }
    FErrorString.clear();
    return true;
}

// Raising the generation before the ports go is what lets Send keep a plain pointer to a port. The
// modem's state, faults and history are kept for the next Start.
void TModemSimulator::Stop()
{
    ++FGeneration;
    FUsb.reset();
    FBt.reset();
}

bool TModemSimulator::IsRunning() const
{
    // One port is enough to test, as Start and Stop set and clear both together.
    return FUsb != nullptr;
}

QString TModemSimulator::UsbPortName() const
{
    return FUsb ? FUsb->SlaveName : QString();
}

QString TModemSimulator::BtPortName() const
{
    return FBt ? FBt->SlaveName : QString();
}

// Has the same layout as a configuration command, so an accepted command gets its own code back.
// Mode 1, modul on, LPRS bits 2 and speed 3 give 0x01 | 0x04 | 0x10 | 0x60 = 0x75.
uint8_t TModemSimulator::ConfigByte() const
{
    return uint8_t((FState.ModeBits & 0x03) | (FState.BTModulOn ? 0x04 : 0x00) | ((FState.LPRSBits & 0x03) << 3)
                   | ((FState.SpeedCode & 0x07) << 5));
}

// Drops the standing fault as well as the queued ones, so the next request is answered normally.
void TModemSimulator::ClearFaults()
{
    FFault = {};
    FQueuedFaults.clear();
}

void TModemSimulator::ClearHistory()
{
    FRequests.clear();
    FReplyCount = 0;
    FHandledCount = 0;
    FGreetingCount = 0;
}

// A queued fault is used up by one request; the standing one applies when the queue is empty.
TModemSimFault TModemSimulator::NextFault()
{
    if (!FQueuedFaults.isEmpty())
        return FQueuedFaults.takeFirst();
    return FFault;
}

// Asks the slave end, whose settings are shared with the program that opened the port by name.
int32_t TModemSimulator::BaudRateOf(const TPty &pty) const
{
    termios tio{};
    if (::tcgetattr(pty.Slave, &tio) != 0)
        return 0;
    return SpeedOf(::cfgetospeed(&tio));
}

// ------------------------------------------------------------------- input

void TModemSimulator::ReadPty(TPty &pty)
{
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(pty.Master, buffer, sizeof buffer);
        // Reads until the non-blocking master has nothing more, so a command that arrived in
        // pieces is parsed as a whole where possible.
        if (n > 0) {
            pty.Rx.append(buffer, n);
            continue;
        }
        break;
    }
    // A flood without any command in it is not kept for ever.
    if (pty.Rx.size() > MaxPendingInput)
        pty.Rx.remove(0, pty.Rx.size() - MaxPendingInput);
    ParseInput(pty, false);
}

// Takes complete commands off the front of the buffer until it is empty or the rest is unfinished.
// An unfinished rest starts the quiet timer, which calls back with gapElapsed set; that second
// pass either accepts the rest or drops it, so stale bytes do not join a later command.
void TModemSimulator::ParseInput(TPty &pty, bool gapElapsed)
{
    // New bytes restart the quiet time; without this the timer could cut a name in two while it is
    // still arriving.
    pty.Gap.stop();
    const bool usb = pty.Port == TModemSimRequest::UsbPort;
    while (!pty.Rx.isEmpty()) {
        // Text command: "AT" first. One ending in a line feed, or of the fixed
        // five characters, is complete at once; a name or PIN without line feed
        // when the line stays quiet.
        if (pty.Rx.startsWith("AT") || !usb) {
            // Can only be true on the Bluetooth port, because on USB this branch is entered with
            // "AT" already seen.
            if (!pty.Rx.startsWith('A')) {
                pty.Rx.clear(); // noise on the Bluetooth port
                break;
            }
            if (pty.Rx.size() >= 5 && !IsVariableTextCommand(pty.Rx)) {
                // A line feed directly behind the five characters belongs to the command: "AT+N?"
                // takes 5 bytes, "AT+N?" with line feed takes 6. The history keeps it, the
                // answering methods do not see it.
                const qsizetype length = pty.Rx.size() > 5 && pty.Rx.at(5) == '\n' ? 6 : 5;
                const QByteArray raw = pty.Rx.left(length);
                pty.Rx.remove(0, length);
                Dispatch(pty, raw, raw.left(5), false);
                continue;
            }
            // Reached by a name or PIN command, or by fewer than five characters. In both cases
            // the line feed marks the end.
            const qsizetype lf = pty.Rx.indexOf('\n');
            if (lf >= 0) {
                const QByteArray raw = pty.Rx.left(lf + 1);
                pty.Rx.remove(0, lf + 1);
                Dispatch(pty, raw, raw.left(lf), false);
                continue;
            }
            if (gapElapsed) {
                // The line has been quiet, so "AT+N=Lab" counts as complete. Remains of one or two
                // characters are dropped without an answer.
                const QByteArray command = pty.Rx;
                pty.Rx.clear();
                if (IsVariableTextCommand(command) || command.size() >= 3)
                    Dispatch(pty, command, command, false);
                break;
            }
            pty.Gap.start();
            break;
        }
        // Binary: one code byte and its sum. A lone 'A' may still become "AT".
        if (pty.Rx.size() < 2) {
            if (gapElapsed)
                pty.Rx.clear();
            else
                pty.Gap.start();
            break;
        }
        // "AT" cannot be mistaken for a valid pair: the sum of a single code byte equals the code,
        // so valid pairs have two equal bytes, such as 04 04.
        const QByteArray request = pty.Rx.left(2);
        pty.Rx.remove(0, 2);
        Dispatch(pty, request, request, true);
    }
}

// Each request is recorded with the rate of that moment before anything can reject it, so the
// history also shows those that got no reply.
void TModemSimulator::Dispatch(TPty &pty, const QByteArray &raw, const QByteArray &request, bool binary)
{
    TModemSimRequest record;
    record.Port = pty.Port;
    record.Bytes = raw;
    record.BaudRate = BaudRateOf(pty);
    FRequests.append(record);
    if (OnRequest)
        OnRequest(record);

    const bool usb = pty.Port == TModemSimRequest::UsbPort;
    // A modem that is off, or talks on the other link, hears nothing.
    if (FState.PoweredOff || (usb != (FState.Link == LinkUsb))) {
        // Counted as handled although no reply follows, so the two counters differ by the requests
        // left unanswered.
        ++FHandledCount;
        return;
    }
    // Taken only here, so a request the modem does not hear leaves the queued faults in place.
    const TModemSimFault fault = NextFault();
    // A silent fault stops before the command is carried out; the modem's state does not change.
    if (fault.Silent) {
        ++FHandledCount;
        return;
    }

    TAnswer answer;
    // The forced error stands in for the whole command, so the state stays as it was here too.
    if (fault.ErrorFlags != 0) {
        if (binary)
            answer = BinaryReply(ConfigByte(), 0, fault.ErrorFlags & 0x1F);
        else
            answer.Bytes = "ER";
    } else if (binary) {
        answer = AnswerBinary(request);
    } else {
        answer = usb ? AnswerUsbText(request) : AnswerBtText(request);
    }
    // Only binary replies have a sum, in their third byte; adding 1 makes it wrong for any value.
    if (answer.Binary && fault.BadChecksum && answer.Bytes.size() == 3)
        answer.Bytes[2] = char(uint8_t(answer.Bytes[2]) + 1);
    Send(pty, std::move(answer), fault);
}

// ----------------------------------------------------------------- answers

TModemSimulator::TAnswer TModemSimulator::BinaryReply(uint8_t data, uint8_t statusFlags, uint8_t errorFlags) const
{
    // The top bits come from the status flags, bit 5 also from StatusBit5 and the low five from
    // the errors. Data 0x75 with only the reset flag set gives 75 40 B5, the last byte being the
    // sum.
    const uint8_t status = uint8_t((statusFlags & 0xE0) | (StatusBit5() ? 0x20 : 0x00) | (errorFlags & 0x1F));
    TAnswer answer;
    answer.Binary = true;
    answer.Bytes.append(char(data));
    answer.Bytes.append(char(status));
    answer.Bytes.append(char(uint8_t(data + status)));
    return answer;
}

TModemSimulator::TAnswer TModemSimulator::AnswerBinary(const QByteArray &request)
{
    const uint8_t code = uint8_t(request.at(0));
    const uint8_t sum = uint8_t(request.at(1));
    // With one code byte the sum is the code itself. This is tested first, so a damaged request
    // changes nothing.
    if (sum != code)
        return BinaryReply(ConfigByte(), 0, ErrChecksum);
    switch (code) {
    case 0x00:
        return BinaryReply(ConfigByte(), StatusResetDone, 0);
    case 0x04:
        return BinaryReply(ConfigByte(), 0, 0);
    case 0x07:
        // Major 1 and minor 2 are sent as the number 12; the version flag tells the reader that
        // the data byte is not the configuration.
        return BinaryReply(uint8_t(FState.FWMajor * 10 + FState.FWMinor), StatusVersionData, 0);
    case 0x03: {
        if (!FState.HasBTModul)
            return BinaryReply(ConfigByte(), 0, ErrNoModul);
        FState.BTModulOn = true;
        TAnswer answer = BinaryReply(ConfigByte(), 0, 0);
        // The link changes after the reply, so a delayed or split reply is still completed on USB
        // before that port goes deaf.
        answer.After = [this] { FState.Link = LinkBluetooth; };
        return answer;
    }
    default:
        break;
    }
    // Any other code is a configuration: mode in bits 0 and 1, modul in bit 2, LPRS in bits 3 and
    // 4, speed in the top three.
    const uint8_t mode = code & 0x03;
    const uint8_t lprs = (code >> 3) & 0x03;
    const uint8_t speed = code >> 5;
    // All checks come before the first assignment, so a refused command leaves the configuration
    // whole. Their order decides which error is reported: 0xC1 has the valid mode 1 but speed 6,
    // and answers with the illegal baud flag.
    if (mode != 0x01 && mode != 0x02)
        return BinaryReply(ConfigByte(), 0, ErrUnknownCommand);
    if (speed > 5)
        return BinaryReply(ConfigByte(), 0, ErrIllegalBaud);
    if (lprs == 0x03)
        return BinaryReply(ConfigByte(), 0, ErrUnknownCommand);
    const bool modulOn = (code & 0x04) != 0;
    if (modulOn && !FState.HasBTModul)
        return BinaryReply(ConfigByte(), 0, ErrNoModul);
    FState.ModeBits = mode;
    FState.BTModulOn = modulOn;
    FState.LPRSBits = lprs;
    FState.SpeedCode = speed;
    return BinaryReply(ConfigByte(), 0, 0);
}

// Queries that both ports answer alike. The flag handled tells the caller whether to go on with
// its own commands; a known query with an empty value still counts as handled and answers "ER".
TModemSimulator::TAnswer TModemSimulator::AnswerModulQuery(const QByteArray &command, bool &handled)
{
    handled = true;
    TAnswer answer;
    if (command == "AT+N?")
        answer.Bytes = FState.BTName.toLatin1();
    else if (command == "AT+P?")
        answer.Bytes = FState.BTPIN.toLatin1();
    else if (command == "AT+T?")
        answer.Bytes = FState.BTType.toLatin1();
    else
        handled = false;
    if (handled && answer.Bytes.isEmpty())
        answer.Bytes = "ER";
    return answer;
}

TModemSimulator::TAnswer TModemSimulator::AnswerUsbText(const QByteArray &command)
{
    TAnswer answer;
    // Failure is the default here, and each accepted command replaces it, so unknown commands and
    // values out of range need no branch of their own.
    answer.Bytes = "ER";
    if (!FState.HasBTModul)
        return answer;
    bool handled = false;
    TAnswer query = AnswerModulQuery(command, handled);
    if (handled)
        return query;
    if (command.startsWith("AT+N=")) {
        const QByteArray name = command.mid(5);
        // The limit counts the characters after "AT+N="; a longer name is refused whole, not cut,
        // and the old name stays.
        const int limit = FState.OldModulCmdSet ? 10 : 26;
        if (name.size() <= limit) {
            FState.BTName = QString::fromLatin1(name);
            answer.Bytes = "OK";
        }
    } else if (command.startsWith("AT+P=")) {
        const QByteArray pin = command.mid(5);
        const int maxLength = FState.OldModulCmdSet ? 4 : 6;
        // An empty PIN is refused as well. "1234" passes with either command set, while "12345"
        // passes only with the newer one, which takes 4 to 6 digits.
        bool digits = !pin.isEmpty();
        for (const char c : pin)
            digits = digits && c >= '0' && c <= '9';
        if (digits && pin.size() >= 4 && pin.size() <= maxLength) {
            FState.BTPIN = QString::fromLatin1(pin);
            answer.Bytes = "OK";
        }
    } else if (command == "AT+FB") {
        answer.Bytes = "OK";
        // The greeting goes out on the Bluetooth port, after the "OK" on this one.
        answer.After = [this] { SendGreeting(); };
    } else if (command == "AT+MO") {
        answer.Bytes = "OK";
        // Set after the reply, since from then on Dispatch ignores both ports.
        answer.After = [this] { FState.PoweredOff = true; };
    }
    return answer;
}

TModemSimulator::TAnswer TModemSimulator::AnswerBtText(const QByteArray &command)
{
    bool handled = false;
    TAnswer answer = AnswerModulQuery(command, handled);
    if (handled)
        return answer;
    // The other way round from the USB side: "OK" is the default, and only an unknown command is
    // turned into "ER".
    answer.Bytes = "OK";
    if (command == "AT+S?") {
        answer.Bytes = FState.LPRSBits == 0x01 ? "RS" : FState.LPRSBits == 0x02 ? "LP" : "OF";
    } else if (command == "AT+V?") {
        // One digit each, so the answer has two characters whatever the numbers are.
        answer.Bytes = QByteArray::number(FState.FWMajor % 10) + QByteArray::number(FState.FWMinor % 10);
    } else if (command == "AT+RS") {
        FState.LPRSBits = 0x01;
    } else if (command == "AT+OF") {
        FState.LPRSBits = 0x00;
    } else if (command == "AT+LP") {
        FState.LPRSBits = 0x02;
    } else if (command == "AT+SU") {
        // Hands over to USB once "OK" is written; later commands on this port are recorded but not
        // answered.
        answer.After = [this] { FState.Link = LinkUsb; };
    } else if (command == "AT+MO") {
        answer.After = [this] { FState.PoweredOff = true; };
    } else {
        answer.Bytes = "ER";
    }
    return answer;
}

// ------------------------------------------------------------------ output

void TModemSimulator::WriteBytes(TPty &pty, const QByteArray &bytes)
{
    // The terminal may take only part of the bytes, so the loop goes on from where the last write
    // ended.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(pty.Master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            // Counts what the terminal accepted, per port, so bytes lost by an early end are not
            // included.
            FSentBytes[pty.Port] += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // the reader is gone; the rest is lost like on a real line
    }
}

// Writes the answer with the fault's delay and split. Both ways end in finish, which counts the
// reply once and then runs the answer's follow-up.
void TModemSimulator::Send(TPty &pty, TAnswer answer, const TModemSimFault &fault)
{
    const uint32_t generation = FGeneration;
    // Used only while the generation is unchanged, which means that Stop has not yet destroyed the
    // port.
    TPty *target = &pty;
    auto finish = [this, generation, target](const QByteArray &rest, std::function<void()> after) {
        if (generation != FGeneration)
            return;
        WriteBytes(*target, rest);
        ++FReplyCount;
        ++FHandledCount;
        if (after)
            after();
    };
    auto start = [this, generation, target, answer = std::move(answer), fault, finish]() mutable {
        if (generation != FGeneration)
            return;
        if (fault.SplitAt > 0 && fault.SplitAt < answer.Bytes.size()) {
            // The follow-up and the counters wait for the second part, so a change of link cannot
            // fall between the two.
            WriteBytes(*target, answer.Bytes.left(fault.SplitAt));
            const QByteArray rest = answer.Bytes.mid(fault.SplitAt);
            QTimer::singleShot(std::max(0, fault.SplitGapMs), this,
                               [finish, rest, after = answer.After] { finish(rest, after); });
            return;
        }
        finish(answer.Bytes, answer.After);
    };
    if (fault.DelayMs > 0)
        QTimer::singleShot(fault.DelayMs, this, std::move(start));
    else
        start();
}

void TModemSimulator::SendGreeting()
{
    // Only a paired partner with the modul switched on gets a greeting; otherwise the request for
    // it has no effect beyond its "OK".
    if (!FState.BTModulOn || !FState.Paired || !FBt)
        return;
    const uint32_t generation = FGeneration;
    // Checks the generation and the port again, since the simulator may have been stopped or
    // restarted during the delay.
    auto greet = [this, generation] {
        if (generation != FGeneration || !FBt)
            return;
        WriteBytes(*FBt, "HI");
        ++FGreetingCount;
    };
    if (FState.GreetingDelayMs > 0)
        QTimer::singleShot(FState.GreetingDelayMs, this, greet);
    else
        greet();
}
