#include "EchoInfoParamListView.h"

#include "BaseParamItem.h"
#include "Format.h"
#include "ListViewLogic.h"
#include "WithinUpdate.h"

TCustomBaseEchoInfoParamListView::TCustomBaseEchoInfoParamListView(QWidget *Parent)
    : TCustomEchoDataListView(Parent),
      FHolderEventLink(new TEchoMapInfoParamItemsEventLink(this)),
      FValueValidVisibilitySettings(new TCustomBaseEIPLVShowValueValidSettings(this))
{
    FEditModeOnAccessSettings = {emas_EditItem, emas_SelectAll, emas_DeSelectAll, emas_SelectInvert};
    FHolderEventLink->SetOnChanged([this](QObject *) { RecountRows(); });
    FHolderEventLink->SetOnItemChanged([this](QObject *, TEchoMapInfoParamItem *) { InvalidateItems(); });
    FHolderEventLink->SetOnItemSelected([this](QObject *, TEchoMapInfoParamItem *Item) {
        if (Item && Item->Collection() == FEchoInfoParamItems.data())
            ShowItemSelection(Item->Index(), Item->Selected());
    });
    FHolderEventLink->SetOnEnabledStateChanged([this](QObject *) { CollectionEnabledChanged(); });
    FHolderEventLink->SetOnUserSecurityLevelChanged([this](QObject *) { InvalidateItems(); });
    CreateDefaultColumns();
    BuildEditModePopupMenu();
    ApplyEditModeOnAccessSettings();
    UpdatePopupMenuItems();
}

TCustomBaseEchoInfoParamListView::~TCustomBaseEchoInfoParamListView()
{
    disconnect(FHolderDestroyed);
    Detach();
}

// ---------------------------------------------------------------- holder
void TCustomBaseEchoInfoParamListView::SetEchoInfoParamHolder(TEchoMapInfoParameters *Value)
{
    if (FEchoInfoParamHolder != Value) {
        disconnect(FHolderDestroyed);
        Detach();
        FEchoInfoParamHolder = Value;
        if (Value) {
            FHolderDestroyed = connect(Value, &QObject::destroyed, this, [this] { HolderDestroyed(); });
            Attach();
        }
    }
    if (!FEchoInfoParamItems) {
        ResetItems();
        UpdatePopupMenuItems();
    }
}

void TCustomBaseEchoInfoParamListView::Attach()
{
    TEchoMapInfoParamItems *items = FEchoInfoParamHolder->EchoMapInfoParameters();
    if (!items)
        return;
    items->RegisterLink(FHolderEventLink);
    FEchoInfoParamItems = items;
    RefreshAllRows();
    CollectionEnabledChanged();
}

void TCustomBaseEchoInfoParamListView::Detach()
{
    if (FEchoInfoParamItems)
        FEchoInfoParamItems->UnRegisterLink(FHolderEventLink);
    FEchoInfoParamItems = nullptr;
}

void TCustomBaseEchoInfoParamListView::HolderDestroyed()
{
    FEchoInfoParamHolder = nullptr;
    FEchoInfoParamItems = nullptr;
    ResetItems();
    UpdatePopupMenuItems();
}

int TCustomBaseEchoInfoParamListView::CollectionCount() const
{
    return FEchoInfoParamItems ? FEchoInfoParamItems->Count() : 0;
}

std::optional<int> TCustomBaseEchoInfoParamListView::ItemNumber(int Row) const
{
    const TEchoMapInfoParamItem *item = ItemAt(Row);
    return item ? std::optional<int>(item->ItemNumberID()) : std::nullopt;
}

bool TCustomBaseEchoInfoParamListView::CollectionEnabled() const
{
    return FEchoInfoParamHolder ? FEchoInfoParamHolder->Enabled() : false;
}

TEchoMapInfoParamItem *TCustomBaseEchoInfoParamListView::ItemAt(int Row) const
{
    return FEchoInfoParamItems ? FEchoInfoParamItems->GetItem(Row) : nullptr;
}

// ---------------------------------------------------------------- settings
void TCustomBaseEchoInfoParamListView::SetCheckUserSecurityLevel(bool Value)
{
    if (FCheckUserSecurityLevel == Value)
        return;
    FCheckUserSecurityLevel = Value;
    InvalidateItems();
}

void TCustomBaseEchoInfoParamListView::SetValueValidVisibilitySettings(TCustomBaseEIPLVShowValueValidSettings *Value)
{
    if (Value && Value != FValueValidVisibilitySettings)
        FValueValidVisibilitySettings->Assign(Value);
}

bool TCustomBaseEchoInfoParamListView::LevelChecked() const
{
    return FCheckUserSecurityLevel && FEchoInfoParamHolder && FEchoInfoParamHolder->CheckOnUserSecurityLevel();
}

bool TCustomBaseEchoInfoParamListView::RowReadable(int Row) const
{
    const TEchoMapInfoParamItem *item = ItemAt(Row);
    return item && (!LevelChecked() || item->IsReadableMe(FEchoInfoParamHolder->ActualUserSecurityLevel()));
}

bool TCustomBaseEchoInfoParamListView::RowWriteable(int Row) const
{
    const TEchoMapInfoParamItem *item = ItemAt(Row);
    return item && (!LevelChecked() || item->IsWriteableMe(FEchoInfoParamHolder->ActualUserSecurityLevel()));
}

// ---------------------------------------------------------------- columns and rows
void TCustomBaseEchoInfoParamListView::CreateDefaultColumns()
{
    using namespace eiplv;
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
        return Format(tr("P%0.2d - %s"), {item->ItemNumberID(), item->Caption()}, TFormatSettings::Invariant());
    case eiplv::Value:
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
    if (!item || !RowReadable(Row))
        return -1;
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

void TCustomBaseEchoInfoParamListView::SetItemChecked(int Row, bool Value)
{
    ItemCheckedChanged(Row, Value);
    InvalidateItems();
}

void TCustomBaseEchoInfoParamListView::ItemCheckedChanged(int Row, bool Checked)
{
    if (TEchoMapInfoParamItem *item = ItemAt(Row))
        item->SetChecked(Checked);
}

void TCustomBaseEchoInfoParamListView::CheckedAll()
{
    if (FEchoInfoParamHolder && FEchoInfoParamItems)
        FEchoInfoParamItems->CheckedAll();
}

void TCustomBaseEchoInfoParamListView::UnCheckedAll()
{
    if (FEchoInfoParamHolder && FEchoInfoParamItems)
        FEchoInfoParamItems->UnCheckedAll();
}

void TCustomBaseEchoInfoParamListView::InvertChecked()
{
    if (FEchoInfoParamHolder && FEchoInfoParamItems)
        FEchoInfoParamItems->CheckedInvert();
}

// ---------------------------------------------------------------- commands
int TCustomBaseEchoInfoParamListView::CommandRow() const
{
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty())
        return -1;
    return rows.contains(FocusedRow()) ? FocusedRow() : rows.first();
}

void TCustomBaseEchoInfoParamListView::DoEditItem()
{
    const int row = CommandRow();
    if (!CommandsAllowed() || row < 0 || !OnUserEditItem || !RowWriteable(row))
        return;
    QPointer<TEchoMapInfoParamItem> item = ItemAt(row);
    TScratchItem<TEchoMapInfoParamItem> copy = NewScratchItem<TEchoMapInfoParamItem>();
    copy->Assign(item);
    bool success = false;
    const TEchoInfoParamLVItemModifyEvent handler = OnUserEditItem;
    handler(this, copy.get(), success);
    if (success && item)
        item->Assign(copy.get());
}

void TCustomBaseEchoInfoParamListView::DoAddNewItem()
{
    if (!CommandsAllowed() || !OnUserAddItem)
        return;
    TScratchItem<TEchoMapInfoParamItem> fresh = NewScratchItem<TEchoMapInfoParamItem>();
    bool success = false;
    const TEchoInfoParamLVItemModifyEvent handler = OnUserAddItem;
    handler(this, fresh.get(), success);
    if (success && FEchoInfoParamItems)
        FEchoInfoParamItems->AddFromOtherItem(fresh.get());
}

void TCustomBaseEchoInfoParamListView::DoInsertNewItem()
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
    TScratchItem<TEchoMapInfoParamItem> fresh = NewScratchItem<TEchoMapInfoParamItem>();
    bool success = false;
    const TEchoInfoParamLVItemModifyEvent handler = OnUserInsertItem;
    handler(this, fresh.get(), success);
    if (success && FEchoInfoParamItems)
        FEchoInfoParamItems->InsertNew(row, fresh->ItemNumberID(), fresh->ItemDigit(), fresh->UsedOn(),
                                       fresh->ParamItem(), fresh->Caption(), fresh->GroupID(), fresh->SecurityLevel());
}

void TCustomBaseEchoInfoParamListView::DoDeleteItems()
{
    if (!CommandsAllowed())
        return;
    const QList<int> rows = SelectedRows();
    const QSet<int> chosen(rows.cbegin(), rows.cend());
    TEchoMapInfoParamItems *items = FEchoInfoParamItems;
    const int shown = qMin(items->Count(), model()->rowCount());
    WithinUpdate(*items, [&] {
        for (int i = 0; i < shown; ++i)
            items->GetItem(i)->SetSelected(chosen.contains(i) && RowWriteable(i));
    });
    items->DelAllSelectedItems();
}
