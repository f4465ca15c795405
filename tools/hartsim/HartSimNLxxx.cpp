/*
 * Answers seven commands from the device's general values and a small state of its own held in
 * PersonalityState. The handlers build their data in a THartSimOut, and all but 183 and 184 put
 * the maker's error and status words first, so d.Maker must be set before they run. The row built
 * at the end sets up that maker and state, then hands the state reader and the command table to
 * the simulator.
 */
#include "HartSimNLxxx.h"

#include "HARTEncoding.h"
#include "HARTFrame.h"
#include "HartSimObjectReader.h"
#include "HartSimOut.h"

#include <cmath>

// Named inside: the simulator's files are compiled together.
namespace {
namespace nlxxxsim {

THartSimNLxxxState &StateOf(THartSimDevice &d)
{
    // A state is created when the device holds none of this type, so the handlers can use the
    // returned reference without a test.
    if (!d.State<THartSimNLxxxState>())
        d.PersonalityState = THartSimNLxxxState{};
    return *d.State<THartSimNLxxxState>();
}

THartSimOut &ES(THartSimOut &aOut, const THartSimDevice &d)
{
    return aOut.U16(d.Maker->ErrorWord).U16(d.MakerStatusWord());
}

// The shared start of 128 and 129 is 14 bytes: four of error and status words, then two values of
// five bytes, each with its unit first.
THartSimOut DevVarHead(THartSimDevice &d)
{
    const THartSimNLxxxState &s = StateOf(d);
    THartSimOut out;
    ES(out, d).U8(d.PV().Unit).F(d.PV().Value).U8(s.SecondUnit).F(s.SecondValue);
    return out;
}

THartSimReply Cmd128(THartSimDevice &d, const THARTFrame &)
{
    const THartSimNLxxxState &s = StateOf(d);
    THartSimOut out = DevVarHead(d);
    // A NaN range is replaced by the primary variable's percent, so NaN itself is not sent from
    // this field.
    out.F(std::isnan(s.SensorRange) ? d.PercentOfRange() : s.SensorRange).F(d.LoopCurrent());
    return THartSimReply::Ok(out.B);
}

// 129 carries what 128 does up to the second value; the rest is not used.
THartSimReply Cmd129(THartSimDevice &d, const THARTFrame &)
{
    THartSimOut out = DevVarHead(d);
    out.F(0).F(0).U8(0);
    return THartSimReply::Ok(out.B);
}

THartSimReply Cmd154(THartSimDevice &d, const THARTFrame &r)
{
    // The full record is needed even to read it: the command byte and 4 + 2 + 4 + 2 + 1 bytes make
    // 14.
    if (r.Data.size() < 14)
        return THartSimReply::Error(hartsim::rcTooFewData);
    THartSimNLxxxState &s = StateOf(d);
    const auto *p = reinterpret_cast<const uint8_t *>(r.Data.constData());
    if (p[0] != 0) {
        s.UpperPos = SwapLong(p + 1);
        s.UpperPwm = Swap(p + 5);
        s.LowerPos = SwapLong(p + 7);
        s.LowerPwm = Swap(p + 11);
        s.Stop = p[13];
    }
    // Built after the store, so a write is answered with its new values.
    THartSimOut out;
    ES(out, d).U32(s.UpperPos).U16(s.UpperPwm).U32(s.LowerPos).U16(s.LowerPwm).U8(s.Stop);
    THartSimReply reply = THartSimReply::Ok(out.B);
    reply.ConfigChanged = p[0] != 0;
    return reply;
}

THartSimReply Cmd181(THartSimDevice &d, const THARTFrame &r)
{
    if (r.Data.size() < 4)
        return THartSimReply::Error(hartsim::rcTooFewData);
    StateOf(d).CurrentTestValue = SwapFloat(reinterpret_cast<const uint8_t *>(r.Data.constData()));
    THartSimOut out;
    ES(out, d).U32(0); // padded to the 8 bytes the program expects
    return THartSimReply::Ok(out.B);
}

THartSimReply Cmd182(THartSimDevice &d, const THARTFrame &r)
{
    if (r.Data.isEmpty())
        return THartSimReply::Error(hartsim::rcTooFewData);
    StateOf(d).SignalTestMode = uint8_t(r.Data[0]);
    THartSimOut out;
    ES(out, d);
    return THartSimReply::Ok(out.B);
}

THartSimReply Cmd183(THartSimDevice &d, const THARTFrame &r)
{
    if (r.Data.isEmpty())
        return THartSimReply::Error(hartsim::rcTooFewData);
    StateOf(d).GainTestValue = uint8_t(r.Data[0]);
    // The byte goes back alone, without the error and status words.
    return THartSimReply::Ok(QByteArray(1, r.Data[0]));
}

// The header is the device's; the simulator sends its type and a fixed pattern.
THartSimReply Cmd184(THartSimDevice &d, const THARTFrame &)
{
    QByteArray header(64, '\0');
    header[0] = char(d.MemberType());
    // Starts at 1 to keep the type in byte 0; bytes 1 to 63 hold their own index.
    for (int i = 1; i < header.size(); ++i)
        header[i] = char(i);
    return THartSimReply::Ok(header);
}

void ReadState(TObjectReader &r, THartSimDevice &d)
{
    THartSimNLxxxState &s = StateOf(d);
    // A missing key leaves the field as it is, so the defaults stand.
    r.Int(QStringLiteral("secondUnit"), s.SecondUnit, 0, 255);
    r.Float(QStringLiteral("secondValue"), s.SecondValue);
    r.Float(QStringLiteral("sensorRange"), s.SensorRange);
}

} // namespace nlxxxsim
} // namespace

THartSimPersonality HartSimNLxxxPersonality()
{
    THartSimPersonality row;
    row.Name = QStringLiteral("nlxxx");
    row.Members = {{QStringLiteral("nl700"), 11}, {QStringLiteral("nl800"), 6}};
    row.Defaults = [](THartSimDevice &d) {
        d.ManufacturerID = 151;
        d.DeviceType = 11;
        THartSimMaker maker;
        // An entry is the parameter number, then value, unit and attribute: parameter 97 has the
        // value 123.
        maker.SetParameters({{96, {45, 0, 0}}, {97, {123, 0, 0}}, {98, {1, 0, 0}}});
        d.Maker = maker;
        d.PersonalityState = THartSimNLxxxState{};
    };
    row.ReadState = nlxxxsim::ReadState;
    row.Commands = {{128, nlxxxsim::Cmd128}, {129, nlxxxsim::Cmd129}, {154, nlxxxsim::Cmd154},
                    {181, nlxxxsim::Cmd181}, {182, nlxxxsim::Cmd182}, {183, nlxxxsim::Cmd183},
                    {184, nlxxxsim::Cmd184}};
    return row;
}
