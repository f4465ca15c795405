#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>

// The data logger as a test peer: its identity, its transmitter's info, a sparse
// memory of 0x2000000 bytes in pages of 256 and its read positions. It answers one
// request frame (u16 length, TLVs, CRC-16/MODBUS, low byte first) with one reply
// frame, or, as a byte-level peer, a stream of bytes with a stream of bytes.
// Written from the wire layouts alone.
class TLoggerSimModel
{
public:
    static constexpr uint32_t MemorySize = 0x2000000u;
    static constexpr int PageSize = 256;
    static constexpr int SectorSize = 4096;

    struct TState
    {
        QString TypeCode = QStringLiteral("RQJ200");
        QString SerialNumber = QStringLiteral("SIM0001");
        uint32_t SoftwareVersion = 107; // 106 or 107: byte 1 × 100 + byte 0
        uint32_t HardwareVersion = 0x0203;
        uint8_t TransmitterType = 13;
        std::array<uint8_t, 4> ClassCodes{};
        uint8_t P011 = 0;
        std::array<uint8_t, 5> LongAddress{};
        uint16_t ComStatus = 0;  // the 'T' words
        uint16_t ErrorWord = 0;
        uint32_t StatusWord = 0;
        uint32_t ReadAddress = 0;
        uint32_t WriteAddress = 0;
        uint32_t PrevStartAddress = 0;
        uint32_t PrevEndAddress = 0;
        uint32_t HighestAddress = MemorySize;
        bool OverRun = false;
    };

    // Records written from a description: one head record per page, then one log record
    // per sample with every source of Sources.
    struct TFill
    {
        uint8_t Sources = 0x01;             // bit 0 PV ... bit 6 current, bit 7 error bits
        std::array<double, 7> Values{};     // first value of each source
        std::array<double, 7> Steps{};      // added per sample
        std::array<uint8_t, 7> Units{};     // HART unit code of each source
        uint16_t ErrorBits = 0;
        uint32_t StartTime = 1000000000u;   // UTC Unix seconds
        uint32_t Interval = 60;
        uint32_t Count = 0;
        uint32_t Address = 0;               // first page
    };

    TState &State() { return FState; }
    const TState &State() const { return FState; }

    // Writes the samples into memory from Fill.Address on and moves the write address behind them.
    void Fill(const TFill &aFill);
    // Stores a raw page (fewer bytes are padded with 0xFF).
    void SetPage(uint32_t aAddress, const QByteArray &aBytes);
    // 256 bytes; never written pages read as erased (0xFF).
    QByteArray Page(uint32_t aAddress) const;
    void Erase();
    int32_t WrittenPageCount() const { return int32_t(FPages.size()); }

    // The reply frame to one request frame; empty when the request is not a valid
    // frame or not a request of this logger. LastCommand tells which was answered.
    QByteArray Answer(const QByteArray &aRequest);
    int32_t LastCommand() const { return FLastCommand; }

    // --- byte-level peer
    // Takes bytes as they arrive and answers each complete request frame. With
    // FragmentSize > 0 a sector reply goes out as '~'/'G' fragment frames of that many
    // value bytes each.
    QByteArray Feed(const QByteArray &aBytes);
    int32_t FragmentSize = 0;

    static uint16_t CRC16(const QByteArray &aBytes);
    static QByteArray MakeFrame(const QByteArray &aTlvs);
    static QByteArray MakeTlv(uint8_t aTag, const QByteArray &aValue);

private:
    QByteArray FragmentSector(const QByteArray &aSector) const;

    TState FState;
    QHash<uint32_t, QByteArray> FPages; // by page index
    QByteArray FPending;
    int32_t FLastCommand = -1;
};
