/*
 * Runs the modem simulator as a program. The command line fills the simulator's state and one
 * standing fault, Start opens the two ports, and Qt's event loop then serves requests until the
 * process is killed. State and fault are set before Start, so the first request already meets the
 * chosen modem. The exit code is 2 for a malformed --fw and 1 when the ports cannot be opened.
 */
#include "ModemSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("modemsim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated KUL702 HART modem: answers its configuration protocol on two pseudo-terminals."));
    parser.addHelpOption();
    const QCommandLineOption fw(QStringLiteral("fw"), QStringLiteral("Firmware version (default 7.3)."),
                                QStringLiteral("major.minor"), QStringLiteral("7.3"));
    const QCommandLineOption noBt(QStringLiteral("no-bt"), QStringLiteral("Modem without Bluetooth module."));
    const QCommandLineOption oldSet(QStringLiteral("old-cmdset"),
                                    QStringLiteral("Bluetooth module of the old command set."));
    const QCommandLineOption unpaired(QStringLiteral("unpaired"),
                                      QStringLiteral("The module sends no greeting on the Bluetooth port."));
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("Bluetooth module name."),
                                  QStringLiteral("text"));
    const QCommandLineOption pin(QStringLiteral("pin"), QStringLiteral("Bluetooth module PIN."),
                                 QStringLiteral("digits"));
    const QCommandLineOption silent(QStringLiteral("silent"), QStringLiteral("Answer nothing."));
    const QCommandLineOption delay(QStringLiteral("delay"), QStringLiteral("Answer every request late."),
                                   QStringLiteral("ms"));
    parser.addOptions({fw, noBt, oldSet, unpaired, name, pin, silent, delay});
    // Ends the program itself on --help or an unknown option, so the code below sees only options
    // that parsed.
    parser.process(app);

    TModemSimulator sim;
    // A reference, so the assignments below change the simulator's own state.
    TModemSimulator::TState &state = sim.State();
    // "7.3" splits into "7" and "3"; "7" or "7.3.1" fails the size check.
    const QStringList version = parser.value(fw).split(QLatin1Char('.'));
    if (version.size() != 2) {
        QTextStream(stderr) << "modemsim: --fw takes major.minor\n";
        return 2;
    }
    state.FWMajor = uint8_t(version.at(0).toUInt());
    state.FWMinor = uint8_t(version.at(1).toUInt());
    state.HasBTModul = !parser.isSet(noBt);
    state.OldModulCmdSet = parser.isSet(oldSet);
    state.Paired = !parser.isSet(unpaired);
    // Without --name or --pin the defaults of TState stay in force.
    if (parser.isSet(name))
        state.BTName = parser.value(name);
    if (parser.isSet(pin))
        state.BTPIN = parser.value(pin);
    // Nothing is queued here, so this fault holds for the whole run; without --delay the
    // conversion gives 0, which means no wait.
    TModemSimFault fault;
    fault.Silent = parser.isSet(silent);
    fault.DelayMs = parser.value(delay).toInt();
    sim.SetFault(fault);

    if (!sim.Start()) {
        QTextStream(stderr) << "modemsim: " << sim.ErrorString() << '\n';
        return 1;
    }
    // Requests arrive through the event loop, so setting this after Start but before exec misses
    // none.
    sim.OnRequest = [](const TModemSimRequest &request) {
        QTextStream(stdout) << (request.Port == TModemSimRequest::UsbPort ? "USB" : "BT") << " <- "
                            << request.Bytes.toHex(' ').toUpper() << "  (" << request.BaudRate << " baud)\n";
    };
    QTextStream(stdout) << "USB: " << sim.UsbPortName() << "\nBT: " << sim.BtPortName() << '\n' << Qt::flush;
    // Runs until killed; the pseudo-terminals go with the process.
    return app.exec();
}
