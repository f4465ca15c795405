// The countdown form of waits with a known length (a probe search): it counts down to
// the end and closes with OK, pauses and resumes where it stopped, and its Cancel asks
// the abort handler when there is one.

#include "ModalDialogHelper.h"
#include "TimerProgressForm.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(Countdown, RunsToTheEndClosesWithOkAndTimesOut)
{
    TTimerProgressForm form;
    form.SetTimerTimeValue(90);
    bool timedOut = false;
    form.OnTimerTimout = [&](QObject *) { timedOut = true; };
    QStringList seen;
    auto ran = testutil::DriveNextModal([&](QDialog *) {
        seen << form.MessageText();
        form.TimerTick();
        seen << form.MessageText();
        for (int i = 0; i < 89; ++i)
            form.TimerTick();
        seen << form.MessageText();
    });
    form.TimerStart();
    EXPECT_TRUE(*ran);
    EXPECT_EQ(seen, (QStringList{"", "1:29", "0:00"}));
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(timedOut);
    EXPECT_FALSE(form.TimerOn());
    form.TimerPaused(); // after the end: nothing
    EXPECT_FALSE(form.TimerOn());
}

TEST(Countdown, PauseAndResumeGoOnFromWhereItStopped)
{
    TTimerProgressForm form;
    form.SetTimerTimeValue(90);
    QString resumed, next;
    testutil::DriveNextModal([&](QDialog *) {
        for (int i = 0; i < 80; ++i)
            form.TimerTick();
        form.TimerPaused();
        EXPECT_FALSE(form.TimerOn());
        form.TimerStart();
        resumed = form.MessageText();
        form.TimerTick();
        next = form.MessageText();
        form.TimerStop();
    });
    form.TimerStart();
    EXPECT_EQ(resumed, "0:10");
    EXPECT_EQ(next, "0:09");
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST(Countdown, CancelWithAndWithoutAbortHandler)
{
    TTimerProgressForm form;
    form.SetCancelButtonOn(true);
    int aborts = 0;
    form.OnAbortDevice = [&](QObject *) { ++aborts; };
    bool stillOpen = false;
    testutil::DriveNextModal([&](QDialog *d) {
        QTest::mouseClick(form.CancelButton(), Qt::LeftButton);
        stillOpen = d->isVisible();
        EXPECT_EQ(form.MessageText(), "The cancel is progressing...");
        form.OnAbortDevice = nullptr;
        QTest::keyClick(d, Qt::Key_Escape);
    });
    form.TimerStart();
    EXPECT_EQ(aborts, 1);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.TimerOn());
}
