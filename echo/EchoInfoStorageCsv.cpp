// CSV export of TEchoInfoStorageHolder: the first echo map beside the echo list.

#include "EchoInfoStorageHolder.h"

#include "AtomicFile.h"
#include "Format.h"
#include "FormatSettings.h"

#include <QBuffer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringList>

Q_DECLARE_LOGGING_CATEGORY(lcEchoStoreFiles)

namespace {

// ',' decimals whatever the user's locale.
const TFormatSettings &EICsvFormat()
{
    // Built on the first call and shared by the later ones.
    static const TFormatSettings settings = [] {
        TFormatSettings s = TFormatSettings::Invariant();
        s.DecimalSeparator = QLatin1Char(',');
        s.ThousandSeparator = QLatin1Char('.');
        return s;
    }();
    return settings;
}

QString EICsvFixed(double Value)
{
    // Four decimals are written with a comma, so 1.5 becomes 1,5000.
    return Format(QStringLiteral("%0.4f"), {Value}, EICsvFormat());
}

} // namespace

int32_t TEchoInfoStorageHolder::CsvItemCount() const
{
    // Serves as the progress total and as the result of a successful export. It counts the items
    // of the collections, not the lines of the text.
    return FEchoMaps->CountAllItemsItemCount() + FEchoList->Count();
}

// One header line and a line per index up to the longer of map 0 and the list.
QByteArray TEchoInfoStorageHolder::CsvText() const
{
    const TEchoMapItems *map = EchoMap(0);
    const QString mapUnit = map ? map->DistUnitStr() : QString();
    const QStringList header = {
        Format(QStringLiteral("Distance [%s]"), {mapUnit}, EICsvFormat()),
        Format(QStringLiteral("Echo map [%s]"), {mapUnit}, EICsvFormat()),
        QStringLiteral("Threshold [ADinc]"),
        QStringLiteral("AD inc. [ADinc]"),
        QStringLiteral("Ampl [uV]"),
        Format(QStringLiteral("EchoList distance [%s]"), {FEchoList->DistUnitStr()}, EICsvFormat()),
        QStringLiteral("Echo list [dB]"),
        QStringLiteral("EchoList Selected peak"),
    };
    const QString eol = QStringLiteral("\r\n");
    // The fields are parted by semicolons because the comma is taken by the decimals.
    QString text = header.join(u';') + eol;
    const int32_t samples = map ? map->Count() : 0;
    // With 3 samples and 5 list rows there are 5 lines, and the last two carry null in the sample
    // columns.
    const int32_t lines = std::max(samples, FEchoList->Count());
    const QString null = QStringLiteral("null");
    for (int32_t i = 0; i < lines; ++i) {
        TEchoMapItem *sample = i < samples ? map->GetItem(i) : nullptr;
        TEchoListItem *row = FEchoList->GetItem(i);
        // The second, third and fifth columns hold null on each line. They keep the fields in step
        // with the eight headers.
        QStringList fields = {sample ? EICsvFixed(sample->DistValue()) : null, null, null,
                              sample ? Format(QStringLiteral("%d"), {int32_t(sample->ADValue())}, EICsvFormat()) : null,
                              null};
        // A line past the end of the list gets three empty fields, not the word null that a
        // missing sample gets.
        if (row)
            fields << EICsvFixed(row->DistValue()) << EICsvFixed(row->AmplValue())
                   << (row->IsSelectedPeak() ? QStringLiteral("true") : QStringLiteral("false"));
        else
            fields << QString() << QString() << QString();
        text += fields.join(u';') + eol;
    }
    return text.toUtf8();
}

int32_t TEchoInfoStorageHolder::SaveToStreamCSV(QIODevice *aStream)
{
    if (!aStream)
        return 0;
    int32_t result = 0;
    try {
        BeginSaveProgress(CsvItemCount());
        try {
            const int32_t count = CsvItemCount();
            if (count > 0) { // nothing to export writes nothing
                const QByteArray bytes = CsvText();
                // A short write counts as a failure, so the result is either the full count or 0.
                result = aStream->write(bytes) == bytes.size() ? count : 0;
            }
        } catch (const std::exception &e) {
            qCWarning(lcEchoStoreFiles).noquote() << "echo CSV export failed:" << e.what();
            result = 0;
        }
        // An exception may have left inner progress blocks open. Capping the depth at 1 lets the
        // next call close the outermost one.
        FSave.UpdateCount = std::min(FSave.UpdateCount, 1);
        EndSaveProgress(result);
    } catch (...) {
        // A handler that raises while the progress is being closed does not change the result,
        // which is already set by then.
        qCWarning(lcEchoStoreFiles).noquote() << "echo CSV export: a progress handler raised";
    }
    return result;
}

int32_t TEchoInfoStorageHolder::SaveToCSVFile(const QString &aFileNameWithPath, bool aIfFileExitOwerWrite)
{
    if (aFileNameWithPath.isEmpty() || (QFileInfo::exists(aFileNameWithPath) && !aIfFileExitOwerWrite))
        return 0;
    // The text is built in memory first, so an export that fails or has nothing to write leaves an
    // existing file as it was.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const int32_t count = SaveToStreamCSV(&buffer);
    buffer.close();
    if (count == 0)
        return 0;
    QString why;
    if (!WriteFileAtomic(aFileNameWithPath, bytes, &why)) {
        qCWarning(lcEchoStoreFiles).noquote() << "echo CSV file not written:" << aFileNameWithPath << why;
        return 0;
    }
    return count;
}
