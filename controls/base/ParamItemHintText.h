#pragma once

#include <QString>
#include <cstdint>

class TBaseParamItem;

// How limit values are written in a parameter item's hint.
struct TLimitHintOptions
{
    bool ShowUnitStr = true;             // append the unit text
    bool ShowUnitInParamItemUnit = true; // convert into the item's unit first
};

// The value in the user's general number format. With ShowUnitStr, when the item
// has a unit table and shows its unit, one blank and the unit text of unitCode
// follow; with ShowUnitInParamItemUnit and a converter on the item, the value is
// first converted into the item's unit (the unit becomes the item's when that works).
QString FormatLimitValue(const TBaseParamItem *item, const TLimitHintOptions &options, uint8_t unitCode,
                         double value);

// The rules of the item's limits that are switched on, as the not-valid hint lists them:
// each an equal value, a range "min..max" or "greater than min" / "less than max",
// separated by ", " (while the limits follow a dependence, only the rule that refused the
// last value). Empty without item, limit list or a rule switched on.
QString BuildPossibleValuesText(const TBaseParamItem *item, const TLimitHintOptions &options);

// "Value is Not Valid!", a line break, "The possible values is:" and, when any
// rule is switched on, " [" the rules "]": each an equal value, a range "min..max"
// or "greater than min" / "less than max", separated by ", ". While the item's
// limits follow a dependence, only the rule that refused the last value is listed.
// Empty without item or limit list, and when building fails.
QString BuildNotValidText(const TBaseParamItem *item, const TLimitHintOptions &options);
