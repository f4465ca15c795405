/*
 * Saves an echo map table as XML or CSV. SaveToFile settles the final name, SaveToTarget picks the
 * form, has one of the two builders fill a byte array and writes that array only after a build
 * without error. Both builders follow the same frame: count the records to save, walk the whole
 * table with the RecordIsSaved filter, then hand the expected and the written number to
 * EndCountedSave. The table is not owned, and both entry points that use it test it for null
 * first.
 */
#include "EchomapSaveAndLoader.h"

#include "Format.h"
#include "ParameterSaveAndLoaders.h" // parfile:: error codes
#include "ParametersDataXml.h"
#include "TableXmlNumbers.h"
#include "V3XmlValues.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <array>
#include <cstring>

Q_LOGGING_CATEGORY(lcEchomapFiles, "verimo.echo.mapfiles")

namespace {

const QLatin1String EchomapModuleVersion("2.0.0.0");

// Shifting, not copying memory, fixes the byte order on any host: 0x01020304 is stored as 04 03 02
// 01. aAt may be at most 8, since four bytes are written into an array of twelve.
void EchomapPutLE32(std::array<uint8_t, 12> &aBytes, size_t aAt, uint32_t aValue)
{
    for (size_t i = 0; i < 4; ++i)
        aBytes[aAt + i] = uint8_t(aValue >> (8 * i));
}

uint32_t EchomapFloatBits(float aValue)
{
    uint32_t bits = 0;
    // Copying the bytes is the defined way to see a float's bits; reading it through an integer
    // pointer is not. 1.0f gives 0x3F800000.
    std::memcpy(&bits, &aValue, sizeof bits);
    return bits;
}

} // namespace

// ================================================================ settings

TEchoMapSaveSettingsClass::TEchoMapSaveSettingsClass(QObject *AOwner) : TDeviceFajlSaveLoadSettings(AOwner)
{
    SetTitle(QStringLiteral("VERIMO - Echo map"));
    SetDefaultFileExt(QStringLiteral(".map"));
}

void TEchoMapSaveSettingsClass::AssignTo(TPersistent *Dest)
{
    // The base class copies its part first; a destination of another settings class then simply
    // gets no save mode.
    TDeviceFajlSaveLoadSettings::AssignTo(Dest);
    if (auto *dest = qobject_cast<TEchoMapSaveSettingsClass *>(Dest))
        dest->FSaveMode = FSaveMode;
}

// ================================================================ saver

TEchomapSaveAndLoader::TEchomapSaveAndLoader(QObject *AOwner) : TSaveAndLoader(AOwner)
{
    FSaveAndLoadSettings = new TEchoMapSaveSettingsClass(this);
    FCRCGenerator = new TCRC_Generator(this);
}

bool TEchomapSaveAndLoader::RecordIsSaved(const EchoMapHolder::TEchoMapItem *aItem) const
{
    // This test and GetItemsToSaveNum must follow the same rule: the count goes into the file
    // header as the record number before the records are filtered here one by one.
    return FSaveAndLoadSettings->SaveModeSettings() == sEchoMap_All || aItem->ValueValidOk();
}

int32_t TEchomapSaveAndLoader::GetItemsToSaveNum() const
{
    if (!FSavingEchomapHolder)
        return -1;
    return FSaveAndLoadSettings->SaveModeSettings() == sEchoMap_All ? FSavingEchomapHolder->GetTableSize()
                                                                    : FSavingEchomapHolder->CountValidItems();
}

TEchomapSaveAndLoader::TEchomapFileForm TEchomapSaveAndLoader::ChooseForm(const QString &aFileName) const
{
    switch (FSaveAndLoadSettings->DefaultSaveFileType()) {
    case dsft_XMLFile:
        return TEchomapFileForm::Xml;
    case dsft_CSVFile:
        return TEchomapFileForm::Csv;
    case dsft_AutoByExt: {
        const QString ext = ExtractFileExt(aFileName);
        // Extensions are compared without regard to case, so "echo.XML" is plain XML. A forced XML
        // or CSV type wins over the extension.
        if (ext.compare(QLatin1String(".xml"), Qt::CaseInsensitive) == 0)
            return TEchomapFileForm::Xml;
        if (ext.compare(QLatin1String(".csv"), Qt::CaseInsensitive) == 0)
            return TEchomapFileForm::Csv;
        return TEchomapFileForm::SysDef;
    }
    default:
        return TEchomapFileForm::SysDef;
    }
}

int32_t TEchomapSaveAndLoader::SaveToFile(const QString &aFileName, bool aIfFileExitOwerride)
{
    // The error code is cleared at the start because SaveToTarget later reads it to decide whether
    // the built document may be written.
    ResetSaveError(parfile::ErrNone);
    int32_t written = 0;
    if (aFileName.isEmpty()) {
        SetSaveError(parfile::ErrNoFileName);
    } else if (!FSavingEchomapHolder) {
        SetSaveError(parfile::ErrNoContainer);
    } else {
        // The final name first: a name without extension is the system file under name + ".map".
        QString target = aFileName;
        // The extension is added before SaveToTarget looks for an existing file, so "map1" is
        // tested and written as "map1.map". Testing the bare name would miss the file that is
        // really replaced.
        if (ExtractFileExt(target).isEmpty())
            target += FSaveAndLoadSettings->DefaultFileExt();
        written = SaveToTarget(target, aIfFileExitOwerride);
    }
    // Reached on the error branches too, so the completion signal follows each run, with 0 for a
    // failed one.
    DoSaveComplete(written);
    return written;
}

int32_t TEchomapSaveAndLoader::SaveToTarget(const QString &aTarget, bool aIfFileExitOwerride)
{
    if (QFileInfo::exists(aTarget) && !aIfFileExitOwerride) {
        SetSaveError(parfile::ErrFileExists);
        return 0;
    }
    // The type is reset before the build; a build or write that fails resets it again below, so no
    // type set by a builder outlives a failed save.
    FSaveAndLoadSettings->SetSavedFileType(sft_NotDefined);
    QByteArray bytes;
    const TEchomapFileForm form = ChooseForm(aTarget);
    int32_t written = form == TEchomapFileForm::Csv ? BuildCsvFile(bytes)
                                                    : BuildXmlFile(form == TEchomapFileForm::SysDef, bytes);
    // Nothing reaches the disk unless the whole document is good.
    if (written > 0 && LastErrorCodeATSave() == parfile::ErrNone) {
        if (!WriteSavedFile(aTarget, bytes)) {
            qCWarning(lcEchomapFiles).noquote() << "echo map file not written:" << aTarget << LastSaveErrorReason();
            written = 0;
        }
    } else {
        written = 0;
    }
    if (written == 0)
        FSaveAndLoadSettings->SetSavedFileType(sft_NotDefined);
    return written;
}

uint32_t TEchomapSaveAndLoader::RecordCrc(int32_t aIndex, const EchoMapHolder::TEchoMapItem *aItem, uint32_t aCrc) const
{
    // The index fed in is the position in the table, not the number of records written so far. If
    // records 0 and 2 are saved and 1 is skipped, the sum covers indexes 0 and 2. Another order or
    // width of the fields changes the checksum.
    std::array<uint8_t, 12> bytes{};
    EchomapPutLE32(bytes, 0, uint32_t(aIndex));
    EchomapPutLE32(bytes, 4, EchomapFloatBits(aItem->DistValue()));
    EchomapPutLE32(bytes, 8, EchomapFloatBits(aItem->AmplValue()));
    for (const uint8_t b : bytes)
        aCrc = FCRCGenerator->ReCountCRC(b, aCrc);
    return aCrc;
}

int32_t TEchomapSaveAndLoader::BuildXmlFile(bool aSystemFile, QByteArray &aBytes)
{
    EchoMapHolder::TEchoMapHolder *table = FSavingEchomapHolder.data();
    const int32_t selected = BeginCountedSave(GetItemsToSaveNum(), table->GetTableSize());
    if (selected < 1)
        return 0;
    // One snapshot of the format settings serves the header and all records, so the decimal
    // separator cannot change within a file.
    const TFormatSettings fs = SnapshotFormatSettings();
    pugi::xml_document doc;
    InitParametersDataDocument(doc);
    pugi::xml_node root = doc.append_child("Echomap_Settings_File");
    TFileHeaderWriteSettings head = FileHeaderSettings(*FSaveAndLoadSettings, EchomapModuleVersion);
    head.Format = fs;
    head.DeviceDatasOn = aSystemFile;
    head.ShortDeviceDatas = true;
    head.RecordNumber = selected;
    // The checksum element stands in the header but depends on the records, so its node is kept
    // here and filled after the loop.
    pugi::xml_node crcNode = WriteFileHeader(root, head);
    pugi::xml_node data = root.append_child("Echomap_Data");
    uint32_t crc = 0xFFFFFFFFu;
    int32_t written = 0;
    for (int32_t i = 0; i < table->GetTableSize(); ++i) {
        const EchoMapHolder::TEchoMapItem *p = table->GetItem(i);
        if (RecordIsSaved(p)) {
            pugi::xml_node item = data.append_child("Item");
            V3Xml::SetInt(item, "ID", p->NoIndex());
            V3Xml::SetText(item, "Distance_Value", TableSingleText(p->DistValue(), fs.DecimalSeparator));
            V3Xml::SetText(item, "Distance_Unit", p->DistUnitStr());
            V3Xml::SetInt(item, "Distance_UnitCode", p->DistUnitCode());
            V3Xml::SetText(item, "Amplitude_Value", TableSingleText(p->AmplValue(), fs.DecimalSeparator));
            V3Xml::SetText(item, "Amplitude_Unit", p->AmplUnitStr());
            V3Xml::SetInt(item, "Amplitude_UnitCode", p->AmplUnitCode());
            V3Xml::SetInt(item, "Selected_Peak", p->IndexSPeak());
            // The register is carried from record to record, so the order of the records counts as
            // well as their values.
            crc = RecordCrc(i, p, crc);
            ++written;
        }
        // Progress counts table positions and is reported for skipped records too.
        DoSaveProgress(table->GetTableSize(), i);
    }
    if (FSaveAndLoadSettings->CRCCheckSumOn())
        crcNode.text().set(TCRC_Generator::LongwordToHex(crc, true).toUtf8().constData());
    EndCountedSave(selected, written);
    aBytes = ParametersDataDocumentBytes(doc);
    FSaveAndLoadSettings->SetSavedFileType(aSystemFile ? sft_SysDefFile : sft_XMLFile);
    return written;
}

int32_t TEchomapSaveAndLoader::BuildCsvFile(QByteArray &aBytes)
{
    EchoMapHolder::TEchoMapHolder *table = FSavingEchomapHolder.data();
    const int32_t selected = BeginCountedSave(GetItemsToSaveNum(), table->GetTableSize());
    if (selected < 1)
        return 0;
    const TFormatSettings fs = SnapshotFormatSettings();
    // The separator comes from the same snapshot as the number format, in the heading as in the
    // rows.
    const QString sep(fs.ListSeparator);
    const QString eol = QStringLiteral("\r\n");
    QString text = QStringList{QStringLiteral("Echomap Item Identification Number"), QStringLiteral("Distance Value"),
                               QStringLiteral("Distance Unit"), QStringLiteral("Amplitude Value"),
                               QStringLiteral("Amplitude Unit"), QStringLiteral("Selected Peak")}
                       .join(sep)
                   + eol;
    int32_t written = 0;
    for (int32_t i = 0; i < table->GetTableSize(); ++i) {
        const EchoMapHolder::TEchoMapItem *p = table->GetItem(i);
        if (RecordIsSaved(p)) {
            // The first column is the table position i, while the XML form writes the item's own
            // NoIndex.
            text += QStringList{Format(QStringLiteral("%0.2d"), {i}, fs),
                                Format(QStringLiteral("%f"), {double(p->DistValue())}, fs), p->DistUnitStr(),
                                Format(QStringLiteral("%f"), {double(p->AmplValue())}, fs), p->AmplUnitStr(),
                                Format(QStringLiteral("%d"), {p->IndexSPeak()}, fs)}
                        .join(sep)
                    + eol;
            ++written;
        }
        DoSaveProgress(table->GetTableSize(), i);
    }
    EndCountedSave(selected, written);
    // The text becomes bytes only here, in UTF-8; SaveToTarget decides whether they reach the
    // disk.
    aBytes = text.toUtf8();
    return written;
}
