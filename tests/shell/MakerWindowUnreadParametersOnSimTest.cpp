// The maker-generic programming window of LT-101 (devices.example.json), the first window the
// process opens, which reads only the device's status when it opens: its parameters, never
// read, show "-"; a save leaves out what was not read and says which, ticks no row and marks
// nothing for the next Send. The test runs in a process of its own.

#include "MainFormOnSim.h"
#include "OwnProcess.h"

#include "HARTOstGenericPrgWForm.h"
#include "ParameterDeviceReply.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "Parameters_frame.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

namespace makerwindowunreadtest {

constexpr int LT101 = 0;
constexpr int Parameters[] = {0, 3, 12}; // the device holds 1, 10 m and 0

struct MakerWindowUnreadParameters : mainformsim::TMainFormOnSim
{
    void InWindow(const std::function<void(THARTOstGenericPrgWForm *)> &aBody)
    {
        auto ran = testutil::DriveNextModal(
            [&](QDialog *d) {
                auto *w = qobject_cast<THARTOstGenericPrgWForm *>(d);
                ASSERT_NE(w, nullptr);
                ASSERT_TRUE(Idle(15000));
                QCoreApplication::processEvents();
                aBody(w);
                ASSERT_TRUE(Idle(15000));
                w->done(THARTGenericPrgWForm::mrNo);
            },
            60000);
        DoubleClick(LT101, TNodeListForm::colDate);
        ASSERT_TRUE(*ran);
    }
    // "Save to file" of the window into aFile; the rows' ticks while the result is told.
    QList<Qt::CheckState> SaveToFile(THARTOstGenericPrgWForm *w, const QString &aFile, const QString &aTold)
    {
        QList<Qt::CheckState> ticks;
        Dialogs.ExpectSaveFile(aFile);
        Dialogs.ExpectMessageDlg(mrOk, aTold);
        Dialogs.OnRequest = [&](const TScriptedDialogService::TRequest &) {
            for (const TParameterListRow *row : w->ParametersFrame()->Rows())
                ticks << row->checkState(0);
        };
        w->SaveToFileAction()->trigger();
        Dialogs.OnRequest = nullptr;
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
        return ticks;
    }
    // Nothing is ticked or marked for a transfer, and Send is off.
    static void ExpectNothingMarked(THARTOstGenericPrgWForm *w)
    {
        for (int n : Parameters) {
            const TParameterItem *item = w->ParameterHolder()->Parameters()->GetItemByPID(n);
            EXPECT_FALSE(item->Checked()) << n;
            EXPECT_FALSE(item->CheckedForDownloadUpload()) << n;
            EXPECT_EQ(w->ParametersFrame()->RowOfNumber(n)->checkState(0), Qt::Unchecked) << n;
        }
        EXPECT_FALSE(w->SendGomb()->isEnabled());
        EXPECT_FALSE(w->ParametersFrame()->ParameterekKuldesGomb->isEnabled());
    }
};

// Set in the process the check runs in: there the window is the first the process opens.
constexpr const char *OwnProcessVariable = "VERIMO_MAKER_FIRST_WINDOW_PROCESS";

TEST_F(MakerWindowUnreadParameters, ShowNotReadAndASaveWritesOnlyWhatWasReadAndMarksNothing)
{
    if (!testutil::InOwnProcess(OwnProcessVariable)) {
        testutil::RunCurrentTestInOwnProcess(OwnProcessVariable);
        return;
    }
    StartWithDevicesFound(QStringLiteral(HARTSIM_EXAMPLE_CONFIG), 2);
    ASSERT_FALSE(HasFatalFailure());
    InWindow([&](THARTOstGenericPrgWForm *w) {
        for (int n : Parameters) {
            TParameterListRow *row = w->ParametersFrame()->RowOfNumber(n);
            ASSERT_NE(row, nullptr) << n;
            EXPECT_EQ(row->text(1), QStringLiteral("-")) << "P" << n;
            EXPECT_TRUE(ParameterValueNotRead(*w->ParameterHolder()->Parameters()->GetItemByPID(n))) << n;
        }

        // Before any read: no file, and the box names what was left out.
        const QString unread = Folder.filePath(QStringLiteral("unread.par"));
        for (Qt::CheckState tick : SaveToFile(w, unread, QStringLiteral("P00, P03, P12")))
            EXPECT_EQ(tick, Qt::Unchecked);
        EXPECT_FALSE(QFileInfo::exists(unread));
        ExpectNothingMarked(w);

        // Once read, the device's values go to the file.
        w->RefreshGomb()->click();
        ASSERT_TRUE(Idle(15000));
        QCoreApplication::processEvents();
        EXPECT_EQ(w->ParametersFrame()->RowOfNumber(3)->text(1).toDouble(), 10.0);
        const QString read = Folder.filePath(QStringLiteral("read.par"));
        for (Qt::CheckState tick : SaveToFile(w, read, QStringLiteral("(Saved num: 03)")))
            EXPECT_EQ(tick, Qt::Unchecked);
        QFile file(read);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        EXPECT_TRUE(saved.contains("<Item ID=\"0\" Type=\"0\" Value=\"1\" />")) << saved.constData();
        EXPECT_TRUE(saved.contains("<Item ID=\"3\" Type=\"0\" Value=\"10\" />")) << saved.constData();
        ExpectNothingMarked(w);
    });
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

} // namespace makerwindowunreadtest
