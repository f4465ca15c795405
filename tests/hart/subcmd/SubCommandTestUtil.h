#pragma once

// Helpers of the sub-command tests: an engine with its storage and log, and reply
// frames as a device sends them.

#include "BaseSubCommandEngine.h"
#include "HartSimSubCmd.h"
#include "LogModel.h"
#include "SubCommandDataHolders.h"

#include <QByteArray>
#include <memory>

namespace subcmdtest {

inline QByteArray Hex(const char *hex) { return QByteArray::fromHex(QByteArray(hex)); }

inline QByteArray LE16(uint16_t v) { return QByteArray(1, char(v)) + QByteArray(1, char(v >> 8)); }

// Error, status (low byte first), code, length (m, or data size + aExtraLength), data, CRC.
inline QByteArray SubReply(uint8_t aCode, const QByteArray &aData, uint16_t aError = 0, uint16_t aStatus = 0,
                           int aExtraLength = 0, bool aReversedCRC = false)
{
    QByteArray f = LE16(aError) + LE16(aStatus);
    f.append(char(aCode));
    f.append(char(uint8_t(aData.size() + aExtraLength)));
    f.append(aData);
    const uint16_t crc = THartSimSubCmd::CRC16(f);
    f.append(char(aReversedCRC ? uint8_t(crc) : uint8_t(crc >> 8)));
    f.append(char(aReversedCRC ? uint8_t(crc >> 8) : uint8_t(crc)));
    return f;
}

struct TSubCmdRig
{
    std::unique_ptr<TBaseSubCommandEngineDataHoldersStorage> Storage{
        NewObject<TBaseSubCommandEngineDataHoldersStorage>(nullptr)};
    std::unique_ptr<TBaseSubCommandEngine> Engine{NewObject<TBaseSubCommandEngine>(nullptr)};
    TLogModel Log;
    int Changes = 0;

    TSubCmdRig()
    {
        Engine->SetDataHolderStorage(Storage.get());
        Engine->SetLogForm(&Log);
        Engine->SetOnChanged([this](QObject *) { ++Changes; });
    }
    QByteArray Out() const
    {
        return QByteArray(reinterpret_cast<const char *>(Engine->OutgoingFrame().data()),
                          Engine->OutgoingFrameActualSize());
    }
    bool Process(const QByteArray &aReply)
    {
        return Engine->ExecuteProcessData(reinterpret_cast<const uint8_t *>(aReply.constData()), int(aReply.size()));
    }
    // Sends aCode (first form) and processes the device's reply data to it.
    bool Exchange(uint8_t aCode, const QByteArray &aData, uint8_t aIndex = 0, uint16_t aError = 0)
    {
        Engine->SubCommandExecute(aCode, aIndex);
        return Process(SubReply(aCode, aData, aError));
    }
    TDeviceIdentificationHolderToSubCommandEngine *Id() const { return Storage->DeviceIdentification(); }
    const TLogLine &LastLog() const { return Log.Line(Log.Count() - 1); }
};

} // namespace subcmdtest
