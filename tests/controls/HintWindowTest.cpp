/*
 * Checks the text that lists a parameter item's allowed values, the arithmetic that places a hint
 * beside its owner, and the window that shows that text for a live item. The text tests call
 * BuildNotValidText on items whose limit rules they switch on first, while the placement tests
 * pass plain rectangles and need no window. The window tests bind a hint to an item, change or
 * destroy the item, and check that the hint follows. Expected numbers are compared as text, so the
 * tests that format fractions fix the locale.
 */
#include "ControlsTestUtil.h"
#include "HARTUnitCodeTable.h"
#include "HARTValueConverter.h"
#include "MyHintWindow.h"
#include "ParamItemHintText.h"
#include "TypedParamItems.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QString HintHeader = QStringLiteral("Value is Not Valid!\r\nThe possible values is:");
constexpr uint8_t UnitMetre = 45;
constexpr uint8_t UnitMillimetre = 49;

// A float item in metres with the HART unit table and converter.
struct THintFixture
{
    // The item gets raw pointers to the table and the converter, so both are declared before it:
    // members are destroyed in reverse order and the item goes first.
    std::unique_ptr<THARTUnitCodeTableComp> Units{new THARTUnitCodeTableComp()};
    std::unique_ptr<THARTValueConverter> Converter{NewObject<THARTValueConverter>()};
    std::unique_ptr<TFloatParamItem> Item{new TFloatParamItem()};
    ctltest::TLocaleGuard Locale{ctltest::English()};

    // Without units the item has neither table nor converter, and its limits come out as bare
    // numbers although the unit code is still set.
    explicit THintFixture(bool withUnits = true)
    {
        Item->Create(nullptr, 1);
        if (withUnits) {
            Item->SetUnitCodeTableComp(Units.get());
            Item->SetValueConverterComp(Converter.get());
        }
        Item->SetValueUnitCode(UnitMetre);
    }

    // Setting a bound does not make it count; its check must be switched on as well. The unit may
    // differ from the item's metres, which is how the conversion test gets its input.
    void SetRange(double min, double max, uint8_t unit)
    {
        TFloatParamMaxMinLimitItem *range = Item->MaxMinValueLimit1();
        range->SetMinValue(min);
        range->SetMaxValue(max);
        range->SetMinValueUnitCode(unit);
        range->SetMaxValueUnitCode(unit);
        range->SetMinValueCheckOn(true);
        range->SetMaxValueCheckOn(true);
    }
};

} // namespace

TEST(ParamItemHintText, ListsTheRulesThatAreSwitchedOn)
{
    {
        THintFixture f;
        // Two bounds of one limit are joined into a single range.
        f.SetRange(0, 100, UnitMetre);
        EXPECT_EQ(BuildNotValidText(f.Item.get(), {}), HintHeader + QStringLiteral(" [0 m..100 m]"));
    }
    {
        THintFixture f(false);
        // The equal value comes before the range limit, and a lone minimum is put into words.
        f.Item->EqualValueLimit()->SetEqualValue(5);
        f.Item->EqualValueLimit()->SetLimitCheckOn(true);
        f.Item->MaxMinValueLimit1()->SetMinValue(10.0);
        f.Item->MaxMinValueLimit1()->SetMinValueCheckOn(true);
        EXPECT_EQ(BuildNotValidText(f.Item.get(), {}), HintHeader + QStringLiteral(" [5, greater than 10]"));
    }
    {
        THintFixture f(false);
        f.Item->MaxMinValueLimit2()->SetMaxValue(2.5);
        f.Item->MaxMinValueLimit2()->SetMaxValueCheckOn(true);
        EXPECT_EQ(BuildNotValidText(f.Item.get(), {}), HintHeader + QStringLiteral(" [less than 2.5]"));
    }
    {
        THintFixture f(false); // nothing switched on: the header alone
        EXPECT_EQ(BuildNotValidText(f.Item.get(), {}), HintHeader);
    }
    // No item gives an empty string, without even the header.
    EXPECT_EQ(BuildNotValidText(nullptr, {}), QString());
}

TEST(ParamItemHintText, ConvertsLimitsIntoTheItemsUnit)
{
    THintFixture f;
    // The item is in metres, so 100 mm becomes 100 / 1000 = 0.1 m and 2000 mm becomes 2 m.
    f.SetRange(100, 2000, UnitMillimetre);
    EXPECT_EQ(BuildNotValidText(f.Item.get(), {}), HintHeader + QStringLiteral(" [0.1 m..2 m]"));
    // The first option keeps each limit in its own unit. The second drops the unit text and also
    // leaves the numbers unconverted, hence 100..2000 and not 0.1..2.
    EXPECT_EQ(BuildNotValidText(f.Item.get(), {true, false}), HintHeader + QStringLiteral(" [100 mm..2000 mm]"));
    EXPECT_EQ(BuildNotValidText(f.Item.get(), {false, true}), HintHeader + QStringLiteral(" [100..2000]"));
    // Hiding the item's unit has the same effect under default options: 100 mm stays 100, with no
    // suffix.
    f.Item->SetValueUnitVisible(false);
    EXPECT_EQ(FormatLimitValue(f.Item.get(), {}, UnitMillimetre, 100), QStringLiteral("100"));
}

TEST(ParamItemHintText, IntegerBoundsAreWholeNumbers)
{
    // German groups thousands with a point, so a plain 1200 shows that no grouping gets into the
    // text.
    ctltest::TLocaleGuard locale(ctltest::German());
    auto item = std::make_unique<TIntegerParamItem>();
    item->Create(nullptr, 1);
    item->MaxMinValueLimit1()->SetMinValue(int32_t(-3));
    item->MaxMinValueLimit1()->SetMaxValue(int32_t(1200));
    item->MaxMinValueLimit1()->SetMinValueCheckOn(true);
    item->MaxMinValueLimit1()->SetMaxValueCheckOn(true);
    EXPECT_EQ(BuildNotValidText(item.get(), {}), HintHeader + QStringLiteral(" [-3..1200]"));
}

TEST(OwnerHintPlacement, LeftRightAndCentre)
{
    const QPoint corner(300, 200); // owner from x 200 to 300
    struct Case
    {
        Qt::Alignment Align;
        int HintWidth;
        QRect Expected;
    };
    // The owner's left edge is 300 - 100 = 200. Centring adds half the width difference to it:
    // (100 - 60) / 2 = 20 gives 220, and (160 - 100) / 2 = 30 gives 230.
    const Case cases[] = {
        {Qt::AlignLeft, 60, QRect(200, 200, 60, 30)},
        {Qt::AlignRight, 60, QRect(300, 200, 60, 30)},
        {Qt::AlignHCenter, 60, QRect(220, 200, 60, 30)},  // centred under the owner
        {Qt::AlignHCenter, 160, QRect(230, 200, 160, 30)}, // wider: shifted right by half the difference
    };
    for (const Case &c : cases) {
        EXPECT_EQ(OwnerHintPlacement(c.Align, corner, 100, QRect(0, 0, c.HintWidth, 30)), c.Expected);
    }
}

TEST(OwnerHintPlacement, KeptOnTheScreen)
{
    const QRect screen(0, 0, 800, 600);
    // The right edge would be 780 + 50 = 830, so x moves back to 800 - 50 = 750; likewise y
    // becomes 600 - 20 = 580.
    EXPECT_EQ(KeepHintOnScreen(QRect(780, 590, 50, 20), screen), QRect(750, 580, 50, 20));
    EXPECT_EQ(KeepHintOnScreen(QRect(-10, -5, 50, 20), screen), QRect(0, 0, 50, 20));
    EXPECT_EQ(KeepHintOnScreen(QRect(10, 10, 50, 20), screen), QRect(10, 10, 50, 20));
}

TEST(ParamItemHintWindow, FollowsTheItemAndHidesWhenTheValueIsValid)
{
    THintFixture f;
    f.SetRange(0, 100, UnitMetre);
    // The item takes 150 although it lies outside 0..100, which gives the hint something to
    // report.
    f.Item->SetValue(150);
    ASSERT_FALSE(f.Item->ValueValid());
    QWidget owner;
    owner.resize(100, 24);
    owner.show();
    auto *hint = new TMyParamItemHintWindow(&owner);
    hint->SetParameterItem(f.Item.get());
    EXPECT_EQ(f.Item->LinkCount(), 1);
    EXPECT_EQ(hint->CurrentHintText(), HintHeader + QStringLiteral(" [0 m..100 m]"));

    hint->ShowOwnerParamHint();
    EXPECT_TRUE(hint->isVisible());
    // The label text has a plain line feed where the hint text keeps the carriage return too.
    EXPECT_EQ(hint->text(), QStringLiteral("Value is Not Valid!\nThe possible values is: [0 m..100 m]"));
    const QRect available = owner.screen()->availableGeometry();
    EXPECT_TRUE(available.contains(hint->geometry()));

    // The item's own change notice hides the window; the test makes no call on the hint.
    f.Item->SetValue(50);
    EXPECT_FALSE(hint->isVisible());
    EXPECT_TRUE(hint->CurrentHintText().isEmpty());

    // A valid value shows nothing, but the not-assigned hint still lists the values.
    hint->ShowOwnerParamHint();
    EXPECT_TRUE(hint->HintText().isEmpty());
    hint->ShowNotValidValueNotAssignedHint();
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->HintText(),
              HintHeader + QStringLiteral(" [0 m..100 m]\r\nNot assigned to parameter item!"));

    hint->SetParameterItem(nullptr);
    EXPECT_EQ(f.Item->LinkCount(), 0);
}

TEST(ParamItemHintWindow, ForgetsAVanishingItem)
{
    THintFixture f;
    QWidget owner;
    auto *hint = new TMyParamItemHintWindow(&owner);
    hint->SetParameterItem(f.Item.get());
    // The item dies while still bound. The window must drop its pointer by itself, or the
    // unbinding below would reach into a freed item.
    f.Item.reset();
    EXPECT_EQ(hint->GetParameterItem(), nullptr);
    hint->SetParameterItem(nullptr);
}
