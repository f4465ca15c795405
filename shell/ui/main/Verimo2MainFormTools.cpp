// The tool windows the main window opens: the parameter file viewer and the echo
// data file viewer.

#include "Verimo2MainForm.h"

#include "DeviceParameterEditorAndViewerForms.h"
#include "ListMapViewerForm.h"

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

bool TVerimo2_MainForm::LoadEchoFileForStart(const QString &aFileName)
{
    return LoadEchoMapFileViewerFromCommandLine(this, aFileName);
}

void TVerimo2_MainForm::EchoListMapViewerExecute()
{
    ShowEchoMapFileViewer(this);
}

QWidget *TVerimo2_MainForm::EchoMapFileViewer() const
{
    return EchoMapFileViewerOf(const_cast<TVerimo2_MainForm *>(this));
}
