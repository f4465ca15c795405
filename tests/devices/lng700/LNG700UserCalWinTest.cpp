// The 2-wire LNG700 sensor offset calibration wizard on a network whose line answers
// from the in-process simulator: the first read and its backup, calibration mode, the
// Step 1 table, polling, the save with its verification, closing and the settings.

#include "OstLNG700_2WireUserCalWin.h"

#include "CalTableListView.h"
#include "DevHartOstLNG700.h"
#include "DevIdentDataHolder.h"
#include "DeviceUserPasswordUnlockForms.h"
#include "DeviceStatusBar.h"
#include "HARTOstLNG700_2Wire.h"
#include "HartNetworkTestUtil.h"
#include "HartSimLng700.h"
#include "HartSimPersonality.h"
#include "IniFile.h"
#include "LNG700MeasBlock.h"
#include "LNG700SensorFrames.h"
#include "ModalDialogHelper.h"
#include "ProgramSettingsFile.h"
#include "ScriptedDialogService.h"
#include "SensorOffsetCalTable.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace hartnettest;

namespace {

// Device type 18 selects the 2-wire. SetUp gives the simulator the same ID, manufacturer and type,
// so that the device on the line is the one the controller addresses. The ID also turns up as
// 00ABCD in the backup name.
const TDevice CalLngKey{true, 0, 0x00ABCD, 151, 18, 1, 5};

// Puts the wizard, its controller and a simulated device on one network. A test normally goes
// through Open, EnterCalibrationMode and SendOffsets in that order, as each starts from the page
// and the table the one before leaves. An ASSERT inside these helpers ends only the helper and not
// the test. Expected dialogs must be scripted before the step that raises them.
struct LNG700UserCalWin : public ::testing::Test
{
    TNetFixture Fix{false};
    TScriptedDialogService Dialogs;
    // Comes from Fix.Net.AddController and is never deleted by the fixture.
    TDev_HartOstLNG700_2Wire *Controller = nullptr;
    std::unique_ptr<TOstLNG700_2WireUserCalWin> Win;

    void SetUp() override
    {
        // Cleared before and after the test, so that Backups() does not find files of an earlier
        // run that was broken off.
        QDir(TOstLNG700_2WireUserCalWin::BackupFolder()).removeRecursively();
        // Has to come first: the lng700 state that Sim() returns and the Maker data the tests
        // change belong to this personality.
        ASSERT_TRUE(ApplyHartSimPersonality(Fix.Sim, QStringLiteral("lng700")));
        Fix.Sim.PollingAddress = 0;
        Fix.Sim.DeviceID = CalLngKey.DevID;
        Fix.Sim.ManufacturerID = CalLngKey.DevFactID;
        Fix.Sim.DeviceType = CalLngKey.DevTypeID;
        // Four different readings, so a value shown in the wrong sensor frame is noticed; the
        // polling test waits for the last one, 23.0.
        const float values[] = {20.0f, 21.5f, 22.0f, 23.0f};
        for (size_t i = 0; i < 4; ++i)
            Sim()->Sensors[i].Raw = values[i];
        Controller = Fix.Net.AddController<TDev_HartOstLNG700_2Wire>(CalLngKey);
    }
    void TearDown() override
    {
        // The window works on the fixture's network and dialog service, so it goes before them,
        // and before the folder that holds its backup.
        Win.reset();
        QDir(TOstLNG700_2WireUserCalWin::BackupFolder()).removeRecursively();
    }
    THartSimLng700State *Sim() { return Fix.Sim.State<THartSimLng700State>(); }
    // Reaches the engine through the window, so this and Table() are usable only while Win is set.
    THART_OstLNG700_2Wire *Engine() const { return Win->Engine(); }
    TSensorOffsetCalTableItems *Table() const { return Engine()->OffsetTable(); }
    QWidget *Page() const { return Win->CalibrationPageControl()->currentWidget(); }
    // Gives an empty list when the folder does not exist, which is the state SetUp leaves.
    QStringList Backups() const
    {
        return QDir(TOstLNG700_2WireUserCalWin::BackupFolder()).entryList({QStringLiteral("*.dat")}, QDir::Files);
    }
    // The mode byte of the last command 130 written.
    int Last130Mode() const
    {
        for (auto it = Fix.Line.Written.crbegin(); it != Fix.Line.Written.crend(); ++it) {
            THARTFrame f;
            if (ParseHARTFrame(*it, f) == hferr_NONE && f.Command == 130 && f.Data.size() >= 3)
                return uint8_t(f.Data[2]);
        }
        return -1;
    }
    // Opens the wizard and waits for its first read.
    void Open()
    {
        Win.reset(NewObject<TOstLNG700_2WireUserCalWin>(&Fix.Net, Controller, nullptr));
        Win->show();
        ASSERT_TRUE(testutil::waitFor([&] { return Fix.Line.WrittenCommands().contains(142); }, 5000));
        ASSERT_TRUE(Fix.WaitIdle());
        // Lets events that are still queued reach the window before the test looks at it.
        QCoreApplication::processEvents();
    }
    // From page 0 into calibration mode on Step 1.
    void EnterCalibrationMode(bool aZeroTable = false)
    {
        Win->NextGombClick();
        ASSERT_EQ(Page(), Win->DeviceCalibrationAttentionTabSheet);
        // Set in both directions, so the result does not depend on the state the box was in.
        Win->AutoOffsetTableDeletionCheckBox->setChecked(aZeroTable);
        Win->YesGombClick();
        ASSERT_TRUE(testutil::waitFor([&] { return Page() == Win->CalStep1TabSheet; }, 5000));
        // The page can change while commands are still to come; the wait makes sure that later
        // checks see their effect.
        ASSERT_TRUE(Fix.WaitIdle());
    }
    // Gives every row the offset and sends the table.
    void SendOffsets(const std::vector<double> &aOffsets)
    {
        for (size_t i = 0; i < aOffsets.size(); ++i)
            Table()->GetItem(int32_t(i))->SetExtraValue(aOffsets[i]);
        Win->SendSensorOffsetTableGombClick();
        ASSERT_TRUE(Fix.WaitIdle());
        QCoreApplication::processEvents();
    }
    // Writes a picture only when the environment variable names a folder; an ordinary run leaves
    // no files, and a picture that cannot be saved does not fail the test.
    static void Shot(QWidget *aWindow, const char *aName)
    {
        if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty())
            aWindow->grab().save(dir + QStringLiteral("/lng700_") + QLatin1String(aName) + QStringLiteral(".png"));
    }
};

} // namespace

TEST_F(LNG700UserCalWin, TheFirstReadFillsPageZeroAndBacksTheTableUpInTheUserDataFolder)
{
    // Switched off so that the serial number set next is used in the file name instead of the
    // device ID.
    Controller->DeviceHARTEngine()->DeviceIdentData()->SetDevSerialNumberEQDevID(false);
    Controller->DeviceHARTEngine()->DeviceIdentData()->SetSerialNumber(QStringLiteral("A/12"));
    Open();
    EXPECT_EQ(Win->windowTitle(), QStringLiteral("LNG700 Temp. Sensor offset cal."));
    EXPECT_EQ(Page(), Win->CalibrationDataTabSheet);
    EXPECT_EQ(Win->TopPanelPageControlCaptionGHP()->text(), QStringLiteral("Calibration data & Info"));
    EXPECT_EQ(Win->IdentNumberValue->text(), QString::number(CalLngKey.DevID));
    EXPECT_EQ(Win->FWVersionValue->text(), QStringLiteral("0:2.13 (3.4)"));
    EXPECT_TRUE(Win->NextGomb()->isEnabled());
    EXPECT_EQ(Table()->Count(), 4);
    // The time in the name is not known here, so only the part before it and the extension are
    // compared. The slash of "A/12" has become an underscore, and the address 0 is written as 00.
    const QString backup = Win->RestoreCalDataBackupFileName();
    const QString expectedStart = QDir(TOstLNG700_2WireUserCalWin::BackupFolder())
                                      .filePath(QStringLiteral("lng700_offsetCal_backupfile_for__Dev_A_12_00ABCD_00_"));
    EXPECT_TRUE(backup.startsWith(expectedStart)) << backup.toStdString();
    EXPECT_TRUE(backup.endsWith(QStringLiteral(".dat")));
    ASSERT_TRUE(QFile::exists(backup));
    // Reading the file back with a separate holder shows that the rows were really stored, not
    // only that a file was made.
    std::unique_ptr<TSensorOffsetCalTableHolder> read(NewObject<TSensorOffsetCalTableHolder>(nullptr));
    EXPECT_EQ(read->LoadFromFile(backup), 4);
    // The window keeps its own copy of the table beside the file.
    EXPECT_EQ(Win->AllDataStorageForRestore()->OffsetCalTable()->Count(), 4);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(LNG700UserCalWin, TheBackupNameKeepsTheDeviceTextInsideItsFolder)
{
    // A fixed time makes the whole name predictable, so it can be compared in full.
    const QDateTime at(QDate(2026, 12, 10), QTime(17, 29, 5));
    const struct
    {
        const char *Serial;
        uint32_t DevID;
        uint8_t Address;
        const char *Name;
    } cases[] = {
        {"A12", 0xABCD, 3, "lng700_offsetCal_backupfile_for__Dev_A12_00ABCD_03_2026_12_10_17_29_05.dat"},
        {"A/12", 0x12ABCDEF, 15, "lng700_offsetCal_backupfile_for__Dev_A_12_12ABCDEF_15_2026_12_10_17_29_05.dat"},
        {"../x y", 1, 0, "lng700_offsetCal_backupfile_for__Dev____x_y_000001_00_2026_12_10_17_29_05.dat"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TOstLNG700_2WireUserCalWin::BackupFileName(QStringLiteral("/data"), QLatin1String(c.Serial), c.DevID,
                                                             c.Address, at),
                  QStringLiteral("/data/") + QLatin1String(c.Name))
            << c.Serial;
}

TEST_F(LNG700UserCalWin, FirmwareBelow213ClosesAfterTheFirstReadWithoutABackup)
{
    // Changed before the window exists, because the first read fetches the version; 212 is shown
    // as 0:2.12, one step below the limit.
    Fix.Sim.Maker->Parameters[97].Value = 212;
    // Scripted before the show, since the message comes while the first read is running.
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("does not support calibration of temperature sensors"));
    Win.reset(NewObject<TOstLNG700_2WireUserCalWin>(&Fix.Net, Controller, nullptr));
    Win->show();
    ASSERT_TRUE(testutil::waitFor([&] { return !Win->isVisible(); }, 5000));
    EXPECT_EQ(Win->result(), QDialog::Rejected);
    EXPECT_TRUE(Dialogs.Requests().at(0).Text.contains(QStringLiteral("Actual fw. ver.: 0:2.12")));
    EXPECT_TRUE(Win->RestoreCalDataBackupFileName().isEmpty());
    EXPECT_TRUE(Backups().isEmpty());
    // The wizard gives up before it asks for the offsets, so there was no table to back up either.
    EXPECT_FALSE(Fix.Line.WrittenCommands().contains(142));
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

// Runs three entries into calibration mode one after the other on the same simulator. CalUzemMod()
// is 1 once the device has accepted and 2 after a refusal. The last column holds the command on
// the line when Step 1 appeared, which tells an entry shown at once from one that waited for the
// zero write.
TEST_F(LNG700UserCalWin, TheCommand130ReplyDecidesTheCalibrationModeAndWhenStepOneShows)
{
    const struct
    {
        const char *Case;
        uint16_t ErrorWord;
        bool Zero;
        int Mode;
        uint16_t LastCommandAtStep1; // 0: Step 1 not reached
    } cases[] = {
        {"refused", 0x0004, false, 2, 0},
        {"entered", 0, false, 1, 130},   // at once, inside the batch
        {"zeroed", 0, true, 1, 141},     // after the zero write and its reading
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        Open();
        uint16_t lastAtStep1 = 0;
        // Notes the newest command at the very moment page 2 appears; after the batch has run on
        // it could no longer be told. Win is the context object, so the connection ends with the
        // window, which is reset while lastAtStep1 still exists.
        QObject::connect(Win->CalibrationPageControl(), &QTabWidget::currentChanged, Win.get(), [&](int i) {
            if (i == 2)
                lastAtStep1 = Fix.Line.WrittenCommands().last();
        });
        Win->NextGombClick();
        Win->AutoOffsetTableDeletionCheckBox->setChecked(c.Zero);
        // Set only after Open, so that the first read gets normal replies and the error word meets
        // the commands sent by Yes.
        Fix.Sim.Maker->ErrorWord = c.ErrorWord;
        if (c.ErrorWord != 0)
            Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Entry is calibration mode of unsuccessful!"));
        Win->YesGombClick();
        ASSERT_TRUE(Fix.WaitIdle());
        // The message may appear after the line has gone idle, so the wait is for the script to be
        // used up.
        ASSERT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0; }, 3000));
        QCoreApplication::processEvents();
        EXPECT_EQ(Win->CalUzemMod(), c.Mode);
        EXPECT_EQ(Win->FormStatusBar()->PanelText(TDeviceStatusBar::SparePanel),
                  c.Mode == 1 ? QStringLiteral("CAL MODE ON") : QStringLiteral("CAL MODE OFF"));
        // Without zeroing the page comes straight after 130; with it the page waits until 141 has
        // been sent after the write.
        EXPECT_EQ(lastAtStep1, c.LastCommandAtStep1);
        if (c.Mode == 2) {
            // A refusal leaves the user on the warning page with No pressed and no way forward
            // through Next.
            EXPECT_EQ(Page(), Win->DeviceCalibrationAttentionTabSheet);
            EXPECT_TRUE(Win->NoGomb->isChecked());
            EXPECT_FALSE(Win->NextGomb()->isEnabled());
        } else {
            EXPECT_EQ(Page(), Win->CalStep1TabSheet);
            EXPECT_TRUE(Engine()->DeviceCalUzemModOn());
            EXPECT_EQ(Fix.Line.WrittenCommands().contains(143), c.Zero);
            // A second Yes only presses No down.
            const qsizetype before = Fix.Line.Written.size();
            // The count of written frames must not move: pressing Yes inside calibration mode
            // sends no second 130.
            Win->YesGombClick();
            EXPECT_TRUE(Win->NoGomb->isChecked());
            EXPECT_EQ(Fix.Line.Written.size(), before);
        }
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
        // The closing below talks to the device again and needs normal replies for it.
        Fix.Sim.Maker->ErrorWord = 0;
        // Closing asks a question only while calibration mode is on, seen from the window or from
        // the engine. After the refusal neither holds, and a scripted question would remain
        // unanswered.
        if (Win->CalUzemMod() == 1 || Engine()->DeviceIsCalMode())
            Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure you want to quit?"));
        EXPECT_TRUE(Win->close());
        ASSERT_TRUE(Fix.WaitIdle());
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
        // Undoes what this case left behind. The old window goes first, then the simulator leaves
        // its mode. The command history is emptied because the next Open waits for a 142 and the
        // check for 143 must not see an earlier one.
        Win.reset();
        Fix.Sim.Maker->RemoteMode = 0;
        Fix.Line.Written.clear();
    }
}

TEST_F(LNG700UserCalWin, ALockedDeviceAsksForThePasswordAndCancelPressesNo)
{
    // Set before Open, so that the first read already finds the device locked.
    Fix.Sim.Maker->Password = 1234;
    Open();
    ASSERT_TRUE(Engine()->DeviceIsLocked());
    Win->NextGombClick();
    bool asked = false;
    // Armed before the click, because the password form is modal and YesGombClick does not return
    // until it is closed. The callback notes the form's class and rejects it, as Cancel would.
    auto ran = testutil::DriveNextModal([&](QDialog *d) {
        asked = dynamic_cast<TOpenDevicePasswordForm *>(d) != nullptr;
        d->reject();
    });
    Win->YesGombClick();
    ASSERT_TRUE(*ran);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(Win->NoGomb->isChecked());
    EXPECT_FALSE(Fix.Line.WrittenCommands().contains(130));
    // Still 0: no attempt was made, which differs from the 2 that a refusal by the device leaves.
    EXPECT_EQ(Win->CalUzemMod(), 0);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(LNG700UserCalWin, ApplyWaitsForEveryRowDownloadedAndSendRefusesAnOffsetBeyondFiveDegrees)
{
    Open();
    EnterCalibrationMode();
    EXPECT_TRUE(Win->ApplyGomb()->isEnabled()); // the rows as read are downloaded
    Table()->GetItem(1)->SetExtraValue(0.4);
    // An item marked as good is not yet one the device has. This single row is enough to block
    // both Apply and Next.
    Table()->GetItem(1)->SetItemOk();
    EXPECT_FALSE(Win->ApplyGomb()->isEnabled());
    EXPECT_FALSE(Win->NextGomb()->isEnabled());
    // Sending brings all four rows back to the downloaded state, and the buttons open again.
    SendOffsets({0.1, 0.4, -0.2, 0.0});
    EXPECT_TRUE(Win->ApplyGomb()->isEnabled());
    EXPECT_TRUE(Win->NextGomb()->isEnabled());
    EXPECT_EQ(Win->CalProgressState(), 2);
    // The device stores tenths of a degree, so 0.4 arrives as 4 and -0.2 as -2.
    EXPECT_EQ(Sim()->OffsetTenths, (std::vector<int16_t>{1, 4, -2, 0}));

    const qsizetype before = Fix.Line.Written.size();
    // Just above the limit of 5. One such row stops the send of the whole table: no frame is
    // written, not even for the three good rows.
    Table()->GetItem(2)->SetExtraValue(5.01);
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The maximum allowed temperature offset is +/- 5 Celsius degrees!"));
    Win->SendSensorOffsetTableGombClick();
    EXPECT_EQ(Fix.Line.Written.size(), before);
    EXPECT_EQ(Table()->GetItem(2)->ItemState(), BTItemS_ItemValueWrong);
    EXPECT_FALSE(Win->ApplyGomb()->isEnabled());
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Error checking the calibration data!"));
    // Called directly because the button is disabled; the save checks the rows once more by itself
    // and sends nothing either.
    Win->SaveCalibrationToDevice();
    EXPECT_EQ(Fix.Line.Written.size(), before);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(LNG700UserCalWin, AnEmptyTableNeverEnablesApply)
{
    // Emptied before Open, so the first read already brings a table without rows.
    Sim()->OffsetTenths.clear();
    Open();
    EnterCalibrationMode();
    EXPECT_EQ(Table()->Count(), 0);
    // Needs a rule of its own: a plain "no row is missing" would hold for an empty table and would
    // enable Apply with nothing to save.
    EXPECT_FALSE(Win->AllTableItemsDownloaded());
    EXPECT_FALSE(Win->ApplyGomb()->isEnabled());
    EXPECT_FALSE(Win->SendSensorOffsetTableGomb->isEnabled());
    // Reading stays possible, as it is the way to get rows after all.
    EXPECT_TRUE(Win->ReadSensorOffsetTableGomb->isEnabled());
    EXPECT_TRUE(Win->RestoreCalDataBackupFileName().isEmpty()); // nothing to keep
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(LNG700UserCalWin, ABackupThatCannotBeWrittenIsToldAndTheCalibrationGoesOn)
{
    // A file where the folder should be: the folder cannot be made.
    const QString folder = TOstLNG700_2WireUserCalWin::BackupFolder();
    // The parent folder may be absent, and then the blocking file could not be created.
    QDir().mkpath(QFileInfo(folder).path());
    {
        QFile f(folder);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Scripted before Open, because the backup is tried as part of the first read.
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("No backup of the table as read from the device exists."));
    Open();
    ASSERT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0; }, 3000));
    EXPECT_TRUE(Win->RestoreCalDataBackupFileName().isEmpty());
    EnterCalibrationMode();
    EXPECT_EQ(Win->CalUzemMod(), 1);
    // Removed by hand: TearDown clears a folder, and this is a plain file that would block the
    // backups of the following tests.
    QFile::remove(folder);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(LNG700UserCalWin, TheTableFilesGoThroughTheirDialogs)
{
    Open();
    EnterCalibrationMode();
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("old.dat"));
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    // Cancel at the overwrite question shows the dialog again; cancelling it saves nothing.
    Dialogs.ExpectSaveFile(existing);
    // The dialogs are answered in the order in which they are scripted here. The empty file name
    // in the next line stands for a cancelled save dialog.
    Dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("The file already exists!"));
    Dialogs.ExpectSaveFile(QString());
    Win->SaveSensorOffsetTableToFileGombClick();
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    QFile kept(existing);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The old content shows that the file was not even opened for writing before the question was
    // answered.
    EXPECT_EQ(kept.readAll(), QByteArray("keep"));
    // Any chosen extension becomes ".dat".
    Dialogs.ExpectSaveFile(dir.filePath(QStringLiteral("offsets.txt")));
    // The four rows of the table give the 04. They are saved with the offsets as read, 0.0, which
    // the load at the end relies on.
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("(Saved num: 04)"));
    Win->SaveSensorOffsetTableToFileGombClick();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("offsets.dat"))));

    // A damaged file gives the load error and leaves the table as it was.
    const QString damaged = dir.filePath(QStringLiteral("damaged.dat"));
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Ends in the middle of a tag, so the reading fails partway and not at the start.
        f.write("<SensorOffsetCalTable Record_Number=\"4\"><Item ID=");
    }
    // A mark that the files do not contain: it must survive the failed load here and give way to
    // 0.0 when the good file is loaded.
    Table()->GetItem(0)->SetExtraValue(0.3);
    Dialogs.ExpectOpenFile(damaged);
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Failed to load file!"));
    Win->LoadSensorOffsetTableFromFileGombClick();
    EXPECT_EQ(Table()->Count(), 4);
    EXPECT_DOUBLE_EQ(Table()->GetItem(0)->ExtraValue(), 0.3);
    // The saved file loads back into the four rows.
    Dialogs.ExpectOpenFile(dir.filePath(QStringLiteral("offsets.dat")));
    Win->LoadSensorOffsetTableFromFileGombClick();
    EXPECT_EQ(Table()->Count(), 4);
    EXPECT_DOUBLE_EQ(Table()->GetItem(0)->ExtraValue(), 0.0);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

// A table file the device cannot take (rows for more sensors than it has, an offset far
// beyond what it takes) is refused with the reason under the load error and changes
// nothing; a save that cannot be written says why under its warning.
TEST_F(LNG700UserCalWin, ATableFileTheDeviceCannotTakeIsRefusedWithItsReasonAndAFailedSaveSaysWhy)
{
    Open();
    EnterCalibrationMode();
    QTemporaryDir dir;
    const QString twelve = dir.filePath(QStringLiteral("twelve.dat"));
    {
        // Written by the same holder class the wizard reads with, so the file is well formed and
        // the number of rows is the only thing wrong with it.
        std::unique_ptr<TSensorOffsetCalTableHolder> other(NewObject<TSensorOffsetCalTableHolder>(nullptr));
        TSensorOffsetCalTableItems *rows = other->OffsetCalTable();
        // Unit text and code are set on the table and on the rows below, so that the file counts
        // as Celsius and is not refused for its unit.
        rows->SetExtraValueUnit(QStringLiteral("°C"), 32);
        for (int32_t i = 1; i <= 12; ++i) {
            auto *row = static_cast<TSensorOffsetCalTableItem *>(rows->Add());
            // Sensor numbers start at 1, while GetItem counts rows from 0.
            row->SetNoIndex(i);
            row->SetExtraValue(0.5);
            row->SetExtraValueUnit(QStringLiteral("°C"), 32);
        }
        // SaveToFile returns the number of rows written, which proves the file complete before it
        // is used.
        ASSERT_EQ(other->SaveToFile(twelve, true, false), 12);
    }
    const QString huge = dir.filePath(QStringLiteral("huge.dat"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 1e300 is a valid double, so it passes as a number and fails at the limits. The file also
        // has one row where the device has four sensors, and the expected message shows that the
        // offset is what gets reported.
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><TempSensorOffsetCalItemsStorageHolderSettingsDataBlock>"
                "<Header><VersionInfo>1.0.0</VersionInfo><AllRecordCount>1</AllRecordCount></Header>"
                "<OffsetCalTableData Record_Number=\"1\" OffsetValueUnit=\"°C\" OffsetValueUnitCode=\"32\">"
                "<Item ID=\"1\" OffsetValue=\"1e300\"/></OffsetCalTableData><OtherData/>"
                "</TempSensorOffsetCalItemsStorageHolderSettingsDataBlock>");
    }
    const QString failed = QStringLiteral("Failed to load file!\r\nPlease check the file and try again.\r\n");
    const struct
    {
        QString File;
        QString Message;
    } cases[] = {
        {twelve, failed + QStringLiteral("The file holds offsets for 12 sensors; the device has 4.\n<Item ID=\"5\"")},
        {huge, failed + QStringLiteral("The offset lies outside the table's limits (-5.0 to +5.0 °C).\n"
                                       "<Item ID=\"1\" OffsetValue=\"1e300\">")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        // Set again for each case, so that a file taken over even in part would change the first
        // row.
        Table()->GetItem(0)->SetExtraValue(0.3);
        Dialogs.ExpectOpenFile(c.File);
        Dialogs.ExpectMessageDlg(mrOk, c.Message);
        Win->LoadSensorOffsetTableFromFileGombClick();
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
        EXPECT_EQ(Table()->Count(), 4);
        EXPECT_DOUBLE_EQ(Table()->GetItem(0)->ExtraValue(), 0.3);
    }
    // A folder that is not there: the warning and the system's reason under it.
    Dialogs.ExpectSaveFile(dir.filePath(QStringLiteral("no/such/folder/offsets.dat")));
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Failed to save data to file!\r\n"));
    Win->SaveSensorOffsetTableToFileGombClick();
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

// A table file for fewer sensors than the device has is refused with its reason: taken,
// it would have left the other sensors an offset of 0, which the Send then wrote.
TEST_F(LNG700UserCalWin, ATableFileForFewerSensorsIsRefusedAndTheSendWritesOnlyTheOffsetsAsRead)
{
    // Four different offsets and none of them 0, so a row that was cleared or moved would show in
    // what the device holds after the send.
    Sim()->OffsetTenths = {3, -2, 7, 5};
    Open();
    EnterCalibrationMode();
    ASSERT_EQ(Table()->Count(), 4);
    QTemporaryDir dir;
    const QString two = dir.filePath(QStringLiteral("two.dat"));
    {
        std::unique_ptr<TSensorOffsetCalTableHolder> other(NewObject<TSensorOffsetCalTableHolder>(nullptr));
        TSensorOffsetCalTableItems *rows = other->OffsetCalTable();
        rows->SetExtraValueUnit(QStringLiteral("°C"), 32);
        // The two rows hold 0.1 and 0.2, which differ from the 0.3 and -0.2 read from the device.
        // A partial load would therefore reach the device visibly.
        for (int32_t i = 1; i <= 2; ++i) {
            auto *row = static_cast<TSensorOffsetCalTableItem *>(rows->Add());
            row->SetNoIndex(i);
            row->SetExtraValue(0.1 * i);
            row->SetExtraValueUnit(QStringLiteral("°C"), 32);
        }
        // Makes sure that the two rows are really in the file, so the refusal is about their
        // number and not about an empty table.
        ASSERT_EQ(other->SaveToFile(two, true, false), 2);
    }
    Dialogs.ExpectOpenFile(two);
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Failed to load file!\r\nPlease check the file and try again.\r\n"
                                                  "The file holds offsets for 2 sensors; the device has 4."));
    Win->LoadSensorOffsetTableFromFileGombClick();
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    EXPECT_EQ(Table()->Count(), 4);

    // Marks how much had been written before the send, so that 143 is looked for only among the
    // later commands.
    const qsizetype sent = Fix.Line.Written.size();
    Win->SendSensorOffsetTableGombClick();
    ASSERT_TRUE(Fix.WaitIdle());
    QCoreApplication::processEvents();
    EXPECT_TRUE(Fix.Line.WrittenCommands().mid(sent).contains(143));
    // Tenths again: 0.3, -0.2, 0.7 and 0.5 went back exactly as they had been read.
    EXPECT_EQ(Sim()->OffsetTenths, (std::vector<int16_t>{3, -2, 7, 5}));
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

// A table file whose offsets are in another unit than degrees Celsius, by its unit text
// whatever its code, is refused with its reason: taken, it was listed as 4.5 °F and the
// Send wrote 4.5 °C. So is a file naming a sensor the device does not have or one sensor
// twice, each with what is wrong.
TEST_F(LNG700UserCalWin, ATableFileInAnotherUnitOrWithRowsTheDeviceHasNotIsRefusedAndTheSendWritesTheOffsetsAsRead)
{
    Sim()->OffsetTenths = {3, -2, 7, 5};
    Open();
    EnterCalibrationMode();
    ASSERT_EQ(Table()->Count(), 4);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("edited.dat"));
    // Puts the given unit attributes and rows into an otherwise correct file. The header and the
    // table both announce four records, so the count fits the device and each case fails for the
    // one thing it changes.
    const auto file = [](const char *aUnit, const char *aItems) {
        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><TempSensorOffsetCalItemsStorageHolderSettingsDataBlock>"
                          "<Header><VersionInfo>1.0.0</VersionInfo><AllRecordCount>4</AllRecordCount></Header>"
                          "<OffsetCalTableData Record_Number=\"4\" ")
               + aUnit + ">" + aItems
               + "</OffsetCalTableData><OtherData/></TempSensorOffsetCalItemsStorageHolderSettingsDataBlock>";
    };
    // 4.5 lies within the limit of 5, so these rows would be taken if the unit were right.
    const char *fourRows = "<Item ID=\"1\" OffsetValue=\"4.5\"/><Item ID=\"2\" OffsetValue=\"4.5\"/>"
                           "<Item ID=\"3\" OffsetValue=\"4.5\"/><Item ID=\"4\" OffsetValue=\"4.5\"/>";
    const QString failed = QStringLiteral("Failed to load file!\r\nPlease check the file and try again.\r\n");
    const struct
    {
        const char *Name;
        QByteArray Bytes;
        QString Message;
    } cases[] = {
        {"°F without a unit code", file("OffsetValueUnit=\"°F\"", fourRows),
         failed + QStringLiteral("The offsets are not in degrees Celsius (OffsetValueUnit \"°F\"; the device takes °C).")},
        {"°F with unit code 0", file("OffsetValueUnit=\"°F\" OffsetValueUnitCode=\"0\"", fourRows),
         failed + QStringLiteral("The offsets are not in degrees Celsius (OffsetValueUnit \"°F\";")},
        {"sensor 9", file("OffsetValueUnit=\"°C\" OffsetValueUnitCode=\"32\"",
                          "<Item ID=\"1\"/><Item ID=\"2\"/><Item ID=\"3\"/><Item ID=\"9\"/>"),
         failed + QStringLiteral("Sensor 9 does not exist: the device has 4 sensors.")},
        {"sensor 2 twice", file("OffsetValueUnit=\"°C\" OffsetValueUnitCode=\"32\"",
                                "<Item ID=\"1\"/><Item ID=\"2\"/><Item ID=\"2\"/><Item ID=\"4\"/>"),
         failed + QStringLiteral("Sensor 2 has a second row in the file.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QFile f(path);
        // The same path is used for all cases, so the old content is cut off first; otherwise the
        // end of a longer file would remain behind a shorter one.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.Bytes);
        // Closed before the load, so that the bytes are on disk and not still in the buffer.
        f.close();
        Dialogs.ExpectOpenFile(path);
        Dialogs.ExpectMessageDlg(mrOk, c.Message);
        Win->LoadSensorOffsetTableFromFileGombClick();
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
        EXPECT_EQ(Table()->GetItem(0)->ExtraUnitStr(), QStringLiteral("°C"));
        // 0.3 is the first offset as read from the device; neither 4.5 nor its unit has reached
        // the table.
        EXPECT_DOUBLE_EQ(Table()->GetItem(0)->ExtraValue(), 0.3);
    }
    Win->SendSensorOffsetTableGombClick();
    ASSERT_TRUE(Fix.WaitIdle());
    QCoreApplication::processEvents();
    // After four refused files the send still carries what the device had before.
    EXPECT_EQ(Sim()->OffsetTenths, (std::vector<int16_t>{3, -2, 7, 5}));
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(LNG700UserCalWin, ThePollingLedShowsThePollingState)
{
    // An invalid QColor() means that the LED is dark. States 5 and 6 share red, while 0, 4 and 12
    // have no colour.
    const struct
    {
        int32_t State;
        QColor Colour;
    } leds[] = {{1, Qt::yellow}, {2, Qt::darkGreen}, {3, Qt::green}, {5, Qt::red},
                {6, Qt::red},    {0, QColor()},      {4, QColor()},  {12, QColor()}};
    Open();
    // The dark states come after red in the list, so they show that the LED is switched off again
    // and does not merely start dark.
    for (const auto &led : leds) {
        Win->SetPollingStatusLED(led.State);
        EXPECT_EQ(Win->PollingLedColourShown(), led.Colour) << led.State;
    }
    // Real polling on Step 2 lights it and fills the sensors.
    EnterCalibrationMode();
    // Next is open without a send, because the rows as read already count as downloaded.
    Win->NextGombClick();
    ASSERT_EQ(Page(), Win->CalStep2TempSensorPollingTabSheet);
    Win->CalStep2StartPollingGomb->click();
    // Waits for both signs at once: the LED is lit and the fourth sensor frame shows the 23.0 that
    // SetUp gave the simulator.
    ASSERT_TRUE(testutil::waitFor(
        [&] {
            return Win->PollingLedColourShown().isValid() &&
                   Win->MeasuredTempSensorsFrm->SensorFrame(3)->ValueLabel()->text() == QStringLiteral("23.0 °C");
        },
        5000));
    Shot(Win.get(), "cal_3_step2_polling");
    Win->CalStep2StopPollingGomb->click();
    // The command under way may still finish after the stop, so the state is read only once the
    // line is idle.
    ASSERT_TRUE(Fix.WaitIdle());
    EXPECT_FALSE(Fix.Net.GetPollingStateIsProgress());
    EXPECT_FALSE(Win->PollingLedColourShown().isValid());
}

TEST_F(LNG700UserCalWin, ApplySavesLeavesCalibrationModeAndChecksTheEcho)
{
    Open();
    // Fetched now, because the file is looked for again after the window has closed.
    const QString backup = Win->RestoreCalDataBackupFileName();
    EnterCalibrationMode();
    // Sent before the save, since Apply is enabled only when all rows are downloaded.
    SendOffsets({0.2, -0.3, 0.0, 1.1});
    Win->NextGombClick();
    ASSERT_EQ(Page(), Win->CalStep2TempSensorPollingTabSheet);
    EXPECT_TRUE(Win->ApplyGomb()->isEnabled());
    Win->ApplyGombClick();
    ASSERT_TRUE(testutil::waitFor([&] { return Page() == Win->SavedCalibrationDataTabSheet; }, 5000));
    ASSERT_TRUE(Fix.WaitIdle());
    // The progress reaches 3 after a save that was verified; 2 stood for a table that was sent,
    // and 4 stands for a failed verification.
    EXPECT_EQ(Win->CalProgressState(), 3);
    // Saving also takes the device out of calibration mode, which the simulator confirms two lines
    // below.
    EXPECT_EQ(Win->CalUzemMod(), 2);
    EXPECT_TRUE(Win->DeviceCalIsSuccessFul());
    EXPECT_FALSE(Fix.Sim.Maker->InCalibrationMode());
    EXPECT_EQ(Sim()->OffsetTenths, (std::vector<int16_t>{2, -3, 0, 11}));
    ASSERT_EQ(Win->SavedTempSensorOffsetValuesListView->topLevelItemCount(), 4);
    // The sensor number is shown with two digits, counted from 1, so the row at index 3 reads 04.
    EXPECT_EQ(Win->SavedTempSensorOffsetValuesListView->topLevelItem(3)->text(0), QStringLiteral("04"));
    EXPECT_EQ(Win->SavedTempSensorOffsetValuesListView->topLevelItem(3)->text(1), QStringLiteral("1.1"));
    EXPECT_TRUE(Win->SavedCalDataInfoMessageLabel->text().startsWith(
        QStringLiteral("The calibration is completed successfully!")));
    EXPECT_TRUE(Win->SavedCalDataInfoTSCloseExitGomb->isVisible());
    Shot(Win.get(), "cal_4_saved");
    // Back to page 0 and closing asks nothing and takes the backup away.
    Win->BackGombClick();
    EXPECT_EQ(Page(), Win->CalibrationDataTabSheet);
    EXPECT_TRUE(Win->close());
    EXPECT_FALSE(QFile::exists(backup));
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(LNG700UserCalWin, AnEchoThatDiffersFromTheSentTableIsAVerifyError)
{
    Open();
    EnterCalibrationMode();
    SendOffsets({0.2, -0.3, 0.0, 1.1});
    // Switched on only after the table has been sent, so the send itself succeeds and the wrong
    // echo meets the check that follows Apply.
    Sim()->Misreport143 = true;
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Verify Error!"));
    Win->ApplyGombClick();
    ASSERT_TRUE(Fix.WaitIdle());
    // The message can come after the last frame, so an idle line alone is not enough to go on.
    ASSERT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0; }, 3000));
    // The wizard returns to page 0 with state 4 instead of going on to the page of saved data.
    EXPECT_EQ(Win->CalProgressState(), 4);
    EXPECT_EQ(Page(), Win->CalibrationDataTabSheet);
    EXPECT_FALSE(Win->DeviceCalIsSuccessFul());
    // Comparing again gives the same answer: the echo that differs is still the one held.
    EXPECT_FALSE(Win->VerifySavedCalibration());
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(LNG700UserCalWin, ClosingDuringCalibrationAsksAndYesCancelsTheModeKeepingTheBackup)
{
    Open();
    const QString backup = Win->RestoreCalDataBackupFileName();
    ASSERT_TRUE(QFile::exists(backup));
    EnterCalibrationMode();
    // Both scripted texts are pieces of the closing question; the first answer keeps the window
    // open, the second lets it go.
    Dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("Calibration of the device is in progress"));
    EXPECT_FALSE(Win->close());
    EXPECT_TRUE(Win->isVisible());
    Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure you want to quit?"));
    EXPECT_TRUE(Win->close());
    ASSERT_TRUE(Fix.WaitIdle());
    // The last command 130 carries mode 2, the request to leave calibration mode; 1 would have
    // been an entry.
    EXPECT_EQ(Last130Mode(), 2);
    EXPECT_FALSE(Fix.Sim.Maker->InCalibrationMode());
    // Unlike after a completed calibration, the backup stays, as the table in the device may no
    // longer be the one first read.
    EXPECT_TRUE(QFile::exists(backup));
    EXPECT_FALSE(Engine()->DeviceCalUzemModOn());
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(LNG700UserCalWin, TheAutoStepSwitchRoundTripsThroughTheSettingsFile)
{
    QTemporaryDir dir;
    // The settings path is shared by the whole process, so it is remembered here and put back at
    // the end for the other tests.
    const QString before = SettingsFileNameWithPath();
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    // Has to be set before the first window is made, because the window reads its switch from this
    // file.
    SetSettingsFileNameWithPath(file);
    {
        // No file yet: the default holds and the destructor writes it.
        std::unique_ptr<TOstLNG700_2WireUserCalWin> w(NewObject<TOstLNG700_2WireUserCalWin>(&Fix.Net, Controller, nullptr));
        EXPECT_TRUE(w->AutoStepNextOn());
        w->AutoStepNextOnCheckBox->setChecked(false);
        // Called by hand: setChecked does not count as a click in Qt, so the handler would not run
        // by itself.
        w->AutoStepNextOnCheckBoxClick();
    }
    {
        TIniFile ini(file);
        // A foreign entry is added between the two windows, to show that the second one writes its
        // own setting without dropping the rest of the file.
        ini.WriteString(QStringLiteral("Other"), QStringLiteral("Keep"), QStringLiteral("1"));
        ini.UpdateFile();
    }
    {
        std::unique_ptr<TOstLNG700_2WireUserCalWin> w(NewObject<TOstLNG700_2WireUserCalWin>(&Fix.Net, Controller, nullptr));
        EXPECT_FALSE(w->AutoStepNextOn());
        EXPECT_FALSE(w->AutoStepNextOnCheckBox->isChecked());
    }
    // Opened after the second window is gone, so this reads what its destructor left.
    TIniFile ini(file);
    // The default passed is true, so a false can only come from the file.
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("LNG700_2Wire_Cal_Settings"), QStringLiteral("AutoStepNextOn"), true));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Other"), QStringLiteral("Keep"), QString()), QStringLiteral("1"));
    SetSettingsFileNameWithPath(before);
}

TEST_F(LNG700UserCalWin, EveryPageShowsItsWholeCaption)
{
    Open();
    QTabWidget *pages = Win->CalibrationPageControl();
    // Guards the loop below, which uses the page index for the array of five names.
    ASSERT_EQ(pages->count(), 5);
    const char *const files[] = {"cal_0_info", "cal_1_attention", "cal_2_step1", "cal_3_step2", "cal_4_saved_empty"};
    for (int i = 0; i < pages->count(); ++i) {
        // Jumps straight to the page, so even the later ones can be seen without a calibration
        // having run.
        Win->SetActivePage(pages->widget(i));
        // In a tab text Qt needs "&&" to show one "&", while the caption holds the plain text; the
        // pairs are reduced before comparing.
        EXPECT_EQ(Win->TopPanelPageControlCaptionGHP()->text(),
                  pages->tabText(i).replace(QStringLiteral("&&"), QStringLiteral("&")));
        Shot(Win.get(), files[i]);
    }
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}
