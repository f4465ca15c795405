#pragma once

// The program's main window against the in-process simulator, as a user runs it: the
// settings store and file in temporary folders, the program's own window and family
// registration, the simulator from a device file or from devices set up in code with
// its stable port entered in the port list, Add Network on that port, Detect All, and
// the device list's commands by their names.
//
// A test on it: SetUp (the base's), then StartSimulatorFromFile or AddDevice and
// StartSimulator, then Create, AddNetwork, DetectAll(count). TearDown frees the window,
// stops the simulator and resets the window factory and the family hooks.

#include "Verimo2MainForm.h"

#include "AddNetworkForm.h"
#include "CommPortListHolder.h"
#include "ComEngine.h"
#include "CommPortListItems.h"
#include "DevHartGeneric.h"
#include "DevHartWindows.h"
#include "DeviceFamilies.h"
#include "FakeCommPortListSystem.h"
#include "FamilyWindowHooks.h"
#include "HARTGenericPrgWForm.h"
#include "HARTNetwork.h"
#include "HartSimConfig.h"
#include "HartSimPortLink.h"
#include "HartSimulator.h"
#include "HartUiWindows.h"
#include "LineAsked.h"
#include "LogForm.h"
#include "ModalDialogHelper.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "NodeListForm.h"
#include "NodeNetworkSettingsHolder.h"
#include "OneNetworksNodeItem.h"
#include "ProgramSettingsFile.h"
#include "ScriptedDialogService.h"
#include "SerialPortEnumerator.h"
#include "SettingsStore.h"
#include "TestUtil.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace mainformsim {

struct TMainFormOnSim : ::testing::Test
{
    QTemporaryDir Folder;
    QTemporaryDir Store;
    TScriptedDialogService Dialogs;
    THartSimulator Sim;
    THartSimPortLink Link;
    QString Port;
    std::unique_ptr<TVerimo2_MainForm> Form;
    TNodeListForm *List = nullptr;
    // The answer timeout typed into Add Network, in ms.
    int TimeoutMs = 400;
    // The gap that ends an answer, in ms. Add Network takes no less than 300 ms (a real
    // modem's line); the simulator's link delivers an answer in one piece, so the network
    // is set to this after Add Network: every exchange of a test would wait the 300 ms.
    int GapMs = 15;
    // The last polling address Add Network scans.
    int EndAddress = 3;

    void SetUp() override
    {
        TSettingsStore::SetStorageRoot(Store.path());
        SetSettingsFileNameWithPath(Folder.filePath(QStringLiteral("verimo.ini")));
        SetProgramRegistryPath(QString(ProgramRegistryKey));
        RegisterHartUiWindows();
        RegisterDeviceFamilies();
        Sim.SetPaced(false);
        Port = Folder.filePath(QStringLiteral("hartsim"));
    }
    void TearDown() override
    {
        LineAsked.Detach();
        Form.reset();
        Link.Close();
        Sim.Stop();
        TDevWindowFactory::Instance() = TDevWindowFactory{};
        TFamilyWindowHooks::Instance() = TFamilyWindowHooks{};
        TSettingsStore::SetStorageRoot(QString());
    }

    // The devices of a simulator file, at full speed.
    bool StartSimulatorFromFile(const QString &aFileName)
    {
        THartSimConfig config;
        QString error;
        const bool loaded = LoadHartSimConfig(aFileName, config, &error);
        EXPECT_TRUE(loaded) << error.toStdString();
        if (!loaded)
            return false;
        ApplyHartSimConfig(Sim, config);
        Sim.SetPaced(false);
        return StartSimulator();
    }
    // Devices set up in code go in with Sim.AddDevice before this.
    bool StartSimulator()
    {
        QString error;
        const bool started = Sim.Start() && Link.Open(Sim.PortName(), Port, true, &error);
        EXPECT_TRUE(started) << Sim.ErrorString().toStdString() << error.toStdString();
        return started;
    }

    // The main window's size; invalid: the size the program gives it.
    QSize MainSize{1100, 760};

    // The main window on the computer's own port list (no modem, Bluetooth or device
    // watch of this machine), where the simulator's port link is found.
    void Create()
    {
        TMainFormStartup startup;
        startup.ShowSplash = false;
        startup.BuildPortList = false;
        startup.PortListFactory = [](QObject *owner) {
            TCommPortListSystem system = testutil::FakeCommPortListSystem();
            system.PortEnumerator = std::make_unique<TSystemSerialPortEnumerator>();
            auto list = std::make_unique<TCommunicationPortList>(owner, std::move(system));
            list->CreateComportListAndRefreshUSBModemToList();
            return list;
        };
        Form = std::make_unique<TVerimo2_MainForm>(nullptr, std::move(startup));
        if (MainSize.isValid())
            Form->resize(MainSize);
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        QApplication::setActiveWindow(Form.get());
    }

    // Network > Add Network on the simulator's port with short times typed in.
    void AddNetwork()
    {
        bool offered = false;
        auto driven = testutil::DriveNextModal([&](QDialog *dialog) {
            auto *add = qobject_cast<TAddNetworkForm *>(dialog);
            ASSERT_NE(add, nullptr);
            testutil::waitFor([add] { return !add->SelfRefreshProgress(); });
            add->SetSelectedComPort(Port);
            offered = add->ComportComboBox()->ItemIndex() >= 0 && add->ComportComboBox()->CaptionValue() == Port;
            add->TimeOutSpinEdit()->SetValue(TimeoutMs);
            add->EndAddressSpinEdit()->SetValue(EndAddress);
            add->OkGomb()->click();
        });
        ASSERT_TRUE(Form->AddNetwork());
        ASSERT_TRUE(*driven);
        EXPECT_TRUE(offered);
        ASSERT_NE(Form->NodeItemByID(0), nullptr);
        List = Form->NodeItemByID(0)->NodeForm();
        ASSERT_NE(List, nullptr);
        // The test's short line gap straight on the engine: the network's settings keep a
        // gap the Node Settings dialog takes.
        List->ComEngine()->SetGapTime(GapMs);
        ASSERT_NE(List->ComEngine()->LogForm(), nullptr);
        LineAsked.Attach(*List->ComEngine()->LogForm());
    }

    // What the line asked the simulator's device aIndex for (hartsim::AnyCommand: all
    // of it) since AddNetwork or ResetAsked, each request once: a retry after a slow
    // moment is the line's, not the window's. Sim.RequestCount counts it twice.
    hartnettest::TLineAsked LineAsked;
    int Asked(int aIndex, int aCommand = hartsim::AnyCommand) { return LineAsked.Count(Sim, aIndex, aCommand); }
    void ResetAsked()
    {
        Sim.ResetCounts();
        LineAsked.Reset();
    }

    THARTNetwork *Net() const { return List->HartNetwork(); }
    // Nothing runs on the line and the device list takes commands.
    bool Idle(int aMs = 10000) const
    {
        return testutil::waitFor(
            [this] {
                return Net()->GetSystemStatus() == sys_stat_IDLE && !Net()->ExchangeInFlight()
                       && !Net()->OneDeviceCmdInProgress() && !Net()->DetectingIsProgress() && List->FormEnabled();
            },
            aMs);
    }
    // Detect All until the list holds aDeviceCount rows and the line is idle again,
    // after the device list's own identification of every device found.
    // The main window with a simulator file's devices found by Detect All.
    void StartWithDevicesFound(const QString &aFileName, int aDeviceCount)
    {
        ASSERT_TRUE(StartSimulatorFromFile(aFileName));
        Create();
        AddNetwork();
        DetectAll(aDeviceCount);
    }
    void DetectAll(int aDeviceCount)
    {
        ASSERT_TRUE(List->Action_DeviceDetectingAll->isEnabled());
        // Detect All asks every address up to 15, each silent one twice. Once the list
        // holds every device the test expects, the addresses left before the last hold
        // none: they are asked with a short time-out, not waited out at the line's. The
        // last address, and what the list reads after the scan, have the line's again.
        const uint32_t lineTimeout = List->ComEngine()->WaitTimeout();
        auto *emptyAddresses = new THARTNetworkEventLinks(List);
        emptyAddresses->FOnDeviceSearchingProgress = [this, aDeviceCount, lineTimeout](
                                                         QObject *, int32_t aAddress, int32_t, TFoundTypes aKind,
                                                         const QString &) {
            if (aKind != f_searching)
                return;
            const bool noneLeft = List->RowCount() >= aDeviceCount && aAddress < LastShortAddress;
            List->ComEngine()->SetWaitTimeout(noneLeft ? EmptyAddressTimeoutMs : lineTimeout);
        };
        Net()->RegisterLink(emptyAddresses);
        List->Action_DeviceDetectingAll->trigger();
        const bool listed = testutil::waitFor([this, aDeviceCount] { return List->RowCount() == aDeviceCount; }, 20000);
        const bool idle = listed && Idle(120000);
        Net()->UnRegisterLink(emptyAddresses);
        delete emptyAddresses;
        List->ComEngine()->SetWaitTimeout(lineTimeout);
        ASSERT_TRUE(listed) << List->RowCount();
        ASSERT_TRUE(idle);
    }
    // The last polling address Detect All asks without the full range, and the time-out
    // of an address after the last expected device (the simulator answers at once).
    static constexpr int32_t LastShortAddress = 15;
    static constexpr uint32_t EmptyAddressTimeoutMs = 30;
    void StopPolling()
    {
        if (Net()->GetPollingStateIsProgress())
            List->Action_PollingStartStop->trigger();
        ASSERT_TRUE(testutil::waitFor([this] { return !Net()->GetPollingStateIsProgress(); }, 10000));
        ASSERT_TRUE(Idle());
    }
    TDev_HartGeneric *Controller(int aRow) const { return Net()->GetDevice_(aRow); }

    // The device list's command of that name: "Detect All", "Polling", "Device
    // Settings", "Echo Diagram", "Measuring window On", "Trend On", "Show Device Status
    // Window", "Markers", "Recording", "Calibration" (the user calibration); null for
    // any other name.
    QAction *ListAction(const QString &aName) const
    {
        const struct
        {
            const char *Name;
            QAction *TNodeListForm::*Action;
        } actions[] = {
            {"Detect All", &TNodeListForm::Action_DeviceDetectingAll},
            {"Polling", &TNodeListForm::Action_PollingStartStop},
            {"Device Settings", &TNodeListForm::Action_DeviceSettings},
            {"Echo Diagram", &TNodeListForm::Action_ShowDeviceEchoMapWindow},
            {"Measuring window On", &TNodeListForm::Action_MeasWindowOn},
            {"Trend On", &TNodeListForm::Action_TrendWindowOn},
            {"Show Device Status Window", &TNodeListForm::Action_ShowDeviceStatusWindow},
            {"Markers", &TNodeListForm::Action_ShowDeviceMarkersWindow},
            {"Recording", &TNodeListForm::Action_DeviceRecording},
            {"Calibration", &TNodeListForm::Action_DeviceUserCalibration},
        };
        for (const auto &a : actions)
            if (aName == QLatin1String(a.Name))
                return List->*a.Action;
        return nullptr;
    }
    // Selects the row, as a click on it does.
    void Select(int aRow)
    {
        List->DeviceListView->setCurrentItem(List->Row(aRow));
        EXPECT_EQ(List->SelectedRow(), aRow);
    }
    // Triggers the named command on the row, which it selects first; false when the
    // command is unknown, hidden or disabled (nothing is triggered then).
    bool RunListCommand(const QString &aName, int aRow)
    {
        Select(aRow);
        QAction *action = ListAction(aName);
        EXPECT_NE(action, nullptr) << aName.toStdString();
        if (!action || !action->isVisible() || !action->isEnabled())
            return false;
        action->trigger();
        return true;
    }

    // Runs aBody in the programming window of type TForm that "Device Settings" opens for
    // the row, once its first read is over, then closes it.
    template <class TForm> void InSettingsWindow(int aRow, const std::function<void(TForm *)> &aBody)
    {
        bool checked = false;
        auto ran = testutil::DriveNextModal(
            [&](QDialog *d) {
                auto *w = dynamic_cast<TForm *>(d);
                ASSERT_NE(w, nullptr);
                ASSERT_TRUE(Idle(20000));
                QCoreApplication::processEvents();
                aBody(w);
                checked = true;
                w->done(THARTGenericPrgWForm::mrNo);
            },
            60000);
        ASSERT_TRUE(RunListCommand(QStringLiteral("Device Settings"), aRow));
        ASSERT_TRUE(*ran);
        ASSERT_TRUE(checked);
        ASSERT_TRUE(Idle());
    }

    // A user's double-click on the row's cell (its first press selects the row).
    void DoubleClick(int aRow, int aColumn)
    {
        auto *view = List->findChild<QTreeWidget *>();
        ASSERT_NE(view, nullptr);
        const QModelIndex index = view->model()->index(aRow, aColumn);
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    QStringList NodeLogLines() const
    {
        QStringList lines;
        TLogModel *model = List->LogForm()->LogModel();
        for (int i = 0; i < model->Count(); ++i)
            lines << model->Line(i).Message;
        return lines;
    }
    QStringList SystemLogLines() const
    {
        QStringList lines;
        TLogModel *model = Form->SystemLogForm()->LogModel();
        for (int i = 0; i < model->Count(); ++i)
            lines << model->Line(i).Message;
        return lines;
    }
};

} // namespace mainformsim
