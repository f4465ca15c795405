// The main of a fuzz target in the normal test build: feeds every file of the folders
// and files it is given to the target once, so the corpus (and every input that once
// failed) stays a regression test without libFuzzer. Each input runs in a process of its
// own: a failed check aborts only that input's run, the replay goes on with the next, and
// at the end names every input that failed.

#include "FuzzSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize);

namespace {

QStringList FuzzReplayInputs(int argc, char **argv)
{
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(arg).isDir()) {
            QDirIterator it(arg, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                files.append(it.next());
        } else {
            files.append(arg);
        }
    }
    std::sort(files.begin(), files.end()); // the same order on every run
    return files;
}

// Runs the target on aBytes in a child process; the child's exit status, or the signal
// that ended it (an abort of a failed check, a sanitizer's report) as 128 + its number.
int FuzzReplayOne(const QByteArray &aBytes)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    if (child == 0) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(aBytes.constData()), size_t(aBytes.size()));
        int status = 0;
#if defined(__SANITIZE_ADDRESS__)
        // What this input leaked, before the child ends without the exit handlers.
        status = __lsan_do_recoverable_leak_check() ? 1 : 0;
#endif
        std::fflush(nullptr);
        _exit(status);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return 2;
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}

} // namespace

int main(int argc, char **argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    const QStringList files = FuzzReplayInputs(argc, argv);
    if (files.isEmpty()) {
        std::fprintf(stderr, "No inputs: give the corpus folder(s) or files.\n");
        return 2;
    }
    QStringList failed;
    for (const QString &name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "Cannot read %s\n", qPrintable(name));
            failed << name;
            continue;
        }
        const QByteArray bytes = file.readAll();
        std::fprintf(stderr, "%s\n", qPrintable(name)); // what a failure reports follows its input's name
        if (const int status = FuzzReplayOne(bytes); status != 0) {
            std::fprintf(stderr, "FAILED (status %d): %s\n", status, qPrintable(name));
            failed << name;
        }
    }
    std::printf("Replayed %lld inputs, %lld failed\n", static_cast<long long>(files.size()),
                static_cast<long long>(failed.size()));
    for (const QString &name : failed)
        std::printf("  failed: %s\n", qPrintable(name));
    return failed.isEmpty() ? 0 : 1;
}
