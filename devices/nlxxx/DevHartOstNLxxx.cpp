/*
 * Narrows the controller's engine by qobject_cast; no engine, or another type, gives null.
 */
#include "DevHartOstNLxxx.h"

THART_OstNLxxx *TDev_HartOstNLxxx::Engine() const
{
    return qobject_cast<THART_OstNLxxx *>(FDeviceHARTEngine.data());
}
