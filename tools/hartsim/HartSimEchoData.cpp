/*
 * Answers the two echo read commands of a maker device, 136 and 144, from the lists in its
 * THartSimEchoData. HartSimEchoAnswer checks the command, the length and the table number, then
 * hands over to a pair or page builder that relies on those checks. Each data reply opens with the
 * maker's error and status words and carries the size of the data, so a request past the end still
 * gets a full-length reply, filled with zeros.
 */
#include "HartSimEchoData.h"

#include "HartSimDevice.h"
#include "HartSimOut.h"

#include <algorithm>

namespace {

constexpr int HartSimEchoesPerPage = 10;
constexpr int HartSimSamplesPerPage = 80;

THartSimOut HartSimEchoES(const THartSimDevice &d)
{
    THartSimOut out;
    out.U16(d.Maker->ErrorWord).U16(d.MakerStatusWord());
    return out;
}

uint8_t HartSimEchoCount(const THartSimEchoData &e)
{
    // The count travels in one byte, so 300 echoes are reported, and served, as 255.
    return uint8_t(std::min<size_t>(e.Echoes.size(), 255));
}

THartSimReply HartSimEchoPair(const THartSimDevice &d, uint8_t pair)
{
    const THartSimMaker &m = *d.Maker;
    const THartSimEchoData &e = m.Echo;
    const bool has = pair >= 1 && pair <= HartSimEchoCount(e);
    const THartSimEchoPair p = has ? e.Echoes[size_t(pair - 1)] : THartSimEchoPair{};
    THartSimOut out = HartSimEchoES(d);
    out.U8(HartSimEchoCount(e)).U8(pair).U8(e.SelectedPeak).U8(e.DistanceUnit).F(p.Distance).F(p.Amplitude);
    return THartSimReply::Ok(out.B);
}

THartSimReply HartSimEchoListPage(const THartSimDevice &d, uint8_t page)
{
    const THartSimMaker &m = *d.Maker;
    const THartSimEchoData &e = m.Echo;
    THartSimOut out = HartSimEchoES(d);
    out.U8(3).U8(page).U8(HartSimEchoCount(e)).U8(e.SelectedPeak).U8(e.DistanceUnit);
    for (int i = 0; i < HartSimEchoesPerPage; ++i) {
        // Pages count from 0: page 2 starts at echo index 20.
        const size_t n = size_t(page) * HartSimEchoesPerPage + size_t(i);
        const THartSimEchoPair p = n < HartSimEchoCount(e) ? e.Echoes[n] : THartSimEchoPair{};
        out.F(p.Distance).F(p.Amplitude);
    }
    return THartSimReply::Ok(out.B);
}

THartSimReply HartSimEchoMapPage(const THartSimDevice &d, uint8_t table, uint8_t page)
{
    const THartSimMaker &m = *d.Maker;
    // The table has to be 4 to 7, which HartSimEchoAnswer checks; another number would index
    // outside Maps.
    const std::vector<uint16_t> &samples = m.Echo.Maps[size_t(table - 4)];
    const size_t total = std::min<size_t>(samples.size(), 65535);
    THartSimOut out = HartSimEchoES(d);
    out.U8(table).U8(page).U16(uint16_t(total));
    const auto at = [&](size_t n) { return n < total ? uint16_t(samples[n] & 0x0FFF) : uint16_t(0); };
    for (int j = 0; j < HartSimSamplesPerPage / 2; ++j) {
        const size_t n = size_t(page) * HartSimSamplesPerPage + size_t(2 * j);
        const uint16_t a = at(n), b = at(n + 1);
        // The middle byte holds both high nibbles, the first sample's in its low half: 0x123 and
        // 0x456 become 0x23, 0x41, 0x56.
        out.U8(uint8_t(a & 0xFF)).U8(uint8_t((a >> 8) | ((b >> 8) << 4))).U8(uint8_t(b & 0xFF));
    }
    return THartSimReply::Ok(out.B);
}

} // namespace

bool HartSimEchoAnswer(THartSimDevice &device, const THARTFrame &request, THartSimReply &reply)
{
    if (!device.Maker)
        return false;
    const auto *req = reinterpret_cast<const uint8_t *>(request.Data.constData());
    if (request.Command == 136) {
        reply = request.Data.size() < 1 ? THartSimReply::Error(hartsim::rcTooFewData) : HartSimEchoPair(device, req[0]);
        return true;
    }
    // The size test has to come before the reads of req[0]. On false the reply is left untouched.
    if (request.Command != 144 || request.Data.size() < 2 || req[0] < 3 || req[0] > 7)
        return false;
    reply = req[0] == 3 ? HartSimEchoListPage(device, req[1]) : HartSimEchoMapPage(device, req[0], req[1]);
    return true;
}
