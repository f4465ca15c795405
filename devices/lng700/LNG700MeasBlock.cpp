/*
 * Holds the measured values of an LNG700 as a block that owns a sensor list, which in turn owns
 * its sensors. A changed sensor reports to the list, which renews minimum, maximum and average and
 * passes the change on to the block, and the block notifies its listeners. Between BeginUpdate and
 * EndUpdate the list only records that something changed; the outermost EndUpdate computes the
 * statistics and then sends a single notification. Outside objects can watch one sensor through a
 * link, and sensor and link each clear the other's reference when destroyed.
 */
#include "LNG700MeasBlock.h"

#include "OstErrorTextTable.h"
#include "WithinUpdate.h"

#include <cmath>

// ================================================================ sensor link

TOneTempSensorMBEventsLink::~TOneTempSensorMBEventsLink()
{
    if (FSensor)
        FSensor->UnRegisterLink(this);
}

// ================================================================ sensor

namespace {

// Floats differ also when either side is NaN.
bool FloatsDiffer(float a, float b)
{
    return std::isnan(a) || std::isnan(b) || a != b;
}

} // namespace

TOneTempSensorItemMB::~TOneTempSensorItemMB()
{
    // The links belong to others and live on; they only lose their pointer, so that their own
    // destructor does not call into a sensor that is gone.
    for (const QPointer<TOneTempSensorMBEventsLink> &link : FMyEventsLinks)
        if (link)
            link->FSensor = nullptr;
}

QString TOneTempSensorItemMB::DisplayUnitOf(uint8_t aUnitCode)
{
    // Other unit codes give an empty string, which SetPVUnitCode takes as "no text known".
    switch (aUnitCode) {
    case 32: return QStringLiteral("°C");
    case 33: return QStringLiteral("°F");
    default: return QString();
    }
}

void TOneTempSensorItemMB::RegisterLink(TOneTempSensorMBEventsLink *aLink)
{
    if (!aLink)
        return;
    for (const QPointer<TOneTempSensorMBEventsLink> &link : FMyEventsLinks)
        if (link == aLink)
            return;
    // A link watches one sensor at a time: registering it here takes it away from its former
    // sensor. Null and a link already in the list change nothing.
    if (aLink->FSensor && aLink->FSensor != this)
        aLink->FSensor->UnRegisterLink(aLink);
    aLink->FSensor = this;
    FMyEventsLinks.emplace_back(aLink);
}

void TOneTempSensorItemMB::UnRegisterLink(TOneTempSensorMBEventsLink *aLink)
{
    // Also removes entries whose link has been destroyed in the meantime, since their QPointer has
    // become null.
    std::erase_if(FMyEventsLinks, [aLink](const QPointer<TOneTempSensorMBEventsLink> &link) {
        return !link || link == aLink;
    });
    if (aLink && aLink->FSensor == this)
        aLink->FSensor = nullptr;
}

void TOneTempSensorItemMB::DoChange()
{
    // Taken once before the first handler runs, so all handlers of this change get the same index.
    // A link destroyed by an earlier handler is null in the copied list and is passed over.
    const int32_t index = int32_t(FIndex);
    // A handler may unregister links: walk a copy.
    const std::vector<QPointer<TOneTempSensorMBEventsLink>> links = FMyEventsLinks;
    for (const QPointer<TOneTempSensorMBEventsLink> &link : links)
        if (link && link->FOnChange)
            link->FOnChange(this, index);
    if (FOnChange)
        FOnChange(this, index);
}

void TOneTempSensorItemMB::SetSensorIndex(uint32_t Value) { Store(FIndex, Value); }

void TOneTempSensorItemMB::SetValue(float Value)
{
    // NaN counts as different even from NaN, so storing it again notifies again.
    if (!FloatsDiffer(FValue, Value))
        return;
    FValue = Value;
    DoChange();
}

void TOneTempSensorItemMB::SetValueUnitCode(uint8_t Value)
{
    if (FValueUnitCode == Value)
        return;
    FValueUnitCode = Value;
    // The display text is renewed before the notification, so a handler sees code and text that
    // match.
    FValueUnitStrK = DisplayUnitOf(Value);
    DoChange();
}

void TOneTempSensorItemMB::SetValueUnitStr(const QString &Value) { Store(FValueUnitStr, Value); }
void TOneTempSensorItemMB::SetSensErrorOn(bool Value) { Store(FSensErrorOn, Value); }
void TOneTempSensorItemMB::SetSensState(uint32_t Value) { Store(FSensState, Value); }
void TOneTempSensorItemMB::SetSelected(bool Value) { Store(FSelected, Value); }
void TOneTempSensorItemMB::SetTag(uint32_t Value) { Store(FTagI, Value); }
void TOneTempSensorItemMB::SetCaption(const QString &Value) { Store(FCaption, Value); }

// ================================================================ sensor list

TTempSensorItemsMB::~TTempSensorItemsMB()
{
    FOnChanged = nullptr;
    DelAllSensors();
}

void TTempSensorItemsMB::BeginUpdate()
{
    // Only the outermost bracket resets the flag; a nested one must not lose a change already
    // recorded by the outer one.
    if (FUpdateCount == 0)
        FChanged = false;
    ++FUpdateCount;
}

void TTempSensorItemsMB::EndUpdate()
{
    // A surplus EndUpdate leaves the counter at 0 and does not make it negative.
    if (FUpdateCount > 0)
        --FUpdateCount;
    if (FUpdateCount != 0)
        return;
    // Computed before the notification, so the listener finds statistics that fit the new rows.
    // The flag is cleared first because the listener may open a bracket of its own.
    ReCalcMinMaxAvg();
    if (FChanged) {
        FChanged = false;
        Changed();
    }
}

void TTempSensorItemsMB::Changed()
{
    // Many changes within a bracket thus become one notification. Without a listener the change is
    // only noted, and the next outermost BeginUpdate drops it.
    if (FUpdateCount > 0 || !FOnChanged) {
        FChanged = true;
        return;
    }
    FOnChanged(this);
}

void TTempSensorItemsMB::SensorChanged(QObject *, int32_t)
{
    // Inside a bracket the statistics wait for EndUpdate, so filling 15 rows does not compute them
    // after each value.
    if (FUpdateCount == 0)
        ReCalcMinMaxAvg();
    Changed();
}

TOneTempSensorItemMB *TTempSensorItemsMB::AddNewSensor()
{
    // A full list gives null, so the caller must not rely on getting a sensor.
    if (IsFull())
        return nullptr;
    auto *sensor = new TOneTempSensorItemMB(this);
    sensor->SetOnChange([this](QObject *Sender, int32_t Index) { SensorChanged(Sender, Index); });
    FSensors.push_back(sensor);
    // Sensor indexes start at 1 while positions start at 0: the third sensor stands at position 2,
    // has index 3 and is captioned "Sensor 03". It takes over the unit the list has at this
    // moment.
    const uint32_t number = uint32_t(FSensors.size());
    sensor->SetSensorIndex(number);
    sensor->SetValueUnitCode(FTempUnitCode);
    sensor->SetValueUnitStr(FTempUnitStr);
    sensor->SetCaption(QStringLiteral("Sensor %1").arg(number, 2, 10, QLatin1Char('0')));
    return sensor;
}

bool TTempSensorItemsMB::DelSensor(uint8_t aPosition)
{
    if (aPosition >= FSensors.size())
        return false;
    TOneTempSensorItemMB *sensor = FSensors[aPosition];
    // Taken out of the list before it is deleted, so the list does not hold a dead pointer.
    // Sensors behind it keep their index, and no change is reported; SetSensorNumber removes from
    // the end and reports itself.
    FSensors.erase(FSensors.begin() + aPosition);
    sensor->SetOnChange(nullptr);
    delete sensor;
    return true;
}

void TTempSensorItemsMB::DelAllSensors()
{
    while (!FSensors.empty())
        DelSensor(uint8_t(FSensors.size() - 1));
}

TOneTempSensorItemMB *TTempSensorItemsMB::GetSensor(uint8_t aPosition) const
{
    return aPosition < FSensors.size() ? FSensors[aPosition] : nullptr;
}

TOneTempSensorItemMB *TTempSensorItemsMB::Items(int aPosition) const
{
    return aPosition >= 0 && aPosition < Count() ? FSensors[size_t(aPosition)] : nullptr;
}

void TTempSensorItemsMB::SetSensor(uint8_t aPosition, TOneTempSensorItemMB *aSensor)
{
    // Storing the sensor already at this position has to be refused, because the code below would
    // delete it as the old one.
    if (aPosition >= FSensors.size() || !aSensor || FSensors[aPosition] == aSensor)
        return;
    TOneTempSensorItemMB *old = FSensors[aPosition];
    // The list becomes the owner of the new sensor. The old one is deleted after its place has
    // been taken, and the new sensor keeps the index it came with.
    aSensor->setParent(this);
    aSensor->SetOnChange([this](QObject *Sender, int32_t Index) { SensorChanged(Sender, Index); });
    FSensors[aPosition] = aSensor;
    old->SetOnChange(nullptr);
    delete old;
    Changed();
}

void TTempSensorItemsMB::SetSensorNumber(uint8_t n)
{
    if (n == GetSensorNumber())
        return;
    // One bracket, so the statistics never name a sensor that is gone.
    WithinUpdate(*this, [&] {
        // Shrinking from 5 to 3 removes positions 4 and 3; the sensors that stay keep their
        // values. Growing appends sensors and stops adding once the list is full, so the count can
        // end below n.
        while (GetSensorNumber() > n)
            DelSensor(uint8_t(FSensors.size() - 1));
        const int toAdd = int(n) - Count();
        for (int i = 0; i < toAdd; ++i)
            AddNewSensor();
        Changed();
    });
}

int32_t TTempSensorItemsMB::GetMinTempSensorIndexNum() const
{
    // Turns a position into a sensor index. A position of -1, set when no sensor is without error,
    // finds no sensor and gives -1.
    const TOneTempSensorItemMB *sensor = Items(FMinTempValueHelye);
    return sensor ? int32_t(sensor->SensorIndex()) : -1;
}

int32_t TTempSensorItemsMB::GetMaxTempSensorIndexNum() const
{
    const TOneTempSensorItemMB *sensor = Items(FMaxTempValueHelye);
    return sensor ? int32_t(sensor->SensorIndex()) : -1;
}

void TTempSensorItemsMB::SetTempUnitCode(uint8_t Value)
{
    if (FTempUnitCode == Value)
        return;
    FTempUnitCode = Value;
    FTempUnitStrKonv = TOneTempSensorItemMB::DisplayUnitOf(Value);
    // Only unit code and texts are passed to the sensors; their stored values are not converted.
    WithinUpdate(*this, [&] {
        for (TOneTempSensorItemMB *sensor : FSensors)
            sensor->SetValueUnitCode(Value);
        Changed();
    });
}

void TTempSensorItemsMB::SetTempUnitStr(const QString &Value)
{
    if (FTempUnitStr == Value)
        return;
    FTempUnitStr = Value;
    WithinUpdate(*this, [&] {
        for (TOneTempSensorItemMB *sensor : FSensors)
            sensor->SetValueUnitStr(Value);
        Changed();
    });
}

void TTempSensorItemsMB::SetSelectedSensorIndex(int32_t Value)
{
    if (FSelectedSensorIndex == Value)
        return;
    // Compared with the sensor index, which starts at 1, so -1 leaves no sensor selected.
    FSelectedSensorIndex = Value;
    WithinUpdate(*this, [&] {
        for (TOneTempSensorItemMB *sensor : FSensors)
            sensor->SetSelected(int32_t(sensor->SensorIndex()) == Value);
        Changed();
    });
}

TOneTempSensorItemMB *TTempSensorItemsMB::SelectedSensor() const
{
    // The index is one more than the position: index 3 is looked up at position 2, while 0 and
    // negative values mean none.
    return FSelectedSensorIndex > 0 ? Items(FSelectedSensorIndex - 1) : nullptr;
}

// Sensors in error are left out. With 20, 25 (in error) and 15 the minimum is 15 at position 2,
// the maximum 20 at position 0 and the average 35 / 2 = 17.5. Of equal values the first position
// is kept.
void TTempSensorItemsMB::ReCalcMinMaxAvg()
{
    int32_t minPos = -1;
    int32_t maxPos = -1;
    float minValue = FMinTempValue;
    float maxValue = FMaxTempValue;
    double sum = 0;
    int valid = 0;
    for (int32_t i = 0; i < Count(); ++i) {
        const TOneTempSensorItemMB *sensor = FSensors[size_t(i)];
        if (sensor->SensErrorOn())
            continue;
        const float v = sensor->Value();
        if (valid == 0) {
            minValue = maxValue = v;
            minPos = maxPos = i;
        } else {
            // A NaN taken from the first valid sensor gives way to the next value; a NaN that
            // comes later fails the comparison and is not taken up.
            if (v > maxValue || std::isnan(maxValue)) {
                maxValue = v;
                maxPos = i;
            }
            if (v < minValue || std::isnan(minValue)) {
                minValue = v;
                minPos = i;
            }
        }
        sum += double(v);
        ++valid;
    }
    FMinTempValueHelye = minPos;
    FMaxTempValueHelye = maxPos;
    if (valid == 0) {
        // No sensor (or none without error): no positions, and the values keep what they held.
        FAvgTempValue = 0;
        return;
    }
    FMinTempValue = minValue;
    FMaxTempValue = maxValue;
    FAvgTempValue = float(sum / valid);
}

// ================================================================ block

namespace {

// The rows follow the bits of the error word from bit 0 down to bit 15, so their order must be
// kept: "Sens. Mult. Addr." is the tenth row for bit 9 (0x0200), "Sens. Short Circ." the twelfth
// for bit 11 (0x0800).
const TOstErrorTextTable &LNG700Errors()
{
    static const TOstErrorTextTable table(
        "THART_OstLNG700MeasBlock",
        {{
            {"Err2", QT_TRANSLATE_NOOP("THART_OstLNG700MeasBlock", "No input signal (Sensor not found)")},
            {"Err3", QT_TRANSLATE_NOOP("THART_OstLNG700MeasBlock", "Hardware error (EEPROM communication error)")},
            {"Err16", QT_TRANSLATE_NOOP("THART_OstLNG700MeasBlock", "Parameter checksum error")},
            {"VTAB L error", QT_TRANSLATE_NOOP("THART_OstLNG700MeasBlock", "VTAB L Error")},
            {"VTAB R error", QT_TRANSLATE_NOOP("THART_OstLNG700MeasBlock", "VTAB R Error")},
            {"VTAB Size error", QT_TRANSLATE_NOOP("THART_OstLNG700MeasBlock", "VTAB Size Error")},
            {"VTAB Saturated", QT_TRANSLATE_NOOP("THART_OstLNG700MeasBlock", "VTAB Saturated")},
            {"Err18", QT_TRANSLATE_NOOP("THART_OstLNG700MeasBlock", "Hardware error (Analogue card failure)")},
            {"Sens. Zero Addr.", QT_TRANSLATE_NOOP("THART_OstLNG700MeasBlock", "Sensor zero address")},
            {"Sens. Mult. Addr.", QT_TRANSLATE_NOOP("THART_OstLNG700MeasBlock", "Sensor multiple address")},
            {"Sens. Miss. Addr.", QT_TRANSLATE_NOOP("THART_OstLNG700MeasBlock", "Sensor missing address")},
            {"Sens. Short Circ.", QT_TRANSLATE_NOOP("THART_OstLNG700MeasBlock", "Sensor short circuit")},
            {"Err4", QT_TRANSLATE_NOOP("THART_OstLNG700MeasBlock", "Display overflow")},
            {"Relay error", QT_TRANSLATE_NOOP("THART_OstLNG700MeasBlock", "Relay error (hardware error)")},
            {"Err17", QT_TRANSLATE_NOOP("THART_OstLNG700MeasBlock",
                                        "Incorrect parameter values. Stored parameters are damaged")},
            {"", nullptr},
        }});
    return table;
}

} // namespace

THART_OstLNG700MeasBlock::THART_OstLNG700MeasBlock(QObject *AOwner)
    : THART_OstGenericMeasBlock(AOwner), FTempSensors(new TTempSensorItemsMB(this))
{
    FTempSensors->SetOnChanged([this](QObject *Sender) { TempSensorsChanged(Sender); });
}

THART_OstLNG700MeasBlock::~THART_OstLNG700MeasBlock()
{
    // The list is deleted here, not left to the QObject base as a child, and its listener is
    // removed first so that it cannot call a block being destroyed.
    FTempSensors->SetOnChanged(nullptr);
    delete FTempSensors;
    FTempSensors = nullptr;
}

void THART_OstLNG700MeasBlock::TempSensorsChanged(QObject *)
{
    if (!FClearing)
        NotifyChanged();
}

void THART_OstLNG700MeasBlock::ClearValues()
{
    THART_OstGenericMeasBlock::ClearValues();
    FWarningBits = 0;
    FSensorPercentRange = 0;
    FOutputPercentRange = 0;
    // Emptying the list would notify through TempSensorsChanged; the flag holds that back while
    // the block is being cleared.
    FClearing = true;
    FTempSensors->SetSensorNumber(0);
    FClearing = false;
}

void THART_OstLNG700MeasBlock::SetPVUnitCode(uint8_t Value)
{
    THART_OstGenericMeasBlock::SetPVUnitCode(Value);
    const QString unit = TOneTempSensorItemMB::DisplayUnitOf(Value);
    // The text is replaced only for the two known unit codes; with others the one from the base
    // class stays.
    if (!unit.isEmpty())
        SetPVUnit(unit);
}

bool THART_OstLNG700MeasBlock::PVValidByES() const
{
    constexpr uint16_t NoInputSignal = 0x0001;
    constexpr uint16_t SensorShortCircuit = 0x0800;
    // Bits 0 and 11 make the primary value invalid, as does the value PVNotMeasured; other error
    // bits have no say here.
    return (Fes.error & NoInputSignal) == 0 && PV() != PVNotMeasured && (Fes.error & SensorShortCircuit) == 0;
}

QString THART_OstLNG700MeasBlock::ModeText(bool aShort) const
{
    // The sensor number is added only when above 0: a maximum at sensor 4 reads "Max (4)" in the
    // short form, and just "Max" when no sensor supplies it.
    auto suffix = [](int32_t aNumber) {
        return aNumber > 0 ? QStringLiteral(" (%1)").arg(aNumber) : QString();
    };
    switch (GetModeState()) {
    case 0: return aShort ? QStringLiteral("Avg") : tr("Average");
    case 1: {
        const TOneTempSensorItemMB *selected = FTempSensors->SelectedSensor();
        return (aShort ? QStringLiteral("S. Sens") : tr("Selected sensor"))
               + (selected ? suffix(int32_t(selected->SensorIndex())) : QString());
    }
    case 2: return (aShort ? QStringLiteral("Max") : tr("Maximum")) + suffix(MaxTemperatureSensorIndex());
    case 3: return (aShort ? QStringLiteral("Min") : tr("Minimum")) + suffix(MinTemperatureSensorIndex());
    default: return QString();
    }
}

QString THART_OstLNG700MeasBlock::GetModeStateInStr() const { return ModeText(false); }
QString THART_OstLNG700MeasBlock::GetShortModeStateInStr() const { return ModeText(true); }
QString THART_OstLNG700MeasBlock::GetStatusStateInStr() const { return LNG700Errors().LongText(Fes.error); }
QString THART_OstLNG700MeasBlock::GetShortStatusStateInStr() const { return LNG700Errors().ShortText(Fes.error); }

void THART_OstLNG700MeasBlock::SetWarningBits(uint16_t Value)
{
    // An unchanged value ends here, so replies repeating the same warning word cause no
    // notification; the two percentage setters work alike.
    if (FWarningBits == Value)
        return;
    FWarningBits = Value;
    NotifyChanged();
}

void THART_OstLNG700MeasBlock::SetSensorPercentRange(uint8_t Value)
{
    if (FSensorPercentRange == Value)
        return;
    FSensorPercentRange = Value;
    NotifyChanged();
}

void THART_OstLNG700MeasBlock::SetOutputPercentRange(uint8_t Value)
{
    if (FOutputPercentRange == Value)
        return;
    FOutputPercentRange = Value;
    NotifyChanged();
}
