#pragma once

#include <QString>

// The filters of the parameter file dialogs.
QString ParameterFileSaveFilter();
// Asks for the name of a parameter file to write: the chosen filter forces the
// extension (".txt" for the second, ".csv" for the third, ".par" otherwise) and
// an existing file asks before it is overwritten (Cancel asks for a name again).
// False, with aFileName untouched, when the user closes the dialog.
bool AskParameterSaveFileName(QString &aFileName);
// A message of a refused load or a failed save with its reason on a line of its own; the
// message alone when there is no reason.
QString WithReason(const QString &aText, const QString &aReason);
