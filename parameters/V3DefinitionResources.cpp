/*
 * Finds embedded XML definitions by name, opens them, and can feed one straight into a parameter
 * holder. Look-ups go through ResourcePath, which accepts just the names that Names lists and so
 * triggers the resource registration first. LoadInto builds on Open and finishes the holder after
 * a successful read.
 */
#include "V3DefinitionResources.h"

#include "ParameterHolderV3.h"

#include <QDir>
#include <QFile>

namespace {

constexpr QLatin1String DefinitionFolder{":/v3definitions"};
constexpr QLatin1String DefinitionSuffix{".xml"};

} // namespace

// The definitions are linked in from a static library: their registration must be
// pulled in before the first look-up (Q_INIT_RESOURCE works only outside namespaces).
static void InitDefinitionResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(v3definitions);
        return true;
    }();
    (void)done;
}

QStringList TV3DefinitionResources::Names()
{
    InitDefinitionResources();
    QStringList names;
    const QStringList files = QDir(DefinitionFolder).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    for (const QString &file : files)
        names << file.chopped(DefinitionSuffix.size());
    return names;
}

bool TV3DefinitionResources::Exists(const QString &Name)
{
    return !ResourcePath(Name).isEmpty();
}

QString TV3DefinitionResources::ResourcePath(const QString &Name)
{
    if (Name.isEmpty())
        return QString();
    for (const QString &known : Names())
        if (known.compare(Name, Qt::CaseInsensitive) == 0)
            return DefinitionFolder + QLatin1Char('/') + known + DefinitionSuffix;
    return QString();
}

std::unique_ptr<QIODevice> TV3DefinitionResources::Open(const QString &Name)
{
    const QString path = ResourcePath(Name);
    if (path.isEmpty())
        return nullptr;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return nullptr;
    return file;
}

int32_t TV3DefinitionResources::LoadInto(TParameterHolderV3 *aHolder, const QString &Name)
{
    if (!aHolder)
        return 0;
    const std::unique_ptr<QIODevice> stream = Open(Name);
    if (!stream)
        return 0;
    // The stream is closed and freed on return, so it serves the holder just for this call. Loaded
    // runs only after a positive result; zero or a negative one goes back to the caller as it
    // came, without that step.
    const int32_t loaded = aHolder->LoadFromStream(stream.get());
    if (loaded > 0)
        aHolder->Loaded();
    return loaded;
}
