#pragma once

#include <QDialog>
#include <cstdint>

class QCheckBox;
class QLineEdit;
class QPushButton;

// Asks for a new pairing PIN of the modem's Bluetooth module, entered twice.
// On OK, PINCodeInStr holds it as four digits.
class TBTModulSetPINCodeForm : public QDialog
{
    Q_OBJECT
public:
    // Results of CheckPINCode.
    enum : uint8_t {
        PINOk = 0,
        PINMismatch = 1,
        PINNotNumber = 2,
        PINTooLong = 3,
        PINEmpty = 4,
        PINRetryEmpty = 5
    };

    explicit TBTModulSetPINCodeForm(QWidget *AOwner = nullptr);

    // True: both edits show "*" for each character.
    bool PasswordHide() const;
    void SetPasswordHide(bool Value);
    uint16_t PINCode() const { return uint16_t(FPasswordNum); }
    // The PIN as exactly four digits, leading zeros included.
    QString PINCodeInStr() const;
    uint8_t SyntaxErrCode() const { return FSyntaxErrCode; }
    // Checks the two edits (the first failing rule decides); PINOk stores the number.
    uint8_t CheckPINCode();

    QLineEdit *PINCodeEdit() const { return FPINCodeEdit; }
    QLineEdit *RetryPINCodeEdit() const { return FRetryPINCodeEdit; }
    QCheckBox *HidePasswordCheckBox() const { return FHideCheck; }
    QPushButton *OkGomb() const { return FOkGomb; }
    QPushButton *CancelGomb() const { return FCancelGomb; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void OkClick();

    uint8_t FSyntaxErrCode = PINOk;
    uint32_t FPasswordNum = 0;
    QLineEdit *FPINCodeEdit = nullptr;
    QLineEdit *FRetryPINCodeEdit = nullptr;
    QCheckBox *FHideCheck = nullptr;
    QPushButton *FOkGomb = nullptr;
    QPushButton *FCancelGomb = nullptr;
};
