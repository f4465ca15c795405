// The trend window's CSV archive: recording, the whole-trend save and the archive
// information of the right panel.

#include "GenTrendWindow.h"

#include "Chart.h"
#include "DialogService.h"
#include "HARTGeneric.h"
#include "HARTNetwork.h"
#include "ProcessEventsThrottle.h"
#include "TrendArchive.h"
#include "TrendArchiveForms.h"
#include "TrendWindowLogic.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

// The chart's series as the archive reads them.
class TGenTrendWindow::TChartSource : public ITrendArchiveSource
{
public:
    // Borrows the chart without owning it, so a source must not outlive the chart.
    // WriteArchiveLine builds one on the stack for a single line.
    explicit TChartSource(const TChart *Chart) : FChart(Chart) {}
    int SeriesCount() const override { return FChart->SeriesCount(); }
    int PointCount(int Series) const override { return FChart->Series(Series)->Count(); }
    double XValue(int Series, int Index) const override { return FChart->Series(Series)->XValue(Index); }
    double YValue(int Series, int Index) const override { return FChart->Series(Series)->YValue(Index); }

private:
    const TChart *FChart;
};

namespace {
QString WriteErrorText()
{
    // The context is given by hand because a free function has no tr() of the class; the text is
    // thus looked up among the window's own strings.
    return QCoreApplication::translate("TGenTrendWindow",
                                       "Error while saving the data! Make sure the drive is not write-protected and "
                                       "the available free disk space!\r\nThe archiving process was stopped!");
}
} // namespace

// Prepares the line formats for the length of one operation.
class TGenTrendWindow::TLineFormatScope
{
public:
    // While the scope lives, WriteArchiveLine reuses FLineFormat instead of preparing the format
    // again for each line. Settings changed in the meantime would not reach the lines, so keep the
    // scope as short as one save.
    explicit TLineFormatScope(TGenTrendWindow *Window) : FWindow(Window)
    {
        FWindow->FLineFormat = PrepareArchiveLineFormat(*FWindow->ArchiveSettings());
        FWindow->FLineFormatReady = true;
    }
    // Running in the destructor, this also drops the prepared format when the save loop is left by
    // an exception.
    ~TLineFormatScope() { FWindow->FLineFormatReady = false; }

private:
    TGenTrendWindow *FWindow;
};

// Climbs the QObject parent chain, starting with the owner itself, and takes the first network it
// meets. The result is null when there is no owner or no network above it, so callers must test
// it.
TBaseHARTNetwork *TGenTrendWindow::OwnerNetwork() const
{
    for (QObject *o = FOwner.data(); o; o = o->parent())
        if (auto *network = qobject_cast<TBaseHARTNetwork *>(o))
            return network;
    return nullptr;
}

QString TGenTrendWindow::BuildArchiveHeader()
{
    // The mode text comes from the left axis title and stays empty unless the PV mode is shown.
    const QString mode = FShowPVModeEnabled ? AxisTitleModeText(FChart->LeftAxis()->Title()) : QString();
    const QString header = BuildArchiveHeaderLine(*ArchiveSettings(), FSeriesPV->Name(), mode);
    // The length is kept because the free-space tests add it to the estimated size of the lines.
    FAktHeaderLength = int(header.size());
    return header;
}

// Opens the archive at FAktFilePath and returns an arc code, leaving it to the caller to tell the
// user. The header is rebuilt on each call, which also renews FAktHeaderLength.
int TGenTrendWindow::OpenArchiveFile()
{
    TArchiveSettings *settings = ArchiveSettings();
    const QString header = BuildArchiveHeader();
    bool newFile = false;
    const int code = FArchiveFile.Open(FAktFilePath, settings->IncludeDateFieldHeader(), header,
                                       settings->CSV_FileSettings()->ListItemSeparator(), newFile);
    // A new file holds none of the trend yet. With the indexes back at -1 the next whole save
    // begins at record 0, and the saved count is shown as "-".
    if (code == arcOk && newFile) {
        FSavedRecordNum = -1;
        FLastSavedRecordINum = -1;
        FLastSavedTrendRecordINum = -1;
    }
    return code;
}

// Writes the chart point at Index as one line, either at once or into the file's buffer. An
// invalid index or a closed file fails at once when unbuffered. Outside a TLineFormatScope the
// format is prepared for this line alone, which suits single records but would be costly in a long
// loop.
bool TGenTrendWindow::WriteArchiveLine(int Index, bool Buffered)
{
    const bool valid = FArchiveFile.IsOpen() && Index >= 0 && Index < FSeriesPV->Count();
    if (!valid && !Buffered)
        return false;
    const TChartSource source(FChart);
    // A buffered save hands an invalid record on too, so the file counts it as not written.
    const QString line = !valid ? QString()
        : FLineFormatReady
        ? BuildArchiveRecordLine(FLineFormat, source, Index)
        : BuildArchiveRecordLine(PrepareArchiveLineFormat(*ArchiveSettings()), source, Index);
    return Buffered ? FArchiveFile.BufferLine(line) : FArchiveFile.WriteLine(line);
}

void TGenTrendWindow::ShowArchiveError(int Code)
{
    if (Code != arcOk)
        DialogService().MessageDlg(GetArchiveErrorText(Code), mtError, {mbOK});
}

// A record is archived from the device's change event (AtStart false): its boxes
// wait until the exchange has returned.
bool TGenTrendWindow::RecordToArchive(bool AtStart)
{
    auto tell = [this, AtStart](const QString &text) {
        if (AtStart)
            DialogService().MessageDlg(text, mtError, {mbOK});
        else
            QueueMessageDlg(this, text, mtError, {mbOK});
    };
    // Change events keep coming when nothing is being recorded, so they are dropped here without a
    // message. They are also dropped during a whole-trend save, which uses the same file and
    // counters. The start call passes, since FRecordingOn is not set until it has succeeded.
    if (!AtStart && (!FRecordingOn || FActualTrendSavingProgress))
        return false;
    TArchiveSettings *settings = ArchiveSettings();
    if (settings->FileSaveMode() != sfMode_CSV && settings->FileSaveMode() != sfMode_EDF)
        return false;
    // Room for one estimated line plus the header is required. The free space is the value last
    // stored by SetFreeDiskSpace, not a fresh query; each recorded line renews it through
    // IncSavedRecordNum.
    if (FAktualFreeSpaceSize < settings->ArchiveLineSizeEstimate() + FAktHeaderLength) {
        StopRecording();
        tell(AtStart ? tr("Error! There is not enough free disk space to save the record!\r\nStarting the recording "
                          "mode is not possible!")
                     : tr("Error! There is not enough free disk space to continue the recording!\r\nThe archiving "
                          "process is stopped!\r\nPlease free up some space on the disk!"));
        FArchiveFile.Close();
        return false;
    }
    if (AtStart)
        RefreshSeriesUnits();
    const int code = OpenArchiveFile();
    if (code != arcOk) {
        tell(AtStart ? tr("Starting the recording mode is not possible!") + QStringLiteral("\r\n")
                           + GetArchiveErrorText(code)
                     : GetArchiveErrorText(code));
        StopRecording();
        return false;
    }
    // Starting only proves that the file can be opened; the first line is written by the next
    // change event.
    if (AtStart)
        return true;
    // Record numbers are counts and the INum fields are zero-based indexes: with 12 records
    // measured the newest index is 11. If FLastSavedRecordINum is already 11, nothing is written,
    // so a repeated call does not store a record twice. With no records the count is -1, newest is
    // -2, and the test fails too.
    const int newest = FMeasuredRecordNum - 1;
    if (FLastSavedRecordINum < newest) {
        // Each recorded line is flushed straight away, so a write error shows up at the record
        // that caused it and the counters below move only after success.
        if (!WriteArchiveLine(newest) || !FArchiveFile.Flush()) {
            StopRecording();
            tell(WriteErrorText());
            FArchiveFile.Close();
            return false;
        }
        FLastSavedRecordINum = newest;
        IncSavedRecordNum();
        SetArchiveFileSize(FArchiveFile.Size());
    }
    return true;
}

// Returns true when recording is on afterwards, including when it was on already. During a
// whole-trend save it refuses. Either way the controls are refreshed, because a click may have
// changed the check marks before the answer is known.
bool TGenTrendWindow::StartRecording()
{
    if (FRecordingOn || FActualTrendSavingProgress) {
        RefreshArchiveControls(FRecordingOn);
        return FRecordingOn && !FActualTrendSavingProgress;
    }
    bool result = false;
    if (RecordToArchive(true)) {
        FRecordingOn = true;
        result = true;
    }
    RefreshArchiveControls(FRecordingOn);
    return result;
}

// Returns true when no recording remains, also if none was running. It does not close the file, so
// a later start or save can go on with the same counters.
bool TGenTrendWindow::StopRecording()
{
    bool result = true;
    if (FRecordingOn) {
        if (FActualTrendSavingProgress)
            result = false;
        else
            FRecordingOn = false;
    }
    RefreshArchiveControls(FRecordingOn);
    return result;
}

void TGenTrendWindow::StartAction()
{
    if (FFilePathEdit->text().isEmpty()) {
        ArchiveSettingsAction();
        Action_StartRecording->setChecked(false);
    }
    // The path is tested a second time because the settings dialog may have been cancelled, or
    // accepted without a path.
    if (FFilePathEdit->text().isEmpty())
        return;
    const bool started = StartRecording();
    Action_StartRecording->setChecked(started);
    Action_StopRecord->setChecked(!started);
    if (Action_StopRecord->isChecked())
        StopRecording();
    if (!FRecordingOn)
        return;
    // Recording is fed by measured records, so an idle network would leave the archive without new
    // lines. The user is offered polling only after recording has really started; without a
    // network the question is skipped.
    TBaseHARTNetwork *network = OwnerNetwork();
    if (network && network->GetSystemStatus() == sys_stat_IDLE &&
        DialogService().MessageDlg(tr("The \"Polling\" mode is not active! Start now?\r\nIf you want to start later, "
                                      "just click on the \"No\" button!"),
                                   mtWarning, {mbYes, mbNo}) == mrYes)
        network->DevicesPollingOn_ATMeasWindowMode();
}

void TGenTrendWindow::StopAction()
{
    const bool stopped = StopRecording();
    Action_StopRecord->setChecked(stopped);
    Action_StartRecording->setChecked(!stopped);
}

void TGenTrendWindow::SaveTrendAction()
{
    if (FFilePathEdit->text().isEmpty())
        ArchiveSettingsAction();
    if (!FFilePathEdit->text().isEmpty())
        SaveTrend();
}

// The result says that a save was run or is already running, not that it succeeded; SaveWholeTrend
// shows its own failures. It returns false when recording is on or there is nothing measured.
bool TGenTrendWindow::SaveTrend()
{
    if (FRecordingOn || FActualTrendSavingProgress || FMeasuredRecordNum <= 0)
        return FActualTrendSavingProgress;
    // Must be set before SaveWholeTrend, which refuses to work without it. It also keeps change
    // events and a start of recording away from the file while the loop runs.
    FActualTrendSavingProgress = true;
    RefreshArchiveControls(true);
    try {
        SaveWholeTrend();
    } catch (...) {
        RefreshArchiveControls(false);
    }
    // SaveWholeTrend can return early without clearing the flag, for example when space is short,
    // so it is cleared here on each path.
    EndTrendSaving();
    return true;
}

bool TGenTrendWindow::SaveWholeTrend()
{
    if (!FActualTrendSavingProgress || FRecordingOn)
        return false;
    TArchiveSettings *settings = ArchiveSettings();
    if (settings->FileSaveMode() != sfMode_CSV && settings->FileSaveMode() != sfMode_EDF)
        return false;
    // Only the unsaved records need room: with 100 measured and 40 saved, 60 lines plus the header
    // must fit. The count is -1 when nothing is saved, hence the lower limit of 0.
    const int saved = std::max(FSavedRecordNum, 0);
    if (FAktualFreeSpaceSize < settings->ArchiveLineSizeEstimate() * (FMeasuredRecordNum - saved) + FAktHeaderLength) {
        DialogService().MessageDlg(tr("There is not enough free space on your hard drive to save the Trend!"), mtError,
                                   {mbOK});
        return false;
    }
    const int code = OpenArchiveFile();
    if (code != arcOk) {
        ShowArchiveError(code);
        return false;
    }
    bool result = true;
    int written = 0;
    // The end is fixed before the loop; records measured while it runs are left for the next save.
    const int last = FMeasuredRecordNum - 1;
    if (FLastSavedTrendRecordINum < last) {
        // Recording may have begun in mid-trend, leaving earlier records out of the file. Say 10
        // records were measured before recording wrote indexes 10 to 14: the indexes are then -1
        // and 14, and only a rewrite from record 0 gives a complete file. When the two are equal,
        // the save just appends what follows.
        if (FLastSavedTrendRecordINum < FLastSavedRecordINum) {
            // Recording wrote records since the last whole save: the whole trend again.
            if (!FArchiveFile.Rewind()) {
                FActualTrendSavingProgress = false;
                FArchiveFile.Close();
                DialogService().MessageDlg(tr("Positioning error in the file!\r\nThe archiving process was stopped!"),
                                           mtError, {mbOK});
                return false;
            }
            FSavedRecordNum = 0;
            FLastSavedTrendRecordINum = -1;
        }
        auto *progress = new TGenTrendProgressForm(this);
        progress->Show(last, 0);
        // Events are handled inside the loop, so the window is disabled to keep the user from
        // changing the chart or settings halfway through.
        setEnabled(false);
        // Records are counted as they are gathered; a block that could not be written
        // takes its records back off the counts.
        const auto writeFailed = [&](int LastCounted) {
            const int dropped = FArchiveFile.DroppedLines();
            written -= dropped;
            FSavedRecordNum = std::max(FSavedRecordNum - dropped, 0);
            // If the write fails at index 9 with 4 lines dropped, a save begun at record 0 falls
            // from 10 written to 6 and both indexes become 5. The next save then resumes at record
            // 6.
            FLastSavedRecordINum = LastCounted - dropped;
            FLastSavedTrendRecordINum = LastCounted - dropped;
            DialogService().MessageDlg(WriteErrorText(), mtError, {mbOK});
            FArchiveFile.Close();
            result = false;
        };
        try {
            const TLineFormatScope formats(this);
            TProcessEventsThrottle events;
            for (int i = FLastSavedTrendRecordINum + 1; i <= last; ++i) {
                ++written;
                FSavedRecordNum = FSavedRecordNum < 0 ? 1 : FSavedRecordNum + 1;
                FLastSavedRecordINum = i;
                FLastSavedTrendRecordINum = i;
                if (!WriteArchiveLine(i, true)) {
                    writeFailed(i);
                    break;
                }
                progress->UpdateForm(i, 0);
                events.Run(i == last);
            }
        } catch (...) {
            // The window must be usable again and the progress form gone before the exception
            // travels on to SaveTrend.
            setEnabled(true);
            delete progress;
            throw;
        }
        setEnabled(true);
        delete progress;
        // The last lines may still be in the buffer, so success is known only after this flush.
        // After a failure in the loop the file is already closed and the test skips it, which
        // avoids counting the dropped lines twice.
        if (FArchiveFile.IsOpen() && !FArchiveFile.Flush())
            writeFailed(FLastSavedTrendRecordINum);
        // Once per save rather than per line: the free-space query is a system call.
        RefreshArchiveInfo();
        SetArchiveFileSize(FArchiveFile.Size());
    }
    EndTrendSaving();
    if (result && written > 0)
        DialogService().MessageDlg(tr("Trend saved successfully."), mtInformation, {mbOK});
    return result;
}

void TGenTrendWindow::EndTrendSaving()
{
    FActualTrendSavingProgress = false;
    RefreshArchiveControls(false);
}

// Refused while recording or saving, since both rely on the indexes reset here. An open file is
// rewound rather than closed, so the next trend starts again from its beginning.
void TGenTrendWindow::ClearDiagram()
{
    if (FRecordingOn || FActualTrendSavingProgress)
        return;
    FMeasuredRecordNum = -1;
    FSavedRecordNum = -1;
    FLastSavedRecordINum = -1;
    FLastSavedTrendRecordINum = -1;
    RefreshArchiveInfo();
    if (FArchiveFile.IsOpen())
        FArchiveFile.Rewind();
    FChart->ClearAllSeriesValues();
    RefreshArchiveControls(false);
}

void TGenTrendWindow::CloseArchiveFile()
{
    FArchiveFile.Close();
    FSavedRecordNum = -1;
    FLastSavedRecordINum = -1;
    FLastSavedTrendRecordINum = -1;
    if (!FCloseFolyamatban)
        RefreshArchiveInfo();
    // Cleared directly because StopRecording refuses while a save is in progress. The call after
    // it then only refreshes the controls.
    FRecordingOn = false;
    StopRecording();
    EndTrendSaving();
}

void TGenTrendWindow::ArchiveSettingsAction()
{
    if (FArchiveSettingsForm->exec() != QDialog::Accepted)
        return;
    const QString path = ArchiveSettings()->FilePath();
    FFilePathEdit->setText(path);
    // The old file is closed before the new path is taken over, because the saved count and
    // indexes describe the old file. A first path has nothing to close.
    if (path != FAktFilePath && !FAktFilePath.isEmpty())
        CloseArchiveFile();
    SetArchiveFilePath(path);
    RefreshArchiveInfo();
    FChart->setFocus();
}

void TGenTrendWindow::SetArchiveFilePath(const QString &Path)
{
    if (Path == FAktFilePath)
        return;
    FAktFilePath = Path;
    FFilePathEdit->setText(Path);
    const QFileInfo info(Path);
    // A path without an existing file gives -1, which the panel shows as "-", the same as for an
    // empty file.
    FAktualFileSize = info.exists() && info.isFile() ? info.size() : -1;
    // The free space is the new folder's.
    RefreshArchiveInfo();
}

void TGenTrendWindow::SetArchiveFileSize(int64_t Value)
{
    // An unchanged size returns early and so saves the free-space query inside RefreshArchiveInfo.
    if (Value == FAktualFileSize)
        return;
    FAktualFileSize = Value;
    RefreshArchiveInfo();
}

void TGenTrendWindow::IncMeasuredRecordNum()
{
    // The counter rests at -1 for "no records", so the first one must jump to 1 instead of 0.
    FMeasuredRecordNum = FMeasuredRecordNum < 0 ? 1 : FMeasuredRecordNum + 1;
    RefreshTrendSize();
}

void TGenTrendWindow::IncSavedRecordNum()
{
    FSavedRecordNum = FSavedRecordNum < 0 ? 1 : FSavedRecordNum + 1;
    RefreshArchiveInfo();
}

void TGenTrendWindow::RefreshTrendSize()
{
    // At least two digits are shown, filled with zeros: 7 appears as "07" and 123 as "123".
    FTrendSizeValue->setText(FMeasuredRecordNum > 0 ? QStringLiteral("%1").arg(FMeasuredRecordNum, 2, 10, QLatin1Char('0'))
                                                    : QStringLiteral("-"));
    const bool idle = !FRecordingOn && !FActualTrendSavingProgress;
    Action_SaveTrend->setEnabled(FMeasuredRecordNum > 0 && idle);
}

// Redraws counts and sizes from the fields, then queries the free space for the current path. That
// query makes the call too costly to repeat for each line of a long save.
void TGenTrendWindow::RefreshArchiveInfo()
{
    RefreshTrendSize();
    FSavedRecordsValue->setText(FSavedRecordNum > 0 ? QStringLiteral("%1").arg(FSavedRecordNum, 2, 10, QLatin1Char('0'))
                                                    : QStringLiteral("-"));
    const TFormatSettings fs = TFormatSettings::Current();
    FFileSizeValue->setText(FAktualFileSize > 0 ? FormatFileSize(FAktualFileSize, fs) : QStringLiteral("-"));
    SetFreeDiskSpace(ArchiveFreeSpace(FAktFilePath));
}

void TGenTrendWindow::SetFreeDiskSpace(int64_t Value)
{
    // FFreeSpaceKnown lets the first value through even if it equals the field's starting value,
    // so the label is filled at least once.
    if (FFreeSpaceKnown && Value == FAktualFreeSpaceSize)
        return;
    FFreeSpaceKnown = true;
    FAktualFreeSpaceSize = Value;
    // The warning comes at five lines plus the header, ahead of the one-line limit that stops
    // recording. With a 60-byte header and 100-byte lines, it starts below 560 bytes.
    const int64_t low = FAktHeaderLength + 5 * ArchiveSettings()->ArchiveLineSizeEstimate();
    if (Value >= 0 && Value < low) {
        FDiskFreeValue->setStyleSheet(QStringLiteral("color: #c0c000; background: palette(window);"));
        FDiskFreeValue->setProperty("LowSpace", true);
        // The box is shown once; later low values only keep the colour and tooltip.
        if (!FLowSpaceWarned) {
            FLowSpaceWarned = true;
            const QString text =
                tr("The available free disk space is running out, please free up some space on the disk!");
            FDiskFreeValue->setToolTip(text);
            // Also reached while a record is archived from the device's change event.
            QueueMessageDlg(this, text, mtWarning, {mbOK});
        }
    } else {
        FDiskFreeValue->setStyleSheet(FFileSizeValue->styleSheet());
        FDiskFreeValue->setProperty("LowSpace", false);
    }
    FDiskFreeValue->setText(Value >= 0 ? FormatFileSize(Value, TFormatSettings::Current()) : QStringLiteral("-"));
}

// Busy covers two states. While recording, the start and stop actions stay enabled with start
// checked, so the user can stop. While a whole trend is being saved, both are disabled, as the
// save cannot be stopped from here.
void TGenTrendWindow::RefreshArchiveControls(bool Busy)
{
    const bool saving = FActualTrendSavingProgress;
    for (QWidget *w : {static_cast<QWidget *>(FSaveTrendButton), static_cast<QWidget *>(FSettingsButton),
                       static_cast<QWidget *>(FBrowseButton), static_cast<QWidget *>(FFilePathEdit)})
        w->setEnabled(!Busy);
    FArchiveSettingsMenu->setEnabled(!Busy);
    Action_ArchiveSettings->setEnabled(!Busy && FRightPanel->isVisible() ? true : !Busy);
    if (Busy) {
        Action_SaveTrend->setEnabled(false);
        Action_StartRecording->setEnabled(!saving);
        Action_StopRecord->setEnabled(!saving);
        FRecordingMenu->setEnabled(!saving);
        Action_StartRecording->setChecked(!saving);
        Action_StopRecord->setChecked(false);
    } else {
        Action_SaveTrend->setEnabled(FMeasuredRecordNum > 0);
        Action_StartRecording->setEnabled(true);
        Action_StopRecord->setEnabled(true);
        FRecordingMenu->setEnabled(true);
        Action_StartRecording->setChecked(false);
        Action_StopRecord->setChecked(true);
    }
    const bool busyWithWork = Busy && (FRecordingOn || saving);
    FArchiveCheckList->setEnabled(!busyWithWork);
    Action_ClearDiagram->setEnabled(!busyWithWork);
}
