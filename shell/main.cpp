#include "AppVersion.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QMainWindow>

// Program entry. Until the full main window is in place this opens a bare
// window whose caption carries the version and build date.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Verimo"));
    QApplication::setApplicationName(QStringLiteral("Verimo"));
    QApplication::setApplicationVersion(GetAppFileVersionStr());

    const QDateTime built = QDateTime::fromSecsSinceEpoch(
        qint64((GetAppBuildDateTime() - 25569.0) * 86400.0), Qt::UTC);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Verimo %1 (%2)")
                              .arg(GetAppFileVersionStr(), built.toString(QStringLiteral("yyyy.MM.dd"))));
    auto *label = new QLabel(QObject::tr("No network open."), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
