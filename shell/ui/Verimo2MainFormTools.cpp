// The tool windows the main window opens: the parameter file viewer.

#include "Verimo2MainForm.h"

#include <QAction>

bool TVerimo2_MainForm::LoadParameterFileForStart(const QString &)
{
    return false;
}

void TVerimo2_MainForm::ParamterEditorAndViewerExecute()
{
}
