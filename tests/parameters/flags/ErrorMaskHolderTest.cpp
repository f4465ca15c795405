/*
 * Checks a 32-bit error mask that works as a plain field or is bound to a float parameter item
 * found by its number in a parameter holder. Once bound, writes go through the item and its
 * changes are read back, while a second item can decide the Enabled state through a use mode.
 * ErrorMaskFixture builds both sides unbound; Bind and UseMode connect them when a test is ready,
 * because some tests need values set beforehand. The last tests destroy one side first and check
 * that the other keeps no link to it.
 */
#include "DevErrorMasksHolder.h"

#include "CompPHSettings.h"
#include "FlagsTestUtil.h"
#include "ParameterHolderV3.h"
#include "TestUtil.h"
#include "TypedParamItems.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int32_t ErrorMaskParam = 40;
constexpr int32_t ErrorMaskSwitchParam = 41;
constexpr int32_t ErrorMaskHalfParam = 42;

// A V3 holder with a float mask parameter, an integer switch parameter and a float
// parameter holding 0.5; an error-masks holder with a recorder on it.
struct ErrorMaskFixture
{
    // Both holders are held by pointer so that a test can destroy either one first.
    std::unique_ptr<TParameterHolderV3> Params = std::make_unique<TParameterHolderV3>();
    std::unique_ptr<TDevErrorMasksHolder> Holder = std::make_unique<TDevErrorMasksHolder>();
    // These three items belong to Params; the pointers must not be used once Params is reset or
    // the item is deleted.
    TFloatParamItem *Mask = nullptr;
    TIntegerParamItem *Switch = nullptr;
    TFloatParamItem *Half = nullptr;
    FlagsRecorder<TBaseDevErrorMasksEventLink> Log;

    ErrorMaskFixture()
    {
        TParameterItemsPHV3 *items = Params->Parameters();
        // The casts are unchecked: each is right only as long as the ptype argument names the
        // class it is cast to.
        Mask = static_cast<TFloatParamItem *>(items->Add(1, ptype_Float, ErrorMaskParam, pst_NotSegmented));
        Switch = static_cast<TIntegerParamItem *>(items->Add(2, ptype_Integer, ErrorMaskSwitchParam, pst_NotSegmented));
        Half = static_cast<TFloatParamItem *>(items->Add(3, ptype_Float, ErrorMaskHalfParam, pst_NotSegmented));
        Half->SetDecimalNum(1);
        Half->SetValue(0.5);
        Holder->RegisterLink(&Log.Link);
    }
    // Gives the number first, so that the mask item can be found when the holder is set. From then
    // on the mask takes the item's values.
    void Bind()
    {
        Holder->SetErrorMasksParamID(ErrorMaskParam);
        Holder->SetParameterHolder(Params.get());
    }
    // Fills in the settings before handing over the parameter holder. It does not set the mask's
    // own number, so without Bind only the Enabled state depends on an item.
    void UseMode(TCompPHEnabledUsedMode Mode, int32_t Number, const QString &On, const QString &Off)
    {
        TCompPHSEnabledUsedMode *settings = Holder->EnabledUsedModeSettings();
        settings->SetParameterNumberID(Number);
        settings->SetParamOnValue(On);
        settings->SetParamOffValue(Off);
        settings->SetUsedMode(Mode);
        Holder->SetParameterHolder(Params.get());
    }
};

// One row of the table; Name is shown when a check inside it fails.
struct ErrorMaskCase
{
    const char *Name;
    std::function<void(ErrorMaskFixture &)> Check;
};

// The table is built on the first call and then shared. The rows keep no state of their own, as
// each one works on the fixture passed in.
const std::vector<ErrorMaskCase> &ErrorMaskCases()
{
    static const std::vector<ErrorMaskCase> cases = {
        {"all 32 bits travel through the float item as 4294967295",
         [](ErrorMaskFixture &f) {
             f.Bind();
             f.Holder->SetErrorMasksValue(0xFFFFFFFFu);
             // The item has to keep the value in double precision: a 32-bit float would round
             // 4294967295 up to 4294967296 and the mask would not survive the trip.
             EXPECT_DOUBLE_EQ(f.Mask->Value(), 4294967295.0);
             EXPECT_EQ(f.Holder->ErrorMasksValue(), 0xFFFFFFFFu);
             bool bit = false;
             // Byte 3, bit 7 is mask bit 3 * 8 + 7 = 31, the highest one.
             EXPECT_TRUE(f.Holder->GetValue(3, 7, bit));
             EXPECT_TRUE(bit);
         }},
        {"the stored value again does nothing, even when the item changed meanwhile",
         [](ErrorMaskFixture &f) {
             f.Bind();
             f.Holder->SetErrorMasksValue(5);
             f.Log.Lines.clear();
             // Holds back the item's change notice, so the mask still remembers 5 while the item
             // already holds 7.
             f.Mask->BeginUpdate();
             f.Mask->SetValueInStr(QStringLiteral("7"));
             // Compared with the remembered 5, not with the item, so nothing is written and the 7
             // stays.
             f.Holder->SetErrorMasksValue(5);
             EXPECT_TRUE(f.Log.Lines.isEmpty());
             EXPECT_DOUBLE_EQ(f.Mask->Value(), 7.0);
             f.Mask->EndUpdate(); // the item's change re-reads it
             EXPECT_EQ(f.Holder->ErrorMasksValue(), 7u);
             // At least one event; the exact number is not part of the rule.
             EXPECT_GE(f.Log.CountOf("value"), 1);
         }},
        {"without an item the masks are plain fields; binding takes the item's values",
         [](ErrorMaskFixture &f) {
             f.Holder->SetErrorMasksValue(0x1234);
             f.Holder->SetSavedErrorMasksValue(0x55);
             EXPECT_EQ(f.Holder->ErrorMasksValue(), 0x1234u);
             // Three different numbers show that value, saved value and default are each taken
             // from their own source. The 0x1234 and 0x55 set before are replaced on binding.
             f.Mask->SetValue(9);
             f.Mask->SetSavedValue(3);
             f.Mask->SetDefaultValue(1);
             f.Bind();
             EXPECT_EQ(f.Holder->ErrorMasksParamItem(), f.Mask);
             EXPECT_EQ(f.Holder->ErrorMasksValue(), 9u);
             EXPECT_EQ(f.Holder->SavedErrorMasksValue(), 3u);
             EXPECT_EQ(f.Holder->DefaultErrorMasksValue(), 1u);
             EXPECT_FALSE(f.Holder->DownloadedOk());
         }},
        {"byte 4 is refused; bit 7 of byte 1 is mask bit 15",
         [](ErrorMaskFixture &f) {
             uint8_t v = 0;
             // A 32-bit mask has bytes 0 to 3.
             EXPECT_FALSE(f.Holder->GetValue(4, v));
             EXPECT_FALSE(f.Holder->SetValue(4, 1));
             // Bit 1 * 8 + 7 = 15, and 2 to the power of 15 is 32768.
             EXPECT_TRUE(f.Holder->SetValue(1, 7, true));
             EXPECT_EQ(f.Holder->ErrorMasksValue(), 32768u);
         }},
        {"outside mode Off the use-mode item alone decides Enabled",
         [](ErrorMaskFixture &f) {
             f.Holder->SetEnabled(true);
             EXPECT_TRUE(f.Holder->Enabled());
             f.UseMode(tcpeUMode_UsedEnabledState, ErrorMaskSwitchParam, QString(), QString());
             // In this mode the holder's own setter has no effect: the state follows whether the
             // switch item is enabled, which it still is.
             f.Holder->SetEnabled(false);
             EXPECT_TRUE(f.Holder->Enabled());
             f.Switch->SetEnabled(false);
             EXPECT_FALSE(f.Holder->Enabled());
             f.Holder->EnabledUsedModeSettings()->SetUsedMode(tcpeUMode_Off);
             // Back in mode Off, the holder's own setter counts again.
             f.Holder->SetEnabled(true);
             EXPECT_TRUE(f.Holder->Enabled());
         }},
        {"on 1 and off 0 leave Enabled at 2; on 1 alone disables",
         [](ErrorMaskFixture &f) {
             f.Switch->SetValue(2);
             f.Holder->SetEnabled(true);
             f.UseMode(tcpeUMode_UsedParamOnOffValueState, ErrorMaskSwitchParam, QStringLiteral("1"),
                       QStringLiteral("0"));
             // The value 2 equals neither text, so the state set before is kept.
             EXPECT_TRUE(f.Holder->Enabled());
             // With no off text, whatever differs from the on text means disabled: 2 gives false,
             // and 1 further down gives true.
             f.Holder->EnabledUsedModeSettings()->SetParamOffValue(QString());
             EXPECT_FALSE(f.Holder->Enabled());
             f.Switch->SetValue(1);
             EXPECT_TRUE(f.Holder->Enabled());
         }},
        {"switching the holder use off and on leaves the holder unbound",
         [](ErrorMaskFixture &f) {
             f.Bind();
             f.Holder->SetParameterHolderUsedOn(false);
             // Switching the use on again does not bring the old holder back; it has to be set
             // anew. The link count of 0 shows that the item has let go as well.
             f.Holder->SetParameterHolderUsedOn(true);
             EXPECT_EQ(f.Holder->ParameterHolder(), nullptr);
             EXPECT_EQ(f.Holder->ErrorMasksParamItem(), nullptr);
             EXPECT_EQ(f.Mask->LinkCount(), 0);
         }},
        {"a holder without bits counts as all downloaded",
         [](ErrorMaskFixture &f) { EXPECT_TRUE(f.Holder->IsAllByteDownlowdedOk()); }},
        {"a text the item refuses leaves the mask reading what the item kept",
         [](ErrorMaskFixture &f) {
             auto *rule = f.Mask->MaxMinValueLimit1();
             rule->SetMaxValue(100.0);
             rule->SetMaxValueCheckOn(true);
             // Makes the item refuse a value above its limit of 100 rather than take it.
             f.Mask->SetDisabledWrongValueAssigment(true);
             f.Bind();
             f.Holder->SetErrorMasksValue(40);
             // The item keeps 40, and the mask reads that back instead of holding on to the 500 it
             // was asked to store, so the two cannot drift apart.
             f.Holder->SetErrorMasksValue(500);
             EXPECT_DOUBLE_EQ(f.Mask->Value(), 40.0);
             EXPECT_EQ(f.Holder->ErrorMasksValue(), 40u);
         }},
    };
    return cases;
}

} // namespace

TEST(ErrorMaskHolder, EdgeCasesHold)
{
    for (const ErrorMaskCase &c : ErrorMaskCases()) {
        SCOPED_TRACE(c.Name);
        // A new fixture for each row, so bindings and values do not carry over to the next.
        ErrorMaskFixture fixture;
        c.Check(fixture);
    }
}

TEST(ErrorMaskHolder, OnTextWithAPointMatchesUnderADecimalComma)
{
    const testutil::TLocaleGuard comma(QLocale(QLocale::German, QLocale::Germany));
    ErrorMaskFixture f;
    // Starts disabled, so the true below can only come from the on text matching.
    f.Holder->SetEnabled(false);
    // German number texts use a comma, as in 0,5, yet the on text written with a point must still
    // match the value 0.5.
    f.UseMode(tcpeUMode_UsedParamOnOffValueState, ErrorMaskHalfParam, QStringLiteral("0.5"), QString());
    EXPECT_TRUE(f.Holder->Enabled());
}

TEST(ErrorMaskHolder, OwnHandlersFollowTheLinks)
{
    ErrorMaskFixture f;
    QStringList order;
    f.Log.Link.SetOnValueChanged([&](QObject *) { order << "link value"; });
    f.Holder->SetOnValueChanged([&](QObject *) { order << "own value"; });
    f.Holder->SetOnChanged([&](QObject *) { order << "own changed"; });
    // Nothing is bound here. One write raises the value event twice and the changed event once at
    // the end, and in each round the registered link hears of it before the holder's own handler.
    f.Holder->SetErrorMasksValue(3);
    EXPECT_EQ(order, QStringList({"link value", "own value", "link value", "own value", "own changed"}));
}

TEST(ErrorMaskHolder, BitsAndCopiesWorkOverTheMask)
{
    ErrorMaskFixture f;
    TErrorMasksBitsItems *bits = f.Holder->ErrorMasksBits();
    // Byte 0, bit 0: setting this item gives the mask value 1.
    TErrorMasksBitsItem *noEcho = bits->AddNewItem(0, 0, true, true, QStringLiteral("No echo"), QString(), 2);
    bits->SetMaxItemCount(16);
    bits->LockAddingNewItem();
    EXPECT_EQ(noEcho->ErrorMasksHolderObj(), f.Holder.get());
    EXPECT_EQ(noEcho->ErrorClassID(), 2);
    noEcho->SetValue(true);
    EXPECT_EQ(f.Holder->ErrorMasksValue(), 1u);
    EXPECT_TRUE(f.Holder->ValueChanged());
    EXPECT_TRUE(noEcho->Modified());
    // Makes the current mask the saved one, so the bit no longer counts as modified.
    f.Holder->SetValueOkSavedAndDownloadedOk();
    EXPECT_FALSE(noEcho->Modified());
    EXPECT_TRUE(noEcho->DownloadedOk());
    EXPECT_EQ(f.Holder->SavedErrorMasksValue(), 1u);
    f.Holder->SetErrorMasksValue(0);
    // Brings back the saved 1 after the mask was cleared, and the bit item follows.
    f.Holder->SetValueToSaved();
    EXPECT_TRUE(noEcho->Value());

    TDevErrorMasksHolder copy;
    copy.Assign(f.Holder.get());
    EXPECT_EQ(copy.ErrorMasksValue(), 1u);
    ASSERT_EQ(copy.ErrorMasksBits()->Count(), 1);
    // The copied bit must point to the copy; with the source as its holder it would read and write
    // the wrong mask.
    EXPECT_EQ(copy.ErrorMasksBits()->GetItem(0)->ErrorMasksHolderObj(), &copy);
    EXPECT_TRUE(copy.ErrorMasksBits()->GetItem(0)->Value());
}

TEST(ErrorMaskHolder, ParameterHolderGoingFirstLeavesNothingBehind)
{
    ErrorMaskFixture f;
    f.Bind();
    f.UseMode(tcpeUMode_UsedEnabledState, ErrorMaskSwitchParam, QString(), QString());
    f.Params.reset();
    EXPECT_EQ(f.Holder->ParameterHolder(), nullptr);
    EXPECT_EQ(f.Holder->ErrorMasksParamItem(), nullptr);
    EXPECT_EQ(f.Holder->EnabledUsedModeSettingsParamItem(), nullptr);
    // With the parameters gone the mask is a plain field again and can still be written.
    f.Holder->SetErrorMasksValue(6);
    EXPECT_EQ(f.Holder->ErrorMasksValue(), 6u);
}

TEST(ErrorMaskHolder, BoundItemGoingFirstIsForgotten)
{
    ErrorMaskFixture f;
    f.Bind();
    f.Holder->SetErrorMasksValue(12);
    f.Params->Parameters()->Delete(f.Mask->Index());
    EXPECT_EQ(f.Holder->ErrorMasksParamItem(), nullptr);
    // Losing the item does not lose the value: the mask keeps the last 12.
    EXPECT_EQ(f.Holder->ErrorMasksValue(), 12u);
}

TEST(ErrorMaskHolder, HolderGoingFirstUnregistersFromTheItems)
{
    ErrorMaskFixture f;
    f.Bind();
    f.UseMode(tcpeUMode_UsedEnabledState, ErrorMaskSwitchParam, QString(), QString());
    // One link on each item, the mask's and the use mode's; both must be gone after the holder is
    // destroyed.
    EXPECT_EQ(f.Mask->LinkCount(), 1);
    EXPECT_EQ(f.Switch->LinkCount(), 1);
    f.Holder.reset();
    EXPECT_EQ(f.Mask->LinkCount(), 0);
    EXPECT_EQ(f.Switch->LinkCount(), 0);
    f.Mask->SetValue(3); // nothing is called on the freed holder
    f.Params->Parameters()->Changed();
}
