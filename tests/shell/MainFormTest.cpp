// The main window: networks with their node ids, the ten-network limit, port release,
// the active-window actions, the node log menu, port removal and arrival, the relay of
// device ticks, the command line, the menus, the tool windows, the help and view
// actions, the modem services, the close and a second start.

#include "Verimo2MainForm.h"

#include "AboutForm.h"
#include "DevHartGeneric.h"
#include "DevIdentDataHolder.h"
#include "DeviceParameterEditorAndViewerForms.h"
#include "DeviceRegistry.h"
#include "DeviceWaitingAltForms.h"
#include "AddNetworkForm.h"
#include "AddNetworkModemServices.h"
#include "ComEngine.h"
#include "CommPortListItems.h"
#include "FakeCommPortListSystem.h"
#include "FastPageRWMode.h"
#include "HARTNetwork.h"
#include "HartSimulator.h"
#include "IniFile.h"
#include "KUL702AdditionalModemSettingsForms.h"
#include "KUL702TComPort.h"
#include "LanguagePack.h"
#include "ListMapViewerForm.h"
#include "../echo_ui/ListMapViewerTestData.h"
#include "LogForm.h"
#include "ModalDialogHelper.h"
#include "ModemSimulator.h"
#include "NodeListForm.h"
#include "NodeNetworkSettingsHolder.h"
#include "NodesListForms.h"
#include "OneNetworksNodeItem.h"
#include "ParameterHolder.h"
#include "ParameterSaveAndLoaders.h"
#include "ProgramSettingsFile.h"
#include "ScriptedDialogService.h"
#include "SettingsStore.h"
#include "SingleInstance.h"
#include "SupportedDevicesForm.h"
#include "TestUtil.h"
#include "VMTContainer.h"
#include "VMTEditForm.h"
#include "VMTFrame.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolBar>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The newest message of a log, or an empty string while the log has no lines, since there is no
// line at index -1 to ask for.
QString LastLine(TLogForm *aLog)
{
    TLogModel *model = aLog->LogModel();
    return model->Count() ? model->Line(model->Count() - 1).Message : QString();
}

// Base of the window tests. It points the settings store and the settings file at temporary
// folders, scripts the message boxes and builds the window on a made-up port list. A test calls
// Create once its files and expected boxes are in place, because the start already reads the files
// and may open boxes.
struct MainFormFixture : ::testing::Test
{
    QTemporaryDir Folder;
    QTemporaryDir Store;
    TScriptedDialogService Dialogs;
    // Null until the port list factory runs inside Create, which fills it in.
    TFakeSerialPortEnumerator *Ports = nullptr;
    std::unique_ptr<TVerimo2_MainForm> Form;
    // What the program's start gives the window to tell the user.
    QStringList Warnings;

    void SetUp() override
    {
        // The paths are set before any window exists, so neither its start nor its close touches
        // the settings of the user who runs the tests.
        TSettingsStore::SetStorageRoot(Store.path());
        SetSettingsFileNameWithPath(Folder.filePath(QStringLiteral("verimo.ini")));
        SetProgramRegistryPath(QString(ProgramRegistryKey));
    }
    void TearDown() override
    {
        // The window goes first: whatever it still stores while being destroyed must land in the
        // temporary store, not in the default one that the next line restores.
        Form.reset();
        TSettingsStore::SetStorageRoot(QString());
    }

    // The window on a port list that lists aPorts.
    void Create(const QStringList &aPorts, QStringList aArguments = {}, TLanguagePack *aPack = nullptr)
    {
        QList<TSerialPortEntry> entries;
        for (const QString &port : aPorts)
            entries.append({port, QStringLiteral("Port ") + port});
        TMainFormStartup startup;
        // Splash screen and background port list build are switched off, so the factory below has
        // to deliver a list that is already filled.
        startup.Arguments = std::move(aArguments);
        startup.LanguagePack = aPack;
        startup.ShowSplash = false;
        startup.BuildPortList = false;
        startup.StartupWarnings = Warnings;
        // The entries are captured by value because the factory is moved into the window and must
        // not depend on this function's locals.
        startup.PortListFactory = [this, entries](QObject *owner) {
            // This call sets Ports to the new enumerator. The names must be given to it next, and
            // before the list is created from them, or the list would come out empty.
            auto list = std::make_unique<TCommunicationPortList>(owner, testutil::FakeCommPortListSystem(&Ports));
            Ports->SetPorts(entries);
            list->CreateComportListAndRefreshUSBModemToList();
            // Names without a device fail the in-use test; here they count as free.
            for (int i = 0; i < list->ComportListItems()->Count(); ++i)
                list->ComportListItems()->Items(i)->SetOutUsed(false);
            return list;
        };
        Form = std::make_unique<TVerimo2_MainForm>(nullptr, std::move(startup));
        // Set after the constructor, since the start loads the settings file and could replace
        // them, and before the first Add. Searching addresses 0 to 2 with a cycle time of 60 keeps
        // a detection short.
        Form->DefaultNetworkSettings()->SetSDStartAddress(0);
        Form->DefaultNetworkSettings()->SetSDEndAddress(2);
        Form->DefaultNetworkSettings()->SetCycleTime(60);
        Form->DefaultNetworkSettings()->SetOnlyFirstDetect(false);
        Form->show();
        // Actions on the active window need a window that is really shown and active, so the tests
        // go on after both.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        QApplication::setActiveWindow(Form.get());
    }

    // Add Network with the dialog confirmed on aPort.
    bool Add(const QString &aPort)
    {
        // The driver is armed before AddNetwork, which does not return until its dialog closes;
        // the lambda runs while that dialog is open.
        auto driven = testutil::DriveNextModal([&](QDialog *dialog) {
            auto *add = qobject_cast<TAddNetworkForm *>(dialog);
            ASSERT_NE(add, nullptr);
            // The dialog refreshes its port list by itself; the port is chosen after that, so the
            // refresh cannot change the choice.
            testutil::waitFor([add] { return !add->SelfRefreshProgress(); });
            add->SetSelectedComPort(aPort);
            add->OkGomb()->click();
        });
        const bool added = Form->AddNetwork();
        // Stays false when no dialog came up, which tells a refused Add from a dialog that was
        // confirmed but failed.
        EXPECT_TRUE(*driven);
        // The test's short line gap straight on the engines: the dialog takes only a gap
        // the line is meant to run with.
        for (const auto &item : Form->NodeLists())
            if (TComEngine *engine = item->ComEngine())
                engine->SetGapTime(15);
        return added;
    }

    // The ids in the order of the window's list, so a comparison checks the order as well.
    std::vector<int32_t> Ids() const
    {
        std::vector<int32_t> ids;
        for (const auto &item : Form->NodeLists())
            ids.push_back(item->NodeID());
        return ids;
    }
    // Brings a network's window to the front. The id must exist, because the item found is used
    // without a check; the node form's parent is the MDI sub-window that gets activated.
    void Activate(int32_t aNodeID)
    {
        TOneNetworksNodeItem *item = Form->NodeItemByID(aNodeID);
        Form->MDIArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(item->NodeForm()->parentWidget()));
    }
    // For a count of 3 the names are ttyV0, ttyV1 and ttyV2.
    static QStringList PortNames(int aCount)
    {
        QStringList ports;
        for (int i = 0; i < aCount; ++i)
            ports << QStringLiteral("ttyV%1").arg(i);
        return ports;
    }
};

TEST_F(MainFormFixture, NodeIdsCountUpAndStartAgainAtZeroWhenNoNetworkIsLeft)
{
    Create(PortNames(4));
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Verimo - ") + Form->VerzioStr());
    EXPECT_TRUE(Form->VerzioStr().startsWith(QLatin1Char('V')));
    ASSERT_TRUE(Add(QStringLiteral("ttyV0")));
    // The document tabs appear with the second network.
    EXPECT_FALSE(Form->DocumentTabsVisible());
    ASSERT_TRUE(Add(QStringLiteral("ttyV1")));
    EXPECT_TRUE(Form->DocumentTabsVisible());
    ASSERT_TRUE(Add(QStringLiteral("ttyV2")));
    EXPECT_EQ(Ids(), (std::vector<int32_t>{0, 1, 2}));
    // The log shows the id with two digits, so id 2 reads as [02].
    EXPECT_EQ(LastLine(Form->SystemLogForm()), QStringLiteral("Hálózat (Network) hozzáadva: Node [02], com port: ttyV2"));
    EXPECT_EQ(Form->NodeokListForm()->NodesNum(), 3);

    // A freed id is not used again while other networks are left: with 0 and 2 remaining, the next
    // network gets 3, not 1.
    ASSERT_TRUE(Form->DeleteNetworkByNodeID(1));
    ASSERT_TRUE(Add(QStringLiteral("ttyV1")));
    EXPECT_EQ(Ids(), (std::vector<int32_t>{0, 2, 3}));

    Form->DeleteAllNetworks();
    EXPECT_EQ(Form->NodeNums(), 0);
    EXPECT_FALSE(Form->MainFormAction_DelAllNetwork->isEnabled());
    // An empty list starts the count again at 0, whether it was emptied in one go, as here, or one
    // network at a time, as below.
    ASSERT_TRUE(Add(QStringLiteral("ttyV0")));
    ASSERT_TRUE(Add(QStringLiteral("ttyV1")));
    EXPECT_EQ(Ids(), (std::vector<int32_t>{0, 1}));
    ASSERT_TRUE(Form->DeleteNetwork(1));
    ASSERT_TRUE(Form->DeleteNetwork(0));
    ASSERT_TRUE(Add(QStringLiteral("ttyV3")));
    EXPECT_EQ(Ids(), (std::vector<int32_t>{0}));
    // The windows of the deleted networks have left the MDI area too; the one remaining belongs to
    // the last Add.
    EXPECT_EQ(Form->MDIArea()->subWindowList().size(), 1);
}

TEST_F(MainFormFixture, TenNetworksDisableAddAndAnEleventhIsRefusedWithTheMaximumMessage)
{
    // Eleven ports for ten networks, so a free port is left and the refusal can come from the
    // limit alone.
    Create(PortNames(11));
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(Add(QStringLiteral("ttyV%1").arg(i)));
    }
    EXPECT_FALSE(Form->MainFormAction_AddNetwork->isEnabled());
    // The network list's add request does nothing while the action is off.
    Form->NodeokListForm()->OnAddNetwork(Form->NodeokListForm());
    EXPECT_TRUE(Dialogs.Requests().empty());
    // Calling AddNetwork directly goes past the disabled action, so the function has to check the
    // limit itself and say so in a box.
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The maximum number of nodes: 10, you can not create more!"));
    EXPECT_FALSE(Form->AddNetwork());
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    EXPECT_EQ(Form->NodeNums(), 10);
    ASSERT_TRUE(Form->DeleteNetwork(9));
    // Dropping from ten to nine networks enables the action again.
    EXPECT_TRUE(Form->MainFormAction_AddNetwork->isEnabled());
}

// Without a test's shortcuts: the splash screen runs during creation, its showing
// starts the port list build on the worker, and its end closes it.
TEST_F(MainFormFixture, SplashScreenStartsThePortListBuildAndItsEndClosesIt)
{
    // Splash and port list build keep their startup defaults here, and the factory returns a list
    // it has not filled; the two ports checked below can come from the start's own build alone.
    TMainFormStartup startup;
    startup.PortListFactory = [this](QObject *owner) {
        auto list = std::make_unique<TCommunicationPortList>(owner, testutil::FakeCommPortListSystem(&Ports));
        Ports->SetPorts({{QStringLiteral("ttyS0"), QStringLiteral("serial")},
                         {QStringLiteral("ttyUSB0"), QStringLiteral("usbserial")}});
        return list;
    };
    QStringList splashTexts;
    QTimer spy;
    // The constructor does not return until the splash is over, so a timer has to watch for it
    // from within. It notes the first visible splash it meets, and the isEmpty test keeps it at
    // one entry.
    QObject::connect(&spy, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("TFormSplashScreen") && w->isVisible() && splashTexts.isEmpty())
                splashTexts << w->windowTitle();
    });
    spy.start(10);
    Form = std::make_unique<TVerimo2_MainForm>(nullptr, std::move(startup));
    spy.stop();
    EXPECT_EQ(splashTexts.size(), 1);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // Hidden windows are in this list as well, so the splash must be destroyed by now and not
        // merely out of sight.
        EXPECT_FALSE(w->inherits("TFormSplashScreen"));
    }
    TCommunicationPortListItems *items = Form->CommunicationPortsList()->ComportListItems();
    // The build has finished before the constructor returned, so the ports can be counted without
    // a wait.
    ASSERT_EQ(items->Count(), 2);
    EXPECT_EQ(items->Items(0)->ComportNev(), QStringLiteral("ttyS0"));
    EXPECT_FALSE(Form->AltWaitMsgForm()->isVisible());
}

// A settings store that does not read whole is set aside before the start reads it (the
// port list it held would otherwise be rewritten away unsaid); the window tells the user
// in a box and in the system log where the damaged file was kept.
TEST_F(MainFormFixture, ADamagedSettingsStoreIsSetBackAndTheUserToldAtStart)
{
    TSettingsStore reg;
    // A real store with an extra port is written and closed first, so that the damage below hits a
    // file the program itself made.
    ASSERT_TRUE(reg.OpenKey(ProgramRegistryPath() + QStringLiteral("\\CommPortList"), true));
    reg.WriteString("AdditionalPorts", QStringLiteral("/dev/ttyV0|Virtual"));
    ASSERT_TRUE(reg.CloseKey());
    const QString file = TSettingsStore::StoreFilePath(ProgramRegistryPath());
    // The replacement holds a zero byte in the middle of the section name. The length 14 (nine
    // characters, the zero, four more) has to be given, or the array would end at the zero.
    const QByteArray damaged = testutil::readFile(file).replace("[CommPortList]", QByteArray("[CommPort\0List", 14));
    ASSERT_TRUE(testutil::writeFile(file, damaged));

    // As the program's start does.
    Warnings << SetBackDamagedProgramStore(ProgramRegistryPath());
    // Scripted before Create because the box opens during the start; the same goes for the other
    // start-up boxes in these tests.
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The program's settings file could not be read and was set back "
                                                  "to its defaults:\r\n")
                                       + QDir::toNativeSeparators(file));
    Create(PortNames(1));
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    TLogModel *log = Form->SystemLogForm()->LogModel();
    bool logged = false;
    // The whole log is searched, since other start messages may follow the warning.
    for (int i = 0; i < log->Count(); ++i)
        logged = logged || log->Line(i).Message == Warnings.first();
    EXPECT_TRUE(logged);
    // The copy set aside must match the damaged file byte for byte, so that nothing the user had
    // is lost.
    EXPECT_EQ(testutil::readFile(file + QStringLiteral(".damaged")), damaged);
}

// Network defaults the settings file holds out of range are set back at start, and the
// window says which in a box.
TEST_F(MainFormFixture, NetworkDefaultsOutOfRangeAreSetBackAndToldAtStart)
{
    // The file has to exist before Create, which loads it. The number is the smallest 32-bit
    // integer and far below the lowest accepted cycle time.
    ASSERT_TRUE(
        testutil::writeFile(SettingsFileNameWithPath(), "[DefaultNetworkSettings]\r\nCycleTime=-2147483648\r\n"));
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Values of the program's settings file were out of range and were "
                                                  "set back to their defaults:\r\n%1\r\n[DefaultNetworkSettings]\r\n"
                                                  "CycleTime=-2147483648 (now 800)")
                                       .arg(QDir::toNativeSeparators(SettingsFileNameWithPath())));
    Create(PortNames(1));
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(MainFormFixture, CancelledDialogCreatesNothing)
{
    Create(PortNames(1));
    auto driven = testutil::DriveNextModal([](QDialog *dialog) { dialog->reject(); });
    EXPECT_FALSE(Form->AddNetwork());
    EXPECT_TRUE(*driven);
    EXPECT_EQ(Form->NodeNums(), 0);
    // Cancelling is a normal answer, so no message box may follow it.
    EXPECT_TRUE(Dialogs.Requests().empty());
}

TEST_F(MainFormFixture, DeletionFreesThePortAndLogsWithOrWithoutItsName)
{
    Create(PortNames(2));
    ASSERT_TRUE(Add(QStringLiteral("ttyV0")));
    ASSERT_TRUE(Add(QStringLiteral("ttyV1")));
    TCommunicationPortList *list = Form->CommunicationPortsList();
    // A network holds its port as used in the shared list, and deleting the network must give it
    // back, or no other network could take that port.
    EXPECT_TRUE(list->ComportNameIsUsed(QStringLiteral("ttyV0")));
    ASSERT_TRUE(Form->DeleteNetworkByNodeID(0));
    EXPECT_FALSE(list->ComportNameIsUsed(QStringLiteral("ttyV0")));
    EXPECT_EQ(LastLine(Form->SystemLogForm()), QStringLiteral("Network delete: Node [00], com port is free again (ttyV0)."));

    // A port the list no longer has.
    Form->NodeItemByID(1)->NodeForm()->MyNodeNetworkSettings()->SetSelectedComPort(QStringLiteral("gone"));
    ASSERT_TRUE(Form->DeleteNetworkByNodeID(1));
    EXPECT_EQ(LastLine(Form->SystemLogForm()), QStringLiteral("Network delete: Node [01], com port is free again."));
    // Deleting an id that is already gone answers false and does no harm.
    EXPECT_FALSE(Form->DeleteNetworkByNodeID(1));
}

TEST_F(MainFormFixture, DelNetworkActsOnTheActiveDeviceListWindowOnly)
{
    Create(PortNames(3));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Add(QStringLiteral("ttyV%1").arg(i)));
    }
    // The network added last would otherwise be the active one, so node 1 is chosen to show that
    // the command follows the active window.
    Activate(1);
    ASSERT_EQ(Form->ActiveNodeItem(), Form->NodeItemByID(1));
    Dialogs.ExpectMessageDlg(mrNo, QStringLiteral("Are you sure you want to delete 01 Node?"));
    // Answered with No, the command leaves all three networks in place; the same question answered
    // with Yes removes node 1 alone.
    Form->MainFormAction_DelNetwork->trigger();
    EXPECT_EQ(Ids(), (std::vector<int32_t>{0, 1, 2}));
    Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure you want to delete 01 Node?"));
    Form->MainFormAction_DelNetwork->trigger();
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    EXPECT_EQ(Ids(), (std::vector<int32_t>{0, 2}));

    // No window shown: nothing is asked.
    for (const auto &item : Form->NodeLists())
        item->NodeForm()->FormElrejt();
    // With no window shown there is no active network. Both commands must return without a box, so
    // the number of requests stays what it was.
    const size_t asked = Dialogs.Requests().size();
    Form->MainFormAction_DelNetwork->trigger();
    Form->MainFormAction_TryConnect->trigger();
    EXPECT_EQ(Dialogs.Requests().size(), asked);
    EXPECT_EQ(Form->NodeNums(), 2);
}

TEST_F(MainFormFixture, NodeLogMenuEntryTogglesTheRightLogAfterEarlierDeletions)
{
    Create(PortNames(3));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Add(QStringLiteral("ttyV%1").arg(i)));
    }
    // Without node 0, node 2 stands at position 1 of the list. An entry that went by position
    // instead of id would now switch the wrong log.
    ASSERT_TRUE(Form->DeleteNetworkByNodeID(0));
    Form->RefreshNodeLogWindowsMenu();
    QAction *entry = nullptr;
    // An entry carries its node id plus a fixed base in its data, so the one for node 2 is found
    // by number and not by its text.
    for (QAction *a : Form->NodeLogWindowsMenu()->actions())
        if (a->data().toInt() == 2 + TVerimo2_MainForm::NodeLogMenuTagBase)
            entry = a;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("Log Window - Node [02]"));
    EXPECT_FALSE(entry->isChecked());
    entry->trigger();
    EXPECT_TRUE(Form->NodeItemByID(2)->NodeLogFormVisible());
    EXPECT_FALSE(Form->NodeItemByID(1)->NodeLogFormVisible());
    // The tick follows the log window straight away, without the menu being refreshed in between.
    EXPECT_TRUE(entry->isChecked());
    entry->trigger();
    EXPECT_FALSE(Form->NodeItemByID(2)->NodeLogFormVisible());
    Form->MainFormAction_ShowAllNodeLogWindows->trigger();
    EXPECT_TRUE(Form->NodeItemByID(1)->NodeLogFormVisible());
    EXPECT_TRUE(Form->NodeItemByID(2)->NodeLogFormVisible());
    // Deleting a network takes its entry away.
    ASSERT_TRUE(Form->DeleteNetworkByNodeID(2));
    // The test does not refresh the menu after the deletion, so the deletion itself has to take
    // the entry out.
    for (QAction *a : Form->NodeLogWindowsMenu()->actions()) {
        EXPECT_NE(a->data().toInt(), 2 + TVerimo2_MainForm::NodeLogMenuTagBase);
    }
}

TEST_F(MainFormFixture, PortRemovedOrArrivedDisablesOrEnablesItsNetworkWindow)
{
    Create(PortNames(2));
    ASSERT_TRUE(Add(QStringLiteral("ttyV0")));
    ASSERT_TRUE(Add(QStringLiteral("ttyV1")));
    TCommunicationPortList *list = Form->CommunicationPortsList();
    // The removal is reported straight to the port list, in place of a real unplugging. The name
    // decides which network is affected: ttyV1 belongs to node 1, and node 0 must stay usable.
    list->PortRemoved(nullptr, QStringLiteral("ttyV1"));
    EXPECT_TRUE(Form->NodeItemByID(1)->NodeForm()->IsFormDisabledAtModemError());
    EXPECT_FALSE(Form->NodeItemByID(0)->NodeForm()->IsFormDisabledAtModemError());
    // The same name coming back is enough to enable the window again; the network was kept all the
    // time.
    list->PortArrived(nullptr, QStringLiteral("ttyV1"));
    EXPECT_FALSE(Form->NodeItemByID(1)->NodeForm()->IsFormDisabledAtModemError());
}

TEST_F(MainFormFixture, CommandLineFlags)
{
    struct TCase
    {
        QStringList Arguments;
        bool ZeroMode;
        bool LogOn;
    };
    // The flags are compared by case, so "devid=0" has no effect. One .dat argument alone is taken
    // as an echo file and sets no flag, while the same name followed by DEVID=0 has the flags
    // read.
    const TCase cases[] = {
        {{QStringLiteral("LOG_FORM_ON"), QStringLiteral("DEVID=0")}, true, true},
        {{QStringLiteral("DEVID=0")}, true, false},
        {{QStringLiteral("LOG_FORM_ON")}, false, true},
        {{QStringLiteral("devid=0"), QStringLiteral("other")}, false, false},
        // A single echo file: the flags are not looked at.
        {{QStringLiteral("plant.dat")}, false, false},
        {{QStringLiteral("plant.dat"), QStringLiteral("DEVID=0")}, true, false},
    };
    for (const TCase &c : cases) {
        Create({}, c.Arguments);
        EXPECT_EQ(Form->DevIDPossibleZeroModeOn(), c.ZeroMode) << c.Arguments.join(' ').toStdString();
        EXPECT_EQ(Form->VisibleOnMainLogForm(), c.LogOn) << c.Arguments.join(' ').toStdString();
        EXPECT_EQ(Form->MainLogFormDockPanel()->isVisible(), c.LogOn) << c.Arguments.join(' ').toStdString();
        // Released before the next round, because Create builds the new window before the pointer
        // lets go of the old one, and two main windows would exist for a while.
        Form.reset();
    }
}

// A GL200 parameter file the viewer accepts: its controller knows parameters 1 and 2.
class TMainFormTestGL200 : public TDev_HartGeneric
{
public:
    using TDev_HartGeneric::TDev_HartGeneric;
    void AfterConstruction() override
    {
        // The base class goes first; the parameters are added to the holder after its own set-up
        // is done.
        TDev_HartGeneric::AfterConstruction();
        TParameterItems *items = DeviceParameterHolder()->Parameters();
        // The numbers, group and value type match those WriteGL200File stores. The limit of 100
        // lies well above the stored values 1 and 2.
        for (int number : {1, 2}) {
            TParameterItem *item = items->AddUsed();
            item->SetParameterNumberID(number);
            item->SetParamGroup(pt_Normal);
            item->SetValueType(t_pvalue_single);
            item->SetMaxValue(100);
            item->SetMaxValueCheck(true);
        }
    }
};

// Writes a parameter file with parameters 1 and 2, holding the values 1.0 and 2.0. It answers true
// when the saver reports exactly two, so a partly written file fails the test at once.
bool WriteGL200File(const QString &aFile)
{
    TParameterHolder holder;
    for (int number : {1, 2}) {
        TParameterItem *item = holder.Parameters()->AddUsed();
        item->SetParameterNumberID(number);
        item->SetParamGroup(pt_Normal);
        item->SetValueType(t_pvalue_single);
        item->SetValue(float(number));
        item->SetChecked(true);
    }
    TDeviceIdentData info;
    info.SetFactoryID(151);
    info.SetTypeID(236);
    TParameterSaveAndLoader saver;
    saver.SetSaveLoadParameterHolder(&holder);
    saver.SetDeviceInfo(&info);
    return saver.SaveToFile(aFile, true) == 2;
}

TEST_F(MainFormFixture, ParameterFileOnTheCommandLineIsShownAfterStartAndToolsOpensTheViewer)
{
    // The registry is shared by the whole test program. The test's class is put in under this name
    // before the window starts, and the last line of the test replaces it with an empty factory.
    TDeviceRegistry::RegisterClass(QStringLiteral("TDev_HartOstGL200"), [](QObject *owner, int32_t node, int32_t dev) {
        return static_cast<TDev_HartGeneric *>(NewObject<TMainFormTestGL200>(owner, node, dev));
    });
    // A name with ".dat" inside is still a parameter file.
    const QString file = Folder.filePath(QStringLiteral("plant.data.par"));
    ASSERT_TRUE(WriteGL200File(file));
    Create({}, {file});
    auto *viewer = Form->findChild<TDeviceParameterEditorViewerForm *>();
    ASSERT_NE(viewer, nullptr);
    // The viewer already exists after the start but becomes visible a little later, from the event
    // loop.
    EXPECT_TRUE(testutil::waitFor([viewer] { return viewer->isVisible(); }));
    // While it is open the Tools entry opens no second one.
    Form->MainFormAction_ParamterEditorAndViewer->trigger();
    // The viewer from the command line is not modal, so the menu can be used while it is open; the
    // entry must reuse it.
    EXPECT_EQ(Form->findChildren<TDeviceParameterEditorViewerForm *>().size(), 1);
    viewer->close();
    // The closed viewer is freed from the event loop, hence the wait.
    EXPECT_TRUE(testutil::waitFor([this] { return Form->findChildren<TDeviceParameterEditorViewerForm *>().empty(); }));

    QString seen;
    // With no viewer open the Tools entry runs a modal one. It is gone as soon as the trigger
    // returns, so the check below needs no wait.
    auto driven = testutil::DriveNextModal([&](QDialog *d) { seen = d->metaObject()->className(); d->reject(); });
    Form->MainFormAction_ParamterEditorAndViewer->trigger();
    EXPECT_TRUE(*driven);
    EXPECT_EQ(seen, QStringLiteral("TDeviceParameterEditorViewerForm"));
    EXPECT_TRUE(Form->findChildren<TDeviceParameterEditorViewerForm *>().empty());
    Form.reset();

    // A file that does not load: no viewer after the start.
    const QString bad = Folder.filePath(QStringLiteral("bad.par"));
    ASSERT_TRUE(testutil::writeFile(bad, "not a parameter file"));
    // A bad parameter file is told in a box, unlike a bad echo file, which passes in silence.
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("File load error"));
    Create({}, {bad});
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    EXPECT_EQ(Form->findChild<TDeviceParameterEditorViewerForm *>(), nullptr);
    TDeviceRegistry::RegisterClass(QStringLiteral("TDev_HartOstGL200"), {});
}

// Devices at addresses 0 and 1; the one at 1 has device id 0.
struct MainFormOnSimLine : MainFormFixture
{
    // Line simulator with two devices. It gives the port name that the tests hand to Create and
    // Add.
    THartSimulator Sim;

    void SetUp() override
    {
        MainFormFixture::SetUp();
        for (uint8_t address : {0, 1}) {
            THartSimDevice d;
            d.PollingAddress = address;
            d.ManufacturerID = 38;
            d.DeviceType = 5;
            // The first device has an ordinary id. The second has id 0, which is what the DEVID=0
            // mode is about.
            d.DeviceID = address == 0 ? 0x100001 : 0;
            d.Tag = QStringLiteral("TAG%1").arg(address);
            Sim.AddDevice(d);
        }
        ASSERT_TRUE(Sim.Start()) << Sim.ErrorString().toStdString();
    }
    void TearDown() override
    {
        // The window lets go of the simulator's port before the simulator stops. The base class
        // resets the pointer once more, which does nothing to an empty one.
        Form.reset();
        Sim.Stop();
        MainFormFixture::TearDown();
    }
    // The main window keeps its own detection handlers on the window.
    static bool Detect(TNodeListForm *aForm)
    {
        // Starts a detection and waits up to 15 seconds for it to settle. Two rows alone are not
        // enough: the search goes on to address 2, so the wait also needs the detection over, no
        // exchange under way and the window enabled again.
        aForm->NodeDetectStart();
        THARTNetwork *net = aForm->HartNetwork();
        return testutil::waitFor(
            [&] {
                return aForm->RowCount() == 2 && !net->DetectingIsProgress() && !net->ExchangeInFlight() &&
                       aForm->FormEnabled();
            },
            15000);
    }
};

TEST_F(MainFormOnSimLine, DeviceIdZeroModeFromTheCommandLineGivesAUsableRow)
{
    Create({Sim.PortName()}, {QStringLiteral("DEVID=0"), QStringLiteral("LOG_FORM_ON")});
    EXPECT_TRUE(Form->DevIDPossibleZeroModeOn());
    EXPECT_TRUE(Form->VisibleOnMainLogForm());
    ASSERT_TRUE(Add(Sim.PortName()));
    TNodeListForm *list = Form->NodeItemByID(0)->NodeForm();
    // The command line flag is read by the main window and has to reach the network that is added
    // later.
    EXPECT_TRUE(list->HartNetwork()->DeviceIDPossibleZeroModeEnabled());
    ASSERT_TRUE(Detect(list));
    ASSERT_EQ(list->RowCount(), 2);
    EXPECT_TRUE(list->RowUsable(0));
    EXPECT_TRUE(list->RowUsable(1));
    // Row 1 is the device with id 0; it has a state of its own and still counts as usable.
    EXPECT_EQ(list->RowState(1), TNodeListForm::rsZeroIdAccepted);
}

TEST_F(MainFormOnSimLine, DeviceTicksAreRelayedBothWaysWithoutAnEcho)
{
    Create({Sim.PortName()});
    ASSERT_TRUE(Add(Sim.PortName()));
    TNodeListForm *list = Form->NodeItemByID(0)->NodeForm();
    ASSERT_TRUE(Detect(list));
    ASSERT_EQ(list->RowCount(), 2);
    TNodeokListForm *tree = Form->NodeokListForm();
    // The detection's devices are in the network list.
    int devices = 0;
    // The tree holds items other than devices, so dev is tested before it is used.
    for (const auto &item : tree->Items())
        if (item->dev && item->dev->NodeID == 0)
            ++devices;
    EXPECT_EQ(devices, 2);

    int treeEvents = 0;
    // The window's own handler is kept and wrapped. The wrapper counts the events the tree raises,
    // while a direct call of relay plays the user's tick and is not counted.
    auto relay = tree->OnChangeDeviceCheckedState;
    tree->OnChangeDeviceCheckedState = [&](QObject *s, int32_t n, int32_t d, bool c) {
        ++treeEvents;
        relay(s, n, d, c);
    };
    // The tree's tick ticks the row.
    relay(tree, 0, 0, true);
    EXPECT_TRUE(list->RowTicked(0));
    // Ticking the row from the tree must not come back as a new tree event, or the two views would
    // keep answering each other.
    EXPECT_EQ(treeEvents, 0);
    // The row's tick ticks the tree's device.
    list->Row(1)->setCheckState(0, Qt::Checked);
    bool treeTicked = false;
    // An item may have no tree node yet, so the pointer is tested before its tick is read.
    for (const auto &item : tree->Items())
        if (item->dev && item->dev->NodeID == 0 && item->dev->ID == 1 && item->tv_item_id)
            treeTicked = item->tv_item_id->checkState(0) == Qt::Checked;
    EXPECT_TRUE(treeTicked);
    EXPECT_EQ(treeEvents, 0);
}

TEST_F(MainFormOnSimLine, ConnectAndDisconnectActOnTheActiveWindow)
{
    Create({Sim.PortName(), QStringLiteral("ttyV9")});
    ASSERT_TRUE(Add(Sim.PortName()));
    ASSERT_TRUE(Add(QStringLiteral("ttyV9")));
    // The port added last is the active one, so the simulator's network is brought to the front
    // before the commands.
    Activate(0);
    Form->MainFormAction_TryConnect->trigger();
    // Connecting is not finished when the action returns, so the state is polled; by then the
    // other network must still be unconnected.
    EXPECT_TRUE(testutil::waitFor([&] { return Form->NodeItemByID(0)->ComEngine()->Connected(); }));
    EXPECT_FALSE(Form->NodeItemByID(1)->ComEngine()->Connected());
    Form->MainFormAction_Disconnect->trigger();
    EXPECT_TRUE(testutil::waitFor([&] { return !Form->NodeItemByID(0)->ComEngine()->Connected(); }));
}

// Saves pictures of the window with two networks when VERIMO_SHOT_DIR is set.
TEST_F(MainFormOnSimLine, Screenshots)
{
    const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP();
    Create({Sim.PortName(), QStringLiteral("ttyV1")});
    Form->resize(1100, 720);
    ASSERT_TRUE(Add(Sim.PortName()));
    ASSERT_TRUE(Add(QStringLiteral("ttyV1")));
    Form->NodeItemByID(0)->SetNodeLogFormVisible(true);
    Activate(0);
    ASSERT_TRUE(Detect(Form->NodeItemByID(0)->NodeForm()));
    // Gives the window time to paint the detected rows before the picture is taken.
    QTest::qWait(200);
    Form->grab().save(dir + "/mainform_two_networks.png");
    // The menu's entries are built by this call, so it comes before the picture.
    Form->RefreshNodeLogWindowsMenu();
    Form->NodeLogWindowsMenu()->grab().save(dir + "/mainform_nodelog_menu.png");
    Form->ToolsMenu()->grab().save(dir + "/mainform_menu_Tools.png");
    // Submenus are found as well. The shortcut mark is taken out of the title because it becomes
    // part of the file name.
    for (QMenu *menu : Form->menuBar()->findChildren<QMenu *>())
        if (!menu->title().isEmpty())
            menu->grab().save(dir + "/mainform_menu_" + menu->title().remove('&') + ".png");
}

TEST_F(MainFormFixture, HelpAndViewActionsOpenAndToggleTheirWindows)
{
    Create({});
    // "Program started." reaches the system log although its window is hidden.
    EXPECT_FALSE(Form->MainLogFormDockPanel()->isVisible());
    // The log model takes lines whether or not its panel is shown, so messages from the start are
    // there when the user opens it later.
    EXPECT_EQ(LastLine(Form->SystemLogForm()), QStringLiteral("Program started."));

    QString seen;
    // Each driver is armed before the trigger, which blocks until the dialog closes. The class
    // name is noted while the dialog is alive, since it may be gone afterwards.
    auto about = testutil::DriveNextModal([&](QDialog *d) { seen = d->metaObject()->className(); d->accept(); });
    Form->MainFormAction_About->trigger();
    EXPECT_TRUE(*about);
    EXPECT_EQ(seen, QStringLiteral("TAboutForm"));
    auto devices = testutil::DriveNextModal([&](QDialog *d) { seen = d->metaObject()->className(); d->accept(); });
    Form->MainFormAction_TamogatottKeszulekekLista->trigger();
    EXPECT_TRUE(*devices);
    EXPECT_EQ(seen, QStringLiteral("TIsmertKeszulekekListaForm"));

    QDockWidget *project = Form->ProjectDockPanel();
    ASSERT_TRUE(project->isVisible());
    // The action's tick and the panel's visibility have to agree at the start and after each
    // toggle.
    EXPECT_TRUE(Form->MainFormAction_ProjectWindowShowHide->isChecked());
    EXPECT_EQ(Form->MainFormAction_ProjectWindowShowHide->shortcut(), QKeySequence(Qt::Key_F3));
    Form->MainFormAction_ProjectWindowShowHide->trigger();
    EXPECT_FALSE(project->isVisible());
    EXPECT_FALSE(Form->MainFormAction_ProjectWindowShowHide->isChecked());
    Form->MainFormAction_ProjectWindowShowHide->trigger();
    EXPECT_TRUE(project->isVisible());
    EXPECT_TRUE(Form->MainFormAction_ProjectWindowShowHide->isChecked());

    // The table frames share the main window's point editor.
    ASSERT_NE(Form->VMTEditForm(), nullptr);
    // The frames reach the editor through this free function and not through the window, so both
    // must give the same object.
    EXPECT_EQ(SharedVMTEditForm(), Form->VMTEditForm());

    // The fast page mode reaches the engines through their hook.
    EXPECT_TRUE(IsFastPageRWModeEnabled());
    // The menu action changes a setting that is read through a free function, so it holds for the
    // whole program and not for one network.
    Form->MainFormAction_FastPageRWModeDisabled->trigger();
    EXPECT_FALSE(IsFastPageRWModeEnabled());
}

TEST_F(MainFormFixture, CloseWritesTheSettingsFileAndTheLanguageChoice)
{
    TLanguagePack pack;
    Create(PortNames(1), {}, &pack);
    ASSERT_TRUE(Add(QStringLiteral("ttyV0")));
    Form->close();
    // Closing hides the window but does not destroy it; the fixture still owns it.
    EXPECT_FALSE(Form->isVisible());
    // Read after the close with separate objects, so the values come from storage and not from the
    // window.
    TIniFile file(SettingsFileNameWithPath());
    EXPECT_TRUE(file.SectionExists(QStringLiteral("MainForm")));
    EXPECT_TRUE(file.ValueExists(QStringLiteral("ProjectForm"), QStringLiteral("Visible")));
    TSettingsStore store;
    ASSERT_TRUE(store.OpenKeyReadOnly(ProgramRegistryPath()));
    // The language is stored although the user never chose one; the pack's starting language is
    // English.
    EXPECT_EQ(store.ReadInteger(TLanguagePack::LanguageIDValueName), TLanguagePack::EnglishLocaleID);
}

TEST_F(MainFormFixture, CloseTellsTheUserWhenTheSettingsFileCannotBeSaved)
{
    Create(PortNames(1));
    QTemporaryDir dir;
    // A plain file stands where the path needs a folder, so the save fails whatever rights the
    // user running the test has.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Changed after the start, so the load was normal and just the save at the close meets the bad
    // path.
    Form->Settings()->SetSaveLoadSettingsFileName(dir.filePath(QStringLiteral("blocker/verimo.ini")));
    // This service takes the box in place of the fixture's, so its list of requests holds what the
    // close asked and nothing else.
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The settings file could not be saved"));
    Form->close();
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_TRUE(dialogs.Requests().front().Text.contains(Form->Settings()->ErrorString()));
    // Needed beside the check above, because any text contains an empty string and a missing
    // reason would pass unnoticed.
    EXPECT_FALSE(Form->Settings()->ErrorString().isEmpty());
}

// The visible entries of each menu, as the user reads them.
QStringList VisibleEntries(QMenu *aMenu)
{
    // Disabled entries are kept, since the user still sees them; separators and hidden actions are
    // left out.
    QStringList entries;
    for (QAction *a : aMenu->actions())
        if (!a->isSeparator() && a->isVisible())
            entries << a->text();
    return entries;
}

TEST_F(MainFormFixture, MenusOfferTheirEntriesWithTheirCaptionsAndShortcuts)
{
    Create(PortNames(2));
    QStringList bar;
    for (QAction *a : Form->menuBar()->actions())
        if (a->isVisible())
            bar << a->text();
    EXPECT_EQ(bar, (QStringList{"File", "Network", "Setup", "Tools", "View", "Window", "Help"}));
    struct TCase
    {
        const char *Menu;
        QStringList Entries;
    };
    // The double ampersand is how Qt writes a literal one in a caption, and text() gives it back
    // undoubled by nothing, so the table needs both.
    const TCase cases[] = {
        {"File", {"Exit"}},
        {"Network", {"Add Network", "Del Network", "Del All Network"}},
        {"Setup", {"Language", "Fast page read/write mode"}},
        {"Tools", {"Show Parameter file Editor && Viewer", "Show Echo Map File Viewer"}},
        {"View", {"Project", "Node Log Window(s)"}},
        {"Window", {"Next window", "Previous window"}},
        {"Help", {"About...", "Contents", "Device List..."}},
    };
    for (const TCase &c : cases) {
        QMenu *menu = nullptr;
        // The menu is looked up by its caption; the null check below then reports a renamed menu
        // by name.
        for (QAction *a : Form->menuBar()->actions())
            if (a->text() == QLatin1String(c.Menu))
                menu = a->menu();
        ASSERT_NE(menu, nullptr) << c.Menu;
        EXPECT_EQ(VisibleEntries(menu), c.Entries) << c.Menu;
    }
    EXPECT_EQ(Form->MainFormAction_AddNetwork->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
    EXPECT_EQ(Form->MainFormAction_DelNetwork->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    EXPECT_EQ(Form->MainFormAction_Exit->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
    EXPECT_TRUE(Form->MainFormAction_Contents->isVisible());
    // The entry is listed but greyed out, which is why it appears in the Help row of the table.
    EXPECT_FALSE(Form->MainFormAction_Contents->isEnabled());

    // The node log windows: Show All, Hide All, then one entry per network.
    ASSERT_TRUE(Add(QStringLiteral("ttyV0")));
    ASSERT_TRUE(Add(QStringLiteral("ttyV1")));
    Form->RefreshNodeLogWindowsMenu();
    // The two fixed entries come first, followed by one for each network in the order of their
    // ids.
    EXPECT_EQ(VisibleEntries(Form->NodeLogWindowsMenu()),
              (QStringList{"Show All", "Hide All", "Log Window - Node [00]", "Log Window - Node [01]"}));
    EXPECT_TRUE(Form->MainFormAction_ShowAllNodeLogWindows->isEnabled());
    EXPECT_EQ(VisibleEntries(Form->PopupMenu()), (QStringList{"Add Network", "Del Network", "Del All Network"}));
    // The Window menu lists the document windows, the current one ticked; an entry activates its window.
    QMenu *windows = nullptr;
    for (QAction *a : Form->menuBar()->actions())
        if (a->text() == QLatin1String("Window"))
            windows = a->menu();
    ASSERT_NE(windows, nullptr);
    Activate(1);
    // The window list is built when the menu is about to open, so the signal is sent by hand in
    // place of a click.
    emit windows->aboutToShow();
    const QStringList titles{Form->NodeItemByID(0)->NodeForm()->windowTitle(),
                             Form->NodeItemByID(1)->NodeForm()->windowTitle()};
    EXPECT_EQ(VisibleEntries(windows), (QStringList{"Next window", "Previous window"} + titles));
    // The two window entries stand at the end, so the one for node 0 is last but one. Node 1 was
    // activated above, and therefore the last entry has the tick.
    QAction *first = windows->actions().at(windows->actions().size() - 2);
    EXPECT_FALSE(first->isChecked());
    EXPECT_TRUE(windows->actions().last()->isChecked());
    first->trigger();
    EXPECT_EQ(Form->ActiveNodeItem(), Form->NodeItemByID(0));
    // Opening it again lists them once.
    emit windows->aboutToShow();
    // Two fixed entries and two windows make 4; entries left over from the first opening would
    // make it 6.
    EXPECT_EQ(VisibleEntries(windows).size(), 4);
    EXPECT_EQ(Form->ToolBar()->actions().size(), 3);
    EXPECT_TRUE(Form->MainFormAction_DetectStartAllNode->isEnabled());
}

TEST_F(MainFormFixture, EchoDataViewerOpensFromToolsAndFromTheCommandLine)
{
    const QString good = Folder.filePath(QStringLiteral("tank.dat"));
    {
        // The block ends the holder's life before the window starts, so the viewer has to get its
        // data from the file.
        TEchoInfoStorageHolder holder;
        viewertest::FillKR700Like(holder);
        ASSERT_TRUE(viewertest::SaveViewerFile(holder, good, QStringLiteral("38669")));
    }
    Create({}, {good});
    EXPECT_FALSE(Form->ShowEchomapListFormOn());
    auto *viewer = qobject_cast<TListMapViewerForm *>(Form->EchoMapFileViewer());
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(testutil::waitFor([viewer] { return viewer->isVisible(); }));
    // The sample count shows that the file was loaded and not just that an empty viewer opened.
    EXPECT_EQ(viewer->EchoInfoStorageHolder()->EchoMap(0)->Count(), viewertest::KRSamples);
    // While it is open the Tools entry brings the same one forward.
    Form->MainFormAction_EchoListMapViewer->trigger();
    // The second request finds the viewer already open and must not create another.
    EXPECT_EQ(Form->findChildren<TListMapViewerForm *>().size(), 1);
    viewer->close();
    // The window forgets its pointer once the viewer is freed, which happens in the event loop
    // after the close.
    EXPECT_TRUE(testutil::waitFor([this] { return Form->EchoMapFileViewer() == nullptr; }));

    // From Tools: a modal viewer, freed when it closes.
    QString seen;
    auto driven = testutil::DriveNextModal([&](QDialog *d) { seen = d->metaObject()->className(); d->reject(); });
    // Without an open viewer the entry runs a modal one and returns after it closes; the pointer
    // is empty again straight away.
    Form->MainFormAction_EchoListMapViewer->trigger();
    EXPECT_TRUE(*driven);
    EXPECT_EQ(seen, QStringLiteral("TListMapViewerForm"));
    EXPECT_EQ(Form->EchoMapFileViewer(), nullptr);
    Form.reset();

    // A damaged file: no box, no viewer after the start, and the flags stay unread.
    const QString bad = Folder.filePath(QStringLiteral("bad.dat"));
    ASSERT_TRUE(testutil::writeFile(bad, "not an echo file"));
    Create({}, {bad});
    // The viewer of a good file appears from the event loop after the start, so the loop gets a
    // moment to run before its absence means anything.
    QTest::qWait(50);
    EXPECT_EQ(Form->EchoMapFileViewer(), nullptr);
    EXPECT_TRUE(Dialogs.Requests().empty());
}

TEST_F(MainFormFixture, SecondStartBringsTheWindowBack)
{
    Create({});
    // A folder of its own keeps the test apart from a program that may be running on the same
    // machine.
    QTemporaryDir runtime;
    TSingleInstance first(runtime.path());
    ASSERT_TRUE(first.TryAcquire());
    first.SetOnRestoreRequest([this]() { Form->ApplicationRestore(); });
    TSingleInstance second(runtime.path());
    // While the first instance holds the place, the second cannot get it; all it can do is ask the
    // holder to show itself.
    ASSERT_FALSE(second.TryAcquire());

    // Both ways of being out of sight are tried, minimized and then hidden. The request is served
    // by the event loop of this same process, so each result is waited for.
    Form->showMinimized();
    EXPECT_TRUE(second.AskHolderToRestore());
    EXPECT_TRUE(testutil::waitFor([this] { return !Form->isMinimized(); }));
    Form->hide();
    EXPECT_TRUE(second.AskHolderToRestore());
    EXPECT_TRUE(testutil::waitFor([this] { return Form->isVisible(); }));
}

// The modem of a network on its Bluetooth serial link: the network's settings dialog
// opens the modem dialog on the network's own port object, and switching back to the
// USB link answers 2 with the USB port the modem answers on now.
TEST_F(MainFormFixture, ModemDialogSwitchedToUsbAnswersTwoWithThePortName)
{
    // The simulator offers one modem on two ports, one for each link, and both names are put on
    // the window's port list.
    TModemSimulator modem;
    ASSERT_TRUE(modem.Start()) << modem.ErrorString().toStdString();
    const QString usb = modem.UsbPortName();
    const QString bt = modem.BtPortName();
    Create({usb, bt, QStringLiteral("ttyV0")});
    TCommunicationPortListItems *items = Form->CommunicationPortsList()->ComportListItems();
    TCommunicationPortListItem *usbItem = items->FoundItemByComportNev(usb);
    TCommunicationPortListItem *btItem = items->FoundItemByComportNev(bt);
    ASSERT_TRUE(usbItem && btItem);
    // The made-up port list knows nothing of modems, so the marks a real search would set are set
    // by hand.
    for (TCommunicationPortListItem *item : {usbItem, btItem}) {
        item->SetSubTypeID(2);
        item->SetHasMoreModemSettings(true);
        item->SetEnabledMoreModemSettings(true);
    }
    usbItem->SetOstUSBModem(true);
    // Each port names the other as its sibling, so the partner can be found from either side; the
    // switch back to USB needs it to answer with the USB name.
    usbItem->SetSiblingComportNev(bt);
    btItem->SetBluetoothModem(true);
    btItem->SetOstBTModem(true);
    btItem->SetSiblingComportNev(usb);
    ASSERT_TRUE(Add(usb));

    // The network's port object takes the modem onto its Bluetooth link.
    TKUL702ComPort *port = Form->NodeItemByID(0)->ComEngine()->ComPort();
    // The test sets its own waits for the search and the switch, to suit a simulator that answers
    // at once.
    TKUL702PortTimings timings;
    timings.FindBTTimeOut = 250;
    timings.FindBTReadyWait = 80;
    timings.FindBTGap = 40;
    timings.SwitchToBTWait = 800;
    port->SetTimings(timings);
    // A pseudo-terminal carries no parity.
    port->UserComPortSettings()->Parity()->SetBits(prNone);
    // The port keeps separate settings for its two uses, so parity has to be switched off in both.
    port->CommandEngineBTComPortSettings()->Parity()->SetBits(prNone);
    port->SetCommandGapTime(60);
    modem.State().FWMinor = 0;
    port->Open();
    port->SendSwitchToBTSerialCommModeWithBTPortPTest(bt);
    // The switch runs in the background. The port must be idle before its mode is checked and
    // before the dialog is opened on it.
    ASSERT_TRUE(testutil::waitFor([&] { return !port->IsDeviceBusy(); }, 8000));
    ASSERT_EQ(port->CommunicationMode(), kulCommMode_BTSerialPort);

    TAddNetworkForm *add = Form->AddNetworkForm();
    ASSERT_NE(add, nullptr);
    // Tells the dialog that it stands for network 0, so the modem dialog is opened on that
    // network's port object; it is set back to -1 at the end.
    add->SetNodeID(0);
    // A timer, not a nested wait: the modem dialog's first read runs from its own loop.
    bool switched = false;
    testutil::TModalDrivenHere driven;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        // Runs every 20 ms while the modem dialog is open. It waits until the first read is over
        // and the button is enabled, and the switched flag makes sure it clicks once.
        auto *dialog = qobject_cast<TKUL702AdditionalModemSettingsForm *>(QApplication::activeModalWidget());
        if (!dialog || switched || dialog->RefreshingProgress() || !dialog->SwitchToUSBGomb()->isEnabled())
            return;
        switched = true;
        dialog->SwitchToUSBGomb()->click();
    });
    driver.start(20);
    QTimer guard;
    guard.setSingleShot(true);
    // Rejects whatever dialog is still open after 15 seconds, so a switch that never finishes
    // fails the checks below instead of hanging the test.
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    guard.start(15000);
    // The port object now talks through the Bluetooth port, which the dialog gets; the
    // network holds that port, and the USB one is free.
    ASSERT_EQ(port->Port(), bt);
    // Sets the port list to match the link in use, as the network was added on the USB port and
    // has moved since.
    Form->CommunicationPortsList()->SetComportNameUsedState(usb, false);
    Form->CommunicationPortsList()->SetComportNameUsedState(bt, true);
    QString name = bt;
    // The name goes in as the Bluetooth port and is changed by the call. It returns after the
    // dialog has closed, so both timers do their work inside it.
    const int32_t answer = Form->MoreModemSettingsClick(add, name, 0);
    driver.stop();
    EXPECT_TRUE(switched);
    EXPECT_EQ(answer, 2);
    EXPECT_EQ(name, usb);
    EXPECT_TRUE(Dialogs.Unexpected().empty());
    // Checked on the simulator's side as well: the modem itself has changed its link, not just the
    // program's idea of it.
    EXPECT_EQ(modem.State().Link, TModemSimulator::LinkUsb);
    // The dialog worked on the network's port object and lets go of nothing of its own.
    EXPECT_EQ(Form->ModemServices()->ModemForm()->ComPortKUL702(), port);
    add->SetNodeID(-1);
    // The window closes its ports before the modem behind them stops; the modem is a local and
    // would otherwise be gone before the fixture's clean-up.
    Form.reset();
    modem.Stop();
}

TEST_F(MainFormFixture, ModemServicesRunForTheAddNetworkDialog)
{
    TModemSimulator modem;
    ASSERT_TRUE(modem.Start()) << modem.ErrorString().toStdString();
    Create({modem.UsbPortName()});
    TCommunicationPortListItem *item =
        Form->CommunicationPortsList()->ComportListItems()->FoundItemByComportNev(modem.UsbPortName());
    ASSERT_NE(item, nullptr);
    // Marked by hand as a modem with further settings, since the made-up port list cannot tell.
    item->SetOstUSBModem(true);
    item->SetSubTypeID(2);
    item->SetHasMoreModemSettings(true);
    item->SetEnabledMoreModemSettings(true);
    // The dialog exists once the window was shown.
    Form->AfterShowInit();
    TAddNetworkForm *add = Form->AddNetworkForm();
    ASSERT_NE(add, nullptr);
    QString port = modem.UsbPortName();

    // Cancel: -1, the port stays.
    auto cancel = testutil::DriveNextModal([](QDialog *d) { d->reject(); });
    // A cancelled dialog answers -1 and must leave the port name it was given alone.
    EXPECT_EQ(Form->MoreModemSettingsClick(add, port, 0), -1);
    EXPECT_TRUE(*cancel);
    EXPECT_EQ(port, modem.UsbPortName());
    // OK without a switch: 0 with the dialog's port.
    auto ok = testutil::DriveNextModal([](QDialog *d) {
        // The dialog reads the modem when it opens; OK is pressed after that read.
        testutil::waitFor([d] { return !static_cast<TKUL702AdditionalModemSettingsForm *>(d)->RefreshingProgress(); });
        static_cast<TKUL702AdditionalModemSettingsForm *>(d)->OkGomb()->click();
    });
    EXPECT_EQ(Form->MoreModemSettingsClick(add, port, 0), 0);
    EXPECT_TRUE(*ok);
    EXPECT_EQ(port, modem.UsbPortName());
    // The status read, and a second one asked while it waits for the modem is refused.
    modem.State().LPRSBits = 2;
    bool lp = false, rs = false;
    bool second = true, secondRan = false;
    // Fires while the outer call below waits for the modem in its event loop. second starts as
    // true and secondRan as false, so the checks show that the nested call really ran and was
    // refused.
    QTimer::singleShot(0, [&] {
        bool l = false, r = false;
        second = Form->MoreModemSettingsRefreshStatus(add, port, 0, l, r);
        secondRan = true;
    });
    EXPECT_TRUE(Form->MoreModemSettingsRefreshStatus(add, port, 0, lp, rs));
    EXPECT_TRUE(secondRan);
    EXPECT_FALSE(second);
    // The value 2 set in the simulator comes back as both flags on.
    EXPECT_TRUE(lp);
    EXPECT_TRUE(rs);
    // A port removed while the modem dialog is open on it cancels it.
    auto removed = testutil::DriveNextModal([&](QDialog *) {
        // The handler does not close the dialog itself; the removal has to, and the call then
        // answers -1 as if the user had cancelled.
        Form->CommunicationPortsList()->PortRemoved(nullptr, modem.UsbPortName());
    });
    EXPECT_EQ(Form->MoreModemSettingsClick(add, port, 0), -1);
    EXPECT_TRUE(*removed);
    // Not the add-network dialog, or no port: refused.
    EXPECT_FALSE(Form->MoreModemSettingsRefreshStatus(Form.get(), port, 0, lp, rs));
    EXPECT_FALSE(Form->MoreModemSettingsRefreshStatus(add, QString(), 0, lp, rs));
    modem.Stop();
}

} // namespace

// The main window makes the one point editor of the first-generation linearisation
// table frames; a frame's edit opens it, and it is gone with the window.
TEST_F(MainFormFixture, FirstGenerationTableFramesEditInTheSharedPointEditor)
{
    Create({});
    TVMTEditForm *shared = Form->VMTEditForm();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(SharedVMTEditForm(), shared);
    // The main window is the editor's parent, so the editor cannot outlive it.
    EXPECT_EQ(shared->parentWidget(), Form.get());
    TVMTHolder table;
    // The table gets one row, which is then selected because the edit command works on the
    // selection.
    table.AddNewItem(1, 10, QString());
    TVMT_Frame frame;
    frame.SetVMT_Holders(&table);
    frame.VMT_TableListView()->topLevelItem(0)->setSelected(true);
    QDialog *seen = nullptr;
    // The address of the dialog is kept for a comparison alone; it proves that the frame opened
    // the shared editor and made none of its own.
    auto ran = testutil::DriveNextModal([&](QDialog *d) {
        seen = d;
        d->reject();
    });
    frame.VMTEditItem();
    EXPECT_TRUE(*ran);
    EXPECT_EQ(seen, shared);
    // The frame lets go of the table while everything is still alive, before the window and its
    // editor go.
    frame.SetVMT_Holders(nullptr);
    Form.reset();
    // The shared pointer must be cleared with the window, or a frame used later would open an
    // editor that no longer exists.
    EXPECT_EQ(SharedVMTEditForm(), nullptr);
}
