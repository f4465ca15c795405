/*
 * Registers gallery pages for the application, outputs and optimisation frames, filled with fixed
 * sample values through their setters. Each builder returns a new frame without a parent, so
 * whoever calls the stored function takes it over. Registration happens in a static initialiser
 * and stores just names and lambdas; the frames are made when a lambda is called.
 */
#include "GalleryPages.h"
#include "HARTOstWxxxxxWindows.h"
#include "StringHolder.h"
#include "WVxxxxFrames.h"

namespace {

// The application page with a member's unit list and operating mode, as the window
// hands them over (the tables live with the page).
class TGalleryWVxxxxApplicationPage : public TApplication_Frame_WVxxxx
{
public:
    // The tables are handed over by pointer, so they are members that live with the page. They are
    // set before the item indexes, because index 0 means something only once there is a table to
    // select from: here the single system "Metric", its first unit and the first operating mode.
    explicit TGalleryWVxxxxApplicationPage(const TWVxxxxMemberDescription &aMember)
        : FUnits{{QStringLiteral("Metric")}, aMember.Units}, FModes(new TStringHolder(this))
    {
        FModes->SetStrings({aMember.OperatingMode});
        SetCalcSystemAndEngUnitsTable(&FUnits);
        SetOperatingModeTable(FModes);
        SetCalculationSystem_ItemIndex(0);
        SetEngineeringUnits_ItemIndex(0);
        SetOperatingMode_ItemIndex(0);
    }

private:
    TMultiStrings FUnits;
    TStringHolder *FModes;
};

QWidget *GalleryWVxxxxApplicationPage(const char *aMember)
{
    // The description found is dereferenced at once, so aMember must be a name that WVxxxxMember
    // knows. Its strings are taken over in the page's constructor.
    const TWVxxxxMemberDescription *member = WVxxxxMember(QString::fromLatin1(aMember));
    auto *frame = new TGalleryWVxxxxApplicationPage(*member);
    frame->resize(640, 420);
    return frame;
}

// The outputs page with the relay in a mode and function; the EN/DEN order decides
// the diagram.
QWidget *GalleryWVxxxxOutputsPage(int32_t aRelayMode, int32_t aFunction, float aEN, float aDEN)
{
    auto *frame = new TOutputsFrame_WVxxxx;
    frame->SetMertekegyseg(QStringLiteral("pH"));
    frame->SetCurrentGeneratorMode(0);
    frame->SetFixOutputCurrent(12.0f);
    // The current range spans pH 0 at 4 mA to pH 14 at 20 mA. On that linear scale the fixed 12 mA
    // is the middle, pH 7.
    frame->SetOutputValueFor4mA(0.0f);
    frame->SetOutputValueFor20mA(14.0f);
    frame->SetErrorIndication_ItemIndex(2);
    frame->SetTempUnit(QStringLiteral("°C"));
    frame->SetRelayMode(aRelayMode);
    frame->SetRelayFunction(aFunction);
    frame->SetRelayInverted(0);
    // The registered pages cover both orders: hysteresis has EN 5 below DEN 7, and the window
    // comparator has EN 30 above DEN 20.
    frame->SetRelayEN(aEN);
    frame->SetRelayDEN(aDEN);
    frame->SetRelayDelay(5);
    frame->resize(640, 560);
    return frame;
}

QWidget *GalleryWVxxxxOptimisationPage(bool aWVQ600)
{
    // Both branches meet in the base frame pointer, so the common setters below serve either kind.
    TMeasureOptimalizeFrame_WVxxxx *frame = aWVQ600
                                                ? CreateDeviceFrame<TMeasureOptimalizeFrame_WVQ600>()
                                                : CreateDeviceFrame<TMeasureOptimalizeFrame_WVxxxx>();
    frame->SetDampingTime(10);
    frame->SetCompensationMode(TMeasureOptimalizeFrame_WVxxxx::cmManual);
    frame->SetCompensationUnit(0);
    frame->SetCompensationValue(25.0f);
    // The cast gives null for the plain frame, so pressure and salinity are set only where those
    // setters exist.
    if (auto *wvq = qobject_cast<TMeasureOptimalizeFrame_WVQ600 *>(frame)) {
        wvq->SetPressureUnit(0);
        wvq->SetPressureCorrection(1013.0f);
        wvq->SetSalinityCorrection(0.5f);
    }
    // The WVQ600 frame is given more height, 460 against 300, for its additional fields.
    frame->resize(640, aWVQ600 ? 460 : 300);
    return frame;
}

// Each name is both the entry in the gallery list and the base name of the saved picture, so it
// must be unique and usable as a file name.
const bool wvxxxxPagesRegistered = AddGalleryPages({
    {QStringLiteral("wvxxxx_application_wvq600"), [] { return GalleryWVxxxxApplicationPage("WVQ600"); }},
    {QStringLiteral("wvxxxx_outputs_hysteresis_en_below_den"),
     [] { return GalleryWVxxxxOutputsPage(TOutputsFrame_WVxxxx::rmPrimaryValue,
                                          TOutputsFrame_WVxxxx::rfHysteresis, 5.0f, 7.0f); }},
    {QStringLiteral("wvxxxx_outputs_window_temp"),
     [] { return GalleryWVxxxxOutputsPage(TOutputsFrame_WVxxxx::rmTemp, TOutputsFrame_WVxxxx::rfWindowComparator,
                                          30.0f, 20.0f); }},
    {QStringLiteral("wvxxxx_outputs_on_error"),
     [] { return GalleryWVxxxxOutputsPage(TOutputsFrame_WVxxxx::rmOnError, 0, 5.0f, 7.0f); }},
    {QStringLiteral("wvxxxx_measure_optimalization"), [] { return GalleryWVxxxxOptimisationPage(false); }},
    {QStringLiteral("wvxxxx_measure_optimalization_wvq600"), [] { return GalleryWVxxxxOptimisationPage(true); }},
});

} // namespace
