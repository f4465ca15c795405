/*
 * Tests the trend window without a device line: points, axes, series, archive files, closing,
 * dialogs and keys. A window subclass makes up the measured values, and the fixture ties it to an
 * engine with a fixed identity, a temporary folder, a settable free disk space and scripted
 * message boxes. A typical test sets a path, adds points with UpdateMeasValues, then compares the
 * bytes on disk with Header and Record. Message boxes and modal dialogs must be scripted before
 * the call that opens them, since they are answered while that call runs.
 */
#include "Chart.h"
#include "ChartAxis.h"
#include "ChartSeries.h"
#include "DateTimeUtils.h"
#include "DevIdentDataHolder.h"
#include "GenDiagramSettingsForm.h"
#include "GenTrendWindow.h"
#include "HARTGeneric.h"
#include "ModalDialogHelper.h"
#include "ProgramSettingsFile.h"
#include "ScriptedDialogService.h"
#include "TrendArchive.h"
#include "TrendArchiveForms.h"
#include "TrendWindowLogic.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {

// Time stamps count in days, so a second is 1/86400 of one.
constexpr double TrendTestSecond = 1.0 / 86400.0;

// A family window with the PV and the current; each update adds the next values.
class TTestTrendWindow : public TGenTrendWindow
{
public:
    using TGenTrendWindow::TGenTrendWindow;
    double Time = 0;
    double PV = 1.5;
    double Current = 4;
    QString PVUnit = QStringLiteral("m");
    QString Mode = QStringLiteral("Lev");
    bool SameSecond = false; // the next update keeps the time stamp
    std::vector<QString> *Log = nullptr;

protected:
    // Adds the point held in the fields and then moves them on, so between updates they describe
    // the next point. From the fixture's start the first update gives 10:20:30 with 1.5 and 4, the
    // second 10:20:31 with 2.5 and 4.5. A test can set PV or Current beforehand to choose what
    // comes next.
    bool AddMeasValuesFromDevice() override
    {
        const double t = ShowLastUpdateTime(Time);
        AddSeriesValue(0, QString(), t, PV);
        AddSeriesValue(1, QString(), t, Current);
        if (!SameSecond)
            Time += TrendTestSecond;
        PV += 1;
        Current += 0.5;
        return true;
    }
    // The mode text goes behind the unit in the axis title, which gives "PV [m] - (Lev)" and from
    // there the PV column name in the archive header.
    void RefreshPVAxisUnit() override { SetAxisModeText(TrendChart()->LeftAxis(), Mode); }
    void CreateExtraAxesAndSeries() override {}
    void RefreshSeriesUnits() override
    {
        SetSeriesUnit(PVUnit, 0);
        SetSeriesUnit(QStringLiteral("mA"), 1);
    }
};

// The engine is owned here and must outlive the window, which refers to it. The window is held by
// a QPointer because several tests make it free itself.
class TrendWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The query is program-wide and the lambda uses this fixture, so TearDown has to put the
        // old one back. Reading FreeSpace at each call lets a test change the disk space at any
        // moment.
        FOldQuery = SetArchiveFreeSpaceQuery([this](const QString &) { return FreeSpace; });
        Engine.reset(NewObject<THART_Generic>(nullptr));
        TDeviceIdentData *id = Engine->DeviceIdentData();
        // 151 is 0x97, so with the type and device numbers the identity reads 97.970D.123456 in
        // the window's text.
        id->SetFactoryID(151);
        id->SetTypeID(0x970D);
        id->SetDevID(0x123456);
        id->SetTag(QStringLiteral("LT-101"));
        Win = NewObject<TTestTrendWindow>(Engine.get(), 0, 3);
        // The fixed start makes the first point second 30, which the expected records count from.
        Win->Time = EncodeDateTime(2026, 3, 4, 10, 20, 30, 0);
        // A box that no test scripted fails the test with its text, so cases that expect silence
        // need no check of their own.
        Dialogs.OnUnexpected = [](const TScriptedDialogService::TRequest &r) {
            ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
        };
    }
    void TearDown() override
    {
        // A window that has already freed itself leaves a null pointer here, and deleting that
        // does nothing. The window goes before the engine, which is destroyed with the fixture's
        // members.
        delete Win.data();
        SetArchiveFreeSpaceQuery(FOldQuery);
    }
    // Prepares the window so that its archive matches Header: a time format with seconds, since
    // points lie one second apart, and the unit "m" for the PV. The path goes both to the CSV
    // settings and to the window.
    void UsePath(const QString &name)
    {
        Path = Dir.filePath(name);
        Win->ArchiveSettings()->CSV_FileSettings()->InitDefaultLocalSettings();
        ASSERT_TRUE(Win->ArchiveSettings()->CSV_FileSettings()->SetTimeFormat(QStringLiteral("hh:mm:ss")));
        Win->ArchiveSettings()->CSV_FileSettings()->SetFilePath(Path);
        Win->SetArchiveFilePath(Path);
        Win->SetSeriesUnit(QStringLiteral("m"), 0);
    }
    // Reads the file afresh on each call, also while the window has it open, so a test sees what
    // has really reached the disk. A file that cannot be opened gives "<missing>", which cannot be
    // mistaken for an empty one.
    std::string File() const
    {
        QFile f(Path);
        return (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>")).toStdString();
    }
    void Points(int n)
    {
        for (int i = 0; i < n; ++i)
            Win->UpdateMeasValues();
    }

    TScriptedDialogService Dialogs;
    std::unique_ptr<THART_Generic> Engine;
    QPointer<TTestTrendWindow> Win;
    QTemporaryDir Dir;
    QString Path;
    // Large enough to keep the low space warning out of tests that are not about it.
    int64_t FreeSpace = 1'000'000'000;
    TArchiveFreeSpaceQuery FOldQuery;
};

// The PV column carries the unit set by UsePath and the mode text of the test window, so a change
// to either default has to be made here too.
const std::string Header = "Time stamp [yyyy.mm.dd hh:mm:ss];PV [m] - (Lev);Current [mA]\r\n";

// Builds the expected line for a point within 10:20. The second is not padded, so it must have two
// digits: 31 with "2,2500" and "4,5000" gives "2026.03.04 10:20:31;2,2500;4,5000" and a line end.
std::string Record(int second, const char *pv, const char *current)
{
    return "2026.03.04 10:20:" + std::to_string(second) + ";" + pv + ";" + current + "\r\n";
}

} // namespace

TEST_F(TrendWindowTest, FirstPointShowsTrendSizeAndEnablesSave)
{
    EXPECT_TRUE(Win->IsTrendEmpty());
    EXPECT_FALSE(Win->Action_SaveTrend->isEnabled());
    EXPECT_EQ(Win->TrendSizeValue()->text(), QStringLiteral("-"));
    // The argument is the polling state. State 3 also lights the LED lime, which the last two
    // checks rely on.
    Win->UpdateMeasValues(3);
    EXPECT_FALSE(Win->IsTrendEmpty());
    EXPECT_EQ(Win->MeasuredRecordNum(), 1);
    EXPECT_EQ(Win->TrendSizeValue()->text(), QStringLiteral("01"));
    EXPECT_TRUE(Win->Action_SaveTrend->isEnabled());
    EXPECT_EQ(Win->LastUpdateStaticText()->text(), QStringLiteral("10:20:30"));
    EXPECT_TRUE(Win->LedOn());
    EXPECT_EQ(Win->LedColor(), clLime);
}

TEST_F(TrendWindowTest, PollingLed)
{
    // The states run in order on one window, so each has to replace what the one before left:
    // state 4 must turn off the LED and drop the lime colour of state 3.
    const struct { int State; bool On; TColor Color; } cases[] = {
        {0, false, clBtnFace}, {1, true, clYellow}, {2, true, clGreen}, {3, true, clLime},
        {4, false, clBtnFace}, {5, true, clRed},    {6, true, clRed},   {7, false, clBtnFace}};
    for (const auto &c : cases) {
        Win->UpdatePollingState(c.State);
        EXPECT_EQ(Win->LedOn(), c.On) << c.State;
        EXPECT_EQ(Win->LedColor(), c.Color) << c.State;
    }
}

TEST_F(TrendWindowTest, AxisTitlesAndFieldUnits)
{
    TChart *chart = Win->TrendChart();
    EXPECT_EQ(chart->RightAxis()->Title(), QStringLiteral("Current [mA]"));
    EXPECT_EQ(Win->ArchiveSettings()->DataFieldsMap()->GetItem(1)->MeasureUnit(), QStringLiteral("mA"));
    // The PV title is put together from two sources, the unit set here and the mode text, which is
    // expected in the title after an update.
    Win->SetSeriesUnit(QStringLiteral("m"), 0);
    Win->UpdateMeasValues();
    EXPECT_EQ(chart->LeftAxis()->Title(), QStringLiteral("PV [m] - (Lev)"));
    EXPECT_EQ(Win->ArchiveSettings()->DataFieldsMap()->GetItem(0)->MeasureUnit(), QStringLiteral("m"));
    // Without a unit the brackets go too, while the mode text stays.
    Win->SetSeriesUnit(QString(), 0);
    EXPECT_EQ(chart->LeftAxis()->Title(), QStringLiteral("PV - (Lev)"));
    Win->SetSeriesUnit(QStringLiteral("x"), 7); // no such series
    EXPECT_EQ(chart->LeftAxis()->Title(), QStringLiteral("PV - (Lev)"));
}

// A family names an extra axis and series and gives only what differs: the rest is the
// look nearly every family window asks for.
TEST_F(TrendWindowTest, AnExtraAxisAndSeriesGivenOnlyTheirNamesTakeTheUsualLook)
{
    TChart *chart = Win->TrendChart();
    Win->AddExtraAxis({.Name = QStringLiteral("X_Axis"), .Title = QStringLiteral("X")});
    ASSERT_EQ(chart->CustomAxisCount(), 1);
    const TChartAxis *axis = chart->CustomAxis(0);
    EXPECT_EQ(axis->AxisColor(), clBlue);
    EXPECT_EQ(axis->TitleColor(), clBlue);
    EXPECT_TRUE(axis->Automatic());
    EXPECT_TRUE(axis->Visible());
    EXPECT_FALSE(axis->OtherSide());
    // One extra axis takes 55 pixels, the same step by which the left margin grows in the tests
    // below.
    EXPECT_EQ(axis->PositionPixels(), -55);

    Win->AddExtraSeries({.Name = QStringLiteral("Series_X"), .Title = QStringLiteral("X")});
    const TChartSeries *series = chart->Series(chart->SeriesCount() - 1);
    EXPECT_EQ(series->Color(), clBlue);
    EXPECT_EQ(series->PenWidth(), 1);
    EXPECT_TRUE(series->Active());
    EXPECT_EQ(series->VertAxis(), chart->LeftAxis());
}

TEST_F(TrendWindowTest, ExtraAxesSeriesAndMenu)
{
    TChart *chart = Win->TrendChart();
    const int margin = chart->MarginLeft();
    Win->RearrangeExtraAxes(); // PV and current only: nothing changes
    EXPECT_EQ(chart->MarginLeft(), margin);
    // Five axes are the most the window takes. They sit at -10, -65, -120, -175 and -230, and
    // those with an odd index go to the other side.
    for (int i = 0; i < 5; ++i)
        Win->AddExtraAxis({.Name = QStringLiteral("Axis%1").arg(i),
                           .Title = QStringLiteral("A%1").arg(i),
                           .Maximum = 10,
                           .Increment = 1,
                           .Automatic = false,
                           .Position = -10 - 55 * i,
                           .OtherSide = i % 2 == 1});
    EXPECT_EQ(Win->ExtraAxisNum(), 5);
    // The sixth axis is dropped without a message: both the window's count and the chart's stay at
    // five.
    Win->AddExtraAxis({.Name = QStringLiteral("Axis5"),
                       .Title = QStringLiteral("A5"),
                       .Maximum = 10,
                       .Increment = 1,
                       .Automatic = false,
                       .Position = -300});
    EXPECT_EQ(Win->ExtraAxisNum(), 5);
    EXPECT_EQ(chart->CustomAxisCount(), 5);

    Win->AddExtraSeries({.Name = QStringLiteral("Series_SV"),
                         .Title = QStringLiteral("SV"),
                         .AxisIndex = 0,
                         .ValueFormat = QStringLiteral("#.##")});
    // Indexes 0 and 1 belong to PV and current, so the first extra series is number 2.
    EXPECT_EQ(chart->Series(2)->VertAxis(), chart->CustomAxis(0));
    // The margin grows by a single step of 55, although axes 0, 2 and 4 are all on the left: just
    // axis 0 carries a series.
    EXPECT_EQ(chart->MarginLeft(), Win->LeftManginInPixel() + 55);
    EXPECT_EQ(Win->ArchiveSettings()->DataFieldsMap()->Count(), 3);
    EXPECT_NE(Win->DiagramChangedStates(), 0);
    // Fills the chart up to series 36 to pass the end of the shortcuts. They start inactive, so
    // that triggering a menu item has something to switch on.
    for (int i = 3; i <= 36; ++i)
        Win->AddExtraSeries(
            {.Name = QStringLiteral("S%1").arg(i), .Title = QStringLiteral("S%1").arg(i), .Active = false});
    QAction *item35 = nullptr, *item36 = nullptr;
    for (QAction *a : Win->SeriesMenu()->actions()) {
        // A menu item holds 100 plus the index of its series, so 135 is series 35, the last one
        // here with a shortcut, and 136 is series 36.
        if (a->data().toInt() == 135)
            item35 = a;
        if (a->data().toInt() == 136)
            item36 = a;
    }
    ASSERT_TRUE(item35 && item36);
    EXPECT_EQ(item35->shortcut().toString(QKeySequence::PortableText), QStringLiteral("Shift+Z"));
    EXPECT_TRUE(item36->shortcut().isEmpty());
    item36->trigger();
    EXPECT_TRUE(chart->Series(36)->Active());

    // Deleting a series takes its archive field along, so the archive gets no column for a value
    // that is no longer drawn.
    EXPECT_TRUE(Win->DeleteSeries(2, nullptr));
    EXPECT_EQ(Win->ArchiveSettings()->DataFieldsMap()->GetItemByFieldName(QStringLiteral("SV")), nullptr);
    // The series count is one past the last index, so there is nothing to delete and the result is
    // false.
    EXPECT_FALSE(Win->DeleteSeries(chart->SeriesCount(), nullptr));
}

TEST_F(TrendWindowTest, ZoomOutNeedsAPositiveMinimum)
{
    TChart *chart = Win->TrendChart();
    // The range from -1 to 1 must come back untouched, while the range from 10 to 20 further down
    // does widen to the left.
    chart->BottomAxis()->SetMinMax(-1, 1);
    Win->ZoomOut();
    EXPECT_DOUBLE_EQ(chart->BottomAxis()->Minimum(), -1);
    EXPECT_DOUBLE_EQ(chart->BottomAxis()->Maximum(), 1);
    chart->BottomAxis()->SetMinMax(10, 20);
    Win->ZoomOut();
    EXPECT_LT(chart->BottomAxis()->Minimum(), 10);
}

TEST_F(TrendWindowTest, AutoScrollFollowsTheNewestPointKeepingTheWidth)
{
    QToolButton *autoScroll = nullptr;
    // The button is found by its tool tip, so changing that text breaks the test at the assertion
    // below.
    for (QToolButton *b : Win->findChildren<QToolButton *>())
        if (b->toolTip() == QStringLiteral("Auto scroll"))
            autoScroll = b;
    ASSERT_NE(autoScroll, nullptr);
    TChartAxis *bottom = Win->TrendChart()->BottomAxis();
    Points(2);
    const double width = 10 * TrendTestSecond;
    // A range ten seconds wide, well before the points, so the axis has to jump to the newest
    // point while keeping its width.
    bottom->SetMinMax(Win->Time - 100 * TrendTestSecond, Win->Time - 90 * TrendTestSecond);
    autoScroll->click();
    ASSERT_TRUE(autoScroll->isChecked());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Points(1);
        const double newest = Win->Series_PV()->MaxXValue();
        // One second of room is kept to the right of the newest point. The tolerance is in days:
        // 1e-9 is less than a tenth of a millisecond.
        EXPECT_NEAR(bottom->Maximum(), newest + TrendTestSecond, 1e-9);
        EXPECT_NEAR(bottom->Maximum() - bottom->Minimum(), width, 1e-9);
        EXPECT_FALSE(bottom->Automatic());
    }
    // Released, the axis scales itself again.
    autoScroll->click();
    EXPECT_TRUE(bottom->Automatic());
}

TEST_F(TrendWindowTest, ConnectedIdText)
{
    EXPECT_EQ(Win->MyConnectedIDInStr(), QStringLiteral("Node [00] Device: ([97.970D.123456] - LT-101)"));
    // The node is padded to two digits and the device number to six hexadecimal ones, so 0xAB
    // becomes 0000AB. An empty tag still leaves the dash in place.
    EXPECT_EQ(TrendDeviceIdText(3, 0x97, 0x970E, 0xAB, QString()), QStringLiteral("Node [03] Device: ([97.970E.0000AB] - )"));
}

TEST_F(TrendWindowTest, ArchiveRecordsWhileRecording)
{
    UsePath(QStringLiteral("rec.csv"));
    Points(1); // before the recording: not written
    ASSERT_TRUE(Win->StartRecording());
    EXPECT_TRUE(Win->RecordingOn());
    // The header is on the disk as soon as the recording starts, before any record.
    EXPECT_EQ(File(), Header);
    // The earlier point has moved the time to second 31 and the current to 4.5, so just the PV is
    // replaced here.
    Win->PV = 2.25;
    Points(1);
    Win->PV = std::nan(""); // a gap point
    Points(1);
    // The missing PV is written as "null", which keeps the current in its own column.
    EXPECT_EQ(File(), Header + Record(31, "2,2500", "4,5000") + Record(32, "null", "5,0000"));
    EXPECT_EQ(Win->SavedRecordsValue()->text(), QStringLiteral("02"));
    EXPECT_FALSE(Win->Action_SaveTrend->isEnabled());
    EXPECT_TRUE(Win->StopRecording());
    // Stopping ends the recording but leaves the file open. That is why it is closed by hand
    // further down before it is removed.
    EXPECT_TRUE(Win->ArchiveFileOpen());

    // Save Trend after the recording: every record once.
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Trend saved successfully."));
    EXPECT_TRUE(Win->SaveTrend());
    // The point at second 30 was measured before the recording, so it was missing from the file
    // and now comes first. The two recorded ones are not doubled.
    EXPECT_EQ(File(), Header + Record(30, "1,5000", "4,0000") + Record(31, "2,2500", "4,5000") +
                          Record(32, "null", "5,0000"));
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());

    // An inactive field leaves no column.
    Win->ArchiveSettings()->DataFieldsMap()->GetItem(1)->SetActive(false);
    // Closing and removing the file lets the next save begin with a new header, one without the
    // current's column.
    Win->CloseArchiveFile();
    QFile::remove(Path);
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Trend saved successfully."));
    EXPECT_TRUE(Win->SaveTrend());
    EXPECT_EQ(File(), std::string("Time stamp [yyyy.mm.dd hh:mm:ss];PV [m] - (Lev)\r\n2026.03.04 10:20:30;1,5000\r\n"
                                 "2026.03.04 10:20:31;2,2500\r\n2026.03.04 10:20:32;null\r\n"));
}

TEST_F(TrendWindowTest, ClearDiagramThenShorterTrendLeavesNoOldLine)
{
    UsePath(QStringLiteral("clear.csv"));
    Points(3);
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Trend saved successfully."));
    ASSERT_TRUE(Win->SaveTrend());
    Win->ClearDiagram();
    EXPECT_TRUE(Win->IsTrendEmpty());
    // An empty trend counts -1 records, not 0.
    EXPECT_EQ(Win->MeasuredRecordNum(), -1);
    Win->PV = 9;
    Win->Current = 9;
    Points(1);
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Trend saved successfully."));
    ASSERT_TRUE(Win->SaveTrend());
    // The time runs on through the clearing, so the new point is second 33. The file was three
    // records long and must shrink to one.
    EXPECT_EQ(File(), Header + Record(33, "9,0000", "9,0000"));
}

TEST_F(TrendWindowTest, SameSecondPointsKeepTheirValues)
{
    UsePath(QStringLiteral("same.csv"));
    // The time stands still while PV and current go on, so two points share an X value. Their
    // values must be told apart by place, since a lookup by time would give the same record twice.
    Win->SameSecond = true;
    Points(2);
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Trend saved successfully."));
    ASSERT_TRUE(Win->SaveTrend());
    EXPECT_EQ(File(), Header + Record(30, "1,5000", "4,0000") + Record(30, "2,5000", "4,5000"));
}

TEST_F(TrendWindowTest, OpeningErrorsAreShown)
{
    // Three stages at which a start can fail: the path is a folder, its parent folder does not
    // exist, or the file opens but writing fails, since /dev/full reports a full disk on each
    // write.
    const struct { QString Path; const char *Text; } cases[] = {
        {Dir.path(), "Could not open the file"},
        {Dir.filePath(QStringLiteral("missing/a.csv")), "Failed to create file"},
        {QStringLiteral("/dev/full"), "Unable to write to disk"},
    };
    for (const auto &c : cases) {
        Win->SetArchiveFilePath(c.Path);
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Starting the recording mode is not possible!\r\nError!"));
        EXPECT_FALSE(Win->StartRecording()) << c.Path.toStdString();
        EXPECT_FALSE(Win->RecordingOn());
        ASSERT_FALSE(Dialogs.Requests().empty());
        // The scripted text covers just the common beginning of the box, so the reason that
        // differs per case is looked for in the last request.
        EXPECT_TRUE(Dialogs.Requests().back().Text.contains(QString::fromLatin1(c.Text))) << c.Text;
    }
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

// An archive whose last record a stopped recording cut off is not appended to: the box
// says so, and the file stays as it was.
TEST_F(TrendWindowTest, AnArchiveEndingInACutRecordIsRefusedSayingSo)
{
    UsePath(QStringLiteral("cut.csv"));
    // The last line stops within the PV and has neither a current nor a line end.
    const std::string cut = Header + Record(30, "1,5000", "4,0000") + "2026.03.04 10:20:31;1,50";
    {
        // The inner block closes the file, so its bytes are written out before the window opens
        // it.
        QFile f(Path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cut.c_str());
    }
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Starting the recording mode is not possible!\r\nSelected archive "
                                                  "file has unsuitable format! Please select another file for "
                                                  "archiving!\r\nIts last record is cut off"));
    EXPECT_FALSE(Win->StartRecording());
    EXPECT_FALSE(Win->RecordingOn());
    EXPECT_EQ(File(), cut);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(TrendWindowTest, UnitChangeWhileRecordingStopsWithUnsuitableFormat)
{
    UsePath(QStringLiteral("units.csv"));
    ASSERT_TRUE(Win->StartRecording());
    Points(1);
    // The file's header says "PV [m]", so a point in feet no longer fits its column.
    Win->SetSeriesUnit(QStringLiteral("ft"), 0);
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("unsuitable format"));
    Points(1);
    EXPECT_FALSE(Win->RecordingOn());
    // The point that met the changed unit is not in the file, and the record before it is kept.
    EXPECT_EQ(File(), Header + Record(30, "1,5000", "4,0000"));
}

TEST_F(TrendWindowTest, FreeSpace)
{
    UsePath(QStringLiteral("space.csv"));
    // Four fields (estimate 60 bytes a line) and a header of about 100 characters.
    for (int i = 0; i < 2; ++i)
        Win->AddExtraSeries(
            {.Name = QStringLiteral("Series_X%1").arg(i), .Title = QStringLiteral("Extra measured value %1").arg(i)});
    EXPECT_EQ(Win->ArchiveSettings()->ArchiveLineSizeEstimate(), 60);
    // Little space, but enough to start a recording without the low space mark.
    FreeSpace = 5000;
    Win->RefreshArchiveInfo();
    ASSERT_TRUE(Win->StartRecording());
    EXPECT_GT(Win->AktHeaderLength(), 90);
    EXPECT_FALSE(Win->DiskFreeValue()->property("LowSpace").toBool());
    EXPECT_TRUE(Win->StopRecording());

    // Both 399 and 398 count as low. The box is scripted once, so a second warning would be
    // reported as an unexpected dialog.
    FreeSpace = 399;
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The available free disk space is running out"));
    Win->RefreshArchiveInfo();
    EXPECT_TRUE(Win->DiskFreeValue()->property("LowSpace").toBool());
    FreeSpace = 398;
    Win->RefreshArchiveInfo(); // one warning only
    QCoreApplication::processEvents(); // the warning waits for the event loop (a record may be on its way)
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());

    // A negative answer from the query shows as a dash and is not marked as low space, yet
    // starting a recording is refused.
    FreeSpace = -1;
    Win->RefreshArchiveInfo();
    EXPECT_EQ(Win->DiskFreeValue()->text(), QStringLiteral("-"));
    EXPECT_FALSE(Win->DiskFreeValue()->property("LowSpace").toBool());
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("There is not enough free disk space to save the record!"));
    EXPECT_FALSE(Win->StartRecording());
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(TrendWindowTest, Closing)
{
    const struct {
        TTrendWinCloseSettings Settings;
        bool Recording;
        bool Minimised;  // minimised before the close
        bool AtMinimize; // closing a minimised window frees it
        // With no value the close must pass without a question, as an unscripted box fails the
        // test.
        std::optional<TModalResult> Answer; // the question and its answer, when asked
        // Hidden is compared just for a window that still exists; after a freed one the loop goes
        // on to the next case.
        bool Hidden, Freed;
    } cases[] = {
        {twcs_WinCloseHide, true, false, false, std::nullopt, true, false},
        {twcs_WinCloseHide, false, false, false, std::nullopt, true, false},
        {twcs_WinCloseMinimize, false, false, false, std::nullopt, false, false},
        {twcs_WinCloseFree, false, false, false, std::nullopt, true, true},
        {twcs_WinCloseFree, true, false, false, mrNo, false, false},
        {twcs_WinCloseFree, true, false, false, mrYes, true, true},
        {twcs_None, true, false, false, std::nullopt, false, false},
        // Minimised: the settings decide unless closing at minimise is on.
        {twcs_WinCloseHide, true, true, false, std::nullopt, true, false},
        {twcs_WinCloseHide, false, true, true, std::nullopt, true, true},
        {twcs_WinCloseHide, true, true, true, mrNo, false, false},
        {twcs_WinCloseHide, true, true, true, mrYes, true, true},
        {twcs_None, false, true, true, std::nullopt, true, true},
        {twcs_WinCloseFree, true, true, true, mrYes, true, true}, // asked once
    };
    std::vector<QString> events;
    for (const auto &c : cases) {
        const std::string trace = std::to_string(int(c.Settings)) + (c.Recording ? " recording" : "") +
                                  (c.Minimised ? " minimised" : "") + (c.AtMinimize ? " at-minimize" : "");
        SCOPED_TRACE(trace);
        events.clear();
        // The QPointer is null after a case that freed its window, so the next case needs a new
        // one, again starting at second 30.
        if (!Win) {
            Win = NewObject<TTestTrendWindow>(Engine.get(), 0, 3);
            Win->Time = EncodeDateTime(2026, 3, 4, 10, 20, 30, 0);
        }
        UsePath(QStringLiteral("close.csv"));
        Win->SetCloseSettings(c.Settings);
        Win->SetTrendWinMyCloseATMinimize(c.AtMinimize);
        Win->show();
        if (c.Minimised)
            Win->showMinimized();
        if (c.Recording) {
            ASSERT_TRUE(Win->StartRecording());
        }
        Win->OnTrendWinClosed = [&events](TGenTrendWindow *) { events.push_back(QStringLiteral("closed")); };
        Win->OnTrendWinCloseHide = [&events](TGenTrendWindow *) { events.push_back(QStringLiteral("hide")); };
        if (c.Answer)
            Dialogs.ExpectMessageDlg(*c.Answer, QStringLiteral("The recording is in progress now!"));
        Win->close();
        // The window is freed by a deferred delete. No event loop runs in the test, so these
        // events have to be sent by hand before Win is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
        EXPECT_EQ(Win.isNull(), c.Freed);
        if (c.Freed) {
            ASSERT_FALSE(events.empty());
            // Other events may come first, but "closed" must be the last one a freed window
            // reports.
            EXPECT_EQ(events.back(), QStringLiteral("closed"));
            continue;
        }
        EXPECT_EQ(!Win->isVisible(), c.Hidden);
        EXPECT_EQ(Win->RecordingOn(), c.Recording) << "recording goes on";
        // Two ways to end minimised: the setting turns a close into minimising, or a minimised
        // window stays because the question was answered with No.
        if (c.Settings == twcs_WinCloseMinimize || (c.Minimised && !c.Hidden)) {
            EXPECT_TRUE(Win->isMinimized());
        }
        // Puts a surviving window back to the start for the next case: not recording, not
        // minimised and not shown. Otherwise the state of one case would decide the next.
        Win->StopRecording();
        Win->showNormal();
        Win->hide();
    }
    if (Win) {
        // The callbacks refer to the local events, which is gone when TearDown deletes the window,
        // so they are cleared first.
        Win->OnTrendWinClosed = {};
        Win->OnTrendWinCloseHide = {};
    }
}

// With no path yet, Start and Save Trend ask for one in the settings dialog first;
// cancelled, neither does anything.
TEST_F(TrendWindowTest, StartAndSaveTrendWithoutAPathOpenTheSettingsFirst)
{
    ASSERT_TRUE(Win->ArchiveFilePathEdit()->text().isEmpty());
    // The same preparation as UsePath, but without a path.
    Win->ArchiveSettings()->CSV_FileSettings()->InitDefaultLocalSettings();
    ASSERT_TRUE(Win->ArchiveSettings()->CSV_FileSettings()->SetTimeFormat(QStringLiteral("hh:mm:ss")));
    Win->SetSeriesUnit(QStringLiteral("m"), 0);

    // The driver is set before StartAction because a modal dialog does not return until it is
    // closed. The flag it hands back tells whether a dialog really came up.
    auto cancelled = testutil::DriveNextModal([](QDialog *d) { d->reject(); });
    Win->StartAction();
    EXPECT_TRUE(*cancelled);
    EXPECT_FALSE(Win->RecordingOn());
    // The click has no effect after a cancel, so the action must not be left looking switched on.
    EXPECT_FALSE(Win->Action_StartRecording->isChecked());
    Points(2);
    cancelled = testutil::DriveNextModal([](QDialog *d) { d->reject(); });
    Win->SaveTrendAction();
    EXPECT_TRUE(*cancelled);
    // Cancelling the dialog is no error and brings no message box either time.
    EXPECT_TRUE(Dialogs.Requests().empty());

    Path = Dir.filePath(QStringLiteral("asked.csv"));
    Dialogs.ExpectSaveFile(Path, 1);
    // Browse takes the scripted file name, and the click on Ok closes the dialog so that the save
    // can go on with that path.
    auto chosen = testutil::DriveNextModal([](QDialog *d) {
        auto *form = qobject_cast<TArchiveSettingsForm *>(d);
        ASSERT_NE(form, nullptr);
        form->Browse();
        form->OkButton()->click();
    });
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Trend saved successfully."));
    Win->SaveTrendAction();
    EXPECT_TRUE(*chosen);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    EXPECT_EQ(File(), Header + Record(30, "1,5000", "4,0000") + Record(31, "2,5000", "4,5000"));

    // A path known now: Start asks nothing and records.
    Win->StartAction();
    EXPECT_TRUE(Win->RecordingOn());
    EXPECT_TRUE(Win->Action_StartRecording->isChecked());
    Points(1);
    // The file already holds the two saved points. The recording goes on behind them with second
    // 32 and does not repeat the header.
    EXPECT_EQ(File(), Header + Record(30, "1,5000", "4,0000") + Record(31, "2,5000", "4,5000") +
                          Record(32, "3,5000", "5,0000"));
    Win->StopAction();
}

TEST_F(TrendWindowTest, FreeAndNotQuestionClosesTheFile)
{
    UsePath(QStringLiteral("free.csv"));
    ASSERT_TRUE(Win->StartRecording());
    std::vector<QString> events;
    Win->OnTrendWinClosed = [&events](TGenTrendWindow *) { events.push_back(QStringLiteral("closed")); };
    // No box is scripted, so a question about the running recording would fail the test here.
    Win->FreeAndNotQuestion();
    // The file is closed and the recording ended within the call itself; the window still exists
    // until the deferred delete is sent below.
    EXPECT_FALSE(Win->ArchiveFileOpen());
    EXPECT_FALSE(Win->RecordingOn());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Win.isNull());
    // The whole list is compared, so a second "closed" would fail too.
    EXPECT_EQ(events, std::vector<QString>{QStringLiteral("closed")});
    // The file can be taken again.
    QFile f(Path);
    EXPECT_TRUE(f.open(QIODevice::ReadWrite));
}

TEST_F(TrendWindowTest, FieldListMirrorsTheMapping)
{
    TArchiveCheckListFrame *list = Win->ArchiveCheckList();
    TDataFieldsMapping *map = Win->ArchiveSettings()->DataFieldsMap();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("PV"));
    Win->AddExtraSeries({.Name = QStringLiteral("Series_SV"), .Title = QStringLiteral("SV"), .Active = false});
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(2)->checkState(), Qt::Unchecked);
    // A name changed in the mapping shows up in the list without a refresh, and the check marks
    // below go the other way, from the list to the mapping.
    map->GetItem(2)->SetFieldName(QStringLiteral("Secondary"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("Secondary"));
    list->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(map->GetItem(0)->Active());
    list->SelectAll();
    EXPECT_TRUE(map->GetItem(2)->Active());
    EXPECT_EQ(list->item(2)->checkState(), Qt::Checked);
    // With the current hidden, selecting the visible series must check field 0 and uncheck field
    // 1.
    Win->TrendChart()->Series(1)->SetActive(false);
    list->SelectVisibleSeries();
    EXPECT_TRUE(map->GetItem(0)->Active());
    EXPECT_FALSE(map->GetItem(1)->Active());
    EXPECT_TRUE(map->GetItem(2)->Active()); // its name no longer is a series title
    // Removing the current moves "Secondary" from place 2 to place 1 in both the list and the
    // mapping.
    EXPECT_TRUE(Win->DeleteSeries(1, nullptr));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Secondary"));
    // After a delete the ids no longer match the places: a check still reaches its own item.
    list->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(map->GetItem(1)->Active());
    EXPECT_TRUE(map->GetItem(0)->Active());
}

TEST_F(TrendWindowTest, ArchiveSettingsDialog)
{
    TArchiveSettingsForm *form = Win->ArchiveSettingsForm();
    TCSV_FileSettings *csv = form->ArchiveSettings()->CSV_FileSettings();
    csv->InitDefaultLocalSettings();
    form->show();
    // Keyboard focus belongs to the active window, so without this the focus checks below would
    // have nothing to compare.
    QApplication::setActiveWindow(form);
    form->LoadControls();
    EXPECT_EQ(form->FieldsEditor()->rowCount(), 2);
    EXPECT_EQ(form->ArchiveSettings()->FileSaveMode(), sfMode_CSV);

    // Enter moves on in order, checking the field it leaves.
    form->DateFormatEdit()->setFocus();
    QTest::keyClick(form->DateFormatEdit(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->TimeFormatEdit());
    QTest::keyClick(form->TimeFormatEdit(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->DecimalSeparatorEdit());
    QTest::keyClick(form->DecimalSeparatorEdit(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->ListSeparatorEdit());
    QTest::keyClick(form->ListSeparatorEdit(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->OkButton());

    // An empty separator or a bad format: the error box, the focus stays.
    for (QLineEdit *edit : {form->DecimalSeparatorEdit(), form->DateFormatEdit()}) {
        const QString old = edit->text();
        // The decimal separator is emptied and the date format gets a stray "x", so both kinds of
        // bad entry go through the same check.
        edit->setText(edit == form->DateFormatEdit() ? QStringLiteral("yyyy.mm.dd x") : QString());
        edit->setFocus();
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Format error! Please check the entered values and correct it!"));
        QTest::keyClick(edit, Qt::Key_Return);
        // Handles events still waiting, so a focus change made late would show before the focus is
        // compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), edit);
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
        // The valid text comes back before the next field is tried and before the controls are
        // stored.
        edit->setText(old);
    }

    // Ok stores through the validating setters.
    form->TimeFormatEdit()->setText(QStringLiteral("hh:mm"));
    form->DecimalSeparatorEdit()->setText(QStringLiteral("x")); // refused by its setter
    form->ListSeparatorEdit()->setText(QStringLiteral(","));
    form->StoreControls();
    EXPECT_EQ(csv->TimeFormat(), QStringLiteral("hh:mm"));
    // The refused "x" leaves the comma that was set before.
    EXPECT_EQ(csv->DecimalSeparator(), QLatin1Char(','));
    EXPECT_EQ(csv->ListItemSeparator(), QLatin1Char(','));

    // Browse gives the name ".csv".
    Dialogs.ExpectSaveFile(Dir.filePath(QStringLiteral("trend.txt")), 1);
    form->Browse();
    EXPECT_EQ(form->FilePathEdit()->text(), Dir.filePath(QStringLiteral("trend.csv")));
    // Browse puts the path into the settings at once, without waiting for Ok.
    EXPECT_EQ(csv->FilePath(), Dir.filePath(QStringLiteral("trend.csv")));
    Dialogs.ExpectSaveFile(Dir.filePath(QStringLiteral("plain")), 1);
    form->Browse();
    EXPECT_EQ(form->FilePathEdit()->text(), Dir.filePath(QStringLiteral("plain.csv")));

    form->IncludeHeaderCheck()->setChecked(false);
    // Units are attached to the header's column names, so without a header there is nothing to
    // choose. The setting itself changes with the click, not with Ok.
    EXPECT_FALSE(form->AttachUnitCheck()->isEnabled());
    EXPECT_FALSE(form->ArchiveSettings()->IncludeDateFieldHeader());
    form->hide();
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(TrendWindowTest, SettingsActionTakesThePath)
{
    const QString path = Dir.filePath(QStringLiteral("chosen.csv"));
    Dialogs.ExpectSaveFile(path, 1);
    auto ran = testutil::DriveNextModal([](QDialog *d) {
        auto *form = qobject_cast<TArchiveSettingsForm *>(d);
        ASSERT_NE(form, nullptr);
        form->Browse();
        form->OkButton()->click();
    });
    Win->ArchiveSettingsAction();
    EXPECT_TRUE(*ran);
    // Ok carries the path from the dialog to both places the window keeps it: its current file
    // path and the edit that shows it.
    EXPECT_EQ(Win->AktFilePath(), path);
    EXPECT_EQ(Win->ArchiveFilePathEdit()->text(), path);
}

TEST_F(TrendWindowTest, MarginChangeKeepsTheLeftAxisOutside)
{
    Win->AddExtraAxis({.Name = QStringLiteral("Axis_L"),
                       .Title = QStringLiteral("Left"),
                       .Maximum = 10,
                       .Increment = 1,
                       .Automatic = false});
    // The series puts the extra axis to use, so the margin has to make room for it: 35 and 55 give
    // 90 below.
    Win->AddExtraSeries({.Name = QStringLiteral("Series_L"), .Title = QStringLiteral("L"), .AxisIndex = 0});
    EXPECT_EQ(Win->TrendChart()->CustomAxis(0)->PositionPixels(), -55);
    Win->SetLeftManginInPixel(35);
    EXPECT_EQ(Win->TrendChart()->MarginLeft(), 35 + 55);
    EXPECT_EQ(Win->TrendChart()->CustomAxis(0)->PositionPixels(), -55); // not shifted as if the PV were hidden
    EXPECT_TRUE(Win->Series_PV()->Active());
}

// "Archive Save List": a modal dialog on the same mapping; Esc and Alt+F4 give Cancel,
// every other key is swallowed.
TEST_F(TrendWindowTest, ArchiveListDialogKeys)
{
    // If Alt+F4 reached the trend window it would hide it, which the visibility check at the end
    // of each case would show.
    Win->SetCloseSettings(twcs_WinCloseHide);
    Win->show();
    TArchiveListSettingsForm *form = Win->ArchiveListSettingsForm();
    ASSERT_EQ(form->CheckList()->count(), 2);
    EXPECT_EQ(form->CheckList()->item(1)->text(), QStringLiteral("Current"));
    const struct { Qt::Key Key; Qt::KeyboardModifiers Modifiers; bool Cancels; } cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, true},
        {Qt::Key_F4, Qt::AltModifier, true},
        {Qt::Key_Escape, Qt::ShiftModifier, false},
        {Qt::Key_Space, Qt::NoModifier, false},
        {Qt::Key_Return, Qt::NoModifier, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QKeySequence(int(c.Key) | int(c.Modifiers)).toString().toStdString());
        int result = -1;
        bool focused = false;
        // Space would normally toggle the current row, so an unchanged check mark shows that the
        // list did not get the key.
        const Qt::CheckState before = form->CheckList()->item(0)->checkState();
        auto ran = testutil::DriveNextModal([&](QDialog *d) {
            ASSERT_EQ(d, form);
            focused = form->focusWidget() == form->CheckList();
            form->CheckList()->setCurrentRow(0);
            QKeyEvent press(QEvent::KeyPress, c.Key, c.Modifiers);
            QCoreApplication::sendEvent(form->CheckList(), &press);
            // The key is handled within sendEvent, so a dialog still visible here did not take it
            // as Cancel. Closing it with Ok then gives Accepted, which tells the two outcomes
            // apart.
            if (d->isVisible())
                d->accept(); // the key was swallowed: close it with Ok
        });
        Win->Action_ArchiveListSettings->trigger();
        // The trigger returns after the dialog has closed, so the result belongs to this case.
        result = form->result();
        EXPECT_TRUE(*ran);
        EXPECT_TRUE(focused);
        EXPECT_EQ(result, c.Cancels ? QDialog::Rejected : QDialog::Accepted);
        EXPECT_EQ(form->CheckList()->item(0)->checkState(), before);
        EXPECT_TRUE(Win->isVisible()) << "the trend window does not take the dialog's keys";
    }
}

// The trend window's own keys (arrows scroll, keypad signs zoom) stay out of its
// archive settings dialog, whose edits keep them.
TEST_F(TrendWindowTest, SettingsDialogEditsKeepTheirKeys)
{
    Win->show();
    TChart *chart = Win->TrendChart();
    // A known range, to show that neither the arrows nor the keypad minus reach the chart.
    chart->BottomAxis()->SetMinMax(10, 20);
    TArchiveSettingsForm *form = Win->ArchiveSettingsForm();
    form->show();
    QLineEdit *edit = form->TimeFormatEdit();
    edit->setText(QStringLiteral("hh:mm"));
    edit->setCursorPosition(5);
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Left}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &press);
    }
    // From the end at 5, two steps left give 3, just behind the colon. The minus typed there
    // therefore makes "hh:-mm".
    EXPECT_EQ(edit->cursorPosition(), 3);
    QKeyEvent minus(QEvent::KeyPress, Qt::Key_Minus, Qt::KeypadModifier, QStringLiteral("-"));
    QCoreApplication::sendEvent(edit, &minus);
    EXPECT_EQ(edit->text(), QStringLiteral("hh:-mm"));
    EXPECT_DOUBLE_EQ(chart->BottomAxis()->Minimum(), 10);
    EXPECT_DOUBLE_EQ(chart->BottomAxis()->Maximum(), 20);
    form->hide();

    // On the window itself the arrows still scroll.
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    // The key goes to a label inside the window, not to the chart, and must still scroll.
    QCoreApplication::sendEvent(Win->LastUpdateStaticText(), &right);
    EXPECT_GT(chart->BottomAxis()->Minimum(), 10);
}

TEST(TrendProgressForm, ShowAndUpdateKeepTheMaximumUnlessGiven)
{
    QWidget owner;
    owner.resize(400, 300);
    TGenTrendProgressForm progress(&owner);
    progress.Show(99, 0);
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.ProgressBar()->maximum(), 99);
    // A second argument of 0 keeps the maximum of 99; the later call with 20 replaces it.
    progress.UpdateForm(40, 0);
    EXPECT_EQ(progress.ProgressBar()->maximum(), 99);
    EXPECT_EQ(progress.ProgressBar()->value(), 40);
    progress.UpdateForm(10, 20);
    EXPECT_EQ(progress.ProgressBar()->maximum(), 20);
    EXPECT_EQ(progress.ProgressBar()->value(), 10);
}

// A whole save that the disk cuts short keeps only whole records, counts only those, and
// the next save goes on from the last record in the file. The file size limit of the
// process stands in for a full disk.
TEST_F(TrendWindowTest, AWholeSaveCutShortCountsOnlyTheRecordsInTheFile)
{
    UsePath(QStringLiteral("full.csv"));
    Points(3);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Passing the size limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error the window can report.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    // Just the soft limit is lowered. The hard one stays, so the old value can be set again.
    rlimit tight = old;
    // Ten bytes are left behind the header, while the first record needs 35 with its line end. The
    // disk thus fills up in the middle of a record, and that part must not stay in the file.
    tight.rlim_cur = rlim_t(Header.size() + 10);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Error while saving the data!"));
    // The result is kept and checked later, because the limit holds for the whole process and has
    // to be lifted first.
    const bool started = Win->SaveTrend();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    // SaveTrend returns true although the error box came up, so the result alone does not mean
    // that the records are in the file.
    EXPECT_TRUE(started);
    EXPECT_EQ(File(), Header);
    EXPECT_EQ(Win->SavedRecordsValue()->text(), QStringLiteral("-"));

    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Trend saved successfully."));
    ASSERT_TRUE(Win->SaveTrend());
    const std::string file = File();
    EXPECT_EQ(file.substr(0, Header.size()), Header);
    // Four line ends are the header and the three records, so the second save wrote no second
    // header.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 4);
    EXPECT_EQ(Win->SavedRecordsValue()->text(), QStringLiteral("03"));
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

// The chart takes the look saved in the settings file when the window opens; the settings
// dialog is made only when the user first asks for it, from the chart as it then is, and
// does not put the saved look back over what changed since.
TEST(TrendWindowDiagramSettings, SavedLookReachesTheChartAtOpeningAndTheDialogIsMadeWhenAskedFor)
{
    QTemporaryDir dir;
    // The settings path is program-wide, so the old one is kept and set again at the end.
    const QString oldSettings = SettingsFileNameWithPath();
    const QString settings = dir.filePath(QStringLiteral("verimo.ini"));
    SetSettingsFileNameWithPath(settings);
    {
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The inner block closes the file, so the title is on the disk before the window reads it.
        file.write("[TrendDiagram]\nTitle_Name=Saved look\n");
    }
    std::unique_ptr<THART_Generic> engine(NewObject<THART_Generic>(nullptr));
    std::unique_ptr<TTestTrendWindow> win(NewObject<TTestTrendWindow>(engine.get(), 0, 3));
    EXPECT_EQ(win->TrendChart()->TitleText(), QStringLiteral("Saved look"));
    EXPECT_TRUE(win->findChildren<TGenDiagramSettingsForm *>().isEmpty());
    // The title now differs from the one in the file, so a dialog that loaded the saved look again
    // would give itself away.
    win->TrendChart()->SetTitleText(QStringLiteral("Changed since"));
    ASSERT_NE(win->DiagramSettingsForm(), nullptr);
    EXPECT_EQ(win->findChildren<TGenDiagramSettingsForm *>().size(), 1);
    EXPECT_EQ(win->TrendChart()->TitleText(), QStringLiteral("Changed since"));
    // The window goes before its engine and while the settings path still points into the
    // temporary folder.
    win.reset();
    SetSettingsFileNameWithPath(oldSettings);
}
