// The KMQ700's own frames and windows: the outputs page without the pulse constant and
// with the window comparator's diagrams, the level by the KMQ700's mode, and the status
// window's colours over the maker's bit texts.

#include "Chart.h"
#include "DevHartWindows.h"
#include "ChartSeries.h"
#include "HARTOstKMQ700.h"
#include "KMQ700DeviceData.h"
#include "KMQ700Frames.h"
#include "KMQ700UiWindows.h"
#include "KMQ700Windows.h"
#include "Kx700ProUiWindows.h"
#include "MyBaseControlForDTM.h"
#include "ScreenshotHelper.h"
#include "StatusBitCheckList.h"

#include <QLabel>
#include <QListWidgetItem>
#include <QLocale>

#include <gtest/gtest.h>

namespace kmq700framestest {

TEST(KMQ700OutputsFrame, HasNoPulseConstantAndShowsTheWindowComparatorsDiagrams)
{
    TOutputsFrameKMQ700 frame;
    EXPECT_EQ(frame.RelayPulseFactorValue(), nullptr);
    EXPECT_EQ(frame.findChild<QWidget *>(QStringLiteral("RelayPulseFactorValue")), nullptr);
    EXPECT_EQ(frame.RecoveryMode(), nullptr);
    EXPECT_EQ(frame.RelayDelayTimeValue(), nullptr);
    ASSERT_NE(frame.RelayPulseFactorUnits(), nullptr);
    // The value names of the model stand here: the frame keeps them.
    frame.RelayModeValue()->ValueComboBox()->SetItems(
        {QStringLiteral("Primary value (PV)=0"), QStringLiteral("Relay is de-energised in case of Echo Loss=1"),
         QStringLiteral("Relay is energised in case of Echo Loss =2"), QStringLiteral("FLOW pulse=3")});
    frame.RelayFunctionValue()->ValueComboBox()->SetItems(
        {QStringLiteral("Hysteresis=0"), QStringLiteral("Window comparator=1")});
    struct TCase
    {
        int Mode;
        int Function;
        double EN;
        const char *Picture;
    };
    const TCase cases[] = {{0, 0, 5, "Kx700ReleFunkcio_01"}, {0, 0, 3, "Kx700ReleFunkcio_02"},
                           {0, 1, 5, "Kx700ReleFunkcio_03"}, {0, 1, 3, "Kx700ReleFunkcio_04"},
                           {3, 1, 5, "Kx700ReleFunkcio_07"}, {1, 1, 5, ""},
                           {2, 0, 5, ""}};
    frame.RelayParamValueDen()->ValueSpinEdit()->SetValue(4);
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Mode << " " << c.Function << " " << c.EN);
        frame.RelayParamValueEn()->ValueSpinEdit()->SetValue(c.EN);
        frame.RelayFunctionValue()->ValueComboBox()->setCurrentIndex(c.Function);
        frame.RelayModeValue()->ValueComboBox()->setCurrentIndex(c.Mode);
        frame.RelayModeValueValueObjChange();
        EXPECT_EQ(frame.RelayDiagramShown(), QLatin1String(c.Picture));
    }
}

TEST(KMQ700MeasWindow, InLevelModeShowsThePrimaryValueAsTheLevel)
{
    QLocale::setDefault(QLocale::c());
    std::unique_ptr<THART_OstKMQ700> engine(NewObject<THART_OstKMQ700>(nullptr));
    THART_OstGenericMeasBlock *block = engine->GetMeasBlock();
    block->SetPVUnit(QStringLiteral("m"));
    block->SetPV(4.25f);
    block->SetLEVUnitANDUnitCode(QStringLiteral("m"), 45);
    block->SetLEV(3.2f);
    THARTOstKMQ700MeasWForm window(engine.get(), 0, 4, 0, 0, 420, 360);
    window.AfterConstruction();
    const std::pair<uint8_t, const char *> cases[] = {{1, "4.2500 m"}, {0, "3.2000 m"}};
    for (const auto &[mode, level] : cases) {
        block->SetES({0, uint16_t(0x4000 | mode)});
        window.UpdateMeasValueInWindow();
        EXPECT_EQ(window.LevelValueStaticText->text(), QLatin1String(level)) << int(mode);
    }
    testutil::GrabIfAsked(&window, QStringLiteral("kmq700-meas-window.png"));
}

TEST(KMQ700StatusWindow, KeepsTheMakersTextsInTheKx700ProColours)
{
    TOstGenDeviceStatusANDErrorForm maker(nullptr, 0, 4);
    maker.AfterConstruction();
    TOstKMQ700DeviceStatusANDErrorForm form(nullptr, 0, 4);
    form.AfterConstruction();
    form.ShowDeviceStatusAndErrors({0xFFFF, 0xFFFF});
    for (int bit = 0; bit < 16; ++bit) {
        SCOPED_TRACE(bit);
        EXPECT_EQ(form.ErrorList()->item(bit)->text(), maker.ErrorList()->item(bit)->text());
        EXPECT_EQ(form.StatusList()->item(bit)->text(), maker.StatusList()->item(bit)->text());
        EXPECT_EQ(form.ErrorList()->PaintedColor(bit), bit < 8 ? clRed : bit < 14 ? clYellow : clNone);
    }
    EXPECT_EQ(form.ErrorList()->item(7)->text(), QStringLiteral("AC COM.  Error"));
    EXPECT_EQ(form.StatusList()->item(15)->text(), QStringLiteral("Com Mode 3"));
    testutil::GrabIfAsked(&form, QStringLiteral("kmq700-status-window.png"));
}

TEST(KMQ700TrendWindow, IsTheKx700ProsWithTheExtraSeriesAlwaysThere)
{
    std::unique_ptr<THART_OstKMQ700> engine(NewObject<THART_OstKMQ700>(nullptr));
    std::unique_ptr<THARTOstKMQ700TrendWindow> w(NewObject<THARTOstKMQ700TrendWindow>(engine.get(), 0, 4));
    ASSERT_EQ(w->TrendChart()->SeriesCount(), 5);
    EXPECT_EQ(w->TrendChart()->Series(3)->Name(), QStringLiteral("Series_TOT1"));
    EXPECT_EQ(w->TrendChart()->Series(4)->Name(), QStringLiteral("Series_Ampl"));
    testutil::GrabIfAsked(w.get(), QStringLiteral("kmq700-trend-window.png"));
}

TEST(Kx700ProAndKMQ700UiWindows, TheDeviceObjectsFindTheirSmallWindowsByClassName)
{
    RegisterKx700ProUiWindows();
    RegisterKMQ700UiWindows();
    const TDevWindowFactory &factory = TDevWindowFactory::Instance();
    for (const char *family : {"Kx700Pro", "KMQ700"}) {
        SCOPED_TRACE(family);
        const QString name = QLatin1String(family);
        EXPECT_TRUE(factory.MeasWins.contains(QStringLiteral("THARTOst%1MeasWForm").arg(name)));
        EXPECT_TRUE(factory.TrendWins.contains(QStringLiteral("THARTOst%1TrendWindow").arg(name)));
        EXPECT_TRUE(factory.StatusWins.contains(QStringLiteral("TOst%1DeviceStatusANDErrorForm").arg(name)));
        EXPECT_TRUE(factory.EchoMapWins.contains(QStringLiteral("T%1EchoListMapWForm").arg(name)));
    }
}

} // namespace kmq700framestest
