#pragma once

// The main window on the simulator playing one example file of tools/hartsim/examples,
// with that file's devices found: the table every acceptance check runs over. A test
// takes the file name as its parameter, calls OpenExample() and then walks Devices
// (the file's devices in the order of their polling addresses, which is the order of
// the device list's rows). Detect All scans only up to the file's highest address and
// the simulator answers unpaced, so that a file costs seconds, not minutes.

#include "MainFormOnSimRows.h"

#include "DevIdentDataHolder.h"
#include "HARTGeneric.h"
#include "HARTGenericPrgWForm.h"
#include "HartSimConfig.h"
#include "HartSimulator.h"
#include "LineAsked.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace acceptance {

// The folder of the example files (set by the test's CMakeLists.txt).
inline QString ExamplesFolder() { return QStringLiteral(VERIMO_EXAMPLES_DIR); }

// Every example file of the folder by file name, sorted: a file added there is in the
// table without a line changed here.
inline std::vector<std::string> ExampleFileNames()
{
    std::vector<std::string> names;
    const QStringList files = QDir(ExamplesFolder()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString &f : files)
        names.push_back(f.toStdString());
    return names;
}

// A test name of the file ("t400.json" → "t400", "echo-and-subcommands.json" →
// "echo_and_subcommands").
inline std::string ExampleTestName(const ::testing::TestParamInfo<std::string> &aInfo)
{
    std::string name = QFileInfo(QString::fromStdString(aInfo.param)).completeBaseName().toStdString();
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

// A test name of a case parameter "name|file.json": the name, with what a test name cannot
// hold made '_' ("KR-721|kx700pro.json" → "KR_721").
inline std::string CaseTestName(const ::testing::TestParamInfo<std::string> &aInfo)
{
    std::string name = aInfo.param.substr(0, aInfo.param.find('|'));
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

// The parameters "name|file.json" of a table of cases, each with a Name and a File.
template <class TCase>
std::vector<std::string> CaseParams(const std::vector<TCase> &aCases)
{
    std::vector<std::string> params;
    for (const TCase &c : aCases)
        params.push_back(std::string(c.Name) + "|" + c.File);
    return params;
}

// The case of the table that a parameter of CaseParams names (an empty one for none).
template <class TCase>
const TCase &CaseOf(const std::vector<TCase> &aCases, const std::string &aParam)
{
    const std::string name = aParam.substr(0, aParam.find('|'));
    for (const TCase &c : aCases)
        if (name == c.Name)
            return c;
    static const TCase none{};
    return none;
}

// A device of the program's maker that the simulator gives neither the maker's commands
// nor a model of its own: it refuses the maker's status read, and its window, once its
// first read met the refusal, says so in a box.
inline bool RefusesMakerCommands(const THartSimDevice &aDevice)
{
    return aDevice.ManufacturerID == 151 && !aDevice.Maker && aDevice.Personality.isEmpty();
}
constexpr const char *MakerCommandsRefusedBox = "does not answer the maker's commands";

// One device of the example file.
struct TExampleDevice
{
    int SimIndex = -1; // the simulator's index of the device
    int Row = -1;      // its row in the device list
    int Address = 0;
    QString Tag;
    QString Personality;
};

// A request sent to a device.
struct TReceivedRequest
{
    int SimIndex = -1;
    int Command = -1;
    QByteArray Data;
};

struct TAcceptanceOnSim : mainformsim::TMainFormOnSimRows, ::testing::WithParamInterface<std::string>
{
    THartSimConfig Config;
    std::vector<TExampleDevice> Devices;
    // What each device's window showed after the read ("page / caption" to text and unit),
    // by the device's row: its next opening must show the same.
    std::map<int, std::map<QString, std::pair<QString, QString>>> ReadShown;

    // The example file's name: the test's parameter, or its part after a '|' where the
    // parameter names a case of the file before it ("after1|t400.json").
    std::string ExampleFileName() const
    {
        const std::string &p = GetParam();
        const size_t bar = p.find('|');
        return bar == std::string::npos ? p : p.substr(bar + 1);
    }
    QString ExampleFile() const { return QDir(ExamplesFolder()).filePath(QString::fromStdString(ExampleFileName())); }

    // The top-level windows shown now.
    std::set<QWidget *> Shown() const
    {
        std::set<QWidget *> shown;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                shown.insert(w);
        return shown;
    }
    // Events handled and the network idle, so that what a command opens has opened.
    void Settle()
    {
        QCoreApplication::processEvents();
        Idle(30000);
        QCoreApplication::processEvents();
    }

    // The simulator on the example file, the main window, Add Network up to the file's
    // highest address and Detect All; every device of the file is in the list after.
    void OpenExample()
    {
        QString error;
        ASSERT_TRUE(LoadHartSimConfig(ExampleFile(), Config, &error)) << error.toStdString();
        ApplyHartSimConfig(Sim, Config);
        Sim.SetPaced(false);
        ASSERT_TRUE(StartSimulator());
        for (int i = 0; i < int(Config.Devices.size()); ++i) {
            const THartSimDevice &d = Config.Devices[size_t(i)];
            Devices.push_back({i, -1, int(d.PollingAddress), d.Tag, d.Personality});
        }
        std::stable_sort(Devices.begin(), Devices.end(),
                         [](const TExampleDevice &a, const TExampleDevice &b) { return a.Address < b.Address; });
        for (int row = 0; row < int(Devices.size()); ++row)
            Devices[size_t(row)].Row = row;
        EndAddress = Devices.empty() ? 0 : Devices.back().Address;
        Create();
        AddNetwork();
        ASSERT_FALSE(HasFatalFailure());
        RecordRequests();
        ASSERT_FALSE(HasFatalFailure());
        DetectAll(int(Devices.size()));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Idle(30000));
        for (const TExampleDevice &d : Devices) {
            ASSERT_NE(Controller(d.Row), nullptr) << d.Tag.toStdString();
            const TDeviceIdentData *ident = Controller(d.Row)->DeviceHARTEngine()->DeviceIdentData();
            EXPECT_EQ(int(ident->ShortAddress()), d.Address) << d.Tag.toStdString();
        }
    }

    // A name for messages: the file, the tag and the address.
    // The example's device a table row names by its tag (an empty tag: the first device).
    std::vector<TExampleDevice>::iterator DeviceOfRow(const char *aTag)
    {
        return std::find_if(Devices.begin(), Devices.end(), [&](const TExampleDevice &d) {
            return !*aTag || d.Tag == QLatin1String(aTag);
        });
    }
    std::string Name(const TExampleDevice &aDevice) const
    {
        return ExampleFileName() + " " + aDevice.Tag.toStdString() + " @" + std::to_string(aDevice.Address);
    }

    // Runs aBody in the programming window "Device Settings" opens for the device,
    // once its first read is over; the window is closed after.
    void InProgrammingWindow(const TExampleDevice &aDevice, const std::function<void(THARTGenericPrgWForm *)> &aBody)
    {
        InPrgWindow<THARTGenericPrgWForm>(aDevice.Row, false, aBody);
    }

    // ---- the checks, each over every device of the opened example (one opening of the
    // main window and the simulator serves them all: AcceptanceTest.cpp runs them in turn)
    // The programming window of every device reads with every value shown and nothing to send.
    void CheckRead();
    // In a device's window after its read (CheckRead calls it, so that no window opens
    // twice): every control that shows a device parameter shows the device's value, in
    // both views, and the controls of one parameter show one value.
    void CheckShown(const TExampleDevice &aDevice, THARTGenericPrgWForm *aWindow);
    // The write rows of the file: Send writes exactly what the user changed.
    void CheckWrites();
    // The write button rows of the file: each writes nothing before a read or an edit, then
    // exactly its row's writes.
    void CheckWriteButtons();
    // Every echo device with threshold sets: the threshold page's Send without an edit
    // writes the set read, byte for byte, or nothing and a box that says why.
    void CheckThresholdSendsAsRead();
    // The echo rows of the file: the echo diagram marks each echo at its distance.
    void CheckEchoMarks();
    // The measured rows of the file: the measurement window shows the device's values.
    void CheckMeasured();
    // The trend rows of the file: each series ticked in the legend draws the device's value.
    void CheckTrends();

    // The user's edit: a line chosen in a combo box, or the value typed into an edit and
    // confirmed with Return.
    static void UserEdits(QWidget *aControl, const QString &aValue)
    {
        if (auto *combo = qobject_cast<QComboBox *>(aControl)) {
            int index = combo->findText(aValue);
            for (int i = 0; index < 0 && i < combo->count(); ++i)
                if (combo->itemText(i).startsWith(aValue))
                    index = i;
            ASSERT_GE(index, 0) << aValue.toStdString();
            combo->setFocus();
            combo->setCurrentIndex(index);
            emit combo->activated(index);
        } else if (auto *edit = qobject_cast<QLineEdit *>(aControl)) {
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, aValue);
            QTest::keyClick(edit, Qt::Key_Return);
        } else {
            FAIL() << "no editable control";
        }
        QCoreApplication::processEvents();
    }

    // ---- what the devices were asked
    // Every request the window sends from now on, read from the line's log: a retry of
    // one after a slow moment is the line's, not a request of the window.
    void RecordRequests()
    {
        TLogModel *log = List->ComEngine()->LogForm();
        ASSERT_NE(log, nullptr);
        FWritten.Attach(*log);
    }
    // Every dialog the case did not script fails it, named by its text.
    void ExpectNoUnexpectedDialogs()
    {
        for (const auto &r : Dialogs.Unexpected())
            ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
    }
    void TearDown() override
    {
        FWritten.Detach();
        TMainFormOnSimRows::TearDown();
    }
    // The requests sent since the last ClearRequests, each with the device it went to.
    std::vector<TReceivedRequest> Requests()
    {
        for (const THARTFrame &f : FWritten.Take())
            FRequests.push_back({SimIndexOf(f), int(f.Command), f.Data});
        return FRequests;
    }
    void ClearRequests()
    {
        FWritten.Take();
        FRequests.clear();
    }

private:
    // The simulator's index of the device a request is addressed to (-1: none of them).
    int SimIndexOf(const THARTFrame &aRequest) const
    {
        for (int i = 0; i < int(Config.Devices.size()); ++i)
            if (hartnettest::AddressedTo(aRequest, Config.Devices[size_t(i)]))
                return i;
        return -1;
    }

    hartnettest::TLineRequests FWritten;
    std::vector<TReceivedRequest> FRequests;
};

} // namespace acceptance
