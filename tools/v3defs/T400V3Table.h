#pragma once

#include <QByteArray>
#include <QString>

namespace v3defs {

// The T400 definition document ("T400" in the program's V3 definitions), built from
// the T400 flat parameter list at aFlatListPath and this tool's item table. Empty,
// with aError set, when the flat list does not read.
QByteArray BuildT400Definition(const QString &aFlatListPath, QString &aError);

} // namespace v3defs
