// Writes a V3 parameter definition document from the compact tables of this folder
// with the program's own writer:
//   v3defs t400|kx700pro|kmq700|gl900 <flat list .xml> <output .xml>
// The device parameters take their names, types and groups from the device's flat
// parameter list; the table adds the items, the records beyond the flat list, limits,
// value names and dependences.

#include "GL900V3Table.h"
#include "Kx700ProV3Table.h"
#include "T400V3Table.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    const QStringList kinds = {QStringLiteral("t400"), QStringLiteral("kx700pro"), QStringLiteral("kmq700"),
                               QStringLiteral("gl900")};
    if (args.size() != 4 || !kinds.contains(args[1])) {
        err << "usage: v3defs t400|kx700pro|kmq700|gl900 <flat list .xml> <output .xml>\n";
        return 2;
    }
    QString error;
    const QByteArray bytes = args[1] == kinds[0]   ? v3defs::BuildT400Definition(args[2], error)
                             : args[1] == kinds[3] ? v3defs::BuildGL900Definition(args[2], error)
                                                   : v3defs::BuildKx700ProDefinition(args[2], args[1] == kinds[2], error);
    if (bytes.isEmpty()) {
        err << error << '\n';
        return 1;
    }
    QFile out(args[3]);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
        err << "cannot write " << args[3] << '\n';
        return 1;
    }
    return 0;
}
