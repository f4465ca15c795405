/*
 * Saves the linearisation table to files and loads it from them, leaving the table itself to hooks
 * such as WrittenPoint and AppendLinesRow. A save picks a layout, builds the whole file in memory
 * and writes it only if no error was noted. A load picks the type from extension and content and
 * hands the bytes to a reader. Readers collect rows and counts first and judge them afterwards, so
 * that a file is taken whole or not at all. Refusals go through RefuseLoad, which stores code,
 * reason and place for LastLoadErrorText.
 */
#include "VMTFileSaveAndLoader.h"

#include "DateTimeUtils.h"
#include "ParameterSaveAndLoaders.h" // parfile:: error codes
#include "ParametersDataXml.h"
#include "TextFileDecoding.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

// The category is defined in VMTContainerV3Xml.cpp; this only declares it, so both files log under
// one name.
Q_DECLARE_LOGGING_CATEGORY(lcVMTFiles)

namespace {

const QLatin1String VMTReaderLegacyVersion("2.0.0.0");
// 67108864 bytes, tested in LoadFromFile before the file is read into memory.
constexpr qint64 VMTLoaderMaxFileSize = 64 * 1024 * 1024;

// -4, -14 or -5 when nothing was read.
int32_t VMTNothingReadCode(int32_t aExpected)
{
    // aExpected is the header's record count. A count of 5 gives the first code, -1 (no usable
    // count) the second, and 0 or any other negative number the last.
    if (aExpected >= 1)
        return parfile::ErrNoneReadWithRecords;
    return aExpected == -1 ? parfile::ErrNoneReadNoRecordNumber : parfile::ErrNoneReadZeroRecords;
}

// "line 3: 2.00;2x", the line as the file has it (cut after 80 characters), for the
// message of a refused file.
QString VMTLinePlace(qsizetype aNumber, const QString &aLine)
{
    constexpr qsizetype Shown = 80;
    const QString text = aLine.size() > Shown ? aLine.left(Shown) + QStringLiteral("...") : aLine;
    // The line text is inserted last, so a "%1" inside it is not taken for a placeholder. The
    // class name is given as context because a free function has no tr() of its own.
    return QCoreApplication::translate("TVMTFileSaveAndLoaderBase", "line %1: %2").arg(aNumber).arg(text);
}

} // namespace

TVMTFileSettings::TVMTFileSettings(QObject *AOwner) : TDeviceFajlSaveLoadSettings(AOwner)
{
    SetTitle(QStringLiteral("VMT (Linarisation table)"));
    // Decides two things: GetFileTypeByExt takes this extension for the system file, and
    // SaveToFile adds it to names that have none.
    SetDefaultFileExt(QStringLiteral(".lin"));
    // Written on save, checked on load when a file carries one.
    SetCRCCheckSumOn(true);
}

TVMTFileSaveAndLoaderBase::TVMTFileSaveAndLoaderBase(QObject *AOwner) : TSaveAndLoader(AOwner)
{
    FCRCGenerator = new TCRC_Generator(this);
}

TVMTFileType TVMTFileSaveAndLoaderBase::GetFileTypeByExt(const QString &aFileName) const
{
    const QString ext = ExtractFileExt(aFileName);
    if (ext.isEmpty())
        return vmtft_NotDefined;
    // The configured extension is tested first and wins if it is set to ".xml" or ".csv". The text
    // type never results from an extension; LoadFromFile finds it by content.
    if (ext.compare(FileSettings()->DefaultFileExt(), Qt::CaseInsensitive) == 0)
        return vmtft_SysDefFile;
    if (ext.compare(QLatin1String(".xml"), Qt::CaseInsensitive) == 0)
        return vmtft_XMLFile;
    if (ext.compare(QLatin1String(".csv"), Qt::CaseInsensitive) == 0)
        return vmtft_CSVFile;
    return vmtft_NotDefined;
}

// ---------------------------------------------------------------- writing

TVMTFileType TVMTFileSaveAndLoaderBase::RequestedSaveLayout() const
{
    // Translates the setting into a layout. A value without a counterpart gives vmtft_NotDefined,
    // which leaves the choice to the caller.
    switch (FileSettings()->DefaultSaveFileType()) {
    case dsft_SysDefFile:
        return vmtft_SysDefFile;
    case dsft_XMLFile:
        return vmtft_XMLFile;
    case dsft_CSVFile:
        return vmtft_CSVFile;
    case dsft_TEXTFile:
        return vmtft_TEXTFile;
    default:
        return vmtft_NotDefined;
    }
}

int32_t TVMTFileSaveAndLoaderBase::BeginWriter()
{
    const int32_t selected = ItemsToSave();
    // A negative selection is passed on as it is, with a table size of 0, so TableCount is not
    // asked in that case.
    return BeginCountedSave(selected, selected < 0 ? 0 : TableCount());
}

void TVMTFileSaveAndLoaderBase::EndWriter(int32_t aSelected, int32_t aWritten)
{
    EndCountedSave(aSelected, aWritten);
}

int32_t TVMTFileSaveAndLoaderBase::BuildCsvFile(QByteArray &aBytes)
{
    // Emptied first, so the early return below does not leave bytes of an earlier build with the
    // caller.
    aBytes.clear();
    const int32_t selected = BeginWriter();
    if (selected < 1)
        return 0;
    // Taken once, so that every line of the file uses the same separators.
    const TFormatSettings fs = SnapshotFormatSettings();
    QString inputUnit;
    QString outputUnit;
    TableUnitTexts(inputUnit, outputUnit);
    QString text = VMTCsvHeader(inputUnit, outputUnit) + QLatin1String("\r\n");
    const int32_t count = TableCount();
    int32_t written = 0;
    for (int32_t i = 0; i < count; ++i) {
        double input = 0;
        double output = 0;
        // A row for which WrittenPoint returns false is left out of the file and the count, while
        // progress still runs over all rows.
        if (WrittenPoint(i, input, output)) {
            text += VMTCsvLine(input, output, fs) + QLatin1String("\r\n");
            ++written;
        }
        DoSaveProgress(count, i);
    }
    EndWriter(selected, written);
    aBytes = text.toUtf8();
    return written;
}

pugi::xml_node TVMTFileSaveAndLoaderBase::BeginXmlFile(pugi::xml_document &aDoc, const QString &aModuleVersion,
                                                       bool aDeviceDatasOn, int32_t aRecordNumber,
                                                       const TFormatSettings &aFormat, pugi::xml_node &aCrcNode)
{
    // The header is written before the rows, when the checksum is not yet known. aCrcNode
    // therefore points to its element, to be filled by FinishXmlFileCrc after the last row. The
    // node belongs to aDoc, which must still exist then.
    InitParametersDataDocument(aDoc);
    pugi::xml_node root = aDoc.append_child("VMT_Settings_File");
    TFileHeaderWriteSettings head = FileHeaderSettings(*FileSettings(), aModuleVersion);
    head.Format = aFormat;
    head.DeviceDatasOn = aDeviceDatasOn;
    head.ShortDeviceDatas = true;
    // AcceptXmlRows later compares this number with the rows it read, so it must equal the number
    // of items that follow.
    head.RecordNumber = aRecordNumber;
    aCrcNode = WriteFileHeader(root, head);
    return root;
}

void TVMTFileSaveAndLoaderBase::FinishXmlFileCrc(pugi::xml_node aCrcNode, uint32_t aCrc) const
{
    // With the checksum switched off the element keeps what the header writer put there. aCrc is
    // written as given, without being inverted here.
    if (FileSettings()->CRCCheckSumOn())
        aCrcNode.text().set(TCRC_Generator::LongwordToHex(aCrc, true).toUtf8().constData());
}

int32_t TVMTFileSaveAndLoaderBase::SaveToFile(const QString &aFileNameWithPath, bool aIfFileExitOwerride)
{
    ResetSaveError(parfile::ErrNone);
    if (aFileNameWithPath.isEmpty()) {
        SetSaveError(parfile::ErrNoFileName);
        return 0;
    }
    if (!HasTable()) {
        SetSaveError(parfile::ErrNoContainer);
        return 0;
    }
    QString target = aFileNameWithPath;
    // The extension is added before the test for an existing file, so saving "table1" checks for
    // "table1.lin", the name that is really written.
    if (ExtractFileExt(target).isEmpty())
        target += FileSettings()->DefaultFileExt();
    if (QFileInfo::exists(target) && !aIfFileExitOwerride) {
        SetSaveError(parfile::ErrFileExists);
        return 0;
    }
    const TVMTFileType layout = ChooseSaveLayout(target);
    if (layout == vmtft_TEXTFile) {
        SetSaveError(parfile::ErrFileType); // the text layout is read only
        return 0;
    }
    // Cleared before the build and again below when nothing was written, so a failed save does not
    // leave a file type from an earlier one.
    FileSettings()->SetSavedFileType(sft_NotDefined);
    QByteArray bytes;
    int32_t written = BuildFile(layout, bytes);
    // Nothing reaches the disk unless the whole document is good.
    if (written > 0 && LastErrorCodeATSave() == parfile::ErrNone) {
        if (!WriteSavedFile(target, bytes)) {
            qCWarning(lcVMTFiles).noquote() << "table file not written:" << target << LastSaveErrorReason();
            written = 0;
        }
    } else {
        written = 0;
    }
    if (written == 0)
        FileSettings()->SetSavedFileType(sft_NotDefined);
    // Reported for every save that got as far as building. The refusals above return without it
    // and leave only the error code.
    DoSaveComplete(written);
    return written;
}

// ---------------------------------------------------------------- reading

int32_t TVMTFileSaveAndLoaderBase::RefuseLoad(int32_t aCode, bool aComplete, const QString &aReason,
                                              const QString &aPlace)
{
    // Returns 0 so that a reader can refuse and leave in one statement. aComplete says whether
    // listeners are also told that the load ended with no rows.
    SetLoadError(aCode);
    SetLoadErrorReason(aReason);
    SetLoadErrorPlace(aPlace);
    if (aComplete)
        DoLoadComplete(0);
    return 0;
}

int32_t TVMTFileSaveAndLoaderBase::CompleteLoad(int32_t aAppended)
{
    DoLoadComplete(aAppended);
    return aAppended;
}

QString TVMTFileSaveAndLoaderBase::LastLoadErrorText() const
{
    const int32_t code = LastErrorCodeATLoad();
    QString reason = LastLoadErrorReason();
    // A reason stored with the refusal wins, as it names the actual value or limit. Otherwise the
    // code is put into words: here where the table needs its own wording, in parfile for the rest.
    if (reason.isEmpty()) {
        switch (code) {
        case parfile::ErrNone:
        case parfile::ErrOtherDevice: // the user said not to load it
            return QString();
        case parfile::ErrFileMissing:
            reason = tr("The file does not exist.");
            break;
        case parfile::ErrNoneReadWithRecords:
        case parfile::ErrNoneReadZeroRecords:
        case parfile::ErrNoneReadNoRecordNumber:
            reason = tr("The file holds no values.");
            break;
        // A missing data element is shown to the user with the same text as a file that does not
        // parse.
        case parfile::ErrNoParametersData:
            reason = parfile::LoadErrorText(parfile::ErrParse);
            break;
        case parfile::ErrFileType:
            reason = tr("The file is no linearisation table file.");
            break;
        default:
            reason = parfile::LoadErrorText(code);
            break;
        }
    }
    // A place is added on a second line only when there is a reason to go with it.
    if (reason.isEmpty() || LastLoadErrorPlace().isEmpty())
        return reason;
    return reason + QLatin1Char('\n') + LastLoadErrorPlace();
}

int32_t TVMTFileSaveAndLoaderBase::LoadFromFile(const QString &aFileNameWithPath)
{
    ResetLoadError(parfile::ErrNone);
    if (aFileNameWithPath.isEmpty())
        return RefuseLoad(parfile::ErrNoFileName, false);
    if (!QFileInfo::exists(aFileNameWithPath))
        return RefuseLoad(parfile::ErrFileMissing, false);
    if (!HasTable())
        return RefuseLoad(parfile::ErrNoContainer, false);
    QFile file(aFileNameWithPath);
    // The size is tested before the file is opened and read. An oversized file and one that cannot
    // be opened both count as not parsable.
    if (QFileInfo(aFileNameWithPath).size() > VMTLoaderMaxFileSize || !file.open(QIODevice::ReadOnly))
        return RefuseLoad(parfile::ErrParse, false);
    const QByteArray bytes = file.readAll();
    const TVMTFileType sniffed = SniffVMTFileType(bytes);
    TVMTFileType type = GetFileTypeByExt(aFileNameWithPath);
    // The system extension is shared by two layouts, so content decides whether it is the text
    // one. ".xml" and ".csv" are taken at their word, and any other extension relies on content
    // alone.
    if (type == vmtft_SysDefFile)
        type = sniffed == vmtft_TEXTFile ? vmtft_TEXTFile : vmtft_SysDefFile;
    else if (type == vmtft_NotDefined)
        type = sniffed;
    if (type == vmtft_NotDefined)
        return RefuseLoad(parfile::ErrFileType, false);
    return ReadFileBytes(bytes, type);
}

pugi::xml_node TVMTFileSaveAndLoaderBase::ReadXmlFileHeader(pugi::xml_document &aDoc, const QByteArray &aBytes,
                                                            bool aDeviceDatasRequired, TFileHeaderInfo &aHead)
{
    // Returns the data element, or a null node once the refusal has been recorded, so the caller
    // needs no error of its own. The node belongs to aDoc and is usable only as long as that
    // exists.
    LoadedFileInfo()->InitValues();
    if (!aDoc.load_buffer(aBytes.constData(), size_t(aBytes.size()))) {
        RefuseLoad(parfile::ErrParse, false);
        return {};
    }
    pugi::xml_node root = aDoc.child("VMT_Settings_File");
    // A second root name is accepted; the rest of the file is read in the same way under both.
    if (!root)
        root = aDoc.child("Verimo_VMT_Settings_File");
    if (!root) {
        RefuseLoad(parfile::ErrNoRoot, true);
        return {};
    }
    const pugi::xml_node header = root.child("Header");
    if (!header || !ReadFileHeader(header, FileSettings()->IncludeVersionNumberOn(), VMTReaderLegacyVersion,
                                   SnapshotFormatSettings(), aHead)) {
        RefuseLoad(parfile::ErrHeader, false);
        return {};
    }
    TakeLoadedFileHeader(aHead);
    // Cleared even if this file brings no device data, so that the device of a previously loaded
    // file is not taken for this one's.
    ClearLoadedDeviceInfo();
    if (aHead.HasDeviceDatas) {
        ReadFileHeaderDeviceDatas(header, *LoadedDeviceInfo(), aHead.Format);
    } else if (aDeviceDatasRequired) {
        // Whether missing device data is an error depends on the layout, so the caller decides
        // through aDeviceDatasRequired.
        RefuseLoad(parfile::ErrHeader, false);
        return {};
    }
    DoLoadedDeviceInfo();
    const pugi::xml_node data = root.child("VMT_Data");
    if (!data)
        RefuseLoad(parfile::ErrNoParametersData, true);
    return data;
}

bool TVMTFileSaveAndLoaderBase::AcceptXmlRows(const TVMTReadCounts &aCounts, const TFileHeaderInfo &aHead,
                                              const pugi::xml_node &aData)
{
    // The order of the checks decides which error the user sees: no rows, unreadable value, value
    // outside the limits, nothing taken, wrong count, some rows not taken, and the checksum last.
    // The method only judges the counts; it does not change the table.
    if (aCounts.Read == 0) {
        RefuseLoad(VMTNothingReadCode(aHead.RecordNumber), true);
        return false;
    }
    if (aCounts.Unreadable) {
        RefuseLoad(parfile::ErrUnreadableValue, true, QString(), XmlElementPlace(aCounts.UnreadableItem));
        return false;
    }
    if (!aCounts.OutsideReason.isEmpty()) {
        RefuseLoad(parfile::ErrCheckBeforeApply, true, aCounts.OutsideReason, XmlElementPlace(aCounts.OutsideItem));
        return false;
    }
    const QString notTaken = tr("The table does not take every value of the file.");
    if (aCounts.Appended == 0) {
        RefuseLoad(parfile::ErrNothingAdded, true, notTaken, XmlElementPlace(aCounts.NotTakenItem));
        return false;
    }
    // A count that is missing, no number or negative (-1 stands for the first two) is
    // below any count read; every file this program writes gives the number it holds.
    const int32_t expected = aHead.RecordNumber;
    // With 8 items read, a header count of 10 gives "fewer" and one of 5 gives "more". A negative
    // count is also below 8 and gives "more", but with its own text.
    if (expected < 0 || aCounts.Read != expected) {
        RefuseLoad(expected < aCounts.Read ? parfile::ErrMoreThanRecords : parfile::ErrFewerThanRecords, true,
                   expected < 0 ? parfile::RecordNumberNotValidText() : QString(),
                   HeaderRecordNumberPlace(aData.parent().child("Header")));
        return false;
    }
    // Reached only when the header count matches the items read, so the difference comes from rows
    // that the table turned down.
    if (aCounts.Read != aCounts.Appended) {
        RefuseLoad(parfile::ErrFewerThanRecords, true, notTaken, XmlElementPlace(aCounts.NotTakenItem));
        return false;
    }
    ResetLoadError(parfile::ErrNone);
    // A file whose checksum does not hold is refused as a whole, as the parameter files are.
    // One without a checksum is taken when it is older than checksums (the older layout has
    // none) or the user takes it when asked (one written while the checksum was off); its
    // points were checked above either way.
    if (FileSettings()->CRCCheckSumOn() && !aHead.CrcPresent && !AcceptFileWithoutChecksum(aHead)) {
        RefuseLoad(parfile::ErrNoChecksum, true, QString(), QStringLiteral("<CRC_Checksum>"));
        return false;
    }
    // aCounts.Crc is the raw register after the last point, and the stored value is its
    // complement, hence the "~". A checksum that is present but unreadable is treated like a wrong
    // one.
    if (FileSettings()->CRCCheckSumOn() && aHead.CrcPresent
        && (!aHead.CrcReadable || ~aCounts.Crc != aHead.StoredCrc)) {
        RefuseLoad(parfile::ErrChecksum, true);
        return false;
    }
    return true;
}

bool TVMTFileSaveAndLoaderBase::NoteOutsidePoint(TVMTReadCounts &aCounts, int32_t aPoint, double aInput,
                                                 double aOutput, const pugi::xml_node &aItem) const
{
    const TVMTPointFault fault = CheckVMTPointLimits(FPointLimits, aInput, aOutput);
    if (fault == TVMTPointFault::None)
        return true;
    // Only the first point outside the limits is kept for the message; later ones return false
    // without replacing it.
    if (aCounts.OutsideReason.isEmpty()) {
        aCounts.OutsideReason = VMTPointFaultText(fault, aPoint, aInput, aOutput, FPointLimits);
        aCounts.OutsideItem = aItem;
    }
    return false;
}

bool TVMTFileSaveAndLoaderBase::ConfirmLoadedDevice()
{
    // The tests run from left to right, so the user is asked only when device monitoring is on and
    // the identity does not match. Declining is stored as a refusal, for which LastLoadErrorText
    // gives no text.
    if (MonitoringDeviceInfoIsMatchOn() && !CheckLoadedDeviceIdentity(LoadedDeviceInfo())
        && !AskLoadedDevicesMismatch()) {
        RefuseLoad(parfile::ErrOtherDevice, false);
        return false;
    }
    return true;
}

int32_t TVMTFileSaveAndLoaderBase::ReadLines(const QByteArray &aBytes, bool aCsv)
{
    LoadedFileInfo()->InitValues();
    const QString text = DecodeTextFileBytes(aBytes);
    const QStringList lines = SplitTextFileLines(text);
    if (lines.isEmpty())
        return RefuseLoad(parfile::ErrFileMissing, true, tr("The file is empty."));
    // A cut last line would read as a different point ("3;35" cut to "3;3").
    if (TextEndsInCutLine(text))
        return RefuseLoad(parfile::ErrCutLine, true, QString(), VMTLinePlace(lines.size(), lines.last()));
    const TFormatSettings fs = SnapshotFormatSettings();
    QString inputUnit;
    QString outputUnit;
    // A CSV header must name both columns and gives the units. For a text file any first line that
    // is not blank will do, and the units stay empty.
    const bool headerOk = aCsv ? ReadVMTCsvHeader(lines.first(), fs.ListSeparator, inputUnit, outputUnit)
                               : !lines.first().trimmed().isEmpty();
    if (!headerOk)
        return RefuseLoad(parfile::ErrHeaderNotRecognised, false);

    const int32_t total = int32_t(lines.size());
    TVMTReadCounts counts;
    QString notTakenPlace;
    DoLoadProgress(total, 0);
    // From here on every way out has to call EndLinesScratch first, the refusals inside the loop
    // included.
    BeginLinesScratch(inputUnit, outputUnit);
    for (int32_t i = 1; i < total; ++i) {
        TVMTLineRow row;
        // Blank lines are skipped without being counted, so they cause no mismatch later.
        if (lines.at(i).trimmed().isEmpty())
            continue;
        if (!(aCsv ? ReadVMTCsvLine(lines.at(i), fs, row.Input, row.Output)
                   : ReadVMTTextLine(lines.at(i), fs, row.Input, row.Output))) {
            EndLinesScratch();
            return RefuseLoad(parfile::ErrUnreadableValue, true, QString(), VMTLinePlace(i + 1, lines.at(i)));
        }
        {
            ++counts.Read;
            row.Valid = aCsv || row.Input != 0 || row.Output != 0; // a text file's empty point
            if (const TVMTPointFault fault = CheckVMTPointLimits(FPointLimits, row.Input, row.Output);
                row.Valid && fault != TVMTPointFault::None) {
                EndLinesScratch();
                return RefuseLoad(parfile::ErrCheckBeforeApply, true,
                                  VMTPointFaultText(fault, counts.Read, row.Input, row.Output, FPointLimits),
                                  VMTLinePlace(i + 1, lines.at(i)));
            }
            // A row that is turned down does not end the loop. An unreadable or outside value
            // further down is therefore reported in preference to it.
            if (AppendLinesRow(row))
                ++counts.Appended;
            else if (notTakenPlace.isEmpty())
                notTakenPlace = VMTLinePlace(i + 1, lines.at(i));
        }
        DoLoadProgress(total, i);
    }
    EndLinesScratch();
    // Line files carry no record count, so the code for a missing count is used here.
    if (counts.Read == 0)
        return RefuseLoad(parfile::ErrNoneReadNoRecordNumber, true);
    const QString notTaken = tr("The table does not take every value of the file.");
    if (counts.Appended == 0)
        return RefuseLoad(parfile::ErrNothingAdded, true, notTaken, notTakenPlace);
    if (counts.Read != counts.Appended)
        return RefuseLoad(parfile::ErrFewerThanRecords, true, notTaken, notTakenPlace);
    // The only step that hands the rows on to the table, reached when every point read was also
    // taken.
    ApplyLinesScratch();
    return CompleteLoad(counts.Appended);
}
