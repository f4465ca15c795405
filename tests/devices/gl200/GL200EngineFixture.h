/*
 * Drives a GL200 engine without a serial line. A test sets parameters, lets the engine build a
 * request and reads back its command and data, or hands a reply to the engine's own frame
 * processing and checks what was stored. Requests and replies are written with the same two byte
 * helpers, so expected bytes can be compared directly.
 */
#pragma once

// A GL200 engine on the program's GL200 parameter list, with the replies and requests
// of its exchanges as bytes.

#include "HARTFrame.h"
#include "HARTOstGL200.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "ParameterListResources.h"
#include "VMTContainer.h"

#include "../../hart/HartEngineTestUtil.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <memory>

namespace gl200test {

inline const TDevice GL200Device{true, 0, 0x123456, gl200::ManufacturerID, gl200::DeviceType, 1, 5};

inline QByteArray Bytes(std::initializer_list<int> aBytes)
{
    QByteArray b;
    for (int v : aBytes)
        b.append(char(uint8_t(v)));
    return b;
}

inline QByteArray FloatBytes(float aValue)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &aValue, 4);
    return Bytes({int(bits >> 24), int((bits >> 16) & 0xFF), int((bits >> 8) & 0xFF), int(bits & 0xFF)});
}

struct TGL200Engine
{
    // Declared before Engine and so destroyed after it, because the engine is given a plain
    // pointer to it.
    std::unique_ptr<TParameterHolder> Params = std::make_unique<TParameterHolder>();
    std::unique_ptr<THART_OstGL200> Engine;

    TGL200Engine()
    {
        std::unique_ptr<QIODevice> list = TParameterListResources::Open(QStringLiteral("DevOstGL200_ParameterList"));
        // A constructor cannot use ASSERT, so a missing list is reported here and skipped below.
        EXPECT_NE(list, nullptr);
        if (list) {
            EXPECT_GT(Params->LoadFromStream(list.get()), 0);
        }
        Engine.reset(NewObject<THART_OstGL200>(nullptr));
        Engine->SetParameterData(Params.get());
        Engine->SetDeviceIDData(GL200Device);
    }

    TParameterItem *P(int aP) const { return Params->Parameters()->GetItemByPID(aP); }
    float Value(int aP) const { return P(aP)->Value(); }
    void Set(int aP, float aValue) const { P(aP)->AssignValueFromDevice(aValue); }

    // The data bytes of the request last built (empty when none).
    QByteArray RequestData() const { return hartenginetest::RequestData(*Engine); }
    uint16_t RequestCommand() const { return hartenginetest::RequestCommand(*Engine); }

    // The device's reply to a request of aCommand.
    TComError Reply(uint16_t aCommand, const QByteArray &aData, uint8_t aResponseCode = 0) const
    {
        THARTFrame f;
        f.Kind = THARTFrameKind::Reply;
        f.LongFrame = true;
        f.Laddress = Engine->FLaddress;
        // Clears the two top bits, the master and burst flags of a HART address.
        f.Laddress.Bytes[0] &= 0x3F;
        f.Command = aCommand;
        f.ResponseCode = aResponseCode;
        f.Data = aData;
        // Presents the reply as the answer to this command, so no request has to be built first.
        Engine->FCmdTransmitted = aCommand;
        return Engine->Process(BuildHARTFrame(f));
    }
};

} // namespace gl200test
