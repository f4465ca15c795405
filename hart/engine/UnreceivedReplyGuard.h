#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#if defined(VERIMO_FUZZ_REPLY_BOUNDS)
#include <sanitizer/asan_interface.h>
#endif

// While a reply parser runs, the bytes of the engine's reply buffer that the reply did
// not bring are unreadable in the fuzz build (AddressSanitizer's poisoning): a parser
// that reads past the reply's data, and would find zeros or the checksum there, is a
// finding rather than a silently wrong value. In every other build it does nothing.
class TUnreceivedReplyGuard
{
public:
    TUnreceivedReplyGuard(const uint8_t *aBuffer, size_t aSize, size_t aReceived)
        : FFirst(aBuffer + std::min(aReceived, aSize)), FBytes(aSize - std::min(aReceived, aSize))
    {
#if defined(VERIMO_FUZZ_REPLY_BOUNDS)
        ASAN_POISON_MEMORY_REGION(FFirst, FBytes);
#endif
    }
    ~TUnreceivedReplyGuard()
    {
#if defined(VERIMO_FUZZ_REPLY_BOUNDS)
        ASAN_UNPOISON_MEMORY_REGION(FFirst, FBytes);
#endif
    }
    TUnreceivedReplyGuard(const TUnreceivedReplyGuard &) = delete;
    TUnreceivedReplyGuard &operator=(const TUnreceivedReplyGuard &) = delete;

private:
    [[maybe_unused]] const uint8_t *FFirst;
    [[maybe_unused]] size_t FBytes;
};
