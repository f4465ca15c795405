/*
 * Builds and runs the service window of a GL200 on a HART network. Bound controls edit the
 * device's shared parameter image, and its change link turns the "Apply" buttons on. A refresh or
 * apply marks parameter groups in the image, queues batches on the engine and starts them through
 * StartBatch. Replies come back through DoDeviceChangedPrgWF and the end of a batch through
 * DoOneDeviceCMDEnd, where flags set before the start tell what the batch was for. Distance
 * calibration polls the device instead: flags set before the polling start decide what
 * PollingStarted and PollingEnded do.
 */
#include "GL200ServiceSettingsModifyForm.h"

#include "CurrentOutTesztSettingsFrame.h"
#include "DateTimeUtils.h"
#include "DevHartOstGL200.h"
#include "DevIdentDataHolder.h"
#include "DeviceStatusBar.h"
#include "DeviceUserPasswordUnlockForms.h"
#include "DeviceWaitingAltForms.h"
#include "DialogService.h"
#include "Format.h"
#include "GL200CalMeasValuesFormForGL200SSModifyFrom.h"
#include "GL200ConfigurationFile.h"
#include "GL200ParameterEditorForm.h"
#include "HARTOstGL200.h"
#include "HARTValueConverter.h"
#include "MyFlatEditors.h"
#include "MyFlatLabels.h"
#include "OscilloscopeDataHolderForDorvex.h"
#include "OscilloscopeForm.h"
#include "OstGL200DeviceStatusANDErrorForm.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "SetSecurityPSWForms.h"
#include "StabilizingWaitForms.h"
#include "VMTContainer.h"
#include "VMTListFrame.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

using gl200::TServiceGroup;

namespace {

// Kept as a plain literal and passed through tr() at the moment it is shown, since a file-level
// constant is set up before a translator can be installed.
const char *const ReadOnlyText = "The device is read only!\r\nRemove the write protection and try again!";

// The object name is not translated, so a lookup by name works in any language. Names are not
// unique in the window: "PageRefreshGomb" exists on each page that calls PageButtons, so a search
// has to start from the page.
QPushButton *Button(const QString &aCaption, const char *aName, QWidget *aParent)
{
    auto *b = new QPushButton(aCaption, aParent);
    b->setObjectName(QLatin1String(aName));
    return b;
}

// Starts with one decimal for millimetres; SetDistCalUnit changes it to three for inches. The spin
// box rounds what it stores to its decimals, so 25.44 set here becomes 25.4, and values outside
// 0..99999 are clamped.
QDoubleSpinBox *DistanceEdit(const char *aName, QWidget *aParent)
{
    auto *e = new QDoubleSpinBox(aParent);
    e->setObjectName(QLatin1String(aName));
    e->setRange(0, 99999);
    e->setDecimals(1);
    return e;
}

// A group box with a form of captions and their controls.
QFormLayout *Form(QWidget *aOn)
{
    auto *form = new QFormLayout(aOn);
    form->setLabelAlignment(Qt::AlignRight);
    return form;
}

} // namespace

// The order matters: the tab bars are measured for the window size, so the pages must exist before
// that. No device is bound here; that happens in DoAfterDeviceChange, which hands the image to the
// controls collected while the pages were built.
TGL200ServiceSettingsModifyForm::TGL200ServiceSettingsModifyForm(QObject *AOwner, TDev_HartGeneric *ADevice,
                                                                 QWidget *parent)
    : TBaseCalWin(AOwner, ADevice, parent), FParamHolderForParamValueChanged(std::make_unique<TParameterHolder>())
{
    setObjectName(QStringLiteral("TGL200ServiceSettingsModifyForm"));
    setWindowTitle(tr("Device Service Parameters and Settings..."));
    FParameterHolderEventLink = new TParameterHolderEventLinks(this);
    // A changed value in the image, whether from a control, a read or a file, ends in
    // UpdateApplyButton through this link. The link has no effect until DoAfterDeviceChange
    // registers it with the device's parameters.
    FParameterHolderEventLink->SetOnItemChanged([this](QObject *, int32_t, TParameterItem *) { UpdateApplyButton(); });
    FValueConverter = new TOstHARTValueConverter(this);
    BuildPages();
    // Wide enough for every page caption of both page rows.
    const int tabs = std::max(FPages->tabBar()->sizeHint().width(), FDownloadPages->tabBar()->sizeHint().width() + 40);
    // With a main tab row of 900 and an inner row of 700 pixels, tabs is max(900, 740) = 900 and
    // the window opens 940 wide. Below 780 the fixed 820 wins.
    resize(std::max(820, tabs + 40), 660);
    FMeasValuesForm = std::make_unique<TGL200CalMeasValuesFormForGL200SSModifyFrom>(this);
    // The form calls back when it sees the distance settled. SettledAttention ignores the call
    // unless a point measurement is running, so the plain measuring test is not stopped by it.
    FMeasValuesForm->OnBeallasOkAttention = [this](QObject *) { SettledAttention(); };
    FMeasValuesForm->SetBeallasOkAttentionNum(5);
    // Off until a run asks for it: PrepareMeasValuesForm switches the event on for a calibration
    // run that is to stop by itself, and off again for the measuring test.
    FMeasValuesForm->SetBeallasOkDoEventAtAttention(false);
}

// Takes down what could still call into the window before its members go: the countdown window,
// the network callbacks, the measured-values form. The device and the network are still used
// below, so this must run while both exist.
TGL200ServiceSettingsModifyForm::~TGL200ServiceSettingsModifyForm()
{
    FreeStabilizingForm();
    // The base lets the network go without this window's hooks: leave its polling here.
    BindNetworkEvents(false);
    LeaveOwnDevicePolling();
    FMeasValuesForm.reset();
    // closeEvent releases a forced loop current while the network is idle. If it was busy then,
    // the flag is still set and the release is sent here, so that the device does not stay at a
    // fixed output after the window is gone. ExitFixedCurrent clears the flag, which keeps it from
    // being sent twice.
    if (FLoopCurrentForcedModeOn)
        ExitFixedCurrent();
    // The flags tell that this window opened the status or markers window. One that was already
    // open when the service window came is left to whoever opened it.
    if (FIShowDevStatusWin && Device())
        Device()->CloseDevStatusWin();
    if (FIShowDevMarkersWin && Device())
        Device()->CloseDevMarkersWin();
    if (TParameterHolder *image = Image()) {
        // The link's callback captures this window, while the image belongs to the device and
        // lives on. Left registered, the next value change would call into a destroyed window.
        image->Parameters()->UnRegisterLink(FParameterHolderEventLink);
        // The marks were this window's reads and writes: none stays behind for the
        // programming window, where a mark is a setting waiting for its upload.
        gl200::ClearServiceMarks(image->Parameters());
    }
}

// Runs the window modally and tells the caller whether the device's settings differ from those
// first read. False also stands for no network or no device at that index. AnySettingsChanged is
// evaluated before the unique_ptr destroys the window, so the image and the snapshot can still be
// compared.
bool TGL200ServiceSettingsModifyForm::ShowModalOver(QWidget *aProgWindow, TBaseHARTNetwork *aNetwork,
                                                   uint8_t aDevIndex)
{
    TDev_HartGeneric *device = aNetwork ? aNetwork->GetDevice_(aDevIndex) : nullptr;
    if (!device)
        return false;
    std::unique_ptr<TGL200ServiceSettingsModifyForm> window(
        NewObject<TGL200ServiceSettingsModifyForm>(aNetwork, device, aProgWindow));
    window->SetUserSecurityLevel(UserSecurityLevel_Service);
    window->ShowModalForDevice(aDevIndex);
    return window->AnySettingsChanged();
}

// ============================================================ pages

void TGL200ServiceSettingsModifyForm::BuildPages()
{
    FPages = new QTabWidget(this);
    FPages->setObjectName(QStringLiteral("ServiceSettingsPageControl"));
    FPages->addTab(BuildMaintenancePage(), tr("Maintenance"));
    FPages->addTab(BuildDefaultsPage(), tr("Default settings"));
    FPages->addTab(BuildOperationPage(), tr("Operation"));
    FPages->addTab(BuildCalibrationPage(), tr("Calibration"));
    FPages->addTab(BuildUserDataPage(), tr("User data"));
    FPages->addTab(BuildHistoryPage(), tr("Device History"));
    // PageChanged recognises this page and "Current Test" by comparing the tab text with the same
    // tr() string. A caption changed here has to be changed there too, or the page no longer
    // updates when it is opened.
    FPages->addTab(BuildOtherPage(), tr("Other"));
    FPages->addTab(BuildCurrentTestPage(), tr("Current Test"));
    FPages->addTab(BuildMeasureTestPage(), tr("Measure Test"));
    // The doubled ampersand shows as a single one; a lone "&" in a tab text would make the next
    // character a shortcut.
    FPages->addTab(BuildDownloadUploadPage(), tr("Download / Upload Device Parameters && Settings"));
    ContentLayout()->addWidget(FPages);
    // Connected after the last addTab. The first addTab makes its page current and emits
    // currentChanged, and PageChanged would then run before the download page and the other
    // controls it uses are created.
    connect(FPages, &QTabWidget::currentChanged, this, [this](int aIndex) { PageChanged(aIndex); });

    auto *bottom = new QHBoxLayout;
    // Created after the pages on purpose: UpdateApplyButton takes a null FApplyGomb to mean that
    // the window is still being built, and controls on the pages can emit change signals during
    // that time.
    FApplyGomb = Button(tr("Apply"), "ApplyGomb", this);
    FApplyGomb->setToolTip(tr("Save all Devices Service Parameters and settings..."));
    FApplyGomb->setEnabled(false);
    FRefreshGomb = Button(tr("Refresh"), "RefreshGomb", this);
    FRefreshGomb->setToolTip(tr("Read all Device Service Parameters and settings..."));
    QPushButton *status = Button(tr("Show Device Status"), "ShowDeviceStatusGomb", this);
    QPushButton *oscillo = Button(tr("Show Oscillo diagram"), "ShowOscilloDiagramGomb", this);
    QPushButton *markers = Button(tr("Show Markers diagram"), "ShowMarkersDiagramGomb", this);
    bottom->addWidget(status);
    bottom->addWidget(oscillo);
    bottom->addWidget(markers);
    bottom->addStretch(1);
    bottom->addWidget(FRefreshGomb);
    bottom->addWidget(FApplyGomb);
    ContentLayout()->addLayout(bottom);
    connect(FApplyGomb, &QPushButton::clicked, this, [this] { ApplyAll(); });
    connect(FRefreshGomb, &QPushButton::clicked, this, [this] { RefreshAll(); });
    connect(status, &QPushButton::clicked, this, [this] { ShowDeviceStatusWindow(); });
    connect(oscillo, &QPushButton::clicked, this, [this] { ShowOscilloDiagram(); });
    connect(markers, &QPushButton::clicked, this, [this] { ShowMarkersDiagram(); });
}

namespace {

// Creates a control for parameter aP and records it in aList; the image is attached later.
// DoAfterDeviceChange and DoBeforeDeviceChange walk that list and know four control types, so a
// new type needs a branch in both. Several controls may carry the same number: parameter 45 is
// shown on the operation, calibration and fourth download pages, all from one image item.
template <class T>
T *Bound(QList<QWidget *> &aList, QWidget *aParent, int aP, const char *aName)
{
    auto *c = new T(aParent);
    c->setObjectName(QLatin1String(aName));
    c->SetParameterIDNum(aP);
    aList.append(c);
    return c;
}

} // namespace

QWidget *TGL200ServiceSettingsModifyForm::BuildMaintenancePage()
{
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    auto *values = new QGroupBox(tr("Measured values"), page);
    QFormLayout *vf = Form(values);
    const std::pair<int, const char *> volts[] = {{53, "Voltage value +3V:"}, {54, "Voltage value -3V:"},
                                                  {56, "Voltage value VCO1:"}, {55, "Voltage value VCO2:"},
                                                  {51, "Frequency value of VCO:"}, {52, "Converter value (CNA):"}};
    for (const auto &[p, caption] : volts) {
        auto *label = Bound<TMyLabel>(FBoundControls, values, p, "MaintenanceValueLabel");
        label->SetParameterCustomFormatModeOn(p != 52); // the converter value is a whole number
        label->setText(QStringLiteral("-"));
        vf->addRow(tr(caption), label);
    }
    QPushButton *voltsRefresh = Button(tr("Refresh"), "MeasuredValuesRefreshGomb", values);
    vf->addRow(QString(), voltsRefresh);
    connect(voltsRefresh, &QPushButton::clicked, this, [this] {
        if (THART_OstGL200 *engine = Engine()) {
            engine->PrepareRdVCOCNAAndVoltagesReadBatch();
            // The state given here is what DoOneDeviceCMDEnd switches on when the batch ends. With
            // a read state it accepts the marked parameters as they came from the device and
            // refreshes the unit captions.
            StartBatch(sys_stat_ReadCalData);
        }
    });
    auto *pulses = new QGroupBox(tr("Watch Pulses"), page);
    QFormLayout *pf = Form(pulses);
    const std::pair<int, const char *> watch[] = {
        {60, "Reference Delay:"}, {61, "Reference Position:"}, {62, "Reference Amplitude:"}, {64, "Flange Window:"},
        {65, "Flange Position:"}, {66, "Flange Amplitude:"},   {67, "Flange lost:"},        {68, "Level Window:"},
        {69, "Level Position:"},  {70, "Level Amplitude:"},    {71, "Level lost:"},         {10, "Distance:"}};
    for (const auto &[p, caption] : watch) {
        auto *label = Bound<TMyLabel>(FBoundControls, pulses, p, "WatchPulsesLabel");
        label->setText(QStringLiteral("-"));
        pf->addRow(tr(caption), label);
    }
    QPushButton *pulsesRefresh = Button(tr("Refresh"), "WatchPulsesRefreshGomb", pulses);
    pf->addRow(QString(), pulsesRefresh);
    connect(pulsesRefresh, &QPushButton::clicked, this, [this] {
        if (THART_OstGL200 *engine = Engine()) {
            engine->PrepareRdInfoOnPulsesReadBatch();
            StartBatch(sys_stat_ReadCalData);
        }
    });
    row->addWidget(values, 0, Qt::AlignTop);
    row->addWidget(pulses, 0, Qt::AlignTop);
    row->addStretch(1);
    return page;
}

QWidget *TGL200ServiceSettingsModifyForm::BuildDefaultsPage()
{
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    // Builds one reset box: the button, and under it the list of parameters the reset touches. The
    // list is text for the user and does not steer the reset, so it has to be kept in step by
    // hand. aKind goes to ResetParameters: 0 for the user parameters, 1 for the factory ones.
    const auto group = [&](const QString &aTitle, const QString &aButton, const char *aName, const QStringList &aLines,
                           uint8_t aKind) {
        auto *box = new QGroupBox(aTitle, page);
        auto *v = new QVBoxLayout(box);
        QPushButton *reset = Button(aButton, aName, box);
        v->addWidget(reset);
        auto *list = new QLabel(aLines.join(QLatin1Char('\n')), box);
        list->setObjectName(QStringLiteral("ResetListLabel"));
        v->addWidget(list);
        v->addStretch(1);
        // The kind is captured by value, because the click comes long after this lambda's
        // arguments are gone.
        connect(reset, &QPushButton::clicked, this, [this, aKind] { ResetParameters(aKind); });
        row->addWidget(box);
    };
    group(tr("User parameters"), tr("Reset all user parameters"), "ResetUserParametersGomb",
          {tr("User parameters is:"), tr("Length unit (P01)"), tr("Volume unit (P02)"), tr("Optional unit name (P03)"),
           tr("Optional unit conversion factor (P04)"), tr("Tank height (P05)"), tr("Dead zone (P06)"),
           tr("Probe length (P07)"), tr("Detection delay (P08)"), tr("Threshold value (P09)"),
           tr("Threshold distance (P10)"), tr("Current generator mode (P11)"), tr("Error indication mode (P12)"),
           tr("Error delay (P13)"), tr("Assignment value of 4mA (P16)"), tr("Assignment value of 20mA (P17)"),
           tr("Damping time (P18)"), tr("Polling address (P19)"), tr("VMT table items value and items number (P21)")},
          0);
    group(tr("Factory parameters"), tr("Reset all factory parameters"), "ResetFactoryParametersGomb",
          {tr("Factory parameters is:"), tr("Probe type (P40)"), tr("VCO converter value (P42)"),
           tr("Application type (P43)"), tr("Offset of measure (P45)"), tr("Period of measure (P46)"),
           tr("Electronic speed calibration value (P47)"), tr("Mechanics speed calibration value (P48)"),
           tr("Epsilon r (P49)"), tr("Electronic offset ref. (P50)")},
          1);
    return page;
}

// Makes the refresh and apply buttons of a page that works on one parameter group. The apply
// button is recorded together with its group, and UpdateApplyButton finds it there; it starts
// disabled because nothing has been edited yet.
QHBoxLayout *TGL200ServiceSettingsModifyForm::PageButtons(QWidget *aPage, TServiceGroup aGroup)
{
    auto *buttons = new QHBoxLayout;
    QPushButton *refresh = Button(tr("Refresh"), "PageRefreshGomb", aPage);
    QPushButton *apply = Button(tr("Apply"), "PageApplyGomb", aPage);
    apply->setEnabled(false);
    FPageApplyGombs.push_back({apply, aGroup});
    buttons->addStretch(1);
    buttons->addWidget(refresh);
    buttons->addWidget(apply);
    connect(refresh, &QPushButton::clicked, this, [this, aGroup] { RefreshGroup(aGroup); });
    connect(apply, &QPushButton::clicked, this, [this, aGroup] {
        // The calibration page has its own path, since its apply can also write the date and
        // change the device's units. The other pages write just the parameters of their group.
        if (aGroup == TServiceGroup::Calibration)
            ApplyCalibrationPage();
        else
            ApplyGroup(aGroup);
    });
    return buttons;
}

namespace {

// Each line is a caption and the parameter's value joined by "=", so "Coax=6" belongs to value 6.
// LengthUnitChanged splits the length unit's line at the same sign, so the format must be kept.
// The combo is returned so that it can be created and placed in one expression.
TMyComboBox *CaptionValueCombo(TMyComboBox *aCombo, const QStringList &aLines)
{
    aCombo->SetCaptionValueMode(true);
    aCombo->SetItems(aLines);
    return aCombo;
}

} // namespace

QWidget *TGL200ServiceSettingsModifyForm::BuildOperationPage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *box = new QWidget(page);
    QFormLayout *f = Form(box);
    f->addRow(tr("Probe type:"),
              CaptionValueCombo(Bound<TMyComboBox>(FBoundControls, box, 40, "ProbeTypeCB"),
                                {"Rod=0", "Twin Rod=1", "Cable without counterweight=2", "Cable with counterweight=3",
                                 "Twin Cable without counterweight=4", "Twin Cable with counterweight=5", "Coax=6",
                                 "Special 1=7", "Special 2=8", "Special 3=9"}));
    auto *offset = new QHBoxLayout;
    offset->addWidget(Bound<TMySpinEditJedi>(FBoundControls, box, 45, "OffsetOfMeasureSPE"));
    auto *unit = new QLabel(FDistUnit, box);
    // Captions in FUnitLabels show the device's length unit and are rewritten together by
    // LengthUnitChanged. The calibration distances have their own labels in FDistCalUnitLabels,
    // because their unit is chosen separately.
    FUnitLabels.append(unit);
    offset->addWidget(unit);
    f->addRow(tr("Offset of measure:"), offset);
    f->addRow(tr("Application type:"), CaptionValueCombo(Bound<TMyComboBox>(FBoundControls, box, 43, "ApplicationTypeCB"),
                                                         {"1 liquid, 1 level=0", "2 liquid, 1 level=1"}));
    f->addRow(tr("Epsilon r:"), Bound<TMySpinEditJedi>(FBoundControls, box, 49, "EpsilonRSPE"));
    f->addRow(tr("Period of measure:"), Bound<TMySpinEditJedi>(FBoundControls, box, 46, "PeriodOfMeasureSPE"));
    v->addWidget(box);
    v->addStretch(1);
    v->addLayout(PageButtons(page, TServiceGroup::Operation));
    return page;
}

// In the three-element arrays of this page index 0 is the minimum, 1 the middle and 2 the maximum
// point. The measured distances are filled by a point measurement or by hand, the target distances
// by the user, and CalculateDistanceCalibrationClick turns the pairs into new values of parameters
// 48 and 45.
QWidget *TGL200ServiceSettingsModifyForm::BuildCalibrationPage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    auto *params = new QGroupBox(tr("Calibration parameters"), page);
    QFormLayout *f = Form(params);
    f->addRow(tr("Electronic offset:"), Bound<TMyLabel>(FBoundControls, params, 44, "ElectronicOffsetLabel"));
    f->addRow(tr("Electronic offset ref.:"), Bound<TMySpinEditJedi>(FBoundControls, params, 50, "ElectronicOffsetRefSPE"));
    f->addRow(tr("Electronic speed calibration:"), Bound<TMySpinEditJedi>(FBoundControls, params, 47, "ElectronicSpeedSPE"));
    f->addRow(tr("Mechanics speed calibration:"), Bound<TMySpinEditJedi>(FBoundControls, params, 48, "MechanicsSpeedSPE"));
    f->addRow(tr("Offset of measure:"), Bound<TMySpinEditJedi>(FBoundControls, params, 45, "CalOffsetOfMeasureSPE"));
    top->addWidget(params, 0, Qt::AlignTop);

    auto *settings = new QGroupBox(tr("Calibration settings"), page);
    auto *sv = new QVBoxLayout(settings);
    auto *unitBox = new QGroupBox(tr("Selected Length Unit"), settings);
    auto *uh = new QHBoxLayout(unitBox);
    FDistCalUnits[0] = new QRadioButton(QStringLiteral("mm"), unitBox);
    FDistCalUnits[1] = new QRadioButton(QStringLiteral("inch"), unitBox);
    FDistCalUnits[0]->setChecked(true);
    uh->addWidget(FDistCalUnits[0]);
    uh->addWidget(FDistCalUnits[1]);
    auto *pointsBox = new QGroupBox(tr("Number of calibration points"), settings);
    pointsBox->setToolTip(tr("3 = Using the middle point"));
    auto *ph = new QHBoxLayout(pointsBox);
    FDistCalPoints[0] = new QRadioButton(QStringLiteral("2"), pointsBox);
    FDistCalPoints[1] = new QRadioButton(QStringLiteral("3"), pointsBox);
    FDistCalPoints[0]->setChecked(true);
    ph->addWidget(FDistCalPoints[0]);
    ph->addWidget(FDistCalPoints[1]);
    QPushButton *defaults = Button(tr("Set default value"), "SetDefaultValueGomb", settings);
    FAutoSendDefaults = new QCheckBox(tr("Auto send defult value to dev."), settings);
    FChangeUnits = new QCheckBox(tr("Change Device units to selected"), settings);
    FChangeDate = new QCheckBox(tr("Change Device date to actual"), settings);
    // All three start ticked, so setting the defaults also sends them, and applying the page also
    // writes today's date and changes the device to the units selected here.
    for (QCheckBox *box : {FAutoSendDefaults, FChangeUnits, FChangeDate})
        box->setChecked(true);
    sv->addWidget(unitBox);
    sv->addWidget(pointsBox);
    sv->addWidget(defaults);
    sv->addWidget(FAutoSendDefaults);
    sv->addWidget(FChangeUnits);
    sv->addWidget(FChangeDate);
    top->addWidget(settings, 0, Qt::AlignTop);
    top->addStretch(1);
    v->addLayout(top);

    auto *distances = new QHBoxLayout;
    auto *measured = new QGroupBox(tr("Distance measured by the Device"), page);
    auto *target = new QGroupBox(tr("Real distance (Target value)"), page);
    auto *mg = new QGridLayout(measured);
    auto *tg = new QGridLayout(target);
    const char *const captions[] = {"Value at minimum:", "Value at middle:", "Value at maximum:"};
    const char *const measuredNames[] = {"DistCalDeviceMeasuredValueAtMinSPE", "DistCalDeviceMeasuredValueAtMiddleSPE",
                                         "DistCalDeviceMeasuredValueAtMaxSPE"};
    const char *const targetNames[] = {"DistCalTargetValueAtMinSPE", "DistCalTargetValueAtMiddleSPE",
                                       "DistCalTargetValueAtMaxSPE"};
    const char *const getCaptions[] = {"Get min.", "Get mid.", "Get max."};
    const char *const getHints[] = {"Get && Set measured distance value from device (Value at minimum)",
                                    "Get && Set measured distance value from device (Value at middle)",
                                    "Get && Set measured distance value from device (Value at maximum)"};
    const TDistCalSelectedPoint points[] = {tdCalPoint_Min, tdCalPoint_Middle, tdCalPoint_Max};
    for (int i = 0; i < 3; ++i) {
        FDistCalMeasured[i] = DistanceEdit(measuredNames[i], measured);
        FDistCalTarget[i] = DistanceEdit(targetNames[i], target);
        // The filter lets Enter walk through the six distance fields (MoveDistCalFocus) instead of
        // reaching the dialog.
        FDistCalMeasured[i]->installEventFilter(this);
        FDistCalTarget[i]->installEventFilter(this);
        FDistCalUnitLabels[i] = new QLabel(QStringLiteral("mm"), measured);
        // The six unit labels share one array: 0 to 2 stand beside the measured values and 3 to 5
        // beside the targets. The middle row therefore owns labels 1 and 4.
        FDistCalUnitLabels[3 + i] = new QLabel(QStringLiteral("mm"), target);
        FDistCalGet[i] = Button(tr(getCaptions[i]), "DistCalGetGomb", measured);
        FDistCalGet[i]->setToolTip(tr(getHints[i]));
        const TDistCalSelectedPoint point = points[i];
        connect(FDistCalGet[i], &QPushButton::clicked, this, [this, point] { GetDistCalPointClick(point); });
        auto *measuredCaption = new QLabel(tr(captions[i]), measured);
        auto *targetCaption = new QLabel(tr(captions[i]), target);
        if (i == 1) {
            FDistCalMiddleLabels[0] = measuredCaption;
            FDistCalMiddleLabels[1] = targetCaption;
        }
        mg->addWidget(measuredCaption, i, 0);
        mg->addWidget(FDistCalMeasured[i], i, 1);
        mg->addWidget(FDistCalUnitLabels[i], i, 2);
        mg->addWidget(FDistCalGet[i], i, 3);
        tg->addWidget(targetCaption, i, 0);
        tg->addWidget(FDistCalTarget[i], i, 1);
        tg->addWidget(FDistCalUnitLabels[3 + i], i, 2);
    }
    // Everything that belongs to the middle point. It starts disabled because two points are
    // preselected, and the toggled handler below holds its own copy of this list.
    const QList<QWidget *> middleControls{FDistCalMeasured[1], FDistCalTarget[1], FDistCalGet[1],
                                          FDistCalMiddleLabels[0], FDistCalMiddleLabels[1], FDistCalUnitLabels[1],
                                          FDistCalUnitLabels[4]};
    for (QWidget *middle : middleControls)
        middle->setEnabled(false);
    distances->addWidget(measured);
    distances->addWidget(target);
    v->addLayout(distances);

    auto *calc = new QHBoxLayout;
    QPushButton *start = Button(tr("Start calculate  Mechanics speed && offset value"), "StartCalculateGomb", page);
    FAutoSendCalculated = new QCheckBox(tr("Auto send calculated values to device"), page);
    FAutoSendCalculated->setChecked(true);
    calc->addWidget(start);
    calc->addWidget(FAutoSendCalculated);
    calc->addStretch(1);
    v->addLayout(calc);
    v->addStretch(1);
    v->addLayout(PageButtons(page, TServiceGroup::Calibration));

    // clicked is used and not toggled: SetDistCalUnit checks the radio button itself, which emits
    // toggled but not clicked, so the handler is not entered a second time.
    connect(FDistCalUnits[0], &QRadioButton::clicked, this, [this] { SetDistCalUnit(tdCalUnit_mm); });
    connect(FDistCalUnits[1], &QRadioButton::clicked, this, [this] { SetDistCalUnit(tdCalUnitInch); });
    // Going back to two points also zeroes the middle pair, so that an old value does not reappear
    // when three points are chosen again. toggled is right here, because the fields must follow
    // the button even when code changes it.
    connect(FDistCalPoints[1], &QRadioButton::toggled, this, [this, middleControls](bool aThree) {
        if (!aThree) {
            FDistCalMeasured[1]->setValue(0);
            FDistCalTarget[1]->setValue(0);
        }
        for (QWidget *middle : middleControls)
            middle->setEnabled(aThree);
    });
    connect(start, &QPushButton::clicked, this, [this] { CalculateDistanceCalibrationClick(); });
    connect(defaults, &QPushButton::clicked, this, [this] { SetCalibrationDefaultsClick(); });
    return page;
}

QWidget *TGL200ServiceSettingsModifyForm::BuildUserDataPage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *box = new QWidget(page);
    QFormLayout *f = Form(box);
    f->addRow(tr("Version number:"), Bound<TMyLabel>(FBoundControls, box, 77, "VersionNumberLabel"));
    auto *serial = Bound<TMySpinEditJedi>(FBoundControls, box, 72, "SerialNumberSPE");
    // The number is for display on this page; parameter 72 has a second control on the fifth
    // download page.
    serial->setEnabled(false);
    f->addRow(tr("Serial number:"), serial);
    // Not a bound control, because it edits two characters inside parameter 73 and not the whole
    // text. The fifth download page binds the full parameter 73.
    FNomenclatureEdit = new QLineEdit(box);
    FNomenclatureEdit->setObjectName(QStringLiteral("NomenclatureNumberEdit"));
    FNomenclatureEdit->setMaxLength(2);
    f->addRow(tr("Nomenclature number:"), FNomenclatureEdit);
    f->addRow(tr("Checksum:"), Bound<TMyLabel>(FBoundControls, box, 74, "ChecksumLabel"));
    auto *c1 = Bound<TMyEdit>(FBoundControls, box, 75, "CommissionNumber1Edit");
    c1->setMaxLength(11);
    f->addRow(tr("Commission number #1:"), c1);
    auto *c2 = Bound<TMyEdit>(FBoundControls, box, 76, "CommissionNumber2Edit");
    c2->setMaxLength(11);
    f->addRow(tr("Commission number #2:"), c2);
    // textEdited is emitted for typing and not for setText, so filling the field from code would
    // not write into parameter 73.
    connect(FNomenclatureEdit, &QLineEdit::textEdited, this, [this](const QString &aText) { SetNomenclatureNumber(aText); });
    v->addWidget(box);
    v->addStretch(1);
    v->addLayout(PageButtons(page, TServiceGroup::UserData));
    return page;
}

QWidget *TGL200ServiceSettingsModifyForm::BuildHistoryPage()
{
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    // Builds one history box and hands the table and check box back through the reference
    // arguments. The two boxes differ in their columns and in the flag that tells HistoryRefresh
    // which history to ask for.
    const auto list = [&](const QString &aTitle, const QStringList &aColumns, QTableWidget *&aList, QCheckBox *&aAuto,
                          bool aMeasureStates) {
        auto *box = new QGroupBox(aTitle, page);
        auto *v = new QVBoxLayout(box);
        // The 24 rows match the loop in FillStatusHistoryLists, which writes into each row without
        // checking the row count.
        aList = new QTableWidget(24, aColumns.size(), box);
        aList->setHorizontalHeaderLabels(aColumns);
        aList->verticalHeader()->hide();
        aList->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The first column holds fixed row numbers, "01" to "24", written once.
        // FillStatusHistoryLists starts at column 1 and leaves them alone.
        for (int r = 0; r < 24; ++r)
            aList->setItem(r, 0, new QTableWidgetItem(QStringLiteral("%1").arg(r + 1, 2, 10, QLatin1Char('0'))));
        aList->resizeColumnsToContents();
        v->addWidget(aList);
        auto *h = new QHBoxLayout;
        aAuto = new QCheckBox(tr("Select Auto Refresh"), box);
        // Hidden but still needed: RefreshAll asks its state to decide whether a full read
        // includes this history.
        aAuto->hide();
        QPushButton *refresh = Button(tr("Refresh"), "HistoryRefreshGomb", box);
        h->addWidget(aAuto);
        h->addStretch(1);
        h->addWidget(refresh);
        v->addLayout(h);
        connect(refresh, &QPushButton::clicked, this, [this, aMeasureStates] { HistoryRefresh(aMeasureStates); });
        // The column count serves as the stretch factor, so the boxes share the width 8 to 2.
        row->addWidget(box, aColumns.size());
    };
    list(tr("Device Status History"),
         {tr("N.o."), tr("Error Type"), tr("Error - bit 5."), tr("Error - bit 4."), tr("Error - bit 3."),
          tr("Error - bit 2."), tr("Error - bit 1."), tr("Error - bit 0.")},
         FStatusHistoryList, FStatusHistoryAuto, false);
    list(tr("Device Measure Status History"), {tr("N.o."), tr("Measure Status")}, FMeasureStatusHistoryList,
         FMeasureStatusHistoryAuto, true);
    return page;
}

QWidget *TGL200ServiceSettingsModifyForm::BuildOtherPage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *protection = new QGroupBox(tr("Device write protection"), page);
    auto *ph = new QHBoxLayout(protection);
    ph->addWidget(new QLabel(tr("Status:"), protection));
    FWriteProtectStatus = new QLabel(QStringLiteral("-"), protection);
    FWriteProtectStatus->setObjectName(QStringLiteral("WriteProtectStatusLabel"));
    ph->addWidget(FWriteProtectStatus);
    ph->addStretch(1);
    FSetWriteProtectGomb = Button(tr("Set write protect"), "SetWriteProtectGomb", protection);
    FClearWriteProtectGomb = Button(tr("Clear write protect"), "ClearWriteProtectGomb", protection);
    // Both stay disabled until ShowWriteProtection runs, on a reply that carries the status or
    // when this page is opened.
    FSetWriteProtectGomb->setEnabled(false);
    FClearWriteProtectGomb->setEnabled(false);
    ph->addWidget(FSetWriteProtectGomb);
    ph->addWidget(FClearWriteProtectGomb);
    v->addWidget(protection);
    QPushButton *reset = Button(tr("Perform master reset - Device Restart"), "MasterResetGomb", page);
    reset->setToolTip(tr("Realise the reset of the microprocessor of the Device"));
    v->addWidget(reset, 0, Qt::AlignLeft);
    v->addStretch(1);
    connect(FSetWriteProtectGomb, &QPushButton::clicked, this, [this] { SetWriteProtectClick(); });
    connect(FClearWriteProtectGomb, &QPushButton::clicked, this, [this] { ClearWriteProtectClick(); });
    connect(reset, &QPushButton::clicked, this, [this] { MasterResetClick(); });
    return page;
}

QWidget *TGL200ServiceSettingsModifyForm::BuildCurrentTestPage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    FCurrentFrame = new TCurrentOutTesztSettingsWButtonsFrame(page);
    v->addWidget(FCurrentFrame);
    v->addStretch(1);
    // The frame reports the chosen current here and sends nothing itself; CurrentChanged turns it
    // into a command.
    FCurrentFrame->FOnAramKiadChangedEvent = [this](QObject *, float aValue) { CurrentChanged(aValue); };
    return page;
}

QWidget *TGL200ServiceSettingsModifyForm::BuildMeasureTestPage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *box = new QGroupBox(tr("Measure Test"), page);
    auto *h = new QHBoxLayout(box);
    FPollingOn = new QRadioButton(tr("Polling On"), box);
    FPollingOn->setObjectName(QStringLiteral("PollingOnRB"));
    FPollingOff = new QRadioButton(tr("Polling Off"), box);
    FPollingOff->setObjectName(QStringLiteral("PollingOffRB"));
    FPollingOff->setChecked(true);
    h->addWidget(FPollingOn);
    h->addWidget(FPollingOff);
    h->addStretch(1);
    QPushButton *show = Button(tr("Show measure values"), "ShowMeasureValuesGomb", box);
    h->addWidget(show);
    // As clicked is not emitted by setChecked, StopPolling and PollingEnded can set these buttons
    // to the real state without starting or stopping the polling again.
    connect(FPollingOn, &QRadioButton::clicked, this, [this] { MeasuringTestPollingOn(); });
    connect(FPollingOff, &QRadioButton::clicked, this, [this] { StopPolling(true); });
    connect(show, &QPushButton::clicked, this, [this] { ShowMeasValues(); });
    v->addWidget(box);
    v->addStretch(1);
    return page;
}

// The inner pages cover three kinds of data: image parameters through bound controls, the volume
// table through its own frame, and the tag, descriptor, message and date through plain editors.
// The last two are outside the image, so DownloadPageChanged checks them separately.
QWidget *TGL200ServiceSettingsModifyForm::BuildDownloadUploadPage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    FDownloadPages = new QTabWidget(page);
    FDownloadPages->setObjectName(QStringLiteral("DownloadUploadPageControl"));

    auto *p1 = new QWidget;
    QFormLayout *f1 = Form(p1);
    FLengthUnitCombo = CaptionValueCombo(Bound<TMyComboBox>(FBoundControls, p1, 80, "LengthUnitCB"),
                                         {"mm=49", "cm=48", "m=45", "inch=47", "ft=44", "Optional Unit=240"});
    f1->addRow(tr("Length unit:"), FLengthUnitCombo);
    FVolumeUnitCombo = CaptionValueCombo(Bound<TMyComboBox>(FBoundControls, p1, 81, "VolumeUnitCB"),
                                         {"m3=43", "liter=41", "m3/h=19", "kg=61", "tons=62", "ft3=112",
                                          "US gallon=40", "bbl=46", "ft3/h=130", "US tons=65"});
    f1->addRow(tr("Volume unit:"), FVolumeUnitCombo);
    FOptionalUnitEdit = Bound<TMyEdit>(FBoundControls, p1, 3, "OptionalUnitNameEdit");
    FOptionalUnitEdit->setMaxLength(4);
    f1->addRow(tr("Optional unit name:"), FOptionalUnitEdit);
    f1->addRow(tr("Optional unit factor:"), Bound<TMySpinEditJedi>(FBoundControls, p1, 4, "OptionalUnitFactorSPE"));
    const std::pair<int, const char *> lengths[] = {
        {5, "Tank height:"}, {7, "Probe length:"}, {6, "Dead zone:"}, {8, "Detection delay:"}};
    for (const auto &[p, caption] : lengths) {
        auto *h = new QHBoxLayout;
        h->addWidget(Bound<TMySpinEditJedi>(FBoundControls, p1, p, "LengthSPE"));
        auto *unit = new QLabel(FDistUnit, p1);
        FUnitLabels.append(unit);
        h->addWidget(unit);
        f1->addRow(tr(caption), h);
    }
    f1->addRow(tr("Damping (sec):"), Bound<TMySpinEditJedi>(FBoundControls, p1, 18, "DampingSPE"));
    // The unit caption depends on both controls: on the chosen line, and on the free name when the
    // optional unit is chosen. Typing a new name therefore has to refresh the captions as well.
    connect(FLengthUnitCombo, &QComboBox::currentIndexChanged, this, [this] { LengthUnitChanged(); });
    connect(FOptionalUnitEdit, &QLineEdit::textChanged, this, [this] { LengthUnitChanged(); });
    FDownloadPages->addTab(p1, tr("Device Config. Parameters (1.)"));

    auto *p2 = new QWidget;
    QFormLayout *f2 = Form(p2);
    f2->addRow(tr("Current generator mode:"),
               CaptionValueCombo(Bound<TMyComboBox>(FBoundControls, p2, 11, "CurrentModeCB"),
                                 {"Off=0", "Level=1", "Distance=2", "Volume=3", "Ullage Volume=4"}));
    f2->addRow(tr("Error indication:"),
               CaptionValueCombo(Bound<TMyComboBox>(FBoundControls, p2, 12, "ErrorIndicationCB"),
                                 {"4-20mA (Hold - last measured value)=0", "4-20mA (Err. 22mA)=1"}));
    f2->addRow(tr("Error delay:"), CaptionValueCombo(Bound<TMyComboBox>(FBoundControls, p2, 13, "ErrorDelayCB"),
                                                     {"No delay=0", "10 sec=1", "20 sec=2", "30 sec=3", "1 minute=4",
                                                      "2 minute=5", "5 minute=6", "15 minute=7"}));
    f2->addRow(tr("Assignment value of 4mA:"), Bound<TMySpinEditJedi>(FBoundControls, p2, 16, "Value4mASPE"));
    f2->addRow(tr("Assignment value of 20mA:"), Bound<TMySpinEditJedi>(FBoundControls, p2, 17, "Value20mASPE"));
    f2->addRow(tr("Polling address:"), Bound<TMySpinEditJedi>(FBoundControls, p2, 19, "PollingAddressSPE"));
    FDownloadPages->addTab(p2, tr("Device Config. Parameters (2.)"));

    auto *p3 = new QWidget;
    auto *v3 = new QVBoxLayout(p3);
    FVMTListFrame = new TVMTList_Frame(p3);
    FVMTListFrame->setObjectName(QStringLiteral("VMTListFrame"));
    v3->addWidget(FVMTListFrame, 1);
    QPushButton *clear = Button(tr("Clear VMT list"), "ClearVMTListGomb", p3);
    v3->addWidget(clear, 0, Qt::AlignLeft);
    // Empties the engine's own table, since the frame works directly on it. The device still holds
    // the old table until "Apply", so the change is recorded by an explicit VolumeTableEdited
    // call. With no device bound the frame has no table and the click does nothing.
    connect(clear, &QPushButton::clicked, this, [this] {
        if (TVMTHolder *table = FVMTListFrame->VMT_Holders()) {
            table->DelAllItems();
            VolumeTableEdited();
        }
    });
    FVMTListFrame->OnVMTItemChange = [this](QObject *) { VolumeTableEdited(); };
    FDownloadPages->addTab(p3, tr("Device Config. Parameters (3. - Volume Table)"));

    auto *p4 = new QWidget;
    QFormLayout *f4 = Form(p4);
    const std::pair<int, const char *> factory[] = {{46, "Period of measure:"},
                                                    {49, "Epsilon r:"},
                                                    {45, "Offset of measure:"},
                                                    {48, "Mechanics speed calibration:"},
                                                    {47, "Electronic speed calibration:"},
                                                    {50, "Electronic offset ref.:"}};
    for (const auto &[p, caption] : factory)
        f4->addRow(tr(caption), Bound<TMySpinEditJedi>(FBoundControls, p4, p, "FactorySPE"));
    f4->addRow(tr("Electronic offset:"), Bound<TMyLabel>(FBoundControls, p4, 44, "FactoryElectronicOffsetLabel"));
    f4->addRow(tr("Ref. Freq. Calib.:"), Bound<TMySpinEditJedi>(FBoundControls, p4, 42, "RefFreqCalibSPE"));
    f4->addRow(tr("Application type:"), CaptionValueCombo(Bound<TMyComboBox>(FBoundControls, p4, 43, "FactoryApplicationCB"),
                                                          {"1 liquid, 1 level=0", "2 liquid, 1 level=1"}));
    f4->addRow(tr("Probe type:"),
               CaptionValueCombo(Bound<TMyComboBox>(FBoundControls, p4, 40, "FactoryProbeTypeCB"),
                                 {"Rod=0", "Twin Rod=1", "Cable without counterweight=2", "Cable with counterweight=3",
                                  "Twin Cable without counterweight=4", "Twin Cable with counterweight=5", "Coax=6",
                                  "Special 1=7", "Special 2=8", "Special 3=9"}));
    FDownloadPages->addTab(p4, tr("Device Config. Parameters (4.)"));

    auto *p5 = new QWidget;
    QFormLayout *f5 = Form(p5);
    f5->addRow(tr("Nomenclature number:"), Bound<TMyEdit>(FBoundControls, p5, 73, "NomenclatureP73Edit"));
    f5->addRow(tr("Serial number:"), Bound<TMySpinEditJedi>(FBoundControls, p5, 72, "SerialP72SPE"));
    f5->addRow(tr("Version number:"), Bound<TMyLabel>(FBoundControls, p5, 77, "VersionP77Label"));
    f5->addRow(tr("Checksum:"), Bound<TMyLabel>(FBoundControls, p5, 74, "ChecksumP74Label"));
    f5->addRow(tr("Commission number #1:"), Bound<TMyEdit>(FBoundControls, p5, 75, "CommissionP75Edit"));
    f5->addRow(tr("Commission number #2:"), Bound<TMyEdit>(FBoundControls, p5, 76, "CommissionP76Edit"));
    FTagEdit = new QLineEdit(p5);
    // The lengths 8, 16 and 32 are those HART allows for the tag, descriptor and message, so a
    // longer text is stopped while typing.
    FTagEdit->setMaxLength(8);
    FDescriptorEdit = new QLineEdit(p5);
    FDescriptorEdit->setMaxLength(16);
    FMessageEdit = new QLineEdit(p5);
    FMessageEdit->setMaxLength(32);
    FDateEdit = new QDateEdit(p5);
    FDateEdit->setCalendarPopup(true);
    f5->addRow(tr("Tag:"), FTagEdit);
    f5->addRow(tr("Descriptor:"), FDescriptorEdit);
    f5->addRow(tr("Message:"), FMessageEdit);
    f5->addRow(tr("Date:"), FDateEdit);
    // These editors are not bound to the image, so its change link does not see them.
    // UpdateApplyButton also runs when FillIdentificationFields sets the texts, but they then
    // equal the engine's values and count as unchanged.
    for (QLineEdit *edit : {FTagEdit, FDescriptorEdit, FMessageEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateApplyButton(); });
    connect(FDateEdit, &QDateEdit::dateChanged, this, [this] { UpdateApplyButton(); });
    FDownloadPages->addTab(p5, tr("Device Config. Parameters (5.)"));
    v->addWidget(FDownloadPages, 1);

    auto *buttons = new QHBoxLayout;
    QPushButton *load = Button(tr("Load from file..."), "LoadFromFileGomb", page);
    QPushButton *save = Button(tr("Save to file..."), "SaveToFileGomb", page);
    QPushButton *apply = Button(tr("Apply"), "DownloadApplyGomb", page);
    apply->setToolTip(tr("Download device parameters / settings to your device"));
    apply->setEnabled(false);
    FDownloadApplyGomb = apply;
    QPushButton *refresh = Button(tr("Refresh"), "DownloadRefreshGomb", page);
    refresh->setToolTip(tr("Read the device parameter / settings from the device"));
    buttons->addWidget(load);
    buttons->addWidget(save);
    buttons->addStretch(1);
    buttons->addWidget(refresh);
    buttons->addWidget(apply);
    v->addLayout(buttons);
    connect(load, &QPushButton::clicked, this, [this] { LoadFromFileClick(); });
    connect(save, &QPushButton::clicked, this, [this] { SaveToFileClick(); });
    connect(apply, &QPushButton::clicked, this, [this] { ApplyDownloadUpload(); });
    connect(refresh, &QPushButton::clicked, this, [this] { RefreshDownloadUpload(); });
    return page;
}

// ============================================================ access

THART_OstGL200 *TGL200ServiceSettingsModifyForm::Engine() const
{
    // Null without a device, and also when the device's engine is not a GL200 one. Callers test
    // the result before they use it, and many take it as the check that a device is there at all.
    return Device() ? qobject_cast<THART_OstGL200 *>(Device()->DeviceHARTEngine()) : nullptr;
}

TParameterHolder *TGL200ServiceSettingsModifyForm::Image() const
{
    return Device() ? Device()->DeviceParameterHolder() : nullptr;
}

TParameterItems *TGL200ServiceSettingsModifyForm::Items() const
{
    TParameterHolder *image = Image();
    return image ? image->Parameters() : nullptr;
}

TParameterItem *TGL200ServiceSettingsModifyForm::Item(int aP) const
{
    // Null is passed on from each step: no device, no image, no such parameter. Callers that go on
    // to write the item have to test it first.
    TParameterItems *items = Items();
    return items ? items->GetItemByPID(aP) : nullptr;
}

uint8_t TGL200ServiceSettingsModifyForm::DevIndex() const
{
    // Returns 0 without a device, which cannot be told from a device whose index is 0. Check the
    // engine first where that difference matters, as the reply handlers do.
    return Device() ? uint8_t(Device()->MyDevID()) : 0;
}

// Idle means that neither a command sequence nor a single exchange is under way; without a network
// it is false. It guards the loop current commands sent on a page change, on closing and from the
// test frame.
bool TGL200ServiceSettingsModifyForm::NetworkIdle() const
{
    TBaseHARTNetwork *network = HARTNetwork();
    return network && !network->OneDeviceCmdInProgress() && !network->ExchangeInFlight();
}

// Starts the commands queued on the engine for this device. aState comes back as the network's
// status in DoOneDeviceCMDEnd and picks the work done there, so it must suit what was queued.
// False means that nothing was started.
bool TGL200ServiceSettingsModifyForm::StartBatch(TSystemStatus aState)
{
    TBaseHARTNetwork *network = HARTNetwork();
    if (!network || !Engine())
        return false;
    if (network->StartSingleBatchCommandList(DevIndex(), aState))
        return true;
    // A refused start brings no end event, so the flags describing this batch are dropped here.
    // Left set, the next batch would be taken for a full write or a change of units when it ends.
    FAllSettingsRW = false;
    FChangeDevSettingsToCalMeresProgress = false;
    FChangeDeviceUnitsProgress = false;
    // The window is of no use without a first full read, so a first read that cannot even start
    // closes it the same way as one that fails on the line.
    if (FReadFirst)
        FirstReadFailed();
    return false;
}

// Sends the one command the engine has just prepared, outside the batch list. Callers prepare it
// first and mostly send only when the preparation reported success.
void TGL200ServiceSettingsModifyForm::SendOneCommand()
{
    if (TBaseHARTNetwork *network = HARTNetwork())
        network->SendOneCmd(DevIndex());
}

// Tells the user and returns true when the device is write-protected. Without an engine it returns
// false and shows nothing, so it does not replace the caller's own engine check.
bool TGL200ServiceSettingsModifyForm::RefusedForWriteProtection()
{
    THART_OstGL200 *engine = Engine();
    if (!engine || !engine->DeviceIsWriteProtected())
        return false;
    DialogService().MessageDlg(tr(ReadOnlyText), mtWarning, {mbOK});
    return true;
}

// The length unit code of parameter 80 as a whole number: 49.0 gives 49, the value of "mm" in the
// length unit list. Without the parameter the result is 0. Callers cast it to uint8_t for the
// engine's conversions.
float TGL200ServiceSettingsModifyForm::P80Code() const
{
    const TParameterItem *p80 = Item(80);
    return p80 ? std::trunc(p80->Value()) : 0.0f;
}

// ============================================================ binding

void TGL200ServiceSettingsModifyForm::InitCalWindow()
{
    // While this flag is set UpdateApplyButton may switch buttons off but not on, so changes made
    // by the set-up itself do not look like edits of the user.
    FSystemInitProgress = true;
    TBaseCalWin::InitCalWindow();
    FExitOnNotSuccessFirstRead = true;
    AllValuesAccepted();
    FVoltInitParam = false;
    FSystemInitProgress = false;
    // Besides the captions this sets the two unit codes that a later apply sends to the device, so
    // it has to run before the first calibration.
    SetDistCalUnit(tdCalUnit_mm);
    FDistUnit = QStringLiteral("mm");
}

// Connects the window to the current device: each bound control gets the image, the table frame
// gets the engine's table, and the engine gets this window's callbacks. DoBeforeDeviceChange
// undoes the same steps, so something added here needs its counterpart there.
void TGL200ServiceSettingsModifyForm::DoAfterDeviceChange()
{
    TParameterHolder *image = Image();
    for (QWidget *control : FBoundControls) {
        if (auto *label = qobject_cast<TMyLabel *>(control))
            label->SetParametersHolder(image);
        else if (auto *combo = qobject_cast<TMyComboBox *>(control))
            combo->SetParametersHolder(image);
        else if (auto *spin = qobject_cast<TMySpinEditJedi *>(control))
            spin->SetParametersHolder(image);
        else if (auto *edit = qobject_cast<TMyEdit *>(control))
            edit->SetParametersHolder(image);
    }
    // Registered after the controls are bound, so that whatever they do while taking over the
    // image does not run UpdateApplyButton through this link.
    if (image)
        image->Parameters()->RegisterLink(FParameterHolderEventLink);
    if (THART_OstGL200 *engine = Engine()) {
        FVMTListFrame->SetVMT_Holders(engine->VMTTable());
        engine->SetCalibrationMode(true);
        // Either history arriving refills both tables from the engine's stored records, so one
        // handler is enough.
        engine->FOnStatusHistoryChanged = [this](QObject *) { FillStatusHistoryLists(); };
        engine->FOnMeasureStatusHistoryChanged = [this](QObject *) { FillStatusHistoryLists(); };
    }
}

// Must run while Device() still returns the old device, since it detaches from that device's image
// and engine. The engine's callbacks capture this window and the controls point at the image, so
// neither may be left behind.
void TGL200ServiceSettingsModifyForm::DoBeforeDeviceChange()
{
    if (TParameterHolder *image = Image())
        image->Parameters()->UnRegisterLink(FParameterHolderEventLink);
    for (QWidget *control : FBoundControls) {
        if (auto *label = qobject_cast<TMyLabel *>(control))
            label->SetParametersHolder(nullptr);
        else if (auto *combo = qobject_cast<TMyComboBox *>(control))
            combo->SetParametersHolder(nullptr);
        else if (auto *spin = qobject_cast<TMySpinEditJedi *>(control))
            spin->SetParametersHolder(nullptr);
        else if (auto *edit = qobject_cast<TMyEdit *>(control))
            edit->SetParametersHolder(nullptr);
    }
    FVMTListFrame->SetVMT_Holders(nullptr);
    if (THART_OstGL200 *engine = Engine()) {
        engine->SetCalibrationMode(false);
        engine->FOnStatusHistoryChanged = nullptr;
        engine->FOnMeasureStatusHistoryChanged = nullptr;
    }
}

void TGL200ServiceSettingsModifyForm::DoFirstShowWindow()
{
    FPages->setCurrentIndex(0);
    // Set before RefreshAll, because StartBatch can fail at once and looks at this flag to decide
    // whether the window has to close.
    FReadFirst = true;
    RefreshAll();
    ShowDeviceStatusWindow();
}

// ============================================================ change tracking

// Each "Apply" follows the changes it would write: while the first read runs it stays as
// it is, without a change it is off.
void TGL200ServiceSettingsModifyForm::UpdateApplyButton()
{
    if (!FApplyGomb)
        return; // still building
    // Switching off takes effect at once, switching on waits until the first read and the set-up
    // are over. A value that changes during the first read leaves its button alone;
    // DoOneDeviceCMDEnd calls UpdateApplyButton again once the flag is cleared.
    const auto follow = [this](QPushButton *aButton, bool aChanged) {
        if (!aChanged)
            aButton->setEnabled(false);
        else if (!FReadFirst && !FSystemInitProgress)
            aButton->setEnabled(true);
    };
    follow(FApplyGomb, gl200::AnyServiceValueChanged(Items()));
    for (const TPageApply &page : FPageApplyGombs)
        follow(page.Button, PageGroupChanged(page.Group));
    if (FDownloadApplyGomb)
        follow(FDownloadApplyGomb, DownloadPageChanged());
}

// What a page's "Apply" writes: its group, and the calibration page's the user data too.
bool TGL200ServiceSettingsModifyForm::PageGroupChanged(TServiceGroup aGroup) const
{
    if (aGroup == TServiceGroup::Calibration)
        return gl200::AnyServiceGroupChanged(Items(), {TServiceGroup::Calibration, TServiceGroup::UserData});
    return gl200::AnyServiceGroupChanged(Items(), {aGroup});
}

// The download page writes the configuration groups, the identification texts and the
// volume table: any of them edited, or loaded from a file, is a change.
bool TGL200ServiceSettingsModifyForm::DownloadPageChanged() const
{
    if (FVMTEdited || gl200::AnyServiceGroupChanged(Items(), {TServiceGroup::Config1, TServiceGroup::Config2,
                                                              TServiceGroup::Config4, TServiceGroup::Config5}))
        return true;
    // The texts are compared with the engine's copy, which replies and TakeIdentificationFields
    // update. Of the date just the calendar day counts, because the editor has no time: an engine
    // date of 14:30 today equals today in the field. FTagEdit is null while the pages are still
    // being built.
    const THART_OstGL200 *engine = Engine();
    return engine && FTagEdit &&
           (FTagEdit->text() != engine->GetTag() || FDescriptorEdit->text() != engine->GetDescriptor() ||
            FMessageEdit->text() != engine->GetMessage() ||
            FDateEdit->date() != DateTimeToQDateTime(engine->GetDate()).date());
}

// The volume table is not part of the image, so its edits need a flag of their own.
// DoOneDeviceCMDEnd clears it after a successful batch that was announced as carrying the table
// (FVMTTableRW).
void TGL200ServiceSettingsModifyForm::VolumeTableEdited()
{
    FVMTEdited = true;
    UpdateApplyButton();
}

// The order of the tests matters. A successful command 171 counts as a change without any
// comparison. After a failed first read no snapshot was taken, so nothing can have changed.
// Otherwise the image is compared with the state stored at the end of the first read.
bool TGL200ServiceSettingsModifyForm::AnySettingsChanged() const
{
    if (FVoltInitParam)
        return true;
    if (FFirstReadNotSuccessExitProgress)
        return false;
    return !gl200::ServiceImageEqualsSnapshot(Items(), FParamHolderForParamValueChanged->Parameters());
}

// Makes the present values the accepted ones for the whole image and drops the transfer marks, so
// nothing counts as edited afterwards. Meant for moments when all values agree with the device.
void TGL200ServiceSettingsModifyForm::AllValuesAccepted()
{
    if (TParameterItems *items = Items()) {
        items->AllValuesChangedOKAndClearCheckedState();
        items->ClearAll_DownloadUploadCheckedState();
    }
}

// Accepts just the parameters that took part in the last transfer. After a refresh of the
// operation group, an edit waiting in another group keeps its changed state and its "Apply" stays
// on. The marks must therefore be left as they are until the batch ends.
void TGL200ServiceSettingsModifyForm::MarkedValuesAccepted()
{
    TParameterItems *items = Items();
    if (!items)
        return;
    for (int32_t i = 0; i < items->Count(); ++i)
        if (items->Items(i)->CheckedForDownloadUpload())
            items->Items(i)->ValueChangeOK();
}

// Escape arrives here. Going through close() makes closeEvent ask about unsaved changes; the
// dialog's own reject would hide the window without the question.
void TGL200ServiceSettingsModifyForm::reject()
{
    close();
}

// Asks when values are unsaved, but not during the first read, after a failed one, or when closing
// was already confirmed. Any answer other than yes keeps the window open.
void TGL200ServiceSettingsModifyForm::closeEvent(QCloseEvent *event)
{
    if (!FReadFirst && !FFirstReadNotSuccessExitProgress && !FClosingConfirmed &&
        gl200::AnyServiceValueChanged(Items())) {
        if (DialogService().MessageDlg(tr("The device settings changed!\r\nAre you sure to exit without saving? All "
                                          "changed (unsaved) settings will be ignored!"),
                                       mtConfirmation, {mbYes, mbCancel}) != mrYes) {
            event->ignore();
            return;
        }
        // The image outlives this window and is used by the programming window, so abandoned edits
        // are turned back to the last accepted values. The changed flag is cleared after the
        // reset, so it ends cleared whatever the reset did to it.
        if (TParameterItems *items = Items()) {
            for (int32_t i = 0; i < items->Count(); ++i) {
                TParameterItem *item = items->Items(i);
                if (item->ValueChanged()) {
                    item->ResetValueToLastOkValue();
                    item->SetValueChanged(false);
                }
            }
        }
    }
    if (FLoopCurrentForcedModeOn && NetworkIdle())
        ExitFixedCurrent();
    TBaseCalWin::closeEvent(event);
}

// ============================================================ reads and writes

void TGL200ServiceSettingsModifyForm::RefreshAll()
{
    // Reads the device in one batch: status, voltages, pulses, identification, the marked
    // parameters and the volume table. It also serves as the first read. Values edited but not
    // applied are overwritten by what the device answers.
    THART_OstGL200 *engine = Engine();
    if (!engine || !HARTNetwork())
        return;
    // Polling uses the same line, so it has to be stopped before a batch can run.
    StopPolling(true);
    engine->ClearBatchList();
    engine->SetServicePasswordToDefault();
    engine->AddBatchTo_GetDeviceStatusBatch();
    engine->AddBatchTo_RdVCOCNAAndVoltagesResultsReadBatch();
    engine->AddBatchTo_RdInfoOnPulsesReadBatch();
    // Old marks go first, then the wanted groups are marked, and after that the parameter batch is
    // queued. The marks name the parameters of the transfer, and MarkedValuesAccepted uses them
    // again when it ends.
    gl200::ClearServiceMarks(Items());
    gl200::MarkServiceGroups(Items(), {TServiceGroup::Operation, TServiceGroup::Calibration, TServiceGroup::UserData,
                                       TServiceGroup::Config1, TServiceGroup::Config2, TServiceGroup::Config4,
                                       TServiceGroup::Config5});
    engine->AddBatchTo_RdTagDescDateBatch();
    engine->AddBatchTo_ParamReadBatch();
    engine->AddBatchTo_VMTReadBatch();
    // Announces that this batch carries the volume table. When it ends well, table edits no longer
    // count as waiting for "Apply".
    FVMTTableRW = true;
    if (FStatusHistoryAuto->isChecked())
        engine->AddBatchTo_RdStatusHistoryBatch();
    if (FMeasureStatusHistoryAuto->isChecked())
        engine->AddBatchTo_RdMeasureStatusHistoryBatch();
    FAllSettingsRW = true;
    // The device's values replace those the calibration calculated, so a later "Apply" has no
    // calculated result left to accompany with a new date and units.
    FCalCalcValuesCalculatedButNotDownloaded = false;
    StartBatch(sys_stat_ReadCalData);
}

void TGL200ServiceSettingsModifyForm::ApplyAll()
{
    // Brings the buttons up to date first, because the button's state is then used as the
    // condition: enabled means that something changed and that the first read is over.
    UpdateApplyButton();
    THART_OstGL200 *engine = Engine();
    if (!engine || !HARTNetwork() || !FApplyGomb->isEnabled())
        return;
    if (DialogService().MessageDlg(tr("Are you sure upload new service settings (service parameters) into the "
                                      "device?\r\nAll settings will be overwritten!"),
                                   mtConfirmation, {mbYes, mbNo}) != mrYes)
        return;
    StopPolling(true);
    if (RefusedForWriteProtection())
        return;
    engine->ClearBatchList();
    engine->SetServicePasswordToDefault();
    // True when a calculated calibration was not sent yet. In that case this write also does what
    // the calibration page's own apply would have done: today's date and the change of units, each
    // if its box is ticked.
    const bool waiting = FCalCalcValuesCalculatedButNotDownloaded;
    if (waiting && FChangeDate->isChecked()) {
        engine->SetDate(Now());
        // The field must get the new date too: TakeIdentificationFields further down copies the
        // field into the engine and would otherwise bring the old date back.
        FDateEdit->setDate(DateTimeToQDateTime(engine->GetDate()).date());
    }
    engine->AddBatchTo_GetDeviceStatusBatch();
    gl200::ClearServiceMarks(Items());
    gl200::MarkServiceGroups(Items(), {TServiceGroup::Operation, TServiceGroup::Calibration, TServiceGroup::UserData});
    // Copies the editors into the engine before the two identification batches are queued, so that
    // they are built from the texts on the screen.
    TakeIdentificationFields();
    engine->AddBatchTo_WrTagDescDateBatch();
    engine->AddBatchTo_WrMessageBatch();
    gl200::MarkServiceGroups(Items(), {TServiceGroup::Config1, TServiceGroup::Config2, TServiceGroup::Config4,
                                       TServiceGroup::Config5});
    engine->AddBatchTo_ParamWriteBatch(true);
    FVMTTableRW = true;
    // Remembered for the end of the batch, where it leads to new unit captions. The unit change is
    // queued behind the parameter write, because the values in the image are still expressed in
    // the old unit.
    FChangeDeviceUnitsProgress = waiting && FChangeUnits->isChecked();
    if (FChangeDeviceUnitsProgress)
        engine->AddBatchTo_ChangeVolAndDistUnitBatch(FUsedDistCalUnitCode, FUsedVolCalUnitCode, true);
    // Tells DoOneDeviceCMDEnd to accept the whole image after success and not just the marked
    // parameters.
    FAllSettingsRW = true;
    StartBatch(sys_stat_SendCalData);
}

// Reads one page's group from the device. Unsaved edits of that group are replaced, while other
// groups keep theirs, because just the marked parameters are accepted at the end.
void TGL200ServiceSettingsModifyForm::RefreshGroup(TServiceGroup aGroup)
{
    THART_OstGL200 *engine = Engine();
    if (!engine || !HARTNetwork())
        return;
    gl200::ClearServiceMarks(Items());
    gl200::MarkServiceGroups(Items(), {aGroup});
    engine->PrepareParamReadBatch();
    StartBatch(sys_stat_ReadCalData);
}

// The conditions are tested from left to right, and the write protection comes last because it
// shows a message: the user is not told about it when there is nothing to write.
void TGL200ServiceSettingsModifyForm::ApplyGroup(TServiceGroup aGroup)
{
    THART_OstGL200 *engine = Engine();
    // Nothing of the group changed: nothing to write.
    if (!engine || !HARTNetwork() || !PageGroupChanged(aGroup) || RefusedForWriteProtection())
        return;
    gl200::ClearServiceMarks(Items());
    gl200::MarkServiceGroups(Items(), {aGroup});
    engine->PrepareParamWriteBatch();
    engine->SetServicePasswordToDefault();
    StartBatch(sys_stat_SendCalData);
}

void TGL200ServiceSettingsModifyForm::RefreshDownloadUpload()
{
    THART_OstGL200 *engine = Engine();
    if (!engine || !HARTNetwork())
        return;
    gl200::ClearServiceMarks(Items());
    gl200::MarkServiceGroups(Items(), {TServiceGroup::Config1, TServiceGroup::Config2, TServiceGroup::Config4,
                                       TServiceGroup::Config5});
    // The pattern used in this window: a Prepare call opens the list and Add calls extend it, or
    // ClearBatchList is followed by Add calls alone.
    engine->PrepareParamReadBatch();
    engine->AddBatchTo_VMTReadBatch();
    engine->AddBatchTo_RdTagDescDateBatch();
    FVMTTableRW = true;
    StartBatch(sys_stat_ReadCalData);
}

// Writes the configuration groups, the identification and the volume table in one batch. The two
// flags involved work together: FVMTEdited makes the button available, FVMTTableRW lets a
// successful end clear it.
void TGL200ServiceSettingsModifyForm::ApplyDownloadUpload()
{
    THART_OstGL200 *engine = Engine();
    if (!engine || !HARTNetwork() || !DownloadPageChanged() || RefusedForWriteProtection())
        return;
    FVMTTableRW = true;
    engine->ClearBatchList();
    engine->SetServicePasswordToDefault();
    engine->AddBatchTo_GetDeviceStatusBatch();
    TakeIdentificationFields();
    engine->AddBatchTo_WrTagDescDateBatch();
    engine->AddBatchTo_WrMessageBatch();
    gl200::ClearServiceMarks(Items());
    gl200::MarkServiceGroups(Items(), {TServiceGroup::Config1, TServiceGroup::Config2, TServiceGroup::Config4,
                                       TServiceGroup::Config5});
    engine->AddBatchTo_ParamWriteBatch(true);
    StartBatch(sys_stat_SendCalData);
}

// Shows the engine's copy of the identification, replacing what was typed. It runs on the replies
// that carry these data and when the download page is opened.
void TGL200ServiceSettingsModifyForm::FillIdentificationFields()
{
    THART_OstGL200 *engine = Engine();
    if (!engine)
        return;
    FTagEdit->setText(engine->GetTag());
    FDescriptorEdit->setText(engine->GetDescriptor());
    FMessageEdit->setText(engine->GetMessage());
    FDateEdit->setDate(DateTimeToQDateTime(engine->GetDate()).date());
}

// The counterpart of FillIdentificationFields. The editor holds a day without a time, so the
// engine gets midnight of that day. Once copied, the texts no longer differ from the engine's and
// DownloadPageChanged sees them as unchanged.
void TGL200ServiceSettingsModifyForm::TakeIdentificationFields()
{
    THART_OstGL200 *engine = Engine();
    if (!engine)
        return;
    engine->SetTag(FTagEdit->text());
    engine->SetDescriptor(FDescriptorEdit->text());
    engine->SetMessage(FMessageEdit->text());
    engine->SetDate(QDateTimeToDateTime(QDateTime(FDateEdit->date(), QTime(0, 0))));
}

// Puts the typed characters into the present text of parameter 73 and leaves the merging to
// NomenclatureIntoP73. The changed item reports itself through the image's link, so the "Apply"
// buttons need no call here.
void TGL200ServiceSettingsModifyForm::SetNomenclatureNumber(const QString &aText)
{
    if (TParameterItem *p73 = Item(73))
        p73->SetValueInStr(gl200::NomenclatureIntoP73(p73->ValueInStr(), aText));
}

// Takes the caption and code from the combo's line. For "cm=48" the sign is at position 2, the
// code is 48 and the captions become "cm". For the optional unit the user's own name is shown
// instead. A line without "=" or without a number behind it leaves the present captions unchanged.
void TGL200ServiceSettingsModifyForm::LengthUnitChanged()
{
    const QString line = FLengthUnitCombo->currentText();
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return;
    bool ok = false;
    const int code = line.mid(eq + 1).toInt(&ok);
    if (!ok)
        return;
    FDistUnit = code == gl200::OptionalLengthUnitCode ? FOptionalUnitEdit->text() : line.left(eq);
    for (QLabel *label : FUnitLabels)
        label->setText(FDistUnit);
}

// ============================================================ replies and batch ends

void TGL200ServiceSettingsModifyForm::DoDeviceChangedPrgWF(QObject *Sender, uint8_t ChangedDeviceIndex,
                                                           TSystemStatus SystemState, TRetryErrorMode &RetryReSendMode)
{
    TBaseCalWin::DoDeviceChangedPrgWF(Sender, ChangedDeviceIndex, SystemState, RetryReSendMode);
    THART_OstGL200 *engine = Engine();
    // Replies of other devices on the same network pass through here too and must not change this
    // window.
    if (!engine || ChangedDeviceIndex != DevIndex())
        return;
    const THART_ResponsesCode_ErrorStatus codes = engine->LastResponseCodes();
    // A reply counts as good with neither a communication error nor a response code from the
    // device. The cases below that take over a value from the reply depend on it.
    const bool replyOk = codes.Com_Error == 0 && codes.ResponsesCMD == 0;
    switch (engine->FCmdReceived) {
    case 12:
    case 13:
    case 17:
    case 18: FillIdentificationFields(); break;
    case 15: ShowWriteProtection(); break;
    // A current other than zero in a good reply means that the output is held at that value. After
    // a failed reply the earlier state stays, so the output is still released later if it was
    // forced before.
    case 40:
        if (replyOk)
            FLoopCurrentForcedModeOn = engine->GetFixedCurrentValue() != 0.0f;
        break;
    case 159:
        ShowWriteProtection();
        // A wrong service code would fail the rest of the batch as well, so the batch is ended
        // without a retry. The message is queued because the network is still in the middle of
        // handling the reply.
        if (!engine->ServicePasswordIsCorrect()) {
            QueueMessageDlg(this, tr("The entered service code not correct!"), mtWarning, {mbOK});
            RetryReSendMode = rt_errMode_End;
        }
        break;
    case 171:
        // From here on AnySettingsChanged reports a change without comparing values. For
        // transaction 0 the short address in the identification data is also set to 0; for the
        // other transactions it stays.
        if (replyOk) {
            FVoltInitParam = true;
            if (engine->LastTransNum() == 0)
                if (TDeviceIdentData *ident = engine->DeviceIdentData())
                    ident->SetShortAddress(0);
        }
        break;
    default: break;
    }
}

void TGL200ServiceSettingsModifyForm::DoDeviceErrorPrgWF(QObject *Sender, uint8_t ChangedDeviceIndex,
                                                         TSystemStatus SystemState, TRetryErrorMode &RetryReSendMode)
{
    TBaseCalWin::DoDeviceErrorPrgWF(Sender, ChangedDeviceIndex, SystemState, RetryReSendMode);
    // Set after the base class call, so this replaces whatever retry mode the base chose. The
    // cases below change it for single commands; for a foreign device or without an engine it
    // stays.
    RetryReSendMode = rt_errMode_RetryIfNotUptoLimitQwery;
    THART_OstGL200 *engine = Engine();
    if (!engine || ChangedDeviceIndex != DevIndex())
        return;
    const THART_ResponsesCode_ErrorStatus codes = engine->LastResponseCodes();
    // With a communication error there is no valid answer from the device, so the code becomes -1
    // and matches none of the codes tested below. Command 137 then ends with the error shown,
    // while code 9 gives the message about the write protection.
    const int code = codes.Com_Error == 0 ? codes.ResponsesCMD : -1;
    switch (engine->FCmdReceived) {
    case 15: ShowWriteProtection(); break;
    case 137:
        if (code == 9) {
            QueueMessageDlg(this, tr("The device is read only!\r\nFailed to unlock the write protection!"), mtWarning,
                            {mbOK});
            RetryReSendMode = rt_errMode_End;
        } else {
            RetryReSendMode = rt_errModeEndErrorAndShowErr;
        }
        break;
    case 151: RetryReSendMode = code == 32 ? rt_errMode_EndErrorQuery : rt_errModeEndErrorAndShowErr; break;
    case 159: RetryReSendMode = rt_errModeEndErrorAndShowErr; break;
    // Just transaction 1 departs from the general retry mode: code 13 ends the batch without
    // showing an error, any other code shows it. Other transactions of the command are retried as
    // usual.
    case 174:
        if (engine->LastTransNum() == 1)
            RetryReSendMode = code == 13 ? rt_errMode_End : rt_errModeEndErrorAndShowErr;
        break;
    default: break;
    }
}

void TGL200ServiceSettingsModifyForm::FirstReadFailed()
{
    // Both flags are changed at once and not in the queued part. Clearing FReadFirst keeps a
    // further end event from reporting the failure twice, and the exit flag keeps closeEvent from
    // asking about changes. The queued call is bound to this window and is dropped if the window
    // is destroyed first.
    FFirstReadNotSuccessExitProgress = true;
    FReadFirst = false;
    // Told and closed once the network's end handlers have returned.
    QMetaObject::invokeMethod(
        this,
        [this] {
            DialogService().MessageDlg(tr("The device's current settings, and download parameters failed!\r\nCheck "
                                          "the device and try again!"),
                                       mtError, {mbOK});
            done(QDialog::Rejected);
        },
        Qt::QueuedConnection);
}

// The common end of each batch and single command. The flags set before the start say what ran;
// they are used here and then cleared, so the next batch begins without them.
void TGL200ServiceSettingsModifyForm::DoOneDeviceCMDEnd(QObject *Sender, bool ProgressEnd_EndError)
{
    TBaseCalWin::DoOneDeviceCMDEnd(Sender, ProgressEnd_EndError);
    TBaseHARTNetwork *network = HARTNetwork();
    if (FReadFirst && ProgressEnd_EndError && FExitOnNotSuccessFirstRead) {
        FirstReadFailed();
    } else if (FReadFirst && !ProgressEnd_EndError) {
        // The values just read become the accepted ones first, and the image in that state is then
        // given to the snapshot holder that AnySettingsChanged compares with at the end.
        AllValuesAccepted();
        FReadFirst = false;
        FParamHolderForParamValueChanged->SetParameters(Items());
    }
    FReadFirst = false;
    // The table as the device holds it now: nothing of it waits for "Apply".
    if (!ProgressEnd_EndError && std::exchange(FVMTTableRW, false))
        FVMTEdited = false;
    if (!ProgressEnd_EndError && network) {
        // At this point the network still reports the state that was passed to StartBatch. States
        // without a case, such as those of the password and oscilloscope batches, accept no
        // parameter values.
        switch (network->GetSystemStatus()) {
        case sys_stat_ReadCalData:
            MarkedValuesAccepted();
            LengthUnitChanged();
            break;
        case sys_stat_SendCalData:
            // A full write accepts everything, a page's write just its marked parameters, so that
            // edits on other pages stay pending.
            if (FAllSettingsRW) {
                AllValuesAccepted();
                UpdateApplyButton();
            } else {
                MarkedValuesAccepted();
            }
            UpdateApplyButton();
            if (FChangeDevSettingsToCalMeresProgress)
                QueueMessageDlg(this, tr("The settings have been modified successfully."), mtInformation, {mbOK});
            if (FChangeDeviceUnitsProgress)
                LengthUnitChanged();
            FCalCalcValuesCalculatedButNotDownloaded = false;
            break;
        default: break;
        }
    }
    // The flag is taken and cleared whatever the outcome. After a failed threshold write it would
    // otherwise make some later, unrelated batch read the curve again.
    const bool thresholdSaved = std::exchange(FOsciloFormThresholModifyVolt, false);
    if (FOscilloForm)
        FOscilloForm->SetRefreshGombDisabled(false);
    // The curve is read again once the line is idle: until then the network still runs
    // the write and the oscilloscope's refresh stays refused.
    if (thresholdSaved && !ProgressEnd_EndError && network)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (FOscilloForm && FOscilloForm->isVisible())
                    FOscilloForm->AutoRefreshOscilloDiagramData();
            },
            Qt::QueuedConnection);
    FAllSettingsRW = false;
    FVMTTableRW = false;
    FChangeDevSettingsToCalMeresProgress = false;
    FChangeDeviceUnitsProgress = false;
    // Needed after failures too: FReadFirst is cleared by now, so buttons held back during the
    // first read can be switched on.
    UpdateApplyButton();
}

void TGL200ServiceSettingsModifyForm::DoOneDeviceCMDEndCancel(QObject *Sender, uint8_t Dev_index_send_cmd,
                                                              uint8_t dev_batch_count_num, uint8_t akt_bacth_index)
{
    TBaseCalWin::DoOneDeviceCMDEndCancel(Sender, Dev_index_send_cmd, dev_batch_count_num, akt_bacth_index);
    // A cancelled first read counts as failed, because the image was not filled from the device.
    // After any other cancel no value is accepted: edits and the table's edited flag stay, and
    // "Apply" can be used again.
    if (FReadFirst && FExitOnNotSuccessFirstRead)
        FirstReadFailed();
    else
        FReadFirst = false;
    FAllSettingsRW = false;
    FVMTTableRW = false;
    FChangeDevSettingsToCalMeresProgress = false;
    FChangeDeviceUnitsProgress = false;
}

// ============================================================ pages' own operations

void TGL200ServiceSettingsModifyForm::ShowWriteProtection()
{
    // Keeps the two buttons opposite to each other and repeats the state in the status bar. It
    // shows what the engine knows at the moment and starts no exchange.
    THART_OstGL200 *engine = Engine();
    const bool protectedNow = engine && engine->DeviceIsWriteProtected();
    FClearWriteProtectGomb->setEnabled(protectedNow);
    FSetWriteProtectGomb->setEnabled(!protectedNow);
    FWriteProtectStatus->setText(protectedNow ? tr("Active") : tr("Not Active"));
    FormStatusBar()->SetPanelText(TDeviceStatusBar::SparePanel, protectedNow ? tr("Device write protected!") : tr("Device not write protected."));
}

void TGL200ServiceSettingsModifyForm::PageChanged(int aIndex)
{
    // Leaving the measuring test by changing the page stops its polling, so that the line is free
    // for the new page's commands.
    if (FDistTestMeresOn || FDistTestMeresProgress)
        StopPolling(true);
    QWidget *page = FPages->widget(aIndex);
    if (FPages->tabText(aIndex) == tr("Other"))
        ShowWriteProtection();
    else if (FPages->tabText(aIndex) == tr("Current Test"))
        FCurrentFrame->InitState();
    else if (page == FDownloadPages->parentWidget())
        FillIdentificationFields();
    // Turning to another page releases a forced loop current. If the line is busy the flag stays
    // set, and the next page change, closeEvent or the destructor makes up for it.
    if (FLastPage != aIndex && FLoopCurrentForcedModeOn && NetworkIdle())
        ExitFixedCurrent();
    FLastPage = aIndex;
}

void TGL200ServiceSettingsModifyForm::CurrentChanged(float aValue)
{
    // Negative values and requests made while the line is busy are ignored. With the output
    // forced, 0 ends the forced mode; any other value, for instance 4.0, is sent as the current to
    // hold. The flag itself is not changed here: it follows from the reply to command 40.
    THART_OstGL200 *engine = Engine();
    if (!engine || !NetworkIdle() || aValue < 0)
        return;
    if (aValue == 0 && FLoopCurrentForcedModeOn)
        engine->ExitFixCurrentMode();
    else
        engine->EnterExitFixCurrentMode(aValue);
    SendOneCommand();
}

// Clears the flag right after sending, without waiting for the reply, so that a page change, the
// closing and the destructor following each other do not each send the command.
void TGL200ServiceSettingsModifyForm::ExitFixedCurrent()
{
    THART_OstGL200 *engine = Engine();
    if (!engine)
        return;
    engine->ExitFixCurrentMode();
    SendOneCommand();
    FLoopCurrentForcedModeOn = false;
}

void TGL200ServiceSettingsModifyForm::ShowDeviceStatusWindow()
{
    TDev_HartGeneric *device = Device();
    if (!device || !device->IsDeviceHasStatusWindow())
        return;
    // Has to be asked before the window is shown, as showing it creates it. A window created here
    // is placed, opened fully and closed again by the destructor; an existing one keeps its place
    // and its owner.
    const bool created = !device->DeviceStatusWin();
    device->ShowDevStatusWin();
    if (!created)
        return; // an existing window is only shown again, where the user left it
    FIShowDevStatusWin = true;
    auto *status = dynamic_cast<QWidget *>(device->DeviceStatusWin());
    if (!status)
        return;
    if (auto *groups = qobject_cast<TOstGL200DeviceStatusANDErrorForm *>(status))
        OpenAllStatusGroups(groups);
    PlaceWindowBeside(status, this, Qt::LeftEdge);
}

void TGL200ServiceSettingsModifyForm::OpenAllStatusGroups(TOstGL200DeviceStatusANDErrorForm *aStatus)
{
    // "Collapse all" ticked (unless it is) and unticked once, as a user would: whatever
    // state the window was made in, every group ends open and the box unticked.
    QCheckBox *all = aStatus->CollapseAllCheckBox();
    // From an unticked box two clicks follow: tick, then untick. From a ticked one just the second
    // is needed. click() is used so that the box's own handlers run and the groups really open.
    if (!all->isChecked())
        all->click();
    if (all->isChecked())
        all->click();
}

// aKind 0 resets the user parameters, any other value the factory ones. The command is sent only
// if the engine could prepare it. The image is not touched here, so the values on the screen
// remain those of the last read.
void TGL200ServiceSettingsModifyForm::ResetParameters(uint8_t aKind)
{
    THART_OstGL200 *engine = Engine();
    if (!engine || !HARTNetwork())
        return;
    const QString question =
        aKind == 0 ? tr("Are you sure reset all User Parameters to default value?\r\nAll settings will be overwritten!")
                   : tr("Are you sure reset all Factory Parameters to default value?\r\nAll settings will be "
                        "overwritten!");
    if (DialogService().MessageDlg(question, mtConfirmation, {mbYes, mbCancel}) != mrYes)
        return;
    engine->SetServicePasswordToDefault();
    if (engine->ResetCustomerFactoryParam(aKind))
        SendOneCommand();
}

// Setting and clearing the protection queue the same batch and differ in the dialog that asks for
// the password. The state sys_stat_SendSettings has no case in DoOneDeviceCMDEnd, so pending edits
// are not taken as written.
void TGL200ServiceSettingsModifyForm::SetWriteProtectClick()
{
    THART_OstGL200 *engine = Engine();
    if (!engine || !HARTNetwork())
        return;
    TSetDeviceSecurityPSW dialog(this, false);
    dialog.setWindowTitle(tr("Device write protection..."));
    if (dialog.exec() != QDialog::Accepted)
        return;
    engine->SetPassword(dialog.PasswordStr());
    engine->PrepareSetResetPasswordBatch();
    StartBatch(sys_stat_SendSettings);
}

void TGL200ServiceSettingsModifyForm::ClearWriteProtectClick()
{
    THART_OstGL200 *engine = Engine();
    if (!engine || !HARTNetwork())
        return;
    TOpenDevicePasswordForm dialog(this);
    dialog.setWindowTitle(tr("Device password..."));
    if (dialog.exec() != QDialog::Accepted)
        return;
    engine->SetPassword(dialog.PasswordStr());
    engine->PrepareSetResetPasswordBatch();
    StartBatch(sys_stat_SendSettings);
}

void TGL200ServiceSettingsModifyForm::MasterResetClick()
{
    THART_OstGL200 *engine = Engine();
    if (engine && HARTNetwork() && engine->PerformMasterReset())
        SendOneCommand();
}

// Asks for one history with a single command. The answer does not come back here: the engine
// stores it and calls the history callbacks, which refill the tables.
void TGL200ServiceSettingsModifyForm::HistoryRefresh(bool aMeasureStates)
{
    THART_OstGL200 *engine = Engine();
    if (!engine || !HARTNetwork())
        return;
    engine->SetServicePasswordToDefault();
    if (aMeasureStates ? engine->RdMeasureStatusHistory() : engine->RdStatusHistory())
        SendOneCommand();
}

void TGL200ServiceSettingsModifyForm::FillStatusHistoryLists()
{
    THART_OstGL200 *engine = Engine();
    if (!engine)
        return;
    // Both lists must hold at least 24 records, as the loop reads them without a check. A status
    // record gives one text for each column after the first, hence c + 1. The table owns its items
    // and deletes the old one when setItem replaces it.
    const auto records = engine->GetStatusHistoryField();
    const auto states = engine->GetMeasureStatusHistoryField();
    for (int r = 0; r < 24; ++r) {
        const QStringList texts = gl200::StatusHistoryRowTexts(records[size_t(r)]);
        for (int c = 0; c < texts.size(); ++c)
            FStatusHistoryList->setItem(r, c + 1, new QTableWidgetItem(texts.at(c)));
        FMeasureStatusHistoryList->setItem(r, 1, new QTableWidgetItem(gl200::MeasureStatusText(states[size_t(r)])));
    }
    FStatusHistoryList->resizeColumnsToContents();
    FMeasureStatusHistoryList->resizeColumnsToContents();
}

// ============================================================ settings files

void TGL200ServiceSettingsModifyForm::LoadFromFileClick()
{
    // Loads a file into the image and sends nothing: the values appear as changes and wait for an
    // "Apply". The dialog comes back until an existing file is chosen or the user gives up.
    if (!Engine())
        return;
    QString name;
    for (;;) {
        TFileDialogOptions options;
        options.Title = tr("Load device parameters and settings from file...");
        options.Filter = QStringLiteral("Parameters list file|*.par|Dorvex *.krf file|*.krf|All files|*.*");
        const TFileDialogResult chosen = DialogService().OpenFileDialog(options);
        if (!chosen.Accepted())
            return;
        name = gl200::ServiceLoadFileName(chosen.FileName, chosen.FilterIndex);
        if (QFileInfo::exists(name))
            break;
        if (DialogService().MessageDlg(tr("The file not exists!\r\nRetry?"), mtConfirmation, {mbYes, mbCancel}) != mrYes)
            return;
    }
    bool loaded = false;
    // Two kinds of file lead to the same image. A configuration file is imported line by line by
    // this window; any other goes through a parameter editor made for the purpose, which checks it
    // by its own rules and is destroyed afterwards.
    const bool configuration = gl200::IsConfigurationFileName(name);
    if (configuration) {
        loaded = ImportConfigurationFile(name);
    } else {
        std::unique_ptr<TDevOstGL200ParameterEditorForm> editor(
            NewObject<TDevOstGL200ParameterEditorForm>(HARTNetwork(), Device(), this));
        editor->SetUserSecurityLevel(UserSecurityLevel_Service);
        loaded = editor->LoadFromFile(false, name) == 1;
    }
    if (!loaded) {
        QString text = tr("Loading parameter data from file failed!");
        // A reason exists just for configuration files, whose import fills FImportReport. The test
        // of the kind also keeps a reason left by an earlier import out of the message.
        if (configuration && !FImportReport.Reason.isEmpty())
            text += QStringLiteral("\r\n") + FImportReport.Reason;
        DialogService().MessageDlg(text, mtWarning, {mbOK});
        return;
    }
    // The entries the file lacks took their defaults: the user sees them before
    // "Apply" writes them to the device.
    if (configuration && !FImportReport.Defaulted.isEmpty())
        DialogService().MessageDlg(tr("The file lacks these entries; they took their defaults:") + QStringLiteral("\r\n")
                                       + FImportReport.Defaulted.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")
                                       + tr("Check them before \"Apply\" writes them to the device."),
                                   mtInformation, {mbOK});
    gl200::ClearServiceMarks(Items());
    gl200::MarkServiceGroups(Items(), {TServiceGroup::Operation, TServiceGroup::Calibration, TServiceGroup::UserData,
                                       TServiceGroup::Config1, TServiceGroup::Config2, TServiceGroup::Config4,
                                       TServiceGroup::Config5});
    // The file's table waits for the download page's "Apply" with its values.
    VolumeTableEdited();
}

void TGL200ServiceSettingsModifyForm::SaveToFileClick()
{
    if (!Engine())
        return;
    QString name;
    for (;;) {
        TFileDialogOptions options;
        options.Title = tr("Save device parameters and settings to file...");
        options.Filter = QStringLiteral("Parameters list file|*.par|All files|*.*");
        const TFileDialogResult chosen = DialogService().SaveFileDialog(options);
        if (!chosen.Accepted())
            return;
        // Index 1 is passed whatever filter was chosen, so the name is treated as one of a
        // parameter list in either case.
        name = gl200::ServiceLoadFileName(chosen.FileName, 1);
        // Refusing to overwrite returns to the file dialog; cancelling the dialog itself is the
        // way out.
        if (!QFileInfo::exists(name) ||
            DialogService().MessageDlg(tr("The file already exists!\r\nOverwrite?"), mtConfirmation,
                                       {mbYes, mbCancel}) == mrYes)
            break;
    }
    // The editor clears every mark as it takes the device's parameters, and its save marks
    // the file's groups: the marks waiting for "Apply" are taken before and put back after.
    TParameterItems *items = Items();
    // The marks are kept as positions in the item list, which relies on the save leaving the order
    // and number of the items unchanged.
    QList<int32_t> marked;
    for (int32_t i = 0; i < items->Count(); ++i)
        if (items->Items(i)->CheckedForDownloadUpload())
            marked.append(i);
    std::unique_ptr<TDevOstGL200ParameterEditorForm> editor(
        NewObject<TDevOstGL200ParameterEditorForm>(HARTNetwork(), Device(), this));
    editor->SetUserSecurityLevel(UserSecurityLevel_Service);
    // The service window saves its own set of groups, which differs from the editor's default, so
    // this has to be set before SaveToFile.
    editor->SetFileGroups(gl200::ServiceParameterFileGroups);
    const int saved = editor->SaveToFile(name);
    // Done before the result is looked at, so that a failed save gives the marks back as well.
    for (int32_t i = 0; i < items->Count(); ++i)
        items->Items(i)->SetCheckedForDownloadUpload(marked.contains(i));
    if (saved != 1)
        DialogService().MessageDlg(tr("Saving the parameter data to a file is unsuccessful!"), mtWarning, {mbOK});
}

bool TGL200ServiceSettingsModifyForm::ImportConfigurationFile(const QString &aFileName)
{
    // Cleared first, even before the early return, so that LoadFromFileClick does not show the
    // reason or the defaults of an earlier file.
    FImportReport = {};
    THART_OstGL200 *engine = Engine();
    if (aFileName.isEmpty() || !engine || !Items())
        return false;
    TDeviceHozzaferesForm *wait = DeviceHozzaferesForm();
    wait->SetProgressBarState(0, false);
    wait->SetCancelAbortGombVisible(false);
    wait->SetMessageTitle(QStringLiteral("Fájl betöltése..."));
    wait->Show();
    wait->FormRepozToOwnerFormPoz(this, fp_Center);
    SetWindowEnabled(false);
    // From the point where the window is disabled, each way out goes through this lambda. A plain
    // return would leave the window disabled and the wait window open.
    const auto finish = [this, wait](bool aResult) {
        SetWindowEnabled(true);
        wait->Close();
        return aResult;
    };
    wait->SetMessageStr(QStringLiteral("Fájl megnyitása, olvasása..."));
    gl200::TConfigurationFileRead read = gl200::TConfigurationFileRead::Read;
    const std::optional<QStringList> lines = gl200::ReadConfigurationFile(aFileName, &read);
    if (!lines) {
        FImportReport.Reason = gl200::ConfigurationFileReadText(read);
        wait->SetMessageStr(QStringLiteral("Fájl betöltése sikertelen..."));
        return finish(false);
    }
    wait->SetMessageStr(QStringLiteral("Fájl olvasása folyamatban..."));
    // The import itself knows no windows: it asks, reports and counts through these callbacks.
    // ConfirmMismatch gets the device's ID and the file's, and anything but a yes counts as a
    // refusal.
    gl200::TConfigurationImportSteps steps;
    steps.ConfirmMismatch = [this](int64_t aDevice, int64_t aFile) {
        return DialogService().MessageDlg(
                   Format(tr("The device you specified (DevID=%d) and the DevID (%d) in the loaded file do not "
                             "match!\r\nAre you sure you want to load the data into your current device?"),
                          {aDevice, aFile}, TFormatSettings()),
                   mtWarning, {mbYes, mbCancel}) == mrYes;
    };
    steps.Message = [wait](const QString &aMessage) { wait->SetMessageStr(aMessage); };
    steps.Progress = [wait](int32_t aTotal, int32_t aPosition) {
        wait->SetProgressBarState(aTotal, true);
        wait->UpdateProgressBar(aTotal, aPosition);
    };
    // The limit comes from the connected device's identification data, because the highest short
    // address depends on the device.
    steps.MaxPollingAddress = engine->DeviceIdentData()->MaxPossibleDevShortAddress();
    const int64_t device = int64_t(engine->GetDeviceIDData().DevID);
    const bool imported = gl200::ImportConfigurationLines(*lines, device, Items(), engine->VMTTable(), steps,
                                                          &FImportReport) == gl200::TConfigurationImport::Imported;
    return finish(imported);
}

// ============================================================ distance calibration

void TGL200ServiceSettingsModifyForm::SetDistCalUnit(TDistCalUnit aUnit)
{
    const TDistCalUnit old = FUsedDistCalUnit;
    if (old != aUnit) {
        const double factor = aUnit == tdCalUnitInch ? 1.0 / 25.4 : 25.4;
        for (int i = 0; i < 3; ++i) {
            for (QDoubleSpinBox *edit : {FDistCalMeasured[i], FDistCalTarget[i]}) {
                // Converted before the decimals change, because setDecimals rounds the stored
                // value. From inches to millimetres, 10.125 gives 257.175 and is stored as 257.2.
                // With the decimals reduced first it would become 10.1 and end as 256.5.
                const double v = edit->value() * factor;
                edit->setDecimals(aUnit == tdCalUnitInch ? 3 : 1);
                edit->setValue(v);
            }
        }
    }
    FUsedDistCalUnit = aUnit;
    const bool inch = aUnit == tdCalUnitInch;
    // The codes go to the device when the units are changed: 47 and 49 are inch and mm, 40 and 43
    // are US gallon and m3, as in the unit lists of the download page. Length and volume are thus
    // changed as a pair.
    FUsedDistCalUnitCode = inch ? 47 : 49;
    FUsedVolCalUnitCode = inch ? 40 : 43;
    FDistCalUnits[inch ? 1 : 0]->setChecked(true);
    for (int i = 0; i < 3; ++i) {
        FDistCalMeasured[i]->setDecimals(inch ? 3 : 1);
        FDistCalTarget[i]->setDecimals(inch ? 3 : 1);
    }
    for (QLabel *label : FDistCalUnitLabels)
        label->setText(inch ? QStringLiteral("inch") : QStringLiteral("mm"));
}

// The points are returned in millimetres whatever unit is selected, the minimum first and the
// maximum last. With two points the list has two entries and the middle pair is left out. A field
// showing 10.000 inch gives 254.0.
QList<gl200::TDistCalPoint> TGL200ServiceSettingsModifyForm::DistCalPoints() const
{
    const double toMM = FUsedDistCalUnit == tdCalUnitInch ? 25.4 : 1.0;
    QList<gl200::TDistCalPoint> points;
    for (int i = 0; i < 3; ++i) {
        if (i == 1 && !FDistCalPoints[1]->isChecked())
            continue;
        points.append({FDistCalMeasured[i]->value() * toMM, FDistCalTarget[i]->value() * toMM});
    }
    return points;
}

void TGL200ServiceSettingsModifyForm::CalculateDistanceCalibrationClick()
{
    THART_OstGL200 *engine = Engine();
    TParameterItem *p45 = Item(45);
    TParameterItem *p48 = Item(48);
    if (!engine || !p45 || !p48)
        return;
    // Asked from the second calculation on, and just when the results are not sent automatically,
    // because in that case earlier results may still be waiting in the image and would be
    // replaced.
    if (FCalCalcLefutott && !FAutoSendCalculated->isChecked() &&
        DialogService().MessageDlg(tr("Do you re-calculate the parameter values based on the data you have entered "
                                      "and previously calculated?\r\nOld parameter values are overwritten!"),
                                   mtConfirmation, {mbYes, mbCancel}) != mrYes)
        return;
    // Parameter 45 is held in the device's length unit, which parameter 80 names, while the
    // calculation works in millimetres. Without a known conversion for the unit the offset could
    // not be brought there and back, so the calculation is refused.
    const uint8_t unit = uint8_t(P80Code());
    if (!engine->LengthUnitConvertsToMM(unit)) {
        DialogService().MessageDlg(tr("Calibration of the device distance can not be performed with the specified "
                                      "parameter values!\r\nPlease check the specified parameter values!"),
                                   mtError, {mbOK});
        return;
    }
    const float offsetMM = engine->ConvertToMM(p45->Value(), unit);
    const gl200::TDistCalResult result = gl200::CalculateDistanceCalibration(DistCalPoints(), p48->Value(), offsetMM);
    // Messages can come with a good result as well, as warnings, so they are shown before the
    // outcome is judged.
    for (const auto &[kind, text] : result.Messages)
        DialogService().MessageDlg(text, kind == QLatin1String("error") ? mtError : mtWarning, {mbOK});
    if (result.Failure == gl200::TDistCalFailure::MeasuredOrder)
        FDistCalMeasured[0]->setFocus();
    else if (result.Failure == gl200::TDistCalFailure::RealOrder)
        FDistCalTarget[0]->setFocus();
    if (!result.Ok())
        return;
    // Reached with a valid result alone, so a failed calculation leaves parameters 45 and 48 as
    // they were. Both inputs were read before either parameter is set, because the result builds
    // on the old speed and offset.
    FCalCalcLefutott = true;
    FCalCalcValuesCalculatedButNotDownloaded = true;
    p48->SetValue(result.Speed);
    p45->SetValue(engine->ConvertFromMM(result.OffsetMM, unit));
    if (FAutoSendCalculated->isChecked())
        ApplyCalibrationPage();
}

void TGL200ServiceSettingsModifyForm::SetCalibrationDefaultsClick()
{
    THART_OstGL200 *engine = Engine();
    if (!engine || !Item(45) || !Item(47) || !Item(48))
        return;
    if (DialogService().MessageDlg(tr("Are you sure reset calibration parameters (electronic, mechanics speed and "
                                      "offset of measure) to default value?\r\nAll settings will be overwritten!"),
                                   mtConfirmation, {mbYes, mbCancel}, mbCancel) != mrYes)
        return;
    // The values no longer come from a calculation, so the next one does not ask whether to
    // replace its predecessor. The default offset is given in millimetres and converted to the
    // device's unit, as in the calculation.
    FCalCalcLefutott = false;
    Item(45)->SetValue(engine->ConvertFromMM(gl200::DistCalDefaultOffsetMM, uint8_t(P80Code())));
    Item(47)->SetValue(gl200::DistCalDefaultElectronicSpeed);
    Item(48)->SetValue(gl200::DistCalDefaultMechanicsSpeed);
    if (FAutoSendDefaults->isChecked())
        ApplyCalibrationPage();
}

// Writes the calibration and user data groups and, depending on the boxes, the date and the units.
// It is called by the page's button and by the two automatic sends, so it checks for changes
// itself: with nothing changed nothing is sent.
void TGL200ServiceSettingsModifyForm::ApplyCalibrationPage()
{
    THART_OstGL200 *engine = Engine();
    if (!engine || !HARTNetwork() || !PageGroupChanged(TServiceGroup::Calibration))
        return;
    engine->ClearBatchList();
    if (RefusedForWriteProtection())
        return;
    gl200::ClearServiceMarks(Items());
    gl200::MarkServiceGroups(Items(), {TServiceGroup::Calibration, TServiceGroup::UserData});
    if (FChangeDate->isChecked()) {
        engine->SetDate(Now());
        FDateEdit->setDate(DateTimeToQDateTime(engine->GetDate()).date());
        engine->AddBatchTo_WrTagDescDateBatch();
    }
    engine->SetServicePasswordToDefault();
    // Queued ahead of the unit change: the offset was converted with the unit the device has now,
    // and after the change the same number would mean another length.
    engine->AddBatchTo_ParamWriteBatch(false);
    FChangeDeviceUnitsProgress = FChangeUnits->isChecked();
    if (FChangeDeviceUnitsProgress)
        engine->AddBatchTo_ChangeVolAndDistUnitBatch(FUsedDistCalUnitCode, FUsedVolCalUnitCode, true);
    FCalCalcValuesCalculatedButNotDownloaded = false;
    StartBatch(sys_stat_SendCalData);
}

// ============================================================ polling: measuring test and settling watch

void TGL200ServiceSettingsModifyForm::DoAfterNetworkChange()
{
    // The window polls its one device without a polling window.
    EnterOwnDevicePolling();
    BindNetworkEvents(true);
}

void TGL200ServiceSettingsModifyForm::DoBeforeNetworkChange()
{
    if (TBaseHARTNetwork *network = HARTNetwork())
        network->SetPollingNoWindowModeEnabled(true);
    LeaveOwnDevicePolling();
    BindNetworkEvents(false);
}

// The callbacks capture this window, so they are removed before the network changes and in the
// destructor. Switching them off does not stop a running polling, it just keeps its events away
// from the window.
void TGL200ServiceSettingsModifyForm::BindNetworkEvents(bool aOn)
{
    THARTNetworkEventLinks *link = HARTNetworkLink();
    if (!link)
        return;
    if (!aOn) {
        link->FOnSystemStateChanged = nullptr;
        link->FOnPollingStart = nullptr;
        link->FOnPollingEnd = nullptr;
        link->FOnPollingMaxTimerProgress = nullptr;
        link->FOnPollingProgress = nullptr;
        return;
    }
    // The oscilloscope's refresh is available while the line is idle, so that it cannot ask for
    // data during another exchange.
    link->FOnSystemStateChanged = [this](QObject *, int32_t aState) {
        if (FOscilloForm)
            FOscilloForm->SetRefreshGombDisabled(aState != sys_stat_IDLE);
    };
    link->FOnPollingStart = [this](QObject *, int32_t) { PollingStarted(); };
    link->FOnPollingEnd = [this](QObject *) { PollingEnded(); };
    link->FOnPollingMaxTimerProgress = [this](QObject *, uint32_t aLeft, uint32_t aElapsed) {
        PollingTimeLimitProgress(aLeft, aElapsed != 0);
    };
    link->FOnPollingProgress = [](QObject *, int32_t, int32_t, int32_t) {};
}

// Called before batches that need the line, whether or not polling runs: without it, just the
// measured-values form is closed and the radio button set to "Off". The form is tested for null
// because it is created after the pages.
void TGL200ServiceSettingsModifyForm::StopPolling(bool aImmediately)
{
    FDistTestMeresOn = false;
    if (TBaseHARTNetwork *network = HARTNetwork(); network && network->GetPollingStateIsProgress()) {
        if (aImmediately)
            network->DevicesPollingStopImmediately();
        else
            network->DevicesPollingStop();
    }
    if (FMeasValuesForm)
        FMeasValuesForm->close();
    if (FPollingOff)
        FPollingOff->setChecked(true);
}

// The measured-values window for a run: the device, cleared values, and for the
// calibration its selected point's target.
void TGL200ServiceSettingsModifyForm::PrepareMeasValuesForm(bool aCalibration)
{
    TGL200CalMeasValuesFormForGL200SSModifyFrom *form = FMeasValuesForm.get();
    form->SetDeviceHART(Engine());
    form->Init();
    form->SetFloatSzamFormatum(QStringLiteral("%0.3f"));
    form->ClearScreenValues();
    form->SetDisplayMode(aCalibration ? tDispMode_CalMeasureMode : tDispMode_NormalMeasureMode);
    form->SetBeallasOkDoEventAtAttention(aCalibration && FAutoStopCalMeresWhenBeallasOk);
    // Without a selected calibration point the form just shows values, and the target below is
    // left alone.
    if (FDistCalSelectedPoint == tdCalPoint_NoneNotDef)
        return;
    const QList<gl200::TDistCalPoint> points = DistCalPoints();
    if (points.isEmpty())
        return;
    // The middle is entry 1 of a three-point list. In a two-point list that entry would be the
    // maximum, which is why the middle's "Get" button is disabled while two points are selected.
    const gl200::TDistCalPoint &point = FDistCalSelectedPoint == tdCalPoint_Min   ? points.first()
                                        : FDistCalSelectedPoint == tdCalPoint_Max ? points.last()
                                                                                  : points.at(1);
    // DistCalPoints returns millimetres, so the target, its range and the allowed deviation are
    // all declared in that unit. No offset is used, because the raw distance is what is to be
    // compared with the real one.
    form->Settling().SetUsedTargetUnitCode(TGL200MeasSettling::UnitMM);
    form->Settling().SetUsedOffsetUnitCode(TGL200MeasSettling::UnitMM);
    form->SetTarget(float(point.Real));
    form->SetTargetTartomany(gl200::DistCalTolerance(float(point.Real)));
    form->SetValueTargetMegengedettElterese(gl200::DistCalAllowedDeviationMM);
    form->SetOffsetValue(0);
    form->SetOffsetUsedOn(false);
}

void TGL200ServiceSettingsModifyForm::MeasuringTestPollingOn()
{
    TBaseHARTNetwork *network = HARTNetwork();
    if (!network || !Engine())
        return;
    PrepareMeasValuesForm(false);
    // A polling that already runs is used as it is; otherwise one is started without a time limit.
    bool started = network->GetPollingStateIsProgress();
    if (!started) {
        network->SetPollingNoWindowModeEnabled(true);
        network->SetDevicePollingUserMaxTimerMode(false, 0);
        // Set before the start because PollingStarted can run inside the call below and turns this
        // request into FDistTestMeresProgress. It is taken back if the start fails.
        FDistTestMeresOn = true;
        started = network->DevicePollingOn_ATNoWindowModeEnabled();
        if (!started)
            FDistTestMeresOn = false;
    }
    if (started)
        ShowMeasValues();
    FPollingOn->setChecked(started);
    FPollingOff->setChecked(!started);
}

void TGL200ServiceSettingsModifyForm::ShowMeasValues()
{
    if (!FMeasValuesForm)
        return;
    FMeasValuesForm->show();
    // Enabled by itself, because a point measurement disables the service window while the values
    // must stay usable.
    FMeasValuesForm->setEnabled(true);
    FMeasValuesForm->raise();
}

// The flags ending in "On" are requests made before the start; here they become the matching
// "Progress" flags, which tell PollingEnded and PageChanged what is really running.
void TGL200ServiceSettingsModifyForm::PollingStarted()
{
    FEnabledSettingsChange = false;
    if (FBeallasFigyelesAktiv) {
        // The window waits under the countdown until the distance settles or time is up.
        setEnabled(false);
        if (!FStabilizingForm)
            FStabilizingForm = new TStabilizingWaitForm(this);
        FStabilizingForm->SetAbortGombVisible(true);
        FStabilizingForm->SetOnAbortGomb([this](QObject *) { StabilizingAbortClick(); });
        FStabilizingForm->UpdateTimerValue(uint32_t(FBeallasiIdo));
        FStabilizingForm->show();
        FStabilizingForm->setEnabled(true);
        FStabilizingForm->FormRepozToOwnerFormPoz(this, fp_TopTop);
        if (FMeasValuesForm)
            FMeasValuesForm->setEnabled(true);
    }
    if (FDistTestMeresOn)
        FDistTestMeresProgress = true;
    if (FDistCalOn)
        FDistCalProgress = true;
}

void TGL200ServiceSettingsModifyForm::PollingEnded()
{
    // Done first and for each kind of run, as the window may have been disabled when the polling
    // began.
    setEnabled(true);
    FEnabledSettingsChange = true;
    FreeStabilizingForm();
    // Both flags must still be set for a result to be evaluated. AbortPointMeasurement clears them
    // before it stops the polling, so an interrupted run takes the other branch and shows no
    // error. They are cleared before the evaluation, which finds the measurement already closed.
    if (FBeallasFigyelesAktiv && FDistCalProgress) {
        FBeallasFigyelesAktiv = false;
        FDistCalProgress = false;
        if (!FDistTestMeresProgress)
            EvaluatePointMeasurement();
    } else {
        FBeallasFigyelesAktiv = false;
    }
    if (!FDistCalProgress)
        FDistCalOn = false;
    FDistTestMeresProgress = false;
    FDistTestMeresOn = false;
    if (FPollingOff)
        FPollingOff->setChecked(true);
}

void TGL200ServiceSettingsModifyForm::PollingTimeLimitProgress(uint32_t aSecondsLeft, bool aFinished)
{
    if (!FBeallasFigyelesAktiv)
        return;
    // When the time is up the window is given back, but the point is not judged here: that is left
    // to PollingEnded. Until then just the countdown is updated.
    if (aFinished || !FStabilizingForm) {
        setEnabled(true);
        if (isVisible())
            activateWindow();
    } else {
        FStabilizingForm->UpdateTimerValue(aSecondsLeft);
    }
}

void TGL200ServiceSettingsModifyForm::FreeStabilizingForm()
{
    if (!FStabilizingForm)
        return;
    // The callback is removed before closing, so that closing cannot be taken for an abort.
    // deleteLater is needed because this can run inside the countdown window's own button handler:
    // abort, polling stop, PollingEnded, and then here.
    FStabilizingForm->SetOnAbortGomb(nullptr);
    FStabilizingForm->Close();
    FStabilizingForm->deleteLater();
    FStabilizingForm = nullptr;
}

void TGL200ServiceSettingsModifyForm::StabilizingAbortClick()
{
    if (DialogService().MessageDlg(tr("Are you sure you want to interrupt the process?"), mtConfirmation,
                                   {mbYes, mbCancel}) != mrYes)
        return;
    // Tested after the question, because events keep running while the dialog is open and the
    // measurement may have ended in the meantime.
    if (FDistCalProgress)
        AbortPointMeasurement();
}

// ============================================================ distance calibration: point measurement

bool TGL200ServiceSettingsModifyForm::MoveDistCalFocus(QWidget *aFrom)
{
    // The order is the measured values from minimum to maximum, then the targets likewise, with
    // the disabled middle fields left out for two points. True means that aFrom is one of the six
    // fields, and the filter then swallows the key.
    const bool three = FDistCalPoints[1]->isChecked();
    QWidget *next = nullptr;
    if (aFrom == FDistCalMeasured[0])
        next = three ? FDistCalMeasured[1] : FDistCalMeasured[2];
    else if (aFrom == FDistCalMeasured[1])
        next = FDistCalMeasured[2];
    else if (aFrom == FDistCalMeasured[2])
        next = FDistCalTarget[0];
    else if (aFrom == FDistCalTarget[0])
        next = three ? FDistCalTarget[1] : FDistCalTarget[2];
    else if (aFrom == FDistCalTarget[1])
        next = FDistCalTarget[2];
    else if (aFrom == FDistCalTarget[2])
        return true; // the last edit keeps the focus
    else
        return false;
    next->setFocus(Qt::TabFocusReason);
    return true;
}

bool TGL200ServiceSettingsModifyForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The Enter key of the number pad carries the keypad modifier, which is masked out so that
        // both keys work alike. With Ctrl, Shift or Alt the key goes on to the base. A swallowed
        // key does not reach the dialog, where Enter would press the default button.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && watched->isWidgetType() &&
            MoveDistCalFocus(static_cast<QWidget *>(watched)))
            return true;
    }
    return TBaseCalWin::eventFilter(watched, event);
}

// True means that the measurement can start now. The test is parameter 11 being 1, "Level" in the
// current mode list. Otherwise the method offers to write the needed mode and damping; that write
// runs after the return, so the answer is false even when the user agrees.
bool TGL200ServiceSettingsModifyForm::DeviceReadyForCalMeasuring()
{
    THART_OstGL200 *engine = Engine();
    TParameterItem *p11 = Item(11);
    TParameterItem *p18 = Item(18);
    if (!engine || !p11 || !p18)
        return false;
    if (p11->Value() == 1.0f)
        return true;
    const QString question =
        Format(tr("Device settings are not suitable for performing calibration measurements.\r\nAllows the program to "
                  "modify the device settings to start the measurement??\r\nThe measurement mode is switched to level "
                  "measurement mode or distance measurement mode and set damping value %0.0f sec!"),
               {double(gl200::DistCalDampingSeconds)}, TFormatSettings());
    if (DialogService().MessageDlg(question, mtWarning, {mbYes, mbCancel}) != mrYes)
        return false;
    // Checked before parameters 11 and 18 are touched, so that a refused write leaves no changed
    // values in the image.
    if (RefusedForWriteProtection())
        return false;
    engine->ClearBatchList();
    engine->SetServicePasswordToDefault();
    engine->AddBatchTo_GetDeviceStatusBatch();
    // With the old marks gone, the two set below are the only ones, so the write covers parameters
    // 11 and 18 alone and not edits waiting on the pages.
    gl200::ClearServiceMarks(Items());
    p11->SetValue(1);
    p18->SetValue(gl200::DistCalDampingSeconds);
    p11->SetCheckedForDownloadUpload(true);
    p18->SetCheckedForDownloadUpload(true);
    engine->AddBatchTo_ParamWriteBatch(false);
    FAllSettingsRW = true;
    // Set after a successful start, so that the message about the modified settings appears at the
    // end of this batch and not of another one.
    if (StartBatch(sys_stat_SendCalData))
        FChangeDevSettingsToCalMeresProgress = true;
    return false; // the user asks for the point again once the device is ready
}

// Checks just what the asked point needs: the minimum by itself, the maximum against the minimum,
// the middle against both. The points can so be measured one after another while later fields are
// still empty. The wrong field gets the focus with its text selected for retyping.
bool TGL200ServiceSettingsModifyForm::RealDistancesValid(TDistCalSelectedPoint aPoint)
{
    const double minimum = FDistCalTarget[0]->value();
    const double middle = FDistCalTarget[1]->value();
    const double maximum = FDistCalTarget[2]->value();
    QDoubleSpinBox *wrong = nullptr;
    if (aPoint == tdCalPoint_Min && !gl200::DistCalRealMinimumOk(minimum))
        wrong = FDistCalTarget[0];
    else if (aPoint == tdCalPoint_Max && !gl200::DistCalRealMaximumOk(minimum, maximum))
        wrong = FDistCalTarget[2];
    else if (aPoint == tdCalPoint_Middle && !gl200::DistCalRealMiddleOk(minimum, middle, maximum))
        wrong = FDistCalTarget[1];
    if (!wrong)
        return true;
    DialogService().MessageDlg(tr("The value of the entered field is incorrect!"), mtWarning, {mbOK});
    wrong->setFocus();
    wrong->selectAll();
    return false;
}

// Polling is stopped first because the device check may start a batch. The distances are checked
// after the device, so a user whose device has to be changed first meets that question before any
// complaint about a field.
void TGL200ServiceSettingsModifyForm::GetDistCalPointClick(TDistCalSelectedPoint aPoint)
{
    if (!Engine() || !HARTNetwork() || aPoint == tdCalPoint_NoneNotDef)
        return;
    StopPolling(true);
    if (!DeviceReadyForCalMeasuring())
        return;
    if (!RealDistancesValid(aPoint))
        return;
    StartPointMeasurement(aPoint);
}

void TGL200ServiceSettingsModifyForm::StartPointMeasurement(TDistCalSelectedPoint aPoint)
{
    TBaseHARTNetwork *network = HARTNetwork();
    if (!FMeasValuesForm || !network)
        return;
    // Stored before the form is prepared, because PrepareMeasValuesForm picks the target by it.
    FDistCalSelectedPoint = aPoint;
    PrepareMeasValuesForm(true);
    if (!network->GetPollingStateIsProgress()) {
        network->SetPollingNoWindowModeEnabled(true);
        // These requests precede the start, since PollingStarted reads them to disable the window,
        // show the countdown and mark the measurement as running. The limit is at least one
        // second: a setting of 0 gives 1.
        FBeallasFigyelesAktiv = true;
        network->SetDevicePollingUserMaxTimerMode(true, uint32_t(std::max(FBeallasiIdo, 1)));
        FDistCalOn = true;
        if (network->DevicePollingOn_ATNoWindowModeEnabled())
            FDistCalOn = false; // the polling start made it the running measurement
        else
            FBeallasFigyelesAktiv = false;
    }
    // PollingStarted has set this flag if the measurement got going; if the start failed the form
    // stays hidden.
    if (FDistCalProgress)
        ShowMeasValues();
}

// Stops the polling early once the distance has settled. FDistCalProgress is left set on purpose:
// PollingEnded needs it to take the stop as a finished measurement and evaluate the value.
void TGL200ServiceSettingsModifyForm::SettledAttention()
{
    if (!FDistCalProgress)
        return;
    FDistCalOn = false;
    if (TBaseHARTNetwork *network = HARTNetwork())
        network->DevicesPollingStopImmediately();
    FMeasValuesForm->close();
}

// Ends a measurement in one of four ways: the value is taken over, or the user is told that it
// deviates too much, that the level was lost, or that it did not settle. In the last three the
// field keeps its earlier value. The form is closed but still holds its readings.
void TGL200ServiceSettingsModifyForm::EvaluatePointMeasurement()
{
    TGL200CalMeasValuesFormForGL200SSModifyFrom *form = FMeasValuesForm.get();
    if (!form)
        return;
    form->close();
    const int index = FDistCalSelectedPoint == tdCalPoint_Min ? 0 : FDistCalSelectedPoint == tdCalPoint_Middle ? 1 : 2;
    if (FDistCalSelectedPoint == tdCalPoint_NoneNotDef)
        return;
    if (form->IsBeallasReallyOk()) {
        // The reading comes in the form's target unit and is converted to the unit chosen on the
        // page, as the field shows that unit: 254 mm becomes 10 when inch is selected.
        const double measured = FValueConverter->ConvertValueByUnitCode(
            form->MeasuredDist(), form->Settling().UsedTargetUnitCode(), FUsedDistCalUnitCode);
        FDistCalMeasured[index]->setValue(measured);
        FDistCalSelectedPoint = tdCalPoint_NoneNotDef;
        return;
    }
    // Told once the network's polling-end handlers have returned.
    if (form->BeallasOk()) {
        // Settled, but too far from the target. The limit is kept in millimetres and is shown in
        // the unit of the reading, so that the user can compare the two.
        const uint16_t unit = form->Settling().AktUnitCodeAtMeas();
        const double allowed =
            FValueConverter->ConvertValueByUnitCode(gl200::DistCalAllowedDeviationMM, TGL200MeasSettling::UnitMM, unit);
        QueueMessageDlg(this,
                        Format(tr("Error, the difference is greater than allowed! (+/- %0.3f %s)"),
                               {allowed, form->AktUnitCodeStr()}, TFormatSettings()),
                        mtError, {mbOK});
    } else if (form->LevelLost()) {
        QueueMessageDlg(this, tr("Error, no level sign!"), mtWarning, {mbOK});
    } else {
        QueueMessageDlg(this, tr("Error, measured value is not stable, please try again!"), mtWarning, {mbOK});
    }
}

void TGL200ServiceSettingsModifyForm::AbortPointMeasurement()
{
    // Everything is cleared before the polling is stopped, because PollingEnded can run inside the
    // stop and would otherwise evaluate the interrupted run.
    FDistCalSelectedPoint = tdCalPoint_NoneNotDef;
    FBeallasFigyelesAktiv = false;
    FDistCalProgress = false;
    FDistCalOn = false;
    if (TBaseHARTNetwork *network = HARTNetwork())
        network->DevicesPollingStopImmediately();
    if (FMeasValuesForm)
        FMeasValuesForm->close();
}

// ============================================================ auxiliary windows

void TGL200ServiceSettingsModifyForm::ShowMarkersDiagram()
{
    TDev_HartGeneric *device = Device();
    if (!device || !device->IsDeviceHasMarkersWindow())
        return;
    // Both states are taken before the call that shows the window. One that was already visible
    // keeps its place and is not closed by the destructor; a new or hidden one is placed and then
    // counts as opened by this window.
    const bool existed = device->MarkersWin() != nullptr;
    const bool wasShowing = device->IsDeviceShowingMarkersWindow();
    device->ShowDevMarkersWin();
    auto *markers = dynamic_cast<QWidget *>(device->MarkersWin());
    if (!markers || (existed && wasShowing && FIShowDevMarkersWin) || (existed && wasShowing))
        return;
    FIShowDevMarkersWin = true;
    // Left of the status window this window opened, else left of this window.
    auto *status = FIShowDevStatusWin ? dynamic_cast<QWidget *>(device->DeviceStatusWin()) : nullptr;
    PlaceWindowBeside(markers, status && status->isVisible() ? status : this, Qt::LeftEdge);
}

void TGL200ServiceSettingsModifyForm::ShowOscilloDiagram()
{
    THART_OstGL200 *engine = Engine();
    if (!engine)
        return;
    StopPolling(true);
    // Created at the first use and kept for later ones. All links and callbacks are set before it
    // is shown, because with automatic refresh on, showing it asks for data at once through
    // OscilloscopeRefresh.
    if (!FOscilloForm) {
        FOscilloForm = new TOscilloscopeForm(this);
        FOscilloForm->SetOscDataHolder(engine->OscilloscopeDORVEX());
        FOscilloForm->SetParameterReadQuery(engine->ParameterFromDeviceQuery());
        FOscilloForm->SetParameterHolder(Image());
        FOscilloForm->SetAutoRefreshWhenShown(true);
        FOscilloForm->SetOnRefreshRequest([this](uint8_t aGain) { OscilloscopeRefresh(aGain); });
        FOscilloForm->SetOnThresholdRequest([this](int &aRequest) { OscilloscopeThreshold(aRequest); });
    }
    FOscilloForm->showNormal();
    FOscilloForm->Show();
}

void TGL200ServiceSettingsModifyForm::OscilloscopeRefresh(uint8_t aAskedGain)
{
    THART_OstGL200 *engine = Engine();
    if (!engine || !HARTNetwork() || engine->DeviceIsWriteProtected())
        return;
    // The gain has to be stored in the data holder before the batch is prepared from it. On a
    // write-protected device no request is made at all.
    engine->OscilloscopeDORVEX()->SetAskedGainValue(aAskedGain);
    engine->PrepareOscDataReadBatch();
    StartBatch(sys_stat_ReadingDeviceData);
}

void TGL200ServiceSettingsModifyForm::OscilloscopeThreshold(int &aRequest)
{
    THART_OstGL200 *engine = Engine();
    if (!engine || !HARTNetwork() || engine->DeviceIsWriteProtected()) {
        // The argument carries the answer back to the oscilloscope, which called with its request
        // in it. Requests other than a save leave it unchanged and send nothing.
        aRequest = 1; // refused
        return;
    }
    if (aRequest != gl200::OscThresholdSave)
        return;
    // Set before sending, so that it is in place when the write ends: DoOneDeviceCMDEnd then has
    // the curve read again with the new threshold.
    FOsciloFormThresholModifyVolt = true;
    if (engine->WrParamPairs(3))
        SendOneCommand();
}
