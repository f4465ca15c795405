#pragma once

#include <QByteArray>
#include <QString>

namespace v3defs {

// The Kx700Pro definition document ("Kx700Pro"), or with aKMQ700 the KMQ700's
// ("KMQ700"), which differs in the operating mode, measurement mode and volume unit
// items. The records take their names from the flat list at aFlatListPath. Empty,
// with aError set, when the flat list does not read.
QByteArray BuildKx700ProDefinition(const QString &aFlatListPath, bool aKMQ700, QString &aError);

} // namespace v3defs
