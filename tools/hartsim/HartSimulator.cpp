/*
 * Plays HART field devices on a pseudo-terminal, so that a master program can open it like a
 * serial port. One worker thread collects the request bytes, parses them, finds the addressed
 * device, lets it answer, bends the reply by the fault in force and writes it out, at line speed
 * if pacing is on. FMutex guards the devices, counters, handlers and texts that the callers'
 * threads share with the worker. The input buffer and its start time belong to the worker while it
 * runs. Every wait of the worker also watches a wake pipe, so that Stop can end it early.
 */
#include "HartSimulator.h"

#include "Exceptions.h"
#include "HartSimCommands.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace std::chrono;

namespace {

QString Hex(const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }

// Sets the descriptor to -1, so closing it a second time, or closing one that was never opened,
// does nothing.
void CloseFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Both ends get close-on-exec, so that a program started by this process does not keep the
// terminal open. Only the master is made non-blocking: Run reads it until nothing is left, and a
// blocking read would hang there.
bool SetFlags(int fd, bool nonBlocking)
{
    const int fdFlags = fcntl(fd, F_GETFD);
    if (fdFlags < 0 || fcntl(fd, F_SETFD, fdFlags | FD_CLOEXEC) < 0)
        return false;
    if (!nonBlocking)
        return true;
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) >= 0;
}

} // namespace

THartSimulator::THartSimulator() = default;

THartSimulator::~THartSimulator()
{
    // The thread must be joined before FThread is destroyed; destroying a joinable std::thread
    // ends the program.
    Stop();
}

// Returns true at once if already started. The terminal's descriptors stay in local variables
// until every step has worked, so a failure closes them and leaves only the error text.
bool THartSimulator::Start()
{
    if (FThread.joinable())
        return true;
    int master = -1;
    int slave = -1;
    auto fail = [&](const char *what) {
        // The text is made before the closes, as close can overwrite errno.
        const QString text = QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(strerror(errno)));
        CloseFd(master);
        CloseFd(slave);
        CloseFd(FWakeFds[0]);
        CloseFd(FWakeFds[1]);
        std::lock_guard lock(FMutex);
        FErrorString = text;
        return false;
    };
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return fail("openpty");
    // Raw both ways: no echo, no line editing, no CR/LF translation.
    termios tio{};
    if (tcgetattr(slave, &tio) != 0)
        return fail("tcgetattr");
    cfmakeraw(&tio);
    // The speed is only a setting here: a pseudo-terminal does not slow the bytes down to it. The
    // timing of a real line comes from Send when FPaced is set.
    cfsetispeed(&tio, B1200);
    cfsetospeed(&tio, B1200);
    if (tcsetattr(slave, TCSANOW, &tio) != 0)
        return fail("tcsetattr");
    if (!SetFlags(master, true) || !SetFlags(slave, false))
        return fail("fcntl");
    char name[128] = {};
    if (ptsname_r(master, name, sizeof name) != 0)
        return fail("ptsname");
    // Nobody reads the byte that Stop writes into this pipe, so its read end stays readable and
    // every later poll on it returns at once.
    if (pipe2(FWakeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return fail("pipe");

    FMasterFd = master;
    // Holding the device side open here keeps the master from reporting a hang-up whenever a
    // program closes the port.
    FSlaveFd = slave;
    FInput.clear();
    {
        std::lock_guard lock(FMutex);
        FPortName = QString::fromLocal8Bit(name);
        FErrorString.clear();
    }
    // Reset before the thread exists: the flag is still true after an earlier Stop, and Run would
    // leave at once.
    FStopRequest = false;
    FRunning = true;
    FThread = std::thread([this] { Run(); });
    return true;
}

// The order matters: the flag first, so that the woken thread sees it, then the wake byte, then
// the join, and the descriptors last, as the worker uses them until it ends. Not to be called from
// a handler that runs on the worker, which would be joining itself. Devices, faults and counts
// stay for the next Start.
void THartSimulator::Stop()
{
    if (!FThread.joinable())
        return;
    FStopRequest = true;
    const char wake = 1;
    [[maybe_unused]] const ssize_t n = ::write(FWakeFds[1], &wake, 1);
    FThread.join();
    CloseFd(FMasterFd);
    CloseFd(FSlaveFd);
    CloseFd(FWakeFds[0]);
    CloseFd(FWakeFds[1]);
    FRunning = false;
    std::lock_guard lock(FMutex);
    FPortName.clear();
}

QString THartSimulator::ErrorString() const
{
    std::lock_guard lock(FMutex);
    return FErrorString;
}

QString THartSimulator::PortName() const
{
    std::lock_guard lock(FMutex);
    return FPortName;
}

// The index returned is the position in FDevices. It stays valid until ClearDevices, as devices
// are not removed singly. If two devices match a request, the one added first answers.
int THartSimulator::AddDevice(const THartSimDevice &device)
{
    std::lock_guard lock(FMutex);
    FDevices.push_back(TDeviceSlot{device, {}, 0});
    return int(FDevices.size()) - 1;
}

void THartSimulator::ClearDevices()
{
    std::lock_guard lock(FMutex);
    FDevices.clear();
}

int THartSimulator::DeviceCount() const
{
    std::lock_guard lock(FMutex);
    return int(FDevices.size());
}

// Shares the range check of the const version. The caller holds FMutex for as long as it uses the
// reference.
THartSimulator::TDeviceSlot &THartSimulator::Slot(int index)
{
    return const_cast<TDeviceSlot &>(std::as_const(*this).Slot(index));
}

const THartSimulator::TDeviceSlot &THartSimulator::Slot(int index) const
{
    // With three devices 0 to 2 are valid; -1 and 3 throw.
    if (index < 0 || size_t(index) >= FDevices.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FDevices[size_t(index)];
}

// Returns a copy, which the caller can read without the lock while the worker goes on changing the
// original.
THartSimDevice THartSimulator::Device(int index) const
{
    std::lock_guard lock(FMutex);
    return Slot(index).Device;
}

// The change is made on the device itself under the lock. Requests are answered under the same
// lock, so none is answered halfway through it.
void THartSimulator::ModifyDevice(int index, const std::function<void(THartSimDevice &)> &change)
{
    std::lock_guard lock(FMutex);
    change(Slot(index).Device);
}

void THartSimulator::RegisterCommand(int index, uint16_t command, THartSimCommandHandler handler)
{
    std::lock_guard lock(FMutex);
    Slot(index).Device.Commands[command] = std::move(handler);
}

// The counters start from zero even if the fault passed in was used before, so DropFirst and Times
// count from this call. With AnyCommand the fault holds for the commands without an entry of their
// own.
void THartSimulator::SetFault(int index, int command, const THartSimFault &fault)
{
    std::lock_guard lock(FMutex);
    THartSimFault &f = Slot(index).Device.Faults[command];
    f = fault;
    f.Dropped = 0;
    f.Applied = 0;
}

// Without its own entry the command falls back to the AnyCommand fault, if there is one.
void THartSimulator::ClearFault(int index, int command)
{
    std::lock_guard lock(FMutex);
    Slot(index).Device.Faults.erase(command);
}

// The script is asked on the worker thread, with FMutex held, for each request that reaches a
// device, and what it returns goes before the faults set by SetFault.
void THartSimulator::SetFaultScript(TFaultScript script)
{
    std::lock_guard lock(FMutex);
    FFaultScript = std::move(script);
}

int THartSimulator::InjectedFaults() const
{
    std::lock_guard lock(FMutex);
    return FInjectedFaults;
}

// Leaves the fault script and the count of injected faults as they are.
void THartSimulator::ClearFaults()
{
    std::lock_guard lock(FMutex);
    for (TDeviceSlot &slot : FDevices)
        slot.Device.Faults.clear();
}

// Requests are counted as soon as a device is found for them, so dropped, silent and damaged ones
// are included.
int THartSimulator::RequestCount(int index, int command) const
{
    std::lock_guard lock(FMutex);
    const TDeviceSlot &slot = Slot(index);
    if (command != hartsim::AnyCommand) {
        auto it = slot.Requests.find(command);
        return it == slot.Requests.end() ? 0 : it->second;
    }
    int sum = 0;
    for (const auto &[cmd, count] : slot.Requests)
        sum += count;
    return sum;
}

// Counts the replies handed over for sending, whether or not the write then succeeds.
int THartSimulator::ReplyCount(int index) const
{
    std::lock_guard lock(FMutex);
    return Slot(index).Replies;
}

// CPU time used by the worker alone, for checking that it sleeps when idle; zero when it is not
// running or the clock cannot be read.
std::chrono::nanoseconds THartSimulator::ThreadCpuTime() const
{
    if (!FRunning)
        return {};
    clockid_t clock{};
    timespec ts{};
    if (pthread_getcpuclockid(const_cast<std::thread &>(FThread).native_handle(), &clock) != 0 || clock_gettime(clock, &ts) != 0)
        return {};
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

// Counts well-formed requests to any address, also those no device answers. Requests with a wrong
// checksum are not included.
int THartSimulator::FrameCount() const
{
    std::lock_guard lock(FMutex);
    return FFrames;
}

// The Dropped and Applied counters inside the faults are kept, so a fault used up by Times stays
// used up.
void THartSimulator::ResetCounts()
{
    std::lock_guard lock(FMutex);
    FFrames = 0;
    FInjectedFaults = 0;
    for (TDeviceSlot &slot : FDevices) {
        slot.Requests.clear();
        slot.Replies = 0;
    }
}

void THartSimulator::SetOnLog(TLogEvent handler)
{
    std::lock_guard lock(FMutex);
    FOnLog = std::move(handler);
}

// Unlike the log handler, this one is called without FMutex held.
void THartSimulator::SetOnReplySent(TReplySentEvent handler)
{
    std::lock_guard lock(FMutex);
    FOnReplySent = std::move(handler);
}

// Called with FMutex held.
void THartSimulator::Log(const QString &line)
{
    if (FOnLog)
        FOnLog(line);
}

void THartSimulator::Run()
{
    char buffer[512];
    auto lastByte = steady_clock::now();
    while (!FStopRequest) {
        pollfd fds[2] = {{FMasterFd, POLLIN, 0}, {FWakeFds[0], POLLIN, 0}};
        // With nothing buffered the thread sleeps until a byte or Stop comes. With part of a
        // request buffered it sleeps only for the rest of the gap: were the gap 100 ms and 30 ms
        // gone, it would wait 70 ms.
        int timeout = -1;
        if (!FInput.isEmpty()) {
            const auto idle = duration_cast<milliseconds>(steady_clock::now() - lastByte).count();
            timeout = int(std::max<int64_t>(0, RequestGapMs - idle));
        }
        const int n = ::poll(fds, 2, timeout);
        if (n < 0 && errno != EINTR)
            break;
        if (FStopRequest)
            break;
        if (n > 0 && (fds[0].revents & POLLIN)) {
            // Only the first bytes into an empty buffer set the start; later ones continue the
            // same stretch of line time.
            if (FInput.isEmpty())
                FInputStart = steady_clock::now();
            for (;;) {
                const ssize_t got = ::read(FMasterFd, buffer, sizeof buffer);
                if (got <= 0)
                    break;
                FInput.append(buffer, int(got));
            }
            HandleInput();
            // Taken after HandleInput, which can spend long on sending a reply. An earlier time
            // would make the start of a next request, left in the buffer, look stale at once.
            lastByte = steady_clock::now();
        } else if (n > 0 && (fds[0].revents & (POLLHUP | POLLERR))) {
            // Nobody holds the device side; do not spin.
            if (!WaitUntil(steady_clock::now() + milliseconds(20)))
                break;
        }
        if (!FInput.isEmpty() && steady_clock::now() - lastByte >= milliseconds(RequestGapMs)) {
            std::lock_guard lock(FMutex);
            Log(QStringLiteral("dropped an unfinished request: %1").arg(Hex(FInput)));
            FInput.clear();
        }
    }
}

// Works through all complete frames in the buffer, as one read may bring several. Each pass
// removes what the parser consumed, be it a request, a damaged frame or a frame of another kind,
// which gets no answer.
void THartSimulator::HandleInput()
{
    while (!FStopRequest) {
        THARTFrame frame;
        int consumed = 0;
        const THART_FRAMERROR result = ParseHARTFrame(FInput, frame, &consumed);
        TOutgoing out;
        bool answer = false;
        if (result == hferr_NONE) {
            std::lock_guard lock(FMutex);
            if (frame.Kind == THARTFrameKind::Request) {
                ++FFrames;
                Log(QStringLiteral("rx %1").arg(Hex(FInput.left(consumed))));
                answer = Answer(frame, out);
            }
        } else if (result == hferr_CRC) {
            std::lock_guard lock(FMutex);
            Log(QStringLiteral("rx, checksum wrong: %1").arg(Hex(FInput.left(consumed))));
            answer = AnswerBadChecksum(reinterpret_cast<const uint8_t *>(FInput.constData()), consumed, out);
        } else if (consumed == 0) {
            // More bytes must come. Without two 0xFF and a delimiter in sight, only the
            // last three bytes can still begin a frame.
            if (result == hferr_SYNCH && FInput.size() > 3)
                FInput.remove(0, FInput.size() - 3);
            // The rest waits in FInput for more bytes, or until Run drops it after the gap.
            return;
        }
        FInput.remove(0, consumed);
        // The request took its characters' time on the line; what follows it in the
        // buffer came after it.
        FInputStart += std::chrono::duration_cast<steady_clock::duration>(CharacterTime * consumed);
        // A request of 20 bytes holds its reply until 20 character times after its first byte was
        // seen; a 10-byte request right behind it, until 30.
        out.HoldUntil = FInputStart;
        // The lock is released by now, so a slow or paced reply does not keep other threads out of
        // the simulator.
        if (answer)
            Send(out);
    }
}

// Returns the first enabled device that the request is meant for, or -1. Commands 11 and 21 pick a
// device by tag, so with a long frame they may also come with the broadcast address; a short frame
// needs the polling address and a command allowed in short frames.
int THartSimulator::FindAddressedDevice(const THARTFrame &request) const
{
    const bool byTag = request.Command == 11 || request.Command == 21;
    for (size_t i = 0; i < FDevices.size(); ++i) {
        const THartSimDevice &d = FDevices[i].Device;
        if (!d.Enabled)
            continue;
        if (request.LongFrame) {
            const bool broadcast = request.Laddress == THART_Laddress{};
            if (!(request.Laddress == d.LongAddress() || (byTag && broadcast)))
                continue;
        } else if (request.ShortAddress != d.PollingAddress || !HartSimShortFrameCommand(request.Command)) {
            continue;
        }
        // The tag must match even when the request carries the device's own address; otherwise the
        // device stays silent.
        if (request.Command == 11 && request.Data.left(6) != d.PackedTag())
            continue;
        if (request.Command == 21 && (!d.IsHART7() || request.Data.left(32) != d.LongTagBytes()))
            continue;
        return int(i);
    }
    return -1;
}

// Called with FMutex held. Returns true with out filled when there is something to send; false
// means silence on the line.
bool THartSimulator::Answer(const THARTFrame &request, TOutgoing &out)
{
    const int index = FindAddressedDevice(request);
    if (index < 0)
        return false;
    TDeviceSlot &slot = FDevices[size_t(index)];
    THartSimDevice &device = slot.Device;
    ++slot.Requests[request.Command];

    // A scripted fault is a copy for this request only, so its counters are lost afterwards. A
    // script that wants to count uses the frame number, which already includes this request.
    std::optional<THartSimFault> scripted;
    if (FFaultScript)
        scripted = FFaultScript(index, request, FFrames);
    // The script goes first, then the fault of this very command, then the one for any command.
    THartSimFault *fault = nullptr;
    if (scripted)
        fault = &*scripted;
    else if (auto it = device.Faults.find(request.Command); it != device.Faults.end())
        fault = &it->second;
    else if (auto any = device.Faults.find(hartsim::AnyCommand); any != device.Faults.end())
        fault = &any->second;
    // Drops come before Times is looked at. With DropFirst 2 and Times 1, requests 1 and 2 are
    // dropped, request 3 gets the fault and request 4 is answered normally. Times 0 sets no limit.
    if (fault && fault->Dropped < fault->DropFirst) {
        ++fault->Dropped;
        ++FInjectedFaults;
        Log(QStringLiteral("device %1: request %2 dropped").arg(index).arg(fault->Dropped));
        return false;
    }
    if (fault && fault->Times > 0 && fault->Applied >= fault->Times)
        fault = nullptr;
    if (fault) {
        ++fault->Applied;
        ++FInjectedFaults;
    }
    if (fault && fault->Silent) {
        Log(QStringLiteral("device %1: silent").arg(index));
        return false;
    }

    THartSimReply reply;
    const THART_Laddress addressBefore = device.LongAddress();
    // A negative ResponseCode means none is forced. A warning code still lets the command run and
    // only replaces the code of its reply further down.
    const bool forcedError = fault && fault->ResponseCode >= 0 && !hartsim::IsWarningCode(uint8_t(fault->ResponseCode));
    if (forcedError) {
        // An error such as busy or access restricted: the command is not carried out.
        reply = THartSimReply::Error(uint8_t(fault->ResponseCode));
    } else {
        // An exception leaving the thread's function would end the whole program; here it costs
        // only this reply.
        try {
            reply = HartSimAnswer(device, request);
        } catch (const std::exception &e) {
            Log(QStringLiteral("device %1: handler of command %2 failed: %3")
                    .arg(index)
                    .arg(request.Command)
                    .arg(QString::fromLocal8Bit(e.what())));
            return false;
        }
        if (reply.NoAnswer)
            return false;
        if (fault && fault->ResponseCode >= 0)
            reply.ResponseCode = uint8_t(fault->ResponseCode);
    }

    THARTFrame frame;
    frame.Kind = THARTFrameKind::Reply;
    frame.LongFrame = request.LongFrame;
    frame.Primary = request.Primary;
    frame.ShortAddress = request.ShortAddress;
    frame.Laddress = request.Laddress;
    // A device whose unique id a command changed answers under its new address.
    if (request.LongFrame && !(device.LongAddress() == addressBefore))
        frame.Laddress = device.LongAddress();
    frame.Command = request.Command;
    frame.Expanded = request.Expanded;
    frame.ResponseCode = reply.ResponseCode;
    frame.DeviceStatus = device.TakeStatusByte(request.Primary);
    frame.Data = reply.Data;
    frame.Preambles = device.ResponsePreambles;
    // The status, data and preamble count are already in the frame, so what this changes in the
    // device first shows in the next reply.
    if (reply.AfterReply)
        reply.AfterReply(device);
    QByteArray bytes = BuildHARTFrame(frame);
    if (bytes.isEmpty()) {
        Log(QStringLiteral("device %1: reply to command %2 does not fit in a frame").arg(index).arg(request.Command));
        return false;
    }
    if (fault) {
        // In a reply of 30 bytes with 4 data bytes, the data are at 25 to 28 and the check byte at
        // 29. A CorruptDataByte of 5 wraps to 1 and hits byte 26. The check byte stays as built,
        // so it no longer matches.
        if (fault->CorruptDataByte >= 0 && !frame.Data.isEmpty()) {
            // The data ends just before the check byte.
            const qsizetype at = bytes.size() - 1 - frame.Data.size() + fault->CorruptDataByte % frame.Data.size();
            bytes[at] = char(bytes[at] ^ 0x5A);
        }
        if (fault->CorruptChecksum)
            bytes[bytes.size() - 1] = char(bytes.back() ^ 0xFF);
        if (fault->TruncateBytes > 0)
            bytes.chop(std::min<qsizetype>(fault->TruncateBytes, bytes.size()));
        // Put in front only after the cut, so that TruncateBytes takes bytes of the reply alone.
        // If the cut took everything, the garbage goes out by itself, and without garbage nothing
        // does.
        bytes.prepend(fault->Garbage);
        out.DelayMs = std::max(0, fault->DelayMs);
        out.Interloper = fault->Interloper;
        out.InterloperMs = std::max(0, fault->InterloperMs);
        out.SplitAfter = fault->SplitAfter;
        out.SplitMs = std::max(0, fault->SplitMs);
    }
    if (bytes.isEmpty())
        return false;
    out.Bytes = bytes;
    out.Device = index;
    ++slot.Replies;
    Log(QStringLiteral("tx device %1%2: %3")
            .arg(index)
            .arg(out.DelayMs ? QStringLiteral(" after %1 ms").arg(out.DelayMs) : QString())
            .arg(Hex(bytes)));
    return true;
}

// The parser gives no usable frame here, so the address and command are read from their places in
// the raw bytes. The command is not run and no faults apply, but the request and the reply are
// counted for the device. Called with FMutex held.
bool THartSimulator::AnswerBadChecksum(const uint8_t *bytes, int count, TOutgoing &out)
{
    // A device that recognises its address in a damaged request reports the
    // communication error (longitudinal parity) instead of carrying it out.
    const int start = FindHARTDelimiter(bytes, count);
    if (start < 0)
        return false;
    const uint8_t *b = bytes + start;
    const int length = count - start;
    THARTFrame request;
    if (b[0] == HART_DELIM_STX_SHORT && length >= 4) {
        // The low six bits are the polling address and the top bit marks the primary master: 0x82
        // is address 2, asked by the primary.
        request.ShortAddress = b[1] & 0x3F;
        request.Command = b[2];
    } else if (b[0] == HART_DELIM_STX_LONG && length >= 8) {
        request.LongFrame = true;
        // The top two bits of the first address byte are flags and not part of the address, so
        // they are masked off.
        request.Laddress.Bytes = {uint8_t(b[1] & 0x3F), b[2], b[3], b[4], b[5]};
        request.Command = b[6];
        // An expanded command carries its real number in the first two data bytes, high byte
        // first: 0x02 0x01 is command 513. The byte count and the length are checked first, so
        // that both bytes are there.
        if (request.Command == HART_CMD_EXPANSION && b[7] >= 2 && length >= 10) {
            request.Command = uint16_t((b[8] << 8) | b[9]);
            request.Expanded = true;
        }
    } else {
        return false;
    }
    request.Primary = (b[1] & 0x80) != 0;
    if (request.Command == 11 || request.Command == 21)
        return false; // addressed by a tag that cannot be trusted
    const int index = FindAddressedDevice(request);
    if (index < 0)
        return false;
    TDeviceSlot &slot = FDevices[size_t(index)];
    ++slot.Requests[request.Command];
    THARTFrame frame = request;
    frame.Kind = THARTFrameKind::Reply;
    frame.ResponseCode = 0x88; // communication error: longitudinal parity
    frame.DeviceStatus = slot.Device.TakeStatusByte(request.Primary);
    frame.Preambles = slot.Device.ResponsePreambles;
    out.Bytes = BuildHARTFrame(frame);
    out.Device = index;
    if (out.Bytes.isEmpty())
        return false;
    ++slot.Replies;
    Log(QStringLiteral("tx device %1: %2").arg(index).arg(Hex(out.Bytes)));
    return true;
}

// Runs on the worker without FMutex. Stop ends it at any wait, and the reply-sent handler is
// called only after the last byte is written.
void THartSimulator::Send(const TOutgoing &out)
{
    // Keeps the reply from starting before the request would have ended on a real line.
    if (FPaced && !WaitUntil(out.HoldUntil))
        return;
    // Both delays count from this moment and do not add up: with InterloperMs 50 and DelayMs 200
    // the reply starts at 200 ms, not 250.
    const auto heard = steady_clock::now();
    if (!out.Interloper.isEmpty()) {
        if (!WaitUntil(heard + milliseconds(out.InterloperMs)))
            return;
        if (!WriteAll(out.Interloper.constData(), int(out.Interloper.size())))
            return;
    }
    if (out.DelayMs > 0 && !WaitUntil(heard + milliseconds(out.DelayMs)))
        return;
    // The handler is copied under the lock and called outside it, so it may call the simulator's
    // own methods.
    const auto sent = [this, &out] {
        TReplySentEvent handler;
        {
            std::lock_guard lock(FMutex);
            handler = FOnReplySent;
        }
        if (handler)
            handler(out.Device);
    };
    if (!FPaced) {
        // Of a 20-byte reply with SplitAfter 8, 8 bytes go out, then 12 after the pause. Zero, a
        // negative value or 20 and more sends it in one piece. A paced reply is not split.
        const auto first = int(std::clamp<qsizetype>(out.SplitAfter, 0, out.Bytes.size()));
        if (first > 0 && first < out.Bytes.size()) {
            if (!WriteAll(out.Bytes.constData(), first) || !WaitUntil(steady_clock::now() + milliseconds(out.SplitMs)))
                return;
            if (WriteAll(out.Bytes.constData() + first, int(out.Bytes.size()) - first))
                sent();
            return;
        }
        if (WriteAll(out.Bytes.constData(), int(out.Bytes.size())))
            sent();
        return;
    }
    // Each byte leaves when its character time is over, as the last bit of it
    // would reach the master on the line.
    const auto start = steady_clock::now();
    for (qsizetype i = 0; i < out.Bytes.size(); ++i) {
        // Each deadline is reckoned from the start and not from the byte before, so that late
        // wake-ups do not add up over a long reply.
        if (!WaitUntil(start + CharacterTime * (i + 1)))
            return;
        if (!WriteAll(out.Bytes.constData() + i, 1))
            return;
    }
    sent();
}

// Writes all bytes or returns false: after a write error, after one second without enough room, or
// when Stop is called. Part of the data may have gone out by then. Takes FMutex for the log, so it
// is called without it.
bool THartSimulator::WriteAll(const char *data, int count)
{
    const auto giveUp = steady_clock::now() + seconds(1);
    while (count > 0) {
        // The master is non-blocking, so a write may take only some of the bytes; the loop goes on
        // with the rest.
        const ssize_t n = ::write(FMasterFd, data, size_t(count));
        if (n > 0) {
            data += n;
            count -= int(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            break;
        // The device side does not read: wait a little for room, not for ever.
        pollfd fds[2] = {{FMasterFd, POLLOUT, 0}, {FWakeFds[0], POLLIN, 0}};
        const auto left = duration_cast<milliseconds>(giveUp - steady_clock::now()).count();
        if (left <= 0 || FStopRequest)
            break;
        ::poll(fds, 2, int(left));
        if (fds[1].revents & POLLIN)
            break;
    }
    if (count > 0) {
        std::lock_guard lock(FMutex);
        Log(QStringLiteral("write failed, %1 bytes not sent").arg(count));
        return false;
    }
    return true;
}

// Returns true once the deadline is reached, at once if it has passed, and false when Stop is
// called; callers then give up what they were doing. A signal or an early wake-up only leads to
// another round with the time still left.
bool THartSimulator::WaitUntil(steady_clock::time_point deadline)
{
    for (;;) {
        if (FStopRequest)
            return false;
        const auto now = steady_clock::now();
        if (now >= deadline)
            return true;
        const auto left = duration_cast<nanoseconds>(deadline - now);
        // 1.5 s becomes 1 s and 500,000,000 ns. ppoll takes this as it is, where poll would round
        // character times to whole milliseconds.
        timespec ts{time_t(left.count() / 1'000'000'000), long(left.count() % 1'000'000'000)};
        pollfd fd{FWakeFds[0], POLLIN, 0};
        const int n = ::ppoll(&fd, 1, &ts, nullptr);
        if (n > 0 && (fd.revents & POLLIN))
            return false;
    }
}
