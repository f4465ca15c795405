/*
 * Assembles the T400's definition from a row table, a map of record types and a run of editor
 * calls, all passed to the shared builder as one set of parts. BuildT400Definition takes a
 * record's type and group from the flat list where it can; RecordTypes overrides the type for the
 * records it names. AddTellingData then gives the items their ranges, names, units and
 * dependencies, addressing them by item id while the map uses record numbers. One chain runs
 * through several items: the main software version feeds item 327, which in turn selects the
 * limits of the P30 sources.
 */
#include "T400V3Table.h"

#include "V3TableBuilder.h"
#include "ValueLimitLists.h"

namespace v3defs {

namespace {

// Item id, record (P number), part letter or 0 for a whole record, caption, and NotUsed on some
// rows. Ids and records are easily confused: item 340 is in P703, while record 340 holds item 320.
// P1 and P30 have only parts A and C because their source values, up to 42, take two digits each;
// P97 likewise has no part B. Those three records have their own segmented types in RecordTypes,
// and another lettered record needs an entry there too.
const TItemRow ItemRows[] = {
    {1, 0, 'B', "Engineering Units (Length)"},
    {2, 0, 'C', "Calculation System"},
    {124, 0, 'A', "Operation Mode"},
    {157, 0, 'D', "Temp unit"},
    {4, 1, 'A', "Measurement ModePV"},
    {132, 1, 'C', "Measurement ModeSV"},
    {8, 2, 'A', "Mass units"},
    {9, 2, 'B', "Vol units"},
    {10, 2, 'C', "Time units"},
    {11, 2, 'D', "TOT units"},
    {137, 3, 0, "Max. detection distance"},
    {12, 4, 0, "Null-szint távolság (tartály magasság)"},
    {13, 5, 0, "Min. measuring distance"},
    {119, 6, 0, "Far end blocking"},
    {118, 7, 0, "_", NotUsed},
    {14, 8, 0, "Fix current output"},
    {138, 9, 0, "Dielectric constant, middle layer", NotUsed},
    {16, 10, 0, "Measured value assigned to 4mA"},
    {17, 11, 0, "Measured value assigned to 20mA"},
    {19, 12, 'A', "Error indication of the current output"},
    {20, 12, 'B', "Current Output - Operation Mode"},
    {140, 12, 'C', "Fast startup mode"},
    {139, 12, 'D', "Min. power supply"},
    {92, 13, 'A', "Relay mode"},
    {93, 13, 'B', "Relay - Function"},
    {141, 13, 'C', "Flow dimension"},
    {94, 14, 0, ""},
    {95, 15, 0, ""},
    {142, 16, 0, ""},
    {96, 17, 0, "Flow pulse"},
    {27, 19, 0, "HART short address"},
    {28, 20, 0, "Damping time"},
    {143, 21, 'A', "hpfCornerFreq1", NotUsed},
    {144, 21, 'B', "hpfCornerFreq2", NotUsed},
    {145, 21, 'C', "RADAR RX Gain", NotUsed},
    {146, 21, 'D', "RADAR RX Gain", NotUsed},
    {166, 22, 0, "User slope correction factor (measured/real)"},
    {130, 23, 0, "Measurement schedulre, frequency"},
    {131, 24, 'A', "Fix gain settings", NotUsed},
    {133, 24, 'B', "Maximal gain settings", NotUsed},
    {134, 24, 'C', "Minimal gain settings", NotUsed},
    {29, 25, 'A', "Echo selection in the measuring window"},
    {178, 25, 'B', "Echo acceptance rate"},
    {179, 25, 'C', "Multiple echo monitoring"},
    {180, 25, 'D', "Visszhang kiejtes"},
    {33, 26, 0, "Filling speed"},
    {34, 27, 0, "Emptying speed"},
    {147, 28, 'A', "Echo loss handling"},
    {148, 28, 'B', "Error indication delay "},
    {328, 28, 'C', "Szintkövetési késleltetés utáni beállás módja"},
    {329, 28, 'D', "Trapeze transition time"},
    {174, 29, 0, "Tank full limit"},
    {175, 30, 'A', "TV Source"},
    {375, 30, 'C', "QV Source"},
    {36, 32, 0, "Specific gravity felső közeg"},
    {176, 33, 0, "Specific gravity of the medium (lower)", NotUsed},
    {149, 34, 0, "Threshold offset"},
    {330, 36, 'A', "BLE sleep settings"},
    {331, 36, 'B', "BLE Tx Power"},
    {332, 36, 'C', "Long Range"},
    {333, 36, 'D', ""},
    {325, 38, 0, "Relay error AND mask"},
    {326, 39, 0, "Field comm. error AND mask"},
    {41, 40, 'A', "Tank shape - shape"},
    {42, 40, 'B', "Tank shape - Bottom shape"},
    {135, 40, 'C', "ExtPalmerBowlus"},
    {136, 40, 'D', "PV Calc mode"},
    {45, 41, 0, "Tank dimensions (P41)"},
    {46, 42, 0, "Tank dimensions (P42)"},
    {47, 43, 0, "Tank dimensions (P43)"},
    {48, 44, 0, "Tank dimensions (P44)"},
    {49, 45, 0, "Tank dimensions (P45)"},
    {105, 46, 0, ""},
    {150, 47, 0, "Total tank volume"},
    {80, 50, 0, "Current generator 4mA cal", NotUsed},
    {81, 51, 0, "Current generator 20mA cal", NotUsed},
    {158, 52, 0, "P52 - ", NotUsed},
    {159, 53, 0, "Distance Slope Cal"},
    {160, 54, 0, "Distance offset Cal"},
    {161, 55, 0, "Relative slope of a nearby section Cal"},
    {162, 56, 0, "Length of nearby section Cal"},
    {177, 57, 'A', "IWR Tx power reduction [dB]"},
    {181, 57, 'B', "Default regio"},
    {334, 57, 'C', ""},
    {335, 57, 'D', ""},
    {163, 58, 0, "P58 - ", NotUsed},
    {164, 59, 0, "Measurement frequency maximum"},
    {60, 60, 0, "Overall runtime"},
    {61, 61, 0, "Runtime after last reset"},
    {151, 62, 0, "Relay runtime"},
    {107, 63, 0, ""},
    {88, 64, 0, ""},
    {89, 65, 0, ""},
    {90, 66, 0, ""},
    {152, 67, 0, "Meres utani maradek feszultseg"},
    {153, 68, 0, "Meres utani maradek feszultseg min."},
    {154, 69, 0, "Inner error code"},
    {62, 70, 0, "Detected peaks number", NotUsed},
    {63, 71, 0, "Selected echo power"},
    {125, 72, 0, "Selected echo amplitudo"},
    {126, 73, 0, "Selected echo distance"},
    {64, 74, 0, "Echo loss / shooting rate"},
    {65, 75, 0, "Szintvaltozas sebessege", NotUsed},
    {108, 76, 0, "Head of flow"},
    {109, 77, 0, "TOT1"},
    {110, 78, 0, "TOT2"},
    {155, 79, 0, "Current generator status (measured current)"},
    {165, 80, 0, "Current generator status (calculated)"},
    {169, 81, 'A', "Relay status"},
    {167, 82, 0, "Status flags and warnings"},
    {168, 83, 0, "Error flags"},
    {170, 84, 'A', "Simulation mode"},
    {171, 85, 0, "Distance simulation cycle time"},
    {172, 86, 0, "Value of the lower limit of the distance simulation"},
    {173, 87, 0, "Value of the upper limit of the distance simulation"},
    {245, 88, 0, ""},
    {337, 90, 0, "BLE version info"},
    {156, 93, 0, "Parameter CRC16"},
    {66, 94, 0, "Software version (Radar)"},
    {67, 95, 0, "Software version (CoProc)"},
    {68, 96, 0, "Software version (Main)"},
    {127, 97, 'A', "Max dist. from fw."},
    {128, 97, 'C', "Sensor code - size"},
    {324, 97, 'D', "Sensor code - type"},
    {69, 98, 'A', "Interfesz type"},
    {70, 98, 'B', "RelePresent"},
    {71, 98, 'C', "Antenna anyaga", NotUsed},
    {72, 98, 'D', "HW type"},
    {75, 99, 0, "Security password", NotUsed},
    {82, 500, 0, "Tag"},
    {83, 501, 0, "Description"},
    {85, 502, 0, "Date"},
    {86, 503, 0, "Message"},
    {121, 504, 0, "Long tag"},
    {311, 301, 'A', ""},
    {312, 301, 'B', "Tank shape - Bottom shape"},
    {316, 304, 'A', "Flow unit", NotUsed},
    {320, 340, 0, ""},
    {322, 341, 0, ""},
    {323, 342, 0, ""},
    {327, 396, 0, "MainFwVersionInFloatNumber"},
    {336, 700, 0, "VMT_SourceOszlopMod"},
    {338, 701, 0, "VMT_OutputOszlopMod"},
    {339, 702, 0, "VMT_SourceOszlopUnit"},
    {340, 703, 0, "VMT_OutputOszlopUnit"},
};

// Record types the flat list does not tell (segmented and text parameters), and the
// records beyond it.
const std::map<int32_t, TRParamType> RecordTypes = {
    {0, ptype_Segmented},   {2, ptype_Segmented},   {12, ptype_Segmented},  {13, ptype_Segmented},
    {21, ptype_Segmented},  {24, ptype_Segmented},  {25, ptype_Segmented},  {28, ptype_Segmented},
    {36, ptype_Segmented},  {40, ptype_Segmented},  {57, ptype_Segmented},  {81, ptype_Segmented},
    {84, ptype_Segmented},  {98, ptype_Segmented},  {301, ptype_Segmented}, {304, ptype_Segmented},
    {1, ptype_Segmented_DC_BA}, {30, ptype_Segmented_DC_BA}, {97, ptype_Segmented_D_C_BA},
    {500, ptype_String},    {501, ptype_String},    {503, ptype_String},    {504, ptype_String},
    {502, ptype_Integer},   {340, ptype_Integer},   {341, ptype_Float},     {342, ptype_Float},
    {396, ptype_Float},     {700, ptype_Integer},   {701, ptype_Integer},   {702, ptype_Integer},
    {703, ptype_Integer},
};


// Shared by the PV, SV, TV and QV source items. The values come in blocks with gaps, such as 18
// and 19, and the Ranges calls follow the same blocks. An item may allow fewer values than are
// named here: item 132 leaves out 20 to 23 and 30 to 33, so Level2 (21) is named but outside its
// limits.
const std::initializer_list<TName> PvModes = {
    {"Distance", 10},   {"Level", 11},       {"Volume", 12},       {"Mass", 13},          {"Flow", 14},
    {"Ullage Volume", 15}, {"Level%", 16},   {"Volume%", 17},      {"Dist2", 20},         {"Level2", 21},
    {"Volume2", 22},    {"Mass2", 23},       {"Delta-Dist", 30},   {"Delta-Level", 31},   {"Delta-Volume", 32},
    {"Delta-Mass", 33}, {"Temp", 40},        {"TOT1", 41},         {"TOT2", 42}};

// Takes item ids, not P numbers. Each further Names call on an item adds a list, and NamesBy uses
// the other item's value as the position of the list to show. Calls that build such lists must
// keep the order of that item's values. Security codes are not touched here, so each item keeps
// the one its group gives.
void AddTellingData(TItemEditor &e)
{
    // P0: operating mode, length unit by calculation system, calculation system, temperature.
    e.Range(124, 0, 2);
    e.Names(124, {{"Normal", 0}, {"High sensitivity", 1}});
    e.Range(1, 0, 2);
    // Named because the list is passed several times below. The array behind it lives as long as
    // this variable, so it is valid for each of those calls.
    const std::initializer_list<TName> metric = {{"m", 0, 45}, {"cm", 1, 48}, {"mm", 2, 49}};
    const std::initializer_list<TName> imperial = {{"ft", 0, 44}, {"inch", 1, 47}, {"inch", 2, 47}};
    e.Names(1, metric);
    e.Names(1, imperial);
    // Item 2 runs from 0 to 5, so item 1 needs six lists. The two calls above fill positions 0 and
    // 1, and this loop puts the metric list at 2 to 5. Another calculation system would need one
    // more list here.
    for (int regio = 2; regio <= 5; ++regio)
        e.Names(1, metric);
    e.NamesBy(1, 2);
    // Split in two, although 0 to 5 has no gap, so that the regional systems form a range of their
    // own which can carry a caption.
    e.Ranges(2, {{0, 1}, {2, 5}});
    // Index 1 is the second range, 2 to 5. The ranges must already be set when this runs, and a
    // range inserted before it would take the caption instead.
    e.Item(2)->ValueLimits()->GetItem(1)->SetLimitCaption(QStringLiteral("Regiok"));
    e.Names(2, {{"Metric (EU)", 0},
                {"Imperial (US)", 1},
                {"Regio 2 / SI", 2},
                {"Regio 2 / Imperial", 3},
                {"Regio 3 / SI", 4},
                {"Regio 4 / SI", 5}});
    e.Range(157, 0, 1);
    e.Names(157, {{"°C", 0, 32}, {"°F", 1, 33}});

    // P1: the PV and SV sources.
    e.Ranges(4, {{10, 17}, {20, 23}, {30, 33}, {40, 42}});
    e.Default(4, 11);
    e.Names(4, PvModes);
    e.Ranges(132, {{10, 17}, {40, 42}});
    e.Default(132, 10);
    e.Names(132, PvModes);

    // P2: mass, volume, time and totaliser units by calculation system.
    e.Range(8, 0, 2);
    e.Names(8, {{"kg", 0, 61}, {"tons", 1, 62}, {"US tons", 2, 64}});
    e.Names(8, {{"lb", 0, 63}, {"US ton", 1, 64}, {"metric ton", 2, 62}});
    e.NamesBy(8, 2);
    e.Range(9, 0, 3);
    // 2 is m3 in the metric list, which agrees with the m3 that item 150 gets as its unit further
    // down. The same value means barrel in the imperial list.
    e.Default(9, 2);
    e.Names(9, {{"litre", 0, 41}, {"hL", 1, 236}, {"m3", 2, 43}, {"million litre", 3, 245}});
    e.Names(9, {{"gallon", 0, 40}, {"ft3", 1, 112}, {"barrel", 2, 46}, {"million gallon", 3, 246}});
    e.NamesBy(9, 2);
    e.Range(10, 0, 3);
    e.Names(10, {{"sec", 0}, {"min", 1}, {"hour", 2}, {"day", 3}});
    e.Range(11, 0, 3);
    e.Names(11, {{"litre", 0}, {"hL", 1}, {"m3", 2}, {"million litre", 3}});

    // Distances follow the length unit.
    for (int32_t id : {137, 12, 13, 119}) {
        e.Unit(id, "m", 45);
        // Item 1's value is looked up in item 1's own names, and the entry's third number gives
        // the unit code: 2 in the metric list is mm, code 49.
        e.UnitBy(id, 1, dpuMode_OtherParamValueAndNameListTable);
    }
    e.Range(12, 0, 121);
    e.Unit(14, "mA", 39);
    e.Default(14, 4);
    e.Range(14, 3.8, 22);
    e.EnabledBy(14, 20);
    for (int32_t id : {16, 17}) {
        e.Unit(id, "m", 45);
        // No table mode is given, unlike the distances above: the unit of the 4mA and 20mA points
        // hangs on the PV source, since the assigned value may be a level, a volume or a mass.
        e.UnitBy(id, 4);
    }
    // The outputs page: current output error indication, generator and startup modes,
    // relay mode and function (the relay diagram's values: 0 primary value, 3 flow
    // pulse; 0 hysteresis, 1 window comparator) and the pulse unit. The T400's outputs
    // frame is the 700-series one, so are its lists.
    e.Range(19, 0, 2);
    e.Names(19, {{"Hold", 0}, {"3.8mA", 1}, {"22mA", 2}});
    e.Range(20, 0, 3);
    e.Names(20, {{"Auto", 0}, {"Manual", 1}, {"Auto with HiSUC", 2}, {"Debug mode", 3}});
    e.Range(140, 0, 2);
    e.Names(140, {{"Auto with LoSUC", 0}, {"Auto with HiSUC", 1}, {"Debug mode", 2}});
    e.Range(92, 0, 3);
    e.Names(92, {{"Primary value (PV)", 0},
                 {"Relay is de-energised in case of Echo Loss", 1},
                 {"Relay is energised in case of Echo Loss ", 2},
                 {"FLOW pulse", 3}});
    e.Range(93, 0, 1);
    e.Names(93, {{"Hysteresis", 0}, {"Window comparator", 1}});
    e.Range(141, 0, 2);
    e.Names(141, {{"m3", 0}, {"litre", 1}, {"litre", 2}});

    e.Unit(28, "sec", 51, 0);
    e.Default(28, 10);
    e.Range(28, 0, 999);
    e.Range(29, 0, 4);
    // The numbering is not that of the Kx700Pro's item 29: Automatic takes 0 here, so First is 1
    // and Last is 4, where the other list has 0 and 2. The two lists cannot be shared.
    e.Names(29, {{"Automatic", 0}, {"First", 1}, {"Second", 2}, {"Highest amplitude", 3}, {"Last", 4}});

    // Filling and emptying speed by calculation system.
    for (int32_t id : {33, 34}) {
        e.Unit(id, "m/h", 120);
        e.Default(id, 2000);
        e.Range(id, 0, 2000);
        // The names serve as a unit table and not as choices. Item 2's value selects the entry, 0
        // for m/h and 1 for ft/h.
        e.Names(id, {{"m/h", 0, 120}, {"ft/h", 1, 243}});
        e.UnitBy(id, 2, dpuMode_OtherParamValueAndSelfNameListTable);
    }
    e.Range(147, 0, 5);
    e.Names(147, {{"Hold until error delay time", 0},
                  {"Hold (no time limit)", 1},
                  {"Charging Simulation (at sensed speed)", 2},
                  {"Charging Simulation (P26 / 27 at max. Speed)", 3},
                  {"Empty tank", 4},
                  {"Full tank", 5}});
    e.Range(148, 0, 7);
    // The values are codes, not times: 3 stands for 30 seconds and 5 for 2 minutes. Item 147's
    // option 0, holding until the error delay time, relies on this setting.
    e.Names(148, {{"No delay", 0}, {"10 sec", 1}, {"20 sec", 2}, {"30 sec", 3}, {"1 min.", 4}, {"2 min.", 5},
                  {"5 min.", 6}, {"15 min.", 7}});

    // P30: tertiary and quaternary sources, their limits by firmware version.
    for (int32_t id : {175, 375}) {
        e.Default(id, 10);
        e.Ranges(id, {{10, 17}, {20, 23}, {30, 33}, {40, 42}});
        e.Names(id, PvModes);
        // Ties the limits to item 327, the firmware version, which is itself derived from item 68
        // near the end of this function. Without that derivation these limits would have no
        // version to go by.
        e.LimitsBy(id, 327);
    }

    e.Range(36, 0.01, 10);
    e.Names(36, {{"kg/dm3", 0, 96}, {"lb/ft3", 1, 94}});
    e.UnitBy(36, 2, dpuMode_OtherParamValueAndSelfNameListTable);
    e.Range(149, -4000, 4000);

    e.Names(330, {{"Always ON", 0}, {"5 minutes from power ON if not connected", 1}, {"Always OFF", 9}});
    e.Range(331, 0, 8);
    e.Names(331, {{"lowest", 0}, {"not allowed", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"6", 6}, {"7", 7},
                  {"highest", 8}});

    // Error masks, from firmware 1.01.
    e.Default(325, 1);
    // 65535 sets all sixteen bits of the field communication mask, while the relay mask above
    // starts with only the lowest bit, 1. The range of 0 to 65535 below admits any 16-bit mask.
    e.Default(326, 65535);
    for (int32_t id : {325, 326}) {
        e.Range(id, 0, 65535);
        // Versions are counted in hundredths, so 1.01 is written 101, the same scale as item 327.
        e.VersionFrom(id, 101);
    }

    // P40: tank shape and calculation mode.
    e.Default(41, 1);
    e.Range(41, 0, 5);
    e.Names(41, {{"Standing cylindrical tank with dome bottom", 0},
                 {"Standing cylindrical tank with conical bottom", 1},
                 {"Standing rectangular tank with or without chute", 2},
                 {"Lying cylindrical tank", 3},
                 {"Spherical tank", 4}});
    // The bottom variants of the shapes that have them (the tank pictures' b0 to b3).
    e.Names(42, {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}});
    e.Range(136, 0, 2);
    e.Names(136, {{"Formula (P40-46)", 0}, {"OCT", 1}});
    for (int32_t id : {45, 46, 47, 48, 49}) {
        e.Unit(id, "m", 45);
        // All five tank dimensions take their unit from item 1, as the distances do. Unlike the
        // Kx700Pro's table, this one does not make P42 to P45 depend on the tank shape.
        e.UnitBy(id, 1, dpuMode_OtherParamValueAndNameListTable);
    }
    e.Unit(150, "m3", 43);
    // Uses item 9's own name lists, so this item needs none: value 2 in the metric list gives m3,
    // code 43, and 1 gives hL, code 236.
    e.UnitBy(150, 9, dpuMode_OtherParamValueAndNameListTable);

    e.Unit(160, "m", 45);
    e.Range(160, -2.5, 2.5);
    e.Range(162, 0, 30.1);
    e.Range(181, 0, 4);
    // These numbers are not those of item 2. Here 3 is Regio 3, while in the calculation system 3
    // is still Regio 2 with imperial units, and Regio 3 is 4. A value cannot be carried from one
    // item to the other unchanged.
    e.Names(181, {{"EU and free", 0}, {"US and free", 1}, {"Regio 2 - Korea", 2}, {"Regio 3 - India", 3},
                  {"Regio 4 - Kazahsztan", 4}});
    e.Unit(164, "msec", 242, 0);
    e.Default(164, 1000);
    e.Range(164, 500, 3000);

    // Simulation.
    e.Range(170, 0, 4);
    // The triangle wave between P86 and P87 is 3 here, but 1 in the Kx700Pro's list, so the two
    // simulation lists are not interchangeable.
    e.Names(170, {{"Off", 0},
                  {"Triangle wave", 1},
                  {"Fix value (P86)", 2},
                  {"Triangle wave - Simulation between parameter values P86, P87 with cycle time P85", 3},
                  {"Square signal - Simulation between parameter values P86, P87 with cycle time P85", 4}});
    e.Unit(245, "min", 50, 0);
    e.Default(245, 10);
    e.Range(245, 0, 9999);

    // Hardware and sensor codes.
    e.Names(70, {{"No Relay", 0}, {"Relay present", 1}});
    e.Names(72, {{"WPP (integrated)", 0}, {"WE (compact)", 1}, {"WH (high temperature)", 3}});
    // Only even codes are named, so the code is not a position in the list: 2 inch is 6.
    e.Names(128, {{"3/4 inch\"", 0}, {"1 inch\"", 2}, {"1 1/2 inch\"", 4}, {"2 inch\"", 6}, {"3 inch\"", 8}});
    e.Names(324, {{"Horn", 0}, {"Lens", 1}, {"Egg", 2}});

    // The flow frame's flume type, enabled in flow measurement.
    e.Ranges(320, {{0, 21}, {100, 108}});
    // Adds the single value 121, which lies outside both ranges above.
    e.Equal(320, 121);
    e.EnabledBy(320, 4);
    // Flow (14) can be chosen as the PV or the SV source, so the flume type looks at item 132 as
    // well as item 4. With the first condition alone it would miss flow measured as SV.
    e.SecondaryEnabledBy(320, 132);

    // The firmware version in hundredths from the main software version.
    e.ValueFromByFunction(327, 68);

    // The OC-Table's column settings.
    e.Names(336, {{"Distance", 1}, {"Level", 2}});
    e.Names(338, {{"Volume", 1}, {"Ullage Volume", 2}});
    e.Default(339, 45);
    // The values are the unit codes themselves, as in item 1's names. 46 is skipped because it is
    // the barrel, a volume unit.
    e.Ranges(339, {{44, 45}, {47, 49}});
    e.Names(339, {{"meter", 45}, {"cm", 48}, {"mm", 49}, {"ft", 44}, {"inch", 47}});
    e.Default(340, 43);
    // The ranges leave just the eight codes that have a name below; 42, 44 and 45, for example,
    // are not accepted as volume units.
    e.Ranges(340, {{40, 41}, {43, 43}, {46, 46}, {112, 112}, {236, 236}, {245, 246}});
    e.Names(340, {{"litre", 41}, {"m3", 43}, {"hL", 236}, {"million litre", 245}, {"gallon", 40}, {"ft3", 112},
                  {"barrel", 46}, {"million gallon", 246}});
}

} // namespace

QByteArray BuildT400Definition(const QString &aFlatListPath, QString &aError)
{
    TFlatList flat;
    if (!ReadFlatList(aFlatListPath, flat, aError))
        return {};
    TDefinitionParts parts;
    parts.Rows = ItemRows;
    parts.RecordType = [](int32_t aPid, const TFlatRow *aFlat) {
        // The map is asked first, so its entry wins even when the flat list has the record. Record
        // 12 is segmented whatever the flat row says; record 4, not in the map, takes the flat
        // row's type.
        if (const auto known = RecordTypes.find(aPid); known != RecordTypes.end())
            return known->second;
        // aFlat is null for a record that is not in the flat list. Such a record becomes a float
        // unless the map names it, which is why the integer records 700 to 703 are entered there.
        return aFlat ? TRParamType(aFlat->Type) : ptype_Float;
    };
    parts.Group = [](int32_t aPid, const TFlatRow *aFlat) {
        // The flat row's group is used when there is one. Without a row, P396 is filed under
        // information and other records, such as 700 if unlisted, under normal.
        return aFlat ? TParamItemGroupType(aFlat->Group) : (aPid == 396 ? pt_Info : pt_Normal);
    };
    // The shared function is enough here, as this table sets no codes for single items; the
    // Kx700Pro brings its own function and exceptions.
    parts.SecurityCode = GroupSecurityCode;
    parts.RecordForEveryFlatParameter = true;
    parts.TellingData = [](TItemEditor &e) { AddTellingData(e); };
    return BuildDefinition(flat, parts, aError);
}

} // namespace v3defs
