/*
 * Places wait forms against their owner window, limits who may close them and passes on cancel
 * requests. FormRepozToOwnerForm feeds the frame rectangles of both windows through FormPozTopLeft
 * and moves the form to the answer. Close and closeEvent share one flag that tells the owner's
 * close from other requests.
 */
#include "WaitFormPlacement.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>

QPoint FormPozTopLeft(const QRect &Form, const QRect &Owner, int Poz)
{
    const int w = Form.width();
    const int h = Form.height();
    // Window rectangles here end one past their last pixel.
    const int ownerRight = Owner.left() + Owner.width();
    const int ownerBottom = Owner.top() + Owner.height();
    // A form wider than its owner sticks out on both sides: owner left 100 and width 300, form
    // width 401 gives 100 + (-101) / 2 = 50.
    const int centreX = Owner.left() + (Owner.width() - w) / 2;
    const int centreY = Owner.top() + (Owner.height() - h) / 2;
    switch (Poz) {
    case fp_Top: return {centreX, Owner.top() - h};
    case fp_TopTop: return {centreX, Owner.top()};
    case fp_Bottom: return {centreX, ownerBottom};
    case fp_BottomBottom: return {centreX, ownerBottom - h};
    case fp_Left: return {Owner.left() - w, centreY};
    case fp_LeftLeft: return {Owner.left(), centreY};
    case fp_Right: return {ownerRight, centreY};
    case fp_RightRight: return {ownerRight - w, centreY};
    case fp_Center: return {centreX, centreY};
    default: return Form.topLeft();
    }
}

void FormRepozToOwnerForm(QWidget *Form, QWidget *OwnerForm, int Poz)
{
    if (!Form)
        return;
    if (Form->isWindow()) {
        const QRect form = Form->frameGeometry();
        const QRect owner = OwnerForm ? OwnerForm->frameGeometry() : form;
        Form->move(FormPozTopLeft(form, owner, Poz));
        if (Form->isVisible() && !Form->isActiveWindow())
            Form->activateWindow();
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QWidget *WaitFormOwnerForm(const QWidget *Form)
{
    QWidget *parent = Form ? Form->parentWidget() : nullptr;
    return parent ? parent->window() : nullptr;
}

void TOwnerClosedForm::Close()
{
    // close() delivers closeEvent before it returns, so the flag stands just for this call and
    // later requests are refused again.
    FOwnerCloses = true;
    close();
    FOwnerCloses = false;
}

void TOwnerClosedForm::closeEvent(QCloseEvent *event)
{
    if (FOwnerCloses)
        event->accept();
    else
        event->ignore();
}

void WaitFormAbortRequest(QLabel *MessageLabel, const TNotifyEvent &Handler, QObject *Sender)
{
    if (!Handler)
        return;
    MessageLabel->setText(QCoreApplication::translate("TDeviceHozzaferesForm", "The aborting in progress"));
    // The copy keeps the callable alive if the call itself reassigns or destroys the Handler it
    // came from.
    const TNotifyEvent handler = Handler;
    handler(Sender);
}
