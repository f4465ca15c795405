#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// Internal failures throw Exception (or a subclass) carrying a text message.
// No exception may cross the event loop or a device-reply callback: catch at
// the boundary, log, and turn it into an error state.
class Exception : public std::exception
{
public:
    explicit Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}
    const QString &Message() const noexcept { return FMessage; }
    const char *what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// A persistent object was asked to copy itself into an object of a class it cannot fill.
class EConvertError : public Exception { public: using Exception::Exception; };
class EListError : public Exception { public: using Exception::Exception; };
class EInvalidOperation : public Exception { public: using Exception::Exception; };
class EFileError : public Exception { public: using Exception::Exception; };
class EAssignError : public EConvertError { public: using EConvertError::EConvertError; };

// Throws the cannot-assign error: "Cannot assign a <source> to a <dest>".
[[noreturn]] void RaiseAssignError(const char *sourceClass, const char *destClass);
// Same, from the runtime class names of two QObjects (nullptr reads "nil").
class QObject;
[[noreturn]] void RaiseAssignError(const QObject *source, const QObject *dest);
