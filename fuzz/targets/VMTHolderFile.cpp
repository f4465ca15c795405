// First-generation linearisation table files (system file, XML, CSV, text) and the
// table node: a refused file leaves the table as it was and says why, an XML file
// accepted with the checksum on carried one (unless older than checksums), and a table a file brought in saves and
// loads back equal.
//
// Input: one selector byte (the file's extension: .lin, .xml, .csv, .dat or none,
// the last two making the loader look at the content; bit 3 switches the checksum
// on, bit 4 the system file's device check), then the file.

#include "FuzzSupport.h"

#include "ParameterSaveAndLoaders.h"
#include "VMTSaveAndLoaders.h"

#include <QFile>
#include <array>

namespace {

const std::array<const char *, 5> VMTHolderFileNames{"in.lin", "in.xml", "in.csv", "in.dat", "in"};

QByteArray VMTHolderSnapshot(const TVMTHolder &aHolder)
{
    QByteArray out;
    for (int32_t i = 0; i < aHolder.GetTableSize(); ++i) {
        const TVMTItem *p = aHolder.GetItem(i);
        out += QByteArray::number(double(p->InputValue()), 'g', 9) + ';'
               + QByteArray::number(double(p->OutputValue()), 'g', 9) + ';' + QByteArray::number(p->InputDimCode())
               + ';' + QByteArray::number(p->OutputDimCode()) + '\n';
    }
    return out;
}

struct TVMTHolderFileBench
{
    TVMTHolder Holder;
    TVMTSaveAndLoader Loader;
    explicit TVMTHolderFileBench(uint8_t aSelector)
    {
        Loader.SetSavingVMTHolder(&Holder);
        Loader.SetMonitoringDeviceInfoIsMatchOn((aSelector & 0x10) != 0);
        Loader.SaveAndLoadSettings()->SetCRCCheckSumOn((aSelector & 0x08) != 0);
        Loader.SaveAndLoadSettings()->SetSaveModeSettings(svmt_All);
        if (aSelector & 0x20) {
            TVMTPointLimits limits;
            limits.InputMin = 0;
            limits.InputMax = 100;
            Loader.SetPointLimits(limits);
        }
        Holder.AddNewItem(1, 10, QString());
        Holder.AddNewItem(2, 20, QString());
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    fuzz::TInput input(aData, aSize);
    const uint8_t selector = input.Byte();
    const QByteArray bytes = input.Rest();
    const QString path = fuzz::WriteScratchFile(QString::fromLatin1(VMTHolderFileNames[selector % 5]), bytes);

    TVMTHolderFileBench bench(selector);
    const QByteArray before = VMTHolderSnapshot(bench.Holder);
    const int32_t loaded = bench.Loader.LoadFromFile(path);
    if (loaded <= 0) {
        FUZZ_CHECK_EQ(VMTHolderSnapshot(bench.Holder), before);
        FUZZ_CHECK(!bench.Loader.LastLoadErrorText().isEmpty());
    } else {
        FUZZ_CHECK(bench.Loader.LastErrorCodeATLoad() == parfile::ErrNone);
        pugi::xml_document file;
        if ((selector & 0x08) && file.load_buffer(bytes.constData(), size_t(bytes.size())))
            if (const pugi::xml_node header = file.child("VMT_Settings_File").child("Header")) {
                // Without a checksum only a file older than checksums is taken unasked.
                const QByteArray version = header.child("Version").child_value();
                FUZZ_CHECK(!QByteArray(header.child("CRC_Checksum").child_value()).trimmed().isEmpty()
                           || version == OlderLayoutVersion || version == PreLocalSettingsVersion);
            }
        FUZZ_CHECK(bench.Holder.GetTableSize() == loaded);
        for (int32_t i = 0; i < bench.Holder.GetTableSize(); ++i)
            if (const TVMTItem *p = bench.Holder.GetItem(i); (selector & 0x20) && p->ValueOkValid())
                FUZZ_CHECK(p->InputValue() >= 0 && p->InputValue() <= 100);
        const QByteArray read = VMTHolderSnapshot(bench.Holder);
        const QString outPath = fuzz::ScratchPath(QStringLiteral("out.lin"));
        QFile::remove(outPath);
        FUZZ_CHECK(bench.Loader.SaveToFile(outPath, true) == loaded);
        TVMTHolderFileBench second(selector);
        FUZZ_CHECK(second.Loader.LoadFromFile(outPath) == loaded);
        FUZZ_CHECK_EQ(VMTHolderSnapshot(second.Holder), read);
    }

    // The same bytes as the table node a recording embeds: whatever it leaves in the
    // table goes through the node and back unchanged.
    pugi::xml_document doc;
    if (doc.load_buffer(bytes.constData(), size_t(bytes.size()))) {
        TVMTHolderFileBench node(selector);
        node.Holder.LoadValuesFromXmlNode(doc.document_element());
        pugi::xml_document out;
        if (node.Holder.GetValuesInXmlNode(out.append_child("T"))) {
            TVMTHolderFileBench back(selector);
            FUZZ_CHECK(back.Holder.LoadValuesFromXmlNode(out.first_child()));
            FUZZ_CHECK_EQ(VMTHolderSnapshot(back.Holder), VMTHolderSnapshot(node.Holder));
        }
    }
    return 0;
}
