/*
 * Builds the threshold, echo map, error mask, simulation and factory reset parts of the
 * programming window and ties them to the engine. The Build and Add methods create the controls;
 * BindEchoPages comes after them, because it walks the mask groups and uses the echo frame they
 * stored. A button handler fetches the engine, has it prepare a batch and then starts that batch.
 * Results return through overridden base methods, which call the base first and then refresh the
 * simulation fields, mask boxes or echo frame. ShowThresholdSetState keeps lists and buttons in
 * step with whether a threshold set is known.
 */
#include "EchoTransmitterPrgWForm.h"

#include "DialogService.h"
#include "EchoDevErrorMasksHolders.h"
#include "EchoInfoStorageHolder.h"
#include "EchoPageBatchSteps.h"
#include "EchoParamFrames.h"
#include "EchoPrgRules.h"
#include "EchoThresholdViews.h"
#include "EchoTotalizerSimulationGroups.h"
#include "HARTNetwork.h"
#include "HARTOstEchoTransmitter.h"
#include "LoggerFrames.h"
#include "MyBaseComboBox.h"
#include "MyBaseControlForDTM.h"
#include "MyDTMSubControls.h"
#include "MyEMHCheckBox.h"
#include "MyPHCheckBox.h"
#include "MyPHComboBox.h"
#include "ParameterHolder.h"
#include "ParameterHolderV3.h"
#include "ParameterItem.h"
#include "ParameterSaveAndLoaders.h"
#include "SweepControlDataSettings.h"
#include "T400EchoListMapWForm.h"
#include "ThresholdCurveDescriptor.h"
#include "ThresholdSettingsItemEditForm.h"
#include "ThresholdSettingsListView.h"
#include "VMTOnOffFramesV3.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <algorithm>
#include <cmath>

// ------------------------------------------------------------ profile page rows

namespace echoprgpages {

using echoparamframes::EchoListRow;
using echoparamframes::EchoSpinRow;

// The literals are read as UTF-8, which keeps characters such as the degree sign of the 90° weir
// in FlumeTypes intact. The texts are not passed through tr.
QStringList Lines(std::initializer_list<const char *> aLines)
{
    QStringList lines;
    for (const char *line : aLines)
        lines << QString::fromUtf8(line);
    return lines;
}

// Makes one group box with a row for each entry of aRows, in their order. The new rows are
// appended to aAll, which is not cleared, so one list can collect the rows of several groups.
QWidget *AddRows(QWidget *aParent, const QString &aGroup, const std::vector<TProfileRow> &aRows,
                 QList<QWidget *> &aAll)
{
    auto *group = new QGroupBox(aGroup, aParent);
    auto *layout = new QVBoxLayout(group);
    QList<TMyBaseControlForDTM *> rows;
    for (const TProfileRow &r : aRows) {
        QWidget *row = nullptr;
        // Only a whole parameter without a value list gets a spin row. A parameter digit, or a
        // whole parameter that comes with a list, gets a list row, and Decimals is then ignored.
        if (r.Digit == pdst_NotSegmented && r.List.isEmpty()) {
            TMyPHSpinEditForDTM *spin = EchoSpinRow(group, r.Name, r.Caption, r.Param);
            spin->ValueSpinEdit()->SetDecimal(r.Decimals);
            row = spin;
        } else {
            TMyPHComboBoxForDTM *list = EchoListRow(group, r.Name, r.Caption, r.Param, r.Digit);
            list->ValueComboBox()->SetUseValueNameList(!r.Fixed);
            list->ValueComboBox()->SetItems(r.List);
            row = list;
        }
        // Rows that are not of the parameter-bound class have no such settings and skip this step.
        if (auto *bound = qobject_cast<TMyBaseControlWithPHForDTM *>(row))
            bound->CPHSettings()->SetCheckUsedState(r.CheckUsed);
        row->setToolTip(r.Hint);
        row->setEnabled(!r.Disabled);
        layout->addWidget(row);
        aAll << row;
        rows << qobject_cast<TMyBaseControlForDTM *>(row);
    }
    // A caption longer than the rows' common width widens the group's captions together,
    // so that the values stay in one column and no caption is cut.
    int captionWidth = echoparamframes::EchoListCaptionWidth;
    // Finds the widest caption, never going below the common width. If that width were 200 and two
    // captions needed 180 and 240, all rows of the group would get 240.
    for (TMyBaseControlForDTM *row : rows) {
        if (row && row->CaptionLabel())
            captionWidth = std::max(captionWidth, row->CaptionLabel()->sizeHint().width());
    }
    // When no caption exceeds the common width the rows stay as they were built. Otherwise each
    // keeps its text and the minimum width of its value, and only the caption column grows.
    if (captionWidth != echoparamframes::EchoListCaptionWidth)
        for (TMyBaseControlForDTM *row : rows)
            if (row)
                echoparamframes::SetRowCaption(row, row->CaptionLabel()->text(), captionWidth,
                                               row->ValueObject()->minimumWidth());
    return group;
}

// Puts a plain widget without margins inside the page, which gets margins of 4, and returns it for
// the rows; no scroll area is made. The page must not have a layout yet, as a widget takes only
// one.
QWidget *ScrollPage(QWidget *aPage)
{
    auto *layout = new QVBoxLayout(aPage);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *inner = new QWidget;
    layout->addWidget(inner);
    auto *innerLayout = new QVBoxLayout(inner);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    return inner;
}

// Call it once the last row is in: the stretch takes the spare height below the rows, and anything
// added later would land under it. The cast is unchecked, so aInner must be a widget from
// ScrollPage or another with a QVBoxLayout.
void Finish(QWidget *aInner) { static_cast<QVBoxLayout *>(aInner->layout())->addStretch(); }

// The parent is also the context of the connection, so the callback is no longer called once the
// parent is gone, even if a layout has moved the button to another widget. aClick must hold a
// callable, since calling an empty std::function throws.
QPushButton *NewButton(QWidget *aParent, const QString &aCaption, const QString &aName, std::function<void()> aClick)
{
    auto *button = new QPushButton(aCaption, aParent);
    button->setObjectName(aName);
    QObject::connect(button, &QPushButton::clicked, aParent, [click = std::move(aClick)] { click(); });
    return button;
}

} // namespace echoprgpages

// ------------------------------------------------------------ the window

using echoprgpages::NewButton;

THARTOstEchoTransmitterPrgWForm::THARTOstEchoTransmitterPrgWForm(THART_Generic *AOwner,
                                                                 TParameterHolder *aParameterHolder)
    : THARTOstEchoV3PrgWForm(AOwner, aParameterHolder)
{
}

// Gives null when there is no engine or it is of another class. It is looked up at each use
// instead of being stored, and callers test the result.
THART_OstEchoTransmitter *THARTOstEchoTransmitterPrgWForm::EchoEngine() const
{
    return qobject_cast<THART_OstEchoTransmitter *>(Engine());
}

// ------------------------------------------------------------ threshold settings

QString THARTOstEchoTransmitterPrgWForm::ThresholdFileFilter()
{
    return tr("Threshold settings data file|*.ths|Any file|*.*");
}
QString THARTOstEchoTransmitterPrgWForm::ThresholdLoadFailedText()
{
    return tr("Loading the \"threshold\" setting data from a file failed!");
}
QString THARTOstEchoTransmitterPrgWForm::ThresholdSaveFailedText()
{
    return tr("Saving the \"threshold\" setting data to a file failed!");
}

QString THARTOstEchoTransmitterPrgWForm::FileExistsText() { return tr("The file already exists!\r\nOverwrite?"); }

// Creates both lists and the button row but fills nothing: the lists get their threshold sets from
// ShowThresholdSetState. Refresh, Reset and Load are kept out of FThresholdSendButtons, so they
// are not switched off while the set is unknown; reading or loading is the way to make it known.
void THARTOstEchoTransmitterPrgWForm::BuildThresholdPage(const QString &aCaption)
{
    FThresholdPage = AddPage(FPageControl, aCaption);
    FThresholdPage->setObjectName(QStringLiteral("ThresholdSettingsTabSheet"));
    auto *layout = new QVBoxLayout(FThresholdPage);
    auto *mainGroup = new QGroupBox(tr("Main Threshold Settings"), FThresholdPage);
    FMainLV = NewEchoThresholdSettingsView(mainGroup, "MainThresholdSettingsLV", false);
    (new QVBoxLayout(mainGroup))->addWidget(FMainLV);
    auto *maskGroup = new QGroupBox(tr("Mask Threshold Settings"), FThresholdPage);
    FMaskLV = NewEchoThresholdSettingsView(maskGroup, "MaskThresholdSettingsLV", true);
    FMainLV->SetColumnAutoSize(thslv::Name, false, 350);
    FMaskLV->SetColumnAutoSize(thslv::Name, false, 290);
    (new QVBoxLayout(maskGroup))->addWidget(FMaskLV);
    layout->addWidget(mainGroup, 1);
    layout->addWidget(maskGroup, 1);
    FThresholdButtons = new QHBoxLayout;
    FThresholdButtons->addWidget(NewButton(this, tr("Refresh Threshold settings"),
                                           QStringLiteral("RefreshThresholdSettingsGomb"),
                                           [this] { RefreshThresholdSettingsGombClick(); }));
    FSendThresholdGomb = NewButton(this, tr("Send Threshold settings"), QStringLiteral("SendThresholdSettingsGomb"),
                                   [this] { SendThresholdSettingsGombClick(); });
    FThresholdButtons->addWidget(FSendThresholdGomb);
    FThresholdSendButtons << FSendThresholdGomb;
    FResetThresholdGomb = NewButton(this, tr("Reset Threshold settings"), QStringLiteral("ResetThresholdSettingsGomb"),
                                    [this] { ResetThresholdSettingsGombClick(); });
    FThresholdButtons->addWidget(FResetThresholdGomb);
    QPushButton *load = NewButton(this, tr("Load Th. settings from file"), QStringLiteral("LoadThresholdSettingsGomb"),
                                   [this] { LoadThresholdSettingsFromFileGombClick(); });
    load->setToolTip(tr("Load Threshold settings from file"));
    FSaveThresholdGomb = NewButton(this, tr("Save Th. settings to file"), QStringLiteral("SaveThresholdSettingsGomb"),
                                   [this] { SaveThresholdSettingsToFileGombClick(); });
    FThresholdButtons->addWidget(load);
    FThresholdButtons->addWidget(FSaveThresholdGomb);
    FThresholdButtons->addStretch();
    layout->addLayout(FThresholdButtons);
    // Both lists share this handler. The dialog is modal and lives only for the call, and aOk
    // tells the list whether the edit was accepted. After OK the storage recalculates its
    // threshold maps; Cancel starts nothing.
    const auto edit = [this](QObject *, TThresholdSettingsItem *aItem, bool &aOk, const TShowColumnsSettings &) {
        TThresholdSettingsItemEditForm form(this);
        form.SetThresholdSettingsItem(aItem);
        aOk = form.exec() == QDialog::Accepted;
        if (aOk)
            if (THART_OstEchoTransmitter *e = EchoEngine())
                e->EchoInfoStorageHolder()->StartReCalcThresholdMaps();
    };
    FMainLV->OnUserEditItem = edit;
    FMaskLV->OnUserEditItem = edit;
}

// For further buttons that send the threshold set. BuildThresholdPage must have run, because the
// extra row goes into that page's layout.
void THARTOstEchoTransmitterPrgWForm::AddThresholdSendButton(QPushButton *aButton)
{
    // A row of their own under the page's buttons, which fill a narrow window already.
    if (!FExtraThresholdButtons) {
        FExtraThresholdButtons = new QHBoxLayout;
        FExtraThresholdButtons->addStretch();
        static_cast<QVBoxLayout *>(FThresholdPage->layout())->addLayout(FExtraThresholdButtons);
    }
    // The row ends in a stretch, and each button goes in just before it: the first finds one entry
    // and is inserted at 0, the second finds two and is inserted at 1. The buttons thus stay on
    // the left in the order they were added.
    FExtraThresholdButtons->insertWidget(FExtraThresholdButtons->count() - 1, aButton);
    FThresholdSendButtons << aButton;
    // Gives the new button its enabled state and tool tip now; otherwise it could be pressed
    // before the next change of the threshold set.
    ShowThresholdSetState();
}

QString THARTOstEchoTransmitterPrgWForm::ThresholdSetNotReadText()
{
    return tr("The threshold settings have not been read: read them from the device (\"Refresh Threshold "
              "settings\") or load them from a file first.");
}

// Until the device or a file has given the threshold sets, the lists show no rows (the
// sets hold only their zeros) and no button sends them.
void THARTOstEchoTransmitterPrgWForm::ShowThresholdSetState()
{
    // A missing engine counts as a set that is not known, which empties the lists and disables the
    // buttons.
    THART_OstEchoTransmitter *e = EchoEngine();
    const bool known = e && e->ThresholdSetKnown();
    TTHSettingsType *user = nullptr;
    if (known)
        if (TBaseThresholdCurveDescriptorSettings *d = e->EchoInfoStorageHolder()->ThresholdCurveDescriptorSettings())
            user = d->UserSettingsSet();
    // The two lists are created together, so one test covers both. A null holder is what leaves a
    // list without rows.
    if (FMainLV) {
        FMainLV->SetThresholdSettingsHolder(user ? user->MainThresholdSettings() : nullptr);
        FMaskLV->SetThresholdSettingsHolder(user ? user->MaskThresholdSettings() : nullptr);
    }
    for (QPushButton *button : std::as_const(FThresholdSendButtons)) {
        button->setEnabled(known);
        button->setToolTip(known ? QString() : ThresholdSetNotReadText());
    }
    // A file of sets nobody read would hold only their zeros.
    if (FSaveThresholdGomb) {
        FSaveThresholdGomb->setEnabled(known);
        FSaveThresholdGomb->setToolTip(known ? tr("Save Threshold settings to file") : ThresholdSetNotReadText());
    }
}

void THARTOstEchoTransmitterPrgWForm::RefreshThresholdSettingsGombClick()
{
    if (THART_OstEchoTransmitter *e = EchoEngine()) {
        e->PrepareReadTresholdCurveDescriptorInfo();
        StartDeviceBatch(sys_stat_ReadSettings);
    }
}

void THARTOstEchoTransmitterPrgWForm::SendThresholdSettingsGombClick()
{
    THART_OstEchoTransmitter *e = EchoEngine();
    if (!e)
        return;
    // The engine decides whether the set can go out. A refusal starts no batch, and
    // ShowThresholdSetNotSent then looks for the reason to show.
    if (e->PrepareWriteTresholdCurveDescriptorInfo()) {
        StartDeviceBatch(sys_stat_SendSettings);
        return;
    }
    ShowThresholdSetNotSent();
}

void THARTOstEchoTransmitterPrgWForm::ShowThresholdSetNotSent()
{
    // The command 154 writes send the user set; a set never read keeps its buttons off.
    THART_OstEchoTransmitter *e = EchoEngine();
    // For these cases no message appears: there is no engine, there is no set to judge, or the
    // device has a threshold descriptor page and so does not use the check made below. An empty
    // reason is silent as well.
    if (!e || !e->ThresholdSetKnown() || e->HasThresholdDescriptorPage())
        return;
    if (const QString why = e->ThresholdWriteSetNotSendableReasonFromUser(); !why.isEmpty())
        DialogService().MessageDlg(ThresholdSettingsNotSentText(why), mtWarning, {mbOK});
}

// The lists are not refreshed here. When the descriptor reports a change, the link registered in
// BindEchoPages calls ShowThresholdSetState, which fills them and enables the send buttons.
void THARTOstEchoTransmitterPrgWForm::LoadThresholdSettingsFromFileGombClick()
{
    THART_OstEchoTransmitter *e = EchoEngine();
    if (!e)
        return;
    TFileDialogOptions options;
    options.Title = tr("Load Threshold settings from file...");
    options.Filter = ThresholdFileFilter();
    options.DefaultExt = QStringLiteral("ths");
    const TFileDialogResult result = DialogService().OpenFileDialog(options);
    if (!result.Accepted())
        return;
    TEchoInfoStorageHolder *storage = e->EchoInfoStorageHolder();
    // A refused file says why, below the window's own line.
    if (storage->LoadOnlyThresholdDescriptorSettingsValuesFromFile(result.FileName, false) <= 0)
        DialogService().MessageDlg(ThresholdLoadFailedText() + QStringLiteral("\r\n") + storage->LastLoadError(),
                                   mtWarning, {mbOK});
}

// Repeated here, although the button is disabled without a known set, so that a call by another
// route cannot write a file of zeros either.
void THARTOstEchoTransmitterPrgWForm::SaveThresholdSettingsToFileGombClick()
{
    THART_OstEchoTransmitter *e = EchoEngine();
    if (!e || !e->ThresholdSetKnown())
        return;
    TFileDialogOptions options;
    options.Title = tr("Save Threshold settings to file...");
    options.Filter = ThresholdFileFilter();
    options.DefaultExt = QStringLiteral("ths");
    QString name;
    // The loop ends with an accepted name or with the file dialog cancelled. Declining to
    // overwrite leaves name empty, so the file dialog opens again.
    while (name.isEmpty()) {
        const TFileDialogResult result = DialogService().SaveFileDialog(options);
        if (!result.Accepted())
            return;
        // Whatever filter was chosen, the file is a threshold settings file.
        const QFileInfo info(result.FileName);
        // Only the last suffix is exchanged: "tank.v2.txt" becomes "tank.v2.ths", "tank" becomes
        // "tank.ths", and "tank.v2" also becomes "tank.ths".
        const QString candidate = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".ths");
        // Offers the corrected name when the dialog opens again, so the user goes on from the name
        // that was in conflict.
        options.FileName = candidate;
        // The question is asked here for the corrected name, which can differ from the one the
        // file dialog returned and would otherwise be overwritten unasked.
        if (QFileInfo::exists(candidate) &&
            DialogService().MessageDlg(FileExistsText(), mtWarning, {mbYes, mbCancel}) != mrYes)
            continue;
        name = candidate;
    }
    TEchoInfoStorageHolder *storage = e->EchoInfoStorageHolder();
    if (storage->SaveToFileOnlyUserThresholdDescriptorSettings(name, true, true) <= 0)
        DialogService().MessageDlg(ThresholdSaveFailedText() + QStringLiteral("\r\n") + storage->LastSaveError(),
                                   mtWarning, {mbOK});
}

// ------------------------------------------------------------ echo map

void THARTOstEchoTransmitterPrgWForm::BuildEchoMapPage(TEchoThresholdListMapFrame *aFrame)
{
    FEchoMapPage = AddPage(FPageControl, tr("Echo Map"));
    FEchoMapPage->setObjectName(QStringLiteral("EchoMapTabSheet"));
    FEchoFrm = aFrame;
    FEchoFrm->setObjectName(QStringLiteral("EchoListMapFrame"));
    FramePage(FEchoMapPage, FEchoFrm);
}

// Maps are offered only if the engine both supports the fast page mode and can use it at present;
// either answer being false switches them off. Without an engine the frame keeps its current
// setting.
void THARTOstEchoTransmitterPrgWForm::AllowEchoMapsByFastPageMode()
{
    if (THART_OstEchoTransmitter *e = EchoEngine())
        FEchoFrm->SetEchoMapPossibleUseEnabled(e->IsFastTableByPageReadWriteModeSupported() &&
                                              e->IsPossibleUsedFastTableByPageReadWriteMode());
}

// Translates the frame's code into a request, prepares the matching batch and starts it once or
// repeatedly. BindEchoPages passes the index of the auto refresh mode as the code.
void THARTOstEchoTransmitterPrgWForm::EchoFrameGetGombEvent(int aCode)
{
    THART_OstEchoTransmitter *e = EchoEngine();
    TBaseHARTNetwork *net = Network();
    if (!e || !net)
        return;
    const TSweepControlDataSettingsHolder *sweep = e->SweepControlDataSettings();
    // A missing sweep holder or user setting counts as edit mode off.
    const bool editMode =
        sweep && sweep->UserSweepControlSettings() && sweep->UserSweepControlSettings()->EditModeEnabled();
    const echoprg::TEchoFrameRequest r = echoprg::EchoFrameRequestForCode(aCode, editMode);
    switch (r.Kind) {
    // Stopping sends nothing, so it returns before a batch is prepared or started.
    case echoprg::TEchoFrameRequest::StopRepeat: net->StopAutoTimerRepeatMode(); return;
    case echoprg::TEchoFrameRequest::ListsAndMaps:
        if (!e->PrepareReadSupportedEchoListAndMapsReadBatch(true, r.ReadAllInfoParams, r.ReturnToMeasuring,
                                                             r.StartWithAnalysisOff, true))
            return;
        break;
    case echoprg::TEchoFrameRequest::ListOnly:
        // This branch judges by the batch list itself: if the preparation left it empty there is
        // nothing to start.
        e->PrepareEchoListOnlyReadBatch();
        if (e->IsBatchListEmpty())
            return;
        break;
    case echoprg::TEchoFrameRequest::None: return;
    }
    // A repeating request hands the prepared batch to the network's timer with the interval set in
    // the frame; a single one takes the same route as the other buttons.
    if (r.Repeat)
        net->StartSingleBatchCommandListAutoTimerRepeatMode(DevIndex(), FEchoFrm->AutoRefreshTimeValue(),
                                                           sys_stat_ReadingDeviceData);
    else
        StartDeviceBatch(sys_stat_ReadingDeviceData);
}

void THARTOstEchoTransmitterPrgWForm::AutoUpdateStopped() { FEchoFrm->StopLekeres(); }

void THARTOstEchoTransmitterPrgWForm::MainFirmwareRead() { AllowEchoMapsByFastPageMode(); }

// ------------------------------------------------------------ error masks

void THARTOstEchoTransmitterPrgWForm::BuildErrorMaskPage()
{
    FErrorMaskPage = AddPage(FPageControl, tr("Error Mask Settings"));
    FErrorMaskPage->setObjectName(QStringLiteral("ErrorMaskSettingsTabSheet"));
    // Left empty on purpose: AddErrorMaskGroup casts this layout to QHBoxLayout and adds one
    // column for each mask, so this method has to run first.
    new QHBoxLayout(FErrorMaskPage);
}

// Adds a column with the mask's number on top and one check box for each bit below. The boxes work
// on the group's mask holder, and holder and number row name the same parameter; both get the
// parameter container only in BindEchoPages, so a group added after that call stays unbound.
// aOrder is the order of the boxes from top to bottom, not a renumbering of the bits.
void THARTOstEchoTransmitterPrgWForm::AddErrorMaskGroup(int32_t aParam, uint32_t aDefault,
                                                        const QString &aValueCaption, const QString &aGroupCaption,
                                                        const char *aSpinName, std::initializer_list<int> aOrder)
{
    TErrorMaskGroup g;
    g.Holder = new TKx700ProDevErrorMasksHolder(this);
    g.Holder->SetErrorMasksParamID(aParam);
    g.Holder->SetErrorMasksParamDigit(pdst_NotSegmented);
    g.Holder->SetDefaultErrorMasksValue(aDefault);
    auto *column = new QVBoxLayout;
    g.Spin = echoparamframes::EchoSpinRow(FErrorMaskPage, aSpinName, aValueCaption, aParam, 200, 100);
    g.Spin->ValueSpinEdit()->SetDecimal(0);
    // Starts disabled together with the boxes below; RefreshAllParameterItems later copies the
    // number row's enabled state to the box group.
    g.Spin->setEnabled(false);
    column->addWidget(g.Spin);
    g.BoxGroup = new QGroupBox(aGroupCaption, FErrorMaskPage);
    auto *boxes = new QVBoxLayout(g.BoxGroup);
    for (int bit : aOrder) {
        auto *box = new TMyErrorMasksCheckBox(g.BoxGroup);
        // Gives names such as "ErrorMaskValueSPEBit6", which stay tied to the bit when aOrder is
        // rearranged.
        box->setObjectName(QStringLiteral("%1Bit%2").arg(QLatin1String(aSpinName)).arg(bit));
        box->CEMHSettings()->SetBitID(bit);
        box->SetDevErrorMasksHolder(g.Holder);
        // A bit the holder has no entry for still gets a box, only without a caption set here.
        if (TErrorMasksBitsItem *item = g.Holder->ErrorMasksBits()->FoundItemByByteBitID(bit))
            box->setText(item->CaptionName());
        boxes->addWidget(box);
        g.Boxes << box;
    }
    g.BoxGroup->setEnabled(false);
    column->addWidget(g.BoxGroup);
    column->addStretch();
    static_cast<QHBoxLayout *>(FErrorMaskPage->layout())->addLayout(column);
    FMaskGroups.push_back(g);
}

// The default of P39, 65535, has all 16 bits set, while that of P38, 1, has only bit 0. Both
// orders name each bit from 0 to 15 once; P39 puts bit 6 at the top and lists the rest downwards.
void THARTOstEchoTransmitterPrgWForm::AddPageTableErrorMaskGroups()
{
    AddErrorMaskGroup(39, 65535, tr("Error mask value (P39):"), tr("Allowed Field comm. error indication (P39)"),
                      "ErrorMaskValueSPE", {6, 15, 14, 13, 12, 11, 10, 9, 8, 7, 5, 4, 3, 2, 1, 0});
    AddErrorMaskGroup(38, 1, tr("Relay Error mask value (P38):"), tr("Allowed Relay error indication (P38)"),
                      "ErrorMaskP38ValueSPE", {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
}

// ------------------------------------------------------------ simulation

QStringList THARTOstEchoTransmitterPrgWForm::PageTableSimulationModes()
{
    return echoprgpages::Lines({"Off=0", "Triangle wave=1", "Fix value (P86)=2",
                                "Triangle wave - Simulation between parameter values P86, P87 with cycle time P85=3",
                                "Square signal - Simulation between parameter values P86, P87 with cycle time P85=4"});
}

// Replaces the group's default modes with aModes and selects mode 0 in place of the empty
// selection. The callbacks look up the engine at the time of the click, so the group can be built
// before an engine is there.
void THARTOstEchoTransmitterPrgWForm::BuildSimulationGroup(const QStringList &aModes)
{
    FSimGroup = new TEchoSimulationGroup(SpecialPage());
    FSimGroup->Frame()->SetOverAllTimeEditVisible(true);
    FSimGroup->Frame()->SimulationModeComboBox()->SetItems(aModes);
    FSimGroup->Frame()->SetSimMode(0);
    // The entries follow the member order of TActions: enter, exit, read, start. Exit and read
    // have the same type, so swapping them would compile and make each button do the other's job.
    FSimGroup->SetActions({
        [this](uint16_t aMode, uint16_t aCycleTime, float aLower, float aUpper) {
            THART_OstEchoTransmitter *e = EchoEngine();
            // The enter action has no argument for the overall time (P88), so it is taken from the
            // frame here.
            return e && e->PrepareEnterExitSimulationMode(aMode, aCycleTime, aLower, aUpper,
                                                          uint16_t(FSimGroup->Frame()->SimOverAllTime()));
        },
        [this] {
            THART_OstEchoTransmitter *e = EchoEngine();
            return e && e->PrepareExitSimulationMode();
        },
        [this] {
            THART_OstEchoTransmitter *e = EchoEngine();
            if (!e || !e->PrepareReadSimulationParameters())
                return false;
            // Comes after the preparation, because the marking goes by the engine's Checked flags.
            MarkSimulationParametersForRead();
            return true;
        },
        [this](TSystemStatus aState) { StartDeviceBatch(aState); },
    });
    if (auto *special = qobject_cast<QBoxLayout *>(SpecialPage()->layout()))
        special->insertWidget(0, FSimGroup);
}

// ------------------------------------------------------------ factory reset

QStringList THARTOstEchoTransmitterPrgWForm::ResetModes()
{
    return echoprgpages::Lines({"Restart=0", "Clear User Lock, Restart=1", "Clear User Lock, Load Defaults, Restart=2",
                                "P98=Default HWID, Reinit=3", "Reset Calibration Data=4",
                                "Overwrite USR Threshold with CAL=10", "Reset CAL and USR Threshold to FW defaults=11",
                                "Full Factory Reset=85"});
}

// Creates the group hidden; ApplyUserSecurityLevel shows it from level 127 on. FResetMode exists
// only after this call, and until then SelectedResetMode gives -1.
void THARTOstEchoTransmitterPrgWForm::BuildFactoryResetGroup(const QString &aSendCaption)
{
    FFactoryResetGroup = new QGroupBox(tr("Factory Reset"), SpecialPage());
    FFactoryResetGroup->setObjectName(QStringLiteral("FactoryResetGroup"));
    auto *reset = new QHBoxLayout(FFactoryResetGroup);
    reset->addWidget(new QLabel(tr("Reset mode:"), FFactoryResetGroup));
    FResetMode = new TMyBaseComboBox(FFactoryResetGroup);
    FResetMode->setObjectName(QStringLiteral("ResetModeComboBox"));
    FResetMode->SetCaptionValueMode(true);
    FResetMode->SetCaptionValueMultiValueSeparator(QStringLiteral(";"));
    FResetMode->SetItems(ResetModes());
    FResetMode->setCurrentIndex(0);
    reset->addWidget(FResetMode, 1);
    reset->addWidget(NewButton(this, aSendCaption, QStringLiteral("SendFactoryResetGomb"),
                                [this] { SendFactoryResetGombClick(); }));
    FFactoryResetGroup->hide();
    // Goes right below the simulation group, or to the top if that is not built yet. A simulation
    // group built later is itself inserted at 0, so the order on the page is the same either way.
    if (auto *special = qobject_cast<QBoxLayout *>(SpecialPage()->layout()))
        special->insertWidget(FSimGroup ? special->indexOf(FSimGroup) + 1 : 0, FFactoryResetGroup);
}

void THARTOstEchoTransmitterPrgWForm::SendFactoryResetGombClick()
{
    THART_OstEchoTransmitter *e = EchoEngine();
    const int mode = SelectedResetMode();
    // A negative mode means that no number could be read from the selection. It is stopped before
    // the cast, where -1 would become 255.
    if (e && mode >= 0 && e->PreapreFactoryResetWithOnlyMode(uint8_t(mode)))
        StartDeviceBatch(sys_stat_SendSettings);
}

// A caption may hold '=' itself ("P98=Default HWID, Reinit=3"): the value is after the last.
int THARTOstEchoTransmitterPrgWForm::SelectedResetMode() const
{
    if (!FResetMode)
        return -1;
    // With nothing selected the index is -1 and value() gives an empty text, whose conversion
    // fails, so the result is -1.
    const QString line = FResetMode->Items().value(FResetMode->currentIndex());
    bool ok = false;
    // For "P98=Default HWID, Reinit=3" this takes the "3". Without any "=" lastIndexOf gives -1
    // and the whole line is converted, so a bare "85" would pass as a number; the test for "="
    // below rejects it.
    const int mode = line.mid(line.lastIndexOf(QLatin1Char('=')) + 1).trimmed().toInt(&ok);
    return ok && line.contains(QLatin1Char('=')) ? mode : -1;
}

// ------------------------------------------------------------ simulation fields

void THARTOstEchoTransmitterPrgWForm::RefreshSimulationFieldsFromDevice()
{
    THART_OstEchoTransmitter *e = EchoEngine();
    if (!e)
        return;
    TParameterHolder *holder = ParameterHolder();
    for (int p = 84; p <= 88; ++p)
        if (const TParameterItem *item = holder ? holder->Parameters()->GetItemByPID(p) : nullptr;
            item && ParameterValueUnknown(*item))
            FSimGroup->ShowParameterNotRead(p);
        else
            ShowSimulationParameter(p, e->GetParam(p).Value);
}

// Takes only P84 to P88 with a finite value. The finite test must come before the casts, since
// converting NaN or infinity to int32_t is undefined. A false result means that the field was left
// alone.
bool THARTOstEchoTransmitterPrgWForm::ShowSimulationParameter(int aIndex, double aValue)
{
    if (aIndex < 84 || aIndex > 88 || !std::isfinite(aValue))
        return false;
    TSzimulaciosSettingsFrame *f = FSimGroup->Frame();
    switch (aIndex) {
    case 84: f->SetSimMode(int32_t(aValue)); break;
    case 85: f->SetSimCycleTime(int32_t(aValue)); break;
    case 86: f->SetSimLowerValue(aValue); break;
    case 87: f->SetSimUpperValue(aValue); break;
    // Only 88 can arrive here, since the range test above has excluded all other numbers.
    default: f->SetSimOverAllTime(int32_t(aValue)); break;
    }
    return true;
}

void THARTOstEchoTransmitterPrgWForm::SimulationUnitChanged(const QString &aUnit)
{
    FSimGroup->Frame()->SetSimParamsUnitsStr(aUnit);
}

// ------------------------------------------------------------ binding and events

void THARTOstEchoTransmitterPrgWForm::BindEchoPages(TVMT_OnOffWitRPanelListWTP_FrameV3 *aOCTFrame)
{
    TParameterHolderV3 *v3 = ParameterHolderV3();
    for (TErrorMaskGroup &g : FMaskGroups) {
        g.Spin->SetParameterHolder(v3);
        g.Holder->SetParameterHolder(v3);
        g.Holder->SetParameterHolderUsedOn(true);
    }
    aOCTFrame->SetLehetNullaKetOutElem(true);
    aOCTFrame->SetDelAllGombEnabled(true);
    aOCTFrame->SetMsgLabelVisible(false);
    aOCTFrame->SetParameterHolder(v3);
    aOCTFrame->SetValueConverter(ValueConverter());
    // The user columns' units (records of the window's own) are a length and a volume of the
    // device's units: read or not, held or not, as the length unit (P0) and the volume unit
    // (P2) are, so that a cut read does not show the definition's defaults as the device's.
    RepeatParameter(VMTUserDataParamNumbers[2], 0, false);
    RepeatParameter(VMTUserDataParamNumbers[3], 2, false);
    aOCTFrame->OnVMTItemChange = [this](QObject *) { VMTFrameChanged(); };
    aOCTFrame->OnVMTGetButton = [this](QObject *) { VMTFrameGetClick(); };
    aOCTFrame->OnVMTSendButton = [this](QObject *) { VMTFrameSendClick(); };
    aOCTFrame->OnVMTDelAllButton = [this](QObject *, bool &aDel) { VMTFrameDelAllClick(aDel); };

    FEchoFrm->OnGetButton = [this](QObject *) { EchoFrameGetGombEvent(FEchoFrm->AutoRefreshModeIndex()); };
    // The echo map's threshold buttons use the same handlers as the threshold page, so checks and
    // messages are the same on both.
    FEchoFrm->SetOnApplyThresholdSettingsToDevice([this](QObject *) { SendThresholdSettingsGombClick(); });
    FEchoFrm->SetOnReadThreshodSettingsFromDevice([this](QObject *) { RefreshThresholdSettingsGombClick(); });
    FEchoFrm->SetOnResetThresholdSettingsFromDevice([this](QObject *) { EchoFrameResetRequested(); });
    FEchoFrm->SetOnWriteEchoInfoParamsToDevice([this](QObject *) {
        if (THART_OstEchoTransmitter *e = EchoEngine(); e && e->PrepareWriteEchoInfoAllSelectedToDownloadParam())
            StartDeviceBatch(sys_stat_SendSettings);
    });
    FEchoFrm->SetShowNoiseSeriesOnInDiagram(false);
    if (THART_OstEchoTransmitter *e = EchoEngine()) {
        aOCTFrame->SetVMT_Holders(e->NewVMT_Table());
        aOCTFrame->SetVMT_DeviceInfo(e->DeviceIdentData());
        FEchoFrm->SetEchoInfoStorageHolder(e->EchoInfoStorageHolder());
        FEchoFrm->SetDeviceInfo(e->DeviceIdentData());
        FEchoFrm->SetEchoMapPossibleUseEnabled(true);
        // Narrows the permission just given to what the engine's fast page mode allows, so it has
        // to follow the line above.
        AllowEchoMapsByFastPageMode();
        if (TBaseThresholdCurveDescriptorSettings *d = e->EchoInfoStorageHolder()->ThresholdCurveDescriptorSettings()) {
            // Both pointers are kept for the destructor, which needs them to undo the
            // registration.
            FThresholdDescriptor = d;
            FThresholdDescriptorLink = new TBasePropertyHolderEventLink(this);
            // The descriptor can change by a device read or a file load; in either case its change
            // event refreshes lists and buttons from this one place.
            FThresholdDescriptorLink->SetOnChanged([this](QObject *) { ShowThresholdSetState(); });
            d->RegisterLink(FThresholdDescriptorLink);
        }
    }
    // Sets the first state directly, as no change may have been reported yet. It also runs without
    // an engine and then leaves the lists empty and the buttons disabled.
    ShowThresholdSetState();
}

THARTOstEchoTransmitterPrgWForm::~THARTOstEchoTransmitterPrgWForm()
{
    // The link is a child of the window and is deleted by the QObject destructor after this body,
    // so it is unregistered while it still exists.
    if (FThresholdDescriptor && FThresholdDescriptorLink)
        FThresholdDescriptor->UnRegisterLink(FThresholdDescriptorLink);
}

// The frames name no parameters of their own: the echo transmitters' are P40 (shape
// digits, table on/off and calculation mode in digit D), P41 to P45 and the OCT column
// settings.
void THARTOstEchoTransmitterPrgWForm::BindTankAndTableFrames(TDevTankSiloFrame *aTank,
                                                             TVMT_OnOffWitRPanelListWTP_FrameV3 *aOCT,
                                                             bool aCalcModeFixed)
{
    using echoprgpages::Lines;
    // Several controls share P40, each for its own part of the value, so a change of one concerns
    // the same parameter as the others.
    aTank->TartalyAlakzat()->CPHSettings()->SetParameterNumberID(40);
    aTank->TartalyAlakzatBValue()->CPHSettings()->SetParameterNumberID(40);
    aTank->VMTOnStateCheckBox()->CPHSettings()->SetParameterNumberID(40);
    // The tank page's table switch shows P40 as the device gave it, not the box's default.
    aTank->VMTOnStateCheckBox()->SetParameterHolder(ParameterHolderV3());
    // Dimension 0 is P41 and dimension 4 is P45.
    for (int i = 0; i < 5; ++i)
        aTank->TartalyDimenzio(i)->CPHSettings()->SetParameterNumberID(41 + i);

    TMyPHComboBoxForDTM *mode = aOCT->CalculationModeVMTOnOff();
    mode->CPHSettings()->SetParameterNumberID(40);
    mode->CPHSettings()->SetParameterDigit(pdst_DigitD);
    // With aCalcModeFixed the value name list is turned off and the items set on the next line are
    // the ones meant to show.
    mode->ValueComboBox()->SetUseValueNameList(!aCalcModeFixed);
    mode->ValueComboBox()->SetItems(Lines({"Formula (P40-46)=0", "OCT=1"}));
    mode->ValueObject()->setMinimumWidth(150); // "Formula (P40-46)" whole
    aOCT->VMTOnStateCheckBox()->CPHSettings()->SetParameterNumberID(40);
    aOCT->SourceOszlopSettingseComboBox()->SetItems(Lines({"Distance=1", "Level=2"}));
    aOCT->SourceUnitPHComboBox()->SetItems(Lines({"meter=45", "cm=48", "mm=49", "ft=44", "inch=47"}));
    aOCT->OutputOszlopSettingsComboBox()->SetItems(Lines({"Volume=1", "Ullage Volume=2"}));
    aOCT->OutputUnitPHComboBox()->SetItems(Lines({"litre=41", "m3=43", "hL=236", "million litre=245", "gallon=40",
                                                  "ft3=112", "barrel=46", "million gallon=246"}));
}

// Builds the items in three runs with values 0 to 8, 9 to 21 plus 121, and 100 to 108.
// aWithoutMakerWord only drops the word in front of the first nine; the values stay the same.
QStringList THARTOstEchoTransmitterPrgWForm::FlumeTypes(bool aWithoutMakerWord)
{
    using echoprgpages::Lines;
    QStringList lines;
    const QString maker = aWithoutMakerWord ? QString() : QStringLiteral("Ostrand ");
    // The value is the list's length before the entry is added: type 6 gets 0, type 4 gets 1 and
    // type 1, the last, gets 8. The order of the digits therefore fixes the values, and a tenth
    // digit would take 9, which the next run already uses.
    for (int digit : {6, 4, 8, 2, 7, 3, 9, 5, 1})
        lines << QStringLiteral("%1DRU-6R%2=%3").arg(maker).arg(digit).arg(lines.size());
    lines << Lines({"General PARSHALL flume=9", "PALMER-BOWLUS (D/2)=10", "PALMER-BOWLUS (D/3)=11",
                    "PALMER-BOWLUS (Rectangular)=12", "Khafagi Venturi=13", "Bottom-step weir=14",
                    "Suppressed rectangular or BAZIN weir=15", "Trapezoidal weir=16",
                    "Special trapezoidal (4:1) weir=17", "V-notch weir=18", "THOMSON (90°-notch) weir=19",
                    "Circular weir=20",
                    "General flow formula: Q[l/s] equal: 1000*P41*h^P42, h[m] (see programming guide)=21",
                    "General flow formula: Q[l/s] equal: 1000*P41*h^P42, h[P00:cb] (see programming guide)=121"});
    int value = 100;
    // Counts up from 100: 4 inches is 100, 6 inches is 101 and 24 inches is 108, which stays below
    // the separate 121 above.
    for (int inch : {4, 6, 8, 10, 12, 15, 18, 21, 24})
        lines << QStringLiteral("%1\" Palmer-Bowlus (D/2)=%2").arg(inch).arg(value++);
    return lines;
}

void THARTOstEchoTransmitterPrgWForm::ApplyUserSecurityLevel(uint8_t Value)
{
    THARTOstEchoV3PrgWForm::ApplyUserSecurityLevel(Value);
    FEchoFrm->SetUserSecurityLevel(Value);
    THART_OstEchoTransmitter *e = EchoEngine();
    // The simulation group is for levels from 17 on, and for a device that simulates.
    FSimGroup->setVisible(Value >= 17 || (e && e->SimulationIsActive()));
    // isHidden() also works while the window itself is not on screen yet. The fields are filled
    // from the engine first, and the one automatic read follows only if the special page is the
    // current one.
    if (!FSimGroup->isHidden()) {
        RefreshSimulationFieldsFromDevice();
        FSimGroup->ReadParametersOnFirstShow(PageControl()->currentWidget() == SpecialPage());
    }
    if (!e)
        return;
    const uint8_t factCal = TRemoteModeEnTypes{tRemMEnT_FactCalMode}.Bits();
    uint8_t modes = e->UserRemoteModeSettings().Bits();
    // Changes only the factory calibration flag: cleared below level 127, set from 127 on, with
    // the user's other modes kept. If the flag were 4, modes of 5 would become 1 at a low level
    // and 1 would become 5 at 127. The cast drops the upper bits that ~ brings in by widening to
    // int.
    modes = Value < 127 ? uint8_t(modes & ~factCal) : uint8_t(modes | factCal);
    e->SetUserRemoteModeSettings(TRemoteModeEnTypes::FromByte(modes));
    // Once shown, nothing hides it again.
    if (Value >= 127 && FFactoryResetGroup)
        FFactoryResetGroup->show();
}

// While the group is shown, the simulation parameters are first switched on in the engine and then
// marked in the container. The order matters, because the marking takes only parameters the engine
// has checked.
void THARTOstEchoTransmitterPrgWForm::BeforeFirstSettingsRead()
{
    THARTOstEchoV3PrgWForm::BeforeFirstSettingsRead();
    if (THART_OstEchoTransmitter *e = EchoEngine(); e && !FSimGroup->isHidden())
        e->CheckOnSimulationParameters();
    MarkSimulationParametersForRead();
}

// The same steps as before the first settings read, repeated for each parameter read so that the
// simulation values are not left out of later ones.
void THARTOstEchoTransmitterPrgWForm::BeforeParamsReadBatchStart()
{
    THARTOstEchoV3PrgWForm::BeforeParamsReadBatchStart();
    if (THART_OstEchoTransmitter *e = EchoEngine(); e && !FSimGroup->isHidden())
        e->CheckOnSimulationParameters();
    MarkSimulationParametersForRead();
}

void THARTOstEchoTransmitterPrgWForm::MarkSimulationParametersForRead()
{
    THART_OstEchoTransmitter *e = EchoEngine();
    TParameterHolder *holder = ParameterHolder();
    if (!e || !holder)
        return;
    // The list's selection for a read leaves them out (they are not ordinary parameters):
    // marked like the rest, a read that ends before them shows them not read rather than
    // what an earlier opening read.
    for (int p = 84; p <= 88; ++p)
        if (TParameterItem *item = holder->Parameters()->GetItemByPID(p); item && item->Used() && e->GetParam(p).Checked)
            item->SetCheckedForDownloadUpload(true);
}

void THARTOstEchoTransmitterPrgWForm::DoDeviceChangedPrgWF(QObject *Sender, uint8_t ChangedDeviceIndex,
                                                           TSystemStatus SystemState,
                                                           TRetryErrorMode &RetryReSendMode)
{
    THARTOstEchoV3PrgWForm::DoDeviceChangedPrgWF(Sender, ChangedDeviceIndex, SystemState, RetryReSendMode);
    // After command 170 or 171 the addressing fields are shown anew. DoDeviceErrorPrgWF does the
    // same, so they are also refreshed when one of these commands ends in an error.
    if (THART_OstEchoTransmitter *e = EchoEngine(); e && (e->FCmdReceived == 170 || e->FCmdReceived == 171))
        UpdateAddressingFields();
}

void THARTOstEchoTransmitterPrgWForm::DoDeviceErrorPrgWF(QObject *Sender, uint8_t ChangedDeviceIndex,
                                                         TSystemStatus SystemState, TRetryErrorMode &RetryReSendMode)
{
    THARTOstEchoV3PrgWForm::DoDeviceErrorPrgWF(Sender, ChangedDeviceIndex, SystemState, RetryReSendMode);
    if (THART_OstEchoTransmitter *e = EchoEngine(); e && (e->FCmdReceived == 170 || e->FCmdReceived == 171))
        UpdateAddressingFields();
}

void THARTOstEchoTransmitterPrgWForm::DoOneDeviceCMDStart(QObject *Sender, uint8_t Dev_index_send_cmd,
                                                          uint8_t dev_batch_count_num, TSystemStatus SystemStatus)
{
    THARTOstEchoV3PrgWForm::DoOneDeviceCMDStart(Sender, Dev_index_send_cmd, dev_batch_count_num, SystemStatus);
    // Tells the echo frame that a batch runs. DoOneDeviceCMDEnd and DoOneDeviceCMDEndCancel both
    // report the end, so a new way of ending a batch has to call BatchEnded too.
    echopagebatch::BatchStarted(FEchoFrm);
}

void THARTOstEchoTransmitterPrgWForm::DoOneDeviceCMDEnd(QObject *Sender, bool ProgressEnd_EndError)
{
    THARTOstEchoV3PrgWForm::DoOneDeviceCMDEnd(Sender, ProgressEnd_EndError);
    echopagebatch::BatchEnded(FEchoFrm);
}

void THARTOstEchoTransmitterPrgWForm::DoOneDeviceCMDEndCancel(QObject *Sender, uint8_t DevIndex, uint8_t Count,
                                                              uint8_t Index)
{
    THARTOstEchoV3PrgWForm::DoOneDeviceCMDEndCancel(Sender, DevIndex, Count, Index);
    // A cancelled batch ends here and must release the echo frame just as a finished one does.
    echopagebatch::BatchEnded(FEchoFrm);
}

void THARTOstEchoTransmitterPrgWForm::UpdateDeviceStatusPanelFromHART_ErrANDStat()
{
    THARTOstEchoV3PrgWForm::UpdateDeviceStatusPanelFromHART_ErrANDStat();
    // The reply of 180 brought the simulation values themselves.
    if (THART_OstEchoTransmitter *e = EchoEngine(); e && e->FCmdReceived == 180)
        for (int p = 84; p <= 88; ++p)
            ShowSimulationParameter(p, e->GetParam(p).Value);
}

// Here the values come from the container and not from the engine. An unknown item is shown as not
// read, and where GetPValue returns false the field keeps what it has.
void THARTOstEchoTransmitterPrgWForm::RefreshAllParameterItems()
{
    THARTOstEchoV3PrgWForm::RefreshAllParameterItems();
    if (TParameterHolder *flat = ParameterHolder()) {
        float value = 0;
        for (int p = 84; p <= 88; ++p)
            if (const TParameterItem *item = flat->Parameters()->GetItemByPID(p); item && ParameterValueUnknown(*item))
                FSimGroup->ShowParameterNotRead(p);
            else if (flat->Parameters()->GetPValue(uint16_t(p), value))
                ShowSimulationParameter(p, (p == 86 || p == 87) ? double(value) : std::trunc(double(value)));
    }
    // Follows the base refresh, so that the boxes take the state the number row has after it: a
    // mask whose number cannot be edited cannot be changed through its boxes either.
    for (TErrorMaskGroup &g : FMaskGroups)
        g.BoxGroup->setEnabled(g.Spin->isEnabled());
}
