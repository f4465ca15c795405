/*
 * Builds a V3 device definition by joining a flat parameter list, read from a file, with the
 * tables kept here. ItemRows ties item ids to parameters and their digits, RecordTypes corrects or
 * adds parameter types, and AddTellingData attaches ranges, value names, units and dependencies to
 * the items. BuildGL900Definition reads the list first, then hands it to BuildDefinition together
 * with these tables and the callbacks that choose type and group. Tables and rules refer to each
 * other by bare numbers, so an id or value code changed in one place must be followed through the
 * others.
 */
#include "GL900V3Table.h"

#include "V3TableBuilder.h"

#include "ValueLimitItems.h"
#include "ValueLimitLists.h"

#include <map>

namespace v3defs {

// Named, not anonymous: the unity build puts the T400's tables beside these.
namespace gl900table {

// Each row gives item id, parameter number, digit and name; digit 0 means the item takes the whole
// parameter. The rules in AddTellingData use the item id, while RecordTypes uses the parameter
// number: {70, 98, 'B'} is digit B of parameter 98, yet its range is set through 70. Every
// parameter with lettered rows has a segmented type in RecordTypes, so a new lettered row for
// another parameter needs an entry there too.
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
    {137, 3, 0, "Probe length"},
    {12, 4, 0, "Null-szint távolság"},
    {13, 5, 0, "Min. measuring distance"},
    {119, 6, 0, "Far end blocking"},
    {118, 7, 0, "Custom unit conversion factor"},
    {14, 8, 0, "Fix current output"},
    {138, 9, 0, "Dielectric constant, middle layer"},
    {16, 10, 0, "Measured value assigned to 4mA"},
    {17, 11, 0, "Measured value assigned to 20mA"},
    {19, 12, 'A', "Error indication of the current output"},
    {20, 12, 'B', "Current Output - Operation Mode"},
    {139, 12, 'C', "Internal power supply"},
    {140, 12, 'D', "Fast startup mode"},
    {92, 13, 'A', "Relay mode"},
    {93, 13, 'B', "Relay - Function"},
    {178, 13, 'C', ""},
    {141, 13, 'D', "Invertalt"},
    {94, 14, 0, ""},
    {95, 15, 0, ""},
    {142, 16, 0, ""},
    {96, 17, 'A', "Pulse per m3", NotUsed},
    {27, 19, 0, "HART short address"},
    {28, 20, 0, "Damping time"},
    {143, 21, 'A', "Visszhang elfogadasi arany"},
    {144, 21, 'B', "Tobbszoros visszhang figyeles"},
    {145, 21, 'C', "Threshold"},
    {146, 21, 'D', "Threshold"},
    {166, 22, 0, "Velocity user correction factor (measured/real)"},
    {130, 23, 0, "Measurement schedulre, frequency"},
    {131, 24, 'A', "Fix gain settings"},
    {133, 24, 'B', "Maximal gain settings"},
    {134, 24, 'C', "Minimal gain settings"},
    {29, 25, 'A', "Dist1 - Echo selection in the measuring window"},
    {329, 25, 'B', "Visszhang elfogadasi arany"},
    {330, 25, 'C', "Dist2 - Echo selection in the measuring window"},
    {331, 25, 'D', ""},
    {33, 26, 0, "Filling speed"},
    {34, 27, 0, "Emptying speed"},
    {147, 28, 'A', "Echo loss handling"},
    {148, 28, 'B', "Error indication delay "},
    {174, 29, 0, "Tank full imit"},
    {175, 30, 'A', "Measurement ModeTV"},
    {182, 30, 'C', "Measurement ModeQV"},
    {36, 32, 0, "Specific gravity of the medium"},
    {176, 33, 0, "Specific gravity of the medium (lower)"},
    {149, 34, 0, "Threshold offset"},
    {328, 35, 0, "Interface Threshold offset"},
    {179, 38, 0, "Relay error AND mask"},
    {180, 39, 0, "Field comm. error AND mask"},
    {41, 40, 'A', "Tank shape - shape / OCT"},
    {42, 40, 'B', "Tank shape - Bottom shape"},
    {135, 40, 'C', ""},
    {136, 40, 'D', "Output value calculation method (SCT)"},
    {45, 41, 0, "Tank dimensions (P41)"},
    {46, 42, 0, "Tank dimensions (P42)"},
    {47, 43, 0, "Tank dimensions (P43)"},
    {48, 44, 0, "Tank dimensions (P44)"},
    {49, 45, 0, "Tank dimensions (P45)"},
    {105, 46, 0, "", NotUsed},
    {150, 47, 0, "Total tank volume"},
    {80, 50, 0, "Current generator 4mA cal", NotUsed},
    {81, 51, 0, "Current generator 20mA cal", NotUsed},
    {158, 52, 0, "Factory proble length (Cal.)"},
    {159, 53, 0, "Mech. cal speed"},
    {160, 54, 0, "Distance offset"},
    {161, 55, 0, "Epsilon relative"},
    {162, 56, 'A', "Probe type"},
    {177, 57, 0, "Probe middle lenght cor. value"},
    {163, 58, 0, "Electronic offset"},
    {164, 59, 0, "Measurement frequency maximum"},
    {60, 60, 0, "Overall runtime"},
    {61, 61, 0, "Runtime after last reset"},
    {151, 62, 0, "Relay runtime"},
    {107, 63, 0, ""},
    {88, 64, 0, ""},
    {89, 65, 0, ""},
    {90, 66, 0, ""},
    {152, 67, 0, "Window position"},
    {153, 68, 0, "Reference amplitude"},
    {154, 69, 0, "Reference position in the window"},
    {62, 70, 0, "Number of lost since the last start"},
    {63, 71, 0, "Position of the measuring window1"},
    {125, 72, 0, "Amplitude of the echo in the measuring window1"},
    {126, 73, 0, "Position of the echo in the measuring window1"},
    {64, 74, 0, "Number of lost 1 since the last start"},
    {65, 75, 0, "Position of the measuring window2"},
    {108, 76, 0, "Amplitude of the echo in the measuring window2"},
    {109, 77, 0, "Position of the echo in the measuring window2"},
    {110, 78, 0, "Number of lost 1 since the last star2"},
    {155, 79, 0, "Gain of Level pulse"},
    {165, 80, 0, "Current generator status (calculated)"},
    {169, 81, 'A', "Relay status"},
    {167, 82, 0, "Status flags and warnings"},
    {168, 83, 0, "Error flags"},
    {170, 84, 'A', "Simulation mode"},
    {171, 85, 0, "Distance simulation cycle time"},
    {172, 86, 0, "Value of the lower limit of the distance simulation"},
    {173, 87, 0, "Value of the upper limit of the distance simulation"},
    {332, 88, 0, "Simulation max. time"},
    {156, 93, 0, "Parameter CRC16"},
    {66, 94, 0, "Software version (FPGA)"},
    {67, 95, 0, "Software version1"},
    {68, 96, 0, "Software version2"},
    {127, 97, 'A', "Internal power supply"},
    {128, 97, 'B', "Fast startup mode"},
    {69, 98, 'A', "Interfesz type"},
    {70, 98, 'B', "RelePresent"},
    {71, 98, 'C', "Sensor code1"},
    {72, 98, 'D', "Sensor code2"},
    {75, 99, 0, "Security password", NotUsed},
    {333, 108, 0, "Fix current output - SV"},
    {334, 110, 0, "Measured value assigned to 4mA - SV"},
    {335, 111, 0, "Measured value assigned to 20mA - SV"},
    {336, 112, 'A', "Error indication of the current output (SV)"},
    {337, 112, 'B', "Current Output - Operation Mode (SV)"},
    {338, 112, 'C', "Internal power supply - SV"},
    {339, 112, 'D', "Fast startup mode - SV"},
    {340, 180, 0, "Current generator status (calculated) - SV"},
    {82, 500, 0, "Tag"},
    {83, 501, 0, "Description"},
    {85, 502, 0, "Date"},
    {86, 503, 0, "Message"},
    {121, 504, 0, "Long tag"},
    {129, 510, 0, "Optional unit name"},
    {327, 396, 0, "MainFwVersionInFloatNumber"},
    {341, 308, 0, "SV Enabled"},
    {342, 700, 0, "VMT_SourceOszlopMod"},
    {343, 701, 0, "VMT_OutputOszlopMod"},
    {344, 702, 0, "VMT_SourceOszlopUnit"},
    {345, 703, 0, "VMT_OutputOszlopUnit"},
};

// Record types the flat list does not tell (segmented and text parameters), and the
// records beyond it.
const std::map<int32_t, TRParamType> RecordTypes = {
    {0, ptype_Segmented},   {2, ptype_Segmented},   {12, ptype_Segmented},  {13, ptype_Segmented},
    {17, ptype_Segmented},  {21, ptype_Segmented},  {24, ptype_Segmented},  {25, ptype_Segmented},
    {28, ptype_Segmented},  {40, ptype_Segmented},  {56, ptype_Segmented},  {81, ptype_Segmented},
    {84, ptype_Segmented},  {97, ptype_Segmented},  {98, ptype_Segmented},  {112, ptype_Segmented},
    {1, ptype_Segmented_DC_BA}, {30, ptype_Segmented_DC_BA},
    {500, ptype_String},    {501, ptype_String},    {503, ptype_String},    {504, ptype_String},
    {510, ptype_String},    {502, ptype_Integer},   {308, ptype_Integer},   {396, ptype_Float},
    {700, ptype_Integer},   {701, ptype_Integer},   {702, ptype_Integer},   {703, ptype_Integer},
};

// The measurement modes: the first list outside interface operation, the second with
// the second distance and the differences.
const std::initializer_list<TName> Modes = {{"Distance", 10}, {"Level", 11},        {"Volume", 12},
                                            {"Mass", 13},     {"Ullage Volume", 15}, {"Temp", 40},
                                            {"TOT1", 41},     {"TOT2", 42}};
// Repeats all eight entries of Modes with the same codes and adds 20 to 23 and 31 to 33. An added
// code must also lie inside a range set in InterfaceModeSource.
const std::initializer_list<TName> InterfaceModes = {
    {"Distance", 10}, {"Level", 11},  {"Volume", 12},      {"Mass", 13},         {"Ullage Volume", 15},
    {"Dist2", 20},    {"Level2", 21}, {"Volume2", 22},     {"Mass2", 23},        {"Delta-Level", 31},
    {"Delta-Volume", 32}, {"Delta-Mass", 33}, {"Temp", 40}, {"TOT1", 41},       {"TOT2", 42}};

// The second value name list and the interface-only ranges apply while the operating
// mode (item 124) is 2.
void InterfaceModeSource(TItemEditor &e, int32_t aId, double aDefault)
{
    e.Default(aId, aDefault);
    // The order matters: the next two lines find the interface ranges by position, with index 2
    // being 20 to 23 and index 3 being 31 to 33. A range inserted before them would move the
    // caption to the wrong one.
    e.Ranges(aId, {{10, 15}, {40, 42}, {20, 23}, {31, 33}});
    e.Item(aId)->ValueLimits()->GetItem(2)->SetLimitCaption(QStringLiteral("Interface"));
    e.Item(aId)->ValueLimits()->GetItem(3)->SetLimitCaption(QStringLiteral("Interface"));
    // Modes must be added before InterfaceModes, because item 124 selects between the lists by
    // their order.
    e.Names(aId, Modes);
    e.Names(aId, InterfaceModes);
    e.NamesBy(aId, 124);
    e.LimitsBy(aId, 124);
}

// Adds to the items what ItemRows cannot hold. The first argument of each call is the item edited;
// a further item id in a By or While call names the item it depends on. The third number in a
// value name is its unit code, as "m" with 45 shows both in the names of item 1 and in the Unit
// call for the distances.
void AddTellingData(TItemEditor &e)
{
    // P0: operating mode, length unit with the custom unit, calculation system, temperature.
    e.Range(124, 0, 2);
    e.Names(124, {{"Liquid level measurement", 0}, {"Solid level measurement", 1}, {"Liquid interface (optional)", 2}});
    e.Range(1, 0, 3);
    e.Names(1, {{"m", 0, 45}, {"cm", 1, 48}, {"mm", 2, 49}, {"custom unit", 3, 249}});
    // Second list for the same codes, chosen by item 2: value 0 reads "m" in the metric system and
    // "ft" in the imperial one. Inch stands under both 1 and 2 so that each code from 0 to 3 has a
    // name in either list.
    e.Names(1, {{"ft", 0, 44}, {"inch", 1, 47}, {"inch", 2, 47}, {"custom unit", 3, 249}});
    e.NamesBy(1, 2);
    e.Range(2, 0, 1);
    e.Names(2, {{"Metric (EU)", 0}, {"Imperial (US)", 1}});
    e.Range(157, 0, 1);
    e.Names(157, {{"°C", 0, 32}, {"°F", 1, 33}});

    // P1 and P30: the sources.
    InterfaceModeSource(e, 4, 11);
    // Only item 4 starts at Level (11); the other three sources start at Distance (10).
    InterfaceModeSource(e, 132, 10);
    InterfaceModeSource(e, 175, 10);
    InterfaceModeSource(e, 182, 10);

    // P2: mass and volume units by calculation system.
    e.Range(8, 0, 2);
    e.Names(8, {{"kg", 0, 61}, {"tonne", 1, 62}, {"US tons", 2, 64}});
    e.Range(9, 0, 3);
    e.Default(9, 2);
    e.Names(9, {{"litre", 0, 41}, {"hl", 1, 236}, {"m3", 2, 43}, {"million litre", 3, 245}});

    // P3 probe length; distances follow the length unit.
    for (int32_t id : {137, 12, 13, 119}) {
        // Metres are the starting unit. The next line lets item 1 replace it through its value and
        // the name list in force, so value 1 gives cm (48) in metric and inch (47) in imperial.
        e.Unit(id, "m", 45);
        e.UnitBy(id, 1, dpuMode_OtherParamValueAndNameListTable);
    }
    e.Default(137, 6);
    e.Range(137, 0.5, 30.1);
    e.Default(12, 6);
    e.Range(12, 0, 60);
    e.Names(13, {{"0.18", 9}, {"0.2", 8}, {"0.25", 6}, {"0.3", 7}, {"0.45", 4}});
    e.Ranges(13, {{0, 0}, {0, 30.1}});
    // The upper limit follows the probe length in item 137, so a 6 m probe allows at most 6. The
    // fixed 30.1 above equals the longest probe that item 137 accepts.
    e.MaxBy(13, 137);

    // The custom unit: factor and name, usable only while the length unit is custom.
    e.Default(118, 1);
    e.Range(118, 0.001, 100);
    // The last two arguments are the first and last value that enable the item. Code 3 is "custom
    // unit" in both lists of item 1, so this holds in either calculation system.
    e.EnabledWhile(118, 1, 3, 3);
    e.Unit(129, "", 249, 0);
    e.EnabledWhile(129, 1, 3, 3);

    e.Range(138, 1, 80);
    e.Unit(14, "mA", 39);
    e.Default(14, 4);
    // The limits are the same two currents that item 19 offers as error indications, 3.8 mA and 22
    // mA.
    e.Range(14, 3.8, 22);
    // Depends on the generator mode, Auto 0 or Manual 1, so renumbering those names also changes
    // when this item is usable.
    e.EnabledBy(14, 20);
    e.Unit(28, "sec", 51, 0);
    e.Default(28, 10);
    e.Range(28, 0, 999);

    // The current output: its error indication and generator mode, as the second output's.
    e.Names(19, {{"Hold", 0}, {"3.8mA", 1}, {"22mA", 2}});
    e.Names(20, {{"Auto", 0}, {"Manual", 1}});

    // Relay.
    e.Ranges(92, {{0, 2}, {4, 6}, {9, 9}});
    // The names cover exactly the codes the ranges admit: 3, 7 and 8 are left out of both.
    e.Names(92, {{"Controlled by PV", 0}, {"C1 if no echo", 1}, {"C2 if no echo", 2}, {"Alarm (Error indication)", 4},
                 {"Tank full C1", 5}, {"Tan Empty C1", 6}, {"Relay Off", 9}});
    e.Range(93, 0, 1);
    e.Names(93, {{"Hysteresis", 0}, {"Window comparator", 1}});
    e.Range(141, 0, 1);
    e.Names(141, {{"Non-inverted relay mode", 0}, {"Inverted relay mode ", 1}});

    // A single permitted value, matching the one name below.
    e.Range(147, 0, 0);
    e.Names(147, {{"Hold(b+1)*P20-flashing (c+1)*P20-noEcho", 0}});

    // Error masks, from firmware 3.07.
    e.Default(179, 1);
    // 65535 sets all 16 bits, so this mask starts by passing every error bit, while the relay mask
    // above starts with bit 0 alone.
    e.Default(180, 65535);
    for (int32_t id : {179, 180}) {
        e.Range(id, 0, 65535);
        // The version is written as major times 100 plus minor: 3 * 100 + 7 = 307.
        e.VersionFrom(id, 307);
    }

    // P40: the table switch and the shapes.
    e.Range(41, 0, 5);
    // Shape 1 rather than 0, so the output conversion table is off by default.
    e.Default(41, 1);
    e.Names(41, {{"Output Conversion Table - On (OCT - On)", 0},
                 {"Standing cylindrical tank with dome bottom", 1},
                 {"Standing cylindrical tank with conical bottom", 2},
                 {"Standing rectangular tank with or without chute", 3},
                 {"Lying cylindrical tank", 4},
                 {"Spherical tank", 5}});
    e.Range(136, 0, 1);
    e.Names(136, {{"SCT table Off", 0}, {"SCT table On", 1}});
    e.Unit(150, "m3", 43);
    // The volume unit comes from item 9, whose default 2 is m3 with code 43, the same unit set on
    // the line above.
    e.UnitBy(150, 9, dpuMode_OtherParamValueAndNameListTable);

    e.Range(162, 0, 9);
    e.Names(162, {{"Rod", 0}, {"Twin rod", 1}, {"Cable without counterweight", 2}, {"Cable with counterweight", 3},
                  {"Twin Cable without counterweight", 4}, {"Twin Cable with counterweight", 5}, {"Coax", 6},
                  {"Special1", 7}, {"Special2", 8}, {"Special3", 9}});
    e.Unit(164, "msec", 242, 0);
    e.Default(164, 200);
    e.Range(164, 150, 1500);

    // Hardware: the second current output (digit B 4..7) enables the SV items.
    e.Range(70, 0, 7);
    // The value is a sum of bits: 1 for the relay, 2 for the logger, 4 for the second current
    // output. So 5 = 4 + 1 is current output and relay, and 7 is all three.
    e.Names(70, {{"No Relay", 0}, {"Relay present", 1}, {"Logger Present", 2}, {"Logger and relay present", 3},
                 {"2. Current Gen. out present", 4}, {"2. Current gen and Relay present", 5},
                 {"2. Current gen and logger present", 6}, {"2. current gen and logger and relay present", 7}});
    // 4 to 7 are exactly the values with bit 4 set, so one range is enough to test for the second
    // output.
    e.EnabledWhile(341, 70, 4, 7);
    // These items depend on item 341 and so only indirectly on the hardware code in item 70.
    for (int32_t id : {333, 334, 335, 336, 337, 340})
        e.EnabledBy(id, 341);
    e.Unit(333, "mA", 39);
    e.Unit(340, "mA", 39);

    // Both numbers are item ids: the float version in parameter 396 is computed from item 68,
    // which is parameter 96, not parameter 68.
    e.ValueFromByFunction(327, 68);
}

} // namespace gl900table

// Returns an empty array when the flat list cannot be read, with aError passed to ReadFlatList for
// the reason; otherwise the result is whatever BuildDefinition returns.
QByteArray BuildGL900Definition(const QString &aFlatListPath, QString &aError)
{
    TFlatList flat;
    if (!ReadFlatList(aFlatListPath, flat, aError))
        return {};
    TDefinitionParts parts;
    parts.Rows = gl900table::ItemRows;
    // RecordTypes is asked first, so its entry wins over the type in the flat list. A parameter
    // found in neither becomes a float. aFlat is null for a parameter without a flat row, such as
    // one known only from ItemRows, and must be tested before use.
    parts.RecordType = [](int32_t aPid, const TFlatRow *aFlat) {
        if (const auto known = gl900table::RecordTypes.find(aPid); known != gl900table::RecordTypes.end())
            return known->second;
        return aFlat ? TRParamType(aFlat->Type) : ptype_Float;
    };
    // Without a flat row, only parameter 396, the computed firmware version, goes to the info
    // group; others become normal.
    parts.Group = [](int32_t aPid, const TFlatRow *aFlat) {
        return aFlat ? TParamItemGroupType(aFlat->Group) : (aPid == 396 ? pt_Info : pt_Normal);
    };
    parts.SecurityCode = GroupSecurityCode;
    parts.RecordForEveryFlatParameter = true;
    parts.TellingData = gl900table::AddTellingData;
    return BuildDefinition(flat, parts, aError);
}

} // namespace v3defs
