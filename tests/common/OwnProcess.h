#pragma once

// A test of what happens the first time in a process (the first window it opens, state set
// up once on first use) cannot run among the other tests of its executable: they set that
// state up first. Such a test runs itself again as a process of its own, the check in it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

namespace testutil {

// True in the process a check runs in: the test body does its check there.
inline bool InOwnProcess(const char *aVariable)
{
    return !qEnvironmentVariableIsEmpty(aVariable);
}

// Runs the current test again as a process of its own, aVariable set in it; fails with its
// output when that process fails or ran no test.
inline void RunCurrentTestInOwnProcess(const char *aVariable, int aTimeoutMs = 400000)
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(aVariable), QStringLiteral("1"));
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=%1.%2")
                       .arg(QString::fromLatin1(test->test_suite_name()), QString::fromLatin1(test->name())),
                   QStringLiteral("--gtest_brief=1")});
    ASSERT_TRUE(process.waitForStarted(30000)) << process.errorString().toStdString();
    const bool finished = process.waitForFinished(aTimeoutMs);
    if (!finished)
        process.kill();
    process.waitForFinished(10000);
    const QByteArray output = process.readAll();
    EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        << "the check's own process failed:\n"
        << output.right(12000).constData();
    // A check that ran no test (a filter that named none) passed nothing.
    EXPECT_TRUE(output.contains("1 test")) << output.right(4000).constData();
}

} // namespace testutil
