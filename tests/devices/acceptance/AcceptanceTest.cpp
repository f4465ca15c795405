// The acceptance suite on one example file: the main window and the simulator are opened
// once, and the checks run over them in the order that leaves each its device as it
// needs it: the read first (the example's values as they are), then the writes (the
// programming window's Send, then its other write buttons, before anything else reads
// the threshold sets), the threshold page's Send of the set read, the echo marks (the
// echo diagram), then the measured values and the trend series (polling, which the
// others must not run under). The tables are in
// AcceptanceReadTest.cpp, AcceptanceWriteTest.cpp, AcceptanceWriteButtonsTest.cpp,
// AcceptanceThresholdSendTest.cpp, AcceptanceEchoTest.cpp and AcceptanceMeasuredTest.cpp.

#include "AcceptanceFixture.h"

namespace acceptancetest {

using namespace acceptance;

using Acceptance = TAcceptanceOnSim;

TEST_P(Acceptance, ReadWriteAndMeasuredValuesOfEveryDeviceHold)
{
    OpenExample();
    ASSERT_FALSE(HasFatalFailure());
    {
        SCOPED_TRACE("read");
        CheckRead();
    }
    ASSERT_FALSE(HasFatalFailure());
    {
        SCOPED_TRACE("write");
        CheckWrites();
    }
    ASSERT_FALSE(HasFatalFailure());
    {
        SCOPED_TRACE("write buttons");
        CheckWriteButtons();
    }
    ASSERT_FALSE(HasFatalFailure());
    {
        SCOPED_TRACE("threshold sends");
        CheckThresholdSendsAsRead();
    }
    ASSERT_FALSE(HasFatalFailure());
    {
        SCOPED_TRACE("echo marks");
        CheckEchoMarks();
    }
    ASSERT_FALSE(HasFatalFailure());
    {
        SCOPED_TRACE("measured");
        CheckMeasured();
    }
    ASSERT_FALSE(HasFatalFailure());
    {
        SCOPED_TRACE("trends");
        CheckTrends();
    }
    // Every box the checks met was one they expected (the read expects the one of a maker's
    // device without the maker's commands, shown once per window).
    ExpectNoUnexpectedDialogs();
}

INSTANTIATE_TEST_SUITE_P(Examples, Acceptance, ::testing::ValuesIn(ExampleFileNames()), ExampleTestName);

} // namespace acceptancetest
