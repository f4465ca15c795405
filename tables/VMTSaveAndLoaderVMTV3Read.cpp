// Reading the linearisation table files into a scratch table.
#include "VMTSaveAndLoaderVMTV3.h"

#include "FileHeaderXml.h"
#include "ParameterSaveAndLoaders.h" // parfile:: error codes
#include "TextFileDecoding.h"
#include "WithinUpdate.h"

namespace {

const QLatin1String VMTReaderLegacyVersion("2.0.0.0");

// What a walk over the rows of a file gave.
struct TVMTReadCounts
{
    int32_t Read = 0;
    int32_t Appended = 0;
    uint32_t Crc = 0xFFFFFFFFu;
};

// -4, -14 or -5 when nothing was read; else the count verdict.
int32_t VMTNothingReadCode(int32_t aExpected)
{
    if (aExpected >= 1)
        return parfile::ErrNoneReadWithRecords;
    return aExpected == -1 ? parfile::ErrNoneReadNoRecordNumber : parfile::ErrNoneReadZeroRecords;
}

} // namespace

int32_t TVMTSaveAndLoaderVMTV3::ReadXml(const QByteArray &aBytes)
{
    LoadedFileInfo()->InitValues();
    pugi::xml_document doc;
    if (!doc.load_buffer(aBytes.constData(), size_t(aBytes.size())))
        return RefuseLoad(parfile::ErrParse, false);
    pugi::xml_node root = doc.child("VMT_Settings_File");
    if (!root)
        root = doc.child("Verimo_VMT_Settings_File");
    if (!root)
        return RefuseLoad(parfile::ErrNoRoot, true);
    const pugi::xml_node header = root.child("Header");
    TFileHeaderInfo head;
    if (!header || !ReadFileHeader(header, FSaveLoadSettings->IncludeVersionNumberOn(), VMTReaderLegacyVersion,
                                   SnapshotFormatSettings(), head))
        return RefuseLoad(parfile::ErrHeader, false);
    LoadedFileInfo()->SetTitle(head.Title);
    LoadedFileInfo()->SetVersionNumber(head.Version);
    LoadedFileInfo()->SetModuleVersionNumber(head.ModuleVersion);
    if (head.HasCreation)
        LoadedFileInfo()->SetCreateDate(head.Creation);
    ClearLoadedDeviceInfo();
    if (head.HasDeviceDatas)
        ReadFileHeaderDeviceDatas(header, *LoadedDeviceInfo(), head.Format);
    else if (FSaveLoadSettings->AddDevInfoOn())
        return RefuseLoad(parfile::ErrHeader, false);
    DoLoadedDeviceInfo();
    if (MonitoringDeviceInfoIsMatchOn() && !CheckLoadedDeviceIdentity(LoadedDeviceInfo()) && !AskLoadedDevicesMismatch())
        return RefuseLoad(parfile::ErrOtherDevice, false);
    const pugi::xml_node data = root.child("VMT_Data");
    if (!data)
        return RefuseLoad(parfile::ErrNoParametersData, true);
    const bool userOn = bool(data.attribute("UserValueModeOn"));

    TVMTableHolder_V3 *holder = FDiderozeVMTHolder.data();
    std::unique_ptr<TVMTableItems_V3> scratch = holder->VMTable()->NewReadScratch();
    // The file's own separator; '.' too, for older files that recorded none.
    const QString separators = QString(head.Format.DecimalSeparator) + QLatin1Char('.');
    TVMTReadCounts counts;
    TVMTableItem_V3 row;
    row.Create(nullptr);
    int32_t visited = 0;
    DoLoadProgress(head.RecordNumber, 0);
    WithinUpdate(*scratch, [&] {
        for (pugi::xml_node child = data.first_child(); child; child = child.next_sibling()) {
            if (holder->GetVMTItemFromXMLNode(child, &row, separators)) {
                ++counts.Read;
                // Every row read sets the table's units, so all rows end in the last row's.
                scratch->SetInputAndOutputValueUnit(row.InputUnitStr(), row.InputUnitCode(), row.OutputUnitStr(),
                                                    row.OutputUnitCode());
                scratch->SetUserInputAndOutputValueUnit(row.UserInputUnitStr(), row.UserInputUnitCode(),
                                                        row.UserOutputUnitStr(), row.UserOutputUnitCode());
                if (scratch->AddFromOtherItem(&row)) {
                    ++counts.Appended;
                    counts.Crc = AddItemCrc(*scratch->LastItem(), counts.Crc);
                }
            }
            DoLoadProgress(head.RecordNumber, ++visited);
        }
        if (!userOn)
            scratch->CopyAllDevDataToUserData();
    });

    if (counts.Read == 0)
        return RefuseLoad(VMTNothingReadCode(head.RecordNumber), true);
    if (counts.Read == head.RecordNumber && counts.Read == counts.Appended)
        ResetLoadError(parfile::ErrNone);
    else
        SetLoadError(head.RecordNumber < counts.Read ? parfile::ErrMoreThanRecords : parfile::ErrFewerThanRecords);
    // A file whose checksum does not hold is refused as a whole, as the parameter files are.
    if (FSaveLoadSettings->CRCCheckSumOn() && (!head.CrcReadable || ~counts.Crc != head.StoredCrc))
        return RefuseLoad(parfile::ErrChecksum, true);
    if (counts.Appended == 0)
        return RefuseLoad(parfile::ErrNothingAdded, true);
    holder->SetUserValuesLoadedVolt(userOn);
    if (!userOn)
        holder->VMTable()->SetUserValuesCalculatedEndOk(false);
    return ApplyScratch(*scratch, counts.Appended);
}

int32_t TVMTSaveAndLoaderVMTV3::ReadLines(const QByteArray &aBytes, bool aCsv)
{
    LoadedFileInfo()->InitValues();
    const QStringList lines = TextFileLines(aBytes);
    if (lines.isEmpty())
        return RefuseLoad(parfile::ErrFileMissing, true);
    const TFormatSettings fs = SnapshotFormatSettings();
    QString inputUnit;
    QString outputUnit;
    const bool headerOk = aCsv ? ReadVMTCsvHeader(lines.first(), fs.ListSeparator, inputUnit, outputUnit)
                               : !lines.first().trimmed().isEmpty();
    if (!headerOk)
        return RefuseLoad(parfile::ErrHeaderNotRecognised, false);

    std::unique_ptr<TVMTableItems_V3> scratch = FDiderozeVMTHolder->VMTable()->NewReadScratch();
    const int32_t total = int32_t(lines.size());
    TVMTReadCounts counts;
    DoLoadProgress(total, 0);
    WithinUpdate(*scratch, [&] {
        for (int32_t i = 1; i < total; ++i) {
            double input = 0;
            double output = 0;
            if (aCsv ? ReadVMTCsvLine(lines.at(i), fs, input, output) : ReadVMTTextLine(lines.at(i), fs, input, output)) {
                ++counts.Read;
                scratch->SetInputAndOutputValueUnit(inputUnit, outputUnit);
                if (TVMTableItem_V3 *row = scratch->AddNewItem(input, output, QString())) {
                    ++counts.Appended;
                    if (!aCsv && input == 0 && output == 0)
                        row->SetValueOkValid(false); // a text file's empty point
                }
            }
            DoLoadProgress(total, i);
        }
    });
    if (counts.Read == 0)
        return RefuseLoad(parfile::ErrNoneReadNoRecordNumber, true);
    if (counts.Read != counts.Appended)
        SetLoadError(parfile::ErrFewerThanRecords);
    if (counts.Appended == 0)
        return RefuseLoad(parfile::ErrNothingAdded, true);
    return ApplyScratch(*scratch, counts.Appended);
}
