#pragma once

// What a line's engine wrote, as a test that drives a window compares it: the requests
// the window asked for, not the line's retransmissions of them.

#include "HARTFrame.h"
#include "LogModel.h"

#include <QList>
#include <QPointer>

#include <utility>

namespace hartnettest {

// The requests a line's engine wrote, read from its log as it grows: the first copy of
// each, without the engine's retries after a time-out and the resends its network asked
// for. A retry that a slow moment of a loaded machine causes is the line at work, not a
// request of the caller: tests that check what a window asked for compare these.
class TLineRequests
{
public:
    TLineRequests() = default;
    TLineRequests(const TLineRequests &) = delete;
    TLineRequests &operator=(const TLineRequests &) = delete;
    ~TLineRequests() { Detach(); }

    // Any handler the log had is still called first.
    void Attach(TLogModel &aLog)
    {
        Detach();
        FLog = &aLog;
        FPrevious = aLog.OnListChanged();
        aLog.SetOnListChanged([this](QObject *aSender, TLogModel::TLogList aList, TLogModel::TLogListChange aChange,
                                     int32_t aFirst, int32_t aLast) {
            if (FPrevious)
                FPrevious(aSender, aList, aChange, aFirst, aLast);
            if (aList != TLogModel::TLogList::ComLog || aChange != TLogModel::TLogListChange::Insert)
                return;
            for (int32_t i = aFirst; i <= aLast && i < FLog->Count(); ++i)
                Note(FLog->Line(i));
        });
    }
    void Detach()
    {
        if (FLog)
            FLog->SetOnListChanged(FPrevious);
        FLog = nullptr;
        FPrevious = nullptr;
    }

    bool Any() const { return !FRequests.isEmpty(); }
    // The requests written since the last call, in order.
    QList<THARTFrame> Take() { return std::exchange(FRequests, {}); }
    // Retries and resends seen so far.
    int Retransmissions() const { return FRetransmissions; }

private:
    void Note(const TLogLine &aLine)
    {
        if (aLine.Message.startsWith(QLatin1String("Resend Last frame"))) {
            FResend = true;
            return;
        }
        if (!aLine.Message.startsWith(QLatin1String("OutFrame: ")))
            return;
        const QByteArray bytes = QByteArray::fromHex(aLine.Message.mid(10).toLatin1());
        // Only the same frame again is a retransmission: a resend that never went out
        // leaves the next request a request of its own.
        const bool again = (aLine.ClassWord == QLatin1String("RETRY") || FResend) && bytes == FLast;
        FResend = false;
        FLast = bytes;
        if (again) {
            ++FRetransmissions;
            return;
        }
        THARTFrame frame;
        if (ParseHARTFrame(bytes, frame) == hferr_NONE)
            FRequests << frame;
    }

    QPointer<TLogModel> FLog; // a network closed in the test takes its log with it
    TLogModel::TLogListChangeEvent FPrevious;
    QList<THARTFrame> FRequests;
    bool FResend = false;
    QByteArray FLast; // the frame written last
    int FRetransmissions = 0;
};

} // namespace hartnettest
