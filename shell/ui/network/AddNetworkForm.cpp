/*
 * Lets the user edit one network's settings in a private working copy and choose a communication
 * port from a port list that other code supplies. A field the user changes writes straight into
 * the working copy; ShowSettings goes the other way, with FShowing set so that the fields do not
 * write back what they are being shown. StartRefresh asks the list for a new scan, the list
 * answers through the event link, and EndUpdate refills the port box and adjusts the selection by
 * the mode the refresh was started with. OK checks the working copy and marks the port as used in
 * the list. OK and Cancel both leave through done, which also stores the defaults and tells the
 * owner. The list has to be set before the dialog is shown: without it there is no refresh and OK
 * does nothing.
 */
#include "AddNetworkForm.h"

#include "CommPortListHolder.h"
#include "CommPortListItems.h"
#include "DialogService.h"
#include "ModBusSettingsForm.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "NodeNetworkSettingsHolder.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The range given here is only the first one: ShowHeldValue sets the limits of the time, address
// and retry fields again each time they are shown.
TMySpinEdit *AddNetworkFormSpin(QWidget *parent, int32_t aMin, int32_t aMax)
{
    auto *spin = new TMySpinEdit(parent);
    spin->SetMinValue(aMin);
    spin->SetMaxValue(aMax);
    return spin;
}

// The field shows the value the network holds, also one outside the range the field
// offers (the field's range widens to it instead of showing its nearest end, which the
// network would not use); OK then refuses it with the reason.
void ShowHeldValue(TMySpinEdit *aField, int32_t aMin, int32_t aMax, int32_t aHeld)
{
    // The limits come before the value so that the field already admits it. They are worked out
    // from the arguments, not from the field's present limits, so a widened range shrinks again:
    // with 300 to 2000, a held 100 gives 100 to 2000, and a later held 500 gives 300 to 2000 once
    // more.
    aField->SetMinValue(std::min(aMin, aHeld));
    aField->SetMaxValue(std::max(aMax, aHeld));
    aField->SetIntegerValue(aHeld);
}

// Adding the editor to the row's layout makes it a child of the row, so enabled and visible states
// are asked relative to the dialog elsewhere, not to the direct parent.
QWidget *AddNetworkFormRow(QWidget *parent, QWidget *aEditor, const QString &aUnit)
{
    auto *row = new QWidget(parent);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(aEditor);
    h->addWidget(new QLabel(aUnit, row));
    return row;
}

} // namespace

// The working copy comes first because the calls after CreateControls read it, and the controls
// must exist before SetSpecialDetectModeEnabledAndVisible, which already redraws the extra panel.
// The closing ShowSettings runs without a port list, so the port box stays empty and the modem
// buttons stay hidden until a list is set and filled in.
TAddNetworkForm::TAddNetworkForm(QWidget *AOwner) : QDialog(AOwner)
{
    FAktNetworkSettings = new TNodeNetworkSettingsHolder(this);
    FAktNetworkSettings->Init(tComMode_SerialUsb);
    FCommPortListEventLink = new TCommPortListEventLink(this);
    FCommPortListEventLink->SetOnStartUpdateCommList([this](QObject *) { StartUpdate(); });
    FCommPortListEventLink->SetOnEndUpdateCommList([this](QObject *) { EndUpdate(); });
    FCommPortListEventLink->SetOnDevicesArrived([this](QObject *) { DevicesArrived(); });
    FCommPortListEventLink->SetOnDevicesRemoved([this](QObject *) { DevicesRemoved(); });
    CreateControls();
    SetNodeID(-1);
    SetSpecialDetectModeEnabledAndVisible(false);
    FAktNetworkSettings->SetMoreModeOn(false);
    ShowSettings();
}

// The link's callbacks capture this dialog, so the link has to leave the list here; otherwise the
// list would keep a link that leads to a destroyed dialog.
TAddNetworkForm::~TAddNetworkForm()
{
    if (FCommunationPortLista) {
        FCommunationPortLista->SetDTRBlinking(QString(), false);
        FCommunationPortLista->UnRegisterEventLink(FCommPortListEventLink);
    }
}

void TAddNetworkForm::CreateControls()
{
    auto *layout = new QVBoxLayout(this);
    // The dialog keeps the size its layout asks for, so it shrinks and grows with the extra panel
    // and the buttons, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto *form = new QFormLayout;
    FModeCombo = new TMyBaseComboBox(this);
    FModeCombo->SetCaptionValueMode(true);
    // The number after the equals sign is cast to TCommunicationMode as it stands, so it has to
    // match the enum's value for that mode.
    FModeCombo->SetItems({tr("Serial / USB") + "=0", tr("Bluetooth") + "=1", tr("Plurent - HART over ModBUS") + "=2"});
    FModeCombo->SetOnChange([this](QObject *) {
        // The mode is stored before the refill because SetPortFilter reads it. FShowing is not
        // asked: a mode shown by ShowSettings is the one the working copy already holds.
        FAktNetworkSettings->SetSelectedCommunicationMode(TCommunicationMode(FModeCombo->GetCaptionValueInInteger()));
        FillComportChoice();
    });
    form->addRow(tr("Communication mode:"), FModeCombo);
    FComportCombo = new TMyBaseComboBox(this);
    FComportCombo->SetCaptionValueMode(true);
    FComportCombo->setToolTip(tr("Select communication channel"));
    FComportCombo->setMinimumWidth(260);
    // The box follows the ports a refresh lists, but a long port name (a link path) is
    // shown shortened rather than widening the dialog beyond the screen; the combo box's
    // hint then gives it whole.
    FComportCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    FComportCombo->setMaximumWidth(520);
    // Only the user's choice changes the port: a selection the dialog makes itself (a port
    // missing from the list for a moment) must not write an empty port into the settings.
    FComportCombo->SetChangedEventOnAfterCaptionValueChanged(false);
    FComportCombo->SetOnChange([this](QObject *) { SetSelectedComPort(FComportCombo->CaptionValue()); });
    // The port under the mouse blinks its DTR line while the list is open.
    connect(FComportCombo->view(), &QAbstractItemView::entered, this,
            [this](const QModelIndex &index) { DropDownEntered(index.row()); });
    // The view reports the entry under a moving mouse only with tracking on; without it, entries
    // would count as entered only while a button is pressed. The event filter notices the list
    // closing and ends the blinking.
    FComportCombo->view()->setMouseTracking(true);
    FComportCombo->view()->installEventFilter(this);
    FRefreshButton = new QToolButton(this);
    FRefreshButton->setText(QStringLiteral("\u21bb"));
    FRefreshButton->setToolTip(tr("Refresh Communication port list..."));
    FRefreshButton->setCheckable(true);
    connect(FRefreshButton, &QToolButton::clicked, this, [this] {
        // A click toggles the checkable button by itself, but its checked state stands for a
        // running refresh. It is taken back here and set by StartUpdate only when the list reports
        // a start.
        FRefreshButton->setChecked(false);
        StartRefresh(tSRefM_ManualRefresh);
    });
    auto *portRow = new QWidget(this);
    auto *portH = new QHBoxLayout(portRow);
    portH->setContentsMargins(0, 0, 0, 0);
    portH->addWidget(FComportCombo, 1);
    portH->addWidget(FRefreshButton);
    form->addRow(tr("Select com. channel:"), portRow);
    // Labels and settings are named differently: the timeout field edits CycleTime, and the cycle
    // time field below edits GapTime. Keep this in mind when following a value from the dialog
    // into the settings.
    FTimeOutSpin = AddNetworkFormSpin(this, 0, 5000);
    FTimeOutSpin->SetOnChange([this](QObject *) {
        // A 0 stays visible in the field but is not stored. With 500 held and 0 typed, the working
        // copy still says 500, and CheckWorkingSettings compares the two to refuse OK.
        if (!FShowing && FTimeOutSpin->IntegerValue() > 0)
            FAktNetworkSettings->SetCycleTime(FTimeOutSpin->IntegerValue());
    });
    form->addRow(tr("Timeout time:"), AddNetworkFormRow(this, FTimeOutSpin, tr("msec")));
    FGapTimeSpin = AddNetworkFormSpin(this, 300, 2000);
    FGapTimeSpin->SetOnChange([this](QObject *) {
        if (!FShowing && FGapTimeSpin->IntegerValue() > 0)
            FAktNetworkSettings->SetGapTime(FGapTimeSpin->IntegerValue());
    });
    form->addRow(tr("Cycle time:"), AddNetworkFormRow(this, FGapTimeSpin, tr("msec")));
    layout->addLayout(form);

    auto *buttonsRow = new QHBoxLayout;
    FModemSettingsGomb = new QPushButton(tr("Further modem settings..."), this);
    connect(FModemSettingsGomb, &QPushButton::clicked, this, [this] { MoreModemSettingsClick(); });
    FModBusGomb = new QPushButton(tr("Further ModBUS settings..."), this);
    connect(FModBusGomb, &QPushButton::clicked, this, [this] { ModBusClick(); });
    // The eTarn link settings have no editor; the button stays without action.
    FETarnGomb = new QPushButton(tr("Further eTarn Intf. settings..."), this);
    FLPGomb = new QPushButton(tr("LP On/Off"), this);
    FLPGomb->setToolTip(tr("Power supply On/Off - Loop Power On/Off"));
    FLPGomb->setCheckable(true);
    connect(FLPGomb, &QPushButton::clicked, this, [this](bool down) { LPClicked(down); });
    FRSGomb = new QPushButton(tr("RS On/Off"), this);
    FRSGomb->setToolTip(tr("HART resistor On/Off - Loop Serial resistor On /Off"));
    FRSGomb->setCheckable(true);
    connect(FRSGomb, &QPushButton::clicked, this, [this](bool down) { RSClicked(down); });
    // All five start hidden and disabled; UpdateModemButtons alone decides later which of them fit
    // the mode and the selected port.
    for (QPushButton *b : {FModemSettingsGomb, FModBusGomb, FETarnGomb, FLPGomb, FRSGomb}) {
        b->setVisible(false);
        b->setEnabled(false);
        buttonsRow->addWidget(b);
    }
    buttonsRow->addStretch();
    layout->addLayout(buttonsRow);
    layout->addWidget(CreateExtraPanel());

    auto *bottom = new QHBoxLayout;
    FMoreLessGomb = new QPushButton(this);
    // The more/less state is kept in the working copy, not in the dialog, so Assign and Init can
    // change it too; ShowMoreLess reads it back from there.
    connect(FMoreLessGomb, &QPushButton::clicked, this, [this] {
        FAktNetworkSettings->SetMoreModeOn(!FAktNetworkSettings->MoreModeOn());
        ShowMoreLess();
    });
    bottom->addWidget(FMoreLessGomb);
    bottom->addStretch();
    FOkGomb = new QPushButton(tr("OK"), this);
    FOkGomb->setDefault(true);
    connect(FOkGomb, &QPushButton::clicked, this, [this] { OkClick(); });
    FCancelGomb = new QPushButton(tr("Cancel"), this);
    connect(FCancelGomb, &QPushButton::clicked, this, [this] { reject(); });
    bottom->addWidget(FOkGomb);
    bottom->addWidget(FCancelGomb);
    layout->addLayout(bottom);
}

QWidget *TAddNetworkForm::CreateExtraPanel()
{
    FExtraPanel = new QWidget(this);
    auto *v = new QVBoxLayout(FExtraPanel);
    v->setContentsMargins(0, 0, 0, 0);
    FSpecialDetectGroup = new QGroupBox(tr("Special detect mode On"), FExtraPanel);
    FSpecialDetectGroup->setCheckable(true);
    // toggled also fires when ShowSettings sets the check by code, hence the FShowing test here
    // and in the other check boxes of this panel that write a setting.
    connect(FSpecialDetectGroup, &QGroupBox::toggled, this, [this](bool on) {
        if (!FShowing)
            FAktNetworkSettings->SetSpecialDetectOn(on);
    });
    auto *sd = new QFormLayout(FSpecialDetectGroup);
    FStartAddressSpin = AddNetworkFormSpin(FSpecialDetectGroup, 0, 63);
    FStartAddressSpin->SetOnChange([this](QObject *) {
        // The end field cannot go below the start: a start of 10 gives the end a minimum of 10.
        // This also happens while settings are shown, so ShowSettings sets the start first and
        // then gives the end its own limits. The end field is created only after this handler is
        // installed, so nothing may change the start value in between.
        FEndAddressSpin->SetMinValue(FStartAddressSpin->IntegerValue());
        if (!FShowing)
            FAktNetworkSettings->SetSDStartAddress(uint8_t(FStartAddressSpin->IntegerValue()));
    });
    sd->addRow(tr("Start address:"), FStartAddressSpin);
    FEndAddressSpin = AddNetworkFormSpin(FSpecialDetectGroup, 0, 63);
    FEndAddressSpin->SetOnChange([this](QObject *) {
        if (!FShowing)
            FAktNetworkSettings->SetSDEndAddress(uint8_t(FEndAddressSpin->IntegerValue()));
    });
    sd->addRow(tr("End address:"), FEndAddressSpin);
    FMaxRetrySpin = AddNetworkFormSpin(FSpecialDetectGroup, 0, 5);
    FMaxRetrySpin->SetOnChange([this](QObject *) {
        // Unlike the times, 0 is a valid retry count and is stored.
        if (!FShowing && FMaxRetrySpin->IntegerValue() >= 0)
            FAktNetworkSettings->SetMaxRetryCount(uint8_t(FMaxRetrySpin->IntegerValue()));
    });
    sd->addRow(tr("Max Retry Count:"), FMaxRetrySpin);
    FOnlyFirstDetectCheck = new QCheckBox(tr("Only first detect"), FSpecialDetectGroup);
    connect(FOnlyFirstDetectCheck, &QCheckBox::toggled, this, [this](bool on) {
        if (!FShowing)
            FAktNetworkSettings->SetOnlyFirstDetect(on);
    });
    sd->addRow(FOnlyFirstDetectCheck);
    v->addWidget(FSpecialDetectGroup);
    FFullRangeCheck = new QCheckBox(tr("Scan full address range"), FExtraPanel);
    connect(FFullRangeCheck, &QCheckBox::toggled, this, [this](bool on) {
        if (!FShowing)
            FAktNetworkSettings->SetFullAddressRangeOn(on);
    });
    v->addWidget(FFullRangeCheck);
    FAutoRefreshCheck = new QCheckBox(tr("Automatic port list update"), FExtraPanel);
    FAutoRefreshCheck->setToolTip(tr("Automatically updated list of communication ports if the new modem is "
                                     "connected / disconnected"));
    connect(FAutoRefreshCheck, &QCheckBox::toggled, this, [this](bool on) {
        if (!FShowing)
            FAktNetworkSettings->SetAutoRefreshComportList(on);
    });
    v->addWidget(FAutoRefreshCheck);
    FShowOnlyCompatibleCheck = new QCheckBox(tr("Show only compatible"), FExtraPanel);
    connect(FShowOnlyCompatibleCheck, &QCheckBox::toggled, this, [this](bool on) {
        // ShowSettings fills the port box itself once all options are shown, so a refill from here
        // would come too early.
        if (FShowing)
            return;
        FAktNetworkSettings->SetShowOnlyCompatible(on);
        FillComportChoice();
    });
    v->addWidget(FShowOnlyCompatibleCheck);
    auto *defaults = new QHBoxLayout;
    // This box has no handler and belongs to no setting: done reads it when the dialog is
    // accepted, and showEvent clears it each time.
    FSaveAsDefaultCheck = new QCheckBox(tr("Save settings as default"), FExtraPanel);
    defaults->addWidget(FSaveAsDefaultCheck);
    FClearDefaultsGomb = new QPushButton(tr("Clear default settings"), FExtraPanel);
    connect(FClearDefaultsGomb, &QPushButton::clicked, this, [this] { ClearDefaultsClick(); });
    defaults->addWidget(FClearDefaultsGomb);
    v->addLayout(defaults);
    return FExtraPanel;
}

// --- properties

void TAddNetworkForm::SetCommunicationPortList(TCommunicationPortList *Value)
{
    // Setting the same list again must not register the link a second time.
    if (FCommunationPortLista == Value)
        return;
    if (FCommunationPortLista)
        FCommunationPortLista->UnRegisterEventLink(FCommPortListEventLink);
    // The port box is not refilled here. It shows the new list's ports only after the next
    // FillComportChoice, which runs from ShowSettings, a change of mode or filter, or the end of a
    // refresh.
    FCommunationPortLista = Value;
    if (FCommunationPortLista)
        FCommunationPortLista->RegisterEventLink(FCommPortListEventLink);
}

// Value is copied into the working copy and nothing in the dialog writes back to it. Null keeps
// the present working copy and only shows it again.
void TAddNetworkForm::SetNetworkSettings(TNodeNetworkSettingsHolder *Value)
{
    if (Value)
        FAktNetworkSettings->Assign(Value);
    ShowSettings();
}

QString TAddNetworkForm::SelectedComPort() const { return FAktNetworkSettings->SelectedComPort(); }

// The name is stored even when the list does not have the port. The box then shows no selection,
// which OkClick refuses, but the name is kept, so the next FillComportChoice selects the port
// again if it has come back.
void TAddNetworkForm::SetSelectedComPort(const QString &Value)
{
    FAktNetworkSettings->SetSelectedComPort(Value);
    TCommunicationPortListItem *item = SelectedComPortListItem();
    if (item)
        FComportCombo->SetCaptionValue(Value);
    else
        FComportCombo->SetItemIndex(-1);
    UpdateModemButtons(item);
}

// Null means no list, no chosen port or a port the list does not know; callers treat the three
// alike.
TCommunicationPortListItem *TAddNetworkForm::SelectedComPortListItem() const
{
    if (!FCommunationPortLista || !FCommunationPortLista->ComportListItems() || SelectedComPort().isEmpty())
        return nullptr;
    return FCommunationPortLista->ComportListItems()->FoundItemByComportNev(SelectedComPort());
}

// -1 stands for a network that is still to be added. Any other number goes into the title with at
// least two digits, so 5 gives "[Node 05]".
void TAddNetworkForm::SetNodeID(int32_t Value)
{
    FAktNodeID = Value;
    if (Value == -1)
        setWindowTitle(tr("Add networks..."));
    else
        setWindowTitle(tr("Node settings") + QString::asprintf(" [Node %02d]", int(Value)));
}

void TAddNetworkForm::SetSpecialDetectModeEnabledAndVisible(bool Value)
{
    FSpecialDetectModeEnabledAndVisible = Value;
    ShowMoreLess();
}

void TAddNetworkForm::SetOnClickMoreModemSettingsGomb(TMoreModemSettingsEvent Value)
{
    FOnClickMoreModemSettingsGomb = std::move(Value);
    // The settings button is enabled only while a callback is set, so the buttons are worked out
    // again.
    UpdateModemButtons(SelectedComPortListItem());
}

// Starts over from the defaults, or from the serial settings when there are none. The entry port
// is forgotten as well; ShowSelectedPort notes it again if the port then chosen is in use.
void TAddNetworkForm::RefreshNetworkSettings()
{
    FBelepoComport.clear();
    if (FDefaultNetworkSettings)
        FAktNetworkSettings->Assign(FDefaultNetworkSettings);
    else
        FAktNetworkSettings->Init(tComMode_SerialUsb);
    ShowSettings();
}

void TAddNetworkForm::RefreshAllNetworkSettingsFromOut() { ShowSettings(); }

// Shows a state the modem is known to have and records it as the one a failed command goes back
// to. While the progress flag is set, LPClicked and RSClicked return at once, so showing a state
// can never send it.
void TAddNetworkForm::UpadateRSLPButtonsStates(bool aLPOn, bool aRSOn)
{
    FRSLPButtonsProgress = true;
    ShowSwitches(aLPOn, aRSOn);
    FBfStateLP = aLPOn;
    FBfStateRS = aRSOn;
    FRSLPButtonsProgress = false;
}

// --- showing the working copy

void TAddNetworkForm::ShowSettings()
{
    TNodeNetworkSettingsHolder *s = FAktNetworkSettings;
    FShowing = true;
    FModeCombo->SetCaptionValueInInteger(s->SelectedCommunicationMode());
    ShowHeldTimes();
    FSpecialDetectGroup->setChecked(s->SpecialDetectOn());
    ShowHeldValue(FStartAddressSpin, 0, s->MaxPossibleSAddress(), s->SDStartAddress());
    // The lower limit is the held start address, yet a held end below it still shows: with start
    // 20 and end 10 the minimum becomes 10 and the field shows 10, which OK then refuses if
    // special detection is on.
    ShowHeldValue(FEndAddressSpin, s->SDStartAddress(), s->MaxPossibleSAddress(), s->SDEndAddress());
    ShowHeldValue(FMaxRetrySpin, 0, NetworkMaxRetryCountMax, s->MaxRetryCount());
    FOnlyFirstDetectCheck->setChecked(s->OnlyFirstDetect());
    FFullRangeCheck->setChecked(s->FullAddressRangeOn());
    FAutoRefreshCheck->setChecked(s->AutoRefreshComportList());
    FShowOnlyCompatibleCheck->setChecked(s->ShowOnlyCompatible());
    // Cleared before the port box is filled, since that step only re-selects the port the working
    // copy already holds.
    FShowing = false;
    ShowMoreLess();
    FillComportChoice();
}

void TAddNetworkForm::ShowMoreLess()
{
    const bool more = FAktNetworkSettings->MoreModeOn();
    FMoreLessGomb->setText(more ? tr("<< Less") : tr("More >>"));
    FExtraPanel->setVisible(more);
    // The group needs both conditions: an opened panel, and an owner that has allowed special
    // detection through SetSpecialDetectModeEnabledAndVisible.
    FSpecialDetectGroup->setVisible(more && FSpecialDetectModeEnabledAndVisible);
    adjustSize();
}

void TAddNetworkForm::SetPortFilter()
{
    // The filter marks the items of the list itself, not a copy, so it has to run right before the
    // Visible states are read. The caller makes sure that the list and its items exist.
    TCommunicationPortListItems *items = FCommunationPortLista->ComportListItems();
    const bool compatible = FAktNetworkSettings->ShowOnlyCompatible();
    int32_t group = -1;
    switch (FAktNetworkSettings->SelectedCommunicationMode()) {
    case tComMode_SerialUsb: group = CommPortGroup_SerialPort; break;
    case tComMode_Bluetooth: group = CommPortGroup_BLEDevice; break;
    case tComMode_KUL703ETarnConnect: group = CommPortGroup_SpecInterface; break;
    case tComMode_ModBusOverPlur:
        // No port is of group 5000: the gateway's compatible list is empty.
        if (compatible)
            items->SetVisibleOnOnlyCompatible(5000);
        else
            items->SetVisibleOnOnlyNotCompatible(-1);
        // Leaves here because the general calls after the switch would replace the filter just
        // set.
        return;
    default: break;
    }
    if (compatible)
        items->SetVisibleOnOnlyCompatible(group);
    else
        items->SetVisibleOnAll(group);
}

void TAddNetworkForm::FillComportChoice()
{
    // Emptied first, so without a list no old ports stay on offer.
    FComportCombo->SetItems({});
    FComportCombo->SetItemsHints({});
    if (FCommunationPortLista && FCommunationPortLista->ComportListItems()) {
        SetPortFilter();
        TCommunicationPortListItems *items = FCommunationPortLista->ComportListItems();
        QStringList lines, hints;
        const QChar sep = FComportCombo->CaptionValueSeparator();
        for (int32_t i = 0; i < items->Count(); ++i) {
            TCommunicationPortListItem *item = items->Items(i);
            if (!item->Visible() || item->Disabled())
                continue;
            const QString caption = FAktNetworkSettings->UsedAndVisibleShortCaption() ? item->ShortCaption()
                                                                                      : item->Caption();
            // The text before the separator is shown, the port name after it is the value. Lines
            // and hints grow in the same pass, so a skipped item is missing from both and each
            // hint stays with its line.
            lines << caption + sep + item->ComportNev();
            hints << item->AliasName();
        }
        FComportCombo->SetItems(lines);
        FComportCombo->SetItemsHints(hints);
    }
    // New items lose the old selection. Choosing the stored port again restores it and also brings
    // the modem buttons up to date.
    SetSelectedComPort(SelectedComPort());
}

// --- modem buttons and switches

void TAddNetworkForm::UpdateModemButtons(TCommunicationPortListItem *aItem)
{
    // Runs after each change of port, mode or list. A null or filtered-out item counts as no modem
    // and hides the modem button and both switches.
    const int32_t mode = FAktNetworkSettings->SelectedCommunicationMode();
    const bool item = aItem && aItem->Visible();
    const bool hasMore = item && aItem->HasMoreModemSettings();
    const bool modemVisible = hasMore && (mode == 0 || mode == 1);
    FModemSettingsGomb->setVisible(modemVisible);
    FModemSettingsGomb->setEnabled(modemVisible && aItem->EnabledMoreModemSettings() &&
                                   bool(FOnClickMoreModemSettingsGomb));
    // The switches do not depend on the mode, only on the item, whereas the modem settings button
    // is limited to modes 0 and 1.
    const bool switches = hasMore && aItem->EnabledMoreModemSettings();
    FLPGomb->setVisible(switches);
    FLPGomb->setEnabled(switches);
    FRSGomb->setVisible(switches);
    FRSGomb->setEnabled(switches);
    FModBusGomb->setVisible(mode == tComMode_ModBusOverPlur && !modemVisible);
    // isVisible would be false for every button until the dialog itself is on screen. isVisibleTo
    // tells whether the button will show with the dialog, which is needed because this also runs
    // from the constructor.
    FModBusGomb->setEnabled(FModBusGomb->isVisibleTo(this));
    FETarnGomb->setVisible(mode == tComMode_KUL703ETarnConnect && !modemVisible);
    FETarnGomb->setEnabled(FETarnGomb->isVisibleTo(this));
    if (switches) {
        bool lp = FLPGomb->isChecked();
        bool rs = FRSGomb->isChecked();
        // Before the dialog is visible the modem is not asked and the buttons keep what they show.
        // Afterwards only a callback that returns true may change them; without a callback, or on
        // false, they stay as they are.
        bool ok = !isVisible();
        if (isVisible() && FOnRefreshStatus)
            ok = FOnRefreshStatus(this, aItem->ComportNev(), mode, lp, rs);
        if (ok)
            UpadateRSLPButtonsStates(lp, rs);
        // Taken from the buttons in either case, so a command that fails later returns to what the
        // user saw before the click.
        FBfStateLP = FLPGomb->isChecked();
        FBfStateRS = FRSGomb->isChecked();
    }
    // While the ModBUS button shows, both time fields are locked. CheckWorkingSettings reads this
    // enabled state to leave the times out of its checks.
    const bool times = !FModBusGomb->isVisibleTo(this);
    FTimeOutSpin->setEnabled(times);
    FGapTimeSpin->setEnabled(times);
    if (!times) { // a time typed but not taken cannot be mended there: the held one shows
        // The previous value is put back instead of false: if this runs from the mode box while
        // ShowSettings is still at work, clearing the flag would let the fields that follow write
        // into the working copy.
        const bool showing = std::exchange(FShowing, true);
        ShowHeldTimes();
        FShowing = showing;
    }
}

void TAddNetworkForm::ShowHeldTimes()
{
    // The lower limit is 0 and not NetworkCycleTimeMin, so a timeout that is too small can be
    // typed here and is refused with a message at OK.
    ShowHeldValue(FTimeOutSpin, 0, NetworkCycleTimeMax, FAktNetworkSettings->CycleTime());
    ShowHeldValue(FGapTimeSpin, NetworkGapTimeMin, NetworkGapTimeMax, FAktNetworkSettings->GapTime());
}

// setChecked does not emit clicked, the signal the two buttons are connected to, so showing a
// state does not start another command.
void TAddNetworkForm::ShowSwitches(bool aLP, bool aRS)
{
    FLPGomb->setChecked(aLP);
    FRSGomb->setChecked(aRS);
}

// The caller must already have shown the new state, because on success the buttons are read as the
// confirmed one. A missing callback counts as a failure, and both buttons return to the last
// confirmed state.
void TAddNetworkForm::SendSwitches(bool aLP, bool aRS)
{
    const bool ok = FOnSendCmd && FOnSendCmd(this, SelectedComPort(), FAktNetworkSettings->SelectedCommunicationMode(),
                                             aLP, aRS);
    if (ok) {
        FBfStateLP = FLPGomb->isChecked();
        FBfStateRS = FRSGomb->isChecked();
    } else {
        ShowSwitches(FBfStateLP, FBfStateRS);
    }
}

void TAddNetworkForm::LPClicked(bool aDown)
{
    if (FRSLPButtonsProgress)
        return;
    // Loop power and resistor go together: switching the power on puts the resistor in, switching
    // it off takes the resistor out as well.
    ShowSwitches(aDown, aDown);
    SendSwitches(aDown, aDown);
}

void TAddNetworkForm::RSClicked(bool aDown)
{
    if (FRSLPButtonsProgress)
        return;
    // The click has already toggled the RS button, so aDown is its new state. With power and
    // resistor both confirmed on, releasing RS sends power off and resistor on (false, true); RS
    // shows pressed again, and a second click finds the power off and sends false, false. Pressing
    // RS without power also sends false, true.
    const bool lp = FLPGomb->isChecked();
    if ((aDown && !lp) || (!aDown && lp && FBfStateLP && FBfStateRS)) {
        ShowSwitches(false, true);
        SendSwitches(false, true);
    } else if (lp) {
        ShowSwitches(true, true); // the resistor stays in while the loop is powered
    } else {
        ShowSwitches(false, false);
        SendSwitches(false, false);
    }
}

QString TAddNetworkForm::FirstFreeModemPort() const
{
    // A free modem of the maker comes before any other free modem; the result is empty when there
    // is neither. List and items must exist, which SelectPortOrModem checks.
    QString name = FCommunationPortLista->GetFirstUnUsedOstrandModemComportName();
    if (name.isEmpty())
        if (TCommunicationPortListItem *item = FCommunationPortLista->ComportListItems()->GetFirstUnUsedModemItem())
            name = item->ComportNev();
    return name;
}

// A listed name is taken as it is. An unlisted one gives way to a free modem, and only if there is
// none is it stored anyway, with no selection in the box.
void TAddNetworkForm::SelectPortOrModem(const QString &aName)
{
    QString name = aName;
    if (FCommunationPortLista && FCommunationPortLista->ComportListItems() &&
        !FCommunationPortLista->ComportListItems()->FoundItemByComportNev(aName)) {
        const QString modem = FirstFreeModemPort();
        if (!modem.isEmpty())
            name = modem;
    }
    SetSelectedComPort(name);
}

void TAddNetworkForm::MoreModemSettingsClick()
{
    if (!FOnClickMoreModemSettingsGomb)
        return;
    // While the owner's settings window is open, a removed device must not change the selection
    // behind it: EndUpdateRemoved does nothing as long as this is set.
    FMoreModemSettingsActive = true;
    QString port = SelectedComPort();
    const int32_t r = FOnClickMoreModemSettingsGomb(this, port, FAktNetworkSettings->SelectedCommunicationMode());
    FMoreModemSettingsActive = false;
    // 0 and 1 may replace an unlisted port by a free modem, 2 and 3 take the name as it stands. 1
    // and 3 press OK too, with all its checks, so the dialog may still stay open. -2 cancels, and
    // any other result changes nothing.
    switch (r) {
    case 0: SelectPortOrModem(port); break;
    case 1: SelectPortOrModem(port); OkClick(); break;
    case 2: SetSelectedComPort(port); break;
    case 3: SetSelectedComPort(port); OkClick(); break;
    case -2: reject(); break;
    default: break;
    }
}

void TAddNetworkForm::ModBusClick()
{
    TModBusSettingsForm form(this, FAktNetworkSettings->ModBusSettings());
    form.exec();
}

void TAddNetworkForm::ClearDefaultsClick()
{
    if (!FDefaultNetworkSettings)
        return;
    // The defaults are reset at once and loaded into the working copy; a later Cancel does not
    // bring the old ones back.
    FDefaultNetworkSettings->Init(tComMode_SerialUsb);
    FDefaultNetworkSettings->SetChangedSettings(true);
    // RefreshNetworkSettings forgets the entry port although the network still holds it. Without
    // putting it back, OK on that port would report it as in use, and OK on another port would not
    // release it.
    const QString entry = FBelepoComport;
    RefreshNetworkSettings();
    FBelepoComport = entry;
}

// --- OK and closing

void TAddNetworkForm::OkClick()
{
    // Without a list nothing; during the dialog's own refresh OK waits for its end.
    if (!FCommunationPortLista || FSelfRefreshProgress)
        return;
    // The stored name alone is not enough: it may belong to a port that has left the list, and
    // then the box has no selection.
    if (SelectedComPort().isEmpty() || FComportCombo->ItemIndex() < 0) {
        DialogService().MessageDlg(tr("Please select a communication channel!"), mtWarning, {mbOK});
        return;
    }
    // OK by a key leaves the focus in a field: what was typed there is taken first.
    if (!TakeTypedSpinValues(this) || !CheckWorkingSettings())
        return;
    TCommunicationPortListItem *item = SelectedComPortListItem();
    if (!item || item->Disabled())
        return;
    if (OkClickSelected(item))
        done(QDialog::Accepted);
}

bool TAddNetworkForm::CheckWorkingSettings()
{
    // The fields show what the working copy holds, also outside their ranges, and the
    // working copy itself is checked: a network with a time-out of 0 sends nothing, one
    // whose start address lies beyond its end detects nothing, and neither says so. A
    // time typed that the settings did not take (0 or less) is refused as well: the
    // network would keep its previous time while the field shows another. Only what the
    // user can edit in the chosen mode is checked: the gateway uses its own times, and a
    // held time outside the range must not block OK from a field the user cannot mend.
    const TNodeNetworkSettingsHolder *s = FAktNetworkSettings;
    // Asked relative to the dialog, so a dialog that is disabled as a whole does not make the time
    // fields look locked.
    const bool times = FTimeOutSpin->isEnabledTo(this);
    const auto refusedTime = [](int32_t aHeld, const TMySpinEdit *aField, int32_t aMin, int32_t aMax,
                                int32_t &aRefused) {
        // The held time is judged first, then the field. With 500 held and within the range but 0
        // in the field, the second step refuses and reports 0, the number the user sees.
        if (aHeld < aMin || aHeld > aMax) {
            aRefused = aHeld;
            return true;
        }
        aRefused = aField->IntegerValue(); // 0 or less is shown but never taken
        return aRefused <= 0;
    };
    QString text;
    QWidget *field = nullptr;
    int32_t refused = 0;
    if (times && refusedTime(s->CycleTime(), FTimeOutSpin, NetworkCycleTimeMin, NetworkCycleTimeMax, refused)) {
        text = tr("The timeout time of %1 msec cannot work!\r\nGive a timeout time of %2 to %3 msec.")
                   .arg(refused)
                   .arg(NetworkCycleTimeMin)
                   .arg(NetworkCycleTimeMax);
        field = FTimeOutSpin;
    } else if (times && refusedTime(s->GapTime(), FGapTimeSpin, NetworkGapTimeMin, NetworkGapTimeMax, refused)) {
        text = tr("The cycle time of %1 msec cannot work!\r\nGive a cycle time of %2 to %3 msec.")
                   .arg(refused)
                   .arg(NetworkGapTimeMin)
                   .arg(NetworkGapTimeMax);
        field = FGapTimeSpin;
    } else if (s->SpecialDetectOn()
               && (s->SDStartAddress() > s->SDEndAddress() || s->SDEndAddress() > s->MaxPossibleSAddress())) {
        text = tr("The detection address range %1 to %2 cannot work!\r\nGive addresses of 0 to %3, the start "
                  "address not above the end address.")
                   .arg(s->SDStartAddress())
                   .arg(s->SDEndAddress())
                   .arg(s->MaxPossibleSAddress());
        // The focus goes to the start field only if the start itself is beyond the highest
        // address. With a highest address of 63, start 70 and end 80 lead to the start field,
        // start 20 and end 10 to the end field.
        field = s->SDStartAddress() > s->MaxPossibleSAddress() ? FStartAddressSpin : FEndAddressSpin;
    } else if (s->SpecialDetectOn() && s->MaxRetryCount() > NetworkMaxRetryCountMax) {
        text = tr("The retry count of %1 cannot work!\r\nGive a retry count of 0 to %2.")
                   .arg(s->MaxRetryCount())
                   .arg(NetworkMaxRetryCountMax);
        field = FMaxRetrySpin;
    }
    if (text.isEmpty())
        return true;
    // The address and retry fields lie in the extra panel, so it is opened before the focus goes
    // to one of them. The time fields are always in the upper part.
    if (field != FTimeOutSpin && field != FGapTimeSpin && !FAktNetworkSettings->MoreModeOn()) {
        FAktNetworkSettings->SetMoreModeOn(true);
        ShowMoreLess();
    }
    DialogService().MessageDlg(text, mtWarning, {mbOK});
    field->setFocus();
    return false;
}

// True when the dialog closes with OK; a question may close it with Cancel.
bool TAddNetworkForm::OkClickSelected(TCommunicationPortListItem *aItem)
{
    const QString name = aItem->ComportNev();
    QString question;
    // A port in use is accepted without a question only if it is the one this network came with.
    // There is nothing to mark then, as the list already counts it as used.
    if (aItem->Used()) {
        if (name == FBelepoComport)
            return true;
        question = tr("The selected com port (%1) already in use!").arg(name);
    } else if (aItem->OutUsed()) {
        question = tr("The selected com port (%1) already in use, this port use by another program!").arg(name);
    }
    if (!question.isEmpty()) {
        question += QStringLiteral("\r\n") + tr("Choose another port?");
        // Yes keeps the dialog open for another choice; every other answer cancels the whole
        // dialog. Neither lets the occupied port through.
        if (DialogService().MessageDlg(question, mtWarning, {mbYes, mbNo}) == mrYes)
            FComportCombo->setFocus();
        else
            reject();
        return false;
    }
    // The network gives up its old port before it takes the new one: opened with COM3 and accepted
    // with COM5, COM3 becomes free and COM5 used. Without this the old port would stay marked
    // although the network has left it.
    if (!FBelepoComport.isEmpty() && FBelepoComport != name && FCommunationPortLista->ComportNameIsUsed(FBelepoComport)) {
        FCommunationPortLista->SetComportNameUsedState(FBelepoComport, false);
        FBelepoComport.clear();
    }
    FCommunationPortLista->SetComportNameUsedState(name, true);
    return true;
}

void TAddNetworkForm::done(int r)
{
    // OK waits for the dialog's own refresh to end; Cancel may close during it.
    if (FSelfRefreshProgress && r == QDialog::Accepted)
        return;
    // Defaults are stored only on acceptance, from a working copy that OkClick has already
    // checked. The changed flag is set on them as in ClearDefaultsClick.
    if (r == QDialog::Accepted && FSaveAsDefaultCheck->isChecked() && FDefaultNetworkSettings) {
        FDefaultNetworkSettings->Assign(FAktNetworkSettings);
        FDefaultNetworkSettings->SetChangedSettings(true);
    }
    if (FCommunationPortLista)
        FCommunationPortLista->SetDTRBlinking(QString(), false);
    // The dialog is closed before the owner is told, and the callback comes last, so nothing in
    // this method uses the dialog after it.
    QDialog::done(r);
    TCloseAction action = caHide;
    if (FOnAfterClosedForm)
        FOnAfterClosedForm(this, action);
}

void TAddNetworkForm::reject() { done(QDialog::Rejected); }

// --- show

void TAddNetworkForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. It must not reset the dialog or start another refresh.
    if (event->spontaneous())
        return;
    FShowing = true;
    FSaveAsDefaultCheck->setChecked(false);
    FShowing = false;
    // The extra panel stays open if special detection or the full address range is on, so that
    // such a setting is not hidden from the user.
    if (FAutoMoreModeCloseOn && !FAktNetworkSettings->SpecialDetectOn() && !FAktNetworkSettings->FullAddressRangeOn()) {
        FAktNetworkSettings->SetMoreModeOn(false);
        ShowMoreLess();
    }
    StartRefresh(tSRefM_FirstShow);
    // Queued, so the owner's callback runs from the event loop after the show event has been
    // handled, not in the middle of it.
    QMetaObject::invokeMethod(this, [this] { AfterShowForm(); }, Qt::QueuedConnection);
}

void TAddNetworkForm::AfterShowForm()
{
    if (FOnAfterShowForm)
        FOnAfterShowForm(this);
}

bool TAddNetworkForm::eventFilter(QObject *watched, QEvent *event)
{
    // Closing the drop-down hides its view, and the port last pointed at stops blinking. Its name
    // is cleared because DropDownEntered ignores a port it already has; otherwise the same port
    // would not blink when the list is opened again.
    if (watched == FComportCombo->view() && event->type() == QEvent::Hide && FCommunationPortLista &&
        !FBlinkingPort.isEmpty()) {
        FCommunationPortLista->SetDTRBlinking(FBlinkingPort, false);
        FBlinkingPort.clear();
    }
    return QDialog::eventFilter(watched, event);
}

void TAddNetworkForm::DropDownEntered(int aRow)
{
    if (!FCommunationPortLista || aRow < 0 || aRow >= FComportCombo->count())
        return;
    // The last section is the port name, so a caption may contain the separator itself: with an
    // equals sign as separator, "Modem=A=COM4" gives COM4.
    const QString port = FComportCombo->Items().value(aRow).section(FComportCombo->CaptionValueSeparator(), -1);
    if (port == FBlinkingPort)
        return;
    FBlinkingPort = port;
    FCommunationPortLista->SetDTRBlinking(port, true);
}

// --- port list refresh

void TAddNetworkForm::StartRefresh(TStartRefreshMode aMode)
{
    if (!FCommunationPortLista || FSelfRefreshProgress)
        return;
    // Flag and mode are set before the list is called, because EndUpdate reads both and must find
    // them whenever the end is reported.
    FSelfRefreshProgress = true;
    FRefreshModeState = aMode;
    const bool bluetooth = FAktNetworkSettings->SelectedCommunicationMode() == tComMode_Bluetooth;
    TCommunicationPortList *list = FCommunationPortLista;
    bool started = true;
    switch (aMode) {
    case tSRefM_Idle: started = false; break;
    case tSRefM_ManualRefresh:
        // This call returns no result, so the refresh counts as started and its end is waited for.
        if (bluetooth)
            list->RefreshBLEListToList();
        else
            started = list->RefreshComportListAndUSBModemToListWithThread(true, true, false, true, true);
        break;
    case tSRefM_ManualRefreshDevArrived:
    case tSRefM_ManualRefreshDevRemoved:
        started = list->RefreshComportListAndUSBModemToListWithThread(true, true, false, false, true);
        break;
    case tSRefM_AutoRefreshDevArrived:
    case tSRefM_AutoRefreshDevRemoved:
        started = list->RefreshComportListAndUSBModemToListWithThread(true, true, false, false, false);
        break;
    case tSRefM_FirstShow:
        if (bluetooth) {
            // With Bluetooth, opening the dialog scans nothing: the port is shown from the list as
            // it is, and the dialog does not wait for an end.
            started = false;
            ShowSelectedPort();
        } else {
            started = list->RefreshComportListAndUSBModemToListWithThread(false, true, false, false, true);
        }
        break;
    }
    // A refresh the list did not start (another build still runs) has no end to wait for:
    // waiting would block every later refresh of this dialog.
    if (!started) {
        FSelfRefreshProgress = false;
        FRefreshModeState = tSRefM_Idle;
    }
}

// Called for any refresh the list reports, also one this dialog did not start. EndUpdate enables
// the dialog again whether or not it was disabled here.
void TAddNetworkForm::StartUpdate()
{
    FRefreshButton->setChecked(true);
    FRefreshButton->setEnabled(false);
    if (isActiveWindow())
        setEnabled(false);
}

void TAddNetworkForm::EndUpdate()
{
    // The box is filled first, so the selection steps that follow work on the new items. The
    // dialog is enabled before them too, because they may open a message or set the focus.
    FillComportChoice();
    setEnabled(true);
    FRefreshButton->setEnabled(true);
    FRefreshButton->setChecked(false);
    if (!FSelfRefreshProgress)
        return; // someone else's refresh, or a late end after the dialog gave up waiting
    if (isVisible()) // a refresh the user cancelled the dialog during only ends
        EndUpdateByMode(FRefreshModeState);
    // Cleared only after the selection is settled. While a message of EndUpdateByMode is open, the
    // flag keeps device events from starting another refresh.
    FRefreshModeState = tSRefM_Idle;
    FSelfRefreshProgress = false;
}

// Null is not a maker's modem. BLE modems count only when aBLE asks for them.
bool TAddNetworkForm::IsMakersModem(const TCommunicationPortListItem *aItem, bool aBLE) const
{
    return aItem && (aItem->OstUSBModem() || aItem->OstBTModem() || (aBLE && aItem->OstBLEModem()));
}

void TAddNetworkForm::EndUpdateByMode(TStartRefreshMode aMode)
{
    TCommunicationPortList *list = FCommunationPortLista;
    TCommunicationPortListItem *selected = SelectedComPortListItem();
    const bool bluetooth = FAktNetworkSettings->SelectedCommunicationMode() == tComMode_Bluetooth;
    switch (aMode) {
    case tSRefM_ManualRefresh:
        if (bluetooth) {
            const bool makers = selected && (selected->OstBTModem() || selected->OstBLEModem());
            // A refresh by hand changes the port only if automatic selection is on, the present
            // port is not a maker's modem and a free one exists; otherwise the user's choice
            // stays.
            if (list->AutoSelectOstrandModem() && !makers) {
                const QString ble = list->GetFirstUnUsedOstrandBLEModemComportName();
                if (!ble.isEmpty())
                    SetSelectedComPort(ble);
            }
            if (list->ComportListItems()->Count() == 0 || list->ComportListItems()->BLEPairedCount() == 0)
                DialogService().MessageDlg(tr("Paired device not found!"), mtWarning, {mbOK});
        } else if (list->AutoSelectOstrandModem() && !IsMakersModem(selected, false)) {
            const QString modem = list->GetFirstUnUsedOstrandModemComportName();
            if (!modem.isEmpty())
                SetSelectedComPort(modem);
        }
        break;
    case tSRefM_ManualRefreshDevArrived:
    case tSRefM_AutoRefreshDevArrived:
        // A newly arrived modem takes over only from an empty selection or from a port that is
        // neither a maker's modem nor in use.
        if (!selected || (!IsMakersModem(selected, false) && !selected->Used()))
            SetSelectedComPort(list->GetFirstUnUsedOstrandModemComportName());
        break;
    case tSRefM_AutoRefreshDevRemoved: EndUpdateRemoved(); break;
    case tSRefM_FirstShow: ShowSelectedPort(); break;
    default: break;
    }
}

void TAddNetworkForm::EndUpdateRemoved()
{
    TCommunicationPortListItems *items = FCommunationPortLista->ComportListItems();
    // Nothing to do while the selected port is still listed, even if some other device was
    // removed.
    if (!isVisible() || FMoreModemSettingsActive || items->FoundItemByComportNev(SelectedComPort()))
        return;
    const bool entryListed = !FBelepoComport.isEmpty() && items->FoundItemByComportNev(FBelepoComport);
    // A port picked in the dialog that disappears is replaced without a question: by the entry
    // port if that is still listed, or by the first free port if there was no entry port. Opened
    // with COM3, changed to COM5 and COM5 unplugged, the dialog returns to COM3. Only when the
    // entry port is gone as well does the code go on.
    if (FBelepoComport.isEmpty() || entryListed) {
        SetSelectedComPort(entryListed ? FBelepoComport : FCommunationPortLista->GetFirstUnUsedComportName());
        return;
    }
    if (FAktNetworkSettings->SelectedCommunicationMode() == tComMode_Bluetooth) {
        SetSelectedComPort(QString());
        return;
    }
    const QString text = tr("The modem (port) it is used up to now has been removed, it can not be found!\r\n"
                            "Please select an other one from the list!") +
                         QStringLiteral("\r\n") + tr("You want to select the first available port?");
    const TModalResult r = DialogService().MessageDlg(text, mtWarning, mbYesNoCancel);
    // Yes prefers a free modem of the maker to any other free port, No empties the choice. Cancel
    // leaves the missing name in the working copy, so the port is selected again if it comes back.
    if (r == mrYes) {
        const QString modem = FCommunationPortLista->GetFirstUnUsedOstrandModemComportName();
        SetSelectedComPort(modem.isEmpty() ? FCommunationPortLista->GetFirstUnUsedComportName() : modem);
    } else if (r == mrNo) {
        SetSelectedComPort(QString());
    }
}

// The working copy's port as at show: an entry port when a network holds it.
void TAddNetworkForm::ShowSelectedPort()
{
    TCommunicationPortListItem *item = SelectedComPortListItem();
    // Only a port marked as used becomes the entry port, the one OkClickSelected accepts without a
    // question and releases when another is chosen.
    if (item && item->Used())
        FBelepoComport = item->ComportNev();
    SetSelectedComPort(SelectedComPort());
    FComportCombo->setFocus();
}

// A missing list counts as not quiet, so the device events below need no check of their own.
bool TAddNetworkForm::ListQuiet() const
{
    return FCommunationPortLista && !FCommunationPortLista->IsRefreshUpdateProgress() && !FSelfRefreshProgress;
}

void TAddNetworkForm::DevicesArrived()
{
    if (!ListQuiet())
        return;
    if (FAktNetworkSettings->AutoRefreshComportList()) {
        StartRefresh(tSRefM_AutoRefreshDevArrived);
    } else if (isActiveWindow()) {
        // Without automatic update the user is asked, but only if this dialog is the active
        // window; otherwise the arrival is ignored and the refresh button remains.
        const QString text = tr("New modem connected!\r\nDo you want to update the list of communication ports?");
        if (DialogService().MessageDlg(text, mtWarning, {mbYes, mbNo}) == mrYes)
            StartRefresh(tSRefM_ManualRefreshDevArrived);
    }
}

void TAddNetworkForm::DevicesRemoved()
{
    // A removal refreshes without asking and whatever the automatic update setting says, since the
    // selected port may be the one that has gone.
    if (ListQuiet())
        StartRefresh(tSRefM_AutoRefreshDevRemoved);
}
