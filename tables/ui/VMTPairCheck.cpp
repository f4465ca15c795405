/*
 * Decides whether a table's points can go to the device and names the first fault by code and
 * 1-based row. CheckVMTTable copies the table's rows into pairs and passes them to CheckVMTPairs,
 * which tests the limits of all points first and their order second. VMTLoadedTableFaultText turns
 * a code and row into a message for the user.
 */
#include "VMTPairCheck.h"

#include "VMTContainerV3.h"

#include <QCoreApplication>
#include <cmath>

namespace {

// Strictly rising; NaN on either side is not.
bool VMTPairCheckRises(double From, double To)
{
    return !std::isnan(From) && !std::isnan(To) && From < To;
}

// A number (infinity included) outside the limits; NaN is left to the order rules.
bool VMTPairOutside(const TVMTCheckPair &Pair, const TVMTPointLimits &Limits)
{
    const auto outside = [](double aValue, double aMin, double aMax) {
        // Both limits belong to the range: with 0 to 100, the value 100 passes and 100.5 is
        // outside.
        return !std::isnan(aValue) && !(aValue >= aMin && aValue <= aMax);
    };
    return outside(Pair.Input, Limits.InputMin, Limits.InputMax)
           || outside(Pair.Output, Limits.OutputMin, Limits.OutputMax);
}

// Returns false in every case, so a check can record its fault and leave in one statement.
bool VMTPairCheckFail(int32_t Code, int32_t Row, int32_t &ErrorCode, int32_t &ErrorHely)
{
    ErrorCode = Code;
    ErrorHely = Row;
    return false;
}

} // namespace

bool CheckVMTPairs(const std::vector<TVMTCheckPair> &Pairs, bool LehetNullaKetOutElem, int32_t &ErrorCode,
                   int32_t &ErrorHely, const TVMTPointLimits &Limits)
{
    // A row of -1 means that no single row is at fault, as with an empty table.
    ErrorHely = -1;
    ErrorCode = 0;
    if (Pairs.empty()) {
        ErrorCode = VMTCheck_EmptyTable;
        return false;
    }
    // A point the device cannot take is named before any order fault it causes (1e12
    // before the point after it that "falls"); a NaN keeps the order rules' codes.
    for (std::size_t i = 0; i < Pairs.size(); ++i)
        if (VMTPairOutside(Pairs[i], Limits))
            return VMTPairCheckFail(VMTCheck_PointOutsideLimits, int32_t(i) + 1, ErrorCode, ErrorHely);
    if (Pairs.size() == 1) {
        const TVMTCheckPair &p = Pairs.front();
        // A NaN is no usable point, although it differs from 0.
        const bool usable = p.Input != 0 && p.Output != 0 && !std::isnan(p.Input) && !std::isnan(p.Output);
        return usable || VMTPairCheckFail(VMTCheck_ZeroOnly, 1, ErrorCode, ErrorHely);
    }
    for (std::size_t i = 0; i + 1 < Pairs.size(); ++i) {
        const TVMTCheckPair &a = Pairs[i];
        const TVMTCheckPair &b = Pairs[i + 1];
        // The fault is put on the later point of the two: for i = 0 the second point is named, row
        // 2.
        const int32_t row = static_cast<int32_t>(i) + 2;
        // Input comes before output, so a pair that breaks both rules is reported as an input
        // fault.
        if (!VMTPairCheckRises(a.Input, b.Input))
            return VMTPairCheckFail(VMTCheck_InputNotRising, row, ErrorCode, ErrorHely);
        // With the flag set, a zero output may be repeated at the start. Outputs 0, 0, 5, 10 pass;
        // 0, 0, 0, 5 fail at row 4, where i is 2. Without the flag, 0, 0 already fails at row 2.
        if (LehetNullaKetOutElem && a.Output == 0) {
            if (i < 2 && !std::isnan(b.Output))
                continue;
            return VMTPairCheckFail(VMTCheck_OutputNotRising, row, ErrorCode, ErrorHely);
        }
        if (!VMTPairCheckRises(a.Output, b.Output))
            return VMTPairCheckFail(VMTCheck_OutputNotRising, row, ErrorCode, ErrorHely);
    }
    return true;
}

bool CheckVMTTable(const TVMTableHolder_V3 *Holder, bool LehetNullaKetOutElem, int32_t &ErrorCode,
                   int32_t &ErrorHely, const TVMTPointLimits &Limits)
{
    const TVMTableItems_V3 *table = Holder ? Holder->VMTable() : nullptr;
    if (!table) {
        ErrorHely = -1;
        ErrorCode = VMTCheck_NoHolder;
        return false;
    }
    std::vector<TVMTCheckPair> pairs;
    pairs.reserve(static_cast<std::size_t>(table->Count()));
    // Every row is copied, valid or not, so the row reported is also the table's row.
    for (int32_t i = 0; i < table->Count(); ++i)
        pairs.push_back({table->GetItem(i)->InputValue(), table->GetItem(i)->OutputValue()});
    return CheckVMTPairs(pairs, LehetNullaKetOutElem, ErrorCode, ErrorHely, Limits);
}

QString VMTLoadedTableFaultText(int32_t ErrorCode, int32_t ErrorHely)
{
    // This free function has no class context for translation, so the context name is given here.
    const auto tr = [](const char *aText) { return QCoreApplication::translate("VMTPairCheck", aText); };
    QString fault;
    switch (ErrorCode) {
    case VMTCheck_ZeroOnly: fault = tr("Its only point has a value of 0."); break;
    case VMTCheck_InputNotRising:
        fault = tr("The input values do not rise strictly at point %1.").arg(ErrorHely);
        break;
    case VMTCheck_OutputNotRising:
        fault = tr("The output values do not rise strictly at point %1.").arg(ErrorHely);
        break;
    // Other codes, such as an empty table or a point outside the limits, give an empty string, and
    // the loading frame then shows nothing. ErrorHely is printed as given, so a caller that
    // filtered rows must first map it back to the table's row.
    default: return QString();
    }
    return tr("The table loaded from the file cannot be sent to the device as it is:") + QStringLiteral("\r\n")
           + fault + QStringLiteral("\r\n") + tr("Please check your values!");
}
