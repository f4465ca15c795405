/*
 * Ties the shared linearisation file handling to one table holder: it chooses the layout, builds
 * the XML document and passes file bytes to the reader of their type. RowIsWritten is the one rule
 * for which rows the XML writer and WrittenPoint take, and it has to agree with the number
 * GetItemsToSaveNum announces before the rows are written. The holder pointer turns null when the
 * holder is freed, so TableUnitTexts and WrittenPoint may be called only while HasTable is true.
 */
#include "VMTSaveAndLoaderVMTV3.h"

#include "ParameterSaveAndLoaders.h" // parfile:: error codes
#include "ParametersDataXml.h"

namespace {

const QLatin1String VMTModuleVersion("3.1.0");

} // namespace

// ================================================================ settings

void TVMTSLSettings::AssignTo(TPersistent *Dest)
{
    TVMTFileSettings::AssignTo(Dest);
    // Settings of another class get only what the base copies.
    if (auto *dest = qobject_cast<TVMTSLSettings *>(Dest)) {
        dest->FSaveMode = FSaveMode;
        dest->FAddDevInfoOn = FAddDevInfoOn;
    }
}

// ================================================================ save/loader

TVMTSaveAndLoaderVMTV3::TVMTSaveAndLoaderVMTV3(QObject *AOwner) : TVMTFileSaveAndLoaderBase(AOwner)
{
    FSaveLoadSettings = new TVMTSLSettings(this);
}

TVMTSaveAndLoaderVMTV3::~TVMTSaveAndLoaderVMTV3() = default;

TVMTFileType TVMTSaveAndLoaderVMTV3::GetFileTypeByExt(const QString &aFileName) const
{
    // The base's extensions win; ".txt" is looked at only when none of them matched.
    const TVMTFileType type = TVMTFileSaveAndLoaderBase::GetFileTypeByExt(aFileName);
    if (type == vmtft_NotDefined && aFileName.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
        return vmtft_TEXTFile;
    return type;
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

uint32_t TVMTSaveAndLoaderVMTV3::AddItemCrc(const TVMTableItem_V3 &aItem, uint32_t aCrc) const
{
    // Writer and XML reader both chain this step row by row, so the same points in another order
    // give another checksum. Units and user values do not enter it.
    return VMTPointCrc(*CRCGenerator(), aItem.InputValue(), aItem.OutputValue(), aCrc);
}

// ---------------------------------------------------------------- writing

int32_t TVMTSaveAndLoaderVMTV3::BuildXmlFile(QByteArray &aBytes)
{
    aBytes.clear();
    const int32_t selected = BeginWriter();
    // A count of 1 or more also proves that holder and table exist, as GetItemsToSaveNum gives -1
    // without them; the pointers below are used on that ground.
    if (selected < 1)
        return 0;
    TVMTableHolder_V3 *holder = FDiderozeVMTHolder.data();
    TVMTableItems_V3 *table = holder->VMTable();
    // The header and the rows share this one snapshot, so the numbers carry the separator the file
    // records.
    const TFormatSettings fs = SnapshotFormatSettings();
    const bool all = FSaveLoadSettings->SaveModeSettings() == tvmtslMode_All;
    const bool user = !all && table->UserValueModeUsedOn();

    pugi::xml_document doc;
    pugi::xml_node crcNode;
    pugi::xml_node root =
        BeginXmlFile(doc, VMTModuleVersion, FSaveLoadSettings->AddDevInfoOn(), selected, fs, crcNode);
    pugi::xml_node data = root.append_child("VMT_Data");
    // Left out rather than written as false: ReadXml tests only whether the attribute is there, so
    // even a false value would switch user mode on.
    if (table->UserValueModeUsedOn())
        data.append_attribute("UserValueModeOn") = true;

    uint32_t crc = 0xFFFFFFFFu;
    int32_t written = 0;
    for (int32_t i = 0; i < table->Count(); ++i) {
        const TVMTableItem_V3 *row = table->GetItem(i);
        // The checksum takes a row only once its node was added, since the reader sums the rows it
        // appends.
        if (RowIsWritten(row) && holder->AddVMTItemToXMLNode(row, data, true, all, user, fs.DecimalSeparator)) {
            ++written;
            crc = AddItemCrc(*row, crc);
        }
        DoSaveProgress(table->Count(), i);
    }
    // The checksum is known only after the last row, and its node must be filled before the
    // document is turned into bytes.
    FinishXmlFileCrc(crcNode, crc);
    EndWriter(selected, written);
    aBytes = ParametersDataDocumentBytes(doc);
    FSaveLoadSettings->SetSavedFileType(sft_XMLFile);
    return written;
}

void TVMTSaveAndLoaderVMTV3::TableUnitTexts(QString &aInput, QString &aOutput) const
{
    aInput = FDiderozeVMTHolder->VMTable()->InputValueUnitStr();
    aOutput = FDiderozeVMTHolder->VMTable()->OutputValueUnitStr();
}

bool TVMTSaveAndLoaderVMTV3::WrittenPoint(int32_t aIndex, double &aInput, double &aOutput) const
{
    const TVMTableItem_V3 *row = FDiderozeVMTHolder->VMTable()->GetItem(aIndex);
    if (!row || !RowIsWritten(row))
        return false;
    aInput = row->InputValue();
    aOutput = row->OutputValue();
    return true;
}

TVMTFileType TVMTSaveAndLoaderVMTV3::ChooseSaveLayout(const QString &aFileName) const
{
    if (const TVMTFileType asked = RequestedSaveLayout(); asked != vmtft_NotDefined)
        return asked;
    const TVMTFileType type = GetFileTypeByExt(aFileName);
    // Any other name is saved as XML: "a.lin" and "a.dat" both give XML, "a.csv" gives CSV. The
    // text type is passed on so that the caller can refuse it; BuildFile would write it as XML.
    return type == vmtft_CSVFile || type == vmtft_TEXTFile ? type : vmtft_XMLFile;
}

int32_t TVMTSaveAndLoaderVMTV3::BuildFile(TVMTFileType aLayout, QByteArray &aBytes)
{
    return aLayout == vmtft_CSVFile ? BuildCsvFile(aBytes) : BuildXmlFile(aBytes);
}

// ---------------------------------------------------------------- reading

int32_t TVMTSaveAndLoaderVMTV3::ReadFileBytes(const QByteArray &aBytes, TVMTFileType aType)
{
    // Comes first because both readers use the holder's table without testing it again.
    if (!HasTable())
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
