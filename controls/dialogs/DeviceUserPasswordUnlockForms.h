#pragma once

#include "PasswordDialogBase.h"

#include <cstdint>

// "Device password...": asks for the password of a write-protected device, in
// number mode (0000..9999) or text mode (9 characters of E, R, U). The caller
// uses Password / PasswordStr only after the OK result.
class TOpenDevicePasswordForm : public TPasswordDialogBase
{
    Q_OBJECT
public:
    explicit TOpenDevicePasswordForm(QWidget *AOwner = nullptr, bool NumberMode = true);

    bool PasswordFormModeIsNumberMode() const { return FPasswordIsNumModeORStringMode; }
    // Also limits the entry to 4 (number mode) or 9 characters.
    void SetPasswordFormModeIsNumberMode(bool Value);
    uint16_t Password() const { return FPasswordNum; }
    // Number mode: the number as four digits ("0007").
    QString PasswordStr() const { return FPasswordStr; }

    void OkClick() override;

private:
    bool FPasswordIsNumModeORStringMode = true;
    uint16_t FPasswordNum = 0;
    QString FPasswordStr;
};
