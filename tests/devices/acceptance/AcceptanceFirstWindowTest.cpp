// The acceptance suite's first window: for every device of every example file, the first
// programming window a fresh process opens. The suite runs many files in one process (its
// shards), where state set up once (by the first window, the first device found, a list or
// definition loaded on first use) is set up already: so each device's check runs this test
// again as a process of its own. There, on the main window and the simulator playing the
// file, the device's window is the first window opened; its first read is cut by the device
// falling silent after its first answers. What the read left out shows not read and nothing
// marks it; a save then writes nothing that was not read and marks nothing; a threshold
// save waits for the sets to be read; Send stays off and the window closes without asking.

#include "AcceptanceFixture.h"
#include "OwnProcess.h"
#include "ShownValues.h"

#include "EchoTransmitterPrgWForm.h"
#include "HARTGenericProfilePrgWForm.h"
#include "HARTOstEchoTransmitter.h"
#include "PageControls.h"
#include "ParameterDeviceReply.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "Parameters_frame.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <ostream>

namespace acceptancefirstwindowtest {

using namespace acceptance;

// Set in the process a check runs in.
constexpr const char *OwnProcessVariable = "VERIMO_ACCEPTANCE_FIRST_WINDOW_PROCESS";
// The device answers this many requests of its window's first read, then falls silent.
constexpr int AnsweredBeforeTheCut = 3;

struct TFirstWindowCase
{
    std::string File;
    int Row = 0; // the device's row in the list: its place by polling address
    std::string Tag;
};

void PrintTo(const TFirstWindowCase &aCase, std::ostream *aOut) { *aOut << aCase.File << " " << aCase.Tag; }

// Every device of every example file, in the order of the list's rows.
std::vector<TFirstWindowCase> FirstWindowCases()
{
    std::vector<TFirstWindowCase> cases;
    for (const std::string &name : ExampleFileNames()) {
        QFile file(QDir(ExamplesFolder()).filePath(QString::fromStdString(name)));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QJsonArray devices = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("devices")).toArray();
        std::vector<std::pair<int, std::string>> rows;
        for (const QJsonValue &d : devices)
            rows.emplace_back(d.toObject().value(QStringLiteral("address")).toInt(),
                              d.toObject().value(QStringLiteral("tag")).toString().toStdString());
        std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (int row = 0; row < int(rows.size()); ++row)
            cases.push_back({name, row, rows[size_t(row)].second});
    }
    return cases;
}

std::string FirstWindowCaseName(const ::testing::TestParamInfo<TFirstWindowCase> &aInfo)
{
    std::string name = ExampleTestName({aInfo.param.File, 0}) + "_" + aInfo.param.Tag;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

struct AcceptanceFirstWindow : mainformsim::TMainFormOnSimRows, ::testing::WithParamInterface<TFirstWindowCase>
{
    // The example's devices found; answers the device's simulator index.
    int OpenTheExample()
    {
        THartSimConfig config;
        QString error;
        const QString file = QDir(ExamplesFolder()).filePath(QString::fromStdString(GetParam().File));
        EXPECT_TRUE(LoadHartSimConfig(file, config, &error)) << error.toStdString();
        std::vector<int> byAddress;
        for (int i = 0; i < int(config.Devices.size()); ++i)
            byAddress.push_back(i);
        std::stable_sort(byAddress.begin(), byAddress.end(), [&](int a, int b) {
            return config.Devices[size_t(a)].PollingAddress < config.Devices[size_t(b)].PollingAddress;
        });
        EndAddress = int(config.Devices[size_t(byAddress.back())].PollingAddress);
        StartWithDevicesFound(file, int(config.Devices.size()));
        return byAddress[size_t(GetParam().Row)];
    }

    // From now on the device answers aAnswered requests, then falls silent.
    void SilenceAfter(int aSimIndex, int aAnswered)
    {
        auto answered = std::make_shared<std::atomic<int>>(0);
        Sim.SetFaultScript([aSimIndex, aAnswered, answered](int aIndex, const THARTFrame &, int)
                               -> std::optional<THartSimFault> {
            if (aIndex != aSimIndex || ++*answered <= aAnswered)
                return std::nullopt;
            THartSimFault silent;
            silent.Silent = true;
            return silent;
        });
    }

    // A value the window shows as not read: "-", or nothing chosen in a list.
    static bool ShowsNotRead(const TShownValue &aValue)
    {
        if (qobject_cast<QComboBox *>(aValue.Control))
            return aValue.Text.isEmpty() || aValue.Text == QLatin1String("-");
        return aValue.Text == QLatin1String("-");
    }

    // Nothing is marked for a Send, the window has nothing changed to send or ask about.
    static void ExpectNothingMarked(THARTGenericPrgWForm *w, const TParameterItems *aItems)
    {
        for (int32_t i = 0; aItems && i < aItems->Count(); ++i) {
            const TParameterItem *item = aItems->Items(i);
            EXPECT_FALSE(item->Checked()) << item->ShortCaption().toStdString() << " ticked";
            EXPECT_FALSE(item->CheckedForDownloadUpload()) << item->ShortCaption().toStdString() << " marked";
        }
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
        EXPECT_FALSE(w->SendGomb()->isVisible() && w->SendGomb()->isEnabled());
    }

    // What the read left out shows not read on the window's pages and in its parameter list.
    static void ExpectNotReadShown(THARTGenericPrgWForm *w, const TParameterItems *aItems)
    {
        if (!aItems)
            return;
        for (const TShownValue &v : ShownValues(w)) {
            const int number = v.ParamNumber >= 0 ? v.ParamNumber : pagecontrols::ShownParameter(v.Control);
            const TParameterItem *item = number >= 0 ? aItems->GetItemByPID(number) : nullptr;
            if (!item || !ParameterValueNotRead(*item) || qobject_cast<QAbstractButton *>(v.Control))
                continue;
            EXPECT_TRUE(ShowsNotRead(v)) << v.Describe() << " (P" << number << " not read)";
        }
        if (auto *ost = dynamic_cast<THARTOstGenericPrgWForm *>(w))
            for (const TParameterListRow *row : ost->ParametersFrame()->Rows())
                if (const TParameterItem *item = aItems->GetItemByPID(row->Number()); item && ParameterValueNotRead(*item)) {
                    EXPECT_EQ(row->text(1), QStringLiteral("-")) << "list row P" << row->Number();
                }
    }

    // The window's "Save to file": the file holds no value that was not read.
    void ExpectTheSaveWritesNothingNotRead(THARTGenericPrgWForm *w, const TParameterItems *aItems)
    {
        auto *profile = dynamic_cast<THARTGenericProfilePrgWForm *>(w);
        if (!profile || !profile->SaveToFileAction()->isEnabled() || !aItems)
            return;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("first-window.par"));
        Dialogs.ExpectSaveFile(file);
        profile->SaveToFileAction()->trigger();
        QCoreApplication::processEvents();
        QFile saved(file);
        if (!saved.open(QIODevice::ReadOnly))
            return; // nothing read, nothing written
        const QString text = QString::fromUtf8(saved.readAll());
        static const QRegularExpression item(QStringLiteral("<Item ID=\"(\\d+)\""));
        for (const QRegularExpressionMatch &m : item.globalMatch(text)) {
            const TParameterItem *p = aItems->GetItemByPID(m.captured(1).toInt());
            EXPECT_FALSE(p && ParameterValueNotRead(*p)) << "the file holds P" << m.captured(1).toStdString()
                                                         << ", which was not read";
        }
    }

    // The threshold page's save waits for the sets: nothing read them in this window.
    void ExpectTheThresholdSaveWaits(THARTGenericPrgWForm *w)
    {
        auto *echo = dynamic_cast<THARTOstEchoTransmitterPrgWForm *>(w);
        auto *save = w->findChild<QPushButton *>(QStringLiteral("SaveThresholdSettingsGomb"));
        if (!echo || !save || !echo->EchoEngine())
            return;
        ASSERT_FALSE(echo->EchoEngine()->ThresholdSetKnown());
        EXPECT_FALSE(save->isEnabled());
        const size_t asked = Dialogs.Requests().size();
        echo->SaveThresholdSettingsToFileGombClick();
        EXPECT_EQ(Dialogs.Requests().size(), asked) << "the threshold save asked for a file";
    }

    void CheckTheFirstWindow()
    {
        const int simIndex = OpenTheExample();
        ASSERT_FALSE(HasFatalFailure());
        // The boxes of a cut read and of a save are the family's own: answered as the
        // service answers what it was not told (Cancel), and not checked here.
        SilenceAfter(simIndex, AnsweredBeforeTheCut);
        InPrgWindow<THARTGenericPrgWForm>(GetParam().Row, false, [&](THARTGenericPrgWForm *w) {
            Sim.SetFaultScript({});
            TParameterItems *items = w->ParameterHolder() ? w->ParameterHolder()->Parameters() : nullptr;
            {
                SCOPED_TRACE("after the cut read");
                ExpectNotReadShown(w, items);
                ExpectNothingMarked(w, items);
            }
            {
                SCOPED_TRACE("after a save");
                ExpectTheSaveWritesNothingNotRead(w, items);
                ExpectNothingMarked(w, items);
            }
            {
                SCOPED_TRACE("after a threshold save");
                ExpectTheThresholdSaveWaits(w);
                ExpectNothingMarked(w, items);
            }
            Shot(w, QStringLiteral("acceptance-first-window-%1.png")
                        .arg(QString::fromStdString(FirstWindowCaseName({GetParam(), 0}))));
        });
        Form.reset();
    }
};

TEST_P(AcceptanceFirstWindow, ACutFirstReadInTheProcessFirstWindowLeavesNothingNotReadShownMarkedOrSaved)
{
    if (testutil::InOwnProcess(OwnProcessVariable))
        CheckTheFirstWindow();
    else
        testutil::RunCurrentTestInOwnProcess(OwnProcessVariable);
}

INSTANTIATE_TEST_SUITE_P(Examples, AcceptanceFirstWindow, ::testing::ValuesIn(FirstWindowCases()), FirstWindowCaseName);

} // namespace acceptancefirstwindowtest
