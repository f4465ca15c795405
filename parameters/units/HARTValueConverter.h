#pragma once

#include "MyComponent.h"
#include "UnitCodeTableComp.h"

#include <QChar>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>

// Lets a window or device engine convert a value itself. aConvertedSuccessfull
// starts false; the handler sets it when it has converted.
using TCustomValueConvertEvent =
    std::function<void(QObject *Sender, double aOValue, uint16_t aOValueUnitCode, uint16_t aNewUnitCode,
                       double &aNewConvertedValue, bool &aConvertedSuccessfull)>;

// Base of the value converters: the unit table and the rounding settings.
// Create converters with NewObject<T>(owner): the unit table factory runs in
// AfterConstruction.
class TBaseValueConverter : public TMyComponent
{
    Q_OBJECT
public:
    explicit TBaseValueConverter(QObject *AOwner = nullptr);
    ~TBaseValueConverter() override;

    // Installs a table from the factory when none was given.
    void AfterConstruction() override;

    TCustomUnitCodeTableComp *UnitCodeTable() const { return FMyUnitCodeTable.data(); }
    // The same table does nothing. A table given here is borrowed (the reference
    // clears when it is destroyed) and frees the converter's own one; nullptr
    // installs a fresh table of the converter's own from the factory.
    void SetUnitCodeTable(TCustomUnitCodeTableComp *Value);
    bool OwnsUnitCodeTable() const { return FOwnsUnitCodeTable && FMyUnitCodeTable; }

    // -1 (no rounding) to 14; other values are ignored.
    int32_t DecimalNum() const { return FDecimalNum; }
    void SetDecimalNum(int32_t Value);
    // Significant digits of the text forms, 0 to 15; other values are ignored.
    int32_t Precision() const { return FPrecision; }
    void SetPrecision(int32_t Value);
    bool RoundOn() const { return FRoundModeOn; }
    void SetRoundOn(bool Value) { FRoundModeOn = Value; }

    const TCustomValueConvertEvent &OnCustomValueConvert() const { return FOnCustomValueConvert; }
    void SetOnCustomValueConvert(TCustomValueConvertEvent Value) { FOnCustomValueConvert = std::move(Value); }
    const TCustomValueConvertEvent &OnManufacturerSpecificValueConvert() const
    {
        return FOnManufacturerSpecificValueConvert;
    }
    void SetOnManufacturerSpecificValueConvert(TCustomValueConvertEvent Value)
    {
        FOnManufacturerSpecificValueConvert = std::move(Value);
    }

    // Into another converter: unit table (borrowed), DecimalNum, Precision, RoundOn.
    void AssignTo(TPersistent *Dest) override;

protected:
    // The converter's own unit table (its Qt parent is the converter); none here.
    virtual TCustomUnitCodeTableComp *CreateUnitCodeTable();

    QPointer<TCustomUnitCodeTableComp> FMyUnitCodeTable;
    bool FOwnsUnitCodeTable = false;
    int32_t FDecimalNum = -1;
    int32_t FPrecision = 15;
    bool FRoundModeOn = false;
    TCustomValueConvertEvent FOnCustomValueConvert;
    TCustomValueConvertEvent FOnManufacturerSpecificValueConvert;

private:
    void FreeOwnedUnitCodeTable();
};

// Converts values between HART unit codes of one unit class.
class THARTValueConverter : public TBaseValueConverter
{
    Q_OBJECT
public:
    explicit THARTValueConverter(QObject *AOwner = nullptr) : TBaseValueConverter(AOwner) {}

    // aDecimalNum: decimals to round to (0 or more), -1 for no rounding, -2 for the
    // converter's own rule (RoundOn with DecimalNum). True when converted.
    virtual bool ConvertValueByUnitCode(double aOValue, uint16_t aOValueUnitCode, uint16_t aNewUnitCode,
                                        double &aNewConvertedValue, int32_t aDecimalNum);
    // The converter's own rounding rule.
    virtual bool ConvertValueByUnitCode(double aOValue, uint16_t aOValueUnitCode, uint16_t aNewUnitCode,
                                        double &aNewConvertedValue);
    // As fixed-point text with Precision significant digits and DecimalNum
    // (aDecimalNum -2) or aDecimalNum decimals; the input value's text on failure.
    virtual bool ConvertValueByUnitCode(double aOValue, uint16_t aOValueUnitCode, uint16_t aNewUnitCode,
                                        QString &aNewConvertedValueInStr, int32_t aDecimalNum);
    // The converted value, or aOValue when the conversion fails.
    double ConvertValueByUnitCode(double aOValue, uint16_t aOValueUnitCode, uint16_t aNewUnitCode);
    QString ConvertValueByUnitCode(double aOValue, uint16_t aOValueUnitCode, uint16_t aNewUnitCode,
                                   int32_t aDecimalNum);

    // The converted value of the last call before rounding.
    double LastConvertedRAWValue() const { return FLastConvertedRAWValue; }

protected:
    TCustomUnitCodeTableComp *CreateUnitCodeTable() override;

private:
    // Conversion without rounding.
    bool DoConvert(double aOValue, uint16_t aOValueUnitCode, uint16_t aNewUnitCode, double &aNewConvertedValue);
    bool AskHandler(const TCustomValueConvertEvent &aHandler, double aOValue, uint16_t aOValueUnitCode,
                    uint16_t aNewUnitCode, double &aNewConvertedValue);

    double FLastConvertedRAWValue = 0;
};

// The converter the device engines and windows place; adds nothing.
class TOstHARTValueConverter : public THARTValueConverter
{
    Q_OBJECT
public:
    explicit TOstHARTValueConverter(QObject *AOwner = nullptr) : THARTValueConverter(AOwner) {}
};

// Rounds to aDecimals decimals, halves away from zero. A value the rounding
// cannot represent (overflow at many decimals) is returned unchanged.
double RoundValueToDecimals(double aValue, int32_t aDecimals);

// aValue in the general text form (up to 15 significant digits) with aSeparator
// as decimal separator.
void FormatFloatWithSeparator(QChar aSeparator, QString &aText, double aValue);
// Parses aText written with aSeparator or with the user's decimal separator.
bool ParseFloatWithSeparator(const QString &aText, double &aValue, QChar aSeparator);
