// The shared test main's guard against modal dialogs no test drives.

#include "ModalDialogHelper.h"

#include <QMessageBox>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

// Provokes the guard on purpose and catches the failure it reports, so that the failure's text can
// be checked.
TEST(UnexpectedModalGuard, AnUndrivenDialogFailsTheTestNamingIt)
{
    // Zero leaves the dialog no time before the guard acts. The call returns the former value,
    // which is put back below.
    const int grace = testutil::SetUnexpectedModalGrace(0);
    testing::TestPartResultArray failures;
    int result = -1;
    {
        // While this object lives, failures raised on this thread go into the array and do not
        // fail the running test.
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Careful"), QStringLiteral("Nobody answers this"),
                        QMessageBox::Ok);
        result = box.exec(); // returns instead of hanging
    }
    // Restored before the ASSERT, which would leave the function and keep the zero grace for later
    // tests.
    testutil::SetUnexpectedModalGrace(grace);
    ASSERT_EQ(failures.size(), 1);
    const std::string message = failures.GetTestPartResult(0).message();
    EXPECT_THAT(message, testing::HasSubstr("QMessageBox"));
    EXPECT_THAT(message, testing::HasSubstr("Careful"));
    EXPECT_THAT(message, testing::HasSubstr("Nobody answers this"));
    EXPECT_NE(result, QMessageBox::Ok);
}

TEST(UnexpectedModalGuard, DrivenAndSelfEndingDialogsPass)
{
    const int grace = testutil::SetUnexpectedModalGrace(0);
    testing::TestPartResultArray failures;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        QDialog driven;
        // Set up before exec, because exec blocks until the dialog closes.
        auto ran = testutil::DriveNextModal([](QDialog *d) { d->accept(); });
        EXPECT_EQ(driven.exec(), QDialog::Accepted);
        EXPECT_TRUE(*ran);
        QDialog own;
        testutil::TModalDrivenHere here;
        // Queued, so it runs only once exec has started its event loop.
        QMetaObject::invokeMethod(&own, [&own] { own.accept(); }, Qt::QueuedConnection);
        EXPECT_EQ(own.exec(), QDialog::Accepted);
    }
    testutil::SetUnexpectedModalGrace(grace);
    {
        // The normal grace time is back here, since this dialog needs 50 ms to close.
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        QDialog selfEnding; // ends itself well within the grace time
        QTimer::singleShot(50, &selfEnding, [&selfEnding] { selfEnding.accept(); });
        EXPECT_EQ(selfEnding.exec(), QDialog::Accepted);
    }
    // The array is shared by both blocks, so this covers all three dialogs.
    EXPECT_EQ(failures.size(), 0);
}
