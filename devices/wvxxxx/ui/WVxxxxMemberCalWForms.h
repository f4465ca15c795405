#pragma once

#include "WVxxxxCalWGraphForms.h"

class QCheckBox;
class QProgressBar;
class TCalibrationTableBTFrame;
class TCalTableEventsLink;
class TCalTableOneItem;
class TMyBaseComboBox;
class TMySpinEdit;
class TStatusLed;

// What the three member windows share: the measuring page (refresh, auto refresh,
// damping check, store button, state LED, trend bar, sensor value and temperature),
// the finished page and the Apply button, which closes the window on the finished
// page and on the calibration page once the table is complete.
class TWVxxxxMemberCalWForm : public TWVxxxxCalWGraphForm
{
    Q_OBJECT
public:
    // aTrendValueMaximum: the full scale of the member's values for the trend statistic.
    TWVxxxxMemberCalWForm(QObject *AOwner, TParameterHolder *aParameterHolder, float aTrendBarFactor,
                          float aTrendValueMaximum, QWidget *parent = nullptr);

    // The trend bar's position for a trend in percent: 50 - round(trend * factor),
    // halves to even, within 0..100.
    static int TrendBarPosition(float aTrendPercent, float aFactor);
    // The LED colour of a polling state (invalid: off).
    static QColor PollingStateColor(int32_t aPollingState);

    void RefreshClick();
    virtual void StoreClick();
    virtual void ApplyClick();

    QWidget *CalibrationTabSheet2 = nullptr;
    QWidget *FinishedTabSheet = nullptr;
    QLabel *MeasureHeader = nullptr;
    QLabel *FinishedHeader = nullptr;
    QLabel *FinishedText = nullptr;
    QPushButton *RefreshGomb = nullptr;
    QCheckBox *AutoRefreshCheck = nullptr;
    QCheckBox *DampingCheck = nullptr;
    QPushButton *StoreGomb = nullptr;
    TStatusLed *StateLed = nullptr;
    QProgressBar *TrendBar = nullptr;
    QLabel *SensorValueText = nullptr;
    QLabel *SensorTempText = nullptr;
    // Where a member puts its own rows of the measuring page.
    QGridLayout *MeasureLayout() const { return FMeasureLayout; }
    // Where a member puts the contents of its calibration page, below the header.
    QVBoxLayout *CalibrationLayout() const;

protected:
    // The trend over 4 values and 10 samples kept, of the member's full scale.
    void SetupStatistic() override;
    void DoPollingDeviceEnd(QObject *Sender) override;
    // The sensor value, temperature, target check, LED, sample and store rule.
    void ShowMeasuredValue(const QString &aUnit, int32_t aPollingState, float aValue) override;
    // Colours a value text by the target check (red outside, lime settled, else yellow).
    void ShowTargetCheck(QLabel *aText, float aValue);
    // The LED of the state; true when the state takes a sample (3 and 4).
    bool ShowPollingState(int32_t aPollingState);
    void ShowTemperature();
    void UpdateStoreButton();
    // The controls a running refresh disables.
    virtual void SetMeasureControlsEnabled(bool aEnabled);
    // Whether the table is complete for the Apply rule.
    virtual bool CalTableComplete() const;
    virtual void MeasurePageShow();
    virtual void FinishedPageShow();
    // The Apply rule of the calibration page.
    void UpdateApplyOnCalibrationPage();
    // Next and Back with the member's own steps first; true when handled.
    virtual bool MemberNext();
    virtual bool MemberBack();

    float FTrendBarFactor = 3;
    float FTrendValueMaximum;

private:
    void AutoRefreshToggled();

    QGridLayout *FMeasureLayout = nullptr;
};

// The dissolved oxygen wizard: two points, zero (item 0) and the saturated value (span,
// item 1 in air, item 2 in liquid or from a reference instrument), in a three-item
// table in ppm. The pressure and humidity fields are for the user's reference only.
class THARTOstWVQ600CalWForm : public TWVxxxxMemberCalWForm
{
    Q_OBJECT
public:
    enum TCalModeTipusok : int {
        tcal_not_def = 0,
        tcal_zero_point,
        tcal_100_,
        tcal_100_in_liquid,
        tcal_100_in_air,
        tcal_RefDOMero
    };

    THARTOstWVQ600CalWForm(QObject *AOwner, TParameterHolder *aParameterHolder, QWidget *parent = nullptr);
    ~THARTOstWVQ600CalWForm() override;

    TCalModeTipusok SelectedCalMode() const { return FSelectedCalMode; }
    bool NullPontOK() const { return FNullPontOK; }
    bool Pont100OK() const { return F100PontOK; }
    // The item a mode writes and the target it proposes (item 1's target for air and
    // the reference instrument).
    int32_t ModeItem(TCalModeTipusok aMode) const;
    float ModeTarget(TCalModeTipusok aMode) const;
    static QString ModeText(TCalModeTipusok aMode);

    void UpdateCalModeSelection();
    void ResetToDefaultClick();

    QPushButton *ZeroGomb = nullptr;
    QPushButton *SpanGomb = nullptr;
    QPushButton *RefDOGomb = nullptr;
    QPushButton *InLiquidGomb = nullptr;
    QPushButton *InAirGomb = nullptr;
    QPushButton *ResetDefaultGomb = nullptr;
    QLabel *CalModeMessage = nullptr;
    QLabel *ZeroSourceText = nullptr;
    QLabel *ZeroTargetText = nullptr;
    QLabel *SpanSourceText = nullptr;
    QLabel *SpanTargetText = nullptr;
    TMySpinEdit *PressureEdit = nullptr;
    QLabel *PressureLabel = nullptr;
    QLabel *PressureUnit = nullptr;
    TMySpinEdit *HumidityEdit = nullptr;
    QLabel *HumidityLabel = nullptr;
    QLabel *HumidityUnit = nullptr;
    TMySpinEdit *TargetEdit = nullptr;
    QLabel *TargetUnit = nullptr;

protected:
    bool CheckCalDataSaved() override;
    void ShowMeasuredValue(const QString &aUnit, int32_t aPollingState, float aValue) override;
    void SetMeasureControlsEnabled(bool aEnabled) override;
    bool CalTableComplete() const override;
    void CalibrationTabSheetShow() override;
    void MeasurePageShow() override;
    void FinishedPageShow() override;
    bool MemberBack() override;

private:
    void HighlightNextCalPoint(QPushButton *aButton);
    void ClearHighlights();
    void StoreClick() override;
    void TableItemChanged(int32_t aIndex);

    TCalModeTipusok FSelectedCalMode = tcal_not_def;
    bool FNullPontOK = false;
    bool F100PontOK = false;
    TCalTableEventsLink *FTableLink = nullptr;
};

// The pH wizard: a free table of buffer points in the table frame (limits 0 to 14);
// a point is measured and written one at a time.
class THARTOstWVR600CalWForm : public TWVxxxxMemberCalWForm
{
    Q_OBJECT
public:
    THARTOstWVR600CalWForm(QObject *AOwner, TParameterHolder *aParameterHolder, QWidget *parent = nullptr);

    TCalibrationTableBTFrame *CalTableFrame = nullptr;
    TCalibrationTableBTFrame *FinishedTableFrame = nullptr;
    QLabel *BufferValueText = nullptr;

    static QString DefaultQuestion();
    static QString PointSavedQuestion();

    void DoCalTableDefault(int32_t aIndex, bool &aHandled);
    void DoCalTableEditAdd(int32_t aIndex, bool &aHandled);
    void DoCalTableDelete(int32_t aIndex, bool &aHandled);
    void DoCalTableRefresh();
    void DoCalTableItemSelected(bool aSelected, int32_t aIndex, TCalTableOneItem *aItem);

protected:
    bool CheckCalDataSaved() override;
    void CalibrationTabSheetShow() override;
    bool MemberNext() override;
    bool MemberBack() override;

private:
    // The point at the index measured next: item, target, buffer text.
    void PreparePoint(int32_t aIndex);
};

// The redox wizard: one offset item from a buffer solution in mV, measured on the
// raw sensor value; pages counted "(1/5)" to "(5/5)".
class THARTOstWVB600CalWForm : public TWVxxxxMemberCalWForm
{
    Q_OBJECT
public:
    THARTOstWVB600CalWForm(QObject *AOwner, TParameterHolder *aParameterHolder, QWidget *parent = nullptr);
    ~THARTOstWVB600CalWForm() override;

    TMyBaseComboBox *BufferList = nullptr;
    TMySpinEdit *CustomValueEdit = nullptr;
    QLabel *CustomValueLabel = nullptr;
    QLabel *CustomValueUnit = nullptr;
    QGroupBox *BufferGroup = nullptr;
    QLabel *CalibrationMessage = nullptr;
    QLabel *CurrentOffsetText = nullptr;
    QLabel *RawValueText = nullptr;
    QLabel *UsedBufferText = nullptr;

    float AktSensorRAWValue() const { return FAktSensorRAWValue; }
    static QString FirmwareText(float aCurrent);
    // The offset limit in mV.
    static constexpr float OffsetLimit = 100.0f;

    void BufferListChanged();
    void CustomValueChanged();

protected:
    bool CheckCalDataSaved() override;
    void SelectSensorInfoParameters() override;
    void DoOneDeviceCMDEnd(QObject *Sender, bool ProgressEnd_EndError) override;
    void DoPollingProgress(QObject *Sender, int32_t aPollingState) override;
    void EvaluateMeasurement() override;
    void CalibrationTabSheetShow() override;
    void MeasurePageShow() override;
    void FinishedPageShow() override;
    bool MemberBack() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowCurrentOffset(int32_t aIndex);
    void WriteOffset();

    float FAktSensorRAWValue = 0;
    TCalTableEventsLink *FCalTableEventLinks = nullptr;
};
