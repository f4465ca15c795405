#include "HartSimNOU700.h"

#include "HartSimHR200.h"
#include "HartSimMaker.h"
#include "HartSimObjectReader.h"

namespace nou700sim {

constexpr uint8_t SerialSubCode = 48;

void ReadState(TObjectReader &r, THartSimDevice &d)
{
    QString serial = d.SubCmd && d.SubCmd->Record.count(SerialSubCode)
                         ? QString::fromLatin1(d.SubCmd->Record.at(SerialSubCode)).trimmed()
                         : QString();
    r.Text(QStringLiteral("serialNumber"), serial, 16);
    if (r.Failed())
        return;
    if (!d.SubCmd)
        d.SubCmd = THartSimSubCmd{};
    d.SubCmd->Record[SerialSubCode] = HartSimHR200SerialRecord(serial);
}

} // namespace nou700sim

THartSimPersonality HartSimNOU700Personality()
{
    THartSimPersonality row;
    row.Name = QStringLiteral("nou700");
    row.Defaults = [](THartSimDevice &d) {
        d.ManufacturerID = 151;
        d.DeviceType = 32;
        d.HARTRevision = 5;
        d.AdditionalStatus = QByteArray(9, '\0');
        THartSimMaker maker;
        // Application (P0: operating mode, unit, metric), mode level (P1), the unit
        // (P2), the level offset (P4), the fixed current (P8), 4 mA and 20 mA (P10,
        // P11), error indication and generator mode (P12), damping (P20) and the
        // versions (P96 software × 100, P98 hardware).
        maker.SetParameters({{0, {0, 0, 0}},   {1, {1, 0, 0}},    {2, {0, 0, 0}},  {4, {0.5, 0, 0}},
                             {8, {4, 0, 0}},   {10, {0, 0, 0}},   {11, {6, 0, 0}}, {12, {1, 0, 0}},
                             {20, {10, 0, 0}}, {96, {123, 0, 0}}, {98, {7, 0, 0}}});
        d.Maker = maker;
        THartSimSubCmd sub;
        sub.Record[nou700sim::SerialSubCode] = HartSimHR200SerialRecord(QStringLiteral("NOU7-000001"));
        d.SubCmd = sub;
    };
    row.ReadState = nou700sim::ReadState;
    return row;
}
