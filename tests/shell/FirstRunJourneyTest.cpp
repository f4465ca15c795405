// A new user's first run against the simulator, as the program runs it: the
// simulator's stable port in the port list's additional ports, Add Network, Detect
// All, polling into a measurement window, the programming window from the device
// list, and the faults on that road (a silent device, the port gone and back, bad
// and busy replies).

#include "MainFormOnSim.h"

#include "ComEngine.h"
#include "CommPortListHolder.h"
#include "CommPortListItems.h"
#include "DevHartGeneric.h"
#include "Chart.h"
#include "FakeCommPortListSystem.h"
#include "GenTrendWindow.h"
#include "GenericMeasWForm.h"
#include "HARTGenericMeasWForm.h"
#include "HARTGeneric.h"
#include "HARTGenericPrgWForm.h"
#include "IniFile.h"
#include "LogForm.h"
#include "ModalDialogHelper.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "NodeListForm.h"
#include "OneNetworksNodeItem.h"
#include "ProgramSettingsFile.h"
#include "ScriptedDialogService.h"
#include "SerialPortEnumerator.h"
#include "SettingsStore.h"
#include "TestUtil.h"
#include "TrendArchiveForms.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QToolButton>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <set>

namespace {

constexpr int LT101 = 0; // the simulator's device index and the list's row

struct FirstRunOnSimulator : mainformsim::TMainFormOnSim
{
    void SetUp() override
    {
        TMainFormOnSim::SetUp();
        // The devices ./run.sh --simulate starts, at full speed.
        ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(HARTSIM_EXAMPLE_CONFIG)));
    }

    void DetectAll() { TMainFormOnSim::DetectAll(2); }
    TGenericMeasWForm *MeasWindow() const
    {
        TDev_HartGeneric *controller = Net()->GetDevice_(LT101);
        return controller ? dynamic_cast<TGenericMeasWForm *>(controller->DeviceMeasWin()) : nullptr;
    }
    QString PrimaryValue() const
    {
        QLabel *label = nullptr;
        if (auto *maker = dynamic_cast<THARTOstGenericMeasWForm *>(MeasWindow()))
            label = maker->PrimaryValueLabel;
        else if (auto *generic = dynamic_cast<THARTGenericMeasWForm *>(MeasWindow()))
            label = generic->PrimaryValueLabel;
        return label ? label->text() : QString();
    }
    void StartPolling()
    {
        List->Row(LT101)->setCheckState(0, Qt::Checked);
        ASSERT_TRUE(List->Action_PollingStartStop->isEnabled());
        List->Action_PollingStartStop->trigger();
        ASSERT_NE(MeasWindow(), nullptr);
        EXPECT_TRUE(MeasWindow()->isVisible());
        ASSERT_TRUE(testutil::waitFor([this] { return PrimaryValue().startsWith(QStringLiteral("2.500")); }, 10000))
            << PrimaryValue().toStdString();
    }
};

TEST_F(FirstRunOnSimulator, FromAddNetworkToADescriptorWrittenInTheProgrammingWindow)
{
    Create();
    AddNetwork();
    EXPECT_TRUE(List->windowTitle().contains(Port)) << List->windowTitle().toStdString();

    // Detect All: both devices with their identities.
    DetectAll();
    const struct
    {
        QString Address, Tag, DevID;
    } rows[] = {{"0", "LT-101", "000101"}, {"1", "PT-202", "000702"}};
    for (int r = 0; r < 2; ++r) {
        const QTreeWidgetItem *row = List->Row(r);
        EXPECT_EQ(row->text(TNodeListForm::colAddress), rows[r].Address);
        EXPECT_EQ(row->text(TNodeListForm::colTag), rows[r].Tag);
        EXPECT_TRUE(row->text(TNodeListForm::colDevID).contains(rows[r].DevID, Qt::CaseInsensitive))
            << row->text(TNodeListForm::colDevID).toStdString();
        EXPECT_FALSE(row->text(TNodeListForm::colFactory).isEmpty());
        EXPECT_FALSE(row->text(TNodeListForm::colDevType).isEmpty());
        EXPECT_TRUE(List->RowUsable(r));
    }

    // Polling: the measurement window shows the value and follows it.
    StartPolling();
    Sim.ModifyDevice(LT101, [](THartSimDevice &d) {
        d.Variables[0].Value = 3.75f;
        if (d.Maker)
            d.Maker->Level = 3.75f;
    });
    EXPECT_TRUE(testutil::waitFor([this] { return PrimaryValue().startsWith(QStringLiteral("3.750")); }, 10000))
        << PrimaryValue().toStdString();
    EXPECT_FALSE(MeasWindow()->DeviceErrorModeOn());
    StopPolling();

    // Another cell edits in place; the Date cell opens the programming window.
    auto *view = List->findChild<QTreeWidget *>();
    DoubleClick(LT101, TNodeListForm::colTag);
    QLineEdit *inPlace = nullptr;
    for (QLineEdit *edit : view->viewport()->findChildren<QLineEdit *>())
        if (edit->isVisible())
            inPlace = edit;
    ASSERT_NE(inPlace, nullptr);
    EXPECT_EQ(inPlace->text(), QStringLiteral("LT-101"));
    QTest::keyClick(inPlace, Qt::Key_Escape);

    QString firstReadStatus;
    auto ran = testutil::DriveNextModal(
        [&](QDialog *d) {
            auto *w = qobject_cast<THARTGenericPrgWForm *>(d);
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(Idle(15000));
            firstReadStatus = w->StatusPanelText(THARTGenericPrgWForm::sp_Message);
            EXPECT_EQ(w->TagEdit()->text(), QStringLiteral("LT-101"));
            w->DescriptorEdit()->setFocus();
            w->DescriptorEdit()->selectAll();
            QTest::keyClicks(w->DescriptorEdit(), QStringLiteral("FIRST RUN"));
            QPushButton *write = w->FindButton(QStringLiteral("TagDescDateWrGomb"));
            ASSERT_NE(write, nullptr);
            write->click();
            ASSERT_TRUE(Idle());
            w->DescriptorEdit()->clear();
            QPushButton *read = w->FindButton(QStringLiteral("TagDescDateRdGomb"));
            ASSERT_NE(read, nullptr);
            read->click();
            ASSERT_TRUE(Idle());
            EXPECT_EQ(w->DescriptorEdit()->text(), QStringLiteral("FIRST RUN"));
            w->done(THARTGenericPrgWForm::mrNo);
        },
        30000);
    DoubleClick(LT101, TNodeListForm::colDate);
    ASSERT_TRUE(*ran);
    EXPECT_TRUE(firstReadStatus.endsWith(QStringLiteral(" Opened."))) << firstReadStatus.toStdString();
    EXPECT_EQ(Sim.Device(LT101).Descriptor, QStringLiteral("FIRST RUN"));
    EXPECT_EQ(List->Row(LT101)->text(TNodeListForm::colDescriptor), QStringLiteral("FIRST RUN"));
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());

    // The node log window holds the exchanges.
    Form->NodeItemByID(0)->SetNodeLogFormVisible(true);
    EXPECT_TRUE(Form->NodeItemByID(0)->NodeLogFormVisible());
    EXPECT_GT(NodeLogLines().size(), 10);

    // Closing writes the settings file, and no device window left open keeps the
    // program running.
    ASSERT_TRUE(MeasWindow()->isVisible());
    Form->close();
    EXPECT_FALSE(Form->isVisible());
    for (QWidget *w : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(w->isVisible() && w->testAttribute(Qt::WA_QuitOnClose)) << w->metaObject()->className();
    }
    TIniFile file(SettingsFileNameWithPath());
    EXPECT_TRUE(file.SectionExists(QStringLiteral("MainForm")));
}

TEST_F(FirstRunOnSimulator, ASilentDeviceShowsItsErrorFromTheFifthFailureAndRecovers)
{
    Create();
    AddNetwork();
    DetectAll();
    StartPolling();
    // Every failure counts once: the transport tries each request once more.
    const int requestsPerFailure = 1 + Form->NodeItemByID(0)->ComEngine()->MaxRetryCount();
    // Only LT-101 is polled: every frame on the line is one of its requests.
    const int before = Sim.FrameCount();
    Sim.ModifyDevice(LT101, [](THartSimDevice &d) { d.Enabled = false; });
    ASSERT_TRUE(testutil::waitFor([this] { return MeasWindow()->DeviceErrorModeOn(); }, 20000));
    EXPECT_GE(Sim.FrameCount() - before, 5 * requestsPerFailure);
    EXPECT_LT(Sim.FrameCount() - before, 6 * requestsPerFailure);
    EXPECT_FALSE(List->Row(LT101)->text(TNodeListForm::colStatus).isEmpty());

    // The error period ends when the failures are paid back by answers, not at the first.
    const int replies = Sim.ReplyCount(LT101);
    Sim.ModifyDevice(LT101, [](THartSimDevice &d) { d.Enabled = true; });
    EXPECT_TRUE(testutil::waitFor([this] { return !MeasWindow()->DeviceErrorModeOn(); }, 20000));
    EXPECT_GE(Sim.ReplyCount(LT101) - replies, 4);
    EXPECT_TRUE(PrimaryValue().startsWith(QStringLiteral("2.500")));
    StopPolling();
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(FirstRunOnSimulator, TheSimulatorStoppedDisablesTheNetworkAndARestartReconnects)
{
    Create();
    AddNetwork();
    DetectAll();
    StartPolling();
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("disappeared"));
    Link.Close();
    Sim.Stop();
    auto *view = List->findChild<QTreeWidget *>();
    // The loss is told once the transport's callback has returned.
    ASSERT_TRUE(testutil::waitFor([&] { return !view->isEnabled() && Dialogs.PendingCount() == 0; }, 10000));
    EXPECT_FALSE(Net()->GetPollingStateIsProgress());
    EXPECT_FALSE(List->Action_PollingStartStop->isEnabled());
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    const QStringList lines = NodeLogLines() + SystemLogLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const QString &l) { return l.contains(QStringLiteral("disappeared")); }))
        << lines.join('\n').toStdString();

    // The simulator again under the same name: Connect, and the network works.
    ASSERT_TRUE(StartSimulator());
    ASSERT_TRUE(List->Action_Connect->isEnabled());
    List->Action_Connect->trigger();
    ASSERT_TRUE(testutil::waitFor([&] { return view->isEnabled() && Form->NodeItemByID(0)->ComEngine()->Connected(); },
                                  10000));
    StartPolling();
    StopPolling();
}

TEST_F(FirstRunOnSimulator, BadChecksumsAndBusyRepliesAreRetriedAndNeverShownAsValues)
{
    Create();
    AddNetwork();
    DetectAll();
    StartPolling();
    std::set<QString> shown;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { shown.insert(PrimaryValue()); });
    watch.start(1);

    THART_Generic *engine = Net()->GetDevice_(LT101)->DeviceHARTEngine();
    const struct
    {
        THartSimFault Fault;
        std::function<uint64_t()> Counter;
    } faults[] = {{THartSimFault{.CorruptChecksum = true, .Times = 2}, [engine] { return engine->WrongCRCErrorRxCount(); }},
                  {THartSimFault{.ResponseCode = 32, .Times = 2}, [engine] { return engine->BusyDevCount(); }}};
    for (const auto &c : faults) {
        const uint64_t counted = c.Counter();
        // What the device received, the network's resends after the faults included.
        const int requests = Sim.RequestCount(LT101);
        const int replies = Sim.ReplyCount(LT101);
        Sim.SetFault(LT101, hartsim::AnyCommand, c.Fault);
        // Past the faulted replies, the device answers again and is asked again.
        ASSERT_TRUE(testutil::waitFor([&] { return Sim.ReplyCount(LT101) >= replies + 6; }, 10000));
        Sim.ClearFaults();
        EXPECT_EQ(c.Counter() - counted, 2u);
        EXPECT_GE(Sim.RequestCount(LT101) - requests, 6);
        EXPECT_FALSE(MeasWindow()->DeviceErrorModeOn());
    }
    watch.stop();
    StopPolling();
    for (const QString &text : shown) {
        EXPECT_TRUE(text.startsWith(QStringLiteral("2.500"))) << text.toStdString();
    }
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

// HART 5 devices of other manufacturers at polling addresses above 0, beside the example
// devices: after detection every request carries the device's own manufacturer byte in
// its long address, so polling and a read in the programming window reach them.
TEST_F(FirstRunOnSimulator, Hart5DevicesOfOtherManufacturersAboveAddressZeroAreReachedAfterDetection)
{
    const struct
    {
        uint8_t Address;
        uint16_t Maker;
        uint8_t Type;
        uint32_t Id;
        QString Tag, Title;
    } others[] = {{2, 26, 0x21, 0x001A02, "FT-303", "[1a.21.001a02]"}, {3, 38, 0x05, 0x002603, "TT-404", "[26.05.002603]"}};
    for (const auto &o : others) {
        THartSimDevice d;
        d.PollingAddress = o.Address;
        d.HARTRevision = 5;
        d.ManufacturerID = o.Maker;
        d.DeviceType = o.Type;
        d.DeviceID = o.Id;
        d.Tag = o.Tag;
        d.Variables[0].Value = 4.25f;
        Sim.AddDevice(d);
    }
    Create();
    AddNetwork();
    TMainFormOnSim::DetectAll(4);

    for (const auto &o : others) {
        SCOPED_TRACE(o.Tag.toStdString());
        const int row = o.Address; // the simulator's index too
        EXPECT_EQ(List->Row(row)->text(TNodeListForm::colTag), o.Tag);
        const TDevice id = Controller(row)->DeviceHARTEngine()->GetDeviceIDData();
        EXPECT_EQ(id.DevFactID, o.Maker);
        EXPECT_EQ(Controller(row)->DeviceHARTEngine()->FLaddress, THART_Laddress::FromV5(uint8_t(o.Maker), o.Type, o.Id));

        // Polling: the measurement window, titled with the device's own identity,
        // shows its value, and no request goes unanswered.
        List->Row(row)->setCheckState(0, Qt::Checked);
        List->Action_PollingStartStop->trigger();
        auto *meas = dynamic_cast<THARTGenericMeasWForm *>(Controller(row)->DeviceMeasWin());
        ASSERT_NE(meas, nullptr);
        EXPECT_TRUE(meas->windowTitle().contains(o.Title, Qt::CaseInsensitive)) << meas->windowTitle().toStdString();
        const int replies = Sim.ReplyCount(row);
        EXPECT_TRUE(testutil::waitFor([&] { return meas->PrimaryValueLabel->text().startsWith(QStringLiteral("4.250")); },
                                      10000))
            << meas->PrimaryValueLabel->text().toStdString();
        EXPECT_TRUE(testutil::waitFor([&] { return Sim.ReplyCount(row) >= replies + 3; }, 10000));
        EXPECT_EQ(Controller(row)->DeviceHARTEngine()->LostRxCount(), 0u);
        EXPECT_FALSE(meas->DeviceErrorModeOn());
        StopPolling();
        List->Row(row)->setCheckState(0, Qt::Unchecked);

        // The programming window reads the tag back from the device.
        QString tag, status;
        auto ran = testutil::DriveNextModal(
            [&](QDialog *d) {
                auto *w = qobject_cast<THARTGenericPrgWForm *>(d);
                ASSERT_NE(w, nullptr);
                ASSERT_TRUE(Idle(15000));
                w->TagEdit()->clear();
                w->FindButton(QStringLiteral("TagDescDateRdGomb"))->click();
                ASSERT_TRUE(Idle());
                tag = w->TagEdit()->text();
                status = w->StatusPanelText(THARTGenericPrgWForm::sp_Message);
                w->done(THARTGenericPrgWForm::mrNo);
            },
            30000);
        DoubleClick(row, TNodeListForm::colDate);
        ASSERT_TRUE(*ran);
        EXPECT_EQ(tag, o.Tag);
        EXPECT_FALSE(status.contains(QStringLiteral("No answer"))) << status.toStdString();
    }
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

// Saves pictures of the road when VERIMO_SHOT_DIR is set: the main window with the
// device list after Detect All, the measurement window while polling, the programming
// window after its first read.
TEST_F(FirstRunOnSimulator, Screenshots)
{
    const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP();
    Create();
    AddNetwork();
    DetectAll();
    Form->grab().save(dir + "/firstrun_device_list.png");
    StartPolling();
    // A few whole cycles, so that every polled command has filled its field.
    const int replies = Sim.ReplyCount(LT101);
    testutil::waitFor([&] { return Sim.ReplyCount(LT101) >= replies + 12; }, 10000);
    MeasWindow()->grab().save(dir + "/firstrun_measurement_window.png");
    Form->grab().save(dir + "/firstrun_polling.png");
    StopPolling();
    auto ran = testutil::DriveNextModal(
        [&](QDialog *d) {
            ASSERT_TRUE(Idle(15000));
            QTest::qWait(200);
            d->grab().save(dir + "/firstrun_programming_window.png");
            d->done(THARTGenericPrgWForm::mrNo);
        },
        30000);
    DoubleClick(LT101, TNodeListForm::colDate);
    EXPECT_TRUE(*ran);
}

// The device windows on the road: the trend fed by polling and recorded into its
// archive, measurement windows that come back, and no window left behind.
struct FirstRunWindowsOnSimulator : FirstRunOnSimulator
{
    static constexpr int PT202 = 1;

    TGenTrendWindow *Trend(int aRow) const
    {
        TDev_HartGeneric *controller = Net()->GetDevice_(uint8_t(aRow));
        return controller ? dynamic_cast<TGenTrendWindow *>(controller->DeviceTrendWin()) : nullptr;
    }
    QWidget *StatusWindow(int aRow) const
    {
        TDev_HartGeneric *controller = Net()->GetDevice_(uint8_t(aRow));
        return controller ? dynamic_cast<QWidget *>(controller->DeviceStatusWin()) : nullptr;
    }
    // A user's click on the row's tag cell.
    void ClickRow(int aRow)
    {
        auto *view = List->findChild<QTreeWidget *>();
        ASSERT_NE(view, nullptr);
        const QModelIndex index = view->model()->index(aRow, TNodeListForm::colTag);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
    }
    // Both lines of the trend hold at least aPoints points.
    bool TrendFilled(int aRow, int aPoints) const
    {
        return testutil::waitFor(
            [&] {
                const TGenTrendWindow *trend = Trend(aRow);
                return trend && trend->Series_PV()->Count() >= aPoints && trend->Series_Current()->Count() >= aPoints;
            },
            20000);
    }
    static QStringList FileLines(const QString &aPath)
    {
        QFile file(aPath);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
};

TEST_F(FirstRunWindowsOnSimulator, TheTrendOpenedBeforePollingFillsRecordsIntoItsArchiveAndSavesTheTrend)
{
    Create();
    AddNetwork();
    DetectAll();
    // The tool bar's Trend On follows a click on the row.
    ClickRow(PT202);
    ClickRow(LT101);
    ASSERT_TRUE(List->Action_TrendWindowOn->isEnabled());
    List->Action_TrendWindowOn->trigger();
    TGenTrendWindow *trend = Trend(LT101);
    ASSERT_NE(trend, nullptr);
    EXPECT_TRUE(trend->isVisible());
    EXPECT_FALSE(trend->Action_SaveTrend->isEnabled());

    StartPolling();
    ASSERT_TRUE(TrendFilled(LT101, 3));
    const TChartSeries *pv = trend->Series_PV();
    EXPECT_DOUBLE_EQ(pv->YValue(pv->Count() - 1), 2.5);
    EXPECT_TRUE(trend->Action_SaveTrend->isEnabled());

    // Recording is off until Start; with no file yet, Start asks for one: an empty
    // path is refused with a message, a typed one is taken.
    EXPECT_FALSE(trend->RecordingOn());
    EXPECT_TRUE(trend->Action_StopRecord->isChecked());
    const QString csv = Folder.filePath(QStringLiteral("lt101.csv"));
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("path is empty"));
    bool refusedStayedOpen = false;
    auto typed = testutil::DriveNextModal([&](QDialog *d) {
        auto *form = qobject_cast<TArchiveSettingsForm *>(d);
        ASSERT_NE(form, nullptr);
        form->FilePathEdit()->clear();
        form->OkButton()->click();
        refusedStayedOpen = form->isVisible();
        form->FilePathEdit()->setFocus();
        QTest::keyClicks(form->FilePathEdit(), csv);
        form->OkButton()->click();
    });
    trend->Action_StartRecording->trigger();
    ASSERT_TRUE(*typed);
    EXPECT_TRUE(refusedStayedOpen);
    EXPECT_EQ(trend->ArchiveFilePathEdit()->text(), csv);
    ASSERT_TRUE(trend->RecordingOn());
    ASSERT_TRUE(testutil::waitFor([&] { return FileLines(csv).size() >= 4; }, 20000)) << FileLines(csv).size();
    trend->Action_StopRecord->trigger();
    EXPECT_FALSE(trend->RecordingOn());
    const QStringList recorded = FileLines(csv);
    EXPECT_TRUE(recorded.first().startsWith(QStringLiteral("Time stamp"))) << recorded.first().toStdString();
    EXPECT_TRUE(recorded.first().contains(QStringLiteral("PV"))) << recorded.first().toStdString();
    for (const QString &line : recorded.mid(1))
        EXPECT_TRUE(line.contains(QStringLiteral("2.5000")) || line.contains(QStringLiteral("2,5000")))
            << line.toStdString();

    // Save Trend writes the whole trend, each record once.
    StopPolling();
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Trend saved successfully."));
    ASSERT_TRUE(trend->Action_SaveTrend->isEnabled());
    trend->Action_SaveTrend->trigger();
    EXPECT_EQ(FileLines(csv).size(), 1 + trend->MeasuredRecordNum());
    EXPECT_EQ(trend->MeasuredRecordNum(), pv->Count());
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(FirstRunWindowsOnSimulator, EveryTrendOpenedDuringPollingFills)
{
    Create();
    AddNetwork();
    DetectAll();
    List->Row(PT202)->setCheckState(0, Qt::Checked);
    StartPolling();
    List->Action_AllTrendWindowOn->trigger();
    for (int row : {LT101, PT202}) {
        ASSERT_NE(Trend(row), nullptr) << row;
        EXPECT_TRUE(Trend(row)->isVisible()) << row;
        EXPECT_TRUE(TrendFilled(row, 2)) << row;
    }
    StopPolling();
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(FirstRunWindowsOnSimulator, AMeasurementWindowClosedWithItsXComesBackWhenPollingStarts)
{
    Create();
    AddNetwork();
    DetectAll();
    StartPolling();
    QPointer<QWidget> window = MeasWindow();
    window->close();
    ASSERT_FALSE(window->isVisible());
    StopPolling();
    List->Action_PollingStartStop->trigger();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(Net()->GetPollingStateIsProgress());
    // Closed while polling runs: polling it again shows it again.
    window->close();
    StopPolling();
    List->Action_PollingStartStop->trigger();
    EXPECT_TRUE(window->isVisible());
    StopPolling();
}

TEST_F(FirstRunWindowsOnSimulator, ExitClosesTheStatusWindowWithEveryOtherDeviceWindow)
{
    Create();
    AddNetwork();
    DetectAll();
    StartPolling();
    auto *meas = dynamic_cast<TGenericMeasWFormGenGraphic *>(MeasWindow());
    ASSERT_NE(meas, nullptr);
    meas->ShowDeviceStatusCheckBox->click();
    QPointer<QWidget> status = StatusWindow(LT101);
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(status->isVisible());
    ClickRow(LT101);
    List->Action_TrendWindowOn->trigger();
    ASSERT_NE(Trend(LT101), nullptr);

    Form->MainFormAction_Exit->trigger();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_FALSE(Net()->GetPollingStateIsProgress());
    // Nothing left on the screen, so nothing keeps the program running.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << w->metaObject()->className() << " " << w->windowTitle().toStdString();
    EXPECT_FALSE(status && status->testAttribute(Qt::WA_QuitOnClose));
}

TEST_F(FirstRunWindowsOnSimulator, TheStatusWindowClosesWithTheOthersWhenThePortDisappearsAndTheTicksStay)
{
    Create();
    AddNetwork();
    DetectAll();
    StartPolling();
    auto *meas = dynamic_cast<TGenericMeasWFormGenGraphic *>(MeasWindow());
    ASSERT_NE(meas, nullptr);
    meas->ShowDeviceStatusCheckBox->click();
    QPointer<QWidget> status = StatusWindow(LT101);
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(status->isVisible());
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("disappeared"));
    Link.Close();
    Sim.Stop();
    auto *view = List->findChild<QTreeWidget *>();
    ASSERT_TRUE(testutil::waitFor([&] { return !view->isEnabled(); }, 10000));
    EXPECT_TRUE(!status || !status->isVisible());
    EXPECT_EQ(MeasWindow(), nullptr);
    // The port-loss box is shown once the transport's callback has returned.
    EXPECT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0; }, 5000));
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());

    // Connected again, the list keeps its ticks and polls them.
    EXPECT_EQ(List->Row(LT101)->checkState(0), Qt::Checked);
    ASSERT_TRUE(StartSimulator());
    List->Action_Connect->trigger();
    ASSERT_TRUE(testutil::waitFor([&] { return view->isEnabled() && Form->NodeItemByID(0)->ComEngine()->Connected(); },
                                  10000));
    EXPECT_EQ(List->Row(LT101)->checkState(0), Qt::Checked);
    ASSERT_TRUE(List->Action_PollingStartStop->isEnabled());
    List->Action_PollingStartStop->trigger();
    ASSERT_NE(MeasWindow(), nullptr);
    EXPECT_TRUE(MeasWindow()->isVisible());
    StopPolling();
}

// At the program's default size the device list shows every column and Detect All;
// the device windows open inside the screen, the measurement windows one beside the
// other, the status window as wide as its caption.
TEST_F(FirstRunWindowsOnSimulator, WindowsOpenInsideTheScreenShowingTheirContents)
{
    Create();
    Form->resize(1024, 700);
    AddNetwork();
    DetectAll();
    QCoreApplication::processEvents();
    auto *view = List->findChild<QTreeWidget *>();
    ASSERT_NE(view, nullptr);
    for (int c = 0; c < view->columnCount(); ++c) {
        const int right = view->header()->sectionViewportPosition(c) + view->header()->sectionSize(c);
        EXPECT_LE(right, view->viewport()->width()) << view->headerItem()->text(c).toStdString();
    }
    QWidget *detectAll = nullptr;
    for (QToolButton *b : List->findChildren<QToolButton *>())
        if (b->defaultAction() && b->defaultAction()->text() == List->Action_DeviceDetectingAll->text())
            detectAll = b;
    ASSERT_NE(detectAll, nullptr);
    EXPECT_TRUE(detectAll->isVisible());
    EXPECT_LE(detectAll->mapTo(List, QPoint(detectAll->width(), 0)).x(), List->width());

    List->Row(PT202)->setCheckState(0, Qt::Checked);
    StartPolling();
    QWidget *first = MeasWindow();
    auto *second = dynamic_cast<QWidget *>(Net()->GetDevice_(PT202)->DeviceMeasWin());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->pos(), second->pos());
    ClickRow(LT101);
    List->Action_TrendWindowOn->trigger();
    auto *meas = dynamic_cast<TGenericMeasWFormGenGraphic *>(MeasWindow());
    ASSERT_NE(meas, nullptr);
    meas->ShowDeviceStatusCheckBox->click();
    QWidget *status = StatusWindow(LT101);
    ASSERT_NE(status, nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (QWidget *w : {first, second, static_cast<QWidget *>(Trend(LT101)), status}) {
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(screen.contains(w->frameGeometry())) << w->metaObject()->className();
    }
    EXPECT_GE(status->width(), QFontMetrics(status->font()).horizontalAdvance(status->windowTitle()));

    const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR");
    if (!dir.isEmpty()) {
        const int replies = Sim.ReplyCount(LT101);
        testutil::waitFor([&] { return Sim.ReplyCount(LT101) >= replies + 20; }, 10000);
        Form->grab().save(dir + "/windows_device_list_default_size.png");
        Trend(LT101)->grab().save(dir + "/windows_trend.png");
        status->grab().save(dir + "/windows_status.png");
        first->grab().save(dir + "/windows_measurement_lt101.png");
        second->grab().save(dir + "/windows_measurement_pt202.png");
    }
    StopPolling();
}

} // namespace
