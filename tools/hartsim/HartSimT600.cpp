/*
 * Answers commands 128, 129, 132 and 141 for the "t600" personality from the maker data and
 * THartSimT600State. A write of P49 through command 132 only notes a pending background-image
 * change; the following 141 polls count it down and then switch the bit in the maker's StatusBits.
 * Defaults has to run first, since the handlers use d.Maker without a test.
 */
#include "HartSimT600.h"

#include "HARTFrame.h"
#include "HartSimObjectReader.h"
#include "HartSimOut.h"

#include <algorithm>
#include <cmath>

// Named inside: the simulator's files are compiled together.
namespace {
namespace t600sim {

constexpr uint8_t BkgImageParam = 49;
constexpr uint16_t BkgImagePresentBit = 0x8000;

THartSimT600State &StateOf(THartSimDevice &d)
{
    if (!d.State<THartSimT600State>())
        d.PersonalityState = THartSimT600State{};
    return *d.State<THartSimT600State>();
}

float Level(const THartSimDevice &d) { return std::isnan(d.Maker->Level) ? d.PV().Value : d.Maker->Level; }

THartSimOut &ES(THartSimOut &aOut, const THartSimDevice &d)
{
    return aOut.U16(d.Maker->ErrorWord).U16(d.MakerStatusWord());
}

// Rounds before it clamps, so 49.6 gives 50 and 100.7 gives 100.
uint8_t Percent(float aValue) { return uint8_t(std::clamp(std::lround(aValue), 0l, 100l)); }

// A pending background-image change takes effect once its polls are used.
void CountBkgImagePoll(THartSimDevice &d, THartSimT600State &s)
{
    // A negative count means that no change is pending. With BkgImagePolls at 2, the first poll
    // leaves 1, the second leaves 0, and the third switches the bit and returns to -1. With 0, the
    // next poll switches it.
    if (s.PendingPolls < 0)
        return;
    if (s.PendingPolls > 0) {
        --s.PendingPolls;
        return;
    }
    if (s.PendingSet)
        d.Maker->StatusBits |= BkgImagePresentBit;
    else
        d.Maker->StatusBits &= uint16_t(~BkgImagePresentBit);
    s.PendingPolls = -1;
}

THartSimReply Cmd141(THartSimDevice &d, const THARTFrame &)
{
    THartSimT600State &s = StateOf(d);
    // Comes before the reply is built, so the poll that switches the bit reads its status word
    // after the change.
    CountBkgImagePoll(d, s);
    const float level = Level(d);
    THartSimOut out;
    ES(out, d).U16(s.WarningWord).U8(d.PV().Unit).F(d.PV().Value).U8(s.BaseUnit).F(s.BaseValue);
    out.U8(d.Maker->LevelUnit).F(level).F(d.UpperRange - level);
    out.U8(d.Maker->TotalizerUnit).F(d.Maker->Totalizer1).F(d.Maker->Totalizer2);
    out.U8(s.TemperatureUnit).F(s.Temperature).F(d.LoopCurrent());
    out.U8(Percent(d.PercentOfRange())).U8(Percent(d.PercentOfRange()));
    return THartSimReply::Ok(out.B);
}

THartSimOut DevVarHead(THartSimDevice &d)
{
    const THartSimT600State &s = StateOf(d);
    THartSimOut out;
    ES(out, d).U8(d.PV().Unit).F(d.PV().Value).U8(s.TemperatureUnit).F(s.Temperature);
    return out;
}

THartSimReply Cmd128(THartSimDevice &d, const THARTFrame &)
{
    THartSimOut out = DevVarHead(d);
    out.F(d.PercentOfRange()).F(d.LoopCurrent());
    return THartSimReply::Ok(out.B);
}

// The T600's 129 carries what 128 does up to the temperature; the rest is not used.
THartSimReply Cmd129(THartSimDevice &d, const THARTFrame &)
{
    THartSimOut out = DevVarHead(d);
    // Zeros take the place of the percentage and the loop current that 128 sends, with one more
    // byte after them.
    out.F(0).F(0).U8(0);
    return THartSimReply::Ok(out.B);
}

// A write of P49 starts the background-image operation it asks for.
THartSimReply Cmd132(THartSimDevice &d, const THARTFrame &r)
{
    // Starts as a refusal, so the write counts as done only if HartSimMakerAnswer puts a good
    // reply in its place.
    THartSimReply reply = THartSimReply::Error(hartsim::rcNotImplemented);
    HartSimMakerAnswer(d, r, reply);
    if (reply.ResponseCode != 0 || r.Data.isEmpty() || uint8_t(r.Data[0]) != BkgImageParam)
        return reply;
    THartSimT600State &s = StateOf(d);
    // Reads the value back from the table, where the write has stored it.
    const double command = d.Maker->Parameters[BkgImageParam].Value;
    // Other values are stored but start nothing, and a change already pending keeps counting. A
    // new 1 or 2 replaces the pending change and restarts the count.
    if (command == 1.0 || command == 2.0) {
        s.PendingSet = command == 1.0;
        s.PendingPolls = s.BkgImagePolls;
    }
    return reply;
}

void ReadState(TObjectReader &r, THartSimDevice &d)
{
    THartSimT600State &s = StateOf(d);
    r.Int(QStringLiteral("warningWord"), s.WarningWord, 0, 0xFFFF);
    r.Int(QStringLiteral("baseUnit"), s.BaseUnit, 0, 255);
    r.Float(QStringLiteral("baseValue"), s.BaseValue);
    r.Int(QStringLiteral("temperatureUnit"), s.TemperatureUnit, 32, 33);
    r.Float(QStringLiteral("temperature"), s.Temperature);
    r.Int(QStringLiteral("bkgImagePolls"), s.BkgImagePolls, 0, 50);
}

} // namespace t600sim
} // namespace

THartSimPersonality HartSimT600Personality()
{
    THartSimPersonality row;
    row.Name = QStringLiteral("t600");
    row.Defaults = [](THartSimDevice &d) {
        d.ManufacturerID = 151;
        d.DeviceType = 12;
        THartSimMaker maker;
        maker.SetParameters({{29, {3.0, 0, 0}},
                             {35, {0, 0, 0}},
                             {37, {30, 0, 0}},
                             {t600sim::BkgImageParam, {0, 0, 0}},
                             {74, {18.5, 0, 0}},
                             {97, {3156, 0, 0}},
                             {98, {1203, 0, 0}}});
        d.Maker = maker;
        d.PersonalityState = THartSimT600State{};
    };
    row.ReadState = t600sim::ReadState;
    row.Commands = {{128, t600sim::Cmd128}, {129, t600sim::Cmd129}, {132, t600sim::Cmd132}, {141, t600sim::Cmd141}};
    return row;
}
