/*
 * Stores on a widget, as properties, what it shows and reads that back, so no separate table of
 * controls has to be kept in step with the widgets' lifetime. The setters ignore a null control,
 * and the getters answer it as undeclared. Parameter, variable and no-value declarations lie in
 * separate properties, so setting one does not clear the others.
 */
#include "ShownValue.h"

#include <QVariant>
#include <QWidget>

namespace {

// The property pagecontrols has always set: kept, so that a control set either way reads alike.
constexpr const char *ShownParameterProperty = "shownParameter";
constexpr const char *FollowedParametersProperty = "followedParameters";
constexpr const char *ShownVariableProperty = "shownVariable";
constexpr const char *ShownVariableCommandProperty = "shownVariableCommand";
constexpr const char *ShownVariableCommandsProperty = "shownVariableCommands";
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
    // A property that was never set fails the conversion, so parameter number 0 stays distinct
    // from none.
    bool ok = false;
    const int number = aControl ? aControl->property(ShownParameterProperty).toInt(&ok) : -1;
    return ok ? number : -1;
}

void AlsoFollows(QWidget *aControl, int aParamNumber)
{
    if (!aControl || aParamNumber < 0)
        return;
    // The property is read as a copy, so the list is changed and stored back; a repeated number is
    // kept once.
    QVariantList followed = aControl->property(FollowedParametersProperty).toList();
    if (!followed.contains(aParamNumber))
        followed.append(aParamNumber);
    aControl->setProperty(FollowedParametersProperty, followed);
}

QList<int> FollowedParameters(const QWidget *aControl)
{
    QList<int> numbers;
    if (aControl)
        for (const QVariant &n : aControl->property(FollowedParametersProperty).toList())
            numbers.append(n.toInt());
    return numbers;
}

void ShowsVariable(QWidget *aControl, int aCommand, const QString &aVariable)
{
    if (!aControl)
        return;
    aControl->setProperty(ShownVariableProperty, aVariable);
    aControl->setProperty(ShownVariableCommandProperty, aCommand);
    // An invalid QVariant removes the property, so a list left by an earlier call with several
    // commands cannot override this single one.
    aControl->setProperty(ShownVariableCommandsProperty, QVariant());
}

void ShowsVariable(QWidget *aControl, std::initializer_list<int> aCommands, const QString &aVariable)
{
    if (!aControl)
        return;
    QVariantList commands;
    for (const int c : aCommands)
        commands.append(c);
    aControl->setProperty(ShownVariableProperty, aVariable);
    // For commands 3 and 8 this property holds 3 and the list holds both; an empty list stores -1.
    aControl->setProperty(ShownVariableCommandProperty, commands.isEmpty() ? -1 : commands.front().toInt());
    aControl->setProperty(ShownVariableCommandsProperty, commands);
}

QString ShownVariable(const QWidget *aControl)
{
    return aControl ? aControl->property(ShownVariableProperty).toString() : QString();
}

void ShowsNoDeviceValue(QWidget *aControl, const QString &aReason)
{
    // Declared recognises this case by its non-empty reason, so an empty one would leave the
    // control undeclared.
    Q_ASSERT(!aReason.trimmed().isEmpty());
    if (aControl)
        aControl->setProperty(NoDeviceValueProperty, aReason);
}

QString NoDeviceValueReason(const QWidget *aControl)
{
    return aControl ? aControl->property(NoDeviceValueProperty).toString() : QString();
}

int ShownVariableCommand(const QWidget *aControl)
{
    bool ok = false;
    const int command = aControl ? aControl->property(ShownVariableCommandProperty).toInt(&ok) : -1;
    return ok ? command : -1;
}

QList<int> ShownVariableCommands(const QWidget *aControl)
{
    QList<int> commands;
    if (!aControl)
        return commands;
    const QVariant several = aControl->property(ShownVariableCommandsProperty);
    // A stored list decides even when empty; only without one is the single command used, and a
    // negative one counts as none.
    if (several.isValid()) {
        for (const QVariant &c : several.toList())
            commands.append(c.toInt());
        return commands;
    }
    if (const int one = ShownVariableCommand(aControl); one >= 0)
        commands.append(one);
    return commands;
}

bool Declared(const QWidget *aControl)
{
    // Followed parameters do not count here: AlsoFollows alone leaves a control undeclared.
    return ShownParameter(aControl) >= 0 || !ShownVariable(aControl).isEmpty() || !NoDeviceValueReason(aControl).isEmpty();
}

} // namespace shownvalue
