#include "HartSimML400.h"

#include "HartSimMaker.h"

namespace {
constexpr uint8_t UnitPercent = 57;
}

THartSimPersonality HartSimML400Personality()
{
    THartSimPersonality row;
    row.Name = QStringLiteral("ml400");
    row.Defaults = [](THartSimDevice &d) {
        d.ManufacturerID = 151;
        d.DeviceType = 5;
        THartSimMaker maker;
        maker.SetParameters({{12, {1, 0, 0}}, {96, {0, 0, 0}}, {97, {105, 0, 0}}, {98, {1, 0, 0}}});
        // In its "Relative %" mode the level travels in percent.
        maker.LevelUnit = UnitPercent;
        d.Maker = maker;
    };
    // The low three bits are the measurement mode; the ML400 reports mode 0.
    row.StatusWord = [](const THartSimDevice &d) { return uint16_t(d.Maker ? d.Maker->StatusWord() & ~0x0007u : 0); };
    return row;
}
