/*
 * Runs the date dialog modally through its three ways of closing, and checks how the progress form
 * takes new values and a new maximum.
 */
#include "DateSettingsForm.h"
#include "ModalDialogHelper.h"
#include "SavingProgressForm.h"

#include <QCalendarWidget>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

TEST(DateSettingsForm, OkCancelAndEsc)
{
    // Three days back differs from today, so a taken date can be told from the preset one.
    const QDate chosen = QDate::currentDate().addDays(-3);
    struct Case { const char *name; std::function<void(TDateSettingsForm &)> act; int result; bool takesDate; };
    const Case cases[] = {
        {"ok", [](TDateSettingsForm &f) { f.OkClick(); }, QDialog::Accepted, true},
        {"cancel", [](TDateSettingsForm &f) { f.reject(); }, QDialog::Rejected, false},
        {"esc", [](TDateSettingsForm &f) { QTest::keyClick(&f, Qt::Key_Escape); }, QDialog::Rejected, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TDateSettingsForm form;
        // Registered before exec(), which blocks until the dialog is closed.
        testutil::DriveNextModal([&](QDialog *) {
            EXPECT_EQ(form.Calendar()->selectedDate(), QDate::currentDate());
            form.Calendar()->setSelectedDate(chosen);
            c.act(form);
        });
        EXPECT_EQ(form.exec(), c.result);
        EXPECT_EQ(form.Date().date() == chosen, c.takesDate);
    }
}

TEST(SavingProgressForm, ShowAndUpdate)
{
    TSavingProgressForm form;
    form.Show(10, 2);
    EXPECT_TRUE(form.isVisible());
    form.UpdateForm(5, 0);
    EXPECT_EQ(form.ProgressBar()->maximum(), 10);
    EXPECT_EQ(form.ProgressBar()->value(), 5);
    // A second argument of 0 left the maximum at 10 above; a positive one replaces it, here with
    // 20.
    form.UpdateForm(7, 20);
    EXPECT_EQ(form.ProgressBar()->maximum(), 20);
}
