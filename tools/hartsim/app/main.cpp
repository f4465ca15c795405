// hartsim: HART field devices on a pseudo-terminal, for trying the program
// without a modem. Prints the port's name (the device side's path, or the
// stable link to it) on the first line of its output and answers until it is
// interrupted.

#include "HartSimConfig.h"
#include "HartSimPortLink.h"
#include "HartSimulator.h"

#include <QDateTime>
#include <QString>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// Goes to standard error even for --help, since standard output is kept for the port's name: a
// script that reads its first line must not get help text there.
void Usage()
{
    std::fputs("usage: hartsim [--paced | --fast] [--verbose] [--link PATH] [--register]\n"
               "               [devices.json | devices.ini]\n"
               "  --paced      send replies at the pace of a 1200 baud line\n"
               "  --fast       send replies at once (the default unless the file says otherwise)\n"
               "  --verbose    print every request, reply and fault on standard error\n"
               "  --link PATH  name the port PATH, a symbolic link to the pseudo-terminal that\n"
               "               is removed at exit, so a restarted simulator keeps its name\n"
               "  --register   enter the port in Verimo's additional ports (its port list)\n"
               "               until exit\n"
               "Without a file: a HART 5 device at polling address 0 and a HART 7 device at 1.\n",
               stderr);
}

// The text is an argument to a fixed %s, so a percent sign in a path or tag is printed as it
// stands. In verbose mode the simulator's thread calls this too; one fprintf per line keeps the
// two threads' lines from mixing.
void PrintErr(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char **argv)
{
    QString fileName;
    int paced = -1; // -1: as the file says
    bool verbose = false;
    bool registerPort = false;
    QString linkPath;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // The last of --paced and --fast wins. A --link with nothing after it fails its own test,
        // starts with a dash and so ends in the usage text with status 2, as does a second file
        // name.
        if (arg == u"--paced")
            paced = 1;
        else if (arg == u"--fast")
            paced = 0;
        else if (arg == u"--verbose" || arg == u"-v")
            verbose = true;
        else if (arg == u"--register")
            registerPort = true;
        else if (arg == u"--link" && i + 1 < argc)
            linkPath = QString::fromLocal8Bit(argv[++i]);
        else if (arg == u"--help" || arg == u"-h") {
            Usage();
            return 0;
        } else if (!arg.startsWith(u'-') && fileName.isEmpty())
            fileName = arg;
        else {
            Usage();
            return 2;
        }
    }

    THartSimConfig config = DefaultHartSimConfig();
    if (!fileName.isEmpty()) {
        QString error;
        if (!LoadHartSimConfig(fileName, config, &error)) {
            PrintErr(QStringLiteral("hartsim: ") + error);
            return 1;
        }
    }
    // Applied after the file, so the command line wins: --fast gives 0, which turns off pacing the
    // file asked for, while -1 leaves the file's choice.
    if (paced >= 0)
        config.Paced = paced == 1;

    // The simulator's thread inherits the mask, so the stopSignals reach sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    // A signal that arrives during start-up stays pending until sigwait takes it, so an early
    // Ctrl+C still goes through the orderly stop at the end.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    THartSimulator simulator;
    ApplyHartSimConfig(simulator, config);
    if (verbose)
        simulator.SetOnLog([](const QString &line) {
            PrintErr(QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz ")) + line);
        });
    if (!simulator.Start()) {
        PrintErr(QStringLiteral("hartsim: ") + simulator.ErrorString());
        return 1;
    }
    THartSimPortLink link;
    QString linkError;
    // Has to follow Start, because PortName is empty while the simulator is stopped.
    if (!link.Open(simulator.PortName(), linkPath, registerPort, &linkError)) {
        PrintErr(QStringLiteral("hartsim: ") + linkError);
        simulator.Stop();
        return 1;
    }
    std::printf("%s\n", link.PortName().toLocal8Bit().constData());
    // Output to a pipe is buffered in full, so without the flush a program waiting for the port's
    // name would not see it while the simulator runs.
    std::fflush(stdout);
    for (const THartSimDevice &d : config.Devices) {
        // The identity is in padded hexadecimal: manufacturer 0x26, type 0x2A and device 1 print
        // as 26.2a.000001.
        PrintErr(QStringLiteral("hartsim: address %1, HART %2, %3.%4.%5, tag \"%6\"%7%8")
                     .arg(d.PollingAddress)
                     .arg(d.HARTRevision)
                     .arg(d.ManufacturerID, 2, 16, QLatin1Char('0'))
                     .arg(d.DeviceType, 2, 16, QLatin1Char('0'))
                     .arg(d.DeviceID, 6, 16, QLatin1Char('0'))
                     .arg(d.Tag)
                     .arg(d.Personality.isEmpty() ? QString() : QStringLiteral(", ") + d.Personality)
                     .arg(d.Enabled ? QString() : QStringLiteral(" (disabled)")));
    }
    if (!linkPath.isEmpty())
        PrintErr(QStringLiteral("hartsim: port %1 -> %2").arg(linkPath, simulator.PortName()));
    if (registerPort)
        PrintErr(QStringLiteral("hartsim: %1 is in Verimo's port list until this simulator stops").arg(link.PortName()));
    PrintErr(QStringLiteral("hartsim: %1 output; stop with Ctrl+C").arg(config.Paced ? "1200 baud" : "full-speed"));

    int received = 0;
    sigwait(&stopSignals, &received);
    // The link is closed while the port still exists, so its name does not outlive the
    // pseudo-terminal it points to.
    link.Close();
    simulator.Stop();
    return 0;
}
