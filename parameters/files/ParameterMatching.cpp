// Matching loaded parameters against the target container, and applying them.
#include "ParameterSaveAndLoaders.h"

#include <QCoreApplication>

#include <charconv>
#include <cmath>

namespace {

// Keeps BeginUpdate and EndUpdate paired on every way out of a scope. The container must not be
// null and must outlive the guard. Copying is deleted because a second guard on the same container
// would call EndUpdate twice for one BeginUpdate.
class TItemsUpdate
{
public:
    explicit TItemsUpdate(TParameterItems *Items) : FItems(Items) { FItems->BeginUpdate(); }
    ~TItemsUpdate() { FItems->EndUpdate(); }
    TItemsUpdate(const TItemsUpdate &) = delete;
    TItemsUpdate &operator=(const TItemsUpdate &) = delete;

private:
    TParameterItems *FItems;
};

bool HasParameters(const TParameterHolder *Holder)
{
    return Holder && Holder->Parameters()->Count() > 0;
}

// A number as short as it reads back as the same single.
QString SingleText(float aValue)
{
    // NaN and the infinities leave here, so the size comparison and the fixed or scientific choice
    // below only meet finite numbers.
    if (!std::isfinite(aValue))
        return QString::number(double(aValue));
    char text[64];
    // Without a precision, to_chars writes the fewest digits that read back as the same float:
    // 0.1f gives 0.1, not the longer digits of its double. From 1e9 on the scientific form is
    // used, so 2.5e9f gives 2.5e+09. The longest fixed text, a tiny value with its leading zeros,
    // still fits the 64 characters, which is why the error code is not looked at.
    const auto format = std::fabs(aValue) < 1e9f ? std::chars_format::fixed : std::chars_format::scientific;
    const auto end = std::to_chars(text, text + sizeof text, aValue, format).ptr;
    return QString::fromLatin1(text, end - text);
}

} // namespace

QString parfile::ParameterNameText(const TParameterItem *aItem)
{
    if (!aItem)
        return QString();
    return aItem->Name().isEmpty() ? aItem->ShortCaption()
                                   : QStringLiteral("%1 (%2)").arg(aItem->ShortCaption(), aItem->Name());
}

// Builds one sentence from the loaded value and the first reason that fits the device's parameter.
// A loaded 12.5 for a parameter checked from 0 to 10 ends in "= 12.5: the device takes 0 to 10."
// The order matters: read only comes before the type, and the type before the limits, since a
// range says nothing useful about a text. Either item missing gives an empty text.
QString parfile::RefusedValueText(const TParameterItem *aDevice, const TParameterItem *aLoaded)
{
    if (!aDevice || !aLoaded)
        return QString();
    const auto tr = [](const char *text) { return QCoreApplication::translate("TParameterSaveAndLoader", text); };
    const QString name = ParameterNameText(aDevice);
    const bool text = IsTextValueType(aLoaded->ValueType());
    const QString value = text ? QStringLiteral("\"%1\"").arg(aLoaded->ValueInStr()) : SingleText(aLoaded->Value());
    QString takes;
    if (aDevice->ReadOnlyParameter())
        takes = tr("the device takes no value for it (read only)");
    else if (IsTextValueType(aDevice->ValueType()))
        takes = tr("the device takes a text");
    else if (text)
        takes = tr("the device takes a number");
    else if (aDevice->MinValueCheck() && aDevice->MaxValueCheck())
        takes = tr("the device takes %1 to %2")
                    .arg(SingleText(aDevice->MinValue()), SingleText(aDevice->MaxValue()));
    else if (aDevice->MinValueCheck())
        takes = tr("the device takes %1 or more").arg(SingleText(aDevice->MinValue()));
    else if (aDevice->MaxValueCheck())
        takes = tr("the device takes %1 or less").arg(SingleText(aDevice->MaxValue()));
    else
        takes = tr("the device does not take it");
    // The three texts go in with one arg call, so a "%2" inside a parameter name or a loaded text
    // stays as it is and is not filled in.
    return QStringLiteral("%1 = %2: %3.").arg(name, value, takes);
}

// Names the reason for a value already refused; it does not decide the refusal. With limits 0 and
// 10, 12 gives pstTooHigh, -1 gives pstTooLow, and 5, refused for something other than its range,
// gives pstValueError.
int32_t TParameterSaveAndLoader::RangeStatus(const TParameterItem *Target, float Value)
{
    // The negated comparison also catches NaN, which compares false with everything: with a
    // maximum to check it is reported as too high.
    if (Target->MaxValueCheck() && !(Value <= Target->MaxValue()))
        return pstTooHigh;
    if (Target->MinValueCheck() && !(Value >= Target->MinValue()))
        return pstTooLow;
    return pstValueError;
}

// Gives a loaded item the descriptive data and limits that the file did not bring. Number, value,
// value type and unit are left alone: the matching still has to compare the file's own type, and
// CopyCheckedParamItems looks at the unit to see whether one was loaded.
void TParameterSaveAndLoader::CopyParamItemAttributes(TParameterItem *Dest, TParameterItem *Source)
{
    if (!Dest || !Source)
        return;
    Dest->SetName(Source->Name());
    Dest->SetDescription(Source->Description());
    Dest->SetDefaultValue(Source->DefaultValue());
    Dest->SetDefaultValueInStr(Source->DefaultValueInStr());
    Dest->SetLastOkValue(Source->DefaultValue());
    Dest->SetValueUnitDimVisible(Source->ValueUnitDimVisible());
    Dest->SetValueDecimalNum(Source->ValueDecimalNum());
    Dest->SetMaxValue(Source->MaxValue());
    Dest->SetMaxValueCheck(Source->MaxValueCheck());
    Dest->SetMinValue(Source->MinValue());
    Dest->SetMinValueCheck(Source->MinValueCheck());
    Dest->SetParamGroup(Source->ParamGroup());
    Dest->SetSecurityLevel(Source->SecurityLevel());
}

bool TParameterSaveAndLoader::CheckParamItemsMatching()
{
    // The list belongs to one load: it starts empty here, and the check before applying adds to it
    // without repeating a name.
    FNotWritableParameters.clear();
    TParameterHolder *target = SaveLoadParameterHolder();
    TParameterHolder *temp = TemporaryParameterHolder();
    if (!HasParameters(target) || !HasParameters(temp))
        return false;
    // A custom handler replaces the whole loop, including the start, progress and end events. Its
    // verdict is returned unchanged, even when LeaveOutNotWritable then unticks items.
    if (FOnCustomParameterMatchingAfterLoad) {
        bool ok = true;
        FOnCustomParameterMatchingAfterLoad(this, target, temp, ok);
        LeaveOutNotWritable(target, temp);
        return ok;
    }
    TParameterItems *loaded = temp->Parameters();
    const int32_t n = loaded->Count();
    if (FOnStartCheckParametersMatching)
        FOnStartCheckParametersMatching(this, n);
    // Every parameter gives its own verdict; the result holds only when all pass.
    bool result = true;
    // The live count is tested besides n because the handlers called in the loop could shrink the
    // container; n stays the total for the progress events.
    for (int32_t i = 0; i < n && i < loaded->Count(); ++i) {
        TParameterItem *L = loaded->GetItem(i);
        TParameterItem *T = target->Parameters()->GetItemByPID(L->ParameterNumberID());
        // Each item starts unticked, and only a branch that accepts it sets the tick.
        // CopyCheckedParamItems later goes by the tick alone, not by the status.
        L->SetChecked(false);
        bool verdict = true;
        if (!T) {
            L->SetStatusIndex(pstNotFound);
            verdict = false;
        } else {
            // Done before any verdict, so a refused item also carries the target's name and limits
            // when it is shown.
            CopyParamItemAttributes(L, T);
            // A negative level switches this check off; otherwise it is passed on as an unsigned
            // byte.
            if (FWriteSecurityLevel >= 0 && !T->IsWritableMe(uint8_t(FWriteSecurityLevel))) {
                // Left out, not a failed match: the rest of the file still applies.
                L->SetStatusIndex(pstReadOnly);
                FNotWritableParameters << T->ShortCaption();
            } else if (T->ParamGroup() == pt_Hidden) {
                // A hidden parameter is accepted without comparing type, range or read-only state,
                // and the per-item handler below is not asked about it.
                L->SetStatusIndex(pstOk);
                L->SetChecked(true);
            } else {
                // A text never stands for a number (its float field holds no value), nor a
                // number for a text (a four-character text would take the number's bits).
                const bool accepts = IsTextValueType(L->ValueType()) == IsTextValueType(T->ValueType())
                                     && T->ThisValueIsPossibleAssignIn(L->Value());
                if (T->ReadOnlyParameter()) {
                    L->SetStatusIndex(pstReadOnly);
                    // A long text needs no value check when both types are t_pvalue_string. The
                    // other types, the four-character text included, must also pass the target's
                    // test of the value.
                    verdict = false;
                } else if (L->ValueType() == T->ValueType() && (T->ValueType() == t_pvalue_string || accepts)) {
                    L->SetStatusIndex(pstOk);
                    L->SetChecked(true);
                } else if (L->ValueType() == T->ValueType()) {
                    L->SetStatusIndex(RangeStatus(T, L->Value()));
                    verdict = false;
                } else {
                    // Differing types are not yet a failure. A text file's 7.9 for an integer
                    // parameter that takes it is ticked, gets the integer type and keeps
                    // pstTypeNotMatch as a note, with the verdict still true;
                    // CopyCheckedParamItems later stores 7. If the target does not accept the
                    // value, RangeStatus replaces the note.
                    L->SetStatusIndex(pstTypeNotMatch);
                    if (accepts) {
                        L->SetValueType(T->ValueType());
                        L->SetChecked(true);
                    } else {
                        L->SetStatusIndex(RangeStatus(T, L->Value()));
                        verdict = false;
                    }
                }
                if (FOnParameterMatchingCheck) {
                    // The handler gets the state by reference and has the last word on this item.
                    // pstOk or pstValidated ticks it even if it was refused above, while
                    // pstTypeNotMatch leaves tick and verdict as the branches set them.
                    auto state = TParamStatusIndexek(L->StatusIndex());
                    FOnParameterMatchingCheck(this, L, T, state);
                    L->SetStatusIndex(state);
                    if (state == pstOk || state == pstValidated) {
                        L->SetChecked(true);
                        verdict = true;
                    } else if (state != pstTypeNotMatch) {
                        // The handler refused this parameter.
                        L->SetChecked(false);
                        verdict = false;
                    }
                }
            }
        }
        result = result && verdict;
        if (FOnProgressParametersMatching)
            FOnProgressParametersMatching(this, n, i);
    }
    if (FOnEndCheckParametersMatching)
        FOnEndCheckParametersMatching(this, result);
    return result;
}

bool TParameterSaveAndLoader::CheckParamItemsBeforeApply()
{
    TParameterHolder *target = SaveLoadParameterHolder();
    TParameterHolder *temp = TemporaryParameterHolder();
    // Having nothing ticked counts as a failed check, so a load whose parameters were all left out
    // for the user's level ends with ErrCheckBeforeApply and 0 applied.
    if (!HasParameters(target) || !HasParameters(temp) || temp->Parameters()->GetParamCheckedNum() <= 0)
        return false;
    if (FOnCustomParameterMatchingBeforeApply) {
        bool ok = true;
        FOnCustomParameterMatchingBeforeApply(this, target, temp, ok);
        LeaveOutNotWritable(target, temp);
        return ok;
    }
    TParameterItems *loaded = temp->Parameters();
    const int32_t n = loaded->Count();
    if (FOnStartParamCheckingATApply)
        FOnStartParamCheckingATApply(this, n);
    bool result = true;
    // Only ticked items are judged again. A failing one keeps its tick along with its new status,
    // which is how GetFirstWrongCheckedItemIndex can find it afterwards.
    for (int32_t i = 0; i < n && i < loaded->Count(); ++i) {
        TParameterItem *L = loaded->GetItem(i);
        if (L->Checked()) {
            TParameterItem *T = target->Parameters()->GetItemByPID(L->ParameterNumberID());
            if (!T) {
                L->SetStatusIndex(pstNotFound);
                result = false;
            } else if (FWriteSecurityLevel >= 0 && !T->IsWritableMe(uint8_t(FWriteSecurityLevel))) {
                // Unticking leaves the parameter out of the copy without failing the check, the
                // same treatment as in the matching.
                L->SetChecked(false);
                L->SetStatusIndex(pstReadOnly);
                if (!FNotWritableParameters.contains(T->ShortCaption()))
                    FNotWritableParameters << T->ShortCaption();
            } else if (T->ParamGroup() == pt_Hidden) {
                // accepted as it is
            } else if (T->ReadOnlyParameter()) {
                L->SetStatusIndex(pstReadOnly);
                result = false;
            } else if (T->ThisValueIsPossibleAssignIn(L->Value()) || T->ValueType() == t_pvalue_string) {
                // A converted number that still carried pstTypeNotMatch from the matching becomes
                // pstOk here.
                L->SetStatusIndex(pstOk);
            } else {
                L->SetStatusIndex(RangeStatus(T, L->Value()));
                result = false;
            }
        }
        if (FOnProgressParamCheckingATApply)
            FOnProgressParamCheckingATApply(this, n, i);
    }
    if (FOnEndParamCheckingATApply)
        FOnEndParamCheckingATApply(this, result);
    return result;
}

// A family's own matching answers for its rules; the user's level holds over it as over the
// loader's: what the level may not write stays unticked and is named, whatever the
// family's check decided.
void TParameterSaveAndLoader::LeaveOutNotWritable(TParameterHolder *aTarget, TParameterHolder *aLoaded)
{
    if (FWriteSecurityLevel < 0)
        return;
    TParameterItems *loaded = aLoaded->Parameters();
    for (int32_t i = 0; i < loaded->Count(); ++i) {
        TParameterItem *L = loaded->GetItem(i);
        const TParameterItem *T = aTarget->Parameters()->GetItemByPID(L->ParameterNumberID());
        // A number the target does not have is passed over, so the custom check's own tick and
        // status stand for it.
        if (!T || T->IsWritableMe(uint8_t(FWriteSecurityLevel)))
            continue;
        L->SetChecked(false);
        L->SetStatusIndex(pstReadOnly);
        if (!FNotWritableParameters.contains(T->ShortCaption()))
            FNotWritableParameters << T->ShortCaption();
    }
}

// Writes the ticked items into the target and returns how many were written. Unticked items and
// numbers unknown to the target are skipped without an error. If two loaded items share a number,
// both count and the later one is written last.
int32_t TParameterSaveAndLoader::CopyCheckedParamItems()
{
    TParameterHolder *target = SaveLoadParameterHolder();
    TParameterHolder *temp = TemporaryParameterHolder();
    if (!target || !temp)
        return 0;
    TParameterItems *items = target->Parameters();
    TParameterItems *loaded = temp->Parameters();
    // Holds the target's update open until the function returns, covering the clearing as well as
    // the copying.
    const TItemsUpdate update(items);
    // Earlier ticks and statuses go first, so that afterwards the target's ticks mark what this
    // run wrote.
    items->AllCheckedStateClear();
    items->ClearAllStatusStrAndIndex();
    int32_t count = 0;
    for (int32_t i = 0; i < loaded->Count(); ++i) {
        TParameterItem *L = loaded->GetItem(i);
        if (!L->Checked())
            continue;
        TParameterItem *T = items->GetItemByPID(L->ParameterNumberID());
        if (!T)
            continue;
        // The text and CSV layouts carry no type: a number read for an integer parameter
        // is cut toward zero, as the XML layouts read it, never stored with its fraction.
        if (T->ValueType() == t_pvalue_integer)
            T->SetValueTruncated(L->Value());
        else if (T->ValueType() != t_pvalue_string4)
            T->AssignValueChecked(L->Value());
        // For a four-character text this is the only line that writes the value, since the
        // branches above pass over that type.
        T->SetValueInStr(L->ValueInStr());
        // Files carry no unit: the device's own unit stays unless one was loaded.
        if (!L->ValueUnitDim().isEmpty() || L->ValueUnitDimCode() != 0) {
            T->SetValueUnitDim(L->ValueUnitDim());
            T->SetValueUnitDimCode(L->ValueUnitDimCode());
        }
        L->SetStatusIndex(pstValidated);
        T->SetChecked(L->Checked());
        T->SetStatusIndex(pstValidated);
        T->SetStatus(QString());
        ++count;
    }
    return count;
}

int32_t TParameterSaveAndLoader::ApplyParameter()
{
    // On a failed check nothing is copied and the temporary container is not cleared, so its ticks
    // and statuses can still be looked at.
    if (!CheckParamItemsBeforeApply()) {
        ResetLoadError(parfile::ErrCheckBeforeApply);
        return 0;
    }
    return ApplyParameterWithoutCheck();
}

// Skips the second check but still copies ticked items only, so parameters refused by the matching
// stay out.
int32_t TParameterSaveAndLoader::ApplyParameterWithoutCheck()
{
    const int32_t count = CopyCheckedParamItems();
    // Must follow the copy, which reads from this container. Item pointers taken from it earlier
    // are not to be used after this.
    if (TParameterHolder *temp = TemporaryParameterHolder())
        temp->Parameters()->Clear();
    ResetLoadError(parfile::ErrNone);
    return count;
}

void TParameterSaveAndLoader::EmptyParameter()
{
    if (TParameterHolder *temp = TemporaryParameterHolder())
        temp->Parameters()->Clear();
    ResetLoadError(parfile::ErrNone);
}

int32_t TParameterSaveAndLoader::GetFirstWrongCheckedItemIndex() const
{
    const TParameterHolder *temp = TemporaryParameterHolder();
    if (!HasParameters(temp))
        return -1;
    const TParameterItems *loaded = temp->Parameters();
    for (int32_t i = 0; i < loaded->Count(); ++i) {
        const TParameterItem *L = loaded->GetItem(i);
        const int32_t s = L->StatusIndex();
        // A status of -1 is not counted as wrong. A ticked item with pstTypeNotMatch is, even
        // though the matching accepted its conversion; the check before applying clears that case.
        if (L->Checked() && s != -1 && s != pstOk && s != pstValidated)
            return i;
    }
    return -1;
}

TParameterItem *TParameterSaveAndLoader::GetFirstWrongCheckedItem() const
{
    const int32_t i = GetFirstWrongCheckedItemIndex();
    // The holder needs no null test here: an index of 0 or more is only returned when it exists
    // and has items.
    return i < 0 ? nullptr : TemporaryParameterHolder()->Parameters()->GetItem(i);
}

// Takes the filled temporary container through matching, then applying, and returns the number of
// parameters written. With ten loaded and one out of range, the matching fails; if no report is
// wanted, the nine ticked ones are applied and 9 is returned.
int32_t TParameterSaveAndLoader::ProcessLoadedParameters()
{
    TParameterHolder *temp = TemporaryParameterHolder();
    if (!HasParameters(temp)) {
        SetLoadError(parfile::ErrNothingAdded);
        return 0;
    }
    if (CheckParamItemsMatching())
        return ApplyParameter();
    if (!FReportParameterMatching)
        return ApplyParameterWithoutCheck();
    // Applying is the preset answer, so without a handler, or with one that leaves the answer
    // alone, the ticked parameters are still written.
    TApplyParameters answer = mApplyParameter;
    if (FOnParameterMatchingError)
        FOnParameterMatchingError(this, SaveLoadParameterHolder(), temp, answer);
    switch (answer) {
    case mCancelParameter:
        // Kept in the temporary container, with their statuses, for inspection.
        ResetLoadError(parfile::ErrNone);
        return 0;
    case mEmptyParameter:
        EmptyParameter();
        return 0;
    case mApplyParameter:
    default:
        return ApplyParameterWithoutCheck();
    }
}
