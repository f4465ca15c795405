/*
 * Checks the dialog that turns a typed password into a numeric user level: 51, 119 or 127 when
 * granted, 17 when refused. A level has two digests, one of the whole password and one of the
 * number at its end, and both must match. The matching rules are tested by calling CheckPassword
 * directly, the dialog's behaviour by acting inside a modal run. There the callback has to be
 * registered with DriveNextModal before exec(), which blocks until the dialog closes.
 */
#include "ModalDialogHelper.h"
#include "ScriptedDialogService.h"
#include "UserSecurityLevelUnlockForms.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Digests of the test passwords "alpha1234" (super user), "beta12345"
// (calibration user) and "gamma54321" (service user).
TUserSecurityLevelDigests UserLevelTestDigests()
{
    // The super user's tail is the last four digits, that of the other two the last five; a test
    // password for a level must end in that many digits.
    TUserSecurityLevelDigests d;
    d.SuperEntry = UserLevelDigestOf(QStringLiteral("alpha1234"));
    d.SuperTail = UserLevelDigestOf(QStringLiteral("1234"));
    d.CalEntry = UserLevelDigestOf(QStringLiteral("beta12345"));
    d.CalTail = UserLevelDigestOf(QStringLiteral("12345"));
    d.ServiceEntry = UserLevelDigestOf(QStringLiteral("gamma54321"));
    d.ServiceTail = UserLevelDigestOf(QStringLiteral("54321"));
    return d;
}

} // namespace

TEST(UserSecurityLevel, DigestIsUpperCaseHexMd5OfUtf8)
{
    EXPECT_EQ(UserLevelDigestOf(QStringLiteral("abc")), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
    EXPECT_EQ(UserLevelDigestOf(QString()), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
}

TEST(UserSecurityLevel, TailNumber)
{
    struct Case { const char *password; int k; int tail; };
    // -1 means that there is no number: "abc" is shorter than the four characters asked for, and
    // the last four of "abcd" are not digits. Leading zeros are lost, so "0042" gives 42.
    const Case cases[] = {{"abc", 4, -1}, {"x1234", 4, 1234}, {"x12345", 5, 12345}, {"abcd", 4, -1}, {"a0042", 4, 42}};
    for (const Case &c : cases) {
        EXPECT_EQ(PasswordTailNumber(QString::fromLatin1(c.password), c.k), c.tail) << c.password;
    }
}

TEST(UserSecurityLevel, MatchingEntryAndTailGiveTheLevel)
{
    struct Case { const char *password; bool super, cal, service; int level; bool ok; };
    // The three flags say which levels may be reached at all. A correct password for a level that
    // is switched off is refused like a wrong one.
    const Case cases[] = {
        {"alpha1234", true, true, true, 51, true},
        {"beta12345", true, true, true, 119, true},
        {"gamma54321", true, true, true, 127, true},
        {"alpha1234", false, false, true, 17, false}, // only the service user possible
        {"beta12345", true, false, false, 17, false},
        {"", true, true, true, 17, false},
        {"ALPHA1234", true, true, true, 17, false}, // the case the user types counts
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.password);
        // A new form for each row, so that the level read below cannot be left over from an
        // earlier password.
        TUserSecurityLevelUnlockForm form(nullptr, UserLevelTestDigests());
        form.SetSuperUserEnabled(c.super);
        form.SetCalUserEnabled(c.cal);
        form.SetServiceUserEnabled(c.service);
        EXPECT_EQ(form.CheckPassword(QString::fromLatin1(c.password)), c.ok);
        EXPECT_EQ(form.UserSecurityLevel(), c.level);
    }
}

// A password whose entry digest is the super user's but whose 4-digit tail is not is
// refused, although the calibration user (tried next) would take it: its 5-digit tail
// is a number whose digest matches.
TEST(UserSecurityLevel, TailMismatchIsRefusedWithoutTryingOtherLevels)
{
    // All three levels share one entry digest, so only the tails differ: the super user expects
    // "9999" where the password ends in "4680", while the other two expect "24680", which does
    // match.
    TUserSecurityLevelDigests digests = UserLevelTestDigests();
    digests.SuperEntry = UserLevelDigestOf(QStringLiteral("delta24680"));
    digests.SuperTail = UserLevelDigestOf(QStringLiteral("9999"));
    digests.CalEntry = digests.SuperEntry;
    digests.CalTail = UserLevelDigestOf(QStringLiteral("24680"));
    digests.ServiceEntry = digests.SuperEntry;
    digests.ServiceTail = digests.CalTail;
    // The super user is not switched on here because it is on by default. Were it off, the
    // calibration user would accept the password at once, as the second half of the test shows.
    TUserSecurityLevelUnlockForm form(nullptr, digests);
    form.SetCalUserEnabled(true);
    form.SetServiceUserEnabled(true);
    EXPECT_FALSE(form.CheckPassword(QStringLiteral("delta24680")));
    EXPECT_EQ(form.UserSecurityLevel(), 17);
    // The typed password is kept even after a refusal. The Enter test further down uses this to
    // tell whether a check has run.
    EXPECT_EQ(form.Password(), QStringLiteral("delta24680"));
    // Without the super user the same password is the calibration user's.
    form.SetSuperUserEnabled(false);
    EXPECT_TRUE(form.CheckPassword(QStringLiteral("delta24680")));
    EXPECT_EQ(form.UserSecurityLevel(), 119);
}

TEST(UserSecurityLevel, FourthRefusalClosesWithCancel)
{
    // A refusal brings up one message, the fourth as well, so four answers are scripted before the
    // dialog runs.
    TScriptedDialogService dialogs;
    for (int i = 0; i < 4; ++i)
        dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Wrong password input!"));
    TUserSecurityLevelUnlockForm form(nullptr, UserLevelTestDigests());
    std::vector<bool> openAfter;
    std::vector<int> levels;
    auto ran = testutil::DriveNextModal([&](QDialog *d) {
        QLineEdit *edit = d->findChild<QLineEdit *>(QStringLiteral("PasswordEdit"));
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        // An empty entry counts as a refusal too. The last one is the calibration user's correct
        // password, refused because that level is off unless it is enabled.
        for (const char *wrong : {"", "nope", "alpha123", "beta12345"}) {
            edit->setText(QString::fromLatin1(wrong));
            form.OkClick();
            openAfter.push_back(d->isVisible());
            levels.push_back(form.UserSecurityLevel());
        }
    });
    EXPECT_EQ(form.exec(), QDialog::Rejected);
    EXPECT_TRUE(*ran);
    EXPECT_EQ(openAfter, std::vector<bool>({true, true, true, false}));
    EXPECT_EQ(levels, std::vector<int>({17, 17, 17, 17}));
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

// Enter on the empty entry does nothing; with the password typed it moves the focus to
// OK without checking anything, and Enter there logs in.
TEST(UserSecurityLevel, EnterInATypedEntryGoesOnToOkWhereEnterLogsIn)
{
    TScriptedDialogService dialogs;
    TUserSecurityLevelUnlockForm form(nullptr, UserLevelTestDigests());
    // The start values are the opposite of what is expected below, so the test also fails if the
    // callback never runs.
    bool openOnEmptyEnter = false, focusStaysOnEmptyEnter = false;
    bool openAfterTypedEnter = false, focusOnOkAfterTypedEnter = false;
    std::string passwordAfterTypedEnter = "unset";
    testutil::DriveNextModal([&](QDialog *d) {
        QLineEdit *edit = d->findChild<QLineEdit *>(QStringLiteral("PasswordEdit"));
        QPushButton *ok = d->findChild<QPushButton *>(QStringLiteral("OkGomb"));
        QTest::keyClick(edit, Qt::Key_Return);
        openOnEmptyEnter = d->isVisible();
        // The dialog's own focus widget is asked, not the application's, so the answer does not
        // depend on the window being active.
        focusStaysOnEmptyEnter = d->focusWidget() == edit;
        QTest::keyClicks(edit, QStringLiteral("alpha1234"));
        QTest::keyClick(edit, Qt::Key_Return);
        openAfterTypedEnter = d->isVisible();
        focusOnOkAfterTypedEnter = d->focusWidget() == ok;
        passwordAfterTypedEnter = form.Password().toStdString();
        QTest::keyClick(ok, Qt::Key_Return);
    });
    EXPECT_EQ(form.exec(), QDialog::Accepted);
    EXPECT_TRUE(openOnEmptyEnter);
    EXPECT_TRUE(focusStaysOnEmptyEnter);
    EXPECT_TRUE(openAfterTypedEnter);
    EXPECT_TRUE(focusOnOkAfterTypedEnter);
    EXPECT_EQ(passwordAfterTypedEnter, ""); // nothing checked yet
    EXPECT_EQ(form.UserSecurityLevel(), 51);
    // Neither the Enter on the empty entry nor the login brought up a message, so the first did
    // not count as a refused password.
    EXPECT_TRUE(dialogs.Requests().empty());
}

TEST(UserSecurityLevel, BuiltinDigestsAreTheDevelopmentSet)
{
    const TUserSecurityLevelDigests builtin = TUserSecurityLevelDigests::Builtin();
    TUserSecurityLevelUnlockForm form(nullptr, builtin);
    form.SetCalUserEnabled(true);
    form.SetServiceUserEnabled(true);
    struct Case { const char *password; int level; };
    // One form serves all three passwords with every level enabled: an entry digest that is not
    // the super user's lets the search go on to the next level, unlike a wrong tail.
    for (const Case &c : {Case{"verimo-super-dev-4711", 51}, Case{"verimo-cal-dev-20481", 119},
                          Case{"verimo-service-dev-31337", 127}}) {
        form.CheckPassword(QString::fromLatin1(c.password));
        EXPECT_EQ(form.UserSecurityLevel(), c.level) << c.password;
    }
    // A digest file that is not six digests gives an empty set: no level is reachable.
    const TUserSecurityLevelDigests broken = TUserSecurityLevelDigests::FromText(QStringLiteral("abc\n"));
    EXPECT_TRUE(broken.SuperEntry.isEmpty() && broken.ServiceTail.isEmpty());
    TUserSecurityLevelUnlockForm locked(nullptr, broken);
    // Even an empty password has a digest of 32 characters, so it does not equal the empty digests
    // of this set.
    EXPECT_FALSE(locked.CheckPassword(QString()));
}
