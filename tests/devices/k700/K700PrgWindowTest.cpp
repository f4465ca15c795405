// The KR700 and KV700 programming windows over the scripted line, answered by the
// simulator's example devices: Device Settings opens the family's window, the TOT1
// clear, the fast page key, and the simulation group sending the trip points to the parameters they belong to.

#include "DevHartOstK700.h"
#include "DevHartWindows.h"
#include "DevIdentFrames.h"
#include "DeviceWaitingAltForms.h"
#include "DeviceUserPasswordUnlockForms.h"
#include "EchoDevFeatureFlagsHolder.h"
#include "HARTOstGenMBlock.h"
#include "ParameterDeviceReply.h"
#include "MyFeFHComboBox.h"
#include "MyEMHCheckBox.h"
#include "MySpinEdit.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "DevErrorMasksHolder.h"
#include "EchoTotalizerSimulationGroups.h"
#include "FastPageRWMode.h"
#include "HARTOstKR700.h"
#include "SweepControlDataSettings.h"
#include "HartNetworkTestUtil.h"
#include "HARTFrame.h"
#include "HartSimConfig.h"
#include "HartSimK700.h"
#include "BaseFrames.h"
#include "EchoListItems.h"
#include "EchoInfoStorageHolder.h"
#include "EchoListMapFrame.h"
#include "K700EchoWindows.h"
#include "K700Frames.h"
#include "K700PrgWindows.h"
#include "K700ProfileFields.h"
#include "K700UiWindows.h"
#include "LoggerFrames.h"
#include "ModalDialogHelper.h"
#include "MyBaseComboBox.h"
#include "ScriptedDialogService.h"
#include "../FamilyPrgWindowFixture.h"
#include "TankFlowFrames.h"
#include "VMTContainer.h"
#include "VMTOnOffFrame.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QStackedWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace hartnettest;

namespace {

// Indexes of the example file's devices.
constexpr int SimKR700 = 0;
constexpr int SimKV700 = 1;

struct TK700PrgWindow : devicetest::TFamilyPrgWindow<TDev_HARTOstK700, THARTOstKR700PrgWForm>
{
    explicit TK700PrgWindow(int aDevice)
        : TFamilyPrgWindow(K700_EXAMPLE_FILE, aDevice, RegisterK700UiWindows,
                           [aDevice](TNetFixture &aFix, const TDevice &aKey) -> TDev_HARTOstK700 * {
                               if (aDevice == SimKV700)
                                   return aFix.Net.AddController<TDev_HARTOstKV700>(aKey);
                               return aFix.Net.AddController<TDev_HARTOstKR700>(aKey);
                           })
    {
    }
};

} // namespace

TEST(K700PrgWindow, DeviceSettingsOpensTheFamilysWindowWithItsCaption)
{
    const struct
    {
        int Device;
        bool KV;
        const char *Caption;
    } cases[] = {
        {SimKR700, false, "Ostrand KR700 - Calder VANE"},
        {SimKV700, true, "Ostrand KV700 - Sorrel VANE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Caption);
        TK700PrgWindow f(c.Device);
        ASSERT_TRUE(f.Show([&](THARTOstKR700PrgWForm *w) {
            EXPECT_EQ(qobject_cast<THARTOstKV700PrgWForm *>(w) != nullptr, c.KV);
            EXPECT_EQ(w->windowTitle(), QString::fromLatin1(c.Caption));
            // Nothing simulates: the group stays hidden after the first read.
            EXPECT_FALSE(w->SimulationGroupShown());
            EXPECT_FALSE(w->DeviceInfoBox()->DevicePicture().isNull());
            // Screenshots of every page, to look at.
            if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty()) {
                const QString member = c.KV ? QStringLiteral("kv700") : QStringLiteral("kr700");
                w->SetUserSecurityLevel(127);
                for (int i = 0; i < w->BasicPageControl()->count(); ++i) {
                    w->BasicPageControl()->setCurrentIndex(i);
                    w->grab().save(QStringLiteral("%1/%2_prg_basic_%3.png").arg(dir, member).arg(i));
                }
                w->SetBasicAdvancedMode(false);
                const QList<QWidget *> pages{w->Page(THARTGenericPrgWForm::pg_Device), w->EchoMapPage(),
                                             w->ErrorMaskPage(), w->SpecialPage()};
                for (int i = 0; i < pages.size(); ++i) {
                    w->PageControl()->setCurrentWidget(pages[i]);
                    w->grab().save(QStringLiteral("%1/%2_prg_page_%3.png").arg(dir, member).arg(i));
                }
            }
        }));
    }
}

TEST(K700PrgWindow, ActivatingSimulationSendsTheLowerTripPointToP86AndTheUpperToP87)
{
    TK700PrgWindow f(SimKR700);
    ASSERT_TRUE(f.Show([&](THARTOstKR700PrgWForm *w) {
        w->SetUserSecurityLevel(51);
        w->SetUserSecurityLevel(17);
        ASSERT_TRUE(w->SimulationGroupShown());
        TSzimulaciosSettingsFrame *frame = w->SzimulaciosFrm();
        // Without a mode only the warning.
        frame->SimulationModeComboBox()->setCurrentIndex(-1);
        f.Dialogs.ExpectMessageDlg(mrOk, TEchoSimulationGroup::SelectSimulationModeText());
        w->SimulationModeOnGomb()->click();
        f.Fix.WaitIdle();
        EXPECT_EQ(f.Count(180), 0);

        frame->SetSimMode(1);
        frame->SetSimCycleTime(20);
        frame->SetSimLowerValue(1.5);
        frame->SetSimUpperValue(7.25);
        w->SimulationModeOnGomb()->click();
        ASSERT_TRUE(f.Fix.WaitIdle());
        EXPECT_EQ(f.Count(180), 1);
        EXPECT_DOUBLE_EQ(f.Fix.Sim.Maker->Parameters.at(84).Value, 1);
        EXPECT_DOUBLE_EQ(f.Fix.Sim.Maker->Parameters.at(86).Value, 1.5);
        EXPECT_DOUBLE_EQ(f.Fix.Sim.Maker->Parameters.at(87).Value, 7.25);

        // Read back from the device, the frame shows them where they were entered.
        frame->SetSimLowerValue(0);
        frame->SetSimUpperValue(0);
        w->SimModeRefreshParamValuesFromDevGomb()->click();
        ASSERT_TRUE(f.Fix.WaitIdle());
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(frame->SimLowerValue(), 1.5);
        EXPECT_DOUBLE_EQ(frame->SimUpperValue(), 7.25);

        w->SimulationModeOffGomb()->click();
        ASSERT_TRUE(f.Fix.WaitIdle());
        EXPECT_EQ(f.Count(180), 2);
        EXPECT_DOUBLE_EQ(f.Fix.Sim.Maker->Parameters.at(84).Value, 0);
    }));
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

TEST(K700PrgWindow, ClearTOT1AsksAndOnYesClearsTheDevicesTotaliser)
{
    TK700PrgWindow f(SimKR700);
    const auto tot1 = [&f] { return f.Fix.Sim.State<THartSimK700State>()->Tot1; };
    ASSERT_GT(tot1(), 0.0);
    ASSERT_TRUE(f.Show([&](THARTOstKR700PrgWForm *w) {
        f.Dialogs.ExpectMessageDlg(mrNo, TEchoTotalizerGroup::ClearTOT1QuestionText());
        w->ClearTOT1Gomb()->click();
        f.Fix.WaitIdle();
        EXPECT_EQ(f.Count(137), 0);
        EXPECT_GT(tot1(), 0.0);

        f.Dialogs.ExpectMessageDlg(mrYes, TEchoTotalizerGroup::ClearTOT1QuestionText());
        w->ClearTOT1Gomb()->click();
        ASSERT_TRUE(f.Fix.WaitIdle());
        EXPECT_EQ(f.Count(137), 1);
        EXPECT_EQ(tot1(), 0.0);
    }));
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

// The clear runs as a batch that uploads settings: the network is in that state and the
// wait form says so while the device clears TOT1, between entering and leaving remote
// mode.
TEST(K700PrgWindow, ClearTOT1RunsAsASettingsUploadBatch)
{
    TK700PrgWindow f(SimKR700);
    ASSERT_TRUE(f.Show([&](THARTOstKR700PrgWForm *w) {
        TSystemStatus state = sys_stat_IDLE;
        QString title;
        const auto answer = f.Fix.Line.Responder;
        f.Fix.Line.Responder = [&](const QByteArray &request, int resend) {
            THARTFrame frame;
            if (ParseHARTFrame(request, frame) == hferr_NONE && frame.Command == 137) {
                state = f.Fix.Net.GetSystemStatus();
                title = w->ProgressForm()->MessageTitleLabel()->text();
            }
            return answer(request, resend);
        };
        const int before = int(f.Fix.Line.Written.size());
        f.Dialogs.ExpectMessageDlg(mrYes, TEchoTotalizerGroup::ClearTOT1QuestionText());
        w->ClearTOT1Gomb()->click();
        ASSERT_TRUE(f.Fix.WaitIdle());
        f.Fix.Line.Responder = answer;
        EXPECT_EQ(int(state), int(sys_stat_SendSettings));
        EXPECT_EQ(title, QStringLiteral("Uploading the device settings..."));
        EXPECT_EQ(f.Fix.Line.WrittenCommands().mid(before), (QList<uint16_t>{130, 137, 130}));
        EXPECT_EQ(f.Fix.Sim.State<THartSimK700State>()->Tot1, 0.0);
        EXPECT_FALSE(f.Fix.Sim.Maker->InRemoteMode());
    }));
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

// A user level that shows the simulation group reads its parameters from the device the
// first time it does so while the "Special" page is the one showing; shown on another
// page it reads nothing, nor does any later level change once it has read.
TEST(K700PrgWindow, TheSimulationGroupReadsItsParametersWhenFirstShownOnTheSpecialPage)
{
    const struct
    {
        const char *Name;
        const char *Page;
    } cases[] = {
        {"shown on the Special page", "Special"},
        {"shown on the echo map page", "Echo map"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        for (const int device : {SimKR700, SimKV700}) {
            SCOPED_TRACE(device);
            TK700PrgWindow f(device);
            ASSERT_TRUE(f.Show([&](THARTOstKR700PrgWForm *w) {
                ASSERT_FALSE(w->SimulationGroupShown());
                // The user picks the page in the advanced view's tree.
                w->SetBasicAdvancedMode(false);
                const auto pick = [w](const char *aPage) {
                    const QList<QTreeWidgetItem *> items = w->PageTree()->findItems(
                        QString::fromLatin1(aPage), Qt::MatchExactly | Qt::MatchRecursive);
                    ASSERT_EQ(items.size(), 1) << aPage;
                    w->PageTree()->setCurrentItem(items.front());
                };
                pick(c.Page);
                ASSERT_FALSE(HasFatalFailure());
                const bool onSpecial = w->PageControl()->currentWidget() == w->SpecialPage();
                EXPECT_EQ(onSpecial, QLatin1String(c.Page) == QLatin1String("Special"));
                TSzimulaciosSettingsFrame *frame = w->SzimulaciosFrm();
                const double read = frame->SimLowerValue();
                // The device's lower trip point changes after the window's first read.
                f.Fix.Sim.Maker->Parameters[86].Value = read + 2.5;
                w->SetUserSecurityLevel(51);
                ASSERT_TRUE(w->SimulationGroupShown());
                ASSERT_TRUE(f.Fix.WaitIdle());
                QCoreApplication::processEvents();
                EXPECT_DOUBLE_EQ(frame->SimLowerValue(), onSpecial ? read + 2.5 : read);

                // Shown again on the Special page: read only when it was not read before.
                f.Fix.Sim.Maker->Parameters[86].Value = read + 5;
                pick("Special");
                w->SetUserSecurityLevel(17);
                ASSERT_TRUE(w->SimulationGroupShown());
                ASSERT_TRUE(f.Fix.WaitIdle());
                QCoreApplication::processEvents();
                EXPECT_DOUBLE_EQ(frame->SimLowerValue(), onSpecial ? read + 2.5 : read + 5);
            }));
            EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
        }
    }
}

TEST(K700PrgWindow, FastPageModeStartsAsTheMainWindowsChoiceAndCtrlShiftAltFTogglesIt)
{
    SetFastPageRWModeHook([] { return false; });
    TK700PrgWindow f(SimKR700);
    ASSERT_TRUE(f.Show([&](THARTOstKR700PrgWForm *w) {
        THART_OstK700Common *e = w->K700Engine();
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(e->IsFastTableByPageReadWriteModeSupported());
        EXPECT_FALSE(e->UserFastTableByPageReadWriteModeEnabled());
        const QKeySequence keys(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_F);
        QShortcut *key = nullptr;
        for (QShortcut *s : w->findChildren<QShortcut *>())
            if (s->key() == keys)
                key = s;
        ASSERT_NE(key, nullptr);
        f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Fast table reading mode"));
        emit key->activated();
        EXPECT_TRUE(e->UserFastTableByPageReadWriteModeEnabled());
        f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Fast table reading mode off."));
        emit key->activated();
        EXPECT_FALSE(e->UserFastTableByPageReadWriteModeEnabled());
    }));
    SetFastPageRWModeHook({});
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

// Creation binds the profile pages to the device's values; the mode table copy lacks
// "Flow"; the measurement mode enables the Tank/Silo and Flow pages; the unit texts
// follow the mode; "Imperial (US)" makes the window's calculation system imperial and
// the pages show feet.
TEST(K700PrgWindow, TheProfilePagesShowTheDeviceAndFollowModeAndCalculationSystem)
{
    TK700PrgWindow f(SimKR700);
    ASSERT_TRUE(f.Show([&](THARTOstKR700PrgWForm *w) {
        ASSERT_NE(w->ApplicationFrm(), nullptr);
        ASSERT_NE(w->AramlasMeresFrm(), nullptr);
        EXPECT_EQ(w->BaseAramlasMeresFrm(), nullptr);
        EXPECT_EQ(w->MeasureConfigFrm()->MeresiModAndMeasureUnitItemsTable(), &w->MeasureModAndME());
        EXPECT_FALSE(w->OrigMeasureModAndMEWithoutFlow().front().contains(QStringLiteral("Flow")));
        EXPECT_EQ(w->MeasureModAndME().front().size(), 5);
        // The example KR700: level mode, P4 10 m, P31 343.2 m/s.
        EXPECT_EQ(w->MeasureConfigFrm()->MeasurementModeIndex(), 1);
        EXPECT_FLOAT_EQ(w->MeasureConfigFrm()->P4_Value(), 10.0f);
        EXPECT_FLOAT_EQ(w->MeasureOptimalizeFrm()->SoundVelocityAt20C(), 343.2f);
        EXPECT_EQ(w->SystemCalculationMode(), 0);

        const struct
        {
            int Mode;
            bool Tank, Flow;
        } pages[] = {{4, false, true}, {2, true, false}, {0, false, false}, {3, true, false}};
        for (const auto &c : pages) {
            w->EnableTabsByMeasurementMode(c.Mode);
            EXPECT_EQ(w->TankSiloPage()->isEnabled(), c.Tank) << c.Mode;
            EXPECT_EQ(w->FlowPage()->isEnabled(), c.Flow) << c.Mode;
        }
        w->EnableTabsByMeasurementMode(7); // nothing changes
        EXPECT_TRUE(w->TankSiloPage()->isEnabled());

        // Units by mode: the length unit in level mode, the volume unit in volume mode.
        w->MeasureConfigFrm()->SetMeasurementModeIndex(1);
        w->RefreshUnitTexts();
        EXPECT_EQ(w->SzimulaciosFrm()->SimParamsUnitsStr(), QStringLiteral("m"));
        w->MeasureConfigFrm()->SetMeasurementModeIndex(2);
        w->MeasureConfigFrm()->SetMeasureUnitIndex(0);
        w->RefreshUnitTexts();
        EXPECT_EQ(w->SzimulaciosFrm()->SimParamsUnitsStr(), QStringLiteral("m3"));
        w->MeasureConfigFrm()->SetMeasurementModeIndex(1);

        TMyBaseComboBox *system = w->ApplicationFrm()->CalculationSystem_ComboBox();
        system->setCurrentIndex(1);
        emit system->activated(1);
        EXPECT_EQ(w->SystemCalculationMode(), 1);
        EXPECT_EQ(w->ApplicationFrm()->Mertekegyseg(), QStringLiteral("ft"));
        EXPECT_EQ(w->MeasureConfigFrm()->MertekEgysegRendszerType(), 1);
        EXPECT_EQ(w->MeasureOptimalizeFrm()->CalcSystemType(), 1);
        EXPECT_EQ(w->SzimulaciosFrm()->SimParamsUnitsStr(), QStringLiteral("ft"));
    }));
}

// P0 digit 3 = 1 from the device makes the window imperial too; the KV700 has the base
// flow page.
TEST(K700PrgWindow, AnImperialDeviceMakesTheWindowImperialAndTheKV700HasTheBaseFlowPage)
{
    TK700PrgWindow f(SimKV700);
    f.Fix.Sim.Maker->Parameters[0].Value = 100; // calculation system 1, unit 0
    ASSERT_TRUE(f.Show([&](THARTOstKR700PrgWForm *w) {
        EXPECT_EQ(w->AramlasMeresFrm(), nullptr);
        EXPECT_NE(w->BaseAramlasMeresFrm(), nullptr);
        EXPECT_EQ(w->ApplicationFrm()->CalculationSystem_ItemIndex(), 1);
        EXPECT_EQ(w->SystemCalculationMode(), 1);
        EXPECT_EQ(w->ApplicationFrm()->Mertekegyseg(), QStringLiteral("ft"));
    }));
}

// The echo page's requests: 1 reads once with continuous measuring back on at the end
// (two sweep commands 201 a read); 101 the list only (no sweep); 2 repeats until 0 stops
// it, leaving continuous measuring off in the sweep edit mode (one 201 a read); the end
// of the network's repetition stops the frame's automatic requests.
TEST(K700PrgWindow, TheEchoPageRequestsBuildTheirBatchesAndTheEndOfRepetitionStopsTheFrame)
{
    TK700PrgWindow f(SimKR700);
    ASSERT_TRUE(f.Show([&](THARTOstKR700PrgWForm *w) {
        THART_OstK700Common *e = w->K700Engine();
        ASSERT_NE(e, nullptr);
        ASSERT_NE(w->EchoListMapFrame(), nullptr);
        ASSERT_TRUE(e->IsFastTableByPageReadWriteModeSupported());
        e->SetFastTableByPageReadWriteModeEnabled(true);
        const auto reads = [&](const std::function<void()> &aRequest) {
            f.Fix.Line.Written.clear();
            aRequest();
            EXPECT_TRUE(f.Fix.WaitIdle(10000));
            return std::pair{f.Count(201), f.Count(141)};
        };
        auto [sweeps, variables] = reads([&] { w->EchoFrameGetClick(TEchoListMapFrame::ModeReadOnce); });
        EXPECT_EQ(variables, 1);
        EXPECT_EQ(sweeps, 2);
        EXPECT_GT(e->EchoInfoStorageHolder()->EchoList()->Count(), 0);

        std::tie(sweeps, variables) = reads([&] { w->EchoFrameGetClick(TEchoListMapFrame::ModeReadOnceListOnly); });
        EXPECT_EQ(sweeps, 0);
        EXPECT_GT(f.Fix.Line.Written.size(), 0);

        for (bool edit : {false, true}) {
            SCOPED_TRACE(edit);
            e->SweepControlDataSettings()->UserSweepControlSettings()->SetEditModeEnabled(edit);
            std::tie(sweeps, variables) = reads([&] {
                w->EchoFrameGetClick(TEchoListMapFrame::ModeAuto);
                EXPECT_TRUE(f.Fix.Net.AutoRepeatModeActive());
                // Stopped between two cycles, so that the counts are whole cycles'.
                EXPECT_TRUE(testutil::waitFor([&] { return f.Count(141) > 0 && f.Fix.Net.AutoRepeatTimerRunning(); }, 10000));
                w->EchoFrameGetClick(TEchoListMapFrame::ModeStop);
                EXPECT_FALSE(f.Fix.Net.AutoRepeatModeActive());
            });
            ASSERT_GT(variables, 0);
            EXPECT_EQ(sweeps, edit ? variables : 2 * variables);
        }
        e->SweepControlDataSettings()->UserSweepControlSettings()->SetEditModeEnabled(false);

        QAction *get = w->EchoListMapFrame()->Action(QStringLiteral("Action_GetEchoFromDev"));
        get->setCheckable(true);
        get->setChecked(true);
        w->RepeatTimerProgress(nullptr, 0, 0); // the repetition ended: the queued stop
        EXPECT_TRUE(testutil::waitFor([get] { return !get->isChecked(); }, 2000));
    }));
}

// The "VM-Table" page: Get reads the device's table, an edited pair goes back with Send
// and reads back equal; switching the linearisation raises (47, 1, index) and marks P47.
TEST(K700PrgWindow, TheVMTablePageGetsAndSendsTheDevicesTableAndItsSwitchMarksP47)
{
    TK700PrgWindow f(SimKR700);
    ASSERT_TRUE(f.Fix.Sim.Maker.has_value());
    auto &simTable = f.Fix.Sim.Maker->VMTable;
    simTable[0] = {1, 10};
    simTable[1] = {2, 20};
    simTable[2] = {3, 35};
    ASSERT_TRUE(f.Show([&](THARTOstKR700PrgWForm *w) {
        TVMTOnOffWithRightPanel *frame = w->VMTOnOffFrm();
        ASSERT_NE(frame, nullptr);
        TVMTHolder *table = w->K700Engine()->VMT_Table();
        const auto get = [&] {
            ASSERT_TRUE(frame->OnVMTGetButton);
            frame->OnVMTGetButton(frame);
            ASSERT_TRUE(f.Fix.WaitIdle(10000));
        };
        const auto expectDevicesTable = [&] {
            ASSERT_EQ(table->GetValidItemNum(), f.Fix.Sim.Maker->VMTPairCount());
            for (int i = 0; i < f.Fix.Sim.Maker->VMTPairCount(); ++i) {
                EXPECT_FLOAT_EQ(table->GetItem(i)->InputValue(), simTable[size_t(i)].Input) << i;
                EXPECT_FLOAT_EQ(table->GetItem(i)->OutputValue(), simTable[size_t(i)].Output) << i;
            }
        };
        get();
        ASSERT_EQ(f.Fix.Sim.Maker->VMTPairCount(), 3);
        expectDevicesTable();

        table->GetItem(1)->SetOutputValue(25);
        QCoreApplication::processEvents();
        ASSERT_TRUE(frame->OnVMTSendButton);
        frame->OnVMTSendButton(frame);
        ASSERT_TRUE(f.Fix.WaitIdle(10000));
        EXPECT_FLOAT_EQ(simTable[1].Output, 25.0f);
        EXPECT_EQ(f.Fix.Sim.Maker->VMTPairCount(), 3);
        table->GetItem(1)->SetOutputValue(0);
        get();
        expectDevicesTable();

        // The switch, as the user chooses it.
        QList<std::tuple<int, int, float>> raised;
        const auto forward = frame->OnChangeParamValue;
        frame->OnChangeParamValue = [&](QObject *aSender, uint8_t aParam, uint16_t aDigit, float aValue) {
            raised << std::tuple<int, int, float>{aParam, aDigit, aValue};
            forward(aSender, aParam, aDigit, aValue);
        };
        const int other = frame->Linearizalas_ItemIndex() == 1 ? 0 : 1;
        QComboBox *combo = frame->LinearizalasEnabled_Combobox();
        combo->setCurrentIndex(other);
        emit combo->activated(other);
        ASSERT_EQ(raised.size(), 1);
        EXPECT_EQ(raised.first(), (std::tuple<int, int, float>{47, 1, float(other)}));
        TParameterItem *p47 = w->ParameterHolder()->Parameters()->GetItemByPID(47);
        ASSERT_NE(p47, nullptr);
        EXPECT_TRUE(p47->Checked());
        EXPECT_TRUE(w->IsAnyDevSettingsGroupChanged());
    }));
}

// The error-mask page: reading P39 from the device marks nothing for upload; showing the
// page loads the mask from P39; ticking a bit changes P39 and marks it for upload.
TEST(K700PrgWindow, TheErrorMaskPageLoadsP39AndATickedBitChangesIt)
{
    TK700PrgWindow f(SimKR700);
    f.Fix.Sim.Maker->Parameters[39].Value = 4223;
    ASSERT_TRUE(f.Show([&](THARTOstKR700PrgWForm *w) {
        TParameterItem *p39 = w->ParameterHolder()->Parameters()->GetItemByPID(39);
        ASSERT_NE(p39, nullptr);
        EXPECT_EQ(p39->Value(), 4223.0f);
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
        EXPECT_EQ(w->ErrorMasksHolder()->ErrorMasksValue(), 4223u);

        p39->SetValue(4223 + 0x80); // the page reads P39 again when shown
        w->PageControl()->setCurrentWidget(w->ErrorMaskPage());
        EXPECT_EQ(w->ErrorMasksHolder()->ErrorMasksValue(), 4223u + 0x80u);
        EXPECT_EQ(w->ErrorMaskValueSPE()->Value(), 4223.0 + 0x80);
        EXPECT_TRUE(w->ErrorMaskBox(12)->isChecked());
        EXPECT_TRUE(w->ErrorMaskBox(7)->isChecked());
        EXPECT_FALSE(w->ErrorMaskBox(15)->isChecked());
        EXPECT_EQ(w->ErrorMaskBox(15)->text(), QStringLiteral("Sensor power faliure"));
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());

        w->ErrorMaskBox(15)->click();
        EXPECT_EQ(w->ErrorMasksHolder()->ErrorMasksValue(), 4223u + 0x80u + 0x8000u);
        EXPECT_EQ(p39->Value(), float(4223 + 0x80 + 0x8000));
        EXPECT_TRUE(p39->Checked());
        EXPECT_TRUE(w->IsAnyDevSettingsGroupChanged());
        EXPECT_EQ(w->ErrorMaskValueSPE()->Value(), double(4223 + 0x80 + 0x8000));
    }));
}

// The device information shows the versions from P95, P96 (the KV700's from its decoded
// firmware) and P98; P98's second digit from the right shows or hides the relay box.
TEST(K700PrgWindow, VersionTextsAndTheRelayBoxFollowTheDevicesCodes)
{
    const struct
    {
        int Device;
        const char *Software;
        const char *Hardware;
    } cases[] = {{SimKR700, "0:1.30 (1.2 : 0.3)", "2468"}, {SimKV700, "1:3.02 (1.2 : 0.3)", "c567"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Software);
        TK700PrgWindow f(c.Device);
        ASSERT_TRUE(f.Show([&](THARTOstKR700PrgWForm *w) {
            EXPECT_EQ(w->DeviceInfoBox()->DeviceSW_Version(), QString::fromLatin1(c.Software));
            EXPECT_EQ(w->DeviceInfoBox()->DeviceHW_Version(), QString::fromLatin1(c.Hardware));
            TParameterItem *p98 = w->ParameterHolder()->Parameters()->GetItemByPID(98);
            ASSERT_NE(p98, nullptr);
            // A code set by hand moves the box; the block keeps what the device told.
            const bool told = w->K700Engine()->MeasBlock()->RelayPresent();
            for (const auto &[value, relay] : {std::pair{10.0f, true}, std::pair{2.0f, false}, std::pair{51.0f, true}}) {
                p98->SetValue(value);
                EXPECT_EQ(w->OutputsFrm()->RelayBoxVisible(), relay) << value;
                EXPECT_EQ(w->K700Engine()->MeasBlock()->RelayPresent(), told) << value;
            }
        }));
    }
}

// The measured values' relay presence is the device's: the hardware code the window opens
// with before any read (the list's default) moves the relay box but leaves the block as
// the device told it; the code a reply brings sets it.
TEST(K700PrgWindow, OnlyAHardwareCodeTheDeviceGaveSetsTheBlocksRelayPresence)
{
    const struct
    {
        const char *Name;
        bool Told;     // the block's relay presence before the window opens
        float Default; // the code the window opens with; its relay is !Told
    } cases[] = {
        {"relay unknown, a default code with a relay", false, 10},
        {"a relay told, a default code without one", true, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TK700PrgWindow f(SimKR700);
        TParameterItem *p98 = f.Items()->GetItemByPID(98);
        ASSERT_NE(p98, nullptr);
        p98->SetValue(c.Default);
        p98->ValueChangeOK();
        auto *block = f.Engine()->MeasBlock();
        block->SetRelayPresentState(c.Told);
        THARTOstKR700PrgWForm *w = f.Make();
        w->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(w->OutputsFrm()->RelayBoxVisible(), !c.Told);
        EXPECT_EQ(block->RelayPresent(), c.Told);

        THART_OstGenericParamItem reply;
        reply.Value = c.Default;
        ApplyDeviceReplyToItem(*p98, reply);
        EXPECT_EQ(block->RelayPresent(), !c.Told);
        w->close();
    }
}

// On a locked device the TOT1 clear asks the device password; cancelled, nothing is
// sent (the device's request count stays) and the totaliser keeps its value.
TEST(K700PrgWindow, ALockedDeviceAsksThePasswordBeforeTheTOT1ClearAndCancelSendsNothing)
{
    TK700PrgWindow f(SimKR700);
    f.Fix.Sim.Maker->Password = 1234;
    f.Fix.Sim.Maker->StatusBits |= hartost::stUserLock;
    const auto tot1 = [&f] { return f.Fix.Sim.State<THartSimK700State>()->Tot1; };
    ASSERT_TRUE(f.Show([&](THARTOstKR700PrgWForm *w) {
        ASSERT_TRUE(w->K700Engine()->DeviceIsLocked());
        const int before = int(f.Fix.Line.Written.size());
        f.Dialogs.ExpectMessageDlg(mrYes, TEchoTotalizerGroup::ClearTOT1QuestionText());
        auto asked = testutil::DriveNextModal([](QDialog *d) {
            EXPECT_NE(qobject_cast<TOpenDevicePasswordForm *>(d), nullptr);
            d->reject();
        });
        w->ClearTOT1Gomb()->click();
        f.Fix.WaitIdle();
        EXPECT_TRUE(*asked);
        EXPECT_EQ(int(f.Fix.Line.Written.size()), before);
        EXPECT_GT(tot1(), 0.0);
    }));
    EXPECT_EQ(f.Count(137), 0);
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

// Flow switched off in the device's feature flags leaves four measurement modes;
// switched on again, five, and the page is filled again from the parameters. Level 127
// shows the feature settings and allows the factory calibration remote mode.
TEST(K700PrgWindow, FlowSwitchedOffLeavesFourModesAndLevel127ShowsTheFeatureSettings)
{
    TK700PrgWindow f(SimKR700);
    ASSERT_TRUE(f.Show([&](THARTOstKR700PrgWForm *w) {
        THART_OstK700Common *e = w->K700Engine();
        auto *flags = dynamic_cast<TEchoDevFeatureFlagsHolder *>(e->DevFeatureFlagsHolder());
        ASSERT_NE(flags, nullptr);
        ASSERT_TRUE(e->IsDevFeatureFlagsRWSupported());
        const auto readFlow = [flags](int aValue) { // as a read of the device leaves the holder
            flags->BeginUpdate();
            flags->FeatureFlagsDigits()->FoundItemByDigitID(TEchoDevFeatureFlagsHolder::FlowMeasureDigitID)->SetValue(aValue);
            flags->SetValueOkSavedAndDownloadedOk();
            flags->EndUpdate();
        };
        readFlow(1);
        EXPECT_EQ(w->MeasureConfigFrm()->MeasurementMode_ComboBox()->count(), 4);
        EXPECT_EQ(w->MeasureConfigFrm()->MeresiModAndMeasureUnitItemsTable(), &w->OrigMeasureModAndMEWithoutFlow());
        w->MeasureConfigFrm()->SetP4_Value(0);
        readFlow(0);
        EXPECT_EQ(w->MeasureConfigFrm()->MeasurementMode_ComboBox()->count(), 5);
        EXPECT_FLOAT_EQ(w->MeasureConfigFrm()->P4_Value(), 10.0f);

        EXPECT_TRUE(w->FeatureSettingsGroup()->isHidden());
        w->SetUserSecurityLevel(127);
        EXPECT_FALSE(w->FeatureSettingsGroup()->isHidden());
        EXPECT_TRUE(e->UserRemoteModeSettings().Contains(tRemMEnT_FactCalMode));
        w->SetUserSecurityLevel(51);
        EXPECT_TRUE(w->FeatureSettingsGroup()->isHidden());
        EXPECT_FALSE(e->UserRemoteModeSettings().Contains(tRemMEnT_FactCalMode));
    }));
}

// The feature settings' "Apply" writes the flow entry chosen as the field's value (206 with
// index 1); the device's reply then shows what it holds, so the combo keeps the chosen entry,
// the flow modes follow it, and a second "Apply" with nothing changed writes nothing.
TEST(K700PrgWindow, TheFeatureApplyWritesTheChosenFlowAndTheComboShowsWhatTheDeviceHolds)
{
    TK700PrgWindow f(SimKR700);
    ASSERT_TRUE(f.Show([&](THARTOstKR700PrgWForm *w) {
        w->SetUserSecurityLevel(127);
        TMyFeFHComboBox *combo = w->FlowFeatureComboBox();
        ASSERT_EQ(combo->Caption(), QStringLiteral("Enabled flow"));
        const int disabled = combo->findText(QStringLiteral("Disabled flow"), Qt::MatchStartsWith);
        ASSERT_GE(disabled, 0);
        combo->setCurrentIndex(disabled);
        emit combo->activated(disabled);

        const auto sent206 = [&f] {
            QList<QByteArray> out;
            for (const QByteArray &frame : f.Fix.Line.Written) {
                THARTFrame r;
                if (ParseHARTFrame(frame, r) == hferr_NONE && r.Command == 206)
                    out << r.Data;
            }
            return out;
        };
        const auto apply = [&] {
            f.Fix.Line.Written.clear();
            w->ApplyAndSendToDevFeatureSettingsGomb()->click();
            f.Fix.WaitIdle();
            QCoreApplication::processEvents();
        };
        apply();
        ASSERT_EQ(sent206().size(), 1);
        EXPECT_EQ(sent206().first().mid(2), QByteArray::fromHex("0101"));
        const THartSimPageTables &held = f.Fix.Sim.Maker->PageTables;
        EXPECT_EQ(held.Digits[1], 1);
        EXPECT_EQ(held.FeatureFlagsWord & 0x0Cu, 0x04u); // bits 3..2 of byte 0
        EXPECT_EQ(combo->Caption(), QStringLiteral("Disabled flow"));
        auto *flags = dynamic_cast<TEchoDevFeatureFlagsHolder *>(w->K700Engine()->DevFeatureFlagsHolder());
        ASSERT_NE(flags, nullptr);
        EXPECT_FALSE(flags->IsFlowMeasureModeEnabled());
        EXPECT_FALSE(flags->IsAnyByteModified());
        EXPECT_EQ(w->MeasureConfigFrm()->MeasurementMode_ComboBox()->count(), 4);

        apply();
        EXPECT_TRUE(sent206().isEmpty());
        EXPECT_EQ(combo->Caption(), QStringLiteral("Disabled flow"));
    }));
}

// The feature settings' "Apply" follows what the firmware allows, not whether the window
// took input when the version arrived: after the opening read (the window off meanwhile)
// a firmware 1.30 KR700 can apply a changed flag.
TEST(K700PrgWindow, TheFeatureApplyIsOnAfterTheOpeningReadWhenTheFirmwareAllowsFlags)
{
    TK700PrgWindow f(SimKR700);
    ASSERT_TRUE(f.Show([&](THARTOstKR700PrgWForm *w) {
        ASSERT_TRUE(w->K700Engine()->IsDevFeatureFlagsRWSupported());
        w->SetUserSecurityLevel(127);
        EXPECT_TRUE(w->ApplyAndSendToDevFeatureSettingsGomb()->isEnabled());
    }));
}
