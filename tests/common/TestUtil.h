#pragma once

#include <QLocale>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <ostream>

namespace testutil {

// Runs the event loop until pred() holds or timeoutMs passes; answers pred().
bool waitFor(const std::function<bool()> &pred, int timeoutMs = 5000);

// Reads a whole file as bytes (empty when missing).
QByteArray readFile(const QString &path);

// Writes bytes to a file, creating folders; answers success.
bool writeFile(const QString &path, const QByteArray &data);

// Runs a test with a fixed user locale, restored afterwards.
class TLocaleGuard
{
public:
    explicit TLocaleGuard(const QLocale &locale) : FOld(QLocale()) { QLocale::setDefault(locale); }
    ~TLocaleGuard() { QLocale::setDefault(FOld); }

private:
    QLocale FOld;
};

} // namespace testutil

// gtest shows Qt texts and bytes readably in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray &b, std::ostream *os) { *os << b.toHex(' ').toUpper().toStdString(); }
