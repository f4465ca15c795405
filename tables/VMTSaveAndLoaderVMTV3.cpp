#include "VMTSaveAndLoaderVMTV3.h"

#include "AtomicFile.h"
#include "DateTimeUtils.h"
#include "FileHeaderXml.h"
#include "ParameterSaveAndLoaders.h" // parfile:: error codes
#include "ParametersDataXml.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <cstring>

Q_DECLARE_LOGGING_CATEGORY(lcVMTFiles)

namespace {

const QLatin1String VMTModuleVersion("3.1.0");
constexpr qint64 VMTLoaderMaxFileSize = 64 * 1024 * 1024;

QString VMTFileExt(const QString &FileName)
{
    const QString name = QFileInfo(FileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

} // namespace

// ================================================================ settings

TVMTSLSettings::TVMTSLSettings(QObject *AOwner) : TDeviceFajlSaveLoadSettings(AOwner)
{
    SetTitle(QStringLiteral("VMT (Linarisation table)"));
    SetDefaultFileExt(QStringLiteral(".lin"));
}

void TVMTSLSettings::AssignTo(TPersistent *Dest)
{
    TDeviceFajlSaveLoadSettings::AssignTo(Dest);
    if (auto *dest = qobject_cast<TVMTSLSettings *>(Dest)) {
        dest->FSaveMode = FSaveMode;
        dest->FAddDevInfoOn = FAddDevInfoOn;
    }
}

// ================================================================ save/loader

TVMTSaveAndLoaderVMTV3::TVMTSaveAndLoaderVMTV3(QObject *AOwner) : TSaveAndLoader(AOwner)
{
    FCRCGenerator = new TCRC_Generator(this);
    FSaveLoadSettings = new TVMTSLSettings(this);
}

TVMTFileType TVMTSaveAndLoaderVMTV3::GetFileTypeByExt(const QString &aFileName) const
{
    const QString ext = VMTFileExt(aFileName);
    if (ext.isEmpty())
        return vmtft_NotDefined;
    if (ext.compare(FSaveLoadSettings->DefaultFileExt(), Qt::CaseInsensitive) == 0)
        return vmtft_SysDefFile;
    if (ext.compare(QLatin1String(".xml"), Qt::CaseInsensitive) == 0)
        return vmtft_XMLFile;
    if (ext.compare(QLatin1String(".csv"), Qt::CaseInsensitive) == 0)
        return vmtft_CSVFile;
    if (ext.compare(QLatin1String(".txt"), Qt::CaseInsensitive) == 0)
        return vmtft_TEXTFile;
    return vmtft_NotDefined;
}

bool TVMTSaveAndLoaderVMTV3::RowIsWritten(const TVMTableItem_V3 *aItem) const
{
    return FSaveLoadSettings->SaveModeSettings() == tvmtslMode_All || aItem->GetValueOkValid();
}

int32_t TVMTSaveAndLoaderVMTV3::GetItemsToSaveNum() const
{
    TVMTableHolder_V3 *holder = FDiderozeVMTHolder.data();
    if (!holder || !holder->VMTable())
        return -1;
    const TVMTableItems_V3 *table = holder->VMTable();
    switch (FSaveLoadSettings->SaveModeSettings()) {
    case tvmtslMode_All:
        return table->Count();
    case tvmtslMode_Valid:
        return table->GetValidItemNum();
    default:
        return 0;
    }
}

uint32_t TVMTSaveAndLoaderVMTV3::AddItemCrc(const TVMTableItem_V3 &aItem, uint32_t aCrc)
{
    TCRC_Generator crc;
    for (const double value : {aItem.InputValue(), aItem.OutputValue()}) {
        const float single = static_cast<float>(value);
        uint32_t bits = 0;
        std::memcpy(&bits, &single, sizeof bits);
        for (int b = 0; b < 4; ++b)
            aCrc = crc.ReCountCRC(uint8_t(bits >> (8 * b)), aCrc);
    }
    return aCrc;
}

// ---------------------------------------------------------------- writing

int32_t TVMTSaveAndLoaderVMTV3::BeginWriter()
{
    const int32_t selected = GetItemsToSaveNum();
    if (selected < 1) {
        if (selected < 0)
            SetSaveError(parfile::ErrNoContainer);
        else if (FDiderozeVMTHolder->VMTable()->Count() == 0)
            SetSaveError(parfile::ErrContainerEmpty);
        else
            SetSaveError(parfile::ErrNothingSelected);
        return 0;
    }
    DoSaveProgress(FDiderozeVMTHolder->VMTable()->Count(), 0);
    return selected;
}

void TVMTSaveAndLoaderVMTV3::EndWriter(int32_t aSelected, int32_t aWritten)
{
    if (aWritten == aSelected)
        ResetSaveError(parfile::ErrNone);
    else if (aWritten < aSelected)
        SetSaveError(parfile::ErrFewerWritten);
    else
        SetSaveError(parfile::ErrMoreWritten);
}

int32_t TVMTSaveAndLoaderVMTV3::BuildXmlFile(QByteArray &aBytes)
{
    aBytes.clear();
    const int32_t selected = BeginWriter();
    if (selected < 1)
        return 0;
    TVMTableHolder_V3 *holder = FDiderozeVMTHolder.data();
    TVMTableItems_V3 *table = holder->VMTable();
    const TFormatSettings fs = SnapshotFormatSettings();
    const bool all = FSaveLoadSettings->SaveModeSettings() == tvmtslMode_All;
    const bool user = !all && table->UserValueModeUsedOn();

    pugi::xml_document doc;
    InitParametersDataDocument(doc);
    pugi::xml_node root = doc.append_child("VMT_Settings_File");
    TFileHeaderWriteSettings head;
    head.Title = FSaveLoadSettings->Title();
    head.VersionOn = FSaveLoadSettings->IncludeVersionNumberOn();
    head.Version = FSaveLoadSettings->VersionNum();
    head.ModuleVersion = VMTModuleVersion;
    head.LocalSettings = LocalSettings();
    head.Format = fs;
    head.Creation = Now();
    head.DeviceDatasOn = FSaveLoadSettings->AddDevInfoOn();
    head.DeviceInfo = DeviceInfo();
    head.ShortDeviceDatas = true;
    head.RecordNumber = selected;
    pugi::xml_node crcNode = WriteFileHeader(root, head);
    pugi::xml_node data = root.append_child("VMT_Data");
    if (table->UserValueModeUsedOn())
        data.append_attribute("UserValueModeOn") = true;

    uint32_t crc = 0xFFFFFFFFu;
    int32_t written = 0;
    for (int32_t i = 0; i < table->Count(); ++i) {
        const TVMTableItem_V3 *row = table->GetItem(i);
        if (RowIsWritten(row) && holder->AddVMTItemToXMLNode(row, data, true, all, user, fs.DecimalSeparator)) {
            ++written;
            crc = AddItemCrc(*row, crc);
        }
        DoSaveProgress(table->Count(), i);
    }
    if (FSaveLoadSettings->CRCCheckSumOn())
        crcNode.text().set(TCRC_Generator::LongwordToHex(crc, true).toUtf8().constData());
    EndWriter(selected, written);
    aBytes = ParametersDataDocumentBytes(doc);
    FSaveLoadSettings->SetSavedFileType(sft_XMLFile);
    return written;
}

int32_t TVMTSaveAndLoaderVMTV3::BuildCsvFile(QByteArray &aBytes)
{
    aBytes.clear();
    const int32_t selected = BeginWriter();
    if (selected < 1)
        return 0;
    TVMTableItems_V3 *table = FDiderozeVMTHolder->VMTable();
    const TFormatSettings fs = SnapshotFormatSettings();
    QString text = VMTCsvHeader(table->InputValueUnitStr(), table->OutputValueUnitStr()) + QLatin1String("\r\n");
    int32_t written = 0;
    for (int32_t i = 0; i < table->Count(); ++i) {
        const TVMTableItem_V3 *row = table->GetItem(i);
        if (RowIsWritten(row)) {
            text += VMTCsvLine(row->InputValue(), row->OutputValue(), fs) + QLatin1String("\r\n");
            ++written;
        }
        DoSaveProgress(table->Count(), i);
    }
    EndWriter(selected, written);
    aBytes = text.toUtf8();
    return written;
}

TVMTFileType TVMTSaveAndLoaderVMTV3::ChooseSaveLayout(const QString &aFileName) const
{
    switch (FSaveLoadSettings->DefaultSaveFileType()) {
    case dsft_SysDefFile:
    case dsft_XMLFile:
        return vmtft_XMLFile;
    case dsft_CSVFile:
        return vmtft_CSVFile;
    case dsft_TEXTFile:
        return vmtft_TEXTFile;
    default:
        break;
    }
    const TVMTFileType type = GetFileTypeByExt(aFileName);
    return type == vmtft_CSVFile || type == vmtft_TEXTFile ? type : vmtft_XMLFile;
}

int32_t TVMTSaveAndLoaderVMTV3::SaveToFile(const QString &aFileNameWithPath, bool aIfFileExitOwerride)
{
    ResetSaveError(parfile::ErrNone);
    if (aFileNameWithPath.isEmpty()) {
        SetSaveError(parfile::ErrNoFileName);
        return 0;
    }
    if (!FDiderozeVMTHolder || !FDiderozeVMTHolder->VMTable()) {
        SetSaveError(parfile::ErrNoContainer);
        return 0;
    }
    QString target = aFileNameWithPath;
    if (VMTFileExt(target).isEmpty())
        target += FSaveLoadSettings->DefaultFileExt();
    if (QFileInfo::exists(target) && !aIfFileExitOwerride) {
        SetSaveError(parfile::ErrFileExists);
        return 0;
    }
    const TVMTFileType layout = ChooseSaveLayout(target);
    if (layout == vmtft_TEXTFile) {
        SetSaveError(parfile::ErrFileType); // the text layout is read only
        return 0;
    }
    FSaveLoadSettings->SetSavedFileType(sft_NotDefined);
    QByteArray bytes;
    int32_t written = layout == vmtft_CSVFile ? BuildCsvFile(bytes) : BuildXmlFile(bytes);
    // Nothing reaches the disk unless the whole document is good.
    if (written > 0 && LastErrorCodeATSave() == parfile::ErrNone) {
        QString why;
        if (!WriteFileAtomic(target, bytes, &why)) {
            qCWarning(lcVMTFiles).noquote() << "table file not written:" << target << why;
            SetSaveError(parfile::ErrWriteFailed);
            written = 0;
        }
    } else {
        written = 0;
    }
    if (written == 0)
        FSaveLoadSettings->SetSavedFileType(sft_NotDefined);
    DoSaveComplete(written);
    return written;
}

// ---------------------------------------------------------------- reading

int32_t TVMTSaveAndLoaderVMTV3::RefuseLoad(int32_t aCode, bool aComplete)
{
    SetLoadError(aCode);
    if (aComplete)
        DoLoadComplete(0);
    return 0;
}

int32_t TVMTSaveAndLoaderVMTV3::ApplyScratch(TVMTableItems_V3 &aScratch, int32_t aAppended)
{
    FDiderozeVMTHolder->VMTable()->ReplaceRowsWith(aScratch);
    DoLoadComplete(aAppended);
    return aAppended;
}

int32_t TVMTSaveAndLoaderVMTV3::LoadFromFile(const QString &aFileNameWithPath)
{
    ResetLoadError(parfile::ErrNone);
    if (aFileNameWithPath.isEmpty())
        return RefuseLoad(parfile::ErrNoFileName, false);
    if (!QFileInfo::exists(aFileNameWithPath))
        return RefuseLoad(parfile::ErrFileMissing, false);
    if (!FDiderozeVMTHolder || !FDiderozeVMTHolder->VMTable())
        return RefuseLoad(parfile::ErrNoContainer, false);
    QFile file(aFileNameWithPath);
    if (QFileInfo(aFileNameWithPath).size() > VMTLoaderMaxFileSize || !file.open(QIODevice::ReadOnly))
        return RefuseLoad(parfile::ErrParse, false);
    const QByteArray bytes = file.readAll();
    const TVMTFileType sniffed = SniffVMTFileType(bytes);
    TVMTFileType type = GetFileTypeByExt(aFileNameWithPath);
    if (type == vmtft_SysDefFile)
        type = sniffed == vmtft_TEXTFile ? vmtft_TEXTFile : vmtft_SysDefFile;
    else if (type == vmtft_NotDefined)
        type = sniffed;
    if (type == vmtft_NotDefined)
        return RefuseLoad(parfile::ErrFileType, false);
    return ReadFileBytes(bytes, type);
}

int32_t TVMTSaveAndLoaderVMTV3::ReadFileBytes(const QByteArray &aBytes, TVMTFileType aType)
{
    if (!FDiderozeVMTHolder || !FDiderozeVMTHolder->VMTable())
        return RefuseLoad(parfile::ErrNoContainer, false);
    switch (aType) {
    case vmtft_SysDefFile:
    case vmtft_XMLFile:
        return ReadXml(aBytes);
    case vmtft_CSVFile:
        return ReadLines(aBytes, true);
    case vmtft_TEXTFile:
        return ReadLines(aBytes, false);
    default:
        return RefuseLoad(parfile::ErrFileType, false);
    }
}
