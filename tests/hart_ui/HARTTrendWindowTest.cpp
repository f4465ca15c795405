/*
 * Runs the trend windows against a simulated device and checks their axes, series, points, labels,
 * polling parameters and CSV archive. A test builds a TTrendFixture, which sets up the simulator,
 * opens the window through the network and passes polling progress on to it. OneCycle then polls
 * the device once, and the test reads the result from the chart. The maker window picks its extra
 * series from the polling table, so the fixture fills that table before it opens the window.
 */
#include "HartUiTestUtil.h"

#include "Chart.h"
#include "ChartAxis.h"
#include "ChartSeries.h"
#include "HARTGenTrendWindow.h"
#include "HARTOstGenMBlock.h"
#include "HARTOstGeneric.h"
#include "PollingParameterHolder.h"
#include "FileSizeLimit.h"
#include "TrendArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>
#include <cmath>

namespace {

// A network on the scripted line with one device answered by the simulator, its
// trend window opened through the network, and the polling progress handed to the
// trend window as the device list does.
struct TTrendFixture : hartnettest::TNetFixture
{
    TScriptedDialogService Dialogs;
    // Set by the constructor before the window opens; the helpers below use it without a null
    // check.
    TDev_HartGeneric *Controller = nullptr;

    // aMaker chooses the maker controller and simulator or the generic ones. aTable fills the
    // polling table and is ignored when aMaker is false.
    explicit TTrendFixture(bool aMaker, const std::function<void(TPollingParamItems *)> &aTable = {})
        : hartnettest::TNetFixture(false)
    {
        // Fixes the number format, so that texts such as "2.500 " do not depend on the machine's
        // locale.
        QLocale::setDefault(QLocale::c());
        // The window classes have to be registered before ShowDeviceTrendAblak below. The
        // destructor empties the factory again, so one test's registrations do not reach the next.
        RegisterHartUiWindows();
        // 2.5 has an exact float value, so it can be compared as a double without rounding.
        Sim.Variables[0].Value = 2.5f;
        if (aMaker) {
            Sim.Maker = THartSimMaker{};
            Controller = Net.AddController<TDev_HartOstGeneric>(hartnettest::Hart5Key);
        } else {
            Net.AddDevice(hartnettest::Hart5Key);
            Controller = Net.GetDevice_(0);
        }
        if (aTable && aMaker)
            aTable(Maker()->PollingParameterHolder()->PollingParameterTable());
        // The window is looked up at each call and not captured, because a test may close it while
        // the network lives on; the cast then gives null and the progress is dropped.
        Net.SetOnPollingProgress([this](QObject *, int32_t dev, int32_t, int32_t state) {
            if (auto *w = dynamic_cast<TGenTrendWindow *>(Net.GetDevice_(uint8_t(dev))->DeviceTrendWin()))
                w->UpdateMeasValues(int(state));
        });
        // Comes last: by now the table is filled, from which the maker window decides on its TOT1
        // or amplitude series.
        Net.ShowDeviceTrendAblak(0);
    }
    ~TTrendFixture()
    {
        // The progress callback holds this fixture's pointer, so polling is stopped and the line
        // is left to go idle before members are destroyed.
        Net.DevicesPollingStop();
        WaitIdle();
        TDevWindowFactory::Instance() = TDevWindowFactory{};
    }
    // Null for the generic controller, so use it only in tests that pass aMaker = true.
    THART_OstGeneric *Maker() const { return qobject_cast<THART_OstGeneric *>(Controller->DeviceHARTEngine()); }
    TGenTrendWindow *Window() const { return dynamic_cast<TGenTrendWindow *>(Controller->DeviceTrendWin()); }
    TChart *Chart() const { return Window()->TrendChart(); }
    bool OneCycle()
    {
        // False if the cycle could not be started or the line was not idle in time; a device that
        // does not answer still counts as a finished cycle.
        return Net.DevicePollingOn_ONECycle() && WaitIdle(5000);
    }
    int Points(int aSeries) const { return Chart()->Series(aSeries)->Count(); }
    double LastY(int aSeries) const
    {
        const TChartSeries *s = Chart()->Series(aSeries);
        // An empty series gives a value no test expects, so the comparison fails instead of
        // reading index -1.
        return s->Count() ? s->YValue(s->Count() - 1) : -12345;
    }
};

// Adds one row to the polling table. The number decides what the maker window makes of it: 77
// brings the TOT1 series, 72 the amplitude, and 5 neither.
void AddPolled(TPollingParamItems *aItems, int aNumber, bool aChecked)
{
    TPollingParamItem *item = aItems->AddNewItem(aNumber, 0.0, 0, QStringLiteral("mm"), 0);
    item->SetUplDwnl(true);
    item->SetChecked(aChecked);
}

} // namespace

TEST(HARTGenTrendWindow, ExtraAxesAndInactiveSeries)
{
    TTrendFixture f(false);
    ASSERT_NE(f.Window(), nullptr);
    TChart *c = f.Chart();
    // ASSERT and not EXPECT, as the loops below index into the chart by these counts.
    ASSERT_EQ(c->CustomAxisCount(), 3);
    const struct
    {
        const char *Title;
        int Position;
        bool OtherSide;
    } axes[] = {{"SV", -55, false}, {"TV", -110, false}, {"QV", -50, true}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(c->CustomAxis(i)->Title().startsWith(QString::fromLatin1(axes[i].Title))) << i;
        EXPECT_EQ(c->CustomAxis(i)->PositionPixels(), axes[i].Position) << i;
        EXPECT_EQ(c->CustomAxis(i)->OtherSide(), axes[i].OtherSide) << i;
    }
    ASSERT_EQ(c->SeriesCount(), 5);
    const char *names[] = {"Series_SV", "Series_TV", "Series_QV"};
    for (int i = 2; i < 5; ++i) {
        EXPECT_EQ(c->Series(i)->Name(), QString::fromLatin1(names[i - 2]));
        EXPECT_FALSE(c->Series(i)->Active());
        // The extra series start at index 2 and their axes at 0, so series 4 belongs to axis 2.
        EXPECT_EQ(c->Series(i)->VertAxis(), c->CustomAxis(i - 2));
    }
}

TEST(HARTGenTrendWindow, OnePointPerAnsweredCycleAndNoneOutsidePolling)
{
    TTrendFixture f(false);
    f.Window()->UpdateMeasValues(12); // not polling: nothing
    EXPECT_EQ(f.Points(0), 0);
    ASSERT_TRUE(f.OneCycle());
    EXPECT_EQ(f.Points(0), 1);
    // The last series is inactive from the start but still collects its point, so its curve is
    // there once it is switched on.
    EXPECT_EQ(f.Points(4), 1);
    EXPECT_DOUBLE_EQ(f.LastY(0), 2.5);
    auto *w = static_cast<THARTGenTrendWindow *>(f.Window());
    EXPECT_TRUE(w->PrimaryValueLabel->text().startsWith(QStringLiteral("2.500 ")));
    EXPECT_TRUE(w->CurrentValueLabel->text().endsWith(QStringLiteral(" mA")));
    ASSERT_TRUE(f.OneCycle());
    EXPECT_EQ(f.Points(0), 2);
    // A silent device: no point.
    f.Line.Responder = [](const QByteArray &, int) { return hartnettest::TFakeOutcome::NoAnswer(); };
    // The cycle itself succeeds without an answer, so the unchanged count comes from the window
    // skipping the point.
    ASSERT_TRUE(f.OneCycle());
    EXPECT_EQ(f.Points(0), 2);
}

TEST(HARTOstGenTrendWindow, AmplitudeWithoutTotaliserIsSeriesFourAndTakesTheParameter)
{
    TTrendFixture f(true, [](TPollingParamItems *items) { AddPolled(items, 72, true); });
    auto *w = dynamic_cast<THARTOstGenTrendWindow *>(f.Window());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->TOT1SeriesIndex(), -1);
    // With neither parameter the window has four series, 0 to 3, so the one extra series takes
    // index 4. -1 stands for an absent series.
    ASSERT_EQ(w->AmplSeriesIndex(), 4);
    EXPECT_EQ(f.Chart()->Series(4)->Name(), QStringLiteral("Series_Ampl"));
    EXPECT_TRUE(f.Chart()->Series(4)->Active());
    EXPECT_EQ(f.Chart()->CustomAxisCount(), 4);
    EXPECT_EQ(f.Chart()->CustomAxis(3)->OtherSide(), true);
    EXPECT_EQ(f.Chart()->CustomAxis(1)->Automatic(), false);
    EXPECT_DOUBLE_EQ(f.Chart()->CustomAxis(1)->Maximum(), 100.0);
    TPollingParamItem *ampl = f.Maker()->PollingParameterHolder()->PollingParameterTable()->FoundItem(72);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trend.csv"));
    w->ArchiveSettings()->CSV_FileSettings()->InitDefaultLocalSettings();
    w->ArchiveSettings()->CSV_FileSettings()->SetFilePath(path);
    w->SetArchiveFilePath(path);
    ASSERT_TRUE(w->StartRecording());
    // Value and valid flag are set by hand in place of an answer from the device; the cycle then
    // has to take both from the table.
    ampl->SetValue(42.5);
    ampl->SetValidValue(true);
    ASSERT_TRUE(f.OneCycle());
    EXPECT_DOUBLE_EQ(f.LastY(4), 42.5);
    // Not read in this cycle: a gap, not the old value.
    ampl->SetValidValue(false);
    ASSERT_TRUE(f.OneCycle());
    EXPECT_EQ(f.Points(4), 2);
    // The gap is a NaN point, not a missing one, so this series keeps the same number of points as
    // series 0.
    EXPECT_TRUE(std::isnan(f.LastY(4)));
    EXPECT_EQ(f.Points(0), 2);
    // Recording is stopped before the file is read, so the check sees the finished archive.
    ASSERT_TRUE(w->StopRecording());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    ASSERT_GE(lines.size(), 2);
    // The last two lines belong to the two cycles: the first has the amplitude 42.5 in its last
    // column, the second has "null" for the NaN.
    EXPECT_FALSE(lines.at(lines.size() - 2).trimmed().endsWith("null")) << lines.at(lines.size() - 2).toStdString();
    EXPECT_TRUE(lines.last().trimmed().endsWith("null")) << lines.last().toStdString();
}

TEST(HARTOstGenTrendWindow, LegendClicksSetTheParametersAndTheWindowUnchecksAllAsItGoes)
{
    TTrendFixture f(true, [](TPollingParamItems *items) {
        AddPolled(items, 77, true);
        AddPolled(items, 5, true);
    });
    auto *w = dynamic_cast<THARTOstGenTrendWindow *>(f.Window());
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->TOT1SeriesIndex(), 4);
    EXPECT_EQ(w->AmplSeriesIndex(), -1);
    TPollingParamItems *items = f.Maker()->PollingParameterHolder()->PollingParameterTable();
    // Only TOT1 is shown: its axis takes the first left slot and the axes of LEV and
    // LEV% (inactive) are hidden rather than drawn under it.
    const double tot1Position = f.Chart()->CustomAxis(2)->PositionPixels();
    EXPECT_TRUE(f.Chart()->CustomAxis(2)->Visible());
    EXPECT_FALSE(f.Chart()->CustomAxis(0)->Visible());
    EXPECT_FALSE(f.Chart()->CustomAxis(1)->Visible());
    // A hidden axis keeps its position, so the slot can still be read from axis 0.
    EXPECT_EQ(tot1Position, f.Chart()->CustomAxis(0)->PositionPixels());
    f.Chart()->Series(4)->SetActive(false);
    // Calls the handler directly after the series was switched, as a legend click would; it copies
    // the series' active state to the row's check mark.
    f.Chart()->OnClickLegend(f.Chart());
    EXPECT_FALSE(items->FoundItem(77)->Checked());
    f.Chart()->Series(4)->SetActive(true);
    f.Chart()->OnClickLegend(f.Chart());
    EXPECT_TRUE(items->FoundItem(77)->Checked());
    EXPECT_EQ(f.Window()->LeftManginInPixel(), 35);
    f.Net.CloseDeviceTrendAblak(0, true);
    QCoreApplication::processEvents();
    // processEvents() alone does not carry out deleteLater() outside a running event loop, so the
    // deferred delete is sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.Controller->DeviceTrendWin(), nullptr);
    // Row 5 was checked too and has no series here, so the closing window clears the whole table
    // and not just its own row.
    EXPECT_EQ(items->GetCheckedItemCount(), 0);
}

TEST(HARTOstGenTrendWindow, WithoutEitherParameterLegendClicksLeaveThePollingTable)
{
    TTrendFixture f(true, [](TPollingParamItems *items) { AddPolled(items, 5, false); });
    EXPECT_EQ(f.Chart()->SeriesCount(), 4);
    TPollingParamItems *items = f.Maker()->PollingParameterHolder()->PollingParameterTable();
    f.Chart()->Series(2)->SetActive(true);
    // The activated series belongs to neither parameter, so the click must not check row 5 or add
    // a row.
    f.Chart()->OnClickLegend(f.Chart());
    EXPECT_FALSE(items->FoundItem(5)->Checked());
    EXPECT_EQ(items->Count(), 1);
}

TEST(HARTOstGenTrendWindow, PVNotValidShowsNotValidAndStillAddsThePoints)
{
    TTrendFixture f(true);
    // Set after the window is open, so the error takes effect through the next polled answer.
    f.Sim.Maker->ErrorWord = hartost::errPVNotValid;
    ASSERT_TRUE(f.OneCycle());
    auto *w = dynamic_cast<THARTOstGenTrendWindow *>(f.Window());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->PrimaryValueLabel->text(), QStringLiteral("Not valid"));
    EXPECT_EQ(w->LevelValueLabel->text(), QStringLiteral("-"));
    EXPECT_EQ(f.Points(0), 1);
    // The curves go on while the label reads "Not valid": the error changes the text but does not
    // suppress points.
    EXPECT_EQ(f.Points(3), 1);
    f.Sim.Maker->ErrorWord = 0;
    ASSERT_TRUE(f.OneCycle());
    EXPECT_TRUE(w->PrimaryValueLabel->text().startsWith(QStringLiteral("2.500")));
    EXPECT_EQ(f.Points(0), 2);
}

TEST(HARTTrendWindowGrab, BothTrendWindows)
{
    const QString dir = qEnvironmentVariable("VERIMO_GRAB_DIR");
    // Compares nothing; it saves a picture of each window for viewing and is skipped unless the
    // variable names a folder.
    if (dir.isEmpty())
        GTEST_SKIP() << "VERIMO_GRAB_DIR not set";
    QDir().mkpath(dir);
    for (bool maker : {false, true}) {
        TTrendFixture f(maker, [maker](TPollingParamItems *items) {
            if (maker) {
                AddPolled(items, 77, true);
                AddPolled(items, 72, false);
            }
        });
        for (int i = 0; i < 5; ++i)
            f.OneCycle();
        f.Window()->resize(1000, 620);
        f.Window()->ShowLeftPanel(true);
        QCoreApplication::processEvents();
        f.Window()->grab().save(QDir(dir).filePath(maker ? QStringLiteral("trend_maker.png") : QStringLiteral("trend_generic.png")));
    }
}

// The archive is written from the polling callback: a write that fails (a full
// disk) stops the recording and is told once the callback has returned.
TEST(HARTGenTrendWindow, AnArchiveWriteFailureIsToldAfterThePollingCallback)
{
    TTrendFixture f(false);
    TGenTrendWindow *w = f.Window();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trend.csv"));
    w->ArchiveSettings()->CSV_FileSettings()->InitDefaultLocalSettings();
    w->ArchiveSettings()->CSV_FileSettings()->SetFilePath(path);
    w->SetArchiveFilePath(path);
    ASSERT_TRUE(w->StartRecording());
    // One good cycle comes first, so the recording is known to be under way before writing is made
    // to fail.
    ASSERT_TRUE(f.OneCycle());
    auto depth = std::make_shared<int>(0);
    // Wraps the fixture's callback and counts how deep the call is, 1 inside and 0 outside. The
    // counter is shared with the lambda because the callback stays installed until the fixture is
    // torn down, after this test's later locals are gone.
    f.Net.SetOnPollingProgress([depth, inner = f.Net.OnPollingProgress()](QObject *s, int32_t d, int32_t c, int32_t st) {
        ++*depth;
        inner(s, d, c, st);
        --*depth;
    });
    std::vector<int> depths;
    f.Dialogs.OnRequest = [&](const TScriptedDialogService::TRequest &) { depths.push_back(*depth); };
    f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Error while saving the data!"));
    {
        // The limit equals the present file size, so the next write has no room. The block lifts
        // the limit before the message is awaited.
        TFileSizeLimit full(QFileInfo(path).size());
        ASSERT_TRUE(full.Ok());
        ASSERT_TRUE(f.OneCycle());
    }
    // The message comes after the callback has returned, so events have to be processed until the
    // scripted answer is used.
    ASSERT_TRUE(testutil::waitFor([&] { return f.Dialogs.PendingCount() == 0; }));
    // Exactly one message, shown at depth 0. A message from inside the callback would record 1,
    // and a repeated one would add an entry.
    EXPECT_EQ(depths, std::vector<int>{0});
    EXPECT_FALSE(w->RecordingOn());
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
    // The handler refers to depths, a local that is destroyed before the fixture.
    f.Dialogs.OnRequest = nullptr;
}
