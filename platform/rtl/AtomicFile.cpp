#include "AtomicFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#if defined(Q_OS_WIN)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

bool SyncFileData(QFile &file)
{
#if defined(Q_OS_WIN)
    return ::_commit(file.handle()) == 0;
#elif defined(Q_OS_LINUX)
    return ::fdatasync(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

} // namespace

bool WriteFileAtomic(const QString &fileName, const QByteArray &bytes, QString *errorString)
{
    QSaveFile file(fileName);
    auto fail = [&](bool cancel) {
        if (errorString)
            *errorString = file.error() != QFileDevice::NoError
                               ? file.errorString()
                               : QCoreApplication::translate("AtomicFile", "The file could not be written whole.");
        if (cancel)
            file.cancelWriting();
        return false;
    };
    // Unbuffered: the bytes go to the disk in the writes below, so that a full disk is
    // met there, with the system's reason, not in a flush that cannot give it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(false);
    // A full disk first takes part of the bytes without an error; the write of the rest
    // then fails with the system's reason ("No space left on device").
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return fail(true);
        done += n;
    }
    // flush() before commit(): commit() alone renames a file that a full disk
    // cut short, since a partial write still counts as success there.
    if (!file.flush() || file.size() != bytes.size())
        return fail(true);
    if (!file.commit())
        return fail(false);
    return true;
}

bool PatchFileInPlace(const QString &fileName, qint64 expectedSize, const std::vector<TFilePatch> &patches,
                      QString *errorString, const TFilePatchStep &step)
{
    QFile file(fileName);
    auto fail = [&](const QString &why) {
        if (errorString)
            *errorString = why;
        return false;
    };
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    if (file.size() != expectedSize)
        return fail(QCoreApplication::translate("AtomicFile", "The file was changed by another program."));
    int stepNo = 0;
    for (const TFilePatch &patch : patches) {
        if (step && !step(stepNo++))
            return fail(QStringLiteral("stopped"));
        if (!file.seek(patch.Offset) || file.write(patch.Bytes) != patch.Bytes.size())
            return fail(file.errorString());
    }
    if (step && !step(stepNo))
        return fail(QStringLiteral("stopped"));
    if (!SyncFileData(file))
        return fail(QCoreApplication::translate("AtomicFile", "The file could not be written to the disk."));
    return true;
}
