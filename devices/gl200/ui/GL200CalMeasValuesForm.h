#pragma once

#include "GL200MeasSettling.h"
#include "HARTNetwork.h"
#include "HARTOstGL200.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QLabel;
class THARTNetworkEventLinks;
class TMeasBlockEventsLink;
class TRectangle;
class TStatusLed;
class TTriangle;

// "Measured values...": follows the polled measurements of one GL200 during a
// calibration or measuring test. It shows the distance and its running average, their
// trend and whether they have settled near the target (TGL200MeasSettling decides),
// lights its lamp by the network's polling state, and raises OnBeallasOkAttention at
// the given count of settled updates when asked to. The owner sets the engine, starts
// each run with Init and ClearScreenValues and the setters.
class TGL200CalMeasValuesForm : public QDialog
{
    Q_OBJECT
public:
    explicit TGL200CalMeasValuesForm(QWidget *aOwner = nullptr);
    ~TGL200CalMeasValuesForm() override;

    THART_OstGL200 *DeviceHART() const { return FDeviceHart.data(); }
    // Moves the measurement link to the engine's block; an engine owned by a network
    // also becomes the window's network.
    void SetDeviceHART(THART_OstGL200 *aEngine);
    TBaseHARTNetwork *DeviceHARTNetwork() const { return FHartNetwork.data(); }
    void SetDeviceHARTNetwork(TBaseHARTNetwork *aNetwork);

    virtual void Init(bool aColorNotChanged = false);
    virtual void ClearScreenValues();

    TGL200MeasSettling &Settling() { return FSettling; }
    void SetTarget(float aValue) { FSettling.Target = aValue; }
    void SetTargetTartomany(float aValue) { FSettling.TargetRange = aValue; }
    void SetValueTargetMegengedettElterese(float aValue) { FSettling.AllowedDeviation = aValue; }
    void SetOffsetValue(float aValue);
    void SetOffsetUsedOn(bool aValue);
    void SetBeallasOkAttentionNum(int32_t aValue) { FSettling.AttentionNum = aValue; }
    void SetBeallasOkDoEventAtAttention(bool aValue);
    bool BeallasOk() const { return FSettling.Settled(); }
    bool IsBeallasReallyOk() const { return FSettling.IsBeallasReallyOk(); }
    int32_t MeasOkDbNumAfterBeallasOk() const { return FSettling.SettledCount(); }
    float MeasuredDist() const { return FSettling.MeasuredDist(); }
    float MeasuredDistAndTargetDifference() const { return FSettling.MeasuredDistAndTargetDifference(); }
    bool LevelLost() const;
    QString AktUnitCodeStr() const;
    QString FloatSzamFormatum() const { return FFloatSzamFormatum; }
    void SetFloatSzamFormatum(const QString &aValue) { FFloatSzamFormatum = aValue; }

    std::function<void(QObject *Sender)> OnBeallasOkAttention;

    // Virtual operations in the order the measuring run calls them.
    virtual void MeasValuesUpdated();
    virtual void ShowPollingState(uint32_t aState);
    virtual void PollingError(const QString &aMessage);
    virtual void NoMorePollingError();

    // Widgets, for the owner and the tests.
    QLabel *MeasuredDistanceCaptionLabel() const { return FDistanceCaption; }
    QLabel *MeasuredDistanceValueLabel() const { return FDistanceValue; }
    QLabel *MeasuredDistanceValueUnitLabel() const { return FDistanceUnit; }
    QLabel *RealDistanceValueLabel() const { return FRealValue; }
    QLabel *RealDistanceUnitLabel() const { return FRealUnit; }
    QLabel *OffsetCorrectionLabel() const { return FOffsetLabel; }
    QLabel *AutoStartLabel() const { return FAutoStartLabel; }
    TTriangle *UpTriangle() const { return FUp; }
    TTriangle *DownTriangle() const { return FDown; }
    TRectangle *StableRectangle() const { return FStable; }
    TStatusLed *DeviceStatusLed() const { return FLed; }
    // The colour the distance text is painted in.
    TColor DistanceColor() const { return FDistanceColor; }

protected:
    // The level status in words ("Level Lost Tank Full"), empty without an engine.
    QString LevelStatusText() const;
    QWidget *DistancePanel() const { return FDistancePanel; }
    QWidget *RealDistancePanel() const { return FRealPanel; }

private:
    void SetDistanceColor(TColor aColor);
    void ShowDistance();
    void UpdateOffsetLabel();

    TGL200MeasSettling FSettling;
    QPointer<THART_OstGL200> FDeviceHart;
    QPointer<TBaseHARTNetwork> FHartNetwork;
    TMeasBlockEventsLink *FMeasBlockLink = nullptr; // child
    THARTNetworkEventLinks *FHARTNetworkLink = nullptr; // child
    QString FFloatSzamFormatum = QStringLiteral("%0.0f");
    TColor FDistanceColor = clBtnFace;
    bool FAutoStartOn = false;

    QWidget *FDistancePanel = nullptr;
    QWidget *FRealPanel = nullptr;
    QLabel *FDistanceCaption = nullptr;
    QLabel *FDistanceValue = nullptr;
    QLabel *FDistanceUnit = nullptr;
    QLabel *FRealValue = nullptr;
    QLabel *FRealUnit = nullptr;
    QLabel *FOffsetLabel = nullptr;
    QLabel *FAutoStartLabel = nullptr;
    TTriangle *FUp = nullptr;
    TTriangle *FDown = nullptr;
    TRectangle *FStable = nullptr;
    TStatusLed *FLed = nullptr;
};
