#pragma once

class THARTValueConverter;
class TFloatParamItem;
class TIntegerParamItem;
class TVMTableItems_V3;

// The device parameters the user pair of a linearisation table is computed with.
struct TVMTUserDataParams
{
    TIntegerParamItem *InputValSet = nullptr;       // 1: device input = distance - user input; 2: the same
    TIntegerParamItem *OutputValSet = nullptr;      // 1: device output = user output; 2: = volume - user output
    TIntegerParamItem *InputValueUnit = nullptr;    // unit code of the user input column
    TIntegerParamItem *OutputVolumeValueUnit = nullptr; // unit code of the user output column
    TFloatParamItem *MaxDistValue = nullptr;        // reference distance, with its unit code
    TFloatParamItem *TotalVolumeValue = nullptr;    // total tank volume, with its unit code
    THARTValueConverter *Converter = nullptr;

    bool Complete() const;
};

// Texts a row's status gets when its value could not be placed.
inline constexpr const char *VMTConvErrorInput = "Conv. error! (input)";
inline constexpr const char *VMTConvErrorOutput = "Conv. error! (output)";
inline constexpr const char *VMTConvErrorState = "Conv. error! - not possible state";

// Computes every row's device pair from its user pair in one update bracket of
// the table. False at once (table untouched) without rows or without a complete
// parameter set; false when the distance, the volume or a row's value cannot be
// converted between units (that value stays; with StopAtFirstError the later
// rows stay untouched). A negative or NaN difference and an impossible selector
// value mark the row wrong with a status text but leave the result true.
bool ConvertUserToDevValues(TVMTableItems_V3 *Table, const TVMTUserDataParams &Params, bool StopAtFirstError);
// The mirror image: every row's user pair from its device pair.
bool ConvertDevToUserValues(TVMTableItems_V3 *Table, const TVMTUserDataParams &Params, bool StopAtFirstError);
