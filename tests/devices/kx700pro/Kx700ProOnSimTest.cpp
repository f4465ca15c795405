// The Kx700Pro engine end to end: the main window, the real network and the simulator
// playing the example set-up k700.json (the Kx700Pro at address 3) over its
// pseudo-terminal.

#include "../DeviceRegistryGuard.h"

#include "MainFormOnSim.h"

#include "DevIdentDataHolder.h"
#include "DeviceFactoryIDTablesDataHolder.h"
#include "DeviceRegistry.h"
#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapItems.h"
#include "HARTOstKx700Pro.h"
#include "HartSimK700.h"
#include "ThresholdCurveDescriptor.h"
#include "ThresholdMapItems.h"
#include "../echo_common/ThresholdFrameFields.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int Kx700ProRow = 2; // address 3
constexpr int Kx700ProSimIndex = 2; // the file's third device
const QString Kx700ProClass = QStringLiteral("TDev_HARTOstKx700Pro");

// A controller that makes the Kx700Pro engine, as the family's controller will.
class TKx700ProTestController : public TDev_HartOstGeneric
{
public:
    using TDev_HartOstGeneric::TDev_HartOstGeneric;
    THART_OstKx700Pro *Engine() const { return dynamic_cast<THART_OstKx700Pro *>(FDeviceHARTEngine.data()); }

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override
    {
        FDeviceHARTEngine = NewObject<THART_OstKx700Pro>(AOwner);
    }
};

// Registers the test controller and puts the registry back at its end.
struct TKx700ProRegistration : devicetest::TRegistrationGuard
{
    TKx700ProRegistration() : TRegistrationGuard({Kx700ProClass}, KeepFactory)
    {
        TDeviceRegistry::RegisterControllerClass<TKx700ProTestController>(Kx700ProClass);
    }
};

struct Kx700ProOnSim : mainformsim::TMainFormOnSim
{
    void SetUp() override
    {
        TMainFormOnSim::SetUp();
        ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(K700_EXAMPLE_FILE)));
    }
    bool Run(THART_Generic *aEngine)
    {
        if (!aEngine || aEngine->IsBatchListEmpty())
            return false;
        Net()->StartSingleBatchCommandList(aEngine->Index(), sys_stat_ReadingDeviceData);
        return Idle(20000);
    }
    // The example file's devices found on the main window, polling stopped and the line
    // idle: the Kx700Pro's engine; null, and a failure, where it has none.
    THART_OstKx700Pro *DetectedKx700Pro()
    {
        Create();
        AddNetwork();
        DetectAll(3);
        auto *controller = dynamic_cast<TKx700ProTestController *>(Controller(Kx700ProRow));
        EXPECT_NE(controller, nullptr);
        THART_OstKx700Pro *e = controller ? controller->Engine() : nullptr;
        EXPECT_NE(e, nullptr);
        StopPolling();
        EXPECT_TRUE(Idle());
        return e;
    }
    THartSimDevice SimDevice(int aAddress)
    {
        for (int i = 0; i < 3; ++i)
            if (Sim.Device(i).PollingAddress == aAddress)
                return Sim.Device(i);
        return THartSimDevice{};
    }
};

TEST_F(Kx700ProOnSim, IdentifiesPollsTotalisersSimulatesAndWritesItsIDStrings)
{
    TKx700ProRegistration registration;
    THART_OstKx700Pro *e = DetectedKx700Pro();
    ASSERT_NE(e, nullptr);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(TDeviceRegistry::IntendedClassName(e->GetDeviceIDData()), Kx700ProClass);
    Net()->GetTagsMessage();
    ASSERT_TRUE(Idle(20000));

    // The registry gives type 0x970D from revision 2 on to the Kx700Pro, before it to
    // the KR700.
    for (const auto &[revision, intended] : {std::pair{1, "TDev_HARTOstKR700"}, std::pair{2, "TDev_HARTOstKx700Pro"},
                                             std::pair{3, "TDev_HARTOstKx700Pro"}}) {
        TDevice ident = e->GetDeviceIDData();
        ident.DevSWRev = uint8_t(revision);
        EXPECT_EQ(TDeviceRegistry::IntendedClassName(ident), QLatin1String(intended)) << revision;
    }

    // Identification read the basic factory table: the sub type by the feature code's
    // bit 0, again after the device's code changes.
    EXPECT_TRUE(e->FactoryIDTables()->Valid());
    EXPECT_EQ(e->DeviceIdentData()->SubTypeID(), 1);
    EXPECT_EQ(e->DeviceIdentData()->SubTypeName(), QStringLiteral("KR700"));
    Sim.ModifyDevice(Kx700ProSimIndex, [](THartSimDevice &d) { d.State<THartSimK700State>()->FWFeatureSubCode = 2; });
    ASSERT_TRUE(e->PrepareRdFactoryIDTables(FactoryIDTables({tFactIDTable_Basic})));
    ASSERT_TRUE(Run(e));
    EXPECT_EQ(e->DeviceIdentData()->SubTypeID(), 0);
    EXPECT_EQ(e->DeviceIdentData()->SubTypeName(), QStringLiteral("KV700"));

    // The parameter read's after-read steps fetch the four strings once.
    const auto readParameters = [&] {
        e->ClearBatchList();
        e->ClearParamTableChecked();
        e->SetParamChecked(34, true);
        e->AddBatchTo_ParamsRDBatch();
        e->AddBatchTo_GetInfosAfterParamRDBatch();
        return Run(e);
    };
    ResetAsked();
    ASSERT_TRUE(readParameters());
    EXPECT_EQ(Asked(Kx700ProSimIndex, 170), 1);
    ASSERT_TRUE(readParameters());
    EXPECT_EQ(Asked(Kx700ProSimIndex, 170), 1);

    // The four strings, then the firmware.
    ASSERT_TRUE(e->PrepareRdFactoryIDTables(FactoryIDTables({tFactIDTable_ArticleNumber, tFactIDTable_SerialNumber,
                                                             tFactIDTable_ElteroSzam,
                                                             tFactIDTable_SensorSerialNumber})));
    ASSERT_TRUE(Run(e));
    EXPECT_TRUE(e->DevFactoryIDTablesReadedOk());
    EXPECT_EQ(e->DeviceIdentData()->DevicePartNumber(), QStringLiteral("KX700PRO-ART"));
    EXPECT_EQ(e->GetParam(96).Value, 208.0);
    EXPECT_EQ(e->GetParam(96).Attrib, 2);
    EXPECT_TRUE(e->IsFw208OrLater());
    // "2.08": major 2, minor 8.
    const TDevInfoFwVersionType main = e->DeviceIdentData()->DevFwInfo().MainCFwVer;
    EXPECT_EQ(std::make_pair(main.MajorVer, main.MinorVer), std::make_pair(uint16_t(2), uint16_t(8)));

    // TOT2 set on the device, then polled as a 64-bit count.
    ASSERT_TRUE(e->PrepareTOT2SetToValueBatch(4321));
    ASSERT_TRUE(Run(e));
    EXPECT_EQ(SimDevice(3).State<THartSimK700State>()->Tot2, 4321.0);
    e->SetEnabledReadUInt64BitTOTs(true);
    e->PrepareMeasBatch();
    ASSERT_TRUE(Run(e));
    EXPECT_EQ(e->GetMeasBlock()->GetTOT2UInt64(), 4321u);
    EXPECT_EQ(e->GetMeasBlock()->GetTOT1UInt64(), 42u);
    // Converted from the device's cubic metres into the litres the block shows.
    e->SetEnabledAutoTOTUnitConvert(true);
    e->GetMeasBlock()->SetTOTUnitANDUnitCode(QStringLiteral("L"), 41);
    e->PrepareMeasBatch();
    ASSERT_TRUE(Run(e));
    EXPECT_DOUBLE_EQ(e->GetMeasBlock()->GetTOT1(), 42000.0);
    EXPECT_DOUBLE_EQ(e->GetMeasBlock()->GetTOT2(), 4321000.0);

    // A wrong access code: the device refuses it with 16 (its text in the batch's error
    // box, cancelled there), the refusal is not sent again, the device leaves remote
    // mode and the totaliser stays.
    Dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("ACCESS RESTRICTED"));
    e->ClearBatchList();
    e->AddBatchItem([e] { return e->EnterRemote(); });
    e->AddBatchItem([e] { return e->ClearAndSetTOT2_CMD138(0x1234, THART_OstEchoTransmitter::TOT2Set, 1); });
    e->AddBatchItem([e] { return e->ExitRemote(); });
    ResetAsked();
    ASSERT_TRUE(Run(e));
    EXPECT_EQ(Asked(Kx700ProSimIndex, 138), 1);
    EXPECT_FALSE(SimDevice(3).Maker->InRemoteMode());
    EXPECT_EQ(SimDevice(3).State<THartSimK700State>()->Tot2, 4321.0);

    // Simulation: entered (bit 5), read back, left.
    ASSERT_TRUE(e->PrepareEnterExitSimulationMode(2, 30, 1.5f, 4.0f, 60));
    ASSERT_TRUE(Run(e));
    EXPECT_TRUE(e->SimulationIsActive());
    ASSERT_TRUE(readParameters());
    for (int p = 84; p <= 88; ++p)
        EXPECT_TRUE(e->GetParam(p).Checked) << p;
    e->SetParam(88, 0);
    ASSERT_TRUE(e->PrepareReadSimulationParameters());
    ASSERT_TRUE(Run(e));
    EXPECT_EQ(e->GetParam(84).Value, 2.0);
    EXPECT_EQ(e->GetParam(88).Value, 60.0);
    ASSERT_TRUE(e->PrepareExitSimulationMode());
    ASSERT_TRUE(Run(e));
    EXPECT_FALSE(e->SimulationIsActive());
    EXPECT_EQ(e->GetParam(85).Value, 30.0);

    // An ID string written in factory calibration mode reads back equal.
    e->FactoryIDTables()->SetSensorSerialNumber(QStringLiteral("SN-NEW"));
    ASSERT_TRUE(e->PrepareWrFactoryIDTables(FactoryIDTables({tFactIDTable_SensorSerialNumber}), true));
    ASSERT_TRUE(Run(e));
    e->FactoryIDTables()->SetSensorSerialNumber(QString());
    ASSERT_TRUE(e->PrepareRdFactoryIDTables(FactoryIDTables({tFactIDTable_SensorSerialNumber})));
    ASSERT_TRUE(Run(e));
    EXPECT_EQ(e->FactoryIDTables()->SensorSerialNumber(), QStringLiteral("SN-NEW"));

    // The threshold descriptor: the echo info items, then the device's active set, which
    // the user set and items 3021.. take over.
    TThresholdCurveDescriptorSettings *d = e->ThresholdCurveDescriptorSettings();
    e->PrepareReadTresholdCurveDescriptorInfo();
    ASSERT_TRUE(Run(e));
    ASSERT_TRUE(d->Valid());
    const THartSimK700ThresholdSet device = SimDevice(3).State<THartSimK700State>()->ActiveSet;
    TThresholdSettingsItems *user = d->UserSettingsSet()->MainThresholdSettings()->ThresholdSettingsItems();
    EXPECT_EQ(user->FoundItemByTSItemID(1)->DevADCValue(), device.Points[0].AD);
    EXPECT_FLOAT_EQ(float(user->FoundItemByTSItemID(3)->DistValue()), device.Points[2].Distance);
    const TEchoMapInfoParamItem *startAD = e->EchoInfoStorageHolder()->EchoInfoParameters()->FindItemByParamNumberID(3022);
    ASSERT_NE(startAD, nullptr);
    EXPECT_EQ(startAD->Value(), double(device.Points[0].AD));

    // The user set edited and written becomes the device's active and user set.
    TThresholdSettingsItem *start = user->FoundItemByTSItemID(1);
    start->SetADCValue(uint16_t(start->ADCValue() - 500));
    ASSERT_TRUE(e->PrepareWriteTresholdCurveDescriptorInfo());
    ASSERT_TRUE(Run(e));
    const THartSimK700State written = *SimDevice(3).State<THartSimK700State>();
    EXPECT_EQ(written.ActiveSet.Points[0].AD, device.Points[0].AD - 500);
    EXPECT_EQ(written.UserSet, written.ActiveSet);
    EXPECT_FALSE(SimDevice(3).Maker->InRemoteMode());
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    Form.reset();
}

TThresholdSettingsItem *StartOf(TTHSettingsType *aSet)
{
    return aSet->MainThresholdSettings()->ThresholdSettingsItems()->FoundItemByTSItemID(1);
}

TEST_F(Kx700ProOnSim, EchoReadThresholdSetsAndCalibrationOperation)
{
    TKx700ProRegistration registration;
    THART_OstKx700Pro *e = DetectedKx700Pro();
    ASSERT_NE(e, nullptr);
    ASSERT_FALSE(HasFailure());
    // The device's calibration set differs from its factory set.
    Sim.ModifyDevice(Kx700ProSimIndex,
                     [](THartSimDevice &d) { d.State<THartSimK700State>()->CalibrationSet.Points[0].AD = 2500; });
    const auto device = [&] { return *SimDevice(3).State<THartSimK700State>(); };
    TThresholdCurveDescriptorSettings *d = e->ThresholdCurveDescriptorSettings();
    TEchoInfoStorageHolder *storage = e->EchoInfoStorageHolder();

    // The echo read: info items, the LF map by pages, the active set; the threshold map
    // is computed from the device's set, and items 3000.. carry it.
    ASSERT_TRUE(e->PrepareReadSupportedEchoListAndMapsReadBatch(false, true, false, false, true));
    ASSERT_TRUE(Run(e));
    EXPECT_EQ(storage->EchoMap(0)->Count(), 800);
    EXPECT_TRUE(storage->EchoMap(0)->OneSampleDistValid());
    ASSERT_TRUE(d->Valid());
    EXPECT_EQ(StartOf(d->UserSettingsSet())->DevADCValue(), device().ActiveSet.Points[0].AD);
    const TThresholdMapItem *startPoint = storage->ThresholdMap()->GetItemByGroupIDAndTypeID(110000, 700);
    ASSERT_NE(startPoint, nullptr);
    EXPECT_EQ(startPoint->ADValue(), StartOf(d->UserSettingsSet())->ADCValue());
    EXPECT_EQ(startPoint->ThresholdSettingsItem(), StartOf(d->UserSettingsSet()));
    const TEchoMapInfoParamItem *startAD = storage->EchoInfoParameters()->FindItemByParamNumberID(3022);
    ASSERT_NE(startAD, nullptr);
    EXPECT_EQ(startAD->Value(), double(device().ActiveSet.Points[0].AD));

    // A user set whose points have no device AD is refused before anything is sent.
    TTHSettingsType *user = d->UserSettingsSet();
    const std::array<double, 4> gains{user->GainMultiplier(0), user->GainMultiplier(1), user->GainMultiplier(2),
                                      user->GainMultiplier(3)};
    for (int g = 0; g < 4; ++g)
        user->SetGainMultiplier(g, NAN);
    ResetAsked();
    EXPECT_FALSE(e->PrepareWriteTresholdCurveDescriptorInfo());
    Run(e);
    EXPECT_EQ(Asked(Kx700ProSimIndex, 130), 0);
    EXPECT_EQ(Asked(Kx700ProSimIndex, 154), 0);
    for (int g = 0; g < 4; ++g)
        user->SetGainMultiplier(g, gains[size_t(g)]);

    // Written, then the factory default set restored and read back.
    StartOf(user)->SetADCValue(uint16_t(StartOf(user)->ADCValue() - 400));
    ASSERT_TRUE(e->PrepareWriteTresholdCurveDescriptorInfo());
    ASSERT_TRUE(Run(e));
    EXPECT_EQ(device().ActiveSet.Points[0].AD, device().FactorySet.Points[0].AD - 400);
    ASSERT_TRUE(e->PrepareInitThresholdCurveDescriptorInfoToFactDefaultSet());
    ASSERT_TRUE(Run(e));
    EXPECT_EQ(device().ActiveSet, device().FactorySet);
    EXPECT_EQ(StartOf(d->UserSettingsSet())->DevADCValue(), device().FactorySet.Points[0].AD);
    EXPECT_EQ(StartOf(d->CalSettingsSet())->DevADCValue(), 2500);
    EXPECT_FALSE(SimDevice(3).Maker->InRemoteMode());

    // Calibration entry with both load flags: defaults, the factory set made active and
    // copied to the calibration set; the device stays in factory calibration mode.
    e->SetDeviceCalUzemMod(true);
    e->SetEnabledLoadDefaultAtEnterCalMode(true);
    e->SetEnabledLoadDefaultThresholdAtEnterCalMode(true);
    ResetAsked();
    e->PrepareEnterFactoryCalModeWithFixCurrentMode(0);
    ASSERT_TRUE(Run(e));
    EXPECT_EQ(Asked(Kx700ProSimIndex, 135), 1);
    EXPECT_TRUE(SimDevice(3).Maker->InCalibrationMode());
    EXPECT_EQ(StartOf(d->CalSettingsSet())->DevADCValue(), device().FactorySet.Points[0].AD);
    EXPECT_TRUE(StartOf(d->CalSettingsSet())->DownloadedOk());

    // Calibration polling: the distance test block and the selected peak's pair.
    e->SetEnabledReadEchomapAtPolling(true, -2);
    ResetAsked();
    e->PrepareMeasBatch();
    ASSERT_TRUE(Run(e));
    // A reply slowed past its time-out on a loaded machine is asked again: count at least.
    EXPECT_GE(Asked(Kx700ProSimIndex, 148), 1);
    EXPECT_GE(Asked(Kx700ProSimIndex, 136), 2);
    ASSERT_GE(storage->EchoList()->Count(), 1);
    EXPECT_TRUE(storage->EchoList()->GetItem(0)->GetValueOkValid());
    EXPECT_FLOAT_EQ(float(storage->EchoList()->GetItem(0)->DistValue()), 7.8f);

    // Leaving with save stores the edited user set as the device's user and
    // calibration set.
    StartOf(d->UserSettingsSet())->SetADCValue(uint16_t(StartOf(d->UserSettingsSet())->ADCValue() - 300));
    ASSERT_TRUE(e->PrepareExitFactoryCalModeWithSave(true));
    ASSERT_TRUE(Run(e));
    EXPECT_EQ(device().UserSet.Points[0].AD, device().FactorySet.Points[0].AD - 300);
    EXPECT_EQ(device().CalibrationSet, device().UserSet);
    EXPECT_EQ(device().ActiveSet, device().UserSet);
    EXPECT_FALSE(SimDevice(3).Maker->InRemoteMode());
    e->SetDeviceCalUzemMod(false);

    // Firmware 2.07: the calibration set is read with the old code (1).
    Sim.ModifyDevice(Kx700ProSimIndex, [](THartSimDevice &dev) {
        dev.Maker->Parameters[96].Value = 207;
        dev.State<THartSimK700State>()->CalibrationSet.Points[0].AD = 2222;
    });
    e->ClearBatchList();
    e->ClearParamTableChecked();
    e->SetParamChecked(96, true);
    e->AddBatchTo_ParamsRDBatch();
    ASSERT_TRUE(Run(e));
    ASSERT_FALSE(e->IsFw208OrLater());
    e->ClearBatchList();
    e->AddBatchItem([e] { return e->ThresholdManagementCmd_ReadCalibrationDataSet(); });
    ASSERT_TRUE(Run(e));
    EXPECT_EQ(StartOf(d->CalSettingsSet())->DevADCValue(), 2222);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    Form.reset();
}

// A threshold settings file edited by hand brings settings-level values the device cannot
// take or reports of itself. A gain code the device does not have and distances in a unit
// other than the metres command 154 carries refuse the file, naming the element; the values
// the device reports of itself (InitedValue, TxPkAmplitude, Fix, the automatic width and
// height) are not taken from the file, so the write carries them as the device gave them.
TEST_F(Kx700ProOnSim, AHandEditedThresholdFileBringsNoSettingsValueTheDeviceDidNotGive)
{
    TKx700ProRegistration registration;
    THART_OstKx700Pro *e = DetectedKx700Pro();
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->PrepareReadSupportedEchoListAndMapsReadBatch(false, true, false, false, true));
    ASSERT_TRUE(Run(e));
    TEchoInfoStorageHolder *storage = e->EchoInfoStorageHolder();
    TThresholdCurveDescriptorSettings *d = e->ThresholdCurveDescriptorSettings();
    ASSERT_TRUE(d->Valid());
    const THartSimK700ThresholdSet read = SimDevice(3).State<THartSimK700State>()->ActiveSet;
    QTemporaryDir dir;
    const QString ths = dir.filePath(QStringLiteral("edited.ths"));
    ASSERT_EQ(storage->SaveToFileOnlyUserThresholdDescriptorSettings(ths, false, false), 1);
    const QByteArray saved = [&] { QFile f(ths); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    const auto load = [&](const QByteArray &aBytes) {
        QFile f(ths);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(aBytes);
        f.close();
        return storage->LoadOnlyThresholdDescriptorSettingsValuesFromFile(ths, false);
    };
    // 44 is feet: the device is sent metres only.
    for (const thresholdframe::TRefusedEdit &c : thresholdframe::RefusedSettingsEdits(saved, "44")) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(load(c.Bytes), 0);
        EXPECT_TRUE(storage->LastLoadError().contains(c.Reason)) << storage->LastLoadError().toStdString();
        EXPECT_EQ(d->Gain(), read.Gain);
        EXPECT_EQ(d->DistanceUnitCode(), 45);
    }
    ASSERT_EQ(load(thresholdframe::WithDeviceReportedValuesEdited(saved)), 1) << storage->LastLoadError().toStdString();
    ASSERT_TRUE(e->PrepareWriteTresholdCurveDescriptorInfo());
    ASSERT_TRUE(Run(e));
    for (const std::string &field :
         thresholdframe::FieldsChanged(read, SimDevice(3).State<THartSimK700State>()->ActiveSet))
        ADD_FAILURE() << "written otherwise than read: " << field;
}

} // namespace
