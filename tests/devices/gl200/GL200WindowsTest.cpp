// The GL200 windows offscreen: the measurement window's values and level status; the
// status window's lists, colours, collapse-all rules and refresh; the markers window's
// samples.

#include "../DeviceRegistryGuard.h"
#include "GL200EngineFixture.h"

#include "DevHartOstGL200.h"
#include "GL200UiWindows.h"
#include "HARTGenMBlock.h"
#include "HARTOstGL200MeasWForm.h"
#include "OstGL200DeviceStatusANDErrorForm.h"
#include "OstGL200MarkersForm.h"
#include "Chart.h"
#include "ChartSeries.h"
#include "SeriesAndAxisSettings.h"
#include "RollOutSection.h"
#include "StatusBitCheckList.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace gl200test;

namespace {

// The measurement window of an engine whose last command 48 reported aLevelByte.
struct TGL200MeasWin
{
    // Declared before Form so that it is destroyed after it: the form is built on a raw pointer to
    // this engine.
    TGL200Engine Device;
    std::unique_ptr<THARTOstGL200MeasWForm> Form;

    // The level status is the seventh byte of the command 48 answer; the six groups before it stay
    // zero.
    explicit TGL200MeasWin(uint8_t aLevelByte)
    {
        // The read must be started before Reply can answer it as command 48.
        EXPECT_TRUE(Device.Engine->RdAllAdditionalTransmitteStatus());
        EXPECT_EQ(Device.Reply(48, Bytes({0, 0, 0, 0, 0, 0, aLevelByte})), cerr_OK);
        THART_GenericMeasBlock *block = Device.Engine->MeasBlock();
        block->SetPV(1234.5678f);
        block->SetCurrent(12.3456f);
        block->SetSV(1.0f);
        Form = std::make_unique<THARTOstGL200MeasWForm>(Device.Engine.get(), 0, 0, 0, 0, 512, 275);
        // make_unique runs only the constructor, so this second step is called by hand before the
        // window is used.
        Form->AfterConstruction();
        Form->UpdateMeasValueInWindow();
    }
};

} // namespace

TEST(GL200MeasWindow, TheLevelStatusNamesItsBitsInOrderAndALostLevelTurnsThePrimaryValueYellow)
{
    struct C
    {
        // The case values are command 48's level byte: 0x05 sets bits 0 and 2, 0x07 sets all
        // three.
        uint8_t Byte;
        // Level Lost comes first although it is the highest bit, then bits 0 and 1 follow in
        // order.
        const char *Text;
        // Bit 2 alone decides the colour: 0x02 has a text to show but keeps the plain face colour.
        TColor Color;
    };
    // Bit 0 Tank Full, bit 1 Tank Empty, bit 2 Level Lost.
    for (const C &c : {C{0x00, "", clBtnFace}, C{0x05, "Level Lost, Tank Full", clYellow},
                       C{0x02, "Tank Empty", clBtnFace}, C{0x07, "Level Lost, Tank Full, Tank Empty", clYellow}}) {
        SCOPED_TRACE(c.Byte);
        // A new engine and window for each case, so no text or colour carries over from the
        // previous byte.
        TGL200MeasWin w(c.Byte);
        EXPECT_EQ(w.Form->StatusStaticText->text(), QLatin1String(c.Text));
        EXPECT_EQ(w.Form->PrimaryValueStaticText->toolTip(), QLatin1String(c.Text));
        EXPECT_EQ(w.Form->PrimaryValueColor(), c.Color);
    }
}

TEST(GL200MeasWindow, ValuesShowWithThreeDecimalsAndTheCurrentWithTwo)
{
    TGL200MeasWin w(0);
    // 1234.5678 rounds to 1234.568. Only the start is compared, up to the space, which leaves the
    // unit open.
    EXPECT_TRUE(w.Form->PrimaryValueStaticText->text().startsWith(QStringLiteral("1234.568 ")))
        << w.Form->PrimaryValueStaticText->text().toStdString();
    EXPECT_EQ(w.Form->CurrentValueStaticText->text(), QStringLiteral("12.35 mA"));
    EXPECT_TRUE(w.Form->SECVALStaticText->text().startsWith(QStringLiteral("1.000 ")));
    EXPECT_FALSE(w.Form->LastUpdateValueLabel->text().isEmpty());
}

TEST(GL200MeasWindow, TheRegisteredMakerShowsTheWindowForTheController)
{
    // Stands before the registration below and lasts to the end of the test, so the makers are
    // registered within its scope.
    const devicetest::TRegistrationGuard windows(devicetest::TRegistrationGuard::EmptyFactory);
    RegisterGL200UiWindows();
    TGL200Engine device;
    IDevMeasWindow *window = TDevWindowFactory::Make(TDevWindowFactory::Instance().MeasWins,
                                                     TDev_HartOstGL200::MeasWindowName(), device.Engine.get(), 0, 0,
                                                     10, 10, 512, 275);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(dynamic_cast<THARTOstGL200MeasWForm *>(window), nullptr);
    EXPECT_TRUE(window->Showing());
    // The test deletes the window itself, and does so before the engine it was made for goes out
    // of scope.
    delete window;
}

namespace {

// The status window on an engine whose command 48 reported aBytes.
struct TGL200StatusWin
{
    TGL200Engine Device;
    std::unique_ptr<TOstGL200DeviceStatusANDErrorForm> Form;

    explicit TGL200StatusWin(const QByteArray &aBytes)
    {
        Form = std::make_unique<TOstGL200DeviceStatusANDErrorForm>(nullptr, 0, 0);
        Form->AfterConstruction();
        // The holder is attached before the first reply, so the ticks have to arrive through the
        // holder's update and not from values already there.
        Form->SetAdditionalStatus(Device.Engine->GetAdditionalTransmitterStatusAndErrorGL200());
        Reply(aBytes);
    }
    // Can be called again on the same window: each call is one complete read, request first and
    // then answer, and so one more update of the holder.
    void Reply(const QByteArray &aBytes) const
    {
        EXPECT_TRUE(Device.Engine->RdAllAdditionalTransmitteStatus());
        EXPECT_EQ(Device.Reply(48, aBytes), cerr_OK);
    }
};

// Groups count from 0 in the order of the answer's bytes, so this is the sixth byte.
constexpr int WarningsGroup = 5;

} // namespace

TEST(GL200StatusWindow, EachGroupTicksItsBitsAtEveryUpdateOfTheHolder)
{
    // Seven different values, one for each group, so a list that reads its neighbour's byte fails
    // the comparison.
    TGL200StatusWin w(Bytes({0x20, 0x03, 0x0F, 0x07, 0x02, 0x01, 0x05}));
    // The loops below index seven groups, so a wrong count has to end the test here.
    ASSERT_EQ(w.Form->RollOutCount(), 7);
    const uint32_t expected[] = {0x20, 0x03, 0x0F, 0x07, 0x02, 0x01, 0x05};
    for (int g = 0; g < 7; ++g) {
        EXPECT_EQ(w.Form->CheckList(g)->Bits(), expected[g]) << g;
    }
    EXPECT_EQ(w.Form->RollOut(0)->Caption(), QStringLiteral("Hardware error"));
    EXPECT_EQ(w.Form->CheckList(6)->item(2)->text(), QStringLiteral("Level Lost"));
    // An update must also take ticks away: the same lists go back to zero without a new window.
    w.Reply(Bytes({0, 0, 0, 0, 0, 0, 0}));
    for (int g = 0; g < 7; ++g) {
        EXPECT_EQ(w.Form->CheckList(g)->Bits(), 0u) << g;
    }
}

TEST(GL200StatusWindow, ACollapsedRollOutWithATickedItemShowsItsAlarmColourUntilExpanded)
{
    // Ticks one item each in groups 0, 5 and 6; group 1 stays empty as the counterexample.
    TGL200StatusWin w(Bytes({0x01, 0, 0, 0, 0, 0x01, 0x04}));
    TRollOutSection *warnings = w.Form->RollOut(WarningsGroup);
    // The tick is already there, but an expanded section keeps the plain colour.
    EXPECT_EQ(warnings->HeaderColor(), clBtnFace);
    warnings->SetCollapsed(true);
    EXPECT_EQ(warnings->HeaderColor(), clYellow);
    warnings->SetCollapsed(false);
    EXPECT_EQ(warnings->HeaderColor(), clBtnFace);
    struct C
    {
        int Group;
        TColor Collapsed;
    };
    // Hardware red, voltage nothing ticked, level green.
    for (const C &c : {C{0, clRed}, C{1, clBtnFace}, C{6, clGreen}}) {
        w.Form->RollOut(c.Group)->SetCollapsed(true);
        EXPECT_EQ(w.Form->RollOut(c.Group)->HeaderColor(), c.Collapsed) << c.Group;
    }
    // A tick that comes while collapsed colours it too.
    w.Reply(Bytes({0, 0x02, 0, 0, 0, 0, 0}));
    // Group 1 is still collapsed from the loop and now has bit 1 set, so it turns red; group 0 is
    // collapsed too but lost its tick, so its colour goes back.
    EXPECT_EQ(w.Form->RollOut(1)->HeaderColor(), clRed);
    EXPECT_EQ(w.Form->RollOut(0)->HeaderColor(), clBtnFace);
}

TEST(GL200StatusWindow, CollapseAllFollowsTheRollOutsBothWaysWithoutClickEchoes)
{
    TGL200StatusWin w(Bytes({0, 0, 0, 0, 0, 0, 0}));
    QCheckBox *all = w.Form->CollapseAllCheckBox();
    // Qt emits clicked for a user's click or click(), not for setChecked(), so the spy tells the
    // two apart.
    QSignalSpy clicks(all, &QCheckBox::clicked);
    for (int g = 0; g < 7; ++g) {
        // Checked before each collapse: with 0 to 6 sections collapsed the box stays clear, and
        // only the seventh ticks it.
        EXPECT_FALSE(all->isChecked()) << g;
        w.Form->RollOut(g)->SetCollapsed(true);
    }
    EXPECT_TRUE(all->isChecked());
    w.Form->RollOut(3)->SetCollapsed(false);
    EXPECT_FALSE(all->isChecked());
    EXPECT_EQ(clicks.count(), 0);
    // The box is clear and only section 3 is expanded, so this click ticks the box and must
    // collapse that one too.
    all->click();
    for (int g = 0; g < 7; ++g) {
        EXPECT_TRUE(w.Form->RollOut(g)->Collapsed()) << g;
    }
    all->click();
    for (int g = 0; g < 7; ++g) {
        EXPECT_FALSE(w.Form->RollOut(g)->Collapsed()) << g;
    }
    EXPECT_FALSE(all->isChecked());
}

TEST(GL200StatusWindow, RefreshFollowsTheEnabledStateAndAsksForTheDevicesStatus)
{
    TGL200StatusWin w(Bytes({0, 0, 0, 0, 0, 0, 0}));
    int asked = 0;
    w.Form->SetOnRefreshEvent([&](int32_t, int32_t) { ++asked; });
    // Disabled first, so that the enabling below is a real change whatever state the window
    // started in.
    w.Form->SetRefreshEnabled(false);
    EXPECT_FALSE(w.Form->RefreshButton()->isEnabled());
    w.Form->SetRefreshEnabled(true);
    // click() does nothing on a disabled button, so without this check a failed enabling would
    // show up only as a missing request.
    ASSERT_TRUE(w.Form->RefreshButton()->isEnabled());
    w.Form->RefreshButton()->click();
    EXPECT_EQ(asked, 1);
}

TEST(GL200MarkersWindow, OneMarkerPerNamedStatusBitCollectsOneSampleAtEachCompletedUpdate)
{
    TGL200Engine device;
    std::unique_ptr<TOstGL200MarkersForm> form(NewObject<TOstGL200MarkersForm>(nullptr, 0, 0));
    TAdditionalTransmitterStatusAndErrorGL200 *holder = device.Engine->GetAdditionalTransmitterStatusAndErrorGL200();
    // Attached before any reply, so that both updates below are collected as samples.
    form->SetStatusANDErrorFields(holder);
    const TSeriesAndAxisSettingsItems *items = form->SeriesAndAxisSettingsHolder()->SeriesAndAxisSettings();
    // One term for each status group, 23 in all. Warnings start at 6+4+4+3+2 = 19 and the level
    // bits at 20, which gives the item numbers used below.
    ASSERT_EQ(items->Count(), 6 + 4 + 4 + 3 + 2 + 1 + 3);
    // The first warning marker: "First Start", byte 5 bit 0; the last: "Level Lost".
    EXPECT_EQ(items->GetItem(19)->SeriesSettings()->Title(), QStringLiteral("First Start"));
    EXPECT_EQ(items->GetItem(19)->ByteID(), 5);
    EXPECT_EQ(items->GetItem(22)->SeriesSettings()->Title(), QStringLiteral("Level Lost"));
    EXPECT_EQ(items->GetItem(22)->BitID(), 2);
    for (const QByteArray &reply : {Bytes({0x01, 0, 0, 0, 0, 0x01, 0x04}), Bytes({0, 0, 0, 0, 0, 0, 0})}) {
        EXPECT_TRUE(device.Engine->RdAllAdditionalTransmitteStatus());
        EXPECT_EQ(device.Reply(48, reply), cerr_OK);
    }
    EXPECT_EQ(form->AktElemSzam(), 2);
    struct C
    {
        int Item;
        double First;
    };
    // Items 0, 19 and 22 are the bits set in the first reply; 1 and 21 are clear neighbours in the
    // same groups.
    for (const C &c : {C{0, 1}, C{1, 0}, C{19, 1}, C{22, 1}, C{21, 0}}) {
        const TChartSeries *s = form->MarkersChart()->SeriesByName(items->GetItem(c.Item)->SeriesSettings()->Name());
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->Count(), 2) << c.Item;
        EXPECT_EQ(s->YValue(0), c.First) << c.Item;
        EXPECT_EQ(s->Label(0), c.First == 1 ? QStringLiteral("true") : QStringLiteral("false")) << c.Item;
        // The second reply was all zeros, so every marker falls back to 0.
        EXPECT_EQ(s->YValue(1), 0.0) << c.Item;
    }
    // With automatic refresh off the holder still gets its update, but the diagram must stay at
    // two samples.
    form->SetAutoRefreshDisabled(true);
    EXPECT_TRUE(device.Engine->RdAllAdditionalTransmitteStatus());
    EXPECT_EQ(device.Reply(48, Bytes({0, 0, 0, 0, 0, 0, 0})), cerr_OK);
    EXPECT_EQ(form->AktElemSzam(), 2);
}

TEST(GL200MarkersWindow, TheControllersMarkersWindowFollowsItsEnginesHolderFromConstructionOn)
{
    const devicetest::TRegistrationGuard windows(devicetest::TRegistrationGuard::EmptyFactory);
    // Registered before the controller is made, because the test expects its markers window to be
    // there and attached from construction on.
    RegisterGL200UiWindows();
    std::unique_ptr<TDev_HartOstGL200> c(NewObject<TDev_HartOstGL200>(nullptr, 0, 0));
    auto *markers = dynamic_cast<TOstGL200MarkersForm *>(c->MarkersWin());
    ASSERT_NE(markers, nullptr);
    EXPECT_FALSE(markers->Showing());
    // The same holder object, although the test never attached it.
    EXPECT_EQ(markers->StatusANDErrorFields(), c->Engine()->GetAdditionalTransmitterStatusAndErrorGL200());
    // Destroys the controller while the registration guard is still in place.
    c.reset();
}
