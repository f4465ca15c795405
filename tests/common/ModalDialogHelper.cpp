#include "ModalDialogHelper.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace testutil {

namespace {
void ModalHelperPoll(std::function<void(QDialog *)> aAction, std::shared_ptr<bool> aRan,
                     std::shared_ptr<QElapsedTimer> aClock, int aTimeoutMs)
{
    QTimer::singleShot(0, qApp, [=] {
        QPointer<QDialog> dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (aClock->elapsed() < aTimeoutMs)
                ModalHelperPoll(aAction, aRan, aClock, aTimeoutMs);
            return;
        }
        aAction(dialog);
        *aRan = true;
        if (dialog && dialog->isVisible() && QApplication::activeModalWidget() == dialog)
            dialog->reject();
    });
}
} // namespace

std::shared_ptr<bool> DriveNextModal(std::function<void(QDialog *)> aAction, int aTimeoutMs)
{
    auto ran = std::make_shared<bool>(false);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    ModalHelperPoll(std::move(aAction), ran, clock, aTimeoutMs);
    return ran;
}

} // namespace testutil
