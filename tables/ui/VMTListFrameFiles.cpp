// The file commands of the first-generation linearisation table frame: load and
// save through the dialog service, the question on a file of another device type.
#include "VMTListFrame.h"

#include "DialogService.h"
#include "ParameterSaveAndLoaders.h"
#include "VMTSaveAndLoaders.h"

#include <QFileInfo>

namespace {

const char *const VMTListFrameSaveFilter = "VMT table file|*.lin|*.csv file|*.csv";
const char *const VMTListFrameOpenFilter =
    "VMT table file|*.lin|*.csv file|*.csv|All Supported file|*.lin;*.csv|Any file|*.*";

// The name with the extension of the chosen filter (the second ".csv", any
// other ".lin") in place of its own.
QString VMTListFrameForcedName(const QString &Name, int32_t FilterIndex)
{
    const QString ext = FilterIndex == 2 ? QStringLiteral(".csv") : QStringLiteral(".lin");
    const QFileInfo info(Name);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? Name : Name.left(Name.size() - suffix.size() - 1);
    return base + ext;
}

// Lets go of the table whichever way the command ends.
struct TVMTListFrameLoaderRelease
{
    TVMTSaveAndLoader *Loader;
    ~TVMTListFrameLoaderRelease() { Loader->SetSavingVMTHolder(nullptr); }
};

} // namespace

void TVMTList_Frame::AskDeviceMismatch(bool &LoadingContinue)
{
    LoadingContinue = DialogService().MessageDlg(tr("The device type does not match the current one!\r\nAre you "
                                                    "sure you want to continue loading the data from the file?"),
                                                 mtWarning, {mbYes, mbNo})
                      == mrYes;
}

void TVMTList_Frame::VMTLoadFromFile()
{
    TFileDialogOptions options;
    options.Title = tr("Load VMT list from file...");
    options.Filter = QString::fromLatin1(VMTListFrameOpenFilter);
    options.DefaultExt = QStringLiteral("lin");
    options.FileMustExist = true;
    const TFileDialogResult chosen = DialogService().OpenFileDialog(options);
    if (!chosen.Accepted())
        return;
    const QString failed = tr("The file failed to load!\r\nCheck the file!");
    if (!FVMTHolder) {
        DialogService().MessageDlg(failed, mtWarning, {mbOK});
        return;
    }
    TVMTListFrameLoaderRelease release{FVMTSaveLoaders};
    FVMTSaveLoaders->SetSavingVMTHolder(FVMTHolder.data());
    FVMTSaveLoaders->SetDeviceInfo(FDeviceInfo.data());
    if (FVMTSaveLoaders->LoadFromFile(chosen.FileName) > 0) {
        RefreshSendSaveGombState();
        ItemChangeEvent();
        return;
    }
    const int32_t error = FVMTSaveLoaders->LastErrorCodeATLoad();
    if (error != 0 && error != parfile::ErrOtherDevice)
        DialogService().MessageDlg(failed, mtWarning, {mbOK});
}

// The save dialog until a name is chosen that may be written; empty when cancelled.
QString TVMTList_Frame::ChooseSaveFile(bool &Overwrite)
{
    TFileDialogOptions options;
    options.Title = tr("Save VMT list to file...");
    options.Filter = QString::fromLatin1(VMTListFrameSaveFilter);
    options.DefaultExt = QStringLiteral("lin");
    for (;;) {
        const TFileDialogResult chosen = DialogService().SaveFileDialog(options);
        if (!chosen.Accepted())
            return {};
        const QString name = VMTListFrameForcedName(chosen.FileName, chosen.FilterIndex);
        Overwrite = QFileInfo::exists(name);
        if (!Overwrite)
            return name;
        if (DialogService().MessageDlg(tr("The file already exists!\r\nOverwrite?"), mtWarning, {mbYes, mbCancel})
            == mrYes)
            return name;
    }
}

// A failed save shows no message: the file stays as it was.
void TVMTList_Frame::VMTSaveToFile()
{
    TVMTListFrameLoaderRelease release{FVMTSaveLoaders};
    FVMTSaveLoaders->SetSavingVMTHolder(FVMTHolder.data());
    FVMTSaveLoaders->SetDeviceInfo(FDeviceInfo.data());
    bool overwrite = false;
    const QString name = ChooseSaveFile(overwrite);
    if (!name.isEmpty())
        FVMTSaveLoaders->SaveToFile(name, overwrite);
}
