// The port list follows a simulator that stops and starts again with --register while
// the program runs: the next refresh (Add Network, Node Settings) offers its port again.
// The restarted simulator is another program, so its entry reaches the settings file
// from outside this process.

#include "MainFormOnSim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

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
    // The simulator stopped (its entry gone, as its exit leaves it) and started again on
    // the same link by another program.
    void RestartSimulatorElsewhere()
    {
        Link.Close();
        Sim.Stop();
        QCoreApplication::processEvents();
        ASSERT_FALSE(TSystemSerialPortEnumerator::AdditionalPorts().contains(Port));
        ASSERT_TRUE(Sim.Start());
        QString error;
        ASSERT_TRUE(Link.Open(Sim.PortName(), Port, false, &error)) << error.toStdString();
        RegisterFromAnotherProgram(Port);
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

} // namespace
