// The LNG700 sensors frame with 1, 7 and 15 sensors (one in error, one selected), in the
// column counts the windows use, and the four parameter frames.

#include "GalleryPages.h"

#include "LNG700MeasBlock.h"
#include "LNG700ParamFrames.h"
#include "LNG700SensorFrames.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QWidget *CreateLng700SensorsPage(int aSensors)
{
    auto *page = new QWidget;
    auto *sensors = new TTempSensorItemsMB(page); // the page's, gone with it
    // Count, unit, values, error and selection are changed as one batch, closed by EndUpdate
    // before a frame is attached.
    sensors->BeginUpdate();
    sensors->SetSensorNumber(uint8_t(aSensors));
    sensors->SetTempUnitCode(32);
    // Values climb by 3.7 per sensor from -161.2, so the second gets -157.5 and the fifteenth
    // about -109.4.
    for (int i = 0; i < sensors->Count(); ++i)
        sensors->Items(i)->SetValue(-161.2f + 3.7f * float(i));
    // Items() counts from 0, so this is the third sensor. The check keeps the page with one sensor
    // from reaching past its end.
    if (aSensors > 2)
        sensors->Items(2)->SetSensErrorOn(true);
    // Keep the two numberings apart: a lone sensor is Items(0), yet the selection passed for it is
    // 1.
    sensors->SetSelectedSensorIndex(aSensors > 1 ? 2 : 1);
    sensors->EndUpdate();
    auto *columns = new QHBoxLayout(page);
    // Three frames with one, two and three columns share the same sensor object, so they differ
    // only in layout.
    for (int c : {1, 2, 3}) {
        auto *frame = new TLNG700TempSensorsFrm(page);
        frame->SetFontColor(clBlue);
        frame->SetTempSensorColumnsNum(c);
        frame->SetTempSensors(sensors);
        columns->addWidget(frame, 0, Qt::AlignTop);
    }
    // Takes up the spare width, which keeps the frames together at the left.
    columns->addStretch(1);
    return page;
}

QWidget *CreateLng700ParamFramesPage()
{
    auto *page = new QWidget;
    auto *grid = new QHBoxLayout(page);
    // Static because the frames receive only the address of this table and of the one below, and
    // they live on after this function returns.
    static const TMultiStrings units = {{QStringLiteral("Metric (EU) and Imperial (US)")},
                                        {QStringLiteral("°C"), QStringLiteral("°F")},
                                        {QStringLiteral("°F")}};
    auto *application = new TApplication_Frame_LNG700_2Wire(page);
    application->SetCalcSystemAndEngUnitsTable(&units);
    auto *config = CreateDeviceFrame<TMeasureConfigFrame_LNG700_2Wire>(page);
    // Four mode names, then one row of choices for each. Mode index 1, "Selected Sensor", goes
    // with the third row, the only one with entries.
    static const TMultiStrings modes = {{QStringLiteral("Average"), QStringLiteral("Selected Sensor"),
                                         QStringLiteral("Maximum"), QStringLiteral("Minimum")},
                                        {},
                                        {QStringLiteral("Sensor 01"), QStringLiteral("Sensor 02")},
                                        {},
                                        {}};
    config->SetMeresiModAndMeasureUnitItemsTable(&modes);
    config->SetMeasurementModeIndex(1);
    auto *outputs = new TOutputsFrame_LNG700_2Wire(page);
    outputs->SetCurrentGeneratorMode_ItemIndex(1);
    auto *optimise = CreateDeviceFrame<TMeasureOptimalizeFrame_LNG700_2Wire>(page);
    // A braced list needs one element type, so the four different frame pointers are cast to
    // QWidget.
    for (QWidget *w : {static_cast<QWidget *>(application), static_cast<QWidget *>(config),
                       static_cast<QWidget *>(outputs), static_cast<QWidget *>(optimise)})
        grid->addWidget(w, 0, Qt::AlignTop);
    return page;
}

const bool Lng700GalleryRegistered = AddGalleryPages({
    {QStringLiteral("lng700_sensors_1"), [] { return CreateLng700SensorsPage(1); }},
    {QStringLiteral("lng700_sensors_7"), [] { return CreateLng700SensorsPage(7); }},
    {QStringLiteral("lng700_sensors_15"), [] { return CreateLng700SensorsPage(15); }},
    {QStringLiteral("lng700_param_frames"), CreateLng700ParamFramesPage},
});

} // namespace
