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

} // namespace testutil
