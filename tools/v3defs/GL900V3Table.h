#pragma once

#include <QByteArray>
#include <QString>

namespace v3defs {

// The GL900 definition document ("GL900" in the program's V3 definitions), built from
// the GL900 flat parameter list at aFlatListPath and this tool's item table. Empty,
// with aError set, when the flat list does not read.
QByteArray BuildGL900Definition(const QString &aFlatListPath, QString &aError);

} // namespace v3defs
