#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QWidget>

namespace gl200test {

// Saves a picture of the window when VERIMO_SHOT_DIR is set (a look under xvfb).
inline void ShotOf(QWidget *aWindow, const QString &aName)
{
    if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty()) {
        QCoreApplication::processEvents();
        aWindow->grab().save(dir + QLatin1Char('/') + aName + QStringLiteral(".png"));
    }
}

// Saves a picture of the whole screen (windows over each other) when VERIMO_SHOT_DIR is set.
inline void ScreenShot(const QString &aName)
{
    if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty()) {
        QCoreApplication::processEvents();
        if (QScreen *screen = QGuiApplication::primaryScreen())
            screen->grabWindow(0).save(dir + QLatin1Char('/') + aName + QStringLiteral(".png"));
    }
}

} // namespace gl200test
