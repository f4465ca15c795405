#include "HARTNetwork.h"

#include "Exceptions.h"

// The network is the boundary between the transport's callbacks and everything the
// handlers call: nothing thrown there may cross into the transport or the event loop.
static void HARTNetworkTransport_Guard(const std::function<void()> &aCall,
                                       const std::function<void(const QString &)> &aLog)
{
    try {
        aCall();
    } catch (const Exception &e) {
        aLog(e.Message());
    } catch (const std::exception &e) {
        aLog(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        aLog(QStringLiteral("?"));
    }
}

void TBaseHARTNetwork::BindComEngineHandlers(TTransportHandlers aHandlers)
{
    FBoundHandlers = std::move(aHandlers);
    IHartLineTransport *line = ComEngine();
    if (!line)
        return;
    const auto logError = [this](const QString &text) {
        Log(QStringLiteral("ERR"), QStringLiteral("Network handler error: ") + text, LogClass_AutoByClassName);
    };
    // Each wrapper takes the outcome of the exchange in flight; an outcome of an
    // abandoned exchange (nothing in flight) is dropped.
    line->SetOnReceived([this, logError](QObject *, TComEngineBuffer &buffer, uint16_t &count) {
        if (!FExchangeInFlight)
            return;
        FExchangeInFlight = false;
        const QByteArray frame(reinterpret_cast<const char *>(buffer.data()),
                               qsizetype(std::min<uint16_t>(count, ComEngineBufferSize)));
        if (const auto handler = FBoundHandlers.Received)
            HARTNetworkTransport_Guard([&] { handler(frame); }, logError);
    });
    line->SetOnError([this, logError](QObject *, TComFault fault, const QString &text) {
        if (!FExchangeInFlight)
            return;
        FExchangeInFlight = false;
        FLastTransportFault = fault;
        if (const auto handler = FBoundHandlers.Error)
            HARTNetworkTransport_Guard([&] { handler(fault, text); }, logError);
    });
    // A failed write (also of the transport's own retry) and a lost port end the
    // exchange alike; whichever comes first is its outcome. A lost port is told to the
    // user by the windows' own port-lost report, so it is kept as the exchange's fault.
    const auto sendFailed = [this, logError](const QString &text, TComFault fault) {
        if (!FExchangeInFlight)
            return;
        FExchangeInFlight = false;
        FLastTransportFault = fault;
        if (IHartLineTransport *current = ComEngine())
            current->LastFrameDiscard();
        if (const auto handler = FBoundHandlers.ErrorBySend)
            HARTNetworkTransport_Guard([&] { handler(text); }, logError);
    };
    line->SetOnErrorByDataSend([sendFailed](QObject *, const QString &text) { sendFailed(text, comf_None); });
    line->SetOnLineLost([sendFailed](QObject *, const QString &text, int32_t) { sendFailed(text, comf_PortLost); });
}

void TBaseHARTNetwork::BindSingleBatchHandlers()
{
    BindComEngineHandlers({[this](const QByteArray &frame) { OnSingleBatchReceived(frame); },
                           [this](TComFault fault, const QString &text) { OnSingleBatchError(fault, text); },
                           [this](const QString &text) { OnSingleBatchErrorBySend(text); }});
}

bool TBaseHARTNetwork::TransportSend(const QByteArray &aFrame)
{
    if (FExchangeInFlight) {
        // Only one exchange may be in flight on a line.
        Q_ASSERT_X(false, "TBaseHARTNetwork::TransportSend", "a second exchange while one is in flight");
        Log(QStringLiteral("ERR"), QStringLiteral("Send refused: an exchange is in flight!"), LogClass_AutoByClassName);
        return false;
    }
    IHartLineTransport *line = ComEngine();
    if (!line) {
        Log(QStringLiteral("ERR"), QStringLiteral("Send refused: no transport!"), LogClass_AutoByClassName);
        if (const auto handler = FBoundHandlers.ErrorBySend)
            handler(QStringLiteral("No Port for send!"));
        return false;
    }
    FExchangeInFlight = true;
    FLastTransportFault = comf_None;
    const bool sent = line->Send(aFrame);
    if (!sent && FExchangeInFlight) {
        // Refused without an outcome: the exchange still gets one.
        FExchangeInFlight = false;
        if (const auto handler = FBoundHandlers.ErrorBySend)
            handler(QStringLiteral("Send refused!"));
    }
    return sent;
}

bool TBaseHARTNetwork::TransportReSend()
{
    IHartLineTransport *line = ComEngine();
    if (FExchangeInFlight) {
        Q_ASSERT_X(false, "TBaseHARTNetwork::TransportReSend", "a resend while an exchange is in flight");
        Log(QStringLiteral("ERR"), QStringLiteral("Resend refused: an exchange is in flight!"), LogClass_AutoByClassName);
        return false;
    }
    if (!line) {
        if (const auto handler = FBoundHandlers.ErrorBySend)
            handler(QStringLiteral("No Port for send!"));
        return false;
    }
    FExchangeInFlight = true;
    FLastTransportFault = comf_None;
    const bool sent = line->ReSendLastFrame();
    if (!sent && FExchangeInFlight) {
        FExchangeInFlight = false;
        if (const auto handler = FBoundHandlers.ErrorBySend)
            handler(QStringLiteral("Send refused!"));
    }
    return sent;
}

void TBaseHARTNetwork::DiscardExchange()
{
    if (!FExchangeInFlight)
        return;
    FExchangeInFlight = false;
    if (IHartLineTransport *line = ComEngine())
        line->LastFrameDiscard();
}

int32_t TBaseHARTNetwork::TransportReSendNum() const
{
    const IHartLineTransport *line = ComEngine();
    return line ? line->GetReSendLastFrameNum() : 0;
}
