#pragma once

// Helpers of the maker-generic engine's tests: the engine, a maker device of the
// simulator answered in-process (no line), and a readable record of the requests.

#include "HartEngineTestUtil.h"

#include "HARTOstGeneric.h"
#include "HartSimCommands.h"

#include <QStringList>

namespace hartosttest {

using hartenginetest::Hart5Key;

// The maker engine of a device that takes command 140.
class THART_OstGenericWithID : public THART_OstGeneric
{
public:
    using THART_OstGeneric::THART_OstGeneric;
    bool DeviceIsSupportedWriteDevIDCmd140() const override { return true; }
};

template <class T = THART_OstGeneric>
std::unique_ptr<T> OstEngine(const TDevice &key = Hart5Key)
{
    std::unique_ptr<T> e(NewObject<T>(nullptr));
    e->SetDeviceIDData(key);
    return e;
}

// A family member's engine as Hart5Key's device, with the member's own device type.
template <class T> std::unique_ptr<T> OstMember()
{
    std::unique_ptr<T> e(NewObject<T>(nullptr));
    TDevice key = Hart5Key;
    key.DevTypeID = e->DeviceIdentData()->TypeID();
    e->SetDeviceIDData(key);
    return e;
}

// A maker device of the simulator for Hart5Key, with the given parameters (number, value).
inline THartSimDevice OstSimDevice(std::initializer_list<std::pair<uint8_t, double>> params = {})
{
    THartSimDevice d;
    d.PollingAddress = Hart5Key.Saddress;
    d.ManufacturerID = Hart5Key.DevFactID;
    d.DeviceType = Hart5Key.DevTypeID;
    d.DeviceID = Hart5Key.DevID;
    d.Maker = THartSimMaker{};
    std::map<uint8_t, THartSimMakerParam> p;
    for (const auto &[number, value] : params)
        p[number] = THartSimMakerParam{value, 45, 0};
    d.Maker->SetParameters(p);
    return d;
}

// "130/1", "132/5", "128": a request's command and, where it has one, its mode or number.
inline QString OstDescribe(const THARTFrame &r)
{
    const auto byte = [&r](int i) { return r.Data.size() > i ? int(uint8_t(r.Data[i])) : -1; };
    switch (r.Command) {
    case 130: return QStringLiteral("130/%1").arg(byte(2));
    case 131: case 132: case 133: case 134: case 150: case 151: case 152: case 153: case 191:
        return QStringLiteral("%1/%2").arg(r.Command).arg(byte(0));
    default: return QString::number(r.Command);
    }
}

// Answers the engine's requests as the simulator's device would, without a line;
// keeps every request.
struct TOstInProcessDevice
{
    THartSimDevice Device;
    std::vector<THARTFrame> Requests;

    explicit TOstInProcessDevice(THartSimDevice d) : Device(std::move(d)) {}

    TComError operator()(THART_Generic &e)
    {
        THARTFrame request;
        if (ParseHARTFrame(e.GetOutgoingFrame(), request) != hferr_NONE)
            return cerr_WRONGCMD;
        Requests.push_back(request);
        if (!(request.Laddress == Device.LongAddress()))
            return cerr_TIMEDOUT;
        const THartSimReply reply = HartSimAnswer(Device, request);
        THARTFrame f;
        f.Kind = THARTFrameKind::Reply;
        f.LongFrame = true;
        f.Laddress = Device.LongAddress();
        f.Command = request.Command;
        f.ResponseCode = reply.ResponseCode;
        f.Data = reply.Data;
        return e.Process(BuildHARTFrame(f));
    }
    QStringList Sent() const
    {
        QStringList out;
        for (const THARTFrame &r : Requests)
            out << OstDescribe(r);
        return out;
    }
    std::function<TComError(THART_Generic &)> Exchange()
    {
        return [this](THART_Generic &e) { return (*this)(e); };
    }
};

} // namespace hartosttest
