#pragma once

#include <QLocale>
#include <pugixml.hpp>
#include <sstream>
#include <string>

namespace partest {

// Runs a test with a fixed user locale, restored afterwards.
class TLocaleGuard
{
public:
    explicit TLocaleGuard(const QLocale &locale) : FOld(QLocale()) { QLocale::setDefault(locale); }
    ~TLocaleGuard() { QLocale::setDefault(FOld); }

private:
    QLocale FOld;
};

// The node as written, on one line.
inline std::string Xml(const pugi::xml_node &node)
{
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

} // namespace partest
