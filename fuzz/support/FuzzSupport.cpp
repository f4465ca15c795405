#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The libraries log through Qt; a fuzz run would drown in their lines. Fatal
// messages still abort.
void FuzzSupportQuietMessages(QtMsgType aType, const QMessageLogContext &, const QString &aMessage)
{
    if (aType == QtFatalMsg) {
        std::fprintf(stderr, "qFatal: %s\n", qPrintable(aMessage));
        std::abort();
    }
}

// Never destroyed: libFuzzer ends the process from inside its own loop, after the
// Qt statics the application's destructor would still use may be gone.
QCoreApplication *FuzzSupportApp = nullptr;
std::unique_ptr<QTemporaryDir> FuzzSupportScratch;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (FuzzSupportApp)
        return 0;
    static int appArgc = 1;
    static char appName[] = "verimo-fuzz";
    static char *appArgv[] = {appName, nullptr};
    (void)argc;
    (void)argv;
    // A fixed zone: the C library would look at the zone file on every local-time call.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", "UTC");
    // The libraries' temporary files in memory too, where the machine has it: on a shared
    // disk that filled up, the settings store's copy in /tmp failed and so did its checks.
    if (qEnvironmentVariableIsEmpty("TMPDIR") && QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
    qInstallMessageHandler(FuzzSupportQuietMessages);
    // Not even formatted: the loaders report every refused entry.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false\n*.critical=false"));
    FuzzSupportApp = new QCoreApplication(appArgc, appArgv);
    QCoreApplication::setOrganizationName(QStringLiteral("VerimoFuzz"));
    QCoreApplication::setApplicationName(QStringLiteral("VerimoFuzz"));
    std::atexit([] {
        FuzzSupportScratch.reset();
    });
    return 0;
}

namespace fuzz {

void Fail(const char *aCheck, const char *aFile, int aLine, const QString &aWhy)
{
    std::fprintf(stderr, "FUZZ CHECK FAILED: %s\n  at %s:%d\n", aCheck, aFile, aLine);
    if (!aWhy.isEmpty())
        std::fprintf(stderr, "  %s\n", qPrintable(aWhy));
    std::fflush(stderr);
    std::abort();
}

QString DescribeDifference(const QString &a, const QString &b)
{
    qsizetype at = 0;
    while (at < a.size() && at < b.size() && a.at(at) == b.at(at))
        ++at;
    const qsizetype from = qMax<qsizetype>(0, at - 120);
    return QStringLiteral("first difference at %1 (sizes %2 and %3):\n  ...%4\n  vs\n  ...%5")
        .arg(at)
        .arg(a.size())
        .arg(b.size())
        .arg(a.mid(from, 400), b.mid(from, 400));
}

QString DescribeDifference(const QByteArray &a, const QByteArray &b)
{
    return DescribeDifference(QString::fromLatin1(a), QString::fromLatin1(b));
}

QString DescribeDifference(const QStringList &a, const QStringList &b)
{
    return DescribeDifference(a.join(QLatin1Char('\n')), b.join(QLatin1Char('\n')));
}

uint8_t TInput::Byte()
{
    return FPos < FSize ? FData[FPos++] : 0;
}

uint16_t TInput::Word()
{
    const uint8_t high = Byte();
    return uint16_t((high << 8) | Byte());
}

QByteArray TInput::Rest()
{
    QByteArray rest = Bytes(FData + FPos, FSize - FPos);
    FPos = FSize;
    return rest;
}

QString ScratchPath(const QString &aName)
{
    // VERIMO_FUZZ_SCRATCH keeps the files in a folder of one's choice, to look at them.
    const QString kept = qEnvironmentVariable("VERIMO_FUZZ_SCRATCH");
    if (!kept.isEmpty())
        return kept + QLatin1Char('/') + aName;
    if (!FuzzSupportScratch) {
        // In memory where the machine has it: saves sync their files, which a disk makes slow.
        const QString shm = QStringLiteral("/dev/shm");
        FuzzSupportScratch = QFileInfo(shm).isWritable()
                                 ? std::make_unique<QTemporaryDir>(shm + QStringLiteral("/verimo-fuzz-XXXXXX"))
                                 : std::make_unique<QTemporaryDir>();
    }
    return FuzzSupportScratch->filePath(aName);
}

QString WriteScratchFile(const QString &aName, const QByteArray &aBytes)
{
    const QString path = ScratchPath(aName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(aBytes) != aBytes.size())
        Fail("scratch file written", __FILE__, __LINE__, path);
    return path;
}

} // namespace fuzz
