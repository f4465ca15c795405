// The file commands of the first-generation linearisation table frame: load and
// save through the dialog service, the question on a file of another device type.
#include "VMTListFrame.h"

#include "DialogService.h"
#include "ParameterSaveAndLoaders.h"
#include "VMTFrameFiles.h"
#include "VMTPairCheck.h"
#include "VMTSaveAndLoaders.h"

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
    options.Filter = QString::fromLatin1(vmtframefiles::OpenFilter);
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
    vmtframefiles::TLoaderRelease<TVMTSaveAndLoader> release{FVMTSaveLoaders};
    FVMTSaveLoaders->SetSavingVMTHolder(FVMTHolder.data());
    FVMTSaveLoaders->SetDeviceInfo(FDeviceInfo.data());
    FVMTSaveLoaders->SetPointLimits(PointLimitsInTableUnits());
    if (FVMTSaveLoaders->LoadFromFile(chosen.FileName) > 0) {
        RefreshSendSaveGombState();
        ItemChangeEvent();
        // A file may hold points a send would refuse (a spreadsheet's row out of order):
        // they are loaded as the file has them, and the user learns which point to mend.
        int32_t code = 0;
        int32_t row = -1;
        if (!CheckVMTTable(code, row)) {
            if (const QString text = VMTLoadedTableFaultText(code, row); !text.isEmpty()) {
                DialogService().MessageDlg(text, mtWarning, {mbOK});
                SelectVMTItem(row);
            }
        }
        return;
    }
    const int32_t error = FVMTSaveLoaders->LastErrorCodeATLoad();
    const QString reason = FVMTSaveLoaders->LastLoadErrorText();
    if (error != 0 && error != parfile::ErrOtherDevice)
        DialogService().MessageDlg(reason.isEmpty() ? failed : failed + QStringLiteral("\r\n") + reason, mtWarning,
                                   {mbOK});
}

QString TVMTList_Frame::ChooseSaveFile(bool &Overwrite)
{
    return vmtframefiles::ChooseSaveFile(tr("Save VMT list to file..."), tr("The file already exists!\r\nOverwrite?"),
                                         Overwrite);
}

// A failed save says so with the system's reason (a read-only folder, a full disk): a
// silent failure would let the user walk away believing the table was kept. The file on
// disk stays as it was.
void TVMTList_Frame::VMTSaveToFile()
{
    vmtframefiles::TLoaderRelease<TVMTSaveAndLoader> release{FVMTSaveLoaders};
    FVMTSaveLoaders->SetSavingVMTHolder(FVMTHolder.data());
    FVMTSaveLoaders->SetDeviceInfo(FDeviceInfo.data());
    bool overwrite = false;
    const QString name = ChooseSaveFile(overwrite);
    if (name.isEmpty() || FVMTSaveLoaders->SaveToFile(name, overwrite) > 0)
        return;
    const QString reason = parfile::SaveErrorText(*FVMTSaveLoaders);
    const QString failed = tr("The file saving failed!");
    DialogService().MessageDlg(reason.isEmpty() ? failed : failed + QStringLiteral("\r\n") + reason, mtWarning,
                               {mbOK});
}
