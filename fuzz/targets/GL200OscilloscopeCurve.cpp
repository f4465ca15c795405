// What the GL200 oscilloscope window draws from a curve, built as the window builds it:
// from a record file's curve node (as the record viewer plays it back) or from a
// device's replies (the calibration speeds, the curve's head and its echo blocks). A
// curve whose distance between points no device has is refused whole; any other gives
// one point per sample and a threshold line no longer than can be drawn.
//
// Input: one byte choosing the source (even: record file, odd: device), then
// - record file: the XML document whose root element is the curve node;
// - device: replies, each as a kind (0: command 164 calibration speeds, 1: command 184
//   transaction 0, the curve's head, 2 and above: command 184 for the block numbered by
//   the next byte), a count and that many data bytes after the transaction byte, until
//   the input ends; then the batch's end step copies the pulse and threshold settings.

#include "FuzzEngineReply.h"
#include "FuzzParameters.h"

#include "HARTOstGL200.h"
#include "OscilloscopeCurve.h"
#include "OscilloscopeDataHolderForDorvex.h"
#include "ParameterHolder.h"

#include <pugixml.hpp>

namespace {

const TDevice OscDevice{true, 0, 0x123456, gl200::ManufacturerID, gl200::DeviceType, 1, 5};

void CheckDrawing(const TOscilloscopeDataHolderForDorvex &aHolder)
{
    const TOscDrawing drawing = OscDrawingOf(aHolder, OscUnitLookOf(aHolder.LengthUnitCode()).Increment);
    FUZZ_CHECK(drawing.Drawable == OscPointDistancePossible(aHolder));
    if (!drawing.Drawable) {
        FUZZ_CHECK(drawing.Curve.empty() && drawing.Threshold.empty() && !drawing.Peak);
        return;
    }
    FUZZ_CHECK_EQ(drawing.Curve.size(), size_t(aHolder.BlocksNumber()) * TBlock_DORVEX::BlockSize);
    FUZZ_CHECK(drawing.Threshold.size() <= 2 * OscThresholdLineMaxPoints + 3);
    FUZZ_CHECK(drawing.Curve.empty() == drawing.Threshold.empty());
}

void FromRecordFile(const QByteArray &aXml)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(aXml.constData(), size_t(aXml.size())))
        return;
    TOscilloscopeDataHolderForDorvex osc;
    if (osc.LoadOscDataFromXmlNode(doc.document_element()))
        CheckDrawing(osc);
}

void FromDevice(fuzz::TInput &aInput)
{
    // The engine first: its Init clears the state of the list it was given before. One
    // image for every input, put back to the list before each.
    THART_OstGL200 *engine = &fuzz::ReusedEngine<THART_OstGL200>(OscDevice);
    static TParameterHolder &params = *new TParameterHolder;
    fuzz::ResetParameters(params, *fuzz::ParameterListOnce(QStringLiteral("DevOstGL200_ParameterList")));
    engine->SetParameterData(&params);
    while (aInput.Remaining() > 0) {
        fuzz::TEngineReply reply;
        const uint8_t kind = aInput.Byte();
        reply.Command = kind == 0 ? 164 : 184;
        reply.Index = kind >= 2 ? aInput.Byte() : 0;
        const uint8_t count = std::min<uint8_t>(aInput.Byte(), fuzz::EngineReplyMaxData - 1);
        reply.Data.append(char(kind == 0 ? 3 : kind == 1 ? 0 : 1));
        for (uint8_t i = 0; i < count && aInput.Remaining() > 0; ++i)
            reply.Data.append(char(aInput.Byte()));
        FUZZ_CHECK(fuzz::ProcessEngineReply(*engine, reply) <= cerr_SLAVEERROR);
    }
    (void)engine->EndOscDataReadBatch();
    CheckDrawing(*engine->OscilloscopeDORVEX());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    fuzz::TInput input(aData, aSize);
    if (input.Byte() % 2 == 0)
        FromRecordFile(input.Rest());
    else
        FromDevice(input);
    return 0;
}
