/*
 * A left release inside the box, once the base class has handled it, runs Click, which goes up one
 * level or two depending on the parent's type.
 */
#include "MyGroupBox.h"

#include <QMouseEvent>

void TMyGroupBox::Click()
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    if (qobject_cast<TMyGroupBox *>(parent))
        parent->setFocus(Qt::MouseFocusReason);
    else if (QWidget *grand = parent->parentWidget())
        grand->setFocus(Qt::MouseFocusReason);
}

void TMyGroupBox::mouseReleaseEvent(QMouseEvent *e)
{
    QGroupBox::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Click();
}
