// Linearisation table files in every layout (.lin and XML, CSV, text, the older
// layout) and the table element: a refused file leaves the table as it was and says
// why, an accepted one was read whole (no load error), every value it brought fits the
// single the device is sent, an XML file accepted with the checksum on carried one (unless it is older than
// checksums: nobody is asked here), and
// a table a file brought in saves and loads back equal.
//
// Input: one selector byte (the file's extension: .lin, .xml, .csv, .txt or none,
// which makes the loader look at the content; bit 3 switches the checksum on, bit 5
// limits the points to inputs 0 ... 100, which an accepted file then keeps), then the
// file.

#include "FuzzSupport.h"

#include "ParameterSaveAndLoaders.h"
#include "VMTSaveAndLoaderVMTV3.h"

#include <QFile>
#include <array>
#include <cfloat>
#include <cmath>
#include <memory>

namespace {

const std::array<const char *, 5> VMTFileNames{"in.lin", "in.xml", "in.csv", "in.txt", "in"};

TVMTPointLimits VMTFuzzLimits()
{
    TVMTPointLimits limits;
    limits.InputMin = 0;
    limits.InputMax = 100;
    return limits;
}

QByteArray VMTFileSnapshot(const TVMTableItems_V3 &aTable)
{
    QByteArray out;
    for (int32_t i = 0; i < aTable.Count(); ++i) {
        const TVMTableItem_V3 *r = aTable.GetItem(i);
        out += QByteArray::number(r->InputValue(), 'g', 17) + ';' + QByteArray::number(r->OutputValue(), 'g', 17) + ';'
               + QByteArray::number(r->InputUnitCode()) + '\n';
    }
    return out;
}

struct TVMTFileBench
{
    std::unique_ptr<TVMTableHolder_V3> Holder{NewObject<TVMTableHolder_V3>()};
    TVMTSaveAndLoaderVMTV3 Loader;
    explicit TVMTFileBench(bool aCrc, bool aLimits = false)
    {
        Loader.SetSavingVMTHolder(Holder.get());
        if (aLimits)
            Loader.SetPointLimits(VMTFuzzLimits());
        Loader.SetMonitoringDeviceInfoIsMatchOn(false);
        Loader.SaveAndLoadSettings()->SetAddDevInfoOn(false);
        Loader.SaveAndLoadSettings()->SetCRCCheckSumOn(aCrc);
        Loader.SaveAndLoadSettings()->SetSaveModeSettings(tvmtslMode_All);
        Holder->VMTable()->AddNewItem(1.0, 10.0, QString());
        Holder->VMTable()->AddNewItem(2.0, 20.0, QString());
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    fuzz::TInput input(aData, aSize);
    const uint8_t selector = input.Byte();
    const QByteArray bytes = input.Rest();
    const QString path = fuzz::WriteScratchFile(QString::fromLatin1(VMTFileNames[selector % 5]), bytes);

    const bool limited = (selector & 0x20) != 0;
    TVMTFileBench bench((selector & 0x08) != 0, limited);
    const QByteArray before = VMTFileSnapshot(*bench.Holder->VMTable());
    const int32_t loaded = bench.Loader.LoadFromFile(path);
    if (loaded <= 0) {
        FUZZ_CHECK_EQ(VMTFileSnapshot(*bench.Holder->VMTable()), before);
        FUZZ_CHECK(!bench.Loader.LastLoadErrorText().isEmpty());
    } else {
        FUZZ_CHECK(bench.Loader.LastErrorCodeATLoad() == parfile::ErrNone);
        const TVMTableItems_V3 *table = bench.Holder->VMTable();
        for (int32_t i = 0; i < table->Count(); ++i)
            for (double v : {table->GetItem(i)->InputValue(), table->GetItem(i)->OutputValue()})
                FUZZ_CHECK(std::isfinite(v) && std::fabs(v) <= double(FLT_MAX));
        for (int32_t i = 0; i < table->Count(); ++i)
            if (const TVMTableItem_V3 *r = table->GetItem(i); limited && r->GetValueOkValid())
                FUZZ_CHECK(r->InputValue() >= 0 && r->InputValue() <= 100);
        pugi::xml_document file;
        if ((selector & 0x08) && file.load_buffer(bytes.constData(), size_t(bytes.size())))
            if (const pugi::xml_node header = file.child("VMT_Settings_File").child("Header")) {
                // Without a checksum only a file older than checksums is taken unasked.
                const QByteArray version = header.child("Version").child_value();
                FUZZ_CHECK(!QByteArray(header.child("CRC_Checksum").child_value()).trimmed().isEmpty()
                           || version == OlderLayoutVersion || version == PreLocalSettingsVersion);
            }
        const QByteArray read = VMTFileSnapshot(*bench.Holder->VMTable());
        const QString outPath = fuzz::ScratchPath(QStringLiteral("out.lin"));
        QFile::remove(outPath);
        FUZZ_CHECK(bench.Loader.SaveToFile(outPath, true) == bench.Holder->VMTable()->Count());
        TVMTFileBench second((selector & 0x08) != 0, limited);
        FUZZ_CHECK(second.Loader.LoadFromFile(outPath) == bench.Holder->VMTable()->Count());
        FUZZ_CHECK_EQ(VMTFileSnapshot(*second.Holder->VMTable()), read);
    }

    // The same bytes as a table element and as the older layout.
    pugi::xml_document doc;
    if (doc.load_buffer(bytes.constData(), size_t(bytes.size()))) {
        TVMTFileBench node(false);
        node.Holder->LoadValuesFromXmlNode(doc.document_element());
        const int32_t old = node.Holder->LoadValuesFromXmlNodeOld(doc.child("VMT_Settings_File"));
        FUZZ_CHECK(old >= -200);
    }
    return 0;
}
