// The HART simulator's device files, JSON and INI: a refused file leaves the set-up as
// it was; an accepted one keeps its devices apart and inside their value ranges.
//
// Input: one selector byte (even: JSON, odd: INI), then the file.

#include "FuzzSupport.h"

#include "HartSimConfig.h"

#include <QSet>
#include <QTextStream>

namespace {

QString HartSimConfigText(const THartSimConfig &aConfig)
{
    QString text;
    QTextStream out(&text);
    out << aConfig.Paced << ';';
    for (const THartSimDevice &d : aConfig.Devices) {
        out << d.Enabled << ',' << d.PollingAddress << ',' << d.HARTRevision << ',' << d.ManufacturerID << ','
            << d.DeviceType << ',' << d.DeviceID << ',' << d.Tag << ',' << d.Descriptor << ',' << d.Message << ','
            << d.LongTag << ',' << d.Date.toString(Qt::ISODate) << ',' << d.FinalAssemblyNumber << ','
            << d.Variables.size() << ',' << d.Faults.size() << ';';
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
        FUZZ_CHECK(d.PollingAddress <= 63);
        FUZZ_CHECK(d.DeviceID <= 0xFFFFFF);
        FUZZ_CHECK(!addresses.contains(d.PollingAddress));
        addresses.insert(d.PollingAddress);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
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
