#include "LoggerSimConfig.h"
#include "LoggerSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("loggersim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated data logger behind its KUL703 adapter on a pseudo-terminal."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("setup"), QStringLiteral("JSON set-up file (see logger.example.json)."));
    const QCommandLineOption direct(QStringLiteral("direct"), QStringLiteral("No adapter: a direct line to the logger."));
    const QCommandLineOption verbose(QStringLiteral("verbose"), QStringLiteral("Print every exchange."));
    parser.addOptions({direct, verbose});
    parser.process(app);

    TLoggerSimConfig config;
    if (!parser.positionalArguments().isEmpty()) {
        QString error;
        if (!LoadLoggerSimConfig(parser.positionalArguments().first(), config, &error)) {
            QTextStream(stderr) << "loggersim: " << error << '\n';
            return 2;
        }
    }
    if (parser.isSet(direct))
        config.Adapter.Present = false;

    TLoggerSimulator sim;
    sim.Configure(config);
    if (!sim.Start()) {
        QTextStream(stderr) << "loggersim: " << sim.ErrorString() << '\n';
        return 1;
    }
    if (parser.isSet(verbose))
        sim.OnExchange = [&sim](const QByteArray &request, const QByteArray &reply) {
            QTextStream(stdout) << "<- " << request.toHex(' ').toUpper() << "  (" << sim.BaudRate() << " baud)\n-> "
                                << reply.left(64).toHex(' ').toUpper() << (reply.size() > 64 ? " ..." : "") << '\n'
                                << Qt::flush;
        };
    QTextStream(stdout) << sim.PortName() << '\n' << Qt::flush;
    return app.exec();
}
