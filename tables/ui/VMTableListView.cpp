/*
 * Shows a linearisation table as columns and lets the owner change its rows through callbacks. The
 * set of shown values decides which column groups exist, both when the columns are first built and
 * when the set changes later. Each cell's text is worked out from its column tag, which names the
 * value kind and whether the value or its unit is wanted. Editing, adding and inserting work on a
 * separate row object, and the table is changed only after the callback has answered true.
 */
#include "VMTableListView.h"

bool TVMTLVShowValueValidSettings::ShowNotValidValues() const
{
    // The general switch alone is not enough: at least one of the four kinds must be switched on
    // too.
    return ShowNotValidValue() && (FFlags[0] || FFlags[1] || FFlags[2] || FFlags[3]);
}

TVMTableListView::TVMTableListView(QWidget *Parent) : TCustomBaseTableListView(Parent)
{
    TCustomBaseTableListView::SetDecimalNum(3);
    // Called here and not left to the base constructor, because virtual calls made during base
    // construction would not reach the overrides of this class.
    Initialise();
}

TCustomBaseTableHolder *TVMTableListView::CreateTableHolder()
{
    return NewObject<TVMTableHolder_V3>(this);
}

TCustomBaseTLVShowValueValidSettings *TVMTableListView::CreateValueValidVisibilitySettings()
{
    // ShowSettings casts to this type without a check, so an override further down must return
    // this class or one derived from it.
    return new TVMTLVShowValueValidSettings(this);
}

// Columns of one pair at their run-time positions (minus Shift when the device pair is hidden).
void TVMTableListView::AddGroup(bool User, bool Update, int Shift)
{
    // The four columns are tagged base to base + 3, so value and unit tags of a pair must stay
    // consecutive: input, its unit, output, its unit.
    const int base = TableColumnTag::Value(User ? vmtv_UserInput : vmtv_Input);
    const int at[4] = {User ? UserSourceValueColumnItemIndex : DevSourceValueColumnColumnsItemIndex,
                       User ? UserSourceValueUnitDimColumnItemIndex : DevSourceValueUnitDimColumnItemIndex,
                       User ? UserOutputValueColumnItemIndex : DevOutputValueColumnItemIndex,
                       User ? UserOutputValueUnitDimColumnItemIndex : DevOutputValueUnitDimColumnItemIndex};
    const QString caps[4] = {User ? tr("Source (User)") : tr("Source"), tr("Unit"),
                             User ? tr("Output (User)") : tr("Output"), tr("Unit")};
    const int mins[4] = {50, 30, 50, 40};
    const int widths[4] = {80, 40, 80, 40}; // room for "1000.000"
    for (int i = 0; i < 4; ++i)
        AddOrUpdateColumn(base + i, caps[i], true, Update, at[i] - Shift, i == 3 && User, mins[i], widths[i]);
}

void TVMTableListView::CreateDefaultColumns()
{
    ClearColumns();
    AddOrUpdateColumn(TableColumnTag::No, tr("No."), true, false, -1, false, 35, 35);
    if (FShowValuesSettings.contains(tvmt_ShowValue_DevValues))
        AddGroup(false, false, 0);
    if (FShowValuesSettings.contains(tvmt_ShowValue_UserValues))
        AddGroup(true, false, 0);
    // Without a status column the last column present is auto-sized in its place.
    FStatusColumnOn = FShowValuesSettings.contains(tvmt_ShowValue_StatusField);
    if (FStatusColumnOn)
        PlaceStatusColumn(45, 45);
    else if (!Columns().isEmpty())
        SetColumnAutoSize(Columns().last().Tag, true);
}

void TVMTableListView::SetShowValuesSettings(const TVMTShowValueSettings &Value)
{
    if (FShowValuesSettings == Value)
        return;
    FShowValuesSettings = Value;
    const bool dev = Value.contains(tvmt_ShowValue_DevValues);
    const bool user = Value.contains(tvmt_ShowValue_UserValues);
    // The loop runs over the tags of the whole device pair, relying on the same consecutive
    // numbering as AddGroup.
    for (int tag = TableColumnTag::Value(vmtv_Input); tag <= TableColumnTag::Unit(vmtv_Output); ++tag)
        if (!dev)
            DeleteColumn(tag);
    if (dev)
        AddGroup(false, true, 0);
    for (int tag = TableColumnTag::Value(vmtv_UserInput); tag <= TableColumnTag::Unit(vmtv_UserOutput); ++tag)
        if (!user)
            DeleteColumn(tag);
    if (user) {
        // This column may have been auto-sized as the last one; with the user pair behind it that
        // no longer holds.
        SetColumnAutoSize(TableColumnTag::Unit(vmtv_Output), false);
        // The user columns stand at 5 to 8 behind the device pair. With that pair hidden, the
        // shift of 4 moves them to 1 to 4, right after the number column.
        AddGroup(true, true, dev ? 0 : 4);
    }
    const bool status = Value.contains(tvmt_ShowValue_StatusField);
    if (status && ColumnByTag(TableColumnTag::Status) < 0) {
        FStatusColumnOn = true;
        PlaceStatusColumn(45, 45);
    } else if (!status) {
        FStatusColumnOn = true; // so that switching it off deletes the column
        SetStatusColumnOn(false);
    }
    FStatusColumnOn = status;
    InvalidateItems();
}

QString TVMTableListView::ValueText(TBaseTableItem *Row, int Tag) const
{
    auto *r = qobject_cast<TVMTableItem_V3 *>(Row);
    if (!r || !TableColumnTag::IsValueOrUnit(Tag))
        return {};
    const auto kind = static_cast<TVMTValueKind>(TableColumnTag::KindOf(Tag));
    if (TableColumnTag::IsUnit(Tag))
        return r->UnitStr(kind);
    const TVMTLVShowValueValidSettings *s = ShowSettings();
    // The validity rule applies to values only; the units above are returned whatever the row's
    // state.
    if (VMTValueShown(r->ValueOkValid(), s->ShowNotValidValues(), s->ShowNotValid(kind), r->ValueValid(kind)))
        return FormatValue(ValueFormat(kind), r->Value(kind));
    return s->NotValidValueReplacmentText();
}

std::unique_ptr<TVMTableItem_V3> TVMTableListView::NewScratchRow() const
{
    // The callers check that the table exists before coming here.
    TVMTableItems_V3 *t = VMTable();
    auto row = std::make_unique<TVMTableItem_V3>();
    // Off while the table's unit texts and codes are copied; the table's own setting is put in
    // place afterwards.
    row->SetAutoUnitStrByUnitCodeOn(false);
    row->SetInputValueUnit(t->InputValueUnitStr(), t->InputValueUnitCode());
    row->SetOutputValueUnit(t->OutputValueUnitStr(), t->OutputValueUnitCode());
    row->SetUserInputValueUnit(t->UserInputValueUnitStr(), t->UserInputValueUnitCode());
    row->SetValueUnit(vmtv_UserOutput, t->UserOutputValueUnitStr(), t->UserOutputValueUnitCode());
    row->SetAutoUnitStrByUnitCodeOn(t->AutoUnitDimByUnitCode());
    // The number the row would get at the end: 6 for a table of five rows.
    row->SetNoIndex(t->Count() + 1);
    row->SetValueValidState(true);
    return row;
}

void TVMTableListView::DoEditItem()
{
    TBaseTableItem *target = RowAt(FocusedRow());
    if (!EditModeOn() || !VMTable() || !target || SelectedRows().isEmpty() || !OnUserEditItem)
        return;
    // The callback works on a copy, so a refused edit leaves the table's row as it was. The target
    // is written after the callback returns and must still exist then.
    auto copy = std::make_unique<TVMTableItem_V3>();
    copy->Assign(target);
    bool ok = false;
    OnUserEditItem(this, copy.get(), FVMTEditValueSettings, ok);
    if (ok)
        target->Assign(copy.get());
}

void TVMTableListView::DoAddNewItem()
{
    TVMTableItems_V3 *t = VMTable();
    if (!EditModeOn() || !t || !OnUserAddItem)
        return;
    auto row = NewScratchRow();
    bool ok = false;
    OnUserAddItem(this, row.get(), FVMTEditValueSettings, ok);
    if (ok)
        t->AddFromOtherItem(row.get());
}

void TVMTableListView::DoInsertNewItem()
{
    TVMTableItems_V3 *t = VMTable();
    const int at = FocusedRow();
    // Without a focused and selected row there is no place to insert at, so the new row goes to
    // the end. DoAddNewItem repeats the edit mode and table checks, so nothing is added when those
    // were the reason.
    if (!EditModeOn() || !t || at < 0 || SelectedRows().isEmpty()) {
        DoAddNewItem();
        return;
    }
    if (!OnUserInsertItem)
        return;
    auto row = NewScratchRow();
    bool ok = false;
    OnUserInsertItem(this, row.get(), FVMTEditValueSettings, ok);
    // Only the four values and the status are handed over; the scratch row's number, which is
    // meant for the end of the table, is not.
    if (ok)
        t->InsertNewItemWithUserData(at, row->InputValue(), row->OutputValue(), row->UserInputValue(),
                                     row->UserOutputValue(), row->Status());
}
