#include "GalleryPages.h"
#include "MyHintWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QPainter>
#include <QEventLoop>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

std::vector<TGalleryPage> GalleryPages()
{
    return {{QStringLiteral("base"), CreateBaseControlsPage}};
}

namespace {

// Lets the pages lay out, show their hints and paint.
void GalleryWait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The page with the hint windows it shows painted over it where they are.
QPixmap GalleryGrab(QWidget *page)
{
    QPixmap shot = page->grab();
    QPainter painter(&shot);
    for (TMyHintWindow *hint : page->findChildren<TMyHintWindow *>())
        if (hint->isVisible())
            painter.drawPixmap(page->mapFromGlobal(hint->geometry().topLeft()), hint->grab());
    return shot;
}

int GalleryGrabAll(QTabWidget &tabs, const QString &folder)
{
    QDir().mkpath(folder);
    for (int i = 0; i < tabs.count(); ++i) {
        tabs.setCurrentIndex(i);
        GalleryWait(300);
        const QString file = QDir(folder).filePath(tabs.tabText(i) + QStringLiteral(".png"));
        if (!GalleryGrab(tabs.widget(i)).save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("%s\n", qPrintable(file));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("controlgallery"));
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption grab(QStringLiteral("grab"), QStringLiteral("Write one PNG per page into <folder> and exit."),
                                  QStringLiteral("folder"));
    parser.addOption(grab);
    parser.process(app);

    QTabWidget tabs;
    tabs.setWindowTitle(QStringLiteral("Control gallery"));
    for (const TGalleryPage &page : GalleryPages())
        tabs.addTab(page.Create(&tabs), page.Name);
    tabs.resize(560, 400);
    tabs.show();
    if (parser.isSet(grab)) {
        GalleryWait(500);
        return GalleryGrabAll(tabs, parser.value(grab));
    }
    return app.exec();
}
