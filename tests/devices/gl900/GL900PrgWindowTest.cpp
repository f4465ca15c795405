// The GL900 programming window over the scripted line answered by the simulator's GL900:
// its pages and frames, the custom unit and its conversion, the relay presence, the
// simulation group's levels, a read and a write, and a settings file round trip.

#include "GL900PrgWindows.h"
#include "../echo_common/EchoPrgWindowTestFixture.h"

#include "CompErrorMasksSettings.h"
#include "CompPHSettings.h"
#include "DevIdentFrames.h"
#include "DevTankSiloFrame.h"
#include "DevErrorMasksHolder.h"
#include "EchoDevErrorMasksHolders.h"
#include "EchoTotalizerSimulationGroups.h"
#include "GL900EchoWindows.h"
#include "GL900Frames.h"
#include "HARTOstGL900.h"
#include "HARTOstT400.h"
#include "HARTValueConverter.h"
#include "HartNetworkTestUtil.h"
#include "HartSimConfig.h"
#include "LoggerFrames.h"
#include "ManufacturerUnitTable.h"
#include "MyBaseComboBox.h"
#include "MyBaseControlForDTM.h"
#include "MyDTMSubControls.h"
#include "MyEMHCheckBox.h"
#include "MyPHComboBox.h"
#include "MyPHEdit.h"
#include "ParameterHolder.h"
#include "ParameterHolderV3.h"
#include "ParameterItem.h"
#include "ParameterListResources.h"
#include "ParameterSaveAndLoaders.h"
#include "RealParamItems.h"
#include "ScriptedDialogService.h"
#include "T400PrgWindows.h"
#include "VMTOnOffFramesV3.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

using namespace hartnettest;

namespace gl900prgwindowtest {

// The protected reactions a test calls directly.
template <class TBase> class TOpen : public TBase
{
    friend class THARTGenericPrgWForm;

public:
    using TBase::TBase;
    using TBase::RefreshAllParameterItems;
    using TBase::WMParametersSynchronized;
    using TBase::psk_SettingsRead;
    using TBase::psm_ClearOwnMarks;
};

// The example file's GL900, its list in the device object's own container.
struct TGL900Window : echoprgwindowtest::TEchoPrgWindowFixture<THART_OstGL900>
{
    TGL900Window() : TEchoPrgWindowFixture(GL900_EXAMPLE_FILE, 0, "DevOstGL900_ParameterList", true) {}
    std::unique_ptr<TOpen<THARTOstGL900PrgWForm>> Make()
    {
        return TEchoPrgWindowFixture::Make<TOpen<THARTOstGL900PrgWForm>>();
    }
};

using echoprgwindowtest::Record;
using echoprgwindowtest::V3;

// Sets a model item; true when it holds the value afterwards (a value it already held
// is no change, and the item says so).
bool Set(TBaseParamItem *aItem, double aValue)
{
    if (!aItem)
        return false;
    aItem->SetValueAsFloat(aValue);
    double value = std::nan("");
    return aItem->GetValueAsFloat(value) && std::fabs(value - aValue) < 1e-9;
}

// The V3 items the tests set: the length unit (P0 digit B), the custom unit factor (P7),
// the relay digit of the hardware code (P98 digit B).
constexpr int32_t ItemLengthUnit = 1;
constexpr int32_t ItemCustomUnitFactor = 118;
constexpr int32_t ItemRelayDigit = 70;

QStringList BasicPageCaptions(THARTGenericProfilePrgWForm *w)
{
    QStringList captions;
    for (int i = 0; i < w->BasicPageControl()->count(); ++i)
        captions << w->BasicPageControl()->widget(i)->windowTitle();
    return captions;
}

// ------------------------------------------------------------ pages and frames

TEST(GL900PrgWindow, CarriesTheGL900CaptionsPagesAndNoTotaliserIdentificationOrFlowPage)
{
    TGL900Window f;
    auto w = f.Make();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Ostrand - GL900 QuillonVANE"));
    EXPECT_EQ(w->Page(THARTGenericPrgWForm::pg_Device)->windowTitle(), QStringLiteral("Device (GL900 - QuillonVANE)"));
    EXPECT_EQ(w->DeviceInfoBox()->DeviceName(), QStringLiteral("GL900 - QuillonVANE"));
    EXPECT_EQ(w->DeviceInfoBox()->DeviceFactoryName(), QStringLiteral("Ostrand"));
    const QStringList pages = BasicPageCaptions(w.get());
    for (const char *page : {"Application", "Measurement configuration", "Outputs", "Outputs - SV",
                             "Measurement optimization", "Tank/Silo parameters", "OC-Table"})
        EXPECT_TRUE(pages.contains(QLatin1String(page))) << page;
    for (const char *page : {"Measurement configuration 2", "Flow measurement"})
        EXPECT_FALSE(pages.contains(QLatin1String(page))) << page;
    EXPECT_TRUE(w->findChildren<TEchoTotalizerGroup *>().isEmpty());
    EXPECT_EQ(w->findChild<QWidget *>(QStringLiteral("IdentificationEditor")), nullptr);
    EXPECT_NE(dynamic_cast<TGL900EchoListMapFrame *>(w->EchoFrame()), nullptr);
    // The Special page: the reset button's caption; the overall time stays hidden.
    auto *send = w->FactoryResetGroup()->findChild<QPushButton *>(QStringLiteral("SendFactoryResetGomb"));
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(send->text(), QStringLiteral("Send factory Reset"));
    w->SetUserSecurityLevel(127);
    EXPECT_FALSE(w->FactoryResetGroup()->isHidden());
    EXPECT_FALSE(w->SimulationGroup()->Frame()->OverAllTimeEditVisible());
    // The maker's table: the GL900's device type, with the custom unit.
    EXPECT_EQ(w->MakerUnitTable()->UnitCodeTable()->DevTypeID(), 38718);
}

TEST(GL900PrgWindow, ErrorMaskBitsThreeToSixNameTheOutputConversionTable)
{
    TGL900Window f;
    auto w = f.Make();
    const QString texts[] = {QStringLiteral("OC Table: L values monotonicity error"),
                             QStringLiteral("OC Table: R values monotonicity error"),
                             QStringLiteral("OC Table: Item count <2"), QStringLiteral("OC Table: Table overloaded")};
    for (const QList<TMyErrorMasksCheckBox *> *boxes : {&w->ErrorMaskBoxesP39(), &w->ErrorMaskBoxesP38()})
        for (TMyErrorMasksCheckBox *box : *boxes) {
            const int bit = box->CEMHSettings()->BitID();
            if (bit >= 3 && bit <= 6)
                EXPECT_EQ(box->text(), texts[bit - 3]) << bit;
            else
                EXPECT_FALSE(box->text().startsWith(QStringLiteral("OC Table"))) << bit;
        }
    EXPECT_EQ(w->ErrorMasksP38()->ErrorMasksBits()->FoundItemByByteBitID(5)->CaptionName(), texts[2]);
    EXPECT_EQ(w->ErrorMasksP39()->DefaultErrorMasksValue(), 65535u);
    EXPECT_EQ(w->ErrorMasksP38()->DefaultErrorMasksValue(), 1u);
}

// The rows the form data disable, and the bindings that differ from the frames' own.
TEST(GL900PrgWindow, FormDataDisableTheSVTankAndSourceRowsAndBindTheGL900Digits)
{
    TGL900Window f;
    auto w = f.Make();
    for (QWidget *row : w->Outputs2Frm()->Rows())
        EXPECT_FALSE(row->isEnabled()) << row->objectName().toStdString();
    for (const char *name : {"TertiaryValueSource", "QuaternaryValueSource"})
        EXPECT_FALSE(w->MeasureConfigFrm()->Row(QLatin1String(name))->isEnabled()) << name;
    for (const char *name : {"MeasurementMode", "SecondaryValueSource", "ZeroLevelDist", "ProbeLength"})
        EXPECT_TRUE(w->MeasureConfigFrm()->Row(QLatin1String(name))->isEnabled()) << name;
    EXPECT_FALSE(w->TankSiloFrm()->TartalyAlakzatBValue()->isEnabled());
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(w->TankSiloFrm()->TartalyDimenzio(i)->isEnabled()) << i;
    EXPECT_TRUE(w->TankSiloFrm()->TartalyAlakzat()->isEnabled());
    EXPECT_FALSE(w->TotalTankVolumeSPE()->isEnabled());

    const struct
    {
        TMyBaseControlWithPHForDTM *Row;
        int32_t Param;
        TParamDigitSType Digit;
    } bound[] = {
        {w->OutputsFrm()->RelayInvertedValue(), 13, pdst_DigitD},
        {w->OCTableFrm()->CalculationModeVMTOnOff(), 40, pdst_DigitA},
        {w->TankSiloFrm()->TartalyAlakzat(), 40, pdst_DigitA},
        {w->ApplicationFrm()->OptionalUnitName(), 510, pdst_NotSegmented},
        {w->ApplicationFrm()->CustomUnitFactor(), 7, pdst_NotSegmented},
        {w->Outputs2Frm()->SpinRow(QStringLiteral("FixOutputCurrentSV")), 108, pdst_NotSegmented},
        {w->MeasureOptimalizeFrm()->SpinRow(QStringLiteral("DielectricConstant")), 9, pdst_NotSegmented},
    };
    for (const auto &b : bound) {
        SCOPED_TRACE(b.Row->objectName().toStdString());
        EXPECT_EQ(b.Row->CPHSettings()->ParameterNumberID(), b.Param);
        EXPECT_EQ(b.Row->CPHSettings()->ParameterDigit(), b.Digit);
    }
    // The table's calculation mode and the tank shape show the GL900's shapes, table first.
    for (TMyPHComboBoxForDTM *list : {w->OCTableFrm()->CalculationModeVMTOnOff(), w->TankSiloFrm()->TartalyAlakzat()}) {
        EXPECT_FALSE(list->ValueComboBox()->UseValueNameList());
        EXPECT_EQ(list->ValueComboBox()->Items(), THARTOstGL900PrgWForm::TankShapes());
    }
    EXPECT_EQ(THARTOstGL900PrgWForm::TankShapes().value(0), QStringLiteral("Output Conversion Table - On (OCT - On)=0"));
    EXPECT_EQ(w->OutputsFrm()->RelayInvertedValue()->ValueComboBox()->Items().value(1),
              QStringLiteral("Inverted relay mode =1"));
    EXPECT_EQ(w->MeasureOptimalizeFrm()->ListRow(QStringLiteral("EchoLossHandling"))->ValueComboBox()->Items(),
              QStringList{QStringLiteral("Hold(b+1)*P20-flashing (c+1)*P20-noEcho=0")});
    EXPECT_EQ(w->ApplicationFrm()->OptionalUnitName()->ValueEdit()->maxLength(), 4);
}

// The measurement configuration's temperature row shows and sets the temperature unit,
// digit D of P0 (digit C beside it is the calculation system, which it leaves).
TEST(GL900PrgWindow, TheTemperatureRowShowsAndSetsDigitDOfP0)
{
    constexpr int32_t ItemCalculationSystem = 2; // P0 digit C
    constexpr int32_t ItemTemperatureUnit = 157; // P0 digit D
    TGL900Window f;
    auto w = f.Make();
    w->SetUserSecurityLevel(127);
    ASSERT_TRUE(Set(V3(w.get(), ItemCalculationSystem), 0));
    ASSERT_TRUE(Set(V3(w.get(), ItemTemperatureUnit), 1));
    QCoreApplication::processEvents();
    TMyPHComboBoxForDTM *row = w->MeasureConfigFrm()->ListRow(QStringLiteral("Temperature"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->CPHSettings()->ParameterNumberID(), 0);
    EXPECT_EQ(echoprgwindowtest::RowValueText(row), QStringLiteral("°F"));
    QComboBox *list = row->ValueComboBox();
    const int celsius = list->findText(QStringLiteral("°C"), Qt::MatchStartsWith);
    ASSERT_GE(celsius, 0);
    list->setFocus();
    list->setCurrentIndex(celsius);
    emit list->activated(celsius);
    QCoreApplication::processEvents();
    EXPECT_EQ(echoprgwindowtest::ModelValue(w.get(), ItemTemperatureUnit), 0.0);
    EXPECT_EQ(echoprgwindowtest::ModelValue(w.get(), ItemCalculationSystem), 0.0);
    // And back, with the calculation system's digit untouched.
    const int fahrenheit = list->findText(QStringLiteral("°F"), Qt::MatchStartsWith);
    ASSERT_GE(fahrenheit, 0);
    list->setCurrentIndex(fahrenheit);
    emit list->activated(fahrenheit);
    QCoreApplication::processEvents();
    EXPECT_EQ(echoprgwindowtest::ModelValue(w.get(), ItemTemperatureUnit), 1.0);
    EXPECT_EQ(echoprgwindowtest::ModelValue(w.get(), ItemCalculationSystem), 0.0);
}

// ------------------------------------------------------------ custom unit

TEST(GL900PrgWindow, ChoosingTheCustomUnitEnablesItsNameAndFactorAndAnyOtherUnitDisablesThem)
{
    TGL900Window f;
    auto w = f.Make();
    w->SetUserSecurityLevel(127);
    for (int unit : {3, 0, 1, 3, 2}) {
        SCOPED_TRACE(unit);
        ASSERT_TRUE(Set(V3(w.get(), ItemLengthUnit), unit));
        QCoreApplication::processEvents();
        EXPECT_EQ(w->ApplicationFrm()->OptionalUnitName()->Enabled(), unit == 3);
        EXPECT_EQ(w->ApplicationFrm()->CustomUnitFactor()->Enabled(), unit == 3);
    }
}

TEST(GL900PrgWindow, TheCustomUnitIsMetresTimesTheFactorAndMillionsStillConvert)
{
    TGL900Window f;
    auto w = f.Make();
    ASSERT_TRUE(Set(V3(w.get(), ItemCustomUnitFactor), 2));
    ASSERT_TRUE(w->CustomUnitFactor() && *w->CustomUnitFactor() == 2.0);
    const struct
    {
        double Value;
        uint16_t From, To;
        double Expected;
    } cases[] = {{3, 249, 45, 1.5}, {1.5, 45, 249, 3}, {150, 48, 249, 3}, {1, 245, 41, 1000000},
                 {2000000, 41, 245, 2}, {1, 246, 40, 1000000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.From << " -> " << c.To);
        double converted = -1;
        bool ok = false;
        w->NHValueConverterManufacturerSpecificValueConvert(c.Value, c.From, c.To, converted, ok);
        EXPECT_TRUE(ok);
        EXPECT_NEAR(converted, c.Expected, 1e-9);
    }
    // The window's converter takes the same way for the maker's codes.
    double converted = -1;
    EXPECT_TRUE(w->ValueConverter()->ConvertValueByUnitCode(3, 249, 45, converted, -1));
    EXPECT_NEAR(converted, 1.5, 1e-9);
}

// A factor of zero leaves a value in the custom unit without metres: nothing converts.
TEST(GL900PrgWindow, FromTheCustomUnitWithoutAUsableFactorNothingConverts)
{
    TGL900Window f;
    auto w = f.Make();
    ASSERT_TRUE(Set(V3(w.get(), ItemCustomUnitFactor), 0));
    double converted = -1;
    bool ok = true;
    w->NHValueConverterManufacturerSpecificValueConvert(3, 249, 45, converted, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(converted, -1);
}

// ------------------------------------------------------------ relay and simulation

TEST(GL900PrgWindow, HardwareDigitSevenShowsTheRelayBoxHereAndHidesItOnAT400Window)
{
    TGL900Window f;
    auto gl900 = f.Make();
    echoprgwindowtest::TEchoPrgWindowFixture<THART_OstT400> t(T400_EXAMPLE_FILE, 0, "DevOstT400_ParameterList", true);
    auto t400 = t.Make<THARTOstT400PrgWForm>();
    for (THARTOstEchoV3PrgWForm *w : {static_cast<THARTOstEchoV3PrgWForm *>(gl900.get()),
                                      static_cast<THARTOstEchoV3PrgWForm *>(t400.get())})
        w->SetUserSecurityLevel(127);
    // From 1 on: a digit the item already holds is no change.
    for (int digit : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}) {
        SCOPED_TRACE(digit);
        const bool odd = digit % 2 == 1 && digit <= 7;
        ASSERT_TRUE(Set(V3(gl900.get(), ItemRelayDigit), digit));
        EXPECT_EQ(!gl900->OutputsFrm()->ReleSettingsGroupBox()->isHidden(), odd);
        ASSERT_TRUE(Set(V3(t400.get(), ItemRelayDigit), digit));
        EXPECT_EQ(!t400->OutputsFrm()->ReleSettingsGroupBox()->isHidden(), odd && digit != 7);
    }
}

// The second output's items follow the hardware code whatever the form does to their rows.
TEST(GL900PrgWindow, TheSecondOutputItemsFollowTheHardwareCodeDigit)
{
    TGL900Window f;
    auto w = f.Make();
    w->SetUserSecurityLevel(127);
    for (int digit : {3, 4, 5, 7, 8, 0}) {
        SCOPED_TRACE(digit);
        ASSERT_TRUE(Set(V3(w.get(), ItemRelayDigit), digit));
        const bool second = digit >= 4 && digit <= 7;
        EXPECT_EQ(V3(w.get(), 341)->Enabled(), second); // P308
        EXPECT_EQ(V3(w.get(), 333)->Enabled(), second); // P108
        EXPECT_FALSE(w->Outputs2Frm()->SpinRow(QStringLiteral("FixOutputCurrentSV"))->isEnabled());
    }
}

TEST(GL900PrgWindow, NormalUserSeesTheSimulationGroupAfterALevelChangeButNotAfterARefreshUnlessSimulating)
{
    TGL900Window f;
    auto w = f.Make();
    const echoprgwindowtest::TSimulationGroupStep steps[] = {
        {16, false, true}, {17, false, false}, {-1, true, true}, {16, false, true}, {18, true, false}};
    echoprgwindowtest::ExpectSimulationGroupSteps(*w, steps);
    // A simulating device keeps the group at any level.
    f.Engine->FErrStat.status = hartost::stSimulation;
    w->SetUserSecurityLevel(17);
    w->RefreshAllParameterItems();
    EXPECT_FALSE(w->SimulationGroup()->isHidden());
}

TEST(GL900PrgWindow, ASimulatingDeviceShowsTheSimulationGroupAtOpening)
{
    TGL900Window f;
    f.Engine->FErrStat.status = hartost::stSimulation;
    auto w = f.Make();
    EXPECT_FALSE(w->SimulationGroup()->isHidden());
}

// ------------------------------------------------------------ against the simulated device

// At the end of a settings read the window copies into its model the list's value of each
// parameter the read did not bring; one the list holds not read, with a value other than
// the model's, stays not read on the pages and shows "-": a float (P59) as a digit-coded
// parameter (P40).
TEST(GL900PrgWindow, AParameterTheReadLeftOutStaysNotReadOnThePagesWhenTheListsValueIsCopiedIn)
{
    TGL900Window f;
    auto w = f.Make();
    for (const int number : {59, 40}) {
        TParameterItem *flat = f.Flat(number);
        ASSERT_TRUE(Record(w.get(), number) && flat);
        ASSERT_NE(Record(w.get(), number)->Value(), 0.0) << "P" << number << ": the list's value is another";
        ASSERT_EQ(f.Engine->GetParam(number).Attrib, 0) << "P" << number << " was brought";
        flat->BeginUpdate();
        flat->SetValue(0);
        flat->SetValueChanged(false);
        MarkParameterNotRead(*flat, QString());
        flat->EndUpdate();
        ASSERT_TRUE(ParameterValueNotRead(*flat));
    }
    using TWindow = TOpen<THARTOstGL900PrgWForm>;
    w->WMParametersSynchronized(TWindow::psk_SettingsRead, TWindow::psm_ClearOwnMarks);
    for (const int number : {59, 40}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(Record(w.get(), number)->Value(), 0.0) << "the list's value was not copied in";
        EXPECT_TRUE(Record(w.get(), number)->ValueNotRead());
        for (TMyBaseControlWithPHForDTM *row : w->findChildren<TMyBaseControlWithPHForDTM *>())
            if (const TBaseParamItem *item = row->GetParameterItem(); item && item->ParameterNumberID() == number) {
                EXPECT_TRUE(item->ValueNotRead()) << "page item " << item->ParameterID();
                EXPECT_EQ(echoprgwindowtest::RowValueText(row), QStringLiteral("-")) << row->objectName().toStdString();
            }
    }
}

// Shown, the window reads the device; a new factor and unit name written go to the device
// and come back on the next read.
TEST(GL900PrgWindow, ReadsTheDeviceAndWritesTheCustomUnitBack)
{
    TGL900Window f;
    auto w = f.Make();
    w->show();
    ASSERT_TRUE(f.Fix.WaitIdle(120000));
    w->ReadAllParamsFromDevice();
    ASSERT_TRUE(f.Fix.WaitIdle(120000));
    QCoreApplication::processEvents();
    for (int n : {4, 7}) {
        SCOPED_TRACE(n);
        EXPECT_NE(f.Engine->GetParam(n).Attrib, 0);
        EXPECT_NEAR(Record(w.get(), n)->Value(), f.Engine->GetParam(n).Value, 1e-4);
    }
    w->SetUserSecurityLevel(127);
    ASSERT_TRUE(Set(V3(w.get(), ItemCustomUnitFactor), 2.5));
    EXPECT_TRUE(f.Holder->Parameters()->GetItemByPID(7)->CheckedForDownloadUpload());
    w->ParametersFrameSendClick();
    ASSERT_TRUE(f.Fix.WaitIdle(120000));
    w->ReadAllParamsFromDevice();
    ASSERT_TRUE(f.Fix.WaitIdle(120000));
    QCoreApplication::processEvents();
    EXPECT_NEAR(f.Engine->GetParam(7).Value, 2.5, 1e-6);
    EXPECT_NEAR(Record(w.get(), 7)->Value(), 2.5, 1e-6);
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

// The values a settings file holds come back into the model when it loads.
TEST(GL900PrgWindow, ASettingsFileSavedAndLoadedBringsBackTheCustomUnit)
{
    TGL900Window f;
    auto w = f.Make();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("gl900.par"));
    // The file holds the custom unit factor (P7) and the zero-level distance (P4): the
    // list's other parameters have no values a device would hold.
    TParameterItems *flat = f.Holder->Parameters();
    for (int32_t i = 0; i < flat->Count(); ++i)
        if (const int32_t n = flat->Items(i)->ParameterNumberID(); n != 4 && n != 7)
            flat->Items(i)->SetUsed(false);
    w->SetUserSecurityLevel(127);
    w->SetBasicAdvancedMode(false);
    ASSERT_TRUE(Set(V3(w.get(), ItemCustomUnitFactor), 2.5));
    ASSERT_TRUE(Set(V3(w.get(), 12), 9.5)); // P4
    f.Dialogs.ExpectSaveFile(file);
    f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("saved successfully"));
    w->SaveToFileAction()->trigger();

    ASSERT_TRUE(Set(V3(w.get(), ItemCustomUnitFactor), 1));
    ASSERT_TRUE(Set(V3(w.get(), 12), 4));
    f.Dialogs.ExpectOpenFile(file);
    w->LoadFromFileAction()->trigger();
    EXPECT_TRUE(w->GetLastDevSettingsLoadFromFileIsOk());
    EXPECT_FALSE(w->IsLoadFileUpdating());
    EXPECT_DOUBLE_EQ(Record(w.get(), 7)->Value(), 2.5);
    EXPECT_DOUBLE_EQ(Record(w.get(), 4)->Value(), 9.5);
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

// ------------------------------------------------------------ screenshots

// Every profile page and the Special, echo map and error mask pages, to look at.
TEST(GL900PrgWindow, GrabsEveryPageWhenAskedTo)
{
    const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "VERIMO_SHOT_DIR not set";
    TGL900Window f;
    auto w = f.Make();
    w->resize(1100, 860);
    w->SetUserSecurityLevel(127);
    ASSERT_TRUE(Set(V3(w.get(), ItemLengthUnit), 3));
    ASSERT_TRUE(Set(V3(w.get(), ItemRelayDigit), 5));
    for (int i = 0; i < w->BasicPageControl()->count(); ++i) {
        w->BasicPageControl()->setCurrentIndex(i);
        QCoreApplication::processEvents();
        w->grab().save(QStringLiteral("%1/gl900_basic_%2.png").arg(dir).arg(i));
    }
    w->SetBasicAdvancedMode(false);
    const QList<QWidget *> pages{w->SpecialPage(), w->ThresholdPage(), w->EchoMapPage(), w->ErrorMaskPage()};
    for (int i = 0; i < pages.size(); ++i) {
        w->PageControl()->setCurrentWidget(pages[i]);
        QCoreApplication::processEvents();
        w->grab().save(QStringLiteral("%1/gl900_page_%2.png").arg(dir).arg(i));
    }
}

} // namespace gl900prgwindowtest
