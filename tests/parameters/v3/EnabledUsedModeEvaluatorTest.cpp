/*
 * Checks the verdict that used-mode settings give for a parameter item, and the binding that finds
 * an item by its parameter number. The verdict is enable, disable or unchanged, drawn from the
 * item's used state or from comparing its value with an on and an off text. Each table row gets
 * its own holder, item and settings, so rows cannot influence one another. The binding test
 * follows the items' link counts while the binding resolves, moves to another number and loses its
 * holder.
 */
#include "EnabledUsedModeEvaluator.h"

#include "CompPHSettings.h"
#include "ParamItemBinding.h"
#include "ParameterHolderV3.h"
#include "TypedParamItems.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

using EvalVerdict = TEnabledUsedModeVerdict;

// Unused is phrased as the exception so that rows about ordinary used items can leave it out.
struct EvaluatorCase
{
    const char *Name;
    TCompPHEnabledUsedMode Mode;
    TRParamType Type;
    QString Value; // the item's value as text ('.' decimals)
    QString On;
    QString Off;
    EvalVerdict Verdict;
    bool Unused = false;
};

TBaseParamItem *EvaluatorItem(TParameterHolderV3 &aHolder, const EvaluatorCase &c)
{
    TBaseParamItem *item = aHolder.Parameters()->Add(1, c.Type, 7, pst_NotSegmented);
    if (auto *text = dynamic_cast<TStringParamItem *>(item))
        text->SetValue(c.Value);
    else
        item->SetValueAsFloat(c.Value.toDouble());
    item->SetUsed(!c.Unused);
    return item;
}

} // namespace

TEST(EnabledUsedModeEvaluator, VerdictsOfEveryRule)
{
    const QString none;
    // With both texts given, a value that matches neither leaves the state unchanged: 2 against 1
    // and 0. With one text given, any other value yields the opposite verdict, so 2 against the on
    // value 1 disables. A number item whose texts are not numbers stays unchanged. Text is
    // compared with case, so "auto" does not match "AUTO".
    const EvaluatorCase cases[] = {
        {"off mode", tcpeUMode_Off, ptype_Integer, "1", "1", none, EvalVerdict::Unchanged},
        {"enabled state", tcpeUMode_UsedEnabledState, ptype_Integer, "0", none, none, EvalVerdict::Enable},
        {"used state", tcpeUMode_UsedUsedState, ptype_Integer, "0", none, none, EvalVerdict::Enable},
        {"used state, unused item", tcpeUMode_UsedUsedState, ptype_Integer, "0", none, none, EvalVerdict::Disable, true},
        {"both: on", tcpeUMode_UsedParamOnOffValueState, ptype_Integer, "1", "1", "0", EvalVerdict::Enable},
        {"both: off", tcpeUMode_UsedParamOnOffValueState, ptype_Integer, "0", "1", "0", EvalVerdict::Disable},
        {"both: neither", tcpeUMode_UsedParamOnOffValueState, ptype_Integer, "2", "1", "0", EvalVerdict::Unchanged},
        {"only on: at on", tcpeUMode_UsedParamOnOffValueState, ptype_Integer, "1", "1", none, EvalVerdict::Enable},
        {"only on: away", tcpeUMode_UsedParamOnOffValueState, ptype_Integer, "2", "1", none, EvalVerdict::Disable},
        {"only off: at off", tcpeUMode_UsedParamOnOffValueState, ptype_Float, "0.5", none, "0.5", EvalVerdict::Disable},
        {"only off: away", tcpeUMode_UsedParamOnOffValueState, ptype_Float, "2", none, "0.5", EvalVerdict::Enable},
        {"no number", tcpeUMode_UsedParamOnOffValueState, ptype_Byte, "2", "x", "y", EvalVerdict::Unchanged},
        {"text both: on", tcpeUMode_UsedParamOnOffValueState, ptype_String, "AUTO", "AUTO", "MAN", EvalVerdict::Enable},
        {"text both: off", tcpeUMode_UsedParamOnOffValueState, ptype_String, "MAN", "AUTO", "MAN", EvalVerdict::Disable},
        {"text both: neither", tcpeUMode_UsedParamOnOffValueState, ptype_String, "X", "AUTO", "MAN", EvalVerdict::Unchanged},
        {"text only on", tcpeUMode_UsedParamOnOffValueState, ptype_String, "auto", "AUTO", none, EvalVerdict::Disable},
        {"text only off", tcpeUMode_UsedParamOnOffValueState, ptype_String, "X", none, "MAN", EvalVerdict::Enable},
        {"text none", tcpeUMode_UsedParamOnOffValueState, ptype_String, "X", none, none, EvalVerdict::Unchanged},
    };
    for (const EvaluatorCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TParameterHolderV3 holder;
        TBaseParamItem *item = EvaluatorItem(holder, c);
        TCompPHSEnabledUsedMode settings;
        settings.SetUsedMode(c.Mode);
        settings.SetParamOnValue(c.On);
        settings.SetParamOffValue(c.Off);
        EXPECT_EQ(EvaluateEnabledUsedMode(settings, holder, *item), c.Verdict);
    }
}

TEST(EnabledUsedModeEvaluator, PointInTheTextIsTheUsersDecimalSeparator)
{
    // A default-constructed QLocale holds the current default. That default applies to the whole
    // process, so it is put back before the verdict is checked and later tests run with the old
    // one.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TParameterHolderV3 holder;
    TBaseParamItem *item = holder.Parameters()->Add(1, ptype_Float, 7, pst_NotSegmented);
    item->SetValueAsFloat(0.5);
    TCompPHSEnabledUsedMode settings;
    settings.SetUsedMode(tcpeUMode_UsedParamOnOffValueState);
    // German writes 0,5 with a comma, yet the setting written with a point must still match the
    // item's 0.5.
    settings.SetParamOnValue(QStringLiteral("0.5"));
    const EvalVerdict verdict = EvaluateEnabledUsedMode(settings, holder, *item);
    QLocale::setDefault(saved);
    EXPECT_EQ(verdict, EvalVerdict::Enable);
}

TEST(ParamItemBinding, ResolvesMovesAndForgetsItsItem)
{
    auto holder = std::make_unique<TParameterHolderV3>();
    TBaseParamItem *first = holder->Parameters()->Add(1, ptype_Float, 7, pst_NotSegmented);
    TBaseParamItem *second = holder->Parameters()->Add(2, ptype_Float, 8, pst_NotSegmented);
    QObject owner;
    TParamItemBinding binding(&owner);
    EXPECT_FALSE(binding.Resolve(holder.get())); // number -1: nothing
    // The answer tells whether the number changed, so setting 7 a second time gives false.
    EXPECT_TRUE(binding.SetParameterNumberID(7));
    EXPECT_FALSE(binding.SetParameterNumberID(7));
    EXPECT_TRUE(binding.Resolve(holder.get()));
    EXPECT_EQ(binding.Item(), first);
    EXPECT_EQ(first->LinkCount(), 1);
    // The new number moves the link when Resolve is called: the first item's count falls back to 0
    // and the second's rises to 1. A link that stayed behind would show in the first count.
    binding.SetParameterNumberID(8);
    binding.Resolve(holder.get());
    EXPECT_EQ(first->LinkCount(), 0);
    EXPECT_EQ(second->LinkCount(), 1);
    // Destroying the holder destroys the bound item too, so the binding must drop its pointer or
    // Item() would point to freed memory.
    holder.reset(); // the item announces its end
    EXPECT_EQ(binding.Item(), nullptr);
}
