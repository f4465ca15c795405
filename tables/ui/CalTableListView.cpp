/*
 * Builds the columns of a calibration list, chooses the text of its value cells and runs the edit,
 * add and insert commands. Column tags encode the value group, and ValueText turns a tag back into
 * its group. The commands give the owner's callback a temporary row, whose data reaches the table
 * only when the callback answers true.
 */
#include "CalTableListView.h"

// One flag is enough to open the not-valid branch of CalValueShown for the whole row, but a value
// that is not valid still needs its own flag there.
bool TCalTLVShowValueValidSettings::ShowNotValidValues() const
{
    return ShowNotValidValue() || FFlags[calg_Source] || FFlags[calg_Target] || FFlags[calg_Extra];
}

TCalTableListView::TCalTableListView(QWidget *Parent) : TCustomBaseTableListView(Parent)
{
    // Runs here because virtual calls made from the base constructor would not reach this class's
    // overrides.
    Initialise();
}

TCustomBaseTableHolder *TCalTableListView::CreateTableHolder()
{
    return NewObject<TCalTableHolder_V3>(this);
}

// ShowSettings casts the settings object statically, so an override must return this class or one
// derived from it.
TCustomBaseTLVShowValueValidSettings *TCalTableListView::CreateValueValidVisibilitySettings()
{
    return new TCalTLVShowValueValidSettings(this);
}

void TCalTableListView::AddExtraColumns(int Which)
{
    const int tag = TableColumnTag::Value(Which == 0 ? calg_Extra : calg_Extra2);
    const int at = Which == 0 ? ExtraValueColumnIndex : Extra2ValueColumnIndex;
    const int unitAt = Which == 0 ? ExtraValueUnitColumnIndex : Extra2ValueUnitColumnIndex;
    // The column that was last gives up auto-sizing before a new pair is added. When the pair
    // already exists, the last column may be its own unit column, so it is left alone.
    if (!Columns().isEmpty() && ColumnByTag(tag) < 0)
        SetColumnAutoSize(Columns().last().Tag, false);
    AddOrUpdateColumn(tag, Which == 0 ? tr("Extra Value") : tr("Extra2 Value"), true, true, at, false, 75, 75);
    AddOrUpdateColumn(tag + 1, tr("Unit"), true, true, unitAt, true, 35, 35);
    // Keep the status column last unless it has its own place.
    if (ColumnByTag(TableColumnTag::Status) >= 0)
        PlaceStatusColumn(45, 45);
}

void TCalTableListView::CreateDefaultColumns()
{
    AddOrUpdateColumn(TableColumnTag::No, tr("No."), true, false, -1, false, 35, 35);
    AddOrUpdateColumn(TableColumnTag::Value(calg_Source), tr("Source Value"), true, false, -1, false, 75, 75);
    AddOrUpdateColumn(TableColumnTag::Unit(calg_Source), tr("Unit"), true, false, -1, false, 35, 35);
    AddOrUpdateColumn(TableColumnTag::Value(calg_Target), tr("Target Value"), true, false, -1, false, 75, 75);
    AddOrUpdateColumn(TableColumnTag::Unit(calg_Target), tr("Unit"), true, false, -1, true, 35, 35);
    // Extras go in before the status column is placed, so that it can still end up last.
    for (int which : {0, 1})
        if (FExtraOn[which])
            AddExtraColumns(which);
    if (FStatusColumnOn)
        PlaceStatusColumn(45, 45);
}

// Which indexes FExtraOn and must be 0 or 1. A value and its unit column come and go together; for
// kind 2 these are tags 1007 and 1008.
void TCalTableListView::SetExtraColumns(int Which, bool Value)
{
    if (FExtraOn[Which] == Value)
        return;
    FExtraOn[Which] = Value;
    const int tag = TableColumnTag::Value(Which == 0 ? calg_Extra : calg_Extra2);
    if (Value) {
        AddExtraColumns(Which);
    } else {
        DeleteColumn(tag);
        DeleteColumn(tag + 1);
    }
    InvalidateItems();
}

QString TCalTableListView::ValueText(TBaseTableItem *Row, int Tag) const
{
    auto *r = qobject_cast<TCalTableItem_V3 *>(Row);
    if (!r || !TableColumnTag::IsValueOrUnit(Tag))
        return {};
    const auto group = static_cast<TCalValueGroup>(TableColumnTag::KindOf(Tag));
    // Units skip the validity test, so a unit stays visible beside a replaced value.
    if (TableColumnTag::IsUnit(Tag))
        return r->UnitStr(group);
    const bool checksExtra = r->CheckExtraValueValidStateOn();
    // The extra value counts only if the row checks it, and the second extra never does. With all
    // flags off, a valid source beside a target that is not valid still shows its number, while
    // the target shows the replacement text.
    const bool fullyValid = r->SourceValueValid() && r->TargetValueValid() && (!checksExtra || r->ExtraValueValid());
    const TCalTLVShowValueValidSettings *s = ShowSettings();
    const bool isExtra = group == calg_Extra || group == calg_Extra2;
    if (CalValueShown(fullyValid, s->ShowNotValidValues(), s->ShowNotValid(group), r->ValueValid(group), isExtra,
                      checksExtra))
        return FormatValue(ValueFormat(group), r->Value(group));
    return s->NotValidValueReplacmentText();
}

// Scratch rows take the table's row class, so derived tables keep theirs.
std::unique_ptr<TCalTableItem_V3> TCalTableListView::NewScratchRow() const
{
    TCalTableItems_V3 *t = CalTable();
    std::unique_ptr<TCalTableItem_V3> row(qobject_cast<TCalTableItem_V3 *>(t->ItemClass().NewInstance()));
    if (!row)
        row = std::make_unique<TCalTableItem_V3>();
    // Automatic unit texts stay off while the table's texts and codes are copied; the table's own
    // setting is applied afterwards.
    row->SetAutoUnitStrByUnitCodeOn(false);
    row->SetValueUnit(calg_Source, t->SourceUnitStr(), t->SourceUnitCode());
    row->SetValueUnit(calg_Target, t->TargetUnitStr(), t->TargetUnitCode());
    row->SetValueUnit(calg_Extra, t->ExtraUnitStr(), t->ExtraUnitCode());
    row->SetValueUnit(calg_Extra2, t->Extra2UnitStr(), t->Extra2UnitCode());
    row->SetAutoUnitStrByUnitCodeOn(t->AutoUnitDimByUnitCode());
    row->SetNoIndex(t->Count() + 1);
    row->SetValueValidState(true);
    return row;
}

void TCalTableListView::DoEditItem()
{
    TBaseTableItem *target = RowAt(FocusedRow());
    if (!EditModeOn() || !CalTable() || !target || SelectedRows().isEmpty() || !OnUserEditItem)
        return;
    std::unique_ptr<TCalTableItem_V3> copy(qobject_cast<TCalTableItem_V3 *>(CalTable()->ItemClass().NewInstance()));
    if (!copy)
        return;
    // The callback works on a copy, so a refused edit leaves the table's row untouched.
    copy->Assign(target);
    bool ok = false;
    OnUserEditItem(this, copy.get(), ok);
    if (ok)
        target->Assign(copy.get());
}

void TCalTableListView::DoAddNewItem()
{
    TCalTableItems_V3 *t = CalTable();
    if (!EditModeOn() || !t || !OnUserAddItem)
        return;
    auto row = NewScratchRow();
    bool ok = false;
    OnUserAddItem(this, row.get(), ok);
    // The view still owns the scratch row and frees it on return.
    if (ok)
        t->AddFromOtherItem(row.get());
}

void TCalTableListView::DoInsertNewItem()
{
    TCalTableItems_V3 *t = CalTable();
    const int at = FocusedRow();
    if (!EditModeOn() || !t || at < 0 || SelectedRows().isEmpty()) {
        // Without a focused and selected row there is no insert position, so the add command and
        // its callback take over. It repeats the edit-mode and table checks itself.
        DoAddNewItem();
        return;
    }
    if (!OnUserInsertItem)
        return;
    auto row = NewScratchRow();
    bool ok = false;
    OnUserInsertItem(this, row.get(), ok);
    // Only the four values and the status are passed on; the scratch row's number, Count + 1, is
    // not.
    if (ok)
        t->InsertNewItem(at, row->SourceValue(), row->TargetValue(), row->ExtraValue(), row->Extra2Value(),
                         row->Status());
}
