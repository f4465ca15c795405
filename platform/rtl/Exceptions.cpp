/*
 * Builds the cannot-assign message and throws it: the QObject overload looks up run-time class
 * names and passes them to the string overload, which reads a null name as "nil".
 */
#include "Exceptions.h"

#include <QObject>

void RaiseAssignError(const char *sourceClass, const char *destClass)
{
    throw EAssignError(QStringLiteral("Cannot assign a %1 to a %2")
                           .arg(QString::fromLatin1(sourceClass ? sourceClass : "nil"),
                                QString::fromLatin1(destClass ? destClass : "nil")));
}

void RaiseAssignError(const QObject *source, const QObject *dest)
{
    RaiseAssignError(source ? source->metaObject()->className() : "nil",
                     dest ? dest->metaObject()->className() : "nil");
}
