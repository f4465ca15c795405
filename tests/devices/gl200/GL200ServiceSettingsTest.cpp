// The service settings window's rules without widgets: the groups its reads and writes
// mark, change tracking against the snapshot, the history rows, the nomenclature number
// in P73 and the names of its settings files.

#include "GL200EngineFixture.h"

#include "GL200ServiceSettings.h"

#include <gtest/gtest.h>

using namespace gl200test;
using gl200::TServiceGroup;

namespace {

// Runs the service settings functions on parameter images in memory and compares what they return
// with fixed expectations. The tests about marks, change flags and snapshots build their own
// TGL200Engine, so no flag or value passes from one test to the next, while the tests about
// history texts, P73 and file names pass literals only. Marking is observed through the helper
// here, which gathers the numbers of the image's items whose download/upload mark is set.
QList<int32_t> MarkedParameters(const TParameterItems *aItems)
{
    QList<int32_t> marked;
    for (int32_t i = 0; i < aItems->Count(); ++i)
        if (aItems->Items(i)->CheckedForDownloadUpload())
            marked.append(aItems->Items(i)->ParameterNumberID());
    // The expected lists are compared element by element, so the result must not depend on the
    // order of the items in the image.
    std::sort(marked.begin(), marked.end());
    return marked;
}

} // namespace

TEST(GL200ServiceSettings, EachGroupMarksExactlyItsParameters)
{
    TGL200Engine e;
    TParameterItems *items = e.Params->Parameters();
    struct Case
    {
        TServiceGroup Group;
        QList<int32_t> Parameters;
    };
    // The lists must stay in ascending order to match the sorted result. Groups may overlap: P45
    // belongs to Operation and to Calibration, and Config4 is the union of those two plus P42.
    const Case cases[] = {
        {TServiceGroup::Operation, {40, 43, 45, 46, 49}},
        {TServiceGroup::Calibration, {44, 45, 47, 48, 50}},
        {TServiceGroup::UserData, {72, 73, 74, 75, 76, 77}},
        {TServiceGroup::Config1, {3, 4, 5, 6, 7, 8, 18, 80, 81}},
        {TServiceGroup::Config2, {11, 12, 13, 16, 17, 19}},
        {TServiceGroup::Config4, {40, 42, 43, 44, 45, 46, 47, 48, 49, 50}},
        {TServiceGroup::Config5, {72, 73, 74, 75, 76, 77}},
    };
    for (const Case &c : cases) {
        // Marks left by the previous case would otherwise show up as extra parameters in this one
        // and fail the exact comparison.
        gl200::ClearServiceMarks(items);
        gl200::MarkServiceGroups(items, {c.Group});
        EXPECT_EQ(MarkedParameters(items), c.Parameters) << int(c.Group);
    }
    gl200::ClearServiceMarks(items);
    EXPECT_TRUE(MarkedParameters(items).isEmpty());
}

TEST(GL200ServiceSettings, TheLastItemOfTheImageNeverCountsAsAChange)
{
    TGL200Engine e;
    TParameterItems *items = e.Params->Parameters();
    // Takes back the flags the fresh image may carry, so the first check starts from a state
    // without changes.
    items->ValuesChangedOK();
    EXPECT_FALSE(gl200::AnyServiceValueChanged(items));
    items->Items(items->Count() - 1)->SetValueChanged(true);
    EXPECT_FALSE(gl200::AnyServiceValueChanged(items));
    // The last item is still flagged here, so the result turns true because of P45 alone. This
    // also shows that the function does not simply return false.
    e.P(45)->SetValueChanged(true);
    EXPECT_TRUE(gl200::AnyServiceValueChanged(items));
}

TEST(GL200ServiceSettings, TheSnapshotComparesUsedItemsOfTheGroupsOneToFourOnly)
{
    struct Case
    {
        const char *Name;
        std::function<void(TParameterItem *)> Change; // applied to the image's item
        TParamItemBesorolasType Group;
        bool Used;
        bool Equal;
    };
    // The rows vary the group, the used flag or the size of the change. In the last row 1e-9 is
    // added to 100, where neighbouring single precision numbers lie about 7.6e-6 apart, so the sum
    // is 100 again and the images count as equal.
    const Case cases[] = {
        {"number changed, normal group", [](TParameterItem *i) { i->AssignValueFromDevice(i->Value() + 1); }, pt_Normal, true, false},
        {"number changed, service group", [](TParameterItem *i) { i->AssignValueFromDevice(i->Value() + 1); }, pt_Service, true, false},
        {"number changed, group 0", [](TParameterItem *i) { i->AssignValueFromDevice(i->Value() + 1); }, pt_NotDefined, true, true},
        {"number changed, group 5", [](TParameterItem *i) { i->AssignValueFromDevice(i->Value() + 1); }, pt_Test, true, true},
        {"number changed, unused", [](TParameterItem *i) { i->AssignValueFromDevice(i->Value() + 1); }, pt_Normal, false, true},
        {"difference below single precision", [](TParameterItem *i) { i->AssignValueFromDevice(i->Value() + 1e-9f); }, pt_Normal, true, true},
    };
    for (const Case &c : cases) {
        TGL200Engine now;
        TGL200Engine then;
        // Both images get the same group, used flag and value, which leaves the change applied to
        // one of them as the only difference in P45.
        for (TGL200Engine *e : {&now, &then}) {
            e->P(45)->SetParamGroup(c.Group);
            e->P(45)->SetUsed(c.Used);
            e->Set(45, 100);
        }
        c.Change(now.P(45));
        EXPECT_EQ(gl200::ServiceImageEqualsSnapshot(now.Params->Parameters(), then.Params->Parameters()), c.Equal) << c.Name;
    }
    TGL200Engine now;
    TGL200Engine then;
    // P75 holds text, so a difference has to be found in the string as well as in numbers. A null
    // snapshot, checked last, counts as different and not as equal.
    now.P(75)->SetValueInStr("A-1");
    then.P(75)->SetValueInStr("A-2");
    EXPECT_FALSE(gl200::ServiceImageEqualsSnapshot(now.Params->Parameters(), then.Params->Parameters()));
    EXPECT_FALSE(gl200::ServiceImageEqualsSnapshot(now.Params->Parameters(), nullptr));
}

// After the type's name come six cells from bit 5 down to bit 0. For the pulses value 0b101, bit 2
// fills the fifth text and bit 0 the seventh. A clear bit shows a dash or an empty cell depending
// on the type and the position.
TEST(GL200ServiceSettings, StatusHistoryRowsShowTheTypesBits)
{
    EXPECT_EQ(gl200::StatusHistoryRowTexts({tPulsesError, 0b101}),
              QStringList({"Pulses", "", "-", "-", "Flange not found", "-", "Delay out of limits"}));
    EXPECT_EQ(gl200::StatusHistoryRowTexts({tHardwareError, 0b100001}),
              QStringList({"Hardware", "Elec. Offset", "-", "-", "-", "-", "EEPROM"}));
    EXPECT_EQ(gl200::StatusHistoryRowTexts({tVoltageError, 0b1010}),
              QStringList({"Voltage", "", "", "VCO2", "-", "-3Volts", "-"}));
    EXPECT_EQ(gl200::StatusHistoryRowTexts({tChecksumError, 0b0101}),
              QStringList({"Checksum", "", "", "-", "User Bk1", "-", "User Bk0"}));
    EXPECT_EQ(gl200::MeasureStatusText(tLevelNormal), QStringLiteral("Level \"Normal\""));
    EXPECT_EQ(gl200::MeasureStatusText(tFullTank), QStringLiteral("Full Tank"));
    EXPECT_EQ(gl200::MeasureStatusText(tEmptyTank), QStringLiteral("Empty Tank"));
    EXPECT_EQ(gl200::MeasureStatusText(tLevelLost), QStringLiteral("Level Lost"));
}

// Positions 9 and 10, counted from zero, are replaced: "9A" becomes "XY". A single character is
// padded with a space so that the "B" behind it keeps its place. With ten characters there is no
// eleventh to replace, and the text comes back unchanged.
TEST(GL200ServiceSettings, TheNomenclatureNumberGoesIntoTheTenthAndEleventhCharactersOfP73)
{
    EXPECT_EQ(gl200::NomenclatureIntoP73("0123456789AB", "XY"), QStringLiteral("012345678XYB"));
    EXPECT_EQ(gl200::NomenclatureIntoP73("0123456789AB", "Z"), QStringLiteral("012345678Z B"));
    EXPECT_EQ(gl200::NomenclatureIntoP73("0123456789A", "XY"), QStringLiteral("012345678XY"));
    EXPECT_EQ(gl200::NomenclatureIntoP73("0123456789", "XY"), QStringLiteral("0123456789"));
}

TEST(GL200ServiceSettings, SettingsFileNamesFollowTheChosenFilter)
{
    // Under "All files" the file the user picked is the one loaded.
    EXPECT_EQ(gl200::ServiceLoadFileName("/tmp/settings.krf", 3), QStringLiteral("/tmp/settings.krf"));
    EXPECT_EQ(gl200::ServiceLoadFileName("/tmp/settings.txt", 3), QStringLiteral("/tmp/settings.txt"));
    EXPECT_EQ(gl200::ServiceLoadFileName("/tmp/settings", 3), QStringLiteral("/tmp/settings"));
    // Filter 1 stands for .par and filter 2 for .krf: another extension is replaced and a missing
    // one is added.
    EXPECT_EQ(gl200::ServiceLoadFileName("/tmp/settings.txt", 1), QStringLiteral("/tmp/settings.par"));
    EXPECT_EQ(gl200::ServiceLoadFileName("/tmp/settings", 2), QStringLiteral("/tmp/settings.krf"));
    EXPECT_EQ(gl200::ServiceLoadFileName("/tmp/settings.par", 1), QStringLiteral("/tmp/settings.par"));
    // An extension that already fits is recognised in either case and kept as typed, which matters
    // where file names are case sensitive.
    EXPECT_EQ(gl200::ServiceLoadFileName("/tmp/settings.KRF", 2), QStringLiteral("/tmp/settings.KRF"));
    EXPECT_TRUE(gl200::IsConfigurationFileName("settings.KRF"));
    EXPECT_TRUE(gl200::IsConfigurationFileName("settings.krf"));
    EXPECT_FALSE(gl200::IsConfigurationFileName("settings.par"));
}
