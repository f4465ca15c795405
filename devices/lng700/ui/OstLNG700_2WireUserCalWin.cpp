/*
 * Guides the user through calibrating the temperature sensor offsets: read the table from the
 * device, edit and send it, watch live values, store it and compare the result. Button handlers
 * let the engine prepare its commands and then start a network batch; DoOneDeviceCMDEnd takes up
 * the result and decides the next step from the batch's status and the page on screen. FCalUzemMod
 * and FCalProgressState carry the state between pages, and saving needs the first of them to be 1.
 * The engine owns the table that is edited, while two holders in the window keep copies for the
 * backup file and for the comparison after saving. A network or device change unbinds and rebinds
 * the table views, so the engine is looked up anew at each use.
 */
#include "OstLNG700_2WireUserCalWin.h"

#include "BaseTableHolder.h"
#include "CalTableListView.h"
#include "ChartColors.h"
#include "DateTimeUtils.h"
#include "DeviceUserPasswordUnlockForms.h"
#include "DevIdentDataHolder.h"
#include "DialogService.h"
#include "FormatSettings.h"
#include "HARTNetwork.h"
#include "HARTOstLNG700_2Wire.h"
#include "HARTValueConverter.h"
#include "LNG700MeasBlock.h"
#include "LNG700SensorCalItemEditForm.h"
#include "LNG700SensorFrames.h"
#include "SensorOffsetCalTable.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Captions and patterns alternate, separated by bars. The open and the save dialog share this
// filter.
const QString CalOffsetFileFilter = QStringLiteral("Offset cal data file|*.dat|All files|*.*");

// Each list entry becomes one line and an empty entry a blank line. The text background takes the
// parent's window colour, so the read-only field looks like part of the page and not like an
// input.
QTextEdit *NewCalInstructionText(const QStringList &aLines, QWidget *parent)
{
    auto *text = new QTextEdit(parent);
    text->setReadOnly(true);
    text->setPlainText(aLines.join(QLatin1Char('\n')));
    text->setFrameShape(QFrame::NoFrame);
    QPalette p = text->palette();
    p.setColor(QPalette::Base, parent->palette().color(QPalette::Window));
    text->setPalette(p);
    return text;
}

// The box shows "-" until RefreshCalibrationInfo puts the device's data in it.
QLabel *NewCalInfoBox(QWidget *parent, const char *name)
{
    auto *box = new QLabel(QStringLiteral("-"), parent);
    box->setObjectName(QLatin1String(name));
    box->setFrameShape(QFrame::StyledPanel);
    box->setFrameShadow(QFrame::Sunken);
    box->setMinimumWidth(180);
    return box;
}

// The landed state pictures by row state, as the table list views show them.
int CalStatePictureOf(uint8_t aState)
{
    switch (aState) {
    case BTItemS_UnInitialized: return 5;
    case BTItemS_NewItemValueChanged: return 3;
    case BTItemS_ItemValueChanged: return 4;
    case BTItemS_ItemValueOk: return 1;
    case BTItemS_ItemValueDownloadedOk: return 0;
    case BTItemS_ItemValueWrong: return 2;
    // -1 stands for no picture. RefreshSavedOffsetValuesList tests the range before it uses the
    // number as an index, so a state not listed here leaves the row without an icon.
    default: return -1;
    }
}

// The message, and under it why, where the file routine said.
QString WithReason(const QString &aMessage, const QString &aReason)
{
    return aReason.isEmpty() ? aMessage : aMessage + QStringLiteral("\r\n") + aReason;
}

} // namespace

// ===================================================================== construction

TOstLNG700_2WireUserCalWin::TOstLNG700_2WireUserCalWin(QObject *AOwner, TDev_HartGeneric *ADevice, QWidget *parent)
    : TOstUserCalWizard(AOwner, ADevice, parent)
{
    setObjectName(QStringLiteral("TOstLNG700_2WireUserCalWin"));
    setWindowTitle(tr("LNG700 Temp. Sensor offset cal."));
    // The handlers touch the page's buttons, which BuildPages creates a few lines below. That
    // order works because the links are registered with a table later, in InitCalWindow or
    // DoAfterDeviceChange.
    FOffsetCalTableEventLinks = new TBaseTableEventLinks(this);
    FOffsetCalTableEventLinks->SetOnChanged([this](QObject *) { RefreshTableButtons(); });
    FOffsetCalTableEventLinks->SetOnEndUpdate([this](QObject *) { RefreshTableButtons(); });
    BuildPages();

    THARTNetworkEventLinks *link = HARTNetworkLink();
    link->FOnPollingStart = [](QObject *, int32_t) {};
    link->FOnPollingEnd = [this](QObject *) { setEnabled(true); };
    link->FOnPollingMaxTimerProgress = [](QObject *, uint32_t, uint32_t) {};
    // Each progress report colours the LED and binds the frame to the engine's sensor list again.
    // The repeated binding is what brings new readings to the screen, because the cells show
    // copies and not the sensors themselves.
    link->FOnPollingProgress = [this](QObject *, int32_t, int32_t, int32_t PrState) {
        SetPollingStatusLED(PrState);
        if (THART_OstLNG700_2Wire *e = Engine())
            MeasuredTempSensorsFrm->SetTempSensors(e->LNGMeasBlock()->TempSensors());
    };
    link->FOnPollingError = nullptr;
    link->FOnNoMorePollingError = [](QObject *, int32_t) {};

    // The verify holder is filled in SaveCalibrationToDevice just before the final write. The
    // restore holder is filled once, after the first successful read, and is the source of the
    // backup file.
    FAllDataStorageForVerify = NewObject<TSensorOffsetCalTableHolder>(this);
    FAllDataStorageForRestore = NewObject<TSensorOffsetCalTableHolder>(this);
}

TOstLNG700_2WireUserCalWin::~TOstLNG700_2WireUserCalWin()
{
    SaveCalSettings();
    StopPollingAtOnce();
    // The base lets go of the network after this class is gone: its part runs here.
    UnbindNetwork();
    // UnbindNetwork returns early when there is no network, yet InitCalWindow may have registered
    // the links all the same. They are therefore taken off the engine's table here too, since
    // their handlers capture this window.
    if (THART_OstLNG700_2Wire *e = Engine()) {
        e->OffsetTable()->UnRegisterLink(FOffsetCalTableEventLinks);
        // Takes back the engine's calibration flag that DoDeviceChangedPrgWF set.
        e->SetDeviceCalUzemMod(false);
    }
}

// Null without a device, and also when the device's engine is of another type, because
// qobject_cast then yields null. Callers test the result or ask IsSensorOffsetTablePresent first.
THART_OstLNG700_2Wire *TOstLNG700_2WireUserCalWin::Engine() const
{
    return Device() ? qobject_cast<THART_OstLNG700_2Wire *>(Device()->DeviceHARTEngine()) : nullptr;
}

QWidget *TOstLNG700_2WireUserCalWin::Page() const
{
    return CalibrationPageControl()->currentWidget();
}

// Creates the five pages in wizard order and ends by routing the page flow to this class. Nothing
// is read from the device here: the fields hold placeholders until the first read ends and a
// device is bound.
void TOstLNG700_2WireUserCalWin::BuildPages()
{
    // The page pointer is filled through the reference, so the member can serve as parent for the
    // widgets on the following lines. The result is the page's layout.
    auto newPage = [this](QWidget *&page, const QString &caption, const char *name) {
        return AddCalPage(page, caption, name);
    };
    auto newButton = [this](const QString &caption, QWidget *page, const char *name, auto handler) {
        auto *b = new QPushButton(caption, page);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a dialog are auto-default unless told otherwise. Without this line the
        // Enter key could press one of them and start a device command the user did not ask for.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };

    // ---- page 0
    auto *l0 = newPage(CalibrationDataTabSheet, tr("Calibration data && Info"), "CalibrationDataTabSheet");
    auto *ident = new QGroupBox(tr("Device Identification Data"), CalibrationDataTabSheet);
    auto *form = new QFormLayout(ident);
    IdentNumberValue = NewCalInfoBox(ident, "IdentNumberValue");
    PollingAddressValue = NewCalInfoBox(ident, "PollingAddressValue");
    TagValue = NewCalInfoBox(ident, "TagValue");
    MessageValue = NewCalInfoBox(ident, "MessageValue");
    DateValue = NewCalInfoBox(ident, "DateValue");
    DescriptorValue = NewCalInfoBox(ident, "DescriptorValue");
    FinalAssemblyNumberValue = NewCalInfoBox(ident, "FinalAssemblyNumberValue");
    FWVersionValue = NewCalInfoBox(ident, "FWVersionValue");
    FWDateValue = NewCalInfoBox(ident, "FWDateValue");
    form->addRow(tr("Identification Number:"), IdentNumberValue);
    form->addRow(tr("Polling address:"), PollingAddressValue);
    form->addRow(tr("Tag:"), TagValue);
    form->addRow(tr("Message:"), MessageValue);
    form->addRow(tr("Date:"), DateValue);
    form->addRow(tr("Descriptor:"), DescriptorValue);
    form->addRow(tr("Final Assembly Number:"), FinalAssemblyNumberValue);
    form->addRow(tr("FW version:"), FWVersionValue);
    auto *fwDateCaption = new QLabel(tr("FW date:"), ident);
    form->addRow(fwDateCaption, FWDateValue);
    // The form row consists of two separate widgets, so the caption and the value both have to be
    // hidden.
    fwDateCaption->hide();
    FWDateValue->hide();
    RefreshCalibrationInfoDataGomb = newButton(tr("Refresh calibration info"), CalibrationDataTabSheet,
                                               "RefreshCalibrationInfoDataGomb",
                                               [this] { RefreshCalibrationInfoDataGombClick(); });
    ShowCalibrationDataGomb = newButton(tr("Show Calibration data"), CalibrationDataTabSheet,
                                        "ShowCalibrationDataGomb", [this] { ShowCalibrationDataGombClick(); });
    AutoStepNextOnCheckBox = new QCheckBox(tr("Auto step next On"), CalibrationDataTabSheet);
    AutoStepNextOnCheckBox->setObjectName(QStringLiteral("AutoStepNextOnCheckBox"));
    AutoStepNextOnCheckBox->setChecked(true);
    // Although hidden, the box still supplies the start value of FAutoStepNextOn in InitCalWindow.
    AutoStepNextOnCheckBox->hide();
    connect(AutoStepNextOnCheckBox, &QCheckBox::clicked, this, [this] { AutoStepNextOnCheckBoxClick(); });
    auto *row0 = new QHBoxLayout;
    row0->addWidget(RefreshCalibrationInfoDataGomb);
    row0->addWidget(ShowCalibrationDataGomb);
    row0->addStretch(1);
    l0->addWidget(ident);
    l0->addLayout(row0);
    l0->addWidget(AutoStepNextOnCheckBox);
    l0->addStretch(1);

    // ---- page 1
    auto *l1 = newPage(DeviceCalibrationAttentionTabSheet, tr("Device Calibration - Attention!"),
                       "DeviceCalibrationAttentionTabSheet");
    auto *attention = new QLabel(tr("Attention!"), DeviceCalibrationAttentionTabSheet);
    QFont big = attention->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    attention->setFont(big);
    attention->setStyleSheet(QStringLiteral("color: red;"));
    // The carriage returns are taken out after the translation, not before it, because the lookup
    // needs the source text exactly as it is written here.
    auto *warning = new QLabel(
        tr("This function is for calibration of the sensor!\r\nYou want to change critical parameters of the "
           "measurement system. Are you sure to continue?\r\nIf you want change the calibration and the critical "
           "parameters, click on \"Yes\" button, then press \"Next\" button. If not, click on \"No\" to exit!")
            .replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
        DeviceCalibrationAttentionTabSheet);
    warning->setWordWrap(true);
    YesGomb = newButton(tr("Yes"), DeviceCalibrationAttentionTabSheet, "YesGomb", [this] { YesGombClick(); });
    NoGomb = newButton(tr("No"), DeviceCalibrationAttentionTabSheet, "NoGomb", [this] { NoGombClick(); });
    YesGomb->setCheckable(true);
    NoGomb->setCheckable(true);
    FYesNoGroup = new QButtonGroup(this);
    // Exclusive checking lets the code take back a Yes by checking No. setChecked does not emit
    // clicked, so NoGombClick does not run when that happens.
    FYesNoGroup->setExclusive(true);
    FYesNoGroup->addButton(YesGomb);
    FYesNoGroup->addButton(NoGomb);
    NoGomb->setChecked(true);
    AutoOffsetTableDeletionCheckBox =
        new QCheckBox(tr("Automatic offset table deletion on"), DeviceCalibrationAttentionTabSheet);
    AutoOffsetTableDeletionCheckBox->setObjectName(QStringLiteral("AutoOffsetTableDeletionCheckBox"));
    AutoOffsetTableDeletionCheckBox->setToolTip(tr("Automatic offset table deletion after entering calibration mode"));
    connect(AutoOffsetTableDeletionCheckBox, &QCheckBox::clicked, this, [this] { AutoStepNextOnCheckBoxClick(); });
    auto *yn = new QHBoxLayout;
    yn->addWidget(YesGomb);
    yn->addWidget(NoGomb);
    yn->addStretch(1);
    l1->addWidget(attention);
    l1->addWidget(warning);
    l1->addLayout(yn);
    l1->addWidget(AutoOffsetTableDeletionCheckBox);
    l1->addStretch(1);

    // ---- page 2
    auto *l2 = newPage(CalStep1TabSheet, tr("Temperature sensors offset calibration (Step 1.)"), "CalStep1TabSheet");
    Step1InstructionText = NewCalInstructionText(
        {tr("Use the table below to calibrate the temperature sensors."), QString(),
         tr("Press the \"Read table\" button to read the table from your device."),
         tr("Press \"Send table to device\" to download the table into your device."),
         tr("Press \"Refresh Sensors temp. values\" to update the temperature values"), tr("measured by the device."),
         QString(), tr("After completing and downloading the table, press the \"Next\" button"),
         tr("to check the goodness of the temperature measurement and follow"),
         tr("the instructions on the new tab that appears."), QString(),
         tr("Press \"Apply\" to permanently save the data and skip the temperature"), tr("measurement check."),
         tr("The \"Apply\" button is active only if all elements of the table have been"),
         tr("downloaded into the device beforehand.")},
        CalStep1TabSheet);
    Step1InstructionText->setObjectName(QStringLiteral("Step1InstructionText"));
    Step1InstructionText->setMinimumHeight(230);
    auto *tableGroup = new QGroupBox(tr("Sensor offset table (offset cal. table)"), CalStep1TabSheet);
    auto *tg = new QHBoxLayout(tableGroup);
    TempSensorSCTListView = new TCalTableListView(tableGroup);
    TempSensorSCTListView->setObjectName(QStringLiteral("TempSensorSCTListView"));
    // The three value groups have fixed roles here: source is the measured temperature, target the
    // wanted one, and extra the offset between them that is sent to the device.
    TempSensorSCTListView->SetExtraValueColumnOn(true);
    // The table's own column captions, in the table's order (each column keeps its tag).
    const struct
    {
        int Tag;
        QString Caption;
        int Width;
    } columns[] = {{TableColumnTag::No, tr("Sensor No."), 80},
                   {TableColumnTag::Value(calg_Source), tr("Temp. Value"), 80},
                   {TableColumnTag::Unit(calg_Source), tr("Unit"), 40},
                   {TableColumnTag::Value(calg_Target), tr("Target Value"), 80},
                   {TableColumnTag::Unit(calg_Target), tr("Unit"), 40},
                   {TableColumnTag::Value(calg_Extra), tr("Offset Value"), 80},
                   {TableColumnTag::Unit(calg_Extra), tr("Unit"), 40}};
    int at = 0;
    for (const auto &c : columns) {
        // Every column is taken out and put back under the same tag. The position counts up from 0
        // for the sensor number to 6 for the offset's unit, so the order of the array gives the
        // order on the screen.
        TempSensorSCTListView->DeleteColumn(c.Tag);
        TempSensorSCTListView->AddOrUpdateColumn(c.Tag, c.Caption, true, true, at++, false, c.Width, c.Width);
    }
    // One decimal fits the tenths of a degree in which VerifySavedCalibration compares offsets.
    // RefreshSavedOffsetValuesList reads the setting of the extra group back for its own number
    // format, so a change here also alters the last page.
    TempSensorSCTListView->SetDecimalNum(1);
    for (TCalValueGroup g : {calg_Source, calg_Target, calg_Extra, calg_Extra2})
        TempSensorSCTListView->SetColumnDecimalNum(g, 1);
    // A value that is not valid shows "-".
    TempSensorSCTListView->ShowSettings()->SetNotValidValueReplacmentText(QStringLiteral("-"));
    // The commands for checking rows are left out here. UserCheckableModeCheckBoxClick adds and
    // removes them together with the check boxes.
    TempSensorSCTListView->SetEditModeOnAccessSettings({emas_EditItem, emas_SelectAll, emas_DeSelectAll,
                                                        emas_SelectInvert});
    TempSensorSCTListView->SetEditModeOn(true);
    TempSensorSCTListView->SetDbClickEditItemEnabled(true);
    // Downloaded rows and wrong rows show their pictures; the other states none.
    TempSensorSCTListView->ImageIndex_NotInicializedItem = -1;
    TempSensorSCTListView->ImageIndex_NewItemValueChanged = -1;
    TempSensorSCTListView->ImageIndex_ItemValueChanged = -1;
    TempSensorSCTListView->ImageIndex_ItemOk = -1;
    TempSensorSCTListView->ImageIndex_ItemOkDownloaded = CalStatePictureOf(BTItemS_ItemValueDownloadedOk);
    TempSensorSCTListView->ImageIndex_ItemValueWrong = CalStatePictureOf(BTItemS_ItemValueWrong);
    TempSensorSCTListView->setIconSize(QSize(18, 18));
    TempSensorSCTListView->setMinimumSize(470, 180);
    // The three row handlers report through the reference whether the edit dialog was confirmed.
    // All of them end in EditRow and differ in the mode they pass.
    TempSensorSCTListView->OnUserAddItem = [this](QObject *s, TCalTableItem_V3 *i, bool &ok) {
        TempSensorSCTListViewUserAddItem(s, i, ok);
    };
    TempSensorSCTListView->OnUserEditItem = [this](QObject *s, TCalTableItem_V3 *i, bool &ok) {
        TempSensorSCTListViewUserEditItem(s, i, ok);
    };
    TempSensorSCTListView->OnUserInsertItem = [this](QObject *s, TCalTableItem_V3 *i, bool &ok) {
        TempSensorSCTListViewUserInsertItem(s, i, ok);
    };
    auto *buttons = new QVBoxLayout;
    ReCalcAllItemOffsetValuesByTargetGomb =
        newButton(tr("Recalculates offset values for all items"), tableGroup, "ReCalcAllItemOffsetValuesByTargetGomb",
                  [this] { ReCalcAllItemOffsetValuesByTargetGombClick(); });
    ReCalcAllItemOffsetValuesByTargetGomb->setToolTip(tr("Automatic offset calculation based on target value"));
    ClearSensorOffsetTableGomb = newButton(tr("Clear offset table"), tableGroup, "ClearSensorOffsetTableGomb",
                                           [this] { ClearSensorOffsetTableGombClick(); });
    LoadSensorOffsetTableFromFileGomb =
        newButton(tr("Load table from file"), tableGroup, "LoadSensorOffsetTableFromFileGomb",
                  [this] { LoadSensorOffsetTableFromFileGombClick(); });
    ReadSensorOffsetTableGomb = newButton(tr("Read table"), tableGroup, "ReadSensorOffsetTableGomb",
                                          [this] { ReadSensorOffsetTableGombClick(); });
    RefreshSensorOffsetTableSensorTempValuesGomb =
        newButton(tr("Refresh Sensors Temp. Values"), tableGroup, "RefreshSensorOffsetTableSensorTempValuesGomb",
                  [this] { RefreshSensorOffsetTableSensorTempValuesGombClick(); });
    SaveSensorOffsetTableToFileGomb = newButton(tr("Save table to file"), tableGroup, "SaveSensorOffsetTableToFileGomb",
                                                [this] { SaveSensorOffsetTableToFileGombClick(); });
    SendSensorOffsetTableGomb = newButton(tr("Send table to device"), tableGroup, "SendSensorOffsetTableGomb",
                                          [this] { SendSensorOffsetTableGombClick(); });
    for (QPushButton *b : {ReCalcAllItemOffsetValuesByTargetGomb, ClearSensorOffsetTableGomb,
                           LoadSensorOffsetTableFromFileGomb, ReadSensorOffsetTableGomb,
                           RefreshSensorOffsetTableSensorTempValuesGomb, SaveSensorOffsetTableToFileGomb,
                           SendSensorOffsetTableGomb}) {
        buttons->addWidget(b);
        // Reading is the single action offered at first. RefreshTableButtons enables the others as
        // soon as the table has rows.
        b->setEnabled(b == ReadSensorOffsetTableGomb);
    }
    UserCheckableModeCheckBox = new QCheckBox(tr("Special item selection mode"), tableGroup);
    UserCheckableModeCheckBox->setObjectName(QStringLiteral("UserCheckableModeCheckBox"));
    UserCheckableModeCheckBox->setToolTip(tr("Only the items selected in the table are executed"));
    connect(UserCheckableModeCheckBox, &QCheckBox::clicked, this, [this] { UserCheckableModeCheckBoxClick(); });
    buttons->addWidget(UserCheckableModeCheckBox);
    buttons->addStretch(1);
    tg->addWidget(TempSensorSCTListView, 1);
    tg->addLayout(buttons);
    l2->addWidget(Step1InstructionText);
    l2->addWidget(tableGroup, 1);

    // ---- page 3
    auto *l3 = newPage(CalStep2TempSensorPollingTabSheet, tr("Temperature sensors measured values (Step 2.)"),
                       "CalStep2TempSensorPollingTabSheet");
    Step2InstructionText = NewCalInstructionText(
        {tr("Check that the measured values are correct after setting the temperature offset!"),
         tr("Press the \"Start polling\" button to start the cyclic query of the temperature"), tr("measurement."),
         tr("To stop the measurement press the \"Stop polling\" button."),
         tr("If the measured values are correct press the \"Apply\" button."),
         tr("If you want to change the offset values go back one page by pressing the "), tr("\"Back\" button.")},
        CalStep2TempSensorPollingTabSheet);
    Step2InstructionText->setObjectName(QStringLiteral("Step2InstructionText"));
    Step2InstructionText->setFixedHeight(125);
    CalStep2StartPollingGomb = newButton(tr("Start polling"), CalStep2TempSensorPollingTabSheet,
                                         "CalStep2StartPollingGomb", [this] { CalStep2StartPollingGombClick(); });
    CalStep2StopPollingGomb = newButton(tr("Stop polling"), CalStep2TempSensorPollingTabSheet,
                                        "CalStep2StopPollingGomb", [this] { CalStep2StopPollingGombClick(); });
    CalStep2StartPollingGomb->setCheckable(true);
    CalStep2StopPollingGomb->setCheckable(true);
    FPollingGroup = new QButtonGroup(this);
    // Start stays pressed from the click until StopSensorPolling checks Stop, so the pair shows
    // which of the two was chosen last.
    FPollingGroup->setExclusive(true);
    FPollingGroup->addButton(CalStep2StartPollingGomb);
    FPollingGroup->addButton(CalStep2StopPollingGomb);
    CalStep2StopPollingGomb->setChecked(true);
    auto *pollRow = new QHBoxLayout;
    pollRow->addWidget(CalStep2StartPollingGomb);
    pollRow->addWidget(CalStep2StopPollingGomb);
    pollRow->addStretch(1);
    auto *heading = new QHBoxLayout;
    heading->addWidget(new QLabel(tr("Measured values by temperature sensors:"), CalStep2TempSensorPollingTabSheet));
    PolligStatus_LED = new QLabel(CalStep2TempSensorPollingTabSheet);
    PolligStatus_LED->setObjectName(QStringLiteral("PolligStatus_LED"));
    PolligStatus_LED->setFixedSize(16, 16);
    heading->addWidget(PolligStatus_LED);
    heading->addStretch(1);
    MeasuredTempSensorsFrm = new TLNG700TempSensorsFrm(CalStep2TempSensorPollingTabSheet);
    MeasuredTempSensorsFrm->setObjectName(QStringLiteral("MeasuredTempSensorsFrm"));
    l3->addWidget(Step2InstructionText);
    l3->addLayout(pollRow);
    l3->addLayout(heading);
    l3->addWidget(MeasuredTempSensorsFrm, 0, Qt::AlignLeft);
    l3->addStretch(1);
    SetPollingStatusLED(0);

    // ---- page 4
    auto *l4 = newPage(SavedCalibrationDataTabSheet, tr("Calibration data - Saved calibration data"),
                       "SavedCalibrationDataTabSheet");
    auto *savedGroup = new QGroupBox(tr("Sensor offset table (offset cal. table)"), SavedCalibrationDataTabSheet);
    auto *sg = new QVBoxLayout(savedGroup);
    SavedTempSensorOffsetValuesListView = new QTreeWidget(savedGroup);
    SavedTempSensorOffsetValuesListView->setObjectName(QStringLiteral("SavedTempSensorOffsetValuesListView"));
    SavedTempSensorOffsetValuesListView->setRootIsDecorated(false);
    SavedTempSensorOffsetValuesListView->setHeaderLabels({tr("Sensor No."), tr("Offset Value"), tr("Unit")});
    SavedTempSensorOffsetValuesListView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    SavedTempSensorOffsetValuesListView->setIconSize(QSize(18, 18));
    sg->addWidget(SavedTempSensorOffsetValuesListView);
    SavedCalDataInfoMessageGroup = new QGroupBox(SavedCalibrationDataTabSheet);
    auto *mg = new QVBoxLayout(SavedCalDataInfoMessageGroup);
    SavedCalDataInfoMessageLabel = new QLabel(SavedCalDataInfoMessageGroup);
    SavedCalDataInfoMessageLabel->setObjectName(QStringLiteral("SavedCalDataInfoMessageLabel"));
    SavedCalDataInfoMessageLabel->setWordWrap(true);
    mg->addWidget(SavedCalDataInfoMessageLabel);
    SavedCalDataInfoMessageGroup->hide();
    SavedCalDataInfoTSCloseExitGomb =
        newButton(tr("Exit the calibration program"), SavedCalibrationDataTabSheet, "SavedCalDataInfoTSCloseExitGomb",
                  [this] { SavedCalDataInfoTSCloseExitGombClick(); });
    SavedCalDataInfoTSCloseExitGomb->hide();
    l4->addWidget(savedGroup, 1);
    l4->addWidget(SavedCalDataInfoMessageGroup);
    l4->addWidget(SavedCalDataInfoTSCloseExitGomb, 0, Qt::AlignLeft);

    // This comes after all pages exist, because PageShown tells them apart by comparing pointers.
    // NextGombClick and BackGombClick still hand the pages without a rule of their own to the base
    // class.
    UseOwnPageFlow([this](QWidget *page) { PageShown(page); }, [this] { NextGombClick(); },
                   [this] { BackGombClick(); }, [this] { ApplyGombClick(); });
    HelpGomb()->hide();
    resize(820, 660);
}

// ===================================================================== binding

void TOstLNG700_2WireUserCalWin::InitCalWindow()
{
    SetCalUzemMod(0);
    // The check box gives the value that is in place before LoadCalSettings passes the field on to
    // the stored settings.
    FAutoStepNextOn = AutoStepNextOnCheckBox->isChecked();
    FExitOnNotSuccessFirstRead = true;
    LoadCalSettings();
    if (THART_OstLNG700_2Wire *e = Engine())
        e->OffsetTable()->RegisterLink(FOffsetCalTableEventLinks);
    MeasuredTempSensorsFrm->SetFontColor(clBlue);
    MeasuredTempSensorsFrm->SetTempSensorColumnsNum(3);
    if (THART_OstLNG700_2Wire *e = Engine())
        MeasuredTempSensorsFrm->SetTempSensorNum(e->GetAktSensorNumber());
    // Progress is 0 at the start, 1 once Yes is pressed, 2 after a table write in Step 1 ended
    // well, 3 after a save that passed the comparison and 4 after one that did not. PageShown
    // picks buttons and closing texts by the values 3 and 4.
    SetCalProgressState(0);
}

// True means that the engine has the right type and that its table holder exists. Several handlers
// use Engine() without a null test after this check, so it must stay the first thing they do.
bool TOstLNG700_2WireUserCalWin::IsSensorOffsetTablePresent() const
{
    THART_OstLNG700_2Wire *e = Engine();
    return e && e->SensorOffsetTable();
}

void TOstLNG700_2WireUserCalWin::DoAfterDeviceChange()
{
    // Without a table the views stay as they are. UnbindNetwork is what clears them.
    if (!IsSensorOffsetTablePresent())
        return;
    THART_OstLNG700_2Wire *e = Engine();
    TempSensorSCTListView->SetCalTableHolder(e->SensorOffsetTable());
    // A changed device brings its own table, so the links have to be registered there as well; the
    // registration in InitCalWindow covers only the engine present at that moment.
    e->OffsetTable()->RegisterLink(FOffsetCalTableEventLinks);
    MeasuredTempSensorsFrm->SetTempSensors(e->LNGMeasBlock()->TempSensors());
}

void TOstLNG700_2WireUserCalWin::DoAfterNetworkChange()
{
    EnterOwnDevicePolling();
}

void TOstLNG700_2WireUserCalWin::DoBeforeNetworkChange()
{
    UnbindNetwork();
}

void TOstLNG700_2WireUserCalWin::UnbindNetwork()
{
    // Both the destructor and DoBeforeNetworkChange come here. When the network is already gone,
    // nothing more is done.
    if (!HARTNetwork())
        return;
    LeaveOwnDevicePolling();
    // The table is found through the list view, so the links must come off before the next
    // statement clears the view's holder. In the other order the table could no longer be reached
    // this way.
    if (TCalTableItems_V3 *table = TempSensorSCTListView->CalTable())
        table->UnRegisterLink(FOffsetCalTableEventLinks);
    TempSensorSCTListView->SetCalTableHolder(nullptr);
    // The frame does not own the sensor list, so it must let go of it before the device behind it
    // can change.
    MeasuredTempSensorsFrm->SetTempSensors(nullptr);
}

// ===================================================================== settings

void TOstLNG700_2WireUserCalWin::SetAutoStepNextOn(bool aValue)
{
    FAutoStepNextOn = aValue;
}

void TOstLNG700_2WireUserCalWin::AutoStepNextOnCheckBoxClick()
{
    SetAutoStepNextOn(AutoStepNextOnCheckBox->isChecked());
}

void TOstLNG700_2WireUserCalWin::LoadCalSettings()
{
    ReadWizardSettings(QLatin1String(SettingsSection), FAutoStepNextOn, AutoStepNextOnCheckBox);
}

void TOstLNG700_2WireUserCalWin::SaveCalSettings()
{
    WriteWizardSettings(QLatin1String(SettingsSection), FAutoStepNextOn);
}

// ===================================================================== backup file

QString TOstLNG700_2WireUserCalWin::BackupFolder()
{
    // Qt returns an empty string when it cannot determine the location. SaveRestoreBackupFile
    // tests for that before it creates the folder.
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

// Builds a name from the serial number, the device ID in hex, the polling address and the time to
// the second. With serial "AB/12", ID 0x1A2B and address 3 it starts
// "lng700_offsetCal_backupfile_for__Dev_AB_12_001A2B_03_". An ID of more than six hex digits is
// kept whole.
QString TOstLNG700_2WireUserCalWin::BackupFileName(const QString &aFolder, const QString &aSerialNumber,
                                                   uint32_t aDevID, uint8_t aPollingAddress, const QDateTime &aTime)
{
    // The device's text must not leave the folder or break the name.
    QString serial = aSerialNumber;
    for (QChar &c : serial)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    // The arguments are filled in one after the other, so a percent sign in the serial number
    // could be taken for a placeholder by the next call. The loop above has already turned such
    // characters into underscores.
    const QString device = QStringLiteral("_Dev_%1_%2_%3_")
                               .arg(serial)
                               .arg(QString::number(aDevID, 16).toUpper().rightJustified(6, QLatin1Char('0')))
                               .arg(int(aPollingAddress), 2, 10, QLatin1Char('0'));
    return QDir(aFolder).filePath(QStringLiteral("lng700_offsetCal_backupfile_for_") + device +
                                  aTime.toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss")) + QStringLiteral(".dat"));
}

void TOstLNG700_2WireUserCalWin::SaveRestoreBackupFile()
{
    THART_OstLNG700_2Wire *e = Engine();
    if (!e)
        return;
    // The name is cleared first and set again only after a successful write. A name that is not
    // empty therefore means that this run wrote a file, which DeleteRestoreBackupFile relies on.
    FRestoreCalDataBackupFileName.clear();
    // An empty table has nothing to keep (and the file format no way to keep it).
    if (FAllDataStorageForRestore->OffsetCalTable()->Count() == 0)
        return;
    const QString folder = BackupFolder();
    const TDeviceIdentData *id = e->DeviceIdentData();
    const QString name = BackupFileName(folder, id->GetSerialNumber(), id->DevID(), id->ShortAddress(),
                                        QDateTime::currentDateTime());
    // The order of the tests matters: the folder must be known and created before the file is
    // written. SaveToFile returns the number of rows saved, so 0 counts as a failure too.
    if (!folder.isEmpty() && QDir().mkpath(folder) && FAllDataStorageForRestore->SaveToFile(name, true, false) > 0) {
        FRestoreCalDataBackupFileName = name;
        return;
    }
    // A failed backup does not stop the calibration. The user is told that no copy of the table
    // exists and can decide whether to go on.
    QueueMessageDlg(this,
                    tr("The backup file of the sensor offset table could not be written!\r\nNo backup of the table "
                       "as read from the device exists.\r\n%1")
                        .arg(QDir::toNativeSeparators(name)),
                    mtWarning, {mbOK});
}

void TOstLNG700_2WireUserCalWin::DeleteRestoreBackupFile()
{
    // An empty name means that no backup was written, so there is nothing to remove.
    if (!FRestoreCalDataBackupFileName.isEmpty())
        QFile::remove(FRestoreCalDataBackupFileName);
    FRestoreCalDataBackupFileName.clear();
}

// ===================================================================== state shown

QColor TOstLNG700_2WireUserCalWin::PollingLedColour(int32_t aState)
{
    return CalPollingLedColour(aState, TPollingLedStates::Exchange);
}

void TOstLNG700_2WireUserCalWin::SetPollingStatusLED(int32_t aPollingState)
{
    FLedColour = ShowCalPollingLed(PolligStatus_LED, aPollingState, TPollingLedStates::Exchange,
                                   palette().color(QPalette::Button));
}

// An empty table counts as not downloaded. Otherwise Next and Apply in Step 1 would become
// available before the table had been read at all.
bool TOstLNG700_2WireUserCalWin::AllTableItemsDownloaded() const
{
    THART_OstLNG700_2Wire *e = Engine();
    if (!e || e->OffsetTable()->Count() == 0)
        return false;
    for (int32_t i = 0; i < e->OffsetTable()->Count(); ++i)
        if (!e->OffsetTable()->GetItem(i)->GetItemStateDownloaded())
            return false;
    return true;
}

// An empty table gives false. With aOnlyChecked set, unchecked rows are passed over: if row 2 of
// three has no valid target and is unchecked, the result is true, but without the flag it is
// false. A table that has rows, none of them checked, also gives true.
bool TOstLNG700_2WireUserCalWin::AllTargetValuesValid(bool aOnlyChecked) const
{
    THART_OstLNG700_2Wire *e = Engine();
    if (!e || e->OffsetTable()->Count() == 0)
        return false;
    for (int32_t i = 0; i < e->OffsetTable()->Count(); ++i) {
        const TSensorOffsetCalTableItem *row = e->OffsetTable()->GetItem(i);
        if ((!aOnlyChecked || row->Checked()) && !row->TargetValueValid())
            return false;
    }
    return true;
}

bool TOstLNG700_2WireUserCalWin::SensorOffsetTableCheckIsOk()
{
    THART_OstLNG700_2Wire *e = Engine();
    return e && e->OffsetTable()->TableCheckIsOk(true);
}

// Runs on each reported table change through the event links, and again after batches, so the
// buttons follow the rows without the handlers having to think of them.
void TOstLNG700_2WireUserCalWin::RefreshTableButtons()
{
    THART_OstLNG700_2Wire *e = Engine();
    // Loading from a file is tied to existing rows as well, so the table has to be read from the
    // device before a file can replace its contents.
    const bool rows = e && e->OffsetTable()->Count() > 0;
    for (QPushButton *b : {SendSensorOffsetTableGomb, RefreshSensorOffsetTableSensorTempValuesGomb,
                           ClearSensorOffsetTableGomb, LoadSensorOffsetTableFromFileGomb,
                           SaveSensorOffsetTableToFileGomb, ReCalcAllItemOffsetValuesByTargetGomb})
        b->setEnabled(rows);
    // Next and Apply belong to whichever page is shown. On the other pages PageShown has set them,
    // and a table change in the background must not alter them.
    if (Page() == CalStep1TabSheet) {
        const bool downloaded = AllTableItemsDownloaded();
        // Before a successful save both buttons wait until every row has been downloaded. After
        // one, Next stays available and Apply is off, so the same result is not saved twice.
        NextGomb()->setEnabled(FDeviceCalIsSuccessFul || downloaded);
        ApplyGomb()->setEnabled(!FDeviceCalIsSuccessFul && downloaded);
    }
}

void TOstLNG700_2WireUserCalWin::RefreshCalibrationInfo()
{
    THART_OstLNG700_2Wire *e = Engine();
    if (!e)
        return;
    const TDeviceIdentData *id = e->DeviceIdentData();
    IdentNumberValue->setText(QString::number(id->DevID()));
    PollingAddressValue->setText(QString::number(id->ShortAddress()));
    MessageValue->setText(id->Messages());
    TagValue->setText(id->Tag());
    DescriptorValue->setText(id->Descriptor());
    DateValue->setText(DateToStr(id->Date(), TFormatSettings::Current()));
    FinalAssemblyNumberValue->setText(QString::number(id->FinalAssemblyNumber()));
    FWVersionValue->setText(e->GetFWVersionInStr() + QStringLiteral(" (") + e->GetACardFWVersionInStr() +
                            QLatin1Char(')'));
    FWDateValue->setToolTip(FWDateValue->text());
    // While the number of sensors is unknown the count is negative, and the frame then leaves its
    // cells unchanged.
    MeasuredTempSensorsFrm->SetTempSensorNum(e->GetAktSensorNumber());
    RefreshSavedOffsetValuesList();
}

// Fills the list from the engine's table in memory. It does not ask the device, so it shows what
// the last read, edit or write left in that table.
void TOstLNG700_2WireUserCalWin::RefreshSavedOffsetValuesList()
{
    SavedTempSensorOffsetValuesListView->clear();
    THART_OstLNG700_2Wire *e = Engine();
    if (!e)
        return;
    const QList<QIcon> pictures = TCustomBaseTableListView::StatePictures();
    // The decimals come from the offset column of the edit table. With 1 decimal the format is
    // "%0.1f", and an offset of 2 shows as "2.0".
    const QString format = QStringLiteral("%0.") +
                           QString::number(TempSensorSCTListView->ColumnDecimalNum(calg_Extra)) +
                           QStringLiteral("f");
    for (int32_t i = 0; i < e->OffsetTable()->Count(); ++i) {
        const TSensorOffsetCalTableItem *row = e->OffsetTable()->GetItem(i);
        auto *item = new QTreeWidgetItem(SavedTempSensorOffsetValuesListView);
        // At least two digits are written, so sensor 3 shows as "03".
        item->setText(0, QString::asprintf("%.2d", int(row->NoIndex())));
        item->setText(1, QString::asprintf(format.toLatin1().constData(), row->ExtraValue()));
        item->setText(2, row->ExtraUnitStr());
        const int picture = CalStatePictureOf(row->ItemState());
        // The test keeps out the -1 of an unlisted state, and also guards against a picture list
        // shorter than expected.
        if (picture >= 0 && picture < pictures.size())
            item->setIcon(0, pictures.at(picture));
    }
}

// ===================================================================== pages

void TOstLNG700_2WireUserCalWin::PageShown(QWidget *Page)
{
    ShowPageCaption(Page);
    if (Page == CalibrationDataTabSheet) {
        // The three flags enable Next, Back and Apply, in that order.
        SetWizardButtons(true, false, false);
    } else if (Page == DeviceCalibrationAttentionTabSheet) {
        // Next stays closed until the calibration mode is on, so this page can be left forwards
        // only after a Yes that the device has accepted. Checking No again lets the user press Yes
        // afresh.
        if (FCalUzemMod == 1) {
            SetWizardButtons(true, true, false);
        } else {
            SetWizardButtons(false, true, false);
            NoGomb->setChecked(true);
        }
    } else if (Page == CalStep1TabSheet) {
        const bool downloaded = AllTableItemsDownloaded();
        SetWizardButtons(FDeviceCalIsSuccessFul || downloaded, false, !FDeviceCalIsSuccessFul && downloaded && FCalUzemMod == 1);
        // In Step 1 a new reading may recalculate the offsets. StartSensorPolling switches this
        // off again, so that watching the values in Step 2 does not change the offsets that are
        // being judged.
        if (THART_OstLNG700_2Wire *e = Engine())
            e->SetEnabledReCalcOffsetValueAtSensorValuesRead(true);
    } else if (Page == CalStep2TempSensorPollingTabSheet) {
        // After a verified save there is just the way on to the result page. Before it, Apply is
        // offered as long as the calibration mode is active.
        SetWizardButtons(FCalProgressState == 3, true, FCalProgressState != 3 && FCalUzemMod == 1);
        // Old readings are wiped when the page opens, so that values from before the new offsets
        // are not taken for the result of the check.
        MeasuredTempSensorsFrm->ClearAllTempSensorValues();
    } else if (Page == SavedCalibrationDataTabSheet) {
        SetWizardButtons(false, true, false);
        RefreshSavedOffsetValuesList();
        const bool message = FCalUzemMod == 1 || FCalProgressState == 3 || FCalProgressState == 4;
        SavedCalDataInfoMessageGroup->setVisible(message);
        if (FCalProgressState == 3)
            SavedCalDataInfoMessageLabel->setText(
                tr("The calibration is completed successfully!\r\nClick the \"Exit the calibration program\" button "
                   "to exit!")
                    .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        else if (FCalProgressState == 4)
            SavedCalDataInfoMessageLabel->setText(
                tr("Warning!\r\nThe calibration is failed!\r\nTo exit, click the \"Exit the calibration program\" "
                   "button!")
                    .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        else
            SavedCalDataInfoMessageLabel->clear();
        const bool exit = FDeviceCalIsSuccessFul || message;
        SavedCalDataInfoTSCloseExitGomb->setVisible(exit);
        if (exit)
            SavedCalDataInfoTSCloseExitGomb->setFocus();
    }
}

void TOstLNG700_2WireUserCalWin::ShowCalibrationDataGombClick()
{
    SetActivePage(SavedCalibrationDataTabSheet);
}

void TOstLNG700_2WireUserCalWin::SavedCalDataInfoTSCloseExitGombClick()
{
    done(QDialog::Accepted);
}

void TOstLNG700_2WireUserCalWin::NextGombClick()
{
    TBaseHARTNetwork *n = HARTNetwork();
    // Next can also be called by the program while a batch is running and the window is disabled.
    // The window is then enabled for the page change and disabled again at the end if the network
    // is still busy.
    const bool lift = n && n->GetSystemStatus() != sys_stat_IDLE && !isEnabled();
    if (lift) {
        FEnabledFalseVolt = true;
        setEnabled(true);
    }
    // Polling belongs to Step 2 and must not go on behind another page. The call is harmless to
    // the flow when nothing is being polled.
    StopSensorPolling();
    QWidget *page = Page();
    // With the calibration mode already on, the warning page is skipped, as its question has been
    // answered.
    if (page == CalibrationDataTabSheet && FCalUzemMod == 1)
        SetActivePage(CalStep1TabSheet);
    else if (page == CalStep2TempSensorPollingTabSheet)
        SetActivePage(SavedCalibrationDataTabSheet);
    else
        TWizardBaseCalWin::NextGombClick();
    if (lift) {
        FEnabledFalseVolt = false;
        // The network is asked again because the batch may have ended in the meantime. Disabling
        // the window without this test could leave it locked with no batch left to release it.
        if (n->GetSystemStatus() != sys_stat_IDLE)
            SetWindowEnabled(false);
    }
}

void TOstLNG700_2WireUserCalWin::BackGombClick()
{
    StopSensorPolling();
    QWidget *page = Page();
    // In calibration mode the way back skips the warning page, just as NextGombClick does on the
    // way forward.
    if (page == CalStep1TabSheet && FCalUzemMod == 1) {
        SetActivePage(CalibrationDataTabSheet);
    } else if (page == CalStep2TempSensorPollingTabSheet) {
        // Step 1 is offered again only while the mode is 1. After a final write the mode is 2, and
        // the way back leads to the first page.
        SetActivePage(FCalUzemMod == 1 ? CalStep1TabSheet : CalibrationDataTabSheet);
    } else if (page == SavedCalibrationDataTabSheet) {
        // Leaving the result page ends the success state, so Step 1 goes back to judging Next and
        // Apply by whether the rows are downloaded.
        FDeviceCalIsSuccessFul = false;
        SetActivePage(CalibrationDataTabSheet);
    } else {
        TWizardBaseCalWin::BackGombClick();
    }
}

// ===================================================================== batches

void TOstLNG700_2WireUserCalWin::StartBatch(TSystemStatus aStatus)
{
    // Without a connection nothing is started and no message appears. The status passed here is
    // one of the values that DoOneDeviceCMDEnd uses to tell the batches apart.
    if (HARTNetworkConnected())
        StartCalBatch(aStatus);
}

void TOstLNG700_2WireUserCalWin::ReadCalibrationData()
{
    if (!HARTNetworkConnected() || !IsSensorOffsetTablePresent())
        return;
    // The engine's commands must be prepared before the batch starts, since the batch works
    // through what was prepared. All the handlers that talk to the device keep this order.
    Engine()->PrepareReadAllCalSettingsUser();
    StartBatch(sys_stat_ReadCalData);
}

// Central point where a finished batch is judged. The first read is dealt with before anything
// else; after that the batch's status and the current page together decide, and an error ends the
// handling before the page logic.
void TOstLNG700_2WireUserCalWin::DoOneDeviceCMDEnd(QObject *Sender, bool ProgressEnd_EndError)
{
    TOstUserCalWizard::DoOneDeviceCMDEnd(Sender, ProgressEnd_EndError);
    THART_OstLNG700_2Wire *e = Engine();
    // The status is taken and reset in one step, before the code below can start another batch.
    // Resetting it at the end could wipe out the status of that new batch.
    const TSystemStatus batch = std::exchange(FRunningBatch, sys_stat_IDLE);
    // The flag is copied before EndFirstRead is called, because the question whether this was the
    // first read is needed again afterwards.
    const bool firstRead = FReadFirst;
    if (EndFirstRead(ProgressEnd_EndError))
        return;
    if (firstRead && !ProgressEnd_EndError && e) {
        // Support can be judged only now, because the first read has brought the firmware version.
        // A device that lacks the command closes the window, with the minimum and the actual
        // version in the message.
        if (!e->IsSensorOffsetModifyCmdSupported()) {
            CloseAfterError(tr("The specified device type does not support calibration of temperature sensors "
                               "(offset setting)!\r\nMinimum firmware version: %1\r\nActual fw. ver.: %2")
                                .arg(THART_OstLNG700_2Wire::GetMinFWVersionIsSensorOffsetCalModeInStr(),
                                     e->GetFWVersionInStr()));
            return;
        }
        // This copy is made right after the first read, before the user can edit a row. It holds
        // the table as the device had it, which is what the backup file is meant to keep.
        FAllDataStorageForRestore->SetOffsetCalTable(e->OffsetTable());
        SaveRestoreBackupFile();
    }
    if (ProgressEnd_EndError || !e)
        return;
    QWidget *page = Page();
    switch (batch) {
    case sys_stat_SendSettings:
        if (page == DeviceCalibrationAttentionTabSheet) {
            // With automatic deletion on, the step to the next page waits for the whole batch,
            // including the deletion. Without it, DoDeviceChangedPrgWF has already moved on when
            // the device's reply came in.
            if (AutoOffsetTableDeletionCheckBox->isChecked() && FCalUzemMod == 1)
                NextGombClick();
        } else if (page == CalStep1TabSheet && (FCalProgressState == 1 || FCalProgressState == 2)) {
            // A complete table write gives 2 and an incomplete one falls back to 1. The outer
            // condition admits just these two states, so a final result of 3 or 4 is not
            // overwritten.
            SetCalProgressState(e->WriteSensorOffsetTableEndSuccessful() ? 2 : 1);
        }
        RefreshTableButtons();
        break;
    case sys_stat_ReadCalData:
        RefreshCalibrationInfo();
        if (page == CalibrationDataTabSheet)
            NextGomb()->setEnabled(true);
        RefreshTableButtons();
        break;
    case sys_stat_SendCalData:
        // A result that arrives while another page is shown is ignored, since the pages below
        // change from Step 1 or Step 2.
        if (page != CalStep1TabSheet && page != CalStep2TempSensorPollingTabSheet)
            break;
        if (e->WriteSensorOffsetTableEndSuccessful()) {
            // The mode leaves 1 as soon as the write is complete, whatever the comparison says.
            // ApplyGombClick requires 1, so a second save needs a new entry into calibration mode.
            SetCalUzemMod(2);
            if (VerifySavedCalibration()) {
                FDeviceCalIsSuccessFul = true;
                RefreshCalibrationInfo();
                SetCalProgressState(3);
                SetActivePage(SavedCalibrationDataTabSheet);
            } else {
                SetCalProgressState(4);
                SetActivePage(CalibrationDataTabSheet);
                QueueVerifyErrorMessage();
            }
        } else {
            // An incomplete write leaves mode and page unchanged in this branch, so the user can
            // press Apply again.
            QueueSaveFailedMessage();
        }
        break;
    default:
        break;
    }
}

void TOstLNG700_2WireUserCalWin::DoOneDeviceCMDEndCancel(QObject *Sender, uint8_t Dev_index_send_cmd,
                                                        uint8_t dev_batch_count_num, uint8_t akt_bacth_index)
{
    // The batch is over; the first read's failure is the shared one.
    FRunningBatch = sys_stat_IDLE;
    TOstUserCalWizard::DoOneDeviceCMDEndCancel(Sender, Dev_index_send_cmd, dev_batch_count_num, akt_bacth_index);
}

void TOstLNG700_2WireUserCalWin::DoDeviceChangedPrgWF(QObject *Sender, uint8_t ChangedDeviceIndex,
                                                     TSystemStatus SystemState, TRetryErrorMode &RetryReSendMode)
{
    TOstUserCalWizard::DoDeviceChangedPrgWF(Sender, ChangedDeviceIndex, SystemState, RetryReSendMode);
    THART_OstLNG700_2Wire *e = Engine();
    // Only the reply to command 130 from this window's own device counts, and only while the
    // question page is shown. The base class sees all other replies too, through the call above.
    if (!e || Sender != HARTNetwork() || ChangedDeviceIndex != DeviceIndex() || e->FCmdReceived != 130 ||
        Page() != DeviceCalibrationAttentionTabSheet)
        return;
    // Gets whether the device reported an error and may adjust the retry mode through the
    // reference. On false the page stays where it is.
    if (!JudgeCalModeEntry(e->ErrStat().error != 0, RetryReSendMode))
        return;
    if (IsSensorOffsetTablePresent())
        e->SetDeviceCalUzemMod(true);
    // With the check box set, the deletion is still part of the running batch, and
    // DoOneDeviceCMDEnd makes the step when that batch has ended.
    if (!AutoOffsetTableDeletionCheckBox->isChecked())
        NextGombClick();
}

// ===================================================================== calibration mode

void TOstLNG700_2WireUserCalWin::YesGombClick()
{
    THART_OstLNG700_2Wire *e = Engine();
    // When the mode is already on, or there is no connection or table, the choice falls back to No
    // so the buttons do not show an agreement that had no effect.
    if (FCalUzemMod == 1 || !HARTNetworkConnected() || !IsSensorOffsetTablePresent()) {
        NoGomb->setChecked(true);
        return;
    }
    SetCalProgressState(1);
    FDeviceCalIsSuccessFul = false;
    // A locked device needs its password first. Cancelling the dialog takes the Yes back before
    // anything is sent, and an accepted password reaches the engine before the commands are
    // prepared.
    if (e->DeviceIsLocked()) {
        TOpenDevicePasswordForm password(this, true);
        password.SetPasswordFormModeIsNumberMode(true);
        if (password.exec() != QDialog::Accepted) {
            NoGomb->setChecked(true);
            return;
        }
        e->SetPassword(password.Password());
    }
    // The click itself does not change the page. The window moves on when the device's reply or
    // the end of the batch confirms the calibration mode.
    e->PrepareEnterFactCalMode(AutoOffsetTableDeletionCheckBox->isChecked());
    StartBatch(sys_stat_SendSettings);
}

// ===================================================================== Step 1

void TOstLNG700_2WireUserCalWin::ReadSensorOffsetTableGombClick()
{
    if (!IsSensorOffsetTablePresent())
        return;
    Engine()->PrepareReadSensorOffsetTable();
    StartBatch(sys_stat_ReadCalData);
}

void TOstLNG700_2WireUserCalWin::RefreshSensorOffsetTableSensorTempValuesGombClick()
{
    if (!IsSensorOffsetTablePresent())
        return;
    Engine()->PrepareReadTempSensorsValues();
    // The refresh runs under the same status as a table read, so its end also updates the
    // information fields and the buttons.
    StartBatch(sys_stat_ReadCalData);
}

void TOstLNG700_2WireUserCalWin::ClearSensorOffsetTableGombClick()
{
    if (!IsSensorOffsetTablePresent())
        return;
    // The first argument is true for clearing alone, the second for the final save in
    // SaveCalibrationToDevice; an ordinary send passes false for both. If nothing could be
    // prepared, no batch is started.
    if (Engine()->PrepareWriteSensorOffsetTable(true, false))
        StartBatch(sys_stat_SendSettings);
}

void TOstLNG700_2WireUserCalWin::SendSensorOffsetTableGombClick()
{
    if (!IsSensorOffsetTablePresent())
        return;
    // Two hurdles must be passed: the table's own check, and then the engine's preparation of the
    // write. The engine's reason is added to the warning only when the first was passed and the
    // second failed, because otherwise the preparation was not tried.
    const bool checked = SensorOffsetTableCheckIsOk();
    if (checked && Engine()->PrepareWriteSensorOffsetTable(false, false)) {
        StartBatch(sys_stat_SendSettings);
        return;
    }
    const QString warning = tr("Filling the calibration table is not correct!\r\nThe maximum allowed temperature "
                               "offset is +/- 5 Celsius degrees!\r\nPlease check the specified values and try again.");
    DialogService().MessageDlg(checked ? WithReason(warning, Engine()->TableOffsetsNotSendableReason(false)) : warning,
                               mtWarning, {mbOK});
}

void TOstLNG700_2WireUserCalWin::ReCalcAllItemOffsetValuesByTargetGombClick()
{
    if (!IsSensorOffsetTablePresent())
        return;
    // Visible check boxes mean that the action is limited to the checked rows; without them it
    // covers the whole table.
    const bool onlyChecked = TempSensorSCTListView->Checkboxes();
    // The targets are tested before any row is changed, so one invalid target stops the whole
    // action and does not leave a half recalculated table.
    if (!AllTargetValuesValid(onlyChecked)) {
        DialogService().MessageDlg(tr("Can be used only if the target values are valid!"), mtWarning, {mbOK});
        return;
    }
    Engine()->ReCalcAllSensorOffsetTableItemOffsetValuesByTargetValues(onlyChecked);
}

QString TOstLNG700_2WireUserCalWin::SelectOpenFileName()
{
    TFileDialogOptions options;
    options.Filter = CalOffsetFileFilter;
    options.DefaultExt = QStringLiteral("dat");
    options.FileMustExist = true;
    return DialogService().OpenFileDialog(options).FileName;
}

// Asks until there is a usable name. An empty result means that the file dialog was cancelled;
// declining to overwrite just opens the dialog again with the same name filled in.
QString TOstLNG700_2WireUserCalWin::SelectSaveFileName()
{
    TFileDialogOptions options;
    options.Filter = CalOffsetFileFilter;
    options.DefaultExt = QStringLiteral("dat");
    for (;;) {
        const TFileDialogResult chosen = DialogService().SaveFileDialog(options);
        if (!chosen.Accepted())
            return QString();
        const QFileInfo info(chosen.FileName);
        // Whatever follows the last dot is replaced by "dat": "table.txt" becomes "table.dat", and
        // "offset.v2" becomes "offset.dat".
        const QString name = QDir(info.path()).filePath(info.completeBaseName() + QStringLiteral(".dat"));
        // The test is made on the final name, which can differ from the one the dialog returned.
        // Without it, choosing "table.txt" could silently replace an existing "table.dat".
        if (!QFile::exists(name))
            return name;
        if (DialogService().MessageDlg(tr("The file already exists!\r\nOverwrite?"), mtWarning, {mbYes, mbCancel}) ==
            mrYes)
            return name;
        options.FileName = name;
    }
}

void TOstLNG700_2WireUserCalWin::LoadSensorOffsetTableFromFileGombClick()
{
    if (!IsSensorOffsetTablePresent())
        return;
    const QString name = SelectOpenFileName();
    if (name.isEmpty())
        return;
    THART_OstLNG700_2Wire *e = Engine();
    // The file is checked against the device's sensors: a row for a sensor the device
    // does not have refuses the file rather than being dropped unseen, and a sensor
    // without a row refuses it rather than being padded with an offset nobody gave. The
    // rows stand in their sensors' places even before the count is known: the Send
    // writes them by place.
    const int32_t sensors = e->GetAktSensorNumber();
    TSensorOffsetCalTableHolder *holder = e->SensorOffsetTable();
    // A result below 1 means that no row was loaded. The holder's own error text then tells the
    // user why.
    if (holder->LoadFromFile(name, sensors, true) < 1) {
        DialogService().MessageDlg(WithReason(tr("Failed to load file!\r\nPlease check the file and try again."),
                                              holder->LastLoadErrorText()),
                                   mtError, {mbOK});
        return;
    }
    // With an unknown sensor count there is no size to fix the table to, so it stays as it was
    // loaded.
    if (sensors < 0)
        return;
    TSensorOffsetCalTableItems *table = e->OffsetTable();
    // The minimum is lowered first so it cannot stand above the new maximum: with an old minimum
    // of 8 and 6 sensors, the limits would contradict each other. At the end minimum, maximum and
    // size all equal the sensor count.
    table->SetTableMinSize(0);
    table->SetTableMaxSize(sensors);
    table->SetTableSize(sensors);
    table->SetTableMinSize(sensors);
}

void TOstLNG700_2WireUserCalWin::SaveSensorOffsetTableToFileGombClick()
{
    if (!IsSensorOffsetTablePresent())
        return;
    const QString name = SelectSaveFileName();
    if (name.isEmpty())
        return;
    TSensorOffsetCalTableHolder *holder = Engine()->SensorOffsetTable();
    // The result is the number of rows written. It is shown with at least two digits, so 3 rows
    // appear as "03"; zero or less is reported as a failure.
    const int32_t saved = holder->SaveToFile(name, true, false);
    if (saved <= 0)
        DialogService().MessageDlg(WithReason(tr("Failed to save data to file!"), holder->LastSaveErrorText()),
                                   mtWarning, {mbOK});
    else
        DialogService().MessageDlg(
            tr("The data has been successfully saved to file! (Saved num: %1)").arg(saved, 2, 10, QLatin1Char('0')),
            mtInformation, {mbOK});
}

void TOstLNG700_2WireUserCalWin::UserCheckableModeCheckBoxClick()
{
    const bool on = UserCheckableModeCheckBox->isChecked();
    TempSensorSCTListView->SetCheckboxes(on);
    TEditModeOnAccessSettings access = TempSensorSCTListView->EditModeOnAccessSettings();
    for (TEditModeOnAccessSetting s : {emas_CheckAll, emas_UnCheckAll, emas_CheckInvert}) {
        if (on)
            access.insert(s);
        else
            access.remove(s);
    }
    TempSensorSCTListView->SetEditModeOnAccessSettings(access);
    // Without the boxes the user can no longer see which rows are unchecked. All rows are
    // therefore checked again, so that none is left out unnoticed.
    if (!on)
        if (THART_OstLNG700_2Wire *e = Engine())
            e->OffsetTable()->CheckedAll();
}

// Common to adding, editing and inserting. The success flag is cleared before the engine is
// tested, so a missing engine reports that nothing was changed. Only a dialog result of 1 counts
// as confirmed.
void TOstLNG700_2WireUserCalWin::EditRow(TCalTableItem_V3 *Item, bool &ModifySuccess, uint8_t aMode)
{
    THART_OstLNG700_2Wire *e = Engine();
    ModifySuccess = false;
    if (!e)
        return;
    auto *dialog = new TLNG700_2_Wire_SensorCalOneItemEditForm(this);
    // The dialog gets the whole table besides the row, and whether the check boxes are in use. It
    // is modal, so it can be deleted as soon as the call returns.
    ModifySuccess = dialog->ShowModal(Item, e->OffsetTable(), TempSensorSCTListView->Checkboxes(), aMode) == 1;
    delete dialog;
}

void TOstLNG700_2WireUserCalWin::TempSensorSCTListViewUserAddItem(QObject *, TCalTableItem_V3 *Item,
                                                                  bool &ModifySuccess)
{
    EditRow(Item, ModifySuccess, TLNG700_2_Wire_SensorCalOneItemEditForm::emAdd);
}

void TOstLNG700_2WireUserCalWin::TempSensorSCTListViewUserEditItem(QObject *, TCalTableItem_V3 *Item,
                                                                   bool &ModifySuccess)
{
    EditRow(Item, ModifySuccess, TLNG700_2_Wire_SensorCalOneItemEditForm::emEdit);
}

void TOstLNG700_2WireUserCalWin::TempSensorSCTListViewUserInsertItem(QObject *, TCalTableItem_V3 *Item,
                                                                     bool &ModifySuccess)
{
    EditRow(Item, ModifySuccess, TLNG700_2_Wire_SensorCalOneItemEditForm::emInsert);
}

// ===================================================================== Step 2

void TOstLNG700_2WireUserCalWin::StartSensorPolling()
{
    TBaseHARTNetwork *n = HARTNetwork();
    // A second start while polling is in progress does nothing.
    if (!IsSensorOffsetTablePresent() || !n || n->GetPollingStateIsProgress())
        return;
    // The offsets must stay fixed while their effect is being watched. PageShown turns the
    // recalculation on again when Step 1 is shown.
    Engine()->SetEnabledReCalcOffsetValueAtSensorValuesRead(false);
    // The mode without a separate window is enabled before polling starts, because the start call
    // below is the one made for that mode. The readings then arrive through the progress handler
    // set in the constructor.
    n->SetPollingNoWindowModeEnabled(true);
    n->SetDevicePollingUserMaxTimerMode(false, 0);
    n->DevicePollingOn_ATNoWindowModeEnabled();
}

void TOstLNG700_2WireUserCalWin::StopSensorPolling()
{
    TBaseHARTNetwork *n = HARTNetwork();
    if (IsSensorOffsetTablePresent() && n && n->GetPollingStateIsProgress())
        n->DevicesPollingStopImmediately();
    // LED and button are reset even when no polling was in progress, which is why Next and Back
    // can call this method from any page.
    SetPollingStatusLED(0);
    CalStep2StopPollingGomb->setChecked(true);
}

void TOstLNG700_2WireUserCalWin::CalStep2StartPollingGombClick()
{
    StartSensorPolling();
}

void TOstLNG700_2WireUserCalWin::CalStep2StopPollingGombClick()
{
    StopSensorPolling();
}

// ===================================================================== saving

void TOstLNG700_2WireUserCalWin::ApplyGombClick()
{
    QWidget *page = Page();
    // Polling stops before the write is prepared, so that the cyclic queries and the save do not
    // run side by side.
    if (page == CalStep2TempSensorPollingTabSheet)
        StopSensorPolling();
    // The mode is tested here as well as when the button is enabled, because RefreshTableButtons
    // looks at the rows and not at the mode.
    if ((page == CalStep1TabSheet || page == CalStep2TempSensorPollingTabSheet) && FCalUzemMod == 1)
        SaveCalibrationToDevice();
}

void TOstLNG700_2WireUserCalWin::SaveCalibrationToDevice()
{
    THART_OstLNG700_2Wire *e = Engine();
    if (!e)
        return;
    if (!SensorOffsetTableCheckIsOk()) {
        DialogService().MessageDlg(tr("Error checking the calibration data!\r\nSaving the data is not possible!\r\n"
                                      "Check the data and try again!"),
                                   mtError, {mbOK});
        return;
    }
    // The copy must be made before the write. Afterwards VerifySavedCalibration compares it with
    // the engine's table, and without a separate copy that table would be compared with itself.
    FAllDataStorageForVerify->SetOffsetCalTable(e->OffsetTable());
    if (e->PrepareWriteSensorOffsetTable(false, true)) {
        StartBatch(sys_stat_SendCalData);
        return;
    }
    DialogService().MessageDlg(WithReason(tr("Error checking the calibration data!\r\nSaving the data is not possible!"
                                             "\r\nCheck the data and try again!"),
                                          e->TableOffsetsNotSendableReason(false)),
                               mtError, {mbOK});
}

// Compares the copy taken before the write with the engine's table after it, row by row, in whole
// tenths of a degree Celsius. The first difference ends the comparison with false.
bool TOstLNG700_2WireUserCalWin::VerifySavedCalibration() const
{
    THART_OstLNG700_2Wire *e = Engine();
    const TSensorOffsetCalTableItems *sent = FAllDataStorageForVerify->OffsetCalTable();
    const TSensorOffsetCalTableItems *echoed = e ? e->OffsetTable() : nullptr;
    // Two empty tables would match without proving anything, so an empty table counts as a
    // failure, just like a different number of rows.
    if (!echoed || sent->Count() != echoed->Count() || sent->Count() == 0)
        return false;
    auto celsius = [e](const TSensorOffsetCalTableItem *aRow) {
        const uint8_t code = aRow->ExtraUnitCode();
        // A unit code of 0 is treated as Celsius. Any other unit is converted, so both sides are
        // compared in the same unit even if their rows carry different ones.
        if (code == 0 || code == THART_OstLNG700_2Wire::UnitCelsius)
            return aRow->ExtraValue();
        return e->ValueUnitConverter()->ConvertValueByUnitCode(aRow->ExtraValue(), code,
                                                               THART_OstLNG700_2Wire::UnitCelsius);
    };
    for (int32_t i = 0; i < sent->Count(); ++i) {
        const TSensorOffsetCalTableItem *a = sent->GetItem(i);
        const TSensorOffsetCalTableItem *b = echoed->GetItem(i);
        int16_t sentTenths = 0, echoedTenths = 0;
        // The rows must belong to the same sensor, and the sent value must be one that can be
        // expressed in tenths. The echoed value has to be finite before it is rounded, because
        // lround has no defined result for infinity or NaN.
        if (a->NoIndex() != b->NoIndex() || !THART_OstLNG700_2Wire::CelsiusToOffsetTenths(celsius(a), sentTenths) ||
            !std::isfinite(celsius(b)))
            return false;
        // An echoed 1.24 becomes 12 and 1.26 becomes 13, while -0.5 gives -5. Whole tenths keep
        // tiny floating-point differences from counting as a mismatch.
        echoedTenths = int16_t(std::lround(celsius(b) * 10.0));
        if (sentTenths != echoedTenths)
            return false;
    }
    return true;
}

// ===================================================================== closing

bool TOstLNG700_2WireUserCalWin::FormCloseQuery()
{
    THART_OstLNG700_2Wire *e = Engine();
    // Read before the flag is cleared further down, because the decision to send the device a
    // closing command depends on the state at the time of closing.
    const bool deviceCalMode = e && e->DeviceIsCalMode();
    if (MayCloseUnasked(deviceCalMode)) {
        // The backup is removed only when the window may close without a question. After a
        // confirmed exit from an unsaved calibration the file stays, so the table as first read is
        // still at hand.
        DeleteRestoreBackupFile();
        return true;
    }
    if (!ConfirmQuitUnsavedCalibration())
        return false;
    if (e) {
        e->SetDeviceCalUzemMod(false);
        // The conditions are evaluated from left to right: CancelRemote is reached only for a
        // connected device that was in calibration mode, and the command is sent only if
        // CancelRemote reports success.
        if (deviceCalMode && HARTNetwork() && HARTNetworkConnected() && e->CancelRemote())
            HARTNetwork()->SendOneCmd(DeviceIndex());
    }
    return true;
}

void TOstLNG700_2WireUserCalWin::done(int r)
{
    // The question to the user can run its own event loop, in which a second request to close may
    // arrive. The flag drops that request, so the question does not appear twice.
    if (FClosing)
        return;
    FClosing = true;
    const bool close = FormCloseQuery();
    FClosing = false;
    // When the user decides to stay, the base class is not called and the window remains open.
    // Otherwise the caller's result code is passed on unchanged.
    if (close)
        TOstUserCalWizard::done(r);
}
