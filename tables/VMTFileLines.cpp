/*
 * Recognises table files by their first bytes, converts the header and value lines of the
 * line-based layouts to and from text, and steps the checksum over one point. A value line is cut
 * into two fields, and each field is then parsed and rounded to single precision. The functions
 * keep no state between calls; separators come in with the caller's format, and the running
 * checksum is passed in and returned. The readers of values set their results only on success, so
 * a refused line leaves the caller's variables alone.
 */
#include "VMTFileLines.h"

#include "CRC32Generator.h"
#include "Format.h"
#include "SingleValue.h"

#include <cstring>

namespace {

const QLatin1String VMTTextMarker(";Verimo Linarisation table");
constexpr qsizetype VMTSniffBytes = 1024;

// A field as a number with the format's separator or '.', rounded to single precision.
bool ReadVMTFieldNumber(QStringView Field, const TFormatSettings &Format, double &Value)
{
    if (Field.trimmed().isEmpty())
        return false;
    // With a comma as the format's separator, "2,5" is read by the first attempt and "2.5" by the
    // second.
    TFormatSettings point = Format;
    point.DecimalSeparator = QLatin1Char('.');
    double v = 0;
    if (!TryStrToFloat(Field.toString(), v, Format) && !TryStrToFloat(Field.toString(), v, point))
        return false;
    float single = 0;
    if (!TryToSingle(v, single))
        return false;
    Value = double(single);
    return true;
}

// The first two fields of a line split at Separator, both numbers.
bool ReadVMTFieldPair(const QString &Line, QChar Separator, const TFormatSettings &Format, double &Input,
                      double &Output)
{
    // For "1;2;3" first is 1 and second is 3, so the fields are "1" and "2" and the rest is
    // ignored. Without a second separator, the length -1 takes everything up to the end.
    const qsizetype first = Line.indexOf(Separator);
    const QStringView inField = first < 0 ? QStringView(Line) : QStringView(Line).left(first);
    if (first < 0)
        return false;
    const qsizetype second = Line.indexOf(Separator, first + 1);
    const QStringView outField = QStringView(Line).mid(first + 1, second < 0 ? -1 : second - first - 1);
    double in = 0;
    double out = 0;
    if (!ReadVMTFieldNumber(inField, Format, in) || !ReadVMTFieldNumber(outField, Format, out))
        return false;
    Input = in;
    Output = out;
    return true;
}

} // namespace

TVMTFileType SniffVMTFileType(const QByteArray &Bytes)
{
    const QString head = QString::fromUtf8(Bytes.left(VMTSniffBytes));
    // The root name is tested first, so an XML file that also contains "Source" and "Output" is
    // not taken for CSV.
    if (head.contains(QLatin1String("VMT_Settings_File")))
        return head.contains(QLatin1String("DeviceDatas")) ? vmtft_SysDefFile : vmtft_XMLFile;
    if (head.contains(QLatin1String("Source")) && head.contains(QLatin1String("Output")))
        return vmtft_CSVFile;
    if (head.contains(VMTTextMarker))
        return vmtft_TEXTFile;
    return vmtft_NotDefined;
}

bool ReadVMTCsvHeader(const QString &Line, QChar ListSeparator, QString &InputUnit, QString &OutputUnit)
{
    if (!Line.contains(QLatin1String("Source")) || !Line.contains(QLatin1String("Output")))
        return false;
    InputUnit.clear();
    OutputUnit.clear();
    const QLatin1String sourceOpen("Source [");
    if (const qsizetype open = Line.indexOf(sourceOpen); open >= 0) {
        const qsizetype from = open + sourceOpen.size();
        // A "]" inside the unit is passed over. In "Source [a]b];Output [c]" the first one is
        // followed by "b", so the search goes on and the unit is "a]b".
        for (qsizetype close = Line.indexOf(QLatin1Char(']'), from); close >= 0;
             close = Line.indexOf(QLatin1Char(']'), close + 1)) {
            const QChar next = close + 1 < Line.size() ? Line.at(close + 1) : QChar();
            if (next == QLatin1Char(';') || next == ListSeparator) {
                InputUnit = Line.mid(from, close - from);
                break;
            }
        }
    }
    const QLatin1String outputOpen("Output [");
    if (const qsizetype open = Line.indexOf(outputOpen); open >= 0) {
        const qsizetype from = open + outputOpen.size();
        const qsizetype close = Line.indexOf(QLatin1Char(']'), from);
        OutputUnit = close < 0 ? QString() : Line.mid(from, close - from);
    }
    return true;
}

bool ReadVMTCsvLine(const QString &Line, const TFormatSettings &Format, double &Input, double &Output)
{
    return ReadVMTFieldPair(Line, QLatin1Char(';'), Format, Input, Output);
}

bool ReadVMTTextLine(const QString &Line, const TFormatSettings &Format, double &Input, double &Output)
{
    // Trimming keeps a leading space from making an empty first field. Two spaces between the
    // numbers still make an empty second field, and the line is refused.
    return ReadVMTFieldPair(Line.trimmed(), QLatin1Char(' '), Format, Input, Output);
}

QString VMTCsvHeader(const QString &InputUnit, const QString &OutputUnit)
{
    // The two-argument arg replaces both places in one pass, so a "%2" inside the input unit stays
    // as it is.
    return QStringLiteral("Source [%1];Output [%2]").arg(InputUnit, OutputUnit);
}

QString VMTCsvLine(double Input, double Output, const TFormatSettings &Format)
{
    TFormatSettings fs = Format;
    if (fs.DecimalSeparator == QLatin1Char(';'))
        fs.DecimalSeparator = QLatin1Char('.'); // a ';' decimal would split the value
    // The parameter Format hides the function of that name, hence the "::".
    return ::Format(QStringLiteral("%f;%f"), {Input, Output}, fs);
}

uint32_t VMTPointCrc(const TCRC_Generator &Generator, double Input, double Output, uint32_t Crc)
{
    for (const double value : {Input, Output}) {
        const float single = static_cast<float>(value);
        uint32_t bits = 0;
        std::memcpy(&bits, &single, sizeof bits);
        // Shifting fixes the byte order whatever the machine's own is: 1.0 has the bits 3F800000
        // and is fed as 00, 00, 80, 3F.
        for (int b = 0; b < 4; ++b)
            Crc = Generator.ReCountCRC(uint8_t(bits >> (8 * b)), Crc);
    }
    return Crc;
}
