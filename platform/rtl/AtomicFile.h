#pragma once

#include <QByteArray>
#include <QString>

// Writes a whole file all-or-nothing: the bytes go to a temporary beside the
// target, which replaces it only once every byte reached the disk. On failure
// the old file stays as it was and errorString (when given) says why.
bool WriteFileAtomic(const QString &fileName, const QByteArray &bytes, QString *errorString = nullptr);
