#pragma once

// The threshold frames of the echo transmitters as the acceptance checks see them: the set
// a request or a reply carries (command 154 after its code byte, page 12 of the page tables
// after its unit byte), with its bytes, and the replies a simulated device sends.

#include "HARTFrame.h"
#include "HartSimulator.h"
#include "../echo_common/ThresholdFrameFields.h"

#include <QByteArray>
#include <QString>

#include <mutex>
#include <optional>
#include <vector>

namespace acceptance {

// A threshold frame a device received or answered: the set it carries, its bytes as the
// frame carries them (for a page the unit byte first) and, for a page of table 12, the
// distance unit.
struct TThresholdFrame
{
    THartSimK700ThresholdSet Set;
    QByteArray Bytes;
    int Unit = -1; // command 154 carries none
};

// The threshold frame in a request's or a reply's data (a reply's after its error and
// status words); none for another frame.
inline std::optional<TThresholdFrame> ThresholdFrameOf(int aCommand, const QByteArray &aData, bool aReply)
{
    constexpr int SetBytes = 94;
    const int at = aReply ? 4 : 0;
    const auto byte = [&](int i) { return aData.size() > at + i ? int(uint8_t(aData[at + i])) : -1; };
    TThresholdFrame frame;
    bool ok = false;
    if (aCommand == 154 && byte(0) == (aReply ? 0 : 16)) { // the active set read, resp. written
        ok = thresholdframe::SetOfFrame(aData, at, frame.Set);
        frame.Bytes = aData.mid(at + 1, SetBytes);
    } else if ((aCommand == 144) == aReply && (aCommand == 144 || aCommand == 145) && byte(0) == 12 && byte(1) == 0) {
        ok = thresholdframe::SetOfFrame(aData, at + 2, frame.Set);
        frame.Unit = byte(2);
        frame.Bytes = aData.mid(at + 2, SetBytes + 1);
    }
    return ok ? std::optional<TThresholdFrame>(frame) : std::nullopt;
}

// The threshold frames a device answers, as the simulator's log tells them, while this
// lives.
class TThresholdRepliesHeard
{
public:
    TThresholdRepliesHeard(THartSimulator &aSim, int aSimIndex) : FSim(aSim)
    {
        const QString prefix = QStringLiteral("tx device %1: ").arg(aSimIndex);
        FSim.SetOnLog([this, prefix](const QString &aLine) {
            if (!aLine.startsWith(prefix))
                return;
            THARTFrame reply;
            if (ParseHARTFrame(QByteArray::fromHex(aLine.mid(prefix.size()).toLatin1()), reply) != hferr_NONE)
                return;
            if (std::optional<TThresholdFrame> frame = ThresholdFrameOf(int(reply.Command), reply.Data, true)) {
                const std::lock_guard<std::mutex> lock(FMutex);
                FFrames.push_back(*frame);
            }
        });
    }
    ~TThresholdRepliesHeard() { FSim.SetOnLog({}); }
    TThresholdRepliesHeard(const TThresholdRepliesHeard &) = delete;
    TThresholdRepliesHeard &operator=(const TThresholdRepliesHeard &) = delete;
    std::vector<TThresholdFrame> Frames() const
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        return FFrames;
    }

private:
    THartSimulator &FSim;
    mutable std::mutex FMutex;
    std::vector<TThresholdFrame> FFrames;
};

} // namespace acceptance
