#include "ShownValue.h"

#include <QVariant>
#include <QWidget>

namespace {

// The property pagecontrols has always set: kept, so that a control set either way reads alike.
constexpr const char *ShownParameterProperty = "shownParameter";
constexpr const char *ShownVariableProperty = "shownVariable";
constexpr const char *NoDeviceValueProperty = "noDeviceValue";

} // namespace

namespace shownvalue {

void ShowsParameter(QWidget *aControl, int aParamNumber)
{
    if (aControl)
        aControl->setProperty(ShownParameterProperty, aParamNumber);
}

int ShownParameter(const QWidget *aControl)
{
    bool ok = false;
    const int number = aControl ? aControl->property(ShownParameterProperty).toInt(&ok) : -1;
    return ok ? number : -1;
}

void ShowsVariable(QWidget *aControl, const QString &aVariable)
{
    if (aControl)
        aControl->setProperty(ShownVariableProperty, aVariable);
}

QString ShownVariable(const QWidget *aControl)
{
    return aControl ? aControl->property(ShownVariableProperty).toString() : QString();
}

void ShowsNoDeviceValue(QWidget *aControl, const QString &aReason)
{
    Q_ASSERT(!aReason.trimmed().isEmpty());
    if (aControl)
        aControl->setProperty(NoDeviceValueProperty, aReason);
}

QString NoDeviceValueReason(const QWidget *aControl)
{
    return aControl ? aControl->property(NoDeviceValueProperty).toString() : QString();
}

bool Declared(const QWidget *aControl)
{
    return ShownParameter(aControl) >= 0 || !ShownVariable(aControl).isEmpty() || !NoDeviceValueReason(aControl).isEmpty();
}

} // namespace shownvalue
