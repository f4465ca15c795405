/*
 * Computes one value pair of the table's rows from the other pair, in either direction. Both
 * public functions hand a direction to VMTConvRun, which converts the reference distance and
 * volume once and then passes the rows in order to VMTConvRow. There each value is converted to
 * the table's unit, and VMTConvStore places it by its selector. A failed unit conversion travels
 * back as false, while a wrong value only marks its row.
 */
#include "VMTUserValueConversion.h"

#include "HARTValueConverter.h"
#include "TypedParamItems.h"
#include "VMTContainerV3.h"
#include "WithinUpdate.h"

#include <QCoreApplication>

bool TVMTUserDataParams::Complete() const
{
    // The two unit parameters are required as well, although the calculation takes its unit codes
    // from the table and its rows.
    return InputValSet && OutputValSet && InputValueUnit && OutputVolumeValueUnit && MaxDistValue && TotalVolumeValue
           && Converter;
}

namespace {

// Which way a calculation goes: the kinds read and written, and the table-level
// units the reference values are converted to.
struct TVMTConvDirection
{
    // The constants below fill these by position. The From kinds are read with the row's unit
    // codes, the To kinds are written in the table's.
    TVMTValueKind InFrom, InTo, OutFrom, OutTo;
};

constexpr TVMTConvDirection VMTConvUserToDev{vmtv_UserInput, vmtv_Input, vmtv_UserOutput, vmtv_Output};
constexpr TVMTConvDirection VMTConvDevToUser{vmtv_Input, vmtv_UserInput, vmtv_Output, vmtv_UserOutput};

// What one value of a row came to.
enum class TVMTConvVerdict { Ok, Unchanged, Wrong, Failed };

QString VMTConvText(const char *Text)
{
    // The context has to match the one the translations are filed under, otherwise the source text
    // is shown.
    return QCoreApplication::translate("TVMTListWTPanel_FrameV3", Text);
}

// Stores the value by its selector: Relative (1 for input, 2 for output) stores
// Reference - v with the >= 0 rule, Direct stores v. NaN counts as wrong.
TVMTConvVerdict VMTConvStore(TVMTableItem_V3 *Row, TVMTValueKind To, int32_t Selector, int32_t Relative,
                             double Reference, double v, const char *WrongText, bool DirectIsOk)
{
    // One subtraction serves both directions, as D - (D - x) gives x back. With Reference 10 and v
    // 3 the row gets 7; with v 12 it gets -2, which is stored all the same and then reported as
    // wrong.
    if (Selector == Relative) {
        const double value = Reference - v;
        Row->SetValue(To, value);
        if (value >= 0)
            return TVMTConvVerdict::Ok;
        Row->SetStatus(VMTConvText(WrongText));
        return TVMTConvVerdict::Wrong;
    }
    if (Selector == 1 || Selector == 2) {
        Row->SetValue(To, v);
        // The input call passes false here, so an input copied directly does not by itself turn
        // the row ok.
        return DirectIsOk ? TVMTConvVerdict::Ok : TVMTConvVerdict::Unchanged;
    }
    Row->SetStatus(VMTConvText(VMTConvErrorState));
    return TVMTConvVerdict::Wrong;
}

// One row; false when a value could not be converted between units.
bool VMTConvRow(TVMTableItems_V3 *Table, TVMTableItem_V3 *Row, const TVMTUserDataParams &P,
                const TVMTConvDirection &Dir, double D, double V)
{
    double u = 0, o = 0;
    bool ok = true;
    TVMTConvVerdict in = TVMTConvVerdict::Failed, out = TVMTConvVerdict::Failed;
    if (P.Converter->ConvertValueByUnitCode(Row->Value(Dir.InFrom), Row->UnitCode(Dir.InFrom),
                                            Table->UnitCode(Dir.InTo), u))
        in = VMTConvStore(Row, Dir.InTo, P.InputValSet->Value(), 1, D, u, VMTConvErrorInput, false);
    else
        ok = false;
    if (P.Converter->ConvertValueByUnitCode(Row->Value(Dir.OutFrom), Row->UnitCode(Dir.OutFrom),
                                            Table->UnitCode(Dir.OutTo), o))
        out = VMTConvStore(Row, Dir.OutTo, P.OutputValSet->Value(), 2, V, o, VMTConvErrorOutput, true);
    else
        ok = false;
    // A wrong input stays wrong although the output went well.
    if (in == TVMTConvVerdict::Wrong || out == TVMTConvVerdict::Wrong)
        Row->SetItemValueWrong();
    else if (in == TVMTConvVerdict::Ok || out == TVMTConvVerdict::Ok)
        Row->SetItemOk();
    return ok;
}

bool VMTConvRun(TVMTableItems_V3 *Table, const TVMTUserDataParams &P, bool StopAtFirstError,
                const TVMTConvDirection &Dir)
{
    if (!Table || Table->Count() == 0 || !P.Complete())
        return false;
    bool result = true;
    WithinUpdate(*Table, [&] {
        double D = 0, V = 0;
        // D and V are brought to the units u and o will have, so that each difference is taken
        // within one unit. If either fails, no row is touched.
        if (!P.Converter->ConvertValueByUnitCode(P.MaxDistValue->Value(), P.MaxDistValue->ValueUnitCode(),
                                                 Table->UnitCode(Dir.InTo), D)
            || !P.Converter->ConvertValueByUnitCode(P.TotalVolumeValue->Value(), P.TotalVolumeValue->ValueUnitCode(),
                                                    Table->UnitCode(Dir.OutTo), V)) {
            result = false;
            return;
        }
        for (int32_t i = 0; i < Table->Count(); ++i) {
            if (!VMTConvRow(Table, Table->GetItem(i), P, Dir, D, V))
                result = false;
            // The failing row has had both its input and output tried by now; only the rows after
            // it are skipped.
            if (!result && StopAtFirstError)
                break;
        }
    });
    return result;
}

} // namespace

bool ConvertUserToDevValues(TVMTableItems_V3 *Table, const TVMTUserDataParams &Params, bool StopAtFirstError)
{
    return VMTConvRun(Table, Params, StopAtFirstError, VMTConvUserToDev);
}

bool ConvertDevToUserValues(TVMTableItems_V3 *Table, const TVMTUserDataParams &Params, bool StopAtFirstError)
{
    return VMTConvRun(Table, Params, StopAtFirstError, VMTConvDevToUser);
}
