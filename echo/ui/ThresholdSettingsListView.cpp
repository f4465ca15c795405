/*
 * Shows one threshold settings set as a list, reading each cell from the collection when the view
 * asks for it, and leaves the editing dialogs to the host's callbacks. One static table ties the
 * column settings to their columns; both CreateDefaultColumns and RebuildColumns read it. Changes
 * in the collection come back through the event link, which recounts the rows or repaints.
 * FShowColumnsSettings is shared: it decides which columns exist, when ValueText shows a dash, and
 * is passed to every edit callback. Outside online edit mode the callbacks work on a scratch item,
 * and the collection changes only after they report success.
 */
#include "ThresholdSettingsListView.h"

#include "Format.h"
#include "ListViewLogic.h"
#include "WithinUpdate.h"

namespace {

// Threshold items of this group are mask items; only they show their widths when a
// group's "if type is mask item" setting is on.
constexpr int32_t ThsMaskGroupID = 2;

// One column as the table describes it. Tag is the thslv value by which ItemText and ValueText
// later choose the cell content, so a new tag needs a case there as well.
struct TThsColumn
{
    int Tag;
    // Stored untranslated; tr() is applied when the column is created. The QT_TRANSLATE_NOOP
    // context must stay equal to the class whose tr() is called, or the lookup finds no
    // translation.
    const char *Caption;
    int Width;
};

// One optional column group: on when either of its settings is on.
struct TThsColumnGroup
{
    TShowColumnsSetting Setting;
    std::optional<TShowColumnsSetting> AlsoOnBy;
    // Must not be empty: RebuildColumns calls last() on it. The order is the display order within
    // the group.
    QList<TThsColumn> Columns;
};

// The order of the groups is the order of the columns on screen, because RebuildColumns looks for
// its insert position among the groups before the current one. The list is built on the first call
// and shared by all views.
const QList<TThsColumnGroup> &ThsColumnGroups()
{
    using namespace thslv;
    static const QList<TThsColumnGroup> groups = {
        {SColSet_ADCValue, std::nullopt,
         {{ADCValue, QT_TRANSLATE_NOOP("TCustomBaseThresholdSettingsListView", "ADCValue"), 60}}},
        {SColSet_AmplitudeValue, std::nullopt,
         {{Amplitude, QT_TRANSLATE_NOOP("TCustomBaseThresholdSettingsListView", "Amplitude"), 60},
          {AmplitudeUnit, QT_TRANSLATE_NOOP("TCustomBaseThresholdSettingsListView", "Unit"), 60}}},
        {SColSet_DistCoarseValue, std::nullopt,
         {{DistCoarse, QT_TRANSLATE_NOOP("TCustomBaseThresholdSettingsListView", "Dist. coarse"), 70}}},
        {SColSet_WidthCoarse, SColSet_WidthCoarseIfTypeIsMaskThItem,
         {{WidthCoarse, QT_TRANSLATE_NOOP("TCustomBaseThresholdSettingsListView", "Width coarse"), 75}}},
        {SColSet_Distance, std::nullopt,
         {{Distance, QT_TRANSLATE_NOOP("TCustomBaseThresholdSettingsListView", "Distance"), 60},
          {DistanceUnit, QT_TRANSLATE_NOOP("TCustomBaseThresholdSettingsListView", "Unit"), 60}}},
        {SColSet_DistanceWidth, SColSet_DistanceWidthIfTypeIsMaskThItem,
         {{DistanceWidth, QT_TRANSLATE_NOOP("TCustomBaseThresholdSettingsListView", "Distance width"), 60}}},
    };
    return groups;
}

// With the default settings only SColSet_WidthCoarseIfTypeIsMaskThItem is set, not
// SColSet_WidthCoarse, yet the width column is on through AlsoOnBy. ValueText then decides per row
// whether the width is shown.
bool ThsGroupOn(const TThsColumnGroup &Group, const TShowColumnsSettings &Settings)
{
    return Settings.contains(Group.Setting) || (Group.AlsoOnBy && Settings.contains(*Group.AlsoOnBy));
}

} // namespace

// FShowColumnsSettings has to be set before the body runs, since CreateDefaultColumns reads it.
// That call is virtual, but during construction it runs this class's version, not an override in a
// derived class.
TCustomBaseThresholdSettingsListView::TCustomBaseThresholdSettingsListView(QWidget *Parent)
    : TCustomEchoDataListView(Parent),
      FShowColumnsSettings{SColSet_ADCValue, SColSet_DistCoarseValue, SColSet_WidthCoarseIfTypeIsMaskThItem},
      FEnabledValueStr(tr("true")),
      FDisabledValueStr(tr("false")),
      FHolderEventLink(new TThresholdSettingsItemsEventLink(this))
{
    FEditModeOnAccessSettings = {emas_EditItem};
    // A change of the whole collection may alter the number of rows, so they are recounted; a
    // change of one item only needs the repaint below.
    FHolderEventLink->SetOnChanged([this](QObject *) { RecountRows(); });
    FHolderEventLink->SetOnItemChanged([this](QObject *, TThresholdSettingsItem *) { InvalidateItems(); });
    FHolderEventLink->SetOnSelectedItem([this](QObject *, TThresholdSettingsItem *Item) { ShowItemSelection(Item); });
    FHolderEventLink->SetOnEnabledChanged([this](QObject *) { CollectionEnabledChanged(); });
    CreateDefaultColumns();
    BuildEditModePopupMenu();
    ApplyEditModeOnAccessSettings();
    UpdatePopupMenuItems();
}

// ---------------------------------------------------------------- holder
void TCustomBaseThresholdSettingsListView::AttachHolder()
{
    ObserveCollection(ThresholdSettingsHolder()->ThresholdSettingsItems(), FHolderEventLink);
}

// Gives the item's own TSItemID, which is independent of the row; the "No." in the name column is
// the row position plus one.
std::optional<int> TCustomBaseThresholdSettingsListView::ItemNumber(int Row) const
{
    const TThresholdSettingsItem *item = ItemAt(Row);
    return item ? std::optional<int>(item->TSItemID()) : std::nullopt;
}

bool TCustomBaseThresholdSettingsListView::CollectionEnabled() const
{
    const TThresholdSettingsItems *items = ThresholdSettingsItems();
    return items && items->Enabled();
}

// Null while no collection is attached. The row is passed on unchecked to GetItem, and the callers
// in this class test the result before using it.
TThresholdSettingsItem *TCustomBaseThresholdSettingsListView::ItemAt(int Row) const
{
    const TThresholdSettingsItems *items = ThresholdSettingsItems();
    return items ? items->GetItem(Row) : nullptr;
}

// ---------------------------------------------------------------- settings
void TCustomBaseThresholdSettingsListView::SetShowColumnsSettings(const TShowColumnsSettings &Value)
{
    if (FShowColumnsSettings == Value)
        return;
    FShowColumnsSettings = Value;
    RebuildColumns();
}

// ItemText and ItemImageIndex read the flag at each call, so a repaint is enough and no row has to
// be rebuilt.
void TCustomBaseThresholdSettingsListView::SetShowNotValid(bool Value)
{
    if (FShowNotValid == Value)
        return;
    FShowNotValid = Value;
    viewport()->update();
}

void TCustomBaseThresholdSettingsListView::SetEnabledValueStr(const QString &Value)
{
    if (FEnabledValueStr == Value)
        return;
    FEnabledValueStr = Value;
    viewport()->update();
}

void TCustomBaseThresholdSettingsListView::SetDisabledValueStr(const QString &Value)
{
    if (FDisabledValueStr == Value)
        return;
    FDisabledValueStr = Value;
    viewport()->update();
}

// ---------------------------------------------------------------- columns
void TCustomBaseThresholdSettingsListView::CreateDefaultColumns()
{
    using namespace thslv;
    AddOrUpdateColumn(Name, tr("Name"), true, false, -1, false, ColumnMinWidth, 150);
    AddOrUpdateColumn(Enabled, tr("Enabled"), true, false, -1, false, ColumnMinWidth, 60);
    for (const TThsColumnGroup &group : ThsColumnGroups())
        if (ThsGroupOn(group, FShowColumnsSettings))
            for (const TThsColumn &c : group.Columns)
                AddOrUpdateColumn(c.Tag, tr(c.Caption), true, false, -1, false, ColumnMinWidth, c.Width);
}

// Works from left to right, so when a group is reached the columns of the earlier groups are
// already final. Columns that exist and stay on are not touched. Example: with ADCValue,
// DistCoarse and WidthCoarse shown, switching on SColSet_AmplitudeValue finds ADCValue as anchor,
// puts Amplitude right after it and the unit right after Amplitude.
void TCustomBaseThresholdSettingsListView::RebuildColumns()
{
    const QList<TThsColumnGroup> &groups = ThsColumnGroups();
    for (int g = 0; g < groups.size(); ++g) {
        const TThsColumnGroup &group = groups[g];
        if (!ThsGroupOn(group, FShowColumnsSettings)) {
            for (const TThsColumn &c : group.Columns)
                DeleteColumn(c.Tag);
            continue;
        }
        // The last column of the nearest preceding group that is shown, else "Enabled".
        int anchor = thslv::Enabled;
        // The search stops at the first hit, as anchor then differs from Enabled.
        for (int k = g - 1; k >= 0 && anchor == thslv::Enabled; --k)
            if (ColumnByTag(groups[k].Columns.last().Tag) >= 0)
                anchor = groups[k].Columns.last().Tag;
        for (const TThsColumn &c : group.Columns) {
            // The anchor's index is looked up anew for each insertion, because every inserted
            // column shifts the ones behind it.
            if (ColumnByTag(c.Tag) < 0)
                AddOrUpdateColumn(c.Tag, tr(c.Caption), true, true, ColumnByTag(anchor) + 1, false,
                                  thslv::ColumnMinWidth, c.Width);
            anchor = c.Tag;
        }
    }
}

// ---------------------------------------------------------------- rows
QString TCustomBaseThresholdSettingsListView::ItemText(int Row, int Tag) const
{
    const TThresholdSettingsItem *item = ItemAt(Row);
    if (!item)
        return {};
    if (!FShowNotValid && ThresholdSettingsHolder() && !ThresholdSettingsHolder()->Valid())
        return {};
    switch (Tag) {
    case thslv::Name:
        // The number is the row counted from one, so row 0 reads "No.: 01".
        return Format(tr("No.: %0.2d - %s"), {Row + 1, item->CaptionName()}, TFormatSettings::Invariant());
    case thslv::Enabled: return item->Enabled() ? FEnabledValueStr : FDisabledValueStr;
    // The unit columns bypass ValueText, so a unit stays visible even where the value beside it is
    // replaced as not valid.
    case thslv::AmplitudeUnit: return item->AmplValueUnitStr();
    case thslv::DistanceUnit: return item->DistValueUnitStr();
    default: return ValueText(item, Tag);
    }
}

// The order of the tests matters: the dash for items outside the mask group comes first, so such
// an item shows "-" even when its value is not valid. The mask setting also wins when the plain
// width setting is on at the same time.
QString TCustomBaseThresholdSettingsListView::ValueText(const TThresholdSettingsItem *Item, int Tag) const
{
    using namespace thslv;
    const bool isMask = Item->ThGroupID() == ThsMaskGroupID;
    if (Tag == WidthCoarse && FShowColumnsSettings.contains(SColSet_WidthCoarseIfTypeIsMaskThItem) && !isMask)
        return QStringLiteral("-");
    if (Tag == DistanceWidth && FShowColumnsSettings.contains(SColSet_DistanceWidthIfTypeIsMaskThItem) && !isMask)
        return QStringLiteral("-");
    // Replaces the value of every remaining column, raw counts included, when the item reports a
    // value that is not valid and the visibility settings hide those.
    if (!Item->ValueOkValid() && !FValueValidVisibilitySettings->ShowNotValidValue())
        return FValueValidVisibilitySettings->NotValidValueReplacmentText();
    switch (Tag) {
    case ADCValue: return QString::number(Item->ADCValue());
    case Amplitude: return FormatValue(FNumberFormat, Item->AmplValue());
    case DistCoarse: return QString::number(Item->DistCoarse());
    case WidthCoarse: return QString::number(Item->WidthCoarse());
    case Distance: return FormatValue(FNumberFormat, Item->DistValue());
    case DistanceWidth: return FormatValue(FNumberFormat, Item->DistWidthValue());
    default: return {};
    }
}

// Returns -1 in the same cases in which ItemText is blank. The rest is a ranking: a wrong value
// hides the changed mark, and a changed value hides the downloaded mark, so an item that is both
// modified and wrong shows as wrong.
int TCustomBaseThresholdSettingsListView::ItemImageIndex(int Row) const
{
    const TThresholdSettingsItem *item = ItemAt(Row);
    if (!item || (!FShowNotValid && ThresholdSettingsHolder() && !ThresholdSettingsHolder()->Valid()))
        return -1;
    if (!item->ValueOkValid())
        return ImageIndex_ItemValueWrong;
    if (item->Modified())
        return ImageIndex_ItemValueChanged;
    if (item->DownloadedOk())
        return ImageIndex_ItemOkDownloaded;
    return ImageIndex_ItemOk;
}

bool TCustomBaseThresholdSettingsListView::ItemChecked(int Row) const
{
    const TThresholdSettingsItem *item = ItemAt(Row);
    return item && item->Enabled();
}

// Writes to the live item at once and does not ask the host, unlike DoEditItem.
void TCustomBaseThresholdSettingsListView::ItemCheckedChanged(int Row, bool Checked)
{
    if (TThresholdSettingsItem *item = ItemAt(Row))
        WithinUpdate(*item, [&] { item->SetEnabled(Checked); });
}

// ---------------------------------------------------------------- commands
void TCustomBaseThresholdSettingsListView::DoEditItem()
{
    const int row = CommandRow();
    if (!CommandsAllowed() || row < 0 || !OnUserEditItem)
        return;
    // A QPointer turns null when the item is deleted, which can happen while the host's handler is
    // running.
    QPointer<TThresholdSettingsItem> item = ItemAt(row);
    if (!item)
        return;
    // A local copy keeps the function alive during the call, even if the host assigns
    // OnUserEditItem anew from inside it.
    const TThresholdSettingsLVItemModifyEvent handler = OnUserEditItem;
    // In online mode the handler gets the live item, so its changes count immediately and the
    // success flag is not evaluated.
    if (FOnlineValueEditModeOn) {
        bool success = false;
        handler(this, item, success, FShowColumnsSettings);
        return;
    }
    const auto copy = ModifiedScratchItem(item.data(), [&](TThresholdSettingsItem *Copy) {
        // Starts as false, so a handler that returns without setting it cancels the edit.
        bool success = false;
        handler(this, Copy, success, FShowColumnsSettings);
        return success;
    });
    // The host's dialog may outlive the item (a device read replaces the set).
    if (copy && item)
        item->Assign(copy.get());
}

void TCustomBaseThresholdSettingsListView::DoAddNewItem()
{
    if (!CommandsAllowed() || !OnUserAddItem)
        return;
    const TThresholdSettingsLVItemModifyEvent handler = OnUserAddItem;
    const auto fresh = ModifiedScratchItem<TThresholdSettingsItem>(nullptr, [&](TThresholdSettingsItem *Fresh) {
        bool success = false;
        handler(this, Fresh, success, FShowColumnsSettings);
        return success;
    });
    // The collection is fetched only after the handler returns, as the holder's set may have
    // changed in the meantime.
    if (fresh && ThresholdSettingsItems())
        ThresholdSettingsItems()->AddFromOtherItem(fresh.get());
}

// Without a current row this becomes an add, which asks OnUserAddItem instead of OnUserInsertItem.
void TCustomBaseThresholdSettingsListView::DoInsertNewItem()
{
    if (!CommandsAllowed())
        return;
    const int row = CommandRow();
    if (row < 0) {
        DoAddNewItem();
        return;
    }
    if (!OnUserInsertItem)
        return;
    const TThresholdSettingsLVItemModifyEvent handler = OnUserInsertItem;
    const auto fresh = ModifiedScratchItem<TThresholdSettingsItem>(nullptr, [&](TThresholdSettingsItem *Fresh) {
        bool success = false;
        handler(this, Fresh, success, FShowColumnsSettings);
        return success;
    });
    TThresholdSettingsItems *items = ThresholdSettingsItems();
    // The row was taken before the handler ran, so it is checked against the present count. Row 5
    // is dropped if only 3 items are left, while row 3 is still accepted and means the end.
    if (fresh && items && row <= items->Count())
        items->InsertNewItem(row, fresh->TSItemID(), fresh->Enabled(), fresh->CaptionName(), fresh->ThGroupID());
}

// Acts on the selected rows, not on CommandRow, so several items can go in one command.
void TCustomBaseThresholdSettingsListView::DoDeleteItems()
{
    if (CommandsAllowed())
        DeleteSelectedRows(ThresholdSettingsItems(), nullptr);
}
