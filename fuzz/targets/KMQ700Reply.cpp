// The KMQ700 engine's reply dispatch, as Kx700ProReply drives its base: a fuzzed reply
// to a fuzzed command (129 in both forms, 136, 137, 138, 141, 144, 148, 154 at either
// firmware, 170/171, 180, 182, 183 and the inherited ones) through Process on a fresh
// engine, then what the block, identification and descriptor show.
//
// Input: as the engine-reply helper reads it (FuzzEngineReply.h).

#include "FuzzKx700ProReply.h"
#include "HARTOstKMQ700.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    return fuzz::RunKx700ProReply<THART_OstKMQ700>(aData, aSize);
}
