#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class TParameterHolderV3;

// The V3 parameter definitions compiled into the program: one "ParametersData"
// document per programming window, named after the window. Names are matched
// without regard to case. A window loads its definition into its holder with
// LoadInto.
class TV3DefinitionResources
{
public:
    // The names of every definition the program carries, sorted.
    static QStringList Names();
    static bool Exists(const QString &Name);
    // The resource path of the definition, empty when the program carries none of that name.
    static QString ResourcePath(const QString &Name);
    // The definition opened for reading; null when the program carries none of that name.
    static std::unique_ptr<QIODevice> Open(const QString &Name);
    // Loads the definition into aHolder and, when it was taken, runs the holder's
    // Loaded. Answers the number of parameter items loaded; 0 when the program
    // carries no such definition or the holder refused it (its model stays as it was).
    static int32_t LoadInto(TParameterHolderV3 *aHolder, const QString &Name);
};
