// The KMQ700's programming window, the first window the process opens, on a device just
// found, its first read cut by the device falling silent after P0..P19: the parameters the
// read left out show not read and nothing marks them (the window's model holds its
// definition's defaults for them, which are not the device's values); a Send cut after its
// first write says "OK!" only beside what it wrote. The test runs in a process of its own,
// where no earlier window has touched the device's parameters.

#include "LineLostOnSim.h"
#include "MainFormOnSimRows.h"
#include "OwnProcess.h"

#include "../echo_common/EchoPrgWindowTestFixture.h"

#include "KMQ700PrgWindows.h"
#include "ParameterHolder.h"
#include "ParameterHolderV3.h"
#include "ParameterItem.h"
#include "Parameters_frame.h"

#include <QPushButton>

#include <atomic>
#include <memory>

namespace kmq700firstwindowcutreadtest {

constexpr int KMQ700Row = 0;
constexpr int FirstNotRead = 20;
// Parameters the model's definition gives a default that is not the example device's.
constexpr int WithDefaults[] = {20, 26, 27, 31};

struct KMQ700FirstWindowCutRead : mainformsim::TMainFormOnSimRows
{
    double SimParam(int aNumber) const
    {
        const THartSimDevice device = Sim.Device(KMQ700Row);
        const auto found = device.Maker->Parameters.find(uint8_t(aNumber));
        return found == device.Maker->Parameters.end() ? NAN : double(found->second.Value);
    }
    // From now on the device answers its first write of a parameter and then falls silent.
    void SilenceAfterTheFirstWrite()
    {
        auto written = std::make_shared<std::atomic<int>>(0);
        Sim.SetFaultScript([written](int, const THARTFrame &r, int) -> std::optional<THartSimFault> {
            if (r.Command == 132)
                ++*written;
            if (*written <= 1)
                return std::nullopt;
            THartSimFault silent;
            silent.Silent = true;
            return silent;
        });
    }
};

// Set in the process the check runs in: there the window is the first the process opens.
constexpr const char *OwnProcessVariable = "VERIMO_KMQ700_FIRST_WINDOW_PROCESS";

TEST_F(KMQ700FirstWindowCutRead, WhatTheReadLeftOutShowsNotReadAndOnlyWhatASendWroteSaysOk)
{
    if (!testutil::InOwnProcess(OwnProcessVariable)) {
        testutil::RunCurrentTestInOwnProcess(OwnProcessVariable);
        return;
    }
    StartWithDevicesFound(QStringLiteral(KMQ700_EXAMPLE_FILE), 1);
    ASSERT_FALSE(HasFatalFailure());
    mainformsim::SilenceFromParameter(*this, KMQ700Row, FirstNotRead);
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The read ended early"));
    InPrgWindow<THARTOstKMQ700PrgWForm>(KMQ700Row, false, [&](THARTOstKMQ700PrgWForm *w) {
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
        TParameterItems *flat = w->ParameterHolder()->Parameters();
        for (int n : WithDefaults) {
            const TParameterItem *item = flat->GetItemByPID(n);
            ASSERT_NE(item, nullptr);
            EXPECT_TRUE(ParameterValueNotRead(*item)) << "P" << n << " holds " << item->Value();
        }
        for (int32_t i = 0; i < flat->Count(); ++i) {
            const TParameterItem *item = flat->Items(i);
            EXPECT_FALSE(item->Checked() || item->CheckedForDownloadUpload()) << item->ShortCaption().toStdString();
        }
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
        EXPECT_FALSE(w->SendGomb()->isEnabled());
        const auto [notRead, read] = echoprgwindowtest::ExpectRowsShowWhatTheReadLeftOut(w);
        EXPECT_GT(notRead, 0);
        EXPECT_GT(read, 0);

        // The advanced view's list: not read, unticked.
        w->SetBasicAdvancedMode(false);
        QCoreApplication::processEvents();
        for (int n : WithDefaults) {
            TParameterListRow *row = w->ParametersFrame()->RowOfNumber(n);
            ASSERT_NE(row, nullptr) << n;
            EXPECT_EQ(row->text(1), QStringLiteral("-")) << n;
            EXPECT_EQ(row->checkState(0), Qt::Unchecked) << n;
        }

        // The user gives P20 and P26 values; the Send is cut after its first write.
        Sim.SetFaultScript({});
        TParameterItemsPHV3 *model = w->ParameterHolderV3()->Parameters();
        ASSERT_TRUE(model->GetItemByParamNumberID(20)->SetValueAsFloat(33));
        ASSERT_TRUE(model->GetItemByParamNumberID(26)->SetValueAsFloat(100));
        QCoreApplication::processEvents();
        ASSERT_TRUE(w->SendGomb()->isEnabled());
        const double p26 = SimParam(26);
        SilenceAfterTheFirstWrite();
        Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The Send ended early"));
        w->SendGomb()->click();
        ASSERT_TRUE(Idle(60000));
        QCoreApplication::processEvents();
        Sim.SetFaultScript({});
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
        EXPECT_DOUBLE_EQ(SimParam(20), 33);
        EXPECT_DOUBLE_EQ(SimParam(26), p26);
        EXPECT_EQ(w->ParametersFrame()->RowOfNumber(20)->text(3), QStringLiteral("OK!"));
        EXPECT_NE(w->ParametersFrame()->RowOfNumber(26)->text(3), QStringLiteral("OK!"));
        for (int n = 0; n < FirstNotRead; ++n)
            if (TParameterListRow *row = w->ParametersFrame()->RowOfNumber(n)) {
                EXPECT_NE(row->text(3), QStringLiteral("OK!")) << "P" << n << " was not sent";
            }
        // P26 stays marked for the next Send: closing asks about it, and the answer keeps it.
        Dialogs.ExpectMessageDlg(mrNo, QString());
    });
    for (const auto &r : Dialogs.Unexpected())
        ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
    Form.reset();
}

} // namespace kmq700firstwindowcutreadtest
