// The GL900 end to end through the program's own registration: the main window, the
// real network and the simulator playing tools/hartsim/examples/gl900.json (a GL900 at
// address 3 with a second output and a relay, interface operation, the custom unit and
// negative echo samples). Each window is opened where a user opens it.
// VERIMO_SCREENSHOT_DIR, when set, receives pictures.

#include "MainFormOnSimRows.h"

#include "../echo_common/EchoMaskDragSteps.h"

#include "Chart.h"
#include "ChartSeries.h"
#include "DevHartOstGL900.h"
#include "DevIdentDataHolder.h"
#include "DeviceParameterEditorAndViewerForms.h"
#include "DeviceRegistry.h"
#include "EchoInfoStorageHolder.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapItems.h"
#include "GL900DeviceData.h"
#include "GL900EchoWindows.h"
#include "GL900HRPManagementDataHolders.h"
#include "GL900Windows.h"
#include "H7DevAStatusErrorFrame.h"
#include "HARTOstGL900.h"
#include "HWDiagnosticDataHolders.h"
#include "HartSimGL900.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "ParameterSaveAndLoaders.h"
#include "StatusBitCheckList.h"
#include "ThresholdCurveDescriptor.h"
#include "ThresholdMapItems.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace gl900onmainformtest {

constexpr int GL900Row = 0;

struct GL900OnMainForm : mainformsim::TMainFormOnSimRows
{
    void SetUp() override
    {
        TMainFormOnSim::SetUp();
        ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(GL900_EXAMPLE_FILE)));
    }
    // The device list with the GL900 found and the line idle.
    TDev_HARTOstGL900 *Open()
    {
        Create();
        AddNetwork();
        DetectAll(1);
        EXPECT_TRUE(Idle(30000));
        return dynamic_cast<TDev_HARTOstGL900 *>(Controller(GL900Row));
    }
    // Runs the engine's prepared batch to its end.
    bool Run(THART_Generic *aEngine)
    {
        if (!aEngine || aEngine->IsBatchListEmpty())
            return false;
        Net()->StartSingleBatchCommandList(aEngine->Index(), sys_stat_ReadingDeviceData);
        return Idle(20000);
    }
    // The echo diagram from the device list, with echo map 0 read.
    TGL900EchoListMapWForm *OpenEchoDiagram(TDev_HARTOstGL900 *aGL900)
    {
        EXPECT_TRUE(RunListCommand(QStringLiteral("Echo Diagram"), GL900Row));
        auto *echo = dynamic_cast<TGL900EchoListMapWForm *>(aGL900->EchoMapWin());
        EXPECT_NE(echo, nullptr);
        if (!echo)
            return nullptr;
        EXPECT_TRUE(echo->isVisible());
        EXPECT_TRUE(Idle(30000));
        TEchoInfoStorageHolder *storage = aGL900->Engine()->EchoInfoStorageHolder();
        const int before = Asked(GL900Row);
        echo->ExecuteRefresh();
        EXPECT_TRUE(testutil::waitFor([&] { return Asked(GL900Row) > before; }, 10000));
        EXPECT_TRUE(Idle(30000));
        QCoreApplication::processEvents();
        EXPECT_GT(storage->EchoMap(0)->Count(), 0);
        return echo;
    }
};

TEST_F(GL900OnMainForm, DetectAllFindsTheGL900AndTheRegistryGivesItsObject)
{
    TDev_HARTOstGL900 *gl900 = Open();
    ASSERT_NE(gl900, nullptr) << Controller(GL900Row)->metaObject()->className();
    EXPECT_EQ(List->Row(GL900Row)->text(TNodeListForm::colTag), QStringLiteral("GL-900"));
    EXPECT_EQ(TDeviceRegistry::IntendedClassName(gl900->DeviceHARTEngine()->GetDeviceIDData()),
              QStringLiteral("TDev_HARTOstGL900"));
    ASSERT_NE(gl900->Engine(), nullptr);
    EXPECT_EQ(gl900->Engine()->GetDeviceIDData().Saddress, 3);
    Shot(Form.get(), QStringLiteral("gl900-device-list.png"));
    Form.reset();
}

// Measuring window On and Trend On from the row's menu, then polling: PV, SV and level
// in the measurement window, and the trend draws the SV series.
TEST_F(GL900OnMainForm, PollingShowsPVSVAndLevelAndTheTrendDrawsTheSV)
{
    TDev_HARTOstGL900 *gl900 = Open();
    ASSERT_NE(gl900, nullptr);
    StopPolling();
    ASSERT_TRUE(RunRowCommand(QStringLiteral("Measuring window On"), GL900Row));
    ASSERT_TRUE(RunRowCommand(QStringLiteral("Trend On"), GL900Row));
    auto *trend = dynamic_cast<THARTOstGL900TrendWindow *>(gl900->DeviceTrendWin());
    ASSERT_NE(trend, nullptr);
    TChart *chart = trend->TrendChart();
    ASSERT_EQ(chart->SeriesCount(), 4);
    ASSERT_TRUE(PollUntil(GL900Row, [&] {
        return gl900->DeviceMeasWin() && chart->Series(0)->Count() >= 2 && chart->Series(3)->Count() >= 2;
    })) << chart->Series(0)->Count() << " " << chart->Series(3)->Count();
    auto *meas = dynamic_cast<THARTOstGL900MeasWForm *>(gl900->DeviceMeasWin());
    ASSERT_NE(meas, nullptr);
    ASSERT_TRUE(testutil::waitFor([meas] { return meas->LevelValueStaticText->text() != QStringLiteral("-"); }));
    EXPECT_EQ(meas->PrimaryValueStaticText->text(), QStringLiteral("4.200 m"));
    EXPECT_TRUE(meas->SecondaryValueStaticText->isVisible());
    EXPECT_TRUE(meas->SecondaryValueStaticText->text().startsWith(QStringLiteral("4.200")))
        << meas->SecondaryValueStaticText->text().toStdString();
    EXPECT_TRUE(meas->SecondaryValueStaticText->toolTip().isEmpty());
    EXPECT_TRUE(meas->LevelValueStaticText->text().startsWith(QStringLiteral("4.2000")))
        << meas->LevelValueStaticText->text().toStdString();
    EXPECT_TRUE(trend->SECVALStaticText->text().startsWith(QStringLiteral("4.200")))
        << trend->SECVALStaticText->text().toStdString();
    EXPECT_NEAR(chart->Series(3)->YValue(chart->Series(3)->Count() - 1), 4.2, 1e-6);
    Shot(meas, QStringLiteral("gl900-meas-window.png"));
    Shot(trend, QStringLiteral("gl900-trend-window.png"));
    StopPolling();
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    Form.reset();
}

// An error the device reports (bit 7, the GL900's own text) shows in the status window
// opened from the measurement window's box and from Show Device Status Window.
TEST_F(GL900OnMainForm, TheStatusWindowShowsTheSimulatedError)
{
    TDev_HARTOstGL900 *gl900 = Open();
    ASSERT_NE(gl900, nullptr);
    StopPolling();
    Sim.ModifyDevice(GL900Row, [](THartSimDevice &d) { d.Maker->ErrorWord = 1u << 7; });
    ASSERT_TRUE(RunRowCommand(QStringLiteral("Measuring window On"), GL900Row));
    ASSERT_TRUE(PollUntil(GL900Row, [gl900] { return gl900->DeviceMeasWin() != nullptr; }));
    auto *meas = dynamic_cast<THARTOstGL900MeasWForm *>(gl900->DeviceMeasWin());
    ASSERT_NE(meas, nullptr);
    meas->ShowDeviceStatusCheckBox->click();
    ASSERT_TRUE(testutil::waitFor([gl900] { return gl900->DeviceStatusWin() != nullptr; }, 5000));
    auto *status = dynamic_cast<TOstGL900DeviceStatusANDErrorForm *>(gl900->DeviceStatusWin());
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(testutil::waitFor([status] { return status->ErrorList()->IsChecked(7); }, 20000));
    EXPECT_EQ(status->ErrorList()->ItemTexts().value(7), QStringLiteral("EEProm was initialized, Factory defaulted"));
    EXPECT_EQ(status->ErrorList()->PaintedColor(7), clYellow);
    EXPECT_FALSE(status->ErrorList()->IsChecked(13));
    EXPECT_EQ(status->StatusFrame()->DeviceErrorAndStatus(),
              static_cast<TBaseStatusAndErrorHolder *>(gl900->Engine()->AdditionalDevStatusAndError()));
    Shot(status, QStringLiteral("gl900-status-window.png"));
    StopPolling();
    gl900->CloseDevStatusWin();
    EXPECT_EQ(gl900->DeviceStatusWin(), nullptr);

    ASSERT_TRUE(RunRowCommand(QStringLiteral("Show Device Status Window"), GL900Row));
    auto *again = dynamic_cast<TOstGL900DeviceStatusANDErrorForm *>(gl900->DeviceStatusWin());
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isVisible());
    gl900->CloseDevStatusWin();
    Form.reset();
}

// The device list's Echo Diagram reads echo map 0 with its negative samples, drawn in the
// polarity colour, and the interface threshold line of interface operation; a mask
// dragged on the chart and applied is held by the device (table 12), and a re-read draws
// the same threshold line.
TEST_F(GL900OnMainForm, TheEchoDiagramShowsPolarityAndTheInterfaceLineAndAMaskRoundTrips)
{
    TDev_HARTOstGL900 *gl900 = Open();
    ASSERT_NE(gl900, nullptr);
    StopPolling();
    TGL900EchoListMapWForm *echo = OpenEchoDiagram(gl900);
    ASSERT_NE(echo, nullptr);
    THART_OstGL900 *e = gl900->Engine();
    TEchoInfoStorageHolder *storage = e->EchoInfoStorageHolder();

    // The negative samples take the polarity colour, the others the series colour.
    TEchoMapItems *map = storage->EchoMap(0);
    int negative = 0;
    for (int32_t k = 0; k < map->Count(); ++k)
        negative += map->GetItem(k)->Negativ() ? 1 : 0;
    ASSERT_GT(negative, 0);
    TChartSeries *samples = echo->EchoMapSeries();
    const auto polarityPoints = [&] {
        int n = 0;
        for (int i = 0; i < samples->Count(); ++i)
            n += samples->PointColor(i) == echo->PolarityColor() ? 1 : 0;
        return n;
    };
    EXPECT_GT(polarityPoints(), 0);
    EXPECT_LE(polarityPoints(), negative);

    // Threshold editing on, as the user switches it, then the settings read: the
    // interface line is drawn beside the threshold line.
    echo->SetClickEditOn(true);
    echo->Action_ReadThresholdSettingsFromDeviceExecute();
    ASSERT_TRUE(Idle(30000));
    QCoreApplication::processEvents();
    ASSERT_TRUE(e->ThresholdCurveDescriptorSettings()->UserSettingsSet()->Valid());
    ASSERT_TRUE(e->IsInterfaceModeByP00());
    EXPECT_GT(storage->InterfaceThresholdMap()->Count(), 0);
    EXPECT_EQ(echo->InterfaceThresholdSeries()->Count(), storage->InterfaceThresholdMap()->Count());
    Shot(echo, QStringLiteral("gl900-echo-diagram.png"));

    // The window's chart settings have the polarity colour page.
    bool polarityPage = false;
    auto settings = testutil::DriveNextModal([&](QDialog *d) {
        auto *dialog = qobject_cast<TGL900EchoMapDiagramSettingsForm *>(d);
        ASSERT_NE(dialog, nullptr);
        polarityPage = dialog->SelectNode(QStringLiteral("Polarity Color Settings"));
        QCoreApplication::processEvents();
        Shot(dialog, QStringLiteral("gl900-echo-settings-polarity.png"));
        d->reject();
    });
    echo->Action(QStringLiteral("Action_DiagramSettings"))->trigger();
    ASSERT_TRUE(*settings);
    EXPECT_TRUE(polarityPage);

    // A mask added and dragged up on the chart.
    ASSERT_TRUE(echowindowtest::AddDragAndApplyMask(echo, storage, [&] { return Idle(30000); }, [&] {
        Shot(echo, QStringLiteral("gl900-echo-diagram-mask.png"));
    }));
    const THartSimDevice device = Sim.Device(GL900Row);
    EXPECT_TRUE(echowindowtest::HoldsLiftedMask(device.State<THartSimGL900State>()->T400.Echo700));
    // A mask foot on the slope may also move by up to one sample.
    echowindowtest::ExpectReReadDrawsSameLine(echo, [&] { return Idle(30000); }, 2.5);
    echo->close();
    for (const auto &r : Dialogs.Unexpected())
        ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
    Form.reset();
}

// Bad input changes nothing: a command 229 reply cut short and a table 20 page cut short
// end their reads in the device list's error question, and a damaged file given to the
// echo import is refused; the co-processor and diagnostic values and echo map 0 stay.
TEST_F(GL900OnMainForm, ShortRepliesAndADamagedImportLeaveWhatIsHeld)
{
    TDev_HARTOstGL900 *gl900 = Open();
    ASSERT_NE(gl900, nullptr);
    StopPolling();
    THART_OstGL900 *e = gl900->Engine();

    // Good readings first.
    e->ClearBatchList();
    e->AddBatchItem([e] { return e->SendHRPCommand_ReadVoltages(); });
    ASSERT_TRUE(Run(e));
    THRPManagementDataHolder_GL900 *hrp = e->HRPManagementDataHolder();
    ASSERT_TRUE(hrp->Valid());
    const uint16_t loop = hrp->MeasedValues()->LoopVoltageInmV();
    ASSERT_TRUE(e->PrepareReadHWDiagnosticPageBatch());
    ASSERT_TRUE(Run(e));
    THWDiagnosticDataHolder *diag = e->HWDiagnosticData();
    ASSERT_TRUE(diag->Valid());
    const float vref = diag->Voltage(THWDiagnosticDataHolder::hwvVRef);

    // The device changes its values but cuts the replies short.
    Sim.ModifyDevice(GL900Row, [](THartSimDevice &d) {
        d.State<THartSimGL900State>()->HWDiagnostic[0] = 2.5f;
        d.Faults[229].TruncateBytes = 3;
        d.Faults[144].TruncateBytes = 3;
    });
    for (int read = 0; read < 2; ++read) {
        SCOPED_TRACE(read == 0 ? "229" : "table 20");
        Dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("Error: "));
        if (read == 0) {
            e->ClearBatchList();
            e->AddBatchItem([e] { return e->SendHRPCommand_ReadVoltages(); });
        } else {
            ASSERT_TRUE(e->PrepareReadHWDiagnosticPageBatch());
        }
        ASSERT_TRUE(Run(e));
        ASSERT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0; }, 20000));
        ASSERT_TRUE(Idle(20000));
    }
    EXPECT_EQ(hrp->MeasedValues()->LoopVoltageInmV(), loop);
    EXPECT_TRUE(hrp->Valid());
    EXPECT_FLOAT_EQ(diag->Voltage(THWDiagnosticDataHolder::hwvVRef), vref);
    EXPECT_TRUE(diag->Valid());
    Sim.ModifyDevice(GL900Row, [](THartSimDevice &d) { d.Faults.clear(); });

    // The echo diagram's import of a damaged file.
    TGL900EchoListMapWForm *echo = OpenEchoDiagram(gl900);
    ASSERT_NE(echo, nullptr);
    TEchoMapItems *map = e->EchoInfoStorageHolder()->EchoMap(0);
    const int samples = map->Count();
    const uint16_t lastAD = map->LastItem()->ADValue();
    const int drawn = echo->EchoMapSeries()->Count();
    const QString damaged = Folder.filePath(QStringLiteral("echo.csv"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("Sample;AD\r\n1;200\r\n") + QByteArray("\x00\x9f\x13\x88\x00\x01", 6));
    file.close();
    Dialogs.ExpectOpenFile(damaged);
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Loading the echo samples from the file failed!"));
    echo->BitBtn2Click(); // the hidden button's handler
    EXPECT_EQ(map->Count(), samples);
    EXPECT_EQ(map->LastItem()->ADValue(), lastAD);
    EXPECT_EQ(echo->EchoMapSeries()->Count(), drawn);
    EXPECT_FALSE(QFile::exists(Folder.filePath(QStringLiteral("new_echo.csv.csv"))));
    echo->close();
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    for (const auto &r : Dialogs.Unexpected())
        ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
    Form.reset();
}

// A GL900 parameter file opened in Tools > Show Parameter file Editor && Viewer gets the
// GL900 device object from the registry, with the GL900's parameter rows.
TEST_F(GL900OnMainForm, TheOfflineViewerGivesAGL900FileTheGL900Object)
{
    const QString file = Folder.filePath(QStringLiteral("gl900.par"));
    {
        TParameterHolder holder;
        for (const auto &[number, value] : {std::pair{7, 2.0f}, std::pair{20, 5.0f}}) {
            TParameterItem *item = holder.Parameters()->AddUsed();
            item->SetParameterNumberID(number);
            item->SetParamGroup(pt_Normal);
            item->SetValueType(t_pvalue_single);
            item->SetValue(value);
            item->SetChecked(true);
        }
        TDeviceIdentData info;
        info.SetFactoryID(151);
        info.SetTypeID(0x973E);
        TParameterSaveAndLoader saver;
        saver.SetSaveLoadParameterHolder(&holder);
        saver.SetDeviceInfo(&info);
        ASSERT_EQ(saver.SaveToFile(file, true), 2);
    }
    Create();
    QString device;
    int rows = 0;
    bool hasFactor = false;
    auto driven = testutil::DriveNextModal([&](QDialog *d) {
        auto *viewer = qobject_cast<TDeviceParameterEditorViewerForm *>(d);
        ASSERT_NE(viewer, nullptr);
        Dialogs.ExpectOpenFile(file);
        viewer->LoadFromFileGomb->click();
        ASSERT_TRUE(testutil::waitFor([&] { return viewer->Device() != nullptr; }, 10000));
        device = QString::fromLatin1(viewer->Device()->metaObject()->className());
        rows = viewer->Device()->DeviceParameterHolder()->Parameters()->Count();
        hasFactor = viewer->Device()->DeviceParameterHolder()->Parameters()->GetItemByPID(7) != nullptr;
        Shot(viewer, QStringLiteral("gl900-parameter-viewer.png"));
        d->reject();
    });
    Form->MainFormAction_ParamterEditorAndViewer->trigger();
    ASSERT_TRUE(*driven);
    EXPECT_EQ(device, QStringLiteral("TDev_HARTOstGL900"));
    EXPECT_GT(rows, 0);
    EXPECT_TRUE(hasFactor);
    Form.reset();
}

} // namespace gl900onmainformtest
