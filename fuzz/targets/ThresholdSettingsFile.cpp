// The threshold settings file reader (CRC check off, so the value readers and the
// Base64 unpacking are reached): any input loads or is refused, a refused input
// leaves the descriptor exactly as it was and says why, and what a load brought in
// saves (plain or packed) and loads back equal under the checksum the save wrote.
// Saved, loaded into the same descriptor and saved again, it gives the same file but
// for its creation time and checksum.

#include "FuzzSupport.h"
#include "ThresholdCurveDescriptor.h"

#include <QBuffer>
#include <QRegularExpression>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Everything the file carries, as text.
std::string ThsFileFuzzState(TThresholdCurveDescriptorSettings &aDescriptor)
{
    pugi::xml_document doc;
    pugi::xml_node node = doc.append_child("State");
    aDescriptor.GetThresholdCurveDescriptorSettingsInXmlNode(node, TSetTypes(0x0F));
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

QByteArray ThsFileFuzzSave(TThresholdCurveDescriptorSettings &aDescriptor, bool aEncode)
{
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    FUZZ_CHECK(aDescriptor.SaveToStream(&out, TSetTypes(0x0F), aEncode) > 0);
    return out.data();
}

// The file without what differs from save to save: the creation time and the checksum.
QString ThsFileFuzzWithoutTimeAndChecksum(const QByteArray &aFile)
{
    static const QRegularExpression creation(QStringLiteral("<Creation [^>]*>"));
    static const QRegularExpression crc(QStringLiteral("<CRC>[^<]*</CRC>"));
    return QString::fromUtf8(aFile).replace(creation, QString()).replace(crc, QString());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    std::unique_ptr<TThresholdCurveDescriptorSettings> descriptor(
        NewObject<TThresholdCurveDescriptorSettings>());
    descriptor->UserSettingsSet()->SetGainMultiplier(1, 2.5);
    // Every input starts from the same descriptor: its state is taken once.
    static const std::string before = ThsFileFuzzState(*descriptor);

    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char *>(aData), qsizetype(aSize));
    buffer.open(QIODevice::ReadOnly);
    if (descriptor->LoadFromStream(&buffer, false, true) == 0) {
        FUZZ_CHECK(ThsFileFuzzState(*descriptor) == before);
        FUZZ_CHECK(!descriptor->LastLoadError().isEmpty());
        return 0;
    }
    FUZZ_CHECK_MSG(descriptor->LastLoadError().isEmpty(), descriptor->LastLoadError());

    // Every set saves and loads back equal into a fresh descriptor, its checksum checked.
    const bool encode = aSize % 2 == 1;
    const std::string loaded = ThsFileFuzzState(*descriptor);
    QBuffer out;
    out.setData(ThsFileFuzzSave(*descriptor, encode));
    out.open(QIODevice::ReadOnly);
    std::unique_ptr<TThresholdCurveDescriptorSettings> second(NewObject<TThresholdCurveDescriptorSettings>());
    FUZZ_CHECK_MSG(second->LoadFromStream(&out, true, true) > 0, second->LastLoadError());
    FUZZ_CHECK(ThsFileFuzzState(*second) == loaded);

    // Loaded back into the descriptor that saved it, it saves the same file again.
    const QByteArray saved = out.data();
    out.seek(0);
    FUZZ_CHECK_MSG(descriptor->LoadFromStream(&out, true, true) > 0, descriptor->LastLoadError());
    FUZZ_CHECK_EQ(ThsFileFuzzWithoutTimeAndChecksum(ThsFileFuzzSave(*descriptor, encode)),
                  ThsFileFuzzWithoutTimeAndChecksum(saved));
    return 0;
}
