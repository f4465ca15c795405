// GL200 configuration files (.krf) imported into a GL200's image (its own parameter
// list) and volume table, read in memory as the reader reads a file's bytes: a file
// whose head is no configuration file's is refused as one; a refused file leaves both
// byte-identical and tells why; an imported one gives a table of "PointsNumber" points
// when it names any, else the table as it was, and every value in its range.
//
// Input: one steering byte (bit 0: the user answers Yes to another device's file,
// bit 1: the device's highest polling address is 15, else 63), then the file.

#include "FuzzSupport.h"
#include "FuzzParameters.h"

#include "GL200ConfigurationFile.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "VMTContainer.h"

namespace {

constexpr int64_t DeviceID = 0x123456;

QByteArray TableSnapshot(const TVMTHolder &aTable)
{
    QByteArray s;
    for (int32_t k = 0; k < aTable.GetTableSize(); ++k) {
        const TVMTItem *item = aTable.GetItem(k);
        s += QByteArray::number(double(item->InputValue())) + ',' + QByteArray::number(double(item->OutputValue())) +
             ',' + item->InputDimStr().toUtf8() + ',' + item->OutputDimStr().toUtf8() + ';';
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    fuzz::TInput input(aData, aSize);
    const uint8_t steer = input.Byte();
    const bool confirm = steer & 1;
    const QByteArray bytes = input.Rest();

    // One image for every input, put back to the list before each.
    static TParameterHolder &device = *new TParameterHolder;
    fuzz::ResetParameters(device, *fuzz::ParameterListOnce(QStringLiteral("DevOstGL200_ParameterList")));
    TVMTHolder table;
    table.SetInputDimStr(QStringLiteral("mm"));
    table.SetOutputDimStr(QStringLiteral("m3"));
    table.SetTableSize(2);
    table.GetItem(1)->SetInputValue(1000);
    table.GetItem(1)->SetOutputValue(5);

    const QStringList lines = gl200::ConfigurationFileLines(bytes);
    gl200::TConfigurationImportSteps steps;
    steps.ConfirmMismatch = [confirm](int64_t, int64_t) { return confirm; };
    steps.MaxPollingAddress = steer & 2 ? 15 : 63;

    // The same image before every input: its snapshot and digest are taken once.
    static const QByteArray imageBefore = fuzz::ParameterSnapshot(device);
    static const size_t imageDigest = fuzz::ParameterDigest(device);
    const QByteArray tableBefore = TableSnapshot(table);
    gl200::TConfigurationImportReport report;
    const gl200::TConfigurationImport result =
        gl200::ImportConfigurationLines(lines, DeviceID, device.Parameters(), &table, steps, &report);
    // The reader refuses by the head what the import would refuse by its first line.
    if (!gl200::LooksLikeConfigurationFile(bytes))
        FUZZ_CHECK(result == gl200::TConfigurationImport::NotAConfigurationFile);
    if (result != gl200::TConfigurationImport::Imported) {
        if (fuzz::ParameterDigest(device) != imageDigest)
            FUZZ_CHECK_EQ(fuzz::ParameterSnapshot(device), imageBefore);
        FUZZ_CHECK_EQ(TableSnapshot(table), tableBefore);
        FUZZ_CHECK(!report.Reason.isEmpty() || result == gl200::TConfigurationImport::MismatchRefused);
        return 0;
    }
    FUZZ_CHECK(report.Reason.isEmpty());
    if (const TParameterItem *address = device.Parameters()->GetItemByPID(19))
        FUZZ_CHECK(address->Value() >= 0 && address->Value() <= float(steps.MaxPollingAddress));
    int32_t points = 0;
    gl200::ConfigurationInteger(lines, QStringLiteral("PointsNumber"), 0, points);
    if (points > 0)
        FUZZ_CHECK_EQ(table.GetTableSize(), points);
    else
        FUZZ_CHECK_EQ(TableSnapshot(table), tableBefore);
    return 0;
}
