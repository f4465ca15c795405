#pragma once

#include "DateTimeUtils.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <functional>

class QAction;
class QPushButton;
class QTextEdit;

// Line classes of the debug log beyond the shared ones (LogModel.h): 9 keeps the
// format of the line before.
inline constexpr int32_t LogClassV2_UserDefClassIDNum = 9;

// The reader's debug log: coloured lines in a rich-text box, saved as RTF.
class TLogFormV2 : public QDialog
{
    Q_OBJECT
public:
    explicit TLogFormV2(QWidget *aParent = nullptr);

    QTextEdit *LogRichEdit() const { return FEdit; }
    QAction *Action_ClearLog() const { return FClear; }
    QAction *Action_SaveToFile() const { return FSave; }
    QAction *Action_AutoFileNameModeOn() const { return FAutoName; }
    QAction *Action_AutoApendToFile() const { return FAutoAppend; }

    // Class of a class name by its class words (STX, FERR before ERR, ACK, RETRY,
    // FAILURE, WARNING); 0 when none is in it.
    static int32_t ClassByWords(const QString &aClassName);
    // Background and text colour of a line class.
    static QColor LineBackground(int32_t aClass);
    static QColor LineForeground(int32_t aClass);

    void AddLog(const QString &aClassName, const QString &aLogMsg, int32_t aLogClassType, int32_t aClassTypeIDNum);
    void AddLog(TDateTime aLogDTime, const QString &aClassName, const QString &aLogMsg, int32_t aLogClassType,
                int32_t aClassTypeIDNum);
    void AddLog(const QString &aClassName, int32_t aClassTypeIDNum, const QString &aLogMsg, bool aAddDateTimeToLog);
    void ClearLog();
    int32_t LineCount() const { return int32_t(FLines.size()); }
    // The plain text and the class of line i (0 is the header when one was added).
    QString LineText(int32_t i) const { return FLines.at(i).Text; }
    int32_t LineClass(int32_t i) const { return FLines.at(i).Format; }

    QString DefaultSavePath() const { return FDefaultSavePath; }
    void SetDefaultSavePath(const QString &aValue) { FDefaultSavePath = aValue; }
    QString LastSavedFileNamePath() const { return FLastSavedFileNamePath; }
    bool AutoFileNameGenModeOn() const;
    void SetAutoFileNameGenModeOn(bool aValue);
    // "Log_DataFile_YYYY_MM_DD_hh_nn_ss.rtf" in the default path (the documents folder when empty).
    QString AutoFileName(TDateTime aTime) const;
    bool SaveToFileWithAutoFileNameToDefaultSavePath();
    // Writes the log as RTF, atomically; false when the file exists and aOverWrite is off.
    bool SaveToFile(const QString &aFileName, bool aOverWrite);
    // The save action: automatic name or the dialog, then the message.
    void SaveToFileAction();

    std::function<void(QObject *)> OnSaveFileSuccesfull;

private:
    struct TLine
    {
        QString Text;
        int32_t Format = 0;
    };
    void AppendLine(const QString &aText, int32_t aFormat);
    void UpdateActions();
    bool SaveWithDialog();

    QTextEdit *FEdit = nullptr;
    QPushButton *FSaveButton = nullptr;
    QAction *FClear = nullptr;
    QAction *FSave = nullptr;
    QAction *FAutoName = nullptr;
    QAction *FAutoAppend = nullptr;
    QList<TLine> FLines;
    int32_t FLastFormat = 0;
    QString FHeaderItemSeparator = QStringLiteral("\t");
    QString FDateTimeFormat = QStringLiteral("YYYY.MM.DD hh:nn:ss");
    bool FAddHeaderToFirstLine = true;
    QString FDefaultSavePath;
    QString FLastSavedFileNamePath;
};
