/*
 * Tests how a VMT table holder lives with the objects it is bound to: a parameter holder, a value
 * converter, a settings object and a second table holder. A fixture supplies the parameters and
 * leaves the binding to each test, because the order of binding and setting is often the point.
 * Changes made on a parameter must arrive in the table through links, as new units, converted
 * values or a new enabled state. The last tests destroy the partners in either order and look for
 * pointers or links left over.
 */
#include "TableTestUtil.h"

#include "CompPHSettings.h"
#include "HARTValueConverter.h"
#include "ParameterHolderV3.h"
#include "TypedParamItems.h"

#include <gtest/gtest.h>

#include <QLocale>

using tabletest::FillVMT;
using tabletest::NewVMTHolder;

namespace {

// The table and the settings look parameters up by these numbers, so they have to differ from one
// another and from the 99 added in a later test.
constexpr int32_t BindingUnitParam = 10;
constexpr int32_t BindingSwitchParam = 20;
constexpr int32_t BindingTextParam = 30;

// A V3 holder with a float unit parameter (metres), an integer switch parameter
// and a float parameter for values with decimals.
struct BindingFixture
{
    // Members are destroyed in reverse order, so the table holder goes before the converter and
    // the parameters it is bound to, unless a test resets them itself.
    std::unique_ptr<TParameterHolderV3> Params = std::make_unique<TParameterHolderV3>();
    std::unique_ptr<THARTValueConverter> Converter{NewObject<THARTValueConverter>()};
    std::unique_ptr<TVMTableHolder_V3> Holder = NewVMTHolder();
    // These three point to items of the collection in Params and are not to be used once Params
    // has been reset.
    TBaseParamItem *Unit = nullptr;
    TIntegerParamItem *Switch = nullptr;
    TFloatParamItem *Decimal = nullptr;

    BindingFixture()
    {
        TParameterItemsPHV3 *items = Params->Parameters();
        Unit = items->Add(1, ptype_Float, BindingUnitParam, pst_NotSegmented);
        Unit->SetValueUnit(QStringLiteral("m"));
        Unit->SetValueUnitCode(45);
        // The cast is unchecked and holds because the item is created with ptype_Integer; type and
        // cast have to be changed together.
        Switch = static_cast<TIntegerParamItem *>(items->Add(2, ptype_Integer, BindingSwitchParam, pst_NotSegmented));
        Switch->SetValue(0);
        Decimal = static_cast<TFloatParamItem *>(items->Add(3, ptype_Float, BindingTextParam, pst_NotSegmented));
        Holder->SetValueConverterComp(Converter.get());
    }
    TVMTableItems_V3 *Table() const { return Holder->VMTable(); }
    // Fills in the settings first and hands over the parameter holder last, so that binding
    // evaluates complete settings.
    void UseSwitch(int32_t aNumber, const QString &aOn, const QString &aOff)
    {
        TCompPHSEnabledUsedMode *settings = Holder->EnabledUsedModeSettings();
        settings->SetParameterNumberID(aNumber);
        settings->SetParamOnValue(aOn);
        settings->SetParamOffValue(aOff);
        settings->SetUsedMode(tcpeUMode_UsedParamOnOffValueState);
        Holder->SetParameterHolder(Params.get());
    }
};

} // namespace

TEST(VMTBinding, BoundUnitConvertsRowsAtBindingAndOnEveryChange)
{
    BindingFixture f;
    f.Holder->SetAutoConvertByUnitCodeEnabled(true);
    // The row starts as 1500 with code 49, millimetres, so that taking over the parameter's metres
    // has to yield 1.5.
    f.Table()->AddNewItem(0, 1500.0, 49, 1.0, 0, QString());
    f.Table()->SetInputValueUnitParamID(BindingUnitParam); // no holder yet: stored only
    EXPECT_EQ(f.Table()->UnitParamItem(vmtv_Input), nullptr);
    f.Holder->SetParameterHolder(f.Params.get());
    EXPECT_EQ(f.Table()->UnitParamItem(vmtv_Input), f.Unit);
    EXPECT_DOUBLE_EQ(f.Table()->GetItem(0)->InputValue(), 1.5);
    EXPECT_EQ(f.Table()->InputValueUnitStr(), QStringLiteral("m"));
    // 1.5 m become 150 cm. The value is converted from the state left by the binding, so an error
    // in the first step would show here too.
    f.Unit->SetValueUnitCode(48); // centimetres
    EXPECT_DOUBLE_EQ(f.Table()->GetItem(0)->InputValue(), 150.0);
    EXPECT_EQ(f.Table()->InputValueUnitCode(), 48);
}

TEST(VMTBinding, HolderUseSwitchKeepsOrBindsAtOnce)
{
    BindingFixture f;
    f.Table()->SetInputValueUnitParamID(BindingUnitParam);
    f.Table()->SetInputValueUnitCode(49);
    // Switched off before the holder is given: the table gets no parameter holder and keeps its
    // own code 49.
    f.Holder->SetParameterHolderUsedOn(false);
    f.Holder->SetParameterHolder(f.Params.get());
    EXPECT_EQ(f.Table()->ParameterHolder(), nullptr);
    EXPECT_EQ(f.Table()->InputValueUnitCode(), 49);
    // The holder given earlier was remembered, so this call alone binds the table and replaces 49
    // with the parameter's 45.
    f.Holder->SetParameterHolderUsedOn(true);
    EXPECT_EQ(f.Table()->ParameterHolder(), f.Params.get());
    EXPECT_EQ(f.Table()->InputValueUnitCode(), 45);
}

TEST(VMTBinding, EnabledByValueWithOnlyAnOnText)
{
    BindingFixture f;
    f.UseSwitch(BindingSwitchParam, QStringLiteral("1"), QString());
    struct SwitchCase
    {
        int32_t Value;
        bool Enabled;
    };
    // With no off text, a value other than the on text disables: 2 turns the table off, and going
    // back to 1 turns it on again.
    for (const SwitchCase c : {SwitchCase{1, true}, SwitchCase{2, false}, SwitchCase{1, true}}) {
        f.Switch->SetValue(c.Value);
        EXPECT_EQ(f.Holder->GetEnabled(), c.Enabled) << c.Value;
        f.Holder->SetEnabled(!c.Enabled); // the parameter alone decides
        EXPECT_EQ(f.Holder->GetEnabled(), c.Enabled) << c.Value;
    }
    // The parameter still holds 1, which would mean enabled; false afterwards shows that
    // SetEnabled counts again.
    f.Holder->EnabledUsedModeSettings()->SetUsedMode(tcpeUMode_Off);
    f.Holder->SetEnabled(false);
    EXPECT_FALSE(f.Holder->GetEnabled());
}

TEST(VMTBinding, OnTextWithPointReadsUnderACommaLocale)
{
    // Holds the default locale of the moment, which is put back before the checks so that later
    // tests don't run under the German one.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    BindingFixture f;
    f.Decimal->SetValue(1.5);
    // Starts from disabled, so enabled can come from nothing but a match between 1.5 and the text
    // "1.5".
    f.Holder->SetEnabled(false);
    // Only the on text: a text that did not read would leave the table disabled.
    f.UseSwitch(BindingTextParam, QStringLiteral("1.5"), QString());
    const bool enabledAtOneAndAHalf = f.Holder->GetEnabled();
    // A second value has to disable the table, which rules out that it is enabled regardless of
    // the comparison.
    f.Decimal->SetValue(2);
    const bool enabledAtTwo = f.Holder->GetEnabled();
    QLocale::setDefault(saved);
    EXPECT_TRUE(enabledAtOneAndAHalf);
    EXPECT_FALSE(enabledAtTwo);
}

TEST(VMTBinding, SettingsNumberChangeReEvaluatesWithTheBoundParameter)
{
    BindingFixture f;
    f.UseSwitch(BindingSwitchParam, QStringLiteral("1"), QString());
    EXPECT_FALSE(f.Holder->GetEnabled());
    // A new number does not look up the parameter at once; the table stays with Switch until the
    // collection reports a change, here through the added parameter.
    f.Holder->EnabledUsedModeSettings()->SetParameterNumberID(BindingTextParam);
    EXPECT_EQ(f.Table()->EnabledUsedModeSettingsParamItem(), f.Switch);
    f.Params->Parameters()->Add(4, ptype_Float, 99, pst_NotSegmented); // the collection changed
    EXPECT_EQ(f.Table()->EnabledUsedModeSettingsParamItem(), f.Decimal);
}

TEST(VMTBinding, SettingsGivenAfterForgettingGoIntoAFreshOwnObject)
{
    auto holder = NewVMTHolder();
    // Passing null drops the settings for both the holder and its table.
    holder->SetEnabledUsedModeSettings(nullptr);
    EXPECT_EQ(holder->VMTable()->EnabledUsedModeSettings(), nullptr);
    TCompPHSEnabledUsedMode given;
    given.SetParamOnValue(QStringLiteral("3"));
    // The given object is a local of the test, so the holder has to copy its values into a new
    // object of its own and not keep the address. The new object has the holder as parent, which
    // deletes it, and the table shares it.
    holder->SetEnabledUsedModeSettings(&given);
    ASSERT_NE(holder->EnabledUsedModeSettings(), nullptr);
    EXPECT_NE(holder->EnabledUsedModeSettings(), &given);
    EXPECT_EQ(holder->EnabledUsedModeSettings()->parent(), holder.get());
    EXPECT_EQ(holder->VMTable()->EnabledUsedModeSettings(), holder->EnabledUsedModeSettings());
    EXPECT_EQ(holder->EnabledUsedModeSettings()->ParamOnValue(), QStringLiteral("3"));
}

TEST(VMTBinding, PeersDestroyedFirstLeaveNothingDangling)
{
    BindingFixture f;
    auto saved = NewVMTHolder();
    f.Holder->SetSavedTableHolder(saved.get());
    f.Table()->SetInputValueUnitParamID(BindingUnitParam);
    f.UseSwitch(BindingSwitchParam, QStringLiteral("1"), QString());
    f.Holder->SetAutoConvertByUnitCodeEnabled(true);
    FillVMT(*f.Table(), {{1, 10}, {2, 20}});

    // Reset one after another while the table holder still refers to them; each has to clear both
    // the holder's pointer and the table's.
    saved.reset();
    f.Params.reset();
    f.Converter.reset();
    EXPECT_EQ(f.Holder->SavedTableHolder(), nullptr);
    EXPECT_EQ(f.Table()->SavedTableItems(), nullptr);
    EXPECT_EQ(f.Holder->ParameterHolder(), nullptr);
    EXPECT_EQ(f.Table()->ParameterHolder(), nullptr);
    EXPECT_EQ(f.Table()->UnitParamItem(vmtv_Input), nullptr);
    EXPECT_EQ(f.Holder->ValueConverterComp(), nullptr);
    EXPECT_EQ(f.Table()->ValueConverter(), nullptr);
    // Automatic conversion is still on, but without a converter the first row's 1.0 must stay as
    // it is while the code changes.
    f.Table()->SetInputValueUnitCode(49); // no converter left: codes only
    f.Table()->AddNewItem(3, 30, QString());
    EXPECT_EQ(f.Table()->GetItem(0)->InputValue(), 1.0);
}

TEST(VMTBinding, TableDestroyedFirstLeavesNoLinkRegistered)
{
    BindingFixture f;
    auto saved = NewVMTHolder();
    // The collection may carry links already, so the end is compared with this count, while the
    // single parameters go back to zero.
    const int32_t collectionLinks = f.Params->Parameters()->LinkCount();
    f.Holder->SetSavedTableHolder(saved.get());
    f.Table()->SetInputValueUnitParamID(BindingUnitParam);
    f.UseSwitch(BindingSwitchParam, QStringLiteral("1"), QString());
    EXPECT_EQ(f.Unit->LinkCount(), 1);
    EXPECT_EQ(f.Switch->LinkCount(), 1);
    f.Holder.reset();
    EXPECT_EQ(f.Params->Parameters()->LinkCount(), collectionLinks);
    EXPECT_EQ(f.Unit->LinkCount(), 0);
    EXPECT_EQ(f.Switch->LinkCount(), 0);
    // The binding to the saved table also registers a link there, and it must go with the table
    // that made it.
    EXPECT_EQ(saved->VMTable()->LinkCount(), 0);
}
