/*
 * Finds XML documents by name in one folder, against a list of names built at the first look-up
 * and reused afterwards.
 */
#include "CompiledXmlResources.h"

#include <QDir>
#include <QFile>

namespace {

constexpr QLatin1String XmlSuffix{".xml"};

} // namespace

QStringList TCompiledXmlResources::Names() const
{
    // Concurrent first callers wait here until the list is complete. FInit runs first, so that the
    // resources are registered when the folder is listed.
    std::call_once(FListed, [this] {
        FInit();
        const QStringList files = QDir(FFolder).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
        for (const QString &file : files)
            FNames << file.chopped(XmlSuffix.size());
    });
    return FNames;
}

QString TCompiledXmlResources::ResourcePath(const QString &Name) const
{
    if (Name.isEmpty())
        return QString();
    // The path takes the listed spelling: asking for "ABC" finds "abc.xml".
    for (const QString &known : Names())
        if (known.compare(Name, Qt::CaseInsensitive) == 0)
            return FFolder + QLatin1Char('/') + known + XmlSuffix;
    return QString();
}

std::unique_ptr<QIODevice> TCompiledXmlResources::Open(const QString &Name) const
{
    const QString path = ResourcePath(Name);
    if (path.isEmpty())
        return nullptr;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return nullptr;
    return file;
}
