#pragma once

#include "HARTFrame.h" // TComError

#include <QPointer>
#include <cstdint>

class THART_OstGeneric;
class TBaseBSubCommandEngine;

// Carries the frames of a sub-command engine in HART command 200 of a maker engine,
// for the families that speak the sub-command layer. Neither engine is owned; a gone
// engine makes every request false and leaves results as they are.
//
// A family engine builds its command 200 requests with Request and, in its Process,
// hands the maker layer's result to ProcessReply.
class TSubCommand200Carriage
{
public:
    static constexpr uint16_t Command = 200;

    TSubCommand200Carriage(THART_OstGeneric *aEngine, TBaseBSubCommandEngine *aSubCommandEngine);

    // SubCommandExecute (word form), then a long-frame command 200 to the device whose
    // data are the sub-command frame. False, with nothing to send, without a usable long
    // address, when the sub-command engine builds nothing or when the frame layer
    // refuses the frame.
    bool Request(uint16_t aSubCommandNum, uint8_t aIndex, uint16_t aParamB = 0);
    // A reply to command 200 that the maker layer left unparsed (cerr_UNKOWNCMD): its
    // data after response code and status go to ExecuteProcessData; accepted: the
    // engine's OnChange and cerr_OK, refused: cerr_SLAVEERROR. Any other result, or a
    // reply to another command, is returned unchanged.
    TComError ProcessReply(TComError aMakerResult);

    THART_OstGeneric *Engine() const { return FEngine.data(); }
    TBaseBSubCommandEngine *SubCommandEngine() const { return FSubCommandEngine.data(); }

private:
    QPointer<THART_OstGeneric> FEngine;
    QPointer<TBaseBSubCommandEngine> FSubCommandEngine;
};
