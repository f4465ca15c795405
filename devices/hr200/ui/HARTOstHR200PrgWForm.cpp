/*
 * Shows and edits the HR200's settings in a window whose pages and groups depend on the firmware
 * version. The constructor builds the widgets and Init connects them in the layout of the old
 * firmware; when P97 arrives, SetNewFWMode switches to what that version offers.
 * UpdateProfileFields carries values from the parameter holder into the widgets, and the widgets'
 * handlers carry edits back. Before an upload the current range is checked and turned into mbar.
 * The status and error counter panels are filled from replies, not from parameters.
 */
#include "HARTOstHR200PrgWForm.h"

#include "BaseAStatusErrors.h"
#include "DevIdentFrames.h"
#include "DialogService.h"
#include "Format.h"
#include "HARTOstHR200.h"
#include "HR200Parameters.h"
#include "HR200Frames.h"
#include "HR200SubCommandEngine.h"
#include "HR200Units.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "PageControls.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "Parameters_frame.h"
#include "StatusBitCheckList.h"
#include "ShownValue.h"
#include "SubCommandDataHolders.h"
#include "TankFlowFrames.h" // NewDeviceFloatSpinEdit

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr int ErrorCounterCount = TErrorCountersHolderToSubCommandEngine::CounterCount;

// Firmware versions from which a part of the window exists.
constexpr double FWTempSensorPage = 2.02;
constexpr double FWUnitTableV3 = 2.06;
constexpr double FWTempCompensation = 2.12;
constexpr double FWDensity = 2.14;
constexpr double FWDamping = 2.0; // the damping exists above it

// The temperature units list: the code after "=" is what P11 holds.
constexpr int32_t TempUnitCodes[] = {32, 33};

// The page must come without a layout, since Qt refuses a second one. Each part becomes a child of
// the page, which then owns it, and the closing stretch keeps the parts at the top when the page
// is taller than they are.
QWidget *PageWith(QWidget *aPage, std::initializer_list<QWidget *> aParts)
{
    auto *layout = new QVBoxLayout(aPage);
    layout->setContentsMargins(4, 4, 4, 4);
    for (QWidget *part : aParts) {
        part->setParent(aPage);
        layout->addWidget(part);
    }
    layout->addStretch();
    return aPage;
}

// Both damping edits are made here so that they share one range, 0 to 99 seconds with one decimal,
// and show the same number for the same P24.
TMySpinEdit *DampingSpinEdit(QWidget *parent, const QString &aName)
{
    TMySpinEdit *spin = NewDeviceFloatSpinEdit(parent, aName);
    spin->SetDecimal(1);
    spin->SetMinValue(0);
    spin->SetMaxValue(99);
    spin->SetCheckMinValue(true);
    spin->SetCheckMaxValue(true);
    return spin;
}

// A "caption: edit unit" row of a group.
void AddEditRow(QGridLayout *aGrid, int aRow, const QString &aCaption, QWidget *aEdit, QLabel *aUnit)
{
    // The caption takes the parent of the edit, so the edit has to be created inside its group
    // first. Without a unit label column 2 stays empty but keeps its width, as it does while a
    // unit text has not arrived yet.
    aGrid->addWidget(new QLabel(aCaption, aEdit->parentWidget()), aRow, 0);
    aGrid->addWidget(aEdit, aRow, 1);
    if (aUnit)
        aGrid->addWidget(aUnit, aRow, 2);
    aGrid->setColumnStretch(1, 1);
    aGrid->setColumnMinimumWidth(2, 50);
}

} // namespace

// ============================================================ texts

QStringList THARTOstHR200PrgWForm::AdditionalStatusTexts()
{
    // The position in the list is the bit number: entries 0 to 7 belong to status byte 0 and
    // entries 8 to 15 to byte 1, as ShowAdditionalStatus joins them. Moving a line would put its
    // text beside another error.
    return {QStringLiteral("All Factory data wrong (ErrorF0F1Fail)"),
            QStringLiteral("All User data wrong (ErrorU0U1Fail)"),
            QStringLiteral("Crc of F0 and F1 is ok but not equal (ErrorF0F1NotEq)"),
            QStringLiteral("Crc of U0 and U1 is ok but not equal (ErrorU0U1NotEq)"),
            QStringLiteral("Error data wrong (ErrorEfail)"),
            QStringLiteral("U0 recovered from F0 (ErrorF0toU0)"),
            QStringLiteral("U1 recovered from F0 (ErrorF0toU1)"),
            QStringLiteral("Memory Error"),
            QStringLiteral("F0 data wrong - crc error (ErrorF0)"),
            QStringLiteral("F1 data wrong - crc error (ErrorF1)"),
            QStringLiteral("U0 data wrong - crc error (ErrorU0)"),
            QStringLiteral("U1 data wrong - crc error (ErrorU1)"),
            QStringLiteral("F1 recovered from F0 (ErrorF0toF1)"),
            QStringLiteral("F0 recovered from F1 (ErrorF1toF0)"),
            QStringLiteral("U1 recovered from U0 (ErrorU0toU1)"),
            QStringLiteral("U0 recovered from U0 (ErrorU1toU0)")};
}

QStringList THARTOstHR200PrgWForm::ErrorCounterCaptions()
{
    // The position is the counter's index in the counters holder. BuildSpecialPanels reads one
    // caption for each index below ErrorCounterCount, so the list must not be shorter than that
    // count and its order must follow the holder's.
    return {QStringLiteral("F0 Error Counter:"),      QStringLiteral("F1 Error Counter:"),
            QStringLiteral("U0 Error Counter:"),      QStringLiteral("U1 Error Counter:"),
            QStringLiteral("F0 to F1 Write Counter:"), QStringLiteral("F1 to F0 Write Counter:"),
            QStringLiteral("U0 to U1 Write Counter:"), QStringLiteral("U1 to U0 Write Counter:"),
            QStringLiteral("F0, F1 fail Counter:"),   QStringLiteral("U0, U1 fail Counter:"),
            QStringLiteral("F0, F1 not eq. Counter:"), QStringLiteral("U0, U1 not eq. Counter:"),
            QStringLiteral("F0 to User Counter:"),    QStringLiteral("PrevCmdPA_6:"),
            QStringLiteral("PrevCmdPA_6_InTime:"),    QStringLiteral("PrevCmdNoPA_6:"),
            QStringLiteral("PrevCmdPA_130:"),         QStringLiteral("PrevCmdPA_130_In_Time:"),
            QStringLiteral("PrevCmdNoPA_130:"),       QStringLiteral("HART_PA_always_0:"),
            QStringLiteral("ErrorCntSaveU_PA")};
}

QString THARTOstHR200PrgWForm::OutsideRangeText()
{
    return tr("The entered output current values are wrong, outside of the possible measuring range!");
}

QString THARTOstHR200PrgWForm::SpanTooSmallText()
{
    // CheckOutputRange passes this text through Format with one number, so a translation has to
    // keep the %0.2f; the doubled percent sign prints as a single one.
    return tr("The entered output current values are wrong, the span value is too small!\r\nThe possible minimum "
              "span value of full scale is %0.2f %%.");
}

QString THARTOstHR200PrgWForm::SpanCloseToMinimumText()
{
    return tr("Attention to the specified output current values is close to the minimum possible span "
              "value!\r\nThe possible minimum span value of full scale is %0.2f %%.");
}

// ============================================================ creation

THARTOstHR200PrgWForm::THARTOstHR200PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder)
    : THARTOstGenericPrgWForm(AOwner, aParameterHolder)
{
    setObjectName(QStringLiteral("HARTOstHR200PrgWForm"));
    setWindowTitle(QStringLiteral("Ostrand - HR200 CORVELLA H"));
    FOperatingMode = new TStringHolder(this);
    FOperatingMode->SetStrings({tr("Pressure measurement"), tr("Level measurement (Hydrostatic pressure)")});
    const QString metric = tr("Metric (EU)");
    const QString us = tr("Imperial (US)");
    // Row 0 names the unit systems. The rows after it go by operating mode and, within a mode, by
    // system: in the second table rows 1 and 2 are pressure in metric and imperial, rows 3 and 4
    // level in metric and imperial.
    FOpModeMERandME = {{metric}, {QStringLiteral("mBar")}, {QStringLiteral("mmH2O")}};
    FOpModeMERandME_V2 = {{metric, us}, {QStringLiteral("mBar")}, {QStringLiteral("psi")},
                          {QStringLiteral("mmH2O")}, {QStringLiteral("ftH2O")}};
    // The copy has to follow the filling of the second table, because only its row 3, level in
    // metric units, is replaced: there the user gets three units to choose from instead of one.
    FOpModeMERandME_V3 = FOpModeMERandME_V2;
    FOpModeMERandME_V3[3] = {QStringLiteral("mmH2O"), QStringLiteral("cmH2O"), QStringLiteral("mH2O")};
    BuildHR200Pages();
    BuildSpecialPanels();
}

THARTOstHR200PrgWForm::~THARTOstHR200PrgWForm()
{
    // The engine can be gone before the window, so it is reached only while the guard still holds.
    // The link's handler calls into this window; left registered, the holder could call it after
    // the window's destruction.
    if (THART_Generic *engine = FEngineGuard ? Engine() : nullptr)
        if (TBaseStatusAndErrorHolder *holder = engine->GetAdditionalTransmitterStatusAndError())
            holder->UnRegisterLink(FAdditionalStatusLink);
}

// Null when there is no engine or it is of another class, so callers test the result before using
// it.
THART_OstHR200 *THARTOstHR200PrgWForm::HR200Engine() const { return qobject_cast<THART_OstHR200 *>(Engine()); }

// Creates all the HR200 pages whatever the firmware is; later only their tags and the visibility
// of their groups change, so the widget pointers stay usable in either mode. The order in which
// pages enter FBasicPages is the order ListedBasicPages returns them in.
void THARTOstHR200PrgWForm::BuildHR200Pages()
{
    Page(pg_Device)->setWindowTitle(tr("Device (HR200 - CORVELLA)"));
    PageTree()->setMinimumWidth(250); // the device's caption is long
    DeviceInfoBox()->SetDeviceName(QStringLiteral("HR200 - CORVELLA H"));
    DeviceInfoBox()->SetDeviceFactoryName(QStringLiteral("Ostrand"));

    // "Application": the P10 lists, the temperature compensation and the density.
    FApplicationFrm = new TApplication_Frame_HR200;
    FApplicationFrm->setObjectName(QStringLiteral("ApplicationFrm"));
    FTempCompGroup = new QGroupBox(tr("Temperature compensation mode"));
    FTempCompGroup->setObjectName(QStringLiteral("TempCompGroup"));
    FTempCompModeComboBox = new TMyBaseComboBox(FTempCompGroup);
    FTempCompModeComboBox->setObjectName(QStringLiteral("TempCompModeComboBox"));
    FTempCompModeComboBox->addItems({tr("Off"), tr("On")});
    (new QVBoxLayout(FTempCompGroup))->addWidget(FTempCompModeComboBox);
    FDensityGroup = new QGroupBox(tr("Density"));
    FDensityGroup->setObjectName(QStringLiteral("DensityGroup"));
    FDensityEdit = NewDeviceFloatSpinEdit(FDensityGroup, QStringLiteral("DensityEdit"));
    FDensityUnit = new QLabel(FDensityGroup);
    auto *write = new QPushButton(tr("Write"), FDensityGroup);
    write->setObjectName(QStringLiteral("DensityWriteGomb"));
    // In a dialog, Enter pressed in an edit can trigger an auto-default button; here that would
    // start an upload.
    write->setAutoDefault(false);
    // Off until the parameters bring a density in use.
    write->setEnabled(false);
    FDensityWriteGomb = write;
    auto *densityGrid = new QGridLayout(FDensityGroup);
    AddEditRow(densityGrid, 0, tr("Density value:"), FDensityEdit, FDensityUnit);
    densityGrid->addWidget(write, 0, 3);
    FApplicationPage = PageWith(AddBasicPage(tr("Application")), {FApplicationFrm, FTempCompGroup, FDensityGroup});
    FBasicPages << FApplicationPage;

    // "Outputs": the current output and the damping.
    FOutputsFrm = new TOutputsFrame_HR200;
    FOutputsFrm->setObjectName(QStringLiteral("OutputsFrm"));
    FDampingGroup = new QGroupBox(tr("Damping"));
    FDampingGroup->setObjectName(QStringLiteral("DampingGroup"));
    FOutputsDampingSPE = DampingSpinEdit(FDampingGroup, QStringLiteral("OutputsDampingSPE"));
    auto *outputsSeconds = new QLabel(tr("sec"), FDampingGroup);
    shownvalue::ShowsNoDeviceValue(outputsSeconds, QStringLiteral("the damping time is always in seconds"));
    AddEditRow(new QGridLayout(FDampingGroup), 0, tr("Damping time:"), FOutputsDampingSPE, outputsSeconds);
    FOutputsPage = PageWith(AddBasicPage(tr("Outputs")), {FOutputsFrm, FDampingGroup});
    FBasicPages << FOutputsPage;

    // "Output and PV": the density and the damping time of the newer firmware.
    auto *outputAndPV = new QGroupBox(tr("Output and PV"));
    FOutputAndPVDensityEdit = NewDeviceFloatSpinEdit(outputAndPV, QStringLiteral("OutputAndPVDensityEdit"));
    FOutputAndPVDensityUnit = new QLabel(outputAndPV);
    FOutputAndPVDampingSPE = DampingSpinEdit(outputAndPV, QStringLiteral("OutputAndPVDampingSPE"));
    // This edit is a display of P24 and has no change handler. The damping time is entered on the
    // "Outputs" page, and the refresh methods copy it here.
    FOutputAndPVDampingSPE->setEnabled(false);
    auto *pvGrid = new QGridLayout(outputAndPV);
    AddEditRow(pvGrid, 0, tr("Density value:"), FOutputAndPVDensityEdit, FOutputAndPVDensityUnit);
    auto *pvSeconds = new QLabel(tr("sec"), outputAndPV);
    shownvalue::ShowsNoDeviceValue(pvSeconds, QStringLiteral("the damping time is always in seconds"));
    AddEditRow(pvGrid, 1, tr("Damping time:"), FOutputAndPVDampingSPE, pvSeconds);
    FOutputAndPVPage = PageWith(AddBasicPage(tr("Output and PV")), {outputAndPV});
    FBasicPages << FOutputAndPVPage;

    // "Temperature Sensor": the unit of the sensor temperature.
    auto *tempGroup = new QGroupBox(tr("Temperature units"));
    FTempSensorUnitCodeCBox = new TMyBaseComboBox(tempGroup);
    FTempSensorUnitCodeCBox->setObjectName(QStringLiteral("TempSensorUnitCodeCBox"));
    FTempSensorUnitCodeCBox->addItems({tr("Celsius"), tr("Fahrenheit")});
    (new QVBoxLayout(tempGroup))->addWidget(FTempSensorUnitCodeCBox);
    FTempSensorPage = PageWith(AddBasicPage(tr("Temperature Sensor")), {tempGroup});
    FBasicPages << FTempSensorPage;

    // The activated signal comes from a choice by the user and not from setting the index in code,
    // so filling the lists from the parameters does not write the values back.
    connect(FTempCompModeComboBox, &QComboBox::activated, this,
            [this](int index) { SetParamValueAtDigit(hr200::PApplication, 2, float(index)); });
    connect(FTempSensorUnitCodeCBox, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < int(std::size(TempUnitCodes)))
            SetParamValueAtDigit(hr200::PTemperatureUnit, 0, float(TempUnitCodes[index]));
    });
    // RefreshDensityFields raises FFieldsRefreshing while it sets the edit. Without this test a
    // density that just came from the parameter would count as an edit and be marked for upload.
    FDensityEdit->SetOnChange([this](QObject *) {
        if (FFieldsRefreshing || !ParamUsed(hr200::PDensity))
            return;
        SetParamValueAtDigit(hr200::PDensity, 0, float(FDensityEdit->Value()));
        MarkForUpload(hr200::PDensity);
    });
    FOutputAndPVDensityEdit->SetOnChange([this](QObject *) {
        if (!FFieldsRefreshing)
            SetParamValueAtDigit(hr200::PDensity, 0, float(FOutputAndPVDensityEdit->Value()));
    });
    // The damping follows the same path as the density: ignored during a refresh or while P24 is
    // not in use, otherwise stored in P24 and marked for upload.
    FOutputsDampingSPE->SetOnChange([this](QObject *) {
        if (FFieldsRefreshing || !ParamUsed(hr200::PDampingTime))
            return;
        SetParamValueAtDigit(hr200::PDampingTime, 0, float(FOutputsDampingSPE->Value()));
        MarkForUpload(hr200::PDampingTime);
    });
    connect(write, &QPushButton::clicked, this, &THARTOstHR200PrgWForm::DensityWriteClick);
    using pagecontrols::ShowsParameter;
    ShowsParameter(FTempCompModeComboBox, hr200::PApplication);
    ShowsParameter(FTempSensorUnitCodeCBox, hr200::PTemperatureUnit);
    ShowsParameter(FDensityEdit, hr200::PDensity);
    ShowsParameter(FOutputAndPVDensityEdit, hr200::PDensity);
    ShowsParameter(FOutputsDampingSPE, hr200::PDampingTime);
    ShowsParameter(FOutputAndPVDampingSPE, hr200::PDampingTime);
    ShowsParameter(FDensityUnit, hr200::PDensity);
    ShowsParameter(FOutputAndPVDensityUnit, hr200::PDensity);
    // The outputs' unit is P10's, as the application lists show it.
    SetEngineeringUnitParameter(hr200::PApplication,
                                {FOutputsFrm->MertekegysegLabel00(), FOutputsFrm->MertekegysegLabel01()});
}

// Places the status list and the error counters side by side in one row widget on the special
// page. Both groups are built for any firmware; Init hides them and SetNewFWMode shows them.
void THARTOstHR200PrgWForm::BuildSpecialPanels()
{
    auto *specialLayout = qobject_cast<QVBoxLayout *>(SpecialPage()->layout());
    auto *row = new QWidget(SpecialPage());
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);

    FAdditionalStatusGroup = new QGroupBox(tr("Additional status"), row);
    FAdditionalStatusGroup->setObjectName(QStringLiteral("AdditionalStatusGroup"));
    auto *statusLayout = new QVBoxLayout(FAdditionalStatusGroup);
    FAdditionalStatusList = new TStatusBitCheckList(AdditionalStatusTexts(), FAdditionalStatusGroup);
    FAdditionalStatusList->setObjectName(QStringLiteral("AdditionalStatusList"));
    FAdditionalStatusList->SetBitColors(QVector<TColor>(16, clRed));
    auto *codes = new QHBoxLayout;
    codes->addWidget(new QLabel(tr("Error codes:"), FAdditionalStatusGroup));
    // The dash stands until a first reply, so that "not read yet" differs from a reported 0. The
    // counter labels below start the same way.
    FErrorCodesLabel = new QLabel(QStringLiteral("-"), FAdditionalStatusGroup);
    FErrorCodesLabel->setObjectName(QStringLiteral("ErrorCodesLabel"));
    shownvalue::ShowsVariable(FErrorCodesLabel, 48, QStringLiteral("error codes"));
    codes->addWidget(FErrorCodesLabel, 1);
    FAdditionalStatusRefresh = new QPushButton(tr("Refresh"), FAdditionalStatusGroup);
    FAdditionalStatusRefresh->setObjectName(QStringLiteral("AdditionalStatusRefreshGomb"));
    FAdditionalStatusRefresh->setAutoDefault(false);
    codes->addWidget(FAdditionalStatusRefresh);
    statusLayout->addWidget(FAdditionalStatusList);
    statusLayout->addLayout(codes);
    statusLayout->addStretch();

    FErrorCountersGroup = new QGroupBox(tr("Error counters"), row);
    FErrorCountersGroup->setObjectName(QStringLiteral("ErrorCountersGroup"));
    auto *grid = new QGridLayout(FErrorCountersGroup);
    const QStringList captions = ErrorCounterCaptions();
    // Two columns, so the page fits a laptop screen beside the status list.
    constexpr int rows = (ErrorCounterCount + 1) / 2;
    for (int i = 0; i < ErrorCounterCount; ++i) {
        FCounterLabels[size_t(i)] = new QLabel(QStringLiteral("-"), FErrorCountersGroup);
        FCounterLabels[size_t(i)]->setObjectName(QStringLiteral("ErrorCounterLabel%1").arg(i));
        FCounterLabels[size_t(i)]->setMinimumWidth(40);
        // The counters come with the maker's command 200 (its subcommand 4).
        shownvalue::ShowsVariable(FCounterLabels[size_t(i)], 200, QString(captions[i]).remove(QLatin1Char(':')));
        // The grid is filled column by column, each counter taking a caption cell and a value
        // cell. With 21 counters there are 11 rows, so counter 12 lands in row 1 with its caption
        // in column 2 and its value in column 3.
        grid->addWidget(new QLabel(captions[i], FErrorCountersGroup), i % rows, 2 * (i / rows));
        grid->addWidget(FCounterLabels[size_t(i)], i % rows, 2 * (i / rows) + 1);
    }
    FErrorCountersRefresh = new QPushButton(tr("Refresh"), FErrorCountersGroup);
    FErrorCountersRefresh->setObjectName(QStringLiteral("ErrorCountersRefreshGomb"));
    FErrorCountersRefresh->setAutoDefault(false);
    // Row number "rows" is the first one below the counters, so the button can't cover a value
    // when the count changes.
    grid->addWidget(FErrorCountersRefresh, rows, 3);

    rowLayout->addWidget(FAdditionalStatusGroup, 1);
    rowLayout->addWidget(FErrorCountersGroup);
    // The row goes before the last item of the layout, which stays at the end. On an empty layout
    // the index is -1, which Qt takes as "append".
    if (specialLayout)
        specialLayout->insertWidget(specialLayout->count() - 1, row);
    connect(FAdditionalStatusRefresh, &QPushButton::clicked, this,
            &THARTOstHR200PrgWForm::AdditionalStatusRefreshClick);
    connect(FErrorCountersRefresh, &QPushButton::clicked, this, &THARTOstHR200PrgWForm::ErrorCountersRefreshClick);
}

// The base class is set up first, then the frames are bound before anything can fill them, and
// last the parts that depend on the firmware are put into the old layout. SetNewFWMode returns
// early when the mode does not change, so this starting state has to match what its "off" branch
// leaves behind.
void THARTOstHR200PrgWForm::Init()
{
    THARTOstGenericPrgWForm::Init();
    SetDownloadSettingATFormShow(DwnlSet(t_dwnl_status) | DwnlSet(t_dwnl_pr_settings));
    BindFrames();
    // The link makes ShowAdditionalStatus run whenever the holder ends an update, whoever asked
    // for the status. The window is the link's parent, and the destructor takes it off the holder
    // again.
    FAdditionalStatusLink = new TAdditionalTransStatusErrorEventLink(this);
    FAdditionalStatusLink->SetOnEndUpdate([this](QObject *) { ShowAdditionalStatus(); });
    if (THART_Generic *engine = Engine())
        if (TBaseStatusAndErrorHolder *holder = engine->GetAdditionalTransmitterStatusAndError())
            holder->RegisterLink(FAdditionalStatusLink);
    // A device that never reports the new firmware keeps the old layout, the error
    // indication included.
    SetPageListed(FOutputAndPVPage, false);
    SetPageListed(FTempSensorPage, false);
    FOutputsFrm->SetErrorIndicationFieldOn(true);
    FAdditionalStatusGroup->hide();
    FErrorCountersGroup->hide();
    FTempCompGroup->hide();
    FDensityGroup->hide();
    FDampingGroup->hide();
    FinishProfileWindowSetup(1);
}

// Connects the two frames with the parameters and with each other: a change in the application
// lists is stored as a digit of a parameter, while a change of system or unit is passed on to the
// outputs frame through CalcSystemChanged and EngineeringUnitChanged.
void THARTOstHR200PrgWForm::BindFrames()
{
    FApplicationFrm->SetOnChangeParamValue([this](QObject *, uint8_t p, uint16_t d, float v) {
        // A negative value can't be a decimal digit, so it is dropped instead of being written
        // into the parameter.
        if (v >= 0)
            SetParamValueAtDigit(p, d, v);
    });
    FApplicationFrm->SetOnChangeCalcSystemMode([this](QObject *, bool metric) { CalcSystemChanged(metric); });
    FApplicationFrm->SetOnChangeEngineeringUnit(
        [this](QObject *, int32_t code, const QString &unit) { EngineeringUnitChanged(code, unit); });
    FApplicationFrm->SetOperatingModeTable(FOperatingMode);
    FApplicationFrm->SetLepesTav(1);
    // The start is the table with one unit system and a step of 1, as ApplyUnitTable chooses for
    // the old firmware.
    FApplicationFrm->SetCalcSystemAndEngUnitsTable(&FOpModeMERandME);
    FOutputsFrm->SetOnChangeParamValue(
        [this](QObject *, uint8_t p, uint16_t d, float v) { SetParamValueAtDigit(p, d, v); });
}

// ============================================================ pages

void THARTOstHR200PrgWForm::SetPageListed(QWidget *aPage, bool aListed) { SetPageTag(aPage, aListed ? 0 : -1); }

QList<QWidget *> THARTOstHR200PrgWForm::ListedBasicPages() const
{
    // The tag set by SetPageListed decides: 0 keeps the page in the list, -1 leaves it out while
    // the page itself lives on.
    QList<QWidget *> listed;
    for (QWidget *page : FBasicPages)
        if (PageTag(page) >= 0)
            listed << page;
    return listed;
}

// P5 is shown on two pages and P24 as well, so the fields are read again from the parameters when
// such a page comes up; an edit made on the one page then appears on the other.
void THARTOstHR200PrgWForm::TreeItemSelected(int aAbsIndex)
{
    THARTOstGenericPrgWForm::TreeItemSelected(aAbsIndex);
    QWidget *shown = BasicPageControl()->currentWidget();
    if (shown == FApplicationPage || shown == FOutputAndPVPage)
        RefreshDensityFields();
    if (shown == FOutputsPage)
        RefreshDampingFields();
}

// A missing holder or a missing item counts as "not used", so callers need no null test of their
// own.
bool THARTOstHR200PrgWForm::ParamUsed(int aNumber) const
{
    const TParameterHolder *holder = ParameterHolder();
    const TParameterItem *item = holder ? holder->Parameters()->GetItemByPID(aNumber) : nullptr;
    return item && item->Used();
}

void THARTOstHR200PrgWForm::SetParamUsed(int aNumber, bool aUsed)
{
    if (TParameterHolder *holder = ParameterHolder())
        if (TParameterItem *item = holder->Parameters()->GetItemByPID(aNumber))
            item->SetUsed(aUsed);
}

// Sets both marks on the parameter, the one for a changed value and the one that selects it for
// transfer. While the window is being filled from the parameters nothing is marked, since those
// values are not the user's edits.
void THARTOstHR200PrgWForm::MarkForUpload(int aNumber)
{
    if (TParameterHolder *holder = ParameterHolder())
        if (TParameterItem *item = holder->Parameters()->GetItemByPID(aNumber); item && !FillingFromParameters()) {
            item->SetChecked(true);
            item->SetCheckedForDownloadUpload(true);
        }
}

void THARTOstHR200PrgWForm::ApplyUnitTable(bool aNewFirmware, double aVersion)
{
    // Three cases: old firmware gets the table with one system, 2.00 to 2.05 the one with two
    // systems, and 2.06 upwards the one with cmH2O and mH2O added. The step has to go with the
    // table, being the number of systems in its row 0.
    const bool v3 = aNewFirmware && aVersion >= FWUnitTableV3;
    FApplicationFrm->SetLepesTav(aNewFirmware ? 2 : 1);
    FApplicationFrm->SetCalcSystemAndEngUnitsTable(!aNewFirmware ? &FOpModeMERandME
                                                   : v3         ? &FOpModeMERandME_V3
                                                                : &FOpModeMERandME_V2);
}

// Switches the whole window between the layouts of old and new firmware: pages, groups, unit table
// and the "used" state of P5, P11 and P24. The version is looked at when the mode flips; a call
// with the mode already set leaves everything as it is.
void THARTOstHR200PrgWForm::SetNewFWMode(bool aOn, double aVersion)
{
    // A version held in single precision is not exact: 2.06 widens to about 2.0599999 and would
    // miss the limit of 2.06. Rounded to hundredths it equals the constant again.
    const double version = std::round(aVersion * 100.0) / 100.0;
    if (aOn == FNewFWModeOn)
        return;
    FNewFWModeOn = aOn;
    // All three start as unused, and the branch for the new firmware turns on just those the
    // version has; an entry from an earlier mode can't remain that way.
    for (int p : {hr200::PTemperatureUnit, hr200::PDampingTime, hr200::PDensity})
        SetParamUsed(p, false);
    // Version 2.12, for example, gets the temperature sensor page, the larger unit table, the
    // damping and the temperature compensation, but not the density, which begins at 2.14. Version
    // 2.00 gets none of these, as the damping needs a version above it.
    if (aOn) {
        SetPageListed(FOutputAndPVPage, true);
        const bool tempSensor = version >= FWTempSensorPage;
        SetPageListed(FTempSensorPage, tempSensor);
        if (tempSensor)
            SetParamUsed(hr200::PTemperatureUnit, true);
        ApplyBasicAdvancedMode();
        ApplyUnitTable(true, version);
        // The lists were just given another table, so the unit code from digit 1 of P10 is put in
        // again to select its line in the new one. This has to come after ApplyUnitTable.
        if (TParameterHolder *holder = ParameterHolder())
            FApplicationFrm->SetP10Value(holder->Parameters()->GetPValueATDigitInteger(hr200::PApplication, 1));
        FOutputsFrm->SetErrorIndicationFieldOn(false);
        FAdditionalStatusGroup->show();
        FErrorCountersGroup->show();
        const bool damping = version > FWDamping;
        FDampingGroup->setVisible(damping);
        if (damping)
            SetParamUsed(hr200::PDampingTime, true);
        FTempCompGroup->setVisible(version >= FWTempCompensation);
        const bool density = version >= FWDensity;
        FDensityGroup->setVisible(density);
        if (density)
            SetParamUsed(hr200::PDensity, true);
    } else {
        SetPageListed(FOutputAndPVPage, false);
        SetPageListed(FTempSensorPage, false);
        ApplyBasicAdvancedMode();
        ApplyUnitTable(false, version);
        FOutputsFrm->SetErrorIndicationFieldOn(true);
        FAdditionalStatusGroup->hide();
        FErrorCountersGroup->hide();
        FTempCompGroup->hide();
        FDensityGroup->hide();
    }
    // Both steps at the end read the "used" states, so they have to follow the branches that set
    // them.
    FDensityWriteGomb->setEnabled(ParamUsed(hr200::PDensity));
    ParametersFrame()->UpdateAllParameterItemFromParametersHolderAtUsedState();
}

// ============================================================ filling

void THARTOstHR200PrgWForm::UpdateFieldsFromParameter(int aIndex, const THART_OstGenericParamItem &aRecord)
{
    // Only the software version matters here, because it decides the layout. Two decimals and the
    // invariant format show 2.1 as "2.10" in any locale, and any value from 2 upwards counts as
    // new firmware.
    if (aIndex != hr200::PSoftwareVersion)
        return;
    DeviceInfoBox()->SetDeviceSW_Version(
        Format(QStringLiteral("%0.2f"), {double(aRecord.Value)}, TFormatSettings::Invariant()));
    DeviceInfoBox()->SetDeviceHW_Version(QString());
    SetNewFWMode(aRecord.Value >= 2, aRecord.Value);
}

void THARTOstHR200PrgWForm::UpdateProfileFields()
{
    TParameterHolder *holder = ParameterHolder();
    if (!holder)
        return;
    const TParameterItems &items = *holder->Parameters();
    // Only digit 1 is the unit code. A P10 of 13 gives 3 here, and its 1 is read further down as
    // the temperature compensation mode.
    const int32_t deviceCode = items.GetPValueATDigitInteger(hr200::PApplication, 1);
    int32_t mode = 0;
    int32_t system = 0;
    int32_t unit = 0;
    // The frame's unit code is the device's before the unit event reaches it, so the
    // fill converts nothing: the edits take the device's P0 and P1 as they are.
    FOutputsFrm->TakeMertekegysegCodeUnconverted(
        TApplication_Frame_HR200::P10Choice(deviceCode, mode, system, unit) ? deviceCode : 0);
    FApplicationFrm->SetP10Value(deviceCode);
    // The code is read back from the lists, as they may not have taken the device's code. The
    // outputs frame gets it, again without conversion, before P0 and P1 are entered.
    const int32_t code = FApplicationFrm->GetP10Value();
    FOutputsFrm->TakeMertekegysegCodeUnconverted(code);
    if (const TParameterItem *p0 = items.GetItemByPID(hr200::PValueFor4mA))
        FOutputsFrm->SetOutputValueFor4mA(p0->Value());
    if (const TParameterItem *p1 = items.GetItemByPID(hr200::PValueFor20mA))
        FOutputsFrm->SetOutputValueFor20mA(p1->Value());
    // The values are in place by now and the frame already holds this code, so nothing is
    // converted.
    FOutputsFrm->SetMertekegysegCode(code);
    if (const TParameterItem *p11 = items.GetItemByPID(hr200::PTemperatureUnit)) {
        const int32_t held = int32_t(p11->Value());
        // A held 33 is found at position 1 and selects Fahrenheit. A code missing from the list
        // gives -1, and the held number is passed along so the box can show it instead of a wrong
        // unit.
        const auto found = std::find(std::begin(TempUnitCodes), std::end(TempUnitCodes), held);
        pagecontrols::ChooseLineOrShowHeld(FTempSensorUnitCodeCBox,
                                           found == std::end(TempUnitCodes) ? -1 : int(found - std::begin(TempUnitCodes)),
                                           held);
    }
    FOutputsFrm->SetErrorIndication_ItemIndex(items.GetPValueATDigitInteger(hr200::PErrorIndication, 1));
    const int32_t tempCompMode = items.GetPValueATDigitInteger(hr200::PApplication, 2);
    pagecontrols::ChooseLineOrShowHeld(FTempCompModeComboBox, tempCompMode, tempCompMode);
    RefreshDensityFields();
    RefreshDampingFields();
}

// Here the second damping edit copies what stands in the first one rather than reading P24, so
// both edits agree after the refresh.
void THARTOstHR200PrgWForm::RefreshAllParameterItems()
{
    THARTOstGenericPrgWForm::RefreshAllParameterItems();
    RefreshDensityFields();
    FOutputAndPVDampingSPE->SetValue(FOutputsDampingSPE->Value());
}

void THARTOstHR200PrgWForm::RefreshDensityFields()
{
    const TParameterHolder *holder = ParameterHolder();
    const TParameterItem *p5 = holder ? holder->Parameters()->GetItemByPID(hr200::PDensity) : nullptr;
    // Done before the early return, so the button is also switched off when there is no P5 at all.
    FDensityWriteGomb->setEnabled(p5 && p5->Used());
    if (!p5)
        return;
    // The guard keeps FFieldsRefreshing raised until the method ends, so the change handlers of
    // both density edits ignore the values set below.
    TEventChangeGuard quiet(FFieldsRefreshing);
    FDensityEdit->SetValue(p5->Value());
    FOutputAndPVDensityEdit->SetValue(p5->Value());
    FDensityUnit->setText(p5->ValueUnitDim());
    FOutputAndPVDensityUnit->setText(p5->ValueUnitDim());
    FDensityEdit->setEnabled(p5->Used());
}

void THARTOstHR200PrgWForm::RefreshDampingFields()
{
    const TParameterHolder *holder = ParameterHolder();
    const TParameterItem *p24 = holder ? holder->Parameters()->GetItemByPID(hr200::PDampingTime) : nullptr;
    // Without a P24 the edit is disabled and keeps its last value; the return below leaves both
    // edits untouched.
    FOutputsDampingSPE->setEnabled(p24 && p24->Used());
    if (!p24)
        return;
    TEventChangeGuard quiet(FFieldsRefreshing);
    FOutputsDampingSPE->SetValue(p24->Value());
    FOutputAndPVDampingSPE->SetValue(p24->Value());
}

// ============================================================ unit handlers

void THARTOstHR200PrgWForm::CalcSystemChanged(bool aMetric)
{
    // Metric is 0 and imperial 1, for the window as well as for the outputs frame. The unit text
    // is taken from the application lists, which show the choice that caused this call.
    SetSystemCalculationMode(aMetric ? 0 : 1);
    SetMarkedLabelsText(FApplicationFrm->Mertekegyseg());
    FOutputsFrm->SetCalcSystemType(aMetric ? 0 : 1);
    FOutputsFrm->SetMertekegyseg(FApplicationFrm->Mertekegyseg());
}

void THARTOstHR200PrgWForm::EngineeringUnitChanged(int32_t aCode, const QString &aUnit)
{
    SetMarkedLabelsText(aUnit);
    FOutputsFrm->SetMertekegyseg(aUnit);
    // The new code makes the outputs frame convert its range values: going from code 2 to code 5,
    // 1000 mmH2O becomes 1 mH2O. UpdateProfileFields avoids this by handing the frame the code
    // beforehand.
    FOutputsFrm->SetMertekegysegCode(aCode);
}

void THARTOstHR200PrgWForm::DensityWriteClick()
{
    if (!ParamUsed(hr200::PDensity))
        return;
    // The density goes as it stands even when it was not edited: Send must take it, or
    // its click would do nothing while the button looked pressed.
    MarkForUpload(hr200::PDensity);
    // The new mark is announced before the click, because click() has no effect on a disabled
    // button.
    ParametersFrameChanged();
    SendGomb()->click();
}

// ============================================================ upload

bool THARTOstHR200PrgWForm::CheckOutputRange(bool aShowMessages)
{
    // The old firmware is not checked here. With the new one, a missing holder or a missing sensor
    // parameter stops the upload without a message, since there is nothing to compare with.
    if (!FNewFWModeOn)
        return true;
    const TParameterHolder *holder = ParameterHolder();
    if (!holder)
        return false;
    const TParameterItems &items = *holder->Parameters();
    const TParameterItem *p20 = items.GetItemByPID(hr200::PSensorRangeLow);
    const TParameterItem *p21 = items.GetItemByPID(hr200::PSensorRangeHigh);
    const TParameterItem *p22 = items.GetItemByPID(hr200::PMinimumSpan);
    const TParameterItem *p23 = items.GetItemByPID(hr200::PMinimumSpanWarning);
    if (!p20 || !p21 || !p22 || !p23)
        return false;
    const int32_t code = FApplicationFrm->GetP10Value();
    // The sensor limits are in mbar while the edits are in the chosen unit, so both ends are
    // converted first: with code 5, an entry of 2 is compared as 196.133.
    const float lo = hr200units::ToMilliBar(FOutputsFrm->OutputValueFor4mA(), code);
    const float hi = hr200units::ToMilliBar(FOutputsFrm->OutputValueFor20mA(), code);
    const float sensorLo = p20->Value();
    const float sensorHi = p21->Value();
    const TFormatSettings fs = TFormatSettings::Current();
    // The minimum span is a fraction of full scale; the user reads it in percent.
    const double minimumPercent = double(p22->Value()) * 100.0;
    if (!((sensorLo <= lo && hi <= sensorHi) || (lo <= sensorHi && hi >= sensorLo))) {
        if (aShowMessages)
            DialogService().MessageDlg(OutsideRangeText(), mtError, {mbOK});
        return false;
    }
    // Absolute values, so a falling output, with the 4 mA value above the 20 mA value, is judged
    // by the size of its span.
    const float span = std::fabs(hi - lo);
    const float full = std::fabs(sensorHi - sensorLo);
    // With a sensor from 0 to 1000 mbar and a P22 of 0.1 the limit is 100 mbar: a span of 80 is
    // refused and named as below 10.00 %, a span of exactly 100 passes.
    if (span < full * p22->Value()) {
        if (aShowMessages)
            DialogService().MessageDlg(Format(SpanTooSmallText(), {minimumPercent}, fs), mtError, {mbOK});
        return false;
    }
    // This is a warning and does not stop the upload. P23 decides when it appears, while the
    // percentage in the text is the real minimum from P22.
    if (span < full * p23->Value() && aShowMessages)
        DialogService().MessageDlg(Format(SpanCloseToMinimumText(), {minimumPercent}, fs), mtWarning, {mbOK});
    return true;
}

// Moves an edited range from P0 and P1, in the user's unit, to P2 and P3 in mbar, and moves the
// transfer marks with it. False means that one of the parameters needed is absent; none of them
// has been changed then.
bool THARTOstHR200PrgWForm::ConvertRangeForUpload()
{
    if (!FNewFWModeOn)
        return true;
    TParameterHolder *holder = ParameterHolder();
    if (!holder)
        return false;
    TParameterItems &items = *holder->Parameters();
    TParameterItem *p0 = items.GetItemByPID(hr200::PValueFor4mA);
    TParameterItem *p1 = items.GetItemByPID(hr200::PValueFor20mA);
    TParameterItem *p2 = items.GetItemByPID(hr200::PValueFor4mAInMbar);
    TParameterItem *p3 = items.GetItemByPID(hr200::PValueFor20mAInMbar);
    const TParameterItem *p10 = items.GetItemByPID(hr200::PApplication);
    if (!p0 || !p1 || !p2 || !p3 || !p10)
        return false;
    // With neither end marked there is nothing to convert, which is no failure. If one end is
    // marked, both are converted and sent, so the device receives a complete range.
    if (!p0->CheckedForDownloadUpload() && !p1->CheckedForDownloadUpload())
        return true;
    // The whole of P10 goes in, temperature compensation digit included, and ToMilliBar copes with
    // that: for 13 and a P1 of 10 ftH2O it uses code 3, and P3 becomes about 298.9.
    const auto code = int32_t(std::trunc(p10->Value()));
    p2->SetValue(hr200units::ToMilliBar(p0->Value(), code));
    p3->SetValue(hr200units::ToMilliBar(p1->Value(), code));
    // The device takes its range in mbar: P0 and P1 are not sent.
    for (TParameterItem *item : {p0, p1}) {
        // Clearing these marks also means that a second call finds nothing to convert and leaves
        // P2 and P3 as they are, still marked.
        item->ValueChangeOKAndClearCheckedState();
        item->SetCheckedForDownloadUpload(false);
    }
    for (TParameterItem *item : {p2, p3}) {
        item->SetChecked(true);
        item->SetCheckedForDownloadUpload(true);
    }
    return true;
}

bool THARTOstHR200PrgWForm::PrepareUploadChangedSettingsBatch()
{
    // The check comes first, so a refused range keeps its marks and the user can correct it. The
    // conversion has to be done before the base class collects the marked parameters, or P0 and P1
    // would go out instead of P2 and P3.
    if (!CheckOutputRange(true) || !ConvertRangeForUpload())
        return false;
    return THARTOstGenericPrgWForm::PrepareUploadChangedSettingsBatch();
}

// ============================================================ special page

void THARTOstHR200PrgWForm::AdditionalStatusRefreshClick()
{
    // The click only sends the request; the panel changes when the holder reports the end of its
    // update and the link calls ShowAdditionalStatus.
    if (!NetworkReadyForCommand() || !Engine())
        return;
    SendBuiltRequest(Engine()->RdAllAdditionalTransmitteStatus());
}

void THARTOstHR200PrgWForm::ErrorCountersRefreshClick()
{
    THART_OstHR200 *engine = HR200Engine();
    if (!NetworkReadyForCommand() || !engine)
        return;
    // The engine has to build the batch before it is started. The counters appear later, when
    // DoDeviceChangedPrgWF sees the reply to sub-command 4.
    engine->PrepareReadErrorAndErrorCounters();
    StartDeviceBatch(sys_stat_ReadingDeviceData);
}

void THARTOstHR200PrgWForm::ShowAdditionalStatus()
{
    const TBaseStatusAndErrorHolder *holder = Engine() ? Engine()->GetAdditionalTransmitterStatusAndError() : nullptr;
    if (!holder)
        return;
    // Byte 0 is the low half: bytes 0x80 and 0x01 give 0x0180, that is bits 7 and 8, "Memory
    // Error" and the F0 crc error.
    FAdditionalStatusList->SetBits(uint32_t(holder->GetByteValue(0)) | uint32_t(holder->GetByteValue(1)) << 8);
    // The error code has its high byte first, unlike the status bits: bytes 1 and 2 show as 258.
    FErrorCodesLabel->setText(QString::number(holder->GetByteValue(2) * 256 + holder->GetByteValue(3)));
}

// Copies the counters from the sub-command storage into the labels. If engine, storage or counters
// are missing, the labels keep what they show.
void THARTOstHR200PrgWForm::ShowErrorCounters()
{
    const THART_OstHR200 *engine = HR200Engine();
    const TBaseSubCommandEngineDataHoldersStorage *storage = engine ? engine->SubCommandDataStorage() : nullptr;
    const TErrorCountersHolderToSubCommandEngine *counters = storage ? storage->DeviceErrorCounters() : nullptr;
    if (!counters)
        return;
    for (int i = 0; i < ErrorCounterCount; ++i)
        FCounterLabels[size_t(i)]->setText(QString::number(counters->Counter(i)));
}

void THARTOstHR200PrgWForm::DoDeviceChangedPrgWF(QObject *Sender, uint8_t ChangedDeviceIndex,
                                                 TSystemStatus SystemState, TRetryErrorMode &RetryReSendMode)
{
    // The base class handles the event first and gets RetryReSendMode by reference; the code below
    // just adds the display of the counters.
    THARTOstGenericPrgWForm::DoDeviceChangedPrgWF(Sender, ChangedDeviceIndex, SystemState, RetryReSendMode);
    const THART_OstHR200 *engine = HR200Engine();
    // Events of other devices and replies to other commands end here, as do engines that are not
    // an HR200.
    if (!engine || ChangedDeviceIndex != DevIndex() || engine->FCmdReceived != 200)
        return;
    const TOstHR200SubCommandEngine *sub = engine->SubCommandEngine();
    // Command 200 carries many sub-commands, so the number is checked too. A reply with an error
    // leaves the counters shown before.
    if (sub && sub->ReceivedCmd() == 4 && sub->ErrorAndStatus().Error == 0)
        ShowErrorCounters();
}
