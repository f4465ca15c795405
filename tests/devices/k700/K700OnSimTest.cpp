// The KR700 and KV700 engines end to end: the main window, the real network and the
// simulator playing the example set-up k700.json over its pseudo-terminal.

#include "../DeviceRegistryGuard.h"

#include "MainFormOnSim.h"

#include "Chart.h"
#include "ChartAxis.h"
#include "ChartSeries.h"
#include "DevHartOstK700.h"
#include "DeviceRegistry.h"
#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapItems.h"
#include "HARTOstKR700.h"
#include "HARTOstKV700.h"
#include "H7DevAStatusErrorFrame.h"
#include "HARTV7GenAStatusErrors.h"
#include "HartSimK700.h"
#include "K700DeviceData.h"
#include "K700EchoWindows.h"
#include "K700Windows.h"
#include "EchoMapInfoParameters.h"
#include "EchoMapInfoParamItems.h"

#include "DevIdentFrames.h"
#include "EchoListMapFrame.h"
#include "EchoTotalizerSimulationGroups.h"
#include "K700Frames.h"
#include "K700PrgWindows.h"
#include "LoggerFrames.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "TankFlowFrames.h"

#include <QFile>
#include <QLabel>
#include <QTimer>

#include <cmath>

namespace {

constexpr int KR700Row = 0; // address 1
constexpr int KV700Row = 1; // address 2
constexpr int Kx700ProRow = 2;

const QString KR700Class = QStringLiteral("TDev_HARTOstKR700");
const QString KV700Class = QStringLiteral("TDev_HARTOstKV700");
const QString Kx700ProClass = QStringLiteral("TDev_HARTOstKx700Pro");

// A controller that makes a family engine, as the family's controllers will.
template <class TEngine> class TK700TestController : public TDev_HartOstGeneric
{
public:
    using TDev_HartOstGeneric::TDev_HartOstGeneric;
    TEngine *Engine() const { return dynamic_cast<TEngine *>(FDeviceHARTEngine.data()); }

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override { FDeviceHARTEngine = NewObject<TEngine>(AOwner); }
};

// Registers the two test controllers and puts the registry back at its end.
struct TK700Registration : devicetest::TRegistrationGuard
{
    TK700Registration() : TRegistrationGuard({KR700Class, KV700Class}, KeepFactory)
    {
        TDeviceRegistry::RegisterControllerClass<TK700TestController<THART_OstKR700>>(KR700Class);
        TDeviceRegistry::RegisterControllerClass<TK700TestController<THART_OstKV700>>(KV700Class);
    }
};

struct K700OnSim : mainformsim::TMainFormOnSim
{
    void SetUp() override
    {
        TMainFormOnSim::SetUp();
        ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(K700_EXAMPLE_FILE)));
    }
    void Open()
    {
        Create();
        AddNetwork();
        DetectAll(3);
    }
    // Runs the engine's prepared batch to its end.
    bool Run(THART_Generic *aEngine)
    {
        if (!aEngine || aEngine->IsBatchListEmpty())
            return false;
        Net()->StartSingleBatchCommandList(aEngine->Index(), sys_stat_ReadingDeviceData);
        return Idle(20000);
    }
    // The device list with the test controllers (registered by the test), the KR700's
    // engine with polling stopped; null when it is not there.
    THART_OstKR700 *OpenWithIdleKR700()
    {
        Open();
        auto *controller = dynamic_cast<TK700TestController<THART_OstKR700> *>(Controller(KR700Row));
        EXPECT_NE(controller, nullptr);
        StopPolling();
        EXPECT_TRUE(Idle());
        return controller ? controller->Engine() : nullptr;
    }
    // The KR700's echo diagram opened from the device list with the device's echo data
    // read into it; null when a step failed.
    TKR700EchoListMapWForm *OpenKR700EchoDiagram()
    {
        Open();
        auto *controller = dynamic_cast<TDev_HARTOstK700 *>(Controller(KR700Row));
        if (!controller)
            return nullptr;
        THART_OstK700Common *e = controller->Engine();
        StopPolling();
        if (!e->PrepareRdFwVersionReadBatch(false) || !Run(e)
            || !RunListCommand(QStringLiteral("Echo Diagram"), KR700Row))
            return nullptr;
        auto *echo = dynamic_cast<TKR700EchoListMapWForm *>(controller->EchoMapWin());
        if (!echo || !Idle(20000))
            return nullptr;
        TEchoInfoStorageHolder *storage = e->EchoInfoStorageHolder();
        if (storage->EchoMap(0)->Count() == 0) {
            echo->ExecuteRefresh();
            if (!testutil::waitFor([storage] { return storage->EchoMap(0)->Count() > 0; }, 20000) || !Idle(20000))
                return nullptr;
        }
        return echo;
    }
    // The device's state in the simulator by its address.
    THartSimDevice SimDevice(int aAddress)
    {
        for (int i = 0; i < 3; ++i)
            if (Sim.Device(i).PollingAddress == aAddress)
                return Sim.Device(i);
        return THartSimDevice{};
    }
};

TEST_F(K700OnSim, DetectFindsTheThreeDevicesAndTheKR700AndKV700GetTheirControllers)
{
    Open();
    const char *tags[] = {"KR-701", "KV-702", "KX-703"};
    const QString classes[] = {KR700Class, KV700Class, Kx700ProClass};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(List->Row(row)->text(TNodeListForm::colTag), QString::fromLatin1(tags[row]));
        TDev_HartGeneric *controller = Controller(row);
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(TDeviceRegistry::IntendedClassName(controller->DeviceHARTEngine()->GetDeviceIDData()), classes[row]);
        const char *names[] = {"OstKR700_Device", "OstKV700_Device", "OstKx700Pro_Device"};
        EXPECT_EQ(controller->GetClassName(), QString::fromLatin1(names[row]));
    }
}

TEST_F(K700OnSim, AKR700ReadsItsFirmwareValuesEchoDataSimulationAndTotaliser)
{
    TK700Registration registration;
    THART_OstKR700 *e = OpenWithIdleKR700();
    ASSERT_NE(e, nullptr);

    // The firmware read sets the gates: firmware 130 has them all.
    ASSERT_TRUE(e->PrepareRdFwVersionReadBatch(false));
    ASSERT_TRUE(Run(e));
    EXPECT_EQ(e->GetParam(96).Value, 130.0);
    EXPECT_TRUE(e->IsDevSupportedKozelMeresMod());
    EXPECT_TRUE(e->IsSimulationModeSupported());
    EXPECT_EQ(e->DeviceIdentData()->DevFwInfo().MainCFwVer.MinorVer, 30);

    // Polling fills the block.
    e->PrepareMeasBatch();
    ASSERT_TRUE(Run(e));
    EXPECT_FLOAT_EQ(e->GetMeasBlock()->PV(), 3.4f);

    // The echo read: list, maps from the example's echo keys, 141, the measured distance.
    ASSERT_TRUE(e->PrepareReadSupportedEchoListAndMapsReadBatch(false, false, false, false, true));
    ASSERT_TRUE(Run(e));
    TEchoInfoStorageHolder *storage = e->EchoInfoStorageHolder();
    EXPECT_EQ(storage->EchoList()->Count(), 2);
    EXPECT_EQ(storage->EchoMap(0)->Count(), 640);
    EXPECT_NE(storage->EchoList()->SelectedPeakItem(), nullptr);
    EXPECT_TRUE(storage->MDistValueValid());
    EXPECT_EQ(storage->MDistValue(), e->VariablesExtHolder()->DistValue());
    EXPECT_GT(e->VariablesExtHolder()->DistValue(), 0.0);

    // Simulation: entered (bit 5), read back, left.
    ASSERT_TRUE(e->PrepareEnterExitSimulationMode(2, 30, 1.5f, 4.0f));
    ASSERT_TRUE(Run(e));
    EXPECT_TRUE(e->SimulationIsActive());
    EXPECT_FLOAT_EQ(e->GetMeasBlock()->PV(), 1.5f);
    e->SetParam(86, 0);
    ASSERT_TRUE(e->PrepareReadSimulationParameters());
    ASSERT_TRUE(Run(e));
    EXPECT_EQ(e->GetParam(84).Value, 2.0);
    EXPECT_EQ(e->GetParam(86).Value, 1.5);
    ASSERT_TRUE(e->PrepareExitSimulationMode());
    ASSERT_TRUE(Run(e));
    EXPECT_FALSE(e->SimulationIsActive());
    EXPECT_EQ(e->GetParam(85).Value, 30.0);

    // TOT1 cleared on the device.
    ASSERT_GT(SimDevice(1).State<THartSimK700State>()->Tot1, 0.0);
    e->PrepareTOT1ClearBatch();
    ASSERT_TRUE(Run(e));
    EXPECT_EQ(SimDevice(1).State<THartSimK700State>()->Tot1, 0.0);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    Form.reset();
}

// The engine reads the personality's echo data (list, maps, info items, 141) and the
// echo window over its storage draws them: the map, the list triangles with the selected
// peak, and the staircase of the device's four-digit threshold code P34.
TEST_F(K700OnSim, AKR700sEchoReadDrawsTheMapTheListTrianglesAndTheStaircase)
{
    TK700Registration registration;
    THART_OstKR700 *e = OpenWithIdleKR700();
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->PrepareRdFwVersionReadBatch(false));
    ASSERT_TRUE(Run(e));
    ASSERT_TRUE(e->PrepareReadSupportedEchoListAndMapsReadBatch(false, false, false, false, true));
    ASSERT_TRUE(Run(e));
    TEchoInfoStorageHolder *storage = e->EchoInfoStorageHolder();
    ASSERT_GT(storage->EchoMap(0)->Count(), 0);

    auto window = std::make_unique<TKR700EchoListMapWForm>();
    window->Init();
    window->SetEchoInfoStorageHolder(storage);
    TChart *chart = window->EchoListMapChart();
    EXPECT_GT(chart->Series(2)->Count(), 0);
    TChartSeries *marks = chart->Series(5);
    ASSERT_EQ(marks->Count(), storage->EchoList()->Count());
    bool selected = false;
    for (int i = 0; i < marks->Count(); ++i)
        selected = selected || marks->Label(i).contains(QStringLiteral("Selected peak"));
    EXPECT_TRUE(selected);
    EXPECT_GT(chart->Series(3)->Count(), 0);
    window.reset();
    Form.reset();
}

TEST_F(K700OnSim, AKV700InCalibrationOperationPollsItsTestBlockAndTheSelectedPeaksPair)
{
    TK700Registration registration;
    Open();
    auto *controller = dynamic_cast<TK700TestController<THART_OstKV700> *>(Controller(KV700Row));
    ASSERT_NE(controller, nullptr);
    THART_OstKV700 *e = controller->Engine();
    ASSERT_NE(e, nullptr);
    StopPolling();
    ASSERT_TRUE(Idle());

    e->SetDeviceCalUzemMod(true);
    e->SetEnabledReadEchomapAtPolling(true, -2);
    e->PrepareMeasBatch();
    const int before = Asked(1);
    ASSERT_TRUE(Run(e));
    EXPECT_GE(Asked(1) - before, 3); // pair 0, the peak's pair, 148
    // The example's selected peak is its second echo: pair 2 came with the list.
    EXPECT_EQ(e->CalOperation().EchomapAktSPIndex(), 1);
    TEchoListItems *list = e->EchoInfoStorageHolder()->EchoList();
    ASSERT_EQ(list->Count(), 3);
    EXPECT_FLOAT_EQ(float(list->GetItem(1)->DistValue()), 4.9f);
    EXPECT_FALSE(e->EchoInfoStorageHolder()->RefreshFlag());

    // Factory calibration with a fixed current through P8/P12, then through command 40:
    // command 3 shows it. Leaving it writes P12 = 0 inside calibration mode.
    e->SetDeviceCalUzemMod(false);
    e->PrepareEnterFactoryCalModeWithFixCurrentMode(12.5f);
    ASSERT_TRUE(Run(e));
    EXPECT_FLOAT_EQ(SimDevice(2).FixedCurrent, 12.5f);
    EXPECT_EQ(SimDevice(2).Maker->RemoteMode, 85);
    EXPECT_EQ(SimDevice(2).Maker->LastLoadDefaultMode, 1);
    e->ClearBatchList();
    e->AddBatchItem([e] { return e->RdCurrAndFourDVar(); });
    ASSERT_TRUE(Run(e));
    EXPECT_FLOAT_EQ(e->GetMeasBlock()->Current(), 12.5f);
    e->PrepareExitFixCurrentMode();
    ASSERT_TRUE(Run(e));
    EXPECT_FLOAT_EQ(SimDevice(2).FixedCurrent, 0.0f);

    // Command 40 needs the loop current enabled (a HART 7 device away from address 0).
    Sim.ModifyDevice(1, [](THartSimDevice &d) { d.LoopCurrentMode = 1; });
    e->SetEnabledUseCmd040AtFixCurrentMode(true);
    e->PrepareEnterFixCurrentMode(8.25f);
    ASSERT_TRUE(Run(e));
    e->ClearBatchList();
    e->AddBatchItem([e] { return e->RdCurrAndFourDVar(); });
    ASSERT_TRUE(Run(e));
    EXPECT_FLOAT_EQ(e->GetMeasBlock()->Current(), 8.25f);
    // NaN is no current: 0 goes to the device.
    e->PrepareEnterFixCurrentMode(NAN);
    ASSERT_TRUE(Run(e));
    EXPECT_FLOAT_EQ(SimDevice(2).FixedCurrent, 0.0f);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    Form.reset();
}

// A KR700 or KV700 through the program's own registration: the echo diagram from the
// device list reads and draws the simulator's echo data, polling feeds the measurement
// and trend windows, and the status window shows the family's status.
template <class TEchoWin, class TMeasWin, class TTrendWin, class TStatusWin>
void EchoDiagramMeasurementTrendAndStatusFromTheDeviceList(K700OnSim &t, int aRow, const QString &aShotName)
{
    t.Open();
    auto *controller = dynamic_cast<TDev_HARTOstK700 *>(t.Controller(aRow));
    ASSERT_NE(controller, nullptr);
    THART_OstK700Common *e = controller->Engine();
    t.StopPolling();
    ASSERT_TRUE(t.Idle());
    ASSERT_TRUE(e->PrepareRdFwVersionReadBatch(false)); // the example's firmware has page mode
    ASSERT_TRUE(t.Run(e));

    ASSERT_TRUE(t.RunListCommand(QStringLiteral("Echo Diagram"), aRow));
    auto *echo = dynamic_cast<TEchoWin *>(controller->EchoMapWin());
    ASSERT_NE(echo, nullptr);
    EXPECT_TRUE(echo->isVisible());
    ASSERT_TRUE(t.Idle(20000));
    if (e->EchoInfoStorageHolder()->EchoMap(0)->Count() == 0) {
        echo->ExecuteRefresh();
        ASSERT_TRUE(testutil::waitFor([e] { return e->EchoInfoStorageHolder()->EchoMap(0)->Count() > 0; }, 20000));
        ASSERT_TRUE(t.Idle(20000));
    }
    TChart *chart = echo->EchoListMapChart();
    EXPECT_GT(chart->Series(2)->Count(), 0);
    const int marks = chart->Series(5)->Count();
    ASSERT_EQ(marks, e->EchoInfoStorageHolder()->EchoList()->Count());
    bool selected = false;
    for (int i = 0; i < marks; ++i)
        selected = selected || chart->Series(5)->Label(i).contains(QStringLiteral("Selected peak"));
    EXPECT_TRUE(selected);
    // The example's four-digit threshold code (P34) draws the staircase.
    EXPECT_GT(chart->Series(3)->Count(), 0);
    const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR");
    if (!dir.isEmpty())
        echo->grab().save(QStringLiteral("%1/%2_echo_window_on_sim.png").arg(dir, aShotName));
    const int requests = t.Asked(aRow);
    echo->ExecuteRefresh();
    EXPECT_TRUE(testutil::waitFor([&] { return t.Asked(aRow) > requests; }, 10000));
    ASSERT_TRUE(t.Idle(20000));

    echo->close();
    auto *meas = dynamic_cast<TMeasWin *>(controller->ShowDevMeasWin(0, 0, 420, 320));
    ASSERT_NE(meas, nullptr);
    auto *trend = dynamic_cast<TTrendWin *>(controller->ShowDevTrendWin());
    ASSERT_NE(trend, nullptr);
    t.List->Row(aRow)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(t.RunListCommand(QStringLiteral("Polling"), aRow));
    EXPECT_TRUE(testutil::waitFor([trend] { return trend->TrendChart()->Series(0)->Count() >= 2; }, 20000));
    EXPECT_TRUE(meas->PrimaryValueStaticText->text().endsWith(QStringLiteral(" m")))
        << meas->PrimaryValueStaticText->text().toStdString();
    t.StopPolling();
    ASSERT_TRUE(t.Idle());

    t.Select(aRow);
    t.List->DeviceListViewPopupMenuPopup(); // the row's context menu enables its commands
    ASSERT_TRUE(t.RunListCommand(QStringLiteral("Show Device Status Window"), aRow));
    auto *status = dynamic_cast<TStatusWin *>(controller->DeviceStatusWin());
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->StatusFrame()->DeviceErrorAndStatus(),
              static_cast<TBaseStatusAndErrorHolder *>(e->GetAdditionalDevStatusAndError()));
    if (!dir.isEmpty()) {
        meas->grab().save(QStringLiteral("%1/%2_meas_window_on_sim.png").arg(dir, aShotName));
        trend->grab().save(QStringLiteral("%1/%2_trend_window_on_sim.png").arg(dir, aShotName));
        status->grab().save(QStringLiteral("%1/%2_status_window_on_sim.png").arg(dir, aShotName));
    }
    controller->CloseDevStatusWin();
    t.Form.reset();
}

TEST_F(K700OnSim, TheKR700sEchoDiagramMeasurementAndTrendWindowsOpenFromTheDeviceList)
{
    EchoDiagramMeasurementTrendAndStatusFromTheDeviceList<TKR700EchoListMapWForm, THARTOstKR700MeasWForm,
                                                          THARTOstKR700TrendWindow, TOstKR700DeviceStatusANDErrorForm>(
        *this, KR700Row, QStringLiteral("kr700"));
}

TEST_F(K700OnSim, TheKV700sEchoDiagramMeasurementAndTrendWindowsOpenFromTheDeviceList)
{
    EchoDiagramMeasurementTrendAndStatusFromTheDeviceList<TKV700EchoListMapWForm, THARTOstKV700MeasWForm,
                                                          THARTOstKV700TrendWindow, TOstKV700DeviceStatusANDErrorForm>(
        *this, KV700Row, QStringLiteral("kv700"));
}


// Flips one digit of the text after aMarker, so that the file's checksum no longer
// matches; false when the file has no such text.
bool DamageAfter(const QString &aFile, const QByteArray &aMarker)
{
    QFile in(aFile);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = in.readAll();
    in.close();
    const qsizetype at = bytes.indexOf(aMarker);
    if (at < 0)
        return false;
    qsizetype digit = at + aMarker.size();
    while (digit < bytes.size() && !std::isdigit(static_cast<unsigned char>(bytes.at(digit))))
        ++digit;
    if (digit >= bytes.size())
        return false;
    bytes[digit] = bytes.at(digit) == '1' ? '2' : '1';
    QFile out(aFile);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    return out.write(bytes) == bytes.size();
}

void ShotEveryPage(THARTOstKR700PrgWForm *w, const QString &aMember)
{
    const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR");
    if (dir.isEmpty())
        return;
    w->SetUserSecurityLevel(127);
    w->SetBasicAdvancedMode(true);
    for (int i = 0; i < w->BasicPageControl()->count(); ++i) {
        w->BasicPageControl()->setCurrentIndex(i);
        QCoreApplication::processEvents();
        w->grab().save(QStringLiteral("%1/%2_onsim_prg_basic_%3.png").arg(dir, aMember).arg(i));
    }
    w->SetBasicAdvancedMode(false);
    const QList<QWidget *> pages{w->Page(THARTGenericPrgWForm::pg_Device), w->EchoMapPage(), w->ErrorMaskPage(),
                                 w->SpecialPage()};
    for (int i = 0; i < pages.size(); ++i) {
        w->PageControl()->setCurrentWidget(pages[i]);
        QCoreApplication::processEvents();
        w->grab().save(QStringLiteral("%1/%2_onsim_prg_page_%3.png").arg(dir, aMember).arg(i));
    }
    w->SetUserSecurityLevel(51);
}

// What differs between the two members' windows over the example's devices.
struct TK700WindowCase
{
    int Row;
    bool KV700;
    bool ByDateCell; // opened by a double-click on the row's Date cell, else by Device Settings
    const char *Caption;
    const char *Software;
    const char *Hardware;
    const char *Member;
};

// Device Settings (or a double-click on the Date cell) opens the member's window through
// its controller, which reads the device: the profile pages show the simulator's values.
// A changed damping is uploaded and the simulator holds it. A damaged settings file and
// a damaged echo file are refused with their messages and change nothing. Activate
// simulation reaches the device, and the KR700's measurement window blinks its notice.
void TheProgrammingWindowShowsTheDeviceAndUploadsADamping(K700OnSim &t, const TK700WindowCase &c)
{
    t.Open();
    auto *controller = dynamic_cast<TDev_HARTOstK700 *>(t.Controller(c.Row));
    ASSERT_NE(controller, nullptr);
    t.StopPolling();
    const THartSimDevice before = t.SimDevice(c.Row + 1);
    const double damping = before.Maker->Parameters.at(20).Value;
    ASSERT_GT(damping, 0.0);
    QTemporaryDir files;
    const QString settings = files.filePath(QStringLiteral("k700.par"));
    const QString echoFile = files.filePath(QStringLiteral("k700.dat"));
    bool checked = false;
    auto ran = testutil::DriveNextModal(
        [&](QDialog *d) {
            auto *w = dynamic_cast<THARTOstKR700PrgWForm *>(d);
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(t.Idle(30000));
            QCoreApplication::processEvents();
            EXPECT_EQ(qobject_cast<THARTOstKV700PrgWForm *>(w) != nullptr, c.KV700);
            EXPECT_EQ(w->windowTitle(), QString::fromLatin1(c.Caption));
            EXPECT_EQ(w->DeviceInfoBox()->DeviceSW_Version(), QString::fromLatin1(c.Software));
            EXPECT_EQ(w->DeviceInfoBox()->DeviceHW_Version(), QString::fromLatin1(c.Hardware));
            // The KV700 has the base flow page, the KR700 its own.
            EXPECT_EQ(w->BaseAramlasMeresFrm() != nullptr, c.KV700);
            EXPECT_EQ(w->AramlasMeresFrm() != nullptr, !c.KV700);

            // The profile pages show what the device holds.
            const auto &p = before.Maker->Parameters;
            EXPECT_EQ(w->MeasureConfigFrm()->MeasurementModeIndex(), int(p.at(1).Value));
            EXPECT_FLOAT_EQ(w->MeasureConfigFrm()->P4_Value(), float(p.at(4).Value));
            EXPECT_EQ(w->MeasureOptimalizeFrm()->Damping_SpinEdit()->IntegerValue(), int(damping));
            EXPECT_EQ(w->MeasureOptimalizeFrm()->TartgetTrackingSpeed_ItemIndex(), int(p.at(24).Value));
            EXPECT_FLOAT_EQ(w->MeasureOptimalizeFrm()->LevelElevationRate(), float(p.at(26).Value));
            EXPECT_FLOAT_EQ(w->MeasureOptimalizeFrm()->SoundVelocityAt20C(), float(p.at(31).Value));
            EXPECT_FLOAT_EQ(w->OutputsFrm()->RelayMeghuzasiErtek(), float(p.at(14).Value));
            EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
            ShotEveryPage(w, QString::fromLatin1(c.Member));

            // A settings file damaged after its save is refused; the parameters stay.
            t.Dialogs.ExpectSaveFile(settings);
            t.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("saved successfully"));
            w->SaveToFileAction()->trigger();
            ASSERT_TRUE(QFile::exists(settings));
            ASSERT_TRUE(DamageAfter(settings, "<CRC_Checksum>"));
            TParameterItem *p20 = w->ParameterHolder()->Parameters()->GetItemByPID(20);
            ASSERT_NE(p20, nullptr);
            t.Dialogs.ExpectOpenFile(settings);
            t.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("checksum"));
            w->LoadFromFileAction()->trigger();
            EXPECT_FALSE(w->GetLastDevSettingsLoadFromFileIsOk());
            EXPECT_FLOAT_EQ(p20->Value(), float(damping));
            EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
            EXPECT_FALSE(w->SendGomb()->isEnabled());

            // The echo page's Get, then a damaged echo file through the page's frame.
            THART_OstK700Common *e = w->K700Engine();
            w->EchoFrameGetClick(TEchoListMapFrame::ModeReadOnce);
            ASSERT_TRUE(t.Idle(20000));
            TEchoInfoStorageHolder *storage = e->EchoInfoStorageHolder();
            const int echoes = storage->EchoList()->Count();
            ASSERT_GT(echoes, 0);
            const double firstEcho = storage->EchoList()->GetItem(0)->DistValue();
            ASSERT_GT(storage->SaveToFile(echoFile, false, true), 0);
            ASSERT_TRUE(DamageAfter(echoFile, "ItemsData"));
            t.Dialogs.ExpectOpenFile(echoFile);
            t.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("incorrect checksum"));
            w->EchoListMapFrame()->Action(QStringLiteral("Action_EchoLoadFromFile"))->trigger();
            EXPECT_EQ(storage->EchoList()->Count(), echoes);
            EXPECT_DOUBLE_EQ(storage->EchoList()->GetItem(0)->DistValue(), firstEcho);

            // The user's damping, uploaded.
            w->MeasureOptimalizeFrm()->Damping_SpinEdit()->SetValue(damping + 15);
            EXPECT_FLOAT_EQ(p20->Value(), float(damping + 15));
            EXPECT_TRUE(w->IsAnyDevSettingsGroupChanged());
            ASSERT_TRUE(w->SendGomb()->isEnabled());
            t.Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
            w->SendGomb()->click();
            ASSERT_TRUE(t.Idle(20000));
            QCoreApplication::processEvents();
            EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());

            // Simulation on, as the user switches it: lower trip point P86, upper P87. The
            // group shows as the level changes to 17.
            w->SetUserSecurityLevel(51);
            w->SetUserSecurityLevel(17);
            ASSERT_TRUE(w->SimulationGroupShown());
            w->SzimulaciosFrm()->SetSimMode(1);
            w->SzimulaciosFrm()->SetSimCycleTime(20);
            w->SzimulaciosFrm()->SetSimLowerValue(1.5);
            w->SzimulaciosFrm()->SetSimUpperValue(6.5);
            w->SimulationModeOnGomb()->click();
            ASSERT_TRUE(t.Idle(20000));
            checked = true;
            w->done(THARTGenericPrgWForm::mrNo);
        },
        90000);
    if (c.ByDateCell)
        t.DoubleClick(c.Row, TNodeListForm::colDate);
    else
        ASSERT_TRUE(t.RunListCommand(QStringLiteral("Device Settings"), c.Row));
    ASSERT_TRUE(*ran);
    ASSERT_TRUE(checked);
    ASSERT_TRUE(t.Idle());
    const THartSimDevice after = t.SimDevice(c.Row + 1);
    EXPECT_DOUBLE_EQ(after.Maker->Parameters.at(20).Value, damping + 15);
    EXPECT_DOUBLE_EQ(after.Maker->Parameters.at(86).Value, 1.5);
    EXPECT_DOUBLE_EQ(after.Maker->Parameters.at(87).Value, 6.5);
    EXPECT_NE(after.Maker->StatusBits & hartost::stSimulation, 0);

    // Measuring window On while the device simulates: the KR700's notice blinks.
    t.Select(c.Row);
    t.List->DeviceListViewPopupMenuPopup(); // the row's context menu enables its commands
    ASSERT_TRUE(t.RunListCommand(QStringLiteral("Measuring window On"), c.Row));
    t.List->Row(c.Row)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(t.RunListCommand(QStringLiteral("Polling"), c.Row));
    ASSERT_TRUE(testutil::waitFor([controller] { return controller->DeviceMeasWin() != nullptr; }, 20000));
    auto *meas = dynamic_cast<THARTOstKR700MeasWForm *>(controller->DeviceMeasWin());
    ASSERT_NE(meas, nullptr);
    if (c.KV700) {
        EXPECT_EQ(meas->SimModeOnBlinkingInfoMsgLabel, nullptr);
    } else {
        ASSERT_NE(meas->SimModeOnBlinkingInfoMsgLabel, nullptr);
        EXPECT_TRUE(testutil::waitFor([meas] { return meas->BlinkingTimer->isActive(); }, 20000));
        EXPECT_EQ(meas->SimModeOnBlinkingInfoMsgLabel->text(), QStringLiteral("Simulation mode active!"));
        EXPECT_TRUE(testutil::waitFor([meas] { return meas->SimModeOnBlinkingInfoMsgLabel->isVisible(); }, 5000));
        if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty())
            meas->grab().save(QStringLiteral("%1/kr700_meas_window_simulating.png").arg(dir));
    }
    t.StopPolling();
    EXPECT_TRUE(t.Dialogs.AllAnsweredAsScripted());
    for (const auto &r : t.Dialogs.Unexpected())
        ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
    t.Form.reset();
}

TEST_F(K700OnSim, DeviceSettingsShowsTheKR700sProfileAndUploadsAChangedDamping)
{
    TheProgrammingWindowShowsTheDeviceAndUploadsADamping(
        *this, {KR700Row, false, false, "Ostrand KR700 - Calder VANE", "0:1.30 (1.2 : 0.3)", "2468", "kr700"});
}

TEST_F(K700OnSim, TheKV700sDateCellOpensItsWindowWhichShowsTheProfileAndUploadsAChangedDamping)
{
    TheProgrammingWindowShowsTheDeviceAndUploadsADamping(
        *this, {KV700Row, true, true, "Ostrand KV700 - Sorrel VANE", "1:3.02 (1.2 : 0.3)", "c567", "kv700"});
}

// A 141 reply cut short ends the echo read in the device list's error question; the
// echo window keeps what it showed.
TEST_F(K700OnSim, AShort141ReplyEndsTheEchoReadInTheErrorQuestionAndTheEchoWindowKeepsItsData)
{
    TKR700EchoListMapWForm *echo = OpenKR700EchoDiagram();
    ASSERT_NE(echo, nullptr);
    TEchoInfoStorageHolder *storage =
        dynamic_cast<TDev_HARTOstK700 *>(Controller(KR700Row))->Engine()->EchoInfoStorageHolder();
    const int echoes = storage->EchoList()->Count();
    const int samples = storage->EchoMap(0)->Count();
    const int drawn = echo->EchoListMapChart()->Series(2)->Count();
    ASSERT_GT(echoes, 0);
    const double firstEcho = storage->EchoList()->GetItem(0)->DistValue();

    const int before = Asked(KR700Row, 141);
    Sim.ModifyDevice(KR700Row, [](THartSimDevice &d) { d.Faults[141].TruncateBytes = 1; });
    Dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("Error: "));
    echo->ExecuteRefresh();
    ASSERT_TRUE(testutil::waitFor([&] { return Asked(KR700Row, 141) > before; }, 20000));
    ASSERT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0; }, 20000));
    ASSERT_TRUE(Idle(20000));
    QCoreApplication::processEvents();
    EXPECT_EQ(storage->EchoList()->Count(), echoes);
    EXPECT_DOUBLE_EQ(storage->EchoList()->GetItem(0)->DistValue(), firstEcho);
    EXPECT_EQ(storage->EchoMap(0)->Count(), samples);
    EXPECT_EQ(echo->EchoListMapChart()->Series(2)->Count(), drawn);
    Sim.ModifyDevice(KR700Row, [](THartSimDevice &d) { d.Faults.clear(); });
    for (const auto &r : Dialogs.Unexpected())
        ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    echo->close();
    Form.reset();
}

// The echo diagram marks each echo of the device's list (6.600 m and 9.100 m) at that
// distance on the chart's distance axis, within one pixel.
TEST_F(K700OnSim, TheEchoDiagramMarksEachEchoOfTheListAtItsDistance)
{
    TKR700EchoListMapWForm *echo = OpenKR700EchoDiagram();
    ASSERT_NE(echo, nullptr);
    echo->resize(1200, 700);
    echo->show();
    QCoreApplication::processEvents();
    TEchoListItems *list =
        dynamic_cast<TDev_HARTOstK700 *>(Controller(KR700Row))->Engine()->EchoInfoStorageHolder()->EchoList();
    ASSERT_EQ(list->Count(), 2);
    const double distances[] = {6.6, 9.1};
    TChart *chart = echo->EchoListMapChart();
    TChartSeries *marks = chart->Series(5);
    ASSERT_EQ(marks->Count(), 2);
    TChartAxis *axis = chart->BottomAxis();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(list->GetItem(i)->DistValue(), distances[i], 1e-4);
        EXPECT_NEAR(axis->CalcPosValue(marks->XValue(i)), axis->CalcPosValue(distances[i]), 1.0)
            << "marked at " << marks->XValue(i) << " m";
    }
    echo->close();
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    Form.reset();
}

} // namespace

