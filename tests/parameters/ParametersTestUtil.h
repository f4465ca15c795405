#pragma once

#include "TestUtil.h"

#include <QLocale>
#include <pugixml.hpp>
#include <sstream>
#include <string>

namespace partest {

using testutil::TLocaleGuard;

// The node as written, on one line.
inline std::string Xml(const pugi::xml_node &node)
{
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

} // namespace partest
