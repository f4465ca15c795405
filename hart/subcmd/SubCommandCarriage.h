#pragma once

#include "HARTFrame.h" // TComError

#include <QPointer>
#include <cstdint>

class THART_OstGeneric;
class TBaseBSubCommandEngine;

// Carries the frames of a sub-command engine in one HART command of a maker engine
// (200 unless told otherwise), for the families that speak a sub-command layer.
// Neither engine is owned; a gone engine makes every request false and leaves results
// as they are.
//
// A family engine builds its requests with Request and, in its Process, hands the
// maker layer's result to ProcessReply.
class TSubCommand200Carriage
{
public:
    static constexpr uint16_t DefaultCommand = 200;

    TSubCommand200Carriage(THART_OstGeneric *aEngine, TBaseBSubCommandEngine *aSubCommandEngine,
                           uint16_t aCommand = DefaultCommand);

    // The HART command that carries the frames.
    uint16_t Command() const { return FCommand; }

    // SubCommandExecute (word form), then a long-frame request of the carrier command
    // to the device whose data are the sub-command frame. False, with nothing to send,
    // without a usable long address, when the sub-command engine builds nothing or
    // when the frame layer refuses the frame.
    bool Request(uint16_t aSubCommandNum, uint8_t aIndex, uint16_t aParamB = 0);
    // A reply to the carrier command that the maker layer left unparsed
    // (cerr_UNKOWNCMD): its data after response code and status go to ExecuteProcessData; accepted: the
    // engine's OnChange and cerr_OK, refused: cerr_SLAVEERROR. Any other result, or a
    // reply to another command, is returned unchanged.
    TComError ProcessReply(TComError aMakerResult);

    THART_OstGeneric *Engine() const { return FEngine.data(); }
    TBaseBSubCommandEngine *SubCommandEngine() const { return FSubCommandEngine.data(); }

private:
    QPointer<THART_OstGeneric> FEngine;
    QPointer<TBaseBSubCommandEngine> FSubCommandEngine;
    uint16_t FCommand = DefaultCommand;
};
