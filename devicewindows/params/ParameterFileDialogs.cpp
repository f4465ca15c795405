/*
 * Asks for the name of a parameter file to write and joins messages with their reasons. The filter
 * list, the extension chosen in the callback and the default extension depend on each other and
 * must be changed together.
 */
#include "ParameterFileDialogs.h"

#include "DialogService.h"
#include "SaveFileChoice.h"

#include <QCoreApplication>
#include <QFileInfo>

QString ParameterFileSaveFilter()
{
    // The order matters: the callback below picks the extension by the filter's position, counted
    // from 1.
    return QCoreApplication::translate(
        "TParameterFileDialogs", "Parameters list file|*.par|Parameters text list file|*.txt|*.csv file|*.csv");
}

bool AskParameterSaveFileName(QString &aFileName)
{
    TFileDialogOptions options;
    options.Title = QCoreApplication::translate("TParameterFileDialogs", "Save parameters to file...");
    options.Filter = ParameterFileSaveFilter();
    options.DefaultExt = QStringLiteral("par");
    const TSaveFileChoice choice = ChooseFileToSave(
        options,
        OverwriteOrChooseAgain(
            QCoreApplication::translate("TParameterFileDialogs", "The file already exists!\nOverwrite?"),
            mtConfirmation),
        [](const TFileDialogResult &Chosen) {
            const QString ext = Chosen.FilterIndex == 2 ? QStringLiteral(".txt")
                                : Chosen.FilterIndex == 3 ? QStringLiteral(".csv")
                                                          : QStringLiteral(".par");
            QString name = Chosen.FileName;
            const QString suffix = QFileInfo(name).suffix().toLower();
            // Only the three known suffixes are replaced, in upper or lower case, together with
            // their dot. With the third filter "list.TXT" becomes "list.csv"; with the first
            // "list.v2" becomes "list.v2.par".
            if (suffix == u"par" || suffix == u"txt" || suffix == u"csv")
                name.chop(suffix.size() + 1);
            return name + ext;
        });
    if (!choice.Chosen())
        return false;
    aFileName = choice.FileName;
    return true;
}

QString WithReason(const QString &aText, const QString &aReason)
{
    return aReason.isEmpty() ? aText : aText + u'\n' + aReason;
}
