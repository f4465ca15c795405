#include "DeviceServicePasswordUnlockForms.h"
#include "DeviceUserPasswordUnlockForms.h"
#include "ModalDialogHelper.h"
#include "PasswordSyntax.h"
#include "ScriptedDialogService.h"
#include "SetSecurityPSWForms.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QLineEdit *PswEdit(QDialog *d, const char *name) { return d->findChild<QLineEdit *>(QLatin1String(name)); }
QPushButton *PswButton(QDialog *d, const char *name) { return d->findChild<QPushButton *>(QLatin1String(name)); }

// Types Text into the entry, presses OK and answers whether the dialog closed.
struct TPswRun
{
    int Result = -1;
    bool Ran = false;
};

TPswRun RunPswDialog(QDialog &dialog, const std::function<void(QDialog *)> &act)
{
    // Focus checks need the dialog to be the active window.
    auto ran = testutil::DriveNextModal([act](QDialog *d) {
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        act(d);
    });
    TPswRun run;
    run.Result = dialog.exec();
    run.Ran = *ran;
    return run;
}

} // namespace

TEST(PasswordSyntax, NumberModeTakesOneToFourDecimalDigits)
{
    struct Case { const char *entry; int number; };
    const Case cases[] = {{"0", 0},     {"9999", 9999}, {"7", 7},   {"0007", 7}, {"-1", -1}, {"$1F", -1},
                          {"12a", -1},  {"12345", -1},  {"", -1},   {"+1", -1},  {" 1", -1}, {"0x1", -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        const std::optional<uint16_t> n = PasswordNumberOf(QString::fromLatin1(c.entry));
        EXPECT_EQ(n ? int(*n) : -1, c.number);
    }
}

TEST(PasswordSyntax, NewPasswordPairChecksInOrder)
{
    struct Case { const char *e1; const char *e2; bool num; TSyntaxError code; };
    const Case cases[] = {
        {"", "", true, Syntax_ErrCode_UresPSW1},
        {"12", "", true, Syntax_ErrCode_UresPSW2},
        {"EE", "RR", false, Syntax_ErrCode_NemEgyezik2PSW}, // before any length check
        {"12345", "12346", true, Syntax_ErrCode_NemEgyezik2PSW},
        {"12345", "12345", true, Syntax_ErrCode_Nem4KarMax},
        {"12a", "12a", true, Syntax_ErrCode_NemSzam},
        {"-1", "-1", true, Syntax_ErrCode_NemSzam},
        {"0042", "0042", true, Syntax_ErrCode_Ok},
        {"EEEEEEEE", "EEEEEEEE", false, Syntax_ErrCode_Nem9KarHosszu},
        {"ERUERUERA", "ERUERUERA", false, Syntax_ErrCode_Nem_ERU_karakter},
        {"eruERUeru", "eruERUeru", false, Syntax_ErrCode_Ok},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.e1) + "/" + c.e2);
        EXPECT_EQ(CheckNewPasswordPair(QString::fromLatin1(c.e1), QString::fromLatin1(c.e2), c.num), c.code);
    }
    EXPECT_TRUE(SyntaxErrorMessage(Syntax_ErrCode_Ok).isEmpty());
    EXPECT_EQ(SyntaxErrorMessage(Syntax_ErrCode_NemEgyezik2PSW),
              QStringLiteral("Wrong password input!\r\nThe two passwords do not match!"));
}

TEST(OpenDevicePasswordForm, NumberModeResults)
{
    struct Case { const char *typed; bool accepted; const char *str; };
    const Case cases[] = {{"0", true, "0000"}, {"9999", true, "9999"}, {"7", true, "0007"},
                          {"-1", false, ""},   {"$1F", false, ""},     {"12a", false, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        TScriptedDialogService dialogs;
        if (!c.accepted)
            dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The password can only: be a number between 0000-9999!"));
        TOpenDevicePasswordForm form(nullptr, true);
        bool stayedOpen = false;
        const TPswRun run = RunPswDialog(form, [&](QDialog *d) {
            QTest::keyClicks(PswEdit(d, "PasswordEdit"), QString::fromLatin1(c.typed));
            QTest::mouseClick(PswButton(d, "OkGomb"), Qt::LeftButton);
            stayedOpen = d->isVisible();
        });
        EXPECT_TRUE(run.Ran);
        EXPECT_EQ(run.Result, c.accepted ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(stayedOpen, !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(form.PasswordStr(), QString::fromLatin1(c.str));
            EXPECT_EQ(form.Password(), QString::fromLatin1(c.typed).toUShort());
        } else {
            EXPECT_EQ(form.Password(), 0);
        }
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    }
}

TEST(OpenDevicePasswordForm, TextModeUpperCaseAndRefusals)
{
    struct Case { const char *typed; bool accepted; };
    const Case cases[] = {{"eRuERUeru", true}, {"ERUERUERX", false}, {"ERUERUER", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        TScriptedDialogService dialogs;
        if (!c.accepted)
            dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Must be 9 characters long!"));
        TOpenDevicePasswordForm form(nullptr, false);
        QString shown;
        const TPswRun run = RunPswDialog(form, [&](QDialog *d) {
            QTest::keyClicks(PswEdit(d, "PasswordEdit"), QString::fromLatin1(c.typed));
            shown = PswEdit(d, "PasswordEdit")->text();
            form.OkClick();
        });
        EXPECT_EQ(shown, QString::fromLatin1(c.typed).toUpper());
        EXPECT_EQ(run.Result, c.accepted ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(form.PasswordStr(), c.accepted ? QStringLiteral("ERUERUERU") : QString());
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    }
}

TEST(PasswordDialogs, OpenMaskedAndLimitNumbersToFourCharacters)
{
    TOpenDevicePasswordForm open(nullptr, true);
    TSetDeviceSecurityPSW set(nullptr, true);
    TOpenDeviceServicePasswordForm service;
    for (TPasswordDialogBase *d : std::initializer_list<TPasswordDialogBase *>{&open, &set, &service}) {
        SCOPED_TRACE(d->objectName().toStdString());
        EXPECT_TRUE(d->PasswordHide());
        EXPECT_TRUE(d->HidePass()->isChecked());
        for (int i = 0; d->Entry(i); ++i) {
            EXPECT_EQ(d->Entry(i)->echoMode(), QLineEdit::Password);
            QTest::keyClicks(d->Entry(i), QStringLiteral("12345"));
            EXPECT_EQ(d->Entry(i)->text(), QStringLiteral("1234"));
        }
        d->HidePass()->setChecked(false);
        EXPECT_EQ(d->Entry(0)->echoMode(), QLineEdit::Normal);
        d->SetPasswordHide(true);
        EXPECT_TRUE(d->HidePass()->isChecked());
        EXPECT_EQ(d->Entry(0)->echoMode(), QLineEdit::Password);
    }
}

TEST(SetDeviceSecurityPSW, RefusalCodeMessageAndFocus)
{
    struct Case { const char *e1; const char *e2; bool num; TSyntaxError code; const char *focus; };
    const Case cases[] = {
        {"12", "", true, Syntax_ErrCode_UresPSW2, "PasswordEdit2"},
        {"12", "13", true, Syntax_ErrCode_NemEgyezik2PSW, "PasswordEdit1"},
        {"EEEEEEEE", "EEEEEEEE", false, Syntax_ErrCode_Nem9KarHosszu, "PasswordEdit1"},
        {"12a", "12a", true, Syntax_ErrCode_NemSzam, "PasswordEdit1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.e1);
        TScriptedDialogService dialogs;
        dialogs.ExpectMessageDlg(mrOk, SyntaxErrorMessage(c.code));
        TSetDeviceSecurityPSW form(nullptr, c.num);
        QWidget *focused = nullptr;
        RunPswDialog(form, [&](QDialog *d) {
            QTest::keyClicks(PswEdit(d, "PasswordEdit1"), QString::fromLatin1(c.e1));
            QTest::keyClicks(PswEdit(d, "PasswordEdit2"), QString::fromLatin1(c.e2));
            QTest::mouseClick(PswButton(d, "OkGomb"), Qt::LeftButton);
            focused = QApplication::focusWidget();
        });
        EXPECT_EQ(form.SyntaxErrCode(), c.code);
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->objectName(), QString::fromLatin1(c.focus));
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    }
}

TEST(SetDeviceSecurityPSW, EnterMovesOnAndSaveAccepts)
{
    TScriptedDialogService dialogs;
    TSetDeviceSecurityPSW form(nullptr, true);
    QStringList focusTrail;
    const TPswRun run = RunPswDialog(form, [&](QDialog *d) {
        QLineEdit *e1 = PswEdit(d, "PasswordEdit1");
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        focusTrail << QApplication::focusWidget()->objectName();
        QTest::keyClick(e1, Qt::Key_Return); // empty: stays
        focusTrail << QApplication::focusWidget()->objectName();
        QTest::keyClicks(e1, QStringLiteral("7"));
        QTest::keyClick(e1, Qt::Key_Return);
        focusTrail << QApplication::focusWidget()->objectName();
        QTest::keyClicks(PswEdit(d, "PasswordEdit2"), QStringLiteral("7"));
        QTest::keyClick(PswEdit(d, "PasswordEdit2"), Qt::Key_Return);
        focusTrail << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(focusTrail, QStringList({"PasswordEdit1", "PasswordEdit1", "PasswordEdit2", "OkGomb"}));
    EXPECT_EQ(run.Result, QDialog::Accepted);
    EXPECT_EQ(form.Password(), 7);
    EXPECT_EQ(form.PasswordStr(), QStringLiteral("0007"));
    EXPECT_EQ(form.SyntaxErrCode(), Syntax_ErrCode_Ok);
    EXPECT_TRUE(dialogs.Requests().empty());
}

TEST(PasswordDialogs, EscapeCancelsAndShowClearsTheEntries)
{
    TOpenDeviceServicePasswordForm form;
    form.Entry(0)->setText(QStringLiteral("12"));
    QString atShow;
    const TPswRun run = RunPswDialog(form, [&](QDialog *d) {
        atShow = PswEdit(d, "PasswordEdit")->text();
        QTest::keyClicks(PswEdit(d, "PasswordEdit"), QStringLiteral("42"));
        QTest::keyClick(PswEdit(d, "PasswordEdit"), Qt::Key_Escape);
    });
    EXPECT_TRUE(atShow.isEmpty());
    EXPECT_EQ(run.Result, QDialog::Rejected);
    EXPECT_EQ(form.Password(), 0); // Cancel touches no result
}
