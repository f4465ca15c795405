// The line-oriented layouts of the parameter files: CSV and text. Both carry
// parameter numbers and values only (no checksum, no units, no names) and are
// meant to be edited by hand or exchanged with spreadsheets.
#include "ParameterSaveAndLoaders.h"

#include "Format.h"
#include "HARTNameTables.h"
#include "SingleValue.h"
#include "TextFileDecoding.h"

#include <QLoggingCategory>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcParameterFiles)

namespace {

const QLatin1String LineEnd("\r\n");
const QLatin1String CsvColumn1("Parameter Identification Number");
const QLatin1String CsvColumn2("Parameter Type");
const QLatin1String CsvColumn3("Parameter Value");
// The text layout's header: the bracket line, TAG, DESCRIPTOR, MESSAGE and
// RECORD_NUMBER; the first item follows on the next line.
constexpr qsizetype TxtHeaderLines = 5;
const std::array<QLatin1String, 4> TxtHeaderKeys = {QLatin1String("TAG="), QLatin1String("DESCRIPTOR="),
                                                    QLatin1String("MESSAGE="), QLatin1String("RECORD_NUMBER=")};
const QLatin1String TxtTypeIdKey("TypeID=");
const QLatin1String TxtValueKey("_VALUE");

bool HasLineBreak(const QString &Text)
{
    return Text.contains(QLatin1Char('\r')) || Text.contains(QLatin1Char('\n'));
}

// A NUL inside a text: no device text and no file of this program holds one (trailing
// NULs pad a four-character text, as older files may write it).
bool HasInnerNul(const QString &Text)
{
    qsizetype end = Text.size();
    while (end > 0 && Text.at(end - 1).isNull())
        --end;
    return QStringView(Text).left(end).contains(QChar(0));
}

// Line Index (from 0) of a file as it stands, for the message of a refused file.
QString LinePlace(qsizetype Index, const QString &Line)
{
    constexpr qsizetype Shown = 120;
    QString text = Line;
    text.replace(QChar(0), QStringLiteral("<NUL>"));
    return QStringLiteral("Line %1: %2").arg(Index + 1).arg(text.size() > Shown ? text.left(Shown) + "..." : text);
}

// A decimal integer with an optional sign, blanks around allowed.
bool TryDecimalInt(QStringView Text, int32_t &Value)
{
    const QStringView t = Text.trimmed();
    qsizetype first = 0;
    if (!t.isEmpty() && (t.front() == QLatin1Char('+') || t.front() == QLatin1Char('-')))
        first = 1;
    if (first >= t.size())
        return false;
    for (qsizetype i = first; i < t.size(); ++i)
        if (t.at(i) < QLatin1Char('0') || t.at(i) > QLatin1Char('9'))
            return false;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, 10);
    if (!ok || v < INT32_MIN || v > INT32_MAX)
        return false;
    Value = int32_t(v);
    return true;
}

// Reads the numbers of a line-oriented file. The file does not record the
// decimal separator it was written with, so every separator the format settings
// allow is accepted, the snapshot's first: a file reloads with the same values
// whatever the reader's own separator. Numbers are written without thousand
// separators, so only one separator can fit a written number.
class TFileNumberReader
{
public:
    explicit TFileNumberReader(const TFormatSettings &Snapshot)
    {
        for (const QChar sep : {Snapshot.DecimalSeparator, QChar(u'.'), QChar(u','), QChar(u';')}) {
            bool known = false;
            for (const TFormatSettings &s : FSettings)
                known = known || s.DecimalSeparator == sep;
            if (known || sep.isNull())
                continue;
            TFormatSettings s = TFormatSettings::Invariant();
            s.DecimalSeparator = sep;
            FSettings.push_back(s);
        }
    }

    // False for a text that is no number, and for values a parameter cannot hold
    // (not finite, beyond single precision, an integer beyond 64 bits).
    bool Read(const QString &Text, TParamValueType Type, float &Value) const
    {
        for (const TFormatSettings &s : FSettings) {
            double v = 0;
            if (!TryStrToFloat(Text, v, s))
                continue;
            int64_t whole = 0;
            return TryToSingle(v, Value) && (Type != t_pvalue_integer || TryTruncToInt64(v, whole));
        }
        return false;
    }

private:
    std::vector<TFormatSettings> FSettings;
};

// One value line of a file, as read.
struct TLoadedValueLine
{
    int32_t Number = 0;
    TParamValueType Type = t_pvalue_single;
    float Value = 0;
    QString Text;
};

void FillLoadedParam(TParameterItem *Item, const TLoadedValueLine &Line)
{
    Item->SetParameterNumberID(Line.Number);
    Item->SetValueType(Line.Type);
    switch (Line.Type) {
    case t_pvalue_single:
        Item->AssignValueChecked(Line.Value);
        break;
    case t_pvalue_integer:
        Item->SetValueTruncated(Line.Value);
        break;
    default:
        Item->SetValueInStr(Line.Text);
        break;
    }
    Item->ValueChangeOK();
}

// The value text both layouts write: a float with six decimals, an integer cut
// toward zero, a text unchanged (a four-character text without the zero bytes
// that pad it, which read back to the same value).
QString ParamValueText(const TParameterItem *Item, const TFormatSettings &Settings)
{
    switch (Item->ValueType()) {
    case t_pvalue_single:
        return Format(QStringLiteral("%.6f"), {double(Item->Value())}, Settings);
    case t_pvalue_integer: {
        int64_t i = 0;
        return Format(QStringLiteral("%d"), {TryTruncToInt64(Item->Value(), i) ? i : int64_t(0)}, Settings);
    }
    case t_pvalue_string4: {
        QString text = Item->ValueInStr();
        while (text.endsWith(QChar(0)))
            text.chop(1);
        return text;
    }
    default:
        return Item->ValueInStr();
    }
}

QString ParamNumberText(const TParameterItem *Item, const TFormatSettings &Settings)
{
    return Format(QStringLiteral("P%0.2d"), {Item->ParameterNumberID()}, Settings);
}

// ---------------------------------------------------------------- CSV

// A field that holds the separator or a quote is quoted, a quote inside doubled,
// as spreadsheets read and write it.
QString CSVFieldText(const QString &Text, QChar L)
{
    if (!Text.contains(L) && !Text.contains(QLatin1Char('"')))
        return Text;
    QString quoted = Text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString CSVHeaderLine(QChar L)
{
    return CsvColumn1 + L + CsvColumn2 + L + CsvColumn3;
}

// False when the value holds a line break, which the layout cannot carry.
bool WriteParamItemToCSV(QString &Out, const TParameterItem *Item, const TFormatSettings &Settings)
{
    const QString value = ParamValueText(Item, Settings);
    if (HasLineBreak(value))
        return false;
    const QChar L = Settings.ListSeparator;
    Out += ParamNumberText(Item, Settings) + L + QString::number(int(Item->ValueType())) + L
           + CSVFieldText(value, L) + LineEnd;
    return true;
}

// The field that starts at Pos: up to the next L or the end of the line. A field
// that begins with '"' is quoted: it ends at the next single '"' ("" stands for
// one '"') and only L or the end of the line may follow it. Pos moves past the
// field's separator. Nothing when no field starts at Pos (the line ended before)
// or the quoting is broken.
std::optional<QString> GetCSVField(const QString &Line, qsizetype &Pos, QChar L)
{
    const qsizetype n = Line.size();
    if (Pos > n)
        return std::nullopt;
    if (Pos < n && Line.at(Pos) == QLatin1Char('"')) {
        QString field;
        qsizetype i = Pos + 1;
        for (;;) {
            if (i >= n)
                return std::nullopt;
            const QChar c = Line.at(i);
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && Line.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            field += c;
            ++i;
        }
        if (i < n && Line.at(i) != L)
            return std::nullopt;
        Pos = i + 1;
        return field;
    }
    qsizetype end = Line.indexOf(L, Pos);
    if (end < 0)
        end = n;
    QString field = Line.mid(Pos, end - Pos);
    Pos = end + 1;
    return field;
}

bool IsCSVHeader(const QString &Line, QChar L)
{
    qsizetype pos = 0;
    const auto c1 = GetCSVField(Line, pos, L);
    const auto c2 = GetCSVField(Line, pos, L);
    const auto c3 = GetCSVField(Line, pos, L);
    return c1 && c2 && c3 && *c1 == CsvColumn1 && *c2 == CsvColumn2 && *c3 == CsvColumn3;
}

// "P<number>", L, type, L, value. A text value is taken as it stands; a number
// type needs a number that fits it. Further fields are ignored.
bool ParseCSVLine(const QString &Line, QChar L, const TFileNumberReader &Numbers, TLoadedValueLine &Out)
{
    qsizetype pos = 0;
    const auto f1 = GetCSVField(Line, pos, L);
    if (!f1 || f1->isEmpty())
        return false;
    const qsizetype p = f1->indexOf(QLatin1Char('P'));
    if (p < 0 || !TryDecimalInt(QStringView(*f1).mid(p + 1), Out.Number))
        return false;
    const auto f2 = GetCSVField(Line, pos, L);
    if (!f2)
        return false;
    int32_t type = 0;
    if (!TryDecimalInt(*f2, type))
        type = t_pvalue_single;
    if (type < t_pvalue_single || type > t_pvalue_string)
        return false;
    Out.Type = TParamValueType(type);
    const auto f3 = GetCSVField(Line, pos, L);
    if (!f3)
        return false;
    if (IsTextValueType(Out.Type)) {
        Out.Value = 0;
        Out.Text = *f3;
        return !HasInnerNul(Out.Text);
    }
    return !f3->isEmpty() && Numbers.Read(*f3, Out.Type, Out.Value);
}

// ---------------------------------------------------------------- text

bool WriteParamItemToTXT(QString &Out, const TParameterItem *Item, const TFormatSettings &Settings)
{
    const QString value = ParamValueText(Item, Settings);
    if (HasLineBreak(value))
        return false;
    Out += ParamNumberText(Item, Settings) + TxtValueKey + QLatin1Char('=') + value + LineEnd;
    return true;
}

struct TTxtHeader
{
    QString Bracket;
    std::array<std::optional<QString>, 3> Texts; // tag, descriptor, message
    int32_t RecordNumber = -1;
    // The header line that gives the count as the file has it, for a refusal; empty
    // without one.
    QString RecordNumberPlace;
};

// Line 1: "[...]"; lines 2 to 5: the keys, each line taking the key that comes
// first in it. Recognised when line 1 holds '[' before ']' or a key was found.
bool ParseTXTHeader(const QStringList &Lines, TTxtHeader &Header)
{
    if (Lines.size() < TxtHeaderLines)
        return false;
    const QString &first = Lines.at(0);
    const qsizetype open = first.indexOf(QLatin1Char('['));
    const qsizetype close = first.indexOf(QLatin1Char(']'));
    const bool bracket = open >= 0 && close > open;
    if (bracket)
        Header.Bracket = first.mid(open + 1, close - open - 1);
    bool anyKey = false;
    for (qsizetype l = 1; l < TxtHeaderLines; ++l) {
        const QString &line = Lines.at(l);
        qsizetype at = -1;
        size_t key = 0;
        for (size_t k = 0; k < TxtHeaderKeys.size(); ++k) {
            const qsizetype i = line.indexOf(TxtHeaderKeys[k]);
            if (i >= 0 && (at < 0 || i < at)) {
                at = i;
                key = k;
            }
        }
        if (at < 0)
            continue;
        anyKey = true;
        const QString rest = line.mid(at + TxtHeaderKeys[key].size());
        if (key < Header.Texts.size())
            Header.Texts[key] = rest;
        else {
            if (!TryDecimalInt(rest, Header.RecordNumber))
                Header.RecordNumber = -1;
            Header.RecordNumberPlace = LinePlace(l, line);
        }
    }
    return bracket || anyKey;
}

// "P<number>_VALUE=<value>": the number and everything after the first '='. A
// line without a parameter number is not a value line.
bool ParseTXTLine(const QString &Line, int32_t &Number, QString &ValueText)
{
    if (Line.isEmpty())
        return false;
    const qsizetype p = Line.indexOf(QLatin1Char('P'));
    const qsizetype v = Line.indexOf(TxtValueKey);
    if (p < 0 || v < 0 || p > v || !TryDecimalInt(QStringView(Line).mid(p + 1, v - p - 1), Number))
        return false;
    const qsizetype eq = Line.indexOf(QLatin1Char('='), v);
    if (eq < 0)
        return false;
    ValueText = Line.mid(eq + 1);
    return true;
}

// The layout carries no value type. A parameter the target holds as a text is
// read as that text, whatever it looks like; otherwise a number reads as a float
// (the matching converts it to the target's type) and anything else as a text.
// False when the target holds a number and the text does not read as one.
bool InterpretTXTValue(const QString &ValueText, const TParameterItem *Target, const TFileNumberReader &Numbers,
                       TLoadedValueLine &Out)
{
    Out.Value = 0;
    Out.Text = ValueText;
    if (HasInnerNul(ValueText))
        return false;
    if (Target && IsTextValueType(Target->ValueType())) {
        Out.Type = Target->ValueType();
    } else if (Numbers.Read(ValueText, t_pvalue_single, Out.Value)) {
        Out.Type = t_pvalue_single;
        Out.Text.clear();
    } else if (Target) {
        return false;
    } else {
        Out.Value = 0;
        Out.Type = ValueText.size() < 5 ? t_pvalue_string4 : t_pvalue_string;
    }
    return true;
}

} // namespace

// ================================================================ writers

int32_t TParameterSaveAndLoader::SaveParamsToCSV(QByteArray &Bytes)
{
    Bytes.clear();
    const int32_t selected = BeginParamWriter();
    if (selected < 1)
        return 0;
    const TFormatSettings fs = SnapshotFormatSettings();
    QString out = CSVHeaderLine(fs.ListSeparator) + LineEnd;
    return WriteParamLines(Bytes, out, selected, "CSV", [&](QString &Out, const TParameterItem *p) {
        return WriteParamItemToCSV(Out, p, fs);
    });
}

int32_t TParameterSaveAndLoader::SaveParamsToTXT(QByteArray &Bytes)
{
    Bytes.clear();
    const int32_t selected = BeginParamWriter();
    if (selected < 1)
        return 0;
    const TFormatSettings fs = SnapshotFormatSettings();
    const TDeviceIdentData *info = DeviceInfo();
    const QString texts[] = {info ? info->Tag() : QString(), info ? info->Descriptor() : QString(),
                             info ? info->Messages() : QString()};
    for (const QString &t : texts) {
        if (HasLineBreak(t)) {
            qCWarning(lcParameterFiles) << "text file not written: the device identity holds a line break";
            SetSaveError(parfile::ErrLineBreakInText);
            return 0;
        }
    }
    QString out = QLatin1Char('[') + Format(QStringLiteral("TypeID=%d"), {uint32_t(info ? info->TypeID() : 0)}, fs)
                  + QLatin1Char(']') + LineEnd;
    for (size_t k = 0; k < 3; ++k)
        out += TxtHeaderKeys[k] + texts[k] + LineEnd;
    out += TxtHeaderKeys[3] + QString::number(selected) + LineEnd;
    return WriteParamLines(Bytes, out, selected, "text", [&](QString &Out, const TParameterItem *p) {
        return WriteParamItemToTXT(Out, p, fs);
    });
}

int32_t TParameterSaveAndLoader::WriteParamLines(
    QByteArray &Bytes, QString &Out, int32_t Selected, const char *FileKind,
    const std::function<bool(QString &Out, const TParameterItem *Item)> &WriteLine)
{
    bool lineBreak = false;
    int32_t refused = 0;
    const int32_t written = WriteSelectedParams([&](TParameterItem *p) {
        if (!WriteLine(Out, p) && !lineBreak) {
            lineBreak = true;
            refused = p->ParameterNumberID();
        }
    });
    if (lineBreak) {
        qCWarning(lcParameterFiles) << FileKind << "file not written: the text of parameter" << refused
                                    << "holds a line break";
        SetSaveError(parfile::ErrLineBreakInText);
        return 0;
    }
    EndParamWriter(Selected, written);
    Bytes = Out.toUtf8();
    return written;
}

// ================================================================ readers

int32_t TParameterSaveAndLoader::LoadParamsFromCSV(const QByteArray &Bytes)
{
    const QString text = DecodeTextFileBytes(Bytes);
    const QStringList lines = SplitTextFileLines(text);
    if (lines.isEmpty())
        return FailLoad(parfile::ErrFileMissing);
    const TFormatSettings fs = SnapshotFormatSettings();
    const QChar L = fs.ListSeparator;
    if (!IsCSVHeader(lines.first(), L))
        return FailLoad(parfile::ErrHeaderNotRecognised);
    FParamSaveLoadSettingsClass->SetLoadedFileType(lft_CSVFile);

    const TFileNumberReader numbers(fs);
    TParameterItems *items = EnsureTempHolder()->Parameters();
    items->Clear();
    const auto total = int32_t(lines.size());
    int32_t read = 0;
    int32_t added = 0;
    DoLoadProgress(total, 0);
    if (TextEndsInCutLine(text))
        return FailLoad(parfile::ErrCutLine);
    for (int32_t i = 1; i < total; ++i) {
        TLoadedValueLine line;
        if (lines.at(i).trimmed().isEmpty())
            continue;
        if (!ParseCSVLine(lines.at(i), L, numbers, line)) {
            items->Clear();
            return FailLoad(parfile::ErrUnreadableValue, LinePlace(i, lines.at(i)));
        }
        {
            ++read;
            if (TParameterItem *p = items->AddUsed()) {
                ++added;
                p->SetParamGroup(pt_NotDefined);
                FillLoadedParam(p, line);
            }
        }
        DoLoadProgress(total, i);
    }

    if (read == 0) {
        items->Clear();
        return FailLoad(parfile::ErrNoneReadNoRecordNumber);
    }
    if (read != added) {
        items->Clear();
        return FailLoad(parfile::ErrFewerThanRecords);
    }
    ResetLoadError(parfile::ErrNone);
    const int32_t applied = ProcessLoadedParameters();
    DoLoadComplete(applied);
    return applied;
}

int32_t TParameterSaveAndLoader::LoadParamsFromTXT(const QByteArray &Bytes)
{
    const QString text = DecodeTextFileBytes(Bytes);
    const QStringList lines = SplitTextFileLines(text);
    if (lines.isEmpty())
        return FailLoad(parfile::ErrFileMissing);
    TTxtHeader header;
    if (!ParseTXTHeader(lines, header))
        return FailLoad(parfile::ErrHeaderNotRecognised);
    FParamSaveLoadSettingsClass->SetLoadedFileType(lft_TEXTFile);

    // ---- identity: the maker's device of the bracket's type id
    ClearLoadedDeviceInfo();
    TDeviceIdentData *info = LoadedDeviceInfo();
    info->SetFactoryID(hartnames::MakerFactoryID);
    info->SetFactoryName(GetFactoryStrByID(hartnames::MakerFactoryID, 0));
    int32_t typeId = 0;
    if (const qsizetype k = header.Bracket.indexOf(TxtTypeIdKey);
        k < 0 || !TryDecimalInt(QStringView(header.Bracket).mid(k + TxtTypeIdKey.size()), typeId) || typeId < 0
        || typeId > 0xFFFF)
        typeId = 0;
    info->SetTypeID(uint16_t(typeId));
    info->SetTypeName(header.Bracket);
    if (header.Texts[0])
        info->SetTag(*header.Texts[0]);
    if (header.Texts[1])
        info->SetDescriptor(*header.Texts[1]);
    if (header.Texts[2])
        info->SetMessages(*header.Texts[2]);
    DoLoadedDeviceInfo();
    if (MonitoringDeviceInfoIsMatchOn() && !CheckLoadedDeviceIdentity(info) && !AskLoadedDevicesMismatch())
        return FailLoad(parfile::ErrOtherDevice);

    // ---- values into the temporary container
    const TFormatSettings fs = SnapshotFormatSettings();
    const TFileNumberReader numbers(fs);
    const TParameterHolder *target = SaveLoadParameterHolder();
    TParameterItems *items = EnsureTempHolder()->Parameters();
    items->Clear();
    const int32_t recordNumber = header.RecordNumber;
    int32_t read = 0;
    int32_t added = 0;
    DoLoadProgress(recordNumber, 0);
    if (TextEndsInCutLine(text))
        return FailLoad(parfile::ErrCutLine);
    for (qsizetype i = TxtHeaderLines; i < lines.size(); ++i) {
        TLoadedValueLine line;
        QString valueText;
        if (lines.at(i).trimmed().isEmpty())
            continue;
        if (!ParseTXTLine(lines.at(i), line.Number, valueText)
            || !InterpretTXTValue(valueText, target ? target->Parameters()->GetItemByPID(line.Number) : nullptr,
                                  numbers, line)) {
            items->Clear();
            return FailLoad(parfile::ErrUnreadableValue, LinePlace(i, lines.at(i)));
        }
        {
            ++read;
            if (TParameterItem *p = items->AddUsed()) {
                ++added;
                FillLoadedParam(p, line);
            }
        }
        DoLoadProgress(recordNumber, int32_t(i - TxtHeaderLines + 1));
    }

    if (read == 0) {
        items->Clear();
        if (recordNumber >= 1)
            return FailLoad(parfile::ErrNoneReadWithRecords);
        if (recordNumber == -1)
            return FailLoad(parfile::ErrNoneReadNoRecordNumber);
        return FailLoad(parfile::ErrNoneReadZeroRecords);
    }
    // Fewer values than the file says it holds: it was cut short or damaged, and part of
    // a configuration is never applied.
    if (!AcceptRecordCounts(read, added, recordNumber, header.RecordNumberPlace))
        return 0;
    ResetLoadError(parfile::ErrNone);
    const int32_t applied = ProcessLoadedParameters();
    DoLoadComplete(applied);
    return applied;
}
