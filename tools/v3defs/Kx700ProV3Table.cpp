/*
 * Describes the parameters of the Kx700Pro and its KMQ700 variant as constant tables plus a run of
 * editor calls, and hands them to the shared builder as one set of parts. BuildKx700ProDefinition
 * reads the flat list first, then supplies the rows, three functions that classify a record by its
 * number, and a callback that adds defaults, ranges, names and dependencies. The sets and
 * classifying functions work in record numbers, the editor calls in item ids, and the two number
 * spaces overlap without matching. The two devices part only at the aKMQ700 branches of
 * AddKx700ProTellingData.
 */
#include "Kx700ProV3Table.h"

#include "V3TableBuilder.h"

#include <set>

namespace v3defs {

namespace {

// Each row gives the item id, the record (P number) that holds it, the letter of its part in that
// record or 0 when it fills the record alone, and a caption. Ids and record numbers are separate:
// item 12 is P4, while P12 holds items 19, 20 and 140 as parts A, B and C. Rows of one record need
// not be neighbours, as parts C and D of P40 stand near the end.
const TItemRow Kx700ProItemRows[] = {
    {1, 0, 'B', "Engineering Units (Length)"},
    {2, 0, 'C', "Calculation System"},
    {124, 0, 'A', "Operation Mode"},
    {4, 1, 'A', "Measurement Mode"},
    {127, 1, 'B', ""},
    {8, 2, 'A', "Temperature Unit"},
    {9, 2, 'B', "Vol/Mass units"},
    {10, 2, 'C', "Time units"},
    {11, 2, 'D', "TOT units"},
    {117, 3, 'A', "Temp. compensation mode"},
    {12, 4, 0, "Max. measuring distance"},
    {13, 5, 0, "Blocking / Dead Zone"},
    {119, 6, 0, "Far end blocking"},
    {118, 7, 0, "Temperature compensation"},
    {14, 8, 0, "Fix current output"},
    {16, 10, 0, "Measured value assigned to 4mA"},
    {17, 11, 0, "Measured value assigned to 20mA"},
    {19, 12, 'A', "Error indication of the current output"},
    {20, 12, 'B', "Current Output - Operation Mode"},
    {92, 13, 'A', "Relay mode"},
    {93, 13, 'B', "Relay - PV Function"},
    {128, 13, 'C', "Flow dimension"},
    {139, 13, 'D', "_"},
    {94, 14, 0, ""},
    {95, 15, 0, ""},
    {96, 17, 0, "Flow pulse"},
    {27, 19, 0, "HART short address"},
    {28, 20, 0, "Damping time"},
    {141, 21, 'A', "Visszhang elfogadasi arany"},
    {142, 21, 'B', "Tobbszoros visszhang figyeles"},
    {143, 21, 'C', "Threshold"},
    {144, 21, 'D', "Threshold"},
    {97, 22, 'A', "Dome top tank compensation"},
    {98, 23, 'A', ""},
    {99, 24, 'A', ""},
    {29, 25, 'A', "Echo selection in the measuring window"},
    {33, 26, 0, "Filling speed"},
    {34, 27, 0, "Emptying speed"},
    {100, 28, 'A', "Echo loss indication"},
    {129, 28, 'B', "_", NotUsed},
    {103, 29, 0, "No echo delay time"},
    {101, 31, 0, ""},
    {36, 32, 0, "Specific gravity of the medium"},
    {41, 40, 'A', "Tank shape - shape"},
    {42, 40, 'B', "Tank shape - Bottom shape"},
    {45, 41, 0, "Tank dimensions (P41)"},
    {46, 42, 0, "Tank dimensions (P42)"},
    {47, 43, 0, "Tank dimensions (P43)"},
    {48, 44, 0, "Tank dimensions (P44)"},
    {49, 45, 0, "Tank dimensions (P45)"},
    {105, 46, 0, ""},
    {80, 50, 0, "Current generator 4mA pot", NotUsed},
    {81, 51, 0, "Current generator 20mA pot", NotUsed},
    {158, 52, 0, "Temp. offset"},
    {159, 53, 0, "Temp. span"},
    {160, 54, 0, "Distance offset"},
    {161, 55, 0, "Sensor nominal frequency"},
    {162, 56, 0, "Temperatures used at P55"},
    {177, 57, 0, "Temperature coefficient at sensor nominal frequency"},
    {163, 58, 0, "Shooting energy settings"},
    {164, 59, 0, "-", NotUsed},
    {60, 60, 0, "Overall runtime"},
    {61, 61, 0, "Runtime after last reset"},
    {132, 62, 0, "Operating hours of relay"},
    {107, 63, 0, ""},
    {88, 64, 0, ""},
    {89, 65, 0, ""},
    {90, 66, 0, ""},
    {133, 67, 0, "Min AD"},
    {134, 68, 0, "Max AD"},
    {135, 69, 0, "AmpValueINWindow"},
    {62, 70, 0, "Number of echoes"},
    {63, 71, 0, "Position of the measuring window"},
    {125, 72, 0, "Amplitude of the echo in the measuring window"},
    {126, 73, 0, "Position of the echo in the measuring window"},
    {64, 74, 0, "Singal-to-noise ratio"},
    {65, 75, 0, "Blocking distance value"},
    {108, 76, 0, ""},
    {109, 77, 0, ""},
    {110, 78, 0, ""},
    {136, 79, 0, "Sensor sensitivity class value"},
    {170, 84, 'A', "Simulation mode"},
    {171, 85, 0, "Distance simulation cycle time"},
    {172, 86, 0, "Value of the lower limit of the distance simulation"},
    {173, 87, 0, "Value of the upper limit of the distance simulation"},
    {137, 93, 0, "Parameter CRC16"},
    {66, 94, 0, "-", NotUsed},
    {67, 95, 0, "Software version1"},
    {68, 96, 0, "Software version2"},
    {69, 98, 'A', "Interfesz type"},
    {70, 98, 'B', "RelePresent"},
    {71, 98, 'C', "Head material"},
    {72, 98, 'D', "Head frequency type"},
    {75, 99, 0, "Security password", NotUsed},
    {82, 500, 0, "Tag"},
    {83, 501, 0, "Description"},
    {85, 502, 0, "Date"},
    {86, 503, 0, "Message"},
    {121, 504, 0, "Long tag"},
    {111, 301, 'A', ""},
    {112, 301, 'B', "Tank shape - Bottom shape"},
    {116, 304, 'A', "Flow unit"},
    {120, 340, 0, ""},
    {122, 341, 0, ""},
    {123, 342, 0, ""},
    {130, 40, 'C', "ExtPalmerBowlus"},
    {131, 40, 'D', "PV Calc mode"},
    {138, 39, 0, "Error mask"},
    {140, 12, 'C', "Start-up current mode"},
    {145, 88, 0, ""},
    {146, 82, 'A', "Near-far measurement"},
    {147, 82, 'B', ""},
    {148, 82, 'C', ""},
    {149, 82, 'D', ""},
    {150, 700, 0, "VMT_SourceOszlopMod"},
    {151, 701, 0, "VMT_OutputOszlopMod"},
    {152, 702, 0, "VMT_SourceOszlopUnit"},
    {153, 703, 0, "VMT_OutputOszlopUnit"},
    {154, 747, 0, "Total tank volume (P47)"},
};

// Keyed by record number: 19 here is the HART short address (item 27), not item 19. The three sets
// share no number, so the order in which Kx700ProRecordType tests them does not affect the result.
const std::set<int32_t> IntegerRecords = {19, 20, 63, 70, 85, 93, 94, 95, 96, 99, 340, 39, 88, 700, 701, 702, 703};
const std::set<int32_t> TextRecords = {500, 501, 503, 504};
// Holds each record that has lettered rows in the item table, including those with a single part A
// such as 22, 23 and 84. A new lettered record must be entered here as well, or it falls through
// to ptype_Float.
const std::set<int32_t> DigitRecords = {0, 1, 2, 3, 12, 13, 21, 22, 23, 24, 25, 28, 40, 84, 98, 301, 304, 82};

// Types a record from the three sets alone and ignores the flat row, which is in the signature to
// fit the callback in TDefinitionParts. For example 12 gives ptype_Segmented, 70 gives
// ptype_Integer, and 4, being in no set, gives ptype_Float.
TRParamType Kx700ProRecordType(int32_t aPid, const TFlatRow *)
{
    if (IntegerRecords.count(aPid))
        return ptype_Integer;
    if (TextRecords.count(aPid))
        return ptype_String;
    if (DigitRecords.count(aPid))
        return ptype_Segmented;
    return ptype_Float;
}

// Sorts by record number with ranges that do not overlap, so the tests could stand in another
// order. Numbers that meet no test, such as 40 or 700, are normal. Kx700ProSecurityCode chooses by
// group, so moving a record to another group here can change its security code too.
TParamItemGroupType Kx700ProGroup(int32_t aPid, const TFlatRow *)
{
    if (aPid >= 500 && aPid <= 504)
        return pt_Hidden; // the identification texts
    if (aPid == 99)
        return pt_Service;
    if (aPid >= 84 && aPid <= 87)
        return pt_Szimulacios;
    if (aPid >= 50 && aPid <= 59)
        return pt_Calibrate;
    if ((aPid >= 60 && aPid <= 79) || aPid == 82 || aPid == 88 || (aPid >= 93 && aPid <= 98))
        return pt_Info;
    return pt_Normal;
}

// The 700-series scheme by group; the exceptions are set on the items.
uint16_t Kx700ProSecurityCode(int32_t aPid, TParamItemGroupType aGroup)
{
    // P99 is in pt_Service, which has no case in the switch below; without this test it would get
    // SLSettings like the normal and hidden groups.
    if (aPid == 99)
        return SLLockCode;
    switch (aGroup) {
    case pt_Info: return SLInformation;
    case pt_Calibrate: return SLCalibration;
    case pt_Szimulacios: return SLSimulation;
    default: return SLSettings;
    }
}

// Each entry is a name, its value and a unit code. The repeated litre gives value 2 a name, so
// that both volume lists cover 0 to 2. The array behind a braced list lives as long as the
// initializer_list it initialises, here the whole program; assigning another braced list later
// would leave it dangling.
const std::initializer_list<TName> MetricVolumes = {{"m3", 0, 43}, {"litre", 1, 41}, {"litre", 2, 41}};
const std::initializer_list<TName> ImperialVolumes = {{"ft3", 0, 112}, {"US gallon", 1, 40}, {"BR gallon", 2, 42}};

// Works on item ids throughout. Repeated Names calls for one item add further lists, and NamesBy
// picks the list whose position equals the other item's value, so the order of those calls carries
// meaning. With NamesBy(1, 2), calculation system 0 offers m and cm, and 1 offers ft and inch.
void AddKx700ProTellingData(TItemEditor &e, bool aKMQ700)
{
    // Settings codes that differ within the group.
    for (int32_t id : {141, 142, 143, 144})
        e.SecurityCode(id, 49404);
    e.SecurityCode(124, 49405);
    for (int32_t id : {132, 134, 147, 148, 149})
        e.SecurityCode(id, 32768);
    for (int32_t id : {80, 81})
        e.SecurityCode(id, 33008);

    // P0: operating mode, length unit by calculation system, calculation system.
    if (aKMQ700) {
        // Default and both range ends are 1, so solid level is the KMQ700's one mode. It keeps the
        // number 1 that the Kx700Pro uses for the same mode.
        e.Default(124, 1);
        e.Range(124, 1, 1);
        e.Names(124, {{"Solid level measurement", 1}});
    } else {
        e.Range(124, 0, 1);
        e.Names(124, {{"Liquid level measurement", 0}, {"Solid level measurement", 1}});
    }
    e.Range(2, 0, 1);
    e.Names(2, {{"Metric (EU)", 0}, {"Imperial (US)", 1}});
    e.Range(1, 0, 1);
    e.Names(1, {{"m", 0, 45}, {"cm", 1, 48}});
    e.Names(1, {{"ft", 0, 44}, {"inch", 1, 47}});
    e.NamesBy(1, 2);

    // P1: the measurement mode; the KMQ700 measures no flow.
    if (aKMQ700) {
        e.Range(4, 0, 3);
        e.Names(4, {{"Distance", 0}, {"Level", 1}, {"Volume", 2}, {"Mass", 3}});
    } else {
        e.Range(4, 0, 4);
        e.Names(4, {{"Distance", 0}, {"Level", 1}, {"Volume", 2}, {"Mass", 3}, {"Flow", 4}});
    }

    // P2: temperature, volume or mass by measurement mode, time and totaliser units.
    e.Range(8, 0, 1);
    e.Names(8, {{"°C", 0, 32}, {"°F", 1, 33}});
    e.Range(9, 0, 2);
    // One list per measurement mode, in the order of item 4's values. The repeats for distance and
    // level put volume at position 2 and mass at 3; dropping one would show tonne in volume mode.
    e.Names(9, MetricVolumes); // distance
    e.Names(9, MetricVolumes); // level
    e.Names(9, MetricVolumes); // volume
    e.Names(9, {{"tonne", 0, 62}, {"tonne", 1, 62}, {"tonne", 2, 62}});
    // This fifth list answers measurement mode 4, Flow, which the KMQ700's range of 0 to 3 for
    // item 4 does not reach.
    if (!aKMQ700)
        e.Names(9, {{"m3/time", 0}, {"litre/time", 1}, {"litre/time", 2}});
    e.NamesBy(9, 4);
    e.EnabledBy(9, 4);
    e.Range(10, 0, 3);
    e.Names(10, {{"sec", 0}, {"min", 1}, {"hour", 2}, {"day", 3}});
    e.Range(11, 0, 1);
    e.Names(11, {{"m3", 0}, {"litre", 1}});
    e.Names(11, {{"ft3", 0}, {"US gallon", 1}});
    e.NamesBy(11, 2);

    // Distances follow the length unit.
    for (int32_t id : {12, 13, 119, 45, 46, 47, 48, 49}) {
        e.Unit(id, "m", 45);
        // In this mode the unit comes from item 1's value and item 1's own name lists, whose third
        // number is the unit code: value 1 in the metric list is cm, code 48. A wrong code in item
        // 1's names would therefore show up on each of these distances.
        e.UnitBy(id, 1, dpuMode_OtherParamValueAndNameListTable);
    }
    e.Default(12, 6);
    e.Default(13, 0.3);
    e.Equal(13, 0);
    // The numbers 9, 8, 6, 7 and 4 are the same codes that item 72 uses for the head frequency, so
    // 0.3 m goes with 7, the 50 kHz head. No call here ties the two lists together; a frequency
    // added to one needs its entry in the other.
    e.Names(13, {{"0.18", 9}, {"0.2", 8}, {"0.25", 6}, {"0.3", 7}, {"0.45", 4}});
    // P42 to P45 depend on the tank shape, while P41 (item 45) carries no such condition.
    e.EnabledBy(46, 41);
    e.EnabledBy(47, 41);
    e.EnabledBy(48, 41);
    e.EnabledBy(49, 41);

    // Temperature compensation.
    e.Range(117, 0, 1);
    e.Names(117, {{"Automatic", 0}, {"Manual", 1}});
    e.Unit(118, "°C", 32);
    e.Range(118, -40, 150);
    e.EnabledBy(118, 117);

    // The current output.
    e.Unit(14, "mA", 39);
    e.Default(14, 4);
    // The limits equal the two error levels, 3.8mA and 22mA, that item 19 offers.
    e.Range(14, 3.8, 22);
    e.EnabledBy(14, 20);
    for (int32_t id : {16, 17}) {
        e.Unit(id, "m", 45);
        e.UnitBy(id, 4);
    }
    e.Range(19, 0, 2);
    e.Names(19, {{"Hold", 0}, {"3.8mA", 1}, {"22mA", 2}});
    e.Range(20, 0, 3);
    e.Names(20, {{"Auto", 0}, {"Manual", 1}, {"Auto with HiSUC", 2}, {"Debug mode", 3}});
    e.Range(140, 0, 2);
    e.Names(140, {{"Auto with LoSUC", 0}, {"Auto with HiSUC", 1}, {"Debug mode", 2}});

    // The relay, present by the hardware code.
    e.Default(92, 2);
    e.Range(92, 0, 3);
    e.Names(92, {{"Primary value (PV)", 0},
                 {"Relay is de-energised in case of Echo Loss", 1},
                 {"Relay is energised in case of Echo Loss ", 2},
                 {"FLOW pulse", 3}});
    e.EnabledBy(92, 70);
    e.Range(93, 0, 1);
    e.Names(93, {{"Hysteresis", 0}, {"Window comparator", 1}});
    e.EnabledBy(93, 70);
    e.Range(128, 0, 3);
    e.Names(128, MetricVolumes);
    e.Names(128, ImperialVolumes);
    e.NamesBy(128, 2);
    // The flow dimension hangs on the relay mode, where 3 is the flow pulse, and not directly on
    // the relay being present as items 92 and 93 do.
    e.EnabledBy(128, 92);

    e.Unit(28, "sec", 51, 0);
    e.Default(28, 60);
    e.Range(28, 0, 999);

    // Echo processing.
    e.Range(141, 0, 4);
    e.Names(141, {{"2.5", 0}, {"2", 1}, {"1.5", 2}, {"4", 3}, {"8", 4}});
    e.Range(142, 0, 1);
    e.Names(142, {{"On", 0}, {"Off", 1}});
    e.Names(97, {{"OFF", 0}, {"ON", 1}});
    e.Names(98, {{"alpha < 15°", 0}, {"15° < alpha <30°", 1}, {"alpha > 30", 2}});
    e.Names(99, {{"Normal", 0}, {"Fast", 1}, {"Special", 2}});
    e.Range(29, 0, 2);
    e.Names(29, {{"First", 0}, {"Highest amplitude", 1}, {"Last", 2}});

    // Filling and emptying speed by calculation system.
    for (int32_t id : {33, 34}) {
        e.Unit(id, "m/h", 120);
        e.Default(id, 2000);
        e.Range(id, 0, 2000);
        // These names are a unit table, not choices for the speed. With
        // dpuMode_OtherParamValueAndSelfNameListTable the value of item 2 picks an entry from the
        // item's own names: 0 gives m/h, code 120, and 1 gives ft/h, code 243. Items 101 and 36
        // below use the same scheme.
        e.Names(id, {{"m/h", 0, 120}, {"ft/h", 1, 243}});
        e.UnitBy(id, 2, dpuMode_OtherParamValueAndSelfNameListTable);
    }
    e.Range(100, 0, 4);
    e.Names(100, {{"Delayed indication No Echo", 0},
                  {"Hold last value", 1},
                  {"Filling simulation", 2},
                  {"Immediate indication No Echo", 3},
                  {"Empty tank indication", 4}});
    e.Unit(103, "sec", 51);
    e.Range(103, 0, 999);
    e.EnabledBy(103, 100);
    e.Unit(101, "m/s", 21);
    e.Default(101, 343.8);
    e.Names(101, {{"m/s", 0, 21}, {"ft/s", 1, 20}});
    e.UnitBy(101, 2, dpuMode_OtherParamValueAndSelfNameListTable);
    e.Unit(36, "kg/l", 96);
    e.Names(36, {{"kg/dm3", 0, 96}, {"lb/ft3", 1, 94}});
    e.UnitBy(36, 2, dpuMode_OtherParamValueAndSelfNameListTable);

    e.Default(138, 4223);

    // P40: tank shape (flow adds the flume shapes), bottom and calculation mode.
    e.Ranges(41, {{0, 4}, {0, 9}});
    e.LimitsBy(41, 4);
    e.Names(41, {{"Standing cylindrical tank with dome bottom", 0},
                 {"Standing cylindrical tank with conical bottom", 1},
                 {"Standing rectangular tank with or without chute", 2},
                 {"Lying cylindrical tank", 3},
                 {"Spherical tank", 4}});
    e.EnabledBy(41, 131);
    e.Names(42, {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}});
    e.Range(131, 0, 2);
    e.Names(131, {{"Formula (P40-46)", 0}, {"OCT", 1}});

    // Simulation.
    e.Unit(145, "min", 50, 0);
    e.Default(145, 10);
    e.Range(145, 0, 9999);
    e.Names(170, {{"Off", 0},
                  {"Triangle wave - Simulation between parameter values P86, P87 with cycle time P85", 1},
                  {"Fix value (P86)", 2}});
    e.Names(146, {{"Far", 0}, {"Near measurement", 1}});

    // Hardware code.
    e.Default(69, 2);
    e.Names(69, {{"No Intf", 0}, {"Only Current Out (No HART Intf.)", 1}, {"Current Out and HART Intf.", 3}});
    e.Range(70, 0, 1);
    e.Names(70, {{"No Relay", 0}, {"Relay present", 1}});
    e.Names(71, {{"PP", 1}});
    e.Names(72, {{"90 kHz", 9}, {"80 kHz", 8}, {"60 kHz", 6}, {"50 kHz", 7}, {"40 kHz", 4}});

    // Flow: the unit by calculation system, the flume type in flow measurement.
    e.Names(116, {{"m3/sec", 0}, {"litre/sec", 1}});
    e.Names(116, {{"ft3/sec", 0}, {"gallon/sec", 1}});
    e.NamesBy(116, 2);
    e.EnabledBy(116, 4);
    // Two ranges and the single value 121 together form the allowed set, so 22 to 99 and 109 to
    // 120 stay outside.
    e.Ranges(120, {{0, 21}, {100, 108}});
    e.Equal(120, 121);
    e.EnabledBy(120, 4);

    // The OC-Table's column settings and total volume.
    e.Default(150, 2);
    e.Names(150, {{"Distance", 1}, {"Level", 2}});
    e.Default(151, 1);
    e.Names(151, {{"Volume", 1}, {"Ullage Volume", 2}});
    e.Default(152, 45);
    // The values are unit codes themselves, not positions in a list: 45 is the metre, as in item
    // 1's names. The range is split because 46 between them is a volume unit, the barrel.
    e.Ranges(152, {{44, 45}, {47, 49}});
    e.Names(152, {{"meter", 45}, {"cm", 48}, {"mm", 49}, {"ft", 44}, {"inch", 47}});
    e.Default(153, 43);
    // Volume unit codes are scattered, so six ranges admit just the eight codes named below. Code
    // 42, the BR gallon of ImperialVolumes, falls in a gap.
    e.Ranges(153, {{40, 41}, {43, 43}, {46, 46}, {112, 112}, {236, 236}, {245, 246}});
    e.Names(153, {{"litre", 41}, {"m3", 43}, {"hL", 236}, {"million litre", 245}, {"gallon", 40}, {"ft3", 112},
                  {"barrel", 46}, {"million gallon", 246}});
    e.Unit(154, "m3", 43);
    e.Names(154, {{"m3", 0, 43}, {"litre", 1, 41}});
    e.Names(154, {{"ft3", 0, 112}, {"US gallon", 1, 40}, {"bbl", 2, 46}});
    // Item 9's value looks up the unit in this item's own lists, for example 1 in the first list
    // is litre, code 41. Item 9's lists would not serve, since they turn to tonne in mass mode.
    e.UnitBy(154, 9, dpuMode_OtherParamValueAndSelfNameListTable);
}

} // namespace

QByteArray BuildKx700ProDefinition(const QString &aFlatListPath, bool aKMQ700, QString &aError)
{
    TFlatList flat;
    // Leaves before any parts are set up; aError is filled by the reader, and the empty array is
    // the caller's sign of failure.
    if (!ReadFlatList(aFlatListPath, flat, aError))
        return {};
    TDefinitionParts parts;
    parts.Rows = Kx700ProItemRows;
    parts.RecordType = Kx700ProRecordType;
    parts.Group = Kx700ProGroup;
    parts.SecurityCode = Kx700ProSecurityCode;
    // The flag is captured by value, so the callback carries its own copy and fits a signature
    // that knows nothing of the KMQ700.
    parts.TellingData = [aKMQ700](TItemEditor &e) { AddKx700ProTellingData(e, aKMQ700); };
    return BuildDefinition(flat, parts, aError);
}

} // namespace v3defs
