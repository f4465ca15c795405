// The GL900's echo diagram with its settings dialog and echo page, the outputs frame and
// the measurement, trend and status windows: what they do otherwise than the T400's.

#include "GL900EchoWindows.h"
#include "GL900Frames.h"
#include "GL900Windows.h"

#include "Chart.h"
#include "ChartSeries.h"
#include "ColorComboBox.h"
#include "EchoInfoStorageHolder.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapItems.h"
#include "EchoPrgRules.h"
#include "H7DevAStatusErrorFrame.h"
#include "HARTUnitCodeTable.h"
#include "ManufacturerUnitTable.h"
#include "GL900TestUtil.h"
#include "IniFile.h"
#include "MyBaseControlForDTM.h"
#include "MyPHComboBox.h"
#include "RollOutSection.h"
#include "ScriptedDialogService.h"
#include "StatusBitCheckList.h"
#include "ThresholdCurveDescriptor.h"
#include "ThresholdMapItems.h"
#include "ThresholdSettingsItemEditFrame.h"
#include "ThresholdSettingsItems.h"
#include "../../echo_ui/ListMapViewerTestData.h"
#include "../echo_common/EchoThresholdWindowTestFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

namespace {

// Samples 10 to 19 of echo map 0 marked negative.
void MarkNegativeSamples(TEchoInfoStorageHolder &aStorage)
{
    // The map must already hold at least 20 samples, so this runs after the storage is filled. The
    // range is half open: sample 10 is the first one marked and 19 the last, which is why the
    // tests take 12 and 15 as marked and 30 as unmarked.
    TEchoMapItems *map = aStorage.EchoMap(0);
    for (int k = 10; k < 20; ++k)
        map->GetItem(k)->SetNegativ(true);
}

class GL900EchoWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the samples are filled and marked before the window gets the storage,
        // and the refresh at the end draws what is there by then.
        viewertest::FillKR700Like(Storage);
        MarkNegativeSamples(Storage);
        Window = std::make_unique<TGL900EchoListMapWForm>();
        Window->Init();
        Window->SetEchoInfoStorageHolder(&Storage);
        Window->RefreshDiagramFromStorage();
    }
    // The window holds a pointer to Storage, so it is destroyed here while Storage still exists.
    void TearDown() override { Window.reset(); }

    // The drawn index of map sample k (the samples up to distance zero are left out).
    int Drawn(int k) const
    {
        // Series indices and map indices differ because some samples are not drawn, so the point
        // is found by its distance, to within 1e-6. The result is -1 for a sample that is not
        // drawn; check it before using it as an index.
        TChartSeries *s = Window->EchoMapSeries();
        for (int i = 0; i < s->Count(); ++i)
            if (std::abs(s->XValue(i) - Storage.EchoMap(0)->GetItem(k)->DistValue()) < 1e-6)
                return i;
        return -1;
    }
    TGL900EchoMapDiagramSettingsForm *Settings() const
    {
        // Null when the window carries a settings form of another class, so the first test asserts
        // on it before the others rely on it.
        return qobject_cast<TGL900EchoMapDiagramSettingsForm *>(Window->DiagramSettingsForm());
    }

    TEchoInfoStorageHolder Storage;
    std::unique_ptr<TGL900EchoListMapWForm> Window;
};

} // namespace

TEST_F(GL900EchoWindow, NegativeSamplesTakeThePolarityColourOnlyWhileShowPolarityIsTicked)
{
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Echo Diagram"));
    ASSERT_NE(Settings(), nullptr);
    EXPECT_TRUE(Window->ShowNegSignalCheckBox()->isChecked());
    // The series is fetched once and read again after the click, so the colours have to change on
    // the same series object.
    TChartSeries *s = Window->EchoMapSeries();
    ASSERT_GE(Drawn(15), 0);
    EXPECT_EQ(s->PointColor(Drawn(15)), TColor(255));
    // Sample 30 lies outside the marked run and must keep the colour of the series, which shows
    // that the polarity colour is set point by point.
    EXPECT_EQ(s->PointColor(Drawn(30)), s->Color());
    // The box was ticked at the start, so this click clears it. Afterwards each drawn point, the
    // marked ones included, must be back at the series colour.
    Window->ShowNegSignalCheckBox()->click();
    for (int i = 0; i < s->Count(); ++i)
        ASSERT_EQ(s->PointColor(i), s->Color()) << i;
}

TEST_F(GL900EchoWindow, AnAppliedPolarityColourRedrawsAndRoundTripsThroughTheSettingsFile)
{
    Settings()->PolarityColorColorComboBox()->SetSelected(clBlue);
    // The change is flagged by hand after the colour is set from code. Apply has to be enabled
    // before the next step, because Qt ignores click() on a disabled button.
    Settings()->MarkSettingsChanged();
    EXPECT_TRUE(Settings()->ApplyButton()->isEnabled());
    Settings()->ApplyButton()->click();
    EXPECT_EQ(Window->EchoMapSeries()->PointColor(Drawn(12)), clBlue);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("chart.ini"));
    ASSERT_TRUE(Settings()->WriteSettingsToIni(file, QStringLiteral("EchoListMapDiagram")));
    // The key is spelled "PolartyColor" in the file, and a reader that asks for another spelling
    // gets the default. The default of -1 makes a missing key show up as a mismatch with clBlue.
    EXPECT_EQ(TIniFile(file).ReadInteger(QStringLiteral("EchoListMapDiagram"), QStringLiteral("PolartyColor"), -1),
              int32_t(clBlue));
    // A second window proves that the colour comes from the file: it starts with 255, and takes
    // clBlue when the settings are read.
    TGL900EchoListMapWForm other;
    other.Init();
    auto *otherSettings = qobject_cast<TGL900EchoMapDiagramSettingsForm *>(other.DiagramSettingsForm());
    EXPECT_EQ(otherSettings->PolarityColor(), TColor(255));
    ASSERT_TRUE(otherSettings->ReadSettingsFromIni(file, QStringLiteral("EchoListMapDiagram")));
    EXPECT_EQ(otherSettings->PolarityColor(), clBlue);
}

TEST_F(GL900EchoWindow, ThePolarityPageSitsAfterTheSelectedEchoPage)
{
    // The node is found by its caption and the page by its object name, so a change to either text
    // breaks this lookup.
    ASSERT_TRUE(Settings()->SelectNode(QStringLiteral("Polarity Color Settings")));
    EXPECT_NE(Settings()->findChild<QWidget *>(QStringLiteral("DiagramSettings_PolaritySignalColorSettings")), nullptr);
}

TEST_F(GL900EchoWindow, TheInterfaceLineAndOffsetEditShowExactlyWhileTheInterfaceMapHasPoints)
{
    Window->show();
    TChartSeries *face = Window->InterfaceThresholdSeries();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->PenStyle(), TSeriesPenStyle::Dash);
    TThresholdSettingsItemEditFrame *frame = Window->ThresholdSettingsItemEditFrm();
    EXPECT_FALSE(face->ShowInLegend());
    // The edit frame's own visibility: its panel shows only while editing.
    EXPECT_TRUE(frame->IntfMainTHOffsetValueSPE->isHidden());
    // Three points that differ only in distance are enough to turn the line on; the count of 3
    // below is one series point for each map item.
    for (double d : {0.5, 2.0, 3.0})
        Storage.InterfaceThresholdMap()->AddNewItem(d, QStringLiteral("m"), 45, 600, QStringLiteral("ADInc."), 0, 60,
                                                    nullptr, 1, 700, false, false);
    // One refresh carries the state of the map to the line, its legend entry and the offset row
    // together. The checks on all three follow it, both for the filled map here and for the
    // emptied one further down.
    Window->RefreshThresholdSeries();
    EXPECT_EQ(face->Count(), 3);
    EXPECT_TRUE(face->ShowInLegend());
    EXPECT_FALSE(frame->IntfMainTHOffsetValueSPE->isHidden());
    EXPECT_FALSE(frame->InterfaceOffsetValueCaptionLabel->isHidden());
    Storage.InterfaceThresholdMap()->DelAllItems();
    Window->RefreshThresholdSeries();
    EXPECT_EQ(face->Count(), 0);
    EXPECT_FALSE(face->ShowInLegend());
    EXPECT_TRUE(frame->IntfMainTHOffsetValueSPE->isHidden());
    // A storage change clears the diagram's extra series: the line is made again.
    Window->SetEchoInfoStorageHolder(nullptr);
    // The refresh has to work with no storage at all. The pointer in face may be stale from here
    // on, so the series is asked for again instead of being read through it.
    Window->RefreshThresholdSeries();
    ASSERT_NE(Window->InterfaceThresholdSeries(), nullptr);
    EXPECT_FALSE(Window->InterfaceThresholdSeries()->ShowInLegend());
    EXPECT_TRUE(frame->IntfMainTHOffsetValueSPE->isHidden());
}

TEST_F(GL900EchoWindow, TheEditPanelHoldsTheInterfaceOffsetRowAndKeepsItsHeightWhenAPointIsPicked)
{
    Window->resize(1272, 760);
    Window->show();
    // A fitted panel posts a new layout request of its own.
    auto settle = [] {
        for (int pass = 0; pass < 3; ++pass)
            QApplication::processEvents();
    };
    settle();
    // As on a device: the interface map arrives before the user turns editing on.
    for (double d : {0.5, 2.0, 3.0})
        Storage.InterfaceThresholdMap()->AddNewItem(d, QStringLiteral("m"), 45, 600, QStringLiteral("ADInc."), 0, 60,
                                                    nullptr, 1, 700, false, false);
    Window->RefreshThresholdSeries();
    settle();
    Window->SetEditEnabled(true);
    Window->SetClickEditOn(true);
    settle();
    auto *panel = Window->findChild<QWidget *>(QStringLiteral("RightClientPanelTopCPanel"));
    ASSERT_NE(panel, nullptr);
    TThresholdSettingsItemEditFrame *frame = Window->ThresholdSettingsItemEditFrm();
    // Every row the frame shows lies whole inside the panel, the chart below it.
    auto expectRowsInside = [&](const char *state) {
        // Hidden rows are skipped, and the search also reaches nested children. The lower edge is
        // mapped into the panel's coordinates: a row at y 100 with a height of 24 ends at 124,
        // which must not exceed the panel height.
        for (QWidget *row : frame->findChildren<QWidget *>()) {
            if (!row->isVisibleTo(Window.get()))
                continue;
            const int bottom = row->mapTo(panel, QPoint(0, row->height())).y();
            EXPECT_LE(bottom, panel->height()) << state << ": " << row->objectName().toStdString();
        }
    };
    // Without this check a hidden offset row would just be skipped by the loop above, and the test
    // would pass without having measured it.
    ASSERT_TRUE(frame->InterfaceOffsetValueCaptionLabel->isVisibleTo(Window.get()));
    expectRowsInside("no point picked");
    // The top of the chart stands for the height of the panel above it. It is noted before a point
    // is picked and compared afterwards, so a panel that grows and pushes the chart down is
    // caught.
    const int chartTop = Window->EchoListMapChart()->mapTo(Window.get(), QPoint(0, 0)).y();

    TThresholdSettingsItems items(nullptr);
    frame->SetThresholdSettingsItem(items.Add());
    settle();
    expectRowsInside("a point picked");
    EXPECT_EQ(Window->EchoListMapChart()->mapTo(Window.get(), QPoint(0, 0)).y(), chartTop);
    // The items belong to this test body, while the window lives on until TearDown. Taking the
    // item back keeps the frame from holding a pointer to a destroyed object.
    frame->SetThresholdSettingsItem(nullptr);
}

TEST_F(GL900EchoWindow, TheGainTextShowsTheStageAndHidesForANegativeValue)
{
    Window->show();
    TEchoMapInfoParamItem *gain = Storage.EchoInfoParameters()->AddNew(
        TGL900EchoListMapWForm::GainInfoParamNumber, pdst_NotSegmented, true, nullptr, QStringLiteral("Gain"), 3, 0xC0FF);
    // The text shows the value plus one: 0 gives stage 1 and 3 gives stage 4. The negative row
    // comes last, when the label still holds "Gain: 4 stage", so it also proves that the old text
    // is cleared and not just hidden.
    struct Row
    {
        double Value;
        bool Shown;
        const char *Text;
    } rows[] = {{0, true, "Gain: 1 stage"}, {3, true, "Gain: 4 stage"}, {-1, false, ""}};
    for (const Row &r : rows) {
        gain->SetValue(r.Value);
        Window->RefreshDiagramFromStorage();
        EXPECT_EQ(Window->BalFelsoSarokInfoLabel()->isVisibleTo(Window.get()), r.Shown) << r.Value;
        EXPECT_EQ(Window->BalFelsoSarokInfoLabel()->text(), QString::fromLatin1(r.Text));
    }
}

TEST_F(GL900EchoWindow, EveryEchoListRowIsDrawnAndTheSampleCountGoesToTheHiddenLabel)
{
    // The third row's distance is made invalid, yet the triangle series must still have three
    // points: validity does not filter the echo list here.
    Storage.EchoList()->GetItem(2)->SetDistValueValid(false);
    Window->RefreshDiagramFromStorage();
    EXPECT_EQ(Window->EchoListTriangleSeries()->Count(), 3);
    // The label takes the count of the whole map, including the samples up to distance zero that
    // the series leaves out, so it can be larger than the number of points drawn.
    EXPECT_EQ(Window->Label2()->text(), QString::number(Storage.EchoMap(0)->Count()));
    EXPECT_FALSE(Window->BitBtn2()->isVisibleTo(Window.get()));
    EXPECT_DOUBLE_EQ(Window->MySpinEdit2()->Value(), 0.0105);
}

TEST(GL900EchoWindowRelease, ALockedPointReleasedUnmovedStaysUnmodified)
{
    // Declaration order is lifetime order: the storage points into the engine's settings and the
    // window points to the storage, so the engine comes first and is destroyed last.
    auto engine = gl900test::Engine();
    TEchoInfoStorageHolder storage;
    storage.SetThresholdCurveDescriptorSettings(engine->ThresholdCurveDescriptorSettings());
    TThresholdSettingsItem *item = engine->ThresholdCurveDescriptorSettings()->UserSettingsSet()
                                       ->MainThresholdSettings()->ThresholdSettingsItems()->GetItem(0);
    // The first curve point is linked to the settings item, so a drag of it could mark that item
    // modified. The second point has no item and merely gives the line its other end.
    storage.ThresholdMap()->AddNewItem(1.0, QStringLiteral("m"), 45, 3000, QStringLiteral("ADInc."), 0, 300, item, 1,
                                       700, true, false);
    storage.ThresholdMap()->AddNewItem(8.0, QStringLiteral("m"), 45, 1500, QStringLiteral("ADInc."), 0, 150, nullptr, 1,
                                       702, false, false);
    TGL900EchoListMapWForm w;
    echowindowtest::ShowForThresholdEditing(w, &storage);
    TChart *chart = w.EchoListMapChart();
    // The flag is cleared after the window is set up, so anything found in it at the end was set
    // by the press or the release.
    item->SetModified(false);
    storage.ThresholdMap()->GetItem(0)->SetLocked(true);
    TChartSeries *line = w.ThresholdSeries();
    const QPoint at(qRound(line->CalcXPos(0)), qRound(line->CalcYPos(0)));
    // The mouse works in whole pixels. A point at y 120.4 would be pressed at 120, and that
    // rounding alone could count as a move, so the point is first put on the exact value of the
    // rounded pixel.
    line->SetYValue(0, line->YScreenToValue(at.y()));
    // Clicked gives the index of the point that was hit. It must be 0 before the press, or the
    // mouse events would not act on the locked point.
    ASSERT_EQ(line->Clicked(at.x(), at.y()), 0);
    QTest::mousePress(chart, Qt::LeftButton, {}, at);
    // This proves that the press did start a drag; otherwise an unmodified item at the end would
    // say nothing about the release.
    ASSERT_TRUE(w.ClickProgress());
    QTest::mouseRelease(chart, Qt::LeftButton, {}, at);
    EXPECT_FALSE(w.ClickProgress());
    EXPECT_FALSE(item->Modified());
}

TEST(GL900EchoWindowImport, TheHiddenImportWritesTheConvertedFileAndRedraws)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("echo.csv"));
    {
        // The inner block closes the file when f goes out of scope, so its content is on disk
        // before the import opens it.
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Sample;AD\r\n10;100\r\n11;300\r\n12;200\r\n");
    }
    auto engine = gl900test::Engine();
    TScriptedDialogService dialogs;
    // The answer has to be scripted before the click handler runs, as the handler asks for a file.
    // The handler is called directly because its button is hidden in this window.
    dialogs.ExpectOpenFile(name);
    TGL900EchoListMapWForm w;
    w.Init();
    w.SetEchoInfoStorageHolder(engine->EchoInfoStorageHolder());
    w.BitBtn2Click();
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    ASSERT_FALSE(dialogs.Requests().empty());
    EXPECT_EQ(dialogs.Requests().front().FileOptions.DefaultExt, QStringLiteral("csv"));
    // The new name is built from the whole old one, extension included: "echo.csv" gets "new_" in
    // front and ".csv" behind, which gives "new_echo.csv.csv".
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("new_echo.csv.csv"))));
    // The file has four lines, but the heading is not a sample, so the map and the label both end
    // up at 3.
    EXPECT_EQ(engine->EchoInfoStorageHolder()->EchoMap(0)->Count(), 3);
    EXPECT_EQ(w.Label2()->text(), QStringLiteral("3"));
}

TEST(GL900EchoWindowImport, ADamagedFileIsAWarningAndTheDiagramStays)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("echo.csv"));
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length is given as 4 because the first byte is zero and would end a plain C string
        // there. The heading is the same as in a good file, so the failure comes from the data
        // after it.
        f.write(QByteArray("Sample;AD\r\n") + QByteArray("\x00\x13\x88\x01", 4));
    }
    auto engine = gl900test::Engine();
    TEchoMapItems *map = engine->EchoInfoStorageHolder()->EchoMap(0);
    // The map gets the values 0, 100, 200 and 300 at 0, 0.5, 1 and 1.5 m. The last one is read
    // again after the failed import to show that the old samples were kept.
    for (int k = 0; k < 4; ++k)
        map->AddNewItem(uint16_t(100 * k), 0.5 * k, 0.0);
    TScriptedDialogService dialogs;
    dialogs.ExpectOpenFile(name);
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Loading the echo samples from the file failed!"));
    TGL900EchoListMapWForm w;
    w.Init();
    w.SetEchoInfoStorageHolder(engine->EchoInfoStorageHolder());
    w.RefreshDiagramFromStorage();
    // The count is taken from the series and not written as 4, because a sample at distance zero
    // is not drawn.
    const int drawn = w.EchoMapSeries()->Count();
    w.BitBtn2Click();
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    ASSERT_EQ(map->Count(), 4);
    EXPECT_EQ(map->GetItem(3)->ADValue(), 300);
    EXPECT_EQ(w.EchoMapSeries()->Count(), drawn);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("new_echo.csv.csv"))));
}

TEST(GL900EchoFrame, OpensTheGL900WindowWithoutRefreshAtFirstStart)
{
    TGL900EchoListMapFrame frame;
    // The level is set before the window exists, so the frame has to keep it and hand it on when
    // it makes the window.
    frame.SetUserSecurityLevel(20);
    int resets = 0;
    frame.SetOnResetThresholdSettingsFromDevice([&](QObject *sender) {
        // The frame passes the window's event on in its own name: the window is the sender of the
        // call below, but the handler must see the frame.
        EXPECT_EQ(sender, &frame);
        ++resets;
    });
    frame.ShowEchoMapDiagram();
    auto *window = qobject_cast<TGL900EchoListMapWForm *>(frame.GetEchoListMapDiagramForm());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->UserSecurityLevel(), 20);
    EXPECT_FALSE(window->EnabledRefreshAtFirstStart());
    window->OnResetThresholdSettingsFromDevice(window);
    EXPECT_EQ(resets, 1);
}

// ------------------------------------------------------------ outputs frame

TEST(GL900OutputsFrame, RelayDiagramsAndTheInvertedSettingOnlyRedraw)
{
    TOutputsFrameGL900 frame;
    // These three rows do not exist on the GL900 frame and their getters return null, so shared
    // code must check before using them.
    EXPECT_EQ(frame.RecoveryMode(), nullptr);
    EXPECT_EQ(frame.RelayPulseFactorValue(), nullptr);
    EXPECT_EQ(frame.RelayPulseFactorUnits(), nullptr);
    EXPECT_EQ(frame.RelayInvertedValue()->CPHSettings()->ParameterNumberID(), 13);
    // Each item has the form "text=number", and the number is the value while the index is just
    // the place in the list: index 2 of the functions is "Other" with value 5. The change handler
    // is called by hand after each choice.
    const auto choose = [](TMyPHComboBoxForDTM *row, const QStringList &items, int index) {
        row->ValueComboBox()->SetItems(items);
        row->ValueComboBox()->setCurrentIndex(index);
    };
    const QStringList modes = {QStringLiteral("Controlled by PV=0"), QStringLiteral("Alarm (Error indication)=4")};
    const QStringList functions = {QStringLiteral("Hysteresis=0"), QStringLiteral("Window comparator=1"),
                                   QStringLiteral("Other=5")};
    choose(frame.RelayModeValue(), modes, 0);
    choose(frame.RelayFunctionValue(), functions, 2);
    frame.RelayFunctionValueValueObjChange();
    // Function 5 is neither hysteresis (0) nor window comparator (1) and ends at picture 00.
    EXPECT_EQ(frame.RelayDiagramShown(), QStringLiteral("GL900ReleFunkcio_00"));
    choose(frame.RelayFunctionValue(), functions, 1);
    frame.RelayFunctionValueValueObjChange();
    const QString shown = frame.RelayDiagramShown();
    // Either of two pictures is accepted for the window comparator. The name found is kept in
    // shown, so the inverted setting is compared with the very picture that was there before it.
    EXPECT_TRUE(shown == QStringLiteral("GL900ReleFunkcio_03") || shown == QStringLiteral("GL900ReleFunkcio_04"))
        << shown.toStdString();
    // A name alone does not prove that the picture was loaded; an existing pixmap does.
    EXPECT_FALSE(frame.RelayDiagramImage()->pixmap().isNull());
    choose(frame.RelayInvertedValue(), {QStringLiteral("Non-inverted relay mode=0"),
                                        QStringLiteral("Inverted relay mode =1")}, 1);
    frame.RelayInvertedValueValueObjChange();
    EXPECT_EQ(frame.RelayDiagramShown(), shown);
    // The picture is saved only when the environment variable is set, and no check depends on it.
    // It is taken before the alarm mode below removes the diagram.
    if (const QString dir = qEnvironmentVariable("VERIMO_SCREENSHOT_DIR"); !dir.isEmpty()) {
        frame.resize(frame.sizeHint().expandedTo(QSize(640, 420)));
        frame.grab().save(dir + QStringLiteral("/gl900-outputs-frame.png"));
    }
    choose(frame.RelayModeValue(), modes, 1);
    // With mode 4 the relay signals errors and does not follow PV, so the diagram must go, even
    // though the window comparator is still selected.
    frame.RelayModeValueValueObjChange();
    EXPECT_EQ(frame.RelayDiagramShown(), QString());
}

// ------------------------------------------------------------ status window

TEST(GL900StatusWindow, Bit7HasTheGL900TextAndTheRestIsTheT400s)
{
    const QStringList texts = TOstGL900DeviceStatusANDErrorForm::GL900ErrorTexts();
    const QStringList shared = TOstEchoTransmitterDeviceStatusANDErrorForm::ErrorTexts();
    // The size is asserted first because the loop indexes the texts by bit number.
    ASSERT_EQ(texts.size(), 16);
    for (int bit = 0; bit < 16; ++bit)
        EXPECT_EQ(texts[bit], bit == 7 ? QStringLiteral("EEProm was initialized, Factory defaulted") : shared[bit]);
    const auto &errors = TOstEchoTransmitterDeviceStatusANDErrorForm::ErrorColors();
    // Red falls on bits 0 to 6, 13 and 15; bits 7 to 12 and 14 are yellow. Bit 7, whose text
    // differs on the GL900, is therefore yellow.
    for (int bit = 0; bit < 16; ++bit)
        EXPECT_EQ(errors[bit], (bit <= 6 || bit == 13 || bit == 15) ? clRed : clYellow) << bit;
    for (TColor c : TOstEchoTransmitterDeviceStatusANDErrorForm::StatusColors())
        EXPECT_EQ(c, clLime);
}

// The GL900 names the device-specific additional status bytes 0 to 5 as the T400 does.
TEST(GL900StatusWindow, TheDeviceSpecificRollOutsNameTheSameBitsAsTheT400s)
{
    TOstGL900DeviceStatusANDErrorForm form(nullptr, 0, 3);
    form.AfterConstruction();
    TH7DevAStatusErrorFrame *frame = form.StatusFrame();
    const auto texts = TOstEchoTransmitterDeviceStatusANDErrorForm::DeviceSpecificStatusTexts();
    for (int byte = 0; byte <= 5; ++byte) {
        SCOPED_TRACE(byte);
        ASSERT_NE(frame->RollOut(byte), nullptr);
        EXPECT_TRUE(frame->RollOut(byte)->isEnabled());
        // Byte 4 has a roll-out but no check list, so CheckList(4) is null. The assertion also
        // guards the access to the other lists just below.
        ASSERT_EQ(frame->CheckList(byte) != nullptr, byte != 4);
        if (byte != 4) {
            EXPECT_EQ(frame->CheckList(byte)->ItemTexts(), texts[size_t(byte)]);
        }
    }
    EXPECT_EQ(frame->CheckList(0)->ItemTexts().first(), QStringLiteral("Long fall, Long finish"));
    // The tab at the end belongs to the text, so trimming it on one side would break the match.
    EXPECT_EQ(frame->CheckList(5)->ItemTexts().first(), QStringLiteral("Tank is full\t"));
}

// ------------------------------------------------------------ custom unit conversion

namespace {

struct TGL900Conversion
{
    // The table is given a bare pointer to Maker. Maker is declared first and so is destroyed
    // after the table that refers to it.
    std::unique_ptr<TOstDefHMSUnitCodeTableOneDevice> Maker{NewObject<TOstDefHMSUnitCodeTableOneDevice>(nullptr)};
    std::unique_ptr<THARTUnitCodeTableComp> Table{NewObject<THARTUnitCodeTableComp>(nullptr)};
    TGL900Conversion()
    {
        // 38718 is 0x973E, the device type the simulator's gl900 example carries.
        echoprg::FillMakerUnitTable(*Maker, QStringLiteral("GL900 specific units"), 38718);
        Table->SetManufacturerSpecificUnitCodeTable(Maker.get());
    }
    double Convert(std::optional<double> aFactor, double aValue, uint16_t aFrom, uint16_t aTo, bool &aOk)
    {
        // The start value tells whether the converter wrote a result at all. aOk starts as true,
        // so a false seen by the caller was set by the converter, whatever the caller had put in
        // before.
        double out = -12345;
        aOk = true;
        echoprg::MakerSpecificConvertWithCustomUnit(Table.get(), aFactor, aValue, aFrom, aTo, out, aOk);
        return out;
    }
};

} // namespace

TEST(GL900CustomUnitConversion, TheCustomUnitIsMetresTimesP7AndMillionsStillConvert)
{
    TGL900Conversion c;
    bool ok = false;
    // Code 249 is the custom unit and 45 is metres. With a factor of 2, 3 custom units are 3 / 2 =
    // 1.5 m, and the way back is 1.5 * 2 = 3.
    EXPECT_DOUBLE_EQ(c.Convert(2.0, 3, 249, 45, ok), 1.5);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(c.Convert(2.0, 1.5, 45, 249, ok), 3);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(c.Convert(2.0, 150, 249, 48, ok), 7500, 1e-9); // 75 m in cm
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(c.Convert(2.0, 1, echoprg::UnitMillionLitres, 41, ok), 1e6);
    EXPECT_TRUE(ok);
    // 3,000,000 gallons become 3 million gallons. The factor of 2 is passed here too and must have
    // no effect, since neither unit is the custom one.
    EXPECT_NEAR(c.Convert(2.0, 3e6, 40, echoprg::UnitMillionGallons, ok), 3, 1e-9);
    EXPECT_TRUE(ok);
    // No speed factors on the GL900.
    c.Convert(2.0, 7, echoprg::UnitFeetPerHour, echoprg::UnitMetresPerHour, ok);
    EXPECT_FALSE(ok);
}

TEST(GL900CustomUnitConversion, FromTheCustomUnitWithoutAUsableP7NothingIsConverted)
{
    TGL900Conversion c;
    // A missing, zero, NaN or infinite factor cannot serve as a divisor. The output must stay at
    // its start value of -12345, so a caller that ignores the flag gets no made-up length.
    for (std::optional<double> factor : {std::optional<double>(), std::optional<double>(0.0),
                                         std::optional<double>(NAN), std::optional<double>(INFINITY)}) {
        bool ok = true;
        EXPECT_DOUBLE_EQ(c.Convert(factor, 3, 249, 45, ok), -12345);
        EXPECT_FALSE(ok);
    }
    bool ok = false;
    // The two directions differ: to the custom unit a missing factor is no error, and the value
    // passes through unchanged, 1.5 in and 1.5 out.
    EXPECT_DOUBLE_EQ(c.Convert(std::nullopt, 1.5, 45, 249, ok), 1.5) << "to the custom unit without P7: metres";
    EXPECT_TRUE(ok);
}
