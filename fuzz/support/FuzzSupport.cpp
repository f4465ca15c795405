#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QFile>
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
    qInstallMessageHandler(FuzzSupportQuietMessages);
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

QString Describe(const QByteArray &aBytes)
{
    return QString::fromLatin1(aBytes.left(2048).toHex(' '));
}

QString Describe(const QString &aText)
{
    return QLatin1Char('"') + aText.left(2048) + QLatin1Char('"');
}

QString Describe(const QStringList &aLines)
{
    return Describe(aLines.join(QLatin1Char('\n')));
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
    if (!FuzzSupportScratch)
        FuzzSupportScratch = std::make_unique<QTemporaryDir>();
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
