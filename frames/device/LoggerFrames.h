#pragma once

#include "DeviceFrameEvents.h"

#include <QDateTime>
#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;
class TMyBaseComboBox;
class TMySpinEdit;

// The device's real-time clock as the logger page holds it.
struct TRTC_Type
{
    uint16_t Year = 0;
    uint16_t Mounth = 0;
    uint16_t Day = 0;
    uint16_t Hour = 0;
    uint16_t Minute = 0;
    uint16_t Sec = 0;
    uint16_t MSec = 0;
};

// Days of Month (1..12) in Year.
int32_t LoggerDaysInMonth(int32_t Year, int32_t Month);

// The device's own data logger: logging mode (P34 digit 1), error (digit 2)
// and status logging (digit 3), P35/P36, and the clock (P37 year, P38 month and
// day, P39 hour and minute). Without a logger it shows only a notice.
class TLoggerFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TLoggerFrame(QWidget *parent = nullptr);

    int32_t NaplozasMod_ItemIndex() const;
    void SetNaplozasMod_ItemIndex(int32_t Value);
    int32_t HibakNaplozasa_ItemIndex() const;
    void SetHibakNaplozasa_ItemIndex(int32_t Value);
    int32_t StatuszNaplozasa_ItemIndex() const;
    void SetStatuszNaplozasa_ItemIndex(int32_t Value);
    float P35_Value() const;
    void SetP35_Value(float Value);
    float P36_Value() const;
    void SetP36_Value(float Value);
    TRTC_Type RTC_Value() const { return FRTC_Value; }
    void SetRTC_Value(const TRTC_Type &Value);
    bool LoggerBoxVisible() const;
    void SetLoggerBoxVisible(bool Value);
    void SetOnChangeParamValue(TChange_Event Value) { FOnChange = std::move(Value); }
    // The computer's clock that "System time" reads (tests put their own).
    void SetClock(std::function<QDateTime()> Value) { FClock = std::move(Value); }

    void DoChange(uint8_t pszam, uint16_t digit_num, float pvalue);
    void SetSystemTimeGombClick();
    // Shows the date dialog; only OK sets year, month and day.
    void DatumGombClick();

    TMyBaseComboBox *NaplozasMod_ComboBox() const { return FMode; }
    TMyBaseComboBox *HibakNaplozasa_ComboBox() const { return FErrors; }
    TMyBaseComboBox *StatuszNaplozasa_ComboBox() const { return FStatus; }
    TMySpinEdit *P35_SpinEdit() const { return FP35; }
    TMySpinEdit *P36_SpinEdit() const { return FP36; }
    QLabel *P35_Label() const { return FP35Label; }
    QLabel *P36_Label() const { return FP36Label; }
    TMySpinEdit *EvSzamSpinEdit() const { return FYear; }
    TMySpinEdit *HonapSpinEdit() const { return FMonth; }
    TMySpinEdit *NapSpinEdit() const { return FDay; }
    TMySpinEdit *OraSpinEdit() const { return FHour; }
    TMySpinEdit *PercSpinEdit() const { return FMinute; }
    QPushButton *DatumGomb() const { return FDateButton; }
    QPushButton *SetSystemTimeGomb() const { return FSystemTime; }

private:
    void BuildLoggingGroups(QWidget *Into);
    void BuildClockGroup();
    void ApplyMode(int32_t Mode);
    void SetSpin(TMySpinEdit *Spin, double Value);
    void UpdateDayLimit();
    void ClockChanged(TMySpinEdit *Spin, uint16_t &Field, uint8_t Param, uint16_t Digit, bool DayLimit);

    bool FEventChangeDisabled = false;
    TChange_Event FOnChange;
    TRTC_Type FRTC_Value;
    std::function<QDateTime()> FClock;
    // The controls below are owned (children).
    QLabel *FNotice;
    QGroupBox *FModeGroup;
    QWidget *FErrorStatusPanel;
    QGroupBox *FClockGroup;
    TMyBaseComboBox *FMode;
    TMyBaseComboBox *FErrors;
    TMyBaseComboBox *FStatus;
    TMySpinEdit *FP35;
    TMySpinEdit *FP36;
    QLabel *FP35Label;
    QLabel *FP36Label;
    TMySpinEdit *FYear;
    TMySpinEdit *FMonth;
    TMySpinEdit *FDay;
    TMySpinEdit *FHour;
    TMySpinEdit *FMinute;
    QPushButton *FDateButton;
    QPushButton *FSystemTime;
};

// The device's simulation mode (P84) with cycle time (P85), lower and upper
// value (P86, P87) and overall time (P88). Raises no events; the window reads
// the properties when it builds the device write.
class TSzimulaciosSettingsFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TSzimulaciosSettingsFrame(QWidget *parent = nullptr);

    // The value of the selected entry; -1 with none.
    int32_t SimMode() const;
    void SetSimMode(int32_t Value);
    bool IsSimModeOn() const;
    int32_t SimCycleTime() const;
    void SetSimCycleTime(int32_t Value);
    double SimLowerValue() const;
    void SetSimLowerValue(double Value);
    double SimUpperValue() const;
    void SetSimUpperValue(double Value);
    QString SimParamsUnitsStr() const;
    void SetSimParamsUnitsStr(const QString &Value);
    int32_t SimOverAllTime() const;
    void SetSimOverAllTime(int32_t Value);
    bool OverAllTimeEditVisible() const;
    void SetOverAllTimeEditVisible(bool Value);

    void SimulationModeComboBoxChange();

    TMyBaseComboBox *SimulationModeComboBox() const { return FMode; }
    TMySpinEdit *SimCycleTimeValueSPE() const { return FCycle; }
    TMySpinEdit *SimLowerValueSPE() const { return FLower; }
    TMySpinEdit *SimUpperValueSPE() const { return FUpper; }
    TMySpinEdit *SimOverAllTimeValueSPE() const { return FOverall; }

private:
    // The controls below are owned (children).
    TMyBaseComboBox *FMode;
    TMySpinEdit *FCycle;
    TMySpinEdit *FLower;
    TMySpinEdit *FUpper;
    TMySpinEdit *FOverall;
    QLabel *FLowerUnit;
    QLabel *FUpperUnit;
    QLabel *FOverallCaption;
    QLabel *FOverallUnit;
};
