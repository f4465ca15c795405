#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <memory>

// The parameter lists compiled into the program: one XML document per device type,
// named "Dev" + maker prefix + model + "_ParameterList" ("DevOstT400_ParameterList").
// Names are matched without regard to case. A device controller opens its list
// and hands the stream to TParameterHolder::LoadFromStream.
class TParameterListResources
{
public:
    // The names of every list the program carries, sorted.
    static QStringList Names();
    static bool Exists(const QString &Name);
    // The resource path of the list, empty when the program carries none of that name.
    static QString ResourcePath(const QString &Name);
    // The list opened for reading; null when the program carries none of that name.
    static std::unique_ptr<QIODevice> Open(const QString &Name);
};
