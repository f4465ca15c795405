/*
 * Runs the gallery in one of two ways: as a window with a page list beside the selected page, or,
 * with --grab, as a batch run that saves each page as a PNG. Both walk the same registry, which
 * static initialisers fill before main starts. Pages are created only after the QApplication
 * exists.
 */
#include "GalleryPages.h"
#include "MyHintWindow.h"
#include "WheelFocusRule.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>

// A function-local static is constructed on first use, so registrations from other files' static
// initialisers work in whatever order those files are initialised.
std::vector<TGalleryPage> &GalleryPages()
{
    static std::vector<TGalleryPage> pages;
    return pages;
}

// The constant result lets a call initialise a namespace-scope bool, which is what makes
// registration run before main.
bool AddGalleryPages(std::vector<TGalleryPage> pages)
{
    for (TGalleryPage &p : pages)
        GalleryPages().push_back(std::move(p));
    return true;
}

namespace {

// The page with the windows of its own it shows (open lists, then hints)
// painted over it where they are.
QPixmap GalleryGrab(QWidget *page)
{
    // grab() draws the page and its embedded children but not separate windows, so those are
    // collected and painted afterwards.
    QPixmap shot = page->grab();
    QPainter painter(&shot);
    QList<QWidget *> windows;
    for (QWidget *w : page->findChildren<QWidget *>())
        if (w->isWindow() && w->isVisible())
            windows.append(w);
    // Hints go last and therefore end up on top of an open list; the order within each group is
    // kept.
    std::stable_partition(windows.begin(), windows.end(),
                          [](QWidget *w) { return qobject_cast<TMyHintWindow *>(w) == nullptr; });
    for (QWidget *w : windows)
        painter.drawPixmap(page->mapFromGlobal(w->geometry().topLeft()), w->grab());
    return shot;
}

// Shows each page as a top-level window and saves what it draws.
int GalleryGrabAll(const QString &folder)
{
    QDir().mkpath(folder);
    int failures = 0;
    for (const TGalleryPage &page : GalleryPages()) {
        QWidget *w = page.Create();
        w->show();
        QEventLoop settle; // lets the page lay out, show its hints and paint
        QTimer::singleShot(300, &settle, &QEventLoop::quit);
        settle.exec();
        const QString file = QDir(folder).filePath(page.Name + QStringLiteral(".png"));
        // A failed save is counted and the run goes on, so one bad file does not stop the others;
        // the exit code is then 1.
        if (!GalleryGrab(w).save(file)) {
            std::fprintf(stderr, "cannot save %s\n", qPrintable(file));
            ++failures;
        } else {
            std::printf("%s\n", qPrintable(file));
        }
        // Deleting the page here also removes its hints and lists before the next page is shown.
        delete w;
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    InstallWheelFocusRule();
    const QStringList args = app.arguments();
    // The argument after --grab is the folder: "--grab shots" writes to shots, and a bare "--grab"
    // to gallery.
    const int grab = int(args.indexOf(QStringLiteral("--grab")));
    if (grab >= 0)
        return GalleryGrabAll(grab + 1 < args.size() ? args[grab + 1] : QStringLiteral("gallery"));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Control gallery"));
    auto *list = new QListWidget(&window);
    auto *stack = new QStackedWidget(&window);
    // List row and stack index must stay equal, since the connection below passes the row straight
    // on as the index.
    for (const TGalleryPage &page : GalleryPages()) {
        list->addItem(page.Name);
        stack->addWidget(page.Create());
    }
    QObject::connect(list, &QListWidget::currentRowChanged, stack, &QStackedWidget::setCurrentIndex);
    auto *layout = new QHBoxLayout(&window);
    layout->addWidget(list, 1);
    layout->addWidget(stack, 4);
    window.resize(1200, 700);
    window.show();
    return app.exec();
}
