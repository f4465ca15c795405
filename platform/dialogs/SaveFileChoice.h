#pragma once

#include "DialogService.h"

#include <functional>

// The save-file loop of every window that writes a file: the save dialog, the name the
// window makes of the answer, and the question when that file exists. Windows differ
// only in the question's text and buttons and in what each answer means, so those are
// data here.

// What an answer to the question about an existing file does.
enum class TExistingFileAction {
    Overwrite, // take the name; the file is written anew
    Keep,      // take the name; the file stays and is continued (an appending log)
    AskAgain,  // show the save dialog again
    Stop,      // take no name: nothing is saved
};

struct TSaveFileQuestion
{
    QString Text; // the window's own text, such as "The file already exists!\r\nOverwrite?"
    TMsgDlgType Type = mtWarning;
    TMsgDlgButtons Buttons = mbYesNoCancel;
    TExistingFileAction OnYes = TExistingFileAction::Overwrite;
    TExistingFileAction OnNo = TExistingFileAction::AskAgain;
    TExistingFileAction OnCancel = TExistingFileAction::Stop; // also closing the box
    // False when the window saves without messages: no box is shown and the answer is
    // No (which must then not ask again).
    bool Ask = true;
};

// Yes and Cancel, where Cancel shows the dialog again.
TSaveFileQuestion OverwriteOrChooseAgain(const QString &Text, TMsgDlgType Type = mtWarning);
// Yes, No and Cancel (a confirmation), where No saves nothing and Cancel shows the dialog
// again; without Ask the answer is No.
TSaveFileQuestion OverwriteOrSaveNothing(const QString &Text, bool Ask);

struct TSaveFileChoice
{
    QString FileName;             // empty: nothing is to be saved
    bool Exists = false;          // the file is there already
    bool Overwrite = false;       // ... and is to be written anew
    int32_t FilterIndex = 0;      // the dialog's filter at the end; 0 for a preset name
    TModalResult Answer = mrNone; // the last answer to the question; mrNone when none was asked
    bool Chosen() const { return !FileName.isEmpty(); }
};

// Makes the file name from the dialog's answer, typically forcing the extension the
// chosen filter stands for; empty shows the dialog again.
using TSaveFileNamer = std::function<QString(const TFileDialogResult &)>;

// Runs the loop. Preset, when not empty, is the first name, taken without the dialog.
// A dialog shown again proposes the name and filter chosen last. Whether the place can
// be written is left to the save, which is the one to know (and to say so): a name in
// a folder that cannot be written is a new file here.
TSaveFileChoice ChooseFileToSave(TFileDialogOptions Options, const TSaveFileQuestion &Question,
                                 const TSaveFileNamer &NameOf = {}, const QString &Preset = QString());

// FileName with its extension, if any, replaced by Ext (".csv").
QString WithExtension(const QString &FileName, const QString &Ext);
