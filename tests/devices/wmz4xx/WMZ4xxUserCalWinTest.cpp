// The WMZ4xx user calibration wizard on a network whose line answers from the
// in-process simulator: reading, calibration mode, the target check, the
// correction and the frames.

#include "DevHartOstWMZ4xx.h"
#include "HARTOstWMZ4xx.h"
#include "HARTNetworkTypes.h"
#include "HartNetworkTestUtil.h"
#include "HartSimPersonality.h"
#include "DeviceStatusBar.h"
#include "HARTOstTypes.h"
#include "IniFile.h"
#include "ProgramSettingsFile.h"
#include "HartSimWmz4xx.h"
#include "MyBaseComboBox.h"
#include "OstWMZ4xxSubCommandEngine.h"
#include "OstWMZ4xxUserCalWin.h"
#include "ScriptedDialogService.h"

#include <QDoubleSpinBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace hartnettest;

namespace {

const TDevice CalWmzKey{true, 0, 0x04D201, 151, 31, 1, 5};

struct WMZ4xxUserCalWin : public ::testing::Test
{
    TNetFixture Fix{false};
    TScriptedDialogService Dialogs;
    TDev_HartOstWMZ4xx *Controller = nullptr;
    std::unique_ptr<TOstWMZ4xxUserCalWin> Win;

    void SetUp() override
    {
        ASSERT_TRUE(ApplyHartSimPersonality(Fix.Sim, QStringLiteral("wmz4xx")));
        Fix.Sim.PollingAddress = 0;
        Fix.Sim.DeviceID = CalWmzKey.DevID;
        Fix.Sim.ManufacturerID = CalWmzKey.DevFactID;
        Fix.Sim.DeviceType = CalWmzKey.DevTypeID;
        SimState()->U = 1000.0f; // device value 1000000: 1000.000 uS
        SimState()->K1024 = 1024;
        Controller = Fix.Net.AddController<TDev_HartOstWMZ4xx>(CalWmzKey);
    }
    void TearDown() override { Win.reset(); }
    THartSimWmz4xxState *SimState() { return Fix.Sim.State<THartSimWmz4xxState>(); }

    // Opens the wizard and waits for its first read.
    void Open()
    {
        Win.reset(NewObject<TOstWMZ4xxUserCalWin>(&Fix.Net, Controller, nullptr));
        Win->FBeallasiIdo = 5;
        Win->FRetryMessageSeconds = 1;
        Win->show();
        ASSERT_TRUE(testutil::waitFor([&] { return Win->CalDevState() != 0; }, 5000));
        ASSERT_TRUE(Fix.WaitIdle());
    }
    QWidget *Page() const { return Win->CalibrationPageControl()->currentWidget(); }
};

} // namespace

TEST_F(WMZ4xxUserCalWin, TheFirstReadFillsTheInfoPageAndTheNetworkWaitsLonger)
{
    Open();
    EXPECT_EQ(Page(), Win->CalibrationDataTabSheet);
    EXPECT_EQ(Win->windowTitle(), QStringLiteral("WMZ400 calibration..."));
    EXPECT_EQ(Win->TopPanelPageControlCaptionGHP()->text(), QStringLiteral("Calibration data & Info"));
    EXPECT_TRUE(Win->InfoLabel->text().contains(QStringLiteral("Identification number: %1").arg(CalWmzKey.DevID)));
    EXPECT_EQ(Win->CalDevState(), 1);
    EXPECT_EQ(Win->CalibrationStatusStatusLabel->text(), QStringLiteral("Ok - calibrated!"));
    EXPECT_EQ(Win->Storage()->DeviceIdentification()->IdentificationNumber(), CalWmzKey.DevID);
    EXPECT_TRUE(Win->NextGomb()->isEnabled());
    EXPECT_TRUE(Dialogs.Unexpected().empty());
}

TEST_F(WMZ4xxUserCalWin, YesEntersCalibrationModeAndStepOneChecksTheTarget)
{
    Open();
    Win->NextGombClick();
    ASSERT_EQ(Page(), Win->DeviceCalibrationAttentionTabSheet);
    Win->YesGombClick();
    ASSERT_TRUE(testutil::waitFor([&] { return Page() == Win->CalStep1TabSheet; }, 5000));
    EXPECT_EQ(Win->CalUzemMod(), 1);
    EXPECT_TRUE(Win->Engine()->SubCommandEngine()->IsCalibrationModeOn());
    // A target of 0 keeps Next off.
    Win->CalStep1TargetVezetokepessegValueSP->setValue(0);
    EXPECT_FALSE(Win->NextGomb()->isEnabled());
    Win->CalStep1TargetKCoefficientValueCB->SetCaptionValueInInteger(2);
    Win->Storage()->DeviceCalibrationData()->SetKCoefficient0(2);
    Win->CalStep1TargetVezetokepessegValueSP->setValue(220.001);
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The maximum possible value: 200.000"));
    Win->NextGombClick();
    EXPECT_EQ(Page(), Win->CalStep1TabSheet);
    Win->CalStep1TargetVezetokepessegValueSP->setValue(220);
    Win->NextGombClick();
    EXPECT_EQ(Page(), Win->CalStep2TabSheet);
    EXPECT_TRUE(Dialogs.Unexpected().empty());
    // Closing in calibration mode asks; Yes switches calibration mode off.
    Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure you want to quit?"));
    EXPECT_TRUE(Win->close());
    EXPECT_FALSE(Win->Engine()->SubCommandEngine()->IsCalibrationModeOn());
}

TEST_F(WMZ4xxUserCalWin, TheCalibrationDataFrameShowsTheCorrectionAndWritesTheCodeOnlyWhenEditing)
{
    std::unique_ptr<TOstWMZ4xxSubCommandEngineDataHoldersStorage> s{
        NewObject<TOstWMZ4xxSubCommandEngineDataHoldersStorage>(nullptr)};
    s->DeviceCalibrationData()->SetKCoefficient0(1);
    s->DeviceCalibrationData()->SetKCoefficient0_1024Value(1126);
    s->DeviceCalibrationData()->SetPVUpperRange20mAValue(2000000);
    TDevCalDataFrame frame;
    frame.SetDataHolderStorage(s.get());
    EXPECT_EQ(frame.DevCalDataKCorrectiontValueLabel()->text(), QStringLiteral("1.100"));
    EXPECT_EQ(frame.UpperRangeLabel()->text(), QStringLiteral("2000.000 uS"));
    EXPECT_FALSE(s->Modified());
    EXPECT_FALSE(frame.DevCalDataKCoefficientValueCB()->isEnabled());
    EXPECT_EQ(frame.DevCalDataKCoefficientValueCB()->currentIndex(), 0);
    frame.SetEditEnabled(true);
    QTest::keyClick(frame.DevCalDataKCoefficientValueCB(), Qt::Key_Down); // the user picks "0.1"
    EXPECT_EQ(s->DeviceCalibrationData()->KCoefficient0(), 2);
}

TEST_F(WMZ4xxUserCalWin, TheMeasurementFrameMarksSettlingAndDeviation)
{
    TWMZ4xxCalMeasFrame frame;
    frame.SetTarget(1100);
    frame.SetValueTargetMegengedettElterese(110);
    frame.SetTargetTartomany(100);
    for (int i = 0; i < 10; ++i)
        frame.AddSample(1000000, 1000000);
    EXPECT_TRUE(frame.IsBeallasReallyOk());
    EXPECT_GT(frame.BeallasRealyOkDBNum(), 0);
    EXPECT_TRUE(frame.NotKorValueLabel()->styleSheet().contains(QStringLiteral("lime")));
    frame.AddSample(800000, 800000); // far off target
    EXPECT_FALSE(frame.IsBeallasReallyOk());
    EXPECT_EQ(frame.BeallasRealyOkDBNum(), 0);
    EXPECT_TRUE(frame.NotKorValueLabel()->styleSheet().contains(QStringLiteral("red")));
    frame.AddSample(-5000, -5000);
    EXPECT_EQ(frame.NotKorValueLabel()->text(), QStringLiteral("-"));
}

TEST_F(WMZ4xxUserCalWin, AReadingOf1000AgainstATargetOf1100WritesTheCorrectionProvesItAndSaves)
{
    Open();
    Win->NextGombClick();
    Win->YesGombClick();
    ASSERT_TRUE(testutil::waitFor([&] { return Page() == Win->CalStep1TabSheet; }, 5000));
    Win->CalStep1TargetVezetokepessegValueSP->setValue(1100);
    Win->NextGombClick();
    ASSERT_EQ(Page(), Win->CalStep2TabSheet);
    Win->CalStep2StartMeresGombClick();
    ASSERT_TRUE(testutil::waitFor([&] { return Page() != Win->CalStep2TabSheet || Win->CalProgressState() == 9; },
                                  60000))
        << int(Win->CalProgressState());
    ASSERT_TRUE(testutil::waitFor([&] { return Page() == Win->EndCalCompletedTabSheet; }, 20000))
        << int(Win->CalProgressState()) << " " << Page()->objectName().toStdString();
    EXPECT_EQ(Win->CalProgressState(), 7);
    EXPECT_TRUE(Win->DeviceCalIsSuccessFul());
    EXPECT_EQ(SimState()->K1024, 1126);
    EXPECT_EQ(SimState()->UserID(), OstCalibrationUserCode);
    EXPECT_EQ(Win->CalibrationStatusStatusLabel->text(), QStringLiteral("Ok - calibrated!"));
    EXPECT_FALSE(Win->Engine()->SubCommandEngine()->IsCalibrationModeOn());
    EXPECT_TRUE(Dialogs.Unexpected().empty());
}

TEST_F(WMZ4xxUserCalWin, ARefusedEntryLeavesCalibrationModeOff)
{
    SimState()->Faults[0].ErrorWord = true;
    Open();
    Win->NextGombClick();
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Entry is calibration mode of unsuccessful!"));
    Win->YesGombClick();
    ASSERT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0; }, 5000));
    EXPECT_EQ(Win->CalUzemMod(), 2);
    EXPECT_EQ(Page(), Win->DeviceCalibrationAttentionTabSheet);
    EXPECT_TRUE(Win->NoGomb->isChecked());
    EXPECT_FALSE(Win->NextGomb()->isEnabled());
    EXPECT_EQ(Win->FormStatusBar()->PanelText(TDeviceStatusBar::SparePanel), QStringLiteral("CAL MODE OFF"));
    EXPECT_FALSE(Win->Engine()->SubCommandEngine()->IsCalibrationModeOn());
}

TEST_F(WMZ4xxUserCalWin, ADeviceHoldingAnotherCorrectionEndsInTheVerifyError)
{
    Open();
    Win->SaveCalDataAutomaticCheckBox->setChecked(false);
    Win->NextGombClick();
    Win->YesGombClick();
    ASSERT_TRUE(testutil::waitFor([&] { return Page() == Win->CalStep1TabSheet; }, 5000));
    Win->CalStep1TargetVezetokepessegValueSP->setValue(1100);
    Win->NextGombClick();
    Win->CalStep2StartMeresGombClick();
    ASSERT_TRUE(testutil::waitFor([&] { return Page() == Win->CalStepEndSaveCalDataTabSheet; }, 60000))
        << int(Win->CalProgressState());
    ASSERT_TRUE(Fix.WaitIdle());
    SimState()->K1024 = 1100;
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Verify Error!"));
    Win->ApplyGombClick();
    ASSERT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0; }, 10000));
    EXPECT_EQ(Win->VerifyForm()->VerifyMemo()->toPlainText(),
              QStringLiteral("KCorrectionValue :-> Send: 1126; Read: 1100"));
    EXPECT_EQ(Page(), Win->CalibrationDataTabSheet);
    EXPECT_EQ(Win->CalProgressState(), 8);
    EXPECT_FALSE(Win->DeviceCalIsSuccessFul());
}

TEST_F(WMZ4xxUserCalWin, TheTwoSwitchesRoundTripThroughTheSettingsFile)
{
    QTemporaryDir dir;
    const QString before = SettingsFileNameWithPath();
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Other]\nKeep=1\n");
    }
    SetSettingsFileNameWithPath(file);
    {
        auto w = std::unique_ptr<TOstWMZ4xxUserCalWin>(NewObject<TOstWMZ4xxUserCalWin>(&Fix.Net, Controller, nullptr));
        EXPECT_TRUE(w->AutoStepNextOnCheckBox->isChecked());
        w->AutoStepNextOnCheckBox->setChecked(false);
        w->SaveCalDataAutomaticCheckBox2->setChecked(false);
    }
    TIniFile ini(file);
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("WMZ400_Cal_Settings"), QStringLiteral("AutoStepNextOn"), true));
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("WMZ400_Cal_Settings"), QStringLiteral("AutoSaveCalData"), true));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Other"), QStringLiteral("Keep"), QString()), QStringLiteral("1"));
    {
        auto w = std::unique_ptr<TOstWMZ4xxUserCalWin>(NewObject<TOstWMZ4xxUserCalWin>(&Fix.Net, Controller, nullptr));
        EXPECT_FALSE(w->AutoStepNextOnCheckBox->isChecked());
        EXPECT_FALSE(w->SaveCalDataAutomaticCheckBox->isChecked());
    }
    SetSettingsFileNameWithPath(before);
}

TEST_F(WMZ4xxUserCalWin, OnlyTheSixthNoAnswerInARowStopsTheMeasurement)
{
    Open();
    THARTNetworkEventLinks *link = Win->HARTNetworkLink();
    // The silent device is told by the transport's fault, not by the error's text.
    const auto pollingError = [&](TComFault fault, const QString &text) {
        Fix.Net.SetLastTransportFault(fault);
        link->FOnPollingError(&Fix.Net, text, 0);
    };
    const QString noAnswer = QStringLiteral("No answer!");
    for (int i = 0; i < 5; ++i)
        pollingError(comf_NoAnswer, noAnswer);
    pollingError(comf_None, QStringLiteral("CRC error!")); // another error does not count
    pollingError(comf_Link, noAnswer);                     // nor a link failure that reads alike
    QCoreApplication::processEvents();
    EXPECT_TRUE(Dialogs.Requests().empty());
    link->FOnNoMorePollingError(&Fix.Net, 0); // an answer starts the count again
    for (int i = 0; i < 5; ++i)
        pollingError(comf_NoAnswer, QStringLiteral("Gateway: no answer"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(Dialogs.Requests().empty());
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Error reading the measurement data!"));
    pollingError(comf_NoAnswer, noAnswer);
    EXPECT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0; }, 2000));
}

TEST_F(WMZ4xxUserCalWin, AnUnsteadyReadingIsRetriedThreeTimesThenWarned)
{
    SimState()->Noise = 400.0f;
    Open();
    Win->FBeallasiIdo = 2;
    Win->NextGombClick();
    Win->YesGombClick();
    ASSERT_TRUE(testutil::waitFor([&] { return Page() == Win->CalStep1TabSheet; }, 5000));
    Win->CalStep1TargetVezetokepessegValueSP->setValue(1100);
    Win->NextGombClick();
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The measured value is not stable, try again!"));
    Win->CalStep2StartMeresGombClick();
    ASSERT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0; }, 60000));
    EXPECT_EQ(Win->CalProgressState(), 2);
    EXPECT_EQ(SimState()->K1024, 1024); // nothing written
    EXPECT_TRUE(Dialogs.Unexpected().empty());
}

TEST_F(WMZ4xxUserCalWin, TheSavingFrameWritesBackOnlyWhileEditingAndDatesOnlyThen)
{
    std::unique_ptr<TOstWMZ4xxSubCommandEngineDataHoldersStorage> s{
        NewObject<TOstWMZ4xxSubCommandEngineDataHoldersStorage>(nullptr)};
    s->DeviceIdentification()->SetTag(QStringLiteral("CT-401"));
    TWMZ4xxSavingCalDataFrame frame;
    frame.SetDataHolderStorage(s.get());
    EXPECT_EQ(frame.TagEdit()->text(), QStringLiteral("CT-401"));
    EXPECT_FALSE(frame.TagEdit()->isEnabled());
    EXPECT_EQ(s->DeviceIdentification()->Date(), 0.0); // display only: no date made up
    EXPECT_FALSE(s->Modified());

    frame.SetEditEnabled(true);
    EXPECT_TRUE(frame.TagEdit()->isEnabled());
    EXPECT_FALSE(frame.IdentNumberEdit()->isEnabled()); // only with the identification editable
    frame.SetDevIDEditabled(true);
    EXPECT_TRUE(frame.IdentNumberEdit()->isEnabled());
    frame.TagEdit()->clear();
    QTest::keyClicks(frame.TagEdit(), QStringLiteral("CT-402"));
    EXPECT_EQ(s->DeviceIdentification()->Tag(), QStringLiteral("CT-402"));
    frame.UpdateFieldsFromHolderStorage();
    EXPECT_GT(s->DeviceIdentification()->Date(), 0.0);
    EXPECT_FALSE(frame.DateEdit()->text().isEmpty());
}

TEST_F(WMZ4xxUserCalWin, ABadSubCommandCRCDuringMeasurementIsNoNoAnswerAndWritesNothing)
{
    Open();
    Win->FBeallasiIdo = 2;
    Win->NextGombClick();
    Win->YesGombClick();
    ASSERT_TRUE(testutil::waitFor([&] { return Page() == Win->CalStep1TabSheet; }, 5000));
    Win->CalStep1TargetVezetokepessegValueSP->setValue(1100);
    Win->NextGombClick();
    SimState()->Faults[34].BadCRC = true;
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The measured value is not stable, try again!"));
    Win->CalStep2StartMeresGombClick();
    ASSERT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0; }, 60000));
    EXPECT_TRUE(Dialogs.Unexpected().empty()); // no "Error reading the measurement data!"
    EXPECT_EQ(SimState()->K1024, 1024);
    EXPECT_EQ(Win->CalProgressState(), 2);
}
