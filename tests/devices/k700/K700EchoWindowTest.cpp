// The KR700 and KV700 echo diagrams: the drawing's numbers as tables over the drawing
// rules, the window offscreen over a storage built in code (AD-increment series by
// level, threshold staircase and its faults, files through scripted dialogs, the file
// commands, the network link, the chart settings dialog).

#include "Chart.h"
#include "ChartAxis.h"
#include "ChartSeries.h"
#include "EchoMapDiagramSettingsForm.h"
#include "HartNetworkTestUtil.h"
#include "HARTOstKR700.h"
#include "HARTOstKV700.h"
#include "K700EchoWindows.h"
#include "ListMapViewerTestData.h"
#include "ModalDialogHelper.h"
#include "ProgramSettingsFile.h"
#include "ScriptedDialogService.h"
#include "ColorComboBox.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QTemporaryDir>
#include <cmath>

#include <gtest/gtest.h>

namespace k700echotest {

// Positions of the series in the chart, used as indexes below. They must match the order in which
// the window creates its series.
constexpr int SeriesEchoMap = 2, SeriesThreshold = 3, SeriesEchoList = 5;
// These three exist only while the AD-increment series are switched on; at other times the indexes
// have no series behind them.
constexpr int SeriesEchoMapAD = 6, SeriesThresholdAD = 7, SeriesEchoListAD = 8;

// ---- the drawing's numbers

TEST(K700EchoDrawing, MicroVoltsKeepTheGainFloor)
{
    TEchoGainCorrection gain;
    gain.HwCode = 9100.0f;
    // The lowest value a corrected reading may take. The correction flag is left at its default
    // here and is switched off further down.
    gain.Floor = 200;
    for (int index : {0, 50, 150, 299}) {
        // The curve value c is taken off the reading, and a result not above the floor becomes the
        // floor. So 200 + c + 1 gives 201, 200 + c gives 200, and a reading of 0 gives 200 and
        // does not wrap around in the unsigned type.
        const uint16_t c = gain.CurveValue(index);
        EXPECT_EQ(gain.Corrected(uint16_t(200 + c + 1), index), 201) << index;
        EXPECT_EQ(gain.Corrected(uint16_t(200 + c), index), 200) << index; // not above: the floor
        EXPECT_EQ(gain.Corrected(0, index), 200) << index;
    }
    // With the correction off a reading passes unchanged, even 150, which lies below the floor of
    // 200.
    gain.On = false;
    EXPECT_EQ(gain.Corrected(150, 10), 150);
    EXPECT_GT(EchoViewerMicroVolt(1000, 1.0), EchoViewerMicroVolt(500, 1.0));
    // The second argument acts as a divisor: doubling it halves the result.
    EXPECT_DOUBLE_EQ(EchoViewerMicroVolt(1000, 2.0), EchoViewerMicroVolt(1000, 1.0) / 2);
}

// The search divides the distance by the one-sample distance to find its centre and returns the
// index of the highest sample near it, or -1 when there is none.
TEST(K700EchoDrawing, PeakSearchClampsAtTheEndSkipsZerosAndTakesTheFirstOfTies)
{
    // Zeros everywhere except four samples: 3 and 4 are equal and test the tie, while 17 and 18
    // test that the highest wins near the end. A window that misses all four has to answer -1.
    std::vector<uint16_t> ad(20, 0);
    ad[17] = 50;
    ad[18] = 90;
    ad[3] = 40;
    ad[4] = 40;
    struct
    {
        double Dist, Sample;
        int Expected;
    } cases[] = {
        {3.0, 1.0, 3},     // ties: the earlier one
        {40.0, 1.0, 18},   // far beyond the samples: the last five are searched
        {10.0, 1.0, -1},   // only zeros around sample 10
        {5.0, 0.0, -1},    // a one-sample distance of 0: no search
        {5.0, std::nan(""), -1},
        {-1.0, 1.0, 3},    // before the first sample: from 0
        {-3.0, 1.0, -1},   // the window ends before sample 3
    };
    for (const auto &c : cases)
        EXPECT_EQ(EchoViewerPeakSearch(ad, c.Dist, c.Sample), c.Expected) << c.Dist << " / " << c.Sample;
}

// The result is an optional, empty for a code that is not made of digits or is too short. Callers
// have to test it before reading the fields.
TEST(K700EchoDrawing, ThresholdParametersFromTheCode)
{
    const std::optional<TEchoThresholdParams> p =
        EchoThresholdParamsFrom(QStringLiteral("2413"), 300, 4000, false, 1, 0.5);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->L0, 2000);
    EXPECT_EQ(p->Step, 50);
    EXPECT_EQ(p->N, 12);
    EXPECT_EQ(p->Lmin, 600);
    EXPECT_FALSE(p->Proximity);
    // Differs from the first call in the proximity flag alone, which lowers the starting level
    // from 2000 to 1750.
    const std::optional<TEchoThresholdParams> near =
        EchoThresholdParamsFrom(QStringLiteral("2413"), 300, 4000, true, 1, 0.5);
    ASSERT_TRUE(near);
    EXPECT_EQ(near->L0, 1750);
    EXPECT_TRUE(near->Proximity);
    // "24.5" and "24,5" are four characters long, so a length check alone would let them through;
    // each character has to be a digit.
    for (const char *bad : {"123", "-2413", "24.5", "24,5"})
        EXPECT_FALSE(EchoThresholdParamsFrom(QString::fromLatin1(bad), 300, 4000, false, 1, 0.5)) << bad;
}

// Where the level changes, the same sample gets two points, the old level and then the new one, so
// the line drops vertically instead of sloping to the next sample.
TEST(K700EchoDrawing, StaircaseEdgesSitOnTheLastSampleOfEachStep)
{
    TEchoThresholdParams p;
    p.L0 = 2000;
    p.Step = 50;
    p.N = 4;
    p.Lmin = 1900;
    // Each step is four samples long and 50 lower than the one before: 2000 for 2 to 5, 1950 for 6
    // to 9, then 1900. That equals Lmin, so samples 10 to 19 stay there and no further edge is
    // added.
    const std::vector<TEchoLevelPoint> points = EchoThresholdStaircase(20, 2, 20, p);
    // Samples 2..5 at 2000, the edge at 5 down to 1950, then 6..9, edge at 9 to 1900.
    std::vector<TEchoLevelPoint> expected;
    for (int f = 2; f <= 5; ++f)
        expected.push_back({f, 2000});
    expected.push_back({5, 1950});
    for (int f = 6; f <= 9; ++f)
        expected.push_back({f, 1950});
    expected.push_back({9, 1900});
    for (int f = 10; f < 20; ++f)
        expected.push_back({f, 1900});
    EXPECT_EQ(points, expected);
}

// ---- the window

struct K700EchoWindow : ::testing::Test
{
    QTemporaryDir Dir;
    TScriptedDialogService Dialogs;
    // Initialised before the constructor's body redirects the settings file, so it keeps the path
    // that was in force earlier and the destructor can put it back.
    QString OldSettings = SettingsFileNameWithPath();
    // Belongs to the fixture and so outlives the windows a test creates as locals, which keep a
    // pointer to it.
    TEchoInfoStorageHolder Storage;

    K700EchoWindow()
    {
        // Fixes the decimal point, because the tests compare formatted labels such as "2.509 m" as
        // text.
        QLocale::setDefault(QLocale::c());
        SetSettingsFileNameWithPath(Dir.filePath(QStringLiteral("settings.ini")));
    }
    ~K700EchoWindow() override { SetSettingsFileNameWithPath(OldSettings); }
    QString Path(const char *aName) const { return Dir.filePath(QString::fromLatin1(aName)); }

    // Init is a separate call after construction. The storage is not attached here, so a test can
    // change settings or data before the first drawing.
    static std::unique_ptr<TKR700EchoListMapWForm> NewWindow(QWidget *aOwner = nullptr)
    {
        auto w = std::make_unique<TKR700EchoListMapWForm>(aOwner);
        w->Init();
        return w;
    }
    // Looks a parameter up by its place in the list, while Number below looks it up by its
    // parameter number. The two arguments are not interchangeable.
    TEchoMapInfoParamItem *Info(int aPosition) { return Storage.EchoInfoParameters()->GetItem(aPosition); }
    TEchoMapInfoParamItem *Number(int aNumber) { return Storage.EchoInfoParameters()->FindItemByParamNumberID(aNumber); }
};

// Attaching the storage is enough to draw; no refresh is asked for. The map, the marks, the
// threshold and both distance axes are then checked against the filled data.
TEST_F(K700EchoWindow, DrawsTheMapTheMarksOnTheirPeaksAndTheStaircase)
{
    viewertest::FillKR700Like(Storage);
    auto w = NewWindow();
    w->SetEchoInfoStorageHolder(&Storage);
    TChart *chart = w->EchoListMapChart();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Echo Diagram"));
    // Dead zone 0.3 m: the map starts at 0.3 m.
    ASSERT_GT(chart->Series(SeriesEchoMap)->Count(), 0);
    EXPECT_NEAR(chart->Series(SeriesEchoMap)->XValue(0), 0.3, 1e-9);
    EXPECT_EQ(chart->LeftAxis()->Title(), QStringLiteral("Amplitude [uV]"));
    // Three marks, the selected one on its peak (sample 252) with its label.
    TChartSeries *marks = chart->Series(SeriesEchoList);
    ASSERT_EQ(marks->Count(), 3);
    // The mark stands on the peak found in the samples, 252 x 0.01 m = 2.52 m, while its label
    // keeps the distance from the list, 2.509 m.
    EXPECT_NEAR(marks->XValue(1), 2.52, 1e-9);
    EXPECT_EQ(marks->Label(1), QStringLiteral("2.509 m\r41.25 dB\rSelected peak\r(2.509 m)"));
    EXPECT_EQ(marks->Label(0), QStringLiteral("1.200 m\r20.50 dB"));
    // The selected echo's mark takes its colour from the series that stands for the selected echo.
    EXPECT_EQ(marks->PointColor(1), w->SelectedEchoListBarSeries()->Color());
    // Code 2410 over P67 200, P68 4000 from the block distance 0.5 m.
    TChartSeries *threshold = chart->Series(SeriesThreshold);
    ASSERT_GT(threshold->Count(), 0);
    EXPECT_NEAR(threshold->XValue(0), 0.5, 1e-9);
    EXPECT_FALSE(w->BalFelsoSarokInfoLabel()->isVisibleTo(w.get()));
    // Range: 1.2 x the farthest drawn sample, on both distance axes.
    EXPECT_NEAR(chart->BottomAxis()->Maximum(), 1.2 * 2.99, 1e-9);
    EXPECT_NEAR(w->Bottom2Axes()->Maximum(), 1.2 * 2.99, 1e-9);
}

// The amplitude axis reaches above the highest peak and its mark, with room for the
// marks' labels, rather than ending on the peak.
TEST_F(K700EchoWindow, TheAmplitudeAxisHoldsTheHighestPeakWithRoomAbove)
{
    viewertest::FillKR700Like(Storage);
    auto w = NewWindow();
    w->SetEchoInfoStorageHolder(&Storage);
    TChart *chart = w->EchoListMapChart();
    double highest = 0;
    // The peak is taken over the map, the threshold and the marks together, since whichever is
    // highest decides how far the axis must reach.
    for (int s : {SeriesEchoMap, SeriesThreshold, SeriesEchoList})
        highest = std::max(highest, chart->Series(s)->MaxYValue());
    ASSERT_GT(highest, 0);
    TChartAxis *left = chart->LeftAxis();
    // The maximum is a fixed value. If it followed the data, the axis would end on the peak and
    // leave no room for the labels.
    EXPECT_FALSE(left->MaximumFollowsData());
    EXPECT_GE(left->Maximum(), 1.5 * highest);
    // The maximum is a whole multiple of the increment, so the top of the axis falls on a
    // division.
    EXPECT_EQ(std::fmod(left->Maximum(), left->Increment()), 0.0);
}

// The drawn map starts at the sum of dead zone and offset, here 0.5 + 0.1 = 0.6 m, and the first
// point may lie up to one sample of 0.01 m beyond it.
TEST_F(K700EchoWindow, DeadZoneAndOffsetHideTheCloseRangeAndADeadZoneNotInUseDrawsNoMap)
{
    viewertest::FillKR700Like(Storage);
    Info(1)->SetValue(0.5);
    auto w = NewWindow();
    // Given before the storage is attached, so the first drawing already uses the offset.
    w->SetNotShowAdoJelOffszetDist(0.1);
    w->SetEchoInfoStorageHolder(&Storage);
    TChartSeries *map = w->EchoListMapChart()->Series(SeriesEchoMap);
    ASSERT_GT(map->Count(), 0);
    EXPECT_GE(map->XValue(0), 0.6 - 1e-9);
    EXPECT_LT(map->XValue(0), 0.6 + 0.01);

    Info(1)->SetUsedOn(false);
    w->RefreshDiagramFromStorage();
    EXPECT_EQ(map->Count(), 0);
    // No microvolt point while the map has samples: the map's own extent.
    EXPECT_NEAR(w->EchoListMapChart()->BottomAxis()->Maximum(), 1.2 * 2.99, 1e-9);
    // Showing the close range brings back every sample, even with the dead zone parameter out of
    // use, and the change redraws by itself.
    w->SetShowAdoJel(true);
    EXPECT_EQ(map->Count(), viewertest::KRSamples);
}

// The window follows parameter changes by itself: each SetValue below redraws the threshold with
// no refresh call. A code that is too short keeps the old line, while one that is long enough but
// not all digits clears it.
TEST_F(K700EchoWindow, ThresholdCodeTableAndProximity)
{
    viewertest::FillKR700Like(Storage);
    auto w = NewWindow();
    w->SetEchoInfoStorageHolder(&Storage);
    TChartSeries *threshold = w->EchoListMapChart()->Series(SeriesThreshold);
    // Remembered so that "the line stays" can be told apart from a redraw with a different number
    // of points.
    const int drawn = threshold->Count();
    ASSERT_GT(drawn, 0);

    Info(5)->SetValue(123); // fewer than four characters: the line stays
    EXPECT_EQ(threshold->Count(), drawn);

    Info(5)->SetValue(2413);
    Number(82)->SetValue(1); // odd gain: proximity
    EXPECT_GT(threshold->Count(), 0);
    EXPECT_TRUE(w->BalFelsoSarokInfoLabel()->isVisibleTo(w.get()));
    EXPECT_EQ(w->BalFelsoSarokInfoLabel()->text(), QStringLiteral("Proximity measurement is active."));

    for (double bad : {-2413.0, 24.5}) {
        // Puts a valid code back on each pass. Otherwise the second pass would start from an empty
        // series, and a count of 0 would prove nothing.
        Info(5)->SetValue(2413);
        ASSERT_GT(threshold->Count(), 0);
        Info(5)->SetValue(bad); // not four digits: cleared, notice hidden, no exception
        EXPECT_EQ(threshold->Count(), 0) << bad;
        EXPECT_FALSE(w->BalFelsoSarokInfoLabel()->isVisibleTo(w.get())) << bad;
    }

    Info(5)->SetValue(2413);
    Info(11)->SetValue(100.0); // start beyond every sample: only cleared
    EXPECT_EQ(threshold->Count(), 0);
}

// A distance of zero per sample cannot turn a distance into a sample index, so the search is
// skipped and the row keeps the values it had.
TEST_F(K700EchoWindow, AZeroOneSampleDistanceSkipsThePeakSearchWithoutAnException)
{
    viewertest::FillKR700Like(Storage);
    Storage.EchoMap(0)->SetOneSampleDistanceValue(0);
    TEchoListItem *row = Storage.EchoList()->GetItem(1);
    // 7 and 8 are recognisable values that a finished search would replace. The mark at 8 shows
    // that the drawing takes its position from ExtraValue2.
    row->SetExtraValue(7);
    row->SetExtraValue2(8);
    auto w = NewWindow();
    EXPECT_NO_THROW(w->SetEchoInfoStorageHolder(&Storage));
    EXPECT_EQ(row->ExtraValue(), 7);
    EXPECT_EQ(row->ExtraValue2(), 8);
    EXPECT_EQ(w->EchoListMapChart()->Series(SeriesEchoList)->XValue(1), 8);
}

// The level is set on the frame and has to reach the window it opened. Going up adds three series
// and makes the three normal ones inactive; going down undoes both.
TEST_F(K700EchoWindow, SuperUserLevelAddsTheADIncrementAxisAndSeriesAndTicksTheFramesFullDiagnostic)
{
    viewertest::FillKR700Like(Storage);
    Storage.EchoMap(2)->SetEnabled(true);
    TKR700EchoListMapFrame frame;
    frame.SetEchoInfoStorageHolder(&Storage);
    // Cleared first, so the tick found after the level is raised must come from the level change.
    frame.SetSaveEchoDataWithExtendedData(false);
    frame.SetUserSecurityLevel(17);
    frame.ShowEchoMapDiagram();
    auto *w = qobject_cast<TKR700EchoListMapWForm *>(frame.GetEchoListMapDiagramForm());
    ASSERT_NE(w, nullptr);
    TChart *chart = w->EchoListMapChart();
    // Counted at the low level, as the base for both the "three more" check and the return to
    // normal.
    const int series = chart->SeriesCount();
    EXPECT_FALSE(frame.GetSaveEchoDataWithExtendedData());

    frame.SetUserSecurityLevel(51);
    EXPECT_TRUE(w->EnableShowADIncremensSerieses());
    EXPECT_EQ(chart->SeriesCount(), series + 3);
    ASSERT_NE(chart->SeriesByName(QStringLiteral("SeriesEchoMapADInkremens")), nullptr);
    EXPECT_EQ(chart->Series(SeriesEchoMapAD)->Count(), viewertest::KRSamples);
    EXPECT_EQ(chart->Series(SeriesEchoListAD)->Count(), 3);
    EXPECT_GT(chart->Series(SeriesThresholdAD)->Count(), 0);
    for (int s : {SeriesEchoMap, SeriesEchoList, SeriesThreshold})
        EXPECT_FALSE(w->IsSeriesActive(s)) << s;
    EXPECT_TRUE(frame.GetSaveEchoDataWithExtendedData());
    EXPECT_TRUE(w->Action(QStringLiteral("Action_SaveSettingsSaveAllOnOff"))->isChecked());

    frame.SetUserSecurityLevel(17);
    EXPECT_EQ(chart->SeriesCount(), series);
    EXPECT_EQ(chart->SeriesByName(QStringLiteral("SeriesEchoMapADInkremens")), nullptr);
    for (int s : {SeriesEchoMap, SeriesEchoList, SeriesThreshold})
        EXPECT_TRUE(w->IsSeriesActive(s)) << s;
    // Closed through the frame that opened it, before the frame and the storage go out of scope.
    frame.CloseAndFreeEchoMapDiagram();
}

// Save and load report by number: 1 for success, -1003 without a storage, -1 when the dialog is
// cancelled. -2 and -3 differ by direction: saving gives them for an empty marked map and an
// existing file, loading for a wrong checksum and an incomplete file.
TEST_F(K700EchoWindow, SaveAndLoadAnswerTheirCodesThroughTheDialogs)
{
    auto w = NewWindow();
    w->SetEnabledSelfFileSaveLoadMethods(true);
    // No storage is attached yet, so both calls stop before touching the disk.
    EXPECT_EQ(w->SaveDataToFile(Path("none.dat"), false), -1003);
    EXPECT_EQ(w->LoadDataFromFile(Path("none.dat"), false), -1003);
    viewertest::FillKR700Like(Storage);
    w->SetEchoInfoStorageHolder(&Storage);

    // Full diagnostic with echo map 2 enabled, marked and empty: before any dialog.
    Storage.EchoMap(2)->SetEnabled(true);
    Storage.EchoMap(2)->SetUplDwlChecked(true);
    w->Action(QStringLiteral("Action_SaveSettingsSaveAllOnOff"))->setChecked(true);
    // Answers are queued before the call that needs them, because the dialog opens inside that
    // call.
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("You must read the data again"));
    EXPECT_EQ(w->SaveDataToFile(QString(), true), -2);
    w->Action(QStringLiteral("Action_SaveSettingsSaveAllOnOff"))->setChecked(false);

    // An empty name from the dialog stands for a cancelled choice.
    Dialogs.ExpectSaveFile(QString());
    EXPECT_EQ(w->SaveDataToFile(QString(), true), -1);
    // The name chosen ends in .txt, but the file is looked for as echo.dat below: the extension is
    // replaced on saving.
    Dialogs.ExpectSaveFile(Path("echo.txt"));
    Dialogs.ExpectShowMessage(QStringLiteral("Save successful!"));
    EXPECT_EQ(w->SaveDataToFile(QString(), true), 1);
    ASSERT_TRUE(QFile::exists(Path("echo.dat")));
    const QByteArray before = [&] {
        QFile f(Path("echo.dat"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Makes the storage differ from the saved file. An overwrite would change the bytes compared
    // below, and the later load can be seen to bring 1.2 back.
    Storage.EchoList()->GetItem(0)->SetDistValue(1.25);
    EXPECT_EQ(w->SaveDataToFile(Path("echo.dat"), false), -3); // silently kept
    QFile kept(Path("echo.dat"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), before);

    // Loading: a damaged file and a truncated one change nothing.
    QByteArray bad = before;
    // Finds the first digit 1 after the "ItemsData" mark. Replacing it with a 2 keeps the length
    // and leaves a digit in place, so the damage shows in the checksum and not in the structure.
    const qsizetype at = bad.indexOf('1', bad.indexOf("ItemsData"));
    ASSERT_GT(at, 0);
    bad[at] = '2';
    QFile badFile(Path("bad.dat"));
    ASSERT_TRUE(badFile.open(QIODevice::WriteOnly));
    badFile.write(bad);
    badFile.close();
    QFile cut(Path("cut.dat"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(before.left(before.size() / 2));
    cut.close();
    // Together with the 1.25 in the storage this shows that the two failed loads changed neither
    // the data nor the drawing.
    const int marks = w->EchoListMapChart()->Series(SeriesEchoList)->Count();
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("incorrect checksum"));
    EXPECT_EQ(w->LoadDataFromFile(Path("bad.dat"), true), -2);
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Loading failed!"));
    EXPECT_EQ(w->LoadDataFromFile(Path("cut.dat"), true), -3);
    EXPECT_DOUBLE_EQ(Storage.EchoList()->GetItem(0)->DistValue(), 1.25);
    EXPECT_EQ(w->EchoListMapChart()->Series(SeriesEchoList)->Count(), marks);

    Dialogs.ExpectOpenFile(Path("echo.dat"));
    Dialogs.ExpectShowMessage(QStringLiteral("Load successful!"));
    EXPECT_EQ(w->LoadDataFromFile(QString(), true), 1);
    EXPECT_DOUBLE_EQ(Storage.EchoList()->GetItem(0)->DistValue(), 1.2);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

// Covers two hosts: a standalone window, where its own switches decide about the menu, and a
// window opened by a frame, where the frame's state decides.
TEST_F(K700EchoWindow, FileOperationsShowWithTheOwnMethodsOrAFrame)
{
    auto w = NewWindow();
    // A menu is shown or hidden through its action, so this action's visibility is what has to be
    // checked.
    QAction *menu = w->FileOperationsMenu()->menuAction();
    QAction *save = w->Action(QStringLiteral("Action_SaveDataToFile"));
    QAction *load = w->Action(QStringLiteral("Action_LoadDataFromFile"));
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(load->isVisible());
    w->SetEnabledSelfFileSaveLoadMethods(true);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(save->isVisible());
    EXPECT_FALSE(save->isEnabled()); // nothing to save yet
    viewertest::FillKR700Like(Storage);
    w->SetEchoInfoStorageHolder(&Storage);
    EXPECT_TRUE(save->isEnabled());
    // Visibility and enabling of the load command are separate switches, so it can be shown and
    // still be greyed out.
    w->SetVisibleSelfFileLoad(true);
    EXPECT_TRUE(load->isVisible());
    w->SetEnabledSelfFileLoad(false);
    EXPECT_FALSE(load->isEnabled());
    w->SetEnabledSelfFileSaveLoadMethods(false);
    EXPECT_FALSE(menu->isVisible());

    // In the echo page: the page's commands, whatever the own settings.
    TKR700EchoListMapFrame frame;
    frame.SetEchoInfoStorageHolder(&Storage);
    frame.ShowEchoMapDiagram();
    auto *hosted = qobject_cast<TKR700EchoListMapWForm *>(frame.GetEchoListMapDiagramForm());
    ASSERT_NE(hosted, nullptr);
    // The window holds the frame as its save and load interface. That is why the menu shows here
    // without the window's own methods being switched on.
    EXPECT_EQ(hosted->EchoListMapSaveLoadSettingsIntf(), &frame);
    EXPECT_TRUE(hosted->FileOperationsMenu()->menuAction()->isVisible());
    EXPECT_EQ(hosted->Action(QStringLiteral("Action_SaveDataToFile"))->isEnabled(), frame.GetEchoSaveToFileEnabled());
    frame.SetSaveEchoDataWithExtendedData(true);
    EXPECT_TRUE(hosted->Action(QStringLiteral("Action_SaveSettingsSaveAllOnOff"))->isChecked());
    frame.CloseAndFreeEchoMapDiagram();
}

// The link is found through the storage's engine and is made only if that engine is of the
// window's own family. A storage of the other family is accepted but leaves the window without a
// network.
TEST_F(K700EchoWindow, EachFamilysWindowLinksOnlyToItsOwnEnginesNetwork)
{
    hartnettest::TTestNetwork net;
    auto *kr = NewObject<THART_OstKR700>(&net);
    auto *kv = NewObject<THART_OstKV700>(&net);
    auto krWindow = NewWindow();
    auto kvWindow = std::make_unique<TKV700EchoListMapWForm>();
    kvWindow->Init();
    kvWindow->SetEchoInfoStorageHolder(kr->EchoInfoStorageHolder());
    EXPECT_EQ(kvWindow->LinkedNetwork(), nullptr);
    kvWindow->SetEchoInfoStorageHolder(kv->EchoInfoStorageHolder());
    EXPECT_EQ(kvWindow->LinkedNetwork(), &net);
    krWindow->SetEchoInfoStorageHolder(kv->EchoInfoStorageHolder());
    EXPECT_EQ(krWindow->LinkedNetwork(), nullptr);
    krWindow->SetEchoInfoStorageHolder(kr->EchoInfoStorageHolder());
    EXPECT_EQ(krWindow->LinkedNetwork(), &net);
    // Taking the storage away also drops the link, so the window does not keep pointing at a
    // network it no longer draws from.
    krWindow->SetEchoInfoStorageHolder(nullptr);
    EXPECT_EQ(krWindow->LinkedNetwork(), nullptr);
    // Windows go first because they point at storages held by the engines, then the engines; the
    // network they were created on is a local and goes last.
    kvWindow.reset();
    krWindow.reset();
    delete kr;
    delete kv;
}

// The same colour change is made twice, first rejected and then applied, so the two halves differ
// only in how the dialog is left.
TEST_F(K700EchoWindow, DiagramSettingsChangeASeriesColourAndCancelChangesNothing)
{
    viewertest::FillKR700Like(Storage);
    auto w = NewWindow();
    w->SetEchoInfoStorageHolder(&Storage);
    const TColor before = w->SelectedEchoListBarSeries()->Color();
    // Leaving with a changed colour raises a question; "no" discards the change.
    Dialogs.ExpectMessageDlg(mrNo, QStringLiteral("The settings changed!"));
    // Armed before the action is triggered, because the trigger does not return until the dialog
    // closes.
    auto ran = testutil::DriveNextModal([](QDialog *d) {
        auto *form = qobject_cast<TEchoMapDiagramSettingsForm *>(d);
        ASSERT_NE(form, nullptr);
        TColorComboBox *combo = form->SelectedEchoColor_ColorComboBox();
        combo->SetSelected(clFuchsia);
        // The handler is called directly, so the form learns of the new selection as it would from
        // a user's choice.
        combo->OnChange(combo);
        d->reject();
    });
    w->Action(QStringLiteral("Action_DiagramSettings"))->trigger();
    // Without this check a dialog that did not open would pass the cancel half, since the colour
    // would be unchanged then too.
    EXPECT_TRUE(*ran);
    EXPECT_EQ(w->SelectedEchoListBarSeries()->Color(), before);

    ran = testutil::DriveNextModal([](QDialog *d) {
        auto *form = qobject_cast<TEchoMapDiagramSettingsForm *>(d);
        ASSERT_NE(form, nullptr);
        TColorComboBox *combo = form->SelectedEchoColor_ColorComboBox();
        combo->SetSelected(clFuchsia);
        combo->OnChange(combo);
        // Applies the colour before the dialog is accepted, so the chart is already changed when
        // it closes.
        form->ApplySettingsToChart();
        d->accept();
    });
    w->Action(QStringLiteral("Action_DiagramSettings"))->trigger();
    EXPECT_TRUE(*ran);
    EXPECT_EQ(w->SelectedEchoListBarSeries()->Color(), clFuchsia);
    // Point 1 is the selected echo; its triangle has to take the new colour along with the bar
    // series.
    EXPECT_EQ(w->EchoListTriangleSeries()->PointColor(1), clFuchsia);
}

} // namespace k700echotest
