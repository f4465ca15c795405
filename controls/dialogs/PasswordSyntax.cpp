/*
 * Judges typed passwords and gives the line edits of the password dialogs their shared typing
 * behaviour. CheckNewPasswordPair tests a pair for emptiness and equality, then for the length and
 * characters of the chosen mode, and its code goes to SyntaxErrorMessage for the translated
 * warning. The checks keep no state, so their order alone decides which refusal is reported. The
 * entry helpers attach a validator and an event filter as children of the line edit, which frees
 * them with it.
 */
#include "PasswordSyntax.h"

#include "DialogService.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

std::optional<uint16_t> PasswordNumberOf(const QString &Entry)
{
    // The length limit also keeps the cast below in range: four digits give at most 9999, which
    // fits in 16 bits.
    if (Entry.isEmpty() || Entry.size() > PasswordNumMaxLength)
        return std::nullopt;
    // Comparing with '0' and '9' admits ASCII digits only, where QChar::isDigit would also take
    // digits of other scripts. Leading zeros are fine: "0042" gives 42.
    for (QChar c : Entry)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return static_cast<uint16_t>(Entry.toUInt());
}

bool IsTextModePassword(const QString &Entry)
{
    if (Entry.size() != PasswordTextLength)
        return false;
    for (QChar c : Entry) {
        // Folding a copy of the character lets lower-case input pass while Entry stays as typed,
        // so a caller that needs upper case must convert it.
        const QChar u = c.toUpper();
        if (u != QLatin1Char('E') && u != QLatin1Char('R') && u != QLatin1Char('U'))
            return false;
    }
    return true;
}

TSyntaxError CheckNewPasswordPair(const QString &Entry1, const QString &Entry2, bool NumberMode)
{
    // Two empty entries would pass the equality test and be reported as a bad number or a wrong
    // length, so emptiness is tested first.
    if (Entry1.isEmpty())
        return Syntax_ErrCode_UresPSW1;
    if (Entry2.isEmpty())
        return Syntax_ErrCode_UresPSW2;
    // The comparison is case-sensitive in both modes, so "eruerueru" and "ERUERUERU" are refused
    // as different although each passes the text check alone.
    if (Entry1 != Entry2)
        return Syntax_ErrCode_NemEgyezik2PSW;
    if (NumberMode) {
        if (Entry1.size() > PasswordNumMaxLength)
            return Syntax_ErrCode_Nem4KarMax;
        // Emptiness and length are already settled, so a refusal here means a character that is
        // not a digit, as in "12a4".
        return PasswordNumberOf(Entry1) ? Syntax_ErrCode_Ok : Syntax_ErrCode_NemSzam;
    }
    if (Entry1.size() != PasswordTextLength)
        return Syntax_ErrCode_Nem9KarHosszu;
    return IsTextModePassword(Entry1) ? Syntax_ErrCode_Ok : Syntax_ErrCode_Nem_ERU_karakter;
}

QString WrongNumberPasswordMessage()
{
    return QCoreApplication::translate("PasswordSyntax",
                                       "Wrong password input!\r\nThe password can only: be a number between 0000-9999!");
}

QString WrongTextPasswordMessage()
{
    return QCoreApplication::translate(
        "PasswordSyntax",
        "Wrong password input!\r\nThe password is only contain E, R, U characters and Must be 9 characters long!");
}

QString SyntaxErrorMessage(TSyntaxError Code)
{
    switch (Code) {
    case Syntax_ErrCode_Ok: return QString();
    case Syntax_ErrCode_NemEgyezik2PSW:
        return QCoreApplication::translate("PasswordSyntax", "Wrong password input!\r\nThe two passwords do not match!");
    case Syntax_ErrCode_Nem_ERU_karakter:
        return QCoreApplication::translate("PasswordSyntax",
                                           "Wrong password input!\r\nThe password is only contain E, R, U characters!");
    // A wrong length gets the wider message, which names the allowed characters as well.
    case Syntax_ErrCode_Nem9KarHosszu: return WrongTextPasswordMessage();
    case Syntax_ErrCode_NemSzam: return WrongNumberPasswordMessage();
    case Syntax_ErrCode_Nem4KarMax:
        return QCoreApplication::translate("PasswordSyntax", "Wrong password input!\r\nThe password length is max 4!");
    case Syntax_ErrCode_UresPSW1:
    case Syntax_ErrCode_UresPSW2:
        return QCoreApplication::translate("PasswordSyntax", "Wrong password input!\r\nThe input field can not be empty!");
    }
    // Reached only by a value outside the enumerators. With no default label, compilers can warn
    // when a new code has no message.
    return QString();
}

namespace {

// Turns every entry (typed or set) into upper case, the cursor staying put.
class TPasswordUpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        // The text is rewritten in place and accepted whatever it holds; wrong characters are
        // refused later, when the dialog runs its checks.
        input = input.toUpper();
        return Acceptable;
    }
};

// Handles the Enter keys of one line edit. Next is held as a plain pointer, so it must live as
// long as Edit can receive keys.
class TPasswordEnterFilter : public QObject
{
public:
    TPasswordEnterFilter(QLineEdit *Edit, QWidget *Next) : QObject(Edit), FEdit(Edit), FNext(Next) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        if (!FEdit->text().isEmpty() && FNext)
            FNext->setFocus(Qt::TabFocusReason);
        // Enter is consumed even when the entry is empty; otherwise QDialog would get it and could
        // press its default button.
        return true;
    }

private:
    QLineEdit *FEdit;
    QWidget *FNext;
};

} // namespace

// setValidator does not take ownership, so the validator gets Edit as its parent.
void PasswordEntry::MakeUpperCase(QLineEdit *Edit) { Edit->setValidator(new TPasswordUpperCaseValidator(Edit)); }

void PasswordEntry::EnterMovesFocus(QLineEdit *Edit, QWidget *Next)
{
    Edit->installEventFilter(new TPasswordEnterFilter(Edit, Next));
}

void PasswordEntry::Warn(const QString &Text) { DialogService().MessageDlg(Text, mtWarning, {mbOK}); }
