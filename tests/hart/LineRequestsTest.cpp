// The requests a window asked for, read from its line's log: the line's retransmissions
// of a frame are not requests of their own; the same request asked again is.

#include "LineRequests.h"

#include "HARTFrame.h"
#include "LogModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

QByteArray Frame(uint16_t aCommand)
{
    THARTFrame f;
    f.ShortAddress = 1;
    f.Command = aCommand;
    return BuildHARTFrame(f);
}

// What the engine logs: a first write, its retry after a time-out, the network's resend.
void Written(TLogModel &aLog, const char *aClass, uint16_t aCommand)
{
    aLog.Add_Log(QLatin1String(aClass), TLogModel::TXDumpLog(Frame(aCommand)), LogClass_AutoByClassName);
}
void ResendAsked(TLogModel &aLog)
{
    aLog.Add_Log(QStringLiteral("RETRY"), QStringLiteral("Resend Last frame (Retry num: 1):"), LogClass_AutoByClassName);
}

} // namespace

TEST(LineRequests, TheLinesRetransmissionsOfAFrameAreNoRequestsButTheSameRequestAskedAgainIs)
{
    struct TStep
    {
        const char *Class; // nullptr: the network asks a resend
        uint16_t Command;
    };
    struct TCase
    {
        const char *Name;
        std::vector<TStep> Steps;
        std::vector<int> Requests;
        int Retransmissions;
    } cases[] = {
        {"a retry after a time-out", {{"STX", 1}, {"RETRY", 1}, {"STX", 2}}, {1, 2}, 1},
        {"a resend the network asked for", {{"STX", 3}, {nullptr, 0}, {"STX", 3}}, {3}, 1},
        {"the same request asked twice", {{"STX", 1}, {"STX", 1}}, {1, 1}, 0},
        {"a resend asked for that never went out", {{"STX", 1}, {nullptr, 0}, {"STX", 2}}, {1, 2}, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TLogModel log;
        hartnettest::TLineRequests requests;
        requests.Attach(log);
        for (const TStep &s : c.Steps) {
            if (s.Class)
                Written(log, s.Class, s.Command);
            else
                ResendAsked(log);
        }
        std::vector<int> commands;
        for (const THARTFrame &f : requests.Take())
            commands.push_back(int(f.Command));
        EXPECT_EQ(commands, c.Requests);
        EXPECT_EQ(requests.Retransmissions(), c.Retransmissions);
    }
}
