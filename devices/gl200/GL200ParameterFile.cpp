/*
 * Carries the volume table in and out of a parameter list as numbered pairs and decides which
 * items of a loaded file may reach the device. For a save, the table is written into the pairs and
 * the items are marked, and a second call takes those flags back afterwards. For a load, the first
 * check selects items by their Checked flag, the second looks again at the selected ones, and
 * MarkForDownload later turns the same flag into download marks. The functions keep no state of
 * their own: everything passes through the flags, statuses and values of the items.
 */
#include "GL200ParameterFile.h"

#include "GL200Defaults.h"
#include "ParameterHolder.h"
#include "ParameterSaveAndLoaders.h"
#include "VMTContainer.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace gl200 {

namespace {

// The partner's manufacturer id under which the same device is sold.
constexpr uint16_t PartnerManufacturerID = 151;

bool IsGL200Maker(uint16_t aFactoryId) { return aFactoryId == ManufacturerID || aFactoryId == PartnerManufacturerID; }

// The whole part of P21; a value that is not a number counts as no table.
int32_t WholePart(float aValue)
{
    // This test has to come first: std::clamp lets a NaN through, and converting a NaN to an
    // integer is undefined.
    if (!std::isfinite(aValue))
        return 0;
    // Fractions are cut toward zero, so 12.9 gives 12 and -0.5 gives 0. The clamp keeps the
    // conversion within the range of int32_t.
    return int32_t(std::clamp(std::trunc(aValue), -1e6f, 1e6f));
}

// Text is never a number and a number is never text; a number fits within the
// enabled limits.
bool Accepts(const TParameterItem *aDevice, const TParameterItem *aLoaded)
{
    // The loaded item's type is tested first, so the number of a text item is never compared with
    // the device's limits.
    return !IsTextValueType(aLoaded->ValueType()) && aDevice->ThisValueIsPossibleAssignIn(aLoaded->Value());
}

// A file's P21 must count the pairs it carries.
bool CountPairsResult(bool aOk, int32_t aP21, int32_t aPairItems) { return aOk && aP21 == aPairItems / 2; }

} // namespace

bool ParameterFileMatchesDevice(uint16_t aDeviceFactoryId, uint16_t aFileFactoryId, uint16_t aFileTypeId)
{
    return IsGL200Maker(aDeviceFactoryId) && IsGL200Maker(aFileFactoryId) && aFileTypeId == DeviceType;
}

void PutVMTIntoParameters(const TVMTHolder *aTable, TParameterItems *aParameters, TParamItemBesorolasTypes aGroups)
{
    // Every pair starts as unused, so a table shorter than the one saved before leaves no old pair
    // in the file.
    for (int32_t p = VMTPairFirstP; p <= VMTPairLastP; ++p)
        if (TParameterItem *item = aParameters->GetItemByPID(p))
            item->SetUsed(false);
    const TParameterItem *count = aParameters->GetItemByPID(VMTPointCountP);
    // P21 only switches the pairs on or off here; how many are filled follows from the size of the
    // table.
    if (aTable && count && count->Value() > 0) {
        // j counts the pairs filled and gives their numbers: the third point (j = 2) goes to P204
        // and P205. It stands still at the first pair the list lacks, so all points after that are
        // passed over as well.
        int32_t j = 0;
        for (int32_t k = 0; k < aTable->GetTableSize(); ++k) {
            TParameterItem *input = aParameters->GetItemByPID(VMTPairFirstP + 2 * j);
            TParameterItem *output = aParameters->GetItemByPID(VMTPairFirstP + 2 * j + 1);
            if (!input || !output)
                continue;
            const TVMTItem *point = aTable->GetItem(k);
            // The table's own values, whatever limits the list gives the pairs.
            input->AssignValueFromDevice(point->InputValue());
            output->AssignValueFromDevice(point->OutputValue());
            input->SetUsed(true);
            output->SetUsed(true);
            ++j;
        }
    }
    for (int32_t i = 0; i < aParameters->Count(); ++i) {
        TParameterItem *item = aParameters->GetItem(i);
        // This must follow the filling above, because a pair gets its mark through Used. Items
        // that do not qualify lose a mark left from earlier.
        item->SetCheckedForDownloadUpload(item->Used() && !item->ReadOnlyParameter()
                                          && aGroups.Contains(item->ParamGroup()));
    }
}

void ClearVMTPairsAfterSave(TParameterItems *aParameters)
{
    // The marks go from the whole list, but below only the pairs lose their selection and use; the
    // other items keep theirs.
    for (int32_t i = 0; i < aParameters->Count(); ++i)
        aParameters->GetItem(i)->SetCheckedForDownloadUpload(false);
    for (int32_t p = VMTPairFirstP; p <= VMTPairLastP; ++p)
        if (TParameterItem *item = aParameters->GetItemByPID(p)) {
            item->SetChecked(false);
            item->SetUsed(false);
        }
}

bool FillVMTFromParameters(const TParameterItems *aParameters, TVMTHolder *aTable, const QString &aLengthUnit,
                           const QString &aVolumeUnit)
{
    if (!aTable)
        return false;
    const TParameterItem *count = aParameters->GetItemByPID(VMTPointCountP);
    // A P21 of 3.7 gives 3 points, 25 gives 20, and a missing or non-finite P21 gives 0.
    const int32_t n = std::min(count ? WholePart(count->Value()) : 0, VMTMaxPoints);
    if (n <= 0) {
        aTable->SetTableSize(0);
        return false;
    }
    aTable->SetTableSize(n);
    aTable->SetInputDimStr(aLengthUnit);
    aTable->SetOutputDimStr(aVolumeUnit);
    int32_t j = 0;
    // The second condition guards GetItem in case the table took a smaller size than it was asked
    // for.
    for (int32_t k = 0; k < n && k < aTable->GetTableSize(); ++k) {
        const TParameterItem *input = aParameters->GetItemByPID(VMTPairFirstP + 2 * j);
        const TParameterItem *output = aParameters->GetItemByPID(VMTPairFirstP + 2 * j + 1);
        if (!input || !output)
            continue;
        TVMTItem *point = aTable->GetItem(k);
        point->BeginUpdate();
        point->SetInputValue(input->Value());
        point->SetInputDimStr(aLengthUnit);
        point->SetOutputValue(output->Value());
        point->SetOutputDimStr(aVolumeUnit);
        point->SetValueOkValid(true);
        point->SetStatus(QString());
        point->EndUpdate();
        ++j;
    }
    return true;
}

bool CheckLoadedAfterLoad(const TParameterItems *aDevice, TParameterItems *aLoaded, uint8_t aUserLevel,
                          const TCheckProgress &aProgress, QStringList *aRefusals)
{
    bool ok = true;
    int32_t p21 = 0;
    int32_t pairItems = 0;
    const TParameterItem *countItem = nullptr;
    // A refusal fails the file but does not end the loop, so one pass collects all the refused
    // items.
    const auto refuse = [&](const TParameterItem *aTarget, const TParameterItem *aItem) {
        ok = false;
        if (aRefusals)
            aRefusals->append(parfile::RefusedValueText(aTarget, aItem));
    };
    const int32_t n = aLoaded->Count();
    for (int32_t i = 0; i < n; ++i) {
        TParameterItem *L = aLoaded->GetItem(i);
        // The selection starts cleared and only an accepting branch sets it. An item whose number
        // the device does not have therefore stays unselected, without failing the file.
        L->SetChecked(false);
        TParameterItem *T = aDevice->GetItemByPID(L->ParameterNumberID());
        if (T) {
            TParameterSaveAndLoader::CopyParamItemAttributes(L, T);
            // Hidden items are tested before the user's level, so the table pairs load at any
            // level. Neither their type nor their range is checked.
            if (T->ParamGroup() == pt_Hidden) {
                L->SetStatusIndex(pstOk);
                L->SetChecked(true);
                pairItems += IsVMTPairParameter(L->ParameterNumberID()) ? 1 : 0;
            } else if (!T->IsEditableMe(aUserLevel)) {
                // Left out without failing the file: the rest still applies.
                L->SetStatusIndex(pstReadOnly);
            } else if (T->ReadOnlyParameter()) {
                L->SetStatusIndex(pstReadOnly);
                // Unlike an item above the user's level, a read-only one fails the whole file.
                refuse(T, L);
            } else if (L->ValueType() == T->ValueType()
                       && (T->ValueType() == t_pvalue_string || Accepts(T, L))) {
                L->SetStatusIndex(pstOk);
                L->SetChecked(true);
            } else if (L->ValueType() == T->ValueType()) {
                L->SetStatusIndex(TParameterSaveAndLoader::RangeStatus(T, L->Value()));
                refuse(T, L);
            } else {
                // A number of another type that still fits the limits is selected and takes the
                // device's type, while its status goes on telling of the mismatch. A text offered
                // for a number is refused.
                L->SetStatusIndex(pstTypeNotMatch);
                if (Accepts(T, L)) {
                    L->SetChecked(true);
                    L->SetValueType(T->ValueType());
                } else {
                    refuse(T, L);
                }
            }
            // P21 is noted whichever branch was taken, so the pair count is compared even when P21
            // itself was refused.
            if (L->ParameterNumberID() == VMTPointCountP) {
                p21 = WholePart(L->Value());
                countItem = T;
            }
        }
        if (aProgress)
            aProgress(n, i + 1);
    }
    if (aRefusals && p21 != pairItems / 2)
        aRefusals->append(QCoreApplication::translate("gl200", "%1 = %2: the file carries the pairs of %3 points of the volume table.")
                              .arg(countItem ? parfile::ParameterNameText(countItem) : QStringLiteral("P%1").arg(VMTPointCountP))
                              .arg(p21)
                              .arg(pairItems / 2));
    // Six pair items (P200 to P205) need a P21 of 3. A mismatch fails the file even when no list
    // for the refusals was given.
    return CountPairsResult(ok, p21, pairItems);
}

bool CheckLoadedBeforeApply(const TParameterItems *aDevice, TParameterItems *aLoaded)
{
    bool ok = true;
    int32_t p21 = 0;
    int32_t pairItems = 0;
    for (int32_t i = 0; i < aLoaded->Count(); ++i) {
        TParameterItem *L = aLoaded->GetItem(i);
        // P21 is read before the selection is tested, so an unselected one still counts, whereas
        // pairs count only while selected. With P21 = 3 and four pair items selected, 4 / 2 = 2
        // and the check fails.
        if (L->ParameterNumberID() == VMTPointCountP)
            p21 = WholePart(L->Value());
        if (!L->Checked())
            continue;
        const TParameterItem *T = aDevice->GetItemByPID(L->ParameterNumberID());
        if (!T) {
            // A selected item the device lacks is an error at this stage, while the check after
            // loading merely left it unselected.
            L->SetStatusIndex(pstNotFound);
            ok = false;
        } else if (T->ParamGroup() == pt_Hidden) {
            pairItems += IsVMTPairParameter(L->ParameterNumberID()) ? 1 : 0;
        } else if (T->ReadOnlyParameter()) {
            L->SetStatusIndex(pstReadOnly);
            ok = false;
        } else if (Accepts(T, L) || T->ValueType() == t_pvalue_string) {
            L->SetStatusIndex(pstOk);
        } else {
            L->SetStatusIndex(TParameterSaveAndLoader::RangeStatus(T, L->Value()));
            ok = false;
        }
    }
    return CountPairsResult(ok, p21, pairItems);
}

int32_t MarkForDownload(TParameterItems *aParameters)
{
    int32_t marked = 0;
    for (int32_t i = 0; i < aParameters->Count(); ++i) {
        TParameterItem *item = aParameters->GetItem(i);
        // All three conditions are needed, and the result is written even when false, so marks
        // from an earlier operation do not join this download.
        const bool mark = item->Used() && item->Checked() && !item->ReadOnlyParameter();
        item->SetCheckedForDownloadUpload(mark);
        marked += mark ? 1 : 0;
    }
    return marked;
}

} // namespace gl200
