#pragma once

#include <QDialog>
#include <QList>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// What the password dialogs share: the group box "JvGroupBox1", the entries,
// "Hide password" (HidePass) masking every entry, "OK"/"Cancel" buttons, and the
// keys: on show the entries are cleared and the first has the focus; Enter in a
// non-empty entry moves the focus to the next entry or to OK; Escape and Cancel
// close with Cancel. The dialogs open masked. Shown with exec().
class TPasswordDialogBase : public QDialog
{
    Q_OBJECT
public:
    // Masks or unmasks every entry and ticks or clears HidePass.
    void SetPasswordHide(bool Value);
    // The check box state.
    bool PasswordHide() const;

    QLineEdit *Entry(int Index) const { return FEntries.value(Index); }
    QPushButton *OkGomb() const { return FOkGomb; }
    QPushButton *CancelGomb() const { return FCancelGomb; }
    QCheckBox *HidePass() const { return FHidePass; }

    // The OK (Save) button's check; the dialog closes with OK only when it accepts.
    virtual void OkClick() = 0;

protected:
    TPasswordDialogBase(QWidget *AOwner, const QString &Caption);

    // An upper-case entry named Name in the group box (text dialogs pass false).
    QLineEdit *AddEntry(const QString &Name, bool UpperCase = true);
    // Top (centred message), Caption, Edit and HidePass in the group; OK and
    // Cancel below on the right.
    void LayOutOneEntry(QWidget *Top, QWidget *Caption, QLineEdit *Edit);
    // After the entries: chains Enter from each entry to the next, the last to OK.
    void ChainEntries();
    // The warning, then the focus back on Entry.
    void Refuse(const QString &Message, QLineEdit *FocusEntry);

    void showEvent(QShowEvent *event) override;

    QGroupBox *FGroup = nullptr;      // child
    QCheckBox *FHidePass = nullptr;   // child
    QPushButton *FOkGomb = nullptr;   // child
    QPushButton *FCancelGomb = nullptr; // child
    QList<QLineEdit *> FEntries;      // children of FGroup
};
