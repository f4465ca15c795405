/*
 * Tests two controls that each show one part of a mask holder: a combo box for the named values of
 * a feature digit and a check box for a single error bit. A fixture builds the holder, its items
 * and the bound control on a shown host. The tests then work from either side, changing the item
 * to see the control follow, or choosing and clicking to see the holder written. They also take
 * the item or the whole holder away, after which the control must keep what it shows and write
 * nowhere. Saved mode differs between the two: the combo box becomes read-only, while the check
 * box writes the saved bit.
 */
#include "MyEMHCheckBox.h"
#include "MyFeFHComboBox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A feature-flags holder with digit 1 (byte 0, bits 3..0) named "Enabled
// flow"=0 / "Disabled flow"=1, and a combo box bound to it on a shown host.
struct TFeFHFixture
{
    // Declared first and so destroyed last: at teardown the holder goes while the combo box, a
    // child of the host, is still alive and bound to it.
    QWidget Host;
    std::unique_ptr<TDevFeatureFlagsHolder> Holder = std::make_unique<TDevFeatureFlagsHolder>();
    TFeatureDigitsItem *Digit = nullptr;
    TMyFeFHComboBox *Combo = new TMyFeFHComboBox(&Host);

    explicit TFeFHFixture(bool Immediate = true)
    {
        new QVBoxLayout(&Host);
        Host.layout()->addWidget(Combo);
        // The digit and its names are complete before the holder is set, because later name
        // changes reach the combo box only at its next refresh.
        Digit = AddDigit(1, 0);
        Digit->AddNewValueNameListItemTo(0, QStringLiteral("Enabled flow"), 0);
        Digit->AddNewValueNameListItemTo(1, QStringLiteral("Disabled flow"), 1);
        Combo->CFeatureFlagsSettings()->SetImmediatelyRefreshFromEdit(Immediate);
        Combo->CFeatureFlagsSettings()->SetDigitID(1);
        Combo->SetDevFeaturesFlagsHolder(Holder.get());
        Host.show();
    }
    TFeatureDigitsItem *AddDigit(int32_t DigitID, uint8_t ByteIndex)
    {
        return Holder->FeatureFlagsDigits()->AddNewItem(DigitID, 0, ByteIndex, 3, 4, true, true, QStringLiteral("Flow"));
    }
    // The user picks a line.
    void Choose(int Index)
    {
        // Qt sends activated for a user's pick but not for setCurrentIndex, so the signal is
        // emitted by hand.
        Combo->setCurrentIndex(Index);
        emit Combo->activated(Index);
    }
    void LeaveFocus()
    {
        // Sending the event directly avoids depending on the test window really having the focus.
        // sendEvent returns after delivery, so the event can live on the stack.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(Combo, &out);
    }
};

} // namespace

TEST(FeFHComboBox, OneLinePerValueNameWithBlankForEmptyCaption)
{
    TFeFHFixture f;
    f.Digit->AddNewValueNameListItemTo(2, QString(), 2);
    f.Digit->AddNewValueNameListItemTo(3, QStringLiteral("Enabled flow"), 3); // same caption: its own line
    f.Combo->UpdateFromFeatureDigit(); // value names change without notice; the next refresh sees them
    // Each line reads caption=value, and an empty caption becomes one blank. Lines are not merged
    // by caption, so value 3 keeps a line apart from value 0.
    EXPECT_EQ(f.Combo->Items(), QStringList({"Enabled flow=0", "Disabled flow=1", " =2", "Enabled flow=3"}));
    EXPECT_EQ(f.Combo->ItemIndex(), 0);
    EXPECT_TRUE(f.Combo->isEnabled());
}

TEST(FeFHComboBox, UnnamedValueAndUnreadableDigitKeepTheLine)
{
    TFeFHFixture f;
    f.Digit->SetValue(1);
    EXPECT_EQ(f.Combo->Caption(), QStringLiteral("Disabled flow"));
    // The list has no line for 2, so the line for 1 stays chosen instead of the choice being
    // cleared.
    f.Digit->SetValue(2); // no name
    EXPECT_EQ(f.Combo->ItemIndex(), 1);
    // A digit in a byte the holder cannot read reads -1.
    TFeatureDigitsItem *unreadable = f.AddDigit(2, 30);
    unreadable->AddNewValueNameListItemTo(0, QStringLiteral("Enabled flow"), 0);
    unreadable->AddNewValueNameListItemTo(1, QStringLiteral("Disabled flow"), 1);
    ASSERT_EQ(unreadable->Value(), -1);
    f.Combo->CFeatureFlagsSettings()->SetDigitID(2);
    EXPECT_EQ(f.Combo->FeatureDigitsItem(), unreadable);
    // The new digit's -1 matches neither of its lines, so index 1 survives the change of digit.
    EXPECT_EQ(f.Combo->ItemIndex(), 1);
}

TEST(FeFHComboBox, RebuildKeepsTheOldValueWhenTheNewListHasIt)
{
    TFeFHFixture f;
    f.Digit->SetValue(1);
    // Two more lists in group 0: one with the value 1, one without.
    f.Digit->AddNewValueNameListItemTo(0, QStringLiteral("Group0"), true, 1, 1, QStringLiteral("Off"));
    f.Digit->AddNewValueNameListItemTo(0, QStringLiteral("Group0"), true, 5, 5, QStringLiteral("Five"));
    // The digit still holds 1. List 1 names that value, so the rebuilt box finds it again under
    // its new caption.
    f.Digit->SetSelectedValueNameListIndex(1);
    EXPECT_EQ(f.Combo->Items(), QStringList({"Off=1"}));
    EXPECT_EQ(f.Combo->LoadedValueNameListIndex(), 1);
    EXPECT_EQ(f.Combo->Caption(), QStringLiteral("Off"));
    // List 2 has only the value 5, so after this rebuild nothing is chosen. That differs from an
    // unnamed value within an unchanged list, where the old line stays.
    f.Digit->SetSelectedValueNameListIndex(2);
    EXPECT_EQ(f.Combo->Items(), QStringList({"Five=5"}));
    EXPECT_EQ(f.Combo->ItemIndex(), -1);
}

TEST(FeFHComboBox, SavedModeIsReadOnlyShowsSavedValueAndNeverWrites)
{
    TFeFHFixture f;
    // The saved value is 1 while the current one stays 0, so the caption tells which of the two is
    // shown.
    f.Digit->SetSavedValue(1);
    f.Combo->CFeatureFlagsSettings()->SetSavedValueModeOn(true);
    EXPECT_TRUE(f.Combo->ReadOnly());
    EXPECT_EQ(f.Combo->Caption(), QStringLiteral("Disabled flow"));
    // This emits the signal directly and so gets past the read-only state of the list; the write
    // path itself has to refuse.
    f.Choose(0);
    EXPECT_EQ(f.Digit->SavedValue(), 1);
    EXPECT_EQ(f.Digit->Value(), 0);
    EXPECT_FALSE(f.Digit->Modified());
}

TEST(FeFHComboBox, ChoosingWritesTheDigitAndBoldShowsModified)
{
    TFeFHFixture f;
    int valueChanges = 0;
    TBaseDevFeatureFlagsEventLink link;
    link.SetOnValueChanged([&](QObject *) { ++valueChanges; });
    f.Holder->RegisterLink(&link);
    // Choosing the value the digit already has is no change: no notice, no modified mark, no bold.
    f.Choose(0); // the current value
    EXPECT_EQ(valueChanges, 0);
    EXPECT_FALSE(f.Digit->Modified());
    EXPECT_FALSE(f.Combo->font().bold());
    f.Choose(1);
    EXPECT_EQ(f.Digit->Value(), 1);
    EXPECT_TRUE(f.Digit->Modified());
    EXPECT_TRUE(f.Combo->font().bold());
    // Bold follows the modified state, so marking the holder as saved clears it while the box is
    // otherwise left alone.
    f.Holder->SetValueOkSaved();
    EXPECT_FALSE(f.Combo->font().bold());
    // The link is a local declared after the fixture and dies before the holder, so it must be
    // taken off the holder first.
    f.Holder->UnRegisterLink(&link);
}

TEST(FeFHComboBox, WithoutImmediateWritesOnLeavingOnly)
{
    TFeFHFixture f(false);
    // The choice stays in the box alone until the focus leaves, which is when the digit goes from
    // 0 to 1.
    f.Choose(1);
    EXPECT_EQ(f.Digit->Value(), 0);
    f.LeaveFocus();
    EXPECT_EQ(f.Digit->Value(), 1);
}

TEST(FeFHComboBox, StateFollowsTheDigit)
{
    TFeFHFixture f;
    f.Digit->SetEnabled(false);
    EXPECT_FALSE(f.Combo->isEnabled());
    // Used state drives visibility and enabled state drives editing; the two are independent, so
    // both are restored before the last check.
    f.Digit->SetUsedOn(false);
    EXPECT_TRUE(f.Combo->isHidden());
    f.Digit->SetUsedOn(true);
    f.Digit->SetEnabled(true);
    EXPECT_TRUE(f.Combo->isVisible() && f.Combo->isEnabled());
}

TEST(FeFHComboBox, ShrinkingTheDigitsUnbindsCleanlyAndANewDigitIsFound)
{
    TFeFHFixture f;
    // This removes the digit itself, so f.Digit must not be used from here on.
    f.Holder->FeatureFlagsDigits()->SetItemCountSize(0);
    EXPECT_EQ(f.Combo->FeatureDigitsItem(), nullptr);
    EXPECT_FALSE(f.Combo->isEnabled());
    f.Combo->CFeatureFlagsSettings()->SetCheckUsedState(false); // refresh with nothing bound
    f.Choose(1);                                                 // writes nowhere
    // A digit added under the wanted ID is bound again without any call on the combo box or its
    // settings.
    TFeatureDigitsItem *again = f.AddDigit(1, 0);
    EXPECT_EQ(f.Combo->FeatureDigitsItem(), again);
}

TEST(FeFHComboBox, FreedHolderLeavesTheBoxUnboundAsShown)
{
    TFeFHFixture f;
    f.Digit->SetValue(1);
    f.Holder.reset();
    EXPECT_EQ(f.Combo->DevFeaturesFlagsHolder(), nullptr);
    EXPECT_EQ(f.Combo->FeatureDigitsItem(), nullptr);
    EXPECT_EQ(f.Combo->Caption(), QStringLiteral("Disabled flow"));
    // With no holder a choice still moves the box's own line, and neither the choice nor leaving
    // the focus may try to write.
    f.Choose(0);
    f.LeaveFocus();
    EXPECT_EQ(f.Combo->Caption(), QStringLiteral("Enabled flow"));
}

namespace {

// An error-masks holder with bits 7 and 15 and a check box on a shown host.
struct TEMHFixture
{
    // The same order as above: the host outlives the holder, so the check box sees its holder go
    // first.
    QWidget Host;
    std::unique_ptr<TDevErrorMasksHolder> Holder = std::make_unique<TDevErrorMasksHolder>();
    TErrorMasksBitsItem *Bit7 = nullptr;
    TErrorMasksBitsItem *Bit15 = nullptr;
    TMyErrorMasksCheckBox *Box = new TMyErrorMasksCheckBox(&Host);

    TEMHFixture()
    {
        new QVBoxLayout(&Host);
        Host.layout()->addWidget(Box);
        Box->setText(QStringLiteral("Own caption"));
        auto *bits = Holder->ErrorMasksBits();
        Bit7 = bits->AddNewItem(0, 7, true, true, QStringLiteral("Bit 7"), QString(), -1);
        Bit15 = bits->AddNewItem(1, 7, true, true, QStringLiteral("Bit 15"), QString(), -1);
        // The box names its bit by byte and bit within the byte, which makes 1 * 8 + 7 = 15.
        Box->CEMHSettings()->SetByteIndexID(1);
        Box->CEMHSettings()->SetBitIndexIDAtByte(7);
        Box->SetDevErrorMasksHolder(Holder.get());
        Host.show();
    }
    // The click goes near the left edge at mid height, where the indicator is drawn; the layout
    // can stretch the box so that its centre is blank.
    void Click() { QTest::mouseClick(Box, Qt::LeftButton, {}, QPoint(8, Box->height() / 2)); }
};

} // namespace

TEST(ErrorMasksCheckBox, ByteAndBitIndexBindBit15AndKeepTheOwnCaption)
{
    TEMHFixture f;
    EXPECT_EQ(f.Box->CEMHSettings()->BitID(), 15);
    EXPECT_EQ(f.Box->ErrorMasksBitsItem(), f.Bit15);
    // Binding must not replace the text set on the box with the bit's name.
    EXPECT_EQ(f.Box->text(), QStringLiteral("Own caption"));
    // 0x8000 is 1 shifted left by 15, so only bit 15 is set.
    f.Holder->SetErrorMasksValue(0x8000);
    EXPECT_TRUE(f.Box->GetIsChecked());
}

TEST(ErrorMasksCheckBox, ClickWritesTheBitAndShowsModified)
{
    TEMHFixture f;
    f.Click();
    EXPECT_TRUE(f.Bit15->Value());
    EXPECT_EQ(f.Holder->ErrorMasksValue(), 0x8000u);
    EXPECT_TRUE(f.Box->font().bold());
    EXPECT_EQ(f.Box->LastBeforeState(), Qt::Checked);
    f.Click();
    EXPECT_FALSE(f.Bit15->Value());
}

TEST(ErrorMasksCheckBox, ReadOnlyBitRefusesEveryChange)
{
    TEMHFixture f;
    f.Bit15->SetReadOnly(true);
    // A mouse click, a set from code and a toggle are all tried, since the read-only rule covers
    // program calls as well as the user.
    f.Click();
    f.Box->SetChecked(true);
    f.Box->Toggle();
    EXPECT_FALSE(f.Box->GetIsChecked());
    EXPECT_FALSE(f.Bit15->Value());
    EXPECT_FALSE(f.Bit15->Modified());
}

TEST(ErrorMasksCheckBox, SavedModeShowsAndWritesTheSavedBit)
{
    TEMHFixture f;
    // Only the saved mask has the bit; the current mask stays 0 to the end, which shows that
    // clicks in this mode reach the saved side alone.
    f.Holder->SetSavedErrorMasksValue(0x8000);
    f.Box->CEMHSettings()->SetSavedValueModeOn(true);
    EXPECT_TRUE(f.Box->GetIsChecked());
    f.Click();
    EXPECT_FALSE(f.Bit15->SavedValue());
    EXPECT_FALSE(f.Bit15->Value());
    f.Click();
    EXPECT_TRUE(f.Bit15->SavedValue());
    EXPECT_EQ(f.Holder->ErrorMasksValue(), 0u);
}

TEST(ErrorMasksCheckBox, GrayedWritesFalse)
{
    for (bool allowGrayed : {false, true}) {
        SCOPED_TRACE(allowGrayed);
        TEMHFixture f;
        f.Box->setTristate(allowGrayed);
        // Starting from a set bit makes the write of false visible.
        f.Bit15->SetValue(true);
        ASSERT_TRUE(f.Box->GetIsChecked());
        // A bit has no third state, so grayed is written as false. The box shows grayed only if it
        // allows three states and otherwise falls back to unchecked.
        f.Box->SetState(Qt::PartiallyChecked);
        EXPECT_FALSE(f.Bit15->Value());
        EXPECT_EQ(f.Box->GetIsState(), allowGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
    }
}

TEST(ErrorMasksCheckBox, FreedHolderOrBitLeavesTheBoxAsShown)
{
    TEMHFixture f;
    f.Bit15->SetValue(true);
    // The size of 1 keeps bit 7 only, so f.Bit15 must not be used after this. Adding the same byte
    // and bit again binds the box to the new item.
    f.Holder->ErrorMasksBits()->SetItemCountSize(1); // bit 15 goes
    EXPECT_EQ(f.Box->ErrorMasksBitsItem(), nullptr);
    f.Holder->ErrorMasksBits()->AddNewItem(1, 7, true, true, QStringLiteral("Bit 15"), QString(), -1);
    EXPECT_NE(f.Box->ErrorMasksBitsItem(), nullptr);
    EXPECT_TRUE(f.Box->GetIsChecked());
    // The enabled state is recorded first because the rule is that freeing the holder leaves it
    // unchanged, whichever it was.
    const bool enabled = f.Box->isEnabled();
    f.Holder.reset();
    EXPECT_EQ(f.Box->DevErrorMasksHolder(), nullptr);
    EXPECT_EQ(f.Box->ErrorMasksBitsItem(), nullptr);
    EXPECT_TRUE(f.Box->GetIsChecked());
    EXPECT_EQ(f.Box->isEnabled(), enabled);
    f.Click(); // no holder: only the box changes
    EXPECT_FALSE(f.Box->GetIsChecked());
}
