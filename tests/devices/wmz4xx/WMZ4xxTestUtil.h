#pragma once

// Replies of the WMZ4xx sub-command layer written out by hand, and a layer with its
// storage and log.

#include "HARTEncoding.h"
#include "LogModel.h"
#include "OstWMZ4xxSubCommandEngine.h"
#include "ParameterNItems.h"

#include <QByteArray>
#include <QStringList>
#include <boost/crc.hpp>
#include <cstring>
#include <memory>

namespace wmz4xxtest {

// CRC-16/UMTS as the library gives it.
inline uint16_t UmtsCRC(const QByteArray &aBytes)
{
    boost::crc_optimal<16, 0x8005, 0, 0, false, false> crc;
    crc.process_bytes(aBytes.constData(), size_t(aBytes.size()));
    return crc.checksum();
}

inline QByteArray WithCRC(QByteArray aBytes)
{
    const uint16_t crc = UmtsCRC(aBytes);
    aBytes.append(char(crc >> 8));
    aBytes.append(char(crc & 0xFF));
    return aBytes;
}

// A reply frame: identification number, echoed sub-command, length, Error, Status,
// data and the CRC, high byte first.
inline QByteArray ReplyFrame(uint8_t aCode, const QByteArray &aData, uint16_t aError = 0, uint16_t aStatus = 0,
                             uint32_t aIdent = 0x123456)
{
    QByteArray f;
    f.append(char(aIdent >> 16)).append(char(aIdent >> 8)).append(char(aIdent));
    f.append(char(aCode)).append(char(aData.size()));
    f.append(char(aError >> 8)).append(char(aError & 0xFF));
    f.append(char(aStatus >> 8)).append(char(aStatus & 0xFF));
    f.append(aData);
    return WithCRC(f);
}

inline QByteArray Hex(const char *aHex) { return QByteArray::fromHex(QByteArray(aHex)); }

// The layer on a storage with status words 0 and 1, logging into Log.
struct TLayer
{
    TLogModel Log;
    std::unique_ptr<TOstWMZ4xxSubCommandEngineDataHoldersStorage> Storage{
        NewObject<TOstWMZ4xxSubCommandEngineDataHoldersStorage>(nullptr)};
    std::unique_ptr<TOstWMZ4xxSubCommandEngine> Engine{NewObject<TOstWMZ4xxSubCommandEngine>(nullptr)};

    TLayer()
    {
        TParameterNItems *p = Storage->DeviceParameters()->ParameterNTable();
        p->AddNewItem(0, 0);
        p->AddNewItem(1, 0);
        Storage->DeviceIdentification()->SetIdentificationNumber(0x123456);
        Engine->SetDataHolderStorage(Storage.get());
        Engine->SetLogForm(&Log);
    }
    ~TLayer() { Engine.reset(); }

    // The request built for the sub-command; empty when none was.
    QByteArray Request(uint8_t aCode, uint8_t aIndex = 0)
    {
        if (!Engine->SubCommandExecute(aCode, aIndex))
            return QByteArray();
        const TSubCommandFrameBufferType &f = Engine->OutgoingFrame();
        return QByteArray(reinterpret_cast<const char *>(f.data()), Engine->OutgoingFrameActualSize());
    }
    bool Reply(const QByteArray &aFrame)
    {
        return Engine->ExecuteProcessData(reinterpret_cast<const uint8_t *>(aFrame.constData()), int(aFrame.size()));
    }
    QStringList LogLines() const
    {
        QStringList lines;
        for (int i = 0; i < Log.Count(); ++i)
            lines << Log.Line(i).Message;
        return lines;
    }
    uint16_t Parameter(uint8_t aNumber) const
    {
        const TParameterNItem *p = Storage->DeviceParameters()->ParameterNTable()->FoundItemByParameterNum(aNumber);
        return p ? p->Value() : 0xFFFF;
    }
};

// A device data block with every field set; multi-byte fields least significant
// byte first except the user ID.
struct TDeviceBlock
{
    QByteArray B = QByteArray(138, '\0');

    TDeviceBlock()
    {
        B[0] = 7;  // minor
        B[1] = 2;  // major
        Le16(2, 1200);
        Le16(4, 6000);
        Le16(6, uint16_t(-5));
        Le16(8, 1100);
        Le16(10, 1229);
        Le32(12, 100000);
        Le32(16, 2000000);
        Le16(20, 0x0001);
        Le16(22, uint16_t(-3));
        Le16(24, 0x0008);
        B[26] = 4;
        Le32(28, 0x00654321);
        Put(32, PackASCIIStrToBytes(QStringLiteral("COND-1  ")));
        Put(38, PackASCIIStrToBytes(QStringLiteral("TANK LINE 2").leftJustified(16, ' ')));
        B[50] = 14;
        B[51] = 3;
        Le16(52, 124);
        Put(54, PackASCIIStrToBytes(QStringLiteral("HELLO").leftJustified(32, ' ')));
        Le32(78, 0x000A0B0C);
        Le16(82, 1300);
        Put(84, QByteArray("20240314083000"));
        Put(98, QByteArray("SN12345"));
        Put(105, QByteArray("PN-77    "));
        B[114] = 0x00;
        B[115] = 0x01;
        B[116] = 0x02;
        B[117] = 0x03;
        Put(118, QByteArray("J. Tester       "));
    }
    void Le16(int at, uint16_t v)
    {
        B[at] = char(v & 0xFF);
        B[at + 1] = char(v >> 8);
    }
    void Le32(int at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            B[at + i] = char((v >> (8 * i)) & 0xFF);
    }
    void Put(int at, const QByteArray &bytes) { std::memcpy(B.data() + at, bytes.constData(), size_t(bytes.size())); }
};

} // namespace wmz4xxtest
