/*
 * Keeps what parameters of different value types share: identity, flags, value text, units,
 * display format and the owned limit, name and dependence lists. The typed value belongs to
 * derived classes, so the value methods here throw or return false. Create sets up the helpers,
 * InitValues resets the state, and DestroyParamItem tears down once, from FreeValues or the
 * destructor. A typical setter stores a differing value and calls Changed, which reaches the links
 * only outside an update; value, validity and unit changes have deliveries of their own.
 */
#include "BaseParamItem.h"

#include "DependenceSettings.h"
#include "FirmwareVersionLimits.h"
#include "Format.h"
#include "HARTValueConverter.h"
#include "UnitCodeTableComp.h"
#include "ValueLimitLists.h"
#include "ValueNameLists.h"
#include "WithinUpdate.h"

#include <utility>

// ---------------------------------------------------------------- display format

QString BuildValueDisplayFormat(uint8_t aDecimalNum, uint8_t aLeadingZeroNum, uint8_t aTrailingZeroNum)
{
    // In the format a '0' stands for a digit that is shown in any case and a '#' for one shown
    // only when needed.
    const int d = aDecimalNum;
    const int t = aTrailingZeroNum;
    QString format = QString(aLeadingZeroNum, QLatin1Char('0')) + QLatin1Char('.');
    if (t > d) {
        // More trailing zeros than decimals win: 2 decimals, 1 leading and 4 trailing zeros give
        // "0.0000".
        format += QString(t, QLatin1Char('0'));
    } else if (t < d && t > 0) {
        // Fewer trailing zeros fix the first places and leave the rest optional: 3 decimals, 1
        // leading and 1 trailing zero give "0.0##".
        format += QString(t, QLatin1Char('0')) + QString(d - t, QLatin1Char('#'));
    } else {
        // Without this zero the format would begin with the point. The settings from InitValues (3
        // decimals, no leading or trailing zeros) give "0.###".
        if (d > 0 && aLeadingZeroNum == 0)
            format.prepend(QLatin1Char('0'));
        format += QString(d, QLatin1Char('#'));
    }
    // With all three counts zero just the point is left, which is no usable number format, so the
    // text is emptied.
    if (format == QLatin1String("."))
        format.clear();
    return format;
}

QString FormatValueByDisplayFormat(double aValue, uint8_t aDecimalNum, uint8_t aLeadingZeroNum,
                                   uint8_t aTrailingZeroNum)
{
    // An Exception raised while building or applying the format ends as the text "0", so display
    // code need not handle it.
    try {
        return FormatFloat(BuildValueDisplayFormat(aDecimalNum, aLeadingZeroNum, aTrailingZeroNum), aValue,
                           TFormatSettings::Current());
    } catch (const Exception &) {
        return QStringLiteral("0");
    }
}

// ---------------------------------------------------------------- construction

TBaseParamItem::TBaseParamItem() = default;

TBaseParamItem::~TBaseParamItem()
{
    // Does nothing if FreeValues has already torn the item down. When the teardown does start
    // here, the derived parts of the object are gone, so handlers of OnBeforeDestroy can rely on
    // the base part only.
    DestroyParamItem();
}

void TBaseParamItem::Create(TMyCollection *Collection)
{
    Create(Collection, 0);
}

void TBaseParamItem::Create(TMyCollection *Collection, int32_t aParamID)
{
    // The qualified call stays in this class even where a derived class has its own three-argument
    // Create. Passing FParamType on keeps a type that was set earlier.
    TBaseParamItem::Create(Collection, aParamID, FParamType);
}

void TBaseParamItem::Create(TMyCollection *Collection, int32_t aParamID, TV3ParamValueType aParamType)
{
    // ID and type are stored before the base Create, so whatever that call sets off already sees
    // them.
    FParamID = aParamID;
    FParamType = aParamType;
    TBaseItem::Create(Collection);
    // The link list is a member and exists from the start; it stays empty until now.
    FMyDependenceSettings.reset(CreateDependenceSettings());
    // The item owns this table and the limit lists through plain pointers; DestroyParamItem
    // deletes them.
    FMyValueNameTable = new TValueNameLists(this);
    FMySelectedValueNameListIndexInTable = 0;
    FMySelectedVNLGroupIndexInTable = 0;
    // Conversion on a unit code change needs both this flag and the enabling one below, so it
    // starts switched off. The third flag additionally holds it back while an update is in
    // progress.
    FAutoValueConvertOnByUnitCode = false;
    FAutoValueConvertEnabledByUnitCode = true;
    FDisabledAutoValueConvertAtUpdateInProgress = true;
    FMyVersionLimitsList = CreateVersionLimits();
}

void TBaseParamItem::InitValues()
{
    TBaseItem::InitValues();
    // The value limit list is created on first need, so a later reset keeps the same list object
    // and only empties it.
    if (!FMyValueLimitsList)
        FMyValueLimitsList = CreateValueLimits();
    // The pointer is tested again because an overriding or changed factory may return no list.
    if (FMyValueLimitsList)
        FMyValueLimitsList->Clear();
    if (FMyVersionLimitsList)
        FMyVersionLimitsList->Clear();
    // A negative number means that none is given; GetDisplayName then returns an empty text. The
    // fields here are written directly, so the reset sends no notification for each of them.
    FParamNumberID = -1;
    FParamSegmentTypeID = pst_NotDefined;
    FRealParamTypeValue = ptype_Float;
    FParamGroup = pt_Normal;
    FCaption.clear();
    FEnabled = true;
    FUsed = false;
    FChecked = false;
    FUplDwlChecked = false;
    FSecurityLevel = ParamSecurity_ReadAccess;
    FAttribute = -1;
    FDisabledWrongValueAssigment = false;
    FValueInStrMaxLength = 0;
    FValueInStr.clear();
    FValueInStrFromOut.clear();
    FValueUnit.clear();
    FDefaultValueUnit.clear();
    FSavedValueUnit.clear();
    FValueUnitCode = 0;
    FDefaultValueCode = 0;
    FSavedValueUnitCode = 0;
    FVisibleValueUnit = true;
    FValueDecimalNum = 3;
    FValueLeadingZeroNum = 0;
    FValueTrailingZeroNum = 0;
    FValueInDateTimeModeOn = false;
    FValueChangedAtLastAssignment = false;
    FExcludedOnLastChangedTime = false;
    FSelected = false;
    // The base item has just cleared its valid flag: keep both flags in step.
    FValueValid = FValueOkValid;
    // The starting state goes through the setters, so a flag that differs is still reported, but
    // inside one update, where Changed does not reach the links step by step.
    // SetValueValidInternal returns early on an equal flag, which is why both valid flags had to
    // agree first.
    WithinUpdate(*this, [this] {
        SetValueValidInternal(true);
        SetChanged(false);
        SetValueInsecure(false);
    });
}

void TBaseParamItem::FreeValues()
{
    // The links are told before the base class frees its values, so their handlers still find
    // them.
    DestroyParamItem();
    TBaseItem::FreeValues();
}

void TBaseParamItem::DestroyParamItem()
{
    if (FParamItemDestroyed)
        return;
    // Set before any handler runs: a handler that leads back here returns at once, and
    // ValueLimitsChanged and VersionLimitsChanged ignore reports from lists that are being
    // deleted.
    FParamItemDestroyed = true;
    // Every link registered now hears of the end exactly once, whatever the others
    // do in their handlers; a failing handler must not stop the destruction.
    FEventLinkList.ForEach([this](TParamItemEventLink *link) {
        // The callback is held as a copy, so it stays intact even if its handler changes the link
        // or removes it.
        const TNotifyEvent callback = link->OnBeforeDestroy();
        if (!callback)
            return;
        try {
            callback(this);
        } catch (...) {
        }
    });
    // The link list goes before the helpers, so the handlers above ran while limits, names and
    // dependences still existed.
    FEventLinkList.Free();
    FMyDependenceSettings.reset();
    // The member becomes null before the delete runs, so code reached from the list's destructor
    // meets a null pointer and not a half-destroyed object.
    delete std::exchange(FMyValueNameTable, nullptr);
    delete std::exchange(FMyValueLimitsList, nullptr);
    delete std::exchange(FMyVersionLimitsList, nullptr);
}

TBaseParamItem *CreateParamItemOfClass(const TMyCollectionItemClass &ItemClass, TMyCollection *Collection,
                                       int32_t aParamID)
{
    // The new object is owned here until it is fully created: a class that is no parameter item,
    // or an exception from Create, deletes it again.
    std::unique_ptr<TMyCollectionItem> instance(ItemClass.NewInstance());
    auto *item = dynamic_cast<TBaseParamItem *>(instance.get());
    if (!item)
        return nullptr;
    item->Create(Collection, aParamID);
    // Ownership is given up only after Create has returned, from where on the item must be freed
    // by others.
    instance.release();
    return item;
}

// ---------------------------------------------------------------- assignment and name

void TBaseParamItem::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TBaseParamItem *>(Dest);
    if (!dest) {
        TBaseItem::AssignTo(Dest);
        return;
    }
    if (dest == this)
        return; // the lists would be emptied while copied onto themselves
    // The fields are written directly, not through setters, so the destination sends no report for
    // each field while it is only half copied.
    dest->FParamID = FParamID;
    // A destination whose type is fixed keeps its own type and takes over the remaining settings.
    if (!dest->ValueTypeFixed())
        dest->FParamType = FParamType;
    dest->FParamNumberID = FParamNumberID;
    dest->FParamSegmentTypeID = FParamSegmentTypeID;
    dest->FRealParamTypeValue = FRealParamTypeValue;
    dest->FParamGroup = FParamGroup;
    dest->FCaption = FCaption;
    dest->FEnabled = FEnabled;
    dest->FUsed = FUsed;
    dest->FChecked = FChecked;
    dest->FUplDwlChecked = FUplDwlChecked;
    dest->FSecurityLevel = FSecurityLevel;
    dest->FAttribute = FAttribute;
    dest->FDisabledWrongValueAssigment = FDisabledWrongValueAssigment;
    dest->FAutoValueConvertOnByUnitCode = FAutoValueConvertOnByUnitCode;
    dest->FAutoValueConvertEnabledByUnitCode = FAutoValueConvertEnabledByUnitCode;
    dest->FDisabledAutoValueConvertAtUpdateInProgress = FDisabledAutoValueConvertAtUpdateInProgress;
    dest->FValueInStrMaxLength = FValueInStrMaxLength;
    dest->FValueInStr = ValueInStr();
    // This takes the text as shown, not the raw field: for a number type, "1.5" is copied as "1,5"
    // when the current decimal separator is a comma.
    dest->FValueInStrFromOut = ValueInString();
    dest->FValueUnit = ValueUnit();
    dest->FValueUnitCode = ValueUnitCode();
    dest->FDefaultValueUnit = FDefaultValueUnit;
    dest->FDefaultValueCode = FDefaultValueCode;
    dest->FSavedValueUnit = FSavedValueUnit;
    dest->FSavedValueUnitCode = FSavedValueUnitCode;
    dest->FVisibleValueUnit = FVisibleValueUnit;
    dest->FValueDecimalNum = FValueDecimalNum;
    dest->FValueLeadingZeroNum = FValueLeadingZeroNum;
    dest->FValueTrailingZeroNum = FValueTrailingZeroNum;
    dest->FValueChangedAtLastAssignment = FValueChangedAtLastAssignment;
    dest->FExcludedOnLastChangedTime = FExcludedOnLastChangedTime;
    dest->FSelected = FSelected;

    // Each helper is copied only where both sides have one; otherwise the destination keeps what
    // it has. The contents are copied, so both items go on owning separate objects.
    if (FMyDependenceSettings && dest->FMyDependenceSettings)
        FMyDependenceSettings->AssignDependenceSettingsTo(dest->FMyDependenceSettings.get());
    if (FMyValueNameTable && dest->FMyValueNameTable)
        dest->FMyValueNameTable->Assign(FMyValueNameTable);
    if (FMyValueLimitsList && dest->FMyValueLimitsList)
        dest->FMyValueLimitsList->Assign(FMyValueLimitsList);
    if (FMyVersionLimitsList && dest->FMyVersionLimitsList)
        dest->FMyVersionLimitsList->Assign(FMyVersionLimitsList);

    // The selection follows the name table, because the indexes refer to the lists just copied.
    dest->FMySelectedValueNameListIndexInTable = FMySelectedValueNameListIndexInTable;
    dest->FMySelectedVNLGroupIndexInTable = FMySelectedVNLGroupIndexInTable;
    dest->FVisualGroupTag = FVisualGroupTag;
    // The state flags come after the limits: a check that the copied limits set off on the
    // destination cannot leave its own result in these fields.
    dest->FValueValid = FValueValid;
    dest->FChanged = FChanged;
    dest->FValueInsecure = FValueInsecure;
    // Both converters are shared: only the pointers are copied, and neither item deletes them.
    dest->FMyUnitCodeToUnitConverter = FMyUnitCodeToUnitConverter;
    dest->FMyValueConverter = FMyValueConverter;
    dest->FAutoValueUnitByValueUnitCodeOn = FAutoValueUnitByValueUnitCodeOn;
    dest->FValueInDateTimeModeOn = FValueInDateTimeModeOn;

    TBaseItem::AssignTo(Dest);
    // The copy binds the destination's dependences; they act on the destination.
    dest->RefreshDependenceParamsValues();
}

QString TBaseParamItem::GetDisplayName() const
{
    if (FParamNumberID < 0)
        return QString();
    // The invariant settings keep the name the same under different regional settings.
    const TFormatSettings &fs = TFormatSettings::Invariant();
    switch (FParamSegmentTypeID) {
    case pst_SegmentedA:
    case pst_SegmentedB:
    case pst_SegmentedC:
    case pst_SegmentedD: {
        // The letter is the distance from pst_SegmentedA, so the four segment values must stay
        // consecutive and in order. Segment C has distance 2, and number 5 with caption Flow and
        // ID 12 gives "P05_C_Flow (PID=12)".
        const QChar letter = QLatin1Char(char('A' + (FParamSegmentTypeID - pst_SegmentedA)));
        return Format(QStringLiteral("P%0.2d_%s_%s (PID=%d)"), {FParamNumberID, letter, FCaption, FParamID}, fs);
    }
    default:
        return Format(QStringLiteral("P%0.2d_%s (PID=%d)"), {FParamNumberID, FCaption, FParamID}, fs);
    }
}

// ---------------------------------------------------------------- notifications

void TBaseParamItem::Changed(bool AllItems)
{
    TBaseItem::Changed(AllItems);
    // During an update the links are not told of single changes; the base class has been informed
    // in either case.
    if (FUpdateCount == 0)
        FEventLinkList.Deliver(&TBaseEventLink::OnChanged, static_cast<QObject *>(this));
}

void TBaseParamItem::ValueChanged()
{
    // A value set is a value known; the report at the end of an update repeats a set
    // that already cleared the mark, and must not clear one set after it.
    if (!ReportingUpdate())
        FValueNotRead = false;
    TBaseItem::ValueChanged();
    // Unlike Changed, this delivery does not look at FUpdateCount, so links may hear of a value in
    // the middle of an update.
    FEventLinkList.Deliver(&TBaseItemEventLink::OnValueChanged, static_cast<QObject *>(this));
}

void TBaseParamItem::ValidChanged()
{
    TBaseItem::ValidChanged();
    FEventLinkList.Deliver(&TBaseItemEventLink::OnValidChanged, static_cast<QObject *>(this));
}

void TBaseParamItem::DoBeginUpdate()
{
    FEventLinkList.Deliver(&TBaseEventLink::OnBeginUpdate, static_cast<QObject *>(this));
}

void TBaseParamItem::DoEndUpdate()
{
    FEventLinkList.Deliver(&TBaseEventLink::OnEndUpdate, static_cast<QObject *>(this));
}

void TBaseParamItem::RegisterLink(TParamItemEventLink *aParamItemEventLink)
{
    FEventLinkList.Register(aParamItemEventLink);
}

void TBaseParamItem::UnRegisterLink(TParamItemEventLink *aParamItemEventLink)
{
    FEventLinkList.Unregister(aParamItemEventLink);
}

void TBaseParamItem::NotifyLinksValueChanged()
{
    // Informs the links alone: the base class's ValueChanged does not run and the not-read mark
    // stays as it is.
    FEventLinkList.Deliver(&TBaseItemEventLink::OnValueChanged, static_cast<QObject *>(this));
}

void TBaseParamItem::NotifyValueUnitChanged()
{
    // Sent without regard to a running update, so a handler must cope with other fields that are
    // still about to change.
    FEventLinkList.Deliver(&TParamItemEventLink::OnValueUnitChanged, static_cast<QObject *>(this));
}

// ---------------------------------------------------------------- simple setters

void TBaseParamItem::SetParameterNumberID(int32_t Value)
{
    // The test for an equal value, repeated in the setters below, avoids needless reports and ends
    // the loop when a handler writes the same value back.
    if (Value == FParamNumberID)
        return;
    FParamNumberID = Value;
    Changed(false);
}

void TBaseParamItem::SetParameterSegmentedType(TParamSegmentedType Value)
{
    if (Value == FParamSegmentTypeID)
        return;
    FParamSegmentTypeID = Value;
    Changed(false);
}

void TBaseParamItem::SetParamGroup(TParamItemGroupType Value)
{
    if (Value == FParamGroup)
        return;
    FParamGroup = Value;
    Changed(false);
}

void TBaseParamItem::SetCaption(const QString &Value)
{
    if (Value == FCaption)
        return;
    FCaption = Value;
    Changed(false);
}

void TBaseParamItem::SetUsed(bool Value)
{
    if (Value == FUsed)
        return;
    FUsed = Value;
    Changed(false);
}

void TBaseParamItem::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    Changed(false);
    // Sent after the general report and also during an update, when Changed holds its own delivery
    // back.
    FEventLinkList.Deliver(&TBaseEventLink::OnEnabledChanged, static_cast<QObject *>(this));
}

void TBaseParamItem::SetChecked(bool Value)
{
    if (Value == FChecked)
        return;
    FChecked = Value;
    Changed(false);
}

void TBaseParamItem::SetUplDwnChecked(bool Value)
{
    if (Value == FUplDwlChecked)
        return;
    FUplDwlChecked = Value;
    Changed(false);
}

void TBaseParamItem::SetSelected(bool Value)
{
    if (Value == FSelected)
        return;
    FSelected = Value;
    Changed(false);
    // The collection hears of the selection before the links do, so it can bring its own state up
    // to date first. An item without a collection, or in one lacking this interface, skips the
    // step.
    if (auto *items = dynamic_cast<TParamItemCollectionIntf *>(Collection()))
        items->ParamItemSelectedChanged(this);
    FEventLinkList.Deliver(&TParamItemEventLink::OnSelectedChanged, static_cast<QObject *>(this));
}

void TBaseParamItem::SetAttribute(int32_t Value)
{
    if (Value == FAttribute)
        return;
    FAttribute = Value;
    Changed(false);
}

void TBaseParamItem::SetChanged(bool Value)
{
    if (Value == FChanged)
        return;
    FChanged = Value;
    Changed(false);
}

void TBaseParamItem::SetValueInsecure(bool Value)
{
    if (Value == FValueInsecure)
        return;
    FValueInsecure = Value;
    Changed(false);
}

void TBaseParamItem::SetValueNotRead(bool Value)
{
    if (Value == FValueNotRead)
        return;
    FValueNotRead = Value;
    Changed(false);
}

void TBaseParamItem::SetDisabledWrongValueAssigment(bool Value)
{
    if (Value == FDisabledWrongValueAssigment)
        return;
    FDisabledWrongValueAssigment = Value;
    // Switching the flag on checks the present value at once; Changed is called here only when
    // that check returns false.
    if (Value && !CheckValueState())
        Changed(false);
}

void TBaseParamItem::SetValueValidInternal(bool Value)
{
    if (Value == FValueValid)
        return;
    // The item's own flag is set before the base flag, so code reached through SetValueOkValid
    // already sees the new state.
    FValueValid = Value;
    SetValueOkValid(Value);
}

void TBaseParamItem::SetDecimalNum(uint8_t Value)
{
    // Accepted are 0 to 6 decimals; a larger number is ignored without an error, so 7 leaves the
    // previous setting in force.
    if (Value > 6 || Value == FValueDecimalNum)
        return;
    FValueDecimalNum = Value;
    Changed(false);
}

void TBaseParamItem::SetLeadingZeroNum(uint8_t Value)
{
    if (Value == FValueLeadingZeroNum)
        return;
    FValueLeadingZeroNum = Value;
    Changed(false);
}

void TBaseParamItem::SetTrailingZeroNum(uint8_t Value)
{
    if (Value == FValueTrailingZeroNum)
        return;
    FValueTrailingZeroNum = Value;
    Changed(false);
}

void TBaseParamItem::SetValueInDateTimeModeOn(bool Value)
{
    // Date and time mode exists for float parameters only; for other types the request has no
    // effect.
    if (FParamType != pvt_Float || Value == FValueInDateTimeModeOn)
        return;
    FValueInDateTimeModeOn = Value;
    Changed(false);
}

void TBaseParamItem::SetStrMaxLength(uint16_t Value)
{
    if (Value == FValueInStrMaxLength)
        return;
    FValueInStrMaxLength = Value;
    // A maximum of 0 means no limit. With a maximum of 4, a text of ten characters keeps its first
    // four, and since this alters the value it is reported as a value change, not as a mere
    // setting.
    if (FParamType == pvt_String && Value > 0 && FValueInStr.size() > Value) {
        FValueInStr.truncate(Value);
        ValueChanged();
    } else {
        Changed(false);
    }
}

void TBaseParamItem::SetLen(uint16_t aLength)
{
    if (FParamType != pvt_String)
        return;
    // Brings the text to exactly the given length: longer text is cut, shorter text is filled up
    // with blanks on the right, so "AB" set to length 4 gets two blanks. This happens without a
    // notification.
    if (FValueInStr.size() > aLength)
        FValueInStr.truncate(aLength);
    else
        FValueInStr = FValueInStr.leftJustified(aLength, QLatin1Char(' '));
}

// ---------------------------------------------------------------- value text

bool TBaseParamItem::AssignValueInStr(const QString &Value)
{
    if (Value == FValueInStr)
        return false;
    FValueInStr = Value;
    // This copy keeps the text as it was given, while FValueInStr may be shortened just below.
    FValueInStrFromOut = Value;
    if (FParamType == pvt_String && FValueInStrMaxLength > 0) {
        if (FValueInStr.size() > FValueInStrMaxLength)
            FValueInStr.truncate(FValueInStrMaxLength);
        // The check precedes ValueChanged, so handlers that read the validity find it matching the
        // new text.
        CheckValueState();
    }
    ValueChanged();
    return true;
}

void TBaseParamItem::SetValueInStr(const QString &Value)
{
    if (FParamType == pvt_String) {
        AssignValueInStr(Value);
        return;
    }
    double number = 0;
    // A text that is no number under the current format settings is dropped and the value stays as
    // it was.
    if (!TryStrToFloat(Value, number, TFormatSettings::Current()))
        return;
    // The entered spelling is kept only when the number was accepted, and it is stored afterwards
    // so that it replaces any text the assignment produced; "1.50" then stays "1.50".
    if (SetValueAsFloat(number))
        FValueInStrFromOut = Value;
}

QString TBaseParamItem::ValueInString() const
{
    if (FParamType == pvt_String)
        return ValueInStr();
    // Works on a copy, so the stored text keeps its point. Only the first point is exchanged:
    // "1.5" reads "1,5" with a comma as separator.
    QString text = FValueInStrFromOut;
    const QChar separator = TFormatSettings::Current().DecimalSeparator;
    if (separator != QLatin1Char('.')) {
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        if (dot >= 0)
            text[dot] = separator;
    }
    return text;
}

QString TBaseParamItem::FormatByDisplayFormat(double Value) const
{
    return FormatValueByDisplayFormat(Value, FValueDecimalNum, FValueLeadingZeroNum, FValueTrailingZeroNum);
}

// ---------------------------------------------------------------- units

QString TBaseParamItem::GetValueUnit() const
{
    // Hiding affects only what is returned; the stored unit remains and shows again once it is
    // made visible.
    return FVisibleValueUnit ? FValueUnit : QString();
}

void TBaseParamItem::SetValueUnit(const QString &Value)
{
    // While the unit text follows the unit code, a text set by hand is ignored, as it could
    // contradict the code.
    if (Value == FValueUnit || FAutoValueUnitByValueUnitCodeOn)
        return;
    FValueUnit = Value;
    Changed(false);
    NotifyValueUnitChanged();
}

void TBaseParamItem::SetValueUnitCode(uint8_t Value)
{
    // An unchanged code normally ends the call. With automatic unit text and an active unit
    // dependence it goes on, so that the text is looked up and the links are told again, but
    // without a conversion.
    const bool sameCode = Value == FValueUnitCode;
    if (sameCode &&
        !(FAutoValueUnitByValueUnitCodeOn && FMyDependenceSettings && FMyDependenceSettings->IsUnitDependenceActive()))
        return;
    const uint8_t oldCode = FValueUnitCode;
    // Four conditions must hold: a different code, both conversion flags set, and either no update
    // in progress or the flag that forbids converting during one switched off.
    const bool convert = !sameCode && FAutoValueConvertOnByUnitCode && FAutoValueConvertEnabledByUnitCode &&
                         (!FDisabledAutoValueConvertAtUpdateInProgress || !UpdateInProgress());
    // The new code is in place before the converted value is assigned, so the
    // limits judge the value in the unit it is now given in.
    FValueUnitCode = Value;
    bool converted = false;
    if (convert && FParamType != pvt_String && FMyValueConverter) {
        double value = 0;
        double newValue = 0;
        // The number is still in the old unit here, hence the saved oldCode. If the value cannot
        // be read or the converter knows no way between the codes, the number stays and simply
        // counts in the new unit.
        if (GetValueAsFloat(value) && FMyValueConverter->ConvertValueByUnitCode(value, oldCode, Value, newValue))
            converted = SetValueAsFloat(newValue);
    }
    // The unit text is settled before the notifications below, so a handler of OnValueUnitChanged
    // reads a value, code and text that belong together.
    if (FAutoValueUnitByValueUnitCodeOn && FMyUnitCodeToUnitConverter)
        FValueUnit = FMyUnitCodeToUnitConverter->GetUnitStrByUnitCode(Value);
    Changed(false);
    NotifyValueUnitChanged();
    // Only a converted value is judged once more, now that number, code and text are all in place.
    if (converted)
        CheckValueState();
}

void TBaseParamItem::SetDefaultValueUnit(const QString &Value)
{
    if (Value == FDefaultValueUnit)
        return;
    FDefaultValueUnit = Value;
    Changed(false);
}

void TBaseParamItem::SetDefaultValueUnitCode(uint8_t Value)
{
    if (Value == FDefaultValueCode)
        return;
    FDefaultValueCode = Value;
    // In automatic mode the text follows the code; without a table the previous text stays. The
    // default value itself is not converted.
    if (FAutoValueUnitByValueUnitCodeOn && FMyUnitCodeToUnitConverter)
        FDefaultValueUnit = FMyUnitCodeToUnitConverter->GetUnitStrByUnitCode(Value);
    Changed(false);
}

void TBaseParamItem::SetSavedValueUnit(const QString &Value)
{
    if (Value == FSavedValueUnit)
        return;
    FSavedValueUnit = Value;
    Changed(false);
}

void TBaseParamItem::SetSavedValueUnitCode(uint8_t Value)
{
    if (Value == FSavedValueUnitCode)
        return;
    FSavedValueUnitCode = Value;
    // As for the default unit, the code brings its text along but leaves the saved number alone.
    if (FAutoValueUnitByValueUnitCodeOn && FMyUnitCodeToUnitConverter)
        FSavedValueUnit = FMyUnitCodeToUnitConverter->GetUnitStrByUnitCode(Value);
    Changed(false);
}

void TBaseParamItem::SetValueUnitVisible(bool Value)
{
    if (Value == FVisibleValueUnit)
        return;
    FVisibleValueUnit = Value;
    Changed(false);
}

void TBaseParamItem::SetAutoValueUnitByValueUnitCodeOn(bool Value)
{
    if (Value == FAutoValueUnitByValueUnitCodeOn)
        return;
    FAutoValueUnitByValueUnitCodeOn = Value;
    // Switching off keeps the last text, which can then be edited through SetValueUnit. Switching
    // on without a table changes nothing until a code is set with a table present.
    if (!Value || !FMyUnitCodeToUnitConverter)
        return;
    const QString unit = FMyUnitCodeToUnitConverter->GetUnitStrByUnitCode(FValueUnitCode);
    // The links are told only if the looked-up text really differs from the present one.
    if (unit == FValueUnit)
        return;
    FValueUnit = unit;
    Changed(false);
    NotifyValueUnitChanged();
}

void TBaseParamItem::SetUnitCodeTableComp(TCustomUnitCodeTableComp *Value)
{
    // The table is borrowed, not owned, and must outlive its use here. Setting it does not refresh
    // a unit text already stored.
    FMyUnitCodeToUnitConverter = Value;
}

void TBaseParamItem::SetValueConverterComp(THARTValueConverter *Value)
{
    // This pointer is borrowed too; with null, SetValueUnitCode changes the code and leaves the
    // number unconverted.
    FMyValueConverter = Value;
}

// ---------------------------------------------------------------- whole-value operations

void TBaseParamItem::SetValueToDefaultWithUnit()
{
    // The value comes first and the unit code later, all in one update. With
    // FDisabledAutoValueConvertAtUpdateInProgress set, the code change then does not convert the
    // default number, which already belongs to the default unit.
    WithinUpdate(*this, [this] {
        SetValueToDefault();
        // This takes effect only while the unit text is set by hand; in automatic mode the text
        // comes with the code in the next step.
        SetValueUnit(FDefaultValueUnit);
        SetValueUnitCode(FDefaultValueCode);
        CheckValueState();
    });
}

void TBaseParamItem::SetValueToSavedWithUnit()
{
    // Works like the return to the default: the update keeps the saved number from being converted
    // when the saved unit code is put back.
    WithinUpdate(*this, [this] {
        SetValueToSaved();
        SetValueUnit(FSavedValueUnit);
        SetValueUnitCode(FSavedValueUnitCode);
        CheckValueState();
    });
}

void TBaseParamItem::SetValueOkSavedWithUnit()
{
    WithinUpdate(*this, [this] {
        SetValueOkSaved();
        // Text before code: in automatic mode a differing code then replaces this text with the
        // one from the table.
        SetSavedValueUnit(FValueUnit);
        SetSavedValueUnitCode(ValueUnitCode());
        CheckValueState();
    });
}

void TBaseParamItem::SetValueToFirstLimitOkValueWithUnit()
{
    // Stops the item from correcting its value while FRealParamItem is itself in the middle of a
    // value change.
    if (FRealParamItem && FRealParamItem->ValueChangeingProgress())
        return;
    // If the limits offer no value, the saved one is restored. That path makes its own check and
    // opens a nested update, so CheckValueState is called here only after success.
    WithinUpdate(*this, [this] {
        if (SetValueToFirstLimitOkValue())
            CheckValueState();
        else
            SetValueToSavedWithUnit();
    });
}

// ---------------------------------------------------------------- value-specific (abstract here)

bool TBaseParamItem::CheckValueState()
{
    // Derived classes must supply this check; throwing makes a missing override show up at the
    // first call.
    throw EAbstractError();
}

void TBaseParamItem::CheckValueStateOnLimits()
{
    throw EAbstractError();
}

bool TBaseParamItem::GetValueAsFloat(double &Value) const
{
    // Returns false instead of throwing, because callers take that as "no number":
    // SetValueUnitCode then skips the conversion and the name lookups find nothing.
    return false;
}

bool TBaseParamItem::SetValueAsFloat(double Value)
{
    // False means not accepted, so SetValueInStr does not keep the entered text.
    return false;
}

void TBaseParamItem::SetValueToSaved()
{
    throw EAbstractError();
}

void TBaseParamItem::SetValueToDefault()
{
    throw EAbstractError();
}

void TBaseParamItem::SetValueOkSaved()
{
    throw EAbstractError();
}

bool TBaseParamItem::SetValueToFirstLimitOkValue()
{
    throw EAbstractError();
}

void TBaseParamItem::SetValueToLast()
{
    throw EAbstractError();
}

TBaseMaxMinEqLimitItems *TBaseParamItem::CreateValueLimits()
{
    // A plain base list matches none of the typed casts in NewValueIsPossibleAssignIn, so there it
    // restricts nothing; typed items need a typed list.
    return new TBaseMaxMinEqLimitItems(this);
}

TVersionLimitMaxMinEqItems *TBaseParamItem::CreateVersionLimits()
{
    return new TVersionLimitMaxMinEqItems(this);
}

// ---------------------------------------------------------------- checks

bool TBaseParamItem::NewValueIsPossibleAssignIn(double new_value)
{
    // The limits are judged under the item's current unit code, so the number must be given in
    // that unit. An item without a limit list of the fitting type accepts any number.
    switch (FParamType) {
    case pvt_Float:
        if (auto *limits = dynamic_cast<TFloatParamMaxMinEqLimitItems *>(FMyValueLimitsList))
            return limits->IsValueInLimits(ValueUnitCode(), new_value);
        return true;
    case pvt_Integer:
        // The number is brought into the integer range first, so the limits judge what an integer
        // parameter could hold and not the fraction.
        if (auto *limits = dynamic_cast<TIntegerParamMaxMinEqLimitItems *>(FMyValueLimitsList))
            return limits->IsValueInLimits(LimitTruncToInt32(new_value), ValueUnitCode());
        return true;
    case pvt_Byte:
        if (auto *limits = dynamic_cast<TByteParamMaxMinEqLimitItems *>(FMyValueLimitsList))
            return limits->IsValueInLimits(LimitTruncToByte(new_value), ValueUnitCode());
        return true;
    case pvt_String:
        // For a text parameter the number is judged in the form it would have as text under the
        // current format settings.
        if (auto *limits = dynamic_cast<TStringParamMaxMinEqLimitItems *>(FMyValueLimitsList))
            return limits->IsValueInLimits(FloatToStr(new_value, TFormatSettings::Current()));
        return true;
    }
    return true;
}

bool TBaseParamItem::NewValueIsPossibleAssignIn(float new_value)
{
    // Widening is exact: a double holds every float, int32_t and uint8_t value, so these overloads
    // lose nothing by sharing one check.
    return NewValueIsPossibleAssignIn(double(new_value));
}

bool TBaseParamItem::NewValueIsPossibleAssignIn(int32_t new_value)
{
    return NewValueIsPossibleAssignIn(double(new_value));
}

bool TBaseParamItem::NewValueIsPossibleAssignIn(uint8_t new_value)
{
    return NewValueIsPossibleAssignIn(double(new_value));
}

bool TBaseParamItem::NewValueIsPossibleAssignIn(const QString &new_value)
{
    switch (FParamType) {
    case pvt_Float: {
        double number = 0;
        // A text that cannot be read as a number is refused even where no limits exist.
        if (!TryStrToFloat(new_value, number, TFormatSettings::Current()))
            return false;
        return NewValueIsPossibleAssignIn(number);
    }
    case pvt_Integer:
    case pvt_Byte: {
        int32_t number = 0;
        // Integer and byte parameters need a whole number as text, so "1.5" is refused here,
        // although the overload for double would first cut a number down.
        if (!TryStrToInt(new_value, number))
            return false;
        return NewValueIsPossibleAssignIn(number);
    }
    case pvt_String:
        if (auto *limits = dynamic_cast<TStringParamMaxMinEqLimitItems *>(FMyValueLimitsList))
            return limits->IsValueInLimits(new_value);
        return true;
    }
    return true;
}

bool TBaseParamItem::IsVersionVisibleMe(uint32_t aVersion) const
{
    // Without a version list there is no restriction, and the item counts as visible in any
    // version.
    return !FMyVersionLimitsList || FMyVersionLimitsList->IsValueInLimitsUseable(aVersion);
}

bool TBaseParamItem::IsVersionEditableMe(uint32_t aVersion) const
{
    return !FMyVersionLimitsList || FMyVersionLimitsList->IsValueInLimitsEditable(aVersion);
}

bool TBaseParamItem::IsVersionEditAndVisibleMe(uint32_t aVersion) const
{
    return IsVersionVisibleMe(aVersion) && IsVersionEditableMe(aVersion);
}

// ---------------------------------------------------------------- limits owner

bool TBaseParamItem::IsValueLimitsDependenceModeOn() const
{
    // Also false before Create has made the settings and after the teardown has released them.
    return FMyDependenceSettings && FMyDependenceSettings->IsValueLimitsDependenceModeOn();
}

void TBaseParamItem::ValueLimitsChanged()
{
    // The limit lists are deleted during the teardown. A report from them must not start a check
    // then: within the destructor it would end in this class's own version, which throws.
    if (FParamItemDestroyed)
        return;
    CheckValueStateOnLimits();
}

void TBaseParamItem::VersionLimitsChanged()
{
    if (FParamItemDestroyed)
        return;
    // Changed limits matter to the display only if at least one version check is switched on.
    if (FMyVersionLimitsList && FMyVersionLimitsList->IsAnyCheckOn())
        Changed(false);
}

// ---------------------------------------------------------------- value name table

void TBaseParamItem::SetValueNameListsTable(TValueNameLists *Value)
{
    // The contents are copied into the item's own table and the caller keeps the object passed in.
    // Null and the item's own table are ignored.
    if (Value && FMyValueNameTable && Value != FMyValueNameTable)
        FMyValueNameTable->Assign(Value);
}

void TBaseParamItem::SetSelectedValueNameListIndex(int32_t Value)
{
    if (Value == FMySelectedValueNameListIndexInTable)
        return;
    FMySelectedValueNameListIndexInTable = Value;
    Changed(false);
}

void TBaseParamItem::SetSelectedValueNameListGroupIndex(int32_t Value)
{
    if (Value == FMySelectedVNLGroupIndexInTable)
        return;
    FMySelectedVNLGroupIndexInTable = Value;
    Changed(false);
}

TValueNameListsItem *TBaseParamItem::SelectedValueNameListsItem() const
{
    if (!FMyValueNameTable)
        return nullptr;
    // The group must be chosen before it is asked for. This changes the table's selection even
    // though the method is const, which affects only this item because the table is its own.
    FMyValueNameTable->SetSelectedGroupID(FMySelectedVNLGroupIndexInTable);
    TSelectedGroupsListsItems *group = FMyValueNameTable->SelectedGroupListsItems();
    return group ? group->GetItem(FMySelectedValueNameListIndexInTable) : nullptr;
}

TValueNameList *TBaseParamItem::SelectedValueNameList() const
{
    TValueNameListsItem *holder = SelectedValueNameListsItem();
    // Null is passed along the whole chain, so a missing table, group or list ends in an empty
    // name or a zero code and not in an error.
    return holder ? holder->ValueNameList() : nullptr;
}

QString TBaseParamItem::GetNameFromSelectedVNListByValue(int32_t aValue) const
{
    TValueNameList *list = SelectedValueNameList();
    TValueNameListItem *entry = list ? list->GetItemByValue(aValue) : nullptr;
    return entry ? entry->Caption() : QString();
}

uint16_t TBaseParamItem::GetCodeFromSelectedVNListByValue(int32_t aValue) const
{
    TValueNameList *list = SelectedValueNameList();
    TValueNameListItem *entry = list ? list->GetItemByValue(aValue) : nullptr;
    // Zero stands for no entry, so it cannot be told from an entry whose code is 0. Only the low
    // 16 bits of a code are kept: 65537 would give 1.
    return entry ? uint16_t(entry->Code()) : 0;
}

QString TBaseParamItem::GetNameFromSelectedVNListBySelfValue() const
{
    double value = 0;
    // Text parameters are left out before the value is read, since the lists are searched by
    // number.
    if (FParamType == pvt_String || !GetValueAsFloat(value))
        return QString();
    return GetNameFromSelectedVNListByValue(LimitTruncToInt32(value));
}

uint16_t TBaseParamItem::GetCodeFromSelectedVNListBySelfValue() const
{
    double value = 0;
    if (FParamType == pvt_String || !GetValueAsFloat(value))
        return 0;
    return GetCodeFromSelectedVNListByValue(LimitTruncToInt32(value));
}

// ---------------------------------------------------------------- dependences

void TBaseParamItem::ReBuildDepencenceSettings()
{
    if (!FMyDependenceSettings)
        return;
    // The dependences refer to other items of the collection, so without a collection that offers
    // this interface the settings remain as they are.
    if (auto *items = dynamic_cast<TParamItemCollectionIntf *>(Collection()))
        FMyDependenceSettings->ReBuild(*items);
}

void TBaseParamItem::RefreshDependenceParamsValues()
{
    if (FMyDependenceSettings)
        FMyDependenceSettings->RefreshAll();
}

bool TBaseParamItem::CallMySpecValueConvertFunction(TBaseParamItem *aDepParamItem,
                                                    TDependenceValueWhichValueSettings aWhichValueSettings)
{
    // False when no function is set; otherwise the function's own result is passed on, so a caller
    // cannot tell a missing function from one that declined.
    if (!FMySpecValueConvertFunction)
        return false;
    return FMySpecValueConvertFunction(this, aDepParamItem, aWhichValueSettings);
}

TParamItemDependenceSettingsIntf *TBaseParamItem::CreateDependenceSettings()
{
    // The result goes into FMyDependenceSettings in Create, which owns it until DestroyParamItem
    // releases it.
    return NewParamItemDependenceSettings(this);
}
