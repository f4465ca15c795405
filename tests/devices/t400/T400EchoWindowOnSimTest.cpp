// The T400 echo window over the storage of a T400 engine that reads the simulator's
// echo and threshold settings through its pseudo-terminal: the window's requests run
// the engine's batches, and a point dragged on the chart reaches the device on Apply.
// VERIMO_SCREENSHOT_DIR, when set, receives a picture of the window.

#include "T400EchoListMapWForm.h"

#include "Chart.h"
#include "ChartAxis.h"
#include "ChartSeries.h"
#include "EchoInfoParamListView.h"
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
#include "../echo_common/ThresholdFrameFields.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>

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

    // A mask the device holds in its first slot (and aGain the device's gain code); the
    // mid point dragged straight up on the chart and applied: the page written (145, table
    // 12) is the one read but for the mid point's level. Its distance, the other points
    // and the mask go back as read, the mask in its slot.
    void ExpectThePageWrittenAsReadButForTheMidPointDragged(uint16_t aGain)
    {
        Sim.ModifyDevice(0, [aGain](THartSimDevice &d) {
            THartSimK700ThresholdSet &set = d.State<THartSimT400State>()->Echo700.UserSet;
            set.Masks[0] = {1.0f, 2000, 0.4f};
            set.Gain = aGain;
        });
        Window->Action_ReadThresholdSettingsFromDeviceExecute();
        Window->SetRefreshEnabled(false);
        Window->SetRefreshEnabled(true);
        QApplication::processEvents();
        Window->EchoListMapChart()->Repaint();
        EXPECT_GE(IndexOfType(904), 0) << "the device's mask is drawn";
        const THartSimK700ThresholdSet read = SimState().Echo700.UserSet;
        std::mutex lock;
        std::vector<QByteArray> written; // the table 12 pages the device received
        Sim.SetFaultScript([&](int, const THARTFrame &aRequest, int) -> std::optional<THartSimFault> {
            if (aRequest.Command == 145 && aRequest.Data.startsWith(char(THART_OstT400::ThresholdDescriptorTable))) {
                const std::lock_guard<std::mutex> hold(lock);
                written.push_back(aRequest.Data);
            }
            return std::nullopt;
        });

        const int mid = IndexOfType(701);
        ASSERT_GE(mid, 0);
        TChartSeries *line = Window->ThresholdSeries();
        TChart *chart = Window->EchoListMapChart();
        const QPoint from(qRound(line->CalcXPos(mid)), qRound(line->CalcYPos(mid)));
        QTest::mousePress(chart, Qt::LeftButton, {}, from);
        ASSERT_TRUE(Window->ClickProgress());
        QTest::mouseMove(chart, from + QPoint(0, -40));
        QTest::mouseRelease(chart, Qt::LeftButton, {}, from + QPoint(0, -40));
        Window->Action_ApplyAndSendThresholdSettingsToDeviceExecute();
        Sim.SetFaultScript({});
        ASSERT_EQ(BatchesRun, 2);
        ASSERT_EQ(written.size(), 1u);
        THartSimK700ThresholdSet sent;
        ASSERT_TRUE(thresholdframe::SetOfFrame(written[0], 2, sent)); // after the table and page
        EXPECT_EQ(uint8_t(written[0][2]), SimState().DistanceUnit);
        EXPECT_NE(sent.Points[1].AD, read.Points[1].AD) << "the level dragged";
        THartSimK700ThresholdSet asRead = sent;
        asRead.Points[1].AD = read.Points[1].AD;
        for (const std::string &field : thresholdframe::FieldsChanged(read, asRead))
            ADD_FAILURE() << "written otherwise than read: " << field;
    }

    // The table 12 pages the device received while aRun ran.
    std::vector<QByteArray> PagesWrittenBy(const std::function<void()> &aRun)
    {
        std::mutex lock;
        std::vector<QByteArray> written;
        Sim.SetFaultScript([&](int, const THARTFrame &aRequest, int) -> std::optional<THartSimFault> {
            if (aRequest.Command == 145 && aRequest.Data.startsWith(char(THART_OstT400::ThresholdDescriptorTable))) {
                const std::lock_guard<std::mutex> hold(lock);
                written.push_back(aRequest.Data);
            }
            return std::nullopt;
        });
        aRun();
        Sim.SetFaultScript({});
        return written;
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
    // The level echo lies on its echo map peak, so the amplitude axis keeps the
    // device's scale.
    const TEchoListItem *level = E->EchoInfoStorageHolder()->EchoList()->SelectedPeakItem();
    ASSERT_NE(level, nullptr);
    EXPECT_NEAR(level->AmplADValue(), 2600, 50);
    EXPECT_LT(chart->LeftAxis()->Maximum(), 4504);
    Grab(QStringLiteral("t400-echo-window.png"));
}

TEST_F(T400EchoWindowOnSim, TheInfoListShowsTheValuesReadFromTheDevice)
{
    TEchoInfoParamListView *view = Window->EchoInfoParamLV();
    TEchoMapInfoParamItems *infos = E->EchoInfoStorageHolder()->EchoInfoParameters();
    for (int32_t number : {4, 5, 34, 2026, 3000}) {
        int row = 0;
        while (row < infos->Count() && infos->GetItem(row)->ItemNumberID() != number)
            ++row;
        ASSERT_LT(row, infos->Count()) << number;
        const QString text = view->ItemText(row, eiplv::Value);
        EXPECT_FALSE(text.isEmpty()) << number;
        EXPECT_NE(text, QStringLiteral("-")) << number;
        EXPECT_EQ(view->ItemImageIndex(row), view->ImageIndex_ItemOk) << number;
    }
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

TEST_F(T400EchoWindowOnSim, ApplyWritesThePageAsReadButForThePointDragged)
{
    ExpectThePageWrittenAsReadButForTheMidPointDragged(0);
}

// At gain code 1 (multiplier 2.111) the amplitudes do not convert back to the device's
// AD values unchanged: what nobody moved goes back with the device's own.
TEST_F(T400EchoWindowOnSim, AtAFractionalGainApplyWritesThePageAsReadButForThePointDragged)
{
    ExpectThePageWrittenAsReadButForTheMidPointDragged(1);
}

// A mask added on the chart and applied as it is: the device holds the width the mask
// is drawn with, not none.
TEST_F(T400EchoWindowOnSim, AMaskAddedAndAppliedKeepsTheWidthItIsDrawnWith)
{
    ASSERT_TRUE(E->EchoInfoStorageHolder()->AddToNewThreholdMaskPoint(0, 2500, 0, 7.0, true));
    const int left = IndexOfType(903);
    const int right = IndexOfType(905);
    ASSERT_GE(left, 0);
    ASSERT_GE(right, 0);
    TChartSeries *line = Window->ThresholdSeries();
    const double drawn = line->XValue(right) - line->XValue(left);
    EXPECT_GT(drawn, 0.1);
    Window->Action_ApplyAndSendThresholdSettingsToDeviceExecute();
    ASSERT_EQ(BatchesRun, 1);
    bool held = false;
    for (const auto &mask : SimState().Echo700.UserSet.Masks)
        if (std::abs(mask.Distance - 7.0f) < 0.05f) {
            held = true;
            EXPECT_NEAR(mask.Width, drawn, 0.03) << "the width drawn, within a sample";
        }
    EXPECT_TRUE(held);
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
    // Applied from the tool bar while the field still holds the focus: the typed text counts.
    frame->DevP04ParamValueSPE->setFocus();
    frame->DevP04ParamValueSPE->selectAll();
    QTest::keyClicks(frame->DevP04ParamValueSPE, QStringLiteral("8.25"));
    Window->Action_ApplyThresholdOffsetParamAndOtherExecute();
    EXPECT_EQ(writes, 2);
    EXPECT_DOUBLE_EQ(p04->GetValueInFloat(), 8.25);
}

// A threshold settings file edited by hand brings settings-level values the device cannot
// take or reports of itself. A gain code the device does not have and a distance unit it
// is not sent refuse the file, naming the element; the values the device reports of itself
// (InitedValue, TxPkAmplitude, Fix, the automatic width and height) are not taken from the
// file, so Apply writes them as the device gave them.
TEST_F(T400EchoWindowOnSim, AHandEditedThresholdFileBringsNoSettingsValueTheDeviceDidNotGive)
{
    QTemporaryDir dir;
    const QString ths = dir.filePath(QStringLiteral("edited.ths"));
    ASSERT_EQ(E->EchoInfoStorageHolder()->SaveToFileOnlyUserThresholdDescriptorSettings(ths, false, false), 1);
    const QByteArray saved = [&] { QFile f(ths); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    const auto load = [&](const QByteArray &aBytes, const QString &aRefusal) {
        QFile f(ths);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(aBytes);
        f.close();
        TScriptedDialogService dialogs;
        dialogs.ExpectOpenFile(ths);
        if (!aRefusal.isEmpty())
            dialogs.ExpectMessageDlg(mrOk, aRefusal);
        Window->Action_LoadTHSettingsFromFileExecute();
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    };
    const THartSimK700ThresholdSet read = SimState().Echo700.UserSet;
    const uint8_t unit = SimState().DistanceUnit;
    const auto expectWrittenAsRead = [&] {
        const std::vector<QByteArray> written =
            PagesWrittenBy([&] { Window->Action_ApplyAndSendThresholdSettingsToDeviceExecute(); });
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(uint8_t(written[0][2]), unit);
        THartSimK700ThresholdSet sent;
        ASSERT_TRUE(thresholdframe::SetOfFrame(written[0], 2, sent));
        for (const std::string &field : thresholdframe::FieldsChanged(read, sent))
            ADD_FAILURE() << "written otherwise than read: " << field;
    };
    for (const thresholdframe::TRefusedEdit &c : thresholdframe::RefusedSettingsEdits(saved, "200")) {
        SCOPED_TRACE(c.Name);
        load(c.Bytes, c.Reason);
        EXPECT_EQ(E->ThresholdCurveDescriptorSettings()->Gain(), read.Gain);
        EXPECT_EQ(E->ThresholdCurveDescriptorSettings()->DistanceUnitCode(), unit);
        expectWrittenAsRead();
    }
    load(thresholdframe::WithDeviceReportedValuesEdited(saved), QString());
    expectWrittenAsRead();
}

} // namespace t400echowindowonsimtest
