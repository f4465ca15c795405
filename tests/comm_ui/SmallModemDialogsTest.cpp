/*
 * Drives two modem dialogs, one for entering a PIN and one for choosing a port, through key
 * presses and button clicks on shown windows. A warning is first scripted in a
 * TScriptedDialogService, then OK is clicked, and AllAnsweredAsScripted tells whether the expected
 * message came. The outcome is read from the dialog's result, its visibility and the focused
 * widget.
 */
#include "BTModulSetPINCodeForms.h"
#include "KUL702SelectedBTComportForms.h"
#include "MyBaseComboBox.h"
#include "ScriptedDialogService.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A pair of texts that OK must refuse, with the expected error code, the second line of the
// message, and whether the focus goes to the retry edit instead of the first one.
struct TPINCase
{
    const char *Pin;
    const char *Retry;
    uint8_t Code;
    const char *SecondLine;
    bool FocusRetry;
};

class BTModulSetPINCodeFormTest : public ::testing::Test
{
protected:
    // QApplication::focusWidget() needs an active window, so the form is shown and activated
    // before a test reads the focus.
    void SetUp() override
    {
        FForm.show();
        QApplication::setActiveWindow(&FForm);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&FForm));
    }

    TBTModulSetPINCodeForm FForm;
    TScriptedDialogService FDialogs;
};

TEST_F(BTModulSetPINCodeFormTest, EachRefusalShowsItsMessageAndFocus)
{
    // The edits take four digits; the longer and the non-digit texts come in around them.
    FForm.PINCodeEdit()->setMaxLength(8);
    FForm.RetryPINCodeEdit()->setMaxLength(8);
    const TPINCase cases[] = {
        {"1234", "1243", 1, "The two passwords do not match!", false},
        {"12a4", "12a4", 2, "The password can only: be a number between 0000-9999!", false},
        {"12345", "12345", 3, "The password length is max 4!", false},
        {"", "1234", 4, "The input field can not be empty!", false},
        {"1234", "", 5, "The input field can not be empty!", true},
    };
    // All rows run on the same form: a refused OK leaves it open, and the next row overwrites both
    // edits. Rows two and three hold equal texts, so a mismatch cannot be what refuses them.
    for (const TPINCase &c : cases) {
        FForm.PINCodeEdit()->setText(QString::fromLatin1(c.Pin));
        FForm.RetryPINCodeEdit()->setText(QString::fromLatin1(c.Retry));
        const QString text = QStringLiteral("Wrong password input!\r\n") + QString::fromLatin1(c.SecondLine);
        // Scripted before the click, because the message is opened and answered while click()
        // runs.
        FDialogs.ExpectMessageDlg(mrOk, text);
        FForm.OkGomb()->click();
        EXPECT_TRUE(FDialogs.AllAnsweredAsScripted()) << c.Pin << "/" << c.Retry;
        EXPECT_EQ(FForm.SyntaxErrCode(), c.Code);
        EXPECT_TRUE(FForm.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), c.FocusRetry ? FForm.RetryPINCodeEdit() : FForm.PINCodeEdit())
            << c.Pin << "/" << c.Retry;
    }
}

TEST_F(BTModulSetPINCodeFormTest, ShortPinIsPaddedAndEnterWalksToOk)
{
    // Two digits are enough: "12" reads back as the number 12 and as the text "0012". The first
    // Enter moves to the retry edit, the second accepts the form.
    QTest::keyClicks(FForm.PINCodeEdit(), QStringLiteral("12"));
    QTest::keyClick(FForm.PINCodeEdit(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), FForm.RetryPINCodeEdit());
    QTest::keyClicks(FForm.RetryPINCodeEdit(), QStringLiteral("12"));
    QTest::keyClick(FForm.RetryPINCodeEdit(), Qt::Key_Return);
    EXPECT_EQ(FForm.result(), QDialog::Accepted);
    EXPECT_FALSE(FForm.isVisible());
    EXPECT_EQ(FForm.PINCode(), 12);
    EXPECT_EQ(FForm.PINCodeInStr(), QStringLiteral("0012"));
}

TEST_F(BTModulSetPINCodeFormTest, UntickingHidePasswordShowsBoth)
{
    EXPECT_TRUE(FForm.PasswordHide());
    EXPECT_EQ(FForm.PINCodeEdit()->echoMode(), QLineEdit::Password);
    FForm.HidePasswordCheckBox()->click();
    EXPECT_FALSE(FForm.PasswordHide());
    EXPECT_EQ(FForm.PINCodeEdit()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(FForm.RetryPINCodeEdit()->echoMode(), QLineEdit::Normal);
}

TEST(KUL702SelectedBTPortFormTest, SingleItemIsSelectedAtShowAndEnterClosesWithOk)
{
    TKUL702SelectedBTPortForm form;
    // The line is caption=value, and SelectedComPort answers the value. Nothing is selected until
    // the form is shown.
    form.SetComPortItemsList({QStringLiteral("rfcomm0 (Modem A)=rfcomm0")});
    EXPECT_TRUE(form.SelectedComPort().isEmpty());
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(form.SelectedComPort(), QStringLiteral("rfcomm0"));
    QTest::keyClick(form.SelectedBTComPortComboBox(), Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
}

TEST(KUL702SelectedBTPortFormTest, OkWithoutSelectionWarnsAndStays)
{
    TScriptedDialogService dialogs;
    TKUL702SelectedBTPortForm form;
    // With two ports, showing the form selects neither, so OK has nothing to accept.
    form.SetComPortItemsList({QStringLiteral("rfcomm0 (A)=rfcomm0"), QStringLiteral("rfcomm1 (B)=rfcomm1")});
    form.SetComPortItemsHintsList({QStringLiteral("rfcomm0 (A)"), QStringLiteral("rfcomm1 (B)")});
    form.show();
    EXPECT_TRUE(form.SelectedComPort().isEmpty());
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Please select Comport!"));
    form.OkGomb()->click();
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    EXPECT_TRUE(form.isVisible());
    // A preset name is selected, also when the list comes after it.
    form.SetComPortItemsList({});
    // The list is empty at this moment, so the name has to be kept until the lines arrive; it then
    // matches the value of the second line.
    form.SetSelectedComPort(QStringLiteral("rfcomm1"));
    form.SetComPortItemsList({QStringLiteral("rfcomm0 (A)=rfcomm0"), QStringLiteral("rfcomm1 (B)=rfcomm1")});
    EXPECT_EQ(form.SelectedComPort(), QStringLiteral("rfcomm1"));
    form.OkGomb()->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

} // namespace
