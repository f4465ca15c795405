/*
 * Binds flat controls to items of a small parameter holder and checks both directions: an item's
 * change reaches a control's text, limits or enabled state, and input in an editor is written back
 * to the item. TFlatFixture supplies the items, and its Bound gives a control the parameter number
 * and digit before the holder. Several tests fix the locale so that the decimal sign does not
 * depend on the machine.
 */
#include "MyFlatEditors.h"
#include "MyFlatLabels.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "ControlsTestUtil.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A flat holder with a float (P1: 2.5 m, 0..100, two decimals), an integer
// (P2: 1234) and an unused float (P3).
struct TFlatFixture
{
    QWidget Window;
    // Members are built in this order, so Window comes before the holder it owns and the holder
    // before its items.
    TParameterHolder *Holder = new TParameterHolder(&Window);
    TParameterItem *Float = Holder->Parameters()->AddUsed();
    TParameterItem *Integer = Holder->Parameters()->AddUsed();
    TParameterItem *Unused = Holder->Parameters()->Add();

    TFlatFixture()
    {
        Float->SetParameterNumberID(1);
        Float->SetValueUnitDim(QStringLiteral("m"));
        Float->SetValueDecimalNum(2);
        Float->SetMinValue(0);
        Float->SetMaxValue(100);
        Float->SetMinValueCheck(true);
        Float->SetMaxValueCheck(true);
        Float->SetValue(2.5f);
        Integer->SetParameterNumberID(2);
        Integer->SetValueType(t_pvalue_integer);
        Integer->SetValue(1234);
        Unused->SetParameterNumberID(3);
    }

    // Digit 0 binds the whole value; digit 1 picks the last decimal digit, so 1234 shows as 4.
    template <class T>
    T *Bound(int32_t Number, uint16_t Digit = 0)
    {
        auto *control = new T(&Window);
        control->SetParameterIDNum(Number);
        control->SetParameterDigitNum(Digit);
        control->SetParametersHolder(Holder);
        return control;
    }
};

} // namespace

TEST(FlatControls, LabelTable)
{
    ctltest::TLocaleGuard locale(ctltest::English());
    TFlatFixture f;
    struct Case
    {
        int32_t Number;
        bool Custom, ShowUnit, OnlyUnit;
        QString Text;
        bool Enabled;
    } cases[] = {
        {1, false, true, false, f.Float->ValueInStr() + QStringLiteral(" m"), true},
        {1, false, false, false, f.Float->ValueInStr(), true},
        {1, false, true, true, QStringLiteral("m"), true},
        {1, true, true, false, QStringLiteral("2.500 m"), true},
        {2, true, true, false, QStringLiteral("-"), true}, // "%0.3f" does not fit an integer
        {3, false, true, false, QStringLiteral("-"), false},
        {99, false, true, false, QStringLiteral("-"), true},
    };
    // An unused item and an unknown number both show a dash, but only the unused item disables its
    // label. The custom format turns 2.5 into "2.500", and the unit is added after it.
    for (const Case &c : cases) {
        auto *label = new TMyLabel(&f.Window);
        label->SetParameterCustomFormatModeOn(c.Custom);
        label->SetParameterShowDimUnit(c.ShowUnit);
        label->SetParameterShowOnlyDimUnit(c.OnlyUnit);
        label->SetParameterIDNum(c.Number);
        label->SetParametersHolder(f.Holder);
        EXPECT_EQ(label->text(), c.Text) << int(&c - cases);
        EXPECT_EQ(label->isEnabled(), c.Enabled) << int(&c - cases);
    }
}

TEST(FlatControls, LabelFollowsTheItemAndNonFiniteShowsADash)
{
    TFlatFixture f;
    auto *text = f.Bound<TMyStaticText>(2, 1);
    EXPECT_EQ(text->text(), QStringLiteral("4"));
    f.Integer->SetValue(1237);
    EXPECT_EQ(text->text(), QStringLiteral("7"));
    auto *label = f.Bound<TMyLabel>(1);
    label->SetParameterCustomFormatModeOn(true);
    // The upper limit of 100 is switched off so that infinity can reach the label.
    f.Float->SetMaxValueCheck(false);
    f.Float->SetValue(std::numeric_limits<float>::infinity());
    EXPECT_EQ(label->text(), QStringLiteral("-"));
}

TEST(FlatControls, ComboWorksBothWaysAndWritesOnlyRealLines)
{
    TFlatFixture f;
    f.Integer->SetValue(0);
    auto *combo = new TMyComboBox(&f.Window);
    combo->SetItems({QStringLiteral("Off=0"), QStringLiteral("On=1")});
    combo->SetCaptionValueMode(true);
    combo->SetParameterIDNum(2);
    combo->SetParametersHolder(f.Holder);
    EXPECT_EQ(combo->ItemIndex(), 0);
    f.Integer->SetValue(1);
    EXPECT_EQ(combo->Caption(), QStringLiteral("On"));
    combo->setCurrentIndex(0);
    // Qt emits activated for a user's choice and not for setCurrentIndex, so the test emits it to
    // stand for the user.
    emit combo->activated(0);
    EXPECT_EQ(f.Integer->Value(), 0);
    f.Integer->SetValue(7); // no line: the selection stays, nothing is written
    EXPECT_EQ(combo->Caption(), QStringLiteral("Off"));
    EXPECT_EQ(f.Integer->Value(), 7);
    combo->SetItemIndex(1); // a selection by the program writes its line
    EXPECT_EQ(f.Integer->Value(), 1);
    f.Integer->SetValue(7);
    // Neither an empty selection nor an empty list is a real line, so the item keeps its 7.
    combo->SetItemIndex(-1);
    combo->SetItems({});
    EXPECT_EQ(f.Integer->Value(), 7);
    EXPECT_EQ(combo->ValueOfItemIndex(3), 3);
    EXPECT_EQ(combo->ItemIndexOfValue(4), -1);
}

TEST(FlatControls, SpinEditLimitsAndDecimalsFollowTheItem)
{
    ctltest::TLocaleGuard locale(ctltest::English());
    TFlatFixture f;
    auto *spin = f.Bound<TMySpinEditJedi>(1);
    EXPECT_EQ(spin->Decimal(), 2);
    EXPECT_DOUBLE_EQ(spin->Value(), 2.5);
    // 150 is above the item's 100 and is cropped in the edit and in the item; -4 is later raised
    // to 0.
    spin->SetValue(150);
    EXPECT_DOUBLE_EQ(spin->Value(), 100);
    EXPECT_FLOAT_EQ(f.Float->Value(), 100);
    spin->SetValue(-4);
    EXPECT_DOUBLE_EQ(spin->Value(), 0);
    auto *digit = f.Bound<TMySpinEditJedi>(2, 1);
    EXPECT_EQ(digit->Decimal(), 0);
    EXPECT_DOUBLE_EQ(digit->Value(), 4);
    // A digit is held within 0 to 9, so 12 becomes 9, and only that digit of the item is replaced:
    // 1234 becomes 1239.
    digit->SetValue(12);
    EXPECT_DOUBLE_EQ(digit->Value(), 9);
    EXPECT_EQ(f.Integer->Value(), 1239);
}

// 800 typed into a spin edit of a parameter of 300..2000 is 800 (written as typed, within
// the limits); 6000 is cropped to 2000 when the edit is left, not while it is typed.
TEST(FlatControls, SpinEditTakesTheTypedValueAndCropsItOnLeaving)
{
    ctltest::TLocaleGuard locale(ctltest::English());
    TFlatFixture f;
    f.Float->SetValueDecimalNum(0);
    f.Float->SetMinValue(300);
    f.Float->SetMaxValue(2000);
    f.Float->SetValue(500);
    auto *spin = f.Bound<TMySpinEditJedi>(1);
    auto *other = new QLineEdit(&f.Window);
    auto *layout = new QVBoxLayout(&f.Window);
    layout->addWidget(spin);
    layout->addWidget(other);
    f.Window.show();
    f.Window.activateWindow();
    // Focus changes reach the edits only in an active window, and the cropping on leaving depends
    // on them.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.Window));
    spin->setFocus();
    spin->selectAll();
    // The digits replace the selected 500 one at a time: 8 and 80 lie below the minimum of 300 and
    // must not be cropped, or the next digit would be added to a changed text.
    QTest::keyClicks(spin, QStringLiteral("800"));
    EXPECT_EQ(spin->text(), QStringLiteral("800"));
    EXPECT_FLOAT_EQ(f.Float->Value(), 800);
    spin->selectAll();
    QTest::keyClicks(spin, QStringLiteral("6000"));
    EXPECT_EQ(spin->text(), QStringLiteral("6000"));
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(spin->text(), QStringLiteral("2000"));
    EXPECT_FLOAT_EQ(f.Float->Value(), 2000);
}

TEST(FlatControls, EditWritesTextItemsAndShowsADashForUnused)
{
    TFlatFixture f;
    f.Unused->SetValueType(t_pvalue_string);
    auto *unused = f.Bound<TMyEdit>(3);
    EXPECT_EQ(unused->text(), QStringLiteral("-"));
    EXPECT_FALSE(unused->isEnabled());
    // The edit is already bound, so it has to hear of this change from the item and become enabled
    // without a new binding.
    f.Unused->SetUsed(true);
    EXPECT_TRUE(unused->isEnabled());
    unused->setText(QStringLiteral("TAG-1"));
    EXPECT_EQ(f.Unused->ValueInStr(), QStringLiteral("TAG-1"));
}
