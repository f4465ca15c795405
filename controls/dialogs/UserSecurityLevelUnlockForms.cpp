/*
 * Asks for a password and turns it into a user security level by comparing MD5 digests. FromText
 * builds the digest set, by default from a compiled-in resource, and the dialog keeps its own
 * copy. OkClick passes the typed text to CheckPassword, which tries the enabled levels through
 * MatchLevel in the order super, calibration, service. The enabled flags must therefore be set
 * before the check; the level found stays in FUserSecurityLevel for the caller to read after
 * exec().
 */
#include "UserSecurityLevelUnlockForms.h"

#include "Format.h"
#include "PasswordSyntax.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
constexpr int UserLevelPasswordMaxLength = 32;
constexpr int UserLevelSuperTailLength = 4;
constexpr int UserLevelOtherTailLength = 5;
// A refusal after this many earlier ones closes the dialog.
constexpr uint32_t UserLevelMaxWrongBeforeClose = 2;
} // namespace

// Q_INIT_RESOURCE declares an external function, so it has to be expanded outside any namespace;
// hence a file-level static helper and not one in the anonymous namespace.
static void InitUserLevelDigestResource() { Q_INIT_RESOURCE(userleveldigests); }

TUserSecurityLevelDigests TUserSecurityLevelDigests::FromText(const QString &Text)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-F]{32}$"));
    QStringList digests;
    for (const QString &raw : Text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // One malformed line, for example with lower-case digits, drops the whole set. All six
        // strings are then empty and MatchLevel finds no level for any entry.
        if (!hex.match(line).hasMatch())
            return {};
        digests.append(line);
    }
    if (digests.size() != 6)
        return {};
    // Filled by position, so the order of the fields in the struct decides which line of the text
    // serves which level.
    return {digests[0], digests[1], digests[2], digests[3], digests[4], digests[5]};
}

TUserSecurityLevelDigests TUserSecurityLevelDigests::Builtin()
{
    InitUserLevelDigestResource();
    QFile file(QStringLiteral(":/controls/UserLevelDigests.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return FromText(QString::fromUtf8(file.readAll()));
}

QString UserLevelDigestOf(const QString &Text)
{
    return QString::fromLatin1(QCryptographicHash::hash(Text.toUtf8(), QCryptographicHash::Md5).toHex()).toUpper();
}

int32_t PasswordTailNumber(const QString &Password, int K)
{
    if (Password.size() < K)
        return -1;
    return StrToIntDef(Password.right(K), -1);
}

TUserSecurityLevelUnlockForm::TUserSecurityLevelUnlockForm(QWidget *AOwner, const TUserSecurityLevelDigests &Digests)
    : QDialog(AOwner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), FDigests(Digests)
{
    setObjectName(QStringLiteral("UserSecurityLevelUnlockForm"));
    setWindowTitle(tr("Enter the service mode..."));
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("EnterServiceModeGroupBox"));
    auto *message = new QLabel(tr("If you wants to enter service mode, please enter your password!"), group);
    message->setObjectName(QStringLiteral("EnterServiceModeMsgLabel"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    auto *caption = new QLabel(tr("The password is:"), group);
    caption->setObjectName(QStringLiteral("PasswordCaptionLabel"));
    FPasswordEdit = new QLineEdit(group);
    FPasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    FPasswordEdit->setMaxLength(UserLevelPasswordMaxLength);
    FHidePass = new QCheckBox(tr("Hide password"), group);
    FHidePass->setObjectName(QStringLiteral("HidePass"));
    connect(FHidePass, &QCheckBox::toggled, this, [this](bool on) { SetPasswordHide(on); });
    FOkGomb = new QPushButton(tr("OK"), this);
    FOkGomb->setObjectName(QStringLiteral("OkGomb"));
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelGomb"));
    // Push buttons in a QDialog are auto-default, so without this Enter could press Cancel.
    cancel->setAutoDefault(false);
    connect(FOkGomb, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in a typed entry goes on to OK, where a second Enter logs in.
    PasswordEntry::EnterMovesFocus(FPasswordEdit, FOkGomb);

    auto *inner = new QVBoxLayout(group);
    inner->addWidget(message);
    inner->addWidget(caption);
    inner->addWidget(FPasswordEdit);
    inner->addWidget(FHidePass);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FOkGomb);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setMinimumWidth(380);
    SetPasswordHide(true);
}

bool TUserSecurityLevelUnlockForm::PasswordHide() const { return FHidePass->isChecked(); }

void TUserSecurityLevelUnlockForm::SetPasswordHide(bool Value)
{
    FPasswordEdit->setEchoMode(Value ? QLineEdit::Password : QLineEdit::Normal);
    // setChecked emits toggled, which calls this method again; by then the box already equals
    // Value, so the second pass ends here.
    if (FHidePass->isChecked() != Value)
        FHidePass->setChecked(Value);
}

int TUserSecurityLevelUnlockForm::MatchLevel(const QString &EntryDigest, const QString &Entry,
                                             const QString &LevelEntry, const QString &LevelTail, int K,
                                             uint8_t Level) const
{
    if (LevelEntry.isEmpty() || EntryDigest != LevelEntry)
        return 0;
    // The tail is hashed as a number, not as typed: a tail of "0042" read as 42 is hashed as "42".
    // A tail that is no number is hashed as "-1".
    const QString tail = QString::number(PasswordTailNumber(Entry, K));
    return UserLevelDigestOf(tail) == LevelTail ? Level : -1;
}

bool TUserSecurityLevelUnlockForm::CheckPassword(const QString &Entry)
{
    int level = 0;
    if (!Entry.isEmpty()) {
        FPassword = Entry;
        const QString digest = UserLevelDigestOf(Entry);
        if (FSuperUserPossible)
            level = MatchLevel(digest, Entry, FDigests.SuperEntry, FDigests.SuperTail, UserLevelSuperTailLength,
                               UserLevelSuper);
        // Only 0 moves on to the next level. A -1 from MatchLevel ends the search as a refusal,
        // even if further levels are enabled.
        if (level == 0 && FCalUserPossible)
            level = MatchLevel(digest, Entry, FDigests.CalEntry, FDigests.CalTail, UserLevelOtherTailLength,
                               UserLevelCalibration);
        if (level == 0 && FServiceUserPossible)
            level = MatchLevel(digest, Entry, FDigests.ServiceEntry, FDigests.ServiceTail, UserLevelOtherTailLength,
                               UserLevelService);
    }
    // Folds 0 and -1 into UserLevelNormal; a bare cast would turn -1 into 255.
    FUserSecurityLevel = level > 0 ? uint8_t(level) : UserLevelNormal;
    return level > 0;
}

void TUserSecurityLevelUnlockForm::OkClick()
{
    if (CheckPassword(FPasswordEdit->text())) {
        accept();
        return;
    }
    PasswordEntry::Warn(tr("Wrong password input!"));
    FPasswordEdit->setFocus(Qt::OtherFocusReason);
    // The first three refusals find 0, 1 and 2 here and raise the number; the fourth finds 3,
    // which is above 2, and closes. Showing the dialog again does not reset the count.
    if (FWrongPasswordNum > UserLevelMaxWrongBeforeClose)
        reject();
    else
        ++FWrongPasswordNum;
}

void TUserSecurityLevelUnlockForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored;
    // a half-typed entry has to survive them.
    if (event->spontaneous())
        return;
    FPasswordEdit->clear();
    FPasswordEdit->setFocus(Qt::OtherFocusReason);
}
