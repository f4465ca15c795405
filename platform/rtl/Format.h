#pragma once

#include "FormatSettings.h"

#include <QChar>
#include <QString>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <type_traits>

// One argument of Format: an integer (signed or unsigned, 32 or 64 bit), a
// floating-point value, a text or a single character. Booleans and pointers are
// refused at compile time; cast enums to an integer.
class TVarRec
{
public:
    enum class TKind { Int, UInt, Float, String };

    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char16_t>)
    TVarRec(T value)
        : FKind(std::is_signed_v<T> ? TKind::Int : TKind::UInt), FWide(sizeof(T) > 4)
    {
        if constexpr (std::is_signed_v<T>)
            FInt = value;
        else
            FUInt = value;
    }
    TVarRec(double value) : FKind(TKind::Float), FFloat(value) {}
    TVarRec(float value) : FKind(TKind::Float), FFloat(value) {}
    TVarRec(const QString &value) : FKind(TKind::String), FString(value) {}
    TVarRec(const char *value) : FKind(TKind::String), FString(QString::fromUtf8(value)) {}
    TVarRec(QLatin1String value) : FKind(TKind::String), FString(value) {}
    TVarRec(QChar value) : FKind(TKind::String), FString(value) {}
    TVarRec(char value) : FKind(TKind::String), FString(QChar::fromLatin1(value)) {}
    TVarRec(bool) = delete;
    TVarRec(const void *) = delete;

    TKind Kind() const { return FKind; }
    bool IsWide() const { return FWide; } // came from a 64-bit integer
    int64_t AsInt() const { return FInt; }
    uint64_t AsUInt() const { return FUInt; }
    double AsFloat() const { return FFloat; }
    const QString &AsString() const { return FString; }

private:
    TKind FKind;
    bool FWide = false;
    union {
        int64_t FInt;
        uint64_t FUInt;
        double FFloat = 0;
    };
    QString FString;
};

// Delphi-style Format. A specifier is  % [index ":"] ["-"] [width] ["." precision] type
// (width and precision may be '*', taken from the next integer argument):
//   %d  decimal; precision = minimum digits, zero-padded after the sign ("%0.2d" of 5 is "05")
//   %u  unsigned; a negative 32-bit argument reads as its 32-bit two's complement
//   %x  upper-case hexadecimal, precision = minimum digits; negatives as two's complement
//   %e  scientific, precision = significant digits (default 15): "1.23450000000000E+003"
//   %f  fixed, precision = decimals (default 2)
//   %g  shortest of fixed/scientific, precision = significant digits (default 15)
//   %n  like %f with thousand separators
//   %s  text or character; precision = maximum length
//   %%  a percent sign
// Width pads with blanks on the left, or on the right with '-'. An index "%1:s"
// picks the argument; later specifiers continue after it. NaN and infinities
// print "NAN", "INF", "-INF".
// Throws EConvertError "Format '<fmt>' invalid or incompatible with argument" or
// "No argument for format '<fmt>'".
QString Format(const QString &format, std::initializer_list<TVarRec> args, const TFormatSettings &settings);
QString Format(const QString &format, std::span<const TVarRec> args, const TFormatSettings &settings);

// Delphi-style pattern formatting. Up to three sections separated by ';':
// positive;negative;zero (an empty or missing section falls back to the first; a
// value that rounds to zero uses the zero section). In a section:
//   0  digit, always shown     #  digit, shown when significant
//   .  decimal separator (only written when a decimal digit follows)
//   ,  anywhere: thousand grouping of the integer part
//   E+00 E-00 e+0 ...  scientific; '+' always writes the sign, '-' only a minus
//   '...' "..."  literal text; other characters are copied
// ".0##" of 0.5 is ".5", "0.###" of 2 is "2", "0000." of 12 is "0012", "0" of 2.5 is "3".
// Rounds half away from zero on the shortest decimal form of value. An empty
// pattern formats like FloatToStr. NaN and infinities print "NAN", "INF", "-INF".
QString FormatFloat(const QString &pattern, double value, const TFormatSettings &settings);

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber };

// ffGeneral: shortest text with up to precision significant digits, scientific when
//   the exponent exceeds precision or the value is below 1E-4 (exponent with at
//   least digits digits, minus sign only: "1E20", "1.5E-5");
// ffExponent: "d.ddd...E+ddd", precision digits, exponent with at least digits digits;
// ffFixed: digits decimals (general when more than precision integer digits);
// ffNumber: as ffFixed with thousand separators.
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings &settings);
// General format with 15 significant digits: "0.1", "1E20", "1.5E-5", "-INF".
QString FloatToStr(double value, const TFormatSettings &settings);

// Accepts optional blanks around, a sign, digits with settings.DecimalSeparator and an
// exponent ("1,5E-3" with ',' decimal), and "NAN", "INF", "-INF". No thousand separators.
// Throws EConvertError "'<text>' is not a valid floating point value".
double StrToFloat(const QString &text, const TFormatSettings &settings);
bool TryStrToFloat(const QString &text, double &value, const TFormatSettings &settings);
double StrToFloatDef(const QString &text, double defaultValue, const TFormatSettings &settings);

// Decimal with optional sign and leading blanks, or hexadecimal written "$1F", "0x1F".
// Hexadecimal up to $FFFFFFFF wraps into the negative range as a 32-bit value.
// Throws EConvertError "'<text>' is not a valid integer value".
int32_t StrToInt(const QString &text);
bool TryStrToInt(const QString &text, int32_t &value);
int32_t StrToIntDef(const QString &text, int32_t defaultValue);
int64_t StrToInt64(const QString &text);
bool TryStrToInt64(const QString &text, int64_t &value);
int64_t StrToInt64Def(const QString &text, int64_t defaultValue);

template <std::integral T>
QString IntToStr(T value)
{
    return QString::number(value);
}

// Upper-case hexadecimal with at least digits digits. Negative values print their
// two's complement in 32 bits (64 bits for 64-bit types): IntToHex(-1, 2) is "FFFFFFFF".
QString IntToHex(uint64_t value, int digits);
template <std::integral T>
QString IntToHex(T value, int digits)
{
    if constexpr (std::is_signed_v<T> && sizeof(T) <= 4)
        return IntToHex(uint64_t(uint32_t(value)), digits);
    else
        return IntToHex(uint64_t(value), digits);
}
