/*
 * Joins up to four parameter items into one device parameter: a plain layout uses slot 0, a
 * segmented one spreads decimal digits over slots 0 to 3. A write runs inside an update that also
 * opens the attached sub-items, is split into digits where the layout is segmented, and goes to
 * the sub-items' own setters; reads combine the sub-items into one number, text or state. Slots
 * refer to sub-items without owning them, while SetParameter and SetSegment also set the
 * sub-item's link back. The collection finds device parameters by number, makes one when a
 * sub-item needs it and can delete it once its slots are empty. Change calls may run observers
 * that destroy items, so code that goes on afterwards holds guarded pointers or locals.
 */
#include "RealParamItems.h"

#include "DependenceValueTransfer.h"
#include "Format.h"
#include "TypedParamItems.h"
#include "WithinUpdate.h"

#include <memory>

namespace {

// Weight of each position in the value of a segmented layout (0: not part of it).
constexpr std::array<int64_t, 4> SegmentWeights(TRParamType aType)
{
    switch (aType) {
    case ptype_Segmented:
        return {1, 10, 100, 1000};
    // Slot 0 holds two digits here, so the next one weighs 100 and slot 1 takes no part: A 34 and
    // C 12 read 34 + 12 * 100 = 1234.
    case ptype_Segmented_DC_BA:
        return {1, 0, 100, 0};
    // Slot 0 again holds two digits, C and D one each: A 34, C 2 and D 1 read 34 + 200 + 1000 =
    // 1234.
    case ptype_Segmented_D_C_BA:
        return {1, 0, 100, 1000};
    default:
        return {0, 0, 0, 0};
    }
}

bool ValidPosition(int32_t aPosition)
{
    return aPosition >= 0 && aPosition <= 3;
}

// The key is the address of the TMyCollectionItem base, used for comparison only. Both sides must
// go through this same base, because pointers to different bases of one object can differ.
const void *IdentityKey(const TBaseParamItem *Item)
{
    return static_cast<const void *>(static_cast<const TMyCollectionItem *>(Item));
}

// A digit (or the remaining digits) into a segment: byte items keep the low 8 bits.
void AssignDigit(TBaseParamItem *Segment, int64_t Digits)
{
    // The detour over uint64_t keeps the mask well defined for negative digits: 300 is passed on
    // as 44 and -1 as 255.
    if (auto *byteItem = dynamic_cast<TByteParamItem *>(Segment))
        byteItem->SetValue(static_cast<uint8_t>(static_cast<uint64_t>(Digits) & 0xFFu));
    else
        Segment->SetValueAsFloat(static_cast<double>(Digits));
}

// An empty slot and an item that yields no number both count as 0, so sums over the slots need no
// test of their own.
double SubItemValue(const TBaseParamItem *Item)
{
    double v = 0;
    if (!Item || !Item->GetValueAsFloat(v))
        return 0;
    return v;
}

} // namespace

// ---------------------------------------------------------------- TRealParamItem

TRealParamItem::TRealParamItem() = default;

// Sub-items can outlive this object, so their links back are cleared before it goes; otherwise
// they would point at freed memory.
TRealParamItem::~TRealParamItem()
{
    ForgetSubItems();
}

// If Create throws, the unique_ptr frees the half-built item; the raw pointer is handed out only
// after Create has succeeded.
TRealParamItem *TRealParamItem::New(TMyCollection *Collection, int32_t aParamNumberID, TRParamType aParamType)
{
    auto item = std::make_unique<TRealParamItem>();
    item->Create(Collection, aParamNumberID, aParamType);
    return item.release();
}

void TRealParamItem::Create(TMyCollection *Collection)
{
    Create(Collection, -1, ptype_Float);
}

void TRealParamItem::Create(TMyCollection *Collection, int32_t aParamNumberID, TRParamType aParamType)
{
    // Number and layout are set before the base Create, so code that runs from there already finds
    // them in place.
    FParamNumberID = aParamNumberID;
    FParamType = aParamType;
    TBaseItem::Create(Collection);
}

// Number and layout are left alone here, since Create sets them before the base part runs.
void TRealParamItem::InitValues()
{
    TBaseItem::InitValues();
    FNameCaption.clear();
    FDescription.clear();
    FStatusStr.clear();
    FStatusIndex = 0;
    ForgetSubItems();
    FUploadDownloadState = rpUDS_NotDef;
}

void TRealParamItem::FreeValues()
{
    // Set before anything is released, so code called back from the steps below can tell that
    // teardown has begun.
    FFreeing = true;
    // Sub-items this device parameter put into an update must not stay in it.
    std::vector<std::vector<QPointer<TBaseParamItem>>> opened;
    // The groups move into a local first: EndUpdate on a sub-item can call back, and the member is
    // then already empty, so no group is closed twice. Groups are closed innermost first, and the
    // guarded pointers skip sub-items destroyed on the way.
    opened.swap(FOpenedSubItems);
    ForgetSubItems();
    for (auto it = opened.rbegin(); it != opened.rend(); ++it)
        for (const QPointer<TBaseParamItem> &sub : *it)
            if (sub)
                sub->EndUpdate();
    TBaseItem::FreeValues();
}

// Copies the references, not the sub-items: afterwards both device parameters refer to the same
// items, and this method does not move an item's link back to the copy.
void TRealParamItem::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TRealParamItem *>(Dest);
    if (!dest) {
        TBaseItem::AssignTo(Dest);
        return;
    }
    if (dest == this)
        return;
    dest->FParamNumberID = FParamNumberID;
    dest->FParamType = FParamType;
    dest->FNameCaption = FNameCaption;
    dest->FDescription = FDescription;
    for (int32_t pos = 0; pos < 4; ++pos) {
        TBaseParamItem *sub = Sub(pos);
        // Released only when the slot really changes; releasing the same item would clear a link
        // back that rightly points to the destination.
        if (dest->Sub(pos) != sub)
            dest->ReleaseSubItem(pos);
        dest->StoreSubItem(pos, sub);
    }
    // The count depends on both layout and slots, so it is taken after both have been copied.
    dest->RecountSegments();
    dest->FStatusStr = FStatusStr;
    dest->FStatusIndex = FStatusIndex;
    dest->FUploadDownloadState = FUploadDownloadState;
    TBaseItem::AssignTo(Dest);
}

QString TRealParamItem::GetDisplayName() const
{
    if (FParamNumberID < 0)
        return QString();
    const TFormatSettings &fs = TFormatSettings::Invariant();
    if (!IsSegmented())
        return Format(QStringLiteral("P%0.2d"), {FParamNumberID}, fs);
    // Letters run from slot 3 down to slot 0, in the order the digits are read: number 7 with
    // slots 0 and 2 filled gives P07_SEGMENTED__C_A.
    static const char Letters[4] = {'A', 'B', 'C', 'D'};
    QString layout;
    for (int32_t pos = 3; pos >= 0; --pos)
        layout += Sub(pos) ? QLatin1Char(Letters[pos]) : QLatin1Char('_');
    return Format(QStringLiteral("P%0.2d_SEGMENTED_%s"), {FParamNumberID, layout}, fs);
}

void TRealParamItem::BeginUpdate()
{
    TBaseItem::BeginUpdate();
    // Each level remembers the sub-items it opened, because slots can change before the matching
    // EndUpdate. Closing this group instead of the current slots keeps begin and end calls paired
    // for every sub-item, and one attached in between is not ended without a begin.
    std::vector<QPointer<TBaseParamItem>> group;
    for (int32_t pos = 0; pos < 4; ++pos)
        if (TBaseParamItem *sub = Sub(pos)) {
            group.emplace_back(sub);
            sub->BeginUpdate();
        }
    FOpenedSubItems.push_back(std::move(group));
}

void TRealParamItem::EndUpdate()
{
    // An end without a matching begin is ignored, so the count cannot drop below zero.
    if (FUpdateCount <= 0)
        return;
    std::vector<QPointer<TBaseParamItem>> group;
    if (!FOpenedSubItems.empty()) {
        // Nested updates unwind like a stack: the group opened last is closed first.
        group = std::move(FOpenedSubItems.back());
        FOpenedSubItems.pop_back();
    }
    // Observers of the change may free this device parameter: only locals from here.
    TBaseItem::EndUpdate();
    for (const QPointer<TBaseParamItem> &sub : group)
        if (sub)
            sub->EndUpdate();
}

bool TRealParamItem::IsSegmentedLayout(TRParamType aType)
{
    return aType == ptype_Segmented || aType == ptype_Segmented_DC_BA || aType == ptype_Segmented_D_C_BA;
}

bool TRealParamItem::IsSegmented() const
{
    return IsSegmentedLayout(FParamType);
}

// ---- texts and states

void TRealParamItem::SetCaptionName(const QString &Value)
{
    // Setting an equal text must not raise a change; the setters below keep the same rule.
    if (Value == FNameCaption)
        return;
    FNameCaption = Value;
    Changed(false);
}

void TRealParamItem::SetDescription(const QString &Value)
{
    if (Value == FDescription)
        return;
    FDescription = Value;
    Changed(false);
}

void TRealParamItem::SetStatusStr(const QString &Value)
{
    if (Value == FStatusStr)
        return;
    FStatusStr = Value;
    Changed(false);
}

void TRealParamItem::SetStatusIndex(int32_t Value)
{
    if (Value == FStatusIndex)
        return;
    FStatusIndex = Value;
    Changed(false);
}

void TRealParamItem::SetUploadDownloadState(TRealParamUploadDownloadState aValue)
{
    if (aValue == FUploadDownloadState)
        return;
    FUploadDownloadState = aValue;
    Changed(false);
}

// ---- sub-item slots

TBaseParamItem *TRealParamItem::Sub(int32_t aPosition) const
{
    // A position outside 0..3 reads as an empty slot, so callers may pass one unchecked.
    return ValidPosition(aPosition) ? FParamSegments[aPosition].Get() : nullptr;
}

// Indexes the array directly: the caller must have checked the position and released the previous
// sub-item. The link back is not set here but by the caller.
void TRealParamItem::StoreSubItem(int32_t aPosition, TBaseParamItem *Value)
{
    TSubItemRef &ref = FParamSegments[aPosition];
    ref.Item = Value;
    ref.Guard = Value;
    // The key is taken while the item is still whole, so the slot can be recognised later, when
    // the item is being destroyed and can no longer be cast.
    ref.Key = Value ? IdentityKey(Value) : nullptr;
}

// The link back is cleared only if it points here. After AssignTo one sub-item can sit in two
// device parameters, and the link to the other one must survive.
void TRealParamItem::ReleaseSubItem(int32_t aPosition)
{
    // A sub-item that leaves must not keep pointing here.
    if (TBaseParamItem *sub = Sub(aPosition))
        if (sub->MyRealParamItem() == static_cast<TRealParamItemIntf *>(this))
            sub->SetMyRealParamItem(nullptr);
    FParamSegments[aPosition] = TSubItemRef();
}

// Empties the slots without calling Changed, unlike the public setters, which suits setup and
// teardown.
void TRealParamItem::ForgetSubItems()
{
    for (int32_t pos = 0; pos < 4; ++pos)
        ReleaseSubItem(pos);
    FSegmentedSize = 0;
}

void TRealParamItem::ForgetSubItemIdentity(const void *aKey)
{
    // Empty slots carry a null key, so a null argument would match them and report a change that
    // never took place.
    if (!aKey)
        return;
    bool found = false;
    for (TSubItemRef &ref : FParamSegments)
        if (ref.Key == aKey) {
            ref = TSubItemRef(); // the sub-item is going: never touch it
            found = true;
        }
    if (!found)
        return;
    // The recount comes before Changed, so observers see a count that agrees with the slots.
    RecountSegments();
    Changed(false);
}

// Must follow every change of slots or layout. A plain layout counts 0 even when slot 0 is filled.
void TRealParamItem::RecountSegments()
{
    uint8_t n = 0;
    if (IsSegmented())
        for (int32_t pos = 0; pos < 4; ++pos)
            if (Sub(pos))
                ++n;
    FSegmentedSize = n;
}

// Parameter and GetSegment exclude each other: a segmented layout gives null here even when slot 0
// is filled, and a plain layout gives null there.
TBaseParamItem *TRealParamItem::Parameter() const
{
    return IsSegmented() ? nullptr : Sub(0);
}

// Does nothing for a segmented layout or for the item already attached; null detaches the current
// one.
void TRealParamItem::SetParameter(TBaseParamItem *Value)
{
    if (IsSegmented() || Value == Sub(0))
        return;
    for (int32_t pos = 0; pos < 4; ++pos)
        ReleaseSubItem(pos);
    // The item is stored before its link back is set, so code called from SetMyRealParamItem
    // already finds it in its slot.
    StoreSubItem(0, Value);
    if (Value)
        Value->SetMyRealParamItem(this);
    FSegmentedSize = 0;
    Changed(false);
}

TBaseParamItem *TRealParamItem::GetSegment(int32_t aPosition) const
{
    return IsSegmented() ? Sub(aPosition) : nullptr;
}

// A bad position, a plain layout or an unchanged item ends the call silently. A caller that needs
// the outcome must look at the slot afterwards, as AddParamFromSubItem does.
void TRealParamItem::SetSegment(int32_t aPosition, TBaseParamItem *Value)
{
    if (!ValidPosition(aPosition) || !IsSegmented() || Sub(aPosition) == Value)
        return;
    ReleaseSubItem(aPosition);
    StoreSubItem(aPosition, Value);
    if (Value)
        Value->SetMyRealParamItem(this);
    RecountSegments();
    Changed(false);
}

bool TRealParamItem::IsAssignedEmpty() const
{
    for (int32_t pos = 0; pos < 4; ++pos)
        if (Sub(pos))
            return false;
    return true;
}

bool TRealParamItem::IsAssignedDigit(int32_t aParamDigit) const
{
    return Sub(aParamDigit) != nullptr;
}

// WhichDigit is written only on success. Should the item sit in several slots, the lowest one is
// reported.
bool TRealParamItem::ParameterItemIsIn(const TBaseParamItem *aParameterItem, int32_t &WhichDigit) const
{
    if (!aParameterItem)
        return false;
    for (int32_t pos = 0; pos < 4; ++pos)
        if (Sub(pos) == aParameterItem) {
            WhichDigit = pos;
            return true;
        }
    return false;
}

// Detaches the sub-item but does not delete it; works for plain layouts too, where Which is 0.
// False means the slot was empty or the position out of range.
bool TRealParamItem::RemoveSubitemFromSegment(int32_t Which)
{
    if (!Sub(Which))
        return false;
    ReleaseSubItem(Which);
    RecountSegments();
    Changed(false);
    return true;
}

bool TRealParamItem::DelSubitemFromSegment(int32_t Which)
{
    // Removing the sub-item calls Changed, and an observer may destroy it at that point. The
    // guarded pointer then reads null and the deletion counts as done.
    QPointer<TBaseParamItem> sub = Sub(Which);
    if (!RemoveSubitemFromSegment(Which))
        return false;
    if (!sub)
        return true;
    // Deleted through its collection, so the collection reports it as it goes.
    if (TMyCollection *owner = sub->Collection())
        owner->Delete(sub->Index());
    else
        sub->Free();
    return true;
}

TBaseParamItem *TRealParamItem::GetParamSubItem(int32_t aSubItemDigitIndex) const
{
    return Sub(aSubItemDigitIndex);
}

// For segmented layouts only, since GetSegment gives null otherwise. Changed is called even when
// the digit stays the same.
bool TRealParamItem::SetValueATDigit(int32_t aParamDigit, uint8_t new_value)
{
    TBaseParamItem *segment = GetSegment(aParamDigit);
    if (!segment)
        return false;
    AssignDigit(segment, new_value);
    Changed(false);
    return true;
}

// On false, value keeps what the caller put there.
bool TRealParamItem::GetValueATDigit(int32_t aParamDigit, uint8_t &value) const
{
    const TBaseParamItem *segment = GetSegment(aParamDigit);
    if (!segment)
        return false;
    value = LimitTruncToByte(SubItemValue(segment));
    return true;
}

// ---- value

double TRealParamItem::Value() const
{
    if (!IsSegmented())
        return SubItemValue(Sub(0)); // a string that is no number reads 0
    // Missing segments add nothing: in ptype_Segmented, A 3 and C 2 with B and D empty give 3 +
    // 200 = 203. A filled slot of weight 0 is skipped as well.
    const std::array<int64_t, 4> weights = SegmentWeights(FParamType);
    double v = 0;
    for (int32_t pos = 0; pos < 4; ++pos)
        if (weights[pos] != 0)
            if (const TBaseParamItem *segment = Sub(pos))
                v += SubItemValue(segment) * static_cast<double>(weights[pos]);
    return v;
}

// Passes a change on only if the sub-item says its last assignment altered it, so rewriting an
// equal value stays quiet. It must follow that assignment directly, before another one replaces
// the mark.
void TRealParamItem::AssignedSubItem(TBaseParamItem *Item)
{
    if (Item && Item->ValueChangedATLastAssignment())
        Changed(false);
}

// Splits the number by the same weights Value uses, so reading back gives the number again when
// all slots are filled and the items take their digits. Digits of an empty slot are dropped.
void TRealParamItem::DistributeDigits(int64_t v)
{
    const auto put = [this](int32_t pos, int64_t digits) {
        if (TBaseParamItem *segment = Sub(pos)) {
            AssignDigit(segment, digits);
            AssignedSubItem(segment);
        }
    };
    switch (FParamType) {
    case ptype_Segmented:
        for (int32_t pos = 0; pos < 3; ++pos) {
            put(pos, v % 10);
            v /= 10;
        }
        // The top slot receives all that is left, not one digit: 12345 gives 5, 4 and 3 to slots 0
        // to 2 and 12 to slot 3.
        put(3, v);
        break;
    case ptype_Segmented_DC_BA:
        // 1234 gives 34 to slot 0 and 12 to slot 2.
        put(0, v % 100);
        put(2, v / 100);
        break;
    case ptype_Segmented_D_C_BA:
        // 1234 gives 34 to slot 0, 2 to slot 2 and 1 to slot 3.
        put(0, v % 100);
        put(2, (v / 100) % 10);
        put(3, v / 1000);
        break;
    default:
        break;
    }
}

// Runs Body in one update with FValueChangeingProgress raised. The flag is lowered on the
// exception path too, or it would stay raised after a failed assignment, and it is lowered while
// the update is still open.
template <class F>
void TRealParamItem::WhileChangingValue(F &&Body)
{
    WithinUpdate(*this, [&] {
        FValueChangeingProgress = true;
        try {
            Body();
        } catch (...) {
            FValueChangeingProgress = false;
            throw;
        }
        FValueChangeingProgress = false;
    });
}

void TRealParamItem::SetValue(double x)
{
    // Compared with the combined value, so repeating the current number opens no update. NaN
    // equals nothing and therefore passes this test.
    if (x == Value())
        return;
    WhileChangingValue([&] {
        if (!IsSegmented()) {
            if (TBaseParamItem *sub = Sub(0)) {
                // Integers and bytes truncate toward zero, strings take the number's text.
                sub->SetValueAsFloat(x);
                AssignedSubItem(sub);
            }
        } else {
            int64_t v = 0;
            if (TryTruncToInt64(x, v)) // NaN and infinities have no digits
                DistributeDigits(v);
        }
    });
}

QString TRealParamItem::ValueInStr() const
{
    if (!IsSegmented()) {
        const TBaseParamItem *sub = Sub(0);
        return sub ? sub->ValueInStr() : QString();
    }
    QString text;
    for (int32_t pos = 3; pos >= 0; --pos) {
        const TBaseParamItem *segment = Sub(pos);
        // This layout shows a gap as '_' so that each digit keeps its place: A 3 and C 2 with B
        // and D empty read _2_3. The other layouts leave a missing slot out.
        if (FParamType == ptype_Segmented) {
            text += segment ? segment->ValueInStr() : QStringLiteral("_");
            continue;
        }
        if (!segment)
            continue;
        QString part = segment->ValueInStr();
        // Segment A holds two digits: below a higher segment it keeps its leading zero
        // (A 5 under C 12 reads 1205, not 125).
        if (pos == 0 && !text.isEmpty())
            part = part.rightJustified(2, QLatin1Char('0'));
        text += part;
    }
    return text;
}

void TRealParamItem::SetValueInStr(const QString &Value)
{
    if (Value == ValueInStr())
        return;
    WhileChangingValue([&] {
        QString text = Value;
        // Turns the gap marks of ValueInStr into zeros, so its text can be fed back: _2_3 becomes
        // 0203 and is read as 203.
        if (IsSegmented())
            text.replace(QLatin1Char('_'), QLatin1Char('0'));
        double number = 0;
        // A string layout is not parsed, so text that looks like a number is kept as typed. The
        // others parse with the current format settings, and text that does not parse leaves the
        // sub-items untouched.
        const bool parsed =
            FParamType != ptype_String && TryStrToFloat(text, number, TFormatSettings::Current());
        if (FParamType == ptype_String) {
            if (TBaseParamItem *sub = Sub(0)) {
                if (auto *stringItem = dynamic_cast<TStringParamItem *>(sub))
                    stringItem->SetValue(text);
                else
                    sub->SetValueInStr(text);
                AssignedSubItem(sub);
            }
        } else if (!IsSegmented()) {
            TBaseParamItem *sub = Sub(0);
            if (parsed && sub) {
                sub->SetValueAsFloat(number);
                AssignedSubItem(sub);
            }
        } else {
            int64_t v = 0;
            if (parsed && TryTruncToInt64(number, v))
                DistributeDigits(v);
        }
    });
}

// Clears DisabledWrongValueAssigment on the attached sub-items while Assign runs, then gives each
// its own earlier state back, after an exception too. The pointers are guarded because Assign can
// set off observers that destroy a sub-item.
template <class F>
void TRealParamItem::WithWrongValuesAllowed(F &&Assign)
{
    WithinUpdate(*this, [&] {
        std::vector<std::pair<QPointer<TBaseParamItem>, bool>> saved;
        for (TBaseParamItem *sub : PresentSubItems()) {
            saved.emplace_back(sub, sub->DisabledWrongValueAssigment());
            sub->SetDisabledWrongValueAssigment(false);
        }
        const auto restore = [&saved] {
            for (const auto &[sub, disabled] : saved)
                if (sub)
                    sub->SetDisabledWrongValueAssigment(disabled);
        };
        try {
            Assign();
        } catch (...) {
            restore();
            throw;
        }
        restore();
    });
}

// Forcing lifts the block on wrong values, not the test for equality: SetValue still returns at
// once for the current number. The update SetValue opens nests inside the one opened here.
void TRealParamItem::SetForcedValue(double aValue)
{
    WithWrongValuesAllowed([&] { SetValue(aValue); });
}

void TRealParamItem::SetForcedValue(const QString &aValue)
{
    WithWrongValuesAllowed([&] { SetValueInStr(aValue); });
}

// ---- marks and state

std::vector<TBaseParamItem *> TRealParamItem::PresentSubItems() const
{
    // Runs from the lowest filled slot upwards, an order that TrailingFrom, LastUntilFalse and the
    // callers of front() depend on.
    std::vector<TBaseParamItem *> result;
    for (int32_t pos = 0; pos < 4; ++pos)
        if (TBaseParamItem *sub = Sub(pos))
            result.push_back(sub);
    return result;
}

// With no sub-items the answer is false, so an empty device parameter is neither used, enabled nor
// valid.
bool TRealParamItem::AllPresent(bool (TBaseParamItem::*Test)() const) const
{
    const std::vector<TBaseParamItem *> subs = PresentSubItems();
    if (subs.empty())
        return false;
    for (TBaseParamItem *sub : subs)
        if (!(sub->*Test)())
            return false;
    return true;
}

bool TRealParamItem::AnyPresent(bool (TBaseParamItem::*Test)() const) const
{
    for (TBaseParamItem *sub : PresentSubItems())
        if ((sub->*Test)())
            return true;
    return false;
}

// True when the sub-items that pass form an unbroken run up to the highest filled slot: no, no,
// yes, yes gives true; yes, no gives false; none passing gives false.
bool TRealParamItem::TrailingFrom(bool (TBaseParamItem::*Test)() const) const
{
    bool found = false;
    for (TBaseParamItem *sub : PresentSubItems()) {
        if ((sub->*Test)())
            found = true;
        else if (found)
            return false;
    }
    return found;
}

// Stops at the first failure, so true needs at least one sub-item and a pass from each. With none
// attached the result is false, which denies access.
bool TRealParamItem::LastUntilFalse(const std::function<bool(TBaseParamItem *)> &Test) const
{
    bool result = false;
    for (TBaseParamItem *sub : PresentSubItems()) {
        result = Test(sub);
        if (!result)
            break;
    }
    return result;
}

// The lowest filled slot answers for the whole device parameter, as it does for Attribute.
TParamItemGroupType TRealParamItem::ParamGroup() const
{
    const std::vector<TBaseParamItem *> subs = PresentSubItems();
    return subs.empty() ? pt_NotDefined : subs.front()->ParamGroup();
}

void TRealParamItem::SetParamGroup(TParamItemGroupType Value)
{
    if (Value == ParamGroup())
        return;
    for (TBaseParamItem *sub : PresentSubItems())
        sub->SetParamGroup(Value);
    Changed(false);
}

bool TRealParamItem::Used() const
{
    return AllPresent(&TBaseParamItem::Used);
}

bool TRealParamItem::Enabled() const
{
    return AllPresent(&TBaseParamItem::Enabled);
}

// A segmented parameter counts as checked as soon as one segment is; a plain one follows slot 0.
bool TRealParamItem::Checked() const
{
    if (!IsSegmented()) {
        const TBaseParamItem *sub = Sub(0);
        return sub && sub->Checked();
    }
    return AnyPresent(&TBaseParamItem::Checked);
}

// Writes Value through Setter to each attached sub-item within one update. Current is the combined
// state the caller has just read; if it equals Value, no update is opened.
template <class T>
void TRealParamItem::SetOnPresent(const T &Value, const T &Current, void (TBaseParamItem::*Setter)(T))
{
    if (Value == Current)
        return;
    WithinUpdate(*this, [&] {
        for (TBaseParamItem *sub : PresentSubItems()) {
            (sub->*Setter)(Value);
            Changed(false);
        }
    });
}

void TRealParamItem::SetChecked(bool Value)
{
    SetOnPresent(Value, Checked(), &TBaseParamItem::SetChecked);
}

bool TRealParamItem::UplDwnChecked() const
{
    if (!IsSegmented()) {
        const TBaseParamItem *sub = Sub(0);
        return sub && sub->UplDwnChecked();
    }
    return AnyPresent(&TBaseParamItem::UplDwnChecked);
}

void TRealParamItem::SetUplDwnChecked(bool Value)
{
    SetOnPresent(Value, UplDwnChecked(), &TBaseParamItem::SetUplDwnChecked);
}

int32_t TRealParamItem::Attribute() const
{
    const std::vector<TBaseParamItem *> subs = PresentSubItems();
    return subs.empty() ? 0 : subs.front()->Attribute();
}

void TRealParamItem::SetAttribute(int32_t Value)
{
    SetOnPresent(Value, Attribute(), &TBaseParamItem::SetAttribute);
}

bool TRealParamItem::ReadOnly() const
{
    return TrailingFrom(&TBaseParamItem::IsReadOnly);
}

bool TRealParamItem::WriteOnly() const
{
    return TrailingFrom(&TBaseParamItem::IsWriteOnly);
}

bool TRealParamItem::ValueValid() const
{
    return AllPresent(&TBaseParamItem::ValueValid);
}

bool TRealParamItem::ValueChanged() const
{
    return AnyPresent(&TBaseParamItem::GetValueChanged);
}

bool TRealParamItem::ValueNotRead() const
{
    return AnyPresent(&TBaseParamItem::ValueNotRead);
}

// Unlike the setters built on SetOnPresent, this writes without comparing first and does not call
// Changed itself.
void TRealParamItem::SetValueNotRead(bool Value)
{
    WithinUpdate(*this, [&] {
        for (TBaseParamItem *sub : PresentSubItems())
            sub->SetValueNotRead(Value);
    });
}

bool TRealParamItem::ValueInsecure() const
{
    return AnyPresent(&TBaseParamItem::ValueInsecure);
}

// ---- security

bool TRealParamItem::IsReadAccess() const
{
    return LastUntilFalse([](TBaseParamItem *sub) { return sub->IsReadAccess(); });
}

bool TRealParamItem::IsWriteAccess() const
{
    return LastUntilFalse([](TBaseParamItem *sub) { return sub->IsWriteAccess(); });
}

bool TRealParamItem::IsVisibleMe(uint16_t user_security_level) const
{
    return LastUntilFalse([=](TBaseParamItem *sub) { return sub->IsVisibleMe(user_security_level); });
}

bool TRealParamItem::IsEditableMe(uint16_t user_security_level) const
{
    return LastUntilFalse([=](TBaseParamItem *sub) { return sub->IsEditableMe(user_security_level); });
}

// Both conditions must hold: the user's level makes each sub-item visible, and each sub-item
// grants read access. IsWriteableMe pairs editing and write access in the same way.
bool TRealParamItem::IsReadableMe(uint16_t user_security_level) const
{
    return IsVisibleMe(user_security_level) && IsReadAccess();
}

bool TRealParamItem::IsWriteableMe(uint16_t user_security_level) const
{
    return IsEditableMe(user_security_level) && IsWriteAccess();
}

// ---- units

TBaseParamItem *TRealParamItem::SubAsLayoutClass(int32_t aPosition) const
{
    TBaseParamItem *sub = Sub(aPosition);
    if (!sub)
        return nullptr;
    // A layout class without a meta object skips this test. Otherwise a sub-item of another class
    // raises EInvalidCast before a setter can act on it, while an empty slot is simply null.
    const TMyCollectionItemClass expected = ParamItemClassOfRealParamType(FParamType);
    if (expected.MetaObject() && !sub->metaObject()->inherits(expected.MetaObject()))
        throw EInvalidCast();
    return sub;
}

QString TRealParamItem::ValueUnit() const
{
    if (FParamType == ptype_Segmented || FParamType == ptype_Segmented_DC_BA)
        return QString();
    const TBaseParamItem *sub = Sub(0);
    return sub ? sub->ValueUnit() : QString();
}

void TRealParamItem::SetValueUnit(const QString &Value)
{
    const QString current = ValueUnit();
    // A unit can replace only a unit that is already there: while the current one reads empty, the
    // call is ignored.
    if (Value == current || current.isEmpty() || IsSegmented())
        return;
    if (TBaseParamItem *sub = Sub(0)) {
        sub->SetValueUnit(Value);
        Changed(false);
    }
}

QString TRealParamItem::GetValueUnitForced() const
{
    if (FParamType == ptype_Segmented || FParamType == ptype_Segmented_DC_BA)
        return QString();
    const TBaseParamItem *sub = Sub(0);
    return sub ? sub->GetValueUnitForced() : QString();
}

uint8_t TRealParamItem::ValueUnitCode() const
{
    if (FParamType == ptype_Segmented || FParamType == ptype_Segmented_DC_BA)
        return 0;
    const TBaseParamItem *sub = Sub(0);
    return sub ? sub->ValueUnitCode() : 0;
}

// Counterpart of SetOnPresent for properties written on plain layouts only: it acts on slot 0,
// after checking the item's class, and ignores segmented layouts.
template <class T>
void TRealParamItem::SetOnSingle(const T &Value, const T &Current, void (TBaseParamItem::*Setter)(T))
{
    if (Value == Current || IsSegmented())
        return;
    if (TBaseParamItem *sub = SubAsLayoutClass(0)) {
        (sub->*Setter)(Value);
        Changed(false);
    }
}

void TRealParamItem::SetValueUnitCode(uint8_t Value)
{
    SetOnSingle(Value, ValueUnitCode(), &TBaseParamItem::SetValueUnitCode);
}

bool TRealParamItem::ValueUnitVisible() const
{
    if (IsSegmented())
        return false;
    const TBaseParamItem *sub = SubAsLayoutClass(0);
    return sub && sub->ValueUnitVisible();
}

void TRealParamItem::SetValueUnitVisible(bool Value)
{
    SetOnSingle(Value, ValueUnitVisible(), &TBaseParamItem::SetValueUnitVisible);
}

bool TRealParamItem::AutoValueUnitByValueUnitCodeOn() const
{
    if (IsSegmented())
        return false;
    const TBaseParamItem *sub = SubAsLayoutClass(0);
    return sub && sub->AutoValueUnitByValueUnitCodeOn();
}

void TRealParamItem::SetAutoValueUnitByValueUnitCodeOn(bool Value)
{
    SetOnSingle(Value, AutoValueUnitByValueUnitCodeOn(), &TBaseParamItem::SetAutoValueUnitByValueUnitCodeOn);
}

// ---- whole-value operations

template <class F>
void TRealParamItem::ForEachPresentAsLayoutClass(F &&Body)
{
    WithinUpdate(*this, [&] {
        // The class is checked slot by slot, so a wrong class in a higher slot raises after the
        // lower slots have been handled.
        for (int32_t pos = 0; pos < 4; ++pos)
            if (TBaseParamItem *sub = SubAsLayoutClass(pos))
                Body(sub);
    });
}

// Read-only sub-items keep their value, so a segmented parameter can be reset in part.
void TRealParamItem::ResetWritableSubItems(void (TBaseParamItem::*Reset)())
{
    ForEachPresentAsLayoutClass([Reset](TBaseParamItem *sub) {
        if (!sub->IsReadOnly())
            (sub->*Reset)();
    });
}

void TRealParamItem::SetValueToSaved()
{
    ResetWritableSubItems(&TBaseParamItem::SetValueToSaved);
}

void TRealParamItem::SetValueToDefault()
{
    ResetWritableSubItems(&TBaseParamItem::SetValueToDefault);
}

void TRealParamItem::SetValueToDefaultWithUnit()
{
    ResetWritableSubItems(&TBaseParamItem::SetValueToDefaultWithUnit);
}

void TRealParamItem::SetValueToLast()
{
    ResetWritableSubItems(&TBaseParamItem::SetValueToLast);
}

// Reaches read-only sub-items too, as does SetValueToFirstLimitOkValue; the resets above skip
// them.
void TRealParamItem::SetValueOkSaved()
{
    ForEachPresentAsLayoutClass([](TBaseParamItem *sub) { sub->SetValueOkSaved(); });
}

void TRealParamItem::SetValueToFirstLimitOkValue()
{
    ForEachPresentAsLayoutClass([](TBaseParamItem *sub) { sub->SetValueToFirstLimitOkValueWithUnit(); });
}

// ---------------------------------------------------------------- TRealParamItems

TRealParamItems::TRealParamItems(QObject *AOwner)
    : TBaseItems(AOwner, TMyCollectionItemClass::Of<TRealParamItem>())
{
}

TRealParamItems::~TRealParamItems() = default;

// Numbers must be non-negative and not yet in the collection; otherwise nothing is created and
// null is returned. FLastParamNumberID thus records successful adds only.
TRealParamItem *TRealParamItems::Add(int32_t aParamNumberID, TRParamType aParamType)
{
    if (aParamNumberID < 0 || ItemIsExist(aParamNumberID))
        return nullptr;
    TRealParamItem *item = TRealParamItem::New(this, aParamNumberID, aParamType);
    FLastParamNumberID = aParamNumberID;
    return item;
}

// The item is created through Add and moved afterwards, so an observer told of the addition sees
// it before it reaches Index.
TRealParamItem *TRealParamItems::Insert(int32_t Index, int32_t aParamNumberID, TRParamType aParamType)
{
    TRealParamItem *item = Add(aParamNumberID, aParamType);
    if (item)
        item->SetIndex(Index);
    return item;
}

bool TRealParamItems::Delete(int32_t Index)
{
    return TMyCollection::Delete(Index);
}

bool TRealParamItems::DeleteItem(int32_t aParamNumberID)
{
    TRealParamItem *item = GetItemByParamNumberID(aParamNumberID);
    return item && Delete(item->Index());
}

void TRealParamItems::DelAllItems()
{
    if (Count() == 0)
        return;
    // One update covers all the deletions. Going from the end leaves the indexes of the remaining
    // items alone, and the loop relies on Delete lowering Count each round.
    WithinUpdate(*this, [this] {
        while (Count() > 0)
            Delete(Count() - 1);
    });
}

// The cast gives null for an item whose TRealParamItem part is already destroyed, which is why the
// loops below test each pointer.
TRealParamItem *TRealParamItems::GetItem(int32_t Index) const
{
    return dynamic_cast<TRealParamItem *>(TMyCollection::GetItem(Index));
}

// Linear search in list order; the first match wins, and an unknown number gives null.
TRealParamItem *TRealParamItems::GetItemByParamNumberID(int32_t aParamNumberID) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (TRealParamItem *item = GetItem(i))
            if (item->ParameterNumberID() == aParamNumberID)
                return item;
    return nullptr;
}

// An unknown number gives false just as a filled parameter does, so false does not prove that the
// parameter exists.
bool TRealParamItems::ItemIsEmpty(int32_t aParamNumberID) const
{
    const TRealParamItem *item = GetItemByParamNumberID(aParamNumberID);
    return item && item->IsAssignedEmpty();
}

// True means the number was found, not that the value was changed or accepted; the text variant
// answers alike.
bool TRealParamItems::SetParameterValue(int32_t aParamNumberID, double aParameterValue)
{
    TRealParamItem *item = GetItemByParamNumberID(aParamNumberID);
    if (!item)
        return false;
    item->SetValue(aParameterValue);
    return true;
}

bool TRealParamItems::SetParameterValue(int32_t aParamNumberID, const QString &aParameterValue)
{
    TRealParamItem *item = GetItemByParamNumberID(aParamNumberID);
    if (!item)
        return false;
    item->SetValueInStr(aParameterValue);
    return true;
}

namespace {

int32_t PositionOfSegment(TParamSegmentedType aSegment)
{
    switch (aSegment) {
    case pst_SegmentedB:
        return 1;
    case pst_SegmentedC:
        return 2;
    case pst_SegmentedD:
        return 3;
    default:
        return 0; // pst_NotSegmented, pst_SegmentedA
    }
}

// Segmented layouts end in the default branch: the caller tests those against pvt_Byte itself.
bool ValueTypeMatchesLayout(TV3ParamValueType aValueType, TRParamType aLayout)
{
    switch (aLayout) {
    case ptype_Float:
        return aValueType == pvt_Float;
    case ptype_Integer:
        return aValueType == pvt_Integer;
    case ptype_Byte:
        return aValueType == pvt_Byte;
    case ptype_String:
        return aValueType == pvt_String;
    default:
        return false;
    }
}

} // namespace

// Attaches a sub-item to the device parameter of its number and makes one if there is none. True
// means the item sits in its slot, also when it was there before. A slot held by another item is
// never taken over.
bool TRealParamItems::AddParamFromSubItem(TBaseParamItem *aParamSubItem)
{
    TBaseParamItem *S = aParamSubItem;
    if (!S || S->ParameterSegmentedType() == pst_NotDefined)
        return false;
    const int32_t pos = PositionOfSegment(S->ParameterSegmentedType());
    if (TRealParamItem *X = GetItemByParamNumberID(S->ParameterNumberID())) {
        if (X->FreeingInProgress())
            return false;
        const bool segmented = X->IsSegmented();
        // A segment must be a byte item; a plain layout takes only the value type that matches it.
        const bool fits = segmented ? S->ParameterType() == pvt_Byte
                                    : ValueTypeMatchesLayout(S->ParameterType(), X->ParameterType());
        TBaseParamItem *current = X->GetParamSubItem(segmented ? pos : 0);
        if (!fits || (current && current != S))
            return false;
        if (current == S)
            return true; // already attached: nothing to change
        // The slot is read back inside the update, because ending the update can run observers
        // that detach the item or free X.
        bool attached = false;
        WithinUpdate(*X, [&] {
            if (segmented)
                X->SetSegment(pos, S);
            else
                X->SetParameter(S);
            attached = X->GetParamSubItem(segmented ? pos : 0) == S;
        });
        return attached;
    }
    TRParamType layout = ptype_Float;
    switch (S->ParameterType()) {
    case pvt_Float:
        layout = ptype_Float;
        break;
    case pvt_Integer:
        layout = ptype_Integer;
        break;
    case pvt_String:
        layout = ptype_String;
        break;
    case pvt_Byte:
        // A byte item can be a whole value or one segment; as a segment it brings the layout it
        // belongs to.
        layout = S->ParameterSegmentedType() == pst_NotSegmented ? ptype_Byte : S->RealParamTypeValue();
        break;
    }
    // A segment of a single layout has no place to go: no device parameter is made for it.
    const bool single = S->ParameterSegmentedType() == pst_NotSegmented;
    // Equal flags mean that item and layout disagree. A float item marked pst_SegmentedB gets
    // ptype_Float, so both sides are false and it is refused; a whole value with a segmented
    // layout makes both true.
    if (single == TRealParamItem::IsSegmentedLayout(layout))
        return false;
    // Guarded, because attaching the sub-item raises changes and an observer may delete the new
    // device parameter before the final test.
    QPointer<TRealParamItem> X = Add(S->ParameterNumberID(), layout);
    if (!X)
        return false;
    if (single)
        X->SetParameter(S);
    else
        X->SetSegment(pos, S);
    // For a whole value pos is 0, so one test serves both cases.
    return X && X->GetParamSubItem(pos) == S;
}

// False when the sub-item has number -1, when no device parameter has its number, or when that one
// does not hold this very item.
bool TRealParamItems::RemoveParamFromSubItem(TBaseParamItem *aParamSubItem)
{
    if (!aParamSubItem || aParamSubItem->ParameterNumberID() == -1)
        return false;
    TRealParamItem *X = GetItemByParamNumberID(aParamSubItem->ParameterNumberID());
    int32_t which = 0;
    if (!X || !X->ParameterItemIsIn(aParamSubItem, which))
        return false;
    QPointer<TRealParamItem> guard = X;
    const bool removed = X->RemoveSubitemFromSegment(which);
    // The guard is tested first, since the removal may have led an observer to free X. An emptied
    // parameter goes only if FDelEmptyItemOn is set and no update is open on it, as the code that
    // opened the update still has to end it.
    if (removed && guard && FDelEmptyItemOn && X->IsAssignedEmpty() && !X->UpdateInProgress())
        Delete(X->Index());
    return removed;
}

// Visits the whole list instead of stopping at a match, because AssignTo can leave one sub-item in
// several device parameters. The key must come from the same base pointer as in IdentityKey.
void TRealParamItems::ForgetSubItem(const void *aKey)
{
    for (int32_t i = 0; i < Count(); ++i)
        if (TRealParamItem *item = GetItem(i))
            item->ForgetSubItemIdentity(aKey);
}

bool TRealParamItems::DwnlUplCheckedParamNumberID(int32_t aParamNumberID, bool aDwnlUplSelected)
{
    TRealParamItem *item = GetItemByParamNumberID(aParamNumberID);
    if (!item)
        return false;
    item->SetUplDwnChecked(aDwnlUplSelected);
    return true;
}

int32_t TRealParamItems::GetDwnlUplSCount() const
{
    int32_t n = 0;
    for (int32_t i = 0; i < Count(); ++i)
        if (const TRealParamItem *item = GetItem(i))
            if (item->UplDwnChecked())
                ++n;
    // No selected item gives -1, not 0, so the result cannot be used directly as a count.
    return n == 0 ? -1 : n;
}

void TRealParamItems::SetAllItemDwnlUplStatusState(TRealParamUploadDownloadState aDwnlUplStatusState,
                                                   bool aOnlyDwnlUplSelected)
{
    for (int32_t i = 0; i < Count(); ++i)
        if (TRealParamItem *item = GetItem(i))
            if (!aOnlyDwnlUplSelected || item->UplDwnChecked())
                item->SetUploadDownloadState(aDwnlUplStatusState);
}

void TRealParamItems::ClearAllItemDwnlUplStatusState(bool aOnlyDwnlUplSelected)
{
    SetAllItemDwnlUplStatusState(rpUDS_NotDef, aOnlyDwnlUplSelected);
}

int32_t TRealParamItems::CountDwnlUplStatusStateItems(TRealParamUploadDownloadStates aWhichCount,
                                                      bool aOnlyDwnlUplSelected) const
{
    int32_t n = 0;
    for (int32_t i = 0; i < Count(); ++i)
        if (const TRealParamItem *item = GetItem(i))
            if (aWhichCount.Contains(item->UploadDownloadState()) && (!aOnlyDwnlUplSelected || item->UplDwnChecked()))
                ++n;
    // Here none found is a plain 0, unlike GetDwnlUplSCount.
    return n;
}

void TRealParamItems::Notify(TMyCollectionItem *Item, TCollectionNotification Action)
{
    // An item leaving from its destructor is no device parameter any more: nothing to report.
    auto *item = dynamic_cast<TRealParamItem *>(Item);
    if (!item)
        return;
    // Any action other than cnAdded is reported as a removal.
    if (Action == TCollectionNotification::cnAdded) {
        if (FOnAddItem)
            FOnAddItem(this, item);
    } else if (FOnDelItem) {
        FOnDelItem(this, item);
    }
}

void TRealParamItems::Update(TMyCollectionItem *Item)
{
    // The item's own event comes before the base handling; a null item goes straight to the base.
    if (Item)
        if (auto *item = dynamic_cast<TRealParamItem *>(Item))
            if (FOnItemChanged)
                FOnItemChanged(this, item);
    TBaseItems::Update(Item);
}

void TRealParamItems::DoBeginUpdate()
{
    if (FOnBeginUpdate)
        FOnBeginUpdate(this);
}

void TRealParamItems::DoEndUpdate()
{
    if (FOnEndUpdate)
        FOnEndUpdate(this);
}

void TRealParamItems::DoChanged()
{
    // Held back while an update is open, so a batch of changes does not raise this event for each
    // step.
    if (!UpdateInProgress() && FOnChanged)
        FOnChanged(this);
}
