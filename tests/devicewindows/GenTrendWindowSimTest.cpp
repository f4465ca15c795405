// The trend window on a network polling the HART simulator over a pseudo-terminal.

#include "HartNetworkTestUtil.h"

#include "Chart.h"
#include "DevHartGeneric.h"
#include "GenTrendWindow.h"
#include "HARTGenMBlock.h"
#include "ScriptedDialogService.h"
#include "TrendArchive.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace hartnettest;

namespace {

// PV and current from the engine's measurement block.
class TSimTrendWindow : public TGenTrendWindow
{
public:
    using TGenTrendWindow::TGenTrendWindow;

protected:
    // Both series get the one time stamp that ShowLastUpdateTime returns, so PV and current of an
    // update land in the same record. Returning true reports that values were added.
    bool AddMeasValuesFromDevice() override
    {
        const THART_GenericMeasBlock *m = OwnerEngine()->MeasBlock();
        const double t = ShowLastUpdateTime(Now());
        AddSeriesValue(0, QString(), t, m->PV());
        AddSeriesValue(1, QString(), t, m->Current());
        return true;
    }
    void CreateExtraAxesAndSeries() override {}
    void RefreshSeriesUnits() override {}
};

struct TrendWindowOnSimLine : public TSimLineNetworkTest
{
};

} // namespace

TEST_F(TrendWindowOnSimLine, StartAsksToStartPollingAndRecordsTheSimulatorsPV)
{
    Sim.AddDevice(SimLineDevice(Hart5Key, 5));
    StartLine();
    // A fatal failure inside StartLine ends just that helper, so the test has to look for it here
    // before using Net.
    ASSERT_FALSE(HasFatalFailure());
    THART_Generic *engine = Net->AddDevice(Hart5Key);
    ASSERT_TRUE(Net->UpdatePollingList(0, true, pit_TrendWinItem));

    TScriptedDialogService dialogs;
    // The controller makes the window through the program-wide factory.
    TDevWindowFactory &factory = TDevWindowFactory::Instance();
    // The factory is shared by the whole program. The old maker goes back right after the window
    // is made and before the next assertion, because the lambda holds a reference to the local
    // win.
    const TDevWindowFactory::TTrendWinMaker oldMaker = factory.GenericTrendWin;
    QPointer<TSimTrendWindow> win;
    factory.GenericTrendWin = [&win](THART_Generic *owner, int32_t node, int32_t dev) {
        win = NewObject<TSimTrendWindow>(owner, node, dev);
        return static_cast<IDevTrendWindow *>(win.data());
    };
    Net->GetDevice_(0)->ShowDevTrendWin();
    factory.GenericTrendWin = oldMaker;
    ASSERT_TRUE(win);
    EXPECT_EQ(win->CloseSettings(), twcs_WinCloseHide);
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(win->OwnerEngine(), engine);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sim.csv"));
    win->ArchiveSettings()->CSV_FileSettings()->InitDefaultLocalSettings();
    win->ArchiveSettings()->CSV_FileSettings()->SetFilePath(path);
    win->SetArchiveFilePath(path);
    // Each progress report with state 12 adds one point. The check of win covers a window that is
    // already gone.
    Net->SetOnPollingProgress([&win](QObject *, int32_t, int32_t, int32_t state) {
        if (win && state == 12)
            win->UpdateMeasValues(state);
    });

    ASSERT_EQ(Net->GetSystemStatus(), sys_stat_IDLE);
    // The answer is scripted before StartAction, which asks the question during the call. Yes
    // starts the polling as well as the recording.
    dialogs.ExpectMessageDlg(mrYes, QStringLiteral("The \"Polling\" mode is not active! Start now?"));
    win->StartAction();
    EXPECT_TRUE(win->RecordingOn());
    EXPECT_EQ(Net->GetSystemStatus(), sys_stat_NetworkPolling);
    ASSERT_TRUE(testutil::waitFor([&] { return win->SavedRecordNum() >= 3; }, 10000));
    win->StopAction();
    EXPECT_FALSE(win->RecordingOn());
    Net->DevicesPollingStop();
    ASSERT_TRUE(WaitIdle());

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    // Four pieces are the header and the three records waited for above.
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("Time stamp ["));
    for (int i = 1; i < 4; ++i) {
        // A PV of 2.5 is written with four decimals and a decimal comma, and the semicolons on
        // both sides show it fills a whole column.
        EXPECT_TRUE(lines[i].contains(";2,5000;")) << lines[i].toStdString();
    }
    f.close();

    const int records = win->MeasuredRecordNum();
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Trend saved successfully."));
    EXPECT_TRUE(win->SaveTrend());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().count("\r\n"), records + 1); // the header and each record once
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    // The polling callback refers to the local win, so the network goes while win still exists.
    Net.reset(); // the controller frees its window
    EXPECT_TRUE(win.isNull());
}
