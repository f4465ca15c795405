/*
 * Command-line front end of the logger simulator. It reads the set-up, starts the simulator,
 * publishes its terminal through the port link and then runs the event loop until a stop signal
 * arrives. Signals are blocked in all threads and collected by one waiting thread, which asks the
 * loop to quit, so the clean-up after the loop runs on Ctrl+C too. The link is opened after the
 * simulator, whose port name it needs, and closed before it.
 */
#include "HartSimPortLink.h"
#include "LoggerSimConfig.h"
#include "LoggerSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QMetaObject>
#include <QTextStream>

#include <csignal>
#include <thread>

int main(int argc, char **argv)
{
    // Ctrl+C and a kill end the event loop instead of the process, so the port's
    // link and its entry in the program's port list go with the simulator. The mask
    // is set before any thread starts so that only the waiting thread takes them.
    sigset_t stopSignals;
    // The same set serves for blocking and for sigwait below, which needs its signals blocked to
    // receive them reliably.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("loggersim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated data logger behind its KUL703 adapter on a pseudo-terminal."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("setup"), QStringLiteral("JSON set-up file (see logger.example.json)."));
    const QCommandLineOption direct(QStringLiteral("direct"), QStringLiteral("No adapter: a direct line to the logger."));
    const QCommandLineOption verbose(QStringLiteral("verbose"), QStringLiteral("Print every exchange."));
    const QCommandLineOption link(QStringLiteral("link"),
                                  QStringLiteral("Name the port <path>, a symbolic link to the pseudo-terminal that is "
                                                 "removed at exit, so a restarted simulator keeps its name."),
                                  QStringLiteral("path"));
    const QCommandLineOption registerPort(QStringLiteral("register"),
                                          QStringLiteral("Enter the port in Verimo's additional ports (its port "
                                                         "list) until exit."));
    parser.addOptions({direct, verbose, link, registerPort});
    // Ends the process itself after --help or an unknown option, before any port exists.
    parser.process(app);

    TLoggerSimConfig config;
    if (!parser.positionalArguments().isEmpty()) {
        QString error;
        if (!LoadLoggerSimConfig(parser.positionalArguments().first(), config, &error)) {
            QTextStream(stderr) << "loggersim: " << error << '\n';
            // Exit code 2 means the set-up file could not be loaded; 1 means a port could not be
            // opened or linked.
            return 2;
        }
    }
    // Overrules the set-up file, so it has to come after loading and before Configure copies the
    // values.
    if (parser.isSet(direct))
        config.Adapter.Present = false;

    TLoggerSimulator sim;
    sim.Configure(config);
    if (!sim.Start()) {
        QTextStream(stderr) << "loggersim: " << sim.ErrorString() << '\n';
        return 1;
    }
    THartSimPortLink portLink;
    // Behind its adapter the port stands for the adapter, so the reader offers it in
    // the adapter mode too.
    if (config.Adapter.Present)
        portLink.SetKnownModemRow(QStringLiteral("KUL703-9"));
    QString linkError;
    if (!portLink.Open(sim.PortName(), parser.value(link), parser.isSet(registerPort), &linkError)) {
        QTextStream(stderr) << "loggersim: " << linkError << '\n';
        return 1;
    }
    // The handler sees the reply before faults are applied to it. A whole sector in one frame is
    // 4096 + 7 = 4103 bytes, of which the first 64 are printed.
    if (parser.isSet(verbose))
        sim.OnExchange = [&sim](const QByteArray &request, const QByteArray &reply) {
            QTextStream(stdout) << "<- " << request.toHex(' ').toUpper() << "  (" << sim.BaudRate() << " baud)\n-> "
                                << reply.left(64).toHex(' ').toUpper() << (reply.size() > 64 ? " ..." : "") << '\n'
                                << Qt::flush;
        };
    // Standard output begins with the port name alone on a line, flushed at once, so a calling
    // script can read it; status messages go to standard error.
    QTextStream(stdout) << portLink.PortName() << '\n' << Qt::flush;
    if (parser.isSet(link))
        QTextStream(stderr) << "loggersim: port " << parser.value(link) << " -> " << sim.PortName() << '\n';
    if (parser.isSet(registerPort))
        QTextStream(stderr) << "loggersim: " << portLink.PortName()
                            << " is in Verimo's port list until this simulator stops\n";
    QTextStream(stderr) << "loggersim: " << (config.Adapter.Present ? "logger behind its adapter" : "logger direct")
                        << "; stop with Ctrl+C\n"
                        << Qt::flush;

    // The thread must not touch the event loop directly, so the quit is queued and runs in the
    // main thread. Its references stay good because main joins it before they go out of scope.
    std::thread waiter([&app, &stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    const int result = app.exec();
    // A loop that ended on its own still has the waiter blocked: wake it.
    if (waiter.joinable()) {
        // SIGTERM is in the waited set, so sigwait returns. If a signal ended the loop, the thread
        // is past its wait; its handle stays valid until the join, and the blocked signal ends
        // with the thread.
        pthread_kill(waiter.native_handle(), SIGTERM);
        waiter.join();
    }
    // Closed while the terminal still exists, so the published name does not outlast its target.
    portLink.Close();
    sim.Stop();
    return result;
}
