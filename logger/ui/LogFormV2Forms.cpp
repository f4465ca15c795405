/*
 * Shows log messages as coloured lines in a read-only text box and saves them as RTF. The AddLog
 * overloads meet in the one that takes a time, which settles the line class, adds the header when
 * the log is empty and passes the text to AppendLine. That method stores text and class in FLines
 * and draws the line in the box. Saving works from FLines, not from the box, so both must be
 * filled and cleared together. The save action goes through an automatic name or the dialog, and
 * both end in SaveToFile.
 */
#include "LogFormV2Forms.h"

#include "DialogService.h"
#include "FormatSettings.h"
#include "LogModel.h"
#include "RtfWriter.h"
#include "SaveFileChoice.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

TLogFormV2::TLogFormV2(QWidget *aParent) : QDialog(aParent)
{
    setWindowTitle(QStringLiteral("Log..."));
    resize(760, 460);
    FEdit = new QTextEdit(this);
    FEdit->setObjectName(QStringLiteral("LogRichEdit"));
    FEdit->setReadOnly(true);
    FEdit->setLineWrapMode(QTextEdit::NoWrap);
    // Replaces the text box's built-in menu with the one built in the handler below.
    FEdit->setContextMenuPolicy(Qt::CustomContextMenu);

    FClear = new QAction(QStringLiteral("Clear Log"), this);
    FSave = new QAction(QStringLiteral("Save to file..."), this);
    FAutoName = new QAction(QStringLiteral("Automatic file name"), this);
    FAutoName->setCheckable(true);
    // No handler: never available.
    FAutoAppend = new QAction(QStringLiteral("Auto append to file"), this);
    FAutoAppend->setEnabled(false);
    connect(FClear, &QAction::triggered, this, [this] { ClearLog(); });
    connect(FSave, &QAction::triggered, this, [this] { SaveToFileAction(); });
    connect(FEdit, &QWidget::customContextMenuRequested, this, [this](const QPoint &aPos) {
        // The menu lives only for this call. The actions belong to the dialog, so they outlast it
        // and keep their checked and enabled states.
        QMenu menu(this);
        menu.addAction(FClear);
        menu.addSeparator();
        menu.addAction(FSave);
        menu.addAction(FAutoName);
        menu.addAction(FAutoAppend);
        // A scroll area reports this position in viewport coordinates, so the viewport has to map
        // it, not FEdit.
        menu.exec(FEdit->viewport()->mapToGlobal(aPos));
    });

    FSaveButton = new QPushButton(QStringLiteral("Save to file..."), this);
    // The button goes through the action, so menu and button run the same save path.
    connect(FSaveButton, &QPushButton::clicked, FSave, &QAction::trigger);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(FSaveButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FEdit);
    layout->addLayout(bottom);
    // The log is still empty here, so both ways to save start disabled.
    UpdateActions();
}

int32_t TLogFormV2::ClassByWords(const QString &aClassName)
{
    static const struct { const char *Word; int32_t Class; } words[] = {
        {"STX", LogClass_STX}, {"FERR", LogClass_FERR},       {"ERR", LogClass_ERR},         {"ACK", LogClass_ACK},
        {"RETRY", LogClass_Retry}, {"FAILURE", LogClass_Failure}, {"WARNING", LogClass_Warning}};
    const QString upper = aClassName.toUpper();
    // The first word found wins, so the order of the table matters. "FERR" contains "ERR" and must
    // stand before it: "ComFErr" becomes "COMFERR" and gives LogClass_FERR, where the reverse
    // order would give LogClass_ERR.
    for (const auto &w : words)
        if (upper.contains(QLatin1String(w.Word)))
            return w.Class;
    return LogClass_None;
}

QColor TLogFormV2::LineBackground(int32_t aClass)
{
    // The palette is read on each call. A saved file therefore takes the palette colours in force
    // when it is saved, which may differ from those the line was drawn with.
    const QPalette p = QApplication::palette();
    switch (aClass) {
    case LogClass_FERR:
    case LogClass_ERR: return QColor(Qt::red);
    case LogClass_Retry:
    case LogClass_Failure: return p.color(QPalette::Button);
    case LogClass_Warning: return QColor(Qt::yellow);
    default: return p.color(QPalette::Base);
    }
}

QColor TLogFormV2::LineForeground(int32_t aClass)
{
    switch (aClass) {
    case LogClass_STX:
    case LogClass_Retry: return QColor(Qt::blue);
    case LogClass_FERR:
    case LogClass_ERR:
    case LogClass_Warning: return QColor(Qt::black);
    case LogClass_ACK: return QColor(0, 128, 0);
    case LogClass_Failure: return QColor(128, 0, 0);
    default: return QApplication::palette().color(QPalette::Text);
    }
}

void TLogFormV2::AppendLine(const QString &aText, int32_t aFormat)
{
    // Stored before drawing, so the size test below already counts this line.
    FLines << TLine{aText, aFormat};
    QTextCharFormat f;
    f.setBackground(LineBackground(aFormat));
    f.setForeground(LineForeground(aFormat));
    // A cursor of its own leaves the user's selection in the box alone.
    QTextCursor c(FEdit->document());
    c.movePosition(QTextCursor::End);
    // An empty document already has one block, which the first line fills. A new block there would
    // leave a blank line at the top.
    if (FLines.size() > 1)
        c.insertBlock();
    c.insertText(aText, f);
    UpdateActions();
}

void TLogFormV2::AddLog(const QString &aClassName, const QString &aLogMsg, int32_t aLogClassType, int32_t aClassTypeIDNum)
{
    AddLog(Now(), aClassName, aLogMsg, aLogClassType, aClassTypeIDNum);
}

void TLogFormV2::AddLog(TDateTime aLogDTime, const QString &aClassName, const QString &aLogMsg, int32_t aLogClassType,
                        int32_t aClassTypeIDNum)
{
    int32_t cls = aLogClassType;
    if (cls == LogClass_AutoByClassName) {
        cls = ClassByWords(aClassName);
        // An automatic class without a known word becomes class 9 if the caller gave a type
        // number. With -1 it stays LogClass_None and gets the default colours.
        if (cls == LogClass_None && aClassTypeIDNum != -1)
            cls = LogClassV2_UserDefClassIDNum;
    }
    const QString sep = FHeaderItemSeparator;
    // ClearLog empties FLines, so the header comes back with the next message after clearing.
    if (FAddHeaderToFirstLine && FLines.isEmpty()) {
        // The doubled separator leaves an empty column between class and message. The message
        // lines below use the same pattern and must keep it to stay aligned.
        AppendLine(QStringLiteral("System time") + sep + QStringLiteral("Class") + sep + sep + QStringLiteral("Message"), 0);
        FLastFormat = 0;
    }
    // Class 9 keeps the format of the line before.
    const int32_t format = cls == LogClassV2_UserDefClassIDNum ? FLastFormat : cls;
    // The resolved class is remembered, never 9 itself. After an ERR line, two class 9 lines are
    // both stored as LogClass_ERR and drawn red; straight after the header they get 0.
    FLastFormat = format;
    // A time of 0 means no time stamp. The text is then empty, but its separator is still written,
    // so the columns hold.
    const QString time = aLogDTime == 0 ? QString() : FormatDateTime(FDateTimeFormat, aLogDTime, TFormatSettings::Invariant());
    AppendLine(FAddHeaderToFirstLine ? time + sep + aClassName + sep + sep + aLogMsg : aLogMsg, format);
}

void TLogFormV2::AddLog(const QString &aClassName, int32_t aClassTypeIDNum, const QString &aLogMsg, bool aAddDateTimeToLog)
{
    // A type number of 0 counts as none here and is passed on as -1, which keeps a name without a
    // known word from becoming class 9.
    AddLog(aAddDateTimeToLog ? Now() : TDateTime(0), aClassName, aLogMsg, LogClass_AutoByClassName,
           aClassTypeIDNum == 0 ? -1 : aClassTypeIDNum);
}

void TLogFormV2::ClearLog()
{
    FLines.clear();
    // Without this, a class 9 line could take its colour from a line that is gone.
    FLastFormat = 0;
    FEdit->clear();
    UpdateActions();
}

void TLogFormV2::UpdateActions()
{
    FSave->setEnabled(!FLines.isEmpty());
    FSaveButton->setEnabled(!FLines.isEmpty());
}

bool TLogFormV2::AutoFileNameGenModeOn() const { return FAutoName->isChecked(); }
void TLogFormV2::SetAutoFileNameGenModeOn(bool aValue) { FAutoName->setChecked(aValue); }

QString TLogFormV2::AutoFileName(TDateTime aTime) const
{
    // The path and the file name are joined as they are, so a path set by the caller must end in a
    // separator. The documents folder gets its own.
    QString dir = FDefaultSavePath;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/');
    return dir + QStringLiteral("Log_DataFile_")
        + FormatDateTime(QStringLiteral("YYYY_MM_DD_hh_nn_ss"), aTime, TFormatSettings::Invariant()) + QStringLiteral(".rtf");
}

bool TLogFormV2::SaveToFileWithAutoFileNameToDefaultSavePath()
{
    const QString name = AutoFileName(Now());
    // Creates missing folders first. The result is not checked here: if the folder can't be made,
    // opening the file in SaveToFile fails and gives false.
    QDir().mkpath(QFileInfo(name).absolutePath());
    // Overwriting is on, so a second save within the same second replaces the first, as the name
    // is exact to the second.
    return SaveToFile(name, true);
}

bool TLogFormV2::SaveToFile(const QString &aFileName, bool aOverWrite)
{
    // An empty name leaves the last saved name as it was, while the other failures below clear it.
    if (aFileName.isEmpty())
        return false;
    if (QFileInfo::exists(aFileName) && !aOverWrite) {
        FLastSavedFileNamePath.clear();
        return false;
    }
    TRtfWriter rtf;
    for (const TLine &l : FLines)
        rtf.AddLine(l.Text, LineBackground(l.Format), LineForeground(l.Format));
    QSaveFile file(aFileName);
    const QByteArray doc = rtf.Document();
    // The chain stops at the first failure. Without commit, QSaveFile drops its temporary data and
    // a file already under that name stays unchanged.
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(doc) == doc.size() && file.commit();
    if (ok)
        FLastSavedFileNamePath = aFileName;
    else
        FLastSavedFileNamePath.clear();
    return ok;
}

bool TLogFormV2::SaveWithDialog()
{
    TFileDialogOptions options;
    options.Title = QStringLiteral("Saving \"Log\" data to a file...");
    options.Filter = QStringLiteral("Log file (*.rtf format)|*.rtf");
    options.DefaultExt = QStringLiteral("rtf");
    options.FileName = FDefaultSavePath;
    const TSaveFileChoice choice =
        ChooseFileToSave(options, OverwriteOrChooseAgain(QStringLiteral("The file already exists!\r\nOverwrite?")),
                         [](const TFileDialogResult &r) { return WithExtension(r.FileName, QStringLiteral(".rtf")); });
    if (!choice.Chosen())
        return false;
    // The dialog step has already dealt with an existing file, so overwriting is on.
    if (SaveToFile(choice.FileName, true))
        return true;
    DialogService().MessageDlg(QStringLiteral("Failed to save data to file!"), mtError, {mbOK});
    return false;
}

void TLogFormV2::SaveToFileAction()
{
    // A false result covers both a cancelled dialog and a failed save, so neither the success
    // message nor the callback follows.
    const bool ok = AutoFileNameGenModeOn() ? SaveToFileWithAutoFileNameToDefaultSavePath() : SaveWithDialog();
    if (!ok)
        return;
    DialogService().MessageDlg(QStringLiteral("Saving data to file has been completed successfully!"), mtInformation, {mbOK});
    if (OnSaveFileSuccesfull)
        OnSaveFileSuccesfull(this);
}
