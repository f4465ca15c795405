/*
 * Presents the echo list of a storage as table rows, marks the selected echo and lets the host
 * edit, add or insert echoes. The storage is held in a QPointer that reads null once the storage
 * is freed, so the methods test it before they reach the list. The base class gets the list's
 * items for its table handling, while ValueText supplies the distance and amplitude cells and
 * their units. Host handlers work on a copy or a proposal, and the list changes only when they set
 * accept.
 */
#include "EchoListListView.h"

#include "EchoListItems.h"
#include "ListViewLogic.h"

TCustomEchoListListView::TCustomEchoListListView(QWidget *parent)
    : TCustomBaseTableListView(parent), FStyleSelectedPeak(new TEchoListTLVStyleSelectedPeakSettings(this))
{
    // Bit 0 of the text style means bold. Taking it from the view's font keeps the selected echo's
    // row like the others until a style is set.
    FStyleSelectedPeak->SetTextStyle(static_cast<uint8_t>(font().bold() ? 1 : 0));
}

void TCustomEchoListListView::SetEchoInfoStorageHolder(TEchoInfoStorageHolder *storage)
{
    if (storage == FStorage)
        return;
    // The base lets go of the old list before FStorage changes; with a null storage it stays
    // without items.
    SetBaseTableItems(nullptr);
    FStorage = storage;
    if (storage)
        SetBaseTableItems(storage->EchoList());
}

void TCustomEchoListListView::CreateDefaultColumns()
{
    AddOrUpdateColumn(1001, tr("No."), true, false, -1, false, 35, 35);
    AddOrUpdateColumn(1003, tr("Distance"), true, false, -1, false, 60, 60);
    AddOrUpdateColumn(1004, tr("Dim"), true, false, -1, false, 30, 35);
    AddOrUpdateColumn(1005, tr("Amplitude"), true, false, -1, false, 60, 65);
    AddOrUpdateColumn(1006, tr("[dB]"), true, false, -1, !FStatusColumnOn, 35, 35);
    if (FStatusColumnOn)
        PlaceStatusColumn(45, 45);
}

TCustomBaseTLVShowValueValidSettings *TCustomEchoListListView::CreateValueValidVisibilitySettings()
{
    return new TEchoListTLVShowValueValidSettings(this);
}

QString TCustomEchoListListView::ItemText(int row, int tag) const
{
    if (!FStorage || row < 0 || row >= ItemCount())
        return {};
    return TCustomBaseTableListView::ItemText(row, tag);
}

int TCustomEchoListListView::ItemImageIndex(int row) const
{
    return FStorage ? TCustomBaseTableListView::ItemImageIndex(row) : -1;
}

int TCustomEchoListListView::ItemStateImage(int row) const
{
    TEchoListItems *list = FStorage ? FStorage->EchoList() : nullptr;
    // The test for row >= 0 keeps a row of -1 from matching a selected index of -1.
    return list && row >= 0 && row == list->SelectedPeakIndex() ? 1 : -1;
}

QString TCustomEchoListListView::NumberText(double value, bool valid, bool columnFlag, int column) const
{
    const TEchoListTLVShowValueValidSettings *s = ShowSettings();
    // A valid value is shown in every case. An invalid one needs both the general switch and its
    // column's flag: with only the distance flag on, an invalid distance appears as a number and
    // an invalid amplitude as the replacement text.
    const bool shown = s->ShowNotValidValues() ? (columnFlag || valid) : valid;
    return shown ? FormatValue(ValueFormat(column), value) : s->NotValidValueReplacmentText();
}

QString TCustomEchoListListView::ValueText(TBaseTableItem *row, int tag) const
{
    auto *item = qobject_cast<TEchoListItem *>(row);
    if (!item)
        return {};
    // One invalid value does not hide the other: with a valid distance and an invalid amplitude,
    // NumberText still shows the distance.
    const bool allValid = item->DistValueValid() && item->AmplValueValid();
    const TEchoListTLVShowValueValidSettings *s = ShowSettings();
    switch (tag) {
    case 1003:
        return allValid ? FormatValue(ValueFormat(0), item->DistValue())
                        : NumberText(item->DistValue(), item->DistValueValid(), s->ShowNotValidDistanceValue(), 0);
    case 1004: return item->DistUnitStr();
    case 1005:
        return allValid ? FormatValue(ValueFormat(1), item->AmplValue())
                        : NumberText(item->AmplValue(), item->AmplValueValid(), s->ShowNotValidAmplitudeValue(), 1);
    case 1006: return item->AmplUnitStr();
    default: return {};
    }
}

void TCustomEchoListListView::AdjustCellStyle(int row, const TCellStyleInput &in, TCellColors &colors,
                                              QFont &font) const
{
    if (ItemStateImage(row) != 1)
        return;
    // Set before the colour tests, so the weight also applies in a disabled view and on a selected
    // row.
    font.setBold((FStyleSelectedPeak->TextStyle() & 1) != 0);
    // With whole-row selection, a selected or focused row keeps its selection colours; without it
    // the echo's colours are painted there too.
    const bool paintPeak = !(in.RowSelected || in.RowFocused) || !in.RowSelect;
    if (!in.ViewEnabled || !paintPeak)
        return;
    // An invalid QColor stands for "not set" and leaves the incoming colour, here and for border
    // and text.
    if (FStyleSelectedPeak->Color().isValid())
        colors.Brush = FStyleSelectedPeak->Color();
    if (FStyleSelectedPeak->BorderColor().isValid())
        colors.Pen = FStyleSelectedPeak->BorderColor();
    if (FStyleSelectedPeak->TextColor().isValid())
        colors.Text = FStyleSelectedPeak->TextColor();
}

// ---- editing ----

std::unique_ptr<TEchoListItem> TCustomEchoListListView::NewProposal() const
{
    // Callers must have tested FStorage.
    TEchoListItems *list = FStorage->EchoList();
    auto item = std::make_unique<TEchoListItem>();
    item->SetDistUnitStr(list->DistUnitStr());
    item->SetDistUnitCode(list->DistUnitCode());
    item->SetAmplUnitStr(list->AmplUnitStr());
    item->SetAmplUnitCode(list->AmplUnitCode());
    // The number follows the last row: with 5 echoes the proposal says 6, for an insert as well.
    item->SetNoIndex(list->Count() + 1);
    return item;
}

void TCustomEchoListListView::DoEditItem()
{
    TEchoListItems *list = FStorage ? FStorage->EchoList() : nullptr;
    TEchoListItem *current = list ? list->GetItem(FocusedRow()) : nullptr;
    if (!EditModeOn() || !current || !OnUserEditItem)
        return;
    // The handler gets a copy, so a refused edit leaves the list untouched.
    TEchoListItem copy;
    copy.Assign(current);
    bool accept = false;
    OnUserEditItem(this, &copy, accept);
    if (accept)
        current->Assign(&copy);
}

void TCustomEchoListListView::DoAddNewItem()
{
    if (!EditModeOn() || !FStorage || !OnUserAddItem)
        return;
    std::unique_ptr<TEchoListItem> proposal = NewProposal();
    bool accept = false;
    OnUserAddItem(this, proposal.get(), accept);
    if (accept)
        FStorage->EchoList()->AddFromOtherItem(proposal.get());
}

void TCustomEchoListListView::DoInsertNewItem()
{
    const int row = FocusedRow();
    if (!EditModeOn() || !FStorage)
        return;
    // Without a focused row the insert becomes an add, with OnUserAddItem as its handler.
    if (row < 0) {
        DoAddNewItem();
        return;
    }
    if (!OnUserInsertItem)
        return;
    std::unique_ptr<TEchoListItem> proposal = NewProposal();
    bool accept = false;
    OnUserInsertItem(this, proposal.get(), accept);
    // Only distance and amplitude are taken over; the proposal's number and units are not passed
    // on.
    if (accept)
        FStorage->EchoList()->InsertNewItem(row, proposal->DistValue(), proposal->AmplValue(), QString());
}
