/*
 * Runs the logger model and its adapter behind a pseudo-terminal. The notifier on the master side
 * calls ReadPty, which collects bytes in FRx; Parse cuts them into adapter commands for
 * AnswerAdapter and logger requests for the model, and Send writes the reply after applying a
 * fault. The adapter's mode in FAdapter decides whether logger requests get through at all, so an
 * adapter command changes how the bytes after it are read. Stop raises FGeneration, which makes
 * replies still waiting on a timer void.
 */
#include "LoggerSimulator.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr uint8_t AdapterPrefix = 0x35;
constexpr qsizetype MaxPendingInput = 8192;

// Turns the termios constant into a plain number; a speed that is not listed gives 0, which
// BaudRate reports as unknown.
int SpeedOf(speed_t speed)
{
    switch (speed) {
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

// Expects the low five bits of a command only; the upper three carry the baud code.
bool IsProgrammingCode(uint8_t low5)
{
    return (low5 >= 0x10 && low5 <= 0x13) || (low5 >= 0x1D && low5 <= 0x1F);
}

} // namespace

// Owns both ends of the terminal, so dropping the object closes the port.
struct TLoggerSimulator::TPty
{
    int Master = -1;
    int Slave = -1; // kept open so the master sees no hang-up while the program has the port closed
    QString SlaveName;
    std::unique_ptr<QSocketNotifier> Notifier;

    ~TPty()
    {
        // The notifier has to go before the descriptor it watches is closed.
        Notifier.reset();
        if (Master >= 0)
            ::close(Master);
        if (Slave >= 0)
            ::close(Slave);
    }
};

TLoggerSimulator::TLoggerSimulator(QObject *parent) : QObject(parent)
{
}

TLoggerSimulator::~TLoggerSimulator()
{
    Stop();
}

// Takes over the set-up values and the bridge mode. Run state such as TargetRun, TargetPower,
// ProgMCUCode and BaudCode is left as it is.
void TLoggerSimulator::Configure(const TLoggerSimConfig &aConfig)
{
    aConfig.ApplyTo(FLogger);
    FAdapter.Present = aConfig.Adapter.Present;
    FAdapter.Firmware = aConfig.Adapter.Firmware;
    FAdapter.Api = aConfig.Adapter.Api;
    FAdapter.Bootloader = aConfig.Adapter.Bootloader;
    FAdapter.TargetVoltage = aConfig.Adapter.TargetVoltage;
    FAdapter.PoweredFromAdapter = aConfig.Adapter.PoweredFromAdapter;
    FAdapter.BridgeMode = aConfig.Adapter.Bridge ? 1 : 0;
}

// The terminal is built in a local object and moved into FPty only when it is complete. After a
// failure the simulator is therefore stopped, with the reason in FErrorString, and the half-built
// terminal closes itself.
bool TLoggerSimulator::Start()
{
    Stop();
    auto pty = std::make_unique<TPty>();
    // Raw mode keeps the terminal from echoing, translating line ends or acting on control
    // characters, which would corrupt binary frames.
    termios tio{};
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B9600);
    ::cfsetospeed(&tio, B9600);
    tio.c_cflag |= CLOCAL | CREAD;
    char name[128] = {};
    if (::openpty(&pty->Master, &pty->Slave, name, &tio, nullptr) != 0) {
        FErrorString = QStringLiteral("openpty failed: %1").arg(QString::fromLocal8Bit(::strerror(errno)));
        return false;
    }
    ::fcntl(pty->Master, F_SETFL, ::fcntl(pty->Master, F_GETFL) | O_NONBLOCK);
    ::fcntl(pty->Master, F_SETFD, FD_CLOEXEC);
    ::fcntl(pty->Slave, F_SETFD, FD_CLOEXEC);
    pty->SlaveName = QString::fromLocal8Bit(name);
    pty->Notifier = std::make_unique<QSocketNotifier>(pty->Master, QSocketNotifier::Read);
    connect(pty->Notifier.get(), &QSocketNotifier::activated, this, [this] { ReadPty(); });
    FPty = std::move(pty);
    FErrorString.clear();
    return true;
}

// The generation must change even though the port is closed here: a delayed reply could otherwise
// be written to a port opened by a later Start. Adapter state, counters and queued faults survive.
void TLoggerSimulator::Stop()
{
    ++FGeneration;
    FPty.reset();
    FRx.clear();
}

bool TLoggerSimulator::IsRunning() const
{
    return FPty != nullptr;
}

QString TLoggerSimulator::PortName() const
{
    return FPty ? FPty->SlaveName : QString();
}

// The rate belongs to the terminal, not to a descriptor, so the slave end held open here shows
// what the program set through its own.
int32_t TLoggerSimulator::BaudRate() const
{
    termios tio{};
    if (!FPty || ::tcgetattr(FPty->Slave, &tio) != 0)
        return 0;
    return SpeedOf(::cfgetospeed(&tio));
}

// With target voltage and power on, normal bridge mode and baud code 3, the word is 0x0008 |
// 0x0002 | 0x0060 = 0x006A. AUX mode sets 0x0004 in addition to 0x0002.
uint16_t TLoggerSimulator::AdapterStatusWord() const
{
    uint16_t s = 0;
    if (FAdapter.TargetRun)
        s |= 0x0001;
    if (FAdapter.BridgeMode != 0)
        s |= 0x0002;
    if (FAdapter.BridgeMode == 2)
        s |= 0x0004;
    if (FAdapter.TargetVoltage && FAdapter.TargetPower)
        s |= 0x0008;
    // The flag 0x0010 is needed because 0 is a valid MCU code and would look the same as no
    // programming mode.
    if (FAdapter.ProgMCUCode >= 0) {
        s |= 0x0010;
        s |= uint16_t((FAdapter.ProgMCUCode & 0x0F) << 8);
    }
    s |= uint16_t((FAdapter.BaudCode & 0x07) << 5);
    if (!FAdapter.PoweredFromAdapter)
        s |= 0x2000;
    return s;
}

QByteArray TLoggerSimulator::AnswerAdapter(uint8_t aCommand)
{
    uint16_t extra = 0;
    const uint8_t low5 = aCommand & 0x1F;
    const uint8_t code = aCommand >> 5;
    // The fourth byte is the sum of the first three modulo 256.
    auto reply = [](uint8_t b0, uint8_t b1, uint8_t b2) {
        QByteArray r;
        r.append(char(b0));
        r.append(char(b1));
        r.append(char(b2));
        r.append(char(uint8_t(b0 + b1 + b2)));
        return r;
    };
    // Whole command bytes are matched first; only the mode commands in the default branch carry a
    // baud code in the upper bits. 0x62 is thus 0x02 with baud code 3, while 0x21 matches nothing
    // and is answered as unknown.
    switch (aCommand) {
    case 0x00: // reset: ends bridge and programming modes
        FAdapter.BridgeMode = 0;
        FAdapter.ProgMCUCode = -1;
        FAdapter.TargetRun = false;
        // Goes into this one reply and is not kept in the adapter's state.
        extra = 0x4000;
        break;
    case 0x05: break;
    case 0x07: return reply(FAdapter.Firmware, 0, 0x80);
    case 0x01: FAdapter.TargetRun = true; break;
    case 0x03: FAdapter.TargetPower = true; break;
    case 0x04: FAdapter.TargetPower = false; break;
    case 0x0D:
    case 0x0E:
        // Older firmware leaves the switch and answers with the plain status word.
        if (FAdapter.Firmware >= 30) {
            const auto &v = aCommand == 0x0D ? FAdapter.Bootloader : FAdapter.Api;
            return reply(v[0], v[1], v[2]);
        }
        break;
    default:
        if (low5 == 0x02 || low5 == 0x06) {
            FAdapter.BridgeMode = low5 == 0x02 ? 1 : 2;
            FAdapter.BaudCode = code;
        } else if (IsProgrammingCode(low5)) {
            static const uint8_t mcuCodes[] = {0, 1, 2, 3};
            // 0x10 to 0x13 give the codes 0 to 3, and 0x1D to 0x1F give 13 to 15.
            FAdapter.ProgMCUCode = low5 <= 0x13 ? mcuCodes[low5 - 0x10] : 13 + (low5 - 0x1D);
            FAdapter.BaudCode = code;
        } else {
            return reply(0, 0x01, 0); // unknown command
        }
        break;
    }
    const uint16_t status = uint16_t(AdapterStatusWord() | extra);
    // The low status byte goes first and the high byte third, with the error byte between them:
    // 0x006A is sent as 6A 00 00 6A.
    return reply(uint8_t(status & 0xFF), 0, uint8_t(status >> 8));
}

void TLoggerSimulator::ReadPty()
{
    if (!FPty)
        return;
    char buffer[1024];
    for (;;) {
        // The master is non-blocking, so an empty line makes read fail and ends the loop instead
        // of holding up the event loop.
        const ssize_t n = ::read(FPty->Master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        FRx.append(buffer, n);
    }
    // Keeps the newest bytes; the limit is far above the 19 bytes of the longest request.
    if (FRx.size() > MaxPendingInput)
        FRx.remove(0, FRx.size() - MaxPendingInput);
    Parse();
}

// Handles all complete requests in FRx and leaves a partial one for the next read. The order of
// the checks matters: adapter commands work in every mode, programming mode takes what is left,
// and only then does bridge mode decide whether bytes reach the logger.
void TLoggerSimulator::Parse()
{
    while (!FRx.isEmpty()) {
        const uint8_t first = uint8_t(FRx[0]);
        if (FAdapter.Present && first == AdapterPrefix) {
            if (FRx.size() < 3)
                return;
            // 35 05 3A is a command, since 0x35 + 0x05 = 0x3A. With a wrong sum the bytes fall
            // through to the checks below, where 0x35 cannot begin a logger request because it is
            // above 17.
            if (uint8_t(FRx[0] + FRx[1]) == uint8_t(FRx[2])) {
                const QByteArray request = FRx.left(3);
                FRx.remove(0, 3);
                ++FRequestCount;
                QByteArray answer = AnswerAdapter(uint8_t(request[1]));
                if (OnExchange)
                    OnExchange(request, answer);
                Send(answer, true);
                continue;
            }
        }
        if (FAdapter.Present && FAdapter.ProgMCUCode == 0) {
            // RX231 programming mode: the target's boot loader answers the catch bytes.
            FRx.clear();
            ++FRequestCount;
            Send(FAdapter.Rx231CatchAnswer, false);
            return;
        }
        if (FAdapter.Present && FAdapter.BridgeMode == 0) {
            FRx.remove(0, 1); // the adapter ignores what is no command of its own
            continue;
        }
        if (FRx.size() < 2)
            return;
        const int length = uint8_t(FRx[0]) | (uint8_t(FRx[1]) << 8);
        if (length < 6 || length > 17) {
            FRx.remove(0, 1);
            continue;
        }
        if (FRx.size() < length + 2)
            return;
        const QByteArray request = FRx.left(length + 2);
        FRx.remove(0, length + 2);
        ++FRequestCount;
        const QByteArray answer = FLogger.Answer(request);
        if (OnExchange)
            OnExchange(request, answer);
        // A request the logger refuses gets no reply and uses up no queued fault.
        if (!answer.isEmpty())
            Send(answer, false);
    }
}

// Applies one fault and writes the reply, at once or from timers. The error byte is set first with
// a matching sum, then the checksum is spoiled, then leading bytes are dropped; in another order
// one fault would undo or hide the next.
void TLoggerSimulator::Send(QByteArray aReply, bool aAdapter)
{
    const TLoggerSimFault fault = FQueuedFaults.isEmpty() ? FFault : FQueuedFaults.takeFirst();
    if (fault.Silent || (fault.OnlyAtBaud > 0 && BaudRate() != fault.OnlyAtBaud))
        return;
    if (aAdapter && aReply.size() == 4 && fault.AdapterError != 0) {
        aReply[1] = char(fault.AdapterError);
        aReply[3] = char(uint8_t(aReply[0] + aReply[1] + aReply[2]));
    }
    // The XOR changes the last byte whatever its value. In a fragmented sector reply only the last
    // frame is hit.
    if (fault.BadChecksum && !aReply.isEmpty())
        aReply[aReply.size() - 1] = char(aReply[aReply.size() - 1] ^ 0x5A);
    if (fault.DropFirst > 0)
        aReply.remove(0, fault.DropFirst);
    const uint32_t generation = FGeneration;
    // Checked again for each part, since Stop may run between a timer's start and its end.
    auto write = [this, generation](const QByteArray &bytes) {
        if (generation != FGeneration || !FPty)
            return;
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(FPty->Master, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0)
                done += n;
            else if (!(n < 0 && errno == EINTR))
                break;
        }
    };
    auto start = [this, write, aReply, fault] {
        if (fault.SplitAt > 0 && fault.SplitAt < aReply.size()) {
            write(aReply.left(fault.SplitAt));
            const QByteArray rest = aReply.mid(fault.SplitAt);
            // A split reply counts once, after its second part.
            QTimer::singleShot(std::max(0, fault.SplitGapMs), this, [this, write, rest] {
                write(rest);
                ++FReplyCount;
            });
            return;
        }
        write(aReply);
        ++FReplyCount;
    };
    if (fault.DelayMs > 0)
        QTimer::singleShot(fault.DelayMs, this, start);
    else
        start();
}
