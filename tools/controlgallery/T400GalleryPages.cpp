/*
 * Puts three kinds of T400 frame on gallery pages without a device: outputs, flow measurement and
 * tank shape. Each builder creates a frame, fills its combo boxes with fixed caption=value lines,
 * and then calls the frame's own change or update method so that the frame follows the selections.
 * The frames have no parent and pass to the caller. The outputs builder serves four pages through
 * its arguments.
 */
#include "GalleryPages.h"
#include "MyBaseControlForDTM.h"
#include "T400Frames.h"

#include <QStringList>

namespace {

// aIndex is a position in aLines, not the number after the equals sign. The lines go in first,
// since an index means nothing in an empty combo box.
void GalleryT400Select(TMyPHComboBoxForDTM *aRow, const QStringList &aLines, int aIndex)
{
    aRow->ValueComboBox()->SetItems(aLines);
    aRow->ValueComboBox()->setCurrentIndex(aIndex);
}

QWidget *GalleryT400OutputsPage(int aMode, int aFunction, bool aRelayBox)
{
    auto *frame = new TOutputsFrameT400;
    GalleryT400Select(frame->ErrorIndicationByCurrentOutput(), {QStringLiteral("Hold=0"), QStringLiteral("3.6 mA=1")}, 1);
    GalleryT400Select(frame->CurrentGeneratorMode(), {QStringLiteral("Automatic=0"), QStringLiteral("Manual=1")}, 0);
    GalleryT400Select(frame->RecoveryMode(), {QStringLiteral("Normal=0"), QStringLiteral("Last value=1")}, 0);
    GalleryT400Select(frame->RelayModeValue(),
                      {QStringLiteral("Primary value=0"), QStringLiteral("Echo loss=1"), QStringLiteral("Error=2"),
                       QStringLiteral("Flow pulse=3")},
                      aMode);
    GalleryT400Select(frame->RelayFunctionValue(),
                      {QStringLiteral("Hysteresis=0"), QStringLiteral("Window comparator=1")}, aFunction);
    GalleryT400Select(frame->RelayPulseFactorUnits(), {QStringLiteral("m3=0"), QStringLiteral("l=1")}, 0);
    frame->RelayParamValueEn()->ValueSpinEdit()->SetValue(5.0);
    frame->RelayParamValueDen()->ValueSpinEdit()->SetValue(4.0);
    // Called once the mode, function, units and the two factor values are in place, so it works on
    // the final selections.
    frame->RelayModeValueValueObjChange();
    frame->SetRelayBoxVisible(aRelayBox);
    frame->resize(860, 560);
    return frame;
}

QWidget *GalleryT400FlowPage()
{
    auto *frame = new TDevT400FlowMeasFrame;
    // Index 0 picks the line with value 9, so position and value differ here.
    GalleryT400Select(frame->ParshallCsatorna(),
                      {QStringLiteral("General PARSHALL flume=9"), QStringLiteral("Khafagi Venturi=13")}, 0);
    frame->ParshallCsatornaMyPHComboBoxValueObjChange();
    frame->resize(860, 480);
    return frame;
}

QWidget *GalleryT400TankPage()
{
    auto *frame = new TT400DevTankSiloFrame;
    // Index 1 picks Lying cylinder=3, and index 1 below picks b2=2; the picture is updated after
    // both.
    GalleryT400Select(frame->TartalyAlakzat(),
                      {QStringLiteral("Standing cylinder=0"), QStringLiteral("Lying cylinder=3"),
                       QStringLiteral("Sphere=4")},
                      1);
    GalleryT400Select(frame->TartalyAlakzatBValue(), {QStringLiteral("b0=0"), QStringLiteral("b2=2")}, 1);
    GalleryT400Select(frame->CalculationModeVMTOnOff(), {QStringLiteral("Shape=0"), QStringLiteral("VMT=1")}, 0);
    frame->UpdateTankPicture();
    frame->resize(760, 520);
    return frame;
}

const bool t400PagesRegistered = AddGalleryPages({
    {QStringLiteral("t400_outputs_hysteresis"), [] { return GalleryT400OutputsPage(0, 0, true); }},
    {QStringLiteral("t400_outputs_window"), [] { return GalleryT400OutputsPage(0, 1, true); }},
    {QStringLiteral("t400_outputs_flow_pulse"), [] { return GalleryT400OutputsPage(3, 0, true); }},
    {QStringLiteral("t400_outputs_no_relay"), [] { return GalleryT400OutputsPage(0, 0, false); }},
    {QStringLiteral("t400_flow"), [] { return GalleryT400FlowPage(); }},
    {QStringLiteral("t400_tank"), [] { return GalleryT400TankPage(); }},
});

} // namespace
