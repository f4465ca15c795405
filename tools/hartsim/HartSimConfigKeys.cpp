/*
 * Reads the parts of a device entry that belong to a device model: the model's name and member,
 * its own state, the echo data and the sub-command layer. ReadDevice calls for the model first,
 * because it fills in the defaults, and for the model's state last; ReadMaker calls for the echo.
 * Each reader takes its key from the caller's reader, opens a nested one with a longer place for
 * messages, and ends by refusing keys nobody took. Lists may arrive as JSON arrays or in the forms
 * INI produces.
 */
#include "HartSimConfigKeys.h"

#include "HartSimDevice.h"
#include "HartSimEchoData.h"
#include "HartSimObjectReader.h"
#include "HartSimPersonality.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace {

// Samples are 12 bits wide, 0 to 4095; listed samples above that are refused, generated ones are
// cut to it.
constexpr int HartSimMaxSample = 0x0FFF;
constexpr int HartSimMaxMapLength = 65535;

// A JSON object whose keys are all indexes is a list written in INI form.
bool HartSimIndexKeyed(const QJsonObject &object)
{
    const QStringList keys = object.keys();
    // An empty object also counts as a list, since all_of is true when there is nothing to test. {
    // "0": 5, "1": 7 } is a list, { "length": 100 } is not.
    return std::all_of(keys.cbegin(), keys.cend(), [](const QString &key) {
        bool ok = false;
        key.toLongLong(&ok);
        return ok;
    });
}

// A generated map: the floor, and each peak a triangle over it.
void ReadHartSimEchoShape(TObjectReader &r, std::vector<uint16_t> &map)
{
    // Taking a key does not use it up: it is asked for here to see whether it exists and read
    // again below with its range.
    if (r.Take(QStringLiteral("length")).isUndefined())
        r.Fail(QString(), QStringLiteral("\"length\" is missing"));
    int length = 0;
    int floor = 0;
    r.Int(QStringLiteral("length"), length, 1, HartSimMaxMapLength);
    r.Int(QStringLiteral("floor"), floor, 0, HartSimMaxSample);
    // Plain ints, because peaks add up and may pass 4095, or even 16 bits, before the cut at the
    // end. max() keeps a negative length from turning into a huge size.
    std::vector<int> samples(size_t(std::max(length, 0)), floor);
    QJsonArray peaks;
    r.ListKey(QStringLiteral("peaks"), peaks);
    for (qsizetype i = 0; i < peaks.size() && !r.Failed(); ++i) {
        TObjectReader p = r.Nested(peaks[i], QStringLiteral("%1, peak %2").arg(r.Place()).arg(i));
        int at = 0;
        int height = 0;
        int width = 1;
        p.Int(QStringLiteral("sample"), at, 0, HartSimMaxMapLength - 1);
        p.Int(QStringLiteral("height"), height, 0, HartSimMaxSample);
        p.Int(QStringLiteral("width"), width, 1, HartSimMaxMapLength);
        p.CheckUnknown();
        // The triangle covers width - 1 samples on each side of its top, clipped to the map. A
        // peak placed beyond the end adds only the part of its flank that reaches into the map.
        const int from = std::max(0, at - width + 1);
        const int to = std::min(length - 1, at + width - 1);
        // With sample 10, height 100 and width 5, samples 6 to 14 are raised: 20 at 6, 60 at 8,
        // 100 at 10. Multiplying before dividing keeps the precision, and the largest product,
        // 4095 * 65535, still fits a 32-bit int.
        for (int n = from; n <= to; ++n)
            samples[size_t(n)] += height * (width - std::abs(n - at)) / width;
    }
    // The GL900's maps carry a sign in bit 0 of each sample: with "negative" ranges
    // bit 0 is set inside them and clear outside.
    QJsonArray negative;
    // Without the key bit 0 is left as part of the sample's value; with it, bit 0 is rewritten in
    // the whole map.
    const bool signed0 = !r.Take(QStringLiteral("negative")).isUndefined() && r.ListKey(QStringLiteral("negative"), negative);
    std::vector<bool> below(samples.size(), false);
    for (qsizetype i = 0; signed0 && i < negative.size() && !r.Failed(); ++i) {
        TObjectReader n = r.Nested(negative[i], QStringLiteral("%1, negative %2").arg(r.Place()).arg(i));
        int from = 0;
        int to = 0;
        n.Int(QStringLiteral("from"), from, 0, HartSimMaxMapLength - 1);
        n.Int(QStringLiteral("to"), to, 0, HartSimMaxMapLength - 1);
        n.CheckUnknown();
        // Both ends are included and the end is clipped to the map. A range whose "from" lies
        // after its "to" marks nothing.
        for (int k = from; k <= std::min(to, length - 1); ++k)
            below[size_t(k)] = true;
    }
    r.CheckUnknown();
    // Leaves before map is touched, so a faulty shape does not destroy the map that was there.
    if (r.Failed())
        return;
    map.assign(samples.size(), 0);
    std::transform(samples.begin(), samples.end(), map.begin(),
                   [](int v) { return uint16_t(std::min(v, HartSimMaxSample)); });
    // Done after the cut to 4095, so the sign is not lost by it: a sample of 4095 stays 4095
    // inside a range and becomes 4094 outside.
    if (signed0)
        for (size_t k = 0; k < map.size(); ++k)
            map[k] = uint16_t((map[k] & ~1u) | (below[k] ? 1u : 0u));
}

// One of the four maps: a list of samples (a JSON array, from INI a text with commas)
// or a shape.
void ReadHartSimEchoMap(TObjectReader &echo, const QJsonValue &value, const QString &place, std::vector<uint16_t> &map)
{
    // An object may be a shape or a list in INI form, and its keys decide which of the two.
    if (value.isObject() && !HartSimIndexKeyed(value.toObject())) {
        TObjectReader shape = echo.Nested(value, place);
        ReadHartSimEchoShape(shape, map);
        return;
    }
    TObjectReader r = echo.At(place);
    QJsonArray list;
    if (!r.List(value, list) || list.size() > HartSimMaxMapLength) {
        r.Fail(QString(), QStringLiteral("a list of at most %1 samples or a shape was expected").arg(HartSimMaxMapLength));
        return;
    }
    // Filled apart from map, so a bad sample in the middle leaves the former map whole.
    std::vector<uint16_t> samples;
    for (qsizetype k = 0; k < list.size(); ++k) {
        int64_t v = -1;
        if (!TObjectReader::ToInt(list[k], v) || v < 0 || v > HartSimMaxSample) {
            r.Fail(QString(), QStringLiteral("sample %1: an integer from 0 to %2 was expected").arg(k).arg(HartSimMaxSample));
            return;
        }
        samples.push_back(uint16_t(v));
    }
    map = std::move(samples);
}

void ReadHartSimEchoes(TObjectReader &r, THartSimEchoData &echo)
{
    QJsonArray list;
    if (!r.ListKey(QStringLiteral("echoes"), list))
        return;
    // Failing here also keeps the loop below from running.
    if (list.size() > 255)
        r.Fail(QStringLiteral("echoes"), QStringLiteral("at most 255 echoes were expected"));
    std::vector<THartSimEchoPair> echoes;
    for (qsizetype i = 0; i < list.size() && !r.Failed(); ++i) {
        TObjectReader e = r.Nested(list[i], QStringLiteral("%1, echo %2").arg(r.Place()).arg(i));
        THartSimEchoPair pair;
        e.Float(QStringLiteral("distance"), pair.Distance);
        e.Float(QStringLiteral("amplitude"), pair.Amplitude);
        e.CheckUnknown();
        echoes.push_back(pair);
    }
    // The listed echoes replace the former list as a whole.
    echo.Echoes = std::move(echoes);
}

// The items of a list key, each an object read by item(reader, index), with the
// place "<reader's place>, <noun> <index>".
template <typename TItem>
void ReadHartSimItems(TObjectReader &r, const QString &key, const QString &noun, TItem item)
{
    QJsonArray list;
    if (!r.ListKey(key, list))
        return;
    for (qsizetype i = 0; i < list.size() && !r.Failed(); ++i) {
        TObjectReader p = r.Nested(list[i], QStringLiteral("%1, %2 %3").arg(r.Place(), noun).arg(i));
        // item has to take all keys it knows, since what it leaves is refused by CheckUnknown
        // right after.
        item(p);
        p.CheckUnknown();
    }
}

// A key an item must have.
bool HartSimRequire(TObjectReader &p, const QString &key)
{
    if (p.Take(key).isUndefined()) {
        p.Fail(QString(), QStringLiteral("\"%1\" is missing").arg(key));
        return false;
    }
    return true;
}

// Records can only be overwritten, not added: the sub-codes and their lengths are those s already
// has, from the model or the defaults.
void ReadHartSimSubCmdRecords(TObjectReader &r, THartSimSubCmd &s)
{
    ReadHartSimItems(r, QStringLiteral("records"), QStringLiteral("record"), [&s](TObjectReader &p) {
        // The && stops at the first missing key, so only one of them is reported.
        HartSimRequire(p, QStringLiteral("code")) && HartSimRequire(p, QStringLiteral("data"));
        uint8_t code = 0;
        std::optional<QByteArray> data;
        p.Int(QStringLiteral("code"), code, 0, 255);
        p.Bytes(QStringLiteral("data"), data, 255);
        // Needed before data is used: after a failure the optional may be empty, and reading
        // through it would be undefined.
        if (p.Failed())
            return;
        const auto it = s.Record.find(code);
        if (it == s.Record.end())
            p.Fail(QStringLiteral("code"), QStringLiteral("%1 is no read sub-code with a record").arg(code));
        else if (data->size() != it->second.size())
            p.Fail(QStringLiteral("data"), QStringLiteral("%1 bytes were expected for read sub-code %2")
                                               .arg(it->second.size())
                                               .arg(code));
        else
            it->second = *data;
    });
}

void ReadHartSimSubCmdTables(TObjectReader &r, THartSimSubCmd &s)
{
    ReadHartSimItems(r, QStringLiteral("points"), QStringLiteral("point"), [&s](TObjectReader &p) {
        HartSimRequire(p, QStringLiteral("index"));
        uint8_t index = 0;
        p.Int(QStringLiteral("index"), index, 0, 255);
        // An index that exists keeps the half the entry does not give, so { "index": 2, "target":
        // 5 } leaves the source of point 2 alone; a new index starts at zero.
        std::pair<float, uint16_t> point = s.Points.count(index) ? s.Points[index] : std::pair<float, uint16_t>{};
        p.Float(QStringLiteral("target"), point.first);
        p.Int(QStringLiteral("source"), point.second, 0, 0xFFFF);
        s.Points[index] = point;
    });
    ReadHartSimItems(r, QStringLiteral("parameters"), QStringLiteral("parameter"), [&s](TObjectReader &p) {
        HartSimRequire(p, QStringLiteral("number"));
        uint8_t number = 0;
        // Starts at 0 and not at the former value, so a parameter listed without a value becomes
        // 0.
        uint16_t value = 0;
        p.Int(QStringLiteral("number"), number, 0, 255);
        p.Int(QStringLiteral("value"), value, 0, 0xFFFF);
        s.Parameters[number] = value;
    });
    // Remembers what this list has named. s.Faults cannot serve for that, as it may hold faults of
    // the model, which an entry may replace.
    std::set<uint8_t> faulted;
    ReadHartSimItems(r, QStringLiteral("faults"), QStringLiteral("fault"), [&s, &faulted](TObjectReader &p) {
        HartSimRequire(p, QStringLiteral("code"));
        uint8_t code = 0;
        // A fresh fault, so a listed one replaces the model's for that sub-code completely and
        // switches left out go back to their defaults.
        THartSimSubCmdFault f;
        p.Int(QStringLiteral("code"), code, 0, 255);
        p.Bool(QStringLiteral("reversedCrc"), f.ReversedCRC);
        p.Bool(QStringLiteral("wrongCode"), f.WrongCode);
        p.Int(QStringLiteral("longerDeclaredLength"), f.LongerDeclaredLength, 0, 255);
        p.Bool(QStringLiteral("errorWithData"), f.ErrorWithData);
        if (!p.Failed() && !faulted.insert(code).second)
            p.Fail(QString(), QStringLiteral("a second fault for sub-code %1").arg(code));
        s.Faults[code] = f;
    });
}

} // namespace

namespace {

// "member": the family member a partner-labelled device plays; the model's own name
// stands for a model with one member.
void ReadHartSimMember(TObjectReader &device, THartSimDevice &d)
{
    const QJsonValue v = device.Take(QStringLiteral("member"));
    if (v.isUndefined() || device.Failed())
        return;
    const std::optional<THartSimPersonality> row = FindPersonality(d.Personality);
    const QString name = v.toString().trimmed().toLower();
    if (row && v.isString()) {
        // The name was put in lower case above, so the member names in the table have to be in
        // lower case to be found.
        if (const auto it = row->Members.find(name); it != row->Members.end()) {
            d.PlayedMemberType = it->second;
            return;
        }
        if (row->Members.empty() && name == row->Name.toLower()) {
            // At this point DeviceType is still the model's, because the entry's own "deviceType"
            // is read later and does not change the member played.
            d.PlayedMemberType = d.DeviceType;
            return;
        }
    }
    // Only for the message: the member names, or the model's own name when it has no members.
    QStringList known;
    if (row)
        for (const auto &[member, type] : row->Members)
            known << member;
    if (known.isEmpty() && row)
        known << row->Name;
    device.Fail(QStringLiteral("member"), QStringLiteral("unknown member \"%1\" (known: %2)")
                                              .arg(v.toVariant().toString(), known.join(QStringLiteral(", "))));
}

} // namespace

void ReadHartSimPersonality(TObjectReader &device, THartSimDevice &d)
{
    const QJsonValue v = device.Take(QStringLiteral("personality"));
    if (v.isUndefined() || device.Failed())
        return;
    if (v.isString() && ApplyHartSimPersonality(d, v.toString().trimmed())) {
        // The member is looked at only after a model has been applied, so "member" without
        // "personality" is left untaken and ends as an unknown key.
        ReadHartSimMember(device, d);
        return;
    }
    const QStringList known = PersonalityNames();
    device.Fail(QStringLiteral("personality"),
                QStringLiteral("unknown personality \"%1\" (known: %2)")
                    .arg(v.toVariant().toString(), known.isEmpty() ? QStringLiteral("none") : known.join(QStringLiteral(", "))));
}

void ReadHartSimPersonalityState(TObjectReader &device, THartSimDevice &d)
{
    if (d.Personality.isEmpty() || device.Failed())
        return;
    const std::optional<THartSimPersonality> row = FindPersonality(d.Personality);
    // A model without a state reader leaves its key untaken, so an object under that name is then
    // refused by the caller's CheckUnknown.
    if (!row || !row->ReadState)
        return;
    // The key is the name stored in the device, not the text the user typed for "personality".
    const QJsonValue v = device.Take(d.Personality);
    if (v.isUndefined())
        return;
    TObjectReader state = device.Nested(v, QStringLiteral("%1, %2").arg(device.Place(), d.Personality));
    if (!state.Failed())
        row->ReadState(state, d);
    state.CheckUnknown();
}

void ReadHartSimEcho(TObjectReader &maker, THartSimEchoData &echo)
{
    const QJsonValue value = maker.Take(QStringLiteral("echo"));
    if (value.isUndefined() || maker.Failed())
        return;
    TObjectReader r = maker.Nested(value, QStringLiteral("%1, echo").arg(maker.Place()));
    r.Int(QStringLiteral("distanceUnit"), echo.DistanceUnit, 0, 255);
    r.Int(QStringLiteral("selectedPeak"), echo.SelectedPeak, 0, 255);
    ReadHartSimEchoes(r, echo);
    QJsonArray maps;
    if (r.ListKey(QStringLiteral("maps"), maps)) {
        // Maps has a fixed number of places, and the loop below indexes it by list position, so a
        // longer list has to fail before the loop. Maps beyond the listed ones keep what they had.
        if (maps.size() > qsizetype(echo.Maps.size()))
            r.Fail(QStringLiteral("maps"), QStringLiteral("at most %1 maps were expected").arg(echo.Maps.size()));
        for (qsizetype i = 0; i < maps.size() && !r.Failed(); ++i)
            ReadHartSimEchoMap(r, maps[i], QStringLiteral("%1, map %2").arg(r.Place()).arg(i), echo.Maps[size_t(i)]);
    }
    r.CheckUnknown();
}

void ReadHartSimSubCommands(TObjectReader &device, THartSimDevice &d)
{
    const QJsonValue value = device.Take(QStringLiteral("subCommands"));
    if (value.isUndefined() || device.Failed())
        return;
    TObjectReader r = device.Nested(value, QStringLiteral("%1, subCommands").arg(device.Place()));
    // Works on a copy of the model's layer, or on a plain one, so the keys override single values.
    THartSimSubCmd s = d.SubCmd.value_or(THartSimSubCmd{});
    r.Int(QStringLiteral("statusWord"), s.Status, 0, 0xFFFF);
    r.Int(QStringLiteral("enterCode"), s.FactoryEnterCode, 0, 0xFFFFFFFFLL);
    r.Int(QStringLiteral("saveCode"), s.FactorySaveCode, 0, 0xFFFFFFFFLL);
    ReadHartSimSubCmdRecords(r, s);
    ReadHartSimSubCmdTables(r, s);
    r.CheckUnknown();
    // The copy goes back only when all of it was read; even an empty object gives the device a
    // layer.
    if (!r.Failed())
        d.SubCmd = std::move(s);
}
