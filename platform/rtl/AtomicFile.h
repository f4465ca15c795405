#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <vector>

// Writes a whole file all-or-nothing: the bytes go to a temporary beside the
// target, which replaces it only once every byte reached the disk. On failure
// the old file stays as it was and errorString (when given) says why.
bool WriteFileAtomic(const QString &fileName, const QByteArray &bytes, QString *errorString = nullptr);

// One run of bytes written over an existing file at Offset (a run may reach past its end).
struct TFilePatch
{
    qint64 Offset = 0;
    QByteArray Bytes;
};

// Before each write of PatchFileInPlace (0, 1, ...) and before its sync: false stops
// the patch there, as a crash would. For tests that check what a crash leaves.
using TFilePatchStep = std::function<bool(int aStep)>;

// Writes the patches in their order into fileName and makes them durable: the cost
// follows the patches' size, not the file's. The file must still be expectedSize bytes
// long (else nothing is written). Not atomic: the caller chooses patches each of which
// leaves a file its readers accept, whichever of them reached the disk.
bool PatchFileInPlace(const QString &fileName, qint64 expectedSize, const std::vector<TFilePatch> &patches,
                      QString *errorString = nullptr, const TFilePatchStep &step = {});
