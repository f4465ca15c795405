#pragma once

#include "HARTOstGeneric.h"
#include "ParameterSaveAndLoaders.h"

class TParameterItem;

// The one path from a maker device's reply into a parameter item, shared by every
// window that shows the device's parameters.

// A read or write reply for the parameter: the value (stored even outside the
// program's limits, since it is what the device holds), unit, attribute and the
// reply's status text. A value within the limits (or a text value) is confirmed
// (pstSavedOk, the change mark goes); one outside them is flagged too low or too
// high and stays unconfirmed.
void ApplyDeviceReplyToItem(TParameterItem &aItem, const THART_OstGenericParamItem &aReply);

// The status text of a failed exchange, decided from the engine's reply state: the
// device's response text for a refused reply, "HART: <frame error> error" for a
// damaged one; empty for a reply without fault.
QString DeviceFaultText(const THART_Generic &aEngine);

// A failed exchange for the parameter, decided from the engine's reply state: a
// refused reply shows the device's response text, a damaged one "HART: <frame
// error> error"; either is flagged pstDeviceError and the value stays. A reply
// without fault changes nothing.
void ApplyDeviceFaultToItem(TParameterItem &aItem, const THART_Generic &aEngine);

// A failed exchange whose text is already known (a page entry's status).
void ApplyDeviceFaultTextToItem(TParameterItem &aItem, const QString &aText);

// A parameter a read was to bring and did not, because the read ended early: its value is
// shown as not read ("-") with the text until a reply or the user gives it a value.
void MarkParameterNotRead(TParameterItem &aItem, const QString &aText);

// A parameter whose read the device refused as one it does not hold ("invalid
// selection"): it has no value to show, edit or send until a reply brings one. The value
// underneath (the list's default) stays as it is.
void MarkParameterNotHeld(TParameterItem &aItem, const QString &aText);

// ParameterValueNotRead, ParameterNotHeld and ParameterValueUnknown (the value shows as
// "-") are the parameter files' rules too: no save writes such a value.
