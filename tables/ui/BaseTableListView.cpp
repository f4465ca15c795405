/*
 * Shows the rows of a bound table in a list view and turns menu commands into calls on that table.
 * The table comes either from a holder or directly as items, and Table() settles which one counts.
 * Changes flow back through one event link, registered with the current table, whose callbacks
 * refresh rows, selection, menu and enabled state. Row content is read from the table on request,
 * so the view keeps no copy of the values. The access set decides which menu entries are visible,
 * while the table's state and edit mode decide which are enabled.
 */
#include "BaseTableListView.h"

#include "BaseTableHolder.h"

#include <QApplication>
#include <QMenu>

TCustomBaseTableListView::TCustomBaseTableListView(QWidget *Parent)
    : TMyCustomListViewV2(Parent),
      FAccess{emas_EditItem, emas_AddNewItem, emas_InsertNewItem, emas_DelItems, emas_DelItemsContents,
              emas_DelEmptyItems, emas_SelectAll, emas_DeSelectAll, emas_SelectInvert},
      FBaseTableHolderEventLink(new TBaseTableEventLinks(this))
{
    // The callbacks capture this view, so the link must be unregistered before the view goes; the
    // destructor does so through Detach.
    FBaseTableHolderEventLink->SetOnEnabledChanged([this](QObject *) { TableEnabledChanged(); });
    FBaseTableHolderEventLink->SetOnChanged([this](QObject *) { TableChanged(); });
    FBaseTableHolderEventLink->SetOnItemChanged([this](QObject *, TBaseTableItem *) { InvalidateItems(); });
    FBaseTableHolderEventLink->SetOnSelectedItem([this](QObject *, TBaseTableItem *Row) { TableItemSelected(Row); });
    // The table goes first: forget it, show nothing.
    FBaseTableHolderEventLink->SetOnBeforeDestroy([this](QObject *) {
        // FLinkedTable is cleared directly instead of through Detach, so nothing is unregistered
        // from a table that is being destroyed. Both sources are dropped before ResetItems, which
        // makes Table() null and the item count 0.
        FLinkedTable = nullptr;
        FBaseTableHolder = nullptr;
        FBaseTableItems = nullptr;
        ResetItems();
    });
    SetSmallImages(StatePictures());
    Initialise();
}

TCustomBaseTableListView::~TCustomBaseTableListView()
{
    Detach();
}

void TCustomBaseTableListView::Initialise()
{
    // Written so that it can run again: the old settings object is deleted and the columns are
    // cleared before new ones are made. The menu must be built before the access settings, which
    // show or hide its entries, and the enabling step comes last.
    delete FValueValidVisibilitySettingsObj;
    FValueValidVisibilitySettingsObj = CreateValueValidVisibilitySettings();
    ClearColumns();
    CreateDefaultColumns();
    BuildEditModePopupMenu();
    ApplyEditModeOnAccessSettings(FAccess);
    UpdatePopupMenuItems();
}

QList<QIcon> TCustomBaseTableListView::StatePictures()
{
    Q_INIT_RESOURCE(tables_ui); // a static library's resources need an explicit start
    QList<QIcon> out;
    // The position in this list is the picture's index, so the order has to match the ImageIndex_
    // constants that ItemImageIndex returns.
    for (const char *name : {"ItemOkDownloaded", "ItemOk", "ItemValueWrong", "NewItem", "ItemValueChanged",
                             "NotInitialisedItem"})
        out << QIcon(QStringLiteral(":/tables_ui/") + QLatin1String(name) + QStringLiteral(".svg"));
    return out;
}

// ---------------------------------------------------------------- binding
TBaseTableItems *TCustomBaseTableListView::Table() const
{
    // A holder takes precedence over directly bound items, even when it yields no table.
    if (FBaseTableHolder)
        return FBaseTableHolder->BaseTableItems();
    return FBaseTableItems.data();
}

TBaseTableItem *TCustomBaseTableListView::RowAt(int Index) const
{
    TBaseTableItems *t = Table();
    // Gives null for a missing table as well as for an index out of range, so callers need only
    // one check, also for a focused row of -1.
    return t && Index >= 0 && Index < t->Count() ? t->GetItem(Index) : nullptr;
}

void TCustomBaseTableListView::Detach()
{
    // FLinkedTable remembers where the link was registered. Table() would not do here, because the
    // setters change the source before they call Attach.
    if (FLinkedTable)
        FLinkedTable->UnRegisterLink(FBaseTableHolderEventLink);
    FLinkedTable = nullptr;
}

void TCustomBaseTableListView::Attach(TBaseTableItems *Table)
{
    // The old table is always left first, so the link serves one table at a time.
    Detach();
    if (Table)
        Table->RegisterLink(FBaseTableHolderEventLink);
    FLinkedTable = Table;
}

void TCustomBaseTableListView::SetTableHolder(TCustomBaseTableHolder *Value)
{
    if (FBaseTableHolder == Value)
        return;
    // Setting null falls back to the items given to SetBaseTableItems, if there are some, as
    // Attach asks Table() again.
    FBaseTableHolder = Value;
    Attach(Table());
    RefreshFromHolder();
    TableEnabledChanged();
}

void TCustomBaseTableListView::SetBaseTableItems(TBaseTableItems *Value)
{
    if (FBaseTableItems == Value)
        return;
    // While a holder is bound, the new items are only remembered: Table() still returns the
    // holder's table, and that one is linked again.
    FBaseTableItems = Value;
    Attach(Table());
    RefreshFromHolder();
    TableEnabledChanged();
}

TCustomBaseTableHolder *TCustomBaseTableListView::CreateTableHolder()
{
    return NewObject<TBaseTableHolder>(this);
}

void TCustomBaseTableListView::RefreshFromHolder()
{
    ResetItems();
    // The first row is selected and scrolled to only if there is one; an empty table leaves the
    // view without a selection.
    if (ItemCount() > 0) {
        SetSelected(0);
        scrollTo(model()->index(0, 0));
    }
    UpdatePopupMenuItems();
}

void TCustomBaseTableListView::TableChanged()
{
    UpdateItemCount();
    UpdatePopupMenuItems();
}

void TCustomBaseTableListView::TableItemSelected(TBaseTableItem *Row)
{
    // The table can report a row that the model does not have yet; such a row is ignored, since
    // its index would be invalid.
    if (!Row || Row->Index() >= model()->rowCount())
        return;
    // A hidden view does not take the keyboard focus when the table selects a row.
    if (isVisible())
        setFocus();
    const QModelIndex at = model()->index(Row->Index(), 0);
    const auto flags = QItemSelectionModel::Rows | (Row->Selected() ? QItemSelectionModel::Select
                                                                     : QItemSelectionModel::Deselect);
    selectionModel()->select(at, flags);
    // NoUpdate moves the current row without touching the selection that was just set. A
    // deselected row does not become current.
    if (Row->Selected())
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
}

void TCustomBaseTableListView::TableEnabledChanged()
{
    TBaseTableItems *t = Table();
    // Calls the base method directly, passing the table's state on to the widget; the table is
    // known to exist here.
    if (FCheckEnabledState && t)
        TMyCustomListViewV2::SetViewEnabled(t->Enabled());
}

void TCustomBaseTableListView::SetViewEnabled(bool Value)
{
    // When the view follows its table's enabled state, a request without a table is dropped.
    if (FCheckEnabledState && !Table())
        return;
    TMyCustomListViewV2::SetViewEnabled(Value);
}

// ---------------------------------------------------------------- rows
int TCustomBaseTableListView::ItemCount() const
{
    TBaseTableItems *t = Table();
    return t ? t->Count() : 0;
}

QString TCustomBaseTableListView::ItemText(int Row, int Tag) const
{
    TBaseTableItem *r = RowAt(Row);
    if (!r)
        return {};
    // The number is padded to two digits, so 7 shows as 07 and 123 stays 123. It is the row's own
    // number, not its position in the list.
    if (Tag == TableColumnTag::No)
        return QString::asprintf("%02d", r->NoIndex());
    if (Tag == TableColumnTag::Status)
        return r->Status();
    return ValueText(r, Tag);
}

int TCustomBaseTableListView::ItemImageIndex(int Row) const
{
    TBaseTableItem *r = RowAt(Row);
    if (!r)
        return -1;
    // Only the low seven bits pick the picture, so a state with bit 7 set shows the same one as
    // without it. A state not listed gets none.
    switch (r->ItemState() & 0x7F) {
    case BTItemS_UnInitialized: return ImageIndex_NotInicializedItem;
    case BTItemS_NewItemValueChanged: return ImageIndex_NewItemValueChanged;
    case BTItemS_ItemValueChanged: return ImageIndex_ItemValueChanged;
    case BTItemS_ItemValueOk: return ImageIndex_ItemOk;
    case BTItemS_ItemValueDownloadedOk: return ImageIndex_ItemOkDownloaded;
    case BTItemS_ItemValueWrong: return ImageIndex_ItemValueWrong;
    default: return -1;
    }
}

bool TCustomBaseTableListView::ItemChecked(int Row) const
{
    TBaseTableItem *r = RowAt(Row);
    return r && r->Checked();
}

void TCustomBaseTableListView::SetItemChecked(int Row, bool Value)
{
    ItemCheckedChanged(Row, Value);
    InvalidateItems();
}

void TCustomBaseTableListView::ItemCheckedChanged(int Row, bool Checked)
{
    // The change is made on the table's row within an update, and a row that no longer exists is
    // skipped.
    if (TBaseTableItem *r = RowAt(Row))
        WithinUpdate(*r, [&] { r->SetChecked(Checked); });
}

void TCustomBaseTableListView::keyboardSearch(const QString &Search)
{
    if (Search.isEmpty())
        return;
    // Keys typed in quick succession build one number: 1 and then 2 within the input interval
    // search for 12, after a longer pause only for 2. The timer is invalid before the first key,
    // which also starts with an empty text.
    if (!FSearchTimer.isValid() || FSearchTimer.elapsed() > QApplication::keyboardInputInterval())
        FSearchText.clear();
    FSearchTimer.start();
    FSearchText += Search;
    // Without a focused row the search starts at the top.
    const int start = qMax(0, FocusedRow());
    // Matches the row's own number, as shown in the first column, not its list position. No match
    // leaves the selection as it is.
    const int found = FindRowByNumberText(FSearchText, start, true, ItemCount(), [this](int Row) {
        TBaseTableItem *r = RowAt(Row);
        return r ? std::optional<int>(r->NoIndex()) : std::nullopt;
    });
    if (found >= 0)
        SetSelected(found);
}

// ---------------------------------------------------------------- columns and formats
int TCustomBaseTableListView::StatusPosition() const
{
    return FStatusColumnIndex;
}

void TCustomBaseTableListView::PlaceStatusColumn(int Width, int MinWidth)
{
    // The last column gives up its automatic width before the status column arrives. If the status
    // column is already there, the others are left alone.
    if (!Columns().isEmpty() && ColumnByTag(TableColumnTag::Status) < 0)
        SetColumnAutoSize(Columns().last().Tag, false);
    // Added first at the default place so that the column count below includes it: with three
    // columns before, the count is 4 and the last position 3. The second call then puts it at its
    // final position.
    AddOrUpdateColumn(TableColumnTag::Status, tr("Status"), false, false, -1, true, MinWidth, Width);
    const int to = FStatusColumnIndex < 0 ? int(Columns().size()) - 1 : FStatusColumnIndex;
    AddOrUpdateColumn(TableColumnTag::Status, tr("Status"), false, true, to, true, MinWidth, Width);
}

void TCustomBaseTableListView::CreateDefaultColumns()
{
    AddOrUpdateColumn(TableColumnTag::No, tr("No."), true, false, -1, false, 35, 35);
    if (FStatusColumnOn)
        PlaceStatusColumn(45, 45);
}

void TCustomBaseTableListView::SetStatusColumnOn(bool Value)
{
    if (FStatusColumnOn == Value)
        return;
    FStatusColumnOn = Value;
    if (Value) {
        PlaceStatusColumn(45, 0);
    } else {
        // Once the status column is gone, the column that is now last takes over the automatic
        // width.
        DeleteColumn(TableColumnTag::Status);
        if (!Columns().isEmpty())
            SetColumnAutoSize(Columns().last().Tag, true);
    }
    InvalidateItems();
}

void TCustomBaseTableListView::SetDecimalNum(int Value)
{
    if (!AcceptDecimalNum(FDecimalNum, Value))
        return;
    FDecimalNum = Value;
    FFormatSettings = DecimalFormat(Value);
    // While separate formats are off, the four value formats follow the shared one, so a
    // SetValueDecimalNum made earlier is overwritten here. With them on, they keep their own
    // decimals.
    if (!FDifferentFormatSettingsOn)
        for (int k = 0; k < 4; ++k)
            FValueDecimal[k] = Value, FValueFormats[k] = FFormatSettings;
    InvalidateItems();
}

void TCustomBaseTableListView::SetDifferentFormatSettings(bool Value)
{
    FDifferentFormatSettingsOn = Value;
    InvalidateItems();
}

void TCustomBaseTableListView::SetValueDecimalNum(int K, int Value)
{
    // K picks one of four value formats, 0 to 3; other values are refused before the array is
    // touched. The new format shows only while separate formats are on.
    if (K < 0 || K >= 4 || !AcceptDecimalNum(FValueDecimal[K], Value))
        return;
    FValueDecimal[K] = Value;
    FValueFormats[K] = DecimalFormat(Value);
    InvalidateItems();
}

QString TCustomBaseTableListView::ValueFormat(int K) const
{
    // An index outside 0 to 3 gets the shared format, as does every index while separate formats
    // are off.
    return FDifferentFormatSettingsOn && K >= 0 && K < 4 ? FValueFormats[K] : FFormatSettings;
}

TCustomBaseTLVShowValueValidSettings *TCustomBaseTableListView::CreateValueValidVisibilitySettings()
{
    return new TCustomBaseTLVShowValueValidSettings(this);
}

// ---------------------------------------------------------------- menu
void TCustomBaseTableListView::BuildEditModePopupMenu()
{
    // The base class builds its menu first, as the move entries are added to it; without a menu
    // there is nothing to extend.
    TMyCustomListViewV2::BuildEditModePopupMenu();
    QMenu *m = EditModePopupMenu();
    if (!m)
        return;
    using namespace lvtag;
    AddMenuItem(m, Sep115, QStringLiteral("-"), {}, FItemMoveEnabled, true);
    // Looked up before it is made, so building the menu again reuses the submenu instead of adding
    // a second one.
    QAction *move = FindMenuItem(lvtag::Move);
    if (!move) {
        auto *sub = new QMenu(tr("Move Item"), m);
        move = sub->menuAction();
        // The tag is stored as the action's data, as ExecutePopupCommand reads the tag from there.
        move->setData(lvtag::Move);
        m->addAction(move);
    }
    move->setVisible(FItemMoveEnabled);
    AddMenuItem(move->menu(), lvtag::MoveUp, tr("Move Up"), QKeySequence(Qt::CTRL | Qt::Key_U), FItemMoveEnabled, false);
    AddMenuItem(move->menu(), lvtag::MoveDown, tr("Move Down"), QKeySequence(Qt::CTRL | Qt::Key_D), FItemMoveEnabled, false);
}

void TCustomBaseTableListView::ExecutePopupCommand(QAction *Entry)
{
    // A disabled or hidden entry does nothing, even if this is called directly with its action.
    if (!Entry || !Entry->isEnabled() || !Entry->isVisible())
        return;
    const int tag = Entry->data().toInt();
    if (tag == lvtag::MoveUp || tag == lvtag::MoveDown)
        MoveFocusedItem(tag == lvtag::MoveUp);
    else
        TMyCustomListViewV2::ExecutePopupCommand(Entry);
}

void TCustomBaseTableListView::UpdatePopupMenuItems()
{
    // Starts with all entries disabled and enables only the tags that fit the present state, so
    // nothing stays enabled from an earlier state.
    DisableAllMenuItems();
    TBaseTableItems *t = Table();
    TTablePopupInput in;
    in.EditModeOn = EditModeOn();
    in.HasTable = t != nullptr;
    // Without a table the size fields keep their defaults, and HasTable tells the rule function
    // so.
    if (t) {
        in.Size = t->Count();
        in.TableIsFull = t->TableIsFull();
        in.TableIsMinimalSize = t->TableIsMinimalSize();
    }
    // Taken from the view's selection, not from the selected marks of the table rows; those are
    // brought in line only when a delete command runs.
    in.ItemSelected = !SelectedRows().isEmpty();
    in.ItemMoveEnabled = FItemMoveEnabled;
    in.LoadEn = FLoadModeEn, in.LoadOn = FLoadModeOn, in.LoadAccess = FAccess.contains(emas_LoadFromFile);
    in.SaveEn = FSaveModeEn, in.SaveOn = FSaveModeOn, in.SaveAccess = FAccess.contains(emas_SaveToFile);
    for (int tag : EnabledTablePopupTags(in))
        EnableMenuItem(tag, true);
}

void TCustomBaseTableListView::ApplyEditModeOnAccessSettings(const TEditModeOnAccessSettings &Value)
{
    using namespace lvtag;
    static const std::pair<TEditModeOnAccessSetting, int> entries[] = {
        {emas_EditItem, Edit},           {emas_AddNewItem, Add},        {emas_InsertNewItem, Insert},
        {emas_DelItems, DelItems},       {emas_DelItemsContents, DelContents}, {emas_DelEmptyItems, DelEmpty},
        {emas_SelectAll, SelAll},     {emas_DeSelectAll, DeSelAll}, {emas_SelectInvert, SelInvert},
        {emas_Renumbering, Renumbering}, {emas_LoadFromFile, LoadFromFile}, {emas_SaveToFile, SaveToFile},
        {emas_MoveItemUp, lvtag::MoveUp},       {emas_MoveItemDown, lvtag::MoveDown}, {emas_CheckAll, CheckAll},
        {emas_UnCheckAll, UnCheckAll},   {emas_CheckInvert, CheckInvert},
    };
    // Sets visibility only. Whether a visible entry can be used is decided in
    // UpdatePopupMenuItems, so SetEditModeOnAccessSettings calls both.
    for (const auto &[member, tag] : entries)
        ShowMenuItem(tag, Value.contains(member));
    // One direction is enough to show the move submenu and its separator; inside it, each
    // direction follows its own member of the set.
    const bool moving = Value.contains(emas_MoveItemUp) || Value.contains(emas_MoveItemDown);
    FItemMoveEnabled = moving;
    ShowMenuItem(lvtag::Move, moving);
    ShowMenuItem(Sep115, moving);
}

void TCustomBaseTableListView::SetEditModeOnAccessSettings(const TEditModeOnAccessSettings &Value)
{
    FAccess = Value;
    ApplyEditModeOnAccessSettings(Value);
    UpdatePopupMenuItems();
}

void TCustomBaseTableListView::SetItemMoveModeEnabled(bool Value)
{
    // Both directions are switched together, and the whole set is applied again so that the menu
    // follows.
    if (Value)
        FAccess << emas_MoveItemUp << emas_MoveItemDown;
    else
        FAccess.remove(emas_MoveItemUp), FAccess.remove(emas_MoveItemDown);
    SetEditModeOnAccessSettings(FAccess);
}

void TCustomBaseTableListView::SetShowRenumberingMenu(bool Value)
{
    FShowRenumberingMenu = Value;
    ShowMenuItem(lvtag::Renumbering, Value);
}

// ---------------------------------------------------------------- commands
void TCustomBaseTableListView::CopySelectionToRows()
{
    TBaseTableItems *t = Table();
    const QList<int> rows = SelectedRows();
    const QSet<int> chosen(rows.cbegin(), rows.cend());
    // The delete commands work on the marks in the table rows, so the view's selection is copied
    // there first. Rows not selected lose their mark, or an old one would be deleted too. Callers
    // must have checked that a table exists.
    WithinUpdate(*t, [&] {
        for (int i = 0; i < t->Count(); ++i)
            t->GetItem(i)->SetSelected(chosen.contains(i));
    });
}

void TCustomBaseTableListView::DoDeleteItems()
{
    if (!EditModeOn() || !Table())
        return;
    // Must come before the delete, which goes by the marks just copied.
    CopySelectionToRows();
    Table()->DelAllSelectedItems();
}

void TCustomBaseTableListView::DoDeleteItemsContents()
{
    if (!EditModeOn() || !Table())
        return;
    // The same marks are used as for deleting, but here the rows stay and only their values are
    // cleared.
    CopySelectionToRows();
    Table()->ClearAllSelectedItemsValue();
}

void TCustomBaseTableListView::DoDeleteEmptyItems()
{
    // Needs no selection: the table itself finds its empty rows.
    if (EditModeOn() && Table())
        Table()->DelEmptyItems();
}

void TCustomBaseTableListView::DoRenumbering()
{
    if (EditModeOn() && Table())
        Table()->ReNumbering();
}

// The focused row itself moves: numbers may repeat after deletes and adds, so a
// search by number could move another row.
void TCustomBaseTableListView::MoveFocusedItem(bool Up)
{
    TBaseTableItems *t = Table();
    TBaseTableItem *row = RowAt(FocusedRow());
    if (!EditModeOn() || !t || !row)
        return;
    // The old selection is by position and would point at another row after the move. The row
    // pointer stays the same, so its new index is read afterwards and selected.
    clearSelection();
    if (Up)
        t->MoveItemUp(row, 1);
    else
        t->MoveItemDown(row, 1);
    InvalidateItems();
    SetSelected(row->Index());
}

void TCustomBaseTableListView::CheckedAll()
{
    // Acts only with a holder bound; items bound directly keep their checks. Unlike the delete
    // commands, it does not ask for edit mode. UnCheckedAll and InvertChecked follow the same
    // rule.
    if (FBaseTableHolder && Table())
        Table()->CheckedAll();
    InvalidateItems();
}

void TCustomBaseTableListView::UnCheckedAll()
{
    if (FBaseTableHolder && Table())
        Table()->UnCheckedAll();
    InvalidateItems();
}

void TCustomBaseTableListView::InvertChecked()
{
    if (FBaseTableHolder && Table())
        Table()->CheckedInvert();
    InvalidateItems();
}
