/*
 * Writes and reads the "Header" element of the XML data files, in the current layout and in an
 * older one. A write appends the elements in a fixed order and leaves the checksum element empty.
 * A read goes in two steps: ReadFileHeader takes the texts, formats, creation time and stored
 * checksum, then ReadFileHeaderDeviceDatas takes the device identity, given the formats to parse
 * its date with. Since dates are text in the formats recorded under "LocalSettings", those formats
 * have to be known before a date is read.
 */
#include "FileHeaderXml.h"

#include "CRC32Generator.h"
#include "DevIdentDataHolder.h"
#include "Exceptions.h"
#include "Format.h"
#include "SaveAndLoaders.h" // TryStrToDateTimeByFormat
#include "myLocalSettingsInfo.h"

#include <optional>

namespace {

// pugixml copies the text it is given, so callers may pass constData() of this temporary within
// one expression; a pointer kept beyond that expression would dangle.
QByteArray HeaderUtf8(const QString &Text)
{
    return Text.toUtf8();
}

// A missing element and one without text both give an empty string, so callers that must tell them
// apart test the node itself.
QString HeaderNodeText(const pugi::xml_node &Node)
{
    return QString::fromUtf8(Node.child_value());
}

QString HeaderDateText(const QString &Format, TDateTime Value, const TFormatSettings &Settings)
{
    // A date that cannot be formatted leaves an empty text instead of ending the write of the
    // whole header.
    try {
        return FormatDateTime(Format, Value, Settings);
    } catch (const Exception &) {
        return QString();
    }
}

// Firmware version as "special:major.minor".
QString HeaderFwVersionText(const TDevInfoFwVersionType &Fw, bool TwoDigitMinor, const TFormatSettings &Settings)
{
    // Special 1, major 2, minor 5 gives "1:2.05" with two digits and "1:2.5" without.
    return Format(TwoDigitMinor ? QStringLiteral("%d:%d.%0.2d") : QStringLiteral("%d:%d.%0.1d"),
                  {Fw.SpecVer, Fw.MajorVer, Fw.MinorVer}, Settings);
}

void WriteHeaderFwInfo(pugi::xml_node DeviceDatas, const TDeviceIdentData &Info, const TFormatSettings &Settings)
{
    const TDevInfoDevStaticControllersFwVersionsType &fw = Info.DevFwInfo();
    // The main controller decides for the whole element: with its version all zero, the
    // sub-controllers are not written either, even those marked as used.
    if (fw.MainCFwVer.MajorVer == 0 && fw.MainCFwVer.MinorVer == 0 && fw.MainCFwVer.SpecVer == 0)
        return;
    pugi::xml_node fwNode = DeviceDatas.append_child("FwInfoData");
    fwNode.append_attribute("MainC").set_value(HeaderUtf8(HeaderFwVersionText(fw.MainCFwVer, true, Settings)).constData());
    // Pairs each sub-controller's flag and version with its attribute name; the rows' order is the
    // order of the attributes in the file.
    const struct {
        bool Used;
        const TDevInfoFwVersionType &Ver;
        const char *Name;
    } subs[] = {{fw.SubC01Used, fw.SubC01FwVer, "Sub01C"},
                {fw.SubC02Used, fw.SubC02FwVer, "Sub02C"},
                {fw.SubC03Used, fw.SubC03FwVer, "Sub03C"},
                {fw.SubC04Used, fw.SubC04FwVer, "Sub04C"}};
    for (const auto &s : subs)
        if (s.Used)
            fwNode.append_attribute(s.Name).set_value(HeaderUtf8(HeaderFwVersionText(s.Ver, false, Settings)).constData());
}

void WriteHeaderDeviceDatas(pugi::xml_node Header, const TDeviceIdentData &Info, bool Short,
                            const TFormatSettings &Settings)
{
    // The elements are appended in file order, and the ones that are not optional are written even
    // when their value is empty.
    pugi::xml_node dd = Header.append_child("DeviceDatas");
    pugi::xml_node factory = dd.append_child("FactoryInfo");
    factory.append_attribute("FactoryID").set_value(uint32_t(Info.FactoryID()));
    factory.append_attribute("FactoryName").set_value(HeaderUtf8(Info.FactoryName()).constData());
    pugi::xml_node type = dd.append_child("TypeInfo");
    type.append_attribute("TypeID").set_value(uint32_t(Info.TypeID()));
    type.append_attribute("TypeName").set_value(HeaderUtf8(Info.TypeName()).constData());
    dd.append_child("SerialNumber").text().set(HeaderUtf8(Info.GetSerialNumber()).constData());
    if (!Short)
        dd.append_child("DevID").text().set(Info.DevID());
    dd.append_child("Tag").text().set(HeaderUtf8(Info.Tag()).constData());
    dd.append_child("Descriptor").text().set(HeaderUtf8(Info.Descriptor()).constData());
    dd.append_child("Messages").text().set(HeaderUtf8(Info.Messages()).constData());
    dd.append_child("Date").text().set(
        HeaderUtf8(HeaderDateText(Settings.ShortDateFormat, Info.Date(), Settings)).constData());
    if (!Short)
        WriteHeaderFwInfo(dd, Info, Settings);
}

// An id attribute (0 to 0xFFFF) of Node, if it reads.
std::optional<uint16_t> HeaderId(const pugi::xml_node &Node, const char *Name)
{
    int32_t id = 0;
    // The range is checked before the cast, which would otherwise wrap: 65536 would turn into id
    // 0. Such a value counts as absent, just as -1 or a text that is no number does.
    if (pugi::xml_attribute a = Node.attribute(Name);
        a && TryStrToInt(QString::fromUtf8(a.value()), id) && id >= 0 && id <= 0xFFFF)
        return uint16_t(id);
    return std::nullopt;
}

// Each value that cannot be read is skipped.
void ReadHeaderDeviceDatas(const pugi::xml_node &Dd, TDeviceIdentData &Info, const TFormatSettings &Settings)
{
    // A name looks its id up (a file with names only still tells its device), but the ids
    // the file gives are the device's own: a name several makers share, or one that reads
    // another maker's before the type is known (the labelled GL200), never replaces them.
    const pugi::xml_node factory = Dd.child("FactoryInfo");
    const pugi::xml_node type = Dd.child("TypeInfo");
    const std::optional<uint16_t> factoryId = HeaderId(factory, "FactoryID");
    const std::optional<uint16_t> typeId = HeaderId(type, "TypeID");
    if (pugi::xml_attribute a = factory.attribute("FactoryName"))
        Info.SetFactoryName(QString::fromUtf8(a.value()));
    if (pugi::xml_attribute a = type.attribute("TypeName"))
        Info.SetTypeName(QString::fromUtf8(a.value()));
    // Done after the names so that the file's id has the last word. An id that did not read leaves
    // what setting the name brought about.
    if (factoryId)
        Info.SetFactoryID(*factoryId);
    if (typeId)
        Info.SetTypeID(*typeId);
    // An element without text still counts as present and sets an empty serial number; without the
    // element, neither the flag nor the number in Info is touched.
    if (const pugi::xml_node n = Dd.child("SerialNumber")) {
        // The file's serial number stands on its own, not as the device id.
        Info.SetDevSerialNumberEQDevID(false);
        Info.SetSerialNumber(HeaderNodeText(n));
    }
    if (const pugi::xml_node n = Dd.child("Tag"))
        Info.SetTag(HeaderNodeText(n));
    if (const pugi::xml_node n = Dd.child("Descriptor"))
        Info.SetDescriptor(HeaderNodeText(n));
    if (const pugi::xml_node n = Dd.child("Messages"))
        Info.SetMessages(HeaderNodeText(n));
    TDateTime date = 0;
    // Settings must carry the file's own date format, or the text is parsed by the wrong pattern;
    // a date that does not parse leaves Info's date alone.
    if (const pugi::xml_node n = Dd.child("Date");
        n && TryStrToDateTimeByFormat(HeaderNodeText(n), Settings.ShortDateFormat, Settings, date))
        Info.SetDate(date);
}

// The user's settings with the file's separators and formats over them; the date
// and time separators as recorded, else as the formats show them.
TFormatSettings HeaderFileFormat(const pugi::xml_node &LocalSettings, QChar Decimal, QChar List,
                                 const QString &DateFormat, const QString &TimeFormat)
{
    // The user's settings come first so that whatever the file does not record still has a value.
    TFormatSettings fs = TMyLocalSettingsInfo::GetUserActualFormatSettings();
    fs.DecimalSeparator = Decimal;
    fs.ListSeparator = List;
    fs.ShortDateFormat = DateFormat;
    fs.LongTimeFormat = TimeFormat;
    // An absent attribute reads as an empty text and leads to the fallback; of a longer text only
    // the first character counts.
    if (const QString sep = QString::fromUtf8(LocalSettings.attribute("DateSeparator").value()); !sep.isEmpty())
        fs.DateSeparator = sep.at(0);
    else
        TMyLocalSettingsInfo::GetDateSeparatorFromDateFormatStr(DateFormat, fs.DateSeparator);
    if (const QString sep = QString::fromUtf8(LocalSettings.attribute("TimeSeparator").value()); !sep.isEmpty())
        fs.TimeSeparator = sep.at(0);
    else
        TMyLocalSettingsInfo::GetTimeSepratorFromTimeFormatStr(TimeFormat, fs.TimeSeparator);
    return fs;
}

} // namespace

pugi::xml_node WriteFileHeader(pugi::xml_node Root, const TFileHeaderWriteSettings &Settings)
{
    // Used for the dates below, while a reader parses them with the formats recorded under
    // "LocalSettings". The two have to agree for the dates to read back.
    const TFormatSettings &fs = Settings.Format;
    pugi::xml_node header = Root.append_child("Header");
    header.append_child("Title").text().set(HeaderUtf8(Settings.Title).constData());
    if (Settings.VersionOn)
        header.append_child("Version").text().set(HeaderUtf8(Settings.Version).constData());
    if (Settings.ModuleVersionOn)
        header.append_child("ModuleVersion").text().set(HeaderUtf8(Settings.ModuleVersion).constData());
    if (Settings.LocalSettings) {
        Settings.LocalSettings->SaveSettingsToXMLNode(header);
    } else {
        const TMyLocalSettingsInfo current;
        current.SaveSettingsToXMLNode(header);
    }
    pugi::xml_node creation = header.append_child("Creation");
    // One date-time is split over two attributes, which ReadFileHeader adds together again.
    // Whatever the two formats do not show, such as fractions of a second, is lost.
    creation.append_attribute("Date").set_value(
        HeaderUtf8(HeaderDateText(fs.ShortDateFormat, Settings.Creation, fs)).constData());
    creation.append_attribute("Time").set_value(
        HeaderUtf8(HeaderDateText(fs.LongTimeFormat, Settings.Creation, fs)).constData());
    if (Settings.DeviceDatasOn) {
        if (Settings.DeviceInfo) {
            WriteHeaderDeviceDatas(header, *Settings.DeviceInfo, Settings.ShortDeviceDatas, fs);
        } else {
            // The identity was freed: an empty one keeps the layout complete.
            TDeviceIdentData none;
            none.SetFactoryNameAutoComplementByFactoryID(false);
            none.SetDeviceTypeNameAutoComplementByDeviceTypeID(false);
            none.ClearInit();
            WriteHeaderDeviceDatas(header, none, Settings.ShortDeviceDatas, fs);
        }
    }
    header.append_child("Record_Number").text().set(Settings.RecordNumber);
    // While empty, this element adds nothing to TCRC_Generator's walk over the tree, but a text in
    // it would be counted. A checksum covering the header therefore has to be computed before its
    // text is put here, and compared with that text out of the tree.
    return header.append_child("CRC_Checksum");
}

bool ReadFileHeader(const pugi::xml_node &Header, bool VersionIncluded, const QString &LegacyVersion,
                    const TFormatSettings &Fallback, TFileHeaderInfo &Info, bool ModuleVersionRequired)
{
    // Info is filled step by step, so after a refusal it holds a mix of new and earlier values and
    // is not to be used.
    if (!Header)
        return false;
    Info.Title = HeaderNodeText(Header.child("Title"));
    const pugi::xml_node versionNode = Header.child("Version");
    Info.Version = versionNode ? HeaderNodeText(versionNode) : QString();
    // A missing "Version" passes even with VersionIncluded; only one that is there without a text
    // is refused.
    if (VersionIncluded && versionNode && Info.Version.isEmpty())
        return false;
    const bool legacy = Info.Version == LegacyVersion;
    Info.ModuleVersion = HeaderNodeText(Header.child("ModuleVersion"));
    if (Info.ModuleVersion.isEmpty() && !legacy && ModuleVersionRequired)
        return false;

    // Seeded from Fallback so that a legacy file without readable local settings still has formats
    // to go on with.
    QChar decimal = Fallback.DecimalSeparator;
    QChar list = Fallback.ListSeparator;
    QString dateFormat = Fallback.ShortDateFormat;
    QString timeFormat = Fallback.LongTimeFormat;
    const pugi::xml_node localSettings = Header.child("LocalSettings");
    // The read stands first in the condition so that it also runs for legacy files, which then get
    // their own formats where they have them.
    if (!ReadLocalSettingsFromXMLNode(localSettings, decimal, list, dateFormat, timeFormat) && !legacy)
        return false;
    // Has to precede the creation time, which is parsed with these settings.
    Info.Format = HeaderFileFormat(localSettings, decimal, list, dateFormat, timeFormat);

    const pugi::xml_node creation = Header.child("Creation");
    TDateTime datePart = 0;
    TDateTime timePart = 0;
    // Both parts must read; a date without a time counts as no creation time. That alone does not
    // refuse the header.
    Info.HasCreation =
        TryStrToDateTimeByFormat(QString::fromUtf8(creation.attribute("Date").value()), dateFormat, Info.Format,
                                 datePart)
        && TryStrToDateTimeByFormat(QString::fromUtf8(creation.attribute("Time").value()), timeFormat, Info.Format,
                                    timePart);
    // The date part is whole days and the time part a fraction of a day: 45000 and 0.5 give
    // 45000.5, noon of that day.
    Info.Creation = Info.HasCreation ? datePart + timePart : 0;

    Info.HasDeviceDatas = bool(Header.child("DeviceDatas"));

    // Set back to -1 explicitly, since Info may hold a number from an earlier read.
    if (const pugi::xml_node n = Header.child("Record_Number"); !n || !TryStrToInt(HeaderNodeText(n), Info.RecordNumber))
        Info.RecordNumber = -1;
    const pugi::xml_node crcNode = Header.child("CRC_Checksum");
    // Two flags tell three cases apart: "1A2B" is readable and present, "12G4" is present but not
    // readable, and an empty or blank text is neither. StoredCrc has a meaning only when
    // CrcReadable is true.
    Info.CrcReadable = crcNode && TCRC_Generator::TryHexToLongword(HeaderNodeText(crcNode), Info.StoredCrc);
    Info.CrcPresent = crcNode && !HeaderNodeText(crcNode).trimmed().isEmpty();
    return true;
}

bool FileHeaderPredatesChecksum(const TFileHeaderInfo &Info)
{
    // Goes by the exact "Version" text alone, so ReadFileHeader has to have filled Info first. A
    // file without a version does not count as old.
    return Info.Version == QLatin1String(OlderLayoutVersion) || Info.Version == QLatin1String(PreLocalSettingsVersion);
}

QString XmlElementPlace(const pugi::xml_node &Node)
{
    QString text = QLatin1Char('<') + QString::fromUtf8(Node.name());
    for (const pugi::xml_attribute &a : Node.attributes())
        text += QLatin1Char(' ') + QString::fromUtf8(a.name()) + QLatin1String("=\"") + QString::fromUtf8(a.value())
                + QLatin1Char('"');
    constexpr qsizetype Shown = 120;
    // The limit applies before the closing bracket: a longer element gives its first 120
    // characters, "..." and ">", 124 in all.
    return (text.size() > Shown ? text.left(Shown) + QStringLiteral("...") : text) + QLatin1Char('>');
}

QString HeaderRecordNumberPlace(const pugi::xml_node &Header)
{
    const pugi::xml_node n = Header.child("Record_Number");
    // The empty answer stands for a missing element; one without a text still gives its pair of
    // tags, so a message can show the difference.
    if (!n)
        return QString();
    constexpr qsizetype Shown = 40;
    QString text = QString::fromUtf8(n.child_value());
    if (text.size() > Shown)
        text = text.left(Shown) + QStringLiteral("...");
    return QStringLiteral("<Record_Number>%1</Record_Number>").arg(text);
}

void ReadFileHeaderDeviceDatas(const pugi::xml_node &Header, TDeviceIdentData &Info, const TFormatSettings &Format)
{
    // Without the element Info keeps what it held, so a caller reusing an object has to clear it
    // beforehand. Format is meant to be the one ReadFileHeader built, as it carries the file's
    // date format.
    if (const pugi::xml_node dd = Header.child("DeviceDatas"))
        ReadHeaderDeviceDatas(dd, Info, Format);
}

void WriteOlderFileHeader(pugi::xml_node Root, const TOlderFileHeaderSettings &Settings)
{
    // The separators and the date format come from the current settings, not from the caller, who
    // supplies only the time format. One copy serves both the recorded attributes and the creation
    // time, which keeps them in step.
    const TFormatSettings user = TFormatSettings::Current();
    pugi::xml_node header = Root.append_child("Header");
    if (!Settings.Title.isEmpty())
        header.append_child("Title").text().set(HeaderUtf8(Settings.Title).constData());
    // This text is what FileHeaderPredatesChecksum recognises, so changing it would make files
    // already written look like newer ones.
    header.append_child("Version").text().set(OlderLayoutVersion);
    header.append_child("ModuleVersion").text().set(HeaderUtf8(Settings.ModuleVersion).constData());
    pugi::xml_node local = header.append_child("LocalSettings");
    local.append_attribute("DecimalSeparator") = ",";
    local.append_attribute("ListItemSeparator") = HeaderUtf8(QString(user.ListSeparator)).constData();
    local.append_attribute("DateFormat") = HeaderUtf8(user.ShortDateFormat).constData();
    local.append_attribute("DateSeparator") = HeaderUtf8(QString(user.DateSeparator)).constData();
    local.append_attribute("TimeFormat") = HeaderUtf8(Settings.TimeFormat).constData();
    local.append_attribute("TimeSeparator") = HeaderUtf8(QString(user.TimeSeparator)).constData();
    if (Settings.CreationOn) {
        pugi::xml_node creation = header.append_child("Creation");
        creation.append_attribute("Date") =
            HeaderUtf8(HeaderDateText(user.ShortDateFormat, Settings.Creation, user)).constData();
        creation.append_attribute("Time") =
            HeaderUtf8(HeaderDateText(Settings.TimeFormat, Settings.Creation, user)).constData();
    }
    pugi::xml_node device = header.append_child("DeviceDatas");
    pugi::xml_node factory = device.append_child("FactoryInfo");
    factory.append_attribute("FactoryID") = "151";
    factory.append_attribute("FactoryName") = "OSTRAND";
    pugi::xml_node type = device.append_child("TypeInfo");
    type.append_attribute("TypeID") = Settings.TypeID;
    type.append_attribute("TypeName") = HeaderUtf8(Settings.TypeName).constData();
    // Present but empty: ReadHeaderDeviceDatas then sets empty texts instead of keeping the ones
    // Info had.
    for (const char *name : {"SerialNumber", "Tag", "Descriptor", "Messages"})
        device.append_child(name);
    // A fixed pattern, whatever date format is recorded above: 5 March 2024 gives "2024.03.05.".
    device.append_child("Date").text().set(
        HeaderUtf8(HeaderDateText(QStringLiteral("yyyy.mm.dd."), Settings.DeviceDate, user)).constData());
    header.append_child("Record_Number").text().set(Settings.RecordNumber);
    // No handle is returned here, unlike in WriteFileHeader, so a caller that wants to fill the
    // checksum looks the element up under "Header".
    if (Settings.CrcOn)
        header.append_child("CRC_Checksum");
}
