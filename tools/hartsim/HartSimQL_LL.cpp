#include "HartSimQL_LL.h"

#include "HartSimMaker.h"

THartSimPersonality HartSimQL_LLPersonality()
{
    THartSimPersonality row;
    row.Name = QStringLiteral("ql_ll");
    row.Defaults = [](THartSimDevice &d) {
        d.ManufacturerID = 151;
        d.DeviceType = 21;
        THartSimMaker maker;
        // 4 mA and 20 mA (P0, P1), specific gravity and gravitational acceleration (P5,
        // P6), offset (P7), the unit code (P10 digit 1), rounding, damping, noise
        // suppression and displayed value (P11 digits 1-4), error indication (P12) and
        // the software version (P14).
        maker.SetParameters({{0, {0, 0, 0}},  {1, {10, 0, 0}}, {5, {1, 0, 0}},    {6, {9.81, 0, 0}},
                             {7, {0, 0, 0}},  {10, {0, 0, 0}}, {11, {0, 0, 0}},   {12, {0, 0, 0}},
                             {14, {12.9, 0, 0}}});
        d.Maker = maker;
    };
    return row;
}
