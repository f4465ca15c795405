#include "WheelFocusRule.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>

namespace {

constexpr const char *StepsByWheelProperty = "verimoStepsByWheel";

bool StepsByWheel(const QObject *aObject)
{
    return qobject_cast<const QAbstractSpinBox *>(aObject) || qobject_cast<const QComboBox *>(aObject)
           || aObject->property(StepsByWheelProperty).toBool();
}

bool HasFocusWithin(const QWidget *aField)
{
    const QWidget *focus = QApplication::focusWidget();
    return aField->hasFocus() || (focus && aField->isAncestorOf(focus));
}

class TWheelFocusRule : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override
    {
        if (!aWatched->isWidgetType() || !StepsByWheel(aWatched))
            return false;
        auto *field = static_cast<QWidget *>(aWatched);
        if (aEvent->type() == QEvent::Polish) {
            // A wheel focus policy would hand the field the focus before any filter sees
            // the wheel.
            if ((field->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
                field->setFocusPolicy(Qt::StrongFocus);
        } else if (aEvent->type() == QEvent::Wheel && !HasFocusWithin(field)) {
            // Handled here but not accepted: the application passes it on to the parent.
            aEvent->ignore();
            return true;
        }
        return false;
    }
};

} // namespace

void InstallWheelFocusRule()
{
    static QPointer<TWheelFocusRule> rule;
    if (rule || !qApp)
        return;
    rule = new TWheelFocusRule(qApp); // owned by the application
    qApp->installEventFilter(rule);
}

void SetStepsByWheel(QWidget *aField)
{
    aField->setProperty(StepsByWheelProperty, true);
}
