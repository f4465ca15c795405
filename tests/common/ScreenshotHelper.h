#pragma once

#include <QApplication>
#include <QDir>
#include <QString>
#include <QWidget>

namespace testutil {

// When VERIMO_SCREENSHOT_DIR is set, shows the window and saves a picture of it there
// under aName, for a look at what a test drove; otherwise does nothing.
inline void GrabIfAsked(QWidget *aWindow, const QString &aName)
{
    const QString dir = qEnvironmentVariable("VERIMO_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    aWindow->show();
    QApplication::processEvents();
    aWindow->grab().save(QDir(dir).filePath(aName));
}

} // namespace testutil
