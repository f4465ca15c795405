// The threshold settings file reader (CRC check off, so the value readers and the
// Base64 unpacking are reached): any input loads or is refused, and a refused
// input leaves the descriptor exactly as it was.

#include "ThresholdCurveDescriptor.h"

#include <QBuffer>
#include <cstdlib>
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
    if (descriptor->LoadFromStream(&buffer, false, true) == 0 && ThsFileFuzzState(*descriptor) != before)
        std::abort();
    return 0;
}
