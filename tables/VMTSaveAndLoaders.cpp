/*
 * Turns a linearisation table into XML or CSV bytes and reads such files back into it. Saving
 * starts in BuildFile, and PointIsWritten decides from the save mode in the settings which points
 * go out. Loading fills a separate scratch table and hands its rows to the bound table only at the
 * end, so a refused XML file leaves the old points in place. The line-based layouts follow the
 * same idea through the scratch overrides, which must run in the order begin, append, end, apply.
 */
#include "VMTSaveAndLoaders.h"

#include "ParameterSaveAndLoaders.h" // parfile:: error codes
#include "ParametersDataXml.h"
#include "TableXmlNumbers.h"
#include "V3XmlValues.h"
#include "WithinUpdate.h"

#include <cstring>

namespace {

const QLatin1String VMTFirstModuleVersion("2.0.0.0");

// A point's unit as the file gives it: the text and, with it, its code (0 when
// the code is missing or no code).
bool ReadVMTFileUnit(const pugi::xml_node &Item, const char *Unit, const char *Code, QString &Text, uint8_t &Value)
{
    // Reads into a local first, so an absent or empty unit text leaves Text and Value as the
    // caller passed them. ReadXml relies on this to carry the last unit forward to points that
    // name none.
    QString text;
    if (!V3Xml::ReadText(Item, Unit, text) || text.isEmpty())
        return false;
    Text = text;
    int64_t code = 0;
    // A new text never keeps the old code: a code of 300 is outside 0 to 255, so Value becomes 0
    // while the new text stays.
    Value = V3Xml::ReadIntRange(Item, Code, 0, 255, code) ? uint8_t(code) : 0;
    return true;
}

} // namespace

// ================================================================ settings

void TVMTSaveLoadSettingsClass::AssignTo(TPersistent *Dest)
{
    TVMTFileSettings::AssignTo(Dest);
    if (auto *dest = qobject_cast<TVMTSaveLoadSettingsClass *>(Dest))
        dest->FSaveMode = FSaveMode;
}

// ================================================================ save/loader

TVMTSaveAndLoader::TVMTSaveAndLoader(QObject *AOwner) : TVMTFileSaveAndLoaderBase(AOwner)
{
    FSaveLoadSettings = new TVMTSaveLoadSettingsClass(this);
}

TVMTSaveAndLoader::~TVMTSaveAndLoader() = default;

// BuildXmlFile and WrittenPoint both ask here, so they pick the same points. Keep it in step with
// GetItemsToSaveNum, which counts for the same two modes.
bool TVMTSaveAndLoader::PointIsWritten(const TVMTItem *aItem) const
{
    return FSaveLoadSettings->SaveModeSettings() == svmt_All || aItem->ValueOkValid();
}

int32_t TVMTSaveAndLoader::GetItemsToSaveNum() const
{
    if (!FSavingVMTHolder)
        return -1;
    return FSaveLoadSettings->SaveModeSettings() == svmt_All ? FSavingVMTHolder->GetTableSize()
                                                             : FSavingVMTHolder->GetValidItemNum();
}

TVMTFileType TVMTSaveAndLoader::ChooseSaveLayout(const QString &aFileName) const
{
    // A layout asked for outright wins over the extension; a name whose extension gives no type
    // falls back to the system file.
    if (const TVMTFileType asked = RequestedSaveLayout(); asked != vmtft_NotDefined)
        return asked;
    const TVMTFileType type = GetFileTypeByExt(aFileName);
    return type == vmtft_NotDefined ? vmtft_SysDefFile : type;
}

int32_t TVMTSaveAndLoader::BuildFile(TVMTFileType aLayout, QByteArray &aBytes)
{
    // Every layout other than CSV is written as XML, and only vmtft_SysDefFile gets the system
    // form.
    if (aLayout == vmtft_CSVFile)
        return BuildCsvFile(aBytes);
    return BuildXmlFile(aLayout == vmtft_SysDefFile, aBytes);
}

int32_t TVMTSaveAndLoader::BuildXmlFile(bool aSystemFile, QByteArray &aBytes)
{
    // Cleared before the first exit, so a run with nothing to write returns 0 and leaves no
    // earlier bytes behind.
    aBytes.clear();
    const int32_t selected = BeginWriter();
    if (selected < 1)
        return 0;
    TVMTHolder *table = FSavingVMTHolder.data();
    // One snapshot serves the header and all values, so the numbers use the same separator that
    // the header is given.
    const TFormatSettings fs = SnapshotFormatSettings();
    pugi::xml_document doc;
    pugi::xml_node crcNode;
    // The header goes in before the points, yet its checksum depends on them, so crcNode is kept
    // here and filled by FinishXmlFileCrc after the loop.
    pugi::xml_node root = BeginXmlFile(doc, VMTFirstModuleVersion, aSystemFile, selected, fs, crcNode);
    pugi::xml_node data = root.append_child("VMT_Data");
    uint32_t crc = 0xFFFFFFFFu;
    int32_t written = 0;
    for (int32_t i = 0; i < table->GetTableSize(); ++i) {
        const TVMTItem *p = table->GetItem(i);
        if (PointIsWritten(p)) {
            pugi::xml_node item = data.append_child("Item");
            V3Xml::SetInt(item, "ID", p->NoIndex());
            V3Xml::SetText(item, "InputValue", TableSingleText(p->InputValue(), fs.DecimalSeparator));
            V3Xml::SetText(item, "InputUnit", p->InputDimStr());
            V3Xml::SetInt(item, "InputUnitCode", p->InputDimCode());
            V3Xml::SetText(item, "OutputValue", TableSingleText(p->OutputValue(), fs.DecimalSeparator));
            V3Xml::SetText(item, "OutputUnit", p->OutputDimStr());
            V3Xml::SetInt(item, "OutputUnitCode", p->OutputDimCode());
            // Chained: each point's result is the start value for the next, and skipped points do
            // not enter it.
            crc = VMTPointCrc(*CRCGenerator(), p->InputValue(), p->OutputValue(), crc);
            ++written;
        }
        // Reports rows visited, skipped ones included, because the total given is the whole table
        // size.
        DoSaveProgress(table->GetTableSize(), i);
    }
    FinishXmlFileCrc(crcNode, crc);
    EndWriter(selected, written);
    // Serialised only now, as the checksum must already stand in its node.
    aBytes = ParametersDataDocumentBytes(doc);
    FSaveLoadSettings->SetSavedFileType(aSystemFile ? sft_SysDefFile : sft_XMLFile);
    return written;
}

void TVMTSaveAndLoader::TableUnitTexts(QString &aInput, QString &aOutput) const
{
    aInput = FSavingVMTHolder->InputDimStr();
    aOutput = FSavingVMTHolder->OutputDimStr();
}

bool TVMTSaveAndLoader::WrittenPoint(int32_t aIndex, double &aInput, double &aOutput) const
{
    // An index without a point and a point the save mode skips both give false and leave the
    // outputs untouched.
    const TVMTItem *p = FSavingVMTHolder->GetItem(aIndex);
    if (!p || !PointIsWritten(p))
        return false;
    aInput = p->InputValue();
    aOutput = p->OutputValue();
    return true;
}

// ---------------------------------------------------------------- reading

std::unique_ptr<TVMTHolder> TVMTSaveAndLoader::NewScratch() const
{
    auto scratch = std::make_unique<TVMTHolder>();
    const TVMTHolder *table = FSavingVMTHolder.data();
    // The units are copied along with the limits, since they are what ReadXml starts from when the
    // first point names none.
    scratch->SetTableMaxSize(table->TableMaxSize());
    scratch->SetAutoUnitDimByUnitCode(table->AutoUnitDimByUnitCode());
    scratch->SetInputAndOutputDimUnit(table->InputDimStr(), table->InputDimCode(), table->OutputDimStr(),
                                      table->OutputDimCode());
    return scratch;
}

int32_t TVMTSaveAndLoader::ReadFileBytes(const QByteArray &aBytes, TVMTFileType aType)
{
    // Must come before the readers: NewScratch uses the bound table without checking it.
    if (!HasTable())
        return RefuseLoad(parfile::ErrNoContainer, false);
    switch (aType) {
    case vmtft_SysDefFile:
    case vmtft_XMLFile:
        return ReadXml(aBytes, aType == vmtft_SysDefFile);
    case vmtft_CSVFile:
        return ReadLines(aBytes, true);
    case vmtft_TEXTFile:
        return ReadLines(aBytes, false);
    default:
        return RefuseLoad(parfile::ErrFileType, false);
    }
}

int32_t TVMTSaveAndLoader::ReadXml(const QByteArray &aBytes, bool aSystemFile)
{
    pugi::xml_document doc;
    TFileHeaderInfo head;
    const pugi::xml_node data = ReadXmlFileHeader(doc, aBytes, aSystemFile, head);
    if (!data)
        return 0;
    std::unique_ptr<TVMTHolder> scratch = NewScratch();
    // The file's own separator; '.' too, for files that recorded none.
    const QString separators = QString(head.Format.DecimalSeparator) + QLatin1Char('.');
    // These four carry over from point to point. If point 1 gives an input unit and point 2 gives
    // none, point 2 keeps point 1's; before the first unit is read, the table's own applies.
    QString inText = scratch->InputDimStr();
    uint8_t inCode = scratch->InputDimCode();
    QString outText = scratch->OutputDimStr();
    uint8_t outCode = scratch->OutputDimCode();
    TVMTReadCounts counts;
    int32_t visited = 0;
    DoLoadProgress(head.RecordNumber, 0);
    WithinUpdate(*scratch, [&] {
        for (pugi::xml_node child = data.first_child(); child; child = child.next_sibling()) {
            QString id;
            float in = 0;
            float out = 0;
            const bool item = child.type() == pugi::node_element && std::strcmp(child.name(), "Item") == 0;
            // An Item is readable only with a non-empty ID and two numbers that parse. The ID is
            // just required, not passed on to the new row. Other nodes, such as XML comments, are
            // passed over without marking the file unreadable.
            if (!(item && V3Xml::ReadText(child, "ID", id) && !id.isEmpty()
                  && ReadTableSingleText(QString::fromUtf8(child.attribute("InputValue").value()), separators, in)
                  && ReadTableSingleText(QString::fromUtf8(child.attribute("OutputValue").value()), separators, out))) {
                // Keeps only the first unreadable Item; the flag set below stops later ones from
                // replacing it.
                if (item && !counts.Unreadable)
                    counts.UnreadableItem = child;
                counts.Unreadable = counts.Unreadable || item;
            } else {
                // Counted before the call below, so the first readable point is number 1.
                ++counts.Read;
                NoteOutsidePoint(counts, counts.Read, in, out, child);
                // Every point read sets the table's units, so all points end in the last one's.
                const bool inNew = ReadVMTFileUnit(child, "InputUnit", "InputUnitCode", inText, inCode);
                const bool outNew = ReadVMTFileUnit(child, "OutputUnit", "OutputUnitCode", outText, outCode);
                if (inNew || outNew)
                    scratch->SetInputAndOutputDimUnit(inText, inCode, outText, outCode);
                // The checksum takes in only points the scratch table accepted, in file order; of
                // those it refused, the first is remembered for AcceptXmlRows.
                if (scratch->AddNewItem(in, out, QString())) {
                    ++counts.Appended;
                    counts.Crc = VMTPointCrc(*CRCGenerator(), in, out, counts.Crc);
                } else if (!counts.NotTakenItem) {
                    counts.NotTakenItem = child;
                }
            }
            DoLoadProgress(head.RecordNumber, ++visited);
        }
    });
    // The device is confirmed only after the rows are accepted. Either refusal drops the scratch
    // table with the bound one still unchanged.
    if (!AcceptXmlRows(counts, head, data) || !ConfirmLoadedDevice())
        return 0;
    FSavingVMTHolder->TakeItemsFrom(*scratch);
    return CompleteLoad(counts.Appended);
}

void TVMTSaveAndLoader::BeginLinesScratch(const QString &aInputUnit, const QString &aOutputUnit)
{
    FLinesScratch = NewScratch();
    FLinesScratch->SetInputAndOutputDimUnit(aInputUnit, aOutputUnit);
    // Stays open over all appended rows; EndLinesScratch makes the matching EndUpdate call.
    FLinesScratch->BeginUpdate();
}

bool TVMTSaveAndLoader::AppendLinesRow(const TVMTLineRow &aRow)
{
    TVMTItem *p = FLinesScratch->AddNewItem(float(aRow.Input), float(aRow.Output), QString());
    // A row marked invalid is still added and only loses its valid mark; false is returned just
    // when the table gave no new item.
    if (p && !aRow.Valid)
        p->SetValueOkValid(false);
    return p != nullptr;
}

void TVMTSaveAndLoader::EndLinesScratch()
{
    FLinesScratch->EndUpdate();
}

void TVMTSaveAndLoader::ApplyLinesScratch()
{
    // The rows must be taken before the reset, which frees the scratch table.
    FSavingVMTHolder->TakeItemsFrom(*FLinesScratch);
    FLinesScratch.reset();
}
