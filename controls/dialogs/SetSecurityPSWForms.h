#pragma once

#include "PasswordDialogBase.h"
#include "PasswordSyntax.h"

#include <cstdint>

// "Device write protection...": asks for a new device password twice; "Save"
// runs the checks of CheckNewPasswordPair and keeps the last refusal code.
class TSetDeviceSecurityPSW : public TPasswordDialogBase
{
    Q_OBJECT
public:
    explicit TSetDeviceSecurityPSW(QWidget *AOwner = nullptr, bool NumberMode = true);

    bool PasswordFormModeIsNumberMode() const { return FPasswordIsNumModeORStringMode; }
    // Limits both entries to 4 (number mode) or 9 characters.
    void SetPasswordFormModeIsNumberMode(bool Value);
    uint16_t Password() const { return FPasswordNum; }
    QString PasswordStr() const { return FPasswordStr; }
    TSyntaxError SyntaxErrCode() const { return FSyntaxErrCode; }

    void OkClick() override;

private:
    bool FPasswordIsNumModeORStringMode = true;
    TSyntaxError FSyntaxErrCode = Syntax_ErrCode_Ok;
    uint16_t FPasswordNum = 0;
    QString FPasswordStr;
};
