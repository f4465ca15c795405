#pragma once

#include "ChartSeries.h"
#include "EchoMapDiagramSettingsForm.h"
#include "EchoParamFrames.h"
#include "T400EchoListMapWForm.h"

#include <QPointer>

class QCheckBox;
class QLabel;
class QPushButton;
class TColorComboBox;
class TMySpinEdit;

// The chart settings dialog of the GL900's echo diagram: the echo dialog with a page for
// the colour of the negative samples, kept in the settings file under "PolartyColor".
class TGL900EchoMapDiagramSettingsForm : public TEchoMapDiagramSettingsForm
{
    Q_OBJECT
public:
    static constexpr TColor DefaultPolarityColor = 255; // red

    explicit TGL900EchoMapDiagramSettingsForm(QWidget *owner = nullptr);

    TColor PolarityColor() const;
    void SetPolarityColor(TColor aColor);
    TColorComboBox *PolarityColorColorComboBox() const { return FPolarityColor; }

    bool SaveExtraSettings(TIniFile *ini, const QString &section) override;
    bool LoadExtraSettings(TIniFile *ini, const QString &section) override;

private:
    TColorComboBox *FPolarityColor;
};

// The GL900's echo diagram: the T400's window with the negative samples drawn in the
// polarity colour while "Show polarity" is ticked, every echo list row drawn, a second
// (interface) threshold line that is only drawn, the gain stage of info parameter 3002,
// a release that leaves locked points alone, and a hidden import of echo samples from a
// ';'-separated file.
class TGL900EchoListMapWForm : public TT400EchoListMapWForm
{
    Q_OBJECT
public:
    static constexpr int GainInfoParamNumber = 3002;

    explicit TGL900EchoListMapWForm(QWidget *owner = nullptr);

    static TVariant GL900Variant();
    // The colour of the negative samples: the settings dialog's, red without one.
    TColor PolarityColor() const;

    QCheckBox *ShowNegSignalCheckBox() const { return FShowNegSignal; }
    TChartSeries *InterfaceThresholdSeries() const { return FInterfaceSeries.data(); }
    // The hidden import: its button, the three factors and the sample count label.
    QPushButton *BitBtn2() const { return FLoadConvGomb; }
    TMySpinEdit *MySpinEdit1() const { return FCoarseTx; }
    TMySpinEdit *MySpinEdit2() const { return FRatio; }
    TMySpinEdit *MySpinEdit3() const { return FOffset; }
    QLabel *Label2() const { return FSampleCount; }

    void ShowNegSignalCheckBoxClick() { RefreshDiagramFromStorage(); }
    // Asks for a ';'-separated file, imports its samples into echo map 0 through the
    // engine and redraws; a file the engine refuses is a warning and changes nothing.
    void BitBtn2Click();

    void RefreshDiagramFromStorage() override;
    void ClearDiagramData() override;
    // Redraws the interface threshold line from the storage's interface threshold map.
    void RefreshInterfaceThresholdSeries();

protected:
    TEchoMapDiagramSettingsForm *CreateDiagramSettingsForm() override;
    TColor EchoMapSampleColor(const TEchoMapItem &aSample) const override;
    void ThresholdSeriesRedrawn() override { RefreshInterfaceThresholdSeries(); }
    // The interface line is drawn over the threshold line and often on it: a click on
    // it picks the threshold point under the mouse, if any.
    void EchoListMapChartClickSeries(TChartSeries *series, int valueIndex, Qt::MouseButton button, int x,
                                     int y) override;
    void EchoInfoParamsChanged() override;

private:
    void EnsureInterfaceSeries();
    void SetInterfaceOffsetEditVisible(bool aVisible);

    QCheckBox *FShowNegSignal = nullptr;
    QPointer<TChartSeries> FInterfaceSeries;
    QWidget *FImportPanel = nullptr; // never shown
    QPushButton *FLoadConvGomb = nullptr;
    TMySpinEdit *FCoarseTx = nullptr;
    TMySpinEdit *FRatio = nullptr;
    TMySpinEdit *FOffset = nullptr;
    QLabel *FSampleCount = nullptr;
};

// The echo page of the GL900 programming window; the page refreshes on its own Get, not
// at the diagram's first start.
class TGL900EchoListMapFrame : public TEchoThresholdListMapFrame
{
    Q_OBJECT
public:
    using TEchoThresholdListMapFrame::TEchoThresholdListMapFrame;

protected:
    TBaseListMapWForm *CreateEchoListMapDiagramForm() override;
    TT400EchoListMapWForm *NewThresholdDiagramForm() override;
};
