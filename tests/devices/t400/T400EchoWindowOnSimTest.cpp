// The T400 echo window over the storage of a T400 engine that reads the simulator's
// echo and threshold settings through its pseudo-terminal: the window's requests run
// the engine's batches, and a point dragged on the chart reaches the device on Apply.
// VERIMO_SCREENSHOT_DIR, when set, receives a picture of the window.

#include "T400EchoListMapWForm.h"

#include "Chart.h"
#include "ChartAxis.h"
#include "ChartSeries.h"
#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapItems.h"
#include "HARTOstT400.h"
#include "HartEngineTestUtil.h"
#include "HartSimT400.h"
#include "T400SimTestUtil.h"
#include "MySpinEdit.h"
#include "ScriptedDialogService.h"
#include "ThresholdCurveDescriptor.h"
#include "ThresholdSettingsItemEditFrame.h"

#include <QApplication>
#include <QDir>
#include <QTest>

namespace t400echowindowonsimtest {

using namespace hartenginetest;

class T400EchoWindowOnSim : public TT400SimTest
{
protected:
    void SetUp() override
    {
        StartT400Sim();
        if (HasFatalFailure())
            return;
        // As the device object does: the echo with its info parameters (the threshold
        // offset among them) first, then the threshold settings.
        E->ClearBatchList();
        E->AddBatchItem([this] { return E->ReadSweepControl_Cmd202(); });
        ASSERT_TRUE(RunBatch());
        E->PrepareEchoListAndLFEchoMapReadBatchWFTPg(true);
        ASSERT_TRUE(RunBatch());
        E->ClearBatchList();
        E->AddBatchTo_ReadTresholdCurveDescriptorInfo();
        ASSERT_TRUE(RunBatch());

        Window = std::make_unique<TT400EchoListMapWForm>();
        Window->Init();
        Window->OnReadThresholdSettingsFromDevice = [this](QObject *) {
            E->ClearBatchList();
            E->AddBatchTo_ReadTresholdCurveDescriptorInfo();
            BatchesRun += RunBatch();
        };
        Window->OnApplyThresholdSettingsToDevice = [this](QObject *) {
            E->ClearBatchList();
            BatchesRun += E->AddBatchTo_WriteTresholdCurveDescriptorInfo() && RunBatch();
        };
        Window->SetEchoInfoStorageHolder(E->EchoInfoStorageHolder());
        Window->SetRefreshEnabled(true);
        Window->show();
        Window->SetAllPanelsVisible(true);
        Window->SetClickEditOn(true);

        E->EchoInfoStorageHolder()->StartReCalcThresholdMaps();
        QApplication::processEvents();
        Window->EchoListMapChart()->Repaint();
    }
    void TearDown() override
    {
        Window.reset();
        TT400SimTest::TearDown();
    }
    void Grab(const QString &aName)
    {
        const QString dir = qEnvironmentVariable("VERIMO_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            Window->grab().save(QDir(dir).filePath(aName));
    }
    // The index on the threshold line of the first point of that type.
    int IndexOfType(int32_t aType) const
    {
        TThresholdMapItems *map = E->EchoInfoStorageHolder()->ThresholdMap();
        for (int32_t i = 0; i < map->Count(); ++i)
            if (map->GetItem(i)->TypeID() == aType)
                return i;
        return -1;
    }

    std::unique_ptr<TT400EchoListMapWForm> Window;
    int BatchesRun = 0;
};

TEST_F(T400EchoWindowOnSim, DrawsTheDevicesEchoAndThresholdLineAndListsItsSettings)
{
    TChart *chart = Window->EchoListMapChart();
    EXPECT_EQ(chart->Series(2)->Count(), E->EchoInfoStorageHolder()->EchoMap(0)->Count());
    EXPECT_GT(Window->ThresholdSeries()->Count(), 2);
    EXPECT_EQ(Window->ThresholdSeries()->Count(), E->EchoInfoStorageHolder()->ThresholdMap()->Count());
    EXPECT_GT(chart->Series(5)->Count(), 0);
    EXPECT_GT(Window->BalPanel()->width(), 200);
    EXPECT_GT(Window->JobbPanel()->width(), 0);
    EXPECT_FALSE(Window->ThresholdSettingsItemEditFrm()->isHidden());
    Grab(QStringLiteral("t400-echo-window.png"));
}

TEST_F(T400EchoWindowOnSim, AMidPointDraggedOnTheChartReachesTheDeviceOnApply)
{
    const int mid = IndexOfType(701);
    ASSERT_GE(mid, 0);
    TChartSeries *line = Window->ThresholdSeries();
    TChart *chart = Window->EchoListMapChart();
    const QPoint from(qRound(line->CalcXPos(mid)), qRound(line->CalcYPos(mid)));
    const QPoint to = from + QPoint(0, -40);
    QTest::mousePress(chart, Qt::LeftButton, {}, from);
    ASSERT_TRUE(Window->ClickProgress());
    QTest::mouseMove(chart, to);
    QTest::mouseRelease(chart, Qt::LeftButton, {}, to);
    TThresholdSettingsItem *item = E->ThresholdCurveDescriptorSettings()->UserSettingsSet()->MainThresholdSettings()
                                       ->ThresholdSettingsItems()->GetItem(1);
    const uint16_t dragged = item->ADCValue();
    const uint16_t before = SimState().Echo700.UserSet.Points[1].AD;
    Grab(QStringLiteral("t400-echo-window-dragged.png"));

    Window->Action_ApplyAndSendThresholdSettingsToDeviceExecute();
    EXPECT_EQ(BatchesRun, 1);
    EXPECT_NE(SimState().Echo700.UserSet.Points[1].AD, before);

    // Read back after a local change: the applied value returns, the curve is redrawn
    // once the window may refresh again.
    item->SetADCValue(uint16_t(dragged / 2));
    Window->Action_ReadThresholdSettingsFromDeviceExecute();
    EXPECT_EQ(BatchesRun, 2);
    EXPECT_EQ(item->ADCValue(), dragged);
    Window->SetRefreshEnabled(false);
    Window->SetRefreshEnabled(true);
    EXPECT_NEAR(line->YValue(IndexOfType(701)), dragged, 1.0);
}

TEST_F(T400EchoWindowOnSim, AMaskChosenAndTheInvalidSettingsLabelAreShown)
{
    // A mask of the user's, placed on the chart's free stretch.
    ASSERT_TRUE(E->EchoInfoStorageHolder()->AddToNewThreholdMaskPoint(0, 2500, 0, 7.0, true));
    const int middle = IndexOfType(904);
    EXPECT_GE(middle, 0);
    if (middle >= 0) {
        TChartSeries *line = Window->ThresholdSeries();
        QTest::mousePress(Window->EchoListMapChart(), Qt::LeftButton, {},
                          QPoint(qRound(line->CalcXPos(middle)), qRound(line->CalcYPos(middle))));
        QTest::mouseRelease(Window->EchoListMapChart(), Qt::LeftButton, {},
                            QPoint(qRound(line->CalcXPos(middle)), qRound(line->CalcYPos(middle))));
        EXPECT_NE(Window->ThresholdSettingsItemEditFrm()->ThresholdSettingsItem(), nullptr);
        Grab(QStringLiteral("t400-echo-window-mask.png"));
    }
    E->ThresholdCurveDescriptorSettings()->UserSettingsSet()->SetValid(false);
    Window->RefreshThresholdSeries();
    EXPECT_TRUE(Window->THInvalidMsgLabel()->isVisible());
    QApplication::processEvents();
    Grab(QStringLiteral("t400-echo-window-invalid.png"));
}

TEST_F(T400EchoWindowOnSim, TheEditFramesApplyMarksTheChangedInfoParameterAndAsksToWriteIt)
{
    TThresholdSettingsItemEditFrame *frame = Window->ThresholdSettingsItemEditFrm();
    TEchoMapInfoParamItem *p04 = frame->InfoParam(TThresholdSettingsItemEditFrame::ipP04);
    ASSERT_NE(p04, nullptr);
    frame->DevP04ParamValueSPE->SetValue(9.5);
    Window->Action_ApplyThresholdOffsetParamAndOtherExecute(); // no event: nothing asked
    int writes = 0;
    Window->OnWriteEchoInfoParamsToDevice = [&writes](QObject *) { ++writes; };
    Window->Action_ApplyThresholdOffsetParamAndOtherExecute();
    EXPECT_EQ(writes, 1);
    EXPECT_DOUBLE_EQ(p04->GetValueInFloat(), 9.5);
    EXPECT_TRUE(p04->SelectedToDownload());
    ASSERT_FALSE(Window->Bottom2Axes()->Items().empty());
    EXPECT_TRUE(Window->Bottom2Axes()->Items()[0].Text.startsWith(QStringLiteral("Zero-level Distance (P04=9.500")));
}

} // namespace t400echowindowonsimtest
