#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class QLineEdit;
class QWidget;

// Why the set-password dialog refused its entries; 0 accepts.
enum TSyntaxError {
    Syntax_ErrCode_Ok,
    Syntax_ErrCode_NemEgyezik2PSW,  // the two entries differ
    Syntax_ErrCode_Nem_ERU_karakter, // text mode: a character other than E, R, U
    Syntax_ErrCode_Nem9KarHosszu,    // text mode: not 9 characters
    Syntax_ErrCode_NemSzam,          // number mode: not a number from 0 to 9999
    Syntax_ErrCode_Nem4KarMax,       // number mode: more than 4 characters
    Syntax_ErrCode_UresPSW1,         // the first entry is empty
    Syntax_ErrCode_UresPSW2,         // the second entry is empty
};

// Number-mode passwords are 1 to 4 decimal digits (no sign, no "$", no "0x");
// text-mode passwords are exactly 9 characters, each E, R or U in either case.
inline constexpr int PasswordNumMaxLength = 4;
inline constexpr int PasswordTextLength = 9;

// The number of a number-mode entry, none when refused. Pure.
std::optional<uint16_t> PasswordNumberOf(const QString &Entry);
// Whether Entry is a text-mode password. Pure.
bool IsTextModePassword(const QString &Entry);
// The checks of the set-password dialog in their order, stopping at the first
// refusal. Pure.
TSyntaxError CheckNewPasswordPair(const QString &Entry1, const QString &Entry2, bool NumberMode);
// The warning shown for a refusal; empty for Syntax_ErrCode_Ok.
QString SyntaxErrorMessage(TSyntaxError Code);
QString WrongNumberPasswordMessage();
QString WrongTextPasswordMessage();

// What the password dialogs share about their entries.
namespace PasswordEntry {
// The entry shows and keeps what is typed (or set) in upper case.
void MakeUpperCase(QLineEdit *Edit);
// Enter in Edit moves the focus to Next when Edit holds text; Enter never
// reaches the dialog from Edit.
void EnterMovesFocus(QLineEdit *Edit, QWidget *Next);
// A warning with an OK button through the dialog service.
void Warn(const QString &Text);
} // namespace PasswordEntry
