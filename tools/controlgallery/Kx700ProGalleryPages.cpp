/*
 * Registers gallery pages for the Kx700Pro and KMQ700 echo windows and for their output,
 * optimisation, tank and flow frames. Combo rows go through one helper that can load a list before
 * choosing from it. The echo windows share a storage built on FillGalleryEcho, with a threshold
 * line added. Where the two families have related frames, one filling function takes the common
 * base type, and the registered lambda or a thin wrapper decides which class to create.
 */
#include "GalleryEchoData.h"
#include "GalleryPages.h"

#include "EchoInfoStorageHolder.h"
#include "EchoMapInfoParamItems.h"
#include "KMQ700EchoWindows.h"
#include "KMQ700Frames.h"
#include "Kx700ProEchoWindows.h"
#include "Kx700ProFrames.h"
#include "MyBaseControlForDTM.h"
#include "ChartSeries.h"
#include "ThresholdMapItems.h"

#include <QStringList>

namespace {

// An empty aLines leaves the row's own list in place. The list is loaded before the index is set,
// because the index refers to the new lines. aIndex is a position, not the number after the equals
// sign: in the tank page, index 1 is "Lying cylinder=3".
void GalleryKx700ProSelect(TMyPHComboBoxForDTM *aRow, const QStringList &aLines, int aIndex)
{
    if (!aLines.isEmpty())
        aRow->ValueComboBox()->SetItems(aLines);
    aRow->ValueComboBox()->setCurrentIndex(aIndex);
}

// The echo of the 700-series pages with a threshold line of its own (no descriptor):
// a start point, a mask round the first echo and an end point.
TEchoInfoStorageHolder *GalleryKx700ProStorage(QObject *aOwner, double aP82)
{
    auto *storage = new TEchoInfoStorageHolder(aOwner);
    FillGalleryEcho(*storage);
    // Relies on FillGalleryEcho having added parameter 82, as the lookup result is used unchecked.
    storage->EchoInfoParameters()->FindItemByParamNumberID(82)->SetValue(aP82);
    // Points run in rising distance. The mask spans 0.9 to 1.5 m, 0.3 m either side of the first
    // echo. Its plateau of 1400 tops that echo's peak of about 1170, while the second echo, about
    // 1783 at 2.105 m, rises well above the line, which goes from 700 down to 500 there.
    const struct { int32_t Type; double Dist; double Ampl; } line[] = {
        {700, 0.0, 2600}, {900, 0.9, 700}, {903, 1.05, 1400}, {904, 1.2, 1400}, {905, 1.35, 1400},
        {908, 1.5, 700},  {702, 3.0, 500}};
    // Types from 900 up are passed with a 2, the two 70x end points with a 1. The uint16_t
    // argument is a tenth of the amplitude, so 1400 gives 140.
    for (const auto &p : line)
        storage->ThresholdMap()->AddNewItem(p.Dist, QStringLiteral("m"), 45, p.Ampl, QStringLiteral("ADInc."), 0,
                                            uint16_t(p.Ampl / 10), nullptr, p.Type >= 900 ? 2 : 1, p.Type, false,
                                            false);
    return storage;
}

// The storage is attached before the refresh, which draws from it. The editing variant builds the
// same window and then opens its panels and turns click editing on.
QWidget *GalleryKx700ProEchoWindow(bool aEditing)
{
    auto *w = new TKx700ProEchoListMapWForm;
    w->Init();
    w->SetEchoInfoStorageHolder(GalleryKx700ProStorage(w, 1));
    w->SetUserSecurityLevel(60);
    w->RefreshDiagramFromStorage();
    if (aEditing) {
        w->SetAllPanelsVisible(true);
        w->SetClickEditOn(true);
    }
    w->setWindowFlag(Qt::Window, false);
    w->resize(1000, 700);
    return w;
}

QWidget *GalleryKMQ700EchoWindow(bool aThresholdOn)
{
    auto *w = new TKMQ700EchoListMapWForm;
    w->Init();
    w->SetEchoInfoStorageHolder(GalleryKx700ProStorage(w, 2));
    w->RefreshDiagramFromStorage();
    // Both series are switched on only after the refresh, so the two page variants start from the
    // same drawn diagram.
    if (aThresholdOn) {
        w->ThresholdSeries()->SetActive(true);
        w->EchoListTriangleSeries()->SetActive(true);
    }
    w->setWindowFlag(Qt::Window, false);
    w->resize(1000, 700);
    return w;
}

// With aValueNames false, the mode and function lists stay empty, so the frame must already hold
// lines of its own for aMode and aFunction to point at. With true, both lists are loaded here
// first.
void GalleryKx700ProFillOutputs(TEchoRelayOutputsFrame *aFrame, int aMode, int aFunction, bool aValueNames)
{
    GalleryKx700ProSelect(aFrame->ErrorIndicationByCurrentOutput(), {QStringLiteral("Hold=0"), QStringLiteral("3.6 mA=1")},
                          1);
    GalleryKx700ProSelect(aFrame->CurrentGeneratorMode(), {QStringLiteral("Automatic=0"), QStringLiteral("Manual=1")},
                          0);
    // The KMQ700's lists are its value names; these stand in for them.
    QStringList modes;
    QStringList functions;
    if (aValueNames) {
        modes = TOutputsFrameKx700Pro::RelayModeLines();
        functions = {QStringLiteral("Hysteresis=0"), QStringLiteral("Window comparator=1")};
    }
    GalleryKx700ProSelect(aFrame->RelayModeValue(), modes, aMode);
    GalleryKx700ProSelect(aFrame->RelayFunctionValue(), functions, aFunction);
    GalleryKx700ProSelect(aFrame->RelayPulseFactorUnits(), {QStringLiteral("m3=0"), QStringLiteral("l=1")}, 0);
    aFrame->RelayParamValueEn()->ValueSpinEdit()->SetValue(5.0);
    aFrame->RelayParamValueDen()->ValueSpinEdit()->SetValue(4.0);
    // Called by hand once the mode, function and values are all in place, so the frame settles on
    // the final choice.
    aFrame->RelayModeValueValueObjChange();
    aFrame->resize(860, 560);
}

QWidget *GalleryKx700ProOutputsPage(int aMode)
{
    auto *frame = new TOutputsFrameKx700Pro;
    GalleryKx700ProFillOutputs(frame, aMode, 0, false);
    return frame;
}

QWidget *GalleryKMQ700OutputsPage(int aMode, int aFunction)
{
    auto *frame = new TOutputsFrameKMQ700;
    GalleryKx700ProFillOutputs(frame, aMode, aFunction, true);
    return frame;
}

// Fills a frame the caller has created and returns the same pointer, so ownership passes straight
// through. The KMQ700 frame is accepted because it derives from the Kx700Pro one.
QWidget *GalleryKx700ProOptimisationPage(TMeasureOptimalizeFrameKx700Pro *aFrame)
{
    GalleryKx700ProSelect(aFrame->DomeTopTankCompensation(), {QStringLiteral("Off=0"), QStringLiteral("On=1")}, 0);
    GalleryKx700ProSelect(aFrame->Repose(), {QStringLiteral("Off=0"), QStringLiteral("On=1")}, 1);
    GalleryKx700ProSelect(aFrame->TargetTrackingSpeed(), {QStringLiteral("Standard=0"), QStringLiteral("Fast=1")}, 0);
    GalleryKx700ProSelect(aFrame->EchoSelectionMode(),
                          {QStringLiteral("Highest amplitude=0"), QStringLiteral("First echo=1")}, 0);
    GalleryKx700ProSelect(aFrame->EchoLossHandling(), {QStringLiteral("Hold=0"), QStringLiteral("Empty=1")}, 0);
    GalleryKx700ProSelect(aFrame->TemperatureCompensationMode(),
                          {QStringLiteral("Automatic=0"), QStringLiteral("Manual=1")}, 0);
    aFrame->SoundVelocity()->ValueSpinEdit()->SetValue(343.8);
    aFrame->NoEchoDelayTime()->ValueSpinEdit()->SetValue(60);
    aFrame->DampingTime()->ValueSpinEdit()->SetValue(60);
    aFrame->SpecificGravity()->ValueSpinEdit()->SetValue(1.0);
    aFrame->TemperatureCompensationValue()->ValueSpinEdit()->SetValue(20);
    aFrame->LevelElevationRate()->ValueSpinEdit()->SetValue(1.5);
    aFrame->LevelDescentRate()->ValueSpinEdit()->SetValue(1.5);
    aFrame->resize(980, 460);
    return aFrame;
}

QWidget *GalleryKx700ProTankPage(TEchoDevTankSiloFrame *aFrame)
{
    GalleryKx700ProSelect(aFrame->TartalyAlakzat(),
                          {QStringLiteral("Standing cylinder=0"), QStringLiteral("Lying cylinder=3"),
                           QStringLiteral("Sphere=4")},
                          1);
    // Index 1 picks "b2=2". The picture is updated after both rows are set, so that it can follow
    // the shape and the b value together.
    GalleryKx700ProSelect(aFrame->TartalyAlakzatBValue(), {QStringLiteral("b0=0"), QStringLiteral("b2=2")}, 1);
    aFrame->UpdateTankPicture();
    aFrame->resize(760, 520);
    return aFrame;
}

QWidget *GalleryKx700ProFlowPage()
{
    auto *frame = new TDevKx700ProFlowMeasFrame;
    // Position 0 is the flume numbered 9. The change handler is then called explicitly, after the
    // selection it has to work from.
    GalleryKx700ProSelect(frame->ParshallCsatorna(),
                          {QStringLiteral("General PARSHALL flume=9"), QStringLiteral("Khafagi Venturi=13")}, 0);
    frame->ParshallCsatornaMyPHComboBoxValueObjChange();
    frame->resize(860, 480);
    return frame;
}

// The lambdas create their frames inside the call, so nothing is built at start-up, before Qt's
// application object exists, and each call yields a fresh widget.
const bool kx700ProPagesRegistered = AddGalleryPages({
    {QStringLiteral("kx700pro_echo_window"), [] { return GalleryKx700ProEchoWindow(false); }},
    {QStringLiteral("kx700pro_echo_window_editing"), [] { return GalleryKx700ProEchoWindow(true); }},
    {QStringLiteral("kmq700_echo_window"), [] { return GalleryKMQ700EchoWindow(false); }},
    {QStringLiteral("kmq700_echo_window_threshold_on"), [] { return GalleryKMQ700EchoWindow(true); }},
    {QStringLiteral("kx700pro_outputs_hysteresis"), [] { return GalleryKx700ProOutputsPage(0); }},
    {QStringLiteral("kx700pro_outputs_flow_pulse"), [] { return GalleryKx700ProOutputsPage(3); }},
    {QStringLiteral("kx700pro_outputs_echo_loss"), [] { return GalleryKx700ProOutputsPage(2); }},
    {QStringLiteral("kmq700_outputs_window"), [] { return GalleryKMQ700OutputsPage(0, 1); }},
    {QStringLiteral("kx700pro_optimisation"),
     [] { return GalleryKx700ProOptimisationPage(new TMeasureOptimalizeFrameKx700Pro); }},
    {QStringLiteral("kmq700_optimisation"),
     [] { return GalleryKx700ProOptimisationPage(new TMeasureOptimalizeFrameKMQ700); }},
    {QStringLiteral("kx700pro_tank"), [] { return GalleryKx700ProTankPage(new TKx700ProDevTankSiloFrame); }},
    {QStringLiteral("kmq700_tank"), [] { return GalleryKx700ProTankPage(new TKMQ700DevTankSiloFrame); }},
    {QStringLiteral("kx700pro_flow"), [] { return GalleryKx700ProFlowPage(); }},
});

} // namespace
