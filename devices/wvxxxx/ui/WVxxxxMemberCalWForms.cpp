/*
 * Calibration wizards for three devices over a shared part, which adds a measuring and a finished
 * page. Showing a page sets its buttons; polling then brings samples that update the texts, the
 * trend bar and two flags: FTargetSensorValueOK for closeness to the target and FBeallasOkState
 * for a settled value. FAktItemRDWRIndex and FAktTargetValue name the point being calibrated and
 * must be set before storing starts. After a save, CheckCalDataSaved queues a message whose answer
 * chooses the next page. The device classes differ in their points, tolerances and conditions for
 * storing.
 */
#include "WVxxxxMemberCalWForms.h"

#include "BaseWizardCalWinForms.h"
#include "CalibrationTableBTframeU.h"
#include "DeviceWaitingAltForms.h"
#include "DialogService.h"
#include "HARTOstGeneric.h"
#include "HARTOstWxxxxxMBlock.h"
#include "MyBaseComboBox.h"
#include "MyFlatLabels.h"
#include "MySpinEdit.h"
#include "ParameterHolder.h"
#include "StatusLed.h"
#include "ValueStatisticClass.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Value fields start with "-", meaning nothing measured or read yet. Filling the background must
// be switched on, because a child label is otherwise transparent and the colours set by CalPaint
// would not show.
QLabel *CalValueText(QWidget *aParent, const char *aName)
{
    auto *label = new QLabel(QStringLiteral("-"), aParent);
    label->setObjectName(QString::fromLatin1(aName));
    label->setFrameShape(QFrame::StyledPanel);
    label->setAutoFillBackground(true);
    label->setMinimumWidth(140);
    label->setMargin(2);
    return label;
}

// The label's own palette is copied and only two roles are replaced. Black text is set along with
// the background so that the value stays readable on red, yellow and green under a dark desktop
// theme too.
void CalPaint(QLabel *aText, const QColor &aBackground)
{
    QPalette palette = aText->palette();
    palette.setColor(QPalette::Window, aBackground);
    palette.setColor(QPalette::WindowText, Qt::black);
    aText->setPalette(palette);
}

QString CalTemperatureUnit(const THART_OstWxxxxxMeasBlock &aBlock)
{
    return TWVxxxxCalWGraphForm::TemperatureUnitText(aBlock.GetTempUnitCode(), aBlock.GetTempUnit());
}

// QString::number writes '.' as the decimal sign in every locale and rounds to the given digits:
// 7.126 with 2 decimals gives "7.13".
QString CalFixed(float aValue, int aDecimals) { return QString::number(double(aValue), 'f', aDecimals); }

} // namespace

// ============================================================ shared member part

TWVxxxxMemberCalWForm::TWVxxxxMemberCalWForm(QObject *AOwner, TParameterHolder *aParameterHolder,
                                             float aTrendBarFactor, float aTrendValueMaximum, QWidget *parent)
    : TWVxxxxCalWGraphForm(AOwner, aParameterHolder, parent), FTrendBarFactor(aTrendBarFactor),
      FTrendValueMaximum(aTrendValueMaximum)
{
    QTabWidget *pages = Calibration_PageControl();
    CalibrationTabSheet2 = new QWidget(pages);
    CalibrationTabSheet2->setObjectName(QStringLiteral("CalibrationTabSheet2"));
    pages->addTab(CalibrationTabSheet2, tr("Measuring"));
    auto *measure = new QVBoxLayout(CalibrationTabSheet2);
    MeasureHeader = NewCalPageHeader(tr("Sensor Calibration - Step 3."), CalibrationTabSheet2);
    MeasureHeader->setObjectName(QStringLiteral("MeasureHeader"));
    measure->addWidget(MeasureHeader);
    // The shared rows start at 10 so that each device can put its own rows above them, from 0 on.
    // Rows 10 to 12 of column 3 belong to the trend bar, and empty grid rows take no height for
    // fields.
    FMeasureLayout = new QGridLayout;
    measure->addLayout(FMeasureLayout);
    SensorValueText = CalValueText(CalibrationTabSheet2, "SensorValueText");
    SensorTempText = CalValueText(CalibrationTabSheet2, "SensorTempText");
    FMeasureLayout->addWidget(new QLabel(tr("Sensor Value:"), CalibrationTabSheet2), 10, 0);
    FMeasureLayout->addWidget(SensorValueText, 10, 1);
    FMeasureLayout->addWidget(new QLabel(tr("Sensor temperature:"), CalibrationTabSheet2), 11, 0);
    FMeasureLayout->addWidget(SensorTempText, 11, 1);
    StateLed = new TStatusLed(CalibrationTabSheet2);
    StateLed->setObjectName(QStringLiteral("StateLed"));
    StateLed->SetOffColor(Qt::darkGray);
    FMeasureLayout->addWidget(StateLed, 10, 2);
    TrendBar = new QProgressBar(CalibrationTabSheet2);
    TrendBar->setObjectName(QStringLiteral("TrendBar"));
    TrendBar->setOrientation(Qt::Vertical);
    // The range matches what TrendBarPosition returns, with 50 as the resting position for no
    // trend.
    TrendBar->setRange(0, 100);
    TrendBar->setValue(50);
    TrendBar->setTextVisible(false);
    TrendBar->setFixedWidth(18);
    TrendBar->setMinimumHeight(60);
    FMeasureLayout->addWidget(TrendBar, 10, 3, 3, 1);
    FMeasureLayout->setColumnStretch(4, 1);

    auto *controls = new QHBoxLayout;
    RefreshGomb = new QPushButton(tr("Refresh measure value"), CalibrationTabSheet2);
    RefreshGomb->setObjectName(QStringLiteral("RefreshGomb"));
    // In a dialog an auto-default button can be pressed by Enter. Switching that off keeps Enter
    // in a field from starting a refresh or a store.
    RefreshGomb->setAutoDefault(false);
    AutoRefreshCheck = new QCheckBox(tr("Auto cycle Refresh  On"), CalibrationTabSheet2);
    AutoRefreshCheck->setObjectName(QStringLiteral("AutoRefreshCheck"));
    DampingCheck = new QCheckBox(tr("Damping check On"), CalibrationTabSheet2);
    DampingCheck->setObjectName(QStringLiteral("DampingCheck"));
    DampingCheck->setChecked(true);
    StoreGomb = new QPushButton(tr("Store actual measured value"), CalibrationTabSheet2);
    StoreGomb->setObjectName(QStringLiteral("StoreGomb"));
    StoreGomb->setAutoDefault(false);
    controls->addWidget(RefreshGomb);
    controls->addWidget(AutoRefreshCheck);
    controls->addWidget(DampingCheck);
    controls->addStretch(1);
    controls->addWidget(StoreGomb);
    measure->addLayout(controls);
    measure->addStretch(1);

    FinishedTabSheet = new QWidget(pages);
    FinishedTabSheet->setObjectName(QStringLiteral("FinishedTabSheet"));
    pages->addTab(FinishedTabSheet, tr("Finished"));
    auto *finished = new QVBoxLayout(FinishedTabSheet);
    FinishedHeader = NewCalPageHeader(tr("Sensor Calibration - The Calibration is finished..."), FinishedTabSheet);
    finished->addWidget(FinishedHeader);
    FinishedText = new QLabel(
        tr("The calibration was completed successfully!\r\nCheck out the new calibration data table."),
        FinishedTabSheet);
    FinishedText->setObjectName(QStringLiteral("FinishedText"));
    FinishedText->setWordWrap(true);
    finished->addWidget(FinishedText);
    finished->addStretch(1);

    connect(AutoRefreshCheck, &QCheckBox::toggled, this, [this] { AutoRefreshToggled(); });
    connect(RefreshGomb, &QPushButton::clicked, this, [this] { RefreshClick(); });
    // Unticking ends a running supervision at once. Ticking needs no action, since StoreClick
    // reads the box when the next measurement starts.
    connect(DampingCheck, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            StopSettlingSupervision();
    });
    connect(StoreGomb, &QPushButton::clicked, this, [this] { StoreClick(); });
    connect(ApplyGomb(), &QPushButton::clicked, this, [this] { ApplyClick(); });
    // The members' own steps come before the wizard's.
    disconnect(NextGomb(), &QPushButton::clicked, nullptr, nullptr);
    disconnect(BackGomb(), &QPushButton::clicked, nullptr, nullptr);
    // Every earlier connection of both clicked signals has been removed, so the wizard's step runs
    // only through this handler. Left connected, it would run in addition to the member's step and
    // one click could move two pages.
    connect(NextGomb(), &QPushButton::clicked, this, [this] {
        if (!MemberNext())
            NextGombClick();
    });
    connect(BackGomb(), &QPushButton::clicked, this, [this] {
        if (!MemberBack())
            BackGombClick();
    });
    // Only the two pages added here are handled; the wizard's own pages match neither branch.
    // Comparing widgets instead of index numbers keeps this right if tabs are inserted before
    // them.
    connect(pages, &QTabWidget::currentChanged, this, [this, pages](int index) {
        if (pages->widget(index) == CalibrationTabSheet2)
            MeasurePageShow();
        else if (pages->widget(index) == FinishedTabSheet)
            FinishedPageShow();
    });
}

void TWVxxxxMemberCalWForm::SetupStatistic()
{
    // The trend maximum is the device's own, handed over by its constructor: 14 for the WVR600,
    // 1000 for the WVB600 and 20 for the WVQ600. InitState comes last, after the window sizes are
    // set.
    FValueStatisztika->SetTrendWindowSize(4);
    FValueStatisztika->SetTrendValueMaximum(FTrendValueMaximum);
    FValueStatisztika->SetListMaxWindowSize(10);
    FValueStatisztika->InitState();
}

QVBoxLayout *TWVxxxxMemberCalWForm::CalibrationLayout() const
{
    // Gives a null pointer if the page has a layout of another kind. The device constructors use
    // the result unchecked, so the calibration page must keep its vertical layout.
    return qobject_cast<QVBoxLayout *>(CalibrationTabSheet->layout());
}

// A rising trend lowers the bar value and a falling one raises it. A trend of 10 with factor 3
// gives 50 - 30 = 20; -20 with factor 4 gives 130, which is cut to 100. A value that is not finite
// is caught before the conversion to int, which would be undefined for it.
int TWVxxxxMemberCalWForm::TrendBarPosition(float aTrendPercent, float aFactor)
{
    const double scaled = std::nearbyint(double(aTrendPercent) * double(aFactor)); // halves to even
    if (!std::isfinite(scaled))
        return 50;
    return int(std::clamp(50.0 - scaled, 0.0, 100.0));
}

// An invalid colour is the answer for any other state and tells ShowPollingState to switch the
// lamp off. States 3 and 4 are the green ones, and they are also the states in which a sample is
// taken.
QColor TWVxxxxMemberCalWForm::PollingStateColor(int32_t aPollingState)
{
    switch (aPollingState) {
    case 1: return Qt::yellow;
    case 2: return Qt::darkGreen;
    case 3:
    case 4: return Qt::green;
    case 5:
    case 6: return Qt::red;
    default: return QColor();
    }
}

// With the cycle on, the refresh button latches: pressed means running and released means stopped.
// With it off, it is a plain push button for one cycle, so a leftover pressed state is removed.
void TWVxxxxMemberCalWForm::AutoRefreshToggled()
{
    RefreshGomb->setCheckable(AutoRefreshCheck->isChecked());
    if (!AutoRefreshCheck->isChecked())
        RefreshGomb->setChecked(false);
}

// Closed during continuous polling so that the user can neither leave the page nor change the
// damping check midway. UpdateStoreButton may open the store button again on its own while the
// cycle still runs.
void TWVxxxxMemberCalWForm::SetMeasureControlsEnabled(bool aEnabled)
{
    StoreGomb->setEnabled(aEnabled);
    DampingCheck->setEnabled(aEnabled);
    BackGomb()->setEnabled(aEnabled);
}

// One button serves three actions: a single cycle, the start of continuous polling and its stop. A
// checkable button has already changed its state when clicked arrives, so isChecked() here tells
// what the user wants now.
void TWVxxxxMemberCalWForm::RefreshClick()
{
    TBaseHARTNetwork *network = HARTNetwork();
    if (!network)
        return;
    // The cycle box is locked as long as continuous polling is meant to run, because changing it
    // would change the button's meaning underway. Releasing the refresh button is the click that
    // unlocks it.
    if (AutoRefreshCheck->isEnabled() && AutoRefreshCheck->isChecked())
        AutoRefreshCheck->setEnabled(false);
    else if (!AutoRefreshCheck->isEnabled() && AutoRefreshCheck->isChecked() && !RefreshGomb->isChecked())
        AutoRefreshCheck->setEnabled(true);
    network->SetPollingNoWindowModeEnabled(true);
    network->AddItemToPollingList(MyDeviceSAddress());
    // The settled state belongs to one series of samples, so it is dropped whenever a new poll is
    // asked for.
    FBeallasOkState = false;
    if (!AutoRefreshCheck->isChecked()) {
        FOneCycleModeAktiv = true;
        if (!network->DevicePollingOn_ONECycle())
            ShowStartRefused(true);
        return;
    }
    // The button takes the result of the start, so a refused start does not leave it looking
    // pressed. The statistics are emptied first to keep samples of an earlier run out of the
    // settling check.
    if (RefreshGomb->isChecked()) {
        FValueStatisztika->InitState();
        const bool started = network->DevicePollingOn_ATNoWindowModeEnabled();
        RefreshGomb->setChecked(started);
        if (!started)
            ShowStartRefused(true);
        // The controls are closed only if polling is really in progress. After a refused start
        // they stay usable.
        if (network->GetPollingStateIsProgress()) {
            SetMeasureControlsEnabled(false);
            FOneCycleModeAktiv = false;
        }
        return;
    }
    // This is the click that released the button. The controls are opened before the stop is
    // requested, without waiting for DoPollingDeviceEnd, which opens them again.
    RefreshGomb->setChecked(false);
    SetMeasureControlsEnabled(true);
    network->DevicesPollingStop();
}

void TWVxxxxMemberCalWForm::StoreClick() { StartValueMeasurement(DampingCheck->isChecked()); }

// Polling can also end without a click, so everything RefreshClick locked is released here too.
// The button is unchecked before the condition is tested, because the cycle box is unlocked only
// with the button released.
void TWVxxxxMemberCalWForm::DoPollingDeviceEnd(QObject *Sender)
{
    TWVxxxxCalWGraphForm::DoPollingDeviceEnd(Sender);
    SetMeasureControlsEnabled(true);
    RefreshGomb->setChecked(false);
    if (!AutoRefreshCheck->isEnabled() && AutoRefreshCheck->isChecked() && !RefreshGomb->isChecked())
        AutoRefreshCheck->setEnabled(true);
    BackGomb()->setEnabled(true);
}

// Besides setting the lamp, the result tells the caller whether this state brings a usable sample:
// true for 3 and 4 only. Other states must not feed the statistics.
bool TWVxxxxMemberCalWForm::ShowPollingState(int32_t aPollingState)
{
    const QColor colour = PollingStateColor(aPollingState);
    if (colour.isValid()) {
        StateLed->SetOnColor(colour);
        StateLed->SetOn(true);
    } else {
        StateLed->SetOn(false);
    }
    return aPollingState == 3 || aPollingState == 4;
}

// The measuring block has to be of the expected class to give a temperature. With no engine or
// another block the old text stays.
void TWVxxxxMemberCalWForm::ShowTemperature()
{
    const THART_OstGeneric *ost = OstEngine();
    const auto *block = ost ? qobject_cast<const THART_OstWxxxxxMeasBlock *>(ost->GetMeasBlock()) : nullptr;
    if (!block)
        return;
    SensorTempText->setText(QStringLiteral("%1 %2").arg(CalFixed(block->GetTempValue(), 1), CalTemperatureUnit(*block)));
}

void TWVxxxxMemberCalWForm::ShowTargetCheck(QLabel *aText, float aValue)
{
    const float tolerance = FValueTargetMegengedettElteres;
    const bool outside = aValue >= FAktTargetValue + tolerance || aValue <= FAktTargetValue - tolerance;
    if (outside) {
        FTargetSensorValueOK = false;
        CalPaint(aText, Qt::red);
    } else {
        FTargetSensorValueOK = true;
        CalPaint(aText, FBeallasOkState ? QColor(Qt::green) : QColor(Qt::yellow));
    }
}

// The texts follow every call, while the statistics take the value only in a sampling state. The
// settling check needs the value added before it, and the store button is judged last, when both
// flags are up to date.
void TWVxxxxMemberCalWForm::ShowMeasuredValue(const QString &aUnit, int32_t aPollingState, float aValue)
{
    SensorValueText->setText(QStringLiteral("%1 %2").arg(CalFixed(aValue, 2), aUnit));
    ShowTemperature();
    ShowTargetCheck(SensorValueText, aValue);
    if (ShowPollingState(aPollingState)) {
        FValueStatisztika->AddORRefreshValue(aValue);
        TrendBar->setValue(TrendBarPosition(FValueStatisztika->GetTrendPercentValue(), FTrendBarFactor));
        FBeallasOkState =
            FValueStatisztika->CheckBeallasIsOK(FAktTargetValue, FBeallasMegengedettElteres, 10, 0);
    }
    UpdateStoreButton();
}

// The button is steered only while the damping check, the cycle box and the pressed refresh button
// are all on. Otherwise its state is left to SetMeasureControlsEnabled. In a cycle it opens when
// the value is both near the target and settled, and closes again as soon as one of the two is
// lost.
void TWVxxxxMemberCalWForm::UpdateStoreButton()
{
    const bool running = DampingCheck->isChecked() && AutoRefreshCheck->isChecked() && RefreshGomb->isChecked();
    if (!running)
        return;
    if (FBeallasOkState && FTargetSensorValueOK)
        StoreGomb->setEnabled(true);
    else if (StoreGomb->isEnabled())
        StoreGomb->setEnabled(false);
}

bool TWVxxxxMemberCalWForm::CalTableComplete() const { return CalTableHolder()->TableAllItemsOk(); }

// A complete table turns the apply button into a close button, and FCalModify is cleared because
// no point is left unfinished. CalTableComplete is overridden by the WVQ600, so the answer differs
// by device.
void TWVxxxxMemberCalWForm::UpdateApplyOnCalibrationPage()
{
    if (CalTableComplete()) {
        SetApplyButtonToClose();
        ApplyGomb()->setEnabled(true);
        FCalModify = false;
    } else {
        SetApplyButtonToApply();
    }
}

// The button closes the window from the finished page, or from the calibration page with a
// complete table. Anywhere else this handler does nothing.
void TWVxxxxMemberCalWForm::ApplyClick()
{
    if (ActivePage() == FinishedTabSheet || (ActivePage() == CalibrationTabSheet && CalTableComplete()))
        done(devwin::mrOk);
}

// Each visit starts a new series: old samples and the old reading are dropped. Next stays closed
// since this page is left forward by a saved point, through CheckCalDataSaved.
void TWVxxxxMemberCalWForm::MeasurePageShow()
{
    BackGomb()->setEnabled(true);
    NextGomb()->setEnabled(false);
    FValueStatisztika->InitState();
    SensorValueText->setText(QStringLiteral("-"));
    SetApplyButtonToApply();
}

// The device status is asked for again only if the engine does not yet report the calibrating
// state as good. Without an engine the page still opens and can be closed.
void TWVxxxxMemberCalWForm::FinishedPageShow()
{
    BackGomb()->setEnabled(true);
    NextGomb()->setEnabled(false);
    SetApplyButtonToClose();
    ApplyGomb()->setEnabled(true);
    const THART_OstGeneric *ost = OstEngine();
    if (ost && !ost->DeviceCalibratingStatetOK())
        RequestDeviceStatus();
}

// True means the step is done here, and the wizard's NextGombClick is then skipped. False passes
// the click on, so an override must not return true without changing the page.
bool TWVxxxxMemberCalWForm::MemberNext()
{
    // Only looking at the data: Next goes on to calibrating.
    if (FOnlySeeCalibrationData && ActivePage() == CalibrationTabSheet) {
        SetActivePage(AttentionTabSheet);
        return true;
    }
    return false;
}

// Going back from the finished page must also undo the close button that FinishedPageShow set.
// When data is only viewed, the step goes straight to the sensor information and passes over the
// pages in between.
bool TWVxxxxMemberCalWForm::MemberBack()
{
    if (ActivePage() == FinishedTabSheet) {
        SetApplyButtonToApply();
        SetActivePage(CalibrationTabSheet);
        return true;
    }
    if (FOnlySeeCalibrationData && ActivePage() == CalibrationTabSheet) {
        SetActivePage(SensorInfoTabSheet());
        return true;
    }
    return false;
}

// ============================================================ WVR600

QString THARTOstWVR600CalWForm::DefaultQuestion()
{
    return tr("Are you sure you want to resets the sensor calibration data to default (0 and 14 pH)?\r\nIt is "
              "ineffective to other operating parameters!");
}

QString THARTOstWVR600CalWForm::PointSavedQuestion()
{
    return tr("The calibration point has been saved successfully!\r\nWould you like to add yet another calibration "
              "point, or modify an existing one?");
}

THARTOstWVR600CalWForm::THARTOstWVR600CalWForm(QObject *AOwner, TParameterHolder *aParameterHolder, QWidget *parent)
    : TWVxxxxMemberCalWForm(AOwner, aParameterHolder, 3, 14, parent)
{
    setObjectName(QStringLiteral("HARTOstWVR600CalWForm"));
    setWindowTitle(tr("WVR600 Calibration..."));
    // A reading within 0.5 of the buffer value counts as near the target, and 0.3 is the limit
    // handed to the settling check. For a buffer of 7.00 a reading of 7.40 is accepted and 7.50 is
    // not.
    FValueTargetMegengedettElteres = 0.5f;
    FBeallasMegengedettElteres = 0.3f;
    CalTableHolder()->InitSourceAndTargetUnitStr(QStringLiteral("pH"), QStringLiteral("pH"));

    CalTableFrame = new TCalibrationTableBTFrame(CalibrationTabSheet);
    CalTableFrame->setObjectName(QStringLiteral("CalTableFrame"));
    CalTableFrame->SetCalTableHolder(CalTableHolder());
    // Source and target can be edited from 0 to 14, the same span that the constructor hands over
    // as the trend maximum.
    CalTableFrame->SetPossibleEditMinSourceValue(0);
    CalTableFrame->SetPossibleEditMaxSourceValue(14);
    CalTableFrame->SetPossibleEditMinTargetValue(0);
    CalTableFrame->SetPossibleEditMaxTargetValue(14);
    CalibrationLayout()->addWidget(CalTableFrame, 1);
    CalTableFrame->SetOnDefaultGomb([this](QObject *, int32_t i, bool &ok) { DoCalTableDefault(i, ok); });
    CalTableFrame->SetOnEditANDAddGomb([this](QObject *, int32_t i, bool &ok) { DoCalTableEditAdd(i, ok); });
    CalTableFrame->SetOnDelGomb([this](QObject *, int32_t i, bool &ok) { DoCalTableDelete(i, ok); });
    CalTableFrame->SetOnRefreshGomb([this](QObject *) { DoCalTableRefresh(); });
    CalTableFrame->SetOnItemSelectedChanged(
        [this](QObject *, bool selected, int32_t i, TCalTableOneItem *item) { DoCalTableItemSelected(selected, i, item); });

    BufferValueText = CalValueText(CalibrationTabSheet2, "BufferValueText");
    MeasureLayout()->addWidget(new QLabel(tr("Buffer Value:"), CalibrationTabSheet2), 0, 0);
    MeasureLayout()->addWidget(BufferValueText, 0, 1);

    auto *finishedGroup = new QGroupBox(tr("The new calibration data"), FinishedTabSheet);
    auto *finishedLayout = new QVBoxLayout(finishedGroup);
    FinishedTableFrame = new TCalibrationTableBTFrame(finishedGroup);
    FinishedTableFrame->setObjectName(QStringLiteral("FinishedTableFrame"));
    FinishedTableFrame->SetCalTableHolder(CalTableHolder());
    // The finished page shows the same table holder as the calibration page, so it needs no
    // copying or refreshing. Read-only mode and hidden buttons keep it from being edited there.
    FinishedTableFrame->SetReadOnlyMode(true);
    FinishedTableFrame->SetVisibleEditButtonsPanel(false);
    finishedLayout->addWidget(FinishedTableFrame);
    // The page holds its header at 0, the text at 1 and the stretch at 2. Inserting at 2 puts the
    // table under the text and pushes the stretch down.
    qobject_cast<QVBoxLayout *>(FinishedTabSheet->layout())->insertWidget(2, finishedGroup, 1);
}

// Makes one table row the current point: its index, the engine's item and the target used by
// ShowTargetCheck must all speak of the same row. An index without a row, or no engine, leaves the
// previous point untouched.
void THARTOstWVR600CalWForm::PreparePoint(int32_t aIndex)
{
    TCalTableOneItem *item = CalTableHolder()->GetItem(aIndex);
    THART_OstGeneric *ost = OstEngine();
    if (!item || !ost)
        return;
    FAktItemRDWRIndex = uint8_t(aIndex);
    ost->SetSensorCalibItem(uint8_t(aIndex), item->SourceValue(), item->TargetValue());
    FAktTargetValue = item->TargetValue();
    BufferValueText->setText(QStringLiteral("%1 %2").arg(CalFixed(item->TargetValue(), 2), item->TargetUnitStr()));
}

// Setting aHandled to false tells the table frame that nothing was done, either for want of an
// engine or because the user did not answer yes. The engine is tested first, so no question is
// asked that could not be carried out.
void THARTOstWVR600CalWForm::DoCalTableDefault(int32_t, bool &aHandled)
{
    THART_OstGeneric *ost = OstEngine();
    if (!ost || DialogService().MessageDlg(DefaultQuestion(), mtWarning, {mbYes, mbCancel}) != mrYes) {
        aHandled = false;
        return;
    }
    ost->PrepareCalTableRestoreBatch();
    RunBatch(sys_stat_SendCalData);
    aHandled = true;
}

// The point is prepared before the page is changed, so the measuring page opens with the buffer
// value and the target already in place.
void THARTOstWVR600CalWForm::DoCalTableEditAdd(int32_t aIndex, bool &aHandled)
{
    PreparePoint(aIndex);
    FCalModify = true;
    SetActivePage(CalibrationTabSheet2);
    aHandled = true;
}

// A row index starts a delete on the device, and FAktItemRDWRIndex is set to it first. A negative
// index stands for no row: nothing is sent, and only the mark for open changes is dropped if the
// table is complete.
void THARTOstWVR600CalWForm::DoCalTableDelete(int32_t aIndex, bool &aHandled)
{
    if (aIndex >= 0) {
        if (THART_OstGeneric *ost = OstEngine()) {
            FAktItemRDWRIndex = uint8_t(aIndex);
            ost->PrepareCalTableOneItemDelBatch(uint8_t(aIndex));
            RunBatch(sys_stat_SendCalData);
        }
    } else if (CalTableHolder()->TableAllItemsOk()) {
        FCalModify = false;
    }
    aHandled = true;
}

void THARTOstWVR600CalWForm::DoCalTableRefresh() { ReadCalTable(); }

// Next leads to the measuring page, so it opens for a row that still has to be calibrated: not
// downloaded as good, and not a new row either. Such a row is prepared at once. When data is only
// viewed, a finished row leaves Next as it was, because there it leads on without a point.
void THARTOstWVR600CalWForm::DoCalTableItemSelected(bool aSelected, int32_t aIndex, TCalTableOneItem *aItem)
{
    if (ActivePage() != CalibrationTabSheet)
        return;
    if (!aSelected || !aItem) {
        NextGomb()->setEnabled(false);
    } else if (!aItem->GetItemOkDownloaded() && aItem->ItemState() != CalItemStateNew) {
        NextGomb()->setEnabled(true);
        PreparePoint(aIndex);
    } else if (!FOnlySeeCalibrationData) {
        NextGomb()->setEnabled(false);
    }
    UpdateApplyOnCalibrationPage();
    // Next is hidden only when the table is complete and the button is closed anyway. The line
    // must follow UpdateApplyOnCalibrationPage and the enabling above, as it looks at the
    // resulting state.
    NextGomb()->setVisible(!(CalTableComplete() && !NextGomb()->isEnabled()));
}

// The shared part runs first and the buttons are then set for this device. Until a row is
// selected, Next is open only for viewing; DoCalTableItemSelected opens it later.
void THARTOstWVR600CalWForm::CalibrationTabSheetShow()
{
    TWVxxxxMemberCalWForm::CalibrationTabSheetShow();
    CalTableFrame->SetReadOnlyMode(FOnlySeeCalibrationData);
    BackGomb()->setEnabled(true);
    NextGomb()->setEnabled(FOnlySeeCalibrationData);
    UpdateApplyOnCalibrationPage();
    NextGomb()->setVisible(!(CalTableComplete() && !NextGomb()->isEnabled()));
}

// Only a save made from the measuring page leads to the question; on other pages false is returned
// and nothing changes. "Yes" goes back to the table for another point, any other answer to the
// finished page.
bool THARTOstWVR600CalWForm::CheckCalDataSaved()
{
    if (ActivePage() != CalibrationTabSheet2)
        return false;
    FCalModify = false;
    // Asked once the exchange has returned.
    QueueMessageDlg(this, PointSavedQuestion(), mtConfirmation, {mbYes, mbNo}, [this](TModalResult answer) {
        SetActivePage(answer == mrYes ? CalibrationTabSheet : FinishedTabSheet);
    });
    return true;
}

// Next may have been hidden on the calibration page, and the button is shared by all pages. It is
// shown again before leaving, in both directions, or the following page would lack it.
bool THARTOstWVR600CalWForm::MemberNext()
{
    if (ActivePage() == CalibrationTabSheet)
        NextGomb()->setVisible(true);
    return TWVxxxxMemberCalWForm::MemberNext();
}

bool THARTOstWVR600CalWForm::MemberBack()
{
    if (ActivePage() == CalibrationTabSheet)
        NextGomb()->setVisible(true);
    return TWVxxxxMemberCalWForm::MemberBack();
}

// ============================================================ WVB600

QString THARTOstWVB600CalWForm::FirmwareText(float aCurrent)
{
    // '.' whatever the user's locale.
    return QStringLiteral("The device does not support remote calibration!\r\nMinimum fw. version: V%1\r\nCurrent "
                          "version: V%2")
        .arg(QString::number(1.31, 'f', 2), QString::number(double(aCurrent), 'f', 2));
}

THARTOstWVB600CalWForm::THARTOstWVB600CalWForm(QObject *AOwner, TParameterHolder *aParameterHolder, QWidget *parent)
    : TWVxxxxMemberCalWForm(AOwner, aParameterHolder, 3, 1000, parent)
{
    setObjectName(QStringLiteral("HARTOstWVB600CalWForm"));
    setWindowTitle(tr("WVB600 Calibration..."));
    // Readings may lie up to 100 away from the buffer value, since that distance is what the
    // calibration corrects. The settling limit of 5 is much tighter: a value can be far from the
    // buffer and still be steady.
    FValueTargetMegengedettElteres = 100.0f;
    FBeallasMegengedettElteres = 5.0f;
    CalTableHolder()->InitSourceAndTargetUnitStr(QString(), QString());
    CalTableHolder()->SetExtraUnitStr(QString());
    // One row is enough: it holds the offset as its source value. This is why index 0 is used
    // throughout this class.
    CalTableHolder()->SetTableSize(1);
    CalTableHolder()->SetTableMaxSize(1);

    // Pages are counted; the sensor-change page is skipped.
    SensorInfoCalData_GradientHeaderPanel()->setText(SensorInfoCalData_GradientHeaderPanel()->text()
                                                     + QStringLiteral(" (1/5)"));
    if (auto *header = AttentionTabSheet->findChild<QLabel *>())
        header->setText(header->text() + QStringLiteral(" (2/5)"));
    Calibration_PageControl()->setTabEnabled(Calibration_PageControl()->indexOf(SensorCsereTabSheet), false);
    CalibrationHeader->setText(tr("Sensor Calibration - Step 1.") + QStringLiteral(" (3/5)"));
    MeasureHeader->setText(tr("Sensor Calibration - Step 2. (Offset settings)") + QStringLiteral(" (4/5)"));
    FinishedHeader->setText(FinishedHeader->text() + QStringLiteral(" (5/5)"));
    FinishedText->setText(tr("The calibration was completed successfully!\r\nClick \"Close\" button to exit."));
    CalibrationCounterGroup->hide();
    AfterLastCalibrationGroup->hide();
    AfterLastSensorChangeGroup->hide();
    ResetTimerGomb->hide();
    StoreGomb->setText(tr("Start Calc. Offset && storage"));

    // ---- calibration page
    CalibrationMessage =
        new QLabel(tr("Please specify the value of the used buffer solution! Then click \"Next\" button."),
                   CalibrationTabSheet);
    CalibrationMessage->setWordWrap(true);
    CalibrationLayout()->addWidget(CalibrationMessage);
    auto *data = new QGroupBox(tr("Calibration data"), CalibrationTabSheet);
    auto *dataRow = new QHBoxLayout(data);
    dataRow->addWidget(new QLabel(tr("Current offset value:"), data));
    CurrentOffsetText = CalValueText(data, "CurrentOffsetText");
    dataRow->addWidget(CurrentOffsetText);
    auto *refresh = new QPushButton(tr("Refresh"), data);
    refresh->setAutoDefault(false);
    connect(refresh, &QPushButton::clicked, this, [this] { ReadCalTable(); });
    dataRow->addStretch(1);
    dataRow->addWidget(refresh);
    CalibrationLayout()->addWidget(data);
    BufferGroup = new QGroupBox(tr("Buffer solution"), CalibrationTabSheet);
    BufferGroup->setObjectName(QStringLiteral("BufferGroup"));
    auto *buffer = new QGridLayout(BufferGroup);
    BufferList = new TMyBaseComboBox(BufferGroup);
    BufferList->setObjectName(QStringLiteral("BufferList"));
    // Each line is a caption and a number joined by '='. The caption is shown, the number is read
    // by BufferListChanged, and the negative -1 marks the custom line rather than a voltage.
    BufferList->SetCaptionValueMode(true);
    BufferList->SetItems({QStringLiteral("+229mV=229"), QStringLiteral("+250mV=250"), QStringLiteral("+271mV=271"),
                          QStringLiteral("+465mV=465"), QStringLiteral("+475mV=475"), QStringLiteral("+476mV=476"),
                          QStringLiteral("Custom value=-1")});
    CustomValueEdit = new TMySpinEdit(BufferGroup);
    CustomValueEdit->setObjectName(QStringLiteral("CustomValueEdit"));
    CustomValueEdit->SetMinValue(-1000);
    CustomValueEdit->SetMaxValue(1000);
    CustomValueEdit->SetDecimal(0);
    CustomValueLabel = new QLabel(tr("Custom value:"), BufferGroup);
    CustomValueUnit = new QLabel(QStringLiteral("mV"), BufferGroup);
    buffer->addWidget(new QLabel(tr("Used buffer solution value:"), BufferGroup), 0, 0);
    buffer->addWidget(BufferList, 0, 1);
    buffer->addWidget(CustomValueLabel, 1, 0);
    buffer->addWidget(CustomValueEdit, 1, 1);
    buffer->addWidget(CustomValueUnit, 1, 2);
    CalibrationLayout()->addWidget(BufferGroup);
    CalibrationLayout()->addStretch(1);
    // The list starts without a choice. The change handler is connected only afterwards, so it
    // does not run here, and the three custom fields must be hidden by hand.
    BufferList->setCurrentIndex(-1);
    for (QWidget *w : std::initializer_list<QWidget *>{CustomValueEdit, CustomValueLabel, CustomValueUnit})
        w->hide();
    connect(BufferList, &QComboBox::currentIndexChanged, this, [this] { BufferListChanged(); });
    CustomValueEdit->SetOnChange([this](QObject *) { CustomValueChanged(); });
    // Both fields are watched so that Return in them can act as Next; see eventFilter.
    BufferList->installEventFilter(this);
    CustomValueEdit->installEventFilter(this);

    // ---- measuring page
    RawValueText = CalValueText(CalibrationTabSheet2, "RawValueText");
    UsedBufferText = CalValueText(CalibrationTabSheet2, "UsedBufferText");
    MeasureLayout()->addWidget(new QLabel(tr("Sensor Value (RAW):"), CalibrationTabSheet2), 0, 0);
    MeasureLayout()->addWidget(RawValueText, 0, 1);
    MeasureLayout()->addWidget(new QLabel(tr("Used buffer value:"), CalibrationTabSheet2), 1, 0);
    MeasureLayout()->addWidget(UsedBufferText, 1, 1);
    // A label shows "&&" as it stands, the button as "&": the hint names the button as shown.
    auto *hint = new QLabel(
        tr("To calculate and save the new offset value, click the \"Start Calc. Offset & storage\" button!"),
        CalibrationTabSheet2);
    hint->setObjectName(QStringLiteral("StoreHint"));
    hint->setWordWrap(true);
    MeasureLayout()->addWidget(hint, 13, 0, 1, 5); // below the trend bar (rows 10 to 12)

    FCalTableEventLinks = new TCalTableEventsLink(this);
    FCalTableEventLinks->SetOnItemChanged(
        [this](QObject *, int32_t index, TCalTableOneItem *) { ShowCurrentOffset(index); });
    CalTableHolder()->RegisterLink(FCalTableEventLinks);
}

// The link is taken off the holder before it is deleted. Otherwise the holder could still call a
// handler that belongs to a window being destroyed.
THARTOstWVB600CalWForm::~THARTOstWVB600CalWForm()
{
    CalTableHolder()->UnRegisterLink(FCalTableEventLinks);
    delete FCalTableEventLinks;
    FCalTableEventLinks = nullptr;
}

// Parameters 96 to 98 are read along with the sensor information. DoOneDeviceCMDEnd depends on 97
// for its version check: without it in the holder every device would be refused.
void THARTOstWVB600CalWForm::SelectSensorInfoParameters()
{
    TWVxxxxCalWGraphForm::SelectSensorInfoParameters();
    if (THART_OstGeneric *ost = OstEngine())
        for (uint8_t p : {96, 97, 98})
            ost->SetParamChecked(p, true);
}

// The version is checked once, when the first reading of the calibration data has ended without an
// error. In every other case the event goes straight to the wizard.
void THARTOstWVB600CalWForm::DoOneDeviceCMDEnd(QObject *Sender, bool ProgressEnd_EndError)
{
    TBaseHARTNetwork *network = HARTNetwork();
    const bool firstRead = !ProgressEnd_EndError && FormFirstShow() && network
                           && network->GetSystemStatus() == sys_stat_ReadCalData;
    if (firstRead) {
        const TParameterHolder *holder = ParameterHolder();
        const TParameterItem *p97 = holder ? holder->Parameters()->GetItemByPID(97) : nullptr;
        // The parameter holds the version times 100: 131 is 1.31 and passes, 125 is refused and
        // shown as V1.25. A missing parameter is refused too and shown as V0.00.
        if (!p97 || p97->Value() < 131) {
            EndWait();
            const float current = p97 ? p97->Value() / 100.0f : 0.0f;
            QueueMessageDlg(this, FirmwareText(current), mtError, {mbOK},
                            [this](TModalResult) { done(devwin::mrCancel); });
            // Clearing the flag keeps a later event from bringing the message a second time. The
            // wizard's own handling is skipped because the window closes once the message is
            // answered.
            FFormFirstShow = false;
            return;
        }
    }
    TWVxxxxCalWGraphForm::DoOneDeviceCMDEnd(Sender, ProgressEnd_EndError);
}

void THARTOstWVB600CalWForm::ShowCurrentOffset(int32_t aIndex)
{
    if (const TCalTableOneItem *item = CalTableHolder()->GetItem(aIndex))
        CurrentOffsetText->setText(QStringLiteral("%1 mV").arg(CalFixed(item->SourceValue(), 0)));
}

// No choice gives 0, a listed solution its own number and the custom line a negative one. "+250mV"
// puts 250 into the hidden field and makes it the target; "Custom value" clears the field to 0 and
// shows it for typing.
void THARTOstWVB600CalWForm::BufferListChanged()
{
    const float value = BufferList->currentIndex() >= 0 ? float(BufferList->GetCaptionValueInFloat()) : 0.0f;
    const bool custom = value < 0;
    if (custom) {
        CustomValueEdit->SetValue(0);
        CustomValueEdit->setEnabled(true);
        BufferGroup->setFixedHeight(BufferGroup->sizeHint().height());
    } else {
        if (CustomValueEdit->Value() != value)
            CustomValueEdit->SetValue(value);
        // Called directly because an unchanged field is not set again, and the target and Next
        // must still be brought up to date.
        CustomValueChanged();
        CustomValueEdit->setEnabled(false);
    }
    CustomValueEdit->setVisible(custom);
    CustomValueLabel->setVisible(custom);
    CustomValueUnit->setVisible(custom);
    BufferGroup->setMinimumHeight(0);
    BufferGroup->setMaximumHeight(QWIDGETSIZE_MAX);
}

// A target of 0 is treated as not chosen yet, so Next stays closed for it. Any other number,
// negative ones included, opens the way to the measuring page.
void THARTOstWVB600CalWForm::CustomValueChanged()
{
    FAktItemRDWRIndex = 0;
    FAktTargetValue = float(CustomValueEdit->Value());
    NextGomb()->setEnabled(FAktTargetValue != 0);
    FCalModify = true;
}

// Return without a modifier key acts as a click on Next, but only while Next is open. The event is
// then consumed so that the field does not react to it as well; other keys go on to the base.
bool THARTOstWVB600CalWForm::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == BufferList || watched == CustomValueEdit) && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier
            && NextGomb()->isEnabled()) {
            NextGomb()->click();
            return true;
        }
    }
    return TWVxxxxMemberCalWForm::eventFilter(watched, event);
}

// When data is only viewed, the buffer choice is hidden and Next simply leads on. Otherwise the
// earlier target is put back into the field, so coming back from the measuring page does not lose
// the choice.
void THARTOstWVB600CalWForm::CalibrationTabSheetShow()
{
    TWVxxxxMemberCalWForm::CalibrationTabSheetShow();
    ShowCurrentOffset(FAktItemRDWRIndex);
    BufferGroup->setVisible(!FOnlySeeCalibrationData);
    CalibrationMessage->setVisible(!FOnlySeeCalibrationData);
    BackGomb()->setEnabled(true);
    if (FOnlySeeCalibrationData) {
        NextGomb()->setEnabled(true);
    } else {
        NextGomb()->setEnabled(FAktTargetValue != 0);
        CustomValueEdit->SetValue(FAktTargetValue);
    }
    UpdateApplyOnCalibrationPage();
}

// The buffer value is shown from FAktTargetValue, so the target must be set before the page opens.
// The store button takes the focus only when the window can accept it.
void THARTOstWVB600CalWForm::MeasurePageShow()
{
    TWVxxxxMemberCalWForm::MeasurePageShow();
    RawValueText->setText(QStringLiteral("-"));
    UsedBufferText->setText(QStringLiteral("%1 mV").arg(CalFixed(FAktTargetValue, 0)));
    if (isVisible() && isEnabled() && CalibrationTabSheet2->isVisible())
        StoreGomb->setFocus();
}

void THARTOstWVB600CalWForm::FinishedPageShow() { TWVxxxxMemberCalWForm::FinishedPageShow(); }

// This version does not pass the sample to ShowMeasuredValue. The target check and the settling
// check both work on the raw reading, while the sensor value is only displayed.
void THARTOstWVB600CalWForm::DoPollingProgress(QObject *, int32_t aPollingState)
{
    const bool sample = ShowPollingState(aPollingState);
    const THART_OstGeneric *ost = OstEngine();
    const THART_GenericMeasBlock *block = ost ? ost->MeasBlock() : nullptr;
    if (sample && block) {
        FAktSensorRAWValue = block->TV();
        RawValueText->setText(QStringLiteral("%1 %2").arg(CalFixed(block->TV(), 0), block->TVUnit()));
        SensorValueText->setText(QStringLiteral("%1 %2").arg(CalFixed(block->PV(), 0), block->PVUnit()));
        ShowTemperature();
        ShowTargetCheck(RawValueText, FAktSensorRAWValue);
        TrendBar->setValue(TrendBarPosition(FValueStatisztika->GetTrendPercentValue(), FTrendBarFactor));
        // Unlike the shared check, this one gets no target: the distance to the buffer is the
        // offset being looked for, so the raw value has to be steady in itself. The store button
        // is judged after it.
        FBeallasOkState =
            FValueStatisztika->CheckBeallasIsOKSelfAVG(FAktSensorRAWValue, FBeallasMegengedettElteres, 10, 1);
    }
    UpdateStoreButton();
}

// Both ways of storing in EvaluateMeasurement end here. The automatic exit is switched on before
// the write because it has to apply to that very exchange.
void THARTOstWVB600CalWForm::WriteOffset()
{
    THART_OstGeneric *ost = OstEngine();
    if (!ost)
        return;
    ost->SetSensorCalibAutoExitOn(true);
    WriteActualItem(false);
}

// The offset is what must be added to the raw reading to reach the buffer value: buffer 250 and
// raw 229 give +21, raw 271 gives -21. It becomes the source value of the single table row, which
// ShowCurrentOffset displays.
void THARTOstWVB600CalWForm::EvaluateMeasurement()
{
    THART_OstGeneric *ost = OstEngine();
    if (!ost)
        return;
    const float offset = FAktTargetValue - FAktSensorRAWValue;
    CalTableHolder()->UpdateItemValue(FAktItemRDWRIndex, offset, 0, 0);
    // Settled: the self-average check of the last sample.
    const bool settled = FBeallasOkState;
    // The limit applies to the size of the offset in either direction. It is tested only for a
    // settled value, since an unsettled one in supervision is turned down below with a more
    // fitting message.
    if (settled && std::fabs(offset) > OffsetLimit) {
        DialogService().MessageDlg(tr("The offset value can not be greater than ± %1!").arg(CalFixed(OffsetLimit, 1)),
                                   mtWarning, {mbOK});
        return;
    }
    ost->SetSensorCalibItem(FAktItemRDWRIndex, offset, 0);
    // Result of a supervised measurement. The flag is cleared before the result is judged, so one
    // measurement leads to at most one write or one message. If the value is near the target, the
    // message blames stability, otherwise the distance.
    if (FBeallasFigyelesAktiv) {
        FBeallasFigyelesAktiv = false;
        if (settled) {
            WriteOffset();
            return;
        }
        DialogService().MessageDlg(FTargetSensorValueOK ? NotStableText()
                                                        : TargetDifferenceText(FValueTargetMegengedettElteres),
                                   mtWarning, {mbOK});
        activateWindow();
        return;
    }
    // A store from a single cycle has no series of samples to judge, so only the distance to the
    // buffer decides.
    if (FOneCycleStoreModeAktiv) {
        FOneCycleStoreModeAktiv = false;
        if (FTargetSensorValueOK)
            WriteOffset();
        else
            DialogService().MessageDlg(TargetDifferenceText(FValueTargetMegengedettElteres), mtWarning, {mbOK});
    }
}

// With a single point there is nothing to ask: the message is followed by the finished page,
// whatever button closes it.
bool THARTOstWVB600CalWForm::CheckCalDataSaved()
{
    if (ActivePage() != CalibrationTabSheet2)
        return false;
    FCalModify = false;
    QueueMessageDlg(this, tr("The calibration point has been saved successfully!"), mtInformation, {mbOK},
                    [this](TModalResult) { SetActivePage(FinishedTabSheet); });
    return true;
}

// Back from the finished page leads to the sensor information, not to the calibration page as in
// the shared part. For that reason the shared method is not called, and its step for viewing is
// repeated here.
bool THARTOstWVB600CalWForm::MemberBack()
{
    if (ActivePage() == FinishedTabSheet) {
        SetApplyButtonToApply();
        SetActivePage(SensorInfoTabSheet());
        return true;
    }
    if (FOnlySeeCalibrationData && ActivePage() == CalibrationTabSheet) {
        SetActivePage(SensorInfoTabSheet());
        return true;
    }
    return false;
}

// ============================================================ WVQ600

QString THARTOstWVQ600CalWForm::ModeText(TCalModeTipusok aMode)
{
    // The texts go behind the step number in the measuring page's header. An undefined mode adds
    // nothing.
    switch (aMode) {
    case tcal_zero_point: return tr("(Calibration Zero in Liquid)");
    case tcal_100_in_liquid: return tr("(Calibration Span in Liquid)");
    case tcal_100_in_air: return tr("(Calibration Span in Air)");
    case tcal_RefDOMero: return tr("(Calibration with referential DO instrument)");
    default: return QString();
    }
}

THARTOstWVQ600CalWForm::THARTOstWVQ600CalWForm(QObject *AOwner, TParameterHolder *aParameterHolder, QWidget *parent)
    : TWVxxxxMemberCalWForm(AOwner, aParameterHolder, 4, 20, parent)
{
    setObjectName(QStringLiteral("HARTOstWVQ600CalWForm"));
    setWindowTitle(tr("WVQ600 Calibration..."));
    FValueTargetMegengedettElteres = 0.5f;
    FBeallasMegengedettElteres = 0.3f;
    CalTableHolder()->InitSourceAndTargetUnitStr(QStringLiteral("ppm"), QStringLiteral("ppm"));
    // The row count is fixed at three: 0 for the zero point, 1 for the span in air, 2 for the span
    // in liquid or by the reference instrument. ModeItem holds this assignment.
    CalTableHolder()->SetTableSize(3);
    CalTableHolder()->SetTableMaxSize(3);
    CalTableHolder()->SetTableMinSize(3);

    // ---- sensor information: pressure and salinity
    auto *extra = new QGroupBox(tr("Pressure and salinity"), SensorInfoGroupBox());
    extra->setObjectName(QStringLiteral("PressureAndSalinityGroup"));
    auto *extraForm = new QGridLayout(extra);
    int row = 0;
    for (const auto &[caption, param] : {std::pair{tr("Pressure:"), 22}, std::pair{tr("Salinity:"), 23}}) {
        auto *label = new TMyLabel(extra);
        label->setObjectName(QStringLiteral("P%1_Label").arg(param));
        label->SetParameterIDNum(param);
        label->SetParameterCustomFormatModeOn(true);
        label->SetParameterCustomFormatSettings(QStringLiteral("%0.3f"));
        label->SetParameterShowDimUnit(true);
        label->SetParametersHolder(aParameterHolder);
        extraForm->addWidget(new QLabel(caption, extra), row, 0);
        extraForm->addWidget(label, row++, 1);
    }
    // The group goes under the fields already in the information grid. If that layout is not a
    // grid, the group is not placed in it.
    if (auto *grid = qobject_cast<QGridLayout *>(SensorInfoLayout()))
        grid->addWidget(extra, 2, 0);

    // ---- calibration page
    CalModeMessage = new QLabel(tr("Calibration of the sensor has to be done in two points: ZERO – zero point and "
                                   "SPAN – saturated value. Please choose one of the options below and click the "
                                   "\"Next\" button!"),
                                CalibrationTabSheet);
    CalModeMessage->setWordWrap(true);
    CalibrationLayout()->addWidget(CalModeMessage);
    auto toggle = [this](const QString &aCaption, const char *aName) {
        auto *b = new QPushButton(aCaption, CalibrationTabSheet);
        b->setObjectName(QString::fromLatin1(aName));
        b->setCheckable(true);
        b->setAutoDefault(false);
        return b;
    };
    ZeroGomb = toggle(tr("Calibration of Zero point (0%)"), "ZeroGomb");
    SpanGomb = toggle(tr("Calibration of saturated value (100%)"), "SpanGomb");
    RefDOGomb = toggle(tr("Calibration with referential DO instrument"), "RefDOGomb");
    InLiquidGomb = toggle(tr("in Liquid"), "InLiquidGomb");
    InAirGomb = toggle(tr("in AIR"), "InAirGomb");
    auto *modes = new QGridLayout;
    modes->addWidget(ZeroGomb, 0, 0);
    modes->addWidget(SpanGomb, 1, 0);
    modes->addWidget(InLiquidGomb, 1, 1);
    modes->addWidget(InAirGomb, 1, 2);
    modes->addWidget(RefDOGomb, 2, 0);
    modes->setColumnStretch(3, 1);
    CalibrationLayout()->addLayout(modes);
    // One group each: the modes, and the span's two places.
    for (QPushButton *b : {ZeroGomb, SpanGomb, RefDOGomb})
        connect(b, &QPushButton::clicked, this, [this, b] {
            // Clicking a button that is already down would release it. Setting each button by
            // comparison presses it again, so a mode once chosen can be changed but not cleared by
            // clicking.
            for (QPushButton *other : {ZeroGomb, SpanGomb, RefDOGomb})
                other->setChecked(other == b);
            UpdateCalModeSelection();
        });
    for (QPushButton *b : {InLiquidGomb, InAirGomb})
        connect(b, &QPushButton::clicked, this, [this, b] {
            for (QPushButton *other : {InLiquidGomb, InAirGomb})
                other->setChecked(other == b);
            UpdateCalModeSelection();
        });
    ResetDefaultGomb = new QPushButton(tr("Reset to Default"), CalibrationTabSheet);
    ResetDefaultGomb->setObjectName(QStringLiteral("ResetDefaultGomb"));
    ResetDefaultGomb->setAutoDefault(false);
    connect(ResetDefaultGomb, &QPushButton::clicked, this, [this] { ResetToDefaultClick(); });
    auto *data = new QGroupBox(tr("Calibration data"), CalibrationTabSheet);
    auto *dataGrid = new QGridLayout(data);
    ZeroSourceText = CalValueText(data, "ZeroSourceText");
    ZeroTargetText = CalValueText(data, "ZeroTargetText");
    SpanSourceText = CalValueText(data, "SpanSourceText");
    SpanTargetText = CalValueText(data, "SpanTargetText");
    dataGrid->addWidget(new QLabel(tr("Zero point:"), data), 0, 0);
    dataGrid->addWidget(ZeroSourceText, 0, 1);
    dataGrid->addWidget(new QLabel(QStringLiteral("=>"), data), 0, 2);
    dataGrid->addWidget(ZeroTargetText, 0, 3);
    dataGrid->addWidget(new QLabel(tr("Saturated value:"), data), 1, 0);
    dataGrid->addWidget(SpanSourceText, 1, 1);
    dataGrid->addWidget(new QLabel(QStringLiteral("=>"), data), 1, 2);
    dataGrid->addWidget(SpanTargetText, 1, 3);
    auto *refresh = new QPushButton(tr("Refresh"), data);
    refresh->setAutoDefault(false);
    connect(refresh, &QPushButton::clicked, this, [this] { ReadCalTable(); });
    dataGrid->addWidget(refresh, 0, 4);
    dataGrid->addWidget(ResetDefaultGomb, 1, 4);
    CalibrationLayout()->addWidget(data);
    CalibrationLayout()->addStretch(1);

    // ---- measuring page
    auto spin = [this](const char *aName, double aMin, double aMax, uint8_t aDecimals) {
        auto *e = new TMySpinEdit(CalibrationTabSheet2);
        e->setObjectName(QString::fromLatin1(aName));
        // Fields without decimals become integer fields; the others hold fractions. The type is
        // set before the range and the number of decimals.
        e->SetValueType(aDecimals > 0 ? vtFloat : vtInteger);
        e->SetMinValue(aMin);
        e->SetMaxValue(aMax);
        e->SetDecimal(aDecimals);
        return e;
    };
    TargetEdit = spin("TargetEdit", 0, 100, 2);
    TargetUnit = new QLabel(QStringLiteral("ppm"), CalibrationTabSheet2);
    PressureEdit = spin("PressureEdit", 0, 100000, 1);
    PressureLabel = new QLabel(tr("Atmospheric pressure:"), CalibrationTabSheet2);
    PressureUnit = new QLabel(CalibrationTabSheet2);
    HumidityEdit = spin("HumidityEdit", 0, 100, 0);
    HumidityEdit->SetValue(44);
    HumidityLabel = new QLabel(tr("Humidity:"), CalibrationTabSheet2);
    MeasureLayout()->addWidget(new QLabel(tr("Target value (Ref.):"), CalibrationTabSheet2), 0, 0);
    MeasureLayout()->addWidget(TargetEdit, 0, 1);
    MeasureLayout()->addWidget(TargetUnit, 0, 2);
    MeasureLayout()->addWidget(PressureLabel, 1, 0);
    MeasureLayout()->addWidget(PressureEdit, 1, 1);
    MeasureLayout()->addWidget(PressureUnit, 1, 2);
    MeasureLayout()->addWidget(HumidityLabel, 2, 0);
    MeasureLayout()->addWidget(HumidityEdit, 2, 1);
    HumidityUnit = new QLabel(QStringLiteral("%"), CalibrationTabSheet2);
    MeasureLayout()->addWidget(HumidityUnit, 2, 2);
    // The typed reference value becomes the target at once, so both the check of the next sample
    // and StoreClick use it.
    TargetEdit->SetOnChange([this](QObject *) { FAktTargetValue = float(TargetEdit->Value()); });

    FTableLink = new TCalTableEventsLink(this);
    FTableLink->SetOnItemChanged([this](QObject *, int32_t index, TCalTableOneItem *) { TableItemChanged(index); });
    CalTableHolder()->RegisterLink(FTableLink);
    // "Yes" on the attention page starts both points afresh.
    connect(AttentionYesGomb, &QPushButton::clicked, this, [this] {
        // The two flags tell which points were saved in this run of the wizard. Only a click that
        // leaves the button pressed resets them.
        if (AttentionYesGomb->isChecked()) {
            FNullPontOK = false;
            F100PontOK = false;
        }
    });
}

// The link is taken off the holder so that no table change can reach this window after its
// destruction.
THARTOstWVQ600CalWForm::~THARTOstWVQ600CalWForm() { CalTableHolder()->UnRegisterLink(FTableLink); }

// Two modes share row 2, so calibrating by the reference instrument replaces the span in liquid
// and the other way round. -1 means no mode, and StoreClick refuses it.
int32_t THARTOstWVQ600CalWForm::ModeItem(TCalModeTipusok aMode) const
{
    switch (aMode) {
    case tcal_zero_point: return 0;
    case tcal_100_in_air: return 1;
    case tcal_100_in_liquid:
    case tcal_RefDOMero: return 2;
    default: return -1;
    }
}

// Gives the starting target, which the user can still change except for zero. Liquid starts from
// the fixed 8.24; air and the reference instrument start from the target stored in row 1, or from
// 0 if that row does not exist.
float THARTOstWVQ600CalWForm::ModeTarget(TCalModeTipusok aMode) const
{
    const TCalTableOneItem *item1 = CalTableHolder()->GetItem(1);
    switch (aMode) {
    case tcal_zero_point: return 0;
    case tcal_100_in_liquid: return 8.24f;
    case tcal_100_in_air:
    case tcal_RefDOMero: return item1 ? item1->TargetValue() : 0;
    default: return 0;
    }
}

// The span button alone is not a complete choice: without a place the mode stays undefined and
// Next closed. The place buttons keep their state while disabled, so they count only together with
// the span button.
void THARTOstWVQ600CalWForm::UpdateCalModeSelection()
{
    const bool span = SpanGomb->isChecked();
    InLiquidGomb->setEnabled(span);
    InAirGomb->setEnabled(span);
    const bool liquid = span && InLiquidGomb->isChecked();
    const bool air = span && InAirGomb->isChecked();
    NextGomb()->setEnabled(ZeroGomb->isChecked() || liquid || air || RefDOGomb->isChecked());
    FSelectedCalMode = ZeroGomb->isChecked() ? tcal_zero_point
                       : liquid              ? tcal_100_in_liquid
                       : air                 ? tcal_100_in_air
                       : RefDOGomb->isChecked() ? tcal_RefDOMero
                                                : tcal_not_def;
    ClearHighlights();
}

// Bold type marks the suggested next point. It is taken off as soon as the user chooses a mode,
// through UpdateCalModeSelection.
void THARTOstWVQ600CalWForm::ClearHighlights()
{
    for (QPushButton *b : {ZeroGomb, SpanGomb}) {
        QFont f = b->font();
        f.setBold(false);
        b->setFont(f);
    }
}

void THARTOstWVQ600CalWForm::HighlightNextCalPoint(QPushButton *aButton)
{
    ClearHighlights();
    QFont f = aButton->font();
    f.setBold(true);
    aButton->setFont(f);
}

// Complete here means that the zero row and row 1 are both downloaded as good. Row 2 is not asked:
// TableItemChanged carries its validity over to row 1.
bool THARTOstWVQ600CalWForm::CalTableComplete() const
{
    const TCalTableOneItem *zero = CalTableHolder()->GetItem(0);
    const TCalTableOneItem *span = CalTableHolder()->GetItem(1);
    return zero && span && zero->GetItemOkDownloaded() && span->GetItemOkDownloaded();
}

// For viewing, the choice buttons disappear and Next simply leads on. For calibrating, each visit
// starts without a chosen mode, so a new point always needs a new choice.
void THARTOstWVQ600CalWForm::CalibrationTabSheetShow()
{
    TWVxxxxMemberCalWForm::CalibrationTabSheetShow();
    const bool viewing = FOnlySeeCalibrationData;
    BackGomb()->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *>{CalModeMessage, ZeroGomb, SpanGomb, RefDOGomb, InLiquidGomb,
                                                        InAirGomb, ResetDefaultGomb})
        w->setVisible(!viewing);
    if (viewing) {
        NextGomb()->setEnabled(true);
        FSelectedCalMode = tcal_not_def;
    } else {
        NextGomb()->setEnabled(false);
        for (QPushButton *b : {ZeroGomb, SpanGomb, RefDOGomb, InLiquidGomb, InAirGomb})
            b->setChecked(false);
        // UpdateCalModeSelection removes the bold type, so the suggestion has to be remembered
        // before the call and put back after it.
        const bool zeroBold = ZeroGomb->font().bold();
        const bool spanBold = SpanGomb->font().bold();
        UpdateCalModeSelection();
        // The suggestion of the last saved point stays.
        if (zeroBold)
            HighlightNextCalPoint(ZeroGomb);
        else if (spanBold)
            HighlightNextCalPoint(SpanGomb);
    }
    UpdateApplyOnCalibrationPage();
}

// The chosen mode decides which fields are shown, which row is written and where the target
// starts. The shared part goes first because it resets the header buttons and the readings.
void THARTOstWVQ600CalWForm::MeasurePageShow()
{
    TWVxxxxMemberCalWForm::MeasurePageShow();
    MeasureHeader->setText(tr("Sensor Calibration - Step 3.") + QLatin1Char(' ') + ModeText(FSelectedCalMode));
    const bool span = FSelectedCalMode == tcal_100_in_liquid || FSelectedCalMode == tcal_100_in_air
                      || FSelectedCalMode == tcal_RefDOMero;
    const TParameterHolder *holder = ParameterHolder();
    const TParameterItem *p22 = holder ? holder->Parameters()->GetItemByPID(22) : nullptr;
    // Pressure matters for the span modes only, and it is shown only if the device has parameter
    // 22. The value and its unit are filled in even while hidden.
    const bool pressureShown = p22 && span;
    if (p22) {
        PressureEdit->SetValue(p22->Value());
        PressureUnit->setText(p22->ValueUnitDim());
    }
    for (QWidget *w : std::initializer_list<QWidget *>{PressureLabel, PressureEdit, PressureUnit})
        w->setVisible(pressureShown);
    const bool air = FSelectedCalMode == tcal_100_in_air;
    HumidityLabel->setVisible(air);
    HumidityEdit->setVisible(air);
    HumidityUnit->setVisible(air);
    // An undefined mode gives -1, which would turn into 255 as an unsigned byte; the lower limit
    // makes it row 0. StoreClick tests the mode again before it writes.
    FAktItemRDWRIndex = uint8_t(std::max(0, ModeItem(FSelectedCalMode)));
    // The target is set before the field is filled, so it is right whether or not filling the
    // field triggers its change handler. For the zero point it stays at 0 and cannot be edited.
    FAktTargetValue = ModeTarget(FSelectedCalMode);
    TargetEdit->SetValue(FAktTargetValue);
    TargetEdit->setEnabled(FSelectedCalMode != tcal_zero_point);
}

// Opening the controls after polling must not open the target field in zero mode, so that rule is
// repeated here. Fields hidden for the current mode are left alone.
void THARTOstWVQ600CalWForm::SetMeasureControlsEnabled(bool aEnabled)
{
    TWVxxxxMemberCalWForm::SetMeasureControlsEnabled(aEnabled);
    for (TMySpinEdit *e : {TargetEdit, PressureEdit, HumidityEdit})
        if (e->isVisibleTo(this))
            e->setEnabled(aEnabled && (e != TargetEdit || FSelectedCalMode != tcal_zero_point));
}

void THARTOstWVQ600CalWForm::ShowMeasuredValue(const QString &aUnit, int32_t aPollingState, float aValue)
{
    TargetUnit->setText(aUnit);
    TWVxxxxMemberCalWForm::ShowMeasuredValue(aUnit, aPollingState, aValue);
}

// The point's flag is dropped first, so repeating a saved point brings its message again. The row
// and the engine's item get the target with a source of 0, and only then does the shared part
// start the measurement.
void THARTOstWVQ600CalWForm::StoreClick()
{
    THART_OstGeneric *ost = OstEngine();
    const int32_t item = ModeItem(FSelectedCalMode);
    if (!ost || item < 0)
        return;
    if (FSelectedCalMode == tcal_zero_point)
        FNullPontOK = false;
    else
        F100PontOK = false;
    FAktItemRDWRIndex = uint8_t(item);
    CalTableHolder()->UpdateItemValue(item, 0, FAktTargetValue, 0);
    ost->SetSensorCalibItem(uint8_t(item), 0, FAktTargetValue);
    FCalModify = true;
    TWVxxxxMemberCalWForm::StoreClick();
}

// The flags make the order of the two points free. Zero first sets FNullPontOK and suggests the
// span; the span then finds FNullPontOK set and finishes. Starting with the span runs the same way
// mirrored.
bool THARTOstWVQ600CalWForm::CheckCalDataSaved()
{
    if (ActivePage() != CalibrationTabSheet2)
        return false;
    FCalModify = false;
    const QString done = tr("The calibration is completed successfully!\r\nPlease check off the new calibration data!");
    QString text;
    QPushButton *next = nullptr;
    bool finished = false;
    if (FSelectedCalMode == tcal_zero_point) {
        if (!FNullPontOK) {
            FNullPontOK = true;
            finished = F100PontOK;
            text = finished ? done
                            : tr("Zero point saved successfully!\r\nPlease calibrate the device to the next calibration "
                                 "point (100% - saturated value)!");
            next = SpanGomb;
        }
    } else if (!F100PontOK) {
        F100PontOK = true;
        finished = FNullPontOK;
        text = finished ? done
                        : tr("SPAN point (saturated value) saved successfully!\r\nPlease calibrate the device to the "
                             "next calibration point (0% - zero point)!");
        next = ZeroGomb;
    }
    // The text is empty when this point was already reported since the last store. The save still
    // counts as handled, but no second message is queued.
    if (text.isEmpty())
        return true;
    // Told once the exchange has returned.
    QueueMessageDlg(this, text, mtInformation, {mbOK}, [this, finished, next](TModalResult) {
        if (finished) {
            SetActivePage(FinishedTabSheet);
            return;
        }
        // The page is changed before the button is highlighted: showing the page clears or
        // restores the old suggestion, and the new one has to come after that.
        SetActivePage(CalibrationTabSheet);
        HighlightNextCalPoint(next);
    });
    return true;
}

// Rows 1 and 2 share one pair of fields, so the span shown is that of the row that changed last.
// Green marks a row downloaded as good, yellow one that is not.
void THARTOstWVQ600CalWForm::TableItemChanged(int32_t aIndex)
{
    TCalTableOneItem *item = CalTableHolder()->GetItem(aIndex);
    if (!item)
        return;
    QLabel *source = nullptr;
    QLabel *target = nullptr;
    if (aIndex == 0) {
        source = ZeroSourceText;
        target = ZeroTargetText;
    } else if (aIndex == 1 || aIndex == 2) {
        // A change of the liquid row passes its validity to row 1, because CalTableComplete looks
        // at rows 0 and 1 only.
        if (aIndex == 2)
            if (TCalTableOneItem *span = CalTableHolder()->GetItem(1))
                span->SetValueOkValid(item->ValueOkValid());
        source = SpanSourceText;
        target = SpanTargetText;
    }
    if (source) {
        source->setText(QStringLiteral("%1%2").arg(CalFixed(item->SourceValue(), 2), item->SourceUnitStr()));
        target->setText(QStringLiteral("%1%2").arg(CalFixed(item->TargetValue(), 2), item->TargetUnitStr()));
        const QColor colour = item->GetItemOkDownloaded() ? QColor(Qt::green) : QColor(Qt::yellow);
        CalPaint(source, colour);
        CalPaint(target, colour);
    }
    // Row changes also arrive while other pages are open. A complete table may offer closing only
    // on the calibration page; elsewhere the button goes back to apply.
    if (ActivePage() == CalibrationTabSheet)
        UpdateApplyOnCalibrationPage();
    else
        SetApplyButtonToApply();
}

// After a yes, the choice, both point flags, the suggestion and the shown values are cleared
// before the restore starts. The fields then stay at "-" until TableItemChanged brings new rows.
void THARTOstWVQ600CalWForm::ResetToDefaultClick()
{
    THART_OstGeneric *ost = OstEngine();
    if (!ost)
        return;
    if (DialogService().MessageDlg(tr("Are you sure you want to resets the sensor calibration data to default?\r\nIt "
                                      "is ineffective to other operating parameters!"),
                                   mtWarning, {mbYes, mbCancel})
        != mrYes)
        return;
    for (QPushButton *b : {ZeroGomb, SpanGomb, RefDOGomb, InLiquidGomb, InAirGomb})
        b->setChecked(false);
    FSelectedCalMode = tcal_not_def;
    FNullPontOK = false;
    F100PontOK = false;
    ClearHighlights();
    FCalModify = false;
    for (QLabel *t : {ZeroSourceText, ZeroTargetText, SpanSourceText, SpanTargetText})
        t->setText(QStringLiteral("-"));
    ost->PrepareCalTableRestoreBatch();
    RunBatch(sys_stat_SendCalData);
}

// With the calibration finished there is no next point to suggest, and going back to the
// calibration page would otherwise bring the bold type back.
void THARTOstWVQ600CalWForm::FinishedPageShow()
{
    ClearHighlights();
    TWVxxxxMemberCalWForm::FinishedPageShow();
}

// Leaving the measuring page with just one point saved suggests the other one. The highlight is
// set before the page changes, and CalibrationTabSheetShow keeps it. With both or neither saved
// nothing is marked.
bool THARTOstWVQ600CalWForm::MemberBack()
{
    if (ActivePage() == CalibrationTabSheet2) {
        if (FNullPontOK && !F100PontOK)
            HighlightNextCalPoint(SpanGomb);
        else if (F100PontOK && !FNullPontOK)
            HighlightNextCalPoint(ZeroGomb);
    }
    return TWVxxxxMemberCalWForm::MemberBack();
}
