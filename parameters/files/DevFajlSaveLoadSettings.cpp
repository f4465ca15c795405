/*
 * Keeps the title, version and default file types that savers and loaders consult. The setters for
 * the default types ask the virtual checks first and silently keep the old value when one refuses.
 */
#include "DevFajlSaveLoadSettings.h"

#include "AppVersion.h"

TDeviceFajlSaveLoadSettings::TDeviceFajlSaveLoadSettings(QObject *AOwner) : TMyComponent(AOwner) {}

void TDeviceFajlSaveLoadSettings::AssignTo(TPersistent *Dest)
{
    auto *d = qobject_cast<TDeviceFajlSaveLoadSettings *>(Dest);
    if (!d) {
        TPersistent::AssignTo(Dest);
        return;
    }
    // The fields are written directly, so the destination's own type checks are not asked.
    d->FTitle = FTitle;
    d->FDefaultSaveFileType = FDefaultSaveFileType;
    d->FDefaultLoadFileType = FDefaultLoadFileType;
    d->FSysDefFileExt = FSysDefFileExt;
    d->FCRCCheckSumOn = FCRCCheckSumOn;
}

bool TDeviceFajlSaveLoadSettings::CheckDefaultSaveFileType(TDefaultSaveFajlTypes Value) const
{
    // The enum is stored in a byte, so a cast can bring in 5 to 255; those are refused.
    return Value < 5;
}

bool TDeviceFajlSaveLoadSettings::CheckDefaultLoadFileType(TDefaultLoadFajlTypes Value) const
{
    return Value < 5;
}

void TDeviceFajlSaveLoadSettings::SetTitle(const QString &Value)
{
    if (Value != FTitle)
        FTitle = Value;
}

QString TDeviceFajlSaveLoadSettings::VersionNum() const
{
    return FAutoVersionNum ? GetAppFileVersionStr() : FVersionNum;
}

void TDeviceFajlSaveLoadSettings::SetVersionNum(const QString &Value)
{
    // Automatic versioning has to be switched off before this call, or the text is dropped.
    // Switching it on later hides the stored text but does not clear it.
    if (!FAutoVersionNum && Value != FVersionNum)
        FVersionNum = Value;
}

void TDeviceFajlSaveLoadSettings::SetDefaultSaveFileType(TDefaultSaveFajlTypes Value)
{
    if (Value != FDefaultSaveFileType && CheckDefaultSaveFileType(Value))
        FDefaultSaveFileType = Value;
}

void TDeviceFajlSaveLoadSettings::SetDefaultLoadFileType(TDefaultLoadFajlTypes Value)
{
    if (Value != FDefaultLoadFileType && CheckDefaultLoadFileType(Value))
        FDefaultLoadFileType = Value;
}

void TDeviceFajlSaveLoadSettings::SetDefaultFileExt(const QString &Value)
{
    if (Value != FSysDefFileExt)
        FSysDefFileExt = Value;
}
