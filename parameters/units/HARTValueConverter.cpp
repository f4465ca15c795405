/*
 * Converts a value from one HART unit code to another and returns it as a number or as text. The
 * base class holds the unit table, which is either its own or borrowed, and the rounding settings.
 * The numeric overloads lead to DoConvert, which uses a handler or a conversion function chosen by
 * unit class; rounding is applied afterwards. The unrounded result is kept in
 * FLastConvertedRAWValue, which the text overload reads right after its numeric call.
 */
#include "HARTValueConverter.h"

#include "Format.h"
#include "FormatSettings.h"
#include "HARTUnitCodeTable.h"
#include "HARTUnitCodeTableType.h"
#include "UnitConversionTable.h"

#include <cmath>

// ---------------------------------------------------------------- TBaseValueConverter

TBaseValueConverter::TBaseValueConverter(QObject *AOwner) : TMyComponent(AOwner) {}

// Deletes an owned table before QObject deletes its children. The deleted table removes itself
// from the parent, so it is not freed twice.
TBaseValueConverter::~TBaseValueConverter()
{
    FreeOwnedUnitCodeTable();
}

// The factory is virtual, and a call from the base constructor would not reach the derived
// override, so it runs here. A table set before this point is kept.
void TBaseValueConverter::AfterConstruction()
{
    TMyComponent::AfterConstruction();
    if (!FMyUnitCodeTable)
        SetUnitCodeTable(nullptr);
}

TCustomUnitCodeTableComp *TBaseValueConverter::CreateUnitCodeTable()
{
    return nullptr;
}

void TBaseValueConverter::FreeOwnedUnitCodeTable()
{
    // A borrowed table is only let go. If the owned one has already been destroyed, the QPointer
    // is null and the delete does nothing.
    if (FOwnsUnitCodeTable)
        delete FMyUnitCodeTable.data();
    FMyUnitCodeTable = nullptr;
    FOwnsUnitCodeTable = false;
}

void TBaseValueConverter::SetUnitCodeTable(TCustomUnitCodeTableComp *Value)
{
    // Without this return, passing the converter's own table back would delete it and then store
    // the dead pointer. nullptr must get past the check, because it asks for a fresh table.
    if (Value && Value == FMyUnitCodeTable)
        return;
    FreeOwnedUnitCodeTable();
    if (Value) {
        FMyUnitCodeTable = Value;
        return;
    }
    FMyUnitCodeTable = CreateUnitCodeTable();
    // The base factory returns nullptr, and then there is nothing to own.
    FOwnsUnitCodeTable = FMyUnitCodeTable != nullptr;
}

void TBaseValueConverter::SetDecimalNum(int32_t Value)
{
    if (Value >= -1 && Value <= 14)
        FDecimalNum = Value;
}

void TBaseValueConverter::SetPrecision(int32_t Value)
{
    if (Value >= 0 && Value <= 15)
        FPrecision = Value;
}

void TBaseValueConverter::AssignTo(TPersistent *Dest)
{
    // The two handlers and the last raw value are not copied. If this converter owns the table and
    // is destroyed first, the destination's reference becomes null and its conversions fail unless
    // it has a custom handler.
    auto *dest = dynamic_cast<TBaseValueConverter *>(Dest);
    if (!dest) {
        TMyComponent::AssignTo(Dest);
        return;
    }
    if (dest == this)
        return;
    // The destination borrows the table; without one it falls back to its own.
    dest->SetUnitCodeTable(UnitCodeTable());
    dest->SetDecimalNum(FDecimalNum);
    dest->SetPrecision(FPrecision);
    dest->SetRoundOn(FRoundModeOn);
}

// ---------------------------------------------------------------- THARTValueConverter

TCustomUnitCodeTableComp *THARTValueConverter::CreateUnitCodeTable()
{
    return new THARTUnitCodeTableComp(this);
}

bool THARTValueConverter::AskHandler(const TCustomValueConvertEvent &aHandler, double aOValue,
                                     uint16_t aOValueUnitCode, uint16_t aNewUnitCode, double &aNewConvertedValue)
{
    if (!aHandler)
        return false;
    // The handler writes straight into aNewConvertedValue, so a value it sets remains there even
    // when it leaves success false.
    bool success = false;
    aHandler(this, aOValue, aOValueUnitCode, aNewUnitCode, aNewConvertedValue, success);
    return success;
}

bool THARTValueConverter::DoConvert(double aOValue, uint16_t aOValueUnitCode, uint16_t aNewUnitCode,
                                    double &aNewConvertedValue)
{
    // A custom handler replaces everything below, even for equal codes, and its refusal is final:
    // the built-in conversion is not tried.
    if (FOnCustomValueConvert)
        return AskHandler(FOnCustomValueConvert, aOValue, aOValueUnitCode, aNewUnitCode, aNewConvertedValue);
    if (!FMyUnitCodeTable)
        return false;
    // Tested before the classes, so a code the table does not know still converts to itself.
    if (aOValueUnitCode == aNewUnitCode) {
        aNewConvertedValue = aOValue;
        return true;
    }
    const auto fromClass = static_cast<THARTValueUnitClassType>(FMyUnitCodeTable->GetUnitClassTypeByUnitCode(aOValueUnitCode));
    const auto toClass = static_cast<THARTValueUnitClassType>(FMyUnitCodeTable->GetUnitClassTypeByUnitCode(aNewUnitCode));
    // One manufacturer-specific side is enough to need the second handler; without one the
    // conversion fails.
    if (fromClass == hvucType_ManufacturerSpecific || toClass == hvucType_ManufacturerSpecific)
        return AskHandler(FOnManufacturerSpecificValueConvert, aOValue, aOValueUnitCode, aNewUnitCode,
                          aNewConvertedValue);
    if (fromClass != toClass)
        return false;
    // Being in the same class is not enough: there must also be an entry for this pair of codes.
    const TUnitConversionEntry *entry = FindUnitConversion(fromClass, aOValueUnitCode, aNewUnitCode);
    if (!entry)
        return false;
    aNewConvertedValue = entry->Function(aOValue);
    return true;
}

bool THARTValueConverter::ConvertValueByUnitCode(double aOValue, uint16_t aOValueUnitCode, uint16_t aNewUnitCode,
                                                 double &aNewConvertedValue, int32_t aDecimalNum)
{
    const bool result = DoConvert(aOValue, aOValueUnitCode, aNewUnitCode, aNewConvertedValue);
    // Stored before rounding, and also after a failure, when it holds whatever the caller passed
    // in or a handler wrote.
    FLastConvertedRAWValue = aNewConvertedValue;
    if (result) {
        // An explicit aDecimalNum of 0 or more rounds even with RoundOn off. With RoundOn and
        // DecimalNum 1, a result of 12.34 becomes 12.3 for -2, 12 for 0, and stays 12.34 for -1.
        if (FRoundModeOn && FDecimalNum != -1 && aDecimalNum == -2)
            aNewConvertedValue = RoundValueToDecimals(aNewConvertedValue, FDecimalNum);
        else if (aDecimalNum >= 0)
            aNewConvertedValue = RoundValueToDecimals(aNewConvertedValue, aDecimalNum);
    }
    return result;
}

bool THARTValueConverter::ConvertValueByUnitCode(double aOValue, uint16_t aOValueUnitCode, uint16_t aNewUnitCode,
                                                 double &aNewConvertedValue)
{
    return ConvertValueByUnitCode(aOValue, aOValueUnitCode, aNewUnitCode, aNewConvertedValue, -2);
}

double THARTValueConverter::ConvertValueByUnitCode(double aOValue, uint16_t aOValueUnitCode, uint16_t aNewUnitCode)
{
    double value = aOValue;
    return ConvertValueByUnitCode(aOValue, aOValueUnitCode, aNewUnitCode, value) ? value : aOValue;
}

bool THARTValueConverter::ConvertValueByUnitCode(double aOValue, uint16_t aOValueUnitCode, uint16_t aNewUnitCode,
                                                 QString &aNewConvertedValueInStr, int32_t aDecimalNum)
{
    double value = aOValue;
    const bool result = ConvertValueByUnitCode(aOValue, aOValueUnitCode, aNewUnitCode, value);
    double number = aOValue;
    if (result)
        number = aDecimalNum != -2 ? FLastConvertedRAWValue : value;
    const int32_t decimals = aDecimalNum == -2 ? FDecimalNum : aDecimalNum;
    aNewConvertedValueInStr =
        FloatToStrF(number, TFloatFormat::ffFixed, FPrecision, decimals, TFormatSettings::Current());
    return result;
}

QString THARTValueConverter::ConvertValueByUnitCode(double aOValue, uint16_t aOValueUnitCode, uint16_t aNewUnitCode,
                                                    int32_t aDecimalNum)
{
    QString text;
    ConvertValueByUnitCode(aOValue, aOValueUnitCode, aNewUnitCode, text, aDecimalNum);
    return text;
}

// ---------------------------------------------------------------- free functions

double RoundValueToDecimals(double aValue, int32_t aDecimals)
{
    // For 2 decimals p is 0.01: 1.237 scales to 123.7, adding 0.5 and truncating gives 124, and
    // the result is 1.24. Negative values subtract 0.5, so -1.237 gives -1.24.
    const double p = std::pow(10.0, -aDecimals);
    const double scaled = aValue / p;
    // For example, 1e300 at 14 decimals overflows to infinity when scaled. NaN also ends here and
    // comes back as it was.
    if (!std::isfinite(scaled) || p == 0.0)
        return aValue;
    return aValue >= 0 ? p * std::trunc(scaled + 0.5) : p * std::trunc(scaled - 0.5);
}

void FormatFloatWithSeparator(QChar aSeparator, QString &aText, double aValue)
{
    // Starts from the invariant settings and not the user's, and replaces only the decimal
    // separator.
    TFormatSettings settings = TFormatSettings::Invariant();
    settings.DecimalSeparator = aSeparator;
    aText = FloatToStr(aValue, settings);
}

bool ParseFloatWithSeparator(const QString &aText, double &aValue, QChar aSeparator)
{
    // Accept the text in the given separator or in the user's own.
    const TFormatSettings settings = TFormatSettings::Current();
    QString text = aText;
    // Only the first occurrence is replaced, in a copy. With a user separator of ',' and
    // aSeparator '.', "12.5" becomes "12,5", and "12,5" goes through unchanged; anything left over
    // is for TryStrToFloat to accept or reject.
    if (aSeparator != settings.DecimalSeparator) {
        const qsizetype at = text.indexOf(aSeparator);
        if (at >= 0)
            text[at] = settings.DecimalSeparator;
    }
    return TryStrToFloat(text, aValue, settings);
}
