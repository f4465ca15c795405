/*
 * Common base for list views that show a holder's collection row by row, together with the popup
 * rules and the settings for invalid values. SetHolderObject leaves the old collection, watches
 * the new holder and lets the subclass attach; ObserveCollection then fills the rows and takes
 * over the enabled state. FCollection, FHolder and FLeaveCollection describe that one attachment
 * and are changed together. Whatever alters rows, selection or attachment ends in
 * UpdatePopupMenuItems, which gathers the current state and leaves the decision to the free
 * function EchoDataPopupEnabledTags.
 */
#include "EchoDataListView.h"

#include "ListViewLogic.h"

#include <QAbstractItemView>
#include <QApplication>
#include <utility>

QSet<int> EchoDataPopupEnabledTags(const TEchoDataPopupInput &In)
{
    QSet<int> tags;
    if (!In.EditModeOn || !In.HasCollection || In.ItemCount <= 0)
        return tags;
    if (In.RowSelected)
        tags << lvtag::Edit;
    if (In.LoadEn && In.LoadOn && In.LoadAccess)
        tags << lvtag::LoadFromFile;
    if (In.SaveEn && In.SaveOn && In.SaveAccess)
        tags << lvtag::SaveToFile;
    // The check commands need no access setting here; the access set governs only whether their
    // entries are shown, through ApplyEditModeOnAccessSettings.
    tags << lvtag::CheckAll << lvtag::UnCheckAll << lvtag::CheckInvert;
    return tags;
}

int EchoDataAccessSettingTag(TEditModeOnAccessSetting Setting)
{
    using namespace lvtag;
    switch (Setting) {
    case emas_EditItem: return Edit;
    case emas_AddNewItem: return Add;
    case emas_InsertNewItem: return Insert;
    case emas_DelItems: return DelItems;
    case emas_DelItemsContents: return DelContents;
    case emas_DelEmptyItems: return DelEmpty;
    case emas_SelectAll: return SelAll;
    case emas_DeSelectAll: return DeSelAll;
    case emas_SelectInvert: return SelInvert;
    case emas_Renumbering: return Renumbering;
    case emas_LoadFromFile: return LoadFromFile;
    case emas_SaveToFile: return SaveToFile;
    case emas_CheckAll: return CheckAll;
    case emas_UnCheckAll: return UnCheckAll;
    case emas_CheckInvert: return CheckInvert;
    // The -1 makes ApplyEditModeOnAccessSettings pass over these two, which feed FItemMoveEnabled
    // instead.
    case emas_MoveItemUp:
    case emas_MoveItemDown: return -1;
    }
    return -1;
}

// ---------------------------------------------------------------- value-valid settings
TCustomBaseThSetLVShowValueValidSettings::TCustomBaseThSetLVShowValueValidSettings(QWidget *AOwner)
    : TPersistent(AOwner), FOwnerView(AOwner)
{
    FNotValidValueReplacmentText = QStringLiteral("-");
}

void TCustomBaseThSetLVShowValueValidSettings::AssignTo(TPersistent *Dest)
{
    if (auto *d = qobject_cast<TCustomBaseThSetLVShowValueValidSettings *>(Dest)) {
        // The fields are written directly and not through the setters, so the target announces
        // both values with a single Changed().
        d->FShowNotValidValue = FShowNotValidValue;
        d->FNotValidValueReplacmentText = FNotValidValueReplacmentText;
        d->Changed();
        return;
    }
    TPersistent::AssignTo(Dest);
}

void TCustomBaseThSetLVShowValueValidSettings::SetShowNotValidValue(bool Value)
{
    if (FShowNotValidValue == Value)
        return;
    FShowNotValidValue = Value;
    Changed();
}

void TCustomBaseThSetLVShowValueValidSettings::SetNotValidValueReplacmentText(const QString &Value)
{
    if (FNotValidValueReplacmentText == Value)
        return;
    FNotValidValueReplacmentText = Value;
    Changed();
}

void TCustomBaseThSetLVShowValueValidSettings::Changed()
{
    // An item view paints its rows on the viewport, so updating the view widget itself would not
    // redraw them.
    if (auto *view = qobject_cast<QAbstractItemView *>(FOwnerView))
        view->viewport()->update();
    else if (FOwnerView)
        FOwnerView->update();
}

// ---------------------------------------------------------------- view
TCustomEchoDataListView::TCustomEchoDataListView(QWidget *Parent)
    : TMyCustomListViewV2(Parent), FValueValidVisibilitySettings(new TCustomBaseThSetLVShowValueValidSettings(this))
{
    SetSmallImages(TCustomBaseTableListView::StatePictures());
}

TCustomEchoDataListView::~TCustomEchoDataListView()
{
    disconnect(FHolderDestroyed);
    LeaveCollection();
}

void TCustomEchoDataListView::SetValueValidVisibilitySettings(TCustomBaseThSetLVShowValueValidSettings *Value)
{
    if (Value && Value != FValueValidVisibilitySettings)
        FValueValidVisibilitySettings->Assign(Value);
}

// ---------------------------------------------------------------- holder
void TCustomEchoDataListView::SetHolderObject(QObject *Holder)
{
    if (FHolder != Holder) {
        // The order matters: the old holder is let go while FCollection still names its
        // collection, and FHolder is set before AttachHolder, which reads it through
        // HolderObject(). Setting the same holder again does not attach a second time.
        disconnect(FHolderDestroyed);
        LeaveCollection();
        FHolder = Holder;
        if (Holder) {
            FHolderDestroyed = connect(Holder, &QObject::destroyed, this, [this] { HolderDestroyed(); });
            AttachHolder();
        }
    }
    // An attached collection has already refreshed the rows in ObserveCollection. This covers a
    // null holder and a holder that has no collection.
    if (!FCollection) {
        ResetItems();
        UpdatePopupMenuItems();
    }
}

void TCustomEchoDataListView::LeaveCollection()
{
    if (FLeaveCollection)
        std::exchange(FLeaveCollection, nullptr)();
    FCollection = nullptr;
}

// The holder goes with its collection: nothing of it may be called any more.
void TCustomEchoDataListView::HolderDestroyed()
{
    // FLeaveCollection is dropped without being run, unlike in LeaveCollection. The fields are
    // cleared before ResetItems so that ItemCount() already answers 0.
    FHolder = nullptr;
    FCollection = nullptr;
    FLeaveCollection = nullptr;
    ResetItems();
    UpdatePopupMenuItems();
}

void TCustomEchoDataListView::SetItemChecked(int Row, bool Value)
{
    ItemCheckedChanged(Row, Value);
    InvalidateItems();
}

// With rows 2 and 5 selected and the focus on 5, the answer is 5; with the focus on an unselected
// row 7, it is the first entry of SelectedRows().
int TCustomEchoDataListView::CommandRow() const
{
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty())
        return -1;
    return rows.contains(FocusedRow()) ? FocusedRow() : rows.first();
}

void TCustomEchoDataListView::SetEditModeOnAccessSettings(const TEditModeOnAccessSettings &Value)
{
    if (FEditModeOnAccessSettings == Value)
        return;
    FEditModeOnAccessSettings = Value;
    ApplyEditModeOnAccessSettings();
}

void TCustomEchoDataListView::ApplyEditModeOnAccessSettings()
{
    // Walks the enumeration by number, so a setting outside the span from emas_EditItem to
    // emas_CheckInvert would not reach the popup.
    for (int s = emas_EditItem; s <= int(emas_CheckInvert); ++s) {
        const auto setting = TEditModeOnAccessSetting(s);
        const int tag = EchoDataAccessSettingTag(setting);
        if (tag >= 0)
            ShowMenuItem(tag, FEditModeOnAccessSettings.contains(setting));
    }
    FItemMoveEnabled =
        FEditModeOnAccessSettings.contains(emas_MoveItemUp) || FEditModeOnAccessSettings.contains(emas_MoveItemDown);
}

void TCustomEchoDataListView::SetDecimalNum(uint8_t Value)
{
    if (!AcceptDecimalNum(FDecimalNum, Value))
        return;
    FDecimalNum = Value;
    FNumberFormat = DecimalFormat(Value);
    viewport()->update();
}

// Switching this on does not fetch the collection's state by itself; that happens at the next
// CollectionEnabledChanged().
void TCustomEchoDataListView::SetCheckEnabledState(bool Value)
{
    if (FCheckEnabledState == Value)
        return;
    FCheckEnabledState = Value;
    viewport()->update();
}

void TCustomEchoDataListView::SetViewEnabled(bool Value)
{
    // The request is dropped, not remembered: a collection attached later brings its own enabled
    // state.
    if (FCheckEnabledState && !HasCollection())
        return;
    TMyCustomListViewV2::SetViewEnabled(Value);
}

void TCustomEchoDataListView::CollectionEnabledChanged()
{
    if (FCheckEnabledState && HasCollection())
        TMyCustomListViewV2::SetViewEnabled(CollectionEnabled());
}

void TCustomEchoDataListView::UpdatePopupMenuItems()
{
    // Everything is disabled first because the loop below only enables; an entry allowed earlier
    // would otherwise stay enabled.
    DisableAllMenuItems();
    TEchoDataPopupInput in;
    in.EditModeOn = EditModeOn();
    in.HasCollection = HasCollection();
    in.ItemCount = in.HasCollection ? CollectionCount() : 0;
    in.RowSelected = !SelectedRows().isEmpty();
    in.LoadEn = FLoadModeEn, in.LoadOn = FLoadModeOn;
    in.LoadAccess = FEditModeOnAccessSettings.contains(emas_LoadFromFile);
    in.SaveEn = FSaveModeEn, in.SaveOn = FSaveModeOn;
    in.SaveAccess = FEditModeOnAccessSettings.contains(emas_SaveToFile);
    for (int tag : EchoDataPopupEnabledTags(in))
        EnableMenuItem(tag, true);
}

int TCustomEchoDataListView::ItemCount() const
{
    return HasCollection() ? CollectionCount() : 0;
}

int TCustomEchoDataListView::FindItem(const QString &Text, int Start, bool Wrap) const
{
    const int count = ItemCount();
    // This also covers an empty list, where no start row is valid.
    if (Start < 0 || Start >= count)
        return -1;
    return FindRowByNumberText(Text, Start, Wrap, count, [this](int Row) { return ItemNumber(Row); });
}

void TCustomEchoDataListView::keyboardSearch(const QString &Search)
{
    if (Search.isEmpty())
        return;
    // A pause longer than the input interval begins a new search. Typing 1 and then 2 quickly
    // looks for "12"; after a pause the 2 is looked up alone.
    if (!FSearchTimer.isValid() || FSearchTimer.elapsed() > QApplication::keyboardInputInterval())
        FSearchText.clear();
    FSearchTimer.start();
    FSearchText += Search;
    // The search begins at the focused row itself, so a longer text can stay on a row that still
    // matches. Without a focused row it begins at 0. A miss leaves the selection alone but keeps
    // the typed text.
    const int found = FindItem(FSearchText, qMax(0, FocusedRow()), true);
    if (found >= 0)
        SetSelected(found);
}

void TCustomEchoDataListView::RefreshAllRows()
{
    ResetItems();
    if (ItemCount() > 0) {
        SetSelected(0);
        scrollTo(model()->index(0, 0));
    }
    UpdatePopupMenuItems();
}

void TCustomEchoDataListView::RecountRows()
{
    // Read before the count is updated, since that may move the focus. It is the row number that
    // is kept, not the item: after an insertion above, the same row shows another item.
    const int kept = FocusedRow();
    UpdateItemCount();
    if (kept >= 0 && kept < ItemCount())
        SetSelected(kept);
    UpdatePopupMenuItems();
}

void TCustomEchoDataListView::ShowItemSelection(int Row, bool Selected)
{
    // Checked against the model's own row count, because the collection may have changed before
    // the view has counted its rows again.
    if (Row < 0 || Row >= model()->rowCount())
        return;
    if (isVisible())
        setFocus();
    const QModelIndex at = model()->index(Row, 0);
    // A single-selection view keeps one selected row, as a click would.
    const auto select = selectionMode() == QAbstractItemView::SingleSelection ? QItemSelectionModel::ClearAndSelect
                                                                               : QItemSelectionModel::Select;
    selectionModel()->select(at, QItemSelectionModel::Rows | (Selected ? select : QItemSelectionModel::Deselect));
    if (Selected)
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
}
