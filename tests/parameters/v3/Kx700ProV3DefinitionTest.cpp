// The Kx700Pro and KMQ700 V3 definitions their programming windows load: items,
// records, captions and digits, the security codes by group, dependences that name
// existing items, the limits a service engineer relies on, and the three items in
// which the KMQ700 differs.

#include "V3DefinitionResources.h"

#include "DocumentedV3Items.h"
#include "V3DefinitionTest.h"

#include "ParameterHolderV3.h"
#include "ParameterHolder.h"
#include "ParameterListResources.h"
#include "RealParamItems.h"
#include "ValueNameLists.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <map>

namespace kx700prov3definitiontest {

// Both definitions carry the same items.
const char *const DocumentedItems = R"items(
1 P0.B "Engineering Units (Length)"
2 P0.C "Calculation System"
124 P0.A "Operation Mode"
4 P1.A "Measurement Mode"
127 P1.B ""
8 P2.A "Temperature Unit"
9 P2.B "Vol/Mass units"
10 P2.C "Time units"
11 P2.D "TOT units"
117 P3.A "Temp. compensation mode"
12 P4 "Max. measuring distance"
13 P5 "Blocking / Dead Zone"
119 P6 "Far end blocking"
118 P7 "Temperature compensation"
14 P8 "Fix current output"
16 P10 "Measured value assigned to 4mA"
17 P11 "Measured value assigned to 20mA"
19 P12.A "Error indication of the current output"
20 P12.B "Current Output - Operation Mode"
92 P13.A "Relay mode"
93 P13.B "Relay - PV Function"
128 P13.C "Flow dimension"
139 P13.D "_"
94 P14 ""
95 P15 ""
96 P17 "Flow pulse"
27 P19 "HART short address"
28 P20 "Damping time"
141 P21.A "Visszhang elfogadasi arany"
142 P21.B "Tobbszoros visszhang figyeles"
143 P21.C "Threshold"
144 P21.D "Threshold"
97 P22.A "Dome top tank compensation"
98 P23.A ""
99 P24.A ""
29 P25.A "Echo selection in the measuring window"
33 P26 "Filling speed"
34 P27 "Emptying speed"
100 P28.A "Echo loss indication"
129 P28.B "_" -
103 P29 "No echo delay time"
101 P31 ""
36 P32 "Specific gravity of the medium"
41 P40.A "Tank shape - shape"
42 P40.B "Tank shape - Bottom shape"
45 P41 "Tank dimensions (P41)"
46 P42 "Tank dimensions (P42)"
47 P43 "Tank dimensions (P43)"
48 P44 "Tank dimensions (P44)"
49 P45 "Tank dimensions (P45)"
105 P46 ""
80 P50 "Current generator 4mA pot" -
81 P51 "Current generator 20mA pot" -
158 P52 "Temp. offset"
159 P53 "Temp. span"
160 P54 "Distance offset"
161 P55 "Sensor nominal frequency"
162 P56 "Temperatures used at P55"
177 P57 "Temperature coefficient at sensor nominal frequency"
163 P58 "Shooting energy settings"
164 P59 "-" -
60 P60 "Overall runtime"
61 P61 "Runtime after last reset"
132 P62 "Operating hours of relay"
107 P63 ""
88 P64 ""
89 P65 ""
90 P66 ""
133 P67 "Min AD"
134 P68 "Max AD"
135 P69 "AmpValueINWindow"
62 P70 "Number of echoes"
63 P71 "Position of the measuring window"
125 P72 "Amplitude of the echo in the measuring window"
126 P73 "Position of the echo in the measuring window"
64 P74 "Singal-to-noise ratio"
65 P75 "Blocking distance value"
108 P76 ""
109 P77 ""
110 P78 ""
136 P79 "Sensor sensitivity class value"
170 P84.A "Simulation mode"
171 P85 "Distance simulation cycle time"
172 P86 "Value of the lower limit of the distance simulation"
173 P87 "Value of the upper limit of the distance simulation"
137 P93 "Parameter CRC16"
66 P94 "-" -
67 P95 "Software version1"
68 P96 "Software version2"
69 P98.A "Interfesz type"
70 P98.B "RelePresent"
71 P98.C "Head material"
72 P98.D "Head frequency type"
75 P99 "Security password" -
82 P500 "Tag"
83 P501 "Description"
85 P502 "Date"
86 P503 "Message"
121 P504 "Long tag"
111 P301.A ""
112 P301.B "Tank shape - Bottom shape"
116 P304.A "Flow unit"
120 P340 ""
122 P341 ""
123 P342 ""
130 P40.C "ExtPalmerBowlus"
131 P40.D "PV Calc mode"
138 P39 "Error mask"
140 P12.C "Start-up current mode"
145 P88 ""
146 P82.A "Near-far measurement"
147 P82.B ""
148 P82.C ""
149 P82.D ""
150 P700 "VMT_SourceOszlopMod"
151 P701 "VMT_OutputOszlopMod"
152 P702 "VMT_SourceOszlopUnit"
153 P703 "VMT_OutputOszlopUnit"
154 P747 "Total tank volume (P47)"
)items";

// The base takes the GoogleTest class as its template argument, and TestWithParam supplies
// GetParam. Each TEST_P below therefore runs once for every definition name in the instantiation,
// with a freshly loaded holder each time, and its expected numbers have to hold for both families.
class Kx700ProV3Definition : public TV3DefinitionTest<::testing::TestWithParam<const char *>>
{
protected:
    void SetUp() override { Load(QString::fromLatin1(GetParam())); }
    QStringList NameCaptions(int32_t aId) const
    {
        QStringList captions;
        TValueNameLists *table = Item(aId)->ValueNameListsTable();
        for (int32_t g = 0; g < table->Count(); ++g)
            for (int32_t i = 0; i < table->GetItem(g)->ValueNameList()->Count(); ++i)
                captions << table->GetItem(g)->ValueNameList()->GetItem(i)->Caption();
        return captions;
    }
};

TEST_P(Kx700ProV3Definition, LoadsEveryItemAndRecord)
{
    // The 119 items spread over 94 records because digits share a record, as the four items of P0
    // do. An item with a new P number changes all three figures, and a further digit of a known
    // parameter changes only the first two.
    EXPECT_EQ(Loaded, 119);
    EXPECT_EQ(Holder.Parameters()->Count(), 119);
    EXPECT_EQ(Holder.Parameters()->ParameterItemsCount(), 94);
}

TEST_P(Kx700ProV3Definition, ItemsCarryTheDocumentedParameterDigitAndCaption)
{
    ExpectDocumentedItems(Holder, DocumentedItems);
}

TEST_P(Kx700ProV3Definition, RecordsHaveTheirTypesAndGroups)
{
    TRealParamItems *records = Holder.Parameters()->RealParameterItems();
    // The map's index operator yields 0 for a group that never occurred, so a missing group shows
    // up as a wrong count. The six expected counts add up to 94, the number of records, which
    // leaves no room for a record in some other group.
    std::map<TParamItemGroupType, int> groups;
    for (int32_t i = 0; i < records->Count(); ++i)
        ++groups[records->GetItem(i)->ParamGroup()];
    EXPECT_EQ(groups[pt_Normal], 47);
    EXPECT_EQ(groups[pt_Info], 27);
    EXPECT_EQ(groups[pt_Calibrate], 10);
    EXPECT_EQ(groups[pt_Service], 1);
    EXPECT_EQ(groups[pt_Szimulacios], 4);
    EXPECT_EQ(groups[pt_Hidden], 5);
    // The keys are P numbers, not item IDs. P502 is captioned as a date but is expected as a float
    // record, unlike its text neighbours P500 and P504.
    const struct
    {
        int32_t Pid;
        TRParamType Type;
    } cases[] = {{4, ptype_Float},    {502, ptype_Float},    {747, ptype_Float},   {20, ptype_Integer},
                 {39, ptype_Integer}, {88, ptype_Integer},   {703, ptype_Integer}, {500, ptype_String},
                 {504, ptype_String}, {0, ptype_Segmented},  {82, ptype_Segmented}, {304, ptype_Segmented}};
    for (const auto &c : cases)
        EXPECT_EQ(records->GetItemByParamNumberID(c.Pid)->ParameterType(), c.Type) << c.Pid;
}

TEST_P(Kx700ProV3Definition, SecurityCodesFollowTheGroups)
{
    // The counts are taken over items, not records, since each digit carries its own code. The
    // five groups below make 107 items, and the twelve items with other codes in the second table
    // bring the total to 119.
    std::map<uint16_t, int> counts;
    for (int32_t i = 0; i < Holder.Parameters()->Count(); ++i)
        ++counts[Holder.Parameters()->GetItem(i)->SecurityLevel()];
    // Settings and identification texts, information, calibration, simulation, P99.
    EXPECT_EQ(counts[49407], 61 + 5);
    // 32853 is 0x8055: read access only, with the visible bit of all four user classes and no edit
    // bit. The code 49407 above is 0xC0FF, which lets all four classes see and edit with both
    // kinds of access.
    EXPECT_EQ(counts[32853], 28);
    // 49396 is 0xC0F4. Calibration and service users may see and edit these items, the super user
    // may only see them, and the normal user has no bit at all.
    EXPECT_EQ(counts[49396], 8);
    // 49237 is 0xC055: all four classes see the simulation items and the device access covers both
    // directions, but no class has an edit bit.
    EXPECT_EQ(counts[49237], 4);
    // 192 is 0x00C0, the two service bits with neither read nor write access. Item 75 (P99) is the
    // one item with this code.
    EXPECT_EQ(counts[192], 1);
    // These rows tie codes to particular items, which the counts cannot do: two items that swapped
    // codes would leave every count unchanged. 49404 is 0xC0FC, which leaves the normal user out,
    // and 49405 is 0xC0FD, which lets that user see the item but not edit it.
    const struct
    {
        int32_t Id;
        uint16_t Code;
    } cases[] = {{141, 49404}, {142, 49404}, {143, 49404}, {144, 49404}, {124, 49405}, {132, 32768},
                 {134, 32768}, {147, 32768}, {148, 32768}, {149, 32768}, {80, 33008},  {81, 33008},
                 {75, 192},    {145, 32853}, {146, 32853}, {170, 49237}, {82, 49407},  {138, 49407}};
    for (const auto &c : cases)
        EXPECT_EQ(Item(c.Id)->SecurityLevel(), c.Code) << c.Id;
}

TEST_P(Kx700ProV3Definition, EveryDependenceNamesAnExistingItem)
{
    // The dependences are walked separately for each family, because an item ID that resolves in
    // one definition says nothing about the other.
    EXPECT_GT(ExpectDependencesNameExistingItems(Holder), 0);
}

TEST_P(Kx700ProV3Definition, TellingLimitsAndDefaults)
{
    // The first value lies on the limit and the second just outside. Item 14 accepts 3.8 and 22
    // but refuses 3.79 and 22.01, so both ends are shown to be inclusive.
    ExpectLimits({
        {28, 0, -1},     {28, 999, 1000},   // P20 0..999
        {33, 0, -0.01},  {33, 2000, 2000.5}, // P26 0..2000
        {145, 0, -1},    {145, 9999, 10000}, // P88 0..9999
        {14, 3.8, 3.79}, {14, 22, 22.01},   // P8 3.8..22
        {118, -40, -41}, {118, 150, 151},   // P7 -40..150
    });
    // The keys are item IDs again: 138 is P39, and 150 to 153 are P700 to P703. The default of
    // item 33 is 2000, which is also its upper limit in the rows above, so lowering that limit
    // would put the default out of range.
    const std::map<int32_t, double> defaults = {{28, 60},  {33, 2000}, {145, 10}, {138, 4223}, {92, 2},
                                                {69, 2},   {150, 2},   {151, 1},  {152, 45},   {153, 43}};
    for (const auto &[id, value] : defaults)
        EXPECT_EQ(Item(id)->DefaultValueInStr().toDouble(), value) << id;
}

// The names are passed straight to Load, so they must match the names of the definitions.
// GoogleTest runs the TEST_P bodies only through an instantiation like this one.
INSTANTIATE_TEST_SUITE_P(BothFamilies, Kx700ProV3Definition, ::testing::Values("Kx700Pro", "KMQ700"));

// Both definitions are needed side by side, while the fixture holds one at a time. The test
// therefore builds two holders of its own and uses another suite name, since GoogleTest wants all
// tests of a suite to share one fixture class.
TEST(Kx700ProV3DefinitionFamilies, TheKMQ700DiffersInOperatingModeMeasurementModeAndVolumeUnits)
{
    TParameterHolderV3 kx;
    TParameterHolderV3 kmq;
    // These are assertions that stop the test, because the lines below use the items found by ID
    // without checking them for null.
    ASSERT_EQ(TV3DefinitionResources::LoadInto(&kx, QStringLiteral("Kx700Pro")), 119);
    ASSERT_EQ(TV3DefinitionResources::LoadInto(&kmq, QStringLiteral("KMQ700")), 119);
    TBaseParamItem *kxMode = kx.Parameters()->GetItemByParamID(124);
    TBaseParamItem *kmqMode = kmq.Parameters()->GetItemByParamID(124);
    // The KMQ700 measures solids only; its default is the one value it allows.
    EXPECT_EQ(kmqMode->DefaultValueInStr().toDouble(), 1);
    EXPECT_TRUE(kmqMode->NewValueIsPossibleAssignIn(1));
    EXPECT_FALSE(kmqMode->NewValueIsPossibleAssignIn(0));
    EXPECT_TRUE(kxMode->NewValueIsPossibleAssignIn(0));
    EXPECT_EQ(kmqMode->ValueNameListsTable()->GetItem(0)->ValueNameList()->Count(), 1);
    // No flow measurement on the KMQ700.
    EXPECT_TRUE(kx.Parameters()->GetItemByParamID(4)->NewValueIsPossibleAssignIn(4));
    EXPECT_FALSE(kmq.Parameters()->GetItemByParamID(4)->NewValueIsPossibleAssignIn(4));
    // Item 9 (P2.B) loses a whole list of value names on the KMQ700, five against four, not just
    // single entries within a list.
    EXPECT_EQ(kx.Parameters()->GetItemByParamID(9)->ValueNameListsTable()->Count(), 5);
    EXPECT_EQ(kmq.Parameters()->GetItemByParamID(9)->ValueNameListsTable()->Count(), 4);
    // Everything else is the same.
    for (int32_t i = 0; i < kx.Parameters()->Count(); ++i) {
        TBaseParamItem *a = kx.Parameters()->GetItem(i);
        // The three items compared above are left out, as their differences are intended. A new
        // intended difference has to be added here and given its own expectations.
        if (a->ParameterID() == 124 || a->ParameterID() == 4 || a->ParameterID() == 9)
            continue;
        // The partner is looked up by ID and not by position, so the two definitions may list
        // their items in a different order.
        TBaseParamItem *b = kmq.Parameters()->GetItemByParamID(a->ParameterID());
        ASSERT_NE(b, nullptr);
        // The comparison covers the default text and the number of name lists and limit rules. The
        // captions and limit values inside them are not compared, so a difference there does not
        // show up in this loop.
        EXPECT_EQ(a->DefaultValueInStr(), b->DefaultValueInStr()) << a->ParameterID();
        EXPECT_EQ(a->ValueNameListsTable()->Count(), b->ValueNameListsTable()->Count()) << a->ParameterID();
        EXPECT_EQ(a->ValueLimits()->Count(), b->ValueLimits()->Count()) << a->ParameterID();
    }
}

TEST(Kx700ProV3DefinitionFamilies, BothFlatListsHoldTheErrorMaskWithItsDefault)
{
    for (const char *name : {"DevOstKx700Pro_ParameterList", "DevOstKMQ700_ParameterList"}) {
        SCOPED_TRACE(name);
        // The pointer owns the opened device, so each list stays open until its pass through the
        // loop ends.
        const std::unique_ptr<QIODevice> list = TParameterListResources::Open(QString::fromLatin1(name));
        ASSERT_NE(list, nullptr);
        TParameterHolder flat;
        // A failed assertion leaves the whole test, so trouble with the first list keeps the
        // second from being tried. The trace set above tells which list it was.
        ASSERT_GT(flat.LoadFromStream(list.get()), 0);
        TParameterItem *p39 = flat.Parameters()->GetItemByPID(39);
        ASSERT_NE(p39, nullptr);
        // 4223 is the same default that the V3 definitions give item 138, so a change has to be
        // made in both places. A float holds whole numbers of this size exactly, which allows a
        // plain equality check.
        EXPECT_EQ(p39->Value(), 4223.0f);
        EXPECT_TRUE(p39->Used());
    }
}

} // namespace kx700prov3definitiontest
