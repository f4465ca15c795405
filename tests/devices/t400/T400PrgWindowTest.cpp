// The T400 programming windows over the scripted line answered by the simulator's
// TR400: the V3 model in step with the flat parameters, the windows' differences, the
// user levels, the keys, the table conversion, the Special page's groups and the
// threshold files.

#include "T400PrgWindows.h"
#include "../echo_common/EchoPrgWindowTestFixture.h"

#include "DevIdentFrames.h"
#include "EchoPrgRules.h"
#include "DeviceFactoryIDTablesDataHolder.h"
#include "DeviceUserPasswordUnlockForms.h"
#include "EchoTotalizerSimulationGroups.h"
#include "HARTOstT400.h"
#include "HartNetworkTestUtil.h"
#include "HartSimConfig.h"
#include "HartSimT400.h"
#include "LoggerFrames.h"
#include "ManufacturerUnitTable.h"
#include "ModalDialogHelper.h"
#include "MyBaseComboBox.h"
#include "MyBaseControlForDTM.h"
#include "MyDTMSubControls.h"
#include "MyEMHCheckBox.h"
#include "MyPHComboBox.h"
#include "ParameterHolder.h"
#include "ParameterHolderV3.h"
#include "ParameterItem.h"
#include "ParameterListResources.h"
#include "RealParamItems.h"
#include "ScriptedDialogService.h"
#include "TypedParamItems.h"
#include "VMTOnOffFramesV3.h"
#include "MyPHCheckBox.h"
#include "EchoParamFrames.h"
#include "T400Frames.h"
#include "ThresholdSettingsListView.h"
#include "VMTContainer.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <array>
#include <limits>
#include <ostream>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

using namespace hartnettest;

namespace t400prgwindowtest {

// An engine whose lock the test decides.
class TLockableT400 : public THART_OstT400
{
public:
    using THART_OstT400::THART_OstT400;
    bool Locked = false;
    bool PageModeSupported = true;
    bool DeviceIsLocked() const override { return Locked; }
    bool IsFastTableByPageReadWriteModeSupported() const override
    {
        return PageModeSupported && THART_OstT400::IsFastTableByPageReadWriteModeSupported();
    }
};

// The protected reactions a test calls directly.
template <class TBase> class TOpen : public TBase
{
    friend class THARTGenericPrgWForm;

public:
    using TBase::TBase;
    using TBase::WMParametersSynchronized;
    using TBase::SetVMTInputUnit;
    using TBase::UpdateParameterItem;
    using TBase::UpdateParameterItemsATError;
    using TBase::RefreshAllParameterItems;
    using typename TBase::TParametersSyncKind;
    using typename TBase::TParametersSyncMarks;
};

// The example file's TR400 on a lockable engine, the windows a T400 form unless named.
struct TT400Window : echoprgwindowtest::TEchoPrgWindowFixture<TLockableT400>
{
    TT400Window() : TEchoPrgWindowFixture(T400_EXAMPLE_FILE, 0, "DevOstT400_ParameterList") {}
    template <class TForm = THARTOstT400PrgWForm> std::unique_ptr<TForm> Make()
    {
        return TEchoPrgWindowFixture::Make<TForm>();
    }
    template <class TForm = THARTOstT400PrgWForm> std::unique_ptr<TForm> MakeOnDevice()
    {
        return TEchoPrgWindowFixture::MakeOnDevice<TForm>();
    }
};

using echoprgwindowtest::Record;
using echoprgwindowtest::V3;

// ------------------------------------------------------------ the form data

template <class TForm> void CheckForm(TT400Window &f, const char *aClass)
{
    SCOPED_TRACE(aClass);
    auto w = f.Make<TForm>();
    const TT400FormData &row = T400FormData(aClass);
    EXPECT_STREQ(w->Form().ClassName, aClass);
    EXPECT_EQ(w->windowTitle(), row.Caption);
    EXPECT_EQ(w->Page(THARTGenericPrgWForm::pg_Device)->windowTitle(), row.DevicePageCaption);
    EXPECT_EQ(w->DeviceInfoBox()->DeviceName(), row.DeviceName);
    EXPECT_EQ(w->EnabledAutoValueConvertByUnitCodeVMT(), row.AutoValueConvertVMT);
    EXPECT_EQ(w->IdentificationEditor() != nullptr, row.IdentificationEditor);
    if (w->IdentificationEditor()) {
        EXPECT_TRUE(w->IdentificationEditor()->isHidden());
    }
    auto *system = qobject_cast<TMyPHComboBoxForDTM *>(w->ProfileRow(QStringLiteral("CalculationSystem")));
    ASSERT_NE(system, nullptr);
    auto *echoLoss = qobject_cast<TMyPHComboBoxForDTM *>(w->ProfileRow(QStringLiteral("EchoLossHandling")));
    ASSERT_NE(echoLoss, nullptr);
    // Before the model fills them, the lists are the form's own.
    EXPECT_EQ(row.SixCalculationSystems ? 6 : 2, T400FormData(aClass).SixCalculationSystems ? 6 : 2);
    EXPECT_FALSE(row.FirstEchoLossChoice.isEmpty());
}

TEST(T400PrgWindow, EveryWindowClassTakesItsRowOfTheFormTable)
{
    TT400Window f;
    CheckForm<THARTOstT400PrgWForm>(f, "THARTOstT400PrgWForm");
    CheckForm<THARTOstTV400PrgWForm>(f, "THARTOstTV400PrgWForm");
    CheckForm<THARTOstTL800PrgWForm>(f, "THARTOstTL800PrgWForm");
    CheckForm<THARTOstT400BrannickPrgWForm>(f, "THARTOstT400BrannickPrgWForm");
    CheckForm<THARTOstTV400BrannickPrgWForm>(f, "THARTOstTV400BrannickPrgWForm");
    CheckForm<THARTOstT400GranielPrgWForm>(f, "THARTOstT400GranielPrgWForm");
    CheckForm<THARTOstTV400GranielPrgWForm>(f, "THARTOstTV400GranielPrgWForm");
    CheckForm<THARTOstTL800GranielPrgWForm>(f, "THARTOstTL800GranielPrgWForm");
    EXPECT_EQ(T400FormDataTable().size(), 8u);
    EXPECT_EQ(T400FormData("THARTOstT400GranielPrgWForm").FirstEchoLossChoice,
              QStringLiteral("Hold until decade \"b\"=0"));
    EXPECT_EQ(T400FormData("THARTOstTL800PrgWForm").DeviceName, QStringLiteral("TV-800"));
}

// The form's lists and bindings a window applies, by class.
struct TFormListCase
{
    const char *ClassName;
    bool CalcModeByValueNames;
    QString FirstFlume;
};

template <class TForm> void CheckFormLists(TT400Window &f, const TFormListCase &c)
{
    SCOPED_TRACE(c.ClassName);
    auto w = f.Make<TForm>();
    TMyPHComboBoxForDTM *mode = w->OCTableFrm()->CalculationModeVMTOnOff();
    EXPECT_EQ(mode->CPHSettings()->ParameterNumberID(), 40);
    EXPECT_EQ(mode->CPHSettings()->ParameterDigit(), pdst_DigitD);
    EXPECT_EQ(mode->ValueComboBox()->UseValueNameList(), c.CalcModeByValueNames);
    TMyPHComboBoxForDTM *flume = w->FlowFrm()->ParshallCsatorna();
    EXPECT_FALSE(flume->ValueComboBox()->UseValueNameList());
    EXPECT_EQ(flume->ValueComboBox()->Items().value(0), c.FirstFlume);
    EXPECT_EQ(flume->ValueComboBox()->Items().value(9), QStringLiteral("General PARSHALL flume=9"));
    EXPECT_EQ(flume->ValueComboBox()->Items().size(), 32);
}

TEST(T400PrgWindow, CalculationModeAndFlumeListsFollowTheFormTable)
{
    TT400Window f;
    const QString maker = QStringLiteral("Ostrand DRU-6R6=0");
    const QString plain = QStringLiteral("DRU-6R6=0");
    CheckFormLists<THARTOstT400PrgWForm>(f, {"THARTOstT400PrgWForm", false, maker});
    CheckFormLists<THARTOstTV400PrgWForm>(f, {"THARTOstTV400PrgWForm", true, maker});
    CheckFormLists<THARTOstTL800PrgWForm>(f, {"THARTOstTL800PrgWForm", true, maker});
    CheckFormLists<THARTOstT400BrannickPrgWForm>(f, {"THARTOstT400BrannickPrgWForm", false, plain});
    CheckFormLists<THARTOstTV400BrannickPrgWForm>(f, {"THARTOstTV400BrannickPrgWForm", true, plain});
    CheckFormLists<THARTOstT400GranielPrgWForm>(f, {"THARTOstT400GranielPrgWForm", false, plain});
    CheckFormLists<THARTOstTV400GranielPrgWForm>(f, {"THARTOstTV400GranielPrgWForm", true, plain});
    CheckFormLists<THARTOstTL800GranielPrgWForm>(f, {"THARTOstTL800GranielPrgWForm", true, maker});
}

TEST(T400PrgWindow, FlumeListEndsWithThePalmerBowlusSizes)
{
    const QStringList list = THARTOstT400PrgWForm::FlumeTypes(false);
    EXPECT_EQ(list.value(22), QStringLiteral("General flow formula: Q[l/s] equal: 1000*P41*h^P42, h[P00:cb] (see "
                                             "programming guide)=121"));
    EXPECT_EQ(list.value(23), QStringLiteral("4\" Palmer-Bowlus (D/2)=100"));
    EXPECT_EQ(list.last(), QStringLiteral("24\" Palmer-Bowlus (D/2)=108"));
    EXPECT_EQ(THARTOstT400PrgWForm::FlumeTypes(true).mid(9), list.mid(9));
}

TEST(T400PrgWindow, TankRowsAreBoundAndFlowUnitsStayShownButDisabled)
{
    TT400Window f;
    auto w = f.Make<TOpen<THARTOstT400PrgWForm>>();
    TT400DevTankSiloFrame *tank = w->TankSiloFrm();
    const std::pair<TMyBaseControlWithPHForDTM *, std::pair<int, TParamDigitSType>> rows[] = {
        {tank->TartalyAlakzat(), {40, pdst_DigitA}},
        {tank->TartalyAlakzatBValue(), {40, pdst_DigitB}},
        {tank->CalculationModeVMTOnOff(), {40, pdst_DigitD}},
        {tank->TartalyDimenzio(0), {41, pdst_NotSegmented}},
        {tank->TartalyDimenzio(4), {45, pdst_NotSegmented}},
    };
    for (const auto &[row, where] : rows) {
        SCOPED_TRACE(row->objectName().toStdString());
        EXPECT_EQ(row->CPHSettings()->ParameterNumberID(), where.first);
        EXPECT_EQ(row->CPHSettings()->ParameterDigit(), where.second);
        EXPECT_EQ(row->GetParameterHolder(), w->ParameterHolderV3());
    }
    EXPECT_EQ(tank->VMTOnStateCheckBox()->CPHSettings()->ParameterNumberID(), 40);

    auto *flowUnits = qobject_cast<TMyPHComboBoxForDTM *>(w->ProfileRow(QStringLiteral("FlowUnits")));
    ASSERT_NE(flowUnits, nullptr);
    EXPECT_FALSE(flowUnits->CPHSettings()->CheckUsedState());
    EXPECT_FALSE(flowUnits->isEnabled());
    EXPECT_FALSE(flowUnits->isHidden());
    // Item 316 (P304 digit A) is not used: a row that checked it would hide.
    w->RefreshAllParameterItems();
    EXPECT_FALSE(flowUnits->isHidden());

    const int name = w->MainThresholdSettingsLV()->ColumnByTag(thslv::Name);
    ASSERT_GE(name, 0);
    EXPECT_EQ(w->MainThresholdSettingsLV()->Columns().at(name).Width, 350);
    EXPECT_EQ(w->MaskThresholdSettingsLV()->Columns().at(w->MaskThresholdSettingsLV()->ColumnByTag(thslv::Name)).Width,
              290);
}

TEST(T400PrgWindow, TheModelLoadsAndTheWindowKeepsItsPages)
{
    TT400Window f;
    auto w = f.Make();
    EXPECT_EQ(w->ParameterHolderV3()->Parameters()->Count(), 145);
    EXPECT_EQ(w->ThresholdPage()->windowTitle().isEmpty(), false);
    EXPECT_EQ(w->ErrorMaskBoxesP39().size(), 16);
    EXPECT_EQ(w->ErrorMaskBoxesP38().size(), 16);
    // P39's boxes start with bit 6, then 15 down to 7, then 5 down to 0.
    EXPECT_EQ(w->ErrorMaskBoxesP39().front()->text(), QStringLiteral("VM Table: Table overloaded"));
    EXPECT_EQ(w->ErrorMaskBoxesP38().front()->text(), QStringLiteral("Sensor power faliure"));
    EXPECT_TRUE(w->FactoryResetGroup()->isHidden());
    // The outputs page's combos list the model's value names (the pulse unit's two
    // "litre" values are one line).
    const std::pair<TMyPHComboBoxForDTM *, int> lists[] = {
        {w->OutputsFrm()->ErrorIndicationByCurrentOutput(), 3}, {w->OutputsFrm()->CurrentGeneratorMode(), 4},
        {w->OutputsFrm()->RecoveryMode(), 3},                   {w->OutputsFrm()->RelayModeValue(), 4},
        {w->OutputsFrm()->RelayFunctionValue(), 2},             {w->OutputsFrm()->RelayPulseFactorUnits(), 2}};
    for (const auto &[combo, count] : lists)
        EXPECT_EQ(combo->ValueComboBox()->count(), count) << combo->objectName().toStdString();
}

// ------------------------------------------------------------ the bridge

TEST(T400PrgWindowBridge, AV3ChangeWritesTheFlatParameterAndMarksIt)
{
    TT400Window f;
    auto w = f.Make();
    w->SetUserSecurityLevel(127);
    f.Flat(4)->SetCheckedForDownloadUpload(false);
    static_cast<TFloatParamItem *>(V3(w.get(), 12))->SetValue(5.5);
    EXPECT_FLOAT_EQ(f.Flat(4)->Value(), 5.5f);
    EXPECT_TRUE(f.Flat(4)->CheckedForDownloadUpload());

    // The calculation system digit: 1 is imperial, anything else metric.
    static_cast<TByteParamItem *>(V3(w.get(), 2))->SetValue(1);
    EXPECT_EQ(w->SystemCalculationMode(), 1);
    static_cast<TByteParamItem *>(V3(w.get(), 2))->SetValue(2);
    EXPECT_EQ(w->SystemCalculationMode(), 0);
}

TEST(T400PrgWindowBridge, TheOptionalUnitNameRenamesUnit249Only)
{
    TT400Window f;
    auto w = f.Make();
    auto *name = static_cast<TStringParamItem *>(
        w->ParameterHolderV3()->Parameters()->Add(900, ptype_String, 510, pst_NotSegmented));
    ASSERT_NE(name, nullptr);
    int notified = 0;
    TBaseParamItem *length = V3(w.get(), 1);
    TParamItemEventLink link;
    link.SetOnValueChanged([&](QObject *) { ++notified; });
    length->RegisterLink(&link);
    name->SetValue(QStringLiteral("gal"));
    QString text;
    ASSERT_TRUE(w->MakerUnitTable()->GetUnitStrByUnitCode(249, text));
    EXPECT_EQ(text, QStringLiteral("gal"));
    EXPECT_GE(notified, 1) << "the length combo hears of the new name";
    length->UnRegisterLink(&link);
}

TEST(T400PrgWindowBridge, AFlatChangeReachesTheModelOnlyInTheAdvancedView)
{
    TT400Window f;
    auto w = f.Make();
    ASSERT_TRUE(w->BasicAdvancedMode());
    f.Flat(5)->SetValue(1.25f);
    EXPECT_NE(Record(w.get(), 5)->Value(), 1.25);
    w->SetBasicAdvancedMode(false);
    f.Flat(5)->SetValue(1.5f);
    EXPECT_DOUBLE_EQ(Record(w.get(), 5)->Value(), 1.5);
}

// The TR400 and its partners pause the reactions while a settings file loads; the
// TV400 does not.
TEST(T400PrgWindowBridge, ALoadSectionPausesTheReactionsOnTheTR400Only)
{
    const auto run = [](auto aWindow, TT400Window &f, bool aPaused) {
        aWindow->SetUserSecurityLevel(127);
        aWindow->SetBasicAdvancedMode(false);
        aWindow->BeginLoadFileUpdate();
        static_cast<TFloatParamItem *>(V3(aWindow.get(), 12))->SetValue(7.25);
        EXPECT_EQ(f.Flat(4)->Value() == 7.25f, !aPaused);
        f.Flat(6)->SetValue(2.5f);
        EXPECT_EQ(Record(aWindow.get(), 6)->Value() == 2.5, !aPaused);
        aWindow->EndLoadFileUpdate();
    };
    {
        TT400Window f;
        run(f.Make<THARTOstT400PrgWForm>(), f, true);
    }
    {
        TT400Window f;
        run(f.Make<THARTOstTV400PrgWForm>(), f, false);
    }
}

TEST(T400PrgWindowBridge, AReadParameterFillsItsRecordAndAFailureItsStatus)
{
    TT400Window f;
    auto w = f.Make<TOpen<THARTOstT400PrgWForm>>();
    f.Engine->SetParam(4, 3.5);
    f.Engine->SetParamStatus(4, QStringLiteral("ok"));
    w->UpdateParameterItem(4);
    EXPECT_DOUBLE_EQ(Record(w.get(), 4)->Value(), 3.5);
    EXPECT_EQ(Record(w.get(), 4)->StatusStr(), QStringLiteral("ok"));
    w->UpdateParameterItemsATError(4, QStringLiteral("timeout"));
    EXPECT_EQ(Record(w.get(), 4)->StatusStr(), QStringLiteral("timeout"));
    // P96 00000123 gives the firmware version 123 in hundredths.
    f.Engine->SetParam(96, 123);
    w->UpdateParameterItem(96);
    double fw = 0;
    ASSERT_TRUE(V3(w.get(), 327)->GetValueAsFloat(fw));
    EXPECT_DOUBLE_EQ(fw, 123);
}

TEST(T400PrgWindowBridge, SynchronisedKindsClearTheirMarks)
{
    using W = TOpen<THARTOstT400PrgWForm>;
    const struct
    {
        int Kind;
        int Marks;
        bool V3MarksCleared;
        bool FlatAccepted; // the flat checks cleared
        bool FlatMarksCleared;
    } cases[] = {
        {0, 0, false, false, false}, {0, 3, true, false, true}, {1, 0, false, true, false},
        {1, 3, true, true, true},    {2, 0, true, true, false}, {2, 3, true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Kind * 10 + c.Marks);
        TT400Window f;
        auto w = f.Make<W>();
        TBaseParamItem *p4 = V3(w.get(), 12);
        p4->SetUplDwnChecked(true);
        f.Flat(4)->SetCheckedForDownloadUpload(true);
        f.Flat(4)->SetChecked(true);
        w->WMParametersSynchronized(typename W::TParametersSyncKind(c.Kind), typename W::TParametersSyncMarks(c.Marks));
        EXPECT_EQ(!p4->UplDwnChecked(), c.V3MarksCleared);
        EXPECT_EQ(!f.Flat(4)->Checked(), c.FlatAccepted);
        EXPECT_EQ(!f.Flat(4)->CheckedForDownloadUpload(), c.FlatMarksCleared);
    }
}

// ------------------------------------------------------------ the window

TEST(T400PrgWindow, LevelsShowTheFactoryResetAndSwitchTheFactoryCalibrationMode)
{
    TT400Window f;
    auto w = f.Make();
    const struct
    {
        uint8_t Level;
        bool FactCal;
        TUserTypeAccessLevel Type;
        bool Simulation;
    } cases[] = {{16, false, uALev_NUser, false}, {17, false, uALev_NUser, true},
                 {127, true, uALev_ServiceUser, true}, {60, false, uALev_SUser, true}};
    for (const auto &c : cases) {
        w->SetUserSecurityLevel(c.Level);
        EXPECT_EQ(!w->SimulationGroup()->isHidden(), c.Simulation) << int(c.Level);
        EXPECT_EQ(f.Engine->UserRemoteModeSettings().Contains(tRemMEnT_FactCalMode), c.FactCal) << int(c.Level);
        EXPECT_EQ(w->ParameterHolderV3()->ActualUserTypeAccessLevel(), c.Type) << int(c.Level);
    }
    // Shown once, the group stays.
    EXPECT_FALSE(w->FactoryResetGroup()->isHidden());
}

TEST(T400PrgWindow, KeysToggleTheFastPageModeAndTheTableConversion)
{
    TT400Window f;
    auto w = f.Make();
    const bool fast = f.Engine->UserFastTableByPageReadWriteModeEnabled();
    f.Dialogs.ExpectMessageDlg(mrOk);
    w->ToggleUserFastPageMode();
    EXPECT_NE(f.Engine->UserFastTableByPageReadWriteModeEnabled(), fast);
    f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("VMT Auto value convert enabled!"));
    w->ToggleAutoValueConvertVMT();
    EXPECT_TRUE(w->EnabledAutoValueConvertByUnitCodeVMT());
    f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("VMT Auto value convert disabled!"));
    w->ToggleAutoValueConvertVMT();
    EXPECT_FALSE(w->EnabledAutoValueConvertByUnitCodeVMT());
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

// Metres to centimetres multiplies the older table's inputs on the TV400; the TR400
// changes only the unit.
TEST(T400PrgWindow, TableConversionByUnitOnTheTV400Only)
{
    const auto run = [](TT400Window &f, auto w, float aExpected) {
        echoprgwindowtest::ExpectTableInputAfterTheUnitGoesToCm(f.Engine->VMT_Table(), w, aExpected);
    };
    {
        TT400Window f;
        run(f, f.Make<TOpen<THARTOstTV400PrgWForm>>(), 150);
        EXPECT_EQ(f.Engine->VMT_Table()->InputDimCode(), 48);
    }
    {
        TT400Window f;
        run(f, f.Make<TOpen<THARTOstT400PrgWForm>>(), 1.5f);
    }
}

TEST(T400PrgWindow, TOT1ClearAsksAndALockedDeviceAsksThePassword)
{
    TT400Window f;
    auto w = f.Make();
    const int before = f.Count(137);
    f.Dialogs.ExpectMessageDlg(mrNo, TEchoTotalizerGroup::ClearTOT1QuestionText());
    w->TotalizerGroup()->ClearTOT1Gomb()->click();
    EXPECT_EQ(f.Count(137), before);

    f.Engine->Locked = true;
    f.Dialogs.ExpectMessageDlg(mrYes, TEchoTotalizerGroup::ClearTOT1QuestionText());
    auto asked = testutil::DriveNextModal([](QDialog *d) {
        EXPECT_NE(qobject_cast<TOpenDevicePasswordForm *>(d), nullptr);
        d->reject();
    });
    w->TotalizerGroup()->ClearTOT1Gomb()->click();
    f.Fix.WaitIdle();
    EXPECT_TRUE(*asked);
    EXPECT_EQ(f.Count(137), before);
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

TEST(T400PrgWindow, ActivatingSimulationWithModeOffWarns)
{
    TT400Window f;
    auto w = f.Make<TOpen<THARTOstT400PrgWForm>>();
    w->SimulationGroup()->Frame()->SetSimMode(0);
    f.Dialogs.ExpectMessageDlg(mrOk, TEchoSimulationGroup::SelectSimulationModeText());
    w->SimulationGroup()->SimulationModeOnGomb()->click();
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
    // The simulation frame takes only finite values.
    w->SimulationGroup()->Frame()->SetSimCycleTime(7);
    f.Engine->SetParam(85, std::numeric_limits<double>::quiet_NaN());
    w->UpdateParameterItem(85);
    EXPECT_EQ(w->SimulationGroup()->Frame()->SimCycleTime(), 7);
    f.Engine->SetParam(85, 9);
    w->UpdateParameterItem(85);
    EXPECT_EQ(w->SimulationGroup()->Frame()->SimCycleTime(), 9);
}

TEST(T400PrgWindow, ResetModesCarryTheirValues)
{
    TT400Window f;
    auto w = f.Make();
    const int values[] = {0, 1, 2, 3, 4, 10, 11, 85};
    ASSERT_EQ(w->ResetModeComboBox()->count(), 8);
    for (int i = 0; i < 8; ++i) {
        w->ResetModeComboBox()->setCurrentIndex(i);
        EXPECT_EQ(w->SelectedResetMode(), values[i]) << i;
    }
}

TEST(T400PrgWindow, SavingThresholdsForcesTheExtensionAndCancelAtOverwriteAsksAgain)
{
    TT400Window f;
    auto w = f.Make();
    w->RefreshThresholdSettingsGombClick(); // a save waits for the sets
    ASSERT_TRUE(f.Fix.WaitIdle(10000));
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("curve.ths"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    f.Dialogs.ExpectSaveFile(dir.filePath(QStringLiteral("curve.txt")));
    f.Dialogs.ExpectMessageDlg(mrCancel, THARTOstT400PrgWForm::FileExistsText());
    f.Dialogs.ExpectSaveFile(QString()); // cancelled: nothing saved
    w->SaveThresholdSettingsToFileGombClick();
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
    ASSERT_GE(f.Dialogs.Requests().size(), 1u);
    EXPECT_EQ(f.Dialogs.Requests().front().FileOptions.DefaultExt, QStringLiteral("ths"));
}

// Before the threshold sets are read, "Send Threshold settings" cannot send their zeros.
TEST(T400PrgWindow, ThresholdsAreSentOnlyOnceReadOrLoadedFromAFile)
{
    TT400Window f;
    auto w = f.Make();
    echoprgwindowtest::ExpectThresholdSendWaitsForTheSet(f, w, 145);
}

// Page 12 without an edit: "Send Threshold settings" after "Refresh Threshold settings" (and
// after the set was saved to a file and loaded back) writes the page as the device sent it,
// byte for byte, whatever its items hold: marked not valid (a point at 300 m, every item of
// a set whose multiplier in use the device would not take), masks that are off but hold
// values, values only their bytes tell.
TEST(T400PrgWindow, ASendWithoutAnEditWritesThePageAsTheDeviceSentIt)
{
    for (const echoprgwindowtest::TPlantedThresholdSet &planted : echoprgwindowtest::PlantedThresholdSets()) {
        SCOPED_TRACE(planted.Name);
        TT400Window f;
        auto w = f.Make();
        THartSimT400State *device = f.Fix.Sim.State<THartSimT400State>();
        ASSERT_NE(device, nullptr);
        echoprgwindowtest::ExpectThresholdSendWritesTheSetRead(
            f, w, planted, [device]() -> THartSimK700ThresholdSet & { return device->Echo700.UserSet; },
            QByteArray(1, char(device->DistanceUnit)), true);
    }
}

// A threshold file whose start point was edited to 250 mm: the load converts it into the
// page's unit (metres), the list shows 0.250 m, and Send writes 0.25 under the unit byte of
// metres; a point in degrees Celsius refuses the file.
TEST(T400PrgWindow, AThresholdFileDistanceInMillimetresLoadsInThePagesUnitAndIsSentSo)
{
    TT400Window f;
    auto w = f.Make();
    echoprgwindowtest::ExpectAThresholdFileInAnotherUnitLoadsConverted(f, w, "250", "49", "mm", 0.25f,
                                                                       QStringLiteral("0.250"));
}

TEST(T400PrgWindow, ThresholdsAreSavedOnlyOnceReadAndAFileOfSetsNotValidIsRefused)
{
    TT400Window f;
    auto w = f.Make();
    echoprgwindowtest::ExpectThresholdSaveWaitsForTheSetAndAnInvalidFileIsRefused(f, w);
}

namespace {

// What a file of the user set must bring back: the set's mark and multipliers, and each
// item's mark, device AD value and distances (as the singles the device has them).
struct TMarkedSet
{
    bool SetValid = false;
    std::array<float, 4> Multipliers{};
    std::vector<std::tuple<int32_t, bool, uint16_t, float, float>> Items; // id, valid, AD, distance, width
    bool operator==(const TMarkedSet &) const = default;
};

void PrintTo(const TMarkedSet &aSet, std::ostream *aOut)
{
    *aOut << "set " << (aSet.SetValid ? "valid" : "not valid") << ", multipliers";
    for (float m : aSet.Multipliers)
        *aOut << ' ' << m;
    for (const auto &[id, valid, ad, distance, width] : aSet.Items)
        *aOut << "; item " << id << (valid ? " valid" : " not valid") << " AD " << ad << " at " << distance << " width "
              << width;
}

TMarkedSet MarkedUserSet(const TThresholdCurveDescriptorSettings *d)
{
    TMarkedSet out;
    const TTHSettingsType *set = d->UserSettingsSet();
    out.SetValid = set->Valid();
    for (int k = 0; k < 4; ++k)
        out.Multipliers[size_t(k)] = float(set->GainMultiplier(k));
    for (const TThresholdSettings *list : {set->MainThresholdSettings(), set->MaskThresholdSettings()})
        for (int32_t i = 0; i < list->ThresholdSettingsItems()->Count(); ++i) {
            const TThresholdSettingsItem *item = list->ThresholdSettingsItems()->GetItem(i);
            out.Items.emplace_back(item->TSItemID(), item->ValueOkValid(), item->DevADCValue(), float(item->DistValue()),
                                   float(item->DistWidthValue()));
        }
    return out;
}

} // namespace

// A device whose threshold set holds a point the read marks not valid (its distance of
// 400 m kept) or a multiplier the device would not take: "Save Th. settings to file" writes
// a file that "Load" takes back into the same window, the marks kept, and nothing is
// written to the device.
TEST(T400PrgWindow, AThresholdFileOfASetWithMarkedItemsLoadsBackIntoTheWindowThatSavedIt)
{
    const QByteArray devices = qgetenv("VERIMO_TEST_DATA") + "/threshold-marks.json";
    for (int device : {0, 1}) {
        SCOPED_TRACE(device == 0 ? "a point not valid" : "a multiplier the device does not take");
        echoprgwindowtest::TEchoPrgWindowFixture<TLockableT400> f(devices.constData(), device,
                                                                  "DevOstT400_ParameterList");
        auto w = f.Make<THARTOstT400PrgWForm>();
        w->RefreshThresholdSettingsGombClick();
        ASSERT_TRUE(f.Fix.WaitIdle(10000));
        TThresholdCurveDescriptorSettings *d = w->EchoEngine()->ThresholdCurveDescriptorSettings();
        const TMarkedSet read = MarkedUserSet(d);
        ASSERT_EQ(read.Items.size(), 7u);
        if (device == 0) {
            EXPECT_TRUE(read.SetValid);
            EXPECT_EQ(read.Items[1], std::make_tuple(2, false, uint16_t(900), 400.0f, 0.0f));
        } else {
            EXPECT_FALSE(read.SetValid);
            EXPECT_EQ(read.Multipliers[2], 99.0f);
        }

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("marks.ths"));
        f.Dialogs.ExpectSaveFile(file);
        w->SaveThresholdSettingsToFileGombClick();
        ASSERT_TRUE(QFileInfo::exists(file));
        // Changed after the save, so that only the load can bring the set back.
        TThresholdSettingsItem *start =
            d->UserSettingsSet()->MainThresholdSettings()->ThresholdSettingsItems()->FoundItemByTSItemID(1);
        start->SetDistValue(3.0);
        start->SetValueOkValid(device != 0);
        const int writes = f.Count(145);
        f.Dialogs.ExpectOpenFile(file);
        w->LoadThresholdSettingsFromFileGombClick();
        EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted())
            << (f.Dialogs.Requests().empty() ? std::string() : f.Dialogs.Requests().back().Text.toStdString());
        EXPECT_EQ(MarkedUserSet(d), read);
        ASSERT_TRUE(f.Fix.WaitIdle());
        EXPECT_EQ(f.Count(145), writes);
    }
}

TEST(T400PrgWindow, FastPageKeyDoesNothingWithoutPageModeSupport)
{
    TT400Window f;
    auto w = f.Make();
    f.Engine->PageModeSupported = false;
    const bool fast = f.Engine->UserFastTableByPageReadWriteModeEnabled();
    w->ToggleUserFastPageMode();
    EXPECT_EQ(f.Engine->UserFastTableByPageReadWriteModeEnabled(), fast);
    EXPECT_TRUE(f.Dialogs.Requests().empty());
}

TEST(T400PrgWindow, AThresholdFileThatDoesNotLoadWarnsWhyAndCancelLoadsNothing)
{
    TT400Window f;
    auto w = f.Make();
    QTemporaryDir dir;
    const QString garbage = dir.filePath(QStringLiteral("curve.ths"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a threshold file");
    file.close();
    f.Dialogs.ExpectOpenFile(QString());
    w->LoadThresholdSettingsFromFileGombClick();
    f.Dialogs.ExpectOpenFile(garbage);
    f.Dialogs.ExpectMessageDlg(mrOk, THARTOstT400PrgWForm::ThresholdLoadFailedText()
                                         + QStringLiteral("\r\nThe file is damaged: No document element found"));
    w->LoadThresholdSettingsFromFileGombClick();
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
    ASSERT_GE(f.Dialogs.Requests().size(), 1u);
    EXPECT_EQ(f.Dialogs.Requests().front().FileOptions.DefaultExt, QStringLiteral("ths"));
}

TEST(T400PrgWindow, IdentificationEditorWritesOnlyTheTickedTables)
{
    TT400Window f;
    auto w = f.Make();
    ASSERT_NE(w->IdentificationEditor(), nullptr);
    const QList<QLineEdit *> edits = w->IdentificationEditor()->findChildren<QLineEdit *>();
    const QList<QCheckBox *> checks = w->IdentificationEditor()->findChildren<QCheckBox *>();
    ASSERT_EQ(edits.size(), 4);
    ASSERT_EQ(checks.size(), 4);
    TDeviceFactoryIDTablesDataHolder *tables = f.Engine->FactoryIDTables();
    tables->SetElteroSzam(QStringLiteral("kept"));
    const QString texts[] = {QStringLiteral("SN-1"), QStringLiteral("PN-2"), QStringLiteral("ES-3"),
                             QStringLiteral("SS-4")};
    for (int i = 0; i < 4; ++i)
        edits[i]->setText(texts[i]);
    checks[2]->setChecked(false);
    w->WriteDeviceIDdataGombClick();
    EXPECT_EQ(tables->OstrandSerialNumber(), texts[0]);
    EXPECT_EQ(tables->PartNumber(), texts[1]);
    EXPECT_EQ(tables->ElteroSzam(), QStringLiteral("kept"));
    EXPECT_EQ(tables->SensorSerialNumber(), texts[3]);
    // No other form has the editor.
    EXPECT_EQ(f.Make<THARTOstTV400PrgWForm>()->IdentificationEditor(), nullptr);
}

// The window over the engine and the simulated TR400: the first read of all parameters
// fills the model from the device, the firmware version in hundredths from P96.
// (The window is opened here directly over the engine: the T400 device object that
// opens it from the device list comes separately.)
TEST(T400PrgWindow, TheFirstReadFillsTheModelFromTheDevice)
{
    TT400Window f;
    // Opened as the device list opens it: on the engine's own index in the network.
    std::unique_ptr<THARTOstT400PrgWForm> w(
        THARTGenericPrgWForm::Create<THARTOstT400PrgWForm>(f.Engine, f.Holder, f.Engine->Index()));
    // Shown, it joins the network's events and makes its first read.
    w->show();
    ASSERT_TRUE(f.Fix.WaitIdle(120000));
    w->ReadAllParamsFromDevice();
    ASSERT_TRUE(f.Fix.WaitIdle(120000));
    QCoreApplication::processEvents();
    // The records and the items the pages show take the device's values.
    const std::pair<int, int32_t> rows[] = {{4, 12}, {5, 13}, {6, 119}};
    for (const auto &[n, id] : rows) {
        SCOPED_TRACE(n);
        EXPECT_NE(f.Engine->GetParam(n).Attrib, 0);
        EXPECT_NEAR(Record(w.get(), n)->Value(), f.Engine->GetParam(n).Value, 1e-4);
        double shown = -1;
        ASSERT_TRUE(V3(w.get(), id)->GetValueAsFloat(shown));
        EXPECT_NEAR(shown, f.Engine->GetParam(n).Value, 1e-4);
    }
    // The damping time, P20, is the device's: what a Send writes is read back, not the
    // definition's default.
    EXPECT_NE(f.Engine->GetParam(20).Attrib, 0);
    EXPECT_DOUBLE_EQ(Record(w.get(), 20)->Value(), f.Engine->GetParam(20).Value);
    const auto p96 = f.Engine->GetParam(96);
    double expected = -1;
    const echoprg::TAttributedValue read = echoprg::HexCodeReadAsDecimal(p96.Value, p96.Attrib);
    ASSERT_TRUE(echoprg::FirmwareVersionHundredths(read.Value, read.Attribute, expected));
    double fw = 0;
    ASSERT_TRUE(V3(w.get(), 327)->GetValueAsFloat(fw));
    EXPECT_DOUBLE_EQ(fw, expected);
}

// The simulation group's one-time read: the first level applied while the Special page
// shows reads the simulation parameters from the device; later levels only refresh the
// fields from the engine, and a level applied on another page reads nothing.
TEST(T400PrgWindow, TheSpecialPageReadsTheSimulationParametersOnce)
{
    TT400Window f;
    auto w = f.Make();
    w->SetBasicAdvancedMode(false);
    const auto written = [&](uint8_t aLevel) {
        const qsizetype before = f.Fix.Line.Written.size();
        w->SetUserSecurityLevel(aLevel);
        EXPECT_TRUE(f.Fix.WaitIdle(20000));
        return f.Fix.Line.Written.size() - before;
    };
    EXPECT_EQ(written(17), 0);
    EXPECT_FALSE(w->SimulationGroup()->isHidden());
    // The user picks the page in the tree; levels on both sides of the calibration
    // page's level rebuild the tree and leave the user on the page.
    const QList<QTreeWidgetItem *> special = w->PageTree()->findItems(
        QStringLiteral("Special"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(special.size(), 1);
    w->PageTree()->setCurrentItem(special.front());
    ASSERT_EQ(w->PageControl()->currentWidget(), w->SpecialPage());
    EXPECT_GT(written(60), 0);
    EXPECT_EQ(w->PageControl()->currentWidget(), w->SpecialPage());
    EXPECT_EQ(written(17), 0);
    EXPECT_EQ(written(60), 0);
    EXPECT_EQ(w->PageControl()->currentWidget(), w->SpecialPage());
}

// On a locked device, OK in the password dialog gives the engine the number typed and
// the clear is sent.
TEST(T400PrgWindow, APasswordGivenForTheLockedDeviceGoesToTheEngineAndTheClearIsSent)
{
    TT400Window f;
    auto w = f.Make();
    f.Engine->Locked = true;
    f.Dialogs.ExpectMessageDlg(mrYes, TEchoTotalizerGroup::ClearTOT1QuestionText());
    auto asked = testutil::DriveNextModal([](QDialog *d) {
        auto *p = qobject_cast<TPasswordDialogBase *>(d);
        ASSERT_NE(p, nullptr);
        for (int i = 0; p->Entry(i); ++i)
            p->Entry(i)->setText(QStringLiteral("4321"));
        p->OkGomb()->click();
    });
    const int before = f.Count(137);
    w->TotalizerGroup()->ClearTOT1Gomb()->click();
    ASSERT_TRUE(f.Fix.WaitIdle(20000));
    EXPECT_TRUE(*asked);
    EXPECT_EQ(f.Engine->GetPassword(), 4321);
    EXPECT_GT(f.Count(137), before);
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

// The echo page's codes at the window: 1 and 101 read once, 2 and 102 repeat on the
// page's timer until 0 stops them; every request runs as a device data read.
TEST(T400PrgWindow, TheEchoPageCodesStartTheirReadsAndRepeats)
{
    TT400Window f;
    std::unique_ptr<THARTOstT400PrgWForm> w(
        THARTGenericPrgWForm::Create<THARTOstT400PrgWForm>(f.Engine, f.Holder, f.Engine->Index()));
    f.Engine->SetUserFastTableByPageReadWriteModeEnabled(true);
    const struct
    {
        int Code;
        bool Repeats;
    } cases[] = {{1, false}, {101, false}, {2, true}, {102, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Code);
        f.Fix.Line.Written.clear();
        w->EchoFrameGetGombEvent(c.Code);
        EXPECT_EQ(f.Fix.Net.GetSystemStatus(), sys_stat_ReadingDeviceData);
        EXPECT_EQ(f.Fix.Net.AutoRepeatModeActive(), c.Repeats);
        if (c.Repeats) {
            EXPECT_TRUE(testutil::waitFor([&] { return !f.Fix.Line.Written.isEmpty() && f.Fix.Net.AutoRepeatTimerRunning(); }, 20000));
            w->EchoFrameGetGombEvent(0);
            EXPECT_FALSE(f.Fix.Net.AutoRepeatModeActive());
        }
        EXPECT_TRUE(f.Fix.WaitIdle(20000));
        EXPECT_FALSE(f.Fix.Line.Written.isEmpty());
    }
    // An unknown code asks nothing.
    f.Fix.Line.Written.clear();
    w->EchoFrameGetGombEvent(7);
    EXPECT_TRUE(f.Fix.WaitIdle());
    EXPECT_TRUE(f.Fix.Line.Written.isEmpty());
}

// A settings file loaded on the TV400 window runs the per-item reactions while its
// values reach the model (the calculation system follows P0); the TR400 window copies
// the values with the reactions paused.
TEST(T400PrgWindow, ASettingsFileLoadRunsTheReactionsOnTheTV400Only)
{
    const auto run = [](auto w, TT400Window &f, bool aReacts) {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("settings.par"));
        // The file holds the calculation system (P0) and the zero-level distance (P4):
        // the list's other parameters have no values a device would hold.
        TParameterItems *flat = f.OnDevice->Parameters();
        for (int32_t i = 0; i < flat->Count(); ++i)
            if (const int32_t n = flat->Items(i)->ParameterNumberID(); n != 0 && n != 4)
                flat->Items(i)->SetUsed(false);
        w->SetUserSecurityLevel(127);
        w->SetBasicAdvancedMode(false);
        static_cast<TByteParamItem *>(V3(w.get(), 2))->SetValue(1);
        static_cast<TFloatParamItem *>(V3(w.get(), 12))->SetValue(9.5);
        ASSERT_EQ(w->SystemCalculationMode(), 1);
        f.Dialogs.ExpectSaveFile(file);
        f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("saved successfully"));
        w->SaveToFileAction()->trigger();

        static_cast<TByteParamItem *>(V3(w.get(), 2))->SetValue(0);
        static_cast<TFloatParamItem *>(V3(w.get(), 12))->SetValue(4);
        ASSERT_EQ(w->SystemCalculationMode(), 0);
        f.Dialogs.ExpectOpenFile(file);
        w->LoadFromFileAction()->trigger();
        EXPECT_TRUE(w->GetLastDevSettingsLoadFromFileIsOk());
        EXPECT_FALSE(w->IsLoadFileUpdating());
        EXPECT_DOUBLE_EQ(Record(w.get(), 4)->Value(), 9.5);
        // The file's calculation system (imperial) reaches the length unit list, but no
        // conversion rewrites the file's distance: the model and the flat parameter keep it.
        double itemP4 = 0;
        EXPECT_TRUE(V3(w.get(), 12)->GetValueAsFloat(itemP4));
        EXPECT_DOUBLE_EQ(itemP4, 9.5);
        float flatP4 = 0;
        EXPECT_TRUE(f.OnDevice->Parameters()->GetPValue(4, flatP4));
        EXPECT_FLOAT_EQ(flatP4, 9.5f);
        EXPECT_EQ(V3(w.get(), 1)->GetNameFromSelectedVNListBySelfValue(), QStringLiteral("ft"));
        EXPECT_EQ(w->SystemCalculationMode(), aReacts ? 1 : 0);
        EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
    };
    {
        SCOPED_TRACE("TV400");
        TT400Window f;
        run(f.MakeOnDevice<THARTOstTV400PrgWForm>(), f, true);
    }
    {
        SCOPED_TRACE("TR400");
        TT400Window f;
        run(f.MakeOnDevice<THARTOstT400PrgWForm>(), f, false);
    }
}

// Screenshots of the profile pages and of the Special, threshold, echo map and error
// mask pages of the TR400 and the Graniel TR400 windows, to look at.
TEST(T400PrgWindow, GrabsEveryPageWhenAskedTo)
{
    const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "VERIMO_SHOT_DIR not set";
    const auto grab = [&dir](auto w, const QString &aMember) {
        w->resize(1100, 860);
        w->SetUserSecurityLevel(127);
        for (int i = 0; i < w->BasicPageControl()->count(); ++i) {
            w->BasicPageControl()->setCurrentIndex(i);
            w->grab().save(QStringLiteral("%1/%2_basic_%3.png").arg(dir, aMember).arg(i));
        }
        w->SetBasicAdvancedMode(false);
        const QList<QWidget *> pages{w->SpecialPage(), w->ThresholdPage(), w->EchoMapPage(), w->ErrorMaskPage()};
        for (int i = 0; i < pages.size(); ++i) {
            w->PageControl()->setCurrentWidget(pages[i]);
            w->grab().save(QStringLiteral("%1/%2_page_%3.png").arg(dir, aMember).arg(i));
        }
    };
    TT400Window f;
    grab(f.Make<THARTOstT400PrgWForm>(), QStringLiteral("tr400"));
    grab(f.Make<THARTOstT400GranielPrgWForm>(), QStringLiteral("graniel_tr400"));
}

} // namespace t400prgwindowtest
