/*
 * Names the settings object of feature-flag controls, copies one into another as a single change
 * and keeps two item references.
 */
#include "CompFeFlagsSettings.h"

TCompFeFlagsSettingsBase::TCompFeFlagsSettingsBase(QObject *AOwner) : TCompFlagsSettingsBase(AOwner)
{
    setObjectName(QStringLiteral("CompFeFlagsSettings"));
}

void TCompFeFlagsSettingsBase::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TCompFeFlagsSettingsBase *>(Dest);
    if (!dest) {
        TCompFlagsSettingsBase::AssignTo(Dest);
        return;
    }
    dest->FSelDigitID = FSelDigitID;
    CopyCommonTo(dest);
    // The fields were written directly, so links hear one notice, after the copy is complete.
    dest->Changed();
}

void TCompFeFlagsSettingsBase::SetSelDigitItem(TFeatureDigitsItem *Value)
{
    FSelDigitItem = Value;
}

void TCompFeFlagsSettingsBase::SetSelBitsItem(TFeatureBitsItem *Value)
{
    FSelBitsItem = Value;
}
