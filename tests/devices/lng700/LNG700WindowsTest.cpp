// The LNG700 programming, measurement, trend and status windows.

#include "../DeviceRegistryGuard.h"
#include "LNG700EngineTestUtil.h"

#include "Chart.h"
#include "ChartSeries.h"
#include "DevHartOstLNG700.h"
#include "DevHartWindows.h"
#include "DevIdentFrames.h"
#include "HARTOstLNG700Windows.h"
#include "HartNetworkTestUtil.h"
#include "LNG700MeasBlock.h"
#include "LNG700ParamFrames.h"
#include "LNG700SensorFrames.h"
#include "LNG700UiWindows.h"
#include "MyBaseComboBox.h"
#include "ParameterHolder.h"
#include "ParameterListResources.h"
#include "StatusBitCheckList.h"
#include "StringHolder.h"

#include <QAction>
#include <QCheckBox>
#include <QLocale>
#include <gtest/gtest.h>

#include <memory>

using namespace lng700test;
using hartenginetest::ReplyLong;

namespace {

// A prog window class that lets the test reach its construction.
struct TWindowFixture : ::testing::Test
{
    // The tests hand raw pointers to Engine and Holder to the windows they build. The windows are
    // locals of the test bodies, so they are destroyed before these members, and that order has to
    // stay.
    std::unique_ptr<THART_OstLNG700_2Wire> Engine = NewEngine();
    TParameterHolder Holder;
    void SetUp() override
    {
        // Fixed before a window exists, since the texts compared below, such as "10.40 mA", need a
        // decimal point whatever the machine's own locale is. The default locale belongs to the
        // whole process and is not set back here.
        QLocale::setDefault(QLocale::c());
        std::unique_ptr<QIODevice> list = TParameterListResources::Open(QStringLiteral("DevOstLNG700_V2_ParameterList"));
        // The stream is dereferenced next. A fatal failure in SetUp also keeps the test body from
        // running with an empty parameter holder.
        ASSERT_NE(list, nullptr);
        Holder.LoadFromStream(list.get());
    }
    // Puts measured values into the engine the way a device would: the request for command 141
    // goes out first, then the reply built from aReply is fed in. A failed ASSERT here leaves this
    // helper but not the calling test, which then goes on with an engine that has no values.
    void Answer141(const TReply141 &aReply)
    {
        ASSERT_TRUE(Engine->RdDeviceVariablesExt_LNG_CMD141());
        ASSERT_EQ(ReplyLong(*Engine, 141, Reply141Data(aReply)), cerr_OK);
    }
    static void Shot(QWidget *aWidget, const char *aName)
    {
        // Without the environment variable nothing is drawn or written. The result of save is not
        // looked at, so a folder that cannot be written does not fail a test.
        if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty())
            aWidget->grab().save(dir + QStringLiteral("/lng700_%1.png").arg(QString::fromLatin1(aName)));
    }
};

using LNG700ProgWindow = TWindowFixture;
using LNG700MeasAndTrend = TWindowFixture;

// Takes the texts in index order, so comparing the list checks the order of the entries as well as
// their wording. Other tests rely on the index.
QStringList Items(const QComboBox *aCombo)
{
    QStringList items;
    for (int i = 0; i < aCombo->count(); ++i)
        items << aCombo->itemText(i);
    return items;
}

} // namespace

TEST_F(LNG700ProgWindow, TheModeListFollowsTheFirmwareAndTheVersionTextIsBuiltFromP97AndP96)
{
    // Set before Create, because the mode list is checked straight after construction, with no
    // update call between. Firmware 212 gives three modes, and 213 adds "Minimum" as the fourth.
    Engine->SetParam(97, 212);
    std::unique_ptr<THARTOstLNG700_2WirePrgWForm> w(
        THARTGenericPrgWForm::Create<THARTOstLNG700_2WirePrgWForm>(Engine.get(), &Holder, 0));
    EXPECT_EQ(w->windowTitle().left(17), QStringLiteral("LNG700 - GLENTIRA"));
    const QComboBox *modes = w->MeasureConfigFrame()->MeasureModeCombo();
    EXPECT_EQ(Items(modes), (QStringList{"Average", "Selected Sensor", "Maximum"}));

    Engine->SetParam(97, 213);
    // SetParam changes the engine's value; this call then makes the open window take it over. The
    // combo box pointer fetched earlier is still used afterwards, so the update has to refill the
    // same box and not replace it.
    w->UpdateParameterItem(97);
    EXPECT_EQ(Items(modes), (QStringList{"Average", "Selected Sensor", "Maximum", "Minimum"}));
    EXPECT_EQ(w->DeviceInfoBox()->DeviceSW_Version(), QStringLiteral("0:2.13 ()"));
    // Until parameter 96 is known the parentheses stay empty. The value 1234 then shows as 3.4,
    // its last two digits, while 213 shows as 2.13.
    Engine->SetParam(96, 1234);
    w->UpdateParameterItem(96);
    EXPECT_EQ(w->DeviceInfoBox()->DeviceSW_Version(), QStringLiteral("0:2.13 (3.4)"));
    // A new firmware value must replace just its own part of the text: 2.13 becomes 2.14 and the
    // (3.4) stays.
    Engine->SetParam(97, 214);
    w->UpdateParameterItem(97);
    EXPECT_EQ(w->DeviceInfoBox()->DeviceSW_Version(), QStringLiteral("0:2.14 (3.4)"));
}

TEST_F(LNG700ProgWindow, BothRegisteredWindowsShowTheFamilysDevicePicture)
{
    // Has to exist before the registration in the next line, so that the window classes are
    // registered while the guard is in force.
    const devicetest::TRegistrationGuard windows(devicetest::TRegistrationGuard::EmptyFactoryAndHooks);
    RegisterLNG700UiWindows();
    const QImage picture = PictureFromResource(QStringLiteral("LNG700Device")).toImage();
    // Checked first, because two null images compare equal and a missing resource would otherwise
    // pass the comparison in the loop.
    EXPECT_FALSE(picture.isNull());
    for (const QString &name :
         {TDev_HartOstLNG700_2Wire::ProgWindowName(), TDev_HartOstLNG700_3Wire::ProgWindowName()}) {
        SCOPED_TRACE(name.toStdString());
        std::unique_ptr<IDevProgWindow> w(
            TDevWindowFactory::Make(TDevWindowFactory::Instance().ProgWins, name, Engine.get(), 0, 0, &Holder));
        // The factory returns the general window interface. The cast proves that both the two-wire
        // and the three-wire window derive from the family's common form, which is what gives
        // access to the device info box.
        auto *form = dynamic_cast<THARTOstLNG700PrgWForm *>(w.get());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->DeviceInfoBox()->DevicePicture().toImage(), picture);
    }
}

TEST(LNG700VersionTexts, ACardAndFirmwareParts)
{
    struct Case
    {
        const char *Before;
        int Param;
        double Value;
        const char *After;
    };
    // Each function replaces its own part and keeps the other, so the two values may arrive in
    // either order. With an empty text, 1234 gives " (3.4)", whose leading space stays; 213 then
    // goes in front and gives "0:2.13 (3.4)". A text in another shape, such as "0212", is dropped
    // and leaves empty parentheses.
    const Case cases[] = {
        {"", 96, 1234, " (3.4)"},
        {"0:2.13 ()", 96, 1234, "0:2.13 (3.4)"},
        {" (3.4)", 97, 213, "0:2.13 (3.4)"},
        {"0212", 97, 213, "0:2.13 ()"},
    };
    for (const Case &c : cases) {
        const QString before = QString::fromUtf8(c.Before);
        const QString after = c.Param == 96 ? THARTOstLNG700_2WirePrgWForm::VersionTextWithACard(before, c.Value)
                                            : THARTOstLNG700_2WirePrgWForm::VersionTextWithFirmware(before, c.Value);
        EXPECT_EQ(after, QString::fromUtf8(c.After)) << c.Before;
    }
}

TEST_F(LNG700ProgWindow, TheFillShowsTheContainerAndAUserChoiceMarksTheParameter)
{
    Engine->SetParam(97, 213);
    // Parameter 1 is shown by its value as the index, but parameter 3 counts sensors from one: its
    // value 2 is expected at index 1 of the sensor box.
    Holder.Parameters()->SetPValue(1, 1);
    Holder.Parameters()->SetPValue(3, 2);
    Holder.Parameters()->SetPValue(12, 12); // error indication 2, generator "Manual"
    Holder.Parameters()->SetPValue(20, 30);
    for (int p : {1, 3, 12, 20})
        Holder.Parameters()->SetPChangedOKAndClearCheckedState(uint16_t(p));
    std::unique_ptr<THARTOstLNG700_2WirePrgWForm> w(
        THARTGenericPrgWForm::Create<THARTOstLNG700_2WirePrgWForm>(Engine.get(), &Holder, 0));
    w->UpdateDeviceAllFields();
    TMeasureConfigFrame_LNG700_2Wire *config = w->MeasureConfigFrame();
    EXPECT_EQ(config->MeasureModeCombo()->currentIndex(), 1);
    EXPECT_EQ(config->SelectedSensorCombo()->currentIndex(), 1);
    EXPECT_EQ(w->OutputsFrame()->ErrorIndication_Combobox->currentIndex(), 2);
    EXPECT_EQ(w->OutputsFrame()->CurrentGeneratorMode_ItemIndex(), 1);
    EXPECT_EQ(w->MeasureOptimalizeFrame()->GetDampingTime(), 30);
    EXPECT_FALSE(Holder.Parameters()->GetPCheckedState(3));

    config->SelectedSensorCombo()->setCurrentIndex(2);
    // Qt sends activated for a choice by the user and not for setCurrentIndex, so the test emits
    // it by hand. Index 2 must arrive in the container as sensor 3, with the parameter marked.
    emit config->SelectedSensorCombo()->activated(2);
    float p3 = 0;
    ASSERT_TRUE(Holder.Parameters()->GetPValue(3, p3));
    EXPECT_EQ(p3, 3.0f);
    EXPECT_TRUE(Holder.Parameters()->GetPCheckedState(3));
    w->resize(820, 560);
    // Tree items are numbered from 1, and the first number without an item ends the loop.
    // Selecting every page also shows that each can be opened, even when no pictures are taken.
    for (int item = 1; w->TreeItemAt(item); ++item) {
        w->SelectTreeItem(item);
        Shot(w.get(), QStringLiteral("prog2_item%1").arg(item).toLatin1().constData());
    }
}

TEST_F(LNG700ProgWindow, TheThreeWireWindowHasNoMeasurementConfiguration)
{
    std::unique_ptr<THARTOstLNG700_3WirePrgWForm> w(
        THARTGenericPrgWForm::Create<THARTOstLNG700_3WirePrgWForm>(Engine.get(), &Holder, 0));
    EXPECT_EQ(w->MeasureConfigFrame(), nullptr);
    EXPECT_NE(w->OutputsFrame(), nullptr);
    // Parameter 2 holds the unit choice; the value 1 must reach the label beside the 4 mA field as
    // °F once the fields are updated.
    Holder.Parameters()->SetPValue(2, 1);
    w->UpdateDeviceAllFields();
    EXPECT_EQ(w->OutputsFrame()->Unit4mALabel->text(), QStringLiteral("°F"));
    w->resize(820, 560);
    for (int item = 1; w->TreeItemAt(item); ++item) {
        w->SelectTreeItem(item);
        Shot(w.get(), QStringLiteral("prog3_item%1").arg(item).toLatin1().constData());
    }
}

TEST_F(LNG700MeasAndTrend, TheTrendHasOneInactiveSeriesPerSensorInPaletteOrder)
{
    // The reply comes before the window is built, since the number of sensor series is expected to
    // be right at construction: four sensors in the reply give four series.
    Answer141({0, 0, 0, 4, 32, {100, 200, 300, 400}});
    std::unique_ptr<THARTOstLNG700_2WireTrendWindow> w(
        NewObject<THARTOstLNG700_2WireTrendWindow>(Engine.get(), 0, 0));
    TChart *chart = w->TrendChart();
    ASSERT_EQ(chart->SeriesCount(), 6);
    const TColor colours[] = {clBlack, clMaroon, clGreen, clOlive};
    for (int n = 1; n <= 4; ++n) {
        // Two series come before the sensors, so sensor n sits at index n + 1: sensor 1 at 2 and
        // sensor 4 at 5, six series in all. The number is padded to two digits, as in Sensor_01.
        const TChartSeries *s = chart->Series(n + 1);
        EXPECT_EQ(s->Name(), QStringLiteral("Sensor_%1").arg(n, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(s->Color(), colours[n - 1]);
        EXPECT_FALSE(s->Active());
    }
    EXPECT_TRUE(w->Action_ShowAllSensors->isEnabled());
    w->Action_ShowAllSensors->trigger();
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(chart->Series(n + 1)->Active());
    EXPECT_TRUE(chart->Series(0)->Active());
    // Fewer sensors remove the surplus series and keep the two in front: 2 + 2 = 4, with Sensor_02
    // last at index 3. With no sensors the action has nothing to show and must be disabled.
    w->SetSensorSeriesNum(2);
    ASSERT_EQ(chart->SeriesCount(), 4);
    EXPECT_EQ(chart->Series(3)->Name(), QStringLiteral("Sensor_02"));
    w->SetSensorSeriesNum(0);
    EXPECT_FALSE(w->Action_ShowAllSensors->isEnabled());
    EXPECT_EQ(THARTOstLNG700_2WireTrendWindow::SensorSeriesColor(15), RGBToColor(0xA6, 0xCA, 0xF0));
}

TEST_F(LNG700MeasAndTrend, TheMeasurementWindowsCheckBoxSwitchesTheSensorsAndTheWidth)
{
    Answer141({0, 0x0001, 0, 6, 32, {100, 200, 300, 400, 500, 600}});
    auto *w = new THARTOstLNG700_2WireMeasWForm(Engine.get(), 0, 0, 0, 0, 300, 200);
    std::unique_ptr<THARTOstLNG700_2WireMeasWForm> owned(w);
    // The window is made with plain new here, so the test runs this second construction step
    // itself before it uses the window.
    w->AfterConstruction();
    // isVisible is true for a child widget just when its parents are shown too, so without this
    // call the checks on the sensor frame would fail even with the box checked.
    w->show();
    w->UpdateMeasValueInWindow();
    EXPECT_FALSE(w->TempSensorsFrame()->isVisible());
    // The given widths, unless the panel's rows need more on this screen's font.
    const auto width = [w](int aGiven) { return std::max(aGiven, w->LeftPanel()->layout()->minimumSize().width()); };
    EXPECT_EQ(w->LeftPanel()->width(), width(266));
    w->ShowAllTempSensor_CheckBox->setChecked(true);
    EXPECT_TRUE(w->TempSensorsFrame()->isVisible());
    EXPECT_EQ(w->LeftPanel()->width(), width(508));
    EXPECT_EQ(w->TempSensorsFrame()->TempSensorNum(), 6);
    w->SetDeviceInfoBoxOn(true);
    // Carries out the pending layout at once. Otherwise the info box could still be at its old
    // position when its x is compared with the panel's right edge.
    w->layout()->activate();
    EXPECT_GE(w->EszkozInfo->x(), w->LeftPanel()->x() + w->LeftPanel()->width());
    Shot(w, "meas_all");
    w->ShowAllTempSensor_CheckBox->setChecked(false);
    EXPECT_FALSE(w->TempSensorsFrame()->isVisible());
    EXPECT_EQ(w->LeftPanel()->width(), width(266));
    // The expected width can grow with the font, so this fixed bound also shows that the panel
    // really became narrower again.
    EXPECT_LT(w->LeftPanel()->width(), 508);
}

// The current line shows the loop current and the output's percent of range the device
// reports beside it (command 141), not a percent no command of the window's polling fills.
TEST_F(LNG700MeasAndTrend, TheCurrentLineShowsTheOutputPercentTheDeviceReports)
{
    TReply141 reply{0, 0, 0, 2, 32, {100, 200}};
    // The two percentages differ so that the line cannot pass with the wrong one. The output
    // percentage also fits the current on a 4 to 20 mA loop: (10.4 - 4) / 16 = 0.4, or 40 %.
    reply.Current = 10.4f;
    reply.SensorPercent = 30;
    reply.OutputPercent = 40;
    Answer141(reply);
    auto *w = new THARTOstLNG700_2WireMeasWForm(Engine.get(), 0, 0, 0, 0, 300, 200);
    std::unique_ptr<THARTOstLNG700_2WireMeasWForm> owned(w);
    w->AfterConstruction();
    w->UpdateMeasValueInWindow();
    EXPECT_EQ(w->CurrentValueStaticText->text(), QStringLiteral("10.40 mA, 40.00 %"));
}

TEST(LNG700StatusWindow, BitsCarryTheirNamesAndColours)
{
    hartnettest::TNetFixture fix(false);
    auto w = std::make_unique<TOstLNG700DeviceStatusANDErrorForm>(&fix.Net, 0, 0);
    w->AfterConstruction();
    // A row's index in the list is the number of the bit it stands for, which the colour checks
    // below depend on.
    EXPECT_EQ(w->ErrorList()->item(8)->text(), QStringLiteral("Sensor Zero address"));
    EXPECT_EQ(w->StatusList()->item(13)->text(), QStringLiteral("Device is Calibration mode"));
    // The first word holds the errors and the second the status bits. 0x0100 is bit 8, so row 8
    // turns yellow and row 0 stays unpainted.
    w->ShowDeviceStatusAndErrors(THART_ERRSTAT{0x0100, 0});
    EXPECT_EQ(w->ErrorList()->PaintedColor(8), clYellow);
    EXPECT_EQ(w->ErrorList()->PaintedColor(0), clNone);
    // 0x8001 sets bits 15 and 0. Bit 15 stays unpainted although it is set, bit 0 is red, and
    // 0x2000 paints status row 13 lime.
    w->ShowDeviceStatusAndErrors(THART_ERRSTAT{0x8001, 0x2000});
    EXPECT_EQ(w->ErrorList()->PaintedColor(15), clNone);
    EXPECT_EQ(w->ErrorList()->PaintedColor(0), clRed);
    EXPECT_EQ(w->StatusList()->PaintedColor(13), clLime);
}
