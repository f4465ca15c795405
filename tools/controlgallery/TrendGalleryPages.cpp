/*
 * Shows a trend window with made-up curves, alone or with one of its two archive dialogs. The
 * window overrides the hooks of TGenTrendWindow that supply samples, extra axes and units, so the
 * base class runs as it would with a device. Its engine only carries the identity data and becomes
 * a child of the window. The code is compiled only when GALLERY_HAS_ECHO_UI is defined.
 */
#ifdef GALLERY_HAS_ECHO_UI

#include "Chart.h"
#include "DateTimeUtils.h"
#include "DevIdentDataHolder.h"
#include "GalleryPages.h"
#include "GenTrendWindow.h"
#include "HARTGeneric.h"
#include "TrendArchive.h"
#include "TrendArchiveForms.h"

#include <QDir>
#include <QTimer>
#include <cmath>

namespace {

// TDateTime counts in days, so a second is 1/86400.
constexpr double TrendGallerySecond = 1.0 / 86400.0;

// PV, current and two extra values on axes of their own, fed by a timer.
class TTrendGalleryWindow : public TGenTrendWindow
{
public:
    explicit TTrendGalleryWindow(QObject *Engine) : TGenTrendWindow(Engine, 2, 0) {}

    void AfterConstruction() override
    {
        TGenTrendWindow::AfterConstruction();
        SetLeftManginInPixel(35);
        // Starts a minute back so that the 60 updates below give the chart a history before the
        // timer goes on once a second.
        FStart = Now() - 60 * TrendGallerySecond;
        for (int i = 0; i < 60; ++i)
            UpdateMeasValues(3);
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] { UpdateMeasValues(3); });
        timer->start(1000);
    }

protected:
    // The time comes from the sample count, not the clock: sample 30 lies 30 seconds after FStart,
    // however fast the calls follow. The four series share one time and stay within 1.5 to 3.5, 6
    // to 18, 20 to 22 and 30 to 50.
    bool AddMeasValuesFromDevice() override
    {
        const int n = FCount++;
        const double t = ShowLastUpdateTime(FStart + n * TrendGallerySecond);
        AddSeriesValue(0, QString(), t, 2.5 + std::sin(n / 8.0));
        AddSeriesValue(1, QString(), t, 12 + 6 * std::sin(n / 8.0));
        AddSeriesValue(2, QString(), t, 21 + std::cos(n / 12.0));
        AddSeriesValue(3, QString(), t, 40 + 10 * std::sin(n / 5.0));
        return true;
    }
    // AxisIndex follows the order of the AddExtraAxis() calls, so 0 is the temperature axis and 1
    // the amplitude axis. The two series are fed as 2 and 3, after the two basic ones.
    void CreateExtraAxesAndSeries() override
    {
        AddExtraAxis(
            {.Name = QStringLiteral("Axis_Temp"), .Title = QStringLiteral("Temperature [°C]"), .OtherSide = true});
        AddExtraAxis(
            {.Name = QStringLiteral("Axis_Ampl"), .Title = QStringLiteral("Amplitude [dB]"), .Colour = clPurple});
        AddExtraSeries({.Name = QStringLiteral("Series_Temp"),
                        .Title = QStringLiteral("Temperature"),
                        .AxisIndex = 0,
                        .ValueFormat = QStringLiteral("#.#")});
        AddExtraSeries({.Name = QStringLiteral("Series_Ampl"),
                        .Title = QStringLiteral("Amplitude"),
                        .Colour = clPurple,
                        .AxisIndex = 1,
                        .ValueFormat = QStringLiteral("#.#")});
    }
    void RefreshSeriesUnits() override
    {
        SetSeriesUnit(QStringLiteral("m"), 0);
        SetSeriesUnit(QStringLiteral("mA"), 1);
    }

private:
    TDateTime FStart = 0;
    int FCount = 0;
};

TTrendGalleryWindow *GalleryTrendWindow()
{
    auto *engine = NewObject<THART_Generic>(nullptr);
    TDeviceIdentData *id = engine->DeviceIdentData();
    id->SetFactoryID(151);
    id->SetTypeID(0x970D);
    id->SetDevID(0x123456);
    id->SetTag(QStringLiteral("LT-101"));
    id->SetDescriptor(QStringLiteral("Tank 3 level"));
    auto *form = NewObject<TTrendGalleryWindow>(engine);
    engine->setParent(form);
    form->SetSeriesUnit(QStringLiteral("m"), 0);
    form->SetArchiveFilePath(QDir::temp().filePath(QStringLiteral("verimo-gallery-trend.csv")));
    // AktFilePath() is read after the archive path is set, so that the settings refer to the file
    // in the temporary folder.
    form->ArchiveSettings()->CSV_FileSettings()->SetFilePath(form->AktFilePath());
    form->Action_ShowAllPanelOnOff->trigger();
    form->resize(1100, 640);
    form->RefreshCaption();
    return form;
}

QWidget *GalleryTrendDialog(bool list)
{
    TTrendGalleryWindow *form = GalleryTrendWindow();
    // As the actions open them, but not modal, so the page can be grabbed.
    QTimer::singleShot(0, form, [form, list] {
        // Both sides are cast to QDialog because the conditional operator needs one common type.
        QDialog *dialog = list ? static_cast<QDialog *>(form->ArchiveListSettingsForm())
                               : static_cast<QDialog *>(form->ArchiveSettingsForm());
        dialog->show();
        dialog->move(form->pos());
    });
    return form;
}

const bool TrendGalleryRegistered = AddGalleryPages({
    {QStringLiteral("trend-window"), [] { return static_cast<QWidget *>(GalleryTrendWindow()); }},
    {QStringLiteral("trend-archive-settings"), [] { return GalleryTrendDialog(false); }},
    {QStringLiteral("trend-archive-list"), [] { return GalleryTrendDialog(true); }},
});

} // namespace

#endif
