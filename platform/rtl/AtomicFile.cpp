#include "AtomicFile.h"

#include <QSaveFile>

bool WriteFileAtomic(const QString &fileName, const QByteArray &bytes, QString *errorString)
{
    QSaveFile file(fileName);
    auto fail = [&](bool cancel) {
        if (errorString)
            *errorString = file.errorString();
        if (cancel)
            file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(false);
    // flush() before commit(): commit() alone renames a file that a full disk
    // cut short, since a partial write still counts as success there.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.size() != bytes.size())
        return fail(true);
    if (!file.commit())
        return fail(false);
    return true;
}
