#pragma once

#include "Colors.h"
#include "LNG700MeasBlock.h"

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <memory>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QFrame;

// One temperature range with the colours a sensor value inside it shows. Both limits 0
// match nothing; an upper limit of 0 is open upward; a lower limit of 0 with a non-zero
// upper limit is a real lower bound.
class TTempDependColorProvinceItem
{
public:
    explicit TTempDependColorProvinceItem(int32_t aIndex = 0) : FIndex(aIndex) {}

    int32_t ItemIndex() const { return FIndex; }
    void SetItemIndex(int32_t Value) { FIndex = Value; }
    float LowerLimit() const { return FLowerLimit; }
    void SetLowerLimit(float Value) { FLowerLimit = Value; }
    float UpperLimit() const { return FUpperLimit; }
    void SetUpperLimit(float Value) { FUpperLimit = Value; }
    TColor FontColor() const { return FProvinceFontColor; }
    void SetFontColor(TColor Value) { FProvinceFontColor = Value; }
    TColor BackColor() const { return FProvinceBackColor; }
    void SetBackColor(TColor Value) { FProvinceBackColor = Value; }
    // Limits 0 and 0, the system window-text and button-face colours.
    void Reset();

    bool ValueIsInLimints(float aValue) const { return ValueIsInLimints(FLowerLimit, FUpperLimit, aValue); }
    static bool ValueIsInLimints(float aLower, float aUpper, float aValue);

private:
    int32_t FIndex = 0;
    float FLowerLimit = 0;
    float FUpperLimit = 0;
    TColor FProvinceFontColor = clWindowText;
    TColor FProvinceBackColor = clBtnFace;
};

// The colour ranges of a sensors frame, in match order, and the colours a value that
// matches none of them shows. At most MaxItemNum ranges: -1 unlimited, 0 none.
class TTempDependColorProvinceItems
{
public:
    TTempDependColorProvinceItems() = default;

    int32_t Count() const { return int32_t(FItemsList.size()); }
    // Adds new ranges (as long as the list is not full) or removes them from the end.
    void SetCount(int32_t aCount);
    int32_t MaxItemNum() const { return FMaxItemCount; }
    // Shrinks the list when set below the count and above 0.
    void SetMaxItemNum(int32_t Value);
    bool IsFull() const;
    // Null when full.
    TTempDependColorProvinceItem *AddNewItem();
    // Null beyond the count.
    TTempDependColorProvinceItem *Items(int32_t aIndex) const { return GetItem(aIndex); }
    TTempDependColorProvinceItem *GetItem(int32_t aIndex) const;

    TColor DefaultUserFontColor() const { return FUserDefaultFontColor; }
    TColor DefaultUserBackColor() const { return FUserDefaultBackColor; }
    void SetUserDefaultFontColorTo(TColor Value) { FUserDefaultFontColor = Value; }
    void SetUserDefaultBackColorTo(TColor Value) { FUserDefaultBackColor = Value; }

    // The three factory ranges; ranges beyond the third are reset.
    void SetColorToFactoryDefaultColor();
    // The colours of the first range that matches, else the user defaults.
    void ColorsOf(float aValue, TColor &aFont, TColor &aBack) const;

private:
    std::vector<std::unique_ptr<TTempDependColorProvinceItem>> FItemsList;
    int32_t FMaxItemCount = -1;
    TColor FUserDefaultFontColor = clWindowText;
    TColor FUserDefaultBackColor = clBtnFace;
};

// One sensor's cell: "Sensor 01:" and its value, an optional state LED. It shows what
// it copied from its sensor at the last binding; it never owns the sensor or the ranges.
class TLNG700TempSensorFrm_V1 : public QWidget
{
    Q_OBJECT
public:
    explicit TLNG700TempSensorFrm_V1(QWidget *parent = nullptr);

    TOneTempSensorItemMB *TempSensor() const { return FMySensor.data(); }
    // Binding a sensor (the same one too) copies its values.
    void SetTempSensor(TOneTempSensorItemMB *Value);
    int32_t SensorIndexNum() const { return FTempSensorIndexNumber; }
    void SetSensorIndexNum(int32_t Value);
    float SensorValue() const { return FTempSensorValue; }
    void SetSensorValue(float Value);
    uint8_t SensorDim() const { return FTempSensorValueDim; }
    void SetSensorDim(uint8_t Value);
    QString SensorDimStr() const { return FTempSensorValueDimStr; }
    void SetSensorDimStr(const QString &Value);
    uint32_t SensorState() const { return FTempSensorState; }
    void SetSensorState(uint32_t Value);
    bool SensorStateLedShow() const { return FTempSensorStatusLEDVisible; }
    void SetSensorStateLedShow(bool Value);
    bool SensorErrorOn() const { return FTempSensorErrModeOn; }
    void SetSensorErrorOn(bool Value);
    bool TemperatureDependColorModeOn() const { return FTempDependColorModeOn; }
    void SetTemperatureDependColorModeOn(bool Value);
    const TTempDependColorProvinceItems *TemperatureDependColorSettings() const { return FMyColorSettings; }
    void SetTemperatureDependColorSettings(const TTempDependColorProvinceItems *Value);
    TColor DefaultFontColor() const { return FDefaultFontColor; }
    void SetDefaultFontColor(TColor Value);
    TColor DefaultBackColor() const { return FDefaultBackColor; }
    void SetDefaultBackColor(TColor Value);

    // Value -1000, "-", the number from the bound sensor.
    void ClearTempSensorValues();
    void RefreshFromSensor();
    void RefreshColors();

    QLabel *CaptionLabel() const { return FCaption; }
    QLabel *ValueLabel() const { return FValue; }
    QLabel *StatusLed() const { return FLed; }
    // The colours the value shows now.
    TColor ShownFontColor() const { return FShownFont; }
    TColor ShownBackColor() const { return FShownBack; }

    static QString SensorErrorText();

private:
    void ShowSensorValue();
    void ShowLed();

    QPointer<TOneTempSensorItemMB> FMySensor; // not owned
    int32_t FTempSensorIndexNumber = 0;
    float FTempSensorValue = 0;
    uint8_t FTempSensorValueDim = 0;
    QString FTempSensorValueDimStr;
    uint32_t FTempSensorState = 0;
    bool FTempSensorStatusLEDVisible = false;
    bool FTempSensorErrModeOn = false;
    bool FTempDependColorModeOn = false;
    const TTempDependColorProvinceItems *FMyColorSettings = nullptr; // not owned
    TColor FDefaultFontColor = clWindowText;
    TColor FDefaultBackColor = clBtnFace;
    TColor FShownFont = clWindowText;
    TColor FShownBack = clBtnFace;
    QFrame *FPanel = nullptr;
    QLabel *FCaption = nullptr;
    QLabel *FValue = nullptr;
    QLabel *FLed = nullptr;
};

// Where the cells of n sensors go: c columns of r = n / c (rounded up) cells, filled
// column by column from (x start, y start); under right-to-left reading x is mirrored
// in the client width.
std::vector<QRect> LNG700SensorCells(int aCount, int aColumns, int aXStart, int aYStart, int aCellWidth,
                                     int aCellHeight, bool aRightToLeft, int aClientWidth);
// The height of the minimum/average/maximum panel for a column count: three rows
// (74), two (51) or one (28).
int LNG700StatisticsPanelHeight(int aColumns);

// The sensors of one probe in columns, with the minimum, average and maximum below. It
// owns its cells and its colour ranges, never the sensor list.
class TLNG700TempSensorsFrm : public QWidget
{
    Q_OBJECT
public:
    explicit TLNG700TempSensorsFrm(QWidget *parent = nullptr);
    ~TLNG700TempSensorsFrm() override;

    TTempSensorItemsMB *TempSensors() const { return FMyTempSensorItems.data(); }
    // Binding a list refreshes every cell from it.
    void SetTempSensors(TTempSensorItemsMB *Value);
    void RefreshFromSensors();
    int32_t TempSensorNum() const { return int32_t(FTempSensorsList.size()); }
    // Nothing for a negative count or the present one; else cells are added or removed
    // at the end and arranged.
    void SetTempSensorNum(int32_t snum);
    int32_t TempSensorColumnsNum() const { return FTempSensColumnsNum; }
    void SetTempSensorColumnsNum(int32_t Value);
    TColor FontColor() const { return FSzovegSzin; }
    void SetFontColor(TColor Value);
    TColor BackGroundColor() const { return FHatterSzin; }
    void SetBackGroundColor(TColor Value);
    bool TemperatureDependColorMode() const { return FTempDependModeOn; }
    void SetTemperatureDependColorMode(bool Value);
    TTempDependColorProvinceItems *TemperatureDependColorSettings() const { return FTempDependColorSettings.get(); }
    void ClearAllTempSensorValues();
    void ArrangeSensorFrames();

    TLNG700TempSensorFrm_V1 *SensorFrame(int aIndex) const;
    QGroupBox *TempSensorsGroupBox() const { return FGroupBox; }
    QWidget *StatisticsPanel() const { return FStatPanel; }
    QLabel *NotFoundLabel() const { return FNotFound; }
    QLabel *MinimumCaption() const { return FMinCaption; }
    QLabel *MinimumValue() const { return FMinValue; }
    QLabel *AverageValue() const { return FAvgValue; }
    QLabel *MaximumCaption() const { return FMaxCaption; }
    QLabel *MaximumValue() const { return FMaxValue; }
    QMenu *TempSensorsPopupMenu() const { return FPopupMenu; }
    QAction *ColorSettingsAction() const { return FColorSettings; }

Q_SIGNALS:
    // The frame took a new size (the windows grow their boxes with it).
    void SizeChanged(QSize aSize);

protected:
    void changeEvent(QEvent *event) override;

private:
    void SetLayoutDefaults();
    void AddSensorFrame();
    void LayoutStatistics();
    void ShowStatistics();

    std::vector<TLNG700TempSensorFrm_V1 *> FTempSensorsList; // children
    TColor FSzovegSzin = clWindowText;
    TColor FHatterSzin = clBtnFace;
    std::unique_ptr<TTempDependColorProvinceItems> FTempDependColorSettings;
    bool FTempDependModeOn = false;
    QPointer<TTempSensorItemsMB> FMyTempSensorItems; // not owned
    int32_t FTempSensColumnsNum = 0;
    int32_t FTempSensXKoordStart = 8;
    int32_t FTempSensYKoordStart = 15;
    int32_t FTempSensWidth = 160;
    int32_t FTempSensHeight = 27;

    QGroupBox *FGroupBox = nullptr;
    QLabel *FNotFound = nullptr;
    QWidget *FStatPanel = nullptr;
    QLabel *FAvgCaption = nullptr;
    QLabel *FAvgValue = nullptr;
    QLabel *FMinCaption = nullptr;
    QLabel *FMinValue = nullptr;
    QLabel *FMaxCaption = nullptr;
    QLabel *FMaxValue = nullptr;
    QFrame *FBevel = nullptr;
    QMenu *FPopupMenu = nullptr;
    QAction *FColorSettings = nullptr;
};
