/*
 * Tests the diagram window for an echo map in two layers. The functions that turn a holder into
 * bars, a noise band and table rows are checked on plain data, and then the window is checked for
 * what it draws from them. Two helpers fill a holder with records and with parameters; the window
 * reads both. Adding records does not redraw: the window draws when the holder is set, when its
 * refresh flag is cleared or when a parameter changes, so the tests must clear the flag after
 * changing records.
 */
#include "EchoMapWindowForm.h"

#include "Chart.h"
#include "EchoMapDiagramSettingsForm.h"
#include "EchoMapWindowLogic.h"
#include "ProgramSettingsFile.h"

#include <QAction>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using OldHolder = ::EchoMapHolder::TEchoMapHolder;

// One record per (distance, amplitude); selected: the index of the selected peak.
void EchoMapWinFill(OldHolder &holder, const std::vector<std::pair<float, float>> &pairs, int selected = -1,
                    uint8_t distCode = 45, const QString &distUnit = QStringLiteral("m"))
{
    // Brackets the adds as one update. Both calls must stay paired around the loop.
    holder.BeginUpdate();
    for (int i = 0; i < int(pairs.size()); ++i)
        holder.AddNewItem(pairs[i].first, distUnit, distCode, pairs[i].second, QStringLiteral("dB"), 244,
                          i == selected ? i : -1, QStringLiteral("ok"));
    holder.EndUpdate();
}

// The values come back in the marks: 6 as P04, 0.3 under id 5 as P05, 5.5 and 0.5 as the 4 mA and
// 20 mA assignments. The ratio sets the depth of the noise band and 0 means no band.
void EchoMapWinParams(OldHolder &holder, float snr)
{
    auto *infos = holder.EchoMapParamInfos();
    infos->BeginUpdate();
    infos->SetMaxDistance(6);
    infos->SetValueByParamID(5, 0.3f);
    infos->SetDistanceUnit(45, QStringLiteral("m"));
    infos->SetAssigned4mAValue(5.5f);
    infos->SetAssigned20mAValue(0.5f);
    infos->SetAssigned4And20mAValueUnit(45, QStringLiteral("m"));
    infos->SetSignalNosieRatio(snr);
    infos->EndUpdate();
}

// Points the program settings into a temporary folder, so a window under test does not touch the
// user's file. OldSettings is initialised before the constructor body runs and therefore holds the
// previous path, which the destructor puts back.
struct TEchoMapWinFixture : ::testing::Test
{
    QTemporaryDir Dir;
    QString OldSettings = SettingsFileNameWithPath();
    TEchoMapWinFixture() { SetSettingsFileNameWithPath(Dir.filePath(QStringLiteral("settings.ini"))); }
    ~TEchoMapWinFixture() override { SetSettingsFileNameWithPath(OldSettings); }
    OldHolder Holder;
    std::unique_ptr<TEchoMapWindowForm> Win = std::make_unique<TEchoMapWindowForm>();
};

} // namespace

// A single record at -10 puts the origin at -10.5, half a unit beyond the bar. The extra point
// sits at distance 0 and at the height of the origin, so it has no visible length. Inverting flips
// the sign to 10.5, and without offsetting both stay at 0.
TEST(EchoMapWindowLogic, SingleRecordOrigin)
{
    struct TCase { bool Offsetting, Inverted; double Origin, ExtraY; QString ExtraLabel; };
    const TCase cases[] = {{true, false, -10.5, -10.5, QStringLiteral(" ")},
                           {false, false, 0, 0, QString()},
                           {true, true, 10.5, 10.5, QStringLiteral(" ")}};
    for (const TCase &c : cases) {
        OldHolder holder;
        EchoMapWinFill(holder, {{2, -10}});
        const TEchoMapBars bars = EchoMapBarsOf(holder, c.Offsetting, c.Inverted, 7);
        ASSERT_EQ(bars.Points.size(), 2u);
        EXPECT_DOUBLE_EQ(bars.Origin, c.Origin);
        EXPECT_EQ(bars.Points[1].X, 0);
        EXPECT_DOUBLE_EQ(bars.Points[1].Y, c.ExtraY);
        EXPECT_EQ(bars.Points[1].Label, c.ExtraLabel);
        EXPECT_EQ(bars.Points[0].Label, QStringLiteral("2.000 m\r-10.0 dB"));
    }
    // No amplitude below 0 keeps the origin the bars had.
    OldHolder positive;
    EchoMapWinFill(positive, {{1, 3}, {2, 4}});
    // The 7 passed in is the origin used so far. With two records no extra point is added.
    EXPECT_EQ(EchoMapBarsOf(positive, true, false, 7).Origin, 7);
    EXPECT_EQ(EchoMapBarsOf(positive, true, false, 7).Points.size(), 2u);
}

// Millimetres are labelled without decimals and the axis steps by 1, while metres show three
// decimals. The amplitude is rounded to one decimal, so -3.26 becomes -3.3.
TEST(EchoMapWindowLogic, MillimetresAndSelectedPeak)
{
    OldHolder holder;
    EchoMapWinFill(holder, {{1500, -3.26f}, {2500, -1}}, 1, 49, QStringLiteral("mm"));
    const TEchoMapBars bars = EchoMapBarsOf(holder, true, false, 0);
    EXPECT_EQ(bars.BottomIncrement, 1.0);
    EXPECT_EQ(bars.Points[0].Label, QStringLiteral("1500 mm\r-3.3 dB"));
    EXPECT_FALSE(bars.Points[0].Selected);
    EXPECT_TRUE(bars.Points[1].Selected);
    EXPECT_TRUE(bars.Points[1].Label.endsWith(QStringLiteral("\rSelected peak")));
}

// The band lies below the selected peak by the signal to noise ratio: -10 - 5 = -15. It runs from
// distance 0 to the maximum distance 6. Without a selected peak or with ratio 0 there is no band.
TEST(EchoMapWindowLogic, NoiseBandNeedsPeakAndRatio)
{
    struct TCase { int Selected; float Snr; bool Band; };
    for (const TCase &c : {TCase{-1, 5, false}, TCase{0, 0, false}, TCase{0, 5, true}}) {
        OldHolder holder;
        EchoMapWinFill(holder, {{2, -10}, {3, -20}}, c.Selected);
        EchoMapWinParams(holder, c.Snr);
        const std::optional<QRectF> band = EchoMapNoiseBandOf(holder);
        ASSERT_EQ(band.has_value(), c.Band);
        if (band) {
            EXPECT_EQ(band->topLeft(), QPointF(0, 0));
            EXPECT_EQ(band->bottomRight(), QPointF(6, -15));
        }
    }
}

TEST(EchoMapWindowLogic, RowsOfRecords)
{
    OldHolder holder;
    EchoMapWinFill(holder, {{2, -10}, {3, -20}}, 0);
    holder.Add(); // never read: not valid
    const std::vector<QString> first = EchoMapRowOf(*holder.GetItem(0));
    EXPECT_EQ(first, (std::vector<QString>{"01", "2.00", "m", "-10.00", "dB", "ok", "*"}));
    EXPECT_EQ(EchoMapRowOf(*holder.GetItem(1))[6], QString());
    // A record that was added but never read still gets its number; the other cells stay empty
    // instead of showing zeros.
    EXPECT_EQ(EchoMapRowOf(*holder.GetItem(2)), (std::vector<QString>{"03", "", "", "", "", "", ""}));
}

TEST_F(TEchoMapWinFixture, LayoutAndSeries)
{
    EXPECT_EQ(Win->windowTitle(), QStringLiteral("Echo map"));
    EXPECT_EQ(Win->minimumSize(), QSize(600, 500));
    // The order matters, since the chart hands out its series by index.
    const char *names[] = {"EchoMapBarSeries", "SelectedEchoMapBarSeries", "NoiseSeries", "ThresholdSeries"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Win->EchoMapChart()->Series(i)->Name(), QLatin1String(names[i]));
    }
    EXPECT_EQ(Win->SelectedEchoMapBarSeries()->Tag(), -100);
    EXPECT_FALSE(Win->NoiseSeries()->ShowInLegend());
    for (const char *hidden : {"RefreshAction", "AutoRefreshOnAction", "ClearDiagramAction"}) {
        EXPECT_FALSE(Win->Action(QLatin1String(hidden))->isVisible()) << hidden;
    }
    EXPECT_FALSE(Win->HorizScrollBar()->isEnabled());
}

// Follows one record through the whole drawing, then takes away the noise series, the selected
// peak and finally the record itself.
TEST_F(TEchoMapWinFixture, DrawsOneRecord)
{
    EchoMapWinFill(Holder, {{2, -10}}, 0);
    EchoMapWinParams(Holder, 4);
    Win->SetEchoMapHolder(&Holder);
    TChartSeries *bars = Win->EchoMapBarSeries();
    ASSERT_EQ(bars->Count(), 2);
    // The lone record at -10 gives the origin -10.5 and an extra second point.
    EXPECT_EQ(bars->Origin(), -10.5);
    EXPECT_EQ(bars->PointColor(0), Win->SelectedEchoMapBarSeries()->Color());
    EXPECT_EQ(Win->EchoMapChart()->BottomAxis()->Minimum(), 0);
    // The axis runs to twice the largest distance, here 2 * 2 = 4; in ZoomAndKeys a largest
    // distance of 4 gives 8.
    EXPECT_EQ(Win->EchoMapChart()->BottomAxis()->Maximum(), 4);
    EXPECT_EQ(Win->EchoMapChart()->BottomAxis()->Title(), QStringLiteral("Distance [m]"));
    ASSERT_EQ(Win->NoiseSeries()->Count(), 2);
    // Peak -10 less ratio 4 gives -14.
    EXPECT_EQ(Win->NoiseSeries()->YValue(1), -14);
    const auto &first = Win->Bottom2Axes()->Items();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].Text, QStringLiteral("Max. Distance (P04=6.000m)"));
    EXPECT_TRUE(first[1].Text.startsWith(QStringLiteral("Dead zone\r(Close-end blocking, Min. Distance, P05=0.300m")));
    EXPECT_TRUE(first[0].Bold);
    EXPECT_EQ(first[0].Color, Win->Bottom2Axes()->GridColor());
    const auto &second = Win->Bottom3Axes()->Items();
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].Text, QStringLiteral("Assignment of 4 mA (P10=5.500m)"));
    EXPECT_EQ(second[1].Text, QStringLiteral("Assignment of 20 mA (P11=0.500m)"));
    // The helper axis has to show the same range as the main bottom axis, or its marks would stand
    // at wrong distances.
    EXPECT_EQ(Win->Bottom3Axes()->Maximum(), 4);
    Win->SetShowNoiseSeries(false);
    EXPECT_EQ(Win->NoiseSeries()->Count(), 0);
    // A band never outlives its selected peak; an emptied table keeps the axis range.
    Win->SetShowNoiseSeries(true);
    Holder.GetItem(0)->SetSelectedPeak(false);
    // Changing the selected peak does not itself count as drawn; clearing the refresh flag is what
    // makes the window redraw.
    Holder.ClearRefreshFlag();
    EXPECT_EQ(Win->NoiseSeries()->Count(), 0);
    Holder.DelAllItems();
    Holder.ClearRefreshFlag();
    EXPECT_EQ(Win->EchoMapBarSeries()->Count(), 0);
    EXPECT_EQ(Win->EchoMapChart()->BottomAxis()->Maximum(), 4);
    EXPECT_TRUE(Win->Bottom2Axes()->Items().empty());
}

TEST_F(TEchoMapWinFixture, MillimetreTitle)
{
    EchoMapWinFill(Holder, {{1500, -3}, {2500, -1}}, -1, 49, QStringLiteral("mm"));
    Win->SetEchoMapHolder(&Holder);
    EXPECT_EQ(Win->EchoMapChart()->BottomAxis()->Title(), QStringLiteral("Distance [mm]"));
    EXPECT_EQ(Win->EchoMapChart()->BottomAxis()->Increment(), 1);
}

TEST_F(TEchoMapWinFixture, HolderEvents)
{
    Win->SetEchoMapHolder(&Holder);
    EchoMapWinParams(Holder, 4); // empty table: no marks
    EXPECT_TRUE(Win->Bottom2Axes()->Items().empty());
    EchoMapWinFill(Holder, {{2, -10}, {3, -12}}, 0);
    Holder.SetRefreshFlag();
    EXPECT_EQ(Win->EchoMapBarSeries()->Count(), 0); // set flag ignored, adds are not drawn
    Holder.ClearRefreshFlag();
    EXPECT_EQ(Win->EchoMapBarSeries()->Count(), 2);
    // A parameter change redraws at once, without the refresh flag. Both the mark's text and the
    // right end of the noise band move from 6 to 8.
    Holder.EchoMapParamInfos()->SetMaxDistance(8);
    EXPECT_EQ(Win->Bottom2Axes()->Items()[0].Text, QStringLiteral("Max. Distance (P04=8.000m)"));
    EXPECT_EQ(Win->NoiseSeries()->XValue(1), 8);
}

TEST_F(TEchoMapWinFixture, FreedHolderLeavesItEmpty)
{
    auto holder = std::make_unique<OldHolder>();
    EchoMapWinFill(*holder, {{2, -10}});
    Win->SetEchoMapHolder(holder.get());
    holder.reset();
    // The window must notice that its holder was destroyed and drop the pointer.
    EXPECT_EQ(Win->EchoMapHolder(), nullptr);
    EXPECT_EQ(Win->EchoMapBarSeries()->Count(), 0);
    // Passes if it returns: a refresh without a holder must do nothing harmful.
    Win->RefreshDiagram();
}

// The starting range is 0 to 8, twice the largest distance 4.
TEST_F(TEchoMapWinFixture, ZoomAndKeys)
{
    EchoMapWinFill(Holder, {{2, -10}, {4, -12}});
    Win->SetEchoMapHolder(&Holder);
    TChartAxis *bottom = Win->EchoMapChart()->BottomAxis();
    Win->ZoomMinus(); // minimum 0: nothing
    EXPECT_EQ(bottom->Minimum(), 0);
    EXPECT_EQ(bottom->Maximum(), 8);
    // Shown first, so that the key events below go to a visible window.
    Win->show();
    QTest::keyClick(Win.get(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_GT(bottom->Minimum(), 0);
    EXPECT_LT(Win->Bottom2Axes()->Maximum(), 8);
    QTest::keyClick(Win.get(), Qt::Key_Minus, Qt::KeypadModifier);
    // After one zoom in and one zoom out the range is still narrower than the full one, so the two
    // steps do not cancel out exactly.
    EXPECT_LT(Win->Bottom2Axes()->Maximum() - Win->Bottom2Axes()->Minimum(), 8);
    // The arrows move by a hundredth of the bars' span (2 to 4), within the data.
    bottom->SetMinMax(2.5, 3.5);
    QTest::keyClick(Win.get(), Qt::Key_Right);
    EXPECT_NEAR(bottom->Minimum(), 2.52, 1e-9);
    QTest::keyClick(Win.get(), Qt::Key_Left);
    EXPECT_NEAR(bottom->Minimum(), 2.5, 1e-9);
    QTest::keyClick(Win.get(), Qt::Key_Up); // no vertical scrolling
    EXPECT_NEAR(bottom->Minimum(), 2.5, 1e-9);
    Win->ResetZoom();
    EXPECT_EQ(bottom->Minimum(), 0);
}

TEST_F(TEchoMapWinFixture, SettingsRecolourSelectedBar)
{
    struct TOkWindow : TEchoMapWindowForm
    {
        // Stands in for the modal dialog, which would block the test. It changes the colour as a
        // user would and reports acceptance.
        int RunDiagramSettingsDialog() override
        {
            SelectedEchoMapBarSeries()->SetColor(clGreen);
            return QDialog::Accepted;
        }
    } win;
    EXPECT_EQ(win.DiagramSettingsForm()->SaveLoadSettingsSectionName(), QStringLiteral("EchoMapDiagram"));
    EchoMapWinFill(Holder, {{2, -10}, {3, -12}}, 1);
    win.SetEchoMapHolder(&Holder);
    win.ExecuteDiagramSettings();
    // The bar was drawn before the colour changed, so accepting the settings has to recolour the
    // existing point. The bar that is not selected keeps its colour.
    EXPECT_EQ(win.EchoMapBarSeries()->PointColor(1), clGreen);
    EXPECT_NE(win.EchoMapBarSeries()->PointColor(0), clGreen);
}
