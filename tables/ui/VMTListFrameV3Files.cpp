// The file routines of the linearisation table frame: load and save through the
// dialog service, the device question of a file of another device type.
#include "VMTListFrameV3.h"

#include "DialogService.h"
#include "ParameterSaveAndLoaders.h"
#include "VMTSaveAndLoaderVMTV3.h"

#include <QFileInfo>

namespace {

const char *const VMTFrameSaveFilter = "VMT table file|*.lin|*.csv file|*.csv";
const char *const VMTFrameOpenFilter = "VMT table file|*.lin|*.csv file|*.csv|All Supported file|*.lin;*.csv|Any file|*.*";

// The name with the extension the chosen filter stands for (the second entry
// ".csv", any other ".lin") in place of its own.
QString VMTFrameForcedName(const QString &Name, int32_t FilterIndex)
{
    const QString ext = FilterIndex == 2 ? QStringLiteral(".csv") : QStringLiteral(".lin");
    const QFileInfo info(Name);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? Name : Name.left(Name.size() - suffix.size() - 1);
    return base + ext;
}

// Lets go of the table whatever way the routine ends.
struct TVMTFrameLoaderRelease
{
    TVMTSaveAndLoaderVMTV3 *Loader;
    ~TVMTFrameLoaderRelease() { Loader->SetSavingVMTHolder(nullptr); }
};

} // namespace

void TVMTList_FrameV3::WarnIf(bool ShowMessages, const QString &Text)
{
    if (ShowMessages)
        DialogService().MessageDlg(Text, mtWarning, {mbOK});
}

void TVMTList_FrameV3::AskDeviceMismatch(bool &LoadingContinue)
{
    LoadingContinue = DialogService().MessageDlg(tr("The device type does not match the current one!\r\nAre you "
                                                    "sure you want to continue loading the data from the file?"),
                                                 mtWarning, {mbYes, mbNo})
                      == mrYes;
}

bool TVMTList_FrameV3::VMTLoadFromFile(bool ShowMessages)
{
    TFileDialogOptions options;
    options.Title = tr("Load VMT list from file...");
    options.Filter = QString::fromLatin1(VMTFrameOpenFilter);
    options.DefaultExt = QStringLiteral("lin");
    options.FileMustExist = true;
    const TFileDialogResult chosen = DialogService().OpenFileDialog(options);
    if (!chosen.Accepted())
        return false;
    const QString failed = tr("The file failed to load!\r\nCheck the file!");
    if (!FVMTHolder) {
        WarnIf(ShowMessages, failed);
        return false;
    }
    TVMTFrameLoaderRelease release{FVMTSaveLoaders};
    FVMTSaveLoaders->SetSavingVMTHolder(FVMTHolder.data());
    if (FVMTSaveLoaders->LoadFromFile(chosen.FileName) > 0) {
        UpdateSendSaveState();
        if (OnVMTItemChange)
            OnVMTItemChange(this);
        return true;
    }
    const int32_t error = FVMTSaveLoaders->LastErrorCodeATLoad();
    if (error != 0 && error != parfile::ErrOtherDevice)
        WarnIf(ShowMessages, failed);
    return false;
}

// The save dialog until a name is chosen that may be written; empty when cancelled.
QString TVMTList_FrameV3::ChooseSaveFile(bool &Overwrite)
{
    TFileDialogOptions options;
    options.Title = tr("Save VMT list to file...");
    options.Filter = QString::fromLatin1(VMTFrameSaveFilter);
    options.DefaultExt = QStringLiteral("lin");
    for (;;) {
        const TFileDialogResult chosen = DialogService().SaveFileDialog(options);
        if (!chosen.Accepted())
            return {};
        const QString name = VMTFrameForcedName(chosen.FileName, chosen.FilterIndex);
        Overwrite = QFileInfo::exists(name);
        if (!Overwrite)
            return name;
        if (DialogService().MessageDlg(tr("The file already exists!\r\nOverwrite?"), mtWarning, {mbYes, mbCancel})
            == mrYes)
            return name;
    }
}

bool TVMTList_FrameV3::VMTSaveToFile(bool ShowMessages)
{
    TVMTFrameLoaderRelease release{FVMTSaveLoaders};
    FVMTSaveLoaders->SetSavingVMTHolder(FVMTHolder.data());
    bool overwrite = false;
    const QString name = ChooseSaveFile(overwrite);
    if (name.isEmpty())
        return false;
    if (FVMTSaveLoaders->SaveToFile(name, overwrite) > 0)
        return true;
    WarnIf(ShowMessages, tr("The file saving failed!"));
    return false;
}
