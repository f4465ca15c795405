// The GL200's small windows in the program's main window on the simulator: each opens
// where a user looks for it (the device list's measurement window, "Markers" and
// double-click, the measurement window's status box); polling shows the level in the
// measurement window and fills the markers; the measured-values window of the service
// settings lights its lamp by the network's polling state and marks an answer after a
// silent spell.

#include "GL200OnSim.h"

#include "Chart.h"
#include "ChartColors.h"
#include "ChartSeries.h"
#include "DevHartOstGL200.h"
#include "FamilyWindowHooks.h"
#include "GL200CalMeasValuesFormForGL200SSModifyFrom.h"
#include "GL200Frames.h"
#include "GL200Shots.h"
#include "HARTGenericPrgWForm.h"
#include "HARTOstGL200.h"
#include "HARTOstGL200MeasWForm.h"
#include "HARTOstGL200PrgWForm.h"
#include "HartSimGL200.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "OstGL200DeviceStatusANDErrorForm.h"
#include "OstGL200MarkersForm.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "PollingList.h"
#include "SeriesAndAxisSettings.h"
#include "StatusLed.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMutex>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace {

using gl200test::ShotOf;

struct GL200WindowsOnSim : gl200test::TGL200MainFormOnSim
{
    void Open() { OpenExampleGL200(); }
    // The row's tick (its measuring window on), then "Polling".
    void StartPolling()
    {
        List->Row(0)->setCheckState(TNodeListForm::colNo, Qt::Checked);
        ASSERT_TRUE(RunListCommand(QStringLiteral("Polling"), 0));
        ASSERT_TRUE(testutil::waitFor([this] { return Net()->GetPollingStateIsProgress(); }, 5000));
    }
    // The measuring window that polling shows for a ticked row.
    THARTOstGL200MeasWForm *MeasWindow() const
    {
        auto *meas = dynamic_cast<THARTOstGL200MeasWForm *>(GL200->DeviceMeasWin());
        EXPECT_NE(meas, nullptr);
        return meas;
    }
    TOstGL200MarkersForm *Markers() const { return dynamic_cast<TOstGL200MarkersForm *>(GL200->MarkersWin()); }
    // The markers' samples of the status bit captioned aTitle.
    const TChartSeries *MarkerSeries(const QString &aTitle) const
    {
        const TSeriesAndAxisSettingsItems *items = Markers()->SeriesAndAxisSettingsHolder()->SeriesAndAxisSettings();
        for (int i = 0; i < items->Count(); ++i)
            if (items->GetItem(i)->SeriesSettings()->Title() == aTitle)
                return Markers()->MarkersChart()->SeriesByName(items->GetItem(i)->SeriesSettings()->Name());
        return nullptr;
    }
};

TEST_F(GL200WindowsOnSim, PollingShowsTheLevelInTheMeasurementWindowFollowsTheSimulatorAndFillsTheMarkers)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    TOstGL200MarkersForm *markers = Markers();
    ASSERT_NE(markers, nullptr);
    const int samples = markers->AktElemSzam();

    StartPolling();
    ASSERT_FALSE(HasFatalFailure());
    THARTOstGL200MeasWForm *meas = MeasWindow();
    ASSERT_NE(meas, nullptr);
    ASSERT_TRUE(meas->isVisible());
    // The example's level, 1250 mm.
    ASSERT_TRUE(testutil::waitFor(
        [meas] { return meas->PrimaryValueStaticText->text().startsWith(QStringLiteral("1250.000 ")); }, 10000))
        << meas->PrimaryValueStaticText->text().toStdString();
    EXPECT_EQ(meas->StatusStaticText->text(), QString());
    EXPECT_EQ(meas->PrimaryValueColor(), clBtnFace);

    ModifySim([](THartSimGL200State &s) {
        s.Level = 1700;
        s.LevelStatus = 0x05; // Tank Full, Level Lost
    });
    ASSERT_TRUE(testutil::waitFor(
        [meas] { return meas->PrimaryValueStaticText->text().startsWith(QStringLiteral("1700.000 ")); }, 10000))
        << meas->PrimaryValueStaticText->text().toStdString();
    ASSERT_TRUE(testutil::waitFor([meas] { return meas->PrimaryValueColor() == clYellow; }, 10000));
    EXPECT_EQ(meas->StatusStaticText->text(), QStringLiteral("Level Lost, Tank Full"));
    EXPECT_NE(meas->CurrentValueStaticText->text().indexOf(QStringLiteral(" mA")), -1);
    ShotOf(meas, QStringLiteral("gl200_measurement"));

    // Each poll reads command 48: the hidden markers window took a sample of it.
    ASSERT_TRUE(testutil::waitFor([&] { return markers->AktElemSzam() >= samples + 3; }, 10000))
        << markers->AktElemSzam();
    const TChartSeries *levelLost = MarkerSeries(QStringLiteral("Level Lost"));
    ASSERT_NE(levelLost, nullptr);
    ASSERT_GT(levelLost->Count(), 0);
    EXPECT_EQ(levelLost->YValue(levelLost->Count() - 1), 1.0);
    EXPECT_EQ(levelLost->YValue(0), 0.0);
    StopPolling();
    ASSERT_TRUE(RunListCommand(QStringLiteral("Markers"), 0));
    EXPECT_TRUE(markers->isVisible());
    ShotOf(markers, QStringLiteral("gl200_markers"));
    Form.reset();
}

TEST_F(GL200WindowsOnSim, EachWindowOpensWhereAUserLooksForIt)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    // A double-click on the row opens the device's programming window, run modally.
    bool shown = false;
    auto ran = testutil::DriveNextModal(
        [&](QDialog *d) {
            auto *w = dynamic_cast<THARTGenericPrgWForm *>(d);
            ASSERT_NE(w, nullptr);
            shown = w->isVisible();
            ASSERT_TRUE(Idle(20000));
            EXPECT_EQ(GL200->DeviceProgWin(), dynamic_cast<IDevProgWindow *>(w));
            w->done(THARTGenericPrgWForm::mrNo);
        },
        60000);
    DoubleClick(0, TNodeListForm::colDate);
    ASSERT_TRUE(*ran);
    EXPECT_TRUE(shown);
    ASSERT_TRUE(Idle());

    // "Markers" shows the window that has collected since the device was found.
    TOstGL200MarkersForm *markers = Markers();
    ASSERT_NE(markers, nullptr);
    EXPECT_FALSE(markers->isVisible());
    ASSERT_TRUE(RunListCommand(QStringLiteral("Markers"), 0));
    EXPECT_EQ(Markers(), markers);
    EXPECT_TRUE(markers->isVisible());

    // The measuring window of the ticked row while polling, and its status box.
    StartPolling();
    ASSERT_FALSE(HasFatalFailure());
    THARTOstGL200MeasWForm *meas = MeasWindow();
    ASSERT_NE(meas, nullptr);
    EXPECT_TRUE(meas->isVisible());
    EXPECT_EQ(GL200->DeviceStatusWin(), nullptr);
    meas->ShowDeviceStatusCheckBox->click();
    auto *status = dynamic_cast<TOstGL200DeviceStatusANDErrorForm *>(GL200->DeviceStatusWin());
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isVisible());
    EXPECT_TRUE(meas->ShowDeviceStatusCheckBox->isChecked());
    EXPECT_EQ(status->StatusANDErrorFields(), GL200->Engine()->GetAdditionalTransmitterStatusAndErrorGL200());
    ShotOf(status, QStringLiteral("gl200_status"));
    meas->ShowDeviceStatusCheckBox->click();
    EXPECT_FALSE(meas->ShowDeviceStatusCheckBox->isChecked());
    EXPECT_TRUE(GL200->DeviceStatusWin() == nullptr || !status->isVisible());
    StopPolling();
    Form.reset();
}

// What the measured-values window showed at one polling progress of its device.
struct TPollingSeen
{
    int32_t State = 0;
    bool LedOn = false;
    QColor LedColor;
    QColor DeviceStatusColor;
    QString DeviceStatusText;
    bool DeviceErring = false;
};

TEST_F(GL200WindowsOnSim, TheMeasuredValuesWindowLightsByPollingStateAndMarksTheAnswerAfterASilentSpell)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    TGL200CalMeasValuesFormForGL200SSModifyFrom values;
    values.SetDeviceHART(GL200->Engine());
    EXPECT_EQ(values.DeviceHARTNetwork(), Net());
    values.show();
    const int32_t dev = GL200->Engine()->Index();

    // Registered after the window's link, so each record is what the window made of it.
    std::vector<TPollingSeen> seen;
    THARTNetworkEventLinks recorder(nullptr);
    recorder.FOnPollingProgress = [&](QObject *, int32_t aDevIndex, int32_t, int32_t aState) {
        if (aDevIndex != dev)
            return;
        const TPollingListItem *item = Net()->FoundPollingListItemByDevIndexID(dev);
        seen.push_back({aState, values.DeviceStatusLed()->IsOn(), values.DeviceStatusLed()->OnColor(),
                        values.DeviceStatusLabel()->palette().color(QPalette::Window),
                        values.DeviceStatusLabel()->text(), item && item->fErr_db > 0});
    };
    Net()->RegisterLink(&recorder);
    auto unregister = qScopeGuard([&] { Net()->UnRegisterLink(&recorder); });

    // Read on the simulator's thread.
    const auto silent = std::make_shared<std::atomic<bool>>(false);
    Sim.SetFaultScript([silent](int, const THARTFrame &, int) -> std::optional<THartSimFault> {
        if (!*silent)
            return std::nullopt;
        THartSimFault fault;
        fault.Silent = true;
        return fault;
    });
    StartPolling();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(testutil::waitFor(
        [&] { return values.PrimaryValueLabel()->text().startsWith(QStringLiteral("1250 ")); }, 10000))
        << values.PrimaryValueLabel()->text().toStdString();
    ShotOf(&values, QStringLiteral("gl200_measured_values_normal"));

    // Two silent polls leave the device counted as erring; its next answers are
    // counted down.
    *silent = true;
    const auto erring = [&] {
        const TPollingListItem *item = Net()->FoundPollingListItemByDevIndexID(dev);
        return item ? item->fErr_db : 0;
    };
    ASSERT_TRUE(testutil::waitFor([&] { return erring() >= 2; }, 20000));
    *silent = false;
    ASSERT_TRUE(testutil::waitFor([&] { return erring() == 0; }, 20000));
    const size_t afterRecovery = seen.size();
    ASSERT_TRUE(testutil::waitFor([&] { return seen.size() > afterRecovery + 6; }, 10000));
    StopPolling();
    Net()->UnRegisterLink(&recorder);
    unregister.dismiss();
    Sim.SetFaultScript({});

    const QColor yellow = ColorToQColor(clYellow);
    const QColor buttonFace = ColorToQColor(clBtnFace, values.palette());
    int markedAnswers = 0;
    int lastAnswerState = 0;
    for (const TPollingSeen &s : seen) {
        SCOPED_TRACE(s.State);
        struct C
        {
            std::vector<int32_t> States;
            TColor Led;
        };
        const C lit[] = {{{1}, clYellow}, {{2}, clGreen}, {{3, 12}, clLime}, {{5, 6, 8}, clRed}};
        bool known = false;
        for (const C &c : lit)
            if (std::find(c.States.begin(), c.States.end(), s.State) != c.States.end()) {
                known = true;
                EXPECT_TRUE(s.LedOn);
                EXPECT_EQ(s.LedColor, ColorToQColor(c.Led, values.palette()));
            }
        if (!known) {
            EXPECT_FALSE(s.LedOn);
        }
        if (s.State == 5) {
            EXPECT_EQ(s.DeviceStatusText, QStringLiteral("No answer!"));
        }
        if (s.State == 3 || s.State == 12) {
            // An answer right after a silence, while the device still counts errors, is
            // marked yellow; any other answer shows the default colour.
            const bool marked = lastAnswerState == 5 && s.DeviceErring;
            EXPECT_EQ(s.DeviceStatusColor, marked ? yellow : buttonFace);
            markedAnswers += marked ? 1 : 0;
        }
        if (s.State == 3 || s.State == 12 || s.State == 5)
            lastAnswerState = s.State;
    }
    EXPECT_EQ(markedAnswers, 1);
    EXPECT_EQ(lastAnswerState, 3);
    values.SetDisplayMode(tDispMode_CalMeasureMode);
    ShotOf(&values, QStringLiteral("gl200_measured_values_cal"));
    Form.reset();
}


// The device list keeps a GL200's settings in a file through the GL200's parameter
// editor: a save reads every setting first, a load writes the file back, and a
// write-protected device is told so before anything is asked or sent.
TEST_F(GL200WindowsOnSim, TheDeviceListSavesAndLoadsTheSettingsThroughTheGL200Editor)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    Dialogs.OnUnexpected = [](const TScriptedDialogService::TRequest &r) {
        ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
    };
    QMutex lock;
    QList<int> sent;
    Sim.SetFaultScript([&](int, const THARTFrame &request, int) -> std::optional<THartSimFault> {
        QMutexLocker locker(&lock);
        sent.append(request.Command);
        return std::nullopt;
    });
    const auto takeSent = [&] {
        QMutexLocker locker(&lock);
        return std::exchange(sent, {});
    };
    const auto cleanUp = qScopeGuard([this] { Sim.SetFaultScript({}); });
    ASSERT_TRUE(Idle());
    takeSent();
    Select(0);
    ASSERT_TRUE(List->Action_SaveDeviceSettingsToFile->isEnabled());
    ASSERT_TRUE(List->Action_LoadDeviceSettingsFromFile->isEnabled());

    // The save: the device's tank height of now reaches the file, read just before.
    ModifySim([](THartSimGL200State &s) { s.Params[5] = 2345; });
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("gl200.par"));
    Dialogs.ExpectSaveFile(file);
    List->Action_SaveDeviceSettingsToFile->trigger();
    ASSERT_TRUE(testutil::waitFor([&] { return Idle() && QFile::exists(file); }, 20000));
    const QList<int> read = takeSent();
    EXPECT_TRUE(read.contains(142)) << "the table's point count is read";
    EXPECT_FALSE(read.contains(135)) << "nothing is written";
    EXPECT_FLOAT_EQ(GL200->DeviceParameterHolder()->Parameters()->GetItemByPID(5)->Value(), 2345.0f);

    // The load writes the file's height back.
    ModifySim([](THartSimGL200State &s) { s.Params[5] = 1111; });
    Dialogs.ExpectOpenFile(file);
    Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("download new settings"));
    List->Action_LoadDeviceSettingsFromFile->trigger();
    ASSERT_TRUE(testutil::waitFor([&] { return Idle() && Dialogs.PendingCount() == 0; }, 20000));
    ASSERT_TRUE(testutil::waitFor(
        [&] { return Idle() && Sim.Device(0).State<THartSimGL200State>()->Params.at(5) == 2345.0f; }, 20000));
    takeSent();

    // A write-protected device: the box, and nothing but the status read.
    Sim.ModifyDevice(0, [](THartSimDevice &d) {
        d.State<THartSimGL200State>()->CustomerPassword = QStringLiteral("EUREUREUR");
        d.WriteProtected = true;
    });
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The device is write protected!"));
    List->Action_LoadDeviceSettingsFromFile->trigger();
    ASSERT_TRUE(testutil::waitFor([&] { return Idle() && Dialogs.PendingCount() == 0; }, 20000));
    ASSERT_TRUE(Idle());
    const QList<int> status = takeSent();
    ASSERT_FALSE(status.isEmpty());
    for (int command : status)
        EXPECT_TRUE(command == 15 || command == 48) << command;
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());

    // With the slot empty the list offers neither command on a GL200.
    TFamilyWindowHooks::Instance().SettingsFiles = {};
    List->DeviceListView->setCurrentItem(nullptr);
    Select(0);
    EXPECT_FALSE(List->Action_SaveDeviceSettingsToFile->isEnabled());
    EXPECT_FALSE(List->Action_LoadDeviceSettingsFromFile->isEnabled());
    Form.reset();
}

} // namespace

TEST_F(GL200WindowsOnSim, DeviceSettingsOpensTheGL200WindowWithItsPagesFilledFromTheSimulator)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    ModifySim([](THartSimGL200State &s) {
        s.Params[6] = 250;  // dead zone
        s.Params[9] = 777;  // threshold amplitude
        s.Params[10] = 320; // threshold distance
        s.Params[11] = 1;   // current output: level
    });
    THARTOstGL200PrgWForm *seen = nullptr;
    auto ran = testutil::DriveNextModal(
        [&](QDialog *d) {
            auto *w = qobject_cast<THARTOstGL200PrgWForm *>(d);
            ASSERT_NE(w, nullptr);
            seen = w;
            ASSERT_TRUE(Idle(30000));
            QCoreApplication::processEvents();
            EXPECT_EQ(GL200->DeviceProgWin(), dynamic_cast<IDevProgWindow *>(w));
            EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Ostrand - GL200 QuillonVANE")));
            EXPECT_TRUE(w->ProfileModeOn());
            EXPECT_TRUE(w->BasicAdvancedMode());
            EXPECT_EQ(w->BasicPageControl()->count(), 7);

            // "Application": millimetres of the metric system.
            EXPECT_EQ(w->ApplicationFrm()->CalculationSystem_ComboBox()->currentText(), QStringLiteral("Metric (EU)"));
            EXPECT_EQ(w->ApplicationFrm()->EngineeringUnits_ComboBox()->currentText(), QStringLiteral("mm"));
            // "Measurement configuration".
            EXPECT_FLOAT_EQ(w->MeasureConfigFrm()->GetTankHeight(), 3000.0f);
            EXPECT_FLOAT_EQ(w->MeasureConfigFrm()->GetProbeLength(), 3000.0f);
            EXPECT_FLOAT_EQ(w->MeasureConfigFrm()->GetDeadZone(), 250.0f);
            EXPECT_FLOAT_EQ(w->MeasureConfigFrm()->GetNearBlocking(), 100.0f);
            // "Outputs".
            EXPECT_EQ(w->OutputsFrm()->GetCurrentGeneratorMode_ItemIndex(), 1);
            EXPECT_EQ(w->OutputsFrm()->CurrentGeneratorMode_ComboBox()->currentText(), QStringLiteral("Level"));
            EXPECT_EQ(w->OutputsFrm()->GetErrorDelay_ItemIndex(), 2);
            // "Measurement optimalization".
            EXPECT_FLOAT_EQ(w->MeasureOptimalizeFrm()->GetThresholdAmplitude(), 777.0f);
            EXPECT_FLOAT_EQ(w->MeasureOptimalizeFrm()->GetThresholdDistance(), 320.0f);
            // What the first read brought is no change of the user's.
            EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
            for (int page = 0; page <= 7; ++page) {
                w->SelectTreeItem(page);
                ShotOf(w, QStringLiteral("gl200_prg_page%1").arg(page));
            }
            // The advanced pages too, then back to the basic ones.
            w->SetBasicAdvancedMode(false);
            for (int page = 0; page < w->PageTree()->topLevelItemCount() + 5; ++page) {
                if (!w->TreeItemAt(page))
                    break;
                w->SelectTreeItem(page);
                ShotOf(w, QStringLiteral("gl200_prg_advanced%1").arg(page));
            }
            w->SetBasicAdvancedMode(true);
            // The user's edit: the value in the image, marked for the upload, the settings changed.
            w->MeasureConfigFrm()->DeadZone_SpinEdit()->SetValue(280);
            const TParameterItem *deadZone = GL200->DeviceParameterHolder()->Parameters()->GetItemByPID(6);
            ASSERT_NE(deadZone, nullptr);
            EXPECT_FLOAT_EQ(deadZone->Value(), 280.0f);
            EXPECT_TRUE(deadZone->CheckedForDownloadUpload());
            EXPECT_TRUE(w->IsAnyDevSettingsGroupChanged());
            w->done(THARTGenericPrgWForm::mrNo);
        },
        60000);
    ASSERT_TRUE(RunListCommand(QStringLiteral("Device Settings"), 0));
    ASSERT_TRUE(*ran);
    EXPECT_NE(seen, nullptr);
    ASSERT_TRUE(Idle());
    Form.reset();
}

// The "Displayed" volume unit of the outputs page shows the unit the device holds (its
// volume variable's), the one the application page shows, whichever the current output:
// greyed where the output has no volume. Reading it is no change of the user's.
TEST_F(GL200WindowsOnSim, TheOutputsPageShowsTheVolumeUnitTheDeviceHoldsInEveryOutputMode)
{
    struct TCase
    {
        int OutputMode;
        uint8_t VolumeUnitCode;
        const char *Shown;
        bool Enabled;
    };
    const TCase cases[] = {
        {1, 43, "m3", false},    // level
        {0, 41, "litre", false}, // off
        {2, 19, "m3/h", false},  // distance
        {3, 41, "litre", true},  // volume
        {4, 19, "m3/h", true},   // ullage volume
    };
    Open();
    ASSERT_FALSE(HasFatalFailure());
    for (const TCase &c : cases) {
        SCOPED_TRACE(QStringLiteral("output mode %1, volume unit code %2").arg(c.OutputMode).arg(c.VolumeUnitCode)
                         .toStdString());
        Sim.ModifyDevice(0, [&](THartSimDevice &d) {
            d.State<THartSimGL200State>()->Params[11] = float(c.OutputMode);
            for (THartSimVariable &v : d.Variables)
                if (v.Code == 3 || v.Code == 4)
                    v.Unit = c.VolumeUnitCode;
        });
        auto ran = testutil::DriveNextModal(
            [&](QDialog *d) {
                auto *w = qobject_cast<THARTOstGL200PrgWForm *>(d);
                ASSERT_NE(w, nullptr);
                ASSERT_TRUE(Idle(30000));
                QCoreApplication::processEvents();
                auto *outputs = w->OutputsFrm()->findChild<TMyBaseComboBox *>(QStringLiteral("VolumeUnit_ComboBox"));
                auto *application =
                    w->ApplicationFrm()->findChild<TMyBaseComboBox *>(QStringLiteral("VolumeUnit_ComboBox"));
                ASSERT_NE(outputs, nullptr);
                ASSERT_NE(application, nullptr);
                EXPECT_EQ(application->FieldText(), QString::fromLatin1(c.Shown));
                EXPECT_EQ(outputs->FieldText(), QString::fromLatin1(c.Shown));
                EXPECT_EQ(outputs->isEnabled(), c.Enabled);
                EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
                w->done(THARTGenericPrgWForm::mrNo);
            },
            60000);
        ASSERT_TRUE(RunListCommand(QStringLiteral("Device Settings"), 0));
        ASSERT_TRUE(*ran);
        ASSERT_TRUE(Idle());
    }
}
