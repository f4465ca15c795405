#include "ParameterFileDialogs.h"

#include "DialogService.h"

#include <QCoreApplication>
#include <QFileInfo>

QString ParameterFileSaveFilter()
{
    return QCoreApplication::translate(
        "TParameterFileDialogs", "Parameters list file|*.par|Parameters text list file|*.txt|*.csv file|*.csv");
}

bool AskParameterSaveFileName(QString &aFileName)
{
    TFileDialogOptions options;
    options.Title = QCoreApplication::translate("TParameterFileDialogs", "Save parameters to file...");
    options.Filter = ParameterFileSaveFilter();
    options.DefaultExt = QStringLiteral("par");
    for (;;) {
        const TFileDialogResult chosen = DialogService().SaveFileDialog(options);
        if (!chosen.Accepted())
            return false;
        const QString ext = chosen.FilterIndex == 2 ? QStringLiteral(".txt")
                            : chosen.FilterIndex == 3 ? QStringLiteral(".csv")
                                                      : QStringLiteral(".par");
        QString name = chosen.FileName;
        const QString suffix = QFileInfo(name).suffix().toLower();
        if (suffix == u"par" || suffix == u"txt" || suffix == u"csv")
            name.chop(suffix.size() + 1);
        name += ext;
        const bool overwrite =
            !QFileInfo::exists(name)
            || DialogService().MessageDlg(QCoreApplication::translate("TParameterFileDialogs",
                                                                      "The file already exists!\nOverwrite?"),
                                          mtConfirmation, {mbYes, mbCancel})
                   == mrYes;
        if (overwrite) {
            aFileName = name;
            return true;
        }
        options.FileName = chosen.FileName;
        options.FilterIndex = chosen.FilterIndex;
    }
}
