/*
 * Adds a file submenu to the list and map window and decides who carries out its commands. While
 * FEchoListMapSaveLoadSettingsIntf is set, that object receives the commands and supplies the
 * visible, enabled and checked states; otherwise the form saves and loads its own storage under
 * the self-file flags. The object reports later changes back through the registration made in
 * SetEchoListMapSaveLoadSettingsIntf, which has to be withdrawn when the form or the object is
 * replaced. The self-file setters store their flags in either case, so ApplySelfFileCommands can
 * bring them into force once the object is gone.
 */
#include "EchoFileListMapWForm.h"

#include "EchoListItems.h"
#include "EchoMapItems.h"

#include <QAction>
#include <QMenu>

TEchoFileListMapWForm::TEchoFileListMapWForm(QWidget *owner) : TEchoViewerListMapWForm(owner)
{
    // The actions are fetched by object name and used without a null test here and below, so these
    // three names must match actions the form already has.
    FFileOperations = PopupMenu()->addMenu(tr("File Operations"));
    FFileOperations->setObjectName(QStringLiteral("FileOperationsMenu"));
    FFileOperations->addAction(Action(QStringLiteral("Action_LoadDataFromFile")));
    FFileOperations->addAction(Action(QStringLiteral("Action_SaveDataToFile")));
    FFileOperations->addSeparator();
    FFileOperations->addAction(Action(QStringLiteral("Action_SaveSettingsSaveAllOnOff")));
    // Starting state until an interface object or ApplySelfFileCommands sets it: saving is shown
    // but disabled, loading is hidden.
    Action(QStringLiteral("Action_SaveDataToFile"))->setEnabled(false);
    Action(QStringLiteral("Action_LoadDataFromFile"))->setVisible(false);
    connect(Action(QStringLiteral("Action_SaveDataToFile")), &QAction::triggered, this,
            &TEchoFileListMapWForm::Action_SaveDataToFileExecute);
    connect(Action(QStringLiteral("Action_LoadDataFromFile")), &QAction::triggered, this,
            &TEchoFileListMapWForm::Action_LoadDataFromFileExecute);
    connect(Action(QStringLiteral("Action_SaveSettingsSaveAllOnOff")), &QAction::triggered, this,
            &TEchoFileListMapWForm::Action_SaveSettingsSaveAllOnOffExecute);
    // Comes last because the setter works on the submenu and the actions prepared above. An owner
    // without the interface, or no owner, leaves the submenu hidden for now.
    if (auto *intf = dynamic_cast<IEchoListMapSaveLoadSettingsIntf *>(owner))
        SetEchoListMapSaveLoadSettingsIntf(intf);
    else
        FFileOperations->menuAction()->setVisible(false);
}

TEchoFileListMapWForm::~TEchoFileListMapWForm()
{
    // The object was given a pointer to this form as its event receiver, and that pointer is taken
    // back here.
    if (FEchoListMapSaveLoadSettingsIntf)
        FEchoListMapSaveLoadSettingsIntf->SetSaveLoadEventIntf(nullptr);
}

// One item in the list or in one of the four maps is enough. The storage, its list and each map
// may be null and then count as empty.
bool TEchoFileListMapWForm::StorageHasEchoData() const
{
    TEchoInfoStorageHolder *storage = EchoInfoStorageHolder();
    if (!storage)
        return false;
    if (storage->EchoList() && storage->EchoList()->Count() > 0)
        return true;
    for (int i = 0; i < 4; ++i)
        if (TEchoMapItems *map = storage->EchoMap(i); map && map->Count() > 0)
            return true;
    return false;
}

void TEchoFileListMapWForm::UpdateSelfSaveFromData()
{
    // With an interface object attached, the enabled state is that object's to decide, so the
    // contents of the storage are not consulted.
    if (FEnabledSelfFileSaveLoadMethods && !FEchoListMapSaveLoadSettingsIntf)
        Action(QStringLiteral("Action_SaveDataToFile"))->setEnabled(FEnabledSelfFileSave && StorageHasEchoData());
}

int TEchoFileListMapWForm::SaveDataToFile(const QString &fileName, bool showMessages)
{
    // The check state is read at the moment of saving, so without an interface object the action
    // itself is where this choice is kept. Loading has no such option.
    return SaveEchoStorageToDatFile(EchoInfoStorageHolder(), fileName, showMessages,
                                    Action(QStringLiteral("Action_SaveSettingsSaveAllOnOff"))->isChecked());
}

int TEchoFileListMapWForm::LoadDataFromFile(const QString &fileName, bool showMessages)
{
    return LoadEchoStorageFromDatFile(EchoInfoStorageHolder(), fileName, showMessages);
}

void TEchoFileListMapWForm::Action_SaveDataToFileExecute()
{
    // The interface object takes precedence even when the form's own methods are enabled; with
    // neither, the command does nothing.
    if (FEchoListMapSaveLoadSettingsIntf)
        FEchoListMapSaveLoadSettingsIntf->SaveEchoDataToFile(QString(), true);
    else if (FEnabledSelfFileSaveLoadMethods)
        SaveDataToFile(QString(), true);
}

void TEchoFileListMapWForm::Action_LoadDataFromFileExecute()
{
    if (FEchoListMapSaveLoadSettingsIntf)
        FEchoListMapSaveLoadSettingsIntf->LoadEchoDataFromFile(QString(), true);
    else if (FEnabledSelfFileSaveLoadMethods)
        LoadDataFromFile(QString(), true);
}

void TEchoFileListMapWForm::Action_SaveSettingsSaveAllOnOffExecute()
{
    if (FEchoListMapSaveLoadSettingsIntf)
        FEchoListMapSaveLoadSettingsIntf->SetSaveEchoDataWithExtendedData(
            Action(QStringLiteral("Action_SaveSettingsSaveAllOnOff"))->isChecked());
}

void TEchoFileListMapWForm::SaveEchoDataWithExtendedDataChanged(bool value)
{
    // setChecked emits toggled but not triggered, so this notice does not run
    // Action_SaveSettingsSaveAllOnOffExecute and is not sent back to the object.
    Action(QStringLiteral("Action_SaveSettingsSaveAllOnOff"))->setChecked(value);
}

void TEchoFileListMapWForm::EchoSaveToFileEnabledChanged(bool value)
{
    Action(QStringLiteral("Action_SaveDataToFile"))->setEnabled(value);
}

void TEchoFileListMapWForm::EchoLoadFromFileEnabledChanged(bool value)
{
    Action(QStringLiteral("Action_LoadDataFromFile"))->setEnabled(value);
}

void TEchoFileListMapWForm::UpdateFileOperationsVisible()
{
    // FFileOperationsLeftOut outweighs both other conditions, so later calls cannot bring the
    // submenu back after LeaveOutFileOperations.
    FFileOperations->menuAction()->setVisible(!FFileOperationsLeftOut
                                              && (FEnabledSelfFileSaveLoadMethods || FEchoListMapSaveLoadSettingsIntf));
}

void TEchoFileListMapWForm::LeaveOutFileOperations()
{
    FFileOperationsLeftOut = true;
    // Removing the action does not delete the submenu, so FFileOperations stays valid for the
    // methods that still use it.
    PopupMenu()->removeAction(FFileOperations->menuAction());
    UpdateFileOperationsVisible();
}

void TEchoFileListMapWForm::ApplySelfFileCommands()
{
    QAction *save = Action(QStringLiteral("Action_SaveDataToFile"));
    QAction *load = Action(QStringLiteral("Action_LoadDataFromFile"));
    save->setVisible(FVisibleSelfFileSave);
    // Saving needs both the flag and something to save, while loading depends on its flag alone,
    // since an empty storage can be filled.
    save->setEnabled(FEnabledSelfFileSave && StorageHasEchoData());
    load->setVisible(FVisibleSelfFileLoad);
    load->setEnabled(FEnabledSeflFileLoad);
}

void TEchoFileListMapWForm::SetEchoListMapSaveLoadSettingsIntf(IEchoListMapSaveLoadSettingsIntf *value)
{
    // The previous object is released before the new one is stored. Passing the same object again
    // skips this, but still registers the form and reads all states afresh.
    if (value != FEchoListMapSaveLoadSettingsIntf) {
        if (FEchoListMapSaveLoadSettingsIntf)
            FEchoListMapSaveLoadSettingsIntf->SetSaveLoadEventIntf(nullptr);
        FEchoListMapSaveLoadSettingsIntf = value;
    }
    QAction *full = Action(QStringLiteral("Action_SaveSettingsSaveAllOnOff"));
    if (value) {
        value->SetSaveLoadEventIntf(this);
        full->setChecked(value->GetSaveEchoDataWithExtendedData());
        QAction *save = Action(QStringLiteral("Action_SaveDataToFile"));
        QAction *load = Action(QStringLiteral("Action_LoadDataFromFile"));
        save->setVisible(value->GetEchoSaveToFileVisible());
        save->setEnabled(value->GetEchoSaveToFileEnabled());
        load->setVisible(value->GetEchoLoadFromFileVisible());
        load->setEnabled(value->GetEchoLoadFromFileEnabled());
    } else {
        // Without an object the extended-data choice falls back to off, and the stored self-file
        // flags take over.
        full->setChecked(false);
        ApplySelfFileCommands();
    }
    UpdateFileOperationsVisible();
}

void TEchoFileListMapWForm::SetEnabledSelfFileSaveLoadMethods(bool value)
{
    FEnabledSelfFileSaveLoadMethods = value;
    UpdateFileOperationsVisible();
    // Only switching on refreshes the two actions; switching off changes just the submenu's
    // visibility.
    if (value && !FEchoListMapSaveLoadSettingsIntf)
        ApplySelfFileCommands();
}

void TEchoFileListMapWForm::SetEnabledSelfFileSave(bool value)
{
    FEnabledSelfFileSave = value;
    // With an object attached only the flag is stored. For example, a true set now shows its
    // effect when SetEchoListMapSaveLoadSettingsIntf(nullptr) reaches ApplySelfFileCommands, and
    // then only if the storage holds data.
    if (!FEchoListMapSaveLoadSettingsIntf)
        Action(QStringLiteral("Action_SaveDataToFile"))->setEnabled(value && StorageHasEchoData());
}

void TEchoFileListMapWForm::SetVisibleSelfFileSave(bool value)
{
    FVisibleSelfFileSave = value;
    if (!FEchoListMapSaveLoadSettingsIntf)
        Action(QStringLiteral("Action_SaveDataToFile"))->setVisible(value);
}

void TEchoFileListMapWForm::SetEnabledSelfFileLoad(bool value)
{
    FEnabledSeflFileLoad = value;
    // Unlike saving, the value is applied as it stands, without looking at the storage.
    if (!FEchoListMapSaveLoadSettingsIntf)
        Action(QStringLiteral("Action_LoadDataFromFile"))->setEnabled(value);
}

void TEchoFileListMapWForm::SetVisibleSelfFileLoad(bool value)
{
    FVisibleSelfFileLoad = value;
    if (!FEchoListMapSaveLoadSettingsIntf)
        Action(QStringLiteral("Action_LoadDataFromFile"))->setVisible(value);
}
