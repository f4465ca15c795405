/*
 * Drives the threshold item edit frame, and the dialog offering the same edits, without a user:
 * tests set edits and click buttons, then read back the item, the info parameters and a count of
 * recalculation requests. Item edits in the frame reach the item at once, while the offset edits
 * reach the parameters only through ApplyToParamItemsTo. The fixture's storage and settings set
 * own the objects the frame points at, so several tests free them under it. Dialogs that block are
 * answered by a callback registered before they open. Two plain tests cover the value conversions
 * on their own.
 */
#include "EchoInfoStorageHolder.h"
#include "ListViewLogic.h"
#include "ModalDialogHelper.h"
#include "MySpinEdit.h"
#include "ThresholdSettings.h"
#include "ThresholdSettingsItemEditForm.h"
#include "ThresholdSettingsItemEditFrame.h"
#include "ThresholdSettingsListView.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

// A main point and a mask item in a set, and a storage with P35 and its two auxiliary
// values besides the default info parameters.
struct TThsEditFixture : public ::testing::Test
{
    TThsEditFixture()
    {
        TThresholdSettingsItems *items = Set.ThresholdSettingsItems();
        Main = items->AddNewItem(1, true, QStringLiteral("Start"), 1);
        Main->SetDistValue(1.5);
        Main->SetADCValue(100);
        Mask = items->AddNewItem(2, true, QStringLiteral("Mask 1"), 2);
        Mask->SetWidthCoarse(9);
        // Starts both items unmodified, so a Modified() seen later can only come from what the
        // test itself did.
        items->SetAllItemModifyState(false);
        TEchoMapInfoParamItems *params = Storage.EchoInfoParameters();
        P35 = params->AddNew(35, pdst_NotSegmented, true, nullptr, QStringLiteral("P35"), 1, 0xC0FF);
        Aux1 = params->AddNew(4000, pdst_NotSegmented, true, nullptr, QStringLiteral("A1"), 1, 0xC0FF);
        Aux2 = params->AddNew(4001, pdst_NotSegmented, true, nullptr, QStringLiteral("A2"), 1, 0xC0FF);
        P35->SetValue(11.0);
        // The starting 11 must not count as a change, because one test checks how an unchanged P35
        // is treated.
        P35->SetValueChanged(false);
        // Only counts the requests, so a test can tell one recalculation from none or from
        // several.
        Storage.SetOnStartReCalcThreholdMaps([this](QObject *) { ++Recalcs; });
    }

    TEchoInfoStorageHolder Storage;
    TThresholdSettings Set;
    // These pointers own nothing: Set owns the two items and Storage the three parameters. Once a
    // test deletes an object through its collection, the pointer here dangles and must not be
    // followed.
    TThresholdSettingsItem *Main = nullptr;
    TThresholdSettingsItem *Mask = nullptr;
    TEchoMapInfoParamItem *P35 = nullptr;
    TEchoMapInfoParamItem *Aux1 = nullptr;
    TEchoMapInfoParamItem *Aux2 = nullptr;
    int Recalcs = 0;
};

// The quotient is rounded to the nearest integer, and an exact half goes to the even neighbour: 7
// / 2.5 = 2.8 gives 3, 5 / 2 = 2.5 gives 2, 7 / 2 = 3.5 gives 4. A divisor of zero, NaN or
// infinity is refused.
TEST(ThresholdItemEdits, P35IsTheOffsetOverTheSecondValueRoundedHalfToEven)
{
    const struct
    {
        double offset, divisor;
        bool taken;
        double p35;
    } cases[] = {
        {7, 2.5, true, 3},  {5, 2, true, 2}, {7, 2, true, 4}, {-7, 2.5, true, -3},
        {7, 0, false, 11},  {7, std::numeric_limits<double>::quiet_NaN(), false, 11},
        {7, std::numeric_limits<double>::infinity(), false, 11},
    };
    for (const auto &c : cases) {
        // Preset to a value that no accepted case yields, so a refused divisor shows up as an 11
        // left untouched.
        double p35 = 11;
        EXPECT_EQ(InterfaceOffsetToP35(c.offset, c.divisor, p35), c.taken) << c.offset << " " << c.divisor;
        EXPECT_EQ(p35, c.p35) << c.offset << " " << c.divisor;
    }
}

// The fraction is cut off, not rounded, and the result is held within 0 to 65535: 12.9 becomes 12,
// -3.5 becomes 0 and 70000 becomes 65535. The distance in physical units is no integer field and
// keeps its 2.75.
TEST(ThresholdItemEdits, IntegersAreTruncatedAndHeldInAWord)
{
    TThresholdSettings set;
    TThresholdSettingsItem *item = set.ThresholdSettingsItems()->AddNewItem(1, false, QStringLiteral("x"), 1);
    TThresholdItemEditValues v;
    v.Enabled = true;
    v.DistCoarse = 12.9;
    v.ADCValue = -3.5;
    v.WidthCoarse = 70000;
    v.DistValue = 2.75;
    const QString name = QStringLiteral("named");
    EXPECT_TRUE(WriteThresholdItemEdits(item, v, &name));
    EXPECT_EQ(item->DistCoarse(), 12);
    EXPECT_EQ(item->ADCValue(), 0);
    EXPECT_EQ(item->WidthCoarse(), 65535);
    EXPECT_EQ(item->DistValue(), 2.75);
    EXPECT_TRUE(item->Enabled());
    EXPECT_TRUE(item->Modified());
    EXPECT_EQ(item->CaptionName(), name);
    // A null item is reported by the return value. The name argument is optional; this call leaves
    // it out.
    EXPECT_FALSE(WriteThresholdItemEdits(nullptr, v));
}

// Loading the item into the frame must not look like typing, so the counter and the modified mark
// are checked before the edit as well as after it. The ADC value, which was not edited, has to
// survive the write.
TEST_F(TThsEditFixture, TypingADistanceWritesItMarksModifiedAndAsksOneRecomputation)
{
    TThresholdSettingsItemEditFrame frame;
    frame.SetEchoInfoStorageHolder(&Storage);
    frame.SetThresholdSettingsItem(Main);
    EXPECT_EQ(frame.DistanceSPE->Value(), 1.5);
    EXPECT_EQ(Recalcs, 0);
    EXPECT_FALSE(Main->Modified());
    frame.DistanceSPE->SetValue(2.25);
    EXPECT_EQ(Main->DistValue(), 2.25);
    EXPECT_TRUE(Main->Modified());
    EXPECT_EQ(Recalcs, 1);
    EXPECT_EQ(Main->ADCValue(), 100);
}

// A width belongs to mask items only. Main is in group 1, so both width edits are disabled for it;
// Mask is in group 2, so they are enabled. Selection moves along with the item given to the frame:
// the old one is deselected and the new one selected.
TEST_F(TThsEditFixture, WidthEditsFollowTheItemKindAndFillingNeverWritesBack)
{
    TThresholdSettingsItemEditFrame frame;
    frame.SetEchoInfoStorageHolder(&Storage);
    frame.SetThresholdSettingsItem(Main);
    EXPECT_TRUE(Main->Selected());
    EXPECT_FALSE(frame.WithCoarseValueSPE->isEnabled());
    EXPECT_FALSE(frame.DistWidthSPE->isEnabled());
    EXPECT_TRUE(frame.DistanceSPE->isEnabled());
    EXPECT_EQ(frame.SelectedThresholdItemNameValueLabel->text(), QStringLiteral("Start"));
    frame.SetThresholdSettingsItem(Mask);
    EXPECT_FALSE(Main->Selected());
    EXPECT_TRUE(Mask->Selected());
    EXPECT_TRUE(frame.WithCoarseValueSPE->isEnabled());
    EXPECT_TRUE(frame.DistWidthSPE->isEnabled());
    EXPECT_EQ(frame.WithCoarseValueSPE->Value(), 9);
    Mask->SetDistValue(4.0); // a change of the item refills, without writing back
    EXPECT_EQ(frame.DistanceSPE->Value(), 4.0);
    EXPECT_FALSE(Main->Modified());
    EXPECT_FALSE(Mask->Modified());
    EXPECT_EQ(Recalcs, 0);
}

// The frame is not shown here, so isVisible() would be false for every child. isHidden() tells
// whether a panel itself was hidden, which is what the frame switches.
TEST_F(TThsEditFixture, ClearingTheItemShowsTheNotSelectedPanel)
{
    TThresholdSettingsItemEditFrame frame;
    frame.SetEditAllFieldsEnabled(true);
    frame.SetThresholdSettingsItem(Mask);
    EXPECT_TRUE(frame.TopTopPanel->isHidden());
    EXPECT_FALSE(frame.TopPanel3->isHidden());
    frame.SetThresholdSettingsItem(nullptr);
    EXPECT_FALSE(Mask->Selected());
    EXPECT_FALSE(frame.TopTopPanel->isHidden());
    for (QWidget *panel : {frame.TopPanel1, frame.TopPanel2, frame.TopPanel3}) {
        EXPECT_TRUE(panel->isHidden());
    }
    EXPECT_EQ(frame.SelectedThresholdItemNameValueLabel->text(), QStringLiteral("-"));
    EXPECT_FALSE(frame.EnabledCheckBox->isEnabled());
}

// The main offset edit mirrors the parameter at index 5, and the interface offset edit mirrors the
// first auxiliary value. Applying divides that offset by the second auxiliary value: 7 / 2.5 =
// 2.8, stored in P35 as 3.
TEST_F(TThsEditFixture, OffsetEditsShowAndWriteTheParameters)
{
    TThresholdSettingsItemEditFrame frame;
    Storage.EchoInfoParameters()->GetItem(5)->SetValue(30.0);
    Aux1->SetValue(7.0);
    Aux2->SetValue(2.5);
    EXPECT_TRUE(frame.InterfaceOffsetValueCaptionLabel->isHidden());
    frame.SetEchoInfoStorageHolder(&Storage);
    frame.IntfMainTHOffsetValueSPE->show();
    EXPECT_EQ(frame.MainTHOffsetValueSPE->Value(), 30);
    EXPECT_EQ(frame.IntfMainTHOffsetValueSPE->Value(), 7);
    EXPECT_FALSE(frame.InterfaceOffsetValueCaptionLabel->isHidden());
    EXPECT_FALSE(frame.MainTHOffsetValueSPE->isEnabled());
    frame.SetMainThresholdOffsetEditEnabled(true);
    EXPECT_TRUE(frame.MainTHOffsetValueSPE->isEnabled());
    EXPECT_TRUE(frame.MainTHOffsetValueApplyGomb->isEnabled());

    EXPECT_TRUE(frame.ApplyToParamItemsTo(true));
    EXPECT_EQ(P35->GetValueInFloat(), 3.0);
    EXPECT_TRUE(P35->SelectedToDownload());
    // The edits were not overwritten while the parameters were written.
    EXPECT_EQ(frame.IntfMainTHOffsetValueSPE->Value(), 7);
}

// With a divisor of 0 or NaN there is no quotient, so P35 stays at the fixture's 11. The flag
// passed to ApplyToParamItemsTo decides the download mark: true marks P35 even though its value is
// the same.
TEST_F(TThsEditFixture, P35KeepsItsValueWithoutAUsableDivisorButIsStillMarked)
{
    for (double divisor : {0.0, std::numeric_limits<double>::quiet_NaN()}) {
        TThresholdSettingsItemEditFrame frame;
        Aux2->SetValue(divisor);
        P35->SetSelectedToDownload(false);
        frame.SetEchoInfoStorageHolder(&Storage);
        frame.IntfMainTHOffsetValueSPE->SetValue(7);
        EXPECT_TRUE(frame.ApplyToParamItemsTo(true));
        EXPECT_EQ(P35->GetValueInFloat(), 11.0);
        EXPECT_TRUE(P35->SelectedToDownload());
        // Marked by hand first, so the next call has to clear the mark actively; false leaves only
        // changed values marked.
        P35->SetSelectedToDownload(true);
        EXPECT_TRUE(frame.ApplyToParamItemsTo(false));
        EXPECT_FALSE(P35->SelectedToDownload()); // unchanged value
    }
}

// Freeing an object under the frame has to clear the frame's pointer to it, or the next edit would
// write into freed memory.
TEST_F(TThsEditFixture, AFreedItemOrParameterIsDropped)
{
    TThresholdSettingsItemEditFrame frame;
    frame.SetEchoInfoStorageHolder(&Storage);
    frame.SetThresholdSettingsItem(Mask);
    // Mask was added second, so it is index 1. The fixture's Mask pointer dangles from here on.
    Set.ThresholdSettingsItems()->Delete(1);
    EXPECT_EQ(frame.ThresholdSettingsItem(), nullptr);
    EXPECT_FALSE(frame.TopTopPanel->isHidden());
    frame.DistanceSPE->SetValue(3); // nothing to write into
    EXPECT_EQ(Recalcs, 0);

    ASSERT_EQ(frame.InfoParam(TThresholdSettingsItemEditFrame::ipP35Aux2), Aux2);
    // The index is read while Aux2 still exists; afterwards the pointer is stale.
    Storage.EchoInfoParameters()->Delete(Aux2->Index());
    EXPECT_EQ(frame.InfoParam(TThresholdSettingsItemEditFrame::ipP35Aux2), nullptr);
    frame.IntfMainTHOffsetValueSPE->SetValue(7);
    EXPECT_TRUE(frame.ApplyToParamItemsTo(true));
    EXPECT_EQ(P35->GetValueInFloat(), 11.0); // P35 needs both auxiliary values
}

TEST_F(TThsEditFixture, AFrameOutlivesItsStorageAndSet)
{
    TThresholdSettingsItemEditFrame frame;
    {
        // Locals are destroyed in reverse order, so the set goes first and the storage second
        // while the frame still points at both.
        TEchoInfoStorageHolder storage;
        TThresholdSettings set;
        TThresholdSettingsItem *item = set.ThresholdSettingsItems()->AddNewItem(1, true, QStringLiteral("x"), 1);
        frame.SetEchoInfoStorageHolder(&storage);
        frame.SetThresholdSettingsItem(item);
    }
    EXPECT_EQ(frame.ThresholdSettingsItem(), nullptr);
    EXPECT_EQ(frame.EchoInfoStorageHolder(), nullptr);
    // Without a storage there is nothing to apply to, and the call reports that with false.
    EXPECT_FALSE(frame.ApplyToParamItemsTo(true));
}

// The form writes the name on OK, unlike the frame's number edits, which write while typing.
TEST_F(TThsEditFixture, FormOkRenamesAndMarksModified)
{
    TThresholdSettingsItemEditForm form;
    form.SetEditAllFieldsEnabled(true);
    EXPECT_GE(form.width(), 475);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Threshold settings item... [Edit]"));
    form.SetThresholdSettingsItem(Mask);
    EXPECT_EQ(form.NameValueEdit->text(), QStringLiteral("Mask 1"));
    EXPECT_TRUE(form.WithCoarseValueSPE->isEnabled());
    form.NameValueEdit->setText(QStringLiteral("Mask 2"));
    form.ApplyGomb->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(Mask->CaptionName(), QStringLiteral("Mask 2"));
    EXPECT_TRUE(Mask->Modified());
}

// EditItem blocks until the dialog closes, so the callback has to be registered before the call.
// Escape rejects the dialog, which EditItem returns as false.
TEST_F(TThsEditFixture, FormEscapeCancelsAndLeavesTheItem)
{
    auto driven = testutil::DriveNextModal([](QDialog *dialog) {
        auto *form = qobject_cast<TThresholdSettingsItemEditForm *>(dialog);
        ASSERT_NE(form, nullptr);
        form->NameValueEdit->setText(QStringLiteral("Other"));
        QTest::keyClick(form->NameValueEdit, Qt::Key_Escape);
    });
    EXPECT_FALSE(TThresholdSettingsItemEditForm::EditItem(nullptr, Main, false));
    // Proves that the callback ran; without it the checks inside the callback could be skipped
    // unnoticed.
    EXPECT_TRUE(*driven);
    EXPECT_EQ(Main->CaptionName(), QStringLiteral("Start"));
    EXPECT_FALSE(Main->Modified());
}

TEST_F(TThsEditFixture, FormWithoutItemStaysOpenOnOk)
{
    TThresholdSettingsItemEditForm form;
    form.SetEditAllFieldsEnabled(true);
    EXPECT_FALSE(form.TopPanel3->isHidden());
    form.ApplyGombClick();
    // The result is still 0, so OK did not accept the dialog.
    EXPECT_EQ(form.result(), 0);
}

// Covers the whole path from the popup entry through the view's handler to the form. The form
// edits a copy, and since the handler answers true, the view carries the new name over to Mask.
TEST_F(TThsEditFixture, AViewsEditItemOpensTheFormOnACopy)
{
    TThresholdSettingsListView view;
    view.SetThresholdSettingsHolder(&Set);
    view.SetEditModeOn(true);
    view.SetSelected(1);
    view.OnUserEditItem = [&view](QObject *, TThresholdSettingsItem *Item, bool &Ok, const TShowColumnsSettings &) {
        Ok = TThresholdSettingsItemEditForm::EditItem(&view, Item, false);
    };
    auto driven = testutil::DriveNextModal([this](QDialog *dialog) {
        auto *form = qobject_cast<TThresholdSettingsItemEditForm *>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_NE(form->ThresholdSettingsItem(), Mask); // a copy
        EXPECT_EQ(form->NameValueEdit->text(), QStringLiteral("Mask 1"));
        form->NameValueEdit->setText(QStringLiteral("Mask 2"));
        form->ApplyGomb->click();
    });
    // Brings the entry's enabled state up to date with edit mode and the selected row; triggering
    // a disabled action does nothing.
    view.UpdatePopupMenuItems();
    QAction *edit = view.FindMenuItem(lvtag::Edit);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isEnabled());
    edit->trigger();
    EXPECT_TRUE(*driven);
    EXPECT_EQ(Mask->CaptionName(), QStringLiteral("Mask 2"));
    EXPECT_TRUE(Mask->Modified());
}
