#pragma once

#include <QDialog>
#include <functional>
#include <memory>

namespace testutil {

// Drives the next modal dialog: once the event loop runs (inside the dialog's
// exec()), aAction is called with the active modal dialog. When no modal dialog
// opens within aTimeoutMs the helper gives up, so no test blocks on a dialog
// that fails to appear; a dialog still open after aAction is rejected.
// Answers a flag that turns true once aAction ran.
std::shared_ptr<bool> DriveNextModal(std::function<void(QDialog *)> aAction, int aTimeoutMs = 5000);
// Ends a driver whose dialog did not come (its flag still false) before its time-out, so
// that it cannot take a later dialog, of another step or test, for its own.
void GiveUpModalDriver(const std::shared_ptr<bool> &aRan);

// Every test program watches for modal dialogs (installed by the shared main): a
// dialog that still blocks in its exec() a grace time after it opened (windows
// that end themselves, as the splash screen and the self-driving test windows do,
// are gone by then) while no driver waits for one fails the running test, naming
// the dialog (class, title, object name and, for a message box, its text), and is
// closed, so that the test goes on instead of hanging until ctest's time-out. A
// driver is DriveNextModal, or a TModalDrivenHere in scope.
void InstallUnexpectedModalGuard();
// The grace time in milliseconds (20 s unless set); answers the previous one.
int SetUnexpectedModalGrace(int aMs);

// Marks a scope whose modal dialogs the test drives by its own means.
class TModalDrivenHere
{
public:
    TModalDrivenHere();
    ~TModalDrivenHere();
    TModalDrivenHere(const TModalDrivenHere &) = delete;
    TModalDrivenHere &operator=(const TModalDrivenHere &) = delete;
};

} // namespace testutil
