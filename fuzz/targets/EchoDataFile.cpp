// The echo data file reader (.dat), full and values-only, CRC check off so that the
// block readers, the Base64 unpacking and the descriptor block are reached: any
// input loads or is refused, a refused input leaves holder and descriptor exactly
// as they were and says why, and what a full load brought in saves (plain or packed)
// and loads back equal under the checksum the save wrote.

#include "EchoInfoStorageHolder.h"
#include "FuzzSupport.h"
#include "ThresholdCurveDescriptor.h"

#include <QBuffer>
#include <cstring>
#include <memory>
#include <sstream>

namespace {

// Drops the "ID" of every item below aNode: the running number its collection gives an
// item, which a load does not restore (the echo list's ID is its row number: kept).
void EchoDataFuzzDropCollectionIds(pugi::xml_node aNode)
{
    for (pugi::xml_node child : aNode.children()) {
        if (std::strcmp(child.name(), "Item") == 0)
            child.remove_attribute("ID");
        EchoDataFuzzDropCollectionIds(child);
    }
}

// Everything the file carries (its header, with the moment of saving, left out).
QByteArray EchoDataFuzzState(TEchoInfoStorageHolder &aHolder)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    FUZZ_CHECK(aHolder.SaveToStream(&buffer, false) > 0);
    pugi::xml_document doc;
    FUZZ_CHECK(doc.load_buffer(bytes.constData(), size_t(bytes.size())));
    pugi::xml_node root = doc.document_element();
    root.remove_child("Header");
    for (pugi::xml_node block : root.children())
        if (std::strcmp(block.name(), "EchoListData") != 0)
            EchoDataFuzzDropCollectionIds(block);
    std::ostringstream out;
    root.print(out, "", pugi::format_raw);
    return QByteArray::fromStdString(out.str());
}

// A holder with a little of everything, and its descriptor.
struct TEchoDataFuzzHolder
{
    std::unique_ptr<TThresholdCurveDescriptorSettings> Descriptor{NewObject<TThresholdCurveDescriptorSettings>()};
    TEchoInfoStorageHolder Holder;

    TEchoDataFuzzHolder()
    {
        Descriptor->UserSettingsSet()->SetGainMultiplier(1, 2.5);
        Holder.SetThresholdCurveDescriptorSettings(Descriptor.get());
        Holder.EchoList()->AddNewItem(1.5, 20.0, QString());
        Holder.EchoMap(1)->AddNewItem(uint16_t(7), 0.25, -3.0);
        Holder.ThresholdMap()->AddNewItem(uint16_t(9), 1.0, 40.0, nullptr);
    }
};

int32_t EchoDataFuzzRead(TEchoInfoStorageHolder &aHolder, QByteArray aBytes, bool aCheckCrc, bool aValuesOnly)
{
    QBuffer buffer(&aBytes);
    buffer.open(QIODevice::ReadOnly);
    return aHolder.LoadFromStream(&buffer, aCheckCrc, aValuesOnly);
}

// What the holder holds saves (plain or packed) and loads back equal, its checksum checked.
void EchoDataFuzzRoundTrip(TEchoInfoStorageHolder &aHolder, bool aEncode)
{
    const QByteArray loaded = EchoDataFuzzState(aHolder);
    QByteArray saved;
    QBuffer out(&saved);
    out.open(QIODevice::ReadWrite);
    FUZZ_CHECK(aHolder.SaveToStream(&out, aEncode) > 0);
    TEchoDataFuzzHolder second;
    FUZZ_CHECK_MSG(EchoDataFuzzRead(second.Holder, saved, true, false) > 0, second.Holder.LastLoadError());
    FUZZ_CHECK_EQ(EchoDataFuzzState(second.Holder), loaded);
}

void EchoDataFuzzLoad(const QByteArray &aBytes, bool aValuesOnly, bool aEncode)
{
    TEchoDataFuzzHolder target;
    TEchoInfoStorageHolder &holder = target.Holder;
    // Every input, in either mode, starts from the same holder: its state is taken, and its
    // round trip in both forms checked, once.
    static const QByteArray before = EchoDataFuzzState(holder);
    [[maybe_unused]] static const bool startRoundTrips = [&holder] {
        EchoDataFuzzRoundTrip(holder, false);
        EchoDataFuzzRoundTrip(holder, true);
        return true;
    }();

    if (EchoDataFuzzRead(holder, aBytes, false, aValuesOnly) == 0) {
        FUZZ_CHECK_EQ(EchoDataFuzzState(holder), before);
        FUZZ_CHECK(!holder.LastLoadError().isEmpty());
        FUZZ_CHECK(!holder.RefreshFlag());
        return; // the holder is the one whose round trip was checked at the start
    }
    FUZZ_CHECK(!holder.RefreshFlag());
    if (!aValuesOnly)
        EchoDataFuzzRoundTrip(holder, aEncode);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QByteArray bytes = fuzz::Bytes(aData, aSize);
    // The saved copy is packed for odd input sizes.
    EchoDataFuzzLoad(bytes, false, aSize % 2 == 1);
    EchoDataFuzzLoad(bytes, true, false);
    return 0;
}
