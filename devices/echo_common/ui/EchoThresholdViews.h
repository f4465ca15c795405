#pragma once

#include <QString>

class QWidget;
class TThresholdSettingsListView;

// A threshold settings list as the echo families' windows show it: the ADC value and
// distance columns (and the distance width for mask items), editing an item on
// request, "true"/"false" for the enabled state and "-" for a value that is not valid.
TThresholdSettingsListView *NewEchoThresholdSettingsView(QWidget *aParent, const char *aName, bool aMask);

// The warning of a threshold write that was not sent, with the reason on a line of its own.
QString ThresholdSettingsNotSentText(const QString &aReason);
