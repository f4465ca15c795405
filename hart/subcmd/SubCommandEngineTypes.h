#pragma once

#include <array>
#include <cstdint>
#include <functional>

class QObject;

// Types of the sub-command frames. The result codes live in their own namespace: the
// byte-frame command engines of comm use the same names with other values.

// One frame buffer (the request or the reply).
constexpr int SubCommandFrameBufferSize = 257;
using TSubCommandFrameBufferType = std::array<uint8_t, SubCommandFrameBufferSize>;

// Error and status words of a reply, as the engine's byte order reads them.
struct TSubCommandErrStatus
{
    uint16_t Error = 0;
    uint16_t Status = 0;
};

namespace subcmd {

// The check of a reply frame.
enum TSubCommandFrameError : uint8_t {
    scfErr_None = 0,
    scfErr_NoFrame = 1,
    scfErr_CRC = 2,
    scfErr_Length = 3,
    scfErr_LengthTooShort = 4,
    scfErr_InvalidFrame = 5,
    scfErr_UnknownFrameError = 6,
};

// The result of processing a reply. SCmErr_UNKOWNCMD also means "valid, still to be
// processed" between the frame check and the sub-command's reply processor.
enum TSubCommError : uint8_t {
    SCmErr_OK = 0,
    SCmErr_WRONGCMD = 1,
    SCmErr_UNKOWNCMD = 2,
    SCmErr_FRAMEERROR = 3,
    SCmErr_SLAVEERROR = 4,
};

} // namespace subcmd

struct TSubCommand32Bits4Byte
{
    uint8_t Byte0 = 0;
    uint8_t Byte1 = 0;
    uint8_t Byte2 = 0;
    uint8_t Byte3 = 0;
};
using TSubCommand32BitsArray = std::array<uint8_t, 4>;

// A 32-bit access code with its byte views; Byte0 is the least significant byte.
struct TSubCommand32Bits
{
    uint32_t DWord = 0;

    TSubCommand32Bits4Byte Bytes() const
    {
        return {uint8_t(DWord), uint8_t(DWord >> 8), uint8_t(DWord >> 16), uint8_t(DWord >> 24)};
    }
    TSubCommand32BitsArray BytesArray() const
    {
        const TSubCommand32Bits4Byte b = Bytes();
        return {b.Byte0, b.Byte1, b.Byte2, b.Byte3};
    }
    static TSubCommand32Bits FromBytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
    {
        return {uint32_t(b0) | uint32_t(b1) << 8 | uint32_t(b2) << 16 | uint32_t(b3) << 24};
    }
};

// Sender (the engine), a copy of the finished request and its length.
using TSubCommandEngineFrameAssembledCompletEvent =
    std::function<void(QObject *Sender, const uint8_t *out_frame_buffer, uint8_t &count)>;
