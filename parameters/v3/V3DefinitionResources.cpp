/*
 * Finds the compiled-in definitions by name and loads them into a holder. The look-ups share one
 * TCompiledXmlResources, built on first use and given the function that registers the resources.
 */
#include "V3DefinitionResources.h"

#include "CompiledXmlResources.h"
#include "ParameterHolderV3.h"

// The definitions are linked in from a static library: their registration must be
// pulled in before the first look-up.
static void InitDefinitionResources()
{
    // The static makes the registration run once. Q_INIT_RESOURCE must not be used inside a
    // namespace, so this function stands outside the unnamed one below.
    static const bool done = [] {
        Q_INIT_RESOURCE(v3definitions);
        return true;
    }();
    (void)done;
}

namespace {

const TCompiledXmlResources &Definitions()
{
    static const TCompiledXmlResources definitions(QLatin1String(":/v3definitions"), InitDefinitionResources);
    return definitions;
}

} // namespace

QStringList TV3DefinitionResources::Names()
{
    return Definitions().Names();
}

bool TV3DefinitionResources::Exists(const QString &Name)
{
    return !ResourcePath(Name).isEmpty();
}

QString TV3DefinitionResources::ResourcePath(const QString &Name)
{
    return Definitions().ResourcePath(Name);
}

std::unique_ptr<QIODevice> TV3DefinitionResources::Open(const QString &Name)
{
    return Definitions().Open(Name);
}

int32_t TV3DefinitionResources::LoadInto(TParameterHolderV3 *aHolder, const QString &Name)
{
    if (!aHolder)
        return 0;
    const std::unique_ptr<QIODevice> stream = Open(Name);
    if (!stream)
        return 0;
    const int32_t loaded = aHolder->LoadFromStream(stream.get());
    // A count of 0 skips Loaded, so the holder does not finish a load that brought nothing.
    if (loaded > 0)
        aHolder->Loaded();
    return loaded;
}
