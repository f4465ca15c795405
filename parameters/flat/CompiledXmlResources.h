#pragma once

#include <QIODevice>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>

// One folder of XML documents compiled into the program (":/<folder>/<name>.xml").
// Names are the file names without ".xml", matched without regard to case.
class TCompiledXmlResources
{
public:
    // Init registers the folder's resources (Q_INIT_RESOURCE, which works only
    // outside namespaces); it runs once before the first look-up.
    TCompiledXmlResources(QLatin1String Folder, void (*Init)()) : FFolder(Folder), FInit(Init) {}

    // The names of every document in the folder, sorted.
    QStringList Names() const;
    // The resource path of the document, empty when the folder has none of that name.
    QString ResourcePath(const QString &Name) const;
    // The document opened for reading; null when the folder has none of that name.
    std::unique_ptr<QIODevice> Open(const QString &Name) const;

private:
    QLatin1String FFolder;
    void (*FInit)();
    // Compiled-in documents never change: the folder is listed once. Every device
    // controller a scan creates looks its parameter list up here.
    mutable std::once_flag FListed;
    mutable QStringList FNames;
};
