// The tool windows the main window opens: the parameter file viewer.

#include "Verimo2MainForm.h"

#include "DeviceParameterEditorAndViewerForms.h"

#include <QAction>

bool TVerimo2_MainForm::LoadParameterFileForStart(const QString &aFileName)
{
    auto *viewer = NewObject<TDeviceParameterEditorViewerForm>(this);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    if (viewer->LoadFromFile(false, aFileName) != 1) {
        // A viewer without its file would only block the Tools action.
        delete viewer;
        return false;
    }
    FDeviceParamViewAndEditForm = viewer;
    return true;
}

void TVerimo2_MainForm::ParamterEditorAndViewerExecute()
{
    if (FDeviceParamViewAndEditForm)
        return;
    auto *viewer = NewObject<TDeviceParameterEditorViewerForm>(this);
    FDeviceParamViewAndEditForm = viewer;
    viewer->exec();
    delete viewer;
}
