// A new user's first run against the simulator, as the program runs it: the
// simulator's stable port in the port list's additional ports, Add Network, Detect
// All, polling into a measurement window, the programming window from the device
// list, and the faults on that road (a silent device, the port gone and back, bad
// and busy replies).

#include "MainFormOnSim.h"

#include "ComEngine.h"
#include "GenericMeasWForm.h"
#include "HARTGenericMeasWForm.h"
#include "HARTGeneric.h"
#include "HARTGenericPrgWForm.h"
#include "IniFile.h"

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
            firstReadStatus = w->StatusPanelText(0);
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
    ASSERT_TRUE(testutil::waitFor([&] { return !view->isEnabled(); }, 10000));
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

} // namespace
