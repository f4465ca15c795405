/*
 * Exercises the forms shown while a device works or a time runs down, and the function that places
 * a form against its owner's rectangle. An abort request goes from the form to a handler set by
 * the owner; the device forms then only change their message and stay open until the owner calls
 * Close(). That method is the forms' own and differs from Qt's close(), which they can refuse.
 * Time is advanced by calling TimerTick or UpdateTimerValue by hand, so no test has to wait for
 * real seconds.
 */
#include "DeviceWaitingAltForms.h"
#include "DeviceWaitingParametersForms.h"
#include "ModalDialogHelper.h"
#include "StabilizingWaitForms.h"
#include "TimeOutMsgForms.h"
#include "WaitFormPlacement.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(WaitFormPlacement, EveryPositionAgainstTheOwnerRectangle)
{
    // The owner spans x 200 to 600 and y 300 to 500. A single side name puts the form outside that
    // edge, a doubled one inside: fp_Top gives y 300 - 20 = 280, fp_TopTop 300, fp_Right x 600,
    // fp_RightRight 600 - 50 = 550. The other axis is centred: x = 200 + (400 - 50) / 2 = 375, y =
    // 300 + (200 - 20) / 2 = 390. Unknown codes leave the form at its own position, 100, 100.
    const QRect owner(200, 300, 400, 200);
    const QRect form(100, 100, 50, 20);
    struct Case { int poz; QPoint at; };
    const Case cases[] = {
        {fp_Top, {375, 280}},    {fp_TopTop, {375, 300}},    {fp_Bottom, {375, 500}},
        {fp_BottomBottom, {375, 480}}, {fp_Left, {150, 390}},  {fp_LeftLeft, {200, 390}},
        {fp_Right, {600, 390}},  {fp_RightRight, {550, 390}}, {fp_Center, {375, 390}},
        {99, {100, 100}}, {-1, {100, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.poz);
        EXPECT_EQ(FormPozTopLeft(form, owner, c.poz), c.at);
    }
    // A form wider than its owner: centring rounds toward zero.
    EXPECT_EQ(FormPozTopLeft(QRect(0, 0, 61, 10), QRect(0, 0, 10, 10), fp_Center), QPoint(-25, 0));
}

TEST(DeviceHozzaferesForm, OneShotMessageReplacesExactlyOneMessage)
{
    TDeviceHozzaferesForm form;
    form.SetFixMessageOneCycle(QStringLiteral("fixed"));
    form.Show();
    EXPECT_EQ(form.MessageLabel()->text(), QStringLiteral("fixed"));
    EXPECT_EQ(form.FixMessageOneCycle(), QStringLiteral("fixed")); // Show keeps it pending
    // This call uses up the pending text: "first" is dropped in favour of "fixed", and the next
    // message gets through again.
    form.SetMessageStr(QStringLiteral("first"));
    EXPECT_EQ(form.MessageLabel()->text(), QStringLiteral("fixed"));
    form.SetMessageStr(QStringLiteral("second"));
    EXPECT_EQ(form.MessageLabel()->text(), QStringLiteral("second"));
    form.Close();
}

TEST(DeviceHozzaferesForm, BarIgnoresProgressWhileHidden)
{
    TDeviceHozzaferesForm form; // the form itself is not shown: only the bar's state counts
    // With the bar hidden, new values and new maximums are dropped, so it stays at 0 of 10 through
    // the three calls below. The message part of UpdateForm still takes effect.
    form.SetProgressBarState(10, false);
    form.UpdateForm(QStringLiteral("m"), 5, 20);
    form.UpdateProgressBar(30, 3);
    form.UpdateProgressbarMax(40);
    EXPECT_EQ(form.ProgressBar()->maximum(), 10);
    EXPECT_EQ(form.ProgressBar()->value(), 0);
    EXPECT_EQ(form.MessageLabel()->text(), QStringLiteral("m"));
    form.SetProgressBarState(10, true);
    form.UpdateForm(QStringLiteral("n"), 5, 20);
    EXPECT_EQ(form.ProgressBar()->maximum(), 20);
    EXPECT_EQ(form.ProgressBar()->value(), 5);
    form.UpdateForm(QStringLiteral("n"), 7);
    EXPECT_EQ(form.ProgressBar()->value(), 7);
}

TEST(DeviceHozzaferesForm, CancelAndEscapeAskTheHandlerOnlyWhenSet)
{
    // Both ways to cancel go through the same checks, each on a form of its own, because a handler
    // once set would spoil the first half, which needs none.
    const std::function<void(TDeviceHozzaferesForm &)> presses[] = {
        [](TDeviceHozzaferesForm &f) { QTest::mouseClick(f.CancelGomb(), Qt::LeftButton); },
        [](TDeviceHozzaferesForm &f) { QTest::keyClick(&f, Qt::Key_Escape); },
    };
    for (const auto &press : presses) {
        TDeviceHozzaferesForm form;
        form.Show();
        form.SetMessageStr(QStringLiteral("working"));
        press(form);
        EXPECT_EQ(form.MessageLabel()->text(), QStringLiteral("working"));
        int calls = 0;
        QObject *sender = nullptr;
        form.SetOnAbortDevice([&](QObject *s) { ++calls; sender = s; });
        press(form);
        EXPECT_EQ(calls, 1);
        // The handler is given the form itself, not the button that was clicked.
        EXPECT_EQ(sender, &form);
        EXPECT_EQ(form.MessageLabel()->text(), QStringLiteral("The aborting in progress"));
        EXPECT_TRUE(form.isVisible()); // the owner closes it
        form.Close();
    }
}

TEST(WaitForms, CloseRequestsAreRefusedExceptTheOwners)
{
    TDeviceHozzaferesForm access;
    TDeviceWaitingParameterForm parameters;
    TStabilizingWaitForm settling;
    access.Show();
    parameters.Show(QStringLiteral("Reading"), QStringLiteral("m"), 10);
    settling.show();
    // close() stands for Alt+F4 and the window manager's close.
    EXPECT_FALSE(access.close());
    EXPECT_FALSE(parameters.close());
    EXPECT_FALSE(settling.close());
    // QWidget::close() returns false when the close event is ignored, and the window then stays on
    // screen. Close() has to get past that refusal, or the owner could not remove the form either.
    EXPECT_TRUE(access.isVisible() && parameters.isVisible() && settling.isVisible());
    access.Close();
    parameters.Close();
    settling.Close();
    EXPECT_FALSE(access.isVisible() || parameters.isVisible() || settling.isVisible());
}

TEST(DeviceHozzaferesForm, HeightFollowsCancelOnlyAsAWindow)
{
    TDeviceHozzaferesForm form;
    EXPECT_EQ(form.height(), 180);
    form.SetCancelAbortGombVisible(false);
    EXPECT_EQ(form.height(), 143);
    // isHidden() is used because the form is never shown here: isVisible() would be false for the
    // button in either state.
    EXPECT_TRUE(form.CancelGomb()->isHidden());
    form.SetCancelAbortGombVisible(true);
    EXPECT_EQ(form.height(), 180);
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

TEST(DeviceHozzaferesForm, EmbeddedFormUpdatesInsideItsOwner)
{
    QWidget owner;
    auto *layout = new QVBoxLayout(&owner);
    // The second argument makes the form an embedded child instead of a window. The owner deletes
    // it as its Qt parent, so there is no delete here.
    auto *form = new TDeviceHozzaferesForm(&owner, true);
    layout->addWidget(form);
    // An empty title does not clear the label but brings the default text checked below.
    form->SetMessageTitle(QString());
    form->SetCancelAbortGombVisible(false);
    form->SetProgressBarState(4, true);
    owner.resize(420, 260);
    owner.show();
    form->Show();
    form->UpdateForm(QStringLiteral("Open the port"), 2, 4);
    // Must have no effect on an embedded form: the layout decides its place, and the position
    // check below would fail if it moved under the owner.
    form->FormRepozToOwnerFormPoz(&owner, fp_Bottom);
    EXPECT_FALSE(form->isWindow());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->pos(), layout->contentsRect().topLeft());
    EXPECT_EQ(form->MessageTitleLabel()->text(), QStringLiteral("Device read / write in progress..."));
    EXPECT_EQ(form->MessageLabel()->text(), QStringLiteral("Open the port"));
    EXPECT_EQ(form->ProgressBar()->value(), 2);
    EXPECT_GT(form->height(), 143); // the layout sizes it
    // The event is built by hand because its accepted flag is needed afterwards, which
    // QTest::keyClick does not give back. Qt offers an ignored key to the parent, and the plain
    // owner does not take it either.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(form, &escape);
    EXPECT_FALSE(escape.isAccepted()); // no handler: the owner's window gets it
}

TEST(DeviceWaitingParameterForm, ShowUpdateAndCancel)
{
    TDeviceWaitingParameterForm form;
    form.Show(QStringLiteral("Reading"), QStringLiteral("first"), 8);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Reading"));
    // An empty text keeps the current message, so progress can be advanced alone.
    form.Update(QString(), 3);
    EXPECT_EQ(form.MessageLabel()->text(), QStringLiteral("first"));
    EXPECT_EQ(form.ProgressBar()->value(), 3);
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(form.MessageLabel()->text(), QStringLiteral("first"));
    int calls = 0;
    form.SetOnAbortDevice([&](QObject *) { ++calls; });
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(form.MessageLabel()->text(), QStringLiteral("The aborting in progress"));
    form.Close();
}

TEST(TimeOutMsgForm, RemainingTimeExpansion)
{
    struct Case { const char *tmpl; bool show; uint32_t sec; const char *text; };
    // 70000 s is 19 h (68400), 26 min (1560) and 40 s. Only the first marker is replaced, a second
    // one stays as text; with the time switched off the marker is removed and the rest is kept.
    const Case cases[] = {
        {"Wait <REMANING_TIME> s", true, 3725, "Wait 1:02:05 s"},
        {"<REMANING_TIME>", true, 70000, "19:26:40"},
        {"<REMANING_TIME>", true, 0, "0:00:00"},
        {"Wait <REMANING_TIME>!", false, 3725, "Wait !"},
        {"A <REMANING_TIME> B <REMANING_TIME>", true, 61, "A 0:01:01 B <REMANING_TIME>"},
        {"No marker here", true, 5, "No marker here"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tmpl);
        EXPECT_EQ(TTimeOutMsgForm::ExpandMessage(QString::fromLatin1(c.tmpl), c.show, c.sec), QString::fromLatin1(c.text));
    }
}

TEST(TimeOutMsgForm, CountsDownAndClosesAtZero)
{
    TTimeOutMsgForm form;
    // Set before Show, whose text already has the time filled in; with the switch off the marker
    // would just vanish.
    form.SetShowRemaningTimeOnInMsgText(true);
    form.Show(QStringLiteral("Caption"), QStringLiteral("Title"), 2, QStringLiteral("Left <REMANING_TIME>"));
    EXPECT_TRUE(form.AutoCloseTimer()->isActive());
    EXPECT_EQ(form.MessageLabel()->text(), QStringLiteral("Left 0:00:02"));
    form.TimerTick();
    EXPECT_EQ(form.MessageLabel()->text(), QStringLiteral("Left 0:00:01"));
    EXPECT_TRUE(form.isVisible());
    form.TimerTick();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.AutoCloseTimer()->isActive());

    // The same form can be shown again after it has closed. With a time of 0 the first tick closes
    // it, instead of counting below zero.
    form.Show(QStringLiteral("Caption"), QStringLiteral("Title"), 0, QStringLiteral("Now"));
    form.TimerTick();
    EXPECT_FALSE(form.isVisible());
}

TEST(TimeOutMsgForm, ModalFormEndsWithOk)
{
    // The time is 0 in this test, so a single tick is enough to end the modal run. Both endings
    // must give the same result as "Ok".
    const std::function<void(TTimeOutMsgForm &)> enders[] = {
        [](TTimeOutMsgForm &f) { f.TimerTick(); },
        [](TTimeOutMsgForm &f) { QTest::mouseClick(f.OkGomb(), Qt::LeftButton); },
    };
    for (const auto &end : enders) {
        TTimeOutMsgForm form;
        auto ran = testutil::DriveNextModal([&](QDialog *d) {
            EXPECT_EQ(d, &form);
            // Hiding "Ok" re-shows the window; the modal run goes on.
            form.SetOkGombVisible(false);
            EXPECT_TRUE(form.isVisible());
            // The button has to be back before the second ending, which clicks it.
            form.SetOkGombVisible(true);
            end(form);
        });
        EXPECT_EQ(form.ShowModal(QStringLiteral("C"), QStringLiteral("T"), 0, QStringLiteral("M")), QDialog::Accepted);
        EXPECT_TRUE(*ran);
    }
}

TEST(TimeOutMsgForm, CloseBoxFollowsOk)
{
    TTimeOutMsgForm form;
    form.Show(QStringLiteral("C"), QStringLiteral("T"), 60, QStringLiteral("M"));
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::CustomizeWindowHint));
    form.TemporaryDisableOkGombVisibility();
    // Qt honours a missing close button only together with CustomizeWindowHint, so both flags are
    // checked. Changing the flags hides a window, hence the checks that it is visible again and
    // that its timer still runs.
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(form.OkGomb()->isHidden());
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.AutoCloseTimer()->isActive());
    EXPECT_FALSE(form.close()); // no close box: no Alt+F4 either
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    form.RestoryOkGombVisibility();
    EXPECT_FALSE(form.OkGomb()->isHidden());
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::CustomizeWindowHint));
    form.close();
}

TEST(StabilizingWaitForm, ShowsMinutesAndSwallowsKeys)
{
    struct Case { uint32_t sec; const char *text; };
    // Minutes are not padded but seconds are: 90 gives 1:30, 600 gives 10:00.
    const Case cases[] = {{59, "0:59"}, {90, "1:30"}, {600, "10:00"}, {0, "0:00"}};
    TStabilizingWaitForm form;
    for (const Case &c : cases) {
        form.UpdateTimerValue(c.sec);
        EXPECT_EQ(form.TimerValueLabel()->text(), QString::fromLatin1(c.text));
    }
    int aborts = 0;
    form.SetOnAbortGomb([&](QObject *) { ++aborts; });
    form.show();
    // The keys go to the button as well as to the form, since a push button reacts to Space by
    // itself. Only the mouse click further down may abort, so a stray key cannot end the wait.
    for (int key : {int(Qt::Key_Escape), int(Qt::Key_Return), int(Qt::Key_Space)}) {
        QTest::keyClick(&form, Qt::Key(key));
        QTest::keyClick(form.AbortCancelGomb(), Qt::Key(key));
    }
    EXPECT_EQ(aborts, 0);
    EXPECT_TRUE(form.isVisible());
    QTest::mouseClick(form.AbortCancelGomb(), Qt::LeftButton);
    EXPECT_EQ(aborts, 1);
    form.Close();
}
