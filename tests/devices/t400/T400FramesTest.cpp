/*
 * Checks how the T400 setting frames turn the values chosen in their rows into picture names, and
 * how the echo frame passes a window's requests on. The picture tests build a frame without
 * showing it, fill its combo boxes and spin edits, compare the computed resource name, then run
 * the change handler or update call and look at the image label. Computing a name and drawing it
 * are separate steps, so a changed value reaches the label only after the second one. The echo
 * tests set callbacks on the frame and record the order in which they fire.
 */
#include "T400Frames.h"

#include "MyBaseControlForDTM.h"
#include "T400EchoListMapWForm.h"

#include <QAction>
#include <QMenu>

#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Tells only whether some picture is set, not which one; a label without a pixmap returns a null
// one. Tests that care which picture it is compare the resource name as well.
bool T400FrameHasPicture(const QLabel *aImage) { return !aImage->pixmap().isNull(); }

// A list row with the values 0..aCount-1 and one selected (-1 none).
void T400SelectValue(TMyPHComboBoxForDTM *aRow, int aValue, int aCount = 8)
{
    // Each line has the form text=value. Values run from 0 without gaps, so here the index and the
    // value are the same number; aValue must stay below aCount to have a line to select.
    QStringList lines;
    for (int i = 0; i < aCount; ++i)
        lines << QStringLiteral("v%1=%1").arg(i);
    aRow->ValueComboBox()->SetItems(lines);
    aRow->ValueComboBox()->setCurrentIndex(aValue);
}

} // namespace

TEST(T400Frames, RelayDiagramFollowsModeFunctionAndEnergisedValues)
{
    // A not-a-number EN or DEN (which the spin edits cannot hold) is the picture rule's own table.
    struct Row
    {
        int Mode, Function;
        double EN, DEN;
        const char *Name;
    };
    // In mode 0 the picture depends on whether EN is above DEN: with function 0, 5 against 4 gives
    // _01, while 4 against 4 and 3 against 4 both give _02, so equality counts as not above.
    // Function 1 splits the same way into _03 and _04. Mode 3 gives _07 for both functions tried,
    // and modes 1, 2 and no selection give no name.
    const Row rows[] = {
        {0, 0, 5, 4, "T400ReleFunkcio_01"}, {0, 0, 4, 4, "T400ReleFunkcio_02"}, {0, 0, 3, 4, "T400ReleFunkcio_02"},
        {0, 1, 5, 4, "T400ReleFunkcio_03"}, {0, 1, 4, 4, "T400ReleFunkcio_04"}, {0, 1, 3, 4, "T400ReleFunkcio_04"},
        {0, 5, 1, 2, "T400ReleFunkcio_00"}, {3, 0, 1, 2, "T400ReleFunkcio_07"},
        {3, 4, 2, 1, "T400ReleFunkcio_07"},  {1, 0, 5, 4, ""},                   {2, 1, 5, 4, ""},
        {-1, 0, 5, 4, ""}};
    for (const Row &row : rows) {
        TOutputsFrameT400 frame;
        T400SelectValue(frame.RelayModeValue(), row.Mode);
        T400SelectValue(frame.RelayFunctionValue(), row.Function);
        frame.RelayParamValueEn()->ValueSpinEdit()->SetValue(row.EN);
        frame.RelayParamValueDen()->ValueSpinEdit()->SetValue(row.DEN);
        EXPECT_EQ(frame.GetRelayDiagramResName(), QLatin1String(row.Name)) << row.Mode << "," << row.Function;
        frame.RelayFunctionValueValueObjChange();
        EXPECT_EQ(frame.RelayDiagramShown(), QLatin1String(row.Name)) << "every diagram is a resource";
        // The first character of an empty name is the terminating zero, so rows without a name
        // expect a cleared label.
        EXPECT_EQ(T400FrameHasPicture(frame.RelayDiagramImage()), *row.Name != 0);
    }
}

TEST(T400Frames, ChangingEnOrDenAloneKeepsTheDiagram)
{
    TOutputsFrameT400 frame;
    T400SelectValue(frame.RelayModeValue(), 0);
    T400SelectValue(frame.RelayFunctionValue(), 0);
    frame.RelayParamValueEn()->ValueSpinEdit()->SetValue(5);
    frame.RelayParamValueDen()->ValueSpinEdit()->SetValue(4);
    frame.RelayModeValueValueObjChange();
    ASSERT_EQ(frame.RelayDiagramShown(), QLatin1String("T400ReleFunkcio_01"));
    // With EN 3 and DEN 4 the rule would now give _02, yet the shown name stays _01 until the mode
    // handler runs again below.
    frame.RelayParamValueEn()->ValueSpinEdit()->SetValue(3);
    EXPECT_EQ(frame.RelayDiagramShown(), QLatin1String("T400ReleFunkcio_01"));
    frame.RelayModeValueValueObjChange();
    EXPECT_EQ(frame.RelayDiagramShown(), QLatin1String("T400ReleFunkcio_02"));
    // Mode 1 has no diagram, so the handler must clear both the remembered name and the picture
    // left from mode 0.
    T400SelectValue(frame.RelayModeValue(), 1);
    frame.RelayModeValueValueObjChange();
    EXPECT_TRUE(frame.RelayDiagramShown().isEmpty());
    EXPECT_FALSE(T400FrameHasPicture(frame.RelayDiagramImage()));
}

TEST(T400Frames, RelayBoxVisibleShowsAndHidesTheRelayGroup)
{
    TOutputsFrameT400 frame;
    EXPECT_TRUE(frame.RelayBoxVisible());
    frame.SetRelayBoxVisible(false);
    EXPECT_FALSE(frame.RelayBoxVisible());
    // isHidden() reports an explicit hide. isVisible() would be false here in any case, because
    // the frame itself is never shown.
    EXPECT_TRUE(frame.ReleSettingsGroupBox()->isHidden());
    frame.SetRelayBoxVisible(true);
    EXPECT_TRUE(frame.RelayBoxVisible());
}

TEST(T400Frames, FlumePictureFollowsTheType)
{
    struct Row
    {
        int Value;
        const char *Name;
    };
    // Values 0 and 8 share one picture, and 100 and 108 share the one of value 10. Just past the
    // known values, 21 and 121 have none, nor does a missing selection.
    const Row rows[] = {{0, "PharshallCsatornaKepek_00_08"}, {8, "PharshallCsatornaKepek_00_08"},
                        {9, "PharshallCsatornaKepek_09"},    {10, "PharshallCsatornaKepek_10"},
                        {100, "PharshallCsatornaKepek_10"},  {108, "PharshallCsatornaKepek_10"},
                        {11, "PharshallCsatornaKepek_11"},   {20, "PharshallCsatornaKepek_20"},
                        {21, ""}, {121, ""}, {-1, ""}};
    for (const Row &row : rows) {
        TDevT400FlowMeasFrame frame;
        // The tested value sits at index 1 behind a line of value 0, so index and value differ.
        // For 9 the frame must answer _09; a lookup by index would see 1 and choose the _00_08
        // picture.
        frame.ParshallCsatorna()->ValueComboBox()->SetItems(
            {QStringLiteral("first=0"), QStringLiteral("chosen=%1").arg(row.Value)});
        frame.ParshallCsatorna()->ValueComboBox()->setCurrentIndex(row.Value < 0 ? -1 : 1);
        EXPECT_EQ(frame.GetFlumePictureResName(), QLatin1String(row.Name)) << row.Value;
        frame.ParshallCsatornaMyPHComboBoxValueObjChange();
        EXPECT_EQ(T400FrameHasPicture(frame.ParshaFlumeImage()), *row.Name != 0) << row.Value;
    }
}

TEST(T400Frames, MissingFlumePictureIsIgnoredAndEmptyNameClears)
{
    TDevT400FlowMeasFrame frame;
    frame.LoadFlumePicture(QStringLiteral("PharshallCsatornaKepek_09"));
    ASSERT_TRUE(T400FrameHasPicture(frame.ParshaFlumeImage()));
    // An unknown resource name leaves a picture in place, whereas the empty name below is the way
    // to clear it.
    frame.LoadFlumePicture(QStringLiteral("NoSuchPicture"));
    EXPECT_TRUE(T400FrameHasPicture(frame.ParshaFlumeImage()));
    frame.LoadFlumePicture(QString());
    EXPECT_FALSE(T400FrameHasPicture(frame.ParshaFlumeImage()));
}

TEST(T400Frames, TankPictureNumbersShapesFromZero)
{
    TT400DevTankSiloFrame frame;
    // The code is ten times the shape plus the B variant: 32 is shape 3 with variant 2. Codes
    // without a picture, such as 4, 50 or a negative one, give an empty name.
    const std::pair<int, const char *> names[] = {
        {0, "allo_hengeres_domboru_b0"}, {3, "allo_hengeres_domboru_b3"}, {10, "allo_hengeres_kupos"},
        {20, "allo_hasab_gula"},          {30, "fekvo_hengeres_b0"},        {32, "fekvo_hengeres_b2"},
        {40, "gomb"},                     {50, ""},                          {4, ""},
        {-10, ""}};
    for (const auto &[code, name] : names)
        EXPECT_EQ(frame.TankPictureName(code), QLatin1String(name)) << code;

    T400SelectValue(frame.TartalyAlakzat(), 3, 5);
    T400SelectValue(frame.TartalyAlakzatBValue(), 2, 4);
    EXPECT_EQ(frame.GetTankShapeCode(), 32);
    frame.UpdateTankPicture();
    EXPECT_TRUE(T400FrameHasPicture(frame.TartalyAlakzatImage()));
    T400SelectValue(frame.TartalyAlakzat(), 4, 5);
    // With no B variant selected the code is 40, not 39, so the -1 of an empty selection must not
    // enter the sum.
    frame.TartalyAlakzatBValue()->ValueComboBox()->setCurrentIndex(-1);
    EXPECT_EQ(frame.GetTankShapeCode(), 40);
    frame.UpdateTankPicture();
    EXPECT_TRUE(T400FrameHasPicture(frame.TartalyAlakzatImage()));
    // Shape 5 needs a list of six lines to be selectable. Its code 50 has no name, so the update
    // must remove the picture of shape 4.
    T400SelectValue(frame.TartalyAlakzat(), 5, 6);
    frame.UpdateTankPicture();
    EXPECT_FALSE(T400FrameHasPicture(frame.TartalyAlakzatImage()));
    EXPECT_NE(frame.CalculationModeVMTOnOff(), nullptr);
}

TEST(T400Frames, EchoFrameForwardsTheWindowsRequestsOnlyWhenSet)
{
    TT400EchoListMapFrame frame;
    QObject window;
    // Nothing set: nothing happens.
    frame.EchoDiagramApplyThresholdSettings(&window);
    frame.EchoDiagramReadThresholdSettings(&window);
    frame.EchoDiagramResetThresholdSettings(&window);
    frame.EchoDiagramWriteEchoInfoParams(&window);

    QStringList fired;
    auto record = [&](const char *aWhat) {
        // aWhat is copied because it is a parameter of the outer lambda and is gone once that
        // returns; fired and frame outlive the callbacks.
        return [&fired, &frame, aWhat](QObject *sender) {
            // The callback receives the frame as sender, not the window that made the request.
            EXPECT_EQ(sender, &frame);
            fired << QLatin1String(aWhat);
        };
    };
    frame.SetOnApplyThresholdSettingsToDevice(record("apply"));
    frame.SetOnReadThreshodSettingsFromDevice(record("read"));
    frame.SetOnResetThresholdSettingsFromDevice(record("reset"));
    frame.SetOnWriteEchoInfoParamsToDevice(record("info"));
    frame.EchoDiagramApplyThresholdSettings(&window);
    frame.EchoDiagramReadThresholdSettings(&window);
    frame.EchoDiagramResetThresholdSettings(&window);
    frame.EchoDiagramWriteEchoInfoParams(&window);
    // Each request has its own word, so two callbacks wired crosswise would change the order of
    // this list.
    EXPECT_EQ(fired, (QStringList{QStringLiteral("apply"), QStringLiteral("read"), QStringLiteral("reset"),
                                  QStringLiteral("info")}));
}

TEST(T400Frames, EchoFrameOpensTheThresholdWindowWiredToItsEventsFileOperationsAndLevel)
{
    TT400EchoListMapFrame frame;
    // Set before the window exists, the level must be handed over when the window is opened; the
    // change to 5 at the end must reach the window already open.
    frame.SetUserSecurityLevel(20);
    frame.ShowEchoMapDiagram();
    auto *window = qobject_cast<TT400EchoListMapWForm *>(frame.GetEchoListMapDiagramForm());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->UserSecurityLevel(), 20);
    EXPECT_TRUE(window->EnabledRefreshAtFirstStart());
    EXPECT_EQ(window->EchoListMapSaveLoadSettingsIntf(), &frame);
    EXPECT_TRUE(window->FileOperationsMenu()->menuAction()->isVisible());

    QStringList fired;
    // The callbacks are set only after the window was opened, so its events have to look up the
    // frame's current callbacks when they fire rather than keep those present at opening.
    frame.SetOnApplyThresholdSettingsToDevice([&](QObject *) { fired << QStringLiteral("apply"); });
    frame.SetOnReadThreshodSettingsFromDevice([&](QObject *) { fired << QStringLiteral("read"); });
    frame.SetOnResetThresholdSettingsFromDevice([&](QObject *) { fired << QStringLiteral("reset"); });
    frame.SetOnWriteEchoInfoParamsToDevice([&](QObject *) { fired << QStringLiteral("info"); });
    window->OnApplyThresholdSettingsToDevice(window);
    window->OnReadThresholdSettingsFromDevice(window);
    window->OnResetThresholdSettingsFromDevice(window);
    window->OnWriteEchoInfoParamsToDevice(window);
    EXPECT_EQ(fired, (QStringList{QStringLiteral("apply"), QStringLiteral("read"), QStringLiteral("reset"),
                                  QStringLiteral("info")}));

    frame.SetUserSecurityLevel(5);
    EXPECT_EQ(window->UserSecurityLevel(), 5);
    window->close();
}
