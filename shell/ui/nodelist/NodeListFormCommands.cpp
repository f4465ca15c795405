// The device commands of the list: in-place editing of the polling address, tag,
// descriptor and message, deleting a row, the communication counters, the factory
// calibration and echo diagram windows.

#include "NodeListForm.h"

#include "DevHartGeneric.h"
#include "DevIdentDataHolder.h"
#include "DialogService.h"
#include "HARTEncoding.h"
#include "HARTNetwork.h"
#include "TimeOutMsgForms.h"

#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>

namespace {
// The limits count characters, not bytes. Packed ASCII puts four characters into three bytes, so
// 8, 16 and 32 characters travel as 6, 12 and 24 bytes.
constexpr int TagLength = 8;
constexpr int DescriptorLength = 16;
constexpr int MessageLength = 32;
constexpr uint32_t EchoLoadingMessageSec = 5;

void Warn(const QString &aText)
{
    DialogService().MessageDlg(aText, mtWarning, {mbOK});
}
} // namespace

// ============================================================ in-place editing

void TNodeListForm::DeviceListDoubleClick(QTreeWidgetItem *aItem, int aColumn)
{
    const int32_t r = DeviceListView->indexOfTopLevelItem(aItem);
    if (r < 0 || PollingRunning())
        return;
    // Column 0 gives sub-item -1, which StartItemEdit refuses, so a double click there goes on to
    // ProgWindowOnOFF, as it does on other cells that cannot be edited.
    if (RowState(r) != rsNoDevice && !StartItemEdit(r, aColumn - 1))
        ProgWindowOnOFF(r, true);
}

// Returns true only when the editor is open, and DeviceListDoubleClick relies on that to choose
// its other action. Sub-items are one less than tree columns: 0 is the address, 1 the tag, 2 the
// descriptor and 4 the message. The address needs only a device in the row, the others need a
// usable row.
bool TNodeListForm::StartItemEdit(int32_t r, int32_t aSubItem)
{
    QTreeWidgetItem *item = Row(r);
    const uint8_t state = RowState(r);
    const bool editable = aSubItem == 0 ? state != rsNoDevice
                                        : (aSubItem == 1 || aSubItem == 2 || aSubItem == 4) && RowUsable(r);
    if (!item || aSubItem < 0 || !FItemSubItemEditEnabled || !editable)
        return false;
    const int column = aSubItem + 1;
    const QRect rowRect = DeviceListView->visualItemRect(item);
    // An item that is not laid out, such as a hidden one, has no valid rectangle and so no place
    // for the editor.
    if (!rowRect.isValid())
        return false;
    // The edit state is written only after all checks have passed, so a refused start leaves the
    // earlier state alone. An other-device index of -1 means that no address conflict has been
    // accepted.
    FAktEditedDeviceIndex = r;
    FAktEditedItemIndex = r;
    FAktEditedSubItemIndex = aSubItem;
    FAktEditedOtherDevIndex = -1;
    QHeaderView *header = DeviceListView->header();
    DeviceList_Edit->setGeometry(header->sectionViewportPosition(column), rowRect.top(),
                                 header->sectionSize(column), rowRect.height());
    // The text is kept for ApplyItemEdit, which compares it with the entry and sends nothing when
    // they are equal.
    FOldEditSubItemValue = item->text(column);
    DeviceList_Edit->setText(FOldEditSubItemValue);
    DeviceList_Edit->show();
    DeviceList_Edit->setFocus();
    DeviceList_Edit->selectAll();
    return true;
}

// True means the key was used up here; with false it still belongs to the editor's normal typing.
bool TNodeListForm::EditorKey(QKeyEvent *aEvent)
{
    if (aEvent->key() == Qt::Key_Escape) {
        EndItemEdit();
        return true;
    }
    if (aEvent->key() == Qt::Key_Return || aEvent->key() == Qt::Key_Enter) {
        ApplyItemEdit();
        return true;
    }
    return false;
}

// Hides the editor after an applied edit; the edited row's index stays for the
// reply's conflict scan.
void TNodeListForm::HideEditorKeepIndexes()
{
    // hide() makes the editor lose the focus. The flag is up during that time, as it is around the
    // warning boxes, to mark the loss as the form's own doing.
    FEditorHiding = true;
    DeviceList_Edit->hide();
    DeviceList_Edit->clear();
    FEditorHiding = false;
    FOldEditSubItemValue.clear();
    FocusListWhenActive();
}

void TNodeListForm::ApplyItemEdit()
{
    const QString text = DeviceList_Edit->text();
    if (text == FOldEditSubItemValue || FAktEditedSubItemIndex == -1) {
        EndItemEdit();
        return;
    }
    const int32_t r = FAktEditedDeviceIndex;
    // The row number is also the device's index in the network. It is checked before the cast,
    // since row 256 would otherwise become device 0.
    THART_Generic *engine = FHartNetworks && r >= 0 && r < 256 ? FHartNetworks->GetDevice(uint8_t(r)) : nullptr;
    if (!engine) {
        EndItemEdit();
        return;
    }
    if (FAktEditedSubItemIndex == 0)
        ApplyAddressEdit(engine, text);
    else
        ApplyTextEdit(engine, text);
}

// A refused entry leaves the editor open for correction, while an accepted one closes it and sends
// the command. The upper limit comes from the device itself, so it can differ from row to row.
void TNodeListForm::ApplyAddressEdit(THART_Generic *aEngine, const QString &aText)
{
    const int32_t highest = aEngine->DeviceIdentData()->MaxPossibleDevShortAddress();
    bool number = false;
    // Blanks around the number are dropped, so " 5 " gives 5, while "12a" fails. A failed
    // conversion also returns 0, a valid address, so the flag has to be tested before the value.
    const int32_t address = aText.trimmed().toInt(&number, 10);
    FEditorHiding = true; // a warning takes the focus; the editor stays open
    if (!number) {
        Warn(Fmt(tr("Error! The \"address\" Only can be numbers!"), {highest}));
    } else if (address < 0 || address > highest) {
        Warn(Fmt(tr("Error! The address used to be between 0 and %d!"), {highest}));
    } else {
        int32_t other = -1;
        if (FindDeviceByPollingAddress(address, 0, -1, other)) {
            const TModalResult answer = DialogService().MessageDlg(
                Fmt(tr("Error! Address conflict! The specified address (%d) is already in use!\r\nTo keep this a new "
                       "address or change?"),
                    {address}),
                mtWarning, {mbYes, mbNo, mbCancel});
            // No goes back to the open editor to try another address, Cancel drops the edit, and
            // only Yes goes on with the duplicate. The flag is lowered before the focus moves.
            if (answer != mrYes) {
                FEditorHiding = false;
                if (answer == mrNo)
                    DeviceList_Edit->setFocus();
                else
                    EndItemEdit();
                return;
            }
            FAktEditedOtherDevIndex = other;
        }
        FEditorHiding = false;
        HideEditorKeepIndexes();
        // The identification holds the new address only until the device answers.
        FIdentKeeper.SetEngine(aEngine);
        FIdentKeeper.WritePollingAddress(uint8_t(address));
        // When the command could not be built nothing is sent, so no reply will settle the edit
        // and the old address has to be put back at once.
        if (aEngine->WrPollAddr())
            FHartNetworks->SendOneCmd(uint8_t(FAktEditedDeviceIndex));
        else
            RestoreUnconfirmedEdit();
        return;
    }
    FEditorHiding = false;
    DeviceList_Edit->setFocus();
}

void TNodeListForm::ApplyTextEdit(THART_Generic *aEngine, const QString &aText)
{
    const int32_t s = FAktEditedSubItemIndex;
    const int limit = s == 1 ? TagLength : s == 2 ? DescriptorLength : MessageLength;
    if (aText.size() <= limit && IsPackedASCIIStr(aText)) {
        HideEditorKeepIndexes();
        bool built = false;
        FIdentKeeper.SetEngine(aEngine);
        // The tag and the descriptor travel in one command together with the date, so changing one
        // also sends the other as the identification holds it.
        if (s == 1) {
            FIdentKeeper.WriteTag(aText);
            built = aEngine->WrTagDescDate();
        } else if (s == 2) {
            FIdentKeeper.WriteDescriptor(aText);
            built = aEngine->WrTagDescDate();
        } else {
            FIdentKeeper.WriteMessage(aText);
            built = aEngine->WrMessage();
        }
        if (built)
            FHartNetworks->SendOneCmd(uint8_t(FAktEditedDeviceIndex));
        else
            RestoreUnconfirmedEdit();
        return;
    }
    FEditorHiding = true;
    // The length is complained about first: a tag of 9 characters is reported as too long even if
    // it also contains characters that are not allowed.
    if (aText.size() > limit)
        Warn(Fmt(tr("Too long, max length is: %d"), {limit}));
    else if (s == 1)
        Warn(tr("Error! Incorrect syntax for Tag fields!"));
    else if (s == 2)
        Warn(tr("Error! Incorrect syntax for Descriptor fields!"));
    else
        Warn(tr("Error! Incorrect syntax for Message fields!"));
    FEditorHiding = false;
    DeviceList_Edit->setFocus();
}

// An edit the device did not confirm (refused, unanswered, cancelled or never sent)
// gives the identification its old value back, and the row shows it again.
void TNodeListForm::RestoreUnconfirmedEdit()
{
    THART_Generic *engine = FIdentKeeper.Engine();
    // False means that no edit is waiting. The row and the edit indexes then stay untouched, which
    // lets OneDeviceCmdEnd call this after every batch.
    if (!FIdentKeeper.RestoreUnconfirmed())
        return;
    // The row is looked up from the engine and not from FAktEditedDeviceIndex, so the right row is
    // restored even if that index has moved on.
    const int32_t r = RowOfEngine(engine);
    if (Row(r) && RowState(r) != rsNoDevice) {
        // setText() makes the tree report a changed item; the flag marks these changes as the
        // form's own. All four cells are rewritten, so it does not matter which of them was
        // edited.
        FRowUpdateByWindow = true;
        const TDevice id = engine->GetDeviceIDData();
        Row(r)->setText(colAddress, Fmt(QStringLiteral("%d"), {id.Saddress}));
        Row(r)->setText(colTag, engine->GetTag());
        Row(r)->setText(colDescriptor, engine->GetDescriptor());
        Row(r)->setText(colMessage, engine->GetMessage());
        FRowUpdateByWindow = false;
    }
    FAktEditedDeviceIndex = -1;
    FAktEditedOtherDevIndex = -1;
}

// ============================================================ rows and counters

void TNodeListForm::DeleteDeviceExecute()
{
    SetRowMark(SelectedRow(), 5); // the device stays in the network
}

void TNodeListForm::ClearAllDeviceCountersExecute()
{
    for (int32_t r = 0; r < RowCount(); ++r)
        if (RowUsable(r))
            if (THART_Generic *engine = FHartNetworks->GetDevice(uint8_t(r)))
                engine->ClearTxRxCounter();
}

void TNodeListForm::ClearSelectedDeviceCountersExecute()
{
    const int32_t r = SelectedRow();
    if (FHartNetworks && r >= 0 && r < 256)
        if (THART_Generic *engine = FHartNetworks->GetDevice(uint8_t(r)))
            engine->ClearTxRxCounter();
}

// ============================================================ factory calibration and echo diagram

void TNodeListForm::FactoryCalibrationExecute()
{
    EndItemEdit();
    const int32_t r = SelectedRow();
    if (!FHartNetworks || !RowUsable(r) || PollingRunning())
        return;
    if (!FHartNetworks->IsDeviceSupportedFactoryCalWindow(uint8_t(r))) {
        Warn(tr("Attention! The factory cal window function is not supported on this unit!"));
        return;
    }
    FAktEditedDeviceIndex = r;
    // The calibration window runs modally with this form's batch events unhooked, so its exchanges
    // do not open the wait form or the batch questions here. Every path from here must reach
    // HookAllEvents, which is why exceptions are swallowed.
    UnhookNetworkEvents();
    try {
        FHartNetworks->ShowDeviceFactoryCalWinModal(uint8_t(r));
    } catch (...) {
        // The window is closed and freed below in any case.
    }
    FHartNetworks->CloseDeviceFactoryCalWin(uint8_t(r), true);
    HookAllEvents();
    // Calibration may have changed what the row shows, so it is read again.
    RefreshDeviceInListView(r);
}

void TNodeListForm::CloseFactoryCalWindowExecute()
{
    EndItemEdit();
    const int32_t r = SelectedRow();
    if (FHartNetworks && RowUsable(r))
        FHartNetworks->CloseDeviceFactoryCalWin(uint8_t(r), true);
}

void TNodeListForm::EchoDiagramExecute()
{
    EndItemEdit();
    const int32_t r = SelectedRow();
    if (!FHartNetworks || !RowUsable(r))
        return;
    if (!FHartNetworks->IsDeviceEchoMapSupported(uint8_t(r))) {
        Warn(tr("Attention! The echo diagram reading and drawing function is not supported on this unit!\r\nPlease "
                "upgrade your device to use this feature!"));
        return;
    }
    // A diagram that already exists opens directly, without the loading message.
    if (FHartNetworks->IsDeviceEchoMapCreatedOk(uint8_t(r))) {
        FHartNetworks->ShowDeviceEchoMapAblak(uint8_t(r));
        return;
    }
    const QString loading = tr("Loading progress... please wait!");
    auto *message = new TTimeOutMsgForm(window());
    message->SetOkGombVisible(false);
    message->Show(loading, loading, EchoLoadingMessageSec, loading);
    // This gives the message a chance to be painted before the call below occupies the thread.
    QCoreApplication::processEvents();
    try {
        FHartNetworks->ShowDeviceEchoMapAblak(uint8_t(r));
    } catch (...) {
        // The message goes in any case.
    }
    // The message has no OK button, so the code has to remove it; the catch above makes sure that
    // this point is reached.
    message->close();
    delete message;
}

void TNodeListForm::EchoDiagramCloseExecute()
{
    EndItemEdit();
    const int32_t r = SelectedRow();
    if (FHartNetworks && RowUsable(r))
        FHartNetworks->CloseDeviceEchoMapAblak(uint8_t(r), true);
}
