// The Kx700Pro and KMQ700 parameter lists as a user meets them: each value a list box
// offers writes its own code into the parameter, and the flat lists accept exactly
// the ranges the device takes.

#include "MyPHComboBox.h"
#include "ParameterHolder.h"
#include "ParameterHolderV3.h"
#include "ParameterItemsPHV3.h"
#include "ParameterListResources.h"
#include "V3DefinitionResources.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace kx700proparameterliststest {

// One list box and what it must offer. Pid and Digit bind the box to its parameter, while Item
// finds the same parameter in the holder, so the written value is read back by another route than
// the box used.
struct TListSample
{
    int32_t Item;
    int32_t Pid;
    TParamDigitSType Digit;
    // The set must be complete, because the test compares its size with the number of lines in the
    // box.
    std::vector<std::pair<const char *, double>> Values; // caption, code
};

// Settings lists whose captions differ, so that each value has a line of its own.
const std::vector<TListSample> &SharedLists()
{
    // A code is not always the position of its line: item 152 expects 45 for "meter" and 48 for
    // "cm", so a box that wrote its line index would fail there.
    static const std::vector<TListSample> lists = {
        {29, 25, pdst_DigitA, {{"First", 0}, {"Highest amplitude", 1}, {"Last", 2}}},
        {19, 12, pdst_DigitA, {{"Hold", 0}, {"3.8mA", 1}, {"22mA", 2}}},
        {20, 12, pdst_DigitB, {{"Auto", 0}, {"Manual", 1}, {"Auto with HiSUC", 2}, {"Debug mode", 3}}},
        {100,
         28,
         pdst_DigitA,
         {{"Delayed indication No Echo", 0},
          {"Hold last value", 1},
          {"Filling simulation", 2},
          {"Immediate indication No Echo", 3},
          {"Empty tank indication", 4}}},
        {141, 21, pdst_DigitA, {{"2.5", 0}, {"2", 1}, {"1.5", 2}, {"4", 3}, {"8", 4}}},
        {2, 0, pdst_DigitC, {{"Metric (EU)", 0}, {"Imperial (US)", 1}}},
        {10, 2, pdst_DigitC, {{"sec", 0}, {"min", 1}, {"hour", 2}, {"day", 3}}},
        {99, 24, pdst_DigitA, {{"Normal", 0}, {"Fast", 1}, {"Special", 2}}},
        {152, 702, pdst_NotSegmented, {{"meter", 45}, {"cm", 48}, {"mm", 49}, {"ft", 44}, {"inch", 47}}},
        {153,
         703,
         pdst_NotSegmented,
         {{"litre", 41},
          {"m3", 43},
          {"hL", 236},
          {"million litre", 245},
          {"gallon", 40},
          {"ft3", 112},
          {"barrel", 46},
          {"million gallon", 246}}},
    };
    return lists;
}

// Starts from a copy of the shared lists, so appending here leaves the static vector as it was.
// Any name other than "KMQ700" gets the Kx700Pro lists.
std::vector<TListSample> FamilyLists(const QString &aFamily)
{
    std::vector<TListSample> lists = SharedLists();
    if (aFamily == QLatin1String("KMQ700")) {
        // Only code 1 is expected here, so a box that also showed the liquid line would fail the
        // count check with 2 lines against 1.
        lists.push_back({124, 0, pdst_DigitA, {{"Solid level measurement", 1}}});
        lists.push_back({4, 1, pdst_DigitA, {{"Distance", 0}, {"Level", 1}, {"Volume", 2}, {"Mass", 3}}});
    } else {
        lists.push_back({124, 0, pdst_DigitA, {{"Liquid level measurement", 0}, {"Solid level measurement", 1}}});
        lists.push_back(
            {4, 1, pdst_DigitA, {{"Distance", 0}, {"Level", 1}, {"Volume", 2}, {"Mass", 3}, {"Flow", 4}}});
    }
    return lists;
}

// The line of the box whose caption is aCaption; -1 when none.
int LineOf(const TMyPHComboBox &aBox, const QString &aCaption)
{
    // The text after the last '=' is cut off before comparing, so a line such as "Hold=0" is found
    // as "Hold". The whole caption must match: "Auto" does not find "Auto with HiSUC".
    const QStringList lines = aBox.Items();
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].section(QLatin1Char('='), 0, -2) == aCaption)
            return i;
    return -1;
}

class Kx700ProParameterLists : public ::testing::TestWithParam<const char *>
{
};

TEST_P(Kx700ProParameterLists, EachValueAListOffersWritesItsCode)
{
    // The holder and the boxes below are made with this window as their parent and are not deleted
    // by hand; they go when it leaves the scope.
    QWidget window;
    auto *holder = new TParameterHolderV3(&window);
    // Both families must load exactly 119. The test stops otherwise, since the lookups below need
    // the loaded definitions.
    ASSERT_EQ(TV3DefinitionResources::LoadInto(holder, QString::fromLatin1(GetParam())), 119);
    for (const TListSample &list : FamilyLists(QString::fromLatin1(GetParam()))) {
        SCOPED_TRACE(testing::Message() << "item " << list.Item << " P" << list.Pid);
        TBaseParamItem *item = holder->Parameters()->GetItemByParamID(list.Item);
        ASSERT_NE(item, nullptr);
        auto *box = new TMyPHComboBox(&window);
        // The parameter number and digit are set before the holder is handed over. The lines are
        // read straight after that, with no other call to fill them.
        box->CPHSettings()->SetParameterNumberID(list.Pid);
        box->CPHSettings()->SetParameterDigit(list.Digit);
        box->SetParameterHolder(holder);
        // The loop below only looks for expected captions, so a surplus line would be noticed by
        // this count alone.
        EXPECT_EQ(box->count(), int(list.Values.size())) << box->Items().join(QLatin1Char('|')).toStdString();
        // Twice round, so that every value is a change from the one before.
        for (int round = 0; round < 2; ++round)
            for (const auto &[caption, code] : list.Values) {
                SCOPED_TRACE(caption);
                const int line = LineOf(*box, QString::fromUtf8(caption));
                ASSERT_GE(line, 0) << box->Items().join(QLatin1Char('|')).toStdString();
                // Qt does not emit activated when the index is changed from code, only when a user
                // picks a line, so the signal is emitted by hand afterwards.
                box->setCurrentIndex(line);
                emit box->activated(line);
                // No expected code is negative, so this starting value cannot pass for a written
                // one.
                double written = -1;
                ASSERT_TRUE(item->GetValueAsFloat(written));
                EXPECT_EQ(written, code);
            }
    }
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, Kx700ProParameterLists, ::testing::Values("Kx700Pro", "KMQ700"));

TEST(Kx700ProFlatParameterLists, RangesTheDeviceTakes)
{
    // Each row tests the edges of a whole-number range: P19 takes 0 and 63 and refuses their
    // neighbours -1 and 64.
    const struct
    {
        int32_t Pid;
        std::vector<float> Accepted, Refused;
    } rows[] = {
        {19, {0, 1, 15, 16, 40, 63}, {-1, 64}}, // the HART short address
        {0, {0, 111}, {-1, 112}},
        {3, {0, 1}, {-1, 2}},
        {82, {0, 4}, {-1, 5}},
        {88, {0, 9999}, {-1, 10000}},
    };
    for (const char *name : {"DevOstKx700Pro_ParameterList", "DevOstKMQ700_ParameterList"}) {
        SCOPED_TRACE(name);
        // The stream must stay open until the load below has read it; the pointer closes it at the
        // end of each round.
        const std::unique_ptr<QIODevice> file = TParameterListResources::Open(QString::fromLatin1(name));
        ASSERT_NE(file, nullptr);
        TParameterHolder flat;
        ASSERT_GT(flat.LoadFromStream(file.get()), 0);
        for (const auto &row : rows) {
            SCOPED_TRACE(testing::Message() << "P" << row.Pid);
            // Here the parameter is looked up by its PID, not by the item ID used for the list
            // boxes.
            const TParameterItem *p = flat.Parameters()->GetItemByPID(row.Pid);
            ASSERT_NE(p, nullptr);
            for (float v : row.Accepted)
                EXPECT_TRUE(p->ThisValueIsPossibleAssignIn(v)) << v;
            for (float v : row.Refused)
                EXPECT_FALSE(p->ThisValueIsPossibleAssignIn(v)) << v;
        }
    }
}

} // namespace kx700proparameterliststest
