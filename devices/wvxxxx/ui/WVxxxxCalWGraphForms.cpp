/*
 * Leads the user through the sensor calibration of a WVxxxx transmitter on four tab pages: sensor
 * information, attention, sensor change and calibration. Device commands are gathered in the
 * engine's batch list and started by RunBatch; the replies fill the parameter holder and
 * calibration table and can start further reads. A point is measured by polling:
 * StartValueMeasurement sets a flag, and at the polling end EvaluateMeasurement uses it to decide
 * whether the point is written. AttentionYesClick may set the damping to zero, and done keeps the
 * window open while the batch of StartExitBatch leaves the calibration mode and puts the damping
 * back.
 */
#include "WVxxxxCalWGraphForms.h"

#include "BaseWizardCalWinForms.h"
#include "DeviceStatusBar.h"
#include "DeviceUserPasswordUnlockForms.h"
#include "DeviceWaitingAltForms.h"
#include "DialogService.h"
#include "HARTOstGeneric.h"
#include "HARTOstWxxxxx.h"
#include "HARTOstWxxxxxMBlock.h"
#include "MyFlatLabels.h"
#include "ParameterDeviceReply.h"
#include "ParameterHolder.h"
#include "StabilizingWaitForms.h"
#include "ValueStatisticClass.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr uint16_t CalParDamping = 20;
constexpr uint16_t CalDigitWhole = 1111;

// A parameter label of the sensor information, "%0.3f" with its unit.
TMyLabel *CalSensorInfoLabel(QWidget *aParent, int32_t aParam)
{
    auto *label = new TMyLabel(aParent);
    label->setObjectName(QStringLiteral("P%1_Label").arg(aParam, 2, 10, QLatin1Char('0')));
    label->SetParameterIDNum(aParam);
    label->SetParameterCustomFormatModeOn(true);
    label->SetParameterCustomFormatSettings(QStringLiteral("%0.3f"));
    label->SetParameterShowDimUnit(true);
    label->setMinimumWidth(110);
    return label;
}

QPushButton *CalToggleButton(const QString &aCaption, const char *aName, QWidget *aParent)
{
    auto *b = new QPushButton(aCaption, aParent);
    b->setObjectName(QString::fromLatin1(aName));
    b->setCheckable(true);
    // In a dialog an auto-default button can be pressed by Enter; switching that off keeps Enter
    // from answering a Yes/No question by accident.
    b->setAutoDefault(false);
    b->setMinimumWidth(90);
    return b;
}

QWidget *NewCalPage(QTabWidget *aPages, const char *aName, const QString &aTab)
{
    auto *page = new QWidget(aPages);
    page->setObjectName(QString::fromLatin1(aName));
    aPages->addTab(page, aTab);
    return page;
}

QLabel *CalWrappedText(const QString &aText, QWidget *aParent)
{
    auto *label = new QLabel(aText, aParent);
    label->setWordWrap(true);
    return label;
}

} // namespace

// ============================================================ texts

QString TWVxxxxCalWGraphForm::TemperatureUnitText(uint8_t aCode, const QString &aOther)
{
    // 32 and 33 are the HART unit codes for Celsius and Fahrenheit. Any other code keeps the text
    // passed in, so a unit such as mV comes through unchanged.
    switch (aCode) {
    case 32: return QStringLiteral("°C");
    case 33: return QStringLiteral("°F");
    default: return aOther;
    }
}

QString TWVxxxxCalWGraphForm::AttentionText()
{
    return tr("This function is for periodic calibration of the sensor!\r\nYou want to change critical parameters of "
              "the measurement system. Are you sure to continue?\r\nIf you want change the calibration and the "
              "critical parameters, click on \"Yes\" button, then press \"Next\" button. If not, click on \"No\" to "
              "exit!");
}

QString TWVxxxxCalWGraphForm::SensorChangeText()
{
    return tr("In case of calibration, after sensor replacement, please handle first calibration with high priority! "
              "In the event of initial calibration, click on the \"Yes\" button. In this case, all parameters and "
              "counters related to the sensor will be reset to default.\r\nYou should press \"No\" button, in case it "
              "is not the first calibration!\r\nTo continue click \"Next\" button.");
}

QString TWVxxxxCalWGraphForm::DampingMigratedText(int32_t aSeconds)
{
    return tr("The current damping value (%1 sec) of the calibration process is migrated to zero seconds!\r\nThe "
              "value is normally the calibration process is completed automatically be restored to the original "
              "value (%2 sec)!")
        .arg(aSeconds)
        .arg(aSeconds);
}

QString TWVxxxxCalWGraphForm::DampingRestoredText(int32_t aSeconds)
{
    return tr("Damping time value is successfully restored (%1 sec)!").arg(aSeconds);
}

QString TWVxxxxCalWGraphForm::LineBusyText()
{
    return tr("The line is busy with another exchange, nothing was sent to the device!\r\nPlease try again.");
}

QString TWVxxxxCalWGraphForm::PollingRefusedText()
{
    return tr("The measurement could not start, nothing was sent to the device!\r\nThe network's log tells why; "
              "please try again.");
}

QString TWVxxxxCalWGraphForm::NotStableText()
{
    return tr("The measured value is not stabile!\r\nPlease check the sensor (clean if necessary) and try again!\r\nIf "
              "the error still exists, the sensor may need replacing.");
}

QString TWVxxxxCalWGraphForm::TargetDifferenceText(float aTolerance)
{
    return tr("The target value and the sensor value must not differ greater than ± %1 from each other!")
        .arg(QString::number(double(aTolerance), 'f', 1));
}

// ============================================================ creation

TWVxxxxCalWGraphForm::TWVxxxxCalWGraphForm(QObject *AOwner, TParameterHolder *aParameterHolder, QWidget *parent)
    : TGenericCalWGraphForm(AOwner, aParameterHolder, parent)
{
    setObjectName(QStringLiteral("TWVxxxxCalWGraphForm"));
    BuildPages();
    for (TMyLabel *label : FSensorInfoLabels)
        label->SetParametersHolder(aParameterHolder);
    // -1 means the damping was not touched; any other value is the one to restore on exit.
    FOldDampingValue = -1;
    FValueStatisztika = new TValueListStatisticClass(this);
    CalTableHolder()->SetExtraUnitStr(QStringLiteral("mV"));
    FPollingLinks = new THARTNetworkEventLinks(this);
    // The sensor-info page opens first without a page change: Apply starts as it would
    // show there, disabled.
    SetApplyButtonToApply();
}

TWVxxxxCalWGraphForm::~TWVxxxxCalWGraphForm()
{
    // The holder comes from outside and may live on, so the labels let go of it before they are
    // destroyed.
    for (TMyLabel *label : FSensorInfoLabels)
        label->SetParametersHolder(nullptr);
    // The time limit is a setting of the network, not of this window; left on, it would outlast
    // the window.
    if (TBaseHARTNetwork *network = HARTNetwork())
        network->SetDevicePollingUserMaxTimerMode(false, 0);
    // Deleted and cleared before the handlers go, so a polling event arriving in between finds
    // null and not a dead form.
    delete FStabilizingWaitForm;
    FStabilizingWaitForm = nullptr;
    // Done in this destructor, since a virtual call made from the base destructor would no longer
    // reach RemoveNetworkHandlers of this class.
    ReleaseNetworkHandlers();
}

void TWVxxxxCalWGraphForm::BuildPages()
{
    // ---- sensor information
    auto *info = new QGridLayout(SensorInfoGroupBox());
    FSensorInfoLayout = info;
    // Builds one titled box with a row per pair of caption and parameter number, and adds each
    // label to FSensorInfoLabels so that the constructor and destructor can attach and detach them
    // together.
    auto group = [&](const QString &aTitle, const char *aName, std::initializer_list<std::pair<QString, int32_t>> rows) {
        auto *box = new QGroupBox(aTitle, SensorInfoGroupBox());
        box->setObjectName(QString::fromLatin1(aName));
        auto *form = new QGridLayout(box);
        int line = 0;
        for (const auto &[caption, param] : rows) {
            TMyLabel *label = CalSensorInfoLabel(box, param);
            FSensorInfoLabels << label;
            if (!caption.isEmpty())
                form->addWidget(new QLabel(caption, box), line, 0);
            form->addWidget(label, line++, 1);
        }
        return box;
    };
    info->addWidget(group(tr("Temperature of the Sensor"), "SensorTemperatureGroup",
                          {{tr("Minimum:"), 66}, {tr("Maximum:"), 65}, {tr("Current:"), 64}}),
                    0, 0);
    CalibrationCounterGroup = group(tr("Sensor Calibration Counter"), "CalibrationCounterGroup", {{QString(), 70}});
    info->addWidget(CalibrationCounterGroup, 0, 1);
    AfterLastCalibrationGroup = group(tr("After last Calibration"), "AfterLastCalibrationGroup",
                                      {{tr("Run Time:"), 72}, {tr("Slope:"), 76}, {tr("Offset:"), 77}});
    info->addWidget(AfterLastCalibrationGroup, 1, 0);
    AfterLastSensorChangeGroup = group(tr("After last Sensor Change"), "AfterLastSensorChangeGroup",
                                       {{tr("Run Time:"), 71}, {tr("Slope:"), 74}, {tr("Offset:"), 75}});
    info->addWidget(AfterLastSensorChangeGroup, 1, 1);
    auto *buttons = new QHBoxLayout;
    auto button = [&](const QString &aCaption, const char *aName) {
        auto *b = new QPushButton(aCaption, SensorInfoGroupBox());
        b->setObjectName(QString::fromLatin1(aName));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    RefreshSensorInfoGomb = button(tr("Refresh Sensor Info"), "RefreshSensorInfoGomb");
    ShowCalibrationDataGomb = button(tr("Show Calibration Data"), "ShowCalibrationDataGomb");
    ResetTimerGomb = button(tr("Reset Timer"), "ResetTimerGomb");
    buttons->addStretch(1);
    info->addLayout(buttons, 3, 0, 1, 2);
    auto *status = new QHBoxLayout;
    status->addWidget(new QLabel(tr("Calibration status:"), SensorInfoGroupBox()));
    CalibrationStatusText = new QLabel(SensorInfoGroupBox());
    CalibrationStatusText->setObjectName(QStringLiteral("CalibrationStatusText"));
    // Without this the label would not paint its background, and the green or red that
    // ShowCalibrationState puts in the palette would not be seen.
    CalibrationStatusText->setAutoFillBackground(true);
    CalibrationStatusText->setMargin(3);
    status->addWidget(CalibrationStatusText, 1);
    info->addLayout(status, 4, 0, 1, 2);
    info->setRowStretch(5, 1);
    connect(RefreshSensorInfoGomb, &QPushButton::clicked, this, [this] { ReadSensorInfo(); });
    connect(ShowCalibrationDataGomb, &QPushButton::clicked, this, [this] { ShowCalibrationDataOnly(); });
    connect(ResetTimerGomb, &QPushButton::clicked, this, [this] { ResetSensorLifetimeTimer(); });

    QTabWidget *pages = Calibration_PageControl();
    // ---- attention
    AttentionTabSheet = NewCalPage(pages, "AttentionTabSheet", tr("Attention"));
    auto *attention = new QVBoxLayout(AttentionTabSheet);
    attention->addWidget(NewCalPageHeader(tr("Sensor Calibration - Attention!"), AttentionTabSheet));
    auto *attentionTitle = new QLabel(tr("Attention!"), AttentionTabSheet);
    QFont bold = attentionTitle->font();
    bold.setBold(true);
    attentionTitle->setFont(bold);
    attention->addWidget(attentionTitle);
    attention->addWidget(CalWrappedText(AttentionText(), AttentionTabSheet));
    auto *attentionButtons = new QHBoxLayout;
    AttentionYesGomb = CalToggleButton(tr("Yes"), "AttentionYesGomb", AttentionTabSheet);
    AttentionNoGomb = CalToggleButton(tr("No"), "AttentionNoGomb", AttentionTabSheet);
    attentionButtons->addStretch(1);
    attentionButtons->addWidget(AttentionYesGomb);
    attentionButtons->addWidget(AttentionNoGomb);
    attentionButtons->addStretch(1);
    attention->addLayout(attentionButtons);
    attention->addStretch(1);
    // A second click on a checkable button would release it, so the handler presses it again. This
    // comes before AttentionYesClick, which may release it when the user cancels or the start is
    // refused.
    connect(AttentionYesGomb, &QPushButton::clicked, this, [this] {
        AttentionNoGomb->setChecked(false);
        AttentionYesGomb->setChecked(true);
        AttentionYesClick();
    });
    connect(AttentionNoGomb, &QPushButton::clicked, this, [this] {
        AttentionYesGomb->setChecked(false);
        AttentionNoGomb->setChecked(true);
        done(devwin::mrCancel);
    });

    // ---- sensor change
    SensorCsereTabSheet = NewCalPage(pages, "SensorCsereTabSheet", tr("Sensor change"));
    auto *change = new QVBoxLayout(SensorCsereTabSheet);
    change->addWidget(NewCalPageHeader(tr("Sensor Calibration - Step 1."), SensorCsereTabSheet));
    change->addWidget(new QLabel(tr("This is an initial calibration?"), SensorCsereTabSheet));
    auto *changeButtons = new QHBoxLayout;
    SensorCsereYesGomb = CalToggleButton(tr("Yes"), "SensorCsereYesGomb", SensorCsereTabSheet);
    SensorCsereNoGomb = CalToggleButton(tr("No"), "SensorCsereNoGomb", SensorCsereTabSheet);
    changeButtons->addStretch(1);
    changeButtons->addWidget(SensorCsereYesGomb);
    changeButtons->addWidget(SensorCsereNoGomb);
    changeButtons->addStretch(1);
    change->addLayout(changeButtons);
    change->addWidget(CalWrappedText(SensorChangeText(), SensorCsereTabSheet));
    change->addStretch(1);
    connect(SensorCsereYesGomb, &QPushButton::clicked, this, [this] { SensorCsereChoice(true); });
    connect(SensorCsereNoGomb, &QPushButton::clicked, this, [this] { SensorCsereChoice(false); });

    // ---- calibration (the members fill it below its header)
    CalibrationTabSheet = NewCalPage(pages, "CalibrationTabSheet", tr("Calibration"));
    auto *calibration = new QVBoxLayout(CalibrationTabSheet);
    CalibrationHeader = NewCalPageHeader(tr("Sensor Calibration - Step 2."), CalibrationTabSheet);
    CalibrationHeader->setObjectName(QStringLiteral("CalibrationHeader"));
    calibration->addWidget(CalibrationHeader);

    // Connected after the tabs were added, so that building them does not run the page handlers.
    // Pages are compared by pointer, which still holds when a tab is inserted or moved.
    connect(pages, &QTabWidget::currentChanged, this, [this, pages](int index) {
        QWidget *page = pages->widget(index);
        if (page == AttentionTabSheet)
            AttentionTabSheetShow();
        else if (page == SensorCsereTabSheet)
            SensorCsereTabSheetShow();
        else if (page == CalibrationTabSheet)
            CalibrationTabSheetShow();
        else if (page == SensorInfoTabSheet()) {
            SetApplyButtonToApply();
            if (FCalPointSavedOK) {
                FCalPointSavedOK = false;
                ReadSensorInfo();
            }
        }
    });
}

QWidget *TWVxxxxCalWGraphForm::ActivePage() const { return Calibration_PageControl()->currentWidget(); }

void TWVxxxxCalWGraphForm::SetActivePage(QWidget *aPage) { Calibration_PageControl()->setCurrentWidget(aPage); }

int32_t TWVxxxxCalWGraphForm::HolderWholeValue(int32_t aParam) const
{
    const TParameterHolder *holder = ParameterHolder();
    return holder ? holder->Parameters()->GetPValueATDigitInteger(uint16_t(aParam), CalDigitWhole) : -1;
}

// ============================================================ network

void TWVxxxxCalWGraphForm::InstallNetworkHandlers()
{
    BindPollingEvents();
    TGenericCalWGraphForm::InstallNetworkHandlers();
    // The port panel keeps the whole port name: a long one widens the window.
    QLabel *port = DeviceStatusBar()->Panel(TDeviceStatusBar::PortPanel);
    port->setMinimumWidth(std::max(port->minimumWidth(), port->sizeHint().width()));
}

void TWVxxxxCalWGraphForm::RemoveNetworkHandlers()
{
    UnbindPollingEvents();
    TGenericCalWGraphForm::RemoveNetworkHandlers();
}

// The callbacks are filled in before the links are registered, so the network never meets a
// half-filled set. The handlers keep only the arguments they need; the elapsed time, for one,
// becomes a yes or no.
void TWVxxxxCalWGraphForm::BindPollingEvents()
{
    FPollingLinks->FOnPollingStart = [this](QObject *s, int32_t) { DoPollingStart(s); };
    FPollingLinks->FOnPollingProgress = [this](QObject *s, int32_t, int32_t, int32_t state) {
        DoPollingProgress(s, state);
    };
    FPollingLinks->FOnPollingMaxTimerProgress = [this](QObject *s, uint32_t remaining, uint32_t elapsed) {
        DoPollingMaxTimerProgress(s, remaining, elapsed != 0);
    };
    FPollingLinks->FOnPollingEnd = [this](QObject *s) { DoPollingDeviceEnd(s); };
    FPollingLinks->FOnPollingError = [this](QObject *s, const QString &, int32_t) { DoPollingDeviceError(s); };
    FPollingLinks->FOnNoMorePollingError = [this](QObject *s, int32_t) { DoPollingNoMoreDeviceError(s); };
    if (TBaseHARTNetwork *network = HARTNetwork())
        network->RegisterLink(FPollingLinks);
}

// The reverse order of BindPollingEvents: unregister first, then empty the callbacks, so the
// network has no chance to call an empty one. The callbacks are emptied even when there is no
// network left.
void TWVxxxxCalWGraphForm::UnbindPollingEvents()
{
    if (TBaseHARTNetwork *network = HARTNetwork())
        network->UnRegisterLink(FPollingLinks);
    FPollingLinks->FOnPollingStart = nullptr;
    FPollingLinks->FOnPollingProgress = nullptr;
    FPollingLinks->FOnPollingMaxTimerProgress = nullptr;
    FPollingLinks->FOnPollingEnd = nullptr;
    FPollingLinks->FOnPollingError = nullptr;
    FPollingLinks->FOnNoMorePollingError = nullptr;
}

// Starts the commands gathered in the engine's batch list and returns whether they were accepted.
// After a refusal by the network it tells the user itself, so callers only have to undo their own
// flags.
bool TWVxxxxCalWGraphForm::RunBatch(TSystemStatus aState, const QString &aTitle)
{
    TBaseHARTNetwork *network = HARTNetwork();
    if (!network)
        return false;
    if (!aTitle.isEmpty())
        DeviceHozzaferesForm()->SetMessageTitle(aTitle);
    // Taken before the start is tried, because the attempt may change it; it picks between the
    // line-busy text and the general one.
    const bool busy = network->ExchangeInFlight() || network->OneDeviceCmdInProgress();
    if (network->StartSingleBatchCommandList(MyDeviceSAddress(), aState))
        return true;
    // Refused (the network logs why): nothing was sent. The user is told and may try
    // again; without a batch running the window is usable.
    if (!network->OneDeviceCmdInProgress()) {
        FFormFirstShow = false;
        EndWait();
    }
    if (busy)
        ShowStartRefused(false);
    else
        QueueMessageDlg(this, tr("The request could not start, nothing was sent to the device!"), mtWarning, {mbOK});
    return false;
}

void TWVxxxxCalWGraphForm::ShowStartRefused(bool aPolling)
{
    QueueMessageDlg(this, aPolling ? PollingRefusedText() : LineBusyText(), mtWarning, {mbOK});
}

// ============================================================ reading

void TWVxxxxCalWGraphForm::ContinueAfterStatusRead()
{
    // Puts the parameter read and the calibration table read into one batch. If no parameter was
    // selected, the table is still read.
    THART_OstGeneric *ost = OstEngine();
    if (!ost)
        return;
    SelectSensorInfoParameters();
    if (ost->GetParamCheckedNum() > 0)
        ost->AddBatchTo_ParamsRDBatch();
    ost->AddBatchTo_CalTableReadBatch();
    RunBatch(sys_stat_ReadCalData);
}

// Marks the parameters to read: those in use that belong to the info and calibration groups, and
// numbers 20, 22 and 23, which are read whatever their group. AttentionYesClick later needs 20,
// the damping, from the holder.
void TWVxxxxCalWGraphForm::SelectSensorInfoParameters()
{
    THART_OstGeneric *ost = OstEngine();
    const TParameterHolder *holder = ParameterHolder();
    if (!ost || !holder)
        return;
    ost->ClearParamTableChecked();
    const TParameterItems *items = holder->Parameters();
    for (int32_t i = 0; i < items->Count(); ++i) {
        const TParameterItem *item = items->GetItem(i);
        if (!item->Used())
            continue;
        const int32_t number = item->ParameterNumberID();
        const TParamItemBesorolasType group = item->ParamGroup();
        // The range test guards the cast to eight bits, where 256 would turn into 0 and mark the
        // wrong parameter.
        if (group == pt_Info || group == pt_Calibrate || group == pt_UserCalibrate || number == 20 || number == 22
            || number == 23)
            if (number >= 0 && number <= 255)
                ost->SetParamChecked(uint8_t(number), true);
    }
}

void TWVxxxxCalWGraphForm::ReadSensorInfo()
{
    THART_OstGeneric *ost = OstEngine();
    if (!ost)
        return;
    SelectSensorInfoParameters();
    if (ost->GetParamCheckedNum() <= 0)
        return;
    ost->PrepareParamReadBatch();
    RunBatch(sys_stat_ReadCalData);
}

void TWVxxxxCalWGraphForm::ReadCalTable()
{
    THART_OstGeneric *ost = OstEngine();
    if (!ost)
        return;
    ost->PrepareCalTableReadBatch();
    RunBatch(sys_stat_ReadCalData);
}

// Copies one calibration point from the engine into the table, after a reply (aFull) or after a
// failed write. The call that fetches the point also fills in total, the device's number of
// points.
void TWVxxxxCalWGraphForm::UpdateCalTableItemFromDevice(uint8_t aIndex, bool aFull)
{
    THART_OstGeneric *ost = OstEngine();
    if (!ost)
        return;
    uint8_t total = 0;
    const THART_OstGenSENSItem item = ost->GetSensorCalibItem(aIndex, total);
    TCalTableHolder *table = CalTableHolder();
    // After a good reply the table takes the device's size, position and units, and the point
    // counts as downloaded. The size is set first, so the index finds its row.
    if (aFull) {
        table->SetTableSize(total);
        if (table->UpdateItemNewPoz(aIndex, item.Index, item.UnCal, item.Dim, item.Output, item.Dim, item.Extra,
                                    item.ExtraDim))
            if (TCalTableOneItem *updated = table->GetItem(aIndex))
                updated->SetItemOkDownloaded();
        return;
    }
    // After a failure the table may only grow and keeps its own units; the value is marked not
    // valid, so that the point is not taken for a stored one.
    if (table->GetCount() < total)
        table->SetTableSize(total);
    if (table->UpdateItem(aIndex, item.UnCal, table->SourceUnitStr(), item.Output, table->TargetUnitStr(), item.Extra,
                          table->ExtraUnitStr()))
        if (TCalTableOneItem *updated = table->GetItem(aIndex))
            updated->SetValueOkValid(false);
}

// ============================================================ replies

void TWVxxxxCalWGraphForm::DoDeviceChangedPrgWF(QObject *, uint8_t, TSystemStatus, TRetryErrorMode &)
{
    // Sorts a good reply by its command number: 130 concerns the calibration mode, 131 and 132 a
    // parameter, 150 and 151 a table point, 152 the deletion of points. The two status displays
    // are brought up to date for each reply, whatever the command.
    THART_OstGeneric *ost = OstEngine();
    if (!ost)
        return;
    ShowCalibrationState(ost->DeviceCalibratingStatetOK());
    ShowRemoteCalModeState(ost->DeviceIsCalMode());
    switch (ost->FCmdReceived) {
    case 130:
        // Next opens only while the attention page is still shown; a late reply must not change
        // the buttons of another page.
        if (ost->DeviceIsCalMode() && ActivePage() == AttentionTabSheet) {
            NextGomb()->setEnabled(true);
            BackGomb()->setEnabled(true);
            FOnlySeeCalibrationData = false;
            AttentionYesGomb->setChecked(true);
        }
        break;
    case 131:
    case 132: {
        TParameterHolder *holder = ParameterHolder();
        TParameterItem *item = holder ? holder->Parameters()->GetItemByPID(ost->FLastRDWRIndex) : nullptr;
        if (item) {
            // A copy is changed here, so the engine keeps the unit text it received.
            THART_OstGenericParamItem reply = ost->GetParam(ost->FLastRDWRIndex);
            reply.Dim = TemperatureUnitText(reply.DimCode, reply.Dim);
            ApplyDeviceReplyToItem(*item, reply);
        }
        break;
    }
    case 150:
    case 151: UpdateCalTableItemFromDevice(ost->FLastRDWRIndex, true); break;
    case 152:
        // 255 stands for the whole table; that case is handled in DoOneDeviceCMDEnd by reading the
        // table again.
        if (ost->FLastRDWRIndex != 255 && CalTableHolder()->DelItem(ost->FLastRDWRIndex)) {
            uint8_t total = 0;
            // Called only for total; point 0 itself is not used. The table then takes the number
            // of points the device still has.
            ost->GetSensorCalibItem(0, total);
            CalTableHolder()->SetTableSize(total);
        }
        break;
    default: break;
    }
}

void TWVxxxxCalWGraphForm::DoDeviceErrorPrgWF(QObject *, uint8_t, TSystemStatus, TRetryErrorMode &RetryReSendMode)
{
    THART_OstGeneric *ost = OstEngine();
    if (!ost)
        return;
    ShowCalibrationState(ost->DeviceCalibratingStatetOK());
    ShowRemoteCalModeState(ost->DeviceIsCalMode());
    const uint8_t code = ost->LastResponseCodes().ResponsesCMD;
    switch (ost->FCmdReceived) {
    case 130: {
        // A locked device or response code 7 points to the password, so the text mentions it;
        // other codes ask only for a check of the device.
        const QString text = ost->DeviceIsLocked() || code == 7
                                 ? tr("Unable to enter the calibration mode!\r\nCheck the entered password, device.")
                                 : tr("Unable to enter the calibration mode!\r\nCheck the device.");
        QueueMessageDlg(this, text, mtWarning, {mbOK});
        AttentionYesGomb->setChecked(false);
        RetryReSendMode = rt_errMode_EndError;
        break;
    }
    case 151:
        // The point is refreshed and marked not valid for every error of command 151, but only
        // code 6 brings a message and ends the attempts; otherwise the retry mode is left as it
        // came in.
        UpdateCalTableItemFromDevice(ost->FLastRDWRIndex, false);
        if (code == 6) {
            RetryReSendMode = rt_errMode_EndError;
            QueueMessageDlg(this, tr("Failed to save the calibration point\r\nPlease check the device and the sensor!"),
                            mtWarning, {mbOK});
        }
        break;
    default: break;
    }
}

void TWVxxxxCalWGraphForm::DoOneDeviceCMDEnd(QObject *Sender, bool ProgressEnd_EndError)
{
    THART_OstGeneric *ost = OstEngine();
    // Command and index are copied before the base runs, as it may start another exchange that
    // overwrites them in the engine.
    const int lastCommand = ost ? ost->FCmdReceived : -1;
    const uint8_t lastIndex = ost ? ost->FLastRDWRIndex : 0;
    TGenericCalWGraphForm::DoOneDeviceCMDEnd(Sender, ProgressEnd_EndError);
    if (!ost)
        return;
    ShowCalibrationState(ost->DeviceCalibratingStatetOK());
    // Follow-up reads start only after success: a deletion with index 255 concerns the whole
    // table, and command 153 changes the sensor information, so what is shown must be fetched
    // again.
    if (!ProgressEnd_EndError) {
        if (lastCommand == 152 && lastIndex == 255)
            ReadCalTable();
        else if (lastCommand == 153)
            ReadSensorInfo();
    }
    ShowRemoteCalModeState(ost->DeviceIsCalMode());
}

void TWVxxxxCalWGraphForm::DoRemoteModeEntered()
{
    DeviceStatusBar()->SetPanelText(TDeviceStatusBar::SparePanel, tr("Remote calibration mode: ON"));
}

// ============================================================ entering calibration mode

void TWVxxxxCalWGraphForm::AttentionYesClick()
{
    // Prepares the way into calibration mode and sends it as one batch: the damping set to zero if
    // it is not, then the mode command and a status request. Next is opened by the reply to
    // command 130, or here if the device is already in the mode.
    THART_OstGeneric *ost = OstEngine();
    if (!ost)
        return;
    // Leftovers would be sent along, and the test for an empty list further down would not tell
    // whether there is anything to do.
    ost->ClearBatchList();
    if (ost->DeviceIsLocked()) {
        TOpenDevicePasswordForm dialog(this, true);
        dialog.SetPasswordHide(true);
        if (dialog.exec() != QDialog::Accepted) {
            NextGomb()->setEnabled(false);
            BackGomb()->setEnabled(true);
            AttentionYesGomb->setChecked(false);
            AttentionNoGomb->setChecked(false);
            return;
        }
        ost->SetPassword(dialog.Password());
    }
    const int32_t damping = HolderWholeValue(CalParDamping);
    // A damping of 10 is stored as 10 and set to zero; 0 needs no change and -1 is unknown. The
    // last test matters on a second Yes: the stored value must not be replaced once the device has
    // been changed.
    const bool forcesDamping = damping != 0 && damping != -1 && FOldDampingValue == -1;
    if (forcesDamping) {
        FOldDampingValue = damping;
        DialogService().MessageDlg(DampingMigratedText(damping), mtWarning, {mbOK});
        ost->ClearParamTableChecked();
        ost->SetParam(CalParDamping, 0);
        ost->SetParamChecked(CalParDamping, true);
        ost->PrepareParamWriteBatch(); // enters and leaves remote mode for the write
    }
    // No mode command is sent here, so no reply to 130 will open Next; it is opened directly. A
    // damping write can still be waiting in the list.
    if (ost->DeviceIsCalMode()) {
        NextGomb()->setEnabled(true);
        BackGomb()->setEnabled(true);
        FOnlySeeCalibrationData = false;
        AttentionYesGomb->setChecked(true);
        ShowRemoteCalModeState(true);
    } else {
        // Entering comes after the damping write, because that write leaves remote mode at its end
        // and would otherwise undo the entry.
        ost->AddBatchTo_EnterFactCalMode();
        ost->AddBatchTo_GetDeviceStatusBatch();
    }
    if (ost->IsBatchListEmpty())
        return;
    if (RunBatch(sys_stat_EnterAnyRemoteMode, tr("Entering the calibration mode of the device...")))
        return;
    // Nothing was written: the damping is the device's own again, and Yes asks anew.
    if (forcesDamping)
        FOldDampingValue = -1;
    AttentionYesGomb->setChecked(false);
    NextGomb()->setEnabled(ost->DeviceIsCalMode());
}

// ============================================================ measuring

void TWVxxxxCalWGraphForm::StartValueMeasurement(bool aDampingCheck)
{
    // Measures in one of two ways. Without aDampingCheck, a single polling cycle is run and its
    // value stored; with it, polling goes on for up to FBeallasIdo and the values must settle.
    // Both end in DoPollingDeviceEnd.
    TBaseHARTNetwork *network = HARTNetwork();
    if (!network)
        return;
    const bool polling = network->GetPollingStateIsProgress();
    if (!aDampingCheck) {
        if (polling)
            return;
        // Set before the start: the cycle may end inside it. A refused start (the
        // line busy) leaves no store pending for a later polling end.
        FOneCycleStoreModeAktiv = true;
        network->SetPollingNoWindowModeEnabled(true);
        network->AddItemToPollingList(MyDeviceSAddress());
        if (!network->DevicePollingOn_ONECycle()) {
            FOneCycleStoreModeAktiv = false;
            ShowStartRefused(true);
        }
        return;
    }
    if (polling) {
        // The store follows when the running refresh ends.
        FOneCycleStoreModeAktiv = true;
        network->DevicesPollingStop();
        return;
    }
    // Old samples are cleared and the watch flag is set before the start, since DoPollingStart
    // does nothing without the flag and may be called from inside the start.
    FOneCycleModeAktiv = false;
    FBeallasOkState = false;
    FValueStatisztika->InitState();
    FBeallasFigyelesAktiv = true;
    network->SetPollingNoWindowModeEnabled(true);
    // At least 1 is passed on: a negative number cast to unsigned would become a huge limit, -1
    // for instance 4294967295.
    network->SetDevicePollingUserMaxTimerMode(true, uint32_t(std::max(FBeallasIdo, 1)));
    network->AddItemToPollingList(MyDeviceSAddress());
    if (network->DevicePollingOn_ATNoWindowModeEnabled())
        return;
    FBeallasFigyelesAktiv = false;
    network->SetDevicePollingUserMaxTimerMode(false, 0);
    ShowStartRefused(true);
}

// Only a settling watch locks the window and shows the countdown; other polling passes unnoticed.
// The form is created once and used again for later watches.
void TWVxxxxCalWGraphForm::DoPollingStart(QObject *)
{
    if (!FBeallasFigyelesAktiv)
        return;
    SetWindowEnabled(false);
    if (!FStabilizingWaitForm) {
        FStabilizingWaitForm = new TStabilizingWaitForm(this);
        // A settling watch ends with its time limit: no abort is offered for it.
        FStabilizingWaitForm->SetAbortGombVisible(false);
    }
    FStabilizingWaitForm->UpdateTimerValue(uint32_t(std::max(FBeallasIdo, 0)));
    FStabilizingWaitForm->show();
}

void TWVxxxxCalWGraphForm::DoPollingProgress(QObject *, int32_t aPollingState)
{
    THART_OstGeneric *ost = OstEngine();
    const THART_GenericMeasBlock *block = ost ? ost->MeasBlock() : nullptr;
    if (!block)
        return;
    ShowMeasuredValue(block->PVUnit(), aPollingState, block->PV());
}

// Moves the countdown on. When the limit is reached the window is freed, but the watch flag stays
// set, because the result is judged only when DoPollingDeviceEnd arrives.
void TWVxxxxCalWGraphForm::DoPollingMaxTimerProgress(QObject *, uint32_t aRemaining, bool aElapsed)
{
    if (!FBeallasFigyelesAktiv)
        return;
    if (aElapsed) {
        SetWindowEnabled(true);
        CloseStabilizingWaitForm();
        if (isVisible() && isEnabled())
            activateWindow();
        return;
    }
    if (FStabilizingWaitForm)
        FStabilizingWaitForm->UpdateTimerValue(aRemaining);
}

// The countdown form refuses every close but its owner's: it ends with the wait.
void TWVxxxxCalWGraphForm::CloseStabilizingWaitForm()
{
    if (FStabilizingWaitForm)
        FStabilizingWaitForm->Close();
}

void TWVxxxxCalWGraphForm::DoPollingDeviceError(QObject *)
{
    if (TBaseHARTNetwork *network = HARTNetwork())
        network->DevicesPollingStop();
}

void TWVxxxxCalWGraphForm::DoPollingDeviceEnd(QObject *)
{
    if (FOneCycleModeAktiv)
        FValueStatisztika->InitState();
    // The window is freed, the countdown closed and the time limit lifted before the evaluation,
    // which may open a message box or start the write.
    SetWindowEnabled(true);
    CloseStabilizingWaitForm();
    if (TBaseHARTNetwork *network = HARTNetwork())
        network->SetDevicePollingUserMaxTimerMode(false, 0);
    EvaluateMeasurement();
}

// Writes the point at FAktItemRDWRIndex to the device. FFirstCalibrationModeOn carries the answer
// from the sensor change page, and the outcome comes back as command 151.
void TWVxxxxCalWGraphForm::WriteActualItem(bool aLearnForm)
{
    THART_OstGeneric *ost = OstEngine();
    if (!ost)
        return;
    ost->PrepareCalTableOneItemWriteBatch(FAktItemRDWRIndex, aLearnForm, FFirstCalibrationModeOn);
    RunBatch(sys_stat_SendCalData);
}

// Decides what a finished measurement leads to. A settled watch writes the point, an unsettled one
// brings the message, and a single-cycle store depends on the target tolerance alone. With no flag
// set, an ordinary polling end changes nothing.
void TWVxxxxCalWGraphForm::EvaluateMeasurement()
{
    const bool settled = FValueStatisztika->CheckBeallasIsOK();
    if (settled && FBeallasFigyelesAktiv) {
        // Each flag is cleared before it is acted on, because a message box runs the event loop
        // and another polling end could come in meanwhile.
        FBeallasFigyelesAktiv = false;
        WriteActualItem(true);
        return;
    }
    if (FBeallasFigyelesAktiv) {
        FBeallasFigyelesAktiv = false;
        DialogService().MessageDlg(NotStableText(), mtWarning, {mbOK});
        activateWindow();
        return;
    }
    if (FOneCycleStoreModeAktiv) {
        FOneCycleStoreModeAktiv = false;
        if (FTargetSensorValueOK)
            WriteActualItem(true);
        else
            DialogService().MessageDlg(TargetDifferenceText(FValueTargetMegengedettElteres), mtWarning, {mbOK});
    }
}

// ============================================================ pages

void TWVxxxxCalWGraphForm::AttentionTabSheetShow()
{
    // Each visit starts with both answers released and Next closed, so the user has to press Yes
    // again even if the device is already in calibration mode.
    NextGomb()->setEnabled(false);
    BackGomb()->setEnabled(true);
    AttentionYesGomb->setChecked(false);
    AttentionNoGomb->setChecked(false);
    SetApplyButtonToApply();
    const THART_OstGeneric *ost = OstEngine();
    ShowRemoteCalModeState(ost && ost->DeviceIsCalMode());
}

void TWVxxxxCalWGraphForm::SensorCsereTabSheetShow()
{
    NextGomb()->setEnabled(SensorCsereYesGomb->isChecked() || SensorCsereNoGomb->isChecked());
    BackGomb()->setEnabled(true);
    SetApplyButtonToApply();
}

// Sets both buttons, so just one is down whichever was clicked. The answer decides the kind of
// write in WriteActualItem and the kind of reset in ResetSensorLifetimeTimer.
void TWVxxxxCalWGraphForm::SensorCsereChoice(bool aYes)
{
    SensorCsereYesGomb->setChecked(aYes);
    SensorCsereNoGomb->setChecked(!aYes);
    FFirstCalibrationModeOn = SensorCsereYesGomb->isChecked();
    NextGomb()->setEnabled(SensorCsereYesGomb->isChecked() || SensorCsereNoGomb->isChecked());
}

// Puts back the header text stored by ShowCalibrationDataOnly once the page is opened for a
// calibration. Clearing the stored text makes this happen once.
void TWVxxxxCalWGraphForm::CalibrationTabSheetShow()
{
    if (!FOnlySeeCalibrationData && !FSensorCalibStep02Str.isEmpty()) {
        CalibrationHeader->setText(FSensorCalibStep02Str);
        FSensorCalibStep02Str.clear();
    }
}

void TWVxxxxCalWGraphForm::ShowCalibrationDataOnly()
{
    // Set before the page change, which runs CalibrationTabSheetShow; with the flag still off that
    // would put the old header back at once.
    FOnlySeeCalibrationData = true;
    FSensorCalibStep02Str = CalibrationHeader->text();
    CalibrationHeader->setText(tr("Sensor Calibration - Calibration Data"));
    SetActivePage(CalibrationTabSheet);
}

// Anything but Yes leaves the device alone. After a successful command 153, DoOneDeviceCMDEnd
// reads the sensor information again, so nothing is refreshed here.
void TWVxxxxCalWGraphForm::ResetSensorLifetimeTimer()
{
    THART_OstGeneric *ost = OstEngine();
    if (!ost)
        return;
    if (DialogService().MessageDlg(tr("Are you sure you want to reset of the sensor lifetime timer?"), mtWarning,
                                   {mbYes, mbCancel})
        != mrYes)
        return;
    if (FFirstCalibrationModeOn)
        ost->PrepareClearSensorInfoFirstCalibBatch();
    else
        ost->PrepareClearSensorInfoClearOnlyBatch();
    RunBatch(sys_stat_SendCalData);
}

// ============================================================ status displays

void TWVxxxxCalWGraphForm::ShowCalibrationState(bool aOk)
{
    QPalette palette = CalibrationStatusText->palette();
    palette.setColor(QPalette::Window, aOk ? QColor(Qt::green) : QColor(Qt::red));
    // Black is set explicitly, so the text stays readable on green and red under a theme with
    // light text.
    palette.setColor(QPalette::WindowText, Qt::black);
    CalibrationStatusText->setPalette(palette);
    CalibrationStatusText->setText(aOk ? tr("OK!") : tr("Is not correct, please check calibration data!"));
}

void TWVxxxxCalWGraphForm::ShowRemoteCalModeState(bool aOn)
{
    DeviceStatusBar()->SetPanelText(TDeviceStatusBar::SparePanel, aOn ? tr("Remote calibration mode: ON") : QString());
}

void TWVxxxxCalWGraphForm::SetApplyButtonToApply()
{
    if (ApplyGomb()->text() != tr("Apply"))
        ApplyGomb()->setText(tr("Apply"));
    ApplyGomb()->setEnabled(false);
}

void TWVxxxxCalWGraphForm::SetApplyButtonToClose()
{
    if (ApplyGomb()->text() != tr("Close"))
        ApplyGomb()->setText(tr("Close"));
    ApplyGomb()->setEnabled(false);
}

// ============================================================ closing

// A modified calibration is never given up without the question, also when every
// point of the table still shows as downloaded (a point taken up for a new measurement
// keeps its old values until it is stored). A point not downloaded is shown on the
// calibration page meanwhile.
bool TWVxxxxCalWGraphForm::AskBeforeModifiedExit()
{
    if (!CalTableHolder()->TableAllItemsOk())
        SetActivePage(CalibrationTabSheet);
    return true;
}

bool TWVxxxxCalWGraphForm::IsCalibrationIncomplete()
{
    if (CalTableHolder()->TableAllItemsOk())
        return false;
    SetActivePage(CalibrationTabSheet);
    return true;
}

// Gathers what is needed to leave the calibration mode and restore the damping. True tells done to
// keep the window open, which also holds for a refused start; false means there is nothing to wait
// for.
bool TWVxxxxCalWGraphForm::StartExitBatch()
{
    THART_OstGeneric *ost = OstEngine();
    if (!ost || FExitBatchDone)
        return false;
    ost->ClearBatchList();
    if (ost->DeviceIsCalMode() || ost->DeviceIsRemoteMode()) {
        if (FCancelOn)
            ost->AddBatchTo_ExitRemoteModeWithCancel();
        else
            ost->AddBatchTo_ExitRemoteMode();
        FCloseFormProgressing = true;
    }
    // The write enters and leaves remote mode itself.
    if (FOldDampingValue != -1 && HolderWholeValue(CalParDamping) != FOldDampingValue) {
        // Reached only when the two values differ: with 10 stored and 0 in the holder, 10 is
        // written back; if the holder already shows 10, no write is needed.
        ost->ClearParamTableChecked();
        ost->SetParam(CalParDamping, FOldDampingValue);
        ost->SetParamChecked(CalParDamping, true);
        ost->AddBatchTo_ParamsWRBatch();
        FCloseFormProgressing = true;
        DeviceHozzaferesForm()->SetFixMessageOneCycle(tr("Damping time value is being restored..."));
    }
    if (ost->IsBatchListEmpty())
        return false;
    // Set before the start, so that a close triggered by the end of the batch already finds it.
    FExitBatchDone = true;
    if (!RunBatch(sys_stat_ExitAnyRemoteMode, tr("Exit the calibration mode of the device..."))) {
        // Refused: the device is still in the mode; the window stays for another close.
        FExitBatchDone = false;
        FCloseFormProgressing = false;
    }
    return true;
}

// Closing can take two passes. The first asks, and if StartExitBatch has something to send it
// returns with the window still open; the second, after the batch, finds FExitBatchDone set and
// closes without asking again.
void TWVxxxxCalWGraphForm::done(int r)
{
    if (!isVisible()) {
        TGenericCalWGraphForm::done(r);
        return;
    }
    if (FExitBatchDone) {
        // The exit batch of the first close has run: nothing more to leave or restore.
        FormClose();
        QDialog::done(r);
        return;
    }
    if (!FormCloseQuery())
        return;
    FormClose();
    if (StartExitBatch())
        return; // the window goes once the exit batch has ended
    QDialog::done(r);
}

bool TWVxxxxCalWGraphForm::CanCloseAfterRemoteExit()
{
    // Without a changed damping the window can go at once. Otherwise the message comes first, and
    // its answer calls done, which takes the short way because FExitBatchDone is set.
    if (FOldDampingValue == -1)
        return true;
    // Told once the exchange has returned; the window goes after the answer.
    QueueMessageDlg(this, DampingRestoredText(FOldDampingValue), mtInformation, {mbOK},
                    [this](TModalResult) { done(devwin::mrCancel); });
    return false;
}
