// The acceptance suite's own files: every kind of file a family's window saves loads
// back into the window that saved it, on the main window and the simulator, without a
// question (no box but an information with OK, none of another device's type or a
// missing checksum) and with the values the window held when it saved them. One row per
// kind of file and family that has the save: the programming windows' settings file
// (.par), their linearisation table (.lin) and the echo families' threshold settings
// (.ths).
//
// Held by the families' own tests instead: the LNG700's offset table, saved and loaded in
// its calibration wizard (tests/devices/lng700/LNG700UserCalWinTest.cpp), and the echo
// data files of the echo windows (tests/echo_ui, tests/devices/k700, tests/devices/t400).

#include "AcceptanceFixture.h"

#include "EchoTransmitterPrgWForm.h"
#include "HARTGenericProfilePrgWForm.h"
#include "HARTOstEchoTransmitter.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "ScriptedDialogService.h"
#include "ThresholdSettings.h"
#include "ThresholdSettingsItems.h"
#include "ThresholdSettingsListView.h"
#include "VMTContainer.h"
#include "VMTContainerV3.h"
#include "VMTListFrame.h"
#include "VMTListFrameV3.h"

#include <QAction>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>

#include <set>
#include <string>
#include <vector>

namespace acceptancefileroundtriptest {

using namespace acceptance;

enum class TKind {
    Parameters, // "Save to file..." / "Load from file..." of the programming window
    Table,      // the linearisation page's "Save" / "Load" (read from the device first)
    Thresholds, // the threshold page's save and load (the sets read from the device first)
};

const char *KindName(TKind aKind)
{
    switch (aKind) {
    case TKind::Parameters: return "settings file";
    case TKind::Table: return "linearisation table";
    case TKind::Thresholds: return "threshold settings";
    }
    return "";
}

struct TRoundTripRow
{
    const char *File;
    const char *Tag;
    TKind Kind;
};

const std::vector<TRoundTripRow> &RoundTripRows()
{
    using enum TKind;
    static const std::vector<TRoundTripRow> rows = {
        // The settings file of each family's programming window (the partners' labelled
        // devices too: their maker's name is not the program's maker's).
        {"gl200.json", "GL-200", Parameters},
        {"gl900.json", "GL-900", Parameters},
        {"hr200.json", "PT-201", Parameters},
        {"k700.json", "KR-701", Parameters},
        {"kmq700.json", "KMQ-710", Parameters},
        {"kx700pro.json", "KR-721", Parameters},
        {"kx800.json", "KL-801", Parameters},
        {"labelled.json", "HBN-0", Parameters},
        {"labelled.json", "QNKR2-5", Parameters},
        {"lng700.json", "TT-701", Parameters},
        {"ml400.json", "ML-401", Parameters},
        {"nlxxx.json", "NL-701", Parameters},
        {"nou700.json", "LT-701", Parameters},
        {"ql_ll.json", "PT-QL1", Parameters},
        {"t400.json", "TR-400", Parameters},
        {"t600.json", "T-600", Parameters},
        {"wvxxxx.json", "PH-607", Parameters},
        // The linearisation tables: the GL200's own page (a GL200 that answers with the
        // labelling maker's id), the maker windows' page in either generation, the
        // Kx700Pro's output conversion table.
        {"gl200.json", "GL-200", Table},
        {"kx800.json", "KL-801", Table},
        {"t600.json", "T-600", Table},
        {"nlxxx.json", "NL-701", Table},
        {"kx700pro.json", "KR-721", Table},
        {"labelled.json", "HBN-0", Table},
        // The echo families' threshold settings.
        {"t400.json", "TR-400", Thresholds},
        {"gl900.json", "GL-900", Thresholds},
        {"kx700pro.json", "KR-721", Thresholds},
        {"kmq700.json", "KMQ-710", Thresholds},
    };
    return rows;
}

// The example files that have rows, each once.
std::vector<std::string> RoundTripFiles()
{
    std::vector<std::string> files;
    for (const TRoundTripRow &row : RoundTripRows())
        if (std::find(files.begin(), files.end(), row.File) == files.end())
            files.push_back(row.File);
    return files;
}

// Shows every page between aChild and its window, as the user opens them.
void ShowPagesOf(QWidget *aChild)
{
    for (QWidget *w = aChild; w && !w->isWindow(); w = w->parentWidget()) {
        QWidget *parent = w->parentWidget();
        if (auto *stack = qobject_cast<QStackedWidget *>(parent); stack && stack->indexOf(w) >= 0)
            stack->setCurrentWidget(w);
        if (auto *tabs = qobject_cast<QTabWidget *>(parent ? parent->parentWidget() : nullptr); tabs && tabs->indexOf(w) >= 0)
            tabs->setCurrentWidget(w);
    }
    QCoreApplication::processEvents();
}

// A number as the snapshots show it.
std::string Num(double aValue) { return QString::number(aValue, 'g', 9).toStdString(); }

// The values a settings file carries: every used parameter with its value.
std::vector<std::string> ParameterValues(const TParameterHolder *aHolder)
{
    std::vector<std::string> values;
    if (!aHolder)
        return values;
    const TParameterItems *items = aHolder->Parameters();
    for (int32_t i = 0; i < items->Count(); ++i) {
        const TParameterItem *p = items->GetItem(i);
        // The GL200's table pairs ride in its file but are the table's, not values of the window.
        if (!p->Used() || p->ParamGroup() == pt_Hidden)
            continue;
        values.push_back(p->ShortCaption().toStdString() + "="
                         + (IsTextValueType(p->ValueType()) ? p->ValueInStr().toStdString() : Num(p->Value())));
    }
    return values;
}

// The points of the linearisation table the button's frame shows.
std::vector<std::string> TablePoints(QWidget *aButton)
{
    std::vector<std::string> points;
    for (QWidget *w = aButton; w; w = w->parentWidget()) {
        if (auto *frame = dynamic_cast<TVMTList_Frame *>(w)) {
            const TVMTHolder *table = frame->VMT_Holders();
            for (int32_t k = 0; table && k < table->GetTableSize(); ++k)
                points.push_back(Num(table->GetItem(k)->InputValue()) + ";" + Num(table->GetItem(k)->OutputValue()));
            return points;
        }
        if (auto *frame = dynamic_cast<TVMTList_FrameV3 *>(w)) {
            const TVMTableItems_V3 *table = frame->VMT_Holders() ? frame->VMT_Holders()->VMTable() : nullptr;
            for (int32_t k = 0; table && k < table->Count(); ++k)
                if (const TVMTableItem_V3 *item = table->GetItem(k); item->GetValueOkValid())
                    points.push_back(Num(item->InputValue()) + ";" + Num(item->OutputValue()));
            return points;
        }
    }
    ADD_FAILURE() << "the button lies in no linearisation table frame";
    return points;
}

// The points of the threshold sets the echo window lists.
std::vector<std::string> ThresholdPoints(THARTOstEchoTransmitterPrgWForm *aWindow)
{
    std::vector<std::string> points;
    for (TThresholdSettingsListView *list : {aWindow->MainThresholdSettingsLV(), aWindow->MaskThresholdSettingsLV()}) {
        const TThresholdSettings *set = list ? list->ThresholdSettingsHolder() : nullptr;
        const TThresholdSettingsItems *items = set ? set->ThresholdSettingsItems() : nullptr;
        for (int32_t i = 0; items && i < items->Count(); ++i) {
            const TThresholdSettingsItem *item = items->GetItem(i);
            points.push_back(Num(item->DistValue()) + ";" + Num(item->DistWidthValue()) + ";" + Num(item->AmplValue()));
        }
        points.push_back("|");
    }
    return points;
}

} // namespace acceptancefileroundtriptest

namespace acceptancefileroundtriptest {

struct AcceptanceFileRoundTrip : TAcceptanceOnSim
{
    // A press is over once the window takes input again and the line is idle.
    void WaitForTheWindow(QWidget *aWindow)
    {
        EXPECT_TRUE(testutil::waitFor(
            [&] {
                auto *w = dynamic_cast<THARTGenericPrgWForm *>(aWindow);
                return (!w || !w->AblakTiltva()) && Idle(10);
            },
            60000));
        QCoreApplication::processEvents();
    }
    QPushButton *Button(QWidget *aWindow, const char *aName)
    {
        auto *button = aWindow->findChild<QPushButton *>(QLatin1String(aName));
        EXPECT_NE(button, nullptr) << aName;
        if (button)
            ShowPagesOf(button);
        return button;
    }
    // Presses the button when it is on; answers whether it was.
    bool Press(QWidget *aWindow, QPushButton *aButton)
    {
        if (!aButton || !aButton->isEnabled())
            return false;
        aButton->click();
        WaitForTheWindow(aWindow);
        return true;
    }

    void RoundTrip(const TRoundTripRow &aRow, const TExampleDevice &aDevice, THARTGenericPrgWForm *aWindow,
                   const QString &aFile);
};

void AcceptanceFileRoundTrip::RoundTrip(const TRoundTripRow &aRow, const TExampleDevice &aDevice,
                                        THARTGenericPrgWForm *aWindow, const QString &aFile)
{
    std::vector<std::string> saved;
    std::vector<std::string> loaded;
    switch (aRow.Kind) {
    case TKind::Parameters: {
        auto *w = dynamic_cast<THARTGenericProfilePrgWForm *>(aWindow);
        ASSERT_NE(w, nullptr) << aWindow->metaObject()->className();
        ASSERT_TRUE(w->SaveToFileAction()->isVisible()) << "no settings file in this window";
        saved = ParameterValues(w->ParameterHolder());
        Dialogs.ExpectSaveFile(aFile);
        w->SaveToFileAction()->trigger();
        WaitForTheWindow(w);
        ASSERT_TRUE(QFile::exists(aFile)) << "nothing saved";
        Dialogs.ExpectOpenFile(aFile);
        w->LoadFromFileAction()->trigger();
        WaitForTheWindow(w);
        EXPECT_TRUE(w->GetLastDevSettingsLoadFromFileIsOk()) << "the file did not load";
        loaded = ParameterValues(w->ParameterHolder());
        break;
    }
    case TKind::Table: {
        QPushButton *save = Button(aWindow, "VMT_MentesGomb");
        QPushButton *load = Button(aWindow, "VMT_BetoltGomb");
        ASSERT_TRUE(save && load);
        // The table as the device holds it: its "Get", unless the window's read brought it.
        // A maker device of the examples holds no table but the GL200's: it is given one.
        Sim.ModifyDevice(aDevice.SimIndex, [](THartSimDevice &d) {
            if (d.Maker && d.Maker->VMTable[0].IsZero()) {
                d.Maker->VMTable[0] = {0.5f, 1.0f};
                d.Maker->VMTable[1] = {1.0f, 2.5f};
                d.Maker->VMTable[2] = {2.0f, 6.0f};
            }
        });
        bool got = false;
        if (!save->isEnabled())
            got = Press(aWindow, Button(aWindow, "VMT_LekerGomb"));
        ASSERT_TRUE(save->isEnabled()) << "the table's Save stays off after its Get (pressed: " << got
                                       << ", points: " << TablePoints(save).size() << ")";
        saved = TablePoints(save);
        EXPECT_FALSE(saved.empty()) << "the device gave no table";
        Dialogs.ExpectSaveFile(aFile);
        save->click();
        WaitForTheWindow(aWindow);
        ASSERT_TRUE(QFile::exists(aFile)) << "nothing saved";
        // The maker windows' table takes a file while the linearisation is on, which these
        // devices leave off: switched on as the user's choice of it does.
        if (!load->isEnabled())
            for (QWidget *w = load; w; w = w->parentWidget())
                if (auto *frame = dynamic_cast<TVMTList_Frame *>(w)) {
                    frame->SetVMTEnabled(true);
                    break;
                }
        ASSERT_TRUE(load->isEnabled());
        Dialogs.ExpectOpenFile(aFile);
        load->click();
        WaitForTheWindow(aWindow);
        loaded = TablePoints(load);
        break;
    }
    case TKind::Thresholds: {
        auto *w = dynamic_cast<THARTOstEchoTransmitterPrgWForm *>(aWindow);
        ASSERT_NE(w, nullptr) << aWindow->metaObject()->className();
        QPushButton *save = Button(w, "SaveThresholdSettingsGomb");
        QPushButton *load = Button(w, "LoadThresholdSettingsGomb");
        ASSERT_TRUE(save && load);
        if (!save->isEnabled())
            Press(w, Button(w, "RefreshThresholdSettingsGomb"));
        ASSERT_TRUE(save->isEnabled()) << "the threshold save stays off after the refresh";
        saved = ThresholdPoints(w);
        Dialogs.ExpectSaveFile(aFile);
        save->click();
        WaitForTheWindow(w);
        ASSERT_TRUE(QFile::exists(aFile)) << "nothing saved";
        Dialogs.ExpectOpenFile(aFile);
        load->click();
        WaitForTheWindow(w);
        loaded = ThresholdPoints(w);
        break;
    }
    }
    // What differs, each value by its place.
    EXPECT_EQ(loaded.size(), saved.size());
    for (size_t i = 0; i < std::min(loaded.size(), saved.size()); ++i)
        EXPECT_EQ(loaded[i], saved[i]) << "at " << i;
}

TEST_P(AcceptanceFileRoundTrip, EveryFileTheWindowSavesLoadsBackWithoutAQuestion)
{
    OpenExample();
    ASSERT_FALSE(HasFatalFailure());
    QTemporaryDir folder;
    int n = 0;
    for (const TRoundTripRow &row : RoundTripRows()) {
        if (GetParam() != row.File)
            continue;
        const auto device = DeviceOfRow(row.Tag);
        ASSERT_NE(device, Devices.end()) << row.Tag;
        SCOPED_TRACE(Name(*device) + " " + KindName(row.Kind));
        const size_t before = Dialogs.Requests().size();
        const QString file = folder.filePath(QStringLiteral("roundtrip%1.%2")
                                                 .arg(++n)
                                                 .arg(row.Kind == TKind::Parameters ? QStringLiteral("par")
                                                      : row.Kind == TKind::Table    ? QStringLiteral("lin")
                                                                                    : QStringLiteral("ths")));
        InProgrammingWindow(*device, [&](THARTGenericPrgWForm *w) { RoundTrip(row, *device, w, file); });
        // The file dialogs answered as scripted; any box beside them only told something.
        ASSERT_EQ(Dialogs.PendingCount(), 0u) << "a file dialog the window did not open";
        for (size_t i = before; i < Dialogs.Requests().size(); ++i) {
            const TScriptedDialogService::TRequest &r = Dialogs.Requests()[i];
            if (r.Kind != TScriptedDialogService::TKind::MessageDlg && r.Kind != TScriptedDialogService::TKind::ShowMessage)
                continue;
            const bool told = r.Kind == TScriptedDialogService::TKind::ShowMessage
                              || (r.Type == mtInformation && r.Buttons == TMsgDlgButtons{mbOK});
            EXPECT_TRUE(told) << "asked: " << r.Text.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, AcceptanceFileRoundTrip, ::testing::ValuesIn(RoundTripFiles()), ExampleTestName);

} // namespace acceptancefileroundtriptest
