/*
 * Looks up XML lists embedded in the Qt resources and opens them by bare name. Names reads the
 * folder, ResourcePath matches a name against that result, and Exists and Open both rest on
 * ResourcePath, so registration has happened before a path is handed out.
 */
#include "ParameterListResources.h"

#include <QDir>
#include <QFile>

namespace {

constexpr QLatin1String ListFolder{":/parameterlists"};
constexpr QLatin1String ListSuffix{".xml"};

} // namespace

// The lists are linked in from a static library: their registration must be pulled
// in explicitly before the first look-up (Q_INIT_RESOURCE works only outside namespaces).
static void InitListResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(parameterlists);
        return true;
    }();
    (void)done;
}

QStringList TParameterListResources::Names()
{
    InitListResources();
    QStringList names;
    const QStringList files = QDir(ListFolder).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    for (const QString &file : files)
        names << file.chopped(ListSuffix.size());
    return names;
}

bool TParameterListResources::Exists(const QString &Name)
{
    return !ResourcePath(Name).isEmpty();
}

QString TParameterListResources::ResourcePath(const QString &Name)
{
    if (Name.isEmpty())
        return QString();
    // Case is ignored here but matters in resource paths, so the path is built from the listed
    // spelling: "pump" finds "Pump" and gives ":/parameterlists/Pump.xml".
    for (const QString &known : Names())
        if (known.compare(Name, Qt::CaseInsensitive) == 0)
            return ListFolder + QLatin1Char('/') + known + ListSuffix;
    return QString();
}

std::unique_ptr<QIODevice> TParameterListResources::Open(const QString &Name)
{
    const QString path = ResourcePath(Name);
    if (path.isEmpty())
        return nullptr;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return nullptr;
    return file;
}
