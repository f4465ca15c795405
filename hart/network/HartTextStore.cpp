/*
 * Serves device texts from one replaceable store, kept in a function-local static that getter and
 * setter share and that is built on first use.
 */
#include "HartTextStore.h"

#include <QCoreApplication>

QString TQtHartTextStore::Text(const QString &aKey) const
{
    const QByteArray source = aKey.toUtf8();
    const QString text = QCoreApplication::translate(Context, source.constData());
    // An untranslated key comes back as itself.
    return text == aKey ? QString() : text;
}

namespace {
std::shared_ptr<IHartTextStore> &HartTextStoreSlot()
{
    static std::shared_ptr<IHartTextStore> store = std::make_shared<TMapHartTextStore>();
    return store;
}
} // namespace

IHartTextStore &HartTextStore()
{
    return *HartTextStoreSlot();
}

void SetHartTextStore(std::shared_ptr<IHartTextStore> aStore)
{
    // The old store may be destroyed here, so references from HartTextStore() must not be kept
    // across this call.
    HartTextStoreSlot() = aStore ? std::move(aStore) : std::make_shared<TMapHartTextStore>();
}
