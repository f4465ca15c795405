#pragma once

#include <QIcon>
#include <QString>

// How a parameter's state is shown in lists: the status text, the state icon
// and whether the row is drawn as an alarm. Pure functions, shared by every
// window that lists parameters.

struct TParameterStateView
{
    QString Text;
    int IconIndex = 0;
};

// The status text and icon index for a parameter's status index; the item's
// own status text where the index has no fixed text.
TParameterStateView ParameterStateView(int32_t statusIndex, const QString &itemStatusText);

// An alarm status (drawn bold red): not empty and none of "OK!", "Ok", "Ok - saved".
bool IsParameterStatusAlarm(const QString &statusText);

// The state icon of an icon index (0, 1, 2, 3, 5, 7, 8); a neutral icon otherwise.
QIcon ParameterStateIcon(int iconIndex);
