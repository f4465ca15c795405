#pragma once

#include "OstGenDeviceStatusANDErrorForm.h"
#include "OstVMTErrorBits.h"

// The status window of a member that reports the Kx800 status word and the VMT error
// word (the T600, the NL700): every status bit lime, the member's names of both words
// (TMember::StatusBitNames, TMember::ErrorBitNames) and the VMT error colours, or the
// member's own TMember::ErrorColors where it colours more. Create the member's window,
// then AfterConstruction.
template <class TMember> class TOstVMTDeviceStatusANDErrorForm : public TOstGenDeviceStatusANDErrorForm
{
public:
    using TOstGenDeviceStatusANDErrorForm::TOstGenDeviceStatusANDErrorForm;

    void InitWindow() override
    {
        TOstGenDeviceStatusANDErrorForm::InitWindow();
        ApplyFamilyBitTables(LimeStatusColors(), TMember::ErrorColors(), TMember::StatusBitNames(),
                             TMember::ErrorBitNames());
    }

    static std::array<TColor, 16> ErrorColors() { return OstVMTErrorColors(); }
};
