#pragma once

// Replies of the LNG700's own commands as the device sends them, and a device model
// small enough to answer an engine's batch walk in a unit test.

#include "HARTOstLNG700_2Wire.h"
#include "Persistent.h"

#include "../../hart/HartEngineTestUtil.h"

#include <QByteArray>
#include <map>
#include <memory>
#include <vector>

namespace lng700test {

using hartenginetest::RequestData;

// A 2-wire LNG700 at polling address 0.
inline const TDevice LngKey{true, 0, 0x004711, 151, 18, 1, 5};

inline std::unique_ptr<THART_OstLNG700_2Wire> NewEngine()
{
    std::unique_ptr<THART_OstLNG700_2Wire> e(NewObject<THART_OstLNG700_2Wire>(nullptr));
    e->SetDeviceIDData(LngKey);
    return e;
}

inline void Put16(QByteArray &b, uint16_t v)
{
    b.append(char(v >> 8));
    b.append(char(v & 0xFF));
}

struct TReply141
{
    uint16_t Error = 0;
    uint16_t Status = 0;
    uint16_t Warning = 0;
    uint8_t Count = 0;
    uint8_t Unit = 32;
    std::vector<int16_t> Tenths; // sensor 1 first, at most 15
    float Current = 12.0f;
    uint8_t SensorPercent = 40;
    uint8_t OutputPercent = 50;
};

// The 45 data bytes of a command 141 reply.
inline QByteArray Reply141Data(const TReply141 &r)
{
    QByteArray b;
    Put16(b, r.Error);
    Put16(b, r.Status);
    Put16(b, r.Warning);
    b.append(char(r.Count));
    b.append(char(r.Unit));
    for (size_t i = 0; i < 15; ++i)
        Put16(b, uint16_t(i < r.Tenths.size() ? r.Tenths[i] : 0));
    b.append(char(0));
    b.append(hartenginetest::F(r.Current));
    b.append(char(r.SensorPercent));
    b.append(char(r.OutputPercent));
    return b;
}

// The 38 data bytes of a command 142 or 143 reply: rows of the whole table, the
// page's offsets in tenths.
inline QByteArray PageReplyData(uint8_t aRows, uint8_t aPage, const std::vector<int16_t> &aTenths,
                                uint16_t aError = 0, uint16_t aStatus = 0)
{
    QByteArray b;
    Put16(b, aError);
    Put16(b, aStatus);
    Put16(b, 0);
    b.append(char(aRows));
    for (size_t i = 0; i < 15; ++i)
        Put16(b, uint16_t(i < aTenths.size() ? aTenths[i] : 0));
    b.append(char(aPage));
    return b;
}

// A device that answers 128, 130, 131, 141, 142 and 143 from its state.
struct TFakeLng700
{
    uint16_t StatusBits = 0;
    bool CalMode = false;
    uint8_t Unit = 32;
    std::vector<int16_t> RawTenths;     // per sensor
    std::vector<int16_t> OffsetTenths;  // per row of the offset table
    std::map<uint8_t, float> Params;
    int ResponseCode143 = 0;            // answer 143 with this code
    bool EntersCalMode = true;          // 130 mode 85 enters calibration mode
    std::vector<uint16_t> Commands;     // what came, in order
    std::vector<uint8_t> Modes130;
    std::vector<uint8_t> Pages;         // the page of each 142 and 143

    uint16_t Status() const { return uint16_t(StatusBits | (CalMode ? 0x2000 : 0)); }

    TComError operator()(THART_Generic &e)
    {
        const QByteArray req = RequestData(e);
        const uint16_t cmd = e.FCmdTransmitted;
        Commands.push_back(cmd);
        QByteArray d;
        uint8_t rc = 0;
        switch (cmd) {
        case 128:
            Put16(d, 0);
            Put16(d, Status());
            d.append(QByteArray(18, '\0'));
            break;
        case 130:
            Modes130.push_back(uint8_t(req.at(2)));
            CalMode = EntersCalMode && uint8_t(req.at(2)) == 85;
            Put16(d, 0);
            Put16(d, Status());
            break;
        case 131: {
            const uint8_t index = uint8_t(req.at(0));
            Put16(d, 0);
            Put16(d, Status());
            d.append(char(index));
            d.append(char(0));
            d.append(char(0));
            d.append(hartenginetest::F(Params.count(index) ? Params[index] : 0.0f));
            break;
        }
        case 141: {
            TReply141 r;
            r.Status = Status();
            r.Count = uint8_t(RawTenths.size());
            r.Unit = Unit;
            for (size_t i = 0; i < RawTenths.size(); ++i)
                r.Tenths.push_back(int16_t(RawTenths[i] + (i < OffsetTenths.size() ? OffsetTenths[i] : 0)));
            d = Reply141Data(r);
            break;
        }
        case 142:
        case 143: {
            const uint8_t page = uint8_t(req.at(0));
            Pages.push_back(page);
            if (cmd == 143 && ResponseCode143 != 0) {
                rc = uint8_t(ResponseCode143);
                break;
            }
            std::vector<int16_t> cells;
            for (size_t s = 0; s < 15; ++s) {
                const size_t row = page * 15u + s;
                if (cmd == 143 && row < OffsetTenths.size())
                    OffsetTenths[row] = int16_t(uint16_t(uint8_t(req.at(1 + 2 * int(s))) << 8 | uint8_t(req.at(2 + 2 * int(s)))));
                cells.push_back(row < OffsetTenths.size() ? OffsetTenths[row] : 0);
            }
            d = PageReplyData(uint8_t(OffsetTenths.size()), page, cells, 0, Status());
            break;
        }
        default: rc = 64;
        }
        return hartenginetest::ReplyLong(e, cmd, d, rc);
    }
};

} // namespace lng700test
