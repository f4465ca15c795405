// The user calibration wizards' base: how a wizard closes with cancel after its
// first read failed and on "No", through the family's hook or by reject().

#include "OstUserCalWizard.h"
#include "ScriptedDialogService.h"
#include "TestUtil.h"

#include <QCoreApplication>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// A wizard without pages; OwnClose: the family closes its own way.
class TTestCalWizard : public TOstUserCalWizard
{
public:
    using TOstUserCalWizard::TOstUserCalWizard;
    using TOstUserCalWizard::DoOneDeviceCMDEndCancel;
    bool OwnClose = false;
    int Reads = 0;
    int OwnCloses = 0;

    void ReadCalibrationData() override { ++Reads; }

protected:
    void CloseWithCancel() override
    {
        if (OwnClose)
            ++OwnCloses;
        else
            TOstUserCalWizard::CloseWithCancel();
    }
};

const QString FirstReadFails =
    QStringLiteral("The calibration data of the reading device fails!\r\nCheck the device and try again!");

} // namespace

TEST(OstUserCalWizard, ClosingWithCancelGoesThroughTheFamilysHookElseRejects)
{
    const struct
    {
        const char *Case;
        bool OwnClose;
        bool CancelFirstRead; // else "No"
    } cases[] = {
        {"first read cancelled, own close", true, true},
        {"first read cancelled, reject", false, true},
        {"No, own close", true, false},
        {"No, reject", false, false},
    };
    for (const auto &c : cases) {
        TScriptedDialogService dialogs;
        std::unique_ptr<TTestCalWizard> win(NewObject<TTestCalWizard>(nullptr, nullptr, nullptr));
        win->OwnClose = c.OwnClose;
        win->show();
        ASSERT_TRUE(testutil::waitFor([&] { return win->Reads == 1; })) << c.Case;
        if (c.CancelFirstRead) {
            dialogs.ExpectMessageDlg(mrOk, FirstReadFails);
            win->DoOneDeviceCMDEndCancel(nullptr, 0, 1, 0);
            ASSERT_TRUE(testutil::waitFor([&] { return dialogs.PendingCount() == 0; })) << c.Case;
        } else {
            win->NoGombClick();
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(win->OwnCloses, c.OwnClose ? 1 : 0) << c.Case;
        EXPECT_EQ(win->isVisible(), c.OwnClose) << c.Case;
        if (!c.OwnClose) {
            EXPECT_EQ(win->result(), QDialog::Rejected) << c.Case;
        }
        if (c.CancelFirstRead && c.OwnClose) {
            // Once the first read is over, a cancelled batch closes nothing.
            win->DoOneDeviceCMDEndCancel(nullptr, 0, 1, 0);
            QCoreApplication::processEvents();
            EXPECT_EQ(win->OwnCloses, 1) << c.Case;
        }
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted()) << c.Case;
    }
}
