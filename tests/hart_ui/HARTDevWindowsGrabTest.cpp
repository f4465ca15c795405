/*
 * Builds device objects and status byte holders by hand, gives them to the real windows and saves
 * what each window paints as a PNG. No line, network or polling is involved: values go straight
 * into the measurement blocks, and UpdateMeasValueInWindow or the status setters bring them into
 * the window. Each window gets AfterConstruction before its first value. The test compares no
 * picture with a stored one; it only leaves the files behind.
 */
#include "H7GenAStatusForm.h"
#include "HARTGenAStatusErrors.h"
#include "HARTGenMBlock.h"
#include "HARTGenericMeasWForm.h"
#include "HARTOstGenMBlock.h"
#include "HARTOstGeneric.h"
#include "HARTV7GenAStatusErrors.h"
#include "OstGenDeviceStatusANDErrorForm.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

// Pictures of the measurement and status windows for a look by eye: only with
// VERIMO_GRAB_DIR set (run under xvfb-run for real fonts).

namespace {

const TDevice GrabKey{true, 0, 0x123456, 0x97, 0x10, 2, 7};

// Showing a widget leaves layout and paint events in the queue; they have to run before grab, or
// the picture could be taken with the sizes from before the layout.
void Save(QWidget *w, const QString &dir, const char *name)
{
    w->show();
    QCoreApplication::processEvents();
    w->grab().save(QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}

// Fills bytes 0 to aUsed - 1 with a pattern that changes from byte to byte: byte 0 is 5, byte 1 is
// 42, and byte 7 would be 264, which the cast cuts to 8. A byte drawn in the wrong field can so be
// told from its neighbours.
template <class THolder>
std::unique_ptr<THolder> GrabHolder(int aUsed)
{
    std::unique_ptr<THolder> h(NewObject<THolder>(nullptr));
    h->BeginUpdate();
    for (int i = 0; i < aUsed; ++i)
        h->SetValueAndIncUsedByteNum(i, uint8_t(i * 37 + 5));
    h->EndUpdate();
    h->SetUsedOn(true);
    return h;
}

} // namespace

TEST(HARTDevWindowsGrab, MeasurementAndStatusWindows)
{
    const QString dir = qEnvironmentVariable("VERIMO_GRAB_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "VERIMO_GRAB_DIR not set";
    QDir().mkpath(dir);

    // Declared before the window that takes its raw pointer, so it is destroyed after that window.
    std::unique_ptr<THART_Generic> generic(NewObject<THART_Generic>(nullptr));
    generic->SetDeviceIDData(GrabKey);
    generic->SetTag(QStringLiteral("LT-101"));
    THART_GenericMeasBlock *b = generic->MeasBlock();
    b->SetPV(1.23456f);
    b->SetPVUnit(QStringLiteral("m"));
    b->SetCurrent(12.5f);
    b->SetPercent(53.0f);
    b->SetSV(21.5f);
    b->SetSVUnit(QStringLiteral("degC"));
    b->SetTV(3.2f);
    b->SetTVUnit(QStringLiteral("m3"));
    b->SetQV(0.5f);
    b->SetQVUnit(QStringLiteral("bar"));
    THARTGenericMeasWForm meas(generic.get(), 3, 0, 0, 0, 300, 200);
    meas.AfterConstruction();
    meas.UpdateMeasValueInWindow();
    meas.RefreshPollingState(3);
    Save(&meas, dir, "meas_generic");
    meas.SetDeviceInfoBoxOn(true);
    Save(&meas, dir, "meas_generic_info");

    std::unique_ptr<THART_OstGeneric> maker(NewObject<THART_OstGeneric>(nullptr));
    maker->SetDeviceIDData(GrabKey);
    maker->SetTag(QStringLiteral("LEVEL1"));
    THART_OstGenericMeasBlock *m = maker->GetMeasBlock();
    m->SetPV(2.5f);
    m->SetPVUnit(QStringLiteral("m"));
    m->SetCurrent(14.0f);
    m->SetLEVUnitANDUnitCode(QStringLiteral("m"), 45);
    m->SetLEV(2.5f);
    m->SetLEVPercent(100.4f);
    m->SetTOT1(1234.5);
    m->SetTOT2(12.25);
    m->SetTOTUnitANDUnitCode(QStringLiteral("m3"), 43);
    m->SetRelayPresentState(true);
    // 0x0081 sets bits 7 and 0.
    m->SetES(THART_ERRSTAT{0, 0x0081});
    THARTOstGenericMeasWForm makerMeas(maker.get(), 3, 0, 0, 0, 300, 200);
    makerMeas.AfterConstruction();
    makerMeas.UpdateMeasValueInWindow();
    Save(&makerMeas, dir, "meas_maker");

    // This holder serves two windows, h7Form and the ost7 window at the end, so it has to outlive
    // both.
    auto h7 = GrabHolder<TAdditionalDevStatusAndErrorHV7>(14);
    TH7GenAStatusForm h7Form(nullptr, 3, 0);
    h7Form.AfterConstruction();
    h7Form.SetAdditionalStatus(h7.get());
    Save(&h7Form, dir, "status_h7");

    TOstGenDeviceStatusANDErrorForm ost(nullptr, 3, 0);
    ost.AfterConstruction();
    ost.CollapseErrorFields();
    ost.SetDeviceStatusAndErrors(THART_ERRSTAT{0x8003, 0x4081});
    Save(&ost, dir, "status_maker");

    auto h5 = GrabHolder<TAdditionalTransmitterStatusAndError>(25);
    TOstGenDeviceStatusANDErrorWithAStatusHV5Form ost5(nullptr, 3, 0);
    ost5.AfterConstruction();
    ost5.SetAdditionalStatus(h5.get());
    ost5.SetDeviceStatusAndErrors(THART_ERRSTAT{0x0100, 0x0001});
    Save(&ost5, dir, "status_maker_h5");
    // Collapsed only after the full picture is saved, so both states of the same window are kept.
    ost5.CollapseAdditionalStatusFields();
    Save(&ost5, dir, "status_maker_h5_collapsed");

    TOstGenDeviceStatusANDErrorWithAStatusHV7Form ost7(nullptr, 3, 0);
    ost7.AfterConstruction();
    ost7.SetAdditionalStatus(h7.get());
    Save(&ost7, dir, "status_maker_h7");
}
