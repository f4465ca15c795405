// The echo data file reader (.dat), full and values-only, CRC check off so that the
// block readers, the Base64 unpacking and the descriptor block are reached: any
// input loads or is refused, and a refused input leaves holder and descriptor
// exactly as they were.

#include "EchoInfoStorageHolder.h"
#include "FuzzSupport.h"
#include "ThresholdCurveDescriptor.h"

#include <QBuffer>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Everything the file carries (its header, with the moment of saving, left out).
std::string EchoDataFuzzState(TEchoInfoStorageHolder &aHolder)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    FUZZ_CHECK(aHolder.SaveToStream(&buffer, false) > 0);
    pugi::xml_document doc;
    FUZZ_CHECK(doc.load_buffer(bytes.constData(), size_t(bytes.size())));
    pugi::xml_node root = doc.document_element();
    root.remove_child("Header");
    std::ostringstream out;
    root.print(out, "", pugi::format_raw);
    return out.str();
}

void EchoDataFuzzLoad(const QByteArray &aBytes, bool aValuesOnly)
{
    std::unique_ptr<TThresholdCurveDescriptorSettings> descriptor(NewObject<TThresholdCurveDescriptorSettings>());
    descriptor->UserSettingsSet()->SetGainMultiplier(1, 2.5);
    TEchoInfoStorageHolder holder;
    holder.SetThresholdCurveDescriptorSettings(descriptor.get());
    holder.EchoList()->AddNewItem(1.5, 20.0, QString());
    holder.EchoMap(1)->AddNewItem(uint16_t(7), 0.25, -3.0);
    holder.ThresholdMap()->AddNewItem(uint16_t(9), 1.0, 40.0, nullptr);
    // Every input, in either mode, starts from the same holder: its state is taken once.
    static const std::string before = EchoDataFuzzState(holder);

    QByteArray copy = aBytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    if (holder.LoadFromStream(&buffer, false, aValuesOnly) == 0)
        FUZZ_CHECK(EchoDataFuzzState(holder) == before);
    FUZZ_CHECK(!holder.RefreshFlag());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QByteArray bytes = fuzz::Bytes(aData, aSize);
    EchoDataFuzzLoad(bytes, false);
    EchoDataFuzzLoad(bytes, true);
    return 0;
}
