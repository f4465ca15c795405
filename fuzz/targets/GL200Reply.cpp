// The GL200 engine's reply dispatch: a fuzzed reply to a fuzzed request of one of the
// device's commands 132 to 184, through Process, on the engine (fuzz::ReusedEngine) with the GL200's
// parameter list as read from its resource (read once, put back before each input).
//
// Input: as fuzz::ReadEngineReply (FuzzEngineReply.h); the command byte is taken modulo
// 53 from 132, so every input reaches one of the device's commands.

#include "FuzzEngineReply.h"
#include "FuzzParameters.h"

#include "HARTOstGL200.h"
#include "ParameterHolder.h"
#include "VMTContainer.h"

namespace {

const TDevice GL200ReplyDevice{true, 0, 0x123456, gl200::ManufacturerID, gl200::DeviceType, 1, 5};

void GL200ReplyReadBack(THART_OstGL200 &aEngine)
{
    (void)aEngine.GetLastReceivedCommandNameStr();
    (void)aEngine.GetLengthUnit();
    (void)aEngine.GetVolumeUnit();
    (void)aEngine.GetStatusHistoryField();
    (void)aEngine.GetMeasureStatusHistoryField();
    (void)aEngine.CheckParameterValues();
    std::array<uint8_t, 20> frame{};
    uint8_t last = 0;
    for (uint8_t w = 0; w < 12; ++w)
        (void)aEngine.GetOscWindow(w, uint8_t(w % 6), frame, last);
    TOscilloscopeDataHolderForDorvex *osc = aEngine.OscilloscopeDORVEX();
    for (int i = 0; i < osc->BlocksNumber(); ++i)
        FUZZ_CHECK(osc->GetBlocks(i) != nullptr);
    TVMTHolder *table = aEngine.VMTTable();
    FUZZ_CHECK(table->GetTableSize() <= gl200::VolumeTableMaxPoints);
    (void)aEngine.GetAdditionalTransmitterStatusAndErrorGL200()->LevelStatus();
    // The batches that follow a reply build from what it stored.
    aEngine.PrepareAllSettingRDBatch();
    aEngine.PrepareOscDataReadBatch();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    fuzz::TInput input(aData, aSize);
    fuzz::TEngineReply reply = fuzz::ReadEngineReply(input);
    reply.Command = uint16_t(132 + reply.Command % 53);
    // The engine first: its Init clears the state of the list it was given before. One
    // image for every input, put back to the list before each.
    THART_OstGL200 *engine = &fuzz::ReusedEngine<THART_OstGL200>(GL200ReplyDevice);
    static TParameterHolder &params = *new TParameterHolder;
    fuzz::ResetParameters(params, *fuzz::ParameterListOnce(QStringLiteral("DevOstGL200_ParameterList")));
    engine->SetParameterData(&params);
    // A table of a few points, so the point replies reach it.
    engine->VMTTable()->SetTableSize(int(reply.Index % 21));
    FUZZ_CHECK(fuzz::ProcessEngineReply(*engine, reply) <= cerr_SLAVEERROR);
    GL200ReplyReadBack(*engine);
    return 0;
}
