// The flat parameter list document, the value node of recordings and the value
// text of the collection.

#include "ParameterHolder.h"

#include "DateTimeUtils.h"
#include "Exceptions.h"
#include "Format.h"
#include "SingleValue.h"
#include "XmlDocumentBytes.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <cmath>
#include <cstring>
#include <vector>

// Moves the parameter collection to and from XML in three shapes: the full list document, a text
// of values under a root the caller names, and a value node inside a recording. The writers share
// ValueText, and the numbers go through ParameterListFormatSettings in both directions. Loading
// the full list is tolerant: once the document's structure is accepted, an unreadable attribute is
// reported and ignored while the rest of the item is kept. Loading a recording node is all or
// nothing: the collection's state is saved first and put back when the node is refused.
Q_LOGGING_CATEGORY(lcParameterList, "verimo.parameters.list")

namespace {

// The saver writes this name and LoadFromStream looks for exactly it, so changing it makes
// existing list files load nothing.
constexpr const char *RootElementName = "Verimo_Parameter_Settings_Data_Block";
// Written into the document only; LoadFromStream does not look at the version.
constexpr const char *ListVersion = "2.0.0.0";

// Group names in value order; pt_NotDefined has the empty name.
constexpr const char *GroupNames[] = {"",        "Normal", "Information",      "Calibration", "Service",
                                      "Test",    "Simulation", "User_Calibration", "Hidden"};

// A missing attribute gives an empty text here, the same as an empty one. Where the two must
// differ, test the attribute itself.
QString AttrText(const pugi::xml_node &Node, const char *Name)
{
    return QString::fromUtf8(Node.attribute(Name).value());
}

// Present and not empty.
bool AttrGiven(const pugi::xml_node &Node, const char *Name, QString &Text)
{
    const pugi::xml_attribute a = Node.attribute(Name);
    // Text is left as it was on false, so a caller that reuses one variable must look at the
    // result first.
    if (!a || !*a.value())
        return false;
    Text = QString::fromUtf8(a.value());
    return true;
}

void SetAttr(pugi::xml_node Node, const char *Name, const QString &Value)
{
    // Appends without looking for an attribute of that name, so a second call with the same name
    // would write it twice. pugixml copies the text, so the temporary UTF-8 buffer may go away
    // after the call.
    Node.append_attribute(Name).set_value(Value.toUtf8().constData());
}

QString BoolText(bool Value)
{
    return Value ? QStringLiteral("true") : QStringLiteral("false");
}

// "true"/"false" in any case, or an integer (non-zero is true).
bool ReadBool(const QString &Text, bool &Value)
{
    // Surrounding blanks are dropped first. "TRUE" and "2" give true, "0" gives false, and "yes"
    // is unreadable and leaves Value untouched.
    const QString t = Text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        Value = true;
        return true;
    }
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        Value = false;
        return true;
    }
    int32_t i = 0;
    if (!TryStrToInt(t, i))
        return false;
    Value = i != 0;
    return true;
}

bool ReadIntRange(const QString &Text, int32_t Low, int32_t High, int32_t &Value)
{
    // Both bounds are inclusive, and Value changes only on success, so callers can preset a
    // fallback.
    int32_t i = 0;
    if (!TryStrToInt(Text, i) || i < Low || i > High)
        return false;
    Value = i;
    return true;
}

bool ReadSingle(const QString &Text, const TFormatSettings &Settings, float &Value)
{
    // Read as a double first and then narrowed, so a number that TryToSingle does not accept
    // counts as unreadable.
    double d = 0;
    return TryStrToFloat(Text, d, Settings) && TryToSingle(d, Value);
}

QString NumberText(float Value, const TFormatSettings &Settings)
{
    return FloatToStr(double(Value), Settings);
}

// The value as the list and the value exchanges write it: type 0 a number, type 1
// the value cut to an integer, types 2 and 3 the value text.
QString ValueText(const TParameterItem *Item, const TFormatSettings &Settings)
{
    // For the integer type 12.9 is written as "12" and -3.7 as "-3". A value that cannot be cut to
    // 64 bits, such as NaN, falls back to the plain number text.
    switch (Item->ValueType()) {
    case t_pvalue_integer: {
        int64_t i = 0;
        if (TryTruncToInt64(Item->Value(), i))
            return QString::number(i);
        return NumberText(Item->Value(), Settings);
    }
    case t_pvalue_string4:
    case t_pvalue_string:
        return Item->ValueInStr();
    default:
        return NumberText(Item->Value(), Settings);
    }
}

// A group as an integer, or one of the group names (exactly); 0 when neither.
int32_t ReadGroup(const QString &Text)
{
    // The number is tried first: "3" and "Calibration" both give 3. "300" is out of range and
    // matches no name, so it gives 0. Numbers 9 to 255 are returned as they are, although no name
    // belongs to them.
    int32_t group = 0;
    if (ReadIntRange(Text, 0, 255, group))
        return group;
    for (int32_t i = 0; i < int32_t(std::size(GroupNames)); ++i)
        if (Text == QLatin1String(GroupNames[i]))
            return i;
    return 0;
}

// pugixml's write callback cannot return an error, so a failed or short write is kept in Failed
// and the caller must check it after save. Once set, later chunks are dropped. The device is not
// owned.
struct TQIODeviceWriter final : pugi::xml_writer
{
    explicit TQIODeviceWriter(QIODevice *Device) : Device(Device) {}
    void write(const void *data, size_t size) override
    {
        if (Failed)
            return;
        if (Device->write(static_cast<const char *>(data), qint64(size)) != qint64(size))
            Failed = true;
    }
    QIODevice *Device;
    bool Failed = false;
};

// ReadListItem is the counterpart: an attribute added or renamed here needs the same change there.
// Unused and read-only parameters are written too.
void WriteListItem(pugi::xml_node Node, const TParameterItem *p, const TFormatSettings &fs)
{
    const TParamValueType type = p->ValueType();
    SetAttr(Node, "ID", QString::number(p->ParameterNumberID()));
    SetAttr(Node, "Used", BoolText(p->Used()));
    SetAttr(Node, "Name", p->Name());
    SetAttr(Node, "Description", p->Description());
    SetAttr(Node, "DigitSegmentedType", QString::number(int(p->DigitSegmentedType())));
    SetAttr(Node, "Group", QString::number(int(p->ParamGroup())));
    SetAttr(Node, "Type", QString::number(int(type)));
    // Only t_pvalue_string has its default written as text. The four-character type writes the
    // number that holds its packed characters, and ReadListItem reads it back as a number.
    SetAttr(Node, "DefaultValue", type == t_pvalue_string ? p->DefaultValueInStr() : NumberText(p->DefaultValue(), fs));
    SetAttr(Node, "MaxValue", NumberText(p->MaxValue(), fs));
    SetAttr(Node, "MaxValueCheck", BoolText(p->MaxValueCheck()));
    SetAttr(Node, "MinValue", NumberText(p->MinValue(), fs));
    SetAttr(Node, "MinValueCheck", BoolText(p->MinValueCheck()));
    SetAttr(Node, "Value", ValueText(p, fs));
    if (type == t_pvalue_string)
        SetAttr(Node, "MaxStrLength", QString::number(p->ValueInStrMaxLength()));
    SetAttr(Node, "Decimal", QString::number(p->ValueDecimalNum()));
    // The unit and its code are answered only while the unit is visible, so a hidden unit's text
    // is not carried into the file.
    SetAttr(Node, "Unit", p->ValueUnitDim());
    SetAttr(Node, "UnitCode", QString::number(p->ValueUnitDimCode()));
    SetAttr(Node, "UnitVisible", BoolText(p->ValueUnitDimVisible()));
    // Only the low byte holds the security bits: a level of 0x0180 is written as 128.
    SetAttr(Node, "SLCode", QString::number(p->SecurityLevel() & 0xFF));
    if (p->LastChangedExcludedOn())
        SetAttr(Node, "ExceptTimeStampON", QStringLiteral("true"));
}

// Serves both the value text and the recording node, whose readers need the type and the value of
// an item; a change here affects both formats.
void WriteValueItem(pugi::xml_node Node, const TParameterItem *p, const TFormatSettings &fs)
{
    SetAttr(Node, "ID", QString::number(p->ParameterNumberID()));
    SetAttr(Node, "Type", QString::number(int(p->ValueType())));
    SetAttr(Node, "Value", ValueText(p, fs));
}

bool IsXmlName(const QString &Name)
{
    // Narrower than XML itself: ASCII letters, digits, dot, underscore and hyphen, not starting
    // with a digit, dot or hyphen. "Values_1" passes, "1Values" does not.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9._-]*$"));
    return name.match(Name).hasMatch();
}

QString ParamLabel(int32_t Number)
{
    // An item without an ID attribute keeps the number -1 and is named by the first text in
    // messages.
    return Number < 0 ? QStringLiteral("Parameter without number") : QStringLiteral("P%1").arg(Number);
}

} // namespace

const TFormatSettings &ParameterListFormatSettings()
{
    // Built once, on first use, from invariant settings rather than the user's. Decimal comma and
    // dot for thousands therefore stay the same on each machine, and a list saved under one locale
    // reads under another.
    static const TFormatSettings settings = [] {
        TFormatSettings s = TFormatSettings::Invariant();
        s.DecimalSeparator = QLatin1Char(',');
        s.ThousandSeparator = QLatin1Char('.');
        s.ListSeparator = QLatin1Char(';');
        return s;
    }();
    return settings;
}

// ---------------------------------------------------------------- value-item reader

bool ReadValueItem(const pugi::xml_node &Node, TParamValueItemData &Data, const TFormatSettings &Settings)
{
    // Starts from a fresh record, so nothing from an earlier item survives in a reused Data. After
    // a false result some fields may already be filled.
    Data = TParamValueItemData();
    if (!Node || Node.type() != pugi::node_element || std::strcmp(Node.name(), "Item") != 0)
        return false;
    QString text;
    // A missing or empty ID is accepted and leaves the number the record starts with; only a given
    // text that is not an integer refuses the item.
    if (AttrGiven(Node, "ID", text) && !TryStrToInt(text, Data.ParamNumberID))
        return false;
    if (AttrGiven(Node, "Group", text))
        Data.Group = ReadGroup(text);
    // An unreadable code does not refuse the item but counts as 0, which the next step may still
    // replace.
    if (!AttrGiven(Node, "SLCode", text) || !TryStrToInt(text, Data.SLCode))
        Data.SLCode = 0;
    // 128 is bit 7, the read-only bit of the security byte. An information item without a code is
    // therefore read-only, the same rule ReadListItem applies.
    if (Data.Group == pt_Info && Data.SLCode == 0)
        Data.SLCode = 128;
    const pugi::xml_attribute typeAttr = Node.attribute("Type");
    const pugi::xml_attribute valueAttr = Node.attribute("Value");
    if (!typeAttr || !valueAttr)
        return false;
    if (!TryStrToInt(QString::fromUtf8(typeAttr.value()), Data.ValueType))
        return false;
    const QString value = QString::fromUtf8(valueAttr.value());
    switch (Data.ValueType) {
    case t_pvalue_single:
    case t_pvalue_integer:
        // The finite check is separate from the conversion, so that an infinity or NaN cannot pass
        // on as a value.
        if (!TryStrToFloat(value, Data.Value, Settings) || !std::isfinite(Data.Value))
            return false;
        Data.ValueStr = FloatToStr(Data.Value, Settings);
        break;
    case t_pvalue_string4:
    case t_pvalue_string:
        Data.Value = 0;
        Data.ValueStr = value;
        break;
    // A type code outside 0 to 3 does not refuse the item by itself; its value must still be a
    // finite number.
    default:
        if (!TryStrToFloat(value, Data.Value, Settings) || !std::isfinite(Data.Value))
            return false;
        break;
    }
    return true;
}

// ---------------------------------------------------------------- value text of the collection

int32_t TParameterItems::SaveParametersToXML_STR(QString &xml_str, const QString &root_item) const
{
    // Cleared before the checks, so the caller gets an empty text whenever 0 is returned from
    // them.
    xml_str.clear();
    if (root_item.isEmpty() || Count() == 0 || !IsXmlName(root_item) || GetNotReadOnlyItemNum() == 0)
        return 0;
    const TFormatSettings &fs = ParameterListFormatSettings();
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(root_item.toUtf8().constData());
    // This is the size of the whole collection, not the number of Item nodes below. With 10
    // parameters of which 4 are read-only it says 10; LoadParametersFromXML_STR does not read it.
    root.append_child("Record_Number").text().set(Count());
    pugi::xml_node data = root.append_child("Parameters_Data");
    int32_t written = 0;
    for (int32_t i = 0; i < Count(); ++i) {
        const TParameterItem *p = At(i);
        if (p->Used() && !p->ReadOnlyParameter()) {
            WriteValueItem(data.append_child("Item"), p, fs);
            ++written;
        }
    }
    xml_str = QString::fromUtf8(XmlDocumentBytes(doc, "", pugi::format_raw));
    return written;
}

int32_t TParameterItems::LoadParametersFromXML_STR(const QString &xml_str, const QString &root_item)
{
    if (xml_str.isEmpty() || root_item.isEmpty())
        return 0;
    const QByteArray bytes = xml_str.toUtf8();
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default, pugi::encoding_utf8);
    // Malformed text throws here, unlike in LoadFromStream, which reports it and returns 0. A
    // missing root or data element is no exception and gives 0.
    if (!parsed)
        throw EConvertError(QStringLiteral("Parameter values text is not well-formed XML: %1 at offset %2")
                                .arg(QString::fromUtf8(parsed.description()))
                                .arg(qint64(parsed.offset)));
    const pugi::xml_node root = doc.child(root_item.toUtf8().constData());
    if (!root)
        return 0;
    const pugi::xml_node data = root.child("Parameters_Data");
    if (!data)
        return 0;
    const TFormatSettings &fs = ParameterListFormatSettings();
    int32_t count = 0;
    for (const pugi::xml_node child : data.children()) {
        TParamValueItemData item;
        // An unreadable item is passed over and the others are still applied; there is no rollback
        // in this reader.
        if (!ReadValueItem(child, item, fs))
            continue;
        TParameterItem *p = GetItemByPID(item.ParamNumberID);
        if (!p)
            continue;
        if (p->Used() && !p->ReadOnlyParameter()) {
            float value = 0;
            // The parameter's own type decides how the value is taken, not the Type in the text,
            // and this loader leaves the parameter's type alone.
            switch (p->ValueType()) {
            case t_pvalue_single:
                if (TryToSingle(item.Value, value))
                    p->AssignValueChecked(value);
                break;
            case t_pvalue_integer: // a fraction is cut toward zero, never stored
                if (TryToSingle(item.Value, value))
                    p->SetValueTruncated(value);
                break;
            default:
                p->SetValueInStr(item.ValueStr);
                break;
            }
            p->SetCheckedForDownloadUpload(true);
        }
        // Counts each readable item whose number is known, including unused or read-only
        // parameters that were left alone, so the result is not the number of changed values.
        ++count;
    }
    return count;
}

// ---------------------------------------------------------------- list document

void TParameterHolder::Report(const QString &Message)
{
    // Each message goes both to the list the caller can show after a load and to the log. The load
    // functions clear that list when they start.
    FLastLoadMessages << Message;
    qCWarning(lcParameterList).noquote() << Message;
}

int32_t TParameterHolder::SaveToStream(QIODevice *aStream) const
{
    if (!aStream || FParameters->Count() == 0)
        return 0;
    const TFormatSettings &fs = ParameterListFormatSettings();
    // The user's settings format only the creation date and time; the parameter values use the
    // fixed list settings.
    const TFormatSettings user = TFormatSettings::Current();
    // Taken once, so that Date and Time describe the same moment even when saving runs across
    // midnight.
    const TDateTime now = Now();

    pugi::xml_document doc;
    // The declaration is added by hand so that it states the encoding, which must agree with the
    // encoding given to save below.
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version").set_value("1.0");
    decl.append_attribute("encoding").set_value("utf-8");
    pugi::xml_node root = doc.append_child(RootElementName);
    root.append_child("Version").text().set(ListVersion);
    pugi::xml_node creation = root.append_child("Creation");
    SetAttr(creation, "Date", FormatDateTime(QStringLiteral("yyyy.mm.dd"), now, user));
    SetAttr(creation, "Time", FormatDateTime(QStringLiteral("h:nn:ss"), now, user));
    root.append_child("Record_Number").text().set(FParameters->Count());
    pugi::xml_node data = root.append_child("Parameters_Data");
    int32_t written = 0;
    for (int32_t i = 0; i < FParameters->Count(); ++i) {
        WriteListItem(data.append_child("Item"), FParameters->GetItem(i), fs);
        ++written;
    }
    TQIODeviceWriter writer(aStream);
    doc.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
    // Checked only after the whole document went through the writer; the device may already hold a
    // part of it.
    if (writer.Failed)
        throw EFileError(QStringLiteral("Cannot write the parameter list: %1").arg(aStream->errorString()));
    return written;
}

int32_t TParameterHolder::SaveToFile(const QString &File_Name, bool IfFileExitOwerride) const
{
    if (File_Name.isEmpty())
        return 0;
    // An existing file is kept and 0 is returned, the same answer as for an empty collection.
    if (QFileInfo::exists(File_Name) && !IfFileExitOwerride)
        return 0;
    // QSaveFile writes to a temporary file and replaces the target only in commit. If SaveToStream
    // throws, the file object is destroyed without a commit and the old list stays intact.
    QSaveFile file(File_Name);
    if (!file.open(QIODevice::WriteOnly))
        throw EFileError(QStringLiteral("Cannot create %1: %2").arg(File_Name, file.errorString()));
    const int32_t written = SaveToStream(&file);
    if (written == 0) {
        // Nothing to write: an existing file stays as it was.
        file.cancelWriting();
        return 0;
    }
    if (!file.commit())
        throw EFileError(QStringLiteral("Cannot write %1: %2").arg(File_Name, file.errorString()));
    return written;
}

int32_t TParameterHolder::LoadFromFile(const QString &File_Name)
{
    // LoadFromStream clears the messages as well, but the early returns here do not reach it and
    // would leave the messages of the previous load.
    FLastLoadMessages.clear();
    if (File_Name.isEmpty() || !QFileInfo::exists(File_Name))
        return 0;
    QFile file(File_Name);
    if (!file.open(QIODevice::ReadOnly)) {
        Report(QStringLiteral("Cannot open the parameter list %1: %2").arg(File_Name, file.errorString()));
        return 0;
    }
    return LoadFromStream(&file);
}

int32_t TParameterHolder::LoadFromStream(QIODevice *aStream)
{
    FLastLoadMessages.clear();
    if (!aStream)
        return 0;
    const QByteArray bytes = aStream->readAll();
    pugi::xml_document doc;
    // The encoding is detected from the bytes, so a list need not be UTF-8 as the saver writes it.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default, pugi::encoding_auto);
    if (!parsed) {
        Report(QStringLiteral("The parameter list is not well-formed XML (%1 at offset %2); nothing was loaded")
                   .arg(QString::fromUtf8(parsed.description()))
                   .arg(qint64(parsed.offset)));
        return 0;
    }
    const pugi::xml_node root = doc.child(RootElementName);
    if (!root) {
        Report(QStringLiteral("The parameter list has no \"%1\" element; nothing was loaded")
                   .arg(QLatin1String(RootElementName)));
        return 0;
    }
    const pugi::xml_node data = root.child("Parameters_Data");
    if (!data) {
        Report(QStringLiteral("The parameter list has no \"Parameters_Data\" element; nothing was loaded"));
        return 0;
    }
    // The old parameters are dropped only after the document is parsed and both elements are
    // found. A file refused above leaves the collection as it was.
    FParameters->Clear();
    int32_t accepted = 0;
    for (const pugi::xml_node child : data.children())
        if (ReadListItem(child))
            ++accepted;
    return accepted;
}

bool TParameterHolder::ReadListItem(const pugi::xml_node &Node)
{
    // Anything that is not an element is passed over without a message; only a foreign element is
    // worth reporting.
    if (Node.type() != pugi::node_element)
        return false;
    if (std::strcmp(Node.name(), "Item") != 0) {
        Report(QStringLiteral("Element \"%1\" in \"Parameters_Data\" is not an \"Item\"; skipped")
                   .arg(QString::fromUtf8(Node.name())));
        return false;
    }
    const TFormatSettings &fs = ParameterListFormatSettings();
    QString text;
    int32_t id = -1;
    if (AttrGiven(Node, "ID", text) && !TryStrToInt(text, id)) {
        Report(QStringLiteral("Item with the number \"%1\" skipped: not an integer").arg(text));
        return false;
    }
    const QString label = ParamLabel(id);
    // Numbers are unique in the loaded list. A repeated one resets and refills the existing object
    // instead of adding a second; both entries count as accepted.
    TParameterItem *p = FParameters->GetItemByPID(id);
    if (p) {
        Report(QStringLiteral("%1 appears more than once; the later entry replaces the earlier one").arg(label));
        p->Init();
        p->SetReadOnlyParameter(false); // Init keeps it; the earlier entry's flag must not outlive its byte
    } else {
        p = FParameters->AddUsed();
        p->SetParameterNumberID(id);
    }

    // The helpers below share the variable text, and the message uses label, so a report names the
    // parameter and the raw attribute text. An absent or empty attribute calls neither the setter
    // nor this report.
    auto unreadable = [&](const char *Attr, const QString &Value) {
        Report(QStringLiteral("%1: attribute \"%2\" has the unreadable value \"%3\"; ignored")
                   .arg(label, QLatin1String(Attr), Value));
    };
    auto readBool = [&](const char *Attr, auto &&Apply) {
        bool b = false;
        if (AttrGiven(Node, Attr, text)) {
            if (ReadBool(text, b))
                Apply(b);
            else
                unreadable(Attr, text);
        }
    };
    auto readInt = [&](const char *Attr, int32_t Low, int32_t High, auto &&Apply) {
        int32_t i = 0;
        if (AttrGiven(Node, Attr, text)) {
            if (ReadIntRange(text, Low, High, i))
                Apply(i);
            else
                unreadable(Attr, text);
        }
    };
    auto readSingle = [&](const char *Attr, auto &&Apply) {
        float f = 0;
        if (AttrGiven(Node, Attr, text)) {
            if (ReadSingle(text, fs, f))
                Apply(f);
            else
                unreadable(Attr, text);
        }
    };

    // The setters below notify on change; the update bracket must stay closed by the EndUpdate at
    // the end, and no return may come between them.
    p->BeginUpdate();
    // AddUsed supplies a used parameter and Init keeps the old flag, so without this an item with
    // no readable Used attribute would stay used.
    p->SetUsed(false);
    readBool("Used", [&](bool b) { p->SetUsed(b); });
    if (AttrGiven(Node, "Name", text))
        p->SetName(text);
    if (AttrGiven(Node, "Description", text))
        p->SetDescription(text);
    readInt("DigitSegmentedType", 0, 255,
            [&](int32_t i) { p->SetDigitSegmentedType(static_cast<TParamDigitSegmentedType>(i)); });
    // A new parameter starts in the group pt_Normal; an item without a Group must end up undefined
    // instead.
    p->SetParamGroup(pt_NotDefined);
    if (AttrGiven(Node, "Group", text))
        p->SetParamGroup(static_cast<TParamItemBesorolasType>(ReadGroup(text)));
    // The type comes before the default, the limits and the value, because it decides whether the
    // default and the value are read as text or as numbers.
    readInt("Type", t_pvalue_single, t_pvalue_string, [&](int32_t i) { p->SetValueType(static_cast<TParamValueType>(i)); });
    // Asked back from the parameter, so a missing or unreadable Type leaves the type it already
    // has in force for the steps below.
    const TParamValueType type = p->ValueType();
    if (type == t_pvalue_string) {
        if (AttrGiven(Node, "DefaultValue", text))
            p->SetDefaultValueInStr(text);
    } else {
        readSingle("DefaultValue", [&](float f) { p->SetDefaultValue(f); });
    }
    // Limits and their check flags are set before the value, since AssignValueChecked tests
    // against them. With a maximum of 100 and its check on, a value of 150 is refused and
    // reported.
    readSingle("MaxValue", [&](float f) { p->SetMaxValue(f); });
    readBool("MaxValueCheck", [&](bool b) { p->SetMaxValueCheck(b); });
    readSingle("MinValue", [&](float f) { p->SetMinValue(f); });
    readBool("MinValueCheck", [&](bool b) { p->SetMinValueCheck(b); });
    if (type == t_pvalue_single || type == t_pvalue_integer) {
        // An integer is cut before the limit test: 10.7 with a maximum of 10 becomes 10 and is
        // accepted. The report still shows the text as it stood in the file.
        readSingle("Value", [&](float f) {
            if (type == t_pvalue_integer)
                f = std::trunc(f);
            if (!p->AssignValueChecked(f))
                Report(QStringLiteral("%1: the value %2 is outside the limits; the parameter keeps %3")
                           .arg(label, text, NumberText(p->Value(), fs)));
        });
    } else if (const pugi::xml_attribute value = Node.attribute("Value")) {
        // An empty text is a value too: the item must not keep the number text it was made with.
        p->SetValueInStr(QString::fromUtf8(value.value()));
    }
    readInt("Decimal", 0, 255, [&](int32_t i) { p->SetValueDecimalNum(uint8_t(i)); });
    if (p->ValueType() == t_pvalue_string) // the four-character type keeps its length of 4
        readInt("MaxStrLength", 0, 65535, [&](int32_t i) { p->SetValueInStrMaxLength(uint16_t(i)); });
    // Unit and UnitCode must precede UnitVisible, because they are stored only while the unit is
    // visible; hiding it first would drop both.
    if (AttrGiven(Node, "Unit", text))
        p->SetValueUnitDim(text);
    readInt("UnitCode", 0, 255, [&](int32_t i) { p->SetValueUnitDimCode(uint8_t(i)); });
    readBool("UnitVisible", [&](bool b) { p->SetValueUnitDimVisible(b); });
    readInt("SLCode", 0, 65535, [&](int32_t i) { p->SetSecurityLevel(uint16_t(i)); });
    // Needs the group and the security code, so it follows both. An information item with a zero
    // low byte becomes read-only, although its code does not say so.
    if (p->ParamGroup() == pt_Info && (p->SecurityLevel() & 0xFF) == 0)
        p->SetReadOnlyParameter(true);
    // Present but empty or unreadable counts as false and is not reported, unlike the other flags.
    if (Node.attribute("ExceptTimeStampON")) {
        bool b = false;
        p->SetLastChangedExcludedOn(ReadBool(AttrText(Node, "ExceptTimeStampON"), b) && b);
    }
    // Makes the loaded value the accepted one and clears its change mark, so the parameter does
    // not count as modified after a load.
    p->ValueChangeOK();
    p->EndUpdate();
    return true;
}

// ---------------------------------------------------------------- value node of a recording

bool TParameterHolder::GetParameterValuesInXmlNode(pugi::xml_node aXmlRootItem, uint8_t aSecurityLevel) const
{
    // On a false result the node may already hold some Item children, so the caller should not use
    // it as a finished recording.
    if (!aXmlRootItem || aXmlRootItem.type() != pugi::node_element)
        return false;
    try {
        // An existing count attribute is reused rather than doubled. Its value is set at the end,
        // when the number of written items is known.
        pugi::xml_attribute recordNumber = aXmlRootItem.attribute("Record_Number");
        if (!recordNumber)
            recordNumber = aXmlRootItem.append_attribute("Record_Number");
        const TFormatSettings &fs = ParameterListFormatSettings();
        int32_t written = 0;
        for (int32_t i = 0; i < FParameters->Count(); ++i) {
            const TParameterItem *p = FParameters->GetItem(i);
            // Hidden parameters are left out even when the security byte would show them.
            // Read-only ones are kept here, unlike in SaveParametersToXML_STR.
            if (!p->Used() || !p->IsVisibleMe(aSecurityLevel) || p->ParamGroup() == pt_Hidden)
                continue;
            pugi::xml_node item = aXmlRootItem.append_child("Item");
            if (!item)
                return false;
            WriteValueItem(item, p, fs);
            ++written;
        }
        // The count must match the items exactly, because LoadParameterValuesFromXmlNode refuses a
        // node where it does not.
        return recordNumber.set_value(written);
    } catch (const std::exception &) {
        return false;
    }
}

bool TParameterHolder::LoadParameterValuesFromXmlNode(pugi::xml_node aXmlRootItem, bool aCreateNotExistItem)
{
    if (!aXmlRootItem)
        return false;
    TParameterItems *items = FParameters;
    const TFormatSettings &fs = ParameterListFormatSettings();

    // What ResetValueToLastOkValue does not bring back: types, text lengths and texts.
    struct TBefore
    {
        // Does not own the parameter and turns null when it is destroyed, so the rollback can skip
        // one that disappeared meanwhile.
        QPointer<TParameterItem> Item;
        TParamValueType Type;
        uint16_t MaxLength;
        QString Text;
    };
    std::vector<TBefore> before;
    // Parameters the node adds (aCreateNotExistItem) are appended; a refused node removes them.
    const int32_t countBefore = items->Count();
    // Remembers the state of each parameter before anything is touched; the node may change types,
    // and with them the text form.
    before.reserve(size_t(countBefore));
    for (int32_t i = 0; i < countBefore; ++i) {
        TParameterItem *p = items->GetItem(i);
        before.push_back({p, p->ValueType(), p->ValueInStrMaxLength(), p->ValueInStr()});
    }

    items->BeginUpdate();
    bool ok = false;
    try {
        // Accepts the present values first, so that ResetValueToLastOkValue in the rollback
        // returns to the values held at this call and not to older ones.
        items->ValuesChangedOK();
        // Gathers the failure exits in one lambda, so that each of them reaches the rollback and
        // the EndUpdate below.
        auto apply = [&]() -> bool {
            int32_t recordNumber = 0;
            if (!TryStrToInt(AttrText(aXmlRootItem, "Record_Number"), recordNumber))
                return false;
            int32_t count = 0;
            for (const pugi::xml_node child : aXmlRootItem.children()) {
                if (child.type() != pugi::node_element)
                    continue;
                int32_t id = 0;
                if (!TryStrToInt(AttrText(child, "ID"), id))
                    return false;
                TParameterItem *p = items->GetItemByPID(id);
                // A negative number names no parameter: one added under it could never
                // be found again.
                if (!p && aCreateNotExistItem && id >= 0) {
                    p = items->AddUsed();
                    p->SetParameterNumberID(id);
                }
                // Such an item is not counted, so it makes the final comparison fail. With
                // Record_Number 12 and one unknown number the count is 11 and the whole node is
                // refused.
                if (!p || !p->Used())
                    continue;
                int32_t type = 0;
                if (!ReadIntRange(AttrText(child, "Type"), t_pvalue_single, t_pvalue_string, type))
                    return false;
                // Here the node's type replaces the parameter's own, which is why the old type is
                // remembered for the rollback.
                p->SetValueType(static_cast<TParamValueType>(type));
                if (type == t_pvalue_single || type == t_pvalue_integer) {
                    float value = 0;
                    if (!ReadSingle(AttrText(child, "Value"), fs, value))
                        return false;
                    // A fraction is cut toward zero, never stored: also in a value the
                    // parameter keeps when the new one is refused.
                    if (type == t_pvalue_integer) {
                        // For example, a parameter holding 7.6 that is given an integer beyond its
                        // limit keeps 7, not 7.6.
                        if (!p->SetValueTruncated(value))
                            p->SetValueTruncated(p->Value());
                    } else
                        p->AssignValueChecked(value);
                } else {
                    p->SetValueInStr(AttrText(child, "Value"));
                }
                // A value refused by the limits still counts; only unreadable data or a wrong
                // total refuses the node.
                ++count;
            }
            return count == recordNumber;
        };
        ok = apply();
        if (ok)
            items->ValuesChangedOK();
    } catch (const std::exception &) {
        ok = false;
    }
    if (!ok) {
        try {
            // Added parameters stand at the end, so deleting from the end down to the old count
            // leaves the earlier ones in place.
            while (items->Count() > countBefore)
                items->Delete(items->Count() - 1);
            for (const TBefore &b : before) {
                TParameterItem *p = b.Item.data();
                if (!p)
                    continue;
                // The order matters: the type decides how a text is stored and the length where it
                // is cut, so both are back before the value and the text are.
                p->SetValueType(b.Type);
                p->SetValueInStrMaxLength(b.MaxLength);
                p->ResetValueToLastOkValue();
                // Only the plain text type needs this; a four-character value lives in the bits of
                // the number and returns with it.
                if (b.Type == t_pvalue_string && p->ValueInStr() != b.Text)
                    p->SetValueInStr(b.Text);
                // Restoring can mark the value as changed again, though it equals the state before
                // the call.
                p->SetValueChanged(false);
            }
        } catch (const std::exception &) {
        }
    }
    // Reached after success, refusal and a caught exception alike, so the BeginUpdate above is
    // matched on each of these paths.
    items->EndUpdate();
    return ok;
}
