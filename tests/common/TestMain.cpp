#include "ModalDialogHelper.h"
#include "WheelFocusRule.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every test executable runs with a QApplication on the offscreen platform, so
// widgets, timers and queued calls behave as in the program; a modal dialog no
// test drives fails the test at once instead of hanging it. An offscreen platform given
// with its options (a screen of another size) is kept.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Shards of one test program run side by side with the same application name: each
    // process keeps its data, configuration and cache in folders of its own, so one shard
    // emptying its folder cannot take away a file another is writing.
    QTemporaryDir userFolders;
    if (userFolders.isValid())
        for (const char *variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            qputenv(variable, QDir(userFolders.path()).filePath(QLatin1String(variable)).toLocal8Bit());
    QApplication app(argc, argv);
    // The tests name the checkout's and the build's files by paths relative to their
    // program's folder (verimo_path_definitions), where ctest runs them: so does a run
    // started elsewhere.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    QApplication::setOrganizationName(QStringLiteral("VerimoTest"));
    QApplication::setApplicationName(QStringLiteral("VerimoTest"));
    testutil::InstallUnexpectedModalGuard();
    // The fields follow the program's wheel rule.
    InstallWheelFocusRule();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
