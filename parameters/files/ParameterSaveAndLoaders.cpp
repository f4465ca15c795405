/*
 * Turns a parameter list into the bytes of a settings file and reads such files back, with the XML
 * layout, the checksum and the user's error texts worked out here. A save picks parameters by the
 * selection rule, builds the whole file in memory and hands it to disk as the last step. A load
 * goes through header, device identity, values, record count and checksum in that order, and fills
 * a temporary container that is applied at the very end. Both directions feed each parameter to
 * one checksum routine, so they must visit the parameters in the same order. Results travel as a
 * count plus an error code kept by the loader, which the text functions turn into sentences.
 */
#include "ParameterSaveAndLoaders.h"

#include "DateTimeUtils.h"
#include "Exceptions.h"
#include "FileHeaderXml.h"
#include "Format.h"
#include "SingleValue.h"
#include "XmlDocumentBytes.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <cmath>
#include <cstring>

Q_LOGGING_CATEGORY(lcParameterFiles, "verimo.parameters.files")

namespace {

// New files are written under this root name. The loader looks for it first and falls back to the
// older name below, which is accepted on reading but not written.
const char *const RootName = "Parameter_Settings_File";
const char *const OldRootName = "Verimo_Parameter_Settings_File";
// The same text goes into the header on saving and into the header reader on loading, where it
// matters together with the IncludeVersionNumberOn setting.
const QLatin1String ModuleVersionText("2.0.0.0");
// Parameter files are a few hundred kilobytes at most; anything far beyond that
// is not one and is not read into memory.
constexpr qint64 MaxParameterFileSize = 64 * 1024 * 1024;

// The result is a temporary. Callers may pass its constData() straight to pugixml, which copies
// the text within the same expression, but must not keep the pointer beyond that.
QByteArray Utf8(const QString &Text)
{
    return Text.toUtf8();
}

} // namespace

// ================================================================ load error texts

QString parfile::LoadErrorText(int32_t aCode)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("TParameterSaveAndLoader", text); };
    switch (aCode) {
    case ErrChecksum:
        return tr("The file's checksum does not match its contents: the file was changed or damaged.");
    case ErrNoChecksum:
        return tr("The file carries no checksum.");
    case ErrUnreadableValue:
        return tr("A value in the file does not read.");
    case ErrCutLine:
        return tr("The file's last line is cut off.");
    case ErrFewerThanRecords:
        return tr("The file holds fewer values than its header says.");
    case ErrMoreThanRecords:
        return tr("The file holds more values than its header says.");
    // Four codes share one text, as the user can do nothing different about them. The exact code
    // stays available from the loader.
    case ErrParse:
    case ErrNoRoot:
    case ErrHeader:
    case ErrHeaderNotRecognised:
        return tr("The file's layout is damaged.");
    case ErrFileMissing:
        return tr("The file does not exist or is empty.");
    case ErrNoneReadWithRecords:
    case ErrNoneReadZeroRecords:
    case ErrNoneReadNoRecordNumber:
        return tr("The file holds no values.");
    case ErrNothingAdded:
        return tr("The parameter list takes none of the file's values.");
    case ErrNoParametersData:
        return tr("The file has no values part.");
    case ErrFileType:
        return tr("The file is of no known kind.");
    case ErrNoFileName:
        return tr("No file name was given.");
    // Codes without a case, such as ErrOtherDevice, give an empty text. The overload that takes a
    // loader then returns an empty text too, so a caller has to be ready for a failed load without
    // a reason.
    default:
        return QString();
    }
}

QString parfile::RecordNumberNotValidText()
{
    return QCoreApplication::translate("TParameterSaveAndLoader",
                                       "The file's header does not give a valid number of values.");
}

QString parfile::NoChecksumQuestionText()
{
    return QCoreApplication::translate("TParameterSaveAndLoader",
                                       "The file carries no checksum: whether it was changed since it was "
                                       "written cannot be told.\r\nAre you sure you want to continue loading "
                                       "the data from the file?");
}

QString parfile::LoadErrorText(const TSaveAndLoader &aLoader)
{
    // A reason stored with the failure wins over the text of its code. A header without a valid
    // count, for example, is refused as ErrMoreThanRecords, whose general text would mislead, so
    // RecordNumberNotValidText is stored beside it.
    const QString reason = aLoader.LastLoadErrorReason().isEmpty() ? LoadErrorText(aLoader.LastErrorCodeATLoad())
                                                                   : aLoader.LastLoadErrorReason();
    // A place alone tells the user nothing, so it is shown only under a reason.
    if (reason.isEmpty() || aLoader.LastLoadErrorPlace().isEmpty())
        return reason;
    return reason + u'\n' + aLoader.LastLoadErrorPlace();
}

QString parfile::SaveErrorText(const TSaveAndLoader &aLoader)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("TParameterSaveAndLoader", text); };
    // The stored reason is more exact than the code's text, so it is tried first. Codes that have
    // neither, such as ErrNothingSelected, end in the empty default below.
    if (!aLoader.LastSaveErrorReason().isEmpty())
        return aLoader.LastSaveErrorReason();
    switch (aLoader.LastErrorCodeATSave()) {
    case ErrLineBreakInText:
        return tr("A text value holds a line break, which this file layout cannot carry.");
    case ErrNulInText:
        return tr("A text value holds a NUL character, which the file cannot carry.");
    case ErrFileExists:
        return tr("The file already exists.");
    case ErrNothingRead:
        return tr("None of the chosen parameters has been read from the device yet: nothing was saved.");
    default:
        return QString();
    }
}

QString parfile::NotReadLeftOutText(const TParameterSaveAndLoader &aLoader)
{
    if (aLoader.NotReadLeftOut().isEmpty())
        return QString();
    return QCoreApplication::translate("TParameterSaveAndLoader", "Not saved, as not read from the device: %1")
        .arg(aLoader.NotReadLeftOut().join(QStringLiteral(", ")));
}

// ================================================================ settings

TParamSaveLoadSettingsClass::TParamSaveLoadSettingsClass(QObject *AOwner) : TDeviceFajlSaveLoadSettings(AOwner)
{
    SetTitle(QStringLiteral("VERIMO - parameter list"));
    SetDefaultFileExt(QStringLiteral(".par"));
    // Written on save, checked on load when a file carries one.
    SetCRCCheckSumOn(true);
}

void TParamSaveLoadSettingsClass::AssignTo(TPersistent *Dest)
{
    TDeviceFajlSaveLoadSettings::AssignTo(Dest);
    // The cast gives null for any other kind of destination, which then receives just what the
    // base class copies.
    if (auto *d = qobject_cast<TParamSaveLoadSettingsClass *>(Dest)) {
        d->FSavedLoadSelect = FSavedLoadSelect;
        d->FSavedParamSortedGrouptSettings = FSavedParamSortedGrouptSettings;
    }
}

// ================================================================ component

TParameterSaveAndLoader::TParameterSaveAndLoader(QObject *AOwner) : TSaveAndLoader(AOwner)
{
    // All three helpers get this object as their Qt parent and are deleted with it, which is why
    // the destructor has nothing to do.
    FCrcGenerator = new TCRC_Generator(this);
    FTempParameterHolder = new TParameterHolder(this);
    FParamSaveLoadSettingsClass = new TParamSaveLoadSettingsClass(this);
}

TParameterSaveAndLoader::~TParameterSaveAndLoader() = default;

void TParameterSaveAndLoader::SetTemporaryParameterHolder(TParameterHolder *Value)
{
    // Installing the current holder again must stop here: if this object owns it, the next step
    // would delete it and then store the dangling pointer.
    if (Value && Value == FTempParameterHolder)
        return;
    // The Qt parent decides ownership. A holder whose parent is this loader is deleted on
    // replacement, a borrowed one is left to its owner.
    if (FTempParameterHolder && FTempParameterHolder->parent() == this)
        delete FTempParameterHolder.data();
    FTempParameterHolder = Value ? Value : new TParameterHolder(this);
}

TParameterHolder *TParameterSaveAndLoader::EnsureTempHolder()
{
    // The member is a QPointer, so it turns null by itself when the owner of a borrowed holder
    // deletes it. Readers call this before they fill the container.
    if (!FTempParameterHolder)
        FTempParameterHolder = new TParameterHolder(this);
    return FTempParameterHolder;
}

int32_t TParameterSaveAndLoader::FailLoad(int32_t Code, const QString &Place, const QString &Reason)
{
    // Code, place and reason are stored before the completion is signalled, so that a handler
    // asking for the error text gets the complete one.
    SetLoadError(Code);
    SetLoadErrorPlace(Place);
    SetLoadErrorReason(Reason);
    DoLoadComplete(0);
    return 0;
}

bool TParameterSaveAndLoader::AcceptRecordCounts(int32_t Read, int32_t Added, int32_t RecordNumber,
                                                 const QString &RecordNumberPlace)
{
    // A count that is missing, no number or negative (-1 stands for all three) is below
    // any count read: every file this program writes gives the number it holds.
    if (Read == Added && Read == RecordNumber)
        return true;
    // The values were already put into the temporary container, so a refused file must be emptied
    // out of it again.
    if (TParameterHolder *temp = TemporaryParameterHolder())
        temp->Parameters()->Clear();
    if (RecordNumber < 0)
        FailLoad(parfile::ErrMoreThanRecords, RecordNumberPlace, parfile::RecordNumberNotValidText());
    else
        FailLoad(RecordNumber < Read ? parfile::ErrMoreThanRecords : parfile::ErrFewerThanRecords, RecordNumberPlace);
    return false;
}

void TParameterSaveAndLoader::SetSaveAndLoadSettings(TParamSaveLoadSettingsClass *Value)
{
    // The settings are copied into the owned object and the caller keeps its own. Null and the
    // owned object itself change nothing.
    if (Value && Value != FParamSaveLoadSettingsClass)
        FParamSaveLoadSettingsClass->Assign(Value);
}

// ================================================================ file type and selection

int32_t TParameterSaveAndLoader::GetFileTypeByExt(const QString &File_Name) const
{
    // The extension is compared in upper case with its dot, so "list.par" and "LIST.PAR" both
    // match the default extension. A name without an extension answers 0, which leaves the choice
    // to the caller.
    const QString ext = ExtractFileExt(File_Name).toUpper();
    if (ext.isEmpty())
        return 0;
    if (ext == FParamSaveLoadSettingsClass->DefaultFileExt().toUpper())
        return 1;
    if (ext == QLatin1String(".XML"))
        return 2;
    if (ext == QLatin1String(".CSV"))
        return 3;
    if (ext == QLatin1String(".TXT"))
        return 4;
    return 0;
}

int32_t TParameterSaveAndLoader::DetectFileTypeByContent(const QByteArray &Content)
{
    // The cut may fall inside a multi-byte character. That does no harm, as the markers searched
    // for are plain ASCII.
    const QString text = QString::fromUtf8(Content.left(1024));
    if (text.contains(QLatin1String(RootName)) || text.contains(QLatin1String(OldRootName)))
        return text.contains(QLatin1String("DeviceDatas")) ? 1 : 2;
    if (text.contains(QLatin1String("Parameter Identification Number")))
        return 3;
    if (text.contains(QLatin1Char('[')) && text.contains(QLatin1Char(']')) && text.contains(QLatin1String("TAG=")))
        return 4;
    return 0;
}

bool ParameterValueNotRead(const TParameterItem &aItem)
{
    // A value the user has entered since counts as known, although the status still says it was
    // not read. ParameterNotHeld makes no such exception: an edited value of a parameter the
    // device does not hold stays unknown.
    return aItem.StatusIndex() == pstNotRead && !aItem.ValueChanged();
}

bool ParameterNotHeld(const TParameterItem &aItem) { return aItem.StatusIndex() == pstNotHeld; }

bool ParameterValueUnknown(const TParameterItem &aItem)
{
    return ParameterValueNotRead(aItem) || ParameterNotHeld(aItem);
}

bool TParameterSaveAndLoader::PassesSaveRule(const TParameterItem *Item) const
{
    // The mode rule must come first: it rejects a null item, which the second test would
    // dereference.
    return PassesSaveModeRule(Item) && !ParameterValueUnknown(*Item);
}

bool TParameterSaveAndLoader::PassesSaveModeRule(const TParameterItem *Item) const
{
    if (!Item || !Item->Used())
        return false;
    switch (FParamSaveLoadSettingsClass->SavedModeSettings()) {
    case SL_All_param:
        return true;
    case SL_All_NotReadOnly_param:
        return !Item->ReadOnlyParameter();
    case SL_Checked_param:
        return Item->Checked();
    case SL_Changed_param:
        return Item->ValueChanged();
    case SL_DownloadUploadSelected_param:
        return Item->CheckedForDownloadUpload();
    case SL_SortedParamByGroupType_param:
        return FParamSaveLoadSettingsClass->SortedParamByGroupSettings().Contains(Item->ParamGroup());
    }
    return false;
}

int32_t TParameterSaveAndLoader::GetSavedParamNum() const
{
    // The two empty answers differ on purpose: -1 means there is no container, 0 an empty
    // container or one where nothing passes. BeginParamWriter relies on -1 to avoid touching the
    // missing container.
    if (!FDiderozeParametersHolder)
        return -1;
    const TParameterItems *items = FDiderozeParametersHolder->Parameters();
    if (items->Count() == 0)
        return 0;
    int32_t n = 0;
    for (int32_t i = 0; i < items->Count(); ++i)
        if (PassesSaveRule(items->GetItem(i)))
            ++n;
    return n;
}

float TParameterSaveAndLoader::ChecksumValueOf(const TParameterItem *Item)
{
    switch (Item->ValueType()) {
    case t_pvalue_integer: {
        int64_t i = 0;
        // An integer is written to the file without its fraction, so the checksum has to use the
        // cut value as well. A held 12.7 is written as 12 and counted as 12.0, which is what the
        // loader gets back.
        return TryTruncToInt64(Item->Value(), i) ? float(i) : Item->Value();
    }
    case t_pvalue_string:
        return 0;
    default:
        return Item->Value();
    }
}

uint32_t TParameterSaveAndLoader::ReCountParamItemCRC(const TParameterItem *Item, uint32_t crc) const
{
    if (!Item || Item->ParameterNumberID() == -1)
        return crc;
    const int32_t number = Item->ParameterNumberID();
    const float value = ChecksumValueOf(Item);
    uint32_t bits = 0;
    // The bit pattern is copied because the checksum covers the exact float and not its printed
    // form. Parameter 5 with value 1.0 (bits 0x3F800000) feeds 05 00 00 00 and then 00 00 80 3F.
    // Shifting the bytes out keeps this order on every processor.
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i)
        crc = FCrcGenerator->ReCountCRC(uint8_t(uint32_t(number) >> (8 * i)), crc);
    for (int i = 0; i < 4; ++i)
        crc = FCrcGenerator->ReCountCRC(uint8_t(bits >> (8 * i)), crc);
    return crc;
}

// ================================================================ saving

int32_t TParameterSaveAndLoader::BeginParamWriter()
{
    const int32_t selected = GetSavedParamNum();
    // A negative count means there is no container, so its size is not asked for and 0 is passed
    // instead.
    return BeginCountedSave(selected, selected < 0 ? 0 : FDiderozeParametersHolder->Parameters()->Count());
}

int32_t TParameterSaveAndLoader::WriteSelectedParams(const std::function<void(TParameterItem *)> &WriteItem)
{
    // The container is used without a null check, so a writer may get here only after
    // BeginParamWriter answered at least 1.
    TParameterItems *items = FDiderozeParametersHolder->Parameters();
    const int32_t count = items->Count();
    int32_t written = 0;
    for (int32_t i = 0; i < count; ++i) {
        TParameterItem *p = items->GetItem(i);
        // This is the same rule GetSavedParamNum counts with. The header's record number comes
        // from that count, so a different rule here would make the file contradict its header.
        if (PassesSaveRule(p)) {
            WriteItem(p);
            ++written;
        }
        // Progress runs over all indexes, skipped parameters included, so it reaches the end even
        // when few are chosen.
        DoSaveProgress(count, i);
    }
    return written;
}

void TParameterSaveAndLoader::EndParamWriter(int32_t Selected, int32_t Written)
{
    EndCountedSave(Selected, Written);
}

bool TParameterSaveAndLoader::WriteParamItemToXMLNode(pugi::xml_node Node, TParameterItem *Item,
                                                      const TFormatSettings &Settings) const
{
    const TFieldTypes extra = FParamSaveLoadSettingsClass->SaveExtraFields();
    Node.append_attribute("ID").set_value(Item->ParameterNumberID());
    if (extra.Contains(ftParameterNames))
        Node.append_attribute("Name").set_value(Utf8(Item->Name()).constData());
    if (extra.Contains(ftParameterDescriptor))
        Node.append_attribute("Description").set_value(Utf8(Item->Description()).constData());
    Node.append_attribute("Type").set_value(uint32_t(Item->ValueType()));
    QString value;
    switch (Item->ValueType()) {
    case t_pvalue_single:
        // The checksum covers the value's bits: a negative zero written as "0" would read
        // back as +0 and the file would no longer match its own checksum.
        value = Item->Value() == 0 && std::signbit(Item->Value()) ? QStringLiteral("-0")
                                                                   : FloatToStr(Item->Value(), Settings);
        break;
    case t_pvalue_integer: {
        int64_t i = 0;
        value = QString::number(TryTruncToInt64(Item->Value(), i) ? i : 0);
        break;
    }
    default:
        value = Item->ValueInStr();
        break;
    }
    Node.append_attribute("Value").set_value(Utf8(value).constData());
    if (extra.Contains(ftParameterUnit))
        Node.append_attribute("Unit").set_value(Utf8(Item->ValueUnitDim()).constData());
    if (extra.Contains(ftParameterUnitCode))
        Node.append_attribute("UnitCode").set_value(uint32_t(Item->ValueUnitDimCode()));
    // The attributes are already in the node at this point and the text in it is cut at the NUL.
    // After a false answer the caller has to throw the document away.
    return !value.contains(QChar(0));
}

int32_t TParameterSaveAndLoader::SaveParamsToXML(QByteArray &Bytes, bool SystemFile)
{
    // The output is emptied first, so each early return below leaves no bytes behind that could
    // pass for a file.
    Bytes.clear();
    const int32_t selected = BeginParamWriter();
    if (selected < 1)
        return 0;
    // The identity goes into the header, and its texts would be cut at a NUL just as a value
    // would. It is checked before any node is built, and a loader without device info skips the
    // check.
    if (const TDeviceIdentData *info = DeviceInfo();
        info && (info->Tag().contains(QChar(0)) || info->Descriptor().contains(QChar(0)) || info->Messages().contains(QChar(0)))) {
        qCWarning(lcParameterFiles) << "XML file not written: the device identity holds a NUL character";
        SetSaveError(parfile::ErrNulInText);
        return 0;
    }
    TParamSaveLoadSettingsClass *settings = FParamSaveLoadSettingsClass;
    const TFormatSettings fs = SnapshotFormatSettings();

    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version").set_value("1.0");
    decl.append_attribute("encoding").set_value("utf-8");
    pugi::xml_node root = doc.append_child(RootName);
    TFileHeaderWriteSettings head = FileHeaderSettings(*settings, ModuleVersionText);
    head.DeviceDatasOn = SystemFile;
    head.RecordNumber = selected;
    // The checksum element stands in the header, ahead of the values, but its content is known
    // only after the last value. The node is kept here and filled once the items are written.
    pugi::xml_node crcNode = WriteFileHeader(root, head);
    pugi::xml_node data = root.append_child("Parameters_Data");

    uint32_t crc = 0xFFFFFFFFu;
    int32_t refused = 0;
    const int32_t written = WriteSelectedParams([&](TParameterItem *p) {
        if (!WriteParamItemToXMLNode(data.append_child("Item"), p, fs) && refused == 0)
            refused = p->ParameterNumberID();
        // The sum runs in the order the items are written, which is the order the loader meets
        // them in. Writing the items in one order and summing them in another would make the file
        // fail its own check.
        crc = ReCountParamItemCRC(p, crc);
    });
    if (refused != 0) {
        qCWarning(lcParameterFiles) << "XML file not written: the text of parameter" << refused
                                    << "holds a NUL character";
        SetSaveError(parfile::ErrNulInText);
        return 0;
    }
    if (settings->CRCCheckSumOn())
        crcNode.text().set(Utf8(TCRC_Generator::LongwordToHex(crc, true)).constData());
    // A count that disagrees sets a save error but does not change the number returned below. The
    // caller therefore has to look at the error code as well as the count.
    EndParamWriter(selected, written);

    Bytes = XmlDocumentBytes(doc, "  ", pugi::format_indent);
    settings->SetSavedFileType(SystemFile ? sft_SysDefFile : sft_XMLFile);
    return written;
}

int32_t TParameterSaveAndLoader::SaveToFile(const QString &File_Name, bool IfFileExitOwerride)
{
    if (File_Name.isEmpty()) {
        SetSaveError(parfile::ErrNoFileName);
        return 0;
    }
    if (!FDiderozeParametersHolder) {
        SetSaveError(parfile::ErrNoContainer);
        return 0;
    }
    if (QFileInfo::exists(File_Name) && !IfFileExitOwerride) {
        SetSaveError(parfile::ErrFileExists);
        return 0;
    }
    TParamSaveLoadSettingsClass *settings = FParamSaveLoadSettingsClass;
    // The saved type is undefined until a writer has finished its layout, and it is set back below
    // if the file then fails to reach the disk.
    settings->SetSavedFileType(sft_NotDefined);
    // A value nobody read is never written: the file would pass the list's own value
    // off as the device's.
    FNotReadLeftOut.clear();
    bool anyRead = false;
    const TParameterItems *items = FDiderozeParametersHolder->Parameters();
    // This pass uses the mode rule alone, so it also sees chosen parameters the writers will skip.
    // With 5 chosen and 2 unread, 3 are written and 2 are named. With all 5 unread the save stops
    // as ErrNothingRead. With none chosen the list stays empty and the writer reports the empty
    // selection.
    for (int32_t i = 0; i < items->Count(); ++i)
        if (const TParameterItem *item = items->GetItem(i); PassesSaveModeRule(item)) {
            if (ParameterValueUnknown(*item))
                FNotReadLeftOut << item->ShortCaption();
            else
                anyRead = true;
        }
    if (!anyRead && !FNotReadLeftOut.isEmpty()) {
        SetSaveError(parfile::ErrNothingRead);
        DoSaveComplete(0);
        return 0;
    }

    int32_t layout = 1;
    switch (settings->DefaultSaveFileType()) {
    case dsft_SysDefFile: layout = 1; break;
    case dsft_XMLFile: layout = 2; break;
    case dsft_CSVFile: layout = 3; break;
    case dsft_TEXTFile: layout = 4; break;
    // An unknown or absent extension answers 0, which is raised to 1: "list.dat" is saved in the
    // system layout.
    case dsft_AutoByExt: layout = std::max(1, GetFileTypeByExt(File_Name)); break;
    }

    QByteArray bytes;
    int32_t written = 0;
    try {
        switch (layout) {
        case 1: written = SaveParamsToXML(bytes, true); break;
        case 2: written = SaveParamsToXML(bytes, false); break;
        case 3: written = SaveParamsToCSV(bytes); break;
        default: written = SaveParamsToTXT(bytes); break;
        }
    } catch (const std::exception &e) {
        qCWarning(lcParameterFiles).noquote() << "parameter file not written:" << e.what();
        SetSaveError(parfile::ErrWriteFailed);
        written = 0;
    }

    // Nothing reaches the disk unless the whole file is good: an existing file
    // is never replaced by an empty or partial one.
    if (written > 0 && LastErrorCodeATSave() == parfile::ErrNone) {
        QString target = File_Name;
        if (ExtractFileExt(File_Name).isEmpty())
            target += settings->DefaultFileExt();
        // Adding the extension changes the name, so the check made at the start no longer covers
        // it: "list" may be free while "list.par" exists.
        if (target != File_Name && QFileInfo::exists(target) && !IfFileExitOwerride) {
            SetSaveError(parfile::ErrFileExists);
            written = 0;
        } else if (!WriteSavedFile(target, bytes)) {
            qCWarning(lcParameterFiles).noquote() << "parameter file not written:" << target << LastSaveErrorReason();
            written = 0;
        }
    } else {
        written = 0;
    }
    if (written == 0)
        settings->SetSavedFileType(sft_NotDefined);
    DoSaveComplete(written);
    return written;
}

// ================================================================ loading

int32_t TParameterSaveAndLoader::LoadFromFile(const QString &File_Name)
{
    ResetLoadError(parfile::ErrNone);
    FParamSaveLoadSettingsClass->SetLoadedFileType(lft_Unknown);
    if (File_Name.isEmpty()) {
        SetLoadError(parfile::ErrNoFileName);
        return 0;
    }
    if (!QFileInfo::exists(File_Name)) {
        SetLoadError(parfile::ErrFileMissing);
        return 0;
    }
    QFile file(File_Name);
    QByteArray bytes;
    // The size is tested before the file is opened, so an oversized file costs no memory.
    bool readOk = QFileInfo(File_Name).size() <= MaxParameterFileSize && file.open(QIODevice::ReadOnly);
    if (readOk) {
        bytes = file.readAll();
        // readAll returns whatever it got when reading breaks off, so the error state has to be
        // asked for separately to notice a partial read.
        readOk = file.error() == QFileDevice::NoError;
    }
    if (!readOk)
        return FailLoad(parfile::ErrParse);
    file.close();

    int32_t type = GetFileTypeByExt(File_Name);
    // The content is looked at only when the extension says nothing. A known extension decides
    // alone, even if the content is of another kind.
    if (type == 0)
        type = DetectFileTypeByContent(bytes);
    if (type == 0) {
        SetLoadError(parfile::ErrFileType);
        return 0;
    }
    try {
        switch (type) {
        case 1: return LoadParamsFromXML(bytes, true);
        case 2: return LoadParamsFromXML(bytes, false);
        case 3: return LoadParamsFromCSV(bytes);
        default: return LoadParamsFromTXT(bytes);
        }
    } catch (const std::exception &e) {
        qCWarning(lcParameterFiles).noquote() << "parameter file not read:" << File_Name << e.what();
        // The exception may have come in the middle of the values, so the ones already taken are
        // removed before the failure is reported.
        if (TParameterHolder *temp = TemporaryParameterHolder())
            temp->Parameters()->Clear();
        return FailLoad(parfile::ErrParse);
    }
}

int32_t TParameterSaveAndLoader::LoadParamsFromXML(const QByteArray &Bytes, bool SystemFile)
{
    // Both ways store the code and answer 0. The flag decides whether the completion is signalled
    // as well, which the missing or unreadable header does not do.
    const auto fail = [this](int32_t code, bool complete) {
        if (complete)
            return FailLoad(code);
        SetLoadError(code);
        return 0;
    };

    pugi::xml_document doc;
    if (!doc.load_buffer(Bytes.constData(), size_t(Bytes.size())))
        return fail(parfile::ErrParse, true);
    pugi::xml_node root = doc.child(RootName);
    if (!root)
        root = doc.child(OldRootName);
    if (!root)
        return fail(parfile::ErrNoRoot, true);
    FParamSaveLoadSettingsClass->SetLoadedFileType(SystemFile ? lft_SysDefFile : lft_XMLFile);

    // ---- header
    LoadedFileInfo()->InitValues();
    const pugi::xml_node header = root.child("Header");
    if (!header)
        return fail(parfile::ErrHeader, false);
    TFileHeaderInfo head;
    if (!ReadFileHeader(header, FParamSaveLoadSettingsClass->IncludeVersionNumberOn(), ModuleVersionText,
                        SnapshotFormatSettings(), head))
        return fail(parfile::ErrHeader, false);
    const TFormatSettings &fileFs = head.Format;
    TakeLoadedFileHeader(head);

    // ---- identity
    ClearLoadedDeviceInfo();
    // A system file must name its device, while plain XML may. The old identity was cleared just
    // before, so a file without one cannot be matched by the device of an earlier load.
    if (head.HasDeviceDatas)
        ReadFileHeaderDeviceDatas(header, *LoadedDeviceInfo(), fileFs);
    else if (SystemFile)
        return fail(parfile::ErrHeader, true);

    const int32_t recordNumber = head.RecordNumber;
    const uint32_t storedCrc = head.StoredCrc;
    // A missing or unreadable checksum never stands for a valid one.
    const bool crcReadable = head.CrcReadable;

    DoLoadedDeviceInfo();
    // The user is asked only when matching is switched on and the identity differs. Accepting the
    // mismatch lets the load go on, and refusing it ends the load before any value is read.
    if (MonitoringDeviceInfoIsMatchOn() && !CheckLoadedDeviceIdentity(LoadedDeviceInfo()) && !AskLoadedDevicesMismatch())
        return fail(parfile::ErrOtherDevice, true);

    // ---- values into the temporary container
    const pugi::xml_node data = root.child("Parameters_Data");
    if (!data)
        return fail(parfile::ErrNoParametersData, true);
    TParameterItems *items = EnsureTempHolder()->Parameters();
    items->Clear();
    const bool crcOn = FParamSaveLoadSettingsClass->CRCCheckSumOn();
    uint32_t crc = 0xFFFFFFFFu;
    int32_t read = 0;
    int32_t added = 0;
    int32_t position = 0;
    DoLoadProgress(recordNumber, 0);
    for (pugi::xml_node child = data.first_child(); child; child = child.next_sibling()) {
        TParamValueItemData d;
        float value = 0;
        if (child.type() != pugi::node_element || std::strcmp(child.name(), "Item") != 0)
            continue; // comments and other elements are no values
        if (!ReadValueItem(child, d, fileFs) || d.ValueType < t_pvalue_single || d.ValueType > t_pvalue_string
            || !TryToSingle(d.Value, value)) {
            // One value that does not read refuses the file: a part of a configuration
            // is never applied as if it were the whole.
            items->Clear();
            return FailLoad(parfile::ErrUnreadableValue, XmlElementPlace(child));
        }
        {
            ++read;
            // Elements read and parameters taken are counted apart, because the container may not
            // supply an item. AcceptRecordCounts later refuses the file if the two differ.
            if (TParameterItem *p = items->AddUsed()) {
                ++added;
                p->SetParameterNumberID(d.ParamNumberID);
                // A group outside the known range does not refuse the file, unlike a bad type or
                // value. The parameter simply counts as having no defined group.
                p->SetParamGroup(d.Group >= pt_NotDefined && d.Group <= pt_Hidden ? TParamItemBesorolasType(d.Group)
                                                                                  : pt_NotDefined);
                const auto type = TParamValueType(d.ValueType);
                p->SetValueType(type);
                if (type == t_pvalue_single)
                    p->AssignValueChecked(value);
                else if (type == t_pvalue_integer)
                    p->SetValueTruncated(value);
                else
                    p->SetValueInStr(d.ValueStr);
                p->SetSecurityLevel(uint16_t(d.SLCode & 0xFFFF));
                p->SetValueUnitDim(QString());
                p->SetValueUnitDimCode(0);
                p->ValueChangeOK();
                if (crcOn)
                    crc = ReCountParamItemCRC(p, crc);
            }
        }
        DoLoadProgress(recordNumber, ++position);
    }

    if (read == 0) {
        items->Clear();
        // For a file without values the header tells the cases apart: a count of 5 means values
        // were lost, -1 means no valid count was given, and 0 means the file was written as empty.
        if (recordNumber >= 1)
            return fail(parfile::ErrNoneReadWithRecords, true);
        if (recordNumber == -1)
            return fail(parfile::ErrNoneReadNoRecordNumber, true);
        return fail(parfile::ErrNoneReadZeroRecords, true);
    }
    // The count is judged before the checksum, so a file with a deleted element is reported as
    // holding too few values and not just as changed.
    if (!AcceptRecordCounts(read, added, recordNumber, HeaderRecordNumberPlace(header)))
        return 0;
    ResetLoadError(parfile::ErrNone);

    // A file whose checksum does not hold is refused as a whole. One without a checksum is
    // taken when it is older than checksums or the user takes it when asked (one written
    // while the checksum was off); its values were checked above either way.
    if (crcOn && !head.CrcPresent && !AcceptFileWithoutChecksum(head)) {
        items->Clear();
        return FailLoad(parfile::ErrNoChecksum, QStringLiteral("<CRC_Checksum>"));
    }
    // The running sum is inverted at the end before it is compared. A checksum that is present but
    // does not read is refused like a wrong one, without asking the user.
    if (crcOn && head.CrcPresent && (!crcReadable || ~crc != storedCrc)) {
        items->Clear();
        return fail(parfile::ErrChecksum, true);
    }

    // Up to here the target container is untouched, as every refusal above returned first. Its
    // answer, which may be 0, is both signalled and returned.
    const int32_t applied = ProcessLoadedParameters();
    DoLoadComplete(applied);
    return applied;
}
