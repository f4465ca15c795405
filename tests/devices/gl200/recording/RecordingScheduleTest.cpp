// The recording schedule on a clock the test moves: validation, states, the
// start-date wait, the sample clock, the stops and failed saves.

#include "RecordingTestUtil.h"

#include "CRC32Generator.h"
#include "FileSizeLimit.h"
#include "RecordingSchedule.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <unistd.h>

using namespace recordingtest;

namespace {

// Runs a recording schedule on a clock that stands still until the test moves it, with the owner's
// events, the view and the sample writer replaced by lambdas that note what reached them. A test
// builds a request with Now or AtDate, starts it, lets seconds pass with Ticks, and plays the
// network's first cycle itself by calling ReallyStartRecording. Samples go through the schedule's
// own writer into a file in a temporary folder, and Info reads that file back. OwnerAllows and
// OwnerStarts set the owner's answers and must be changed before the start they are meant for.
struct RecordingScheduleTest : ::testing::Test
{
    QTemporaryDir Dir;
    // Clock and Ident stand before Schedule and so are destroyed after it; the schedule holds a
    // lambda pointing at the one and is given the address of the other.
    TTestClock Clock;
    TDeviceIdentData Ident;
    TRecordingSchedule Schedule;
    QString Path;
    QStringList Errors;
    std::vector<TRecordProgressState> States;
    std::vector<TDateTime> Samples;
    int Stops = 0;
    int StartErrors = 0;
    int Closed = 0;
    // One answer shared by the three start events: the immediate start, the start into a date wait
    // and the moment the start date arrives.
    bool OwnerStarts = true;
    bool OwnerAllows = true;
    QString StatusLine;

    RecordingScheduleTest()
    {
        FillIdent(Ident);
        Schedule.SetClock(Clock.Fn());
        Schedule.SetDevice(&Ident, true);
        Path = Dir.filePath(QStringLiteral("rec.dat"));
        Schedule.SetFilePath(Path);
        TRecordingWindowEvents e;
        e.OnStartRecordingIsEnabled = [this](TRecordModeType, int32_t, bool &ok) { ok = OwnerAllows; };
        e.OnStartRecording = [this](TRecordModeType, bool &ok) { ok = OwnerStarts; };
        e.OnStartRecordingWaitWhileStartTimerElapsed = [this](TRecordModeType, bool &ok) { ok = OwnerStarts; };
        e.OnStartTimerElapsed = [this](TRecordModeType, bool &ok) { ok = OwnerStarts; };
        e.OnStopRecording = [this] { ++Stops; };
        e.OnStartError = [this] { ++StartErrors; };
        e.OnRecordingProgress = [this](const QDateTime &, const QDateTime &, TRecordProgressState s) {
            States.push_back(s);
        };
        Schedule.SetEvents(e);
        TRecordingView v;
        v.ShowError = [this](const QString &t) { Errors << t; };
        v.CloseAccepted = [this] { ++Closed; };
        v.StatusText = [this](const QString &t) { StatusLine = t; };
        Schedule.SetView(v);
        // Each sample is added and saved at once, so the file on disk follows the samples one by
        // one and every sample is also an attempt to save.
        Schedule.SetSampleWriter([this](TDateTime t) {
            Samples.push_back(t);
            Schedule.Writer().AddDataBlocksItem(t);
            Schedule.Writer().SaveRecordFile();
        });
    }

    // Keeps the request's defaults apart from the slice, which is in minutes: start at once and
    // run for a period of one hour.
    static TRecordingRequest Now(int aSlice = 1)
    {
        TRecordingRequest r;
        r.TimeSlice = aSlice;
        return r;
    }
    // The parts go in unchecked, so a test can also ask for a day that does not exist, such as 30
    // February.
    static TRecordingRequest AtDate(int y, int mo, int d, int h, int mi)
    {
        TRecordingRequest r;
        r.StartMode = 1;
        r.Start[0] = y, r.Start[1] = mo, r.Start[2] = d, r.Start[3] = h, r.Start[4] = mi;
        return r;
    }
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            Clock.Seconds(1);
            // Both timers are read before either step runs. A sample timer that the wait step
            // switches on would otherwise be stepped in the very second it was started, and the
            // next sample would come a second early.
            const bool wait = Schedule.WaitTimerOn();
            const bool sample = Schedule.SampleTimerOn();
            if (wait)
                Schedule.WaitForTriggerStep();
            if (sample)
                Schedule.SampleClockStep();
        }
    }
    // The returned node points into doc, so the caller owns the document and must keep it alive.
    // If the file can't be loaded, pugixml gives an empty node whose text is empty, and the
    // comparison in the test fails without a crash.
    pugi::xml_node Info(pugi::xml_document &doc) const
    {
        doc.load_file(Path.toStdString().c_str());
        return doc.document_element().child("Header").child("RecordingInfo");
    }
};

} // namespace

// Each case gets a schedule of its own, so no state carries over. The final check looks at the
// fixture's Path in every case: a refused start must not leave even an empty file behind.
TEST_F(RecordingScheduleTest, EachRefusedStartShowsItsMessageAndStartsNothing)
{
    struct TCase
    {
        const char *Name;
        std::function<TRecordingRequest()> Request;
        QString Path;
        QString Message;
    };
    const QString noPath;
    const std::vector<TCase> cases{
        {"no file", [] { return Now(); }, noPath, QStringLiteral("No file name specified!\r\nPlease enter the file name!")},
        {"bad start", [] { return AtDate(2026, 2, 30, 12, 0); }, Path,
         QStringLiteral("The start of recording date is not correct!")},
        {"bad end",
         [] {
             TRecordingRequest r = Now();
             r.EndMode = 1;
             r.End[0] = 2026, r.End[1] = 13, r.End[2] = 1;
             return r;
         },
         Path, QStringLiteral("The end of recording date is not correct!")},
        {"equal",
         [] {
             TRecordingRequest r = Now();
             // A period of zero puts the end exactly on the start, which is refused just like an
             // end that comes earlier.
             r.PeriodHours = 0, r.PeriodMinutes = 0;
             return r;
         },
         Path,
         QStringLiteral("The end time is less than the start time or the two values are equal!\r\n"
                        "To start the recording is not possible!")},
        {"end before start",
         [] {
             // Start 12:00 and end 11:00 both lie ahead of the clock, so the refusal comes from
             // their order and not from elapsed time.
             TRecordingRequest r = AtDate(2026, 3, 5, 12, 0);
             r.EndMode = 1;
             r.End[0] = 2026, r.End[1] = 3, r.End[2] = 5, r.End[3] = 11, r.End[4] = 0;
             return r;
         },
         Path,
         QStringLiteral("The end time is less than the start time or the two values are equal!\r\n"
                        "To start the recording is not possible!")},
        // 10:00:01 is past 10:00's first instant.
        {"elapsed", [] { return AtDate(2026, 3, 4, 10, 0); }, Path,
         QStringLiteral("The start time has already elapsed!\r\nTo start the recording is not possible!")},
    };
    Clock.Seconds(1);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Errors.clear();
        TRecordingSchedule s;
        s.SetClock(Clock.Fn());
        s.SetDevice(&Ident, true);
        s.SetFilePath(c.Path);
        TRecordingView v;
        v.ShowError = [this](const QString &t) { Errors << t; };
        s.SetView(v);
        EXPECT_FALSE(s.TryStartRecording(c.Request()));
        EXPECT_EQ(Errors, QStringList{c.Message});
        EXPECT_FALSE(s.RecordingProgress());
        EXPECT_FALSE(QFile::exists(Path));
    }
}

TEST_F(RecordingScheduleTest, TheOwnersRefusalStopsSilentlyAndAFailedStartEndsWithItsMessage)
{
    OwnerAllows = false;
    EXPECT_FALSE(Schedule.TryStartRecording(Now()));
    EXPECT_TRUE(Errors.isEmpty());
    EXPECT_FALSE(QFile::exists(Path));
    OwnerAllows = true;
    // Now the start is allowed but the owner reports failure when asked to begin, so the schedule
    // has to undo a start already under way: one stop, one start error and a closed writer.
    OwnerStarts = false;
    EXPECT_FALSE(Schedule.TryStartRecording(Now()));
    EXPECT_EQ(Errors, QStringList{QStringLiteral("Failed to start recording!")});
    EXPECT_EQ(Stops, 1);
    EXPECT_EQ(StartErrors, 1);
    EXPECT_EQ(Schedule.State(), rsStop);
    EXPECT_FALSE(Schedule.Writer().IsOpen());
}

TEST_F(RecordingScheduleTest, ANonRecordFileRefusesTheStartAndStaysByteIdentical)
{
    // Well-formed XML with a foreign root element, so the refusal rests on what the file contains
    // and not on a syntax error.
    WriteBytes(Path, "<?xml version=\"1.0\"?><other/>");
    EXPECT_FALSE(Schedule.TryStartRecording(Now()));
    EXPECT_EQ(Errors, QStringList{QStringLiteral("The specified file format is not correct, select another file!")});
    EXPECT_EQ(FileBytes(Path), QByteArray("<?xml version=\"1.0\"?><other/>"));
    EXPECT_FALSE(Schedule.RecordingProgress());
}

TEST_F(RecordingScheduleTest, StartNowWaitsForTheFirstCycleThenSamplesEveryTimeSlice)
{
    ASSERT_TRUE(Schedule.TryStartRecording(Now(2)));
    EXPECT_EQ(Schedule.State(), rsWaitForFirstStartTrigger);
    EXPECT_TRUE(Schedule.Lamps().Visible);
    // Time alone must not bring a sample; the schedule stays in rsWaitForFirstStartTrigger until
    // the trigger comes.
    Ticks(7);
    EXPECT_TRUE(Samples.empty());
    Schedule.ReallyStartRecording();
    ASSERT_EQ(Samples.size(), 1u);
    EXPECT_EQ(Schedule.State(), rsWaitForTimerExpiredTimeSlice);
    // The slice of 2 minutes counts down as 2 * 60 = 120 seconds from the first sample, so 119
    // ticks bring nothing and the 120th brings the second sample.
    EXPECT_EQ(Schedule.SecondsToNextSample(), 120u);
    Ticks(119);
    EXPECT_EQ(Samples.size(), 1u);
    Ticks(1);
    EXPECT_EQ(Samples.size(), 2u);
    Ticks(240);
    EXPECT_EQ(Samples.size(), 4u);
    // TDateTime counts days, so the difference times 86400 gives seconds; the tolerance absorbs
    // the rounding of the double.
    EXPECT_NEAR((Samples[1] - Samples[0]) * 86400.0, 120.0, 1e-3);
}

// Two ends are in play. The file gets the one planned at the start, 10:00:00 plus one hour, while
// the run itself ends one hour after the trigger at 10:00:07.
TEST_F(RecordingScheduleTest, ThePeriodRunsFromTheFirstSampleWhileTheFileKeepsTheScheduledEnd)
{
    ASSERT_TRUE(Schedule.TryStartRecording(Now(30)));
    Ticks(7); // 10:00:07
    Schedule.ReallyStartRecording();
    EXPECT_EQ(Schedule.EndTime(), EncodeDateTime(2026, 3, 4, 11, 0, 7, 0));
    Ticks(3599);
    EXPECT_TRUE(Schedule.RecordingProgress());
    // Dropping the earlier states leaves just those of the last second, where a sample state has
    // to come before the stop.
    States.clear();
    Ticks(1); // 11:00:07: the sample due now comes first
    EXPECT_FALSE(Schedule.RecordingProgress());
    // With a slice of 30 minutes the samples fall at 10:00:07, 10:30:07 and 11:00:07, the last one
    // in the same second as the stop.
    ASSERT_EQ(Samples.size(), 3u);
    EXPECT_EQ(Samples.back(), EncodeDateTime(2026, 3, 4, 11, 0, 7, 0));
    ASSERT_GE(States.size(), 2u);
    EXPECT_EQ(States.back(), rsStopWhenTimerExpired);
    EXPECT_NE(std::find(States.begin(), States.end(), rsSampledStart), States.end());
    EXPECT_EQ(Stops, 1);
    pugi::xml_document doc;
    EXPECT_STREQ(Info(doc).child("End").text().get(), "2026.03.04@11:00:00");
    QString stored;
    // The left side computes the checksum with its own element emptied and fills stored on the
    // way; EXPECT_EQ holds stored by reference and compares afterwards, so both values come from
    // the same read of the file.
    EXPECT_EQ(TCRC_Generator::LongwordToHex(ZlibCrcOfFile(Path, &stored), false), stored);
}

TEST_F(RecordingScheduleTest, AStartAtADateReportsTheWaitEverySecondThenAsksTheOwner)
{
    int timerElapsed = 0;
    TRecordingWindowEvents e;
    e.OnStartRecordingWaitWhileStartTimerElapsed = [](TRecordModeType, bool &ok) { ok = true; };
    e.OnStartTimerElapsed = [&timerElapsed](TRecordModeType, bool &ok) { ++timerElapsed, ok = true; };
    e.OnRecordingProgress = [this](const QDateTime &, const QDateTime &, TRecordProgressState s) { States.push_back(s); };
    // Replaces the whole set of events from the fixture, so the owner's permission question has no
    // handler here and the start must still go through.
    Schedule.SetEvents(e);
    ASSERT_TRUE(Schedule.TryStartRecording(AtDate(2026, 3, 4, 10, 1)));
    EXPECT_EQ(Schedule.State(), rsWaitForStartTimeDate);
    EXPECT_TRUE(Schedule.Lamps().Yellow);
    States.clear();
    Ticks(59);
    // 59 ticks reach 10:00:59, one second before the start. Comparing the whole list demands
    // exactly one report a second and no other state in between.
    EXPECT_EQ(States, std::vector<TRecordProgressState>(59, rsWaitForStartTimeDate));
    EXPECT_EQ(timerElapsed, 0);
    Ticks(1);
    EXPECT_EQ(timerElapsed, 1);
    EXPECT_EQ(Schedule.State(), rsWaitForFirstStartTrigger);
    EXPECT_TRUE(Samples.empty()); // normal mode: the network's first cycle comes first
    Schedule.ReallyStartRecording();
    EXPECT_EQ(Samples.size(), 1u);
}

TEST_F(RecordingScheduleTest, ATriggerDuringTheDateWaitIsRememberedAndSamplesAtTheStartTime)
{
    ASSERT_TRUE(Schedule.TryStartRecording(AtDate(2026, 3, 4, 10, 1)));
    // The trigger comes before the date, so it is just noted. At 10:01:00 the noted trigger takes
    // the place of a new one and the first sample is taken in that same second.
    Schedule.ReallyStartRecording();
    EXPECT_TRUE(Schedule.FirstStartTriggerOk());
    EXPECT_TRUE(Samples.empty());
    Ticks(60);
    ASSERT_EQ(Samples.size(), 1u);
    EXPECT_EQ(Samples[0], EncodeDateTime(2026, 3, 4, 10, 1, 0, 0));
    EXPECT_FALSE(Schedule.WaitTimerOn());
}

TEST_F(RecordingScheduleTest, TheOwnersStopWritesTheEndAndIsNotToldBack)
{
    ASSERT_TRUE(Schedule.TryStartRecording(Now()));
    Schedule.ReallyStartRecording();
    Ticks(75);
    Schedule.ReallyStopRecording();
    EXPECT_EQ(Schedule.State(), rsStop);
    // The owner asked for this stop itself, so OnStopRecording stays quiet, unlike the stop at the
    // end of a period.
    EXPECT_EQ(Stops, 0);
    pugi::xml_document doc;
    // 75 seconds after 10:00:00 is 10:01:15: the stored end is the moment of the stop, not the
    // time of the last sample at 10:01:00.
    EXPECT_STREQ(Info(doc).child("End").text().get(), "2026.03.04@10:01:15");
}

TEST_F(RecordingScheduleTest, SilentStartNowSamplesAtOnceAndClosesTheWindow)
{
    Schedule.SetRecordModeType(rMode_SilentBackGround);
    ASSERT_TRUE(Schedule.TryStartRecording(Now()));
    // In silent mode the start itself takes the first sample; no ReallyStartRecording is needed.
    EXPECT_EQ(Samples.size(), 1u);
    EXPECT_EQ(Closed, 1);
    EXPECT_TRUE(Schedule.RecordingProgress());
}

TEST_F(RecordingScheduleTest, ASecondRecordingOfTheWindowAppendsToTheFile)
{
    ASSERT_TRUE(Schedule.TryStartRecording(Now()));
    Schedule.ReallyStartRecording();
    Ticks(60);
    Schedule.StopRecordingNow();
    ASSERT_TRUE(Schedule.TryStartRecording(Now()));
    Schedule.ReallyStartRecording();
    Schedule.StopRecordingNow();
    pugi::xml_document doc;
    // The first run samples at its trigger and again after 60 seconds, the second at its trigger:
    // 2 + 1 = 3 blocks, with IDs counted from 0 up to 2. Info also loads doc here, so this line
    // must come before the next one.
    EXPECT_STREQ(Info(doc).child("DataBlocksNumber").text().get(), "3");
    EXPECT_EQ(doc.document_element().child("DataBlocks").last_child().attribute("ID").as_int(), 2);
}

TEST_F(RecordingScheduleTest, AFailedSaveKeepsTheOldFileAndLosesNoSample)
{
    ASSERT_TRUE(Schedule.TryStartRecording(Now()));
    Schedule.ReallyStartRecording();
    const QByteArray before = FileBytes(Path);
    {
        // Saves fail while the limit is in force, which is until the end of this block. The sample
        // due after 60 ticks is still taken, although it can't be written yet.
        const TFileSizeLimit limit(16);
        ASSERT_TRUE(limit.Ok());
        Ticks(60);
        EXPECT_EQ(Samples.size(), 2u);
    }
    EXPECT_EQ(FileBytes(Path), before);
    EXPECT_FALSE(StatusLine.isEmpty());
    // The next save writes the block that failed together with the new one, and its success clears
    // the status text.
    Ticks(60);
    EXPECT_TRUE(StatusLine.isEmpty());
    pugi::xml_document doc;
    EXPECT_STREQ(Info(doc).child("DataBlocksNumber").text().get(), "3");
    // Counts the blocks really present, since the stored DataBlocksNumber alone would not show a
    // missing one.
    EXPECT_EQ(std::distance(doc.document_element().child("DataBlocks").children().begin(),
                            doc.document_element().child("DataBlocks").children().end()),
              3);
}

TEST_F(RecordingScheduleTest, FebruaryHasTwentyNineDaysInLeapYearsOnly)
{
    struct TCase
    {
        int Year, Month, Days;
    };
    // 2000 is divisible by 400 and has a leap day, 1900 is divisible by 100 but not by 400 and has
    // none.
    for (const TCase c : {TCase{2024, 2, 29}, TCase{2025, 2, 28}, TCase{2000, 2, 29}, TCase{1900, 2, 28},
                          TCase{2026, 4, 30}, TCase{2026, 12, 31}})
        EXPECT_EQ(TRecordingSchedule::DaysInMonth(c.Year, c.Month), c.Days) << c.Year << "-" << c.Month;
}
