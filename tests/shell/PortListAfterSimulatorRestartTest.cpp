// The port list follows a simulator that stops and starts again with --register while
// the program runs: the next refresh (Add Network, Node Settings) offers its port again.
// The restarted simulator is another program, so its entry reaches the settings file
// from outside this process. A network whose port went while it was connected keeps it:
// Node Settings chooses it again once it is back, and a settings save never writes an
// empty port over it.

#include "MainFormOnSim.h"
#include "NodeNetworkSettingsHolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QToolButton>

#include <algorithm>

namespace {

struct PortListAfterSimulatorRestart : mainformsim::TMainFormOnSim
{
    QString SettingsFile() const { return QDir(Store.path()).filePath(QStringLiteral("Ostrand/VerimoV2.conf")); }

    // What another program's --register leaves in the settings file: the file rewritten
    // with the port entered, as an atomic save does.
    void RegisterFromAnotherProgram(const QString &aPath)
    {
        const QString copy = Folder.filePath(QStringLiteral("other.conf"));
        QFile::remove(copy);
        if (QFile::exists(SettingsFile())) {
            ASSERT_TRUE(QFile::copy(SettingsFile(), copy));
        }
        {
            QSettings other(copy, QSettings::IniFormat);
            other.setValue(QStringLiteral("CommPortList/AdditionalPorts"), aPath);
            other.sync();
            ASSERT_EQ(other.status(), QSettings::NoError);
        }
        QDir().mkpath(QFileInfo(SettingsFile()).absolutePath());
        QFile::remove(SettingsFile());
        ASSERT_TRUE(QFile::rename(copy, SettingsFile()));
    }
    // The simulator stopped, its entry gone, as its exit leaves it.
    void StopSimulator()
    {
        Link.Close();
        Sim.Stop();
        QCoreApplication::processEvents();
        ASSERT_FALSE(TSystemSerialPortEnumerator::AdditionalPorts().contains(Port));
    }
    // The simulator started again on the same link by another program.
    void StartSimulatorElsewhere()
    {
        ASSERT_TRUE(Sim.Start());
        QString error;
        ASSERT_TRUE(Link.Open(Sim.PortName(), Port, false, &error)) << error.toStdString();
        RegisterFromAnotherProgram(Port);
    }
    void RestartSimulatorElsewhere()
    {
        StopSimulator();
        ASSERT_FALSE(HasFatalFailure());
        StartSimulatorElsewhere();
    }
    // The Node Settings dialog open: aInside runs in it once its own refresh is over, and
    // it is cancelled after.
    void InNodeSettings(const std::function<void(TAddNetworkForm *)> &aInside)
    {
        auto driven = testutil::DriveNextModal([&](QDialog *dialog) {
            auto *add = qobject_cast<TAddNetworkForm *>(dialog);
            ASSERT_NE(add, nullptr);
            ASSERT_TRUE(testutil::waitFor([add] { return !add->SelfRefreshProgress(); }));
            aInside(add);
            dialog->reject();
        });
        List->Action_NodeSettings->trigger();
        ASSERT_TRUE(*driven);
    }
    static bool Offers(TAddNetworkForm *aAdd, const QString &aPort)
    {
        const QStringList items = aAdd->ComportComboBox()->Items();
        return std::any_of(items.begin(), items.end(), [&](const QString &i) { return i.endsWith(aPort); });
    }
    // The port choice of the add-network dialog (Add Network or Node Settings) once its
    // refresh is over, and whether it shows aPort as the chosen one.
    void ExpectOffered(const std::function<void()> &aOpen, bool aNodeSettings)
    {
        bool offered = false;
        bool chosen = false;
        auto driven = testutil::DriveNextModal([&](QDialog *dialog) {
            auto *add = qobject_cast<TAddNetworkForm *>(dialog);
            ASSERT_NE(add, nullptr);
            testutil::waitFor([add] { return !add->SelfRefreshProgress(); });
            const QStringList items = add->ComportComboBox()->Items();
            for (const QString &item : items)
                offered = offered || item.endsWith(Port);
            chosen = add->ComportComboBox()->CaptionValue() == Port;
            dialog->reject();
        });
        aOpen();
        ASSERT_TRUE(*driven);
        EXPECT_TRUE(offered);
        if (aNodeSettings) {
            EXPECT_TRUE(chosen);
        }
    }
};

TEST_F(PortListAfterSimulatorRestart, AddNetworkAndNodeSettingsOfferThePortOfASimulatorStartedAgain)
{
    ASSERT_TRUE(StartSimulator());
    Create();
    AddNetwork();
    ASSERT_FALSE(HasFatalFailure());
    RestartSimulatorElsewhere();
    ASSERT_FALSE(HasFatalFailure());
    ExpectOffered([this] { Form->AddNetwork(); }, false);
    ExpectOffered([this] { List->Action_NodeSettings->trigger(); }, true);
}

// The user's path: the network is connected when the simulator stops; the next command
// finds the port gone and the list enters its port-lost state. Node Settings, opened while
// the simulator is away, cannot offer the port; the simulator comes back while it is open,
// and its refresh button offers and chooses the port again; so does the next Node
// Settings. The network's settings keep the port throughout.
TEST_F(PortListAfterSimulatorRestart, ANetworkThatLostItsPortGetsItBackInNodeSettingsOnceTheSimulatorIsBack)
{
    ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(HARTSIM_EXAMPLE_CONFIG)));
    Create();
    AddNetwork();
    ASSERT_FALSE(HasFatalFailure());
    List->Action_DeviceDetectingAll->trigger();
    ASSERT_TRUE(testutil::waitFor([this] { return List->RowCount() > 0; }, 20000));
    ASSERT_TRUE(Idle(120000));

    StopSimulator();
    ASSERT_FALSE(HasFatalFailure());
    List->Action_DeviceDetectingAll->trigger();
    ASSERT_TRUE(testutil::waitFor([this] { return List->IsFormDisabledAtModemError(); }, 20000));
    QCoreApplication::processEvents();

    InNodeSettings([&](TAddNetworkForm *add) {
        EXPECT_FALSE(Offers(add, Port));
        StartSimulatorElsewhere();
        ASSERT_FALSE(HasFatalFailure());
        add->RefreshSpeedButton()->click();
        ASSERT_TRUE(testutil::waitFor([add] { return !add->SelfRefreshProgress(); }));
        EXPECT_TRUE(Offers(add, Port));
        EXPECT_EQ(add->ComportComboBox()->CaptionValue(), Port);
        EXPECT_EQ(add->SelectedComPort(), Port);
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(List->MyNodeNetworkSettings()->SelectedComPort(), Port);
    InNodeSettings([&](TAddNetworkForm *add) { EXPECT_EQ(add->ComportComboBox()->CaptionValue(), Port); });
    EXPECT_EQ(List->MyNodeNetworkSettings()->SelectedComPort(), Port);
}

} // namespace
