// The acceptance suite's write buttons other than Send (and Send after a settings file is
// loaded): the family windows' buttons that write to the device, in one table. Pressed on a freshly opened window, before the user
// has read or edited anything, a button that writes values writes nothing: it is off
// until they are read or typed, or it asks first and writes nothing on No. After the
// read and one edit (or Yes) it writes exactly what its row says, as the simulated
// device received it. Commands that carry no value are listed with what they send, and
// so are the writes of values the window's opening read (the identification).
//
// The calibration wizards of the LNG700, WMZ4xx and WVxxxx (the device list's
// "Calibration") are rows as well, one per write step: a wizard's write button lies on a
// page its earlier steps lead to, so on the freshly opened wizard (its first read over)
// the user cannot press it; after those steps (calibration mode entered, a reference
// typed, a point measured) it writes exactly what the step prescribes.
//
// Held by the families' own tests instead: a threshold set loaded from a file before any
// read (the engine keeps a set it read for every later window:
// tests/devices/echo_common/EchoPrgWindowTestFixture.h).

#include "AcceptanceFixture.h"

#include "EchoTransmitterPrgWForm.h"
#include "DeviceServicePasswordUnlockForms.h"
#include "GL200Defaults.h"
#include "GL200ServiceSettingsModifyForm.h"
#include "HARTGenericProfilePrgWForm.h"
#include "HARTOstGL200PrgWForm.h"
#include "HartSimGL200.h"
#include "HartSimWmz4xx.h"
#include "LNG700SensorCalItemEditForm.h"
#include "ModalDialogHelper.h"
#include "MySpinEdit.h"
#include "OstLNG700_2WireUserCalWin.h"
#include "OstWMZ4xxUserCalWin.h"
#include "ParameterHolder.h"
#include "ParameterSaveAndLoaders.h"
#include "ThresholdSettingsItemEditForm.h"
#include "ThresholdSettings.h"
#include "ThresholdSettingsItems.h"
#include "ThresholdSettingsListView.h"
#include "CalTableContainer.h"
#include "CalTableListView.h"
#include "ScriptedDialogService.h"
#include "WVxxxxMemberCalWForms.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <optional>
#include <set>

namespace acceptancewritebuttonstest {

using namespace acceptance;

// How a button stands on a fresh window.
enum class TFresh {
    Off,     // disabled: nothing it may write is known yet (in a wizard: off, or on a page not shown)
    Asks,    // it asks first: No writes nothing, Yes writes the row's writes
    Command, // a command the user asks for: it carries no value of the window
    Read,    // it writes back a value the window's opening read
    Opens,   // its first press opens the value for editing and writes nothing; pressed again
             // with nothing typed it writes back what the opening read
    Unchanged, // on, but with nothing changed it writes nothing
    Code,    // it asks for the service code: Cancel writes nothing; the code taken, the row's writes
};

// What the user does before an Off button is pressed again.
enum class TStep {
    None,
    ThresholdPoint,   // "Refresh Threshold settings", then the mid point moved in its item dialog
    ReadFinalAssNum,  // "Read" beside the final assembly number
    TypeTrimZero,     // a measured current typed for the DAC zero trim
    LoadFile,         // a settings file holding the damping time P20 loaded ("Load from file...")
    TypeInputDistance, // a distance typed for the GL200's input distance search
    OtherFlowFeature, // the other entry of the K700's flow feature chosen
    // In the GL200 service window, opened from the programming window: a value of the
    // page's group typed.
    ServiceOperation,
    ServiceCalibration,
    ServiceUserData,
    ServiceDownload,
    // In a calibration wizard the device list's "Calibration" opened, once its first read
    // is over:
    WizardOpened,      // nothing more
    LngAttention,      // Next to the attention page, "Automatic offset table deletion on" ticked
    LngCalMode,        // Next, Yes: calibration mode on, Step 1 with the table as read
    LngOffsetTyped,    // and the first sensor's target typed in its row dialog, the offsets recalculated
    LngOffsetSent,     // and "Send table to device"
    WmzAttention,      // Next to the attention page
    WmzReferenceTyped, // Next, Yes, the reference value typed on Step 1, Next to Step 2 (automatic save off)
    WmzMeasured,       // and the measurement: the correction written and proven, on the save page
    WvAttention,       // Next to the attention page (Yes tells the damping it forces to 0)
    WvPointTyped,      // Next, Yes, no sensor change, the point chosen: on the measuring page, one refresh
    WvPointStored,     // and the point stored (Apply tells the damping restored)
};

bool InServiceWindow(TStep aStep) { return aStep >= TStep::ServiceOperation && aStep <= TStep::ServiceDownload; }
bool InWizard(TStep aStep) { return aStep >= TStep::WizardOpened; }

struct TWriteButtonRow
{
    const char *File;
    const char *Tag;
    int Level;          // the user level set first (0: the window's own)
    const char *Button; // object name; "name#page" for one of several, on the tab of that caption
    TFresh Fresh;
    const char *Question; // the start of the question it asks before it writes (Asks: answered No first)
    TStep Step;
    std::vector<std::string> Writes; // "command" or "command:first data byte"
    const char *Refused = nullptr;   // the start of the box that tells the device's refusal
};

// The commands whose first data byte tells what they write; on the LNG700 also its offset
// table's page (143), on the WVxxxx its calibration point (151).
bool Keyed(const QString &aPersonality, int aCommand)
{
    static const std::set<int> keyed = {6, 53, 132, 134, 135, 140, 145, 154, 161, 165, 180, 191};
    return keyed.count(aCommand) > 0 || (aCommand == 143 && aPersonality == QLatin1String("lng700")) ||
           (aCommand == 151 && aPersonality == QLatin1String("wvxxxx"));
}

// The requests that read, or only switch the mode a write needs; anything else a device
// received counts as a write.
bool IsRead(const QString &aPersonality, const TReceivedRequest &aRequest)
{
    static const std::set<int> universal = {0, 1, 2, 3, 7, 8, 9, 11, 12, 13, 14, 15, 16, 20, 21, 48, 50, 54};
    if (universal.count(aRequest.Command))
        return true;
    if (aPersonality == QLatin1String("gl200")) {
        static const std::set<int> reads = {132, 134, 140, 142, 148, 156, 159, 160, 162, 164, 179, 180, 182, 184};
        return reads.count(aRequest.Command) > 0;
    }
    // The LNG700 reads its offset table with 142; the WMZ4xx reads its data (8), its
    // measured values (34) and the echo of its last reply (21) through sub-commands of 140.
    if (aPersonality == QLatin1String("lng700") && aRequest.Command == 142)
        return true;
    if (aPersonality == QLatin1String("wmz4xx") && aRequest.Command == 140) {
        static const std::set<int> subReads = {8, 21, 34};
        return aRequest.Data.size() > 3 && subReads.count(uint8_t(aRequest.Data[3])) > 0;
    }
    const int first = aRequest.Data.isEmpty() ? -1 : uint8_t(aRequest.Data[0]);
    // 130 enters and leaves the remote mode; 154 reads a threshold set with the codes 0 to 3,
    // 206 the feature flags without an access code.
    static const std::set<int> reads = {128, 129, 130, 131, 133, 136, 141, 144, 150, 201, 202};
    return reads.count(aRequest.Command) > 0 || (aRequest.Command == 154 && first >= 0 && first <= 3) ||
           (aRequest.Command == 206 && aRequest.Data.startsWith(QByteArray(2, '\0')));
}

// The writes among the requests sent to the device (the line's retries are none of
// them: a request the window sent twice counts twice).
std::vector<std::string> WritesTo(const std::vector<TReceivedRequest> &aRequests, const TExampleDevice &aDevice)
{
    std::vector<std::string> writes;
    for (const TReceivedRequest &r : aRequests) {
        if (r.SimIndex != aDevice.SimIndex || IsRead(aDevice.Personality, r))
            continue;
        // The GL200's identification and factory pair writes name theirs after the service
        // password.
        const bool afterPassword = aDevice.Personality == QLatin1String("gl200") &&
                                   (r.Command == 161 || r.Command == 165);
        // The WMZ4xx's sub-command follows the 24-bit identification number.
        const bool subCommand = aDevice.Personality == QLatin1String("wmz4xx") && r.Command == 140;
        const int at = afterPassword ? 2 : subCommand ? 3 : 0;
        std::string key = std::to_string(r.Command);
        if (Keyed(aDevice.Personality, r.Command) && r.Data.size() > at)
            key += ":" + std::to_string(uint8_t(r.Data[at]));
        writes.push_back(key);
    }
    return writes;
}

const std::vector<TWriteButtonRow> &WriteButtonRows()
{
    using enum TFresh;
    using enum TStep;
    static const std::vector<TWriteButtonRow> rows = {
        // The echo transmitters' threshold sets: page 12 of the page tables (145) on the
        // T400 and the GL900; command 154 with function 16 (the active set) and 32 (kept as
        // the user set) on the Kx700Pro and the KMQ700, 33 for the calibration set. A
        // device's engine keeps the set it read: one row per device.
        {"t400.json", "TR-400", 0, "SendThresholdSettingsGomb", Off, nullptr, ThresholdPoint, {"145:12"}},
        {"gl900.json", "GL-900", 0, "SendThresholdSettingsGomb", Off, nullptr, ThresholdPoint, {"145:12"}},
        {"kx700pro.json", "KR-721", 0, "SendThresholdSettingsGomb", Off, nullptr, ThresholdPoint,
         {"154:16", "154:32"}},
        {"kx700pro.json", "KV-722", 127, "SendThresholdSettingsToCalDataGomb", Off, nullptr, ThresholdPoint,
         {"154:16", "154:33"}},
        {"kmq700.json", "KMQ-710", 0, "SendThresholdSettingsGomb", Off, nullptr, ThresholdPoint,
         {"154:16", "154:32"}},
        // The echo families' Special page: the totaliser asks; the factory reset, the
        // threshold reset (no question, as their pages give them) and the simulation's end
        // are commands.
        {"t400.json", "TR-400", 0, "ClearTOT1Gomb", Asks, "Really delete the value TOT1?", None, {"137"}},
        {"kx800.json", "KL-801", 0, "ClearTOT1Gomb", Asks, "Really delete the value TOT1?", None, {"137"}},
        {"k700.json", "KR-701", 0, "ClearTOT1Gomb", Asks, "Really delete the value TOT1?", None, {"137"}},
        {"t400.json", "TR-400", 0, "ResetThresholdSettingsGomb", Command, nullptr, None, {"191:10"}},
        {"t400.json", "TR-400", 127, "SendFactoryResetGomb", Command, nullptr, None, {"191:0"}},
        {"gl900.json", "GL-900", 17, "SimulationModeOffGomb", Command, nullptr, None, {"180:0"}},
        // The T600's background learning.
        {"t600.json", "T-600", 0, "BackgroundSave_Gomb", Command, nullptr, None, {"132:49"}},
        // Every maker window: the defaults ask; the restart is a command.
        {"nlxxx.json", "NL-701", 0, "DefaultParamsGomb", Asks,
         "The device is reset to the default values", None, {"135:1"}},
        {"ml400.json", "ML-401", 0, "RestartGomb", Command, nullptr, None, {"42"}},
        // Every window's universal pages: the final assembly number is not read when the
        // window opens, and a DAC trim carries a current the user measured; the range
        // commands take the device's own reading; the identification was read.
        {"t400.json", "TR-400", 0, "FinalAssNumWrGomb", Off, nullptr, ReadFinalAssNum, {"19"}},
        // Outside the fixed current mode the device refuses the trim, and the window says so.
        {"nou700.json", "LT-701", 0, "TrimZeroWrGomb", Off, nullptr, TypeTrimZero, {"45"},
         "Error: HART: OK"},
        {"ql_ll.json", "PT-QL1", 0, "SetZeroGomb", Command, nullptr, None, {"37"}},
        {"hr200.json", "PT-201", 0, "TagDescDateWrGomb", Read, nullptr, None, {"18"}},
        // The HR200's density "Write" sends the density it read through Send's question.
        {"hr200.json", "PT-201", 0, "DensityWriteGomb", Asks, "Are you sure upload", None, {"132:5"}},
        {"wvxxxx.json", "PH-607", 0, "MessageWrGomb", Read, nullptr, None, {"17"}},
        {"lng700.json", "TT-701", 0, "PollingAddressWrGomb", Read, nullptr, None, {"6:0"}},
        // The KR700's feature settings (service level): "Apply" writes the flag changed (206).
        {"k700.json", "KR-701", 127, "ApplyAndSendToDevFeatureSettingsGomb", Unchanged, nullptr, OtherFlowFeature,
         {"206"}},
        // A settings file loaded, then Send: the file's parameters, nothing else.
        {"t400.json", "TR-400", 0, "SendGomb", Off, "Are you sure upload", LoadFile, {"132:20"}},
        {"nou700.json", "LT-701", 0, "SendGomb", Off, "Are you sure upload", LoadFile, {"132:20"}},
        // The GL200's programming window: the input distance search sends a typed distance;
        // the threshold's "Modify" opens the amplitude and its "Save" writes the customer
        // pair 3 (P09, P10); the operating mode's "Modify" only takes the service code (159)
        // and opens the mode, which Send writes.
        {"gl200.json", "GL-200", 0, "Search_Button", Off, nullptr, TypeInputDistance, {"151"}},
        {"gl200.json", "GL-200", 0, "ThresholdModify_Button", Opens, nullptr, None, {"135:3"}},
        {"gl200.json", "GL-200", 0, "OperatingModeModify_Button", Code, nullptr, None, {}},
        // The GL200 service window: each page's "Apply" writes its group once a value of it
        // changed (the factory pairs as 165 with the pair, the service items as 163, the
        // identification numbers as 161 with the number).
        {"gl200.json", "GL-200", 127, "PageApplyGomb#Operation", Off, nullptr, ServiceOperation,
         {"165:2", "165:4", "163"}},
        {"gl200.json", "GL-200", 127, "PageApplyGomb#Calibration", Off, nullptr, ServiceCalibration,
         {"161:0", "161:1", "161:2", "161:3", "165:2", "165:3", "165:4"}},
        {"gl200.json", "GL-200", 127, "PageApplyGomb#User data", Off, nullptr, ServiceUserData,
         {"161:0", "161:1", "161:2", "161:3"}},
        // The download page writes the configuration its opening read as one set: the
        // identification texts, the units, ranges and damping, the volume table in its
        // four pages, the polling address and the factory groups.
        {"gl200.json", "GL-200", 127, "DownloadApplyGomb", Off, nullptr, ServiceDownload,
         {"18", "17", "53:1", "53:2", "135:0", "135:1", "135:2", "133", "35", "53:3", "53:4", "141", "141", "141",
          "141", "143", "34", "6:0", "161:0", "161:1", "161:2", "161:3", "165:2", "165:3", "165:4", "163"}},
        // The LNG700's sensor offset wizard: its offset table in pages of 143 (130 puts the
        // device into calibration mode and, after the save, out of it). Yes with the
        // automatic deletion zeroes the table; Clear zeroes it; Send writes the offsets
        // typed; Apply saves them.
        {"lng700.json", "TT-701", 0, "YesGomb", Off, nullptr, LngAttention, {"143:0"}},
        {"lng700.json", "TT-701", 0, "ClearSensorOffsetTableGomb", Off, nullptr, LngCalMode, {"143:0"}},
        {"lng700.json", "TT-701", 0, "SendSensorOffsetTableGomb", Off, nullptr, LngOffsetTyped, {"143:0"}},
        {"lng700.json", "TT-701", 0, "ApplyGomb", Off, nullptr, LngOffsetSent, {"143:0"}},
        // The WMZ4xx's user calibration, through the sub-commands of 140: Yes enters
        // calibration mode (0); the measurement writes the correction it computed (18);
        // Apply stores the user data (36) and saves (9).
        {"wmz4xx.json", "CT-401", 0, "YesGomb", Off, nullptr, WmzAttention, {"140:0"}},
        {"wmz4xx.json", "CT-401", 0, "CalStep2StartMeresGomb", Off, nullptr, WmzReferenceTyped, {"140:18"}},
        {"wmz4xx.json", "CT-401", 0, "ApplyGomb", Off, nullptr, WmzMeasured, {"140:36", "140:9"}},
        // The WVxxxx wizards (pH and redox): Yes forces the damping P20 to 0 (and enters
        // calibration mode); the store writes the measured point (151, the pH point in
        // its learn form, its number plus 128; the redox offset as item 0); Apply restores
        // the damping; the sensor lifetime timer's reset asks first (153).
        {"wvxxxx.json", "PH-607", 0, "AttentionYesGomb", Off, nullptr, WvAttention, {"132:20"}},
        {"wvxxxx.json", "PH-607", 0, "StoreGomb", Off, nullptr, WvPointTyped, {"151:129"}},
        {"wvxxxx.json", "PH-607", 0, "ApplyGomb", Off, nullptr, WvPointStored, {"132:20"}},
        {"wvxxxx.json", "PH-607", 0, "ResetTimerGomb", Asks,
         "Are you sure you want to reset of the sensor lifetime timer?", WizardOpened, {"153"}},
        {"wvxxxx.json", "ORP-608", 0, "AttentionYesGomb", Off, nullptr, WvAttention, {"132:20"}},
        {"wvxxxx.json", "ORP-608", 0, "StoreGomb", Off, nullptr, WvPointTyped, {"151:0"}},
        {"wvxxxx.json", "ORP-608", 0, "ApplyGomb", Off, nullptr, WvPointStored, {"132:20"}},
    };
    return rows;
}

// The button a row names.
QPushButton *ButtonOf(QWidget *aWindow, const char *aName)
{
    const QStringList parts = QString::fromLatin1(aName).split(QLatin1Char('#'));
    if (parts.size() == 1)
        return aWindow->findChild<QPushButton *>(parts[0]);
    for (QTabWidget *tabs : aWindow->findChildren<QTabWidget *>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == parts[1])
                return tabs->widget(i)->findChild<QPushButton *>(parts[0]);
    return nullptr;
}

// Whether the user can press the button now: it is on, and each page it lies on is shown
// or is one click away on its tab; nothing else between it and its window is hidden.
bool Pressable(QPushButton *aButton)
{
    if (!aButton->isEnabled())
        return false;
    for (QWidget *w = aButton; w && !w->isWindow(); w = w->parentWidget()) {
        QWidget *stack = w->parentWidget();
        auto *tabs = qobject_cast<QTabWidget *>(stack ? stack->parentWidget() : nullptr);
        const int page = tabs ? tabs->indexOf(w) : -1;
        if (page >= 0) {
            if (tabs->currentIndex() != page && !(tabs->tabBar()->isVisibleTo(tabs) && tabs->isTabEnabled(page)))
                return false;
        } else if (w->isHidden()) {
            return false;
        }
    }
    return aButton->window()->isVisible();
}

// A child of the window by its object name, on a page shown, as the user reaches it.
template <class T> T *Child(QWidget *aWindow, const char *aName)
{
    T *child = aWindow->findChild<T *>(QLatin1String(aName));
    EXPECT_NE(child, nullptr) << aName;
    for (QWidget *w = child; w && w != aWindow; w = w->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
            if (tabs->indexOf(w) >= 0)
                tabs->setCurrentWidget(w);
    QCoreApplication::processEvents();
    return child;
}

} // namespace acceptancewritebuttonstest

// One window opening per row, so that each button is pressed fresh.
void acceptance::TAcceptanceOnSim::CheckWriteButtons()
{
    using namespace acceptancewritebuttonstest;
    for (const TWriteButtonRow &row : WriteButtonRows()) {
        if (GetParam() != row.File)
            continue;
        const auto device = DeviceOfRow(row.Tag);
        ASSERT_NE(device, Devices.end()) << row.Tag;
        SCOPED_TRACE(Name(*device) + " " + row.Button);
        // The GL200's parameter image as the simulated device holds it (other devices: none).
        const auto Gl200Params = [&]() -> std::optional<std::map<int, float>> {
            const THartSimDevice held = Sim.Device(device->SimIndex);
            if (const auto *gl200 = held.State<THartSimGL200State>())
                return gl200->Params;
            return std::nullopt;
        };
        // A press is over once the line is idle and every box it was to ask has asked; the
        // WMZ4xx's measurement, once the correction it wrote is proven.
        const auto pressOver = [&](QPushButton *aButton) {
            auto *wmz = dynamic_cast<TOstWMZ4xxUserCalWin *>(aButton->window());
            if (wmz && aButton == wmz->CalStep2StartMeresGomb && wmz->CalProgressState() < 6)
                return false;
            return Dialogs.PendingCount() == 0 && !Net()->GetPollingStateIsProgress() && Idle(10);
        };
        // Clicks, waits for the line and answers what the device received.
        const auto press = [&](QPushButton *aButton) {
            ClearRequests();
            aButton->click();
            EXPECT_TRUE(testutil::waitFor([&] { return pressOver(aButton); }, 90000));
            QCoreApplication::processEvents();
            return WritesTo(Requests(), *device);
        };
        // A window that runs a batch of its own takes input again once it is over.
        const auto settle = [&](QWidget *aWindow) {
            EXPECT_TRUE(testutil::waitFor([&] { return aWindow->isEnabled() && Idle(10); }, 30000));
        };
        const auto step = [&](QWidget *aWindow) {
            settle(aWindow);
            switch (row.Step) {
            case TStep::None: break;
            case TStep::ThresholdPoint: {
                auto *w = dynamic_cast<THARTOstEchoTransmitterPrgWForm *>(aWindow);
                ASSERT_NE(w, nullptr);
                press(w->findChild<QPushButton *>(QStringLiteral("RefreshThresholdSettingsGomb")));
                TThresholdSettingsListView *list = w->MainThresholdSettingsLV();
                ASSERT_NE(list->ThresholdSettingsHolder(), nullptr);
                TThresholdSettingsItem *mid = list->ThresholdSettingsHolder()->ThresholdSettingsItems()->MidPoint();
                ASSERT_NE(mid, nullptr);
                auto edited = testutil::DriveNextModal([mid](QDialog *d) {
                    auto *form = qobject_cast<TThresholdSettingsItemEditForm *>(d);
                    ASSERT_NE(form, nullptr);
                    form->DistanceSPE->SetValue(mid->DistValue() + 0.5);
                    form->ApplyGomb->click();
                });
                bool ok = false;
                list->OnUserEditItem(list, mid, ok, list->ShowColumnsSettings());
                EXPECT_TRUE(*edited);
                EXPECT_TRUE(ok);
                break;
            }
            case TStep::ReadFinalAssNum: press(Child<QPushButton>(aWindow, "FinalAssNumRdGomb")); break;
            case TStep::TypeTrimZero: UserEdits(Child<QWidget>(aWindow, "TrimZeroEdit"), QStringLiteral("4.000")); break;
            case TStep::LoadFile: {
                auto *w = dynamic_cast<THARTGenericProfilePrgWForm *>(aWindow);
                ASSERT_NE(w, nullptr);
                QTemporaryDir dir;
                const QString file = dir.filePath(QStringLiteral("damping.par"));
                TParameterHolder source;
                TParameterItem *item = source.Parameters()->AddUsed();
                item->SetParameterNumberID(20);
                item->SetValueType(t_pvalue_single);
                item->AssignValueChecked(15.0f);
                TParameterSaveAndLoader saver;
                saver.SetSaveLoadParameterHolder(&source);
                saver.SetDeviceInfo(Controller(device->Row)->DeviceHARTEngine()->DeviceIdentData());
                saver.SaveAndLoadSettings()->SetSavedModeSettings(SL_All_param);
                ASSERT_EQ(saver.SaveToFile(file, true), 1);
                Dialogs.ExpectOpenFile(file);
                w->LoadFromFileAction()->trigger();
                QCoreApplication::processEvents();
                break;
            }
            case TStep::TypeInputDistance:
                UserEdits(Child<QWidget>(aWindow, "InputDistance_SpinEdit"), QStringLiteral("1.500"));
                break;
            case TStep::OtherFlowFeature: {
                auto *combo = Child<QComboBox>(aWindow, "FlowFeatureComboBox");
                ASSERT_EQ(combo->count(), 2);
                UserEdits(combo, combo->itemText(1 - combo->currentIndex()));
                break;
            }
            case TStep::ServiceOperation: UserEdits(Child<QWidget>(aWindow, "PeriodOfMeasureSPE"), QStringLiteral("700")); break;
            case TStep::ServiceCalibration: UserEdits(Child<QWidget>(aWindow, "ElectronicSpeedSPE"), QStringLiteral("2")); break;
            case TStep::ServiceUserData:
                UserEdits(Child<QWidget>(aWindow, "CommissionNumber1Edit"), QStringLiteral("C-2"));
                break;
            case TStep::ServiceDownload: UserEdits(Child<QWidget>(aWindow, "DampingSPE"), QStringLiteral("7")); break;
            case TStep::WizardOpened: break;
            case TStep::LngAttention:
            case TStep::LngCalMode:
            case TStep::LngOffsetTyped:
            case TStep::LngOffsetSent: {
                auto *w = dynamic_cast<TOstLNG700_2WireUserCalWin *>(aWindow);
                ASSERT_NE(w, nullptr);
                const auto page = [w] { return w->CalibrationPageControl()->currentWidget(); };
                w->NextGomb()->click();
                ASSERT_EQ(page(), w->DeviceCalibrationAttentionTabSheet);
                w->AutoOffsetTableDeletionCheckBox->setChecked(row.Step == TStep::LngAttention);
                if (row.Step == TStep::LngAttention)
                    break;
                w->YesGomb->click();
                ASSERT_TRUE(testutil::waitFor([&] { return page() == w->CalStep1TabSheet && Idle(10); }, 30000));
                if (row.Step == TStep::LngCalMode)
                    break;
                // The first sensor reads -48.2: a target of -48.0 makes its offset 0.2.
                auto edited = testutil::DriveNextModal([](QDialog *d) {
                    auto *form = dynamic_cast<TLNG700_2_Wire_SensorCalOneItemEditForm *>(d);
                    ASSERT_NE(form, nullptr);
                    form->TargetValueSPE()->SetValue(-48.0);
                    form->OkGomb()->click();
                });
                w->TempSensorSCTListView->SetSelected(0);
                w->TempSensorSCTListView->StartEditItem();
                EXPECT_TRUE(*edited);
                if (row.Step == TStep::LngOffsetSent)
                    press(w->SendSensorOffsetTableGomb);
                break;
            }
            case TStep::WmzAttention:
            case TStep::WmzReferenceTyped:
            case TStep::WmzMeasured: {
                auto *w = dynamic_cast<TOstWMZ4xxUserCalWin *>(aWindow);
                ASSERT_NE(w, nullptr);
                const auto page = [w] { return w->CalibrationPageControl()->currentWidget(); };
                w->NextGomb()->click();
                ASSERT_EQ(page(), w->DeviceCalibrationAttentionTabSheet);
                if (row.Step == TStep::WmzAttention)
                    break;
                w->YesGomb->click();
                ASSERT_TRUE(testutil::waitFor([&] { return page() == w->CalStep1TabSheet && Idle(10); }, 30000));
                // A steady reading settles in seconds; the save is the Apply row's.
                Sim.ModifyDevice(device->SimIndex, [](THartSimDevice &d) { d.State<THartSimWmz4xxState>()->Noise = 0; });
                w->FBeallasiIdo = 10;
                w->FRetryMessageSeconds = 1;
                w->SaveCalDataAutomaticCheckBox->setChecked(false);
                UserEdits(w->CalStep1TargetVezetokepessegValueSP, QStringLiteral("1.300"));
                w->NextGomb()->click();
                ASSERT_EQ(page(), w->CalStep2TabSheet);
                if (row.Step == TStep::WmzReferenceTyped)
                    break;
                press(w->CalStep2StartMeresGomb);
                if (page() == w->CalStep2TabSheet)
                    w->NextGomb()->click();
                ASSERT_EQ(page(), w->CalStepEndSaveCalDataTabSheet);
                break;
            }
            case TStep::WvAttention:
            case TStep::WvPointTyped:
            case TStep::WvPointStored: {
                auto *w = dynamic_cast<TWVxxxxMemberCalWForm *>(aWindow);
                ASSERT_NE(w, nullptr);
                const auto page = [w] { return w->Calibration_PageControl()->currentWidget(); };
                w->NextGomb()->click();
                ASSERT_EQ(page(), w->AttentionTabSheet);
                Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The current damping value ("));
                if (row.Step == TStep::WvAttention)
                    break;
                press(w->AttentionYesGomb);
                ASSERT_TRUE(w->NextGomb()->isEnabled());
                w->NextGomb()->click();
                if (page() == w->SensorCsereTabSheet) {
                    w->SensorCsereNoGomb->click();
                    w->NextGomb()->click();
                }
                ASSERT_EQ(page(), w->CalibrationTabSheet);
                auto *ph = dynamic_cast<THARTOstWVR600CalWForm *>(w);
                if (ph) {
                    // The pH buffer of 7 as the second point.
                    ph->CalTableHolder()->GetItem(1)->SetTargetValue(7.0f);
                    bool handled = false;
                    ph->DoCalTableEditAdd(1, handled);
                } else if (auto *redox = dynamic_cast<THARTOstWVB600CalWForm *>(w)) {
                    UserEdits(redox->BufferList, QStringLiteral("+250mV"));
                    w->NextGomb()->click();
                }
                ASSERT_EQ(page(), w->CalibrationTabSheet2);
                // One refresh: the store follows it.
                w->DampingCheck->setChecked(false);
                // The pH wizard asks whether another point follows: No ends it.
                Dialogs.ExpectMessageDlg(ph ? mrNo : mrOk, QStringLiteral("The calibration point has been saved successfully!"));
                if (row.Step == TStep::WvPointTyped)
                    break;
                press(w->StoreGomb);
                ASSERT_EQ(page(), w->FinishedTabSheet);
                Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Damping time value is successfully restored ("));
                break;
            }
            }
        };
        const auto check = [&](QWidget *aWindow) {
            QPushButton *button = ButtonOf(aWindow, row.Button);
            ASSERT_NE(button, nullptr);
            settle(aWindow);
            const std::vector<std::string> expected = row.Writes;
            switch (row.Fresh) {
            case TFresh::Off:
            case TFresh::Unchanged:
                if (InWizard(row.Step)) {
                    // Off, or on a page the user has not reached.
                    EXPECT_FALSE(Pressable(button));
                } else {
                    EXPECT_EQ(button->isEnabled(), row.Fresh == TFresh::Unchanged);
                    EXPECT_EQ(press(button), std::vector<std::string>{});
                }
                step(aWindow);
                ASSERT_FALSE(HasFatalFailure());
                ASSERT_TRUE(Idle(30000));
                EXPECT_TRUE(button->isEnabled());
                if (InWizard(row.Step)) {
                    EXPECT_TRUE(Pressable(button));
                }
                break;
            case TFresh::Asks: {
                // No, or Cancel where the box has no No.
                const size_t asked = Dialogs.Requests().size();
                Dialogs.OnRequest = [this, &row](const TScriptedDialogService::TRequest &r) {
                    if (Dialogs.PendingCount() == 0 && r.Kind == TScriptedDialogService::TKind::MessageDlg)
                        Dialogs.ExpectMessageDlg(r.Buttons.Contains(mbNo) ? mrNo : mrCancel, QLatin1String(row.Question));
                };
                EXPECT_EQ(press(button), std::vector<std::string>{});
                Dialogs.OnRequest = nullptr;
                EXPECT_EQ(Dialogs.Requests().size(), asked + 1);
                Dialogs.ExpectMessageDlg(mrYes, QLatin1String(row.Question));
                break;
            }
            case TFresh::Opens:
                EXPECT_EQ(press(button), std::vector<std::string>{});
                break;
            case TFresh::Code: {
                auto cancelled = testutil::DriveNextModal([](QDialog *d) {
                    ASSERT_NE(qobject_cast<TOpenDeviceServicePasswordForm *>(d), nullptr);
                    d->reject();
                });
                EXPECT_EQ(press(button), std::vector<std::string>{});
                EXPECT_TRUE(*cancelled);
                break;
            }
            case TFresh::Command:
            case TFresh::Read: break;
            }
            std::shared_ptr<bool> coded;
            if (row.Fresh == TFresh::Code)
                coded = testutil::DriveNextModal([](QDialog *d) {
                    auto *form = qobject_cast<TOpenDeviceServicePasswordForm *>(d);
                    ASSERT_NE(form, nullptr);
                    form->Entry(0)->setText(QString::number(gl200::DefaultServicePassword));
                    form->OkClick();
                });
            if (row.Question && row.Fresh != TFresh::Asks)
                Dialogs.ExpectMessageDlg(mrYes, QLatin1String(row.Question));
            if (row.Refused)
                Dialogs.ExpectMessageDlg(mrOk, QLatin1String(row.Refused));
            const std::optional<std::map<int, float>> read = Gl200Params();
            EXPECT_EQ(press(button), expected);
            EXPECT_EQ(Dialogs.PendingCount(), 0u);
            if (coded) {
                EXPECT_TRUE(*coded);
            }
            // What the opening read written back leaves the device as it was.
            if (row.Fresh == TFresh::Read || row.Fresh == TFresh::Opens) {
                EXPECT_EQ(Gl200Params(), read);
            }
        };
        // The row leaves the device as it found it: the checks after it see the example's values.
        const THartSimDevice before = Sim.Device(device->SimIndex);
        if (InWizard(row.Step)) {
            const int tableReads = Asked(device->SimIndex, 150);
            // The wizard's first read: the LNG700's ends with its backup, the WMZ4xx's
            // with the device's state, the WVxxxx's with its table (150).
            const auto firstReadOver = [&](QDialog *d) {
                if (!d->isEnabled() || !Idle(10))
                    return false;
                if (auto *lng = dynamic_cast<TOstLNG700_2WireUserCalWin *>(d))
                    return !lng->RestoreCalDataBackupFileName().isEmpty();
                if (auto *wmz = dynamic_cast<TOstWMZ4xxUserCalWin *>(d))
                    return wmz->CalDevState() != 0;
                if (auto *wv = dynamic_cast<TWVxxxxCalWGraphForm *>(d))
                    return Asked(device->SimIndex, 150) > tableReads && !wv->FormFirstShow();
                return false;
            };
            auto ran = testutil::DriveNextModal(
                [&](QDialog *d) {
                    if (testutil::waitFor([&] { return firstReadOver(d); }, 30000)) {
                        QCoreApplication::processEvents();
                        check(d);
                    } else {
                        ADD_FAILURE() << "the wizard's first read did not end";
                    }
                    // Closed as the user closes it, every question it asks answered Yes
                    // (or OK); the LNG700's backup of the table is not kept.
                    auto *lng = dynamic_cast<TOstLNG700_2WireUserCalWin *>(d);
                    const QString backup = lng ? lng->RestoreCalDataBackupFileName() : QString();
                    Dialogs.OnRequest = [this](const TScriptedDialogService::TRequest &r) {
                        if (Dialogs.PendingCount() == 0 && r.Kind == TScriptedDialogService::TKind::MessageDlg)
                            Dialogs.ExpectMessageDlg(r.Buttons.Contains(mbYes) ? mrYes : mrOk);
                    };
                    if (d->isVisible())
                        d->close();
                    EXPECT_TRUE(testutil::waitFor([&] { return !d->isVisible(); }, 30000));
                    Dialogs.OnRequest = nullptr;
                    if (!backup.isEmpty())
                        QFile::remove(backup);
                },
                60000);
            ASSERT_TRUE(RunListCommand(QStringLiteral("Calibration"), device->Row));
            EXPECT_TRUE(*ran);
            ASSERT_TRUE(Idle(30000));
            Sim.ModifyDevice(device->SimIndex, [&before](THartSimDevice &d) { d = before; });
            continue;
        }
        InProgrammingWindow(*device, [&](THARTGenericPrgWForm *w) {
            if (row.Level > 0)
                w->SetUserSecurityLevel(uint8_t(row.Level));
            QCoreApplication::processEvents();
            if (!InServiceWindow(row.Step)) {
                check(w);
                return;
            }
            auto *gl200 = dynamic_cast<THARTOstGL200PrgWForm *>(w);
            ASSERT_NE(gl200, nullptr);
            auto ran = testutil::DriveNextModal(
                [&](QDialog *d) {
                    auto *service = qobject_cast<TGL200ServiceSettingsModifyForm *>(d);
                    ASSERT_NE(service, nullptr);
                    // The window takes input once its first read is over.
                    ASSERT_TRUE(testutil::waitFor([&] { return service->isEnabled() && Idle(10); }, 60000));
                    QCoreApplication::processEvents();
                    // The settings the unit change and the date would add to a calibration write.
                    service->ChangeDeviceUnits()->setChecked(false);
                    service->ChangeDeviceDate()->setChecked(false);
                    check(service);
                    service->done(QDialog::Rejected);
                },
                60000);
            gl200->ModifyServiceSettingsGomb()->click();
            EXPECT_TRUE(*ran);
        });
        Sim.ModifyDevice(device->SimIndex, [&before](THartSimDevice &d) { d = before; });
        ASSERT_FALSE(HasFatalFailure());
    }
}
