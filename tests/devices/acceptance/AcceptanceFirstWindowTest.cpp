// The acceptance suite's first window: for every device of every example file, the first
// programming window a fresh process opens. The suite runs many files in one process (its
// shards), where state set up once (by the first window, the first device found, a list or
// definition loaded on first use) is set up already: so each device's check runs this test
// again as a process of its own. There, on the main window and the simulator playing the
// file, the device's window is the first window opened; its first read is cut by the device
// falling silent after its first answers. What the read left out shows not read and nothing
// marks it; a save then writes nothing that was not read and marks nothing; a threshold
// save waits for the sets to be read; Send stays off and the window closes without asking.
// The same process then opens the window again for a whole read, and once more with the
// read cut in its middle or near its end (counted in the whole read's answers; the cases
// take the two in turn, so the suite walks both): after each
// read every control on every page of both views, the parameter list's rows and the error
// mask boxes show what the device gave: a value the window holds as read is the device's
// (never one clamped to a control's range), one not read, never asked for or refused shows
// "-" (a box partly checked).

#include "AcceptanceFixture.h"
#include "OwnProcess.h"
#include "ShownReadings.h"
#include "ShownValues.h"

#include "EchoTransmitterPrgWForm.h"
#include "HARTGenericProfilePrgWForm.h"
#include "HARTOstGenericPrgWForm.h"
#include "HARTOstEchoTransmitter.h"
#include "MyBaseComboBox.h"
#include "PageControls.h"
#include "ParameterDeviceReply.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "ParameterSaveAndLoaders.h"
#include "Parameters_frame.h"

#include <QAction>
#include <QCheckBox>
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

// Where a case cuts its later read, besides the first read's cut after three answers.
enum class TLaterCut { Middle, NearTheEnd };

struct TFirstWindowCase
{
    std::string File;
    int Row = 0; // the device's row in the list: its place by polling address
    std::string Tag;
    TLaterCut LaterCut = TLaterCut::Middle;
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
        // The cases take the later cut points in turn: each is walked on every other device.
        for (int row = 0; row < int(rows.size()); ++row)
            cases.push_back({name, row, rows[size_t(row)].second,
                             cases.size() % 2 == 0 ? TLaterCut::Middle : TLaterCut::NearTheEnd});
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

    // From now on the device answers aAnswered requests, then falls silent. Until the fault
    // script is cleared (HearAgain) the network sends no request again: what the cut read
    // leaves out is the same, and each unanswered request costs the whole answer timeout.
    void SilenceAfter(int aSimIndex, int aAnswered)
    {
        if (FResendsBeforeTheCut < 0)
            FResendsBeforeTheCut = Net()->MaxReSendRetryNum();
        Net()->SetMaxReSendRetryNum(0);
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

    // The device answers every request again, and the network sends again as it did.
    void HearAgain()
    {
        Sim.SetFaultScript({});
        if (FResendsBeforeTheCut >= 0)
            Net()->SetMaxReSendRetryNum(FResendsBeforeTheCut);
    }
    int FResendsBeforeTheCut = -1;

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

    // From now on the device's requests are counted in aCount.
    void CountRequests(int aSimIndex, std::shared_ptr<std::atomic<int>> aCount)
    {
        Sim.SetFaultScript([aSimIndex, aCount](int aIndex, const THARTFrame &, int) -> std::optional<THartSimFault> {
            if (aIndex == aSimIndex)
                ++*aCount;
            return std::nullopt;
        });
    }

    // What the window holds of a parameter: no value (a read left it out, never asked for
    // it, or the device refused it), a value read from the device, or neither (a value the
    // user or a file gave, a refused exchange).
    // The maker's windows mark what their reads bring; a window of its own reads (the
    // GL200's) does not: there a parameter no read marked is not known to be unread.
    static bool WindowHoldsNoValue(const THARTGenericPrgWForm *w, const TParameterItem &aItem)
    {
        return ParameterValueUnknown(aItem)
               || (dynamic_cast<const THARTOstGenericPrgWForm *>(w) && aItem.StatusIndex() < 0 && !aItem.ValueChanged());
    }
    static bool WindowReadValue(const TParameterItem &aItem)
    {
        return !aItem.ValueChanged()
               && (aItem.StatusIndex() == pstSavedOk || aItem.StatusIndex() == pstTooLow
                   || aItem.StatusIndex() == pstTooHigh);
    }
    static std::string StateOf(const TParameterItem &aItem)
    {
        if (ParameterNotHeld(aItem))
            return "not held by the device";
        if (ParameterValueNotRead(aItem))
            return "not read";
        return "never read";
    }

    // A reading that shows its parameter as not read: "-" (a list's placeholder too), a box
    // partly checked.
    static bool ShowsNotRead(const acceptanceshowntest::TReading &aReading)
    {
        if (auto *box = qobject_cast<QCheckBox *>(aReading.Control))
            return box->checkState() == Qt::PartiallyChecked;
        if (auto *own = qobject_cast<TMyBaseCustomComboBox *>(aReading.Control))
            return own->currentIndex() < 0 ? own->EmptyValue() == QLatin1String("-") || own->FieldText() == QLatin1String("-")
                                           : own->FieldText() == QLatin1String("-");
        if (auto *combo = qobject_cast<QComboBox *>(aReading.Control))
            return combo->currentText() == QLatin1String("-")
                   || (combo->currentIndex() < 0 && combo->placeholderText() == QLatin1String("-"));
        return aReading.Text.trimmed() == QLatin1String("-");
    }

    // Every page control of both views, every parameter list row and every error mask box
    // against the device's parameters and what the window holds of them.
    void ExpectPagesShowWhatTheDeviceGave(THARTGenericPrgWForm *w, const TParameterItems *aItems, int aSimIndex,
                                          const QString &aPersonality)
    {
        using namespace acceptanceshowntest;
        if (!aItems)
            return;
        const std::map<int, double> held = DeviceParameters(Sim.Device(aSimIndex));
        for (const TReading &r : ReadingsOfBothViews(w, aPersonality)) {
            const TParameterItem *item = aItems->GetItemByPID(r.Param);
            // A page control of a parameter the device's list does not have holds no value of it.
            if (!item && r.Control && !r.Bound && r.Param >= 0) {
                EXPECT_TRUE(ShowsNotRead(r)) << r.Describe() << " shows " << r.ShownText() << " where the device's list has no P"
                                             << r.Param;
                continue;
            }
            if (!item || !item->Used())
                continue;
            if (WindowHoldsNoValue(w, *item)) {
                EXPECT_TRUE(ShowsNotRead(r)) << r.Describe() << " shows " << r.ShownText() << " where P" << r.Param
                                             << " is " << StateOf(*item);
                continue;
            }
            if (!WindowReadValue(*item) || !r.PartKnown)
                continue;
            if (const auto it = held.find(r.Param); it != held.end())
                ExpectShows(r, it->second, "the device holds");
        }
    }

    // The device's window opened again, its first read cut after aAnswered answers (0: not
    // cut); answers how many requests the device answered in it.
    int CheckAnotherWindow(int aSimIndex, int aAnswered, const std::string &aWhat)
    {
        SCOPED_TRACE(aWhat);
        auto count = std::make_shared<std::atomic<int>>(0);
        if (aAnswered > 0)
            SilenceAfter(aSimIndex, aAnswered);
        else
            CountRequests(aSimIndex, count);
        int answered = 0;
        InPrgWindow<THARTGenericPrgWForm>(GetParam().Row, false, [&](THARTGenericPrgWForm *w) {
            answered = *count;
            HearAgain();
            TParameterItems *items = w->ParameterHolder() ? w->ParameterHolder()->Parameters() : nullptr;
            ExpectPagesShowWhatTheDeviceGave(w, items, aSimIndex, PersonalityOf(aSimIndex));
            ExpectNotReadShown(w, items);
            ExpectNothingMarked(w, items);
            ExpectTheSaveWritesNothingNotRead(w, items);
            ExpectNothingMarked(w, items);
        });
        return answered;
    }

    QString PersonalityOf(int aSimIndex) { return Sim.Device(aSimIndex).Personality; }

    void CheckTheFirstWindow()
    {
        const int simIndex = OpenTheExample();
        ASSERT_FALSE(HasFatalFailure());
        // The boxes of a cut read and of a save are the family's own: answered as the
        // service answers what it was not told (Cancel), and not checked here.
        SilenceAfter(simIndex, AnsweredBeforeTheCut);
        InPrgWindow<THARTGenericPrgWForm>(GetParam().Row, false, [&](THARTGenericPrgWForm *w) {
            HearAgain();
            TParameterItems *items = w->ParameterHolder() ? w->ParameterHolder()->Parameters() : nullptr;
            {
                SCOPED_TRACE("after the cut read");
                ExpectPagesShowWhatTheDeviceGave(w, items, simIndex, PersonalityOf(simIndex));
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
        ASSERT_FALSE(HasFatalFailure());
        // A cut the first read with three answers misses: in the middle of the read or near
        // its end (the cases take them in turn), where the pages the read brought and those
        // it left out meet.
        const int whole = CheckAnotherWindow(simIndex, 0, "after a whole read");
        const int cut = GetParam().LaterCut == TLaterCut::Middle ? whole / 2 : whole - 2;
        if (cut > AnsweredBeforeTheCut && cut < whole && !HasFatalFailure())
            CheckAnotherWindow(simIndex, cut, "after a read cut after " + std::to_string(cut) + " of "
                                                  + std::to_string(whole) + " answers");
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
