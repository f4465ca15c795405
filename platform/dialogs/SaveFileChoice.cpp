/*
 * Asks for the file to save to and settles what happens when it exists already. ChooseFileToSave
 * loops: it takes the preset or a name from the save dialog, checks whether the file exists, and
 * lets ActionOf turn the answer into overwriting, keeping, stopping or asking again. The two
 * question builders set which answer leads to which action.
 */
#include "SaveFileChoice.h"

#include <QFileInfo>

namespace {

TExistingFileAction ActionOf(const TSaveFileQuestion &Question, TModalResult Answer)
{
    switch (Answer) {
    case mrYes:
        return Question.OnYes;
    case mrNo:
        return Question.OnNo;
    default:
        return Question.OnCancel;
    }
}

} // namespace

TSaveFileQuestion OverwriteOrChooseAgain(const QString &Text, TMsgDlgType Type)
{
    TSaveFileQuestion question;
    question.Text = Text;
    question.Type = Type;
    question.Buttons = {mbYes, mbCancel};
    question.OnCancel = TExistingFileAction::AskAgain;
    return question;
}

TSaveFileQuestion OverwriteOrSaveNothing(const QString &Text, bool Ask)
{
    TSaveFileQuestion question;
    question.Text = Text;
    question.Type = mtConfirmation;
    question.OnNo = TExistingFileAction::Stop;
    question.OnCancel = TExistingFileAction::AskAgain;
    question.Ask = Ask;
    return question;
}

QString WithExtension(const QString &FileName, const QString &Ext)
{
    // Only the last suffix goes: "report.tar.gz" with ".zip" gives "report.tar.zip". Ext brings
    // its own dot.
    const QString suffix = QFileInfo(FileName).suffix();
    return (suffix.isEmpty() ? FileName : FileName.left(FileName.size() - suffix.size() - 1)) + Ext;
}

TSaveFileChoice ChooseFileToSave(TFileDialogOptions Options, const TSaveFileQuestion &Question,
                                 const TSaveFileNamer &NameOf, const QString &Preset)
{
    TSaveFileChoice choice;
    QString name = Preset;
    // Stays 0 when a preset is used without the dialog.
    int32_t filterIndex = 0;
    for (;;) {
        if (name.isEmpty()) {
            const TFileDialogResult chosen = DialogService().SaveFileDialog(Options);
            // Cancelling returns an empty FileName, though Answer may still hold the reply from an
            // earlier round.
            if (!chosen.Accepted())
                return choice;
            name = NameOf ? NameOf(chosen) : chosen.FileName;
            filterIndex = chosen.FilterIndex;
            // A further round opens with the name and filter just chosen.
            Options.FileName = chosen.FileName;
            if (chosen.FilterIndex > 0)
                Options.FilterIndex = chosen.FilterIndex;
            if (name.isEmpty())
                continue;
        }
        const QFileInfo target(name);
        TExistingFileAction action = TExistingFileAction::Overwrite;
        if (target.exists()) {
            // Without asking, the answer is mrNo, so OnNo decides.
            choice.Answer =
                Question.Ask ? DialogService().MessageDlg(Question.Text, Question.Type, Question.Buttons) : mrNo;
            action = ActionOf(Question, choice.Answer);
        }
        switch (action) {
        case TExistingFileAction::AskAgain:
            // An empty name sends the next round to the dialog, even after a preset.
            name.clear();
            continue;
        case TExistingFileAction::Stop:
            return choice;
        case TExistingFileAction::Overwrite:
        case TExistingFileAction::Keep:
            break;
        }
        choice.FileName = name;
        choice.FilterIndex = filterIndex;
        choice.Exists = target.exists();
        // For a new file this is false, although action starts as Overwrite.
        choice.Overwrite = choice.Exists && action == TExistingFileAction::Overwrite;
        return choice;
    }
}
