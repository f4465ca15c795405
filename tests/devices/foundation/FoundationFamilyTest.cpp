// A device family registered only through the family mechanisms, end to end in the
// program's main window: its controller class in the device registry under its
// registry row's class name, its programming and echo windows in the window factory's
// maps by class name, its recording window in the family hooks. The simulator's maker
// device at address 3 answers with an echo list and an echo map.

#include "MainFormOnSim.h"

#include "BaseListMapWForm.h"
#include "ChartSeries.h"
#include "DeviceRegistry.h"
#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapItems.h"
#include "HARTOstGenWithRWTableCommands.h"
#include "HARTOstGenericPrgWForm.h"
#include "HARTOstTypes.h"
#include "HartSimPersonality.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <optional>

namespace {

constexpr int FamilyRow = 0;          // the only device: the list's first row
constexpr uint16_t FamilyType = 0x04; // a maker device type whose registry row names a family class

const QString ProgWinName = QStringLiteral("TFoundationTestPrgWForm");
const QString EchoWinName = QStringLiteral("TFoundationTestEchoWForm");

// The class name the registry gives the family's devices.
QString FamilyClassName()
{
    TDevice ident;
    ident.DevFactID = 151;
    ident.DevTypeID = FamilyType;
    return TDeviceRegistry::IntendedClassName(ident);
}

// The family's engine: the page-table engine that reads the echo list and the first
// echo map by pages.
class TFoundationEngine : public THART_OstGenWithRWTableCmds
{
public:
    using THART_OstGenWithRWTableCmds::THART_OstGenWithRWTableCmds;

    bool RdFwVersionParamForBatch() override { return RdParam(96); }
    uint8_t TakeOverFwVersionInfo() override { return hartbatch::bcNext; }
    bool IsFastTableByPageReadWriteModeSupported() const override { return true; }
    TFastPageTableSupportedModes GetSupportedPageReadTablesSet() const override
    {
        return FastPageModes({tTSupM_EchoList, tTSupM_LFEchoMap});
    }

protected:
    bool Process_RdDevVarExtCmd141() override { return ReplyDataCount() >= 4; }
};

// The family's controller, free of widgets: its windows come from the factory's maps.
class TFoundationController : public TDev_HartOstGeneric
{
public:
    using TDev_HartOstGeneric::TDev_HartOstGeneric;

    QString GetClassName() const override { return FamilyClassName(); }
    bool IsDeviceHasEchoMapWindow() const override { return true; }
    bool IsDeviceSupportedEchoMapWindow() const override { return true; }
    bool IsDeviceHasRecordingMode() const override { return true; }
    TFoundationEngine *Engine() const { return dynamic_cast<TFoundationEngine *>(FDeviceHARTEngine.data()); }

    // The echo window's refresh: the echo list and map into the engine's storage.
    void ReadDevEchoMapData() override
    {
        TBaseHARTNetwork *network = Network();
        if (!network || !Engine() || !NetworkIsIdle())
            return;
        if (Engine()->PrepareReadSupportedEchoListAndMapsReadBatch(false, true, false, false, true))
            network->StartSingleBatchCommandList(uint8_t(Engine()->Index()), sys_stat_ReadingDeviceData);
    }

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override { FDeviceHARTEngine = NewObject<TFoundationEngine>(AOwner); }
    void CreateDevProgWin() override
    {
        FProgWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().ProgWins, ProgWinName,
                                              FDeviceHARTEngine.data(), FMyNodeID, FMyDevID, FDeviceParametersData);
    }
    void CreateDevEchoMapWin() override
    {
        FEchoMapWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().EchoMapWins, EchoWinName,
                                                 static_cast<QObject *>(this), FMyNodeID, FMyDevID);
        if (!FEchoMapWindow)
            return;
        FEchoMapWindow->SetEnabledSelfFileSaveLoadMethods(false);
        FEchoMapWindow->SetVisibleSelfFileSave(false);
        FEchoMapWindow->SetEnabledSelfFileSave(false);
        FEchoMapWindow->SetVisibleSelfFileLoad(false);
        FEchoMapWindow->SetEnabledSelfFileLoad(false);
        FEchoMapWindow->ShowButtonsPanel();
        FEchoMapWindow->SetEnabledRefreshAtFirstStart(true);
        FEchoMapWindow->SetEchoInfoStorageHolder(Engine()->EchoInfoStorageHolder());
    }
};

// The family's programming window: the maker-generic one, made in its two phases.
class TFoundationPrgWForm : public THARTOstGenericPrgWForm
{
protected:
    friend class THARTGenericPrgWForm;
    using THARTOstGenericPrgWForm::THARTOstGenericPrgWForm;
};

// The family's echo window: the first echo map (AD samples) and the echo list.
class TFoundationEchoWForm : public TBaseListMapWForm
{
public:
    using TBaseListMapWForm::TBaseListMapWForm;

    void RefreshDiagramFromStorage() override
    {
        BeginUpdate();
        ClearSeries(0);
        ClearSeries(2);
        if (TEchoInfoStorageHolder *storage = EchoInfoStorageHolder()) {
            const TEchoMapItems *map = storage->EchoMap(0);
            for (int32_t i = 0; map && i < map->Count(); ++i)
                AddSeriesXY(2, map->GetItem(i)->DistValue(), map->GetItem(i)->ADValue(), QString(), clDefault);
            const TEchoListItems *list = storage->EchoList();
            for (int32_t i = 0; list && i < list->Count(); ++i)
                AddSeriesXY(0, list->GetItem(i)->DistValue(), list->GetItem(i)->AmplValue(), QString(), clDefault);
        }
        EndUpdate();
    }
};

// What the family's recording slot was asked for.
TDev_HartGeneric *gRecordingAskedFor = nullptr;

// The family's two registration functions, as a family library has them.
void RegisterFoundationTestDevices()
{
    TDeviceRegistry::RegisterClass(FamilyClassName(), [](QObject *AOwner, int32_t NodeID, int32_t DevID) {
        return NewObject<TFoundationController>(AOwner, NodeID, DevID);
    });
}

void RegisterFoundationTestUiWindows()
{
    TDevWindowFactory &factory = TDevWindowFactory::Instance();
    factory.ProgWins.insert(ProgWinName, [](THART_Generic *Owner, int32_t, int32_t DevID,
                                            TParameterHolder *Parameters) -> IDevProgWindow * {
        return THARTGenericPrgWForm::Create<TFoundationPrgWForm>(Owner, Parameters, uint8_t(DevID));
    });
    factory.EchoMapWins.insert(EchoWinName, [](QObject *, int32_t, int32_t) -> IDevEchoMapWindow * {
        auto *window = new TFoundationEchoWForm;
        window->Init();
        return window;
    });
    TFamilyWindowHooks::Instance().RecordingWindow = [](QWidget *, TDev_HartGeneric *aDevice) {
        gRecordingAskedFor = aDevice;
        return static_cast<IRecordingSettingsWindow *>(nullptr);
    };
}

// Keeps what a test's family registration changes and puts it back at its end.
struct TRegistrationKeeper
{
    TDeviceControllerMaker ClassMaker = TDeviceRegistry::RegisteredMaker(FamilyClassName());
    TDevWindowFactory Factory = TDevWindowFactory::Instance();
    TFamilyWindowHooks Hooks = TFamilyWindowHooks::Instance();

    ~TRegistrationKeeper()
    {
        TDeviceRegistry::RegisterClass(FamilyClassName(), ClassMaker);
        TDevWindowFactory::Instance() = Factory;
        TFamilyWindowHooks::Instance() = Hooks;
        gRecordingAskedFor = nullptr;
    }
};

// The family's model in the simulator, registered by the test: a maker device of the
// family type with its parameters. The set-up file adds the address, the identity and
// the echo data.
const QString PersonalityName = QStringLiteral("foundationtest");

THartSimPersonality FamilyPersonality()
{
    THartSimPersonality row;
    row.Name = PersonalityName;
    row.Defaults = [](THartSimDevice &d) {
        d.ManufacturerID = 151;
        d.DeviceType = FamilyType;
        THartSimMaker maker;
        maker.SetParameters({{31, {340, 21, 0}}, {68, {1000, 0, 0}}, {96, {120, 0, hartost::attrUInt32}}});
        d.Maker = maker;
    };
    return row;
}

// A device of that model at address 3: three echoes and an echo map of 100 samples,
// from the set-up file's echo keys.
QByteArray FamilySetUpJson()
{
    QJsonArray samples;
    for (int i = 0; i < 100; ++i)
        samples.append((i * 37) % 4096);
    QJsonArray echoes;
    for (auto [distance, amplitude] : {std::pair{1.5, 20}, std::pair{2.5, 10}, std::pair{4.0, 6}})
        echoes.append(QJsonObject{{"distance", distance}, {"amplitude", amplitude}});
    const QJsonObject device{{"personality", PersonalityName},
                             {"address", 3},
                             {"deviceId", "0x000303"},
                             {"tag", "LR-303"},
                             {"maker", QJsonObject{{"echo", QJsonObject{{"echoes", echoes},
                                                                        {"maps", QJsonArray{samples}}}}}}};
    return QJsonDocument(QJsonObject{{"devices", QJsonArray{device}}}).toJson();
}

struct FoundationFamilyOnSim : mainformsim::TMainFormOnSim
{
    void SetUp() override
    {
        TMainFormOnSim::SetUp();
        // The row's class stands for a family not registered yet, whichever family the
        // program's registration already brought.
        ProgramsMaker = TDeviceRegistry::RegisteredMaker(FamilyClassName());
        TDeviceRegistry::RegisterClass(FamilyClassName(), {});
        RegisterPersonality(FamilyPersonality());
        ASSERT_TRUE(SetUpDir.isValid());
        const QString file = SetUpDir.filePath(QStringLiteral("family.json"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(FamilySetUpJson());
        out.close();
        ASSERT_TRUE(StartSimulatorFromFile(file));
        ASSERT_EQ(Sim.Device(0).Personality, PersonalityName);
    }
    void TearDown() override
    {
        TMainFormOnSim::TearDown();
        RemovePersonality(PersonalityName);
        TDeviceRegistry::RegisterClass(FamilyClassName(), ProgramsMaker);
    }
    TDeviceControllerMaker ProgramsMaker;
    QTemporaryDir SetUpDir;
    // The main window with the network detected: one device.
    void Open()
    {
        Create();
        AddNetwork();
        DetectAll(1);
    }
    // The echo windows on screen.
    static QList<TBaseListMapWForm *> ShownEchoWindows()
    {
        QList<TBaseListMapWForm *> shown;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *echo = qobject_cast<TBaseListMapWForm *>(w); echo && echo->isVisible())
                shown << echo;
        return shown;
    }
    // Registry, factory and hooks as they were before the test's registration.
    static void ExpectRegistrationAsBefore(bool aClassWasRegistered, const TDevWindowFactory &aFactory,
                                           bool aRecordingSlotWasSet)
    {
        EXPECT_EQ(TDeviceRegistry::IsClassRegistered(FamilyClassName()), aClassWasRegistered);
        const TDevWindowFactory &now = TDevWindowFactory::Instance();
        EXPECT_EQ(now.ProgWins.keys(), aFactory.ProgWins.keys());
        EXPECT_EQ(now.EchoMapWins.keys(), aFactory.EchoMapWins.keys());
        EXPECT_EQ(bool(now.OstGenericProgWin), bool(aFactory.OstGenericProgWin));
        EXPECT_EQ(bool(TFamilyWindowHooks::Instance().RecordingWindow), aRecordingSlotWasSet);
    }
};

TEST_F(FoundationFamilyOnSim, AFamilyRegisteredByNameOpensItsWindowsFromTheDeviceList)
{
    const bool classWasRegistered = TDeviceRegistry::IsClassRegistered(FamilyClassName());
    const TDevWindowFactory factoryBefore = TDevWindowFactory::Instance();
    const bool recordingWasSet = bool(TFamilyWindowHooks::Instance().RecordingWindow);
    {
        TRegistrationKeeper keeper;
        RegisterFoundationTestDevices();
        RegisterFoundationTestUiWindows();
        Open();
        auto *controller = dynamic_cast<TFoundationController *>(Controller(FamilyRow));
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(List->Row(FamilyRow)->text(TNodeListForm::colAddress), QStringLiteral("3"));
        EXPECT_EQ(List->Row(FamilyRow)->text(TNodeListForm::colTag), QStringLiteral("LR-303"));

        // Device Settings: the family's programming window, made through its map.
        bool progShown = false;
        auto ran = testutil::DriveNextModal(
            [&](QDialog *d) {
                auto *w = dynamic_cast<TFoundationPrgWForm *>(d);
                ASSERT_NE(w, nullptr);
                progShown = w->isVisible();
                ASSERT_TRUE(Idle(15000));
                EXPECT_EQ(w->OstEngine(), controller->Engine());
                w->done(THARTGenericPrgWForm::mrNo);
            },
            30000);
        ASSERT_TRUE(RunListCommand(QStringLiteral("Device Settings"), FamilyRow));
        ASSERT_TRUE(*ran);
        EXPECT_TRUE(progShown);
        EXPECT_EQ(controller->DeviceProgWin(), nullptr); // freed at its end
        ASSERT_TRUE(Idle());

        // Echo Diagram: the family's echo window, which reads and shows the device's
        // echo map and list at its first show.
        ASSERT_TRUE(RunListCommand(QStringLiteral("Echo Diagram"), FamilyRow));
        auto *echo = dynamic_cast<TFoundationEchoWForm *>(controller->EchoMapWin());
        ASSERT_NE(echo, nullptr);
        EXPECT_TRUE(echo->isVisible());
        EXPECT_EQ(ShownEchoWindows(), QList<TBaseListMapWForm *>{echo});
        EXPECT_TRUE(echo->windowTitle().endsWith(QStringLiteral("- [97.04.000303] LR-303")))
            << echo->windowTitle().toStdString();
        EXPECT_TRUE(echo->PanelVisible(TBaseListMapWForm::PanelButtons));
        EXPECT_EQ(echo->EchoInfoStorageHolder(), controller->Engine()->EchoInfoStorageHolder());
        ASSERT_TRUE(testutil::waitFor([echo] { return echo->EchoMapSeries()->Count() == 100; }, 20000))
            << echo->EchoMapSeries()->Count();
        ASSERT_TRUE(Idle());
        const THartSimDevice device = Sim.Device(0);
        const THartSimEchoData &sent = device.Maker->Echo;
        for (int i : {0, 1, 57, 99}) {
            EXPECT_EQ(echo->EchoMapSeries()->YValue(i), sent.Maps[0][size_t(i)]) << i;
        }
        ASSERT_EQ(echo->EchoListBarSeries()->Count(), int(sent.Echoes.size()));
        for (int i = 0; i < echo->EchoListBarSeries()->Count(); ++i) {
            EXPECT_FLOAT_EQ(float(echo->EchoListBarSeries()->XValue(i)), sent.Echoes[size_t(i)].Distance) << i;
        }
        EXPECT_TRUE(echo->RefreshEnabled());
        // A picture of the window with the device's data, when VERIMO_SHOT_DIR is set.
        if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty())
            echo->grab().save(dir + QStringLiteral("/foundation_echo_window.png"));

        // The window's own refresh reads again.
        const int requests = Asked(0);
        echo->ExecuteRefresh();
        EXPECT_TRUE(testutil::waitFor([&] { return Asked(0) > requests; }, 10000));
        ASSERT_TRUE(Idle());
        EXPECT_EQ(echo->EchoMapSeries()->Count(), 100);

        // Closing hides it; the controller keeps it for the next showing.
        echo->close();
        EXPECT_EQ(controller->EchoMapWin(), echo);
        EXPECT_TRUE(ShownEchoWindows().isEmpty());
        ASSERT_TRUE(RunListCommand(QStringLiteral("Echo Diagram"), FamilyRow));
        EXPECT_EQ(controller->EchoMapWin(), echo);
        EXPECT_TRUE(echo->isVisible());

        // Recording: the device list asks the family's slot with the device.
        ASSERT_TRUE(RunListCommand(QStringLiteral("Recording"), FamilyRow));
        EXPECT_EQ(gRecordingAskedFor, controller);
        EXPECT_FALSE(List->RecordingWindowKept());
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
        Form.reset();
    }
    ExpectRegistrationAsBefore(classWasRegistered, factoryBefore, recordingWasSet);
}

TEST_F(FoundationFamilyOnSim, WithItsWindowMapsEmptyTheEchoDiagramLogsItsErrorAndShowsNothing)
{
    const bool classWasRegistered = TDeviceRegistry::IsClassRegistered(FamilyClassName());
    const TDevWindowFactory factoryBefore = TDevWindowFactory::Instance();
    const bool recordingWasSet = bool(TFamilyWindowHooks::Instance().RecordingWindow);
    {
        TRegistrationKeeper keeper;
        RegisterFoundationTestDevices();
        Open();
        auto *controller = dynamic_cast<TFoundationController *>(Controller(FamilyRow));
        ASSERT_NE(controller, nullptr);
        ASSERT_TRUE(ListAction(QStringLiteral("Echo Diagram"))->isVisible());
        ASSERT_TRUE(RunListCommand(QStringLiteral("Echo Diagram"), FamilyRow));
        EXPECT_EQ(controller->EchoMapWin(), nullptr);
        EXPECT_TRUE(ShownEchoWindows().isEmpty());
        EXPECT_TRUE(NodeLogLines().contains(QStringLiteral("Device EchoMap Window Create Error!")))
            << NodeLogLines().join('\n').toStdString();
        // Device Settings opens nothing either, and the line stays free.
        ASSERT_TRUE(RunListCommand(QStringLiteral("Device Settings"), FamilyRow));
        EXPECT_EQ(controller->DeviceProgWin(), nullptr);
        EXPECT_TRUE(Idle());
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
        Form.reset();
    }
    ExpectRegistrationAsBefore(classWasRegistered, factoryBefore, recordingWasSet);
}

TEST_F(FoundationFamilyOnSim, WithoutItsClassTheDeviceIsMakerGenericAndHasNoEchoDiagram)
{
    ASSERT_FALSE(TDeviceRegistry::IsClassRegistered(FamilyClassName()));
    Open();
    TDev_HartGeneric *controller = Controller(FamilyRow);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(dynamic_cast<TFoundationController *>(controller), nullptr);
    EXPECT_EQ(controller->GetClassName(), QStringLiteral("OstGeneric_Device"));
    Select(FamilyRow);
    EXPECT_FALSE(ListAction(QStringLiteral("Echo Diagram"))->isEnabled());
    EXPECT_FALSE(RunListCommand(QStringLiteral("Echo Diagram"), FamilyRow));
    EXPECT_TRUE(ShownEchoWindows().isEmpty());
}

} // namespace
