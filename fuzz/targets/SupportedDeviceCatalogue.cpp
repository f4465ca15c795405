// The supported-devices catalogue: any file either loads or is refused, and a
// refused file leaves the list as it was.

#include "SupportedDeviceList.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static const bool platform = qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv); // pictures need the GUI
    (void)platform;
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("catalogue.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(aData), static_cast<qint64>(aSize));
    file.close();

    TSupportedDeviceListHolder holder;
    holder.SupportedDevices().Add();
    if (!holder.LoadCatalogue(path) && holder.SupportedDevices().Count() != 1)
        std::abort();
    return 0;
}
