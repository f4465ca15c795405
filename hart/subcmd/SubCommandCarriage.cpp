/*
 * Wraps sub-command frames in the data of one HART command and unwraps the replies. Request lets
 * the sub-command engine build its frame and copies it into a long frame of the maker engine;
 * ProcessReply hands the received data back to that same sub-command engine. Both engines are held
 * by QPointer, so each call checks again that they still exist.
 */
#include "SubCommandCarriage.h"

#include "BaseBSubCommandEngine.h"
#include "HARTOstGeneric.h"

TSubCommand200Carriage::TSubCommand200Carriage(THART_OstGeneric *aEngine, TBaseBSubCommandEngine *aSubCommandEngine,
                                               uint16_t aCommand)
    : FEngine(aEngine), FSubCommandEngine(aSubCommandEngine), FCommand(aCommand)
{
}

bool TSubCommand200Carriage::Request(uint16_t aSubCommandNum, uint8_t aIndex, uint16_t aParamB)
{
    THART_OstGeneric *e = FEngine.data();
    TBaseBSubCommandEngine *s = FSubCommandEngine.data();
    if (!e)
        return false;
    if (!s || !e->IsLongAddressValid() || !s->SubCommandExecute(aSubCommandNum, aIndex, aParamB)) {
        // Nothing of an earlier request may go out in place of the refused one.
        e->FOutgoingFrame.fill(0);
        e->FOutgoingIndex = 0;
        return false;
    }
    e->BeginLongSlaveFrame(e->FLaddress, FCommand);
    e->PutNByte(s->OutgoingFrame().data(), s->OutgoingFrameActualSize());
    return e->EndLongSlaveFrame();
}

TComError TSubCommand200Carriage::ProcessReply(TComError aMakerResult)
{
    THART_OstGeneric *e = FEngine.data();
    TBaseBSubCommandEngine *s = FSubCommandEngine.data();
    if (!e || !s || aMakerResult != cerr_UNKOWNCMD || e->FCmdReceived != FCommand)
        return aMakerResult;
    // The data after the response code and the field-device status byte.
    const int count = int(e->FByteCountReceived) - 2;
    // With 10 bytes received, 8 are passed on from offset 2; with 1 the count is -1 and becomes 0.
    if (!s->ExecuteProcessData(e->FInboundFrame.data() + 2, count > 0 ? count : 0))
        return e->ComError = cerr_SLAVEERROR;
    if (const THART_DeviceOnChange &onChange = e->OnChange()) {
        // The copy stays valid even if the callback replaces or clears OnChange while it runs.
        const THART_DeviceOnChange handler = onChange;
        handler(e, uint8_t(FCommand));
    }
    return e->ComError = cerr_OK;
}
