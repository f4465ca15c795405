#pragma once

#include "PasswordDialogBase.h"

#include <cstdint>

// "Device Access password...": asks for a device's 4-digit service code. The
// caller uses Password only after the OK result.
class TOpenDeviceServicePasswordForm : public TPasswordDialogBase
{
    Q_OBJECT
public:
    explicit TOpenDeviceServicePasswordForm(QWidget *AOwner = nullptr);

    uint16_t Password() const { return FPasswordNum; }

    void OkClick() override;

private:
    uint16_t FPasswordNum = 0;
};
