// The device list window of a network on the HART simulator's line: rows after a
// detection, updates from replies, ticks and trend windows, the hook sets around a
// programming window, the transport state panel, hiding and the log window.

#include "NodeListForm.h"

#include "AddNetworkForm.h"
#include "ComEngine.h"
#include "CommPortListHolder.h"
#include "CommPortListItems.h"
#include "FakeCommPortListSystem.h"
#include "ModalDialogHelper.h"
#include "DevHartGeneric.h"
#include "DeviceWaitingAltForms.h"
#include "ScanningNetworkForm.h"
#include "HARTNetwork.h"
#include "HARTOstGeneric.h"
#include "HartSimulator.h"
#include "LogForm.h"
#include "NodeNetworkSettingsHolder.h"
#include "NodeStatusBar.h"
#include "ParameterHolder.h"
#include "ScriptedDialogService.h"
#include "TestUtil.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QDockWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// What the test controllers answer; set before detection.
struct TAnswers
{
    bool EchoMap = false;
    bool FactoryCal = false;
    bool FactoryCalShow = false;
    bool Markers = false;
    bool Calibrate = false;
};
TAnswers gAnswers;
std::function<void()> gWhileProgShown;

class TFakeProgWindow : public IDevProgWindow
{
public:
    int ShowModalForDevice(uint8_t) override
    {
        if (FShow)
            FShow();
        if (gWhileProgShown)
            gWhileProgShown();
        if (FClose)
            FClose();
        if (FClosed)
            FClosed();
        return devwin::mrOk;
    }
    void EndModal(int) override {}
    void SetOnWinShow(TDevWinNotify v) override { FShow = std::move(v); }
    void SetOnWinClose(TDevWinNotify v) override { FClose = std::move(v); }
    void SetOnWinClosed(TDevWinNotify v) override { FClosed = std::move(v); }
    uint8_t UserSecurityLevel() const override { return 17; }
    void SetUserSecurityLevel(uint8_t) override {}
    void UpdateDeviceStatusPanelFromHART_ErrANDStat() override {}
    void UpdateMessageFields() override {}
    void UpdateTagAndDateFields() override {}
    void UpdateSensorInfoFields() override {}
    void UpdateOutputAndPVFields() override {}
    void UpdateCalibrationFields() override {}

private:
    TDevWinNotify FShow, FClose, FClosed;
};

class TFakeTrendWindow : public IDevTrendWindow
{
public:
    bool Shown = false;
    void Show() override
    {
        Shown = true;
        if (FShow)
            FShow();
    }
    void Hide() override { Shown = false; }
    bool Showing() const override { return Shown; }
    bool ConfirmFree() override { return true; }
    bool IsTrendEmpty() const override { return true; }
    void UpdateMeasValues() override {}
    void SetCloseSetting(TTrendWinCloseSettings) override {}
    void SetOnTrendWinShow(TDevWinNotify v) override { FShow = std::move(v); }
    void SetOnTrendWinClose(TDevWinNotify) override {}
    void SetOnTrendWinClosed(TDevWinNotify) override {}
    void SetOnTrendWinHide(TDevWinNotify) override {}
    void SetOnTrendWinCloseQuery(std::function<void(bool &)>) override {}

private:
    TDevWinNotify FShow;
};

class TFakeMeasWindow : public IDevMeasWindow
{
public:
    void SetMyDevHandleID(IDevStatusWinSwitch *) override {}
    void UpdateMeasValueInWindow() override {}
    void SetDeviceErrorModeOn(bool) override {}
    void GetDeviceStatusWinOn() override {}
    bool Showing() const override { return true; }
};

// The maker-generic controller with the test's answers and fake windows.
class TAnswerController : public TDev_HartOstGeneric
{
public:
    using TDev_HartOstGeneric::TDev_HartOstGeneric;
    bool DeviceCalibrateIsExist() const override { return gAnswers.Calibrate; }
    bool IsDeviceHasEchoMapWindow() const override { return gAnswers.EchoMap; }
    bool IsDeviceHasFactoryCalWindow() const override { return gAnswers.FactoryCal; }
    bool IsDeviceFactoryCalWindowShowEnabled() const override { return gAnswers.FactoryCalShow; }
    bool IsDeviceHasMarkersWindow() const override { return gAnswers.Markers; }

protected:
    void CreateDevProgWin() override { FProgWindow = new TFakeProgWindow; }
    void CreateDevTrendWin() override { FTrendWindow = new TFakeTrendWindow; }
    void CreateDevMeasWin(int32_t, int32_t, int32_t, int32_t) override { FMeasWindow = new TFakeMeasWindow; }
};

class TAnswerNetwork : public THARTNetwork
{
public:
    using THARTNetwork::THARTNetwork;
    TDev_HartGeneric *CreateDeviceController(const TDevice &, int32_t DevIndex) override
    {
        return NewObject<TAnswerController>(this, FMyID, DevIndex);
    }
};

// Three devices at addresses 0, 1 and 2; the one at 2 has device id 0.
struct NodeListOnSimLine : ::testing::Test
{
    THartSimulator Sim;
    std::unique_ptr<TComEngine> Engine; // outlives the window, which only closes it
    std::unique_ptr<TLogForm> NodeLog;
    std::unique_ptr<TNodeListForm> Form;
    THARTNetwork *Net = nullptr; // owned by the window
    int Added = 0;
    int DetectEnds = -1;
    QList<std::pair<int, bool>> MeasTicks;

    static THartSimDevice SimDevice(uint8_t address, uint16_t maker, uint16_t type, uint32_t id, const char *tag)
    {
        THartSimDevice d;
        d.PollingAddress = address;
        d.ManufacturerID = maker;
        d.DeviceType = type;
        d.DeviceID = id;
        d.Tag = QString::fromLatin1(tag);
        d.Descriptor = QStringLiteral("DESC %1").arg(address);
        d.Message = QStringLiteral("MESSAGE %1").arg(address);
        d.Date = QDate(2021, 3, 4);
        if (maker == 151) {
            d.Maker.emplace();
            d.Maker->Parameters[5] = THartSimMakerParam{12.5, 45, 0};
        }
        return d;
    }

    void SetUp() override
    {
        gAnswers = {};
        gWhileProgShown = nullptr;
        Sim.AddDevice(SimDevice(0, 151, 0x0A, 0x100001, "LT101"));
        Sim.AddDevice(SimDevice(1, 38, 0x05, 0x100003, "PT102"));
        Sim.AddDevice(SimDevice(2, 151, 0x0B, 0, "ZERO"));
        ASSERT_TRUE(Sim.Start()) << Sim.ErrorString().toStdString();
        Engine = std::make_unique<TComEngine>();
        Engine->SetComMode(tComM_SerialPort);
        Engine->SetPort(Sim.PortName());
        Engine->SetWaitTimeout(60);
        Engine->SetGapTime(15);
        Engine->SetMaxRetryCount(1);
        NodeLog = std::make_unique<TLogForm>(nullptr, false, 1);
        Form = std::make_unique<TNodeListForm>(nullptr, 1);
        Net = new TAnswerNetwork(nullptr, 1);
        Net->SetOnlyFirstDetect(false);
        Net->SetComEngine(Engine.get());
        // Bound as the main window binds it.
        Form->SetFormTitleComName(QStringLiteral("ttySIM"));
        Form->SetHartNetwork(Net);
        Form->SetLogForm(NodeLog.get());
        TNodeNetworkSettingsHolder settings;
        settings.SetSpecialDetectOn(true);
        settings.SetSDStartAddress(0);
        settings.SetSDEndAddress(3);
        settings.SetOnlyFirstDetect(false);
        Form->SetMyNodeNetworkSettings(&settings);
        Form->SetOnAddDeviceToNode([this](QObject *, int32_t, int32_t, const QString &, const TDevice &, uint8_t,
                                          const QString &) { ++Added; });
        Form->SetOnDeviceDetectEnd([this](QObject *, int32_t, int32_t n) { DetectEnds = n; });
        Form->SetOnDeviceMeasWinChangeCheckedState(
            [this](QObject *, int32_t, int32_t dev, bool on) { MeasTicks.append({dev, on}); });
    }
    void TearDown() override
    {
        Form.reset();
        Engine.reset();
        NodeLog.reset();
        Sim.Stop();
        gWhileProgShown = nullptr;
    }
    bool Idle()
    {
        return Net->GetSystemStatus() == sys_stat_IDLE && !Net->ExchangeInFlight() && !Net->DetectingIsProgress()
               && Form->FormEnabled();
    }
    bool Detect()
    {
        Form->Action_DeviceDetecting->trigger();
        return testutil::waitFor([this] { return Idle() && DetectEnds >= 0; }, 15000);
    }
    QString Cell(int r, int c) const { return Form->Row(r)->text(c); }
    QColor Background(int r, int c) const { return Form->Row(r)->background(c).color(); }
    void Select(int r) { Form->DeviceListView->setCurrentItem(Form->Row(r)); }
    TDev_HartGeneric *Controller(int r) const { return Net->GetDevice_(uint8_t(r)); }
    QStringList LogLines(TLogClassType *lastLevel = nullptr) const
    {
        QStringList out;
        for (int i = 0; i < NodeLog->LogModel()->Count(); ++i) {
            const TLogLine &l = NodeLog->LogModel()->Line(i);
            out << l.ClassWord + QLatin1Char(' ') + l.Message;
            if (lastLevel)
                *lastLevel = TLogClassType(l.ClassType);
        }
        return out;
    }
};

} // namespace

TEST_F(NodeListOnSimLine, NoEventReachesTheWindowBeforeTheFirstDetection)
{
    EXPECT_FALSE(Form->NetworkEventsHooked());
    EXPECT_FALSE(bool(Engine->OnStateChanged()));
    EXPECT_FALSE(bool(Net->OnDeviceChanged()));
    Form->Action_Connect->trigger();
    ASSERT_TRUE(Engine->Connected());
    EXPECT_FALSE(Form->WaitConnectForm()->isVisible()); // no wait form either
    EXPECT_EQ(Form->NodeStatusBar->PanelText(1), QString()); // the state is not shown
    EXPECT_EQ(Form->windowTitle(), "Node 01[ttySIM] - Device list...");
}

TEST_F(NodeListOnSimLine, RowsAfterDetectionCarryTheCellsStatesAndLogLines)
{
    ASSERT_TRUE(Detect());
    EXPECT_TRUE(Form->NetworkEventsHooked());
    EXPECT_TRUE(Form->TransportEventsHooked());
    ASSERT_EQ(Form->RowCount(), 3);
    EXPECT_EQ(DetectEnds, 3);
    EXPECT_GE(Added, 3);
    struct Row { const char *no, *addr, *factory, *type, *id; uint8_t state; };
    const Row rows[] = {{"1", "0", "Ostrand", "10", "100001", 1},
                        {"2", "1", nullptr, "05", "100003", 1},
                        {"3", "2", "Ostrand", "11", "000000", 2}};
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(Cell(r, TNodeListForm::colNo), rows[r].no);
        EXPECT_EQ(Cell(r, TNodeListForm::colAddress), rows[r].addr);
        if (rows[r].factory)
            EXPECT_EQ(Cell(r, TNodeListForm::colFactory), rows[r].factory);
        EXPECT_EQ(Cell(r, TNodeListForm::colDevType), rows[r].type);
        EXPECT_EQ(Cell(r, TNodeListForm::colDevID), rows[r].id);
        EXPECT_EQ(Form->RowState(r), rows[r].state);
        EXPECT_EQ(Form->Row(r)->checkState(0), Qt::Unchecked);
    }
    EXPECT_EQ(Cell(2, TNodeListForm::colStatus), "WARNING: Invalid DeviceID!");
    EXPECT_EQ(Background(2, TNodeListForm::colStatus), QColor(255, 0, 0));
    EXPECT_EQ(Background(2, TNodeListForm::colDevID), QColor(255, 0, 0));
    EXPECT_EQ(Background(2, TNodeListForm::colTag), QColor(192, 192, 192));
    EXPECT_EQ(Form->Row(0)->background(TNodeListForm::colStatus).style(), Qt::NoBrush);

    const QStringList lines = LogLines();
    EXPECT_TRUE(lines.contains("SYS Add Device to list and create device object: saddr: 0; type: 10; DeviceId: 1048577"));
    const QString warning = "SYS Add Device to list and create device object: saddr: 2; type: 11; DeviceId: 0 --> "
                            "WARNING: Invalid DeviceID!";
    ASSERT_TRUE(lines.contains(warning));
    const TLogLine &w = NodeLog->LogModel()->Line(int(lines.lastIndexOf(warning)));
    EXPECT_EQ(w.ClassType, LogClass_Warning);
    EXPECT_TRUE(lines.contains("SYS Detection process is complete, the number of devices found: 3"));
}

TEST_F(NodeListOnSimLine, DeviceIdZeroModeAcceptsTheRowWithItsWarning)
{
    Net->SetDeviceIDPossibleZeroModeEnabled(true);
    ASSERT_TRUE(Detect());
    ASSERT_EQ(Form->RowCount(), 3);
    EXPECT_EQ(Form->RowState(2), TNodeListForm::rsZeroIdAccepted);
    EXPECT_TRUE(Form->RowUsable(2));
    EXPECT_EQ(Cell(2, TNodeListForm::colStatus), "WARNING: Invalid DeviceID! BUT WARNING: Invalid DeviceID!");
    EXPECT_EQ(Background(2, TNodeListForm::colStatus), QColor(255, 0, 0));
}

TEST_F(NodeListOnSimLine, RowsFollowTagAndMessageReadsAndPollingAddressWrites)
{
    Form->SetDownloadAutomatikDeviceInfoTagAndMessage(true);
    ASSERT_TRUE(Detect());
    ASSERT_TRUE(testutil::waitFor([this] { return Idle() && Form->RowCount() == 3 && Cell(1, TNodeListForm::colTag) == "PT102"; }, 10000));
    EXPECT_EQ(Cell(0, TNodeListForm::colTag), "LT101");
    EXPECT_EQ(Cell(0, TNodeListForm::colDescriptor), "DESC 0");
    EXPECT_EQ(Cell(1, TNodeListForm::colMessage), "MESSAGE 1");

    // The network writes a new polling address of the second device.
    THART_Generic *engine = Net->GetDevice(1);
    TDevice id = engine->GetDeviceIDData();
    id.Saddress = 7;
    engine->SetDeviceIDData(id);
    ASSERT_TRUE(engine->WrPollAddr());
    Net->SendOneCmd(1);
    ASSERT_TRUE(testutil::waitFor([this] { return Idle() && Cell(1, TNodeListForm::colAddress) == "7"; }, 5000));
}

TEST_F(NodeListOnSimLine, MakerParameterReplyAndErrorReachTheControllersItem)
{
    ASSERT_TRUE(Detect());
    TParameterItem *item = Controller(0)->DeviceParameterHolder()->Parameters()->Add();
    item->SetParameterNumberID(5);
    item->SetUsed(true);
    auto *maker = qobject_cast<THART_OstGeneric *>(Net->GetDevice(0));
    ASSERT_NE(maker, nullptr);
    ASSERT_TRUE(maker->RdParam(5));
    Net->SendOneCmd(0);
    ASSERT_TRUE(testutil::waitFor([&] { return Idle() && item->Value() == 12.5f; }, 5000));
    EXPECT_EQ(item->Status(), maker->GetParam(5).Status);

    THartSimFault invalid;
    invalid.ResponseCode = hartsim::rcInvalidSelection;
    Sim.SetFault(0, 131, invalid);
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrCancel, "INVALID SELECTION!");
    ASSERT_TRUE(maker->RdParam(5));
    Net->SendOneCmd(0);
    ASSERT_TRUE(testutil::waitFor([&] { return Idle() && item->Status() == "INVALID SELECTION!"; }, 5000));
    EXPECT_EQ(Cell(0, TNodeListForm::colStatus), "INVALID SELECTION!");
}

TEST_F(NodeListOnSimLine, RefreshReturnsConflictAndDeletedRowsToUsable)
{
    ASSERT_TRUE(Detect());
    Form->SetRowState(0, TNodeListForm::rsAddressConflict);
    Form->SetRowState(1, TNodeListForm::rsDeleted);
    EXPECT_EQ(Background(0, TNodeListForm::colTag), QColor(255, 255, 0));
    EXPECT_EQ(Background(1, TNodeListForm::colTag), QColor(192, 192, 192));
    Form->RefreshDeviceInListView(0);
    Form->RefreshDeviceInListView(1);
    EXPECT_EQ(Form->RowState(0), TNodeListForm::rsUsable);
    EXPECT_EQ(Form->RowState(1), TNodeListForm::rsUsable);
    EXPECT_EQ(Form->Row(1)->background(TNodeListForm::colTag).style(), Qt::NoBrush);
}

TEST_F(NodeListOnSimLine, TicksOpenMeasurementWantAndDrivePolling)
{
    ASSERT_TRUE(Detect());
    EXPECT_FALSE(Form->Action_PollingStartStop->isEnabled());
    Form->Row(2)->setCheckState(0, Qt::Checked); // not usable: taken back
    EXPECT_EQ(Form->Row(2)->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(MeasTicks.isEmpty());

    Form->Row(0)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(Form->Action_PollingStartStop->isEnabled());
    EXPECT_EQ(MeasTicks, (QList<std::pair<int, bool>>{{0, true}}));
    Form->Action_PollingStartStop->setChecked(true);
    Form->Row(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(Form->Action_PollingStartStop->isEnabled());
    EXPECT_FALSE(Form->Action_PollingStartStop->isChecked());

    Form->Action_AllMeasWindowOn->trigger();
    EXPECT_TRUE(Form->RowTicked(0));
    EXPECT_TRUE(Form->RowTicked(1));
    EXPECT_FALSE(Form->RowTicked(2));
    Form->Action_SelectInvertMeasWindow->trigger();
    EXPECT_FALSE(Form->RowTicked(0));
    EXPECT_FALSE(Form->RowTicked(1));
    Form->Action_SelectInvertMeasWindow->trigger();
    EXPECT_TRUE(Form->RowTicked(0));
    Form->Action_AllMeasWindowClose->trigger();
    EXPECT_FALSE(Form->RowTicked(0));
    EXPECT_FALSE(Form->RowTicked(1));
    EXPECT_FALSE(Form->Action_PollingStartStop->isEnabled());
}

TEST_F(NodeListOnSimLine, PollingShowsTheTickedRowsMeasurementWindowsAndStops)
{
    ASSERT_TRUE(Detect());
    Form->Row(0)->setCheckState(0, Qt::Checked);
    Form->Action_PollingStartStop->trigger();
    EXPECT_TRUE(Form->Action_PollingStartStop->isChecked());
    EXPECT_NE(Controller(0)->DeviceMeasWin(), nullptr);
    EXPECT_FALSE(Form->Action_DeviceDetecting->isEnabled());
    Form->Row(0)->setCheckState(0, Qt::Unchecked); // the last window goes: polling ends
    EXPECT_EQ(Controller(0)->DeviceMeasWin(), nullptr);
    ASSERT_TRUE(testutil::waitFor([this] { return !Net->GetPollingStateIsProgress() && Idle(); }, 5000));
    EXPECT_FALSE(Form->Action_PollingStartStop->isChecked());
    EXPECT_FALSE(Form->Action_PollingStartStop->isEnabled());
    EXPECT_TRUE(Form->Action_DeviceDetecting->isEnabled());
}

TEST_F(NodeListOnSimLine, TrendToggleAndTrendActionStates)
{
    ASSERT_TRUE(Detect());
    struct Case { int row; const char *step; bool onEnabled, onChecked, exist, closeEnabled, polling; };
    const Case cases[] = {
        {2, "unusable row", false, false, false, false, false},
        {0, "no trend window", true, false, false, false, false},
        {0, "Trend On", true, true, true, true, true},
        {0, "Trend Close", true, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        Select(c.row);
        if (QLatin1String(c.step) == QLatin1String("Trend On"))
            Form->Action_TrendWindowOn->trigger();
        if (QLatin1String(c.step) == QLatin1String("Trend Close"))
            Form->Action_TrendWindowClose->trigger();
        Form->TrendActionStates();
        EXPECT_EQ(Form->Action_TrendWindowOn->isEnabled(), c.onEnabled);
        EXPECT_EQ(Form->Action_TrendWindowOn->isChecked(), c.onChecked);
        EXPECT_EQ(Form->Action_TrendWindowExist->isChecked(), c.exist);
        EXPECT_EQ(Form->Action_TrendWindowClose->isEnabled(), c.closeEnabled);
        EXPECT_EQ(Form->Action_PollingStartStop->isEnabled(), c.polling);
    }
    Form->Action_AllTrendWindowOn->trigger();
    EXPECT_NE(Controller(0)->DeviceTrendWin(), nullptr);
    EXPECT_NE(Controller(1)->DeviceTrendWin(), nullptr);
    EXPECT_EQ(Controller(2)->DeviceTrendWin(), nullptr); // not usable
    EXPECT_TRUE(Form->Action_PollingStartStop->isEnabled());
    Form->Action_AllTrendWindowClose->trigger();
    EXPECT_EQ(Controller(0)->DeviceTrendWin(), nullptr);
    EXPECT_FALSE(Form->Action_PollingStartStop->isEnabled());
}

TEST_F(NodeListOnSimLine, ProgrammingWindowTakesTheNetworkPartOfTheHooksWhileShown)
{
    ASSERT_TRUE(Detect());
    bool networkPartGone = false, transportStays = false, detectOff = false;
    gWhileProgShown = [&] {
        networkPartGone = !Net->OnDeviceChanged() && !Net->OnFrameError() && !Net->OnOneDeviceCMDStart()
                          && !Form->NetworkEventsHooked();
        transportStays = bool(Engine->OnStateChanged()) && bool(Engine->OnMessage());
        detectOff = !Form->Action_DeviceDetecting->isEnabled() && !Form->Action_DeviceDetectingAll->isEnabled()
                    && !Form->Action_PollingStartStop->isEnabled() && !Form->Action_DeviceSettings->isEnabled();
        // The device's tag changed while the window was open.
        Net->GetDevice(0)->SetTag(QStringLiteral("NEWTAG"));
    };
    Select(0);
    EXPECT_TRUE(Form->Action_DeviceSettings->isEnabled());
    Form->Action_DeviceSettings->trigger();
    EXPECT_TRUE(networkPartGone);
    EXPECT_TRUE(transportStays);
    EXPECT_TRUE(detectOff);
    // Closed: the hooks are back and the row is refreshed.
    EXPECT_TRUE(Form->NetworkEventsHooked());
    EXPECT_TRUE(bool(Net->OnDeviceChanged()));
    EXPECT_EQ(Cell(0, TNodeListForm::colTag), "NEWTAG");
    EXPECT_TRUE(Form->Action_DeviceDetecting->isEnabled());
    EXPECT_TRUE(Form->Action_DeviceSettings->isEnabled());
}

TEST_F(NodeListOnSimLine, SelectionPopupAndListChangeActionStates)
{
    struct Case { const char *name; TAnswers answers; int row; bool polling;
                  bool settings, calibration, echo, factory, markers, deleteDevice, clearAll; };
    const Case cases[] = {
        {"usable, nothing more", {}, 0, false, true, false, false, false, false, true, true},
        {"usable, every window", {true, true, true, true, true}, 0, false, true, true, true, true, true, true, true},
        {"factory window not showable", {false, true, false, false, false}, 0, false, true, false, false, false, false, true, true},
        {"id 0 row", {true, true, true, true, true}, 2, false, false, false, false, false, false, false, true},
        {"polling", {true, true, true, true, true}, 0, true, false, false, true, true, true, false, false},
    };
    ASSERT_TRUE(Detect());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gAnswers = c.answers;
        if (c.polling) {
            Form->Row(0)->setCheckState(0, Qt::Checked);
            Form->Action_PollingStartStop->trigger();
            ASSERT_TRUE(Net->GetPollingStateIsProgress());
        }
        Form->DeviceListView->setCurrentItem(nullptr);
        Select(c.row);
        EXPECT_EQ(Form->Action_DeviceSettings->isEnabled(), c.settings);
        EXPECT_EQ(Form->Action_DeviceUserCalibration->isEnabled(), c.calibration);
        EXPECT_EQ(Form->Action_ShowDeviceEchoMapWindow->isEnabled(), c.echo);
        EXPECT_EQ(Form->Action_CloseEchoMapWindow->isEnabled(), c.echo);
        EXPECT_EQ(Form->Action_DeviceFactoryCalibration->isEnabled(), c.factory);
        EXPECT_EQ(Form->Action_ShowDeviceMarkersWindow->isVisible(), c.markers);
        Form->DeviceListViewPopupMenuPopup();
        EXPECT_EQ(Form->Action_DeleteDevice->isEnabled(), c.deleteDevice);
        EXPECT_EQ(Form->DeviceSettingSubMenu->isEnabled(), c.deleteDevice);
        EXPECT_EQ(Form->Action_ClearSelectedDeviceCounters->isEnabled(), c.deleteDevice);
        EXPECT_EQ(Form->Action_ClearAllDeviceCounters->isEnabled(), c.clearAll);
        EXPECT_EQ(Form->Action_SelectInvertMeasWindow->isEnabled(), !c.polling);
        if (c.polling) {
            Form->Action_PollingStartStop->trigger();
            Form->Row(0)->setCheckState(0, Qt::Unchecked);
            ASSERT_TRUE(testutil::waitFor([this] { return Idle() && !Net->GetPollingStateIsProgress(); }, 5000));
        }
    }
    Form->ClearDeviceList();
    for (QAction *a : {Form->Action_DeviceSettings, Form->Action_DeleteDevice, Form->Action_AllTrendWindowOn,
                       Form->Action_AllMeasWindowOn, Form->Action_SelectInvertMeasWindow})
        EXPECT_FALSE(a->isEnabled());
}

TEST_F(NodeListOnSimLine, ClosingHidesTheWindowWhileTheNetworkRuns)
{
    QMdiArea area;
    area.setViewMode(QMdiArea::TabbedView);
    int closed = -1;
    Form->SetOnCloseNodeDeviceForm([&](QObject *, int32_t id) { closed = id; });
    TNodeListForm *form = Form.release();
    QMdiSubWindow *sub = area.addSubWindow(form);
    area.show();
    sub->show();
    EXPECT_EQ(sub->windowTitle(), "Node 01[ttySIM] - Device list...");
    sub->close();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(form->ImHide());
    EXPECT_FALSE(sub->isVisible());
    EXPECT_NE(form->HartNetwork(), nullptr);
    form->FormMutat();
    EXPECT_FALSE(form->ImHide());
    EXPECT_TRUE(sub->isVisible());
    closed = -1;
    sub->showMinimized();
    EXPECT_TRUE(testutil::waitFor([&] { return closed == 1; }, 2000));
    EXPECT_FALSE(sub->isVisible());
    form->FormMutat();
    form->setParent(nullptr);
    Form.reset(form); // the fixture frees it before the engine
}

TEST_F(NodeListOnSimLine, LogWindowOnOffFollowsTheDockedPanel)
{
    QMainWindow main;
    auto *dock = new QDockWidget(QStringLiteral("Log"), &main);
    dock->setWidget(NodeLog.get());
    main.addDockWidget(Qt::BottomDockWidgetArea, dock);
    main.show();
    EXPECT_TRUE(Form->IsLogWindowEnabled());
    EXPECT_TRUE(Form->IsLogWindowOn());
    EXPECT_TRUE(Form->Action_LogWindowOnOff->isChecked());
    Form->Action_LogWindowOnOff->trigger();
    EXPECT_FALSE(dock->isVisible());
    EXPECT_FALSE(Form->Action_LogWindowOnOff->isChecked());
    Form->Action_LogWindowOnOff->trigger();
    EXPECT_TRUE(dock->isVisible());
    EXPECT_TRUE(Form->Action_LogWindowOnOff->isChecked());
    dock->setWidget(nullptr);
    NodeLog->setParent(nullptr);
    Form->SetLogForm(nullptr);
    EXPECT_FALSE(Form->Action_LogWindowOnOff->isVisible());
    EXPECT_FALSE(Form->IsLogWindowEnabled());
}

TEST(NodeStatePanel, StateTextsAreDrawnByTheirLook)
{
    struct Case { const char *text; bool bold; QColor background; };
    QPalette palette;
    const Case cases[] = {{"WAIT", true, QColor(255, 255, 0)}, {"TX", true, QColor(255, 255, 0)},
                          {"RX", true, QColor(0, 128, 0)},     {"FAILED", true, QColor(255, 0, 0)},
                          {"IDLE", false, palette.color(QPalette::Button)},
                          {"READY", false, palette.color(QPalette::Button)},
                          {"TIMEDOUT", false, palette.color(QPalette::Button)}};
    TNodeStatePanel panel;
    panel.resize(60, 18);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const TStatePanelLook look = TNodeStatePanel::Look(QString::fromLatin1(c.text), palette);
        EXPECT_EQ(look.Bold, c.bold);
        EXPECT_EQ(look.Background, c.background);
        EXPECT_EQ(look.Text, palette.color(QPalette::WindowText));
        panel.SetText(QString::fromLatin1(c.text));
        const QImage shot = panel.grab().toImage();
        EXPECT_EQ(QColor(shot.pixel(1, shot.height() - 2)), TNodeStatePanel::Look(panel.Text(), panel.palette()).Background);
    }
    EXPECT_EQ(TNodeStatePanel::TextLeft(60, 25), 17);
}

// A picture for a look by eye: only with VERIMO_GRAB_DIR set (run under xvfb-run).
TEST_F(NodeListOnSimLine, GrabRowsInEveryStateAndTheStatePanel)
{
    const QString dir = qEnvironmentVariable("VERIMO_GRAB_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "VERIMO_GRAB_DIR not set";
    QDir().mkpath(dir);
    Sim.AddDevice(SimDevice(3, 151, 0x0C, 0x100004, "FT104"));
    Form->SetDownloadAutomatikDeviceInfoTagAndMessage(true);
    Form->show();
    ASSERT_TRUE(Detect());
    ASSERT_TRUE(testutil::waitFor([this] { return Idle() && Form->RowCount() == 4 && Cell(3, 2) == "FT104"; }, 10000));
    Form->SetRowState(1, TNodeListForm::rsAddressConflict);
    Form->SetDeviceStatusStr(1, "Error! \"Polling Address\" conflict!");
    Form->SetRowState(3, TNodeListForm::rsDeleted);
    Form->Row(0)->setCheckState(0, Qt::Checked);
    Form->NodeStatusBar->SetPanelText(1, "RX");
    Form->NodeStatusBar->SetPanelText(0, "Port opened");
    Select(0);
    QCoreApplication::processEvents();
    Form->grab().save(QDir(dir).filePath("node_list.png"));
    Form->NodeStatusBar->SetPanelText(1, "WAIT");
    QCoreApplication::processEvents();
    Form->NodeStatusBar->grab().save(QDir(dir).filePath("node_list_status_wait.png"));
}

// ---------------------------------------------------------------- device commands

namespace {
// Double-clicks the cell, types the text and presses Enter in the editor.
void EditCell(TNodeListForm &form, int row, int column, const QString &text)
{
    emit form.DeviceListView->itemDoubleClicked(form.Row(row), column);
    ASSERT_TRUE(form.DeviceList_Edit->isVisible());
    form.DeviceList_Edit->setText(text);
    QTest::keyClick(form.DeviceList_Edit, Qt::Key_Return);
}
} // namespace

TEST_F(NodeListOnSimLine, TagEditTakesEightPackedCharactersAndWarnsBeyond)
{
    Form->show();
    ASSERT_TRUE(Detect());
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrOk, "Too long, max length is: 8");
    EditCell(*Form, 0, TNodeListForm::colTag, "abcdefghi");
    EXPECT_TRUE(Form->DeviceList_Edit->isVisible()); // stays open after the warning
    dialogs.ExpectMessageDlg(mrOk, "Error! Incorrect syntax for Tag fields!");
    Form->DeviceList_Edit->setText("ab~d");
    QTest::keyClick(Form->DeviceList_Edit, Qt::Key_Return);
    EXPECT_TRUE(Form->DeviceList_Edit->isVisible());
    Form->DeviceList_Edit->setText("abcdefgh");
    QTest::keyClick(Form->DeviceList_Edit, Qt::Key_Return);
    EXPECT_FALSE(Form->DeviceList_Edit->isVisible());
    ASSERT_TRUE(testutil::waitFor([this] { return Idle() && Cell(0, TNodeListForm::colTag) == "ABCDEFGH"; }, 5000));
    EXPECT_EQ(Sim.Device(0).Tag, "ABCDEFGH");
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(NodeListOnSimLine, AddressOfAnotherDeviceAsksAndMarksTheOtherRowAfterTheReply)
{
    Form->show();
    ASSERT_TRUE(Detect());
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrOk, "Only can be numbers");
    EditCell(*Form, 0, TNodeListForm::colAddress, "x1");
    dialogs.ExpectMessageDlg(mrOk, "between 0 and 63");
    Form->DeviceList_Edit->setText("64");
    QTest::keyClick(Form->DeviceList_Edit, Qt::Key_Return);
    dialogs.ExpectMessageDlg(mrYes, "Address conflict! The specified address (1) is already in use!");
    Form->DeviceList_Edit->setText("1");
    QTest::keyClick(Form->DeviceList_Edit, Qt::Key_Return);
    ASSERT_TRUE(testutil::waitFor([this] { return Idle() && Cell(0, TNodeListForm::colAddress) == "1"; }, 5000));
    EXPECT_EQ(Form->RowState(0), TNodeListForm::rsUsable);
    EXPECT_EQ(Form->RowState(1), TNodeListForm::rsAddressConflict);
    EXPECT_EQ(Cell(1, TNodeListForm::colStatus), "Error! \"Polling Address\" conflict!");
    EXPECT_EQ(Background(1, TNodeListForm::colTag), QColor(255, 255, 0));
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(NodeListOnSimLine, DoubleClickOpensEditsOrDoesNothingByCellAndRowState)
{
    ASSERT_TRUE(Detect());
    int shown = 0;
    gWhileProgShown = [&] { ++shown; };
    Form->show();
    emit Form->DeviceListView->itemDoubleClicked(Form->Row(0), TNodeListForm::colDate);
    EXPECT_EQ(shown, 1);
    emit Form->DeviceListView->itemDoubleClicked(Form->Row(2), TNodeListForm::colAddress); // state 2
    EXPECT_FALSE(Form->DeviceList_Edit->isVisible());
    EXPECT_EQ(shown, 1);
    Select(1);
    Form->Action_DeleteDevice->trigger();
    EXPECT_EQ(Form->RowState(1), TNodeListForm::rsDeleted);
    emit Form->DeviceListView->itemDoubleClicked(Form->Row(1), TNodeListForm::colAddress);
    EXPECT_TRUE(Form->DeviceList_Edit->isVisible());
    QTest::keyClick(Form->DeviceList_Edit, Qt::Key_Escape);
    EXPECT_FALSE(Form->DeviceList_Edit->isVisible());
    emit Form->DeviceListView->itemDoubleClicked(Form->Row(1), TNodeListForm::colTag); // not usable: no editor
    EXPECT_FALSE(Form->DeviceList_Edit->isVisible());
}

TEST_F(NodeListOnSimLine, UnsupportedEchoDiagramAndFactoryCalibrationWarn)
{
    ASSERT_TRUE(Detect());
    gAnswers.EchoMap = true;
    gAnswers.FactoryCal = true;
    gAnswers.FactoryCalShow = true;
    Select(0);
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrOk, "The echo diagram reading and drawing function is not supported");
    Form->Action_ShowDeviceEchoMapWindow->trigger();
    dialogs.ExpectMessageDlg(mrOk, "The factory cal window function is not supported on this unit!");
    Form->Action_DeviceFactoryCalibration->trigger();
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    EXPECT_TRUE(Form->NetworkEventsHooked());
}

TEST_F(NodeListOnSimLine, PortLossEntersTheModemErrorStateAndConnectLeavesIt)
{
    ASSERT_TRUE(Detect());
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrOk, "The communication port disappeared or no longer exists!");
    Engine->OnComEngineTerminatedError()(Engine.get(), "gone", -1);
    EXPECT_TRUE(Form->IsFormDisabledAtModemError());
    EXPECT_FALSE(Form->DeviceListView->isEnabled());
    EXPECT_EQ(Form->DeviceListView->palette().color(QPalette::Base), QColor(160, 160, 164));
    EXPECT_EQ(Form->Row(2)->background(TNodeListForm::colStatus).style(), Qt::NoBrush);
    EXPECT_FALSE(Form->Action_DeviceDetecting->isEnabled());
    EXPECT_TRUE(Form->Action_Connect->isEnabled());
    EXPECT_FALSE(Engine->Connected());
    Form->Action_Connect->trigger();
    EXPECT_FALSE(Form->IsFormDisabledAtModemError());
    EXPECT_TRUE(Form->DeviceListView->isEnabled());
    EXPECT_TRUE(Form->Action_DeviceDetecting->isEnabled());
    EXPECT_TRUE(Engine->Connected());
    EXPECT_EQ(Background(2, TNodeListForm::colStatus), QColor(255, 0, 0));
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(NodeListOnSimLine, SingleBatchErrorQuestionsGiveTheNetworkTheAnswersMode)
{
    ASSERT_TRUE(Detect());
    struct Case { TRetryErrorMode proposed; const char *error; TModalResult answer; const char *text;
                  TRetryErrorMode result; };
    const Case cases[] = {
        {rt_errMode_immediately_end_process, "INWRITE PROTECT!", mrOk, "The device is password protected!", rt_errMode_immediately_end_process},
        {rt_errMode_Next, "No answer!", mrIgnore, "Retry, process Cancel, or jump to the next item (Ignore)?", rt_errMode_Next},
        {rt_errMode_Next, "No answer!", mrCancel, "Error: No answer!", rt_errMode_End},
        {rt_errMode_Retry, "No answer!", mrRetry, "Error: No answer!", rt_errMode_Retry},
        {rt_errMode_Retry, "No answer!", mrCancel, "Error: No answer!", rt_errMode_End},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TScriptedDialogService dialogs;
        dialogs.ExpectMessageDlg(c.answer, c.text);
        TRetryErrorMode mode = c.proposed;
        Net->OnOneDeviceCMDError()(Net, c.error, 1, mode);
        EXPECT_EQ(mode, c.result);
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    }
}

TEST_F(NodeListOnSimLine, TagReadingErrorMarksTheRowAndCancelEndsTheBatch)
{
    ASSERT_TRUE(Detect());
    THartSimFault silent;
    silent.Silent = true;
    Sim.SetFault(1, hartsim::AnyCommand, silent);
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrCancel);
    Net->GetTagsMessage();
    EXPECT_FALSE(Form->FormEnabled());
    ASSERT_TRUE(testutil::waitFor([this] { return Idle(); }, 10000));
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    EXPECT_FALSE(Cell(1, TNodeListForm::colStatus).isEmpty());
    EXPECT_EQ(Cell(0, TNodeListForm::colTag), "LT101");
}

TEST(NodeListPolling, WaitTexts)
{
    EXPECT_EQ(TNodeListForm::PollingWaitText(3723400), "1:02.03,4");
    EXPECT_EQ(TNodeListForm::PollingWaitText(0), "0:00.00,0");
}

TEST_F(NodeListOnSimLine, SettingsSaveReadsTheDeviceFirstUnlessItWasReadJustNow)
{
    ASSERT_TRUE(Detect());
    TParameterItem *item = Controller(0)->DeviceParameterHolder()->Parameters()->Add();
    item->SetParameterNumberID(5);
    item->SetUsed(true);
    item->SetName(QStringLiteral("Level"));
    Form->DeviceListView->setCurrentItem(nullptr);
    Select(0);
    ASSERT_TRUE(Form->Action_SaveDeviceSettingsToFile->isEnabled());
    QTemporaryDir dir;
    const QString first = dir.filePath("first.par"), second = dir.filePath("second.par");
    TScriptedDialogService dialogs;
    dialogs.ExpectSaveFile(first);
    Form->Action_SaveDeviceSettingsToFile->trigger();
    ASSERT_TRUE(testutil::waitFor([&] { return Idle() && QFile::exists(first); }, 5000));
    EXPECT_EQ(Sim.RequestCount(0, 131), 1);
    EXPECT_EQ(item->Value(), 12.5f);

    dialogs.ExpectSaveFile(second);
    Form->Action_SaveDeviceSettingsToFile->trigger();
    EXPECT_TRUE(QFile::exists(second)); // at once, without reading again
    EXPECT_EQ(Sim.RequestCount(0, 131), 1);
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(NodeListOnSimLine, SettingsLoadIntoADeviceInItsManualMenuIsRefused)
{
    Sim.ModifyDevice(0, [](THartSimDevice &d) { d.Maker->StatusBits |= 0x0008; });
    ASSERT_TRUE(Detect());
    TParameterItem *item = Controller(0)->DeviceParameterHolder()->Parameters()->Add();
    item->SetParameterNumberID(5);
    item->SetUsed(true);
    Form->DeviceListView->setCurrentItem(nullptr);
    Select(0);
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrOk, "Remote mode locked by manual menu!");
    Form->Action_LoadDeviceSettingsFromFile->trigger();
    ASSERT_TRUE(testutil::waitFor([&] { return Idle() && dialogs.PendingCount() == 0; }, 5000));
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted()); // no file dialog
}

TEST_F(NodeListOnSimLine, NodeSettingsCancelledWithTheSamePortLeavesThePortClosed)
{
    auto list = std::make_unique<TCommunicationPortList>(nullptr, testutil::FakeCommPortListSystem());
    TCommunicationPortListItem *port = list->ComportListItems()->Add();
    port->SetComportNev(Sim.PortName());
    port->SetGroupID(1000);
    TNodeNetworkSettingsHolder defaults;
    TAddNetworkForm dialog;
    dialog.SetCommunicationPortList(list.get());
    dialog.SetDefaultNetworkSettings(&defaults);
    Form->SetNodeSettingsDialog(&dialog);
    ASSERT_TRUE(Detect());
    ASSERT_TRUE(Engine->Connected());
    QStringList changes;
    Form->SetOnChangeNodeSettings([&](QObject *, const QString &from, const QString &to, int32_t id) {
        changes << QStringLiteral("%1>%2@%3").arg(from, to).arg(id);
    });

    auto cancel = [](QDialog *d) { static_cast<TAddNetworkForm *>(d)->CancelGomb()->click(); };
    Form->MyNodeNetworkSettings()->SetSelectedComPort(Sim.PortName());
    auto ran = testutil::DriveNextModal(cancel);
    Form->Action_NodeSettings->trigger();
    EXPECT_TRUE(*ran);
    EXPECT_FALSE(Engine->Connected());
    EXPECT_TRUE(Form->Action_Connect->isEnabled());
    EXPECT_FALSE(Form->Action_Disconnect->isEnabled());
    EXPECT_TRUE(changes.isEmpty());

    // The stored settings name another port while the dialog keeps the line's port:
    // the cancel applies it.
    Form->MyNodeNetworkSettings()->SetSelectedComPort(QStringLiteral("ttyOLD"));
    ran = testutil::DriveNextModal(cancel);
    Form->Action_NodeSettings->trigger();
    EXPECT_TRUE(*ran);
    EXPECT_EQ(changes, QStringList{QStringLiteral("ttySIM>%1@1").arg(Sim.PortName())});
    EXPECT_EQ(Form->FormTitleComName(), Sim.PortName());
    EXPECT_FALSE(Engine->Connected());
    Form->SetNodeSettingsDialog(nullptr);
}

TEST_F(NodeListOnSimLine, TransportStateAndMessagesReachThePanelsAndTheSystemLog)
{
    TLogForm systemLog(nullptr, false, -1);
    Form->SetSystemLogForm(&systemLog);
    ASSERT_TRUE(Detect());
    Engine->OnStateChanged()(Engine.get(), QStringLiteral("RX"));
    EXPECT_EQ(Form->NodeStatusBar->PanelText(1), "RX");
    Engine->OnMessage()(Engine.get(), QStringLiteral("Port opened"));
    EXPECT_EQ(Form->NodeStatusBar->PanelText(0), "Port opened");
    ASSERT_GT(systemLog.LogModel()->Count(), 0);
    const TLogLine &last = systemLog.LogModel()->Line(systemLog.LogModel()->Count() - 1);
    EXPECT_EQ(last.ClassWord, "SYS");
    EXPECT_EQ(last.Message, "Port opened");
    Form->SetSystemLogForm(nullptr);
}

TEST_F(NodeListOnSimLine, DisconnectIsRefusedWhilePollingAndClosesThePortOtherwise)
{
    ASSERT_TRUE(Detect());
    Form->Row(0)->setCheckState(0, Qt::Checked);
    Form->Action_PollingStartStop->trigger();
    ASSERT_TRUE(Net->GetPollingStateIsProgress());
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrOk, "You can not disconnect because the polling is progressing now!");
    Form->Action_Disconnect->trigger();
    EXPECT_TRUE(Engine->Connected());
    Form->Action_PollingStartStop->trigger();
    ASSERT_TRUE(testutil::waitFor([this] { return Idle() && !Net->GetPollingStateIsProgress(); }, 5000));
    Form->Action_Disconnect->trigger();
    EXPECT_FALSE(Engine->Connected());
    EXPECT_TRUE(Form->Action_Connect->isEnabled());
    EXPECT_FALSE(Form->Action_PollingStartStop->isEnabled());
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(NodeListOnSimLine, DetectionWithoutDevicesLeavesTheListEmpty)
{
    for (int i = 0; i < 3; ++i)
        Sim.ModifyDevice(i, [](THartSimDevice &d) { d.Enabled = false; });
    ASSERT_TRUE(Detect());
    EXPECT_EQ(DetectEnds, 0);
    EXPECT_EQ(Form->RowCount(), 0);
    EXPECT_FALSE(Form->Action_StopDeviceDetecting->isEnabled());
    EXPECT_TRUE(Form->Action_NodeSettings->isEnabled());
    EXPECT_FALSE(Form->ScanningNetworkForm()->isVisible());
    EXPECT_TRUE(LogLines().contains("SYS Detection process is complete, the number of devices found: 0"));
}
