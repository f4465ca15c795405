// The GL900 V3 definition the GL900 programming window loads: its items and records,
// the captions and digits the window binds to, dependences that name existing items,
// the limits a service engineer relies on and the telling enabled rules.

#include "V3DefinitionResources.h"

#include "DocumentedV3Items.h"
#include "V3DefinitionTest.h"

#include "DependenceSettings.h"
#include "EnabledStateDependences.h"
#include "ParameterHolderV3.h"
#include "RealParamItems.h"

#include <gtest/gtest.h>

namespace gl900v3definitiontest {

// The items as the device documentation lists them: id, parameter with its digit,
// caption; "-" marks an item the window does not use.
const char *const DocumentedItems = R"items(
1 P0.B "Engineering Units (Length)"
2 P0.C "Calculation System"
124 P0.A "Operation Mode"
157 P0.D "Temp unit"
4 P1.A "Measurement ModePV"
132 P1.C "Measurement ModeSV"
8 P2.A "Mass units"
9 P2.B "Vol units"
10 P2.C "Time units"
11 P2.D "TOT units"
137 P3 "Probe length"
12 P4 "Null-szint távolság"
13 P5 "Min. measuring distance"
119 P6 "Far end blocking"
118 P7 "Custom unit conversion factor"
14 P8 "Fix current output"
138 P9 "Dielectric constant, middle layer"
16 P10 "Measured value assigned to 4mA"
17 P11 "Measured value assigned to 20mA"
19 P12.A "Error indication of the current output"
20 P12.B "Current Output - Operation Mode"
139 P12.C "Internal power supply"
140 P12.D "Fast startup mode"
92 P13.A "Relay mode"
93 P13.B "Relay - Function"
178 P13.C ""
141 P13.D "Invertalt"
94 P14 ""
95 P15 ""
142 P16 ""
96 P17.A "Pulse per m3" -
27 P19 "HART short address"
28 P20 "Damping time"
143 P21.A "Visszhang elfogadasi arany"
144 P21.B "Tobbszoros visszhang figyeles"
145 P21.C "Threshold"
146 P21.D "Threshold"
166 P22 "Velocity user correction factor (measured/real)"
130 P23 "Measurement schedulre, frequency"
131 P24.A "Fix gain settings"
133 P24.B "Maximal gain settings"
134 P24.C "Minimal gain settings"
29 P25.A "Dist1 - Echo selection in the measuring window"
329 P25.B "Visszhang elfogadasi arany"
330 P25.C "Dist2 - Echo selection in the measuring window"
331 P25.D ""
33 P26 "Filling speed"
34 P27 "Emptying speed"
147 P28.A "Echo loss handling"
148 P28.B "Error indication delay "
174 P29 "Tank full imit"
175 P30.A "Measurement ModeTV"
182 P30.C "Measurement ModeQV"
36 P32 "Specific gravity of the medium"
176 P33 "Specific gravity of the medium (lower)"
149 P34 "Threshold offset"
328 P35 "Interface Threshold offset"
179 P38 "Relay error AND mask"
180 P39 "Field comm. error AND mask"
41 P40.A "Tank shape - shape / OCT"
42 P40.B "Tank shape - Bottom shape"
135 P40.C ""
136 P40.D "Output value calculation method (SCT)"
45 P41 "Tank dimensions (P41)"
46 P42 "Tank dimensions (P42)"
47 P43 "Tank dimensions (P43)"
48 P44 "Tank dimensions (P44)"
49 P45 "Tank dimensions (P45)"
105 P46 "" -
150 P47 "Total tank volume"
80 P50 "Current generator 4mA cal" -
81 P51 "Current generator 20mA cal" -
158 P52 "Factory proble length (Cal.)"
159 P53 "Mech. cal speed"
160 P54 "Distance offset"
161 P55 "Epsilon relative"
162 P56.A "Probe type"
177 P57 "Probe middle lenght cor. value"
163 P58 "Electronic offset"
164 P59 "Measurement frequency maximum"
60 P60 "Overall runtime"
61 P61 "Runtime after last reset"
151 P62 "Relay runtime"
107 P63 ""
88 P64 ""
89 P65 ""
90 P66 ""
152 P67 "Window position"
153 P68 "Reference amplitude"
154 P69 "Reference position in the window"
62 P70 "Number of lost since the last start"
63 P71 "Position of the measuring window1"
125 P72 "Amplitude of the echo in the measuring window1"
126 P73 "Position of the echo in the measuring window1"
64 P74 "Number of lost 1 since the last start"
65 P75 "Position of the measuring window2"
108 P76 "Amplitude of the echo in the measuring window2"
109 P77 "Position of the echo in the measuring window2"
110 P78 "Number of lost 1 since the last star2"
155 P79 "Gain of Level pulse"
165 P80 "Current generator status (calculated)"
169 P81.A "Relay status"
167 P82 "Status flags and warnings"
168 P83 "Error flags"
170 P84.A "Simulation mode"
171 P85 "Distance simulation cycle time"
172 P86 "Value of the lower limit of the distance simulation"
173 P87 "Value of the upper limit of the distance simulation"
332 P88 "Simulation max. time"
156 P93 "Parameter CRC16"
66 P94 "Software version (FPGA)"
67 P95 "Software version1"
68 P96 "Software version2"
127 P97.A "Internal power supply"
128 P97.B "Fast startup mode"
69 P98.A "Interfesz type"
70 P98.B "RelePresent"
71 P98.C "Sensor code1"
72 P98.D "Sensor code2"
75 P99 "Security password" -
333 P108 "Fix current output - SV"
334 P110 "Measured value assigned to 4mA - SV"
335 P111 "Measured value assigned to 20mA - SV"
336 P112.A "Error indication of the current output (SV)"
337 P112.B "Current Output - Operation Mode (SV)"
338 P112.C "Internal power supply - SV"
339 P112.D "Fast startup mode - SV"
340 P180 "Current generator status (calculated) - SV"
82 P500 "Tag"
83 P501 "Description"
85 P502 "Date"
86 P503 "Message"
121 P504 "Long tag"
129 P510 "Optional unit name"
327 P396 "MainFwVersionInFloatNumber"
341 P308 "SV Enabled"
342 P700 "VMT_SourceOszlopMod"
343 P701 "VMT_OutputOszlopMod"
344 P702 "VMT_SourceOszlopUnit"
345 P703 "VMT_OutputOszlopUnit"
)items";

// GoogleTest builds a new fixture object for each test, and SetUp loads the definition into it
// again. Values that one test writes into items, as the enabled-rule test at the end does,
// therefore never reach another test.
class GL900V3Definition : public TV3DefinitionTest<>
{
protected:
    void SetUp() override { Load(QStringLiteral("GL900")); }
};

TEST_F(GL900V3Definition, LoadsEveryItemAndRecord)
{
    // Items and records are counted apart because the digits of one parameter share a record. P0
    // has four items (1, 2, 124 and 157) but one record. The table above has 140 rows over 107
    // different P numbers, so an added digit raises only the first two counts, while an item with
    // a new P number raises all three.
    EXPECT_EQ(Loaded, 140);
    EXPECT_EQ(Holder.Parameters()->Count(), 140);
    EXPECT_EQ(Holder.Parameters()->ParameterItemsCount(), 107);
}

TEST_F(GL900V3Definition, ItemsCarryTheDocumentedParameterDigitAndCaption)
{
    ExpectDocumentedItems(Holder, DocumentedItems);
}

TEST_F(GL900V3Definition, EveryDependenceNamesAnExistingItem)
{
    // The result has to be above zero, so a definition that yields no dependences at all fails
    // here instead of passing with nothing examined.
    EXPECT_GT(ExpectDependencesNameExistingItems(Holder), 0);
    // Item 327 (P396) must take its value from item 68 (P96, "Software version2"). The static_cast
    // does no check at run time, so it relies on the item holding settings of exactly this derived
    // type.
    auto *fw = static_cast<TBaseParamItemDependenceSettings *>(Item(327)->DependenceSettings());
    EXPECT_EQ(fw->ValueGetDependenceSettings()->DependenceParamItemID(), 68);
}

TEST_F(GL900V3Definition, TellingLimitsAndDefaults)
{
    // Each row holds an item ID, a value on the limit and a value just beyond it. Item 164 (P59)
    // accepts 150 and 1500 but refuses 149 and 1501, so a limit moved by one unit either way
    // fails. The IDs are item IDs, not P numbers, and item 12 is tried only at its upper end.
    ExpectLimits({
        {118, 0.001, 0.0009}, {118, 100, 100.01}, // P7 0.001..100
        {164, 150, 149},      {164, 1500, 1501},  // P59 150..1500
        {137, 0.5, 0.49},     {137, 30.1, 30.2},  // P3 0.5..30.1
        {12, 60, 60.01},                          // P4 0..60
    });
    // The default is read as text and compared as a number, so "200" and "200.0" would both pass.
    // Text that is no number converts to 0, which differs from all three expected values and
    // fails.
    EXPECT_EQ(Item(164)->DefaultValueInStr().toDouble(), 200);
    EXPECT_EQ(Item(137)->DefaultValueInStr().toDouble(), 6);
    EXPECT_EQ(Item(118)->DefaultValueInStr().toDouble(), 1);
}

TEST_F(GL900V3Definition, RecordTypesOfTheSegmentedAndTextParameters)
{
    TRealParamItems *records = Holder.Parameters()->RealParameterItems();
    // Records are found by P number here, whereas the Item calls in the other tests take item IDs.
    // A record can be segmented even when the table lists a single digit for it, as with P17, P56,
    // P81 and P84.
    for (int32_t pid : {0, 2, 12, 13, 17, 21, 24, 25, 28, 40, 56, 81, 84, 97, 98, 112})
        EXPECT_EQ(records->GetItemByParamNumberID(pid)->ParameterType(), ptype_Segmented) << pid;
    // P1 and P30 are the two records whose table rows use digits A and C without B or D, and they
    // have a segmented type of their own. Adding either to the list above would fail.
    for (int32_t pid : {1, 30})
        EXPECT_EQ(records->GetItemByParamNumberID(pid)->ParameterType(), ptype_Segmented_DC_BA) << pid;
    // P502, the date, sits among these text parameters in the table but is left out of the list on
    // purpose of the check: only the five named numbers are expected to be strings.
    for (int32_t pid : {500, 501, 503, 504, 510})
        EXPECT_EQ(records->GetItemByParamNumberID(pid)->ParameterType(), ptype_String) << pid;
}

TEST_F(GL900V3Definition, TheCustomUnitAndTheSecondOutputAreEnabledByTheirItems)
{
    // Items 118 and 129 are enabled when item 1 holds 3. Item 341 is enabled when item 70 holds 4
    // or 7 and disabled at 3 or 0. Those four values fit a test of the bit worth 4 as well as a
    // lower bound of 4, so the rows alone do not tell the two apart.
    struct Row
    {
        int32_t Id;
        int32_t Dep;
        double Value;
        bool Enabled;
    } rows[] = {{118, 1, 3, true},  {118, 1, 0, false}, {129, 1, 3, true},  {129, 1, 2, false},
                {341, 70, 4, true}, {341, 70, 7, true}, {341, 70, 3, false}, {341, 70, 0, false}};
    for (const Row &r : rows) {
        // The deciding item gets its value first, because the rule is evaluated against what that
        // item holds at that moment. The rows share one holder, and each overwrites the value left
        // by the row before.
        Item(r.Dep)->SetValueInStr(QString::number(r.Value));
        auto *deps = static_cast<TBaseParamItemDependenceSettings *>(Item(r.Id)->DependenceSettings());
        // The bound ID is checked along with the outcome, so a rule tied to a different item
        // cannot pass by giving the expected answer by chance.
        EXPECT_EQ(deps->EnabledDependenceSettings()->DependenceParamItemID(), r.Dep);
        EXPECT_EQ(deps->EnabledDependenceSettings()->EvaluateEnabledState(), r.Enabled) << r.Id << " " << r.Value;
    }
    // These second-output items hang on item 341, which itself depends on item 70, so the rules
    // form a chain of two steps. Only the binding is checked here; the state of the six items is
    // not evaluated. Items 338 and 339 (P112.C and P112.D) are not part of the list.
    for (int32_t id : {333, 334, 335, 336, 337, 340}) {
        auto *deps = static_cast<TBaseParamItemDependenceSettings *>(Item(id)->DependenceSettings());
        EXPECT_EQ(deps->EnabledDependenceSettings()->DependenceParamItemID(), 341) << id;
    }
}

} // namespace gl900v3definitiontest
