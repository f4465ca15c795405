// The offline echo viewer's part of loading an echo data file (.dat) and every drawing
// it makes of what loaded. The storage reads the file (CRC check off, so that the blocks
// are reached) with the viewer's identification reader on the extended header; a refused
// file leaves the identification unread by the viewer. Over a file that loads, both
// drawings, the threshold line in both modes, the axis labels and the bottom range run
// without raising; the peak search takes only a sample above 0, a drawing has no more
// points than the storage has samples and rows, and the bottom range is ordered.
//
// Input: byte 0 steers the display switches (bit 0 every sample shown, bit 1 gain
// correction, bit 2 the AD-increment series present); then the file content.

#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapItems.h"
#include "FuzzSupport.h"
#include "HARTValueConverter.h"
#include "ListMapViewerLogic.h"
#include "ThresholdMapItems.h"

#include <QBuffer>
#include <memory>
#include <vector>

namespace {

void CheckDrawing(const TEchoViewerDrawing &d, const TEchoInfoStorageHolder &storage)
{
    const size_t samples = size_t(storage.EchoMap(0)->Count());
    const size_t rows = size_t(storage.EchoList()->Count());
    const size_t thresholds = storage.ThresholdMap() ? size_t(storage.ThresholdMap()->Count()) : 0;
    FUZZ_CHECK(d.EchoMap.size() <= samples && d.EchoMapAD.size() <= samples);
    FUZZ_CHECK(d.EchoList.size() <= rows && d.EchoListAD.size() <= rows);
    FUZZ_CHECK(d.Threshold.size() <= thresholds && d.ThresholdAD.size() <= thresholds);
    const auto range = EchoViewerBottomRange(d.EchoMap, 0.0, samples > 0, d.AmplUnit != QStringLiteral("uV"));
    if (range)
        FUZZ_CHECK(!(range->Maximum < range->Minimum));
}

void CheckThreshold(const TEchoViewerThreshold &t, const TEchoInfoStorageHolder &storage, bool withAD)
{
    if (!t.Drawn) {
        FUZZ_CHECK(t.Line.empty() && t.LineAD.empty());
        return;
    }
    FUZZ_CHECK(t.Line.size() <= 2 * size_t(storage.EchoMap(0)->Count()) + 2);
    if (!withAD)
        FUZZ_CHECK(t.LineAD.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    fuzz::TInput in(aData, aSize);
    const uint8_t steer = in.Byte();
    QByteArray content = in.Rest();

    TEchoInfoStorageHolder storage;
    TEchoViewerIdentification ident;
    bool identRead = true;
    storage.SetOnEndReadExtendedDataFromXMLHeader([&](QObject *, pugi::xml_node node) {
        identRead = EchoViewerReadIdentification(node, ident);
        return identRead;
    });
    QBuffer buffer(&content);
    buffer.open(QIODevice::ReadOnly);
    if (storage.LoadFromStream(&buffer, false, false) <= 0)
        return 0;
    FUZZ_CHECK(identRead);
    if (ident.DevTypeID)
        (void)EchoViewerIsADIncType(*ident.DevTypeID);

    TEchoViewerSettings settings;
    settings.ShowAdoJel = (steer & 1) != 0;
    settings.DistGainModeOn = (steer & 2) != 0;
    const bool withAD = (steer & 4) != 0;
    static std::unique_ptr<TOstHARTValueConverter> converter(NewObject<TOstHARTValueConverter>());

    CheckDrawing(EchoViewerADIncDrawing(storage, settings, withAD), storage);
    std::vector<uint16_t> before;
    for (int32_t r = 0; r < storage.EchoList()->Count(); ++r)
        before.push_back(storage.EchoList()->GetItem(r)->AmplADValue());
    const TEchoViewerDrawing uv = EchoViewerMicroVoltDrawing(storage, settings, converter.get(), withAD);
    CheckDrawing(uv, storage);
    for (int32_t r = 0; r < storage.EchoList()->Count(); ++r) {
        // The peak search takes only a sample above 0.
        const uint16_t ad = storage.EchoList()->GetItem(r)->AmplADValue();
        FUZZ_CHECK(ad == before[size_t(r)] || ad > 0);
    }
    for (uint8_t mode : {uint8_t(0), uint8_t(1)}) {
        settings.ThresholdLineLogOrLinMode = mode;
        CheckThreshold(EchoViewerThresholdLine(storage, settings, int32_t(uv.EchoMap.size()), withAD), storage, withAD);
    }
    for (bool adInc : {false, true})
        (void)EchoViewerAxisLabels(storage, adInc);
    return 0;
}
