// The T400 V3 definition the T400 programming windows load: its items and records,
// the captions and digits the windows bind to, dependences that name existing items
// and the limits a service engineer relies on.

#include "V3DefinitionResources.h"

#include "DocumentedV3Items.h"
#include "V3DefinitionTest.h"

#include "DependenceSettings.h"
#include "UnitValueDependences.h"
#include "ParameterHolderV3.h"
#include "RealParamItems.h"
#include "ValueNameLists.h"

#include <gtest/gtest.h>

namespace t400v3definitiontest {

// The items as the device documentation lists them: id, parameter with its digit,
// caption; "-" marks an item the windows do not use.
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
137 P3 "Max. detection distance"
12 P4 "Null-szint távolság (tartály magasság)"
13 P5 "Min. measuring distance"
119 P6 "Far end blocking"
118 P7 "_" -
14 P8 "Fix current output"
138 P9 "Dielectric constant, middle layer" -
16 P10 "Measured value assigned to 4mA"
17 P11 "Measured value assigned to 20mA"
19 P12.A "Error indication of the current output"
20 P12.B "Current Output - Operation Mode"
140 P12.C "Fast startup mode"
139 P12.D "Min. power supply"
92 P13.A "Relay mode"
93 P13.B "Relay - Function"
141 P13.C "Flow dimension"
94 P14 ""
95 P15 ""
142 P16 ""
96 P17 "Flow pulse"
27 P19 "HART short address"
28 P20 "Damping time"
143 P21.A "hpfCornerFreq1" -
144 P21.B "hpfCornerFreq2" -
145 P21.C "RADAR RX Gain" -
146 P21.D "RADAR RX Gain" -
166 P22 "User slope correction factor (measured/real)"
130 P23 "Measurement schedulre, frequency"
131 P24.A "Fix gain settings" -
133 P24.B "Maximal gain settings" -
134 P24.C "Minimal gain settings" -
29 P25.A "Echo selection in the measuring window"
178 P25.B "Echo acceptance rate"
179 P25.C "Multiple echo monitoring"
180 P25.D "Visszhang kiejtes"
33 P26 "Filling speed"
34 P27 "Emptying speed"
147 P28.A "Echo loss handling"
148 P28.B "Error indication delay "
328 P28.C "Szintkövetési késleltetés utáni beállás módja"
329 P28.D "Trapeze transition time"
174 P29 "Tank full limit"
175 P30.A "TV Source"
375 P30.C "QV Source"
36 P32 "Specific gravity felső közeg"
176 P33 "Specific gravity of the medium (lower)" -
149 P34 "Threshold offset"
330 P36.A "BLE sleep settings"
331 P36.B "BLE Tx Power"
332 P36.C "Long Range"
333 P36.D ""
325 P38 "Relay error AND mask"
326 P39 "Field comm. error AND mask"
41 P40.A "Tank shape - shape"
42 P40.B "Tank shape - Bottom shape"
135 P40.C "ExtPalmerBowlus"
136 P40.D "PV Calc mode"
45 P41 "Tank dimensions (P41)"
46 P42 "Tank dimensions (P42)"
47 P43 "Tank dimensions (P43)"
48 P44 "Tank dimensions (P44)"
49 P45 "Tank dimensions (P45)"
105 P46 ""
150 P47 "Total tank volume"
80 P50 "Current generator 4mA cal" -
81 P51 "Current generator 20mA cal" -
158 P52 "P52 - " -
159 P53 "Distance Slope Cal"
160 P54 "Distance offset Cal"
161 P55 "Relative slope of a nearby section Cal"
162 P56 "Length of nearby section Cal"
177 P57.A "IWR Tx power reduction [dB]"
181 P57.B "Default regio"
334 P57.C ""
335 P57.D ""
163 P58 "P58 - " -
164 P59 "Measurement frequency maximum"
60 P60 "Overall runtime"
61 P61 "Runtime after last reset"
151 P62 "Relay runtime"
107 P63 ""
88 P64 ""
89 P65 ""
90 P66 ""
152 P67 "Meres utani maradek feszultseg"
153 P68 "Meres utani maradek feszultseg min."
154 P69 "Inner error code"
62 P70 "Detected peaks number" -
63 P71 "Selected echo power"
125 P72 "Selected echo amplitudo"
126 P73 "Selected echo distance"
64 P74 "Echo loss / shooting rate"
65 P75 "Szintvaltozas sebessege" -
108 P76 "Head of flow"
109 P77 "TOT1"
110 P78 "TOT2"
155 P79 "Current generator status (measured current)"
165 P80 "Current generator status (calculated)"
169 P81.A "Relay status"
167 P82 "Status flags and warnings"
168 P83 "Error flags"
170 P84.A "Simulation mode"
171 P85 "Distance simulation cycle time"
172 P86 "Value of the lower limit of the distance simulation"
173 P87 "Value of the upper limit of the distance simulation"
245 P88 ""
337 P90 "BLE version info"
156 P93 "Parameter CRC16"
66 P94 "Software version (Radar)"
67 P95 "Software version (CoProc)"
68 P96 "Software version (Main)"
127 P97.A "Max dist. from fw."
128 P97.C "Sensor code - size"
324 P97.D "Sensor code - type"
69 P98.A "Interfesz type"
70 P98.B "RelePresent"
71 P98.C "Antenna anyaga" -
72 P98.D "HW type"
75 P99 "Security password" -
82 P500 "Tag"
83 P501 "Description"
85 P502 "Date"
86 P503 "Message"
121 P504 "Long tag"
311 P301.A ""
312 P301.B "Tank shape - Bottom shape"
316 P304.A "Flow unit" -
320 P340 ""
322 P341 ""
323 P342 ""
327 P396 "MainFwVersionInFloatNumber"
336 P700 "VMT_SourceOszlopMod"
338 P701 "VMT_OutputOszlopMod"
339 P702 "VMT_SourceOszlopUnit"
340 P703 "VMT_OutputOszlopUnit"
)items";

// Fixture for the T400 definition. The base class supplies the holder, the load result and the
// lookup by item id that the tests below use.
class T400V3Definition : public TV3DefinitionTest<>
{
protected:
    // Runs before each test body, and gtest builds a new fixture object per test, so a value
    // changed in one test does not reach the next one.
    void SetUp() override { Load(QStringLiteral("T400")); }
};

// Pins the size of the definition, so an item lost or added by an edit shows up here even if no
// other test looks at it.
TEST_F(T400V3Definition, LoadsEveryItemAndRecord)
{
    // The load result has to agree with what the holder contains afterwards; both are checked
    // against 145.
    EXPECT_EQ(Loaded, 145);
    EXPECT_EQ(Holder.Parameters()->Count(), 145);
    // Fewer than the items, because items with digits A to D share one parameter number: P0.A to
    // P0.D are four items but one parameter. The table above has 145 rows with 106 different P
    // numbers. A new digit on an existing parameter raises the item counts and leaves this one
    // alone.
    EXPECT_EQ(Holder.Parameters()->ParameterItemsCount(), 106);
}

// Compares the loaded items with the table above, so a changed caption, parameter number or digit
// has to be changed in both places. The captions are kept exactly as the definition has them,
// mixed languages and trailing spaces included.
TEST_F(T400V3Definition, ItemsCarryTheDocumentedParameterDigitAndCaption)
{
    ExpectDocumentedItems(Holder, DocumentedItems);
}

// Dependences refer to other items by id, so deleting or renumbering an item can leave one
// pointing nowhere; this test finds that.
TEST_F(T400V3Definition, EveryDependenceNamesAnExistingItem)
{
    // The result must be above zero, so a definition that yields no dependences at all does not
    // pass unnoticed.
    EXPECT_GT(ExpectDependencesNameExistingItems(Holder), 0);
    // The firmware version in hundredths comes from the main software version.
    auto *fw = static_cast<TBaseParamItemDependenceSettings *>(Item(327)->DependenceSettings());
    // Both numbers are item ids, not parameter numbers: item 327 is P396 and the item it follows,
    // 68, is P96.
    EXPECT_EQ(fw->ValueGetDependenceSettings()->DependenceParamItemID(), 68);
}

// Checks a few chosen limits right at their edges, where a wrong bound or a wrong comparison shows
// first.
TEST_F(T400V3Definition, TellingLimitsAndDefaults)
{
    // A row holds the item id, a value exactly on a limit and a value just past it. For item 14
    // the limits themselves, 3.8 and 22, belong to the range, while 3.79 and 22.01 fall outside.
    // The step follows the item: hundredths for P4 and P8, whole numbers for P59 and P88.
    ExpectLimits({
        {12, 0, -0.01},   {12, 121, 121.01},  // P4 0..121
        {14, 3.8, 3.79},  {14, 22, 22.01},    // P8 3.8..22
        {164, 500, 499},  {164, 3000, 3001},  // P59 500..3000
        {245, 0, -1},     {245, 9999, 10000}, // P88 0..9999
    });
    EXPECT_EQ(Item(164)->DefaultValueInStr().toDouble(), 1000);
    EXPECT_EQ(Item(245)->DefaultValueInStr().toDouble(), 10);
    EXPECT_EQ(Item(14)->DefaultValueInStr().toDouble(), 4);
}

// The outputs page's combos list the device's choices; the relay mode and function
// values are those the relay diagram is drawn for (0 primary value, 3 flow pulse;
// 0 hysteresis, 1 window comparator).
TEST_F(T400V3Definition, TheOutputsCombosHaveTheirValueNames)
{
    // The position of a caption in its row is also the value it must have, so the order matters:
    // for item 19, 0 is Hold, 1 is 3.8mA and 2 is 22mA.
    const struct
    {
        int32_t Id;
        QStringList Captions;
    } cases[] = {
        {19, {"Hold", "3.8mA", "22mA"}},
        {20, {"Auto", "Manual", "Auto with HiSUC", "Debug mode"}},
        {140, {"Auto with LoSUC", "Auto with HiSUC", "Debug mode"}},
        {92, {"Primary value (PV)", "Relay is de-energised in case of Echo Loss",
              "Relay is energised in case of Echo Loss ", "FLOW pulse"}},
        {93, {"Hysteresis", "Window comparator"}},
        {141, {"m3", "litre", "litre"}},
    };
    for (const auto &c : cases) {
        // Adds the item id to any failure inside the loop, since all cases share the same lines.
        SCOPED_TRACE(c.Id);
        TValueNameList *names = Item(c.Id)->SelectedValueNameList();
        // Has to stop the test, because the list is dereferenced next. The cases after a missing
        // list are then not run.
        ASSERT_NE(names, nullptr);
        QStringList captions;
        for (int32_t i = 0; i < names->Count(); ++i) {
            captions << names->GetItem(i)->Caption();
            // Values must run from 0 without gaps. The range check below depends on this, as it
            // takes the number of captions for the first value that is refused.
            EXPECT_EQ(names->GetItem(i)->Value(), i);
        }
        // Compares texts and order exactly; the trailing space in one caption of item 92 counts
        // too.
        EXPECT_EQ(captions, c.Captions);
        // The last listed value is accepted and the next one refused. Item 92 has four captions,
        // so 3 can be assigned and 4 cannot.
        EXPECT_TRUE(Item(c.Id)->NewValueIsPossibleAssignIn(double(c.Captions.size() - 1)));
        EXPECT_FALSE(Item(c.Id)->NewValueIsPossibleAssignIn(double(c.Captions.size())));
    }
}

} // namespace t400v3definitiontest
