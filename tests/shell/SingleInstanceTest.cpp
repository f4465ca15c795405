/*
 * Checks that a runtime folder admits one holder at a time, first with guards inside the test
 * process, then with started programs. A guard takes the lock with TryAcquire, and one that was
 * refused can ask the holder to bring its window back. Each test has a temporary runtime folder,
 * which keeps its lock and socket apart from those of other tests. The last test also shows that
 * the settings beside a program decide whether it takes the lock at all.
 */
#include "SingleInstance.h"

#include "TestUtil.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

namespace {

// Environment of a started program: its own home, configuration and runtime
// folders, offscreen.
QProcessEnvironment SingleInstanceProgramEnvironment(const QTemporaryDir &home, const QTemporaryDir &runtime)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    // Programs started with the same runtime folder compete for the same lock, even when they lie
    // in different program folders.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// The built program in a program folder of its own (a hard link where the file
// system allows it), so that it finds its settings file there.
QString ProgramInFolder(const QTemporaryDir &folder)
{
    const QString program = folder.filePath(QStringLiteral("verimo"));
    // A symbolic link would not do: Linux reports the link's target as the running program's path,
    // but a hard link keeps its own. Linking fails across file systems, hence the copy.
    if (::link(VERIMO_PROGRAM_PATH, QFile::encodeName(program).constData()) != 0) {
        EXPECT_TRUE(QFile::copy(QStringLiteral(VERIMO_PROGRAM_PATH), program));
    }
    return program;
}

void StartProgram(QProcess &process, const QString &program, const QProcessEnvironment &env)
{
    process.setProcessEnvironment(env);
    process.setProgram(program);
    process.start();
    EXPECT_TRUE(process.waitForStarted(10000));
}

qint64 LockHolderPid(const QString &lockFileName)
{
    QLockFile lock(lockFileName);
    qint64 pid = 0;
    QString host, app;
    // Reads the lock file without trying to take the lock. 0 stands for no readable lock, and no
    // started program has that number.
    return lock.getLockInfo(&pid, &host, &app) ? pid : 0;
}

} // namespace

TEST(SingleInstance, SecondGuardIsRefusedAndTheHolderRestoresItsWindow)
{
    // Declared before the guards, so the folder is removed only after they are gone.
    QTemporaryDir runtime;
    TSingleInstance first(runtime.path());
    ASSERT_TRUE(first.TryAcquire());
    EXPECT_TRUE(first.IsHolder());

    QMainWindow window;
    window.show();
    window.showMinimized();
    first.SetOnRestoreRequest([&window]() { TSingleInstance::RestoreWindow(&window); });

    TSingleInstance second(runtime.path());
    EXPECT_FALSE(second.TryAcquire());
    EXPECT_FALSE(second.IsHolder());
    EXPECT_TRUE(second.AskHolderToRestore());
    // Holder and asker share this thread, so the wait has to run the event loop for the request to
    // be carried out.
    EXPECT_TRUE(testutil::waitFor([&]() { return !window.isMinimized(); }));

    window.hide();
    EXPECT_TRUE(second.AskHolderToRestore());
    EXPECT_TRUE(testutil::waitFor([&]() { return window.isVisible(); }));
}

TEST(SingleInstance, AskingWithoutAHolderAnswersFalseAtOnce)
{
    QTemporaryDir runtime;
    TSingleInstance lonely(runtime.path());
    EXPECT_FALSE(lonely.AskHolderToRestore(200));
}

TEST(SingleInstance, AnHourOldLockStillRefusesWhileItsHolderLives)
{
    QTemporaryDir runtime;
    TSingleInstance first(runtime.path());
    ASSERT_TRUE(first.TryAcquire());
    QFile lockFile(first.LockFileName());
    // The time can be set only on an open file. ReadWrite keeps the content, where WriteOnly alone
    // would empty the lock file.
    ASSERT_TRUE(lockFile.open(QIODevice::ReadWrite));
    // QLockFile by default takes a lock older than 30 seconds for stale even if its process runs,
    // so an hour shows that age does not count here.
    const QDateTime hourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
    ASSERT_TRUE(lockFile.setFileTime(hourAgo, QFileDevice::FileModificationTime));
    lockFile.close();

    TSingleInstance second(runtime.path());
    EXPECT_FALSE(second.TryAcquire());
}

TEST(SingleInstance, LeftoverSocketOfACrashDoesNotStopTheNextHolder)
{
    QTemporaryDir runtime;
    TSingleInstance probe(runtime.path());
    // A plain file stands in the socket's place. A local socket cannot be bound to a path that
    // exists, so TryAcquire has to clear it before it can listen.
    ASSERT_TRUE(testutil::writeFile(probe.ServerName(), "stale"));
    ASSERT_TRUE(probe.TryAcquire());
    bool asked = false;
    probe.SetOnRestoreRequest([&]() { asked = true; });
    TSingleInstance second(runtime.path());
    EXPECT_TRUE(second.AskHolderToRestore());
    EXPECT_TRUE(testutil::waitFor([&]() { return asked; }));
}

TEST(SingleInstance, ProgramsAskingForOneInstanceStartOnceAndAKilledHoldersLockIsTakenOver)
{
    QTemporaryDir home;
    QTemporaryDir runtime;
    const QProcessEnvironment env = SingleInstanceProgramEnvironment(home, runtime);
    // Beside the test program rather than in the system's temporary folder, which is often another
    // file system where the hard link would fail.
    const QString besideBuild = QCoreApplication::applicationDirPath() + QStringLiteral("/entry-XXXXXX");
    QTemporaryDir anyNumberFolder(besideBuild);
    QTemporaryDir onceFolder(besideBuild);
    ASSERT_TRUE(testutil::writeFile(anyNumberFolder.filePath(QStringLiteral("verimo2.ini")), "[MainForm]\nOnly_be_start_once=0\n"));
    TSingleInstance observer(runtime.path());

    // Started while its settings allow any number: it takes no lock.
    QProcess free;
    StartProgram(free, ProgramInFolder(anyNumberFolder), env);
    // Without settings, one instance: this start takes the lock the first one left free.
    QProcess holder;
    StartProgram(holder, ProgramInFolder(onceFolder), env);
    // waitForStarted tells only that the process runs, so the lock must name the holder before the
    // next start. It also proves that the first program left the lock free.
    ASSERT_TRUE(testutil::waitFor([&]() { return LockHolderPid(observer.LockFileName()) == holder.processId(); }, 30000));
    ASSERT_TRUE(testutil::waitFor([&]() { return QFileInfo::exists(observer.ServerName()); }, 30000));

    QProcess refused;
    // The path is used directly, since the program is already in this folder: a second
    // ProgramInFolder would fail, as neither link nor copy replaces an existing file.
    StartProgram(refused, onceFolder.filePath(QStringLiteral("verimo")), env);
    ASSERT_TRUE(refused.waitForFinished(30000));
    EXPECT_EQ(refused.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(refused.exitCode(), 0);
    EXPECT_EQ(holder.state(), QProcess::Running);
    EXPECT_EQ(free.state(), QProcess::Running);

    ::kill(pid_t(holder.processId()), SIGKILL);
    // SIGKILL leaves no time to clean up, so the lock file stays behind. Waiting also collects the
    // dead process; until then its number still counts as existing, and the lock would look held.
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_TRUE(QFileInfo::exists(observer.LockFileName()));
    EXPECT_TRUE(observer.TryAcquire());
    ::kill(pid_t(free.processId()), SIGKILL);
    free.waitForFinished(10000);
}
