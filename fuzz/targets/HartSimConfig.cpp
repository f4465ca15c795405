// The HART simulator's device files, JSON and INI: a refused file leaves the set-up as
// it was; an accepted one keeps its devices apart and inside their value ranges.
//
// Input: one selector byte (even: JSON, odd: INI), then the file. The personality
// "fuzzmodel" is known (a maker with a state of "level" and "gain").

#include "FuzzSupport.h"

#include "HartSimConfig.h"
#include "HartSimObjectReader.h"
#include "HartSimPersonality.h"

#include <QSet>
#include <QTextStream>
#include <algorithm>

namespace {

// A model with a maker and a state, so that personality seeds reach the state reader
// (the family rows of the table are read the same way).
struct THartSimConfigFuzzState
{
    int Level = 0;
    float Gain = 1.0f;
};

void HartSimConfigRegisterFuzzModel()
{
    static const bool registered = [] {
        THartSimPersonality row;
        row.Name = QStringLiteral("fuzzmodel");
        row.Defaults = [](THartSimDevice &d) {
            d.DeviceType = 0x5A;
            d.Maker = THartSimMaker{};
            d.Maker->SetParameters({{1, {1.0, 45, 0}}, {2, {2.0, 45, 0}}});
            d.PersonalityState = THartSimConfigFuzzState{};
        };
        row.ReadState = [](TObjectReader &r, THartSimDevice &d) {
            THartSimConfigFuzzState &s = *d.State<THartSimConfigFuzzState>();
            r.Int(QStringLiteral("level"), s.Level, -100, 100);
            r.Float(QStringLiteral("gain"), s.Gain);
        };
        RegisterPersonality(row);
        return true;
    }();
    (void)registered;
}

QString HartSimConfigText(const THartSimConfig &aConfig)
{
    QString text;
    QTextStream out(&text);
    out << aConfig.Paced << ';';
    for (const THartSimDevice &d : aConfig.Devices) {
        out << d.Enabled << ',' << d.PollingAddress << ',' << d.HARTRevision << ',' << d.ManufacturerID << ','
            << d.DeviceType << ',' << d.DeviceID << ',' << d.Tag << ',' << d.Descriptor << ',' << d.Message << ','
            << d.LongTag << ',' << d.Date.toString(Qt::ISODate) << ',' << d.FinalAssemblyNumber << ','
            << d.Variables.size() << ',' << d.Faults.size() << ',' << d.Personality << ','
            << d.Maker.has_value() << ',' << d.SubCmd.has_value() << ';';
        for (const THartSimVariable &v : d.Variables)
            out << v.Code << ':' << v.Unit << ':' << v.Value << ' ';
    }
    return text;
}

void HartSimConfigCheckDevices(const THartSimConfig &aConfig)
{
    QSet<int> addresses;
    for (const THartSimDevice &d : aConfig.Devices) {
        FUZZ_CHECK(d.HARTRevision == 5 || d.HARTRevision == 7);
        if (d.Maker) {
            FUZZ_CHECK(d.Maker->Echo.Echoes.size() <= 255);
            for (const std::vector<uint16_t> &map : d.Maker->Echo.Maps)
                FUZZ_CHECK(map.size() <= 65535 && std::all_of(map.begin(), map.end(), [](uint16_t v) { return v <= 0x0FFF; }));
        }
        // A model's device has its state; a state belongs to a model.
        FUZZ_CHECK(d.Personality.isEmpty() == !d.PersonalityState.has_value());
        FUZZ_CHECK(d.PollingAddress <= 63);
        FUZZ_CHECK(d.DeviceID <= 0xFFFFFF);
        FUZZ_CHECK(!addresses.contains(d.PollingAddress));
        addresses.insert(d.PollingAddress);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    HartSimConfigRegisterFuzzModel();
    fuzz::TInput input(aData, aSize);
    const bool ini = input.Byte() & 1;
    const QByteArray bytes = input.Rest();

    THartSimConfig config = DefaultHartSimConfig();
    const QString before = HartSimConfigText(config);
    QString error;
    const bool ok = ini ? ParseHartSimConfigIni(QString::fromUtf8(bytes).split(QLatin1Char('\n')), config, &error)
                        : ParseHartSimConfigJson(bytes, config, &error);
    if (!ok) {
        FUZZ_CHECK(!error.isEmpty());
        FUZZ_CHECK_EQ(HartSimConfigText(config), before);
        return 0;
    }
    HartSimConfigCheckDevices(config);
    return 0;
}
