#pragma once

#include "BaseEventLink.h"
#include "BaseItem.h"
#include "EventLinkList.h"

#include <QString>
#include <cstdint>

// The pair of limits of one threshold value with their check flags.
template <class T>
struct TThLimits
{
    T Max{};
    bool MaxCheckOn = false;
    T Min{};
    bool MinCheckOn = false;

    // Whether Value lies within the limits that are on. A value that does not pass
    // fails when Trunc is off; with Trunc on it becomes the bound it broke and passes.
    // A NaN counts as above the maximum (as below the minimum when only that is on).
    bool Check(T &Value, bool Trunc) const
    {
        const T *bound = nullptr;
        if (MaxCheckOn && !(Value <= Max))
            bound = &Max;
        else if (MinCheckOn && !(Value >= Min))
            bound = &Min;
        if (!bound)
            return true;
        if (!Trunc)
            return false;
        Value = *bound;
        return true;
    }

    bool operator==(const TThLimits &) const = default;
};

// Observer link of one threshold settings item.
class TThresholdSettingsItemEventLink : public TBaseItemEventLink
{
    Q_OBJECT
public:
    explicit TThresholdSettingsItemEventLink(QObject *AOwner = nullptr) : TBaseItemEventLink(AOwner) {}
};

// Declares the four accessors of one limit pair: Max_<Stem>, Max_<Stem>CheckOn,
// Min_<Stem>, Min_<Stem>CheckOn with their setters.
#define THS_LIMIT_ACCESSORS(Stem, Field, Type)                                                \
    Type Max_##Stem() const { return Field.Max; }                                             \
    void SetMax_##Stem(Type Value) { StoreField(Field.Max, Value); }                          \
    bool Max_##Stem##CheckOn() const { return Field.MaxCheckOn; }                             \
    void SetMax_##Stem##CheckOn(bool Value) { StoreField(Field.MaxCheckOn, Value); }          \
    Type Min_##Stem() const { return Field.Min; }                                             \
    void SetMin_##Stem(Type Value) { StoreField(Field.Min, Value); }                          \
    bool Min_##Stem##CheckOn() const { return Field.MinCheckOn; }                             \
    void SetMin_##Stem##CheckOn(bool Value) { StoreField(Field.MinCheckOn, Value); }

// One point of the main threshold (start, mid, end) or one threshold mask item, with
// its values and a pair of limits per value.
//
// Every setter stores a differing value (texts compare exactly, a NaN always differs)
// and calls Changed. The eight value setters (ADCValue, DevADCValue, ADCOffset,
// AmplValue, DistCoarse, WidthCoarse, DistValue, DistWidthValue) also drop, silently,
// a value outside the item's active limits; limit setters do not re-check the values.
// Links hear of changes after the collection, in registration order, with the item as
// sender; OnChanged only while no update of the item is open.
class TThresholdSettingsItem : public TBaseItem
{
    Q_OBJECT
public:
    TThresholdSettingsItem() = default;
    ~TThresholdSettingsItem() override;

    // From another threshold settings item every field (values, units, flags,
    // identifiers, limits), directly and unchecked, then the valid flag and time
    // stamps; one Changed on the target. Links are not copied.
    void AssignTo(TPersistent *Dest) override;

    void Changed(bool AllItems) override;
    void ValueChanged() override;
    void ValidChanged() override;

    void RegisterLink(TThresholdSettingsItemEventLink *aEventLink) { FEventLinks.Register(aEventLink); }
    void UnRegisterLink(TThresholdSettingsItemEventLink *aEventLink) { FEventLinks.Unregister(aEventLink); }

    // Applies the limit check to the stored values in the order ADCValue, DevADCValue,
    // DistCoarse, WidthCoarse, DistValue, DistWidthValue, AmplValue, ADCOffset and
    // stops at the first that fails; answers whether all passed. aSetValidValue: the
    // answer becomes ValueOkValid. aTruncTo: values outside are set to the bound they
    // broke, and Changed runs afterwards.
    bool SelfCheckValidityAndSetValidityTo(bool aSetValidValue, bool aTruncTo);

    // ADCValue plus the low 16 bits of ADCOffset, resp. minus ADCOffset, both wrapped
    // to 16 bits.
    uint16_t GetAdcValueWithOffset() const { return uint16_t(uint32_t(FADCValue) + uint32_t(FADCOffset)); }
    uint16_t GetAdcValueWithoutOffset() const { return uint16_t(uint32_t(FADCValue) - uint32_t(FADCOffset)); }

    int32_t Tag() const { return FTag; }
    void SetTag(int32_t Value) { StoreField(FTag, Value); }
    int32_t TSItemID() const { return FTSItemID; }
    void SetTSItemID(int32_t Value) { StoreField(FTSItemID, Value); }
    bool Enabled() const { return FEnabled; }
    // Also calls the links' OnEnabledChanged on a change.
    void SetEnabled(bool Value);
    const QString &CaptionName() const { return FCaptionName; }
    void SetCaptionName(const QString &Value) { StoreField(FCaptionName, Value); }
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { StoreField(FModified, Value); }
    bool DownloadedOk() const { return FDownloadedOk; }
    void SetDownloadedOk(bool Value) { StoreField(FDownloadedOk, Value); }
    bool Selected() const { return FSelected; }
    // Also tells the collection (SelectedItemChanged) on a change.
    void SetSelected(bool Value);
    bool Locked() const { return FLocked; }
    void SetLocked(bool Value) { StoreField(FLocked, Value); }
    int32_t ThGroupID() const { return FThGroupID; }
    void SetThGroupID(int32_t Value) { StoreField(FThGroupID, Value); }

    uint16_t ADCValue() const { return FADCValue; }
    void SetADCValue(uint16_t Value) { StoreChecked(FADCValue, Value, FADCLimits); }
    uint16_t DevADCValue() const { return FDevADCValue; }
    void SetDevADCValue(uint16_t Value) { StoreChecked(FDevADCValue, Value, FDevADCLimits); }
    int32_t ADCOffset() const { return FADCOffset; }
    void SetADCOffset(int32_t Value) { StoreChecked(FADCOffset, Value, FADCOffsetLimits); }
    double AmplValue() const { return FAmplValue; }
    void SetAmplValue(double Value) { StoreChecked(FAmplValue, Value, FAmplLimits); }
    uint8_t AmplValueUnitCode() const { return FAmplValueUnitCode; }
    void SetAmplValueUnitCode(uint8_t Value) { StoreField(FAmplValueUnitCode, Value); }
    const QString &AmplValueUnitStr() const { return FAmplValueUnitStr; }
    void SetAmplValueUnitStr(const QString &Value) { StoreField(FAmplValueUnitStr, Value); }
    uint16_t DistCoarse() const { return FDistCoarse; }
    void SetDistCoarse(uint16_t Value) { StoreChecked(FDistCoarse, Value, FDistCoarseLimits); }
    uint16_t WidthCoarse() const { return FWidthCoarse; }
    void SetWidthCoarse(uint16_t Value) { StoreChecked(FWidthCoarse, Value, FWidthCoarseLimits); }
    double DistValue() const { return FDistValue; }
    void SetDistValue(double Value) { StoreChecked(FDistValue, Value, FDistLimits); }
    uint8_t DistValueUnitCode() const { return FDistValueUnitCode; }
    void SetDistValueUnitCode(uint8_t Value) { StoreField(FDistValueUnitCode, Value); }
    const QString &DistValueUnitStr() const { return FDistValueUnitStr; }
    void SetDistValueUnitStr(const QString &Value) { StoreField(FDistValueUnitStr, Value); }
    double DistWidthValue() const { return FDistWidthValue; }
    void SetDistWidthValue(double Value) { StoreChecked(FDistWidthValue, Value, FDistWidthLimits); }

    THS_LIMIT_ACCESSORS(ADC_Value, FADCLimits, uint16_t)
    THS_LIMIT_ACCESSORS(DevADC_Value, FDevADCLimits, uint16_t)
    THS_LIMIT_ACCESSORS(ADC_OffsetValue, FADCOffsetLimits, int32_t)
    THS_LIMIT_ACCESSORS(AmplValue, FAmplLimits, double)
    THS_LIMIT_ACCESSORS(DistCoarseValue, FDistCoarseLimits, uint16_t)
    THS_LIMIT_ACCESSORS(WidthCoarseValue, FWidthCoarseLimits, uint16_t)
    THS_LIMIT_ACCESSORS(DistValue, FDistLimits, double)
    THS_LIMIT_ACCESSORS(DistWidthValue, FDistWidthLimits, double)

    // Whole limit pairs; the setters store each differing part as its own setter does.
    const TThLimits<uint16_t> &ADCLimits() const { return FADCLimits; }
    void SetADCLimits(const TThLimits<uint16_t> &Value) { StoreLimits(FADCLimits, Value); }
    const TThLimits<uint16_t> &DevADCLimits() const { return FDevADCLimits; }
    void SetDevADCLimits(const TThLimits<uint16_t> &Value) { StoreLimits(FDevADCLimits, Value); }
    const TThLimits<int32_t> &ADCOffsetLimits() const { return FADCOffsetLimits; }
    void SetADCOffsetLimits(const TThLimits<int32_t> &Value) { StoreLimits(FADCOffsetLimits, Value); }
    const TThLimits<double> &AmplLimits() const { return FAmplLimits; }
    void SetAmplLimits(const TThLimits<double> &Value) { StoreLimits(FAmplLimits, Value); }
    const TThLimits<uint16_t> &DistCoarseLimits() const { return FDistCoarseLimits; }
    void SetDistCoarseLimits(const TThLimits<uint16_t> &Value) { StoreLimits(FDistCoarseLimits, Value); }
    const TThLimits<uint16_t> &WidthCoarseLimits() const { return FWidthCoarseLimits; }
    void SetWidthCoarseLimits(const TThLimits<uint16_t> &Value) { StoreLimits(FWidthCoarseLimits, Value); }
    const TThLimits<double> &DistLimits() const { return FDistLimits; }
    void SetDistLimits(const TThLimits<double> &Value) { StoreLimits(FDistLimits, Value); }
    const TThLimits<double> &DistWidthLimits() const { return FDistWidthLimits; }
    void SetDistWidthLimits(const TThLimits<double> &Value) { StoreLimits(FDistWidthLimits, Value); }

protected:
    // Defaults: identifiers -1, distance unit 45 "m", every other value 0, false or
    // empty, every limit 0 and off.
    void InitValues() override;
    // Tells the collection's links (once) and then the item's own links that the item
    // goes, while it is whole.
    void FreeValues() override;
    void DoBeginUpdate() override;
    void DoEndUpdate() override;

private:
    friend class TThresholdSettingsItems;

    template <class T>
    void StoreField(T &Field, const T &Value)
    {
        if (Field == Value) // a NaN never compares equal: always stored
            return;
        Field = Value;
        Changed(false);
    }
    template <class T>
    void StoreChecked(T &Field, T Value, const TThLimits<T> &Limits)
    {
        if (Limits.Check(Value, false))
            StoreField(Field, Value);
    }
    template <class T>
    void StoreLimits(TThLimits<T> &Field, const TThLimits<T> &Value)
    {
        StoreField(Field.Max, Value.Max);
        StoreField(Field.MaxCheckOn, Value.MaxCheckOn);
        StoreField(Field.Min, Value.Min);
        StoreField(Field.MinCheckOn, Value.MinCheckOn);
    }

    TEventLinkList<TThresholdSettingsItemEventLink> FEventLinks;
    int32_t FTag = -1;
    int32_t FTSItemID = -1;
    bool FEnabled = false;
    QString FCaptionName;
    bool FModified = false;
    bool FDownloadedOk = false;
    bool FSelected = false;
    bool FLocked = false;
    uint16_t FADCValue = 0;
    uint16_t FDevADCValue = 0;
    int32_t FADCOffset = 0;
    double FAmplValue = 0;
    uint8_t FAmplValueUnitCode = 0;
    QString FAmplValueUnitStr;
    uint16_t FDistCoarse = 0;
    uint16_t FWidthCoarse = 0;
    double FDistValue = 0;
    uint8_t FDistValueUnitCode = 45;
    QString FDistValueUnitStr = QStringLiteral("m");
    double FDistWidthValue = 0;
    int32_t FThGroupID = -1;

    TThLimits<uint16_t> FADCLimits;
    TThLimits<uint16_t> FDevADCLimits;
    TThLimits<int32_t> FADCOffsetLimits;
    TThLimits<double> FAmplLimits;
    TThLimits<uint16_t> FDistCoarseLimits;
    TThLimits<uint16_t> FWidthCoarseLimits;
    TThLimits<double> FDistLimits;
    TThLimits<double> FDistWidthLimits;

    bool FValuesFreed = false;
    bool FDelNotified = false; // the collection's links were told that the item goes
};

#undef THS_LIMIT_ACCESSORS
