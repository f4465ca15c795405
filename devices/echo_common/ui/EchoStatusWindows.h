#pragma once

#include "OstGenDeviceStatusANDErrorForm.h"

#include <QStringList>
#include <array>

// The status window of the page-table echo transmitters (T400, GL900) with the HART 7
// additional status: their 16 status and 16 error texts and highlight colours, and the
// texts of the device-specific additional status bytes 0 to 5. A member changes only the
// texts that are its own. Create it, then AfterConstruction.
class TOstEchoTransmitterDeviceStatusANDErrorForm : public TOstGenDeviceStatusANDErrorWithAStatusHV7Form
{
    Q_OBJECT
public:
    using TOstGenDeviceStatusANDErrorWithAStatusHV7Form::TOstGenDeviceStatusANDErrorWithAStatusHV7Form;
    void InitWindow() override;

    static const std::array<TColor, 16> &StatusColors();
    static const std::array<TColor, 16> &ErrorColors();
    static QStringList ErrorTexts();
    static QStringList StatusTexts();
    // The bit texts of the device-specific additional status bytes 0 to 5.
    static std::array<QStringList, 6> DeviceSpecificStatusTexts();

protected:
    // The texts and colours the window shows: the shared ones unless a member has its
    // own; no texts keep the maker's.
    virtual QStringList MemberErrorTexts() const { return ErrorTexts(); }
    virtual QStringList MemberStatusTexts() const { return StatusTexts(); }
    virtual const std::array<TColor, 16> &MemberErrorColors() const { return ErrorColors(); }
};
