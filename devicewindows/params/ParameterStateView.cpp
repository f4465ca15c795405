/*
 * Turns a parameter's status index into the text, icon index and icon that lists show, and tells
 * from the text whether a row is drawn as an alarm. The functions keep no state, apart from
 * registering the icon resources once before the first icon is made.
 */
#include "ParameterStateView.h"

#include <QCoreApplication>

// Registers the resources behind the :/frames paths; the static lets this happen once.
// Q_INIT_RESOURCE must stand outside a namespace.
static void ParameterStateViewInitResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(frames);
        return true;
    }();
    (void)done;
}

TParameterStateView ParameterStateView(int32_t statusIndex, const QString &itemStatusText)
{
    auto text = [](const char *s) { return QCoreApplication::translate("TParameterList_Frame", s); };
    switch (statusIndex) {
    case -1: return {itemStatusText, 0};
    case 0: return {text("Ok"), 2};
    case 1: return {text("This type of device does not have this parameter"), 3};
    case 2: return {text("The parameter is outside the allowable range, the value is too small"), 5};
    case 3: return {text("The parameter is outside the allowable range, the value is too large"), 5};
    case 4: return {text("The parameter is incorrect"), 5};
    case 5: return {text("The parameter type is not correct"), 5};
    case 6: return {text("The parameter class classification is incorrect"), 5};
    case 7: return {text("The parameter is read only"), 7};
    case 8: return {itemStatusText, 1};
    case 9: return {itemStatusText, 8};
    default: return {itemStatusText, 0};
    }
}

bool IsParameterStatusAlarm(const QString &statusText)
{
    return !statusText.isEmpty() && statusText != QLatin1String("OK!") && statusText != QLatin1String("Ok")
           && statusText != QLatin1String("Ok - saved");
}

QIcon ParameterStateIcon(int iconIndex)
{
    ParameterStateViewInitResources();
    // Indexes without a picture of their own, such as 4 or 6, get icon 0.
    switch (iconIndex) {
    case 1: case 2: case 3: case 5: case 7: case 8:
        return QIcon(QStringLiteral(":/frames/ParamState%1.svg").arg(iconIndex));
    default:
        return QIcon(QStringLiteral(":/frames/ParamState0.svg"));
    }
}
