/*
 * Shows the parameters of an attached holder as list rows and carries the user's edit, add, insert
 * and delete commands back to them. Row queries look the item up by row number in the holder's
 * current collection, and where the user's level matters they first ask whether it may read or
 * write the row. The event link passed on in AttachHolder turns model changes into recounts or
 * repaints, so this class keeps no copy of row data. Edits and new rows start on a scratch item
 * that the host's handler fills, and the collection changes only after the handler reports
 * success.
 */
#include "EchoInfoParamListView.h"

#include "BaseParamItem.h"
#include "Format.h"
#include "ListViewLogic.h"

TCustomBaseEchoInfoParamListView::TCustomBaseEchoInfoParamListView(QWidget *Parent)
    : TCustomEchoDataListView(Parent), FHolderEventLink(new TEchoMapInfoParamItemsEventLink(this))
{
    ImageIndex_ItemValueChanged = 4;
    // Must be filled before ApplyEditModeOnAccessSettings() below. The default names editing and
    // selecting only, with no add, insert or delete entry.
    FEditModeOnAccessSettings = {emas_EditItem, emas_SelectAll, emas_DeSelectAll, emas_SelectInvert};
    // Only a change of the collection recounts the rows; a changed item or user level leaves the
    // count alone and needs just a repaint.
    FHolderEventLink->SetOnChanged([this](QObject *) { RecountRows(); });
    FHolderEventLink->SetOnItemChanged([this](QObject *, TEchoMapInfoParamItem *) { InvalidateItems(); });
    FHolderEventLink->SetOnItemSelected([this](QObject *, TEchoMapInfoParamItem *Item) { ShowItemSelection(Item); });
    FHolderEventLink->SetOnEnabledStateChanged([this](QObject *) { CollectionEnabledChanged(); });
    FHolderEventLink->SetOnUserSecurityLevelChanged([this](QObject *) { InvalidateItems(); });
    // A virtual call in a constructor stops at this class: an override of CreateDefaultColumns in
    // a derived view does not run from here.
    CreateDefaultColumns();
    BuildEditModePopupMenu();
    ApplyEditModeOnAccessSettings();
    UpdatePopupMenuItems();
}

// ---------------------------------------------------------------- holder
void TCustomBaseEchoInfoParamListView::AttachHolder()
{
    // Needs a holder to be set, as it is dereferenced without a test.
    ObserveCollection(EchoInfoParamHolder()->EchoMapInfoParameters(), FHolderEventLink);
}

// An empty optional marks a row without an item, so no int has to be reserved for "none".
std::optional<int> TCustomBaseEchoInfoParamListView::ItemNumber(int Row) const
{
    const TEchoMapInfoParamItem *item = ItemAt(Row);
    return item ? std::optional<int>(item->ItemNumberID()) : std::nullopt;
}

bool TCustomBaseEchoInfoParamListView::CollectionEnabled() const
{
    const TEchoMapInfoParameters *holder = EchoInfoParamHolder();
    return holder && holder->Enabled();
}

// Null without a collection. The row goes to GetItem as it is, so callers must test the result.
TEchoMapInfoParamItem *TCustomBaseEchoInfoParamListView::ItemAt(int Row) const
{
    const TEchoMapInfoParamItems *items = EchoInfoParamItems();
    return items ? items->GetItem(Row) : nullptr;
}

// ---------------------------------------------------------------- settings
void TCustomBaseEchoInfoParamListView::SetCheckUserSecurityLevel(bool Value)
{
    if (FCheckUserSecurityLevel == Value)
        return;
    FCheckUserSecurityLevel = Value;
    // A repaint is enough: a parameter the level hides keeps its row, only empty.
    InvalidateItems();
}

// True also guarantees a holder, which is why RowReadable and RowWriteable may dereference it
// after this test.
bool TCustomBaseEchoInfoParamListView::LevelChecked() const
{
    const TEchoMapInfoParameters *holder = EchoInfoParamHolder();
    return FCheckUserSecurityLevel && holder && holder->CheckOnUserSecurityLevel();
}

bool TCustomBaseEchoInfoParamListView::RowReadable(int Row) const
{
    const TEchoMapInfoParamItem *item = ItemAt(Row);
    // A row without an item is unreadable even when no level is checked.
    return item && (!LevelChecked() || item->IsReadableMe(EchoInfoParamHolder()->ActualUserSecurityLevel()));
}

bool TCustomBaseEchoInfoParamListView::RowWriteable(int Row) const
{
    const TEchoMapInfoParamItem *item = ItemAt(Row);
    return item && (!LevelChecked() || item->IsWriteableMe(EchoInfoParamHolder()->ActualUserSecurityLevel()));
}

// ---------------------------------------------------------------- columns and rows
void TCustomBaseEchoInfoParamListView::CreateDefaultColumns()
{
    using namespace eiplv;
    // The first argument is the tag that ItemText switches on, so a new column needs a case there
    // too.
    AddOrUpdateColumn(Name, tr("Name"), true, false, -1, false, ColumnMinWidth, 150);
    AddOrUpdateColumn(Value, tr("Value"), true, false, -1, false, ColumnMinWidth, 60);
    AddOrUpdateColumn(Unit, tr("Unit"), true, false, -1, false, ColumnMinWidth, 60);
}

QString TCustomBaseEchoInfoParamListView::ItemText(int Row, int Tag) const
{
    const TEchoMapInfoParamItem *item = ItemAt(Row);
    if (!item || !RowReadable(Row))
        return {};
    switch (Tag) {
    case eiplv::Name:
        // At least two digits: number 4 gives "P04 - ...", number 123 gives "P123 - ...".
        return Format(tr("P%0.2d - %s"), {item->ItemNumberID(), item->Caption()}, TFormatSettings::Invariant());
    case eiplv::Value:
        // The replacement text appears only for an invalid value while showing such values is off;
        // otherwise even an invalid value is formatted as a number.
        if (!item->ValueValid() && !FValueValidVisibilitySettings->ShowNotValidValue())
            return FValueValidVisibilitySettings->NotValidValueReplacmentText();
        return FormatValue(FNumberFormat, item->GetValueInFloat());
    case eiplv::Unit: return item->ValueUnit();
    default: return {};
    }
}

int TCustomBaseEchoInfoParamListView::ItemImageIndex(int Row) const
{
    const TEchoMapInfoParamItem *item = ItemAt(Row);
    // No image for an unreadable row, as it would give away the state of the hidden value.
    if (!item || !RowReadable(Row))
        return -1;
    // A linked parameter answers instead of the item itself. The order sets the priority: a value
    // both invalid and changed gets the "wrong" image, and "insecure" shows only on a valid,
    // unchanged one.
    if (const TBaseParamItem *param = item->ParamItem()) {
        if (!param->ValueValid())
            return ImageIndex_ItemValueWrong;
        if (param->GetValueChanged())
            return ImageIndex_ItemValueChanged;
        if (param->ValueInsecure())
            return ImageIndex_ItemInsecure;
        return ImageIndex_ItemOk;
    }
    if (!item->ValueValid())
        return ImageIndex_ItemValueWrong;
    if (item->GetValueChanged())
        return ImageIndex_ItemValueChanged;
    return ImageIndex_ItemOk;
}

bool TCustomBaseEchoInfoParamListView::ItemChecked(int Row) const
{
    const TEchoMapInfoParamItem *item = ItemAt(Row);
    return item && item->Checked();
}

void TCustomBaseEchoInfoParamListView::ItemCheckedChanged(int Row, bool Checked)
{
    // The check mark is kept in the item, where ItemChecked reads it back.
    if (TEchoMapInfoParamItem *item = ItemAt(Row))
        item->SetChecked(Checked);
}

void TCustomBaseEchoInfoParamListView::CheckedAll()
{
    if (TEchoMapInfoParamItems *items = EchoInfoParamItems())
        items->CheckedAll();
}

void TCustomBaseEchoInfoParamListView::UnCheckedAll()
{
    if (TEchoMapInfoParamItems *items = EchoInfoParamItems())
        items->UnCheckedAll();
}

void TCustomBaseEchoInfoParamListView::InvertChecked()
{
    if (TEchoMapInfoParamItems *items = EchoInfoParamItems())
        items->CheckedInvert();
}

// ---------------------------------------------------------------- commands
void TCustomBaseEchoInfoParamListView::DoEditItem()
{
    const int row = CommandRow();
    if (!CommandsAllowed() || row < 0 || !OnUserEditItem || !RowWriteable(row))
        return;
    // The handler may run a dialog during which the item is deleted; the QPointer then turns null
    // and the result is dropped.
    QPointer<TEchoMapInfoParamItem> item = ItemAt(row);
    // Called through a copy, so that reassigning OnUserEditItem during the call does not destroy
    // the running function.
    const TEchoInfoParamLVItemModifyEvent handler = OnUserEditItem;
    const auto copy = ModifiedScratchItem(item.data(), [&](TEchoMapInfoParamItem *Copy) {
        // Starts false: a handler that never sets it leaves the parameter as it was.
        bool success = false;
        handler(this, Copy, success);
        return success;
    });
    if (copy && item)
        item->Assign(copy.get());
}

void TCustomBaseEchoInfoParamListView::DoAddNewItem()
{
    if (!CommandsAllowed() || !OnUserAddItem)
        return;
    const TEchoInfoParamLVItemModifyEvent handler = OnUserAddItem;
    const auto fresh = ModifiedScratchItem<TEchoMapInfoParamItem>(nullptr, [&](TEchoMapInfoParamItem *Fresh) {
        bool success = false;
        handler(this, Fresh, success);
        return success;
    });
    // The collection is fetched only now, because the holder may have changed while the handler
    // ran.
    if (fresh && EchoInfoParamItems())
        EchoInfoParamItems()->AddFromOtherItem(fresh.get());
}

void TCustomBaseEchoInfoParamListView::DoInsertNewItem()
{
    if (!CommandsAllowed())
        return;
    const int row = CommandRow();
    // With no row to insert before, the command becomes an add and asks OnUserAddItem, not
    // OnUserInsertItem.
    if (row < 0) {
        DoAddNewItem();
        return;
    }
    if (!OnUserInsertItem)
        return;
    const TEchoInfoParamLVItemModifyEvent handler = OnUserInsertItem;
    const auto fresh = ModifiedScratchItem<TEchoMapInfoParamItem>(nullptr, [&](TEchoMapInfoParamItem *Fresh) {
        bool success = false;
        handler(this, Fresh, success);
        return success;
    });
    // Only the fields listed here reach the new item; whatever else the handler set on the scratch
    // item is not passed on.
    if (fresh && EchoInfoParamItems())
        EchoInfoParamItems()->InsertNew(row, fresh->ItemNumberID(), fresh->ItemDigit(), fresh->UsedOn(),
                                        fresh->ParamItem(), fresh->Caption(), fresh->GroupID(), fresh->SecurityLevel());
}

void TCustomBaseEchoInfoParamListView::DoDeleteItems()
{
    // The predicate keeps parameters the user's level may not write out of the deletion.
    if (CommandsAllowed())
        DeleteSelectedRows(EchoInfoParamItems(), [this](int Row) { return RowWriteable(Row); });
}
