/*
 * Checks the list views for threshold settings and for echo info parameters by asking them for
 * captions, cell texts, image indexes and menu states instead of looking at the screen. Each
 * fixture builds a small model and connects a view to it; tests then change the model or the view
 * and check that the other side follows. Lambdas set as the OnUser...Item handlers take the place
 * of the edit dialogs and answer through their Ok argument. Several tests free the model before
 * the view, or the view before the model, because the two refer to each other.
 */
#include "EchoInfoParamListView.h"
#include "ListViewLogic.h"
#include "ThresholdSettingsListView.h"
#include "TypedParamItems.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

// A main start point, a mid point and one mask item.
struct TThsViewFixture : public ::testing::Test
{
    // Holder is on the heap so that a test can free it under the living view. View is declared
    // after it and is therefore destroyed first when the fixture ends.
    TThsViewFixture() : Holder(new TThresholdSettings)
    {
        TThresholdSettingsItems *items = Holder->ThresholdSettingsItems();
        Add(1, 1, QStringLiteral("Start"), 100, 20, 5);
        Add(2, 1, QStringLiteral("Mid"), 200, 40, 6);
        Add(3, 2, QStringLiteral("Mask 1"), 300, 60, 7);
        // Clears the modified marks, since a modified item gets a different image from an
        // untouched one.
        items->SetAllItemModifyState(false);
        Holder->SetValid(true);
        View.SetThresholdSettingsHolder(Holder.get());
    }
    // Amplitude 12.5 and distance 1.25 are the same for every item; ID, group, name, ADC value,
    // coarse distance and width vary. No unit is set, so unit cells show the item's defaults.
    TThresholdSettingsItem *Add(int32_t Id, int32_t Group, const QString &Name, uint16_t Adc, uint16_t Coarse,
                                uint16_t Width)
    {
        TThresholdSettingsItem *item = Holder->ThresholdSettingsItems()->AddNewItem(Id, true, Name, Group);
        item->SetADCValue(Adc);
        item->SetDistCoarse(Coarse);
        item->SetWidthCoarse(Width);
        item->SetAmplValue(12.5);
        item->SetDistValue(1.25);
        return item;
    }
    // Reads the cells in the view's current column order, so comparing a row checks the choice and
    // order of the columns as well as their texts.
    QStringList Row(int Row) const
    {
        QStringList out;
        for (const TListViewColumn &c : View.Columns())
            out << View.ItemText(Row, c.Tag);
        return out;
    }
    TThresholdSettingsItem *Item(int Index) const { return Holder->ThresholdSettingsItems()->GetItem(Index); }

    std::unique_ptr<TThresholdSettings> Holder;
    TThresholdSettingsListView View;
};

// The name cell puts the item ID, padded to two digits, before the caption. The width column shows
// a number only for a mask: Start is in group 1 and shows "-" although its width is 5, while Mask
// 1 in group 2 shows 7.
TEST_F(TThsViewFixture, DefaultRowsShowNameEnabledAdcCoarseDistanceAndWidthOfMasksOnly)
{
    EXPECT_EQ(View.ColumnCaptions(), QStringLiteral("1001 1002 1003 1006 1007"));
    EXPECT_EQ(Row(0), (QStringList{"No.: 01 - Start", "true", "100", "20", "-"}));
    EXPECT_EQ(Row(2), (QStringList{"No.: 03 - Mask 1", "true", "300", "60", "7"}));
    EXPECT_EQ(View.ItemImageIndex(0), View.ImageIndex_ItemOk);
    EXPECT_TRUE(View.ItemChecked(0));
    Item(0)->SetEnabled(false);
    EXPECT_EQ(View.ItemText(0, thslv::Enabled), QStringLiteral("false"));
    EXPECT_FALSE(View.ItemChecked(0));
}

TEST_F(TThsViewFixture, PlainWidthSettingShowsEveryWidthAndFloatsFollowDecimalNum)
{
    View.SetShowColumnsSettings({SColSet_WidthCoarse, SColSet_AmplitudeValue, SColSet_Distance, SColSet_DistanceWidth});
    EXPECT_EQ(View.ColumnCaptions(), QStringLiteral("1001 1002 1004 1005 1007 1008 1009 1010"));
    EXPECT_EQ(Row(0), (QStringList{"No.: 01 - Start", "true", "12.500", "", "5", "1.250", "m", "0.000"}));
    View.SetDecimalNum(2);
    EXPECT_EQ(View.ItemText(0, thslv::Distance), QStringLiteral("1.25"));
    // 12 is out of range and refused: the 2 stays in force instead of being replaced by the
    // nearest limit.
    View.SetDecimalNum(12);
    EXPECT_EQ(View.DecimalNum(), 2);
    EXPECT_EQ(View.NumberFormat(), QStringLiteral("%0.2f"));
}

// The replacement text takes the place of values only: name, enabled state and unit stay readable.
// The wrong-value image remains even when the values are shown again.
TEST_F(TThsViewFixture, NotValidItemShowsReplacementUntilShowNotValidValue)
{
    Item(1)->SetValueOkValid(false);
    EXPECT_EQ(Row(1), (QStringList{"No.: 02 - Mid", "true", "-", "-", "-"}));
    EXPECT_EQ(View.ItemImageIndex(1), View.ImageIndex_ItemValueWrong);
    View.ValueValidVisibilitySettings()->SetShowNotValidValue(true);
    // The last "-" has another reason than the validity: Mid is in group 1, so its width is not
    // shown in this column.
    EXPECT_EQ(Row(1), (QStringList{"No.: 02 - Mid", "true", "200", "40", "-"}));
    EXPECT_EQ(View.ItemImageIndex(1), View.ImageIndex_ItemValueWrong);
    View.ValueValidVisibilitySettings()->SetShowNotValidValue(false);
    View.ValueValidVisibilitySettings()->SetNotValidValueReplacmentText(QStringLiteral("?"));
    View.SetShowColumnsSettings({SColSet_Distance});
    EXPECT_EQ(Row(1), (QStringList{"No.: 02 - Mid", "true", "?", "m"}));
}

// The modified state wins over the downloaded one: row 1 has both and gets image 3, while row 0,
// only downloaded, gets 0. Row 2 has neither and keeps the image of a plain valid item.
TEST_F(TThsViewFixture, ImagesFollowValidModifiedAndDownloaded)
{
    Item(0)->SetDownloadedOk(true);
    Item(1)->SetModified(true);
    Item(1)->SetDownloadedOk(true);
    EXPECT_EQ(View.ItemImageIndex(0), 0);
    EXPECT_EQ(View.ItemImageIndex(1), 3);
    EXPECT_EQ(View.ItemImageIndex(2), 1);
}

// Turning ShowNotValid off blanks the texts but keeps the rows, so the count stays 3 and row
// indexes still match the items.
TEST_F(TThsViewFixture, HolderNotValidEmptiesTheRowsOnlyWithShowNotValidOff)
{
    Holder->SetValid(false);
    EXPECT_EQ(View.ItemText(0, thslv::Name), QStringLiteral("No.: 01 - Start"));
    View.SetShowNotValid(false);
    EXPECT_EQ(View.ItemCount(), 3);
    EXPECT_EQ(Row(0), (QStringList{"", "", "", "", ""}));
}

// The search compares the item ID, not the caption: "1" does not match "Mask 1" in row 2. That is
// why looking for "1" from row 1 gives -1 without wrapping, and row 0 with it.
TEST_F(TThsViewFixture, SearchFindsTheItemNumberAlsoInTheLastRow)
{
    EXPECT_EQ(View.FindItem(QStringLiteral("3"), 0, false), 2);
    EXPECT_EQ(View.FindItem(QStringLiteral("3"), 0, true), 2);
    EXPECT_EQ(View.FindItem(QStringLiteral("1"), 1, false), -1);
    EXPECT_EQ(View.FindItem(QStringLiteral("1"), 1, true), 0);
    EXPECT_EQ(View.FindItem(QStringLiteral("9"), 0, true), -1);
    View.keyboardSearch(QStringLiteral("3"));
    EXPECT_EQ(View.FocusedRow(), 2);
}

// While the view checks the enabled state, the holder decides it, and without a holder the request
// is ignored. After SetCheckEnabledState(false) the call acts directly.
TEST(ThresholdSettingsListView, EnablingWithoutHolderDoesNothingWhileCheckingTheState)
{
    TThresholdSettingsListView view;
    view.SetViewEnabled(false);
    EXPECT_TRUE(view.isEnabled());
    view.SetCheckEnabledState(false);
    view.SetViewEnabled(false);
    EXPECT_FALSE(view.isEnabled());
}

TEST_F(TThsViewFixture, EnabledStateFollowsTheHolder)
{
    Holder->SetEnabled(false);
    EXPECT_FALSE(View.isEnabled());
    Holder->SetEnabled(true);
    EXPECT_TRUE(View.isEnabled());
}

// Columns keep a fixed order whatever order the settings name them in: asking for distance and
// then ADC value still puts 1003 before 1008. The second round starts from columns that were
// already rebuilt, so leftovers or a shifted position would show.
TEST(ThresholdSettingsListView, RebuildingColumnsKeepsTheDefaultOrder)
{
    TThresholdSettingsListView view;
    const TShowColumnsSettings all{SColSet_ADCValue, SColSet_AmplitudeValue, SColSet_DistCoarseValue,
                                   SColSet_WidthCoarse, SColSet_Distance, SColSet_DistanceWidth};
    const QString order = QStringLiteral("1001 1002 1003 1004 1005 1006 1007 1008 1009 1010");
    for (int round = 0; round < 2; ++round) {
        view.SetShowColumnsSettings(all);
        EXPECT_EQ(view.ColumnCaptions(), order);
        view.SetShowColumnsSettings({SColSet_DistanceWidthIfTypeIsMaskThItem});
        EXPECT_EQ(view.ColumnCaptions(), QStringLiteral("1001 1002 1010"));
        view.SetShowColumnsSettings({SColSet_Distance, SColSet_ADCValue});
        EXPECT_EQ(view.ColumnCaptions(), QStringLiteral("1001 1002 1003 1008 1009"));
    }
    view.SetShowColumnsSettings(all);
    EXPECT_EQ(view.ColumnCaptions(), order);
}

// Edit mode, a collection and at least one item are needed for any entry. Beyond that, the check
// commands need nothing more, Edit needs a selected row, and loading and saving depend on their
// own flags.
TEST(EchoDataListView, PopupStates)
{
    using namespace lvtag;
    const struct
    {
        bool edit, collection;
        int count;
        bool selected, load, save;
        QSet<int> enabled;
    } cases[] = {
        {false, true, 3, true, true, true, {}},
        {true, false, 3, true, true, true, {}},
        {true, true, 0, true, true, true, {}},
        {true, true, 3, false, false, false, {CheckAll, UnCheckAll, CheckInvert}},
        {true, true, 3, true, false, false, {Edit, CheckAll, UnCheckAll, CheckInvert}},
        {true, true, 3, true, true, true, {Edit, LoadFromFile, SaveToFile, CheckAll, UnCheckAll, CheckInvert}},
    };
    for (const auto &c : cases) {
        TEchoDataPopupInput in;
        in.EditModeOn = c.edit;
        in.HasCollection = c.collection;
        in.ItemCount = c.count;
        in.RowSelected = c.selected;
        in.LoadEn = in.LoadOn = in.LoadAccess = c.load;
        in.SaveEn = in.SaveOn = in.SaveAccess = c.save;
        EXPECT_EQ(EchoDataPopupEnabledTags(in), c.enabled);
    }
    // One load flag is false here, which is enough to remove LoadFromFile while SaveToFile stays.
    TEchoDataPopupInput in{true, true, 2, true, true, true, false, true, true, true};
    EXPECT_EQ(EchoDataPopupEnabledTags(in), (QSet<int>{Edit, SaveToFile, CheckAll, UnCheckAll, CheckInvert}));
}

// Visible and enabled are separate: the access settings decide which entries appear, while edit
// mode and the selection decide whether Edit can be used. Add is visible here and still disabled.
TEST_F(TThsViewFixture, AccessSettingsShowTheirPopupEntries)
{
    EXPECT_TRUE(View.MenuItemVisible(lvtag::Edit));
    EXPECT_FALSE(View.MenuItemVisible(lvtag::Add));
    View.SetEditModeOnAccessSettings({emas_AddNewItem, emas_MoveItemUp});
    EXPECT_FALSE(View.MenuItemVisible(lvtag::Edit));
    EXPECT_TRUE(View.MenuItemVisible(lvtag::Add));
    EXPECT_TRUE(View.ItemMoveEnabled());
    View.SetEditModeOnAccessSettings({emas_EditItem, emas_AddNewItem});
    EXPECT_FALSE(View.ItemMoveEnabled());
    View.SetEditModeOn(true);
    View.SetSelected(1);
    View.UpdatePopupMenuItems();
    EXPECT_FALSE(View.MenuItemEnabled(lvtag::Add));
    EXPECT_TRUE(View.MenuItemEnabled(lvtag::Edit));
    // Leaving edit mode has to disable Edit by itself; UpdatePopupMenuItems is not called again.
    View.SetEditModeOn(false);
    EXPECT_FALSE(View.MenuItemEnabled(lvtag::Edit));
}

// The handler changes the caption every time, but only Ok = true brings it into the collection.
// With false the item keeps "Mid". In online mode the handler gets the item itself, so its changes
// take effect directly.
TEST_F(TThsViewFixture, EditWorksOnACopyTakenOnlyOnSuccess)
{
    View.SetEditModeOn(true);
    View.SetSelected(1);
    bool answer = false;
    TThresholdSettingsItem *seen = nullptr;
    View.OnUserEditItem = [&](QObject *, TThresholdSettingsItem *Item, bool &Ok, const TShowColumnsSettings &Cols) {
        // The caption is checked on the first call only; by the third call the item is already
        // named "Edited".
        if (!seen) {
            EXPECT_EQ(Item->CaptionName(), QStringLiteral("Mid"));
        }
        seen = Item;
        EXPECT_TRUE(Cols.contains(SColSet_ADCValue));
        Item->SetCaptionName(QStringLiteral("Edited"));
        Ok = answer;
    };
    View.StartEditItem();
    // Only the address is compared. The copy belongs to the view's edit call, so seen must not be
    // followed after it returns.
    EXPECT_NE(seen, Item(1));
    EXPECT_EQ(Item(1)->CaptionName(), QStringLiteral("Mid"));
    answer = true;
    View.StartEditItem();
    EXPECT_EQ(Item(1)->CaptionName(), QStringLiteral("Edited"));

    View.SetOnlineValueEditModeOn(true);
    View.StartEditItem();
    EXPECT_EQ(seen, Item(1));
}

// The handler deletes the very item being edited and still answers true. The view has to notice
// that the target is gone before copying the result back, and the count drops from 3 to 2 without
// a new item appearing.
TEST_F(TThsViewFixture, EditOutsideEditModeDoesNothingAndAFreedItemTakesNoCopy)
{
    int calls = 0;
    View.OnUserEditItem = [&](QObject *, TThresholdSettingsItem *, bool &Ok, const TShowColumnsSettings &) {
        ++calls;
        Holder->ThresholdSettingsItems()->Delete(0);
        Ok = true;
    };
    View.StartEditItem();
    EXPECT_EQ(calls, 0);
    View.SetEditModeOn(true);
    View.SetSelected(0);
    View.StartEditItem();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Holder->ThresholdSettingsItems()->Count(), 2);
}

// Inserting puts the new item at the selected row and takes over ID, enabled state, caption and
// group only, so the ADC value 999 is dropped and reads 0. Adding keeps the ADC value 55 as well.
TEST_F(TThsViewFixture, InsertTakesTheFourFieldsAndAddAppends)
{
    View.SetEditModeOn(true);
    View.SetSelected(1);
    View.OnUserInsertItem = [](QObject *, TThresholdSettingsItem *Item, bool &Ok, const TShowColumnsSettings &) {
        Item->SetTSItemID(7);
        Item->SetEnabled(true);
        Item->SetCaptionName(QStringLiteral("Mask 7"));
        Item->SetThGroupID(2);
        Item->SetADCValue(999);
        Ok = true;
    };
    View.StartInsertNewItem();
    TThresholdSettingsItem *inserted = Item(1);
    EXPECT_EQ(inserted->TSItemID(), 7);
    EXPECT_TRUE(inserted->Enabled());
    EXPECT_EQ(inserted->CaptionName(), QStringLiteral("Mask 7"));
    EXPECT_EQ(inserted->ThGroupID(), 2);
    EXPECT_EQ(inserted->ADCValue(), 0);
    EXPECT_EQ(View.ItemCount(), 4);

    View.OnUserAddItem = [](QObject *, TThresholdSettingsItem *Item, bool &Ok, const TShowColumnsSettings &) {
        Item->SetTSItemID(8);
        Item->SetADCValue(55);
        Ok = true;
    };
    View.clearSelection();
    View.StartInsertNewItem(); // no selected row: adds
    // The insertion left four items, so the appended one is at index 4.
    EXPECT_EQ(Item(4)->TSItemID(), 8);
    EXPECT_EQ(Item(4)->ADCValue(), 55);
}

// All three rows are selected, but the minimum of 2 lets only one deletion through. The check box
// of a row writes the item's Enabled state, whereas CheckedAll leaves that state alone.
TEST_F(TThsViewFixture, DeleteKeepsMinItemCountAndCheckBoxTogglesEnabled)
{
    Holder->ThresholdSettingsItems()->SetMinItemCount(2);
    View.SetEditModeOn(true);
    View.SelectAllItems();
    View.DoDeleteItems();
    EXPECT_EQ(Holder->ThresholdSettingsItems()->Count(), 2);

    View.SetItemChecked(0, false);
    EXPECT_FALSE(Item(0)->Enabled());
    View.CheckedAll();
    EXPECT_FALSE(Item(0)->Enabled());
}

// Nothing is called on the view here: adding an item and selecting it in the collection must reach
// the view through the notices, which update the row count, the focus and the selection.
TEST_F(TThsViewFixture, CollectionNoticesRecountAndSelectRows)
{
    Add(4, 2, QStringLiteral("Mask 4"), 1, 2, 3);
    EXPECT_EQ(View.model()->rowCount(), 4);
    Item(3)->SetSelected(true);
    EXPECT_EQ(View.FocusedRow(), 3);
    EXPECT_EQ(View.SelectedRows(), QList<int>{3});
}

// Every question to the view after the reset has to be answered without the freed holder,
// including the final call, which replaces a holder that is already gone.
TEST_F(TThsViewFixture, AHolderFreedUnderTheViewIsForgotten)
{
    Holder.reset();
    EXPECT_EQ(View.ThresholdSettingsHolder(), nullptr);
    EXPECT_EQ(View.ItemCount(), 0);
    EXPECT_EQ(View.model()->rowCount(), 0);
    EXPECT_EQ(View.ItemText(0, thslv::Name), QString());
    View.SetThresholdSettingsHolder(nullptr);
}

// Uses a second view on the same holder, because the fixture's own view has to live on. The add
// and the selection send notices that must no longer reach the freed view; the test passes by
// getting through them.
TEST_F(TThsViewFixture, AViewFreedBeforeItsHolderLeavesNoLink)
{
    auto view = std::make_unique<TThresholdSettingsListView>();
    view->SetThresholdSettingsHolder(Holder.get());
    view.reset();
    Add(9, 1, QStringLiteral("After"), 1, 1, 1);
    Item(0)->SetSelected(true);
    SUCCEED();
}

// ---------------------------------------------------------------- info parameter view

struct TEipViewFixture : public ::testing::Test
{
    // Builds a real parameter P4 and links it to the MaxDistance entry by its number 4, so the
    // view shows the caption, value and unit of P4. Members are destroyed in reverse order: the
    // view, then Info, then the parameters they refer to.
    TEipViewFixture() : Params(std::make_unique<TParameterHolderV3>())
    {
        P4 = static_cast<TFloatParamItem *>(Params->Parameters()->Add(1, ptype_Float, 4, pst_NotSegmented));
        P4->ValueLimits()->DelAllItems();
        P4->SetCaption(QStringLiteral("Range"));
        P4->SetValueUnit(QStringLiteral("m"));
        P4->SetValueAsFloat(6.0);
        P4->SetSecurityLevel(0xC0C0); // service user only
        Info.SetParameterHolder(Params.get());
        Info.MaxDistance()->SetItemNumberID(4);
        View.SetEchoInfoParamHolder(&Info);
    }
    std::unique_ptr<TParameterHolderV3> Params;
    TFloatParamItem *P4 = nullptr;
    TEchoMapInfoParameters Info;
    TEchoInfoParamListView View;
};

// The insecure image appears only while the value is valid and unchanged; a change takes
// precedence over it. The texts come from the linked parameter, with its number padded to two
// digits.
TEST_F(TEipViewFixture, LinkedValidUnchangedInsecureParameterShowsTheInsecureImage)
{
    ASSERT_EQ(Info.MaxDistance()->ParamItem(), P4);
    Info.MaxDistance()->SetValueValid(true);
    P4->SetChanged(false);
    P4->SetValueInsecure(true);
    EXPECT_TRUE(P4->ValueValid());
    EXPECT_EQ(View.ItemImageIndex(0), View.ImageIndex_ItemInsecure);
    P4->SetChanged(true);
    EXPECT_EQ(View.ItemImageIndex(0), View.ImageIndex_ItemValueChanged);
    EXPECT_EQ(View.ItemText(0, eiplv::Name), QStringLiteral("P04 - Range"));
    EXPECT_EQ(View.ItemText(0, eiplv::Value), QStringLiteral("6.000"));
    EXPECT_EQ(View.ItemText(0, eiplv::Unit), QStringLiteral("m"));
}

// A parameter is withheld only if both the holder and the view check the level. A normal user may
// edit P4 until the holder starts checking; then the name goes blank and the edit handler is not
// called. A service user gets both back.
TEST_F(TEipViewFixture, RowsAndEditsFollowTheHoldersLevel)
{
    View.SetEditModeOn(true);
    View.SetSelected(0);
    int edits = 0;
    View.OnUserEditItem = [&](QObject *, TEchoMapInfoParamItem *, bool &Ok) {
        ++edits;
        // Refusing the result keeps the parameter as it was, so only the number of handler calls
        // matters.
        Ok = false;
    };
    Info.SetActualUserTypeAccessLevel(uALev_NUser);
    View.StartEditItem(); // the holder does not check: allowed
    EXPECT_EQ(edits, 1);
    Info.SetCheckOnUserSecurityLevel(true);
    EXPECT_EQ(View.ItemText(0, eiplv::Name), QString());
    View.StartEditItem();
    EXPECT_EQ(edits, 1);
    Info.SetActualUserTypeAccessLevel(uALev_ServiceUser);
    EXPECT_EQ(View.ItemText(0, eiplv::Name), QStringLiteral("P04 - Range"));
    View.StartEditItem();
    EXPECT_EQ(edits, 2);
    // With the view's own check off, the row is shown to the normal user although the holder still
    // checks.
    View.SetCheckUserSecurityLevel(false);
    Info.SetActualUserTypeAccessLevel(uALev_NUser);
    EXPECT_EQ(View.ItemText(0, eiplv::Name), QStringLiteral("P04 - Range"));
}

// Row 0 is MaxDistance and row 1 is BlockingValue1; the checks read the entries of Info, not the
// view, to see that the commands arrived there.
TEST_F(TEipViewFixture, CheckCommandsGoThroughTheHolder)
{
    View.CheckedAll();
    EXPECT_TRUE(Info.MaxDistance()->Checked());
    View.InvertChecked();
    EXPECT_FALSE(Info.MaxDistance()->Checked());
    View.SetItemChecked(1, true);
    EXPECT_TRUE(Info.BlockingValue1()->Checked());
}

// A fresh TEchoMapInfoParameters brings 13 entries without any being added. After it is freed the
// view is empty and does not fall back to the fixture's Info, which still exists.
TEST_F(TEipViewFixture, AFreedHolderIsForgotten)
{
    auto info = std::make_unique<TEchoMapInfoParameters>();
    View.SetEchoInfoParamHolder(info.get());
    EXPECT_EQ(View.ItemCount(), 13);
    info.reset();
    EXPECT_EQ(View.ItemCount(), 0);
    EXPECT_EQ(View.EchoInfoParamHolder(), nullptr);
}
