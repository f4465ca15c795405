/*
 * Ties a list view to a linearisation table and keeps the button states in step with both. Binding
 * a holder points the view at it and registers the frame's link with its table; from then on table
 * changes come back through the link, refresh the states and reach the owner as OnVMTItemChange.
 * The states are worked out anew from the table's row count and the list's enabled state and
 * handed to virtual slots for subclasses to show. Reading and sending are only passed on as
 * events, while row edits go through a modal form.
 */
#include "VMTListFrameV3.h"

#include "DialogService.h"
#include "ParameterSaveAndLoaders.h"
#include "VMTPairCheck.h"
#include "VMTSaveAndLoaderVMTV3.h"
#include "VMTableListView.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

TVMTList_FrameV3::TVMTList_FrameV3(QWidget *Parent)
    : QWidget(Parent), FLinkVMTHolder(new TBaseTableEventLinks(this)),
      FVMTSaveLoaders(new TVMTSaveAndLoaderVMTV3(this))
{
    FVMTSaveLoaders->SaveAndLoadSettings()->SetTitle(QStringLiteral("VMT (Linarisation table)"));
    FVMTSaveLoaders->SaveAndLoadSettings()->SetDefaultFileExt(QStringLiteral(".lin"));
    FVMTSaveLoaders->SetOnLoadedDeviceInfoMismatch(
        [this](QObject *, TDeviceIdentData *, TDeviceIdentData *, bool &go) { AskDeviceMismatch(go); });
    // Only a Yes lets the load go on; any other way of leaving the question stops it.
    FVMTSaveLoaders->SetOnLoadWithoutChecksum([](QObject *, bool &go) {
        go = DialogService().MessageDlg(parfile::NoChecksumQuestionText(), mtWarning, {mbYes, mbNo}) == mrYes;
    });

    FListGroupBoxPanel = new QWidget(this);
    FListGroupBoxPanel->setObjectName(QStringLiteral("VMT_ListGroupBoxPanel"));
    FListPanelLayout = new QVBoxLayout(FListGroupBoxPanel);
    FListPanelLayout->setContentsMargins(0, 0, 0, 0);
    FVMTList_GroupBox = new QGroupBox(tr("VMT list"), FListGroupBoxPanel);
    FVMTList_GroupBox->setObjectName(QStringLiteral("VMTList_GroupBox"));
    FListGroupLayout = new QVBoxLayout(FVMTList_GroupBox);
    FListPanelLayout->addWidget(FVMTList_GroupBox, 1);

    FVMTableListView = new TVMTableListView(FVMTList_GroupBox);
    FVMTableListView->setObjectName(QStringLiteral("VMTableListView"));
    FVMTableListView->SetShowValuesSettings({tvmt_ShowValue_StatusField, tvmt_ShowValue_DevValues});
    FVMTableListView->SetStatusColumnOn(true);
    FVMTableListView->ValueValidVisibilitySettings()->SetNotValidValueReplacmentText(QStringLiteral("-"));
    TEditModeOnAccessSettings access;
    // Relies on the enumerators being contiguous: one added between emas_EditItem and
    // emas_SelectInvert is switched on here as well.
    for (uint32_t c = emas_EditItem; c <= emas_SelectInvert; ++c)
        access.insert(static_cast<TEditModeOnAccessSetting>(c));
    FVMTableListView->SetEditModeOnAccessSettings(access);
    // One handler serves edit, add and insert; Ok tells the view whether the form was accepted.
    auto edit = [this](QObject *, TVMTableItem_V3 *Item, TVMTEditValueType, bool &Ok) { Ok = EditRow(Item); };
    FVMTableListView->OnUserEditItem = edit;
    FVMTableListView->OnUserAddItem = edit;
    FVMTableListView->OnUserInsertItem = edit;
    FListGroupLayout->addWidget(FVMTableListView, 1);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(FListGroupBoxPanel, 1);

    // These callbacks stay idle until SetVMT_Holders registers the link with a table.
    FLinkVMTHolder->SetOnChanged([this](QObject *) { TableChanged(); });
    FLinkVMTHolder->SetOnBeginUpdate([this](QObject *) { VMTBeginUpdate(); });
    FLinkVMTHolder->SetOnEndUpdate([this](QObject *) { VMTEndUpdate(); });
    FLinkVMTHolder->SetOnEndDownloadProcess([this](QObject *) { VMTEndDownloadProcess(); });
    // The table goes with its holder: nothing is left to press.
    FLinkVMTHolder->SetOnBeforeDestroy([this](QObject *) {
        // Cleared so that a later Detach does not call UnRegisterLink on the dying table.
        FLinkedTable = nullptr;
        FGombokEnabled = false;
        ApplyGombokEnabled(false);
    });
    // No holder is bound yet, so the list starts disabled.
    ApplyListEnabled();
}

// The link is a child and is deleted after this body, so it must leave the table first, or the
// table would keep a dangling pointer to it.
TVMTList_FrameV3::~TVMTList_FrameV3()
{
    Detach();
}

// ---------------------------------------------------------------- binding
void TVMTList_FrameV3::Detach()
{
    // Uses the table the link was registered with, not the holder's present one: the holder may
    // already be gone.
    if (FLinkedTable)
        FLinkedTable->UnRegisterLink(FLinkVMTHolder);
    FLinkedTable = nullptr;
}

// The early return needs a live link too, so the same holder can be bound again after its table
// was destroyed. The old table is left before the new one is joined, which keeps the link
// registered with one table at a time.
void TVMTList_FrameV3::SetVMT_Holders(TVMTableHolder_V3 *Value)
{
    if (FVMTHolder == Value && FLinkedTable)
        return;
    Detach();
    FVMTableListView->SetVMTableHolder(nullptr);
    FVMTHolder = Value;
    if (Value && Value->VMTable()) {
        FVMTableListView->SetVMTableHolder(Value);
        Value->VMTable()->RegisterLink(FLinkVMTHolder);
        FLinkedTable = Value->VMTable();
        FGombokEnabled = true;
        ApplyListEnabled();
        ApplyGombokEnabled(true);
        // Runs once the view, the link and the list state are in place, so an override can use the
        // bound table.
        VMTHolderBound();
    } else {
        // A holder without a table counts as no holder.
        FVMTHolder = nullptr;
        FGombokEnabled = false;
        ApplyListEnabled();
        ApplyGombokEnabled(false);
    }
    VMTListEnabledChanged(ListEnabled());
}

void TVMTList_FrameV3::SetVMT_DeviceInfo(TDeviceIdentData *Value)
{
    FDeviceInfo = Value;
    FVMTSaveLoaders->SetDeviceInfo(Value);
}

QString TVMTList_FrameV3::InputDim() const
{
    return FVMTHolder && FVMTHolder->VMTable() ? FVMTHolder->VMTable()->InputValueUnitStr() : QString();
}

// The text lives in the table: without one the value is dropped, not kept for a later binding.
void TVMTList_FrameV3::SetInputDim(const QString &Value)
{
    if (FVMTHolder && FVMTHolder->VMTable())
        FVMTHolder->VMTable()->SetInputValueUnitStr(Value);
}

QString TVMTList_FrameV3::OutputDim() const
{
    return FVMTHolder && FVMTHolder->VMTable() ? FVMTHolder->VMTable()->OutputValueUnitStr() : QString();
}

void TVMTList_FrameV3::SetOutputDim(const QString &Value)
{
    if (FVMTHolder && FVMTHolder->VMTable())
        FVMTHolder->VMTable()->SetOutputValueUnitStr(Value);
}

void TVMTList_FrameV3::SetDelAllGombEnabled(bool Value)
{
    FDeleteGombEnabled = Value;
    UpdateDelAllState();
}

void TVMTList_FrameV3::SelectVMTItem(int32_t Index)
{
    // With 5 rows, 1 to 5 pass, and 5 selects the view's row 4.
    if (Index <= 0 || Index > FVMTableListView->ItemCount() || !isEnabled() || !isVisible())
        return;
    FVMTableListView->DeSelectAll();
    FVMTableListView->setFocus();
    FVMTableListView->SetSelected(Index - 1);
}

bool TVMTList_FrameV3::ListEnabled() const
{
    // Measured relative to the frame: disabling the whole frame does not change the answer,
    // disabling the view or a panel between them does.
    return FVMTableListView->isEnabledTo(this);
}

void TVMTList_FrameV3::SetListEnabled(bool Value)
{
    // The wish is kept so that a holder bound later still follows it. The hook gets the wish, not
    // the outcome: without a holder it may be told true while the list stays off.
    FListOn = Value;
    ApplyListEnabled();
    VMTListEnabledChanged(Value);
}

// The list works while the owner wants it, a holder is bound and its table is
// enabled (the view follows its table from then on).
void TVMTList_FrameV3::ApplyListEnabled()
{
    const bool on = FListOn && FVMTHolder && FVMTHolder->GetEnabled();
    // The qualified name runs the base list view's version, even where TVMTableListView has its
    // own.
    FVMTableListView->TMyCustomListViewV2::SetViewEnabled(on);
}

// ---------------------------------------------------------------- states
bool TVMTList_FrameV3::TableHasRows() const
{
    return FVMTHolder && FVMTHolder->VMTable() && FVMTHolder->VMTable()->Count() > 0;
}

void TVMTList_FrameV3::UpdateSendSaveState()
{
    ApplySendSaveGombState(TableHasRows() && ListEnabled());
}

void TVMTList_FrameV3::UpdateDelAllState()
{
    ApplyDelAllGombState(TableHasRows() && FDeleteGombEnabled && ListEnabled());
}

void TVMTList_FrameV3::RefreshGombStates()
{
    UpdateSendSaveState();
    UpdateDelAllState();
}

void TVMTList_FrameV3::VMTListEnabledChanged(bool)
{
    RefreshGombStates();
}

void TVMTList_FrameV3::TableChanged()
{
    // The states are refreshed before the owner's event, so its handler finds them current.
    UpdateSendSaveState();
    UpdateDelAllState();
    if (OnVMTItemChange)
        OnVMTItemChange(this);
}

bool TVMTList_FrameV3::CheckVMTTable(int32_t &ErrorCode, int32_t &ErrorHely)
{
    // The leading :: is needed, as the member of the same name hides the free function.
    return ::CheckVMTTable(FVMTHolder.data(), FLehetNullaKetOutElem, ErrorCode, ErrorHely, FPointLimits);
}

TVMTPointLimits TVMTList_FrameV3::PointLimitsInTableUnits() const
{
    return FPointLimits.InUnitsWhereNone(InputDim(), OutputDim());
}

QString TVMTList_FrameV3::VMTPointFaultText(int32_t Row) const
{
    const TVMTableItems_V3 *table = FVMTHolder ? FVMTHolder->VMTable() : nullptr;
    const TVMTableItem_V3 *item = table && Row >= 1 ? table->GetItem(Row - 1) : nullptr;
    if (!item)
        return QString();
    const double in = item->InputValue();
    const double out = item->OutputValue();
    // The check uses the limits as the owner gave them; the ones with the table's units serve only
    // the text.
    return ::VMTPointFaultText(CheckVMTPointLimits(FPointLimits, in, out), Row, in, out, PointLimitsInTableUnits());
}

// ---------------------------------------------------------------- buttons
void TVMTList_FrameV3::VMTGet()
{
    UpdateSendSaveState();
    UpdateDelAllState();
    if (OnVMTGetButton)
        OnVMTGetButton(this);
}

void TVMTList_FrameV3::VMTSend()
{
    TVMTableItems_V3 *table = FVMTHolder ? FVMTHolder->VMTable() : nullptr;
    if (!table)
        return;
    // Empty rows go before numbering, so the numbers have no gaps: 10 rows with 3 empty leave 7,
    // numbered afresh. The table keeps these changes even when nothing is sent, and if all rows
    // were empty no event is raised.
    table->DelEmptyItems();
    table->ReNumbering();
    table->ClearAllItemStatusStr();
    if (table->Count() > 0 && OnVMTSendButton)
        OnVMTSendButton(this);
}

void TVMTList_FrameV3::VMTDelAll()
{
    // Starts true, so without a handler the table is emptied at once; a handler that sets it false
    // keeps the rows. The holder is looked up after the event, since the handler may have unbound
    // it.
    bool delEnabled = true;
    if (OnVMTDelAllButton)
        OnVMTDelAllButton(this, delEnabled);
    if (delEnabled && FVMTHolder && FVMTHolder->VMTable())
        FVMTHolder->VMTable()->DelAllItems();
}

// The list view's edit, add and insert: the pair editor on the scratch row.
bool TVMTList_FrameV3::EditRow(TVMTableItem_V3 *Row)
{
    // Blocks until the form closes; anything but acceptance returns false, which reaches the view
    // as Ok.
    TV3VMTEditForm form(this);
    form.SetVMTDataMode(FVMTDataMode);
    form.SetEditItem(Row);
    return form.exec() == QDialog::Accepted;
}
