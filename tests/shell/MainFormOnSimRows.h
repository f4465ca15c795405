#pragma once

// The main window on the simulator with the row steps the family journeys share: a
// command from a row's context menu, polling until a condition holds, a screenshot.

#include "MainFormOnSim.h"

#include <QDir>

#include <functional>

namespace mainformsim {

struct TMainFormOnSimRows : TMainFormOnSim
{
    // A command of the row's context menu (which enables its commands).
    bool RunRowCommand(const QString &aName, int aRow)
    {
        Select(aRow);
        List->DeviceListViewPopupMenuPopup();
        return RunListCommand(aName, aRow);
    }
    // Polling of the ticked row until aDone holds.
    bool PollUntil(int aRow, const std::function<bool()> &aDone, int aMs = 20000)
    {
        List->Row(aRow)->setCheckState(0, Qt::Checked);
        if (!Net()->GetPollingStateIsProgress() && !RunListCommand(QStringLiteral("Polling"), aRow))
            return false;
        return testutil::waitFor(aDone, aMs);
    }
    // The window's picture into VERIMO_SCREENSHOT_DIR, when it is set.
    static void Shot(QWidget *aWindow, const QString &aName)
    {
        const QString dir = qEnvironmentVariable("VERIMO_SCREENSHOT_DIR");
        if (!dir.isEmpty() && aWindow)
            aWindow->grab().save(QDir(dir).filePath(aName));
    }
    // Runs aBody in the programming window of type TForm the row opens, by a double-click
    // on its Date cell or by Device Settings, once its first read is over; the window is
    // closed after.
    template <class TForm>
    void InPrgWindow(int aRow, bool aByDoubleClick, const std::function<void(TForm *)> &aBody)
    {
        bool checked = false;
        auto ran = testutil::DriveNextModal(
            [&](QDialog *d) {
                auto *w = dynamic_cast<TForm *>(d);
                ASSERT_NE(w, nullptr) << d->metaObject()->className();
                ASSERT_TRUE(Idle(30000));
                QCoreApplication::processEvents();
                aBody(w);
                checked = true;
                // While a batch runs the window takes no input, a close included: a body
                // whose last step started one (a read after a dialog it opened) waits for it.
                EXPECT_TRUE(testutil::waitFor([&] { return !w->AblakTiltva() && Idle(10); }, 60000));
                w->done(THARTGenericPrgWForm::mrNo);
                if (w->isVisible()) {
                    ADD_FAILURE() << "the programming window did not close";
                    w->QDialog::done(THARTGenericPrgWForm::mrNo);
                }
            },
            90000);
        if (aByDoubleClick)
            DoubleClick(aRow, TNodeListForm::colDate);
        else
            ASSERT_TRUE(RunListCommand(QStringLiteral("Device Settings"), aRow));
        ASSERT_TRUE(*ran);
        ASSERT_TRUE(checked);
        ASSERT_TRUE(Idle(30000));
    }
};

} // namespace mainformsim
