/*
 * Turns the result code of a linearisation table check into a warning for the user, then has the
 * caller select the row concerned. Codes without a branch, such as 0 and 255, show nothing and
 * select nothing.
 */
#include "HartVMTCheckMessage.h"

#include "DialogService.h"
#include "Format.h"
#include "VMTPairCheck.h"

#include <QCoreApplication>

namespace {
// The context is the programming window's class name; with another one these texts would no longer
// find their translations.
QString Text(const char *aText) { return QCoreApplication::translate("THARTOstGenericPrgWForm", aText); }
} // namespace

void ShowVMTCheckFault(int32_t aCode, int32_t aRow, const std::function<void(int32_t)> &aSelectRow,
                       const QString &aPointFault)
{
    // Tested first because this code is positive too and would otherwise end in the last branch,
    // as a table that does not rise.
    if (aCode == VMTCheck_PointOutsideLimits) {
        const QString fault = aPointFault.isEmpty()
                                  ? Text("Point %1 holds a value the device cannot take.").arg(aRow)
                                  : aPointFault;
        DialogService().MessageDlg(fault + QStringLiteral("\n") + Text("Please check your values!"), mtWarning,
                                   {mbOK});
        aSelectRow(aRow);
    } else if (aCode == -1) {
        DialogService().MessageDlg(Text("The table contains values of only 0.0 items! \n Please check the values"),
                                   mtWarning, {mbOK});
        aSelectRow(aRow);
    } else if (aCode == -2) {
        DialogService().MessageDlg(Text("The first table element is zero (0)!\nPlease check your values!"), mtWarning,
                                   {mbOK});
        // This code is about the first element, so aRow is not used.
        aSelectRow(1);
    } else if (aCode > 0 && aCode != 255) {
        // Row 4 with code 1 shows "[4/1]".
        DialogService().MessageDlg(
            Format(Text("The table values are not strictly monotone increasing! [%d/%d] \nPlease check your values!"),
                   {aRow, aCode}, TFormatSettings::Invariant()),
            mtWarning, {mbOK});
        aSelectRow(aRow);
    }
}
