/*
 * Gives the family's controllers access to their engine by its own type and creates a member's
 * calibration window.
 */
#include "DevHartOstWxxxxx.h"

#include "DevHartWindows.h"

QStringList TDev_HartOstWxxxxx::MemberNames()
{
    return {QStringLiteral("WVR600"), QStringLiteral("WVB600"), QStringLiteral("WVQ600")};
}

THART_OstWxxxxx *TDev_HartOstWxxxxx::Engine() const
{
    // Null when the held engine is missing or of another class.
    return qobject_cast<THART_OstWxxxxx *>(FDeviceHARTEngine.data());
}

void TDev_HartOstWxxxxxMember::CreateDevUserCalWin()
{
    // For MemberName() "WVR600" the key is "THARTOstWVR600CalWForm".
    FUserCalWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().UserCalWins,
                                             UserCalWindowName(MemberName()), FDeviceHARTEngine.data(), FMyNodeID,
                                             FMyDevID, FDeviceParametersData);
}
