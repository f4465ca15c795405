#include "ParameterListResources.h"

#include "CompiledXmlResources.h"

// The lists are linked in from a static library: their registration must be pulled
// in explicitly before the first look-up.
static void InitListResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(parameterlists);
        return true;
    }();
    (void)done;
}

namespace {

const TCompiledXmlResources &Lists()
{
    static const TCompiledXmlResources lists(QLatin1String(":/parameterlists"), InitListResources);
    return lists;
}

} // namespace

QStringList TParameterListResources::Names()
{
    return Lists().Names();
}

bool TParameterListResources::Exists(const QString &Name)
{
    return !ResourcePath(Name).isEmpty();
}

QString TParameterListResources::ResourcePath(const QString &Name)
{
    return Lists().ResourcePath(Name);
}

std::unique_ptr<QIODevice> TParameterListResources::Open(const QString &Name)
{
    return Lists().Open(Name);
}
