/*
 * Reads and writes a device's parameters, linearisation table and password in batches of requests.
 * A click or the opening of the window marks parameters, copies the marks to the engine, prepares
 * a batch and starts it under a state. Replies and errors update the list rows and FBatchOutcome;
 * the end or cancel handler then settles marks, change flags and fields by that state. The
 * parameter container is shared by the list, the pages and the file loader, and has two marks per
 * item: Checked, the user's tick, and CheckedForDownloadUpload, the choice for the next transfer.
 */
#include "HARTOstGenericPrgWForm.h"

#include "BaseFrames.h"
#include "BatchErrorQuestion.h"
#include "DevIdentDataHolder.h"
#include "DevHartGeneric.h"
#include "DevIdentFrames.h"
#include "DeviceParameterEditorForms.h"
#include "DeviceUserPasswordUnlockForms.h"
#include "DialogService.h"
#include "FamilyWindowHooks.h"
#include "Format.h"
#include "HARTNetwork.h"
#include "HARTOstGenWithRWTableCommands.h"
#include "HARTOstGeneric.h"
#include "HartPackedASCIIValidator.h"
#include "HartIdentFrameBinding.h"
#include "HartVMTCheckMessage.h"
#include "MyBaseComboBox.h"
#include "MyBaseEdit.h"
#include "MySpinEdit.h"
#include "PageControls.h"
#include "ParamReplyNumbers.h"
#include "ParameterDeviceReply.h"
#include "ParameterHolder.h"
#include "ParameterSaveAndLoaders.h"
#include "ParameterStateView.h"
#include "ParameterListRows.h"
#include "Parameters_frame.h"
#include "SetSecurityPSWForms.h"
#include "ShownValue.h"
#include "StringHolder.h"
#include "VMTContainer.h"
#include "VMTContainerV3.h"
#include "VMTFrame.h"
#include "VMTFrameV3.h"
#include "VMTOnOffFrame.h"
#include "VMTableListView.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// Valid numbers are 0 to 201. They all fit in uint8_t, which the casts in the methods below depend
// on.
constexpr int HartOstParamTableSize = 202;
constexpr int HartOstParamsPerPage = 10;

// The parameter a control shows, then those it follows besides.
QList<int> ShownAndFollowedParameters(const QWidget *aControl)
{
    return QList<int>{shownvalue::ShownParameter(aControl)} + shownvalue::FollowedParameters(aControl);
}

// The parameters the full read, the first read and the settings file take.
bool HartOstSelectedParam(const TParameterItem *aItem)
{
    return aItem->Used() && (aItem->ParamGroup() == pt_Normal || aItem->ParamGroup() == pt_Info)
           && aItem->ParameterNumberID() >= 0 && aItem->ParameterNumberID() < HartOstParamTableSize;
}

// Without this test a cast to uint8_t would turn number 300 into 44 and mark another parameter.
bool HartOstEngineNumber(const TParameterItem *aItem)
{
    return aItem->ParameterNumberID() >= 0 && aItem->ParameterNumberID() < HartOstParamTableSize;
}

// The batch states of a parameter read and of a Send of parameters.
bool IsParameterReadState(TSystemStatus aState)
{
    return aState == sys_stat_GETParams || aState == sys_stat_ReadSettings;
}

bool IsParameterWriteState(TSystemStatus aState)
{
    return aState == sys_stat_SendParams || aState == sys_stat_SendSettings;
}
} // namespace

// ============================================================ creation

THARTOstGenericPrgWForm::THARTOstGenericPrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder)
    : THARTGenericProfilePrgWForm(AOwner, aParameterHolder)
{
    setObjectName(QStringLiteral("HARTOstGenericPrgWForm"));
    setWindowTitle(tr("Ostrand Generic Device..."));
    // The pages have to exist before Init: its base part applies the user level, and the override
    // here passes that level on to the parameters frame.
    BuildOstPages();
}

void THARTOstGenericPrgWForm::BuildOstPages()
{
    Page(pg_Device)->setWindowTitle(tr("Device (HART OstGeneric)"));
    FDeviceInfoBox = new TDeviceInfoBox(DeviceInfoGroup());
    auto *infoLayout = new QVBoxLayout(DeviceInfoGroup());
    infoLayout->addWidget(FDeviceInfoBox);
    // The versions come from P97 and P98 (a family may add a part of another parameter):
    // "-" while they are not read, as every other value.
    pagecontrols::ShowsParameter(FDeviceInfoBox->findChild<QLabel *>(QStringLiteral("DeviceSWFWVer_StaticText")), 97);
    pagecontrols::ShowsParameter(FDeviceInfoBox->findChild<QLabel *>(QStringLiteral("DeviceHWVer_StaticText")), 98);

    // The basic page set: the identification frame.
    QWidget *identPage = AddBasicPage(tr("Device Identification"));
    // The frame is only created here; Init ties it to the edits of the identification page.
    FDevIDAndInfoFrame = new TDevIDAndInfo_Frame(identPage);
    // This window names the polling address in its own words.
    if (auto *box = FDevIDAndInfoFrame->findChild<QGroupBox *>(QStringLiteral("PollingAddressGroupBox")))
        if (auto *label = box->findChild<QLabel *>())
            label->setText(tr("HART Device Short Address:"));
    auto *identLayout = new QVBoxLayout(identPage);
    identLayout->addWidget(FDevIDAndInfoFrame);
    identLayout->addStretch();

    FParametersPage = AddPage(FPageControl, tr("Parameters"));
    FParametersFrame = new TParameters_Frame(FParametersPage);
    auto *paramsLayout = new QVBoxLayout(FParametersPage);
    paramsLayout->setContentsMargins(0, 0, 0, 0);
    paramsLayout->addWidget(FParametersFrame);

    FVMTPage = AddPage(FPageControl, tr("Linearisation table (VMT)"));
    auto *vmtLayout = new QVBoxLayout(FVMTPage);
    vmtLayout->setContentsMargins(0, 0, 0, 0);
    // The engine's table mode decides once which frame is built. The later methods tell the kind
    // of table by which of the two pointers is set, so a change of mode afterwards would not be
    // followed by the page.
    if (THART_OstGeneric *ost = OstEngine(); ost && ost->NewVMTTableModeOn()) {
        FVMTFrame = new TVMT_FrameV3(FVMTPage);
        vmtLayout->addWidget(FVMTFrame);
    } else {
        FOldVMTFrame = new TVMT_Frame(FVMTPage);
        vmtLayout->addWidget(FOldVMTFrame);
    }

    FSpecialPage = AddPage(FPageControl, tr("Special"));
    auto *specialLayout = new QVBoxLayout(FSpecialPage);
    auto group = [&](const QString &caption, std::initializer_list<QPushButton *> buttons) {
        auto *box = new QGroupBox(caption);
        auto *row = new QHBoxLayout(box);
        for (QPushButton *b : buttons) {
            // An auto-default button in a dialog can take the Enter key; one of these would then
            // restart the device or open a password dialog unasked.
            b->setAutoDefault(false);
            b->setMinimumWidth(130);
            row->addWidget(b);
        }
        row->addStretch();
        specialLayout->addWidget(box);
    };
    auto button = [this](const QString &caption, const char *name, void (THARTOstGenericPrgWForm::*click)()) {
        auto *b = new QPushButton(caption);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, [this, click] { (this->*click)(); });
        return b;
    };
    FChangePswGomb = button(tr("Change password"), "ChangePswGomb", &THARTOstGenericPrgWForm::ChangePasswordClick);
    FClearPswGomb = button(tr("Clear password"), "ClearPswGomb", &THARTOstGenericPrgWForm::ClearPasswordClick);
    group(tr("Security"), {FChangePswGomb, FClearPswGomb});
    group(tr("Device Restart"), {button(tr("Restart"), "RestartGomb", &THARTOstGenericPrgWForm::RestartClick)});
    group(tr("Special settings"), {button(tr("Login"), "LoginGomb", &THARTOstGenericPrgWForm::LoginClick)});
    auto *defaults = new QPushButton(tr("Device parameters"));
    defaults->setObjectName(QStringLiteral("DefaultParamsGomb"));
    // The handler also serves the parameters frame's own button, which gets an answer back through
    // the argument. This button has no use for the answer.
    connect(defaults, &QPushButton::clicked, this, [this] {
        bool setDefault = true;
        ParametersFrameDefaultClick(setDefault);
    });
    group(tr("Load default settings"), {defaults});
    specialLayout->addStretch();
}

void THARTOstGenericPrgWForm::Init()
{
    // The base Init runs first because it switches off the level change, the service level and the
    // read button, all of which are switched on again below.
    THARTGenericProfilePrgWForm::Init();
    SetEnabledUserSecurityLevelChange(true);
    SetServiceUserSecurityLevelPossible(true);
    FEnabledDevIDEdit = true;
    FVMT_LinearizalasOn = false;
    // The opening read asks for the status alone; StartFirstReadAtFormShow branches on this set.
    SetDownloadSettingATFormShow(DwnlSet(t_dwnl_status));
    SetDownloadDeviceSettingsButtonOn(true);
    SetDownloadDeviceSettingsButtonEnabled(true);

    THART_OstGeneric *ost = OstEngine();
    if (FVMTFrame && ost) {
        FVMTFrame->SetVMT_Holders(ost->NewVMT_Table());
        FVMTFrame->SetVMT_DeviceInfo(ost->DeviceIdentData());
        FVMTFrame->OnVMTItemChange = [this](QObject *) { VMTFrameChanged(); };
        FVMTFrame->OnVMTGetButton = [this](QObject *) { VMTFrameGetClick(); };
        FVMTFrame->OnVMTSendButton = [this](QObject *) { VMTFrameSendClick(); };
        FVMTFrame->OnVMTDelAllButton = [this](QObject *, bool &enabled) { VMTFrameDelAllClick(enabled); };
    }
    if (FOldVMTFrame && ost) {
        FOldVMTFrame->SetVMT_Holders(ost->VMT_Table());
        FOldVMTFrame->SetVMT_DeviceInfo(ost->DeviceIdentData());
        FOldVMTFrame->OnVMTItemChange = [this](QObject *) { VMTFrameChanged(); };
        FOldVMTFrame->OnVMTGetButton = [this](QObject *) { VMTFrameGetClick(); };
        FOldVMTFrame->OnVMTSendButton = [this](QObject *) { VMTFrameSendClick(); };
        FOldVMTFrame->OnVMTDelAllButton = [this](QObject *, bool &enabled) { VMTFrameDelAllClick(enabled); };
    }
    FParametersFrame->SetUserSecurityLevel(UserSecurityLevel());
    FParametersFrame->SetParameterHolder(ParameterHolder());
    if (Engine())
        FParametersFrame->SetDeviceInfo(Engine()->DeviceIdentData());
    FParametersFrame->OnParametersChange = [this](QObject *, uint8_t, float) { ParametersFrameChanged(); };
    FParametersFrame->OnParametersGetButton = [this](QObject *) { ParametersFrameGetClick(); };
    FParametersFrame->OnParametersSendButton = [this](QObject *) { ParametersFrameSendClick(); };
    FParametersFrame->OnParametersDefaultButton = [this](QObject *, bool &setDefault) {
        ParametersFrameDefaultClick(setDefault);
    };

    // The identification frame mirrors into the edits of the identification page.
    BindDevIDAndInfoFrame(this, FDevIDAndInfoFrame);

    // The family's device picture, registered for this window's class.
    FDeviceInfoBox->SetDevicePicture(
        PictureFromResource(TFamilyWindowHooks::Instance().DevicePictureName(metaObject())));

    WatchHwCodeParameter();
    BuildPageTree(pg_Identification);
    ApplyBasicAdvancedMode();
    UpdateDevIDEditState(FEnabledDevIDEdit);
    // Stands at the end so that changes reported while the frames were connected and filled do not
    // count as the user's.
    ClearDevSettingsChanged();
}

// The watched item belongs to the parameter container and not to this window. Left registered, the
// link would be called after the window it captured is gone.
THARTOstGenericPrgWForm::~THARTOstGenericPrgWForm()
{
    if (FWatchedItem && FHwCodeParameterLink)
        FWatchedItem->UnRegisterLink(FHwCodeParameterLink);
    FWatchedItem = nullptr;
}

// The result is null without an engine and also for an engine of another class, so callers test it
// before use.
THART_OstGeneric *THARTOstGenericPrgWForm::OstEngine() const { return qobject_cast<THART_OstGeneric *>(Engine()); }

void THARTOstGenericPrgWForm::WatchHwCodeParameter()
{
    TParameterHolder *holder = ParameterHolder();
    // The container may have no such parameter; the window then works without watching one.
    FWatchedItem = holder ? holder->Parameters()->GetItemByPID(FHwCodeParameterIDNum) : nullptr;
    if (!FWatchedItem)
        return;
    // The destructor unregisters only the link held in this field, so a second call would leave
    // the first one registered with the item.
    FHwCodeParameterLink = new TParamEventsLink(this);
    FHwCodeParameterLink->SetOnValueChange([this](QObject *, float, float) { HwCodeParameterChanged(FWatchedItem); });
    FWatchedItem->RegisterLink(FHwCodeParameterLink);
}

// Tells whether the value underneath is the device's. An edit that has not been sent rules it out;
// after that either the saved status or ParameterBroughtInWindow has to vouch for it.
bool THARTOstGenericPrgWForm::HwCodeFromDevice() const
{
    TParameterHolder *holder = ParameterHolder();
    const TParameterItem *item = holder ? holder->Parameters()->GetItemByPID(FHwCodeParameterIDNum) : nullptr;
    return item && !item->ValueChanged()
           && (item->StatusIndex() == pstSavedOk || ParameterBroughtInWindow(FHwCodeParameterIDNum));
}

void THARTOstGenericPrgWForm::showEvent(QShowEvent *event)
{
    THARTGenericProfilePrgWForm::showEvent(event);
    // The link reports changes only. A code already in the container when the window opens would
    // cause none, so it is applied here by hand.
    if (FWatchedItem)
        HwCodeParameterChanged(FWatchedItem);
}

// ============================================================ change tracking

bool THARTOstGenericPrgWForm::IsAnyDevSettingsGroupChanged() const
{
    // The table and the parameter list have flags of their own: when the write of one ends, its
    // flag can fall while the other still counts as changed.
    return THARTGenericProfilePrgWForm::IsAnyDevSettingsGroupChanged() || FVMT_ItemSettingsChanged
           || FParameterItemChanged;
}

void THARTOstGenericPrgWForm::MarkDevSettingsChanged()
{
    // Values that arrive during the first read are not the user's changes.
    if (FFirstSettingsDownloadATFormShow)
        return;
    THARTGenericProfilePrgWForm::MarkDevSettingsChanged();
}

void THARTOstGenericPrgWForm::ParametersFrameChanged()
{
    // Tested here as well as in MarkDevSettingsChanged, because otherwise a value arriving in the
    // first read would still raise FParameterItemChanged.
    if (FFirstSettingsDownloadATFormShow)
        return;
    FParameterItemChanged = true;
    MarkDevSettingsChanged();
}

void THARTOstGenericPrgWForm::BindVMTFrame(TVMTOnOffWithRightPanel *aFrame, const TChange_Event &aChange)
{
    aFrame->SetLinearizalas_Enabled(true);
    if (THART_OstGeneric *ost = OstEngine()) {
        aFrame->SetVMT_Holders(ost->VMT_Table());
        aFrame->SetVMT_DeviceInfo(ost->DeviceIdentData());
    }
    // Tying the list to P47 lets ShowControlsNotRead show it as not read or not held while P47 has
    // no value from the device.
    pagecontrols::ShowsParameter(aFrame->LinearizalasEnabled_Combobox(), 47);
    aFrame->OnChangeParamValue = aChange;
    aFrame->OnVMTItemChange = [this](QObject *) { VMTFrameChanged(); };
    aFrame->OnVMTGetButton = [this](QObject *) { VMTFrameGetClick(); };
    aFrame->OnVMTSendButton = [this](QObject *) { VMTFrameSendClick(); };
}

void THARTOstGenericPrgWForm::VMTFrameChanged()
{
    // The same rule as for the parameter list: table rows that change during the first settings
    // read are not edits.
    if (FFirstSettingsDownloadATFormShow)
        return;
    FVMT_ItemSettingsChanged = true;
    MarkDevSettingsChanged();
}

// Takes an edit of a page control into the container. It refuses what the user's level may not
// write, what the device does not hold and a single digit of a value not read; then it assigns the
// value, and if that counts as a change it ticks and marks the item and raises the change flags.
void THARTOstGenericPrgWForm::SetParamValueAtDigit(uint16_t aParamNumber, int aDigit, float aValue,
                                                   bool aOverNotRead)
{
    TParameterHolder *holder = ParameterHolder();
    // A digit of -1 is ignored. A fill ends here too: the controls it sets fire this handler, and
    // writing their value back would mark a parameter the user never touched.
    if (aDigit == -1 || !holder || FillingFromParameters())
        return;
    TParameterItems *items = holder->Parameters();
    if (const TParameterItem *target = items->GetItemByPID(aParamNumber);
        target && !target->IsWritableMe(UserSecurityLevel())) {
        // The refusal is reported and the container keeps its value, so nothing is marked for
        // sending.
        ReportNotWritableParameters({target->ShortCaption()});
        return;
    }
    if (const TParameterItem *target = items->GetItemByPID(aParamNumber); target && ParameterNotHeld(*target)) {
        // The device does not hold it: nothing to give it, nothing to send; the control
        // shows so again.
        QMetaObject::invokeMethod(this, [this] { ShowControlsNotRead(); }, Qt::QueuedConnection);
        return;
    }
    if (const TParameterItem *target = items->GetItemByPID(aParamNumber);
        !aOverNotRead && target && ParameterValueNotRead(*target)) {
        // A digit of a value not read would go with the other digits underneath, which
        // were not read either: refused, the control shows not read again. A whole value
        // is the user's, also when it equals the one underneath.
        if (aDigit != 0 && aDigit != 1111) {
            // Queued, so that it runs after the control's own change handler has returned. Digits
            // 0 and 1111 do not come this way: they pass as whole values.
            QMetaObject::invokeMethod(this, [this] { ShowControlsNotRead(); }, Qt::QueuedConnection);
            return;
        }
        // The user's whole value counts as a change from here on, even if the assignment finds
        // nothing different.
        aOverNotRead = true;
    }
    if (!items->SetPValueATDigit(aParamNumber, uint16_t(aDigit), aValue))
        return;
    TParameterItem *item = items->GetItemByPID(aParamNumber);
    // Suppose the list's default is 5, the device's value was never read and the user enters 5.
    // The assignment changes nothing, but aOverNotRead is true, so the item is still marked and
    // sent. A value that was read and is entered again unchanged ends here.
    if (!item || !(item->ValueChangedAtLastAssign() || aOverNotRead))
        return;
    // The tick is the choice the user sees in the list, the second mark is what
    // CopyCheckedParamsToEngine takes; an edit on a page sets both.
    item->SetChecked(true);
    item->SetCheckedForDownloadUpload(true);
    FParameterItemChanged = true;
    MarkDevSettingsChanged();
}

// ============================================================ first read and parameter reads

int THARTOstGenericPrgWForm::MarkSelectedParamsForDownload()
{
    TParameterHolder *holder = ParameterHolder();
    THART_OstGeneric *ost = OstEngine();
    if (!holder || !ost)
        return 0;
    TParameterItems *items = holder->Parameters();
    // Both sides start empty, since a mark left from an earlier choice in the container or in the
    // engine's table would join this read.
    items->ClearAll_DownloadUploadCheckedState();
    ost->ClearParamTableChecked();
    int marked = 0;
    for (int32_t i = 0; i < items->Count(); ++i) {
        TParameterItem *item = items->Items(i);
        if (!HartOstSelectedParam(item))
            continue;
        item->SetCheckedForDownloadUpload(true);
        ost->SetParamChecked(uint8_t(item->ParameterNumberID()), true);
        ++marked;
    }
    // The count lets callers leave out the parameter read when nothing was selected.
    return marked;
}

void THARTOstGenericPrgWForm::StartFirstReadAtFormShow()
{
    THART_OstGeneric *ost = OstEngine();
    if (!ost)
        return;
    // Requests left from an earlier preparation must not go out with the opening read.
    ost->ClearBatchList();
    // A device known to refuse the maker's commands is read through the ones it answers.
    if (ost->DeviceRefusesMakerCommands()) {
        MarkNeverReadParametersNotRead();
        StartUniversalRead();
        return;
    }
    const uint8_t set = DownloadSettingATFormShow();
    const bool status = set & DwnlSet(t_dwnl_status);
    const bool settings = set & DwnlSet(t_dwnl_pr_settings);
    TSystemStatus state = sys_stat_IDLE;
    if (status && settings) {
        ost->PrepareGetDeviceStatusBatch();
        // With no parameter selected only this part is left out; the status and the closing
        // information are still asked for.
        if (MarkSelectedParamsForDownload() > 0)
            ost->AddBatchTo_ParamsRDBatch();
        ost->AddBatchTo_GetInfosAfterParamRDBatch();
        state = sys_stat_ReadSettings;
    } else if (status) {
        // An opening that reads no parameter leaves the list's own values underneath: one
        // that no read, file or user has given a value shows not read, not as the device's.
        MarkNeverReadParametersNotRead();
        ost->PrepareGetDeviceStatusBatch();
        ost->AddBatchTo_GetInfosAfterParamRDBatch();
        state = sys_stat_GetDevSTATUS;
    } else if (settings) {
        ost->PrepareStartInfoBatch();
        ost->AddBatchTo_GetInfosAfterParamRDBatch();
        state = sys_stat_ReadSettings;
    } else {
        // With neither part wanted no batch is started, and the flags of the first read stay down.
        return;
    }
    BeforeFirstSettingsRead();
    // The flags go up before the start, so that they already hold when the first reply is handled.
    // Only a settings read raises FFirstSettingsDownloadATFormShow; during a mere status read the
    // user's edits count as changes.
    FFirstReadRunning = true;
    if (state == sys_stat_ReadSettings)
        FFirstSettingsDownloadATFormShow = true;
    // A batch that did not start has no end to lower the flags. Left up, the second one would make
    // MarkDevSettingsChanged ignore each later edit.
    if (!StartDeviceBatch(state)) {
        FFirstReadRunning = false;
        FFirstSettingsDownloadATFormShow = false;
    }
}

// Reads every selected parameter, whatever was marked before. A device known to refuse the maker's
// commands gets the universal read instead, and with nothing to select no batch is started.
void THARTOstGenericPrgWForm::ReadAllParamsFromDevice()
{
    THART_OstGeneric *ost = OstEngine();
    if (ost && ost->DeviceRefusesMakerCommands()) {
        StartUniversalRead();
        return;
    }
    if (!ost || MarkSelectedParamsForDownload() == 0)
        return;
    ost->PrepareParamReadBatch();
    BeforeParamsReadBatchStart();
    StartDeviceBatch(sys_stat_GETParams);
}

// Ticked rows narrow the read to themselves; with no tick the whole selection is read.
void THARTOstGenericPrgWForm::DownloadDeviceSettings()
{
    BeforeDownloadDeviceSettings();
    if (FParametersFrame->GetParamCheckedNum() == 0)
        ReadAllParamsFromDevice();
    else
        FParametersFrame->ParametersGetButtonClick();
}

void THARTOstGenericPrgWForm::RefreshClick()
{
    // A hidden or disabled button cannot be clicked, so this matters for calls that come from
    // elsewhere in the code.
    if (!RefreshGomb()->isVisible() || !RefreshGomb()->isEnabled())
        return;
    // The ticks of the parameter list are not on view in basic mode, so they do not narrow the
    // read there.
    if (BasicAdvancedMode())
        ReadAllParamsFromDevice();
    else
        DownloadDeviceSettings();
}

void THARTOstGenericPrgWForm::ParametersFrameGetClick()
{
    TParameterHolder *holder = ParameterHolder();
    THART_OstGeneric *ost = OstEngine();
    // Unlike ReadAllParamsFromDevice this takes the transfer marks as they stand and sets none
    // itself; without a mark there is nothing to read.
    if (!holder || !ost || holder->Parameters()->GetDownloadUploadCheckedNum() <= 0)
        return;
    ost->ClearParamTableChecked();
    TParameterItems *items = holder->Parameters();
    for (int32_t i = 0; i < items->Count(); ++i) {
        TParameterItem *item = items->Items(i);
        // An item outside the engine's table may carry a mark, but it is passed over here.
        if (item->Used() && item->CheckedForDownloadUpload() && HartOstEngineNumber(item))
            ost->SetParamChecked(uint8_t(item->ParameterNumberID()), true);
    }
    ost->PrepareParamReadBatch();
    StartDeviceBatch(sys_stat_GETParams);
}

// ============================================================ writes

bool THARTOstGenericPrgWForm::AskDevicePasswordIfLocked()
{
    // True means that the caller may go on: the device is not locked, or a password was entered.
    // The password is only stored, not checked, so a wrong one shows in the device's replies. A
    // missing engine gives true as well, and callers therefore test the engine themselves.
    THART_OstGeneric *ost = OstEngine();
    if (!ost || !ost->DeviceIsLocked())
        return true;
    TOpenDevicePasswordForm dialog(this, true);
    dialog.SetPasswordHide(true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ost->SetPassword(dialog.Password());
    return true;
}

// Brings the engine's table in line with the marked items: first all its marks are cleared, then
// each item that may be written gives its value and its mark. It must run before a write batch is
// prepared.
void THARTOstGenericPrgWForm::CopyCheckedParamsToEngine()
{
    TParameterHolder *holder = ParameterHolder();
    THART_OstGeneric *ost = OstEngine();
    if (!holder || !ost)
        return;
    ost->ClearParamTableChecked();
    TParameterItems *items = holder->Parameters();
    // Every path that marks a parameter for writing ends here: what the user's level
    // may not write is unmarked and named, never sent.
    ReportNotWritableParameters(items->UncheckNotWritable(UserSecurityLevel()));
    for (int32_t i = 0; i < items->Count(); ++i) {
        TParameterItem *item = items->Items(i);
        if (!item->Used() || !item->CheckedForDownloadUpload() || !HartOstEngineNumber(item))
            continue;
        // What the device does not hold has no value of its to write.
        if (ParameterNotHeld(*item)) {
            // The tick goes along with the mark. TakeChosenParameters and
            // PrepareUploadChangedSettingsBatch derive marks from ticks and would otherwise choose
            // the item again.
            item->SetCheckedForDownloadUpload(false);
            item->SetChecked(false);
            continue;
        }
        ost->SetParam(item->ParameterNumberID(), double(item->Value()));
        ost->SetParamChecked(uint8_t(item->ParameterNumberID()), true);
    }
}

void THARTOstGenericPrgWForm::ParametersFrameSendClick()
{
    TParameterHolder *holder = ParameterHolder();
    THART_OstGeneric *ost = OstEngine();
    // The password is asked for before the marks are counted, so on a locked device the dialog
    // appears even if nothing is marked.
    if (!holder || !ost || !AskDevicePasswordIfLocked())
        return;
    if (holder->Parameters()->GetDownloadUploadCheckedNum() <= 0)
        return;
    CopyCheckedParamsToEngine();
    ost->PrepareParamWriteBatch();
    StartDeviceBatch(sys_stat_SendParams);
}

// Collects everything that was changed into one batch. False means that nothing is to be sent:
// there is no engine, the base preparation failed, or the user cancelled a dialog. The parts are
// added in a fixed order, first those of the base class, then the table, then the parameters.
bool THARTOstGenericPrgWForm::PrepareUploadChangedSettingsBatch()
{
    THART_OstGeneric *ost = OstEngine();
    if (!ost || !THARTGenericProfilePrgWForm::PrepareUploadChangedSettingsBatch())
        return false;
    // The list is otherwise refilled by the switch to the advanced view, so in basic mode it is
    // brought up to date here.
    if (BasicAdvancedMode())
        FillAllParameterItems();
    if (!AskDevicePasswordIfLocked())
        return false;
    if (FVMT_ItemSettingsChanged) {
        int32_t code = 0;
        int32_t row = -1;
        // Checked before the question, so that only a table fit for sending is offered for
        // sending.
        const bool acceptable = CheckVMTTableOfFrame(code, row);
        if (acceptable) {
            const TModalResult answer = DialogService().MessageDlg(
                tr("The VMT table has been modified, downloads the new values?"), mtWarning, mbYesNoCancel);
            // Yes adds the table to the batch. No gives up the table change and goes on with the
            // rest, and the overall changed state is worked out anew. Any other answer stops the
            // whole upload.
            if (answer == mrYes) {
                ost->AddBatchTo_VMTWRBatch();
            } else if (answer == mrNo) {
                FVMT_ItemSettingsChanged = false;
                RecheckDevSettingsChanged();
            } else {
                return false;
            }
        } else if (code == 255) {
            FVMT_ItemSettingsChanged = false; // an empty table is not sent
        } else {
            const TModalResult answer = DialogService().MessageDlg(
                tr("The Linearisation Table (VMT) has been modified, but the filling is not correct!\nPlease fix it "
                   "and try again!\nOr is ignored and continue the process without downloading the table?\nIf yes, "
                   "then click the \"Ignore\" button. (The table values will be lost!)"),
                mtWarning, {mbOK, mbIgnore});
            // OK, like closing the box, stops the upload so that the user can correct the table.
            // Ignore goes on without it.
            if (answer != mrIgnore)
                return false;
            FVMT_ItemSettingsChanged = false;
        }
    }
    if (TParameterHolder *holder = ParameterHolder()) {
        // Every ticked parameter goes, in either view; also one a family's preparation
        // ticked in place of another (a range sent in other units).
        TParameterItems *items = holder->Parameters();
        for (int32_t i = 0; i < items->Count(); ++i)
            if (TParameterItem *item = items->Items(i); item->Used() && item->Checked())
                item->SetCheckedForDownloadUpload(true);
        CopyCheckedParamsToEngine();
        // Without a parameter to write the batch adds no write (and, empty, is told so).
        if (ost->GetParamCheckedNum() > 0)
            ost->AddBatchTo_ParamsWRBatch();
    }
    return true;
}

void THARTOstGenericPrgWForm::TakeChosenParameters()
{
    TParameterHolder *holder = ParameterHolder();
    if (!holder)
        return;
    TParameterItems *items = holder->Parameters();
    // A mark without a tick (a page's edit whose tick the user took off in the list) is no
    // longer the user's choice; a tick without a mark (the list's edit) is.
    items->ClearAll_DownloadUploadCheckedState();
    int ticked = 0;
    for (int32_t i = 0; i < items->Count(); ++i)
        if (TParameterItem *item = items->Items(i); item->Used() && item->Checked()) {
            item->SetCheckedForDownloadUpload(true);
            ++ticked;
        }
    // When the last tick has been taken off there is no parameter left to send, so the flag falls
    // and the overall state is worked out again. A table change still counts.
    if (ticked == 0 && FParameterItemChanged) {
        FParameterItemChanged = false;
        RecheckDevSettingsChanged();
    }
}

void THARTOstGenericPrgWForm::ParametersFrameDefaultClick(bool &aSetDefaultValue)
{
    THART_OstGeneric *ost = OstEngine();
    if (!ost)
        return;
    // The password is asked for only after a Yes. Either refusal hands false back to the caller;
    // on consent the argument stays as the caller set it.
    if (DialogService().MessageDlg(tr("The device is reset to the default values for the parameters! \n All current "
                                      "parameter settings will be lost! \n Are you sure to continue? "),
                                   mtWarning, {mbYes, mbNo})
            != mrYes
        || !AskDevicePasswordIfLocked()) {
        aSetDefaultValue = false;
        return;
    }
    ost->PrepareLoadDefaultBatch(1);
    // Running as a settings Send, a successful end clears the table and parameter change flags:
    // edits made before the reset no longer count as waiting.
    StartDeviceBatch(sys_stat_SendSettings);
}

// ============================================================ linearisation table

bool THARTOstGenericPrgWForm::CheckVMTTableOfFrame(int32_t &aCode, int32_t &aRow) const
{
    // Both results have defined values even without a frame: the answer is then false with code 0
    // and row -1.
    aCode = 0;
    aRow = -1;
    if (FVMTFrame)
        return FVMTFrame->CheckVMTTable(aCode, aRow);
    if (FOldVMTFrame)
        return FOldVMTFrame->CheckVMTTable(aCode, aRow);
    return false;
}

void THARTOstGenericPrgWForm::SelectVMTRow(int aRow)
{
    // Table rows count from 1 and the views from 0, so row 3 selects index 2. Zero and -1 stand
    // for no particular row and select nothing.
    if (aRow < 1)
        return;
    if (FVMTFrame) {
        if (TVMTableListView *view = FVMTFrame->VMTableListView())
            view->SetSelected(aRow - 1);
    } else if (FOldVMTFrame) {
        if (QTreeWidget *view = FOldVMTFrame->VMT_TableListView(); view && aRow - 1 < view->topLevelItemCount())
            view->setCurrentItem(view->topLevelItem(aRow - 1));
    }
}

bool THARTOstGenericPrgWForm::CheckVMTTableBeforeSend()
{
    int32_t code = 0;
    int32_t row = -1;
    if (CheckVMTTableOfFrame(code, row))
        return true;
    const QString pointFault = FVMTFrame      ? FVMTFrame->VMTPointFaultText(row)
                               : FOldVMTFrame ? FOldVMTFrame->VMTPointFaultText(row)
                                              : QString();
    // The code chooses what is told, and SelectVMTRow is handed over as the way to the row
    // concerned. The point text comes from whichever frame exists and is empty without one.
    ShowVMTCheckFault(code, row, [this](int32_t aRow) { SelectVMTRow(aRow); }, pointFault);
    return false;
}

void THARTOstGenericPrgWForm::VMTFrameGetClick()
{
    THART_OstGeneric *ost = OstEngine();
    if (!ost || !AskDevicePasswordIfLocked())
        return;
    ost->PrepareVMTReadBatch();
    // Remembers that the running batch reads the table, but only if it did start. The end handler
    // uses this to tell a refused table size for a table read and for nothing else.
    FVMTReadRunning = StartDeviceBatch(sys_stat_GETVMT);
}

QString THARTOstGenericPrgWForm::VMTSizeRefusedText(int aDeviceSize, int aTableMax)
{
    return tr("The device reports %1 pairs in its linearisation table, the table holds at most %2 pairs: "
              "the table was not read.")
        .arg(aDeviceSize)
        .arg(aTableMax);
}

void THARTOstGenericPrgWForm::VMTFrameSendClick()
{
    THART_OstGeneric *ost = OstEngine();
    // The table is checked first, so that a faulty one does not cost the user a password entry.
    if (!ost || !CheckVMTTableBeforeSend() || !AskDevicePasswordIfLocked())
        return;
    ost->PrepareVMTWriteBatch();
    StartDeviceBatch(sys_stat_SendVMT);
}

void THARTOstGenericPrgWForm::VMTFrameDelAllClick(bool &aDelEnabled)
{
    THART_OstGeneric *ost = OstEngine();
    // The answer is no until the batch has been prepared; a cancelled question or password leaves
    // it so, and the caller learns that the rows are to stay.
    aDelEnabled = false;
    if (!ost
        || DialogService().MessageDlg(tr("Are you sure you want to delete the entire table contents?"),
                                      mtConfirmation, {mbYes, mbCancel})
               != mrYes
        || !AskDevicePasswordIfLocked())
        return;
    aDelEnabled = ost->PrepareVMTDelAllItemBatch();
    if (aDelEnabled)
        StartDeviceBatch(sys_stat_SendVMT);
}

void THARTOstGenericPrgWForm::SetVMTInputUnit(const QString &aText, uint8_t aCode)
{
    SetVMTUnit(true, aText, aCode);
}

void THARTOstGenericPrgWForm::SetVMTOutputUnit(const QString &aText, uint8_t aCode)
{
    SetVMTUnit(false, aText, aCode);
}

// An absent value leaves that unit alone, while an empty string is a value and is set. The unit
// code is set to 0 with the text.
void THARTOstGenericPrgWForm::SetVMTUnits(const std::optional<QString> &aInput, const std::optional<QString> &aOutput)
{
    if (aInput)
        SetVMTInputUnit(*aInput, 0);
    if (aOutput)
        SetVMTOutputUnit(*aOutput, 0);
}

// The unit of the table kind the device uses, in one update.
void THARTOstGenericPrgWForm::SetVMTUnit(bool aInput, const QString &aText, uint8_t aCode)
{
    THART_OstGeneric *ost = OstEngine();
    if (!ost)
        return;
    // The engine has two kinds of table with different setters. In the new mode either the holder
    // or its table may be missing, and then nothing is set.
    if (ost->NewVMTTableModeOn()) {
        if (TVMTableItems_V3 *t = ost->NewVMT_Table() ? ost->NewVMT_Table()->VMTable() : nullptr) {
            // Text and code change between one begin and end, so that the pair is treated as a
            // single update.
            t->BeginUpdate();
            if (aInput) {
                t->SetInputValueUnitStr(aText);
                t->SetInputValueUnitCode(aCode);
            } else {
                t->SetOutputValueUnitStr(aText);
                t->SetOutputValueUnitCode(aCode);
            }
            t->EndUpdate();
        }
    } else if (TVMTHolder *h = ost->VMT_Table()) {
        h->BeginUpdate();
        if (aInput) {
            h->SetInputDimStr(aText);
            h->SetInputDimCode(aCode);
        } else {
            h->SetOutputDimStr(aText);
            h->SetOutputDimCode(aCode);
        }
        h->EndUpdate();
    }
}

// ============================================================ special page

void THARTOstGenericPrgWForm::SendPasswordWrite()
{
    // The engine is not tested here: both callers have done so, and they have also set the new
    // password that the batch carries.
    THART_OstGeneric *ost = OstEngine();
    ost->PreparePasswordWriteBatch();
    const TBatchList &list = ost->BatchList();
    // The first request goes out as one command; the network walks the rest.
    SendBuiltRequest(!list.empty() && list.front().QueryFnc && list.front().QueryFnc());
}

void THARTOstGenericPrgWForm::ChangePasswordClick()
{
    THART_OstGeneric *ost = OstEngine();
    // A locked device is asked for its present password first; the new one follows in a dialog of
    // its own.
    if (!ost || !AskDevicePasswordIfLocked())
        return;
    TSetDeviceSecurityPSW dialog(this, true);
    dialog.SetPasswordHide(true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ost->SetNewPassword(dialog.Password());
    SendPasswordWrite();
}

void THARTOstGenericPrgWForm::ClearPasswordClick()
{
    THART_OstGeneric *ost = OstEngine();
    if (!ost)
        return;
    // The present password is asked for here whether or not the device is locked.
    TOpenDevicePasswordForm dialog(this, true);
    dialog.SetPasswordHide(true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ost->SetPassword(dialog.Password());
    // Clearing is an ordinary password write with the new password 0.
    ost->SetNewPassword(0);
    SendPasswordWrite();
}

void THARTOstGenericPrgWForm::RestartClick()
{
    THART_OstGeneric *ost = OstEngine();
    // Without an engine the argument is false, and the request counts as not built.
    SendBuiltRequest(ost && ost->PerformMasterReset());
}

void THARTOstGenericPrgWForm::LoginClick() { ShowUserSecurityLevelDialog(); }

void THARTOstGenericPrgWForm::TreeItemSelected(int aAbsIndex)
{
    // The base class changes the page first; the test below then sees the page just chosen. The
    // button is renewed at each visit, as the device may have been locked or unlocked since.
    THARTGenericProfilePrgWForm::TreeItemSelected(aAbsIndex);
    if (FPageControl->currentWidget() == FSpecialPage)
        if (THART_OstGeneric *ost = OstEngine())
            FClearPswGomb->setEnabled(ost->DeviceIsLocked());
}

// ============================================================ device id

void THARTOstGenericPrgWForm::WriteDeviceIDGombClick()
{
    THART_OstGeneric *ost = OstEngine();
    if (!ost)
        return;
    const double value = DeviceIDEdit()->Value();
    // Command 140 carries 24 bits.
    if (value <= 0 || value > 16777215.0) {
        DialogService().MessageDlg(tr("Invalid Device ID!"), mtWarning, {mbOK});
        return;
    }
    if (ost->PrepareWriteOstDevID(uint32_t(std::lround(value))))
        StartDeviceBatch(sys_stat_SendSettings);
}

void THARTOstGenericPrgWForm::SetEnabledDevIDEdit(bool Value)
{
    if (Value == FEnabledDevIDEdit)
        return;
    FEnabledDevIDEdit = Value;
    UpdateDevIDEditState(Value);
}

void THARTOstGenericPrgWForm::UpdateDevIDEditState(bool aEnabled)
{
    THART_OstGeneric *ost = OstEngine();
    // All four conditions have to hold. The level needed is 127 or higher, the range that
    // HartPrgUserLevelMark shows as "SeU"; at 126 the edit is disabled and the button hidden.
    const bool on = aEnabled && ost && ost->DeviceIsSupportedWriteDevIDCmd140() && UserSecurityLevel() > 126;
    DeviceIDEdit()->setEnabled(on);
    DeviceIDWrGomb()->setEnabled(on);
    DeviceIDWrGomb()->setVisible(on);
}

void THARTOstGenericPrgWForm::ApplyUserSecurityLevel(uint8_t Value)
{
    // The base class may rebuild the tree for the new level; the parts of this window follow after
    // it.
    THARTGenericProfilePrgWForm::ApplyUserSecurityLevel(Value);
    if (!FParametersFrame)
        return;
    FParametersFrame->SetUserSecurityLevel(Value);
    UpdateDevIDEditState(FEnabledDevIDEdit);
    if (THART_OstGeneric *ost = OstEngine()) {
        uint8_t bits = ost->UserRemoteModeSettings().Bits();
        const uint8_t factCal = TRemoteModeEnTypes{tRemMEnT_FactCalMode}.Bits();
        // Only the one flag changes with the level: OR sets it from 127 up, AND with the
        // complement clears it below, and the other settings stay. The cast is needed because ~ on
        // a uint8_t works in int.
        bits = Value >= 127 ? uint8_t(bits | factCal) : uint8_t(bits & ~factCal);
        ost->SetUserRemoteModeSettings(TRemoteModeEnTypes::FromByte(bits));
    }
}

// ============================================================ replies

void THARTOstGenericPrgWForm::UpdateParameterItem(int aIndex)
{
    THART_OstGeneric *ost = OstEngine();
    if (!ost || aIndex < 0 || aIndex >= HartOstParamTableSize)
        return;
    // One copy serves both the list row and the page fields, so they show the same reading.
    const THART_OstGenericParamItem record = ost->GetParam(aIndex);
    FParametersFrame->UpdateParameterItem(uint8_t(aIndex), record);
    UpdateFieldsFromParameter(aIndex, record);
}

void THARTOstGenericPrgWForm::UpdateParameterItemsATError(int aIndex, const QString &aError)
{
    if (aIndex >= 0 && aIndex < HartOstParamTableSize)
        FParametersFrame->UpdateParameterItemATError(uint8_t(aIndex), aError);
}

void THARTOstGenericPrgWForm::UpdateParameterItemNotHeld(int aIndex, const QString &aText)
{
    if (aIndex >= 0 && aIndex < HartOstParamTableSize)
        FParametersFrame->UpdateParameterItemNotHeld(uint8_t(aIndex), aText);
}

void THARTOstGenericPrgWForm::WriteRefused(int aIndex, const QString &aFault)
{
    // A number that the container does not know has no value to restore, but the refusal is still
    // recorded and passed to the list.
    if (TParameterHolder *holder = ParameterHolder())
        if (TParameterItem *item = holder->Parameters()->GetItemByPID(aIndex)) {
            // The device keeps what it held: that shows again, and nothing sends the
            // refused value once more.
            item->ResetValueToLastOkValue();
            item->SetCheckedForDownloadUpload(false);
            item->SetChecked(false);
        }
    // A retried write may be refused again; each number is held once so that the message does not
    // repeat it.
    if (!FRefusedWrites.contains(aIndex))
        FRefusedWrites << aIndex;
    UpdateParameterItemsATError(aIndex, aFault);
}

QString THARTOstGenericPrgWForm::WritesRefusedText(const QList<int> &aNumbers)
{
    QStringList numbers;
    for (const int n : aNumbers)
        numbers << QString::number(n);
    // The format supplies the first "P" and the separator the others: 12 and 47 give "> P12, P47
    // <".
    return Format(tr("Value set for > P%s < not accapted by device!"), {numbers.join(QStringLiteral(", P"))},
                  TFormatSettings::Invariant());
}

void THARTOstGenericPrgWForm::TellRefusedWrites()
{
    // Told once the network's end handlers have returned: a refusal whose error box ended
    // the batch has been told by that box then.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The list is emptied while the text is made, so a second queued call finds nothing
            // and the refusals are told once.
            if (!FRefusedWrites.isEmpty())
                DialogService().MessageDlg(WritesRefusedText(std::exchange(FRefusedWrites, {})), mtError, {mbOK});
        },
        Qt::QueuedConnection);
}

// The fraction is cut off and the number padded to four digits: 312.7 becomes "0312". Only P97 and
// P98 feed a field here; other numbers pass without effect.
void THARTOstGenericPrgWForm::UpdateFieldsFromParameter(int aIndex, const THART_OstGenericParamItem &aRecord)
{
    const QString text =
        Format(QStringLiteral("%0.4d"), {int32_t(std::trunc(aRecord.Value))}, TFormatSettings::Invariant());
    if (aIndex == 97)
        FDeviceInfoBox->SetDeviceSW_Version(text);
    else if (aIndex == 98)
        FDeviceInfoBox->SetDeviceHW_Version(text);
}

// Moves the software version label to another parameter, which then decides when the label shows
// as not read. The text that UpdateFieldsFromParameter writes still comes from P97.
void THARTOstGenericPrgWForm::SetSoftwareVersionParameter(int32_t aParameter)
{
    pagecontrols::ShowsParameter(FDeviceInfoBox->findChild<QLabel *>(QStringLiteral("DeviceSWFWVer_StaticText")),
                                 aParameter);
}

void THARTOstGenericPrgWForm::DoDeviceChangedPrgWF(QObject *Sender, uint8_t ChangedDeviceIndex,
                                                   TSystemStatus SystemState, TRetryErrorMode &RetryReSendMode)
{
    THARTGenericProfilePrgWForm::DoDeviceChangedPrgWF(Sender, ChangedDeviceIndex, SystemState, RetryReSendMode);
    THART_OstGeneric *ost = OstEngine();
    // The network reports for each of its devices; replies of the others end here.
    if (!ost || ChangedDeviceIndex != DevIndex())
        return;
    const TParameterHolder *holder = ParameterHolder();
    for (const uint8_t number : ParamNumbersOfLastReply(*ost)) {
        const TParameterItem *item = holder ? holder->Parameters()->GetItemByPID(number) : nullptr;
        // Asked before UpdateParameterItem, which may take the "not held" state off the item;
        // afterwards it could not be told that its controls have to be released.
        const bool wasNotHeld = item && ParameterNotHeld(*item);
        FBatchOutcome.ValueCame(number);
        UpdateParameterItem(number);
        if (wasNotHeld)
            ShowControlsHeldAgain(number);
    }
    // A parameter page answers for all its numbers, also those the device has no
    // parameter of (no attribute): they were not left out, and say so, not what an earlier
    // read that ended early or nothing said.
    auto *pages = qobject_cast<THART_OstGenWithRWTableCmds *>(ost);
    // In the error and reply handlers the page number covers ten parameters: page 3 stands for P30
    // to P39.
    if (ost->FCmdReceived == 144 && pages && pages->LastTableMode() == tTRWIMode_ParamTable) {
        const int first = pages->LastTableRWPageIndex() * HartOstParamsPerPage;
        for (int i = first; i < first + HartOstParamsPerPage; ++i) {
            FBatchOutcome.Answered(i);
            // A slot without an attribute: the device does not hold the parameter.
            const TParameterItem *item = holder ? holder->Parameters()->GetItemByPID(i) : nullptr;
            // The last page, number 20, spans 200 to 209, of which only 200 and 201 are in the
            // table, hence the bound before GetParam. An item already known as not held is not
            // reported again.
            if (i < HartOstParamTableSize && ost->GetParam(i).Attrib == 0 && item && !ParameterNotHeld(*item))
                UpdateParameterItemNotHeld(i, ParameterStateView(pstNotFound, QString()).Text);
        }
    }
}

void THARTOstGenericPrgWForm::DoDeviceErrorPrgWF(QObject *Sender, uint8_t ChangedDeviceIndex,
                                                 TSystemStatus SystemState, TRetryErrorMode &RetryReSendMode)
{
    THARTGenericProfilePrgWForm::DoDeviceErrorPrgWF(Sender, ChangedDeviceIndex, SystemState, RetryReSendMode);
    // Set after the base call, so this choice replaces whatever the base class left there.
    RetryReSendMode = rt_errMode_RetryIfNotUptoLimitQwery;
    THART_OstGeneric *ost = OstEngine();
    if (!ost || ChangedDeviceIndex != DevIndex())
        return;
    const uint16_t cmd = ost->FCmdReceived;
    if (cmd == 131 || cmd == 132) {
        if (const QString fault = DeviceFaultText(*ost); !fault.isEmpty()) {
            // Recorded for each fault of a single read or write, before the cases below decide how
            // the row shows it.
            FBatchOutcome.Refused(ost->LastRDWRIndex());
            const THARTExchangeFault reply = ost->LastReplyFault();
            // A write the device itself refused (not one whose reply was lost or damaged) left
            // its value as it was. A read refused as an invalid selection: the device does not
            // hold the parameter.
            if (cmd == 132 && reply.Refused() && reply.Codes.Com_Error == 0
                && IsDefiniteRefusalCode(reply.Codes.ResponsesCMD) && !reply.WriteProtected())
                WriteRefused(ost->LastRDWRIndex(), fault);
            else if (cmd == 131 && reply.InvalidSelection())
                UpdateParameterItemNotHeld(ost->LastRDWRIndex(), fault);
            else
                UpdateParameterItemsATError(ost->LastRDWRIndex(), fault);
        }
    } else if (cmd == 144) {
        // A refused page stands for several parameters at once. Those without an attribute get no
        // error, as the device has no parameter there.
        auto *pages = qobject_cast<THART_OstGenWithRWTableCmds *>(ost);
        if (!pages || pages->LastTableMode() != tTRWIMode_ParamTable)
            return;
        const int first = pages->LastTableRWPageIndex() * HartOstParamsPerPage;
        for (int i = first; i < first + HartOstParamsPerPage; ++i)
            if (const THART_OstGenericParamItem p = ost->GetParam(i); p.Attrib != 0) {
                FBatchOutcome.Refused(i);
                UpdateParameterItemsATError(i, p.Status);
            }
    }
}

void THARTOstGenericPrgWForm::DoOneDeviceCMDError(QObject *Sender, const QString &ErrorMsg, uint8_t ErrorDevIndex,
                                                  TRetryErrorMode &RetryReSendMode)
{
    THART_OstGeneric *ost = OstEngine();
    const TBaseHARTNetwork *net = Network();
    // The first read's status request refused as not implemented: the read ends without
    // a box; its end says so once and reads what the device answers.
    if (LastReplyRefusedMakerStatus() && (FFirstReadRunning || FMakerRefusalLearned)) {
        // FFirstReadRunning falls when the batch ends; this flag keeps further reports quiet until
        // the queued message has been shown.
        FMakerRefusalLearned = true;
        return;
    }
    // Only the device's own reply to a write refuses its value: the last reply received may
    // be the previous write's, when the line failed before this one's reply came.
    const THARTExchangeFault fault = LastCmdFaultOf(net);
    // A write protection fault is left to the base class. For other refused writes a box with the
    // parameter's number replaces the general report.
    if (ost && ost->FCmdReceived == 132 && fault.Replied && !fault.WriteProtected()) {
        // This box tells it: the batch's end does not again.
        FRefusedWrites.removeAll(ost->LastRDWRIndex());
        // Told once the exchange has returned: the batch goes on deciding meanwhile.
        QueueMessageDlg(this,
                        Format(tr("Value set for > P%s < not accapted by device!"),
                               {QString::number(ost->LastRDWRIndex())}, TFormatSettings::Invariant())
                            + EndedEarlyLine(RetryReSendMode),
                        mtError, {mbOK});
        return;
    }
    // A report that ends a parameter read or Send early also says what it left out.
    THARTGenericProfilePrgWForm::DoOneDeviceCMDError(Sender, ErrorMsg, ErrorDevIndex, RetryReSendMode);
}

// ============================================================ a read or Send that ends early

void THARTOstGenericPrgWForm::DoOneDeviceCMDStart(QObject *Sender, uint8_t Dev_index_send_cmd,
                                                  uint8_t dev_batch_count_num, TSystemStatus SystemStatus)
{
    // The outcome and the refusals belong to one batch; left over, they would show up in the
    // report of the next.
    FBatchOutcome.Clear();
    FRefusedWrites.clear();
    THARTGenericProfilePrgWForm::DoOneDeviceCMDStart(Sender, Dev_index_send_cmd, dev_batch_count_num, SystemStatus);
}

// The text for a read or Send that stopped before its end. It is empty for other states, and also
// for a Send that left nothing unwritten.
QString THARTOstGenericPrgWForm::EndedEarlyText(TSystemStatus aState) const
{
    const TParameterHolder *holder = ParameterHolder();
    if (IsParameterReadState(aState))
        return holder ? FBatchOutcome.EndedEarlyText(*holder->Parameters(), true) : QString();
    if (!IsParameterWriteState(aState))
        return {};
    // One report of a Send: its identification groups (written first), then its parameters.
    QStringList written, notWritten;
    // Only a settings Send carries identification groups; a Send from the parameter list has
    // nothing to add here.
    if (aState == sys_stat_SendSettings)
        ListIdentSendOutcome(written, notWritten);
    if (holder)
        FBatchOutcome.ListSendOutcome(*holder->Parameters(), written, notWritten);
    return notWritten.isEmpty() ? QString() : TParameterBatchOutcome::SendEndedEarlyText(written, notWritten);
}

void THARTOstGenericPrgWForm::MarkParametersNotRead()
{
    TParameterHolder *holder = ParameterHolder();
    if (!holder)
        return;
    // The items are marked first, because the controls are then drawn from the items' state.
    LogBatchEndedEarly(FBatchOutcome.MarkNotRead(*holder->Parameters()));
    ShowControlsNotRead();
    ParametersMarkedNotRead();
}

void THARTOstGenericPrgWForm::MarkNeverReadParametersNotRead()
{
    TParameterHolder *holder = ParameterHolder();
    if (!holder)
        return;
    TParameterItems *items = holder->Parameters();
    // Only items that still have the never-read status are touched. One that the user has edited
    // keeps the new value, which is meant to be sent.
    for (int32_t i = 0; i < items->Count(); ++i)
        if (TParameterItem *item = items->Items(i);
            item->Used() && item->StatusIndex() == ParameterNeverRead && !item->ValueChanged())
            MarkParameterNotRead(*item, QString());
    ShowControlsNotRead();
    ParametersMarkedNotRead();
}

// A negative number leaves the choice to BindEngineeringUnitLabels, which looks for the
// application page's unit list. The labels in aAlso are tied to the number at once.
void THARTOstGenericPrgWForm::SetEngineeringUnitParameter(int aNumber, const QList<QLabel *> &aAlso)
{
    FEngineeringUnitParameter = aNumber;
    for (QLabel *label : aAlso)
        pagecontrols::ShowsParameter(label, aNumber);
    BindEngineeringUnitLabels();
}

void THARTOstGenericPrgWForm::BindEngineeringUnitLabels()
{
    // Without a parameter named, the unit is the one the application page's unit list
    // shows, from the parameter that list shows.
    if (FEngineeringUnitParameter < 0)
        if (const auto *application = findChild<TApplication_Frame *>())
            FEngineeringUnitParameter = pagecontrols::ShownParameter(application->EngineeringUnits_ComboBox());
    // A number once found is kept. Until then the labels stay untied, and the next call looks
    // again.
    if (FEngineeringUnitParameter < 0)
        return;
    // A page built later brings its marked labels too.
    for (QLabel *label : findChildren<QLabel *>())
        if (IsMarkedLabel(label) && pagecontrols::ShownParameter(label) < 0)
            pagecontrols::ShowsParameter(label, FEngineeringUnitParameter);
}

void THARTOstGenericPrgWForm::ShowControlsNotRead()
{
    const TParameterHolder *holder = ParameterHolder();
    if (!holder)
        return;
    BindEngineeringUnitLabels();
    // Runs after every fill: after a read that brought every value there is nothing to show,
    // and the parameters are far fewer than the window's widgets.
    const TParameterItems &items = *holder->Parameters();
    bool anyUnknown = false;
    // The search stops at the first unknown value, as one is enough to make the walk over the
    // widgets necessary.
    for (int32_t i = 0; i < items.Count() && !anyUnknown; ++i)
        anyUnknown = ParameterValueUnknown(*items.Items(i));
    if (!anyUnknown)
        return;
    for (QWidget *control : findChildren<QWidget *>()) {
        const int number = pagecontrols::ShownParameter(control);
        // Most widgets are tied to no parameter, which a negative number tells.
        if (number < 0)
            continue;
        // A control shows a value only while every parameter it shows or follows has one.
        bool notHeld = false;
        bool notRead = false;
        for (const int n : ShownAndFollowedParameters(control))
            if (const TParameterItem *item = holder->Parameters()->GetItemByPID(n)) {
                notHeld = notHeld || ParameterNotHeld(*item);
                notRead = notRead || ParameterValueNotRead(*item);
            }
        // "Not held" goes before "not read": if a control shows a parameter not yet read and
        // follows one the device lacks, a further read could not complete it.
        if (notHeld)
            pagecontrols::ShowNotHeld(control);
        else if (notRead)
            pagecontrols::ShowNotRead(control);
    }
}

// Releases the controls that show or follow a parameter which the device has now answered for. A
// control that shows no parameter itself is passed over, as in ShowControlsNotRead.
void THARTOstGenericPrgWForm::ShowControlsHeldAgain(int aNumber)
{
    // The controls still waiting for another of their parameters are greyed again by
    // ShowControlsNotRead.
    for (QWidget *control : findChildren<QWidget *>())
        if (pagecontrols::ShownParameter(control) >= 0 && ShownAndFollowedParameters(control).contains(aNumber))
            pagecontrols::ShowHeldAgain(control);
}

void THARTOstGenericPrgWForm::FieldsFilled()
{
    THARTGenericProfilePrgWForm::FieldsFilled();
    // Has to come after the fill, which writes the container's values into the controls. It still
    // runs inside the fill, so changes it causes in the controls are not written back.
    ShowControlsNotRead();
}

void THARTOstGenericPrgWForm::KeepUnwrittenParametersMarked()
{
    TParameterHolder *holder = ParameterHolder();
    if (!holder)
        return;
    // A text names what was left unwritten. FParameterItemChanged then stays up, and the rest
    // still counts as waiting to be sent.
    const QString text = FBatchOutcome.KeepUnwrittenMarked(*holder->Parameters());
    if (text.isEmpty()) {
        // Every marked value reached the device.
        FParameterItemChanged = false;
        RecheckDevSettingsChanged();
    }
    // A Send with identification groups has logged its whole outcome already.
    if (!SendCarriesIdentification())
        LogBatchEndedEarly(text);
}

// ============================================================ batch ends

void THARTOstGenericPrgWForm::PostParametersSynchronized(TParametersSyncKind aKind, TParametersSyncMarks aMarks)
{
    // Queued so that it runs after the network's present call has returned; both arguments are
    // copied into the lambda.
    QMetaObject::invokeMethod(this, [this, aKind, aMarks] { WMParametersSynchronized(aKind, aMarks); },
                              Qt::QueuedConnection);
}

void THARTOstGenericPrgWForm::ValuesAccepted()
{
    if (TParameterHolder *holder = ParameterHolder()) {
        // The accepted values are picked by their transfer mark, so the marks may be cleared only
        // afterwards. An edit without a mark was not part of the batch and stays an edit.
        holder->Parameters()->AllValuesChangedOKAndClearCheckedStateWhenDownloadUploadStateChecked();
        holder->Parameters()->ClearAll_DownloadUploadCheckedState();
    }
    PostParametersSynchronized(psk_ValuesWritten, psm_ClearOwnMarks);
}

void THARTOstGenericPrgWForm::CloseLater()
{
    // Queued, because the callers are inside the network's end handler, which still has work to do
    // on this window.
    QMetaObject::invokeMethod(this, [this] { done(mrCancel); }, Qt::QueuedConnection);
}

bool THARTOstGenericPrgWForm::LastReplyRefusedMakerStatus() const
{
    const THART_OstGeneric *ost = OstEngine();
    // The engine remembers the refusal for later batches too, so the last command has to show that
    // this very reply was the refused status request.
    return ost && ost->FCmdReceived == 128 && ost->DeviceRefusesMakerCommands();
}

QString THARTOstGenericPrgWForm::MakerCommandsRefusedText()
{
    return tr("The device does not answer the maker's commands: the window shows what it answers to the "
              "universal HART commands.");
}

void THARTOstGenericPrgWForm::StartUniversalRead()
{
    THART_OstGeneric *ost = OstEngine();
    if (!ost || OffLineModeAktiv())
        return;
    ost->PrepareUniversalReadBatch();
    // Started under the status state, whose end leaves the parameters' marks and change flags
    // alone.
    StartDeviceBatch(sys_stat_GetDevSTATUS);
}

QString THARTOstGenericPrgWForm::ManualModeWarningText()
{
    return tr("Remote mode locked by manual menu!\nPlease exit from the device's manual menu\nand try again!");
}

// Closes a batch: an error leaves behind what was not read or written, and a success settles the
// marks by the batch's state. Fills, messages and follow-up reads depend on which kind of batch it
// was and on whether it was the opening read.
void THARTOstGenericPrgWForm::DoOneDeviceCMDEnd(QObject *Sender, bool ProgressEnd_EndError)
{
    TBaseHARTNetwork *net = Network();
    // Read before the base handler runs, as the network's state may have moved on afterwards.
    const TSystemStatus state = net ? net->GetSystemStatus() : sys_stat_IDLE;
    THARTGenericProfilePrgWForm::DoOneDeviceCMDEnd(Sender, ProgressEnd_EndError);
    TellRefusedWrites();
    THART_OstGeneric *ost = OstEngine();
    TParameterHolder *holder = ParameterHolder();
    // The flags are copied and lowered at once, so a batch started from here on is not mistaken
    // for the opening read or a table read.
    const bool firstRead = FFirstReadRunning;
    FFirstReadRunning = false;
    const bool vmtRead = std::exchange(FVMTReadRunning, false);
    if (!ost)
        return;
    if (vmtRead && !ProgressEnd_EndError && !ost->VMTDeviceSizeTaken()) {
        // Told once the network's end handlers have returned.
        const QString text = VMTSizeRefusedText(ost->VMTDeviceReportedSize(), hartost::VMTMaxPairs);
        QMetaObject::invokeMethod(
            this, [text] { DialogService().MessageDlg(text, mtError, {mbOK}); }, Qt::QueuedConnection);
    }
    if (ProgressEnd_EndError) {
        if (IsParameterReadState(state))
            MarkParametersNotRead();
        else if (IsParameterWriteState(state))
            KeepUnwrittenParametersMarked();
        // A settings read may stop before it reaches a parameter, or may never have asked for it.
        // What still holds the list's own value is marked here as well.
        if (state == sys_stat_ReadSettings)
            MarkNeverReadParametersNotRead();
        // The pages show what the read brought and what it left out, also the basic view
        // shown first, which holds the list's defaults until a fill.
        if (IsParameterReadState(state))
            FillProfileFields();
        // Only the transfer marks are taken off; the values are not accepted as read.
        if (state == sys_stat_GETParams) {
            if (holder)
                holder->Parameters()->ClearAll_DownloadUploadCheckedState();
            PostParametersSynchronized(psk_ReadFailed, psm_ClearOwnMarks);
        }
        if (firstRead) {
            FFirstSettingsDownloadATFormShow = false;
            // The marks chose what the failed read would fetch; left set, a later upload
            // would write values that never came from the device.
            if (holder)
                holder->Parameters()->ClearAll_DownloadUploadCheckedState();
            if (LastReplyRefusedMakerStatus()) {
                FMakerRefusalLearned = true;
                MarkNeverReadParametersNotRead();
                UpdateDeviceStatusPanelFromHART_ErrANDStat();
                // Told once the exchange's handlers have returned; then the universal read.
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        // From here on reports of errors are shown again; the universal read below
                        // must not run silently.
                        FMakerRefusalLearned = false;
                        if (TBaseHARTNetwork *n = Network())
                            n->AddLog(QStringLiteral("WARNING"), MakerCommandsRefusedText(), LogClass_AutoByClassName);
                        DialogService().MessageDlg(MakerCommandsRefusedText(), mtInformation, {mbOK});
                        StartUniversalRead();
                    },
                    Qt::QueuedConnection);
                // Leaves before the manual mode test, since the window stays open for the
                // universal read.
                return;
            }
            if (ost->DeviceIsManualMode()) {
                // The changes are cleared before the closing is queued, so the window does not
                // close with edits counted as waiting.
                ClearDevSettingsChanged();
                CloseLater();
            }
        }
        return;
    }
    switch (state) {
    case sys_stat_GetDevSTATUS:
        if (ost->DeviceIsManualMode()) {
            QueueMessageDlg(this, ManualModeWarningText(), mtWarning, {mbOK});
            // Only at the opening does manual mode close the window; a status read later on just
            // gives the warning.
            if (firstRead) {
                ClearDevSettingsChanged();
                CloseLater();
            }
        }
        FFirstSettingsDownloadATFormShow = false;
        break;
    case sys_stat_GETParams:
        FillProfileFields();
        ValuesAccepted();
        break;
    case sys_stat_SendParams: {
        // Asked before ValuesAccepted, which takes off the marks this answer is drawn from.
        const bool unitWritten = WroteUnitParameter();
        FParameterItemChanged = false;
        RecheckDevSettingsChanged();
        ValuesAccepted();
        // Values that depend on the unit are out of date once the device has taken a new one, so
        // they are read again.
        if (unitWritten)
            ReadAgainAfterUnitChange();
        break;
    }
    case sys_stat_SendVMT:
        // A table Send does not touch the parameters. The overall state is cleared only if none is
        // ticked, and is then worked out again from what remains.
        FVMT_ItemSettingsChanged = false;
        if (!holder || holder->Parameters()->GetParamCheckedNum() <= 0)
            ClearDevSettingsChanged();
        RecheckDevSettingsChanged();
        break;
    case sys_stat_SendSettings: {
        // Like the Send of parameters, but this batch may have carried the table too, so both
        // flags fall.
        const bool unitWritten = WroteUnitParameter();
        FVMT_ItemSettingsChanged = false;
        FParameterItemChanged = false;
        RecheckDevSettingsChanged();
        ValuesAccepted();
        if (unitWritten)
            ReadAgainAfterUnitChange();
        break;
    }
    case sys_stat_ReadSettings:
        // What the settings read did not ask for holds the list's defaults, not the device's.
        MarkNeverReadParametersNotRead();
        FillProfileFields();
        if (holder) {
            holder->Parameters()->ClearAll_DownloadUploadCheckedState();
            // Here all values are accepted, not just the marked ones as in ValuesAccepted, so it
            // does not matter that the marks were cleared first.
            holder->Parameters()->AllValuesChangedOKAndClearCheckedState();
        }
        ClearDevSettingsChanged();
        // Lowered after the fill, so that changes reported while the pages were filled were still
        // ignored.
        FFirstSettingsDownloadATFormShow = false;
        PostParametersSynchronized(psk_SettingsRead, psm_ClearOwnMarks);
        break;
    default: break;
    }
}

// Looks for a written parameter on which units of other values depend; UnitsFollow decides which
// ones those are.
bool THARTOstGenericPrgWForm::WroteUnitParameter() const
{
    const TParameterHolder *holder = ParameterHolder();
    if (!holder)
        return false;
    // The marks of the written parameters stand until the Send's end takes them off.
    const TParameterItems &items = *holder->Parameters();
    for (int32_t i = 0; i < items.Count(); ++i)
        if (const TParameterItem *item = items.Items(i);
            item->Used() && item->CheckedForDownloadUpload() && UnitsFollow(item->ParameterNumberID()))
            return true;
    return false;
}

void THARTOstGenericPrgWForm::ReadAgainAfterUnitChange()
{
    // Once the network's end handlers have returned; not for a window the Send closed.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Asked when the queued call runs: the window may have been closed or taken off line
            // in the meantime.
            if (isVisible() && !OffLineModeAktiv())
                ReadAllParamsFromDevice();
        },
        Qt::QueuedConnection);
}

// A cancelled batch is settled like a failed one as far as parameters go: what did not arrive is
// marked as not read, and what was not written stays marked for sending.
void THARTOstGenericPrgWForm::DoOneDeviceCMDEndCancel(QObject *Sender, uint8_t DevIndex, uint8_t Count, uint8_t Index)
{
    TBaseHARTNetwork *net = Network();
    const TSystemStatus state = net ? net->GetSystemStatus() : sys_stat_IDLE;
    THARTGenericProfilePrgWForm::DoOneDeviceCMDEndCancel(Sender, DevIndex, Count, Index);
    TellRefusedWrites();
    TParameterHolder *holder = ParameterHolder();
    const bool firstRead = FFirstReadRunning;
    FFirstReadRunning = false;
    FVMTReadRunning = false;
    if (IsParameterReadState(state))
        MarkParametersNotRead();
    else if (IsParameterWriteState(state))
        KeepUnwrittenParametersMarked();
    if (state == sys_stat_ReadSettings)
        MarkNeverReadParametersNotRead();
    if (IsParameterReadState(state))
        FillProfileFields();
    if (state == sys_stat_GETParams) {
        if (holder)
            holder->Parameters()->ClearAll_DownloadUploadCheckedState();
        // The opening read posts its own message below, so this one would be a second for the same
        // batch.
        if (!firstRead)
            PostParametersSynchronized(psk_ReadFailed, psm_ClearOwnMarks);
    }
    if (firstRead) {
        // A cancelled opening read counts as finished. The window stays open, nothing counts as
        // changed, and from now on edits are tracked.
        if (holder) {
            holder->Parameters()->ClearAll_DownloadUploadCheckedState();
            holder->Parameters()->AllValuesChangedOKAndClearCheckedState();
        }
        PostParametersSynchronized(psk_SettingsRead, psm_ClearOwnMarks);
        ClearDevSettingsChanged();
        FFirstSettingsDownloadATFormShow = false;
    }
}

// ============================================================ status panel and identification

void THARTOstGenericPrgWForm::UpdateDeviceStatusPanelFromHART_ErrANDStat()
{
    THART_OstGeneric *ost = OstEngine();
    if (!ost) {
        THARTGenericProfilePrgWForm::UpdateDeviceStatusPanelFromHART_ErrANDStat();
        return;
    }
    // The button follows the lock on each status update, also while the special page is already on
    // view.
    FClearPswGomb->setEnabled(ost->DeviceIsLocked());
    // The lock and simulation come from the maker's status word, which such a device
    // never gave.
    if (ost->DeviceRefusesMakerCommands()) {
        SetDeviceStatusPanelStr(tr("No answer to the maker's commands"));
        return;
    }
    // A locked device with a user password and simulation gives "User PSW present, Device is
    // locked" and, on a second line, "Simulation is active!".
    QString text;
    if (ost->DeviceIsLocked())
        text = (ost->UserPSWIsPresent() ? tr("User PSW present, ") : QString()) + tr("Device is locked");
    else
        text = tr("Device is unlocked");
    if (ost->SimulationIsActive())
        text += u'\n' + tr("Simulation is active!");
    // This assigns and does not append: in manual mode the lock and simulation texts give way to
    // the one message.
    if (ost->DeviceIsManualMode())
        text = tr("Remote mode locked by manual menu!");
    SetDeviceStatusPanelStr(text);
}

void THARTOstGenericPrgWForm::UpdateAddressingFields()
{
    THARTGenericProfilePrgWForm::UpdateAddressingFields();
    if (!Engine())
        return;
    const TDeviceIdentData *id = Engine()->DeviceIdentData();
    ShowAddressInDevIDAndInfoFrame(*id, FDevIDAndInfoFrame);
    FDeviceInfoBox->SetDeviceSerialNumber(id->SerialNumber());
    FDeviceInfoBox->SetDeviceFactoryName(id->FactoryName());
    // The name already shown is preferred to the type name, so a name set by a derived window
    // survives the update.
    QString name = FDeviceInfoBox->DeviceName();
    if (name.isEmpty())
        name = id->TypeName();
    if (!id->DevicePartNumber().isEmpty()) {
        // The shown name may carry a part number from an earlier call. It is cut before the new
        // one is added: "Dev (A1)" with part number A2 becomes "Dev (A2)", and repeated calls do
        // not lengthen the name. Without a part number the name stays as it is.
        if (const qsizetype open = name.indexOf(QLatin1String(" (")); open >= 0)
            name = name.left(open);
        name += QStringLiteral(" (") + id->DevicePartNumber() + u')';
    }
    FDeviceInfoBox->SetDeviceName(name);
}

void THARTOstGenericPrgWForm::UpdateTagAndDateFields()
{
    THARTGenericProfilePrgWForm::UpdateTagAndDateFields();
    if (!Engine())
        return;
    const TDeviceIdentData *id = Engine()->DeviceIdentData();
    ShowTagAndDateInDevIDAndInfoFrame(*id, FDevIDAndInfoFrame);
    FDeviceInfoBox->SetDeviceDate(id->Date());
}

void THARTOstGenericPrgWForm::UpdateMessageFields()
{
    THARTGenericProfilePrgWForm::UpdateMessageFields();
    if (Engine())
        FDevIDAndInfoFrame->SetDevMessage(Engine()->DeviceIdentData()->Messages());
}

void THARTOstGenericPrgWForm::RefreshAllParameterItems()
{
    if (FParametersFrame)
        FParametersFrame->RefreshAllParameterItemFromParametersHolder();
}

// ============================================================ settings files

void THARTOstGenericPrgWForm::SaveDevSettingsToFile()
{
    TParameterHolder *holder = ParameterHolder();
    QString fileName;
    // Cancelling the dialog and an empty name both end here, before anything is written.
    if (!holder || !FParametersFrame->ShowSaveDialogAndGetSaveFileName(fileName) || fileName.isEmpty())
        return;
    const bool all = SaveAllParamsAction()->isChecked();
    // The rows' ticks are the user's choice for a Send: the file's choice goes apart.
    FParametersFrame->SaveParametersToFile(fileName, [all](const TParameterListRow *, const TParameterItem *aItem) {
        // Without the "all" choice the file leaves out read-only parameters and those outside the
        // normal and info groups.
        return all || (aItem->Used() && !aItem->ReadOnlyParameter()
                       && (aItem->ParamGroup() == pt_Normal || aItem->ParamGroup() == pt_Info));
    });
}

void THARTOstGenericPrgWForm::LoadDevSettingsFromFile()
{
    TParameterHolder *holder = ParameterHolder();
    TBaseHARTNetwork *net = Network();
    TDev_HartGeneric *device = net ? net->GetDevice_(DevIndex()) : nullptr;
    if (!holder || !device)
        return;
    // Each path from here on has to reach EndLoadFileUpdate, or the count stays up and later loads
    // run neither hook; there is no return in between.
    BeginLoadFileUpdate();
    bool ok = false;
    {
        // Owned by the window, not the network: it must not take the window's handlers.
        std::unique_ptr<TDeviceParameterEditorForm> editor(
            NewObject<TDeviceParameterEditorForm>(this, device, this));
        editor->SetExitOnApply(true);
        editor->SetUserSecurityLevel(UserSecurityLevel());
        // A result above zero counts as a successful load. The block ends right after it, so the
        // editor is gone before the pages are refilled.
        ok = editor->LoadFromFile(false, QString()) > 0;
    }
    if (ok) {
        if (BasicAdvancedMode())
            FillProfileFields();
        // Set directly, since the values went into the container through the editor and not
        // through an edit in this window's list.
        FParameterItemChanged = true;
        MarkDevSettingsChanged();
        // The editor leaves ticks; turning them into transfer marks makes the loaded values part
        // of the next Send.
        TParameterItems *items = holder->Parameters();
        for (int32_t i = 0; i < items->Count(); ++i)
            if (TParameterItem *item = items->Items(i); item->Used() && item->Checked())
                item->SetCheckedForDownloadUpload(true);
    }
    // Stored before the section closes, so that OnLoadFileUpdateEnd can already ask whether the
    // load succeeded.
    SetLastDevSettingsLoadFromFileIsOk(ok);
    EndLoadFileUpdate();
}
