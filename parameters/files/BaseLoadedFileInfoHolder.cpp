/*
 * Holds a loaded file's title, two version texts and creation time together with a validity flag.
 * The base class resets, copies and reports; the setters of TLoadedFileInfo store a value that
 * differs from the present one and call DoChanged, which raises the flag.
 */
#include "BaseLoadedFileInfoHolder.h"

TBaseLoadedFileInfo::TBaseLoadedFileInfo(QObject *AOwner) : TMyComponent(AOwner)
{
    TBaseLoadedFileInfo::InitValues();
}

void TBaseLoadedFileInfo::InitValues()
{
    FTitle.clear();
    FVersionNum.clear();
    FModuleVersionNum.clear();
    FCreateDateTime = 0;
    FValidOk = false;
}

void TBaseLoadedFileInfo::AssignTo(TPersistent *Dest)
{
    auto *d = qobject_cast<TBaseLoadedFileInfo *>(Dest);
    if (!d) {
        TMyComponent::AssignTo(Dest);
        return;
    }
    d->FTitle = FTitle;
    d->FVersionNum = FVersionNum;
    d->FModuleVersionNum = FModuleVersionNum;
    d->FCreateDateTime = FCreateDateTime;
    d->FValidOk = FValidOk;
}

void TBaseLoadedFileInfo::DoChanged()
{
    // A real change marks the info valid before FOnChanged runs. Setting the date of a fresh
    // object to 0 changes nothing, so FValidOk stays false.
    FValidOk = true;
    if (FOnChanged)
        FOnChanged(this);
}

void TLoadedFileInfo::SetTitle(const QString &Value)
{
    if (Value == FTitle)
        return;
    FTitle = Value;
    DoChanged();
}

void TLoadedFileInfo::SetVersionNumber(const QString &Value)
{
    if (Value == FVersionNum)
        return;
    FVersionNum = Value;
    DoChanged();
}

void TLoadedFileInfo::SetModuleVersionNumber(const QString &Value)
{
    if (Value == FModuleVersionNum)
        return;
    FModuleVersionNum = Value;
    DoChanged();
}

void TLoadedFileInfo::SetCreateDate(TDateTime Value)
{
    if (Value == FCreateDateTime)
        return;
    FCreateDateTime = Value;
    DoChanged();
}
