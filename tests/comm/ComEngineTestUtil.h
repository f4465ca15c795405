/*
 * Test support that records what a communication engine reports and runs its serial ports on
 * fakes. TEngineRecorder hooks the callbacks and the log of an engine and turns each event into a
 * text line, so a test can compare the order of events as strings. TFakeSerialEngine builds an
 * engine whose ports get fake backends, then attaches a recorder to it. Tests drive the engine
 * through the fakes and read the outcome from the recorder.
 */
#pragma once

#include "ComEngine.h"
#include "FakeComPortBackend.h"
#include "KUL702TComPort.h"
#include "LogModel.h"
#include "TestUtil.h"

#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>

namespace comengtest {

inline QString Hex(const QByteArray &b) { return QString::fromLatin1(b.toHex(' ').toUpper()); }
inline QByteArray Bytes(const char *hex) { return QByteArray::fromHex(hex); }

// Runs the event loop a while, for checks that something does NOT happen.
inline void Settle(int ms = 50)
{
    // The condition never holds, so the wait lasts for the whole time given.
    testutil::waitFor([] { return false; }, ms);
}

// Every event of an engine as a line, in order, and every log line as
// "<class> <message>".
struct TEngineRecorder
{
    QStringList Events;
    QList<TComFault> Faults; // of each OnError, in order
    QList<QByteArray> Answers;
    TLogModel Log;

    // The callbacks capture this recorder and the engine is given the address of Log, so the
    // recorder must stay at its place for as long as the engine can report.
    void Attach(TComEngine &e)
    {
        e.SetLogForm(&Log);
        e.SetOnReceived([this](QObject *s, TComEngineBuffer &buffer, uint16_t &count) {
            // The state is back at IDLE when the answer is delivered.
            EXPECT_EQ(static_cast<TComEngine *>(s)->ComState(), cst_IDLE);
            // Copies just the count bytes of this answer, so the entry in Answers does not depend
            // on what the engine puts in its buffer next.
            const QByteArray bytes(reinterpret_cast<const char *>(buffer.data()), count);
            Answers << bytes;
            Events << QStringLiteral("received ") + Hex(bytes);
        });
        e.SetOnError([this](QObject *, TComFault f, const QString &t) {
            Events << QStringLiteral("error ") + t;
            Faults << f;
        });
        e.SetOnErrorByDataSend([this](QObject *, const QString &t) { Events << QStringLiteral("errorBySend ") + t; });
        e.SetOnMessage([this](QObject *, const QString &t) { Events << QStringLiteral("message ") + t; });
        e.SetOnStateChanged([this](QObject *, const QString &t) { Events << QStringLiteral("state ") + t; });
        e.SetOnComEngineTerminatedError([this](QObject *, const QString &t, int32_t code) {
            Events << QStringLiteral("terminated %1 %2").arg(t).arg(code);
        });
        e.SetOnStartConnecting([this](QObject *) { Events << QStringLiteral("connecting"); });
        e.SetOnConnectingEnd([this](QObject *, bool ok) { Events << QStringLiteral("connected %1").arg(ok ? 1 : 0); });
        e.SetOnDisconnected([this](QObject *) { Events << QStringLiteral("disconnected"); });
    }

    QStringList Lines() const
    {
        QStringList out;
        for (int i = 0; i < Log.Count(); ++i)
            out << Log.Line(i).ClassWord + QLatin1Char(' ') + Log.Line(i).Message;
        return out;
    }
    bool HasLine(const QString &line) const { return Lines().contains(line); }
    // The prefix is matched from the class word on, because Lines() puts that word in front of the
    // message.
    int CountLines(const QString &prefix) const
    {
        int n = 0;
        for (const QString &l : Lines())
            n += l.startsWith(prefix) ? 1 : 0;
        return n;
    }
    int Count(const QString &event) const { return int(Events.count(event)); }
    int CountPrefix(const QString &prefix) const
    {
        int n = 0;
        for (const QString &e : Events)
            n += e.startsWith(prefix) ? 1 : 0;
        return n;
    }
    // Outcomes of exchanges: answers and errors.
    int Outcomes() const { return CountPrefix(QStringLiteral("received ")) + CountPrefix(QStringLiteral("error ")); }
    QStringList States() const
    {
        QStringList out;
        for (const QString &e : Events)
            if (e.startsWith(QStringLiteral("state ")))
                out << e.mid(6);
        // "state " has six characters, so "state X" is returned as "X".
        return out;
    }
    void Clear()
    {
        Events.clear();
        Faults.clear();
        Answers.clear();
        Log.Clear_Log();
    }
};

inline TFakeComPortBackend *FakeOf(TCustomComPort *port)
{
    return port ? dynamic_cast<TFakeComPortBackend *>(port->Backend()) : nullptr;
}

// An engine whose serial ports run on scripted fakes.
struct TFakeSerialEngine
{
    // Members are destroyed in reverse order, so being declared first keeps the callbacks' target
    // alive while the engine shuts down.
    TEngineRecorder Rec; // outlives the engine
    std::unique_ptr<TComEngine> Engine;
    TFakeComPortBackend *Serial = nullptr;  // the KUL702 port's line
    TFakeComPortBackend *Gateway = nullptr; // the gateway port's line

    explicit TFakeSerialEngine(TComMode mode = tComM_SerialPort)
    {
        // The factory is static and so shared by all ports. It is set for the engine's
        // construction alone and taken back, so that ports created later do not get fakes from
        // here.
        TCustomComPort::SetBackendFactory([] { return std::make_unique<TFakeComPortBackend>(); });
        Engine = std::make_unique<TComEngine>();
        TCustomComPort::SetBackendFactory(nullptr);
        Serial = FakeOf(Engine->ComPort());
        Gateway = FakeOf(Engine->ComPortForMBusMode());
        // Set before the recorder is attached, so events raised by choosing the mode do not show
        // up in Events.
        Engine->SetComMode(mode);
        Rec.Attach(*Engine);
    }
};

} // namespace comengtest
