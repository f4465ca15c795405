// GL200 configuration files (.krf) imported into a GL200's image (its own parameter
// list) and volume table: a refused file leaves both byte-identical; an imported one
// gives a table of "PointsNumber" points when it names any, else the table as it was.
//
// Input: one steering byte (bit 0: the user answers Yes to another device's file),
// then the file.

#include "FuzzSupport.h"
#include "FuzzParameters.h"

#include "GL200ConfigurationFile.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "ParameterListResources.h"
#include "VMTContainer.h"

namespace {

constexpr int64_t DeviceID = 0x123456;

TParameterHolder *GL200Image()
{
    static TParameterHolder *image = [] {
        auto *holder = new TParameterHolder;
        const auto list = TParameterListResources::Open(QStringLiteral("DevOstGL200_ParameterList"));
        FUZZ_CHECK(list && holder->LoadFromStream(list.get()) > 0);
        return holder;
    }();
    return image;
}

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
    const bool confirm = input.Byte() & 1;
    const QString path = fuzz::WriteScratchFile(QStringLiteral("in.krf"), input.Rest());

    TParameterHolder device;
    device.SetParameters(GL200Image()->Parameters());
    TVMTHolder table;
    table.SetInputDimStr(QStringLiteral("mm"));
    table.SetOutputDimStr(QStringLiteral("m3"));
    table.SetTableSize(2);
    table.GetItem(1)->SetInputValue(1000);
    table.GetItem(1)->SetOutputValue(5);

    const std::optional<QStringList> lines = gl200::ReadConfigurationFile(path);
    FUZZ_CHECK(lines.has_value());
    gl200::TConfigurationImportSteps steps;
    steps.ConfirmMismatch = [confirm](int64_t, int64_t) { return confirm; };

    const QByteArray imageBefore = fuzz::ParameterSnapshot(device);
    const QByteArray tableBefore = TableSnapshot(table);
    const gl200::TConfigurationImport result =
        gl200::ImportConfigurationLines(*lines, DeviceID, device.Parameters(), &table, steps);
    if (result != gl200::TConfigurationImport::Imported) {
        FUZZ_CHECK_EQ(fuzz::ParameterSnapshot(device), imageBefore);
        FUZZ_CHECK_EQ(TableSnapshot(table), tableBefore);
        return 0;
    }
    int32_t points = 0;
    gl200::ConfigurationInteger(*lines, QStringLiteral("PointsNumber"), 0, points);
    if (points > 0)
        FUZZ_CHECK_EQ(table.GetTableSize(), points);
    else
        FUZZ_CHECK_EQ(TableSnapshot(table), tableBefore);
    return 0;
}
