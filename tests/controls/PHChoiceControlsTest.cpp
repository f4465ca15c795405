#include "MyPHCheckBox.h"
#include "MyPHComboBox.h"
#include "PHTestFixture.h"
#include "ValueNameLists.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Appends a value name list of (caption, value) entries to the item's table.
TValueNameList *PHChoiceAddList(TBaseParamItem *Item, std::initializer_list<std::pair<const char *, double>> Entries)
{
    TValueNameList *list = Item->ValueNameListsTable()->Add()->ValueNameList();
    for (const auto &[caption, value] : Entries) {
        TValueNameListItem *entry = list->Add();
        entry->SetCaption(QString::fromLatin1(caption));
        entry->SetValue(value);
    }
    return list;
}

// The user's choice of a line, as the list reports it.
void PHChoiceChoose(TMyBaseCustomComboBox *Combo, int Index)
{
    Combo->setCurrentIndex(Index);
    emit Combo->activated(Index);
}

// A check box on the integer item whose checked rule takes 1 and unchecked rule 0.
TMyPHCheckBox *PHChoiceCheckBox(phtest::TPHFixture &F, bool WrongGrayed = true)
{
    auto *box = new TMyPHCheckBox(&F.Window);
    box->SetWrongNotValidValueGrayed(WrongGrayed);
    for (auto [rule, value] : {std::pair{box->ParameterCheckedValueSettings(), 1.0},
                               std::pair{box->ParameterUnCheckedValueSettings(), 0.0}}) {
        rule->SetMinValue(value);
        rule->SetMaxValue(value);
        rule->SetMinValueCheckOn(true);
        rule->SetMaxValueCheckOn(true);
    }
    box->CPHSettings()->SetParameterNumberID(phtest::PInteger);
    box->SetParameterHolder(F.Holder.data());
    return box;
}

} // namespace

// ---- combo box --------------------------------------------------------------------

TEST(MyPHComboBox, EqualCaptionsShareOneLineAndTheFirstValueIsWritten)
{
    phtest::TPHFixture f;
    PHChoiceAddList(f.Integer, {{"On", 1}, {"Off", 0}, {"Off", 2}, {"", 5}});
    f.Integer->SetValue(2);
    auto *combo = f.Bound<TMyPHComboBox>(phtest::PInteger);
    EXPECT_EQ(combo->Items(), QStringList({"On=1", "Off=0;2", " =5"}));
    EXPECT_TRUE(combo->isEnabled());
    EXPECT_EQ(combo->Caption(), QStringLiteral("Off"));
    PHChoiceChoose(combo, 0);
    EXPECT_EQ(f.Integer->Value(), 1);
    PHChoiceChoose(combo, 1);
    EXPECT_EQ(f.Integer->Value(), 0);
    EXPECT_EQ(combo->Caption(), QStringLiteral("Off"));
}

TEST(MyPHComboBox, ItemWithoutListGivesAnEmptyDisabledBox)
{
    phtest::TPHFixture f;
    auto *combo = f.Bound<TMyPHComboBox>(phtest::PInteger);
    EXPECT_EQ(combo->count(), 0);
    EXPECT_FALSE(combo->isEnabled());
    PHChoiceAddList(f.Integer, {{"A", 42}});
    f.Integer->Changed(false);
    EXPECT_EQ(combo->Items(), QStringList({"A=42"}));
    EXPECT_TRUE(combo->isEnabled());
}

TEST(MyPHComboBox, AnotherSelectedListRebuildsTheLines)
{
    phtest::TPHFixture f;
    PHChoiceAddList(f.Integer, {{"Low", 42}, {"High", 43}});
    PHChoiceAddList(f.Integer, {{"Slow", 41}, {"Fast", 42}});
    auto *combo = f.Bound<TMyPHComboBox>(phtest::PInteger);
    EXPECT_EQ(combo->Caption(), QStringLiteral("Low"));
    f.Integer->SetSelectedValueNameListIndex(1);
    EXPECT_EQ(combo->LoadedValueNameListIndex(), 1);
    EXPECT_EQ(combo->Items(), QStringList({"Slow=41", "Fast=42"}));
    EXPECT_EQ(combo->Caption(), QStringLiteral("Fast"));
}

// An item whose list goes away (another index with no list there, or the list
// emptied) leaves the box empty and disabled, as an item that never had one: the old
// lines must not go on showing a value the item no longer names.
TEST(MyPHComboBox, AListThatGoesAwayLeavesNoStaleLines)
{
    const struct
    {
        const char *Name;
        std::function<void(phtest::TPHFixture &, TValueNameList *)> TakeAway;
    } cases[] = {
        {"no list at the selected index", [](phtest::TPHFixture &f, TValueNameList *) {
             f.Integer->SetSelectedValueNameListIndex(3);
         }},
        {"list emptied", [](phtest::TPHFixture &, TValueNameList *aList) { aList->Clear(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        phtest::TPHFixture f;
        TValueNameList *list = PHChoiceAddList(f.Integer, {{"Low", 42}, {"High", 43}});
        auto *combo = f.Bound<TMyPHComboBox>(phtest::PInteger);
        ASSERT_EQ(combo->Caption(), QStringLiteral("Low"));
        c.TakeAway(f, list);
        f.Integer->Changed(false);
        EXPECT_EQ(combo->count(), 0);
        EXPECT_EQ(combo->Caption(), QString());
        EXPECT_FALSE(combo->isEnabled());
        EXPECT_FALSE(combo->HasValueNameLines());
    }
}

// Merged lines rebuild at every refresh; the rebuild must keep the write rule.
TEST(MyPHComboBox, UserWhoMayNotWriteKeepsADisabledBoxAfterARebuild)
{
    phtest::TPHFixture f;
    PHChoiceAddList(f.Integer, {{"On", 1}, {"Off", 0}, {"Off", 2}});
    f.Integer->SetSecurityLevel(0x80C0);
    phtest::SetUser(*f.Holder, uALev_ServiceUser);
    auto *combo = f.Bound<TMyPHComboBox>(phtest::PInteger);
    EXPECT_EQ(combo->count(), 2);
    EXPECT_FALSE(combo->isEnabled());
    f.Integer->SetValue(1);
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_EQ(combo->Caption(), QStringLiteral("On"));
}

TEST(MyPHComboBox, RefusedChoiceStaysAndTellsTheParent)
{
    phtest::TPHFixture f;
    PHChoiceAddList(f.Float, {{"Near", 10}, {"Far", 500}});
    f.Float->SetValue(10);
    auto *combo = f.Bound<TMyPHComboBox>(phtest::PFloat);
    f.Window.Events.clear();
    PHChoiceChoose(combo, 1);
    EXPECT_DOUBLE_EQ(f.Float->Value(), 10);
    EXPECT_EQ(combo->Caption(), QStringLiteral("Far"));
    ASSERT_FALSE(f.Window.Events.empty());
    EXPECT_TRUE(f.Window.Events.back());
}

// A value no line has (a code the device holds that the list lacks) chooses no line, also
// not the line of the value shown before, and the field shows the value; a value with a
// line chooses it again. Nothing is written.
TEST(MyPHComboBox, AValueNoLineHasShowsTheValueNotAnEarlierLine)
{
    phtest::TPHFixture f;
    PHChoiceAddList(f.Integer, {{"Distance", 10}, {"Level", 11}});
    f.Integer->SetValue(10);
    auto *combo = f.Bound<TMyPHComboBox>(phtest::PInteger);
    ASSERT_EQ(combo->Caption(), QStringLiteral("Distance"));
    f.Integer->SetValue(0);
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->FieldText(), QStringLiteral("0"));
    EXPECT_EQ(f.Integer->Value(), 0);
    f.Integer->SetValue(11);
    EXPECT_EQ(combo->Caption(), QStringLiteral("Level"));
    EXPECT_EQ(combo->FieldText(), QStringLiteral("Level"));
}

// ---- check box --------------------------------------------------------------------

TEST(MyPHCheckBox, StateTable)
{
    const TPHCheckRuleState off{false, true}, in{true, true}, out{true, false};
    struct Case
    {
        TPHCheckRuleState C, U, G;
        bool WrongGrayed;
        Qt::CheckState State;
    } cases[] = {
        {in, out, off, true, Qt::Checked},
        {out, in, off, true, Qt::Unchecked},
        {out, out, off, true, Qt::PartiallyChecked},
        {out, out, off, false, Qt::Unchecked},
        {out, out, in, false, Qt::PartiallyChecked},
        {in, off, off, true, Qt::Checked},
        {out, off, off, true, Qt::Unchecked},
        {off, in, off, true, Qt::Unchecked},
        {off, out, off, true, Qt::Checked},
        {off, off, in, false, Qt::PartiallyChecked},
        {off, off, out, false, Qt::Unchecked},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PHCheckStateOfValue(c.C, c.U, c.G, c.WrongGrayed), c.State) << int(&c - cases);
    }
}

TEST(MyPHCheckBox, ClickWriteTable)
{
    struct Case
    {
        Qt::CheckState Clicked;
        bool C, U, G;
        TPHCheckWriteRule Rule;
        Qt::CheckState Shown;
    } cases[] = {
        {Qt::Checked, true, true, false, pcwChecked, Qt::Checked},
        {Qt::Checked, false, true, false, pcwNone, Qt::Checked}, // an off rule writes nothing
        {Qt::Unchecked, true, true, false, pcwUnchecked, Qt::Unchecked},
        {Qt::Unchecked, true, false, false, pcwNone, Qt::Unchecked},
        {Qt::PartiallyChecked, true, true, true, pcwGrayed, Qt::PartiallyChecked},
        {Qt::PartiallyChecked, true, true, false, pcwUnchecked, Qt::Unchecked},
        {Qt::PartiallyChecked, true, false, false, pcwNone, Qt::Unchecked},
    };
    for (const Case &c : cases) {
        const TPHCheckClick click = PHCheckClickWrite(c.Clicked, c.C, c.U, c.G);
        EXPECT_EQ(click.Rule, c.Rule) << int(&c - cases);
        EXPECT_EQ(click.Shown, c.Shown) << int(&c - cases);
    }
}

TEST(MyPHCheckBox, ValuesShowTheirRuleOrGrayed)
{
    phtest::TPHFixture f;
    auto *box = PHChoiceCheckBox(f);
    for (auto [value, state] : {std::pair{1, Qt::Checked}, std::pair{0, Qt::Unchecked},
                                std::pair{5, Qt::PartiallyChecked}, std::pair{1, Qt::Checked}}) {
        f.Integer->SetValue(value);
        EXPECT_EQ(box->GetIsState(), state) << value;
        EXPECT_EQ(f.Integer->Value(), value) << "a state set by the program never writes";
    }
}

TEST(MyPHCheckBox, ValueOutsideBothRulesIsCorrectedToUnchecked)
{
    phtest::TPHFixture f;
    f.Integer->SetValue(1);
    auto *box = PHChoiceCheckBox(f, false);
    EXPECT_TRUE(box->GetIsChecked());
    f.Integer->SetValue(5);
    EXPECT_EQ(box->GetIsState(), Qt::Unchecked);
    EXPECT_EQ(f.Integer->Value(), 0);
}

TEST(MyPHCheckBox, ClicksWriteTheRuleOfTheNewState)
{
    phtest::TPHFixture f;
    f.Integer->SetValue(0);
    auto *box = PHChoiceCheckBox(f);
    box->click();
    EXPECT_TRUE(box->GetIsChecked());
    EXPECT_EQ(f.Integer->Value(), 1);
    box->click();
    EXPECT_EQ(box->GetIsState(), Qt::Unchecked);
    EXPECT_EQ(f.Integer->Value(), 0);
}

// Allowed grayed state without a grayed rule: the unchecked value, shown unchecked;
// without an unchecked rule nothing at all (its "first value" would be -1).
TEST(MyPHCheckBox, GrayedClickWritesTheUncheckedValueOrNothing)
{
    phtest::TPHFixture f;
    f.Integer->SetValue(3);
    auto *box = PHChoiceCheckBox(f);
    box->SetAllowGrayed(true);
    box->ParameterUnCheckedValueSettings()->SetMaxValue(5); // 0..5, first value 0
    ASSERT_EQ(box->GetIsState(), Qt::Unchecked);
    box->click(); // unchecked -> grayed: no grayed rule
    EXPECT_EQ(box->GetIsState(), Qt::Unchecked);
    EXPECT_EQ(f.Integer->Value(), 0);
    box->ParameterUnCheckedValueSettings()->SetLimitCheckOnEnabled(false);
    f.Integer->SetValue(1);
    ASSERT_EQ(box->GetIsState(), Qt::Checked);
    box->click(); // checked -> unchecked: the rule is off
    EXPECT_EQ(box->GetIsState(), Qt::Unchecked);
    EXPECT_EQ(f.Integer->Value(), 1);
    box->click(); // unchecked -> grayed: no rule either
    EXPECT_EQ(box->GetIsState(), Qt::Unchecked);
    EXPECT_EQ(f.Integer->Value(), 1);
}

TEST(MyPHCheckBox, RefusedClickSnapsBackAndTellsTheParent)
{
    phtest::TPHFixture f;
    f.Integer->SetValue(0);
    auto *box = PHChoiceCheckBox(f);
    box->ParameterCheckedValueSettings()->SetMinValue(500);
    box->ParameterCheckedValueSettings()->SetMaxValue(500);
    f.Float->SetValue(12.5);
    // The float item refuses 500 (0..100).
    box->CPHSettings()->SetParameterNumberID(phtest::PFloat);
    box->ParameterUnCheckedValueSettings()->SetMinValue(12.5);
    box->ParameterUnCheckedValueSettings()->SetMaxValue(12.5);
    ASSERT_EQ(box->GetIsState(), Qt::Unchecked);
    f.Window.Events.clear();
    box->click();
    EXPECT_EQ(box->GetIsState(), Qt::Unchecked);
    EXPECT_DOUBLE_EQ(f.Float->Value(), 12.5);
    ASSERT_FALSE(f.Window.Events.empty());
    EXPECT_TRUE(f.Window.Events.back());
}

// A value a read did not bring: partly checked whatever the rules say, a click changes
// nothing and writes nothing (it would write a rule's value where nobody read the
// device's); the value read after shows its rule again, and a click writes.
TEST(MyPHCheckBox, AValueNotReadShowsPartlyCheckedAndTakesNoClick)
{
    for (const bool wrongGrayed : {true, false}) {
        SCOPED_TRACE(wrongGrayed ? "grayed for a wrong value" : "unchecked for a wrong value");
        phtest::TPHFixture f;
        f.Integer->SetValue(1);
        auto *box = PHChoiceCheckBox(f, wrongGrayed);
        ASSERT_TRUE(box->GetIsChecked());
        f.Integer->SetValueOkSaved();
        f.Integer->SetValueNotRead(true);
        EXPECT_EQ(box->GetIsState(), Qt::PartiallyChecked);
        box->click();
        EXPECT_EQ(box->GetIsState(), Qt::PartiallyChecked);
        EXPECT_EQ(f.Integer->Value(), 1);
        EXPECT_TRUE(f.Integer->ValueNotRead());
        EXPECT_FALSE(f.Integer->GetValueChanged());
        f.Integer->SetValue(0);
        f.Integer->SetValueNotRead(false);
        EXPECT_EQ(box->GetIsState(), Qt::Unchecked);
        box->click();
        EXPECT_TRUE(box->GetIsChecked());
        EXPECT_EQ(f.Integer->Value(), 1);
    }
}
