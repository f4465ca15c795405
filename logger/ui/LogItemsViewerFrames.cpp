/*
 * Presents the holder's collected log records as a table, with the cell texts made on request. The
 * frame binds a holder to the model and calls Reload, which has the holder rebuild its list and
 * fixes the row count. After that the view asks data for cells, and data takes each one from the
 * text list that RowTexts builds for the whole row. Texts and columns are matched by position
 * alone, so the show flags and the column list must change together.
 */
#include "LogItemsViewerFrames.h"

#include "DateTimeUtils.h"
#include "Format.h"
#include "RQJLogItems.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The order must match the index of the value loop in RowTexts, since nothing else ties a caption
// to its value.
const char *const ValueCaptions[] = {"PV", "SV", "TV", "QV", "TOT1", "TOT2", "Current"};
}

TLogItemsViewerModel::TLogItemsViewerModel(QObject *aParent) : QAbstractTableModel(aParent)
{
    // The running number is not in FColumns. The list starts with 16 entries: the date, seven
    // pairs of value and unit, and the error value. With the number, columnCount gives 17.
    FColumns << TColumn{QStringLiteral("Date"), 0};
    for (const char *c : ValueCaptions) {
        FColumns << TColumn{QString::fromLatin1(c), 0};
        FColumns << TColumn{QString::fromLatin1(c) + QStringLiteral(" Unit"), UnitStrTag};
    }
    FColumns << TColumn{QStringLiteral("Error value"), 0};
}

// Reports the count fixed by the last Reload, not the holder's present size, so the view learns of
// a change through the model reset.
int TLogItemsViewerModel::rowCount(const QModelIndex &aParent) const { return aParent.isValid() ? 0 : FRowCount; }
int TLogItemsViewerModel::columnCount(const QModelIndex &aParent) const
{
    return aParent.isValid() ? 0 : int(FColumns.size()) + 1;
}

QVariant TLogItemsViewerModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    if (aRole != Qt::DisplayRole || aOrientation != Qt::Horizontal)
        return {};
    if (aSection == 0)
        return QStringLiteral("No.:");
    // Section 0 is the running number, so section 1 is entry 0, the date.
    return aSection - 1 < FColumns.size() ? QVariant(FColumns.at(aSection - 1).Caption) : QVariant();
}

QVariant TLogItemsViewerModel::data(const QModelIndex &aIndex, int aRole) const
{
    if (aRole != Qt::DisplayRole || !aIndex.isValid())
        return {};
    const QStringList texts = RowTexts(aIndex.row());
    return aIndex.column() < texts.size() ? QVariant(texts.at(aIndex.column())) : QVariant();
}

QStringList TLogItemsViewerModel::RowTexts(int aRow) const
{
    // Checked against the live list, because the holder may have been destroyed, which empties the
    // QPointer, or its list may have shrunk since the last Reload.
    if (!FHolder || aRow < 0 || aRow >= FHolder->CollectedRQJLogTypeItems().size())
        return {};
    // Counts each build. As data builds the row anew for every cell, one row on screen can add
    // several.
    ++FRowBuildCount;
    const TFormatSettings fs = TFormatSettings::Invariant();
    const TRQJLogValueSet &d = FHolder->CollectedRQJLogTypeItems().at(aRow)->Data();
    const QString floatFormat = DecimalNumCount > 0 ? QStringLiteral("%0.%1f").arg(DecimalNumCount) : QStringLiteral("%f");
    QStringList t;
    t << Format(QStringLiteral("%0.2d"), {aRow + 1}, fs);
    t << FormatDateTime(DateTimeFormat, d.AktDateTime, fs);
    const QString none = QStringLiteral("-");
    for (int s = 0; s < RQJLogValueSourceCount; ++s) {
        const TRQJLogValue &v = d.Values[s];
        // A value that is off still fills each of its cells with a dash; leaving them out would
        // shift all later texts to the left.
        if (!v.On) {
            t << none;
            if (ShowUnitStrOn)
                t << none;
            if (ShowUnitCodeOn)
                t << none;
            continue;
        }
        const bool tot = s == rqjsTOT1 || s == rqjsTOT2;
        // A 64-bit total comes from its own integer field and is shown in full. In forced 4-byte
        // mode, or without the 64-bit flag, the total is shown from v.Value like the other values.
        if (tot && d.TOTsValueIs64Bit && !TotForcedShow4ByteModeOn)
            t << Format(QStringLiteral("%d"), {s == rqjsTOT1 ? d.TOT1Value64Bit : d.TOT2Value64Bit}, fs);
        else
            t << Format(floatFormat, {v.Value}, fs);
        if (ShowUnitStrOn)
            t << v.UnitStr;
        if (ShowUnitCodeOn)
            t << Format(QStringLiteral("%d"), {v.UnitCode}, fs);
    }
    t << (d.ErrorsBitsOn ? Format(QStringLiteral("%0.2d"), {d.ErrorsBits}, fs) : none);
    return t;
}

void TLogItemsViewerModel::Reload()
{
    // The reset begins before the holder rebuilds its list, so the view is told that its indexes
    // lapse before the rows behind them change.
    beginResetModel();
    if (FHolder)
        FHolder->RefreshCollectedRQJLogTypeItems();
    // Without a holder the table is empty.
    FRowCount = FHolder ? int(FHolder->CollectedRQJLogTypeItems().size()) : 0;
    endResetModel();
}

void TLogItemsViewerModel::RemoveColumnsTagged(int32_t aTag)
{
    beginResetModel();
    // The date, value and error columns carry tag 0, so passing 0 would remove those too.
    FColumns.removeIf([aTag](const TColumn &c) { return c.Tag == aTag; });
    endResetModel();
}

TLogItemsViewerFrame::TLogItemsViewerFrame(QWidget *aParent) : QWidget(aParent)
{
    FModel = new TLogItemsViewerModel(this);
    // A list without unit-code columns is shown with the unit codes off.
    FModel->ShowUnitCodeOn = false;
    FView = new QTableView(this);
    FView->setObjectName(QStringLiteral("LoggerItemsLV"));
    FView->setModel(FModel);
    FView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FView->verticalHeader()->setVisible(false);
    FView->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    FView->horizontalHeader()->setDefaultSectionSize(100);
    // Column 1 is the date, which needs more than the default 100.
    FView->setColumnWidth(1, 150);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FView);
}

void TLogItemsViewerFrame::SetRQJLogItemsTableHolder(TRQJLogItemsTableHolder *aHolder)
{
    // SetHolder does not notify the view, so the reload must follow at once. A null holder clears
    // the table.
    FModel->SetHolder(aHolder);
    UpdateTableHolderItems();
}

void TLogItemsViewerFrame::UpdateTableHolderItems()
{
    FModel->Reload();
    // Set again after each reload, so a width the user dragged for the date column does not last.
    FView->setColumnWidth(1, 150);
}

void TLogItemsViewerFrame::SetShowUnitStrOn(bool aValue)
{
    // The flag changes before the columns go, so a row requested after the reset already lacks the
    // unit texts and still fits the remaining columns.
    FModel->ShowUnitStrOn = aValue;
    if (!aValue)
        FModel->RemoveColumnsTagged(TLogItemsViewerModel::UnitStrTag);
    // The flag is a plain member that sends no signal, so the repaint has to be asked for.
    FView->viewport()->update();
}

void TLogItemsViewerFrame::SetShowUnitCodeOn(bool aValue)
{
    // The model's constructor creates no columns with UnitCodeTag, so the flag mainly decides
    // whether RowTexts adds a code after each value.
    FModel->ShowUnitCodeOn = aValue;
    if (!aValue)
        FModel->RemoveColumnsTagged(TLogItemsViewerModel::UnitCodeTag);
    FView->viewport()->update();
}

void TLogItemsViewerFrame::SetTotForcedShow4ByteModeOn(bool aValue)
{
    // Swaps the text within the total cells and leaves the number of cells alone, so a repaint is
    // enough and no reset is needed.
    FModel->TotForcedShow4ByteModeOn = aValue;
    FView->viewport()->update();
}
