// The Kx700Pro engine's reply dispatch: a fuzzed reply to a fuzzed command (129 with the
// 64-bit totalisers, 136 in and out of calibration operation, 137, 138, 141, 144 with the
// table page the reply names in flight (echo map 0 pages), 148, 154 at either firmware, 170/171 by the mask in flight, 180, 182, 183 and the inherited
// ones) through Process on a fresh engine, with the 64-bit totalisers and their
// conversion on, then what the block, identification and descriptor show.
//
// Input: as the engine-reply helper reads it (FuzzEngineReply.h).

#include "FuzzKx700ProReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    return fuzz::RunKx700ProReply<THART_OstKx700Pro>(aData, aSize);
}
