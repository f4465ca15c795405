/*
 * Shows the temperature sensors as small frames in a group box, with a panel for minimum, average
 * and maximum below them. RefreshFromSensors brings the number of frames in line with the sensor
 * list, gives each frame its sensor, from which the frame copies number, value, unit and state,
 * and then renews the statistics. A frame takes its colours from the range table shared by all
 * frames when temperature-dependent colouring is on, otherwise from its default colours. A change
 * in the number of sensors or columns places everything again, fixes the new size and reports it
 * through SizeChanged.
 */
#include "LNG700SensorFrames.h"

#include "ChartColors.h"
#include "Format.h"
#include "LNG700MeasBlock.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <algorithm>

namespace {

// Stands for "no value" after clearing. It lies below the lowest factory range, so it matches none
// of them, and a normal reading that arrives later differs from it and is drawn.
constexpr float ClearedSensorValue = -1000.0f;
// Distance between statistics rows; the labels are 2 pixels lower to leave a gap.
constexpr int StatRowHeight = 23;
// Smallest caption width; LayoutStatistics widens it when the translated text needs more.
constexpr int StatCaptionWidth = 91;
// Same as the default sensor cell width, so that each caption and value pair stands under a sensor
// column. Change the two together.
constexpr int StatPairWidth = 160;

// Colours are resolved against the parent's palette, since the label's own has been changed by
// earlier calls. Filling has to be switched on because a plain label does not paint its
// background.
void PaintLabel(QLabel *aLabel, TColor aFont, TColor aBack)
{
    QPalette palette = aLabel->palette();
    const QPalette base = aLabel->parentWidget() ? aLabel->parentWidget()->palette() : QPalette();
    palette.setColor(QPalette::WindowText, ColorToQColor(aFont, base));
    palette.setColor(QPalette::Window, ColorToQColor(aBack, base));
    aLabel->setPalette(palette);
    aLabel->setAutoFillBackground(true);
}

// 23.46 with unit "°C" gives "23.5 °C". The unit is only appended; the value is not converted to
// it.
QString CelsiusValueText(float aValue, const QString &aUnit)
{
    return Format(QStringLiteral("%0.1f %s"), {double(aValue), aUnit}, TFormatSettings::Current());
}

} // namespace

// ================================================================ colour ranges

void TTempDependColorProvinceItem::Reset()
{
    // Both limits at 0 mean an unused range that matches no value.
    FLowerLimit = 0;
    FUpperLimit = 0;
    FProvinceFontColor = clWindowText;
    FProvinceBackColor = clBtnFace;
}

// Both ends belong to the range, and an upper limit of 0 means no upper limit: 30.2 to 0 takes 31
// and everything above. A range therefore cannot end at 0; -10 to 0 would also take 5.
bool TTempDependColorProvinceItem::ValueIsInLimints(float aLower, float aUpper, float aValue)
{
    if (aLower == 0 && aUpper == 0)
        return false;
    // Written as a negation so that NaN, for which every comparison is false, is turned away here.
    if (!(aValue >= aLower))
        return false;
    return aUpper == 0 || aValue <= aUpper;
}

// A negative count is treated as 0. Growing stops early when the maximum is reached, so Count()
// may stay below the request.
void TTempDependColorProvinceItems::SetCount(int32_t aCount)
{
    aCount = std::max(aCount, 0);
    while (Count() > aCount)
        FItemsList.pop_back();
    while (Count() < aCount && AddNewItem())
        ;
}

// Only a positive maximum trims the list. 0 blocks new items but keeps the present ones, and a
// negative value means no limit.
void TTempDependColorProvinceItems::SetMaxItemNum(int32_t Value)
{
    FMaxItemCount = Value;
    if (Value > 0 && Value < Count())
        SetCount(Value);
}

bool TTempDependColorProvinceItems::IsFull() const
{
    return FMaxItemCount == 0 || (FMaxItemCount > 0 && Count() >= FMaxItemCount);
}

// Returns null when the list is full. The list owns the item; the pointer holds while the list
// grows, and ends when the item is removed.
TTempDependColorProvinceItem *TTempDependColorProvinceItems::AddNewItem()
{
    if (IsFull())
        return nullptr;
    FItemsList.push_back(std::make_unique<TTempDependColorProvinceItem>(Count()));
    return FItemsList.back().get();
}

TTempDependColorProvinceItem *TTempDependColorProvinceItems::GetItem(int32_t aIndex) const
{
    return aIndex >= 0 && aIndex < Count() ? FItemsList[size_t(aIndex)].get() : nullptr;
}

void TTempDependColorProvinceItems::SetColorToFactoryDefaultColor()
{
    struct TFactoryRange
    {
        float Lower, Upper;
        TColor Font, Back;
    };
    // Ranges are tried in order, so exactly 27.0 still gets the colours of the first one. The last
    // has no upper end.
    static constexpr TFactoryRange ranges[] = {
        {-40.0f, 27.0f, clWindowText, clBtnFace},
        {27.0f, 30.1f, clBlack, clYellow},
        {30.2f, 0.0f, clBlack, clRed},
    };
    for (int32_t i = 0; i < Count(); ++i) {
        TTempDependColorProvinceItem *item = GetItem(i);
        // Items beyond the table are reset and match nothing; with fewer items only the first
        // ranges are used.
        if (i >= int32_t(std::size(ranges))) {
            item->Reset();
            continue;
        }
        item->SetLowerLimit(ranges[i].Lower);
        item->SetUpperLimit(ranges[i].Upper);
        item->SetFontColor(ranges[i].Font);
        item->SetBackColor(ranges[i].Back);
    }
}

// The first matching range wins, so the order of items matters where ranges touch or overlap.
// Without a match the table's own default colours are given, not those of the sensor frame.
void TTempDependColorProvinceItems::ColorsOf(float aValue, TColor &aFont, TColor &aBack) const
{
    for (const auto &item : FItemsList) {
        if (item->ValueIsInLimints(aValue)) {
            aFont = item->FontColor();
            aBack = item->BackColor();
            return;
        }
    }
    aFont = FUserDefaultFontColor;
    aBack = FUserDefaultBackColor;
}

// ================================================================ one sensor

TLNG700TempSensorFrm_V1::TLNG700TempSensorFrm_V1(QWidget *parent) : QWidget(parent)
{
    // Builds the row of LED, caption and value; the value's stretch gives it the width the other
    // two leave.
    FPanel = new QFrame(this);
    FPanel->setObjectName(QStringLiteral("TempSensorPanel"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(FPanel);
    auto *row = new QHBoxLayout(FPanel);
    row->setContentsMargins(2, 1, 4, 1);
    row->setSpacing(4);
    FLed = new QLabel(FPanel);
    FLed->setObjectName(QStringLiteral("TempSensorStatusLED"));
    FLed->setFixedSize(10, 10);
    FCaption = new QLabel(FPanel);
    FCaption->setObjectName(QStringLiteral("TempSensorCaptionName"));
    FValue = new QLabel(QStringLiteral("-"), FPanel);
    FValue->setObjectName(QStringLiteral("TempSensorValueLabel"));
    FValue->setFrameShape(QFrame::StyledPanel);
    FValue->setFrameShadow(QFrame::Sunken);
    FValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(FLed);
    row->addWidget(FCaption);
    row->addWidget(FValue, 1);
    // The LED stays hidden until SetSensorStateLedShow asks for it.
    FLed->hide();
    SetSensorIndexNum(0);
    FCaption->setText(Format(tr("Sensor") + QStringLiteral(" %0.2d:"), {0}, TFormatSettings::Current()));
    RefreshColors();
    // The frame appears only when ArrangeSensorFrames has given it a cell; before that it would
    // show up unplaced.
    hide();
}

QString TLNG700TempSensorFrm_V1::SensorErrorText() { return tr("Sens. Err."); }

// Null ends the binding but leaves the last shown values in place.
void TLNG700TempSensorFrm_V1::SetTempSensor(TOneTempSensorItemMB *Value)
{
    FMySensor = Value;
    if (Value)
        RefreshFromSensor();
}

// Copies the value, unit and error flag straight into the fields and draws once at the end; going
// through the setters would redraw for each change.
void TLNG700TempSensorFrm_V1::RefreshFromSensor()
{
    const TOneTempSensorItemMB *sensor = FMySensor.data();
    if (!sensor)
        return;
    SetSensorIndexNum(int32_t(sensor->SensorIndex()));
    FTempSensorValue = sensor->Value();
    FTempSensorValueDim = sensor->ValueUnitCode();
    FTempSensorValueDimStr = sensor->ValueUnitKonverted();
    FTempSensorErrModeOn = sensor->SensErrorOn();
    SetSensorState(sensor->SensState());
    QFont font = FCaption->font();
    // A bold caption marks the selected sensor.
    font.setBold(sensor->Selected());
    FCaption->setFont(font);
    ShowSensorValue();
}

void TLNG700TempSensorFrm_V1::SetSensorIndexNum(int32_t Value)
{
    // The test for an empty caption lets the constructor's first call through even if the number
    // is already the stored one. Number 7 gives "Sensor 07:".
    if (Value == FTempSensorIndexNumber && !FCaption->text().isEmpty())
        return;
    FTempSensorIndexNumber = Value;
    FCaption->setText(Format(tr("Sensor") + QStringLiteral(" %0.2d:"), {Value}, TFormatSettings::Current()));
}

void TLNG700TempSensorFrm_V1::SetSensorValue(float Value)
{
    // An equal value is not drawn again. After clearing, the stored value is -1000, so even the
    // reading shown before the clearing counts as a change and replaces the "-".
    if (Value == FTempSensorValue)
        return;
    FTempSensorValue = Value;
    ShowSensorValue();
}

// The code does not appear in the text; the shown unit is the string from SetSensorDimStr, so both
// have to be set when the unit changes.
void TLNG700TempSensorFrm_V1::SetSensorDim(uint8_t Value)
{
    if (Value == FTempSensorValueDim)
        return;
    FTempSensorValueDim = Value;
    ShowSensorValue();
}

void TLNG700TempSensorFrm_V1::SetSensorDimStr(const QString &Value)
{
    if (Value == FTempSensorValueDimStr)
        return;
    FTempSensorValueDimStr = Value;
    ShowSensorValue();
}

void TLNG700TempSensorFrm_V1::SetSensorErrorOn(bool Value)
{
    if (Value == FTempSensorErrModeOn)
        return;
    FTempSensorErrModeOn = Value;
    ShowSensorValue();
}

void TLNG700TempSensorFrm_V1::SetSensorState(uint32_t Value)
{
    // The state is stored even while the LED is hidden.
    FTempSensorState = Value;
    ShowLed();
}

void TLNG700TempSensorFrm_V1::SetSensorStateLedShow(bool Value)
{
    FTempSensorStatusLEDVisible = Value;
    FLed->setVisible(Value);
    // Paints the state that may have changed while the LED was hidden, as ShowLed does nothing
    // then.
    ShowLed();
}

void TLNG700TempSensorFrm_V1::ShowLed()
{
    if (!FTempSensorStatusLEDVisible)
        return;
    // State 1 is yellow, 2 is lime and any other value is gray. Text and background get the same
    // colour because the label serves only as a coloured square.
    const TColor colour = FTempSensorState == 1 ? clYellow : FTempSensorState == 2 ? clLime : clGray;
    PaintLabel(FLed, colour, colour);
}

// With the error flag set, the error text takes the place of the number; the value stays stored
// and comes back when the flag is cleared.
void TLNG700TempSensorFrm_V1::ShowSensorValue()
{
    FValue->setText(FTempSensorErrModeOn ? SensorErrorText() : CelsiusValueText(FTempSensorValue, FTempSensorValueDimStr));
    RefreshColors();
}

void TLNG700TempSensorFrm_V1::SetTemperatureDependColorModeOn(bool Value)
{
    FTempDependColorModeOn = Value;
    RefreshColors();
}

void TLNG700TempSensorFrm_V1::SetTemperatureDependColorSettings(const TTempDependColorProvinceItems *Value)
{
    // Only the pointer is kept, so the table must outlive its use here. Changing a range inside
    // the table does not repaint the frame; that takes the next colour or value refresh.
    FMyColorSettings = Value;
    RefreshColors();
}

void TLNG700TempSensorFrm_V1::SetDefaultFontColor(TColor Value)
{
    FDefaultFontColor = Value;
    RefreshColors();
}

void TLNG700TempSensorFrm_V1::SetDefaultBackColor(TColor Value)
{
    FDefaultBackColor = Value;
    RefreshColors();
}

// The default colours apply when the mode is off or no table is set. With both present the table
// decides, even for a value outside its ranges.
void TLNG700TempSensorFrm_V1::RefreshColors()
{
    if (FTempDependColorModeOn && FMyColorSettings) {
        FMyColorSettings->ColorsOf(FTempSensorValue, FShownFont, FShownBack);
    } else {
        FShownFont = FDefaultFontColor;
        FShownBack = FDefaultBackColor;
    }
    PaintLabel(FValue, FShownFont, FShownBack);
}

void TLNG700TempSensorFrm_V1::ClearTempSensorValues()
{
    // Value and text are set directly, because ShowSensorValue would print "-1000.0". The error
    // flag and the LED state are left as they are.
    FTempSensorValue = ClearedSensorValue;
    FValue->setText(QStringLiteral("-"));
    if (const TOneTempSensorItemMB *sensor = FMySensor.data())
        SetSensorIndexNum(int32_t(sensor->SensorIndex()));
    RefreshColors();
}

// ================================================================ arrangement

std::vector<QRect> LNG700SensorCells(int aCount, int aColumns, int aXStart, int aYStart, int aCellWidth,
                                     int aCellHeight, bool aRightToLeft, int aClientWidth)
{
    // Cells are filled column by column. With 7 sensors in 3 columns there are 3 rows, and index 4
    // lands in column 1, row 1: with start (8, 15) and cells of 160x27 that is x = 168, y = 42.
    std::vector<QRect> cells;
    if (aCount <= 0)
        return cells;
    const int columns = std::max(aColumns, 1);
    // Division rounded up. As the columns are filled from the top, some may stay empty: 4 sensors
    // in 3 columns make 2 rows and use only two columns.
    const int rows = (aCount + columns - 1) / columns;
    for (int i = 0; i < aCount; ++i) {
        int x = aXStart + (i / rows) * aCellWidth;
        // Mirrors the cell within the client width: x = 8 in a width of 493 becomes 493 - 8 - 160
        // = 325.
        if (aRightToLeft)
            x = aClientWidth - x - aCellWidth;
        cells.emplace_back(x, aYStart + (i % rows) * aCellHeight, aCellWidth, aCellHeight);
    }
    return cells;
}

// Number of statistics rows times StatRowHeight plus 5: three rows give 74, two give 51 and one
// gives 28. It has to agree with the placing in LayoutStatistics.
int LNG700StatisticsPanelHeight(int aColumns)
{
    return aColumns <= 1 ? 74 : aColumns == 2 ? 51 : 28;
}

// ================================================================ the sensors

TLNG700TempSensorsFrm::TLNG700TempSensorsFrm(QWidget *parent)
    : QWidget(parent), FTempDependColorSettings(std::make_unique<TTempDependColorProvinceItems>())
{
    FGroupBox = new QGroupBox(tr("Temp Sensors"), this);
    FGroupBox->setObjectName(QStringLiteral("TempSensorsGroupBox"));
    FNotFound = new QLabel(tr("No temperature sensors found"), FGroupBox);
    FNotFound->setObjectName(QStringLiteral("NotFoundTempSensors_Label"));
    FStatPanel = new QWidget(FGroupBox);
    FStatPanel->setObjectName(QStringLiteral("TempStatisztika_Panel"));
    FBevel = new QFrame(FStatPanel);
    FBevel->setObjectName(QStringLiteral("SensorsElvalaszto_Bevel"));
    FBevel->setFrameShape(QFrame::HLine);
    FBevel->setFrameShadow(QFrame::Sunken);
    // Value labels get a sunken frame and right alignment, captions stay plain.
    auto label = [this](const char *aName, const QString &aText, bool aValue) {
        auto *l = new QLabel(aText, FStatPanel);
        l->setObjectName(QString::fromLatin1(aName));
        if (aValue) {
            l->setFrameShape(QFrame::StyledPanel);
            l->setFrameShadow(QFrame::Sunken);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        return l;
    };
    FAvgCaption = label("AtlagCaption_StaticText", tr("Average:"), false);
    FAvgValue = label("AtlagValueCaption_StaticText", QStringLiteral("-"), true);
    FMinCaption = label("MinimumCaption_StaticText", tr("Minimum") + QStringLiteral(" ( - ):"), false);
    FMinValue = label("MinimumValueCaption_StaticText", QStringLiteral("-"), true);
    FMaxCaption = label("MaximumCaption_StaticText", tr("Maximum") + QStringLiteral(" ( - ):"), false);
    FMaxValue = label("MaximumValueCaption_StaticText", QStringLiteral("-"), true);

    FPopupMenu = new QMenu(this);
    FPopupMenu->setObjectName(QStringLiteral("TempSensorsPopupMenu"));
    FColorSettings = FPopupMenu->addAction(tr("Colour Settings"));
    FColorSettings->setObjectName(QStringLiteral("ColorSettings1"));
    FColorSettings->setEnabled(false); // no settings dialog yet
    FGroupBox->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FGroupBox, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &aPos) { FPopupMenu->popup(FGroupBox->mapToGlobal(aPos)); });

    // Three items, one for each factory range; the colours can be filled in only after the items
    // exist.
    FTempDependColorSettings->SetCount(3);
    FTempDependColorSettings->SetColorToFactoryDefaultColor();
    // Must follow the creation of the panel, the bevel and the labels, because setting the columns
    // places them.
    SetLayoutDefaults();
    SetFontColor(clWindowText);
    SetBackGroundColor(clBtnFace);
    // Gives the widget its size for the empty state even if the columns setter returned early on
    // an unchanged number.
    ArrangeSensorFrames();
}

TLNG700TempSensorsFrm::~TLNG700TempSensorsFrm() = default;

void TLNG700TempSensorsFrm::SetLayoutDefaults()
{
    // Start and cell size come before the column count, whose setter already lays out with them.
    FTempSensXKoordStart = 8;
    FTempSensYKoordStart = 15;
    FTempSensWidth = 160;
    FTempSensHeight = 27;
    SetTempSensorColumnsNum(3);
}

TLNG700TempSensorFrm_V1 *TLNG700TempSensorsFrm::SensorFrame(int aIndex) const
{
    return aIndex >= 0 && aIndex < TempSensorNum() ? FTempSensorsList[size_t(aIndex)] : nullptr;
}

// A null list is stored, but the frames and statistics on show stay until the next refresh or
// clearing.
void TLNG700TempSensorsFrm::SetTempSensors(TTempSensorItemsMB *Value)
{
    FMyTempSensorItems = Value;
    RefreshFromSensors();
}

void TLNG700TempSensorsFrm::RefreshFromSensors()
{
    TTempSensorItemsMB *list = FMyTempSensorItems.data();
    if (!list)
        return;
    // The number of frames is matched first, so that the loop has exactly one frame for each
    // sensor in the list.
    SetTempSensorNum(list->Count());
    for (int i = 0; i < TempSensorNum(); ++i)
        FTempSensorsList[size_t(i)]->SetTempSensor(list->Items(i));
    ShowStatistics();
}

void TLNG700TempSensorsFrm::ShowStatistics()
{
    const TTempSensorItemsMB *list = FMyTempSensorItems.data();
    if (!list)
        return;
    const TFormatSettings fs = TFormatSettings::Current();
    const QString unit = list->GetTempUnitStrKonverted();
    const int32_t minNumber = list->GetMinTempSensorIndexNum();
    const int32_t maxNumber = list->GetMaxTempSensorIndexNum();
    // A negative sensor number means that there is no such sensor, and both labels fall back to
    // "-". Number 3 with 21.46 gives "Minimum (03):" and "21.5 °C".
    auto show = [&](QLabel *aCaption, QLabel *aValue, const QString &aName, int32_t aNumber, float aTemp) {
        if (aNumber < 0) {
            aCaption->setText(aName + QStringLiteral(" ( - ):"));
            aValue->setText(QStringLiteral("-"));
            return;
        }
        aCaption->setText(aName + Format(QStringLiteral(" (%0.2d):"), {aNumber}, fs));
        aValue->setText(CelsiusValueText(aTemp, unit));
    };
    show(FMinCaption, FMinValue, tr("Minimum"), minNumber, list->GetMinTemp());
    show(FMaxCaption, FMaxValue, tr("Maximum"), maxNumber, list->GetMaxTemp());
    // An average is shown only when both a minimum and a maximum sensor exist.
    FAvgValue->setText(minNumber >= 0 && maxNumber >= 0 ? CelsiusValueText(list->GetTempAVG(), unit)
                                                        : QStringLiteral("-"));
}

// A negative or unchanged number does nothing. Frames are added and removed at the end, so the
// remaining ones keep their position and sensor.
void TLNG700TempSensorsFrm::SetTempSensorNum(int32_t snum)
{
    if (snum < 0 || snum == TempSensorNum())
        return;
    while (TempSensorNum() > snum) {
        // Deleting the frame also takes it out of the group box; the list holds plain pointers, so
        // its entry has to go as well.
        delete FTempSensorsList.back();
        FTempSensorsList.pop_back();
    }
    while (TempSensorNum() < snum)
        AddSensorFrame();
    FNotFound->setVisible(FTempSensorsList.empty());
    ArrangeSensorFrames();
    update();
}

// A new frame takes over the present colours, range table and mode here, since the setters reach
// only frames that exist when they are called. It stays hidden until it is arranged.
void TLNG700TempSensorsFrm::AddSensorFrame()
{
    auto *frame = new TLNG700TempSensorFrm_V1(FGroupBox);
    const int position = TempSensorNum();
    frame->setObjectName(QStringLiteral("TSen_%1").arg(position));
    frame->SetDefaultFontColor(FSzovegSzin);
    frame->SetDefaultBackColor(FHatterSzin);
    frame->SetTemperatureDependColorSettings(FTempDependColorSettings.get());
    frame->SetTemperatureDependColorModeOn(FTempDependModeOn);
    // A provisional number counted from 1; the sensor's own index replaces it once a sensor is
    // bound.
    frame->SetSensorIndexNum(position + 1);
    FTempSensorsList.push_back(frame);
}

void TLNG700TempSensorsFrm::SetTempSensorColumnsNum(int32_t Value)
{
    if (Value <= 0 || Value == FTempSensColumnsNum)
        return;
    FTempSensColumnsNum = Value;
    // The statistics panel is sized first, because ArrangeSensorFrames uses its width and height.
    LayoutStatistics();
    ArrangeSensorFrames();
}

void TLNG700TempSensorsFrm::LayoutStatistics()
{
    const int columns = FTempSensColumnsNum;
    const int width = std::max(columns, 1) * FTempSensWidth;
    const int height = LNG700StatisticsPanelHeight(columns);
    FStatPanel->resize(width, height);
    FBevel->setGeometry(0, 0, width, 2);
    // The captions take what their longest text needs in the frame's font ("Maximum (00):"),
    // the values the rest of the pair.
    const QFontMetrics fm(FMaxCaption->font());
    int captionWidth = StatCaptionWidth;
    for (const QString &name : {tr("Minimum"), tr("Maximum")})
        captionWidth = std::max(captionWidth, fm.horizontalAdvance(name + QStringLiteral(" (00):")) + 2);
    // Caption and value share StatPairWidth: with a caption of 91 the value gets 160 - 91 - 2 = 67
    // pixels.
    auto place = [captionWidth](QLabel *aCaption, QLabel *aValue, int aX, int aY) {
        aCaption->setGeometry(aX, aY, captionWidth, StatRowHeight - 2);
        aValue->setGeometry(aX + captionWidth, aY, StatPairWidth - captionWidth - 2, StatRowHeight - 2);
    };
    // Leaves room for the 2 pixel separator line at the top of the panel.
    const int top = 4;
    // One column stacks minimum, average and maximum. Two columns put minimum and maximum side by
    // side with the average below, and three or more use a single row whose first three columns
    // are filled.
    if (columns <= 1) {
        place(FMinCaption, FMinValue, 0, top);
        place(FAvgCaption, FAvgValue, 0, top + StatRowHeight);
        place(FMaxCaption, FMaxValue, 0, top + 2 * StatRowHeight);
    } else if (columns == 2) {
        place(FMinCaption, FMinValue, 0, top);
        place(FMaxCaption, FMaxValue, StatPairWidth, top);
        place(FAvgCaption, FAvgValue, 0, top + StatRowHeight);
    } else {
        place(FMinCaption, FMinValue, 0, top);
        place(FAvgCaption, FAvgValue, StatPairWidth, top);
        place(FMaxCaption, FMaxValue, 2 * StatPairWidth, top);
    }
}

void TLNG700TempSensorsFrm::ArrangeSensorFrames()
{
    // Three columns of 160 with the left start of 8 and a right margin of 5 give 493.
    const int groupWidth = std::max(FTempSensColumnsNum, 1) * FTempSensWidth + FTempSensXKoordStart + 5;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const std::vector<QRect> cells =
        LNG700SensorCells(TempSensorNum(), FTempSensColumnsNum, FTempSensXKoordStart, FTempSensYKoordStart,
                          FTempSensWidth, FTempSensHeight, rtl, groupWidth);
    int bottom = 0;
    // There is one cell for each frame, so the same index serves both lists. The lowest cell edge
    // is kept as the place for the statistics panel.
    for (size_t i = 0; i < cells.size(); ++i) {
        FTempSensorsList[i]->setGeometry(cells[i]);
        FTempSensorsList[i]->show();
        bottom = std::max(bottom, cells[i].y() + cells[i].height());
    }
    int groupHeight = 40;
    if (cells.empty()) {
        FStatPanel->hide();
        FNotFound->setGeometry(FTempSensXKoordStart, FTempSensYKoordStart, groupWidth - FTempSensXKoordStart - 5,
                               20);
    } else {
        // In right-to-left layout the panel is mirrored like the cells: 493 - 8 - 480 = 5.
        const int panelX = rtl ? groupWidth - FTempSensXKoordStart - FStatPanel->width() : FTempSensXKoordStart;
        FStatPanel->move(panelX, bottom);
        FStatPanel->show();
        // For 7 sensors in 3 columns the cells end at 15 + 3 * 27 = 96; with the panel's 28 and a
        // lower margin of 15 the height is 139.
        groupHeight = FStatPanel->height() + bottom + FTempSensYKoordStart;
    }
    FGroupBox->setGeometry(0, 0, groupWidth, groupHeight);
    const QSize size(groupWidth, groupHeight);
    // The signal is sent only for a real change. The minimum size is compared too, because a
    // widget may happen to have the right size without being fixed to it yet.
    if (size != this->size() || minimumSize() != size) {
        setFixedSize(size);
        Q_EMIT SizeChanged(size);
    }
}

void TLNG700TempSensorsFrm::SetFontColor(TColor Value)
{
    // The colour is stored for frames added later and for the statistics labels, which are painted
    // with both colours at once.
    FSzovegSzin = Value;
    for (QLabel *label : {FAvgValue, FMinValue, FMaxValue})
        PaintLabel(label, FSzovegSzin, FHatterSzin);
    for (TLNG700TempSensorFrm_V1 *frame : FTempSensorsList)
        frame->SetDefaultFontColor(Value);
}

void TLNG700TempSensorsFrm::SetBackGroundColor(TColor Value)
{
    FHatterSzin = Value;
    for (QLabel *label : {FAvgValue, FMinValue, FMaxValue})
        PaintLabel(label, FSzovegSzin, FHatterSzin);
    for (TLNG700TempSensorFrm_V1 *frame : FTempSensorsList)
        frame->SetDefaultBackColor(Value);
}

// Frames added later pick up the mode in AddSensorFrame, so only the present ones have to be told.
void TLNG700TempSensorsFrm::SetTemperatureDependColorMode(bool Value)
{
    if (Value == FTempDependModeOn)
        return;
    FTempDependModeOn = Value;
    for (TLNG700TempSensorFrm_V1 *frame : FTempSensorsList)
        frame->SetTemperatureDependColorModeOn(Value);
}

// Blanks the values but keeps the sensor list bound, so the next RefreshFromSensors fills them
// again.
void TLNG700TempSensorsFrm::ClearAllTempSensorValues()
{
    // Brings the frames in line with the list first, so that a changed number of sensors shows
    // even before new values arrive.
    if (const TTempSensorItemsMB *list = FMyTempSensorItems.data())
        SetTempSensorNum(list->Count());
    for (TLNG700TempSensorFrm_V1 *frame : FTempSensorsList)
        frame->ClearTempSensorValues();
    FMinCaption->setText(tr("Minimum") + QStringLiteral(" ( - ):"));
    FMaxCaption->setText(tr("Maximum") + QStringLiteral(" ( - ):"));
    FMinValue->setText(QStringLiteral("-"));
    FMaxValue->setText(QStringLiteral("-"));
    FAvgValue->setText(QStringLiteral("-"));
}

void TLNG700TempSensorsFrm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Cell and panel positions are calculated by hand, so a change of direction has to mirror them
    // here; no layout object does it.
    if (event->type() == QEvent::LayoutDirectionChange)
        ArrangeSensorFrames();
}
