// Reading the linearisation table files into a scratch table.
#include "VMTSaveAndLoaderVMTV3.h"

#include "ParameterSaveAndLoaders.h" // parfile:: error codes
#include "WithinUpdate.h"

#include <cstring>

int32_t TVMTSaveAndLoaderVMTV3::ReadXml(const QByteArray &aBytes)
{
    pugi::xml_document doc;
    TFileHeaderInfo head;
    const pugi::xml_node data = ReadXmlFileHeader(doc, aBytes, FSaveLoadSettings->AddDevInfoOn(), head);
    if (!data)
        return 0;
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
            const bool item = child.type() == pugi::node_element && std::strcmp(child.name(), "Item") == 0;
            if (!holder->GetVMTItemFromXMLNode(child, &row, separators)) {
                if (item && !counts.Unreadable)
                    counts.UnreadableItem = child;
                counts.Unreadable = counts.Unreadable || item;
            } else {
                ++counts.Read;
                // A row a send leaves out (not valid) is no point of the device's.
                if (row.GetValueOkValid())
                    NoteOutsidePoint(counts, counts.Read, row.InputValue(), row.OutputValue(), child);
                // Every row read sets the table's units, so all rows end in the last row's.
                scratch->SetInputAndOutputValueUnit(row.InputUnitStr(), row.InputUnitCode(), row.OutputUnitStr(),
                                                    row.OutputUnitCode());
                scratch->SetUserInputAndOutputValueUnit(row.UserInputUnitStr(), row.UserInputUnitCode(),
                                                        row.UserOutputUnitStr(), row.UserOutputUnitCode());
                if (scratch->AddFromOtherItem(&row)) {
                    ++counts.Appended;
                    counts.Crc = AddItemCrc(*scratch->LastItem(), counts.Crc);
                } else if (!counts.NotTakenItem) {
                    counts.NotTakenItem = child;
                }
            }
            DoLoadProgress(head.RecordNumber, ++visited);
        }
        if (!userOn)
            scratch->CopyAllDevDataToUserData();
    });

    if (!AcceptXmlRows(counts, head, data) || !ConfirmLoadedDevice())
        return 0;
    holder->SetUserValuesLoadedVolt(userOn);
    if (!userOn)
        holder->VMTable()->SetUserValuesCalculatedEndOk(false);
    holder->VMTable()->ReplaceRowsWith(*scratch);
    return CompleteLoad(counts.Appended);
}

void TVMTSaveAndLoaderVMTV3::BeginLinesScratch(const QString &aInputUnit, const QString &aOutputUnit)
{
    FLinesScratch = FDiderozeVMTHolder->VMTable()->NewReadScratch();
    FLinesInputUnit = aInputUnit;
    FLinesOutputUnit = aOutputUnit;
    FLinesScratch->BeginUpdate();
}

bool TVMTSaveAndLoaderVMTV3::AppendLinesRow(const TVMTLineRow &aRow)
{
    FLinesScratch->SetInputAndOutputValueUnit(FLinesInputUnit, FLinesOutputUnit);
    TVMTableItem_V3 *row = FLinesScratch->AddNewItem(aRow.Input, aRow.Output, QString());
    if (row && !aRow.Valid)
        row->SetValueOkValid(false);
    return row != nullptr;
}

void TVMTSaveAndLoaderVMTV3::EndLinesScratch()
{
    // A CSV or text file carries no user values: as for a table file written without
    // them, the user pair is the device pair, with its units (the lists that show the
    // user columns showed 0 without a unit).
    FLinesScratch->CopyAllDevDataToUserData();
    FLinesScratch->EndUpdate();
}

void TVMTSaveAndLoaderVMTV3::ApplyLinesScratch()
{
    TVMTableHolder_V3 *holder = FDiderozeVMTHolder.data();
    holder->SetUserValuesLoadedVolt(false);
    holder->VMTable()->SetUserValuesCalculatedEndOk(false);
    holder->VMTable()->ReplaceRowsWith(*FLinesScratch);
    FLinesScratch.reset();
}
