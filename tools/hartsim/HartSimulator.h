#pragma once

#include "HartSimDevice.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// HART field devices on a pseudo-terminal: the simulator holds the master side
// of a pty pair and answers the requests a program writes to the device side
// (PortName), as the configured devices at their polling addresses would.
//
// It reads, answers and paces on a thread of its own, so a test can drive the
// device side from its event loop (or block on it) without helping the
// simulator along. Every public operation may be called from any thread;
// device handlers and OnLog run on the simulator's thread.
class THartSimulator
{
public:
    static constexpr int BaudRate = 1200;
    static constexpr int BitsPerCharacter = 11; // start, 8 data, odd parity, stop
    // Time of one character on the line.
    static constexpr std::chrono::nanoseconds CharacterTime{1'000'000'000LL * BitsPerCharacter / BaudRate};
    // An unfinished request is dropped after this long without a byte.
    static constexpr int RequestGapMs = 100;

    THartSimulator();
    ~THartSimulator();
    THartSimulator(const THartSimulator &) = delete;
    THartSimulator &operator=(const THartSimulator &) = delete;

    // Opens the pty pair and starts answering; false (with ErrorString) when the
    // pair cannot be opened. Starting a running simulator does nothing.
    bool Start();
    // Stops the thread and closes the pair; pending waits and paced output end at once.
    void Stop();
    bool Running() const { return FRunning; }
    QString ErrorString() const;
    // The device side, e.g. /dev/pts/7 (empty while stopped).
    QString PortName() const;

    // Paced output holds each reply until the request's own line time (its characters
    // at 1200 baud) has passed since its first byte came in, then sends each byte one
    // character time after the previous one, as a 1200 baud line would; otherwise
    // replies go out at once.
    void SetPaced(bool value) { FPaced = value; }
    bool Paced() const { return FPaced; }

    // Devices, addressed by the index AddDevice answers.
    int AddDevice(const THartSimDevice &device);
    void ClearDevices();
    int DeviceCount() const;
    // A copy of the device as it is now (commands may have changed it).
    THartSimDevice Device(int index) const;
    // Changes a device in place, between requests.
    void ModifyDevice(int index, const std::function<void(THartSimDevice &)> &change);
    // A handler of the device for one command, ahead of the standard commands.
    void RegisterCommand(int index, uint16_t command, THartSimCommandHandler handler);

    // Faults by command (hartsim::AnyCommand for all of the device's requests); a fault
    // for the command wins over one for any command. Setting a fault restarts its counts.
    void SetFault(int index, int command, const THartSimFault &fault);
    void ClearFault(int index, int command);
    void ClearFaults();
    // A fault script is asked for every request a device receives, with the request's
    // number on the line (1 for the first well-formed request, whoever it was for); a
    // fault it returns applies to that request alone and wins over the faults by
    // command. It runs on the simulator's thread, before the device's command handlers.
    using TFaultScript = std::function<std::optional<THartSimFault>(int index, const THARTFrame &request, int serial)>;
    void SetFaultScript(TFaultScript script);
    // Requests that a fault was applied to, scripted or by command.
    int InjectedFaults() const;

    // Requests that reached a device (hartsim::AnyCommand: all of them), dropped or not.
    int RequestCount(int index, int command = hartsim::AnyCommand) const;
    // Replies sent by a device.
    int ReplyCount(int index) const;
    // Well-formed requests read from the line, whoever they were for.
    int FrameCount() const;
    void ResetCounts();
    // CPU time the simulator's thread has used so far (zero while stopped), so that a
    // caller in the same process can tell its own CPU time from the simulator's.
    std::chrono::nanoseconds ThreadCpuTime() const;

    // A line of what goes on (a request, a reply, a fault applied).
    using TLogEvent = std::function<void(const QString &line)>;
    void SetOnLog(TLogEvent handler);
    // Called on the simulator's thread once a reply's last byte is written.
    using TReplySentEvent = std::function<void(int device)>;
    void SetOnReplySent(TReplySentEvent handler);

private:
    struct TDeviceSlot
    {
        THartSimDevice Device;
        std::map<int, int> Requests; // by command
        int Replies = 0;
    };
    struct TOutgoing
    {
        QByteArray Bytes;
        int DelayMs = 0;
        int Device = -1;
        QByteArray Interloper;
        int InterloperMs = 0;
        int SplitAfter = 0;
        int SplitMs = 0;
        std::chrono::steady_clock::time_point HoldUntil{}; // paced: not before the request's line time
    };

    // The device at an index (EListError when there is none); FMutex held.
    TDeviceSlot &Slot(int index);
    const TDeviceSlot &Slot(int index) const;
    void Run();
    void HandleInput();
    bool Answer(const THARTFrame &request, TOutgoing &out);
    bool AnswerBadChecksum(const uint8_t *bytes, int count, TOutgoing &out);
    int FindAddressedDevice(const THARTFrame &request) const;
    void Send(const TOutgoing &out);
    bool WriteAll(const char *data, int count);
    // Sleeps until the deadline; false when Stop came first.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline);
    void Log(const QString &line);

    mutable std::mutex FMutex;
    std::vector<TDeviceSlot> FDevices;
    int FFrames = 0;
    QString FErrorString;
    QString FPortName;
    TLogEvent FOnLog;
    TReplySentEvent FOnReplySent;
    TFaultScript FFaultScript;
    int FInjectedFaults = 0;

    std::thread FThread;
    std::atomic<bool> FRunning{false};
    std::atomic<bool> FStopRequest{false};
    std::atomic<bool> FPaced{false};
    int FMasterFd = -1;
    int FSlaveFd = -1; // kept open so the master never sees a hang-up between users
    int FWakeFds[2] = {-1, -1};
    QByteArray FInput; // received bytes not yet taken as a frame
    std::chrono::steady_clock::time_point FInputStart{}; // when FInput's first byte came in
};
