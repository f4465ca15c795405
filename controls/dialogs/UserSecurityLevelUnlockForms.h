#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>

class QCheckBox;
class QLineEdit;
class QPushButton;

// The user security levels of the program.
inline constexpr uint8_t UserLevelNormal = 17;
inline constexpr uint8_t UserLevelSuper = 51;
inline constexpr uint8_t UserLevelCalibration = 119;
inline constexpr uint8_t UserLevelService = 127;

// The six MD5 digests (32 upper-case hexadecimal digits) the level dialog
// compares with: per level the digest of the whole password (Entry) and of the
// number at its end (Tail). An empty digest matches nothing.
struct TUserSecurityLevelDigests
{
    QString SuperEntry, SuperTail;
    QString CalEntry, CalTail;
    QString ServiceEntry, ServiceTail;

    // The compiled-in set: six lines in the order above ('#' lines skipped). A
    // resource that does not hold six digests gives an empty set.
    static TUserSecurityLevelDigests Builtin();
    static TUserSecurityLevelDigests FromText(const QString &Text);
};

// MD5 of the UTF-8 bytes of Text as 32 upper-case hexadecimal digits.
QString UserLevelDigestOf(const QString &Text);
// The last K characters of Password as an integer; -1 when Password is shorter
// or they are no number.
int32_t PasswordTailNumber(const QString &Password, int K);

// "Enter the service mode...": the user enters a password to reach a higher
// user security level. The password is never stored: its digests are compared
// with the built-in ones. The caller sets which levels may be reached, runs
// exec() once and applies UserSecurityLevel after the OK result. The fourth
// refused entry closes the dialog with Cancel.
class TUserSecurityLevelUnlockForm : public QDialog
{
    Q_OBJECT
public:
    explicit TUserSecurityLevelUnlockForm(QWidget *AOwner = nullptr,
                                          const TUserSecurityLevelDigests &Digests = TUserSecurityLevelDigests::Builtin());

    bool SuperUserEnabled() const { return FSuperUserPossible; }
    void SetSuperUserEnabled(bool Value) { FSuperUserPossible = Value; }
    bool CalUserEnabled() const { return FCalUserPossible; }
    void SetCalUserEnabled(bool Value) { FCalUserPossible = Value; }
    bool ServiceUserEnabled() const { return FServiceUserPossible; }
    void SetServiceUserEnabled(bool Value) { FServiceUserPossible = Value; }
    uint8_t UserSecurityLevel() const { return FUserSecurityLevel; }
    // The last entry checked.
    QString Password() const { return FPassword; }
    bool PasswordHide() const;
    void SetPasswordHide(bool Value);
    uint32_t WrongPasswordNum() const { return FWrongPasswordNum; }

    // Checks Entry against the reachable levels: true with the level found,
    // false (level 17) when refused.
    bool CheckPassword(const QString &Entry);
    void OkClick();

    QLineEdit *PasswordEdit() const { return FPasswordEdit; }
    QPushButton *OkGomb() const { return FOkGomb; }
    QCheckBox *HidePass() const { return FHidePass; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Level when Entry is this level's password, 0 when its entry digest differs,
    // -1 when the entry digest matches but the tail does not.
    int MatchLevel(const QString &EntryDigest, const QString &Entry, const QString &LevelEntry,
                   const QString &LevelTail, int K, uint8_t Level) const;

    TUserSecurityLevelDigests FDigests;
    QString FPassword;
    uint8_t FUserSecurityLevel = UserLevelNormal;
    uint32_t FWrongPasswordNum = 0;
    bool FSuperUserPossible = true;
    bool FCalUserPossible = false;
    bool FServiceUserPossible = false;
    QLineEdit *FPasswordEdit = nullptr; // child
    QCheckBox *FHidePass = nullptr;     // child
    QPushButton *FOkGomb = nullptr;     // child
};
