#pragma once

// What the family tests share to open a device's programming window on the line.

#include "HARTGenericPrgWForm.h"
#include "ModalDialogHelper.h"

#include <QCoreApplication>
#include <QDialog>
#include <functional>
#include <gtest/gtest.h>

namespace devicetest {

// Opens the controller's programming window as the device list does and runs aBody once
// its first read ended; a window still open afterwards is closed with "No" once the line
// is idle. False when the window never came up.
template <class TForm, class TFixture, class TController>
bool ShowPrgWindow(TFixture &aFix, TController *aController, const std::function<void(TForm *)> &aBody)
{
    auto ran = testutil::DriveNextModal([&](QDialog *d) {
        auto *w = qobject_cast<TForm *>(d);
        ASSERT_NE(w, nullptr);
        // The first read at show is a long batch; a loaded machine needs more than the default wait.
        ASSERT_TRUE(aFix.WaitIdle(30000));
        QCoreApplication::processEvents();
        aBody(w);
        if (w->isVisible()) {
            aFix.WaitIdle();
            w->done(THARTGenericPrgWForm::mrNo);
        }
    });
    aController->ShowDevProgWin();
    return *ran;
}

} // namespace devicetest
