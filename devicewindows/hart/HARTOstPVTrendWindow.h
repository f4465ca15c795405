#pragma once

#include "GenTrendWindow.h"

#include <optional>

class QLabel;
class THART_OstGenericMeasBlock;

// The trend window of a maker family that charts PV and current, and where the family
// has one, a value of its own on an extra axis (series 2). A point is added for each
// polling cycle in which the device answered (polling progress 12 or 13), an invalid PV
// included: its text is then "Not valid" and the family value's "-" (or the value, where
// the family keeps it). A family gives its block, its PV format and its value; one that
// charts more adds its series after these. Create one with NewObject<T>(engine, node id,
// device index).
class THARTOstPVTrendWindow : public TGenTrendWindow
{
    Q_OBJECT
public:
    QLabel *PrimaryValueLabel = nullptr;
    QLabel *CurrentValueLabel = nullptr;
    // Null without a family value.
    QLabel *SVValueLabel = nullptr;

    static QString NotValidText();

protected:
    // The family value's caption in the values group, its field, axis and series (blue,
    // on an axis of their own, "#.###").
    struct TExtraSeries
    {
        QString Caption;
        QString AxisName;
        QString SeriesName;
        QString Title;
        double Increment = 0.001;
        const char *FieldName = "SVValueLabel";
        // The series shows from the start.
        bool Active = true;
        // The value is shown while PV is not valid too (else "-").
        bool ShownWithInvalidPV = false;
    };
    // The object names of the PV and current fields.
    struct TFieldNames
    {
        const char *PV = "PrimaryValueLabel";
        const char *Current = "CurrentValueLabel";
    };
    // The fields named as the analytical transmitters' windows name them.
    static TFieldNames StaticTextFieldNames() { return {"PrimaryValueStaticText", "CurrentValueStaticText"}; }
    // The sensor temperature of the analytical transmitters, shown also while PV is not
    // valid: "Temperature" on "Temp_Axis" (step 0.1) as "Series_Temp".
    static TExtraSeries TemperatureSeries(bool aActive);
    // aExtra: the family value's places; none for a family without one.
    THARTOstPVTrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID, const std::optional<TExtraSeries> &aExtra,
                          const TFieldNames &aNames);
    THARTOstPVTrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID,
                          const std::optional<TExtraSeries> &aExtra);

    // The family's block; null when the engine is not the family's.
    virtual const THART_OstGenericMeasBlock *TrendBlock() const = 0;
    virtual QString PVFormat() const { return QStringLiteral("%0.3f %s"); }
    virtual QString InvalidPVText() const { return NotValidText(); }
    // The PV point of series 0.
    virtual double PVPoint(const THART_OstGenericMeasBlock &aBlock) const;
    // The family value and its unit (nothing: the family has none).
    struct TExtraValue
    {
        double Value = 0;
        QString Unit;
        QString Format;
    };
    virtual std::optional<TExtraValue> ExtraValue(const THART_OstGenericMeasBlock &) const { return std::nullopt; }

    // A family that charts more adds its points after these, at LastPointTime().
    bool AddMeasValuesFromDevice() override;
    double LastPointTime() const { return FLastPointTime; }
    void CreateExtraAxesAndSeries() override;
    // Series 0 the PV unit, series 2 the family value's.
    void RefreshSeriesUnits() override;

private:
    std::optional<TExtraSeries> FExtra;
    double FLastPointTime = 0;
};
