// The file routines of the linearisation table frame: load and save through the
// dialog service, the device question of a file of another device type.
#include "VMTListFrameV3.h"

#include "DialogService.h"
#include "ParameterSaveAndLoaders.h"
#include "VMTFrameFiles.h"
#include "VMTPairCheck.h"
#include "VMTSaveAndLoaderVMTV3.h"

#include <vector>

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
    options.Filter = QString::fromLatin1(vmtframefiles::OpenFilter);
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
    vmtframefiles::TLoaderRelease<TVMTSaveAndLoaderVMTV3> release{FVMTSaveLoaders};
    FVMTSaveLoaders->SetSavingVMTHolder(FVMTHolder.data());
    FVMTSaveLoaders->SetPointLimits(PointLimitsInTableUnits());
    if (FVMTSaveLoaders->LoadFromFile(chosen.FileName) > 0) {
        UpdateSendSaveState();
        if (OnVMTItemChange)
            OnVMTItemChange(this);
        WarnIfLoadedTableFails(ShowMessages);
        return true;
    }
    const int32_t error = FVMTSaveLoaders->LastErrorCodeATLoad();
    const QString reason = FVMTSaveLoaders->LastLoadErrorText();
    if (error != 0 && error != parfile::ErrOtherDevice)
        WarnIf(ShowMessages, reason.isEmpty() ? failed : failed + QStringLiteral("\r\n") + reason);
    return false;
}

void TVMTList_FrameV3::WarnIfLoadedTableFails(bool ShowMessages)
{
    // A file may hold points a send would refuse (a spreadsheet's row out of order): they
    // are loaded as the file has them, and the user learns at once which point to mend.
    // The check is the one before a send, over the rows a send keeps (the valid ones).
    const TVMTableItems_V3 *table = FVMTHolder ? FVMTHolder->VMTable() : nullptr;
    if (!table)
        return;
    std::vector<TVMTCheckPair> pairs;
    std::vector<int32_t> rows; // the table row (1-based) of each pair
    for (int32_t i = 0; i < table->Count(); ++i)
        if (const TVMTableItem_V3 *item = table->GetItem(i); item->GetValueOkValid()) {
            pairs.push_back({item->InputValue(), item->OutputValue()});
            rows.push_back(i + 1);
        }
    int32_t code = 0;
    int32_t at = -1;
    if (pairs.empty() || CheckVMTPairs(pairs, FLehetNullaKetOutElem, code, at, FPointLimits) || at < 1
        || at > int32_t(rows.size()))
        return;
    const int32_t row = rows[size_t(at - 1)];
    const QString text = VMTLoadedTableFaultText(code, row);
    if (text.isEmpty())
        return;
    WarnIf(ShowMessages, text);
    SelectVMTItem(row);
}

QString TVMTList_FrameV3::ChooseSaveFile(bool &Overwrite)
{
    return vmtframefiles::ChooseSaveFile(tr("Save VMT list to file..."), tr("The file already exists!\r\nOverwrite?"),
                                         Overwrite);
}

bool TVMTList_FrameV3::VMTSaveToFile(bool ShowMessages)
{
    vmtframefiles::TLoaderRelease<TVMTSaveAndLoaderVMTV3> release{FVMTSaveLoaders};
    FVMTSaveLoaders->SetSavingVMTHolder(FVMTHolder.data());
    bool overwrite = false;
    const QString name = ChooseSaveFile(overwrite);
    if (name.isEmpty())
        return false;
    if (FVMTSaveLoaders->SaveToFile(name, overwrite) > 0)
        return true;
    // The system's reason (a read-only folder, a full disk) under the window's line; the
    // file on disk stays as it was.
    const QString reason = parfile::SaveErrorText(*FVMTSaveLoaders);
    const QString failed = tr("The file saving failed!");
    WarnIf(ShowMessages, reason.isEmpty() ? failed : failed + QStringLiteral("\r\n") + reason);
    return false;
}
