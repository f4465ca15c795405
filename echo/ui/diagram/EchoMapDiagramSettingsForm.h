#pragma once

#include "GenDiagramSettingsForm.h"

// The chart settings dialog of the echo windows: adds the colour of the
// selected echo, taken from and given to the series tagged -100, and saves it
// as the selected-item colour.
class TEchoMapDiagramSettingsForm : public TGenDiagramSettingsForm
{
    Q_OBJECT
public:
    static constexpr int32_t SelectedEchoSeriesTag = -100;

    explicit TEchoMapDiagramSettingsForm(QWidget *owner = nullptr);

    void ApplySettingsToChart() override;
    void ReadFromChart() override;
    void ReadFromChartWithDefaults() override;

    TColorComboBox *SelectedEchoColor_ColorComboBox() const { return FSelectedEchoColor; }

private:
    TChartSeries *SelectedEchoSeries() const;
    void ReadSelectedEcho();
    TColorComboBox *FSelectedEchoColor;
};
