#pragma once

// What the GL900 tests share: an engine with a long address, replies through its own
// dispatch, and the request data of the last built frame.

#include "HARTOstGL900.h"
#include "HartEngineTestUtil.h"

#include <QtEndian>

namespace gl900test {

using namespace hartenginetest;

inline const TDevice GL900Key{true, 2, 0x000900, 0x97, 0x973E, 1, 7};

template <class T = THART_OstGL900> std::unique_ptr<T> Engine()
{
    std::unique_ptr<T> e(NewObject<T>(nullptr));
    e->SetDeviceIDData(GL900Key);
    return e;
}

inline QByteArray ES(uint16_t aError = 0, uint16_t aStatus = 0x0001)
{
    QByteArray b(4, 0);
    qToBigEndian(aError, b.data());
    qToBigEndian(aStatus, b.data() + 2);
    return b;
}

inline QByteArray U16(uint16_t v)
{
    QByteArray b(2, 0);
    qToBigEndian(v, b.data());
    return b;
}

inline QByteArray U32(uint32_t v)
{
    QByteArray b(4, 0);
    qToBigEndian(v, b.data());
    return b;
}

inline TComError Reply(THART_Generic &e, uint16_t cmd, const QByteArray &data)
{
    e.FCmdTransmitted = cmd;
    return ReplyLong(e, cmd, data);
}

} // namespace gl900test
