/*
 * Keeps the separators and the date and time formats used for text files, and moves them to and
 * from a "LocalSettings" XML element. In LSMode_Auto the values are copies of the user's regional
 * settings, taken at construction, on a switch back to that mode and on RefreshValues. In
 * LSMode_Manual the setters accept values that pass the character-set checks. Writers and readers
 * get the result through GetFormatSettings, which lays these values over the user's current
 * settings. Loading from XML switches to LSMode_Manual first and then goes through the same
 * setters for the four main values.
 */
#include "myLocalSettingsInfo.h"

#include <cstring>

namespace {

const QString DateFormatChars = QStringLiteral("YMD.,;\\/: -");
const QString TimeFormatChars = QStringLiteral("HMS.:,;\\/ ");
const QString DecimalSeparatorChars = QStringLiteral(",.;");
const QString ListSeparatorChars = QStringLiteral(",.;\\/:");
const QString DateSeparatorChars = QStringLiteral(".,;\\/: -");
const QString TimeSeparatorChars = QStringLiteral(".:,;\\/ ");

const char *const LocalSettingsElement = "LocalSettings";

// The regional time formats name minutes "n"; written files and the format
// check expect the "m" that follows the hour.
QString MinutesAsM(const QString &format)
{
    QString out;
    out.reserve(format.size());
    // Holds the quote character that opened a literal, null outside one. Only the same character
    // closes it, so an n inside quoted text is kept: "h:nn 'n'" becomes "h:mm 'n'".
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('n') || c == QLatin1Char('N')) {
            out += QLatin1Char('m');
            continue;
        }
        out += c;
    }
    return out;
}

pugi::xml_node FindLocalSettings(const pugi::xml_node &Node)
{
    // A document node passes this test and falls through to the child lookup below, which sees
    // direct children only, not deeper descendants.
    if (!Node)
        return {};
    if (Node.type() == pugi::node_element && std::strcmp(Node.name(), LocalSettingsElement) == 0)
        return Node;
    return Node.child(LocalSettingsElement);
}

// The first character of an attribute; false when it is missing or empty.
bool FirstChar(const pugi::xml_node &Element, const char *Name, QChar &Value)
{
    const pugi::xml_attribute a = Element.attribute(Name);
    if (!a)
        return false;
    const QString text = QString::fromUtf8(a.value());
    if (text.isEmpty())
        return false;
    Value = text.at(0);
    return true;
}

// Unlike FirstChar, an attribute that is present but empty counts as found and gives an empty
// string. Value is untouched when the attribute is missing.
bool Text(const pugi::xml_node &Element, const char *Name, QString &Value)
{
    const pugi::xml_attribute a = Element.attribute(Name);
    if (!a)
        return false;
    Value = QString::fromUtf8(a.value());
    return true;
}

// The order of Format decides, not that of Set: "yyyy-mm.dd" gives '-'. Separator keeps its old
// value when nothing matches, which lets callers preset a fallback.
bool FirstOf(const QString &Format, const QString &Set, QChar &Separator)
{
    for (const QChar c : Format)
        if (Set.contains(c)) {
            Separator = c;
            return true;
        }
    return false;
}

} // namespace

TMyLocalSettingsInfo::TMyLocalSettingsInfo(QObject *AOwner) : TMyComponent(AOwner)
{
    LoadSystemDefaultLocalSettings();
}

TFormatSettings TMyLocalSettingsInfo::GetUserActualFormatSettings()
{
    return TFormatSettings::Current();
}

void TMyLocalSettingsInfo::LoadSystemDefaultLocalSettings()
{
    const TFormatSettings fs = GetUserActualFormatSettings();
    FDateFormat = fs.ShortDateFormat;
    // The time check has no N in its set, so a regional "h:nn:ss" is stored as "h:mm:ss", a form
    // that SetTimeFormat would accept too.
    FTimeFormat = MinutesAsM(fs.LongTimeFormat);
    FDecimalSeparator = fs.DecimalSeparator;
    FListItemSeparator = fs.ListSeparator;
    FDateSeparator = fs.DateSeparator;
    FTimeSeparator = fs.TimeSeparator;
}

TFormatSettings TMyLocalSettingsInfo::GetFormatSettings() const
{
    // Starting from the user's settings fills the fields this class does not keep; the six below
    // are then replaced.
    TFormatSettings fs = GetUserActualFormatSettings();
    fs.DecimalSeparator = FDecimalSeparator;
    fs.ListSeparator = FListItemSeparator;
    fs.DateSeparator = FDateSeparator;
    fs.TimeSeparator = FTimeSeparator;
    fs.ShortDateFormat = FDateFormat;
    fs.LongTimeFormat = FTimeFormat;
    return fs;
}

void TMyLocalSettingsInfo::RefreshValues()
{
    if (FLocalSettingsMode == LSMode_Auto)
        LoadSystemDefaultLocalSettings();
}

// The mode is left alone, so in LSMode_Auto these values last only until the next RefreshValues or
// LoadSystemDefaultLocalSettings.
void TMyLocalSettingsInfo::InitDefaultLocalSettings()
{
    FDateFormat = DefaultDateFormat;
    FTimeFormat = DefaultTimeFormat;
    FDecimalSeparator = QLatin1Char(',');
    FListItemSeparator = QLatin1Char(';');
    FDateSeparator = QLatin1Char('.');
    FTimeSeparator = QLatin1Char(':');
}

void TMyLocalSettingsInfo::SetLocalSettingsMode(TMyLocalSettingsMode Value)
{
    // Setting LSMode_Auto again while it is already active reloads nothing; RefreshValues does
    // that.
    if (Value == FLocalSettingsMode)
        return;
    FLocalSettingsMode = Value;
    if (Value == LSMode_Auto)
        LoadSystemDefaultLocalSettings();
}

// False does not always mean a bad value: it is also the answer when Value equals the current
// format. The other setters below follow the same pattern.
bool TMyLocalSettingsInfo::SetDateFormat(const QString &Value)
{
    if (Value == FDateFormat || FLocalSettingsMode != LSMode_Manual || !CheckDateFormatIsOk(Value))
        return false;
    FDateFormat = Value;
    return true;
}

bool TMyLocalSettingsInfo::SetTimeFormat(const QString &Value)
{
    if (Value == FTimeFormat || FLocalSettingsMode != LSMode_Manual || !CheckTimeFormatIsOk(Value))
        return false;
    FTimeFormat = Value;
    return true;
}

bool TMyLocalSettingsInfo::SetDecimalSeparator(QChar Value)
{
    if (Value == FDecimalSeparator || FLocalSettingsMode != LSMode_Manual || !CheckDecimalSeparatorIsOk(Value))
        return false;
    FDecimalSeparator = Value;
    return true;
}

bool TMyLocalSettingsInfo::SetListItemSeparator(QChar Value)
{
    if (Value == FListItemSeparator || FLocalSettingsMode != LSMode_Manual || !CheckListItemSeparatorIsOk(Value))
        return false;
    FListItemSeparator = Value;
    return true;
}

bool TMyLocalSettingsInfo::SetDateSeparator(QChar Value)
{
    if (Value == FDateSeparator || FLocalSettingsMode != LSMode_Manual || !CheckDateSeparatorIsOk(Value))
        return false;
    FDateSeparator = Value;
    return true;
}

bool TMyLocalSettingsInfo::SetTimeSeparator(QChar Value)
{
    if (Value == FTimeSeparator || FLocalSettingsMode != LSMode_Manual || !CheckTimeSeparatorIsOk(Value))
        return false;
    FTimeSeparator = Value;
    return true;
}

bool TMyLocalSettingsInfo::CheckDateFormatIsOk(const QString &Value)
{
    if (Value.isEmpty())
        return false;
    // Upper-casing lets "yyyy.mm.dd" and "YYYY.MM.DD" both pass. Quotes are not in the set, so a
    // format with literal text is refused, as is an empty one.
    for (const QChar c : Value)
        if (!DateFormatChars.contains(c.toUpper()))
            return false;
    return true;
}

bool TMyLocalSettingsInfo::CheckTimeFormatIsOk(const QString &Value)
{
    if (Value.isEmpty())
        return false;
    const QString upper = Value.toUpper();
    qsizetype i = 0;
    while (i < upper.size()) {
        const QChar c = upper.at(i);
        if (TimeFormatChars.contains(c)) {
            ++i;
        } else if (c == QLatin1Char('A') && upper.indexOf(QLatin1String("AMPM"), i) >= 0) {
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

bool TMyLocalSettingsInfo::CheckDecimalSeparatorIsOk(QChar Value)
{
    return !Value.isNull() && DecimalSeparatorChars.contains(Value);
}

bool TMyLocalSettingsInfo::CheckListItemSeparatorIsOk(QChar Value)
{
    return !Value.isNull() && ListSeparatorChars.contains(Value);
}

bool TMyLocalSettingsInfo::CheckDateSeparatorIsOk(QChar Value)
{
    return !Value.isNull() && DateSeparatorChars.contains(Value);
}

bool TMyLocalSettingsInfo::CheckTimeSeparatorIsOk(QChar Value)
{
    return !Value.isNull() && TimeSeparatorChars.contains(Value);
}

bool TMyLocalSettingsInfo::GetDateSeparatorFromDateFormatStr(const QString &Format, QChar &Separator)
{
    return FirstOf(Format, DateSeparatorChars, Separator);
}

bool TMyLocalSettingsInfo::GetTimeSepratorFromTimeFormatStr(const QString &Format, QChar &Separator)
{
    return FirstOf(Format, TimeSeparatorChars, Separator);
}

bool TMyLocalSettingsInfo::SaveSettingsToXMLNode(pugi::xml_node Node) const
{
    // pugixml can attach child elements only to an element or a document node.
    if (!Node || (Node.type() != pugi::node_element && Node.type() != pugi::node_document))
        return false;
    // This adds a new element without looking for an existing one, while loading takes the first
    // it finds, so save once per parent node.
    pugi::xml_node e = Node.append_child(LocalSettingsElement);
    if (!e)
        return false;
    // A failed append_attribute yields a null attribute whose set_value answers false, and the &&
    // chain then stops. The element stays in Node with the attributes written so far.
    const auto put = [&e](const char *name, const QString &value) {
        return e.append_attribute(name).set_value(value.toUtf8().constData());
    };
    return put("DecimalSeparator", QString(FDecimalSeparator)) && put("ListItemSeparator", QString(FListItemSeparator))
           && put("DateFormat", FDateFormat) && put("DateSeparator", QString(FDateSeparator))
           && put("TimeFormat", FTimeFormat) && put("TimeSeparator", QString(FTimeSeparator));
}

bool TMyLocalSettingsInfo::LoadSettingsFromXMLNode(const pugi::xml_node &Node)
{
    const pugi::xml_node e = FindLocalSettings(Node);
    if (!e)
        return false;
    // This must come before the setters, which refuse everything in LSMode_Auto. The current
    // values stay as the base, so one that a setter refuses leaves the earlier value in force. A
    // false return further down also leaves the mode switched and the values read so far applied.
    SetLocalSettingsMode(LSMode_Manual);
    QChar c;
    QString text;
    if (!FirstChar(e, "DecimalSeparator", c))
        return false;
    // The setter's answer is not used, since it is false for an unchanged value as well.
    SetDecimalSeparator(c);
    if (!FirstChar(e, "ListItemSeparator", c))
        return false;
    SetListItemSeparator(c);
    if (!Text(e, "DateFormat", text))
        return false;
    SetDateFormat(text);
    if (!Text(e, "TimeFormat", text))
        return false;
    SetTimeFormat(text);

    // The two separator attributes are optional. A missing one is derived from the format, so this
    // has to follow SetDateFormat: with "yyyy-mm-dd" in force the separator becomes '-', while
    // "yyyymmdd" contains none and leaves the preset '.'.
    if (FirstChar(e, "DateSeparator", c)) {
        FDateSeparator = c;
    } else {
        QChar derived = QLatin1Char('.');
        GetDateSeparatorFromDateFormatStr(FDateFormat, derived);
        FDateSeparator = derived;
    }
    // Same fallback for the time: "h.mm.ss" gives '.', and a format without a separator gives ':'.
    if (FirstChar(e, "TimeSeparator", c)) {
        FTimeSeparator = c;
    } else {
        QChar derived = QLatin1Char(':');
        GetTimeSepratorFromTimeFormatStr(FTimeFormat, derived);
        FTimeSeparator = derived;
    }
    return true;
}

bool ReadLocalSettingsFromXMLNode(const pugi::xml_node &Node, QChar &DecimalSeparator, QChar &ListSeparator,
                                  QString &DateFormat, QString &TimeFormat)
{
    const pugi::xml_node e = FindLocalSettings(Node);
    if (!e)
        return false;
    // Values are collected in locals first, so the caller's variables change all together or, when
    // an attribute is missing, not at all.
    QChar dec;
    QChar list;
    QString date;
    QString time;
    if (!FirstChar(e, "DecimalSeparator", dec) || !FirstChar(e, "ListItemSeparator", list)
        || !Text(e, "DateFormat", date) || !Text(e, "TimeFormat", time))
        return false;
    DecimalSeparator = dec;
    ListSeparator = list;
    DateFormat = date;
    TimeFormat = time;
    return true;
}
