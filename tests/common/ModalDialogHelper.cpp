/*
 * Lets a test answer modal dialogs that block in exec(), and fails the test when one opens that
 * nobody drives. A driver is a zero-delay timer that posts itself again until a modal dialog is
 * active, its time runs out or it is given up. Drivers and TModalDrivenHere scopes share the
 * counter gModalDrivers, which the guard reads when a dialog is shown and again after the grace
 * time. The state is global and without locks, for use on the GUI thread.
 */
#include "ModalDialogHelper.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace testutil {

namespace {

// Drivers waiting for a dialog, and scopes that drive their own.
int gModalDrivers = 0;
int gGraceMs = 20000;
// Drivers given up, by their flag's owner (a weak pointer keeps the owner's address unique).
std::vector<std::weak_ptr<bool>> gGivenUp;

// Two pointers have the same owner when neither orders before the other. The entry is erased on a
// match, so a driver given up lowers the counter once.
bool TakeGivenUp(const std::shared_ptr<bool> &aRan)
{
    for (auto it = gGivenUp.begin(); it != gGivenUp.end(); ++it)
        if (!it->owner_before(aRan) && !aRan.owner_before(*it)) {
            gGivenUp.erase(it);
            return true;
        }
    return false;
}

void ModalHelperPoll(std::function<void(QDialog *)> aAction, std::shared_ptr<bool> aRan,
                     std::shared_ptr<QElapsedTimer> aClock, int aTimeoutMs)
{
    QTimer::singleShot(0, qApp, [=] {
        if (TakeGivenUp(aRan)) {
            --gModalDrivers;
            return;
        }
        // The action may delete the dialog; the QPointer is then null and the check after it skips
        // the reject.
        QPointer<QDialog> dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (aClock->elapsed() < aTimeoutMs)
                ModalHelperPoll(aAction, aRan, aClock, aTimeoutMs);
            else
                --gModalDrivers;
            return;
        }
        --gModalDrivers; // a dialog the action opens needs a driver of its own
        aAction(dialog);
        *aRan = true;
        // Rejects only while this dialog is still the active modal one, so a dialog the action
        // closed keeps its result.
        if (dialog && dialog->isVisible() && QApplication::activeModalWidget() == dialog)
            dialog->reject();
    });
}

std::string DescribeDialog(const QDialog *aDialog)
{
    QString text = QString::fromLatin1(aDialog->metaObject()->className());
    if (!aDialog->windowTitle().isEmpty())
        text += QStringLiteral(" titled \"%1\"").arg(aDialog->windowTitle());
    if (!aDialog->objectName().isEmpty())
        text += QStringLiteral(" named \"%1\"").arg(aDialog->objectName());
    if (const auto *box = qobject_cast<const QMessageBox *>(aDialog))
        text += QStringLiteral(" saying \"%1\"").arg(box->text());
    return text.toStdString();
}

// Runs a grace time after the dialog opened, inside its own event loop when it blocks.
void CheckOpenedModal(const QPointer<QDialog> &aDialog)
{
    // loopLevel() counts running exec() loops, so it is 0 when a test merely calls processEvents()
    // from its body.
    if (!aDialog || !aDialog->isVisible() || gModalDrivers > 0 || QApplication::activeModalWidget() != aDialog
        || QThread::currentThread()->loopLevel() == 0)
        return; // closed already, driven, or not blocking anybody
    ADD_FAILURE() << "A modal dialog opened that the test does not drive: " << DescribeDialog(aDialog);
    aDialog->done(QDialog::Rejected);
}

class TUnexpectedModalGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override
    {
        // As a filter on the application this sees the events of every widget; returning false
        // lets them go on.
        if (aEvent->type() == QEvent::Show && gModalDrivers == 0)
            if (auto *dialog = qobject_cast<QDialog *>(aWatched); dialog && dialog->isModal()) {
                QPointer<QDialog> guarded(dialog);
                QTimer::singleShot(gGraceMs, qApp, [guarded] { CheckOpenedModal(guarded); });
            }
        return false;
    }
};

} // namespace

std::shared_ptr<bool> DriveNextModal(std::function<void(QDialog *)> aAction, int aTimeoutMs)
{
    auto ran = std::make_shared<bool>(false);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // Counted at once, not at the first poll, so a dialog shown right after this call is already
    // known as driven.
    ++gModalDrivers;
    ModalHelperPoll(std::move(aAction), ran, clock, aTimeoutMs);
    return ran;
}

void GiveUpModalDriver(const std::shared_ptr<bool> &aRan)
{
    // A flag that is true belongs to a driver that has already lowered the counter.
    if (!aRan || *aRan)
        return;
    // Flags that nobody holds any more have no poll left to take them, so their entries are
    // dropped here.
    std::erase_if(gGivenUp, [](const std::weak_ptr<bool> &w) { return w.expired(); });
    gGivenUp.push_back(aRan);
}

void InstallUnexpectedModalGuard()
{
    qApp->installEventFilter(new TUnexpectedModalGuard(qApp));
}

int SetUnexpectedModalGrace(int aMs)
{
    return std::exchange(gGraceMs, aMs);
}

TModalDrivenHere::TModalDrivenHere() { ++gModalDrivers; }
TModalDrivenHere::~TModalDrivenHere() { --gModalDrivers; }

} // namespace testutil
