/*
 * Registers four gallery pages for the Kx800 frames: two output variants, the optimisation page
 * and the measurement configuration. Each factory creates a frame, sets sample values through its
 * setters and gives it a size. The configuration page also carries the table of modes and units
 * that its frame points to.
 */
#include "GalleryPages.h"
#include "Kx800Frames.h"
#include "Kx800Members.h"

namespace {

QWidget *GalleryKx800OutputsPage(bool aKMKR, int32_t aRelayFunction)
{
    // Held by the base type, so that one run of setters serves both variants.
    TOutputsFrame_Kx800 *frame = aKMKR ? new TOutputsFrame_KMKR : new TOutputsFrame_Kx800;
    frame->SetOutputValueFor4mA(0.3f);
    frame->SetOutputValueFor20mA(8.0f);
    frame->SetErrorIndication_ItemIndex(1);
    frame->SetRelayFunction_ItemIndex(aRelayFunction);
    frame->SetRelayMeghuzasiErtek(5.0f);
    frame->SetRelayElengedesiErtek(4.0f);
    frame->SetRelayImpulzusArany(2);
    // The cast gives null for the plain Kx800 frame, so the fixed current is set on the KMKR
    // variant only.
    if (auto *kmkr = qobject_cast<TOutputsFrame_KMKR *>(frame))
        kmkr->SetFixOutputCurrent(12.0f);
    frame->resize(640, 420);
    return frame;
}

QWidget *GalleryKx800OptimisationPage()
{
    auto *frame = CreateDeviceFrame<TMeasureOptimalizeFrame_Kx800>();
    frame->SetDampingTime(2);
    frame->SetDomeTopTankCompensation_ItemIndex(0);
    frame->SetRezsuSzog_ItemIndex(1);
    frame->SetTartgetTrackingSpeed_ItemIndex(0);
    frame->SetEchoException_ItemIndex(0);
    frame->SetEchoLossHandling_ItemIndex(4);
    frame->SetSoundVelocityAt20C(343.8f);
    frame->SetSpecificGravity(1.0f);
    frame->resize(760, 470);
    return frame;
}

// The page with a member's table, as the window hands it over (the table lives with it).
class TGalleryMeasureConfigPage : public TMeasureConfigFrame_Kx800
{
public:
    // The table is derived from the KV800 member's data. The lookup result is dereferenced at
    // once, so that name must be a known member.
    TGalleryMeasureConfigPage() : FTable(Kx800MeasureModeAndUnitsTable(*Kx800Member(QStringLiteral("KV800")))) {}
    void Fill()
    {
        SetMeresModNum(6);
        // Passed by address, hence the FTable member. The mode and unit indexes follow, since they
        // select entries of this table.
        SetMeresiModAndMeasureUnitItemsTable(&FTable);
        SetMeasurementModeIndex(3);
        SetMeasureUnitIndex(0);
        SetP4_Value(8.0f);
        SetP5_Value(0.3f);
        SetP6_Value(0.0f);
        SetTimeMode_ItemIndex(2);
        SetTemperatureMode_ItemIndex(0);
        SetBargraphMode_ItemIndex(0);
        SetRounding_ItemIndex(0);
    }

private:
    TMultiStrings FTable;
};

QWidget *GalleryKx800MeasureConfigPage()
{
    auto *frame = CreateDeviceFrame<TGalleryMeasureConfigPage>();
    // Filled as a separate step, after CreateDeviceFrame has returned the frame.
    frame->Fill();
    frame->resize(760, 520);
    return frame;
}

const bool kx800PagesRegistered = AddGalleryPages({
    {QStringLiteral("kx800_outputs_counter"), [] { return GalleryKx800OutputsPage(false, 3); }},
    {QStringLiteral("kx800_outputs_kmkr_differential"), [] { return GalleryKx800OutputsPage(true, 0); }},
    {QStringLiteral("kx800_measure_optimalization"), [] { return GalleryKx800OptimisationPage(); }},
    {QStringLiteral("kx800_measure_configuration"), [] { return GalleryKx800MeasureConfigPage(); }},
});

} // namespace
