/*
 * Turns numbers into text and text into numbers, with separators taken from the settings passed
 * in. Finite floating-point output goes through TDecimal: ToDecimal gets the shortest decimal
 * digits, the rounding helpers cut them and the layout code writes them, so rounding is done on
 * decimal digits. FormatFloat adds a pattern step, in which ParsePattern yields tokens and counts,
 * RoundForPattern rounds to them and ApplyPattern fills them in. Format walks printf-like
 * specifiers over an argument list and uses FloatToStrF for floating-point ones. The StrTo
 * functions wrap ParseFloat and ParseInteger and differ in how they report failure.
 */
#include "Format.h"

#include "Exceptions.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// A finite value as decimal digits: |value| = 0.Digits × 10^Exponent. Digits has no
// leading or trailing zeros; empty Digits is zero.
struct TDecimal
{
    // Stays set when rounding leaves zero, so a writer must test IsZero() before it shows a minus.
    bool Negative = false;
    int Exponent = 0;
    // Characters make rounding and padding plain string edits; 1200 is held as "12" with Exponent
    // 4.
    std::string Digits;

    bool IsZero() const { return Digits.empty(); }
};

// The shortest decimal form that reads back as the same double, so that rounding
// works on the digits a user sees (0.125 and 2.675 both round up).
TDecimal ToDecimal(double value)
{
    TDecimal d;
    // signbit also sees the minus of -0.0, which a test for value < 0 would miss.
    d.Negative = std::signbit(value);
    value = std::fabs(value);
    if (value == 0)
        return d;
    char buf[64];
    // Scientific form puts one digit before the point: 123.45 gives "1.2345e+02". The shortest
    // form of a double takes well under 64 characters.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string_view text(buf, size_t(res.ptr - buf));
    const size_t e = text.find('e');
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            d.Digits += text[i];
    int exp10 = 0;
    // from_chars takes no leading plus, so it is stepped over; a minus is left for it to parse.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exp10);
    // The point moves from behind the first digit to in front of it: 1.2345e2 becomes 0.12345 ×
    // 10^3.
    d.Exponent = exp10 + 1;
    while (!d.Digits.empty() && d.Digits.back() == '0')
        d.Digits.pop_back();
    return d;
}

// Restores the rules of TDecimal after a cut: 1001 kept to three digits is "100", which becomes
// "1" while Exponent stays 4.
void Normalize(TDecimal &d)
{
    while (!d.Digits.empty() && d.Digits.back() == '0')
        d.Digits.pop_back();
    if (d.Digits.empty())
        d.Exponent = 0;
}

// Keeps the first count digits, rounding half away from zero.
void RoundToDigits(TDecimal &d, int count)
{
    // A negative count means the value is below a tenth of the last kept place: 0.04 to no
    // decimals has Exponent -1, so count is -1 and the result is zero.
    if (count < 0) {
        d.Digits.clear();
        d.Exponent = 0;
        return;
    }
    if (int(d.Digits.size()) <= count)
        return;
    // The first dropped digit alone decides. A count of 0 is valid: 0.5 to no decimals drops its
    // "5", and the carry below turns it into 1.
    const bool up = d.Digits[size_t(count)] >= '5';
    d.Digits.resize(size_t(count));
    if (up) {
        int i = count - 1;
        // A 9 that takes the carry would become a trailing zero, so it is removed. 1996 to three
        // digits drops the 6, removes both 9s and raises the 1, leaving "2" with Exponent 4, which
        // is 2000.
        while (i >= 0 && d.Digits[size_t(i)] == '9') {
            d.Digits.pop_back();
            --i;
        }
        if (i < 0) {
            // Every kept digit was a 9 and is gone: 0.99…5 rounds up to 0.1 × 10^(e+1).
            d.Digits.push_back('1');
            ++d.Exponent;
        } else {
            ++d.Digits[size_t(i)];
        }
    }
    Normalize(d);
}

void RoundToDecimals(TDecimal &d, int decimals)
{
    // A positive Exponent is the number of digits before the point, so 123.456 to 2 decimals keeps
    // 3 + 2 = 5 digits.
    if (!d.IsZero())
        RoundToDigits(d, d.Exponent + decimals);
}

std::string IntegerDigits(const TDecimal &d)
{
    // Below 1 there are no integer digits; the caller decides whether to write a 0.
    if (d.Exponent <= 0)
        return {};
    std::string s = d.Digits.substr(0, size_t(std::min<int>(d.Exponent, int(d.Digits.size()))));
    // "12" with Exponent 4 needs two zeros to read 1200.
    s.append(size_t(d.Exponent - int(s.size())), '0');
    return s;
}

std::string FractionDigits(const TDecimal &d)
{
    if (d.IsZero())
        return {};
    if (d.Exponent >= 0)
        return int(d.Digits.size()) > d.Exponent ? d.Digits.substr(size_t(d.Exponent)) : std::string();
    // 0.0012 is "12" with Exponent -2, so two zeros go in front.
    return std::string(size_t(-d.Exponent), '0') + d.Digits;
}

QString Group(const std::string &digits, QChar separator)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        out += QLatin1Char(digits[size_t(i)]);
        // Groups are counted from the right by the digits still to come: 1234567 breaks after the
        // 1 and after the 4.
        const int left = n - 1 - i;
        if (left > 0 && left % 3 == 0)
            out += separator;
    }
    return out;
}

QString ExponentText(int exponent, bool alwaysSign, int minDigits, QChar letter = QLatin1Char('E'))
{
    QString s(letter);
    if (exponent < 0)
        s += QLatin1Char('-');
    else if (alwaysSign)
        s += QLatin1Char('+');
    // The clamp matters when FormatFixed falls back to FormatGeneral, since it passes on a
    // decimals count of up to 18.
    s += QStringLiteral("%1").arg(std::abs(exponent), std::clamp(minDigits, 0, 4), 10, QLatin1Char('0'));
    return s;
}

// Callers run this before ToDecimal, which searches for an 'e' that the text of NaN or infinity
// lacks.
bool NonFiniteText(double value, QString &text)
{
    if (std::isnan(value))
        text = QStringLiteral("NAN");
    else if (std::isinf(value))
        text = value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    else
        return false;
    return true;
}

// Asked after rounding, so -0.001 with two decimals reads 0.00 without a minus.
QString Sign(const TDecimal &d)
{
    return d.Negative && !d.IsZero() ? QStringLiteral("-") : QString();
}

QString FormatGeneral(double value, int precision, int digits, const TFormatSettings &fs)
{
    TDecimal d = ToDecimal(value);
    RoundToDigits(d, precision);
    if (d.IsZero())
        return QStringLiteral("0");
    QString out = Sign(d);
    // 0.0001 has Exponent -3 and stays in plain notation; with 15 digits, 1e15 has Exponent 16 and
    // becomes 1E15. The test has to follow the rounding, because a carry can raise Exponent.
    if (d.Exponent > precision || d.Exponent < -3) {
        out += QLatin1Char(d.Digits[0]);
        if (d.Digits.size() > 1)
            out += fs.DecimalSeparator + QString::fromLatin1(d.Digits.substr(1));
        return out + ExponentText(d.Exponent - 1, false, digits);
    }
    const std::string ip = IntegerDigits(d);
    const std::string fp = FractionDigits(d);
    out += ip.empty() ? QStringLiteral("0") : QString::fromLatin1(ip);
    if (!fp.empty())
        out += fs.DecimalSeparator + QString::fromLatin1(fp);
    return out;
}

QString FormatExponent(double value, int precision, int digits, const TFormatSettings &fs)
{
    TDecimal d = ToDecimal(value);
    RoundToDigits(d, precision);
    std::string m = d.Digits;
    // Puts back the trailing zeros that TDecimal drops: 1.5 with precision 3 gives "150". Zero has
    // no digits, so this also supplies the m[0] read below.
    m.resize(size_t(precision), '0');
    QString out = Sign(d);
    out += QLatin1Char(m[0]);
    if (precision > 1)
        out += fs.DecimalSeparator + QString::fromLatin1(m.substr(1));
    return out + ExponentText(d.IsZero() ? 0 : d.Exponent - 1, true, digits);
}

QString FormatFixed(double value, int precision, int digits, bool thousands, const TFormatSettings &fs)
{
    TDecimal d = ToDecimal(value);
    // Fixed notation would have to fill integer places beyond precision with zeros. 12345 with
    // precision 3 and digits 0 therefore comes out as 1.23E4.
    if (d.Exponent > precision)
        return FormatGeneral(value, precision, digits, fs);
    // precision caps the significant digits, digits the decimals: 123.456 with precision 4 and
    // digits 3 keeps min(4, 6) = 4 digits and reads 123.500 after padding.
    RoundToDigits(d, std::min(precision, d.Exponent + digits));
    const std::string ip = IntegerDigits(d);
    std::string fp = FractionDigits(d);
    fp.resize(size_t(digits), '0');
    QString out = Sign(d);
    if (ip.empty())
        out += QLatin1Char('0');
    else
        out += thousands ? Group(ip, fs.ThousandSeparator) : QString::fromLatin1(ip);
    if (digits > 0)
        out += fs.DecimalSeparator + QString::fromLatin1(fp);
    return out;
}

// ---- FormatFloat ------------------------------------------------------------

struct TPattern
{
    enum class TTokenKind { Literal, IntDigit, Point, FracDigit, Exponent };
    struct TToken
    {
        TTokenKind Kind;
        QString Text; // literal text, or the exponent letter
    };
    // Literals and placeholders in written order. The counts below sum them up, so that rounding
    // is settled before output starts.
    std::vector<TToken> Tokens;
    int IntCount = 0;
    int MinInt = 0; // integer placeholders from the first '0' on
    int FracCount = 0;
    int MinFrac = 0; // fraction placeholders up to the last '0'
    bool Thousands = false;
    bool Scientific = false;
    bool ExpAlwaysSign = false;
    int ExpDigits = 0;
};

// "#,##0.0#" yields IntCount 4, MinInt 1, FracCount 2, MinFrac 1 and Thousands.
TPattern ParsePattern(const QString &section)
{
    TPattern p;
    bool seenPoint = false;
    bool seenZeroInt = false;
    const qsizetype n = section.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = section.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end;
            p.Tokens.push_back({TPattern::TTokenKind::Literal, section.mid(i + 1, stop - i - 1)});
            // Rests on the closing quote, which the loop's own increment steps over; with no
            // closing quote this is n and the loop ends.
            i = stop;
        } else if ((c == QLatin1Char('0') || c == QLatin1Char('#')) && !p.Scientific) {
            if (seenPoint) {
                ++p.FracCount;
                if (c == QLatin1Char('0'))
                    p.MinFrac = p.FracCount;
                p.Tokens.push_back({TPattern::TTokenKind::FracDigit, {}});
            } else {
                ++p.IntCount;
                if (c == QLatin1Char('0'))
                    seenZeroInt = true;
                // After the first '0', a later '#' counts as required too: "0##" has MinInt 3.
                if (seenZeroInt)
                    ++p.MinInt;
                p.Tokens.push_back({TPattern::TTokenKind::IntDigit, {}});
            }
        } else if (c == QLatin1Char('.') && !p.Scientific) {
            // A second point adds no token, and digits after it still count as fraction places.
            if (!seenPoint)
                p.Tokens.push_back({TPattern::TTokenKind::Point, {}});
            seenPoint = true;
        } else if (c == QLatin1Char(',') && !p.Scientific) {
            // A comma turns grouping on wherever it stands before the exponent; its position has
            // no effect.
            p.Thousands = true;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && !p.Scientific && i + 1 < n
                   && (section.at(i + 1) == QLatin1Char('+') || section.at(i + 1) == QLatin1Char('-'))) {
            // From here on '0', '#', point and comma become literals, because their branches
            // require a pattern that is not yet scientific.
            p.Scientific = true;
            p.ExpAlwaysSign = section.at(i + 1) == QLatin1Char('+');
            i += 1;
            // At most four zeros belong to the exponent; a fifth is a literal.
            while (i + 1 < n && section.at(i + 1) == QLatin1Char('0') && p.ExpDigits < 4) {
                ++p.ExpDigits;
                ++i;
            }
            p.Tokens.push_back({TPattern::TTokenKind::Exponent, QString(c)});
        } else {
            p.Tokens.push_back({TPattern::TTokenKind::Literal, QString(c)});
        }
    }
    return p;
}

// Rounds |value| to what the pattern shows.
TDecimal RoundForPattern(double value, const TPattern &p)
{
    TDecimal d = ToDecimal(value);
    // In scientific form the placeholders count significant digits, not decimals, whatever the
    // size of the value.
    if (p.Scientific)
        RoundToDigits(d, std::max(1, p.IntCount + p.FracCount));
    else
        RoundToDecimals(d, p.FracCount);
    return d;
}

QString ApplyPattern(const TPattern &p, const TDecimal &d, const TFormatSettings &fs)
{
    std::string intDigits;
    std::string fracDigits;
    int exponent = 0;
    if (p.Scientific) {
        const int sig = std::max(1, p.IntCount + p.FracCount);
        if (d.IsZero()) {
            // Zero has no digits to share out, so they are made here and the exponent stays 0:
            // "0.00E+00" gives 0.00E+00.
            intDigits.assign(size_t(p.IntCount > 0 ? std::max(1, p.MinInt) : 0), '0');
            fracDigits.assign(size_t(p.FracCount), '0');
        } else {
            std::string m = d.Digits;
            m.resize(size_t(std::max(sig, p.IntCount)), '0');
            intDigits = m.substr(0, size_t(p.IntCount));
            fracDigits = m.substr(size_t(p.IntCount));
            // 12345 with "00.00E+00" arrives rounded to 1235. Two digits go before the point, so
            // the exponent is 5 - 2 = 3 and the text 12.35E+03.
            exponent = d.Exponent - p.IntCount;
        }
    } else {
        intDigits = IntegerDigits(d);
        if (int(intDigits.size()) < p.MinInt)
            intDigits.insert(0, size_t(p.MinInt - int(intDigits.size())), '0');
        fracDigits = FractionDigits(d);
        // RoundForPattern left no more than FracCount decimals, so this pads and cuts nothing.
        fracDigits.resize(size_t(p.FracCount), '0');
    }
    // '#' places give up trailing zeros as far back as the last '0' place: 1.5 with "0.0##" goes
    // from "500" to "5".
    while (int(fracDigits.size()) > p.MinFrac && fracDigits.back() == '0')
        fracDigits.pop_back();

    const bool group = p.Thousands && !p.Scientific;
    const int intLen = int(intDigits.size());
    QString out;
    int nextInt = 0; // next integer digit to write
    // Takes an end position, not a count: calls carry on where the last one stopped, and a limit
    // already passed, or a negative one, writes nothing.
    auto putIntDigits = [&](int upTo) {
        for (; nextInt < upTo; ++nextInt) {
            out += QLatin1Char(intDigits[size_t(nextInt)]);
            const int left = intLen - 1 - nextInt;
            if (group && left > 0 && left % 3 == 0)
                out += fs.ThousandSeparator;
        }
    };
    int intIndex = 0;
    int fracIndex = 0;
    for (const auto &t : p.Tokens) {
        switch (t.Kind) {
        case TPattern::TTokenKind::Literal:
            out += t.Text;
            break;
        // The limit reserves one digit for each later placeholder. 1234567 with "#,##0" has 7
        // digits for 4 placeholders, so the first writes up to 7 - 3 = 4, "1,234,", and the others
        // one apiece. For 5 the limits are -2, -1, 0 and 1, so just the last one writes.
        case TPattern::TTokenKind::IntDigit:
            // Digits beyond the placeholders go to the first one.
            putIntDigits(intLen - (p.IntCount - 1 - intIndex));
            ++intIndex;
            break;
        case TPattern::TTokenKind::Point:
            // Brings out the integer digits when no placeholder stands before the point: 12.5 with
            // ".00" gives 12.50.
            putIntDigits(intLen);
            // With no decimals left the separator goes too, so 2 with "0.##" reads 2.
            if (!fracDigits.empty())
                out += fs.DecimalSeparator;
            break;
        case TPattern::TTokenKind::FracDigit:
            if (fracIndex < int(fracDigits.size()))
                out += QLatin1Char(fracDigits[size_t(fracIndex)]);
            ++fracIndex;
            break;
        case TPattern::TTokenKind::Exponent:
            putIntDigits(intLen);
            out += ExponentText(exponent, p.ExpAlwaysSign, p.ExpDigits, t.Text.at(0));
            break;
        }
    }
    return out;
}

// Quotes are tracked so that a quoted ';' does not split, and are kept in the text because
// ParsePattern has to see them again.
QStringList SplitSections(const QString &pattern)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    // Added without a test, so the list has at least one entry, possibly an empty one.
    sections << current;
    return sections;
}

// ---- Format -----------------------------------------------------------------

[[noreturn]] void RaiseInvalidFormat(const QString &format)
{
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
}

[[noreturn]] void RaiseMissingArgument(const QString &format)
{
    throw EConvertError(QStringLiteral("No argument for format '%1'").arg(format));
}

// A negative minDigits, which Format uses for "no precision", leaves the digits as they are.
QString PadDigits(QString digits, int minDigits)
{
    if (digits.size() < minDigits)
        digits.prepend(QString(minDigits - digits.size(), QLatin1Char('0')));
    return digits;
}

// ---- Parsing ----------------------------------------------------------------

bool ParseFloat(const QString &text, double &value, const TFormatSettings &fs)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    const QString upper = t.toUpper();
    if (upper == QLatin1String("NAN")) {
        value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (upper == QLatin1String("INF") || upper == QLatin1String("+INF")) {
        value = std::numeric_limits<double>::infinity();
        return true;
    }
    if (upper == QLatin1String("-INF")) {
        value = -std::numeric_limits<double>::infinity();
        return true;
    }

    // Collects the number with '.' as the point, the form from_chars reads. The sign is kept
    // apart, since from_chars takes no leading plus.
    std::string s;
    qsizetype i = 0;
    const qsizetype n = t.size();
    bool negative = false;
    if (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-')) {
        negative = t.at(i) == QLatin1Char('-');
        ++i;
    }
    int mantissaDigits = 0;
    int magnitude = 0; // decimal exponent of the first significant digit, roughly
    bool seenSignificant = false;
    bool seenPoint = false;
    for (; i < n; ++i) {
        const QChar c = t.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            s += char(c.unicode());
            ++mantissaDigits;
            if (c != QLatin1Char('0'))
                seenSignificant = true;
            // Places the first nonzero digit: 123.4 ends with 3, 0.05 with -1. The overflow test
            // below relies on it.
            if (!seenPoint && seenSignificant)
                ++magnitude;
            else if (seenPoint && !seenSignificant)
                --magnitude;
        } else if (c == fs.DecimalSeparator && !seenPoint) {
            seenPoint = true;
            s += '.';
        } else {
            break;
        }
    }
    // Refuses input with no digit before the exponent, such as ".", "-" or "e5".
    if (mantissaDigits == 0)
        return false;
    int exp10 = 0;
    if (i < n && (t.at(i) == QLatin1Char('E') || t.at(i) == QLatin1Char('e'))) {
        s += 'e';
        ++i;
        if (i < n && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-'))) {
            s += char(t.at(i).unicode());
            ++i;
        }
        const qsizetype expStart = i;
        std::string expText;
        for (; i < n && t.at(i) >= QLatin1Char('0') && t.at(i) <= QLatin1Char('9'); ++i)
            expText += char(t.at(i).unicode());
        if (i == expStart)
            return false;
        s += expText;
        // The character before the exponent digits is 'e', '+' or '-'.
        const bool expNegative = s[s.size() - expText.size() - 1] == '-';
        // Clamp: only the sign of an absurd exponent matters below.
        exp10 = expText.size() > 6 ? 999999 : std::stoi(expText);
        if (expNegative)
            exp10 = -exp10;
    }
    // Leftover characters make the text invalid, such as the comma in "1,234" when the decimal
    // separator is a point.
    if (i != n)
        return false;
    // Zero is settled here, so "0e999999" does not depend on its exponent, and "-0" keeps its
    // sign.
    if (!seenSignificant) {
        value = negative ? -0.0 : 0.0;
        return true;
    }
    double v = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars reports overflow and underflow with the same code. 1e400 gives 1 + 400 > 0 and
    // fails; 1e-400 gives 1 - 400 and becomes 0.
    if (res.ec == std::errc::result_out_of_range) {
        if (magnitude + exp10 > 0)
            return false; // overflow
        v = 0;            // underflow
    } else if (res.ec != std::errc() || res.ptr != s.data() + s.size()) {
        return false;
    }
    value = negative ? -v : v;
    return true;
}

// Magnitude and sign as written; hexadecimal flagged. Leading blanks allowed.
bool ParseInteger(const QString &text, uint64_t &magnitude, bool &negative, bool &hex)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    hex = false;
    // The sign comes before the prefix: "-$10" gives magnitude 16 with negative set.
    if (i < n && text.at(i) == QLatin1Char('$')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text.at(i) == QLatin1Char('0')
               && (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X'))) {
        hex = true;
        i += 2;
    }
    // Catches empty text, a lone sign and a lone prefix.
    if (i == n)
        return false;
    magnitude = 0;
    const uint64_t base = hex ? 16 : 10;
    for (; i < n; ++i) {
        const char16_t ch = text.at(i).unicode();
        int digit = -1;
        if (ch >= u'0' && ch <= u'9')
            digit = ch - u'0';
        else if (ch >= u'A' && ch <= u'F')
            digit = ch - u'A' + 10;
        else if (ch >= u'a' && ch <= u'f')
            digit = ch - u'a' + 10;
        // Trailing blanks fail here, unlike the leading ones skipped above.
        if (digit < 0 || uint64_t(digit) >= base)
            return false;
        // Tested before multiplying, because the unsigned product would wrap without notice.
        if (magnitude > (std::numeric_limits<uint64_t>::max() - uint64_t(digit)) / base)
            return false;
        magnitude = magnitude * base + uint64_t(digit);
    }
    return true;
}

} // namespace

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings &settings)
{
    QString text;
    if (NonFiniteText(value, text))
        return text;
    // FormatExponent reads the first digit untested, so precision must be at least 1. digits is
    // clamped by format: it means exponent digits for the first two and decimals for the others.
    precision = std::clamp(precision, 1, 18);
    switch (format) {
    case TFloatFormat::ffGeneral:
        return FormatGeneral(value, precision, std::clamp(digits, 0, 4), settings);
    case TFloatFormat::ffExponent:
        return FormatExponent(value, precision, std::clamp(digits, 0, 4), settings);
    case TFloatFormat::ffFixed:
        return FormatFixed(value, precision, std::clamp(digits, 0, 18), false, settings);
    case TFloatFormat::ffNumber:
        return FormatFixed(value, precision, std::clamp(digits, 0, 18), true, settings);
    }
    return text;
}

QString FloatToStr(double value, const TFormatSettings &settings)
{
    // Fifteen digits hide binary residue: 0.1 + 0.2 is held as 0.30000000000000004 and shows as
    // 0.3.
    return FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0, settings);
}

QString FormatFloat(const QString &pattern, double value, const TFormatSettings &settings)
{
    QString text;
    if (NonFiniteText(value, text))
        return text;
    const QStringList sections = SplitSections(pattern);
    auto section = [&](int i) { return i < sections.size() ? sections.at(i) : QString(); };
    // Comes before the choice by sign, so an empty first section gives the general form even if a
    // negative section exists.
    if (section(0).isEmpty())
        return FloatToStr(value, settings);

    int chosen = value < 0 && !section(1).isEmpty() ? 1 : 0;
    TPattern p = ParsePattern(section(chosen));
    // A plain pattern is set aside from 1e18 on: 2e18 gives 2E18 whatever the pattern says.
    if (!p.Scientific && std::fabs(value) >= 1e18)
        return FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0, settings);
    TDecimal d = RoundForPattern(value, p);
    // Judged after rounding: -0.001 with "0.00;(0.00)" counts as zero and, lacking a third
    // section, uses the first and gives 0.00. The fresh TDecimal carries no sign.
    if (d.IsZero()) {
        chosen = section(2).isEmpty() ? 0 : 2;
        return ApplyPattern(ParsePattern(section(chosen)), TDecimal{}, settings);
    }
    const QString body = ApplyPattern(p, d, settings);
    // The minus goes before literal text: -5 with "$0" gives -$5. A negative section has to mark
    // the sign itself: -5 with "0;(0)" gives (5).
    return d.Negative && chosen == 0 ? QLatin1Char('-') + body : body;
}

QString Format(const QString &format, std::initializer_list<TVarRec> args, const TFormatSettings &settings)
{
    return Format(format, std::span<const TVarRec>(args.begin(), args.size()), settings);
}

QString Format(const QString &format, std::span<const TVarRec> args, const TFormatSettings &settings)
{
    QString out;
    // Shared by '*' counts and values, so "%*.*f" takes width, precision and number from three
    // arguments in a row.
    size_t argIndex = 0;
    const qsizetype n = format.size();
    auto nextArg = [&]() -> const TVarRec & {
        if (argIndex >= args.size())
            RaiseMissingArgument(format);
        return args[argIndex++];
    };
    auto isDigit = [&](qsizetype i) { return i < n && format.at(i) >= QLatin1Char('0') && format.at(i) <= QLatin1Char('9'); };
    // A number or '*' at i; -1 when neither.
    auto readCount = [&](qsizetype &i) -> int {
        if (i < n && format.at(i) == QLatin1Char('*')) {
            ++i;
            const TVarRec &a = nextArg();
            if (a.Kind() == TVarRec::TKind::Int)
                return int(std::clamp<int64_t>(a.AsInt(), -9999, 9999));
            if (a.Kind() == TVarRec::TKind::UInt)
                return int(std::min<uint64_t>(a.AsUInt(), 9999));
            RaiseInvalidFormat(format);
        }
        if (!isDigit(i))
            return -1;
        int v = 0;
        while (isDigit(i)) {
            // Capping on each pass keeps the int from overflowing on a long run of digits.
            v = std::min(v * 10 + format.at(i).digitValue(), 9999);
            ++i;
        }
        return v;
    };

    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        ++i;
        if (i >= n)
            RaiseInvalidFormat(format);
        if (format.at(i) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            continue;
        }
        // [index ":"]
        {
            // Looks ahead with j: digits followed by ':' are an index, otherwise i stays put and
            // readCount reads them again as the width. "%1:5d" is argument 1 in width 5.
            qsizetype j = i;
            if (isDigit(j)) {
                int index = 0;
                while (isDigit(j))
                    index = std::min(index * 10 + format.at(j++).digitValue(), 9999);
                if (j < n && format.at(j) == QLatin1Char(':')) {
                    // Moves the running position, so later specifiers go on from there: "%1:s %s"
                    // uses arguments 1 and 2.
                    argIndex = size_t(index);
                    i = j + 1;
                }
            } else if (j + 1 < n && format.at(j) == QLatin1Char('*') && format.at(j + 1) == QLatin1Char(':')) {
                const TVarRec &a = nextArg();
                if (a.Kind() != TVarRec::TKind::Int && a.Kind() != TVarRec::TKind::UInt)
                    RaiseInvalidFormat(format);
                // A negative index becomes 0; one past the end is reported by the next nextArg
                // call.
                argIndex = a.Kind() == TVarRec::TKind::Int ? size_t(std::max<int64_t>(a.AsInt(), 0)) : size_t(a.AsUInt());
                i = j + 2;
            }
        }
        bool leftAlign = false;
        if (i < n && format.at(i) == QLatin1Char('-')) {
            leftAlign = true;
            ++i;
        }
        int width = readCount(i);
        // Comes from '*' with a negative argument: -8 means width 8, left aligned. -1 is
        // readCount's mark for no number.
        if (width < -1) {
            leftAlign = true;
            width = -width;
        }
        int precision = -1;
        if (i < n && format.at(i) == QLatin1Char('.')) {
            ++i;
            precision = readCount(i);
            if (precision < -1)
                precision = -1;
        }
        if (i >= n)
            RaiseInvalidFormat(format);
        const char type = char(format.at(i).toLower().toLatin1());
        const TVarRec &a = nextArg();
        const bool isInt = a.Kind() == TVarRec::TKind::Int || a.Kind() == TVarRec::TKind::UInt;
        QString text;
        switch (type) {
        case 'd': {
            if (!isInt)
                RaiseInvalidFormat(format);
            // Negating as unsigned also works for the lowest int64_t, whose magnitude 2^63 has no
            // positive int64_t. The minus is added after padding, so -5 with "%.3d" gives -005.
            if (a.Kind() == TVarRec::TKind::Int && a.AsInt() < 0)
                text = QLatin1Char('-') + PadDigits(QString::number(0 - uint64_t(a.AsInt())), precision);
            else
                text = PadDigits(QString::number(a.Kind() == TVarRec::TKind::Int ? uint64_t(a.AsInt()) : a.AsUInt()),
                                 precision);
            break;
        }
        case 'u':
        case 'x': {
            if (!isInt)
                RaiseInvalidFormat(format);
            uint64_t v = a.AsUInt();
            // A narrow argument is cut to 32 bits, so -1 with "%x" gives FFFFFFFF; a wide one
            // gives sixteen F digits.
            if (a.Kind() == TVarRec::TKind::Int)
                v = a.IsWide() ? uint64_t(a.AsInt()) : uint64_t(uint32_t(int32_t(a.AsInt())));
            text = PadDigits(type == 'u' ? QString::number(v) : QString::number(v, 16).toUpper(), precision);
            break;
        }
        case 'e':
        case 'f':
        case 'g':
        case 'n': {
            // An integer argument is refused here, not converted.
            if (a.Kind() != TVarRec::TKind::Float)
                RaiseInvalidFormat(format);
            const double v = a.AsFloat();
            // For e and g the precision means significant digits, 15 by default; for f and n it
            // means decimals, 2 by default.
            if (type == 'e')
                text = FloatToStrF(v, TFloatFormat::ffExponent, precision < 0 ? 15 : precision, 3, settings);
            else if (type == 'g')
                text = FloatToStrF(v, TFloatFormat::ffGeneral, precision < 0 ? 15 : precision, 3, settings);
            else
                text = FloatToStrF(v, type == 'f' ? TFloatFormat::ffFixed : TFloatFormat::ffNumber, 18,
                                   precision < 0 ? 2 : precision, settings);
            break;
        }
        case 's':
            if (a.Kind() != TVarRec::TKind::String)
                RaiseInvalidFormat(format);
            // For text the precision is a maximum length: "%.3s" of "hello" gives "hel".
            text = precision >= 0 ? a.AsString().left(precision) : a.AsString();
            break;
        default:
            RaiseInvalidFormat(format);
        }
        // The width is a minimum; longer text stays whole.
        if (width > text.size())
            text = leftAlign ? text.leftJustified(width) : text.rightJustified(width);
        out += text;
    }
    return out;
}

// value keeps its old content on failure, since ParseFloat writes it just before returning true.
bool TryStrToFloat(const QString &text, double &value, const TFormatSettings &settings)
{
    return ParseFloat(text, value, settings);
}

double StrToFloat(const QString &text, const TFormatSettings &settings)
{
    double v = 0;
    if (!ParseFloat(text, v, settings))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

double StrToFloatDef(const QString &text, double defaultValue, const TFormatSettings &settings)
{
    double v = 0;
    return ParseFloat(text, v, settings) ? v : defaultValue;
}

bool TryStrToInt64(const QString &text, int64_t &value)
{
    uint64_t mag = 0;
    bool negative = false;
    bool hex = false;
    if (!ParseInteger(text, mag, negative, hex))
        return false;
    // Decimal text must fit the signed range, with 2^63 allowed after a minus. Hexadecimal may use
    // the full 64 bits, so "$FFFFFFFFFFFFFFFF" gives -1.
    if (!hex && mag > (negative ? uint64_t(1) << 63 : uint64_t(std::numeric_limits<int64_t>::max())))
        return false;
    value = int64_t(negative ? 0 - mag : mag);
    return true;
}

bool TryStrToInt(const QString &text, int32_t &value)
{
    uint64_t mag = 0;
    bool negative = false;
    bool hex = false;
    if (!ParseInteger(text, mag, negative, hex))
        return false;
    // "$FFFFFFFF" is accepted and gives -1, while "4294967295" fails because it exceeds
    // 2147483647.
    if (hex ? mag > 0xFFFFFFFFull : mag > (negative ? 0x80000000ull : 0x7FFFFFFFull))
        return false;
    const uint32_t bits = uint32_t(mag);
    // Unsigned negation wraps, so -2147483648 is reached without signed overflow.
    value = int32_t(negative ? 0u - bits : bits);
    return true;
}

int32_t StrToInt(const QString &text)
{
    int32_t v = 0;
    if (!TryStrToInt(text, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

int32_t StrToIntDef(const QString &text, int32_t defaultValue)
{
    int32_t v = 0;
    // The default covers overflow as well as malformed text: "3000000000" gives defaultValue.
    return TryStrToInt(text, v) ? v : defaultValue;
}

int64_t StrToInt64(const QString &text)
{
    int64_t v = 0;
    if (!TryStrToInt64(text, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

int64_t StrToInt64Def(const QString &text, int64_t defaultValue)
{
    int64_t v = 0;
    return TryStrToInt64(text, v) ? v : defaultValue;
}

QString IntToHex(uint64_t value, int digits)
{
    // digits is a minimum: 255 with 4 gives 00FF, and a longer number is not cut. A negative int
    // widens to uint64_t first, so -1 gives sixteen F digits.
    return PadDigits(QString::number(value, 16).toUpper(), digits);
}
