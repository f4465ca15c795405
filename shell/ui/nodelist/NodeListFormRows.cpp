// The rows of the device list: adding and refreshing them from the engines, their
// states and colours, the status text rule, the updates from replies and the
// action-state rules of selection, popup and list change.

#include "NodeListForm.h"

#include "DateTimeUtils.h"
#include "DevHartGeneric.h"
#include "FamilyWindowHooks.h"
#include "Format.h"
#include "FormatSettings.h"
#include "HARTNameTables.h"
#include "HARTNetwork.h"
#include "HARTOstGeneric.h"
#include "ParamReplyNumbers.h"
#include "ParameterDeviceReply.h"
#include "ParameterHolder.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QStyle>
#include <QTreeWidget>

namespace {
// Both roles are stored on the colNo cell beside its check state, so writing them is also an item
// change in the column RowItemChanged listens to.
constexpr int RowStateRole = Qt::UserRole;       // the row state (one byte)
constexpr int RowTickRole = Qt::UserRole + 1;    // the tick last seen, to tell tick changes apart
const QColor SilverColor(192, 192, 192);
const QColor ConflictColor(255, 255, 0);
const QColor InvalidIdColor(255, 0, 0);

// The locale's short date; a device whose date was never read shows none.
QString DeviceDateText(TDateTime aDate)
{
    // The value 0 stands for no date and gives an empty cell instead of a formatted day zero.
    return aDate == 0 ? QString() : DateToStr(aDate, TFormatSettings::Current());
}

QString InvalidDeviceIdText()
{
    return QCoreApplication::translate("TNodeListForm", "WARNING: Invalid DeviceID!");
}
} // namespace

// ============================================================ rows and states

int32_t TNodeListForm::RowCount() const
{
    return DeviceListView->topLevelItemCount();
}

QTreeWidgetItem *TNodeListForm::Row(int32_t r) const
{
    // Any row number may be passed, including the -1 that SelectedRow and RowOfEngine return for
    // nothing found. The result is then null, and callers test that instead of the range.
    return r >= 0 && r < RowCount() ? DeviceListView->topLevelItem(r) : nullptr;
}

uint8_t TNodeListForm::RowState(int32_t r) const
{
    const QTreeWidgetItem *item = Row(r);
    // A missing row reports rsNew, which is not a usable state.
    return item ? uint8_t(item->data(colNo, RowStateRole).toUInt()) : uint8_t(rsNew);
}

bool TNodeListForm::RowUsable(int32_t r) const
{
    const uint8_t state = RowState(r);
    // rsZeroIdAccepted counts as usable although PaintRow gives it the same colours as rsNoDevice.
    // The existence test covers numbers outside the list.
    return Row(r) && (state == rsUsable || state == rsZeroIdAccepted);
}

void TNodeListForm::SetRowState(int32_t r, uint8_t aState)
{
    QTreeWidgetItem *item = Row(r);
    // An unchanged state ends here, so a refresh that brings nothing new repaints nothing.
    if (!item || RowState(r) == aState)
        return;
    // The flag makes RowItemChanged ignore changes made by code. It is a plain bool and not a
    // counter: PaintRow sets it to false at its end, so a caller that needs it afterwards must set
    // it again.
    FRowUpdateByWindow = true;
    item->setData(colNo, RowStateRole, uint32_t(aState));
    FRowUpdateByWindow = false;
    PaintRow(item);
}

bool TNodeListForm::RowTicked(int32_t r) const
{
    const QTreeWidgetItem *item = Row(r);
    return item && item->checkState(colNo) == Qt::Checked;
}

int32_t TNodeListForm::SelectedRow() const
{
    const QList<QTreeWidgetItem *> selected = DeviceListView->selectedItems();
    // Only the first selected item counts. No selection gives -1.
    return selected.isEmpty() ? -1 : DeviceListView->indexOfTopLevelItem(selected.first());
}

bool TNodeListForm::AnyRowTicked() const
{
    for (int32_t r = 0; r < RowCount(); ++r)
        if (RowTicked(r))
            return true;
    return false;
}

// Ticks or unticks a row as the tick handler would see it.
void TNodeListForm::SetRowTick(int32_t r, bool aTicked)
{
    // FRowUpdateByWindow is left alone on purpose of the tick's path: RowItemChanged must see this
    // change to pass it on to MeasWindowToggle.
    if (QTreeWidgetItem *item = Row(r))
        item->setCheckState(colNo, aTicked ? Qt::Checked : Qt::Unchecked);
}

void TNodeListForm::PaintRow(QTreeWidgetItem *aItem)
{
    const uint8_t state = uint8_t(aItem->data(colNo, RowStateRole).toUInt());
    FRowUpdateByWindow = true;
    for (int c = 0; c < ColumnCount; ++c) {
        // Brushes left empty give the cell back to the view's own colours. That is the case for
        // new and usable rows, and for every row while FErrorModem is set, whatever its state.
        QBrush background;
        QBrush text;
        if (!FErrorModem) {
            switch (state) {
            case rsNoDevice:
            case rsZeroIdAccepted:
                // Only the status and device ID cells turn red. The rest of the row is silver.
                background = (c == colStatus || c == colDevID) ? InvalidIdColor : SilverColor;
                text = QColor(Qt::black);
                break;
            case rsAddressConflict:
                background = ConflictColor;
                text = QColor(Qt::black);
                break;
            case rsDeleted:
                background = SilverColor;
                text = QColor(Qt::black);
                break;
            default:
                break;
            }
        }
        aItem->setBackground(c, background);
        aItem->setForeground(c, text);
    }
    FRowUpdateByWindow = false;
}

// PaintRow also depends on FErrorModem, while SetRowState repaints only when a row's state
// changes. After a change of that flag the rows need this full pass.
void TNodeListForm::PaintAllRows()
{
    for (int32_t r = 0; r < RowCount(); ++r)
        PaintRow(Row(r));
}

// The row's state at the time of the call decides the suffix, so callers set the state first where
// it matters. On a row in rsZeroIdAccepted the text "Busy" is shown as "Busy BUT WARNING: Invalid
// DeviceID!" (untranslated); in other states it stays "Busy".
void TNodeListForm::SetDeviceStatusStr(int32_t r, const QString &aText)
{
    QTreeWidgetItem *item = Row(r);
    if (!item || item->text(colStatus) == aText)
        return;
    QString text = aText;
    // The warning itself needs no second warning.
    if (RowState(r) == rsZeroIdAccepted && aText != InvalidDeviceIdText())
        text += QLatin1Char(' ') + tr("BUT") + QLatin1Char(' ') + InvalidDeviceIdText();
    FRowUpdateByWindow = true;
    item->setText(colStatus, text);
    FRowUpdateByWindow = false;
    WidenColumnFor(colStatus, text);
    DeviceListView->viewport()->update();
}

// A column grows to show a text whole; it never shrinks by itself.
void TNodeListForm::WidenColumnFor(int aColumn, const QString &aText)
{
    // The focus margin counts for both sides, plus 12 pixels. With a margin of 3 a text 100 pixels
    // wide needs 100 + 6 + 12 = 118.
    const int margin = 2 * DeviceListView->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12;
    const int needed = DeviceListView->fontMetrics().horizontalAdvance(aText) + margin;
    // The widest need seen so far is kept apart from the column's present width. The index test
    // covers columns the vector has no entry for.
    if (aColumn >= 0 && size_t(aColumn) < FWantedColumnWidths.size())
        FWantedColumnWidths[size_t(aColumn)] = std::max(FWantedColumnWidths[size_t(aColumn)], needed);
    if (needed > DeviceListView->columnWidth(aColumn)) {
        // The flag is up only while setColumnWidth runs, which marks this resize as made by code.
        FFittingColumns = true;
        DeviceListView->setColumnWidth(aColumn, needed);
        FFittingColumns = false;
    }
    FitColumnsToView();
}

// The row counter goes back to 0 together with the rows, so the next device added is numbered 1.
// DeviceListViewChange must follow the clearing, as it reads the row count to disable the actions.
void TNodeListForm::ClearDeviceList()
{
    FRowUpdateByWindow = true;
    DeviceListView->clear();
    FRowUpdateByWindow = false;
    FDeviceNum = 0;
    DeviceListViewChange();
}

// The new row goes to the end of the list, while the other methods use one number as both row and
// network index. Devices must therefore be added in index order, starting from an empty list, or
// row r would show one device and act on another.
void TNodeListForm::AddDeviceToListView(int32_t i, bool aLogAdded)
{
    if (i < 0 || !FHartNetworks || i > 255)
        return;
    THART_Generic *engine = FHartNetworks->GetDevice(uint8_t(i));
    if (!engine)
        return;
    TDevice dev = engine->GetDeviceIDData();
    // The row starts unticked whatever the engine's data says, and the add event below gets the
    // same cleared value.
    dev.Enabled = false;
    auto *item = new QTreeWidgetItem();
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setText(colNo, Fmt(QStringLiteral("%d"), {FDeviceNum + 1}));
    item->setText(colAddress, Fmt(QStringLiteral("%d"), {dev.Saddress}));
    item->setText(colFactory, GetLabelingFactoryStrByID(dev.DevFactID, dev.DevTypeID));
    WidenColumnFor(colFactory, item->text(colFactory));
    item->setText(colDevType, Fmt(QStringLiteral("%0.2d"), {dev.DevTypeID}));
    item->setText(colDevID, Fmt(QStringLiteral("%0.6x"), {dev.DevID}));
    item->setCheckState(colNo, dev.Enabled ? Qt::Checked : Qt::Unchecked);
    // The remembered tick starts equal to the check state, so the first real tick differs from it
    // and is handled.
    item->setData(colNo, RowTickRole, dev.Enabled);
    item->setData(colNo, RowStateRole, uint32_t(rsNew));
    FRowUpdateByWindow = true;
    DeviceListView->addTopLevelItem(item);
    FRowUpdateByWindow = false;
    ++FDeviceNum;
    const int32_t r = RowCount() - 1;
    // A nonzero ID makes the row usable at once. With ID 0 the engine's zero ID mode decides
    // between rsZeroIdAccepted, which can still be worked with, and rsNoDevice, which cannot. The
    // warning is shown in both cases.
    if (dev.DevID != 0) {
        SetRowState(r, rsUsable);
    } else {
        SetDeviceStatusStr(r, InvalidDeviceIdText());
        SetRowState(r, engine->DevIDIsPossibleZeroModeOn() ? rsZeroIdAccepted : rsNoDevice);
    }
    if (aLogAdded) {
        const QString added = tr("Add Device to list and create device object: ")
                              + Fmt(QStringLiteral("saddr: %d; type: %d; DeviceId: %d"),
                                       {dev.Saddress, dev.DevTypeID, dev.DevID});
        if (dev.DevID != 0)
            Log(added);
        else
            Log(added + QStringLiteral(" --> ") + InvalidDeviceIdText(), LogClass_Warning);
    }
    // The event is raised once the row is complete and its state is set, so a handler that looks
    // at the list finds the device there.
    if (auto handler = FAddDeviceToNodeEvent)
        handler(this, FMyID, i, engine->GetTag(), dev, uint8_t(FHartNetworks->GetDeviceCount()), QString());
    DeviceListViewChange();
}

// Takes the engine's present data into an existing row; it never adds one. Row and device share
// the index i, and a negative i already fails in Row.
void TNodeListForm::RefreshDeviceInListView(int32_t i)
{
    QTreeWidgetItem *item = Row(i);
    if (!item || !FHartNetworks || i > 255)
        return;
    THART_Generic *engine = FHartNetworks->GetDevice(uint8_t(i));
    if (!engine)
        return;
    const TDevice dev = engine->GetDeviceIDData();
    // The flag covers the cell writes only. It is down again before SetRowState, which handles it
    // for itself.
    FRowUpdateByWindow = true;
    item->setText(colAddress, Fmt(QStringLiteral("%d"), {dev.Saddress}));
    item->setText(colDevID, Fmt(QStringLiteral("%0.6x"), {dev.DevID}));
    item->setText(colTag, engine->GetTag());
    item->setText(colDescriptor, engine->GetDescriptor());
    item->setText(colDate, DeviceDateText(engine->GetDate()));
    item->setText(colMessage, engine->GetMessage());
    FRowUpdateByWindow = false;
    for (int column : {colTag, colDescriptor, colMessage})
        WidenColumnFor(column, item->text(column));
    // The state is worked out from the ID alone, so an address conflict or deleted mark on the row
    // is replaced as well.
    if (dev.DevID != 0)
        SetRowState(i, rsUsable);
    else
        SetRowState(i, engine->DevIDIsPossibleZeroModeOn() ? rsZeroIdAccepted : rsNoDevice);
    // Without the port the last reply's status no longer holds (the row stays empty).
    if (FErrorModem)
        return;
    // A device with id 0 keeps its warning until the device reports an error of its own.
    const bool noError = !engine->LastReplyFault().Refused();
    // Set after the state, since the state decides the suffix. A device with ID 0 and no refused
    // reply shows the bare warning; with a refused reply it shows the engine's error text,
    // followed by the warning if the zero ID was accepted.
    SetDeviceStatusStr(i, dev.DevID == 0 && noError ? InvalidDeviceIdText() : engine->FHARTErrorStr);
}

TDev_HartGeneric *TNodeListForm::Controller(int32_t r) const
{
    // The range test keeps the cast from wrapping. Without a network the result is null, so a
    // controller that is not null also proves that FHartNetworks is set.
    return FHartNetworks && r >= 0 && r < 256 ? FHartNetworks->GetDevice_(uint8_t(r)) : nullptr;
}

int32_t TNodeListForm::RowOfEngine(THART_Generic *aDevice) const
{
    if (!FHartNetworks || !aDevice)
        return -1;
    // The engine is found by pointer comparison, and its network index serves as the row number.
    // The limit of 256 keeps the cast to uint8_t from wrapping, which would search the first
    // devices again.
    for (int32_t i = 0; i < FHartNetworks->GetDeviceCount() && i < 256; ++i)
        if (FHartNetworks->GetDevice(uint8_t(i)) == aDevice)
            return i;
    return -1;
}

bool TNodeListForm::PollingRunning() const
{
    return FHartNetworks && FHartNetworks->GetPollingStateIsProgress();
}

// ============================================================ a row's tick

void TNodeListForm::RowItemChanged(QTreeWidgetItem *aItem, int aColumn)
{
    if (FRowUpdateByWindow || aColumn != colNo || !aItem)
        return;
    const bool ticked = aItem->checkState(colNo) == Qt::Checked;
    // Text, colour and state changes in this column arrive here too. Only a check state that
    // differs from the remembered one is a tick change.
    if (aItem->data(colNo, RowTickRole).toBool() == ticked)
        return;
    // Remembered before anything else happens: this write is itself an item change and may enter
    // the method again, where the values now agree and the nested call returns.
    aItem->setData(colNo, RowTickRole, ticked);
    const int32_t r = DeviceListView->indexOfTopLevelItem(aItem);
    // An unusable row cannot stay ticked. Taking the tick back enters this method again with
    // ticked false, which resets the remembered tick and ends here without calling
    // MeasWindowToggle.
    if (!RowUsable(r)) {
        // Only a usable row may want a measurement window.
        if (ticked)
            aItem->setCheckState(colNo, Qt::Unchecked);
        return;
    }
    MeasWindowToggle(r, ticked);
}

// ============================================================ updates from replies

void TNodeListForm::DeviceChanged(THART_Generic *aDevice)
{
    // An engine that is null or not in the network gives row -1 and so no item, which is why
    // aDevice can be used freely below.
    const int32_t r = RowOfEngine(aDevice);
    QTreeWidgetItem *item = Row(r);
    if (!item)
        return;
    if (aDevice == FIdentKeeper.Engine())
        FIdentKeeper.Confirm(aDevice->FCmdReceived);
    FRowUpdateByWindow = true;
    // The command just answered selects the cells to renew, so a reply touches only what it could
    // have changed: 6 the polling address, 12 and 17 the message, 13 and 18 tag, descriptor and
    // date.
    switch (uint8_t(aDevice->FCmdReceived)) {
    case 6:
        item->setText(colAddress, Fmt(QStringLiteral("%d"), {aDevice->GetDeviceIDData().Saddress}));
        // The flag must be down before the scan. The scan unticks rows in conflict, and with the
        // flag up RowItemChanged would ignore that and MeasWindowToggle would not be called.
        FRowUpdateByWindow = false;
        AddressConflictScan(FAktEditedDeviceIndex);
        break;
    case 12:
    case 17:
        item->setText(colMessage, aDevice->GetMessage());
        WidenColumnFor(colMessage, item->text(colMessage));
        break;
    case 13:
    case 18:
        item->setText(colTag, aDevice->GetTag());
        item->setText(colDescriptor, aDevice->GetDescriptor());
        item->setText(colDate, DeviceDateText(aDevice->GetDate()));
        WidenColumnFor(colTag, item->text(colTag));
        WidenColumnFor(colDescriptor, item->text(colDescriptor));
        break;
    case 131:
    case 132:
    case 144:
        UpdateMakerParameterItems(aDevice);
        break;
    default:
        break;
    }
    FRowUpdateByWindow = false;
    // Comes after the scan, which empties the status of a row it marks usable; the reply's own
    // text then has the last word.
    SetDeviceStatusStr(r, aDevice->FHARTErrorStr);
}

// The controller's parameter items take what the maker reply brought: one parameter, or a
// page of them when the device reads its parameters by pages. A settings file saved from
// the list holds these items, so a read the list skips leaves the file with old values.
void TNodeListForm::UpdateMakerParameterItems(THART_Generic *aDevice)
{
    // The cast gives null for engines of other kinds, whose replies change no parameter items.
    auto *maker = qobject_cast<THART_OstGeneric *>(aDevice);
    TDev_HartGeneric *controller = Controller(RowOfEngine(aDevice));
    if (!maker || !controller || !controller->DeviceParameterHolder())
        return;
    for (const uint8_t number : ParamNumbersOfLastReply(*maker))
        if (TParameterItem *item = controller->DeviceParameterHolder()->Parameters()->GetItemByPID(number))
            ApplyDeviceReplyToItem(*item, maker->GetParam(number));
}

void TNodeListForm::FrameError(THART_Generic *aDevice)
{
    const int32_t r = RowOfEngine(aDevice);
    // A null engine counts as command 0. It also has no row and no controller, so nothing below
    // runs for it.
    const uint8_t cmd = uint8_t(aDevice ? aDevice->FCmdReceived : 0);
    auto *maker = qobject_cast<THART_OstGeneric *>(aDevice);
    TDev_HartGeneric *controller = Controller(r);
    // Commands 131 and 132 are tied to one parameter, so the fault goes to the item the engine
    // last read or wrote. For other commands only the row's status text tells of the error.
    if ((cmd == 131 || cmd == 132) && maker && controller && controller->DeviceParameterHolder()) {
        if (TParameterItem *item = controller->DeviceParameterHolder()->Parameters()->GetItemByPID(maker->LastRDWRIndex()))
            ApplyDeviceFaultToItem(*item, *maker);
    }
    if (aDevice)
        SetDeviceStatusStr(r, aDevice->FHARTErrorStr);
}

// ============================================================ address conflicts

bool TNodeListForm::FindDeviceByPollingAddress(int32_t aAddress, int32_t aFrom, int32_t aExcluded,
                                               int32_t &aFound) const
{
    // Addresses are compared as the text shown in the list, not as the engine's data. The address
    // cell must be up to date before a search.
    const QString text = QString::number(aAddress);
    for (int32_t r = qMax(0, aFrom); r < RowCount(); ++r) {
        const uint8_t state = RowState(r);
        // Rows without a valid ID, the row being edited and the excluded row do not count as a
        // match. Rows already marked as in conflict or deleted still do.
        if (Row(r)->text(colAddress) == text && state != rsNoDevice && state != rsZeroIdAccepted
            && r != FAktEditedDeviceIndex && r != aExcluded) {
            aFound = r;
            return true;
        }
    }
    aFound = -1;
    return false;
}

void TNodeListForm::SetRowMark(int32_t r, TRowState aMark)
{
    QTreeWidgetItem *item = Row(r);
    if (!item)
        return;
    switch (aMark) {
    // The state goes first: with rsUsable in place no suffix is added, so the empty text really
    // clears the status cell.
    case rsUsable:
        SetRowState(r, rsUsable);
        SetDeviceStatusStr(r, QString());
        break;
    case rsNoDevice:
    case rsZeroIdAccepted:
        SetRowState(r, aMark);
        break;
    case rsAddressConflict:
    case rsDeleted:
        // The tick is removed while the row still has its old state. RowItemChanged calls
        // MeasWindowToggle only for a usable row, so setting the mark first would leave the
        // measurement window without its untick.
        if (item->checkState(colNo) == Qt::Checked)
            item->setCheckState(colNo, Qt::Unchecked);
        SetRowState(r, aMark);
        // Only a conflict writes a status text. A deleted row keeps the one it had.
        if (aMark == rsAddressConflict)
            SetDeviceStatusStr(r, tr("Error! \"Polling Address\" conflict!"));
        break;
    case rsNew:
        break;
    }
}

// Example: rows 0, 1 and 2 have addresses 1, 2 and 1, row 0 is marked as in conflict, and row 2 is
// changed to address 2 with FAktEditedOtherDevIndex at 1. Row 2 becomes usable, row 1 is marked as
// in conflict, and row 0, now alone on address 1, becomes usable again.
void TNodeListForm::AddressConflictScan(int32_t e)
{
    const QString edited = Row(e) ? Row(e)->text(colAddress) : QString();
    if (e != -1 && Row(e) && RowState(e) != rsNoDevice)
        SetRowMark(e, rsUsable);
    if (FAktEditedOtherDevIndex != -1 && Row(FAktEditedOtherDevIndex) && RowState(FAktEditedOtherDevIndex) != rsNoDevice)
        SetRowMark(FAktEditedOtherDevIndex, rsAddressConflict);
    if (e != -1 && Row(e))
        for (int32_t r = 0; r < RowCount(); ++r)
            if (r != e && Row(r)->text(colAddress) == edited)
                SetRowMark(r, rsAddressConflict);
    for (int32_t i = 0; i < RowCount(); ++i) {
        // These two rows were settled above, and the general pass must not change their marks.
        if (i == e || i == FAktEditedOtherDevIndex)
            continue;
        int32_t other = -1;
        if (FindDeviceByPollingAddress(Row(i)->text(colAddress).toInt(), 0, i, other)) {
            // Both rows must still be usable, so only one of a pair is marked. With rows 0 and 1
            // on the same address, row 0 gets the mark; when row 1 is looked at, row 0 is no
            // longer usable and row 1 stays as it is.
            if (RowState(i) == rsUsable && RowState(other) == rsUsable)
                SetRowMark(i, rsAddressConflict);
        } else if (RowState(i) == rsAddressConflict) {
            SetRowMark(i, rsUsable);
        }
    }
    // Cleared last, because FindDeviceByPollingAddress reads FAktEditedDeviceIndex during the
    // pass. Afterwards -1 means that no edit is pending.
    FAktEditedDeviceIndex = -1;
    FAktEditedOtherDevIndex = -1;
}

// ============================================================ action states

void TNodeListForm::TrendActionStates()
{
    const int32_t r = SelectedRow();
    // Usability is tested before the controller is fetched, so a row with a conflict or without a
    // device is treated like no selection.
    TDev_HartGeneric *controller = RowUsable(r) ? Controller(r) : nullptr;
    if (!controller) {
        Action_TrendWindowOn->setEnabled(false);
    } else {
        Action_TrendWindowOn->setEnabled(true);
        IDevTrendWindow *trend = controller->DeviceTrendWin();
        // A trend window can exist without showing. Then the exist action is checked and the on
        // action is not.
        Action_TrendWindowOn->setChecked(trend && trend->Showing());
        Action_TrendWindowExist->setChecked(trend != nullptr);
    }
    Action_TrendWindowExist->setEnabled(Action_TrendWindowOn->isEnabled());
    // When no device is usable the check marks keep their old values, so the enabled state has to
    // be part of the condition.
    Action_TrendWindowClose->setEnabled(Action_TrendWindowOn->isEnabled() && Action_TrendWindowExist->isChecked());
}

bool TNodeListForm::RecordingInProgress() const
{
    return FHartNetworks && FHartNetworks->RecordingIsProgress();
}

void TNodeListForm::DeviceListViewSelectItem(QTreeWidgetItem *Item, bool Selected)
{
    if (!Item)
        return;
    const int32_t r = DeviceListView->indexOfTopLevelItem(Item);
    const bool recording = RecordingInProgress();
    if (!RowUsable(r)) {
        for (QAction *a : {Action_DeviceSettings, Action_TrendWindowOn, Action_TrendWindowClose, Action_TrendWindowExist,
                           Action_LoadDeviceSettingsFromFile, Action_SaveDeviceSettingsToFile,
                           Action_ShowDeviceEchoMapWindow, Action_DeviceFactoryCalibration})
            a->setEnabled(false);
        Action_ShowDeviceMarkersWindow->setVisible(false);
        // The close actions copy the state of their show actions, so they are set after the loop.
        Action_CloseEchoMapWindow->setEnabled(Action_ShowDeviceEchoMapWindow->isEnabled());
        Action_CloseFactoryCalWindow->setEnabled(Action_DeviceFactoryCalibration->isEnabled());
        // A running recording keeps its action visible whatever row is selected, even an unusable
        // one.
        Action_DeviceRecording->setVisible(recording);
        return;
    }
    TDev_HartGeneric *controller = Controller(r);
    const bool polling = PollingRunning();
    Action_DeviceSettings->setEnabled(Selected && !polling);
    Action_DeviceUserCalibration->setEnabled(Selected && !polling && DeviceCalibrateIsEnabled(r));
    // This method also runs for a row that loses its selection; Selected is then false and the
    // device's actions go off.
    if (Selected && controller) {
        Action_TrendWindowOn->setEnabled(true);
        Action_ShowDeviceMarkersWindow->setVisible(controller->IsDeviceHasMarkersWindow());
        Action_DeviceRecording->setVisible(controller->IsDeviceHasRecordingMode() || recording);
        // FHartNetworks needs no test here, since Controller returns null without it.
        Action_DeviceRecording->setEnabled(FHartNetworks->GetSystemStatus() == sys_stat_IDLE || recording);
        Action_ShowDeviceEchoMapWindow->setEnabled(controller->IsDeviceHasEchoMapWindow());
        Action_DeviceFactoryCalibration->setEnabled(controller->IsDeviceHasFactoryCalWindow()
                                                    && controller->IsDeviceFactoryCalWindowShowEnabled());
    } else {
        Action_TrendWindowOn->setEnabled(false);
        Action_ShowDeviceMarkersWindow->setVisible(false);
        Action_DeviceRecording->setVisible(recording);
        Action_ShowDeviceEchoMapWindow->setEnabled(false);
        Action_DeviceFactoryCalibration->setEnabled(false);
    }
    // Works from the list's selected row and not from Item, so it may replace the trend state set
    // just above.
    TrendActionStates();
    Action_CloseEchoMapWindow->setEnabled(Action_ShowDeviceEchoMapWindow->isEnabled());
    Action_CloseFactoryCalWindow->setEnabled(Action_DeviceFactoryCalibration->isEnabled());
    bool fileCommands = false;
    // Reads the settings action set earlier in this method, so saving and loading are off during
    // polling too. They are offered only for the current item.
    if (Action_DeviceSettings->isEnabled() && Item == DeviceListView->currentItem() && controller) {
        // The maker's engines save and load settings, and the families that keep their
        // settings files their own way.
        if (qobject_cast<THART_OstGeneric *>(controller->DeviceHARTEngine())
            || TFamilyWindowHooks::Instance().SettingsFilesOf(controller))
            fileCommands = controller->IsDevicePossibleSaveANDLoadSettings();
    }
    Action_LoadDeviceSettingsFromFile->setEnabled(fileCommands);
    Action_SaveDeviceSettingsToFile->setEnabled(fileCommands);
}

void TNodeListForm::DeviceListViewPopupMenuPopup()
{
    const int32_t r = SelectedRow();
    const bool polling = PollingRunning();
    const bool listOn = DeviceListView->isEnabled();
    const bool usableSelected = listOn && RowUsable(r);
    // Settings and deletion need a network that is not polling. The window actions below depend on
    // usableSelected alone and stay available while polling runs.
    const bool deviceCommands = listOn && r >= 0 && RowCount() > 0 && !polling && RowUsable(r);
    Action_DeviceSettings->setEnabled(deviceCommands);
    Action_DeleteDevice->setEnabled(deviceCommands);
    Action_SelectInvertMeasWindow->setEnabled(!polling);
    TDev_HartGeneric *controller = usableSelected ? Controller(r) : nullptr;
    if (controller) {
        Action_TrendWindowOn->setEnabled(true);
        Action_MeasWindowOn->setEnabled(true);
        IDevTrendWindow *trend = controller->DeviceTrendWin();
        Action_TrendWindowOn->setChecked(trend && trend->Showing());
        Action_TrendWindowExist->setChecked(trend != nullptr);
        Action_ShowDeviceStatusWindow->setEnabled(controller->IsDeviceHasStatusWindow());
        Action_ShowDeviceEchoMapWindow->setEnabled(controller->IsDeviceHasEchoMapWindow());
        Action_DeviceFactoryCalibration->setEnabled(controller->IsDeviceHasFactoryCalWindow()
                                                    && controller->IsDeviceFactoryCalWindowShowEnabled());
    } else {
        for (QAction *a : {Action_TrendWindowOn, Action_MeasWindowOn, Action_ShowDeviceStatusWindow,
                           Action_ShowDeviceEchoMapWindow, Action_DeviceFactoryCalibration})
            a->setEnabled(false);
    }
    // The dependent actions are copied after both branches, when their leading actions have their
    // final state.
    Action_TrendWindowExist->setEnabled(Action_TrendWindowOn->isEnabled());
    Action_TrendWindowClose->setEnabled(Action_TrendWindowOn->isEnabled() && Action_TrendWindowExist->isChecked());
    Action_CloseEchoMapWindow->setEnabled(Action_ShowDeviceEchoMapWindow->isEnabled());
    Action_CloseFactoryCalWindow->setEnabled(Action_DeviceFactoryCalibration->isEnabled());
    DeviceSettingSubMenu->setEnabled(Action_DeviceSettings->isEnabled());
    // Recording can be started only from the idle state, but its action stays enabled while a
    // recording runs.
    Action_DeviceRecording->setEnabled((FHartNetworks && FHartNetworks->GetSystemStatus() == sys_stat_IDLE)
                                       || RecordingInProgress());
    IsLogWindowOn();
    Action_ClearSelectedDeviceCounters->setEnabled(Action_DeviceSettings->isEnabled());
    Action_ClearAllDeviceCounters->setEnabled(RowCount() > 0 && !polling);
}

void TNodeListForm::DeviceListViewChange()
{
    const bool any = RowCount() > 0;
    // An empty list switches off the row actions as well. A filled one switches on only deletion
    // and the commands for the whole list; settings, trend, echo map and calibration wait for a
    // selection or the popup, which know the device.
    if (!any)
        for (QAction *a : {Action_DeviceSettings, Action_DeleteDevice, Action_TrendWindowOn, Action_TrendWindowClose,
                           Action_AllTrendWindowOn, Action_AllTrendWindowClose, Action_AllMeasWindowOn,
                           Action_AllMeasWindowClose, Action_SelectInvertMeasWindow, Action_ShowDeviceEchoMapWindow,
                           Action_DeviceFactoryCalibration, Action_CloseEchoMapWindow})
            a->setEnabled(false);
    else
        for (QAction *a : {Action_DeleteDevice, Action_AllTrendWindowOn, Action_AllTrendWindowClose,
                           Action_AllMeasWindowOn, Action_AllMeasWindowClose, Action_SelectInvertMeasWindow})
            a->setEnabled(true);
}
