/*
 * Lets the device list save, load and download a GL200's settings through the GL200 parameter
 * editor. A save takes two steps: PrepareSaveRead queues the read of the settings and names the
 * state to run it in, then SaveToFile writes the image the batch has filled. The handler keeps no
 * state; each call gets its controller and looks up the engine anew.
 */
#include "GL200SettingsFiles.h"

#include "DevHartOstGL200.h"
#include "FamilySettingsFiles.h"
#include "GL200ParameterEditorForm.h"
#include "HARTOstGL200.h"
#include "ParameterHolder.h"

#include <memory>

namespace {

class TGL200SettingsFiles final : public IFamilySettingsFiles
{
public:
    bool DeviceIsWriteProtected(TDev_HartGeneric *aController) const override
    {
        const THART_OstGL200 *engine = EngineOf(aController);
        return engine && engine->DeviceIsWriteProtected();
    }

    // Sends nothing itself. aState is written only on the path that returns true.
    bool PrepareSaveRead(TDev_HartGeneric *aController, TSystemStatus &aState) override
    {
        THART_OstGL200 *engine = EngineOf(aController);
        if (!engine || !aController->DeviceParameterHolder())
            return false;
        aController->DeviceParameterHolder()->Parameters()->ClearAllStatusStrAndIndex();
        engine->PrepareStartInfoBatch();
        aState = sys_stat_ReadSettings;
        return true;
    }

    // The editor lives for one call, so its success is read before the unique_ptr frees it.
    bool SaveToFile(QWidget *aOwner, TBaseHARTNetwork *aNetwork, TDev_HartGeneric *aController,
                    const QString &aFileName) override
    {
        std::unique_ptr<TDevOstGL200ParameterEditorForm> editor(Editor(aOwner, aNetwork, aController));
        editor->SaveToFile(aFileName);
        return editor->LastSaveSucceeded();
    }

    int LoadAndDownload(QWidget *aOwner, TBaseHARTNetwork *aNetwork, TDev_HartGeneric *aController) override
    {
        std::unique_ptr<TDevOstGL200ParameterEditorForm> editor(Editor(aOwner, aNetwork, aController));
        return editor->LoadFromFile(true, QString());
    }

private:
    static THART_OstGL200 *EngineOf(TDev_HartGeneric *aController)
    {
        return aController ? qobject_cast<THART_OstGL200 *>(aController->DeviceHARTEngine()) : nullptr;
    }
    static TDevOstGL200ParameterEditorForm *Editor(QWidget *aOwner, TBaseHARTNetwork *aNetwork,
                                                   TDev_HartGeneric *aController)
    {
        return NewObject<TDevOstGL200ParameterEditorForm>(aNetwork, aController, aOwner);
    }
};

} // namespace

IFamilySettingsFiles *GL200SettingsFilesFor(TDev_HartGeneric *aController)
{
    // One handler serves all GL200 controllers; callers must not delete it.
    static TGL200SettingsFiles handler;
    return qobject_cast<TDev_HartOstGL200 *>(aController) ? &handler : nullptr;
}
