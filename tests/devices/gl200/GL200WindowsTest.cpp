// The GL200 windows offscreen: the measurement window's values and level status.

#include "GL200EngineFixture.h"

#include "DevHartOstGL200.h"
#include "GL200UiWindows.h"
#include "HARTGenMBlock.h"
#include "HARTOstGL200MeasWForm.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace gl200test;

namespace {

// The measurement window of an engine whose last command 48 reported aLevelByte.
struct TGL200MeasWin
{
    TGL200Engine Device;
    std::unique_ptr<THARTOstGL200MeasWForm> Form;

    explicit TGL200MeasWin(uint8_t aLevelByte)
    {
        EXPECT_TRUE(Device.Engine->RdAllAdditionalTransmitteStatus());
        EXPECT_EQ(Device.Reply(48, Bytes({0, 0, 0, 0, 0, 0, aLevelByte})), cerr_OK);
        THART_GenericMeasBlock *block = Device.Engine->MeasBlock();
        block->SetPV(1234.5678f);
        block->SetCurrent(12.3456f);
        block->SetSV(1.0f);
        Form = std::make_unique<THARTOstGL200MeasWForm>(Device.Engine.get(), 0, 0, 0, 0, 512, 275);
        Form->AfterConstruction();
        Form->UpdateMeasValueInWindow();
    }
};

} // namespace

TEST(GL200MeasWindow, TheLevelStatusNamesItsBitsInOrderAndALostLevelTurnsThePrimaryValueYellow)
{
    struct C
    {
        uint8_t Byte;
        const char *Text;
        TColor Color;
    };
    // Bit 0 Tank Full, bit 1 Tank Empty, bit 2 Level Lost.
    for (const C &c : {C{0x00, "", clBtnFace}, C{0x05, "Level Lost, Tank Full", clYellow},
                       C{0x02, "Tank Empty", clBtnFace}, C{0x07, "Level Lost, Tank Full, Tank Empty", clYellow}}) {
        SCOPED_TRACE(c.Byte);
        TGL200MeasWin w(c.Byte);
        EXPECT_EQ(w.Form->StatusStaticText->text(), QLatin1String(c.Text));
        EXPECT_EQ(w.Form->PrimaryValueStaticText->toolTip(), QLatin1String(c.Text));
        EXPECT_EQ(w.Form->PrimaryValueColor(), c.Color);
    }
}

TEST(GL200MeasWindow, ValuesShowWithThreeDecimalsAndTheCurrentWithTwo)
{
    TGL200MeasWin w(0);
    EXPECT_TRUE(w.Form->PrimaryValueStaticText->text().startsWith(QStringLiteral("1234.568 ")))
        << w.Form->PrimaryValueStaticText->text().toStdString();
    EXPECT_EQ(w.Form->CurrentValueStaticText->text(), QStringLiteral("12.35 mA"));
    EXPECT_TRUE(w.Form->SECVALStaticText->text().startsWith(QStringLiteral("1.000 ")));
    EXPECT_FALSE(w.Form->LastUpdateValueLabel->text().isEmpty());
}

TEST(GL200MeasWindow, TheRegisteredMakerShowsTheWindowForTheController)
{
    RegisterGL200UiWindows();
    TGL200Engine device;
    IDevMeasWindow *window = TDevWindowFactory::Make(TDevWindowFactory::Instance().MeasWins,
                                                     TDev_HartOstGL200::MeasWindowName(), device.Engine.get(), 0, 0,
                                                     10, 10, 512, 275);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(dynamic_cast<THARTOstGL200MeasWForm *>(window), nullptr);
    EXPECT_TRUE(window->Showing());
    delete window;
    TDevWindowFactory::Instance() = TDevWindowFactory{};
}
