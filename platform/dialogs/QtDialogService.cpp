/*
 * Shows the dialogs with Qt's own classes and translates between their terms and those of
 * IDialogService. Each request first passes CannotShowDialogs, which decides whether a window may
 * open at all. MessageDlg maps buttons to captions and roles and the clicked one back to a modal
 * result; the two file dialogs share RunFileDialog, which converts between 1-based filter indexes
 * and Qt's filter texts.
 */
#include "QtDialogService.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <map>

namespace {

bool CannotShowDialogs(const QString &what)
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        return false;
    qCritical("Dialog not shown on the offscreen platform: %s", qUtf8Printable(what));
    return true;
}

QString ButtonCaption(TMsgDlgBtn button)
{
    switch (button) {
    case mbYes: return TQtDialogService::tr("&Yes");
    case mbNo: return TQtDialogService::tr("&No");
    case mbOK: return TQtDialogService::tr("OK");
    case mbCancel: return TQtDialogService::tr("Cancel");
    case mbAbort: return TQtDialogService::tr("&Abort");
    case mbRetry: return TQtDialogService::tr("&Retry");
    case mbIgnore: return TQtDialogService::tr("&Ignore");
    case mbAll: return TQtDialogService::tr("&All");
    case mbNoToAll: return TQtDialogService::tr("N&o to All");
    case mbYesToAll: return TQtDialogService::tr("Yes to &All");
    case mbHelp: return TQtDialogService::tr("&Help");
    case mbClose: return TQtDialogService::tr("&Close");
    }
    return QString();
}

// Qt orders the buttons by role as the platform's style prescribes, so the order in which they are
// added does not fix their place on screen.
QMessageBox::ButtonRole ButtonRole(TMsgDlgBtn button)
{
    switch (button) {
    case mbYes:
    case mbYesToAll:
    case mbAll: return QMessageBox::YesRole;
    case mbNo:
    case mbNoToAll: return QMessageBox::NoRole;
    case mbOK: return QMessageBox::AcceptRole;
    case mbCancel:
    case mbAbort: return QMessageBox::RejectRole;
    case mbRetry:
    case mbIgnore: return QMessageBox::ActionRole;
    case mbHelp: return QMessageBox::HelpRole;
    case mbClose: return QMessageBox::RejectRole;
    }
    return QMessageBox::ActionRole;
}

} // namespace

TModalResult TQtDialogService::MessageDlg(const QString &text, TMsgDlgType type, const TMsgDlgButtons &buttons,
                                          std::optional<TMsgDlgBtn> defaultButton)
{
    // mrCancel is answered even when the box would have had no Cancel button, so callers must
    // handle it for any button set.
    if (CannotShowDialogs(text))
        return mrCancel;

    QMessageBox box(QApplication::activeWindow());
    switch (type) {
    case mtWarning:
        box.setIcon(QMessageBox::Warning);
        box.setWindowTitle(tr("Warning"));
        break;
    case mtError:
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle(tr("Error"));
        break;
    case mtInformation:
        box.setIcon(QMessageBox::Information);
        box.setWindowTitle(tr("Information"));
        break;
    case mtConfirmation:
        box.setIcon(QMessageBox::Question);
        box.setWindowTitle(tr("Confirmation"));
        break;
    case mtCustom:
        box.setIcon(QMessageBox::NoIcon);
        box.setWindowTitle(QGuiApplication::applicationDisplayName());
        break;
    }
    box.setText(text);

    // An empty set still gets an OK button, so the box can be answered.
    const TMsgDlgButtons shown = buttons.IsEmpty() ? TMsgDlgButtons{mbOK} : buttons;
    // Links each Qt button to its TMsgDlgBtn, since clickedButton tells only the widget; the box
    // owns the widgets.
    std::map<QAbstractButton *, TMsgDlgBtn> results;
    for (TMsgDlgBtn b : AllMsgDlgBtns) {
        if (!shown.Contains(b))
            continue;
        QPushButton *pushButton = box.addButton(ButtonCaption(b), ButtonRole(b));
        results[pushButton] = b;
        // Only a shown button can become the default: a named one outside the set matches nothing
        // here. {mbYes, mbNo} without a named default makes Yes the default and No the escape
        // button, so Escape answers mrNo.
        if (b == defaultButton.value_or(DefaultButtonOf(shown)))
            box.setDefaultButton(pushButton);
        if (b == CancelButtonOf(shown))
            box.setEscapeButton(pushButton);
    }
    box.exec();
    // A click that matches no entry, including none at all, counts as cancelled.
    const auto it = results.find(box.clickedButton());
    return it != results.end() ? ModalResultOfButton(it->second) : mrCancel;
}

void TQtDialogService::ShowMessage(const QString &text)
{
    if (CannotShowDialogs(text))
        return;
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QGuiApplication::applicationDisplayName());
    box.setText(text);
    box.addButton(ButtonCaption(mbOK), QMessageBox::AcceptRole);
    box.exec();
}

TFileDialogResult TQtDialogService::OpenFileDialog(const TFileDialogOptions &options)
{
    return RunFileDialog(options, false);
}

TFileDialogResult TQtDialogService::SaveFileDialog(const TFileDialogOptions &options)
{
    return RunFileDialog(options, true);
}

TFileDialogResult TQtDialogService::RunFileDialog(const TFileDialogOptions &options, bool save)
{
    TFileDialogResult result;
    // A cancelled dialog keeps the requested index; its empty FileName is what marks it as
    // cancelled.
    result.FilterIndex = options.FilterIndex;
    if (CannotShowDialogs(options.Title.isEmpty() ? QStringLiteral("file dialog") : options.Title))
        return result;

    QFileDialog dialog(QApplication::activeWindow(), options.Title, options.InitialDir);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // With AnyFile an open dialog also accepts a name that does not exist yet.
    dialog.setFileMode(!save && options.FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Callers ask their own overwrite question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList nameFilters = DialogFilterToNameFilters(options.Filter);
    if (!nameFilters.isEmpty()) {
        dialog.setNameFilters(nameFilters);
        // Index 2 selects nameFilters[1]; an index out of range leaves the dialog's own initial
        // filter.
        if (options.FilterIndex >= 1 && options.FilterIndex <= nameFilters.size())
            dialog.selectNameFilter(nameFilters[options.FilterIndex - 1]);
    }
    if (!options.DefaultExt.isEmpty())
        dialog.setDefaultSuffix(options.DefaultExt);
    if (!options.FileName.isEmpty())
        dialog.selectFile(options.FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return result;
    result.FileName = dialog.selectedFiles().constFirst();
    // The chosen filter is found by its text, so of two identical entries the first is reported.
    // When nothing matches, as with an empty Filter, the requested index stays.
    const qsizetype index = nameFilters.indexOf(dialog.selectedNameFilter());
    if (index >= 0)
        result.FilterIndex = static_cast<int32_t>(index + 1);
    return result;
}

std::optional<QColor> TQtDialogService::ColorDialog(const QColor &initial, const QString &title)
{
    if (CannotShowDialogs(title))
        return std::nullopt;
    const QColor color = QColorDialog::getColor(initial, QApplication::activeWindow(), title);
    // QColorDialog answers an invalid colour when the user cancels.
    if (!color.isValid())
        return std::nullopt;
    return color;
}
