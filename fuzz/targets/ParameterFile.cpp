// Parameter files in every layout (system .par and plain XML, CSV, text), loaded into a
// device with known values: a refused file changes no value and says why, an accepted
// one was read whole (no load error, no cut last line in the line layouts), carried a
// record count and, in the XML layouts, its checksum (unless it is older than checksums:
// nobody is asked here); every number the device then holds
// is finite and within its parameter's limits (the matching leaves out any other), and
// the values a file brought in save and load back equal.
//
// Input: one selector byte (the file's extension: .par, .xml, .csv, .txt or none, which
// makes the loader look at the content), then the file.

#include "FuzzSupport.h"
#include "FuzzParameters.h"

#include "ParameterSaveAndLoaders.h"
#include "TextFileDecoding.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <cmath>
#include <pugixml.hpp>

namespace {

const std::array<const char *, 5> ParameterFileNames{"in.par", "in.xml", "in.csv", "in.txt", "in"};

// A loader bound to the device (device type 5) that saves every used parameter.
void ParameterFileBind(TParameterSaveAndLoader &aLoader, TParameterHolder &aDevice)
{
    aLoader.SetSaveLoadParameterHolder(&aDevice);
    aLoader.DeviceInfo()->SetTypeID(5);
    aLoader.SaveAndLoadSettings()->SetSavedModeSettings(SL_All_param);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    fuzz::TInput input(aData, aSize);
    const char *name = ParameterFileNames[input.Byte() % ParameterFileNames.size()];
    const QByteArray payload = input.Rest();
    const QString path = fuzz::WriteScratchFile(QString::fromLatin1(name), payload);

    TParameterHolder device;
    fuzz::FillSampleParameters(device);
    TParameterSaveAndLoader loader;
    ParameterFileBind(loader, device);
    const QByteArray before = fuzz::ParameterSnapshot(device);
    const int32_t applied = loader.LoadFromFile(path);
    if (applied <= 0) {
        FUZZ_CHECK_EQ(fuzz::ParameterSnapshot(device), before);
        // A file read whole may still match nothing: no refusal then, and nothing changed.
        if (loader.LastErrorCodeATLoad() != parfile::ErrNone)
            FUZZ_CHECK(!parfile::LoadErrorText(loader).isEmpty());
        return 0;
    }
    // Never a part of a file applied as if it were the whole.
    FUZZ_CHECK(loader.LastErrorCodeATLoad() == parfile::ErrNone);
    const TLoadedFajlTypes layout = loader.SaveAndLoadSettings()->GetLoadedFileType();
    if (layout == lft_CSVFile || layout == lft_TEXTFile)
        FUZZ_CHECK(!TextEndsInCutLine(DecodeTextFileBytes(payload)));
    if (layout == lft_SysDefFile || layout == lft_XMLFile) {
        pugi::xml_document doc;
        FUZZ_CHECK(doc.load_buffer(payload.constData(), size_t(payload.size())));
        const pugi::xml_node header = doc.document_element().child("Header");
        // Without a checksum only a file older than checksums is taken unasked.
        const QByteArray version = header.child("Version").child_value();
        FUZZ_CHECK(!QByteArray(header.child("CRC_Checksum").child_value()).trimmed().isEmpty()
                   || version == OlderLayoutVersion || version == PreLocalSettingsVersion);
        bool ok = false;
        FUZZ_CHECK(QByteArray(header.child("Record_Number").child_value()).trimmed().toInt(&ok) >= 0 && ok);
    }
    for (int32_t i = 0; i < device.Parameters()->Count(); ++i) {
        const TParameterItem *p = device.Parameters()->GetItem(i);
        if (p->ValueType() != t_pvalue_single && p->ValueType() != t_pvalue_integer)
            continue;
        FUZZ_CHECK(std::isfinite(p->Value()));
        FUZZ_CHECK(!p->MaxValueCheck() || p->Value() <= p->MaxValue());
        FUZZ_CHECK(!p->MinValueCheck() || p->Value() >= p->MinValue());
    }

    // Save what the device holds now in the same layout and load it into a fresh device.
    // The CSV and text layouts write numbers with six decimals.
    const QString suffix = QFileInfo(path).suffix();
    const int decimals = suffix == QLatin1String("csv") || suffix == QLatin1String("txt") ? 6 : -1;
    const QByteArray loaded = fuzz::ParameterSnapshot(device, decimals);
    const QString outPath = fuzz::ScratchPath(QStringLiteral("out.") + (suffix.isEmpty() ? QStringLiteral("par") : suffix));
    QFile::remove(outPath);
    if (loader.SaveToFile(outPath, true) <= 0)
        return 0; // a value the layout cannot carry refuses the whole save
    TParameterHolder second;
    fuzz::FillSampleParameters(second);
    TParameterSaveAndLoader secondLoader;
    ParameterFileBind(secondLoader, second);
    FUZZ_CHECK(secondLoader.LoadFromFile(outPath) > 0);
    FUZZ_CHECK_EQ(fuzz::ParameterSnapshot(second, decimals), loaded);
    return 0;
}
