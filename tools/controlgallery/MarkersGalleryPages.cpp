/*
 * Runs the marker window on an artificial two-byte status record whose bits change in a fixed
 * pattern. The form's constructor defines four markers by byte and bit, AfterConstruction loads a
 * minute of history and starts a timer, and each tick adds one more sample to the chart. The
 * second page opens the diagram settings over the same window.
 */
#ifdef GALLERY_HAS_DEVICEWINDOWS

#include "Chart.h"
#include "DateTimeUtils.h"
#include "GalleryPages.h"
#include "GenDiagramSettingsForm.h"
#include "GenMarkersForm.h"

#include <QTimer>

namespace {

// TDateTime counts in days, so one second is a day divided by 86400.
constexpr double GallerySecond = 1.0 / 86400.0;

// Four markers of a status record of two bytes, fed by a timer.
class TGalleryMarkersForm : public TGenMarkersForm
{
public:
    TGalleryMarkersForm() : TGenMarkersForm(nullptr, 3, 1)
    {
        // Byte and Bit say where the marker sits in the record built by AddGallerySample. Byte
        // must be 0 or 1 there, and Series must be unique because samples find their series by
        // that name.
        struct { const char *Caption, *Series; uint8_t Byte, Bit; TColor Color; } defs[] = {
            {"Echo lost", "EchoLost", 0, 0, clRed},
            {"Relay 1", "Relay1", 0, 4, TColor(0x008000)},
            {"Relay 2", "Relay2", 1, 2, TColor(0x800000)},
            {"Device error", "DevError", 1, 7, TColor(0x800080)}};
        for (const auto &d : defs) {
            TSeriesAndAxisSettingsItem *item = SeriesAndAxisSettingsHolder()->SeriesAndAxisSettings()->Add();
            item->AxisSettings()->SetCaption(QString::fromLatin1(d.Caption));
            item->AxisSettings()->SetColor(d.Color);
            item->SeriesSettings()->SetName(QString::fromLatin1(d.Series));
            item->SeriesSettings()->SetTitle(QString::fromLatin1(d.Caption));
            item->SeriesSettings()->SetColor(d.Color);
            item->SeriesSettings()->SetWidth(2);
            item->SetByteID(d.Byte);
            item->SetBitID(d.Bit);
        }
    }

    void AfterConstruction() override
    {
        TGenMarkersForm::AfterConstruction();
        FStart = Now();
        for (int i = 0; i < 60; ++i)
            AddGallerySample();
        // The history covers seconds 0 to 59, so the selected span from 20 to 32 lies wholly
        // inside it.
        SelectedTimeIntervalum(FStart + 20 * GallerySecond, FStart + 32 * GallerySecond);
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] { AddGallerySample(); });
        timer->start(1000);
    }

private:
    void AddGallerySample()
    {
        const int n = FCount++;
        // The differing periods make the markers change at different times. Sample 12 gives 0x10
        // and 0x00, so only Relay 1 is on; sample 20 gives 0x10 and 0x80, which adds the device
        // error for samples 20 to 22.
        const uint8_t record[2] = {uint8_t(((n / 7) % 3 == 0 ? 0x01 : 0) | ((n / 11) % 2 ? 0x10 : 0)),
                                   uint8_t(((n / 5) % 2 ? 0x04 : 0) | (n % 23 > 19 ? 0x80 : 0))};
        BeginUpdate();
        const TSeriesAndAxisSettingsItems *items = SeriesAndAxisSettingsHolder()->SeriesAndAxisSettings();
        for (int i = 0; i < items->Count(); ++i) {
            const TSeriesAndAxisSettingsItem *item = items->GetItem(i);
            const bool set = (record[item->ByteID()] >> item->BitID()) & 1;
            // The time comes from the sample number and not from the clock, so a late timer tick
            // leaves no gap. A marker without a series is skipped.
            if (TChartSeries *s = MarkersChart()->SeriesByName(item->SeriesSettings()->Name()))
                s->AddXY(FStart + n * GallerySecond, set ? 1 : 0);
        }
        EndUpdate();
        SetOneRecordSizeInByte(2);
        CountAddedElement();
    }

    // Set in AfterConstruction before the first sample, since every point is placed relative to
    // it.
    TDateTime FStart = 0;
    int FCount = 0;
};

QWidget *GalleryMarkersWindow(bool settings)
{
    auto *form = NewObject<TGalleryMarkersForm>();
    form->RefreshCaption();
    if (settings) {
        form->DiagramSettingsForm()->SetSaveLoadSettingsEnabled(false);
        // As "Diagram settings" opens it, but not modal, so the page can be grabbed.
        QTimer::singleShot(0, form, [form] {
            QWidget *dialog = form->DiagramSettingsForm();
            dialog->show();
            // Enlarges the form where the dialog's frame is wider or higher, so that the dialog,
            // moved to the same corner, lies within its area.
            form->resize(form->size().expandedTo(dialog->frameGeometry().size()));
            dialog->move(form->pos());
        });
    }
    return form;
}

const bool MarkersGalleryRegistered = AddGalleryPages({
    {QStringLiteral("markers-window"), [] { return GalleryMarkersWindow(false); }},
    {QStringLiteral("markers-diagram-settings"), [] { return GalleryMarkersWindow(true); }},
});

} // namespace

#endif
